// Drawing the selector screen: the geometry, the list with its arrows and
// extra items, the boxes above and below with the toolbar, the error box,
// the filter panel and the frame of the right panel.
#include "frontend/ui/selector/selmenu.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/render/container.h"
#include "emu/render/font.h"
#include "emu/render/manager.h"
#include "emu/render/target.h"
#include "emu/main.h"
#include "frontend/favorites.h"
#include "frontend/ui/drawing.h"
#include "frontend/ui/selector/filters.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/translate.h"
#include "frontend/vorn.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

namespace {

// Paints one frame of a selector and works out on the way what the pointer is over. draw finds how
// many rows fit, lets the left panel decide where the list begins, gives the list the width left
// over, and then adds the rows, the extra items, the right panel and the boxes above and below.
// The routines take their common lengths from measure, so they agree without handing them around.
// Pointer tests report through set_hover, where a later call replaces an earlier one. The toolbar
// has to come before the favourite star, because it fills the texture cache the star reads.
constexpr float LINE_WIDTH = 0.002f;

constexpr rgb_t SELECTED_TEXT(0xffffff00U);
constexpr rgb_t SELECTED_CLONE_TEXT(0xffcccc00U);
constexpr rgb_t SHADING(0xff2b2b2bU);
constexpr rgb_t TOOLBAR_BOX(0xef12477bU);
constexpr rgb_t RED(0xefb20000U);
constexpr rgb_t YELLOW(0xefcc7a28U);
constexpr rgb_t GREEN(0xef0a660aU);
constexpr rgb_t IDLE_ICON(0xffccccccU);

// Indexed by toolbar icon number, so the order has to match icons 0 to 3 and the HOVER_TOOL codes.
// The strings stay untranslated here and go through tr when a tip is drawn. Icons 4 and 5 get
// their tips in draw_toolbar itself.
const char *const hover_msg[] = {
	"Add or remove favorite",
	"Export displayed list to file",
	"Audit media",
	"Show DATs view",
};

// the measures every part of the screen uses
struct measures
{
	float line_height;
	float aspect;
	float lr_border;
	float tb_border;
	float ud_arrow_width;
	float gutter;
};

// Both axes of the screen run from 0 to 1, so a height is multiplied by the aspect to give a width
// that looks equally long. With a line height of 0.04 and an aspect of 0.75 the arrow is 0.03 wide
// and the gutter 0.0156.
measures measure(vorn_ui_manager &mui, render_container &container)
{
	measures m;
	m.line_height = mui.get_line_height();
	m.aspect = mui.machine().render().ui_aspect(&container);
	m.tb_border = mui.target_font_height() * 0.25f;
	m.lr_border = m.tb_border * m.aspect;
	m.ud_arrow_width = m.line_height * m.aspect;
	m.gutter = 0.52f * m.ud_arrow_width;
	return m;
}

// the parent record of a system when it is one the lists count as a parent
const game_driver *listed_parent(const game_driver &driver)
{
	const int index = driver_list::clone(driver);
	// A negative index means that the system has no parent.
	if (index < 0)
		return nullptr;
	const game_driver &parent = driver_list::driver(std::size_t(index));
	// A parent with bit 0x200 in its flags does not count, and the status box then reports the
	// system itself as a parent.
	return (parent.flags & 0x200) ? nullptr : &parent;
}

} // anonymous namespace

// The left and top edges count as inside, the right and bottom edges do not, so a pointer on the
// border between two rows hits just one of them. Without mouse_hit nothing matches.
bool menu_select_launch::pointer_in(float x0, float y0, float x1, float y1) const
{
	return mouse_hit() && x0 <= mouse_x() && x1 > mouse_x() && y0 <= mouse_y() && y1 > mouse_y();
}

// Call it before drawing the row's text, which the fill would otherwise cover.
void menu_select_launch::highlight_box(float x0, float y0, float x1, float y1, rgb_t bgcolor)
{
	ui().draw_textured_box(container(), x0 + 0.01f, y0, x1 - 0.01f, y1, bgcolor, SHADING,
			state().highlight_texture(), BLEND_ALPHA | PRIMFLAG_TEXWRAP(true));
}

// Picks the first visible item so that the wanted one falls on a row that shows text, as the first
// and last rows turn into arrows when more lies above or below. The wanted item is the selection
// or else the remembered one; with neither, i stays N and the list keeps its position. visible
// must not exceed m_list_count, which draw ensures, or N - visible would be negative.
void menu_select_launch::choose_top_line(int visible)
{
	const int N = m_list_count;
	const int sel = selected_index();
	int i = N;
	if (sel >= 0 && sel < N)
		i = sel;
	else if (m_remembered_ref)
	{
		// The lookup may give an index outside the list, for instance that of an extra item; i
		// then stays N.
		const int found = selection_index_of(m_remembered_ref);
		if (found >= 0 && found < N)
			i = found;
	}

	if (N == 0)
	{
		set_top_line(0);
		return;
	}
	int top = top_line();
	if (i == 0 || top < 0)
	{
		top = 0;
	}
	else if (i < N)
	{
		// Strictly greater than top, since the row at top becomes the up arrow. An item outside
		// the window is centred: with 10 rows, top 20 and item 20, top becomes 15 and the item
		// lands on row 5.
		if (!(i > top && i < top + visible))
			top = std::max(i - visible / 2, 0);
		// Stops at the end so that no row stays empty: 100 items on 10 rows allow a top of 90 at
		// most. Otherwise an item on the last row, where the down arrow goes, is moved up by one:
		// with top 0 and item 9, top becomes 9 - 10 + 2 = 1 and the item sits on row 8.
		if (top + visible >= N)
			top = N - visible;
		else if (i >= top + visible - 2)
			top = i - visible + ((i == N - 1) ? 1 : 2);
	}
	set_top_line(top);
}

