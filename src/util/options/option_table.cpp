/*
 * Keeps the options in an ordered list that owns them, with an index from names to weak pointers:
 * lookups go through the index, bulk operations through the list. A descriptor is split into names
 * and a range, clashes with known names are settled, and the new entry goes into both. To set a
 * value, the name leads to an entry, which validates the text, weighs the priority, stores the
 * text and then signals the change. Values stay text and are read as numbers for validation or on
 * request. Refusals travel as exceptions: a warning for a bad value, an error for an unknown name
 * or an entry that takes no value.
 */
#include "util/options/option_table.h"

#include "util/corestr.h"

#include <algorithm>
#include <cstring>
#include <locale>
#include <stdexcept>

// Reserved option names for positional arguments, indexed by position. The parser finds them by
// lookup like other options, so a table that accepts positional arguments needs entries with these
// names.
const char *const core_options::s_option_unadorned[MAX_UNADORNED_OPTIONS] = {
	"<UNADORNED0>", "<UNADORNED1>", "<UNADORNED2>", "<UNADORNED3>",
	"<UNADORNED4>", "<UNADORNED5>", "<UNADORNED6>", "<UNADORNED7>",
	"<UNADORNED8>", "<UNADORNED9>", "<UNADORNED10>", "<UNADORNED11>",
	"<UNADORNED12>", "<UNADORNED13>", "<UNADORNED14>", "<UNADORNED15>"
};

namespace {

// Lets name() return a reference even for an entry without names, such as a header.
const std::string s_empty;

// numbers are read as far as they go, in the classic locale
template <typename T>
bool read_number(const std::string &text, T &result)
{
	// Text after the number is ignored, so "12abc" gives 12. Text that does not start with a
	// number, empty text and a number too large for T fail and leave result as it was; callers set
	// their fallback beforehand.
	std::istringstream str(text);
	str.imbue(std::locale::classic());
	T value{};
	str >> value;
	if (str.fail())
		return false;
	result = value;
	return true;
}

} // anonymous namespace

//**************************************************************************
//  entries
//**************************************************************************

class core_options::simple_entry : public core_options::entry
{
public:
	// The default is also the starting value. m_data copies defdata before m_defdata takes it by
	// move; members are initialised in the order of their declaration, so m_data has to stay
	// declared first.
	simple_entry(std::vector<std::string> &&names, const char *description, option_type type,
			std::string &&defdata, std::string &&minimum, std::string &&maximum)
		: entry(std::move(names), type, description)
		, m_data(defdata)
		, m_defdata(std::move(defdata))
		, m_minimum(std::move(minimum))
		, m_maximum(std::move(maximum))
	{
	}

	// Null marks an entry that holds no value, such as a header or a command, and the INI output
	// and copy_from skip entries on that sign. The pointer leads into m_data and goes stale when
	// the value changes.
	const char *value() const noexcept override
	{
		switch (type())
		{
		case option_type::BOOLEAN:
		case option_type::INTEGER:
		case option_type::FLOAT:
		case option_type::STRING:
			return m_data.c_str();
		default:
			return nullptr;
		}
	}

	const std::string &default_value() const noexcept override { return m_defdata; }
	const char *minimum() const noexcept override { return m_minimum.c_str(); }
	const char *maximum() const noexcept override { return m_maximum.c_str(); }

	// Replaces the current value along with the default, whatever its priority. Nothing is
	// validated, the priority stays and no change is signalled.
	void set_default_value(std::string &&newvalue) override
	{
		m_data = newvalue;
		m_defdata = std::move(newvalue);
	}

	// Goes back to the default if the current priority lies between the two bounds, both included.
	// With 100 and 50 as bounds, a value set at 50 or 100 is reverted and one set at 101 stays.
	void revert(int priority_hi, int priority_lo) override
	{
		if (priority() >= priority_lo && priority() <= priority_hi)
		{
			// Validation works on a copy, so a default that is refused throws with the current
			// value untouched.
			std::string copy = m_defdata;
			validate(copy);
			m_data = std::move(copy);
			// Signalled after the new data is in place but before the priority drops to 0.
			value_changed();
			set_priority(0);
		}
	}

protected:
	// Stores without any check; set_value has already validated the text and weighed the priority.
	void internal_set_value(std::string &&newvalue) override { m_data = std::move(newvalue); }

private:
	std::string m_data;
	std::string m_defdata;
	std::string m_minimum;
	std::string m_maximum;
};

