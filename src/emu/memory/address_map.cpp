/*
 * Builds address maps, the ordered lists of address ranges and their read and write handlers, then
 * expands the submaps in them and checks the result against the space's configuration. A map
 * constructor calls the map with a start and an end, which appends an entry, and the entry's
 * chained setters say what answers there. Submap entries only record a device and a constructor
 * function until import_submaps() replaces them with that device's own entries, moved into the
 * parent's address range. The map owns its entries through a singly linked list whose head, tail
 * and count must change together. map_validity_check() prints what it finds instead of throwing,
 * while construction and import throw emu_fatalerror.
 */
#include "emu/memory/address_map.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine_config.h"
#include "emu/media/romentry.h"
#include "emu/memory/aspace.h"
#include "emu/memory/memory_interface.h"
#include "emu/validity/validity.h"
#include "host/services/osdcore.h"

#include <bit>

//**************************************************************************
//  entries
//**************************************************************************

address_map_entry::address_map_entry(device_t &device, address_map &map, offs_t start, offs_t end) :
	m_map(map), m_devbase(device), m_addrstart(start), m_addrend(end), m_delegates(device), m_submap_delegate()
{
}

// Narrows the mask with the global mask as it stands at the time of the call, so a global mask set
// after this entry's mask has no effect on it here.
address_map_entry &address_map_entry::mask(offs_t bits)
{
	m_addrmask = bits;
	// Zero stands for no global mask; applying it would clear the entry's mask entirely.
	if (m_map.m_globalmask != 0)
		m_addrmask &= m_map.m_globalmask;
	return *this;
}

// The two sides are tested as separate bits, so a value holding both READ and WRITE sets both and
// a value holding one leaves the other side as it was.
address_map_entry &address_map_entry::set_kind(read_or_write side, map_handler_kind kind, const char *tag)
{
	if (side & READ)
	{
		m_read.m_type = kind;
		m_read.m_tag = tag;
	}
	if (side & WRITE)
	{
		m_write.m_type = kind;
		m_write.m_tag = tag;
	}
	return *this;
}

// Marks both sides as a submap, which is what lets import_submaps() look at the read side alone.
// The null device tells it to resolve the tag at import time, relative to the owner it is given.
address_map_entry &address_map_entry::m(const char *tag, const address_map_constructor &func)
{
	m_read.m_type = m_write.m_type = HANDLER_SUBMAP;
	m_read.m_tag = m_write.m_tag = tag;
	m_submap_device = nullptr;
	m_submap_delegate = func;
	return *this;
}

// With the device already known, the tag is cleared and import_submaps() does no lookup.
address_map_entry &address_map_entry::m(device_t *device, const address_map_constructor &func)
{
	m_read.m_type = m_write.m_type = HANDLER_SUBMAP;
	m_read.m_tag = m_write.m_tag = nullptr;
	m_submap_device = device;
	m_submap_delegate = func;
	return *this;
}

// The view is set up at once with the range this entry has now and with the map's space
// configuration, which is dereferenced and so must not be null.
address_map_entry &address_map_entry::view(memory_view &mv)
{
	m_read.m_type = m_write.m_type = HANDLER_VIEW;
	m_read.m_tag = m_write.m_tag = nullptr;
	m_view = &mv;
	mv.initialize_from_address_map(m_addrstart, m_addrend, *m_map.get_config());
	return *this;
}

// A finder names its target as a base device plus a relative tag, and a null tag is looked up as
// the empty tag. A failed lookup throws, since a reference cannot stand for nothing.
device_t &address_map_entry::find_device(const finder_base &finder)
{
	const std::pair<device_t &, const char *> target = finder.finder_target();
	device_t *const found = target.first.subdevice(target.second ? target.second : "");
	if (!found)
		throw emu_fatalerror("Device %s not found in %s\n", target.second ? target.second : "", target.first.tag());
	return *found;
}

