/*
 * Checks memory_array, a view that reads and writes 8, 16 or 32-bit entries over memory organised
 * in units of 8 to 64 bits in either byte order. Known bytes are laid under an array, and its
 * entries are compared with values worked out from those bytes without the array. The array works
 * directly on the caller's buffer, so writes can be checked there and the buffer must outlive it.
 * The wide sweep comes first, then hand-worked cases, changes of layout, layouts taken from shares
 * and spaces, and refused combinations. Several expected values assume a little-endian host.
 */
#include "emu/memory/memarray.h"

#include "memory_space_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// 64 bytes of memory, aligned for any word width, filled with 0x00..0x3f.
struct memory_block
{
	alignas(8) std::uint8_t bytes[64];
	// Each byte holds its own index, so a value read from the wrong place shows where it came
	// from.
	memory_block() { for (int i = 0; i < 64; i++) bytes[i] = std::uint8_t(i); }
	// The index counts units, not bytes: unit16(1) covers bytes 2 and 3, which is 0302 on a
	// little-endian host. Copying with memcpy avoids reading the byte array through a pointer of
	// another type.
	std::uint16_t unit16(int i) const { std::uint16_t v; std::memcpy(&v, bytes + 2 * i, 2); return v; }
	std::uint32_t unit32(int i) const { std::uint32_t v; std::memcpy(&v, bytes + 4 * i, 4); return v; }
	std::uint64_t unit64(int i) const { std::uint64_t v; std::memcpy(&v, bytes + 8 * i, 8); return v; }
};

// Gives the refusal text for a width and entry size, or "accepted". The buffer is a real one, so
// the outcome depends on the combination being tried.
std::string array_set_error(int membits, int bpe)
{
	memory_block mem;
	memory_array array;
	try
	{
		array.set(mem.bytes, sizeof(mem.bytes), membits, ENDIANNESS_BIG, bpe);
	}
	catch (const emu_fatalerror &err)
	{
		return err.text();
	}
	return "accepted";
}

TEST(MemoryArray, EmptyArrayReportsZeroes)
{
	const memory_array array;
	EXPECT_EQ(nullptr, array.base());
	EXPECT_EQ(0u, array.bytes());
	EXPECT_EQ(0, array.membits());
	EXPECT_EQ(0, array.bytes_per_entry());
	EXPECT_EQ(ENDIANNESS_LITTLE, array.endianness());
}

