// The about box.
#include "frontend/ui/ingame/about.h"

#include "emu/main.h"
#include "frontend/ui/drawing.h"
#include "host/services/app_info.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <climits>

namespace ui {

namespace {

// the data model of this build: which of int and long have a pointer's width
constexpr const char *INT_MARK = sizeof(int) == sizeof(void *) ? "I" : "";
// With int_mark and the pointer width this spells the usual model names: 4-byte int with 8-byte
// long and pointer gives "LP64", all three at 4 bytes "ILP32", and a 4-byte long with 8-byte
// pointer "P64".
constexpr const char *LONG_MARK = sizeof(long) == sizeof(void *) ? "L" : "";
constexpr std::size_t POINTER_BITS = sizeof(void *) * CHAR_BIT;

// Called once by the constructor, so the lines keep the language that was set when the box was
// opened.
std::vector<std::string> make_header()
{
	return std::vector<std::string>{
		util::string_format(util::lang_translate("about-header", "%1$s %2$s (%3$s%4$sP%5$s)"),
				emulator_info::get_appname(), bare_build_version, INT_MARK, LONG_MARK, POINTER_BITS),
		util::string_format(util::lang_translate("about-header", "Revision: %1$s"), bare_vcs_revision)
	};
}

} // anonymous namespace

std::string menu_about::data_model()
{
	return std::string(INT_MARK) + LONG_MARK + "P" + std::to_string(POINTER_BITS);
}

menu_about::menu_about(vorn_ui_manager &mui, render_container &container) :
	menu_textbox(mui, container),
	m_header(make_header())
{
	set_process_flags(PROCESS_REPORT_NAV);
}

menu_about::~menu_about() = default;

void menu_about::populate(float &customtop, float &custombottom)
{
	(void)custombottom;
	// Room for the header lines and three borders: two inside the header's box and one as the gap
	// that custom_render leaves above the menu.
	customtop = float(m_header.size()) * ui().get_line_height() + 3.0f * ui().box_tb_border();
}

void menu_about::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	(void)bottom;
	(void)y2;
	draw_text_box(m_header.begin(), m_header.end(), x1, x2, y1 - top, y1 - ui().box_tb_border(),
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, false, ui().colors().text_color(), HEADER_COLOR, 1.0f);
}

void menu_about::populate_text(std::optional<text_layout> &layout, float &width, int &lines)
{
	// Text is laid out again only for a new width; otherwise lines keeps its earlier value.
	if (!layout || layout->width() != width)
	{
		layout.emplace(ui().create_layout(container(), width, text_layout::JUSTIFY_LEFT, text_layout::WRAP_WORD));
		const text_layout::char_style style{ ui().colors().text_color(), rgb_t(0U), 1.0f };
		// The array ends with a null pointer. Its lines get their newline here, and an empty
		// string is kept as an empty line.
		for (const char *const *line = copying_text; *line; ++line)
		{
			layout->add_text(*line, style);
			layout->add_text("\n", style);
		}
		lines = int(layout->lines());
	}
	width = layout->actual_width();
}

void menu_about::handle(const event *ev)
{
	if (ev)
		handle_key(ev->key);
}

} // namespace ui