// Later steps paint over earlier ones, and the geometry runs from left to right: the left panel's
// result fixes where the list starts, and the list's right edge is where the right panel begins.
// Moving a step changes both what covers what and which hover value survives.
void menu_select_launch::draw(std::uint32_t flags)
{
	const ui_colors &colors = ui().colors();
	const measures m = measure(ui(), container());
	const bool noinput = (flags & PROCESS_NO_INPUT) != 0;
	const int count = int(items().size());

	draw_background();
	// Lies beyond every item index and is no hover code, so it stands for nothing under the
	// pointer until some part claims it.
	set_hover(count + 1);
	// Has to come before choose_top_line and the row loop, which take the list's length from here.
	m_list_count = count - m_extra_items;
	if (noinput)
		ignore_mouse();
	else
		map_mouse();

	const float extra_height = custom_top() + custom_bottom() + float(m_extra_items) * m.line_height;
	// Cut down to whole rows. With boxes of 0.12 and 0.16, two extra items, a line of 0.04 and a
	// border of 0.01, extra_height is 0.36 and (1 - 0.02 - 0.36) / 0.04 = 15.5 gives 15 rows.
	const int full_lines = int((1.0f - 2.0f * m.tb_border - extra_height) / m.line_height);
	set_visible_lines(full_lines);
	if (m_is_software)
		ui_globals::visible_sw_lines = full_lines;
	else
		ui_globals::visible_main_lines = full_lines;

	// Splits the remainder evenly above and below. In the same example 1 - (0.36 + 0.6) leaves
	// 0.04, so the first row starts at 0.12 + 0.02 = 0.14.
	const float visible_top = custom_top() + (1.0f - (extra_height + float(full_lines) * m.line_height)) * 0.5f;
	const float visible_width = 1.0f - 4.0f * m.lr_border;
	// Values 2 and 3 have the right panel hidden; two borders then remain for the strip that
	// brings it back.
	const float right_panel_width = (ui_globals::panels_status == 2 || ui_globals::panels_status == 3) ? 2.0f * m.lr_border : 0.3f;

	const float y1 = visible_top - m.tb_border;
	const float y2 = visible_top + float(full_lines) * m.line_height + m.tb_border + float(m_extra_items) * m.line_height;
	// The x range is that of the collapsed strip. An open panel starts at the same first x but
	// measures its own width and does not use the second.
	const float left = draw_left_panel(m.lr_border, y1, 3.0f * m.lr_border, y2);

	// Chosen so that the right panel ends one border short of the screen's edge: x2 works out to 1
	// - lr_border - right_panel_width, whatever width the left panel takes.
	const float list_width = visible_width - (right_panel_width + left - 2.0f * m.lr_border);
	const float x1 = left - m.lr_border;
	const float x2 = left + list_width + m.lr_border;
	ui().draw_outlined_box(container(), x1, y1, x2, y2, colors.background_color());

	int shown = full_lines;
	if (m_list_count < shown)
		shown = m_list_count;
	// Set a second time, now limited to the items present, because draw_list_line finds the last
	// row, and with it the down arrow, through visible_lines().
	set_visible_lines(shown);
	choose_top_line(shown);
	// With a selection back in the list the mark has done its work; keeping it could highlight a
	// second row.
	if (selected_index() >= 0 && selected_index() < m_list_count && get_focus_area() == LIST)
		m_remembered_ref = nullptr;

	const float effective_left = left + m.gutter;
	const float effective_width = list_width - 2.0f * m.gutter;
	for (int linenum = 0; linenum < shown; ++linenum)
	{
		const int itemnum = top_line() + linenum;
		if (itemnum < 0 || itemnum >= m_list_count)
			break;
		draw_list_line(linenum, itemnum, visible_top + float(linenum) * m.line_height, x1, x2, effective_left, effective_width, false);
	}
	for (int j = 0; j < m_extra_items; ++j)
	{
		const int itemnum = m_list_count + j;
		// Placed below full_lines rather than shown, so the extra items stay at the foot of the
		// box when the list is short. They have no list row, hence the -1, and the last argument
		// keeps them from turning into arrows.
		draw_list_line(-1, itemnum, visible_top + float(full_lines + j) * m.line_height, x1, x2, effective_left, effective_width, true);
	}

	draw_right_panel(x2, y1, x2 + right_panel_width, y2);

	void *const selref = selection_valid() ? selection_ref() : nullptr;
	custom_render(selref, custom_top(), custom_bottom(), m.lr_border, y1, 1.0f - m.lr_border, y2);

	// Counts the rows that show an item, leaving out the arrow rows: 20 rows from item 5 of 100
	// give 18, the same rows from item 0 give 19.
	set_visible_items(shown - (top_line() != 0 ? 1 : 0) - ((top_line() + shown != m_list_count) ? 1 : 0));

	if (noinput)
	{
		// Comes last so that it dims the finished screen. A brightness of 0.5 gives 127.5, stored
		// as an alpha of 127; a value above 1 gives a negative alpha and no quad.
		const float alpha = (1.0f - machine().options().float_value("pause_brightness")) * 255.0f;
		if (alpha >= 0.0f)
			container().add_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(std::uint8_t(std::min(alpha, 255.0f)), 0, 0, 0), nullptr, BLEND_ALPHA);
	}
}

