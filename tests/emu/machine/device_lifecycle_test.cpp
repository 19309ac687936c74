// Lifecycle steps: hook order, BIOS choice, finders, start passes, saved
// items and log lines.
#include "device_fixture.h"

#include "emu/machine/devcb.h"
#include "emu/machine/object_finder.h"
#include "emu/memory/emumem.h"
#include "emu/validity/validity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace device_lifecycle_test {

using namespace devtest;

// Drives single devices through their life cycle by hand: a test builds a tree, adds devices,
// attaches a running_machine with set_machine where one is needed, and then calls start, reset,
// stop or a save hook itself. The hooks append to the shared calls vector, which is compared with
// an exact sequence, so a changed order fails as surely as a lost call. Making a tree clears that
// vector. The small helper classes each bring in one thing the fixture devices lack, such as a
// finder with a fixed result or fields to save.
class test_finder : public finder_base
{
public:
	test_finder(device_t &base, const char *tag, bool result) : finder_base(base, tag), m_result(result) {}

	bool findit(const validity_checker *valid) override
	{
		// Counts the calls that really reach the finder, so a count of zero shows that the device
		// rejected its tag beforehand.
		runs++;
		with_checker = valid != nullptr;
		return m_result;
	}
	void end_configuration() override { ends++; }

	int runs = 0;
	int ends = 0;
	bool with_checker = false;

private:
	bool m_result;
};

// A device that can be given something to save.
class saving_device : public test_device
{
public:
	using test_device::test_device;

	// Three rows of 110592 bytes, which SavedItemLayouts expects as one flat item of 331776
	// elements.
	std::uint8_t big[3][110592] = {};
	attotime when;
	std::uint16_t scalar = 0;
};

// The interface hooks run in construction order on both sides of device_start, and a start ends
// with a clock notification even though nobody changed the clock.
TEST(DeviceLifecycle, StartOrderAndSavedClocks)
{
	tree t;
	auto &dev = t.add<two_interface_device>(t.root(), "maincpu", 1'000'000);
	running_machine machine(t.config);
	// The machine has to be attached first, because starting registers the device's clock fields
	// with that machine's save manager.
	dev.set_machine(machine);
	dev.start();

	EXPECT_EQ(calls, (std::vector<std::string>{
			"pre_start A maincpu", "pre_start B maincpu", "device_start maincpu",
			"post_start A maincpu", "post_start B maincpu",
			"clock_changed A maincpu", "clock_changed B maincpu", "device_clock_changed maincpu" }));
	EXPECT_TRUE(dev.started());

	// the machine's own items (the scheduler's base time) have no device
	std::vector<save_manager::state_entry> entries;
	for (const auto &entry : machine.save().entries())
		if (entry.device)
			entries.push_back(entry);
	// The device saves nothing itself, so these three are the clock fields that start registers
	// for it.
	ASSERT_EQ(entries.size(), 3u);
	const struct { const char *name; std::uint32_t size; } expected[] = { { "m_clock", 4 }, { "m_unscaled_clock", 4 }, { "m_clock_scale", 8 } };
	for (int i = 0; i < 3; i++)
	{
		EXPECT_EQ(entries[i].name, expected[i].name);
		EXPECT_EQ(entries[i].valsize, expected[i].size);
		// The module is the full name from the type record, while the tag is the full path in the
		// tree.
		EXPECT_EQ(entries[i].module, "Test Device With Two Interfaces");
		EXPECT_EQ(entries[i].tag, ":maincpu");
		EXPECT_EQ(entries[i].index, 0u);
	}
}

// X and Y have no interfaces, so each adds just its two device hooks. X is completely finished
// before Y begins, and the parent's closing hooks wait for both.
TEST(DeviceLifecycle, ResetRunsChildrenBetweenDeviceHooks)
{
	tree t;
	auto &dev = t.add<two_interface_device>(t.root(), "dev");
	t.add(dev, "X");
	t.add(dev, "Y");
	dev.reset();
	EXPECT_EQ(calls, (std::vector<std::string>{
			"pre_reset A dev", "pre_reset B dev", "device_reset dev",
			"device_reset X", "device_reset_after_children X",
			"device_reset Y", "device_reset_after_children Y",
			"device_reset_after_children dev", "post_reset A dev", "post_reset B dev" }));
}

