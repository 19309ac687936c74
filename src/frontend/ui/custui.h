// The user-interface customisation menu. Its contents come with the
// customisation pages; until then it holds only the way back.
#ifndef KIRO_FRONTEND_UI_CUSTUI_H
#define KIRO_FRONTEND_UI_CUSTUI_H

#include "frontend/ui/menu.h"

#include <functional>
#include <utility>

namespace ui {

class menu_custom_ui : public menu
{
public:
	menu_custom_ui(vorn_ui_manager &mui, render_container &container, std::function<void ()> &&handler) :
		menu(mui, container), m_handler(std::move(handler))
	{
	}

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }

private:
	std::function<void ()> m_handler;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_CUSTUI_H