// Where entry i lives, as a function of the bytes 0..63 of the block: the
// read of every entry of every width in both byte orders against the
// location rule, built from the words in host order.
TEST(MemoryArray, EveryPairReadsItsEntryFromTheRightPlace)
{
	// The expected value is a plain function pointer, so the lambdas in the table must not capture
	// anything.
	struct layout { int bpe; int membits; endianness_t endian; std::uint32_t (*expect)(const memory_block &, int); };
	// For entries narrower than a unit, the division picks the unit and the remainder the lane,
	// counted from the bottom for little-endian and from the top for big-endian. Entry 5 of bytes
	// on big-endian 32-bit memory is in unit 1, 07060504, shifted right by 16, which gives 06.
	// Wider entries join several units, with the first one uppermost when big-endian.
	const layout cases[] = {
		{ 1, 8, ENDIANNESS_LITTLE, [](const memory_block &m, int i) -> std::uint32_t { return m.bytes[i]; } },
		{ 1, 8, ENDIANNESS_BIG, [](const memory_block &m, int i) -> std::uint32_t { return m.bytes[i]; } },
		{ 1, 16, ENDIANNESS_LITTLE, [](const memory_block &m, int i) -> std::uint32_t { return (m.unit16(i / 2) >> (8 * (i % 2))) & 0xff; } },
		{ 1, 16, ENDIANNESS_BIG, [](const memory_block &m, int i) -> std::uint32_t { return (m.unit16(i / 2) >> (8 * (1 - i % 2))) & 0xff; } },
		{ 1, 32, ENDIANNESS_LITTLE, [](const memory_block &m, int i) -> std::uint32_t { return (m.unit32(i / 4) >> (8 * (i % 4))) & 0xff; } },
		{ 1, 32, ENDIANNESS_BIG, [](const memory_block &m, int i) -> std::uint32_t { return (m.unit32(i / 4) >> (8 * (3 - i % 4))) & 0xff; } },
		{ 1, 64, ENDIANNESS_LITTLE, [](const memory_block &m, int i) -> std::uint32_t { return (m.unit64(i / 8) >> (8 * (i % 8))) & 0xff; } },
		{ 1, 64, ENDIANNESS_BIG, [](const memory_block &m, int i) -> std::uint32_t { return (m.unit64(i / 8) >> (8 * (7 - i % 8))) & 0xff; } },
		{ 2, 8, ENDIANNESS_LITTLE, [](const memory_block &m, int i) -> std::uint32_t { return m.bytes[2 * i] | (m.bytes[2 * i + 1] << 8); } },
		{ 2, 8, ENDIANNESS_BIG, [](const memory_block &m, int i) -> std::uint32_t { return (m.bytes[2 * i] << 8) | m.bytes[2 * i + 1]; } },
		{ 2, 16, ENDIANNESS_LITTLE, [](const memory_block &m, int i) -> std::uint32_t { return m.unit16(i); } },
		{ 2, 16, ENDIANNESS_BIG, [](const memory_block &m, int i) -> std::uint32_t { return m.unit16(i); } },
		{ 2, 32, ENDIANNESS_LITTLE, [](const memory_block &m, int i) -> std::uint32_t { return (m.unit32(i / 2) >> (16 * (i % 2))) & 0xffff; } },
		{ 2, 32, ENDIANNESS_BIG, [](const memory_block &m, int i) -> std::uint32_t { return (m.unit32(i / 2) >> (16 * (1 - i % 2))) & 0xffff; } },
		{ 2, 64, ENDIANNESS_LITTLE, [](const memory_block &m, int i) -> std::uint32_t { return (m.unit64(i / 4) >> (16 * (i % 4))) & 0xffff; } },
		{ 2, 64, ENDIANNESS_BIG, [](const memory_block &m, int i) -> std::uint32_t { return (m.unit64(i / 4) >> (16 * (3 - i % 4))) & 0xffff; } },
		{ 4, 8, ENDIANNESS_LITTLE, [](const memory_block &m, int i) -> std::uint32_t { return m.unit32(i); } }, // little-endian host
		{ 4, 8, ENDIANNESS_BIG, [](const memory_block &m, int i) -> std::uint32_t { return __builtin_bswap32(m.unit32(i)); } },
		{ 4, 16, ENDIANNESS_LITTLE, [](const memory_block &m, int i) -> std::uint32_t { return m.unit16(2 * i) | (std::uint32_t(m.unit16(2 * i + 1)) << 16); } },
		{ 4, 16, ENDIANNESS_BIG, [](const memory_block &m, int i) -> std::uint32_t { return (std::uint32_t(m.unit16(2 * i)) << 16) | m.unit16(2 * i + 1); } },
		{ 4, 32, ENDIANNESS_LITTLE, [](const memory_block &m, int i) -> std::uint32_t { return m.unit32(i); } },
		{ 4, 32, ENDIANNESS_BIG, [](const memory_block &m, int i) -> std::uint32_t { return m.unit32(i); } },
		{ 4, 64, ENDIANNESS_LITTLE, [](const memory_block &m, int i) -> std::uint32_t { return std::uint32_t(m.unit64(i / 2) >> (32 * (i % 2))); } },
		{ 4, 64, ENDIANNESS_BIG, [](const memory_block &m, int i) -> std::uint32_t { return std::uint32_t(m.unit64(i / 2) >> (32 * (1 - i % 2))); } },
	};
	for (const layout &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.bpe * 8 << "-bit entries on " << c.membits << "-bit " << (c.endian ? "big" : "little") << "-endian memory");
		// Stays untouched as the reference for the first reads, while the array works on its twin,
		// which starts with the same bytes.
		const memory_block mem;
		memory_block work;
		memory_array array;
		array.set(work.bytes, sizeof(work.bytes), c.membits, c.endian, c.bpe);
		const int entries = 64 / c.bpe;
		for (int i = 0; i < entries; i++)
			ASSERT_EQ(c.expect(mem, i), array.read(i)) << "entry " << i;

		// Each write lands where the read found it and touches nothing else.
		for (int i = 0; i < entries; i++)
		{
			// Earlier writes stay in the block, so a new snapshot is needed each time to isolate
			// the effect of this one.
			memory_block before = work;
			// Changes every byte of the pattern with the entry number: entry 1 writes A4C2E680.
			// The number stays below 64, so the product never carries between bytes. Narrow
			// entries get surplus upper bits, which the write has to cut off.
			const std::uint32_t value = 0xA5C3E781u ^ (std::uint32_t(i) * 0x01010101u);
			array.write(i, value);
			// Four-byte entries are handled apart because shifting a 32-bit value by 32 is
			// undefined. Two-byte entries give ffff.
			const std::uint32_t mask = (c.bpe == 4) ? 0xffffffffu : ((1u << (8 * c.bpe)) - 1);
			ASSERT_EQ(value & mask, array.read(i));
			int changed_bytes = 0;
			for (int b = 0; b < 64; b++)
				changed_bytes += (work.bytes[b] != before.bytes[b]) ? 1 : 0;
			// An upper bound, as a byte overwritten with its old value would not be counted. It
			// limits how much changed, not where; the comparisons below settle the place.
			ASSERT_LE(changed_bytes, c.bpe) << "write of entry " << i;
			for (int j = 0; j < entries; j++)
			{
				if (j != i)
				{
					// Uses the table's own rule instead of the array's read, so a read and a write
					// that are wrong in the same way cannot hide each other.
					ASSERT_EQ(c.expect(before, j), c.expect(work, j)) << "entry " << j << " after writing entry " << i;
				}
			}
			ASSERT_EQ(value & mask, c.expect(work, i));
		}
	}
}

