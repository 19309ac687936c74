// The sliders menu: every adjustable value of the machine and of the host
// layer, changed with left and right. As the on-screen display it shows
// only the bar of one slider over the running picture and remembers which.
#ifndef KIRO_FRONTEND_UI_INGAME_SLIDERS_H
#define KIRO_FRONTEND_UI_INGAME_SLIDERS_H

#include "frontend/ui/menu.h"

namespace ui {

class menu_sliders : public menu
{
public:
	menu_sliders(vorn_ui_manager &mui, render_container &container, bool menuless_mode = false);
	~menu_sliders() override;

	bool menuless_mode() const noexcept { return m_menuless_mode; }
	bool hidden() const noexcept { return m_hidden; }
	// the slider the on-screen display showed last, kept for the UI's life
	static void *&last_shown(vorn_ui_manager &mui);

protected:
	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override;
	void menu_activated() override;
	void menu_deactivated() override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	void append_slider_items(const std::vector<menu_item> &list);

	const bool m_menuless_mode;
	bool m_hidden;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_SLIDERS_H
