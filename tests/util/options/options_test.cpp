// The option table, the command-line and INI readers and the writers.
#include "util/options/option_table.h"

#include "util/files/core_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using ot = core_options::option_type;

// Names are separated by semicolons with the main one first, and a range may follow in brackets.
// The INVALID row ends the table. The writer tests match headings, defaults and descriptions
// literally, so a change here has to be carried over to them.
options_entry const s_rows[] = {
	{ nullptr, nullptr, ot::HEADER, "CORE COMMANDS" },
	{ "listxml;lx", "0", ot::COMMAND, "all available info on driver in XML format" },
	{ "listfull;ll", "0", ot::COMMAND, "short name, full name" },
	{ nullptr, nullptr, ot::HEADER, "CORE SEARCH PATH OPTIONS" },
	{ "rompath;rp;biospath;bp", "roms", ot::STRING, "path to ROM sets" },
	{ "inipath", ".;ini", ot::STRING, "path to ini files" },
	{ nullptr, nullptr, ot::HEADER, "CORE PERFORMANCE OPTIONS" },
	{ "throttle", "1", ot::BOOLEAN, "throttle emulation" },
	{ "filter;glfilter;flt", "1", ot::BOOLEAN, "bilinear filtering" },
	{ "numscreens(1-4)", "1", ot::INTEGER, "number of screens" },
	{ "speed(0.01- 100)", "1.0", ot::FLOAT, "speed factor" },
	{ "cdrom", "", ot::STRING, "CD image" },
	{ nullptr, nullptr, ot::HEADER, "EMPTY HEADING" },
	{ nullptr, nullptr, ot::INVALID, nullptr },
};

class test_options : public core_options
{
public:
	test_options()
	{
		// Gives the table a single slot for a bare word. The null description keeps it out of the
		// help text.
		add_entry({ s_option_unadorned[0] }, nullptr, ot::STRING, "");
		add_entries(s_rows);
	}
	int processed = 0;

protected:
	// Counts the hook calls that parse_command_line makes for a command's arguments.
	void command_argument_processed() override { ++processed; }
};

TEST(OptionTable, NamesRangesAndNegations)
{
	test_options o;
	// The "no" prefix works with aliases of a boolean as well, and leads to the same entry.
	EXPECT_EQ(o.get_entry("filter"), o.get_entry("noflt"));
	EXPECT_EQ(o.get_entry("filter"), o.get_entry("noglfilter"));
	EXPECT_EQ(o.get_entry("rompath"), o.get_entry("bp"));
	auto const n = o.get_entry("numscreens");
	ASSERT_TRUE(n);
	EXPECT_STREQ("1", n->minimum());
	EXPECT_STREQ("4", n->maximum());
	EXPECT_STREQ("100", o.get_entry("speed")->maximum()) << "bounds are trimmed";
	EXPECT_FALSE(o.exists("numscreens(1-4)"));
	EXPECT_STREQ("", o.get_entry("rompath")->minimum());
	EXPECT_TRUE(o.get_entry("rompath")->has_range());
	// Commands hold no value, so they answer null just like unknown names; callers must check
	// before using the pointer.
	EXPECT_EQ(nullptr, o.value("listxml"));
	EXPECT_EQ(nullptr, o.value("nosuch"));
	EXPECT_EQ(0, o.int_value("nosuch"));
	EXPECT_TRUE(o.header_exists("EMPTY HEADING"));
	EXPECT_FALSE(o.header_exists("NONE"));
	for (auto const &e : o.entries())
	{
		if (e->type() == ot::HEADER)
		{
			EXPECT_EQ(nullptr, e->value());
		}
	}
}

