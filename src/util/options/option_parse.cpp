// The text front ends of core_options: argument lists, INI files, and the
// INI and usage texts.
#include "util/options/option_table.h"

#include "util/corestr.h"
#include "util/files/core_file.h"

#include <cstring>
#include <locale>

// Turns the exceptions of set_value into text and a condition, so that one bad value does not stop
// those after it. The condition never falls: a warning is recorded over NONE alone, so an earlier
// ERR survives it.
void core_options::do_set_value(entry &curentry, std::string_view data, int priority, std::ostream &error_stream, condition_type &condition)
{
	try
	{
		curentry.set_value(std::string(data), priority);
	}
	catch (options_warning_exception const &ex)
	{
		error_stream << ex.message();
		if (condition == condition_type::NONE)
			condition = condition_type::WARN;
	}
	catch (options_error_exception const &ex)
	{
		error_stream << ex.message();
		condition = condition_type::ERR;
	}
}

// Called once the whole input is processed. The good values are already set when it throws, and
// the one exception carries the messages gathered on the way.
void core_options::throw_options_exception_if_appropriate(condition_type condition, std::ostringstream &error_stream)
{
	switch (condition)
	{
	case condition_type::NONE:
		break;
	case condition_type::WARN:
		throw options_warning_exception(error_stream.str());
	case condition_type::ERR:
		throw options_error_exception(error_stream.str());
	}
}

// Makes two passes, both skipping element 0, by convention the program name: the first finds the
// command, the second sets values. An unknown option or a missing parameter throws at once and
// leaves the options before it set, while refused values are gathered until the end.
void core_options::parse_command_line(const std::vector<std::string> &args, int priority, bool ignore_unknown_options)
{
	std::ostringstream error_stream;
	condition_type condition = condition_type::NONE;

	// commands first, so that two of them are refused before any value is set
	m_command.clear();
	m_command_arguments.clear();
	for (std::size_t arg = 1; arg < args.size(); ++arg)
	{
		std::string const &text = args[arg];
		if (text.empty() || text[0] != '-')
			continue;
		// An unknown name is no error yet; the second pass decides that.
		auto const e = get_entry(std::string_view(text).substr(1));
		if (e && e->type() == option_type::COMMAND)
		{
			if (!m_command.empty())
				throw options_error_exception("Error: multiple commands specified -%s and %s\n", m_command.c_str(), text.c_str());
			m_command = e->name();
		}
	}

	int unadorned_index = 0;
	for (std::size_t arg = 1; arg < args.size(); ++arg)
	{
		std::string const &text = args[arg];
		// An empty argument counts as positional.
		bool const is_unadorned = text.empty() || text[0] != '-';
		std::string_view optionname;
		if (is_unadorned)
		{
			// With a command present, positional arguments belong to it and set no option. The
			// text is stored before command_argument_processed is called.
			if (!m_command.empty())
			{
				m_command_arguments.push_back(text);
				command_argument_processed();
				++unadorned_index;
				continue;
			}
			// A positional argument is set through an option with a reserved name: the first goes
			// to <UNADORNED0>, the second to <UNADORNED1>. Positions past the end of the table
			// share its last name.
			optionname = s_option_unadorned[std::min(unadorned_index, MAX_UNADORNED_OPTIONS - 1)];
			++unadorned_index;
		}
		else
			optionname = std::string_view(text).substr(1);

		entry::shared_ptr const curentry = get_entry(optionname);
		if (!curentry)
		{
			if (ignore_unknown_options)
				continue;
			throw options_error_exception("Error: unknown option: -%s\n", std::string(optionname).c_str());
		}

		// The first pass has dealt with it, and a command takes no value.
		if (curentry->type() == option_type::COMMAND)
			continue;

		std::string_view newdata;
		// A boolean takes its value from its spelling and leaves the next argument alone:
		// "-nosound" is found under the negated name that add_entry registered and gives 0,
		// "-sound" gives 1. Other types take the next argument even when it starts with a dash, so
		// "-gain -5" sets -5.
		if (curentry->type() == option_type::BOOLEAN)
			newdata = (text.size() > 1 && text.compare(1, 2, "no") == 0) ? "0" : "1";
		else if (is_unadorned)
			newdata = text;
		else if (arg + 1 < args.size())
			newdata = args[++arg];
		else
			throw options_error_exception("Error: option %s expected a parameter\n", text.c_str());

		do_set_value(*curentry, newdata, priority, error_stream, condition);
	}

	throw_options_exception_if_appropriate(condition, error_stream);
}

