// The variant forms of a memory view, one per data width and table depth,
// with the definitions of every install. Included only by the four instance
// files, each of which compiles one form.
#ifndef KIRO_EMU_MEMORY_MVIEW_IMPL_H
#define KIRO_EMU_MEMORY_MVIEW_IMPL_H

#include "emu/memory/mview.h"

#include "emu/input/ioport.h"
#include "emu/machine/device.h"
#include "emu/memory/hed.h"
#include "emu/memory/hedp.h"
#include "emu/memory/hem.h"
#include "emu/memory/hep.h"
#include "emu/memory/het.h"
#include "emu/memory/heu.h"
#include "emu/memory/heun.h"
#include "emu/memory/install_helpers.h"
#include "emu/memory/mud.h"

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace emu::detail {

// One data width and table depth; the depth changes nothing but the type.
// Every install opens with the view installed and the range checked, so
// that a refused request leaves the tables as they were, then makes this
// variant the update target of both tables, fills them and notifies once.
template <int Level, int Width, int AddrShift>
class memory_view_entry_specific final : public memory_view::memory_view_entry
{
	using NativeType = typename handler_entry_size<Width>::uX;
	using read_t = handler_entry_read<Width, AddrShift>;
	using write_t = handler_entry_write<Width, AddrShift>;
	using tap_t = std::function<void (bus_addr_t, NativeType &, NativeType)>;

public:
	// Low address bits that the installs clear from the start of a range, so that the base given
	// to a handler lies on a whole bus unit.
	static constexpr std::uint32_t NATIVE_MASK = read_t::NATIVE_MASK;

	memory_view_entry_specific(const address_space_config &config, memory_manager &manager, memory_view &view, int id) :
		memory_view_entry(config, manager, view, id)
	{
	}

	void install_readwrite_port(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, std::string rtag,
			std::string wtag) override;
	void install_device_delegate(bus_addr_t addrstart, bus_addr_t addrend, device_t &device, address_map_constructor &map, std::uint64_t unitmask,
			int cswidth, std::uint16_t flags) override;

	using address_space_installer::install_read_tap;
	using address_space_installer::install_write_tap;
	using address_space_installer::install_readwrite_tap;
	// For all three taps a null mph has the space make a passthrough handler, while a given one is
	// used as it is. Either way the one used is returned, so a caller can pass it to further taps
	// that are to belong together.
	memory_passthrough_handler *install_read_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name, tap_t tap,
			memory_passthrough_handler *mph) override;
	memory_passthrough_handler *install_write_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name, tap_t tap,
			memory_passthrough_handler *mph) override;
	memory_passthrough_handler *install_readwrite_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name, tap_t tapr,
			tap_t tapw, memory_passthrough_handler *mph) override;

	void install_view(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, memory_view &view) override;

	KIRO_INSTALLER_ALL_DELEGATES(override)

	void unmap_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, read_or_write readorwrite,
			bool quiet) override;
	void install_ram_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, read_or_write readorwrite,
			void *baseptr) override;
	void install_bank_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, memory_bank *rbank,
			memory_bank *wbank) override;

