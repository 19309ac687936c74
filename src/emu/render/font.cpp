// Glyph lookup and expansion, the width queries, and the BDF and cache
// loaders of the user-interface font.
#include "emu/render/font.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/media/fileio.h"
#include "emu/machine/machine.h"
#include "emu/render/manager.h"
#include "emu/render/texture.h"
#include "host/services/osd_file.h"
#include "host/services/osdepend.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Turns code points into drawable glyphs and loads the records they are made from. A loader fills
// 256-entry pages with metrics and pointers into one raw buffer, either BDF text or packed cache
// bits. get_char later has char_expand turn a record into an ARGB bitmap and texture, and the
// width and bounds queries go through it. load_cached_bdf tries the binary cache first, otherwise
// parses the text and writes a new cache, using get_char to expand each glyph. Since records point
// into the raw buffer, that buffer must stay put for as long as glyphs may still be expanded.
constexpr char BDC_MAGIC[6] = { 'b', 'd', 'c', 'f', 'n', 't' };
constexpr std::size_t BDC_HEADER_SIZE = 32;
constexpr std::size_t BDC_ENTRY_SIZE = 16;

// Cache fields are stored high byte first whatever the host's byte order; the bytes 01 2C read as
// 300.
inline std::uint16_t get_u16(const std::uint8_t *p) noexcept { return std::uint16_t((p[0] << 8) | p[1]); }
inline std::uint32_t get_u32(const std::uint8_t *p) noexcept
{
	return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
// Keeps the low 16 bits, so an offset of -4 is stored as FFFC and becomes -4 again through the
// std::int16_t casts in the loaders.
inline void put_u16(std::uint8_t *p, std::uint32_t v) noexcept { p[0] = std::uint8_t(v >> 8); p[1] = std::uint8_t(v); }
inline void put_u32(std::uint8_t *p, std::uint32_t v) noexcept
{
	p[0] = std::uint8_t(v >> 24); p[1] = std::uint8_t(v >> 16); p[2] = std::uint8_t(v >> 8); p[3] = std::uint8_t(v);
}

inline bool is_command(char32_t ch) noexcept { return ch >= render_font::COMMAND_FIRST && ch <= render_font::COMMAND_LAST; }

// Reads up to n integers the way "%d %d ..." does: blanks skipped, an
// optional sign, digits; values saturate instead of overflowing.
int scan_ints(std::string_view text, int *out, int n) noexcept
{
	std::size_t pos = 0;
	int count = 0;
	while (count < n)
	{
		while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n' || text[pos] == '\v' || text[pos] == '\f'))
			++pos;
		bool neg = false;
		std::size_t p = pos;
		if (p < text.size() && (text[p] == '+' || text[p] == '-'))
			neg = text[p++] == '-';
		// A sign without a digit after it ends the scan, and the return value then tells callers
		// how many entries of out were written. Text after the digits is not consumed, so "12abc"
		// yields 12 and a second read fails.
		if (p >= text.size() || text[p] < '0' || text[p] > '9')
			break;
		std::int64_t value = 0;
		while (p < text.size() && text[p] >= '0' && text[p] <= '9')
		{
			// Capping at 2^32 after each digit keeps value * 10 well inside 64 bits however long
			// the number is. "99999999999" sticks at 2^32 and is then clamped to the largest int.
			value = std::min<std::int64_t>(value * 10 + (text[p] - '0'), std::int64_t(1) << 32);
			++p;
		}
		if (neg)
			value = -value;
		out[count++] = int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
		pos = p;
	}
	return count;
}

// Line tokens over the BDF text: a keyword, then the rest of the line.
class bdf_helper
{
public:
	bdf_helper(const char *data, std::size_t size) noexcept : m_data(data), m_size(size) { }

	bool next_line() noexcept
	{
		// Skipping the whole run of line ends handles CR, LF and CRLF alike, and means blank lines
		// are not returned or counted.
		while (m_pos < m_size && (m_data[m_pos] == '\r' || m_data[m_pos] == '\n'))
			++m_pos;
		if (m_pos >= m_size)
			return false;
		m_line = m_pos;
		std::size_t p = m_pos;
		while (p < m_size && m_data[p] != ' ' && m_data[p] != '\t' && m_data[p] != '\r' && m_data[p] != '\n')
			++p;
		// The keyword and value are views into the caller's buffer, not copies, so they have no
		// terminating zero and last only as long as the buffer. For a bitmap row the keyword is
		// the row's hex digits.
		m_keyword = std::string_view(m_data + m_pos, p - m_pos);
		while (p < m_size && (m_data[p] == ' ' || m_data[p] == '\t'))
			++p;
		std::size_t e = p;
		while (e < m_size && m_data[e] != '\r' && m_data[e] != '\n')
			++e;
		// The next search starts at the real end of the line, so this is stored before e is moved
		// back over trailing blanks.
		m_pos = e;
		while (e > p && (m_data[e - 1] == ' ' || m_data[e - 1] == '\t'))
			--e;
		m_value = std::string_view(m_data + p, e - p);
		return true;
	}

	bool is_keyword(std::string_view k) const noexcept { return m_keyword == k; }
	std::string_view keyword() const noexcept { return m_keyword; }
	std::string_view value() const noexcept { return m_value; }
	const char *line_start() const noexcept { return m_data + m_line; }

private:
	const char *m_data;
	std::size_t m_size;
	std::size_t m_pos = 0;
	std::size_t m_line = 0;
	std::string_view m_keyword;
	std::string_view m_value;
};

int hexval(char c) noexcept
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	return -1;
}

