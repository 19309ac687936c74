// The software rasteriser against hand-computed pixels: dispatch, colour
// arithmetic, lines, texel fetches and quad set-up, in both members.
#include "emu/render/software_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using nearest = software_renderer_nearest;
using bilinear = software_renderer_bilinear;

// Chosen to differ from the fills and expected pixels used below, so a stray write over the frame
// is recognisable. QuadsPartlyOutside also compares it against raw buffer values.
constexpr std::uint32_t SENTINEL = 0xdeadbeef;

// A destination with a one-pixel sentinel frame and a pitch wider than it.
struct canvas
{
	// Pitch counts pixels, not bytes. It must stay declared before pixels, because members are
	// initialised in declaration order and the size of the vector is computed from pitch.
	int width, height, pitch;
	std::vector<std::uint32_t> pixels;

	// The whole buffer, (w + 2) × (h + 2), starts as sentinel and the loop then overwrites the
	// interior, leaving one sentinel pixel on each side.
	canvas(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pitch(w + 2), pixels(std::size_t(pitch) * (h + 2), SENTINEL)
	{
		for (int y = 0; y < h; y++)
			for (int x = 0; x < w; x++)
				at(x, y) = fill;
	}
	// Accepts -1 to width and -1 to height, so the frame can be addressed too. On a 4 × 3 canvas
	// the pitch is 6 and at(0, 0) is element 1 × 6 + 0 + 1 = 7.
	std::uint32_t &at(int x, int y) { return pixels[std::size_t(y + 1) * pitch + x + 1]; }
	// Points inside the vector, at the first interior pixel. Adding pitch moves down one row in
	// the same column, so a renderer given this base and pitch steps over the frame columns.
	void *base() { return &at(0, 0); }

	// Tests just the pixels outside the interior. The x <= width term comes before the read on
	// purpose: x = width + 1 would address the first element of the next row, and on the bottom
	// row one past the end of the vector.
	bool frame_intact()
	{
		for (int y = -1; y <= height; y++)
			for (int x = -1; x <= width + 1; x++)
				if ((x < 0 || x >= width || y < 0 || y >= height) && x <= width && pixels[std::size_t(y + 1) * pitch + x + 1] != SENTINEL)
					return false;
		return true;
	}

	// Renders and then checks the frame, so each test that draws through here also tests clipping.
	// An exception from the renderer would skip that check, which is why the dispatch test calls
	// draw_primitives itself.
	template <typename Renderer = nearest>
	void draw(const render_primitive_list &list)
	{
		Renderer::draw_primitives(list, base(), width, height, pitch);
		EXPECT_TRUE(frame_intact());
	}
};

// Sets no texture format bits, so the quad takes the plain rectangle path. The returned reference
// is the primitive inside the list, and a caller can still change it before drawing.
render_primitive &add_rect(render_primitive_list &list, float x0, float y0, float x1, float y1, render_color c, int blend)
{
	render_primitive &p = *list.alloc_primitive(render_primitive::QUAD);
	p.bounds = { x0, y0, x1, y1 };
	p.color = c;
	p.flags = PRIMFLAG_BLENDMODE(blend);
	list.append(p);
	return p;
}

// Leaves the blend mode bits at zero; PlainLines ORs a mode in through the returned reference to
// show that lines ignore it.
render_primitive &add_line(render_primitive_list &list, float x0, float y0, float x1, float y1, render_color c, bool aa = false, float width = 1.0f)
{
	render_primitive &p = *list.alloc_primitive(render_primitive::LINE);
	p.bounds = { x0, y0, x1, y1 };
	p.color = c;
	p.width = width;
	p.flags = PRIMFLAG_ANTIALIAS(aa);
	list.append(p);
	return p;
}

// The texture is referenced by pointer, so texels and palette must outlive the draw. For rgb32 the
// palette argument serves as the component table, and null means no table. A rowpixels of 0 means
// rows are packed at tw texels; pass a larger value when rows have padding.
render_primitive &add_tex(render_primitive_list &list, float x0, float y0, float x1, float y1, const void *base, std::uint32_t tw, std::uint32_t th,
		int format, int blend, render_color c = { 1, 1, 1, 1 }, const rgb_t *palette = nullptr, std::uint32_t rowpixels = 0)
{
	render_primitive &p = *list.alloc_primitive(render_primitive::QUAD);
	p.bounds = { x0, y0, x1, y1 };
	p.color = c;
	p.flags = PRIMFLAG_TEXFORMAT(format) | PRIMFLAG_BLENDMODE(blend);
	p.texture.base = const_cast<void *>(base);
	p.texture.width = tw;
	p.texture.height = th;
	p.texture.rowpixels = rowpixels ? rowpixels : tw;
	p.texture.palette = palette;
	// The default mapping puts the whole texture upright on the quad. Tests that need a shift or a
	// skew overwrite it afterwards, giving the corners in the order top left, top right, bottom
	// left, bottom right.
	p.texcoords = oriented_texcoords[0];
	list.append(p);
	return p;
}

// Turns the outcome into text, so that one comparison covers both the wrong message and no
// exception. Exceptions of other types pass through and fail the test by themselves.
std::string renderer_fatal_text(const std::function<void ()> &f)
{
	try
	{
		f();
	}
	catch (const emu_fatalerror &e)
	{
		// Converted to std::string here because the text belongs to the exception, which is
		// destroyed when the handler ends.
		return e.what();
	}
	return "(none)";
}

// ---------------------------------------------------------------------------
// dispatch

TEST(SoftwareRenderer, BadCombinationsAndTypesStopTheList)
{
	const std::uint16_t tex16[1] = { 0 };
	const std::uint32_t tex32[1] = { 0x00ffffff };
	const rgb_t pal[1] = { rgb_t(0xff102030) };
	// Type 2 passes the type check and fails on the format and blend pair, which the message must
	// name by number. Types 0 and 3 must fail on the type alone, with format and blend at 0.
	struct row { int type; int format; int blend; const char *message; } const rows[] = {
		{ 2, TEXFORMAT_PALETTE16, BLENDMODE_RGB_MULTIPLY, "Unknown texformat(1)/blendmode(2) combo\n" },
		{ 2, TEXFORMAT_YUY16, BLENDMODE_RGB_MULTIPLY, "Unknown texformat(4)/blendmode(2) combo\n" },
		{ 2, TEXFORMAT_UNDEFINED, BLENDMODE_NONE, "Unknown texformat(0)/blendmode(0) combo\n" },
		{ 2, TEXFORMAT_RGB32, 4, "Unknown texformat(2)/blendmode(4) combo\n" },
		{ 0, 0, 0, "Unexpected render_primitive type" },
		{ 3, 0, 0, "Unexpected render_primitive type" },
	};
	for (const row &r : rows)
	{
		canvas c(4, 1);
		render_primitive_list list;
		// A good rectangle on each side of the bad primitive shows where the list stops: pixel 0
		// is already white, while pixels 1 and 2 stay 0. Output drawn before the error is not
		// rolled back.
		add_rect(list, 0, 0, 1, 1, { 1, 1, 1, 1 }, BLENDMODE_NONE);
		const void *base = r.format == TEXFORMAT_RGB32 ? static_cast<const void *>(tex32) : static_cast<const void *>(tex16);
		render_primitive &bad = add_tex(list, 1, 0, 2, 1, base, 1, 1, r.format, r.blend, { 1, 1, 1, 1 }, pal);
		// add_tex creates a quad, so the type under test is put in afterwards.
		bad.type = r.type;
		add_rect(list, 2, 0, 3, 1, { 1, 1, 1, 1 }, BLENDMODE_NONE);
		EXPECT_EQ(r.message, renderer_fatal_text([&] { nearest::draw_primitives(list, c.base(), 4, 1, c.pitch); })) << r.message;
		EXPECT_EQ(0x00ffffffu, c.at(0, 0));
		EXPECT_EQ(0u, c.at(1, 0));
		EXPECT_EQ(0u, c.at(2, 0));
		EXPECT_TRUE(c.frame_intact());
	}
}

TEST(SoftwareRenderer, TexelAlphaUseFollowsTheBlendMode)
{
	// argb32 with blend none copies the texel, alpha 0 included
	const std::uint32_t clear[1] = { 0x00408020 };
	// The white background separates a copy from a blend: blending with texel alpha 0 would leave
	// white, while the copy stores 0x00408020.
	canvas a(2, 1, 0x00ffffff);
	render_primitive_list la;
	add_tex(la, 0, 0, 2, 1, clear, 1, 1, TEXFORMAT_ARGB32, BLENDMODE_NONE);
	a.draw(la);
	EXPECT_EQ(0x00408020u, a.at(0, 0));
	EXPECT_EQ(0x00408020u, a.at(1, 0));

	// rgb32 with blend alpha: its top byte is ignored, the primitive's alpha blends
	const std::uint32_t opaque[1] = { 0x00ffffff };
	canvas b(1, 1, 0);
	render_primitive_list lb;
	add_tex(lb, 0, 0, 1, 1, opaque, 1, 1, TEXFORMAT_RGB32, BLENDMODE_ALPHA, { 0.5f, 1, 1, 1 });
	b.draw(lb);
	// k_ca = 128, inv = 128: (128 × 255 + 128 × 0) >> 8
	EXPECT_EQ(0x007f7f7fu, b.at(0, 0));

	// An empty list must leave the destination untouched, so the fill is a value that no drawing
	// would produce by accident.
	canvas e(3, 3, 0x00123456);
	render_primitive_list empty;
	e.draw(empty);
	for (int y = 0; y < 3; y++)
		for (int x = 0; x < 3; x++)
			EXPECT_EQ(0x00123456u, e.at(x, y));
}

// ---------------------------------------------------------------------------
// per-pixel arithmetic, one pixel each

TEST(SoftwareRenderer, OnePixelArithmetic)
{
	struct row
	{
		const char *name;
		int format, blend;
		std::uint32_t texel;       // rgb32/argb32 texel, palette entry or yuy16 pair (even | odd << 16)
		render_color color;
		std::uint32_t before, after;
		// Kept last and defaulted so that rows not using the component table can leave it out. It
		// is passed on for the 32-bit formats.
		bool lut = false;
	};
	// Products are cut by >> 8, so full white through alpha 255 is (255 × 255) >> 8 = 254, or
	// 0xfe. The tinted row applies two factors of 128: (255 × 128 × 128) >> 16 = 63, or 0x3f. In
	// the untinted add, blue is (255 × 128) >> 8 = 127, and red, 0xf0 + 127, saturates at 0xff.
	const row rows[] = {
		{ "argb32 alpha, alpha 255 over 0", TEXFORMAT_ARGB32, BLENDMODE_ALPHA, 0xffffffff, { 1, 1, 1, 1 }, 0x00000000, 0x00fefefe },
		{ "argb32 alpha, texel alpha 0", TEXFORMAT_ARGB32, BLENDMODE_ALPHA, 0x00ffffff, { 1, 1, 1, 1 }, 0x00102030, 0x00102030 },
		{ "argb32 alpha, tinted", TEXFORMAT_ARGB32, BLENDMODE_ALPHA, 0x80ff0000, { 1, 0.5f, 1, 1 }, 0x00000000, 0x003f0000 },
		{ "argb32 add, untinted", TEXFORMAT_ARGB32, BLENDMODE_ADD, 0x80ff00ff, { 1, 1, 1, 1 }, 0x00f00000, 0x00ff007f },
		{ "palette16 add, black entry", TEXFORMAT_PALETTE16, BLENDMODE_ADD, 0xff000000, { 1, 1, 1, 1 }, 0x00102030, 0x00102030 },
		{ "palette16 add, black entry tinted", TEXFORMAT_PALETTE16, BLENDMODE_ADD, 0x7f000000, { 0.5f, 1, 1, 1 }, 0x00102030, 0x00102030 },
		{ "palette16 add, saturates", TEXFORMAT_PALETTE16, BLENDMODE_ADD, 0x00f00101, { 1, 1, 1, 1 }, 0x00200101, 0x00ff0202 },
		{ "palette16 none keeps the entry's top byte", TEXFORMAT_PALETTE16, BLENDMODE_NONE, 0x5a112233, { 1, 1, 1, 1 }, 0, 0x5a112233 },
		{ "palette16 none, opaque tint", TEXFORMAT_PALETTE16, BLENDMODE_NONE, 0x5a804020, { 1, 0.5f, 0.5f, 0.5f }, 0, 0x00402010 },
		{ "rgb32 multiply, alpha 0", TEXFORMAT_RGB32, BLENDMODE_RGB_MULTIPLY, 0x00ffffff, { 0, 1, 1, 1 }, 0x00ffffff, 0x00000000 },
		{ "rgb32 multiply, untinted", TEXFORMAT_RGB32, BLENDMODE_RGB_MULTIPLY, 0x00808080, { 1, 1, 1, 1 }, 0x00ff4002, 0x007f2001 },
		{ "rgb32 none, alpha 0.00005", TEXFORMAT_RGB32, BLENDMODE_NONE, 0x00ffffff, { 0.00005f, 1, 1, 1 }, 0x00102030, 0x00102030 },
		{ "palette16 none, alpha 0.00005", TEXFORMAT_PALETTE16, BLENDMODE_NONE, 0x00ffffff, { 0.00005f, 1, 1, 1 }, 0x00102030, 0x00102030 },
		{ "yuy16 none, alpha 0.00005", TEXFORMAT_YUY16, BLENDMODE_NONE, 0xeb80eb80, { 0.00005f, 1, 1, 1 }, 0x00102030, 0x00102030 },
		{ "rgb32 none keeps the texel's top byte", TEXFORMAT_RGB32, BLENDMODE_NONE, 0x7f010203, { 1, 1, 1, 1 }, 0, 0x7f010203 },
		{ "rgb32 none with a table: bits 24-31 zero", TEXFORMAT_RGB32, BLENDMODE_NONE, 0x7f010203, { 1, 1, 1, 1 }, 0, 0x00fefdfc, true },
		{ "rgb32 add, opaque tint", TEXFORMAT_RGB32, BLENDMODE_ADD, 0x00ff8040, { 1, 0.5f, 0.5f, 0.5f }, 0x00010101, 0x00804121 },
		{ "rgb32 translucent colour above 1 stays in its byte", TEXFORMAT_RGB32, BLENDMODE_NONE, 0x00ffffff, { 0.5f, 4, 4, 4 }, 0x00ffffff, 0x00ffffff },
		{ "yuy16 Y 16 gives black", TEXFORMAT_YUY16, BLENDMODE_NONE, 0x10801080, { 1, 1, 1, 1 }, 0x00ffffff, 0xff000000 },
		{ "yuy16 Y 235 gives white", TEXFORMAT_YUY16, BLENDMODE_NONE, 0xeb80eb80, { 1, 1, 1, 1 }, 0, 0xffffffff },
		{ "yuy16 add", TEXFORMAT_YUY16, BLENDMODE_ADD, 0xeb80eb80, { 1, 1, 1, 1 }, 0x00102030, 0x00ffffff },
	};
	// the table inverts each component
	std::vector<rgb_t> lut(1024);
	// Only entries 0 to 255 are set, each with its result in the low byte. Components 01, 02 and
	// 03 therefore become fe, fd and fc, the 0x00fefdfc expected above.
	for (int i = 0; i < 256; i++)
		lut[i] = rgb_t(std::uint32_t(255 - i));

	for (const row &r : rows)
	{
		// Both members must give the same pixel: the texture is a single texel, or a yuy16 pair
		// with equal halves, so filtering has nothing different to mix in.
		for (int member = 0; member < 2; member++)
		{
			canvas c(1, 1, r.before);
			render_primitive_list list;
			const rgb_t pal[1] = { rgb_t(r.texel) };
			const std::uint16_t idx[1] = { 0 };
			// The low half is the even texel and the high half the odd one. Each carries Y in its
			// top byte and chroma in its low byte, so 0xeb80 is Y 235 with neutral chroma 0x80.
			const std::uint16_t yuy[2] = { std::uint16_t(r.texel & 0xffff), std::uint16_t(r.texel >> 16) };
			const std::uint32_t t32[1] = { r.texel };
			if (r.format == TEXFORMAT_PALETTE16)
				add_tex(list, 0, 0, 1, 1, idx, 1, 1, r.format, r.blend, r.color, pal);
			else if (r.format == TEXFORMAT_YUY16)
				add_tex(list, 0, 0, 1, 1, yuy, 2, 1, r.format, r.blend, r.color);
			else
				add_tex(list, 0, 0, 1, 1, t32, 1, 1, r.format, r.blend, r.color, r.lut ? lut.data() : nullptr);
			if (member == 0)
				c.draw<nearest>(list);
			else
				c.draw<bilinear>(list);
			EXPECT_EQ(r.after, c.at(0, 0)) << r.name << (member ? " (bilinear)" : " (nearest)");
		}
	}
}

TEST(SoftwareRenderer, Rectangles)
{
	// Half-transparent white over black gives 0x80 here, but 0x7f for a white texel at the same
	// alpha, so expected values cannot be carried over from the textured tests.
	struct row { const char *name; int blend; render_color color; std::uint32_t before, after; } const rows[] = {
		{ "add at alpha 0.5 blends", BLENDMODE_ADD, { 0.5f, 1, 1, 1 }, 0x00000000, 0x00808080 },
		{ "none at alpha 0.5 fills unscaled", BLENDMODE_NONE, { 0.5f, 1, 1, 1 }, 0x00000000, 0x00ffffff },
		{ "alpha 0.00005 with blending draws nothing", BLENDMODE_ALPHA, { 0.00005f, 1, 1, 1 }, 0x00102030, 0x00102030 },
		{ "alpha 0.00005 without blending fills", BLENDMODE_NONE, { 0.00005f, 1, 0, 0 }, 0x00102030, 0x00ff0000 },
		{ "opaque fill ignores blending", BLENDMODE_ALPHA, { 1, 0.5f, 0.25f, 0 }, 0x00ffffff, 0x00804000 },
		{ "colour above 1 while translucent stays in its byte", BLENDMODE_ALPHA, { 0.5f, 8, 0, 0 }, 0x00ff0000, 0x00ff0000 },
	};
	for (const row &r : rows)
	{
		canvas c(3, 2, r.before);
		render_primitive_list list;
		add_rect(list, 0.6f, 0.4f, 2.4f, 2.0f, r.color, r.blend);
		c.draw(list);
		// x 1..1 (0.6 and 2.4 round to 1 and 2), rows 0..1
		EXPECT_EQ(r.before, c.at(0, 0)) << r.name;
		EXPECT_EQ(r.after, c.at(1, 0)) << r.name;
		EXPECT_EQ(r.after, c.at(1, 1)) << r.name;
		EXPECT_EQ(r.before, c.at(2, 1)) << r.name;
	}

	// a rectangle hanging over every edge fills the canvas and nothing else
	canvas big(4, 3);
	render_primitive_list list;
	add_rect(list, -10, -10, 100, 100, { 1, 1, 1, 1 }, BLENDMODE_NONE);
	// Black on the white just drawn, so a zero-width rectangle that still plotted a column would
	// show at (2, 2).
	add_rect(list, 2, 2, 2, 3, { 1, 0, 0, 0 }, BLENDMODE_NONE); // empty
	big.draw(list);
	for (int y = 0; y < 3; y++)
		for (int x = 0; x < 4; x++)
			EXPECT_EQ(0x00ffffffu, big.at(x, y));
}

// ---------------------------------------------------------------------------
// lines

TEST(SoftwareRenderer, PlainLines)
{
	canvas c(5, 3);
	render_primitive_list list;
	// Both end points are included, giving four pixels for x 0 to 3. The ideal y is 0, 1/3, 2/3
	// and 1, which rounds to rows 0, 0, 1 and 1.
	add_line(list, 0, 0, 3, 1, { 1, 1, 1, 1 });
	c.draw(list);
	const std::vector<std::pair<int, int>> lit = { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 } };
	for (int y = 0; y < 3; y++)
		for (int x = 0; x < 5; x++)
		{
			const bool on = std::find(lit.begin(), lit.end(), std::make_pair(x, y)) != lit.end();
			EXPECT_EQ(on ? 0x00ffffffu : 0u, c.at(x, y)) << x << "," << y;
		}

