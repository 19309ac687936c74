// Tilemaps: grids of tiles from decoded tile sets, kept rendered as a pen
// map and a flags map and rendered again only where tiles changed, and the
// per-machine list that creates them and flips them all at once.
#ifndef KIRO_EMU_VIDEO_TILEMAP_H
#define KIRO_EMU_VIDEO_TILEMAP_H

#include "emu/machine/device.h"
#include "emu/machine/device_delegate.h"
#include "emu/machine/object_finder.h"
#include "emu/memory/memarray.h"
#include "emu/video/drawgfx.h"
#include "emu/video/palette_interface.h"
#include "util/picture/bitmap.h"

#include <concepts>

#include <cstdint>
#include <vector>

class device_gfx_interface;
class gfx_element;
class running_machine;
class screen_device;
class tilemap_manager;
class tilemap_t;

// The map's flip bits have the same values as the tile flip bits below, which lets tile_update
// combine the two with one exclusive or.
constexpr std::uint8_t TILEMAP_ATTR_FLIP_X = 0x01;
constexpr std::uint8_t TILEMAP_ATTR_FLIP_Y = 0x02;

constexpr std::uint8_t TILEF_FLIP_X = 0x01;
constexpr std::uint8_t TILEF_FLIP_Y = 0x02;
// These layer bits match the PIXF_LAYER bits, so a tile's forced layers can be merged into its
// pixel flags without shifting.
constexpr std::uint8_t TILEF_LAYER0 = 0x10;
constexpr std::uint8_t TILEF_LAYER1 = 0x20;
constexpr std::uint8_t TILEF_LAYER2 = 0x40;

// A byte of the flags map holds the tile's category in the low four bits and the pixel's layers
// above it. For example, 0x12 is category 2 in layer 0.
constexpr std::uint8_t PIXF_CATEGORY = 0x0f;
constexpr std::uint8_t PIXF_LAYER0 = 0x10;
constexpr std::uint8_t PIXF_LAYER1 = 0x20;
constexpr std::uint8_t PIXF_LAYER2 = 0x40;

// Shares its byte with the result of tile_draw, where set bits mean layers that differ between the
// pixels of a tile.
constexpr std::uint8_t TILE_STATE_DIRTY = 0xff;

// what a draw takes: a category, layers, and for RGB an alpha level in bits 24-31
constexpr std::uint32_t DRAWF_CATEGORY = 0x0f;
constexpr std::uint32_t DRAWF_LAYER0 = 0x10;
constexpr std::uint32_t DRAWF_LAYER1 = 0x20;
constexpr std::uint32_t DRAWF_LAYER2 = 0x40;
constexpr std::uint32_t DRAWF_OPAQUE = 0x80;
constexpr std::uint32_t DRAWF_ALPHA = 0x100;
constexpr std::uint32_t DRAWF_ALL_CATEGORIES = 0x200;

// The values index the scan table in init, so both must be changed together. SCAN_COUNT is not an
// order: init rejects it, and the tilemap device uses it to mean a custom mapper.
enum tilemap_standard_mapper
{
	SCAN_ROWS = 0,
	SCAN_ROWS_FLIP_X,
	SCAN_ROWS_FLIP_Y,
	SCAN_ROWS_FLIP_XY,
	SCAN_COLS,
	SCAN_COLS_FLIP_X,
	SCAN_COLS_FLIP_Y,
	SCAN_COLS_FLIP_XY,
	SCAN_COUNT
};

// What the get-info callback says about one tile. It is not cleared between
// calls: a field the callback leaves alone keeps the previous tile's value.
struct tile_data
{
	device_gfx_interface *gfx_source = nullptr;
	// One byte per pixel, line after line in unflipped order, for a whole tile. Null draws the
	// tile with pen 0 throughout.
	const std::uint8_t *pen_bytes = nullptr;
	// A clear bit takes the pixel out of all layers. The mask is ignored when flags forces a
	// layer, and null means no mask.
	const std::uint8_t *mask_bits = nullptr; // one bit a pixel, most significant first
	// Added to each masked pen to give the value in the pixel map, which keeps the low 16 bits of
	// the sum.
	pen_index_t pen_base = 0;
	std::uint8_t category = 0;
	// Selects which 256 entries of the pen table turn this tile's pens into layers.
	std::uint8_t group = 0;
	// Takes the TILEF bits. The flip bits are combined with the map's flip; a layer bit puts all
	// pixels of the tile in that layer, whatever their pens.
	std::uint8_t flags = 0;
	// Applied to each pen byte before the table lookup, so 0x0f uses only the low four bits of
	// each byte.
	std::uint8_t pen_and_mask = 0xff;
	// Names the tile set to watch: when the dirty sequence of a set below 32 changes, the whole
	// map is drawn again.
	std::uint8_t gfx_index = 0xff; // 0xff: no set
	std::uint32_t code = 0;
};

