#include "emu/memory/mud.h"

#include "emu/emu_exception.h"

namespace {

// The n low bits set; every bit of the bus when n reaches its width.
template <typename T>
constexpr T ones(int n)
{
	if (n <= 0)
		return 0;
	if (n >= int(8 * sizeof(T)))
		return T(~T(0));
	return T((T(1) << n) - 1);
}

// The lanes of bpu bits that a mask touches, one key bit per lane.
template <typename T>
std::uint8_t mask_to_ukey(T mask, std::uint32_t bpu)
{
	std::uint8_t key = 0;
	for (std::uint32_t i = 0, lane = 0; i < 8 * sizeof(T); i += bpu, lane++)
		if (mask & (ones<T>(bpu) << i))
			key |= std::uint8_t(1 << lane);
	return key;
}

} // anonymous namespace

template <int Width, int AddrShift>
memory_units_descriptor<Width, AddrShift>::memory_units_descriptor(std::uint8_t access_width, endianness_t endian, handler_entry *handler,
		bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t mask, uX unitmask, int cswidth) :
	m_range_start(addrstart), m_range_end(addrend), m_handler(handler), m_keymap{}, m_access_width(access_width), m_access_endian(endian)
{
	constexpr int BUS_BITS = 8 << Width;
	// The units handlers call their sub-units as 8-bit handlers; nothing
	// else of a narrower width exists on these buses.
	if (access_width != 0 || Width == 0)
		throw emu_fatalerror("Units handler for range 0x%X-0x%X: sub-unit width %d is not supported on a %d-bit bus\n", addrstart, addrend,
				8 << access_width, BUS_BITS);

	constexpr bus_addr_t NATIVE_MASK = (bus_addr_t(1) << (Width + AddrShift)) - 1;
	const std::uint32_t bpu = 8u << access_width;

	m_addrstart = addrstart & ~NATIVE_MASK;
	m_addrend = addrend & ~NATIVE_MASK;

	// Lanes of the first and of the last bus unit inside the range.
	uX smask, emask;
	if (endian == ENDIANNESS_BIG)
	{
		smask = ones<uX>(BUS_BITS - 8 * int(addrstart - m_addrstart));
		emask = uX(~ones<uX>(BUS_BITS - 8 * int(addrend - m_addrend + 1)));
	}
	else
	{
		smask = uX(~ones<uX>(8 * int(addrstart - m_addrstart)));
		emask = ones<uX>(8 * int(addrend - m_addrend + 1));
	}

	const uX umasks[4] = { unitmask, uX(unitmask & smask), uX(unitmask & emask), uX(unitmask & smask & emask) };
	for (int k = 0; k != 4; k++)
		m_keymap[k] = mask_to_ukey<uX>(umasks[k], bpu);

	std::uint32_t active = 0;
	for (std::uint32_t i = 0; i < std::uint32_t(BUS_BITS); i += bpu)
		if (unitmask & (ones<uX>(bpu) << i))
			active++;

	int active_log2;
	switch (active)
	{
	case 1: active_log2 = 0; break;
	case 2: active_log2 = 1; break;
	case 4: active_log2 = 2; break;
	case 8: active_log2 = 3; break;
	default:
		// the install checks refuse such masks; never end the host's process over one
		throw emu_fatalerror("Unit mask 0x%X of range 0x%X-0x%X serves no whole lane of the bus\n", unsigned(unitmask), addrstart, addrend);
	}

	const int ashift = Width + AddrShift - active_log2;
	if (ashift >= 0)
	{
		m_handler_start = addrstart >> ashift;
		m_handler_mask = mask >> ashift;
	}
	else
	{
		m_handler_start = addrstart << -ashift;
		m_handler_mask = (mask << -ashift) | ones<bus_addr_t>(-ashift);
	}

	for (int k = 0; k != 4; k++)
		if (m_entries_for_key.find(m_keymap[k]) == m_entries_for_key.end())
			generate(m_keymap[k], unitmask, umasks[k], std::uint32_t(cswidth), bpu, ashift, active);
}

template <int Width, int AddrShift>
void memory_units_descriptor<Width, AddrShift>::generate(std::uint8_t ukey, uX gumask, uX umask, std::uint32_t cswidth, std::uint32_t bpu, int ashift, std::uint32_t active)
{
	constexpr std::uint32_t BUS_BITS = 8 << Width;
	std::vector<entry> &entries = m_entries_for_key[ukey];

	if (!cswidth)
		cswidth = bpu;
	const uX csmask = ones<uX>(int(cswidth));
	const uX dmask = ones<uX>(int(bpu));

	std::uint32_t index = 0;
	for (std::uint32_t i = 0; i < BUS_BITS; i += bpu)
	{
		const uX lane = uX(dmask << i);
		if (umask & lane)
		{
			const std::uint32_t cs_shift = i & ~(cswidth - 1);
			const uX amask = cs_shift < BUS_BITS ? uX(csmask << cs_shift) : uX(0);
			const std::uint32_t offset = (m_access_endian == ENDIANNESS_BIG) ? active - 1 - index : index;
			entries.push_back(entry{ amask, lane, std::int8_t(ashift), std::uint8_t(i), std::uint8_t(offset) });
		}
		if (gumask & lane)
			index++;
	}
}

template class memory_units_descriptor<1, 0>;
