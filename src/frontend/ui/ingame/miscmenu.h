// Pages the selectors open (the export of a list of systems, the
// configuration of one system without running it, the plugin switches) and
// the main menu's own pages (BIOS, network, bookkeeping, crosshairs).
#ifndef KIRO_FRONTEND_UI_INGAME_MISCMENU_H
#define KIRO_FRONTEND_UI_INGAME_MISCMENU_H

#include "frontend/ui/menu.h"
#include "frontend/ui/textbox.h"
#include "emu/machine/attotime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class emu_options;
class favorite_manager;
class plugin_options;
class render_crosshair;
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

// ---- pages of the main menu: BIOS, network, bookkeeping, crosshairs ----

// The system BIOS of the running system and of every plugged card; a choice
// is stored in the options and takes effect with the hard reset offered.
class menu_bios_selection : public menu
{
public:
	menu_bios_selection(vorn_ui_manager &mui, render_container &container);
	~menu_bios_selection() override;

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
};

// Each emulated network device and the host adapter it is attached to.
class menu_network_devices : public menu
{
public:
	menu_network_devices(vorn_ui_manager &mui, render_container &container);
	~menu_network_devices() override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
};

// Uptime, tickets and coin counters, refreshed once per emulated second.
class menu_bookkeeping : public menu_textbox
{
public:
	menu_bookkeeping(vorn_ui_manager &mui, render_container &container);
	~menu_bookkeeping() override;

protected:
	void menu_activated() override;
	void populate_text(std::optional<text_layout> &layout, float &width, int &lines) override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	attotime m_prevtime;
};

// Each used crosshair's visibility and picture, and the automatic hide delay.
class menu_crosshair : public menu
{
public:
	enum : std::uint8_t { CROSSHAIR_ITEM_VIS = 0, CROSSHAIR_ITEM_PIC = 1, CROSSHAIR_ITEM_AUTO_TIME = 2 };

	struct crosshair_item_data
	{
		render_crosshair *crosshair = nullptr;
		std::uint8_t type = 0;
		std::uint8_t player = 0;
		std::uint8_t min = 0, max = 0;
		std::uint32_t cur = 0;
		std::uint8_t defvalue = 0;
		std::string last_name;
		std::string next_name;
	};

	menu_crosshair(vorn_ui_manager &mui, render_container &container);
	~menu_crosshair() override;

	const std::vector<crosshair_item_data> &data() const noexcept { return m_data; }
	const std::vector<std::string> &pics() const noexcept { return m_pics; }

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
	void picture_chosen(crosshair_item_data &data, int index);

	std::vector<crosshair_item_data> m_data;
	std::vector<std::string> m_pics;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_MISCMENU_H
