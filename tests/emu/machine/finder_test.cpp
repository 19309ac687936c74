// Object finders: results and messages of every kind of search.
#include "emu/machine/device_delegate.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/object_finder.h"
#include "emu/media/romentry.h"
#include "emu/validity/validity.h"

#include "device_fixture.h"
#include "emu/memory/address_map_fixture.h"
#include "emu/memory/memory_test_space.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using devtest::capture_output;
using devtest::tree;

namespace {

// A started tree with regions, shares and banks to find.
struct finder_rig
{
	// The regions get full tags under ":dev", so the tests can name them relative to dev. "bytes"
	// is 16 bytes of 8-bit data, "words" is 16 bytes of 16-bit data, and "empty" has length zero
	// to try the case of a region that is registered but holds nothing.
	finder_rig() : machine(t.config)
	{
		// The token keeps the root under configuration while its children are added; it ends with
		// the constructor.
		auto tok = t.config.begin_configuration(t.root());
		dev = &t.add(t.root(), "dev");
		other = &t.add(t.root(), "other");
		dev->set_machine(machine);
		other->set_machine(machine);
		t.root().set_machine(machine);
		machine.memory().region_alloc(":dev:bytes", 16, 1);
		machine.memory().region_alloc(":dev:empty", 0, 1);
		machine.memory().region_alloc(":dev:words", 16, 2);
		// The share is given the rig's own array as storage, so a finder that resolves it must
		// hand back the address of share8.
		machine.memory().share_add(":dev:share8", 8, 32, share8);
	}

	// Declaration order matters here: machine is built from t.config and valid from t.options, so
	// t has to be constructed first and destroyed last.
	tree t;
	running_machine machine;
	validity_checker valid{ t.options };
	devtest::test_device *dev = nullptr;
	devtest::test_device *other = nullptr;
	std::uint8_t share8[32] = {};
};

} // anonymous namespace

// Runs the same search through a required and an optional finder. A missing target makes findit
// return false with an error for the required form, but true with a verbose note for the optional
// form.
TEST(FinderReports, DummyTagAndMissingTargets)
{
	finder_rig r;
	// A null message means that nothing may be printed on any channel; channel is then not looked
	// at.
	struct row { bool required; const char *tag; bool result; osd_output_channel channel; const char *message; };
	const row rows[] = {
		{ true, finder_base::DUMMY_TAG, false, OSD_OUTPUT_CHANNEL_ERROR, "Tag not defined for required device\n" },
		{ false, finder_base::DUMMY_TAG, true, OSD_OUTPUT_CHANNEL_ERROR, nullptr },
		{ true, "nothere", false, OSD_OUTPUT_CHANNEL_ERROR, "Required device ':dev:nothere' not found\n" },
		{ false, "nothere", true, OSD_OUTPUT_CHANNEL_VERBOSE, "Optional device ':dev:nothere' not found\n" },
		{ true, "^other", true, OSD_OUTPUT_CHANNEL_ERROR, nullptr },
	};
	for (const row &rw : rows)
	{
		// A new capture for each row keeps the messages of earlier rows out of the comparison.
		capture_output out;
		bool result;
		if (rw.required)
		{
			required_device<devtest::test_device> finder(*r.dev, rw.tag);
			result = finder.findit(nullptr);
			// This holds for the failing rows too: resolved() says that a run-time search took
			// place, not that it found something.
			EXPECT_TRUE(finder.resolved());
		}
		else
		{
			optional_device<devtest::test_device> finder(*r.dev, rw.tag);
			result = finder.findit(nullptr);
		}
		EXPECT_EQ(result, rw.result) << rw.tag;
		if (rw.message)
			EXPECT_EQ(out.on(rw.channel), std::vector<std::string>{ rw.message }) << rw.tag;
		else
			EXPECT_TRUE(out.messages.empty()) << rw.tag;
	}

	// a required dummy tag fails even when something was found
	capture_output out;
	required_device<devtest::test_device> finder(*r.dev, finder_base::DUMMY_TAG);
	// set_tag replaces the dummy tag given at construction, so the search goes straight to other
	// and succeeds.
	finder.set_tag(*r.other);
	EXPECT_TRUE(finder.findit(nullptr));
	EXPECT_EQ(finder.target(), r.other);
}

