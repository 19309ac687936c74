// Custom filters: up to eight filters of one family combined into one, and
// the menu that sets them up. Filters of one inclusion type are
// alternatives; every other filter must pass.
#include "frontend/ui/selector/filters_impl.h"

#include "frontend/ui/menu.h"
#include "frontend/ui/selector/selector.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/translate.h"
#include "frontend/ui/utils.h"

#include "util/language.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

namespace ui {

namespace {

// The filters of a custom filter sit in a fixed array of slots, filled from slot 0 without gaps,
// and the first empty slot ends every walk over them. The composite base applies, saves and loads
// those slots, while the family class passed as Impl supplies the rules on types and creates the
// filters. Its show_ui() opens a menu that edits the same slots in place and calls the handler
// when the menu is destroyed. Loading runs from the family's constructor, once the data reference
// it needs is set.
constexpr unsigned MAX_FILTERS = 8;

// The count on a custom filter's line as atoi reads it (blanks, a sign,
// digits up to the first other character), held within 0 to 8 so that no
// count overflows.
unsigned filter_count(const char *value)
{
	// The pointer must not be null; load_filters() checks that before it calls.
	while (*value == ' ' || (*value >= '\t' && *value <= '\r'))
		++value;
	const bool negative = (*value == '-');
	if (negative || *value == '+')
		++value;
	unsigned count = 0;
	// Capping after every digit keeps the product small: "12" goes 1, then min(12, 8) = 8, and
	// further digits leave it at 8. "3x" stops at x and gives 3, and text without a digit gives 0.
	for (; *value >= '0' && *value <= '9'; ++value)
		count = std::min(count * 10 + unsigned(*value - '0'), MAX_FILTERS);
	return negative ? 0 : count;
}

// Impl gives the family's rules: which types it holds, which contradict,
// which are alternatives, and a new filter of a type.
template <class Impl, class Base, typename Base::type Type>
class composite_filter_impl_base : public simple_filter_impl_base<Base, Type>
{
public:
	using type = typename Base::type;
	using ptr = typename Base::ptr;

	bool apply(const typename Base::info_type &info) const override
	{
		// Slots fill from the front, so an empty slot 0 means there are no filters, and everything
		// passes.
		if (!m_filters[0])
			return true;
		// inclusion types met, and those of them some filter passed
		std::uint32_t present = 0, satisfied = 0;
		for (unsigned i = 0; (i < MAX_FILTERS) && m_filters[i]; ++i)
		{
			const type t = m_filters[i]->get_type();
			// One bit per type, which needs the value of each type to be below 32.
			const std::uint32_t bit = std::uint32_t(1) << t;
			if (!Impl::is_inclusion_type(t))
			{
				// A filter that is no alternative settles the result as soon as it fails.
				if (!m_filters[i]->apply(info))
					return false;
			}
			else if (!(satisfied & bit))
			{
				// Once a type is satisfied its later filters are skipped. With YEAR 1985, YEAR
				// 1986 and PUBLISHER X, a 1986 record fails the first and passes the second, so
				// YEAR is satisfied; PUBLISHER still has to pass by itself.
				present |= bit;
				if (m_filters[i]->apply(info))
					satisfied |= bit;
			}
		}
		// Each inclusion type met must have been satisfied. With no such filters both masks are 0
		// and the record passes.
		return (present & ~satisfied) == 0;
	}

	void show_ui(vorn_ui_manager &mui, render_container &container, typename Base::handler_function &&handler) override
	{
		// The menu keeps a reference to this filter, which therefore has to outlive it.
		menu::stack_push<menu_configure>(mui, container, static_cast<Impl &>(*this), std::move(handler));
	}

	bool wants_adjuster() const override { return true; }
	const char *adjust_text() const override { return tr("<set up filters>"); }

	void save_ini(emu_file &file, unsigned indent) const override
	{
		const unsigned count = filled();
		// The count goes first because load_filters() reads that many filters after it. Two
		// filters at indent 0 give a line ending in "= 2", then each filter's own lines indented
		// by two spaces.
		file.puts(util::string_format("%2$*1$s%3$s = %4$d\n", 2 * indent, "", this->config_name(), int(count)));
		for (unsigned i = 0; i < count; ++i)
			m_filters[i]->save_ini(file, indent + 1);
	}

