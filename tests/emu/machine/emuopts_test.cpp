// The emulator's option table: defaults, types, ranges, names and the
// values it caches.
#include "emu/machine/emuopts.h"
#include "host/services/osdcore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using ot = core_options::option_type;

TEST(EmuOptions, TableShape)
{
	int headers = 0, options = 0;
	// Header rows have no name either, so a missing name alone does not end the table. The end is
	// the first row that has no name and is not a header.
	for (const options_entry *row = emu_options::s_option_entries; row->name || row->type == ot::HEADER; ++row)
		(row->type == ot::HEADER) ? ++headers : ++options;
	EXPECT_EQ(18, headers);
	EXPECT_EQ(144, options);

	emu_options o;
	// The entries are the 18 headers plus the 144 options; the closing row is not among them. The
	// indexing below relies on this check.
	ASSERT_EQ(162u, o.entries().size());
	// Rows for bare command-line words get generated names, numbered from 0 in table order.
	EXPECT_EQ("<UNADORNED0>", o.entries()[0]->name());
	EXPECT_EQ("<UNADORNED1>", o.entries()[1]->name());
	EXPECT_EQ("cdi_video_standard", o.entries()[2]->name());
	EXPECT_EQ(ot::HEADER, o.entries()[3]->type());
	EXPECT_STREQ("CORE CONFIGURATION OPTIONS", o.entries()[3]->description());
	EXPECT_EQ("http_root", o.entries().back()->name());
}

TEST(EmuOptions, DefaultsAndTypes)
{
	// The value is the default as text, exactly as the table spells it, so "1.0" and "1" would not
	// match.
	struct row { const char *name; const char *value; ot type; };
	const row rows[] = {
		{ "<UNADORNED0>", "", ot::STRING },
		{ "cdi_video_standard", "pal", ot::STRING },
		{ "readconfig", "1", ot::BOOLEAN },
		{ "writeconfig", "0", ot::BOOLEAN },
		{ "homepath", "system/vorn", ot::STRING },
		{ "rompath", "content/vorn", ot::STRING },
		{ "hashpath", "system/vorn/hash", ot::STRING },
		{ "inipath", "system/vorn/ini;system/vorn/ini/presets", ot::STRING },
		{ "fontpath", "system/vorn/", ot::STRING },
		{ "cfg_directory", "states/vorn/cfg", ot::STRING },
		{ "nvram_directory", "states/vorn/nvram", ot::STRING },
		{ "snapshot_directory", "screenshots/vorn", ot::STRING },
		{ "diff_directory", "system/vorn/diff", ot::STRING },
		{ "state", "", ot::STRING },
		{ "autosave", "0", ot::BOOLEAN },
		{ "rewind_capacity", "100", ot::INTEGER },
		{ "snapname", "%g/%i", ot::STRING },
		{ "statename", "%g", ot::STRING },
		{ "throttle", "1", ot::BOOLEAN },
		{ "sleep", "1", ot::BOOLEAN },
		{ "speed", "1.0", ot::FLOAT },
		{ "samplerate", "48000", ot::INTEGER },
		{ "mouse", "0", ot::BOOLEAN },
		{ "joystick", "1", ot::BOOLEAN },
		{ "lightgun", "0", ot::BOOLEAN },
		{ "joystick_map", "auto", ot::STRING },
		{ "joystick_deadzone", "0.3", ot::FLOAT },
		{ "joystick_saturation", "0.85", ot::FLOAT },
		{ "coin_impulse", "0", ot::INTEGER },
		{ "pause_brightness", "0.65", ot::FLOAT },
		{ "mouse_device", "mouse", ot::STRING },
		{ "paddle_device", "keyboard", ot::STRING },
		{ "comm_localhost", "0.0.0.0", ot::STRING },
		{ "comm_remotehost", "127.0.0.1", ot::STRING },
		{ "bios", "", ot::STRING },
		{ "ui", "cabinet", ot::STRING },
		{ "nvram_save", "1", ot::BOOLEAN },
		{ "http_port", "8080", ot::INTEGER },
	};
	emu_options o;
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		auto const e = o.get_entry(r.name);
		// Ends the test on an unknown name, because the entry is dereferenced below.
		ASSERT_TRUE(e);
		EXPECT_STREQ(r.value, o.value(r.name));
		EXPECT_EQ(r.type, e->type());
		// Priority 0 marks a value that nothing has set yet, so a set at a higher priority
		// replaces it.
		EXPECT_EQ(0, e->priority());
	}
	// The typed readers convert the same stored text that the loop compared.
	EXPECT_TRUE(o.bool_value("joystick"));
	EXPECT_EQ(48000, o.int_value("samplerate"));
	EXPECT_FLOAT_EQ(0.85f, o.float_value("joystick_saturation"));
	EXPECT_STREQ("path to hash files", o.description("hashpath"));
	EXPECT_STREQ("Revu-Z television standard (pal or ntsc)", o.description("cdi_video_standard"));
}

