// Tilemaps: mappings between positions and video memory, dirty tracking,
// the pen-to-layer tables, rendering of single tiles, saved state, and the
// machine's list of tilemaps.
#include "emu/video/tilemap.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/memory/emumem.h"
#include "emu/state/save.h"
#include "emu/video/drawgfx.h"
#include "host/services/osdcore.h"

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

// The owner is handed to both delegates. The object is only a shell until one of the init forms
// has run: its tables and bitmaps are empty and its manager pointer is null.
tilemap_t::tilemap_t(device_t &owner) :
	m_scan_mapper(owner),
	m_info_getter(owner),
	m_pixels(),
	m_pixel_flags()
{
}

tilemap_t::~tilemap_t() = default;

// Goes through the manager, which init_common sets, so it must not be called on a tilemap that has
// not been initialised.
running_machine &tilemap_t::machine() const
{
	return m_list_manager->machine();
}

// Takes a custom order. The mapper is resolved before init_common, because mappings_create calls
// it for the grid positions while it sizes the tables.
tilemap_t &tilemap_t::init(tilemap_manager &manager, device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info,
		tilemap_mapper_delegate mapper, u16 tilewidth, u16 tileheight, u32 cols, u32 rows)
{
	m_scan_mapper = std::move(mapper);
	m_scan_mapper.resolve();
	init_common(manager, decoder, std::move(tile_get_info), tilewidth, tileheight, cols, rows);
	return *this;
}

// Takes a standard order and wraps the matching static scan function in the same delegate the
// custom form uses, so the mapping code has one path for both.
tilemap_t &tilemap_t::init(tilemap_manager &manager, device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info,
		tilemap_standard_mapper mapper, u16 tilewidth, u16 tileheight, u32 cols, u32 rows)
{
	using scan_fn = u32 (*)(u32, u32, u32, u32) noexcept;
	// Indexed directly by tilemap_standard_mapper, so the rows must stay in the order of that
	// enum.
	static constexpr struct { scan_fn fn; const char *name; } scans[SCAN_COUNT] = {
		{ &tilemap_t::scan_rows, "tilemap_t::scan_rows" },
		{ &tilemap_t::scan_rows_flip_x, "tilemap_t::scan_rows_flip_x" },
		{ &tilemap_t::scan_rows_flip_y, "tilemap_t::scan_rows_flip_y" },
		{ &tilemap_t::scan_rows_flip_xy, "tilemap_t::scan_rows_flip_xy" },
		{ &tilemap_t::scan_cols, "tilemap_t::scan_cols" },
		{ &tilemap_t::scan_cols_flip_x, "tilemap_t::scan_cols_flip_x" },
		{ &tilemap_t::scan_cols_flip_y, "tilemap_t::scan_cols_flip_y" },
		{ &tilemap_t::scan_cols_flip_xy, "tilemap_t::scan_cols_flip_xy" },
	};
	// As unsigned, a negative value becomes a large one, so this single test rejects negatives,
	// SCAN_COUNT and anything above it before the table is indexed.
	if (unsigned(mapper) >= unsigned(SCAN_COUNT))
		throw emu_fatalerror("Tilemap init unknown mapper %d", int(mapper));
	const scan_fn fn = scans[mapper].fn;
	m_scan_mapper.set([fn](u32 c, u32 r, u32 nc, u32 nr) { return fn(c, r, nc, nr); }, scans[mapper].name);
	init_common(manager, decoder, std::move(tile_get_info), tilewidth, tileheight, cols, rows);
	return *this;
}

