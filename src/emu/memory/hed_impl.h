// Member definitions of the dispatch tables. Included only by the band files
// emumem_hedr0-3.cpp and emumem_hedw0-3.cpp, which instantiate them.
#ifndef KIRO_EMU_MEMORY_HED_IMPL_H
#define KIRO_EMU_MEMORY_HED_IMPL_H

#include "emu/memory/aspace.h"
#include "emu/memory/hed.h"
#include "emu/memory/hep.h"
#include "emu/memory/heu.h"
#include "emu/memory/mud.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace emu::detail {

// The filler of a table built without a handler.
template <int Width, int AddrShift>
inline handler_entry_read<Width, AddrShift> *dispatch_unmapped(address_space *space, const handler_entry_read<Width, AddrShift> *)
{
	return static_cast<handler_entry_read<Width, AddrShift> *>(space->unmapped_read());
}

// The second parameter is unused; its type alone picks the read or the write overload, so the
// table code can ask for its filler without knowing its own direction.
template <int Width, int AddrShift>
inline handler_entry_write<Width, AddrShift> *dispatch_unmapped(address_space *space, const handler_entry_write<Width, AddrShift> *)
{
	return static_cast<handler_entry_write<Width, AddrShift> *>(space->unmapped_write());
}

} // namespace emu::detail

template <bool Write, int TableBits, int Width, int AddrShift>
emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::handler_array::handler_array()
{
	// The null marks a slot that owns no reference yet. The destructor, enumerate_references and
	// the copy loop of select_u skip such slots, so a variant can exist before it is filled.
	std::fill(std::begin(slots), std::end(slots), nullptr);
}

template <bool Write, int TableBits, int Width, int AddrShift>
emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::range_array::range_array()
{
	// An untouched slot records 0 to 0. In a view table this stays so until init_slot or an
	// install writes the real range.
	for (handler_entry::range &r : slots)
	{
		r.start = 0;
		r.end = 0;
	}
}

// Points both pairs at variant 0. The active pair serves accesses, lookup and dumps; the update
// pair serves installs. The constructors must append the first element to both lists before
// calling this, since the pointers go straight into the list elements.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::select_base_variant() noexcept
{
	m_active_handlers = m_update_handlers = m_handler_arrays[0].slots;
	m_active_ranges = m_update_ranges = m_range_arrays[0].slots;
}

// Builds a table whose slots all hold one handler. A null handler means the unmapped one. The
// caller keeps its own reference, because the table takes COUNT new ones for its slots.
template <bool Write, int TableBits, int Width, int AddrShift>
emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::dispatch_table(address_space *space, const handler_entry::range &init, inh *handler) :
	inh(space, handler_entry::KIND_DISPATCH)
{
	m_range_arrays.emplace_back();
	m_handler_arrays.emplace_back();
	select_base_variant();

	if (!handler)
		handler = emu::detail::dispatch_unmapped(space, handler);
	handler->add_references(COUNT);
	for (std::uint32_t s = 0; s != COUNT; s++)
	{
		m_update_handlers[s] = handler;
		// Each slot records the whole of init, not just its own part, so that splitting a slot of
		// a larger table does not shrink the range which lookup reports.
		m_update_ranges[s] = init;
	}
}

// Deep copy behind dup(). It reads the update side of the source, the one installs write to, and
// gives the copy a single variant. Sub-tables are copied in turn, because dup() on them ends up
// here again.
template <bool Write, int TableBits, int Width, int AddrShift>
emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::dispatch_table(const table *src) :
	inh(src->m_space, handler_entry::KIND_DISPATCH)
{
	m_range_arrays.emplace_back();
	m_handler_arrays.emplace_back();
	select_base_variant();

	std::uint32_t s = 0;
	try
	{
		// s counts the slots that are complete. If dup() throws at slot 5, s is 5 and slots 4 down
		// to 0 are released. This has to happen here, since a constructor that throws does not get
		// its destructor run.
		for (; s != COUNT; s++)
		{
			m_update_handlers[s] = src->m_update_handlers[s]->dup();
			m_update_ranges[s] = src->m_update_ranges[s];
		}
	}
	catch (...)
	{
		// Give back what the earlier slots took; the copy is abandoned.
		while (s)
			m_update_handlers[--s]->release_reference();
		throw;
	}
}

// Builds the table of a view with all slots of the base variant unmapped. init_slot accepts only
// unmapped slots, so this filling is what lets init_handlers take over the parent's handlers
// later.
template <bool Write, int TableBits, int Width, int AddrShift>
emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::dispatch_table(address_space *space, memory_view &view) :
	inh(space, handler_entry::KIND_VIEW), m_view(&view)
{
	m_range_arrays.emplace_back();
	m_handler_arrays.emplace_back();
	select_base_variant();

	inh *const unmapped = emu::detail::dispatch_unmapped(space, static_cast<inh *>(nullptr));
	unmapped->add_references(COUNT);
	std::fill(std::begin(m_handler_arrays[0].slots), std::end(m_handler_arrays[0].slots), unmapped);
}

template <bool Write, int TableBits, int Width, int AddrShift>
emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::~dispatch_table()
{
	// Releases the slots of all variants, not only the selected ones, since each variant holds
	// references of its own.
	for (handler_array &array : m_handler_arrays)
		for (inh *h : array.slots)
			if (h)
				h->release_reference();
}

template <bool Write, int TableBits, int Width, int AddrShift>
std::string emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::name() const
{
	return m_view ? "view" : "dispatch";
}

// Reports one reference per slot and variant: a handler filling 100 slots is added 100 times,
// which matches the number of references the table holds on it.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::enumerate_references(handler_entry::reflist &refs) const
{
	for (const handler_array &array : m_handler_arrays)
		for (inh *h : array.slots)
			if (h)
				refs.add(h);
}

// Finds the index of a variant from its slot pointer. The pointer must be one of this table's own
// arrays, as the search has no other end, and it must be looked up before the lists move.
template <bool Write, int TableBits, int Width, int AddrShift>
std::size_t emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::variant_of(const inh *const *handlers) const noexcept
{
	std::size_t i = 0;
	while (m_handler_arrays[i].slots != handlers)
		i++;
	return i;
}

