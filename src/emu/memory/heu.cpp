/*
 * Splits an access on a bus unit among 8-bit handlers, each serving its own lanes, and merges
 * their answers. The constructors build a list of sub-units from a descriptor, optionally keeping
 * those of an earlier handler whose lanes are left alone, and then sort it by offset. Accesses
 * walk that list, skip sub-units that mem_mask does not touch, and shift data and mask between bus
 * and sub-unit position. Each list slot owns one reference on its handler, taken while building
 * and given back by the destructor. The read and write classes share the list helpers; the read
 * side adds a default value for lanes that nobody serves.
 */
#include "emu/memory/heu.h"

#include "emu/emu_exception.h"
#include "emu/memory/aspace.h"

#include <algorithm>

namespace emu::detail {

// Formats a lane mask as \"high-low\" bit numbers by testing the lowest bit of each byte going up
// and the highest bit going down. For 0xff00 the first loop stops at 8 and the second at 15,
// giving \"15-8\".
template <typename uX>
std::string units_mask_to_range(uX mask)
{
	constexpr int BITS = 8 * sizeof(uX);
	int start = -1, end = -1;
	for (int i = 0; i < BITS; i += 8)
		if (mask & (uX(1) << i))
		{
			start = i;
			break;
		}
	for (int i = BITS - 1; i >= 0; i -= 8)
		if (mask & (uX(1) << i))
		{
			end = i;
			break;
		}
	// Reached with an empty mask, or with one that lacks a lane's edge bits: 0x0f00 has a start of
	// 8 but no end.
	if (start < 0 || end < 0)
		return "???";
	return std::to_string(end) + "-" + std::to_string(start);
}

// These helpers are explicitly instantiated for the 8-bit and 16-bit masks, so code elsewhere can
// link to them without seeing the body.
template std::string units_mask_to_range<std::uint8_t>(std::uint8_t);
template std::string units_mask_to_range<std::uint16_t>(std::uint16_t);

namespace {

// Joins one colon-separated group per sub-unit with spaces, in list order; an empty list gives an
// empty string.
template <typename Info>
std::string units_name(const Info *infos, unsigned count)
{
	std::string result;
	for (unsigned i = 0; i != count; i++)
	{
		const Info &si = infos[i];
		if (!result.empty())
			result += ' ';
		// The int casts matter: shifts and offsets are stored in byte-sized fields, and the cast
		// makes it plain that they print as numbers.
		result += units_mask_to_range(si.m_amask) + ':' + units_mask_to_range(si.m_dmask) + ':' + std::to_string(int(si.m_ashift)) + ':'
				+ std::to_string(int(si.m_offset)) + ':' + std::to_string(int(si.m_dshift)) + ':' + si.m_handler->name();
	}
	return result;
}

inline bus_addr_t subunit_offset(bus_addr_t offset, std::int8_t ashift, std::uint8_t unit)
{
	return (offset >> ashift) + unit;
}

// The sub-unit lists, alike in both directions.

// Every sub-unit is called as an 8-bit handler, so anything else is refused
// here, where the handler is built, rather than at an access.
template <std::size_t N, typename Descriptor, typename Entries>
void units_check(const Descriptor &desc, const Entries &entries, unsigned kept)
{
	// Width 0 means 8 bits, as in the 8 << width of the message. The accessors cast the stored
	// handlers to the <0, 0> type without a check, so this test is what they rely on.
	if (desc.get_subunit_width() != 0)
		throw emu_fatalerror("Units handler for range 0x%X-0x%X: sub-unit width %d is not supported\n", desc.get_range_start(),
				desc.get_range_end(), 8 << desc.get_subunit_width());
	// lanes are disjoint, so a sound descriptor never overflows the array
	if (kept + entries.size() > N)
		throw emu_fatalerror("Units handler for range 0x%X-0x%X: more sub-units than bus lanes\n", desc.get_range_start(), desc.get_range_end());
}


// Keeps the sub-units of the previous handler whose lanes the new entries
// leave alone.
template <typename Info, std::size_t N, typename Descriptor, typename Entries>
void units_keep_uncovered(Info (&infos)[N], std::uint8_t &count, const Descriptor &desc, const Entries &entries, const Info *previous,
		unsigned previous_count)
{
	// Union of the data lanes that the new entries claim. One shared bit is enough to drop an old
	// sub-unit: with covered at 0x00ff, an old mask of 0xff00 is kept and one of 0x00ff is not.
	decltype(Info::m_dmask) covered = 0;
	for (const auto &e : entries)
		covered |= e.m_dmask;

	// refused before any reference is taken, so nothing leaks
	unsigned kept = 0;
	// This pass only counts. It must use the same condition as the copying loop below, or the
	// capacity check would test the wrong total.
	for (unsigned i = 0; i != previous_count; i++)
		if (!(previous[i].m_dmask & covered))
			kept++;
	units_check<N>(desc, entries, kept);

	for (unsigned i = 0; i != previous_count; i++)
		if (!(previous[i].m_dmask & covered))
		{
			infos[count] = previous[i];
			// The previous handler keeps its own reference, so both lists now share this
			// sub-handler and each releases it separately.
			infos[count].m_handler->add_references(1);
			count++;
		}
}

// A copy of every sub-unit over a copy of its handler. On failure the
// earlier copies are given back; the copy is abandoned.
template <typename Leaf, typename Info, std::size_t N>
void units_copy(Info (&infos)[N], std::uint8_t &count, const Info *src, unsigned src_count)
{
	// Called from a constructor, whose destructor does not run if it throws, so the copies made so
	// far have to be released here.
	try
	{
		for (; count != src_count; count++)
		{
			infos[count] = src[count];
			// dup() may throw. count has not yet moved past this slot, so the cleanup skips it and
			// never releases the source's handler, which the line above had copied in.
			infos[count].m_handler = static_cast<Leaf *>(src[count].m_handler)->dup();
		}
	}
	catch (...)
	{
		while (count)
			infos[--count].m_handler->release_reference();
		// Passed on after the cleanup, so the caller sees the original failure and no half-filled
		// handler comes into being.
		throw;
	}
}

// Gives back one reference per slot, so a handler that serves two lanes is released twice.
template <typename Info>
void units_release(const Info *infos, unsigned count)
{
	for (unsigned i = 0; i != count; i++)
		infos[i].m_handler->release_reference();
}

template <typename Info, std::size_t N, typename Descriptor, typename Entries>
void units_fill(Info (&infos)[N], std::uint8_t &count, const Descriptor &desc, const Entries &entries)
{
	// Checked before any reference is taken. When sub-units were kept, count already includes
	// them, and this repeats a total that has passed once.
	units_check<N>(desc, entries, count);
	handler_entry *const handler = desc.get_subunit_handler();
	// One handler serves all the new entries, so it gets one reference per slot: two entries add
	// two, which units_release later returns one by one.
	handler->add_references(std::uint32_t(entries.size()));
	for (const auto &e : entries)
	{
		Info &si = infos[count++];
		si.m_handler = handler;
		si.m_amask = e.m_amask;
		si.m_dmask = e.m_dmask;
		si.m_ashift = e.m_ashift;
		si.m_offset = e.m_offset;
		si.m_dshift = e.m_dshift;
		si.m_width = desc.get_subunit_width();
	}
}

template <typename Info>
void units_sort(Info *infos, unsigned count)
{
	// Sets the order in which the narrow handlers are called within one access. On equal offsets
	// the stable sort leaves kept sub-units ahead of new ones, since they were stored first.
	std::stable_sort(infos, infos + count, [](const Info &a, const Info &b) { return a.m_offset < b.m_offset; });
}

template <typename Info>
void units_enumerate(const Info *infos, unsigned count, handler_entry::reflist &refs)
{
	// Reports a handler once per slot, in line with the references the list holds.
	for (unsigned i = 0; i != count; i++)
		refs.add(infos[i].m_handler);
}

} // anonymous namespace

} // namespace emu::detail

