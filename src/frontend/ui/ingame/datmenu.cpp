// The information view and its "#j" formatter.
#include "frontend/ui/ingame/datmenu.h"

#include "frontend/ui/drawing.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/utils.h"

#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "emu/render/container.h"
#include "emu/render/primitive.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <limits>

namespace ui {

namespace {

constexpr rgb_t TAB_SELECTED_COLOR = rgb_t(0xff, 0xff, 0xff, 0x00);
constexpr rgb_t TAB_SELECTED_BG_COLOR = rgb_t(0xff, 0xff, 0xff, 0xff);
constexpr rgb_t TAB_HIGHLIGHT_BORDER = rgb_t(0xff, 0x2b, 0x2b, 0x2b);

} // anonymous namespace

// A system passed in is used as it is and only its address is kept, so the record must outlive the
// view. For a null one the running machine's driver is looked up in the shared system list. When
// that finds nothing, m_system stays null and custom_render draws an empty title.
menu_dats_view::menu_dats_view(vorn_ui_manager &mui, render_container &container, const ui_system_info *system) :
	menu_textbox(mui, container),
	m_system(system)
{
	if (!m_system)
	{
		// the UI manager started the build; a list never asked for would
		// never become available, and the view then stays empty
		system_list &systems = system_list::instance();
		if (systems.started())
		{
			// The records are read only after this wait, because the list is built while the UI is
			// already running.
			systems.wait_available(system_list::READY_NAMES);
			// a build that stopped part-way has fewer records than systems
			const int index = driver_list::find(machine().system().name);
			if (index >= 0 && std::size_t(index) < systems.records().size())
				m_system = &systems.records()[std::size_t(index)];
		}
	}
	set_process_flags(PROCESS_REPORT_NAV | PROCESS_ANY_ITEM_LR);
}

// Keeps the address of the software item, which must outlive the view. The single tab gets option
// 0, the value populate_text looks for before it shows info_text. An item without info text gets
// no tab at all.
menu_dats_view::menu_dats_view(vorn_ui_manager &mui, render_container &container, const ui_software_info &software) :
	menu_textbox(mui, container),
	m_swinfo(&software),
	m_issoft(true)
{
	if (!software.info_text.empty())
		m_items_list.push_back(list_items{ std::string(util::lang_translate("Software List Info")), 0, std::string() });
	set_process_flags(PROCESS_REPORT_NAV | PROCESS_ANY_ITEM_LR);
}

menu_dats_view::~menu_dats_view() = default;

void menu_dats_view::add_info_text(text_layout &layout, std::string_view data, rgb_t color, float size)
{
	const text_layout::char_style style{ color, rgb_t(0U), size };
	const std::string_view::size_type eol = data.find('\n');
	// A directive needs "#j", a letter and a newline. "#jc\nHello" has its newline at index 3 and
	// passes. "#j\nHello" has it at 2, so there is no letter and the whole text is added
	// unchanged, marker included.
	if (data.size() < 4 || data.substr(0, 2) != "#j" || eol == std::string_view::npos || eol < 3)
	{
		layout.add_text(data, text_layout::JUSTIFY_LEFT, style);
		return;
	}

	const char kind = data[2];
	// The whole first line is dropped, along with anything standing between the letter and the
	// newline.
	const std::string_view rest = data.substr(eol + 1);
	switch (kind)
	{
	case 'r':
		layout.add_text(rest, text_layout::JUSTIFY_RIGHT, style);
		break;
	case 'c':
		layout.add_text(rest, text_layout::JUSTIFY_CENTER, style);
		break;
	case '2':
		// Each line keeps its newline, so start always moves on by at least one. With
		// "CPU\tZ80\nend" the first pass takes 8 characters and the second takes "end", which
		// brings start to 11, the size, and ends the loop.
		for (std::string_view::size_type start = 0; start < rest.size(); )
		{
			const std::string_view::size_type end = rest.find('\n', start);
			const std::string_view line = rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start + 1);
			start += line.size();
			const std::string_view::size_type tab = line.find('\t');
			if (tab == std::string_view::npos)
			{
				layout.add_text(line, text_layout::JUSTIFY_LEFT, style);
			}
			else
			{
				// The tab itself is dropped and the newline stays with the right-hand part, so
				// label and value share one line. The space keeps them apart.
				layout.add_text(line.substr(0, tab), text_layout::JUSTIFY_LEFT, style);
				layout.add_text(" ", text_layout::JUSTIFY_LEFT, style);
				layout.add_text(line.substr(tab + 1), text_layout::JUSTIFY_RIGHT, style);
			}
		}
		break;
	default:
		layout.add_text(rest, text_layout::JUSTIFY_LEFT, style);
		break;
	}
}

