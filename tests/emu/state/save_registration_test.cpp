// Registering saved items and callbacks, and closing registration.
#include "emu/state/save_fixture.h"

#include "emu/emu_exception.h"

#include <gtest/gtest.h>

using savetest::rig;

namespace {

// Checks how the save manager names, shapes, orders and refuses what is registered with it. Each
// test builds its own rig, registers local variables through it and inspects the resulting
// entries, so no state passes between tests. Closing registration is the turning point: it sorts
// the list, reports equal names, and makes later registrations errors. Fatal errors are caught as
// emu_fatalerror and compared by their exact text.
struct counter
{
	int calls = 0;
	void hit() { calls++; }
	// Adds 100 where hit() adds 1, so a single total shows which of the two functions ran and how
	// often.
	void other() { calls += 100; }
};

// Gives the names in the list's current order: registration order while registration is open,
// sorted order once it is closed.
std::vector<std::string> names_of(const save_manager &save)
{
	std::vector<std::string> names;
	for (const auto &e : save.entries())
		names.push_back(e.fullname);
	return names;
}

} // anonymous namespace

TEST(SaveRegistration, FullNamesCarryTagAndUpperCaseHexIndex)
{
	rig r;
	std::uint8_t a = 0, b = 0, c = 0;
	r.save.save_memory(nullptr, "Philips SCC68070", ":maincpu", 0, "m_pc", &a, 1);
	// The index is written in upper-case hex, so 10 becomes "A", and the slash inside the tag is
	// kept as it is.
	r.save.save_memory(nullptr, "timer", ":a/1", 10, "m_param", &b, 1);
	r.save.save_memory(nullptr, "global", nullptr, 0x2B, "m_rand_seed", &c, 1);
	// An empty tag acts like a null one: its part of the name is dropped together with its slash,
	// giving "global/A/..." and not "global//A/...".
	r.save.save_memory(nullptr, "global", "", 10, "m_empty_tag", &c, 1);
	EXPECT_EQ(names_of(r.save), (std::vector<std::string>{ "Philips SCC68070/:maincpu/0/m_pc", "timer/:a/1/A/m_param",
			"global/2B/m_rand_seed", "global/A/m_empty_tag" }));
	EXPECT_EQ(r.save.entries()[1].index, 10u);
	EXPECT_EQ(r.save.entries()[2].tag, "");
}

TEST(SaveRegistration, ClosingSortsByteWisePrefixFirst)
{
	rig r;
	std::uint8_t v[6] = {};
	// The names share one address and differ only in their last part, so the name alone decides
	// the order. By byte value 'B' (0x42) comes before 'a' (0x61) and '~' (0x7E) comes last; "a"
	// precedes "a0", and "a0" precedes "ab" because '0' is 0x30.
	for (const char *n : { "ab", "a", "b", "B", "a0", "~" })
		r.save.save_memory(nullptr, "m", nullptr, 0, n, &v[0], 1);
	r.save.allow_registration(false);
	EXPECT_FALSE(r.save.registration_allowed());
	EXPECT_EQ(names_of(r.save), (std::vector<std::string>{ "m/0/B", "m/0/a", "m/0/a0", "m/0/ab", "m/0/b", "m/0/~" }));
}

