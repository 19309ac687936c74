// Image components: pictures from artwork files or from the layout's own
// "data" (SVG text, or Base64 of any picture), tinted and scaled into the
// element; whatever cannot be loaded becomes a placeholder.
#include "emu/render/rendlay_component.h"

#include "emu/media/fileio.h"
#include "emu/render/utils.h"
#include "host/services/osdcore.h"
#include "util/files/core_file.h"
#include "util/xml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace emu::render::detail {

// With both paths given, dirname becomes a folder in front of the name: "game" and "a.png" open
// "game/a.png" under searchpath. With searchpath empty, dirname itself is the path searched. The
// result is null if the file can't be opened.
std::unique_ptr<emu_file> open_artwork(const std::string &searchpath, const std::string &dirname, const std::string &name)
{
	auto file = std::make_unique<emu_file>(searchpath.empty() ? dirname : searchpath, OPEN_FLAG_READ);
	std::string path;
	if (!searchpath.empty() && !dirname.empty())
	{
		path = dirname;
		if (path.back() != '/')
			path.push_back('/');
	}
	path.append(name);
	if (file->open(path))
		return nullptr;
	return file;
}

} // namespace emu::render::detail

namespace {

constexpr char BASE64_SET[] = "\t\n\v\f\r +/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr char PADDING_SET[] = "\t\n\v\f\r =";

// every character Base64, or Base64 followed by padding only
bool is_base64(std::string_view data) noexcept
{
	// Finds the first character outside the Base64 set; from there on only padding and white space
	// may follow. So "QUI=" passes and "QUI=x" fails, as does SVG markup, because of its "<".
	// Empty text passes.
	const std::size_t end = data.find_first_not_of(std::string_view(BASE64_SET, sizeof(BASE64_SET) - 1));
	return (end == std::string_view::npos) ||
			(data.find_first_not_of(std::string_view(PADDING_SET, sizeof(PADDING_SET) - 1), end) == std::string_view::npos);
}

int base64_value(char c) noexcept
{
	if ((c >= 'A') && (c <= 'Z'))
		return c - 'A';
	if ((c >= 'a') && (c <= 'z'))
		return c - 'a' + 26;
	if ((c >= '0') && (c <= '9'))
		return c - '0' + 52;
	if (c == '+')
		return 62;
	if (c == '/')
		return 63;
	return -1;
}

// In place; the text is cut to the whole bytes decoded.
void decode_base64(std::string &data) noexcept
{
	// Each character adds 6 bits and a byte is written once 8 are waiting. "TW" gives 19 and 22,
	// that is 1238 in 12 bits; shifted right by 4 this is 77, "M", with 4 bits left over. Writing
	// trails reading, so no unread character is overwritten. Bits short of a byte at the end are
	// dropped.
	std::size_t out = 0;
	std::uint32_t bits = 0;
	int count = 0;
	for (const char c : data)
	{
		if (c == '=')
			break;
		const int v = base64_value(c);
		if (v < 0)
			continue;
		bits = (bits << 6) | std::uint32_t(v);
		count += 6;
		if (count >= 8)
		{
			count -= 8;
			data[out++] = char((bits >> count) & 0xff);
		}
	}
	data.resize(out);
}

// A UTF-8 or UTF-16 byte order mark is enough; otherwise the first character that isn't white
// space must be "<".
bool is_svg_text(std::string_view data) noexcept
{
	const auto starts = [data] (std::string_view bom) { return data.substr(0, bom.size()) == bom; };
	if (starts("\xef\xbb\xbf") || starts("\xfe\xff") || starts("\xff\xfe"))
		return true;
	const std::size_t first = data.find_first_not_of("\t\n\v\f\r ");
	return (first != std::string_view::npos) && (data[first] == '<');
}

// A scratch raster as wide as the bounds need but no wider: a picture of
// extreme proportions is drawn at a coarser scale rather than allocating
// what its bounds cannot use.
constexpr float MAX_SVG_OVERSIZE = 8.0f;

} // anonymous namespace


// Only names and inline data are gathered here; loading waits for preload or the first draw. The
// paths are copied into the component because the scopes may be gone by then.
layout_element::image_component::image_component(environment &env, const util::xml::data_node &compnode) :
	component(env, compnode),
	m_rasterizer(env.svg_rasterizer()),
	m_searchpath(env.search_path() ? env.search_path() : ""),
	m_dirname(env.directory_name() ? env.directory_name() : ""),
	m_imagefile(env.get_attribute_string(compnode, "file")),
	m_alphafile(env.get_attribute_string(compnode, "alphafile")),
	m_data(get_data(compnode))
{
}

