// The option set following the selected system: system and software
// names and the image options of the system's devices.
#include "emu/emuopts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ot = core_options::option_type;
using support = emu_options::option_support;

TEST(SlotOptions, SelectingASystemKeepsItThroughReverts)
{
	emu_options o;
	o.set_value("<UNADORNED0>", "cdimono1", 151);
	ASSERT_NE(nullptr, o.system());
	EXPECT_STREQ("cdimono1", o.system_name());
	EXPECT_STREQ("cdimono1", o.value("<UNADORNED0>"));
	EXPECT_EQ(151, o.get_entry("<UNADORNED0>")->priority());

	o.revert(110, 0);
	o.revert(255, 0);
	EXPECT_STREQ("cdimono1", o.system_name());
}

TEST(SlotOptions, ReselectingSwitchingAndClearing)
{
	emu_options o;
	o.set_system_name(std::string_view("cdimono1"));
	o.set_software("");
	o.set_software(std::string("game"));

	// the same system again changes nothing
	o.set_system_name(std::string("cdimono1"));
	EXPECT_EQ("game", o.software_name());
	EXPECT_STREQ("cdimono1", o.system_name());

	// another system clears the software name; its own options are fresh
	o.set_system_name(std::string("cdi910"));
	EXPECT_EQ("", o.software_name());
	EXPECT_STREQ("cdi910", o.system_name());

	// no system: no image options and no entries for them
	o.set_system_name(std::string());
	EXPECT_EQ(nullptr, o.system());
	EXPECT_EQ(nullptr, o.find_image_option("cdrom"));
	EXPECT_FALSE(o.exists("cdrom"));
	EXPECT_FALSE(o.exists("cdrm"));
	EXPECT_STREQ("", o.value("<UNADORNED0>"));
}

TEST(SlotOptions, SystemNamesFromPathsAndUnknownNames)
{
	emu_options o;
	o.set_system_name(std::string("roms/cdimono1.zip"));
	EXPECT_STREQ("cdimono1", o.system_name());
	EXPECT_EQ("roms/cdimono1.zip", o.attempted_system_name());

	try
	{
		o.set_system_name(std::string("nosuch/thing.zip"));
		FAIL() << "unknown system accepted";
	}
	catch (const options_error_exception &e)
	{
		EXPECT_STREQ("Unknown system 'nosuch/thing.zip'", e.what());
	}
	EXPECT_STREQ("cdimono1", o.system_name());
}

TEST(SlotOptions, ModesWithoutImageOptions)
{
	emu_options system_only(support::general_and_system);
	system_only.set_value("<UNADORNED0>", "cdimono1", 151);
	EXPECT_STREQ("cdimono1", system_only.system_name());
	EXPECT_EQ(161u, system_only.entries().size());
	EXPECT_EQ(nullptr, system_only.find_image_option("cdrom"));

	emu_options general(support::general_only);
	general.set_value("<UNADORNED0>", "cdimono1", 151);
	EXPECT_EQ(nullptr, general.system());
	EXPECT_EQ(161u, general.entries().size());
}

TEST(SlotOptions, SoftwareNeedsASystem)
{
	emu_options o;
	try
	{
		o.set_value("<UNADORNED1>", "game", 151);
		FAIL() << "software without a system accepted";
	}
	catch (const options_error_exception &e)
	{
		EXPECT_STREQ("Cannot specify software without specifying system", e.what());
	}
	EXPECT_EQ("", o.software_name());
}

TEST(SlotOptions, ListCommandsSelectTheirSystem)
{
	struct row { const char *command; std::vector<std::string> args; const char *system; };
	const row rows[] = {
		{ "listmedia", { "cdimono1" }, "cdimono1" },
		{ "listdevices", { "cdi910" }, "cdi910" },
		{ "listmedia", { "cdi*" }, "" },
		{ "listroms", { "cdimono1" }, "" },
	};
	for (const row &r : rows)
	{
		emu_options o;
		o.add_entry({ r.command }, "list", ot::COMMAND);
		std::vector<std::string> args{ "prog", std::string("-") + r.command };
		args.insert(args.end(), r.args.begin(), r.args.end());
		o.parse_command_line(args, 151);
		EXPECT_STREQ(r.system, o.system_name()) << r.command << ' ' << r.args[0];
	}
}

} // anonymous namespace
