// Slots: their options and checks, the default-card hook, and how the
// machine configuration fills them from the slot options.
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/media/slot_interface.h"
#include "emu/validity/validity.h"

#include "emu/machine/device_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using devtest::capture_output;
using devtest::fatal_of;

namespace {

// A device that is also a slot. It starts without options, which the tests rely on: they either
// call add_options() or add single options and watch the slot change.
class slot_device : public devtest::test_device, public device_slot_interface
{
public:
	slot_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

// A card that carries a slot of its own.
class carrier_card : public devtest::test_device
{
public:
	carrier_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_add_mconfig(machine_config &config) override;
};

// The driver is given a plain function, which can capture nothing, so the state of the current
// test reaches the machine configuration through this global.
std::function<void (machine_config &, device_t &)> g_slot_configure;

void run_slot_configure(machine_config &config, device_t &root)
{
	// Calling an empty std::function throws, so this check lets a machine be built without a slot
	// when no slot_system is alive.
	if (g_slot_configure)
		g_slot_configure(config, root);
}

} // anonymous namespace

// These definitions need the complete classes for typeid, and the constructors below need these
// objects, so they stand between the two.
const emu::detail::device_type_impl<slot_device> SLOT_TEST_SLOT(
		&emu::detail::create_device<slot_device>, typeid(slot_device), "slot_test_slot", "Test Slot", __FILE__,
		device_feature::NONE, device_feature::NONE);
const emu::detail::device_type_impl<carrier_card> SLOT_TEST_CARRIER(
		&emu::detail::create_device<carrier_card>, typeid(carrier_card), "slot_test_carrier", "Test Carrier Card", __FILE__,
		device_feature::NONE, device_feature::NONE);

// test_device is the first base, so the device part is already constructed when the slot interface
// receives a reference to it.
slot_device::slot_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, SLOT_TEST_SLOT, tag, owner, clock),
	device_slot_interface(static_cast<device_t &>(*this))
{
}

carrier_card::carrier_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, SLOT_TEST_CARRIER, tag, owner, clock)
{
}

namespace {

// Serves only as a distinct address to compare with later. It really points at a std::function, so
// nothing may read a table through it.
const input_defaults_table *const some_defaults = reinterpret_cast<const input_defaults_table *>(&g_slot_configure);

// The options every test slot offers: a selectable card, an internal one
// and a card with a slot of its own.
void add_options(slot_device &slot)
{
	// The tests look for these values on the option and again on the finished card, which shows
	// that they are carried from one to the other.
	slot.option_add("card", TEST_DEVICE).default_bios("v2").clock(1234);
	slot.option_add_internal("internal", TEST_DEVICE).input_device_defaults(some_defaults);
	slot.option_add("carrier", SLOT_TEST_CARRIER);
}

} // anonymous namespace

// The nested slot offers a carrier again, so options can stack cards to any depth. The default
// must stay a card without a slot: were it "carrier", each carrier would bring the next and the
// configuration would not end.
void carrier_card::device_add_mconfig(machine_config &config)
{
	slot_device *const sub = static_cast<slot_device *>(config.device_add("sub", SLOT_TEST_SLOT, 0));
	add_options(*sub);
	sub->set_default_option("card");
}

namespace {

// A system with one slot ":exp" whose default is given per test.
struct slot_system
{
	// The hook captures this, so the object must stay where it is while its machine is built. All
	// systems share one hook: constructing a second slot_system replaces the first one's, so the
	// first has to be built before that.
	explicit slot_system(const char *default_option) :
		driver(devtest::make_driver(&run_slot_configure))
	{
		devtest::calls.clear();
		m_default = default_option;
		g_slot_configure = [this] (machine_config &config, device_t &) {
			// The slot runs at 5000 while the "card" option asks for 1234, so a card that took the
			// slot's clock would be noticed. The pointer is of use only after build() has
			// returned.
			slot = static_cast<slot_device *>(config.device_add("exp", SLOT_TEST_SLOT, 5000));
			add_options(*slot);
			slot->set_default_option(m_default);
		};
	}
	// Without this the global would keep a lambda that points to a destroyed object.
	~slot_system() { g_slot_configure = nullptr; }

	machine_config &build()
	{
		// If the constructor throws, the assignment does not happen and config keeps its old
		// value, which is null on a first build.
		config = std::make_unique<machine_config>(driver, options);
		return *config;
	}

	game_driver driver;
	emu_options options;
	// Declared after driver and options, so it is destroyed before the two objects it was built
	// from.
	std::unique_ptr<machine_config> config;
	slot_device *slot = nullptr;
	const char *m_default;
};

} // anonymous namespace