// List lines and extra items share the hover and highlight rules; only list
// lines carry arrows, icons, subtexts and the remembered item's mark.
void menu_select_launch::draw_list_line(int linenum, int itemnum, float line_y, float x1, float x2, float effective_left, float effective_width, bool extra)
{
	const ui_colors &colors = ui().colors();
	const measures m = measure(ui(), container());
	const menu_item &pitem = items()[std::size_t(itemnum)];
	const float line_x0 = x1 + 0.001f;
	const float line_x1 = x2 - 0.001f;
	const float line_y1 = line_y + m.line_height;
	const bool selectable_item = !(pitem.flags & ITEM_DISABLED) && pitem.type != ITEM_TYPE_SEPARATOR;

	rgb_t fgcolor = colors.text_color();
	rgb_t bgcolor = colors.text_bg_color();
	rgb_t fgcolor3 = colors.clone_color();

	// Disabled items and separators never claim the hover, so they get no mouse colours either.
	if (pointer_in(line_x0, line_y, line_x1, line_y1) && selectable_item)
		set_hover(itemnum);

	// Precedence is selected, under the pointer, remembered. A selected row keeps its own colours
	// under the pointer, although the hover value set above stays in force.
	if (is_selected(itemnum) && get_focus_area() == LIST)
	{
		highlight_box(line_x0, line_y, line_x1, line_y1, WHITE);
		fgcolor = SELECTED_TEXT;
		fgcolor3 = SELECTED_CLONE_TEXT;
		bgcolor = WHITE;
	}
	else if (itemnum == hover())
	{
		fgcolor = fgcolor3 = ui().options().rgb_value("ui_mouseover_color");
		bgcolor = colors.mouseover_bg_color();
		highlight(line_x0, line_y, line_x1, line_y1, bgcolor);
	}
	else if (!extra && m_remembered_ref && pitem.ref == m_remembered_ref)
	{
		fgcolor = fgcolor3 = ui().options().rgb_value("ui_mouseover_color");
		bgcolor = colors.mouseover_bg_color();
		highlight_box(line_x0, line_y, line_x1, line_y1, bgcolor);
	}

	const float centre = 0.5f * (x1 + x2);
	// An arrow takes the place of the item on its row: with 10 rows from item 5, rows 0 and 9
	// stand for items 5 and 14 but show arrows. On a list one row high the up arrow wins.
	const bool up_arrow = !extra && linenum == 0 && top_line() != 0;
	const bool down_arrow = !extra && !up_arrow && linenum == visible_lines() - 1 && itemnum != m_list_count - 1;
	if (up_arrow || down_arrow)
	{
		draw_arrow(centre - 0.5f * m.ud_arrow_width, line_y + 0.25f * m.line_height,
				centre + 0.5f * m.ud_arrow_width, line_y + 0.75f * m.line_height, fgcolor, up_arrow ? ARROW_UP : ARROW_DOWN);
		// Replaces the item index set above with a scroll code, so that the row does not count as
		// the item it hides.
		if (hover() == itemnum)
			set_hover(up_arrow ? HOVER_LIST_UP : HOVER_LIST_DOWN);
		return;
	}
	if (pitem.type == ITEM_TYPE_SEPARATOR)
	{
		// Takes the gutter back out, so the line spans the full text area and not just the part
		// used for names.
		const float left = effective_left - m.gutter;
		container().add_line(left, line_y + 0.5f * m.line_height, left + effective_width + 2.0f * m.gutter, line_y + 0.5f * m.line_height,
				LINE_WIDTH, colors.text_color(), BLEND_ALPHA);
		return;
	}
	if (extra)
	{
		ui().draw_text_full(container(), pitem.text, effective_left, line_y, effective_width, text_layout::JUSTIFY_CENTER,
				text_layout::WRAP_TRUNCATE, vorn_ui_manager::NORMAL, fgcolor, bgcolor, nullptr, nullptr, 1.0f);
		return;
	}

	// Reserved on each list row when icons are on, even for a row without a texture, so that the
	// names stay aligned.
	const float icon_offset = m_has_icons ? 1.5f * m.ud_arrow_width : 0.0f;
	const float text_x = effective_left + icon_offset;
	const float room = effective_width - icon_offset;
	if (m_has_icons)
		draw_icon(linenum, pitem.ref, effective_left, line_y);
	// Rows under the pointer and remembered rows have set both colours to the same value, so the
	// clone colour shows on plain and selected rows.
	const rgb_t itemcolor = (pitem.flags & ITEM_ALT_SUBTEXT) ? fgcolor3 : fgcolor;
	if (pitem.subtext.empty())
	{
		ui().draw_text_full(container(), pitem.text, text_x, line_y, room, text_layout::JUSTIFY_LEFT, text_layout::WRAP_TRUNCATE,
				vorn_ui_manager::NORMAL, itemcolor, bgcolor, nullptr, nullptr, 1.0f);
	}
	else
	{
		float sub_width = 0.0f;
		// A measuring pass: NONE draws nothing, but the subtext's width is needed before the name
		// can be cut to fit. In a room of 0.5, a subtext of 0.08 and a gutter of 0.02 leave the
		// name at most 0.40.
		ui().draw_text_full(container(), pitem.subtext, 0.0f, 0.0f, 1.0f, text_layout::JUSTIFY_RIGHT, text_layout::WRAP_NEVER,
				vorn_ui_manager::NONE, itemcolor, bgcolor, &sub_width, nullptr, 1.0f);
		const float sub_room = sub_width + m.gutter;
		float text_width = 0.0f;
		ui().draw_text_full(container(), pitem.text, text_x, line_y, room - sub_room, text_layout::JUSTIFY_LEFT, text_layout::WRAP_TRUNCATE,
				vorn_ui_manager::NORMAL, itemcolor, bgcolor, &text_width, nullptr, 1.0f);
		// Gets the whole space the name left, not just its own width, so that right alignment puts
		// it at the end of the row. A name 0.25 wide in a room of 0.5 leaves it the other 0.25.
		ui().draw_text_full(container(), pitem.subtext, text_x + text_width, line_y, room - text_width, text_layout::JUSTIFY_RIGHT,
				text_layout::WRAP_NEVER, vorn_ui_manager::NORMAL, itemcolor, bgcolor, nullptr, nullptr, 1.0f);
	}
}

