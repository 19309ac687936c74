// The filters that pass the records whose property equals one value chosen
// from a list of the filter data sets: maker and year for systems; year,
// publisher, the people of the info items, region, device type and list for
// software.
#include "frontend/ui/selector/filters_impl.h"

#include "frontend/ui/menu.h"
#include "frontend/ui/selector/selector.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/utils.h"

#include "emu/machine/system_list.h"
#include "emu/media/softlist.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

namespace {

// Each filter here compares one property of a record with the entry at a remembered position in a
// list of strings from the filter data. The shared base keeps a reference to that list and the
// position, and from them serves the selection menu, the left and right steps, the displayed text
// and the saved line. A concrete filter supplies the list and an apply() that hands its comparison
// to passes(), which deals with an empty list or a stale position first. The two makers at the end
// map a type to its class. The data set must outlive its filters, since nothing is copied from it.
std::string_view text_of(const char *text) { return text ? std::string_view(text) : std::string_view(); }

template <class F, typename F::type Type>
class choice_filter_impl_base : public simple_filter_impl_base<F, Type>
{
public:
	// The pointer goes into a string of the list, so it is good only while that string stays
	// unchanged. Null means no entry is selected, and save_value_line() then writes nothing after
	// the equals sign.
	const char *filter_text() const override { return have_value() ? m_value_list[m_selected].c_str() : nullptr; }

	void show_ui(vorn_ui_manager &mui, render_container &container, typename F::handler_function &&handler) override
	{
		// With nothing to choose from no menu opens, but the handler still runs, so the caller
		// gets its answer in either case.
		if (m_value_list.empty())
		{
			handler(static_cast<F &>(*this));
			return;
		}
		// the menu owns a copy: the callback hands back a position in it,
		// which is the position in the list
		menu::stack_push<menu_selector>(mui, container, std::vector<std::string>(m_value_list), int(m_selected),
				[this, handler = std::move(handler)] (int selection)
				{
					// A selection outside the list, negative ones included, keeps the old choice
					// and does not call the handler. The callback holds this, so the filter has to
					// live until the menu is done with it.
					if (selection < 0 || std::size_t(selection) >= m_value_list.size())
						return;
					// The position is stored before the handler runs, because the handler may
					// apply the filter at once.
					m_selected = std::uint32_t(selection);
					handler(static_cast<F &>(*this));
				});
	}

	// With an empty list the custom filter menu shows no adjuster row for this filter and does not
	// set it aside when its slot changes type.
	bool wants_adjuster() const override { return !m_value_list.empty(); }

	std::uint32_t arrow_flags() const override
	{
		// Bit 1 means a lower position exists, bit 2 a higher one. In a list of three, position 0
		// gives 2, position 1 gives 3 and position 2 gives 1; a list of one gives 0.
		std::uint32_t flags = 0;
		if (!m_value_list.empty() && m_selected)
			flags |= 1;
		if (std::size_t(m_selected) + 1 < m_value_list.size())
			flags |= 2;
		return flags;
	}

	bool adjust_left() override
	{
		if (m_value_list.empty() || !m_selected)
			return false;
		// The minimum pulls a position past the end back into the list: position 9 in a list of
		// three goes to 2, not 8. The empty list was turned away above, so size() - 1 cannot wrap.
		m_selected = std::min<std::uint32_t>(m_selected - 1, std::uint32_t(m_value_list.size() - 1));
		return true;
	}

	bool adjust_right() override
	{
		// Adding to the position rather than subtracting from the size keeps an empty list from
		// wrapping: 0 + 1 >= 0 holds, so there is no step.
		if (std::size_t(m_selected) + 1 >= m_value_list.size())
			return false;
		++m_selected;
		return true;
	}

	void save_ini(emu_file &file, unsigned indent) const override { this->save_value_line(file, indent); }

protected:
	// the first entry equal to the value, or the first entry
	choice_filter_impl_base(const std::vector<std::string> &list, const char *value) : m_value_list(list)
	{
		// The position stays 0 here, which is the first entry of a filled list and no value at all
		// for an empty one.
		if (!value || list.empty())
			return;
		// The match is exact, including case. A saved value that is no longer in the list falls
		// back to position 0 without any notice to the caller.
		const auto found = std::find(list.begin(), list.end(), std::string_view(value));
		if (found != list.end())
			m_selected = std::uint32_t(found - list.begin());
	}

