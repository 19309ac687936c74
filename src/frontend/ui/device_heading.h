// The heading the in-game menus put above the rows of one device.
#ifndef KIRO_FRONTEND_UI_DEVICE_HEADING_H
#define KIRO_FRONTEND_UI_DEVICE_HEADING_H

#include "emu/machine/device.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <string>

namespace ui {

inline std::string device_heading(const device_t &device)
{
	if (device.owner())
		return util::string_format(util::lang_translate("%1$s [root%2$s]"), device.name(), device.tag());
	return util::string_format(util::lang_translate("[root%1$s]"), device.tag());
}

} // namespace ui

#endif // KIRO_FRONTEND_UI_DEVICE_HEADING_H
