// The selector's information page: the text about the selection, laid out
// once per selection and pane width and scrolled by lines, and the general
// information text of a system.
#include "frontend/ui/selector/selmenu.h"

#include "emu/machine/machine.h"
#include "emu/media/romentry.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "frontend/audit.h"
#include "frontend/ui/ingame/datmenu.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/translate.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace ui {

namespace {

// The two texts for one device feature, of which general_info prints at most one. Both are
// complete rows of label, tab, value and newline, and the whole row is what tr looks up, so
// rewording one also changes its translation key.
struct feature_lines
{
	// A single bit, tested in the same position of the unemulated and of the imperfect feature
	// word.
	std::uint32_t bit;
	const char *unemulated;
	const char *imperfect;
};

// Rows are printed in table order, which is why Timing comes last although its bit is the lowest.
// The texts stay untranslated here and go through tr when general_info prints them.
const feature_lines device_features[] = {
	{ 1U << 5, "Capture\tUnimplemented\n", "Capture\tImperfect\n" },
	{ 1U << 6, "Camera\tUnimplemented\n", "Camera\tImperfect\n" },
	{ 1U << 7, "Microphone\tUnimplemented\n", "Microphone\tImperfect\n" },
	{ 1U << 8, "Controls\tUnimplemented\n", "Controls\tImperfect\n" },
	{ 1U << 9, "Keyboard\tUnimplemented\n", "Keyboard\tImperfect\n" },
	{ 1U << 10, "Mouse\tUnimplemented\n", "Mouse\tImperfect\n" },
	{ 1U << 11, "Media\tUnimplemented\n", "Media\tImperfect\n" },
	{ 1U << 12, "Disk\tUnimplemented\n", "Disk\tImperfect\n" },
	{ 1U << 13, "Printer\tUnimplemented\n", "Printer\tImperfect\n" },
	{ 1U << 14, "Mag. Tape\tUnimplemented\n", "Mag. Tape\tImperfect\n" },
	{ 1U << 15, "Punch Tape\tUnimplemented\n", "Punch Tape\tImperfect\n" },
	{ 1U << 16, "Mag. Drum\tUnimplemented\n", "Mag. Drum\tImperfect\n" },
	{ 1U << 17, "(EP)ROM\tUnimplemented\n", "(EP)ROM\tImperfect\n" },
	{ 1U << 18, "Communications\tUnimplemented\n", "Communications\tImperfect\n" },
	{ 1U << 19, "LAN\tUnimplemented\n", "LAN\tImperfect\n" },
	{ 1U << 20, "WAN\tUnimplemented\n", "WAN\tImperfect\n" },
	{ 1U << 1, "Timing\tUnimplemented\n", "Timing\tImperfect\n" },
};

// Tells whether the ROM table declares a region holding disk data. A null table counts as having
// none. The loop has no bound but the END entry, so a table must be terminated by one.
bool has_disk_region(const tiny_rom_entry *rom)
{
	for (; rom && (rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++rom)
		if ((rom->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_REGION && (rom->flags & ROMREGION_DATATYPEDISK))
			return true;
	return false;
}

// "#j2" and lines of tab-separated columns, as the information views read them
void add_info_text(text_layout &layout, std::string_view text, rgb_t color, float size)
{
	const text_layout::char_style style{ color, rgb_t(0U), size };
	bool columns = false;
	// The marker counts only at the very start and together with its newline, and is cut off so
	// that it is not shown. Without it tabs are left in the text and each line is set flush left.
	if (text.substr(0, 4) == "#j2\n")
	{
		columns = true;
		text.remove_prefix(4);
	}
	while (!text.empty())
	{
		const std::size_t eol = text.find('\n');
		std::string_view line = text.substr(0, eol);
		// The last line may lack its newline, in which case the rest is consumed and the loop
		// ends. A final newline adds no blank line: "a\n" gives one line and leaves the text
		// empty.
		text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
		const std::size_t tab = columns ? line.find('\t') : std::string_view::npos;
		if (tab != std::string_view::npos)
		{
			layout.add_text(line.substr(0, tab), text_layout::JUSTIFY_LEFT, style);
			// The newline goes with the right part alone, which keeps both parts on one line:
			// "Year\t1985" becomes "Year" on the left and "1985" plus newline on the right. A
			// further tab stays in the right part, because the split is at the first.
			layout.add_text(std::string(line.substr(tab + 1)) + "\n", text_layout::JUSTIFY_RIGHT, style);
		}
		else
		{
			layout.add_text(std::string(line) + "\n", text_layout::JUSTIFY_LEFT, style);
		}
	}
}

} // anonymous namespace

// Builds the "#j2" text that add_info_text later splits into columns. The system record may be
// null, as for a software record that carries just a driver; title and parent are then worked out
// from the driver itself. Whatever the buffer held is replaced.
void menu_select_launch::general_info(const ui_system_info *system, const game_driver &driver, std::string &buffer)
{
	const system_flags &flags = get_system_flags(driver);
	const std::uint32_t mflags = flags.machine_flags();
	const std::uint32_t unemulated = flags.unemulated_features();
	const std::uint32_t imperfect = flags.imperfect_features();
	std::ostringstream str;

	str << "#j2\n";
	// The tab makes the title a row with an empty right column, and the second newline leaves a
	// blank line below it.
	str << (system ? system->title : std::string(driver.type.fullname())) << "\t\n\n";

	util::stream_format(str, tr("Romset\t%1$s\n"), driver.name);
	util::stream_format(str, tr("Year\t%1$s\n"), driver.year);
	util::stream_format(str, tr("Manufacturer\t%1$s\n"), driver.manufacturer);

	// a record knows whether its parent is listed and is no BIOS root
	const game_driver *parent = nullptr;
	if (!system)
	{
		const int index = driver_list::clone(driver);
		// A negative index means there is no parent. The 0x200 bit is the one reported further
		// down as "Driver is BIOS", so a system whose parent is a BIOS is listed as a parent, not
		// as a clone.
		if (index >= 0 && !(driver_list::driver(std::size_t(index)).flags & 0x200))
			parent = &driver_list::driver(std::size_t(index));
	}
	// Without a record the parent pointer is non-null whenever the first text is chosen, so it can
	// be dereferenced there.
	if (system ? system->clone : parent != nullptr)
		util::stream_format(str, tr("Driver is Clone of\t%1$s\n"), system ? system->parent_title : std::string(parent->type.fullname()));
	else
		str << tr("Driver is Parent\t\n");

	if (flags.has_analog())
		str << tr("Analog Controls\tYes\n");
	if (flags.has_keyboard())
		str << tr("Keyboard Inputs\tYes\n");

	// One verdict is printed, the gravest first: a system with bit 0x40 set is "NOT WORKING" even
	// if its protection is also unemulated.
	if (mflags & 0x40)
		str << tr("Overall\tNOT WORKING\n");
	else if ((unemulated | imperfect) & 0x1)
		str << tr("Overall\tUnemulated Protection\n");
	else
		str << tr("Overall\tWorking\n");

	// The order of the tests decides which single line appears, with missing emulation ahead of
	// imperfect. If 0x8 is unemulated and 0x4 imperfect, the line is "Wrong Colors" and the
	// imperfect graphics go unmentioned.
	if (unemulated & 0x4)
		str << tr("Graphics\tUnimplemented\n");
	else if (unemulated & 0x8)
		str << tr("Graphics\tWrong Colors\n");
	else if (imperfect & 0x8)
		str << tr("Graphics\tImperfect Colors\n");
	else if (imperfect & 0x4)
		str << tr("Graphics\tImperfect\n");
	else
		str << tr("Graphics\tOK\n");

	// The machine flag is tested first, so a system without sound is not reported as having
	// unimplemented sound.
	if (mflags & 0x2000)
		str << tr("Sound\tNone\n");
	else if (unemulated & 0x10)
		str << tr("Sound\tUnimplemented\n");
	else if (imperfect & 0x10)
		str << tr("Sound\tImperfect\n");
	else
		str << tr("Sound\tOK\n");

	// Unlike graphics and sound, a feature with neither bit set gets no line, which keeps the page
	// short. With both bits set the unemulated text wins.
	for (const feature_lines &f : device_features)
	{
		if (unemulated & f.bit)
			str << tr(f.unemulated);
		else if (imperfect & f.bit)
			str << tr(f.imperfect);
	}

	str << ((mflags & 0x4000) ? tr("Mechanical Machine\tYes\n") : tr("Mechanical Machine\tNo\n"));
	str << ((mflags & 0x400) ? tr("Requires Artwork\tYes\n") : tr("Requires Artwork\tNo\n"));
	str << ((mflags & 0x800) ? tr("Requires Clickable Artwork\tYes\n") : tr("Requires Clickable Artwork\tNo\n"));
	// Printed just for the negative case; no line appears when the bit is clear.
	if (mflags & 0x100)
		str << tr("Support Cocktail\tNo\n");
	str << ((mflags & 0x200) ? tr("Driver is BIOS\tYes\n") : tr("Driver is BIOS\tNo\n"));
	str << ((mflags & 0x80) ? tr("Support Save\tYes\n") : tr("Support Save\tNo\n"));
	str << ((mflags & 0x4) ? tr("Screen Orientation\tVertical\n") : tr("Screen Orientation\tHorizontal\n"));
	str << (has_disk_region(driver.rom) ? tr("Requires CHD\tYes\n") : tr("Requires CHD\tNo\n"));

	if (ui().options().bool_value("info_audit_enabled"))
	{
		// The audit runs again whenever this text is rebuilt, which infos_render limits to a
		// change of selection or view. The option lets the user avoid that cost.
		driver_enumerator enumerator(machine().options(), driver);
		// The enumerator has to be advanced onto its driver before the auditor can work on it.
		enumerator.next();
		media_auditor auditor(enumerator);
		const media_auditor::summary summary = auditor.audit_media("R");
		// A best available dump and a system that needs no files both count as OK.
		if (summary == media_auditor::CORRECT || summary == media_auditor::BEST_AVAILABLE || summary == media_auditor::NONE_NEEDED)
			str << tr("Media Audit Result\tOK\n");
		else
			str << tr("Media Audit Result\tBAD\n");
	}
	else
	{
		str << tr("Media Audit\tDisabled\n");
	}

	buffer = std::move(str).str();
}

void menu_select_launch::inkey_dats()
{
	const ui_software_info *software = nullptr;
	const ui_system_info *system = nullptr;
	get_selection(software, system);
	// The start record stands for the bare system, so it falls through to the system's own texts.
	// With neither a software item nor a system nothing opens.
	if (software && !software->start_empty)
		stack_push<menu_dats_view>(ui(), container(), *software);
	else if (system)
		stack_push<menu_dats_view>(ui(), container(), system);
}

// Draws the title bar and the visible part of the text. Text and layout are kept between frames
// and remade when the selection, the view or the pane width changes; scrolling merely moves
// m_info_top_line, which is brought back into range here before it is used.
void menu_select_launch::infos_render(float x1, float y1, float x2, float y2)
{
	const ui_colors &colors = ui().colors();
	const float line_height = ui().get_line_height();
	const float aspect = machine().render().ui_aspect(&container());
	const float tb_border = ui().target_font_height() * 0.25f;
	const float text_size = ui().options().float_value("infos_text_size");

	const ui_software_info *software = nullptr;
	const ui_system_info *system = nullptr;
	get_selection(software, system);

	const char *title;
	int total;
	// The start record has no software text of its own, so the system's general information is
	// shown for it.
	if (software && !software->start_empty)
	{
		// Both kinds of selection share one text buffer. Forgetting the system here makes a later
		// return to it rebuild the text instead of showing the software's.
		m_info_system = nullptr;
		title = "Software List Info";
		// Records are compared by address, and the view against the one the text was made for. The
		// arrow keys change just the global view number, and this test is what notices it.
		if (software != m_info_software || ui_globals::cur_sw_dats_view != m_info_view)
		{
			// Text and layout go together: dropping the layout forces the block below to lay out
			// the new text.
			m_info_text.clear();
			m_info_layout.reset();
			if (software == m_info_software)
			{
				m_info_view = ui_globals::cur_sw_dats_view;
			}
			else
			{
				m_info_software = software;
				m_info_view = 0;
				// A new selection starts at its first view, and the global must follow, or the
				// next frame would see a difference and rebuild again.
				ui_globals::cur_sw_dats_view = 0;
				m_info_titles.clear();
				ui_globals::cur_sw_dats_total = std::uint8_t(m_info_titles.size() + 1);
			}
			if (m_info_view == 0)
				m_info_text = software->info_text;
		}
		total = ui_globals::cur_sw_dats_total;
	}
	else if (system || (software && software->driver))
	{
		const game_driver &driver = system ? *system->driver : *software->driver;
		// The counterpart of the reset in the software branch, so that coming back to the same
		// item is seen as a change.
		m_info_software = nullptr;
		title = "General Info";
		if (&driver != m_info_system || ui_globals::curdats_view != m_info_view)
		{
			m_info_text.clear();
			m_info_layout.reset();
			if (&driver == m_info_system)
			{
				m_info_view = ui_globals::curdats_view;
			}
			else
			{
				m_info_system = &driver;
				m_info_view = 0;
				ui_globals::curdats_view = 0;
				m_info_titles.clear();
				ui_globals::curdats_total = std::uint8_t(m_info_titles.size() + 1);
			}
			if (m_info_view == 0)
				general_info(system, driver, m_info_text);
		}
		total = ui_globals::curdats_total;
	}
	else
	{
		return;
	}

	y1 += tb_border;
	const float gutter = line_height * 0.4f * aspect * 1.3f;
	const float text_top = y1 + line_height;
	// View 0 is the built-in page with the general title; view n takes entry n - 1 of the titles.
	// A number past the end falls back to the general title.
	const std::string shown_title = (m_info_view <= 0 || std::size_t(m_info_view) > m_info_titles.size())
			? std::string(tr(title)) : m_info_titles[std::size_t(m_info_view - 1)];

	// Measured over all titles rather than the shown one, so the bar and its arrows keep their
	// place when the view changes.
	float title_width = ui().get_string_width(tr(title), 1.0f);
	for (const std::string &t : m_info_titles)
		title_width = std::max(title_width, ui().get_string_width(t, 1.0f));
	title_width += 0.01f;

	rgb_t fgcolor = colors.text_color();
	rgb_t bgcolor = colors.text_bg_color();
	if (get_focus_area() == RIGHT_BODY)
	{
		fgcolor = rgb_t(0xffffff00U);
		bgcolor = rgb_t(0xffffffffU);
	}
	// This is the width of the pane, not the position of its centre.
	const float middle = x2 - x1;
	float title_size = 1.0f;
	// Shrinks a title that does not fit between the gutters. With a pane of 0.3, gutters of 0.01
	// and a title of 0.4, the scale is 0.28 / 0.42, about 0.67, and the title becomes about 0.27
	// wide.
	if (title_width + 2.0f * gutter > middle)
		title_size = (middle - 2.0f * gutter) / (title_width + 2.0f * gutter);
	title_width *= title_size;
	if (bgcolor != colors.text_bg_color())
		ui().draw_textured_box(container(), x1 + (middle - title_width) * 0.5f + 0.01f, y1, x1 + (middle + title_width) * 0.5f - 0.01f,
				y1 + line_height, bgcolor, rgb_t(0xff2b2b2bU), state().highlight_texture(),
				PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_TEXWRAP(true));
	ui().draw_text_full(container(), shown_title, x1, y1, middle, text_layout::JUSTIFY_CENTER, text_layout::WRAP_NEVER,
			vorn_ui_manager::NORMAL, fgcolor, bgcolor, nullptr, nullptr, title_size);

	const float layout_width = middle - 2.0f * gutter;
	// Word wrapping depends on the width, so a resized pane needs a new layout even for the same
	// text.
	if (!m_info_layout || m_info_layout->width() != layout_width)
	{
		m_info_layout.emplace(ui().create_layout(container(), layout_width, text_layout::JUSTIFY_LEFT, text_layout::WRAP_WORD));
		add_info_text(*m_info_layout, m_info_text, colors.text_color(), text_size);
		m_info_total_lines = int(m_info_layout->lines());
	}

	// The last argument but one is the highest view number, so a single view has the range 0 to 0.
	draw_common_arrow(x1, y1, x2, y2, m_info_view, 0, total - 1, title_width);

	// Partial lines are dropped: a height of 0.51 with lines of 0.025 gives 20. A text shorter
	// than the pane limits the count to its own length.
	m_info_visible_lines = std::min(int(std::floor((y2 - text_top) / (line_height * text_size))), m_info_total_lines);
	if (m_info_top_line < 0)
		m_info_top_line = 0;
	// With 50 lines, 20 visible and a top line of 45, the top goes back to 30, so the last page is
	// always full. This also brings the top to 0 when the whole text fits.
	if (m_info_top_line + m_info_visible_lines > m_info_total_lines)
		m_info_top_line = m_info_total_lines - m_info_visible_lines;
	const bool up_arrow = m_info_top_line > 0;
	const bool down_arrow = m_info_top_line + m_info_visible_lines < m_info_total_lines;
	const int shown = m_info_visible_lines - (up_arrow ? 1 : 0) - (down_arrow ? 1 : 0);

	if (pointer_in(x1 + gutter, text_top, x2 - gutter, y2))
		set_hover(HOVER_INFO_TEXT);

	const float arrow_width = line_height * aspect;
	if (up_arrow)
		draw_info_arrow(0, x1, x2, text_top, line_height, text_size, arrow_width);
	if (down_arrow)
		draw_info_arrow(1, x1, x2, text_top + float(m_info_visible_lines - 1) * line_height * text_size, line_height, text_size, arrow_width);

	if (shown > 0)
		m_info_layout->emit(container(), std::size_t(m_info_top_line + (up_arrow ? 1 : 0)), std::size_t(shown), x1 + gutter,
				text_top + (up_arrow ? line_height * text_size : 0.0f));
}

} // namespace ui
