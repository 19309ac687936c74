// Tile graphics: layouts, tile sets decoded on first use and their drawing,
// the interface of devices that decode sets from a table, the plain decoder
// device, and the scanline and whole-bitmap copies with their priority rules.
#ifndef KIRO_EMU_VIDEO_DRAWGFX_H
#define KIRO_EMU_VIDEO_DRAWGFX_H

#include "emu/machine/device.h"
#include "emu/machine/object_finder.h"
#include "emu/video/palette_interface.h"
#include "util/picture/bitmap.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

class validity_checker;

constexpr std::uint16_t MAX_GFX_PLANES = 8;
constexpr std::uint16_t MAX_GFX_SIZE = 32;
constexpr std::uint32_t RAW_LAYOUT_MARKER = 0x12345678;
constexpr int MAX_GFX_SETS = 32;

// A count or bit offset that stands for num/den of the source length in
// bits; an offset in bits may be added to it.
constexpr std::uint32_t RGN_FRAC(std::uint32_t num, std::uint32_t den) noexcept
{
	return 0x80000000 | ((num & 15) << 27) | ((den & 15) << 23);
}
constexpr bool IS_FRAC(std::uint32_t value) noexcept { return value & 0x80000000; }
constexpr std::uint32_t FRAC_NUM(std::uint32_t value) noexcept { return (value >> 27) & 15; }
constexpr std::uint32_t FRAC_DEN(std::uint32_t value) noexcept { return (value >> 23) & 15; }
constexpr std::uint32_t FRAC_OFFSET(std::uint32_t value) noexcept { return value & 0x7fffff; }

// How the pixels of one kind of tile lie in source memory, in bits. A raw
// layout (first plane offset RAW_LAYOUT_MARKER) holds one byte per pixel:
// the first row offset is the row distance, the increment the element's.
struct gfx_layout
{
	std::uint16_t width;
	std::uint16_t height;
	std::uint32_t total;
	std::uint16_t planes;
	std::uint32_t plane_offsets[MAX_GFX_PLANES];
	std::uint32_t x_offsets[MAX_GFX_SIZE];
	std::uint32_t y_offsets[MAX_GFX_SIZE];
	std::uint32_t increment;
	const std::uint32_t *ext_x_offsets;
	const std::uint32_t *ext_y_offsets;

	bool raw() const noexcept { return plane_offsets[0] == RAW_LAYOUT_MARKER; }
};

// What a pen table entry of the table-driven draws does with a pixel.
constexpr std::uint8_t PEN_TABLE_NONE = 0;   // leave the destination alone
constexpr std::uint8_t PEN_TABLE_SOURCE = 1; // draw the pixel
constexpr std::uint8_t PEN_TABLE_SHADOW = 2; // shadow the destination (as any other value)

// Per channel s × a + d × (256 − a), over 256; the alpha byte is cleared.
constexpr std::uint32_t alpha_blend(std::uint32_t d, std::uint32_t s, std::uint8_t a) noexcept
{
	const std::uint32_t na = 256 - a;
	return ((((s & 0xff00ff) * a + (d & 0xff00ff) * na) >> 8) & 0xff00ff) |
			((((s & 0x00ff00) * a + (d & 0x00ff00) * na) >> 8) & 0x00ff00);
}

// Per channel the sum, limited to 255; the alpha byte is cleared.
constexpr std::uint32_t additive_blend(std::uint32_t d, std::uint32_t s) noexcept
{
	std::uint32_t result = 0;
	for (int shift = 0; shift < 24; shift += 8)
	{
		const std::uint32_t sum = ((d >> shift) & 0xff) + ((s >> shift) & 0xff);
		result |= (sum > 0xff ? 0xff : sum) << shift;
	}
	return result;
}

// The destinations of the drawing family: 16-bit pens or 32-bit colours.
template <typename T>
concept gfx_bitmap = std::same_as<T, bitmap_ind16> || std::same_as<T, bitmap_rgb32>;

