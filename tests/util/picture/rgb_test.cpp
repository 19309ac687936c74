/*
 * Checks a packed 32-bit colour, a rectangle with inclusive bounds and a colour held as four
 * 32-bit integer lanes. The first tests compare fixed inputs with hand-worked values. Most lane
 * tests draw pseudo-random operands from the fixture, run an operation on an rgbaint_t and compare
 * its lanes with scalar arithmetic done in the test. Two helpers move values between arrays and
 * lanes in the order alpha, red, green, blue, and expected values are indexed in that order too.
 */
#include "util/picture/rgb.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using lanes = std::array<std::int32_t, 4>;   // a, r, g, b

// Reads the full 32-bit lanes rather than the 8-bit getters, so a negative lane or one above 255
// shows up in a comparison instead of being cut to its low byte.
lanes get(const rgbaint_t &value)
{
	return { value.get_a32(), value.get_r32(), value.get_g32(), value.get_b32() };
}

// Inverse of get: index 0 goes to alpha and index 3 to blue. Both helpers must keep the same
// order, or the per-index expectations below would be checked against the wrong lanes.
rgbaint_t rgba_of(const lanes &l)
{
	return rgbaint_t(l[0], l[1], l[2], l[3]);
}

// Reference arithmetic on 32-bit lanes, done in unsigned form so that the
// expected values wrap the way the lanes do.
std::int32_t wrap(std::uint32_t value) { return std::int32_t(value); }

TEST(RgbT, ChannelsAndConstruction)
{
	// Without an alpha argument the colour is opaque, hence the 0xff in the top byte. The
	// four-argument form takes alpha first.
	EXPECT_EQ(std::uint32_t(rgb_t(0, 0, 0)), 0xff000000u);
	EXPECT_EQ(std::uint32_t(rgb_t(255, 255, 255)), 0xffffffffu);
	EXPECT_EQ(std::uint32_t(rgb_t(0x12, 0x34, 0x56, 0x78)), 0x12345678u);
	EXPECT_EQ(rgb_t::black(), rgb_t(0xff000000u));
	EXPECT_EQ(rgb_t::white(), rgb_t(0xffffffffu));

	const rgb_t colour(0x80a1b2c3u);
	EXPECT_EQ(colour.a(), 0x80);
	EXPECT_EQ(colour.r(), 0xa1);
	EXPECT_EQ(colour.g(), 0xb2);
	EXPECT_EQ(colour.b(), 0xc3);

	// The lambdas capture nothing, so they convert to plain function pointers. Each takes the
	// colour by value, so a setter changes a copy and each row starts from the same 0x80a1b2c3.
	struct set_case { const char *name; rgb_t (*apply)(rgb_t); std::uint32_t expect; };
	const set_case cases[] = {
		{ "alpha", [] (rgb_t c) { return c.set_a(0x01); }, 0x01a1b2c3u },
		{ "red", [] (rgb_t c) { return c.set_r(0x02); }, 0x8002b2c3u },
		{ "green", [] (rgb_t c) { return c.set_g(0x03); }, 0x80a103c3u },
		{ "blue", [] (rgb_t c) { return c.set_b(0x04); }, 0x80a1b204u },
	};
	for (const auto &c : cases)
		EXPECT_EQ(std::uint32_t(c.apply(colour)), c.expect) << c.name;
}