private:
	// A checked request without lanes: the space, and the range, mask and mirror as the check
	// normalised them. The tables are filled from these values, while error messages quote the
	// caller's addresses.
	struct request
	{
		address_space &space;
		bus_addr_t start, end, mask, mirror;
	};
	// The normalised request of a delegate install, with its lanes.
	struct handler_request
	{
		address_space &space;
		bus_addr_t start, end, mask, mirror;
		std::uint64_t unitmask;
		// Number of mem_mask bits that are selected together. Zero makes the descriptor use the
		// width of one sub-unit.
		int cswidth;
	};

	// The casts hold because create picks the form from the configuration's data width, and
	// make_handlers refuses a space of another width and builds the tables for that same width.
	// Before installation the pointers are null, so callers go through check, check_handler or
	// installed_space first.
	read_t *read_table() const noexcept { return static_cast<read_t *>(m_view.m_handler_read); }
	write_t *write_table() const noexcept { return static_cast<write_t *>(m_view.m_handler_write); }

	// Shared opening of the installs that have no lanes. The space is asked for first, so a view
	// that is not installed is reported as such and not as a bad range. Nothing is changed here: a
	// throw leaves both tables and their update target alone.
	request check(const char *function, bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror) const
	{
		address_space &space = installed_space(function);
		request r{ space, 0, 0, 0, 0 };
		check_range_optimize_mirror(function, addrstart, addrend, addrmirror, r.start, r.end, r.mask, r.mirror);
		return r;
	}
	// The update target belongs to the tables, which all variants of the view share, so it may
	// still be the variant that was filled last. Without this call a populate would write its
	// handlers into that one. What accesses see is chosen by select_a and stays as it is.
	void select_variant() const
	{
		read_table()->select_u(m_id);
		write_table()->select_u(m_id);
	}

	template <typename Delegate>
	handler_request check_handler(const char *function, int width, bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask,
			bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, const Delegate &delegate) const;
	template <read_or_write Side>
	auto *side_table() const noexcept
	{
		if constexpr (Side == READ)
			return read_table();
		else
			return write_table();
	}
	// The descriptor stays empty when the delegate is as wide as the bus. Otherwise the first side
	// placed fills it and a second side finds it ready.
	template <read_or_write Side, int AccessWidth, typename Delegate>
	void place_delegate(const handler_request &r, std::uint16_t flags, const Delegate &delegate,
			std::optional<memory_units_descriptor<Width, AddrShift>> &descriptor);

	// Device functions: the first step binds and routes by width, the
	// second checks, creates, places and notifies.
	template <int Bits, typename RDelegate>
	void install_read_handler_impl(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect,
			std::uint64_t unitmask, int cswidth, std::uint16_t flags, RDelegate &handler_r);
	template <int Bits, typename WDelegate>
	void install_write_handler_impl(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect,
			std::uint64_t unitmask, int cswidth, std::uint16_t flags, WDelegate &handler_w);
	template <int Bits, typename RDelegate, typename WDelegate>
	void install_readwrite_handler_impl(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror,
			bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags, RDelegate &handler_r, WDelegate &handler_w);
	template <int AccessWidth, typename RDelegate>
	void install_read_handler_helper(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect,
			std::uint64_t unitmask, int cswidth, std::uint16_t flags, const RDelegate &handler_r);
	template <int AccessWidth, typename WDelegate>
	void install_write_handler_helper(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect,
			std::uint64_t unitmask, int cswidth, std::uint16_t flags, const WDelegate &handler_w);
	template <int AccessWidth, typename RDelegate, typename WDelegate>
	void install_readwrite_handler_helper(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror,
			bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags, const RDelegate &handler_r, const WDelegate &handler_w);
};

// ---------------------------------------------------------------------------
// Memory, banks and unmapped ranges
// ---------------------------------------------------------------------------