using tilemap_get_info_delegate = emu::device_delegate<void (tilemap_t &, tile_data &, std::uint32_t)>;
using tilemap_mapper_delegate = emu::device_delegate<std::uint32_t (std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)>;

// A tilemap is addressed in two ways: by memory index, as the machine's video memory is laid out,
// and by logical index, row by row over the map as shown after flipping. Writes arrive as memory
// indexes, while rendering walks the logical ones. Setters only record changes, and the bitmaps
// catch up in pixmap_update.
class tilemap_t
{
	// The manager links and unlinks tilemaps through m_chain_next and reads m_as_device.
	friend class tilemap_manager;

public:
	using u8 = std::uint8_t;
	using u16 = std::uint16_t;
	using u32 = std::uint32_t;
	using s32 = std::int32_t;

	explicit tilemap_t(device_t &owner);
	// Virtual because the manager deletes through this type, and because the dynamic cast in
	// init_common needs a polymorphic class.
	virtual ~tilemap_t();

	// Saving registers addresses inside the object and a callback bound to it, so a copy would not
	// be covered by them.
	tilemap_t(const tilemap_t &) = delete;
	tilemap_t &operator=(const tilemap_t &) = delete;

	// Both forms resolve the delegates, build the tables and register the saved state, and both
	// need the manager, which hands out the save index.
	tilemap_t &init(tilemap_manager &manager, device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info,
			tilemap_mapper_delegate mapper, u16 tilewidth, u16 tileheight, u32 cols, u32 rows);
	tilemap_t &init(tilemap_manager &manager, device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info,
			tilemap_standard_mapper mapper, u16 tilewidth, u16 tileheight, u32 cols, u32 rows);

	// the standard orders: memory index of (column, row) in a cols × rows grid
	static u32 scan_rows(u32 col, u32 row, u32 num_cols, u32 num_rows) noexcept;
	static u32 scan_rows_flip_x(u32 col, u32 row, u32 num_cols, u32 num_rows) noexcept;
	static u32 scan_rows_flip_y(u32 col, u32 row, u32 num_cols, u32 num_rows) noexcept;
	static u32 scan_rows_flip_xy(u32 col, u32 row, u32 num_cols, u32 num_rows) noexcept;
	static u32 scan_cols(u32 col, u32 row, u32 num_cols, u32 num_rows) noexcept;
	static u32 scan_cols_flip_x(u32 col, u32 row, u32 num_cols, u32 num_rows) noexcept;
	static u32 scan_cols_flip_y(u32 col, u32 row, u32 num_cols, u32 num_rows) noexcept;
	static u32 scan_cols_flip_xy(u32 col, u32 row, u32 num_cols, u32 num_rows) noexcept;