// The arrow of a strip that hides or shows a panel, and the strip's hover.
void menu_select_launch::draw_strip_arrow(float x1, float y1, float x2, float y2, std::uint32_t orientation, int hover_code)
{
	const measures m = measure(ui(), container());
	const float strip_width = x2 - x1;
	const float arrow_width = 0.4f * strip_width * m.aspect;
	const float mid_x = 0.5f * (x1 + x2);
	const float mid_y = 0.5f * (y1 + y2);
	rgb_t fgcolor = ui().colors().text_color();
	// The whole strip reacts to the pointer, over the full height of the panel, and not just the
	// arrow.
	if (pointer_in(x1, y1, x2, y2))
	{
		fgcolor = ui().colors().mouseover_color();
		set_hover(hover_code);
	}
	draw_arrow(mid_x - 0.5f * arrow_width, mid_y + 0.1f * strip_width, mid_x + 0.5f * arrow_width, mid_y + 0.9f * strip_width,
			fgcolor, orientation);
}

// selectedref is the ref of the row being drawn, whether or not that row is selected. A null
// texture leaves the reserved space empty.
void menu_select_launch::draw_icon(int linenum, void *selectedref, float x1, float y1)
{
	const measures m = measure(ui(), container());
	if (render_texture *const texture = get_icon_texture(linenum, selectedref))
		container().add_quad(x1, y1, x1 + m.ud_arrow_width, y1 + m.line_height, WHITE, texture, BLEND_ALPHA);
}

// Reports whether the box was drawn, so a caller can tell that a message is showing. The flag is
// left alone, so the box comes back on each call until m_error_shown is reset.
bool menu_select_launch::draw_error_text()
{
	if (!m_error_shown)
		return false;
	ui().draw_text_box(container(), m_error_text, text_layout::JUSTIFY_CENTER, 0.5f, 0.5f, RED);
	return true;
}

// ---- the boxes above and below the list ----

void menu_select_launch::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	const ui_colors &colors = ui().colors();
	const measures m = measure(ui(), container());

	std::string tline[3];
	// The derived selector writes these lines from its own state, and make_status_text asks it for
	// the selection, which is why the ref passed in goes unused.
	make_topbox_text(tline[0], tline[1], tline[2]);
	// Ends where the toolbar begins. Below it come the toolbar, one line height and two borders
	// tall, a gap of one border, and the list at y1; the top height therefore has to cover all of
	// these as well as the text.
	draw_text_box(std::begin(tline), std::end(tline), x1, x2, y1 - top, y1 - 3.0f * m.tb_border - m.line_height,
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_NEVER, true, colors.text_color(), colors.background_color(), 1.0f);

	draw_toolbar(x1, y1 - 3.0f * m.tb_border - m.line_height, x2, y1 - m.tb_border);

	std::string line[4];
	rgb_t color;
	bool isstar = false;
	make_status_text(line, color, isstar);

	draw_text_box(std::begin(line), std::end(line), x1, x2, y2 + m.tb_border, y2 + bottom,
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_NEVER, true, colors.text_color(), color, 1.0f);

	// draw_toolbar has run by now; the test guards the unchecked index in toolbar_texture. Drawn
	// before the status box, the star would be covered by it.
	if (isstar && m_cache.has_toolbar())
		draw_star(x1 + m.lr_border, y2 + 2.0f * m.tb_border);
}