// A start that throws for missing dependencies has to leave the device as if it had not been
// started, so that the same call can be repeated later.
TEST(DeviceLifecycle, MissingDependenciesLeaveDeviceUnstartedAndRetryable)
{
	tree t;
	auto &dev = t.add<two_interface_device>(t.root(), "dev");
	running_machine machine(t.config);
	dev.set_machine(machine);
	dev.missing_dependencies = true;
	EXPECT_THROW(dev.start(), device_missing_dependencies);
	// device_start throws before it notes anything, so the list ends with the pre_start hooks.
	EXPECT_EQ(calls, (std::vector<std::string>{ "pre_start A dev", "pre_start B dev" }));
	EXPECT_FALSE(dev.started());
	// only the machine's own items so far
	const int machine_items = machine.save().registration_count();
	for (const auto &entry : machine.save().entries())
		EXPECT_EQ(entry.device, nullptr);

	calls.clear();
	dev.missing_dependencies = false;
	dev.start();
	EXPECT_TRUE(dev.started());
	// The retry runs the whole sequence again, pre_start hooks included: five start hooks and
	// three clock notifications.
	EXPECT_EQ(calls.size(), 8u);
	// Exactly the three clock items are added, so the failed attempt left nothing behind that
	// would now be doubled.
	EXPECT_EQ(machine.save().registration_count(), machine_items + 3);
}

TEST(DeviceLifecycle, StopDetachesMachine)
{
	tree t;
	auto &dev = t.add(t.root(), "maincpu");
	running_machine machine(t.config);
	std::vector<std::string> lines;
	// The callback receives the finished text, with the device's tag already in front.
	machine.add_logerror_callback([&lines] (const char *text) { lines.emplace_back(text); });
	dev.set_machine(machine);
	dev.start();

	dev.logerror("value %d, %s\n", 42, "ok");
	// No newline is added for the caller, so this line arrives without one.
	dev.logerror("%s", "second");
	EXPECT_EQ(lines, (std::vector<std::string>{ "[:maincpu] value 42, ok\n", "[:maincpu] second" }));

	calls.clear();
	dev.stop();
	EXPECT_EQ(calls, (std::vector<std::string>{ "device_stop maincpu" }));
	EXPECT_FALSE(dev.has_running_machine());
	EXPECT_FALSE(dev.started());
	// The machine still has its listener, but the device no longer reaches it, so the count stays
	// at two.
	dev.logerror("after stop\n");
	EXPECT_EQ(lines.size(), 2u);
	// The text printed along with the fatal error is captured and dropped; the exception is what
	// counts here.
	testing::internal::CaptureStdout();
	EXPECT_THROW(dev.machine(), emu_fatalerror);
	testing::internal::GetCapturedStdout();
}

// Covers a device without a machine and then a machine without a callback. Getting to the end
// without a throw or a crash is the whole check.
TEST(DeviceLifecycle, LogerrorWithoutListenerDoesNothing)
{
	tree t;
	auto &dev = t.add(t.root(), "maincpu");
	dev.logerror("no machine %d\n", 1);
	running_machine machine(t.config);
	dev.set_machine(machine);
	dev.logerror("no listener %d\n", 2);
	SUCCEED();
}

TEST(DeviceLifecycle, FinditWithCheckerReportsBadTags)
{
	tree t;
	auto &dev = t.add(t.root(), "maincpu");
	// A finder attaches itself to the device when it is constructed, so these five locals are all
	// that dev.findit has to visit.
	test_finder good1(dev, "cdic", true);
	test_finder null_tag(dev, nullptr, true);
	test_finder failing(dev, "screen", false);
	test_finder malformed(dev, "^:cdic", true);
	test_finder good2(dev, "slave", true);

	emu_options options;
	validity_checker checker(options);
	// Has to be on the output stack before findit runs, or the messages pass it by.
	capture_output out;
	EXPECT_FALSE(dev.findit(&checker));
	// The malformed tag is reported before the null one although its finder was made later: the
	// device visits its finders from the newest to the oldest.
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{ "Malformed finder tag: ^:cdic\n", "Finder tag is null!\n" }));
	// This finder is visited last, after three that failed, so its run shows that a failure does
	// not end the pass.
	EXPECT_EQ(good1.runs, 1);
	EXPECT_EQ(good2.runs, 1);
	EXPECT_EQ(failing.runs, 1);
	// A finder with a bad tag counts as failed without its own findit being called.
	EXPECT_EQ(null_tag.runs, 0);
	EXPECT_EQ(malformed.runs, 0);
	EXPECT_TRUE(good1.with_checker);

	// without a checker the tag is not looked at
	out.messages.clear();
	// Still false, because the finder for "screen" fails with or without a checker.
	EXPECT_FALSE(dev.findit(nullptr));
	EXPECT_EQ(malformed.runs, 1);
	EXPECT_FALSE(malformed.with_checker);
	EXPECT_TRUE(out.messages.empty());
}