	// getters
	running_machine &machine() const;
	device_t *as_device() const noexcept { return m_as_device; }
	// The next tilemap in order of creation, or null at the end of the list.
	tilemap_t *next() const noexcept { return m_chain_next; }
	device_palette_interface *palette() const noexcept { return m_colour_palette; }
	u32 rows() const noexcept { return m_tile_rows; }
	u32 cols() const noexcept { return m_tile_cols; }
	u16 tilewidth() const noexcept { return m_cell_width; }
	u16 tileheight() const noexcept { return m_cell_height; }
	u32 width() const noexcept { return m_pixel_width; }
	u32 height() const noexcept { return m_pixel_height; }
	bool enabled() const noexcept { return m_enable; }
	u8 flip() const noexcept { return m_attributes; }
	u32 palette_offset() const noexcept { return m_palette_offset; }
	u32 scrollrows() const noexcept { return m_scrollrows; }
	u32 scrollcols() const noexcept { return m_scrollcols; }
	// The index may go up to the pixel height, whatever number of scroll rows is in use. Beyond
	// that the result is 0.
	s32 scrollx(u32 which) const noexcept { return which < m_rowscroll.size() ? m_rowscroll[which] : 0; }
	s32 scrolly(u32 which) const noexcept { return which < m_colscroll.size() ? m_colscroll[which] : 0; }
	// Flipped and normal display have separate offsets, and the current flip bit picks one.
	s32 scrolldx() const noexcept { return (m_attributes & TILEMAP_ATTR_FLIP_X) ? m_dx_flipped : m_dx; }
	s32 scrolldy() const noexcept { return (m_attributes & TILEMAP_ATTR_FLIP_Y) ? m_dy_flipped : m_dy; }
	// Rendering happens here, on demand, so this may run the get-info callback for each dirty
	// tile.
	bitmap_ind16 &pixmap() { pixmap_update(); return m_pixels; }
	bitmap_ind8 &flagsmap() { pixmap_update(); return m_pixel_flags; }
	// Unlike pixmap and flagsmap, these two do not render first, so the bitmaps may lag behind
	// marked changes.
	const bitmap_ind16 &pixels() const noexcept { return m_pixels; }
	const bitmap_ind8 &pixel_flags() const noexcept { return m_pixel_flags; }
	// The index is not checked. The value can be out of date while whole_map_dirty is true,
	// because marking the whole map does not touch the single states.
	u8 tile_state(u32 logindex) const noexcept { return m_tile_state[logindex]; }
	// Gives 0xffffffff both for an index past the table and for one that shows no tile.
	u32 memory_to_logical(u32 memindex) const noexcept { return memindex < m_mem_to_log.size() ? m_mem_to_log[memindex] : 0xffffffff; }
	// Not range-checked, so the index must be below rows times columns.
	u32 logical_to_memory(u32 logindex) const noexcept { return m_log_to_mem[logindex]; }
	u32 memory_table_size() const noexcept { return u32(m_mem_to_log.size()); }
	// Group and pen wrap at 256, as they do when the table is written.
	u8 pen_flags(int group, u32 pen) const noexcept { return m_pen_flag_map[(u32(group) & 0xff) * 256 + (pen & 0xff)]; }
	bool whole_map_dirty() const noexcept { return m_whole_map_dirty; }
	bool nothing_dirty() const noexcept { return m_nothing_dirty; }
	int save_index() const noexcept { return m_save_index; }

	// setters for the video code; counts outside 1 to the pixel size are kept at 1
	void enable(bool enable = true) noexcept { m_enable = enable; }
	void set_palette_offset(u32 offset) noexcept { m_palette_offset = offset; }
	void set_scrolldx(s32 dx, s32 dx_flipped) noexcept { m_dx = dx; m_dx_flipped = dx_flipped; }
	void set_scrolldy(s32 dy, s32 dy_flipped) noexcept { m_dy = dy; m_dy_flipped = dy_flipped; }
	// An index outside the array is ignored. Scrolling does not mark tiles dirty, since the
	// rendered maps do not depend on it.
	void set_scrollx(u32 which, s32 value) noexcept { if (which < m_rowscroll.size()) m_rowscroll[which] = value; }
	void set_scrolly(u32 which, s32 value) noexcept { if (which < m_colscroll.size()) m_colscroll[which] = value; }
	// The short forms set entry 0, the whole-map value while there is a single scroll band.
	void set_scrollx(s32 value) noexcept { set_scrollx(0, value); }
	void set_scrolly(s32 value) noexcept { set_scrolly(0, value); }
	// The limit matches the length of the scroll array, and a count of 0 is refused because the
	// count is used as a divisor.
	void set_scroll_rows(u32 rows) noexcept { m_scrollrows = (rows >= 1 && rows <= m_pixel_height) ? rows : 1; }
	void set_scroll_cols(u32 cols) noexcept { m_scrollcols = (cols >= 1 && cols <= m_pixel_width) ? cols : 1; }
	void set_flip(u32 attributes);

	// dirtying
	void mark_tile_dirty(u32 memindex);
	// Cheap enough to call often: it sets two flags, and the next pixmap_update spreads the mark
	// over the tile states. Both must change together, since m_nothing_dirty alone would end that
	// update early.
	void mark_all_dirty() noexcept
	{
		m_whole_map_dirty = true;
		m_nothing_dirty = false;
	}

	// pens to layers
	void map_pens_to_layer(int group, u32 pen, u32 mask, u8 layermask);
	// A mask of 0xff compares all eight bits, so just the one pen is changed.
	void map_pen_to_layer(int group, u32 pen, u8 layermask) { map_pens_to_layer(group, pen, 0xff, layermask); }
	void set_transparent_pen(pen_index_t pen);
	void set_transmask(int group, u32 fgmask, u32 bgmask);
	void configure_groups(gfx_element &gfx, u16 transcolor);

