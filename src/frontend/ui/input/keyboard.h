// The keyboard mode page: natural mode (host characters posted as key
// presses) or emulated mode, and which emulated keyboards take part.
#ifndef KIRO_FRONTEND_UI_INPUT_KEYBOARD_H
#define KIRO_FRONTEND_UI_INPUT_KEYBOARD_H

#include "frontend/ui/menu.h"

namespace ui {

class menu_keyboard_mode : public menu
{
public:
	menu_keyboard_mode(vorn_ui_manager &mui, render_container &container);
	~menu_keyboard_mode() override;

protected:
	void menu_activated() override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INPUT_KEYBOARD_H
