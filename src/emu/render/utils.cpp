// Resampling, clipping and image loading for the render system.
#include "emu/render/utils.h"

#include "host/kit/jpeg.h"
#include "host/services/osdcore.h"
#include "util/formats/msdib.h"
#include "util/formats/png.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// truncation of a colour factor; NaN and negatives give 0
std::uint32_t colour_factor(float v) noexcept
{
	// Written as a negated test because every comparison with NaN is false; "v <= 0" would let NaN
	// through to the cast.
	if (!(v > 0.0f))
		return 0;
	// The cap keeps the conversion in range, and 255 * 65536 still fits the 32-bit products in
	// store.
	return v >= 65536.0f ? 65536u : std::uint32_t(v);
}

struct resample_factors
{
	// In units of 1/256, so 256 means unchanged. The colour factors already include alpha: alpha
	// 0.5 with red 0.5 gives a = 128 and r = 64.
	std::uint32_t a, r, g, b;
};

// Scales one averaged pixel and writes it, mixing in the old pixel when alpha is below 256. With
// f.a = 128, a new alpha of 255 becomes 127, the old 255 adds 127, and 254 is stored.
void store(std::uint32_t &dest, std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b, const resample_factors &f) noexcept
{
	a = a * f.a / 256;
	r = r * f.r / 256;
	g = g * f.g / 256;
	b = b * f.b / 256;
	// translucent colours keep part of what is there
	if (f.a < 256)
	{
		const std::uint32_t keep = 256 - f.a;
		const std::uint32_t d = dest;
		a += ((d >> 24) & 0xff) * keep / 256;
		r += ((d >> 16) & 0xff) * keep / 256;
		g += ((d >> 8) & 0xff) * keep / 256;
		b += (d & 0xff) * keep / 256;
	}
	dest = ((a & 0xff) << 24) | ((r & 0xff) << 16) | ((g & 0xff) << 8) | (b & 0xff);
}

// Averages all source texels under each destination pixel, weighted by covered area. Positions
// have 12 fraction bits, so 0x1000 is one texel. Shrinking 3 texels to 2 gives dx = 6144: pixel 0
// takes texel 0 whole (4096) and half of texel 1 (2048). Both steps must be nonzero, since their
// product is the divisor.
void resample_box(bitmap_argb32 &dest, const bitmap_argb32 &source, std::uint32_t dx, std::uint32_t dy, const resample_factors &f)
{
	const std::uint64_t area = std::uint64_t(dx) * dy;
	const std::uint32_t swidth = std::uint32_t(source.width()) << 12, sheight = std::uint32_t(source.height()) << 12;
	for (int y = 0; y < dest.height(); y++)
	{
		const std::uint32_t ystart = std::uint32_t(y) * dy;
		for (int x = 0; x < dest.width(); x++)
		{
			const std::uint32_t xstart = std::uint32_t(x) * dx;
			// 64 bits are needed: the weights of one pixel add up to dx * dy, which is already
			// 2^26 for a two-to-one reduction, and each is multiplied by up to 255.
			std::uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
			std::uint32_t ypos = ystart;
			for (std::uint32_t yleft = dy; yleft > 0 && ypos < sheight; )
			{
				// Goes no further than the next texel boundary, so each chunk lies in one row.
				// From 0x1800 that is at most 0x800.
				const std::uint32_t ychunk = std::min(0x1000 - (ypos & 0xfff), yleft);
				const std::uint32_t *row = &source.pix(int(ypos >> 12));
				std::uint32_t xpos = xstart;
				for (std::uint32_t xleft = dx; xleft > 0 && xpos < swidth; )
				{
					const std::uint32_t xchunk = std::min(0x1000 - (xpos & 0xfff), xleft);
					const std::uint32_t p = row[xpos >> 12];
					const std::uint64_t w = std::uint64_t(xchunk) * ychunk;
					sa += ((p >> 24) & 0xff) * w;
					sr += ((p >> 16) & 0xff) * w;
					sg += ((p >> 8) & 0xff) * w;
					sb += (p & 0xff) * w;
					xpos += xchunk;
					xleft -= xchunk;
				}
				ypos += ychunk;
				yleft -= ychunk;
			}
			// The weights add up to the area, so each quotient is back in the range 0 to 255.
			store(dest.pix(y, x), std::uint32_t(sa / area), std::uint32_t(sr / area), std::uint32_t(sg / area), std::uint32_t(sb / area), f);
		}
	}
}