TEST(OptionTable, RefusedValuesKeepTheOldOne)
{
	test_options o;
	// Each message ends with the value that stays in force. An integer too large for int counts as
	// illegal, not as out of range.
	struct { const char *name, *value, *message; } const cases[] = {
		{ "numscreens", "5", "Out-of-range integer value for numscreens: \"5\" (must be between 1 and 4, inclusive); reverting to 1\n" },
		{ "numscreens", "0", "Out-of-range integer value for numscreens: \"0\" (must be between 1 and 4, inclusive); reverting to 1\n" },
		{ "numscreens", "abc", "Illegal integer value for numscreens: \"abc\"; reverting to 1\n" },
		{ "numscreens", "99999999999", "Illegal integer value for numscreens: \"99999999999\"; reverting to 1\n" },
		{ "throttle", "yes", "Illegal boolean value for throttle: \"yes\"; reverting to 1\n" },
		{ "throttle", "2", "Illegal boolean value for throttle: \"2\"; reverting to 1\n" },
		{ "speed", "200", "Out-of-range float value for speed: \"200\" (must be between 0.010000 and 100.000000, inclusive); reverting to 1.0\n" },
		{ "speed", "x", "Illegal float value for speed: \"x\"; reverting to 1.0\n" },
	};
	for (auto const &c : cases)
	{
		// Copied into a string, so that the comparison does not depend on the entry's own storage.
		std::string const before = o.value(c.name);
		try
		{
			// 200 is above the default's priority of 0, so only the value itself can be the cause
			// of the refusal.
			o.set_value(c.name, c.value, 200);
			ADD_FAILURE() << c.name << " " << c.value << " was accepted";
		}
		catch (options_warning_exception const &ex)
		{
			EXPECT_STREQ(c.message, ex.what());
		}
		EXPECT_EQ(before, o.value(c.name));
		EXPECT_EQ(0, o.get_entry(c.name)->priority());
	}
	// a number followed by letters passes and is stored as written
	o.set_value("numscreens", "3x", 200);
	EXPECT_STREQ("3x", o.value("numscreens"));
	EXPECT_EQ(3, o.int_value("numscreens"));
	// A command cannot be set by name, and that is an error rather than a warning.
	EXPECT_THROW(o.set_value("listxml", "1", 200), options_error_exception);
}

TEST(OptionTable, Priorities)
{
	test_options o;
	o.set_value("throttle", "1", 101);
	// A lower priority is ignored without complaint, while an equal one wins, so the later of two
	// settings from the same source counts.
	o.set_value("throttle", "0", 100);
	EXPECT_STREQ("1", o.value("throttle"));
	o.set_value("throttle", "0", 101);
	EXPECT_STREQ("0", o.value("throttle"));
	// a bad value is reported even at too low a priority
	EXPECT_THROW(o.set_value("throttle", "yes", 1), options_warning_exception);
	o.set_value("numscreens", 3, 50);
	EXPECT_EQ(3, o.int_value("numscreens"));
	o.set_value("speed", 2.5f, 50);
	// Floats are stored as text with six decimals.
	EXPECT_STREQ("2.500000", o.value("speed"));
	EXPECT_FLOAT_EQ(2.5f, o.float_value("speed"));
}

TEST(OptionTable, RevertRunsHandlersInRange)
{
	test_options o;
	std::vector<std::string> calls;
	o.set_value_changed_handler("rompath", [&calls](const char *v) { calls.push_back(std::string("rompath=") + v); });
	o.set_value_changed_handler("inipath", [&calls](const char *v) { calls.push_back(std::string("inipath=") + v); });
	EXPECT_TRUE(calls.empty()) << "not called at installation";
	o.set_value("rompath", "x", 101);
	o.set_value("inipath", "y", 151);
	// The two settings above already ran the handlers; only calls made by revert should be
	// counted.
	calls.clear();
	// The upper bound comes first. Priority 101 lies within 0 to 110 and goes back to the default
	// with priority 0, while 151 is outside and keeps its value.
	o.revert(110, 0);
	EXPECT_STREQ("roms", o.value("rompath"));
	EXPECT_EQ(0, o.get_entry("rompath")->priority());
	EXPECT_STREQ("y", o.value("inipath"));
	EXPECT_EQ(151, o.get_entry("inipath")->priority());
	EXPECT_EQ(std::vector<std::string>({ "rompath=roms" }), calls);
}

