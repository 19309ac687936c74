// The filter data sets, the factories and text form of the filters, and the
// yes/no filters with their inverted twins; the families with values have
// their own sources.
#include "frontend/ui/selector/filters.h"
#include "frontend/ui/selector/filters_impl.h"

#include "frontend/favorites.h"
#include "frontend/vorn.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/utils.h"

#include "emu/media/fileio.h"
#include "emu/render/font.h"
#include "emu/media/romentry.h"
#include "emu/media/softlist.h"
#include "emu/machine/system_list.h"
#include "util/corestr.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace ui {

namespace {

// Decides which systems and software items a selector's filter lets through, and turns filters
// into text and back. The create() factories map a type to a small object whose apply() tests one
// record; yes/no tests live here, while category, choice and custom filters come from make_
// functions. The data classes gather the values the choice filters offer, and machine_filter_data
// also owns the system filters made so far and remembers the current one. Its get_config_string()
// yields a short form that filter_line_from_config() turns into a file line, and read_filter()
// parses such lines through the two name tables. Those tables must therefore stay in the order of
// their enums.
constexpr const char *MACHINE_FILTER_NAMES[machine_filter::COUNT] = {
	"Unfiltered",
	"Available",
	"Unavailable",
	"Working",
	"Not Working",
	"Mechanical",
	"Not Mechanical",
	"Category",
	"Favorites",
	"BIOS",
	"Not BIOS",
	"Parents",
	"Clones",
	"Manufacturer",
	"Year",
	"Save Supported",
	"Save Unsupported",
	"CHD Required",
	"No CHD Required",
	"Vertical Screen",
	"Horizontal Screen",
	"Custom Filter"
};

// Indexed by software_filter::type, and read_filter() turns a matching index straight back into a
// type, so moving an entry would make saved lines load as a different filter. Renaming one makes
// lines saved under the old name unreadable.
constexpr const char *SOFTWARE_FILTER_NAMES[software_filter::COUNT] = {
	"Unfiltered",
	"Available",
	"Unavailable",
	"Favorites",
	"Parents",
	"Clones",
	"Year",
	"Publisher",
	"Developer",
	"Distributor",
	"Author",
	"Programmer",
	"Supported",
	"Partially Supported",
	"Unsupported",
	"Release Region",
	"Device Type",
	"Software List",
	"Custom Filter"
};

// lower-case region words, in ascending order
constexpr std::string_view SOFTWARE_REGIONS[] = {
	"arab", "arg", "asia", "aus", "aut",
	"bel", "blr", "bra",
	"can", "chi", "chn", "cze",
	"den",
	"ecu", "esp", "euro",
	"fin", "fra",
	"gbr", "ger", "gre",
	"hkg", "hun",
	"irl", "isr", "isv", "ita",
	"jpn",
	"kaz", "kor",
	"lat", "lux",
	"mex",
	"ned", "nld", "nor", "nzl",
	"pol",
	"rus",
	"slo", "spa", "sui", "swe",
	"tha", "tpe", "tw",
	"uk", "ukr", "usa"
};


// Sorted insertion that keeps a list ascending in byte order and free of
// duplicates.
void add_info_value(std::vector<std::string> &list, const std::string &value)
{
	// lower_bound finds the first entry not less than the value, which is either the value itself
	// or the place to insert it. With 1980 and 1982 in the list, 1981 goes between them, while a
	// second 1982 is dropped.
	const auto pos = std::lower_bound(list.begin(), list.end(), value);
	if ((pos == list.end()) || (*pos != value))
		list.emplace(pos, value);
}

// std::string compares with char_traits<char>, which orders like unsigned
// bytes, so a stable sort keeps byte order
void sort_list(std::vector<std::string> &list)
{
	std::stable_sort(list.begin(), list.end());
}

// One line of a filter file without its line end, or nothing at the end of
// the file or for a line too long for the reader, which is consumed whole.
bool read_filter_line(emu_file &file, std::string &line)
{
	char buffer[256];
	buffer[sizeof(buffer) - 1] = '\0';
	if (!file.gets(buffer, sizeof(buffer) - 1))
		return false;
	// Stops at the first CR or LF, or at the terminator if there is neither, so both line end
	// styles give the same text.
	const std::size_t length = std::strcspn(buffer, "\r\n");
	if (buffer[length] == '\0' && (length == sizeof(buffer) - 1))
	{
		// no line end within the buffer: skip to the end of the line
		while (file.gets(buffer, sizeof(buffer) - 1))
			if (buffer[std::strcspn(buffer, "\r\n")] != '\0')
				break;
		return false;
	}
	line.assign(buffer, length);
	return true;
}

// Splits a filter line at the indentation of its depth and its " = "; false
// when the line does not have that form.
bool split_filter_line(std::string_view line, unsigned indent, std::string_view &name, std::string_view &value)
{
	// Each level of nesting is two blanks. At indent 1 the line "  Year = 1980" gives the name
	// "Year" and the value "1980".
	const std::size_t blanks = 2 * std::size_t(indent);
	if (line.size() < blanks || line.find_first_not_of(' ') < blanks)
		return false;
	// Blanks beyond the expected depth stay in the name, so a line nested too deeply matches no
	// table entry and read_filter() returns null.
	const std::string_view entry = line.substr(blanks);
	// Only the first separator splits the line; a later " = " remains part of the value.
	const std::size_t split = entry.find(" = ");
	if (split == std::string_view::npos)
		return false;
	name = entry.substr(0, split);
	value = entry.substr(split + 3);
	return true;
}

// The filter on the next line of the file: a name of the branch's table,
// its value and the file for the filters that read further lines.
template <class F, class Data, std::size_t N>
typename F::ptr read_filter(emu_file &file, const Data &data, unsigned indent, const char *const (&names)[N])
{
	// name and value are views into this string, so it has to live until the filter has been
	// created.
	std::string line;
	std::string_view name, value;
	if (!read_filter_line(file, line) || !split_filter_line(line, indent, name, value))
		return nullptr;
	// The table index doubles as the filter type. The value is copied to a std::string because a
	// view into the line has no terminator of its own, and the file goes along so that a custom
	// filter can read its nested lines.
	for (std::size_t n = 0; n < N; ++n)
		if (name == names[n])
			return F::create(typename F::type(n), data, std::string(value).c_str(), &file, indent);
	return nullptr;
}

// Not owned: whoever sets it must keep the manager alive for as long as filters use it.
const favorite_manager *s_favorites = nullptr;

// the machine manager's favourites, unless a test replaced them
const favorite_manager *favorites()
{
	if (s_favorites)
		return s_favorites;
	// Null when no machine manager exists; the favourites filter then accepts nothing.
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	return manager ? manager->favorite() : nullptr;
}

// the orientation bit of a system whose screen exchanges X and Y
constexpr std::uint32_t SCREEN_SWAPS_XY = 0x4;


//-------------------------------------------------
//  system yes/no filters
//-------------------------------------------------

template <machine_filter::type Type>
class inclusive_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	// Serves both UNFILTERED and FAVORITES, so the system favourites filter rejects nothing by
	// itself. The caller has to supply the favourites as the records to be filtered.
	bool apply(const ui_system_info &system) const override { (void)system; return true; }
};

