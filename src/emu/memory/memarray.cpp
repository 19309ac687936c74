#include "emu/memory/memarray.h"

#include "emu/emu_exception.h"
#include "emu/memory/aspace.h"

#include <bit>

namespace {

constexpr bool HOST_LITTLE = std::endian::native == std::endian::little;

// Lane swap for a narrow unit inside a wider word: zero when the memory's
// byte order is the host's, else the lane count less one.
template <bool MemLittle, int Ratio>
constexpr unsigned lane_xor = (MemLittle == HOST_LITTLE) ? 0 : Ratio - 1;

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

} // anonymous namespace

struct memory_array::accessor_pair
{
	int key;
	read_func read;
	write_func write;
};

#define KIRO_MEMARRAY_UNITS(Type) (static_cast<Type *>(m_base))

// 8-bit entries: one byte lane of a word.
#define KIRO_MEMARRAY_8(Bits, Suffix, Little) \
	u32 memory_array::read8_from_##Bits##Suffix(int index) const \
	{ return KIRO_MEMARRAY_UNITS(const u8)[unsigned(index) ^ lane_xor<Little, Bits / 8>]; } \
	void memory_array::write8_to_##Bits##Suffix(int index, u32 data) \
	{ KIRO_MEMARRAY_UNITS(u8)[unsigned(index) ^ lane_xor<Little, Bits / 8>] = u8(data); }

u32 memory_array::read8_from_8(int index) const { return KIRO_MEMARRAY_UNITS(const u8)[unsigned(index)]; }
void memory_array::write8_to_8(int index, u32 data) { KIRO_MEMARRAY_UNITS(u8)[unsigned(index)] = u8(data); }
KIRO_MEMARRAY_8(16, le, true)
KIRO_MEMARRAY_8(16, be, false)
KIRO_MEMARRAY_8(32, le, true)
KIRO_MEMARRAY_8(32, be, false)
KIRO_MEMARRAY_8(64, le, true)
KIRO_MEMARRAY_8(64, be, false)

// 16-bit entries: two bytes, one word, or one 16-bit lane of a wider word.
u32 memory_array::read16_from_8le(int index) const
{
	const u8 *const p = KIRO_MEMARRAY_UNITS(const u8) + unsigned(index) * 2;
	return p[0] | (u32(p[1]) << 8);
}
void memory_array::write16_to_8le(int index, u32 data)
{
	u8 *const p = KIRO_MEMARRAY_UNITS(u8) + unsigned(index) * 2;
	p[0] = u8(data);
	p[1] = u8(data >> 8);
}
u32 memory_array::read16_from_8be(int index) const
{
	const u8 *const p = KIRO_MEMARRAY_UNITS(const u8) + unsigned(index) * 2;
	return (u32(p[0]) << 8) | p[1];
}
void memory_array::write16_to_8be(int index, u32 data)
{
	u8 *const p = KIRO_MEMARRAY_UNITS(u8) + unsigned(index) * 2;
	p[0] = u8(data >> 8);
	p[1] = u8(data);
}
u32 memory_array::read16_from_16(int index) const { return KIRO_MEMARRAY_UNITS(const u16)[unsigned(index)]; }
void memory_array::write16_to_16(int index, u32 data) { KIRO_MEMARRAY_UNITS(u16)[unsigned(index)] = u16(data); }

#define KIRO_MEMARRAY_16(Bits, Suffix, Little) \
	u32 memory_array::read16_from_##Bits##Suffix(int index) const \
	{ return KIRO_MEMARRAY_UNITS(const u16)[unsigned(index) ^ lane_xor<Little, Bits / 16>]; } \
	void memory_array::write16_to_##Bits##Suffix(int index, u32 data) \
	{ KIRO_MEMARRAY_UNITS(u16)[unsigned(index) ^ lane_xor<Little, Bits / 16>] = u16(data); }

KIRO_MEMARRAY_16(32, le, true)
KIRO_MEMARRAY_16(32, be, false)
KIRO_MEMARRAY_16(64, le, true)
KIRO_MEMARRAY_16(64, be, false)

// 32-bit entries: four bytes, two 16-bit words, one word or half a 64-bit word.
u32 memory_array::read32_from_8le(int index) const
{
	const u8 *const p = KIRO_MEMARRAY_UNITS(const u8) + unsigned(index) * 4;
	return p[0] | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}
