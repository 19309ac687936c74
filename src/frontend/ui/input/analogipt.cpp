/*
 * Gathers the enabled analog fields into two vectors, one entry per adjustable setting and one per
 * field, then turns the first into menu rows and the second into bars. Rows refer to their
 * settings by address, so the settings vector must not change once populate has appended them. A
 * changed value goes straight to the field and the row is patched in place, without a rebuild.
 * While the list is hidden, handle moves the scroll position without bounding it, and
 * custom_render brings it back into range before drawing.
 */
#include "frontend/ui/input/analogipt.h"

#include "frontend/ui/drawing.h"
#include "frontend/ui/input/device_heading.h"

#include "emu/input/input.h"
#include "emu/input/ioport.h"
#include "emu/machine/machine.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <bit>

namespace ui {

namespace {

// Decides whether a field gets an auto-centering row. Positional controls qualify unless they wrap
// round; types not named here get no such row.
bool has_auto_centering(const ioport_field &field) noexcept
{
	switch (field.type())
	{
	case IPT_AD_STICK_X: case IPT_AD_STICK_Y: case IPT_AD_STICK_Z:
	case IPT_PADDLE: case IPT_PADDLE_V:
	case IPT_PEDAL: case IPT_PEDAL2: case IPT_PEDAL3:
		return true;
	case IPT_POSITIONAL: case IPT_POSITIONAL_V:
		return !field.analog_wraps();
	default:
		return false;
	}
}

} // anonymous namespace

// The upper limit is worked out from defvalue, so defvalue must stay declared before max. A
// default of 50 gives a limit of 255, since four times 50 is less; a default of 100 gives 400.
// Sensitivity starts at 1, so it can't be set to zero here.
menu_analog::item_data::item_data(ioport_field &f, int t) noexcept :
	field(f),
	type(t),
	defvalue(
			(t == ANALOG_ITEM_KEYSPEED) ? f.delta() :
			(t == ANALOG_ITEM_CENTERSPEED) ? f.centerdelta() :
			(t == ANALOG_ITEM_REVERSE) ? int(f.analog_reverse()) :
			f.sensitivity()),
	min((t == ANALOG_ITEM_SENSITIVITY) ? 1 : 0),
	max((t == ANALOG_ITEM_REVERSE) ? 1 : std::max(defvalue * 4, 255))
{
}

// The default stands in the port's bits; it is compared with the limits
// in the field's own units, as the bar's reading is. A field whose range
// is empty fills nothing and puts its neutral line at the left end.
menu_analog::field_data::field_data(ioport_field &f) noexcept :
	field(f),
	range(float(f.maxval() - f.minval())),
	neutral(0.0f),
	origin(0.0f),
	shift(f.mask() ? std::uint8_t(std::countr_zero(f.mask())) : 0),
	show_neutral(false)
{
	// With a mask of 0xff00 the shift is 8, so a default of 0x8000 becomes 0x80 and can be
	// compared with the limits.
	const port_value_t defvalue = (f.defvalue() & f.mask()) >> shift;
	show_neutral = defvalue != f.minval() && defvalue != f.maxval();
	// With limits 0 and 255 and a default of 100, the neutral point is 100/255, about 0.39, or
	// 155/255, about 0.61, when the field is reversed.
	if (range > 0.0f)
		neutral = float(f.analog_reverse() ? (f.maxval() - defvalue) : (defvalue - f.minval())) / range;
	// The bar normally grows out of the neutral point in either direction. A wrapping field whose
	// default lies inside its range fills from the left end instead.
	origin = (f.analog_wraps() && show_neutral) ? 0.0f : neutral;
}

menu_analog::menu_analog(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
	set_process_flags(PROCESS_REPEAT_LR);
}

menu_analog::~menu_analog() = default;

void menu_analog::menu_activated()
{
	// The rebuild makes populate read the user settings again. Keeping the position is enough,
	// because the set of rows is gathered once and keeps its order.
	reset(RESET_KEEP_POSITION);
}

std::string menu_analog::item_text(int type, int value)
{
	if (type == ANALOG_ITEM_REVERSE)
		return value ? util::lang_translate("On") : util::lang_translate("Off");
	return util::string_format("%d", value);
}

// Offers an arrow for each direction in which the value can still move. Values outside the limits
// are treated as standing at the nearer end.
std::uint32_t menu_analog::item_flags(const item_data &data) noexcept
{
	if (data.cur <= data.min)
		return ITEM_RIGHT_ARROW;
	if (data.cur < data.max)
		return ITEM_LEFT_ARROW | ITEM_RIGHT_ARROW;
	return ITEM_LEFT_ARROW;
}

void menu_analog::find_fields()
{
	for (const auto &port : machine().ioport().ports())
	{
		for (ioport_field &field : port.second->fields())
		{
			// The condition is tested here and not in populate, so the choice of fields stays
			// fixed once it has found any.
			if (!field.is_analog() || !field.condition().eval())
				continue;
			const bool centering = has_auto_centering(field);
			// Settings of one field are stored next to each other; populate relies on this to read
			// the user settings once per field.
			for (int type = ANALOG_ITEM_KEYSPEED; type <= ANALOG_ITEM_SENSITIVITY; ++type)
				if (type != ANALOG_ITEM_CENTERSPEED || centering)
					m_item_data.emplace_back(field, type);
			m_field_data.emplace_back(field);
		}
	}
	const float line_height = ui().get_line_height();
	// The bars below the list may take at most 0.4 of the screen height. With a line height of
	// 0.03 and 20 fields, 0.6 is too much, so 13 lines are shown and the rest scroll.
	if (line_height * float(m_field_data.size()) > 0.4f)
		m_visible_fields = unsigned(0.4f / line_height);
	else
		m_visible_fields = unsigned(m_field_data.size());
}

void menu_analog::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	if (m_item_data.empty())
		find_fields();