	std::string adorned_display_name(type n) const override
	{
		std::string result;
		if (Type == n)
		{
			result = convert_command_glyph("_> ");
		}
		else
		{
			for (unsigned i = 0; (i < MAX_FILTERS) && m_filters[i]; ++i)
			{
				if (m_filters[i]->get_type() == n)
				{
					// Slots are numbered from 1 for the user. When several slots hold the same
					// type, the first one gives the mark.
					result = convert_command_glyph(util::string_format("@custom%u ", i + 1));
					break;
				}
			}
		}
		result += Base::display_name(n);
		return result;
	}

	// allowed, and contradicting no filter held in another slot
	bool check_type(unsigned pos, type candidate) const
	{
		if (!Impl::type_allowed(candidate))
			return false;
		// The slot's own filter is left out, so WORKING in slot 0 may turn into NOT_WORKING,
		// unless another slot also holds WORKING. Repeating a type is allowed.
		for (unsigned i = 0; (i < MAX_FILTERS) && m_filters[i]; ++i)
			if ((i != pos) && Impl::types_contradictory(m_filters[i]->get_type(), candidate))
				return false;
		return true;
	}

protected:
	composite_filter_impl_base() = default;

	// What the factory reads: the filters that follow at one level deeper,
	// as many as the value counts (at most eight), up to the first line that
	// gives none or a filter refused here; "Available" when none stayed.
	void load_filters(const char *value, emu_file *file, unsigned indent)
	{
		if (value && file)
		{
			const unsigned count = filter_count(value);
			for (unsigned i = 0; i < count; ++i)
			{
				ptr flt = static_cast<Impl &>(*this).read_filter(*file, indent + 1);
				// Stopping instead of skipping keeps the slots free of gaps. At position i the
				// slots before it are filled, so the new filter is checked against all those
				// already accepted.
				if (!flt || !check_type(i, flt->get_type()))
					break;
				m_filters[i] = std::move(flt);
			}
		}
		if (!m_filters[0])
		{
			// Takes the first allowed type for which a filter can be made. The custom type itself
			// lies outside the range, so a filter never starts out holding another custom filter.
			for (unsigned t = Base::FIRST; !m_filters[0] && (t < Type); ++t)
				if (check_type(0, type(t)))
					m_filters[0] = static_cast<Impl &>(*this).make_filter(type(t));
		}
	}

private:
	class menu_configure;

	unsigned filled() const
	{
		unsigned count = 0;
		while ((count < MAX_FILTERS) && m_filters[count])
			++count;
		return count;
	}

	// Filled slots come first and empty ones after. Code that clears a slot in the middle would
	// hide the later filters from apply(), save_ini() and the menu.
	std::array<ptr, MAX_FILTERS> m_filters;
};


template <class Impl, class Base, typename Base::type Type>
class composite_filter_impl_base<Impl, Base, Type>::menu_configure : public menu
{
public:
	menu_configure(vorn_ui_manager &mui, render_container &container, Impl &filter, typename Base::handler_function &&handler) :
		menu(mui, container),
		m_filter(filter),
		m_handler(std::move(handler))
	{
		set_process_flags(PROCESS_REPEAT_LR);
	}

	~menu_configure() override
	{
		// The handler hears of the edits once, as the menu goes away, not on each change. The
		// members still exist while the destructor's body runs, so the call can use them.
		m_handler(m_filter);
	}

protected:
	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override
	{
		(void)selectedref;
		(void)bottom;
		(void)y2;
		draw_filter_menu_heading(ui(), container(), tr("Select custom filters:"), top, x1, y1, x2);
	}

private:
	// type rows 1 to 8, adjuster rows 9 to 16
	enum : std::uintptr_t
	{
		// Rows start at 1 because a row number travels as a pointer and handle() ignores a null
		// one. Slot 2 has type row 3 and adjuster row 11; removing is row 17 and adding row 18.
		FIRST_TYPE_ROW = 1,
		FIRST_ADJUST_ROW = FIRST_TYPE_ROW + MAX_FILTERS,
		REMOVE_FILTER = FIRST_ADJUST_ROW + MAX_FILTERS,
		ADD_FILTER
	};

	static void *ref(std::uintptr_t row) { return reinterpret_cast<void *>(row); }