TEST(RgbT, ClampAnd15BitForm)
{
	EXPECT_EQ(rgb_t::clamp(-1), 0);
	// The lowest int is spelled as a subtraction because 2147483648 does not fit in an int, so
	// negating it would give a wider type.
	EXPECT_EQ(rgb_t::clamp(-2147483647 - 1), 0);
	EXPECT_EQ(rgb_t::clamp(0), 0);
	EXPECT_EQ(rgb_t::clamp(128), 128);
	EXPECT_EQ(rgb_t::clamp(255), 255);
	EXPECT_EQ(rgb_t::clamp(256), 255);
	EXPECT_EQ(rgb_t::clamp(2147483647), 255);

	EXPECT_EQ(rgb_t(0xffffffffu).as_rgb15(), 0x7fff);
	EXPECT_EQ(rgb_t(0x00ffffffu).as_rgb15(), 0x7fff);    // alpha dropped
	EXPECT_EQ(rgb_t(0xff000000u).as_rgb15(), 0);
	// Each channel keeps its top five bits: 0x08 >> 3 = 1, 0x10 >> 3 = 2 and 0xf8 >> 3 = 31, with
	// red at bit 10, green at bit 5 and blue at bit 0.
	EXPECT_EQ(rgb_t(0x08, 0x10, 0xf8).as_rgb15(), (1 << 10) | (2 << 5) | 31);
	// The low three bits are cut, not rounded: 7 gives 0, 15 gives 1 and 23 gives 2.
	EXPECT_EQ(rgb_t(0x07, 0x0f, 0x17).as_rgb15(), (0 << 10) | (1 << 5) | 2);
}

TEST(RgbT, ChannelExpansion)
{
	EXPECT_EQ(pal1bit(1), 0xff);
	// Only bit 0 counts, and it is clear in 2.
	EXPECT_EQ(pal1bit(2), 0x00);
	// Expansion repeats the bit pattern until eight bits are full: 10 becomes 10101010, which is
	// 0xaa. Likewise pal3bit(4) turns 100 into 10010010, which is 0x92.
	EXPECT_EQ(pal2bit(2), 0xaa);
	EXPECT_EQ(pal3bit(7), 0xff);
	EXPECT_EQ(pal3bit(4), 0x92);
	EXPECT_EQ(pal4bit(0xa), 0xaa);
	EXPECT_EQ(pal5bit(0x1f), 0xff);
	// 00001 moves up three places and its own top three bits, here zero, fill the gap, giving
	// 00001000.
	EXPECT_EQ(pal5bit(1), 0x08);
	EXPECT_EQ(pal5bit(0x21), 0x08);   // only the low five bits count
	EXPECT_EQ(pal6bit(0x20), 0x82);
	EXPECT_EQ(pal7bit(0x7f), 0xff);
}

TEST(Rectangle, SizesIntersectionAndEmptiness)
{
	// The arguments are min x, max x, min y, max y, and both ends belong to the rectangle: 9 - 2 +
	// 1 = 8 wide and 4 - (-1) + 1 = 6 high.
	const rectangle r(2, 9, -1, 4);
	EXPECT_EQ(r.width(), 8);
	EXPECT_EQ(r.height(), 6);
	EXPECT_FALSE(r.empty());
	EXPECT_TRUE(rectangle(0, -1, 0, -1).empty());
	// One inverted axis is enough to be empty: x spans 0 to 5, but y runs from 3 to 2. Equal
	// bounds, as in the next case, still hold one pixel.
	EXPECT_TRUE(rectangle(0, 5, 3, 2).empty());
	EXPECT_FALSE(rectangle(3, 3, 3, 3).empty());
	EXPECT_EQ(rectangle(0, -1, 0, -1).width(), 0);

	// The intersection takes the larger minimum and the smaller maximum on each axis: x from
	// max(2, 5) to min(9, 20), y from max(-1, 0) to min(4, 2).
	EXPECT_EQ(r & rectangle(5, 20, 0, 2), rectangle(5, 9, 0, 2));
	EXPECT_EQ(r & rectangle(-5, 3, -9, 9), rectangle(2, 3, -1, 4));
	// Disjoint inputs give inverted bounds, x from max(2, 10) = 10 to min(9, 20) = 9, which must
	// read as empty.
	EXPECT_TRUE((r & rectangle(10, 20, 0, 2)).empty());

	rectangle s = r;
	s &= rectangle(0, 4, 0, 100);
	EXPECT_EQ(s, rectangle(2, 4, 0, 4));

	EXPECT_TRUE(r.contains(2, -1));
	EXPECT_TRUE(r.contains(9, 4));
	EXPECT_FALSE(r.contains(10, 0));
	EXPECT_TRUE(r.contains(rectangle(3, 4, 0, 1)));
	// One column outside is enough to fail, since x reaches 10 and r ends at 9.
	EXPECT_FALSE(r.contains(rectangle(3, 10, 0, 1)));

	// Extreme bounds: the width does not overflow.
	const rectangle wide(-2147483647 - 1, 2147483647, 0, 0);
	// 2147483647 + 2147483648 + 1 is 4294967296, so the subtraction has to be done in 64 bits.
	EXPECT_EQ(wide.width(), std::int64_t(1) << 32);
}

