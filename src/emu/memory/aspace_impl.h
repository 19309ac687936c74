// Member definitions of address_space_specific. Included only by the four
// instance files, each of which compiles one configuration.
#ifndef KIRO_EMU_MEMORY_ASPACE_IMPL_H
#define KIRO_EMU_MEMORY_ASPACE_IMPL_H

#include "emu/memory/aspace.h"

#include "emu/input/ioport.h"
#include "emu/machine/device.h"
#include "emu/memory/hed.h"
#include "emu/memory/hedp.h"
#include "emu/memory/hem.h"
#include "emu/memory/het.h"
#include "emu/memory/heu.h"
#include "emu/memory/heun.h"
#include "emu/memory/install_helpers.h"
#include "emu/memory/mud.h"
#include "host/services/osdcore.h"
#include "util/delegate.h"

#include <optional>

namespace emu::detail {

// Builds the top-level read table for a space, picking the factory at compile time: Width 0 (an
// 8-bit bus) goes to the 8-bit factory and any other Width to the 16-bit one. if constexpr is
// needed because the function has a single return type per Width, so the factory of the other bus
// width must be dropped rather than compiled. bits is the address width and init the range the
// table starts out covering.
template <int Width>
inline handler_entry_read<Width, 0> *make_root_read(address_space *space, int bits, const handler_entry::range &init)
{
	if constexpr (Width == 0)
		return make_read_dispatch_8(space, bits, init);
	else
		return make_read_dispatch_16(space, bits, init);
}

// Write-side twin of make_root_read, with the same choice by Width. The constructor calls both
// with the same width and range, so the two roots cover the same addresses but are filled
// independently afterwards.
template <int Width>
inline handler_entry_write<Width, 0> *make_root_write(address_space *space, int bits, const handler_entry::range &init)
{
	if constexpr (Width == 0)
		return make_write_dispatch_8(space, bits, init);
	else
		return make_write_dispatch_16(space, bits, init);
}

// Places a handler on a root; the root expands the mirror itself and
// takes over the handler's one reference.
template <typename Root, typename Handler>
void place(Root *root, bus_addr_t start, bus_addr_t end, bus_addr_t mirror, Handler *handler)
{
	// The handler must arrive with one reference to give away: a fresh one from new, or a shared
	// one after add_references. The caller must not release it again after this call.
	root->populate(start, end, mirror, handler);
}

} // namespace emu::detail

// ---------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------

template <int Level, int Width, int AddrShift, endianness_t Endian>
address_space_specific<Level, Width, AddrShift, Endian>::address_space_specific(memory_manager &manager, device_memory_interface &memory,
		int spacenum, int address_width) :
	address_space(manager, memory, spacenum)
{
	// The space keeps one unmapped and one do-nothing handler per direction, all with flags 0.
	// unmap_generic hands these out again for each unmap without flags, so plain holes in the map
	// need no new objects; an unmap with flags cannot use them and makes its own.
	m_unmapped_read = new handler_entry_read_unmapped<Width, AddrShift>(this, 0);
	m_unmapped_write = new handler_entry_write_unmapped<Width, AddrShift>(this, 0);
	m_nop_read = new handler_entry_read_nop<Width, AddrShift>(this, 0);
	m_nop_write = new handler_entry_write_nop<Width, AddrShift>(this, 0);

	// The factories take 0 bits for 8-bit tables; a space has at least one.
	if (address_width < 1 || address_width > 32)
		throw emu_fatalerror("Unhandled address bus width %d\n", address_width);
	// the slot shift of the accesses must be the root table's
	if ((address_width > 14) != (Level == 1))
		throw emu_fatalerror("An address space with %d table levels cannot have %d address bits\n", Level + 1, address_width);

	// Reached only with 1 to 32 address bits and a Level that fits: 14 bits belong to Level 0, 15
	// bits to Level 1. rd and wr index the root with a shift fixed at compile time, so a mismatch
	// would pick wrong slots on each access.
	handler_entry::range r;
	// The shift is done in 64 bits because a 32-bit shift by 32 is undefined. A 16-bit space gets
	// 0 to 0xffff; a 32-bit space computes 0x100000000 - 1 and ends at 0xffffffff.
	r.set(0, bus_addr_t((std::uint64_t(1) << address_width) - 1));
	m_root_read = emu::detail::make_root_read<Width>(this, address_width, r);
	try
	{
		// If building the write root throws, the constructor has not finished, so the destructor
		// of this class will not run. The read root then has to be given back by hand before the
		// exception goes on.
		m_root_write = emu::detail::make_root_write<Width>(this, address_width, r);
	}
	catch (...)
	{
		m_root_read->release_reference();
		throw;
	}

	// The slot arrays are fetched once and indexed directly by rd, wr, rdf and wrf, which spares
	// each access a step through the root. No install here fetches them again, so installs have to
	// change the slots of these same roots; code that replaces a root must refresh these pointers
	// too.
	m_dispatch_read = m_root_read->get_dispatch();
	m_dispatch_write = m_root_write->get_dispatch();
}

// Gives back the one reference held on each root since construction. This body runs before the
// members and the base class are torn down, which is what keeps the shared handlers alive for the
// order described inside.
template <int Level, int Width, int AddrShift, endianness_t Endian>
address_space_specific<Level, Width, AddrShift, Endian>::~address_space_specific()
{
	// the tables release their slots while the shared handlers still exist
	m_root_read->release_reference();
	m_root_write->release_reference();
}

// Audits the reference counts of the handlers. The list is seeded with the six handlers this class
// holds directly, propagate then works outward from those, the holds of views are added, and check
// comes last, once the expected totals are complete. If the class gains another member that owns a
// handler reference, it has to be added to the seeds, or the totals will not agree.
template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::validate_reference_counts() const
{
	handler_entry::reflist refs;
	refs.add(m_root_read);
	refs.add(m_root_write);
	refs.add(m_unmapped_read);
	refs.add(m_unmapped_write);
	refs.add(m_nop_read);
	refs.add(m_nop_write);
	refs.propagate();
	refs.add_view_holds();
	refs.check();
}

// Names the handler that serves one address in one direction. Only an exact READ looks in the read
// table; other values, READWRITE included, are answered from the write table. lookup also reports
// the range around the address, which is not used here.
template <int Level, int Width, int AddrShift, endianness_t Endian>
std::string address_space_specific<Level, Width, AddrShift, Endian>::get_handler_string(read_or_write readorwrite, bus_addr_t address) const
{
	bus_addr_t start;
	bus_addr_t end;
	if (readorwrite == READ)
	{
		handler_entry_read<Width, AddrShift> *handler;
		m_root_read->lookup(address, start, end, handler);
		return handler->name();
	}
	handler_entry_write<Width, AddrShift> *handler;
	m_root_write->lookup(address, start, end, handler);
	return handler->name();
}