void memory_array::write32_to_8le(int index, u32 data)
{
	u8 *const p = KIRO_MEMARRAY_UNITS(u8) + unsigned(index) * 4;
	p[0] = u8(data);
	p[1] = u8(data >> 8);
	p[2] = u8(data >> 16);
	p[3] = u8(data >> 24);
}
u32 memory_array::read32_from_8be(int index) const
{
	const u8 *const p = KIRO_MEMARRAY_UNITS(const u8) + unsigned(index) * 4;
	return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3];
}
void memory_array::write32_to_8be(int index, u32 data)
{
	u8 *const p = KIRO_MEMARRAY_UNITS(u8) + unsigned(index) * 4;
	p[0] = u8(data >> 24);
	p[1] = u8(data >> 16);
	p[2] = u8(data >> 8);
	p[3] = u8(data);
}
u32 memory_array::read32_from_16le(int index) const
{
	const u16 *const p = KIRO_MEMARRAY_UNITS(const u16) + unsigned(index) * 2;
	return p[0] | (u32(p[1]) << 16);
}
void memory_array::write32_to_16le(int index, u32 data)
{
	u16 *const p = KIRO_MEMARRAY_UNITS(u16) + unsigned(index) * 2;
	p[0] = u16(data);
	p[1] = u16(data >> 16);
}
u32 memory_array::read32_from_16be(int index) const
{
	const u16 *const p = KIRO_MEMARRAY_UNITS(const u16) + unsigned(index) * 2;
	return (u32(p[0]) << 16) | p[1];
}
void memory_array::write32_to_16be(int index, u32 data)
{
	u16 *const p = KIRO_MEMARRAY_UNITS(u16) + unsigned(index) * 2;
	p[0] = u16(data >> 16);
	p[1] = u16(data);
}
u32 memory_array::read32_from_32(int index) const { return KIRO_MEMARRAY_UNITS(const u32)[unsigned(index)]; }
void memory_array::write32_to_32(int index, u32 data) { KIRO_MEMARRAY_UNITS(u32)[unsigned(index)] = data; }
u32 memory_array::read32_from_64le(int index) const { return KIRO_MEMARRAY_UNITS(const u32)[unsigned(index) ^ lane_xor<true, 2>]; }
void memory_array::write32_to_64le(int index, u32 data) { KIRO_MEMARRAY_UNITS(u32)[unsigned(index) ^ lane_xor<true, 2>] = data; }
u32 memory_array::read32_from_64be(int index) const { return KIRO_MEMARRAY_UNITS(const u32)[unsigned(index) ^ lane_xor<false, 2>]; }
void memory_array::write32_to_64be(int index, u32 data) { KIRO_MEMARRAY_UNITS(u32)[unsigned(index) ^ lane_xor<false, 2>] = data; }

#undef KIRO_MEMARRAY_8
#undef KIRO_MEMARRAY_16
#undef KIRO_MEMARRAY_UNITS

// Key: bytes per entry * 1000 + memory bits * 10, plus 1 for big-endian.
const memory_array::accessor_pair *memory_array::find_pair(int key) noexcept
{
	static const accessor_pair pairs[] = {
		{ 1080, &memory_array::read8_from_8, &memory_array::write8_to_8 },
		{ 1081, &memory_array::read8_from_8, &memory_array::write8_to_8 },
		{ 1160, &memory_array::read8_from_16le, &memory_array::write8_to_16le },
		{ 1161, &memory_array::read8_from_16be, &memory_array::write8_to_16be },
		{ 1320, &memory_array::read8_from_32le, &memory_array::write8_to_32le },
		{ 1321, &memory_array::read8_from_32be, &memory_array::write8_to_32be },
		{ 1640, &memory_array::read8_from_64le, &memory_array::write8_to_64le },
		{ 1641, &memory_array::read8_from_64be, &memory_array::write8_to_64be },
		{ 2080, &memory_array::read16_from_8le, &memory_array::write16_to_8le },
		{ 2081, &memory_array::read16_from_8be, &memory_array::write16_to_8be },
		{ 2160, &memory_array::read16_from_16, &memory_array::write16_to_16 },
		{ 2161, &memory_array::read16_from_16, &memory_array::write16_to_16 },
		{ 2320, &memory_array::read16_from_32le, &memory_array::write16_to_32le },
		{ 2321, &memory_array::read16_from_32be, &memory_array::write16_to_32be },
		{ 2640, &memory_array::read16_from_64le, &memory_array::write16_to_64le },
		{ 2641, &memory_array::read16_from_64be, &memory_array::write16_to_64be },
		{ 4080, &memory_array::read32_from_8le, &memory_array::write32_to_8le },
		{ 4081, &memory_array::read32_from_8be, &memory_array::write32_to_8be },
		{ 4160, &memory_array::read32_from_16le, &memory_array::write32_to_16le },
		{ 4161, &memory_array::read32_from_16be, &memory_array::write32_to_16be },
		{ 4320, &memory_array::read32_from_32, &memory_array::write32_to_32 },
		{ 4321, &memory_array::read32_from_32, &memory_array::write32_to_32 },
		{ 4640, &memory_array::read32_from_64le, &memory_array::write32_to_64le },
		{ 4641, &memory_array::read32_from_64be, &memory_array::write32_to_64be },
	};
	for (const accessor_pair &pair : pairs)
		if (pair.key == key)
			return &pair;
	return nullptr;
}

void memory_array::set(void *base, std::uint32_t bytes, int membits, endianness_t endianness, int bpe)
{
	m_base = base;
	m_bytes = bytes;
	m_membits = membits;
	m_endianness = endianness;
	m_bytes_per_entry = bpe;

	// Each width is checked on its own: the combined key alone would let, say,
	// 0 bytes per entry over 108-bit memory pass for 8-bit entries on bytes.
	const bool bpe_ok = bpe == 1 || bpe == 2 || bpe == 4;
	const bool membits_ok = membits == 8 || membits == 16 || membits == 32 || membits == 64;
	const accessor_pair *const pair = (bpe_ok && membits_ok)
			? find_pair(bpe * 1000 + membits * 10 + (endianness != ENDIANNESS_LITTLE ? 1 : 0))
			: nullptr;
	if (!pair)
		throw emu_fatalerror("Illegal memory bits/bus width combo in memory_array");
	m_read_entry = pair->read;
	m_write_entry = pair->write;
}

void memory_array::set(const memory_share &share, int bpe)
{
	set(share.ptr(), share.bytes(), share.bitwidth(), share.endianness(), bpe);
}

void memory_array::set(const address_space &space, void *base, std::uint32_t bytes, int bpe)
{
	const address_space_config &config = space.space_config();
	set(base, bytes, config.data_width(), config.endianness(), bpe);
}
