// Drawing a menu: the framed list with its scrolling, highlights, arrows and
// subtexts, what lies under the pointer, and the boxes menus share.
#include "frontend/ui/menu.h"

#include "emu/input/uiinput.h"
#include "emu/machine/machine.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "emu/render/target.h"
#include "emu/video/video.h"
#include "frontend/ui/drawing.h"
#include "util/corestr.h"
#include "util/language.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ui {

namespace {

// Thickness of separators and of the rules beside headings, in container units where the full
// extent is 1.0.
constexpr float UI_LINE_WIDTH = 0.002f;

} // anonymous namespace

// Covers the whole container, but does nothing if the option is off or there is no valid bitmap.
void menu::draw_background()
{
	bitmap_argb32 *const bitmap = m_global_state.bgrnd_bitmap();
	if (m_ui.options().bool_value("use_background") && bitmap && bitmap->valid())
		m_container.add_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(0xffffffffU), m_global_state.bgrnd_texture(), BLEND_ALPHA);
}

void menu::ignore_mouse()
{
	// -1 lies outside the 0 to 1 range of the container, so stale coordinates can't match a line
	// even if m_mouse_hit went unchecked.
	m_mouse_hit = false;
	m_mouse_button = false;
	m_mouse_x = -1.0f;
	m_mouse_y = -1.0f;
}

void menu::map_mouse()
{
	// Resetting first means that a missing target or a point outside the container leaves
	// m_mouse_hit false.
	ignore_mouse();
	std::int32_t x = -1, y = -1;
	bool button = false;
	render_target *const target = machine().ui_input().find_mouse(&x, &y, &button);
	// The button state is kept even when the pointer turns out not to be over this container.
	m_mouse_button = button;
	if (target && target->map_point_container(x, y, m_container, m_mouse_x, m_mouse_y))
		m_mouse_hit = true;
}

void menu::highlight(float x0, float y0, float x1, float y1, rgb_t bgcolor)
{
	m_container.add_quad(x0, y0, x1, y1, bgcolor, m_global_state.highlight_texture(), HIGHLIGHT_FLAGS);
}

void menu::draw_arrow(float x0, float y0, float x1, float y1, rgb_t fgcolor, std::uint32_t orientation)
{
	m_container.add_quad(x0, y0, x1, y1, fgcolor, m_global_state.arrow_texture(), ARROW_FLAGS | orientation);
}

void menu::custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2)
{
	(void)selectedref; (void)top; (void)bottom; (void)x; (void)y; (void)x2; (void)y2;
}