// Lists the current layout of both directions. The vectors are cleared first, so a caller may
// reuse them and gets no leftovers. Reads and writes have separate tables, so the two lists need
// not have the same length or the same boundaries.
template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::dump_maps(std::vector<memory_entry> &read_map, std::vector<memory_entry> &write_map) const
{
	read_map.clear();
	write_map.clear();
	m_root_read->dump_map(read_map);
	m_root_write->dump_map(write_map);
}

// Asks the read table for direct memory behind the address. The answer holds for reads only: the
// same address may have another handler, and so another pointer, on the write side.
template <int Level, int Width, int AddrShift, endianness_t Endian>
void *address_space_specific<Level, Width, AddrShift, Endian>::get_read_ptr(bus_addr_t address) const
{
	return m_root_read->get_ptr(address);
}

// Counterpart of get_read_ptr for the write table. Do not use one in place of the other, since an
// address can be memory in one direction and a device function in the other.
template <int Level, int Width, int AddrShift, endianness_t Endian>
void *address_space_specific<Level, Width, AddrShift, Endian>::get_write_ptr(bus_addr_t address) const
{
	return m_root_write->get_ptr(address);
}

// Hands out the two roots with their types erased, read first. Whoever takes them has to cast back
// to the handler types of this exact Width and AddrShift.
template <int Level, int Width, int AddrShift, endianness_t Endian>
std::pair<const void *, const void *> address_space_specific<Level, Width, AddrShift, Endian>::get_cache_info()
{
	return { m_root_read, m_root_write };
}

// Like get_cache_info, but gives the slot arrays that rd and wr index instead of the roots. The
// receiver must apply the same address mask and the same shift as those methods before indexing.
template <int Level, int Width, int AddrShift, endianness_t Endian>
std::pair<const void *, const void *> address_space_specific<Level, Width, AddrShift, Endian>::get_specific_info()
{
	return { m_dispatch_read, m_dispatch_write };
}