//**************************************************************************
//  Read side
//**************************************************************************

template <int Width, int AddrShift>
handler_entry_read_units<Width, AddrShift>::handler_entry_read_units(const descriptor &desc, std::uint8_t ukey, address_space *space) :
	inh(space, handler_entry::KIND_UNITS), m_subunit_infos{}, m_default(0), m_subunits(0)
{
	// fill comes first because it sets the count that the sort works on.
	fill(desc, desc.get_entries_for_key(ukey));
	emu::detail::units_sort(m_subunit_infos, m_subunits);
}

template <int Width, int AddrShift>
handler_entry_read_units<Width, AddrShift>::handler_entry_read_units(const descriptor &desc, std::uint8_t ukey, const handler_entry_read_units *previous) :
	inh(previous->m_space, handler_entry::KIND_UNITS), m_subunit_infos{}, m_default(0), m_subunits(0)
{
	const auto &entries = desc.get_entries_for_key(ukey);
	// Kept sub-units have to be in the list before fill runs, because fill clears the default bits
	// of whatever lanes the list then covers.
	emu::detail::units_keep_uncovered(m_subunit_infos, m_subunits, desc, entries, previous->m_subunit_infos, previous->m_subunits);
	fill(desc, entries);
	emu::detail::units_sort(m_subunit_infos, m_subunits);
}