// Shared by every font and overwritten on each failed lookup, so a reference to it must not be
// kept across calls to get_char.
render_font::glyph s_dummy_glyph;

// offsets are signed 16-bit in the cache file
bool fits_cache_offset(int value) noexcept
{
	return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

// float to int without overflow: fonts may give huge offsets and advances
int saturate_int(float value) noexcept
{
	// Written as a negated comparison so that NaN, which fails every ordering test, also lands
	// here and becomes 0. The limit 2147483520 is the largest float below 2^31, so what passes
	// both tests can be converted to int.
	if (!(value > -2147483520.0f))
		return (value != value) ? 0 : std::numeric_limits<int>::min();
	if (value >= 2147483520.0f)
		return std::numeric_limits<int>::max();
	return int(value);
}

} // anonymous namespace


render_font::render_font(render_manager &manager, const char *filename) :
	m_manager(manager),
	m_glyphs(PAGES),
	m_glyphs_cmd(PAGES)
{
	// a font of the host layer first
	if (filename)
	{
		// A host font is kept only if it opens with a height from 1 to MAX_PIXELS; the height is
		// also the divisor of m_scale. Otherwise it is released and the file loaders get their
		// turn.
		m_osdfont = m_manager.machine().osd().font_alloc();
		if (m_osdfont)
		{
			int height = 0;
			if (m_osdfont->open(m_manager.machine().options().value("fontpath"), filename, height) && height > 0 && height <= MAX_PIXELS)
			{
				m_format = format::OSD;
				m_height = height;
				m_scale = 1.0f / float(height);
				render_font_command_glyph();
				return;
			}
			m_osdfont.reset();
		}
	}

	if (filename)
	{
		std::string name(filename);
		if (core_stricmp(name, "default") == 0)
			name = "ui.bdf";
		if (load_cached_bdf(name.c_str()))
		{
			render_font_command_glyph();
			return;
		}
		// Drops the records, metrics and buffer a failed load may have left behind, so the
		// built-in font starts from a clean state.
		clear_glyphs();
	}

	emu_file ramfile(OPEN_FLAG_READ);
	// open gives zero on success. The zero length passed to load_cached turns off the comparison
	// with a source file, since the built-in image is not checked against a BDF.
	if (!ramfile.open_ram(font_uismall, font_uismall_size))
		load_cached(ramfile, 0, 0);
	render_font_command_glyph();
}

render_font::~render_font()
{
	free_pages(m_glyphs);
	free_pages(m_glyphs_cmd);
	if (m_osdfont)
		m_osdfont->close();
}

void render_font::free_pages(std::vector<page> &pages)
{
	for (page &p : pages)
	{
		if (!p)
			continue;
		// Textures belong to the render manager and glyph has no destructor that returns them, so
		// they must be handed back before the page is deleted.
		for (int i = 0; i < 256; i++)
			if (p[i].texture)
				m_manager.texture_free(p[i].texture);
		p.reset();
	}
}

void render_font::clear_glyphs()
{
	// The pages go first because their records point into the raw buffer released next.
	free_pages(m_glyphs);
	m_rawdata.clear();
	m_rawdata.shrink_to_fit();
	m_rawsize = 0;
	m_format = format::UNKNOWN;
	m_height = 0;
	m_yoffs = 0;
	m_defchar = -1;
	m_scale = 1.0f;
}

void render_font::set_bdf_text(std::string_view text)
{
	m_rawdata.assign(text.begin(), text.end());
	// The zero byte stops the text branch of char_expand at the end of the buffer. m_rawsize
	// leaves it out, so the parser does not see it.
	m_rawdata.push_back(0);
	m_rawsize = text.size();
}

std::vector<char32_t> render_font::defined_chars() const
{
	std::vector<char32_t> result;
	for (std::size_t p = 0; p < m_glyphs.size(); p++)
		if (m_glyphs[p])
			for (int i = 0; i < 256; i++)
				if (m_glyphs[p][i].width >= 0 || m_glyphs[p][i].rawdata)
					result.push_back(char32_t(p * 256 + i));
	return result;
}

void render_font::make_texture(glyph &g)
{
	g.texture = m_manager.texture_alloc(&render_texture::hq_scale);
	g.texture->set_bitmap(g.bitmap, g.bitmap.cliprect(), TEXFORMAT_ARGB32);
}

