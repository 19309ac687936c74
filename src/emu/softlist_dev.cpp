// Software list devices: lookups, compatibility filters, near matches and
// the image devices that can take a part.
#include "emu/softlist_dev.h"

#include <sstream>

#include "emu/emuopts.h"
#include "emu/fileio.h"
#include "emu/image_interface.h"
#include "emu/machine_config.h"
#include "host/osdcore.h"
#include "util/corestr.h"
#include "util/unicode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

// Reads a software list file when a lookup first needs it, keeps the result until it is released,
// and searches it by exact name, wildcard or similarity. The approximate search also drops parts
// that the interface or the compatibility filter rules out, and the match display runs it on each
// list device in the machine. Separate helpers find a list device by name and pick an image device
// that can take a given part. The two loader objects are shared instances that either refuse a
// load or pass it to the image device.
const false_software_list_loader false_software_list_loader::s_instance;
const image_software_list_loader image_software_list_loader::s_instance;

bool false_software_list_loader::load_software(device_image_interface &image, software_list_device &swlist, std::string_view swname, const rom_entry *start_entry) const
{
	(void)image;
	(void)swlist;
	(void)swname;
	(void)start_entry;
	return false;
}

bool image_software_list_loader::load_software(device_image_interface &image, software_list_device &swlist, std::string_view swname, const rom_entry *start_entry) const
{
	return image.load_software(swlist, swname, start_entry);
}

software_list_device::software_list_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, SOFTWARE_LIST, tag, owner, clock)
{
}

// Does nothing while a result is cached, so each lookup can call it freely.
void software_list_device::parse()
{
	if (m_parsed)
		return;

	m_errors.clear();

	emu_file file(mconfig().options().value("hashpath"), OPEN_FLAG_READ);
	const std::error_condition err = file.open(m_list_name + ".xml");
	// Taken whether or not the open succeeded, because the messages below print it.
	m_file_name = file.filename();
	if (!err)
	{
		std::ostringstream errors;
		parse_software_list(file, m_file_name, m_parsed_list_name, m_description, m_infolist, errors);
		file.close();
		m_errors = errors.str();
	}
	else if ((err.category() == std::generic_category()) && (err.value() == ENOENT))
	{
		// A missing file is only logged in verbose mode and leaves the error text empty; other
		// open failures are recorded in it.
		osd_printf_verbose("%s: Software list %s not found\n", tag(), m_file_name);
	}
	else
	{
		m_errors = util::string_format("Error opening file: %s\n", m_file_name);
	}

	// a missing or broken list is not tried again until released
	m_parsed = true;
}

// Clears the item list too, so item pointers obtained from earlier lookups must not be used
// afterwards. The next lookup reads the file again.
void software_list_device::release()
{
	osd_printf_verbose("%s: Resetting %s\n", tag(), m_list_name);
	m_parsed = false;
	m_file_name.clear();
	m_parsed_list_name.clear();
	m_description.clear();
	m_errors.clear();
	m_infolist.clear();
}

// Returns the first match in list order, or null. An empty name returns before the list is read.
const software_info *software_list_device::find(std::string_view name)
{
	if (name.empty())
		return nullptr;
	const bool iswild = name.find_first_of("*?") != std::string_view::npos;
	// The wildcard comparison takes a C string, and a string view need not end in a null
	// character.
	const std::string pattern(name);

	parse();
	for (const software_info &info : m_infolist)
	{
		// Both comparison functions return zero on a match, hence the negations.
		if (iswild ? !core_strwildcmp(pattern.c_str(), info.shortname().c_str()) : !core_stricmp(name, info.shortname()))
			return &info;
	}
	return nullptr;
}

// Fills the caller's array, which must hold the requested number of entries, best match first and
// null in unused slots. An empty name returns without touching the array.
void software_list_device::find_approx_matches(std::string_view name, int matches, const software_info **list, const char *interface)
{
	if (name.empty())
		return;

	// Unused slots start at 2.0, so a candidate needs a distance below that to enter. Clamping
	// keeps a negative count from becoming a huge vector size.
	std::vector<double> penalty(std::size_t(std::max(matches, 0)), 2.0);
	for (int index = 0; index < matches; index++)
		list[index] = nullptr;

	// Both sides get the same normalization and are compared as code points, so a multibyte UTF-8
	// character does not count as several differences.
	const auto search_form = [](std::string_view text) {
		return ustr_from_utf8(normalize_unicode(text, unicode_normalization_form::D, true));
	};
	const std::u32string search = search_form(name);

	parse();
	for (const software_info &swinfo : m_infolist)
	{
		for (const software_part &swpart : swinfo.parts())
		{
			if ((interface && !swpart.matches_interface(interface)) || (is_compatible(swpart) != software_compatibility::compatible))
				continue;

			const double longpenalty = util::edit_distance(search, search_form(swinfo.longname()));
			const double shortpenalty = util::edit_distance(search, search_form(swinfo.shortname()));
			const double curpenalty = std::min(longpenalty, shortpenalty);

			// each item once, even when several of its parts qualify
			bool duplicate = false;
			// Used slots are contiguous from the front, so the scan can stop at the first null.
			for (int index = 0; (index < matches) && list[index]; index++)
			{
				if ((penalty[index] == curpenalty) && (list[index]->longname() == swinfo.longname()) && (list[index]->shortname() == swinfo.shortname()))
				{
					duplicate = true;
					break;
				}
			}
			if (duplicate)
				continue;

			// insert from the end; equal penalties keep the earlier item in front
			for (int index = matches - 1; (index >= 0) && (curpenalty < penalty[index]); index--)
			{
				// The last slot has no successor, so its old entry falls off. With penalties 0.1,
				// 0.4, 2.0 and a new 0.3, the item first takes slot 2, then 0.4 moves there and
				// the item settles in slot 1, giving 0.1, 0.3, 0.4.
				if (index < (matches - 1))
				{
					penalty[index + 1] = penalty[index];
					list[index + 1] = list[index];
				}
				list[index] = &swinfo;
				penalty[index] = curpenalty;
			}
		}
	}
}