// Switching what accesses see is two stores; id -1 is the base.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::select_a(int id)
{
	// The unsigned sum turns id -1 into 0, while id -2 wraps to 0xffffffff and fails the bounds
	// test, so one comparison covers both ends.
	const std::uint32_t i = std::uint32_t(id) + 1;
	if (i >= m_handler_arrays.size())
		fatalerror("out-of-range view selection.");
	// Only the active pair moves. Installs go on writing to the variant that select_u chose, so a
	// variant can be filled while another one serves accesses.
	m_active_handlers = m_handler_arrays[i].slots;
	m_active_ranges = m_range_arrays[i].slots;
}

// The variant after the last is created as a copy of the base: leaves and
// nested views shared, sub-tables and units handlers copied.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::select_u(int id)
{
	// Ids must be introduced in order. With only the base present n is 1: id 0 gives i = 1 and
	// creates a variant, while id 1 gives i = 2 and is refused.
	const std::uint32_t i = std::uint32_t(id) + 1;
	const std::size_t n = m_handler_arrays.size();
	if (i > n)
		fatalerror("out-of-range view update selection.");
	if (i < n)
	{
		m_update_handlers = m_handler_arrays[i].slots;
		m_update_ranges = m_range_arrays[i].slots;
		return;
	}

	// The lists may move: the variants in use are kept by index.
	const std::size_t active = variant_of(m_active_handlers);
	// Must be read before the lists grow: afterwards the old pointers may refer to freed storage
	// and could no longer be matched with a variant.
	const std::size_t update = variant_of(m_update_handlers);
	// Sets all four pointers from indices. The active variant is fixed at capture, so creating a
	// variant for updates does not change what accesses see; only the update variant is passed in.
	const auto repoint = [this, active] (std::size_t update_variant) {
		m_active_handlers = m_handler_arrays[active].slots;
		m_active_ranges = m_range_arrays[active].slots;
		m_update_handlers = m_handler_arrays[update_variant].slots;
		m_update_ranges = m_range_arrays[update_variant].slots;
	};
	try
	{
		// Room in both lists is obtained first, so that the two emplace_back calls need no
		// allocation and the lists cannot end up with different lengths.
		m_handler_arrays.reserve(n + 1);
		m_range_arrays.reserve(n + 1);
	}
	catch (...)
	{
		// The first reserve may have moved its list before the second one threw, so the pointers
		// have to be set again even on failure.
		repoint(update);
		throw;
	}
	m_range_arrays.emplace_back();
	m_handler_arrays.emplace_back();
	// The pointers are made valid before any dup() call, which may throw. Updates stay on the
	// former variant until the copy is complete.
	repoint(update);

	inh **const target = m_handler_arrays[n].slots;
	handler_entry::range *const target_ranges = m_range_arrays[n].slots;
	inh *const *const base = m_handler_arrays[0].slots;
	std::uint32_t s = 0;
	try
	{
		// The source is variant 0, whichever variant was being updated before, so a new variant
		// starts from what lay beneath the view plus later changes to the base.
		for (; s != COUNT; s++)
			if (base[s])
			{
				target[s] = base[s]->dup();
				target_ranges[s] = m_range_arrays[0].slots[s];
			}
	}
	catch (...)
	{
		// A half-copied variant would hold empty slots: give it up whole.
		while (s)
			if (target[--s])
				target[s]->release_reference();
		// Only the last element goes and nothing is reallocated, so the pointers set by the
		// earlier repoint stay valid. Both lists are shortened to keep their indices in step.
		m_handler_arrays.pop_back();
		m_range_arrays.pop_back();
		throw;
	}
	// Only now does the new variant receive updates; the active pair is set to the same variant as
	// before.
	repoint(n);
}

// Gives the slot index of an address in this table. Asked of two tables for one address, the
// difference of the answers converts slot indices between them, which is how fill_run and
// init_clipped get their offsets.
template <bool Write, int TableBits, int Width, int AddrShift>
bus_addr_t emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::dispatch_entry(bus_addr_t address) const
{
	return (address & HIGHMASK) >> LowBits;
}

template <bool Write, int TableBits, int Width, int AddrShift>
void *emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::get_ptr(bus_addr_t offset) const
{
	// The full offset goes down unmasked, since each level picks its own bits from it.
	return m_active_handlers[(offset >> LowBits) & BITMASK]->get_ptr(offset);
}

// Descends through sub-tables and views to the leaf that serves the address now. The range
// returned is the recorded one and may be far wider than a slot. No reference is taken here for
// the handler returned.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::lookup(bus_addr_t address, bus_addr_t &start, bus_addr_t &end, inh *&handler) const
{
	const bus_addr_t slot = (address >> LowBits) & BITMASK;
	inh *const h = m_active_handlers[slot];
	if (h->flags() & (handler_entry::KIND_DISPATCH | handler_entry::KIND_VIEW))
		return h->lookup(address, start, end, handler);
	start = m_active_ranges[slot].start;
	end = m_active_ranges[slot].end;
	handler = h;
}

// Lists what the table holds, in address order. An ordinary table continues right after the last
// record in map, or at 0 when map is empty, so the caller has to list areas in order. A view lists
// its base and then each variant, one after the other.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::dump_map(std::vector<memory_entry> &map) const
{
	if (!m_view)
		return dump_walk(map, map.empty() ? 0 : map.back().end + 1);

	for (std::size_t i = 0; i != m_handler_arrays.size(); i++)
	{
		const std::size_t first = map.size();
		dump_variant(map, i);
		// Variant 0 is the base and is flagged as such; variant i belongs to id i - 1, which the
		// view turns into its slot number.
		const memory_entry_context context{ m_view, i == 0, i == 0 ? 0 : m_view->id_to_slot(int(i - 1)) };
		// The context goes in front. Records from a nested view already carry that view's own
		// context, so the list reads from the outermost view to the innermost.
		for (std::size_t r = first; r != map.size(); r++)
			map[r].context.insert(map[r].context.begin(), context);
	}
}