// Works in stages that depend on each other: measure the items, fit the box to the screen, choose
// the top line, map the pointer, then draw line by line while finding what is hovered. The
// selection colours, the side arrows and the overflow box all rely on the top line chosen here, so
// scrolling must be settled before any line is drawn.
void menu::draw(std::uint32_t flags)
{
	const ui_colors &colors = m_ui.colors();
	// Multiplying a height by the aspect gives the width that looks equally long. With a line
	// height of 0.04 and an aspect of 0.75, the scroll arrow is 0.03 wide, a side arrow 0.012 and
	// the gutter 0.0156.
	const float aspect = machine().render().ui_aspect(&m_container);
	const float line_height = m_ui.get_line_height();
	const float ud_arrow_width = line_height * aspect;
	const float lr_arrow_width = 0.4f * line_height * aspect;
	const float gutter_width = lr_arrow_width * 1.3f;
	const float tb_border = m_ui.target_font_height() * 0.25f;
	const float lr_border = tb_border * aspect;
	const bool customonly = (flags & PROCESS_CUSTOM_DRAW_ONLY) != 0;
	const bool noinput = (flags & PROCESS_NO_INPUT) != 0;
	const int count = int(m_items.size());

	if (m_ui.show_fps_counter())
		m_ui.draw_text_full(m_container, machine().video().speed_text(), 0.0f, 0.0f, 1.0f,
				text_layout::JUSTIFY_RIGHT, text_layout::WRAP_WORD, vorn_ui_manager::OPAQUE_,
				rgb_t(0xffffffffU), rgb_t(0xff000000U), nullptr, nullptr, 1.0f);

	if (is_special_main_menu())
		draw_background();

	// the widest line decides the width
	float maximum_width = 0.0f;
	// Measures every item and not just the visible ones, so the box keeps its width while the list
	// scrolls.
	for (const menu_item &pitem : m_items)
	{
		// A subtext adds its own width and a gap of two gutters; a heading adds room for the rules
		// at its sides. With a gutter of 0.0156, a text of 0.2 and a subtext of 0.1 need 0.3624.
		float total_width = gutter_width + m_ui.get_string_width(pitem.text, 1.0f) + gutter_width;
		if (!pitem.subtext.empty())
			total_width += 2.0f * gutter_width + m_ui.get_string_width(pitem.subtext, 1.0f);
		else if (pitem.flags & ITEM_HEADING)
			total_width += 4.0f * ud_arrow_width;
		maximum_width = std::max(maximum_width, total_width);
	}
	float visible_width = maximum_width + 0.01f;
	// The slack keeps rounding from costing a line: 10 lines of 0.04 give 0.41, and 0.41 / 0.04
	// floors to 10. The min() below stops the slack from adding a line that has no item.
	float visible_main_menu_height = float(count) * line_height + 0.01f;

	const float visible_extra_menu_height = m_customtop + m_custombottom;
	if (visible_main_menu_height + visible_extra_menu_height + 2.0f * tb_border > 1.0f)
		visible_main_menu_height = 1.0f - 2.0f * tb_border - visible_extra_menu_height;

	m_visible_lines = std::min(count, int(std::floor(visible_main_menu_height / line_height)));
	// Shrinks the height to whole lines. With borders of 0.01 and 0.11 reserved, 0.87 is left,
	// which holds 21 lines of 0.04, so the list becomes 0.84 high.
	visible_main_menu_height = float(m_visible_lines) * line_height;

	const float max_width = 1.0f - 2.0f * (lr_border + 0.002f * aspect);
	if (visible_width > max_width)
		visible_width = max_width;

	const float visible_left = (1.0f - visible_width) * 0.5f;
	// Centres the list together with its reserved areas, not the list alone. For a height of 0.84
	// with 0.07 reserved above and 0.04 below, the list starts at 0.025 + 0.07 = 0.095.
	const float visible_top = (1.0f - visible_main_menu_height - visible_extra_menu_height) * 0.5f + m_customtop;

	const float x1 = visible_left - lr_border;
	const float y1 = visible_top - tb_border;
	const float x2 = visible_left + visible_width + lr_border;
	const float y2 = visible_top + visible_main_menu_height + tb_border;
	if (!customonly)
		m_ui.draw_outlined_box(m_container, x1, y1, x2, y2, colors.background_color());

	// the selection is never on the first or last line unless it is the
	// first or last item
	if (m_selected <= m_top_line || m_selected >= m_top_line + m_visible_lines)
		m_top_line = m_selected - m_visible_lines / 2;
	// With 20 items on 10 lines and the top at 0, selecting item 9 reaches the last branch and
	// sets the top to 1, which puts it on the second-last line. Selecting item 19 takes the middle
	// branch, so the top becomes 10 and the list ends flush with the box.
	if (m_selected == 0 || m_top_line < 0)
		m_top_line = 0;
	else if (m_top_line > count - m_visible_lines || is_last_selected())
		m_top_line = count - m_visible_lines;
	else if (m_selected >= m_top_line + m_visible_lines - 2)
		m_top_line = m_selected - m_visible_lines + 2;

	// An arrow replaces the item on its line, which is why the scrolling above tries to keep the
	// selection off the edge lines.
	const bool show_top_arrow = count > m_visible_lines && m_top_line > 0;
	const bool show_bottom_arrow = count > m_visible_lines && m_top_line + m_visible_lines < count;
	m_visible_items = m_visible_lines - (show_top_arrow ? 1 : 0) - (show_bottom_arrow ? 1 : 0);

	// Cleared on every draw, so a frame without input doesn't keep the pointer of an earlier one.
	ignore_mouse();
	// Matches no item index and no HOVER_ value, so it stands for nothing hovered until a line or
	// arrow claims the pointer.
	m_hover = count + 1;
	if (!customonly && !noinput)
		map_mouse();

	if (!customonly)
	{
		const float effective_width = visible_width - 2.0f * gutter_width;
		const float effective_left = visible_left + gutter_width;
		const float effective_right = effective_left + effective_width;
		// Slightly inside the box, so that a highlight doesn't cover the outline.
		const float line_x0 = x1 + 0.001f;
		const float line_x1 = x2 - 0.001f;
		bool subtext_too_big = false;

		for (int linenum = 0; linenum < m_visible_lines; ++linenum)
		{
			const int itemnum = m_top_line + linenum;
			if (itemnum < 0 || itemnum >= count)
				break;
			const menu_item &pitem = m_items[std::size_t(itemnum)];
			const float line_y0 = visible_top + float(linenum) * line_height;
			const float line_y1 = line_y0 + line_height;
			rgb_t fgcolor = colors.text_color();
			rgb_t bgcolor = colors.text_bg_color();
			rgb_t fgcolor2 = colors.subitem_color();
			rgb_t fgcolor3 = colors.clone_color();

			const bool uparrow = show_top_arrow && linenum == 0;
			const bool downarrow = show_bottom_arrow && linenum == m_visible_lines - 1;
			const bool itemselectable = selectable(itemnum);

			// The left and top edges count as inside, the right and bottom ones don't, so a
			// pointer exactly between two lines hits just one of them.
			const bool pointerover = m_mouse_hit && line_x0 <= m_mouse_x && line_x1 > m_mouse_x && line_y0 <= m_mouse_y && line_y1 > m_mouse_y;
			if (pointerover)
			{
				// The arrows come first because the item index of such a line belongs to an item
				// that isn't shown.
				if (uparrow)
					m_hover = HOVER_SCROLL_UP;
				else if (downarrow)
					m_hover = HOVER_SCROLL_DOWN;
				else if (itemselectable)
					m_hover = itemnum;
			}

			// Selection colours win over mouse-over colours when both apply.
			if (is_selected(itemnum))
			{
				fgcolor = fgcolor2 = fgcolor3 = colors.selected_color();
				bgcolor = colors.selected_bg_color();
			}
			else if (pointerover && (uparrow || downarrow || itemselectable))
			{
				fgcolor = fgcolor2 = fgcolor3 = colors.mouseover_color();
				bgcolor = colors.mouseover_bg_color();
			}

			if (bgcolor != colors.text_bg_color())
				highlight(line_x0, line_y0, line_x1, line_y1, bgcolor);

			if (uparrow || downarrow)
			{
				draw_arrow(0.5f * (x1 + x2) - 0.5f * ud_arrow_width, line_y0 + 0.25f * line_height,
						0.5f * (x1 + x2) + 0.5f * ud_arrow_width, line_y0 + 0.75f * line_height,
						fgcolor, uparrow ? ARROW_UP : ARROW_DOWN);
			}
			else if (pitem.type == ITEM_TYPE_SEPARATOR)
			{
				m_container.add_line(visible_left, line_y0 + 0.5f * line_height, visible_left + visible_width, line_y0 + 0.5f * line_height,
						UI_LINE_WIDTH, colors.border_color(), BLEND_ALPHA);
			}
			else if (pitem.subtext.empty())
			{
				if (pitem.flags & ITEM_HEADING)
				{
					// Each rule stops one border short of the centred text. With a list width of
					// 0.5 and a heading of 0.2, the left rule is 0.15 long less the border.
					const float heading_width = m_ui.get_string_width(pitem.text, 1.0f);
					const float y = line_y0 + 0.5f * line_height;
					m_container.add_line(visible_left, y, visible_left + (visible_width - heading_width) * 0.5f - lr_border, y,
							UI_LINE_WIDTH, colors.border_color(), BLEND_ALPHA);
					m_container.add_line(visible_left + visible_width - (visible_width - heading_width) * 0.5f + lr_border, y,
							visible_left + visible_width, y, UI_LINE_WIDTH, colors.border_color(), BLEND_ALPHA);
				}
				m_ui.draw_text_full(m_container, pitem.text, effective_left, line_y0, effective_width,
						text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, vorn_ui_manager::NORMAL,
						fgcolor, bgcolor, nullptr, nullptr, 1.0f);
			}
			else
			{
				// Filled in by the text calls; the subtext and the left arrow are placed from
				// these widths.
				float item_width = 0.0f, subitem_width = 0.0f;
				m_ui.draw_text_full(m_container, pitem.text, effective_left, line_y0, effective_width,
						text_layout::JUSTIFY_LEFT, text_layout::WRAP_TRUNCATE, vorn_ui_manager::NORMAL,
						fgcolor, bgcolor, &item_width, nullptr, 1.0f);

				if (pitem.flags & ITEM_COLOR_SWATCH)
				{
					// The subtext is read as a hexadecimal colour; text that doesn't start with a
					// hex number gives 0.
					const rgb_t color(std::uint32_t(std::strtoul(pitem.subtext.c_str(), nullptr, 16)));
					// A fixed sample sets the size, so swatches are equally wide whatever their
					// value.
					subitem_width = m_ui.get_string_width("FF00FF00", 1.0f);
					m_ui.draw_outlined_box(m_container, effective_right - subitem_width, line_y0 + 0.004f, effective_right, line_y1 - 0.004f, color);
				}
				else
				{
					std::string_view subitem_text(pitem.subtext);
					// From here on item_width includes the gap and serves as the offset of the
					// subtext area.
					item_width += 2.0f * gutter_width;
					// With a text area of 0.4, a name of 0.25 and a gutter of 0.0156, 0.1188
					// remains, so a subtext of 0.15 is shown as dots. For the selected item the
					// full text follows in a box after the loop.
					if (m_ui.get_string_width(subitem_text, 1.0f) > effective_width - item_width)
					{
						subitem_text = "...";
						if (is_selected(itemnum))
							subtext_too_big = true;
					}

					// ITEM_ALT_SUBTEXT takes precedence over the word colours. The words are
					// compared in translated form and without regard to case, and their colours
					// replace even the selection colour.
					rgb_t subcolor = fgcolor2;
					if (pitem.flags & ITEM_ALT_SUBTEXT)
						subcolor = fgcolor3;
					else if (!core_stricmp(pitem.subtext, util::lang_translate("On")))
						subcolor = rgb_t(0xff00ff00U);
					else if (!core_stricmp(pitem.subtext, util::lang_translate("Off")))
						subcolor = rgb_t(0xffff0000U);
					else if (!core_stricmp(pitem.subtext, util::lang_translate("Auto")))
						subcolor = rgb_t(0xffffff00U);

					m_ui.draw_text_full(m_container, subitem_text, effective_left + item_width, line_y0, effective_width - item_width,
							text_layout::JUSTIFY_RIGHT, text_layout::WRAP_TRUNCATE, vorn_ui_manager::NORMAL,
							subcolor, bgcolor, &subitem_width, nullptr, 1.0f);
				}

				// Side arrows appear only on the selected line, and only if it has a subtext.
				// Their hover test must come after the line's own, since it overwrites the item
				// index with the arrow value.
				if (is_selected(itemnum))
				{
					const float ay0 = line_y0 + 0.1f * line_height;
					const float ay1 = line_y0 + 0.9f * line_height;
					auto inside = [this, ay0, ay1] (float ax0, float ax1) {
						return m_mouse_hit && ax0 <= m_mouse_x && ax1 > m_mouse_x && ay0 <= m_mouse_y && ay1 > m_mouse_y;
					};
					if (pitem.flags & ITEM_LEFT_ARROW)
					{
						// Starts one gutter left of the subtext, which leaves 0.3 of an arrow
						// width between the two.
						const float ax0 = effective_right - subitem_width - gutter_width;
						const float ax1 = ax0 + lr_arrow_width;
						draw_arrow(ax0, ay0, ax1, ay1, fgcolor, ARROW_LEFT);
						if (inside(ax0, ax1))
							m_hover = HOVER_LEFT_ARROW;
					}
					if (pitem.flags & ITEM_RIGHT_ARROW)
					{
						// Sits at the outer end of the right gutter, with the same gap from the
						// subtext.
						const float ax0 = effective_right + gutter_width - lr_arrow_width;
						const float ax1 = effective_right + gutter_width;
						draw_arrow(ax0, ay0, ax1, ay1, fgcolor, ARROW_RIGHT);
						if (inside(ax0, ax1))
							m_hover = HOVER_RIGHT_ARROW;
					}
				}
			}
		}

		// the whole of a subtext that does not fit, in a box by its line
		if (subtext_too_big && selection_valid())
		{
			const menu_item &pitem = m_items[std::size_t(m_selected)];
			float target_width = 0.0f, target_height = 0.0f;
			// This first call is there for the wrapped size, limited to three quarters of the
			// list's width; the box has to be placed before the text is drawn below.
			m_ui.draw_text_full(m_container, pitem.subtext, 0.0f, 0.0f, visible_width * 0.75f,
					text_layout::JUSTIFY_RIGHT, text_layout::WRAP_WORD, vorn_ui_manager::NONE,
					rgb_t(0xffffffffU), rgb_t(0xff000000U), &target_width, &target_height, 1.0f);
			const float line_y = visible_top + float(m_selected - m_top_line) * line_height;
			const float target_x = visible_left + visible_width - target_width - lr_border;
			float target_y = line_y + line_height + tb_border;
			if (target_y + target_height + tb_border > visible_main_menu_height)
				target_y = line_y - target_height - tb_border;
			m_ui.draw_outlined_box(m_container, target_x - lr_border, target_y - tb_border,
					target_x + target_width + lr_border, target_y + target_height + tb_border,
					(pitem.flags & ITEM_ALT_SUBTEXT) ? colors.selected_bg_color() : colors.background_color());
			m_ui.draw_text_full(m_container, pitem.subtext, target_x, target_y, target_width,
					text_layout::JUSTIFY_RIGHT, text_layout::WRAP_WORD, vorn_ui_manager::NORMAL,
					colors.selected_color(), colors.selected_bg_color(), nullptr, nullptr, 1.0f);
		}
	}

	// Runs in custom-only mode as well, where it is the sole drawing of the menu itself.
	custom_render(selection_ref(), m_customtop, m_custombottom, x1, y1, x2, y2);
}

