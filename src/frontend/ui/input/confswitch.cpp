/*
 * Builds a menu of the fields of one input type and, for DIP switches, draws their banks below it
 * as clickable switches. Fields and banks are collected once, while populate rebuilds the rows and
 * the banks' masks and states on each pass, since a field's condition may have changed. A setting
 * changed by key or mouse is written to the field and then a reset is requested, so rows and
 * switches follow from the field's own value. Drawing stores the switch positions that the mouse
 * test uses, so a click is judged against the picture last drawn.
 */
#include "frontend/ui/input/confswitch.h"

#include "frontend/ui/drawing.h"
#include "frontend/ui/input/device_heading.h"

#include "emu/input/ioport.h"
#include "emu/machine/machine.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "util/language.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ui {

namespace {

// Marks the reset row in place of a field pointer. Code that casts a row's reference to a field
// has to rule out this value first.
constexpr std::uintptr_t RESET_MACHINE_REF = 1;

// a bank has switches 1 to 32; other numbers get no cell
bool usable_switch(unsigned number) noexcept
{
	return number >= 1 && number <= 32;
}

} // anonymous namespace

// The bank name is kept as a pointer, so the string must outlive the group.
menu_confswitch::switch_group_descriptor::switch_group_descriptor(ioport_field &field, const char *bank) noexcept :
	name(bank), owner(field.device())
{
}

bool menu_confswitch::switch_group_descriptor::matches(const ioport_field &field, const char *bank) const noexcept
{
	// Both device and name text must agree, as two devices may use the same bank name.
	return owner == field.device() && !std::strcmp(name, bank);
}

unsigned menu_confswitch::switch_group_descriptor::switch_count() const noexcept
{
	// Gives the number of the highest switch in use, so gaps below it count: switches 1, 3 and 6
	// make the mask 0x25 and the result 6. An empty mask gives 0.
	return 32U - unsigned(std::countl_zero(mask));
}


menu_confswitch::menu_confswitch(vorn_ui_manager &mui, render_container &container, std::uint32_t type) :
	menu(mui, container), m_type(type)
{
}

menu_confswitch::~menu_confswitch() = default;

void menu_confswitch::menu_activated()
{
	// Rows come and go with the fields' conditions, so the selection is kept by field and not by
	// row number.
	reset(RESET_KEEP_REF);
}

void menu_confswitch::find_fields()
{
	for (const auto &port : machine().ioport().ports())
	{
		for (ioport_field &field : port.second->fields())
		{
			// Conditions are not tested here, so a field disabled now is still collected and can
			// appear in a later populate.
			if (field.type() != m_type)
				continue;
			m_fields.emplace_back(field);
			for (const ioport_diplocation &location : field.diplocations())
			{
				const auto found = std::find_if(m_switch_groups.begin(), m_switch_groups.end(),
						[&] (const switch_group_descriptor &group) { return group.matches(field, location.name()); });
				if (found == m_switch_groups.end())
					m_switch_groups.emplace_back(field, location.name());
			}
		}
	}
}

