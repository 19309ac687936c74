// The selection filters of the system and software selectors: the value
// lists behind them, the filter interface with its type numbers and names,
// the factories and the one-line text form in which filters are saved.
#ifndef KIRO_FRONTEND_UI_SELECTOR_FILTERS_H
#define KIRO_FRONTEND_UI_SELECTOR_FILTERS_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class emu_file;
class favorite_manager;
class inifile_manager;
class render_container;
class software_info_item;
class vorn_ui_manager;
struct ui_software_info;
struct ui_system_info;

namespace ui {

class machine_filter_data;
class software_filter_data;

template <class F, class Info>
class filter_base
{
public:
	using ptr = std::unique_ptr<F>;
	using info_type = Info;
	using handler_function = std::function<void (F &)>;

	virtual ~filter_base() = default;

	virtual const char *config_name() const = 0;
	virtual const char *display_name() const = 0;
	// null when the filter has no value or its value is not valid
	virtual const char *filter_text() const = 0;

	virtual bool apply(const Info &info) const = 0;

	// lets the user set the filter up; the handler gets the filter when done
	virtual void show_ui(vorn_ui_manager &mui, render_container &container, handler_function &&handler) = 0;

	virtual bool wants_adjuster() const = 0;
	virtual const char *adjust_text() const = 0;
	// bit 0 left arrow, bit 1 right arrow
	virtual std::uint32_t arrow_flags() const = 0;
	virtual bool adjust_left() = 0;
	virtual bool adjust_right() = 0;

	virtual void save_ini(emu_file &file, unsigned indent) const = 0;

	// appends every record that passes to the destination
	template <typename InputIt, class OutputIt>
	void apply(InputIt first, InputIt last, OutputIt dest) const
	{
		for (; first != last; ++first)
			if (apply(*first))
				*dest++ = *first;
	}

protected:
	filter_base() = default;
};

class machine_filter : public filter_base<machine_filter, ui_system_info>
{
public:
	enum type : std::uint16_t
	{
		UNFILTERED = 0,
		AVAILABLE,
		UNAVAILABLE,
		WORKING,
		NOT_WORKING,
		MECHANICAL,
		NOT_MECHANICAL,
		CATEGORY,
		FAVORITES,
		BIOS,
		NOT_BIOS,
		PARENTS,
		CLONES,
		MANUFACTURER,
		YEAR,
		SAVE_SUPPORTED,
		SAVE_UNSUPPORTED,
		CHD_REQUIRED,
		NO_CHD_REQUIRED,
		VERTICAL_SCREEN,
		HORIZONTAL_SCREEN,
		CUSTOM_FILTER,

		COUNT,
		FIRST = 0,
		LAST = COUNT - 1
	};

	using filter_base<machine_filter, ui_system_info>::config_name;
	using filter_base<machine_filter, ui_system_info>::display_name;

	virtual type get_type() const = 0;
	// the translated name of n, marked when n is this filter's own type
	virtual std::string adorned_display_name(type n) const = 0;

	// null for a type the factory does not make
	static ptr create(type n, const machine_filter_data &data) { return create(n, data, nullptr, nullptr, 0); }
	static ptr create(type n, const machine_filter_data &data, const char *value, emu_file *file, unsigned indent);
	// reads the filter on the next line of the file; null when there is none
	static ptr create(emu_file &file, const machine_filter_data &data) { return create(file, data, 0); }
	static ptr create(emu_file &file, const machine_filter_data &data, unsigned indent);

	static const char *config_name(type n);
	static const char *display_name(type n);

	// The "Category" filters read the machine manager's category index, or
	// this one when set (null: the manager's again). Without any, there are
	// no category files.
	static void set_category_index(const inifile_manager *index) noexcept;

protected:
	machine_filter() = default;
};

class software_filter : public filter_base<software_filter, ui_software_info>
{
public:
	enum type : std::uint16_t
	{
		UNFILTERED = 0,
		AVAILABLE,
		UNAVAILABLE,
		FAVORITES,
		PARENTS,
		CLONES,
		YEAR,
		PUBLISHER,
		DEVELOPER,
		DISTRIBUTOR,
		AUTHOR,
		PROGRAMMER,
		SUPPORTED,
		PARTIALLY_SUPPORTED,
		UNSUPPORTED,
		RELEASE_REGION,
		DEVICE_TYPE,
		SOFTWARE_LIST,
		CUSTOM_FILTER,

		COUNT,
		FIRST = 0,
		LAST = COUNT - 1
	};

	using filter_base<software_filter, ui_software_info>::config_name;
	using filter_base<software_filter, ui_software_info>::display_name;