// Walks from base to the end of the area this table covers, moving from one recorded range to the
// next, so a handler spread over many slots gives one record rather than one per slot.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::dump_walk(std::vector<memory_entry> &map, bus_addr_t base) const
{
	bus_addr_t cur = base;
	for (;;)
	{
		const bus_addr_t slot = (cur >> LowBits) & BITMASK;
		inh *const h = m_active_handlers[slot];
		bus_addr_t next;
		if (h->flags() & handler_entry::KIND_DISPATCH)
		{
			// The sub-table starts at the walk's own address, whose upper bits tell it which area
			// it stands for. It adds at least one record, so map.back() is valid afterwards.
			static_cast<const subdispatch *>(h)->dump_walk(map, cur);
			next = map.back().end + 1;
		}
		else if (h->flags() & handler_entry::KIND_VIEW)
		{
			// A view lists its own window, which a mirrored copy does not
			// share: go on after what this slot holds it for.
			h->dump_map(map);
			next = m_active_ranges[slot].end + 1;
		}
		else
		{
			map.push_back(memory_entry{ m_active_ranges[slot].start, m_active_ranges[slot].end, h, {} });
			next = map.back().end + 1;
		}

		// Zero means the walk passed the top of the 32-bit space. Otherwise a change in the bits
		// above the table ends it: in a 16 KB table walked from 0x8000, reaching 0xc000 changes
		// bit 14 and stops the loop.
		if (next == 0 || ((next ^ base) & UPMASK))
			break;
		if (next <= cur)
		{
			// A recorded range behind the walk: go on at the next slot so
			// that the listing always ends.
			const std::uint64_t boundary = (std::uint64_t(cur) | LOWMASK) + 1;
			// The sum is held in 64 bits so that the last slot of the address space gives
			// 0x100000000, which is seen here, instead of wrapping to 0 and starting the walk
			// again.
			if (boundary > 0xffffffffu)
				break;
			next = bus_addr_t(boundary);
			if ((next ^ base) & UPMASK)
				break;
		}
		cur = next;
	}
}

// One pass over the window in the arrays of one variant, whichever is
// selected. Sub-tables are walked from the pass's own address, since the
// listing's last record may belong to the pass before.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::dump_variant(std::vector<memory_entry> &map, std::size_t variant) const
{
	const bus_addr_t window_start = m_view->m_window_start;
	const bus_addr_t window_end = m_view->m_window_end;
	bus_addr_t cur = window_start;
	// The base pass picks up where the listing stands if that lies inside the window. With a
	// window of 0x4000 to 0xbfff and a last record ending at 0x7fff, it starts at 0x8000. The
	// other variants start at the window's first address.
	if (variant == 0 && !map.empty())
	{
		const bus_addr_t after = map.back().end + 1;
		if (after >= window_start && after <= window_end)
			cur = after;
	}

	inh *const *const handlers = m_handler_arrays[variant].slots;
	const handler_entry::range *const ranges = m_range_arrays[variant].slots;
	for (;;)
	{
		const bus_addr_t slot = (cur >> LowBits) & BITMASK;
		inh *const h = handlers[slot];
		bus_addr_t last;
		if (h->flags() & handler_entry::KIND_DISPATCH)
		{
			static_cast<const subdispatch *>(h)->dump_walk(map, cur);
			last = map.back().end;
		}
		else if (h->flags() & handler_entry::KIND_VIEW)
		{
			h->dump_map(map);
			// The last record in map may come from any variant of the nested view, so the walk
			// goes on from the range this slot recorded for it.
			last = ranges[slot].end;
		}
		else
		{
			map.push_back(memory_entry{ ranges[slot].start, ranges[slot].end, h, {} });
			last = map.back().end;
		}
		// The end is tested before stepping on, and next is 64 bits wide, because a window may
		// reach 0xffffffff, where adding one in 32 bits would give 0.
		if (last >= window_end)
			break;
		std::uint64_t next = std::uint64_t(last) + 1;
		// A recorded range that ends behind the current address would stall the walk, so it moves
		// to the start of the next slot instead.
		if (next <= cur)
			next = (std::uint64_t(cur) | LOWMASK) + 1;
		if (next > window_end)
			break;
		cur = bus_addr_t(next);
	}
}

template <bool Write, int TableBits, int Width, int AddrShift>
const typename emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::inh *const *emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::get_dispatch() const
{
	// This is the array selected at this moment. A caller that keeps the pointer must fetch it
	// again after select_a, which changes the selection, and after select_u has created a variant,
	// which may move the arrays.
	return m_active_handlers;
}

// A view table being placed takes over the parent's handlers beneath it,
// with their ranges clipped to the window; the sub-tables it makes below a
// 16 KB slot clip to the same window.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::init_handlers(bus_addr_t start_slot, bus_addr_t end_slot, std::uint32_t lowbits,
		bus_addr_t range_start, bus_addr_t range_end, inh *const *handlers, const handler_entry::range *ranges, std::ptrdiff_t offset)
{
	view_clip clip;
	if (m_view)
	{
		clip.window_start = m_view->m_window_start;
		clip.window_end = m_view->m_window_end;
		// The bits above the table in which this placement differs from the view's own window. For
		// a window at 0x20000 and a copy placed at 0x80020000, flip is 0x80000000, as long as that
		// bit lies above the table.
		clip.flip = (range_start ^ m_view->m_window_start) & UPMASK;
		clip.copy_start = range_start;
		clip.copy_end = range_end;
	}
	init_clipped(start_slot, end_slot, lowbits, range_start, range_end, handlers, ranges, offset, clip);
}

// Puts a handler into a slot that is still unmapped and records its clipped range. It takes no
// reference on the new handler; that is left to the caller. Finding any other handler means that
// two parts were placed over each other, which is fatal.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::init_slot(bus_addr_t slot, inh *handler, const handler_entry::range &range,
		const view_clip &clip)
{
	inh *const previous = m_update_handlers[slot];
	if (!(previous->flags() & handler_entry::KIND_UNMAPPED))
		fatalerror("Collision on multiple init_handlers calls");
	previous->release_reference();
	m_update_handlers[slot] = handler;
	m_update_ranges[slot] = clip.apply(range);
}

