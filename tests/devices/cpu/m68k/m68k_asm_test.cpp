// The build-time assembly step: image bytes and exported symbols.
#include "m68kasm/asm_selftest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

namespace selftest_prog = m68kasm::asm_selftest;

std::vector<std::uint8_t> bytes_at(std::uint32_t address, std::size_t count)
{
	EXPECT_LE(address + count, selftest_prog::image_size);
	return { selftest_prog::image + address, selftest_prog::image + address + count };
}

TEST(M68kAsm, ImageStartsWithTheVectorsAndHoldsTheCodeAt0x400)
{
	using v = std::vector<std::uint8_t>;
	EXPECT_EQ(bytes_at(0, 8), (v{ 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x04, 0x00 }));
	EXPECT_EQ(selftest_prog::start, 0x400u);
	// move.l #imm,d0 / moveq #1,d1 / bra.s done / illegal
	EXPECT_EQ(bytes_at(selftest_prog::start, 12),
		(v{ 0x20, 0x3c, 0x12, 0x34, 0x56, 0x78, 0x72, 0x01, 0x60, 0x02, 0x4a, 0xfc }));
	EXPECT_EQ(selftest_prog::done, selftest_prog::start + 12);
	// lea (table).l,a0 carries the table's absolute address.
	EXPECT_EQ(bytes_at(selftest_prog::done, 6), (v{ 0x41, 0xf9, 0x00, 0x00, 0x04, 0x14 }));
	EXPECT_EQ(selftest_prog::table, 0x414u);
	EXPECT_EQ(bytes_at(selftest_prog::table, 4), (v{ 0xca, 0xfe, 0xbe, 0xef }));
	EXPECT_EQ(selftest_prog::image_size, selftest_prog::table + 4);
}

} // namespace