	const ioport_field *prev_field = nullptr;
	const device_t *prev_owner = nullptr;
	ioport_field::user_settings settings;
	for (item_data &data : m_item_data)
	{
		ioport_field &field = data.field;
		// The settings read here serve all the rows of this field. A heading is added when the
		// owning device differs from that of the field before.
		if (&field != prev_field)
		{
			prev_field = &field;
			field.get_user_settings(settings);
			if (field.device() != prev_owner)
			{
				prev_owner = field.device();
				item_append(device_heading(*field.device()), std::string(), ITEM_DISABLED | ITEM_HEADING, nullptr);
			}
		}

		std::string text;
		switch (data.type)
		{
		case ANALOG_ITEM_KEYSPEED:
			text = util::string_format(util::lang_translate("%1$s Increment/Decrement Speed"), field.name());
			data.cur = settings.delta;
			break;
		case ANALOG_ITEM_CENTERSPEED:
			text = util::string_format(util::lang_translate("%1$s Auto-centering Speed"), field.name());
			data.cur = settings.centerdelta;
			break;
		case ANALOG_ITEM_REVERSE:
			text = util::string_format(util::lang_translate("%1$s Reverse"), field.name());
			data.cur = settings.reverse ? 1 : 0;
			break;
		default:
			text = util::string_format(util::lang_translate("%1$s Sensitivity"), field.name());
			data.cur = settings.sensitivity;
			break;
		}
		// The address of the setting becomes the row's reference, which handle and custom_render
		// check against the bounds of the vector before casting it back.
		item_append(std::move(text), item_text(data.type, data.cur), item_flags(data), &data);
	}
	item_append(ITEM_TYPE_SEPARATOR);
	// Must agree with the box in custom_render: one border above the box, one inside it at the top
	// and one inside at the bottom, plus the lines.
	custombottom = ui().box_tb_border() * 3.0f + ui().get_line_height() * float(m_visible_fields);
}