TEST(EmuOptions, SynonymsAndNegations)
{
	emu_options o;
	// Compares the entries themselves, not their values: a synonym is another key to the same
	// entry, so setting through one name shows under the others.
	for (const char *n : { "rp", "biospath", "bp" })
		EXPECT_EQ(o.get_entry("rompath"), o.get_entry(n)) << n;
	for (const char *n : { "hash_directory", "hash" })
		EXPECT_EQ(o.get_entry("hashpath"), o.get_entry(n)) << n;
	// The negated names lead to the same entry too. There is no separate inverse option to keep in
	// step.
	for (const char *n : { "rc", "noreadconfig", "norc" })
		EXPECT_EQ(o.get_entry("readconfig"), o.get_entry(n)) << n;
	EXPECT_EQ(o.get_entry("joystick_deadzone"), o.get_entry("jdz"));

	// The first word is the program and is skipped, and the bare "cdimono1" fills the first
	// unnamed row. A boolean takes no value: "-norc" stores false by itself, and "-joy" leaves
	// "-sr" to be read as the next option.
	o.parse_command_line({ "program", "cdimono1", "-rp", "/roms", "-norc", "-joy", "-sr", "22050" }, emu_options::PRIORITY_CMDLINE);
	EXPECT_STREQ("cdimono1", o.value("<UNADORNED0>"));
	EXPECT_STREQ("/roms", o.value("rompath"));
	EXPECT_FALSE(o.bool_value("readconfig"));
	EXPECT_EQ(22050, o.int_value("samplerate"));
}

TEST(EmuOptions, Ranges)
{
	struct row { const char *name; const char *lo; const char *hi; const char *below; const char *above; };
	const row rows[] = {
		{ "samplerate", "1000", "1000000", "999", "1000001" },
		{ "frameskip", "0", "10", "-1", "11" },
		{ "speed", "0.01", "100", "0.001", "100.5" },
		{ "rewind_capacity", "1", "2048", "0", "2049" },
		{ "speaker_report", "0", "4", "-1", "5" },
		{ "joystick_deadzone", "0.00", "1", "-0.1", "1.1" },
		{ "brightness", "0.1", "2.0", "0.05", "2.5" },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		// A new table for each row, so no value or priority carries over.
		emu_options o;
		// Copied into a string, because the value is changed before the comparison with the
		// default.
		const std::string def = o.value(r.name);
		o.set_value(r.name, r.lo, 151);
		// A second value of equal priority replaces the first, so both bounds can be set at 151.
		o.set_value(r.name, r.hi, 151);
		EXPECT_STREQ(r.hi, o.value(r.name)) << "bounds are inclusive";
		// The refused values come in at 160, above the 151 already stored. Their priority would
		// have let them win, so only the range check can have stopped them.
		EXPECT_THROW(o.set_value(r.name, r.below, 160), options_warning_exception);
		EXPECT_THROW(o.set_value(r.name, r.above, 160), options_warning_exception);
		EXPECT_STREQ(r.hi, o.value(r.name)) << "a refused value keeps the old one";
		o.revert();
		EXPECT_EQ(def, o.value(r.name));
	}
	emu_options o;
	// The boolean row does not take words such as "yes".
	EXPECT_THROW(o.set_value("joystick", "yes", 151), options_warning_exception);
	// The integer setter goes through the same range check: 10 is below the lower bound of 1000.
	EXPECT_THROW(o.set_int_value("samplerate", 10), options_warning_exception);

	// the volume row has no range: its readers keep their own limits
	EXPECT_STREQ("", o.get_entry("volume")->minimum());
	EXPECT_STREQ("", o.get_entry("volume")->maximum());
	for (const char *v : { "-1000", "1000" })
	{
		// Set through the synonym and read through the full name. Both values are stored
		// unchanged.
		o.set_value("vol", v, 151);
		EXPECT_STREQ(v, o.value("volume"));
	}
}