// The parent's element for a slot is found by adding offset to the index,
// so that no pointer ever leaves the parent's arrays.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::init_clipped(bus_addr_t start_slot, bus_addr_t end_slot, std::uint32_t lowbits,
		bus_addr_t range_start, bus_addr_t range_end, inh *const *handlers, const handler_entry::range *ranges, std::ptrdiff_t offset,
		const view_clip &clip)
{
	// lowbits says how many address bits one parent slot covers. Equal to ours, the slots match
	// one to one; larger, a parent slot fills many of ours; smaller, the part belongs in a
	// sub-table.
	if (lowbits == LowBits)
	{
		const bus_addr_t first = start_slot & BITMASK;
		const bus_addr_t last = end_slot & BITMASK;
		for (bus_addr_t s = first; s <= last && first <= last; s++)
		{
			// offset leads from our index to the parent's: if the range starts in parent slot 5
			// and in our slot 1, offset is 4 and our slot 1 reads element 5.
			const std::ptrdiff_t k = std::ptrdiff_t(s) + offset;
			init_slot(s, handlers[k], ranges[k], clip);
			// Taking the reference after init_slot is sound even when both tables hold the same
			// unmapped handler, because the parent's slot still owns a reference at this point.
			handlers[k]->add_references(1);
		}
	}
	else if (lowbits > LowBits)
	{
		// Each parent slot spans 2^shift of ours: one aligned 16 KB block
		// placed whole into a table of that size.
		const std::uint32_t shift = lowbits - LowBits;
		// With lowbits 14 and LowBits 0, shift is 14 and each parent handler goes into 16384
		// slots.
		const std::uint64_t n = std::uint64_t(1) << shift;
		const bus_addr_t count = end_slot - start_slot;
		for (bus_addr_t i = 0; i <= count; i++)
		{
			const std::ptrdiff_t k = std::ptrdiff_t(i) + offset;
			inh *const h = handlers[k];
			if constexpr (TableBits == 14)
			{
				// The parent's 16 KB sub-table has this very shape: take over
				// its slots. Held in every slot it would break the shape
				// below a slot, and each new variant would copy it 16384
				// times over.
				if (h->flags() & handler_entry::KIND_DISPATCH)
				{
					// The cast holds only because TableBits is 14 here, which is why the branch is
					// compiled for that shape alone. The parent's sub-table itself gains no
					// reference; each handler taken from it does, in the inner call.
					const table *const src = static_cast<const table *>(h);
					init_clipped(0, BITMASK, LowBits, range_start, range_end, src->m_update_handlers, src->m_update_ranges, 0, clip);
					continue;
				}
			}
			// One reference for each slot about to be filled, taken in a single step since
			// init_slot takes none.
			h->add_references(std::uint32_t(n));
			const bus_addr_t base = bus_addr_t((std::uint64_t(i) << shift) & BITMASK);
			for (std::uint64_t j = 0; j != n; j++)
				init_slot(base | bus_addr_t(j), h, ranges[k], clip);
		}
	}
	else
	{
		// The parent's slots are finer than ours: the part lies in one of
		// our 16 KB slots, which gets a sub-table of its own.
		const std::uint32_t shift = LowBits - lowbits;
		// Reduces the finer parent index to our slot: with a shift of 14, parent slot 0x5000 falls
		// into entry 1. Start and end must give the same entry, because only one sub-table is
		// filled per call.
		const bus_addr_t entry = start_slot >> shift;
		if (entry != (end_slot >> shift))
			fatalerror("Recursive init_handlers spanning multiple entries.\n");
		const bus_addr_t s = entry & BITMASK;
		inh *const current = m_update_handlers[s];
		subdispatch *target;
		// A sub-table already here comes from an earlier part of the same 16 KB slot and is filled
		// further. A fresh one starts unmapped throughout, as init_slot requires.
		if (current->flags() & handler_entry::KIND_DISPATCH)
			target = static_cast<subdispatch *>(current);
		else if (!(current->flags() & handler_entry::KIND_UNMAPPED))
			fatalerror("Collision on multiple init_handlers calls");
		else
		{
			target = new subdispatch(this->m_space, m_update_ranges[s], nullptr);
			current->release_reference();
			m_update_handlers[s] = target;
		}
		// offset was worked out against our index, but the sub-table counts in its own. For a
		// range at 0x5000 with byte slots, the parent has slot 0x1000, we have 1 and the sub-table
		// has 0x1000: offset is 0xfff, d is -0xfff, and the sum 0 pairs equal indices.
		const std::ptrdiff_t d = std::ptrdiff_t(dispatch_entry(range_start)) - std::ptrdiff_t(target->dispatch_entry(range_start));
		target->init_clipped(start_slot, end_slot, lowbits, range_start, range_end, handlers, ranges, offset + d, clip);
	}
}

// A view is shared, so its selection acts on all tables that hold it. An ordinary table is copied,
// so that later installs into one variant do not show up in another.
template <bool Write, int TableBits, int Width, int AddrShift>
typename emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::inh *emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::dup()
{
	if (m_view)
	{
		this->add_references(1);
		return this;
	}
	return new table(static_cast<const table *>(this));
}

// Trims the recorded ranges below a new install so that lookup does not report a range running
// into it. It walks down from edge_slot and stops at the first range that already ends at or
// before address. With byte slots that all recorded 0 to 7, an install at 4 to 5 makes slots 3 to
// 0 end at 3.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::range_cut_before(bus_addr_t address, int edge_slot)
{
	for (int s = edge_slot - 1; s >= 0; s--)
	{
		inh *const h = m_update_handlers[s];
		if (!h)
			break;
		if constexpr (LowBits != 0)
		{
			if (h->flags() & handler_entry::KIND_DISPATCH)
			{
				// A split slot keeps its ranges in its sub-table, so the trimming goes on there
				// and the walk at this level ends.
				static_cast<subdispatch *>(h)->range_cut_before(address);
				break;
			}
		}
		if (m_update_ranges[s].end <= address)
			break;
		m_update_ranges[s].end = address;
	}
}

// The counterpart for the slots above an install, walking upwards and raising the start of each
// range. In the example of byte slots recording 0 to 7 with an install at 4 to 5, slots 6 and 7
// now start at 6.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::range_cut_after(bus_addr_t address, int edge_slot)
{
	for (int s = edge_slot + 1; s < int(COUNT); s++)
	{
		inh *const h = m_update_handlers[s];
		if (!h)
			break;
		if constexpr (LowBits != 0)
		{
			if (h->flags() & handler_entry::KIND_DISPATCH)
			{
				static_cast<subdispatch *>(h)->range_cut_after(address);
				break;
			}
		}
		if (m_update_ranges[s].start >= address)
			break;
		m_update_ranges[s].start = address;
	}
}

