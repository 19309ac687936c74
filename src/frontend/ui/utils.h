// The software record of the selection menus and favourites, and small text
// routines beside it.
#ifndef KIRO_FRONTEND_UI_UTILS_H
#define KIRO_FRONTEND_UI_UTILS_H

#include "emu/media/softlist.h"
#include "util/options/option_table.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct game_driver;

struct ui_software_info
{
	ui_software_info() = default;
	// a software entry mounted in a system
	ui_software_info(const software_info &sw, const software_part &p, const game_driver &d,
			const std::string &li, const std::string &is, const std::string &de);
	// a plain system started without software
	explicit ui_software_info(const game_driver &d);
	// alt_titles points into info, so copies rebuild it
	ui_software_info(const ui_software_info &that);
	ui_software_info(ui_software_info &&that) = default;
	ui_software_info &operator=(const ui_software_info &that);
	ui_software_info &operator=(ui_software_info &&that) = default;
	~ui_software_info() = default;

	std::string short_name;
	std::string long_name;
	std::string parent_name;
	std::string year;
	std::string publisher;
	std::int32_t support = 0;
	std::string part_name;
	const game_driver *driver = nullptr;
	std::string list_name;
	std::string interface_name;
	std::string instance_name;
	std::uint8_t start_empty = 0;
	std::string parent_long_name;
	std::string info_text;
	std::string device_type;
	std::vector<software_info_item> info;
	std::vector<std::reference_wrapper<const std::string>> alt_titles;
	bool available = false;

private:
	void rebuild_alt_titles();
};

// cuts a line at its last line feed, then at its last carriage return
char *chartrimcarriage(char str[]);

// the empty text for a null pointer
const char *strensure(const char *s);

// the number of characters after the first '.', 1 when there is none
int getprecisionchr(const char *s);

// the pieces between separators, empty ones left out
std::vector<std::string> tokenize(const std::string &text, char sep);

namespace ui {

// an option's value, the empty text when it has none
inline const char *option_text(const core_options &options, const char *name)
{
	const char *const value = options.value(name);
	return value ? value : "";
}

} // namespace ui

#endif // KIRO_FRONTEND_UI_UTILS_H