	bool have_choices() const noexcept { return !m_value_list.empty(); }
	bool have_value() const noexcept { return std::size_t(m_selected) < m_value_list.size(); }
	// The index is not checked, so have_value() must hold before the call; passes() sees to that.
	const std::string &selected_text() const { return m_value_list[m_selected]; }
	std::uint32_t selected_index() const noexcept { return m_selected; }

	// an empty list passes everything, a position past its end nothing
	template <typename Test>
	bool passes(Test &&test) const
	{
		// This test has to come first: an empty list also fails have_value(), and would otherwise
		// reject every record instead of passing them all.
		if (!have_choices())
			return true;
		if (!have_value())
			return false;
		return test(selected_text());
	}

private:
	// A reference, not a copy: the list must outlive the filter, and a change to its order would
	// make the same position mean another entry.
	const std::vector<std::string> &m_value_list;
	std::uint32_t m_selected = 0;
};


//-------------------------------------------------
//  system choice filters
//-------------------------------------------------

class manufacturer_machine_filter : public choice_filter_impl_base<machine_filter, machine_filter::MANUFACTURER>
{
public:
	manufacturer_machine_filter(const machine_filter_data &data, const char *value) : choice_filter_impl_base(data.manufacturers(), value) { }

	bool apply(const ui_system_info &system) const override
	{
		return passes([&system] (const std::string &chosen)
		{
			// The driver's text goes through the extraction before the comparison, so the chosen
			// entry must be in that extracted form to match. text_of() turns a null manufacturer
			// into an empty view.
			const std::string maker = machine_filter_data::extract_manufacturer(text_of(system.driver->manufacturer));
			// A system without a maker never passes once the list has entries, even if one of them
			// were empty.
			return !maker.empty() && (maker == chosen);
		});
	}
};

class year_machine_filter : public choice_filter_impl_base<machine_filter, machine_filter::YEAR>
{
public:
	year_machine_filter(const machine_filter_data &data, const char *value) : choice_filter_impl_base(data.years(), value) { }

	bool apply(const ui_system_info &system) const override
	{
		// The comparison is on text, not on a number, so a partly known year matches only an entry
		// spelled the same way.
		return passes([&system] (const std::string &chosen) { return text_of(system.driver->year) == chosen; });
	}
};


//-------------------------------------------------
//  software choice filters
//-------------------------------------------------

class years_software_filter : public choice_filter_impl_base<software_filter, software_filter::YEAR>
{
public:
	years_software_filter(const software_filter_data &data, const char *value) : choice_filter_impl_base(data.years(), value) { }

	bool apply(const ui_software_info &info) const override
	{
		return passes([&info] (const std::string &chosen) { return info.year == chosen; });
	}
};

class publishers_software_filter : public choice_filter_impl_base<software_filter, software_filter::PUBLISHER>
{
public:
	publishers_software_filter(const software_filter_data &data, const char *value) : choice_filter_impl_base(data.publishers(), value) { }

	bool apply(const ui_software_info &info) const override
	{
		return passes([&info] (const std::string &chosen)
		{
			// Extracted anew for each record tested, as the record holds the full publisher text.
			const std::string publisher = software_filter_data::extract_publisher(info.publisher);
			return !publisher.empty() && (publisher == chosen);
		});
	}
};

// passes a record with one info item of the key holding the chosen value
template <software_filter::type Type>
class software_info_filter_base : public choice_filter_impl_base<software_filter, Type>
{
public:
	bool apply(const ui_software_info &info) const override
	{
		return this->passes([this, &info] (const std::string &chosen)
		{
			// One matching item is enough, so a record with two developers passes for either of
			// them. Name and value must match in the same item; a record with no items fails.
			return std::any_of(info.info.begin(), info.info.end(),
					[this, &chosen] (const software_info_item &item) { return (item.name() == m_info_key) && (item.value() == chosen); });
		});
	}

protected:
	software_info_filter_base(const char *key, const std::vector<std::string> &list, const char *value) :
		choice_filter_impl_base<software_filter, Type>(list, value),
		m_info_key(key)
	{
	}

private:
	// Only the pointer is kept. The derived classes pass string literals, which last for the whole
	// run; a key from a temporary string would not.
	const char *const m_info_key;
};

class developer_software_filter : public software_info_filter_base<software_filter::DEVELOPER>
{
public:
	developer_software_filter(const software_filter_data &data, const char *value) : software_info_filter_base("developer", data.developers(), value) { }
};

class distributor_software_filter : public software_info_filter_base<software_filter::DISTRIBUTOR>
{
public:
	distributor_software_filter(const software_filter_data &data, const char *value) : software_info_filter_base("distributor", data.distributors(), value) { }
};

class author_software_filter : public software_info_filter_base<software_filter::AUTHOR>
{
public:
	author_software_filter(const software_filter_data &data, const char *value) : software_info_filter_base("author", data.authors(), value) { }
};

class programmer_software_filter : public software_info_filter_base<software_filter::PROGRAMMER>
{
public:
	programmer_software_filter(const software_filter_data &data, const char *value) : software_info_filter_base("programmer", data.programmers(), value) { }
};

class region_software_filter : public choice_filter_impl_base<software_filter, software_filter::RELEASE_REGION>
{
public:
	region_software_filter(const software_filter_data &data, const char *value) : choice_filter_impl_base(data.regions(), value) { }

