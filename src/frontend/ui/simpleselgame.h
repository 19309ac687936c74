// The simple system selection menu ("-ui simple").
//
// So far it records a forced menu's name, and a pushed one holds only the
// way back.
#ifndef KIRO_FRONTEND_UI_SIMPLESELGAME_H
#define KIRO_FRONTEND_UI_SIMPLESELGAME_H

#include "frontend/ui/menu.h"

class render_container;
class ui_manager;

namespace ui {

class simple_menu_select_game : public menu
{
public:
	static constexpr const char *NAME = "simple_menu_select_game";

	simple_menu_select_game(vorn_ui_manager &mui, render_container &container, const char *gamename) : menu(mui, container)
	{
		(void)gamename;
	}

	// makes this menu the only one of the user interface
	static void force_game_select(ui_manager &mui, render_container &container);

private:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SIMPLESELGAME_H
