// The option set following the selected system: system and software
// names and the image options of the system's devices.
#include "emu/machine/emuopts.h"

#include "emu/emu_exception.h"
#include "emu/media/image_interface.h"
#include "emu/media/slot_interface.h"
#include "emu/machine/config_fixture.h"
#include "emu/machine/device_fixture.h"
#include "softlist_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sotest {
class so_cdrom_device;
class so_slot_device;
class so_card_device;
} // namespace sotest
extern const emu::detail::device_type_impl<sotest::so_cdrom_device> SO_CDROM;
extern const emu::detail::device_type_impl<sotest::so_slot_device> SO_SLOT;
extern const emu::detail::device_type_impl<sotest::so_card_device> SO_CARD;

namespace sotest {

// a CD-ROM drive standing in for the real device
class so_cdrom_device : public device_t, public device_image_interface
{
public:
	so_cdrom_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		device_t(mconfig, SO_CDROM, tag, owner, clock), device_image_interface(mconfig, *this) {}

	iodevice_t image_type() const noexcept override { return IO_CDROM; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return false; }
	bool is_creatable() const noexcept override { return false; }
	bool must_be_loaded() const noexcept override { return false; }
	bool is_reset_on_load() const noexcept override { return false; }
	const char *file_extensions() const noexcept override { return "chd,cue"; }
	const char *image_interface() const noexcept override { return "cdi_cdrom"; }

protected:
	void device_start() override {}
};

// a slot taking one kind of card, "card" by default
class so_slot_device : public device_t, public device_slot_interface
{
public:
	so_slot_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		device_t(mconfig, SO_SLOT, tag, owner, clock), device_slot_interface(static_cast<device_t &>(*this))
	{
		option_add("card", SO_CARD);
		option_add("other", SO_CARD);
		set_default_option("card");
	}

protected:
	void device_start() override {}
};

class so_card_device : public device_t
{
public:
	so_card_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		device_t(mconfig, SO_CARD, tag, owner, clock) {}

protected:
	void device_start() override {}
};

} // namespace sotest

DEFINE_DEVICE_TYPE(SO_CDROM, sotest::so_cdrom_device, "so_cdrom", "Test CD-ROM")
DEFINE_DEVICE_TYPE(SO_SLOT, sotest::so_slot_device, "so_slot", "Test Slot")
DEFINE_DEVICE_TYPE(SO_CARD, sotest::so_card_device, "so_card", "Test Card")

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

// a system with image devices, an optional slot and a software list "cdi"
// that fill() stocks each time the configuration is built
std::function<void (devtest::test_software_list &)> g_software_fill;
int g_drives = 1;
bool g_software_slot = false;
const char *g_filter = nullptr;

void software_machine(machine_config &config, device_t &root)
{
	for (int i = 0; i < g_drives; i++)
		config.device_add(i ? "cd2" : "cd", SO_CDROM, 0);
	if (g_software_slot)
		config.device_add("exp", SO_SLOT, 0);
	if (g_software_fill)
	{
		auto list = std::make_unique<devtest::test_software_list>(config, "swlist", &root, 0);
		list->set_list_name("cdi");
		list->set_filter(g_filter);
		g_software_fill(static_cast<devtest::test_software_list &>(root.subdevices().append(std::move(list))));
	}
}

game_driver software_system(const char *name, int drives, std::function<void (devtest::test_software_list &)> fill,
		bool with_slot = false, const char *filter = nullptr)
{
	g_drives = drives;
	g_software_fill = std::move(fill);
	g_software_slot = with_slot;
	g_filter = filter;
	return cfgtest::make_driver(cfgtest::CONFIG_TEST_ROOT, name, "0", 0, &software_machine);
}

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

TEST(SlotOptions, ImageDevicesGetEntriesUnderTheirNames)
{
	const game_driver sys = cfgtest::make_driver(cfgtest::CONFIG_TEST_ROOT, "sotest", "0", 0, [] (machine_config &config, device_t &) {
		config.device_add("cd", SO_CDROM, 0);
	});

	test_options o;
	o.select_system(&sys);
	ASSERT_EQ(164u, o.entries().size());
	EXPECT_EQ(ot::HEADER, o.entries()[162]->type());
	EXPECT_STREQ("IMAGE DEVICES", o.entries()[162]->description());
	EXPECT_EQ((std::vector<std::string>{ "cdrom", "cdrm", "cdrom1", "cdrm1" }), o.entries().back()->names());
	EXPECT_STREQ("", o.value("cdrom"));

	// "-cdrom" under any of its names sets the device's image option
	o.parse_command_line({ "prog", "-cdrm1", "disc.chd" }, 151);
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

	// asking for an option of no device is an error and makes none
	try
	{
		o.image_option("cdrom");
		ADD_FAILURE() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ("No image option for device 'cdrom'", err.what());
	}
	EXPECT_EQ(nullptr, o.find_image_option("cdrom"));
	// the same holds for slots: no null reference for an unknown name
	try
	{
		o.slot_option("exp");
		ADD_FAILURE() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ("No slot option for slot 'exp'", err.what());
	}

	// machines built by hand add theirs; adding again keeps the value
	o.add_image_option("cdrom").specify("hand.chd");
	EXPECT_EQ("hand.chd", o.add_image_option("cdrom").value());
	EXPECT_EQ(o.find_image_option("cdrom"), &o.image_option("cdrom"));
}