	std::array<ptr, MAX_FILTERS> &slots() { return m_filter.m_filters; }

	// the nearest type in a direction that the slot may take, or none
	bool step_type(unsigned pos, int direction, type &found) const
	{
		// Types the slot may not take are stepped over, and there is no wrapping at either end. On
		// failure found is left unset, so callers read it only after true.
		for (int t = int(m_filter.m_filters[pos]->get_type()) + direction; (t >= int(Base::FIRST)) && (t <= int(Type)); t += direction)
		{
			if (m_filter.check_type(pos, type(t)))
			{
				found = type(t);
				return true;
			}
		}
		return false;
	}

	void populate(float &customtop, float &custombottom) override
	{
		(void)custombottom;
		void *new_row = nullptr;
		const unsigned count = m_filter.filled();
		for (unsigned i = 0; i < count; ++i)
		{
			Base &flt = *slots()[i];
			type ignored;
			// The arrows come from the same search that handle() uses for a step, so an arrow
			// shows just when the key would do something.
			const std::uint32_t arrows = (step_type(i, -1, ignored) ? ITEM_LEFT_ARROW : 0) | (step_type(i, 1, ignored) ? ITEM_RIGHT_ARROW : 0);
			item_append(util::string_format(tr("Filter %1$u"), i + 1), flt.display_name(), arrows, ref(FIRST_TYPE_ROW + i));
			// Overwritten on each pass, so the last filter's type row remains, which is the one
			// just added.
			if (m_select_new_row)
				new_row = ref(FIRST_TYPE_ROW + i);
			if (flt.wants_adjuster())
			{
				const char *const text = flt.adjust_text();
				item_append(convert_command_glyph("^!"), text ? text : "", flt.arrow_flags(), ref(FIRST_ADJUST_ROW + i));
			}
			item_append(ITEM_TYPE_SEPARATOR);
		}
		m_select_new_row = false;
		if (count > 1)
			item_append(tr("Remove last filter"), "", 0, ref(REMOVE_FILTER));
		if (count < MAX_FILTERS)
			item_append(tr("Add filter"), "", 0, ref(ADD_FILTER));
		item_append(ITEM_TYPE_SEPARATOR);
		// Selected only after the items are in place, overriding the first row that the reset
		// asked for.
		if (new_row)
			set_selection(new_row);
		customtop = filter_menu_heading_space(ui());
	}

	void handle(const event *ev) override
	{
		if (!ev || !ev->itemref)
			return;
		// Cleared on each event for a row, so that only a successful add below moves the selection
		// at the next rebuild.
		m_select_new_row = false;
		const std::uintptr_t row = std::uintptr_t(ev->itemref);
		bool changed = false, added = false;
		if ((row >= FIRST_TYPE_ROW) && (row < FIRST_ADJUST_ROW))
		{
			const unsigned pos = unsigned(row - FIRST_TYPE_ROW);
			// Guards against a row whose slot is empty, since the code below dereferences the
			// filter.
			if (!slots()[pos])
				return;
			type next;
			switch (ev->key)
			{
			case UI_LEFT:
				if (step_type(pos, -1, next))
					changed = set_filter_type(pos, next);
				break;
			case UI_RIGHT:
				if (step_type(pos, 1, next))
					changed = set_filter_type(pos, next);
				break;
			case UI_SELECT:
				show_type_selector(pos);
				break;
			default:
				break;
			}
		}
		else if ((row >= FIRST_ADJUST_ROW) && (row < REMOVE_FILTER))
		{
			const unsigned pos = unsigned(row - FIRST_ADJUST_ROW);
			if (!slots()[pos])
				return;
			Base &flt = *slots()[pos];
			switch (ev->key)
			{
			case UI_LEFT:
				changed = flt.adjust_left();
				break;
			case UI_RIGHT:
				changed = flt.adjust_right();
				break;
			case UI_SELECT:
				// The filter changes its own value through its menu; this callback only rebuilds
				// the rows to show the new text and arrows.
				flt.show_ui(ui(), container(), [this] (Base &) { reset(RESET_KEEP_REF); });
				break;
			default:
				break;
			}
		}
		else if (ev->key == UI_SELECT)
		{
			if (row == REMOVE_FILTER)
				changed = drop_last_filter();
			else if (row == ADD_FILTER)
				added = append_filter();
		}

		if (added)
		{
			// Must be set before the reset, as populate() reads the flag to find the new row.
			m_select_new_row = true;
			reset(RESET_SELECT_FIRST);
		}
		else if (changed)
		{
			reset(RESET_KEEP_REF);
		}
	}