// The steps build on each other: sizes come before the scroll arrays and bitmaps, the pen table
// before the loop that fills it, and registration for saving last, when the vectors have their
// final size.
void tilemap_t::init_common(tilemap_manager &manager, device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info,
		u16 tilewidth, u16 tileheight, u32 cols, u32 rows)
{
	m_list_manager = &manager;
	// Null for a plain tilemap, set when this object is also a device. The save items are
	// registered under it, and the manager's destructor uses it to tell which tilemaps it may
	// delete.
	m_as_device = dynamic_cast<device_t *>(this);
	m_gfx_source = &decoder;
	m_colour_palette = decoder.palette();
	m_chain_next = nullptr;

	m_tile_rows = rows;
	m_tile_cols = cols;
	m_cell_width = tilewidth;
	m_cell_height = tileheight;
	m_pixel_width = cols * tilewidth;
	m_pixel_height = rows * tileheight;

	m_info_getter = std::move(tile_get_info);
	m_info_getter.resolve();

	m_enable = true;
	// Flip has to be cleared before mappings_create runs below, since the mapping is built from
	// it.
	m_attributes = 0;
	m_whole_map_dirty = true;
	m_nothing_dirty = false;
	m_palette_offset = 0;
	m_gfx_seen = 0;
	std::fill(std::begin(m_gfx_seq_seen), std::end(m_gfx_seq_seen), 0);
	m_scrollrows = 1;
	m_scrollcols = 1;

	// One entry per pixel row and per pixel column, which is the largest band count the setters
	// accept, so changing the number of bands needs no resizing.
	m_rowscroll.assign(m_pixel_height, 0);
	m_colscroll.assign(m_pixel_width, 0);
	m_dx = m_dx_flipped = m_dy = m_dy_flipped = 0;

	m_pixels.allocate(int(m_pixel_width), int(m_pixel_height));
	m_pixel_flags.allocate(int(m_pixel_width), int(m_pixel_height));

	m_pen_flag_map.assign(256 * 256, 0);
	mappings_create();

	// Puts the fields back to their defaults, so the callback's first tile does not start from
	// values of an earlier setup.
	m_scratch_info = tile_data();
	m_scratch_info.gfx_source = &decoder;

	// With pen and mask both 0, all 256 pens of a group match, so the pens of every group start
	// out in layer 0 alone.
	for (int group = 0; group < 256; group++)
		map_pens_to_layer(group, 0, 0, PIXF_LAYER0);

	const int index = m_save_index = manager.next_save_index();
	save_manager &save = manager.machine().save();
	// Registers one item by element size and element count. The save index keeps items of the same
	// name apart when there are several tilemaps.
	const auto item = [&](const char *name, void *data, u32 size, u32 count) {
		save.save_memory(m_as_device, "tilemap", nullptr, u32(index), name, data, size, count, 1, 0);
	};
	item("m_enable", &m_enable, 1, 1);
	item("m_attributes", &m_attributes, 1, 1);
	item("m_palette_offset", &m_palette_offset, 4, 1);
	item("m_scrollrows", &m_scrollrows, 4, 1);
	item("m_scrollcols", &m_scrollcols, 4, 1);
	// The save system is given the addresses of the vectors' storage, so neither scroll vector may
	// be reallocated after this point.
	item("m_rowscroll", m_rowscroll.data(), 4, m_pixel_height);
	item("m_colscroll", m_colscroll.data(), 4, m_pixel_width);
	item("m_dx", &m_dx, 4, 1);
	item("m_dx_flipped", &m_dx_flipped, 4, 1);
	item("m_dy", &m_dy, 4, 1);
	item("m_dy_flipped", &m_dy_flipped, 4, 1);
	// Rendered pixels, tile states and index tables are not registered above; postload rebuilds
	// the tables from the restored flip bits and has the tiles drawn again.
	save.register_postload(save_manager::save_prepost_delegate(&tilemap_t::postload, "tilemap_t::postload", this));
}

