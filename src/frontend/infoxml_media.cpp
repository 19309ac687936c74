// The media devices, the slots with their options and the software lists.
#include "frontend/infoxml.h"

#include "emu/machine/machine_config.h"
#include "emu/media/image_interface.h"
#include "emu/media/slot_interface.h"
#include "emu/media/softlist_dev.h"
#include "frontend/xml_listing.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

namespace {

using xml_listing::escaped;

} // anonymous namespace

namespace infoxml {

// Writes the media devices, the slots with their options and the software lists below one root
// device, with tags shortened by relative_tag. Images and software lists are only read from the
// tree. Slots need more: output_slots builds an option as a temporary _dummy device to learn its
// short name, adds the types found in it to the caller's set if there is one, and removes it
// before the next option. The root device itself is not listed by any of the three.
void output_images(std::ostream &out, device_t &root, std::string_view root_tag)
{
	for (device_image_interface &image : image_interface_enumerator(root))
	{
		if (std::strcmp(image.device().tag(), root.tag()) == 0)
			continue;

		util::stream_format(out, "\t\t<device type=\"%s\"", escaped(device_image_interface::device_typename(image.image_type())));
		util::stream_format(out, " tag=\"%s\"", escaped(relative_tag(image.device().tag(), root_tag)));
		const bool loadable = image.user_loadable();
		if (!loadable)
			out << " fixed_image=\"1\"";
		if (image.must_be_loaded())
			out << " mandatory=\"1\"";
		if (image.image_interface() && *image.image_interface())
			util::stream_format(out, " interface=\"%s\"", escaped(image.image_interface()));
		out << ">\n";

		if (loadable)
		{
			util::stream_format(out, "\t\t\t<instance name=\"%s\" briefname=\"%s\"/>\n",
					escaped(image.instance_name()), escaped(image.brief_instance_name()));
			if (const char *extensions = image.file_extensions())
			{
				// every piece between commas, empty ones too
				const std::string_view list(extensions);
				// For bin,rom the comma is at 3, so bin is written and start becomes 4; the next
				// search finds none, and the loop ends after rom. An empty text gives one empty
				// name.
				for (std::size_t start = 0; ; )
				{
					const std::size_t comma = list.find(',', start);
					const std::string piece(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
					util::stream_format(out, "\t\t\t<extension name=\"%s\"/>\n", escaped(piece));
					if (comma == std::string_view::npos)
						break;
					start = comma + 1;
				}
			}
		}
		out << "\t\t</device>\n";
	}
}

void output_slots(std::ostream &out, machine_config &config, device_t &root, std::string_view root_tag, info_xml_creator::device_type_set *types)
{
	// options are added under the slots while they are visited
	std::vector<device_slot_interface *> slots;
	for (device_slot_interface &slot : slot_interface_enumerator(root))
		slots.push_back(&slot);

	for (device_slot_interface *const slot_pointer : slots)
	{
		device_slot_interface &slot = *slot_pointer;
		// A fixed slot, or one that is the root itself, is not listed. With a type set its options
		// are still built, so that their types are found.
		const bool listed = !slot.fixed() && std::strcmp(slot.device().tag(), root.tag()) != 0;
		if (!listed && !types)
			continue;

		const machine_config::token step(config.begin_configuration(slot.device()));
		const std::string name = relative_tag(slot.device().tag(), root_tag);
		if (listed)
			util::stream_format(out, "\t\t<slot name=\"%s\">\n", escaped(name));

		// the table keeps no order: by name, so the document is the same every time
		std::vector<const device_slot_interface::slot_option *> options;
		for (const auto &entry : slot.option_list())
			options.push_back(entry.second.get());
		std::sort(options.begin(), options.end(),
				[] (const auto *a, const auto *b) { return std::strcmp(a->name(), b->name()) < 0; });

		for (const device_slot_interface::slot_option *option : options)
		{
			// An option that cannot be selected matters for the type set only.
			const bool written = listed && option->selectable();
			if (!types && !written)
				continue;

			device_t *const dev = config.device_add("_dummy", option->devtype(), option->clock());
			if (!dev->configured())
				dev->config_complete();
			// Walks the option's whole subtree, since the device may bring subdevices of its own.
			if (types)
				for (device_t &device : device_enumerator(*dev))
					types->insert(&device.type());
			if (written)
			{
				util::stream_format(out, "\t\t\t<slotoption name=\"%s\"", escaped(option->name()));
				util::stream_format(out, " devname=\"%s\"", escaped(dev->shortname()));
				if (slot.default_option() && std::strcmp(slot.default_option(), option->name()) == 0)
					out << " default=\"yes\"";
				out << "/>\n";
			}
			// Frees the name for the next option and takes the trial device out of the slot again.
			config.device_remove("_dummy");
		}

		if (listed)
			out << "\t\t</slot>\n";
	}
}

void output_software_lists(std::ostream &out, device_t &root, std::string_view root_tag)
{
	for (device_t &device : device_enumerator(root))
	{
		// Types are compared by address, and this check is what makes the static_cast below valid.
		if (&device == &root || &device.type() != &SOFTWARE_LIST)
			continue;
		const software_list_device &list = static_cast<const software_list_device &>(device);
		util::stream_format(out, "\t\t<softwarelist tag=\"%s\" name=\"%s\" status=\"%s\"",
				escaped(relative_tag(device.tag(), root_tag)), escaped(list.list_name()),
				(list.list_type() == software_list_kind::own) ? "original" : "compatible");
		if (list.filter())
			util::stream_format(out, " filter=\"%s\"", escaped(list.filter()));
		out << "/>\n";
	}
}

} // namespace infoxml
