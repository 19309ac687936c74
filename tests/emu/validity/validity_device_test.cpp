// The checks of a configuration's devices and of every registered device
// type. The types planted here are registered for the whole test program,
// in the order of this file.
#include "validity_fixture.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace vtest {
namespace {

// The class comes first because the type record needs it for create_device and typeid; the
// constructor comes after the record because it passes that record to vt_device. Constructing the
// record is what registers the type, so the order of the uses below is the order of registration.
// Parent is a pointer to another type's record, or null.
#define VT_PLANTED(Class, Type, Short, Full, Source, Unemulated, Imperfect, Parent) \
	class Class : public vt_device \
	{ \
	public: \
		Class(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock); \
	}; \
	const emu::detail::device_type_impl<Class> Type(&emu::detail::create_device<Class>, typeid(Class), \
			Short, Full, Source, device_feature::type(Unemulated), device_feature::type(Imperfect), Parent); \
	Class::Class(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) : \
		vt_device(mconfig, Type, tag, owner, clock) \
	{ \
	}

// VT_DUP_A must stay first: the later type of a clashing pair is the one reported, vt_dup_b for
// the short name and vt_fulldup for the full name. The long name has 3 + 26 + 4 = 33 characters,
// one over the limit. The feature masks 0x00200002 and 0x00000002 share bit 0x2, and 0x00200000 is
// left as the invalid flag. VT_PROM_SELF may take its own address, since that is fixed before the
// object is constructed.
VT_PLANTED(vt_dup_a, VT_DUP_A, "vt_dup", "Validity Duplicate", __FILE__, 0, 0, nullptr)
VT_PLANTED(vt_dup_b, VT_DUP_B, "vt_dup", "Validity Duplicate B", __FILE__, 0, 0, nullptr)
VT_PLANTED(vt_fulldup, VT_FULLDUP, "vt_fulldup", "Validity Duplicate", __FILE__, 0, 0, nullptr)
VT_PLANTED(vt_upper, VT_UPPER, "vt_Upper", "Validity Upper", __FILE__, 0, 0, nullptr)
VT_PLANTED(vt_long, VT_LONG, "vt_abcdefghijklmnopqrstuvwxyz0123", "Validity Long", __FILE__, 0, 0, nullptr)
VT_PLANTED(vt_noname, VT_NONAME, "vt_noname", "", __FILE__, 0, 0, nullptr)
VT_PLANTED(vt_nosource, VT_NOSOURCE, "vt_nosource", "Validity No Source", nullptr, 0, 0, nullptr)
VT_PLANTED(vt_noshort, VT_NOSHORT, "", "Validity No Short", __FILE__, 0, 0, nullptr)
VT_PLANTED(vt_features, VT_FEATURES, "vt_features", "Validity Features", __FILE__, 0x00200002, 0x00000002, nullptr)
VT_PLANTED(vt_prom_child, VT_PROM_CHILD, "vt_prom_child", "Validity Parent ROM Child", __FILE__, 0, 0, &VT_DUP_A)
VT_PLANTED(vt_prom_self, VT_PROM_SELF, "vt_prom_self", "Validity Parent ROM Self", __FILE__, 0, 0, &VT_PROM_SELF)
VT_PLANTED(vt_prom_grand, VT_PROM_GRAND, "vt_prom_grand", "Validity Parent ROM Grandchild", __FILE__, 0, 0, &VT_PROM_CHILD)
VT_PLANTED(vt_sysname, VT_SYSNAME, "vtsysname", "Validity System Name Device", __FILE__, 0, 0, nullptr)

// A device that reports the type of another class than its record's.
class vt_liar : public vt_device
{
public:
	vt_liar(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};
const emu::detail::device_type_impl<vt_liar> VT_LIAR(&emu::detail::create_device<vt_liar>, typeid(vt_liar),
		"vt_liar", "Validity Liar", __FILE__, device_feature::NONE, device_feature::NONE);
// No type is passed to vt_device here, unlike in the planted classes, so the device takes the type
// which that shorter constructor gives it. The report therefore opens with "Validity Test Device"
// instead of "Validity Liar".
vt_liar::vt_liar(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	vt_device(mconfig, tag, owner, clock)
{
}

// A type whose own ports hold a fault: the device types' check builds them.
class vt_ported : public vt_device
{
public:
	vt_ported(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	ioport_constructor device_input_ports() const override;
};
const emu::detail::device_type_impl<vt_ported> VT_PORTED(&emu::detail::create_device<vt_ported>, typeid(vt_ported),
		"vt_ported", "Validity Ported", __FILE__, device_feature::NONE, device_feature::NONE);
vt_ported::vt_ported(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	vt_device(mconfig, VT_PORTED, tag, owner, clock)
{
}

// The fault is the space at the end of "Fire "; trimming it would remove the last line expected
// from the device types' check.
INPUT_PORTS_START( ported )
	PORT_START("IN0")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1) PORT_NAME("Fire ")
INPUT_PORTS_END

ioport_constructor vt_ported::device_input_ports() const
{
	return INPUT_PORTS_NAME(ported);
}

// Two devices share the tag, but one error is expected for the pair.
TEST(ValidityDevices, RepeatedFullTag)
{
	const game_driver &sys = make_system({ .name = "vtdevdup", .configure = [] (machine_config &config, device_t &)
	{
		config.device_add("dev", VT_DEVICE, 0);
		config.device_add("dev", VT_DEVICE, 0);
	} });
	single_run run(sys);
	EXPECT_EQ(run.errors(), (lines{ "Validity Test Device device 'dev': Multiple devices with the same tag defined\n" }));
}

// One device for each rule: no upper-case letters, and no generic name such as 'sound'. Each error
// carries the prefix of its own device.
TEST(ValidityDevices, DeviceTagsFollowTheTagRules)
{
	const game_driver &sys = make_system({ .name = "vtdevtag", .configure = [] (machine_config &config, device_t &)
	{
		config.device_add("Dev", VT_DEVICE, 0);
		config.device_add("sound", VT_DEVICE, 0);
	} });
	single_run run(sys);
	EXPECT_EQ(run.errors(), (lines{
		"Validity Test Device device 'Dev': Tag 'Dev' contains upper-case characters\n",
		"Validity Test Device device 'sound': Invalid generic tag 'sound' used\n",
	}));
}

TEST(ValidityDevices, CallbackChecksRunInsideTheDeviceCheck)
{
	const game_driver &sys = make_system({ .name = "vtdevcb", .configure = [] (machine_config &config, device_t &)
	{
		vt_callback_device &dev = *config.device_add("cbdev", VT_CALLBACK, 0);
		dev.cb.bind().set_constant(1);
		// append_constant() keeps the constant bound before it. Neither binding narrows its mask,
		// so both cover FF and overlap.
		dev.cb.bind().append_constant(2);
	} });
	emu_options options;
	capture out;
	validity_checker checker(options, false, { &sys });
	checker.check_driver(sys);
	EXPECT_EQ(checker.errors(), 1);
	EXPECT_EQ(block(out.text, "Errors"), (lines{ "Validity Callback Device device 'cbdev': Read callback masks FF and FF overlap\n" }));
}

TEST(ValidityDevices, SlotCardsOtherThanTheDefaultAreChecked)
{
	struct seen
	{
		std::string tag;
		bool card;
		bool port_missing;
		bool operator==(const seen &) const = default;
	};
	// Static so that the hook below can reach it without a capture. It outlives the test body,
	// hence the clear() for a repeated run.
	static std::vector<seen> checked;
	checked.clear();
	// Runs when a card is configured and only plants the hook; the entry is written later, when
	// the checker gets to that device. The cast requires every card given this function to be a
	// vt_device.
	static const auto record = [] (device_t &card)
	{
		static_cast<vt_device &>(card).hook = [] (validity_checker &valid, const vt_device &dev)
		{
			// The configuration has no port IN0. The port is reported missing for a default card
			// in the tree, but not while an optional card is being checked.
			checked.push_back({ dev.tag(), valid.checking_card(), valid.ioport_missing(":IN0") });
		};
	};
	// Shared by all boards, so it is set before the run and put back to null straight after it.
	// Otherwise boards configured by later tests would plant the hook too.
	vt_board_device::subcard_config = record;

	const game_driver &sys = make_system({ .name = "vtslots", .configure = [] (machine_config &config, device_t &)
	{
		vt_slot_device &slot = *config.device_add("slot", VT_SLOT, 0);
		slot.option_add("carda", VT_DEVICE).machine_config(record);
		slot.option_add("cardb", VT_DEVICE).machine_config(record);
		slot.option_add("cardc", VT_BOARD).machine_config(record);
		slot.set_default_option("cardb");

		vt_slot_device &fixed = *config.device_add("fixed", VT_SLOT, 0);
		fixed.option_add("carda", VT_DEVICE).machine_config(record);
		fixed.option_add("cardd", VT_DEVICE).machine_config(record);
		fixed.set_default_option("carda");
		// A fixed slot cannot take another card, so cardd gets no check at all, while carda is
		// checked as part of the tree.
		fixed.set_fixed(true);
	} });
	single_run run(sys);
	vt_board_device::subcard_config = nullptr;
	EXPECT_EQ(run.out.text, "");

	// the two other cards right after their slot, the board with the card
	// of its own fixed slot; then the default cards in the tree; the fixed
	// slot's other option never
	const std::vector<seen> expected = {
		{ ":slot:carda", true, false },
		{ ":slot:cardc", true, false },
		{ ":slot:cardc:sub:subcard", true, false },
		{ ":slot:cardb", false, true },
		{ ":fixed:carda", false, true },
	};
	// Compares order as well as content, so a card checked twice or at another point fails the
	// test.
	EXPECT_EQ(checked, expected);
}

TEST(ValidityDevices, CardChecksReportWithTheCardsPrefix)
{
	// Static because the card's configuration function has no capture, and the device holds on to
	// the pointer. The region of 0x100 bytes has nothing loaded into it, which gives the warning,
	// and there is no BIOS entry for 'nobios' to match.
	static const tiny_rom_entry card_rom[] = {
		{ "rom", nullptr, 0, 0x100, ROMENTRYTYPE_REGION },
		{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END },
	};
	// No default option is set, so the slot is empty in the tree and both reports can only come
	// from the checks of optional cards.
	const game_driver &sys = make_system({ .name = "vtslotrom", .configure = [] (machine_config &config, device_t &)
	{
		vt_slot_device &slot = *config.device_add("slot", VT_SLOT, 0);
		slot.option_add("card", VT_DEVICE).default_bios("nobios").machine_config([] (device_t &card) { static_cast<vt_device &>(card).rom = card_rom; });
		slot.option_add("Other", VT_DEVICE);
	} });
	single_run run(sys);
	// options in byte order of their names
	EXPECT_EQ(run.errors(), (lines{
		"Validity Test Device device 'slot:Other': Tag 'Other' contains upper-case characters\n",
		"Validity Test Device device 'slot:card': Configured BIOS 'nobios' not found\n",
	}));
	EXPECT_EQ(run.warnings(), (lines{ "Validity Test Device device 'slot:card': Empty ROM region 'rom' (warning)\n" }));
}

TEST(ValidityDeviceTypes, EveryRegisteredTypeIsChecked)
{
	// The system takes the short name of the planted device VT_SYSNAME on purpose, to bring about
	// the clash between a system and a device type.
	const game_driver &sys = make_system({ .name = "vtsysname" });
	emu_options options;
	capture out;
	validity_checker checker(options, false, { &sys });
	EXPECT_FALSE(checker.check_all_matching());

	// A type without a short name is identified by its class name from typeid. That text differs
	// between compilers, so it is built at run time.
	const std::string noshort = std::string("validity_device_test.cpp(") + typeid(vt_noshort).name() + ")";
	// The errors follow the order of registration, and some types give two. VT_PROM_CHILD gives
	// none, because its parent VT_DUP_A names no parent of its own. The list must be complete: a
	// faulty type registered anywhere in the test program adds a line and breaks this test.
	const lines expected = {
		"Validity Duplicate B device 'vt_dup': Device validity_device_test.cpp(vt_dup) short name is a duplicate of vt_dup(validity_device_test.cpp)\n",
		"Validity Duplicate device 'vt_fulldup': Device validity_device_test.cpp(vt_fulldup) name 'Validity Duplicate' is a duplicate of vt_dup(validity_device_test.cpp)\n",
		"Validity Upper device 'vt_Upper': Device validity_device_test.cpp(vt_Upper) short name contains invalid characters\n",
		"Validity Long device 'vt_abcdefghijklmnopqrstuvwxyz0123': Device short name must be 32 characters or less\n",
		" device 'vt_noname': Device validity_device_test.cpp(vt_noname) does not have name defined\n",
		"Validity No Source device 'vt_nosource': Device vt_nosource does not have source defined\n",
		"Validity No Short device '_nameless': Device " + noshort + " does not have short name defined\n",
		"Validity Features device 'vt_features': Device has invalid unemulated feature flags (0x00200000)\n",
		"Validity Features device 'vt_features': Device cannot have features that are both unemulated and imperfect (0x00000002)\n",
		"Validity Parent ROM Self device 'vt_prom_self': Device has parent ROM set that identical to its type\n",
		// its parent (itself) names a parent too
		"Validity Parent ROM Self device 'vt_prom_self': Device has parent ROM set 'vt_prom_self' which has parent ROM set 'vt_prom_self'\n",
		"Validity Parent ROM Grandchild device 'vt_prom_grand': Device has parent ROM set 'vt_prom_child' which has parent ROM set 'vt_dup'\n",
		"Validity System Name Device device 'vtsysname': Device validity_device_test.cpp(vtsysname) short name is a duplicate of vtsysname(vtsys.cpp)\n",
		std::string("Validity Test Device device 'vt_liar': Device validity_device_test.cpp(vt_liar) reports type '") + typeid(vt_device).name() +
				"' (created with '" + typeid(vt_liar).name() + "')\n",
		"Validity Ported device 'vt_ported': ioport ':vt_ported:IN0': Field 'Fire ' has trailing spaces\n",
	};
	// the system itself is clean; the device types' report has no header
	EXPECT_EQ(out.text.find("Driver "), std::string::npos);
	EXPECT_EQ(out.text.find("Core"), std::string::npos);
	// Searching backwards from position 0 can only match at the very start, so this checks that
	// the report begins with the totals and that no header comes before them.
	EXPECT_EQ(out.text.rfind(util::string_format("%d errors, 0 warnings\nErrors:\n", int(expected.size())), 0), 0U) << out.text;
	EXPECT_EQ(block(out.text, "Errors"), expected);
	EXPECT_EQ(checker.errors(), int(expected.size()));
}

} // anonymous namespace
} // namespace vtest