	bool apply(const ui_software_info &info) const override
	{
		return passes([&info] (const std::string &chosen)
		{
			// The region has no field of its own here and is drawn from the long name; a name that
			// yields none fails the filter.
			const std::string region = software_filter_data::extract_region(info.long_name);
			return !region.empty() && (region == chosen);
		});
	}
};

class device_type_software_filter : public choice_filter_impl_base<software_filter, software_filter::DEVICE_TYPE>
{
public:
	device_type_software_filter(const software_filter_data &data, const char *value) : choice_filter_impl_base(data.device_types(), value) { }

	bool apply(const ui_software_info &info) const override
	{
		return passes([&info] (const std::string &chosen) { return info.device_type == chosen; });
	}
};

// The user picks a list by its description; the records name their list by
// its name, which stands at the same position.
class list_software_filter : public choice_filter_impl_base<software_filter, software_filter::SOFTWARE_LIST>
{
public:
	// The value is looked up among the descriptions, which is also what filter_text() gives and
	// the saved line holds. The names are needed only in apply().
	list_software_filter(const software_filter_data &data, const char *value) : choice_filter_impl_base(data.list_descriptions(), value), m_data(data) { }

	bool apply(const ui_software_info &info) const override
	{
		return passes([this, &info] (const std::string &)
		{
			const std::vector<std::string> &names = m_data.list_names();
			// The size check covers a name list shorter than the descriptions: with five
			// descriptions and four names, choosing position 4 passes nothing rather than reading
			// past the end.
			return (selected_index() < names.size()) && (info.list_name == names[selected_index()]);
		});
	}

private:
	const software_filter_data &m_data;
};

} // anonymous namespace


machine_filter::ptr make_choice_machine_filter(machine_filter::type type, const machine_filter_data &data, const char *value)
{
	switch (type)
	{
	case machine_filter::MANUFACTURER: return std::make_unique<manufacturer_machine_filter>(data, value);
	case machine_filter::YEAR: return std::make_unique<year_machine_filter>(data, value);
	default: return nullptr;
	}
}

software_filter::ptr make_choice_software_filter(software_filter::type type, const software_filter_data &data, const char *value)
{
	switch (type)
	{
	case software_filter::YEAR: return std::make_unique<years_software_filter>(data, value);
	case software_filter::PUBLISHER: return std::make_unique<publishers_software_filter>(data, value);
	case software_filter::DEVELOPER: return std::make_unique<developer_software_filter>(data, value);
	case software_filter::DISTRIBUTOR: return std::make_unique<distributor_software_filter>(data, value);
	case software_filter::AUTHOR: return std::make_unique<author_software_filter>(data, value);
	case software_filter::PROGRAMMER: return std::make_unique<programmer_software_filter>(data, value);
	case software_filter::RELEASE_REGION: return std::make_unique<region_software_filter>(data, value);
	case software_filter::DEVICE_TYPE: return std::make_unique<device_type_software_filter>(data, value);
	case software_filter::SOFTWARE_LIST: return std::make_unique<list_software_filter>(data, value);
	default: return nullptr;
	}
}

} // namespace ui
