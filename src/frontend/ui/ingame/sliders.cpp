/*
 * Turns slider states into menu rows and changes them from key events. populate asks each slider
 * for its value and text through its update function; handle works out a new value, clamps it,
 * hands it to the same function and resets the menu so that the rows are built again. Two modes
 * share this: the full menu, which can hide its list, and the menuless display, which starts
 * hidden and stores its slider in session data so that the next display opens on it. custom_render
 * draws the bar of the selected slider.
 */
#include "frontend/ui/ingame/sliders.h"

#include "emu/input/input.h"
#include "emu/machine/machine.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "frontend/ui/drawing.h"
#include "host/services/osdepend.h"

#include <algorithm>
#include <cstdint>

namespace ui {

namespace {

struct last_slider
{
	void *ref = nullptr;
};

// how far one press moves a slider, by the modifiers held
std::int64_t slider_step(const slider_state &slider, std::int32_t current, bool right, bool shift, bool control, bool alt)
{
	std::int64_t step;
	// Alt with shift must be tested before either alone. With an increment of 25, a plain press
	// moves 25, shift 25 / 10 = 2, control 250, and alt with shift 1. An increment of 10 or less
	// gives 1 with shift, so the division cannot bring the step down to nothing.
	if (alt && shift)
		step = 1;
	else if (alt)
		return right ? (std::int64_t(slider.maxval) - current) : (std::int64_t(slider.minval) - current);
	else if (shift)
		step = (std::uint32_t(slider.incval) <= 10U) ? 1 : std::int64_t(std::uint32_t(slider.incval) / 10U);
	else if (control)
		step = 10 * std::int64_t(slider.incval);
	else
		step = slider.incval;
	return right ? step : -step;
}

} // anonymous namespace

menu_sliders::menu_sliders(vorn_ui_manager &mui, render_container &container, bool menuless_mode) :
	menu(mui, container), m_menuless_mode(menuless_mode), m_hidden(menuless_mode)
{
	set_one_shot(menuless_mode);
	set_needs_back_item(!menuless_mode);
	set_process_flags(menuless_mode ? (PROCESS_REPEAT_LR | PROCESS_CUSTOM_DRAW_ONLY) : PROCESS_REPEAT_LR);
}

menu_sliders::~menu_sliders() = default;

void *&menu_sliders::last_shown(vorn_ui_manager &mui)
{
	return mui.get_session_data<menu_sliders, last_slider>().ref;
}

void menu_sliders::menu_activated()
{
	// Text and arrows are fixed when populate runs, so a value changed while another menu was on
	// top would show its old text without this.
	reset(RESET_KEEP_POSITION);
}

void menu_sliders::menu_deactivated()
{
	if (m_menuless_mode)
		last_shown(ui()) = selection_ref();
}

void menu_sliders::append_slider_items(const std::vector<menu_item> &list)
{
	for (const menu_item &item : list)
	{
		if (item.type != ITEM_TYPE_SLIDER)
		{
			item_append(item.text, item.subtext, item.flags, item.ref, item.type);
			continue;
		}
		slider_state &slider = *static_cast<slider_state *>(item.ref);
		std::string text;
		// The call with SLIDER_NOCHANGE is used to read: it fills the text and returns the value.
		// The arrows follow from that value: at 0 in a range of 0 to 100 only the right one is
		// set.
		const std::int32_t current = slider.update(&text, SLIDER_NOCHANGE);
		std::uint32_t flags = 0;
		if (current > slider.minval)
			flags |= ITEM_LEFT_ARROW;
		if (current < slider.maxval)
			flags |= ITEM_RIGHT_ARROW;
		item_append(slider.description, text, flags, &slider, ITEM_TYPE_SLIDER);
	}
}

void menu_sliders::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	const std::vector<menu_item> own = *vorn_ui_manager::get_slider_list();
	append_slider_items(own);
	item_append(ITEM_TYPE_SEPARATOR);
	std::vector<menu_item> host;
	machine().osd().get_slider_list(host);
	append_slider_items(host);

	// Done after both lists are appended, so that a slider of either one can be selected again.
	if (m_menuless_mode)
		if (void *const last = last_shown(ui()))
			set_selection(last);

	custombottom = 2.0f * ui().get_line_height() + 2.0f * ui().box_tb_border();
}

