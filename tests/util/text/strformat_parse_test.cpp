// Parsing one conversion into its flags record.
#include "util/text/strformat.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using util::detail::format_flags;

// What one parse leaves behind. width and prec are the argument positions claimed by a star, not
// field sizes; literal sizes are in flags.
struct parsed
{
	bool ok;
	format_flags flags;
	int next, arg, width, prec;
	std::ptrdiff_t stop; // characters accepted
};

// Runs the parser alone on one conversion. The pack is built without arguments, so the positions
// reported are what the text asks for, whether or not such an argument exists.
template <typename CharT>
parsed parse(CharT const *fmt, int counter = 1)
{
	using stream = std::basic_ostream<CharT>;
	auto const pack = util::detail::make_format_argument_pack<stream>(fmt);
	CharT const *p = fmt;
	parsed r{};
	// Goes in as the number of the next automatic argument and comes back advanced, or unchanged
	// on failure.
	r.next = counter;
	r.ok = util::detail::format_helper<util::detail::format_argument_pack<stream> >::parse_format(
			pack, p, r.flags, r.next, r.arg, r.width, r.prec);
	r.stop = p - fmt;
	return r;
}

TEST(FormatParse, FlagsWidthAndPadding)
{
	// An absent width reads as 0 but an absent precision as -1, because an explicit precision of
	// 0, as in "%.d", means something different from none.
	struct row { char const *fmt; bool left, zeros; int width, prec; };
	// Left justification cancels zero padding whichever flag comes first. A zero counts as a flag
	// only before the width; after the dot, "007" is simply 7.
	row const rows[] = {
		{ "%-05d", true, false, 5, -1 },
		{ "%0-5d", true, false, 5, -1 },
		{ "%05.3d", false, false, 5, 3 },   // integer with precision: no zeros
		{ "%08.3f", false, true, 8, 3 },    // floating point keeps them
		{ "%010d", false, true, 10, -1 },
		{ "%0 5d", false, true, 5, -1 },
		{ "%.d", false, false, 0, 0 },
		{ "%5.d", false, false, 5, 0 },
		{ "%.007d", false, false, 0, 7 },
	};
	for (auto const &r : rows)
	{
		SCOPED_TRACE(r.fmt);
		auto const p = parse(r.fmt);
		ASSERT_TRUE(p.ok);
		EXPECT_EQ(r.left, p.flags.m_left_justify);
		EXPECT_EQ(r.zeros, p.flags.m_pad_zeros);
		EXPECT_EQ(r.width, p.flags.m_width);
		EXPECT_EQ(r.prec, p.flags.m_precision);
		// The conversion character itself is consumed, so p ends on the terminator.
		EXPECT_EQ(std::ptrdiff_t(std::char_traits<char>::length(r.fmt)), p.stop);
	}
}

TEST(FormatParse, SignFlags)
{
	struct row { char const *fmt; format_flags::sign_prefix sign; };
	// Plus wins over space in either order, and the unsigned conversions u, x and o drop the sign
	// flag altogether.
	row const rows[] = {
		{ "%+ d", format_flags::SIGN_PLUS },
		{ "% +d", format_flags::SIGN_PLUS },
		{ "% d", format_flags::SIGN_SPACE },
		{ "%+u", format_flags::SIGN_NONE },
		{ "% x", format_flags::SIGN_NONE },
		{ "%+o", format_flags::SIGN_NONE },
		{ "%+f", format_flags::SIGN_PLUS },
	};
	for (auto const &r : rows)
	{
		SCOPED_TRACE(r.fmt);
		auto const p = parse(r.fmt);
		ASSERT_TRUE(p.ok);
		EXPECT_EQ(r.sign, p.flags.m_sign);
	}
}