TEST(OptionTable, AddingAKnownRow)
{
	test_options o;
	o.set_value("rompath", "mine", 10);
	// rp is an alias of rompath, so this row meets an existing entry. Without the override
	// argument the old value, default and description all stay.
	options_entry const again[] = { { "rp", "other", ot::STRING, "another" }, { nullptr, nullptr, ot::INVALID, nullptr } };
	o.add_entries(again);
	EXPECT_STREQ("mine", o.value("rompath"));
	EXPECT_STREQ("path to ROM sets", o.description("rp"));
	EXPECT_STREQ("roms", o.get_entry("rp")->default_value().c_str());
	// Overriding replaces the entire entry, so its other names disappear unless the new row lists
	// them.
	o.add_entries(again, true);
	EXPECT_STREQ("other", o.value("rp"));
	EXPECT_FALSE(o.exists("rompath")) << "the replaced entry's names are gone";
	EXPECT_FALSE(o.exists("biospath"));
}

TEST(OptionTable, CopyFromTakesValuesAndPriorities)
{
	test_options a, b;
	a.set_value("rompath", "a", 10);
	b.set_value("rompath", "b", 5);
	b.set_value("throttle", "0", 1);
	// Copying bypasses the priority rule: b's value of priority 5 replaces a's of priority 10, and
	// the priority comes along.
	a.copy_from(b);
	EXPECT_STREQ("b", a.value("rompath"));
	EXPECT_EQ(5, a.get_entry("rompath")->priority());
	EXPECT_STREQ("0", a.value("throttle"));
}

TEST(OptionTable, RemovedEntriesLeaveOthersAlone)
{
	core_options o;
	o.add_entry({ "a", "shared" }, "first", ot::STRING, "1");
	o.add_entry({ "b", "shared" }, "second", ot::STRING, "2");
	EXPECT_STREQ("1", o.value("shared")) << "the older mapping stays";
	// Removing b must drop only names that lead to b; "shared" still belongs to a.
	o.remove_entry(*o.get_entry("b"));
	EXPECT_STREQ("1", o.value("shared"));
	EXPECT_FALSE(o.exists("b"));
	// Holding the entry also keeps the reference passed to remove_entry valid while the table lets
	// go of it.
	auto held = o.get_entry("a");
	o.remove_entry(*held);
	EXPECT_FALSE(o.exists("shared"));
	EXPECT_STREQ("1", held->value()) << "a held entry lives on";
}

// --- command line ---

std::string command_line_error(test_options &o, std::vector<std::string> const &args)
{
	// Catches the common base class, so warnings and errors both come back as text; an empty
	// string means success.
	try
	{
		o.parse_command_line(args, 100);
	}
	catch (options_exception const &ex)
	{
		return ex.what();
	}
	return "";
}

