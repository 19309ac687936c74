// MCD212 line drawing: decodes the line of each display plane, works out
// which pixels are transparent, mixes both planes with their weights over the
// backdrop or the external video and draws the cursor.
#include "systems/video/mcd212.h"

#include "emu/video/palette_interface.h" // the screen's palette finder needs the whole type
#include "emu/video/screen.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint8_t s_dyuv_deltas[16] = { 0, 1, 4, 9, 16, 27, 44, 79, 128, 177, 212, 229, 240, 247, 252, 255 };

constexpr std::uint32_t ICM_EXTERNAL_VIDEO = 1 << 18;
constexpr std::uint32_t ICM_CLUT4_BIT7 = 1 << 22;
constexpr std::uint32_t TC_MIXING_OFF = 1 << 23;
constexpr std::uint32_t MOSAIC_HOLD_ON = 1 << 23;
constexpr std::uint32_t CURSOR_ON = 1 << 23;
constexpr std::uint32_t CURSOR_BLINK_COMPLEMENT = 1 << 22;
constexpr std::uint32_t CURSOR_SINGLE_WIDTH = 1 << 15;

// the external video line where the callback gave none
alignas(16) constexpr std::uint32_t s_no_pixels[mcd212_device::MAX_WIDTH] = {};

enum : std::uint32_t
{
	CODING_OFF = 0,
	CODING_CLUT8 = 1, // plane 1: RGB 5:5:5
	CODING_CLUT7 = 3,
	CODING_CLUT7_BIT7 = 4,
	CODING_DYUV = 5,
	CODING_CLUT4 = 11
};

enum : int
{
	FILE_BITMAP = 1,
	FILE_RUN_LENGTH = 2,
	FILE_MOSAIC = 3
};

// The colour-table entries a byte of a bitmap line gives in a CLUT coding:
// base + (index AND mask), the index being the byte or, with nibbles, each
// of its halves (the high one first). Codings without a meaning give entry 0.
struct clut_indexing
{
	std::uint32_t base, mask;
	bool nibbles;
};

inline clut_indexing clut_indexing_of(int plane, std::uint32_t coding, std::uint32_t icm) noexcept
{
	if (plane == 0)
		switch (coding)
		{
		case CODING_CLUT8: return { 0, 0xff, false };
		case CODING_CLUT7: return { 0, 0x7f, false };
		case CODING_CLUT7_BIT7: return { (icm & ICM_CLUT4_BIT7) ? 128u : 0u, 0x7f, false };
		case CODING_CLUT4: return { 0, 15, true };
		default: break;
		}
	else
		switch (coding)
		{
		case CODING_CLUT7: return { 128, 0x7f, false };
		case CODING_CLUT4: return { 128, 15, true };
		default: break;
		}
	return { 0, 0, false };
}

// a weighted colour-table entry whose colour the key takes out
constexpr std::uint32_t KEYED_OUT = 0xff000000;

using u8x16 = std::uint8_t __attribute__((vector_size(16)));
using u16x8 = std::uint16_t __attribute__((vector_size(16)));
using i16x8 = std::int16_t __attribute__((vector_size(16)));
using u32x4 = std::uint32_t __attribute__((vector_size(16)));
constexpr int RUN = 16;

inline u32x4 load4(const void *p) noexcept
{
	u32x4 v;
	std::memcpy(&v, p, sizeof(v));
	return v;
}

inline u8x16 load16(const std::uint8_t *p) noexcept
{
	u8x16 v;
	std::memcpy(&v, p, sizeof(v));
	return v;
}

inline u32x4 splat(std::uint32_t v) noexcept
{
	return u32x4 { v, v, v, v };
}

inline bool any_set(u32x4 v) noexcept
{
	std::uint64_t half[2];
	std::memcpy(half, &v, sizeof(half));
	return (half[0] | half[1]) != 0;
}

// lanes of all ones or none, four vectors of them, as sixteen flags of 0 or 1
inline u8x16 flags_of(u32x4 a, u32x4 b, u32x4 c, u32x4 d) noexcept
{
#if defined(__SSE2__)
	// the saturating packs keep all ones and none as they are
	const __m128i ab = _mm_packs_epi32(__m128i(a), __m128i(b)), cd = _mm_packs_epi32(__m128i(c), __m128i(d));
	return u8x16(_mm_packs_epi16(ab, cd)) & 1;
#else
	const u16x8 ab = __builtin_shufflevector(u16x8(a), u16x8(b), 0, 2, 4, 6, 8, 10, 12, 14);
	const u16x8 cd = __builtin_shufflevector(u16x8(c), u16x8(d), 0, 2, 4, 6, 8, 10, 12, 14);
	return __builtin_shufflevector(u8x16(ab), u8x16(cd), 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30) & 1;
#endif
}

// sixteen columns with an external video pixel
inline u8x16 present16(const std::uint32_t *ext) noexcept
{
	return flags_of((load4(ext) >> 24) != 0, (load4(ext + 4) >> 24) != 0, (load4(ext + 8) >> 24) != 0, (load4(ext + 12) >> 24) != 0);
}

// a span of one colour, four columns a store
inline void fill_colours(std::uint32_t *p, std::uint32_t *end, std::uint32_t colour) noexcept
{
	const u32x4 v = splat(colour);
	for (; end - p >= 16; p += 16)
	{
		std::memcpy(p, &v, sizeof(v));
		std::memcpy(p + 4, &v, sizeof(v));
		std::memcpy(p + 8, &v, sizeof(v));
		std::memcpy(p + 12, &v, sizeof(v));
	}
	for (; end - p >= 4; p += 4)
		std::memcpy(p, &v, sizeof(v));
	for (; p < end; p++)
		*p = colour;
}

// a line a colour or flag a pair of columns made whole: each entry twice
inline void expand_colours(const std::uint32_t *half, int half_width, std::uint32_t *full) noexcept
{
	int k = 0;
	for (; k + 4 <= half_width; k += 4)
	{
		const u32x4 v = load4(half + k);
		const u32x4 lo = __builtin_shufflevector(v, v, 0, 0, 1, 1), hi = __builtin_shufflevector(v, v, 2, 2, 3, 3);
		std::memcpy(full + 2 * k, &lo, sizeof(lo));
		std::memcpy(full + 2 * k + 4, &hi, sizeof(hi));
	}
	for (; k < half_width; k++)
		full[2 * k] = full[2 * k + 1] = half[k];
}

inline void expand_flags(const bool *half, int half_width, bool *full) noexcept
{
	const auto *const h = reinterpret_cast<const std::uint8_t *>(half);
	auto *const f = reinterpret_cast<std::uint8_t *>(full);
	int k = 0;
	for (; k + 16 <= half_width; k += 16)
	{
		const u8x16 v = load16(h + k);
		const u8x16 lo = __builtin_shufflevector(v, v, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
		const u8x16 hi = __builtin_shufflevector(v, v, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15);
		std::memcpy(f + 2 * k, &lo, sizeof(lo));
		std::memcpy(f + 2 * k + 16, &hi, sizeof(hi));
	}
	for (; k < half_width; k++)
		f[2 * k] = f[2 * k + 1] = h[k];
}

// one mixed component from two weighted ones
inline std::uint32_t mix_component(const std::uint8_t *wa, const std::uint8_t *wb, std::uint32_t a, std::uint32_t b) noexcept
{
	return 16 + std::min<std::uint32_t>(239, std::uint32_t(wa[a]) + wb[b]);
}

// The transparency rule of one plane for the line being drawn.
struct transparency_rule
{
	int mode;
	bool invert;
	bool key;          // the colour key applies to this coding
	bool rgb_bit;      // mode 2 on the RGB coding: the pixel's own bit decides
	std::uint32_t key_mask;
	std::uint32_t key_value;
	const std::uint8_t *matte; // flags the matte modes follow
	bool ext_active;
	const std::uint32_t *ext; // the external video line: bits 24-31 set where it has a pixel
	bool ext_none;            // the line has no external pixel: the matte modes never apply

	bool matte_mode() const noexcept { return mode >= 3 && mode <= 6; }
	bool matte_rule(int x) const noexcept
	{
		if (!matte_mode())
			return false;
		const bool f = (matte[x] != 0) == !invert;
		return ext_active ? (f && (ext[x] >> 24) != 0) : f;
	}
	bool key_rule(std::uint32_t color) const noexcept { return ((color & key_mask) == key_value) == !invert; }

	// sixteen columns' colour key, as flags
	u8x16 key16(const std::uint32_t *c) const noexcept
	{
		const u32x4 m = splat(key_mask), v = splat(key_value);
		return flags_of((load4(c) & m) == v, (load4(c + 4) & m) == v, (load4(c + 8) & m) == v, (load4(c + 12) & m) == v)
				^ std::uint8_t(invert);
	}
	// sixteen columns' matte rule (the matte flags are 0 or 1), with or
	// without external video
	template <bool Ext>
	u8x16 matte16(int x) const noexcept
	{
		const u8x16 f = load16(matte + x) ^ std::uint8_t(invert);
		if constexpr (Ext)
			return f & present16(ext + x);
		else
			return f;
	}

	// a line of flags sixteen columns a step; the flags alias nothing the
	// rule reads, so that its fields stay in registers over the loop
	template <class Sixteen, class One>
	static void each(std::uint8_t *__restrict t, int width, Sixteen sixteen, One one) noexcept
	{
		const int blocks = width & ~15;
		for (int x = 0; x < blocks; x += 16)
		{
			const u8x16 f = sixteen(x);
			std::memcpy(t + x, &f, sizeof(f));
		}
		for (int x = blocks; x < width; x++)
			t[x] = one(x) ? 1 : 0;
	}

	// the flags of a whole line, each loop free of the rule's own choices
	void flags(const std::uint32_t *colors, bool *transparent, int width) const noexcept
	{
		auto *const t = reinterpret_cast<std::uint8_t *>(transparent);
		const auto with_ext = [&] (auto ext_on) {
			constexpr bool e = decltype(ext_on)::value;
			if (key)
				each(t, width, [this, colors] (int x) { return key16(colors + x) | matte16<e>(x); },
						[this, colors] (int x) { return key_rule(colors[x]) || matte_rule(x); });
			else
				each(t, width, [this] (int x) { return matte16<e>(x); }, [this] (int x) { return matte_rule(x); });
		};
		const bool matte = matte_mode() && !(ext_active && ext_none);
		if (matte && ext_active)
			with_ext(std::true_type());
		else if (matte)
			with_ext(std::false_type());
		else if (key)
			each(t, width, [this, colors] (int x) { return key16(colors + x); }, [this, colors] (int x) { return key_rule(colors[x]); });
		else
			std::memset(t, 0, std::size_t(width));
	}
};

} // anonymous namespace

