// The user-interface font: glyphs from a BDF file through its binary cache,
// or the built-in font, plus the command glyphs every font carries at
// U+E000-U+E095. Glyph pixels and textures are made on first use.
#ifndef KIRO_EMU_RENDER_FONT_H
#define KIRO_EMU_RENDER_FONT_H

#include "emu/render/primitive.h"
#include "util/picture/bitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class emu_file;
class osd_font;
class render_manager;
class render_texture;

class render_font
{
public:
	enum class format : int { UNKNOWN = 0, TEXT = 1, CACHED = 2, OSD = 3 };

	static constexpr std::uint64_t CACHED_BDF_HASH_SIZE = 1024;
	// the largest font height and glyph box a loader accepts, in pixels
	static constexpr int MAX_PIXELS = 1024;
	static constexpr char32_t COMMAND_FIRST = 0xE000;
	static constexpr char32_t COMMAND_LAST = 0xE095;

	class glyph
	{
	public:
		std::int32_t width = -1;   // advance
		std::int32_t xoffs = -1, yoffs = -1;
		std::int32_t bmwidth = 0, bmheight = 0;
		const char *rawdata = nullptr;
		render_texture *texture = nullptr;
		bitmap_argb32 bitmap;
	};

	render_font(render_manager &manager, const char *filename);
	render_font(const render_font &) = delete;
	render_font &operator=(const render_font &) = delete;
	virtual ~render_font();

	render_manager &manager() const noexcept { return m_manager; }
	format source() const noexcept { return m_format; }
	int pixel_height() const noexcept { return m_height; }
	int yoffset() const noexcept { return m_yoffs; }
	int default_char() const noexcept { return m_defchar; }
	float scale() const noexcept { return m_scale; }
	int command_height() const noexcept { return m_height_cmd; }
	int command_yoffset() const noexcept { return m_yoffs_cmd; }

	// the glyph of a code point, expanded on first use
	glyph &get_char(char32_t chnum);

	// bounds.x0 and y0 are the cell's top-left corner on entry
	render_texture *get_char_texture_and_bounds(float height, float aspect, char32_t ch, render_bounds &bounds);
	// the glyph scaled into the top-left corner of dest, when it fits
	void get_scaled_bitmap_and_bounds(bitmap_argb32 &dest, float height, float aspect, char32_t chnum, rectangle &bounds);
	float char_width(float height, float aspect, char32_t ch);
	float string_width(float height, float aspect, std::string_view str);
	float utf8string_width(float height, float aspect, std::string_view utf8string) { return string_width(height, aspect, utf8string); }

	// loaders, also driven directly by the tests and fuzz targets
	bool load_cached_bdf(const char *filename);
	bool load_cached(emu_file &file, std::uint64_t length, std::uint32_t hash);
	bool load_bdf();
	bool save_cached(const char *filename, std::uint64_t length, std::uint32_t hash);
	// every code point of the main set with a glyph record of its own
	std::vector<char32_t> defined_chars() const;
	// replaces the raw buffer by a BDF text (followed by a zero byte)
	void set_bdf_text(std::string_view text);
	// forgets every main glyph, as before any load
	void clear_glyphs();

	// the cache name of a BDF file: ".bdf" (any case) replaced by ".bdc"
	static std::string cache_name(std::string_view filename);

private:
	using page = std::unique_ptr<glyph[]>;
	static constexpr std::size_t PAGES = 17 * 256;

	void char_expand(char32_t chnum, glyph &g, bool command);
	void render_font_command_glyph();
	// a cache image's header (false when short, with the message, or of
	// another format), then everything after it (false when shorter than
	// its table, or on a failed allocation or read, with the messages)
	static bool read_cache_header(emu_file &file, const char *who, std::uint8_t (&header)[32]);
	static bool read_cache_body(emu_file &file, const char *who, std::uint32_t count, std::vector<char> &data);
	// fills pages from a cache table inside data; false on too few bits
	bool fill_pages(std::vector<page> &pages, const std::vector<char> &data, std::uint32_t count, const char *who);
	void free_pages(std::vector<page> &pages);
	void make_texture(glyph &g);

	render_manager &m_manager;
	format m_format = format::UNKNOWN;
	int m_height = 0;
	int m_yoffs = 0;
	int m_defchar = -1;
	float m_scale = 1.0f;
	std::vector<page> m_glyphs;
	std::vector<char> m_rawdata;
	std::uint64_t m_rawsize = 0;
	std::unique_ptr<osd_font> m_osdfont;

	int m_height_cmd = 0;
	int m_yoffs_cmd = 0;
	std::vector<page> m_glyphs_cmd;
	std::vector<char> m_rawdata_cmd;
};

// UTF-8 text with its '_x', '^x' and '@name' sequences turned into command
// glyph code points.
std::string convert_command_glyph(std::string_view str);

// the built-in cache images, made from our glyph tables at build time
extern const std::uint8_t font_uismall[];
extern const std::uint32_t font_uismall_size;
extern const std::uint8_t font_uicmd14[];
extern const std::uint32_t font_uicmd14_size;

#endif // KIRO_EMU_RENDER_FONT_H
