// The tile grid: which tiles render again after each kind of dirtying, the
// two mappings, the pen-to-layer tables, flipping, the machine's list and
// the saved state with its checks after a load.
#include "tilemap_fixture.h"

#include "emu/emu_exception.h"
#include "emu/state/save.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using tmtest::maprig;

// Checks the bookkeeping of the tile grid, in many tests by counting callbacks: something is
// dirtied, the map is updated, and the number of get-info calls tells how many tiles rendered
// again. Such a count means something only after an earlier update has left the map clean, because
// a new map is wholly dirty. Pixels, pen tables and tile states are read directly where a count
// says too little. The save tests find the registered items by name, write into their memory as a
// load would and then run the postload hooks. The last test follows a manager's destruction.
TEST(Tilemap, NewMapIsWhollyDirtyAndTheFirstCallSeesTheInitialRecord)
{
	maprig m;
	tile_data first;
	bool seen = false;
	m.extra = nullptr;
	tilemap_get_info_delegate info(m.r.t.root());
	int calls = 0;
	info.set([&](tilemap_t &, tile_data &tile, std::uint32_t) {
		// Copied before pen_bytes is set below, so that the copy shows the defaults the map hands
		// out; later calls leave it alone.
		if (!seen)
			first = tile;
		seen = true;
		calls++;
		tile.pen_bytes = m.pens.data();
	}, "info");
	tilemap_t &map = m.r.machine->tilemap().create(m.gfx, info, SCAN_ROWS, 8, 8, 8, 8);
	map.pixmap_update();
	// One call for each of the 8 × 8 tiles.
	EXPECT_EQ(calls, 64);
	EXPECT_EQ(first.pen_and_mask, 0xff);
	EXPECT_EQ(first.gfx_index, 0xff);
	EXPECT_EQ(first.pen_bytes, nullptr);
	EXPECT_EQ(first.gfx_source, &m.gfx);
	EXPECT_TRUE(map.nothing_dirty());
	// clean: nothing to do
	calls = 0;
	map.pixmap_update();
	EXPECT_EQ(calls, 0);
}

TEST(Tilemap, PensAreMaskedBeforeTheBaseIsAdded)
{
	maprig m;
	const std::vector<std::uint8_t> pens(64, 0xf3);
	m.extra = [&](tile_data &tile, std::uint32_t) {
		tile.pen_bytes = pens.data();
		tile.pen_and_mask = 0x0f;
		tile.pen_base = 0x100;
	};
	tilemap_t &map = m.create();
	map.pixmap_update();
	// (0xf3 & 0x0f) + 0x100 = 0x103. With the base added before the mask the result would be 3.
	EXPECT_EQ(map.pixels().pix(0, 0), 0x103);
	EXPECT_EQ(map.pixels().pix(63, 63), 0x103);
}

TEST(Tilemap, MarkingAMemoryIndexRendersOnlyTheTileThatShowsIt)
{
	maprig m;
	// positions 0 and 1 of row 0 share memory index 0; index 1 is unused
	tilemap_t &map = m.create([](std::uint32_t c, std::uint32_t r, std::uint32_t nc, std::uint32_t) {
		// Columns 0 and 1 of row 0 both give 0, so one memory index has two positions, while the
		// table back to positions has room for one of them.
		return (r == 0 && c == 1) ? 0 : r * nc + c;
	});
	EXPECT_EQ(map.memory_table_size(), 64u);
	EXPECT_EQ(m.update(map), 64);
	// A new base makes a rendered tile tell itself apart from an old one: pen 0 of index 0 becomes
	// 1000 where it renders again.
	m.base = 1000;
	map.mark_tile_dirty(0);
	EXPECT_EQ(m.update(map), 1);
	EXPECT_EQ(m.indexes, std::vector<std::uint32_t>{ 0 });
	EXPECT_EQ(map.pixels().pix(0, 0), 0);          // logical 0: old
	EXPECT_EQ(map.pixels().pix(0, 8), 1000);       // logical 1: the later one wins
	// 1 lies inside the table but is shown by no tile, 64 is the first index past the table, and
	// 0xffffffff is the mark for no position.
	for (std::uint32_t unused : { 1u, 64u, 0xffffffffu })
	{
		map.mark_tile_dirty(unused);
		EXPECT_TRUE(map.nothing_dirty()) << unused;
		EXPECT_EQ(m.update(map), 0) << unused;
	}
}

