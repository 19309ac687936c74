// The heading the in-game menus put above the rows of one device, and the
// row their group keys move to.
#ifndef KIRO_FRONTEND_UI_INPUT_DEVICE_HEADING_H
#define KIRO_FRONTEND_UI_INPUT_DEVICE_HEADING_H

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

// The first row of the previous device's run, or the first row of the next
// device, among the rows that are records (is_record); -1 when there is none.
template <typename IsRecord, typename DeviceAt>
int device_group_target(int count, int selected, bool previous, const device_t *own, IsRecord &&is_record, DeviceAt &&device_at)
{
	if (!previous)
	{
		for (int i = selected + 1; i < count; ++i)
			if (is_record(i) && device_at(i) != own)
				return i;
		return -1;
	}
	int i = selected - 1;
	while (i >= 0 && (!is_record(i) || device_at(i) == own))
		--i;
	if (i < 0)
		return -1;
	const device_t *const other = device_at(i);
	int found = i;
	for (int j = i - 1; j >= 0; --j)
	{
		if (!is_record(j))
			continue;
		if (device_at(j) != other)
			break;
		found = j;
	}
	return found;
}

} // namespace ui

#endif // KIRO_FRONTEND_UI_INPUT_DEVICE_HEADING_H