void menu::extra_text_position(float origx1, float origx2, float origy, float yspan, text_layout &layout,
		int direction, float &x1, float &y1, float &x2, float &y2)
{
	const float lr_border = m_ui.box_lr_border();
	const float tb_border = m_ui.box_tb_border();
	float width = layout.actual_width() + 2.0f * lr_border;
	// Never narrower than the menu box, so headers and footers line up with it unless their text
	// needs more room.
	if (width < origx2 - origx1)
		width = origx2 - origx1;
	x1 = 0.5f - 0.5f * width;
	x2 = x1 + width;
	y1 = origy + yspan * float(direction);
	y2 = origy + tb_border * float(direction);
	// Going down, the far edge comes out first, so the two are swapped to keep y1 on top.
	if (y1 > y2)
		std::swap(y1, y2);
}

void menu::extra_text_draw_box(float origx1, float origx2, float origy, float yspan, std::string_view text, int direction)
{
	text_layout layout(m_ui.create_layout(m_container, 1.0f, text_layout::JUSTIFY_LEFT, text_layout::WRAP_WORD));
	// The text must be in the layout before positioning, because the box width is taken from it.
	layout.add_text(text, layout.justify(), text_layout::char_style{ rgb_t(0xffffffffU), rgb_t(0U), 1.0f });
	float x1, y1, x2, y2;
	extra_text_position(origx1, origx2, origy, yspan, layout, direction, x1, y1, x2, y2);
	m_ui.draw_outlined_box(m_container, x1, y1, x2, y2, m_ui.colors().background_color());
	layout.emit(m_container, x1 + m_ui.box_lr_border(), y1 + m_ui.box_tb_border());
}

