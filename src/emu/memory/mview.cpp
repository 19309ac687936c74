// Memory views: the view with its slots, selection and saved state, its
// installation into a space, and the variants with their generic installs.
#include "emu/memory/mview.h"

#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/memory/hed.h"
#include "emu/memory/hem.h"
#include "emu/memory/heun.h"
#include "emu/state/save.h"
#include "host/services/osdcore.h"
#include "util/text/strformat.h"

#include <utility>

// ---------------------------------------------------------------------------
// memory_view
// ---------------------------------------------------------------------------

memory_view::memory_view(device_t &device, std::string name) :
	m_device(device),
	m_name(std::move(name))
{
	device.view_register(this);
}

memory_view::~memory_view()
{
	if (m_handler_read)
		m_handler_read->release_reference();
	if (m_handler_write)
		m_handler_write->release_reference();
}

memory_view::memory_view_entry &memory_view::operator[](int slot)
{
	if (!m_config)
		throw emu_fatalerror("A view must be in a map or a space before it can be setup.");

	const auto found = m_id_of_slot.find(slot);
	if (found != m_id_of_slot.end())
		return *m_variants[found->second];

	const int id = int(m_variants.size());
	m_variants.push_back(memory_view_entry::create(*m_config, m_device.machine().memory(), *this, id));
	try
	{
		m_id_of_slot.emplace(slot, id);
	}
	catch (...)
	{
		m_variants.pop_back();
		throw;
	}

	// made after installation: present at once, as a copy of the base
	if (m_handler_read)
	{
		m_handler_read->select_u(id);
		m_handler_write->select_u(id);
	}
	return *m_variants.back();
}

void memory_view::require_installed(const char *operation) const
{
	if (!m_handler_read)
		throw emu_fatalerror("memory_view %s: %s before the view is installed in a space\n", m_name, operation);
}

void memory_view::select(int slot)
{
	const auto found = m_id_of_slot.find(slot);
	if (found == m_id_of_slot.end())
		throw emu_fatalerror("memory_view %s: select of unknown slot %d", m_name, slot);
	require_installed("select");

	m_cur_slot = slot;
	m_cur_id = found->second;
	m_handler_read->select_a(m_cur_id);
	m_handler_write->select_a(m_cur_id);
	if (m_space)
		m_space->run_change_notifiers(READWRITE);
}

void memory_view::disable()
{
	require_installed("disable");

	m_cur_slot = -1;
	m_cur_id = -1;
	m_handler_read->select_a(-1);
	m_handler_write->select_a(-1);
	if (m_space)
		m_space->run_change_notifiers(READWRITE);
}

void memory_view::register_state()
{
	save_manager &save = m_device.machine().save();
	save.save_memory(&m_device, "view", m_name.c_str(), 0, "m_cur_slot", &m_cur_slot, std::uint32_t(sizeof(m_cur_slot)), 1, 1, 0);
	save.save_memory(&m_device, "view", m_name.c_str(), 0, "m_cur_id", &m_cur_id, std::uint32_t(sizeof(m_cur_id)), 1, 1, 0);
	save.register_postload(save_manager::save_prepost_delegate([this] () { postload(); },
			"[this]() { m_handler_read->select_a(m_cur_id); m_handler_write->select_a(m_cur_id); }"));
}

// The saved id and slot come from a file: an id the view does not have
// loads as disabled rather than ending the load halfway.
void memory_view::postload()
{
	if (!m_handler_read)
		return;

	if (m_cur_id < -1 || m_cur_id >= int(m_variants.size()))
	{
		osd_printf_warning("memory_view %s: the saved state selects variant id %d of %d, the view is disabled\n", m_name, m_cur_id,
				int(m_variants.size()));
		m_cur_id = -1;
		m_cur_slot = -1;
	}
	else if (m_cur_id == -1)
		m_cur_slot = -1;
	else if (id_to_slot(m_cur_id) != m_cur_slot)
	{
		osd_printf_warning("memory_view %s: the saved state names slot %d for variant id %d, which is slot %d\n", m_name, m_cur_slot, m_cur_id,
				id_to_slot(m_cur_id));
		m_cur_slot = id_to_slot(m_cur_id);
	}
	m_handler_read->select_a(m_cur_id);
	m_handler_write->select_a(m_cur_id);
}