	void pixmap_update();
	void postload();

	// drawing; priority 0 with mask 0xff leaves the priority bitmap alone
	struct blit_parameters
	{
		bitmap_ind8 *priority = nullptr;
		rectangle cliprect;
		u32 tilemap_priority_code = 0; // priority, mask << 8, palette offset << 16
		u8 mask = 0;
		u8 value = 0;
		u8 alpha = 0xff;
	};
	void draw(screen_device &screen, bitmap_ind16 &dest, const rectangle &cliprect, u32 flags, u8 priority = 0, u8 priority_mask = 0xff);
	void draw(screen_device &screen, bitmap_rgb32 &dest, const rectangle &cliprect, u32 flags, u8 priority = 0, u8 priority_mask = 0xff);
	void draw_roz(screen_device &screen, bitmap_ind16 &dest, const rectangle &cliprect, u32 startx, u32 starty,
			s32 incxx, s32 incxy, s32 incyx, s32 incyy, bool wraparound, u32 flags, u8 priority = 0, u8 priority_mask = 0xff);
	void draw_roz(screen_device &screen, bitmap_rgb32 &dest, const rectangle &cliprect, u32 startx, u32 starty,
			s32 incxx, s32 incxy, s32 incyx, s32 incyy, bool wraparound, u32 flags, u8 priority = 0, u8 priority_mask = 0xff);
	// the graphics viewer's: the whole map at an offset, and what one tile is
	void draw_debug(screen_device &screen, bitmap_rgb32 &dest, u32 scrollx, u32 scrolly, u32 flags = DRAWF_ALL_CATEGORIES);
	void get_info_debug(u32 col, u32 row, u8 &gfxnum, u32 &code, u32 &color);
	void configure_blit_parameters(blit_parameters &blit, bitmap_ind8 &priority_bitmap, const rectangle &cliprect, u32 flags,
			u8 priority, u8 priority_mask) const;

protected:
	// the common part of both init forms
	void init_common(tilemap_manager &manager, device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info,
			u16 tilewidth, u16 tileheight, u32 cols, u32 rows);

	enum { RUN_CLEAR = 0, RUN_SOLID = 1, RUN_MIXED = 2 };
	void flush_dirty_state();
	s32 row_scroll_at(u32 band, s32 xextent) const noexcept;
	s32 col_scroll_at(u32 band, s32 yextent) const noexcept;
	template <typename B> void draw_common(screen_device &screen, B &dest, const rectangle &cliprect, u32 flags, u8 priority, u8 priority_mask);
	template <typename B> void draw_instance(B &dest, const blit_parameters &blit, s32 xpos, s32 ypos);
	template <typename B> void draw_roz_common(screen_device &screen, B &dest, const rectangle &cliprect, u32 startx, u32 starty,
			s32 incxx, s32 incxy, s32 incyx, s32 incyy, bool wraparound, u32 flags, u8 priority, u8 priority_mask);
	template <typename B> void draw_roz_core(B &dest, const blit_parameters &blit, u32 startx, u32 starty,
			s32 incxx, s32 incxy, s32 incyx, s32 incyy, bool wraparound);

	void mappings_create();
	void mappings_update();
	bool gfx_sets_changed();
	// Takes the logical index together with its column and row, which must belong to the same
	// tile.
	void tile_update(u32 logindex, u32 col, u32 row);
	u8 tile_draw(const u8 *pendata, u32 x0, u32 y0, u32 palette_base, u8 category, u8 group, u8 flags, u8 pen_mask);
	u8 tile_apply_bitmask(const u8 *maskdata, u32 x0, u32 y0, u8 category, u8 flags);
	// Sets changed when an entry gets a new value but does not clear it, so a caller can collect
	// the result over a loop and mark the map dirty at most once.
	void set_pen_flags(u32 group, u32 pen, u8 flags, bool &changed) noexcept
	{
		u8 &entry = m_pen_flag_map[(group & 0xff) * 256 + (pen & 0xff)];
		if (entry != flags)
		{
			entry = flags;
			changed = true;
		}
	}

