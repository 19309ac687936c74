/*
 * Splits one wide bus access into accesses to narrower handlers, one per subunit, and joins the
 * results. A descriptor supplies the subunits for a key; fill() stores them and sort_subunits()
 * puts them in offset order, after which reads and writes walk the array and skip those the memory
 * mask does not touch. Each slot owns one reference to its handler, even when several slots share
 * it. The write side mirrors the read side but needs no default value for undriven lanes.
 */
#include "emu/emumem_heu.h"

#include "emu/emumem_aspace.h"

#include <algorithm>
#include <cstdlib>

namespace emu::detail {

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
	if (start < 0 || end < 0)
		return "???";
	return std::to_string(end) + "-" + std::to_string(start);
}

// The body is visible only in this source file, so other code can link against these two types
// alone.
template std::string units_mask_to_range<std::uint8_t>(std::uint8_t);
template std::string units_mask_to_range<std::uint16_t>(std::uint16_t);

namespace {

// Joins the subunits with spaces, each as address mask, data mask, address shift, offset, data
// shift and handler name. A high byte lane with no address shift and offset 0 reads
// "15-8:15-8:0:0:8:" and then the name. Info is a template parameter because the read and write
// classes each have their own subunit type.
template <typename Info>
std::string units_name(const Info *infos, unsigned count)
{
	std::string result;
	for (unsigned i = 0; i != count; i++)
	{
		const Info &si = infos[i];
		if (!result.empty())
			result += ' ';
		result += units_mask_to_range(si.m_amask) + ':' + units_mask_to_range(si.m_dmask) + ':' + std::to_string(int(si.m_ashift)) + ':'
				+ std::to_string(int(si.m_offset)) + ':' + std::to_string(int(si.m_dshift)) + ':' + si.m_handler->name();
	}
	return result;
}

inline bus_addr_t subunit_offset(bus_addr_t offset, std::int8_t ashift, std::uint8_t unit)
{
	// For example, offset 6 with a shift of 1 and unit 1 gives 3 + 1 = 4.
	return (offset >> ashift) + unit;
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
	fill(desc, desc.get_entries_for_key(ukey));
	sort_subunits();
}

// Builds a handler that overlays new lanes on an existing one. With old lanes 0x00ff and 0xff00
// and a new entry for 0xff00, the low lane is carried over and the high one replaced. An old
// subunit that overlaps the new lanes even in part is dropped whole.
template <int Width, int AddrShift>
handler_entry_read_units<Width, AddrShift>::handler_entry_read_units(const descriptor &desc, std::uint8_t ukey, const handler_entry_read_units *previous) :
	inh(previous->m_space, handler_entry::KIND_UNITS), m_subunit_infos{}, m_default(0), m_subunits(0)
{
	const auto &entries = desc.get_entries_for_key(ukey);
	uX covered = 0;
	for (const auto &e : entries)
		covered |= e.m_dmask;

	for (unsigned i = 0; i != previous->m_subunits; i++)
		if (!(previous->m_subunit_infos[i].m_dmask & covered))
		{
			m_subunit_infos[m_subunits] = previous->m_subunit_infos[i];
			// The previous handler keeps its own reference and releases it in its destructor, so
			// the copied slot needs another.
			m_subunit_infos[m_subunits].m_handler->add_references(1);
			m_subunits++;
		}
	// Must follow the copying: it appends after the kept slots, and its default value has to leave
	// out their lanes too.
	fill(desc, entries);
	sort_subunits();
}

// Copies deeply: each narrow handler is duplicated, not shared, and the default value is taken
// over as it stands.
template <int Width, int AddrShift>
handler_entry_read_units<Width, AddrShift>::handler_entry_read_units(const handler_entry_read_units *src) :
	inh(src->m_space, handler_entry::KIND_UNITS), m_subunit_infos{}, m_default(src->m_default), m_subunits(0)
{
	try
	{
		for (; m_subunits != src->m_subunits; m_subunits++)
		{
			m_subunit_infos[m_subunits] = src->m_subunit_infos[m_subunits];
			// If dup() throws, this slot still holds the source's pointer, but m_subunits has not
			// yet counted it, so the cleanup releases only finished duplicates.
			m_subunit_infos[m_subunits].m_handler = static_cast<handler_entry_read<0, 0> *>(src->m_subunit_infos[m_subunits].m_handler)->dup();
		}
	}
	catch (...)
	{
		// The destructor does not run for an object whose constructor throws, so the references
		// are given back here.
		while (m_subunits)
			m_subunit_infos[--m_subunits].m_handler->release_reference();
		throw;
	}
}

template <int Width, int AddrShift>
handler_entry_read_units<Width, AddrShift>::~handler_entry_read_units()
{
	for (unsigned i = 0; i != m_subunits; i++)
		m_subunit_infos[i].m_handler->release_reference();
}

template <int Width, int AddrShift>
void handler_entry_read_units<Width, AddrShift>::fill(const descriptor &desc, const std::vector<typename descriptor::entry> &entries)
{
	// Lanes are disjoint, so a sound descriptor never overflows the array.
	if (m_subunits + entries.size() > SUBUNIT_COUNT)
		std::abort();
	handler_entry *const handler = desc.get_subunit_handler();
	// All entries use the same handler, and the destructor releases once per slot, so two entries
	// take two references.
	handler->add_references(std::uint32_t(entries.size()));
	for (const auto &e : entries)
	{
		subunit_info &si = m_subunit_infos[m_subunits++];
		si.m_handler = handler;
		si.m_amask = e.m_amask;
		si.m_dmask = e.m_dmask;
		si.m_ashift = e.m_ashift;
		si.m_offset = e.m_offset;
		si.m_dshift = e.m_dshift;
		si.m_width = desc.get_subunit_width();
	}

	// Keeps the unmapped value only in lanes no subunit drives: 0xffff with one subunit on 0x00ff
	// leaves 0xff00. The driven lanes must be zero because read() ORs data into them. A driven
	// lane that the memory mask skips therefore reads as zero, not as the unmapped value.
	m_default = uX(this->m_space->unmap());
	for (unsigned i = 0; i != m_subunits; i++)
		m_default &= uX(~m_subunit_infos[i].m_dmask);
}

template <int Width, int AddrShift>
void handler_entry_read_units<Width, AddrShift>::sort_subunits()
{
	// The order decides which narrow handler is called first, which shows when accesses have side
	// effects. Being stable, the sort keeps carried-over subunits ahead of new ones with the same
	// offset.
	std::stable_sort(m_subunit_infos, m_subunit_infos + m_subunits,
			[](const subunit_info &a, const subunit_info &b) { return a.m_offset < b.m_offset; });
}

template <int Width, int AddrShift>
typename handler_entry_read_units<Width, AddrShift>::uX handler_entry_read_units<Width, AddrShift>::read(bus_addr_t offset, uX mem_mask) const
{
	// Held for the access: a narrow handler may remove this one from the tables.
	auto *const self = const_cast<handler_entry_read_units *>(this);
	self->add_references(1);
	uX result = m_default;
	for (unsigned i = 0; i != m_subunits; i++)
	{
		const subunit_info &si = m_subunit_infos[i];
		if (mem_mask & si.m_amask)
		{
			const bus_addr_t aoffset = emu::detail::subunit_offset(offset, si.m_ashift, si.m_offset);
			// The cast below is valid only for width 0 handlers, so any other width stops the
			// program first.
			if (si.m_width != 0)
				std::abort();
			// Mask and data move by the same shift: with a shift of 8, mask 0xff00 reaches the
			// handler as 0xff, and a returned 0x12 lands in the result as 0x1200.
			const std::uint8_t value = static_cast<handler_entry_read<0, 0> *>(si.m_handler)->read(aoffset, std::uint8_t(mem_mask >> si.m_dshift));
			result |= uX(uX(value) << si.m_dshift);
		}
	}
	// This may drop the last reference and destroy the object, so only locals may be used
	// afterwards.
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
			if (si.m_width != 0)
				std::abort();
			const auto [value, f] = static_cast<handler_entry_read<0, 0> *>(si.m_handler)->read_flags(aoffset, std::uint8_t(mem_mask >> si.m_dshift));
			result |= uX(uX(value) << si.m_dshift);
			// Flags of the subunits actually accessed are ORed together; skipped ones add nothing.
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
	// Reports a shared handler once per slot, to match the number of references held.
	for (unsigned i = 0; i != m_subunits; i++)
		refs.add(m_subunit_infos[i].m_handler);
}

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
	fill(desc, desc.get_entries_for_key(ukey));
	sort_subunits();
}