// The type is a template parameter so that inverted_machine_filter can reuse the same test under
// the type of the opposite filter.
template <machine_filter::type Type>
class available_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	// Reads the record at each call, so a change made by a media audit shows the next time the
	// filter is applied.
	bool apply(const ui_system_info &system) const override { return system.media_present; }
};

template <machine_filter::type Type>
class working_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	bool apply(const ui_system_info &system) const override { return !(system.driver->flags & machine_flags::NOT_WORKING); }
};

template <machine_filter::type Type>
class mechanical_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	// The masked flag converts to bool, so any nonzero bit counts as true.
	bool apply(const ui_system_info &system) const override { return system.driver->flags & machine_flags::MECHANICAL; }
};

template <machine_filter::type Type>
class bios_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	bool apply(const ui_system_info &system) const override { return system.driver->flags & machine_flags::IS_BIOS_ROOT; }
};

// The record's clone flag was set by the system list's build from the same
// lookup (a parent that exists and is not a BIOS root), so it is not repeated
// per record here.
template <machine_filter::type Type>
class parents_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	bool apply(const ui_system_info &system) const override { return !system.clone; }
};

template <machine_filter::type Type>
class save_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	bool apply(const ui_system_info &system) const override { return system.driver->flags & machine_flags::SUPPORTS_SAVE; }
};