// A set of tiles (elements) of one size, each an array of 8-bit pen values,
// decoded from planar source data when first used or read in place from
// byte-per-pixel data, with the colour layout that turns pens into palette
// entries. Element codes and colour codes given to the draws are reduced
// modulo the set's counts; a set without elements or colours draws nothing.
class gfx_element
{
public:
	using u8 = std::uint8_t;
	using u16 = std::uint16_t;
	using u32 = std::uint32_t;
	using s32 = std::int32_t;

	// one element that views a byte-per-pixel bitmap kept elsewhere
	gfx_element(device_palette_interface *palette, u8 *base, u16 width, u16 height, u32 row_bytes, u32 pen_count,
			u32 color_base, u32 color_granularity);
	gfx_element(device_palette_interface *palette, const gfx_layout &layout, const u8 *source, u32 xor_mask,
			u32 color_count, u32 color_base);

	// Layouts past what the offset tables hold are refused with emu_fatalerror.
	void set_layout(const gfx_layout &layout, const u8 *source);
	void set_raw_layout(const u8 *source, u32 width, u32 height, u32 total, u32 row_bits, u32 element_bits);
	void set_source(const u8 *source);
	void set_source_and_total(const u8 *source, u32 total);
	void set_source_clip(u32 xoffs, u32 xsize, u32 yoffs, u32 ysize);

	// an element (or all) to decode again; the tilemaps see the sequence move
	void mark_dirty(u32 code) noexcept
	{
		if (code < m_dirty_flags.size())
			m_dirty_flags[code] = 1;
		m_dirty_sequence++;
	}
	void mark_all_dirty() noexcept
	{
		std::fill(m_dirty_flags.begin(), m_dirty_flags.end(), u8(1));
		m_dirty_sequence++;
	}

	void decode(u32 code);
	// the first visible pixel of an element, decoded first when dirty
	const u8 *get_data(u32 code);
	// bit n set when pen n (below 32) occurs in the element
	u32 pen_usage(u32 code);

	device_palette_interface *palette() const noexcept { return m_palette; }
	u16 width() const noexcept { return m_width; }
	u16 height() const noexcept { return m_height; }
	u16 start_x() const noexcept { return m_start_x; }
	u16 start_y() const noexcept { return m_start_y; }
	u16 full_width() const noexcept { return m_full_width; }
	u16 full_height() const noexcept { return m_full_height; }
	u32 element_count() const noexcept { return m_element_count; }
	u32 color_base() const noexcept { return m_color_base; }
	u16 color_depth() const noexcept { return m_color_depth; }
	u16 color_granularity() const noexcept { return m_color_granularity; }
	u32 color_count() const noexcept { return m_color_count; }
	u32 row_pitch() const noexcept { return m_row_pitch; }
	u32 element_pitch() const noexcept { return m_element_pitch; }
	const u8 *source() const noexcept { return m_source; }
	u32 dirty_sequence() const noexcept { return m_dirty_sequence; }
	const u8 *pixels() const noexcept { return m_pixels; }
	const std::vector<u8> &own_pixels() const noexcept { return m_own_pixels; }
	const std::vector<u8> &dirty_flags() const noexcept { return m_dirty_flags; }
	const std::vector<u32> &pen_usage() const noexcept { return m_pen_usage; }
	bool has_pen_usage() const noexcept { return !m_pen_usage.empty(); }
	bool raw_layout() const noexcept { return m_raw_layout; }
	u8 planes() const noexcept { return m_planes; }
	u32 xor_mask() const noexcept { return m_xor_mask; }
	u32 increment() const noexcept { return m_increment; }
	const std::vector<u32> &plane_offsets() const noexcept { return m_plane_offsets; }
	const std::vector<u32> &x_offsets() const noexcept { return m_x_offsets; }
	const std::vector<u32> &y_offsets() const noexcept { return m_y_offsets; }