TEST(Tilemap, AChangedSetDirtiesTheWholeMapEvenForOneTile)
{
	maprig m;
	// Tile 9 alone uses set 1; the others name no set.
	m.extra = [](tile_data &tile, std::uint32_t index) { tile.gfx_index = index == 9 ? 1 : 0xff; };
	tilemap_t &map = m.create();
	EXPECT_EQ(m.update(map), 64);
	EXPECT_EQ(m.update(map), 0);
	m.gfx.gfx(0)->mark_all_dirty(); // not used by any tile
	EXPECT_EQ(m.update(map), 0);
	// One character of a set that one tile uses is enough to render all 64 tiles again, and the
	// update after that finds nothing left to do.
	m.gfx.gfx(1)->mark_dirty(0);
	EXPECT_EQ(m.update(map), 64);
	EXPECT_EQ(m.update(map), 0);
}

TEST(Tilemap, PenTables)
{
	maprig m;
	tilemap_t &map = m.create();
	for (int g : { 0, 1, 255 })
		for (std::uint32_t pen : { 0u, 7u, 255u })
			EXPECT_EQ(map.pen_flags(g, pen), PIXF_LAYER0);

	map.map_pen_to_layer(0, 3, PIXF_LAYER2);
	map.map_pen_to_layer(1, 5, PIXF_LAYER1);
	// Pen 300 is past the 256 pens of a group, so no pen becomes transparent, but group 0 is still
	// reset: pen 3 loses its layer 2. Group 1 is not touched.
	map.set_transparent_pen(300);
	EXPECT_EQ(map.pen_flags(0, 3), PIXF_LAYER0);
	EXPECT_EQ(map.pen_flags(1, 5), PIXF_LAYER1);

	map.set_transparent_pen(0);
	EXPECT_EQ(map.pen_flags(0, 0), 0);
	EXPECT_EQ(map.pen_flags(0, 1), PIXF_LAYER0);
	EXPECT_EQ(map.pen_flags(1, 0), PIXF_LAYER0);

	// a pen with bits outside its mask matches nothing, and dirties nothing
	m.update(map);
	// 0x13 has low bits that pen & 0xf0 cannot have, so no pen compares equal. The update before
	// this call left the map clean, which is what makes the dirty check below count.
	map.map_pens_to_layer(2, 0x13, 0xf0, PIXF_LAYER2);
	for (std::uint32_t pen = 0; pen < 256; pen++)
		ASSERT_EQ(map.pen_flags(2, pen), PIXF_LAYER0) << pen;
	EXPECT_TRUE(map.nothing_dirty());
	// writing present values dirties nothing either
	map.set_transparent_pen(0);
	EXPECT_TRUE(map.nothing_dirty());

	// pen & 0xf0 equals 0x10 for pens 0x10 to 0x1f; 0x0f and 0x20 are the neighbours just outside.
	map.map_pens_to_layer(2, 0x10, 0xf0, PIXF_LAYER2);
	EXPECT_EQ(map.pen_flags(2, 0x0f), PIXF_LAYER0);
	EXPECT_EQ(map.pen_flags(2, 0x10), PIXF_LAYER2);
	EXPECT_EQ(map.pen_flags(2, 0x1f), PIXF_LAYER2);
	EXPECT_EQ(map.pen_flags(2, 0x20), PIXF_LAYER0);
	EXPECT_FALSE(map.nothing_dirty());

	// set mask bits: transparent in that layer; pens from 32 kept
	map.set_transmask(3, 0x1, 0x2);
	// Bit n of the two masks stands for pen n in layers 0 and 1. Pen 0 is set in the first mask
	// and keeps layer 1, pen 1 is set in the second and keeps layer 0, and pen 2 is set in neither
	// and has both.
	EXPECT_EQ(map.pen_flags(3, 0), PIXF_LAYER1);
	EXPECT_EQ(map.pen_flags(3, 1), PIXF_LAYER0);
	EXPECT_EQ(map.pen_flags(3, 2), PIXF_LAYER0 | PIXF_LAYER1);
	EXPECT_EQ(map.pen_flags(3, 32), PIXF_LAYER0);
}