// A device of the wrong class counts as not found, and a finder can take over the target
// description of another finder.
TEST(FinderDevices, WrongClassAndSetTag)
{
	finder_rig r;
	capture_output out;
	// The caret climbs from dev to its owner, the root, and "other" is then looked up there. That
	// device exists but is a plain test_device, so the cast to two_interface_device fails and the
	// warning names its actual type.
	required_device<devtest::two_interface_device> wrong(*r.dev, "^other");
	EXPECT_FALSE(wrong.findit(nullptr));
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING),
			std::vector<std::string>{ "Device '^other' found but is of incorrect type (actual type is Test Device)\n" });

	optional_device<devtest::test_device> copy(*r.dev, finder_base::DUMMY_TAG);
	required_device<devtest::test_device> named(*r.dev, "^other");
	// named has not searched yet, so what copy takes over is where to look, not a resolved
	// pointer. copy then has to run its own findit.
	copy.set_tag(named);
	EXPECT_TRUE(copy.findit(nullptr));
	EXPECT_EQ(copy.target(), r.other);
	// Ending the configuration drops the target, so found() turns false even though the search had
	// succeeded.
	copy.end_configuration();
	EXPECT_FALSE(copy.found());
}

// length() counts elements and bytes() counts bytes. Empty regions and regions of another width
// are refused, and the required form explains a width mismatch while the optional one gives no
// warning.
TEST(FinderRegions, SizesAndWidths)
{
	finder_rig r;
	{
		capture_output out;
		required_region_ptr<std::uint8_t> bytes(*r.dev, "bytes");
		EXPECT_TRUE(bytes.findit(nullptr));
		EXPECT_EQ(bytes.length(), 16u);
		EXPECT_EQ(bytes.bytes(), 16u);
		required_region_ptr<std::uint16_t> words(*r.dev, "words");
		EXPECT_TRUE(words.findit(nullptr));
		// 16 bytes divided by 2 bytes per std::uint16_t gives 8 elements, while bytes() stays at
		// 16.
		EXPECT_EQ(words.length(), 8u);
		EXPECT_EQ(words.bytes(), 16u);
		EXPECT_TRUE(out.messages.empty());
	}
	{
		capture_output out;
		// The region is registered, but its zero length makes the finder treat it as absent, with
		// the same error as for an unknown tag.
		required_region_ptr<std::uint8_t> empty(*r.dev, "empty");
		EXPECT_FALSE(empty.findit(nullptr));
		EXPECT_FALSE(empty.found());
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "Required memory region ':dev:empty' not found\n" });
	}
	{
		capture_output out;
		// The region holds 8-bit data and the pointer asks for 16-bit elements. The warning uses
		// the tag as written in the finder, not the full path.
		required_region_ptr<std::uint16_t> narrow(*r.dev, "bytes");
		EXPECT_FALSE(narrow.findit(nullptr));
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING),
				std::vector<std::string>{ "Region 'bytes' found but is width 8, not 16 as requested\n" });
	}
	{
		capture_output out;
		optional_region_ptr<std::uint16_t> narrow(*r.dev, "bytes");
		EXPECT_TRUE(narrow.findit(nullptr));
		EXPECT_FALSE(narrow.found());
		// Unlike the shared pointers tested below, an optional region pointer gives no warning
		// about the width.
		EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_WARNING).empty());
	}
	{
		// This finder yields the region object and names no element type, so the 16-bit region is
		// accepted without a width being asked for.
		required_memory_region region(*r.dev, "words");
		EXPECT_TRUE(region.findit(nullptr));
		EXPECT_EQ(region->bytes(), 16u);
	}
}