// GoogleTest builds a new fixture object for each test, so the generator restarts from the same
// seed. Operands are therefore repeatable and do not depend on which other tests ran, but adding a
// draw inside a test shifts the later operands of that test.
class RgbaInt : public testing::Test
{
protected:
	std::mt19937 m_rand{ 0x5eed1234u };

	std::int32_t random32() { return std::int32_t(m_rand()); }
	// A braced list is evaluated left to right, so the four lanes take successive draws in a fixed
	// order.
	lanes random_lanes() { return { random32(), random32(), random32(), random32() }; }
};

TEST_F(RgbaInt, SettersAndGetters)
{
	const rgbaint_t value(-1, 0x100, 0x7fffffff, 0x12345678);
	EXPECT_EQ(get(value), (lanes{ -1, 0x100, 0x7fffffff, 0x12345678 }));
	// The 8-bit getters take the low byte of each lane.
	EXPECT_EQ(value.get_a(), 0xff);
	// 0x100 has a zero low byte, so the 8-bit getter gives 0 where get_r32 gives 256.
	EXPECT_EQ(value.get_r(), 0x00);
	EXPECT_EQ(value.get_g(), 0xff);
	EXPECT_EQ(value.get_b(), 0x78);

	rgbaint_t v;
	EXPECT_EQ(get(v), (lanes{ 0, 0, 0, 0 }));
	v.set(1, 2, 3, 4);
	EXPECT_EQ(get(v), (lanes{ 1, 2, 3, 4 }));
	v.set(value);
	EXPECT_EQ(get(v), get(value));
	// Channels widen without sign: 0x80 and 0xfe must become 128 and 254, not negative lanes.
	v.set(rgb_t(0x80, 0x01, 0xfe, 0x7f));
	EXPECT_EQ(get(v), (lanes{ 0x80, 0x01, 0xfe, 0x7f }));
	v = value;
	EXPECT_EQ(get(v), get(value));
	v.set_a(5); v.set_r(6); v.set_g(7); v.set_b(8);
	EXPECT_EQ(get(v), (lanes{ 5, 6, 7, 8 }));

	// The three ones are markers: if merge_alpha copied more than the alpha lane, they would
	// replace 6, 7 or 8.
	rgbaint_t alpha(99, 1, 1, 1);
	v.merge_alpha(alpha);
	EXPECT_EQ(get(v), (lanes{ 99, 6, 7, 8 }));
}

TEST_F(RgbaInt, PackedColourRoundTrips)
{
	for (int i = 0; i < 64; ++i)
	{
		const std::uint32_t packed = m_rand();
		rgbaint_t a;
		a.set(packed);
		const rgbaint_t b(packed);
		// The braces matter: with round brackets this line would declare a function taking an
		// rgb_t named packed.
		const rgbaint_t c{ rgb_t(packed) };
		const lanes expect{ std::int32_t(packed >> 24), std::int32_t((packed >> 16) & 0xff), std::int32_t((packed >> 8) & 0xff), std::int32_t(packed & 0xff) };
		EXPECT_EQ(get(a), expect);
		EXPECT_EQ(get(b), expect);
		EXPECT_EQ(get(c), expect);
		EXPECT_EQ(std::uint32_t(a.to_rgba()), packed);
		EXPECT_EQ(std::uint32_t(b.to_rgba()), packed);
	}
	// Clamping limits each lane first: 300 to 255, -5 to 0 and 0x1ff to 255. Without it, the next
	// line keeps the low bytes: 300 is 0x12c and gives 0x2c, and -5 gives 0xfb.
	EXPECT_EQ(std::uint32_t(rgbaint_t(300, -5, 0x1ff, 7).to_rgba_clamp()), 0xff00ff07u);
	EXPECT_EQ(std::uint32_t(rgbaint_t(300, -5, 0x1ff, 7).to_rgba()), 0x2cfbff07u);
}