namespace mcd212_dyuv {

#if defined(__SSE2__)

namespace {

// The deltas of every byte pair, its first byte in the high half, where the
// decoder inserts them a word a pair: its two Y deltas (the first in the low
// byte) and its U and V deltas (U in the low byte).
struct pair_entry
{
	std::uint16_t y, uv;
};

struct pair_deltas
{
	pair_entry of[65536];
};

constexpr pair_deltas make_pair_deltas()
{
	pair_deltas d {};
	for (int p = 0; p < 65536; p++)
	{
		const int first = p >> 8, second = p & 0xff;
		d.of[p].y = std::uint16_t(s_dyuv_deltas[first & 15] | (s_dyuv_deltas[second & 15] << 8));
		d.of[p].uv = std::uint16_t(s_dyuv_deltas[first >> 4] | (s_dyuv_deltas[second >> 4] << 8));
	}
	return d;
}

constexpr pair_deltas s_pair_deltas = make_pair_deltas();

// The deltas of eight pairs as two vectors: the Y deltas in column order
// (bytes), and the U and V deltas of each pair (words, U in the low byte).
struct deltas
{
	__m128i dy, duv;
};

[[gnu::always_inline]] inline deltas block_deltas(const std::uint16_t *pairs) noexcept
{
	const pair_entry *const t = s_pair_deltas.of;
	__m128i dy = _mm_setzero_si128(), duv = _mm_setzero_si128();
	const auto lane = [&] (auto j) __attribute__((always_inline)) {
		dy = _mm_insert_epi16(dy, t[pairs[j]].y, j);
		duv = _mm_insert_epi16(duv, t[pairs[j]].uv, j);
	};
	lane(std::integral_constant<int, 0>());
	lane(std::integral_constant<int, 1>());
	lane(std::integral_constant<int, 2>());
	lane(std::integral_constant<int, 3>());
	lane(std::integral_constant<int, 4>());
	lane(std::integral_constant<int, 5>());
	lane(std::integral_constant<int, 6>());
	lane(std::integral_constant<int, 7>());
	return { dy, duv };
}

// Eight colours from words of U (low byte) and V, complemented (255 less
// each), and the Y of each, as 16-bit components before the clamp. Each term
// is a multiply-high of the value less 128, times 256; the terms divide
// toward zero, so a negative value gets a bias just short of one unit of the
// term's resolution before the multiply (U), or the term one added
// afterwards (V, whose factors are odd and never divide evenly).
[[gnu::always_inline]] inline void components(__m128i uv, __m128i y, __m128i &r, __m128i &g, __m128i &b) noexcept
{
	const __m128i x = _mm_xor_si128(uv, _mm_set1_epi16(0x7f7f));
	const __m128i du = _mm_slli_epi16(x, 8), dv = _mm_and_si128(x, _mm_set1_epi16(std::int16_t(0xff00)));
	const __m128i su = _mm_srai_epi16(du, 15), sv = _mm_srai_epi16(x, 15);
	const __m128i tb = _mm_mulhi_epi16(_mm_add_epi16(du, _mm_and_si128(su, _mm_set1_epi16(146))), _mm_set1_epi16(444));
	const __m128i tgu = _mm_mulhi_epi16(_mm_add_epi16(du, _mm_and_si128(su, _mm_set1_epi16(760))), _mm_set1_epi16(86));
	const __m128i tr = _mm_mulhi_epi16(dv, _mm_set1_epi16(351));
	const __m128i tgv = _mm_mulhi_epi16(dv, _mm_set1_epi16(179));
	r = _mm_sub_epi16(_mm_add_epi16(y, tr), sv);
	g = _mm_add_epi16(_mm_sub_epi16(_mm_sub_epi16(y, tgu), tgv), sv);
	b = _mm_add_epi16(y, tb);
}

} // anonymous namespace

// Eight pairs a step: the Y deltas summed along the line and the U and V
// deltas along its pairs with byte shifts and adds (the sums wrap as the
// values do), each pair's U and V averaged with the next pair's, and the
// colours worked out sixteen lanes at a time. The pairs after the line's
// last count as zero deltas, so that it keeps its own U and V.
void decode_half_line(const std::uint16_t *pairs, int half_width, std::uint32_t start, std::uint32_t *colors) noexcept
{
	if (half_width <= 0)
		return;
	const int count = (half_width + 1) / 2;
	const int whole = count / 8, rest = count % 8;
	// the line's last pairs, then none
	std::uint16_t tail[8] = {};
	for (int i = 0; i < rest; i++)
		tail[i] = pairs[8 * whole + i];

	const __m128i zero = _mm_setzero_si128();
	// the Y before a block in the first lane, carried along by the sums
	__m128i carry_y = _mm_cvtsi32_si128(int((start >> 16) & 0xff));
	// U and V complemented: the rounded-up mean of two complements is the
	// complement of their rounded-down mean
	__m128i carry_uv = _mm_set1_epi16(std::int16_t(~(((start >> 8) & 0xff) | ((start & 0xff) << 8))));
	// one block's colours from its deltas and the next block's
	const auto step = [&] (const deltas &d, const deltas &n, std::uint32_t *to) __attribute__((always_inline)) {
		__m128i y = _mm_add_epi8(d.dy, carry_y);
		y = _mm_add_epi8(y, _mm_slli_si128(y, 1));
		y = _mm_add_epi8(y, _mm_slli_si128(y, 2));
		y = _mm_add_epi8(y, _mm_slli_si128(y, 4));
		y = _mm_add_epi8(y, _mm_slli_si128(y, 8));
		carry_y = _mm_srli_si128(y, 15);
		__m128i uv = _mm_add_epi8(d.duv, _mm_slli_si128(d.duv, 2));
		uv = _mm_add_epi8(uv, _mm_slli_si128(uv, 4));
		uv = _mm_sub_epi8(carry_uv, _mm_add_epi8(uv, _mm_slli_si128(uv, 8)));
		carry_uv = _mm_shuffle_epi32(_mm_shufflehi_epi16(uv, 0xff), 0xff);
		const __m128i next = _mm_sub_epi8(uv, _mm_or_si128(_mm_srli_si128(d.duv, 2), _mm_slli_si128(n.duv, 14)));
		// halfway, rounded down
		const __m128i mid = _mm_avg_epu8(uv, next);
		__m128i r0, g0, b0, r1, g1, b1;
		components(_mm_unpacklo_epi16(uv, mid), _mm_unpacklo_epi8(y, zero), r0, g0, b0);
		components(_mm_unpackhi_epi16(uv, mid), _mm_unpackhi_epi8(y, zero), r1, g1, b1);
		const __m128i r = _mm_packus_epi16(r0, r1), g = _mm_packus_epi16(g0, g1), b = _mm_packus_epi16(b0, b1);
		const __m128i bg0 = _mm_unpacklo_epi8(b, g), bg1 = _mm_unpackhi_epi8(b, g);
		const __m128i r_0 = _mm_unpacklo_epi8(r, zero), r_1 = _mm_unpackhi_epi8(r, zero);
		_mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_unpacklo_epi16(bg0, r_0));
		_mm_storeu_si128(reinterpret_cast<__m128i *>(to + 4), _mm_unpackhi_epi16(bg0, r_0));
		_mm_storeu_si128(reinterpret_cast<__m128i *>(to + 8), _mm_unpacklo_epi16(bg1, r_1));
		_mm_storeu_si128(reinterpret_cast<__m128i *>(to + 12), _mm_unpackhi_epi16(bg1, r_1));
	};
	deltas d = block_deltas(whole ? pairs : tail);
	int k = 0;
	// blocks followed by a whole one, two a step
	for (; k + 2 < whole; k += 2)
	{
		const deltas n = block_deltas(pairs + 8 * k + 8);
		step(d, n, colors + 16 * k);
		const deltas m = block_deltas(pairs + 8 * k + 16);
		step(n, m, colors + 16 * k + 16);
		d = m;
	}
	for (; k + 1 < whole; k++)
	{
		const deltas n = block_deltas(pairs + 8 * k + 8);
		step(d, n, colors + 16 * k);
		d = n;
	}
	// the last whole block, followed by the rest or by none, and the rest,
	// followed by none; colours past the line's end through a block of their
	// own
	const deltas none { zero, zero };
	const auto last = [&] (const deltas &n) __attribute__((always_inline)) {
		const int at = 16 * k;
		if (at + 16 <= half_width)
			step(d, n, colors + at);
		else
		{
			std::uint32_t own[16];
			step(d, n, own);
			std::memcpy(colors + at, own, std::size_t(half_width - at) * sizeof(std::uint32_t));
		}
		d = n;
		k++;
	};
	if (whole)
		last(rest ? block_deltas(tail) : none);
	if (rest)
		last(none);
}

#else