TEST(EmuOptions, SettingByNameAndUnknownNames)
{
	emu_options o;
	o.set_value("rompath", std::string("/a;/b"));
	EXPECT_STREQ("/a;/b", o.value("rp"));
	// Without a priority argument, set_value counts as the command line.
	EXPECT_EQ(emu_options::PRIORITY_CMDLINE, o.get_entry("rompath")->priority());
	o.set_int_value("mouse", 1);
	EXPECT_TRUE(o.bool_value("mouse"));
	// 101 beats the untouched default of 0. The same priority loses below, where rompath already
	// holds a command-line value, and that set is dropped without an exception.
	o.set_value("cdi_video_standard", "ntsc", 101);
	EXPECT_STREQ("ntsc", o.value("cdi_video_standard"));
	o.set_value("rompath", "from ini", 101);
	EXPECT_STREQ("/a;/b", o.value("rompath")) << "an ini value does not beat the command line";
	EXPECT_FALSE(o.exists("nosuch"));
	// Reading an unknown name quietly gives an empty string or 0, so exists is the way to tell it
	// from an empty option. Setting one throws, and with the error type rather than the warning
	// used for bad values.
	EXPECT_STREQ("", o.value("nosuch"));
	EXPECT_EQ(0, o.int_value("nosuch"));
	EXPECT_THROW(o.set_value("nosuch", "1"), options_error_exception);
}

TEST(EmuOptions, PrioritiesAndRevert)
{
	emu_options o;
	o.set_value("rompath", "ini", 101);
	// 100 is below the stored 101, so this set has no effect.
	o.set_value("rompath", "lower", 100);
	EXPECT_STREQ("ini", o.value("rompath"));
	o.set_value("inipath", "cli", 151);
	o.set_value("inipath", "ini", 105);
	EXPECT_STREQ("cli", o.value("inipath"));
	// Resets the entries whose priority lies from 0 to 110. rompath was set at 101 and returns to
	// its default; inipath was set at 151 and stays.
	o.revert(110, 0);
	EXPECT_STREQ("content/vorn", o.value("rompath"));
	EXPECT_STREQ("cli", o.value("inipath"));
	// Without arguments the range also takes in 151, so inipath falls back as well.
	o.revert();
	EXPECT_STREQ("system/vorn/ini;system/vorn/ini/presets", o.value("inipath"));
}

