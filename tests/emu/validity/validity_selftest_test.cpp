// The self-tests of the full run: arithmetic helpers, colour arithmetic and
// delegates must pass on this build.
#include "validity_fixture.h"

#include "util/picture/rgb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace vtest {
namespace {

TEST(ValiditySelfTests, CleanBuildWritesNoCoreReport)
{
	const game_driver &sys = make_system({ .name = "vtselfclean" });
	for (unsigned seed : { 1U, 2U, 12345U, 0xdeadbeefU })
	{
		SCOPED_TRACE(seed);
		std::srand(seed);
		emu_options options;
		capture out;
		validity_checker checker(options, false, { &sys });
		EXPECT_TRUE(checker.check_all_matching("vtselfclean"));
		EXPECT_EQ(checker.errors(), 0);
		EXPECT_EQ(checker.warnings(), 0);
		EXPECT_EQ(out.text, "");
	}
}

TEST(ValiditySelfTests, ArithmeticOperandEdges)
{
	struct
	{
		std::uint64_t u64;
		std::int64_t s64;
		std::uint32_t u32a, u32b;
		std::int32_t s32a, s32b;
	} const cases[] = {
		// zeros are tested as 1 (no division by zero)
		{ 0, 0, 0, 0, 0, 0 },
		// negative operands by magnitude
		{ 0x123456789abcdefULL, -0x123456789abcdefLL, 0x9abcdef0, 7, -5, -0x7fff0000 },
		// the most negative values have no magnitude and stay as they are
		{ ~0ULL, INT64_MIN, 0xffffffff, 0xffffffff, INT32_MIN, INT32_MIN },
		{ 1, INT64_MAX, 1, 1, 1, INT32_MAX },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.s64);
		capture out;
		validity_checker::check_arithmetic(c.u64, c.s64, c.u32a, c.u32b, c.s32a, c.s32b);
		EXPECT_EQ(out.text, "");
	}
}

TEST(ValiditySelfTests, ColourCheckReportsEveryWrongLane)
{
	capture out;
	validity_checker::check_rgbaint("rgbaint_t::test", rgbaint_t(1, 2, 3, 4), 1, 2, 3, 4);
	EXPECT_EQ(out.text, "");
	validity_checker::check_rgbaint("rgbaint_t::test", rgbaint_t(1, -2, 3, 40), 9, -2, 3, 4);
	EXPECT_EQ(out.errors(), (lines{
		"Error testing rgbaint_t::test get_a32() = 1 (expected 9)\n",
		"Error testing rgbaint_t::test get_b32() = 40 (expected 4)\n",
	}));
}

} // anonymous namespace
} // namespace vtest