// Puts one handler into whole slots. It uses up one reference provided by the caller and adds the
// rest: three slots need three, so two are added. The run must not be empty, or the unsigned
// difference would wrap.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::fill_run(bus_addr_t start, bus_addr_t end, bus_addr_t start_entry, bus_addr_t end_entry,
		bus_addr_t range_start, bus_addr_t range_end, inh *handler)
{
	// A view takes over what the run still holds before it replaces it.
	if (handler->flags() & handler_entry::KIND_VIEW)
	{
		// Both tables are asked for the slot of range_start; the difference lets the view find our
		// elements from its own indices. It must read them before the loop below releases them.
		const std::ptrdiff_t offset = std::ptrdiff_t(dispatch_entry(range_start)) - std::ptrdiff_t(handler->dispatch_entry(range_start));
		handler->init_handlers(start >> LowBits, end >> LowBits, LowBits, range_start, range_end, m_update_handlers, m_update_ranges, offset);
	}

	// All references first, so that reinstalling over the same handler
	// never takes its count through zero.
	handler->add_references(end_entry - start_entry);
	for (bus_addr_t s = start_entry; s <= end_entry; s++)
	{
		m_update_handlers[s]->release_reference();
		m_update_handlers[s] = handler;
		m_update_ranges[s].start = range_start;
		m_update_ranges[s].end = range_end;
	}
}

// Installs a handler over one contiguous area. It uses up one reference of the caller. At Level 1
// the area splits into a partial first slot, whole slots and a partial last slot. For 0x1000 to
// 0x9fff with 16 KB slots, slots 0 and 2 go to sub-tables, slot 1 is filled directly, and two
// references are added.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::populate_nomirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, inh *handler)
{
	bus_addr_t start_entry = (start & HIGHMASK) >> LowBits;
	bus_addr_t end_entry = (end & HIGHMASK) >> LowBits;
	// Neighbours are trimmed by the full range rather than by this call's part, and only if the
	// table has slots on that side.
	if (start_entry > 0)
		range_cut_before(range_start - 1, start_entry);
	if (end_entry < COUNT - 1)
		range_cut_after(range_end + 1, end_entry);

	if constexpr (Level == 0)
		fill_run(start, end, start_entry, end_entry, range_start, range_end, handler);
	else
	{
		// Kept apart because the split below assumes that first and last slot differ; a single
		// partly covered slot would otherwise be handed down twice.
		if (start_entry == end_entry)
		{
			if ((start & LOWMASK) == 0 && (end & LOWMASK) == LOWMASK)
				fill_run(start, end, start_entry, end_entry, range_start, range_end, handler);
			else
				populate_nomirror_subdispatch(start_entry, start, end, range_start, range_end, handler);
			return;
		}

		if (start & LOWMASK)
		{
			populate_nomirror_subdispatch(start_entry, start, start | LOWMASK, range_start, range_end, handler);
			start = (start | LOWMASK) + 1;
			start_entry++;
			// The part just placed used up the reference in hand, so another is needed only if
			// slots remain. For 0x1000 to 0x5fff the tail then uses it, and no third one is added.
			if (start_entry <= end_entry)
				handler->add_references(1);
		}
		if ((end & LOWMASK) != LOWMASK)
		{
			populate_nomirror_subdispatch(end_entry, end & ~LOWMASK, end, range_start, range_end, handler);
			end = (end & ~LOWMASK) - 1;
			end_entry--;
			if (start_entry <= end_entry)
				handler->add_references(1);
		}
		if (start_entry <= end_entry)
			fill_run(start, end, start_entry, end_entry, range_start, range_end, handler);
	}
}

// Installs into part of a slot. An unsplit slot first becomes a sub-table filled with its present
// handler and range, so addresses outside the install keep being served as before.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::populate_nomirror_subdispatch(bus_addr_t slot, bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, inh *handler)
{
	inh *const h = m_update_handlers[slot];
	if (h->flags() & handler_entry::KIND_DISPATCH)
		return static_cast<subdispatch *>(h)->populate_nomirror(start, end, range_start, range_end, handler);

	subdispatch *const subtable = new subdispatch(this->m_space, m_update_ranges[slot], h);
	// Released only after the sub-table has taken its own references, so the old handler's count
	// cannot reach zero in between.
	h->release_reference();
	m_update_handlers[slot] = subtable;
	subtable->populate_nomirror(start, end, range_start, range_end, handler);
}

// Installs a device narrower than the bus, whose units share slots with whatever else is there.
// rkey tells whether this part holds the first or the last unit of the whole install, and so which
// lanes apply there. No reference is passed in; mismatched_patch counts them per slot.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::populate_mismatched_nomirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
		const memory_units_descriptor<Width, AddrShift> &descriptor, std::uint8_t rkey, std::vector<mapping> &mappings)
{
	bus_addr_t start_entry = (start & HIGHMASK) >> LowBits;
	bus_addr_t end_entry = (end & HIGHMASK) >> LowBits;
	if (start_entry > 0)
		range_cut_before(range_start - 1, start_entry);
	if (end_entry < COUNT - 1)
		range_cut_after(range_end + 1, end_entry);

	if constexpr (Level == 1)
	{
		if (start_entry == end_entry)
		{
			if ((start & LOWMASK) != 0 || (end & LOWMASK) != LOWMASK)
				return populate_mismatched_nomirror_subdispatch(start_entry, start, end, range_start, range_end, descriptor, rkey, mappings);
		}
		else
		{
			if (start & LOWMASK)
			{
				// The install's end lies in a later slot, so the head goes down without the end
				// flag. The start flag is then cleared for the rest, since the first unit has been
				// dealt with.
				populate_mismatched_nomirror_subdispatch(start_entry, start, start | LOWMASK, range_start, range_end, descriptor, rkey & ~RKEY_END, mappings);
				start_entry++;
				rkey &= ~RKEY_START;
			}
			if ((end & LOWMASK) != LOWMASK)
			{
				populate_mismatched_nomirror_subdispatch(end_entry, end & ~LOWMASK, end, range_start, range_end, descriptor, rkey & ~RKEY_START, mappings);
				end_entry--;
				rkey &= ~RKEY_END;
			}
		}
	}

	// Head and tail together may have covered everything, as with two adjoining slots that are
	// both partial.
	if (end_entry < start_entry)
		return;
	for (bus_addr_t ent = start_entry; ent <= end_entry; ent++)
	{
		// Only the outer slots of the run keep an edge flag. Over slots 4 to 6 with both flags
		// set, slot 4 gets the start, slot 5 none and slot 6 the end.
		std::uint8_t key = rkey;
		if (ent != start_entry)
			key &= ~RKEY_START;
		if (ent != end_entry)
			key &= ~RKEY_END;

		if constexpr (Level == 1)
		{
			// A slot already split keeps its units per sub-slot. A whole slot
			// holding the range's first or last unit is split too, when that
			// unit's lanes differ from the middle's: patched in place, all of
			// its 16 KB would get the edge lanes.
			const bool edge = key != 0 && descriptor.rkey_to_ukey(key) != descriptor.rkey_to_ukey(0);
			if (edge || (m_update_handlers[ent]->flags() & handler_entry::KIND_DISPATCH))
			{
				// Rebuilds the slot's full address. Only the upper bits of start are used, which
				// is why start was not moved along with start_entry.
				const bus_addr_t slot_start = (start & UPMASK) | (ent << LowBits);
				populate_mismatched_nomirror_subdispatch(ent, slot_start, slot_start | LOWMASK, range_start, range_end, descriptor, key, mappings);
				continue;
			}
		}
		mismatched_patch(descriptor, key, mappings, m_update_handlers[ent]);
		mismatched_range(ent, start, range_start, range_end, descriptor);
	}
}