// Blends the four texels around each sample point. It reads no more than four, so it suits
// enlarging; shrinking would skip texels.
void resample_bilinear(bitmap_argb32 &dest, const bitmap_argb32 &source, std::uint32_t dx, std::uint32_t dy, const resample_factors &f)
{
	const std::int64_t swidth = std::int64_t(source.width()) << 12, sheight = std::int64_t(source.height()) << 12;
	auto texel = [&] (std::int64_t x, std::int64_t y) -> std::uint32_t
	{
		// Neighbours beyond the edge count as transparent black, so borders fade when enlarged. An
		// empty source has limits of 0 and takes this path for every read.
		if (x < 0 || y < 0 || x >= swidth || y >= sheight)
			return 0;
		return source.pix(int(y >> 12), int(x >> 12));
	};
	for (int y = 0; y < dest.height(); y++)
	{
		// Lines up pixel centres; 0x800 is half a texel. At equal sizes the fraction is 0 and
		// texels are copied exactly. At double size dy is 0x800 and row 0 gives -0x400, which the
		// signed cast recovers from the unsigned wrap: source row 0 then weighs 0xc00 and the row
		// above it 0x400.
		const std::int64_t cy = std::int64_t(std::int32_t(std::uint32_t(y) * dy + dy / 2 - 0x800));
		const std::uint32_t fy = std::uint32_t(cy) & 0xfff;
		for (int x = 0; x < dest.width(); x++)
		{
			const std::int64_t cx = std::int64_t(std::int32_t(std::uint32_t(x) * dx + dx / 2 - 0x800));
			const std::uint32_t fx = std::uint32_t(cx) & 0xfff;
			const std::uint32_t p[4] = { texel(cx, cy), texel(cx + 0x1000, cy), texel(cx, cy + 0x1000), texel(cx + 0x1000, cy + 0x1000) };
			// The four weights add up to 0x1000 * 0x1000 = 2^24, which is why the sums are shifted
			// right by 24.
			const std::uint32_t w[4] = { (0x1000 - fx) * (0x1000 - fy), fx * (0x1000 - fy), (0x1000 - fx) * fy, fx * fy };
			std::uint32_t c[4];
			for (int lane = 0; lane < 4; lane++)
			{
				const int shift = 24 - 8 * lane;
				std::uint64_t sum = 0;
				for (int i = 0; i < 4; i++)
					sum += std::uint64_t((p[i] >> shift) & 0xff) * w[i];
				c[lane] = std::uint32_t(sum >> 24);
			}
			store(dest.pix(y, x), c[0], c[1], c[2], c[3], f);
		}
	}
}

// the PNG sample at pixel (x) of a row as the brightness that becomes alpha
std::uint8_t alpha_sample(const util::png_info &png, const std::uint8_t *pixel) noexcept
{
	// Types 0 and 4 are grey, 2 and 6 are RGB, and the default handles palette indexes. The file's
	// own alpha sample is not used. The weights 222, 707 and 71 add up to 1000, so white stays
	// 255.
	switch (png.color_type)
	{
	case 0:
	case 4:
		return pixel[0];
	case 2:
	case 6:
		return std::uint8_t((222 * pixel[0] + 707 * pixel[1] + 71 * pixel[2]) / 1000);
	default:
		// An index beyond the palette gives 0, which makes that pixel transparent.
		if (pixel[0] < png.num_palette)
		{
			const std::uint8_t *entry = &png.palette[3 * pixel[0]];
			return std::uint8_t((222 * entry[0] + 707 * entry[1] + 71 * entry[2]) / 1000);
		}
		return 0;
	}
}