template <int Width, int AddrShift>
handler_entry_write_units<Width, AddrShift>::handler_entry_write_units(const descriptor &desc, std::uint8_t ukey, const handler_entry_write_units *previous) :
	inh(previous->m_space, handler_entry::KIND_UNITS), m_subunit_infos{}, m_subunits(0)
{
	const auto &entries = desc.get_entries_for_key(ukey);
	uX covered = 0;
	for (const auto &e : entries)
		covered |= e.m_dmask;

	for (unsigned i = 0; i != previous->m_subunits; i++)
		if (!(previous->m_subunit_infos[i].m_dmask & covered))
		{
			// Kept slots are packed to the front without gaps, since m_subunits is both the count
			// and the next free index.
			m_subunit_infos[m_subunits] = previous->m_subunit_infos[i];
			m_subunit_infos[m_subunits].m_handler->add_references(1);
			m_subunits++;
		}
	fill(desc, entries);
	sort_subunits();
}

template <int Width, int AddrShift>
handler_entry_write_units<Width, AddrShift>::handler_entry_write_units(const handler_entry_write_units *src) :
	inh(src->m_space, handler_entry::KIND_UNITS), m_subunit_infos{}, m_subunits(0)
{
	try
	{
		for (; m_subunits != src->m_subunits; m_subunits++)
		{
			// The copy brings the masks and shifts along; the next line then replaces the borrowed
			// handler pointer with an owned duplicate.
			m_subunit_infos[m_subunits] = src->m_subunit_infos[m_subunits];
			m_subunit_infos[m_subunits].m_handler = static_cast<handler_entry_write<0, 0> *>(src->m_subunit_infos[m_subunits].m_handler)->dup();
		}
	}
	catch (...)
	{
		while (m_subunits)
			m_subunit_infos[--m_subunits].m_handler->release_reference();
		throw;
	}
}

