// The graphics viewer: a full-screen handler showing the running system's
// palettes, decoded tile sets and tilemaps. Its settings live for the
// machine's life, so reopening it returns to where it was left.
#ifndef KIRO_FRONTEND_UI_INGAME_VIEWGFX_H
#define KIRO_FRONTEND_UI_INGAME_VIEWGFX_H

#include "util/picture/bitmap.h"

#include <cstdint>
#include <string>

class device_gfx_interface;
class device_palette_interface;
class render_container;
class render_texture;
class running_machine;
class vorn_ui_manager;

struct ui_gfx_state
{
	static constexpr int MAX_GFX_DEVICES = 8;
	static constexpr int MAX_GFX_SETS = 32;
	static constexpr std::uint32_t ALL_CATEGORIES = 0x200;

	bool started = false;
	std::uint8_t mode = 0; // 0 palettes, 1 graphics sets, 2 tilemaps
	bool bitmap_dirty = false;
	bitmap_rgb32 bitmap;
	render_texture *texture = nullptr;
	std::string title; // the title of the view drawn last

	struct
	{
		device_palette_interface *interface = nullptr;
		int devcount = 0;
		int devindex = 0;
		int which = 0; // 0 pens, 1 indirect colours
		std::uint8_t columns = 16;
		std::int32_t offset = 0;
	} palette;

	struct gfxset_info
	{
		std::uint8_t rotate = 0;
		std::uint8_t columns = 16;
		std::int32_t offset = 0;
		std::int32_t color = 0;
		device_palette_interface *palette = nullptr;
		std::int32_t color_count = 0;
	};
	struct gfxdev_info
	{
		device_gfx_interface *interface = nullptr;
		int setcount = 0;
		gfxset_info set[MAX_GFX_SETS];
	};
	struct
	{
		std::uint8_t devcount = 0;
		std::uint8_t devindex = 0;
		std::uint8_t set = 0;
		gfxdev_info devices[MAX_GFX_DEVICES];
	} gfxset;

	struct
	{
		std::int32_t which = 0;
		std::int32_t xoffs = 0;
		std::int32_t yoffs = 0;
		std::int32_t zoom = 1;
		bool zoom_frac = false;
		bool auto_zoom = true;
		std::uint8_t rotate = 0;
		std::uint32_t flags = ALL_CATEGORIES;
	} tilemap;
};

void ui_gfx_init(running_machine &machine);
void ui_gfx_exit(running_machine &machine);
bool ui_gfx_is_relevant(running_machine &machine);
std::uint32_t ui_gfx_ui_handler(render_container &container, vorn_ui_manager &mui, bool uistate);

// what the viewer holds now, for those who look at it from outside
const ui_gfx_state &ui_gfx_current_state();

#endif // KIRO_FRONTEND_UI_INGAME_VIEWGFX_H
