// Address space base: construction, map preparation, change notifiers.
#include "emu/memory/aspace.h"

#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/memory/address_map.h"
#include "emu/memory/memory_interface.h"

namespace {

// Prepares an address map for a space and installs its entries. Preparation imports submaps,
// applies the global mask, trims each range to the bus and finds its memory in a share, a region
// or a new block; population then installs the read and write side of each entry in list order.
// Preparation must come first, because the installer uses the trimmed addresses and the memory
// pointers it leaves in the entries. The space also keeps a list of change notifiers, which may
// not be altered while they are being run.
bus_addr_t width_mask(int width) noexcept
{
	// A width of 16 gives 0xffff. The shift is done in 64 bits, and widths of 32 and up are
	// answered directly, since the result holds 32 bits and a shift by 64 would be undefined.
	return (width >= 32) ? 0xffffffffu : bus_addr_t((std::uint64_t(1) << width) - 1);
}

// Bytes of a range in 64 bits: a wrapped or over-long range cannot be sized.
std::uint64_t range_bytes(const address_space_config &config, bus_addr_t start, bus_addr_t end) noexcept
{
	// The end is inclusive, so 0x0000-0x00ff is 0x100 units, and the full 32-bit range is
	// 0x100000000, which 32 bits could not hold. An end below the start wraps to a huge number,
	// except that start = end + 1 gives 0; checked_bytes refuses both.
	const std::uint64_t units = std::uint64_t(end) + 1 - std::uint64_t(start);
	const int shift = config.addr_shift();
	// A negative shift means units larger than a byte: 0x100 units at -1 are 0x200 bytes. A
	// positive one means smaller units: at 3 they are 0x20 bytes.
	return (shift < 0) ? (units << -shift) : (units >> shift);
}

} // anonymous namespace

// ---------------------------------------------------------------------------
// address_space_installer
// ---------------------------------------------------------------------------

address_space_installer::address_space_installer(const address_space_config &config, memory_manager &manager) :
	m_config(config),
	m_manager(manager),
	m_addrmask(width_mask(config.addr_width())),
	m_logaddrmask(width_mask(config.logaddr_width())),
	m_addrchars(std::uint8_t((config.addr_width() + 3) / 4)),
	m_logaddrchars(std::uint8_t((config.logaddr_width() + 3) / 4))
{
}

// Defines a tap installer that ignores its arguments and throws, reporting the real bus width
// through the %d in the message. A call that reaches one of these bodies installs nothing.
#define KIRO_FOREIGN_TAP(KIND, WHAT, BITS, MSG) \
	memory_passthrough_handler *address_space_installer::install_##KIND##_tap(bus_addr_t, bus_addr_t, bus_addr_t, std::string, \
			tap##BITS##_function, memory_passthrough_handler *) \
	{ \
		throw emu_fatalerror(MSG, data_width()); \
	}