TEST(OptionParse, CommandLine)
{
	{
		test_options o;
		o.parse_command_line({ "program", "-nothrottle" }, 100);
		EXPECT_STREQ("0", o.value("throttle"));
		// The same priority of 100 as before, so this parse can override the first.
		o.parse_command_line({ "program", "-throttle" }, 100);
		EXPECT_STREQ("1", o.value("throttle"));
		o.parse_command_line({ "program", "-noflt" }, 100);
		EXPECT_STREQ("0", o.value("filter"));
	}
	{
		test_options o;
		// Commands are looked for before any option is applied, which is why the earlier -rompath
		// has no effect either.
		EXPECT_EQ("Error: multiple commands specified -listxml and -listfull\n",
				command_line_error(o, { "program", "-rompath", "x", "-listxml", "-listfull" }));
		EXPECT_STREQ("roms", o.value("rompath")) << "nothing set before the refusal";
		// An alias counts as a second command even when it names the same one.
		EXPECT_EQ("Error: multiple commands specified -listxml and -lx\n", command_line_error(o, { "program", "-listxml", "-lx" }));
	}
	{
		test_options o;
		o.parse_command_line({ "program", "cdimono1", "-cdrom", "/discs/a b.chd" }, 100);
		EXPECT_STREQ("cdimono1", o.value("<UNADORNED0>"));
		EXPECT_STREQ("/discs/a b.chd", o.value("cdrom"));
		EXPECT_TRUE(o.command().empty());
	}
	{
		test_options o;
		o.parse_command_line({ "program", "-ll", "cdi*", "x" }, 100);
		// The main name is reported, although the alias was given.
		EXPECT_EQ("listfull", o.command());
		// After a command, bare words become its arguments instead of filling the unadorned slot.
		EXPECT_EQ(std::vector<std::string>({ "cdi*", "x" }), o.command_arguments());
		EXPECT_EQ(2, o.processed);
		// a second parse (the next start) has only its own arguments
		o.parse_command_line({ "program", "-ll", "y" }, 100);
		EXPECT_EQ(std::vector<std::string>({ "y" }), o.command_arguments());
	}
	// Bad values are gathered and reported together in one exception. Two bare words fail because
	// the table has a slot only for the first.
	struct { std::vector<std::string> args; const char *error; } const errors[] = {
		{ { "program", "--x" }, "Error: unknown option: --x\n" },
		{ { "program", "-rompath" }, "Error: option -rompath expected a parameter\n" },
		{ { "program", "a", "b" }, "Error: unknown option: -<UNADORNED1>\n" },
		{ { "program", "-numscreens", "9", "-speed", "0" },
		  "Out-of-range integer value for numscreens: \"9\" (must be between 1 and 4, inclusive); reverting to 1\n"
		  "Out-of-range float value for speed: \"0\" (must be between 0.010000 and 100.000000, inclusive); reverting to 1.0\n" },
	};
	for (auto const &e : errors)
	{
		test_options o;
		EXPECT_EQ(e.error, command_line_error(o, e.args)) << e.args[1];
	}
	test_options o;
	// The last argument makes unknown options acceptable.
	EXPECT_NO_THROW(o.parse_command_line({ "program", "-unknown", "-throttle" }, 100, true));
}

// --- INI files ---

std::string ini_error(test_options &o, std::string const &text, bool &warning)
{
	util::core_file::ptr f;
	// open_ram returns an error that tests false on success.
	EXPECT_FALSE(util::core_file::open_ram(text.data(), text.size(), OPEN_FLAG_READ, f));
	warning = false;
	// Separate handlers let the caller tell a warning, after which the remaining lines still took
	// effect, from an error.
	try
	{
		o.parse_ini_file(*f, 50, false, false);
	}
	catch (options_warning_exception const &ex)
	{
		warning = true;
		return ex.what();
	}
	catch (options_error_exception const &ex)
	{
		return ex.what();
	}
	return "";
}

