// The arithmetic helpers against plain 64-bit arithmetic.
#include "util/arith.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

TEST(Arith, BitCounts)
{
	// Only the unbroken run from the top bit counts: 0xfffe0000 has 15 leading ones, 0x0000ffff
	// none. Zero must give 32 and needs its own case, because common bit-scan instructions and
	// builtins leave it undefined.
	struct
	{
		std::uint32_t value;
		int zeros, ones;
	} const cases[] = {
		{ 0x00000000, 32, 0 },
		{ 0x80000000, 0, 1 },
		{ 0x00000001, 31, 0 },
		{ 0xffffffff, 0, 32 },
		{ 0xfffe0000, 0, 15 },
		{ 0x0000ffff, 16, 0 },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.value);
		EXPECT_EQ(count_leading_zeros_32(c.value), c.zeros);
		EXPECT_EQ(count_leading_ones_32(c.value), c.ones);
	}
}

TEST(Arith, ProductsAndQuotientsMatchWideArithmetic)
{
	// The fixed seed repeats the same operands on each run, so a failure can be reproduced.
	std::mt19937_64 rng(20261215);
	for (int i = 0; i < 10000; i++)
	{
		// Setting the lowest bit keeps both divisors, ub and sb, from being zero.
		const std::uint32_t ua = std::uint32_t(rng()), ub = std::uint32_t(rng()) | 1;
		const std::int32_t sa = std::int32_t(rng()), sb = std::int32_t(rng() | 1);
		EXPECT_EQ(mul_32x32(sa, sb), std::int64_t(sa) * sb);
		EXPECT_EQ(mulu_32x32(ua, ub), std::uint64_t(ua) * ub);
		EXPECT_EQ(mul_32x32_hi(sa, sb), std::int32_t((std::int64_t(sa) * sb) >> 32));
		EXPECT_EQ(mulu_32x32_hi(ua, ub), std::uint32_t((std::uint64_t(ua) * ub) >> 32));
		// The shifted product can still be wider than 32 bits; the low 32 are kept.
		EXPECT_EQ(mul_32x32_shift(sa, sb, 7), std::int32_t((std::int64_t(sa) * sb) >> 7));
		EXPECT_EQ(mulu_32x32_shift(ua, ub, 7), std::uint32_t((std::uint64_t(ua) * ub) >> 7));

		// dividends whose quotient fits in 32 bits
		const std::uint64_t udividend = std::uint64_t(ub) * std::uint32_t(rng()) + (rng() % ub);
		// The remainder added above is below ub, so the quotient is exactly the random 32-bit
		// factor.
		std::uint32_t urem = 0;
		EXPECT_EQ(divu_64x32(udividend, ub), std::uint32_t(udividend / ub));
		EXPECT_EQ(divu_64x32_rem(udividend, ub, urem), std::uint32_t(udividend / ub));
		EXPECT_EQ(urem, std::uint32_t(udividend % ub));
		EXPECT_EQ(modu_64x32(udividend, ub), std::uint32_t(udividend % ub));

		// Taking away 0 to 2 gives inexact divisions too. With sb = -5, factor 3 and 2 taken away,
		// -17 / -5 is 3 with remainder -2: the quotient truncates and the remainder has the
		// dividend's sign.
		const std::int64_t sdividend = std::int64_t(sb) * std::int32_t(rng() >> 33) - std::int64_t(rng() % 3);
		std::int32_t srem = 0;
		EXPECT_EQ(div_64x32(sdividend, sb), std::int32_t(sdividend / sb));
		EXPECT_EQ(div_64x32_rem(sdividend, sb, srem), std::int32_t(sdividend / sb));
		EXPECT_EQ(srem, std::int32_t(sdividend % sb));
		EXPECT_EQ(mod_64x32(sdividend, sb), std::int32_t(sdividend % sb));

		// Shifting right by 4 first keeps the quotient within 32 bits even for a divisor of 1.
		EXPECT_EQ(divu_32x32_shift(ua >> 4, ub, 3), std::uint32_t((std::uint64_t(ua >> 4) << 3) / ub));
		EXPECT_EQ(div_32x32_shift(sa >> 4, sb, 3), std::int32_t((std::int64_t(sa >> 4) * 8) / sb));
	}
}

TEST(Arith, NegativeProductsShiftArithmetically)
{
	// Right shifts round down, so -1 stays -1, whereas the division scales first: -1 * 8 / 1 is
	// -8.
	EXPECT_EQ(mul_32x32(-2, 0x40000000), -0x80000000LL);
	EXPECT_EQ(mul_32x32_hi(-1, 1), -1);
	EXPECT_EQ(mul_32x32_shift(-1, 1, 7), -1);
	EXPECT_EQ(div_32x32_shift(-1, 1, 3), -8);
	EXPECT_EQ(mulu_32x32_hi(0xffffffff, 0xffffffff), 0xfffffffeU);
}

} // anonymous namespace
