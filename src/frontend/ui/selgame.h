// The full system selection menu.
#ifndef KIRO_FRONTEND_UI_SELGAME_H
#define KIRO_FRONTEND_UI_SELGAME_H

class render_container;
class ui_manager;

namespace ui {

class menu_select_game
{
public:
	static constexpr const char *NAME = "menu_select_game";

	// makes this menu the only one of the user interface
	static void force_game_select(ui_manager &mui, render_container &container);
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SELGAME_H