namespace {

// T and the kind together pick the signature, and so which of the entry's delegates is meant. The
// macro writes one case for each delegate kind; any other kind gives null.
template <typename T>
const emu::detail::device_delegate_helper *helper_of_width(const address_map_entry &entry, map_handler_kind kind, bool read)
{
	switch (kind)
	{
#define KIRO_CASE(K) \
	case K: \
		if (read) \
			return &entry.delegate<typename map_handler_signatures<T, K>::read>(); \
		return &entry.delegate<typename map_handler_signatures<T, K>::write>();
	KIRO_CASE(HANDLER_DELEGATE_SPACE_OFFSET_MASK)
	KIRO_CASE(HANDLER_DELEGATE_SPACE_OFFSET)
	KIRO_CASE(HANDLER_DELEGATE_OFFSET_MASK)
	KIRO_CASE(HANDLER_DELEGATE_OFFSET)
	KIRO_CASE(HANDLER_DELEGATE_SPACE)
	KIRO_CASE(HANDLER_DELEGATE_NO_ARGS)
#undef KIRO_CASE
	default:
		return nullptr;
	}
}

// Relies on the delegate kinds being contiguous in the enumeration. A new kind must lie between
// these two and also get a line in the switch above.
bool is_delegate_kind(map_handler_kind kind) noexcept
{
	return kind >= HANDLER_DELEGATE_SPACE_OFFSET_MASK && kind <= HANDLER_DELEGATE_NO_ARGS;
}

} // anonymous namespace

// Turns the width stored at run time into the type that selects the delegate. A width other than
// these four, such as 0, gives null, so callers must test the result.
const emu::detail::device_delegate_helper *address_map_entry::handler_helper(bool read) const noexcept
{
	const map_handler_data &data = read ? m_read : m_write;
	switch (data.m_bits)
	{
	case 8: return helper_of_width<std::uint8_t>(*this, data.m_type, read);
	case 16: return helper_of_width<std::uint16_t>(*this, data.m_type, read);
	case 32: return helper_of_width<std::uint32_t>(*this, data.m_type, read);
	case 64: return helper_of_width<std::uint64_t>(*this, data.m_type, read);
	default: return nullptr;
	}
}


//**************************************************************************
//  maps
//**************************************************************************

namespace {

// A constructor bound to the object it builds the map for.
void call_constructor(const address_map_constructor &func, device_t &target, address_map &map)
{
	// Only a member function with no object yet needs the target. One already bound keeps its
	// object, and one that is not a member function has nothing to bind.
	if (func.has_object() || !func.is_mfp())
		func(map);
	else
		address_map_constructor(func, target)(map);
}

} // anonymous namespace

address_map::address_map(device_t &device, int spacenum) : m_spacenum(spacenum), m_device(&device)
{
	device_memory_interface *memintf = nullptr;
	if (!device.interface(memintf))
		throw emu_fatalerror("No memory interface defined for device '%s'\n", device.tag());
	m_config = memintf->space_config(spacenum);
	if (!m_config)
		throw emu_fatalerror("No memory address space configuration found for device '%s', space %d\n", device.tag(), spacenum);

	try
	{
		// The map configured for the device runs first and the configuration's internal map
		// second, so internal entries come later in the list.
		const address_map_constructor *const devmap = memintf->get_addrmap(spacenum);
		if (devmap && !devmap->isnull())
		{
			// While the configured map runs, m_device is the owner, so the entries it creates
			// resolve their tags from there. A device without an owner stands in for it. The
			// device itself is put back before the internal map runs.
			device_t *const owner = device.owner() ? device.owner() : &device;
			m_device = owner;
			call_constructor(*devmap, *owner, *this);
			m_device = &device;
		}
		if (!m_config->m_internal_map.isnull())
			call_constructor(m_config->m_internal_map, device, *this);
	}
	catch (...)
	{
		// no destructor runs for a map that failed to construct
		m_device = &device;
		clear();
		throw;
	}
}