TEST(SlotOptions, AddAndLookUp)
{
	devtest::tree t;
	auto &slot = t.add<slot_device>(t.root(), "exp", 1000);
	EXPECT_STREQ(slot.interface_type(), "slot");
	add_options(slot);
	const device_slot_interface::slot_option *const card = slot.option("card");
	ASSERT_NE(card, nullptr);
	EXPECT_TRUE(card->selectable());
	EXPECT_EQ(&card->devtype(), &TEST_DEVICE);
	EXPECT_STREQ(card->default_bios(), "v2");
	EXPECT_EQ(card->clock(), 1234U);
	// an option starts with the slot's derived clock
	EXPECT_EQ(slot.option("carrier")->clock(), DERIVED_CLOCK(1, 1));
	EXPECT_FALSE(slot.option("internal")->selectable());
	// option() answers a null or unknown name with null, while config_option() treats an unknown
	// name as a fatal error.
	EXPECT_EQ(slot.option(nullptr), nullptr);
	EXPECT_EQ(slot.option("absent"), nullptr);
	EXPECT_EQ(&slot.config_option("card"), card);

	// Names are unique within a slot, and an empty and a null name are refused alike, for internal
	// options too.
	EXPECT_EQ(fatal_of([&] { slot.option_add("card", TEST_DEVICE); }), "slot ':exp' duplicate option 'card'\n");
	EXPECT_EQ(fatal_of([&] { slot.option_add("", TEST_DEVICE); }), "slot ':exp' attempt to add option without name\n");
	EXPECT_EQ(fatal_of([&] { slot.option_add_internal(nullptr, TEST_DEVICE); }), "slot ':exp' attempt to add option without name\n");
	EXPECT_EQ(fatal_of([&] { slot.config_option("absent"); }), "slot ':exp' has no option 'absent'\n");
}

TEST(SlotOptions, SelectableAndValidity)
{
	devtest::tree t;
	auto &slot = t.add<slot_device>(t.root(), "exp");
	EXPECT_FALSE(slot.has_selectable_options());
	slot.option_add_internal("internal", TEST_DEVICE);
	EXPECT_FALSE(slot.has_selectable_options());
	slot.option_add("card", TEST_DEVICE);
	EXPECT_TRUE(slot.has_selectable_options());
	slot.set_fixed(true);
	EXPECT_FALSE(slot.has_selectable_options());

	validity_checker valid(t.options);
	// The slot is still fixed here, yet "card" passes: the check asks whether the default names a
	// configured option, not whether a user could select it.
	for (const char *dflt : { "card", "nothing" })
	{
		slot.set_default_option(dflt);
		// Made anew in each round, so the messages for one default do not count for the other.
		capture_output out;
		static_cast<device_t &>(slot).validity_check(valid);
		if (std::string(dflt) == "card")
			EXPECT_TRUE(out.messages.empty());
		else
			EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR),
					std::vector<std::string>{ "Default option 'nothing' does not correspond to any configured option\n" });
	}
}

TEST(SlotHook, FileTypeAndExtraInfoOnce)
{
	// The process id keeps test runs that go on at the same time out of each other's files.
	const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("slot_hook_" + std::to_string(::getpid()));
	std::filesystem::create_directories(dir);
	const std::string path = (dir / "game.BIN").string();
	// The temporary stream is closed at the end of the statement, so the data is in the file
	// before the hook opens it.
	std::ofstream(path) << "data";

	int getter_calls = 0;
	get_default_card_software_hook hook(path, [&getter_calls] (util::core_file &, std::string &info) {
		getter_calls++;
		info = "pcb=rev2";
		return true;
	});
	EXPECT_NE(hook.image_file(), nullptr);
	// file_type() keeps the case of the file name, but is_filetype() takes only the lower-case
	// form of the whole extension: for "game.BIN", "bin" matches while "BIN" and "bi" do not.
	EXPECT_EQ(hook.file_type(), "BIN");
	EXPECT_TRUE(hook.is_filetype("bin"));
	EXPECT_FALSE(hook.is_filetype("BIN"));
	EXPECT_FALSE(hook.is_filetype("bi"));
	for (int i = 0; i < 3; i++)
	{
		// A fresh string each time shows that later calls hand out the stored text, not a leftover
		// of the first.
		std::string info;
		EXPECT_TRUE(hook.hashfile_extrainfo(info));
		EXPECT_EQ(info, "pcb=rev2");
	}
	EXPECT_EQ(getter_calls, 1);

	// no file: no image, no type, and the getter is never asked
	get_default_card_software_hook missing((dir / "absent.bin").string(), [&getter_calls] (util::core_file &, std::string &) {
		getter_calls++;
		return true;
	});
	EXPECT_EQ(missing.image_file(), nullptr);
	EXPECT_EQ(missing.file_type(), "");
	std::string info;
	EXPECT_FALSE(missing.hashfile_extrainfo(info));
	EXPECT_EQ(getter_calls, 1);
	get_default_card_software_hook none(std::string(), nullptr);
	EXPECT_EQ(none.image_file(), nullptr);

	std::filesystem::remove_all(dir);
}