TEST(EmuOptions, CachedValues)
{
	emu_options o;
	// These accessors return cached copies that must follow the table through sets, refused sets
	// and reverts. The first five lines fix the values they start with.
	EXPECT_EQ(0, o.coin_impulse());
	EXPECT_FALSE(o.joystick_contradictory());
	EXPECT_TRUE(o.sleep());
	EXPECT_FALSE(o.refresh_speed());
	EXPECT_EQ(emu_options::ui_option::cabinet, o.ui());

	o.set_value("coin_impulse", "-1", 151);
	EXPECT_EQ(-1, o.coin_impulse());
	// The text is not a number, so it is refused and the earlier -1 must survive in the cache too.
	EXPECT_THROW(o.set_value("coin_impulse", "abc", 151), options_warning_exception);
	EXPECT_EQ(-1, o.coin_impulse()) << "a refused value leaves the cache";

	o.set_value("joy_contradictory", "1", 151);
	o.set_value("rs", "1", 151);
	EXPECT_TRUE(o.joystick_contradictory());
	EXPECT_TRUE(o.refresh_speed());

	o.set_value("sleep", "0", 151);
	EXPECT_FALSE(o.sleep());
	o.revert(110, 0);
	EXPECT_FALSE(o.sleep()) << "a command-line value survives the start-up revert";
	// The upper bound is inclusive: 151 now covers the value that the revert up to 110 left alone.
	o.revert(151, 0);
	EXPECT_TRUE(o.sleep());

	struct ui_case { const char *text; emu_options::ui_option style; };
	// Only the exact text "simple" selects the simple style. Other case or a trailing space falls
	// back to the cabinet instead of raising an error.
	const ui_case cases[] = {
		{ "simple", emu_options::ui_option::simple },
		{ "Simple", emu_options::ui_option::cabinet },
		{ "SIMPLE", emu_options::ui_option::cabinet },
		{ "simple ", emu_options::ui_option::cabinet },
		{ "cabinet", emu_options::ui_option::cabinet },
	};
	for (const ui_case &c : cases)
	{
		// Moves the cache away from the default first. Without this, a set that did nothing would
		// pass for a fallback to cabinet.
		o.set_value("ui", "simple", 151);
		o.set_value("ui", c.text, 151);
		EXPECT_EQ(c.style, o.ui()) << c.text;
	}
	o.set_value("ui", "simple", 151);
	o.revert();
	EXPECT_EQ(emu_options::ui_option::cabinet, o.ui()) << "revert runs the handler";
}

TEST(EmuOptions, SupportModes)
{
	for (auto mode : { emu_options::option_support::full, emu_options::option_support::general_and_system, emu_options::option_support::general_only })
	{
		emu_options o(mode);
		EXPECT_EQ(mode, o.support());
		// The mode does not change the size of the table; the general_only mode still has the rows
		// for bare words.
		EXPECT_EQ(162u, o.entries().size());
		o.set_value("<UNADORNED0>", "cdimono1", 151);
		EXPECT_STREQ("cdimono1", o.value("<UNADORNED0>"));
	}
}

} // anonymous namespace

namespace {

// Collects messages for as long as it lives: the constructor puts it on the output stack and the
// destructor takes it off. It belongs in a local variable, so that outputs come off in the reverse
// order of going on.
struct message_capture : osd_output
{
	message_capture() { osd_output::push(this); }
	~message_capture() override { osd_output::pop(this); }
	// Keeps messages of any channel and passes nothing on.
	void output_callback(osd_output_channel, pack const &args) override { messages.push_back(util::string_format(args)); }
	std::vector<std::string> messages;
};

// The early pass over the command line knows no image options: the disc
// path after "-cdrom" reads as a software name and must not be looked up.
TEST(EmuOptions, SetWithoutSoftwareOptionsKeepsTheNameUnlookedUp)
{
	emu_options scratch(emu_options::option_support::general_and_system);
	// Created after the options, so only messages from the parse are collected.
	message_capture capture;
	// "cdimono1" is the first bare word. Since "-cdrom" is unknown here, the path after it becomes
	// the second one and is kept as the software name.
	scratch.parse_command_line({ "kiro_cdi", "cdimono1", "-cdrom", "/d/disc.cue" }, emu_options::PRIORITY_CMDLINE, true);
	// front is evaluated only when the check fails, and then the list has an element.
	EXPECT_TRUE(capture.messages.empty()) << capture.messages.front();
	EXPECT_EQ(scratch.software_name(), "/d/disc.cue");
}

} // anonymous namespace