	// both ends round to one pixel: plotted once (a second add would show)
	canvas p(3, 3);
	render_primitive_list point;
	// Both ends round to (1, 1). A quarter of 255 is cut to 63, or 0x3f; plotting the pixel twice
	// would leave 0x7e.
	add_line(point, 1.2f, 1.1f, 1.4f, 0.9f, { 1, 0.25f, 0.25f, 0.25f });
	p.draw(point);
	EXPECT_EQ(0x003f3f3fu, p.at(1, 1));
	EXPECT_EQ(0u, p.at(0, 1));

	// additive and saturating whatever the blend mode; outside pixels skipped
	for (int blend : { BLENDMODE_ALPHA, BLENDMODE_NONE })
	{
		// The sum saturates at white either way, so the top byte is the evidence: a plotted pixel
		// goes from 0xff to 0x00 there, while the untouched row 1 keeps 0xffffffff.
		canvas w(4, 2, 0xffffffff);
		render_primitive_list l;
		add_line(l, -3, 0, 6, 0, { 1, 1, 1, 1 }).flags |= PRIMFLAG_BLENDMODE(blend);
		w.draw(l);
		for (int x = 0; x < 4; x++)
			EXPECT_EQ(0x00ffffffu, w.at(x, 0));
		EXPECT_EQ(0xffffffffu, w.at(0, 1));
	}