// Row orders step along a row first. In a grid of 4 columns and 3 rows, column 1 of row 2 is index
// 9; flipping X gives 10, flipping Y gives 1 and flipping both gives 2.
tilemap_t::u32 tilemap_t::scan_rows(u32 col, u32 row, u32 num_cols, u32) noexcept { return row * num_cols + col; }
tilemap_t::u32 tilemap_t::scan_rows_flip_x(u32 col, u32 row, u32 num_cols, u32) noexcept { return row * num_cols + (num_cols - 1 - col); }
tilemap_t::u32 tilemap_t::scan_rows_flip_y(u32 col, u32 row, u32 num_cols, u32 num_rows) noexcept { return (num_rows - 1 - row) * num_cols + col; }
tilemap_t::u32 tilemap_t::scan_rows_flip_xy(u32 col, u32 row, u32 num_cols, u32 num_rows) noexcept { return (num_rows - 1 - row) * num_cols + (num_cols - 1 - col); }
// Column orders step down a column first. For the same position, column 1 of row 2 in the 4 by 3
// grid, the index is 5; flipping X gives 8, flipping Y gives 3 and flipping both gives 6.
tilemap_t::u32 tilemap_t::scan_cols(u32 col, u32 row, u32, u32 num_rows) noexcept { return col * num_rows + row; }
tilemap_t::u32 tilemap_t::scan_cols_flip_x(u32 col, u32 row, u32 num_cols, u32 num_rows) noexcept { return (num_cols - 1 - col) * num_rows + row; }
tilemap_t::u32 tilemap_t::scan_cols_flip_y(u32 col, u32 row, u32, u32 num_rows) noexcept { return col * num_rows + (num_rows - 1 - row); }
tilemap_t::u32 tilemap_t::scan_cols_flip_xy(u32 col, u32 row, u32 num_cols, u32 num_rows) noexcept { return (num_cols - 1 - col) * num_rows + (num_rows - 1 - row); }

// A flip moves tiles to other places on the map, so both index tables are rebuilt and the whole
// map is marked dirty. Setting the current value again costs nothing.
void tilemap_t::set_flip(u32 attributes)
{
	if (m_attributes != attributes)
	{
		m_attributes = u8(attributes);
		mappings_update();
	}
}

void tilemap_t::postload()
{
	// counts come back from outside: the band modes divide by them
	if (m_scrollrows < 1 || m_scrollrows > m_pixel_height)
	{
		osd_printf_warning("Tilemap %d: restored row scroll count %u out of range, using 1\n", m_save_index, m_scrollrows);
		m_scrollrows = 1;
	}
	if (m_scrollcols < 1 || m_scrollcols > m_pixel_width)
	{
		osd_printf_warning("Tilemap %d: restored column scroll count %u out of range, using 1\n", m_save_index, m_scrollcols);
		m_scrollcols = 1;
	}
	// The restored flip bits may differ from those the tables were built with, and the bitmaps
	// still show the state before the load.
	mappings_update();
}

// Sizes the tables once, from the grid and the highest index the mapper returns; later flips only
// refill them.
void tilemap_t::mappings_create()
{
	// An empty grid skips the scan and leaves this at 0, which gives a memory table of one entry
	// that no tile uses.
	u32 max_index = 0;
	if (m_tile_rows != 0 && m_tile_cols != 0)
		for (u32 row = 0; row < m_tile_rows; row++)
			for (u32 col = 0; col < m_tile_cols; col++)
				max_index = std::max(max_index, m_scan_mapper(col, row, m_tile_cols, m_tile_rows));
	m_mem_to_log.resize(std::size_t(max_index) + 1);
	m_log_to_mem.resize(std::size_t(m_tile_rows) * m_tile_cols);
	m_tile_state.resize(std::size_t(m_tile_rows) * m_tile_cols);
	mappings_update();
}

