/*
 * Builds the machine that the media and slot tests run on, and holds helpers that write test files
 * and read menu rows. media_rig hands add_media_devices to system_rig; that function adds the
 * images, then three software lists, and ends with add_slot_devices. A big card brings further
 * devices through its own device_add_mconfig. Names and the order of adding matter, since tests
 * compare menu rows as exact text.
 */
#include "media_fixture.h"

#include "util/archive/archive_test_writers.h"

#include "emu/machine/machine_fixture.h"
#include "emu/media/romentry.h"

#include <fstream>

DEFINE_DEVICE_TYPE(MENU_TEST_IMAGE, mediatest::media_image, "menu_test_image", "Menu Test Image")

DEFINE_DEVICE_TYPE(SLOT_TEST_SLOT, mediatest::slot_dev, "slot_test_slot", "Test Slot")
DEFINE_DEVICE_TYPE(SLOT_TEST_PLAIN, mediatest::plain_card, "slot_test_plain", "Plain Card")
DEFINE_DEVICE_TYPE(SLOT_TEST_BIG, mediatest::big_card, "slot_test_big", "Big Card")

INPUT_PORTS_START( big_card )
	PORT_START("DSW")
	PORT_DIPNAME(0x01, 0x01, "Mode") PORT_DIPSETTING(0x00, "Test") PORT_DIPSETTING(0x01, "Play")
	PORT_DIPNAME(0x06, 0x06, "Odd") PORT_DIPSETTING(0x00, "Zero") PORT_DIPSETTING(0x02, "Two")
	PORT_START("IN")
	PORT_BIT(0x01, 0x00, IPT_START1)
	PORT_BIT(0x02, 0x00, IPT_KEYBOARD) PORT_NAME("Key")
INPUT_PORTS_END

namespace mediatest {

// Each media_image returns this one object from get_software_list_loader; it keeps no state of its
// own, so the images can share it.
const null_loader null_loader::instance;

media_image::media_image(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, MENU_TEST_IMAGE, tag, owner, clock),
	device_image_interface(mconfig, *this)
{
}

namespace {

// Makes the list by hand and puts it under the root. The reference is taken before the move
// because made is null afterwards, while the list itself stays where it is for the setters and the
// caller.
devtest::test_software_list &add_list(machine_config &config, const char *tag, const char *name, software_list_kind kind, const char *description)
{
	auto made = std::make_unique<devtest::test_software_list>(config, tag, &config.root_device(), 0);
	devtest::test_software_list &list = *made;
	config.add_device(std::move(made), &config.root_device());
	list.set_list_name(name);
	list.set_list_type(kind);
	list.set_description(description);
	return list;
}

} // anonymous namespace

void add_media_devices(machine_config &config)
{
	media_image &cart = *config.device_add("cart", MENU_TEST_IMAGE, 0);
	// Only this image names a software interface; the others keep the null default.
	cart.swinterface = "cdi_cart";
	cart.brief = "cart";
	media_image &disk = *config.device_add("disk", MENU_TEST_IMAGE, 0);
	disk.creatable = true;
	disk.brief = "disk";
	media_image &boot = *config.device_add("boot", MENU_TEST_IMAGE, 0);
	boot.must_load = true;
	boot.brief = "boot";
	media_image &fixed = *config.device_add("fixed", MENU_TEST_IMAGE, 0);
	fixed.set_user_loadable(false);
	config.device_add("drawer", MENU_TEST_PORTS, 0);
	config.device_add("drawer:tray", MENU_TEST_IMAGE, 0)->brief = "tray";

	devtest::test_software_list &own = add_list(config, "cart_list", "cart_list", software_list_kind::own, "Cartridges");
	own.set_filter("NTSC");
	// beta goes in before alpha with the same description, so a browser that kept the order of
	// adding would show beta first, while a sort that falls back on the short name shows alpha
	// first.
	own.add_item("beta", "Same Title").add_part("cart", "cdi_cart");
	software_info &alpha = own.add_item("alpha", "Same Title");
	alpha.add_part("a", "cdi_cart");
	alpha.add_part("b", "cdi_cart").add_feature("part_id", "Disk A");
	own.add_item("zeta", "Another").add_part("cart", "cdi_cart");
	own.add_item("other", "For Discs").add_part("cd", "cdi_disc");
	own.add_item("gamma", "Wrong Region").add_part("cart", "cdi_cart").add_feature("compatibility", "PAL");

	devtest::test_software_list &compat = add_list(config, "compat_list", "compat_list", software_list_kind::compatible, "Compatible Carts");
	compat.add_item("delta", "Compatible").add_part("cart", "cdi_cart");
	devtest::test_software_list &discs = add_list(config, "disc_list", "disc_list", software_list_kind::compatible, "Discs");
	discs.add_item("disc", "A Disc").add_part("cd", "cdi_disc");

	add_slot_devices(config);
}

namespace {

// The default row names eu, which comes second among the BIOS rows, so a reader that just took the
// first one would end up with us. The END row closes the table, as the array carries no length
// with it.
const tiny_rom_entry big_rom[] = {
	{ "eu", { nullptr }, 0, 0, ROMENTRYTYPE_DEFAULT_BIOS },
	{ "us", { "American" }, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS },
	{ "eu", { "European" }, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END },
};

} // anonymous namespace

slot_dev::slot_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, SLOT_TEST_SLOT, tag, owner, clock), device_slot_interface(static_cast<device_t &>(*this))
{
}