	// a steep line is walked by rows
	canvas s(2, 4);
	render_primitive_list steep;
	// Mirrors the shallow line: x is 0, 1/3, 2/3 and 1 over rows 0 to 3. Stepping by x would plot
	// just two pixels and leave gaps.
	add_line(steep, 0, 0, 1, 3, { 1, 1, 1, 1 });
	s.draw(steep);
	EXPECT_EQ(0x00ffffffu, s.at(0, 0));
	EXPECT_EQ(0x00ffffffu, s.at(0, 1));
	EXPECT_EQ(0x00ffffffu, s.at(1, 2));
	EXPECT_EQ(0x00ffffffu, s.at(1, 3));
}

TEST(SoftwareRenderer, AntialiasedLines)
{
	canvas c(8, 14);
	render_primitive_list list;
	// A line of width 1 centred on y = 10 straddles rows 9 and 10. The two weights, 127 and 128,
	// add up to 255, giving 126 and 127 for white; rows 8 and 11 must get nothing.
	add_line(list, 1, 10.0f, 6, 10.0f, { 1, 1, 1, 1 }, true, 1.0f);
	c.draw(list);
	for (int x = 1; x <= 6; x++)
	{
		EXPECT_EQ(((255u * 127) >> 8) * 0x010101u, c.at(x, 9)) << x;
		EXPECT_EQ(((255u * 128) >> 8) * 0x010101u, c.at(x, 10)) << x;
		EXPECT_EQ(0u, c.at(x, 8));
		EXPECT_EQ(0u, c.at(x, 11));
	}
	EXPECT_EQ(0u, c.at(0, 9));
	EXPECT_EQ(0u, c.at(7, 10));
	// The three entries fit 2^28 × sqrt(1 + (i / 2048)²), rounded: factor 1 at index 0, 1.11803 at
	// 1024 and 1.41421 at 2048.
	EXPECT_EQ(268435456, nearest::s_cosine_table[0]);
	EXPECT_EQ(300119964, nearest::s_cosine_table[1024]);
	EXPECT_EQ(379625062, nearest::s_cosine_table[2048]);

	// a huge width is limited instead of overflowing; it covers the canvas
	canvas w(6, 6);
	render_primitive_list wide;
	// The checks below use the top and bottom rows, which a thickness wrapped to a small or
	// negative value would miss.
	add_line(wide, 0, 3, 5, 3, { 1, 1, 1, 1 }, true, 1.0e6f);
	w.draw<bilinear>(wide);
	EXPECT_EQ(0x00ffffffu, w.at(2, 0));
	EXPECT_EQ(0x00ffffffu, w.at(2, 5));
}