// device_resolve_objects may rely on its finders, so it runs only when all of them have succeeded.
TEST(DeviceLifecycle, ResolvePostMapNeedsEveryRequiredObject)
{
	tree t;
	auto &dev = t.add(t.root(), "maincpu");
	test_finder ok(dev, "a", true);
	dev.resolve_post_map();
	EXPECT_EQ(ok.runs, 1);
	EXPECT_EQ(calls, (std::vector<std::string>{ "device_resolve_objects maincpu" }));

	calls.clear();
	// Joins the finder already attached, so the next resolve visits both.
	test_finder missing(dev, "b", false);
	testing::internal::CaptureStdout();
	try
	{
		dev.resolve_post_map();
		// Without this line a call that returned normally would pass the test unnoticed.
		FAIL() << "no error";
	}
	catch (const emu_fatalerror &e)
	{
		EXPECT_STREQ(e.what(), "Missing some required objects, unable to proceed");
	}
	testing::internal::GetCapturedStdout();
	// The error comes before the hook, so the device never sees half-resolved objects.
	EXPECT_TRUE(calls.empty());
	// The failing finder is newer and goes first, yet this one ran again: the whole list is tried
	// before the error is raised.
	EXPECT_EQ(ok.runs, 2);
}

TEST(DeviceLifecycle, ConfigurationMakesTheDeviceCurrent)
{
	game_driver driver = make_driver([] (machine_config &config, device_t &root) {
		// The cast holds because make_driver always names TEST_ROOT, whose class derives from
		// test_device.
		static_cast<test_device &>(root).record = false;
		EXPECT_EQ(config.current_device(), &root);
		// The new device gets its owner from the current device, here the root, which is why the
		// plain tag becomes ":maincpu".
		EXPECT_STREQ(config.device_add("maincpu", TEST_DEVICE, 0)->tag(), ":maincpu");
	});
	emu_options options;
	machine_config config(driver, options);
	// The creator runs inside the constructor, and the current device is put back to null once it
	// has returned.
	EXPECT_EQ(config.current_device(), nullptr);
	EXPECT_NE(config.root_device().subdevice("maincpu"), nullptr);
	EXPECT_TRUE(config.root_device().subdevice("maincpu")->configured());
}