void memory_view::initialize_from_address_map(bus_addr_t addrstart, bus_addr_t addrend, const address_space_config &config)
{
	if (m_config)
		throw emu_fatalerror("A memory_view can be present in only one address map.");
	m_config = &config;
	m_window_start = addrstart;
	m_window_end = addrend;
}

std::pair<handler_entry *, handler_entry *> memory_view::make_handlers(address_space &space, bus_addr_t addrstart, bus_addr_t addrend)
{
	if (m_space == &space && addrstart == m_window_start && addrend == m_window_end)
		return { m_handler_read, m_handler_write };
	if (m_space)
		throw emu_fatalerror("A memory_view can be installed only once.");

	const address_space_config &config = m_config ? *m_config : space.space_config();
	if (m_config && (addrstart != m_window_start || addrend != m_window_end))
		throw emu_fatalerror("A memory_view must be installed at its configuration address.");
	// the variants are made for the view's own width
	if (config.data_width() != space.data_width() || config.addr_shift() != space.addr_shift())
		throw emu_fatalerror("memory_view %s: a view of %d-bit data cannot be installed in %d-bit space %s of device '%s'\n", m_name,
				config.data_width(), space.data_width(), space.name(), space.device().tag());
	if (config.addr_shift() != 0 || (config.data_width() != 8 && config.data_width() != 16))
		throw emu_fatalerror("memory_view %s: no view tables for %d-bit data with address shift %d\n", m_name, config.data_width(), config.addr_shift());

	m_config = &config;
	m_window_start = addrstart;
	m_window_end = addrend;

	handler_entry *rtable;
	handler_entry *wtable;
	if (config.data_width() == 8)
	{
		rtable = make_read_view_8(&space, *this);
		try
		{
			wtable = make_write_view_8(&space, *this);
		}
		catch (...)
		{
			rtable->release_reference();
			throw;
		}
	}
	else
	{
		rtable = make_read_view_16(&space, *this);
		try
		{
			wtable = make_write_view_16(&space, *this);
		}
		catch (...)
		{
			rtable->release_reference();
			throw;
		}
	}

	m_space = &space;
	m_handler_read = rtable;
	m_handler_write = wtable;
	rtable->add_references(1);
	wtable->add_references(1);
	return { rtable, wtable };
}

void memory_view::make_subdispatch(std::string context)
{
	m_context = std::move(context);
	// in id order: each first update selection appends the id's arrays
	for (const auto &variant : m_variants)
		variant->populate_from_map();
}

// ---------------------------------------------------------------------------
// memory_view::memory_view_entry
// ---------------------------------------------------------------------------

memory_view::memory_view_entry::memory_view_entry(const address_space_config &config, memory_manager &manager, memory_view &view, int id) :
	address_space_installer(config, manager),
	m_view(view),
	m_map(std::make_unique<address_map>(view)),
	m_id(id)
{
}

memory_view::memory_view_entry::~memory_view_entry() = default;

address_map_entry &memory_view::memory_view_entry::operator()(bus_addr_t start, bus_addr_t end)
{
	return (*m_map)(start, end);
}

std::string memory_view::memory_view_entry::key() const
{
	return m_view.m_context + util::string_format("%s[%d].", m_view.m_name, m_view.id_to_slot(m_id));
}

address_space &memory_view::memory_view_entry::installed_space(const char *function) const
{
	if (!m_view.m_space)
		throw emu_fatalerror("%s: memory_view %s is not installed in a space\n", function, m_view.m_name);
	return *m_view.m_space;
}

void memory_view::memory_view_entry::prepare_map_generic(address_map &map, bool allow_alloc)
{
	address_space &space = installed_space("prepare_map");
	// the key keeps the RAM of two variants over one range apart in saves
	const emu::detail::map_preparation prep{ m_manager, m_config, m_view.m_device, m_addrmask, space.spacenum() == 0, m_config.name(),
		[this, &space] (std::uint32_t bytes, bus_addr_t start, bus_addr_t end) {
			return m_manager.anonymous_alloc(space, bytes, std::uint8_t(data_width()), start, end, key());
		} };
	emu::detail::prepare_map_entries(prep, map, allow_alloc);
}