namespace {

// The colour of a Y, U and V as three sums, each in a 10-bit field (B in
// bits 0-9, G in 10-19, R in 20-29) biased by 256: Y times 0x100401 plus
// the U terms plus the V terms, each table's part of a field positive, so
// that no field borrows from the next. A table per field then clamps the
// sum to 0-255 and puts it in its place.
struct tables
{
	std::uint8_t delta_lo[256] = {}; // the Y delta of a byte
	std::uint8_t delta_hi[256] = {}; // its U or V delta
	std::uint32_t u_terms[256] = {};
	std::uint32_t v_terms[256] = {};
	std::uint32_t clamp_b[1024] = {}, clamp_g[1024] = {}, clamp_r[1024] = {};
};

constexpr tables make_tables()
{
	tables t;
	for (int b = 0; b < 256; b++)
	{
		t.delta_lo[b] = s_dyuv_deltas[b & 15];
		t.delta_hi[b] = s_dyuv_deltas[b >> 4];
		t.u_terms[b] = std::uint32_t(u_to_b(b) + 256) | (std::uint32_t(u_to_g(b) + 128) << 10);
		t.v_terms[b] = (std::uint32_t(v_to_g(b) + 128) << 10) | (std::uint32_t(v_to_r(b) + 256) << 20);
	}
	for (int i = 0; i < 1024; i++)
	{
		const std::uint32_t c = std::uint32_t(std::clamp(i - 256, 0, 255));
		t.clamp_b[i] = c;
		t.clamp_g[i] = c << 8;
		t.clamp_r[i] = c << 16;
	}
	return t;
}

constexpr tables s_tables = make_tables();

inline std::uint32_t sums_of(std::uint32_t y, std::uint32_t u, std::uint32_t v) noexcept
{
	const tables &t = s_tables;
	return y * 0x100401u + t.u_terms[u] + t.v_terms[v];
}

// A line of sums made colours in place.
void colours_of_sums(std::uint32_t *line, int count) noexcept
{
	int k = 0;
	const tables &t = s_tables;
	for (; k < count; k++)
	{
		const std::uint32_t s = line[k];
		line[k] = t.clamp_b[s & 1023] | t.clamp_g[(s >> 10) & 1023] | t.clamp_r[s >> 20];
	}
}

} // anonymous namespace

void decode_half_line(const std::uint16_t *pairs, int half_width, std::uint32_t start, std::uint32_t *colors) noexcept
{
	if (half_width <= 0)
		return;
	const tables &t = s_tables;
	const int count = (half_width + 1) / 2;
	std::uint32_t y = (start >> 16) & 0xff;
	// the U and V of the pair being decoded, its deltas added
	std::uint32_t pair = pairs[0];
	std::uint32_t u = (((start >> 8) & 0xff) + t.delta_hi[pair >> 8]) & 0xff;
	std::uint32_t v = ((start & 0xff) + t.delta_hi[pair & 0xff]) & 0xff;
	// the sums of each colour first, the colours from them afterwards
	const auto two = [&] (std::uint32_t un, std::uint32_t vn, std::uint32_t *out) {
		const std::uint32_t y1 = (y + t.delta_lo[pair >> 8]) & 0xff;
		y = (y1 + t.delta_lo[pair & 0xff]) & 0xff;
		out[0] = sums_of(y1, u, v);
		out[1] = sums_of(y, (u + un) >> 1, (v + vn) >> 1);
	};
	for (int i = 0; i + 1 < count; i++)
	{
		const std::uint32_t next = pairs[i + 1];
		const std::uint32_t un = (u + t.delta_hi[next >> 8]) & 0xff;
		const std::uint32_t vn = (v + t.delta_hi[next & 0xff]) & 0xff;
		two(un, vn, colors + 2 * i);
		pair = next;
		u = un;
		v = vn;
	}
	// the last pair keeps its own U and V, and may end inside its columns
	std::uint32_t last[2];
	two(u, v, last);
	std::memcpy(colors + 2 * (count - 1), last, std::size_t(half_width - 2 * (count - 1)) * sizeof(std::uint32_t));
	colours_of_sums(colors, half_width);
}

#endif

void decode_line(const std::uint16_t *pairs, int width, std::uint32_t start, std::uint32_t *colors) noexcept
{
	// as wide as a screen line at most
	width = std::min(width, int(mcd212_device::MAX_WIDTH));
	if (width <= 0)
		return;
	std::uint32_t half[mcd212_device::MAX_WIDTH / 2];
	const int half_width = (width + 1) / 2;
	decode_half_line(pairs, half_width, start, half);
	expand_colours(half, width / 2, colors);
	if (width & 1)
		colors[width - 1] = half[half_width - 1];
}

} // namespace mcd212_dyuv

const std::uint32_t mcd212_device::s_4bpp_color[16] = {
	0xff101010, 0xff10107a, 0xff107a10, 0xff107a7a, 0xff7a1010, 0xff7a107a, 0xff7a7a10, 0xff7a7a7a,
	0xff101010, 0xff1010e6, 0xff10e610, 0xff10e6e6, 0xffe61010, 0xffe610e6, 0xffe6e610, 0xffe6e6e6
};

void mcd212_device::build_tables()
{
	// a component's distance above 16, weighted
	for (int w = 0; w < 64; w++)
		for (int c = 0; c < 256; c++)
			m_weighted[w][c] = std::uint8_t(std::min(255, (std::max(c - 16, 0) * w) >> 6));
}

void mcd212_device::update_ext_video_line()
{
	m_ext_empty = false;
	if (!(m_image_coding_method & ICM_EXTERNAL_VIDEO))
	{
		m_ext_active = false;
		return;
	}
	m_ext_active = bool(m_external_video_cb);
	if (!m_ext_active)
		return;
	const int width = get_screen_width();
	m_ext_empty = !m_external_video_cb(m_display_line, width, m_ext_pixels);
	if (m_ext_empty)
	{
		m_ext_paired = true;
		return;
	}
	// the line a pixel a pair, and whether it repeats over each pair
	u32x4 differ {};
	int k = 0;
	const auto four = [&] (int at) {
		const u32x4 a = load4(m_ext_pixels + 2 * at), b = load4(m_ext_pixels + 2 * at + 4);
		const u32x4 even = __builtin_shufflevector(a, b, 0, 2, 4, 6), odd = __builtin_shufflevector(a, b, 1, 3, 5, 7);
		differ |= even ^ odd;
		std::memcpy(m_ext_half + at, &even, sizeof(even));
	};
	for (; k + 8 <= width / 2; k += 8)
	{
		four(k);
		four(k + 4);
	}
	for (; k + 4 <= width / 2; k += 4)
		four(k);
	std::uint32_t rest = 0;
	for (; k < width / 2; k++)
	{
		rest |= m_ext_pixels[2 * k] ^ m_ext_pixels[2 * k + 1];
		m_ext_half[k] = m_ext_pixels[2 * k];
	}
	m_ext_paired = !any_set(differ) && !rest;
}