layout_element::image_component::~image_component() = default;

void layout_element::image_component::preload(running_machine &machine)
{
	// load_image leaves either a bitmap or an SVG behind, the placeholder if need be, so this test
	// lets it run only once.
	if (!m_bitmap.valid() && !m_svg)
		load_image(machine);
}

void layout_element::image_component::draw_aligned(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state)
{
	if (!m_bitmap.valid() && !m_svg)
		load_image(machine);
	if (m_bitmap.valid())
		draw_bitmap(dest, bounds, state);
	else if (m_svg)
		draw_svg(dest, bounds, state);
}

std::string layout_element::image_component::get_data(const util::xml::data_node &compnode)
{
	const util::xml::data_node *const datanode = compnode.get_child("data");
	const char *const value = datanode ? datanode->get_value() : nullptr;
	return value ? std::string(value) : std::string();
}

// Only PNG reports whether it has alpha. An unknown kind leaves m_bitmap as it was, which
// load_image_data takes as the cue to try SVG.
void layout_element::image_component::load_bitmap(util::random_read &file, int kind)
{
	switch (kind)
	{
	case MSDIB:
		render_load_msdib(m_bitmap, file);
		break;
	case JPEG:
		render_load_jpeg(m_bitmap, file);
		break;
	case PNG:
		m_hasalpha = render_load_png(m_bitmap, file);
		break;
	default:
		break;
	}
}

// A file name takes precedence over inline data, which isn't tried even if the file fails. The
// alpha file comes next since it needs a bitmap to work on, then the placeholder, and last the
// release of what only loading needed.
void layout_element::image_component::load_image(running_machine &machine)
{
	(void)machine;
	if (!m_imagefile.empty())
	{
		if (const auto file = emu::render::detail::open_artwork(m_searchpath, m_dirname, m_imagefile))
		{
			util::random_read &stream = file->core_file();
			const image_file_kind kind = render_detect_image(stream);
			if ((kind == PNG) || (kind == JPEG) || (kind == MSDIB))
				load_bitmap(stream, kind);
			else
				load_svg(stream);
		}
	}
	else if (!m_data.empty())
	{
		load_image_data();
	}

	if (!m_alphafile.empty())
	{
		if (m_bitmap.valid())
		{
			if (const auto file = emu::render::detail::open_artwork(m_searchpath, m_dirname, m_alphafile))
				if (render_load_png(m_bitmap, file->core_file(), true))
					m_hasalpha = true;
		}
		else if (m_svg)
		{
			osd_printf_warning("Component alpha channel file '%s' ignored for SVG image '%s'\n", m_alphafile, m_imagefile);
		}
	}

	if (!m_bitmap.valid() && !m_svg)
	{
		// four white diagonals on transparent black
		m_bitmap.allocate(100, 100);
		// The background must be transparent, and m_hasalpha set below, for the element to show
		// between the lines. The modulo wraps each line: column 80 with offset 25 falls on row 5.
		m_bitmap.fill(0);
		for (int x = 0; x < 100; ++x)
			for (int k = 0; k < 100; k += 25)
				m_bitmap.pix((x + k) % 100, x) = 0xffffffffU;
		m_hasalpha = true;
		if (!m_alphafile.empty())
			osd_printf_warning("Unable to load component image '%s'/'%s'\n", m_imagefile, m_alphafile);
		else
			osd_printf_warning("Unable to load component image '%s'\n", m_imagefile);
	}

	// Only an SVG is rasterised again at draw time, so other components give up their share of the
	// rasteriser.
	if (!m_svg)
		m_rasterizer.reset();

	// The warnings above and in the loaders quote these names, so they are cleared only at the
	// end.
	m_searchpath.clear();
	m_dirname.clear();
	m_imagefile.clear();
	m_alphafile.clear();
	m_data.clear();
	m_data.shrink_to_fit();
}