TEST(SaveRegistration, TypedFormsGiveTheirShapes)
{
	rig r;
	struct slot { std::uint16_t a; std::uint32_t b; attotime when; };
	std::uint32_t scalar = 0;
	std::int16_t grid[3][5] = {};
	std::vector<std::uint64_t> growable(7);
	slot slots[4] = {};
	attotime basetime;
	attotime times[3];

	r.save.save_item(nullptr, "global", nullptr, 0, scalar, "scalar");
	r.save.save_item(nullptr, "global", nullptr, 0, grid, "grid");
	r.save.save_item(nullptr, "global", nullptr, 0, growable, "growable");
	// A member taken across an array of structs is one value per block, with a block for each
	// element and the struct's size as stride: here 1 value, 4 blocks, sizeof(slot).
	r.save.save_item(nullptr, "global", nullptr, 0, slots, &slot::b, "slots.b");
	// An attotime is registered as two entries, attoseconds before seconds, so the seven calls
	// here give ten entries.
	r.save.save_item(nullptr, "global", nullptr, 0, basetime, "m_basetime");
	r.save.save_item(nullptr, "global", nullptr, 0, times, "times");
	r.save.save_item(nullptr, "global", nullptr, 0, slots, &slot::when, "slots.when");

	struct shape { const char *name; void *address; std::uint32_t size, count, blocks, stride; };
	// Registration stays open in this test, so the rows follow the order of the calls. A plain
	// array is a single block with stride 0, its dimensions multiplied together: grid gives 3 * 5
	// = 15 values.
	const shape expected[] = {
		{ "global/0/scalar", &scalar, 4, 1, 1, 0 },
		{ "global/0/grid", &grid, 2, 15, 1, 0 },
		{ "global/0/growable", growable.data(), 8, 7, 1, 0 },
		{ "global/0/slots.b", &slots[0].b, 4, 1, 4, sizeof(slot) },
		{ "global/0/m_basetime.attoseconds", &basetime.m_attoseconds, 8, 1, 1, 16 },
		{ "global/0/m_basetime.seconds", &basetime.m_seconds, 4, 1, 1, 16 },
		{ "global/0/times.attoseconds", &times[0].m_attoseconds, 8, 1, 3, 16 },
		{ "global/0/times.seconds", &times[0].m_seconds, 4, 1, 3, 16 },
		{ "global/0/slots.when.attoseconds", &slots[0].when.m_attoseconds, 8, 1, 4, sizeof(slot) },
		{ "global/0/slots.when.seconds", &slots[0].when.m_seconds, 4, 1, 4, sizeof(slot) },
	};
	// Must stop the test on a mismatch, since the loop below indexes both lists by the same
	// position.
	ASSERT_EQ(r.save.entries().size(), std::size(expected));
	for (std::size_t i = 0; i < std::size(expected); i++)
	{
		SCOPED_TRACE(expected[i].name);
		const auto &e = r.save.entries()[i];
		EXPECT_EQ(e.fullname, expected[i].name);
		EXPECT_EQ(e.address, expected[i].address);
		EXPECT_EQ(e.valsize, expected[i].size);
		EXPECT_EQ(e.valcount, expected[i].count);
		EXPECT_EQ(e.blockcount, expected[i].blocks);
		EXPECT_EQ(e.stride, expected[i].stride);
	}
}

TEST(SaveRegistration, EqualNamesAreReportedThenFatal)
{
	rig r;
	std::uint8_t v = 0;
	for (int i = 0; i < 3; i++)
		r.save.save_memory(nullptr, "dev", ":x", 0, "m_same", &v, 1);
	// Differs from the others by tag alone, so it is no duplicate. Of the three equal names the
	// first is not counted, which leaves 2.
	r.save.save_memory(nullptr, "dev", ":y", 0, "m_same", &v, 1);
	devtest::capture_output out;
	try
	{
		r.save.allow_registration(false);
		// FAIL records the failure and returns from the test, so it does not end up in the catch
		// below.
		FAIL() << "no fatal error";
	}
	catch (const emu_fatalerror &e)
	{
		EXPECT_STREQ(e.what(), "2 duplicate save state entries found.\n");
	}
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{
			"Duplicate save state registration entry (dev/:x/0/m_same)\n",
			"Duplicate save state registration entry (dev/:x/0/m_same)\n" }));
}

TEST(SaveRegistration, LateItemIsFatalOnSaveSupportingSystem)
{
	rig r(machine_flags::SUPPORTS_SAVE);
	r.save.allow_registration(false);
	std::uint8_t v = 0;
	try
	{
		r.save.save_memory(nullptr, "dev", nullptr, 0, "m_late", &v, 1);
		FAIL() << "no fatal error";
	}
	catch (const emu_fatalerror &e)
	{
		// The null tag is printed as nothing, which leaves two spaces between "tag" and "name".
		EXPECT_STREQ(e.what(), "Attempt to register save state entry after state registration is closed!\nModule dev tag  name m_late\n");
	}
	EXPECT_EQ(r.save.registration_count(), 0);
}

