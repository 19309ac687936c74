// The records of a software list: items, their parts with features and ROM
// rows, the reader of list files, and the splitting of a software name given
// by the user.
#ifndef KIRO_EMU_MEDIA_SOFTLIST_H
#define KIRO_EMU_MEDIA_SOFTLIST_H

#include "emu/media/romentry.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

enum class software_support_level
{
	full,
	partial,
	none
};

// One name and value pair.
class software_info_item
{
public:
	// orders by name, and finds by a plain name without building an item
	struct compare
	{
		using is_transparent = void;
		bool operator()(const software_info_item &a, const software_info_item &b) const noexcept { return a.m_name < b.m_name; }
		bool operator()(const software_info_item &a, std::string_view b) const noexcept { return a.m_name < b; }
		bool operator()(std::string_view a, const software_info_item &b) const noexcept { return a < b.m_name; }
	};
	using set = std::set<software_info_item, compare>;

	software_info_item(const std::string &name, const std::string &value) : m_name(name), m_value(value) {}
	software_info_item(std::string &&name, std::string &&value) : m_name(std::move(name)), m_value(std::move(value)) {}

	const std::string &name() const noexcept { return m_name; }
	const std::string &value() const noexcept { return m_value; }

private:
	std::string m_name;
	std::string m_value;
};

class software_info;

// One part of an item: a disc, a cartridge, a side.
class software_part
{
public:
	software_part(software_info &info, std::string &&name, std::string &&interface);
	software_part(const software_part &) = delete;
	software_part &operator=(const software_part &) = delete;

	software_info &info() const noexcept { return m_info; }
	const std::string &name() const noexcept { return m_name; }
	const std::string &interface() const noexcept { return m_interface; }
	const software_info_item::set &features() const noexcept { return m_features; }
	const std::vector<rom_entry> &romdata() const noexcept { return m_romdata; }

	// the value of a feature, or null
	const char *feature(std::string_view feature_name) const noexcept;
	// an empty interface fits every list; else one whole comma-separated entry must equal it
	bool matches_interface(const char *interfaces) const noexcept;

	// filling, by the list reader or by a list made in code; a feature
	// already present keeps its value and gives false
	bool add_feature(std::string &&name, std::string &&value);
	void add_rom_entry(const std::string &name, const std::string &hashdata, std::uint32_t offset, std::uint32_t length, std::uint32_t flags);

private:
	software_info &m_info;
	std::string m_name;
	std::string m_interface;
	software_info_item::set m_features;
	std::vector<rom_entry> m_romdata;
};

// One item of a list. Parts keep a reference to their item, so items are
// neither copied nor moved once made.
class software_info
{
public:
	software_info(std::string &&name, std::string &&parent, std::string_view supported);
	software_info(const software_info &) = delete;
	software_info &operator=(const software_info &) = delete;

	software_support_level supported() const noexcept { return m_supported; }
	const std::string &shortname() const noexcept { return m_shortname; }
	const std::string &longname() const noexcept { return m_longname; }
	const std::string &parentname() const noexcept { return m_parentname; }
	const std::string &year() const noexcept { return m_year; }
	const std::string &publisher() const noexcept { return m_publisher; }
	const std::list<software_info_item> &info() const noexcept { return m_info; }
	const software_info_item::set &shared_features() const noexcept { return m_shared_features; }
	const std::list<software_part> &parts() const noexcept { return m_partdata; }

	// the first part of that name (any when empty) fitting the interface (any when null)
	const software_part *find_part(std::string_view part_name, const char *interface = nullptr) const noexcept;
	bool has_multiple_parts(const char *interface) const noexcept;

	// filling, by the list reader or by a list made in code
	void set_longname(std::string &&text) { m_longname = std::move(text); }
	void set_year(std::string &&text) { m_year = std::move(text); }
	void set_publisher(std::string &&text) { m_publisher = std::move(text); }
	void add_info(std::string &&name, std::string &&value) { m_info.emplace_back(std::move(name), std::move(value)); }
	bool add_shared_feature(std::string &&name, std::string &&value);
	software_part &add_part(std::string &&name, std::string &&interface);

private:
	software_support_level m_supported;
	std::string m_shortname;
	std::string m_longname;
	std::string m_parentname;
	std::string m_year;
	std::string m_publisher;
	std::list<software_info_item> m_info;
	software_info_item::set m_shared_features;
	std::list<software_part> m_partdata;
};

namespace util { class read_stream; }

// Reads a list file and appends one item per accepted "software" element.
// Never throws for bad content: every problem is one line on errors, and
// reading goes on. listname and description are set only when the file
// gives them.
void parse_software_list(util::read_stream &file, std::string_view filename, std::string &listname,
		std::string &description, std::list<software_info> &infolist, std::ostream &errors);

struct rxml_node;

namespace detail {

// The state of one list file being read; the constructor does all the work.
class softlist_parser
{
public:
	softlist_parser(util::read_stream &file, std::string_view filename, std::string &listname,
			std::string &description, std::list<software_info> &infolist, std::ostream &errors);

private:
	void replay(const rxml_node *root);
	void start_handler(const char *tagname, const char **attributes);
	void data_handler(const char *data, std::size_t length);
	void end_handler(const char *tagname);

	void parse_root_start(const char *tagname, const char **attributes);
	void parse_main_start(const char *tagname, const char **attributes);
	void parse_soft_start(const char *tagname, const char **attributes);
	void parse_part_start(const char *tagname, const char **attributes);
	void parse_data_start(const char *tagname, const char **attributes);
	void parse_soft_end(const char *tagname);

	template <std::size_t N> void parse_attributes(const char **attributes, const char *const (&names)[N], std::string_view (&outputs)[N]);
	bool parse_name_and_value(const char **attributes, std::string_view &name, std::string_view &value);
	void add_rom_entry(std::string &&name, std::string &&hashdata, std::uint32_t offset, std::uint32_t length, std::uint32_t flags);
	template <typename Format, typename... Params> void parse_error(Format &&fmt, Params &&... args);

	std::string_view m_filename;
	std::list<software_info> &m_infolist;
	std::string &m_listname;
	std::string &m_description;
	std::ostream &m_errors;
	std::int32_t m_line = 0;
	std::int32_t m_column = 0;
	int m_depth = 0;
	software_info *m_current_info = nullptr;
	software_part *m_current_part = nullptr;
	bool m_collect_text = false;
	bool m_skip_text = false;
	std::string m_text_buffer;
};

} // namespace detail

// Splits list:software:part (list and part may be left out) into the outputs
// given; false, with the outputs untouched, for a text of another form.
bool software_name_parse(std::string_view identifier, std::string *list_name = nullptr, std::string *software_name = nullptr, std::string *part_name = nullptr);

#endif // KIRO_EMU_MEDIA_SOFTLIST_H