// The range a patched slot records must be served wholly by its new units
// handler, since lookup hands it to the cached accessors. Slots that held
// different handlers get different replacements, so the install range is
// narrowed to what the slot's old handler served; where the unit keys differ
// by position, each slot records only itself.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::mismatched_range(bus_addr_t slot, bus_addr_t start, bus_addr_t range_start, bus_addr_t range_end,
		const memory_units_descriptor<Width, AddrShift> &descriptor)
{
	handler_entry::range &r = m_update_ranges[slot];
	// Keeps what both ranges share: an old range of 0x0000 to 0x3fff and an install at 0x1000 to
	// 0x1fff leave 0x1000 to 0x1fff.
	r.intersect(range_start, range_end);
	const std::uint8_t middle = descriptor.rkey_to_ukey(0);
	if (descriptor.rkey_to_ukey(RKEY_START) != middle || descriptor.rkey_to_ukey(RKEY_END) != middle)
	{
		// With four-byte slots, the one at 0x1004 then records 0x1004 to 0x1007, so an accessor
		// caching it does not carry its lanes over to a neighbour.
		const bus_addr_t slot_start = (start & UPMASK) | (slot << LowBits);
		r.intersect(slot_start, slot_start | LOWMASK);
	}
}

template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::populate_mismatched_nomirror_subdispatch(bus_addr_t slot, bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
		const memory_units_descriptor<Width, AddrShift> &descriptor, std::uint8_t rkey, std::vector<mapping> &mappings)
{
	inh *const h = m_update_handlers[slot];
	if (h->flags() & handler_entry::KIND_DISPATCH)
		return static_cast<subdispatch *>(h)->populate_mismatched_nomirror(start, end, range_start, range_end, descriptor, rkey, mappings);

	subdispatch *const subtable = new subdispatch(this->m_space, m_update_ranges[slot], h);
	h->release_reference();
	m_update_handlers[slot] = subtable;
	subtable->populate_mismatched_nomirror(start, end, range_start, range_end, descriptor, rkey, mappings);
}

// Replaces the handler of one slot by a units handler that includes the new lanes. Slots with the
// same previous units handler and the same unit key share one replacement through mappings. The
// first slot keeps the reference the object was created with and each later one adds its own, so
// ten alike slots give one object with ten references.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::mismatched_patch(const memory_units_descriptor<Width, AddrShift> &descriptor, std::uint8_t rkey,
		std::vector<mapping> &mappings, inh *&slot_ref)
{
	using units = std::conditional_t<Write, handler_entry_write_units<Width, AddrShift>, handler_entry_read_units<Width, AddrShift>>;

	const std::uint8_t ukey = descriptor.rkey_to_ukey(rkey);
	// Only an existing units handler is merged with the new lanes. Any other handler counts as
	// null here, so all such slots with the same key get the same replacement.
	inh *const previous = (slot_ref->flags() & handler_entry::KIND_UNITS) ? slot_ref : nullptr;
	inh *replacement = nullptr;
	for (const mapping &m : mappings)
		if (m.ukey == ukey && m.previous == previous)
		{
			replacement = m.patched;
			replacement->add_references(1);
			break;
		}
	if (!replacement)
	{
		if (previous)
			replacement = new units(descriptor, ukey, static_cast<const units *>(previous));
		else
			replacement = new units(descriptor, ukey, this->m_space);
		mappings.push_back(mapping{ previous, replacement, ukey });
	}
	slot_ref->release_reference();
	slot_ref = replacement;
}

// Mirror bits within a slot go down to the slot's sub-table. A Level 0
// table has no such bits in practice: its slots are bus units, which the
// installers already cover whole, so they are dropped there.
template <bool Write, int TableBits, int Width, int AddrShift>
bus_addr_t emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::mirror_low(bus_addr_t mirror) noexcept
{
	if constexpr (Level == 0)
		return 0;
	else
		return mirror & LOWMASK;
}

// A copy handed to a sub-table must still leave the lookup ranges of the
// neighbouring slots clear of it, as a direct install does.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::mirror_trim(bus_addr_t slot, bus_addr_t range_start, bus_addr_t range_end)
{
	// The slot itself is left out: its ranges are trimmed inside the sub-table, when the copies
	// are installed there.
	if (slot > 0)
		range_cut_before(range_start - 1, int(slot));
	if (slot < COUNT - 1)
		range_cut_after(range_end + 1, int(slot));
}

// Returns the sub-table of a slot, splitting the slot if need be. A new one starts with the
// present handler and range in all its slots, so splitting alone does not change what an access
// reaches.
template <bool Write, int TableBits, int Width, int AddrShift>
typename emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::subdispatch *emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::mirror_subtable(bus_addr_t slot)
{
	inh *const h = m_update_handlers[slot];
	if (h->flags() & handler_entry::KIND_DISPATCH)
		return static_cast<subdispatch *>(h);
	subdispatch *const subtable = new subdispatch(this->m_space, m_update_ranges[slot], h);
	h->release_reference();
	m_update_handlers[slot] = subtable;
	return subtable;
}

