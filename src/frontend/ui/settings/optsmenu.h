// The settings menus the system selectors open: the general one leads to
// the option pages, sound, inputs and plugins and saves the configuration;
// the full selector's adds the choice of its filter, the customisation of
// the interface and the folders.
#ifndef KIRO_FRONTEND_UI_SETTINGS_OPTSMENU_H
#define KIRO_FRONTEND_UI_SETTINGS_OPTSMENU_H

#include "frontend/ui/menu.h"
#include "frontend/ui/selector/filters.h"

#include <functional>

namespace ui {

class menu_simple_game_options : public menu
{
public:
	// item references
	static constexpr std::uintptr_t VIDEO_OPTIONS = 1001;
	static constexpr std::uintptr_t SOUND_OPTIONS = 1002;
	static constexpr std::uintptr_t MISC_OPTIONS = 1003;
	static constexpr std::uintptr_t CONTROL_OPTIONS = 1004;
	static constexpr std::uintptr_t INPUT_GROUPS = 1005;
	static constexpr std::uintptr_t ADVANCED_OPTIONS = 1006;
	static constexpr std::uintptr_t PLUGINS = 1007;
	static constexpr std::uintptr_t SAVE_CONFIG = 1008;

	// the handler runs once, when the menu is destroyed, after "ui.ini" is
	// written
	menu_simple_game_options(vorn_ui_manager &mui, render_container &container, std::function<void ()> &&handler);
	~menu_simple_game_options() override;

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	void handle_item_event(const event &ev);

private:
	std::function<void ()> m_handler;
};

class menu_game_options : public menu_simple_game_options
{
public:
	static constexpr std::uintptr_t FILTER_MENU = 2001;
	static constexpr std::uintptr_t FILTER_ADJUST = 2002;
	static constexpr std::uintptr_t CONF_DIR = 2003;
	static constexpr std::uintptr_t CUSTOM_MENU = 2004;

	// the filter type chosen here becomes the data set's current one when
	// the menu is destroyed
	menu_game_options(vorn_ui_manager &mui, render_container &container, machine_filter_data &filter_data, std::function<void ()> &&handler);
	~menu_game_options() override;

	machine_filter::type filter_type() const noexcept { return m_filter_type; }

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	void handle_item_event(const event &ev);

private:
	machine_filter_data &m_filter_data;
	machine_filter::type m_filter_type;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SETTINGS_OPTSMENU_H