// Asks the mapper about the unflipped position but stores the result under the flipped one, so the
// mapper need not know about flipping. If two positions share a memory index, the later one stays
// in m_mem_to_log.
void tilemap_t::mappings_update()
{
	// Indexes the mapper does not produce keep this marker, by which mark_tile_dirty ignores
	// writes to memory that shows no tile.
	std::fill(m_mem_to_log.begin(), m_mem_to_log.end(), 0xffffffff);
	const u32 count = m_tile_rows * m_tile_cols;
	for (u32 logindex = 0; logindex < count; logindex++)
	{
		const u32 col = logindex % m_tile_cols;
		const u32 row = logindex / m_tile_cols;
		const u32 memindex = m_scan_mapper(col, row, m_tile_cols, m_tile_rows);
		// Mirrors the column within the grid: with 64 columns, column 0 goes to 63 and column 10
		// to 53.
		const u32 fcol = (m_attributes & TILEMAP_ATTR_FLIP_X) ? (m_tile_cols - 1 - col) : col;
		const u32 frow = (m_attributes & TILEMAP_ATTR_FLIP_Y) ? (m_tile_rows - 1 - row) : row;
		const u32 flogindex = frow * m_tile_cols + fcol;
		// a mapper that breaks its promise must not write past the table
		if (memindex < m_mem_to_log.size())
			m_mem_to_log[memindex] = flogindex;
		m_log_to_mem[flogindex] = memindex;
	}
	mark_all_dirty();
}

// Takes a memory index, not a map position, so write handlers can pass what they computed from an
// address. Indexes past the table or without a tile are ignored.
void tilemap_t::mark_tile_dirty(u32 memindex)
{
	if (memindex < m_mem_to_log.size() && m_mem_to_log[memindex] != 0xffffffff)
	{
		m_tile_state[m_mem_to_log[memindex]] = TILE_STATE_DIRTY;
		m_nothing_dirty = false;
	}
}

// Sets the layers of the pens that equal pen in the bits of mask. For example, pen 0x10 with mask
// 0xf0 selects pens 0x10 to 0x1f. A pen with bits outside the mask matches nothing.
void tilemap_t::map_pens_to_layer(int group, u32 pen, u32 mask, u8 layermask)
{
	const u32 start = pen & mask;
	// The inverted mask sets the high bits, so the end of the range is usually far above 255 and
	// has to be cut to the table.
	u32 stop = pen | ~mask;
	if (stop >= 255)
		stop = 255;
	if (start > stop)
		return;
	bool changed = false;
	for (u32 entry = start; entry <= stop; entry++)
		if ((entry & mask) == pen)
			set_pen_flags(u32(group), entry, layermask, changed);
	// The flags map holds layer bits copied from the table, so a changed entry makes rendered
	// tiles stale. An unchanged table costs no redraw.
	if (changed)
		mark_all_dirty();
}

// Rewrites group 0 only: the given pen is in no layer and the other pens are in layer 0. A pen
// above 255 matches no entry, which leaves all of them in layer 0.
void tilemap_t::set_transparent_pen(pen_index_t pen)
{
	bool changed = false;
	for (u32 entry = 0; entry < 256; entry++)
		set_pen_flags(0, entry, entry == pen ? 0 : PIXF_LAYER0, changed);
	if (changed)
		mark_all_dirty();
}

// A set bit takes that pen out of a layer, fgmask for layer 0 and bgmask for layer 1. With fgmask
// 1 and bgmask 0, pen 0 gets 0x20 and pens 1 to 31 get 0x30. Pens from 32 up keep their flags.
void tilemap_t::set_transmask(int group, u32 fgmask, u32 bgmask)
{
	bool changed = false;
	for (u32 pen = 0; pen < 32; pen++)
	{
		const u8 flags = u8((((fgmask >> pen) & 1) ? 0 : PIXF_LAYER0) | (((bgmask >> pen) & 1) ? 0 : PIXF_LAYER1));
		set_pen_flags(u32(group), pen, flags, changed);
	}
	if (changed)
		mark_all_dirty();
}

// Gives each colour of the set the pen group of the same number, up to 256 groups. Layer 1 gets
// every pen of the 32; without a palette, so does layer 0.
void tilemap_t::configure_groups(gfx_element &gfx, u16 transcolor)
{
	for (u32 color = 0; color < gfx.color_count() && color < 256; color++)
		set_transmask(int(color), m_colour_palette ? m_colour_palette->transpen_mask(gfx, color, transcolor) : 0, 0);
}