template <int Plane>
void mcd212_device::process_vsr(std::uint32_t *colors, bool *transparent, bool half)
{
	const int width = get_screen_width();
	// the entries this call writes
	const int w = half ? width / 2 : width;
	const int shift = Plane ? 8 : 0;
	const std::uint32_t tc = (m_transparency_control >> shift) & 0x0f;
	if (tc == 0)
	{
		fill_colours(colors, colors + w, BLACK);
		std::memset(transparent, 1, std::size_t(w));
		return;
	}

	const std::uint32_t coding = (m_image_coding_method >> shift) & 0x0f;
	transparency_rule rule;
	rule.mode = int(tc & 7);
	rule.invert = (tc & 8) != 0;
	const bool dyuv = (coding == CODING_DYUV);
	const bool rgb = (Plane == 1 && coding == CODING_CLUT8);
	rule.key = (rule.mode == 1 || rule.mode == 5 || rule.mode == 6) && !dyuv && !rgb;
	rule.rgb_bit = rgb && rule.mode == 2;
	rule.key_mask = ~m_mask_color[Plane] & 0xfcfcfc;
	rule.key_value = m_transparent_color[Plane] & rule.key_mask;
	rule.matte = half ? m_half_matte[(rule.mode & 1) ? 0 : 1] : m_matte_flag[(rule.mode & 1) ? 0 : 1];
	rule.ext_active = m_ext_active;
	rule.ext_none = m_ext_empty;
	rule.ext = m_ext_empty ? s_no_pixels : half ? m_ext_half : m_ext_pixels;

	if (coding == CODING_OFF || m_vsr_pointer[Plane] == 0)
	{
		fill_colours(colors, colors + w, BLACK);
		rule.key = false;
		rule.flags(colors, transparent, w);
		return;
	}

	// every coding but the 4-bit one gives both columns of a pair one
	// colour: its line is decoded a colour a pair, into the caller's line
	// or, for a whole line, into one of its own made whole afterwards
	const bool paired = coding != CODING_CLUT4;
	const int hw = width / 2;
	std::uint32_t own_colours[MAX_WIDTH / 2];
	bool own_flags[MAX_WIDTH / 2];
	std::uint32_t *const line = half ? colors : own_colours;
	bool *const line_flags = half ? transparent : own_flags;
	// the flags of a whole line from those the decoding wrote, or from the
	// rule over the colours
	const auto finish = [&] (bool decoded_flags) {
		if (paired && !half)
		{
			expand_colours(own_colours, hw, colors);
			if (decoded_flags)
				expand_flags(own_flags, hw, transparent);
		}
		if (!decoded_flags)
			rule.flags(colors, transparent, w);
	};

	std::uint32_t a = m_vsr_pointer[Plane];
	if (dyuv)
	{
		// the line's byte pairs straight from the plane, or gathered where
		// they start at an odd address or wrap round the plane's end
		const int pairs = (width + 3) / 4;
		const std::uint32_t first = a & PLANE_MASK;
		const std::uint16_t *src = m_planes[Plane] + (first >> 1);
		std::uint16_t gathered[MAX_WIDTH / 4];
		if ((first & 1) || first + 2 * std::uint32_t(pairs) > PLANE_BYTES)
		{
			for (int i = 0; i < pairs; i++)
				gathered[i] = std::uint16_t((plane_byte(Plane, a + 2 * i) << 8) | plane_byte(Plane, a + 2 * i + 1));
			src = gathered;
		}
		mcd212_dyuv::decode_half_line(src, hw, m_dyuv_abs_start[Plane], line);
		m_vsr_pointer[Plane] = (a + 2 * std::uint32_t(pairs)) & 0x3fffff;
		// no colour key for DYUV: the matte modes alone
		finish(false);
		return;
	}

	const int file_type = (m_ddr[Plane] >> 8) & 3;
	const int mosaic_span = 4 << ((m_ddr[Plane] >> 10) & 3);
	const std::uint32_t k = (file_type == FILE_RUN_LENGTH) ? 7 : 15;
	const std::uint32_t bank = (Plane == 0 && coding == CODING_CLUT7_BIT7 && (m_image_coding_method & ICM_CLUT4_BIT7)) ? 128 : 0;
	// the colour key decided per span, as the colours are written
	const bool span_key = rule.key && !rule.matte_mode();
	const bool skip_keyed = span_key && !(m_mosaic_hold[Plane] & MOSAIC_HOLD_ON);

	if (file_type < FILE_RUN_LENGTH && paired && !rgb)
	{
		// a bitmap of one colour index per byte, each two columns wide: the
		// switch below reduced to a base and a mask; the flags, colour key
		// included, in a pass of their own
		const clut_indexing indexing = clut_indexing_of(Plane, coding, m_image_coding_method);
		const std::uint32_t base = indexing.base;
		const std::uint32_t mask = indexing.mask;
		const std::uint32_t *const clut = m_clut + base;
		int p = 0;
		// whole words from an even address, where the line does not wrap
		// round the plane's end; a byte a step otherwise
		const std::uint32_t first = (a & PLANE_MASK) >> 1;
		const std::uint32_t words = std::uint32_t(hw) / 2;
		if (!(a & 1) && first + words <= PLANE_BYTES / 2)
		{
			// a byte a column pair, read as bytes: a word's first byte is its
			// high half
			const auto *const src = reinterpret_cast<const std::uint8_t *>(m_planes[Plane] + first);
			constexpr int high = (std::endian::native == std::endian::little) ? 1 : 0;
			// the mask a constant in each loop, eight bytes a step
			const auto decode = [src, words, clut, line] (auto m) {
				constexpr std::uint32_t mm = decltype(m)::value;
				const std::uint32_t n = 2 * words;
				std::uint32_t i = 0;
				for (; i + 8 <= n; i += 8)
				{
					const std::uint8_t *const b = src + i;
					std::uint32_t *const o = line + i;
					o[0] = clut[b[high] & mm];
					o[1] = clut[b[1 - high] & mm];
					o[2] = clut[b[2 + high] & mm];
					o[3] = clut[b[3 - high] & mm];
					o[4] = clut[b[4 + high] & mm];
					o[5] = clut[b[5 - high] & mm];
					o[6] = clut[b[6 + high] & mm];
					o[7] = clut[b[7 - high] & mm];
				}
				for (; i < n; i += 2)
				{
					line[i] = clut[src[i + high] & mm];
					line[i + 1] = clut[src[i + 1 - high] & mm];
				}
			};
			if (mask == 0xff)
				decode(std::integral_constant<std::uint32_t, 0xff>());
			else if (mask == 0x7f)
				decode(std::integral_constant<std::uint32_t, 0x7f>());
			else
				decode(std::integral_constant<std::uint32_t, 0>());
			p = int(2 * words);
			a += 2 * words;
		}
		for (; p < hw; p++)
			line[p] = clut[plane_byte(Plane, a++) & mask];
		m_vsr_pointer[Plane] = a & 0x3fffff;
		finish(false);
		return;
	}

	if (file_type < FILE_RUN_LENGTH && coding == CODING_CLUT4)
	{
		// a bitmap of two 4-bit indices a byte, a column each; the flags,
		// colour key included, in a pass of their own
		const std::uint32_t *const clut = m_clut + (Plane ? 128 : 0);
		const int bytes = (w + 1) / 2;
		const auto two = [clut, colors, w] (int i, std::uint32_t b) {
			colors[2 * i] = clut[b >> 4];
			if (2 * i + 1 < w)
				colors[2 * i + 1] = clut[b & 15];
		};
		int i = 0;
		// bytes straight from the plane from an even address, where the line
		// does not wrap round its end (a word's first byte is its high half)
		const std::uint32_t first = a & PLANE_MASK;
		if (!(a & 1) && first + std::uint32_t(bytes) <= PLANE_BYTES)
		{
			const auto *const src = reinterpret_cast<const std::uint8_t *>(m_planes[Plane]) + first;
			constexpr int high = (std::endian::native == std::endian::little) ? 1 : 0;
			const int whole = w / 2; // the bytes of two columns
			const auto one = [clut] (std::uint8_t b, std::uint32_t *o) {
				o[0] = clut[b >> 4];
				o[1] = clut[b & 15];
			};
			for (; i + 4 <= whole; i += 4)
			{
				one(src[i + high], colors + 2 * i);
				one(src[i + 1 - high], colors + 2 * i + 2);
				one(src[i + 2 + high], colors + 2 * i + 4);
				one(src[i + 3 - high], colors + 2 * i + 6);
			}
		}
		for (; i < bytes; i++)
			two(i, plane_byte(Plane, a + std::uint32_t(i)));
		m_vsr_pointer[Plane] = (a + std::uint32_t(bytes)) & 0x3fffff;
		finish(false);
		return;
	}

	// in entries: a pair of columns each for the paired codings, a column
	// each for the 4-bit one
	const int scale = paired ? 2 : 1;
	const int lw = width / scale;
	std::uint32_t *const out = paired ? line : colors;
	bool *const out_flags = paired ? line_flags : transparent;
	int p = 0;
	while (p < lw)
	{
		const std::uint8_t b = plane_byte(Plane, a);
		std::uint32_t pc, qc;
		bool pbit = false; // the RGB pixel's transparency bit
		if (Plane == 0)
		{
			switch (coding)
			{
			case CODING_CLUT8: pc = qc = m_clut[b]; break;
			case CODING_CLUT7: pc = qc = m_clut[b & 0x7f]; break;
			case CODING_CLUT7_BIT7: pc = qc = m_clut[bank + (b & 0x7f)]; break;
			case CODING_CLUT4: pc = m_clut[(b >> 4) & k]; qc = m_clut[b & k]; break;
			default: pc = qc = m_clut[0]; break;
			}
		}
		else
		{
			switch (coding)
			{
			case CODING_CLUT8:
			{
				// the high byte of each 16-bit pixel comes from plane 0's line data
				const std::uint8_t h = plane_byte(0, m_vsr_pointer[0]);
				m_vsr_pointer[0] = (m_vsr_pointer[0] + 1) & 0x3fffff;
				const std::uint32_t r5 = (h >> 2) & 0x1f;
				const std::uint32_t g5 = ((h & 3) << 3) | (b >> 5);
				const std::uint32_t b5 = b & 0x1f;
				pc = qc = (r5 << 19) | (g5 << 11) | (b5 << 3);
				pbit = (h & 0x80) != 0;
				break;
			}
			case CODING_CLUT7: pc = qc = m_clut[128 + (b & 0x7f)]; break;
			case CODING_CLUT4: pc = m_clut[128 + ((b >> 4) & k)]; qc = m_clut[128 + (b & k)]; break;
			default: pc = qc = m_clut[0]; break;
			}
		}

		int span = 2;
		if (file_type == FILE_RUN_LENGTH)
		{
			if (b & 0x80)
			{
				const std::uint8_t c = plane_byte(Plane, a + 1);
				span = c ? 2 * c : (lw - p) * scale;
				a += 2;
			}
			else
			{
				a += 1;
			}
		}
		else
		{
			if (file_type == FILE_MOSAIC)
				span = mosaic_span;
			a += 1;
		}
		span /= scale;

		const int end = std::min(p + span, lw);
		if (skip_keyed && pc == qc && rule.key_rule(pc))
		{
			// keyed out: without mosaic hold the mixer reads no colour of a
			// transparent pixel, but it compares a run's colours with those
			// before it, so the run has its colour too
			std::memset(out_flags + p, 1, std::size_t(end - p));
			fill_colours(out + p, out + end, pc);
			p += span;
			continue;
		}
		if (paired)
		{
			if (end == p + 1)
				out[p] = pc;
			else
				fill_colours(out + p, out + end, pc);
		}
		else if (end == p + 2)
		{
			// the common pair, without a fill's set-up
			out[p] = pc;
			out[p + 1] = qc;
		}
		else if (pc == qc)
		{
			fill_colours(out + p, out + end, pc);
		}
		else
		{
			for (int x = p; x < end; x++)
				out[x] = ((x - p) & 1) ? qc : pc;
		}
		if (rule.rgb_bit)
			std::memset(out_flags + p, pbit == !rule.invert, std::size_t(end - p));
		else if (span_key)
		{
			if (pc == qc)
				std::memset(out_flags + p, rule.key_rule(pc), std::size_t(end - p));
			else
				for (int x = p; x < end; x++)
					out_flags[x] = rule.key_rule(out[x]);
		}
		p += span;
	}
	m_vsr_pointer[Plane] = a & 0x3fffff;

	// the other modes' flags in a pass of their own: they need no colour
	finish(rule.rgb_bit || span_key);
}