// Writes the picture's brightness into the alpha of an existing bitmap and tells whether any pixel
// ended up below 255. The caller has already checked that both have the same size, so the row and
// column writes stay inside.
bool copy_png_alpha(const util::png_info &png, bitmap_argb32 &bitmap)
{
	const unsigned samples = util::png_info::samples(png.color_type);
	if (!samples || (png.color_type == 3 && png.bit_depth != 8) || png.bit_depth != 8)
		return false;
	const bool interlaced = png.interlace_method != 0;
	util::png_info::pass_layout passes[7];
	unsigned count = 0;
	std::uint64_t total = 0;
	// A missing image buffer is accepted only if the layout needs no bytes.
	if (!util::png_info::layout(png.width, png.height, samples * 8, interlaced, passes, count, total) || (!png.image && total))
		return false;
	bool transparent = false;
	for (unsigned p = 0; p < count; p++)
	{
		const util::png_info::pass_layout &pass = passes[p];
		// An interlaced file stores seven reduced pictures. Pixel k of a pass row belongs at
		// column xo + (k << xs), so with a shift of 3 and offset 0, pixel 2 goes to column 16.
		// Without interlacing both are 0 and positions are unchanged.
		const unsigned xs = interlaced ? util::png_info::ADAM7_X_SHIFT[p] : 0, ys = interlaced ? util::png_info::ADAM7_Y_SHIFT[p] : 0;
		const unsigned xo = interlaced ? util::png_info::ADAM7_X_OFFS[p] : 0, yo = interlaced ? util::png_info::ADAM7_Y_OFFS[p] : 0;
		for (std::uint32_t j = 0; j < pass.height; j++)
		{
			const std::uint8_t *src = png.image.get() + pass.offset + std::size_t(j) * std::size_t(pass.rowbytes);
			std::uint32_t *row = &bitmap.pix(int(yo + (j << ys)));
			for (std::uint32_t k = 0; k < pass.width; k++, src += samples)
			{
				const std::uint8_t a = alpha_sample(png, src);
				std::uint32_t &d = row[xo + (k << xs)];
				// Only the top byte is replaced; the colour loaded earlier stays.
				d = (d & 0x00ffffff) | (std::uint32_t(a) << 24);
				transparent = transparent || a != 0xff;
			}
		}
	}
	return transparent;
}

} // anonymous namespace

// Fills the whole destination with the source, scaled and tinted. The force argument selects
// averaging even where neither axis shrinks.
void render_resample_argb_bitmap_hq(bitmap_argb32 &dest, bitmap_argb32 &source, const render_color &color, bool force)
{
	if (dest.width() <= 0 || dest.height() <= 0 || !dest.valid())
		return;
	// Source texels per destination pixel in 12-bit fixed point, rounded down: 640 to 320 gives
	// 0x2000. Rounding down keeps the last pixel's span within the source.
	const std::uint32_t dx = std::uint32_t((std::uint64_t(std::max(source.width(), 0)) << 12) / std::uint32_t(dest.width()));
	const std::uint32_t dy = std::uint32_t((std::uint64_t(std::max(source.height(), 0)) << 12) / std::uint32_t(dest.height()));
	const resample_factors f{
		colour_factor(color.a * 256.0f),
		colour_factor(color.a * color.r * 256.0f),
		colour_factor(color.a * color.g * 256.0f),
		colour_factor(color.a * color.b * 256.0f) };
	// a step of 0 (a destination over 4,096 times the source, or no source)
	// cannot be averaged: filtering then gives transparent black at worst
	const bool box = (dx > 0x1000 || dy > 0x1000 || force) && dx != 0 && dy != 0;
	// One shrinking axis is enough to choose averaging for both, as four-texel blending would miss
	// texels along that axis.
	if (box)
		resample_box(dest, source, dx, dy, f);
	else
		resample_bilinear(dest, source, dx, dy, f);
}

