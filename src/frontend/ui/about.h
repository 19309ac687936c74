// The about box: the program's name, version and revision, and the notices
// of the program and the libraries it uses.
//
// Only the constructor the main menu pushes is here so far: the box is
// still empty and closes like any menu.
#ifndef KIRO_FRONTEND_UI_ABOUT_H
#define KIRO_FRONTEND_UI_ABOUT_H

#include "frontend/ui/menu.h"

namespace ui {

class menu_about : public menu
{
public:
	menu_about(vorn_ui_manager &mui, render_container &container) : menu(mui, container) { }

private:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_ABOUT_H
