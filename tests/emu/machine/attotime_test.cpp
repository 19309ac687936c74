// Emulated time: exact scaling, carries, text forms.
#include "emu/machine/attotime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks emulated time, held as whole seconds plus a fraction in attoseconds, 10^18 to the second.
// The fraction is positive even for negative times, so -0.5 s is seconds -1 with HALF. Results too
// large for the range turn into never, which stays never when scaled, added to or subtracted from.
// Expected values are exact, so rounding or carrying that is one attosecond off fails a test.
constexpr attoseconds_t HALF = ATTOSECONDS_PER_SECOND / 2;

struct arith_case
{
	const char *what;
	attotime value;
	char op;
	std::uint32_t operand;
	attotime expected;
};

// Division rounds to the nearest attosecond, halves upward: 3 / 2 gives 2. The last row divides
// just under 10^9 s by 10^9; the quotient rounds up to a full 10^18 attoseconds, which must carry
// and read as 1 s and 0.
TEST(Attotime, MultiplyAndDivideTable)
{
	const arith_case cases[] = {
		{ "never x 2", attotime::never, '*', 2, attotime::never },
		{ "1 s x 0", attotime(1, 0), '*', 0, attotime::zero },
		{ "600,000,000 s x 2 overflows", attotime(600'000'000, 0), '*', 2, attotime::never },
		{ "0.5 s x 3 carries", attotime(0, HALF), '*', 3, attotime(1, HALF) },
		{ "negative x 2 is never", attotime(-1, HALF), '*', 2, attotime::never },
		{ "1 s / 3", attotime(1, 0), '/', 3, attotime(0, 333'333'333'333'333'333) },
		{ "2 s / 3 rounds up", attotime(2, 0), '/', 3, attotime(0, 666'666'666'666'666'667) },
		{ "any / 0 unchanged", attotime(5, 123), '/', 0, attotime(5, 123) },
		{ "any / 1 unchanged", attotime(1, 999'999'999'999'999'999), '/', 1, attotime(1, 999'999'999'999'999'999) },
		{ "half rounds up", attotime(0, 3), '/', 2, attotime(0, 2) },
		{ "almost 1 s / 2", attotime(0, 999'999'999'999'999'999), '/', 2, attotime(0, 500'000'000'000'000'000) },
		{ "never / 3", attotime::never, '/', 3, attotime::never },
		{ "rounding carries into seconds", attotime(1, 999'999'999'999'999'999), '/', 1, attotime(1, 999'999'999'999'999'999) },
		{ "large split division", attotime(999'999'999, 999'999'999'999'999'999), '/', 1'000'000'000, attotime(1, 0) },
	};
	for (const arith_case &c : cases)
	{
		const attotime result = (c.op == '*') ? c.value * c.operand : c.value / c.operand;
		EXPECT_EQ(result.seconds(), c.expected.seconds()) << c.what;
		EXPECT_EQ(result.attoseconds(), c.expected.attoseconds()) << c.what;
	}
}

TEST(Attotime, AdditionAndSubtraction)
{
	EXPECT_TRUE((attotime::never + attotime(1, 0)).is_never());
	EXPECT_TRUE((attotime(1, 0) + attotime::never).is_never());
	// The sum would be 1,000,000,000.1 s, which is out of range, so it becomes never.
	EXPECT_EQ(attotime(999'999'999, 900'000'000'000'000'000) + attotime(0, 200'000'000'000'000'000), attotime::never);
	EXPECT_EQ(attotime(1, 700'000'000'000'000'000) + attotime(0, 300'000'000'000'000'000), attotime(2, 0));
	// 100 - 200 is negative, so one second is borrowed: 2 becomes 1 and the fraction 10^18 - 100.
	EXPECT_EQ(attotime(2, 100) - attotime(0, 200), attotime(1, ATTOSECONDS_PER_SECOND - 100));
	EXPECT_TRUE((attotime::never - attotime(1, 0)).is_never());
	EXPECT_LT(attotime(1, 5), attotime(1, 6));
	EXPECT_LT(attotime(0, 999), attotime(1, 0));
	EXPECT_GE(attotime::never, attotime(999'999'999, 0));
}

TEST(Attotime, AsStringTable)
{
	// Precision 0 prints no decimal point, and one attosecond needs all 18 digits to show. The
	// text for never is padded with spaces to the precision: 7 characters plus 2 for precision 9.
	struct { attotime value; int precision; const char *expected; } cases[] = {
		{ attotime(12, 123'456), 0, "12" },
		{ attotime(1, HALF), 3, "1.500" },
		{ attotime(0, 1), 12, "0.000000000000" },
		{ attotime(0, 1), 18, "0.000000000000000001" },
		{ attotime(3, 123'456'789'000'000'000), 9, "3.123456789" },
		{ attotime::never, 9, "(never)  " },
	};
	for (const auto &c : cases)
		EXPECT_STREQ(c.value.as_string(c.precision), c.expected) << c.precision;
}

TEST(Attotime, AsStringWidePrecisionStaysInBuffer)
{
	// precisions past 18 are capped; the sanitizer build catches any overrun
	EXPECT_STREQ(attotime(1, 1).as_string(40), "1.000000000000000001");
	// the widest text is cut at the 30-character buffer, never written past it
	EXPECT_STREQ(attotime(-2'000'000'000, 999'999'999'999'999'999).as_string(40), "-2000000000.99999999999999999");
	EXPECT_EQ(std::strlen(attotime::never.as_string(40)), 18u);
}

TEST(Attotime, AsStringRotatesEightBuffers)
{
	const char *first = attotime(1, 0).as_string(0);
	const std::string kept(first);
	for (int i = 1; i < 8; i++)
		EXPECT_NE(attotime(2, 0).as_string(0), first);
	EXPECT_EQ(kept, first);
	// Both sides are char pointers, so this compares addresses: the ninth call hands out the first
	// buffer again and overwrites its text, which is why the text was copied into kept.
	EXPECT_EQ(attotime(3, 0).as_string(0), first);
}

TEST(Attotime, ToString)
{
	EXPECT_EQ(attotime(1, 2'003'004 * ATTOSECONDS_PER_NANOSECOND).to_string(), "0001.002,003,004");
	// Stored as -1 s + 0.5 s; the text shows the magnitude, 0.5, behind a minus sign.
	EXPECT_EQ(attotime(-1, HALF).to_string(), "-0000.500,000,000");
}

TEST(Attotime, Conversions)
{
	EXPECT_EQ(attotime::from_hz(std::uint32_t(50)), attotime(0, ATTOSECONDS_PER_SECOND / 50));
	// Zero hertz has no period, so the answer is never and not a division by zero.
	EXPECT_TRUE(attotime::from_hz(std::uint32_t(0)).is_never());
	EXPECT_EQ(attotime::from_msec(1500), attotime(1, HALF));
	EXPECT_EQ(attotime::from_double(2.5), attotime(2, HALF));
	EXPECT_TRUE(attotime::from_double(2e9).is_never());
	EXPECT_DOUBLE_EQ(attotime(2, HALF).as_double(), 2.5);
}

} // anonymous namespace