	virtual type get_type() const = 0;
	virtual std::string adorned_display_name(type n) const = 0;

	static ptr create(type n, const software_filter_data &data) { return create(n, data, nullptr, nullptr, 0); }
	static ptr create(type n, const software_filter_data &data, const char *value, emu_file *file, unsigned indent);
	static ptr create(emu_file &file, const software_filter_data &data) { return create(file, data, 0); }
	static ptr create(emu_file &file, const software_filter_data &data, unsigned indent);

	static const char *config_name(type n);
	static const char *display_name(type n);

	// The "Favorites" filters made from now on consult the machine manager's
	// favourites, or these when set (null: the manager's again). Without
	// any, that filter passes nothing.
	static void set_favorites(const favorite_manager *favorites) noexcept;

protected:
	software_filter() = default;
};

// The value lists of the system filters, one filter per type and the
// current type; filled by the system list's build.
class machine_filter_data
{
public:
	machine_filter_data() = default;
	machine_filter_data(const machine_filter_data &) = delete;
	machine_filter_data(machine_filter_data &&) = default;
	machine_filter_data &operator=(const machine_filter_data &) = delete;
	machine_filter_data &operator=(machine_filter_data &&) = default;

	const std::vector<std::string> &manufacturers() const noexcept { return m_manufacturers; }
	const std::vector<std::string> &years() const noexcept { return m_years; }

	machine_filter::type current_filter() const noexcept { return m_current_filter; }
	void set_current_filter(machine_filter::type type) noexcept { m_current_filter = type; }
	const std::map<machine_filter::type, machine_filter::ptr> &filters() const noexcept { return m_filters; }

	void add_manufacturer(const std::string &manufacturer);
	void add_year(const std::string &year);
	void finalise();

	// 'Acme (licensed)' gives 'Acme'
	static std::string extract_manufacturer(std::string_view manufacturer);

	// replaces a filter held for its type
	void set_filter(machine_filter::ptr &&filter);
	// the held filter of that type, made in its default state on first use;
	// null for a type the factory does not make
	machine_filter *get_filter(machine_filter::type type);

	// the text "last_used_filter" keeps: name, or name, comma and value
	std::string get_config_string() const;
	// reads one filter and makes its type current; a filter already held for
	// that type stays
	bool load_ini(emu_file &file);

private:
	std::vector<std::string> m_manufacturers;
	std::vector<std::string> m_years;
	machine_filter::type m_current_filter = machine_filter::UNFILTERED;
	std::map<machine_filter::type, machine_filter::ptr> m_filters;
};

// The value lists of the software filters of one system.
class software_filter_data
{
public:
	const std::vector<std::string> &regions() const noexcept { return m_regions; }
	const std::vector<std::string> &publishers() const noexcept { return m_publishers; }
	const std::vector<std::string> &years() const noexcept { return m_years; }
	const std::vector<std::string> &developers() const noexcept { return m_developers; }
	const std::vector<std::string> &distributors() const noexcept { return m_distributors; }
	const std::vector<std::string> &authors() const noexcept { return m_authors; }
	const std::vector<std::string> &programmers() const noexcept { return m_programmers; }
	const std::vector<std::string> &device_types() const noexcept { return m_device_types; }
	const std::vector<std::string> &list_names() const noexcept { return m_list_names; }
	const std::vector<std::string> &list_descriptions() const noexcept { return m_list_descriptions; }

	void add_region(const std::string &longname);
	void add_publisher(const std::string &publisher);
	void add_year(const std::string &year);
	void add_info(const software_info_item &info);
	void add_device_type(const std::string &device_type);
	void add_list(const std::string &name, const std::string &description);
	void finalise();

	// the region word of the first parenthesis, in the text's own case, or
	// "<none>"
	static std::string extract_region(std::string_view longname);
	// 'Acme (licensed)' gives 'Acme', '(various)' the empty text
	static std::string extract_publisher(std::string_view publisher);

private:
	std::vector<std::string> m_regions;
	std::vector<std::string> m_publishers;
	std::vector<std::string> m_years;
	std::vector<std::string> m_developers;
	std::vector<std::string> m_distributors;
	std::vector<std::string> m_authors;
	std::vector<std::string> m_programmers;
	std::vector<std::string> m_device_types;
	std::vector<std::string> m_list_names;
	std::vector<std::string> m_list_descriptions;
};

// The in-memory file text that turns a remembered "last_used_filter" back
// into a filter line: the UTF-8 byte-order mark, the name before the first
// comma, " = " and the rest ("1" when there is no comma), a line feed.
std::string filter_line_from_config(std::string_view config);

} // namespace ui

#endif // KIRO_FRONTEND_UI_SELECTOR_FILTERS_H