// Shortens the line in place to the part inside the clip rectangle. The result is true when
// nothing is left to draw, so callers must skip the line then.
bool render_clip_line(render_bounds *bounds, const render_bounds *clip)
{
	auto outcode = [clip] (float x, float y)
	{
		// One bit for each side the point lies beyond; a corner region sets two. Points exactly on
		// an edge count as inside.
		int code = 0;
		if (y > clip->y1) code |= 1;
		if (y < clip->y0) code |= 2;
		if (x > clip->x1) code |= 4;
		if (x < clip->x0) code |= 8;
		return code;
	};
	// each pass moves a point onto a clip edge; a handful always suffices
	for (int pass = 0; pass < 8; pass++)
	{
		const int code0 = outcode(bounds->x0, bounds->y0), code1 = outcode(bounds->x1, bounds->y1);
		if (!code0 && !code1)
			return false;
		// A shared bit means both ends lie beyond the same side, so no part of the line can be
		// visible.
		if (code0 & code1)
			return true;
		const int code = code0 ? code0 : code1;
		const float x0 = bounds->x0, y0 = bounds->y0, x1 = bounds->x1, y1 = bounds->y1;
		float x, y;
		// The other end does not share this bit, so the two ends differ along the divided axis and
		// the divisor is not zero. For a line from (0, 0) to (10, 20) and a lower edge at 10, x
		// becomes 0 + 10 * 10 / 20 = 5.
		if (code & 1)
		{
			x = x0 + (x1 - x0) * (clip->y1 - y0) / (y1 - y0);
			// Stores the edge value itself, not a computed one, so rounding cannot leave the point
			// outside.
			y = clip->y1;
		}
		else if (code & 2)
		{
			x = x0 + (x1 - x0) * (clip->y0 - y0) / (y1 - y0);
			y = clip->y0;
		}
		else if (code & 4)
		{
			y = y0 + (y1 - y0) * (clip->x1 - x0) / (x1 - x0);
			x = clip->x1;
		}
		else
		{
			y = y0 + (y1 - y0) * (clip->x0 - x0) / (x1 - x0);
			x = clip->x0;
		}
		if (code == code0)
		{
			bounds->x0 = x;
			bounds->y0 = y;
		}
		else
		{
			bounds->x1 = x;
			bounds->y1 = y;
		}
	}
	// NaN coordinates never settle: drop the line
	return true;
}

// Trims a quad in place and moves the texture corners by the same share, so the visible part keeps
// its picture. True means it lies fully outside, and then nothing has been changed; a quad that
// just touches an edge is kept.
bool render_clip_quad(render_bounds *bounds, const render_bounds *clip, render_quad_texuv *texcoords)
{
	if (bounds->y1 < clip->y0 || bounds->y0 > clip->y1 || bounds->x1 < clip->x0 || bounds->x0 > clip->x1)
		return true;
	if (bounds->y0 < clip->y0)
	{
		// The share cut off, taken before y0 changes. From -10 to 30 with the clip at 0 it is 10 /
		// 40 = 0.25. The height cannot be 0 here, because y1 has reached the clip edge and y0 has
		// not.
		const float f = (clip->y0 - bounds->y0) / (bounds->y1 - bounds->y0);
		bounds->y0 = clip->y0;
		if (texcoords)
		{
			texcoords->tl.u += (texcoords->bl.u - texcoords->tl.u) * f;
			texcoords->tl.v += (texcoords->bl.v - texcoords->tl.v) * f;
			texcoords->tr.u += (texcoords->br.u - texcoords->tr.u) * f;
			texcoords->tr.v += (texcoords->br.v - texcoords->tr.v) * f;
		}
	}
	if (bounds->y1 > clip->y1)
	{
		// Uses the height left by the previous step, which matches the texture corners that step
		// has already moved.
		const float f = (bounds->y1 - clip->y1) / (bounds->y1 - bounds->y0);
		bounds->y1 = clip->y1;
		if (texcoords)
		{
			texcoords->bl.u -= (texcoords->bl.u - texcoords->tl.u) * f;
			texcoords->bl.v -= (texcoords->bl.v - texcoords->tl.v) * f;
			texcoords->br.u -= (texcoords->br.u - texcoords->tr.u) * f;
			texcoords->br.v -= (texcoords->br.v - texcoords->tr.v) * f;
		}
	}
	if (bounds->x0 < clip->x0)
	{
		const float f = (clip->x0 - bounds->x0) / (bounds->x1 - bounds->x0);
		bounds->x0 = clip->x0;
		if (texcoords)
		{
			texcoords->tl.u += (texcoords->tr.u - texcoords->tl.u) * f;
			texcoords->tl.v += (texcoords->tr.v - texcoords->tl.v) * f;
			texcoords->bl.u += (texcoords->br.u - texcoords->bl.u) * f;
			texcoords->bl.v += (texcoords->br.v - texcoords->bl.v) * f;
		}
	}
	if (bounds->x1 > clip->x1)
	{
		const float f = (bounds->x1 - clip->x1) / (bounds->x1 - bounds->x0);
		bounds->x1 = clip->x1;
		if (texcoords)
		{
			texcoords->tr.u -= (texcoords->tr.u - texcoords->tl.u) * f;
			texcoords->tr.v -= (texcoords->tr.v - texcoords->tl.v) * f;
			texcoords->br.u -= (texcoords->br.u - texcoords->bl.u) * f;
			texcoords->br.v -= (texcoords->br.v - texcoords->bl.v) * f;
		}
	}
	return false;
}

