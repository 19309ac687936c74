// The file manager. Its lists of media come with the in-game menus; until
// then it shows the way back and keeps the message it was forced with.
#ifndef KIRO_FRONTEND_UI_FILEMNGR_H
#define KIRO_FRONTEND_UI_FILEMNGR_H

#include "frontend/ui/menu.h"
#include "emu/machine/machine.h"

#include <memory>
#include <string>
#include <string_view>

namespace ui {

class menu_file_manager : public menu
{
public:
	menu_file_manager(vorn_ui_manager &mui, render_container &container, std::string_view warnings) :
		menu(mui, container), m_warnings(warnings)
	{
	}

	const std::string &warnings() const noexcept { return m_warnings; }

	// the only menu, until media are loaded or the program is left
	static void force_file_manager(vorn_ui_manager &mui, render_container &container, std::string_view warnings)
	{
		global_state &state = get_global_state(mui);
		state.stack_reset();
		auto manager = std::make_unique<menu_file_manager>(mui, container, warnings);
		manager->set_special_main_menu(true);
		state.stack_push(std::move(manager));
		mui.show_menu();
		mui.machine().pause();
	}

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }

private:
	std::string m_warnings;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_FILEMNGR_H
