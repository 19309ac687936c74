// Resampling, clipping, thick lines and the image loaders.
#include "emu/render/utils.h"

#include "host/services/osdcore.h"
#include "util/formats/dib_builder.h"
#include "util/formats/png_test_chunks.h"
#include "util/text/strformat.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Registers itself as an OSD output on construction and unregisters on destruction, so it collects
// error text just for the scope it lives in. A test makes one right before the load it watches: an
// empty text then proves the load reported no error. Text on other channels is ignored.
class errors : public osd_output
{
public:
	errors() { osd_output::push(this); }
	~errors() override { osd_output::pop(this); }
	void output_callback(osd_output_channel channel, pack const &args) override
	{
		if (channel == OSD_OUTPUT_CHANNEL_ERROR)
			text += util::string_format(args);
	}
	std::string text;
};

bitmap_argb32 make_bitmap(int w, int h, std::uint32_t fill)
{
	bitmap_argb32 b(w, h);
	b.fill(fill);
	return b;
}

// ---------------------------------------------------------------------------
// resampling

TEST(RenderResample, BilinearUpscaleBlendsWithTransparentBlackAtTheEdge)
{
	// White opaque pixels make the edge weights readable straight from the result. pix takes row
	// first, so (1, 0) is the left edge: 3/4 of 255 is 191, or 0xbf. The corner loses a quarter in
	// both directions: 9/16 of 255 is 143, or 0x8f. The inner pixels lie between source pixels and
	// stay full.
	bitmap_argb32 src = make_bitmap(2, 2, 0xffffffff);
	bitmap_argb32 dst = make_bitmap(4, 4, 0);
	render_resample_argb_bitmap_hq(dst, src, { 1, 1, 1, 1 });
	// dx = 0x800: pixel 0 centres at -0x400, a quarter outside the source
	EXPECT_EQ(0xffffffffu, dst.pix(1, 1));
	EXPECT_EQ(0xffffffffu, dst.pix(2, 2));
	EXPECT_EQ(0xbfbfbfbfu, dst.pix(1, 0));
	EXPECT_EQ(0x8f8f8f8fu, dst.pix(0, 0));
}

TEST(RenderResample, AveragingKeepsUniformSourcesUniform)
{
	// The first two rows shrink in at least one direction and expect averaging without being
	// asked. The last two pass force: plain filtering of an enlarged bitmap would fade its edges,
	// as in the test above, and fail the comparison.
	struct row { int sw, sh, dw, dh; bool force; } const rows[] = {
		{ 8, 8, 4, 4, false }, { 3, 5, 7, 2, false }, { 3, 3, 7, 7, true }, { 5, 2, 3, 9, true },
	};
	for (const row &r : rows)
	{
		bitmap_argb32 src = make_bitmap(r.sw, r.sh, 0x80402010);
		// The old contents differ from the source in every channel, so a skipped pixel or a blend
		// with the destination shows up. The source alpha of 0x80 is expected back as plain data;
		// it does not weight the result.
		bitmap_argb32 dst = make_bitmap(r.dw, r.dh, 0x12345678);
		render_resample_argb_bitmap_hq(dst, src, { 1, 1, 1, 1 }, r.force);
		for (int y = 0; y < r.dh; y++)
			for (int x = 0; x < r.dw; x++)
				ASSERT_EQ(0x80402010u, dst.pix(y, x)) << r.sw << "x" << r.sh << " -> " << r.dw << "x" << r.dh;
	}
}

