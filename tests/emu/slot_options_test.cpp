// The option set following the selected system: system and software
// names and the image options of the system's devices.
#include "emu/emuopts.h"

#include "emu/image_interface.h"
#include "config_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sotest { class so_cdrom_device; }
// Declared before the class because its constructor passes SO_CDROM to device_t; the matching
// definition has to wait until the class is complete.
DECLARE_DEVICE_TYPE(SO_CDROM, sotest::so_cdrom_device)

namespace sotest {

// a CD-ROM drive standing in for the real device
class so_cdrom_device : public device_t, public device_image_interface
{
public:
	so_cdrom_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		device_t(mconfig, SO_CDROM, tag, owner, clock), device_image_interface(mconfig, *this) {}

	// The image type, not the device's tag, decides the option names: a drive tagged "cd" below is
	// still set through "cdrom".
	iodevice_t image_type() const noexcept override { return IO_CDROM; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return false; }
	bool is_creatable() const noexcept override { return false; }
	bool must_be_loaded() const noexcept override { return false; }
	bool is_reset_on_load() const noexcept override { return false; }
	const char *file_extensions() const noexcept override { return "chd,cue"; }

protected:
	void device_start() override {}
};

} // namespace sotest

DEFINE_DEVICE_TYPE(SO_CDROM, sotest::so_cdrom_device, "so_cdrom", "Test CD-ROM")

namespace {

// lets a test select a system that is not in the system table
class test_options : public emu_options
{
public:
	using emu_options::emu_options;
	using emu_options::select_system;
};

using ot = core_options::option_type;
using support = emu_options::option_support;

TEST(SlotOptions, SelectingASystemKeepsItThroughReverts)
{
	emu_options o;
	// This entry takes the first bare command-line argument, the system name. Setting it also
	// selects the system, and 151 is stored as the entry's priority.
	o.set_value("<UNADORNED0>", "cdimono1", 151);
	ASSERT_NE(nullptr, o.system());
	EXPECT_STREQ("cdimono1", o.system_name());
	EXPECT_STREQ("cdimono1", o.value("<UNADORNED0>"));
	EXPECT_EQ(151, o.get_entry("<UNADORNED0>")->priority());

	o.revert(110, 0);
	// The range 0 to 255 takes in priority 151, yet the system must stay selected.
	o.revert(255, 0);
	EXPECT_STREQ("cdimono1", o.system_name());
}

TEST(SlotOptions, ImageDevicesGetEntriesUnderTheirNames)
{
	// Declared before the options, so the driver outlives the object that has it selected.
	const game_driver sys = cfgtest::make_driver(cfgtest::CONFIG_TEST_ROOT, "sotest", "0", 0, [] (machine_config &config, device_t &) {
		config.device_add("cd", SO_CDROM, 0);
	});

	test_options o;
	o.select_system(&sys);
	// The 161 entries present without image options, plus a header at index 161 and one entry for
	// the drive behind it.
	ASSERT_EQ(163u, o.entries().size());
	EXPECT_EQ(ot::HEADER, o.entries()[161]->type());
	EXPECT_STREQ("IMAGE DEVICES", o.entries()[161]->description());
	EXPECT_EQ((std::vector<std::string>{ "cdrom", "cdrm", "cdrom1", "cdrm1" }), o.entries().back()->names());
	EXPECT_STREQ("", o.value("cdrom"));

	// "-cdrom" under any of its names sets the device's image option
	o.parse_command_line({ "prog", "-cdrm1", "disc.chd" }, 151);
	// The entry and the image option are two views of one value: setting it through the alias
	// "cdrm1" must show in both, and it must outlast the revert below.
	EXPECT_EQ("disc.chd", o.image_option("cdrom").value());
	EXPECT_STREQ("disc.chd", o.value("cdrom"));
	EXPECT_EQ(151, o.get_entry("cdrom")->priority());
	o.revert(255, 0);
	EXPECT_EQ("disc.chd", o.image_option("cdrom").value());

	// dropping the system drops the option and every name of its entry
	o.select_system(nullptr);
	EXPECT_EQ(nullptr, o.find_image_option("cdrom"));
	for (const char *name : { "cdrom", "cdrm", "cdrom1", "cdrm1" })
		EXPECT_FALSE(o.exists(name)) << name;
}

TEST(SlotOptions, ReselectingSwitchingAndClearing)
{
	emu_options o;
	o.set_system_name(std::string_view("cdimono1"));
	o.set_software("");
	// Acts as a marker: it survives choosing the same system again and vanishes when the system
	// changes.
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
	// Directory and extension are dropped to find the system, while the attempted name keeps the
	// text as given.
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
	// The failed selection must leave the previous system in place.
	EXPECT_STREQ("cdimono1", o.system_name());
}

TEST(SlotOptions, ModesWithoutImageOptions)
{
	emu_options system_only(support::general_and_system);
	system_only.set_value("<UNADORNED0>", "cdimono1", 151);
	EXPECT_STREQ("cdimono1", system_only.system_name());
	// The system is selected, but its drive adds neither a header nor an entry, so the count stays
	// at 161 instead of 163.
	EXPECT_EQ(161u, system_only.entries().size());
	EXPECT_EQ(nullptr, system_only.find_image_option("cdrom"));

	emu_options general(support::general_only);
	// With general options alone the value is accepted without an exception, but no system is
	// looked up.
	general.set_value("<UNADORNED0>", "cdimono1", 151);
	EXPECT_EQ(nullptr, general.system());
	EXPECT_EQ(161u, general.entries().size());
}

TEST(SlotOptions, SoftwareNeedsASystem)
{
	emu_options o;
	try
	{
		// The second bare argument names software, which is meaningful just within a system, so
		// setting it first must throw and leave the software name empty.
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
	// listmedia and listdevices select a system given by its exact name. A wildcard selects none,
	// and neither does listroms, even with an exact name.
	const row rows[] = {
		{ "listmedia", { "cdimono1" }, "cdimono1" },
		{ "listdevices", { "cdi910" }, "cdi910" },
		{ "listmedia", { "cdi*" }, "" },
		{ "listroms", { "cdimono1" }, "" },
	};
	for (const row &r : rows)
	{
		// A new option set per row, so a system selected by one command cannot carry over to the
		// next.
		emu_options o;
		o.add_entry({ r.command }, "list", ot::COMMAND);
		std::vector<std::string> args{ "prog", std::string("-") + r.command };
		args.insert(args.end(), r.args.begin(), r.args.end());
		o.parse_command_line(args, 151);
		EXPECT_STREQ(r.system, o.system_name()) << r.command << ' ' << r.args[0];
	}
}

} // anonymous namespace
