// One page of options edited with the left and right keys. Until the pages
// have their rows, each holds only its title and the way back.
#ifndef KIRO_FRONTEND_UI_SUBMENU_H
#define KIRO_FRONTEND_UI_SUBMENU_H

#include "frontend/ui/menu.h"

#include <string>
#include <utility>
#include <vector>

class emu_options;
struct game_driver;

namespace ui {

class submenu : public menu
{
public:
	enum class option_type
	{
		HEAD,
		SEP,
		CMD,
		EMU,
		UI,
		OSD
	};

	struct option
	{
		option_type type;
		const char *description;
		const char *name;
	};

	submenu(vorn_ui_manager &mui, render_container &container, std::vector<option> &&suboptions, const game_driver *drv = nullptr, emu_options *options = nullptr) :
		menu(mui, container), m_options(std::move(suboptions)), m_driver(drv), m_emu_options(options)
	{
	}
	submenu(vorn_ui_manager &mui, render_container &container, const std::vector<option> &suboptions, const game_driver *drv = nullptr, emu_options *options = nullptr) :
		submenu(mui, container, std::vector<option>(suboptions), drv, options)
	{
	}

	static std::vector<option> misc_options() { return { { option_type::HEAD, "Miscellaneous Options", nullptr } }; }
	static std::vector<option> advanced_options() { return { { option_type::HEAD, "Advanced Options", nullptr } }; }
	static std::vector<option> control_options() { return { { option_type::HEAD, "Input Device Options", nullptr } }; }
	static std::vector<option> video_options() { return { { option_type::HEAD, "Video Options", nullptr } }; }

	const std::vector<option> &options() const noexcept { return m_options; }
	const game_driver *driver() const noexcept { return m_driver; }
	emu_options *edited_options() const noexcept { return m_emu_options; }

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }

private:
	std::vector<option> m_options;
	const game_driver *m_driver;
	emu_options *m_emu_options;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SUBMENU_H