// Takes the reserved heights and box corners in the form custom_render() receives them, so an
// override can pass them straight on. An empty string draws no box.
void menu::extra_text_render(float top, float bottom, float origx1, float origy1, float origx2, float origy2,
		std::string_view header, std::string_view footer)
{
	if (!header.empty())
		extra_text_draw_box(origx1, origx2, origy1, top, header, -1);
	if (!footer.empty())
		extra_text_draw_box(origx1, origx2, origy2, bottom, footer, +1);
}

float menu::draw_text_box_lines(vorn_ui_manager &ui, render_container &container, const std::vector<std::string_view> &lines,
		float left, float right, float y1, float y2, text_layout::text_justify justify, text_layout::word_wrapping wrap,
		bool scale, rgb_t fgcolor, rgb_t bgcolor, float text_size)
{
	const float aspect = ui.machine().render().ui_aspect(&container);
	const float lr_border = ui.target_font_height() * 0.25f * aspect;
	const float tb_border = ui.target_font_height() * 0.25f;
	const float line_height = ui.get_line_height();

	// Only the distance between left and right matters, as the box is centred on 0.5 whatever
	// their position.
	float maxwidth = right - left - 2.0f * lr_border;
	float widest = 0.0f;
	for (std::string_view line : lines)
	{
		// Empty lines add nothing to the width, but the drawing loop still advances by a line for
		// them.
		if (line.empty())
			continue;
		text_layout layout(ui.create_layout(container, 1.0f, justify, wrap));
		layout.add_text(line, justify, text_layout::char_style{ fgcolor, rgb_t(0U), text_size });
		widest = std::max(widest, layout.actual_width());
	}
	if (widest > maxwidth)
	{
		// With left 0.1, right 0.9 and borders of 0.01 there is 0.78 for text. A widest line of
		// 0.975 shrinks the text to 0.8 of its size, or without scaling widens the box beyond the
		// given limits.
		if (scale)
			text_size *= maxwidth / widest;
		else
			maxwidth = widest;
	}

	ui.draw_outlined_box(container, 0.5f - 0.5f * maxwidth - lr_border, y1, 0.5f + 0.5f * maxwidth + lr_border, y2, bgcolor);
	float y = y1 + tb_border;
	for (std::string_view line : lines)
	{
		ui.draw_text_full(container, line, 0.5f - 0.5f * maxwidth, y, maxwidth, justify, wrap, vorn_ui_manager::NORMAL,
				fgcolor, ui.colors().text_bg_color(), nullptr, nullptr, text_size);
		// Advances by the full line height even for shrunken text, and y2 is never adjusted, so
		// the caller must choose a y2 that leaves room for the lines and both borders.
		y += line_height;
	}
	// The text width without the borders, after any widening.
	return maxwidth;
}

} // namespace ui