// Compares the sets used by rendered tiles with the sequence numbers noted for them. It also
// stores the new numbers, so a change is reported by one call and not by the next.
bool tilemap_t::gfx_sets_changed()
{
	bool changed = false;
	for (u32 bits = m_gfx_seen, n = 0; bits != 0; bits >>= 1, n++)
	{
		if (!(bits & 1))
			continue;
		const gfx_element *gfx = m_gfx_source->gfx(int(n));
		// A set that is gone counts as sequence 0, the same value tile_update notes for a missing
		// set.
		const u32 seq = gfx ? gfx->dirty_sequence() : 0;
		if (seq != m_gfx_seq_seen[n])
		{
			m_gfx_seq_seen[n] = seq;
			changed = true;
		}
	}
	return changed;
}

// Brings both bitmaps up to date, redrawing dirty tiles only. It returns early when nothing was
// marked since the last pass.
void tilemap_t::pixmap_update()
{
	if (gfx_sets_changed())
		mark_all_dirty();
	if (m_nothing_dirty)
		return;
	if (m_whole_map_dirty || gfx_sets_changed())
	{
		std::fill(m_tile_state.begin(), m_tile_state.end(), TILE_STATE_DIRTY);
		m_whole_map_dirty = false;
		// All tiles are about to be fetched again, and tile_update notes the sets they use now, so
		// sets no longer in use drop out.
		m_gfx_seen = 0;
	}
	u32 logindex = 0;
	for (u32 row = 0; row < m_tile_rows; row++)
		for (u32 col = 0; col < m_tile_cols; col++, logindex++)
			if (m_tile_state[logindex] == TILE_STATE_DIRTY)
				tile_update(logindex, col, row);
	m_nothing_dirty = true;
}

// Renders one tile. The column and row are places in the flipped map, and the index table leads
// back to the memory index the callback expects.
void tilemap_t::tile_update(u32 logindex, u32 col, u32 row)
{
	const u32 memindex = m_log_to_mem[logindex];
	m_info_getter(*this, m_scratch_info, memindex);

	// The tile's own flip and the map's flip cancel out: 1 and 1 give 0, so a tile flipped in X on
	// a map flipped in X is drawn as stored. Bits 4 to 6 pass through as forced layers.
	const u8 flags = u8((m_scratch_info.flags ^ m_attributes) & 0x03) | u8(m_scratch_info.flags & 0x70);
	const u32 x0 = u32(m_cell_width) * col;
	const u32 y0 = u32(m_cell_height) * row;
	m_tile_state[logindex] = tile_draw(m_scratch_info.pen_bytes, x0, y0, m_scratch_info.pen_base, m_scratch_info.category,
			m_scratch_info.group, flags, m_scratch_info.pen_and_mask);
	// Forced layers override the bitmask. The mask pass edits flags that tile_draw has just
	// written, so it has to come second.
	if ((m_scratch_info.flags & 0x70) == 0 && m_scratch_info.mask_bits)
		m_tile_state[logindex] = tile_apply_bitmask(m_scratch_info.mask_bits, x0, y0, m_scratch_info.category, flags);

	const u8 gfxnum = m_scratch_info.gfx_index;
	// The seen sets are bits of a 32-bit word, so sets numbered 32 and up are not watched for
	// changes. The sequence is noted at a set's first use.
	if (gfxnum != 0xff && gfxnum < 32 && !(m_gfx_seen & (1u << gfxnum)))
	{
		m_gfx_seen |= 1u << gfxnum;
		const gfx_element *gfx = m_gfx_source->gfx(gfxnum);
		m_gfx_seq_seen[gfxnum] = gfx ? gfx->dirty_sequence() : 0;
	}
}