template <int Level, int Width, int AddrShift>
void memory_view_entry_specific<Level, Width, AddrShift>::unmap_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		std::uint16_t flags, read_or_write readorwrite, bool quiet)
{
	// READ and WRITE are separate bits of readorwrite, and each side is handled on its own: READ
	// alone leaves the write table as it was. quiet picks the nop handlers, otherwise the unmapped
	// ones are used.
	const request r = check("unmap_generic", addrstart, addrend, addrmirror);
	select_variant();

	if (readorwrite & READ)
	{
		read_t *handler;
		// Flags go in through a handler's constructor, so a flagged range needs a handler of its
		// own. The space's ready-made ones serve only ranges without flags.
		if (flags)
		{
			if (quiet)
				handler = new handler_entry_read_nop<Width, AddrShift>(&r.space, flags);
			else
				handler = new handler_entry_read_unmapped<Width, AddrShift>(&r.space, flags);
		}
		else
		{
			// populate takes over one reference. A new handler comes with one, but this handler
			// belongs to the space, so one is added first; without it, replacing the range later
			// would use up a reference that the space counts on.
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
			// As on the read side, the space's handler needs one more reference for populate to
			// take.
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
		// Reads and writes get separate handlers over the same baseptr, so what is written can be
		// read back when both sides are installed.
		auto *const handler = new handler_entry_read_memory<Width, AddrShift>(&r.space, flags, baseptr);
		// Base and mask have to be set before populate: if this variant is the selected one,
		// accesses can reach the handler as soon as it is in the table. The base is rounded down
		// to a bus unit, the mask is the normalised one.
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

	// A null bank skips its side and leaves whatever the variant already has there. The two sides
	// may use different banks.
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

	// Names the sides that were given a bank: a read bank alone gives READ, both give READWRITE.
	r.space.run_change_notifiers((rbank && wbank) ? READWRITE : rbank ? READ : WRITE);
}

// ---------------------------------------------------------------------------
// Ports, device maps and nested views
// ---------------------------------------------------------------------------

template <int Level, int Width, int AddrShift>
void memory_view_entry_specific<Level, Width, AddrShift>::install_readwrite_port(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		std::uint16_t flags, std::string rtag, std::string wtag)
{
	const request r = check("install_readwrite_port", addrstart, addrend, addrmirror);
	select_variant();

	// the read side is complete before the write tag is looked up
	device_t &owner = m_view.device();
	// An empty tag means that the side is not wanted, and its table is left as it is. Tags are
	// looked up from the device that owns the view, whichever device the space belongs to.
	if (!rtag.empty())
	{
		ioport_port *const port = owner.ioport(rtag);
		if (!port)
			throw emu_fatalerror("Attempted to map non-existent port '%s' for read in space %s of device '%s'\n", rtag, m_view.name(), owner.tag());
		read_table()->populate(r.start, r.end, r.mirror, new handler_entry_read_ioport<Width, AddrShift>(&r.space, flags, port));
	}

	if (!wtag.empty())
	{
		ioport_port *const port = owner.ioport(wtag);
		if (!port)
			throw emu_fatalerror("Attempted to map non-existent port '%s' for write in space %s of device '%s'\n", wtag, m_view.name(), owner.tag());
		write_table()->populate(r.start, r.end, r.mirror, new handler_entry_write_ioport<Width, AddrShift>(&r.space, flags, port));
	}

	r.space.run_change_notifiers((!rtag.empty() && !wtag.empty()) ? READWRITE : !rtag.empty() ? READ : WRITE);
}

template <int Level, int Width, int AddrShift>
void memory_view_entry_specific<Level, Width, AddrShift>::install_device_delegate(bus_addr_t addrstart, bus_addr_t addrend, device_t &device,
		address_map_constructor &delegate, std::uint64_t unitmask, int cswidth, std::uint16_t flags)
{
	address_space &space = installed_space("install_device_delegate");
	// This install takes no mirror or select bits, so the plain window check is enough. There is
	// no select_variant here, since populate_from_map makes the variant the update target itself.
	check_range_address("install_device_delegate", addrstart, addrend);

	// one submap entry over the range, replaced by the device's own
	// entries; its shares must exist already, so nothing is allocated
	address_map map(space, addrstart, addrend, unitmask, cswidth, flags, m_view.device(), delegate);
	map.import_submaps(m_view.device().machine(), device, data_width(), endianness(), addr_shift());
	prepare_device_map(map);
	// The map is a local that goes away on return. The variant's own map gains nothing from this
	// call, so a later populate_from_map without an argument does not bring these entries back.
	populate_from_map(&map);
}

template <int Level, int Width, int AddrShift>
void memory_view_entry_specific<Level, Width, AddrShift>::install_view(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		memory_view &view)
{
	const request r = check("install_view", addrstart, addrend, addrmirror);
	select_variant();

	// Installed here already: placing the tables again would take a
	// reference the caller does not hold and refill every variant.
	const handler_entry *const before = view.m_handler_read;
	// The caller's addresses are passed rather than the normalised ones, because make_handlers
	// compares them with the window recorded from the address map. On a first installation the
	// earlier pointer is null and so differs from the table returned.
	const auto [rtable, wtable] = view.make_handlers(r.space, addrstart, addrend);
	if (rtable == before)
		return;

	// The inner view's tables become handlers within this variant's arrays, so accesses come to
	// them through the outer view only while this variant is selected. The two populate calls take
	// over the references from creation; the inner view keeps its own.
	read_table()->populate(r.start, r.end, r.mirror, static_cast<read_t *>(rtable));
	write_table()->populate(r.start, r.end, r.mirror, static_cast<write_t *>(wtable));
	// Comes last, because the inner variants fill tables that make_handlers has to have created.
	// This variant's key becomes the inner context, so RAM allocated for inner variants carries
	// the name and slot of the outer one.
	view.make_subdispatch(key());
}

// ---------------------------------------------------------------------------
// Taps
// ---------------------------------------------------------------------------

template <int Level, int Width, int AddrShift>
memory_passthrough_handler *memory_view_entry_specific<Level, Width, AddrShift>::install_read_tap(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmirror, std::string name, tap_t tap, memory_passthrough_handler *mph)
{
	const request r = check("install_read_tap", addrstart, addrend, addrmirror);
	check_tap_function("install_read_tap", tap);
	// Made after both checks, so a refused tap leaves no unused passthrough handler in the space.
	if (!mph)
		mph = &r.space.make_mph();
	select_variant();

	// place_passthrough is used instead of populate, since a tap watches a range and does not
	// replace the handlers that serve it.
	emu::detail::place_passthrough(read_table(), r.start, r.end, r.mirror,
			new handler_entry_read_tap<Width, AddrShift>(&r.space, *mph, std::move(name), std::move(tap)));
	r.space.run_change_notifiers(READ);
	return mph;
}

template <int Level, int Width, int AddrShift>
memory_passthrough_handler *memory_view_entry_specific<Level, Width, AddrShift>::install_write_tap(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmirror, std::string name, tap_t tap, memory_passthrough_handler *mph)
{
	const request r = check("install_write_tap", addrstart, addrend, addrmirror);
	check_tap_function("install_write_tap", tap);
	if (!mph)
		mph = &r.space.make_mph();
	select_variant();

	emu::detail::place_passthrough(write_table(), r.start, r.end, r.mirror,
			new handler_entry_write_tap<Width, AddrShift>(&r.space, *mph, std::move(name), std::move(tap)));
	r.space.run_change_notifiers(WRITE);
	return mph;
}

template <int Level, int Width, int AddrShift>
memory_passthrough_handler *memory_view_entry_specific<Level, Width, AddrShift>::install_readwrite_tap(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmirror, std::string name, tap_t tapr, tap_t tapw, memory_passthrough_handler *mph)
{
	const request r = check("install_readwrite_tap", addrstart, addrend, addrmirror);
	// Both functions are checked before the first tap is placed, so a missing write function
	// cannot leave a lone read tap behind.
	check_tap_function("install_readwrite_tap", tapr);
	check_tap_function("install_readwrite_tap", tapw);
	if (!mph)
		mph = &r.space.make_mph();
	select_variant();

	// The name is copied here and moved only into the write tap below, which still needs it. Both
	// taps get the same mph, so they belong to one passthrough handler.
	emu::detail::place_passthrough(read_table(), r.start, r.end, r.mirror,
			new handler_entry_read_tap<Width, AddrShift>(&r.space, *mph, name, std::move(tapr)));
	emu::detail::place_passthrough(write_table(), r.start, r.end, r.mirror,
			new handler_entry_write_tap<Width, AddrShift>(&r.space, *mph, std::move(name), std::move(tapw)));
	r.space.run_change_notifiers(READWRITE);
	return mph;
}

// ---------------------------------------------------------------------------
// Device functions
// ---------------------------------------------------------------------------

template <int Level, int Width, int AddrShift>
template <int Bits, typename RDelegate>
void memory_view_entry_specific<Level, Width, AddrShift>::install_read_handler_impl(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask,
		bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags, RDelegate &handler_r)
{
	constexpr int AccessWidth = delegate_width_log2(Bits);
	// handler_r is the copy made by the public install, passed by non-const reference so that it
	// can be bound in place. The helper after this takes it as const.
	resolve_for_install(handler_r, "read", addrstart, addrend, addrmask, addrmirror, addrselect, unitmask);
	// This has to be decided at compile time, so that the helper is never instantiated for a
	// delegate wider than the bus. On a 16-bit bus, Bits 32 gives AccessWidth 2 against Width 1,
	// and the function ends in the throw.
	if constexpr (AccessWidth > Width)
		throw emu_fatalerror("install_read_handler: cannot install a %d-wide handler in a %d-wide bus", 8 << AccessWidth, 8 << Width);
	else
		install_read_handler_helper<AccessWidth>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, handler_r);
}

template <int Level, int Width, int AddrShift>
template <int Bits, typename WDelegate>
void memory_view_entry_specific<Level, Width, AddrShift>::install_write_handler_impl(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask,
		bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags, WDelegate &handler_w)
{
	constexpr int AccessWidth = delegate_width_log2(Bits);
	resolve_for_install(handler_w, "write", addrstart, addrend, addrmask, addrmirror, addrselect, unitmask);
	if constexpr (AccessWidth > Width)
		throw emu_fatalerror("install_write_handler: cannot install a %d-wide handler in a %d-wide bus", 8 << AccessWidth, 8 << Width);
	else
		install_write_handler_helper<AccessWidth>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, handler_w);
}