void menu_analog::handle(const event *ev)
{
	if (!ev)
		return;

	if (ev->key == UI_ON_SCREEN_DISPLAY)
	{
		m_hide_menu = !m_hide_menu;
		set_process_flags(m_hide_menu ? (PROCESS_REPEAT_LR | PROCESS_REPORT_NAV | PROCESS_CUSTOM_DRAW_ONLY) : PROCESS_REPEAT_LR);
		return;
	}

	// The position may run past either end here. End, for instance, sets it to the number of
	// fields, and with 20 fields and 12 lines the next draw pulls it back to 8.
	if (m_hide_menu)
	{
		switch (ev->key)
		{
		case UI_UP: --m_top_field; break;
		case UI_DOWN: ++m_top_field; break;
		case UI_HOME: m_top_field = 0; break;
		case UI_END: m_top_field = int(m_field_data.size()); break;
		default: break;
		}
		return;
	}

	const void *const ref = ev->itemref;
	// Rows without a setting, such as the headings, stop here, so the cast below sees nothing but
	// elements of the vector.
	if (!ref || ref < static_cast<const void *>(m_item_data.data()) || ref >= static_cast<const void *>(m_item_data.data() + m_item_data.size()))
		return;
	item_data &data = *static_cast<item_data *>(ev->itemref);
	int newval = data.cur;

	switch (ev->key)
	{
	case UI_LEFT:
	case UI_RIGHT:
	{
		const bool shift = machine().input().code_pressed(keycode(ITEM_ID_LSHIFT));
		const int step = shift ? 10 : 1;
		newval += (ev->key == UI_LEFT) ? -step : step;
		break;
	}

	case UI_SELECT:
	case UI_CLEAR:
		newval = data.defvalue;
		break;

	case UI_PREV_GROUP:
	case UI_NEXT_GROUP:
	{
		auto &rows = items();
		auto device_at = [&rows] (int i) -> const device_t * {
			return rows[std::size_t(i)].ref ? static_cast<const item_data *>(rows[std::size_t(i)].ref)->field.get().device() : nullptr;
		};
		auto data_row = [this, &rows] (int i) {
			const void *r = rows[std::size_t(i)].ref;
			return r && r >= static_cast<const void *>(m_item_data.data()) && r < static_cast<const void *>(m_item_data.data() + m_item_data.size());
		};
		const device_t *const own = data.field.get().device();
		const int selected = selected_index();
		// A negative result means there is no group to go to, and the selection stays put.
		const int found = device_group_target(int(rows.size()), selected, ev->key == UI_PREV_GROUP, own, data_row, device_at);
		if (found >= 0)
		{
			set_selected_index(found);
			// Keeps two rows above the target in view where there are two: target 6 puts row 4 at
			// the top, target 1 puts row 0 there.
			set_top_line((found >= 2) ? (found - 2) : (found - 1));
		}
		break;
	}

	default:
		break;
	}

	// A step past a limit lands on it: 250 plus 10 becomes 255 if that is the maximum. A value
	// already at its limit comes out unchanged and nothing is written.
	newval = std::clamp(newval, data.min, data.max);
	if (newval == data.cur)
		return;

	// The whole set is read first and one member replaced, so writing it back keeps the field's
	// other settings.
	ioport_field::user_settings settings;
	data.field.get().get_user_settings(settings);
	switch (data.type)
	{
	case ANALOG_ITEM_KEYSPEED: settings.delta = newval; break;
	case ANALOG_ITEM_CENTERSPEED: settings.centerdelta = newval; break;
	case ANALOG_ITEM_REVERSE: settings.reverse = newval != 0; break;
	default: settings.sensitivity = newval; break;
	}
	data.field.get().set_user_settings(settings);
	data.cur = newval;
	ev->item->subtext = item_text(data.type, newval);
	ev->item->flags = item_flags(data);
}

// Turns the current port reading into a share of the field's range, mirrored for a reversed field.
// With mask 0xff00 and limits 0 and 255, a reading of 0x4000 becomes 64 and fills about 0.25, or
// about 0.75 when reversed.
float menu_analog::fill_of(const field_data &data)
{
	ioport_field &field = data.field;
	port_value_t value = 0;
	if (field.live() && field.live()->analog)
		field.live()->analog->read(value);
	value = (value >> data.shift) - field.minval();
	float fill = (data.range > 0.0f) ? float(value) / data.range : 0.0f;
	if (field.analog_reverse())
		fill = 1.0f - fill;
	return fill;
}