TEST(Tilemap, LayerFlagsAndOpacityBits)
{
	maprig m;
	const std::uint8_t none[8] = {};
	// One byte for each line of the tile, the top bit leftmost: 0xf0 keeps columns 0 to 3.
	const std::uint8_t left_half[8] = { 0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0 };
	m.extra = [&](tile_data &tile, std::uint32_t index) {
		tile.category = 5;
		tile.mask_bits = index == 1 ? left_half : none;
		tile.flags = index == 0 ? TILEF_LAYER1 : 0;
	};
	tilemap_t &map = m.create();
	map.pixmap_update();
	// tile 0: forced layer, its bits ignored
	EXPECT_EQ(map.pixel_flags().pix(3, 3), PIXF_LAYER0 | PIXF_LAYER1 | 5);
	EXPECT_EQ(map.tile_state(0), 0);
	// tile 1: left half kept, right half the category alone
	EXPECT_EQ(map.pixel_flags().pix(0, 8 + 3), PIXF_LAYER0 | 5);
	EXPECT_EQ(map.pixel_flags().pix(0, 8 + 4), 5);
	// The state holds the flag bits that differ within the tile. Here pixels with layer 0 stand
	// beside pixels without it, so that bit is set; tiles 0 and 2 are uniform and give 0.
	EXPECT_EQ(map.tile_state(1), PIXF_LAYER0);
	// tile 2: wholly transparent
	EXPECT_EQ(map.pixel_flags().pix(0, 16), 5);
	EXPECT_EQ(map.tile_state(2), 0);
}

TEST(Tilemap, UnknownStandardMapper)
{
	maprig m;
	try
	{
		// The cast forces a value that names no standard mapper. The call has to throw before the
		// map enters the list, as the count at the end shows.
		m.create(8, 8, tilemap_standard_mapper(8));
		FAIL() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ(err.what(), "Tilemap init unknown mapper 8");
	}
	EXPECT_EQ(m.r.machine->tilemap().count(), 0);
}

TEST(Tilemap, StandardMappers)
{
	struct row { tilemap_standard_mapper mapper; std::uint32_t expected; };
	// column 1, row 2 of 4 × 3
	for (const row &r : std::vector<row>{ { SCAN_ROWS, 9 }, { SCAN_ROWS_FLIP_X, 10 }, { SCAN_ROWS_FLIP_Y, 1 }, { SCAN_ROWS_FLIP_XY, 2 },
			{ SCAN_COLS, 5 }, { SCAN_COLS_FLIP_X, 8 }, { SCAN_COLS_FLIP_Y, 3 }, { SCAN_COLS_FLIP_XY, 6 } })
	{
		maprig m;
		tilemap_t &map = m.create(4, 3, r.mapper);
		// Logical indexes run in row order whatever the mapper. SCAN_ROWS gives 2 × 4 + 1 = 9, and
		// its X flip turns column 1 into 2, giving 10. SCAN_COLS gives 1 × 3 + 2 = 5, and its Y
		// flip turns row 2 into 0, giving 3.
		EXPECT_EQ(map.logical_to_memory(2 * 4 + 1), r.expected) << int(r.mapper);
	}
}