core_options::entry::entry(std::vector<std::string> &&names, option_type type, const char *description)
	: m_names(std::move(names)), m_type(type), m_description(description)
{
}

core_options::entry::entry(std::string &&name, option_type type, const char *description)
	: entry(std::vector<std::string>{ std::move(name) }, type, description)
{
}

core_options::entry::~entry() = default;

const std::string &core_options::entry::name() const noexcept
{
	// The first name is the primary one, used in messages, in the output texts and by copy_from.
	return m_names.empty() ? s_empty : m_names.front();
}

const char *core_options::entry::value() const noexcept
{
	return nullptr;
}

const std::string &core_options::entry::default_value() const
{
	// only entries that keep a default may be asked for one
	throw std::logic_error("option entry has no default value");
}

const char *core_options::entry::minimum() const noexcept
{
	return nullptr;
}

const char *core_options::entry::maximum() const noexcept
{
	return nullptr;
}

void core_options::entry::set_default_value(std::string &&)
{
	// The base class keeps no default that could be replaced; simple_entry overrides this.
	throw std::logic_error("option entry has no default value");
}

// Throws if validate refuses the text, and then nothing has changed. A lower priority than the
// present one is ignored without notice, an equal one replaces: over a value set at 100, 90 is
// dropped and 100 is stored. always_override skips that comparison but not the validation.
void core_options::entry::set_value(std::string &&newvalue, int priority_value, bool always_override)
{
	// refused values are reported even when the priority is too low
	validate(newvalue);
	if (!always_override && priority_value < m_priority)
		return;
	internal_set_value(std::move(newvalue));
	// The priority is updated before the change is signalled, so value_changed finds both text and
	// priority already new.
	m_priority = priority_value;
	value_changed();
}

