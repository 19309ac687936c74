// The slider menu. Its rows come with the in-game menus; until then it
// holds only the way back.
#ifndef KIRO_FRONTEND_UI_SLIDERS_H
#define KIRO_FRONTEND_UI_SLIDERS_H

#include "frontend/ui/menu.h"

namespace ui {

class menu_sliders : public menu
{
public:
	menu_sliders(vorn_ui_manager &mui, render_container &container, bool menuless_mode = false) :
		menu(mui, container), m_menuless_mode(menuless_mode)
	{
	}

	bool menuless_mode() const noexcept { return m_menuless_mode; }

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }

private:
	bool m_menuless_mode;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SLIDERS_H