// ---------------------------------------------------------------------------
// Installs
// ---------------------------------------------------------------------------

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::unmap_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		std::uint16_t flags, read_or_write readorwrite, bool quiet)
{
	// The n-prefixed values are the checked and normalized form of the caller's range, and the
	// tables are filled from these alone. nmask goes unused here because the handlers placed below
	// are given no base address or mask.
	bus_addr_t nstart, nend, nmask, nmirror;
	check_optimize_mirror("unmap_generic", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);

	if (readorwrite & READ)
	{
		handler_entry_read<Width, AddrShift> *handler;
		// Flags belong to a handler object, and the shared handlers were built with 0. Reusing one
		// for a range with flags would either lose the flags or spread them over each range that
		// shares the object, so such a range gets a handler of its own.
		if (flags)
		{
			if (quiet)
				handler = new handler_entry_read_nop<Width, AddrShift>(this, flags);
			else
				handler = new handler_entry_read_unmapped<Width, AddrShift>(this, flags);
		}
		else
		{
			handler = static_cast<handler_entry_read<Width, AddrShift> *>(quiet ? m_nop_read : m_unmapped_read);
			// Placing the handler uses up one reference, while the space must keep its own for
			// later unmaps. Without this extra reference the table would consume the one held by
			// the member, and the shared handler could be destroyed while the space still points
			// to it.
			handler->add_references();
		}
		emu::detail::place(m_root_read, nstart, nend, nmirror, handler);
	}

	// A separate test rather than an else, because READWRITE has both bits set and must pass
	// through both halves. Read and write handlers are different types, so each half obtains its
	// own.
	if (readorwrite & WRITE)
	{
		handler_entry_write<Width, AddrShift> *handler;
		if (flags)
		{
			if (quiet)
				handler = new handler_entry_write_nop<Width, AddrShift>(this, flags);
			else
				handler = new handler_entry_write_unmapped<Width, AddrShift>(this, flags);
		}
		else
		{
			handler = static_cast<handler_entry_write<Width, AddrShift> *>(quiet ? m_nop_write : m_unmapped_write);
			handler->add_references();
		}
		emu::detail::place(m_root_write, nstart, nend, nmirror, handler);
	}

	// Notifiers run after the tables are changed, so a listener that looks up the range again
	// finds the new handlers. Only the directions asked for are reported.
	run_change_notifiers(readorwrite);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::install_ram_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		std::uint16_t flags, read_or_write readorwrite, void *baseptr)
{
	bus_addr_t nstart, nend, nmask, nmirror;
	check_optimize_mirror("install_ram_generic", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);
	// A null block is refused before either direction is touched, so this failure leaves both
	// tables as they were. The check comes after the range check, so a bad range is reported
	// first.
	if (!baseptr)
		throw emu_fatalerror("install_ram_generic: In range %x-%x mirror %x, no memory block was given.\n", addrstart, addrend, addrmirror);

	if (readorwrite & READ)
	{
		auto handler = new handler_entry_read_memory<Width, AddrShift>(this, flags, baseptr);
		// The handler needs its base and mask to turn a bus address into a position in the block,
		// and it gets them before it is placed, so it is complete once a slot points to it.
		// Clearing the NATIVE_MASK bits moves the base down to the start of a bus unit: with a
		// NATIVE_MASK of 1, a start of 0x1001 gives base 0x1000.
		handler->set_address_info(nstart & ~NATIVE_MASK, nmask);
		emu::detail::place(m_root_read, nstart, nend, nmirror, handler);
	}

	if (readorwrite & WRITE)
	{
		// Reads and writes use two handler objects over the same baseptr, with the same base and
		// mask. With READWRITE, a value written at an address is therefore read back from the same
		// place in the block.
		auto handler = new handler_entry_write_memory<Width, AddrShift>(this, flags, baseptr);
		handler->set_address_info(nstart & ~NATIVE_MASK, nmask);
		emu::detail::place(m_root_write, nstart, nend, nmirror, handler);
	}

	run_change_notifiers(readorwrite);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::install_bank_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		std::uint16_t flags, memory_bank *rbank, memory_bank *wbank)
{
	bus_addr_t nstart, nend, nmask, nmirror;
	check_optimize_mirror("install_bank_generic", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);

	// A null bank means that direction is left alone, so a range can be banked for reads while its
	// write handlers stay as they are. The handler is built on the bank object rather than on a
	// memory pointer, which sets it apart from install_ram_generic.
	if (rbank)
	{
		auto handler = new handler_entry_read_memory_bank<Width, AddrShift>(this, flags, *rbank);
		handler->set_address_info(nstart & ~NATIVE_MASK, nmask);
		emu::detail::place(m_root_read, nstart, nend, nmirror, handler);
	}

	if (wbank)
	{
		// Unlike install_ram_generic, where both directions share one block, wbank may be a
		// different bank from rbank, so reads and writes of the same range can lead to different
		// places.
		auto handler = new handler_entry_write_memory_bank<Width, AddrShift>(this, flags, *wbank);
		handler->set_address_info(nstart & ~NATIVE_MASK, nmask);
		emu::detail::place(m_root_write, nstart, nend, nmirror, handler);
	}

	// Reports just what was placed: rbank alone gives READ, wbank alone gives WRITE, and both
	// together give READWRITE in a single call.
	run_change_notifiers((rbank && wbank) ? READWRITE : rbank ? READ : WRITE);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::install_readwrite_port(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		std::uint16_t flags, std::string rtag, std::string wtag)
{
	bus_addr_t nstart, nend, nmask, nmirror;
	check_optimize_mirror("install_readwrite_port", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);

	// Port tags are resolved from the owner of the device that has this space, not from the device
	// itself. The owner is looked at only when a tag is given, so the exception for a device
	// without an owner arises only if a port is really wanted.
	auto find_port = [this] (const std::string &tag) -> ioport_port *
	{
		const device_t *const owner = m_device.owner();
		if (!owner)
			throw emu_fatalerror("install_readwrite_port: device '%s' of space %s has no owner to look up port '%s' in\n", m_device.tag(), m_name, tag);
		return owner->ioport(tag);
	};

	// An empty tag means that direction is not mapped and keeps its handlers. A tag that is given
	// but names no port is an error, not a silent skip.
	if (!rtag.empty())
	{
		ioport_port *const port = find_port(rtag);
		if (!port)
			throw emu_fatalerror("Attempted to map non-existent port '%s' for read in space %s of device '%s'\n", rtag, m_name, m_device.tag());
		// The port handler gets no base or mask, unlike the memory and bank handlers. The whole
		// range leads to the one port, and place takes over the new handler's reference.
		emu::detail::place(m_root_read, nstart, nend, nmirror, new handler_entry_read_ioport<Width, AddrShift>(this, flags, port));
	}

	if (!wtag.empty())
	{
		ioport_port *const port = find_port(wtag);
		if (!port)
			throw emu_fatalerror("Attempted to map non-existent port '%s' for write in space %s of device '%s'\n", wtag, m_name, m_device.tag());
		emu::detail::place(m_root_write, nstart, nend, nmirror, new handler_entry_write_ioport<Width, AddrShift>(this, flags, port));
	}

	// The direction reported follows from which tags were given: rtag alone gives READ, wtag alone
	// WRITE, both READWRITE.
	run_change_notifiers((!rtag.empty() && !wtag.empty()) ? READWRITE : !rtag.empty() ? READ : WRITE);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::install_view(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		memory_view &view)
{
	// The normalized range and mirror are for the two roots. The view itself is asked for its
	// tables with the caller's own addrstart and addrend.
	bus_addr_t nstart, nend, nmask, nmirror;
	check_optimize_mirror("install_view", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);

	// Installed here already: placing the tables again would take a
	// reference the caller does not hold and refill every variant.
	const handler_entry *const before = view.m_handler_read;
	const auto [rtable, wtable] = view.make_handlers(*this, addrstart, addrend);
	// Comparing the read table alone is enough, since make_handlers hands back both tables as a
	// pair. On a first install the returned table differs from the pointer saved before the call,
	// and the method carries on.
	if (rtable == before)
		return;

	// The view deals in handlers without the template parameters, so the casts restore the types
	// of this configuration. They are unchecked and rely on make_handlers having built the tables
	// for this space, which is why it is passed *this. Both directions are placed, since a view
	// has a read and a write table.
	m_root_read->populate(nstart, nend, nmirror, static_cast<handler_entry_read<Width, AddrShift> *>(rtable));
	m_root_write->populate(nstart, nend, nmirror, static_cast<handler_entry_write<Width, AddrShift> *>(wtable));
	// Runs last, once both tables of the view are in the roots.
	view.make_subdispatch(std::string());
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::install_device_delegate(bus_addr_t addrstart, bus_addr_t addrend, device_t &device,
		address_map_constructor &delegate, std::uint64_t unitmask, int cswidth, std::uint16_t flags)
{
	// The range is checked before a map is built from it. This method passes no mirror, so a plain
	// address check is enough here instead of the mirror normalization of the other installs.
	check_address("install_device_delegate", addrstart, addrend);
	// one submap entry over the range, replaced by the device's own entries;
	// its shares must exist already, so nothing new is allocated
	address_map map(*this, addrstart, addrend, unitmask, cswidth, flags, m_device, delegate);
	// The order of these three calls matters. The import comes first, so that prepare_device_map
	// and populate_from_map work on the device's own entries and not on the single submap entry.
	// Bus width, endianness and address shift are handed over because the device's map has to be
	// fitted to this bus. The map is a local object and is gone when the method returns.
	map.import_submaps(m_device.machine(), device, data_width(), endianness(), addr_shift());
	prepare_device_map(map);
	populate_from_map(&map);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
memory_passthrough_handler *address_space_specific<Level, Width, AddrShift, Endian>::install_read_tap(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmirror, std::string name, std::function<void (bus_addr_t, NativeType &, NativeType)> tap, memory_passthrough_handler *mph)
{
	// Adds a function that watches reads in the range. It receives the data by reference and so
	// can change the value as it passes. The range is normalized as for other installs, but nmask
	// is not needed, because a tap is given no base or mask.
	bus_addr_t nstart, nend, nmask, nmirror;
	check_optimize_mirror("install_read_tap", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);
	// The function is checked before make_mph runs, so a refused call does not leave an unused
	// entry in m_mphs.
	emu::detail::check_tap_function("install_read_tap", tap);
	// Without a group from the caller, a new one is made. Passing the mph returned by an earlier
	// call puts this tap in the same group, so that several taps can be managed through one
	// object.
	if (!mph)
		mph = &make_mph();
	// A tap goes in through place_passthrough and not through place, because it has to sit in
	// front of the handlers already there; place would put it in their stead.
	emu::detail::place_passthrough(m_root_read, nstart, nend, nmirror,
			new handler_entry_read_tap<Width, AddrShift>(this, *mph, std::move(name), std::move(tap)));
	run_change_notifiers(read_or_write::READ);
	// A group made here is owned by m_mphs, so the caller may keep the pointer while the space
	// lives but must not delete it. A group that was passed in comes back unchanged.
	return mph;
}

// Same sequence as install_read_tap, applied to the write root. The data reference lets the
// function change what is written, and only WRITE is reported.
template <int Level, int Width, int AddrShift, endianness_t Endian>
memory_passthrough_handler *address_space_specific<Level, Width, AddrShift, Endian>::install_write_tap(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmirror, std::string name, std::function<void (bus_addr_t, NativeType &, NativeType)> tap, memory_passthrough_handler *mph)
{
	bus_addr_t nstart, nend, nmask, nmirror;
	check_optimize_mirror("install_write_tap", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);
	emu::detail::check_tap_function("install_write_tap", tap);
	if (!mph)
		mph = &make_mph();
	emu::detail::place_passthrough(m_root_write, nstart, nend, nmirror,
			new handler_entry_write_tap<Width, AddrShift>(this, *mph, std::move(name), std::move(tap)));
	run_change_notifiers(read_or_write::WRITE);
	return mph;
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
memory_passthrough_handler *address_space_specific<Level, Width, AddrShift, Endian>::install_readwrite_tap(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmirror, std::string name, std::function<void (bus_addr_t, NativeType &, NativeType)> tapr,
		std::function<void (bus_addr_t, NativeType &, NativeType)> tapw, memory_passthrough_handler *mph)
{
	// Installs a read tap and a write tap as one unit. They share a single mph, so the caller gets
	// one object for both directions.
	bus_addr_t nstart, nend, nmask, nmirror;
	check_optimize_mirror("install_readwrite_tap", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);
	// Both functions are checked before either tap is placed, so a bad tapw cannot leave the read
	// tap installed alone.
	emu::detail::check_tap_function("install_readwrite_tap", tapr);
	emu::detail::check_tap_function("install_readwrite_tap", tapw);
	if (!mph)
		mph = &make_mph();
	// name is copied for the read tap because the write tap still needs it; the second handler may
	// move it, being the last user. Moving it here would leave the write tap with no dependable
	// name.
	emu::detail::place_passthrough(m_root_read, nstart, nend, nmirror,
			new handler_entry_read_tap<Width, AddrShift>(this, *mph, name, std::move(tapr)));
	emu::detail::place_passthrough(m_root_write, nstart, nend, nmirror,
			new handler_entry_write_tap<Width, AddrShift>(this, *mph, std::move(name), std::move(tapw)));
	run_change_notifiers(read_or_write::READWRITE);
	return mph;
}

// Takes a set of tap handlers out of the space. Both roots are searched because one group may hold
// read and write taps, as install_readwrite_tap creates them, and the set does not say which
// direction an entry belongs to. For the same reason both directions are notified.
template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::remove_passthrough(std::unordered_set<handler_entry *> &handlers)
{
	run_change_notifiers(read_or_write::READWRITE);
	m_root_read->detach(handlers);
	m_root_write->detach(handlers);
}

// Creates a tap group owned by the space. Each group is a separate heap object behind a
// unique_ptr, so references returned earlier stay good when m_mphs grows: only the owning pointers
// move, not the groups.
template <int Level, int Width, int AddrShift, endianness_t Endian>
memory_passthrough_handler &address_space_specific<Level, Width, AddrShift, Endian>::make_mph()
{
	m_mphs.push_back(std::make_unique<memory_passthrough_handler>(*this));
	return *m_mphs.back();
}

// ---------------------------------------------------------------------------
// Device function installs
// ---------------------------------------------------------------------------

template <int Level, int Width, int AddrShift, endianness_t Endian>
template <int Bits, typename RDelegate>
void address_space_specific<Level, Width, AddrShift, Endian>::install_read_handler_impl(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags, RDelegate &handler_r)
{
	// Widths are counted as the base-two logarithm of the byte count, so that 8 << HandlerWidth
	// gives the bits back: 8 becomes 0, 16 becomes 1, 32 becomes 2 and 64 becomes 3. This makes
	// the value comparable with Width.
	constexpr int HandlerWidth = emu::detail::delegate_width_log2(Bits);
	// Resolving changes the delegate, which is why it comes in by non-const reference. The public
	// overloads pass their own local copy, so the caller's delegate is left alone.
	emu::detail::resolve_for_install(handler_r, "read", addrstart, addrend, addrmask, addrmirror, addrselect, unitmask);
	// Overloads exist for each handler size on each bus, so a handler that is too wide can only be
	// refused when called: a 32-bit handler on a 16-bit bus compares 2 > 1 and throws. The test
	// must be constexpr, or the helper would also be compiled for combinations that have no
	// meaning.
	if constexpr (HandlerWidth > Width)
		throw emu_fatalerror("install_read_handler: cannot install a %d-wide handler in a %d-wide bus", 8 << HandlerWidth, 8 << Width);
	else
		install_read_handler_helper<HandlerWidth>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, handler_r);
}

// Write-side counterpart of install_read_handler_impl: resolve the delegate, refuse one wider than
// the bus, then leave the placing to the helper for that width.
template <int Level, int Width, int AddrShift, endianness_t Endian>
template <int Bits, typename WDelegate>
void address_space_specific<Level, Width, AddrShift, Endian>::install_write_handler_impl(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags, WDelegate &handler_w)
{
	constexpr int HandlerWidth = emu::detail::delegate_width_log2(Bits);
	emu::detail::resolve_for_install(handler_w, "write", addrstart, addrend, addrmask, addrmirror, addrselect, unitmask);
	if constexpr (HandlerWidth > Width)
		throw emu_fatalerror("install_write_handler: cannot install a %d-wide handler in a %d-wide bus", 8 << HandlerWidth, 8 << Width);
	else
		install_write_handler_helper<HandlerWidth>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, handler_w);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
template <int Bits, typename RDelegate, typename WDelegate>
void address_space_specific<Level, Width, AddrShift, Endian>::install_readwrite_handler_impl(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags, RDelegate &handler_r,
		WDelegate &handler_w)
{
	// One Bits value serves both delegates, so the read and the write function have the same
	// width. Handlers of different widths need two separate installs.
	constexpr int HandlerWidth = emu::detail::delegate_width_log2(Bits);
	// Both delegates are resolved before the helper is entered, so a failure in the second one
	// comes before anything is placed for the first.
	emu::detail::resolve_for_install(handler_r, "read", addrstart, addrend, addrmask, addrmirror, addrselect, unitmask);
	emu::detail::resolve_for_install(handler_w, "write", addrstart, addrend, addrmask, addrmirror, addrselect, unitmask);
	if constexpr (HandlerWidth > Width)
		throw emu_fatalerror("install_readwrite_handler: cannot install a %d-wide handler in a %d-wide bus", 8 << HandlerWidth, 8 << Width);
	else
		install_readwrite_handler_helper<HandlerWidth>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, handler_r,
				handler_w);
}

// An unset function would crash at the first access; refuse it before
// anything is placed.
template <int Level, int Width, int AddrShift, endianness_t Endian>
template <typename Delegate>
void address_space_specific<Level, Width, AddrShift, Endian>::require_function(const char *function, const Delegate &delegate,
		bus_addr_t addrstart, bus_addr_t addrend) const
{
	// The message shows the range as the caller gave it, not the normalized one, so that it can be
	// matched with the install that caused it.
	if (!delegate)
		throw emu_fatalerror("%s: no device function given for range 0x%X-0x%X in space %s of device '%s'\n", function, addrstart, addrend, m_name,
				m_device.tag());
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
template <int HandlerWidth, typename RDelegate>
void address_space_specific<Level, Width, AddrShift, Endian>::install_read_handler_helper(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags,
		const RDelegate &handler_r)
{
	bus_addr_t nstart, nend, nmask, nmirror;
	std::uint64_t nunitmask;
	int ncswidth;
	// Besides the range and mirror, this settles which parts of the bus unit the handler serves
	// and the chip select width, checked against the handler's size in bits. addrselect goes in
	// but has no output of its own. From here on only the n-prefixed values are used for placing.
	check_optimize_all("install_read_handler", 8 << HandlerWidth, addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth,
			nstart, nend, nmask, nmirror, nunitmask, ncswidth);
	require_function("install_read_handler", handler_r, addrstart, addrend);

	// A handler as wide as the bus fills a whole slot, so it goes straight into the table, and
	// nunitmask and ncswidth play no part. A narrower one cannot, since a slot expects a handler
	// of the bus width.
	if constexpr (Width == HandlerWidth)
	{
		auto hand_r = new handler_entry_read_delegate<Width, AddrShift, RDelegate>(this, flags, handler_r);
		hand_r->set_address_info(nstart & ~NATIVE_MASK, nmask);
		// populate takes over the reference that came with new, so nothing is released afterwards,
		// in contrast to the narrower case below.
		m_root_read->populate(nstart, nend, nmirror, hand_r);
	}
	else
	{
		// The handler is built with its own width and address shift 0 instead of those of the bus.
		// On a 16-bit bus, an 8-bit function is called for single bytes, and the descriptor
		// records which byte lanes lead to it.
		auto hand_r = new handler_entry_read_delegate<HandlerWidth, 0, RDelegate>(this, flags, handler_r);
		try
		{
			memory_units_descriptor<Width, AddrShift> descriptor(HandlerWidth, Endian, hand_r, nstart, nend, nmask, NativeType(nunitmask), ncswidth);
			// Base and mask come from the descriptor, not from nstart and nmask, because this
			// handler has its own width and its addresses must suit that width. They can be read
			// only after the descriptor exists, and are set before the table is filled.
			hand_r->set_address_info(descriptor.get_handler_start(), descriptor.get_handler_mask());
			m_root_read->populate_mismatched(nstart, nend, nmirror, descriptor);
		}
		catch (...)
		{
			// populate_mismatched does not take over the reference from new, so this method has to
			// drop it both on failure and on success. After success the handler lives on through
			// the references taken while the table was filled; after a failure nothing else would
			// free it.
			hand_r->release_reference();
			throw;
		}
		hand_r->release_reference();
	}
	run_change_notifiers(READ);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
template <int HandlerWidth, typename WDelegate>
void address_space_specific<Level, Width, AddrShift, Endian>::install_write_handler_helper(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags,
		const WDelegate &handler_w)
{
	// Same course as install_read_handler_helper on the write root, including the two ways of
	// handling references: populate takes the one from new, populate_mismatched leaves it to be
	// released here.
	bus_addr_t nstart, nend, nmask, nmirror;
	std::uint64_t nunitmask;
	int ncswidth;
	check_optimize_all("install_write_handler", 8 << HandlerWidth, addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth,
			nstart, nend, nmask, nmirror, nunitmask, ncswidth);
	require_function("install_write_handler", handler_w, addrstart, addrend);

	if constexpr (Width == HandlerWidth)
	{
		auto hand_w = new handler_entry_write_delegate<Width, AddrShift, WDelegate>(this, flags, handler_w);
		hand_w->set_address_info(nstart & ~NATIVE_MASK, nmask);
		m_root_write->populate(nstart, nend, nmirror, hand_w);
	}
	else
	{
		// The narrow write handler is also built in its own width with shift 0, and the descriptor
		// ties it to its lanes of the bus unit.
		auto hand_w = new handler_entry_write_delegate<HandlerWidth, 0, WDelegate>(this, flags, handler_w);
		try
		{
			memory_units_descriptor<Width, AddrShift> descriptor(HandlerWidth, Endian, hand_w, nstart, nend, nmask, NativeType(nunitmask), ncswidth);
			hand_w->set_address_info(descriptor.get_handler_start(), descriptor.get_handler_mask());
			m_root_write->populate_mismatched(nstart, nend, nmirror, descriptor);
		}
		catch (...)
		{
			// Drops the reference from new on the failure path; the matching release after the try
			// block does the same once the table holds its own.
			hand_w->release_reference();
			throw;
		}
		hand_w->release_reference();
	}
	run_change_notifiers(WRITE);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
template <int HandlerWidth, typename RDelegate, typename WDelegate>
void address_space_specific<Level, Width, AddrShift, Endian>::install_readwrite_handler_helper(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags,
		const RDelegate &handler_r, const WDelegate &handler_w)
{
	bus_addr_t nstart, nend, nmask, nmirror;
	std::uint64_t nunitmask;
	int ncswidth;
	check_optimize_all("install_readwrite_handler", 8 << HandlerWidth, addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth,
			nstart, nend, nmask, nmirror, nunitmask, ncswidth);
	// Both functions are checked before the first one is placed, so a missing write function
	// cannot leave the range with a new read handler and its old write handler.
	require_function("install_readwrite_handler", handler_r, addrstart, addrend);
	require_function("install_readwrite_handler", handler_w, addrstart, addrend);

	if constexpr (Width == HandlerWidth)
	{
		// At full bus width each direction gets its own handler with the same base and mask, so
		// the read and the write function see the same offset for the same address.
		auto hand_r = new handler_entry_read_delegate<Width, AddrShift, RDelegate>(this, flags, handler_r);
		hand_r->set_address_info(nstart & ~NATIVE_MASK, nmask);
		m_root_read->populate(nstart, nend, nmirror, hand_r);

		auto hand_w = new handler_entry_write_delegate<Width, AddrShift, WDelegate>(this, flags, handler_w);
		hand_w->set_address_info(nstart & ~NATIVE_MASK, nmask);
		m_root_write->populate(nstart, nend, nmirror, hand_w);
	}
	else
	{
		auto hand_r = new handler_entry_read_delegate<HandlerWidth, 0, RDelegate>(this, flags, handler_r);
		// Held in an optional because it must outlive the first try block, yet cannot be built
		// before hand_r exists. The same lane layout then serves both directions, so it is worked
		// out once.
		std::optional<memory_units_descriptor<Width, AddrShift>> descriptor;
		try
		{
			descriptor.emplace(HandlerWidth, Endian, hand_r, nstart, nend, nmask, NativeType(nunitmask), ncswidth);
			hand_r->set_address_info(descriptor->get_handler_start(), descriptor->get_handler_mask());
			m_root_read->populate_mismatched(nstart, nend, nmirror, *descriptor);
		}
		catch (...)
		{
			hand_r->release_reference();
			throw;
		}
		// The descriptor still refers to hand_r after this release, which is why
		// set_subunit_handler must replace it before the descriptor is used again.
		hand_r->release_reference();

		// the read half is complete before the write handler exists
		auto hand_w = new handler_entry_write_delegate<HandlerWidth, 0, WDelegate>(this, flags, handler_w);
		try
		{
			// Start and mask depend on the range and lanes, not on the direction, so the write
			// handler takes the same values as the read handler did.
			hand_w->set_address_info(descriptor->get_handler_start(), descriptor->get_handler_mask());
			// Swaps the write handler into the descriptor before the write root is filled. Without
			// this step the write table would be built around the read handler.
			descriptor->set_subunit_handler(hand_w);
			m_root_write->populate_mismatched(nstart, nend, nmirror, *descriptor);
		}
		catch (...)
		{
			hand_w->release_reference();
			throw;
		}
		hand_w->release_reference();
	}
	// One notification for both directions, after both tables are filled, so a listener does not
	// see the range with only its read half replaced.
	run_change_notifiers(READWRITE);
}

// Defines the read, write and read-write install overloads for one delegate type;
// KIRO_SPACE_DELEGATE(16, so) covers read16so_delegate and write16so_delegate. Each overload takes
// its delegate as const and copies it, because resolving it later modifies it. BITS has to be
// given explicitly, as it cannot be deduced from the arguments, while the delegate type is.
#define KIRO_SPACE_DELEGATE(BITS, SHAPE) \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	void address_space_specific<Level, Width, AddrShift, Endian>::install_read_handler(bus_addr_t addrstart, bus_addr_t addrend, \
			bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, const read##BITS##SHAPE##_delegate &rhandler, \
			std::uint64_t unitmask, int cswidth, std::uint16_t flags) \
	{ \
		read##BITS##SHAPE##_delegate rbound(rhandler); \
		install_read_handler_impl<BITS>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, rbound); \
	} \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	void address_space_specific<Level, Width, AddrShift, Endian>::install_write_handler(bus_addr_t addrstart, bus_addr_t addrend, \
			bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, const write##BITS##SHAPE##_delegate &whandler, \
			std::uint64_t unitmask, int cswidth, std::uint16_t flags) \
	{ \
		write##BITS##SHAPE##_delegate wbound(whandler); \
		install_write_handler_impl<BITS>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, wbound); \
	} \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	void address_space_specific<Level, Width, AddrShift, Endian>::install_readwrite_handler(bus_addr_t addrstart, bus_addr_t addrend, \
			bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, const read##BITS##SHAPE##_delegate &rhandler, \
			const write##BITS##SHAPE##_delegate &whandler, std::uint64_t unitmask, int cswidth, std::uint16_t flags) \
	{ \
		read##BITS##SHAPE##_delegate rbound(rhandler); \
		write##BITS##SHAPE##_delegate wbound(whandler); \
		install_readwrite_handler_impl<BITS>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, rbound, wbound); \
	}
// Repeats one shape for the four handler sizes. All four are generated whatever the bus width;
// those that are too wide end in the exception of the impl methods.
#define KIRO_SPACE_DELEGATE_SHAPE(SHAPE) \
	KIRO_SPACE_DELEGATE(8, SHAPE) KIRO_SPACE_DELEGATE(16, SHAPE) KIRO_SPACE_DELEGATE(32, SHAPE) KIRO_SPACE_DELEGATE(64, SHAPE)
// Six shapes times four sizes times three overloads give 72 member definitions. A new shape needs
// a line here and the matching delegate types and declarations. The macros are undefined
// afterwards, so they do not reach code that includes this header.
KIRO_SPACE_DELEGATE_SHAPE(som)
KIRO_SPACE_DELEGATE_SHAPE(so)
KIRO_SPACE_DELEGATE_SHAPE(om)
KIRO_SPACE_DELEGATE_SHAPE(o)
KIRO_SPACE_DELEGATE_SHAPE(s)
KIRO_SPACE_DELEGATE_SHAPE(n)
#undef KIRO_SPACE_DELEGATE_SHAPE
#undef KIRO_SPACE_DELEGATE

// ---------------------------------------------------------------------------
// Typed accesses
// ---------------------------------------------------------------------------

template <int Level, int Width, int AddrShift, endianness_t Endian>
template <int TargetWidth, bool Aligned>
inline typename emu::detail::handler_entry_size<TargetWidth>::uX address_space_specific<Level, Width, AddrShift, Endian>::rd(bus_addr_t address,
		typename emu::detail::handler_entry_size<TargetWidth>::uX mask)
{
	// memory_read_generic turns a read of the target size into reads of the bus width and calls
	// the lambda for each; lanes says which bits of that unit are wanted. A 32-bit read on a
	// 16-bit bus thus needs two units, and a 16-bit read on the same bus just one when aligned.
	return memory_read_generic<Width, AddrShift, Endian, TargetWidth, Aligned>(
			[this] (bus_addr_t offset, NativeType lanes) -> NativeType
			{
				// The mask is applied to each unit and not once to the whole access, so an access
				// that runs past the end wraps: with an m_addrmask of 0xffff, a unit at 0x10000 is
				// read at 0. It also keeps the slot index below inside the table.
				offset &= m_addrmask;
				// The high bits choose the slot, but the handler receives the whole masked
				// address, since it still needs the low bits. If LowBits were 14, address 0x12345
				// would use slot 4.
				return m_dispatch_read[offset >> LowBits]->read(offset, lanes);
			},
			address, mask);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
template <int TargetWidth, bool Aligned>
inline void address_space_specific<Level, Width, AddrShift, Endian>::wr(bus_addr_t address, typename emu::detail::handler_entry_size<TargetWidth>::uX data,
		typename emu::detail::handler_entry_size<TargetWidth>::uX mask)
{
	// Mirror image of rd: the data is cut into bus units, and each unit reaches its handler with
	// the lanes that are really written. Lanes outside the mask must not be changed, which is why
	// the mask travels down to the handler.
	memory_write_generic<Width, AddrShift, Endian, TargetWidth, Aligned>(
			[this] (bus_addr_t offset, NativeType unitdata, NativeType lanes)
			{
				offset &= m_addrmask;
				m_dispatch_write[offset >> LowBits]->write(offset, unitdata, lanes);
			},
			address, data, mask);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
template <int TargetWidth, bool Aligned>
inline std::pair<typename emu::detail::handler_entry_size<TargetWidth>::uX, std::uint16_t> address_space_specific<Level, Width, AddrShift, Endian>::rdf(
		bus_addr_t address, typename emu::detail::handler_entry_size<TargetWidth>::uX mask)
{
	// Same path as rd, but each handler also returns its flags, which come back beside the data.
	// The handlers are entered through read_flags, a separate call, so plain reads do not carry
	// the extra result.
	return memory_read_generic_flags<Width, AddrShift, Endian, TargetWidth, Aligned>(
			[this] (bus_addr_t offset, NativeType lanes) -> std::pair<NativeType, std::uint16_t>
			{
				offset &= m_addrmask;
				return m_dispatch_read[offset >> LowBits]->read_flags(offset, lanes);
			},
			address, mask);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
template <int TargetWidth, bool Aligned>
inline std::uint16_t address_space_specific<Level, Width, AddrShift, Endian>::wrf(bus_addr_t address,
		typename emu::detail::handler_entry_size<TargetWidth>::uX data, typename emu::detail::handler_entry_size<TargetWidth>::uX mask)
{
	// Same path as wr, with the flags of the handlers as the only result.
	return memory_write_generic_flags<Width, AddrShift, Endian, TargetWidth, Aligned>(
			[this] (bus_addr_t offset, NativeType unitdata, NativeType lanes) -> std::uint16_t
			{
				offset &= m_addrmask;
				return m_dispatch_write[offset >> LowBits]->write_flags(offset, unitdata, lanes);
			},
			address, data, mask);
}

// Defines the 16 access methods of one size: reads and writes, aligned or not, with or without a
// mask, with or without flags. TW is the size in the same logarithmic count as Width. In T(~T(0))
// the outer cast matters for 16 bits, where ~ works on a promoted int and yields -1; the cast
// brings it back to 0xffff.
#define KIRO_SPACE_ACCESS(T, NAME, TW) \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	T address_space_specific<Level, Width, AddrShift, Endian>::read_##NAME(bus_addr_t address) { return rd<TW, true>(address, T(~T(0))); } \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	T address_space_specific<Level, Width, AddrShift, Endian>::read_##NAME(bus_addr_t address, T mask) { return rd<TW, true>(address, mask); } \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	T address_space_specific<Level, Width, AddrShift, Endian>::read_##NAME##_unaligned(bus_addr_t address) { return rd<TW, false>(address, T(~T(0))); } \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	T address_space_specific<Level, Width, AddrShift, Endian>::read_##NAME##_unaligned(bus_addr_t address, T mask) { return rd<TW, false>(address, mask); } \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	void address_space_specific<Level, Width, AddrShift, Endian>::write_##NAME(bus_addr_t address, T data) { wr<TW, true>(address, data, T(~T(0))); } \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	void address_space_specific<Level, Width, AddrShift, Endian>::write_##NAME(bus_addr_t address, T data, T mask) { wr<TW, true>(address, data, mask); } \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	void address_space_specific<Level, Width, AddrShift, Endian>::write_##NAME##_unaligned(bus_addr_t address, T data) \
	{ \
		wr<TW, false>(address, data, T(~T(0))); \
	} \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	void address_space_specific<Level, Width, AddrShift, Endian>::write_##NAME##_unaligned(bus_addr_t address, T data, T mask) \
	{ \
		wr<TW, false>(address, data, mask); \
	} \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	std::pair<T, std::uint16_t> address_space_specific<Level, Width, AddrShift, Endian>::read_##NAME##_flags(bus_addr_t address) \
	{ \
		return rdf<TW, true>(address, T(~T(0))); \
	} \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	std::pair<T, std::uint16_t> address_space_specific<Level, Width, AddrShift, Endian>::read_##NAME##_flags(bus_addr_t address, T mask) \
	{ \
		return rdf<TW, true>(address, mask); \
	} \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	std::pair<T, std::uint16_t> address_space_specific<Level, Width, AddrShift, Endian>::read_##NAME##_unaligned_flags(bus_addr_t address) \
	{ \
		return rdf<TW, false>(address, T(~T(0))); \
	} \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	std::pair<T, std::uint16_t> address_space_specific<Level, Width, AddrShift, Endian>::read_##NAME##_unaligned_flags(bus_addr_t address, T mask) \
	{ \
		return rdf<TW, false>(address, mask); \
	} \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	std::uint16_t address_space_specific<Level, Width, AddrShift, Endian>::write_##NAME##_flags(bus_addr_t address, T data) \
	{ \
		return wrf<TW, true>(address, data, T(~T(0))); \
	} \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	std::uint16_t address_space_specific<Level, Width, AddrShift, Endian>::write_##NAME##_flags(bus_addr_t address, T data, T mask) \
	{ \
		return wrf<TW, true>(address, data, mask); \
	} \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	std::uint16_t address_space_specific<Level, Width, AddrShift, Endian>::write_##NAME##_unaligned_flags(bus_addr_t address, T data) \
	{ \
		return wrf<TW, false>(address, data, T(~T(0))); \
	} \
	template <int Level, int Width, int AddrShift, endianness_t Endian> \
	std::uint16_t address_space_specific<Level, Width, AddrShift, Endian>::write_##NAME##_unaligned_flags(bus_addr_t address, T data, T mask) \
	{ \
		return wrf<TW, false>(address, data, mask); \
	}
// The last argument must agree with the type: 1 stands for 2 bytes, 2 for 4 and 3 for 8. Bytes are
// not in this list, because they need fewer forms and are written out below.
KIRO_SPACE_ACCESS(std::uint16_t, word, 1)
KIRO_SPACE_ACCESS(std::uint32_t, dword, 2)
KIRO_SPACE_ACCESS(std::uint64_t, qword, 3)
#undef KIRO_SPACE_ACCESS

template <int Level, int Width, int AddrShift, endianness_t Endian>
std::uint8_t address_space_specific<Level, Width, AddrShift, Endian>::read_byte(bus_addr_t address)
{
	// A byte lies within one bus unit at any address, so it has no unaligned form, and its mask is
	// always the full 0xff. On a 16-bit bus the generic code still has to pick the right half,
	// depending on Endian and the address.
	return rd<0, true>(address, 0xff);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::write_byte(bus_addr_t address, std::uint8_t data)
{
	// On a bus wider than 8 bits only the lane of this byte is marked as written, so the handler
	// can leave the rest of the unit alone.
	wr<0, true>(address, data, 0xff);
}

// Byte read that also returns the flags of the handler; it differs from read_byte only in going
// through rdf.
template <int Level, int Width, int AddrShift, endianness_t Endian>
std::pair<std::uint8_t, std::uint16_t> address_space_specific<Level, Width, AddrShift, Endian>::read_byte_flags(bus_addr_t address)
{
	return rdf<0, true>(address, 0xff);
}

// Byte write that returns the handler's flags, through wrf.
template <int Level, int Width, int AddrShift, endianness_t Endian>
std::uint16_t address_space_specific<Level, Width, AddrShift, Endian>::write_byte_flags(bus_addr_t address, std::uint8_t data)
{
	return wrf<0, true>(address, data, 0xff);
}

// The static forms reach the same sequences without the virtual call; the
// qword writes split as the unaligned form.
template <int Level, int Width, int AddrShift, endianness_t Endian>
std::uint8_t address_space_specific<Level, Width, AddrShift, Endian>::read_byte_static(address_space &space, bus_addr_t address)
{
	// The cast is not checked. The space passed in must be of exactly this configuration, or the
	// wrong table layout and shift would be used. The same rule holds for each of the static forms
	// below.
	this_type &self = static_cast<this_type &>(space);
	return self.template rd<0, true>(address, 0xff);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
std::uint16_t address_space_specific<Level, Width, AddrShift, Endian>::read_word_static(address_space &space, bus_addr_t address)
{
	this_type &self = static_cast<this_type &>(space);
	return self.template rd<1, true>(address, 0xffff);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
std::uint16_t address_space_specific<Level, Width, AddrShift, Endian>::read_word_masked_static(address_space &space, bus_addr_t address, std::uint16_t mask)
{
	// The mask is passed on as given, while read_word_static always asks for all 16 bits. The
	// masked dword and qword forms follow the same pattern.
	this_type &self = static_cast<this_type &>(space);
	return self.template rd<1, true>(address, mask);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
std::uint32_t address_space_specific<Level, Width, AddrShift, Endian>::read_dword_static(address_space &space, bus_addr_t address)
{
	this_type &self = static_cast<this_type &>(space);
	return self.template rd<2, true>(address, 0xffffffff);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
std::uint32_t address_space_specific<Level, Width, AddrShift, Endian>::read_dword_masked_static(address_space &space, bus_addr_t address, std::uint32_t mask)
{
	this_type &self = static_cast<this_type &>(space);
	return self.template rd<2, true>(address, mask);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
std::uint64_t address_space_specific<Level, Width, AddrShift, Endian>::read_qword_static(address_space &space, bus_addr_t address)
{
	// The read keeps the aligned split, unlike the qword writes further down.
	this_type &self = static_cast<this_type &>(space);
	return self.template rd<3, true>(address, ~std::uint64_t(0));
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
std::uint64_t address_space_specific<Level, Width, AddrShift, Endian>::read_qword_masked_static(address_space &space, bus_addr_t address, std::uint64_t mask)
{
	this_type &self = static_cast<this_type &>(space);
	return self.template rd<3, true>(address, mask);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::write_byte_static(address_space &space, bus_addr_t address, std::uint8_t data)
{
	this_type &self = static_cast<this_type &>(space);
	self.template wr<0, true>(address, data, 0xff);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::write_word_static(address_space &space, bus_addr_t address, std::uint16_t data)
{
	this_type &self = static_cast<this_type &>(space);
	self.template wr<1, true>(address, data, 0xffff);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::write_word_masked_static(address_space &space, bus_addr_t address, std::uint16_t data, std::uint16_t mask)
{
	// Bits of data outside the mask are not meant for the target; the mask goes down to the
	// handler along with the data.
	this_type &self = static_cast<this_type &>(space);
	self.template wr<1, true>(address, data, mask);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::write_dword_static(address_space &space, bus_addr_t address, std::uint32_t data)
{
	this_type &self = static_cast<this_type &>(space);
	self.template wr<2, true>(address, data, 0xffffffff);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::write_dword_masked_static(address_space &space, bus_addr_t address, std::uint32_t data, std::uint32_t mask)
{
	this_type &self = static_cast<this_type &>(space);
	self.template wr<2, true>(address, data, mask);
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::write_qword_static(address_space &space, bus_addr_t address, std::uint64_t data)
{
	this_type &self = static_cast<this_type &>(space);
	// The false picks the unaligned split, whereas write_qword passes true. A caller of this form
	// therefore does not have to align the address.
	self.template wr<3, false>(address, data, ~std::uint64_t(0));
}

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::write_qword_masked_static(address_space &space, bus_addr_t address, std::uint64_t data, std::uint64_t mask)
{
	this_type &self = static_cast<this_type &>(space);
	self.template wr<3, false>(address, data, mask);
}

// Fills a table of plain function pointers, seven reads and seven writes, so that code which does
// not know the template parameters can reach this space without a virtual call. The pointers
// belong to this configuration: each call has to pass this space, or another of the same type, as
// the first argument, because the static forms cast it unchecked. An access added to
// data_accessors must be set here as well.
template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space_specific<Level, Width, AddrShift, Endian>::accessors(data_accessors &accessors) const
{
	accessors.read_byte = &read_byte_static;
	accessors.read_word = &read_word_static;
	accessors.read_word_masked = &read_word_masked_static;
	accessors.read_dword = &read_dword_static;
	accessors.read_dword_masked = &read_dword_masked_static;
	accessors.read_qword = &read_qword_static;
	accessors.read_qword_masked = &read_qword_masked_static;
	accessors.write_byte = &write_byte_static;
	accessors.write_word = &write_word_static;
	accessors.write_word_masked = &write_word_masked_static;
	accessors.write_dword = &write_dword_static;
	accessors.write_dword_masked = &write_dword_masked_static;
	accessors.write_qword = &write_qword_static;
	accessors.write_qword_masked = &write_qword_masked_static;
}

#endif // KIRO_EMU_MEMORY_ASPACE_IMPL_H
