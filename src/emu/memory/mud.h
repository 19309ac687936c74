// How a handler narrower than the bus covers each bus unit of its range: the
// key map from range key to unit key and the prepared sub-units per unit key.
// Only the 16-bit form is ever built.
#ifndef KIRO_EMU_MEMORY_MUD_H
#define KIRO_EMU_MEMORY_MUD_H

#include "emu/memory/emumem.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

template <int Width, int AddrShift>
class memory_units_descriptor
{
public:
	using uX = typename emu::detail::handler_entry_size<Width>::uX;

	// One sub-unit access of the narrow handler.
	struct entry
	{
		uX m_amask;            // mem_mask bits that select it
		uX m_dmask;            // the one lane of bus data it serves
		std::int8_t m_ashift;  // right shift of the bus offset
		std::uint8_t m_dshift; // bit position of the lane
		std::uint8_t m_offset; // added to the shifted offset
	};

	memory_units_descriptor(std::uint8_t access_width, endianness_t endian, handler_entry *handler, bus_addr_t addrstart, bus_addr_t addrend,
			bus_addr_t mask, uX unitmask, int cswidth);

	// the range as requested, for messages
	bus_addr_t get_range_start() const noexcept { return m_range_start; }
	bus_addr_t get_range_end() const noexcept { return m_range_end; }

	bus_addr_t get_handler_start() const noexcept { return m_handler_start; }
	bus_addr_t get_handler_mask() const noexcept { return m_handler_mask; }

	std::uint8_t rkey_to_ukey(std::uint8_t rkey) const noexcept { return m_keymap[rkey]; }
	const std::vector<entry> &get_entries_for_key(std::uint8_t key) const { return m_entries_for_key.find(key)->second; }

	std::uint8_t get_subunit_width() const noexcept { return m_access_width; }
	endianness_t get_subunit_endian() const noexcept { return m_access_endian; }

	void set_subunit_handler(handler_entry *handler) noexcept { m_handler = handler; }
	handler_entry *get_subunit_handler() const noexcept { return m_handler; }

private:
	void generate(std::uint8_t ukey, uX gumask, uX umask, std::uint32_t cswidth, std::uint32_t bpu, int ashift, std::uint32_t active);

	std::map<std::uint8_t, std::vector<entry>> m_entries_for_key;
	bus_addr_t m_range_start;
	bus_addr_t m_range_end;
	bus_addr_t m_addrstart;
	bus_addr_t m_addrend;
	bus_addr_t m_handler_start;
	bus_addr_t m_handler_mask;
	handler_entry *m_handler;
	std::array<std::uint8_t, 4> m_keymap;
	std::uint8_t m_access_width;
	endianness_t m_access_endian;
};

extern template class memory_units_descriptor<1, 0>;

#endif // KIRO_EMU_MEMORY_MUD_H