// ---------------------------------------------------------------------------
// fetch and set-up

TEST(SoftwareRenderer, NearestWrapAndClamp)
{
	// Texel values are their column plus one, so an output pixel directly names the texel it came
	// from.
	const std::uint32_t tex[3] = { 0x00000001, 0x00000002, 0x00000003 };
	for (bool wrap : { true, false })
	{
		// a quad from u = -1/3 to 4/3 over 5 pixels: u >> 16 walks -1 .. 3
		canvas c(5, 1);
		render_primitive_list list;
		render_primitive &p = add_tex(list, 0, 0, 5, 1, tex, 3, 1, TEXFORMAT_RGB32, BLENDMODE_NONE);
		p.flags |= PRIMFLAG_TEXWRAP(wrap);
		// The quad spans 5/3 of a three-texel row, so each pixel advances one texel. Pixel 0
		// samples at -1 + 0.5 = -0.5, which floors to column -1: wrapping reads column 2 (value
		// 3), clamping reads column 0 (value 1). Pixel 4 reaches column 3, which wraps to value 1
		// or clamps to value 3.
		const float u0 = -1.0f / 3.0f, u1 = u0 + 5.0f / 3.0f;
		p.texcoords = { { u0, 0 }, { u1, 0 }, { u0, 1 }, { u1, 1 } };
		c.draw(list);
		const std::uint32_t want_wrap[5] = { 3, 1, 2, 3, 1 };
		const std::uint32_t want_clamp[5] = { 1, 1, 2, 3, 3 };
		for (int x = 0; x < 5; x++)
			EXPECT_EQ(wrap ? want_wrap[x] : want_clamp[x], c.at(x, 0)) << x << (wrap ? " wrap" : " clamp");
	}
}