template <int Width, int AddrShift>
handler_entry_read_units<Width, AddrShift>::handler_entry_read_units(const handler_entry_read_units *src) :
	inh(src->m_space, handler_entry::KIND_UNITS), m_subunit_infos{}, m_default(src->m_default), m_subunits(0)
{
	// The source list is already sorted and its lanes are the same, so neither a sort nor a new
	// default is needed.
	emu::detail::units_copy<handler_entry_read<0, 0>>(m_subunit_infos, m_subunits, src->m_subunit_infos, src->m_subunits);
}

template <int Width, int AddrShift>
handler_entry_read_units<Width, AddrShift>::~handler_entry_read_units()
{
	emu::detail::units_release(m_subunit_infos, m_subunits);
}

template <int Width, int AddrShift>
void handler_entry_read_units<Width, AddrShift>::fill(const descriptor &desc, const std::vector<typename descriptor::entry> &entries)
{
	emu::detail::units_fill(m_subunit_infos, m_subunits, desc, entries);

	// Starts from the space's unmap value and clears the served lanes, so that read can OR the
	// answers in. With an unmap value of 0xffff and one sub-unit on 0xff00, the default is 0x00ff.
	m_default = uX(this->m_space->unmap());
	for (unsigned i = 0; i != m_subunits; i++)
		m_default &= uX(~m_subunit_infos[i].m_dmask);
}

template <int Width, int AddrShift>
typename handler_entry_read_units<Width, AddrShift>::uX handler_entry_read_units<Width, AddrShift>::read(bus_addr_t offset, uX mem_mask) const
{
	// Held for the access: a narrow handler may remove this one from the tables.
	auto *const self = const_cast<handler_entry_read_units *>(this);
	self->add_references(1);
	// Lanes without a sub-unit keep their unmap bits. A served lane that this access does not
	// select comes back as zero.
	uX result = m_default;
	for (unsigned i = 0; i != m_subunits; i++)
	{
		const subunit_info &si = m_subunit_infos[i];
		// Sub-units outside the accessed lanes are not called at all, so a narrow access causes no
		// side effects in its neighbours.
		if (mem_mask & si.m_amask)
		{
			const bus_addr_t aoffset = emu::detail::subunit_offset(offset, si.m_ashift, si.m_offset);
			// The mask is moved down to the sub-unit's own position: 0xff00 with a shift of 8
			// becomes 0xff.
			const std::uint8_t value = static_cast<handler_entry_read<0, 0> *>(si.m_handler)->read(aoffset, std::uint8_t(mem_mask >> si.m_dshift));
			// Widened before the shift, so the byte is not cut off: 0x12 with a shift of 8 becomes
			// 0x1200, and over a default of 0x00ff the result is 0x12ff.
			result |= uX(uX(value) << si.m_dshift);
		}
	}
	// This may destroy the handler, so it comes after the last use of the list; what follows uses
	// locals.
	self->release_reference();
	return result;
}