// An optional shared pointer of the wrong width still reports success, yet it prints the same
// warning as the required one and stays empty.
TEST(FinderShares, WidthWarnsInBothForms)
{
	finder_rig r;
	{
		capture_output out;
		required_shared_ptr<std::uint8_t> share(*r.dev, "share8");
		EXPECT_TRUE(share.findit(nullptr));
		EXPECT_EQ(share.bytes(), 32u);
		// The pointer leads to the very array passed to share_add, not to a copy of it.
		EXPECT_EQ(&share[0], r.share8);
		EXPECT_TRUE(out.messages.empty());
	}
	for (bool required : { true, false })
	{
		capture_output out;
		bool result;
		if (required)
		{
			required_shared_ptr<std::uint16_t> share(*r.dev, "share8");
			result = share.findit(nullptr);
			EXPECT_FALSE(share.found());
		}
		else
		{
			optional_shared_ptr<std::uint16_t> share(*r.dev, "share8");
			result = share.findit(nullptr);
			EXPECT_FALSE(share.found());
		}
		// Both forms fail to find the share, so the result depends on required alone.
		EXPECT_EQ(result, !required);
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING),
				std::vector<std::string>{ "Shared ptr 'share8' found but is width 8, not 16 as requested\n" }) << required;
	}
}

// The bank comes into being at the first findit, not when a creator is constructed. A second
// creator with the same tag picks up the existing bank instead of making another.
TEST(FinderBanks, CreatorCreatesOnce)
{
	finder_rig r;
	memory_bank_creator first(*r.dev, "bank");
	memory_bank_creator second(*r.dev, "bank");
	EXPECT_EQ(r.machine.memory().bank_find(":dev:bank"), nullptr);
	EXPECT_TRUE(first.findit(nullptr));
	// Stops the test on null, since the later comparisons of two targets would also pass if both
	// were null.
	ASSERT_NE(first.target(), nullptr);
	EXPECT_TRUE(second.findit(nullptr));
	EXPECT_EQ(second.target(), first.target());
	EXPECT_EQ(r.machine.memory().bank_find(":dev:bank"), first.target());

	// An ordinary finder cannot create the bank, so it succeeds here because a creator ran before
	// it.
	required_memory_bank finder(*r.dev, "bank");
	EXPECT_TRUE(finder.findit(nullptr));
	EXPECT_EQ(finder.target(), first.target());
}

// Each element's tag comes from the format and the start number plus the index: start 1 and index
// 1 give "dac2".
TEST(FinderArrays, TagsFromFormat)
{
	finder_rig r;
	object_array_finder<optional_region_ptr<std::uint8_t>, 2> planes(*r.dev, "plane%u", 0);
	EXPECT_STREQ(planes.tag(0), "plane0");
	EXPECT_STREQ(planes.tag(1), "plane1");
	EXPECT_STREQ(planes[0].finder_tag(), "plane0");
	// Finders of a device form a linked list with the newest in front, so the second element
	// points back to the first.
	EXPECT_EQ(planes[1].next(), &planes[0]);
	object_array_finder<optional_region_ptr<std::uint8_t>, 2> dacs(*r.dev, "dac%u", 1);
	EXPECT_STREQ(dacs.tag(0), "dac1");
	EXPECT_STREQ(dacs.tag(1), "dac2");
}

namespace {

// The fourth value is the region's length. Zero makes this row name "gfx" without giving it any
// data.
const tiny_rom_entry zero_rows[] = {
	{ "gfx", nullptr, 0, 0, ROMENTRYTYPE_REGION },
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END },
};
// Seen from other, the caret leads to the root and "dev:gfx" down again, so this row describes
// ":dev:gfx", the same region as the row above but with 0x100 bytes.
const tiny_rom_entry rows_of_other[] = {
	{ "^dev:gfx", nullptr, 0, 0x100, ROMENTRYTYPE_REGION },
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END },
};

} // anonymous namespace

// With a checker passed to findit, regions are looked up in the ROM tables of the devices. No
// "gfx" region is ever allocated in the machine, so the success at the end can come from those
// tables alone.
TEST(FinderValidity, RegionRowsOfOtherDevices)
{
	finder_rig r;
	emu_options options;
	validity_checker valid(options);
	r.dev->rom = zero_rows;
	{
		capture_output out;
		required_memory_region region(*r.dev, "gfx");
		EXPECT_FALSE(region.findit(&valid));
		// A validity pass does not count as resolving; the finder still needs a search at run
		// time.
		EXPECT_FALSE(region.resolved());
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "Required memory region ':dev:gfx' not found\n" });
	}
	// a row of another device naming the same region, after the zero-length one
	r.other->rom = rows_of_other;
	capture_output out;
	required_region_ptr<std::uint8_t> region(*r.dev, "gfx");
	// The search must go on past the zero-length row of dev to the table of other. Stopping at the
	// first matching tag would report the region as missing.
	EXPECT_TRUE(region.findit(&valid));
	EXPECT_TRUE(out.messages.empty());
}

