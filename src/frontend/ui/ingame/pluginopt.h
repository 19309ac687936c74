// The plugin menus: the list of plugin menu names and one menu per plugin.
// Without a scripting engine the list stays empty and a plugin menu has no
// items; only closing one does anything.
#ifndef KIRO_FRONTEND_UI_INGAME_PLUGINOPT_H
#define KIRO_FRONTEND_UI_INGAME_PLUGINOPT_H

#include "frontend/ui/menu.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui {

class menu_plugin : public menu
{
public:
	// without names given, the machine manager's plugin menus
	menu_plugin(vorn_ui_manager &mui, render_container &container, const std::vector<std::string> *names = nullptr);
	~menu_plugin() override;

	// opens that plugin's menu alone, over a paused machine
	static void show_menu(vorn_ui_manager &mui, render_container &container, char *menu);

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	const std::vector<std::string> &m_plugins;
};

class menu_plugin_opt : public menu
{
public:
	menu_plugin_opt(vorn_ui_manager &mui, render_container &container, std::string_view menu);
	~menu_plugin_opt() override;

	const std::string &menu_name() const noexcept { return m_menu; }
	bool need_idle() const noexcept { return m_need_idle; }

	// the process flags a plugin's flags text asks for; unknown words are
	// logged and skipped
	static std::uint32_t parse_flags(std::string_view flags, bool &need_idle);
	// the name a plugin's handler would get for the key; empty for none
	static std::string key_name(int key, char32_t unichar);

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
	bool custom_ui_cancel() override { return true; }

private:
	std::string m_menu;
	bool m_need_idle = false;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_PLUGINOPT_H