TEST(Tilemap, FlippedMapMirrorsPositionsAndTiles)
{
	maprig m;
	// Tile 1 carries a flip of its own, which cancels the flip of the whole map.
	m.extra = [](tile_data &tile, std::uint32_t index) { tile.flags = index == 1 ? TILEF_FLIP_X : 0; };
	tilemap_t &map = m.create();
	map.set_flip(TILEMAP_ATTR_FLIP_X);
	map.pixmap_update();
	// memory 0 (column 0): at column 7, mirrored
	for (std::uint32_t x = 0; x < 8; x++)
		EXPECT_EQ(map.pixels().pix(2, 7 * 8 + 7 - x), 2 * 8 + x) << x;
	// memory 1 flips itself: at column 6, unmirrored
	for (std::uint32_t x = 0; x < 8; x++)
		EXPECT_EQ(map.pixels().pix(2, 6 * 8 + x), 64 + 2 * 8 + x) << x;

	// Setting the flip the map already has must not dirty it.
	map.set_flip(TILEMAP_ATTR_FLIP_X);
	EXPECT_TRUE(map.nothing_dirty());
}

TEST(Tilemap, FlipAllReachesEveryMapOnce)
{
	maprig m;
	tilemap_t &a = m.create();
	tilemap_t &b = m.create(4, 4);
	m.r.machine->tilemap().set_flip_all(3);
	EXPECT_EQ(a.flip(), 3);
	EXPECT_EQ(b.flip(), 3);
	// 3 flips both axes, so the first position shows the last index, 8 × 8 − 1 = 63.
	EXPECT_EQ(a.logical_to_memory(0), 63u);
	// update() restarts its counter on each call, so the sum does not depend on which operand runs
	// first.
	EXPECT_EQ(m.update(a) + m.update(b), 64 + 16);
	m.r.machine->tilemap().set_flip_all(3);
	EXPECT_EQ(m.update(a) + m.update(b), 0);
	m.r.machine->tilemap().mark_all_dirty();
	EXPECT_EQ(m.update(a) + m.update(b), 64 + 16);
}

namespace {

// the registered item of that name, as its memory
void *saved(save_manager &save, const std::string &name, std::uint32_t &count)
{
	// The loop has no bound of its own: a null name past the last item ends it. count comes from
	// the call that matched, so it is meant for use only with a result that is not null.
	for (int i = 0;; i++)
	{
		void *base;
		std::uint32_t size, blocks, stride;
		const char *item = save.indexed_item(i, base, size, count, blocks, stride);
		if (!item)
			return nullptr;
		if (name == item)
			return base;
	}
}

} // anonymous namespace

TEST(Tilemap, SavedItemsAndTheirRestore)
{
	maprig m;
	tilemap_t &a = m.create();
	tilemap_t &b = m.create(4, 2);
	EXPECT_EQ(a.save_index(), 1);
	EXPECT_EQ(b.save_index(), 2);
	save_manager &save = m.r.machine->save();
	struct item { const char *name; std::uint32_t count; };
	// The counts fit map b, the last one looked up: 4 × 2 tiles of 8 × 8 are 32 × 16 pixels, hence
	// 16 row scrolls, one for each line, and 32 column scrolls.
	for (const item &it : std::vector<item>{ { "m_enable", 1 }, { "m_attributes", 1 }, { "m_palette_offset", 1 },
			{ "m_scrollrows", 1 }, { "m_scrollcols", 1 }, { "m_rowscroll", 16 }, { "m_colscroll", 32 },
			{ "m_dx", 1 }, { "m_dx_flipped", 1 }, { "m_dy", 1 }, { "m_dy_flipped", 1 } })
	{
		std::uint32_t count = 0;
		EXPECT_NE(saved(save, std::string("tilemap/1/") + it.name, count), nullptr) << it.name;
		EXPECT_NE(saved(save, std::string("tilemap/2/") + it.name, count), nullptr) << it.name;
		EXPECT_EQ(count, it.count) << it.name;
	}
	EXPECT_THAT(save.callback_names(true), ::testing::Contains("tilemap_t::postload"));

	// a load writes the items; the hook rebuilds for the loaded flip
	m.update(b);
	std::uint32_t count;
	*static_cast<std::uint8_t *>(saved(save, "tilemap/2/m_enable", count)) = 0;
	*static_cast<std::uint8_t *>(saved(save, "tilemap/2/m_attributes", count)) = TILEMAP_ATTR_FLIP_Y;
	*static_cast<std::uint32_t *>(saved(save, "tilemap/2/m_palette_offset", count)) = 0x40;
	*static_cast<std::uint32_t *>(saved(save, "tilemap/2/m_scrollrows", count)) = 2;
	static_cast<std::int32_t *>(saved(save, "tilemap/2/m_rowscroll", count))[1] = -7;
	*static_cast<std::int32_t *>(saved(save, "tilemap/2/m_dy_flipped", count)) = 3;
	save.dispatch_postload();
	EXPECT_FALSE(b.enabled());
	EXPECT_EQ(b.flip(), TILEMAP_ATTR_FLIP_Y);
	EXPECT_EQ(b.palette_offset(), 0x40u);
	EXPECT_EQ(b.scrollrows(), 2u);
	EXPECT_EQ(b.scrollx(1), -7);
	// The loaded flip is in Y, so the value for the flipped map is the one in force.
	EXPECT_EQ(b.scrolldy(), 3);
	// Flipped in Y, row 0 of the two rows shows row 1: 1 × 4 + 0 = 4.
	EXPECT_EQ(b.logical_to_memory(0), 4u);
	// b was clean before the load, so these 4 × 2 = 8 calls come from the hook dirtying the map.
	EXPECT_EQ(m.update(b), 8);
}