TEST(RenderResample, TranslucentColourAndDegenerateSizes)
{
	bitmap_argb32 src = make_bitmap(4, 4, 0xc8c86440);
	bitmap_argb32 dst = make_bitmap(2, 2, 0x20406080);
	// The first colour component is the opacity. Worked through, alpha is 100 + 16 = 0x74, red 100
	// + 32 = 0x84, green 50 + 48 = 0x62 and blue 32 + 64 = 0x60, so the pixel is 0x74846260. The
	// source is uniform, so shrinking it adds no rounding of its own.
	render_resample_argb_bitmap_hq(dst, src, { 0.5f, 1, 1, 1 });
	// half the source plus half the destination, per channel
	EXPECT_EQ(std::uint32_t(((0xc8 / 2 + 0x20 / 2) << 24) | ((0xc8 / 2 + 0x40 / 2) << 16) | ((0x64 / 2 + 0x60 / 2) << 8) | (0x40 / 2 + 0x80 / 2)), dst.pix(0, 0));

	// an empty destination is left alone; an empty source or a step of 0
	// with force falls back to filtering, which gives transparent black
	bitmap_argb32 none;
	// There is no pixel to check here; the call passes by returning.
	render_resample_argb_bitmap_hq(none, src, { 1, 1, 1, 1 });
	bitmap_argb32 empty_src;
	// Filled with white so that a result of 0 proves the pixels were written and not left alone.
	bitmap_argb32 d2 = make_bitmap(3, 3, 0xffffffff);
	render_resample_argb_bitmap_hq(d2, empty_src, { 1, 1, 1, 1 }, true);
	EXPECT_EQ(0u, d2.pix(1, 1));
	bitmap_argb32 tiny = make_bitmap(1, 1, 0xffffffff);
	// With 0x1000 as one source pixel, the horizontal step is 4096 / 8194, which truncates to 0.
	// The first centre is half a step minus half a pixel, here -0x800, so half the weight falls
	// outside the source: 255 / 2 gives 127, or 0x7f.
	bitmap_argb32 huge = make_bitmap(4097 * 2, 1, 0);
	render_resample_argb_bitmap_hq(huge, tiny, { 1, 1, 1, 1 }, true);
	// a step of 0 samples one spot everywhere, half outside the source
	EXPECT_EQ(0x7f7f7f7fu, huge.pix(0, 0));
	EXPECT_EQ(0x7f7f7f7fu, huge.pix(0, 4097));
}

// ---------------------------------------------------------------------------
// clipping and thick lines

TEST(RenderClip, Lines)
{
	const render_bounds clip{ 0, 0, 10, 10 };
	render_bounds above{ 1, -5, 8, -1 };
	// True means that nothing of the line is left to draw; false means that the bounds now hold
	// the visible part.
	EXPECT_TRUE(render_clip_line(&above, &clip));

	// The line y = x enters the clip area at (0, 0) and leaves it at (10, 10), so both ends are
	// rewritten in place.
	render_bounds diag{ -5, -5, 15, 15 };
	EXPECT_FALSE(render_clip_line(&diag, &clip));
	EXPECT_FLOAT_EQ(0, diag.x0);
	EXPECT_FLOAT_EQ(0, diag.y0);
	EXPECT_FLOAT_EQ(10, diag.x1);
	EXPECT_FLOAT_EQ(10, diag.y1);

	render_bounds inside{ 2, 3, 4, 5 };
	EXPECT_FALSE(render_clip_line(&inside, &clip));
	EXPECT_FLOAT_EQ(2, inside.x0);

	// Ordered comparisons with NaN are false, so a loop that repeats until both ends are inside
	// could spin forever. The first end also has y = 20, below the clip area, which gives the
	// clipper real work to do with the bad x.
	render_bounds nan{ std::nanf(""), 20, 5, 5 };
	render_clip_line(&nan, &clip); // must return, whatever it answers
}

TEST(RenderClip, QuadsMoveTheirTextureWithThem)
{
	const render_bounds clip{ 0, 0, 10, 10 };
	render_bounds half{ -10, 0, 10, 10 };
	// A copy, because the clipper rewrites the coordinates. The quad is 20 wide and loses its left
	// 10, so u on the left edge moves from 0 to 0.5 while the right edge and v stay put.
	render_quad_texuv uv = oriented_texcoords[0];
	EXPECT_FALSE(render_clip_quad(&half, &clip, &uv));
	EXPECT_FLOAT_EQ(0, half.x0);
	EXPECT_FLOAT_EQ(0.5f, uv.tl.u);
	EXPECT_FLOAT_EQ(0.5f, uv.bl.u);
	EXPECT_FLOAT_EQ(1.0f, uv.tr.u);
	EXPECT_FLOAT_EQ(0.0f, uv.tl.v);

	render_bounds tall{ 0, -5, 10, 15 };
	// Starts again from the unclipped coordinates, since the previous call changed them. Of 20
	// rows, 5 are cut at either end, which moves v to 5 / 20 = 0.25 at the top and 15 / 20 = 0.75
	// at the bottom.
	uv = oriented_texcoords[0];
	EXPECT_FALSE(render_clip_quad(&tall, &clip, &uv));
	EXPECT_FLOAT_EQ(0.25f, uv.tl.v);
	EXPECT_FLOAT_EQ(0.75f, uv.bl.v);

	render_bounds out{ 11, 0, 12, 5 };
	// A quad without a texture may pass null for the coordinates.
	EXPECT_TRUE(render_clip_quad(&out, &clip, nullptr));
}