// A bad line does not end the reading: malformed lines, unknown options and refused values are
// noted, and one exception reports them after the last line.
void core_options::parse_ini_file(util::core_file &inifile, int priority, bool ignore_unknown_options, bool always_override)
{
	(void)always_override;
	std::ostringstream error_stream;
	condition_type condition = condition_type::NONE;

	// gets fills at most 4095 bytes, so the last byte always terminates; a
	// piece that fills them without a line end is an overlong line
	constexpr int LINE_BUFFER = 4096;
	char buffer[LINE_BUFFER];
	for (;;)
	{
		// Cleared before the read, so that a nonzero byte here afterwards shows that the piece
		// reached this far.
		buffer[LINE_BUFFER - 2] = 0;
		buffer[LINE_BUFFER - 1] = 0;
		if (!inifile.gets(buffer, LINE_BUFFER - 1))
			break;

		char const last = buffer[LINE_BUFFER - 2];
		if (last && last != 0x0d)
		{
			error_stream << "Warning: invalid line in INI: " << buffer << '\n';
			if (condition == condition_type::NONE)
				condition = condition_type::WARN;
			// drop the rest of the line up to its end
			for (;;)
			{
				buffer[LINE_BUFFER - 2] = 0;
				if (!inifile.gets(buffer, LINE_BUFFER - 1))
					break;
				char const tail = buffer[LINE_BUFFER - 2];
				if (!tail || tail == 0x0d)
					break;
			}
			continue;
		}

		char *optionname = buffer;
		while (*optionname && util::is_space(*optionname))
			++optionname;
		// Blank lines and lines whose first visible character is # carry no option.
		if (!*optionname || *optionname == '#')
			continue;

		char *temp = optionname;
		while (*temp && !util::is_space(*temp))
			++temp;
		// The name ran to the end of the text with no whitespace after it, so nothing separates it
		// from a value.
		if (!*temp)
		{
			error_stream << "Warning: invalid line in INI: " << buffer;
			if (condition == condition_type::NONE)
				condition = condition_type::WARN;
			continue;
		}
		*temp++ = 0;
		// Name and data share the buffer, parted by the NUL just written.
		char *const optiondata = temp;

		// A # starts a comment unless it stands inside quotes. For the line title "a # b" # note
		// the first # is kept, the second cuts the text, and the value becomes a # b once trimmed
		// and unquoted.
		bool inquotes = false;
		for (; *temp; ++temp)
		{
			if (*temp == '"')
				inquotes = !inquotes;
			else if (*temp == '#' && !inquotes)
			{
				*temp = 0;
				break;
			}
		}

		entry::shared_ptr const curentry = get_entry(optionname);
		if (!curentry)
		{
			if (!ignore_unknown_options)
			{
				error_stream << "Warning: unknown option in INI: " << optionname << '\n';
				if (condition == condition_type::NONE)
					condition = condition_type::WARN;
			}
			continue;
		}

		// Trimming comes before unquoting, so spaces inside the quotes survive. The size test
		// keeps a lone quote mark from counting as both ends.
		std::string_view data = strtrimspace(optiondata);
		if (data.size() >= 2 && data.front() == '"' && data.back() == '"')
			data = data.substr(1, data.size() - 2);
		do_set_value(*curentry, data, priority, error_stream, condition);
	}

	throw_options_exception_if_appropriate(condition, error_stream);
}

// Writes the options that have a value, in table order. With diff given, those whose text equals
// the one in diff are left out; the comparison is by text, so "1" and "1.0" differ.
std::string core_options::output_ini(const core_options *diff) const
{
	std::ostringstream buffer;
	buffer.imbue(std::locale::classic());

	// A heading is held back until an option passes the filters below, so a group in which none
	// does leaves no heading.
	const char *last_header = nullptr;
	bool first = true;
	int num_valueless_options = 0;
	for (entry::shared_ptr const &curentry : m_entries)
	{
		if (curentry->type() == option_type::HEADER)
		{
			// Null means that no heading is waiting, so a missing description has to become an
			// empty string.
			last_header = curentry->description() ? curentry->description() : "";
			continue;
		}

		std::string const &name = curentry->name();
		const char *const value = curentry->value();
		bool is_unadorned = false;
		// The reserved names are expected in ascending order: <UNADORNED1> is recognised once
		// <UNADORNED0> has been met.
		if (name == s_option_unadorned[std::min(num_valueless_options, MAX_UNADORNED_OPTIONS - 1)])
		{
			++num_valueless_options;
			is_unadorned = true;
		}
		if (!value)
			continue;

		if (diff)
		{
			// Null means that diff lacks the option or has no value for it, and the option is then
			// written.
			const char *const diffvalue = diff->value(name);
			if (diffvalue && !std::strcmp(value, diffvalue))
				continue;
		}

		if (last_header)
		{
			if (!first)
				buffer << '\n';
			first = false;
			buffer << "#\n# " << last_header << "\n#\n";
			last_header = nullptr;
		}

		if (is_unadorned)
			continue;
		// the name padded to 25 columns, as "%-25s"
		buffer << name;
		if (name.size() < 25)
			buffer << std::string(25 - name.size(), ' ');
		if (std::strchr(value, ' '))
			buffer << " \"" << value << "\"\n";
		else
			buffer << ' ' << value << '\n';
	}
	return buffer.str();
}

// An option with a null description is left out of the usage text, while a header without one
// still prints its frame.
std::string core_options::output_help() const
{
	std::ostringstream buffer;
	buffer.imbue(std::locale::classic());
	for (entry::shared_ptr const &curentry : m_entries)
	{
		if (curentry->type() == option_type::HEADER)
			buffer << "\n#\n# " << (curentry->description() ? curentry->description() : "") << "\n#\n";
		else if (curentry->description())
		{
			// "-%-20s%s"
			std::string const &name = curentry->name();
			buffer << '-' << name;
			if (name.size() < 20)
				buffer << std::string(20 - name.size(), ' ');
			buffer << curentry->description() << '\n';
		}
	}
	return buffer.str();
}