// The result is the number of the chosen BIOS counted from 1, or 0 when the device has none to
// choose.
TEST(DeviceLifecycle, BiosChoiceTable)
{
	constexpr std::uint32_t REGION = ROMENTRYTYPE_REGION, END = ROMENTRYTYPE_END, DEFAULT = ROMENTRYTYPE_DEFAULT_BIOS;
	// The BIOS number is stored from bit 24 upwards, above the entry type, so the two constants
	// differ only in that number.
	constexpr std::uint32_t BIOS1 = ROMENTRYTYPE_SYSTEM_BIOS | (1U << 24), BIOS2 = ROMENTRYTYPE_SYSTEM_BIOS | (2U << 24);
	static const tiny_rom_entry no_default[] = {
		{ "maincpu", nullptr, 0, 0x80000, REGION }, { "mono1", "v1", 0, 0, BIOS1 }, { "mono2", "v2", 0, 0, BIOS2 }, { nullptr, nullptr, 0, 0, END } };
	static const tiny_rom_entry default_after[] = {
		{ "mono1", "v1", 0, 0, BIOS1 }, { "mono2", "v2", 0, 0, BIOS2 }, { "mono2", nullptr, 0, 0, DEFAULT }, { nullptr, nullptr, 0, 0, END } };
	static const tiny_rom_entry default_before[] = {
		{ "mono2", nullptr, 0, 0, DEFAULT }, { "mono1", "v1", 0, 0, BIOS1 }, { "mono2", "v2", 0, 0, BIOS2 }, { nullptr, nullptr, 0, 0, END } };
	static const tiny_rom_entry no_bios[] = {
		{ "maincpu", nullptr, 0, 0x80000, REGION }, { nullptr, nullptr, 0, 0, END } };

	// For example, default_before names "mono2" in its default row, which gives 2 with an empty
	// tag; the tag "mono1" overrides that row and gives 1. A tag that matches no row also discards
	// the default row, so "nothing" gives 1 and not 2.
	const struct { const char *what; const tiny_rom_entry *rom; const char *bios_tag; int expected; } cases[] = {
		{ "two BIOS rows, no default", no_default, "", 1 },
		{ "default row after both (second pass)", default_after, "", 2 },
		{ "default row before both (first pass)", default_before, "", 2 },
		{ "default BIOS tag wins over the default row", default_before, "mono1", 1 },
		{ "unknown default name falls back to the first", default_after, "nothing", 1 },
		{ "no BIOS rows", no_bios, "", 0 },
		{ "no ROM definition", nullptr, "", 0 },
	};
	for (const auto &c : cases)
	{
		// A new tree for each case, since config_complete marks the device configured and settles
		// its choice.
		tree t;
		auto &dev = t.add(t.root(), "dev");
		dev.rom = c.rom;
		// Both the ROM rows and the tag have to be in place before config_complete, which makes
		// the choice from them.
		dev.set_default_bios_tag(c.bios_tag);
		dev.config_complete();
		EXPECT_EQ(dev.system_bios(), c.expected) << c.what;
		EXPECT_EQ(dev.default_bios(), c.expected) << c.what;
		EXPECT_TRUE(dev.configured());
	}
}

