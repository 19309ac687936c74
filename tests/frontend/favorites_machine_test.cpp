// Favourites of a running machine with software-list items mounted.
#include "frontend/favorites.h"

#include "emu/machine/driver_device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/image_interface.h"
#include "emu/media/softlist_dev.h"
#include "frontend/ui_options.h"
#include "util/hash_collection.h"

#include "emu/media/softlist_fixture.h"
#include "frontend_fixture.h"

#include <optional>

namespace {

// an image device that opens software parts as its image
class fav_image_device : public device_t, public device_image_interface
{
public:
	fav_image_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	iodevice_t image_type() const noexcept override { return IO_CDROM; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return false; }
	bool is_creatable() const noexcept override { return false; }
	bool must_be_loaded() const noexcept override { return false; }
	bool is_reset_on_load() const noexcept override { return false; }
	const char *file_extensions() const noexcept override { return "bin"; }
	// The same string as the interface start() gives each software part, since a part is matched
	// to a drive by its interface.
	const char *image_interface() const noexcept override { return "cdi_cdrom"; }
	const software_list_loader &get_software_list_loader() const override { return image_software_list_loader::instance(); }

protected:
	void device_start() override {}
};

class fav_state : public driver_device
{
public:
	fav_state(const machine_config &mconfig, device_type type, const char *tag) : driver_device(mconfig, type, tag) {}
};

} // namespace

// Defined ahead of the constructor below, which passes FAV_IMAGE to device_t.
DEFINE_DEVICE_TYPE(FAV_IMAGE, fav_image_device, "fav_image", "Favourite Test Image")

namespace {

fav_image_device::fav_image_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FAV_IMAGE, tag, owner, clock),
	device_image_interface(mconfig, *this)
{
}

const emu::detail::device_type_impl<devtest::test_software_list> FAV_LIST(&emu::detail::create_device<devtest::test_software_list>,
		typeid(devtest::test_software_list), "fav_list", "Favourite Test List", __FILE__, device_feature::NONE, device_feature::NONE);

const emu::detail::device_type_impl<fav_state> FAV_SYSTEM(&emu::detail::create_driver<fav_state>, typeid(fav_state),
		"cdimono1", "CD-i (Revu-Z) (PAL)", "src/tests/fav.cpp", device_feature::NONE, device_feature::NONE);

// The tags are the ones start() and image() look up. cd1 is added before cd2, and that device
// order decides which item's favourite remove_favorite() takes first.
void two_drives(machine_config &config, device_t &)
{
	config.device_add("list", FAV_LIST, 0);
	config.device_add("cd1", FAV_IMAGE, 0);
	config.device_add("cd2", FAV_IMAGE, 0);
}

class favorites_machine_test : public fetest::temp_tree
{
protected:
	// Builds the driver record, then the config that refers to it, then the list and its files,
	// and the machine last, over drives that are already loaded when mount is true. Both option
	// paths are set before anything looks for a file, and ui_path before a test constructs its
	// favorite_manager.
	void start(std::uint32_t flags, bool mount)
	{
		// the record stands in for cdimono1, so the favourites file can name it
		driver.emplace(game_driver{ FAV_SYSTEM, "0", "1991", "Philips", &two_drives, nullptr, nullptr, nullptr, nullptr, nullptr, flags, "cdimono1" });
		options.set_value("rompath", path("roms").c_str(), 151);
		ui.set_value("ui_path", path("ui").c_str(), 151);
		config.emplace(*driver, options);
		auto &list = dynamic_cast<devtest::test_software_list &>(*config->root_device().subdevice("list"));
		list.set_list_name("cdi");
		list.add_item("zelda", "Zelda's Adventure");
		// The last argument makes zelda the parent, which is where the parent_long_name checked in
		// two_mounted_items comes from.
		list.add_item("burn", "Burn:Cycle", "Philips", "1994", "zelda");
		for (const char *name : { "zelda", "burn" })
		{
			const std::string data = std::string("data of ") + name;
			write(std::string("roms/cdi/") + name + "/" + name + ".bin", data);
			util::hash_collection hashes;
			// Hashed from the very bytes written above, so the loaded file agrees with its part:
			// for zelda the text is "data of zelda", 13 bytes, at roms/cdi/zelda/zelda.bin.
			hashes.compute(data.data(), data.size());
			auto &item = const_cast<software_info &>(*list.find(name));
			devtest::add_file_part(item, "cdrom", "cdi_cdrom", std::string(name) + ".bin", hashes.internal_string(), std::uint32_t(data.size()));
		}
		if (mount)
		{
			fetest::capture quiet;
			// cd1 gets zelda and cd2 gets burn, the reverse of the order the favourites list them
			// in, so the tests can tell device order from list order.
			ASSERT_EQ(image("cd1").load_software("cdi:zelda"), image_load_result::OK);
			ASSERT_EQ(image("cd1").finish_load(), image_load_result::OK);
			ASSERT_EQ(image("cd2").load_software("cdi:burn"), image_load_result::OK);
			ASSERT_EQ(image("cd2").finish_load(), image_load_result::OK);
		}
		machine.emplace(*config);
	}

