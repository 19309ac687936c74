// SVG screens switched by named outputs, burn-in images and effect overlays.
#include "emu/video/screen.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/output.h"
#include "emu/media/fileio.h"
#include "emu/render.h"
#include "emu/render/utils.h"
#include "emu/video/movie.h"
#include "emu/video/palette_interface.h"
#include "emu/video/video.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/formats/png.h"
#include "util/formats/svg.h"
#include "util/picture/palette.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <list>

namespace {

// the accumulator when "snapsize" gives no usable size
constexpr int DEFAULT_BURNIN_SIZE = 300;

// Boxes whose edges merely meet count as touching: one ending at x = 10 and one starting at x = 10
// never share a batch. The test therefore suits boxes with inclusive ends as well as half-open
// ones.
bool boxes_touch(const screen_device::svg_renderer::bbox &a, const screen_device::svg_renderer::bbox &b) noexcept
{
	// edges included
	return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

} // anonymous namespace

// Parses the drawing and gives each distinct shape title a key, numbered from 0 in document order.
// The title is the output name that output_change looks up. Untitled shapes get no key, so
// render_state never hides them and they end up in the background.
screen_device::svg_renderer::svg_renderer(const void *data, std::size_t length, const std::string &name) :
	m_image(nullptr, &nsvgDelete),
	m_rasterizer(nullptr, &nsvgDeleteRasterizer)
{
	// the parser writes into its text
	{
		std::vector<char> text(static_cast<const char *>(data), static_cast<const char *>(data) + length);
		// The copy needs a terminator because the parser takes no length and reads up to the null
		// character.
		text.push_back('\0');
		m_image.reset(nsvgParse(text.data(), "px", 72));
	}
	if (!m_image)
		throw std::bad_alloc();
	m_rasterizer.reset(nsvgCreateRasterizer());
	if (!m_rasterizer)
		throw std::bad_alloc();

	for (NSVGshape *shape = m_image->shapes; shape; shape = shape->next)
	{
		if (!shape->title[0])
			continue;
		const std::string title(shape->title);
		const auto found = m_key_ids.find(title);
		if (found != m_key_ids.end())
		{
			// Several shapes may carry one title; they share a key and are switched together.
			m_keyed_shapes[found->second].push_back(shape);
		}
		else
		{
			const int key = m_key_count++;
			m_keyed_shapes.resize(m_key_count);
			m_keyed_shapes[key].push_back(shape);
			m_key_ids.emplace(title, key);
		}
	}
	// Every key starts off and stays off until its output reports a nonzero value.
	m_key_state.assign(m_key_count, false);

	const double aspect = m_image->height != 0.0f ? double(m_image->width) / double(m_image->height) : 0.0;
	osd_printf_verbose("Parsed SVG '%s', aspect ratio %f\n", name, aspect);
}

screen_device::svg_renderer::~svg_renderer() = default;

int screen_device::svg_renderer::width() const noexcept
{
	// Adding a half rounds to the nearest pixel, so 99.6 gives 100 where a plain cast would give
	// 99.
	return int(m_image->width + 0.5f);
}

int screen_device::svg_renderer::height() const noexcept
{
	return int(m_image->height + 0.5f);
}

void screen_device::svg_renderer::output_notifier(const char *outname, std::int32_t value, void *param)
{
	// The param is the renderer pointer registered in start_picture_features.
	static_cast<svg_renderer *>(param)->output_change(outname, value);
}

// Only the flag changes here; the picture follows at the next render call. Outputs without a
// matching title are ignored, and any nonzero value, negative ones too, means on.
void screen_device::svg_renderer::output_change(const char *outname, std::int32_t value)
{
	const auto found = m_key_ids.find(outname);
	if (found != m_key_ids.end())
		m_key_state[found->second] = value != 0;
}

// Blends the pixel over black and moves red from the low byte to bits 16 to 23. With r = 200 and a
// = 128 the red becomes 200 * 128 / 255 = 100. The top byte of the result is always 0xff, so a
// rendered pixel is never 0, which lets the cache use 0 for "nothing here".
std::uint32_t screen_device::svg_renderer::opaque_pixel(std::uint32_t rgba) noexcept
{
	const std::uint32_t r = rgba & 0xff, g = (rgba >> 8) & 0xff, b = (rgba >> 16) & 0xff, a = rgba >> 24;
	if (a == 0xff)
		return 0xff000000U | (r << 16) | (g << 8) | b;
	return 0xff000000U | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
}

// Rasterises the whole drawing with exactly the keys set in state visible. The shape flags are
// shared by all renderings, so each call sets them for every key instead of relying on what the
// last call left.
void screen_device::svg_renderer::render_state(std::vector<std::uint32_t> &dest, const std::vector<bool> &state)
{
	for (int key = 0; key < m_key_count; key++)
		for (NSVGshape *shape : m_keyed_shapes[key])
			shape->flags = state[key] ? (shape->flags | NSVG_FLAGS_VISIBLE) : (shape->flags & ~NSVG_FLAGS_VISIBLE);

	std::fill(dest.begin(), dest.end(), 0U);
	nsvgRasterize(m_rasterizer.get(), m_image.get(), 0, 0, float(m_scale), reinterpret_cast<unsigned char *>(dest.data()), m_sx, m_sy, m_sx * 4);
	m_rasterisations++;

	// the bytes lie red first in memory
	for (std::uint32_t &pixel : dest)
	{
		// Reading single bytes makes the result independent of the host's byte order. All four are
		// read before the pixel is overwritten in place.
		const unsigned char *const bytes = reinterpret_cast<const unsigned char *>(&pixel);
		pixel = opaque_pixel(std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24));
	}
}