void menu_select_launch::make_status_text(std::string (&line)[4], rgb_t &color, bool &isstar)
{
	const ui_software_info *swinfo = nullptr;
	const ui_system_info *system = nullptr;
	get_selection(swinfo, system);

	// The manager or its favourites may be absent, and then nothing counts as a favourite.
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	const favorite_manager *const favorites = manager ? manager->favorite() : nullptr;
	color = ui().colors().background_color();
	isstar = false;
	if (swinfo && !swinfo->start_empty)
	{
		isstar = favorites && favorites->is_favorite_system_software(*swinfo);
		line[0] = make_software_description(*swinfo, system);
		line[1] = util::string_format(tr("%1$s, %2$s"), swinfo->year, swinfo->publisher);
		if (!swinfo->parent_name.empty())
			line[2] = util::string_format(tr("Software is clone of: %1$s"),
					!swinfo->parent_long_name.empty() ? swinfo->parent_long_name : swinfo->parent_name);
		else
			line[2] = tr("Software is parent");
		// Any value other than 1 and 2 is reported as supported.
		if (swinfo->support == 1)
		{
			line[3] = tr("Supported: Partial");
			color = YELLOW;
		}
		else if (swinfo->support == 2)
		{
			line[3] = tr("Supported: No");
			color = RED;
		}
		else
		{
			line[3] = tr("Supported: Yes");
			color = GREEN;
		}
	}
	else if (system || (swinfo && swinfo->driver))
	{
		// A software entry with start_empty arrives here through its driver when there is no
		// system record.
		const game_driver &driver = system ? *system->driver : *swinfo->driver;
		isstar = favorites && favorites->is_favorite_system(driver);
		line[0] = util::string_format(tr("%1$s, %2$s"), driver.year, driver.manufacturer);
		// a record knows whether its parent is listed and is no BIOS root
		const game_driver *const parent = system ? nullptr : listed_parent(driver);
		// With a record, clone and parent_title already hold the answer; without one,
		// listed_parent decides. parent is null whenever system is set, and the text below reads
		// it just in the other case.
		if (system ? !system->clone : !parent)
			line[1] = tr("Driver is parent");
		else
			line[1] = util::string_format(tr("Driver is clone of: %1$s"), system ? system->parent_title : std::string(parent->type.fullname()));

		const system_flags &flags = get_system_flags(driver);
		// Missing and imperfect features taken together, for the tests where either is enough.
		const std::uint32_t problems = flags.unemulated_features() | flags.imperfect_features();
		if (flags.machine_flags() & 0x40)
			line[2] = tr("Overall: NOT WORKING");
		else if (problems & 0x1)
			line[2] = tr("Overall: Unemulated Protection");
		else
			line[2] = tr("Overall: Working");

		// Unemulated is tested first because problems contains both sets. Unemulated 0x8 with
		// imperfect 0x10 reads as imperfect graphics and imperfect sound, while unemulated 0x4
		// reads as unimplemented graphics.
		if (flags.unemulated_features() & 0x4)
			line[3] = tr("Graphics: Unimplemented, ");
		else if (problems & (0x4 | 0x8))
			line[3] = tr("Graphics: Imperfect, ");
		else
			line[3] = tr("Graphics: OK, ");

		// Tested before the feature bits, so a system with this flag shows no sound whatever its
		// sound bits say.
		if (driver.flags & 0x2000)
			line[3] += tr("Sound: None");
		else if (flags.unemulated_features() & 0x10)
			line[3] += tr("Sound: Unimplemented");
		else if (flags.imperfect_features() & 0x10)
			line[3] += tr("Sound: Imperfect");
		else
			line[3] += tr("Sound: OK");
		color = flags.status_color();
	}
	else
	{
		const std::string copyright(emulator_info::get_copyright());
		const std::size_t first = copyright.find('\n');
		const std::size_t last = copyright.rfind('\n');
		line[0] = util::string_format("%1$s %2$s", emulator_info::get_appname(), emulator_info::get_build_version());
		// Splits at the first and the last line break: three lines fill line[1] to line[3], two
		// leave line[2] empty, and with more than three the middle ones stay together in line[2].
		if (first == std::string::npos)
		{
			line[1] = copyright;
		}
		else
		{
			line[1] = copyright.substr(0, first);
			// For A, B and C on lines of their own, first is 1 and last is 3, so substr(2, 1)
			// gives B. A single break makes last equal to first, and the middle is empty.
			line[2] = (last > first) ? copyright.substr(first + 1, last - first - 1) : std::string();
			line[3] = copyright.substr(last + 1);
		}
	}

}

// Borrows toolbar icon 0, the favourite button, scaled to one line's height, so it depends on the
// toolbar textures being there.
void menu_select_launch::draw_star(float x0, float y0)
{
	const measures m = measure(ui(), container());
	container().add_quad(x0, y0, x0 + m.ud_arrow_width, y0 + m.line_height, WHITE, m_cache.toolbar_texture(0), BLEND_ALPHA | PRIMFLAG_PACKABLE);
}