// Installs a handler at each combination of the mirror bits. Bits that choose slots are handled by
// this loop, bits within a slot by the sub-table. start and end must have the mirror bits clear,
// as the copies are formed by OR.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::populate_mirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, bus_addr_t mirror, inh *handler)
{
	const bus_addr_t high = mirror & HIGHMASK;
	const bus_addr_t low = mirror_low(mirror);
	bus_addr_t offset = 0;
	do
	{
		// Each copy uses up a reference and the caller brought one, so four copies add three.
		// Further copies inside a sub-table are counted by its own loop.
		if (offset)
			handler->add_references(1);
		if (low)
			populate_mirror_subdispatch(((start | offset) >> LowBits) & BITMASK, start | offset, end | offset, range_start | offset, range_end | offset, low, handler);
		else
			populate_nomirror(start | offset, end | offset, range_start | offset, range_end | offset, handler);
		// Steps through the subsets of high in rising order and returns to 0 after the last. For
		// 0x14000 the offsets are 0, 0x4000, 0x10000 and 0x14000. With no high bits the body runs
		// once.
		offset = (offset - high) & high;
	}
	while (offset);
}

template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::populate_mirror_subdispatch(bus_addr_t slot, bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
		bus_addr_t mirror, inh *handler)
{
	// OR-ing the mirror into range_end gives the end of the topmost copy in this slot: a range of
	// 0x0000 to 0x00ff with mirror 0x0300 reaches 0x03ff, so the slots above are trimmed to start
	// no lower than 0x0400.
	mirror_trim(slot, range_start, range_end | mirror);
	mirror_subtable(slot)->populate_mirror(start, end, range_start, range_end, mirror, handler);
}

// Same walk over the mirror bits for narrow devices. mappings is passed through all copies, so a
// copy over the same previous handlers reuses the units handlers made for the first. Each
// unmirrored install starts with both edge flags, because each copy has its own first and last
// unit.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::populate_mismatched_mirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, bus_addr_t mirror,
		const memory_units_descriptor<Width, AddrShift> &descriptor, std::vector<mapping> &mappings)
{
	const bus_addr_t high = mirror & HIGHMASK;
	const bus_addr_t low = mirror_low(mirror);
	bus_addr_t offset = 0;
	do
	{
		if (low)
			populate_mismatched_mirror_subdispatch(((start | offset) >> LowBits) & BITMASK, start | offset, end | offset, range_start | offset, range_end | offset, low, descriptor, mappings);
		else
			populate_mismatched_nomirror(start | offset, end | offset, range_start | offset, range_end | offset, descriptor, 3, mappings);
		offset = (offset - high) & high;
	}
	while (offset);
}

template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::populate_mismatched_mirror_subdispatch(bus_addr_t slot, bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
		bus_addr_t mirror, const memory_units_descriptor<Width, AddrShift> &descriptor, std::vector<mapping> &mappings)
{
	mirror_trim(slot, range_start, range_end | mirror);
	mirror_subtable(slot)->populate_mismatched_mirror(start, end, range_start, range_end, mirror, descriptor, mappings);
}

// The same walk for handlers laid over existing ones. No references are added for the copies,
// since passthrough_patch counts one per slot.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::populate_passthrough_mirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, bus_addr_t mirror,
		passthrough *handler, std::vector<mapping> &mappings)
{
	const bus_addr_t high = mirror & HIGHMASK;
	const bus_addr_t low = mirror_low(mirror);
	bus_addr_t offset = 0;
	do
	{
		if (low)
			populate_passthrough_mirror_subdispatch(((start | offset) >> LowBits) & BITMASK, start | offset, end | offset, range_start | offset, range_end | offset, low, handler, mappings);
		else
			populate_passthrough_nomirror(start | offset, end | offset, range_start | offset, range_end | offset, handler, mappings);
		offset = (offset - high) & high;
	}
	while (offset);
}

template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::populate_passthrough_mirror_subdispatch(bus_addr_t slot, bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
		bus_addr_t mirror, passthrough *handler, std::vector<mapping> &mappings)
{
	mirror_trim(slot, range_start, range_end | mirror);
	mirror_subtable(slot)->populate_passthrough_mirror(start, end, range_start, range_end, mirror, handler, mappings);
}

template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::passthrough_slot(bus_addr_t slot, bus_addr_t range_start, bus_addr_t range_end,
		passthrough *handler, std::vector<mapping> &mappings)
{
	passthrough_patch(handler, mappings, m_update_handlers[slot]);
	// The new instance wraps just this slot's old handler, so its range may reach neither beyond
	// the install nor beyond what the old handler served.
	m_update_ranges[slot].intersect(range_start, range_end);
}

// Lays a passthrough over whatever the area holds. Unlike populate_nomirror, which replaces a
// fully covered sub-table, this must go down into it, because each leaf needs wrapping on its own.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::populate_passthrough_nomirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
		passthrough *handler, std::vector<mapping> &mappings)
{
	bus_addr_t start_entry = (start >> LowBits) & BITMASK;
	bus_addr_t end_entry = (end >> LowBits) & BITMASK;
	if (start_entry > 0)
		range_cut_before(range_start - 1, int(start_entry));
	if (end_entry < COUNT - 1)
		range_cut_after(range_end + 1, int(end_entry));

	if constexpr (Level == 1)
	{
		if (start_entry == end_entry)
		{
			inh *const h = m_update_handlers[start_entry];
			// Tested before the whole-slot case: wrapping the sub-table itself would put one
			// instance in front of many different handlers.
			if (h->flags() & handler_entry::KIND_DISPATCH)
				static_cast<subdispatch *>(h)->populate_passthrough_nomirror(start, end, range_start, range_end, handler, mappings);
			else if ((start & LOWMASK) == 0 && (end & LOWMASK) == LOWMASK)
				passthrough_slot(start_entry, range_start, range_end, handler, mappings);
			else
				populate_passthrough_nomirror_subdispatch(start_entry, start, end, range_start, range_end, handler, mappings);
			return;
		}

		if (start & LOWMASK)
		{
			populate_passthrough_nomirror_subdispatch(start_entry, start, start | LOWMASK, range_start, range_end, handler, mappings);
			start_entry++;
		}
		if ((end & LOWMASK) != LOWMASK)
		{
			populate_passthrough_nomirror_subdispatch(end_entry, end & ~LOWMASK, end, range_start, range_end, handler, mappings);
			end_entry--;
		}
		// The second test covers the case in which head and tail used up all slots and the run is
		// empty.
		for (bus_addr_t s = start_entry; s <= end_entry && start_entry <= end_entry; s++)
		{
			inh *const h = m_update_handlers[s];
			if (h->flags() & handler_entry::KIND_DISPATCH)
				static_cast<subdispatch *>(h)->populate_passthrough_nomirror(s << LowBits, (s << LowBits) | LOWMASK, range_start, range_end, handler, mappings);
			else
				passthrough_slot(s, range_start, range_end, handler, mappings);
		}
	}
	else
	{
		for (bus_addr_t s = start_entry; s <= end_entry; s++)
			passthrough_slot(s, range_start, range_end, handler, mappings);
	}
}