template <int Level, int Width, int AddrShift>
template <int Bits, typename RDelegate, typename WDelegate>
void memory_view_entry_specific<Level, Width, AddrShift>::install_readwrite_handler_impl(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags,
		RDelegate &handler_r, WDelegate &handler_w)
{
	constexpr int AccessWidth = delegate_width_log2(Bits);
	// Both delegates are bound before either is placed, so a failure to bind the write side leaves
	// the read table unchanged.
	resolve_for_install(handler_r, "read", addrstart, addrend, addrmask, addrmirror, addrselect, unitmask);
	resolve_for_install(handler_w, "write", addrstart, addrend, addrmask, addrmirror, addrselect, unitmask);
	if constexpr (AccessWidth > Width)
		throw emu_fatalerror("install_readwrite_handler: cannot install a %d-wide handler in a %d-wide bus", 8 << AccessWidth, 8 << Width);
	else
		install_readwrite_handler_helper<AccessWidth>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, handler_r,
				handler_w);
}

template <int Level, int Width, int AddrShift>
template <typename Delegate>
typename memory_view_entry_specific<Level, Width, AddrShift>::handler_request memory_view_entry_specific<Level, Width, AddrShift>::check_handler(
		const char *function, int width, bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror,
		bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, const Delegate &delegate) const
{
	// Refuses in a fixed order: no space, then a bad range or lanes, then a delegate without a
	// function. None of these steps changes a table. The unit mask and cswidth come back
	// normalised in r, and the installs use those instead of the caller's.
	address_space &space = installed_space(function);
	handler_request r{ space, 0, 0, 0, 0, 0, 0 };
	check_range_optimize_all(function, width, addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, r.start, r.end, r.mask,
			r.mirror, r.unitmask, r.cswidth);
	require_function(function, delegate, addrstart, addrend, "memory_view " + m_view.name());
	return r;
}