// Each binary lane operation against plain per-lane arithmetic, in its
// register, immediate and four-immediate forms.
TEST_F(RgbaInt, LaneArithmeticAndLogicMatchPlainArithmetic)
{
	using lane_fn = std::function<std::int32_t(std::int32_t, std::int32_t)>;
	// One operation with its scalar model. The first reference argument is the lane being changed,
	// the second the operand. The two immediate pointers must be both set or both null, because
	// the loop tests only imm before calling through either.
	struct op_case
	{
		const char *name;
		lane_fn reference;
		void (rgbaint_t::*reg)(const rgbaint_t &);
		void (rgbaint_t::*imm)(std::int32_t);
		void (rgbaint_t::*imm_rgba)(std::int32_t, std::int32_t, std::int32_t, std::int32_t);
	};
	// Operand order matters in some rows: subr computes operand minus lane, and andnot inverts the
	// operand, not the lane. A comparison that holds gives -1, a lane with its 32 bits set, so the
	// result can serve as a mask.
	const op_case cases[] = {
		{ "add", [] (std::int32_t x, std::int32_t y) { return wrap(std::uint32_t(x) + std::uint32_t(y)); },
			&rgbaint_t::add, &rgbaint_t::add_imm, &rgbaint_t::add_imm_rgba },
		{ "sub", [] (std::int32_t x, std::int32_t y) { return wrap(std::uint32_t(x) - std::uint32_t(y)); },
			&rgbaint_t::sub, &rgbaint_t::sub_imm, &rgbaint_t::sub_imm_rgba },
		{ "subr", [] (std::int32_t x, std::int32_t y) { return wrap(std::uint32_t(y) - std::uint32_t(x)); },
			&rgbaint_t::subr, &rgbaint_t::subr_imm, &rgbaint_t::subr_imm_rgba },
		{ "mul", [] (std::int32_t x, std::int32_t y) { return wrap(std::uint32_t(x) * std::uint32_t(y)); },
			&rgbaint_t::mul, &rgbaint_t::mul_imm, &rgbaint_t::mul_imm_rgba },
		{ "or", [] (std::int32_t x, std::int32_t y) { return x | y; },
			&rgbaint_t::or_reg, &rgbaint_t::or_imm, &rgbaint_t::or_imm_rgba },
		{ "and", [] (std::int32_t x, std::int32_t y) { return x & y; },
			&rgbaint_t::and_reg, &rgbaint_t::and_imm, &rgbaint_t::and_imm_rgba },
		{ "xor", [] (std::int32_t x, std::int32_t y) { return x ^ y; },
			&rgbaint_t::xor_reg, &rgbaint_t::xor_imm, &rgbaint_t::xor_imm_rgba },
		{ "cmpeq", [] (std::int32_t x, std::int32_t y) { return x == y ? -1 : 0; },
			&rgbaint_t::cmpeq, &rgbaint_t::cmpeq_imm, &rgbaint_t::cmpeq_imm_rgba },
		{ "cmpgt", [] (std::int32_t x, std::int32_t y) { return x > y ? -1 : 0; },
			&rgbaint_t::cmpgt, &rgbaint_t::cmpgt_imm, &rgbaint_t::cmpgt_imm_rgba },
		{ "cmplt", [] (std::int32_t x, std::int32_t y) { return x < y ? -1 : 0; },
			&rgbaint_t::cmplt, &rgbaint_t::cmplt_imm, &rgbaint_t::cmplt_imm_rgba },
		{ "andnot", [] (std::int32_t x, std::int32_t y) { return x & ~y; },
			&rgbaint_t::andnot_reg, nullptr, nullptr },
	};

	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		for (int iteration = 0; iteration < 32; ++iteration)
		{
			const lanes x = random_lanes();
			// Not const because a lane may be overwritten below. On iteration 4 the index is 4 %
			// 16 / 4 = 1, on 8 it is 2, so over 32 iterations each lane is made equal twice.
			lanes y = random_lanes();
			// Comparisons need equal lanes too: make some.
			if (iteration % 4 == 0)
				y[iteration % 16 / 4] = x[iteration % 16 / 4];
			// Iterations 1, 9, 17 and 25 reuse a lane of x, so the immediate comparisons also meet
			// an equal value, which a random 32-bit draw would hardly produce.
			const std::int32_t imm = (iteration % 8 == 1) ? x[1] : random32();

			lanes expect_reg, expect_imm, expect_rgba;
			for (int i = 0; i < 4; ++i)
			{
				expect_reg[i] = c.reference(x[i], y[i]);
				expect_imm[i] = c.reference(x[i], imm);
			}
			// The four-immediate form is passed the same y lanes as the register form, so it must
			// give the same result.
			expect_rgba = expect_reg;

			rgbaint_t value = rgba_of(x);
			(value.*c.reg)(rgba_of(y));
			EXPECT_EQ(get(value), expect_reg);

			// The andnot row has no immediate forms, and calling through a null member pointer is
			// undefined.
			if (c.imm)
			{
				value = rgba_of(x);
				(value.*c.imm)(imm);
				EXPECT_EQ(get(value), expect_imm);

				value = rgba_of(x);
				(value.*c.imm_rgba)(y[0], y[1], y[2], y[3]);
				EXPECT_EQ(get(value), expect_rgba);
			}
		}
	}
}