namespace {

class delegate_target : public devtest::test_device
{
public:
	using devtest::test_device::test_device;
	// Returns the clock given at creation, which lets the test tell from the result which object
	// was called.
	int value() { return int(clock()); }
};

} // anonymous namespace

// A delegate can be aimed at a device through a finder that has not searched yet.
TEST(FinderDelegates, BindToTheFindersTarget)
{
	finder_rig r;
	delegate_target &target = r.t.add<delegate_target>(r.t.root(), "target", 42);
	target.set_machine(r.machine);
	required_device<delegate_target> finder(*r.dev, "^target");
	emu::device_delegate<int ()> cb(*r.dev);
	// The finder has no target at this point, so resolve() must come before the call. The 42
	// returned is the clock passed when target was added.
	cb.set(finder, &delegate_target::value, "value");
	cb.resolve();
	EXPECT_EQ(cb(), 42);
}

// Creators that agree on size, width and endianness share one block; a difference in any of these
// makes findit fail and leaves the finder without a target.
TEST(FinderShares, CreatorsShareOneBlockOrFail)
{
	finder_rig r;
	memory_share_creator<std::uint16_t> first(*r.dev, "vram", 0x100, ENDIANNESS_BIG);
	// "^dev:vram" goes up to the root and back down to dev, so both creators mean ":dev:vram"
	// although their tags differ as text.
	memory_share_creator<std::uint16_t> second(*r.dev, "^dev:vram", 0x100, ENDIANNESS_BIG);
	EXPECT_TRUE(first.findit(&r.valid));   // nothing is created while validating
	EXPECT_EQ(r.machine.memory().share_find(":dev:vram"), nullptr);
	{
		capture_output out;
		EXPECT_TRUE(first.findit(nullptr));
		EXPECT_TRUE(second.findit(nullptr));
		EXPECT_TRUE(out.messages.empty());
	}
	ASSERT_NE(first.target(), nullptr);
	EXPECT_EQ(second.target(), first.target());
	EXPECT_EQ(second.share(), r.machine.memory().share_find(":dev:vram"));
	// The size is given in bytes: 0x100 bytes in 16-bit elements make 0x80 entries.
	EXPECT_EQ(first.length(), 0x80U);
	EXPECT_EQ(first.bytes(), 0x100U);
	EXPECT_EQ(first.bitwidth(), 16);
	EXPECT_EQ(first.bytewidth(), 2);
	EXPECT_EQ(first.endianness(), ENDIANNESS_BIG);
	// Written through one creator and read through the other to show that both see the same
	// memory.
	first[3] = 0x1234;
	EXPECT_EQ(second[3], 0x1234);

	struct row { std::uint32_t bytes; endianness_t endian; const char *message; };
	// Each row differs from the existing share in one property, so the message can be tied to it.
	// Sizes are printed in hexadecimal without a prefix: 0x80 appears as 80.
	const row rows[] = {
		{ 0x80, ENDIANNESS_BIG, "share :dev:vram found with unexpected size (expected 80, found 100)\n" },
		{ 0x100, ENDIANNESS_LITTLE, "share :dev:vram found with unexpected endianness (expected little, found big)\n" },
	};
	for (const row &rw : rows)
	{
		capture_output out;
		memory_share_creator<std::uint16_t> other(*r.dev, "vram", rw.bytes, rw.endian);
		EXPECT_FALSE(other.findit(nullptr));
		EXPECT_EQ(other.target(), nullptr);
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ rw.message });
	}
	capture_output out;
	// Size and endianness match the existing share, which leaves the element width as the only
	// difference.
	memory_share_creator<std::uint8_t> narrow(*r.dev, "vram", 0x100, ENDIANNESS_BIG);
	EXPECT_FALSE(narrow.findit(nullptr));
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR),
			std::vector<std::string>{ "share :dev:vram found with unexpected width (expected 8, found 16)\n" });
	first.end_configuration();
	EXPECT_EQ(first.target(), nullptr);
}

