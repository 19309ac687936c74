// The software selection menu of one system. Its lists come with the
// software selector; until then it holds only the way back.
#ifndef KIRO_FRONTEND_UI_SELSOFT_H
#define KIRO_FRONTEND_UI_SELSOFT_H

#include "frontend/ui/selmenu.h"

struct ui_system_info;

namespace ui {

class menu_select_software : public menu
{
public:
	menu_select_software(vorn_ui_manager &mui, render_container &container, const ui_system_info &system) :
		menu(mui, container), m_system(system)
	{
		// the reselection after a restart ends here
		menu_select_launch::reselect_last::s_reselect = false;
	}

	const ui_system_info &system() const noexcept { return m_system; }

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }

private:
	const ui_system_info &m_system;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SELSOFT_H
