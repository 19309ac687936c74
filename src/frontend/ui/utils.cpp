// The software record of the selection menus and favourites.
#include "frontend/ui/utils.h"

#include "emu/machine/system_list.h"
#include "util/language.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

namespace {

// sorted by key in byte order
constexpr std::pair<std::string_view, const char *> SOFTWARE_INFO_NAMES[] = {
	{ "alt_title", "Alternate Title" },
	{ "author", "Author" },
	{ "barcode", "Barcode Number" },
	{ "developer", "Developer" },
	{ "distributor", "Distributor" },
	{ "install", "Installation Instructions" },
	{ "isbn", "ISBN" },
	{ "oem", "OEM" },
	{ "original_publisher", "Original Publisher" },
	{ "partno", "Part Number" },
	{ "pcb", "PCB" },
	{ "programmer", "Programmer" },
	{ "release", "Release Date" },
	{ "serial", "Serial Number" },
	{ "usage", "Usage Instructions" },
	{ "version", "Version" },
};

} // namespace

// The record copies its texts, but keeps the driver as a pointer, so the driver must outlive it.
// `available` stays false here, unlike in the constructor for a plain system.
ui_software_info::ui_software_info(const software_info &sw, const software_part &p, const game_driver &d,
		const std::string &li, const std::string &is, const std::string &de) :
	short_name(sw.shortname()),
	long_name(sw.longname()),
	parent_name(sw.parentname()),
	year(sw.year()),
	publisher(sw.publisher()),
	support(std::int32_t(sw.supported())),
	part_name(p.name()),
	driver(&d),
	list_name(li),
	interface_name(p.interface()),
	instance_name(is),
	device_type(de)
{
	info_text = long_name;
	info_text += "\n\n";
	info_text += util::lang_translate("swlist-info", std::string_view("Software list/item"));
	info_text += '\n';
	info_text += list_name;
	info_text += ':';
	info_text += short_name;

	// alt_titles refers to strings inside `info`. Room for every item is taken first, because a
	// reallocation during the loop would leave the earlier references dangling.
	info.reserve(sw.info().size());
	for (const software_info_item &item : sw.info())
	{
		info_text += "\n\n";
		// The binary search relies on the table's order and yields the first key not below the
		// name, so equality is tested next: "foo" lands on "install", does not match and is shown
		// as it is.
		const auto found = std::lower_bound(std::begin(SOFTWARE_INFO_NAMES), std::end(SOFTWARE_INFO_NAMES), std::string_view(item.name()),
				[] (const auto &entry, std::string_view name) { return entry.first < name; });
		if (found != std::end(SOFTWARE_INFO_NAMES) && found->first == item.name())
			info_text += util::lang_translate("swlist-info", std::string_view(found->second));
		else
			info_text += item.name();
		info_text += '\n';
		info_text += item.value();
		info.emplace_back(item.name(), item.value());
		// The reference is to the copy just stored in `info`, not to the item of `sw`, which may
		// go away sooner.
		if (item.name() == "alt_title")
			alt_titles.emplace_back(info.back().value());
	}
}

ui_software_info::ui_software_info(const game_driver &d) :
	short_name(d.name),
	long_name(d.type.fullname() ? d.type.fullname() : ""),
	driver(&d),
	start_empty(1),
	available(true)
{
}

// Members are listed by hand: a new one must be added here and in operator=, or copies silently
// lose it. alt_titles is left out because copied references would still name the strings of
// `that`.
ui_software_info::ui_software_info(const ui_software_info &that) :
	short_name(that.short_name),
	long_name(that.long_name),
	parent_name(that.parent_name),
	year(that.year),
	publisher(that.publisher),
	support(that.support),
	part_name(that.part_name),
	driver(that.driver),
	list_name(that.list_name),
	interface_name(that.interface_name),
	instance_name(that.instance_name),
	start_empty(that.start_empty),
	parent_long_name(that.parent_long_name),
	info_text(that.info_text),
	device_type(that.device_type),
	info(that.info),
	available(that.available)
{
	rebuild_alt_titles();
}

ui_software_info &ui_software_info::operator=(const ui_software_info &that)
{
	if (&that == this)
		return *this;
	short_name = that.short_name;
	long_name = that.long_name;
	parent_name = that.parent_name;
	year = that.year;
	publisher = that.publisher;
	support = that.support;
	part_name = that.part_name;
	driver = that.driver;
	list_name = that.list_name;
	interface_name = that.interface_name;
	instance_name = that.instance_name;
	start_empty = that.start_empty;
	parent_long_name = that.parent_long_name;
	info_text = that.info_text;
	device_type = that.device_type;
	// From here until the rebuild, the old alt_titles may refer to strings that are gone, so
	// nothing may read them in between.
	info = that.info;
	available = that.available;
	rebuild_alt_titles();
	return *this;
}

// Must run after `info` has its final content; a later change to that vector can invalidate the
// references.
void ui_software_info::rebuild_alt_titles()
{
	alt_titles.clear();
	for (const software_info_item &item : info)
		if (item.name() == "alt_title")
			alt_titles.emplace_back(item.value());
}

// Edits the buffer in place and returns it. "abc\r\n" loses the line feed first, then the carriage
// return, leaving "abc"; a carriage return in mid-line cuts there too.
char *chartrimcarriage(char str[])
{
	if (char *const lf = std::strrchr(str, '\n'))
		*lf = '\0';
	if (char *const cr = std::strrchr(str, '\r'))
		*cr = '\0';
	return str;
}

const char *strensure(const char *s)
{
	return s ? s : "";
}

// "0.050" gives 3, "5." gives 0 and "5" gives 1; `s` must not be null.
int getprecisionchr(const char *s)
{
	const char *const dot = std::strchr(s, '.');
	return dot ? int(std::strlen(dot + 1)) : 1;
}

// "a,,b," split at ',' gives "a" and "b": the empty piece fails the test in the loop, and the
// trailing separator leaves `start` at the text's size, so no last piece is added.
std::vector<std::string> tokenize(const std::string &text, char sep)
{
	std::vector<std::string> tokens;
	tokens.reserve(64);
	std::string::size_type start = 0;
	for (std::string::size_type end = text.find(sep); end != std::string::npos; end = text.find(sep, start))
	{
		if (end > start)
			tokens.emplace_back(text, start, end - start);
		start = end + 1;
	}
	if (start < text.size())
		tokens.emplace_back(text, start);
	return tokens;
}