	void show_type_selector(unsigned pos)
	{
		std::vector<type> types;
		std::vector<std::string> names;
		int current = -1;
		for (unsigned t = Base::FIRST; t <= unsigned(Type); ++t)
		{
			// Leaving out refused types makes positions in the menu differ from type values, so
			// types and names are filled in step and the callback translates a position back
			// through types.
			if (!m_filter.check_type(pos, type(t)))
				continue;
			if (slots()[pos]->get_type() == type(t))
				current = int(types.size());
			types.push_back(type(t));
			names.emplace_back(Base::display_name(type(t)));
		}
		menu::stack_push<menu_selector>(ui(), container(), std::move(names), current,
				[this, pos, types = std::move(types)] (int selection)
				{
					if (selection < 0 || std::size_t(selection) >= types.size())
						return;
					set_filter_type(pos, types[std::size_t(selection)]);
					reset(RESET_KEEP_REF);
				});
	}

	bool set_filter_type(unsigned pos, type n)
	{
		// Saving comes before the lookup. Choosing the type already held then moves a filter with
		// a value into the store and straight back, so its value survives; one without a value is
		// simply made anew.
		save_filter(pos);
		std::map<type, ptr> &kept = m_set_aside[pos];
		const auto found = kept.find(n);
		if (found != kept.end())
		{
			slots()[pos] = std::move(found->second);
			// The moved-from entry is null and has to go, or a later lookup would find it and
			// empty the slot.
			kept.erase(found);
		}
		else
		{
			slots()[pos] = m_filter.make_filter(n);
		}
		return true;
	}

	// a filter with a value waits in its slot's store while the menu is open
	void save_filter(unsigned pos)
	{
		ptr &slot = slots()[pos];
		// Afterwards the slot is empty if the filter moved, and unchanged if it has no value to
		// keep. Callers must refill or reset it at once. A second filter of the same type replaces
		// the one stored before.
		if (slot && slot->wants_adjuster())
		{
			const type t = slot->get_type();
			m_set_aside[pos][t] = std::move(slot);
		}
	}

	bool append_filter()
	{
		const unsigned pos = m_filter.filled();
		if (pos >= MAX_FILTERS)
			return false;
		// The slot is still empty, so the checks run against all filters held. If a filter of the
		// chosen type was removed from this slot earlier, set_filter_type() brings it back with
		// its value.
		for (unsigned t = Base::FIRST; t <= unsigned(Type); ++t)
			if (m_filter.check_type(pos, type(t)))
				return set_filter_type(pos, type(t));
		return false;
	}

	// slot 0 stays
	bool drop_last_filter()
	{
		const unsigned count = m_filter.filled();
		if (count < 2)
			return false;
		save_filter(count - 1);
		// Needed for a filter without a value, which save_filter() leaves in the slot.
		slots()[count - 1].reset();
		return true;
	}

	Impl &m_filter;
	// One store per slot, keyed by type: going from YEAR to WORKING and back to YEAR in a slot
	// restores the chosen year. What is left here is discarded with the menu.
	std::array<std::map<type, ptr>, MAX_FILTERS> m_set_aside;
	typename Base::handler_function m_handler;
	bool m_select_new_row = false;
};


//-------------------------------------------------
//  the two families
//-------------------------------------------------

class custom_machine_filter : public composite_filter_impl_base<custom_machine_filter, machine_filter, machine_filter::CUSTOM_FILTER>
{
public:
	custom_machine_filter(const machine_filter_data &data, const char *value, emu_file *file, unsigned indent) : m_data(data)
	{
		// Has to run here rather than in the base constructor, because it creates filters through
		// this class and they need m_data.
		load_filters(value, file, indent);
	}

	ptr make_filter(type n) const { return machine_filter::create(n, m_data); }
	ptr read_filter(emu_file &file, unsigned indent) const { return machine_filter::create(file, m_data, indent); }

