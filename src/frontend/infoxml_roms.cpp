// The device references, processors and sound chips, and the sound element.
#include "frontend/infoxml.h"

#include "emu/machine/execute_interface.h"
#include "emu/sound/sound_interface.h"
#include "emu/sound/speaker.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <cstring>
#include <ostream>

namespace infoxml {

void output_device_refs(std::ostream &out, device_t &root)
{
	for (device_t &device : device_enumerator(root))
		if (&device != &root)
			util::stream_format(out, "\t\t<device_ref name=\"%s\"/>\n", util::xml::normalize_string(device.shortname()));
}

void output_chips(std::ostream &out, device_t &root, std::string_view root_tag)
{
	const auto chip = [&] (device_t &device, const char *type, bool with_clock)
	{
		util::stream_format(out, "\t\t<chip type=\"%s\" tag=\"%s\" name=\"%s\"", type,
				util::xml::normalize_string(relative_tag(device.tag(), root_tag).c_str()),
				util::xml::normalize_string(device.name()));
		if (with_clock)
			util::stream_format(out, " clock=\"%d\"", device.configured_clock());
		out << "/>\n";
	};

	for (device_t &device : device_enumerator(root))
	{
		device_execute_interface *exec;
		if (std::strcmp(device.tag(), root.tag()) != 0 && device.interface(exec))
			chip(device, "cpu", true);
	}
	for (device_t &device : device_enumerator(root))
	{
		device_sound_interface *sound;
		if (std::strcmp(device.tag(), root.tag()) != 0 && device.interface(sound) && sound->issound())
			chip(device, "audio", device.configured_clock() != 0);
	}
}

void output_sound(std::ostream &out, device_t &root)
{
	int speakers = 0;
	bool any_sound = false;
	for (device_t &device : device_enumerator(root))
	{
		device_sound_interface *sound;
		any_sound = any_sound || device.interface(sound);
		speaker_device *speaker;
		if (device.interface(speaker))
			speakers++;
	}
	util::stream_format(out, "\t\t<sound channels=\"%d\"/>\n", any_sound ? speakers : 0);
}

bool has_sound(device_t &root)
{
	for (device_t &device : device_enumerator(root))
	{
		device_sound_interface *sound;
		if (device.interface(sound))
			return true;
	}
	return false;
}

} // namespace infoxml