	// Drawing one element with its visible top-left pixel at (destx, desty),
	// only inside clip, which the caller keeps inside dest (and priority).
	// The prio_ forms follow the priority-mask rule; the raw forms write
	// color + pixel; the zoom_ forms scale by 16.16 factors.
	template <gfx_bitmap B> void opaque(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty);
	template <gfx_bitmap B> void transpen(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 transparent_pen);
	template <gfx_bitmap B> void transpen_raw(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 transparent_pen);
	template <gfx_bitmap B> void transmask(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 transparent_mask);
	template <gfx_bitmap B> void transtable(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, const u8 *pen_table);
	void alpha(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 transparent_pen, u8 alpha);

	template <gfx_bitmap B> void prio_opaque(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask);
	template <gfx_bitmap B> void prio_transpen(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen);
	template <gfx_bitmap B> void prio_transpen_raw(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen);
	template <gfx_bitmap B> void prio_transmask(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_mask);
	template <gfx_bitmap B> void prio_transtable(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask, const u8 *pen_table);
	void prio_alpha(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen, u8 alpha);
	void prio_transpen_additive(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen);

	// a negative fixed_alpha takes each pixel's alpha from alpha_table
	void alphastore(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, int fixed_alpha, const u8 *alpha_table);
	void alphatable(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, int fixed_alpha, const u8 *alpha_table);

	template <gfx_bitmap B> void zoom_opaque(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley);
	template <gfx_bitmap B> void zoom_transpen(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, u32 transparent_pen);
	template <gfx_bitmap B> void zoom_transpen_raw(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, u32 transparent_pen);
	template <gfx_bitmap B> void zoom_transmask(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, u32 transparent_mask);
	template <gfx_bitmap B> void zoom_transtable(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, const u8 *pen_table);
	void zoom_alpha(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, u32 transparent_pen, u8 alpha);

	template <gfx_bitmap B> void prio_zoom_opaque(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask);
	template <gfx_bitmap B> void prio_zoom_transpen(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen);
	template <gfx_bitmap B> void prio_zoom_transpen_raw(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen);
	template <gfx_bitmap B> void prio_zoom_transmask(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_mask);
	template <gfx_bitmap B> void prio_zoom_transtable(B &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask, const u8 *pen_table);
	void prio_zoom_alpha(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen, u8 alpha);
	void prio_zoom_transpen_additive(bitmap_rgb32 &dest, const rectangle &clip, u32 code, u32 color, int flipx, int flipy, s32 destx, s32 desty, u32 scalex, u32 scaley, bitmap_ind8 &priority, u32 priority_mask, u32 transparent_pen);

private:
	device_palette_interface *m_palette;
	u16 m_width = 0;
	u16 m_height = 0;
	u16 m_start_x = 0;
	u16 m_start_y = 0;
	u16 m_full_width = 0;
	u16 m_full_height = 0;
	u32 m_element_count = 0;
	u32 m_color_base;
	u16 m_color_depth = 0;
	u16 m_color_granularity = 0;
	u32 m_color_count;
	u32 m_row_pitch = 0;
	u32 m_element_pitch = 0;
	const u8 *m_source = nullptr;
	u32 m_dirty_sequence = 1;
	const u8 *m_pixels = nullptr;
	std::vector<u8> m_own_pixels;
	std::vector<u8> m_dirty_flags;
	std::vector<u32> m_pen_usage;
	bool m_raw_layout = false;
	u8 m_planes = 0;
	u32 m_xor_mask;
	u32 m_increment = 0;
	std::vector<u32> m_plane_offsets;
	std::vector<u32> m_x_offsets;
	std::vector<u32> m_y_offsets;
};