void menu_confswitch::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	if (m_fields.empty())
		find_fields();
	m_active_switch_groups = 0;
	for (switch_group_descriptor &group : m_switch_groups)
	{
		// The toggles need no clearing, because an entry is read only when its bit in the mask is
		// set, and the loop below fills in both together.
		group.mask = 0;
		group.state = 0;
	}

	const device_t *prev_owner = nullptr;
	bool first_entry = true;
	for (field_descriptor &desc : m_fields)
	{
		ioport_field &field = desc.field;
		if (!field.condition().eval())
			continue;

		// A field without settings gets no row, but its switches are still entered in their banks
		// below.
		if (!field.settings().empty())
		{
			if (first_entry || field.device() != prev_owner)
			{
				first_entry = false;
				prev_owner = field.device();
				item_append(device_heading(*field.device()), ITEM_DISABLED | ITEM_HEADING, nullptr);
			}
			std::uint32_t flags = 0;
			if (field.has_previous_setting())
				flags |= ITEM_LEFT_ARROW;
			if (field.has_next_setting())
				flags |= ITEM_RIGHT_ARROW;
			item_append(field.name(), field.setting_name(), flags, &field);
		}

		if (!field.diplocations().empty())
		{
			ioport_field::user_settings settings;
			field.get_user_settings(settings);
			std::uint32_t remaining = field.mask();
			for (const ioport_diplocation &location : field.diplocations())
			{
				// Isolates the lowest bit left, so locations are paired with the mask's bits from
				// the bottom up. A mask of 0x0c gives 0x04 to the first location and 0x08 to the
				// second.
				const std::uint32_t bit = remaining & (~remaining + 1U);
				remaining &= ~bit;
				// a switch the bank cannot show still takes its bit
				if (!usable_switch(location.number()))
					continue;
				auto group = std::find_if(m_switch_groups.begin(), m_switch_groups.end(),
						[&] (const switch_group_descriptor &g) { return g.matches(field, location.name()); });
				if (group == m_switch_groups.end())
					continue;
				// A mask still empty means this is the bank's first switch in this pass, so a bank
				// is counted once however many switches it has.
				if (!group->mask)
					++m_active_switch_groups;
				const unsigned index = location.number() - 1U;
				group->toggles[index].field = &field;
				group->toggles[index].mask = bit;
				group->mask |= 1U << index;
				// An inverted switch counts as on when its bit is clear; any other counts as on
				// when its bit is set.
				if (((settings.value & bit) != 0) != location.inverted())
					group->state |= 1U << index;
			}
		}
	}

	item_append(ITEM_TYPE_SEPARATOR);
	item_append(util::lang_translate("Reset Machine"), 0, reinterpret_cast<void *>(RESET_MACHINE_REF));
}

void menu_confswitch::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;

	if (ev->itemref == reinterpret_cast<void *>(RESET_MACHINE_REF))
	{
		if (ev->key == UI_SELECT)
			machine().schedule_hard_reset();
		return;
	}

	ioport_field &field = *static_cast<ioport_field *>(ev->itemref);
	switch (ev->key)
	{
	case UI_LEFT:
		// The new setting may enable or disable other fields and change the arrows, so the rows
		// are rebuilt and the same field is selected again.
		field.select_previous_setting();
		reset(RESET_KEEP_REF);
		break;

	case UI_RIGHT:
		field.select_next_setting();
		reset(RESET_KEEP_REF);
		break;

	case UI_SELECT:
	{
		ioport_field::user_settings settings;
		field.get_user_settings(settings);
		// Select puts back the field's default value and leaves its other user settings as they
		// were read.
		settings.value = field.defvalue();
		field.set_user_settings(settings);
		reset(RESET_KEEP_REF);
		break;
	}

	case UI_PREV_GROUP:
	{
		const int selected = selected_index();
		if (selected < 1)
			break;
		bool passed_heading = false;
		// Going up, the first row without a reference is the heading of the current group, and the
		// second is that of the group before. With headings at rows 0 and 4 and row 5 selected,
		// the selection moves to row 1. From the first group no second heading is found and
		// nothing moves.
		for (int i = selected - 1; i >= 0; --i)
		{
			const bool no_ref = !items()[std::size_t(i)].ref;
			if (passed_heading && no_ref)
			{
				set_selected_index(i + 1);
				set_top_line(i ? i - 1 : 0);
				break;
			}
			if (no_ref)
				passed_heading = true;
		}
		break;
	}

	case UI_NEXT_GROUP:
	{
		const int selected = selected_index();
		const int count = int(items().size());
		for (int i = selected + 1; i < count; ++i)
		{
			if (items()[std::size_t(i)].ref)
				continue;
			// The separator before the reset row has no reference either; checking the row after
			// it keeps the jump from landing on the reset row.
			if (i + 1 < count && items()[std::size_t(i + 1)].ref != reinterpret_cast<void *>(RESET_MACHINE_REF))
			{
				set_selected_index(i + 1);
				set_top_line(i - 1);
			}
			break;
		}
		break;
	}

	default:
		break;
	}
}