TEST(SoftwareRenderer, BilinearFilter)
{
	// Each lane gives (255 × 128) >> 8 = 127 in either direction. The falling case would show a
	// borrow leaking from one byte lane into its neighbour.
	EXPECT_EQ(0x7f7f7f7fu, bilinear::lerp_lanes(0x00000000, 0xffffffff, 128));
	EXPECT_EQ(0x7f7f7f7fu, bilinear::lerp_lanes(0xffffffff, 0x00000000, 128));

	// a 1 × 1 texture fills the quad with its texel
	const std::uint32_t one[1] = { 0x00a0b0c0 };
	canvas c(4, 3);
	render_primitive_list list;
	// The filter's neighbour taps have to clamp onto the same texel, since the array holds just
	// one element.
	add_tex(list, 0, 0, 4, 3, one, 1, 1, TEXFORMAT_RGB32, BLENDMODE_NONE);
	c.draw<bilinear>(list);
	for (int y = 0; y < 3; y++)
		for (int x = 0; x < 4; x++)
			EXPECT_EQ(0x00a0b0c0u, c.at(x, y));
}

TEST(SoftwareRenderer, OneToOneMapping)
{
	// 4 × 2 texels onto 4 × 2 pixels: bilinear reproduces them exactly,
	// nearest samples the texel centres
	std::uint32_t tex[8];
	// The largest component is 8 × 0x10 = 0x80, so no byte carries into the next, and the eight
	// values are distinct, which would expose swapped rows or columns.
	for (int i = 0; i < 8; i++)
		tex[i] = 0x00101010u * std::uint32_t(i + 1);
	for (int member = 0; member < 2; member++)
	{
		canvas c(4, 2);
		render_primitive_list list;
		add_tex(list, 0, 0, 4, 2, tex, 4, 2, TEXFORMAT_RGB32, BLENDMODE_NONE);
		if (member)
			c.draw<bilinear>(list);
		else
			c.draw<nearest>(list);
		for (int i = 0; i < 8; i++)
			EXPECT_EQ(tex[i], c.at(i % 4, i / 4)) << i << " member " << member;
	}
	// a half-texel shift shows the difference: bilinear averages, nearest picks
	const std::uint32_t pair[2] = { 0x00000000, 0x00000080 };
	canvas n(1, 1), b(1, 1);
	render_primitive_list list;
	render_primitive &p = add_tex(list, 0, 0, 1, 1, pair, 2, 1, TEXFORMAT_RGB32, BLENDMODE_NONE);
	// The centre of the single pixel is u = 0.5, or 1.0 in texels. Nearest takes column 1, value
	// 0x80. Bilinear shifts by half a texel to 0.5 and mixes both columns equally, giving 0x40.
	p.texcoords = { { 0.25f, 0 }, { 0.75f, 0 }, { 0.25f, 1 }, { 0.75f, 1 } };
	n.draw<nearest>(list);
	b.draw<bilinear>(list);
	EXPECT_EQ(0x00000080u, n.at(0, 0));
	EXPECT_EQ(0x00000040u, b.at(0, 0));
}