// Scanlines: one run of source values into row desty from column destx,
// through a pen table when one is given. Nothing is clipped.
template <gfx_bitmap B> void draw_scanline8(B &bitmap, std::int32_t destx, std::int32_t desty, std::int32_t length, const std::uint8_t *source, const pen_t *pens);
template <gfx_bitmap B> void draw_scanline16(B &bitmap, std::int32_t destx, std::int32_t desty, std::int32_t length, const std::uint16_t *source, const pen_t *pens);
template <gfx_bitmap B> void draw_scanline32(B &bitmap, std::int32_t destx, std::int32_t desty, std::int32_t length, const std::uint32_t *source, const pen_t *pens);
// priority-mask test: written only where bit (priority & 31) of the mask is
// clear; every priority byte of the run becomes 31
template <gfx_bitmap B> void prio_draw_scanline8(B &bitmap, std::int32_t destx, std::int32_t desty, std::int32_t length, const std::uint8_t *source, const pen_t *pens, bitmap_ind8 &priority, std::uint32_t priority_mask);
template <gfx_bitmap B> void prio_draw_scanline16(B &bitmap, std::int32_t destx, std::int32_t desty, std::int32_t length, const std::uint16_t *source, const pen_t *pens, bitmap_ind8 &priority, std::uint32_t priority_mask);
template <gfx_bitmap B> void prio_draw_scanline32(B &bitmap, std::int32_t destx, std::int32_t desty, std::int32_t length, const std::uint32_t *source, const pen_t *pens, bitmap_ind8 &priority, std::uint32_t priority_mask);
// priority-code merge: always written; priority = (priority & mask) | code
template <gfx_bitmap B> void primask_draw_scanline8(B &bitmap, std::int32_t destx, std::int32_t desty, std::int32_t length, const std::uint8_t *source, const pen_t *pens, bitmap_ind8 &priority, std::uint8_t priority_code, std::uint8_t priority_mask);
template <gfx_bitmap B> void primask_draw_scanline16(B &bitmap, std::int32_t destx, std::int32_t desty, std::int32_t length, const std::uint16_t *source, const pen_t *pens, bitmap_ind8 &priority, std::uint8_t priority_code, std::uint8_t priority_mask);
template <gfx_bitmap B> void primask_draw_scanline32(B &bitmap, std::int32_t destx, std::int32_t desty, std::int32_t length, const std::uint32_t *source, const pen_t *pens, bitmap_ind8 &priority, std::uint8_t priority_code, std::uint8_t priority_mask);

// Whole-bitmap copies placed at (destx, desty), mirrored on request and
// limited to clip, which the caller keeps inside dest (and priority). A
// transparent pen above 0xffff (ind16) or of 0xffffffff (rgb32) hides nothing.
template <gfx_bitmap B> void copybitmap(B &dest, const B &src, int flipx, int flipy, std::int32_t destx, std::int32_t desty, const rectangle &clip);
template <gfx_bitmap B> void copybitmap_trans(B &dest, const B &src, int flipx, int flipy, std::int32_t destx, std::int32_t desty, const rectangle &clip, std::uint32_t transparent_pen);
template <gfx_bitmap B> void prio_copybitmap(B &dest, const B &src, int flipx, int flipy, std::int32_t destx, std::int32_t desty, const rectangle &clip, bitmap_ind8 &priority, std::uint32_t priority_mask);
template <gfx_bitmap B> void prio_copybitmap_trans(B &dest, const B &src, int flipx, int flipy, std::int32_t destx, std::int32_t desty, const rectangle &clip, bitmap_ind8 &priority, std::uint32_t priority_mask, std::uint32_t transparent_pen);
template <gfx_bitmap B> void primask_copybitmap(B &dest, const B &src, int flipx, int flipy, std::int32_t destx, std::int32_t desty, const rectangle &clip, bitmap_ind8 &priority, std::uint8_t priority_code, std::uint8_t priority_mask);
template <gfx_bitmap B> void primask_copybitmap_trans(B &dest, const B &src, int flipx, int flipy, std::int32_t destx, std::int32_t desty, const rectangle &clip, std::uint32_t transparent_pen, bitmap_ind8 &priority, std::uint8_t priority_code, std::uint8_t priority_mask);
// pixels whose alpha byte is zero are skipped
void copybitmap_transalpha(bitmap_rgb32 &dest, const bitmap_rgb32 &src, int flipx, int flipy, std::int32_t destx, std::int32_t desty, const rectangle &clip);
void prio_copybitmap_transalpha(bitmap_rgb32 &dest, const bitmap_rgb32 &src, int flipx, int flipy, std::int32_t destx, std::int32_t desty, const rectangle &clip, bitmap_ind8 &priority, std::uint32_t priority_mask);
void primask_copybitmap_transalpha(bitmap_rgb32 &dest, const bitmap_rgb32 &src, int flipx, int flipy, std::int32_t destx, std::int32_t desty, const rectangle &clip, bitmap_ind8 &priority, std::uint8_t priority_code, std::uint8_t priority_mask);