// Reads the pens in stored order and flips by choosing where each one lands. The result has a bit
// set for each layer that differs between pixels, and is 0 when all pixels of the tile agree.
tilemap_t::u8 tilemap_t::tile_draw(const u8 *pendata, u32 x0, u32 y0, u32 palette_base, u8 category, u8 group, u8 flags, u8 pen_mask)
{
	if (m_cell_width == 0 || m_cell_height == 0)
		return 0xff;
	const u8 *penmap = &m_pen_flag_map[u32(group) * 256];
	// The category and forced layers are the same for the whole tile, so they go into the pixel
	// flags but stay out of the result.
	const u8 pixcat = u8(category | (flags & 0x70));
	int dy = 1;
	u32 y = y0;
	if (flags & TILEF_FLIP_Y)
	{
		// Starts on the last line and walks up; adding -1 as an unsigned value wraps to a
		// subtraction.
		y = y0 + m_cell_height - 1;
		dy = -1;
	}
	const bool flipx = flags & TILEF_FLIP_X;
	// a callback that gives no pens gets a tile of pen 0, not a crash
	static const u8 no_pen = 0;
	const int step = pendata ? 1 : 0;
	if (!pendata)
		pendata = &no_pen;
	u8 andmask = 0xff, ormask = 0;
	for (u16 ty = 0; ty < m_cell_height; ty++, y += u32(dy))
	{
		u16 *pixptr = &m_pixels.pix(int(y), int(x0));
		u8 *flagsptr = &m_pixel_flags.pix(int(y), int(x0));
		for (u16 tx = 0; tx < m_cell_width; tx++)
		{
			const u16 x = flipx ? u16(m_cell_width - 1 - tx) : tx;
			const u8 pen = u8(*pendata & pen_mask);
			pendata += step;
			const u8 map = penmap[pen];
			pixptr[x] = u16(palette_base + pen);
			flagsptr[x] = u8(map | pixcat);
			andmask &= map;
			ormask |= map;
		}
	}
	// Pens with flags 0x10 and 0x00 in one tile leave andmask 0 and ormask 0x10, so the result is
	// 0x10. If all have 0x10, it is 0.
	return andmask ^ ormask;
}

// Takes pixels whose mask bit is clear out of all layers, keeping their category, and works out
// the tile's state again from the flags left behind.
tilemap_t::u8 tilemap_t::tile_apply_bitmask(const u8 *maskdata, u32 x0, u32 y0, u8 category, u8 flags)
{
	int dy = 1;
	u32 y = y0;
	if (flags & TILEF_FLIP_Y)
	{
		y = y0 + m_cell_height - 1;
		dy = -1;
	}
	const bool flipx = flags & TILEF_FLIP_X;
	u8 andmask = 0xff, ormask = 0;
	u32 bit = 0;
	for (u16 ty = 0; ty < m_cell_height; ty++, y += u32(dy))
	{
		u8 *flagsptr = &m_pixel_flags.pix(int(y), int(x0));
		for (u16 tx = 0; tx < m_cell_width; tx++, bit++)
		{
			const u16 x = flipx ? u16(m_cell_width - 1 - tx) : tx;
			if (!((maskdata[bit / 8] >> (7 - bit % 8)) & 1))
				flagsptr[x] = category;
			andmask &= flagsptr[x];
			ormask |= flagsptr[x];
		}
	}
	return andmask ^ ormask;
}


// Device tilemaps are unlinked but not deleted, as the device tree destroys them. What then
// remains in the list was allocated by create and is deleted here.
tilemap_manager::~tilemap_manager()
{
	// device tilemaps go with the device tree
	for (bool found = true; found;)
	{
		found = false;
		tilemap_t *prev = nullptr;
		for (tilemap_t *map = m_head; map; prev = map, map = map->m_chain_next)
			if (map->m_as_device)
			{
				(prev ? prev->m_chain_next : m_head) = map->m_chain_next;
				if (m_tail == map)
					m_tail = prev;
				map->m_chain_next = nullptr;
				m_count--;
				found = true;
				break;
			}
	}
	while (m_head)
	{
		tilemap_t *map = m_head;
		m_head = map->m_chain_next;
		if (!m_head)
			m_tail = nullptr;
		m_count--;
		delete map;
	}
}