void memory_view::memory_view_entry::populate_from_map(address_map *map)
{
	installed_space("populate_from_map");
	if (!map)
	{
		map = m_map.get();
		map->import_submaps(m_view.m_device.machine(), m_view.m_device, data_width(), endianness(), addr_shift());
	}
	prepare_map_generic(*map, true);

	m_view.m_handler_read->select_u(m_id);
	m_view.m_handler_write->select_u(m_id);
	for (const address_map_entry *entry = map->first(); entry; entry = entry->next())
	{
		populate_map_entry(*entry, READ);
		populate_map_entry(*entry, WRITE);
	}
}

void memory_view::memory_view_entry::check_range_address(const char *function, bus_addr_t addrstart, bus_addr_t addrend) const
{
	check_address(function, addrstart, addrend);
	if (addrstart < m_view.m_window_start || addrend > m_view.m_window_end)
		throw emu_fatalerror("%s: The range %x-%x exceeds the view window boundaries %x-%x.\n", function, addrstart, addrend, m_view.m_window_start,
				m_view.m_window_end);
}

void memory_view::memory_view_entry::check_range_optimize_mirror(const char *function, bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		bus_addr_t &nstart, bus_addr_t &nend, bus_addr_t &nmask, bus_addr_t &nmirror) const
{
	check_optimize_mirror(function, addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);
	if (nstart < m_view.m_window_start || (nend | nmirror) > m_view.m_window_end)
		throw emu_fatalerror("%s: The range %x-%x mirror %x, exceeds the view window boundaries %x-%x.\n", function, addrstart, addrend, addrmirror,
				m_view.m_window_start, m_view.m_window_end);
}

void memory_view::memory_view_entry::check_range_optimize_all(const char *function, int width, bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, bus_addr_t &nstart, bus_addr_t &nend,
		bus_addr_t &nmask, bus_addr_t &nmirror, std::uint64_t &nunitmask, int &ncswidth) const
{
	check_optimize_all(function, width, addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, nstart, nend, nmask, nmirror,
			nunitmask, ncswidth);
	if (nstart < m_view.m_window_start || (nend | nmirror | addrselect) > m_view.m_window_end)
		throw emu_fatalerror("%s: The range %x-%x mirror %x select %x, exceeds the view window boundaries %x-%x.\n", function, addrstart, addrend,
				addrmirror, addrselect, m_view.m_window_start, m_view.m_window_end);
}

// ---------------------------------------------------------------------------
// The variant forms
// ---------------------------------------------------------------------------

namespace {

// One data width and table depth; the depth changes nothing but the type.
template <int Level, int Width, int AddrShift>
class memory_view_entry_specific final : public memory_view::memory_view_entry
{
	using NativeType = typename emu::detail::handler_entry_size<Width>::uX;
	using read_t = handler_entry_read<Width, AddrShift>;
	using write_t = handler_entry_write<Width, AddrShift>;
	using tap_t = std::function<void (bus_addr_t, NativeType &, NativeType)>;

public:
	static constexpr std::uint32_t NATIVE_MASK = read_t::NATIVE_MASK;

	memory_view_entry_specific(const address_space_config &config, memory_manager &manager, memory_view &view, int id) :
		memory_view_entry(config, manager, view, id)
	{
	}

	void install_readwrite_port(bus_addr_t, bus_addr_t, bus_addr_t, std::uint16_t, std::string, std::string) override
	{
		throw not_yet("install_readwrite_port", "input ports");
	}
	void install_device_delegate(bus_addr_t, bus_addr_t, device_t &, address_map_constructor &, std::uint64_t, int, std::uint16_t) override
	{
		throw not_yet("install_device_delegate", "device maps");
	}

