// The slots of the running system with the card chosen for each; choices
// go into the slot options and take effect at the next hard reset.
#ifndef KIRO_FRONTEND_UI_INGAME_SLOTOPT_H
#define KIRO_FRONTEND_UI_INGAME_SLOTOPT_H

#include "frontend/ui/menu.h"
#include "emu/media/slot_interface.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class machine_config;

namespace ui {

class menu_slot_devices : public menu
{
public:
	enum class step_t { NEXT, PREVIOUS };

	menu_slot_devices(vorn_ui_manager &mui, render_container &container);
	~menu_slot_devices() override;

	// how often the last change re-applied a recorded choice
	int refreshes() const noexcept { return m_refreshes; }

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	const device_slot_interface::slot_option *get_current_option(device_slot_interface &slot) const;
	void set_slot_device(device_slot_interface &slot, std::string_view val);
	void record_current_options();
	bool try_refresh_current_options();
	void rotate_slot_device(device_slot_interface &slot, step_t step);

	std::unique_ptr<machine_config> m_config;
	std::unordered_map<std::string, std::string> m_slot_options;
	std::string m_current_option_list_slot_tag;
	std::vector<std::string> m_current_option_list;
	std::vector<std::string>::const_iterator m_current_option_list_iter;
	int m_refreshes = 0;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_SLOTOPT_H