// Estimates from the shape bounds where each key can draw, as the union over its shapes. Lower
// edges round down and upper edges round up with one pixel added, leaving room for smoothed
// borders.
void screen_device::svg_renderer::compute_initial_bboxes(std::vector<bbox> &bboxes)
{
	bboxes.resize(m_key_count);
	// Clamping is done in double before the cast, so bounds far outside the canvas cannot overflow
	// an int.
	const auto clampx = [this] (double v) { return int(std::clamp(v, 0.0, double(m_sx - 1))); };
	const auto clampy = [this] (double v) { return int(std::clamp(v, 0.0, double(m_sy - 1))); };
	for (int key = 0; key < m_key_count; key++)
	{
		bbox bb{ std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), std::numeric_limits<int>::min() };
		for (const NSVGshape *shape : m_keyed_shapes[key])
		{
			const int x0 = clampx(std::floor(shape->bounds[0] * m_scale));
			const int y0 = clampy(std::floor(shape->bounds[1] * m_scale));
			const int x1 = clampx(std::ceil(shape->bounds[2] * m_scale) + 1);
			const int y1 = clampy(std::ceil(shape->bounds[3] * m_scale) + 1);
			bb.x0 = std::min(bb.x0, x0);
			bb.y0 = std::min(bb.y0, y0);
			bb.x1 = std::max(bb.x1, x1);
			bb.y1 = std::max(bb.y1, y1);
		}
		bboxes[key] = bb;
	}
}

// Compares the rendering with the background inside bb, whose upper ends are exclusive here, and
// stores just the rectangle that differs. Pixels equal to the background are stored as 0, so
// drawing the entry leaves them alone.
void screen_device::svg_renderer::compute_diff_image(const std::vector<std::uint32_t> &rendering, const bbox &bb, cached_bitmap &dest) const
{
	int xmin = std::numeric_limits<int>::max(), ymin = std::numeric_limits<int>::max(), xmax = -1, ymax = -1;
	for (int y = bb.y0; y < bb.y1; y++)
		for (int x = bb.x0; x < bb.x1; x++)
		{
			const std::size_t pos = std::size_t(y) * m_sx + x;
			if (rendering[pos] != m_background[pos])
			{
				xmin = std::min(xmin, x);
				ymin = std::min(ymin, y);
				xmax = std::max(xmax, x);
				ymax = std::max(ymax, y);
			}
		}

	// Coordinates are never negative, so xmax still being -1 means nothing differed. The entry
	// becomes empty, which blit and the intersection test handle without a special case.
	if (xmax < 0)
	{
		dest.x = dest.y = dest.sx = dest.sy = 0;
		dest.image.clear();
		return;
	}

	dest.x = xmin;
	dest.y = ymin;
	dest.sx = xmax - xmin + 1;
	dest.sy = ymax - ymin + 1;
	dest.image.assign(std::size_t(dest.sx) * dest.sy, 0U);
	for (int y = 0; y < dest.sy; y++)
		for (int x = 0; x < dest.sx; x++)
		{
			const std::size_t pos = std::size_t(y + dest.y) * m_sx + x + dest.x;
			if (rendering[pos] != m_background[pos])
				dest.image[std::size_t(y) * dest.sx + x] = rendering[pos];
		}
}