TEST(MemoryArray, NamedCases)
{
	{
		// 8-bit entries on big-endian 16-bit memory.
		alignas(2) std::uint16_t words[2] = {};
		memory_array array(words, sizeof(words), 16, ENDIANNESS_BIG, 1);
		array.write(0, 0x12);
		array.write(1, 0x34);
		// Entry 0 is the upper byte of the word. Comparing the word as a number keeps the host's
		// byte order out of it.
		EXPECT_EQ(0x1234, words[0]);
	}
	{
		// 16-bit entries on bytes 12 34.
		std::uint8_t bytes[2] = { 0x12, 0x34 };
		memory_array array(bytes, 2, 8, ENDIANNESS_BIG, 2);
		EXPECT_EQ(0x1234u, array.read(0));
		// Only the interpretation changes; the bytes remain 12 34 and now combine with the second
		// one on top.
		array.set_endianness(ENDIANNESS_LITTLE);
		EXPECT_EQ(0x3412u, array.read(0));
	}
	{
		// 32-bit entries on 16-bit memory: unit 0 is the upper half when big-endian.
		alignas(2) std::uint16_t words[2] = { 0x1111, 0x2222 };
		memory_array array(words, sizeof(words), 16, ENDIANNESS_BIG, 4);
		EXPECT_EQ(0x11112222u, array.read(0));
		array.set_endianness(ENDIANNESS_LITTLE);
		EXPECT_EQ(0x22221111u, array.read(0));
	}
	{
		// 64-bit big-endian memory: 32-bit entry 0 is the upper half, 16-bit
		// entry 0 bits 48-63 and entry 3 bits 0-15, 8-bit entry 0 the top byte.
		alignas(8) std::uint64_t word = 0x0102030405060708ull;
		memory_array array(&word, 8, 64, ENDIANNESS_BIG, 4);
		EXPECT_EQ(0x01020304u, array.read(0));
		EXPECT_EQ(0x05060708u, array.read(1));
		// Setting the array again over the same word changes what an index means: two entries
		// become four, and later eight.
		array.set(&word, 8, 64, ENDIANNESS_BIG, 2);
		EXPECT_EQ(0x0102u, array.read(0));
		EXPECT_EQ(0x0708u, array.read(3));
		array.set(&word, 8, 64, ENDIANNESS_BIG, 1);
		EXPECT_EQ(0x01u, array.read(0));
		EXPECT_EQ(0x08u, array.read(7));
	}
	{
		// Values wider than the entry are cut; endianness 2 counts as big.
		alignas(2) std::uint16_t words[2] = {};
		memory_array array(words, sizeof(words), 16, endianness_t(2), 1);
		// The value is cut to ff and placed in the upper byte. The lower byte, which is entry 1,
		// must remain zero.
		array.write(0, 0x1ff);
		EXPECT_EQ(0xff00, words[0]);
		EXPECT_EQ(0xffu, array.read(0));
		// Setting a new layout does not clear anything, so the ff00 from the earlier write is
		// still in the first word at the end.
		array.set(words, sizeof(words), 16, ENDIANNESS_LITTLE, 2);
		array.write(1, 0x12345);
		EXPECT_EQ(0x2345, words[1]);
		EXPECT_EQ(0xff00, words[0]);
	}
}