TEST(SaveRegistration, LateItemOtherwiseFailsEveryLaterReadAndWrite)
{
	rig r;
	std::uint32_t kept = 0x11223344;
	r.save.save_item(nullptr, "global", nullptr, 0, kept, "kept");
	r.save.allow_registration(false);
	// Taken while the registrations are still legal, so the refusals further down cannot be blamed
	// on a bad buffer.
	std::vector<std::uint8_t> good(r.save.state_size());
	ASSERT_EQ(r.save.write_buffer(good.data(), good.size()), STATERR_NONE);

	std::uint32_t late = 0;
	// Without the save-supporting flag the late item does not throw: it is counted as illegal and
	// left out of the list, but that count then blocks all the transfers below.
	r.save.save_item(nullptr, "global", nullptr, 0, late, "late");
	EXPECT_EQ(r.save.illegal_registrations(), 1);
	EXPECT_EQ(r.save.registration_count(), 1);

	// The 0xEE filling would show even a partial write, just as zeroing kept below would show a
	// partial load.
	std::vector<std::uint8_t> buf(good.size(), 0xEE);
	EXPECT_EQ(r.save.write_buffer(buf.data(), buf.size()), STATERR_ILLEGAL_REGISTRATIONS);
	EXPECT_EQ(buf, std::vector<std::uint8_t>(good.size(), 0xEE));
	kept = 0;
	EXPECT_EQ(r.save.read_buffer(good.data(), good.size()), STATERR_ILLEGAL_REGISTRATIONS);
	EXPECT_EQ(kept, 0u);

	util::vectorstream str;
	EXPECT_EQ(r.save.write_stream(str), STATERR_ILLEGAL_REGISTRATIONS);
	EXPECT_TRUE(str.vec().empty());
	util::vectorstream in(std::vector<char>(good.begin(), good.end()));
	EXPECT_EQ(r.save.read_stream(in), STATERR_ILLEGAL_REGISTRATIONS);
	EXPECT_EQ(kept, 0u);

	ram_state snap(r.save);
	EXPECT_EQ(snap.save(), STATERR_ILLEGAL_REGISTRATIONS);
	EXPECT_EQ(snap.load(), STATERR_ILLEGAL_REGISTRATIONS);
}

TEST(SaveRegistration, CallbackRules)
{
	rig r;
	counter a, b;
	using cb = save_manager::save_prepost_delegate;
	r.save.register_presave(cb(&counter::hit, "counter::hit", &a));
	r.save.register_postload(cb(&counter::hit, "counter::hit", &a)); // once in each list is fine
	r.save.register_presave(cb(&counter::hit, "counter::hit", &b));   // another object
	r.save.register_presave(cb(&counter::other, "counter::other", &a)); // another function

	try
	{
		// A duplicate is the same function on the same object within one list; the differing name
		// does not help. The message gives the registered name first, then the refused one.
		r.save.register_postload(cb(&counter::hit, "second place", &a));
		FAIL() << "no fatal error";
	}
	catch (const emu_fatalerror &e)
	{
		EXPECT_STREQ(e.what(), "Duplicate save state function (counter::hit/second place)\n");
	}

	r.save.dispatch_presave();
	// One hit() and one other() on a: 1 + 100 = 101. The postload below adds a single 1, which
	// shows that the refused callback was not added.
	EXPECT_EQ(a.calls, 101);
	EXPECT_EQ(b.calls, 1);
	r.save.dispatch_postload();
	EXPECT_EQ(a.calls, 102);

	r.save.allow_registration(false);
	// A fresh object, so the refusal can only come from the closed registration and not from the
	// duplicate check.
	counter c;
	for (bool pre : { true, false })
	{
		try
		{
			if (pre)
				r.save.register_presave(cb(&counter::hit, "counter::hit", &c));
			else
				r.save.register_postload(cb(&counter::hit, "counter::hit", &c));
			FAIL() << "no fatal error";
		}
		catch (const emu_fatalerror &e)
		{
			EXPECT_STREQ(e.what(), "Attempt to register callback function after state registration is closed!\n");
		}
	}
}

TEST(SaveRegistration, IndexedItemOutsideTheListGivesNone)
{
	rig r;
	std::uint16_t v[4] = {};
	r.save.save_pointer(nullptr, "m", nullptr, 0, v, "v", 4);
	r.save.allow_registration(false);

	void *base = nullptr;
	// The 99s are markers: an index outside the list must return null and leave the outputs
	// untouched. With one item registered, 0 is the only valid index.
	std::uint32_t size = 99, count = 99, blocks = 99, stride = 99;
	EXPECT_EQ(r.save.indexed_item(-1, base, size, count, blocks, stride), nullptr);
	EXPECT_EQ(r.save.indexed_item(1, base, size, count, blocks, stride), nullptr);
	EXPECT_EQ(base, nullptr);
	EXPECT_EQ(size, 99u);
	const char *name = r.save.indexed_item(0, base, size, count, blocks, stride);
	ASSERT_NE(name, nullptr);
	EXPECT_STREQ(name, "m/0/v");
	EXPECT_EQ(base, static_cast<void *>(v));
	EXPECT_EQ(size, 2u);
	EXPECT_EQ(count, 4u);
	EXPECT_EQ(blocks, 1u);
	EXPECT_EQ(stride, 0u);
}