// Finds the area where two cached images both have a pixel but disagree on its colour. Where they
// agree, drawing one over the other gives the same result in either order, so no combined image is
// needed. Returns false and leaves bb untouched if there is no such pixel.
bool screen_device::svg_renderer::compute_mask_intersection_bbox(int key1, int key2, bbox &bb) const
{
	const cached_bitmap &c1 = m_cache[key1];
	const cached_bitmap &c2 = m_cache[key2];
	const int x0 = std::max(c1.x, c2.x), y0 = std::max(c1.y, c2.y);
	// These ends are exclusive: images at x 0 and x 8, each 10 wide, overlap from 8 up to but not
	// including 10.
	const int x1 = std::min(c1.x + c1.sx, c2.x + c2.sx), y1 = std::min(c1.y + c1.sy, c2.y + c2.sy);
	if (x0 >= x1 || y0 >= y1)
		return false;

	int xmin = std::numeric_limits<int>::max(), ymin = std::numeric_limits<int>::max(), xmax = -1, ymax = -1;
	for (int y = y0; y < y1; y++)
		for (int x = x0; x < x1; x++)
		{
			const std::uint32_t p1 = c1.image[std::size_t(y - c1.y) * c1.sx + (x - c1.x)];
			const std::uint32_t p2 = c2.image[std::size_t(y - c2.y) * c2.sx + (x - c2.x)];
			if (p1 && p2 && p1 != p2)
			{
				xmin = std::min(xmin, x);
				ymin = std::min(ymin, y);
				xmax = std::max(xmax, x);
				ymax = std::max(ymax, y);
			}
		}
	if (xmax < 0)
		return false;
	// The ends stored here are inclusive, unlike the ones compute_diff_image reads, hence the + 1
	// in compute_dual_diff_image.
	bb = bbox{ xmin, ymin, xmax, ymax };
	return true;
}

// Copies from the joint rendering only the pixels on which the two sources conflict. The rest stay
// 0, so the entry corrects the disputed pixels and keeps what the sources already drew.
void screen_device::svg_renderer::compute_dual_diff_image(const std::vector<std::uint32_t> &rendering, const bbox &bb,
		const cached_bitmap &src1, const cached_bitmap &src2, cached_bitmap &dest) const
{
	dest.x = bb.x0;
	dest.y = bb.y0;
	dest.sx = bb.x1 - bb.x0 + 1;
	dest.sy = bb.y1 - bb.y0 + 1;
	dest.image.assign(std::size_t(dest.sx) * dest.sy, 0U);
	const auto pixel_of = [] (const cached_bitmap &c, int x, int y) -> std::uint32_t {
		if (x < c.x || y < c.y || x >= c.x + c.sx || y >= c.y + c.sy)
			return 0;
		return c.image[std::size_t(y - c.y) * c.sx + (x - c.x)];
	};
	for (int y = 0; y < dest.sy; y++)
		for (int x = 0; x < dest.sx; x++)
		{
			const int px = x + dest.x, py = y + dest.y;
			const std::uint32_t p1 = pixel_of(src1, px, py);
			const std::uint32_t p2 = pixel_of(src2, px, py);
			if (p1 && p2 && p1 != p2)
				dest.image[std::size_t(y) * dest.sx + x] = rendering[std::size_t(py) * m_sx + px];
		}
}

// Renders the entries from first up to but not including last, in greedy batches. With boxes
// spanning x 0-10, 5-15 and 20-30 on the same rows, the first and third go into one rasterisation
// and the second into another. The state must come in all false and is returned that way.
void screen_device::svg_renderer::render_batches(std::vector<std::uint32_t> &buffer, std::vector<bool> &state, int first, int last,
		const std::vector<bbox> &bboxes, const std::vector<std::vector<int>> &entry_keys, const std::function<void (int)> &finish)
{
	// entries whose areas do not touch share one rasterisation
	std::list<int> to_do;
	for (int entry = first; entry < last; entry++)
		to_do.push_back(entry);
	while (!to_do.empty())
	{
		std::vector<int> batch;
		// The batch is empty when the first waiting entry is tested, so each pass takes at least
		// one and the outer loop ends.
		for (auto it = to_do.begin(); it != to_do.end(); )
		{
			const bool clear = std::none_of(batch.begin(), batch.end(), [&] (int taken) { return boxes_touch(bboxes[taken], bboxes[*it]); });
			if (clear)
			{
				batch.push_back(*it);
				it = to_do.erase(it);
			}
			else
			{
				++it;
			}
		}
		for (int entry : batch)
			for (int key : entry_keys[entry])
				state[key] = true;
		render_state(buffer, state);
		for (int entry : batch)
			for (int key : entry_keys[entry])
				state[key] = false;
		// The results must be taken now, since the next batch overwrites the buffer.
		for (int entry : batch)
			finish(entry);
	}
}