TEST(RenderClip, LineToQuad)
{
	const render_bounds point{ 5, 5, 5, 5 };
	render_bounds s, e;
	// A line of no length has no direction to widen across, yet it must still give a visible
	// shape. s receives the two corners at the start and e the two at the end: left and top in s,
	// bottom and right in e.
	render_line_to_quad(&point, 2.0f, 0.0f, &s, &e);
	// a diamond: corners sqrt(2) from the point along the axes
	const float d = 0.70710677f;
	EXPECT_FLOAT_EQ(5 - 2 * d, s.x0);
	EXPECT_FLOAT_EQ(5, s.y0);
	EXPECT_FLOAT_EQ(5, s.x1);
	EXPECT_FLOAT_EQ(5 - 2 * d, s.y1);
	EXPECT_FLOAT_EQ(5, e.x0);
	EXPECT_FLOAT_EQ(5 + 2 * d, e.y0);
	EXPECT_FLOAT_EQ(5 + 2 * d, e.x1);
	EXPECT_FLOAT_EQ(5, e.y1);
	EXPECT_NEAR(1.414f, std::hypot(s.x0 - 5, s.y0 - 5), 0.001f);

	const render_bounds h{ 0, 0, 10, 0 };
	// The width of 2 puts the corners 1 above and below the line. The extra length of 4 is split
	// between the ends, so x runs from -2 to 12 instead of 0 to 10.
	render_line_to_quad(&h, 2.0f, 4.0f, &s, &e);
	EXPECT_FLOAT_EQ(-2, s.x0);
	EXPECT_FLOAT_EQ(1, s.y0);
	EXPECT_FLOAT_EQ(-1, s.y1);
	EXPECT_FLOAT_EQ(12, e.x1);
}

// ---------------------------------------------------------------------------
// image files

test::bytes png_file(std::uint32_t w, std::uint32_t h, int depth, int colour, bool interlaced,
		const std::function<test::bytes (std::uint32_t x, std::uint32_t y)> &pixel, const test::bytes &palette = {})
{
	// The pixel callback supplies whole bytes in file order: one for 8-bit grey, two for 16-bit
	// grey, four for RGBA. Depths below 8 would need several pixels packed in a byte, which this
	// builder does not do.
	test::bytes ihdr;
	test::put32_be(ihdr, w);
	test::put32_be(ihdr, h);
	ihdr.push_back(std::uint8_t(depth));
	ihdr.push_back(std::uint8_t(colour));
	// Compression method and filter method; PNG defines 0 for both.
	ihdr.push_back(0);
	ihdr.push_back(0);
	ihdr.push_back(interlaced ? 1 : 0);
	// The seven Adam7 passes: xo and yo give the first pixel of a pass, xs and ys the spacing. The
	// second pass, for example, takes columns 4, 12, 20 of rows 0, 8, 16. A plain image is treated
	// as one pass from (0, 0) with spacing 1.
	static const unsigned xo[7] = { 0, 4, 0, 2, 0, 1, 0 }, yo[7] = { 0, 0, 4, 0, 2, 0, 1 };
	static const unsigned xs[7] = { 8, 8, 4, 4, 2, 2, 1 }, ys[7] = { 8, 8, 8, 4, 4, 2, 2 };
	test::bytes raw;
	const int passes = interlaced ? 7 : 1;
	for (int p = 0; p < passes; p++)
	{
		const unsigned x0 = interlaced ? xo[p] : 0, y0 = interlaced ? yo[p] : 0;
		const unsigned dx = interlaced ? xs[p] : 1, dy = interlaced ? ys[p] : 1;
		// A pass without pixels must add nothing at all. An image 4 wide has no column 4, so
		// without this check the second pass would still write a filter byte per row and shift all
		// the data behind it.
		if (x0 >= w || y0 >= h)
			continue;
		for (std::uint32_t y = y0; y < h; y += dy)
		{
			// Every scanline starts with its filter type; 0 means the bytes are stored unfiltered.
			raw.push_back(0);
			for (std::uint32_t x = x0; x < w; x += dx)
			{
				const test::bytes px = pixel(x, y);
				raw.insert(raw.end(), px.begin(), px.end());
			}
		}
	}
	test::bytes file = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
	auto add = [&file] (const test::bytes &c) { file.insert(file.end(), c.begin(), c.end()); };
	add(test::chunk("IHDR", ihdr));
	// The palette has to come before the image data.
	if (!palette.empty())
		add(test::chunk("PLTE", palette));
	add(test::chunk("IDAT", test::zlib_compress(raw)));
	add(test::chunk("IEND", {}));
	return file;
}