// Scrolled copies: the source repeats every width and height; a count of 0
// means no scroll in that direction, 1 one value for the whole plane, more
// that many bands of rows (or columns), each with its own value. Bands in
// both directions draw nothing. Forms without _trans copy every pixel.
#define KIRO_SCROLL_DECLS(B) \
	void copyscrollbitmap(B &dest, const B &src, std::uint32_t numrows, const std::int32_t *rowscroll, std::uint32_t numcols, const std::int32_t *colscroll, const rectangle &clip); \
	void copyscrollbitmap_trans(B &dest, const B &src, std::uint32_t numrows, const std::int32_t *rowscroll, std::uint32_t numcols, const std::int32_t *colscroll, const rectangle &clip, std::uint32_t transparent_pen); \
	void prio_copyscrollbitmap(B &dest, const B &src, std::uint32_t numrows, const std::int32_t *rowscroll, std::uint32_t numcols, const std::int32_t *colscroll, const rectangle &clip, bitmap_ind8 &priority, std::uint32_t priority_mask); \
	void prio_copyscrollbitmap_trans(B &dest, const B &src, std::uint32_t numrows, const std::int32_t *rowscroll, std::uint32_t numcols, const std::int32_t *colscroll, const rectangle &clip, bitmap_ind8 &priority, std::uint32_t priority_mask, std::uint32_t transparent_pen); \
	void primask_copyscrollbitmap(B &dest, const B &src, std::uint32_t numrows, const std::int32_t *rowscroll, std::uint32_t numcols, const std::int32_t *colscroll, const rectangle &clip, bitmap_ind8 &priority, std::uint8_t priority_code, std::uint8_t priority_mask); \
	void primask_copyscrollbitmap_trans(B &dest, const B &src, std::uint32_t numrows, const std::int32_t *rowscroll, std::uint32_t numcols, const std::int32_t *colscroll, const rectangle &clip, std::uint32_t transparent_pen, bitmap_ind8 &priority, std::uint8_t priority_code, std::uint8_t priority_mask);
KIRO_SCROLL_DECLS(bitmap_ind16)
KIRO_SCROLL_DECLS(bitmap_rgb32)
#undef KIRO_SCROLL_DECLS

// Rotated and zoomed copies: destination pixel (x, y) reads the source at
// (startx + x * incxx + y * incyx, starty + x * incxy + y * incyy), 16.16
// fixed point; without wraparound pixels mapping outside the source are left
// alone, with it positions are ANDed with the source size less one.
#define KIRO_ROZ_DECLS(B) \
	void copyrozbitmap(B &dest, const rectangle &clip, const B &src, std::int32_t startx, std::int32_t starty, std::int32_t incxx, std::int32_t incxy, std::int32_t incyx, std::int32_t incyy, bool wraparound); \
	void copyrozbitmap_trans(B &dest, const rectangle &clip, const B &src, std::int32_t startx, std::int32_t starty, std::int32_t incxx, std::int32_t incxy, std::int32_t incyx, std::int32_t incyy, bool wraparound, std::uint32_t transparent_pen); \
	void prio_copyrozbitmap(B &dest, const rectangle &clip, const B &src, std::int32_t startx, std::int32_t starty, std::int32_t incxx, std::int32_t incxy, std::int32_t incyx, std::int32_t incyy, bool wraparound, bitmap_ind8 &priority, std::uint32_t priority_mask); \
	void prio_copyrozbitmap_trans(B &dest, const rectangle &clip, const B &src, std::int32_t startx, std::int32_t starty, std::int32_t incxx, std::int32_t incxy, std::int32_t incyx, std::int32_t incyy, bool wraparound, bitmap_ind8 &priority, std::uint32_t priority_mask, std::uint32_t transparent_pen); \
	void primask_copyrozbitmap(B &dest, const rectangle &clip, const B &src, std::int32_t startx, std::int32_t starty, std::int32_t incxx, std::int32_t incxy, std::int32_t incyx, std::int32_t incyy, bool wraparound, bitmap_ind8 &priority, std::uint8_t priority_code, std::uint8_t priority_mask); \
	void primask_copyrozbitmap_trans(B &dest, const rectangle &clip, const B &src, std::int32_t startx, std::int32_t starty, std::int32_t incxx, std::int32_t incxy, std::int32_t incyx, std::int32_t incyy, bool wraparound, std::uint32_t transparent_pen, bitmap_ind8 &priority, std::uint8_t priority_code, std::uint8_t priority_mask);