// With no filter set, every part is compatible. Otherwise a listed incompatibility decides first,
// and a part that declares neither feature passes.
software_compatibility software_list_device::is_compatible(const software_part &swpart) const
{
	if (!m_filter)
		return software_compatibility::compatible;

	// the tokens of the filter, each with its comma
	const std::string filter = std::string(m_filter) + ",";
	// Keeping the comma stops a token from matching the beginning of a longer name: "A," is not
	// found in "AB,".
	std::vector<std::string> tokens;
	for (std::size_t start = 0; start < filter.size(); )
	{
		// This always finds a comma because one was appended. "A,B" becomes "A,B," and yields "A,"
		// and then "B,".
		const std::size_t comma = filter.find(',', start);
		tokens.push_back(filter.substr(start, comma - start + 1));
		start = comma + 1;
	}
	const auto any_token_in = [&tokens](const std::string &text) {
		for (const std::string &token : tokens)
			if (text.find(token) != std::string::npos)
				return true;
		return false;
	};

	const char *const incompatibility = swpart.feature("incompatibility");
	// Checked before the compatibility feature, so a part naming the same token in both is
	// incompatible.
	if (incompatibility && any_token_in(std::string(incompatibility) + ","))
		return software_compatibility::incompatible;

	const char *const compatibility = swpart.feature("compatibility");
	if (!compatibility)
		return software_compatibility::compatible;
	return any_token_in(std::string(compatibility) + ",") ? software_compatibility::compatible : software_compatibility::not_compatible;
}

// The name must match exactly, including case; null means no list device has it.
software_list_device *software_list_device::find_by_name(const machine_config &mconfig, std::string_view name)
{
	for (software_list_device &swlistdev : software_list_device_enumerator(mconfig.root_device()))
		if (swlistdev.list_name() == name)
			return &swlistdev;
	return nullptr;
}

void software_list_device::display_matches(const machine_config &config, const char *interface, std::string_view name)
{
	software_list_device_enumerator iter(config.root_device());
	if (iter.first())
		osd_printf_error("\n\"%s\" approximately matches the following\nsupported software items (best match first):\n\n", name);

	for (software_list_device &swlistdev : iter)
	{
		// Null-initialized because the search leaves the array alone when the name is empty.
		const software_info *matches[16] = { nullptr };
		swlistdev.find_approx_matches(name, int(std::size(matches)), matches, interface);
		// The best match sits in slot 0, so a null there means this list has none.
		if (!matches[0])
			continue;

		if (swlistdev.list_type() == software_list_kind::own)
			osd_printf_error("* Software list \"%s\" (%s) matches: \n", swlistdev.list_name(), swlistdev.description());
		else
			osd_printf_error("* Compatible software list \"%s\" (%s) matches: \n", swlistdev.list_name(), swlistdev.description());
		for (const software_info *match : matches)
			if (match)
				osd_printf_error("%-18s%s\n", match->shortname(), match->longname());
		osd_printf_error("\n");
	}
}

device_image_interface *software_list_device::find_mountable_image(const machine_config &mconfig, const software_part &part,
		std::function<bool (const device_image_interface &)> filter)
{
	const char *const automount = part.feature("automount");
	if (automount && !std::strcmp(automount, "no"))
		return nullptr;

	for (device_image_interface &image : image_interface_enumerator(mconfig.root_device()))
	{
		// An image without an interface is skipped here; passing null on would let it match a part
		// that has no interface.
		const char *const interface = image.image_interface();
		if (interface && part.matches_interface(interface) && filter(image))
			return &image;
	}
	return nullptr;
}

// Accepts only image devices whose exists() is false, so a device already in use is passed over.
device_image_interface *software_list_device::find_mountable_image(const machine_config &mconfig, const software_part &part)
{
	return find_mountable_image(mconfig, part, [](const device_image_interface &image) { return !image.exists(); });
}
