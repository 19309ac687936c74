// The user interface's option set, kept in "ui.ini".
#ifndef KIRO_FRONTEND_UI_OPTIONS_H
#define KIRO_FRONTEND_UI_OPTIONS_H

#include "util/options/option_table.h"
#include "util/picture/rgb.h"

#include <string_view>

class ui_options : public core_options
{
public:
	static const options_entry s_option_entries[];

	ui_options();

	// the colour of one of the colour options; a value that is not eight
	// hexadecimal digits long falls back to the option's default
	rgb_t rgb_value(std::string_view name) const;
};

#endif // KIRO_FRONTEND_UI_OPTIONS_H