plain_card::plain_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, SLOT_TEST_PLAIN, tag, owner, clock)
{
}

big_card::big_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, SLOT_TEST_BIG, tag, owner, clock)
{
	rom = big_rom;
}

void big_card::device_add_mconfig(machine_config &config)
{
	config.device_add("cpu1", FAKE_EXEC, 4'000'000);
	config.device_add("cpu2", FAKE_EXEC, 4'000'000);
	config.device_add("fast", FAKE_EXEC, 30'209'800);
	config.device_add("idle", FAKE_EXEC, 0);
	config.device_add("snd", MENU_TEST_SOUND_CHIP, 1500);
	menutest::screen_at(config, "screen", 50.0);
	menutest::screen_at(config, "vert", 50.0);
	// screen_at returns nothing, so the screen is fetched again by its tag. Without the turn, vert
	// would equal screen in size and rate.
	dynamic_cast<screen_device &>(*subdevice("vert")).set_orientation(ROT90);
	// a rate whose millionths pass 32 bits
	menutest::screen_at(config, "fast", 10'000.0);
	slot_dev &sub = *config.device_add("sub", SLOT_TEST_SLOT, 0);
	sub.option_add("plain", SLOT_TEST_PLAIN);
}

ioport_constructor big_card::device_input_ports() const { return INPUT_PORTS_NAME(big_card); }

void add_slot_devices(machine_config &config)
{
	slot_dev &slot = *config.device_add("slot", SLOT_TEST_SLOT, 0);
	// b is added before a, so the order of adding differs from the alphabetical one.
	slot.option_add("b", SLOT_TEST_BIG);
	slot.option_add("a", SLOT_TEST_PLAIN);
	slot_dev &other = *config.device_add("other", SLOT_TEST_SLOT, 0);
	other.option_add("a", SLOT_TEST_PLAIN);
	// its default card is not one the user may pick
	slot_dev &inner = *config.device_add("inner", SLOT_TEST_SLOT, 0);
	inner.option_add("a", SLOT_TEST_PLAIN);
	inner.option_add_internal("z", SLOT_TEST_PLAIN);
	inner.set_default_option("z");
	slot_dev &fixed = *config.device_add("fixedslot", SLOT_TEST_SLOT, 0);
	fixed.option_add("inside", SLOT_TEST_PLAIN);
	fixed.set_default_option("inside");
	fixed.set_fixed(true);
	// a root child named like an option, which a card page must not take away
	config.device_add("b", SLOT_TEST_PLAIN, 0);
}

media_rig::media_rig() :
	systest::system_rig(nullptr, nullptr, nullptr, &add_media_devices)
{
}

void write_file(const std::filesystem::path &path, const std::string &data)
{
	std::filesystem::create_directories(path.parent_path());
	// The temporary stream closes at the end of the statement, so the file is complete on return.
	// An existing file is emptied first, and binary mode keeps line ends as given.
	std::ofstream(path, std::ios::binary) << data;
}

void write_zip(const std::filesystem::path &path, const std::vector<std::pair<std::string, std::string>> &members)
{
	test::zip_writer zip;
	for (const auto &[name, data] : members)
	{
		test::zip_member m;
		m.name = name;
		m.data.assign(data.begin(), data.end());
		zip.members.push_back(std::move(m));
	}
	const auto bytes = zip.build();
	std::filesystem::create_directories(path.parent_path());
	// The length is passed because archive bytes include zeros, at which printing a char pointer
	// would stop.
	std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads the rows the menu holds now and does not fill it, so a menu that has had no pass yet may
// give an empty list. Text "Another" with subtext "zeta" gives "Another|zeta"; a row without
// subtext gives its text alone, with no bar.
std::vector<std::string> texts(ui::menu &menu)
{
	std::vector<std::string> result;
	for (const ui::menu_item &item : menu.items())
		result.push_back(item.subtext.empty() ? item.text : item.text + "|" + item.subtext);
	return result;
}

} // namespace mediatest
