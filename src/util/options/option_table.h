// core_options: the layered table of named, typed options that the argument
// list, INI files and built-in defaults fill by priority.
#ifndef KIRO_UTIL_OPTIONS_OPTION_TABLE_H
#define KIRO_UTIL_OPTIONS_OPTION_TABLE_H

#include "util/text/strformat.h"

#include <climits>
#include <exception>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace util { class core_file; }

// Holds named, typed options whose values carry a priority, so that several sources can be laid
// over one another. core_options owns the entries in a vector and also indexes them by name; entry
// is the abstract base with names, type, priority and a change handler, while a derived class
// supplies the stored value. Tables are built from static options_entry rows or ready-made
// entries, then changed through set_value or the parsers. Refusals arrive as a warning or an error
// exception, both catchable through the base declared here.
class options_exception : public std::exception
{
public:
	const char *what() const noexcept override { return m_message.c_str(); }
	const std::string &message() const noexcept { return m_message; }

protected:
	explicit options_exception(std::string &&message) : m_message(std::move(message)) {}

private:
	std::string m_message;
};

// A value was refused; the previous value stays.
class options_warning_exception : public options_exception
{
public:
	explicit options_warning_exception(std::string &&message) : options_exception(std::move(message)) {}
	// A string literal selects this overload even with no further arguments and is then read as a
	// format. Text that is already complete goes through the std::string overload, which does not
	// format it.
	template <typename... Params>
	options_warning_exception(const char *fmt, Params const &... args) : options_exception(util::string_format(fmt, args...)) {}
};

// The request itself is wrong.
class options_error_exception : public options_exception
{
public:
	explicit options_error_exception(std::string &&message) : options_exception(std::move(message)) {}
	template <typename... Params>
	options_error_exception(const char *fmt, Params const &... args) : options_exception(util::string_format(fmt, args...)) {}
};

// Named early because core_options takes rows by reference; the full definition has to follow the
// class, since its type field uses core_options::option_type.
struct options_entry;

class core_options
{
public:
	enum class option_type : int
	{
		// Zero, so a zero-initialised row has this type and a null name, which together mark the
		// end of a table.
		INVALID = 0,
		HEADER,
		COMMAND,
		BOOLEAN,
		INTEGER,
		FLOAT,
		STRING
	};

	static constexpr int MAX_UNADORNED_OPTIONS = 16;
	static const char *const s_option_unadorned[];

	class entry
	{
	public:
		using shared_ptr = std::shared_ptr<entry>;
		using weak_ptr = std::weak_ptr<entry>;

		entry(std::vector<std::string> &&names, option_type type = option_type::STRING, const char *description = nullptr);
		entry(std::string &&name, option_type type = option_type::STRING, const char *description = nullptr);
		entry(entry const &) = delete;
		entry &operator=(entry const &) = delete;
		virtual ~entry();

		const std::vector<std::string> &names() const noexcept { return m_names; }
		// the primary name, empty for headings
		const std::string &name() const noexcept;
		virtual const char *value() const noexcept;
		int priority() const noexcept { return m_priority; }
		void set_priority(int priority) noexcept { m_priority = priority; }
		option_type type() const noexcept { return m_type; }
		const char *description() const noexcept { return m_description; }
		// Stores the pointer, not the text, so the string must stay valid as long as the entry
		// uses it.
		void set_description(const char *description) noexcept { m_description = description; }
		virtual const std::string &default_value() const;
		virtual const char *minimum() const noexcept;
		virtual const char *maximum() const noexcept;
		bool has_range() const noexcept { return minimum() && maximum(); }

		// Validates first (throwing options_*_exception), then stores when
		// the priority is at least the stored one or always_override is set.
		void set_value(std::string &&newvalue, int priority, bool always_override = false);
		virtual void set_default_value(std::string &&newvalue);
		// Replaces the earlier handler, as there is one per entry. Installing it does not report
		// the current value, and an empty function switches reporting off.
		void set_value_changed_handler(std::function<void(const char *)> &&handler) { m_value_changed_handler = std::move(handler); }
		// The base has nothing to go back to and does nothing; a derived class that keeps a
		// default overrides this.
		virtual void revert(int priority_hi, int priority_lo) { (void)priority_hi; (void)priority_lo; }
		void validate(const std::string &value);

	protected:
		virtual void internal_set_value(std::string &&newvalue) = 0;
		// Call this after the new text is stored, because the handler is given whatever value()
		// returns at that moment. The test is needed since calling an empty std::function throws.
		void value_changed()
		{
			if (m_value_changed_handler)
				m_value_changed_handler(value());
		}