TEST(MemoryArray, ResettingWidthOrOrderReinterpretsTheBytes)
{
	memory_block mem;
	// On a little-endian host the first 16-bit unit reads as 0100, and big-endian entry 0 is its
	// upper byte, 01. Neighbouring entries therefore appear swapped, which is the i ^ 1 below.
	memory_array array(mem.bytes, sizeof(mem.bytes), 16, ENDIANNESS_BIG, 1);
	for (int i = 0; i < 8; i++)
		EXPECT_EQ(std::uint32_t(i ^ 1), array.read(i));
	// With 8-bit units there are no lanes to swap, so entry i is simply byte i, although the order
	// is still big-endian.
	array.set_membits(8);
	EXPECT_EQ(8, array.membits());
	EXPECT_EQ(ENDIANNESS_BIG, array.endianness());
	for (int i = 0; i < 8; i++)
		EXPECT_EQ(std::uint32_t(i), array.read(i));

	// A copy reads identically, entry for entry.
	array.set(mem.bytes, sizeof(mem.bytes), 32, ENDIANNESS_BIG, 2);
	memory_array copy;
	// Takes over the whole layout, entry size included, but not the bytes: both arrays refer to
	// the same memory.
	copy.set(array);
	EXPECT_EQ(array.base(), copy.base());
	EXPECT_EQ(array.bytes(), copy.bytes());
	EXPECT_EQ(2, copy.bytes_per_entry());
	for (int i = 0; i < 32; i++)
		EXPECT_EQ(array.read(i), copy.read(i));
	// The set forms never touch the memory.
	EXPECT_EQ(memory_block().unit64(3), mem.unit64(3));
}

TEST(MemoryArray, SharesAndSpacesGiveTheirWidthAndOrder)
{
	alignas(4) std::uint16_t words[4] = { 0x1234, 0x5678, 0, 0 };
	const memory_share share("palette", 16, sizeof(words), ENDIANNESS_BIG, words);
	memory_array array;
	// The share supplies the pointer, size, width and order; the entry size is the one thing the
	// caller adds.
	array.set(share, 1);
	EXPECT_EQ(static_cast<void *>(words), array.base());
	EXPECT_EQ(8u, array.bytes());
	EXPECT_EQ(16, array.membits());
	EXPECT_EQ(ENDIANNESS_BIG, array.endianness());
	EXPECT_EQ(0x12u, array.read(0));
	EXPECT_EQ(0x34u, array.read(1));

	// a big-endian 16-bit space
	kiro_test::memory_rig rig(16, 24);
	auto space = rig.space<1>();
	memory_array fromspace;
	// The space contributes its width and byte order alone. The data still comes from the given
	// buffer, where units 1234 and 5678 join into one 32-bit entry.
	fromspace.set(*space, words, sizeof(words), 4);
	EXPECT_EQ(16, fromspace.membits());
	EXPECT_EQ(ENDIANNESS_BIG, fromspace.endianness());
	EXPECT_EQ(0x12345678u, fromspace.read(0));
}

TEST(MemoryArray, IllegalCombinationsAreFatal)
{
	const char *const message = "Illegal memory bits/bus width combo in memory_array";
	// Entries of 8 bytes are refused even on 64-bit memory, where one would exactly fill a unit.
	for (int membits : { 8, 16, 32, 64 })
	{
		EXPECT_EQ(message, array_set_error(membits, 8)) << membits;
		EXPECT_EQ(message, array_set_error(membits, 3)) << membits;
		EXPECT_EQ(message, array_set_error(membits, 0)) << membits;
	}
	for (int bpe : { 1, 2, 4 })
	{
		EXPECT_EQ(message, array_set_error(0, bpe)) << bpe;
		EXPECT_EQ(message, array_set_error(24, bpe)) << bpe;
	}
	// Widths whose combined key would collide with a valid one.
	EXPECT_EQ(message, array_set_error(108, 0));
	// If a key were formed as entry size times 100 plus width, this pair would give 200 - 92 = 108
	// and the one above 0 + 108, the same as 1-byte entries on 8-bit memory.
	EXPECT_EQ(message, array_set_error(-92, 2));

	// The refused values are kept; the previous accessors stay selected.
	memory_block mem;
	memory_array array(mem.bytes, sizeof(mem.bytes), 8, ENDIANNESS_LITTLE, 1);
	// The exception does not roll the width back, so a caller that catches it sees 24 while entry
	// 5 still reads as byte 5.
	EXPECT_THROW(array.set_membits(24), emu_fatalerror);
	EXPECT_EQ(24, array.membits());
	EXPECT_EQ(5u, array.read(5));
}

} // anonymous namespace