void menu_select_launch::draw_toolbar(float x1, float y1, float x2, float y2)
{
	const measures m = measure(ui(), container());
	ui().draw_outlined_box(container(), x1, y1, x2, y2, TOOLBAR_BOX);
	x1 += m.lr_border;
	x2 -= m.lr_border;
	y1 += m.tb_border;
	y2 -= m.tb_border;

	// Height times aspect makes the buttons look square; the spacing leaves half a button between
	// neighbours.
	const float size = (y2 - y1) * m.aspect;
	const float spacing = 1.5f * size;
	// Each number serves as texture index, as index into hover_msg and as offset from
	// HOVER_TOOL_FAVORITE. The software toolbar goes without export and audit.
	static constexpr int system_icons[] = { 0, 1, 2, 3 };
	static constexpr int software_icons[] = { 0, 3 };
	const int *const icons = m_is_software ? software_icons : system_icons;
	const int n = m_is_software ? 2 : 4;
	// Decides both the tip and the icon of the rightmost button: 4 for returning to a menu, 5 for
	// leaving.
	const bool have_parent = m_is_software || !stack_has_special_main_menu(ui());

	// Has to run before the first toolbar_texture below, which would otherwise index an empty
	// vector.
	m_cache.cache_toolbar(machine(), size, y2 - y1);

	const float tip_y = y2 + m.line_height + 2.0f * m.tb_border;
	const float back_x0 = x2 - size;
	{
		rgb_t color = IDLE_ICON;
		if (pointer_in(back_x0, y1, x2, y2))
		{
			set_hover(HOVER_BACK);
			color = WHITE;
			ui().draw_text_box(container(), have_parent ? tr("Return to Previous Menu") : tr("Exit"), text_layout::JUSTIFY_RIGHT,
					1.0f - m.lr_border, tip_y, ui().colors().background_color());
		}
		container().add_quad(back_x0, y1, x2, y2, color, m_cache.toolbar_texture(have_parent ? 4 : 5), BLEND_ALPHA);
	}

	const bool has_selection = get_selection_ptr() != nullptr;
	// Centres a group of n buttons and n - 1 half gaps, 5.5 sizes wide for four. On a narrow bar
	// the first argument wins: it starts the group 4 * 1.5 = 6 sizes left of the back button, so
	// half a size stays free between them.
	float x = std::min(back_x0 - float(n) * spacing, x1 + ((x2 - x1) - size * (float(n) + float(n - 1) * 0.5f)) * 0.5f);
	for (int i = 0; i < n; ++i, x += spacing)
	{
		const int icon = icons[i];
		rgb_t color = IDLE_ICON;
		// Favourite and info need a selection. Without one they still show their tip, but keep the
		// idle colour and set no hover code.
		const bool inert = !has_selection && (icon == 0 || icon == 3);
		if (pointer_in(x, y1, x + size, y2))
		{
			ui().draw_text_box(container(), tr(hover_msg[icon]), text_layout::JUSTIFY_CENTER, x + 0.5f * size, tip_y,
					ui().colors().background_color());
			if (!inert)
			{
				set_hover(HOVER_TOOL_FAVORITE + icon);
				color = WHITE;
			}
		}
		container().add_quad(x, y1, x + size, y2, color, m_cache.toolbar_texture(icon), BLEND_ALPHA);
	}
}

// ---- the filter panel ----

template <typename Filter>
float menu_select_launch::draw_left_panel(typename Filter::type current, const std::map<typename Filter::type, typename Filter::ptr> &filters,
		float x1, float y1, float x2, float y2)
{
	if (ui_globals::panels_status == 1 || ui_globals::panels_status == 3)
		return draw_collapsed_left_panel(x1, y1, x2, y2);

	const ui_colors &colors = ui().colors();
	const measures m = measure(ui(), container());
	const float text_size = ui().options().float_value("infos_text_size");
	constexpr int COUNT = int(Filter::COUNT);

	// Rows are squeezed evenly when they do not fit: 20 rows of 0.04 need 0.8, so an inner height
	// of 0.6 gives 0.03 each.
	float row_height = m.line_height * text_size;
	if (float(COUNT) * row_height > y2 - y1 - 2.0f * m.tb_border)
		row_height = (y2 - y1 - 2.0f * m.tb_border) / float(COUNT);

	// Room for the marker in front of the active filter. It is added to the width of every name,
	// so the panel keeps its width whichever filter is active.
	const float sign_width = ui().get_string_width(convert_command_glyph("_# "), text_size);
	float panel_width = 0.0f;
	for (int t = 0; t < COUNT; ++t)
		panel_width = std::max(panel_width, ui().get_string_width(Filter::display_name(typename Filter::type(t)), text_size) + sign_width);

	const float box_x2 = x1 + panel_width + 2.0f * m.lr_border;
	ui().draw_outlined_box(container(), x1, y1, box_x2, y2, colors.background_color());
	const float inner_x1 = x1 + m.lr_border;
	const float inner_x2 = box_x2 - m.lr_border;

	// The map may have no entry for the current filter; the loop then puts the marker in front of
	// the name itself.
	const auto active = filters.find(current);
	float y = y1 + m.tb_border;
	for (int t = 0; t < COUNT; ++t, y += row_height)
	{
		// Relies on the filter types running from 0 to COUNT - 1 without gaps.
		const auto type = typename Filter::type(t);
		const std::string plain(Filter::display_name(type));
		std::string label;
		if (active != filters.end())
			label = active->second->adorned_display_name(type);
		else if (type == current)
			label = convert_command_glyph("_> ") + plain;
		else
			label = plain;

		rgb_t fgcolor = colors.text_color();
		rgb_t bgcolor = colors.text_bg_color();
		if (pointer_in(inner_x1, y, inner_x2, y + row_height))
		{
			fgcolor = colors.mouseover_color();
			bgcolor = colors.mouseover_bg_color();
			set_hover(HOVER_FILTER_FIRST + t);
			highlight(inner_x1, y, inner_x2, y + row_height, bgcolor);
		}
		// Comes after the pointer test, so the focus mark overrides the mouse colours while the
		// hover code stays set.
		if (t == m_filter_highlight && get_focus_area() == LEFT_PANEL)
		{
			ui().draw_textured_box(container(), inner_x1, y, inner_x2, y + row_height, WHITE, SHADING,
					state().highlight_texture(), BLEND_ALPHA | PRIMFLAG_TEXWRAP(true));
			fgcolor = SELECTED_TEXT;
			bgcolor = WHITE;
		}
		// A label without a marker is indented by the marker's width, so that all the names line
		// up.
		const float text_x = inner_x1 + ((label == plain) ? sign_width : 0.0f);
		ui().draw_text_full(container(), label, text_x, y, inner_x2 - text_x, text_layout::JUSTIFY_LEFT, text_layout::WRAP_NEVER,
				vorn_ui_manager::NORMAL, fgcolor, bgcolor, nullptr, nullptr, text_size);
	}

	// the strip that hides the panel
	const float strip_x1 = box_x2;
	const float strip_x2 = box_x2 + 2.0f * m.lr_border;
	ui().draw_outlined_box(container(), strip_x1, y1, strip_x2, y2, TOOLBAR_BOX);
	draw_strip_arrow(strip_x1, y1, strip_x2, y2, ARROW_LEFT, HOVER_LEFT_ARROW);
	// draw takes one border off again for the edge of the list box, so the box meets the strip
	// exactly.
	return strip_x2 + m.lr_border;
}