TEST(SlotOptions, ReselectingSwitchingAndClearing)
{
	const game_driver sys = software_system("sotest", 1, [] (devtest::test_software_list &list) {
		list.add_item("game").add_part("cdrom", "cdi_cdrom");
	});
	test_options o;
	o.set_system_name(std::string_view("cdimono1"));
	o.select_system(&sys);
	o.set_software("");
	o.set_software(std::string("game"));
	ASSERT_EQ("game", o.software_name());

	// the same system again changes nothing
	o.select_system(&sys);
	EXPECT_EQ("game", o.software_name());
	EXPECT_EQ("cdi:game:cdrom", o.image_option("cdrom").value());

	// another system clears the software name; its own options are fresh
	o.set_system_name(std::string("cdi910"));
	EXPECT_EQ("", o.software_name());
	EXPECT_STREQ("cdi910", o.system_name());
	// cdi910 has a drive of its own
	EXPECT_NE(nullptr, o.find_image_option("cdrom"));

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
	EXPECT_EQ(162u, system_only.entries().size());
	EXPECT_EQ(nullptr, system_only.find_image_option("cdrom"));

	emu_options general(support::general_only);
	general.set_value("<UNADORNED0>", "cdimono1", 151);
	EXPECT_EQ(nullptr, general.system());
	EXPECT_EQ(162u, general.entries().size());
}

TEST(SlotOptions, SlotEntriesAndCardSpecifications)
{
	const game_driver sys = software_system("sotest", 1, nullptr, true);
	test_options o;
	o.select_system(&sys);
	ASSERT_NE(nullptr, o.find_slot_option("exp"));
	EXPECT_TRUE(o.header_exists("SLOT DEVICES"));
	EXPECT_EQ(nullptr, o.core_options::value("exp")); // none until specified
	EXPECT_EQ("card", o.slot_option("exp").value());

	// through the table: the entry shows what was specified, and the
	// configuration follows the card
	o.set_value("exp", "other,bios=3", 151);
	EXPECT_STREQ("other,bios=3", o.value("exp"));
	EXPECT_EQ("other", o.slot_option("exp").value());
	EXPECT_EQ("3", o.slot_option("exp").bios());
	EXPECT_EQ(151, o.get_entry("exp")->priority());
	EXPECT_THROW(o.set_value("exp", "nosuch", 151), emu_fatalerror);

	o.select_system(nullptr);
	EXPECT_EQ(nullptr, o.find_slot_option("exp"));
	EXPECT_FALSE(o.exists("exp"));
}

TEST(SlotOptions, CardTexts)
{
	// a slot option standing alone, so no configuration checks the card
	emu_options o;
	::slot_option &opt = o.add_slot_option("exp", "card");
	struct row { const char *text; const char *card; const char *bios; };
	const row rows[] = {
		{ "card,bios=2", "card", "2" },
		{ "card", "card", "" },      // the card alone clears the BIOS
		{ ",bios=x", "", "x" },
		{ "a,b", "a,b", "" },        // a comma alone belongs to the name
		{ "other,bios=b,bios=c", "other", "b,bios=c" },
	};
	for (const row &r : rows)
	{
		opt.specify(std::string_view(r.text));
		EXPECT_EQ(r.card, opt.value()) << r.text;
		EXPECT_EQ(r.bios, opt.bios()) << r.text;
		EXPECT_EQ(r.text, opt.specified_value()) << r.text;
	}

	// a BIOS for an unspecified slot keeps the card in effect, whether the
	// default or the one the software picked
	::slot_option &fresh = o.add_slot_option("loose", "card");
	EXPECT_EQ("", fresh.specified_value());
	fresh.set_bios("2");
	EXPECT_TRUE(fresh.specified());
	EXPECT_EQ("card,bios=2", fresh.specified_value());
	::slot_option &picked = o.add_slot_option("picked", "card");
	picked.set_default_card_software("other");
	picked.set_bios("1");
	EXPECT_EQ("other,bios=1", picked.specified_value());
}