// Builds every cached image for the current size and scale, which render must set beforehand.
// Entries 0 to m_key_count - 1 belong to the single keys, so a key is also its cache index;
// combinations are appended after them.
void screen_device::svg_renderer::rebuild_cache()
{
	m_cache_rebuilds++;
	m_rasterisations = 0;
	m_cache.clear();
	std::vector<std::uint32_t> buffer(std::size_t(m_sx) * m_sy);
	std::vector<bool> state(m_key_count, false);

	// The background comes first because every difference image is measured against it.
	render_state(m_background, state);

	std::vector<bbox> bboxes;
	compute_initial_bboxes(bboxes);
	m_cache.resize(m_key_count);

	std::vector<std::vector<int>> entry_keys(m_key_count);
	// For a combination this holds the entry it extends; single keys keep -1.
	std::vector<int> entry_base(m_key_count, -1);
	for (int key = 0; key < m_key_count; key++)
		entry_keys[key] = { key };

	render_batches(buffer, state, 0, m_key_count, bboxes, entry_keys,
			[&] (int key) { compute_diff_image(buffer, bboxes[key], m_cache[key]); });

	// combinations of keys whose difference images overlap with different colours
	int start = 0, end = m_key_count, next = m_key_count;
	// Each round extends the entries in start to end by one more key and appends the results from
	// end to next, which become the input of the following round. It stops when a round adds
	// nothing.
	while (start != end)
	{
		for (int entry = start; entry < end - 1; entry++)
		{
			// Only keys above the last one are tried, so key lists stay ascending and a set arises
			// once: {0, 2} may grow with 3 but not with 1.
			for (int key = entry_keys[entry].back() + 1; key < m_key_count; key++)
			{
				bbox bb;
				if (!compute_mask_intersection_bbox(entry, key, bb))
					continue;
				std::vector<int> keys = entry_keys[entry];
				keys.push_back(key);
				entry_keys.push_back(std::move(keys));
				entry_base.push_back(entry);
				bboxes.push_back(bb);
				// The link is stored in the entry being extended, so render reaches the
				// combination from there once the added key is on too.
				m_cache[entry].pairs.push_back(paired_entry{ key, next });
				next++;
			}
		}
		// The new slots must exist before the batches fill them by index.
		m_cache.resize(next);

		render_batches(buffer, state, end, next, bboxes, entry_keys,
				[&] (int entry) {
					// Both sources were finished in earlier rounds: the extended entry and the
					// single image of the added key.
					compute_dual_diff_image(buffer, bboxes[entry], m_cache[entry_base[entry]], m_cache[entry_keys[entry].back()], m_cache[entry]);
				});

		start = end;
		end = next;
	}
}

// A 0 in the entry is transparent. Rows and columns outside the bitmap are skipped.
void screen_device::svg_renderer::blit(bitmap_rgb32 &bitmap, const cached_bitmap &entry)
{
	for (int y = 0; y < entry.sy; y++)
	{
		const int by = entry.y + y;
		if (by < 0 || by >= bitmap.height())
			continue;
		std::uint32_t *const dst = &bitmap.pix(by);
		const std::uint32_t *const src = &entry.image[std::size_t(y) * entry.sx];
		for (int x = 0; x < entry.sx; x++)
		{
			const int bx = entry.x + x;
			if (src[x] && bx >= 0 && bx < bitmap.width())
				dst[bx] = src[x];
		}
	}
}