// Reserves the room custom_render draws in, so the two must change together. Above the text come
// the title box (a line and two borders), a gap of one border and the tab strip (a line and one
// border). Below it come a gap of one border and the revision box (a line and two borders).
void menu_dats_view::populate(float &customtop, float &custombottom)
{
	const float line_height = ui().get_line_height();
	const float border = ui().box_tb_border();
	customtop = 2.0f * line_height + 4.0f * border;
	custombottom = line_height + 3.0f * border;
}

void menu_dats_view::populate_text(std::optional<text_layout> &layout, float &width, int &lines)
{
	// Only a missing layout or a new width leads to a rebuild. A tab change alters neither, which
	// is why select_tab has to call reset_layout.
	if (layout && layout->width() == width)
		return;
	std::string_view text;
	// Without a matching tab the text stays empty, but a layout is still made.
	if (m_issoft && !m_items_list.empty() && m_items_list[std::size_t(m_actual)].option == 0)
		text = m_swinfo->info_text;
	layout.emplace(ui().create_layout(container(), width, text_layout::JUSTIFY_LEFT, text_layout::WRAP_WORD));
	add_info_text(*layout, text, ui().colors().text_color(), 1.0f);
	lines = std::numeric_limits<int>::max();
}

void menu_dats_view::select_tab(int tab)
{
	// Callers pass unchecked numbers and rely on this test. With two tabs and the second current,
	// right asks for tab 2 and nothing happens, so the ends do not wrap. With no tabs every number
	// is refused and m_actual stays 0.
	if (tab == m_actual || tab < 0 || std::size_t(tab) >= m_items_list.size())
		return;
	m_actual = tab;
	reset_layout();
}

void menu_dats_view::handle(const event *ev)
{
	if (!ev)
		return;
	if (ev->key == UI_RIGHT)
		select_tab(m_actual + 1);
	else if (ev->key == UI_LEFT)
		select_tab(m_actual - 1);
	else
		handle_key(ev->key);
}

bool menu_dats_view::custom_mouse_down()
{
	// custom_render sets these codes while drawing: -959 gives tab 1. Codes below HOVER_TAB are
	// refused before the cast, which would turn a negative tab into a huge index. A click on the
	// current tab still counts as handled, though select_tab then does nothing.
	const int tab = hover() - HOVER_TAB;
	if (hover() < HOVER_TAB || std::size_t(tab) >= m_items_list.size())
		return false;
	select_tab(tab);
	return true;
}