void layout_element::image_component::load_svg(util::random_read &file)
{
	std::uint64_t len;
	if (file.length(len))
	{
		osd_printf_warning("Error getting length of component image '%s'\n", m_imagefile);
		return;
	}
	if (len >= std::numeric_limits<std::uint32_t>::max())
	{
		osd_printf_warning("Component image '%s' is too large to read into memory\n", m_imagefile);
		return;
	}
	// One byte more than the file, for the terminating zero that nsvgParse relies on to find the
	// end.
	std::unique_ptr<char []> svgbuf(new (std::nothrow) char[std::size_t(len) + 1]);
	if (!svgbuf)
	{
		osd_printf_warning("Error allocating memory to read component image '%s'\n", m_imagefile);
		return;
	}
	svgbuf[len] = '\0';
	std::size_t got = 0;
	// A read may return less than asked, so it is repeated from where it stopped. A read of zero
	// bytes counts as an error, or the loop would never end.
	while (got < len)
	{
		std::size_t actual = 0;
		const std::error_condition err = file.read_at(got, &svgbuf[got], std::size_t(len) - got, actual);
		if (err || !actual)
		{
			osd_printf_warning("Error reading component image '%s'\n", m_imagefile);
			return;
		}
		got += actual;
	}
	parse_svg(svgbuf.get());
}

void layout_element::image_component::load_image_data()
{
	// Decoding replaces the text, so both attempts below work on the decoded bytes, and Base64 may
	// hold an SVG as well as a bitmap.
	if (is_base64(m_data))
		decode_base64(m_data);

	util::core_file::ptr file;
	if (!util::core_file::open_ram(m_data.data(), m_data.size(), OPEN_FLAG_READ, file))
		load_bitmap(*file, render_detect_image(*file));

	if (!m_bitmap.valid() && is_svg_text(m_data))
		parse_svg(m_data.data());
}

// The parser writes into the buffer it is given, so svgdata must be writable and its text is spent
// afterwards.
void layout_element::image_component::parse_svg(char *svgdata)
{
	if (!m_rasterizer)
	{
		osd_printf_warning("No SVG rasteriser available, won't attempt to parse component image '%s' as SVG\n", m_imagefile);
		return;
	}
	m_svg.reset(nsvgParse(svgdata, "px", 72));
	if (!m_svg)
	{
		osd_printf_warning("Failed to parse component image '%s' as SVG\n", m_imagefile);
	}
	else if (!(m_svg->width > 0.0f) || !(m_svg->height > 0.0f) || !std::isfinite(m_svg->width) || !std::isfinite(m_svg->height))
	{
		osd_printf_warning("Parsing component image '%s' as SVG produced empty image\n", m_imagefile);
		// Dropping the picture lets load_image put the placeholder in its place, and keeps
		// draw_svg from dividing by a zero width or height.
		m_svg.reset();
	}
}

void layout_element::image_component::draw_bitmap(bitmap_argb32 &dest, const rectangle &bounds, int state)
{
	const render_color c = color(state);
	// Drawing straight into dest is possible only if the picture is opaque and bounds lie wholly
	// inside dest. Otherwise it is scaled into a scratch bitmap, which alpha_blend can mix and
	// clip.
	if (m_hasalpha || (c.a < 1.0f) || !dest.cliprect().contains(bounds))
	{
		bitmap_argb32 scratch(int(bounds.width()), int(bounds.height()));
		scratch.fill(0);
		render_resample_argb_bitmap_hq(scratch, m_bitmap, c);
		alpha_blend(scratch, dest, bounds);
	}
	else
	{
		bitmap_argb32 destsub(dest, bounds);
		render_resample_argb_bitmap_hq(destsub, m_bitmap, c);
	}
}