	using address_space_installer::install_read_tap;
	using address_space_installer::install_write_tap;
	using address_space_installer::install_readwrite_tap;
	memory_passthrough_handler *install_read_tap(bus_addr_t, bus_addr_t, bus_addr_t, std::string, tap_t, memory_passthrough_handler *) override
	{
		throw not_yet("install_read_tap", "taps");
	}
	memory_passthrough_handler *install_write_tap(bus_addr_t, bus_addr_t, bus_addr_t, std::string, tap_t, memory_passthrough_handler *) override
	{
		throw not_yet("install_write_tap", "taps");
	}
	memory_passthrough_handler *install_readwrite_tap(bus_addr_t, bus_addr_t, bus_addr_t, std::string, tap_t, tap_t,
			memory_passthrough_handler *) override
	{
		throw not_yet("install_readwrite_tap", "taps");
	}

	void install_view(bus_addr_t, bus_addr_t, bus_addr_t, memory_view &) override { throw not_yet("install_view", "nested views"); }

#define KIRO_VARIANT_DELEGATE(BITS, SHAPE) \
	void install_read_handler(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, const read##BITS##SHAPE##_delegate &, std::uint64_t, int, \
			std::uint16_t) override { throw not_yet("install_read_handler", "device functions"); } \
	void install_write_handler(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, const write##BITS##SHAPE##_delegate &, std::uint64_t, int, \
			std::uint16_t) override { throw not_yet("install_write_handler", "device functions"); } \
	void install_readwrite_handler(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, const read##BITS##SHAPE##_delegate &, \
			const write##BITS##SHAPE##_delegate &, std::uint64_t, int, std::uint16_t) override \
	{ \
		throw not_yet("install_readwrite_handler", "device functions"); \
	}
#define KIRO_VARIANT_SHAPE(SHAPE) \
	KIRO_VARIANT_DELEGATE(8, SHAPE) KIRO_VARIANT_DELEGATE(16, SHAPE) KIRO_VARIANT_DELEGATE(32, SHAPE) KIRO_VARIANT_DELEGATE(64, SHAPE)
	KIRO_VARIANT_SHAPE(som)
	KIRO_VARIANT_SHAPE(so)
	KIRO_VARIANT_SHAPE(om)
	KIRO_VARIANT_SHAPE(o)
	KIRO_VARIANT_SHAPE(s)
	KIRO_VARIANT_SHAPE(n)
#undef KIRO_VARIANT_SHAPE
#undef KIRO_VARIANT_DELEGATE

	void unmap_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, read_or_write readorwrite,
			bool quiet) override;
	void install_ram_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, read_or_write readorwrite,
			void *baseptr) override;
	void install_bank_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, memory_bank *rbank,
			memory_bank *wbank) override;

private:
	struct request
	{
		address_space &space;
		bus_addr_t start, end, mask, mirror;
	};

	emu_fatalerror not_yet(const char *function, const char *what) const
	{
		return emu_fatalerror("%s: %s are not available yet in the variants of memory_view %s\n", function, what, m_view.name());
	}

	read_t *read_table() const noexcept { return static_cast<read_t *>(m_view.m_handler_read); }
	write_t *write_table() const noexcept { return static_cast<write_t *>(m_view.m_handler_write); }

	// Every install opens with the view installed and the range checked,
	// so that a refused request leaves the tables as they were.
	request check(const char *function, bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror) const
	{
		address_space &space = installed_space(function);
		request r{ space, 0, 0, 0, 0 };
		check_range_optimize_mirror(function, addrstart, addrend, addrmirror, r.start, r.end, r.mask, r.mirror);
		return r;
	}
	// Then this variant becomes the update target of both tables.
	void select_variant() const
	{
		read_table()->select_u(m_id);
		write_table()->select_u(m_id);
	}
};