render_font::glyph &render_font::get_char(char32_t chnum)
{
	// The first pass looks up the requested code point, the second the font's default character. A
	// page that exists ends the search, even if the record in it is empty.
	for (int tries = 0; tries < 2; tries++)
	{
		if (chnum < 0x110000)
		{
			page &p = m_glyphs[chnum / 256];
			// Command code points and host fonts have no loader to create their pages, so these
			// are made on demand. For other fonts a missing page means that none of its 256 code
			// points is defined.
			if (!p && (is_command(chnum) || m_format == format::OSD))
				p.reset(new glyph[256]);
			if (p)
			{
				glyph &g = p[chnum % 256];
				// A valid bitmap marks a glyph as already expanded, so whoever drops the texture
				// must reset the bitmap too.
				if (g.bitmap.valid())
					return g;
				// Once a command set is loaded it takes precedence over any glyph the font itself
				// has at these code points. The master copy stays at its own size in m_glyphs_cmd,
				// and the main page receives a version scaled to this font.
				if (is_command(chnum) && m_height_cmd != 0)
				{
					page &cp = m_glyphs_cmd[chnum / 256];
					if (!cp)
						return g;
					glyph &cg = cp[chnum % 256];
					// With a font height of 28 and a command height of 14 the factor is 2, so a
					// command glyph 7 pixels wide becomes 14 wide. For a host font it would be
					// 1.8, giving int(12.6 + 0.5) = 13.
					const float factor = float(m_height) / float(m_height_cmd) * ((m_format == format::OSD) ? 0.9f : 1.0f);
					if (!cg.bitmap.valid())
						char_expand(chnum, cg, true);
					g.width = int(cg.width * factor + 0.5f);
					g.xoffs = int(cg.xoffs * factor + 0.5f);
					g.yoffs = int(cg.yoffs * factor + 0.5f);
					g.bmwidth = int(cg.bmwidth * factor + 0.5f);
					g.bmheight = int(cg.bmheight * factor + 0.5f);
					if (g.bmwidth > 0 && g.bmheight > 0 && cg.bitmap.valid())
					{
						g.bitmap.allocate(g.bmwidth, g.bmheight);
						render_texture::hq_scale(g.bitmap, cg.bitmap, cg.bitmap.cliprect(), nullptr);
						make_texture(g);
					}
					return g;
				}
				char_expand(chnum, g, false);
				return g;
			}
		}
		// Stops when there is no default character or when the default itself was just looked up.
		if (m_defchar < 0 || char32_t(m_defchar) == chnum)
			break;
		chnum = char32_t(m_defchar);
	}
	s_dummy_glyph = glyph();
	return s_dummy_glyph;
}

void render_font::char_expand(char32_t chnum, glyph &g, bool command)
{
	const int height = command ? m_height_cmd : m_height;
	const int yoffs = command ? m_yoffs_cmd : m_yoffs;
	if (!command && m_format == format::OSD)
	{
		// the host font renders the glyph whole; a failure is remembered
		if (g.bmwidth < 0 || !m_osdfont)
			return;
		// These locals hide the outer yoffs: the host reports its own offset for each glyph.
		std::int32_t advance = 0, xoffs = 0, yoffs = 0;
		if (!m_osdfont->get_bitmap(chnum, g.bitmap, advance, xoffs, yoffs) || !g.bitmap.valid())
		{
			g.bitmap.reset();
			// The negative width is the mark tested on entry, so the host is not asked again for a
			// glyph it could not supply.
			g.bmwidth = -1;
			return;
		}
		g.width = advance;
		g.xoffs = xoffs;
		g.yoffs = yoffs;
		g.bmwidth = g.bitmap.width();
		g.bmheight = g.bitmap.height();
		make_texture(g);
		return;
	}

	if (g.bmwidth <= 0 || g.bmheight <= 0 || !g.rawdata || height <= 0)
		return;
	// The bitmap spans the full cell height rather than the glyph's own box, so vertical placement
	// is part of the pixels and callers need no y offset for it.
	g.bitmap.allocate(g.bmwidth, height);
	g.bitmap.fill(0);

	const bool text = !command && m_format == format::TEXT;
	const char *ptr = g.rawdata;
	int bitpos = 0; // for packed bits
	for (int y = 0; y < g.bmheight; y++)
	{
		// Places the glyph's box relative to the font's baseline. With height 16, font offset -4,
		// and a box 10 high at offset 0, row y goes to y + 2, filling rows 2 to 11. Rows outside
		// the cell get a null dest, but their source data is still consumed to keep later rows
		// aligned.
		const int desty = y + height + yoffs - g.bmheight - g.yoffs;
		std::uint32_t *const dest = (desty >= 0 && desty < height) ? &g.bitmap.pix(desty) : nullptr;
		if (text)
		{
			// One hex digit covers four pixels, highest bit first. For a width of 10 the row
			// "FF80" sets pixels 0 to 8: the third digit, 8, sets pixel 8 and clears pixel 9, and
			// the last digit is padding.
			for (int x = 0; x < g.bmwidth; x += 4)
			{
				int bits = -1;
				while (*ptr != 0 && *ptr != '\r' && *ptr != '\n')
				{
					bits = hexval(*ptr++);
					if (bits >= 0)
						break;
				}
				for (int i = 0; i < 4 && x + i < g.bmwidth; i++)
					if (dest)
						dest[x + i] = (bits & (8 >> i)) ? 0xffffffffU : 0x00ffffffU;
			}
			// Passes over the padding digits and then one line end, so the next row starts at its
			// first digit.
			while (*ptr != 0 && *ptr != '\r' && *ptr != '\n')
				++ptr;
			if (*ptr == '\r' || *ptr == '\n')
			{
				++ptr;
				if (*ptr == '\n')
					++ptr;
			}
		}
		else
		{
			const auto *bits = reinterpret_cast<const std::uint8_t *>(ptr);
			for (int x = 0; x < g.bmwidth; x++, bitpos++)
			{
				// Packed rows follow each other without padding, so bitpos runs on across rows. In
				// a glyph 5 pixels wide, the second row begins at bit 5 of the first byte.
				const bool set = (bits[bitpos >> 3] >> (7 - (bitpos & 7))) & 1;
				if (dest)
					dest[x] = set ? 0xffffffffU : 0x00ffffffU;
			}
		}
	}
	make_texture(g);
}