TEST_F(RgbaInt, OperatorsMatchTheNamedOperations)
{
	for (int iteration = 0; iteration < 16; ++iteration)
	{
		const rgbaint_t x = rgba_of(random_lanes());
		const rgbaint_t y = rgba_of(random_lanes());
		const std::int32_t imm = random32();

		// Both functions work on their own copy of x. The lambdas capture by reference, which
		// holds because the table lives no longer than the iteration that owns x, y and imm.
		struct pair_case { const char *name; std::function<void(rgbaint_t &)> op, named; };
		const pair_case cases[] = {
			{ "+= reg", [&] (rgbaint_t &v) { v += y; }, [&] (rgbaint_t &v) { v.add(y); } },
			{ "+= imm", [&] (rgbaint_t &v) { v += imm; }, [&] (rgbaint_t &v) { v.add_imm(imm); } },
			{ "-= reg", [&] (rgbaint_t &v) { v -= y; }, [&] (rgbaint_t &v) { v.sub(y); } },
			{ "*= reg", [&] (rgbaint_t &v) { v *= y; }, [&] (rgbaint_t &v) { v.mul(y); } },
			{ "*= imm", [&] (rgbaint_t &v) { v *= imm; }, [&] (rgbaint_t &v) { v.mul_imm(imm); } },
			{ ">>= 5", [&] (rgbaint_t &v) { v >>= 5; }, [&] (rgbaint_t &v) { v.sra_imm(5); } },
			{ ">>= 31", [&] (rgbaint_t &v) { v >>= 31; }, [&] (rgbaint_t &v) { v.sra_imm(31); } },
		};
		for (const auto &c : cases)
		{
			rgbaint_t a = x, b = x;
			c.op(a);
			c.named(b);
			EXPECT_EQ(get(a), get(b)) << c.name;
		}
	}
}

TEST_F(RgbaInt, SelectMultipliesByOneLane)
{
	for (int iteration = 0; iteration < 16; ++iteration)
	{
		const lanes x = random_lanes();
		const lanes y = random_lanes();
		const rgbaint_t other = rgba_of(y);
		// The order follows the lane order, so the index into this array is also the index into y.
		// Each entry should hold one lane of y copied to the four positions, which the
		// multiplication below reveals: lane 2 expects x[i] * y[2] for each i.
		const rgbaint_t selected[] = { other.select_alpha32(), other.select_red32(), other.select_green32(), other.select_blue32() };
		for (int lane = 0; lane < 4; ++lane)
		{
			rgbaint_t value = rgba_of(x);
			value.mul(selected[lane]);
			lanes expect;
			for (int i = 0; i < 4; ++i)
				expect[i] = wrap(std::uint32_t(x[i]) * std::uint32_t(y[lane]));
			EXPECT_EQ(get(value), expect) << "lane " << lane;
		}
	}
}