template <machine_filter::type Type>
class chd_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	bool apply(const ui_system_info &system) const override
	{
		// The null test only covers a driver without a ROM table. A pointer being advanced never
		// becomes null, so the walk relies on the table's end entry to stop.
		for (const tiny_rom_entry *rom = system.driver->rom; rom; ++rom)
		{
			const std::uint32_t kind = rom->flags & ROMENTRY_TYPEMASK;
			if (kind == ROMENTRYTYPE_END)
				return false;
			// Only region headers are examined: the first region of the disk data type settles the
			// answer, and the entries inside the regions are passed over.
			if (kind == ROMENTRYTYPE_REGION && (rom->flags & ROMREGION_DATATYPEDISK))
				return true;
		}
		return false;
	}
};

template <machine_filter::type Type>
class vertical_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	bool apply(const ui_system_info &system) const override { return system.driver->flags & SCREEN_SWAPS_XY; }
};

// Derives from the positive test but instantiates it with the opposite type. For NOT_WORKING the
// base is working_machine_filter_impl<NOT_WORKING>: the object carries the type NOT_WORKING, while
// its inherited test still asks whether the system works. Each system therefore passes exactly one
// filter of such a pair.
template <template <machine_filter::type T> class Impl, machine_filter::type Type>
class inverted_machine_filter : public Impl<Type>
{
public:
	// The qualified name calls the base's test directly; a plain apply(system) would call this
	// override again without end.
	bool apply(const ui_system_info &system) const override { return !Impl<Type>::apply(system); }
};


//-------------------------------------------------
//  software yes/no filters
//-------------------------------------------------

class all_software_filter : public simple_filter_impl_base<software_filter, software_filter::UNFILTERED>
{
public:
	bool apply(const ui_software_info &info) const override { (void)info; return true; }
};

class available_software_filter : public simple_filter_impl_base<software_filter, software_filter::AVAILABLE>
{
public:
	bool apply(const ui_software_info &info) const override { return info.available; }
};

class unavailable_software_filter : public simple_filter_impl_base<software_filter, software_filter::UNAVAILABLE>
{
public:
	bool apply(const ui_software_info &info) const override { return !info.available; }
};

class favorite_software_filter : public simple_filter_impl_base<software_filter, software_filter::FAVORITES>
{
public:
	explicit favorite_software_filter(const favorite_manager *favorites) : m_favorites(favorites) { }

	// Without a favourites manager no item counts as a favourite.
	bool apply(const ui_software_info &info) const override { return m_favorites && m_favorites->is_favorite_software(info); }

private:
	const favorite_manager *const m_favorites;
};

class parents_software_filter : public simple_filter_impl_base<software_filter, software_filter::PARENTS>
{
public:
	// Goes by the recorded parent name alone: an item that names a parent is a clone even if that
	// parent is not in the list.
	bool apply(const ui_software_info &info) const override { return info.parent_name.empty(); }
};

class clones_software_filter : public simple_filter_impl_base<software_filter, software_filter::CLONES>
{
public:
	bool apply(const ui_software_info &info) const override { return !info.parent_name.empty(); }
};

class supported_software_filter : public simple_filter_impl_base<software_filter, software_filter::SUPPORTED>
{
public:
	// The three support filters test for 0, 1 and 2 in turn, so an item passes at most one of
	// them.
	bool apply(const ui_software_info &info) const override { return info.support == 0; }
};

class partial_supported_software_filter : public simple_filter_impl_base<software_filter, software_filter::PARTIALLY_SUPPORTED>
{
public:
	bool apply(const ui_software_info &info) const override { return info.support == 1; }
};

class unsupported_software_filter : public simple_filter_impl_base<software_filter, software_filter::UNSUPPORTED>
{
public:
	bool apply(const ui_software_info &info) const override { return info.support == 2; }
};

} // anonymous namespace


//-------------------------------------------------
//  system filter names and factories
//-------------------------------------------------

