// The main in-game menu. Its entries come with the in-game menus; until
// then it holds only the way back.
#ifndef KIRO_FRONTEND_UI_MAINMENU_H
#define KIRO_FRONTEND_UI_MAINMENU_H

#include "frontend/ui/menu.h"

namespace ui {

class menu_main : public menu
{
public:
	menu_main(vorn_ui_manager &mui, render_container &container) : menu(mui, container) { }

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_MAINMENU_H