TEST(FormatParse, PositionsAndCounter)
{
	// arg, width and prec are argument positions, with -1 for no star. fixed_width is a width
	// written as digits.
	struct row { char const *fmt; int counter; int arg, width, prec, next; bool zeros; int fixed_width; };
	// Stars claim their arguments before the value does. In "%*2$.*d" the width names 2, the
	// precision takes 3, the value takes 4 and next becomes 5. In "%2$*d" from 4, the width takes
	// 4, then the explicit value position 2 sets next to 3. Conversions that use no value, %m and
	// %%, do not advance next, so "%2$%" leaves it at 2.
	row const rows[] = {
		{ "%05$d", 1, 5, -1, -1, 6, false, 0 },
		{ "%1$05d", 1, 1, -1, -1, 2, true, 5 },
		{ "%0$d", 1, 0, -1, -1, 1, false, 0 },
		{ "%*d", 1, 2, 1, -1, 3, false, 0 },
		{ "%*2$.*d", 1, 4, 2, 3, 5, false, 0 },
		{ "%2$*d", 4, 2, 4, -1, 3, false, 0 },
		{ "%m", 3, 3, -1, -1, 3, false, 0 },
		{ "%%", 3, 3, -1, -1, 3, false, 0 },
		{ "%2$%", 5, 2, -1, -1, 2, false, 0 },
		{ "%5%", 1, 1, -1, -1, 1, false, 5 },
		{ "%d", 7, 7, -1, -1, 8, false, 0 },
	};
	for (auto const &r : rows)
	{
		SCOPED_TRACE(r.fmt);
		auto const p = parse(r.fmt, r.counter);
		ASSERT_TRUE(p.ok);
		EXPECT_EQ(r.arg, p.arg);
		EXPECT_EQ(r.width, p.width);
		EXPECT_EQ(r.prec, p.prec);
		EXPECT_EQ(r.next, p.next);
		EXPECT_EQ(r.zeros, p.flags.m_pad_zeros);
		EXPECT_EQ(r.fixed_width, p.flags.m_width);
	}
	EXPECT_EQ(format_flags::CONV_PERCENT, parse("%5%").flags.m_conversion);
}

TEST(FormatParse, LengthModifiers)
{
	struct row { char const *fmt; format_flags::length_modifier length; int width; bool alt_digits; };
	row const rows[] = {
		{ "%I64d", format_flags::LENGTH_NONE, 64, true },
		{ "%5I64d", format_flags::LENGTH_INT64, 5, false },
		{ "%5I32d", format_flags::LENGTH_INT32, 5, false },
		{ "%5Id", format_flags::LENGTH_SIZE, 5, false },
		{ "%C", format_flags::LENGTH_LONG, 0, false },
		{ "%S", format_flags::LENGTH_LONG, 0, false },
		{ "%hC", format_flags::LENGTH_SHORT, 0, false },
		{ "%hhd", format_flags::LENGTH_CHAR, 0, false },
		{ "%lld", format_flags::LENGTH_LONG_LONG, 0, false },
		{ "%Lf", format_flags::LENGTH_LONG_DOUBLE, 0, false },
		{ "%jd", format_flags::LENGTH_INTMAX, 0, false },
		{ "%zu", format_flags::LENGTH_SIZE, 0, false },
		{ "%td", format_flags::LENGTH_PTRDIFF, 0, false },
		{ "%ws", format_flags::LENGTH_WIDE, 0, false },
	};
	for (auto const &r : rows)
	{
		SCOPED_TRACE(r.fmt);
		auto const p = parse(r.fmt);
		ASSERT_TRUE(p.ok);
		EXPECT_EQ(r.length, p.flags.m_length);
		EXPECT_EQ(r.width, p.flags.m_width);
		EXPECT_EQ(r.alt_digits, p.flags.m_alternative_digits);
	}
}

TEST(FormatParse, Conversions)
{
	struct row { char const *fmt; format_flags::conversion_kind conv; bool upper; };
	// An upper-case letter yields the same conversion kind as its lower-case form, with the
	// difference held in m_uppercase alone.
	row const rows[] = {
		{ "%d", format_flags::CONV_SIGNED_DECIMAL, false }, { "%i", format_flags::CONV_SIGNED_DECIMAL, false },
		{ "%u", format_flags::CONV_UNSIGNED_DECIMAL, false }, { "%o", format_flags::CONV_OCTAL, false },
		{ "%x", format_flags::CONV_HEXADECIMAL, false }, { "%X", format_flags::CONV_HEXADECIMAL, true },
		{ "%E", format_flags::CONV_SCIENTIFIC, true }, { "%f", format_flags::CONV_FIXED, false },
		{ "%G", format_flags::CONV_GENERAL, true }, { "%a", format_flags::CONV_HEX_FLOAT, false },
		{ "%c", format_flags::CONV_CHARACTER, false }, { "%s", format_flags::CONV_STRING, false },
		{ "%p", format_flags::CONV_POINTER, false }, { "%n", format_flags::CONV_WRITTEN_COUNT, false },
		{ "%m", format_flags::CONV_ERROR_TEXT, false }, { "%%", format_flags::CONV_PERCENT, false },
	};
	for (auto const &r : rows)
	{
		SCOPED_TRACE(r.fmt);
		auto const p = parse(r.fmt);
		ASSERT_TRUE(p.ok);
		EXPECT_EQ(r.conv, p.flags.m_conversion);
		EXPECT_EQ(r.upper, p.flags.m_uppercase);
	}
}