menu_settings_dip_switches::menu_settings_dip_switches(vorn_ui_manager &mui, render_container &container) :
	menu_confswitch(mui, container, IPT_DIPSWITCH)
{
}

menu_settings_dip_switches::~menu_settings_dip_switches() = default;

void menu_settings_dip_switches::populate(float &customtop, float &custombottom)
{
	// The base call must come first, as it counts the active banks that the layout below is made
	// from.
	menu_confswitch::populate(customtop, custombottom);
	if (!m_active_switch_groups)
	{
		m_visible_switch_groups = 0;
		custombottom = 0.0f;
		return;
	}
	// Indexed like the bank list, including inactive banks, so that drawing and the mouse test can
	// share one index.
	m_switch_group_y.resize(m_switch_groups.size());
	const float line_height = ui().get_line_height();
	const float row_height = 1.6f * line_height + 0.32f * line_height;
	m_visible_switch_groups = m_active_switch_groups;
	// The banks may take at most 0.7 of the screen height. With a line height of 0.04 a row needs
	// 0.0768, so ten banks are cut to nine.
	if (float(m_active_switch_groups) * row_height > 0.7f)
		m_visible_switch_groups = unsigned(0.7f / row_height);
	// There is one gap fewer than there are rows: three banks need 4.8 line heights for switches
	// and 0.64 for gaps, plus the borders.
	custombottom = 0.32f * line_height * float(int(m_visible_switch_groups) - 1) + 1.6f * line_height * float(m_visible_switch_groups)
			+ 3.0f * ui().box_tb_border();
}

void menu_settings_dip_switches::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)top;
	(void)y1;
	if (!m_visible_switch_groups)
		return;

	const float line_height = ui().get_line_height();
	const float aspect = machine().render().ui_aspect(&container());
	const float border = ui().box_tb_border();
	const float lr_border = border * aspect;

	m_single_width = 0.8f * line_height * aspect;
	float width = 0.0f;
	unsigned switches = 0;
	for (const switch_group_descriptor &group : m_switch_groups)
	{
		if (!group.mask)
			continue;
		switches = std::max(switches, group.switch_count());
		const float candidate = ui().get_string_width(group.name, 1.0f) + m_single_width * float(switches) + line_height * aspect;
		width = std::min(1.0f - 2.0f * lr_border, std::max(width, candidate));
	}

	const float box_width = std::max(x2 - x1, width + 2.0f * lr_border);
	ui().draw_outlined_box(container(), (1.0f - box_width) * 0.5f, y2 + border, (1.0f - box_width) * 0.5f + box_width, y2 + bottom,
			ui().colors().background_color());

	m_nub_width = 0.64f * line_height * aspect;
	const float left = (1.0f - width) * 0.5f;
	// The switch columns share one left edge, set by the longest bank, so equal switch numbers
	// line up from bank to bank.
	const float first_switch = left + width - m_single_width * float(switches);
	// Centres the first nub in its cell with the same sum as the drawing loop below, so that the
	// clickable columns match the drawn ones.
	m_first_nub = first_switch + (m_single_width + 0.001f - m_nub_width) * 0.5f;
	m_clickable_height = 1.6f * line_height - 0.16f * line_height;

	const ioport_field *const selected = (selectedref && selectedref != reinterpret_cast<void *>(RESET_MACHINE_REF))
			? static_cast<const ioport_field *>(selectedref) : nullptr;
	const float row_height = 1.6f * line_height;
	const float nub_top_gap = 0.002f + 0.08f * line_height;
	unsigned drawn = 0;
	for (std::size_t g = 0; g < m_switch_groups.size() && drawn < m_visible_switch_groups; ++g)
	{
		const switch_group_descriptor &group = m_switch_groups[g];
		if (!group.mask)
			continue;
		const float y = y2 + 2.0f * border + float(drawn) * 1.92f * line_height;
		++drawn;

		ui().draw_text_full(container(), group.name, left, y + 0.3f * line_height, width - m_single_width * float(switches) - line_height * aspect,
				text_layout::JUSTIFY_RIGHT, text_layout::WRAP_NEVER, vorn_ui_manager::NORMAL, ui().colors().text_color(), rgb_t(0x100U),
				nullptr, nullptr, 1.0f);

		const unsigned count = group.switch_count();
		ui().draw_outlined_box(container(), first_switch, y, first_switch + m_single_width * float(count), y + row_height,
				ui().colors().background_color());
		for (unsigned k = 1; k < count; ++k)
		{
			const float x = first_switch + m_single_width * float(k);
			container().add_line(x, y, x, y + row_height, 0.002f, ui().colors().text_color(), BLEND_ALPHA);
		}

		// Stored under the bank's own index and not the drawn row, since inactive banks are
		// skipped; custom_mouse_down looks it up the same way.
		m_switch_group_y[g] = y + nub_top_gap;

		// the switches of the selected setting in this bank
		std::uint32_t lit = 0;
		// Owner and name must both match, as in the group's own test, and the range check keeps
		// the shift between 0 and 31.
		if (selected && selected->device() == group.owner)
			for (const ioport_diplocation &location : selected->diplocations())
				if (!std::strcmp(location.name(), group.name) && usable_switch(location.number()))
					lit |= 1U << (location.number() - 1U);

		for (unsigned k = 0; k < count; ++k)
		{
			const float x = first_switch + m_single_width * float(k) + (m_single_width + 0.001f - m_nub_width) * 0.5f;
			// No enabled field uses this switch, so a block over the full height is drawn, with no
			// nub position to read.
			if (!(group.mask & (1U << k)))
			{
				container().add_quad(x, y + nub_top_gap, x + m_nub_width, y + row_height - nub_top_gap, ui().colors().unavailable_color(),
						nullptr, BLEND_ALPHA);
			}
			else
			{
				const float nub_height = 0.64f * line_height;
				// A switch that is on has its nub at the lower end of the cell, one that is off at
				// the upper end.
				const float nub_y = (group.state & (1U << k)) ? (y + row_height - nub_top_gap - nub_height) : (y + nub_top_gap);
				container().add_quad(x, nub_y, x + m_nub_width, nub_y + nub_height,
						(lit & (1U << k)) ? ui().colors().dipsw_color() : ui().colors().text_color(), nullptr, BLEND_ALPHA);
			}
		}
	}
}

