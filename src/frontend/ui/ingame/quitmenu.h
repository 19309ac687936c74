// The question before quitting: it names the keys that quit and that go
// back, and keeps the machine paused while it is asked.
#ifndef KIRO_FRONTEND_UI_INGAME_QUITMENU_H
#define KIRO_FRONTEND_UI_INGAME_QUITMENU_H

#include "frontend/ui/ingame/state.h"

namespace ui {

class menu_confirm_quit : public autopause_menu<menu>
{
public:
	menu_confirm_quit(vorn_ui_manager &mui, render_container &container);
	~menu_confirm_quit() override;

	// the question with the keys assigned now
	std::string question() const;

protected:
	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_QUITMENU_H
