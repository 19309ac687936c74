// The save and load state menus. Their slots come with the in-game menus;
// until then they hold only the way back.
#ifndef KIRO_FRONTEND_UI_STATE_H
#define KIRO_FRONTEND_UI_STATE_H

#include "frontend/ui/menu.h"

namespace ui {

class menu_load_save_state_base : public menu
{
public:
	menu_load_save_state_base(vorn_ui_manager &mui, render_container &container, bool one_shot) : menu(mui, container)
	{
		set_one_shot(one_shot);
	}

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }
};

class menu_save_state : public menu_load_save_state_base
{
public:
	menu_save_state(vorn_ui_manager &mui, render_container &container, bool one_shot) : menu_load_save_state_base(mui, container, one_shot) { }
};

class menu_load_state : public menu_load_save_state_base
{
public:
	menu_load_state(vorn_ui_manager &mui, render_container &container, bool one_shot) : menu_load_save_state_base(mui, container, one_shot) { }
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_STATE_H
