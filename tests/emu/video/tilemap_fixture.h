// A decoder with two small tile sets over a started palette, and tilemaps
// whose tiles read pens from byte arrays: the pen of pixel (x, y) of the
// tile at memory index k is y × 8 + x, its palette base k × 64 + base.
#ifndef KIRO_TESTS_EMU_VIDEO_TILEMAP_FIXTURE_H
#define KIRO_TESTS_EMU_VIDEO_TILEMAP_FIXTURE_H

#include "drawgfx_fixture.h"

#include "emu/video/screen.h"
#include "emu/video/tilemap.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tmtest {

struct maprig
{
	gfxtest::rig r;
	gfxdecode_device &gfx;
	screen_device &screen;
	std::vector<std::uint8_t> pens;
	std::uint32_t base = 0;
	int calls = 0;
	std::vector<std::uint32_t> indexes;
	// changes the record after the default fill
	std::function<void(tile_data &, std::uint32_t)> extra;

	// a 32 × 32 visible area with its priority bitmap
	maprig() : r(8192), gfx(r.t.add<gfxdecode_device>(r.t.root(), "gfx")), screen(r.t.add<screen_device>(r.t.root(), "screen"))
	{
		gfx.set_palette(":palette");
		gfx.set_machine(*r.machine);
		gfx.findit(nullptr);
		screen.set_machine(*r.machine);
		screen.set_visible_area_config(0, 31, 0, 31);
		screen.priority().allocate(32, 32);
		for (std::uint32_t y = 0; y < 8; y++)
			for (std::uint32_t x = 0; x < 8; x++)
				pens.push_back(std::uint8_t(y * 8 + x));
		gfx.set_gfx(0, r.set(8, 8, 8, std::vector<std::uint8_t>(64, 1)));
		gfx.set_gfx(1, r.set(8, 8, 8, std::vector<std::uint8_t>(64, 2)));
	}

	tilemap_get_info_delegate info()
	{
		tilemap_get_info_delegate d(r.t.root());
		d.set([this](tilemap_t &, tile_data &tile, std::uint32_t index) {
			calls++;
			indexes.push_back(index);
			tile.pen_bytes = pens.data();
			tile.pen_base = index * 64 + base;
			tile.gfx_index = 0;
			if (extra)
				extra(tile, index);
		}, "info");
		return d;
	}

	tilemap_t &create(std::uint32_t cols = 8, std::uint32_t rows = 8, tilemap_standard_mapper mapper = SCAN_ROWS)
	{
		return r.machine->tilemap().create(gfx, info(), mapper, 8, 8, cols, rows);
	}

	tilemap_t &create(std::function<std::uint32_t(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)> mapper,
			std::uint32_t cols = 8, std::uint32_t rows = 8)
	{
		tilemap_mapper_delegate m(r.t.root());
		m.set(std::move(mapper), "mapper");
		return r.machine->tilemap().create(gfx, info(), m, 8, 8, cols, rows);
	}

	// calls of the get-info callback made by one pixel-map update
	int update(tilemap_t &map)
	{
		calls = 0;
		indexes.clear();
		map.pixmap_update();
		return calls;
	}
};

} // namespace tmtest

#endif // KIRO_TESTS_EMU_VIDEO_TILEMAP_FIXTURE_H