TEST(FormatParse, Failures)
{
	// stop counts the characters accepted before the offending one. For "%lhd" the percent sign
	// and l are accepted and h is refused, giving 2.
	struct row { char const *fmt; std::ptrdiff_t stop; };
	row const rows[] = {
		{ "%*5d", 3 },   // digits after * need a $
		{ "%lhd", 2 },   // second modifier read as conversion
		{ "%llld", 3 },
		{ "%5-d", 2 },   // no flags after a width
		{ "%$d", 1 },
		{ "%k", 1 },
		{ "%", 1 },      // lone % at the end
		{ "%.", 2 },
		{ "%5I6d", 3 },  // fails at the 6
		{ "%.*5d", 4 },
	};
	for (auto const &r : rows)
	{
		SCOPED_TRACE(r.fmt);
		auto const p = parse(r.fmt, 3);
		EXPECT_FALSE(p.ok);
		// The counter must come back untouched even when a star had begun to claim an argument, as
		// in "%*5d". A caller can then copy the text as it stands and give the same argument to
		// the next conversion.
		EXPECT_EQ(3, p.next);
		EXPECT_EQ(r.stop, p.stop);
	}
}

TEST(FormatParse, WideMatchesWholeCharacter)
{
	EXPECT_TRUE(parse(L"%d").ok);
	EXPECT_FALSE(parse(L"%\u0164").ok); // low byte is that of "d"
	EXPECT_FALSE(parse(L"%\u0125d").ok); // low byte of "%" is not a flag either
	// Several rules together on wide text: the minus is read with a zero flag beside it, the width
	// is 8 and l is taken as a modifier before x.
	auto const p = parse(L"%-08.3lx");
	ASSERT_TRUE(p.ok);
	EXPECT_TRUE(p.flags.m_left_justify);
	EXPECT_EQ(8, p.flags.m_width);
	EXPECT_EQ(format_flags::LENGTH_LONG, p.flags.m_length);
}

TEST(FormatParse, HugeNumbersSaturate)
{
	// The width has twenty nines, more than 64 bits can hold, so accumulation has to stop at the
	// limit rather than wrap.
	auto const p = parse("%99999999999999999999.99999999999999d");
	ASSERT_TRUE(p.ok);
	EXPECT_EQ(util::detail::format_max_field, p.flags.m_width);
	EXPECT_EQ(util::detail::format_max_field, p.flags.m_precision);

	auto const q = parse("%99999999999999999999$d");
	ASSERT_TRUE(q.ok);
	EXPECT_GT(q.arg, 0);
	// After an explicit position the counter is normally one higher. At the top of the range that
	// addition must not wrap to a negative number.
	EXPECT_GE(q.next, q.arg);
}

TEST(FormatApply, SetsStreamState)
{
	std::ostringstream s;
	// The stream starts with flags of two sorts: boolalpha and showpos must be cleared by apply,
	// while skipws and unitbuf must survive it.
	s.setf(std::ios_base::boolalpha | std::ios_base::skipws | std::ios_base::unitbuf | std::ios_base::showpos);
	auto p = parse("%#-+12.4X");
	ASSERT_TRUE(p.ok);
	p.flags.apply(s);
	auto const f = s.flags();
	EXPECT_FALSE(f & std::ios_base::boolalpha);
	EXPECT_TRUE(f & std::ios_base::skipws);
	EXPECT_TRUE(f & std::ios_base::unitbuf);
	EXPECT_TRUE(f & std::ios_base::showbase);
	EXPECT_TRUE(f & std::ios_base::showpoint);
	EXPECT_FALSE(f & std::ios_base::showpos); // X resets the sign
	EXPECT_TRUE(f & std::ios_base::uppercase);
	EXPECT_EQ(std::ios_base::left, f & std::ios_base::adjustfield);
	EXPECT_EQ(std::ios_base::hex, f & std::ios_base::basefield);
	// Both bits together select hexadecimal floating point in iostreams, so a floating-point value
	// under X is written in hex as well.
	EXPECT_EQ(std::ios_base::fixed | std::ios_base::scientific, f & std::ios_base::floatfield);
	EXPECT_EQ(12, s.width());
	EXPECT_EQ(4, s.precision());
	EXPECT_EQ(' ', s.fill());

	// Applied to the same stream to show that nothing is left from the first conversion: the fill,
	// adjustment and float bits are replaced, and the precision returns to 6 because none is
	// given. Internal adjustment puts the zeros between sign and digits.
	auto q = parse("%08e");
	q.flags.apply(s);
	EXPECT_EQ('0', s.fill());
	EXPECT_EQ(std::ios_base::internal, s.flags() & std::ios_base::adjustfield);
	EXPECT_EQ(6, s.precision());
	EXPECT_EQ(std::ios_base::scientific, s.flags() & std::ios_base::floatfield);
}

} // namespace