	// Looks in the config, not the machine, so start() can use it before the machine exists.
	fav_image_device &image(const char *tag) { return dynamic_cast<fav_image_device &>(*config->root_device().subdevice(tag)); }

	// Gives "list:item" in the favourites' own order. A system entry has an empty list name, so it
	// shows as ":cdimono1".
	std::vector<std::string> entries(favorite_manager &fav)
	{
		std::vector<std::string> result;
		fav.for_each_favorite([&result] (const ui_software_info &i) { result.push_back(i.list_name + ":" + i.short_name); });
		return result;
	}

	// Declared so that destruction, which runs in reverse, takes the machine before the config it
	// runs on, and the config before the driver and options it refers to.
	emu_options options;
	ui_options ui;
	std::optional<game_driver> driver;
	std::optional<machine_config> config;
	std::optional<running_machine> machine;
};

TEST_F(favorites_machine_test, two_mounted_items)
{
	start(0x10, true);
	favorite_manager fav(ui);
	EXPECT_FALSE(fav.is_favorite(*machine));
	fav.add_favorite_system(machine->system());
	// only the system entry: the mounted items stand for the machine
	EXPECT_FALSE(fav.is_favorite(*machine));
	// Leaves the list empty again, so the entries checked next come from add_favorite() alone.
	fav.remove_favorite_system(machine->system());

	fav.add_favorite(*machine);
	EXPECT_EQ(entries(fav), (std::vector<std::string>{ "cdi:burn", "cdi:zelda" }));
	EXPECT_TRUE(fav.is_favorite(*machine));
	std::vector<ui_software_info> got;
	fav.for_each_favorite([&got] (const ui_software_info &i) { got.push_back(i); });
	EXPECT_EQ(got[0].parent_long_name, "Zelda's Adventure");
	// Entry 0 is burn, which was mounted in cd2, so the instance name must be that drive's.
	EXPECT_EQ(got[0].instance_name, image("cd2").instance_name());
	EXPECT_TRUE(got[0].available);

	// the first favourite in device order goes: cd1's item
	fav.remove_favorite(*machine);
	EXPECT_EQ(entries(fav), (std::vector<std::string>{ "cdi:burn" }));
	// Still a favourite, because one mounted item with an entry is enough: burn remains after
	// zelda has gone.
	EXPECT_TRUE(fav.is_favorite(*machine));
	fav.remove_favorite(*machine);
	EXPECT_TRUE(entries(fav).empty());
	// With nothing left to remove, a further call changes nothing and brings no file back.
	fav.remove_favorite(*machine);
	EXPECT_FALSE(exists("ui/favorites.ini"));
}

TEST_F(favorites_machine_test, arcade_and_unmounted_use_the_system_entry)
{
	for (const auto &[flags, mount] : { std::pair{ 0x08U, true }, std::pair{ 0x10U, false } })
	{
		// The old machine goes before its config, and both before start() replaces the driver
		// record they refer to. On the first pass both are empty and the resets do nothing.
		machine.reset();
		config.reset();
		start(flags, mount);
		favorite_manager fav(ui);
		fav.add_favorite(*machine);
		// Items mounted under the first flags value are passed over, and the second value has none
		// mounted, so either way the one entry is the system's.
		EXPECT_EQ(entries(fav), (std::vector<std::string>{ ":cdimono1" })) << flags;
		EXPECT_TRUE(fav.is_favorite(*machine));
		// Also clears the way for the next pass, whose new manager reads the same ui folder.
		fav.remove_favorite(*machine);
		EXPECT_TRUE(entries(fav).empty());
	}
}

} // namespace
