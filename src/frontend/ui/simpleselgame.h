// The simple system selection menu ("-ui simple").
#ifndef KIRO_FRONTEND_UI_SIMPLESELGAME_H
#define KIRO_FRONTEND_UI_SIMPLESELGAME_H

class render_container;
class ui_manager;

namespace ui {

class simple_menu_select_game
{
public:
	static constexpr const char *NAME = "simple_menu_select_game";

	// makes this menu the only one of the user interface
	static void force_game_select(ui_manager &mui, render_container &container);
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SIMPLESELGAME_H