// Checks address space lookup at run time and while validating. Both modes return the same kind of
// result, but validating leaves the target null even when the check passes.
TEST(FinderSpaces, WidthsNumbersAndInterfaces)
{
	finder_rig r;
	auto &cpu = r.t.add<devtest::bus_device>(r.t.root(), "cpu");
	// Space 0 has 16-bit data and space 1 has 8-bit data. The width rows below rely on this
	// difference.
	cpu.space(0, address_space_config("program", ENDIANNESS_BIG, 16, 24));
	cpu.space(1, address_space_config("io", ENDIANNESS_BIG, 8, 16));
	cpu.finish();
	cpu.set_machine(r.machine);
	cpu.allocate<kiro_test::memory_test_space<1>>(r.machine.memory(), 0);
	cpu.allocate<kiro_test::memory_test_space<0>>(r.machine.memory(), 1);
	const device_memory_interface &memory = cpu;

	struct row
	{
		bool validating;
		bool required;
		const char *tag;
		int spacenum;
		std::uint8_t width;
		bool result;
		// This also stays -1 for a validating row that succeeds, because no space is handed out in
		// that mode.
		int found_space;   // -1: nothing found
		const char *warning;
		const char *error;
		const char *verbose;
	};
	// At run time a wrong width warns in both forms, while a missing space number warns for the
	// required form and not for the optional one. While validating, the optional form gives no
	// warning even for a wrong width. A device that does not exist brings the not-found message
	// without a warning.
	const row rows[] = {
		{ false, true, "^cpu", 0, 0, true, 0, nullptr, nullptr, nullptr },
		{ false, true, "^cpu", 1, 0, true, 1, nullptr, nullptr, nullptr },   // width 0 takes any width
		{ false, false, "^cpu", 0, 16, true, 0, nullptr, nullptr, nullptr },
		{ false, true, "^cpu", 0, 8, false, -1, "Device '^cpu' found but address space #0 has the wrong data width (expected 8, found 16)\n",
				"Required address space ':cpu' not found\n", nullptr },
		{ false, false, "^cpu", 0, 8, true, -1, "Device '^cpu' found but address space #0 has the wrong data width (expected 8, found 16)\n",
				nullptr, "Optional address space ':cpu' not found\n" },
		{ false, true, "^cpu", -1, 0, false, -1, "Device '^cpu' found but lacks address space #-1\n", "Required address space ':cpu' not found\n", nullptr },
		{ false, false, "^cpu", 3, 0, true, -1, nullptr, nullptr, "Optional address space ':cpu' not found\n" },
		{ false, true, "^other", 0, 0, false, -1, "Device '^other' found but lacks memory interface\n", "Required address space ':other' not found\n", nullptr },
		{ false, true, "^nothere", 0, 0, false, -1, nullptr, "Required address space ':nothere' not found\n", nullptr },
		{ true, true, "^cpu", 1, 8, true, -1, nullptr, nullptr, nullptr },
		{ true, true, "^cpu", 1, 16, false, -1, "Device '^cpu' found but space #1 has the wrong data width (expected 16, found 8)\n",
				"Required address space ':cpu' not found\n", nullptr },
		{ true, false, "^cpu", 1, 16, true, -1, nullptr, nullptr, "Optional address space ':cpu' not found\n" },
		{ true, true, "^cpu", -1, 0, false, -1, "Device '^cpu' found but lacks address space #-1\n", "Required address space ':cpu' not found\n", nullptr },
		{ true, true, "^other", 0, 0, false, -1, "Device '^other' found but lacks memory interface\n", "Required address space ':other' not found\n", nullptr },
		{ true, false, "^other", 0, 0, true, -1, nullptr, nullptr, "Optional address space ':other' not found\n" },
	};
	// Turns a null text into an empty list, so each row also checks that the channels it does not
	// mention stay silent.
	const auto lines = [] (const char *text) { return text ? std::vector<std::string>{ text } : std::vector<std::string>(); };
	for (const row &rw : rows)
	{
		const std::string what = std::string(rw.validating ? "validating " : "") + rw.tag + " #" + std::to_string(rw.spacenum) + " width " +
				std::to_string(rw.width) + (rw.required ? " required" : " optional");
		capture_output out;
		// A null checker selects the run-time search; a non-null one selects validation.
		const validity_checker *const valid = rw.validating ? &r.valid : nullptr;
		bool result;
		address_space *found;
		if (rw.required)
		{
			required_address_space finder(*r.dev, rw.tag, rw.spacenum, rw.width);
			result = finder.findit(valid);
			found = finder.target();
		}
		else
		{
			optional_address_space finder(*r.dev, rw.tag, rw.spacenum, rw.width);
			result = finder.findit(valid);
			found = finder.target();
		}
		EXPECT_EQ(result, rw.result) << what;
		EXPECT_EQ(found, (rw.found_space >= 0) ? &memory.space(rw.found_space) : nullptr) << what;
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING), lines(rw.warning)) << what;
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), lines(rw.error)) << what;
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_VERBOSE), lines(rw.verbose)) << what;
	}

	// the tag and number can be named later, also from another finder
	required_address_space later(*r.dev, finder_base::DUMMY_TAG, -1);
	// DEVICE_SELF makes cpu itself the target instead of a device below it, and 1 replaces the
	// unusable number -1.
	later.set_tag(cpu, DEVICE_SELF, 1);
	EXPECT_TRUE(later.findit(nullptr));
	EXPECT_EQ(later.target(), &memory.space(1));
	optional_address_space copy(*r.dev, finder_base::DUMMY_TAG, -1, 16);
	// The device comes from later but the number is given anew, so copy looks at space 0 while
	// later stays on space 1. Space 0 is 16 bits wide and so meets the width copy was built with.
	copy.set_tag(later, 0);
	EXPECT_EQ(copy.spacenum(), 0);
	EXPECT_TRUE(copy.findit(nullptr));
	EXPECT_EQ(copy.target(), &memory.space(0));
}