// Copies the background, then draws cached images for the keys that are on. Rasterising happens
// only when the bitmap size changes; a key change costs just copying.
int screen_device::svg_renderer::render(bitmap_rgb32 &bitmap)
{
	if (!bitmap.valid())
		return 0;
	if (bitmap.width() != m_sx || bitmap.height() != m_sy)
	{
		m_sx = bitmap.width();
		m_sy = bitmap.height();
		// an image without size draws nothing rather than dividing by zero
		const double sx = m_image->width > 0.0f ? double(m_sx) / double(m_image->width) : 0.0;
		const double sy = m_image->height > 0.0f ? double(m_sy) / double(m_image->height) : 0.0;
		// The smaller ratio keeps the proportions: a 100 by 100 drawing on a 400 by 300 bitmap is
		// scaled by 3, not 4.
		m_scale = std::min(sx, sy);
		m_background.resize(std::size_t(m_sx) * m_sy, 0U);
		rebuild_cache();
	}

	for (int y = 0; y < m_sy; y++)
		std::copy_n(&m_background[std::size_t(y) * m_sx], m_sx, &bitmap.pix(y));

	std::deque<int> to_draw;
	for (int key = 0; key < m_key_count; key++)
		if (m_key_state[key])
			to_draw.push_back(key);
	// First in, first out order matters: combinations go to the back and so are drawn over the
	// single keys they correct. With keys 0 and 1 on and in conflict, the order is 0, 1, then
	// their pair.
	while (!to_draw.empty())
	{
		const int entry = to_draw.front();
		to_draw.pop_front();
		blit(bitmap, m_cache[entry]);
		for (const paired_entry &pair : m_cache[entry].pairs)
			if (m_key_state[pair.key])
				to_draw.push_back(pair.cache_entry);
	}
	return 0;
}

void screen_device::start_picture_features()
{
	if (m_type == SCREEN_TYPE_SVG)
	{
		m_svg = std::make_unique<svg_renderer>(m_svg_region->base(), m_svg_region->bytes(), m_svg_region->name());
		// The notifier receives a raw pointer, so the renderer has to stay alive for as long as
		// output changes can arrive.
		machine().output().set_global_notifier(&svg_renderer::output_notifier, m_svg.get());
	}

	if (machine().options().int_value("burnin") != 0)
	{
		std::int32_t width, height;
		if (!parse_snapshot_size(machine().options().value("snapsize"), width, height))
			width = height = DEFAULT_BURNIN_SIZE;
		m_burnin.allocate(width, height);
		// Samples are added to this bitmap frame after frame, so it has to start at zero.
		m_burnin.fill(0);
	}

	const char *const effect = machine().options().value("effect");
	if (effect && *effect && std::string_view(effect) != "none")
		load_effect_overlay(effect);
}

// Adds one frame to the accumulator by sampling the source at one point per accumulator cell.
// Bright spots build up larger sums, which finalize_burnin turns into a picture.
void screen_device::update_burnin()
{
	if (!m_burnin.valid())
		return;
	const screen_bitmap_slot &slot = m_bitmap[m_curtexture];
	const bitmap_t &srcbitmap = slot.live();
	if (!srcbitmap.valid())
		return;

	const std::int64_t srcwidth = srcbitmap.width(), srcheight = srcbitmap.height();
	const std::int64_t dstwidth = m_burnin.width(), dstheight = m_burnin.height();
	// Steps are 16.16 fixed point: 640 source columns over 300 cells give 139810, about 2.13
	// pixels.
	const std::int64_t xstep = (srcwidth << 16) / dstwidth;
	const std::int64_t ystep = (srcheight << 16) / dstheight;
	// the grid moves by a fraction of a step from frame to frame
	const std::int64_t xstart = std::int64_t(unsigned(std::rand()) % 32767) * xstep / 32767;
	// The random factor stays below 32767, so the start is less than one step and even the last
	// sample falls inside the source.
	const std::int64_t ystart = std::int64_t(unsigned(std::rand()) % 32767) * ystep / 32767;

	const bool variable = (m_video_attributes & video_attr_variable_width) != 0;
	const rgb_t *const palette = has_palette() ? m_palette->palette()->entry_list_adjusted() : nullptr;
	const std::uint32_t palette_size = has_palette() ? m_palette->palette()->max_index() : 0;
	const auto brightness = [&] (const bitmap_t &line, int row, std::int64_t col) -> std::uint64_t {
		if (col < 0 || col >= line.width() || row < 0 || row >= line.height())
			return 0;
		rgb_t colour;
		if (slot.format == BITMAP_FORMAT_IND16)
		{
			// Indexed pixels hold pen numbers, not colours; without a palette, or with a pen
			// beyond its end, they add nothing.
			const std::uint16_t pen = static_cast<const bitmap_ind16 &>(line).pix(row, int(col));
			if (!palette || pen >= palette_size)
				return 0;
			colour = palette[pen];
		}
		else
		{
			colour = rgb_t(static_cast<const bitmap_rgb32 &>(line).pix(row, int(col)));
		}
		return std::uint64_t(colour.r()) + colour.g() + colour.b();
	};

	for (int y = 0; y < dstheight; y++)
	{
		const int srcrow = int((ystart + y * ystep) >> 16);
		std::uint64_t *const dst = &m_burnin.pix(y);
		const bitmap_t *line = &srcbitmap;
		int linerow = srcrow;
		if (variable)
		{
			// With variable width each row has its own bitmap, whose pixels lie in row 0. A row
			// without a bitmap is skipped and adds nothing this frame.
			line = scan_bitmap(srcrow);
			linerow = 0;
		}
		if (!line)
			continue;
		for (int x = 0; x < dstwidth; x++)
			dst[x] += brightness(*line, linerow, (xstart + x * xstep) >> 16);
	}
}