	tilemap_manager *m_list_manager = nullptr;
	// Null unless the tilemap is part of a device, in which case the device tree and not the
	// manager destroys it.
	device_t *m_as_device = nullptr;
	// May be null, if the decoder has no palette; configure_groups then treats no pen as
	// transparent.
	device_palette_interface *m_colour_palette = nullptr;
	tilemap_t *m_chain_next = nullptr;
	int m_save_index = 0;

	u32 m_tile_rows = 0;
	u32 m_tile_cols = 0;
	u16 m_cell_width = 0;
	u16 m_cell_height = 0;
	// Grid size times tile size. These also set the lengths of the scroll arrays and the limits
	// for the band counts.
	u32 m_pixel_width = 0;
	u32 m_pixel_height = 0;

	tilemap_mapper_delegate m_scan_mapper;
	// Memory index to logical index. It is as long as the highest index the mapper returned plus
	// one, with 0xffffffff in the gaps.
	std::vector<u32> m_mem_to_log;
	// Logical index to memory index, one entry for each place in the grid, refilled whenever the
	// flip changes.
	std::vector<u32> m_log_to_mem;

	tilemap_get_info_delegate m_info_getter;
	// Reused for each tile, which is why fields the callback does not set carry over.
	tile_data m_scratch_info;
	device_gfx_interface *m_gfx_source = nullptr;

	bool m_enable = true;
	u8 m_attributes = 0;
	// While this is set, single tile states mean nothing yet; the next update overwrites them all.
	bool m_whole_map_dirty = true;
	// Lets an update return without looking at any tile. It is set at the end of an update and
	// cleared by both ways of marking.
	bool m_nothing_dirty = false;
	u32 m_palette_offset = 0;
	// Bit n stands for tile set n being used by a rendered tile. The array below holds the dirty
	// sequence noted for each such set.
	u32 m_gfx_seen = 0;
	u32 m_gfx_seq_seen[32] = {};

	u32 m_scrollrows = 1;
	u32 m_scrollcols = 1;
	// One entry per pixel row, and one per pixel column in the array below, allocated in full so
	// that the band count can change at any time.
	std::vector<s32> m_rowscroll;
	std::vector<s32> m_colscroll;
	s32 m_dx = 0;
	s32 m_dx_flipped = 0;
	s32 m_dy = 0;
	s32 m_dy_flipped = 0;

	// Holds palette base plus pen. The palette offset is not part of it, so changing that needs no
	// redraw.
	bitmap_ind16 m_pixels;
	bitmap_ind8 m_pixel_flags;
	// By logical index: either TILE_STATE_DIRTY or the layer bits that differ within the tile, 0
	// meaning that all its pixels agree.
	std::vector<u8> m_tile_state;
	std::vector<u8> m_pen_flag_map; // 256 groups of 256 pens
};

// Every tilemap of a machine in creation order; it hands out the save
// indexes and deletes the plain tilemaps at the end (device tilemaps go with
// the device tree).
class tilemap_manager
{
public:
	explicit tilemap_manager(running_machine &machine) noexcept : m_owner_machine(machine) {}
	~tilemap_manager();

	tilemap_manager(const tilemap_manager &) = delete;
	tilemap_manager &operator=(const tilemap_manager &) = delete;

	running_machine &machine() const noexcept { return m_owner_machine; }

	// Without an allocated tilemap the manager makes one and owns it; a given one is initialised
	// in place. Both forms add it to the end of the list.
	tilemap_t &create(device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info, tilemap_mapper_delegate mapper,
			std::uint16_t tilewidth, std::uint16_t tileheight, std::uint32_t cols, std::uint32_t rows, tilemap_t *allocated = nullptr);
	tilemap_t &create(device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info, tilemap_standard_mapper mapper,
			std::uint16_t tilewidth, std::uint16_t tileheight, std::uint32_t cols, std::uint32_t rows, tilemap_t *allocated = nullptr);

	// bit 0 flips X, bit 1 flips Y, on every tilemap of the machine
	void set_flip_all(std::uint32_t attributes);
	void mark_all_dirty();

	tilemap_t *first() const noexcept { return m_head; }
	int count() const noexcept { return m_count; }
	// Increments first, so the first tilemap of a machine gets index 1. Saved items are told apart
	// by it, so tilemaps must be created in the same order for a saved state to fit.
	int next_save_index() noexcept { return ++m_save_index; }

private:
	// Expects a tilemap that is not in a list yet, as it overwrites its link.
	tilemap_t &append(tilemap_t &tmap) noexcept;