template <int Level, int Width, int AddrShift>
void memory_view_entry_specific<Level, Width, AddrShift>::unmap_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		std::uint16_t flags, read_or_write readorwrite, bool quiet)
{
	const request r = check("unmap_generic", addrstart, addrend, addrmirror);
	select_variant();

	if (readorwrite & READ)
	{
		read_t *handler;
		if (flags)
		{
			if (quiet)
				handler = new handler_entry_read_nop<Width, AddrShift>(&r.space, flags);
			else
				handler = new handler_entry_read_unmapped<Width, AddrShift>(&r.space, flags);
		}
		else
		{
			handler = static_cast<read_t *>(quiet ? r.space.nop_read() : r.space.unmapped_read());
			handler->add_references();
		}
		read_table()->populate(r.start, r.end, r.mirror, handler);
	}

	if (readorwrite & WRITE)
	{
		write_t *handler;
		if (flags)
		{
			if (quiet)
				handler = new handler_entry_write_nop<Width, AddrShift>(&r.space, flags);
			else
				handler = new handler_entry_write_unmapped<Width, AddrShift>(&r.space, flags);
		}
		else
		{
			handler = static_cast<write_t *>(quiet ? r.space.nop_write() : r.space.unmapped_write());
			handler->add_references();
		}
		write_table()->populate(r.start, r.end, r.mirror, handler);
	}

	r.space.run_change_notifiers(readorwrite);
}

template <int Level, int Width, int AddrShift>
void memory_view_entry_specific<Level, Width, AddrShift>::install_ram_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		std::uint16_t flags, read_or_write readorwrite, void *baseptr)
{
	const request r = check("install_ram_generic", addrstart, addrend, addrmirror);
	if (!baseptr)
		throw emu_fatalerror("install_ram_generic: In range %x-%x mirror %x, no memory block was given.\n", addrstart, addrend, addrmirror);
	select_variant();

	if (readorwrite & READ)
	{
		auto *const handler = new handler_entry_read_memory<Width, AddrShift>(&r.space, flags, baseptr);
		handler->set_address_info(r.start & ~NATIVE_MASK, r.mask);
		read_table()->populate(r.start, r.end, r.mirror, handler);
	}

	if (readorwrite & WRITE)
	{
		auto *const handler = new handler_entry_write_memory<Width, AddrShift>(&r.space, flags, baseptr);
		handler->set_address_info(r.start & ~NATIVE_MASK, r.mask);
		write_table()->populate(r.start, r.end, r.mirror, handler);
	}

	r.space.run_change_notifiers(readorwrite);
}

template <int Level, int Width, int AddrShift>
void memory_view_entry_specific<Level, Width, AddrShift>::install_bank_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		std::uint16_t flags, memory_bank *rbank, memory_bank *wbank)
{
	const request r = check("install_bank_generic", addrstart, addrend, addrmirror);
	select_variant();

	if (rbank)
	{
		auto *const handler = new handler_entry_read_memory_bank<Width, AddrShift>(&r.space, flags, *rbank);
		handler->set_address_info(r.start & ~NATIVE_MASK, r.mask);
		read_table()->populate(r.start, r.end, r.mirror, handler);
	}

	if (wbank)
	{
		auto *const handler = new handler_entry_write_memory_bank<Width, AddrShift>(&r.space, flags, *wbank);
		handler->set_address_info(r.start & ~NATIVE_MASK, r.mask);
		write_table()->populate(r.start, r.end, r.mirror, handler);
	}

	r.space.run_change_notifiers((rbank && wbank) ? READWRITE : rbank ? READ : WRITE);
}

} // anonymous namespace

std::unique_ptr<memory_view::memory_view_entry> memory_view::memory_view_entry::create(const address_space_config &config, memory_manager &manager,
		memory_view &view, int id)
{
	if (config.addr_shift() == 0)
	{
		const int level = memory_manager::space_level(config.addr_width());
		switch ((config.data_width() << 4) | level)
		{
		case 0x80: return std::make_unique<memory_view_entry_specific<0, 0, 0>>(config, manager, view, id);
		case 0x81: return std::make_unique<memory_view_entry_specific<1, 0, 0>>(config, manager, view, id);
		case 0x100: return std::make_unique<memory_view_entry_specific<0, 1, 0>>(config, manager, view, id);
		case 0x101: return std::make_unique<memory_view_entry_specific<1, 1, 0>>(config, manager, view, id);
		default: break;
		}
	}
	throw emu_fatalerror("memory_view %s: no variant for %d-bit data, %d address bits and address shift %d\n", view.name(), config.data_width(),
			config.addr_width(), config.addr_shift());
}
