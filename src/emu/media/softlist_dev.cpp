// Software list devices: lookups, compatibility filters, near matches and
// the image devices that can take a part.
#include "emu/media/softlist_dev.h"

#include "emu/machine/emuopts.h"
#include "emu/media/fileio.h"
#include "emu/media/image_interface.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/media/romload.h"
#include "emu/media/romentry.h"
#include "emu/validity/validity.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/hash_collection.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <vector>

// Gives each software list device its lazily read list, the searches over it and a validity check,
// along with three stateless loaders that hand a chosen item to the ROM loader, to the image
// itself or to nobody. The lookups call parse first, which reads the file once and keeps the items
// in m_infolist until release drops them. Pointers to items or parts handed out before a release
// are dead after it. The compatibility filter affects only the approximate search, not find. The
// validity check goes through the same parse and ends with a release.
const false_software_list_loader false_software_list_loader::s_instance;
const image_software_list_loader image_software_list_loader::s_instance;
const rom_software_list_loader rom_software_list_loader::s_instance;

bool false_software_list_loader::load_software(device_image_interface &image, software_list_device &swlist, std::string_view swname, const rom_entry *start_entry) const
{
	(void)image;
	(void)swlist;
	(void)swname;
	(void)start_entry;
	return false;
}

bool rom_software_list_loader::load_software(device_image_interface &image, software_list_device &swlist, std::string_view swname, const rom_entry *start_entry) const
{
	swlist.machine().rom_load().load_software_part_region(image.device(), swlist, swname, start_entry);
	// The ROM loader gives no result that is looked at here, so true means only that the call came
	// back.
	return true;
}

bool image_software_list_loader::load_software(device_image_interface &image, software_list_device &swlist, std::string_view swname, const rom_entry *start_entry) const
{
	return image.load_software(swlist, swname, start_entry);
}

software_list_device::software_list_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, SOFTWARE_LIST, tag, owner, clock)
{
}

void software_list_device::parse()
{
	// Besides saving time, this keeps the items from being added twice: the reader appends to
	// m_infolist, and find may be called from inside a loop over that same list.
	if (m_parsed)
		return;

	m_errors.clear();

	emu_file file(mconfig().options().value("hashpath"), OPEN_FLAG_READ);
	const std::error_condition err = file.open(m_list_name + ".xml");
	// Taken whether or not the open succeeded, because the messages below and those of the
	// validity check print it.
	m_file_name = file.filename();
	if (!err)
	{
		// Problems in the content are gathered as text and kept in m_errors rather than printed,
		// so reading a faulty list during a lookup stays quiet and the accepted items can still be
		// used.
		std::ostringstream errors;
		parse_software_list(file, m_file_name, m_parsed_list_name, m_description, m_infolist, errors);
		file.close();
		m_errors = errors.str();
	}
	else if ((err.category() == std::generic_category()) && (err.value() == ENOENT))
	{
		// A list file that does not exist is only a verbose note. m_errors stays empty, so the
		// device then behaves like one with an empty list.
		osd_printf_verbose("%s: Software list %s not found\n", tag(), m_file_name);
	}
	else
	{
		m_errors = util::string_format("Error opening file: %s\n", m_file_name);
	}

	// a missing or broken list is not tried again until released
	m_parsed = true;
}

void software_list_device::release()
{
	osd_printf_verbose("%s: Resetting %s\n", tag(), m_list_name);
	// Lets the next lookup read the file again. m_list_name stays, since the file name is built
	// from it.
	m_parsed = false;
	m_file_name.clear();
	m_parsed_list_name.clear();
	m_description.clear();
	m_errors.clear();
	m_infolist.clear();
}

const software_info *software_list_device::find(std::string_view name)
{
	if (name.empty())
		return nullptr;
	const bool iswild = name.find_first_of("*?") != std::string_view::npos;
	// The wildcard compare takes C strings, and the view may not be terminated.
	const std::string pattern(name);

	parse();
	for (const software_info &info : m_infolist)
	{
		// Both compare functions give zero for a match, hence the negations. A plain name is
		// compared without regard to case, and with a wildcard the first fitting item in file
		// order wins.
		if (iswild ? !core_strwildcmp(pattern.c_str(), info.shortname().c_str()) : !core_stricmp(name, info.shortname()))
			return &info;
	}
	return nullptr;
}