render_texture *render_font::get_char_texture_and_bounds(float height, float aspect, char32_t chnum, render_bounds &bounds)
{
	glyph &g = get_char(chnum);
	// m_scale is one over the font height, so this is output units per font pixel. A 16-pixel font
	// drawn at height 32 gives 2, and y1 below ends up 32 under y0.
	const float scale = m_scale * height;
	bounds.x0 += float(g.xoffs) * scale * aspect;
	bounds.x1 = bounds.x0 + float(g.bmwidth) * scale * aspect;
	bounds.y1 = bounds.y0 + float(m_height) * scale;
	return g.texture;
}

void render_font::get_scaled_bitmap_and_bounds(bitmap_argb32 &dest, float height, float aspect, char32_t chnum, rectangle &bounds)
{
	glyph &g = get_char(chnum);
	const float scale = m_scale * height;
	bounds.min_x = saturate_int(scale * float(g.xoffs) * aspect);
	bounds.min_y = 0;
	const int w = saturate_int(scale * float(g.bmwidth) * aspect);
	// The sum is made in 64 bits because both terms may already be saturated at the int limits.
	bounds.max_x = int(std::clamp<std::int64_t>(std::int64_t(bounds.min_x) + w - 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
	const int h = saturate_int(scale * float(m_height));
	bounds.max_y = h - 1;

	// The bounds are already set, so a caller whose bitmap is too small learns the size needed
	// while dest stays untouched.
	if (dest.width() < w || dest.height() < h)
		return;
	if (!g.texture)
	{
		dest.fill(0);
		return;
	}
	if (w <= 0 || h <= 0)
		return;
	// A view onto dest's own pixels using its row stride, so the scaler fills just the w by h
	// corner.
	bitmap_argb32 window(&dest.pix(0), w, h, dest.rowpixels());
	render_texture::hq_scale(window, g.bitmap, g.bitmap.cliprect(), nullptr);
}

float render_font::char_width(float height, float aspect, char32_t ch)
{
	return m_scale * float(get_char(ch).width) * height * aspect;
}

float render_font::string_width(float height, float aspect, std::string_view str)
{
	// Advances are summed as whole font pixels in 64 bits and scaled once at the end, which avoids
	// rounding per character.
	std::int64_t totwidth = 0;
	while (!str.empty())
	{
		char32_t uchar;
		const int count = uchar_from_utf8(&uchar, str);
		// Text that cannot be decoded ends the measurement, and the width up to that point is
		// returned.
		if (count <= 0)
			break;
		totwidth += get_char(uchar).width;
		str.remove_prefix(count);
	}
	return m_scale * float(totwidth) * height * aspect;
}

std::string render_font::cache_name(std::string_view filename)
{
	std::string result(filename);
	// The name must be longer than the extension: "ui.bdf" becomes "ui.bdc", but a bare ".bdf"
	// becomes ".bdf.bdc".
	if (result.size() > 4 && core_stricmp(std::string_view(result).substr(result.size() - 4), ".bdf") == 0)
		result.resize(result.size() - 4);
	result += ".bdc";
	return result;
}

bool render_font::load_cached_bdf(const char *filename)
{
	const char *const fontpath = m_manager.machine().options().value("fontpath");
	emu_file file(fontpath, OPEN_FLAG_READ);
	if (file.open(filename))
		return false;

	m_rawsize = file.size();
	// Keeps the conversion to size_t exact and the extra byte for the terminator from wrapping the
	// size to zero.
	if (m_rawsize >= std::numeric_limits<std::size_t>::max() / 2)
		return false;
	try
	{
		m_rawdata.assign(std::size_t(m_rawsize) + 1, 0);
	}
	catch (const std::bad_alloc &)
	{
		m_rawdata.clear();
		return false;
	}

	// Only the leading block is read at first, since its CRC and the file length are what a cache
	// is matched against. A usable cache saves reading the rest.
	const std::uint32_t bytes = std::uint32_t(std::min<std::uint64_t>(m_rawsize, CACHED_BDF_HASH_SIZE));
	if (file.read(m_rawdata.data(), bytes) != bytes)
	{
		m_rawdata.clear();
		return false;
	}
	const std::uint32_t hash = core_crc32(0, reinterpret_cast<const std::uint8_t *>(m_rawdata.data()), bytes);

	const std::string cachedname = cache_name(filename);
	bool replaced = false;
	{
		emu_file cachefile(fontpath, OPEN_FLAG_READ);
		if (!cachefile.open(cachedname))
		{
			if (load_cached(cachefile, m_rawsize, hash))
				return true;
			// load_cached may have put cache data into m_rawdata and records pointing at it into
			// the pages, so both must be renewed before the text is parsed.
			replaced = true;
			free_pages(m_glyphs);
		}
	}

	// the whole text; a failed cache load replaced the buffer, so then
	// from its start again
	if (replaced)
	{
		try
		{
			m_rawdata.assign(std::size_t(m_rawsize) + 1, 0);
		}
		catch (const std::bad_alloc &)
		{
			m_rawdata.clear();
			return false;
		}
	}
	// Without a cache attempt the leading block is still in the buffer and reading continues
	// behind it.
	std::uint64_t pos = replaced ? 0 : bytes;
	if (replaced)
		file.seek(0, SEEK_SET);
	while (pos < m_rawsize)
	{
		const std::uint32_t chunk = std::uint32_t(std::min<std::uint64_t>(m_rawsize - pos, 0x40000000));
		if (file.read(m_rawdata.data() + pos, chunk) != chunk)
		{
			m_rawdata.clear();
			return false;
		}
		pos += chunk;
	}

	if (!load_bdf())
	{
		m_rawdata.clear();
		return false;
	}
	// The result is ignored on purpose: the font is already usable from its text, and a failed
	// write only means that the text is parsed again next time.
	save_cached(cachedname.c_str(), m_rawsize, hash);
	return true;
}

bool render_font::fill_pages(std::vector<page> &pages, const std::vector<char> &data, std::uint32_t count, const char *who)
{
	const auto *const table = reinterpret_cast<const std::uint8_t *>(data.data());
	// The bits start right behind the table and carry no offsets of their own. Each glyph's
	// position is the sum of the sizes before it, so table and bits must be in the same order.
	std::uint64_t offset = std::uint64_t(count) * BDC_ENTRY_SIZE;
	for (std::uint32_t i = 0; i < count; i++)
	{
		const std::uint8_t *const e = table + std::size_t(i) * BDC_ENTRY_SIZE;
		const std::uint32_t chnum = get_u32(e);
		const int bmwidth = get_u16(e + 12), bmheight = get_u16(e + 14);
		// Bits are rounded up to whole bytes per glyph, not per row: a 5 by 7 glyph has 35 bits
		// and takes 5 bytes.
		const std::uint64_t bytes = (std::uint64_t(bmwidth) * bmheight + 7) / 8;
		if (bmwidth > MAX_PIXELS || bmheight > MAX_PIXELS)
		{
			osd_printf_verbose("render_font::%s: glyph bitmap larger than %d pixels\n", who, MAX_PIXELS);
			return false;
		}
		// An entry beyond the Unicode range gets no record, but its bits are still counted below
		// so that the following glyphs stay in step.
		if (chnum < 0x110000)
		{
			page &p = pages[chnum / 256];
			if (!p)
				p.reset(new (std::nothrow) glyph[256]);
			if (!p)
			{
				osd_printf_error("render_font::%s: allocation error\n", who);
				return false;
			}
			glyph &g = p[chnum % 256];
			// Starting from a fresh record means that the last of several entries for one code
			// point wins.
			g = glyph();
			g.width = get_u16(e + 4);
			g.xoffs = std::int16_t(get_u16(e + 8));
			g.yoffs = std::int16_t(get_u16(e + 10));
			g.bmwidth = bmwidth;
			g.bmheight = bmheight;
			g.rawdata = data.data() + offset;
		}
		offset += bytes;
		// Checked after the record is stored, so on false the pages may hold pointers past the
		// data and the caller must discard them, as load_cached does.
		if (offset > data.size())
		{
			osd_printf_verbose("render_font::%s: BDC file too small to hold all glyphs\n", who);
			return false;
		}
	}
	return true;
}

bool render_font::read_cache_header(emu_file &file, const char *who, std::uint8_t (&header)[32])
{
	if (file.read(header, BDC_HEADER_SIZE) != BDC_HEADER_SIZE)
	{
		osd_printf_warning("render_font::%s: error reading BDC header\n", who);
		return false;
	}
	return std::memcmp(header, BDC_MAGIC, sizeof(BDC_MAGIC)) == 0 && header[6] == 1 && header[7] == 0;
}

bool render_font::read_cache_body(emu_file &file, const char *who, std::uint32_t count, std::vector<char> &data)
{
	const std::uint64_t pos = file.tell();
	const std::uint64_t filesize = file.size();
	// The product is formed in 64 bits, as a large count times 16 would wrap in 32. The same check
	// in load_cached comes before any member is changed.
	if (filesize < pos + std::uint64_t(count) * BDC_ENTRY_SIZE)
		return false;

	const std::uint64_t rest = filesize - pos;
	try
	{
		if (rest >= std::numeric_limits<std::size_t>::max())
			throw std::bad_alloc();
		data.assign(std::size_t(rest), 0);
	}
	catch (const std::bad_alloc &)
	{
		osd_printf_error("render_font::%s: allocation error\n", who);
		data.clear();
		return false;
	}
	for (std::uint64_t done = 0; done < rest; )
	{
		const std::uint32_t chunk = std::uint32_t(std::min<std::uint64_t>(rest - done, 0xFFFFFFFFU));
		if (file.read(data.data() + done, chunk) != chunk)
		{
			osd_printf_error("render_font::%s: error reading BDC data\n", who);
			data.clear();
			return false;
		}
		done += chunk;
	}
	return true;
}

bool render_font::load_cached(emu_file &file, std::uint64_t length, std::uint32_t hash)
{
	std::uint8_t header[BDC_HEADER_SIZE];
	if (!read_cache_header(file, "load_cached", header))
		return false;
	const std::uint64_t srclength = (std::uint64_t(get_u32(header + 8)) << 32) | get_u32(header + 12);
	// A nonzero length asks for a cache made from one particular source: both the full length and
	// the CRC of its first block must match.
	if (length != 0 && (srclength != length || get_u32(header + 16) != hash))
		return false;

	const std::uint32_t count = get_u32(header + 20);
	const int height = get_u16(header + 24);
	if (height == 0 || height > MAX_PIXELS)
		return false;
	if (file.size() < file.tell() + std::uint64_t(count) * BDC_ENTRY_SIZE)
		return false;

	m_height = height;
	m_yoffs = std::int16_t(get_u16(header + 26));
	// No default character is stored as FFFFFFFF and returns as -1, which get_char takes as none.
	m_defchar = std::int32_t(get_u32(header + 28));
	m_scale = 1.0f / float(m_height);

	if (!read_cache_body(file, "load_cached", count, m_rawdata))
		return false;
	if (count != 0 && !fill_pages(m_glyphs, m_rawdata, count, "load_cached"))
	{
		m_rawdata.clear();
		free_pages(m_glyphs);
		return false;
	}
	m_format = format::CACHED;
	return true;
}

bool render_font::load_bdf()
{
	m_format = format::TEXT;
	// Limits the parser to the text proper, leaving out the terminating zero even if m_rawsize and
	// the buffer disagree.
	bdf_helper helper(m_rawdata.data(), std::size_t(std::min<std::uint64_t>(m_rawsize, m_rawdata.empty() ? 0 : m_rawdata.size() - 1)));
	auto fail = [] (auto &&... args) { osd_printf_error(args...); return false; };
	// Supplies the length and pointer for "%.*s", which is needed because the views are not
	// zero-terminated.
	auto quoted = [] (std::string_view v) { return std::make_pair(int(v.size()), v.data()); };

	bool found = false;
	while (!found && helper.next_line())
		found = helper.is_keyword("STARTFONT");
	if (!found)
		return fail("render_font::load_bdf: expected STARTFONT\n");

	// header
	bool have_bbox = false, have_props = false, have_defchar = false;
	for (;;)
	{
		if (!helper.next_line())
			return fail("render_font::load_bdf: no glyph section found\n");
		if (helper.is_keyword("CHARS"))
			break;
		if (helper.is_keyword("FONTBOUNDINGBOX"))
		{
			const std::string_view v = helper.value();
			if (have_bbox)
				return fail("render_font::load_bdf: found additional bounding box \"%.*s\"\n", quoted(v).first, quoted(v).second);
			have_bbox = true;
			int vals[4];
			if (scan_ints(v, vals, 4) != 4)
				return fail("render_font::load_bdf: failed to parse bounding box \"%.*s\"\n", quoted(v).first, quoted(v).second);
			// the y offset must fit its cache field, so glyphs are placed without overflow
			if (vals[0] <= 0 || vals[1] <= 0 || vals[1] > MAX_PIXELS || !fits_cache_offset(vals[3]))
				return fail("render_font::load_bdf: bounding box is invalid\n");
			m_height = vals[1];
			m_yoffs = vals[3];
		}
		else if (helper.is_keyword("STARTPROPERTIES"))
		{
			const std::string_view v = helper.value();
			if (have_props)
				return fail("render_font::load_bdf: found additional properties\n");
			have_props = true;
			int expected;
			if (scan_ints(v, &expected, 1) != 1)
				return fail("render_font::load_bdf: failed to parse property count \"%.*s\"\n", quoted(v).first, quoted(v).second);
			int lines = 0;
			for (;;)
			{
				if (!helper.next_line())
					return fail("render_font::load_bdf: end of properties not found\n");
				if (helper.is_keyword("ENDPROPERTIES"))
					break;
				++lines;
				if (helper.is_keyword("DEFAULT_CHAR"))
				{
					const std::string_view d = helper.value();
					if (have_defchar)
						return fail("render_font::load_bdf: found additional default character \"%.*s\"\n", quoted(d).first, quoted(d).second);
					have_defchar = true;
					int defchar;
					if (scan_ints(d, &defchar, 1) != 1)
						return fail("render_font::load_bdf: failed to parse default character \"%.*s\"\n", quoted(d).first, quoted(d).second);
					m_defchar = defchar;
				}
			}
			// Every nonblank line before ENDPROPERTIES counts, whether or not its keyword is used
			// here.
			if (lines != expected)
				return fail("render_font::load_bdf: incorrect number of properties %d\n", lines);
		}
	}

	if (!have_bbox)
		return fail("render_font::load_bdf: no bounding box found\n");
	// The bounding box check guarantees a height of at least 1, so the division is sound.
	m_scale = 1.0f / float(m_height);
	int charcount;
	{
		const std::string_view v = helper.value();
		if (scan_ints(v, &charcount, 1) != 1)
			return fail("render_font::load_bdf: failed to parse character count \"%.*s\"\n", quoted(v).first, quoted(v).second);
	}

	int charsread = 0;
	for (;;)
	{
		if (!helper.next_line())
			return fail("render_font::load_bdf: end of font not found\n");
		if (helper.is_keyword("ENDFONT"))
		{
			// charsread also includes glyphs that were parsed but left out for lack of a usable
			// encoding or advance, so it is compared with the count the file declares.
			if (charsread != charcount)
				return fail("render_font::load_bdf: incorrect character count %d\n", charsread);
			return true;
		}
		if (!helper.is_keyword("STARTCHAR"))
			continue;

		// one glyph
		std::int64_t encoding = -1;
		int advance = -1;
		int bbx[4] = { -1, -1, -1, -1 };
		bool have_enc = false, have_width = false, have_bbx = false, in_bitmap = false;
		const char *firstline = nullptr;
		int bitmaplines = 0;
		for (;;)
		{
			if (!helper.next_line())
				return fail("render_font::load_bdf: end of glyph not found\n");
			const std::string_view v = helper.value();
			if (in_bitmap)
			{
				if (helper.is_keyword("ENDCHAR"))
					break;
				const std::string_view token = helper.keyword();
				// Rows are padded to whole bytes at two digits each: a width of 9 needs 2 bytes,
				// so 4 digits. BITMAP is refused before BBX, so bbx[0] is known here.
				if (token.size() != std::size_t((bbx[0] + 7) / 8) * 2)
					return fail("render_font::load_bdf: incorrect length for bitmap line \"%.*s\"\n", quoted(token).first, quoted(token).second);
				for (char c : token)
					if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
						return fail("render_font::load_bdf: found invalid character in bitmap line \"%.*s\"\n", quoted(token).first, quoted(token).second);
				// Only the address of the first row is kept. The digits are decoded from the text
				// when the glyph is first drawn, with char_expand stepping over the line ends
				// itself.
				if (!firstline)
					firstline = helper.line_start();
				++bitmaplines;
			}
			else if (helper.is_keyword("ENCODING"))
			{
				if (have_enc)
					return fail("render_font::load_bdf: found additional glyph encoding \"%.*s\"\n", quoted(v).first, quoted(v).second);
				have_enc = true;
				int vals[2];
				const int n = scan_ints(v, vals, 2);
				// Two forms are accepted: a single code such as "65", or -1 followed by a code, as
				// in "-1 300", where the second number is used.
				if (n == 1 && vals[0] >= 0)
					encoding = vals[0];
				else if (n == 2 && vals[0] == -1 && vals[1] >= 0)
					encoding = vals[1];
				else
					return fail("render_font::load_bdf: failed to parse glyph encoding \"%.*s\"\n", quoted(v).first, quoted(v).second);
			}
			else if (helper.is_keyword("DWIDTH"))
			{
				if (have_width)
					return fail("render_font::load_bdf: found additional pixel width \"%.*s\"\n", quoted(v).first, quoted(v).second);
				have_width = true;
				int vals[2];
				if (scan_ints(v, vals, 2) != 2)
					return fail("render_font::load_bdf: failed to parse pixel width \"%.*s\"\n", quoted(v).first, quoted(v).second);
				// the cache holds an advance in 16 bits; a negative one leaves the glyph out
				if (vals[0] > 0xFFFF)
					return fail("render_font::load_bdf: pixel width is invalid\n");
				advance = vals[0];
			}
			else if (helper.is_keyword("BBX"))
			{
				if (have_bbx)
					return fail("render_font::load_bdf: found additional black pixel box \"%.*s\"\n", quoted(v).first, quoted(v).second);
				have_bbx = true;
				if (scan_ints(v, bbx, 4) != 4)
					return fail("render_font::load_bdf: failed to parse black pixel box \"%.*s\"\n", quoted(v).first, quoted(v).second);
				if (bbx[0] < 0 || bbx[1] < 0 || bbx[0] > MAX_PIXELS || bbx[1] > MAX_PIXELS
						|| !fits_cache_offset(bbx[2]) || !fits_cache_offset(bbx[3]))
					return fail("render_font::load_bdf: black pixel box is invalid\n");
			}
			else if (helper.is_keyword("BITMAP"))
			{
				if (!have_width)
					return fail("render_font::load_bdf: glyph has no pixel width\n");
				if (!have_bbx)
					return fail("render_font::load_bdf: glyph has no black pixel box\n");
				in_bitmap = true;
			}
			else if (helper.is_keyword("ENDCHAR"))
			{
				return fail("render_font::load_bdf: glyph has no bitmap\n");
			}
		}
		if (bitmaplines != bbx[1])
			return fail("render_font::load_bdf: incorrect number of bitmap lines %d\n", bitmaplines);

		if (advance >= 0 && encoding >= 0 && encoding < 0x110000)
		{
			page &p = m_glyphs[std::size_t(encoding) / 256];
			if (!p)
				p.reset(new (std::nothrow) glyph[256]);
			if (!p)
				return fail("render_font::load_bdf: allocation failed\n");
			glyph &g = p[std::size_t(encoding) % 256];
			// A repeated encoding replaces the earlier glyph, whose texture would be lost if the
			// record were reset first.
			if (g.texture)
				m_manager.texture_free(g.texture);
			g = glyph();
			g.width = advance;
			g.bmwidth = bbx[0];
			g.bmheight = bbx[1];
			g.xoffs = bbx[2];
			g.yoffs = bbx[3];
			g.rawdata = firstline;
		}
		if ((++charsread % 256) == 0)
			osd_printf_warning("Loading BDF font... (%d characters loaded)\n", charsread);
	}
}

bool render_font::save_cached(const char *filename, std::uint64_t length, std::uint32_t hash)
{
	osd_printf_warning("Generating cached BDF font...\n");
	// written beside its final name and renamed over it only when complete
	emu_file file(m_manager.machine().options().value("fontpath"), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE);
	if (file.open(filename))
		return false;

	std::uint32_t numchars = 0;
	// This count sizes the table and must use the same test as the writing loop below, which skips
	// widths of zero or less.
	for (const page &p : m_glyphs)
		if (p)
			for (int i = 0; i < 256; i++)
				if (p[i].width > 0)
					++numchars;

	try
	{
		auto write = [&file] (const void *data, std::size_t size) {
			if (size && file.write(data, std::uint32_t(size)) != size)
				throw emu_fatalerror("Error writing cached file");
		};

		std::uint8_t header[BDC_HEADER_SIZE] = {};
		std::memcpy(header, BDC_MAGIC, sizeof(BDC_MAGIC));
		header[6] = 1;
		header[7] = 0;
		put_u32(header + 8, std::uint32_t(length >> 32));
		put_u32(header + 12, std::uint32_t(length));
		put_u32(header + 16, hash);
		put_u32(header + 20, numchars);
		put_u16(header + 24, std::uint32_t(m_height));
		put_u16(header + 26, std::uint32_t(m_yoffs));
		put_u32(header + 28, std::uint32_t(m_defchar));
		write(header, sizeof(header));

		const std::uint64_t tablepos = file.tell();
		std::vector<std::uint8_t> table(std::size_t(numchars) * BDC_ENTRY_SIZE, 0);
		// Reserves the table's space with zeros. The entries are filled in as the bits are written
		// after it, and the finished table then overwrites this one.
		write(table.data(), table.size());

		std::vector<std::uint8_t> packed;
		std::size_t entry = 0;
		for (char32_t chnum = 0; chnum < 0x110000 && entry < numchars; chnum++)
		{
			const page &p = m_glyphs[chnum / 256];
			if (!p)
			{
				// Jumps to the last code point of an absent page, so the loop's increment lands on
				// the next page.
				chnum |= 0xff;
				continue;
			}
			if (p[chnum % 256].width <= 0)
				continue;
			glyph &g = get_char(chnum);
			// A command code point holds a scaled command glyph here, never
			// drawn from the cache; its bits are packed like the others.
			packed.assign((std::size_t(std::max(g.bmwidth, 0)) * std::size_t(std::max(g.bmheight, 0)) + 7) / 8, 0);
			if (g.bitmap.valid())
			{
				std::size_t bit = 0;
				for (int y = 0; y < g.bmheight; y++)
				{
					// The same row formula as in char_expand, run in reverse: cell rows are mapped
					// back to rows of the glyph's box, and rows clipped by the cell are written as
					// clear bits.
					const int desty = y + m_height + m_yoffs - g.bmheight - g.yoffs;
					const std::uint32_t *const src = (desty >= 0 && desty < g.bitmap.height()) ? &g.bitmap.pix(desty) : nullptr;
					for (int x = 0; x < g.bmwidth; x++, bit++)
						if (src && x < g.bitmap.width() && src[x] >= 0x01000000)
							packed[bit >> 3] |= std::uint8_t(0x80 >> (bit & 7));
				}
				// Releases each glyph once packed, so writing a large font does not keep all its
				// bitmaps alive. The raw data remains, and get_char expands the glyph again when
				// it is drawn.
				m_manager.texture_free(g.texture);
				g.texture = nullptr;
				g.bitmap.reset();
			}
			write(packed.data(), packed.size());
			std::uint8_t *const e = &table[entry++ * BDC_ENTRY_SIZE];
			put_u32(e, chnum);
			put_u16(e + 4, std::uint32_t(g.width));
			put_u16(e + 8, std::uint32_t(g.xoffs));
			put_u16(e + 10, std::uint32_t(g.yoffs));
			put_u16(e + 12, std::uint32_t(g.bmwidth));
			put_u16(e + 14, std::uint32_t(g.bmheight));
		}

		if (file.seek(std::int64_t(tablepos), SEEK_SET))
			throw emu_fatalerror("Error writing cached file");
		write(table.data(), table.size());
		// The table must be in place before this, as the commit is what puts the file under its
		// final name.
		if (file.commit())
			throw emu_fatalerror("Error writing cached file");
		return true;
	}
	catch (...)
	{
		// Any failure, including a failed allocation, discards the partial file and is reported as
		// false rather than passed on.
		file.remove_on_close();
		return false;
	}
}