	// Relies on the order of the enumeration, with the unfiltered type below and the custom type
	// above all usable ones. Excluding the custom type also prevents nesting.
	static bool type_allowed(type n) { return (n > machine_filter::UNFILTERED) && (n < machine_filter::CUSTOM_FILTER) && (n != machine_filter::FAVORITES); }

	static bool types_contradictory(type n, type m)
	{
		static constexpr std::pair<type, type> PAIRS[] = {
			{ machine_filter::AVAILABLE, machine_filter::UNAVAILABLE },
			{ machine_filter::WORKING, machine_filter::NOT_WORKING },
			{ machine_filter::MECHANICAL, machine_filter::NOT_MECHANICAL },
			{ machine_filter::BIOS, machine_filter::NOT_BIOS },
			{ machine_filter::PARENTS, machine_filter::CLONES },
			{ machine_filter::SAVE_SUPPORTED, machine_filter::SAVE_UNSUPPORTED },
			{ machine_filter::CHD_REQUIRED, machine_filter::NO_CHD_REQUIRED },
			{ machine_filter::VERTICAL_SCREEN, machine_filter::HORIZONTAL_SCREEN } };
		// Each pair is listed once and tested both ways round, so the order of the arguments does
		// not matter.
		for (const auto &pair : PAIRS)
			if (((n == pair.first) && (m == pair.second)) || ((n == pair.second) && (m == pair.first)))
				return true;
		return false;
	}

	static bool is_inclusion_type(type n)
	{
		// Several filters of one of these types widen the result, as a system has to match just
		// one of them; different types still narrow each other.
		return (n == machine_filter::CATEGORY) || (n == machine_filter::MANUFACTURER) || (n == machine_filter::YEAR);
	}

private:
	const machine_filter_data &m_data;
};

class custom_software_filter : public composite_filter_impl_base<custom_software_filter, software_filter, software_filter::CUSTOM_FILTER>
{
public:
	custom_software_filter(const software_filter_data &data, const char *value, emu_file *file, unsigned indent) : m_data(data)
	{
		load_filters(value, file, indent);
	}

	ptr make_filter(type n) const { return software_filter::create(n, m_data); }
	ptr read_filter(emu_file &file, unsigned indent) const { return software_filter::create(file, m_data, indent); }

	static bool type_allowed(type n) { return (n > software_filter::UNFILTERED) && (n < software_filter::CUSTOM_FILTER); }

	static bool types_contradictory(type n, type m)
	{
		// Without this the support test below would call a support type contradictory to itself.
		if (n == m)
			return false;
		auto support = [] (type t) { return (t == software_filter::SUPPORTED) || (t == software_filter::PARTIALLY_SUPPORTED) || (t == software_filter::UNSUPPORTED); };
		// The three support states exclude one another, which one rule covers in place of three
		// pairs.
		if (support(n) && support(m))
			return true;
		static constexpr std::pair<type, type> PAIRS[] = {
			{ software_filter::AVAILABLE, software_filter::UNAVAILABLE },
			{ software_filter::PARENTS, software_filter::CLONES } };
		for (const auto &pair : PAIRS)
			if (((n == pair.first) && (m == pair.second)) || ((n == pair.second) && (m == pair.first)))
				return true;
		return false;
	}

	static bool is_inclusion_type(type n)
	{
		switch (n)
		{
		case software_filter::YEAR:
		case software_filter::PUBLISHER:
		case software_filter::DEVELOPER:
		case software_filter::DISTRIBUTOR:
		case software_filter::AUTHOR:
		case software_filter::PROGRAMMER:
		case software_filter::RELEASE_REGION:
		case software_filter::DEVICE_TYPE:
		case software_filter::SOFTWARE_LIST:
			return true;
		default:
			return false;
		}
	}

private:
	const software_filter_data &m_data;
};

} // anonymous namespace


machine_filter::ptr make_custom_machine_filter(const machine_filter_data &data, const char *value, emu_file *file, unsigned indent)
{
	// A null value or file is accepted and leaves the filter with its default first slot.
	return std::make_unique<custom_machine_filter>(data, value, file, indent);
}

software_filter::ptr make_custom_software_filter(const software_filter_data &data, const char *value, emu_file *file, unsigned indent)
{
	return std::make_unique<custom_software_filter>(data, value, file, indent);
}

} // namespace ui