template <int Width, int AddrShift>
handler_entry_write_units<Width, AddrShift>::~handler_entry_write_units()
{
	for (unsigned i = 0; i != m_subunits; i++)
		m_subunit_infos[i].m_handler->release_reference();
}

template <int Width, int AddrShift>
void handler_entry_write_units<Width, AddrShift>::fill(const descriptor &desc, const std::vector<typename descriptor::entry> &entries)
{
	// Tested before any reference is taken or slot written, and it counts the slots carried over
	// from a previous handler.
	if (m_subunits + entries.size() > SUBUNIT_COUNT)
		std::abort();
	handler_entry *const handler = desc.get_subunit_handler();
	handler->add_references(std::uint32_t(entries.size()));
	for (const auto &e : entries)
	{
		subunit_info &si = m_subunit_infos[m_subunits++];
		si.m_handler = handler;
		si.m_amask = e.m_amask;
		si.m_dmask = e.m_dmask;
		si.m_ashift = e.m_ashift;
		si.m_offset = e.m_offset;
		si.m_dshift = e.m_dshift;
		si.m_width = desc.get_subunit_width();
	}
}

template <int Width, int AddrShift>
void handler_entry_write_units<Width, AddrShift>::sort_subunits()
{
	std::stable_sort(m_subunit_infos, m_subunit_infos + m_subunits,
			[](const subunit_info &a, const subunit_info &b) { return a.m_offset < b.m_offset; });
}

template <int Width, int AddrShift>
void handler_entry_write_units<Width, AddrShift>::write(bus_addr_t offset, uX data, uX mem_mask) const
{
	// The extra reference keeps this object and its array alive if a narrow write changes the
	// tables; without it the loop could go on through freed memory.
	auto *const self = const_cast<handler_entry_write_units *>(this);
	self->add_references(1);
	for (unsigned i = 0; i != m_subunits; i++)
	{
		const subunit_info &si = m_subunit_infos[i];
		if (mem_mask & si.m_amask)
		{
			const bus_addr_t aoffset = emu::detail::subunit_offset(offset, si.m_ashift, si.m_offset);
			if (si.m_width != 0)
				std::abort();
			// The casts cut the shifted values down to one lane: data 0x1234 with a shift of 8
			// passes on 0x12, and with a shift of 0 it passes on 0x34.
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
			if (si.m_width != 0)
				std::abort();
			// Each write must happen whatever flags came before, so the results are gathered with
			// |= and the loop has no early exit.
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
	for (unsigned i = 0; i != m_subunits; i++)
		refs.add(m_subunit_infos[i].m_handler);
}

template <int Width, int AddrShift>
typename handler_entry_write_units<Width, AddrShift>::inh *handler_entry_write_units<Width, AddrShift>::dup()
{
	return new handler_entry_write_units(this);
}

// Only these combinations exist for the linker, as the member bodies are defined in this source
// file. Another width or address shift needs its own line, and a wider data type also needs
// units_mask_to_range() for its masks.
template class handler_entry_read_units<0, 0>;
template class handler_entry_read_units<1, 0>;
template class handler_entry_write_units<0, 0>;
template class handler_entry_write_units<1, 0>;