// Widens a line into four corners: each pair holds the two points half a width to either side of
// one end.
void render_line_to_quad(const render_bounds *bounds, float width, float extension, render_bounds *start_pair, render_bounds *end_pair)
{
	float x0 = bounds->x0, y0 = bounds->y0, x1 = bounds->x1, y1 = bounds->y1;
	const float half = width * 0.5f;
	const float dx = x1 - x0, dy = y1 - y0;
	float a, b;
	if (dx == 0.0f && dy == 0.0f)
	{
		// A point has no direction, so it becomes a diamond with sides as long as the width. For
		// width 2, h is about 0.707, and the shifted ends with a = b = h put each corner about
		// 1.414 from the centre.
		const float h = half * 0.70710677f;
		x0 -= h;
		y0 -= h;
		x1 += h;
		y1 += h;
		a = b = h;
	}
	else
	{
		const float len = std::sqrt(dx * dx + dy * dy);
		if (extension > 0.0f)
		{
			// The extension is shared between the ends: 2 turns a span of 0 to 10 into -1 to 11.
			const float e = extension * 0.5f;
			x0 -= dx / len * e;
			y0 -= dy / len * e;
			x1 += dx / len * e;
			y1 += dy / len * e;
		}
		// The direction turned by a right angle and scaled to half the width. A horizontal line of
		// width 2 gives a = 0 and b = 1, so the corners lie one unit above and below it.
		a = dy * half / len;
		b = dx * half / len;
	}
	*start_pair = render_bounds{ x0 - a, y0 + b, x0 + a, y0 - b };
	*end_pair = render_bounds{ x1 - a, y1 + b, x1 + a, y1 - b };
}

void render_load_msdib(bitmap_argb32 &bitmap, util::random_read &file)
{
	bitmap.reset();
	if (util::msdib_read_bitmap(file, bitmap) != util::msdib_status::OK)
	{
		osd_printf_error("Error reading Microsoft DIB file\n");
		// Callers get no status, so an empty bitmap is how a failure shows.
		bitmap.reset();
	}
}