	running_machine &m_owner_machine;
	tilemap_t *m_head = nullptr;
	tilemap_t *m_tail = nullptr;
	int m_count = 0;
	int m_save_index = 0;
};

// One tilemap as a configured device: it makes its tilemap at start, once
// its graphics decoder has started, and binds the memory shares named like
// itself (and like itself with "_ext") as its video RAM, whose write handlers
// mark the tiles of the written entries dirty.
class tilemap_device : public device_t, public tilemap_t
{
public:
	tilemap_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock = 0);
	~tilemap_device() override;

	using device_t::machine;
	using device_t::next;

	// configuration
	void set_gfxdecode(const char *tag) { m_decoder_finder.set_tag(tag); }
	void set_gfxdecode(gfxdecode_device &decoder) { m_decoder_finder.set_tag(decoder); }
	// Returned by reference so that the configuration can bind it. It must be bound before the
	// start, which otherwise fails.
	tilemap_get_info_delegate &info_callback() noexcept { return m_info_cb; }
	tilemap_mapper_delegate &mapper_callback() noexcept { return m_custom_scan; }
	void set_layout(tilemap_standard_mapper mapper, std::uint32_t columns, std::uint32_t rows) noexcept
	{
		m_std_scan = mapper;
		m_cfg_columns = columns;
		m_cfg_rows = rows;
	}
	// the custom mapper of mapper_callback()
	void set_layout(std::uint32_t columns, std::uint32_t rows) noexcept { set_layout(SCAN_COUNT, columns, rows); }
	void set_tile_size(std::uint16_t width, std::uint16_t height) noexcept
	{
		m_cfg_tile_width = width;
		m_cfg_tile_height = height;
	}
	// Must be at least 1 if a share with the device's tag exists, because a write divides its byte
	// offset by it. It is read at start to bind the RAM and again on each write.
	void set_bytes_per_entry(int bytes) noexcept { m_entry_size = bytes; }
	// Only recorded here, since the pen table does not exist before the start. The separate flag
	// lets pen 0 be chosen as well.
	void set_configured_transparent_pen(pen_index_t pen) noexcept
	{
		m_pen_configured = true;
		m_cfg_pen = pen;
	}

	// Without backing memory until the start finds a matching share; write handlers called before
	// that throw.
	memory_array &basemem() noexcept { return m_ram; }
	memory_array &extmem() noexcept { return m_ram_ext; }

	// video RAM writes; offsets count units of the access width
	void write8(offs_t offset, std::uint8_t data);
	// The mask selects the bits to change. An access that would reach past the end of the share is
	// dropped whole.
	void write16(offs_t offset, std::uint16_t data, std::uint16_t mem_mask = 0xffff);
	void write32(offs_t offset, std::uint32_t data, std::uint32_t mem_mask = 0xffffffff);
	void write8_ext(offs_t offset, std::uint8_t data);
	void write16_ext(offs_t offset, std::uint16_t data, std::uint16_t mem_mask = 0xffff);
	void write32_ext(offs_t offset, std::uint32_t data, std::uint32_t mem_mask = 0xffffffff);

protected:
	void device_start() override;

private:
	template <typename T> void write_entry(memory_array &ram, offs_t offset, T data, T mem_mask);

	device_finder<gfxdecode_device, true> m_decoder_finder;
	tilemap_get_info_delegate m_info_cb;
	// The default stands for the custom mapper, so unless a standard order is set, starting
	// without a mapper callback is an error.
	tilemap_standard_mapper m_std_scan = SCAN_COUNT;
	tilemap_mapper_delegate m_custom_scan;
	// Left at 0, this makes the start fail as soon as there is video RAM to bind.
	std::int32_t m_entry_size = 0;
	// With these defaults the map is 64 tiles of 8 pixels each way, or 512 by 512 pixels.
	std::uint16_t m_cfg_tile_width = 8;
	std::uint16_t m_cfg_tile_height = 8;
	std::uint32_t m_cfg_columns = 64;
	std::uint32_t m_cfg_rows = 64;
	bool m_pen_configured = false;
	pen_index_t m_cfg_pen = 0;
	memory_array m_ram;
	memory_array m_ram_ext;
};

DECLARE_DEVICE_TYPE(TILEMAP, tilemap_device)

extern template class device_finder<tilemap_device, false>;
extern template class device_finder<tilemap_device, true>;

#endif // KIRO_EMU_VIDEO_TILEMAP_H