const char *machine_filter::config_name(type n)
{
	// COUNT is not a filter and would index past the table, so it gets an empty name.
	return (n < COUNT) ? MACHINE_FILTER_NAMES[n] : "";
}

const char *machine_filter::display_name(type n)
{
	// Only the displayed name is translated. Saved settings use config_name(), which keeps them
	// readable after a change of language.
	return util::lang_translate("machine-filter", config_name(n));
}

// Returns a new filter owned by the caller, or null for COUNT. The value goes to the category,
// choice and custom filters, and only the custom filter also gets the file and the indentation for
// its nested lines.
machine_filter::ptr machine_filter::create(type n, const machine_filter_data &data, const char *value, emu_file *file, unsigned indent)
{
	// yes/no filters ignore the value and the file
	switch (n)
	{
	case UNFILTERED: return std::make_unique<inclusive_machine_filter_impl<UNFILTERED>>();
	case AVAILABLE: return std::make_unique<available_machine_filter_impl<AVAILABLE>>();
	case UNAVAILABLE: return std::make_unique<inverted_machine_filter<available_machine_filter_impl, UNAVAILABLE>>();
	case WORKING: return std::make_unique<working_machine_filter_impl<WORKING>>();
	case NOT_WORKING: return std::make_unique<inverted_machine_filter<working_machine_filter_impl, NOT_WORKING>>();
	case MECHANICAL: return std::make_unique<mechanical_machine_filter_impl<MECHANICAL>>();
	case NOT_MECHANICAL: return std::make_unique<inverted_machine_filter<mechanical_machine_filter_impl, NOT_MECHANICAL>>();
	case FAVORITES: return std::make_unique<inclusive_machine_filter_impl<FAVORITES>>();
	case BIOS: return std::make_unique<bios_machine_filter_impl<BIOS>>();
	case NOT_BIOS: return std::make_unique<inverted_machine_filter<bios_machine_filter_impl, NOT_BIOS>>();
	case PARENTS: return std::make_unique<parents_machine_filter_impl<PARENTS>>();
	case CLONES: return std::make_unique<inverted_machine_filter<parents_machine_filter_impl, CLONES>>();
	case SAVE_SUPPORTED: return std::make_unique<save_machine_filter_impl<SAVE_SUPPORTED>>();
	case SAVE_UNSUPPORTED: return std::make_unique<inverted_machine_filter<save_machine_filter_impl, SAVE_UNSUPPORTED>>();
	case CHD_REQUIRED: return std::make_unique<chd_machine_filter_impl<CHD_REQUIRED>>();
	case NO_CHD_REQUIRED: return std::make_unique<inverted_machine_filter<chd_machine_filter_impl, NO_CHD_REQUIRED>>();
	case VERTICAL_SCREEN: return std::make_unique<vertical_machine_filter_impl<VERTICAL_SCREEN>>();
	case HORIZONTAL_SCREEN: return std::make_unique<inverted_machine_filter<vertical_machine_filter_impl, HORIZONTAL_SCREEN>>();
	case CATEGORY: return make_category_machine_filter(value);
	case MANUFACTURER:
	case YEAR: return make_choice_machine_filter(n, data, value);
	case CUSTOM_FILTER: return make_custom_machine_filter(data, value, file, indent);
	// Listed in place of a default label, so that compilers which check enum switches can point
	// out a type added without a factory.
	case COUNT:
		break;
	}
	return nullptr;
}

machine_filter::ptr machine_filter::create(emu_file &file, const machine_filter_data &data, unsigned indent)
{
	return read_filter<machine_filter>(file, data, indent, MACHINE_FILTER_NAMES);
}


//-------------------------------------------------
//  software filter names and factories
//-------------------------------------------------

const char *software_filter::config_name(type n)
{
	return (n < COUNT) ? SOFTWARE_FILTER_NAMES[n] : "";
}

const char *software_filter::display_name(type n)
{
	return util::lang_translate("software-filter", config_name(n));
}

void software_filter::set_favorites(const favorite_manager *favorites) noexcept
{
	// Affects only favourites filters created from now on, since each keeps the pointer it was
	// built with. Null brings back the machine manager's favourites.
	s_favorites = favorites;
}

