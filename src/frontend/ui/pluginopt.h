// The plugin menus of the running machine.
//
// Only the constructor the main menu pushes is here so far: the list is
// still empty and closes like any menu.
#ifndef KIRO_FRONTEND_UI_PLUGINOPT_H
#define KIRO_FRONTEND_UI_PLUGINOPT_H

#include "frontend/ui/menu.h"

namespace ui {

class menu_plugin : public menu
{
public:
	menu_plugin(vorn_ui_manager &mui, render_container &container) : menu(mui, container) { }

private:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_PLUGINOPT_H
