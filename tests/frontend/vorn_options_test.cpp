// The standard ini files: order, priorities and the early hash path.
#include "frontend/vorn_options.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/system_list.h"

#include "emu/media/image.h"
#include "emu/media/scripted_host_files.h"
#include "frontend_fixture.h"

#include <sstream>

namespace {

// Runs the standard ini parsing over a temporary tree and checks which files are tried, in what
// order, and whose values win. A test writes files below "ini", calls vorn_options on the
// fixture's options, then looks at the captured log lines, the option values with their
// priorities, and the text in errors. A higher priority number beats a lower one, whatever the
// order of reading. The application file tulk is read twice, and several tests depend on what its
// first reading changes.
class vorn_options_test : public fetest::temp_tree
{
protected:
	// This override hides the base set-up, so it calls it by hand before path() is first used.
	void SetUp() override
	{
		temp_tree::SetUp();
		// Set as a default so that an inipath line in an ini file can still replace it.
		options.set_default_value("inipath", path("ini").c_str());
	}

	const game_driver &cdimono1() const { return driver_list::driver(driver_list::find("cdimono1")); }

	// Gives the names of the files tried, in order, without their ending. The prefix is 19
	// characters and ".ini" with its newline is 5, so "Attempting load of console.ini\n", 31
	// characters long, leaves the 7 of "console".
	std::vector<std::string> attempted(const fetest::capture &cap) const
	{
		std::vector<std::string> result;
		for (const std::string &line : cap.on(OSD_OUTPUT_CHANNEL_VERBOSE))
			if (line.rfind("Attempting load of ", 0) == 0)
				result.push_back(line.substr(19, line.size() - 19 - 5));
		return result;
	}

