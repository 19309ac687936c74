// The in-game cheat menu: every cheat of the running machine with its
// state, then "Reset All" and "Reload All".
#ifndef KIRO_FRONTEND_UI_INGAME_CHEATOPT_H
#define KIRO_FRONTEND_UI_INGAME_CHEATOPT_H

#include "frontend/ui/menu.h"

class cheat_manager;

namespace ui {

class menu_cheat : public menu
{
public:
	// without a manager given, the machine manager's current one
	menu_cheat(vorn_ui_manager &mui, render_container &container, cheat_manager *manager = nullptr);
	~menu_cheat() override;

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	cheat_manager *manager() const;

	cheat_manager *m_manager;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_CHEATOPT_H