TEST(DeviceLifecycle, RomRegionVectorIsBuiltOnce)
{
	static const tiny_rom_entry rows[] = {
		{ "maincpu", nullptr, 0, 0x1000, ROMENTRYTYPE_REGION }, { "a.bin", "crc", 0, 0x1000, ROMENTRYTYPE_ROM }, { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };
	tree t;
	auto &dev = t.add(t.root(), "dev");
	dev.rom = rows;
	const std::vector<rom_entry> &first = dev.rom_region_vector();
	// The end marker is kept as an entry of its own, so one region and one file make three.
	ASSERT_EQ(first.size(), 3u);
	EXPECT_EQ(first[1].name(), "a.bin");
	// Equal addresses show that the second call hands out the same vector, so a reference taken
	// earlier stays good.
	EXPECT_EQ(&dev.rom_region_vector(), &first);
}

TEST(DeviceLifecycle, SavedItemLayouts)
{
	tree t;
	auto &dev = t.add<saving_device>(t.root(), "maincpu");
	running_machine machine(t.config);
	dev.set_machine(machine);
	// NAME supplies the expression's text along with the object, which is where item names such as
	// "dev.when.seconds" come from.
	dev.save_item(NAME(dev.big));
	// The 3 is the item index, which tells apart several items of the same name.
	dev.save_item(NAME(dev.when), 3);
	dev.save_item(NAME(dev.scalar));
	// A bare pointer carries no length, so the element count is passed explicitly.
	dev.save_pointer(&dev.big[0][0], "dev.big_ptr", 16);

	std::vector<save_manager::state_entry> e;
	for (const auto &entry : machine.save().entries())
		if (entry.device)
			e.push_back(entry);
	// The device is never started, so no clock items are mixed in. The four calls give five
	// entries because an attotime is saved as two.
	ASSERT_EQ(e.size(), 5u);
	EXPECT_EQ(e[0].valsize, 1u);
	// Both dimensions are flattened into one block: 3 times 110592 is 331776.
	EXPECT_EQ(e[0].valcount, 331'776u);
	EXPECT_EQ(e[0].blockcount, 1u);
	EXPECT_EQ(e[0].stride, 0u);
	EXPECT_EQ(e[0].module, "Test Device");
	EXPECT_EQ(e[0].tag, ":maincpu");
	EXPECT_EQ(e[0].address, static_cast<void *>(&dev.big));

	EXPECT_EQ(e[1].name, "dev.when.attoseconds");
	EXPECT_EQ(e[1].valsize, 8u);
	EXPECT_EQ(e[1].valcount, 1u);
	// The stride is the distance between whole attotime objects, 16 bytes, not the 8 bytes of the
	// part being saved.
	EXPECT_EQ(e[1].stride, 16u);
	EXPECT_EQ(e[1].index, 3u);
	EXPECT_EQ(e[2].name, "dev.when.seconds");
	EXPECT_EQ(e[2].valsize, 4u);
	EXPECT_EQ(e[2].stride, 16u);
	// The entry points straight at the member inside the object, so loading writes the device's
	// own field.
	EXPECT_EQ(e[2].address, static_cast<void *>(&dev.when.m_seconds));

	EXPECT_EQ(e[3].valsize, 2u);
	EXPECT_EQ(e[3].valcount, 1u);
	// The count comes from the argument, not from the much larger array behind the pointer.
	EXPECT_EQ(e[4].valcount, 16u);
}

// Bools, as a device keeps its flags, and a byte beside them.
class flag_device : public test_device
{
public:
	using test_device::test_device;

	bool flag = false;
	bool flags[3] = {};
	// Covers the save_pointer path, where the bools are on the heap and only the caller knows how
	// many there are.
	std::unique_ptr<bool[]> pointed = std::make_unique<bool[]>(2);
	std::uint8_t plain = 0;
};

// A state from outside can hold any byte where a device saved a bool: the
// device's own registration marks its bools, so that they load as 0 or 1
// (reading a bool of another value is undefined); the byte keeps its value.
TEST(DeviceLifecycle, SavedBoolsLoadAsZeroOrOne)
{
	tree t;
	auto &dev = t.add<flag_device>(t.root(), "maincpu");
	running_machine machine(t.config);
	dev.set_machine(machine);
	dev.save_item(NAME(dev.flag));
	dev.save_item(NAME(dev.flags));
	dev.save_pointer(NAME(dev.pointed), 2);
	dev.save_item(NAME(dev.plain));
	save_manager &save = machine.save();
	// Closes the list before the buffer is sized, so that the entries and their offsets stay the
	// same for the write and the read.
	save.allow_registration(false);

	std::vector<std::uint8_t> state(save.state_size());
	// Writing a real state first gives the buffer a valid header and leaves proper values in the
	// machine's own items.
	ASSERT_EQ(save.write_buffer(state.data(), state.size()), STATERR_NONE);
	// 44 in every byte of the device's items; the second of the flags 0
	std::size_t offset = save_manager::HEADER_SIZE;
	// The items lie back to back behind the header in entry order. The sizes of the machine's
	// items must be added too, or the device's offsets would be wrong.
	for (const auto &entry : save.entries())
	{
		if (entry.device == &dev)
		{
			std::fill_n(state.begin() + std::ptrdiff_t(offset), entry.state_size(), std::uint8_t(44));
			// The three flags are then 44, 0, 44 in the buffer and have to load as 1, 0, 1, which
			// shows that a zero is not turned into 1.
			if (entry.name == "dev.flags")
				state[offset + 1] = 0;
		}
		offset += entry.state_size();
	}
	// The walk must end exactly at the end of the buffer; otherwise the bytes above went to the
	// wrong places.
	ASSERT_EQ(offset, state.size());
	ASSERT_EQ(save.read_buffer(state.data(), state.size()), STATERR_NONE);

	// Copies the stored byte, because reading a bool that still held 44 would be undefined and
	// could hide the very failure looked for.
	auto byte_of = [] (const bool &b) { std::uint8_t v; std::memcpy(&v, &b, 1); return int(v); };
	EXPECT_EQ(byte_of(dev.flag), 1);
	EXPECT_EQ(byte_of(dev.flags[0]), 1);
	EXPECT_EQ(byte_of(dev.flags[1]), 0);
	EXPECT_EQ(byte_of(dev.flags[2]), 1);
	EXPECT_EQ(byte_of(dev.pointed[0]), 1);
	EXPECT_EQ(byte_of(dev.pointed[1]), 1);
	// An ordinary byte must not be normalised, so the marking has to depend on the item's type.
	EXPECT_EQ(dev.plain, 44);
}

TEST(DeviceLifecycle, TimersGoThroughTheScheduler)
{
	tree t;
	auto &dev = t.add(t.root(), "maincpu");
	running_machine machine(t.config);
	dev.set_machine(machine);
	int cookie = 0;
	emu_timer *const timer = dev.timer_alloc(5, &cookie);
	ASSERT_NE(timer, nullptr);
	EXPECT_EQ(timer->device(), &dev);
	EXPECT_EQ(timer->id(), 5u);
	// An allocated timer is not armed, which is why timer 6 and not this one heads the queue
	// below.
	EXPECT_FALSE(timer->enabled());
	// Expires after 10 attoseconds, with 6 as the timer id and 7 as the parameter handed on.
	dev.timer_set(attotime(0, 10), 6, 7);
	// the armed one-shot is due first
	const emu_timer *const first = machine.scheduler().first_timer();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->device(), &dev);
	EXPECT_EQ(first->id(), 6u);
	// Nobody holds a pointer to a timer made by timer_set, so it is marked temporary, unlike one
	// from timer_alloc.
	EXPECT_TRUE(first->temporary());
	EXPECT_TRUE(first->enabled());
	EXPECT_EQ(first->param(), 7);
}

// Stands in for the sound interface: the check knows it by its type name.
class sound_like_interface : public device_interface
{
public:
	explicit sound_like_interface(device_t &device) : device_interface(device, "sound") {}
};

class sound_like_device : public test_device, public sound_like_interface
{
public:
	// Goes through the public test_device constructor, so it has the TEST_DEVICE record and no
	// type of its own.
	sound_like_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		test_device(mconfig, tag, owner, clock), sound_like_interface(static_cast<device_t &>(*this))
	{
	}
};

// Three cases vary one condition at a time: a sound device in a system that supports saving, the
// same device in a system that does not, and a plain device in one that does.
TEST(DeviceLifecycle, SoundDeviceMustSaveStateWhenSystemSupportsSaving)
{
	{
		tree t(nullptr, machine_flags::SUPPORTS_SAVE);
		auto &dev = t.add<sound_like_device>(t.root(), "dac");
		running_machine machine(t.config);
		dev.set_machine(machine);
		testing::internal::CaptureStdout();
		try
		{
			// device_start registers nothing here, and the clock items that a complete start adds
			// do not satisfy the check.
			dev.start();
			FAIL() << "started without saved state";
		}
		catch (const emu_fatalerror &e)
		{
			EXPECT_STREQ(e.what(), "Device ':dac' did not register any state to save!\n");
		}
		testing::internal::GetCapturedStdout();
		// The error comes before the device is marked as started.
		EXPECT_FALSE(dev.started());
	}
	{
		tree t(nullptr, 0);
		auto &dev = t.add<sound_like_device>(t.root(), "dac");
		running_machine machine(t.config);
		dev.set_machine(machine);
		dev.start();
		EXPECT_TRUE(dev.started());
	}
	{
		// devices without execute or sound interface are never checked
		tree t(nullptr, machine_flags::SUPPORTS_SAVE);
		auto &dev = t.add(t.root(), "plain");
		running_machine machine(t.config);
		dev.set_machine(machine);
		dev.start();
		EXPECT_TRUE(dev.started());
	}
}

TEST(DeviceLifecycle, BadDeviceCastNamesTheDevice)
{
	tree t;
	auto &dev = t.add(t.root(), "maincpu");
	testing::internal::CaptureStdout();
	try
	{
		// The two types need not fit the device; the function only builds its message from them
		// and throws.
		report_bad_device_cast(&dev, typeid(device_t), typeid(int));
		FAIL() << "returned";
	}
	catch (const emu_fatalerror &e)
	{
		// What typeid names look like depends on the compiler, so the expected text is put
		// together from the same calls.
		const std::string expected = std::string("Error: bad downcast<> or device<>.  Tried to convert the device :maincpu (Test Device) of type ") +
				typeid(device_t).name() + " to a " + typeid(int).name() + ", which are incompatible.\n";
		EXPECT_EQ(std::string(e.what()), expected);
	}
	testing::internal::GetCapturedStdout();
}

class debug_interface : public device_interface
{
public:
	explicit debug_interface(device_t &device) : device_interface(device, "debug") {}
	void interface_debug_setup() override { calls.push_back("interface_debug_setup"); }
};

class debug_device : public test_device, public debug_interface
{
public:
	debug_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		test_device(mconfig, tag, owner, clock), debug_interface(static_cast<device_t &>(*this))
	{
		// Silences the hooks of test_device, leaving the debug setup as the only possible entry in
		// calls.
		record = false;
	}
};

TEST(DeviceLifecycle, DebugSetupOnlyWithDebuggerFlag)
{
	tree t;
	auto &quiet = t.add<debug_device>(t.root(), "quiet");
	auto &debugged = t.add<debug_device>(t.root(), "debugged");
	running_machine machine(t.config);
	quiet.set_machine(machine);
	quiet.start();
	EXPECT_TRUE(calls.empty());
	// The flag changes between two starts on one machine, so the flag alone accounts for the
	// different result.
	machine.debug_flags = running_machine::DEBUG_FLAG_ENABLED;
	debugged.set_machine(machine);
	debugged.start();
	EXPECT_EQ(calls, (std::vector<std::string>{ "interface_debug_setup" }));
}

TEST(DeviceLifecycle, StartRegistersViewsAfterTheClocks)
{
	tree t;
	auto &dev = t.add(t.root(), "maincpu");
	// a view registers itself with its device when it is made
	memory_view first(dev, "first");
	memory_view second(dev, "second");
	running_machine machine(t.config);
	dev.set_machine(machine);
	capture_output out;
	dev.start();
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_VERBOSE), (std::vector<std::string>{ ":maincpu: Registering 2 views\n" }));
	std::vector<std::string> names;
	// Views are saved under the module "view" and not under the device's name, which is how they
	// are picked out here.
	for (const auto &entry : machine.save().entries())
		if (entry.module == "view")
			names.push_back(entry.fullname);
	// Each view adds two items, its current slot and id, and the views keep the order in which
	// they were made.
	EXPECT_EQ(names, (std::vector<std::string>{ "view/first/0/m_cur_slot", "view/first/0/m_cur_id", "view/second/0/m_cur_slot", "view/second/0/m_cur_id" }));
}

