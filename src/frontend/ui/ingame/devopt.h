// What plugging a card brings: its processors, screens, sound, BIOS
// choices, switches, inputs, media and further slots.
#ifndef KIRO_FRONTEND_UI_INGAME_DEVOPT_H
#define KIRO_FRONTEND_UI_INGAME_DEVOPT_H

#include "frontend/ui/textbox.h"
#include "emu/media/slot_interface.h"

#include <string>

namespace ui {

class menu_device_config : public menu_textbox
{
public:
	menu_device_config(vorn_ui_manager &mui, render_container &container, device_slot_interface &slot,
			const device_slot_interface::slot_option &option);
	~menu_device_config() override;

	bool mounted() const noexcept { return m_mounted; }
	int builds() const noexcept { return m_builds; }

	// the page's text for the option, the card made for the while only
	std::string device_text();

protected:
	void populate_text(std::optional<text_layout> &layout, float &width, int &lines) override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	const device_slot_interface::slot_option *m_option;
	bool const m_mounted;
	int m_builds = 0;
};

// "4" "MHz" for 4,000,000 Hz: the clock cut after its last non-zero digit
void clock_text(std::uint32_t clock, std::string &value, const char *&unit);

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_DEVOPT_H