// Turns the accumulated sums into a greyscale PNG, stretched so the full range from lowest to
// highest sum is used.
void screen_device::finalize_burnin()
{
	if (!m_burnin.valid())
		return;

	const int accw = m_burnin.width(), acch = m_burnin.height();
	const int sx0 = int(std::int64_t(accw) * m_visarea.min_x / m_width);
	const int sx1 = int(std::int64_t(accw) * m_visarea.max_x / m_width);
	const int sy0 = int(std::int64_t(acch) * m_visarea.min_y / m_height);
	const int sy1 = int(std::int64_t(acch) * m_visarea.max_y / m_height);
	// The visible area's ends are inclusive, hence the + 1.
	const int outw = sx1 - sx0 + 1, outh = sy1 - sy0 + 1;
	if (outw <= 0 || outh <= 0)
		return;
	bitmap_argb32 finalmap(outw, outh);

	const std::int64_t xstep = (std::int64_t(accw) << 16) / outw;
	const std::int64_t ystep = (std::int64_t(acch) << 16) / outh;

	std::uint64_t minval = std::numeric_limits<std::uint64_t>::max(), maxval = 0;
	for (int y = 0; y < acch; y++)
		for (int x = 0; x < accw; x++)
		{
			minval = std::min(minval, m_burnin.pix(y, x));
			maxval = std::max(maxval, m_burnin.pix(y, x));
		}
	// a picture that never changed leaves no mark
	if (minval == maxval)
		return;

	for (int y = 0; y < outh; y++)
	{
		const int srcrow = std::min(int((y * ystep) >> 16), acch - 1);
		for (int x = 0; x < outw; x++)
		{
			const int srccol = std::min(int((x * xstep) >> 16), accw - 1);
			const std::uint64_t v = m_burnin.pix(srcrow, srccol);
			// The scale is inverted: the most lit cell becomes black and the least lit white. With
			// sums from 100 to 300, a cell at 150 gives 150 * 255 / 200 = 191. The divisor cannot
			// be 0, as equal extremes have already returned.
			const std::uint32_t bright = std::uint32_t((maxval - v) * 255 / (maxval - minval));
			finalmap.pix(y, x) = rgb_t(0xff, bright, bright, bright);
		}
	}

	emu_file file(machine().options().value("snapshot_directory"), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
	// A true result means the open failed, and the picture is then dropped silently. The + 1
	// leaves out the first character of the tag.
	if (file.open(util::string_format("%s/burnin-%s.png", machine().basename(), tag() + 1)))
		return;

	util::png_info pnginfo;
	for (const auto &[keyword, text] : capture_text(machine()))
		pnginfo.add_text(keyword, text);
	util::png_write_bitmap(file.core_file(), &pnginfo, finalmap, 0, nullptr);
}

// Replaces any extension with .png, so "mask.bmp" and "mask" both look for "mask.png" along the
// art path.
void screen_device::load_effect_overlay(const char *filename)
{
	std::string fullname(filename);
	const std::size_t dot = fullname.find_last_of('.');
	if (dot != std::string::npos)
		fullname.resize(dot);
	fullname += ".png";

	// Clearing the old bitmap first lets the valid() test below tell whether this load worked,
	// covering both a missing file and an unreadable image.
	m_screen_overlay_bitmap.reset();
	emu_file file(machine().options().value("artpath"), OPEN_FLAG_READ);
	if (!file.open(fullname))
	{
		render_load_png(m_screen_overlay_bitmap, file.core_file());
		file.close();
	}

	if (m_screen_overlay_bitmap.valid())
		container().set_overlay(&m_screen_overlay_bitmap);
	else
		osd_printf_warning("Unable to load effect PNG file '%s'\n", fullname);
}