// Builds the contents of one submap entry by binding its constructor to the device. The space
// configuration comes from the map that holds the entry.
address_map::address_map(device_t &device, address_map_entry *entry) :
	m_spacenum(0), m_device(&device), m_config(entry->m_map.m_config)
{
	try
	{
		address_map_constructor(entry->m_submap_delegate, device)(*this);
	}
	catch (...)
	{
		clear();
		throw;
	}
}

// Makes a map of a single submap entry covering the given range. It holds no usable handlers until
// import_submaps() has expanded it; DEVICE_SELF is the tag then resolved against the owner passed
// there.
address_map::address_map(address_space &space, offs_t start, offs_t end, std::uint64_t unitmask, int cswidth, std::uint16_t flags,
		device_t &device, address_map_constructor submap_delegate) :
	m_spacenum(space.spacenum()), m_device(&device), m_config(&space.space_config()),
	m_unmapval(std::uint8_t(space.unmap())), m_globalmask(space.addrmask())
{
	(*this)(start, end).m(DEVICE_SELF, submap_delegate).umask64(unitmask).chip_select_width(cswidth).user_flags(flags);
}

address_map::address_map(memory_view &view) :
	m_spacenum(-1), m_device(&view.device()), m_view(&view), m_config(view.space_config())
{
}

address_map::~address_map()
{
	clear();
}

// Reads the next pointer before deleting the entry that holds it. The list is left empty and
// consistent, so a second call does nothing.
void address_map::clear() noexcept
{
	while (m_head)
	{
		address_map_entry *const entry = m_head;
		m_head = entry->m_next;
		delete entry;
	}
	m_tail = nullptr;
	m_count = 0;
}

// Takes ownership of the entry and keeps the list in order of declaration.
void address_map::append(address_map_entry *entry) noexcept
{
	entry->m_next = nullptr;
	if (m_tail)
		m_tail->m_next = entry;
	else
		m_head = entry;
	m_tail = entry;
	++m_count;
}

// The entry lives on the heap, so the returned reference survives later appends. It ends when the
// entry is deleted, by clear() or, for a submap entry, by import_submaps().
address_map_entry &address_map::operator()(offs_t start, offs_t end)
{
	address_map_entry *const entry = new address_map_entry(*m_device, *this, start, end);
	append(entry);
	return *entry;
}


//**************************************************************************
//  submap import
//**************************************************************************

namespace {

// Deposits the bits of value, lowest first, into the set positions of mask.
std::uint64_t deposit_bits(std::uint64_t value, std::uint64_t mask) noexcept
{
	// For example, value 0xff00 with mask 0x00ff00ff gives 0x00ff0000: the low eight value bits,
	// all clear, use up mask bits 0 to 7, and the next eight land on bits 16 to 23.
	std::uint64_t result = 0;
	for (std::uint64_t bit = 1; mask; bit <<= 1)
	{
		// Isolates the lowest set bit of the mask. It is used up below whether or not the value
		// bit is set, which keeps the value and mask positions in step.
		const std::uint64_t lowest = mask & -mask;
		if (value & bit)
			result |= lowest;
		mask &= mask - 1;
	}
	return result;
}

} // anonymous namespace