TEST_F(RgbaInt, ShiftsPerLaneAndImmediate)
{
	// Shifting a 32-bit value by 32 or more is undefined in C++, so the references answer those
	// counts themselves. The count is unsigned, so a negative one would turn into a huge value and
	// take the same branch.
	const auto shl = [] (std::int32_t x, std::uint32_t n) { return n >= 32 ? 0 : wrap(std::uint32_t(x) << n); };
	const auto shr = [] (std::int32_t x, std::uint32_t n) { return n >= 32 ? 0 : wrap(std::uint32_t(x) >> n); };
	const auto sra = [] (std::int32_t x, std::uint32_t n) { return n >= 32 ? (x < 0 ? -1 : 0) : (x >> n); };

	for (int iteration = 0; iteration < 48; ++iteration)
	{
		const lanes x = random_lanes();
		lanes counts;
		// The random counts stay within 0 to 31. Larger and negative counts are covered by the
		// fixed cases after the loop.
		for (int i = 0; i < 4; ++i)
			counts[i] = std::int32_t(m_rand() % 32);
		const std::uint32_t imm = m_rand() % 32;

		lanes e_shl, e_shr, e_sra, i_shl, i_shr, i_sra;
		for (int i = 0; i < 4; ++i)
		{
			e_shl[i] = shl(x[i], counts[i]);
			e_shr[i] = shr(x[i], counts[i]);
			e_sra[i] = sra(x[i], counts[i]);
			i_shl[i] = shl(x[i], imm);
			i_shr[i] = shr(x[i], imm);
			i_sra[i] = sra(x[i], imm);
		}

		rgbaint_t v = rgba_of(x); v.shl(rgba_of(counts)); EXPECT_EQ(get(v), e_shl);
		v = rgba_of(x); v.shr(rgba_of(counts)); EXPECT_EQ(get(v), e_shr);
		v = rgba_of(x); v.sra(rgba_of(counts)); EXPECT_EQ(get(v), e_sra);
		v = rgba_of(x); v.shl_imm(imm); EXPECT_EQ(get(v), i_shl);
		v = rgba_of(x); v.shr_imm(imm); EXPECT_EQ(get(v), i_shr);
		v = rgba_of(x); v.sra_imm(imm); EXPECT_EQ(get(v), i_sra);
	}

	// Counts of 32 or more, or negative lane counts, are defined: nothing is left
	// but the sign for arithmetic shifts.
	const rgbaint_t negatives(-8, 8, -1, 0x40000000);
	rgbaint_t v = negatives; v.shl_imm(32); EXPECT_EQ(get(v), (lanes{ 0, 0, 0, 0 }));
	v = negatives; v.shr_imm(40); EXPECT_EQ(get(v), (lanes{ 0, 0, 0, 0 }));
	v = negatives; v.sra_imm(100); EXPECT_EQ(get(v), (lanes{ -1, 0, -1, 0 }));
	// Counts -1 and 33 clear their lanes, 0 leaves -1 alone, and 0x40000000 moves up one place
	// into the sign bit.
	v = negatives; v.shl(rgbaint_t(-1, 33, 0, 1)); EXPECT_EQ(get(v), (lanes{ 0, 0, -1, std::int32_t(0x80000000u) }));
	v = negatives; v.sra(rgbaint_t(-1, 64, 1, 30)); EXPECT_EQ(get(v), (lanes{ -1, 0, -1, 1 }));
	// Zeros come in from the top: 0xfffffff8 >> 1 = 0x7ffffffc and 0xffffffff >> 28 = 0xf. The
	// count -3 clears the last lane.
	v = negatives; v.shr(rgbaint_t(1, 1, 28, -3)); EXPECT_EQ(get(v), (lanes{ 0x7ffffffc, 4, 0xf, 0 }));
}