class recording_callback : public devcb_base
{
public:
	// Keeps the bare pointer, so the name has to outlive the callback; the test passes string
	// literals.
	recording_callback(device_t &owner, const char *name) : devcb_base(owner), m_name(name) {}
	void validity_check(validity_checker &) const override { calls.push_back(std::string("callback ") + m_name); }

private:
	const char *m_name;
};

class validity_device : public test_device, public recording_interface
{
public:
	validity_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		test_device(mconfig, tag, owner, clock), recording_interface(static_cast<device_t &>(*this), "A")
	{
	}

	// Pushes a fixed text instead of using note, which is private to the base class and not const.
	void interface_validity_check(validity_checker &) const override { calls.push_back("interface_validity_check"); }

protected:
	void device_validity_check(validity_checker &) const override { calls.push_back("device_validity_check"); }
};

TEST(DeviceLifecycle, ValidityCheckOrder)
{
	tree t;
	auto &dev = t.add<validity_device>(t.root(), "dev");
	// callbacks register with their owner as they are constructed
	recording_callback one(dev, "one"), two(dev, "two");
	validity_checker checker(t.options);
	dev.validity_check(checker);
	// The device's own check comes last, after its callbacks and its interface.
	EXPECT_EQ(calls, (std::vector<std::string>{ "callback one", "callback two", "interface_validity_check", "device_validity_check" }));
}

// Interfaces come before the device in both directions; loading does not reverse the order of
// saving. No machine is needed for these hooks.
TEST(DeviceLifecycle, SaveAndLoadHooks)
{
	tree t;
	auto &dev = t.add<two_interface_device>(t.root(), "dev");
	dev.pre_save();
	dev.post_load();
	EXPECT_EQ(calls, (std::vector<std::string>{
			"pre_save A dev", "pre_save B dev", "device_pre_save dev",
			"post_load A dev", "post_load B dev", "device_post_load dev" }));
}

} // namespace device_lifecycle_test
