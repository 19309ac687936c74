// Memory views: the view with its slots, selection and saved state, its
// installation into a space, and what every variant shares; the installs
// of the four variant forms are in mview_impl.h.
#include "emu/memory/mview.h"

#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/memory/hed.h"
#include "emu/state/save.h"
#include "host/services/osdcore.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <utility>
#include <vector>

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
	release_tables();
	// a view may go before its device (one made for a while): the machine's
	// end walks the device's list, so it must not find this one there
	auto &list = const_cast<std::vector<memory_view *> &>(m_device.views());
	list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Gives back the one reference per table that make_handlers took for the view. The pointers are
// null when the view was never installed. Clearing them together with m_space returns the view to
// the state that require_installed and installed_space refuse.
void memory_view::release_tables() noexcept
{
	if (m_handler_read)
		m_handler_read->release_reference();
	if (m_handler_write)
		m_handler_write->release_reference();
	m_handler_read = nullptr;
	m_handler_write = nullptr;
	m_space = nullptr;
}

// Finds or makes the variant of a slot. Slots are the caller's numbers, ids are indexes into
// m_variants in order of creation: asking for slot 5 and then slot 2 gives ids 0 and 1, and asking
// for 5 again finds id 0.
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
		// Keeps the vector and the slot map in step: otherwise a failed emplace would leave a
		// variant that no slot leads to.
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

// An unknown slot or a view without tables throws before any member changes, so the previous
// selection stays. With slots 5 and 2 made in that order, select(2) stores slot 2 and hands id 1
// to both tables.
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
	// Runs after both tables have switched, so a listener finds reads and writes on the same
	// variant.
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

// The slot is saved beside the id although the tables need only the id: postload compares the two
// to notice a state whose slots were made in another order.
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

	// With three variants, ids -1 to 2 pass and 3 is disabled. This test comes first so that
	// id_to_slot is asked only about ids that exist.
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
		// The id decides, since the tables are switched by it; the slot is only brought in line.
		m_cur_slot = id_to_slot(m_cur_id);
	}
	m_handler_read->select_a(m_cur_id);
	m_handler_write->select_a(m_cur_id);
}

// Ties the view to the configuration and window of its map entry, which make_handlers later holds
// it to. Only the address of config is stored, so that object has to outlive the view's use of it.
void memory_view::initialize_from_address_map(bus_addr_t addrstart, bus_addr_t addrend, const address_space_config &config)
{
	if (m_config)
		throw emu_fatalerror("A memory_view can be present in only one address map.");
	m_config = &config;
	m_window_start = addrstart;
	m_window_end = addrend;
}

// Returns the view's two tables, made on the first call. A repeated call for the same space and
// window gets the existing pair with no new reference, which install_view relies on to recognise
// it; other repeated installations throw.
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
			// The view does not hold the read table yet, so it has to be released here when the
			// write table cannot be made.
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
	// The extra reference is the view's own, given back in release_tables. The one from creation
	// goes to the caller, whose populate takes it over.
	rtable->add_references(1);
	wtable->add_references(1);
	return { rtable, wtable };
}

// Call this after make_handlers, as populate_from_map refuses a view without a space. The context
// has to be stored first, because key() puts it in front of the name under which a variant's RAM
// is allocated.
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

// With context C, view name rom and slot 2 the key is C followed by "rom[2].". install_view hands
// it to a nested view as context, so slot 0 of an inner view io adds "io[0]." to it.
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

// Prepares a map and installs its entries into this variant. Submaps are imported only for the
// variant's own map; the caller of a given map has to do that first, as install_device_delegate
// does.
void memory_view::memory_view_entry::populate_from_map(address_map *map)
{
	installed_space("populate_from_map");
	if (!map)
	{
		map = m_map.get();
		map->import_submaps(m_view.m_device.machine(), m_view.m_device, data_width(), endianness(), addr_shift());
	}
	prepare_map_generic(*map, true);

	// Makes this variant the update target of both tables, whichever was filled before. The
	// variant that accesses see does not change.
	m_view.m_handler_read->select_u(m_id);
	m_view.m_handler_write->select_u(m_id);
	for (const address_map_entry *entry = map->first(); entry; entry = entry->next())
	{
		populate_map_entry(*entry, READ);
		populate_map_entry(*entry, WRITE);
	}
}

// Both window bounds are inclusive: in a window of 0x8000-0xbfff the range 0xb000-0xbfff passes
// and 0xb000-0xc000 throws.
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
	// Mirror bits can only raise an address, so nend with all of them set is the highest one
	// reached. In a window of 0x8000-0x8fff, end 0x83ff with mirror 0x0400 reaches 0x87ff and
	// passes; mirror 0x1000 reaches 0x93ff and throws.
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

std::unique_ptr<memory_view::memory_view_entry> memory_view::memory_view_entry::create(const address_space_config &config, memory_manager &manager,
		memory_view &view, int id)
{
	if (config.addr_shift() == 0)
	{
		const int level = memory_manager::space_level(config.addr_width());
		// The key is the data width shifted left by four, with the table level in the low digit:
		// 16 bits at level 1 give 0x101 and the form <1, 1>, whose arguments are the level and the
		// log2 of the bytes per bus unit. A deeper level, such as 0x82, ends in the error.
		switch ((config.data_width() << 4) | level)
		{
		case 0x80: return emu::detail::make_view_entry<0, 0>(config, manager, view, id);
		case 0x81: return emu::detail::make_view_entry<1, 0>(config, manager, view, id);
		case 0x100: return emu::detail::make_view_entry<0, 1>(config, manager, view, id);
		case 0x101: return emu::detail::make_view_entry<1, 1>(config, manager, view, id);
		default: break;
		}
	}
	throw emu_fatalerror("memory_view %s: no variant for %d-bit data, %d address bits and address shift %d\n", view.name(), config.data_width(),
			config.addr_width(), config.addr_shift());
}