// One side of a delegate install: as wide as the bus, the delegate's own
// handler fills the entries; narrower, units handlers built from the
// descriptor do, which the read-write form shares between its sides.
template <int Level, int Width, int AddrShift>
template <read_or_write Side, int AccessWidth, typename Delegate>
void memory_view_entry_specific<Level, Width, AddrShift>::place_delegate(const handler_request &r, std::uint16_t flags, const Delegate &delegate,
		std::optional<memory_units_descriptor<Width, AddrShift>> &descriptor)
{
	auto *const table = side_table<Side>();
	// The narrow branch has to vanish at compile time on an 8-bit bus: the descriptor's
	// constructor is instantiated only for <1, 0>, so a use of it there would not link. An 8-bit
	// delegate on 8 bits and a 16-bit one on 16 take the first branch, 8 on 16 the second.
	if constexpr (Width == AccessWidth)
	{
		using handler_t = std::conditional_t<Side == READ, handler_entry_read_delegate<Width, AddrShift, Delegate>,
				handler_entry_write_delegate<Width, AddrShift, Delegate>>;
		auto *const handler = new handler_t(&r.space, flags, delegate);
		handler->set_address_info(r.start & ~NATIVE_MASK, r.mask);
		table->populate(r.start, r.end, r.mirror, handler);
	}
	else
	{
		using handler_t = std::conditional_t<Side == READ, handler_entry_read_delegate<AccessWidth, 0, Delegate>,
				handler_entry_write_delegate<AccessWidth, 0, Delegate>>;
		// The narrow handler is made for its own width, and populate_mismatched places units
		// handlers that call it. This function holds the reference from creation until the end, so
		// the handler stays alive while the table is being filled.
		auto *const handler = new handler_t(&r.space, flags, delegate);
		try
		{
			// Built only for the first side. Range, mask and lanes come from r, which is the same
			// for both sides, so the second can reuse the result.
			if (!descriptor)
				descriptor.emplace(AccessWidth, endianness(), handler, r.start, r.end, r.mask, NativeType(r.unitmask), r.cswidth);
			// The narrow handler counts in its own sub-units, so its base and mask come from the
			// descriptor. For 0x8000-0x8fff with mask 0x0fff on a 16-bit bus, unit mask 0x00ff
			// leaves one active lane and shifts right by one: start 0x4000, mask 0x07ff. With
			// 0xffff both lanes are active, the shift is zero and both values stay.
			handler->set_address_info(descriptor->get_handler_start(), descriptor->get_handler_mask());
			// Needed for the second side: a descriptor built for the read handler would otherwise
			// lead the write table to that handler. For the side that built it this changes
			// nothing.
			descriptor->set_subunit_handler(handler);
			// With both lanes active the descriptor holds two sub-units for a full 16-bit access.
			// Little-endian gives offset 0 to the low byte lane and 1 to the high one, big-endian
			// the reverse.
			table->populate_mismatched(r.start, r.end, r.mirror, *descriptor);
		}
		catch (...)
		{
			handler->release_reference();
			throw;
		}
		// the units handlers hold their own references
		handler->release_reference();
	}
}

