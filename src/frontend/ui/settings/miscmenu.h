// Pages the selectors open: the export of a list of systems, the
// configuration of one system without running it, the plugin switches.
#ifndef KIRO_FRONTEND_UI_SETTINGS_MISCMENU_H
#define KIRO_FRONTEND_UI_SETTINGS_MISCMENU_H

#include "frontend/ui/menu.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class emu_options;
class favorite_manager;
class plugin_options;
struct game_driver;
struct ui_system_info;

namespace ui {

class menu_export : public menu
{
public:
	menu_export(vorn_ui_manager &mui, render_container &container, std::vector<const game_driver *> &&drivers);
	~menu_export() override;

	const std::vector<const game_driver *> &drivers() const noexcept { return m_drivers; }

	// "exported" unless a file of that name with the extension lies in one
	// of the folders; then the first free "exported_NNNN"
	static std::string free_base_name(std::string_view searchpath, std::string_view extension);

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	void export_xml(bool include_devices);
	void export_text();
	// the pop-up after a write: saved, or the error naming the file
	void report(const std::string &base, const char *extension, bool saved);

	std::vector<const game_driver *> m_drivers;
};

class menu_machine_configure : public menu
{
public:
	// the handler gets (favourite, changed) when the page closes
	using handler_function = std::function<void (bool, bool)>;

	// without favourites given, the machine manager's
	menu_machine_configure(vorn_ui_manager &mui, render_container &container, const ui_system_info &info,
			handler_function &&handler = nullptr, favorite_manager *favorites = nullptr);
	~menu_machine_configure() override;

	const ui_system_info &system() const noexcept { return m_info; }
	bool has_handler() const noexcept { return bool(m_handler); }
	const emu_options &options() const noexcept { return *m_opts; }
	const std::vector<std::pair<std::string, int>> &bios_list() const noexcept { return m_bios; }
	int current_bios() const noexcept { return m_curbios; }

protected:
	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	void setup_bios();
	void save_configuration();

	handler_function m_handler;
	const ui_system_info &m_info;
	favorite_manager *m_favorites;
	std::unique_ptr<emu_options> m_opts;
	std::vector<std::pair<std::string, int>> m_bios;
	int m_curbios = 0;
	bool m_fav_start = false;
	bool m_fav_wanted = false;
};

class menu_plugins_configure : public menu
{
public:
	// without a plugin list given, the machine manager's
	menu_plugins_configure(vorn_ui_manager &mui, render_container &container, plugin_options *plugins = nullptr);
	// writes "plugin.ini"
	~menu_plugins_configure() override;

protected:
	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	plugin_options *plugins() const;

	plugin_options *m_plugins;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SETTINGS_MISCMENU_H