// Replaces each submap entry, at its place in the list, with the entries of the device's map.
// Submap tags are resolved relative to owner. If this throws, entries already imported stay in the
// list and are still freed by the map.
void address_map::import_submaps(running_machine &machine, device_t &owner, int data_width, endianness_t endian, int addr_shift)
{
	// A shift by 64 would be undefined, so a full-width bus is handled apart. A 16-bit bus gives
	// 0xffff.
	const std::uint64_t full = (data_width >= 64) ? ~std::uint64_t(0) : ((std::uint64_t(1) << data_width) - 1);
	address_map_entry *prev = nullptr;
	address_map_entry *entry = m_head;
	while (entry)
	{
		// prev trails as the last entry kept; it is null while nothing precedes the current one.
		if (entry->m_read.m_type != HANDLER_SUBMAP)
		{
			prev = entry;
			entry = entry->m_next;
			continue;
		}

		device_t *mapdevice = entry->m_submap_device;
		if (!mapdevice)
		{
			const char *const tag = entry->m_read.m_tag ? entry->m_read.m_tag : "";
			mapdevice = owner.subdevice(tag);
			if (!mapdevice)
				throw emu_fatalerror("Attempted to submap a non-existent device '%s' in space %d of device '%s'\n",
						owner.subtag(tag), m_spacenum, m_device->basetag());
		}

		// The submap is expanded recursively before anything is taken from it, so the entries
		// spliced in below are never submap entries themselves.
		address_map submap(*mapdevice, entry);
		submap.import_submaps(machine, *mapdevice, data_width, endian, addr_shift);

		// Highest offset inside the window: 0xff for a range of 0x100-0x1ff.
		offs_t limit = entry->m_addrend - entry->m_addrstart;
		// Links x just before the submap entry and moves prev onto it. Imported entries thus keep
		// their order, and the submap entry stays next after prev until it is unlinked.
		const auto insert = [this, &prev] (address_map_entry *x) {
			if (prev)
			{
				x->m_next = prev->m_next;
				prev->m_next = x;
			}
			else
			{
				x->m_next = m_head;
				m_head = x;
			}
			if (m_tail == prev)
				m_tail = x;
			++m_count;
			prev = x;
		};
		// Detaches the submap's first entry, which then belongs to the loop: it must be inserted
		// or deleted on every path, including before a throw. Whatever is left in the submap is
		// freed by its destructor.
		const auto take = [&submap] () {
			address_map_entry *const x = submap.m_head;
			submap.m_head = x->m_next;
			if (!submap.m_head)
				submap.m_tail = nullptr;
			--submap.m_count;
			x->m_next = nullptr;
			return x;
		};

		// No unit mask, or one covering the whole bus, means addresses need no spreading over
		// lanes, only the shift between address units.
		if (entry->m_mask == 0 || (entry->m_mask & full) == full)
		{
			while (submap.m_head)
			{
				address_map_entry *const x = take();
				if (addr_shift > 0)
				{
					x->m_addrstart <<= addr_shift;
					// Adding one before the shift makes the range cover the whole last unit: with
					// a shift of 1, 0-3 becomes 0-7 rather than 0-6. An end of all ones wraps to
					// zero and comes back as all ones.
					x->m_addrend = ((x->m_addrend + 1) << addr_shift) - 1;
					x->m_addrmirror <<= addr_shift;
					x->m_addrmask <<= addr_shift;
					x->m_addrselect <<= addr_shift;
				}
				else if (addr_shift < 0)
				{
					x->m_addrstart >>= -addr_shift;
					x->m_addrend >>= -addr_shift;
					x->m_addrmirror >>= -addr_shift;
					x->m_addrmask >>= -addr_shift;
					x->m_addrselect >>= -addr_shift;
				}
				// Clipped while still relative to the submap, before the window's base is added.
				if (x->m_addrend > limit)
					x->m_addrend = limit;
				x->m_addrstart += entry->m_addrstart;
				x->m_addrend += entry->m_addrstart;
				x->m_addrmirror |= entry->m_addrmirror;
				x->m_addrmask |= entry->m_addrmask;
				x->m_addrselect |= entry->m_addrselect;
				// An entry that begins past the window is dropped: offset 0x200 in a window of
				// 0x100-0x1ff lands at 0x300.
				if (x->m_addrstart > entry->m_addrend)
					delete x;
				else
					insert(x);
			}
		}
		else
		{
			// Counts the data bits the unit mask selects. Zero is refused here because the count
			// is the divisor below.
			const int lanes = std::popcount(entry->m_mask & full);
			if (lanes == 0)
				throw emu_fatalerror("In range %x-%x of device %s, the unit mask %x has no lane on a %d-bit bus\n",
						entry->m_addrstart, entry->m_addrend, m_device->tag(), entry->m_mask, data_width);
			// Bus addresses per submap address. On a 32-bit bus with no address shift, mask
			// 0x000000ff selects 8 bits, so the ratio is 4.
			offs_t ratio = offs_t(data_width / lanes);
			if (addr_shift > 0)
				ratio <<= addr_shift;
			else if (addr_shift < 0)
				limit = ((limit + 1) << -addr_shift) - 1;
			// Last submap address that fits in the window: limit 0xff with ratio 4 gives 0x3f. For
			// a negative shift, limit was first widened to the finer unit that ratio counts in.
			const offs_t lane_limit = (limit + 1) / ratio - 1;

			while (submap.m_head)
			{
				address_map_entry *const x = take();
				// An entry with no unit mask of its own simply takes over the lanes of the import.
				if (x->m_mask == 0 || x->m_mask == ~std::uint64_t(0))
				{
					x->m_mask = entry->m_mask;
				}
				else
				{
					const int sublanes = std::popcount(x->m_mask & full);
					if (sublanes == 0)
					{
						// x is in neither list at this point, so nothing else would free it.
						delete x;
						throw emu_fatalerror("In range %x-%x of device %s, the unit mask %x has no lane on a %d-bit bus\n",
								entry->m_addrstart, entry->m_addrend, m_device->tag(), entry->m_mask, data_width);
					}
					const offs_t subratio = offs_t(data_width / sublanes);
					// Both masks thin out the bus, and together they may not use less than one
					// byte lane of it. With no shift on a 32-bit bus, import mask 0x00ff00ff has
					// ratio 2; an entry mask of 0xff has subratio 4, and 8 exceeds the 4 bytes
					// available.
					if (subratio * ratio > offs_t(data_width / 8))
					{
						// The text is formatted first because it reads x, which is deleted before
						// the throw.
						const std::string message = util::string_format(
								"import_submap: In range %x-%x mask %x mirror %x select %x of device %s, the import unitmask of %0*x combined with an entry unitmask of %0*x does not fit in %d bits.\n",
								x->m_addrstart, x->m_addrend, x->m_addrmask, x->m_addrmirror, x->m_addrselect,
								entry->m_read.m_tag ? entry->m_read.m_tag : "",
								data_width / 4, entry->m_mask, data_width / 4, x->m_mask, data_width);
						delete x;
						throw emu_fatalerror("%s", message);
					}
					// The entry's mask counts lanes within the import's mask. On a 64-bit bus,
					// 0x00ff00ff placed into 0x00ff00ff00ff00ff gives 0x000000ff000000ff.
					x->m_mask = deposit_bits(x->m_mask, entry->m_mask & full);
				}
				// The wider chip select of the two wins, while the flags of both are combined.
				if (entry->m_cswidth > x->m_cswidth)
					x->m_cswidth = entry->m_cswidth;
				x->m_flags |= entry->m_flags;
				if (x->m_addrend > lane_limit)
					x->m_addrend = lane_limit;
				if (addr_shift >= 0)
				{
					// With ratio 4 and a window starting at 0x100, submap range 0x10-0x1f becomes
					// 0x140-0x17f.
					x->m_addrstart = entry->m_addrstart + x->m_addrstart * ratio;
					x->m_addrend = entry->m_addrstart + (x->m_addrend + 1) * ratio - 1;
					x->m_addrmirror = entry->m_addrmirror | (x->m_addrmirror * ratio);
					x->m_addrmask = entry->m_addrmask | (x->m_addrmask * ratio);
					x->m_addrselect = entry->m_addrselect | (x->m_addrselect * ratio);
				}
				else
				{
					// Multiplies before shifting so that no low bits are lost. With ratio 4 and a
					// shift of -1, submap address 1 covers offsets 2 to 3.
					const int s = -addr_shift;
					x->m_addrstart = entry->m_addrstart + ((x->m_addrstart * ratio) >> s);
					x->m_addrend = entry->m_addrstart + ((((x->m_addrend + 1) * ratio) - 1) >> s);
					x->m_addrmirror = entry->m_addrmirror | ((x->m_addrmirror * ratio) >> s);
					x->m_addrmask = entry->m_addrmask | ((x->m_addrmask * ratio) >> s);
					x->m_addrselect = entry->m_addrselect | ((x->m_addrselect * ratio) >> s);
				}
				if (x->m_addrstart > entry->m_addrend)
					delete x;
				else
					insert(x);
			}
		}

		// unlink and destroy the submap entry; go on after it
		address_map_entry *const following = entry->m_next;
		// prev is now the last imported entry, or the one before the submap entry if nothing was
		// imported. The following entry is read beforehand because the submap entry is deleted
		// here.
		if (prev)
			prev->m_next = following;
		else
			m_head = following;
		// Keeps the tail valid for later appends; it becomes null if the list has run empty.
		if (m_tail == entry)
			m_tail = prev;
		--m_count;
		delete entry;
		entry = following;
	}
}