#define KIRO_FOREIGN_RWTAP(BITS, MSG) \
	memory_passthrough_handler *address_space_installer::install_readwrite_tap(bus_addr_t, bus_addr_t, bus_addr_t, std::string, \
			tap##BITS##_function, tap##BITS##_function, memory_passthrough_handler *) \
	{ \
		throw emu_fatalerror(MSG, data_width()); \
	}
// The overloads differ in the tap function type, so each access width needs a definition of its
// own.
KIRO_FOREIGN_TAP(read, read, 8, "Trying to install a 8-bits wide bus read tap in a %d-bits wide bus\n")
KIRO_FOREIGN_TAP(read, read, 16, "Trying to install a 16-bits wide bus read tap in a %d-bits wide bus\n")
KIRO_FOREIGN_TAP(read, read, 32, "Trying to install a 32-bits wide bus read tap in a %d-bits wide bus\n")
KIRO_FOREIGN_TAP(read, read, 64, "Trying to install a 64-bits wide bus read tap in a %d-bits wide bus\n")
KIRO_FOREIGN_TAP(write, write, 8, "Trying to install a 8-bits wide bus write tap in a %d-bits wide bus\n")
KIRO_FOREIGN_TAP(write, write, 16, "Trying to install a 16-bits wide bus write tap in a %d-bits wide bus\n")
KIRO_FOREIGN_TAP(write, write, 32, "Trying to install a 32-bits wide bus write tap in a %d-bits wide bus\n")
KIRO_FOREIGN_TAP(write, write, 64, "Trying to install a 64-bits wide bus write tap in a %d-bits wide bus\n")
KIRO_FOREIGN_RWTAP(8, "Trying to install a 8-bits wide bus read/write tap in a %d-bits wide bus\n")
KIRO_FOREIGN_RWTAP(16, "Trying to install a 16-bits wide bus read/write tap in a %d-bits wide bus\n")
KIRO_FOREIGN_RWTAP(32, "Tryingw to install a 32-bits wide bus read/write tap in a %d-bits wide bus\n")
KIRO_FOREIGN_RWTAP(64, "Trying to install a 64-bits wide bus read/write tap in a %d-bits wide bus\n")
#undef KIRO_FOREIGN_TAP
#undef KIRO_FOREIGN_RWTAP

// ---------------------------------------------------------------------------
// address_space
// ---------------------------------------------------------------------------

namespace {

// Runs while the base class is being initialised, so a space without a configuration stops
// construction before a null pointer can be dereferenced.
const address_space_config &config_of(device_memory_interface &memory, int spacenum)
{
	const address_space_config *const config = memory.space_config(spacenum);
	if (!config)
		throw emu_fatalerror("No memory address space configuration found for device '%s', space %d\n", memory.device().tag(), spacenum);
	return *config;
}

} // anonymous namespace

// The installer base is initialised before the members, which is why m_config can already supply
// the name.
address_space::address_space(memory_manager &manager, device_memory_interface &memory, int spacenum) :
	address_space_installer(config_of(memory, spacenum), manager),
	m_device(memory.device()),
	m_spacenum(spacenum),
	m_name(m_config.name())
{
}

// Gives up the references to the four shared handlers, any of which may be null.
address_space::~address_space()
{
	for (handler_entry *const shared : { m_unmapped_read, m_unmapped_write, m_nop_read, m_nop_write })
		if (shared)
			shared->release_reference();
	m_notifiers.clear();
	m_map.reset();
}

// Builds the space's own map. The order matters: submaps are merged first so that their entries
// are prepared too, and the global mask is applied before the entries are trimmed against
// m_addrmask.
void address_space::prepare_map()
{
	m_map = std::make_unique<address_map>(m_device, m_spacenum);

	// A device without an owner stands in as its own owner.
	device_t &owner = m_device.owner() ? *m_device.owner() : m_device;
	m_map->import_submaps(m_device.machine(), owner, data_width(), endianness(), addr_shift());

	// Any nonzero value widens to 64 one bits, whatever the data width.
	m_unmap = m_map->m_unmapval ? ~std::uint64_t(0) : 0;

	if (m_map->m_globalmask)
	{
		// A mask may only remove address bits. On a 16-bit address bus 0x7fff is accepted, while
		// 0x1ffff has a bit the bus lacks and is refused.
		if (m_map->m_globalmask & ~m_addrmask)
			throw emu_fatalerror("Can't set a global address mask of %08x on a %d-bits address width bus.\n", m_map->m_globalmask, addr_width());
		m_addrmask = m_map->m_globalmask;
	}

	prepare_map_generic(*m_map, true);
}

// Prepares a map supplied by the caller, with allocation turned off: its shares must exist
// already, and RAM needs a share or region behind it.
void address_space::prepare_device_map(address_map &map)
{
	prepare_map_generic(map, false);
}

void address_space::prepare_map_generic(address_map &map, bool allow_alloc)
{
	const emu::detail::map_preparation prep{ m_manager, m_config, m_device, m_addrmask, m_spacenum == 0, m_name,
		[this] (std::uint32_t bytes, bus_addr_t start, bus_addr_t end) {
			// Allocation goes through a callback because it needs the space itself, which
			// prepare_map_entries is not given.
			return m_manager.anonymous_alloc(*this, bytes, std::uint8_t(data_width()), start, end);
		} };
	emu::detail::prepare_map_entries(prep, map, allow_alloc);
}

// Trims every entry and settles its memory pointer. A share is tried first, then a region, then an
// anonymous block; with allow_alloc false, anything that would need new memory is a fatal error.
void emu::detail::prepare_map_entries(const map_preparation &prep, address_map &map, bool allow_alloc)
{
	const address_space_config &config = prep.config;
	const std::uint8_t width = config.data_width();
	device_t &device = prep.device;
	// Only space 0 falls back on the region named after the device. For other spaces the size
	// stays 0 and the fallback is skipped.
	memory_region *const devregion = prep.space0 ? prep.manager.region_find(device.tag()) : nullptr;
	const std::uint64_t devregionsize = devregion ? devregion->bytes() : 0;

	for (address_map_entry *entry = map.first(); entry; entry = entry->next())
	{
		entry->m_addrmask &= prep.addrmask;
		// The mirror bits are dropped from both ends along with bits beyond the address mask, so
		// the entry describes its base copy.
		entry->m_addrstart &= ~entry->m_addrmirror & prep.addrmask;
		entry->m_addrend &= ~entry->m_addrmirror & prep.addrmask;

		// Measured after trimming, so that the size matches the addresses that will be installed.
		const std::uint64_t bytes = range_bytes(config, entry->m_addrstart, entry->m_addrend);
		// Checked on demand, so an entry served by handlers may cover the whole 32-bit range; only
		// one that needs a share or an anonymous block is held to a size of 1 to 0xffffffff bytes.
		auto checked_bytes = [&] () -> std::uint32_t
		{
			if (bytes == 0 || bytes > 0xffffffffu)
				throw emu_fatalerror("device '%s' %s space memory map entry %X-%X cannot be backed by memory (size %X bytes)\n",
						device.tag(), prep.space_name, entry->m_addrstart, entry->m_addrend, bytes);
			return std::uint32_t(bytes);
		};

		if (entry->m_share)
		{
			const std::string fulltag = entry->m_devbase.subtag(entry->m_share);
			const std::uint32_t size = checked_bytes();
			memory_share *share = prep.manager.share_find(fulltag);
			// The first entry to name a share creates it and later ones join it. Joining requires
			// the same width, size and byte order, and compare returns a nonempty message when
			// they differ.
			if (share)
			{
				const std::string result = share->compare(width, size, config.endianness());
				if (!result.empty())
					throw emu_fatalerror("%s\n", result);
			}
			else
			{
				if (!allow_alloc)
					throw emu_fatalerror("Trying to create share '%s' too late\n", fulltag);
				share = prep.manager.share_alloc(device, fulltag, width, size, config.endianness());
			}
			entry->m_memory = share->ptr();
		}

		// ROM with no source of its own is read from the device's region, but only if it ends
		// inside it: an end of 0x3fff fits a region of 0x4000 bytes, an end of 0x4000 does not. An
		// entry left out here has no memory and is refused at the end of the loop.
		if (prep.space0 && entry->m_read.m_type == HANDLER_ROM && !entry->m_region && !entry->m_share && entry->m_addrend < devregionsize)
		{
			entry->m_region = device.tag();
			// Region offsets are in bytes, so the start address is converted; the range reads the
			// region from the matching place.
			entry->m_rgnoffs = config.units_to_bytes(entry->m_addrstart);
		}

		if (entry->m_region)
		{
			const std::string fulltag = entry->m_devbase.subtag(entry->m_region);
			memory_region *const region = prep.manager.region_find(fulltag);
			if (!region)
				throw emu_fatalerror("device '%s' %s space memory map entry %X-%X references nonexistent region \"%s\"\n",
						device.tag(), prep.space_name, entry->m_addrstart, entry->m_addrend, entry->m_region);
			// The sum is done in 64 bits. A range of 0x2000 bytes at offset 0x1000 needs a region
			// of at least 0x3000 bytes.
			if (bytes + entry->m_rgnoffs > region->bytes())
				throw emu_fatalerror("device '%s' %s space memory map entry %X-%X extends beyond region \"%s\" size (%X)\n",
						device.tag(), prep.space_name, entry->m_addrstart, entry->m_addrend, entry->m_region, region->bytes());
			// Each would supply a different pointer for the same range. The ROM fallback cannot
			// trigger this, as it skips entries with a share.
			if (entry->m_share)
				throw emu_fatalerror("device '%s' %s space memory map entry %X-%X has both .region() and .share()\n",
						device.tag(), prep.space_name, entry->m_addrstart, entry->m_addrend);
			// Adding an offset to a null base would give a pointer that looks valid, so null is
			// kept and the tests below still see it.
			entry->m_memory = region->base() ? region->base() + entry->m_rgnoffs : nullptr;
		}

		// One RAM side is enough to need memory, so readonly() and writeonly() ranges get a block
		// as well. Memory already found in a share or region is kept.
		if (!entry->m_memory && (entry->m_read.m_type == HANDLER_RAM || entry->m_write.m_type == HANDLER_RAM))
		{
			if (!allow_alloc)
				throw emu_fatalerror("Trying to create memory in range %X-%X too late\n", entry->m_addrstart, entry->m_addrend);
			entry->m_memory = prep.anonymous(checked_bytes(), entry->m_addrstart, entry->m_addrend);
		}

		// nothing would back the ROM: refuse it rather than read through null
		if (!entry->m_memory && entry->m_read.m_type == HANDLER_ROM)
			throw emu_fatalerror("device '%s' %s space memory map entry %X-%X is ROM with neither region nor share\n",
					device.tag(), prep.space_name, entry->m_addrstart, entry->m_addrend);
	}
}

// Returns an id for remove_change_notifier. Ids come from a counter and not from the position in
// the list, so removing one notifier leaves the ids of the others valid.
int address_space::add_change_notifier(std::function<void (read_or_write)> n)
{
	const int id = m_notifier_id++;
	m_notifiers.push_back(notifier_t{ std::move(n), id });
	// Adding and removing both bump the generation, which is how a running notification learns
	// that the list has changed.
	m_notifier_generation++;
	return id;
}

void address_space::remove_change_notifier(int id)
{
	for (auto i = m_notifiers.begin(); i != m_notifiers.end(); ++i)
	{
		if (i->m_id == id)
		{
			m_notifiers.erase(i);
			m_notifier_generation++;
			// Erasing invalidates the iterator, so the loop must not go on.
			return;
		}
	}
	throw emu_fatalerror("Unknown notifier id %d, double remove?\n", id);
}

// Calls every notifier with the given type. Nested calls are cut short by remembering which sides
// are already being notified.
void address_space::run_change_notifiers(read_or_write type)
{
	// Returns if every side asked for is already in progress. During a READ notification, another
	// READ gives 1 & ~1 = 0 and stops, while READWRITE gives 3 & ~1 = 2 and goes ahead with the
	// full type.
	if (!(type & ~m_in_notification))
		return;

	// put the remembered set back even when a callback throws
	struct restore
	{
		std::uint32_t &target;
		std::uint32_t value;
		~restore() { target = value; }
	} const guard{ m_in_notification, m_in_notification };

	// The guard above has already saved the old set, so this addition is undone on leaving, and a
	// nested call restores the outer call's set and not an empty one.
	m_in_notification |= type;
	const std::uint32_t generation = m_notifier_generation;
	for (std::size_t i = 0; i < m_notifiers.size(); i++)
	{
		m_notifiers[i].m_notifier(type);
		// Tested after each callback and before the next element is touched, since an insertion or
		// removal can move the list's elements.
		if (m_notifier_generation != generation)
			throw emu_fatalerror("Change notifiers of space %s of device '%s' were added or removed during a notification\n", m_name, m_device.tag());
	}
}

// ---------------------------------------------------------------------------
// Map population
// ---------------------------------------------------------------------------

namespace {

// The entry's delegate of one kind and width, copied so that the install
// binds its own copy and leaves the entry's as it was.
template <int Kind, typename T>
void install_entry_delegate(address_space_installer &space, const address_map_entry &entry, read_or_write readorwrite)
{
	// READ selects the read delegate and any other value the write delegate, so callers pass one
	// side at a time.
	if (readorwrite == READ)
	{
		const map_read_delegate<T, Kind> delegate(entry.delegate<typename map_handler_signatures<T, Kind>::read>());
		space.install_read_handler(entry.m_addrstart, entry.m_addrend, entry.m_addrmask, entry.m_addrmirror, entry.m_addrselect, delegate,
				entry.m_mask, entry.m_cswidth, entry.m_flags);
	}
	else
	{
		const map_write_delegate<T, Kind> delegate(entry.delegate<typename map_handler_signatures<T, Kind>::write>());
		space.install_write_handler(entry.m_addrstart, entry.m_addrend, entry.m_addrmask, entry.m_addrmirror, entry.m_addrselect, delegate,
				entry.m_mask, entry.m_cswidth, entry.m_flags);
	}
}

// Turns the width known at run time into the type the delegate templates need. The kind is already
// fixed by the caller's switch.
template <int Kind>
void install_entry_delegate(address_space_installer &space, const address_map_entry &entry, read_or_write readorwrite, int bits)
{
	switch (bits)
	{
	case 8: install_entry_delegate<Kind, std::uint8_t>(space, entry, readorwrite); break;
	case 16: install_entry_delegate<Kind, std::uint16_t>(space, entry, readorwrite); break;
	case 32: install_entry_delegate<Kind, std::uint32_t>(space, entry, readorwrite); break;
	case 64: install_entry_delegate<Kind, std::uint64_t>(space, entry, readorwrite); break;
	// A width outside these four has no slot, so nothing is installed.
	default: break;
	}
}

} // anonymous namespace

// Installs one side of a prepared entry, chosen by readorwrite, which has to be READ or WRITE:
// READWRITE would look only at the write side.
void address_space_installer::populate_map_entry(const address_map_entry &entry, read_or_write readorwrite)
{
	const map_handler_data &data = (readorwrite == READ) ? entry.m_read : entry.m_write;
	const bus_addr_t start = entry.m_addrstart, end = entry.m_addrend, mirror = entry.m_addrmirror;
	const std::uint16_t flags = entry.m_flags;
	// A side without a tag holds null, which must not reach a string constructor or a %s.
	const char *const tag = data.m_tag ? data.m_tag : "";

	switch (data.m_type)
	{
	case HANDLER_NONE:
		break;

	case HANDLER_ROM:
		// ROM is never installed for writing; a read goes on to the RAM case, since both are
		// direct access to m_memory.
		if (readorwrite == WRITE)
			break;
		[[fallthrough]];
	case HANDLER_RAM:
		// Relies on preparation having set m_memory.
		install_ram_generic(start, end, mirror, flags, readorwrite, entry.m_memory);
		break;

	case HANDLER_NOP:
		unmap_generic(start, end, mirror, flags, readorwrite, true);
		break;

	case HANDLER_UNMAP:
		unmap_generic(start, end, mirror, flags, readorwrite, false);
		break;

	case HANDLER_DELEGATE_SPACE_OFFSET_MASK:
		install_entry_delegate<HANDLER_DELEGATE_SPACE_OFFSET_MASK>(*this, entry, readorwrite, data.m_bits);
		break;
	case HANDLER_DELEGATE_SPACE_OFFSET:
		install_entry_delegate<HANDLER_DELEGATE_SPACE_OFFSET>(*this, entry, readorwrite, data.m_bits);
		break;
	case HANDLER_DELEGATE_OFFSET_MASK:
		install_entry_delegate<HANDLER_DELEGATE_OFFSET_MASK>(*this, entry, readorwrite, data.m_bits);
		break;
	case HANDLER_DELEGATE_OFFSET:
		install_entry_delegate<HANDLER_DELEGATE_OFFSET>(*this, entry, readorwrite, data.m_bits);
		break;
	case HANDLER_DELEGATE_SPACE:
		install_entry_delegate<HANDLER_DELEGATE_SPACE>(*this, entry, readorwrite, data.m_bits);
		break;
	case HANDLER_DELEGATE_NO_ARGS:
		install_entry_delegate<HANDLER_DELEGATE_NO_ARGS>(*this, entry, readorwrite, data.m_bits);
		break;

	case HANDLER_PORT:
	{
		// Tags are resolved against the device the entry was written for, which for an imported
		// entry need not be the device that owns the space.
		const std::string fulltag = entry.m_devbase.subtag(tag);
		if (readorwrite == READ)
			install_readwrite_port(start, end, mirror, flags, fulltag, std::string());
		else
			install_readwrite_port(start, end, mirror, flags, std::string(), fulltag);
		break;
	}

	case HANDLER_BANK:
	{
		const std::string fulltag = entry.m_devbase.subtag(tag);
		// Looking before allocating lets entries share a bank. With bankrw(), the READ pass may
		// allocate it and the WRITE pass then finds the same one.
		memory_bank *bank = manager().bank_find(fulltag);
		if (!bank)
			bank = manager().bank_alloc(entry.m_devbase, fulltag);
		if (readorwrite == READ)
			install_bank_generic(start, end, mirror, flags, bank, nullptr);
		else
			install_bank_generic(start, end, mirror, flags, nullptr, bank);
		break;
	}

	case HANDLER_SUBMAP:
		// import_submaps has to replace these entries beforehand, so meeting one here means that
		// step was missed or left it in place.
		throw emu_fatalerror("Internal mapping error: leftover mapping of '%s'.\n", tag);

	case HANDLER_VIEW:
		// install_view takes no side, so the view is installed on the READ pass alone; doing it
		// again for WRITE would install it twice.
		if (readorwrite == READ && entry.m_view)
			install_view(start, end, mirror, *entry.m_view);
		break;

	default:
		break;
	}
}

// Installs the given map, or the space's own when passed null. With neither, for instance before
// prepare_map has run, it does nothing.
void address_space::populate_from_map(address_map *map)
{
	if (!map)
		map = m_map.get();
	if (!map)
		return;
	for (const address_map_entry *entry = map->first(); entry; entry = entry->next())
	{
		// The sides are installed separately because each has its own kind, width and tag.
		populate_map_entry(*entry, READ);
		populate_map_entry(*entry, WRITE);
	}
}