software_filter::ptr software_filter::create(type n, const software_filter_data &data, const char *value, emu_file *file, unsigned indent)
{
	switch (n)
	{
	case UNFILTERED: return std::make_unique<all_software_filter>();
	case AVAILABLE: return std::make_unique<available_software_filter>();
	case UNAVAILABLE: return std::make_unique<unavailable_software_filter>();
	// The manager is looked up once, here, and not on each apply().
	case FAVORITES: return std::make_unique<favorite_software_filter>(favorites());
	case PARENTS: return std::make_unique<parents_software_filter>();
	case CLONES: return std::make_unique<clones_software_filter>();
	case SUPPORTED: return std::make_unique<supported_software_filter>();
	case PARTIALLY_SUPPORTED: return std::make_unique<partial_supported_software_filter>();
	case UNSUPPORTED: return std::make_unique<unsupported_software_filter>();
	case YEAR:
	case PUBLISHER:
	case DEVELOPER:
	case DISTRIBUTOR:
	case AUTHOR:
	case PROGRAMMER:
	case RELEASE_REGION:
	case DEVICE_TYPE:
	case SOFTWARE_LIST: return make_choice_software_filter(n, data, value);
	case CUSTOM_FILTER: return make_custom_software_filter(data, value, file, indent);
	case COUNT:
		break;
	}
	return nullptr;
}

software_filter::ptr software_filter::create(emu_file &file, const software_filter_data &data, unsigned indent)
{
	return read_filter<software_filter>(file, data, indent, SOFTWARE_FILTER_NAMES);
}


//-------------------------------------------------
//  system filter data
//-------------------------------------------------

void machine_filter_data::add_manufacturer(const std::string &manufacturer)
{
	// Stored in shortened form, so licensed variants of one maker share a single entry.
	add_info_value(m_manufacturers, extract_manufacturer(manufacturer));
}

void machine_filter_data::add_year(const std::string &year)
{
	add_info_value(m_years, year);
}

void machine_filter_data::finalise()
{
	// Values added one by one are already in order, and the stable sort then changes nothing.
	sort_list(m_manufacturers);
	sort_list(m_years);
}

std::string machine_filter_data::extract_manufacturer(std::string_view manufacturer)
{
	// Cuts the name before the first parenthesis together with the character in front of it,
	// normally a blank: in "Acme (Beta license)" the parenthesis is at 5, and substr(0, 4) gives
	// "Acme". A name that begins with a parenthesis is kept whole, as found - 1 would wrap around.
	const std::size_t found = manufacturer.find('(');
	if (found != std::string_view::npos && found > 0)
		return std::string(manufacturer.substr(0, found - 1));
	return std::string(manufacturer);
}

void machine_filter_data::set_filter(machine_filter::ptr &&filter)
{
	// The type is read before the pointer is moved away. The filter must not be null, and it
	// replaces and destroys an earlier one of the same type, so pointers from get_filter() to that
	// one become invalid.
	const machine_filter::type type = filter->get_type();
	m_filters[type] = std::move(filter);
}

// Creates the filter on first use and keeps it, so later calls return the same object with its
// state. The map stays the owner; callers must not delete the result.
machine_filter *machine_filter_data::get_filter(machine_filter::type type)
{
	const auto found = m_filters.find(type);
	if (found != m_filters.end())
		return found->second.get();
	// A failed creation is not stored, so the map gains no null entry here and the next call tries
	// again.
	machine_filter::ptr made = machine_filter::create(type, *this);
	if (!made)
		return nullptr;
	return m_filters.emplace(type, std::move(made)).first->second.get();
}

std::string machine_filter_data::get_config_string() const
{
	// Looks only for a filter that already exists, since this const method cannot create one. The
	// result is the bare name, as in "Working", or the name and value, as in "Year,1980", when the
	// filter has a text.
	const auto found = m_filters.find(m_current_filter);
	if (found == m_filters.end())
		return machine_filter::config_name(m_current_filter);
	const char *const value = found->second->filter_text();
	if (value)
		return util::string_format("%s,%s", found->second->config_name(), value);
	return found->second->config_name();
}