// The template's body is in this source file, so a filter type used from another one has to be
// instantiated here, or linking fails.
template float menu_select_launch::draw_left_panel<machine_filter>(machine_filter::type current,
		const std::map<machine_filter::type, machine_filter::ptr> &filters, float x1, float y1, float x2, float y2);
template float menu_select_launch::draw_left_panel<software_filter>(software_filter::type current,
		const std::map<software_filter::type, software_filter::ptr> &filters, float x1, float y1, float x2, float y2);

// Uses the same hover code as the open panel's strip, so the click to hide and the click to show
// arrive alike. draw passes a range from one to three borders, which makes the result four
// borders.
float menu_select_launch::draw_collapsed_left_panel(float x1, float y1, float x2, float y2)
{
	ui().draw_outlined_box(container(), x1, y1, x2, y2, TOOLBAR_BOX);
	draw_strip_arrow(x1, y1, x2, y2, ARROW_RIGHT, HOVER_LEFT_ARROW);
	return x2 + measure(ui(), container()).lr_border;
}

// ---- the right panel's frame ----

void menu_select_launch::draw_right_panel(float origx1, float origy1, float origx2, float origy2)
{
	const measures m = measure(ui(), container());
	const bool hidden = ui_globals::panels_status == 2 || ui_globals::panels_status == 3;
	// While hidden, the strip is the whole panel, which draw has then made two borders wide.
	const float strip_x2 = hidden ? origx2 : origx1 + 2.0f * m.lr_border;

	ui().draw_outlined_box(container(), origx1, origy1, origx2, origy2, TOOLBAR_BOX);
	draw_strip_arrow(origx1, origy1, strip_x2, origy2, hidden ? ARROW_LEFT : ARROW_RIGHT, HOVER_RIGHT_ARROW);
	if (hidden)
		return;

	// The tabs go first, as their height decides where the content starts.
	const float content_y = draw_right_box_title(strip_x2, origy1, origx2, origy2);
	if (ui_globals::rpanel == 1)
		infos_render(strip_x2, content_y, origx2, origy2);
	else
		arts_render(strip_x2, content_y, origx2, origy2);
}

float menu_select_launch::draw_right_box_title(float x1, float y1, float x2, float y2)
{
	const ui_colors &colors = ui().colors();
	const measures m = measure(ui(), container());
	const float half = (x2 - x1) * 0.5f;

	ui().draw_outlined_box(container(), x1, y1, x2, y2, colors.background_color());
	container().add_line(x1 + half, y1, x1 + half, y1 + m.line_height, LINE_WIDTH, colors.border_color(), BLEND_ALPHA);

	const char *const labels[2] = { tr("Images"), tr("Infos") };
	float text_size = 1.0f;
	// Shrinks both labels alike until the wider one fits its half. With a half of 0.14 and a width
	// of 0.16 the size is 0.14 / 0.17, about 0.82; labels that fit keep size 1.
	for (const char *label : labels)
		text_size = std::min(text_size, half / (ui().get_string_width(label, 1.0f) + 0.01f));

	for (int t = 0; t < 2; ++t)
	{
		const float tx1 = x1 + float(t) * half;
		const float tx2 = tx1 + half;
		rgb_t fgcolor = colors.text_color();
		rgb_t bgcolor = colors.text_bg_color();
		const bool current = t == ui_globals::rpanel;
		// The current tab ignores the pointer, since it is already the one shown.
		if (!current && pointer_in(tx1, y1, tx2, y1 + m.line_height))
		{
			fgcolor = colors.mouseover_color();
			bgcolor = colors.mouseover_bg_color();
			set_hover(HOVER_TAB_FIRST + t);
		}
		if (!current)
		{
			// The current tab gets no line beneath it, so it looks joined to its page.
			container().add_line(tx1, y1 + m.line_height, tx2, y1 + m.line_height, LINE_WIDTH, colors.border_color(), BLEND_ALPHA);
			if (fgcolor != colors.mouseover_color())
				fgcolor = colors.clone_color();
		}
		if (get_focus_area() == RIGHT_TABS && current)
		{
			ui().draw_textured_box(container(), tx1 + LINE_WIDTH, y1 + LINE_WIDTH, tx2 - LINE_WIDTH, y1 + m.line_height, WHITE, SHADING,
					state().highlight_texture(), BLEND_ALPHA | PRIMFLAG_TEXWRAP(true));
			fgcolor = SELECTED_TEXT;
			bgcolor = WHITE;
		}
		else if (bgcolor == colors.mouseover_bg_color())
		{
			container().add_quad(tx1 + LINE_WIDTH, y1 + LINE_WIDTH, tx2 - LINE_WIDTH, y1 + m.line_height, bgcolor, nullptr, BLEND_ALPHA);
		}
		ui().draw_text_full(container(), labels[t], tx1 + LINE_WIDTH, y1, half - LINE_WIDTH, text_layout::JUSTIFY_CENTER,
				text_layout::WRAP_NEVER, vorn_ui_manager::NORMAL, fgcolor, bgcolor, nullptr, nullptr, text_size);
	}
	return y1 + m.line_height + LINE_WIDTH;
}