void menu_sliders::handle(const event *ev)
{
	if (!ev)
		return;

	if (ev->key == UI_ON_SCREEN_DISPLAY)
	{
		if (m_menuless_mode)
		{
			stack_pop(ui());
		}
		else
		{
			m_hidden = !m_hidden;
			set_process_flags(m_hidden ? (PROCESS_REPEAT_LR | PROCESS_CUSTOM_DRAW_ONLY) : PROCESS_REPEAT_LR);
		}
		return;
	}

	if (ev->itemref && ev->item && ev->item->type == ITEM_TYPE_SLIDER)
	{
		slider_state &slider = *static_cast<slider_state *>(ev->itemref);
		input_manager &input = machine().input();
		const bool shift = input.code_pressed(keycode(ITEM_ID_LSHIFT)) || input.code_pressed(keycode(ITEM_ID_RSHIFT));
		const bool control = input.code_pressed(keycode(ITEM_ID_LCONTROL)) || input.code_pressed(keycode(ITEM_ID_RCONTROL));
		const bool alt = input.code_pressed(keycode(ITEM_ID_LALT)) || input.code_pressed(keycode(ITEM_ID_RALT));
		const std::int32_t current = slider.update(nullptr, SLIDER_NOCHANGE);

		// 64 bits, so that ten increments of a large slider do not overflow
		std::int64_t step = 0;
		switch (ev->key)
		{
		case UI_LEFT: step = slider_step(slider, current, false, shift, control, alt); break;
		case UI_RIGHT: step = slider_step(slider, current, true, shift, control, alt); break;
		case UI_SELECT:
		case UI_CLEAR: step = std::int64_t(slider.defval) - current; break;
		default: return;
		}
		// Nothing to change, as with select on a slider already at its default, so the update and
		// the rebuild are skipped.
		if (!step)
			return;

		std::int64_t newval = std::int64_t(current) + step;
		// With a range of 0 to 100, a step of 10 from 95 gives 105 and is cut to 100. After both
		// tests the value fits 32 bits again.
		if (newval < slider.minval)
			newval = slider.minval;
		if (newval > slider.maxval)
			newval = slider.maxval;
		slider.update(nullptr, std::int32_t(newval));
		if (m_menuless_mode)
			last_shown(ui()) = &slider;
		// Builds the rows again for the new text and arrows, with the selection kept by its
		// reference.
		reset(RESET_KEEP_REF);
		return;
	}

	// Up and down with a slider as the event's item have returned above, so this steps on only
	// from other rows, such as the separator. It wraps at both ends: up from index 0 of 6 rows
	// goes to 5.
	if (m_hidden)
	{
		const int count = int(items().size());
		if (!count)
			return;
		int selected = selected_index();
		if (ev->key == UI_UP || ev->key == UI_PAGE_UP)
		{
			selected = (selected <= 0) ? (count - 1) : (selected - 1);
			set_selected_index(selected);
			validate_selection(-1);
		}
		else if (ev->key == UI_DOWN || ev->key == UI_PAGE_DOWN)
		{
			selected = (selected >= count - 1) ? 0 : (selected + 1);
			set_selected_index(selected);
			validate_selection(1);
		}
	}
}

void menu_sliders::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)top; (void)x1; (void)y1; (void)x2; (void)y2;
	const menu_item *const item = selected_item();
	if (!selectedref || !item || item->type != ITEM_TYPE_SLIDER)
		return;
	const slider_state &slider = *static_cast<const slider_state *>(selectedref);

	const float aspect = machine().render().ui_aspect(&container());
	const float border = ui().box_tb_border();
	const float line_height = ui().get_line_height();
	const float lr = border * aspect;

	std::string value_text;
	const std::int32_t current = slider.update(&value_text, SLIDER_NOCHANGE);
	const std::string text = slider.description + " " + value_text;

	ui().draw_outlined_box(container(), lr, 1.0f - border - bottom, 1.0f - lr, 1.0f - border, ui().colors().background_color());

	const float bar_left = 2.0f * lr;
	const float bar_width = 1.0f - 4.0f * lr;
	const float y0 = 1.0f - border - bottom + border;
	const float bar_top = y0 + 0.125f * line_height;
	const float bar_bottom = y0 + 0.875f * line_height;

	// a slider without range draws an empty bar with its default at the left
	const std::int64_t span = std::int64_t(slider.maxval) - slider.minval;
	// With a range of -50 to 150 and a value of 0, the fill is 50 / 200 = 0.25 of the bar's width.
	const float fill = span > 0 ? float(std::int64_t(current) - slider.minval) / float(span) : 0.0f;
	const float defpos = span > 0 ? float(std::int64_t(slider.defval) - slider.minval) / float(span) : 0.0f;
	const float fill_x = bar_left + bar_width * fill;
	const float default_x = bar_left + bar_width * defpos;

	container().add_quad(bar_left, bar_top, fill_x, bar_bottom, ui().colors().slider_color(), nullptr, BLEND_ALPHA);
	container().add_line(bar_left, bar_top, bar_left + bar_width, bar_top, 0.002f, ui().colors().border_color(), BLEND_ALPHA);
	container().add_line(bar_left, bar_bottom, bar_left + bar_width, bar_bottom, 0.002f, ui().colors().border_color(), BLEND_ALPHA);
	// The default is marked by two ticks, above and below the bar, in the eighths of the line that
	// the bar leaves free.
	container().add_line(default_x, y0, default_x, bar_top, 0.002f, ui().colors().border_color(), BLEND_ALPHA);
	container().add_line(default_x, bar_bottom, default_x, y0 + line_height, 0.002f, ui().colors().border_color(), BLEND_ALPHA);

	ui().draw_text_full(container(), text, bar_left, y0 + line_height, bar_width, text_layout::JUSTIFY_CENTER, text_layout::WRAP_WORD,
			vorn_ui_manager::NORMAL, ui().colors().text_color(), ui().colors().text_bg_color(), nullptr, nullptr, 1.0f);
}

} // namespace ui