// Throws if the text does not suit the type or range, and returns silently otherwise. A bad value
// gives a warning, an entry type that takes no value gives an error, and do_set_value keeps the
// two apart.
void core_options::entry::validate(const std::string &data)
{
	// Quoted in the messages as the value that stays in force.
	const char *const current = value() ? value() : "";
	switch (m_type)
	{
	case option_type::BOOLEAN:
		{
			// The text has to read as 0 or 1; words such as "true" are refused.
			int ival = 0;
			if (!read_number(data, ival) || ival < 0 || ival > 1)
				throw options_warning_exception("Illegal boolean value for %s: \"%s\"; reverting to %s\n", name().c_str(), data.c_str(), current);
		}
		break;

	case option_type::INTEGER:
		{
			int ival = 0;
			if (!read_number(data, ival))
				throw options_warning_exception("Illegal integer value for %s: \"%s\"; reverting to %s\n", name().c_str(), data.c_str(), current);
			if (has_range())
			{
				// Either bound may be empty and is then not tested; the message names just the
				// bounds that exist. With 1 and 10, the value 11 is reported as not between 1 and
				// 10; with an empty minimum, as having to be no greater than 10.
				std::string const mintext = minimum(), maxtext = maximum();
				int minval = 0, maxval = 0;
				if (!mintext.empty())
					read_number(mintext, minval);
				if (!maxtext.empty())
					read_number(maxtext, maxval);
				if (!mintext.empty() && ival < minval)
				{
					if (maxtext.empty())
						throw options_warning_exception("Out-of-range integer value for %s: \"%s\" (must be no less than %d); reverting to %s\n", name().c_str(), data.c_str(), minval, current);
					throw options_warning_exception("Out-of-range integer value for %s: \"%s\" (must be between %d and %d, inclusive); reverting to %s\n", name().c_str(), data.c_str(), minval, maxval, current);
				}
				if (!maxtext.empty() && ival > maxval)
				{
					if (mintext.empty())
						throw options_warning_exception("Out-of-range integer value for %s: \"%s\" (must be no greater than %d); reverting to %s\n", name().c_str(), data.c_str(), maxval, current);
					throw options_warning_exception("Out-of-range integer value for %s: \"%s\" (must be between %d and %d, inclusive); reverting to %s\n", name().c_str(), data.c_str(), minval, maxval, current);
				}
			}
		}
		break;

	case option_type::FLOAT:
		{
			float fval = 0;
			if (!read_number(data, fval))
				throw options_warning_exception("Illegal float value for %s: \"%s\"; reverting to %s\n", name().c_str(), data.c_str(), current);
			if (has_range())
			{
				// The same rules as for integers, with the bounds read as float, so a range may
				// have fractions such as 0.1.
				std::string const mintext = minimum(), maxtext = maximum();
				float minval = 0, maxval = 0;
				if (!mintext.empty())
					read_number(mintext, minval);
				if (!maxtext.empty())
					read_number(maxtext, maxval);
				if (!mintext.empty() && fval < minval)
				{
					if (maxtext.empty())
						throw options_warning_exception("Out-of-range float value for %s: \"%s\" (must be no less than %f); reverting to %s\n", name().c_str(), data.c_str(), double(minval), current);
					throw options_warning_exception("Out-of-range float value for %s: \"%s\" (must be between %f and %f, inclusive); reverting to %s\n", name().c_str(), data.c_str(), double(minval), double(maxval), current);
				}
				if (!maxtext.empty() && fval > maxval)
				{
					if (mintext.empty())
						throw options_warning_exception("Out-of-range float value for %s: \"%s\" (must be no greater than %f); reverting to %s\n", name().c_str(), data.c_str(), double(maxval), current);
					throw options_warning_exception("Out-of-range float value for %s: \"%s\" (must be between %f and %f, inclusive); reverting to %s\n", name().c_str(), data.c_str(), double(minval), double(maxval), current);
				}
			}
		}
		break;

	// Any text will do, the empty string included; a range is not looked at.
	case option_type::STRING:
		break;

	case option_type::INVALID:
	case option_type::HEADER:
	case option_type::COMMAND:
	default:
		// An error and not a warning, because no text would be acceptable for these types.
		throw options_error_exception("Attempted to set invalid option %s\n", name().c_str());
	}
}

//**************************************************************************
//  the table
//**************************************************************************

core_options::core_options() = default;
core_options::~core_options() = default;

// Where new entries join the table. It indexes the entry first, because the move into the list
// leaves newentry empty. Name clashes are not resolved here.
void core_options::add_entry(entry::shared_ptr &&newentry, const char *)
{
	// the heading is accepted for callers' sake; entries always go last
	add_to_index(newentry);
	m_entries.emplace_back(std::move(newentry));
}

// The index gets views of the entry's own name strings and a weak pointer, so it does not keep the
// entry alive. remove_entry must therefore take the names out before the entry dies.
void core_options::add_to_index(entry::shared_ptr const &newentry)
{
	for (std::string const &name : newentry->names())
		m_entrymap.emplace(std::string_view(name), entry::weak_ptr(newentry)); // an older mapping stays
}

void core_options::add_entry(std::vector<std::string> &&names, const char *description, option_type type,
		std::string &&default_value, std::string &&minimum, std::string &&maximum)
{
	auto newentry = std::make_shared<simple_entry>(std::move(names), description, type,
			std::move(default_value), std::move(minimum), std::move(maximum));
	add_entry(std::move(newentry));
}

// A header has no names, so it is never found by lookup and cannot clash; it marks a place in the
// list.
void core_options::add_header(const char *description)
{
	add_entry(std::vector<std::string>(), description, option_type::HEADER);
}

