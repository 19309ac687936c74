// The DIP switch and machine configuration menus: every field of the type
// with its setting, cycled with left and right; the DIP switch menu also
// draws the physical banks and lets the pointer flip single switches.
#ifndef KIRO_FRONTEND_UI_INPUT_CONFSWITCH_H
#define KIRO_FRONTEND_UI_INPUT_CONFSWITCH_H

#include "frontend/ui/menu.h"

#include <array>
#include <cstdint>
#include <vector>

// Declares a shared base menu and two concrete menus derived from it. The base holds a list of
// port fields and a list of switch groups, and its protected constructor takes the type value that
// tells one kind of menu from another. The DIP switch menu adds the geometry of its drawing, which
// public accessors expose so that a screen position can be matched to a switch. The machine
// configuration menu adds no members beyond its constructor and destructor.
class device_t;
class ioport_field;

namespace ui {

class menu_confswitch : public menu
{
public:
	~menu_confswitch() override;

	struct field_descriptor
	{
		// Holds the field without owning it, so the field has to outlive the descriptor.
		explicit field_descriptor(ioport_field &f) noexcept : field(f) { }
		// A plain reference member would make the descriptor unassignable; the wrapper keeps it
		// fit for vector operations that move elements.
		std::reference_wrapper<ioport_field> field;
	};

	struct switch_group_descriptor
	{
		struct toggle
		{
			// Null until a field is assigned, so test it before use.
			ioport_field *field = nullptr;
			std::uint32_t mask = 0;
		};

		switch_group_descriptor(ioport_field &field, const char *bank) noexcept;
		bool matches(const ioport_field &field, const char *bank) const noexcept;
		unsigned switch_count() const noexcept;

		// Not owned: no destructor frees the text, so it has to stay alive as long as the
		// descriptor.
		const char *name;
		device_t *owner;
		// As many slots as the 32-bit masks have bits.
		std::array<toggle, 32> toggles;
		std::uint32_t mask = 0;
		std::uint32_t state = 0;
	};

	const std::vector<switch_group_descriptor> &switch_groups() const noexcept { return m_switch_groups; }
	// Held apart from the vector, whose size alone therefore does not give this count.
	unsigned active_switch_groups() const noexcept { return m_active_switch_groups; }

protected:
	menu_confswitch(vorn_ui_manager &mui, render_container &container, std::uint32_t type);

	void menu_activated() override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	std::vector<field_descriptor> m_fields;
	std::vector<switch_group_descriptor> m_switch_groups;
	unsigned m_active_switch_groups = 0;

private:
	void find_fields();

	// Const, so a menu keeps its type from construction to destruction.
	const std::uint32_t m_type;
};

class menu_settings_dip_switches : public menu_confswitch
{
public:
	menu_settings_dip_switches(vorn_ui_manager &mui, render_container &container);
	~menu_settings_dip_switches() override;

	// where the last drawing put the switches, for the pointer
	unsigned visible_switch_groups() const noexcept { return m_visible_switch_groups; }
	float single_width() const noexcept { return m_single_width; }
	float nub_width() const noexcept { return m_nub_width; }
	float first_nub() const noexcept { return m_first_nub; }
	float clickable_height() const noexcept { return m_clickable_height; }
	// There is no range check: group has to be below the size of m_switch_group_y.
	float switch_group_y(std::size_t group) const { return m_switch_group_y[group]; }

protected:
	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override;
	bool custom_mouse_down() override;
	void populate(float &customtop, float &custombottom) override;

private:
	std::vector<float> m_switch_group_y;
	unsigned m_visible_switch_groups = 0;
	float m_single_width = 0.0f;
	float m_nub_width = 0.0f;
	float m_first_nub = 0.0f;
	float m_clickable_height = 0.0f;
};

class menu_settings_machine_config : public menu_confswitch
{
public:
	menu_settings_machine_config(vorn_ui_manager &mui, render_container &container);
	~menu_settings_machine_config() override;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INPUT_CONFSWITCH_H