KIRO_ROZ_DECLS(bitmap_ind16)
KIRO_ROZ_DECLS(bitmap_rgb32)
#undef KIRO_ROZ_DECLS

// One row of a decode table; a row without layout ends the table.
struct gfx_decode_entry
{
	const char *region;  // region or share tag; none: the source comes later
	std::uint32_t start; // byte offset of the first element
	const gfx_layout *layout;
	std::uint16_t color_start;
	std::uint16_t color_count;
	std::uint32_t flags; // bits 0-7 and 8-15: horizontal and vertical scale minus one
};

constexpr std::uint32_t GFX_DECODE_FROM_SHARE = 0x10000;
constexpr std::uint32_t GFX_DECODE_DEVICE_RELATIVE = 0x20000;
constexpr std::uint32_t GFX_DECODE_REVERSE_BITS = 0x40000;

// Devices that own tile sets: up to MAX_GFX_SETS, built from a decode table
// after the device's own start unless the device decoded a table itself.
class device_gfx_interface : public device_interface
{
public:
	// a table with nothing but its end
	static const gfx_decode_entry empty[];

	device_gfx_interface(const machine_config &mconfig, device_t &device, const gfx_decode_entry *gfxinfo = nullptr,
			const char *palette_tag = finder_base::DUMMY_TAG);
	~device_gfx_interface() override;

	// configuration
	void set_info(const gfx_decode_entry *gfxinfo) noexcept { m_decode_table = gfxinfo; }
	void set_palette(const char *tag) { m_palette.set_tag(tag); }
	void set_palette_disable(bool disable) noexcept { m_palette_disabled = disable; }

	// Builds a set per row. Named sources that do not exist and layouts the
	// validity check reports are refused with emu_fatalerror.
	void decode_gfx(const gfx_decode_entry *gfxdecodeinfo);

	gfx_element *gfx(int index) const noexcept { return (index >= 0 && index < MAX_GFX_SETS) ? m_gfx[index].get() : nullptr; }
	void set_gfx(int index, std::unique_ptr<gfx_element> &&element)
	{
		if (index >= 0 && index < MAX_GFX_SETS)
			m_gfx[index] = std::move(element);
	}
	device_palette_interface *palette() const noexcept { return m_palette.target(); }
	bool decoded() const noexcept { return m_decoded; }
	const gfx_decode_entry *decode_table() const noexcept { return m_decode_table; }

protected:
	void interface_validity_check(validity_checker &valid) const override;
	void interface_pre_start() override;
	void interface_post_start() override;

private:
	optional_device<device_palette_interface> m_palette;
	std::unique_ptr<gfx_element> m_gfx[MAX_GFX_SETS];
	const gfx_decode_entry *m_decode_table;
	bool m_palette_disabled = false;
	bool m_decoded = false;
};

// The plain holder of decoded sets.
class gfxdecode_device : public device_t, public device_gfx_interface
{
public:
	gfxdecode_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock = 0);

protected:
	void device_start() override {}
};

DECLARE_DEVICE_TYPE(GFXDECODE, gfxdecode_device)

extern template class device_finder<gfxdecode_device, false>;
extern template class device_finder<gfxdecode_device, true>;

#endif // KIRO_EMU_VIDEO_DRAWGFX_H