bool machine_filter_data::load_ini(emu_file &file)
{
	// Reads one filter, including the nested lines a custom filter takes for itself. If the line
	// cannot be used, the current filter stays as it was.
	machine_filter::ptr flt = machine_filter::create(file, *this);
	if (!flt)
		return false;
	// The type has to be fetched before the next line moves the filter into the map.
	m_current_filter = flt->get_type();
	m_filters.emplace(m_current_filter, std::move(flt));
	return true;
}


//-------------------------------------------------
//  software filter data
//-------------------------------------------------

void software_filter_data::add_region(const std::string &longname)
{
	add_info_value(m_regions, extract_region(longname));
}

void software_filter_data::add_publisher(const std::string &publisher)
{
	add_info_value(m_publishers, extract_publisher(publisher));
}

void software_filter_data::add_year(const std::string &year)
{
	add_info_value(m_years, year);
}

void software_filter_data::add_info(const software_info_item &info)
{
	const std::string &name = info.name();
	// Four kinds of info feed the choice lists, and items with other names are ignored.
	if (name == "author")
		add_info_value(m_authors, info.value());
	else if (name == "developer")
		add_info_value(m_developers, info.value());
	else if (name == "programmer")
		add_info_value(m_programmers, info.value());
	else if (name == "distributor")
		add_info_value(m_distributors, info.value());
}

void software_filter_data::add_device_type(const std::string &device_type)
{
	add_info_value(m_device_types, device_type);
}

void software_filter_data::add_list(const std::string &name, const std::string &description)
{
	// Both vectors grow together, so one index gives a list's name and its description. They are
	// neither sorted nor stripped of duplicates; sorting just one would break the pairs.
	m_list_names.emplace_back(name);
	m_list_descriptions.emplace_back(description);
}

void software_filter_data::finalise()
{
	// The lists filled by add_info() are not sorted again here, because add_info_value() inserts
	// each entry in its place.
	sort_list(m_regions);
	sort_list(m_publishers);
	sort_list(m_years);
	sort_list(m_device_types);
}

std::string software_filter_data::extract_region(std::string_view longname)
{
	// The lower-case copy is used for searching only; its positions also hold in longname, from
	// which the result takes its original spelling.
	const std::string lower = strmakelower(longname);
	const std::size_t found = lower.find('(');
	if (found == std::string::npos)
		return "<none>";
	const std::size_t begin = found + 1;
	std::size_t end = begin;
	// Takes the unbroken run of letters after the first parenthesis: in "Game (USA, Rev 1)" begin
	// is 6 and end is 9, so "usa" is looked up and "USA" returned.
	while (end < lower.size() && lower[end] >= 'a' && lower[end] <= 'z')
		++end;
	const std::string_view candidate = std::string_view(lower).substr(begin, end - begin);
	if (std::find(std::begin(SOFTWARE_REGIONS), std::end(SOFTWARE_REGIONS), candidate) == std::end(SOFTWARE_REGIONS))
		return "<none>";
	return std::string(longname.substr(begin, end - begin));
}

std::string software_filter_data::extract_publisher(std::string_view publisher)
{
	const std::size_t found = publisher.find('(');
	if (found == std::string_view::npos)
		return std::string(publisher);
	// Unlike extract_manufacturer(), a leading parenthesis gives an empty publisher. The test also
	// keeps found - 1 below from wrapping around.
	if (found == 0)
		return std::string();
	return std::string(publisher.substr(0, found - 1));
}


// Turns the form written by get_config_string() into a line that read_filter() can parse:
// "Year,1980" becomes "Year = 1980".
std::string filter_line_from_config(std::string_view config)
{
	// These three bytes are the UTF-8 byte order mark. The line parser does not strip it, so the
	// file reader has to step over it before the name can match.
	std::string result("\xef\xbb\xbf");
	// Only the first comma separates name and value, so a maker such as "Acme, Inc" keeps its own
	// comma.
	const std::size_t comma = config.find(',');
	if (comma == std::string_view::npos)
	{
		result += config;
		// A filter without a value still needs the " = " that split_filter_line() insists on; the
		// yes/no filters ignore the 1.
		result += " = 1";
	}
	else
	{
		result += config.substr(0, comma);
		result += " = ";
		result += config.substr(comma + 1);
	}
	result += '\n';
	return result;
}

} // namespace ui