template <int Level, int Width, int AddrShift>
template <int AccessWidth, typename RDelegate>
void memory_view_entry_specific<Level, Width, AddrShift>::install_read_handler_helper(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask,
		bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags, const RDelegate &handler_r)
{
	const handler_request r = check_handler("install_read_handler", 8 << AccessWidth, addrstart, addrend, addrmask, addrmirror, addrselect, unitmask,
			cswidth, handler_r);
	select_variant();
	std::optional<memory_units_descriptor<Width, AddrShift>> descriptor;
	place_delegate<READ, AccessWidth>(r, flags, handler_r, descriptor);
	r.space.run_change_notifiers(READ);
}

template <int Level, int Width, int AddrShift>
template <int AccessWidth, typename WDelegate>
void memory_view_entry_specific<Level, Width, AddrShift>::install_write_handler_helper(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask,
		bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags, const WDelegate &handler_w)
{
	const handler_request r = check_handler("install_write_handler", 8 << AccessWidth, addrstart, addrend, addrmask, addrmirror, addrselect, unitmask,
			cswidth, handler_w);
	select_variant();
	std::optional<memory_units_descriptor<Width, AddrShift>> descriptor;
	place_delegate<WRITE, AccessWidth>(r, flags, handler_w, descriptor);
	r.space.run_change_notifiers(WRITE);
}