template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::populate_passthrough_nomirror_subdispatch(bus_addr_t slot, bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
		passthrough *handler, std::vector<mapping> &mappings)
{
	// The split keeps the old handler in all slots of the sub-table, so the uncovered ones stay
	// unwrapped.
	mirror_subtable(slot)->populate_passthrough_nomirror(start, end, range_start, range_end, handler, mappings);
}

// One instance per distinct handler met by the install, shared by every slot
// that held it, at every level and in every copy.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::passthrough_patch(passthrough *handler, std::vector<mapping> &mappings, inh *&slot_ref)
{
	inh *const previous = slot_ref;
	inh *replacement = nullptr;
	// The search goes by the previous handler alone; the unit key plays no part here and is stored
	// as 0.
	for (const mapping &m : mappings)
		if (m.previous == previous)
		{
			replacement = m.patched;
			replacement->add_references(1);
			break;
		}
	if (!replacement)
	{
		replacement = handler->instantiate(previous);
		try
		{
			mappings.push_back(mapping{ previous, replacement, 0 });
		}
		catch (...)
		{
			// The new instance is in no slot yet, so this function still owns it and must give it
			// up. The slot keeps its old handler.
			replacement->release_reference();
			throw;
		}
	}
	// The slot is switched before the old handler is released, so it does not refer to a handler
	// it no longer owns.
	slot_ref = replacement;
	previous->release_reference();
}

// Takes the given passthroughs out of the update side, putting back the handler beneath each.
// Sub-tables are searched in turn. Recorded ranges stay as the install narrowed them, which
// remains correct since the handler beneath served at least that much.
template <bool Write, int TableBits, int Width, int AddrShift>
void emu::detail::dispatch_table<Write, TableBits, Width, AddrShift>::detach(const std::unordered_set<handler_entry *> &handlers)
{
	for (std::uint32_t s = 0; s != COUNT; s++)
	{
		inh *const h = m_update_handlers[s];
		if (h->flags() & handler_entry::KIND_DISPATCH)
		{
			h->detach(handlers);
			continue;
		}
		if (!(h->flags() & handler_entry::KIND_PASSTHROUGH))
			continue;
		passthrough *const p = static_cast<passthrough *>(h);
		if (handlers.count(p))
		{
			inh *const under = p->get_subhandler();
			// Taken first, because releasing the passthrough may destroy it and, with it, the
			// reference it holds on the handler beneath.
			under->add_references(1);
			m_update_handlers[s] = under;
			p->release_reference();
		}
		else
			p->detach(handlers);
	}
}

namespace emu::detail {

// A view table of the bits the window needs; First is the smallest
// instance of the data width.
template <template <int, int, int> class Table, typename Base, int Width, int First, int... Bits>
Base *new_view_table(address_space *space, memory_view &view, std::integer_sequence<int, Bits...>)
{
	// The width is known only at run time, while the table type needs it as a constant. The fold
	// below tries the widths in turn and stops at the first match, so one table at most is
	// created. With First 3 and Bits 0, 1, 2, a result of 4 picks the second.
	const int bits = view_table_bits(view.m_window_start, view.m_window_end, Width);
	Base *result = nullptr;
	(void)((bits == First + Bits && (result = new Table<First + Bits, Width, 0>(space, view))) || ...);
	// Null if no width in the list matched, which the caller has to allow for.
	return result;
}

} // namespace emu::detail

// The access paths: one shift-and-mask, one slot load, the call as last act.
template <int TableBits, int Width, int AddrShift>
typename handler_entry_read_dispatch<TableBits, Width, AddrShift>::uX handler_entry_read_dispatch<TableBits, Width, AddrShift>::read(bus_addr_t offset, uX mem_mask) const
{
	// There is no null test, so each slot of the active variant must hold a handler; unmapped
	// areas rely on the unmapped handler for this. The whole offset is passed on, as a sub-table
	// masks out its own bits.
	return this->m_active_handlers[(offset >> base::LowBits) & base::BITMASK]->read(offset, mem_mask);
}

template <int TableBits, int Width, int AddrShift>
std::pair<typename handler_entry_read_dispatch<TableBits, Width, AddrShift>::uX, std::uint16_t> handler_entry_read_dispatch<TableBits, Width, AddrShift>::read_flags(bus_addr_t offset, uX mem_mask) const
{
	// The flags come from the leaf and pass through each level unchanged.
	return this->m_active_handlers[(offset >> base::LowBits) & base::BITMASK]->read_flags(offset, mem_mask);
}

template <int TableBits, int Width, int AddrShift>
void handler_entry_write_dispatch<TableBits, Width, AddrShift>::write(bus_addr_t offset, uX data, uX mem_mask) const
{
	return this->m_active_handlers[(offset >> base::LowBits) & base::BITMASK]->write(offset, data, mem_mask);
}

template <int TableBits, int Width, int AddrShift>
std::uint16_t handler_entry_write_dispatch<TableBits, Width, AddrShift>::write_flags(bus_addr_t offset, uX data, uX mem_mask) const
{
	// Goes through the active pair like the reads do, so a select_a call takes effect from the
	// next access on.
	return this->m_active_handlers[(offset >> base::LowBits) & base::BITMASK]->write_flags(offset, data, mem_mask);
}

// One table of each shape and direction: the common base, then the class.
#define KIRO_READ_DISPATCH_INSTANCE(bits, width) \
	template class emu::detail::dispatch_table<false, bits, width, 0>; \
	template class handler_entry_read_dispatch<bits, width, 0>;
// The base is named explicitly because instantiating a class does not instantiate the members of
// its base. Tables are made for AddrShift 0 only.
#define KIRO_WRITE_DISPATCH_INSTANCE(bits, width) \
	template class emu::detail::dispatch_table<true, bits, width, 0>; \
	template class handler_entry_write_dispatch<bits, width, 0>;

#endif // KIRO_EMU_MEMORY_HED_IMPL_H