TEST(OptionParse, IniLines)
{
	// A null error stands for the message about the overlong line, and a null rompath means that
	// only the length is checked. Quotes around a value are removed and protect a # inside, but a
	// lone quote is kept as text. Of the 5000 letters the message shows 4095, and the next line is
	// still read properly. "rompath " and 4086 letters with the newline make 4095 characters,
	// which just fit.
	struct { std::string text; const char *rompath; const char *error; } const cases[] = {
		{ "rompath   \"a;b\" # c\n", "a;b", "" },
		{ "rompath a#b\n", "a", "" },
		{ "   \n#\n  # rompath x\n\n", "roms", "" },
		{ "rompath \"a # b\"\n", "a # b", "" },
		{ "rompath \"\n", "\"", "" },
		{ "\trompath\tx y \r\n", "x y", "" },
		{ "rompath", "roms", "Warning: invalid line in INI: rompath" },
		{ "bogus 1\nrompath z\n", "z", "Warning: unknown option in INI: bogus\n" },
		{ "throttle 7\nnumscreens 0\nrompath q\n", "q",
		  "Illegal boolean value for throttle: \"7\"; reverting to 1\n"
		  "Out-of-range integer value for numscreens: \"0\" (must be between 1 and 4, inclusive); reverting to 1\n" },
		{ std::string(5000, 'r') + "\nrompath good\n", "good", nullptr },
		{ "rompath " + std::string(4086, 'x') + "\n", nullptr, "" },
	};
	for (auto const &c : cases)
	{
		test_options o;
		bool warning = false;
		std::string const err = ini_error(o, c.text, warning);
		if (c.error)
		{
			EXPECT_EQ(c.error, err) << c.text.substr(0, 40);
		}
		else
			EXPECT_EQ("Warning: invalid line in INI: " + std::string(4095, 'r') + "\n", err);
		if (c.rompath)
		{
			EXPECT_STREQ(c.rompath, o.value("rompath")) << c.text.substr(0, 40);
		}
		else
			EXPECT_EQ(4086u, std::strlen(o.value("rompath"))) << "a line that just fits";
		// Each error in this table has to arrive as a warning.
		EXPECT_EQ(!err.empty(), warning);
	}
	test_options o;
	bool warning;
	EXPECT_EQ("Attempted to set invalid option listxml\n", ini_error(o, "listxml 1\n", warning));
	EXPECT_FALSE(warning) << "an error, not a warning";
	// In an INI file the written value counts as it stands, whereas -noflt on the command line
	// means 0 by itself.
	EXPECT_EQ("", ini_error(o, "noflt 0\n", warning));
	EXPECT_STREQ("0", o.value("filter")) << "the negated name sets the value written";
}

TEST(OptionParse, IniAtItsPriority)
{
	test_options o;
	o.set_value("rompath", "cli", 100);
	bool warning;
	// The INI priority of 50 loses to 100 silently; being overruled raises no warning.
	EXPECT_EQ("", ini_error(o, "rompath ini\ninipath there\n", warning));
	EXPECT_STREQ("cli", o.value("rompath"));
	EXPECT_STREQ("there", o.value("inipath"));
}

// --- writers ---

TEST(OptionParse, OutputIniAndHelp)
{
	test_options defaults, o;
	o.set_value("rompath", "my roms", 100);
	// Given a table to compare with, only differing options are written, together with their
	// heading. A value containing a space is quoted.
	EXPECT_EQ("#\n# CORE SEARCH PATH OPTIONS\n#\nrompath                   \"my roms\"\n", o.output_ini(&defaults));

	std::string const full = defaults.output_ini();
	// Position 0 shows that the command section is skipped and that no blank line precedes the
	// first heading; later headings do get one.
	EXPECT_EQ(0u, full.find("#\n# CORE SEARCH PATH OPTIONS\n#\nrompath                   roms\n"));
	EXPECT_NE(std::string::npos, full.find("\n#\n# CORE PERFORMANCE OPTIONS\n#\nthrottle                  1\n"));
	EXPECT_EQ(std::string::npos, full.find("UNADORNED"));
	EXPECT_EQ(std::string::npos, full.find("EMPTY HEADING"));
	EXPECT_EQ(std::string::npos, full.find("CORE COMMANDS"));

	std::string const help = defaults.output_help();
	EXPECT_NE(std::string::npos, help.find("\n#\n# CORE COMMANDS\n#\n-listxml             all available info on driver in XML format\n"));
	// Help keeps headings without options and the command section, both of which the INI output
	// drops.
	EXPECT_NE(std::string::npos, help.find("\n#\n# EMPTY HEADING\n#\n"));
	EXPECT_EQ(std::string::npos, help.find("UNADORNED")) << "entries without description are left out";
}

} // anonymous namespace