template <int Width, int AddrShift>
std::pair<typename handler_entry_read_units<Width, AddrShift>::uX, std::uint16_t> handler_entry_read_units<Width, AddrShift>::read_flags(bus_addr_t offset, uX mem_mask) const
{
	auto *const self = const_cast<handler_entry_read_units *>(this);
	self->add_references(1);
	uX result = m_default;
	std::uint16_t flags = 0;
	for (unsigned i = 0; i != m_subunits; i++)
	{
		const subunit_info &si = m_subunit_infos[i];
		if (mem_mask & si.m_amask)
		{
			const bus_addr_t aoffset = emu::detail::subunit_offset(offset, si.m_ashift, si.m_offset);
			const auto [value, f] = static_cast<handler_entry_read<0, 0> *>(si.m_handler)->read_flags(aoffset, std::uint8_t(mem_mask >> si.m_dshift));
			result |= uX(uX(value) << si.m_dshift);
			// Flags of the sub-units called are ORed together; if none is called the result is 0.
			flags |= f;
		}
	}
	self->release_reference();
	return std::make_pair(result, flags);
}

template <int Width, int AddrShift>
std::string handler_entry_read_units<Width, AddrShift>::name() const
{
	return emu::detail::units_name(m_subunit_infos, m_subunits);
}

template <int Width, int AddrShift>
void handler_entry_read_units<Width, AddrShift>::enumerate_references(handler_entry::reflist &refs) const
{
	emu::detail::units_enumerate(m_subunit_infos, m_subunits, refs);
}

// Copies the sub-handlers as well, unlike the rebuilding constructor, which shares the ones it
// keeps.
template <int Width, int AddrShift>
typename handler_entry_read_units<Width, AddrShift>::inh *handler_entry_read_units<Width, AddrShift>::dup()
{
	return new handler_entry_read_units(this);
}

//**************************************************************************
//  Write side
//**************************************************************************

template <int Width, int AddrShift>
handler_entry_write_units<Width, AddrShift>::handler_entry_write_units(const descriptor &desc, std::uint8_t ukey, address_space *space) :
	inh(space, handler_entry::KIND_UNITS), m_subunit_infos{}, m_subunits(0)
{
	// No default value is prepared on this side: written lanes without a sub-unit are simply
	// dropped.
	fill(desc, desc.get_entries_for_key(ukey));
	emu::detail::units_sort(m_subunit_infos, m_subunits);
}

template <int Width, int AddrShift>
handler_entry_write_units<Width, AddrShift>::handler_entry_write_units(const descriptor &desc, std::uint8_t ukey, const handler_entry_write_units *previous) :
	inh(previous->m_space, handler_entry::KIND_UNITS), m_subunit_infos{}, m_subunits(0)
{
	const auto &entries = desc.get_entries_for_key(ukey);
	// Same order as on the read side: kept sub-units first, then the new ones, then the sort over
	// both.
	emu::detail::units_keep_uncovered(m_subunit_infos, m_subunits, desc, entries, previous->m_subunit_infos, previous->m_subunits);
	fill(desc, entries);
	emu::detail::units_sort(m_subunit_infos, m_subunits);
}

