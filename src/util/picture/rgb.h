// Packed colours, inclusive rectangles and four-lane integer colour arithmetic.
#ifndef KIRO_UTIL_PICTURE_RGB_H
#define KIRO_UTIL_PICTURE_RGB_H

#include <algorithm>
#include <cstdint>

// One 32-bit colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
class rgb_t
{
public:
	// The default colour is the word 0, which is transparent black; black() differs from it by
	// having alpha 255.
	constexpr rgb_t() noexcept : m_data(0) { }
	// Takes a packed word as it is, alpha included, so 0x00ff0000 gives a red with alpha 0. It is
	// implicit, which lets plain words be passed wherever a colour is expected.
	constexpr rgb_t(std::uint32_t data) noexcept : m_data(data) { }
	// Colours given as three channels are opaque.
	constexpr rgb_t(std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept
		: m_data(0xff000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b) { }
	// Alpha comes first here, so adding an alpha to a three-channel call means putting it in
	// front, not at the end.
	constexpr rgb_t(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept
		: m_data((std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b) { }

	// With no comparison operator declared in the class, comparing two colours goes through this
	// conversion and so compares whole words, alpha included.
	constexpr operator std::uint32_t() const noexcept { return m_data; }

	// The cast keeps the low 8 bits after the shift, which is why no mask is needed for the upper
	// channels.
	constexpr std::uint8_t a() const noexcept { return std::uint8_t(m_data >> 24); }
	constexpr std::uint8_t r() const noexcept { return std::uint8_t(m_data >> 16); }
	constexpr std::uint8_t g() const noexcept { return std::uint8_t(m_data >> 8); }
	constexpr std::uint8_t b() const noexcept { return std::uint8_t(m_data); }

	// Each setter clears its own byte before inserting the new value, since OR alone could only
	// add bits. They return the colour itself, so calls can be chained.
	constexpr rgb_t &set_a(std::uint8_t a) noexcept { m_data = (m_data & 0x00ffffffu) | (std::uint32_t(a) << 24); return *this; }
	constexpr rgb_t &set_r(std::uint8_t r) noexcept { m_data = (m_data & 0xff00ffffu) | (std::uint32_t(r) << 16); return *this; }
	constexpr rgb_t &set_g(std::uint8_t g) noexcept { m_data = (m_data & 0xffff00ffu) | (std::uint32_t(g) << 8); return *this; }
	constexpr rgb_t &set_b(std::uint8_t b) noexcept { m_data = (m_data & 0xffffff00u) | b; return *this; }

	// The 15-bit form palettes keep beside the full colour; alpha is dropped.
	constexpr std::uint16_t as_rgb15() const noexcept
	{
		// Keeps the top five bits of each channel: red in bits 10-14, green in 5-9, blue in 0-4,
		// with bit 15 left 0. For red 0x80, green 0x40 and blue 0xff the fields are 16, 8 and 31,
		// which pack to 0x411f.
		return std::uint16_t(((r() >> 3) << 10) | ((g() >> 3) << 5) | (b() >> 3));
	}

	static constexpr std::uint8_t clamp(std::int32_t value) noexcept
	{
		// Saturates where a plain cast would wrap: 300 becomes 255 rather than 44, and -5 becomes
		// 0 rather than 251.
		return std::uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
	}

	static constexpr rgb_t black() noexcept { return rgb_t(0xff000000u); }
	static constexpr rgb_t white() noexcept { return rgb_t(0xffffffffu); }
	// The same word as a default-constructed colour.
	static constexpr rgb_t transparent() noexcept { return rgb_t(0x00000000u); }

private:
	std::uint32_t m_data;
};

// Expand an n-bit channel value to 8 bits by repeating its top bits.
constexpr std::uint8_t pal1bit(std::uint8_t bits) noexcept { return (bits & 1) ? 0xff : 0x00; }
// The mask drops stray upper bits, here and in the wider versions below. Two bits repeat four
// times, so 2 (binary 10) becomes 0xaa.
constexpr std::uint8_t pal2bit(std::uint8_t bits) noexcept { bits &= 3; return std::uint8_t((bits << 6) | (bits << 4) | (bits << 2) | bits); }
// Three bits do not divide 8, so the last copy is cut to its top two bits: 5 (binary 101) gives
// 160 + 20 + 2 = 182, binary 10110110. Repeating bits maps 0 to 0 and 7 to the full 255, which a
// plain shift by 5 would leave at 224.
constexpr std::uint8_t pal3bit(std::uint8_t bits) noexcept { bits &= 7; return std::uint8_t((bits << 5) | (bits << 2) | (bits >> 1)); }
constexpr std::uint8_t pal4bit(std::uint8_t bits) noexcept { bits &= 0xf; return std::uint8_t((bits << 4) | bits); }
// Shifting the result right by 3 gives the input back, so a channel expanded here survives
// as_rgb15() unchanged. For example 16 becomes 132, and 132 >> 3 is 16.
constexpr std::uint8_t pal5bit(std::uint8_t bits) noexcept { bits &= 0x1f; return std::uint8_t((bits << 3) | (bits >> 2)); }
constexpr std::uint8_t pal6bit(std::uint8_t bits) noexcept { bits &= 0x3f; return std::uint8_t((bits << 2) | (bits >> 4)); }
// The single bit left to fill is the top bit of the input: 0x40 becomes 0x81.
constexpr std::uint8_t pal7bit(std::uint8_t bits) noexcept { bits &= 0x7f; return std::uint8_t((bits << 1) | (bits >> 6)); }

// Inclusive integer rectangle; empty when a maximum is below its minimum.
struct rectangle
{
	// With all bounds 0 and maxima inclusive, a default rectangle covers the one point (0, 0); it
	// is not empty.
	std::int32_t min_x = 0;
	std::int32_t max_x = 0;
	std::int32_t min_y = 0;
	std::int32_t max_y = 0;

	constexpr rectangle() noexcept = default;
	// Both x bounds come before both y bounds, and the second and fourth values are inclusive
	// maxima, not sizes. Nothing is reordered or checked, so a maximum below its minimum is stored
	// and makes the rectangle empty.
	constexpr rectangle(std::int32_t minx, std::int32_t maxx, std::int32_t miny, std::int32_t maxy) noexcept
		: min_x(minx), max_x(maxx), min_y(miny), max_y(maxy) { }

	constexpr std::int32_t left() const noexcept { return min_x; }
	constexpr std::int32_t right() const noexcept { return max_x; }
	constexpr std::int32_t top() const noexcept { return min_y; }
	constexpr std::int32_t bottom() const noexcept { return max_y; }
	// Computed wide so that extreme bounds cannot overflow.
	constexpr std::int64_t width() const noexcept { return std::int64_t(max_x) - min_x + 1; }
	// The + 1 counts the inclusive maximum. An empty rectangle can give 0 or a negative number,
	// such as -1 for 5 to 3, so test empty() before using this as a count. The full 32-bit range
	// gives 2^32, which only the wide type can hold.
	constexpr std::int64_t height() const noexcept { return std::int64_t(max_y) - min_y + 1; }

	constexpr bool empty() const noexcept { return max_x < min_x || max_y < min_y; }
	constexpr bool contains(std::int32_t x, std::int32_t y) const noexcept
	{
		return x >= min_x && x <= max_x && y >= min_y && y <= max_y;
	}
	constexpr bool contains(const rectangle &rect) const noexcept
	{
		// Compares bounds only, without looking at emptiness: an empty rectangle counts as
		// contained when its bounds lie inside, and not otherwise.
		return rect.min_x >= min_x && rect.max_x <= max_x && rect.min_y >= min_y && rect.max_y <= max_y;
	}

	constexpr void set(std::int32_t minx, std::int32_t maxx, std::int32_t miny, std::int32_t maxy) noexcept
	{
		min_x = minx; max_x = maxx; min_y = miny; max_y = maxy;
	}
	constexpr void setx(std::int32_t minx, std::int32_t maxx) noexcept { min_x = minx; max_x = maxx; }
	constexpr void sety(std::int32_t miny, std::int32_t maxy) noexcept { min_y = miny; max_y = maxy; }

	// Intersection: the larger minimum and the smaller maximum on each axis.
	constexpr rectangle &operator&=(const rectangle &src) noexcept
	{
		// Rectangles that do not meet end up with a maximum below the minimum: 0 to 3 with 5 to 9
		// gives 5 to 3, which empty() reports. Further intersections can only raise minima and
		// lower maxima, so the result stays empty.
		min_x = std::max(min_x, src.min_x);
		max_x = std::min(max_x, src.max_x);
		min_y = std::max(min_y, src.min_y);
		max_y = std::min(max_y, src.max_y);
		return *this;
	}
	constexpr rectangle operator&(const rectangle &src) const noexcept
	{
		rectangle result(*this);
		result &= src;
		return result;
	}

	constexpr bool operator==(const rectangle &) const noexcept = default;
};

// Four signed 32-bit lanes (alpha, red, green, blue) for colour arithmetic.
// Lane arithmetic wraps modulo 2^32 like the vector units it stands in for;
// shift counts of 32 or more give 0 (or the sign, for arithmetic shifts).
class rgbaint_t
{
public:
	constexpr rgbaint_t() noexcept = default;
	// The packed-word and rgb_t constructors are explicit, so a colour does not silently turn into
	// lanes in the middle of an expression.
	constexpr explicit rgbaint_t(std::uint32_t rgba) noexcept { set(rgba); }
	constexpr rgbaint_t(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) noexcept
		: m_a(a), m_r(r), m_g(g), m_b(b) { }
	constexpr explicit rgbaint_t(const rgb_t &rgb) noexcept { set(rgb); }

	constexpr void set(const rgbaint_t &other) noexcept { *this = other; }
	// Each byte is zero-extended into its lane, so lanes start at 0 to 255 and have room to go
	// negative or above 255 during arithmetic. The clamp or pack at the end decides what happens
	// to such values.
	constexpr void set(std::uint32_t rgba) noexcept
	{
		m_a = std::int32_t((rgba >> 24) & 0xff);
		m_r = std::int32_t((rgba >> 16) & 0xff);
		m_g = std::int32_t((rgba >> 8) & 0xff);
		m_b = std::int32_t(rgba & 0xff);
	}
	constexpr void set(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) noexcept
	{
		m_a = a; m_r = r; m_g = g; m_b = b;
	}
	// The cast selects the packed-word overload; passing rgb on unchanged would call this same
	// function again without end.
	constexpr void set(const rgb_t &rgb) noexcept { set(std::uint32_t(rgb)); }

	// Packs the low 8 bits of each lane.
	constexpr rgb_t to_rgba() const noexcept { return rgb_t(get_a(), get_r(), get_g(), get_b()); }
	// Saturates each lane where to_rgba() cuts it: a lane of 256 packs as 255 here but as 0 there,
	// and -1 packs as 0 here but as 255 there.
	constexpr rgb_t to_rgba_clamp() const noexcept
	{
		return rgb_t(rgb_t::clamp(m_a), rgb_t::clamp(m_r), rgb_t::clamp(m_g), rgb_t::clamp(m_b));
	}

	// Stores all 32 bits, so values outside 0 to 255 are kept until something clamps or packs
	// them.
	constexpr void set_a(std::int32_t value) noexcept { m_a = value; }
	constexpr void set_r(std::int32_t value) noexcept { m_r = value; }
	constexpr void set_g(std::int32_t value) noexcept { m_g = value; }
	constexpr void set_b(std::int32_t value) noexcept { m_b = value; }

	// The short getters give only the low 8 bits, so a lane of -1 reads as 255. Use the 32-bit
	// getters below to see the sign or an overflow.
	constexpr std::uint8_t get_a() const noexcept { return std::uint8_t(m_a); }
	constexpr std::uint8_t get_r() const noexcept { return std::uint8_t(m_r); }
	constexpr std::uint8_t get_g() const noexcept { return std::uint8_t(m_g); }
	constexpr std::uint8_t get_b() const noexcept { return std::uint8_t(m_b); }

	constexpr std::int32_t get_a32() const noexcept { return m_a; }
	constexpr std::int32_t get_r32() const noexcept { return m_r; }
	constexpr std::int32_t get_g32() const noexcept { return m_g; }
	constexpr std::int32_t get_b32() const noexcept { return m_b; }

	// Takes the alpha lane of another value, keeps the colour lanes.
	constexpr void merge_alpha(const rgbaint_t &alpha) noexcept { m_a = alpha.m_a; }

	// All four lanes set to one lane of this value.
	constexpr rgbaint_t select_alpha32() const noexcept { return rgbaint_t(m_a, m_a, m_a, m_a); }
	constexpr rgbaint_t select_red32() const noexcept { return rgbaint_t(m_r, m_r, m_r, m_r); }
	constexpr rgbaint_t select_green32() const noexcept { return rgbaint_t(m_g, m_g, m_g, m_g); }
	constexpr rgbaint_t select_blue32() const noexcept { return rgbaint_t(m_b, m_b, m_b, m_b); }

	// The arithmetic comes in three forms that all end in the four-value one. The operand's lanes
	// are passed by value, so an object may be its own operand: x.add(x) doubles every lane.
	constexpr void add(const rgbaint_t &o) noexcept { add_imm_rgba(o.m_a, o.m_r, o.m_g, o.m_b); }
	constexpr void add_imm(std::int32_t imm) noexcept { add_imm_rgba(imm, imm, imm, imm); }
	constexpr void add_imm_rgba(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) noexcept
	{
		m_a = wrap_add(m_a, a); m_r = wrap_add(m_r, r); m_g = wrap_add(m_g, g); m_b = wrap_add(m_b, b);
	}

	constexpr void sub(const rgbaint_t &o) noexcept { sub_imm_rgba(o.m_a, o.m_r, o.m_g, o.m_b); }
	constexpr void sub_imm(std::int32_t imm) noexcept { sub_imm_rgba(imm, imm, imm, imm); }
	constexpr void sub_imm_rgba(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) noexcept
	{
		m_a = wrap_sub(m_a, a); m_r = wrap_sub(m_r, r); m_g = wrap_sub(m_g, g); m_b = wrap_sub(m_b, b);
	}

	// Reverse subtraction: operand minus this value.
	constexpr void subr(const rgbaint_t &o) noexcept { subr_imm_rgba(o.m_a, o.m_r, o.m_g, o.m_b); }
	// Useful for complements: subr_imm(255) turns a lane of 55 into 200.
	constexpr void subr_imm(std::int32_t imm) noexcept { subr_imm_rgba(imm, imm, imm, imm); }
	constexpr void subr_imm_rgba(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) noexcept
	{
		m_a = wrap_sub(a, m_a); m_r = wrap_sub(r, m_r); m_g = wrap_sub(g, m_g); m_b = wrap_sub(b, m_b);
	}

	// Low 32 bits of each lane's product.
	constexpr void mul(const rgbaint_t &o) noexcept { mul_imm_rgba(o.m_a, o.m_r, o.m_g, o.m_b); }
	constexpr void mul_imm(std::int32_t imm) noexcept { mul_imm_rgba(imm, imm, imm, imm); }
	constexpr void mul_imm_rgba(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) noexcept
	{
		// Products are not scaled back. Multiplying two 8-bit channels gives up to 65025, so a
		// shift has to follow before packing.
		m_a = wrap_mul(m_a, a); m_r = wrap_mul(m_r, r); m_g = wrap_mul(m_g, g); m_b = wrap_mul(m_b, b);
	}

	// Shifts by each lane's count taken from the operand.
	constexpr void shl(const rgbaint_t &o) noexcept
	{
		// Counts are signed lanes converted to unsigned, so a negative count becomes a huge one
		// and takes the path for 32 or more: 0 for this and the logical right shift, a lane full
		// of sign bits for the arithmetic one.
		m_a = lane_shl(m_a, o.m_a); m_r = lane_shl(m_r, o.m_r); m_g = lane_shl(m_g, o.m_g); m_b = lane_shl(m_b, o.m_b);
	}
	constexpr void shl_imm(std::uint32_t shift) noexcept
	{
		m_a = lane_shl(m_a, shift); m_r = lane_shl(m_r, shift); m_g = lane_shl(m_g, shift); m_b = lane_shl(m_b, shift);
	}
	// Logical right shift: zeros come in from the top.
	constexpr void shr(const rgbaint_t &o) noexcept
	{
		m_a = lane_shr(m_a, o.m_a); m_r = lane_shr(m_r, o.m_r); m_g = lane_shr(m_g, o.m_g); m_b = lane_shr(m_b, o.m_b);
	}
	// Treats the lane as unsigned: -256 shifted by 4 becomes 0x0ffffff0, a large positive number.
	// Use sra_imm() for lanes that may be negative.
	constexpr void shr_imm(std::uint32_t shift) noexcept
	{
		m_a = lane_shr(m_a, shift); m_r = lane_shr(m_r, shift); m_g = lane_shr(m_g, shift); m_b = lane_shr(m_b, shift);
	}
	// Arithmetic right shift: the sign bit is repeated.
	constexpr void sra(const rgbaint_t &o) noexcept
	{
		m_a = lane_sra(m_a, o.m_a); m_r = lane_sra(m_r, o.m_r); m_g = lane_sra(m_g, o.m_g); m_b = lane_sra(m_b, o.m_b);
	}
	// Divides by a power of two, rounding towards minus infinity: -256 by 4 bits gives -16, and -1
	// stays -1 for any count.
	constexpr void sra_imm(std::uint32_t shift) noexcept
	{
		m_a = lane_sra(m_a, shift); m_r = lane_sra(m_r, shift); m_g = lane_sra(m_g, shift); m_b = lane_sra(m_b, shift);
	}

	constexpr void or_reg(const rgbaint_t &o) noexcept { or_imm_rgba(o.m_a, o.m_r, o.m_g, o.m_b); }
	constexpr void and_reg(const rgbaint_t &o) noexcept { and_imm_rgba(o.m_a, o.m_r, o.m_g, o.m_b); }
	constexpr void xor_reg(const rgbaint_t &o) noexcept { xor_imm_rgba(o.m_a, o.m_r, o.m_g, o.m_b); }
	// This value AND NOT the operand.
	constexpr void andnot_reg(const rgbaint_t &o) noexcept { and_imm_rgba(~o.m_a, ~o.m_r, ~o.m_g, ~o.m_b); }

	// The immediate is a full 32-bit pattern applied to each lane separately, not a packed colour:
	// and_imm(0xff) keeps the low byte of every lane.
	constexpr void or_imm(std::int32_t imm) noexcept { or_imm_rgba(imm, imm, imm, imm); }
	constexpr void and_imm(std::int32_t imm) noexcept { and_imm_rgba(imm, imm, imm, imm); }
	constexpr void xor_imm(std::int32_t imm) noexcept { xor_imm_rgba(imm, imm, imm, imm); }
	constexpr void or_imm_rgba(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) noexcept
	{
		m_a |= a; m_r |= r; m_g |= g; m_b |= b;
	}
	constexpr void and_imm_rgba(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) noexcept
	{
		m_a &= a; m_r &= r; m_g &= g; m_b &= b;
	}
	constexpr void xor_imm_rgba(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) noexcept
	{
		m_a ^= a; m_r ^= r; m_g ^= g; m_b ^= b;
	}

	// Leaves the lanes as 32-bit integers, so arithmetic can go on from the clamped values.
	constexpr void clamp_to_uint8() noexcept
	{
		m_a = rgb_t::clamp(m_a); m_r = rgb_t::clamp(m_r); m_g = rgb_t::clamp(m_g); m_b = rgb_t::clamp(m_b);
	}

	// An upper limit: the comparison is signed and each lane keeps the smaller value, so min(255)
	// caps lanes but leaves negative ones alone.
	constexpr void min(std::int32_t value) noexcept
	{
		m_a = std::min(m_a, value); m_r = std::min(m_r, value); m_g = std::min(m_g, value); m_b = std::min(m_b, value);
	}
	// A lower limit: max(0) lifts negative lanes to 0 and leaves the rest.
	constexpr void max(std::int32_t value) noexcept
	{
		m_a = std::max(m_a, value); m_r = std::max(m_r, value); m_g = std::max(m_g, value); m_b = std::max(m_b, value);
	}

	// Signed comparisons; a true lane becomes all ones (-1), a false one 0.
	constexpr void cmpeq(const rgbaint_t &o) noexcept { cmpeq_imm_rgba(o.m_a, o.m_r, o.m_g, o.m_b); }
	constexpr void cmpeq_imm(std::int32_t imm) noexcept { cmpeq_imm_rgba(imm, imm, imm, imm); }
	constexpr void cmpeq_imm_rgba(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) noexcept
	{
		// The results are meant as bit masks: and_reg() with such a mask keeps a lane where the
		// test held, and zeroes it where it did not.
		m_a = mask(m_a == a); m_r = mask(m_r == r); m_g = mask(m_g == g); m_b = mask(m_b == b);
	}
	constexpr void cmpgt(const rgbaint_t &o) noexcept { cmpgt_imm_rgba(o.m_a, o.m_r, o.m_g, o.m_b); }
	constexpr void cmpgt_imm(std::int32_t imm) noexcept { cmpgt_imm_rgba(imm, imm, imm, imm); }
	constexpr void cmpgt_imm_rgba(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) noexcept
	{
		m_a = mask(m_a > a); m_r = mask(m_r > r); m_g = mask(m_g > g); m_b = mask(m_b > b);
	}
	constexpr void cmplt(const rgbaint_t &o) noexcept { cmplt_imm_rgba(o.m_a, o.m_r, o.m_g, o.m_b); }
	constexpr void cmplt_imm(std::int32_t imm) noexcept { cmplt_imm_rgba(imm, imm, imm, imm); }
	constexpr void cmplt_imm_rgba(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) noexcept
	{
		m_a = mask(m_a < a); m_r = mask(m_r < r); m_g = mask(m_g < g); m_b = mask(m_b < b);
	}

	constexpr rgbaint_t &operator+=(const rgbaint_t &o) noexcept { add(o); return *this; }
	constexpr rgbaint_t &operator+=(std::int32_t imm) noexcept { add_imm(imm); return *this; }
	constexpr rgbaint_t &operator-=(const rgbaint_t &o) noexcept { sub(o); return *this; }
	constexpr rgbaint_t &operator-=(std::int32_t imm) noexcept { sub_imm(imm); return *this; }
	constexpr rgbaint_t &operator*=(const rgbaint_t &o) noexcept { mul(o); return *this; }
	constexpr rgbaint_t &operator*=(std::int32_t imm) noexcept { mul_imm(imm); return *this; }
	// The shift operator is the arithmetic one, so a lane of -8 shifted by 1 becomes -4.
	constexpr rgbaint_t &operator>>=(std::uint32_t shift) noexcept { sra_imm(shift); return *this; }

	// Compares full lanes, so 256 and 0 differ here although to_rgba() packs both as 0.
	constexpr bool operator==(const rgbaint_t &) const noexcept = default;

	// Bilinear blend of four packed colours, channel by channel; u weighs the
	// right-hand column (01, 11) and v the bottom row (10, 11), each in 1/256
	// steps from 0 to 256 (larger fractions count as 256).
	static constexpr std::uint32_t bilinear_filter(std::uint32_t rgb00, std::uint32_t rgb01,
			std::uint32_t rgb10, std::uint32_t rgb11, std::uint32_t u, std::uint32_t v) noexcept
	{
		// Without the cap, 256 - u would wrap to a huge unsigned weight for u above 256.
		u = std::min<std::uint32_t>(u, 256);
		v = std::min<std::uint32_t>(v, 256);
		std::uint32_t result = 0;
		for (int shift = 0; shift < 32; shift += 8)
		{
			const std::uint32_t c00 = (rgb00 >> shift) & 0xff, c01 = (rgb01 >> shift) & 0xff;
			const std::uint32_t c10 = (rgb10 >> shift) & 0xff, c11 = (rgb11 >> shift) & 0xff;
			// The two weights add up to 256, so the sum shifted by 8 stays within 0 to 255 and
			// cannot spill into the neighbouring byte. Fractions are dropped at each of the two
			// stages: 0 and 255 at u = 128 give 32640 >> 8 = 127.
			const std::uint32_t top = (c00 * (256 - u) + c01 * u) >> 8;
			const std::uint32_t bottom = (c10 * (256 - u) + c11 * u) >> 8;
			// Alpha is blended like the other bytes, as the loop runs over all four.
			result |= ((top * (256 - v) + bottom * v) >> 8) << shift;
		}
		return result;
	}
	constexpr void bilinear_filter_rgbaint(std::uint32_t rgb00, std::uint32_t rgb01,
			std::uint32_t rgb10, std::uint32_t rgb11, std::uint32_t u, std::uint32_t v) noexcept
	{
		set(bilinear_filter(rgb00, rgb01, rgb10, rgb11, u, v));
	}

private:
	// Signed overflow is undefined in C++ and not allowed in constant expressions, so the work is
	// done unsigned, where it wraps: the largest positive lane plus 1 gives the smallest negative
	// one.
	static constexpr std::int32_t wrap_add(std::int32_t x, std::int32_t y) noexcept
	{
		return std::int32_t(std::uint32_t(x) + std::uint32_t(y));
	}
	static constexpr std::int32_t wrap_sub(std::int32_t x, std::int32_t y) noexcept
	{
		return std::int32_t(std::uint32_t(x) - std::uint32_t(y));
	}
	// The low 32 bits of a product are the same for signed and unsigned factors, so -1 times 5
	// still comes out as -5.
	static constexpr std::int32_t wrap_mul(std::int32_t x, std::int32_t y) noexcept
	{
		return std::int32_t(std::uint32_t(x) * std::uint32_t(y));
	}
	// C++ leaves shifts by 32 or more undefined for a 32-bit value, hence the separate case.
	// Shifting the unsigned form moves the bits without regard to sign.
	static constexpr std::int32_t lane_shl(std::int32_t x, std::uint32_t count) noexcept
	{
		return count >= 32 ? 0 : std::int32_t(std::uint32_t(x) << count);
	}
	static constexpr std::int32_t lane_shr(std::int32_t x, std::uint32_t count) noexcept
	{
		return count >= 32 ? 0 : std::int32_t(std::uint32_t(x) >> count);
	}
	// A count of 31 already leaves nothing but copies of the sign, so capping there gives -1 or 0
	// for every larger count.
	static constexpr std::int32_t lane_sra(std::int32_t x, std::uint32_t count) noexcept
	{
		return x >> std::min<std::uint32_t>(count, 31);
	}
	static constexpr std::int32_t mask(bool condition) noexcept { return condition ? -1 : 0; }

	std::int32_t m_a = 0;
	std::int32_t m_r = 0;
	std::int32_t m_g = 0;
	std::int32_t m_b = 0;
};

#endif // KIRO_UTIL_PICTURE_RGB_H
