// One row of a menu, and the UI input types the menus and hotkeys answer to.
#ifndef KIRO_FRONTEND_UI_MENUITEM_H
#define KIRO_FRONTEND_UI_MENUITEM_H

#include <cstdint>
#include <string>

namespace ui {

enum menu_item_type : int
{
	ITEM_TYPE_PLAIN = 0,
	ITEM_TYPE_SLIDER = 1,
	ITEM_TYPE_SEPARATOR = 2
};

// item flags
constexpr std::uint32_t ITEM_LEFT_ARROW = 0x01;
constexpr std::uint32_t ITEM_RIGHT_ARROW = 0x02;
constexpr std::uint32_t ITEM_ALT_SUBTEXT = 0x04;
constexpr std::uint32_t ITEM_DISABLED = 0x10;
constexpr std::uint32_t ITEM_HEADING = 0x20;
constexpr std::uint32_t ITEM_COLOR_SWATCH = 0x40;

struct menu_item
{
	std::string text;
	std::string subtext;
	void *ref = nullptr;
	std::uint32_t flags = 0;
	menu_item_type type = ITEM_TYPE_PLAIN;
};

// the item reference a menu gives a row by number
inline void *ref_of(std::uintptr_t value) { return reinterpret_cast<void *>(value); }

// the user-interface input types by their numbers in the default table
enum ui_input : int
{
	UI_CONFIGURE = 174,
	UI_ON_SCREEN_DISPLAY = 175,
	UI_PAUSE = 177,
	UI_PAUSE_SINGLE = 178,
	UI_REWIND_SINGLE = 179,
	UI_RESET_MACHINE = 180,
	UI_SOFT_RESET = 181,
	UI_SHOW_GFX = 182,
	UI_FRAMESKIP_DEC = 183,
	UI_FRAMESKIP_INC = 184,
	UI_THROTTLE = 185,
	UI_FAST_FORWARD = 186,
	UI_SHOW_FPS = 187,
	UI_SNAPSHOT = 188,
	UI_RECORD_MNG = 189,
	UI_RECORD_AVI = 190,
	UI_TOGGLE_CHEAT = 191,
	UI_UP = 192,
	UI_DOWN = 193,
	UI_LEFT = 194,
	UI_RIGHT = 195,
	UI_HOME = 196,
	UI_END = 197,
	UI_PAGE_UP = 198,
	UI_PAGE_DOWN = 199,
	UI_FOCUS_NEXT = 200,
	UI_FOCUS_PREV = 201,
	UI_SELECT = 202,
	UI_CANCEL = 203,
	UI_EXIT_GAME = 204,
	UI_DISPLAY_COMMENT = 205,
	UI_CLEAR = 206,
	UI_ZOOM_IN = 207,
	UI_ZOOM_OUT = 208,
	UI_ZOOM_DEFAULT = 209,
	UI_PREV_GROUP = 210,
	UI_NEXT_GROUP = 211,
	UI_ROTATE = 212,
	UI_SHOW_PROFILER = 213,
	UI_TOGGLE_UI = 214,
	UI_PASTE = 216,
	UI_SAVE_STATE = 217,
	UI_LOAD_STATE = 218,
	UI_DATS = 221,
	UI_FAVORITES = 222,
	UI_EXPORT = 223,
	UI_AUDIT = 224,
	UI_OSD_LAST = 240,
	UI_OTHER = 242,
	UI_SPECIAL = 243,
	UI_CUSTOM = 244
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_MENUITEM_H