template <int Width, int AddrShift>
handler_entry_write_units<Width, AddrShift>::handler_entry_write_units(const handler_entry_write_units *src) :
	inh(src->m_space, handler_entry::KIND_UNITS), m_subunit_infos{}, m_subunits(0)
{
	// The write leaf type is named here because dup() is called through it; the slots themselves
	// store the plain base pointer.
	emu::detail::units_copy<handler_entry_write<0, 0>>(m_subunit_infos, m_subunits, src->m_subunit_infos, src->m_subunits);
}

template <int Width, int AddrShift>
handler_entry_write_units<Width, AddrShift>::~handler_entry_write_units()
{
	emu::detail::units_release(m_subunit_infos, m_subunits);
}

template <int Width, int AddrShift>
void handler_entry_write_units<Width, AddrShift>::fill(const descriptor &desc, const std::vector<typename descriptor::entry> &entries)
{
	emu::detail::units_fill(m_subunit_infos, m_subunits, desc, entries);
}

template <int Width, int AddrShift>
void handler_entry_write_units<Width, AddrShift>::write(bus_addr_t offset, uX data, uX mem_mask) const
{
	auto *const self = const_cast<handler_entry_write_units *>(this);
	// Keeps the list alive through the loop, even if one of the narrow writes takes this handler
	// out of the tables.
	self->add_references(1);
	for (unsigned i = 0; i != m_subunits; i++)
	{
		const subunit_info &si = m_subunit_infos[i];
		if (mem_mask & si.m_amask)
		{
			const bus_addr_t aoffset = emu::detail::subunit_offset(offset, si.m_ashift, si.m_offset);
			// Data and mask are shifted alike and cut to a byte: 0x1234 with a shift of 8 hands
			// over 0x12, and a mask of 0xffff becomes 0xff.
			static_cast<handler_entry_write<0, 0> *>(si.m_handler)->write(aoffset, std::uint8_t(data >> si.m_dshift), std::uint8_t(mem_mask >> si.m_dshift));
		}
	}
	self->release_reference();
}

template <int Width, int AddrShift>
std::uint16_t handler_entry_write_units<Width, AddrShift>::write_flags(bus_addr_t offset, uX data, uX mem_mask) const
{
	auto *const self = const_cast<handler_entry_write_units *>(this);
	self->add_references(1);
	std::uint16_t flags = 0;
	for (unsigned i = 0; i != m_subunits; i++)
	{
		const subunit_info &si = m_subunit_infos[i];
		if (mem_mask & si.m_amask)
		{
			const bus_addr_t aoffset = emu::detail::subunit_offset(offset, si.m_ashift, si.m_offset);
			// Each selected sub-unit is written whatever flags the earlier ones returned; the
			// flags are gathered and stop nothing.
			flags |= static_cast<handler_entry_write<0, 0> *>(si.m_handler)->write_flags(aoffset, std::uint8_t(data >> si.m_dshift), std::uint8_t(mem_mask >> si.m_dshift));
		}
	}
	self->release_reference();
	return flags;
}

template <int Width, int AddrShift>
std::string handler_entry_write_units<Width, AddrShift>::name() const
{
	return emu::detail::units_name(m_subunit_infos, m_subunits);
}

template <int Width, int AddrShift>
void handler_entry_write_units<Width, AddrShift>::enumerate_references(handler_entry::reflist &refs) const
{
	emu::detail::units_enumerate(m_subunit_infos, m_subunits, refs);
}

template <int Width, int AddrShift>
typename handler_entry_write_units<Width, AddrShift>::inh *handler_entry_write_units<Width, AddrShift>::dup()
{
	return new handler_entry_write_units(this);
}

// The member bodies live in this file, so a width that is not listed here would fail to link.
template class handler_entry_read_units<0, 0>;
template class handler_entry_read_units<1, 0>;
template class handler_entry_write_units<0, 0>;
template class handler_entry_write_units<1, 0>;