// Encodes a baseline JPEG from a callback that returns 0xRRGGBB. The format is lossy even at
// quality 95, so tests must not expect the callback's exact colours back.
test::bytes jpeg_file(int w, int h, const std::function<std::uint32_t (int x, int y)> &rgb)
{
	jpeg_compress_struct cinfo;
	jpeg_error_mgr jerr;
	// The error manager has to be in place before jpeg_create_compress, which already reports
	// through it.
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_compress(&cinfo);
	// A null buffer with size 0 makes jpeg_mem_dest allocate and grow the memory itself. Both
	// variables hold their final values once jpeg_finish_compress has run.
	unsigned char *out = nullptr;
	unsigned long size = 0;
	jpeg_mem_dest(&cinfo, &out, &size);
	cinfo.image_width = w;
	cinfo.image_height = h;
	cinfo.input_components = 3;
	cinfo.in_color_space = JCS_RGB;
	// Needs in_color_space to be set already, since the defaults depend on it.
	jpeg_set_defaults(&cinfo);
	jpeg_set_quality(&cinfo, 95, TRUE);
	jpeg_start_compress(&cinfo, TRUE);
	std::vector<unsigned char> row(std::size_t(w) * 3);
	while (cinfo.next_scanline < cinfo.image_height)
	{
		const int y = int(cinfo.next_scanline);
		for (int x = 0; x < w; x++)
		{
			const std::uint32_t c = rgb(x, y);
			row[x * 3] = (c >> 16) & 0xff;
			row[x * 3 + 1] = (c >> 8) & 0xff;
			row[x * 3 + 2] = c & 0xff;
		}
		JSAMPROW r = row.data();
		jpeg_write_scanlines(&cinfo, &r, 1);
	}
	jpeg_finish_compress(&cinfo);
	jpeg_destroy_compress(&cinfo);
	// Copied before the free: libjpeg leaves the output buffer to the caller, and destroying the
	// compressor does not release it.
	test::bytes result(out, out + size);
	std::free(out);
	return result;
}

// what libjpeg itself decodes, as 0xffRRGGBB
std::vector<std::uint32_t> libjpeg_decode(const test::bytes &data)
{
	jpeg_decompress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_decompress(&cinfo);
	jpeg_mem_src(&cinfo, data.data(), data.size());
	jpeg_read_header(&cinfo, TRUE);
	// Set after the header is read, which chooses a default, and before decompression starts,
	// which fixes the output format.
	cinfo.out_color_space = JCS_RGB;
	jpeg_start_decompress(&cinfo);
	std::vector<std::uint32_t> pixels;
	std::vector<unsigned char> row(cinfo.output_width * 3);
	while (cinfo.output_scanline < cinfo.output_height)
	{
		JSAMPROW r = row.data();
		jpeg_read_scanlines(&cinfo, &r, 1);
		for (unsigned x = 0; x < cinfo.output_width; x++)
			pixels.push_back(0xff000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2]);
	}
	jpeg_finish_decompress(&cinfo);
	jpeg_destroy_decompress(&cinfo);
	return pixels;
}

std::uint64_t position(util::random_read &f)
{
	// Starts at all ones so that a tell that fails without storing anything is not mistaken for
	// position 0.
	std::uint64_t pos = ~0ULL;
	f.tell(pos);
	return pos;
}

