// The analog controls menu: speeds, reverse and sensitivity of every
// enabled analog field, with a live bar per field below the list; the list
// can be hidden to watch the bars over the running picture.
#ifndef KIRO_FRONTEND_UI_INPUT_ANALOGIPT_H
#define KIRO_FRONTEND_UI_INPUT_ANALOGIPT_H

#include "frontend/ui/menu.h"

#include <cstdint>
#include <string>
#include <vector>

class ioport_field;

namespace ui {

class menu_analog : public menu
{
public:
	menu_analog(vorn_ui_manager &mui, render_container &container);
	~menu_analog() override;

	enum setting_type { ANALOG_ITEM_KEYSPEED = 0, ANALOG_ITEM_CENTERSPEED, ANALOG_ITEM_REVERSE, ANALOG_ITEM_SENSITIVITY };

	struct item_data
	{
		item_data(ioport_field &f, int t) noexcept;
		std::reference_wrapper<ioport_field> field;
		int type;
		int defvalue;
		int min;
		int max;
		int cur = -1;
	};

	struct field_data
	{
		explicit field_data(ioport_field &f) noexcept;
		std::reference_wrapper<ioport_field> field;
		float range;
		float neutral;
		float origin;
		std::uint8_t shift;
		bool show_neutral;
	};

	const std::vector<field_data> &fields() const noexcept { return m_field_data; }
	const std::vector<item_data> &settings() const noexcept { return m_item_data; }
	int top_field() const noexcept { return m_top_field; }
	unsigned visible_fields() const noexcept { return m_visible_fields; }
	const std::string &prompt() const noexcept { return m_prompt; }
	// the share of the bar a field fills now
	static float fill_of(const field_data &data);

protected:
	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override;
	void menu_activated() override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	void find_fields();
	static std::string item_text(int type, int value);
	static std::uint32_t item_flags(const item_data &data) noexcept;

	std::vector<item_data> m_item_data;
	std::vector<field_data> m_field_data;
	std::string m_prompt;
	unsigned m_visible_fields = 0;
	int m_top_field = 0;
	bool m_hide_menu = false;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INPUT_ANALOGIPT_H