// Builds an entry from a descriptor whose name field packs aliases separated by semicolons and an
// optional range in parentheses. A null name, as a header has, gives an entry without names.
void core_options::add_entry(const options_entry &opt, bool override_existing)
{
	std::vector<std::string> names;
	std::string minimum, maximum;

	if (opt.name)
	{
		std::string name(opt.name);
		std::string::size_type const lparen = name.find('(');
		// Each search starts behind the character found before it, or at the end of the text if
		// that one is missing, so a dash in a plain name is not taken for a range.
		// "speed(0.1-100)" has its marks at 5, 9 and 13, which gives minimum "0.1", maximum "100"
		// and, after the erase, the name "speed".
		std::string::size_type const dash = name.find('-', lparen == std::string::npos ? name.size() : lparen + 1);
		std::string::size_type const rparen = name.find(')', dash == std::string::npos ? name.size() : dash + 1);
		if (lparen != std::string::npos && dash != std::string::npos && rparen != std::string::npos)
		{
			minimum.assign(strtrimspace(std::string_view(name).substr(lparen + 1, dash - (lparen + 1))));
			maximum.assign(strtrimspace(std::string_view(name).substr(dash + 1, rparen - (dash + 1))));
			name.erase(lparen, rparen + 1 - lparen);
		}

		std::string::size_type start = 0;
		for (;;)
		{
			std::string::size_type const semi = name.find(';', start);
			std::string piece = name.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
			if (opt.type == option_type::BOOLEAN)
			{
				// A boolean is also registered under its negated names: "sound;snd" gives sound,
				// nosound, snd and nosnd. The plain form goes in first, so that it becomes the
				// primary name.
				std::string negated = "no" + piece;
				names.emplace_back(std::move(piece));
				names.emplace_back(std::move(negated));
			}
			else
				names.emplace_back(std::move(piece));
			if (semi == std::string::npos)
				break;
			start = semi + 1;
		}
	}

	// a known name keeps the existing option unless told to replace it
	for (;;)
	{
		// The names may clash with several different options, so the search starts again after
		// each removal until none is left. Without override, a single clash drops the whole new
		// option, including names that were still free.
		entry::shared_ptr clash;
		for (std::string const &n : names)
			if ((clash = get_entry(n)))
				break;
		if (!clash)
			break;
		if (!override_existing)
			return;
		remove_entry(*clash);
	}

	// A null default becomes an empty string, so the entry still has a value.
	add_entry(std::move(names), opt.description, opt.type, std::string(opt.defvalue ? opt.defvalue : ""),
			std::move(minimum), std::move(maximum));
}

void core_options::add_entries(const options_entry *entrylist, bool override_existing)
{
	// The array ends at the first element that has no name and is not a header; headers may have a
	// null name.
	for (int i = 0; entrylist[i].name || entrylist[i].type == option_type::HEADER; ++i)
		add_entry(entrylist[i], override_existing);
}

// Takes the entry out of the index and then out of the list. An entry that is not in this table is
// left alone.
void core_options::remove_entry(entry &delentry)
{
	auto const it = std::find_if(m_entries.begin(), m_entries.end(), [&delentry](entry::shared_ptr const &e) { return e.get() == &delentry; });
	if (it == m_entries.end())
		return;
	entry::shared_ptr const keep = *it; // alive until the index is clean
	for (std::string const &name : delentry.names())
	{
		auto const found = m_entrymap.find(name);
		// only drop the mapping that leads to this entry
		if (found != m_entrymap.end() && found->second.lock().get() == &delentry)
			m_entrymap.erase(found);
	}
	m_entries.erase(it);
}

// Compares the text and not the pointer, so equal headings from different string literals match.
bool core_options::header_exists(const char *description) const noexcept
{
	if (!description)
		return false;
	return std::any_of(m_entries.begin(), m_entries.end(), [description](entry::shared_ptr const &e) {
		return e->type() == option_type::HEADER && e->description() && !std::strcmp(e->description(), description);
	});
}

// Returns null for an unknown name. An alias or a negated name leads to the same entry as the
// primary name.
core_options::entry::shared_ptr core_options::get_entry(std::string_view name) noexcept
{
	auto const it = m_entrymap.find(name);
	return (it != m_entrymap.end()) ? it->second.lock() : nullptr;
}