	// The test framework builds a new fixture for each test, so both start fresh there, but they
	// carry over between calls within one test.
	emu_options options;
	std::ostringstream errors;
};

TEST_F(vorn_options_test, cdimono1_reads_its_files_in_order)
{
	{
		fetest::capture cap;
		vorn_options::parse_standard_inis(options, errors, &cdimono1());
		const std::vector<std::string> got = attempted(cap);
		// the CD-i board's main screen is a raster one
		const std::vector<std::string> expected{ "tulk", "tulk", "horizont", "console", "raster", "source/cdi", "cdimono1" };
		EXPECT_EQ(got, expected);
		// no file exists: nothing is parsed
		for (const std::string &line : cap.on(OSD_OUTPUT_CHANNEL_VERBOSE))
			EXPECT_NE(line.rfind("Parsing ", 0), 0U) << line;
	}
	{
		// With debug on, its file comes straight after the two readings of tulk, ahead of the
		// files about the system.
		options.set_value("debug", "1", 151);
		fetest::capture cap;
		vorn_options::parse_standard_inis(options, errors, &cdimono1());
		const std::vector<std::string> got = attempted(cap);
		ASSERT_GE(got.size(), 3U);
		EXPECT_EQ(got[2], "debug");
	}
	EXPECT_EQ(errors.str(), "");
}

TEST_F(vorn_options_test, no_system_reads_only_the_application_files)
{
	fetest::capture cap;
	// No driver is passed and no system is selected in the options, so there is nothing to derive
	// further files from.
	vorn_options::parse_standard_inis(options, errors);
	EXPECT_EQ(attempted(cap), (std::vector<std::string>{ "tulk", "tulk" }));
}

TEST_F(vorn_options_test, parsing_line_only_for_files_that_exist)
{
	write("ini/console.ini", "ui simple\n");
	fetest::capture cap;
	vorn_options::parse_standard_inis(options, errors, &cdimono1());
	std::vector<std::string> parsed;
	for (const std::string &line : cap.on(OSD_OUTPUT_CHANNEL_VERBOSE))
		if (line.rfind("Parsing ", 0) == 0)
			parsed.push_back(line);
	EXPECT_EQ(parsed, (std::vector<std::string>{ "Parsing console.ini\n" }));
}

TEST_F(vorn_options_test, more_specific_files_win_and_the_command_line_wins_over_all)
{
	write("ini/console.ini", "snapname console\nstate_directory from_console\n");
	write("ini/cdimono1.ini", "snapname system\n");
	// Set before the files are read, yet it holds: console.ini offers a state_directory at a lower
	// priority than 151.
	options.set_value("state_directory", "cmdline", 151);
	vorn_options::parse_standard_inis(options, errors, &cdimono1());
	EXPECT_STREQ(options.value("snapname"), "system");
	EXPECT_EQ(options.get_entry("snapname")->priority(), 109);
	EXPECT_STREQ(options.value("state_directory"), "cmdline");

	// reading the more general file again does not undo the system's value
	vorn_options::parse_one_ini(options, "console", 104, &errors);
	EXPECT_STREQ(options.value("snapname"), "system");
	EXPECT_EQ(errors.str(), "");
}

// A file read is noted by name and content, byte-order mark and all, so
// that the settings may later go over it; it is parsed whole all the same.
TEST_F(vorn_options_test, files_read_are_noted_and_parsed_whole)
{
	// Covers two edges at once: the byte-order mark must not become part of the first option's
	// name, and the last line must count although no newline ends it.
	const std::string text = "\xEF\xBB\xBFsnapname marked\nsnapsize 640x480";
	write("ini/cdimono1.ini", text);
	vorn_options::parse_standard_inis(options, errors, &cdimono1());
	EXPECT_STREQ(options.value("snapname"), "marked");
	EXPECT_STREQ(options.value("snapsize"), "640x480");
	EXPECT_TRUE(options.ini_content_known("cdimono1.ini", text));
	// The noted content is the file's exact bytes, so the same text without the mark is not
	// recognised.
	EXPECT_FALSE(options.ini_content_known("cdimono1.ini", "snapname marked\nsnapsize 640x480"));
	EXPECT_TRUE(options.ini_name_known("cdimono1.ini"));
	EXPECT_FALSE(options.ini_name_known("console.ini")) << "not there, not read";

	// with readconfig off nothing is read, nor noted
	emu_options off;
	off.set_default_value("inipath", path("ini").c_str());
	off.set_value("readconfig", "0", 151);
	vorn_options::parse_standard_inis(off, errors, &cdimono1());
	EXPECT_FALSE(off.ini_name_known("cdimono1.ini"));
}

// A file that is there but cannot be read is no absence: the log names it
// and says why, its settings are not taken, and the exit does not write
// over it.
TEST_F(vorn_options_test, a_file_that_cannot_be_read_is_reported_and_kept)
{
	struct row { const char *name; bool folder; const char *why; };
	const row rows[] = {
		{ "a folder in its place", true, "Is a directory" },
		{ "a failed open", false, "the host gave no reason" },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		// The first row leaves a folder where the second has to write a file, so the tree is
		// cleared each time.
		std::filesystem::remove_all(root / "ini");
		if (r.folder)
			std::filesystem::create_directories(root / "ini/cdimono1.ini");
		else
			write("ini/cdimono1.ini", "snapname held\n");
		emu_options opts;
		opts.set_default_value("inipath", path("ini").c_str());
		// Kept to show that the unreadable file changed nothing, "held" in particular.
		const std::string before = opts.value("snapname");
		// Declared outside the block because the scripted host and the capture end with it, before
		// the checks on the files themselves.
		std::string log;
		{
			scripted_host_files host;
			// A folder fails to read by itself; the ordinary file needs a scripted failure of its
			// open.
			if (!r.folder)
				testhost_vfs::fail(testhost_vfs::OPEN, 1);
			fetest::capture cap;
			vorn_options::parse_one_ini(opts, "cdimono1", 109, &errors);
			const std::vector<std::string> lines = cap.on(OSD_OUTPUT_CHANNEL_ERROR);
			ASSERT_EQ(lines.size(), 1U);
			log = lines[0];
			// on the host's screen during a start: the file first, in one short line
			EXPECT_EQ(cap.shown_on(OSD_OUTPUT_CHANNEL_ERROR),
					std::vector<std::string>{ "cdimono1.ini could not be read (" + std::string(r.why) + "): its settings are not used" });
		}
		EXPECT_EQ(log, "cdimono1.ini in " + path("ini") + " could not be read (" + r.why
				+ "): its settings are not used this session, and it is not written over\n");
		EXPECT_EQ(opts.value("snapname"), before);
		EXPECT_FALSE(opts.ini_name_known("cdimono1.ini"));
		// the exit's write of the settings keeps it
		EXPECT_EQ(1, image_manager::write_config(opts, "cdimono1.ini", nullptr));
		if (r.folder)
		{
			EXPECT_TRUE(std::filesystem::is_directory(root / "ini/cdimono1.ini"));
		}
		else
		{
			EXPECT_EQ(read("ini/cdimono1.ini"), "snapname held\n");
		}
	}
	// A file that cannot be read is reported on the error channel, not in the stream passed for
	// parse errors.
	EXPECT_EQ(errors.str(), "");
}

TEST_F(vorn_options_test, unknown_names_are_reported_only_from_the_system_file)
{
	write("ini/tulk.ini", "bogus_one 1\n");
	write("ini/console.ini", "bogus_two 1\n");
	write("ini/cdimono1.ini", "bogus_three 1\n");
	vorn_options::parse_standard_inis(options, errors, &cdimono1());
	const std::string text = errors.str();
	// Searching backwards from position 0 tests for a prefix: the report must open with the full
	// path of the system's file.
	EXPECT_EQ(text.rfind("While parsing " + path("ini/cdimono1.ini") + ":\n", 0), 0U) << text;
	EXPECT_NE(text.find("bogus_three"), std::string::npos);
	EXPECT_EQ(text.find("bogus_one"), std::string::npos);
	EXPECT_EQ(text.find("bogus_two"), std::string::npos);
}

TEST_F(vorn_options_test, bad_value_in_the_application_file_is_reported_once)
{
	// the first reading passes no error stream, the second reports
	write("ini/tulk.ini", "speed notanumber\n");
	vorn_options::parse_standard_inis(options, errors);
	const std::string text = errors.str();
	EXPECT_EQ(text.find("While parsing "), 0U);
	// The first report starts at 0, so a search from 1 can find only a second one.
	EXPECT_EQ(text.find("While parsing ", 1), std::string::npos) << text;
}

TEST_F(vorn_options_test, readconfig_off_in_the_first_file_stops_everything_after_it)
{
	// The first reading of tulk turns readconfig off, so even its second reading is not tried.
	write("ini/tulk.ini", "readconfig 0\n");
	write("ini/cdimono1.ini", "snapname system\n");
	fetest::capture cap;
	vorn_options::parse_standard_inis(options, errors, &cdimono1());
	EXPECT_EQ(attempted(cap), (std::vector<std::string>{ "tulk" }));
	EXPECT_STRNE(options.value("snapname"), "system");
}

TEST_F(vorn_options_test, readconfig_off_opens_and_prints_nothing)
{
	// Set before parsing starts, this stops even the first attempt at tulk, so no message appears
	// on any channel.
	options.set_value("readconfig", "0", 151);
	write("ini/cdimono1.ini", "snapname system\n");
	fetest::capture cap;
	vorn_options::parse_standard_inis(options, errors, &cdimono1());
	EXPECT_TRUE(cap.messages.empty());
	EXPECT_STRNE(options.value("snapname"), "system");
}

TEST_F(vorn_options_test, application_file_changing_inipath_moves_every_later_search)
{
	// The first reading of tulk moves inipath, so the second already finds other/tulk.ini, and
	// ini/console.ini is never used.
	write("ini/tulk.ini", "inipath " + path("other") + "\n");
	write("other/tulk.ini", "snapname second_tulk\n");
	write("other/console.ini", "state_directory other_console\n");
	write("ini/console.ini", "state_directory first_console\n");
	vorn_options::parse_standard_inis(options, errors, &cdimono1());
	EXPECT_STREQ(options.value("snapname"), "second_tulk");
	EXPECT_STREQ(options.value("state_directory"), "other_console");
}

TEST_F(vorn_options_test, system_resolves_the_selected_name)
{
	EXPECT_EQ(vorn_options::system(options), nullptr);
	options.set_system_name(std::string("cdimono1"));
	EXPECT_EQ(vorn_options::system(options), &cdimono1());
	fetest::capture cap;
	// No driver is passed here either, but the name now selected in the options supplies the
	// system, so its own file is tried last.
	vorn_options::parse_standard_inis(options, errors);
	EXPECT_EQ(attempted(cap).back(), "cdimono1");
}

TEST_F(vorn_options_test, hashpath_from_args_and_inis)
{
	// Held as a string so that the later comparison is by text and not by pointer.
	const std::string original = options.value("hashpath");
	write("ini/source/cdi.ini", "hashpath from_source\n");

	// A null value marks a row where hashpath must keep its default text and priority 0.
	struct row { std::vector<std::string> args; const char *value; int priority; };
	const row rows[] = {
		{ { "prog", "cdimono1" }, "from_source", 106 },
		{ { "prog", "cdimono1", "-hashpath", "from_cmdline" }, "from_cmdline", 151 },
		// a broken argument list is left to the real parse
		{ { "prog", "nosuchsystem" }, nullptr, 0 },
	};
	for (const row &r : rows)
	{
		emu_options target;
		target.set_default_value("inipath", path("ini").c_str());
		fetest::capture cap;
		// The early pass must swallow the unknown system name: it sets nothing and throws nothing.
		EXPECT_NO_THROW(vorn_options::populate_hashpath_from_args_and_inis(target, r.args));
		if (r.value)
		{
			EXPECT_STREQ(target.value("hashpath"), r.value) << r.args.back();
			EXPECT_EQ(target.get_entry("hashpath")->priority(), r.priority);
		}
		else
		{
			EXPECT_EQ(target.value("hashpath"), original) << r.args[1];
			EXPECT_EQ(target.get_entry("hashpath")->priority(), 0);
		}
	}
}

} // namespace