TEST(RenderImage, DetectionOrderAndPosition)
{
	const test::bytes png = png_file(2, 2, 8, 0, false, [] (std::uint32_t, std::uint32_t) { return test::bytes{ 7 }; });
	const test::bytes jpg = jpeg_file(4, 4, [] (int, int) { return 0x808080u; });
	// A file header with the BM signature but nothing behind it. It must come out as UNKNOWN, so
	// the signature alone is not enough.
	const test::bytes bmp = { 'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0 };
	const test::bytes junk = { 1, 2, 3 };
	const test::bytes good_bmp = test::small_rgb_dib().bmp();
	struct row { const test::bytes *data; image_file_kind kind; } const rows[] = {
		{ &png, PNG }, { &jpg, JPEG }, { &bmp, UNKNOWN }, { &junk, UNKNOWN }, { &good_bmp, MSDIB },
	};
	for (const row &r : rows)
	{
		auto f = util::ram_read(r.data->data(), r.data->size());
		// Starts away from the beginning, so detection has to seek back before probing. It must
		// also finish at 0, ready for a loader to read the file from its start.
		f->seek(2, SEEK_SET);
		EXPECT_EQ(r.kind, render_detect_image(*f));
		EXPECT_EQ(0u, position(*f));
	}
}

TEST(RenderImage, PngColourAndAlphaForms)
{
	// full colour, with transparency reported
	const test::bytes rgba = png_file(3, 2, 8, 6, false, [] (std::uint32_t x, std::uint32_t y) {
		return test::bytes{ std::uint8_t(x * 80), std::uint8_t(y * 90), 7, std::uint8_t(x == 2 ? 0x80 : 0xff) }; });
	bitmap_argb32 bitmap;
	auto f = util::ram_read(rgba.data(), rgba.size());
	EXPECT_TRUE(render_load_png(bitmap, *f));
	ASSERT_EQ(3, bitmap.width());
	// Column 2 of row 1: red 2 * 80 = 0xa0, green 90 = 0x5a, blue 7. Only column 2 is translucent,
	// and that is enough for the loader to return true.
	EXPECT_EQ(0x80a05a07u, bitmap.pix(1, 2));

	struct row
	{
		const char *name;
		int colour;
		bool interlaced;
		std::function<test::bytes (std::uint32_t, std::uint32_t)> pixel;
		// The alpha the loader should derive from the pixel at the same place.
		std::function<std::uint8_t (std::uint32_t, std::uint32_t)> alpha;
		test::bytes palette;
	};
	// Brightness weighs red, green and blue by 222, 707 and 71 thousandths, rounded down. Palette
	// entry 1 gives (2220 + 176750 + 2840) / 1000 = 181, and white gives 255. At 9 by 10 the
	// interlaced row has pixels in all seven passes.
	const row rows[] = {
		{ "grey", 0, false, [] (std::uint32_t x, std::uint32_t y) { return test::bytes{ std::uint8_t(x * 10 + y) }; },
			[] (std::uint32_t x, std::uint32_t y) { return std::uint8_t(x * 10 + y); }, {} },
		{ "grey with alpha ignores the alpha", 4, false, [] (std::uint32_t x, std::uint32_t) { return test::bytes{ std::uint8_t(x * 20), 3 }; },
			[] (std::uint32_t x, std::uint32_t) { return std::uint8_t(x * 20); }, {} },
		{ "rgb brightness", 2, false, [] (std::uint32_t x, std::uint32_t y) { return test::bytes{ std::uint8_t(x * 30), std::uint8_t(y * 20), 200 }; },
			[] (std::uint32_t x, std::uint32_t y) { return std::uint8_t((222 * (x * 30) + 707 * (y * 20) + 71 * 200) / 1000); }, {} },
		{ "palette brightness", 3, false, [] (std::uint32_t x, std::uint32_t) { return test::bytes{ std::uint8_t(x & 1) }; },
			[] (std::uint32_t x, std::uint32_t) { return std::uint8_t((x & 1) ? (222 * 10 + 707 * 250 + 71 * 40) / 1000 : 255); },
			{ 255, 255, 255, 10, 250, 40 } },
		{ "interlaced grey", 0, true, [] (std::uint32_t x, std::uint32_t y) { return test::bytes{ std::uint8_t(x * 16 + y) }; },
			[] (std::uint32_t x, std::uint32_t y) { return std::uint8_t(x * 16 + y); }, {} },
	};
	for (const row &r : rows)
	{
		const test::bytes file = png_file(9, 10, 8, r.colour, r.interlaced, r.pixel, r.palette);
		// The alpha form writes into an existing bitmap, which must match the file's size. The
		// colour 0x123456 has to survive while the alpha byte is replaced.
		bitmap_argb32 b = make_bitmap(9, 10, 0x00123456);
		auto in = util::ram_read(file.data(), file.size());
		errors e;
		const bool transparent = render_load_png(b, *in, true);
		bool expect_transparent = false;
		for (std::uint32_t y = 0; y < 10; y++)
			for (std::uint32_t x = 0; x < 9; x++)
			{
				const std::uint8_t a = r.alpha(x, y);
				expect_transparent = expect_transparent || a != 255;
				ASSERT_EQ((std::uint32_t(a) << 24) | 0x123456u, b.pix(y, x)) << r.name << " at " << x << "," << y;
			}
		EXPECT_EQ(expect_transparent, transparent) << r.name;
		EXPECT_EQ("", e.text) << r.name;
	}
}

TEST(RenderImage, PngAlphaFormRefusals)
{
	// Larger than the 2 by 2 bitmap it is loaded into: a size mismatch is refused without a
	// message.
	const test::bytes other = png_file(4, 4, 8, 0, false, [] (std::uint32_t, std::uint32_t) { return test::bytes{ 1 }; });
	// The same size as its bitmap, so the bit depth is the sole reason to refuse it, and that one
	// is reported.
	const test::bytes deep = png_file(2, 2, 16, 0, false, [] (std::uint32_t, std::uint32_t) { return test::bytes{ 1, 2 }; });
	{
		bitmap_argb32 b = make_bitmap(2, 2, 0x11223344);
		auto f = util::ram_read(other.data(), other.size());
		errors e;
		EXPECT_FALSE(render_load_png(b, *f, true));
		EXPECT_EQ("", e.text);
		EXPECT_EQ(0x11223344u, b.pix(0, 0));
	}
	{
		bitmap_argb32 b = make_bitmap(2, 2, 0x11223344);
		auto f = util::ram_read(deep.data(), deep.size());
		errors e;
		EXPECT_FALSE(render_load_png(b, *f, true));
		EXPECT_EQ("Unsupported bit depth 16 (8 bit max)\n", e.text);
		EXPECT_EQ(0x11223344u, b.pix(0, 0));
	}
}

TEST(RenderImage, BadFilesGiveTheirMessagesAndAnEmptyBitmap)
{
	const test::bytes good_png = png_file(4, 4, 8, 2, false, [] (std::uint32_t, std::uint32_t) { return test::bytes{ 1, 2, 3 }; });
	// The signature takes 8 bytes and the IHDR chunk 25, so the cut at 40 falls 7 bytes into the
	// IDAT chunk, before any image data.
	const test::bytes truncated_png(good_png.begin(), good_png.begin() + 40);
	const test::bytes jpg = jpeg_file(8, 8, [] (int x, int) { return x < 4 ? 0xff0000u : 0x0000ffu; });
	const test::bytes truncated_jpg(jpg.begin(), jpg.begin() + jpg.size() / 2);
	// Start marker, an APP0 segment with no payload, end marker: readable markers, but no image
	// between them.
	const test::bytes garbage_jpg = { 0xff, 0xd8, 0xff, 0xe0, 0, 2, 0xff, 0xd9 };
	const test::bytes empty;

	struct row { const char *name; const test::bytes *data; bool png; const char *message; } const rows[] = {
		{ "truncated png", &truncated_png, true, "Error reading PNG file\n" },
		{ "empty png", &empty, true, "Error reading PNG file\n" },
		{ "truncated jpeg", &truncated_jpg, false, "JPEG error reading data from file.\n" },
		{ "garbage jpeg", &garbage_jpg, false, "JPEG error reading data from file.\n" },
		{ "empty jpeg", &empty, false, "Error reading JPEG data from file.\n" },
	};
	for (const row &r : rows)
	{
		// Valid beforehand, so an invalid bitmap afterwards shows that the failed load threw the
		// old contents away.
		bitmap_argb32 b = make_bitmap(5, 5, 0xffffffff);
		// data() of an empty vector may be null, so a string literal supplies a real address for
		// the zero-length file.
		auto f = util::ram_read(r.data->empty() ? "" : static_cast<const void *>(r.data->data()), r.data->size());
		ASSERT_TRUE(f) << r.name;
		errors e;
		if (r.png)
			EXPECT_FALSE(render_load_png(b, *f));
		else
			render_load_jpeg(b, *f);
		EXPECT_EQ(r.message, e.text) << r.name;
		EXPECT_FALSE(b.valid()) << r.name;
	}

	bitmap_argb32 b = make_bitmap(5, 5, 0xffffffff);
	auto f = util::ram_read(good_png.data(), good_png.size());
	errors e;
	render_load_msdib(b, *f);
	EXPECT_EQ("Error reading Microsoft DIB file\n", e.text);
	EXPECT_FALSE(b.valid());
}

TEST(RenderImage, MsdibLoadsBmpFiles)
{
	const test::bytes bmp = test::small_rgb_dib().bmp();
	bitmap_argb32 b;
	// The block ends the first error collector before the second load gets its own.
	auto f = util::ram_read(bmp.data(), bmp.size());
	{
		errors e;
		render_load_msdib(b, *f);
		EXPECT_EQ("", e.text);
	}
	ASSERT_EQ(2, b.width());
	ASSERT_EQ(2, b.height());
	EXPECT_EQ(0xffff0000u, b.pix(0, 0));
	EXPECT_EQ(0xffffffffu, b.pix(0, 1));
	EXPECT_EQ(0xff0000ffu, b.pix(1, 0));
	EXPECT_EQ(0xff00ff00u, b.pix(1, 1));

	// the last row missing
	const test::bytes cut(bmp.begin(), bmp.end() - 8);
	auto g = util::ram_read(cut.data(), cut.size());
	errors e;
	render_load_msdib(b, *g);
	EXPECT_EQ("Error reading Microsoft DIB file\n", e.text);
	EXPECT_FALSE(b.valid());
}

TEST(RenderImage, JpegLoadsWhatLibjpegDecodes)
{
	// Neither 13 nor 7 is a multiple of 8, so the image ends in partial blocks. The largest
	// values, 12 * 19 = 228 and 6 * 36 = 216, fit in a byte and do not spill into the next
	// channel.
	const test::bytes jpg = jpeg_file(13, 7, [] (int x, int y) { return std::uint32_t((x * 19) << 16 | (y * 36) << 8 | 0x40); });
	const std::vector<std::uint32_t> want = libjpeg_decode(jpg);
	bitmap_argb32 b;
	auto f = util::ram_read(jpg.data(), jpg.size());
	errors e;
	render_load_jpeg(b, *f);
	EXPECT_EQ("", e.text);
	ASSERT_EQ(13, b.width());
	ASSERT_EQ(7, b.height());
	for (int y = 0; y < 7; y++)
		for (int x = 0; x < 13; x++)
			ASSERT_EQ(want[std::size_t(y) * 13 + x], b.pix(y, x)) << x << "," << y;
}

TEST(RenderImage, OversizedJpegIsRefusedBeforeDecoding)
{
	// a header claiming 9000 × 16 pixels; the scan data never comes
	test::bytes jpg = jpeg_file(16, 16, [] (int, int) { return 0u; });
	// the SOF0 marker holds height then width after its length and precision
	for (std::size_t i = 0; i + 8 < jpg.size(); i++)
		if (jpg[i] == 0xff && jpg[i + 1] == 0xc0)
		{
			// From the marker at i, bytes 2 and 3 are the length, 4 the precision, 5 and 6 the
			// height, 7 and 8 the width, high byte first. 9000 is 0x2328, stored as 0x23, 0x28.
			jpg[i + 7] = 9000 >> 8;
			jpg[i + 8] = 9000 & 0xff;
			break;
		}
	bitmap_argb32 b;
	auto f = util::ram_read(jpg.data(), jpg.size());
	errors e;
	render_load_jpeg(b, *f);
	EXPECT_EQ("JPEG error reading data from file.\n", e.text);
	EXPECT_FALSE(b.valid());
}

} // anonymous namespace