// An empty tail means an empty list, in which case the new tilemap becomes the head.
tilemap_t &tilemap_manager::append(tilemap_t &tmap) noexcept
{
	tmap.m_chain_next = nullptr;
	(m_tail ? m_tail->m_chain_next : m_head) = &tmap;
	m_tail = &tmap;
	m_count++;
	return tmap;
}

tilemap_t &tilemap_manager::create(device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info, tilemap_mapper_delegate mapper,
		std::uint16_t tilewidth, std::uint16_t tileheight, std::uint32_t cols, std::uint32_t rows, tilemap_t *allocated)
{
	// Holds a newly allocated tilemap while init can still throw. A tilemap supplied by the caller
	// is not put in it, so a failed init does not delete that one.
	std::unique_ptr<tilemap_t> owned(allocated ? nullptr : new tilemap_t(machine().root_device()));
	tilemap_t &tmap = allocated ? *allocated : *owned;
	tmap.init(*this, decoder, std::move(tile_get_info), std::move(mapper), tilewidth, tileheight, cols, rows);
	// From here the list owns a plain tilemap. The append that follows cannot throw, so nothing
	// can be lost in between.
	owned.release();
	return append(tmap);
}

tilemap_t &tilemap_manager::create(device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info, tilemap_standard_mapper mapper,
		std::uint16_t tilewidth, std::uint16_t tileheight, std::uint32_t cols, std::uint32_t rows, tilemap_t *allocated)
{
	std::unique_ptr<tilemap_t> owned(allocated ? nullptr : new tilemap_t(machine().root_device()));
	tilemap_t &tmap = allocated ? *allocated : *owned;
	tmap.init(*this, decoder, std::move(tile_get_info), mapper, tilewidth, tileheight, cols, rows);
	owned.release();
	return append(tmap);
}

void tilemap_manager::set_flip_all(std::uint32_t attributes)
{
	for (tilemap_t *map = m_head; map; map = map->m_chain_next)
		map->set_flip(attributes);
}

void tilemap_manager::mark_all_dirty()
{
	for (tilemap_t *map = m_head; map; map = map->m_chain_next)
		map->mark_all_dirty();
}


//-------------------------------------------------
//  the tilemap device
//-------------------------------------------------

// The records name the source as the framework's other files do, not by
// the compiler's path.
const emu::detail::device_type_impl<tilemap_device> TILEMAP(
		&emu::detail::create_device<tilemap_device>, typeid(tilemap_device), "tilemap", "Tilemap", "src/emu/tilemap",
		tilemap_device::unemulated_features(), tilemap_device::imperfect_features());

template class device_finder<tilemap_device, false>;
template class device_finder<tilemap_device, true>;

// The decoder tag is a placeholder until set_gfxdecode is called. The device_t base is built
// first, so the tilemap base can be given it as owner.
tilemap_device::tilemap_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, TILEMAP, tag, owner, clock),
	tilemap_t(static_cast<device_t &>(*this)),
	m_decoder_finder(*this, finder_base::DUMMY_TAG),
	m_info_cb(*this),
	m_custom_scan(*this)
{
}

tilemap_device::~tilemap_device() = default;