TEST(Tilemap, RestoredScrollCountsOutOfRangeBecomeOne)
{
	// 0 is below the range, 17 is one more than the height of 2 × 8 = 16 lines, and 0xffffffff is
	// the largest value the item can hold.
	for (std::uint32_t bad : { 0u, 17u, 0xffffffffu })
	{
		maprig m;
		tilemap_t &map = m.create(4, 2);
		save_manager &save = m.r.machine->save();
		std::uint32_t count;
		*static_cast<std::uint32_t *>(saved(save, "tilemap/1/m_scrollrows", count)) = bad;
		*static_cast<std::uint32_t *>(saved(save, "tilemap/1/m_scrollcols", count)) = 32; // the width: kept
		devtest::capture_output out;
		save.dispatch_postload();
		EXPECT_EQ(map.scrollrows(), 1u) << bad;
		EXPECT_EQ(map.scrollcols(), 32u) << bad;
		// One warning, for the rows: 32 columns are exactly the width and pass without one.
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING).size(), 1u) << bad;
	}
}

TEST(TilemapManager, DeletesPlainMapsAndLeavesDeviceMaps)
{
	// a tilemap that is also a device, counted by its destructor
	struct device_map : public device_t, public tilemap_t
	{
		device_map(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, int &gone) :
			device_t(mconfig, TEST_DEVICE, tag, owner, clock), tilemap_t(static_cast<device_t &>(*this)), m_gone(gone) {}
		~device_map() override { m_gone++; }
		void device_start() override {}
		// Refers to the test's own counter, which is declared before the device and so outlives
		// it.
		int &m_gone;
	};
	int gone = 0;
	maprig m;
	auto manager = std::make_unique<tilemap_manager>(*m.r.machine);
	// The device lives on the stack, so the manager must not delete it; the counter would show a
	// destructor run by mistake.
	device_map dev(m.r.t.config, "map", &m.r.t.root(), 0, gone);
	tilemap_get_info_delegate info(m.r.t.root());
	info.set([](tilemap_t &, tile_data &, std::uint32_t) {}, "info");
	manager->create(m.gfx, info, SCAN_ROWS, 8, 8, 2, 2);
	// Handing over an existing map makes the manager list it instead of allocating one. It goes
	// between two plain maps, so the clean-up has to pass over it and carry on.
	manager->create(m.gfx, info, SCAN_ROWS, 8, 8, 2, 2, &dev);
	manager->create(m.gfx, info, SCAN_ROWS, 8, 8, 2, 2);
	EXPECT_EQ(dev.as_device(), static_cast<device_t *>(&dev));
	EXPECT_EQ(manager->count(), 3);
	manager.reset();
	EXPECT_EQ(gone, 0);
	// The map is unlinked as well as left alive: its neighbours in the list are deleted, and a
	// link kept to one of them would dangle.
	EXPECT_EQ(dev.tilemap_t::next(), nullptr);
}
