// A page of options shown as a menu and changed with the left and right
// keys: the emulator's, the user interface's and the host layer's options,
// set in memory at command-line priority. Saving is left to the menus that
// open the page.
#ifndef KIRO_FRONTEND_UI_SETTINGS_SUBMENU_H
#define KIRO_FRONTEND_UI_SETTINGS_SUBMENU_H

#include "frontend/ui/menu.h"
#include "util/options/option_table.h"

#include <string>
#include <vector>

class emu_options;
struct game_driver;

namespace ui {

class submenu : public menu
{
public:
	// row kinds; 2 and 3 have no name and no table uses them
	enum option_kind : int
	{
		SUBMENU_HEADING = 0,
		SUBMENU_SEPARATOR = 1,
		SUBMENU_EMU_OPTION = 4,
		SUBMENU_UI_OPTION = 5,
		SUBMENU_HOST_OPTION = 6
	};

	// one row of a page
	struct option
	{
		int kind = SUBMENU_HEADING;
		const char *label = nullptr;
		const char *option_name = nullptr;
		core_options::entry::shared_ptr entry;
		core_options *option_set = nullptr;
		std::vector<std::string> choices;
	};

	// the pages: each call gives a fresh list whose first row is its heading
	static std::vector<option> misc_options();
	static std::vector<option> advanced_options();
	static std::vector<option> control_options();
	static std::vector<option> video_options();

	// Without a system, the running machine's emulator options are used
	// whatever set is given.
	submenu(vorn_ui_manager &mui, render_container &container, const std::vector<option> &rows,
			const game_driver *system = nullptr, emu_options *options = nullptr);
	submenu(vorn_ui_manager &mui, render_container &container, std::vector<option> &&rows,
			const game_driver *system = nullptr, emu_options *options = nullptr);
	~submenu() override;

	const std::vector<option> &rows() const noexcept { return m_rows; }
	const game_driver *system() const noexcept { return m_system; }

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;

private:
	std::vector<option> m_rows;
	const game_driver *m_system;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SETTINGS_SUBMENU_H
