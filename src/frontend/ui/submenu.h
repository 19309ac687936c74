// A page of options shown as a menu and changed with the left and right
// keys. Until the pages have their rows, each holds only its heading and
// the way back.
#ifndef KIRO_FRONTEND_UI_SUBMENU_H
#define KIRO_FRONTEND_UI_SUBMENU_H

#include "frontend/ui/menu.h"
#include "util/option_table.h"

#include <string>
#include <utility>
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
	static std::vector<option> misc_options() { return heading("Miscellaneous Options"); }
	static std::vector<option> advanced_options() { return heading("Advanced Options"); }
	static std::vector<option> control_options() { return heading("Input Device Options"); }
	static std::vector<option> video_options() { return heading("Video Options"); }

	// Without a system, the running machine's emulator options are used
	// whatever set is given.
	submenu(vorn_ui_manager &mui, render_container &container, const std::vector<option> &rows,
			const game_driver *system = nullptr, emu_options *options = nullptr) :
		submenu(mui, container, std::vector<option>(rows), system, options)
	{
	}
	submenu(vorn_ui_manager &mui, render_container &container, std::vector<option> &&rows,
			const game_driver *system = nullptr, emu_options *options = nullptr) :
		menu(mui, container), m_rows(std::move(rows)), m_system(system)
	{
		(void)options;
	}
	~submenu() override = default;

	const std::vector<option> &rows() const noexcept { return m_rows; }
	const game_driver *system() const noexcept { return m_system; }

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }

private:
	static std::vector<option> heading(const char *label)
	{
		std::vector<option> rows(1);
		rows[0].label = label;
		return rows;
	}

	std::vector<option> m_rows;
	const game_driver *m_system;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SUBMENU_H