// The screen's quad one texel a pixel is copied a row at a time; the same
// quad through the general texel fetch (wrapping, which inside the texture
// reads the same texels) must give the same pixels, and so must scaled
// views and views with a component table, which keep stepping per pixel.
TEST(SoftwareRenderer, OneToOneRowsEqualTheGeneralFetch)
{
	// Rows are 800 texels apart but 768 wide. The 32 padding texels hold generated values as well,
	// so stepping by the width or reading past the row changes the result.
	constexpr int TW = 768, TH = 12, ROW = 800;
	std::vector<std::uint32_t> tex(std::size_t(ROW) * TH);
	std::uint32_t r = 7;
	// Unsigned arithmetic wraps by definition, so the sequence is the same on each run. It fills
	// the top byte too, so that byte is compared between the two paths as well.
	for (std::uint32_t &t : tex)
		t = (r = r * 1664525u + 1013904223u);
	std::vector<rgb_t> lut(1024);
	for (int i = 0; i < 256; i++)
		lut[i] = rgb_t(std::uint32_t(255 - i));
	struct view { const char *name; float x0, y0, x1, y1; bool table; };
	// The first two views map one texel to one pixel without a table. The others break one
	// condition each: a table, a scale of 2, a fractional scale (768 texels on 389 pixels) and a
	// fractional origin.
	const view views[] = {
		{ "one to one", 0, 0, TW, TH, false },
		{ "one to one, moved by whole pixels", 3, 2, TW + 3, TH + 2, false },
		{ "one to one through a table", 0, 0, TW, TH, true },
		{ "twice as wide", 0, 0, 2 * TW, TH, false },
		{ "narrower", 0, 0, TW / 2 + 5, TH, false },
		{ "half a pixel off", 0.5f, 0, TW + 0.5f, TH, false },
	};
	for (const view &v : views)
	{
		SCOPED_TRACE(v.name);
		// Wide enough for the doubled view, 1536 pixels, and tall enough for the view moved down
		// by 2, so no view is clipped.
		canvas got(2 * TW + 4, TH + 4), want(2 * TW + 4, TH + 4);
		render_primitive_list a, b;
		add_tex(a, v.x0, v.y0, v.x1, v.y1, tex.data(), TW, TH, TEXFORMAT_RGB32, BLENDMODE_NONE, { 1, 1, 1, 1 },
				v.table ? lut.data() : nullptr, ROW);
		add_tex(b, v.x0, v.y0, v.x1, v.y1, tex.data(), TW, TH, TEXFORMAT_RGB32, BLENDMODE_NONE, { 1, 1, 1, 1 },
				v.table ? lut.data() : nullptr, ROW).flags |= PRIMFLAG_TEXWRAP(true);
		got.draw(a);
		want.draw(b);
		// Compares the entire buffers, frame included. A mismatch ends the test at that view,
		// whose name comes from the trace.
		ASSERT_EQ(want.pixels, got.pixels);
	}
}

