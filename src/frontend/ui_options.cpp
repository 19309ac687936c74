// The user interface's option set.
#include "frontend/ui_options.h"

#include <cstdlib>
#include <string>

namespace {
using option_letters::H;
using option_letters::B;
using option_letters::I;
using option_letters::F;
using option_letters::S;
} // namespace

// Holds the defaults of the user interface's settings and turns the colour ones into packed
// colours. The constructor hands this table to the core_options base, which then answers lookups
// by name, and rgb_value reads a colour back from it as hexadecimal text. A row gives the name,
// the default as text, the type letter and the help line. A name may carry an alias after a
// semicolon, as in unthrottle_mute;utm, or a range in brackets, as in font_rows(25-40). Rows with
// a null name are section headings, and the INVALID row closes the table, so it has to stay last.
const options_entry ui_options::s_option_entries[] = {
	{ nullptr, nullptr, H, "UI SEARCH PATH OPTIONS" },
	{ "historypath", "history;dats;.", S, "path to system/software info files" },
	{ "categorypath", "folders", S, "path to category ini files" },
	{ "cabinets_directory", "cabinets;cabdevs", S, "path to cabinets / devices image" },
	{ "cpanels_directory", "cpanel", S, "path to control panel image" },
	{ "pcbs_directory", "pcb", S, "path to pcbs image" },
	{ "flyers_directory", "flyers", S, "path to flyers image" },
	{ "titles_directory", "titles", S, "path to titles image" },
	{ "ends_directory", "ends", S, "path to ends image" },
	{ "marquees_directory", "marquees", S, "path to marquees image" },
	{ "artwork_preview_directory", "artwork preview;artpreview", S, "path to artwork preview image" },
	{ "bosses_directory", "bosses", S, "path to bosses image" },
	{ "logos_directory", "logo", S, "path to logos image" },
	{ "scores_directory", "scores", S, "path to scores image" },
	{ "versus_directory", "versus", S, "path to versus image" },
	{ "gameover_directory", "gameover", S, "path to gameover image" },
	{ "howto_directory", "howto", S, "path to howto image" },
	{ "select_directory", "select", S, "path to select image" },
	{ "icons_directory", "icons", S, "path to ICOns image" },
	{ "covers_directory", "covers", S, "path to software cover image" },
	{ "ui_path", "ui", S, "path to UI files" },

	{ nullptr, nullptr, H, "UI MISC OPTIONS" },
	{ "system_names", "", S, "translated system names file" },
	{ "skip_warnings", "0", B, "display fewer repeated warnings about imperfect emulation" },
	{ "remember_last", "1", B, "initially select last used system in main menu" },
	{ "enlarge_snaps", "1", B, "enlarge artwork (snapshot, title, etc.) in right panel (keeping aspect ratio)" },
	{ "forced4x3", "1", B, "force the appearance of the snapshot in the list software to 4:3" },
	{ "use_background", "1", B, "enable background image in main view" },
	{ "skip_biosmenu", "0", B, "skip bios submenu, start with configured or default" },
	{ "skip_partsmenu", "0", B, "skip parts submenu, start with first part" },
	{ "last_used_filter", "", S, "latest used filter" },
	{ "last_right_panel(0-1)", "0", I, "latest right panel focus" },
	{ "last_used_machine", "", S, "latest used machine" },
	{ "info_audit_enabled", "0", B, "enable auto audit in the general info panel" },
	{ "hide_romless", "1", B, "hide romless machine from available list" },
	{ "unthrottle_mute;utm", "0", B, "mute audio when running unthrottled" },

	{ nullptr, nullptr, H, "UI OPTIONS" },
	{ "infos_text_size(0.20-1.00)", "0.75", F, "UI right panel infos text size (0.20 - 1.00)" },
	{ "font_rows(25-40)", "30", I, "UI font lines per screen (25 - 40)" },
	{ "hide_main_panel(0-3)", "0", I, "UI hide left/right panel in main view (0 = Show all, 1 = hide left, 2 = hide right, 3 = hide both" },
	{ "ui_border_color", "ffffffff", S, "UI border color (ARGB)" },
	{ "ui_bg_color", "ef101030", S, "UI background color (ARGB)" },
	{ "ui_clone_color", "ff808080", S, "UI clone color (ARGB)" },
	{ "ui_dipsw_color", "ffffff00", S, "UI dipswitch color (ARGB)" },
	{ "ui_gfxviewer_color", "ef101030", S, "UI gfx viewer color (ARGB)" },
	{ "ui_mousedown_bg_color", "b0606000", S, "UI mouse down bg color (ARGB)" },
	{ "ui_mousedown_color", "ffffff80", S, "UI mouse down color (ARGB)" },
	{ "ui_mouseover_bg_color", "70404000", S, "UI mouse over bg color (ARGB)" },
	{ "ui_mouseover_color", "ffffff80", S, "UI mouse over color (ARGB)" },
	{ "ui_selected_bg_color", "ef808000", S, "UI selected bg color (ARGB)" },
	{ "ui_selected_color", "ffffff00", S, "UI selected color (ARGB)" },
	{ "ui_slider_color", "ffffffff", S, "UI slider color (ARGB)" },
	{ "ui_subitem_color", "ffffffff", S, "UI subitem color (ARGB)" },
	{ "ui_text_bg_color", "ef000000", S, "UI text bg color (ARGB)" },
	{ "ui_text_color", "ffffffff", S, "UI text color (ARGB)" },
	{ "ui_unavail_color", "ff404040", S, "UI unavailable color (ARGB)" },
	{ nullptr, nullptr, core_options::option_type::INVALID, nullptr }
};

ui_options::ui_options()
{
	// The base class is complete before this body runs, so it can already take the rows. The table
	// goes over without a row count, which is why its end needs a row of its own.
	add_entries(s_option_entries, false);
}

// Looks the option up, picks its value or its default by length, and reads the text as ARGB:
// ef101030 gives alpha ef, red 10, green 10 and blue 30.
rgb_t ui_options::rgb_value(std::string_view name) const
{
	const auto found = get_entry(name);
	// An unknown name gives zero, transparent black, and raises nothing.
	if (!found)
		return rgb_t(0);
	std::string text = found->value() ? found->value() : "";
	// A null value has become an empty text by now, so its length of 0 leads here too. A short
	// form such as fff has three characters and also gives way to the default.
	if (text.size() != 8)
		text = found->default_value();
	// Base 16 needs no 0x prefix, and eight digits fill 32 bits exactly, so the cast cuts nothing
	// off.
	return rgb_t(std::uint32_t(std::strtoul(text.c_str(), nullptr, 16)));
}