void menu_dats_view::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	const float border = ui().box_tb_border();
	const float lr_border = ui().box_lr_border();
	const float line_height = ui().get_line_height();
	const rgb_t text_color = ui().colors().text_color();
	const rgb_t text_bg = ui().colors().text_bg_color();

	// the name of the system or software item
	const std::string title = m_issoft ? m_swinfo->long_name : (m_system ? m_system->title : std::string());
	float width = 0.0f;
	// With NONE this call is there for the width it returns. The box is sized from it before the
	// title is drawn for real.
	ui().draw_text_full(container(), title, 0.0f, 0.0f, 1.0f, text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE,
			vorn_ui_manager::NONE, text_color, text_bg, &width, nullptr);
	// The box is as wide as the body or wider, and centred on 0.5. A title 0.7 wide with side
	// borders of 0.01 over a body of 0.5 gives 0.72, from 0.14 to 0.86.
	const float header_width = std::max(x2 - x1, width + 2.0f * lr_border);
	const float hx1 = 0.5f - 0.5f * header_width;
	const float hx2 = 0.5f + 0.5f * header_width;
	const float hy1 = y1 - top;
	const float hy2 = y1 - 2.0f * border - line_height;
	ui().draw_outlined_box(container(), hx1, hy1, hx2, hy2, HEADER_COLOR);
	ui().draw_text_full(container(), title, hx1 + lr_border, hy1 + border, hx2 - hx1 - 2.0f * lr_border,
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_NEVER, vorn_ui_manager::NORMAL, text_color, text_bg);

	// the tab strip
	const float sy1 = hy2 + border;
	const float sy2 = hy2 + line_height + 2.0f * border;
	ui().draw_outlined_box(container(), hx1, sy1, hx2, sy2, ui().colors().background_color());
	// Has to come before the division by the number of tabs and the lookup of the current one.
	// Without tabs the strip stays blank and no revision box is drawn.
	if (m_items_list.empty())
		return;

	std::vector<float> widths;
	float total = 0.0f;
	for (const list_items &tab : m_items_list)
	{
		widths.push_back(ui().get_string_width(tab.label, 1.0f));
		total += widths.back();
	}
	// Each label has this space on both sides. Labels 0.1 and 0.3 wide leave 0.6, which makes four
	// spaces of 0.15.
	const float space = (1.0f - total) / (2.0f * float(m_items_list.size()));
	float x = hx1;
	for (std::size_t i = 0; i < m_items_list.size(); ++i)
	{
		x += space;
		rgb_t fg = text_color;
		rgb_t bg = text_bg;
		// The area that reacts to the mouse is the same rectangle the highlight of the current tab
		// fills, half a space beyond the label on either side.
		if (mouse_hit() && mouse_x() >= x - 0.5f * space && mouse_x() < x + widths[i] + 0.5f * space
				&& mouse_y() >= sy1 + border && mouse_y() < sy2)
			set_hover(HOVER_TAB + int(i));
		if (int(i) == m_actual)
		{
			fg = TAB_SELECTED_COLOR;
			bg = TAB_SELECTED_BG_COLOR;
			ui().draw_textured_box(container(), x - 0.5f * space, sy1 + border, x + widths[i] + 0.5f * space, sy2, bg,
					TAB_HIGHLIGHT_BORDER, state().highlight_texture(), PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_TEXWRAP(true));
		}
		ui().draw_text_full(container(), m_items_list[i].label, x, sy1 + border, 1.0f - x, text_layout::JUSTIFY_LEFT,
				text_layout::WRAP_NEVER, vorn_ui_manager::NORMAL, fg, text_bg);
		x += widths[i] + space;
	}

	// the revision of the current source
	const std::string revision = util::string_format(util::lang_translate("Revision: %1$s"), m_items_list[std::size_t(m_actual)].revision);
	// Measures again into width, replacing the title's value, so the revision box gets a width of
	// its own.
	ui().draw_text_full(container(), revision, 0.0f, 0.0f, 1.0f, text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE,
			vorn_ui_manager::NONE, text_color, text_bg, &width, nullptr);
	const float footer_width = std::max(x2 - x1, width + 2.0f * lr_border);
	const float fx1 = 0.5f - 0.5f * footer_width;
	const float fx2 = 0.5f + 0.5f * footer_width;
	ui().draw_outlined_box(container(), fx1, y2 + border, fx2, y2 + bottom, HEADER_COLOR);
	ui().draw_text_full(container(), revision, fx1 + lr_border, y2 + 2.0f * border, fx2 - fx1 - 2.0f * lr_border,
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, vorn_ui_manager::NORMAL, text_color, text_bg);
}

} // namespace ui