TEST_F(RgbaInt, ClampToUint8)
{
	// Inputs such as 0x100 tell clamping from masking: its low byte is 0, but the clamped value is
	// 255.
	struct clamp_case { lanes in, expect; };
	const clamp_case cases[] = {
		{ { -5, -2147483647 - 1, 0, 1 }, { 0, 0, 0, 1 } },
		{ { 254, 255, 256, 2147483647 }, { 254, 255, 255, 255 } },
		{ { 1000, -1, 0x100, -256 }, { 255, 0, 255, 0 } },
		{ { 0, 300, 1, 254 }, { 0, 255, 1, 254 } },
	};
	for (const auto &c : cases)
	{
		rgbaint_t v = rgba_of(c.in);
		v.clamp_to_uint8();
		EXPECT_EQ(get(v), c.expect);
	}
}

TEST_F(RgbaInt, MinMaxAndEquality)
{
	rgbaint_t v(-5, 10, 300, 0);
	// The argument is a bound for each lane: max(0) raises -5 to 0, and min(255) then lowers 300
	// to 255.
	v.max(0);
	EXPECT_EQ(get(v), (lanes{ 0, 10, 300, 0 }));
	v.min(255);
	EXPECT_EQ(get(v), (lanes{ 0, 10, 255, 0 }));
	EXPECT_TRUE(v == rgbaint_t(0, 10, 255, 0));
	EXPECT_FALSE(v == rgbaint_t(0, 10, 255, 1));
}

TEST_F(RgbaInt, BilinearFilter)
{
	// The corners differ in alpha and in colour channel, so a swapped corner or weight changes the
	// result. u moves from c00 towards c01, and v from c00 towards c10.
	const std::uint32_t c00 = 0xff000000u, c01 = 0x80ff0000u, c10 = 0x4000ff00u, c11 = 0x000000ffu;
	struct filter_case { std::uint32_t u, v, expect; };
	// Trace of the last row: the top edge gives alpha 191 and red 127, the bottom edge alpha (64 *
	// 128) >> 8 = 32 with green and blue 127. Halving between them gives alpha (191 + 32) >> 1 =
	// 111 = 0x6f and 127 >> 1 = 63 = 0x3f for the others.
	const filter_case cases[] = {
		{ 0, 0, c00 },
		{ 256, 0, c01 },
		{ 0, 256, c10 },
		{ 256, 256, c11 },
		{ 1000, 1000, c11 },       // fractions beyond one count as one
		// Halfway across the top: (255 * 128 + 128 * 128) >> 8 = 191 alpha, 127 red.
		{ 128, 0, 0xbf7f0000u },
		// The centre: each corner weighs a quarter, truncated per step.
		{ 128, 128, 0x6f3f3f3fu },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
		EXPECT_EQ(rgbaint_t::bilinear_filter(c00, c01, c10, c11, c.u, c.v), c.expect);
		rgbaint_t value;
		value.bilinear_filter_rgbaint(c00, c01, c10, c11, c.u, c.v);
		EXPECT_EQ(std::uint32_t(value.to_rgba()), c.expect);
		// to_rgba looks at low bytes only, so it would hide an alpha of 255 that had been
		// sign-extended to -1. This check reads the whole lane.
		EXPECT_GE(value.get_a32(), 0);
	}

	// Equal corners stay the colour whatever the fractions.
	for (int i = 0; i < 32; ++i)
	{
		const std::uint32_t colour = m_rand();
		// The modulus is 257 so that both 0 and the full weight 256 can occur. With equal corners
		// the weights sum to 256, so the shift by 8 gives the channel back with nothing lost.
		const std::uint32_t u = m_rand() % 257, v = m_rand() % 257;
		EXPECT_EQ(rgbaint_t::bilinear_filter(colour, colour, colour, colour, u, v), colour);
	}
}

} // anonymous namespace