// Port finders look in the machine's port list at run time and in the checker's knowledge when
// validating, so a port that exists in the machine can still be unknown to a validity pass.
TEST(FinderPorts, RunTimeAndValidity)
{
	finder_rig r;
	ioport_port *const port = r.machine.ioport().port_add(":dev:buttons");
	// Sets the value that a successful read must return; it differs from the fallback 0x77 used
	// below.
	port->live().digital = 0x5a;
	struct row { bool validating; bool required; const char *tag; bool result; bool found; osd_output_channel channel; const char *message; };
	const row rows[] = {
		{ false, true, "buttons", true, true, OSD_OUTPUT_CHANNEL_ERROR, nullptr },
		{ false, true, "^dev:buttons", true, true, OSD_OUTPUT_CHANNEL_ERROR, nullptr },
		{ false, true, "keys", false, false, OSD_OUTPUT_CHANNEL_ERROR, "Required I/O port ':dev:keys' not found\n" },
		{ false, false, "keys", true, false, OSD_OUTPUT_CHANNEL_VERBOSE, "Optional I/O port ':dev:keys' not found\n" },
		// a checker of a system without ports finds none
		{ true, true, "buttons", false, false, OSD_OUTPUT_CHANNEL_ERROR, "Required I/O port ':dev:buttons' not found\n" },
		{ true, false, "buttons", true, false, OSD_OUTPUT_CHANNEL_VERBOSE, "Optional I/O port ':dev:buttons' not found\n" },
	};
	for (const row &rw : rows)
	{
		capture_output out;
		const validity_checker *const valid = rw.validating ? &r.valid : nullptr;
		bool result;
		std::uint32_t value;
		if (rw.required)
		{
			required_ioport finder(*r.dev, rw.tag);
			result = finder.findit(valid);
			EXPECT_EQ(finder.found(), rw.found) << rw.tag;
			EXPECT_EQ(finder.resolved(), !rw.validating) << rw.tag;
			// read_safe returns its argument when no port was found, so a missing port gives 0x77
			// and a found one 0x5a.
			value = finder.read_safe(0x77);
		}
		else
		{
			optional_ioport finder(*r.dev, rw.tag);
			result = finder.findit(valid);
			EXPECT_EQ(finder.found(), rw.found) << rw.tag;
			value = finder.read_safe(0x77);
		}
		EXPECT_EQ(result, rw.result) << rw.tag;
		EXPECT_EQ(value, rw.found ? 0x5aU : 0x77U) << rw.tag;
		if (rw.message)
			EXPECT_EQ(out.on(rw.channel), std::vector<std::string>{ rw.message }) << rw.tag;
		else
			EXPECT_TRUE(out.messages.empty()) << rw.tag;
	}
}