std::shared_ptr<const core_options::entry> core_options::get_entry(std::string_view name) const noexcept
{
	auto const it = m_entrymap.find(name);
	return (it != m_entrymap.end()) ? it->second.lock() : nullptr;
}

// Null means an unknown name or an entry without a value. The local pointer may go, since the list
// still owns the entry, but the text lasts just until the option is changed or removed.
const char *core_options::value(std::string_view name) const noexcept
{
	auto const e = get_entry(name);
	return e ? e->value() : nullptr;
}

const char *core_options::description(std::string_view name) const noexcept
{
	auto const e = get_entry(name);
	return e ? e->description() : nullptr;
}

// Gives 0 for an unknown option and for text that does not start with a number. The stored text is
// read anew on each call, so "12abc" gives 12.
int core_options::int_value(std::string_view name) const
{
	const char *const text = value(name);
	int result = 0;
	if (text)
		read_number(std::string(text), result);
	return result;
}

float core_options::float_value(std::string_view name) const
{
	const char *const text = value(name);
	float result = 0;
	if (text)
		read_number(std::string(text), result);
	return result;
}

namespace {

// Turns an unknown name into an exception, so the setters need no null check. The reference stays
// valid because the table owns the entry.
core_options::entry &must_find(core_options &options, std::string_view name)
{
	auto const e = options.get_entry(name);
	if (!e)
		throw options_error_exception("Attempted to set unknown option %s\n", std::string(name).c_str());
	return *e;
}

} // anonymous namespace

// The other set_value overloads end here. Refusals reach the caller as exceptions at once and are
// not gathered as the parsers do.
void core_options::set_value(std::string_view name, std::string &&value, int priority)
{
	must_find(*this, name).set_value(std::move(value), priority);
}

void core_options::set_value(std::string_view name, std::string_view value, int priority)
{
	set_value(name, std::string(value), priority);
}

void core_options::set_value(std::string_view name, const char *value, int priority)
{
	// Null is treated as empty text, which string options accept and numeric ones refuse.
	set_value(name, std::string(value ? value : ""), priority);
}

void core_options::set_value(std::string_view name, int value, int priority)
{
	set_value(name, util::string_format("%d", value), priority);
}

void core_options::set_value(std::string_view name, float value, int priority)
{
	// Written with six decimals, so 0.5 is stored as "0.500000" and finer digits are lost.
	set_value(name, util::string_format("%f", double(value)), priority);
}

void core_options::set_default_value(std::string_view name, std::string &&defvalue)
{
	must_find(*this, name).set_default_value(std::move(defvalue));
}

void core_options::set_default_value(std::string_view name, const char *defvalue)
{
	set_default_value(name, std::string(defvalue ? defvalue : ""));
}

void core_options::set_description(std::string_view name, const char *description)
{
	must_find(*this, name).set_description(description);
}

void core_options::set_value_changed_handler(std::string_view name, std::function<void(const char *)> &&handler)
{
	must_find(*this, name).set_value_changed_handler(std::move(handler));
}

// Both bounds are inclusive, the higher one first. Headers and commands hold no value and are
// passed over.
void core_options::revert(int priority_hi, int priority_lo)
{
	for (entry::shared_ptr const &e : m_entries)
		if (e->type() != option_type::HEADER && e->type() != option_type::COMMAND)
			e->revert(priority_hi, priority_lo);
}

// Copies values into options that both tables have, matched by this table's primary name; the
// others keep what they hold. Validation still applies, so a value refused here throws and the
// entries after it are not copied.
void core_options::copy_from(const core_options &that)
{
	for (entry::shared_ptr const &dest : m_entries)
	{
		if (dest->names().empty())
			continue;
		auto const source = that.get_entry(dest->name());
		// The override lets a source with a lower priority replace the value, and its priority
		// comes along with it.
		if (source && source->value())
			dest->set_value(std::string(source->value()), source->priority(), true);
	}
}