// Sixteen columns whose inputs all equal those of the column before them,
// so that their mix does too: the colours and weights of the planes that
// show, with the flags of both, compared a vector at a time.
namespace {

// a plane's sixteen colours as the colour of the column before
inline bool colours_repeat(const std::uint32_t *c) noexcept
{
	const std::uint32_t prev = c[-1];
	if (c[0] != prev || c[RUN - 1] != prev)
		return false;
	const u32x4 p = splat(prev);
	return !any_set((load4(c) ^ p) | (load4(c + 4) ^ p) | (load4(c + 8) ^ p) | (load4(c + 12) ^ p));
}

// The mix of sixteen columns at once, the same sums as the mixer's one
// column: each component's distance above 16 (max(c, 16) - 16) weighted
// ((d * w) >> 6: 239 * 63 fits 16 bits and never passes 255, so the
// weighted table's clamp never acts), both planes added, held at 239,
// 16 added back. A transparent plane, or the one mixing off hides,
// weighs 0; where both planes are transparent the backdrop shows.
enum class mix_mode { both, front0, front1 };

struct mix_inputs
{
	const std::uint32_t *c0, *c1;
	const std::uint8_t *t0, *t1, *w0, *w1;
	const std::uint32_t *ext; // the backdrop's external video line, or null
	std::uint32_t backdrop;   // where there is no external video line
};

// the high halves of the 16-bit products (one SSE2 instruction; other
// processors widen)
inline u16x8 mul_high(u16x8 a, u16x8 b) noexcept
{
#if defined(__SSE2__)
	return u16x8(_mm_mulhi_epu16(__m128i(a), __m128i(b)));
#else
	using u32x8 = std::uint32_t __attribute__((vector_size(32)));
	return __builtin_convertvector((__builtin_convertvector(a, u32x8) * __builtin_convertvector(b, u32x8)) >> 16, u16x8);
#endif
}

// a - b held at 0, byte by byte
inline u8x16 sub_held(u8x16 a, u8x16 b) noexcept
{
#if defined(__SSE2__)
	return u8x16(_mm_subs_epu8(__m128i(a), __m128i(b)));
#else
	return (a > b ? a : b) - b;
#endif
}

// two vectors of 16-bit lanes (0 to 32767) as bytes held at 255
inline u8x16 pack_held(u16x8 lo, u16x8 hi) noexcept
{
#if defined(__SSE2__)
	return u8x16(_mm_packus_epi16(__m128i(lo), __m128i(hi)));
#else
	lo = lo > 255 ? 255 : lo;
	hi = hi > 255 ? 255 : hi;
	return __builtin_shufflevector(u8x16(lo), u8x16(hi), 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
#endif
}

// bit n set where byte n is 0
inline unsigned zeros_of(u8x16 t) noexcept
{
#if defined(__SSE2__)
	return unsigned(_mm_movemask_epi8(__m128i(t == 0)));
#else
	unsigned m = 0;
	for (int i = 0; i < 16; i++)
		m |= unsigned(t[i] == 0) << i;
	return m;
#endif
}

// Four colours weighted, in 16-bit lanes: the first two colours' components
// in lo, the others' in hi. With the weight times 1024 the product's high
// half is (d * w) >> 6. The top byte's distance is taken above 255, so it
// weighs nothing (an undecoded plane's colour has one).
struct weighed
{
	u16x8 lo, hi;
};

inline weighed weigh(u32x4 c, u16x8 wlo, u16x8 whi) noexcept
{
	const u8x16 d = sub_held(u8x16(c), u8x16(splat(0xff101010u)));
	const u8x16 z {};
	const u16x8 lo = u16x8(__builtin_shufflevector(d, z, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
	const u16x8 hi = u16x8(__builtin_shufflevector(d, z, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
	return { mul_high(lo, wlo), mul_high(hi, whi) };
}

// the weighed sums made colours: 16 added back and the top byte opaque (it
// weighed 0); one plane alone never passes 239, two are held there
inline u32x4 shown1(weighed a) noexcept
{
	return u32x4(pack_held(a.lo, a.hi) + u8x16(splat(0xff101010u)));
}

inline u32x4 shown2(weighed a, weighed b) noexcept
{
	const u8x16 s = pack_held(a.lo + b.lo, a.hi + b.hi);
	const u8x16 most = u8x16(splat(0x00efefefu));
	return u32x4((s < most ? s : most) + u8x16(splat(0xff101010u)));
}

// a weight (0 to 63) in every lane, times 1024 as weigh() takes it
inline u16x8 weight_lanes(std::uint8_t w) noexcept
{
	const std::uint16_t v = std::uint16_t((w & 0x3f) << 10);
	return u16x8 { v, v, v, v, v, v, v, v };
}

// sixteen weights (times 4, bytes) as the lanes weigh() takes for the four
// colours of a quarter: each in the high byte of a lane
template <int Quarter>
inline void weight_lanes(u8x16 v, u16x8 &lo, u16x8 &hi) noexcept
{
	const u8x16 z {};
	const u16x8 w = (Quarter < 2) ? u16x8(__builtin_shufflevector(z, v, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23))
			: u16x8(__builtin_shufflevector(z, v, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
	// each weight of the quarter in both halves of a 32-bit lane, then in
	// two of them
	const u32x4 d = u32x4((Quarter & 1) ? __builtin_shufflevector(w, w, 4, 4, 5, 5, 6, 6, 7, 7)
			: __builtin_shufflevector(w, w, 0, 0, 1, 1, 2, 2, 3, 3));
	lo = u16x8(__builtin_shufflevector(d, d, 0, 0, 1, 1));
	hi = u16x8(__builtin_shufflevector(d, d, 2, 2, 3, 3));
}

// the backdrop of four columns
inline u32x4 backdrop4(const mix_inputs &in, std::ptrdiff_t x) noexcept
{
	if (!in.ext)
		return splat(in.backdrop);
	const u32x4 e = load4(in.ext + x);
	const u32x4 present = (e >> 24) != 0;
	return ((e & 0xffffff) & present) | (splat(0x101010) & ~present);
}

// four entries into the row: four columns, or eight where each entry is a
// pair of them
template <bool Double>
[[gnu::always_inline]] inline void put4(std::uint32_t *out, std::ptrdiff_t x, u32x4 v) noexcept
{
	if constexpr (Double)
	{
		const u32x4 lo = __builtin_shufflevector(v, v, 0, 0, 1, 1), hi = __builtin_shufflevector(v, v, 2, 2, 3, 3);
		std::memcpy(out + 2 * x, &lo, sizeof(lo));
		std::memcpy(out + 2 * x + 4, &hi, sizeof(hi));
	}
	else
		std::memcpy(out + x, &v, sizeof(v));
}

// sixteen bytes all equal to v
inline bool all_equal(u8x16 b, std::uint8_t v) noexcept
{
	return zeros_of(b ^ v) == 0xffff;
}

// sixteen entries of one colour
template <bool Double>
[[gnu::always_inline]] inline void put16(std::uint32_t *out, std::ptrdiff_t x, std::uint32_t c) noexcept
{
	const u32x4 v = splat(c);
	if constexpr (Double)
		x *= 2;
	put4<false>(out, x, v);
	put4<false>(out, x + 4, v);
	put4<false>(out, x + 8, v);
	put4<false>(out, x + 12, v);
	if constexpr (Double)
	{
		put4<false>(out, x + 16, v);
		put4<false>(out, x + 20, v);
		put4<false>(out, x + 24, v);
		put4<false>(out, x + 28, v);
	}
}

// Sixteen columns whose planes each are opaque or transparent throughout
// and weigh the same in every column: the planes shown (A, B) weigh with
// one weight each, and where none is, the backdrop (the external video
// line) shows.
template <bool Double, bool A, bool B>
[[gnu::always_inline]] inline void mix_even16(const mix_inputs &in, std::ptrdiff_t x, u16x8 wa, u16x8 wb, std::uint32_t *out) noexcept
{
	const auto four = [&] (std::ptrdiff_t q) __attribute__((always_inline)) {
		u32x4 v;
		if constexpr (A && B)
			v = shown2(weigh(load4(in.c0 + q), wa, wa), weigh(load4(in.c1 + q), wb, wb));
		else if constexpr (A)
			v = shown1(weigh(load4(in.c0 + q), wa, wa));
		else if constexpr (B)
			v = shown1(weigh(load4(in.c1 + q), wb, wb));
		else
			v = backdrop4(in, q);
		put4<Double>(out, q, v);
	};
	four(x);
	four(x + 4);
	four(x + 8);
	four(x + 12);
}

template <bool Double, bool A, bool B, bool Clear, int Quarter>
[[gnu::always_inline]] inline void store_mix4(const mix_inputs &in, std::ptrdiff_t x, u8x16 wa, u8x16 wb, u8x16 both, std::uint32_t *out) noexcept
{
	const std::ptrdiff_t q = x + 4 * Quarter;
	u16x8 alo, ahi, blo, bhi;
	weight_lanes<Quarter>(wa, alo, ahi);
	u32x4 v;
	if constexpr (B)
	{
		weight_lanes<Quarter>(wb, blo, bhi);
		v = shown2(weigh(load4(in.c0 + q), alo, ahi), weigh(load4(in.c1 + q), blo, bhi));
	}
	else
		v = shown1(weigh(load4(in.c0 + q), alo, ahi));
	if constexpr (Clear)
	{
		// the flags of both planes, one 32-bit lane a column
		const u8x16 b2 = (Quarter < 2) ? __builtin_shufflevector(both, both, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7)
				: __builtin_shufflevector(both, both, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15);
		const u16x8 b4 = (Quarter & 1) ? __builtin_shufflevector(u16x8(b2), u16x8(b2), 4, 4, 5, 5, 6, 6, 7, 7)
				: __builtin_shufflevector(u16x8(b2), u16x8(b2), 0, 0, 1, 1, 2, 2, 3, 3);
		const u32x4 clear = u32x4(b4) != 0;
		v = (v & ~clear) | (backdrop4(in, q) & clear);
	}
	put4<Double>(out, q, v);
}

template <bool Double, bool A, bool B, bool Clear>
[[gnu::always_inline]] inline void store_mix16(const mix_inputs &in, std::ptrdiff_t x, u8x16 wa, u8x16 wb, u8x16 both, std::uint32_t *out) noexcept
{
	store_mix4<Double, A, B, Clear, 0>(in, x, wa, wb, both, out);
	store_mix4<Double, A, B, Clear, 1>(in, x, wa, wb, both, out);
	store_mix4<Double, A, B, Clear, 2>(in, x, wa, wb, both, out);
	store_mix4<Double, A, B, Clear, 3>(in, x, wa, wb, both, out);
}

// Sixteen columns of any inputs: each column's weights, made 0 where its
// plane does not show.
template <mix_mode Mode, bool Double>
[[gnu::always_inline]] inline void mix16(const mix_inputs &in, std::ptrdiff_t x, u8x16 ta, u8x16 tb, std::uint32_t *out) noexcept
{
	const u8x16 one = ta + 0xff; // 0xff where opaque
	const u8x16 onb = tb + 0xff;
	// the weight of a plane that does not show is 0; times 4 for weigh()
	u8x16 wa = (load16(in.w0 + x) << 2) & 0xfc, wb = (load16(in.w1 + x) << 2) & 0xfc;
	if constexpr (Mode == mix_mode::both)
	{
		wa &= one;
		wb &= onb;
	}
	else if constexpr (Mode == mix_mode::front0)
	{
		// plane 0 where it is opaque, plane 1 elsewhere
		wa &= one;
		wb &= ~one;
	}
	else
	{
		wb &= onb;
		wa &= ~onb;
	}
	const u8x16 both = ta & tb;
	// plane 1 often shows nowhere (off, or clear over plane 0)
	const bool b = any_set(u32x4(wb));
	if (any_set(u32x4(both)))
	{
		if (b)
			store_mix16<Double, true, true, true>(in, x, wa, wb, both, out);
		else
			store_mix16<Double, true, false, true>(in, x, wa, wb, both, out);
	}
	else if (b)
		store_mix16<Double, true, true, false>(in, x, wa, wb, both, out);
	else
		store_mix16<Double, true, false, false>(in, x, wa, wb, both, out);
}

// A block whose planes each are clear or opaque throughout with one weight
// a plane that shows, and the blocks after it with the same flags and
// weights: each repeats the column before it where the planes that show do
// (the first block only where the column before has its flags and weights),
// or mixes with one weight a plane. Returns the column after them.
template <bool Double, bool A, bool B>
[[gnu::always_inline]] inline std::ptrdiff_t mix_even_blocks(const mix_inputs &in, std::ptrdiff_t x, std::ptrdiff_t width,
		std::uint8_t wa, std::uint8_t wb, bool flat_weights, u8x16 ta, u8x16 tb, std::uint32_t *out) noexcept
{
	const u16x8 la = weight_lanes(wa), lb = weight_lanes(wb);
	// after: the column before has the block's flags and weights
	const auto block = [&] (bool after) __attribute__((always_inline)) {
		if (!A && !B && !in.ext)
			put16<Double>(out, x, in.backdrop);
		else if ((A || B) && after && (!A || colours_repeat(in.c0 + x)) && (!B || colours_repeat(in.c1 + x)))
			put16<Double>(out, x, out[(Double ? 2 : 1) * x - 1]);
		else
			mix_even16<Double, A, B>(in, x, la, lb, out);
	};
	block(x > 0 && in.t0[x - 1] == in.t0[x] && in.t1[x - 1] == in.t1[x]
			&& (flat_weights || ((!A || in.w0[x - 1] == wa) && (!B || in.w1[x - 1] == wb))));
	for (;;)
	{
		x += RUN;
		if (x + RUN > width || zeros_of((load16(in.t0 + x) ^ ta) | (load16(in.t1 + x) ^ tb)) != 0xffff)
			return x;
		if (!flat_weights && ((A && !all_equal(load16(in.w0 + x), wa)) || (B && !all_equal(load16(in.w1 + x), wb))))
			return x;
		block(true);
	}
}

// Most blocks show each plane throughout or nowhere, with one weight a
// plane; neighbouring columns mostly repeat, so that such a block often
// repeats the mix of the column before it. Only such a block can: a block
// whose flags or weights change within it has an input that differs from
// that of the column before. Where no plane shows, the backdrop does.
template <mix_mode Mode, bool Double>
int mix_row(const mix_inputs &inputs, bool flat_weights, int line_width, std::uint32_t *out) noexcept
{
	// a copy the row's stores cannot reach
	const mix_inputs in = inputs;
	const std::ptrdiff_t width = line_width;
	std::ptrdiff_t x = 0;
	while (x + RUN <= width)
	{
		const u8x16 ta = load16(in.t0 + x), tb = load16(in.t1 + x);
		// the opaque columns of both planes; which planes show throughout
		const std::uint32_t opaque = zeros_of(ta) | zeros_of(tb) << 16;
		bool a = false, b = false;
		switch (opaque)
		{
		case 0xffffffffu: a = Mode != mix_mode::front1; b = Mode != mix_mode::front0; break;
		case 0x0000ffffu: a = true; break;
		case 0xffff0000u: b = true; break;
		case 0: break;
		default:
			mix16<Mode, Double>(in, x, ta, tb, out);
			x += RUN;
			continue;
		}
		const std::uint8_t wa = in.w0[x], wb = in.w1[x];
		if (!flat_weights && ((a && !all_equal(load16(in.w0 + x), wa)) || (b && !all_equal(load16(in.w1 + x), wb))))
		{
			mix16<Mode, Double>(in, x, ta, tb, out);
			x += RUN;
			continue;
		}
		if (a && b)
			x = mix_even_blocks<Double, true, true>(in, x, width, wa, wb, flat_weights, ta, tb, out);
		else if (a)
			x = mix_even_blocks<Double, true, false>(in, x, width, wa, wb, flat_weights, ta, tb, out);
		else if (b)
			x = mix_even_blocks<Double, false, true>(in, x, width, wa, wb, flat_weights, ta, tb, out);
		else
			x = mix_even_blocks<Double, false, false>(in, x, width, wa, wb, flat_weights, ta, tb, out);
	}
	return int(x);
}

// What every byte of a bitmap line gives from the weighted entries of its
// coding (c: the coding's first entry), two columns a byte, the first in
// the low half; for nibbles the high half's entry first.
void weighted_pairs_of(const std::uint32_t *c, clut_indexing ix, std::uint32_t *__restrict pairs) noexcept
{
	if (ix.nibbles)
	{
		const u32x4 v0 = load4(c), v1 = load4(c + 4), v2 = load4(c + 8), v3 = load4(c + 12);
		for (int i = 0; i < 16; i++, pairs += 32)
		{
			const u32x4 h = splat(c[i]);
			const auto put = [&h, pairs] (int q, u32x4 v) __attribute__((always_inline)) {
				const u32x4 lo = __builtin_shufflevector(h, v, 0, 4, 1, 5), hi = __builtin_shufflevector(h, v, 2, 6, 3, 7);
				std::memcpy(pairs + 2 * q, &lo, sizeof(lo));
				std::memcpy(pairs + 2 * q + 4, &hi, sizeof(hi));
			};
			put(0, v0);
			put(4, v1);
			put(8, v2);
			put(12, v3);
		}
	}
	else if (ix.mask == 0)
	{
		const u32x4 v = splat(c[0]);
		for (int b = 0; b < 256; b += 2)
			std::memcpy(pairs + 2 * b, &v, sizeof(v));
	}
	else
		for (std::uint32_t b = 0; b < 256; b += 4)
		{
			const u32x4 v = load4(c + (b & ix.mask));
			const u32x4 lo = __builtin_shufflevector(v, v, 0, 0, 1, 1), hi = __builtin_shufflevector(v, v, 2, 2, 3, 3);
			std::memcpy(pairs + 2 * b, &lo, sizeof(lo));
			std::memcpy(pairs + 2 * b + 4, &hi, sizeof(hi));
		}
}

// a + b held at 255, byte by byte
inline u8x16 add_held(u8x16 a, u8x16 b) noexcept
{
#if defined(__SSE2__)
	return u8x16(_mm_adds_epu8(__m128i(a), __m128i(b)));
#else
	const u8x16 s = a + b;
	return s < a ? u8x16(s | 0xff) : s;
#endif
}

// Two lines of weighted colours (KEYED_OUT where a plane is transparent,
// whose colour is 0) mixed four columns a step: the weighted components
// added, held at 239, 16 added back. A transparent plane's top byte holds
// the sum's top byte at 255 and adds nothing below it; where both planes
// are transparent the sum is 0xff101010, and the backdrop is put in its
// place by an exclusive or.
template <mix_mode Mode, bool Ext>
void mix_weighted_row(const std::uint32_t *__restrict c0, const std::uint32_t *__restrict c1, const std::uint32_t *__restrict ext,
		std::uint32_t backdrop, int width, std::uint32_t *__restrict out) noexcept
{
	using i32x4 = std::int32_t __attribute__((vector_size(16)));
	const u8x16 most = u8x16(splat(0x00efefefu));
	const u32x4 sixteen = splat(0xff101010u);
	const u32x4 flip = splat(backdrop ^ 0xff101010u);
	const auto four = [&] (int x) __attribute__((always_inline)) {
		u32x4 a = load4(c0 + x), b = load4(c1 + x);
		const u32x4 both = u32x4(i32x4(a & b) >> 31);
		// mixing off: the back plane only where the front one is transparent
		if constexpr (Mode == mix_mode::front0)
			b &= u32x4(i32x4(a) >> 31);
		else if constexpr (Mode == mix_mode::front1)
			a &= u32x4(i32x4(b) >> 31);
		const u8x16 s = add_held(u8x16(a), u8x16(b));
		const u32x4 mixed = u32x4(s < most ? s : most) + sixteen;
		u32x4 to;
		if constexpr (Ext)
			to = backdrop4(mix_inputs { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ext, 0 }, x) ^ sixteen;
		else
			to = flip;
		const u32x4 v = mixed ^ (both & to);
		std::memcpy(out + x, &v, sizeof(v));
	};
	int x = 0;
	for (; x + 16 <= width; x += 16)
	{
		four(x);
		four(x + 4);
		four(x + 8);
		four(x + 12);
	}
	for (; x < width; x += 4)
		four(x);
}

} // anonymous namespace

void mcd212_device::mix_lines(const std::uint32_t *colors0, const bool *transparent0, const std::uint32_t *colors1,
		const bool *transparent1, std::uint32_t *out)
{
	mix_line<false>(colors0, transparent0, colors1, transparent1, out);
}

void mcd212_device::mix_half_lines(const std::uint32_t *colors0, const bool *transparent0, const std::uint32_t *colors1,
		const bool *transparent1, std::uint32_t *out)
{
	mix_line<true>(colors0, transparent0, colors1, transparent1, out);
}

bool mcd212_device::half_width_line() const noexcept
{
	if (!m_paired_mattes || (m_ext_active && !m_ext_paired))
		return false;
	// a decoded 4-bit plane gives each column its own colour
	for (int n = 0; n < 2; n++)
		if (((m_transparency_control >> (8 * n)) & 0x0f) && ((m_image_coding_method >> (8 * n)) & 0x0f) == CODING_CLUT4
				&& m_vsr_pointer[n])
			return false;
	return true;
}

template <bool Double>
void mcd212_device::mix_line(const std::uint32_t *colors0, const bool *transparent0, const std::uint32_t *colors1,
		const bool *transparent1, std::uint32_t *out)
{
	// in entries: columns, or pairs of them
	const int width = Double ? get_screen_width() / 2 : get_screen_width();
	const std::uint32_t coding0 = m_image_coding_method & 0x0f;
	const std::uint32_t coding1 = (m_image_coding_method >> 8) & 0x0f;
	// with mosaic hold each column shows the first of its group: the held
	// lines are made first, so that the mix reads every plane at its column
	// (a hold factor of 0 holds nothing); the groups of the paired codings
	// are pairs of columns
	std::uint32_t held0[MAX_WIDTH], held1[MAX_WIDTH];
	const auto hold = [width] (const std::uint32_t *colors, std::uint32_t *held, int d) {
		for (int x = 0; x < width; x += d)
			std::fill(held + x, held + std::min(x + d, width), colors[x]);
		return held;
	};
	if (m_mosaic_hold[0] & MOSAIC_HOLD_ON)
		if (const int d0 = int((coding0 == CODING_CLUT4) ? (m_mosaic_hold[0] & 0xff) : 2 * (m_mosaic_hold[0] & 0xff)) / (Double ? 2 : 1))
			colors0 = hold(colors0, held0, d0);
	if (m_mosaic_hold[1] & MOSAIC_HOLD_ON)
		if (const int d1 = int((coding1 == CODING_CLUT4) ? (m_mosaic_hold[1] & 0xff) : 2 * (m_mosaic_hold[1] & 0xff)) / (Double ? 2 : 1))
			colors1 = hold(colors1, held1, d1);

	const bool front0 = !(m_plane_order & 1);
	const bool mixing_off = (m_transparency_control & TC_MIXING_OFF) != 0;
	const std::uint8_t *const w0 = Double ? m_half_weight[0] : m_weight_factor[0];
	const std::uint8_t *const w1 = Double ? m_half_weight[1] : m_weight_factor[1];
	// members read once: the stores to the row could alias them
	const bool ext_backdrop = (m_image_coding_method & ICM_EXTERNAL_VIDEO) != 0;
	const bool ext_active = m_ext_active;
	const std::uint32_t backdrop = s_4bpp_color[m_backdrop_color & 15];
	const bool ext_empty = m_ext_empty;
	const std::uint32_t *const ext = ext_empty ? s_no_pixels : Double ? m_ext_half : m_ext_pixels;
	const auto *const t0 = reinterpret_cast<const std::uint8_t *>(transparent0);
	const auto *const t1 = reinterpret_cast<const std::uint8_t *>(transparent1);

	const mix_inputs in { colors0, colors1, t0, t1, w0, w1, (ext_backdrop && ext_active && !ext_empty) ? ext : nullptr,
		ext_backdrop ? 0x101010u : backdrop };
	int x = !mixing_off ? mix_row<mix_mode::both, Double>(in, m_flat_weights, width, out)
			: front0 ? mix_row<mix_mode::front0, Double>(in, m_flat_weights, width, out)
			: mix_row<mix_mode::front1, Double>(in, m_flat_weights, width, out);
	if (x == width)
		return;
	// the columns after the last block, each from its inputs alone
	const auto mix = [&] (int col) -> std::uint32_t {
		const bool ta = t0[col] != 0;
		const bool tb = t1[col] != 0;
		if (ta && tb)
			// the backdrop, or the external video where it has a pixel
			return !ext_backdrop ? backdrop : (ext_active && (ext[col] >> 24) != 0) ? (ext[col] & 0xffffff) : 0x101010;
		if (mixing_off)
		{
			// one plane shows, the front one where it is opaque: the other's
			// component weighs 0, and one weighted component never passes 239
			const bool use_b = front0 ? ta : !tb;
			const std::uint32_t c = use_b ? colors1[col] : colors0[col];
			const std::uint8_t *const wt = m_weighted[(use_b ? w1[col] : w0[col]) & 0x3fu];
			return 0xff000000 | ((16u + wt[(c >> 16) & 0xff]) << 16) | ((16u + wt[(c >> 8) & 0xff]) << 8) | (16u + wt[c & 0xff]);
		}
		const std::uint32_t ca = ta ? 0 : colors0[col];
		const std::uint32_t cb = tb ? 0 : colors1[col];
		const std::uint8_t *const wa = m_weighted[w0[col] & 0x3fu];
		const std::uint8_t *const wb = m_weighted[w1[col] & 0x3fu];
		const std::uint32_t r = mix_component(wa, wb, (ca >> 16) & 0xff, (cb >> 16) & 0xff);
		const std::uint32_t g = mix_component(wa, wb, (ca >> 8) & 0xff, (cb >> 8) & 0xff);
		const std::uint32_t bl = mix_component(wa, wb, ca & 0xff, cb & 0xff);
		return 0xff000000 | (r << 16) | (g << 8) | bl;
	};
	for (; x < width; x++)
	{
		const std::uint32_t c = mix(x);
		if constexpr (Double)
			out[2 * x] = out[2 * x + 1] = c;
		else
			out[x] = c;
	}
}

bool mcd212_device::weighted_planes(weighted_plane *kinds) noexcept
{
	const int width = get_screen_width();
	if (width > m_flat_weight_width)
		return false;
	for (int n = 0; n < 2; n++)
	{
		const std::uint32_t tc = (m_transparency_control >> (8 * n)) & 0x0f;
		if (tc == 0)
		{
			kinds[n] = weighted_plane::clear;
			continue;
		}
		const std::uint32_t coding = (m_image_coding_method >> (8 * n)) & 0x0f;
		const bool decoded = coding != CODING_OFF && m_vsr_pointer[n] != 0;
		// a bitmap line of colour-table indices, each column from its byte
		if (decoded && (coding == CODING_DYUV || (n == 1 && coding == CODING_CLUT8) || ((m_ddr[n] >> 8) & 3) >= FILE_RUN_LENGTH))
			return false;
		const int mode = int(tc & 7);
		const bool invert = (tc & 8) != 0;
		// the matte modes, unless a line without external pixels turns them off
		if (mode >= 3 && mode <= 6 && !(m_ext_active && m_ext_empty))
		{
			const int s = (mode & 1) ? 0 : 1;
			if (m_ext_active)
				return false;
			if (!m_flat_mattes_known)
				update_flat_mattes();
			if (width > m_flat_matte_width[s])
				return false;
			if ((m_matte_flag[s][0] != 0) == !invert)
			{
				kinds[n] = weighted_plane::clear;
				continue;
			}
		}
		// the colour of a held column: its flag goes with its own column
		if (decoded && (m_mosaic_hold[n] & MOSAIC_HOLD_ON) && (m_mosaic_hold[n] & 0xff))
			return false;
		kinds[n] = (decoded && (mode == 1 || mode == 5 || mode == 6)) ? weighted_plane::keyed : weighted_plane::opaque;
	}
	return true;
}

bool mcd212_device::weighted_line() noexcept
{
	weighted_plane kinds[2];
	return !half_width_line() && weighted_planes(kinds);
}

template <int Plane>
const std::uint64_t *mcd212_device::weighted_pairs(std::uint32_t coding, weighted_plane kind) noexcept
{
	weighted_table &t = m_weighted_table[Plane];
	const clut_indexing ix = clut_indexing_of(Plane, coding, m_image_coding_method);
	const std::uint8_t weight = m_weight_factor[Plane][0] & 0x3f;
	const bool keyed = kind == weighted_plane::keyed;
	const std::uint32_t key_mask = keyed ? ~m_mask_color[Plane] & 0xfcfcfc : 0;
	const std::uint32_t key_value = keyed ? m_transparent_color[Plane] & key_mask : 0;
	const bool invert = keyed && ((m_transparency_control >> (Plane ? 8 : 0)) & 8);
	const std::uint8_t *const wt = m_weighted[weight];
	const auto entry = [&] (std::uint32_t e) {
		const std::uint32_t c = m_clut[e];
		if (keyed && ((c & key_mask) == key_value) != invert)
			return KEYED_OUT;
		return (std::uint32_t(wt[(c >> 16) & 0xff]) << 16) | (std::uint32_t(wt[(c >> 8) & 0xff]) << 8) | wt[c & 0xff];
	};
	const auto all_pairs = [&] { weighted_pairs_of(t.colour + ix.base, ix, reinterpret_cast<std::uint32_t *>(t.pairs)); };
	const std::uint32_t count = ix.mask + 1; // entries base to base + mask
	if (!t.valid || t.nibbles != ix.nibbles || t.base != ix.base || t.mask != ix.mask || t.weight != weight || t.keyed != keyed
			|| t.invert != invert || t.key_mask != key_mask || t.key_value != key_value)
	{
		t.valid = true;
		t.nibbles = ix.nibbles;
		t.base = ix.base;
		t.mask = ix.mask;
		t.weight = weight;
		t.keyed = keyed;
		t.invert = invert;
		t.key_mask = key_mask;
		t.key_value = key_value;
		std::memset(t.dirty, 0, sizeof(t.dirty));
		for (std::uint32_t e = ix.base; e < ix.base + count; e++)
			t.colour[e] = entry(e);
		all_pairs();
		return t.pairs;
	}
	if (!(t.dirty[0] | t.dirty[1] | t.dirty[2] | t.dirty[3]))
		return t.pairs;
	// the entries written since, among those this coding reads (a change of
	// coding rebuilds the table whole)
	bool changed = false;
	for (std::uint32_t w = 0; w < 4; w++)
	{
		const std::uint32_t lo = std::max(64 * w, ix.base), hi = std::min(64 * w + 64, ix.base + count);
		const std::uint64_t used = (lo >= hi) ? 0 : (hi - lo == 64) ? ~std::uint64_t(0) : ((std::uint64_t(1) << (hi - lo)) - 1) << (lo - 64 * w);
		for (std::uint64_t bits = t.dirty[w] & used; bits; bits &= bits - 1)
		{
			const std::uint32_t e = 64 * w + std::uint32_t(std::countr_zero(bits));
			const std::uint32_t c = entry(e);
			if (c == t.colour[e])
				continue;
			t.colour[e] = c;
			changed = true;
			// the bytes that index it
			if (!ix.nibbles)
				for (std::uint32_t b = e - ix.base; b < 256; b += count)
					t.pairs[b] = std::uint64_t(c) * 0x100000001u;
		}
		t.dirty[w] = 0;
	}
	// a 4-bit entry is in 31 pairs: all of them again cost little more
	if (changed && ix.nibbles)
		all_pairs();
	return t.pairs;
}

template <int Plane>
void mcd212_device::decode_weighted(std::uint32_t *colors, weighted_plane kind)
{
	const int width = get_screen_width();
	constexpr int shift = Plane ? 8 : 0;
	const std::uint32_t tc = (m_transparency_control >> shift) & 0x0f;
	const std::uint32_t coding = (m_image_coding_method >> shift) & 0x0f;
	const std::uint32_t a = m_vsr_pointer[Plane];
	// a byte two columns
	const int bytes = width / 2;
	if (tc == 0 || coding == CODING_OFF || a == 0 || kind == weighted_plane::clear)
	{
		// an undecoded plane's black weighs nothing; a clear plane's line is
		// read all the same
		fill_colours(colors, colors + width, (kind == weighted_plane::clear) ? KEYED_OUT : 0);
		if (tc != 0 && coding != CODING_OFF && a != 0)
			m_vsr_pointer[Plane] = (a + std::uint32_t(bytes)) & 0x3fffff;
		return;
	}
	const std::uint64_t *const pairs = weighted_pairs<Plane>(coding, kind);
	int i = 0;
	// bytes straight from the plane from an even address, where the line
	// does not wrap round its end (a word's first byte is its high half)
	const std::uint32_t first = a & PLANE_MASK;
	if (!(a & 1) && first + std::uint32_t(bytes) <= PLANE_BYTES)
	{
		const auto *const src = reinterpret_cast<const std::uint8_t *>(m_planes[Plane]) + first;
		constexpr int high = (std::endian::native == std::endian::little) ? 1 : 0;
		const auto put = [pairs, colors] (int at, std::uint8_t b) __attribute__((always_inline)) {
			std::memcpy(colors + 2 * at, pairs + b, sizeof(std::uint64_t));
		};
		for (; i + 8 <= bytes; i += 8)
		{
			put(i, src[i + high]);
			put(i + 1, src[i + 1 - high]);
			put(i + 2, src[i + 2 + high]);
			put(i + 3, src[i + 3 - high]);
			put(i + 4, src[i + 4 + high]);
			put(i + 5, src[i + 5 - high]);
			put(i + 6, src[i + 6 + high]);
			put(i + 7, src[i + 7 - high]);
		}
	}
	for (; i < bytes; i++)
		std::memcpy(colors + 2 * i, pairs + plane_byte(Plane, a + std::uint32_t(i)), sizeof(std::uint64_t));
	m_vsr_pointer[Plane] = (a + std::uint32_t(bytes)) & 0x3fffff;
}

void mcd212_device::mix_weighted_line(const std::uint32_t *colors0, const std::uint32_t *colors1, std::uint32_t *out) noexcept
{
	const int width = get_screen_width();
	const bool ext_backdrop = (m_image_coding_method & ICM_EXTERNAL_VIDEO) != 0;
	const std::uint32_t backdrop = ext_backdrop ? 0x101010u : s_4bpp_color[m_backdrop_color & 15];
	const std::uint32_t *const ext = (ext_backdrop && m_ext_active && !m_ext_empty) ? m_ext_pixels : nullptr;
	const auto row = [&] (auto mode) {
		constexpr mix_mode m = decltype(mode)::value;
		if (ext)
			mix_weighted_row<m, true>(colors0, colors1, ext, backdrop, width, out);
		else
			mix_weighted_row<m, false>(colors0, colors1, ext, backdrop, width, out);
	};
	if (!(m_transparency_control & TC_MIXING_OFF))
		row(std::integral_constant<mix_mode, mix_mode::both>());
	else if (!(m_plane_order & 1))
		row(std::integral_constant<mix_mode, mix_mode::front0>());
	else
		row(std::integral_constant<mix_mode, mix_mode::front1>());
}

void mcd212_device::draw_cursor(std::uint32_t *row)
{
	if (!(m_cursor_control & CURSOR_ON))
		return;
	std::uint32_t index = m_cursor_control & 15;
	if (m_blink_active)
	{
		if (!(m_cursor_control & CURSOR_BLINK_COMPLEMENT))
			return;
		index ^= 7;
	}
	const int v = m_display_line + m_ica_height;
	const int r = v - (int((m_cursor_position >> 12) & 0x3ff) + m_ica_height);
	if (r < 0 || r > 15)
		return;
	const int width = get_screen_width();
	const int x0 = int(m_cursor_position & 0x3ff);
	const std::uint32_t pattern = m_cursor_pattern[r];
	const std::uint32_t color = s_4bpp_color[index];
	const bool single = (m_cursor_control & CURSOR_SINGLE_WIDTH) != 0;
	for (int i = 0; i < 16; i++)
	{
		if (!(pattern & (0x8000 >> i)))
			continue;
		if (single)
		{
			if (x0 + i < width)
				row[x0 + i] = color;
		}
		else
		{
			for (int x = x0 + 2 * i; x <= x0 + 2 * i + 1; x++)
				if (x < width)
					row[x] = color;
		}
	}
}

std::uint32_t mcd212_device::screen_update(screen_device &screen, bitmap_rgb32 &bitmap, const rectangle &)
{
	const int v = screen.vpos();
	m_display_line = v - m_ica_height;
	if (v < m_ica_height || v >= bitmap.height() || bitmap.width() < MAX_WIDTH)
		return 0;

	std::uint32_t *const row = &bitmap.pix(v);
	if (!(m_dcr[0] & (1 << 13)) && (m_csrw[0] & (1 << 1)) && (m_display_line < 20 || v >= m_total_height - 20))
	{
		std::fill_n(row, MAX_WIDTH, BLACK);
		return 0;
	}

	const int border = get_border_width();
	const int width = get_screen_width();
	std::fill_n(row, border, BLACK);
	std::uint32_t *const active = row + border;

	update_ext_video_line();

	std::uint32_t colors0[MAX_WIDTH], colors1[MAX_WIDTH];
	const bool half = half_width_line();
	weighted_plane kinds[2];
	if (!half && weighted_planes(kinds))
	{
		// the entries the lists wrote, for both planes' tables
		for (int w = 0; w < 4; w++)
		{
			m_weighted_table[0].dirty[w] |= m_clut_written[w];
			m_weighted_table[1].dirty[w] |= m_clut_written[w];
			m_clut_written[w] = 0;
		}
		decode_weighted<0>(colors0, kinds[0]);
		decode_weighted<1>(colors1, kinds[1]);
		mix_weighted_line(colors0, colors1, active);
	}
	else
	{
		bool transparent0[MAX_WIDTH], transparent1[MAX_WIDTH];
		process_vsr<0>(colors0, transparent0, half);
		process_vsr<1>(colors1, transparent1, half);
		if (half)
			mix_half_lines(colors0, transparent0, colors1, transparent1, active);
		else
			mix_lines(colors0, transparent0, colors1, transparent1, active);
	}

	std::fill_n(active + width, border, BLACK);
	draw_cursor(active);
	return 0;
}