bool menu_settings_dip_switches::custom_mouse_down()
{
	if (!m_visible_switch_groups || mouse_x() < m_first_nub || m_switch_groups.empty())
		return false;

	unsigned counted = 0;
	// Walks the banks in the same order and up to the same limit as the drawing, so a bank that
	// did not fit can't be clicked.
	for (std::size_t g = 0; g < m_switch_groups.size() && counted < m_visible_switch_groups; ++g)
	{
		switch_group_descriptor &group = m_switch_groups[g];
		if (!group.mask)
			continue;
		++counted;
		if (mouse_y() < m_switch_group_y[g] || mouse_y() >= m_switch_group_y[g] + m_clickable_height)
			continue;
		const unsigned count = group.switch_count();
		for (unsigned k = 0; k < count; ++k)
		{
			// Must come before the toggle is used, since an entry without its mask bit may be
			// unset or left from an earlier pass.
			if (!(group.mask & (1U << k)))
				continue;
			const float x = m_first_nub + m_single_width * float(k);
			if (mouse_x() >= x && mouse_x() < x + m_nub_width)
			{
				ioport_field &field = *group.toggles[k].field;
				ioport_field::user_settings settings;
				field.get_user_settings(settings);
				// Flips this switch's bit alone: a value of 0x04 with the mask 0x08 becomes 0x0c,
				// and a second click makes it 0x04 again.
				settings.value ^= group.toggles[k].mask;
				field.set_user_settings(settings);
				reset(RESET_KEEP_REF);
				return true;
			}
		}
	}
	return false;
}


menu_settings_machine_config::menu_settings_machine_config(vorn_ui_manager &mui, render_container &container) :
	menu_confswitch(mui, container, IPT_CONFIG)
{
}

menu_settings_machine_config::~menu_settings_machine_config() = default;

} // namespace ui