void software_list_device::find_approx_matches(std::string_view name, int matches, const software_info **list, const char *interface)
{
	if (name.empty())
		return;

	// An empty slot carries the penalty 2.0, and a candidate enters only where its own penalty is
	// lower. The caller's array needs room for that many entries. With an empty name the function
	// has already returned without clearing them, so the caller has to set them to null
	// beforehand.
	std::vector<double> penalty(std::size_t(std::max(matches, 0)), 2.0);
	for (int index = 0; index < matches; index++)
		list[index] = nullptr;

	const auto search_form = [](std::string_view text) {
		// The search text and the names go through the same conversion, so spellings that differ
		// only in composed or decomposed accents compare equal. In UTF-32 the edit distance counts
		// code points rather than UTF-8 bytes.
		return ustr_from_utf8(normalize_unicode(text, unicode_normalization_form::D, true));
	};
	const std::u32string search = search_form(name);

	parse();
	for (const software_info &swinfo : m_infolist)
	{
		for (const software_part &swpart : swinfo.parts())
		{
			// A null interface switches off only the interface test. The compatibility test still
			// applies, and both of its negative answers keep the part out.
			if ((interface && !swpart.matches_interface(interface)) || (is_compatible(swpart) != software_compatibility::compatible))
				continue;

			const double longpenalty = util::edit_distance(search, search_form(swinfo.longname()));
			const double shortpenalty = util::edit_distance(search, search_form(swinfo.shortname()));
			// The better of the two names counts, so a search that hits the short name exactly is
			// not held back by a long description.
			const double curpenalty = std::min(longpenalty, shortpenalty);

			// each item once, even when several of its parts qualify
			bool duplicate = false;
			for (int index = 0; (index < matches) && list[index]; index++)
			{
				// An item listed through an earlier part has the same penalty and names, so it is
				// found here. Names are compared, not addresses, so two separate items with equal
				// short and long names also take just one slot.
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
				// The last slot has no successor, so its old entry falls out. With penalties 0.1,
				// 0.3, 0.5 and a new 0.2, the 0.5 is overwritten, then 0.3 moves to the end and
				// 0.2 takes its place, and the loop stops at 0.1. The result is 0.1, 0.2, 0.3.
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

software_compatibility software_list_device::is_compatible(const software_part &swpart) const
{
	if (!m_filter)
		return software_compatibility::compatible;

	// the tokens of the filter, each with its comma
	const std::string filter = std::string(m_filter) + ",";
	std::vector<std::string> tokens;
	for (std::size_t start = 0; start < filter.size(); )
	{
		// The comma added to the filter means that one is found on every turn, so comma is never
		// npos here. Each token keeps its comma, and the feature text gets one as well: "NES," is
		// found in "SNES2,NES," but not in "NES2,".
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
	// Asked first, so a part that names the same token in both features counts as incompatible.
	if (incompatibility && any_token_in(std::string(incompatibility) + ","))
		return software_compatibility::incompatible;

	const char *const compatibility = swpart.feature("compatibility");
	// A part that says nothing about compatibility fits every filter. One that has the feature
	// must share a token with the filter, or it is not_compatible, which callers can tell apart
	// from an explicit incompatible.
	if (!compatibility)
		return software_compatibility::compatible;
	return any_token_in(std::string(compatibility) + ",") ? software_compatibility::compatible : software_compatibility::not_compatible;
}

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
	// The heading depends only on the presence of a list device, so it is printed even when none
	// of the lists has a near match.
	if (iter.first())
		osd_printf_error("\n\"%s\" approximately matches the following\nsupported software items (best match first):\n\n", name);

	for (software_list_device &swlistdev : iter)
	{
		const software_info *matches[16] = { nullptr };
		swlistdev.find_approx_matches(name, int(std::size(matches)), matches, interface);
		// The slots fill from the front, so a null first entry means that this list has no
		// candidates and its block is left out.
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
	// Only the exact value "no" stops the search. A part without the feature, or with another
	// value, may be mounted.
	if (automount && !std::strcmp(automount, "no"))
		return nullptr;

	for (device_image_interface &image : image_interface_enumerator(mconfig.root_device()))
	{
		const char *const interface = image.image_interface();
		// The null test is needed because matches_interface accepts null for a part with an empty
		// interface. The filter is called last, only for images that fit, and it must not be an
		// empty std::function, as calling one throws.
		if (interface && part.matches_interface(interface) && filter(image))
			return &image;
	}
	return nullptr;
}

device_image_interface *software_list_device::find_mountable_image(const machine_config &mconfig, const software_part &part)
{
	// Without a filter from the caller, only image devices that hold nothing yet are offered, so a
	// mounted image is not displaced.
	return find_mountable_image(mconfig, part, [](const device_image_interface &image) { return !image.exists(); });
}

void software_list_device::device_validity_check(validity_checker &valid) const
{
	// another device naming the same list went through it already
	if (valid.already_checked(std::string("softlist/") + m_list_name) || valid.quick())
		return;

	// checking reads the list and drops it again; nothing else changes
	const_cast<software_list_device &>(*this).internal_validity_check(valid);
}

namespace {

bool only_chars(std::string_view text, bool (*allowed)(char))
{
	// True for an empty text as well, so missing names and years need their own checks.
	return std::all_of(text.begin(), text.end(), allowed);
}

bool lower_name_char(char c)
{
	return (c == '_') || ((c >= '0') && (c <= '9')) || ((c >= 'a') && (c <= 'z'));
}

bool year_char(char c)
{
	// The question mark stands for unknown digits, so "1989" and "198?" pass, while "19xx" does
	// not.
	return ((c >= '0') && (c <= '9')) || (c == '?') || (c == '+');
}

bool area_name_char(char c)
{
	return ((c >= '0') && (c <= '9')) || ((c >= 'a') && (c <= 'z')) || (c == '$') || (c == '.') || (c == ':') || (c == '_');
}

bool rom_label_char(char c)
{
	const unsigned char u = static_cast<unsigned char>(c);
	// Through the unsigned value, bytes above 126 are refused even where char is signed. The range
	// test also has to come before strchr, which would find a NUL in the terminator of its string.
	return (u >= 32) && (u <= 126) && !std::strchr("!$%/:\\", c);
}

} // anonymous namespace

void software_list_device::internal_validity_check(validity_checker &valid)
{
	(void)valid;
	constexpr std::size_t NAME_LEN_LIST = 24;
	constexpr std::size_t NAME_LEN_PARENT = 16;
	constexpr std::size_t NAME_LEN_CLONE = 16;
	constexpr std::size_t NAME_LEN_PART = 16;

	parse();
	if (!m_errors.empty())
	{
		// The collected text already ends with a newline, so the format adds none. After reader
		// errors the list is dropped without the checks below, which would be looking at partly
		// filled records.
		osd_printf_error("%s: Errors parsing software list:\n%s", m_file_name, m_errors);
		release();
		return;
	}

	if (!m_parsed_list_name.empty())
	{
		// The name inside the file is optional and is compared only when the file gives one.
		if (m_parsed_list_name != m_list_name)
			osd_printf_error("%s: Software list name %s does not match filename %s\n", m_file_name, m_parsed_list_name, m_list_name);
		if (m_parsed_list_name.length() > NAME_LEN_LIST)
			osd_printf_error("%s: %s software list name must be %d characters or less\n", m_file_name, m_parsed_list_name, int(NAME_LEN_LIST));
	}

	std::map<std::string, const software_info *> names;
	std::map<std::string, const software_info *> descriptions;
	for (const software_info &swinfo : m_infolist)
	{
		const std::string &name = swinfo.shortname();
		const bool is_clone = !swinfo.parentname().empty();

		if (swinfo.longname().empty())
			osd_printf_error("%s: %s has no description\n", m_file_name, name);
		if (swinfo.year().empty())
			osd_printf_error("%s: %s has no year\n", m_file_name, name);
		if (swinfo.publisher().empty())
			osd_printf_error("%s: %s has no publisher\n", m_file_name, name);
		if (swinfo.parts().empty())
			osd_printf_error("%s: %s has no parts\n", m_file_name, name);

		// emplace keeps the first entry when the key exists, so the message names the item that
		// had the name first. The map points into m_infolist, so the list must not be released
		// before these checks are done.
		const auto named = names.emplace(name, &swinfo);
		if (!named.second)
			osd_printf_error("%s: %s is a duplicate name (%s)\n", m_file_name, name, named.first->second->shortname());

		const auto described = descriptions.emplace(swinfo.longname(), &swinfo);
		if (!described.second)
			osd_printf_error("%s: %s has duplicate description '%s' (%s)\n", m_file_name, name, swinfo.longname(), described.first->second->shortname());

		if (is_clone)
		{
			if (swinfo.parentname() == name)
			{
				osd_printf_error("%s: %s is set as a clone of itself\n", m_file_name, name);
			}
			else
			{
				// find calls parse again, which returns at once because the list is marked as
				// read, so the list being looped over does not change. A parent may stand before
				// or after its clone, but it must not be a clone itself.
				const software_info *const parent = find(swinfo.parentname());
				if (!parent)
					osd_printf_error("%s: %s is a clone of non-existent parent %s\n", m_file_name, name, swinfo.parentname());
				else if (!parent->parentname().empty())
					osd_printf_error("%s: %s is a clone %s which is a clone of %s\n", m_file_name, name, swinfo.parentname(), parent->parentname());
			}
		}

		const std::size_t name_limit = is_clone ? NAME_LEN_CLONE : NAME_LEN_PARENT;
		if (name.length() > name_limit)
			osd_printf_error("%s: %s %s software name must be %d characters or less\n", m_file_name, name, is_clone ? "clone" : "parent", int(name_limit));

		if (!only_chars(name, lower_name_char))
			osd_printf_error("%s: %s contains invalid characters\n", m_file_name, name);

		if (!only_chars(swinfo.year(), year_char))
			osd_printf_error("%s: %s has an invalid year '%s'\n", m_file_name, name, swinfo.year());

		std::set<std::string> part_names;
		for (const software_part &part : swinfo.parts())
		{
			const std::string &pname = part.name();
			if (part.interface().empty())
				osd_printf_error("%s: %s part %s has no interface\n", m_file_name, name, pname);
			if (part.romdata().empty())
				osd_printf_error("%s: %s part %s has no data areas\n", m_file_name, name, pname);
			if (!part_names.insert(pname).second)
				osd_printf_error("%s: %s part %s has duplicate name\n", m_file_name, name, pname);
			if (pname.length() > NAME_LEN_PART)
				osd_printf_error("%s: %s part %s name must be %d characters or less\n", m_file_name, name, pname, int(NAME_LEN_PART));
			if (!only_chars(pname, lower_name_char))
				osd_printf_error("%s: %s part %s contains invalid characters\n", m_file_name, name, pname);

			std::map<std::string, std::uint32_t> data_areas;
			std::string area_name = "???";
			std::string rom_name = "???";
			std::uint32_t area_length = 0;
			// Starts as true so that the first region row does not warn about an area before it.
			// Each region row closes the previous area and the end row closes the last one, which
			// is why the same warning stands in both places.
			bool area_has_content = true;
			for (const rom_entry &row : part.romdata())
			{
				const std::uint32_t flags = row.get_flags();
				const std::uint32_t type = flags & ROMENTRY_TYPEMASK;
				if (type == ROMENTRYTYPE_REGION)
				{
					if (!area_has_content)
						osd_printf_verbose("%s: %s part %s has empty data area '%s' (warning)\n", m_file_name, name, pname, area_name);
					area_name = row.name();
					area_length = row.get_length();
					// Erased areas and disk areas count as filled from the start. Any other area
					// needs at least one row behind it, or it is noted as empty.
					area_has_content = (flags & (ROMREGION_ERASE | ROMREGION_DATATYPEDISK)) != 0;

					if (area_name.empty())
						osd_printf_error("%s: %s part %s data area name '%s' is too short (must be at least %d characters)\n", m_file_name, name, pname, area_name, 1);
					if (!only_chars(area_name, area_name_char))
						osd_printf_error("%s: %s part %s data area name '%s' contains invalid characters\n", m_file_name, name, pname, area_name);
					if (!data_areas.emplace(area_name, area_length).second)
						osd_printf_error("%s: %s part %s data area has duplicate name '%s'\n", m_file_name, name, pname, area_name);
					continue;
				}
				if (type == ROMENTRYTYPE_END)
				{
					if (!area_has_content)
						osd_printf_verbose("%s: %s part %s has empty data area '%s' (warning)\n", m_file_name, name, pname, area_name);
					break;
				}
				if (type == ROMENTRYTYPE_PARAMETER)
					continue;

				if (type == ROMENTRYTYPE_ROM)
				{
					// Kept for the rows that follow: reload and continue rows have no name of
					// their own, so a message about them shows the last named ROM.
					rom_name = row.name();
					if (rom_name.length() >= 128)
						osd_printf_error("%s: %s part %s ROM label '%s' exceeds maximum 127 characters\n", m_file_name, name, pname, rom_name);
					if (!only_chars(rom_name, rom_label_char))
						osd_printf_error("%s: %s part %s ROM label '%s' contains invalid characters\n", m_file_name, name, pname, rom_name);
					util::hash_collection hashes;
					if (!hashes.from_internal_string(row.hashdata()))
						osd_printf_error("%s: %s part %s ROM '%s' has invalid hash string '%s'\n", m_file_name, name, pname, rom_name, row.hashdata());
				}

				// Rows in an area of length 0 get no bounds check and do not count as content, so
				// such an area is still noted as empty.
				if (area_length)
				{
					area_has_content = true;
					// summed wide so that a huge offset cannot wrap past the check
					const std::uint64_t end = std::uint64_t(row.get_offset()) + row.get_length();
					// With an area of 0x8000, a row at 0x7000 of length 0x2000 ends at 0x9000 and
					// is reported. In 32 bits an offset of 0xfffff000 with that length would wrap
					// to 0x1000 and pass. Ignore rows are left out of the test, but they have
					// already marked the area as filled.
					if ((type != ROMENTRYTYPE_IGNORE) && (end > area_length))
						osd_printf_error("%s: %s part %s ROM '%s' extends past the defined data area\n", m_file_name, name, pname, rom_name);
				}
			}
		}
	}

	// checking never leaves a list in memory
	release();
}