	private:
		std::vector<std::string> m_names;
		int m_priority = 0;
		option_type m_type;
		const char *m_description;
		std::function<void(const char *)> m_value_changed_handler;
	};

	core_options();
	// A memberwise copy would share the entries through their pointers, so a change in one table
	// would show in the other.
	core_options(core_options const &) = delete;
	core_options &operator=(core_options const &) = delete;
	virtual ~core_options();

	// building the table
	void add_entry(const options_entry &data, bool override_existing = false);
	void add_entry(std::vector<std::string> &&names, const char *description, option_type type,
			std::string &&default_value = "", std::string &&minimum = "", std::string &&maximum = "");
	void add_entry(entry::shared_ptr &&entry, const char *after_header = nullptr);
	void add_entries(const options_entry *entrylist, bool override_existing = false);
	void add_header(const char *description);
	void remove_entry(entry &delentry);
	bool header_exists(const char *description) const noexcept;

	// lookups, by any name of an entry, exactly
	entry::shared_ptr get_entry(std::string_view name) noexcept;
	std::shared_ptr<const entry> get_entry(std::string_view name) const noexcept;
	bool exists(std::string_view name) const noexcept { return bool(get_entry(name)); }
	const char *value(std::string_view name) const noexcept;
	const char *description(std::string_view name) const noexcept;
	int int_value(std::string_view name) const;
	float float_value(std::string_view name) const;
	// Goes through int_value, so 2 and -1 count as true as well as 1.
	bool bool_value(std::string_view name) const { return int_value(name) != 0; }
	const std::vector<entry::shared_ptr> &entries() const noexcept { return m_entries; }
	const std::string &command() const noexcept { return m_command; }
	const std::vector<std::string> &command_arguments() const noexcept { return m_command_arguments; }

	// changing values; refused values throw options_*_exception
	void set_value(std::string_view name, std::string &&value, int priority);
	void set_value(std::string_view name, std::string_view value, int priority);
	// Without this overload a literal would be ambiguous, as it converts equally well to
	// std::string and std::string_view.
	void set_value(std::string_view name, const char *value, int priority);
	void set_value(std::string_view name, int value, int priority);
	void set_value(std::string_view name, float value, int priority);
	void set_default_value(std::string_view name, std::string &&defvalue);
	void set_default_value(std::string_view name, const char *defvalue);
	void set_description(std::string_view name, const char *description);
	void set_value_changed_handler(std::string_view name, std::function<void(const char *)> &&handler);
	void revert(int priority_hi = INT_MAX, int priority_lo = INT_MIN);
	void copy_from(const core_options &that);

	// command line and INI files (collected refusals raised once at the end)
	void parse_command_line(const std::vector<std::string> &args, int priority, bool ignore_unknown_options = false);
	void parse_ini_file(util::core_file &inifile, int priority, bool ignore_unknown_options, bool always_override);
	std::string output_ini(const core_options *diff = nullptr) const;
	std::string output_help() const;

protected:
	virtual void command_argument_processed() {}

private:
	enum class condition_type
	{
		NONE,
		WARN,
		ERR
	};

	class simple_entry;

	void add_to_index(entry::shared_ptr const &entry);
	// The stream and condition are passed by reference, so one pair can gather messages and
	// severity over many calls before throw_options_exception_if_appropriate looks at them.
	static void do_set_value(entry &curentry, std::string_view data, int priority, std::ostream &error_stream, condition_type &condition);
	static void throw_options_exception_if_appropriate(condition_type condition, std::ostringstream &error_stream);

	std::vector<entry::shared_ptr> m_entries;
	// Keys do not own their text, so the viewed name must live as long as its key. The weak
	// pointers leave ownership with m_entries and have to be locked before use.
	std::unordered_map<std::string_view, entry::weak_ptr> m_entrymap;
	std::string m_command;
	std::vector<std::string> m_command_arguments;
};

// A static option row; a table ends at the first row with a null name whose
// type is not HEADER. Rows must outlive the table.
struct options_entry
{
	const char *name;
	const char *defvalue;
	core_options::option_type type;
	const char *description;
};

// The one-letter types the option tables are written with.
namespace option_letters {

// A separate namespace keeps these single letters out of files that merely include the header; a
// table file can bring them in with a using directive.
constexpr auto H = core_options::option_type::HEADER;
constexpr auto C = core_options::option_type::COMMAND;
constexpr auto B = core_options::option_type::BOOLEAN;
constexpr auto I = core_options::option_type::INTEGER;
constexpr auto F = core_options::option_type::FLOAT;
constexpr auto S = core_options::option_type::STRING;

} // namespace option_letters

#endif
