// Pages the selectors open: the configuration of one system and the export
// of a list of systems. Their contents come with the main menu's pages;
// until then each holds only the way back.
#ifndef KIRO_FRONTEND_UI_MISCMENU_H
#define KIRO_FRONTEND_UI_MISCMENU_H

#include "frontend/ui/menu.h"
#include "frontend/ui/textbox.h"
#include "emu/machine/attotime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class render_crosshair;
struct game_driver;
struct ui_system_info;

namespace ui {

class menu_machine_configure : public menu
{
public:
	// the handler gets (favourite, changed) when the page closes
	using handler_function = std::function<void (bool, bool)>;

	menu_machine_configure(vorn_ui_manager &mui, render_container &container, const ui_system_info &info, handler_function &&handler = nullptr) :
		menu(mui, container), m_info(info), m_handler(std::move(handler))
	{
	}

	const ui_system_info &system() const noexcept { return m_info; }
	bool has_handler() const noexcept { return bool(m_handler); }

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }

private:
	const ui_system_info &m_info;
	handler_function m_handler;
};

class menu_export : public menu
{
public:
	menu_export(vorn_ui_manager &mui, render_container &container, std::vector<const game_driver *> &&drivers) :
		menu(mui, container), m_drivers(std::move(drivers))
	{
	}

	const std::vector<const game_driver *> &drivers() const noexcept { return m_drivers; }

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }

private:
	std::vector<const game_driver *> m_drivers;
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

#endif // KIRO_FRONTEND_UI_MISCMENU_H