TEST(MachineConfigSlots, DefaultCardIsAddedUnderTheSlot)
{
	slot_system s("card");
	machine_config &config = s.build();
	device_t *const card = config.root_device().subdevice("exp:card");
	ASSERT_NE(card, nullptr);
	EXPECT_EQ(s.slot->get_card_device(), card);
	EXPECT_EQ(card->owner(), &s.slot->device());
	EXPECT_EQ(card->default_bios_tag(), "v2");
	EXPECT_EQ(card->configured_clock(), 1234U);
	EXPECT_TRUE(card->configured());
	// No device may be left as the one being configured once the build is over.
	EXPECT_EQ(config.current_device(), nullptr);
}

TEST(MachineConfigSlots, ChoiceRules)
{
	struct row
	{
		const char *slot_default;
		const char *option_value;   // null: no slot option
		bool user;
		const char *card;           // the card expected under the slot, or null
		const char *error;
	};
	const row rows[] = {
		{ "card", nullptr, false, "card", nullptr },
		{ "internal", nullptr, false, "internal", nullptr },          // the default need not be selectable
		{ nullptr, nullptr, false, nullptr, nullptr },                 // no default: empty slot
		{ "card", "", true, nullptr, nullptr },                       // the user emptied it
		{ nullptr, "card", true, "card", nullptr },
		{ "card", "internal", false, "internal", nullptr },           // an option not given by the user counts as default
		{ "card", "internal", true, nullptr, "Unknown slot option 'internal' in slot 'exp'" },
		{ "internal", "internal", true, nullptr, "Unknown slot option 'internal' in slot 'exp'" },
		{ "card", "bogus", true, nullptr, "Unknown slot option 'bogus' in slot 'exp'" },
		{ "bogus", nullptr, false, nullptr, "Unknown slot option 'bogus' in slot 'exp'" },
	};
	for (const row &r : rows)
	{
		slot_system s(r.slot_default);
		if (r.option_value)
		{
			// The value goes in as the option's own default or as a specified one. For "internal"
			// that decides the result: as a default it puts the internal card in the slot, but
			// through specify() it is refused because the card is not selectable.
			slot_option &opt = s.options.add_slot_option("exp", r.user ? "card" : r.option_value);
			if (r.user)
				opt.specify(r.option_value);
		}
		const std::string error = fatal_of([&] { s.build(); });
		const std::string what = std::string(r.slot_default ? r.slot_default : "-") + "/" + (r.option_value ? r.option_value : "-");
		if (r.error)
		{
			EXPECT_EQ(error, r.error) << what;
			continue;
		}
		EXPECT_EQ(error, "(no error)") << what;
		ASSERT_NE(s.config, nullptr);
		device_t *const card = s.slot->get_card_device();
		if (!r.card)
		{
			EXPECT_EQ(card, nullptr) << what;
			EXPECT_EQ(s.slot->device().subdevices().count(), 0) << what;
			continue;
		}
		ASSERT_NE(card, nullptr) << what;
		EXPECT_STREQ(card->basetag(), r.card) << what;
		if (std::string(r.card) == "internal")
		{
			EXPECT_EQ(card->input_defaults(), some_defaults);
		}
	}
}

TEST(MachineConfigSlots, CardsOwnSlotsAreFilled)
{
	// the nested slot is named by its full tag without the leading colon
	slot_system s("carrier");
	// The machine nests as exp, carrier (the slot's default), sub, carrier (specified here), sub,
	// and then nothing, since the last slot is specified as empty.
	s.options.add_slot_option("exp:carrier:sub", "card").specify("carrier");
	s.options.add_slot_option("exp:carrier:sub:carrier:sub", "card").specify("");
	machine_config &config = s.build();
	EXPECT_NE(config.root_device().subdevice("exp:carrier:sub:carrier"), nullptr);
	auto *const innermost = dynamic_cast<slot_device *>(config.root_device().subdevice("exp:carrier:sub:carrier:sub"));
	ASSERT_NE(innermost, nullptr);
	EXPECT_EQ(innermost->get_card_device(), nullptr);
	EXPECT_TRUE(innermost->configured());

	// Takes over the hook, which is harmless because the first machine is already built. With no
	// options given, the carrier's own default decides the nested card.
	slot_system plain("carrier");
	machine_config &second = plain.build();
	EXPECT_NE(second.root_device().subdevice("exp:carrier:sub:card"), nullptr);
}
