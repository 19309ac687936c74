// The main in-game menu: the entries that apply to the running system, each
// opening its page, then the favourite switch, the about box and the way
// back to the machine (or into it, before it has started).
#ifndef KIRO_FRONTEND_UI_INGAME_MAINMENU_H
#define KIRO_FRONTEND_UI_INGAME_MAINMENU_H

#include "frontend/ui/menu.h"

#include <cstdint>

class favorite_manager;

namespace ui {

class menu_main : public menu
{
public:
	// what each entry does, kept in the item's reference
	enum : std::uintptr_t
	{
		INPUT_GROUPS = 0,
		INPUT_SPECIFIC = 1,
		SETTINGS_DIP_SWITCHES = 2,
		SETTINGS_DRIVER_CONFIG = 3,
		ANALOG = 4,
		BOOKKEEPING = 5,
		GAME_INFO = 6,
		WARN_INFO = 7,
		IMAGE_MENU_IMAGE_INFO = 8,
		IMAGE_MENU_FILE_MANAGER = 9,
		SLOT_DEVICES = 11,
		NETWORK_DEVICES = 12,
		KEYBOARD_MODE = 13,
		SLIDERS = 14,
		VIDEO_TARGETS = 15,
		CROSSHAIR = 17,
		CHEAT = 18,
		PLUGINS = 19,
		BIOS_SELECTION = 20,
		PTY_INFO = 21,
		ADD_FAVORITE = 23,
		REMOVE_FAVORITE = 24,
		ABOUT = 25,
		QUIT_GAME = 27,
		SELECT_GAME = 28
	};

	menu_main(vorn_ui_manager &mui, render_container &container);
	~menu_main() override;

protected:
	void menu_activated() override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	// the machine manager's neighbours; tests give their own
	virtual favorite_manager *favorites() const;
	virtual bool has_plugin_menus() const;

private:
	int m_phase;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_MAINMENU_H
