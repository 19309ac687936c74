// The menu stack as the UI manager reaches it. Menus come later: until then
// the stack is always empty and its handler hands control straight back.
#ifndef KIRO_FRONTEND_UI_MENU_H
#define KIRO_FRONTEND_UI_MENU_H

#include "frontend/ui/ui.h"

namespace ui {

class menu
{
public:
	static bool stack_has_special_main_menu(vorn_ui_manager &ui) { (void)ui; return false; }
	static void stack_reset(vorn_ui_manager &ui) { (void)ui; }
	static vorn_ui_manager::handler_callback get_ui_handler(vorn_ui_manager &ui)
	{
		(void)ui;
		return [] (render_container &) { return vorn_ui_manager::HANDLER_CANCEL; };
	}
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_MENU_H