TEST(SlotOptions, SoftwareIsSpreadOntoImagesAtTopPriority)
{
	const game_driver sys = software_system("sotest", 1, [] (devtest::test_software_list &list) {
		list.add_item("game").add_part("cdrom", "cdi_cdrom");
		list.add_item("other").add_part("cdrom", "cdi_cdrom");
	});
	test_options o;
	o.select_system(&sys);
	o.set_value("<UNADORNED1>", "cdi:game", 151);
	EXPECT_EQ("cdi:game", o.software_name());
	EXPECT_EQ("cdi:game:cdrom", o.image_option("cdrom").value());
	EXPECT_EQ(255, o.get_entry("cdrom")->priority());

	// an ini or command-line value no longer changes it
	o.set_value("cdrom", "disc.chd", 151);
	EXPECT_EQ("cdi:game:cdrom", o.image_option("cdrom").value());

	// a name alone finds the item in the first list that has it
	test_options plain;
	plain.select_system(&sys);
	plain.set_software("other");
	EXPECT_EQ("cdi:other:cdrom", plain.image_option("cdrom").value());
}

TEST(SlotOptions, RequirementsAndSlotDefaults)
{
	const auto fill = [] (devtest::test_software_list &list) {
		software_info &game = list.add_item("game");
		game.add_part("cdrom", "cdi_cdrom").add_feature("requirement", "base");
		game.add_shared_feature("exp_default", "other");
		game.add_shared_feature("_default", "ignored");
		list.add_item("base").add_part("cdrom", "cdi_cdrom");
	};

	// two drives: the required item takes the second one
	const game_driver two = software_system("sotest", 2, fill, true);
	test_options o;
	o.select_system(&two);
	o.set_software("game");
	EXPECT_EQ("cdi:game:cdrom", o.image_option("cdrom1").value());
	EXPECT_EQ("cdi:base:cdrom", o.image_option("cdrom2").value());
	EXPECT_EQ("other", o.slot_option("exp").value());
	EXPECT_TRUE(o.slot_option("exp").specified());
	EXPECT_EQ(255, o.get_entry("exp")->priority());

	// one drive: the requirement is dropped without a word
	const game_driver one = software_system("sotest", 1, fill, true);
	test_options single;
	single.select_system(&one);
	devtest::capture_output out;
	single.set_software("game");
	EXPECT_EQ("cdi:game:cdrom", single.image_option("cdrom").value());
	EXPECT_TRUE(out.messages.empty());
}

TEST(SlotOptions, SoftwareFailures)
{
	// a system without lists knows no software names at all
	{
		const game_driver sys = software_system("sotest", 1, nullptr);
		test_options o;
		o.select_system(&sys);
		try
		{
			o.set_software("game");
			FAIL() << "software accepted without a list";
		}
		catch (const emu_fatalerror &e)
		{
			EXPECT_EQ(3, e.exitcode());
			EXPECT_STREQ("Error: unknown option: game\n", e.what());
		}
		EXPECT_EQ("", o.software_name());
	}

	const game_driver sys = software_system("sotest", 1, [] (devtest::test_software_list &list) {
		list.add_item("game").add_part("cdrom", "cdi_cdrom").add_feature("compatibility", "NTSC");
		software_info &slotted = list.add_item("slotted");
		slotted.add_part("cdrom", "cdi_cdrom");
		slotted.add_shared_feature("nosuch_default", "card");
	}, false, "PAL");

	struct row { const char *name; const char *message; bool matches; };
	const row rows[] = {
		{ "game", "Software 'game' is incompatible with system 'sotest'\n", true },
		{ "nosuch", "", true },
		{ "slotted", "Could not assign software option", false },
	};
	for (const row &r : rows)
	{
		test_options o;
		o.select_system(&sys);
		devtest::capture_output out;
		try
		{
			o.set_software(r.name);
			ADD_FAILURE() << r.name << " accepted";
		}
		catch (const options_error_exception &e)
		{
			EXPECT_STREQ(r.message, e.what()) << r.name;
		}
		EXPECT_EQ("", o.software_name()) << r.name;
		const std::vector<std::string> errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		EXPECT_EQ(r.matches, !errors.empty() && errors[0].find("approximately matches") != std::string::npos) << r.name;
	}

	// what an earlier pass assigned stays
	test_options o;
	o.select_system(&sys);
	EXPECT_THROW(o.set_software("slotted"), options_error_exception);
	EXPECT_EQ("cdi:slotted:cdrom", o.image_option("cdrom").value());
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
