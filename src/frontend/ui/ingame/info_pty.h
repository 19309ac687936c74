// The pseudo terminals of the running machine: for each device that talks
// to one, the host terminal it opened or that opening it failed.
#ifndef KIRO_FRONTEND_UI_INGAME_INFO_PTY_H
#define KIRO_FRONTEND_UI_INGAME_INFO_PTY_H

#include "frontend/ui/menu.h"

namespace ui {

class menu_pty_info : public menu
{
public:
	menu_pty_info(vorn_ui_manager &mui, render_container &container);
	~menu_pty_info() override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_INFO_PTY_H
