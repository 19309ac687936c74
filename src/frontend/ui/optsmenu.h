// The selectors' settings menus. This is a stand-in with only what the
// simple chooser needs: the menu runs its opener's callback when it goes.
#ifndef KIRO_FRONTEND_UI_OPTSMENU_H
#define KIRO_FRONTEND_UI_OPTSMENU_H

#include "frontend/ui/menu.h"

#include <functional>
#include <utility>

namespace ui {

class menu_simple_game_options : public menu
{
public:
	menu_simple_game_options(vorn_ui_manager &mui, render_container &container, std::function<void ()> &&handler) :
		menu(mui, container), m_handler(std::move(handler))
	{
	}
	~menu_simple_game_options() override
	{
		if (m_handler)
			m_handler();
	}

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }

private:
	std::function<void ()> m_handler;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_OPTSMENU_H
