// The sound options page of the selector settings. Its contents come with
// the sound settings; until then it holds only the way back.
#ifndef KIRO_FRONTEND_UI_SNDMENU_H
#define KIRO_FRONTEND_UI_SNDMENU_H

#include "frontend/ui/menu.h"

namespace ui {

class menu_sound_options : public menu
{
public:
	menu_sound_options(vorn_ui_manager &mui, render_container &container) : menu(mui, container) { }

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SNDMENU_H