//**************************************************************************
//  validity check
//**************************************************************************

void address_map::map_validity_check(validity_checker &valid, int spacenum)
{
	// Checks the map against the space numbered spacenum. The map itself is changed only where a
	// ROM entry is given its implicit region further down.
	device_memory_interface *memintf = nullptr;
	if (!m_device->interface(memintf))
		return;
	const address_space_config &spaceconfig = *memintf->space_config(spacenum);
	const int datawidth = spaceconfig.data_width();
	const int addrshift = spaceconfig.addr_shift();
	const char *const spacename = spaceconfig.name() ? spaceconfig.name() : "";
	// Converts a byte count into address units. With a shift of -1, the 2 bytes of a 16-bit bus
	// are one address; with a shift of 3, one byte is eight.
	const auto shifted = [addrshift] (offs_t value) -> offs_t {
		return (addrshift > 0) ? (value << addrshift) : (addrshift < 0) ? (value >> -addrshift) : value;
	};
	const offs_t alignunit = shifted(offs_t(datawidth / 8));

	if (!m_head)
		return;
	if (m_spacenum != spacenum)
		osd_printf_error("Space %d has address space %d handlers!\n", spacenum, m_spacenum);

	// Widths of 32 and up skip the shift, which would be as wide as the type. A 16-bit space gives
	// 0xffff.
	const offs_t fullmask = (spaceconfig.addr_width() >= 32) ? ~offs_t(0) : ((offs_t(1) << spaceconfig.addr_width()) - 1);
	const offs_t globalmask = m_globalmask ? m_globalmask : fullmask;

	for (address_map_entry *entry = m_head; entry; entry = entry->m_next)
	{
		const offs_t start = entry->m_addrstart, end = entry->m_addrend;
		const offs_t mask = entry->m_addrmask, mirror = entry->m_addrmirror, select = entry->m_addrselect;

		if (end < start)
			osd_printf_error("Wrong %s memory read handler start = %08x > end = %08x\n", spacename, start, end);
		if (start & ~globalmask)
			osd_printf_error("In %s memory range %x-%x, start address is outside of the global address mask %x\n", spacename, start, end, globalmask);
		if (end & ~globalmask)
			osd_printf_error("In %s memory range %x-%x, end address is outside of the global address mask %x\n", spacename, start, end, globalmask);
		if (mask & ~globalmask)
			osd_printf_error("In %s range %x-%x mask %x mirror %x select %x, mask is outside of the global address mask %x, did you mean %x ?\n",
					spacename, start, end, mask, mirror, select, globalmask, mask & globalmask);
		// A mirror may leave the global mask if the two together fill the address space: in a
		// 16-bit space, global mask 0x7fff with mirror 0x8000 passes.
		if ((mirror & ~globalmask) && (globalmask | mirror) != fullmask)
			osd_printf_error("In %s range %x-%x mask %x mirror %x select %x, mirror is outside of the global address mask %x, did you mean %x ?\n",
					spacename, start, end, mask, mirror, select, globalmask, mirror & globalmask);
		if (select & ~globalmask)
			osd_printf_error("In %s range %x-%x mask %x mirror %x select %x, select is outside of the global address mask %x, did you mean %x ?\n",
					spacename, start, end, mask, mirror, select, globalmask, select & globalmask);

		for (int side = 0; side < 2; ++side)
		{
			const map_handler_data &data = side ? entry->m_write : entry->m_read;
			if (data.m_type == HANDLER_NONE)
				continue;
			// A handler narrower than one address unit shifts down to zero, as 8 bits do with a
			// shift of -1, and is then held to the alignment of the whole bus.
			offs_t unit = shifted(offs_t(data.m_bits / 8));
			if (!unit)
				unit = alignunit;
			// The start must lie on a unit boundary and the end on the last address of a unit:
			// with unit 2, 0x10-0x13 passes and 0x10-0x12 does not.
			if ((start & (unit - 1)) != 0 || (end & (unit - 1)) != (unit - 1))
				osd_printf_error("Wrong %s memory %s handler start = %08x, end = %08x ALIGN = %d\n", spacename, side ? "write" : "read", start, end, unit);
		}

		// Spreads the highest differing bit down over the lower ones, giving the bits that can
		// vary within the range. For 0x1200-0x14ff the difference 0x06ff becomes 0x07ff.
		offs_t changing = start ^ end;
		changing |= changing >> 1;
		changing |= changing >> 2;
		changing |= changing >> 4;
		changing |= changing >> 8;
		changing |= changing >> 16;
		if (mask & ~changing)
			osd_printf_error("In %s memory range %x-%x, mask %x is trying to unmask an unchanging address bit (%x)\n", spacename, start, end, mask, mask & ~changing);
		if (mirror & changing)
			osd_printf_error("In %s memory range %x-%x, mirror %x touches a changing address bit (%x)\n", spacename, start, end, mirror, mirror & changing);
		if (select & changing)
			osd_printf_error("In %s memory range %x-%x, select %x touches a changing address bit (%x)\n", spacename, start, end, select, select & changing);
		// Mirror and select bits must also be zero in the range itself: for 0x1000-0x17ff, a
		// mirror of 0x1000 is reported although that bit never changes.
		const offs_t setbits = start | end;
		if (mirror & setbits)
			osd_printf_error("In %s memory range %x-%x, mirror %x touches a set address bit (%x)\n", spacename, start, end, mirror, mirror & setbits);
		if (select & setbits)
			osd_printf_error("In %s memory range %x-%x, select %x touches a set address bit (%x)\n", spacename, start, end, select, select & setbits);
		if (mirror & select)
			osd_printf_error("In %s memory range %x-%x, mirror %x touches a select bit (%x)\n", spacename, start, end, mirror, mirror & select);

		// In space 0, a ROM entry with neither region nor share is taken to read the region named
		// after the device, at an offset equal to its start address. This must come before the
		// tests below, which would otherwise see no region.
		if (spacenum == 0 && entry->m_read.m_type == HANDLER_ROM && !entry->m_region && !entry->m_share)
		{
			entry->m_region = m_device->tag();
			entry->m_rgnoffs = start;
		}
		else if (entry->m_region && entry->m_share)
		{
			osd_printf_error("%s space memory map entry %X-%X has both .region() and .share()\n", spacename, start, end);
		}
		// Cannot fire for space 0, where the step above has already given such an entry a region.
		if (entry->m_read.m_type == HANDLER_ROM && entry->m_write.m_type != HANDLER_RAM && !entry->m_share && !entry->m_region)
			osd_printf_error("%s space memory map entry %X-%X has .rom() but no .region() or .share()\n", spacename, start, end);
		if (entry->m_read.m_type != HANDLER_RAM && entry->m_write.m_type == HANDLER_RAM && !entry->m_share)
			osd_printf_error("%s space memory map entry %X-%X has .writeonly() but no .share()\n", spacename, start, end);

		if (entry->m_region)
		{
			if (entry->m_read.m_type != HANDLER_RAM && entry->m_read.m_type != HANDLER_ROM)
				osd_printf_error("%s space memory map entry %X-%X references memory region %s, but can't read it\n", spacename, start, end, entry->m_region);
			if (entry->m_write.m_type == HANDLER_RAM)
				osd_printf_error("%s space memory map entry %X-%X references memory region %s, but wants to write to it\n", spacename, start, end, entry->m_region);

			// Full tags are compared, so the region is found whichever device in the machine
			// declares it.
			const std::string fulltag = entry->m_devbase.subtag(entry->m_region);
			bool found = false;
			for (device_t &dev : device_enumerator(m_device->mconfig().root_device()))
			{
				for (const tiny_rom_entry *row = dev.rom_region(); row && (row->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++row)
				{
					if ((row->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_REGION || !row->name)
						continue;
					const std::string rowtag = dev.subtag(row->name);
					if (rowtag != fulltag)
						continue;
					found = true;

					// The size goes from address units to bytes, in 64 bits so that the left shift
					// does not overflow: 0x100 addresses are 0x200 bytes with a shift of -1 and
					// 0x20 with a shift of 3.
					const offs_t range = end - start + 1;
					const std::uint64_t bytes = (addrshift > 0) ? (std::uint64_t(range) >> addrshift) : (std::uint64_t(range) << -addrshift);
					if (bytes + entry->m_rgnoffs > row->length)
						osd_printf_error("%s space memory map entry %X-%X extends beyond region '%s' size (%X)\n", spacename, start, end, entry->m_region, row->length);

					// A region named after the checked device itself skips the width and byte
					// order tests.
					device_t *const rgndev = dev.subdevice(row->name);
					if (rgndev != m_device)
					{
						// Two flag bits give the width as a power of two, 0 to 3 meaning 8 to 64
						// bits, and the next bit marks big-endian. If the region's tag is also a
						// device with a space 0, that space's configuration takes precedence.
						int width = 8 << ((row->flags >> 8) & 3);
						bool bigendian = (row->flags >> 10) & 1;
						device_memory_interface *rgnmem = nullptr;
						if (rgndev && rgndev->interface(rgnmem) && rgnmem->max_space_count() > 0 && rgnmem->space_config(0))
						{
							width = rgnmem->space_config(0)->data_width();
							bigendian = rgnmem->space_config(0)->endianness() == ENDIANNESS_BIG;
						}
						if (width != datawidth)
							osd_printf_error("%s space is %d-bit but references %d-bit region '%s'\n", spacename, datawidth, width, rowtag);
						// Byte order has no meaning for a region one byte wide.
						if (width != 8)
						{
							const bool spacebig = spaceconfig.endianness() == ENDIANNESS_BIG;
							if (bigendian && !spacebig)
								osd_printf_error("%s space is little-endian but references big-endian region '%s'\n", spacename, rowtag);
							else if (!bigendian && spacebig)
								osd_printf_error("%s space is big-endian but references little-endian region '%s'\n", spacename, rowtag);
						}
					}
				}
			}
			// Reported only once the whole device tree has been searched.
			if (!found)
				osd_printf_error("%s space memory map entry %X-%X references nonexistent region '%s'\n", spacename, start, end, entry->m_region);
		}

		for (int side = 0; side < 2; ++side)
		{
			const map_handler_data &data = side ? entry->m_write : entry->m_read;
			if (!is_delegate_kind(data.m_type))
				continue;
			// Side 0 is the read side. A null helper, or a delegate without a finder tag, names no
			// device to look up and is passed over.
			const emu::detail::device_delegate_helper *const helper = entry->handler_helper(side == 0);
			if (helper && helper->finder_tag() && !helper->base().subdevice(helper->finder_tag()))
				osd_printf_error(side ? "%s space memory map entry writes to nonexistent device '%s'\n" : "%s space memory map entry reads from nonexistent device '%s'\n",
						spacename, helper->base().subtag(helper->finder_tag()));
		}

		// Bank and share tags go to the checker as names only; this method does not look up what
		// they refer to.
		if (entry->m_read.m_type == HANDLER_BANK)
			valid.validate_tag(entry->m_read.m_tag);
		if (entry->m_write.m_type == HANDLER_BANK)
			valid.validate_tag(entry->m_write.m_tag);
		if (entry->m_share)
			valid.validate_tag(entry->m_share);
	}
}