TEST(SoftwareRenderer, Yuy16BilinearLeftEdge)
{
	// u negative: both taps are Y0 of the first pair, so Y1 never mixes in
	const std::uint16_t pairs[2] = { std::uint16_t((16 << 8) | 0x80), std::uint16_t((235 << 8) | 0x80) };
	canvas c(1, 1, 0x00ffffff);
	render_primitive_list list;
	render_primitive &p = add_tex(list, 0, 0, 1, 1, pairs, 2, 1, TEXFORMAT_YUY16, BLENDMODE_NONE);
	// The pixel centre is u = -0.05, or -0.1 in texels and -0.6 after the half-texel shift, so the
	// taps are columns -1 and 0. Both clamp to Y 16, which is black; a share of Y 235 would
	// lighten it.
	p.texcoords = { { -0.1f, 0 }, { 0.0f, 0 }, { -0.1f, 1 }, { 0.0f, 1 } };
	c.draw<bilinear>(list);
	EXPECT_EQ(0xff000000u, c.at(0, 0));
}

TEST(SoftwareRenderer, QuadsPartlyOutside)
{
	std::uint32_t tex[16];
	// The value is 4 × row + column + 1, so 5 stands for column 0 of row 1.
	for (int i = 0; i < 16; i++)
		tex[i] = std::uint32_t(i + 1);
	// 4 × 4 texels on pixels (-2, -1)..(2, 3) of a 3 × 2 canvas: the texture
	// stays put, so pixel (0, 0) shows the texel (0, 0), not (2, 1)
	canvas c(3, 2);
	render_primitive_list list;
	add_tex(list, -2, -1, 2, 3, tex, 4, 4, TEXFORMAT_RGB32, BLENDMODE_NONE);
	c.draw(list);
	EXPECT_EQ(1u, c.at(0, 0));
	EXPECT_EQ(2u, c.at(1, 0));
	EXPECT_EQ(5u, c.at(0, 1));
	EXPECT_EQ(0u, c.at(2, 0));

	// an empty or inverted quad draws nothing and computes no steps
	canvas e(3, 3);
	render_primitive_list empty;
	// Three ways to be empty: zero width, inverted bounds, and a height whose ends, 1.2 and 1.3,
	// both round to 1. The last names a palette format with a null palette, so it must be dropped
	// before a texel is fetched.
	add_tex(empty, 1, 1, 1, 2, tex, 4, 4, TEXFORMAT_RGB32, BLENDMODE_NONE);
	add_tex(empty, 2, 2, 1, 1, tex, 4, 4, TEXFORMAT_ARGB32, BLENDMODE_ALPHA);
	add_tex(empty, 0, 1.2f, 3, 1.3f, tex, 4, 4, TEXFORMAT_PALETTE16, BLENDMODE_NONE);
	e.draw<bilinear>(empty);
	// Walks the raw buffer instead of at(), so interior and frame are covered in one pass.
	for (std::uint32_t v : e.pixels)
		EXPECT_TRUE(v == 0 || v == SENTINEL);
}