// Checks the configuration, creates the tilemap in this very object, then binds the video RAM. The
// checks come first so that a failed start registers nothing.
void tilemap_device::device_start()
{
	if (m_info_cb.isnull())
		throw emu_fatalerror("Tilemap device '%s' has no get info callback!", tag());
	if (m_std_scan == SCAN_COUNT && m_custom_scan.isnull())
		throw emu_fatalerror("Tilemap device '%s' has no mapper callback!", tag());
	if (!m_decoder_finder->started())
		throw device_missing_dependencies();

	m_info_cb.resolve();
	if (!m_custom_scan.isnull())
		m_custom_scan.resolve();

	// Passing this makes the manager initialise and link the device itself instead of allocating a
	// tilemap.
	if (m_std_scan == SCAN_COUNT)
		machine().tilemap().create(*m_decoder_finder, m_info_cb, m_custom_scan, m_cfg_tile_width, m_cfg_tile_height,
				m_cfg_columns, m_cfg_rows, this);
	else
		machine().tilemap().create(*m_decoder_finder, m_info_cb, m_std_scan, m_cfg_tile_width, m_cfg_tile_height,
				m_cfg_columns, m_cfg_rows, this);

	// The extra share is looked up only if the main one exists, and both use the same entry size.
	if (memory_share *const share = memshare(tag()))
	{
		// the handlers divide by the entry size
		if (m_entry_size < 1)
			throw emu_fatalerror("Tilemap device '%s' has video RAM but an entry size of %d", tag(), int(m_entry_size));
		m_ram.set(*share, m_entry_size);
		if (memory_share *const ext = memshare(std::string(tag()) + "_ext"))
			m_ram_ext.set(*ext, m_entry_size);
	}

	// Has to follow create, which sizes the pen table and resets it to layer 0.
	if (m_pen_configured)
		set_transparent_pen(m_cfg_pen);
}

// Merges the written bits into video RAM and marks the entries they touch. The bounds test works
// in 64 bits, so a large offset cannot wrap round and pass.
template <typename T>
void tilemap_device::write_entry(memory_array &ram, offs_t offset, T data, T mem_mask)
{
	if (!ram.base())
		throw emu_fatalerror("Tilemap device '%s' has no video RAM to write", tag());
	// a mapping wider than the share writes nothing past its end
	if (std::uint64_t(offset) * sizeof(T) + sizeof(T) > ram.bytes())
		return;
	T &word = static_cast<T *>(ram.base())[offset];
	// Only bits set in mem_mask change: writing 0xabcd over 0x1234 with mask 0x00ff leaves 0x12cd.
	word = T((word & ~mem_mask) | (data & mem_mask));

	const std::int32_t e = m_entry_size;
	// Converts the access offset to an entry number by way of bytes. A 16-bit write at offset 5
	// starts at byte 10, which is entry 10, 5 or 2 for entries of 1, 2 or 4 bytes.
	const std::uint32_t k = std::uint32_t(std::uint64_t(offset) * sizeof(T) / std::uint32_t(e));
	mark_tile_dirty(k);
	if constexpr (sizeof(T) == 2)
	{
		if (e <= 1)
			mark_tile_dirty(k + 1);
	}
	else if constexpr (sizeof(T) == 4)
	{
		if (e <= 3)
			mark_tile_dirty(k + 1);
		// Four bytes written over one-byte entries touch four of them, so the last two are marked
		// here.
		if (e <= 1)
		{
			mark_tile_dirty(k + 2);
			mark_tile_dirty(k + 3);
		}
	}
}

void tilemap_device::write8(offs_t offset, std::uint8_t data) { write_entry<std::uint8_t>(m_ram, offset, data, 0xff); }
void tilemap_device::write16(offs_t offset, std::uint16_t data, std::uint16_t mem_mask) { write_entry(m_ram, offset, data, mem_mask); }
void tilemap_device::write32(offs_t offset, std::uint32_t data, std::uint32_t mem_mask) { write_entry(m_ram, offset, data, mem_mask); }
// The extra share is indexed by entry like the main one, so a write to either marks the same tile.
void tilemap_device::write8_ext(offs_t offset, std::uint8_t data) { write_entry<std::uint8_t>(m_ram_ext, offset, data, 0xff); }
void tilemap_device::write16_ext(offs_t offset, std::uint16_t data, std::uint16_t mem_mask) { write_entry(m_ram_ext, offset, data, mem_mask); }
void tilemap_device::write32_ext(offs_t offset, std::uint32_t data, std::uint32_t mem_mask) { write_entry(m_ram_ext, offset, data, mem_mask); }