void render_load_jpeg(bitmap_argb32 &bitmap, util::random_read &file)
{
	bitmap.reset();

	std::uint64_t length = 0;
	std::vector<std::uint8_t> data;
	std::size_t actual = 0;
	// The file calls return an error value, so "!" means success. The size limit matters where
	// size_t is narrower than 64 bits.
	bool ok = !file.length(length) && length > 0 && length <= std::uint64_t(SIZE_MAX);
	if (ok)
	{
		try
		{
			data.resize(std::size_t(length));
		}
		catch (const std::bad_alloc &)
		{
			ok = false;
		}
	}
	// A short read counts as failure, so the decoder gets either the whole file or nothing.
	if (ok)
		ok = !file.read_at(0, data.data(), data.size(), actual) && actual == data.size();
	if (!ok)
	{
		osd_printf_error("Error reading JPEG data from file.\n");
		return;
	}

	rjpeg_t *const decoder = rjpeg_alloc();
	if (!decoder)
		return;
	void *pixels = nullptr;
	unsigned width = 0, height = 0;
	int result = -1;
	if (rjpeg_set_buf_ptr(decoder, data.data()))
	{
		// A result of 0 means the decoder has more to do, so it is called until it reports an end
		// or an error.
		do
			result = rjpeg_process_image(decoder, &pixels, data.size(), &width, &height, false);
		while (result == 0);
	}
	rjpeg_free(decoder);

	bool decoded = result == 1 && pixels;
	if (decoded)
	{
		try
		{
			bitmap.allocate(int(width), int(height));
			// Copied row by row because a bitmap row may be longer than its visible width, while
			// the decoded rows are packed at four bytes per pixel.
			for (unsigned y = 0; y < height; y++)
				std::memcpy(&bitmap.pix(int(y)), static_cast<const std::uint8_t *>(pixels) + std::size_t(y) * width * 4, std::size_t(width) * 4);
		}
		catch (const std::bad_alloc &)
		{
			bitmap.reset();
			decoded = false;
		}
	}
	if (!decoded)
		osd_printf_error("JPEG error reading data from file.\n");
	// The pixel buffer outlives the decoder and belongs to this function. Failed decodes reach
	// this line too, and freeing null does nothing.
	std::free(pixels);
}

// The result tells whether the picture has transparency, not whether loading worked: false covers
// both an opaque picture and a failure. In alpha mode the bitmap must already hold the colours.
bool render_load_png(bitmap_argb32 &bitmap, util::random_read &file, bool load_as_alpha)
{
	if (!load_as_alpha)
		bitmap.reset();

	util::png_info png;
	if (png.read_file(file))
	{
		osd_printf_error("Error reading PNG file\n");
		return false;
	}
	if (png.expand_buffer_8bit())
	{
		osd_printf_error("Error upsampling PNG bitmap\n");
		return false;
	}

	if (!load_as_alpha)
	{
		bool hasalpha = false;
		if (png.copy_to_bitmap(bitmap, hasalpha))
		{
			osd_printf_error("Error copying PNG bitmap to VORN bitmap\n");
			bitmap.reset();
			return false;
		}
		return hasalpha;
	}

	// The alpha picture must match the bitmap exactly, as it is not scaled. A mismatch leaves the
	// bitmap as it was and prints no message.
	if (!bitmap.valid() || png.width != std::uint32_t(bitmap.width()) || png.height != std::uint32_t(bitmap.height()))
		return false;
	if (png.bit_depth > 8)
	{
		osd_printf_error("Unsupported bit depth %d (8 bit max)\n", int(png.bit_depth));
		return false;
	}
	return copy_png_alpha(png, bitmap);
}

// Tries PNG, then JPEG, then DIB, and stops at the first match. The position is set back to the
// start before each header check that reads from it.
image_file_kind render_detect_image(util::random_read &file)
{
	image_file_kind result = UNKNOWN;
	file.seek(0, SEEK_SET);
	if (!util::png_info::verify_header(file))
		result = PNG;
	else
	{
		file.seek(0, SEEK_SET);
		std::uint64_t length = 0;
		std::size_t actual = 0;
		if (!file.length(length) && length > 0 && length <= std::uint64_t(SIZE_MAX))
		{
			std::vector<std::uint8_t> data;
			try
			{
				data.resize(std::size_t(length));
			}
			catch (const std::bad_alloc &)
			{
				// Running out of memory only rules out the JPEG test; the DIB check still follows.
				data.clear();
			}
			if (!data.empty() && !file.read_at(0, data.data(), data.size(), actual) && rjpeg_header_ready(data.data(), actual))
				result = JPEG;
		}
		if (result == UNKNOWN)
		{
			file.seek(0, SEEK_SET);
			if (util::msdib_verify_header(file) == util::msdib_status::OK)
				result = MSDIB;
		}
	}
	// Leaves the file at its start whatever was found, so a loader can follow directly.
	file.seek(0, SEEK_SET);
	return result;
}