template <int Level, int Width, int AddrShift>
template <int AccessWidth, typename RDelegate, typename WDelegate>
void memory_view_entry_specific<Level, Width, AddrShift>::install_readwrite_handler_helper(bus_addr_t addrstart, bus_addr_t addrend,
		bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags,
		const RDelegate &handler_r, const WDelegate &handler_w)
{
	const handler_request r = check_handler("install_readwrite_handler", 8 << AccessWidth, addrstart, addrend, addrmask, addrmirror, addrselect,
			unitmask, cswidth, handler_r);
	// check_handler looked at the read delegate only, so the write delegate gets its own test
	// here, still before the tables change.
	require_function("install_readwrite_handler", handler_w, addrstart, addrend, "memory_view " + m_view.name());
	select_variant();
	// the read side is complete before the write handler exists
	std::optional<memory_units_descriptor<Width, AddrShift>> descriptor;
	place_delegate<READ, AccessWidth>(r, flags, handler_r, descriptor);
	place_delegate<WRITE, AccessWidth>(r, flags, handler_w, descriptor);
	r.space.run_change_notifiers(READWRITE);
}

// The 72 delegate installs: each binds its own copy of the delegate.
#define KIRO_VARIANT_DELEGATE(BITS, SHAPE) \
	template <int Level, int Width, int AddrShift> \
	void memory_view_entry_specific<Level, Width, AddrShift>::install_read_handler(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, \
			bus_addr_t addrmirror, bus_addr_t addrselect, const read##BITS##SHAPE##_delegate &rhandler, std::uint64_t unitmask, int cswidth, \
			std::uint16_t flags) \
	{ \
		read##BITS##SHAPE##_delegate rbound(rhandler); \
		install_read_handler_impl<BITS>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, rbound); \
	} \
	template <int Level, int Width, int AddrShift> \
	void memory_view_entry_specific<Level, Width, AddrShift>::install_write_handler(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, \
			bus_addr_t addrmirror, bus_addr_t addrselect, const write##BITS##SHAPE##_delegate &whandler, std::uint64_t unitmask, int cswidth, \
			std::uint16_t flags) \
	{ \
		write##BITS##SHAPE##_delegate wbound(whandler); \
		install_write_handler_impl<BITS>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, wbound); \
	} \
	template <int Level, int Width, int AddrShift> \
	void memory_view_entry_specific<Level, Width, AddrShift>::install_readwrite_handler(bus_addr_t addrstart, bus_addr_t addrend, \
			bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, const read##BITS##SHAPE##_delegate &rhandler, \
			const write##BITS##SHAPE##_delegate &whandler, std::uint64_t unitmask, int cswidth, std::uint16_t flags) \
	{ \
		read##BITS##SHAPE##_delegate rbound(rhandler); \
		write##BITS##SHAPE##_delegate wbound(whandler); \
		install_readwrite_handler_impl<BITS>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, rbound, wbound); \
	}
// One shape brings four widths with a read, a write and a read-write install each, so twelve
// functions, and the six shapes below make up the 72. Widths above that of the bus are defined as
// well, since each declared override needs a body, and they throw when called.
#define KIRO_VARIANT_DELEGATE_SHAPE(SHAPE) \
	KIRO_VARIANT_DELEGATE(8, SHAPE) KIRO_VARIANT_DELEGATE(16, SHAPE) KIRO_VARIANT_DELEGATE(32, SHAPE) KIRO_VARIANT_DELEGATE(64, SHAPE)
KIRO_VARIANT_DELEGATE_SHAPE(som)
KIRO_VARIANT_DELEGATE_SHAPE(so)
KIRO_VARIANT_DELEGATE_SHAPE(om)
KIRO_VARIANT_DELEGATE_SHAPE(o)
KIRO_VARIANT_DELEGATE_SHAPE(s)
KIRO_VARIANT_DELEGATE_SHAPE(n)
#undef KIRO_VARIANT_DELEGATE_SHAPE
#undef KIRO_VARIANT_DELEGATE

template <int Level, int Width>
std::unique_ptr<memory_view::memory_view_entry> make_view_entry(const address_space_config &config, memory_manager &manager, memory_view &view, int id)
{
	// The address shift is fixed at 0, matching create, which asks for a form only when the
	// configuration has no shift.
	return std::make_unique<memory_view_entry_specific<Level, Width, 0>>(config, manager, view, id);
}

} // namespace emu::detail

#endif // KIRO_EMU_MEMORY_MVIEW_IMPL_H