void menu_select_launch::draw_common_arrow(float origx1, float origy1, float origx2, float origy2, int current, int dmin, int dmax, float title_size)
{
	(void)origy2;
	const ui_colors &colors = ui().colors();
	const measures m = measure(ui(), container());
	const float w = m.line_height * 0.4f * m.aspect;
	const float centre = 0.5f * (origx1 + origx2);
	// The outer edge lies 1.3 arrow widths from the title, which leaves a gap of 0.3. For a centre
	// of 0.85, a title of 0.2 and w = 0.01 the left arrow spans 0.737 to 0.747.
	const float lx1 = centre - 0.5f * title_size - 1.3f * w;
	const float lx2 = lx1 + w;
	const float rx2 = centre + 0.5f * title_size + 1.3f * w;
	const float rx1 = rx2 - w;
	const float ay1 = origy1 + 0.1f * m.line_height;
	const float ay2 = origy1 + 0.9f * m.line_height;

	rgb_t fgcolor_left = colors.text_color();
	rgb_t fgcolor_right = colors.text_color();
	// At dmax the right arrow is off, at dmin the left one, both for the pointer here and for the
	// drawing below, so the hover codes never ask for a view past either end.
	if (pointer_in(rx1, ay1, rx2, ay2) && current != dmax)
	{
		ui().draw_textured_box(container(), rx1 - 0.01f, ay1, rx2 + 0.01f, ay2, colors.mouseover_bg_color(), SHADING,
				state().highlight_texture(), BLEND_ALPHA | PRIMFLAG_TEXWRAP(true));
		set_hover(HOVER_VIEW_NEXT);
		fgcolor_right = colors.mouseover_color();
	}
	else if (pointer_in(lx1, ay1, lx2, ay2) && current != dmin)
	{
		ui().draw_textured_box(container(), lx1 - 0.01f, ay1, lx2 + 0.01f, ay2, colors.mouseover_bg_color(), SHADING,
				state().highlight_texture(), BLEND_ALPHA | PRIMFLAG_TEXWRAP(true));
		set_hover(HOVER_VIEW_PREV);
		fgcolor_left = colors.mouseover_color();
	}

	if (dmin == dmax)
		return;
	if (current != dmax)
		draw_arrow(rx1, ay1, rx2, ay2, fgcolor_right, ARROW_RIGHT);
	if (current != dmin)
		draw_arrow(lx1, ay1, lx2, ay2, fgcolor_left, ARROW_LEFT);
}

// ub picks the direction: 0 gives the up arrow and the page-up code, any other value the down
// arrow and the page-down code. The full row from origx1 to origx2 reacts to the pointer, and its
// height follows text_size, like the arrow's width.
void menu_select_launch::draw_info_arrow(int ub, float origx1, float origx2, float oy1, float line_height, float text_size, float ud_arrow_width)
{
	const ui_colors &colors = ui().colors();
	const float oy2 = oy1 + line_height * text_size;
	rgb_t fgcolor = colors.text_color();
	if (pointer_in(origx1, oy1, origx2, oy2))
	{
		ui().draw_textured_box(container(), origx1 + 0.01f, oy1, origx2 - 0.01f, oy2, colors.mouseover_bg_color(), SHADING,
				state().highlight_texture(), BLEND_ALPHA | PRIMFLAG_TEXWRAP(true));
		set_hover(ub ? HOVER_INFO_PAGE_DOWN : HOVER_INFO_PAGE_UP);
		fgcolor = colors.mouseover_color();
	}
	const float centre = 0.5f * (origx1 + origx2);
	const float aw = text_size * ud_arrow_width;
	const float h = oy2 - oy1;
	draw_arrow(centre - 0.5f * aw, oy1 + 0.25f * h, centre + 0.5f * aw, oy1 + 0.75f * h, fgcolor, ub ? ARROW_DOWN : ARROW_UP);
}

} // namespace ui
