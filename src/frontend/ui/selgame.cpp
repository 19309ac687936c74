/*
 * Sets menu_select_game's name as the forced menu, building no menu itself.
 */
#include "frontend/ui/selgame.h"

#include "emu/uimain.h"

namespace ui {

void menu_select_game::force_game_select(ui_manager &mui, render_container &container)
{
	(void)container;
	mui.set_forced_menu(NAME);
}

} // namespace ui
