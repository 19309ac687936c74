// The main menu's own small pages: BIOS, network, bookkeeping, crosshairs.
#ifndef KIRO_FRONTEND_UI_INGAME_MISCMENU_INGAME_H
#define KIRO_FRONTEND_UI_INGAME_MISCMENU_INGAME_H

#include "frontend/ui/menu.h"
#include "frontend/ui/textbox.h"
#include "emu/machine/attotime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class render_crosshair;

namespace ui {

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

#endif // KIRO_FRONTEND_UI_INGAME_MISCMENU_INGAME_H
