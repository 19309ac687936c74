// The scrolling text box menu.
#include "frontend/ui/textbox.h"

#include "emu/machine/machine.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "frontend/ui/drawing.h"

#include <algorithm>

namespace ui {

// Draws a window onto a long text and lets keys, wheel and arrows move its top line. The key and
// wheel handlers change that line without checking it, and draw() pulls it back into range once
// the window and line count are known. The text itself comes from the derived menu through
// populate_text(), called by draw() when no layout exists or the width has changed. Paging uses
// the window height left by the last draw.
menu_textbox::menu_textbox(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
}

menu_textbox::~menu_textbox() = default;

void menu_textbox::reset_layout()
{
	// Without a layout the next draw() asks populate_text() for the text again.
	m_layout.reset();
	m_top_line = 0;
}

void menu_textbox::handle_key(int key)
{
	// pages keep three lines of the last one in view
	switch (key)
	{
	case UI_UP: --m_top_line; break;
	case UI_DOWN: ++m_top_line; break;
	case UI_HOME: m_top_line = 0; break;
	case UI_END: m_top_line = text_lines() - m_window_lines; break;
	// With 20 lines in the window a page moves the top line by 17.
	case UI_PAGE_UP: m_top_line -= m_window_lines - 3; break;
	case UI_PAGE_DOWN: m_top_line += m_window_lines - 3; break;
	default: break;
	}
}

bool menu_textbox::custom_mouse_scroll(int lines)
{
	m_top_line += lines;
	return true;
}

void menu_textbox::draw(std::uint32_t flags)
{
	(void)flags;
	const ui_colors &colors = ui().colors();
	const float aspect = machine().render().ui_aspect(&container());
	const float line_height = ui().get_line_height();
	const float ud_arrow_width = line_height * aspect;
	const float tb_border = ui().target_font_height() * 0.25f;
	const float lr_border = tb_border * aspect;

	draw_background();
	map_mouse();

	// The two lines are the separator and the button below the text.
	const float extra_height = 2.0f * line_height + custom_top() + custom_bottom();
	const float max_width = 1.0f - 2.0f * lr_border;
	const float gutter_width = 0.52f * line_height * aspect;
	const float text_width = max_width - 2.0f * gutter_width;

	m_window_lines = int((1.0f - 2.0f * tb_border - extra_height) / line_height);

	if (!m_layout || m_layout_width != text_width)
	{
		// The width goes in as the room offered and comes back as the room used. The offered width
		// is what is remembered, or a narrower text would be rebuilt with every draw.
		m_desired_width = text_width;
		populate_text(m_layout, m_desired_width, m_desired_lines);
		m_layout_width = text_width;
	}
	// a text that reported no lines shows none
	m_window_lines = std::max(0, std::min(m_window_lines, m_desired_lines));
	// Kept before the clamp to the real line count further down: the box, separator and button
	// were sized with this value and must stay in step.
	const int window_lines = m_window_lines;

	const std::string &button = items().empty() ? std::string() : items()[0].text;
	// The box is as wide as the button or the text needs, whichever is more, but no wider than the
	// room for text.
	float width = gutter_width + ui().get_string_width(button, 1.0f) + gutter_width;
	if (width < m_desired_width)
		width = m_desired_width;
	if (width > text_width)
		width = text_width;

	const float visible_top = custom_top() + (1.0f - (extra_height + line_height * float(m_window_lines))) * 0.5f;
	// Half of the unused width goes to each side, which leaves the box at width plus two gutters.
	const float x1 = (1.0f - max_width) * 0.5f + (text_width - width) * 0.5f;
	const float x2 = (1.0f + max_width) * 0.5f - (text_width - width) * 0.5f;
	const float y1 = visible_top - tb_border;
	const float y2 = visible_top + line_height * float(m_window_lines) + 2.0f * line_height + tb_border;
	ui().draw_outlined_box(container(), x1, y1, x2, y2, colors.background_color());

	// an over-scroll is pulled back here
	const int line_count = m_layout ? int(m_layout->lines()) : 0;
	// With 50 lines, a window of 20 and a top line of 45, the top becomes 30. The window is cut to
	// the line count first, so the subtraction can't go below 0.
	m_top_line = std::max(0, m_top_line);
	m_window_lines = std::min(m_window_lines, line_count);
	if (m_top_line + m_window_lines > line_count)
		m_top_line = line_count - m_window_lines;

	// An index past the items stands for nothing under the pointer, until an arrow or the button
	// below claims it.
	set_hover(int(items().size()) + 1);
	const float line_x0 = x1 + 0.001f;
	const float line_x1 = x2 - 0.001f;
	auto over = [this, line_x0, line_x1] (float top, float bottom) {
		return mouse_hit() && line_x0 <= mouse_x() && line_x1 > mouse_x() && top <= mouse_y() && bottom > mouse_y();
	};
	auto arrow_line = [&] (float top, int hover, std::uint32_t orientation) {
		rgb_t fg = colors.text_color();
		if (over(top, top + line_height))
		{
			fg = colors.mouseover_color();
			highlight(line_x0, top, line_x1, top + line_height, colors.mouseover_bg_color());
			set_hover(hover);
		}
		draw_arrow((x1 + x2 - ud_arrow_width) * 0.5f, top + 0.25f * line_height,
				(x1 + x2 + ud_arrow_width) * 0.5f, top + 0.75f * line_height, fg, orientation);
	};

	const bool more_above = m_top_line > 0;
	const bool more_below = m_top_line + m_window_lines < line_count;
	if (more_above)
		arrow_line(visible_top, HOVER_SCROLL_UP, 0);
	if (more_below)
		arrow_line(visible_top + float(m_window_lines - 1) * line_height, HOVER_SCROLL_DOWN, ORIENTATION_FLIP_Y);

	if (m_layout)
	{
		const int first = m_top_line + (more_above ? 1 : 0);
		const int shown = m_window_lines - (more_above ? 1 : 0) - (more_below ? 1 : 0);
		if (shown > 0)
			m_layout->emit(container(), std::size_t(first), std::size_t(shown), x1 + gutter_width, visible_top + (more_above ? line_height : 0.0f));
	}

	const float separator = visible_top + float(window_lines) * line_height;
	container().add_line(x1, separator + 0.5f * line_height, x2, separator + 0.5f * line_height, 0.002f, colors.text_color(), BLEND_ALPHA);

	const float button_top = separator + line_height;
	highlight(line_x0, button_top, line_x1, button_top + line_height, colors.selected_bg_color());
	// The button is drawn as selected whatever the pointer does; the pointer only makes it the
	// hovered item, and not when it is disabled or a separator.
	if (!items().empty() && over(button_top, button_top + line_height) && !(items()[0].flags & ITEM_DISABLED) && items()[0].type != ITEM_TYPE_SEPARATOR)
		set_hover(0);
	ui().draw_text_full(container(), button, x1 + gutter_width, button_top, width,
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, vorn_ui_manager::NORMAL,
			colors.selected_color(), colors.selected_bg_color(), nullptr, nullptr, 1.0f);

	custom_render(selection_ref(), custom_top(), custom_bottom(), x1, y1, x2, y2);
}

} // namespace ui