TEST(SoftwareRenderer, SkewedRowsLeavingTheTextureClamp)
{
	// u moves half a texture per three rows, so later rows run off the
	// right edge and clamp, with and without a component table
	std::uint32_t tex[9];
	for (int i = 0; i < 9; i++)
		tex[i] = 0x00010101u * std::uint32_t(i + 1);
	std::vector<rgb_t> lut(1024);
	// Doubles each component. Texel components go up to 9, so the mask never cuts a value that is
	// used.
	for (int i = 0; i < 256; i++)
		lut[i] = rgb_t(std::uint32_t(i * 2 & 0xff));
	// Holds indices into tex. In texels, u at a pixel is x + 0.5 + (y + 0.5) / 2: pixel (0, 0) is
	// at 0.75, column 0, and (0, 1) at 1.25, column 1. Pixel (2, 1) is at 3.25, past the last
	// column, and clamps to column 2, index 5.
	const int want[3][3] = { { 0, 1, 2 }, { 4, 5, 5 }, { 7, 8, 8 } };
	for (bool with_lut : { false, true })
	{
		canvas c(3, 3);
		render_primitive_list list;
		render_primitive &p = add_tex(list, 0, 0, 3, 3, tex, 3, 3, TEXFORMAT_RGB32, BLENDMODE_NONE, { 1, 1, 1, 1 }, with_lut ? lut.data() : nullptr);
		p.texcoords = { { 0, 0 }, { 1, 0 }, { 0.5f, 1 }, { 1.5f, 1 } };
		c.draw(list);
		for (int y = 0; y < 3; y++)
			for (int x = 0; x < 3; x++)
			{
				// The texels are grey, so the low byte stands for all three components and is
				// spread again by the multiplication below.
				const std::uint32_t t = tex[want[y][x]] & 0xff;
				EXPECT_EQ((with_lut ? (t * 2) : t) * 0x010101u, c.at(x, y)) << x << "," << y << (with_lut ? " table" : "");
			}
	}
}

TEST(SoftwareRenderer, PaletteAndYuvNearestStayInside)
{
	// a quad from x 0.4 to 10.6 over 10 texels reaches column 10; it is
	// clamped to the last texel instead of reading past the row
	std::vector<std::uint16_t> idx(11, 0);
	for (int i = 0; i < 10; i++)
		idx[i] = std::uint16_t(i);
	// Far outside the ten palette entries, so using it would also read beyond the palette.
	idx[10] = 0x7fff; // the next row's first texel, out of the palette
	std::vector<rgb_t> pal(10);
	for (int i = 0; i < 10; i++)
		pal[i] = rgb_t(std::uint32_t(i + 1));
	canvas c(12, 1);
	render_primitive_list list;
	// The bounds round to 0 and 11, so eleven pixels are drawn from ten texels. Pixel 10 must
	// repeat texel 9, whose palette entry is 10.
	add_tex(list, 0.4f, 0, 10.6f, 1, idx.data(), 10, 1, TEXFORMAT_PALETTE16, BLENDMODE_NONE, { 1, 1, 1, 1 }, pal.data(), 10);
	c.draw(list);
	EXPECT_EQ(10u, c.at(10, 0));

	std::vector<std::uint16_t> yuy(12, std::uint16_t((235 << 8) | 0x80));
	// Y 0 and chroma 0 would not come out as white, so the white expected at pixel 10 proves that
	// the fetch stayed within the row.
	yuy[10] = yuy[11] = 0; // beyond the 10-texel row
	canvas y(12, 1);
	render_primitive_list ylist;
	add_tex(ylist, 0.4f, 0, 10.6f, 1, yuy.data(), 10, 1, TEXFORMAT_YUY16, BLENDMODE_NONE);
	y.draw(ylist);
	EXPECT_EQ(0xffffffffu, y.at(10, 0));
}

} // anonymous namespace
