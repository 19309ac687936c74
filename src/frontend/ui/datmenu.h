// The full-screen information view of a system or a software item.
//
// Only the constructors the selectors push are here so far: the view is
// still empty and closes like any menu.
#ifndef KIRO_FRONTEND_UI_DATMENU_H
#define KIRO_FRONTEND_UI_DATMENU_H

#include "frontend/ui/menu.h"

struct ui_software_info;
struct ui_system_info;

namespace ui {

class menu_dats_view : public menu
{
public:
	menu_dats_view(vorn_ui_manager &mui, render_container &container, const ui_system_info *system) :
		menu(mui, container), m_system(system)
	{
	}
	menu_dats_view(vorn_ui_manager &mui, render_container &container, const ui_software_info &software) :
		menu(mui, container), m_software(&software)
	{
	}

	const ui_system_info *system() const noexcept { return m_system; }
	const ui_software_info *software() const noexcept { return m_software; }

private:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }

	const ui_system_info *m_system = nullptr;
	const ui_software_info *m_software = nullptr;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_DATMENU_H