void layout_element::image_component::draw_svg(bitmap_argb32 &dest, const rectangle &bounds, int state)
{
	const float bw = float(bounds.width());
	const float bh = float(bounds.height());
	// The larger ratio makes the raster cover the bounds on both axes: a 100 by 100 picture in
	// bounds of 200 by 50 gets scale 2 and is later squeezed from 200 by 200. The caps below hold
	// each side to 8 times the bounds: 1000 by 10 in 100 by 100 would need scale 10, but is cut to
	// 0.8 and drawn at 800 by 8.
	float scale = std::max(bw / m_svg->width, bh / m_svg->height);
	scale = std::min({ scale, bw * MAX_SVG_OVERSIZE / m_svg->width, bh * MAX_SVG_OVERSIZE / m_svg->height });
	const int width = std::max(int(m_svg->width * scale), 0);
	const int height = std::max(int(m_svg->height * scale), 0);

	bitmap_argb32 scratch(width, height);
	bool translucent = false;
	if (width && height)
	{
		nsvgRasterize(m_rasterizer.get(), m_svg.get(), 0, 0, scale, reinterpret_cast<unsigned char *>(&scratch.pix(0)), width, height, int(scratch.rowbytes()));

		// red, green, blue, alpha bytes into tinted ARGB words
		const render_color c = color(state);
		// Rounds to nearest and limits to 0 to 255: 0.5 of 255 gives 128, and 2.0 of 200 gives
		// 255.
		const auto tint = [] (float f, std::uint8_t v) { return std::min(unsigned(double(std::max(f, 0.0f)) * double(v) + 0.5), 255U); };
		for (int y = 0; y < height; ++y)
		{
			std::uint32_t *const row = &scratch.pix(y);
			for (int x = 0; x < width; ++x)
			{
				std::uint8_t bytes[4];
				// The rasteriser writes bytes in memory order, so they are copied out as bytes,
				// whatever the machine's byte order, before the word is overwritten.
				std::memcpy(bytes, &row[x], 4);
				const unsigned a = tint(c.a, bytes[3]);
				translucent |= a != 255;
				row[x] = (a << 24) | (tint(c.r, bytes[0]) << 16) | (tint(c.g, bytes[1]) << 8) | tint(c.b, bytes[2]);
			}
		}
	}

	const bool same_size = (width == bounds.width()) && (height == bounds.height());
	// One pixel below full alpha is enough to need blending; bounds reaching outside dest need the
	// clipping that alpha_blend does.
	if (translucent || !dest.cliprect().contains(bounds))
	{
		if (same_size)
		{
			alpha_blend(scratch, dest, bounds);
		}
		else
		{
			bitmap_argb32 tempbitmap(int(bounds.width()), int(bounds.height()));
			tempbitmap.fill(0);
			render_resample_argb_bitmap_hq(tempbitmap, scratch, render_color{ 1.0f, 1.0f, 1.0f, 1.0f });
			// Frees the raster, which may be much larger than the bounds, before blending.
			scratch.reset();
			alpha_blend(tempbitmap, dest, bounds);
		}
	}
	else if (same_size)
	{
		// Opaque, inside dest and already of the right size, so the rows can be copied as they
		// are.
		for (int y = 0; y < height; ++y)
			std::copy_n(&scratch.pix(y), width, &dest.pix(bounds.min_y + y, bounds.min_x));
	}
	else if (width && height)
	{
		bitmap_argb32 destsub(dest, bounds);
		render_resample_argb_bitmap_hq(destsub, scratch, render_color{ 1.0f, 1.0f, 1.0f, 1.0f });
	}
}

void layout_element::image_component::alpha_blend(const bitmap_argb32 &source, bitmap_argb32 &dest, const rectangle &bounds)
{
	// only what lies in both bitmaps
	const rectangle clip = bounds & dest.cliprect();
	for (int y = clip.min_y; y <= clip.max_y; ++y)
	{
		// Source positions count from the corner of bounds, not of clip, so a picture cut at the
		// left or top edge stays in place.
		const int sy = y - bounds.min_y;
		if (sy >= source.height())
			break;
		const std::uint32_t *const src = &source.pix(sy);
		std::uint32_t *const dst = &dest.pix(y);
		for (int x = clip.min_x; x <= clip.max_x; ++x)
		{
			const int sx = x - bounds.min_x;
			if (sx >= source.width())
				break;
			const rgb_t s(src[sx]);
			const rgb_t d(dst[x]);
			const std::uint32_t sa = s.a(), da = d.a();
			if (!sa)
				continue;
			// Full source alpha hides the destination, and an empty destination adds nothing, so
			// the source pixel is stored unchanged.
			if ((sa == 255) || !da)
			{
				dst[x] = s;
				continue;
			}
			// Weights are alphas scaled by 255, and colours are divided by their sum because they
			// aren't premultiplied. With sa 128 over da 128, ws is 32640, wd 16256 and t 48896,
			// giving alpha 191. Since sa isn't 0 here, t can't be 0, and the largest product,
			// 65025 times 255, fits 32 bits.
			const std::uint32_t ws = sa * 255;
			const std::uint32_t wd = da * (255 - sa);
			const std::uint32_t t = ws + wd;
			dst[x] = rgb_t(
					std::uint8_t(t / 255),
					std::uint8_t((ws * s.r() + wd * d.r()) / t),
					std::uint8_t((ws * s.g() + wd * d.g()) / t),
					std::uint8_t((ws * s.b() + wd * d.b()) / t));
		}
	}
}