void menu_analog::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)x1;
	(void)x2;
	const float aspect = machine().render().ui_aspect(&container());
	const float border = ui().box_tb_border();
	const float line_height = ui().get_line_height();
	const rgb_t text_color = ui().colors().text_color();

	// The bar takes 0.4 of the screen width. The rest is the two inner borders and a gap of one
	// line height between name and bar, scaled by the aspect to horizontal units.
	const float extra_width = 0.4f + (2.0f * border + line_height) * aspect;
	const float name_room = 1.0f - 2.0f * border * aspect - extra_width;
	float name_width = 0.0f;
	for (const field_data &data : m_field_data)
		name_width = std::min(name_room, std::max(ui().get_string_width(data.field.get().name(), 1.0f), name_width));
	const float box_left = (1.0f - name_width - extra_width) * 0.5f;
	const float box_right = box_left + name_width + extra_width;

	float box_top, box_bottom, first_line;
	int lines;
	if (!m_hide_menu)
	{
		box_top = y2 + border;
		box_bottom = y2 + bottom;
		first_line = y2 + 2.0f * border;
		lines = int(m_visible_fields);
	}
	else
	{
		if (m_prompt.empty())
			m_prompt = util::string_format(util::lang_translate("Press %s to show menu"),
					machine().input().seq_name(machine().ioport().type_seq(ioport_type(UI_ON_SCREEN_DISPLAY))));
		const std::string_view prompt[] = { m_prompt };
		draw_text_box(std::begin(prompt), std::end(prompt), box_left, box_right, y1 - top, y1 - top + line_height + 2.0f * border,
				text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, false, text_color, ui().colors().background_color(), 1.0f);
		box_top = y1 - top + line_height + 3.0f * border;
		first_line = box_top + border;
		// Takes as many whole lines as fit above the bottom edge, but no more than there are
		// fields. This may come to zero, in which case nothing but the prompt and an empty box is
		// drawn.
		lines = std::min(int(m_field_data.size()), std::max(0, int((y2 + bottom - border - first_line) / line_height)));
		box_bottom = first_line + float(lines) * line_height + border;
	}
	ui().draw_outlined_box(container(), box_left, box_top, box_right, box_bottom, ui().colors().background_color());

	const ioport_field *selected_field = nullptr;
	if (!m_hide_menu && selectedref && selectedref >= static_cast<const void *>(m_item_data.data())
			&& selectedref < static_cast<const void *>(m_item_data.data() + m_item_data.size()))
	{
		selected_field = &static_cast<const item_data *>(selectedref)->field.get();
		for (std::size_t n = 0; n < m_field_data.size(); ++n)
		{
			if (&m_field_data[n].field.get() != selected_field)
				continue;
			// Scrolls just far enough to show the selected field. With five lines from field 0,
			// selecting field 7 moves the top to 3, so that fields 3 to 7 are shown.
			if (int(n) < m_top_field)
				m_top_field = int(n);
			if (int(n) >= m_top_field + lines)
				m_top_field = int(n) - int(m_visible_fields) + 1;
			break;
		}
	}
	if (m_top_field < 0)
		m_top_field = 0;
	// The line count never exceeds the number of fields, so this can't make the position negative
	// again.
	if (m_top_field + lines > int(m_field_data.size()))
		m_top_field = int(m_field_data.size()) - lines;
	if (lines <= 0)
		return;

	const float name_x = box_left + border * aspect;
	const float bar_left = name_x + name_width + line_height * aspect;
	const float bar_right = bar_left + 0.4f;
	for (int i = 0; i < lines; ++i)
	{
		const float y = first_line + float(i) * line_height;
		// With the list hidden, an arrow takes the place of the first or last line when more
		// fields lie beyond it. With 20 fields, 12 lines and the top at 3, arrows stand in for
		// fields 3 and 14.
		if (m_hide_menu && ((i == 0 && m_top_field > 0) || (i == lines - 1 && m_top_field + lines - 1 < int(m_field_data.size()) - 1)))
		{
			draw_arrow((name_x + bar_right - line_height * aspect) * 0.5f, y + 0.25f * line_height,
					(name_x + bar_right + line_height * aspect) * 0.5f, y + 0.75f * line_height, text_color, i ? 2 : 0);
			continue;
		}
		const field_data &data = m_field_data[std::size_t(m_top_field + i)];
		ui().draw_text_full(container(), data.field.get().name(), name_x, y, name_width + line_height * aspect,
				text_layout::JUSTIFY_LEFT, text_layout::WRAP_NEVER, vorn_ui_manager::NORMAL,
				(&data.field.get() == selected_field) ? ui().colors().selected_color() : text_color, ui().colors().text_bg_color(),
				nullptr, nullptr, 1.0f);

		const float bar_top = y + 0.2f * line_height;
		const float bar_bottom = y + 0.8f * line_height;
		const float fill = fill_of(data);
		// Ordering the two ends lets the fill lie on either side of its origin: origin 0.5 and
		// fill 0.25 cover the second quarter of the bar.
		container().add_quad(bar_left + 0.4f * std::min(data.origin, fill), bar_top, bar_left + 0.4f * std::max(data.origin, fill), bar_bottom,
				text_color, nullptr, BLEND_ALPHA);
		container().add_line(bar_left, bar_top, bar_right, bar_top, 0.002f, text_color, BLEND_ALPHA);
		container().add_line(bar_right, bar_top, bar_right, bar_bottom, 0.002f, text_color, BLEND_ALPHA);
		container().add_line(bar_right, bar_bottom, bar_left, bar_bottom, 0.002f, text_color, BLEND_ALPHA);
		container().add_line(bar_left, bar_bottom, bar_left, bar_top, 0.002f, text_color, BLEND_ALPHA);
		if (data.show_neutral)
		{
			const float x = bar_left + 0.4f * data.neutral;
			container().add_line(x, bar_top, x, bar_bottom, 0.002f, text_color, BLEND_ALPHA);
		}
	}
}

} // namespace ui
