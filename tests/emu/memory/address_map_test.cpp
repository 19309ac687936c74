// Address map entries, maps and submap import.
#include "address_map_fixture.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace address_map_test {

using namespace devtest;

// Builds address maps against bus devices and checks the entries they record, the order in which
// maps are combined, and how import_submaps() replaces submap entries with those of the sub-map.
// The entry, map and import tests use one fixture class: cpu owns the space under test and sub
// serves as the target of tags, finders and submaps. A test first calls configure(), since a map
// looks up its space when constructed, then builds the map and, for imports, calls
// import_submaps(). ranges_of() flattens the linked list so a whole result is compared at once.
struct ranges
{
	offs_t start, end;
	std::uint64_t unitmask = 0;
	bool operator==(const ranges &) const = default;
};

std::vector<ranges> ranges_of(const address_map &map)
{
	std::vector<ranges> result;
	for (const address_map_entry *e = map.first(); e; e = e->next())
		result.push_back({ e->m_addrstart, e->m_addrend, e->m_mask });
	return result;
}

struct bus_fixture : ::testing::Test
{
	bus_fixture() : cpu(t.add<bus_device>(t.root(), "maincpu")), sub(t.add<bus_device>(t.root(), "sub")) {}

	void configure(int datawidth = 16, int addrwidth = 24, int shift = 0, address_map_constructor internal = address_map_constructor())
	{
		// Only cpu gets a space. internal becomes the space's built-in map, which is placed after
		// the map set with set_addrmap().
		cpu.space(0, address_space_config("program", ENDIANNESS_BIG, std::uint8_t(datawidth), std::uint8_t(addrwidth), std::int8_t(shift), std::move(internal)));
		cpu.finish();
	}

	tree t;
	running_machine machine{ t.config };
	bus_device &cpu;
	bus_device &sub;
};

using entry_test = bus_fixture;

TEST_F(entry_test, mask_follows_the_global_mask)
{
	configure();
	address_map map(cpu, 0);
	EXPECT_EQ(map(0, 0xff).mask(0xffffffff).m_addrmask, 0xffffffffu);
	map.global_mask(0x3fffff);
	// global_mask() acts on mask() calls made after it: the first entry kept all 32 bits, this one
	// is cut to 22.
	EXPECT_EQ(map(0, 0xff).mask(0xffffffff).m_addrmask, 0x3fffffu);
}

TEST_F(entry_test, unit_masks_repeat_across_the_bus)
{
	configure();
	address_map map(cpu, 0);
	// The 16-bit mask is repeated four times and the 32-bit one twice to fill the 64-bit field.
	EXPECT_EQ(map(0, 1).umask16(0x00ff).m_mask, 0x00ff00ff00ff00ffull);
	EXPECT_EQ(map(0, 1).umask32(0x12345678).m_mask, 0x1234567812345678ull);
	EXPECT_EQ(map(0, 1).umask64(0x0102030405060708ull).m_mask, 0x0102030405060708ull);
}

TEST_F(entry_test, handler_kinds_and_widths)
{
	configure();
	address_map map(cpu, 0);
	address_map_entry &e = map(0, 1).r(&bus_device::read16, "bus_device::read16");
	EXPECT_EQ(e.m_read.m_type, HANDLER_DELEGATE_OFFSET);
	EXPECT_EQ(e.m_read.m_type, 8);
	EXPECT_EQ(e.m_read.m_bits, 16);
	EXPECT_STREQ(e.m_read.m_name, "bus_device::read16");
	EXPECT_TRUE(e.delegate<std::uint16_t (offs_t)>().has_object());
	EXPECT_EQ(e.m_write.m_type, HANDLER_NONE);
	e.rom();
	EXPECT_EQ(e.m_read.m_type, HANDLER_ROM);
	// rom() replaces the kind but leaves the width from r() in place.
	EXPECT_EQ(e.m_read.m_bits, 16);

	address_map_entry &rw = map(2, 3).rw(&bus_device::read8, "bus_device::read8", &bus_device::write8, "bus_device::write8");
	EXPECT_EQ(rw.m_read.m_bits, 8);
	EXPECT_EQ(rw.m_write.m_type, HANDLER_DELEGATE_OFFSET);
	EXPECT_EQ(rw.m_write.m_bits, 8);
	EXPECT_STREQ(rw.m_write.m_name, "bus_device::write8");

	// a tagged form stays unbound, naming the tag against the base device
	address_map_entry &tagged = map(4, 5).r("^sub", &bus_device::read8, "bus_device::read8");
	const auto &d = tagged.delegate<std::uint8_t (offs_t)>();
	EXPECT_FALSE(d.has_object());
	EXPECT_STREQ(d.finder_tag(), "^sub");
	EXPECT_EQ(&d.base(), &cpu);
}

TEST_F(entry_test, simple_kinds_by_side)
{
	configure();
	address_map map(cpu, 0);
	address_map_entry &e = map(0, 1).nop(READ).port(WRITE, "IN0");
	EXPECT_EQ(e.m_read.m_type, HANDLER_NOP);
	EXPECT_EQ(e.m_write.m_type, HANDLER_PORT);
	EXPECT_STREQ(e.m_write.m_tag, "IN0");
	address_map_entry &b = map(2, 3).bankrw("bank1").share("plane0").region("maincpu", 4);
	EXPECT_EQ(b.m_read.m_type, HANDLER_BANK);
	EXPECT_EQ(b.m_write.m_type, HANDLER_BANK);
	EXPECT_STREQ(b.m_share, "plane0");
	EXPECT_STREQ(b.m_region, "maincpu");
	EXPECT_EQ(b.m_rgnoffs, 4u);
	EXPECT_EQ(map(4, 5).writeonly().m_read.m_type, HANDLER_NONE);
}

TEST_F(entry_test, submap_by_tag_and_by_device)
{
	configure();
	address_map map(cpu, 0);
	address_map_entry &bytag = map(0, 0xf).m("sub", map_of([] (address_map &) {}));
	EXPECT_EQ(bytag.m_submap_device, nullptr);
	EXPECT_EQ(bytag.m_read.m_type, HANDLER_SUBMAP);
	EXPECT_EQ(bytag.m_write.m_type, HANDLER_SUBMAP);
	EXPECT_STREQ(bytag.m_read.m_tag, "sub");
	EXPECT_STREQ(bytag.m_write.m_tag, "sub");
	EXPECT_STREQ(bytag.m_submap_delegate.name(), "test_map");

	// With a device pointer there is nothing to look up later, so the tags stay null; the tag form
	// above is the reverse.
	address_map_entry &bydev = map(0, 0xf).m(&sub, map_of([] (address_map &) {}));
	EXPECT_EQ(bydev.m_submap_device, &sub);
	EXPECT_EQ(bydev.m_read.m_tag, nullptr);
	EXPECT_EQ(bydev.m_write.m_tag, nullptr);
}

TEST_F(entry_test, finder_forms)
{
	configure();
	address_map map(cpu, 0);
	plain_finder present(cpu, "^sub");
	address_map_entry &e = map(0, 3).r(present, &bus_device::read8, "bus_device::read8");
	const auto &d = e.delegate<std::uint8_t (offs_t)>();
	// The finder's tag is resolved at once, so the delegate is based on sub itself and refers to
	// DEVICE_SELF, unlike the plain tag form, which keeps "^sub" against cpu.
	EXPECT_EQ(&d.base(), &sub);
	EXPECT_STREQ(d.finder_tag(), DEVICE_SELF);

	address_map_entry &s = map(4, 7).m(present, &bus_device::regs, "bus_device::regs");
	EXPECT_EQ(s.m_submap_device, &sub);
	EXPECT_TRUE(s.m_submap_delegate.has_object());

	// Since finders are resolved while the map is written, an unknown tag fails in r() and not at
	// import.
	plain_finder missing(cpu, "^nothing");
	try
	{
		map(0, 3).r(missing, &bus_device::read8, "bus_device::read8");
		FAIL() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_EQ(std::string(err.what()), "Device ^nothing not found in :maincpu\n");
	}
}

TEST_F(entry_test, wrong_class_is_a_bad_cast)
{
	// Has to exist, or the finder below would fail with a not-found error before any class is
	// compared.
	plain_device &other = t.add<plain_device>(t.root(), "other");
	configure();
	address_map map(cpu, 0);
	// the entry's base device is the bus device, not a plain device
	EXPECT_THROW(map(0, 3).r(&plain_device::read8, "plain_device::read8"), std::bad_cast);
	plain_finder finder(cpu, "^other");
	EXPECT_THROW(map(0, 3).m(finder, &bus_device::regs, "bus_device::regs"), std::bad_cast);
	(void)other;
}

TEST_F(entry_test, view_in_a_second_map_is_fatal)
{
	configure();
	memory_view view(cpu, "view");
	address_map first(cpu, 0);
	address_map_entry &e = first(0x100, 0x1ff).view(view);
	EXPECT_EQ(e.m_read.m_type, HANDLER_VIEW);
	EXPECT_EQ(e.m_view, &view);
	EXPECT_EQ(view.addrstart(), 0x100u);
	EXPECT_EQ(view.addrend(), 0x1ffu);
	address_map second(cpu, 0);
	// The view took its range from the entry in first; a view belongs to one map, so a second one
	// refuses it.
	EXPECT_THROW(second(0, 0xff).view(view), emu_fatalerror);
}

using map_test = bus_fixture;

TEST_F(map_test, empty_without_device_or_internal_map)
{
	configure();
	address_map map(cpu, 0);
	EXPECT_EQ(map.first(), nullptr);
	EXPECT_EQ(map.count(), 0u);
	EXPECT_EQ(map.get_config(), &cpu.configs[0]);
}

TEST_F(map_test, device_map_first_internal_map_last)
{
	device_t *devmap_base = nullptr;
	configure(16, 24, 0, map_of([] (address_map &map) { map(0x100, 0x1ff).ram(); }, "internal"));
	// The owner writes this map, so its entries are based on root, while the internal map's are
	// based on cpu. Capturing m_devbase inside the callback shows that the base is already set
	// while the entries are being written.
	cpu.set_addrmap(0, map_of([&devmap_base] (address_map &map) { devmap_base = &map(0x100, 0x1ff).rom().m_devbase; }, "devmap"));
	address_map map(cpu, 0);
	ASSERT_EQ(map.count(), 2u);
	EXPECT_EQ(map.first()->m_read.m_type, HANDLER_ROM);
	EXPECT_EQ(&map.first()->m_devbase, &t.root());
	EXPECT_EQ(devmap_base, &t.root());
	EXPECT_EQ(map.first()->next()->m_read.m_type, HANDLER_RAM);
	EXPECT_EQ(&map.first()->next()->m_devbase, &cpu);
	EXPECT_EQ(map.m_device, &cpu);
}

TEST_F(map_test, construction_errors)
{
	test_device &plain = t.add(t.root(), "plain");
	configure();
	try
	{
		address_map map(plain, 0);
		FAIL();
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_EQ(std::string(err.what()), "No memory interface defined for device ':plain'\n");
	}
	// An undeclared number, a negative one and one past the fixture's four slots all give the same
	// error.
	for (int space : { 1, -1, 7 })
	{
		try
		{
			address_map map(cpu, space);
			FAIL();
		}
		catch (const emu_fatalerror &err)
		{
			EXPECT_EQ(std::string(err.what()), "No memory address space configuration found for device ':maincpu', space " + std::to_string(space) + "\n");
		}
	}
}

TEST_F(map_test, error_in_a_constructor_releases_the_map)
{
	configure();
	cpu.set_addrmap(0, map_of([] (address_map &map) {
		map(0, 1).ram();
		// Thrown with one entry already made, so the constructor has something to release as the
		// error passes out.
		throw emu_fatalerror("boom");
	}));
	EXPECT_THROW(address_map(cpu, 0), emu_fatalerror);
}

// The importing side: a 16-bit byte-addressed bus of the main device.
using import_test = bus_fixture;

// The third range overlaps the second and starts below it, so the results also show that entries
// keep their written order and are not sorted or merged.
const auto eight_bit_map = [] (address_map &map) {
	map(0x00, 0x03).ram();
	map(0x10, 0x2f).rom();
	map(0x0c, 0x1f).ram();
};

TEST_F(import_test, narrow_and_whole_bus_lanes)
{
	// The submap entry covers 0x20 bytes. Using one byte of each 16-bit unit leaves 0x10
	// sub-addresses and doubles the offsets: 0x00-0x03 becomes 0x20-0x27, and 0x0c-0x0f becomes
	// 0x38-0x3f. With mask 0 the offsets are unchanged, and 0x10-0x2f is cut at the entry's end,
	// giving 0x30-0x3f.
	struct
	{
		std::uint64_t unitmask;
		std::vector<ranges> expected;
	} const cases[] = {
		// ratio 2, lane limit 0x0f: 0x10 is past it, 0x0c-0x1f is clipped
		{ 0x00ff00ff00ff00ffull, { { 0x20, 0x27, 0x00ff00ff00ff00ffull }, { 0x38, 0x3f, 0x00ff00ff00ff00ffull }, { 0x40, 0x41, 0 } } },
		{ 0, { { 0x20, 0x23, 0 }, { 0x30, 0x3f, 0 }, { 0x2c, 0x3f, 0 }, { 0x40, 0x41, 0 } } },
	};
	configure();
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.unitmask);
		cpu.set_addrmap(0, map_of([&] (address_map &map) {
			map(0x20, 0x3f).m(&sub, map_of(eight_bit_map)).umask64(c.unitmask);
			map(0x40, 0x41).ram();
		}));
		address_map map(cpu, 0);
		map.import_submaps(machine, t.root(), 16, ENDIANNESS_BIG, 0);
		EXPECT_EQ(ranges_of(map), c.expected);
		EXPECT_EQ(map.count(), c.expected.size());
	}
}

TEST_F(import_test, address_shifts)
{
	// Shift 1 doubles the sub-addresses and -1 halves them: 0x10-0x2f becomes 0x08-0x17, so
	// 0x28-0x37. The byte lane doubles once more, so with shift 1 a range grows fourfold
	// (0x00-0x03 gives 0x20-0x2f, and 0x0c starts past the end), and with shift -1 the two cancel
	// out.
	struct
	{
		int shift;
		std::uint64_t unitmask;
		std::vector<ranges> expected;
	} const cases[] = {
		// word-addressed sub-entries on a byte bus: every address doubles
		// (the device map is written by the owner, so handlers name their device by tag)
	// (0x10-0x2f becomes 0x20-0x5f, clipped to an empty range past the entry: dropped)
		{ 1, 0, { { 0x20, 0x27, 0 }, { 0x38, 0x3f, 0 } } },
		// a bus counting 16-bit units below the sub-map's addresses
		{ -1, 0, { { 0x20, 0x21, 0 }, { 0x28, 0x37, 0 }, { 0x26, 0x2f, 0 } } },
		{ 1, 0x00ff00ff00ff00ffull, { { 0x20, 0x2f, 0x00ff00ff00ff00ffull } } },
		{ -1, 0x00ff00ff00ff00ffull, { { 0x20, 0x23, 0x00ff00ff00ff00ffull }, { 0x30, 0x3f, 0x00ff00ff00ff00ffull }, { 0x2c, 0x3f, 0x00ff00ff00ff00ffull } } },
	};
	configure();
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.shift);
		SCOPED_TRACE(c.unitmask);
		cpu.set_addrmap(0, map_of([&] (address_map &map) { map(0x20, 0x3f).m(&sub, map_of(eight_bit_map)).umask64(c.unitmask); }));
		address_map map(cpu, 0);
		map.import_submaps(machine, t.root(), 16, ENDIANNESS_BIG, c.shift);
		EXPECT_EQ(ranges_of(map), c.expected);
	}
}

TEST_F(import_test, two_submaps_in_a_row_keep_their_place)
{
	configure();
	cpu.set_addrmap(0, map_of([this] (address_map &map) {
		map(0x00, 0x01).ram();
		map(0x10, 0x1f).m(&sub, map_of([] (address_map &m) { m(0, 1).ram(); m(2, 3).rom(); }));
		map(0x20, 0x2f).m("sub", map_of([] (address_map &m) { m(4, 5).ram(); }));
		map(0x30, 0x31).rom();
	}));
	address_map map(cpu, 0);
	map.import_submaps(machine, t.root(), 16, ENDIANNESS_BIG, 0);
	const std::vector<ranges> expected{ { 0x00, 0x01 }, { 0x10, 0x11 }, { 0x12, 0x13 }, { 0x24, 0x25 }, { 0x30, 0x31 } };
	// The imported entries stand where their submap entry was, so 0x24 comes from 0x20 plus 4 and
	// the plain entries keep their places around them.
	EXPECT_EQ(ranges_of(map), expected);
	EXPECT_EQ(map.count(), expected.size());
	// the list stays appendable at its tail
	map(0x40, 0x41);
	EXPECT_EQ(ranges_of(map).back(), (ranges{ 0x40, 0x41 }));
}

TEST_F(import_test, nested_submaps_and_member_constructor)
{
	configure();
	cpu.set_addrmap(0, map_of([this] (address_map &map) {
		map(0x100, 0x1ff).m(&sub, map_of([] (address_map &m) {
			// The null object only names the class; the device is found at import. DEVICE_SELF
			// refers to sub here, the device whose map this is.
			m(0x10, 0x1f).m(DEVICE_SELF, address_map_constructor(&bus_device::regs, "bus_device::regs", static_cast<bus_device *>(nullptr)));
		}));
	}));
	address_map map(cpu, 0);
	map.import_submaps(machine, t.root(), 16, ENDIANNESS_BIG, 0);
	ASSERT_EQ(map.count(), 1u);
	const address_map_entry &e = *map.first();
	// The offsets add up through both levels: 0x100 + 0x10 + 0x00 to 0x03.
	EXPECT_EQ((ranges{ e.m_addrstart, e.m_addrend }), (ranges{ 0x110, 0x113 }));
	EXPECT_TRUE(e.delegate<std::uint8_t (offs_t)>().has_object());
	EXPECT_EQ(&e.m_devbase, &sub);
}

TEST_F(import_test, missing_submap_device)
{
	configure();
	cpu.set_addrmap(0, map_of([] (address_map &map) { map(0x20, 0x3f).m("nothing", map_of([] (address_map &) {})); }));
	address_map map(cpu, 0);
	try
	{
		map.import_submaps(machine, t.root(), 16, ENDIANNESS_BIG, 0);
		FAIL();
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_EQ(std::string(err.what()), "Attempted to submap a non-existent device ':nothing' in space 0 of device 'maincpu'\n");
	}
}

TEST_F(import_test, unit_mask_too_narrow)
{
	configure();
	cpu.set_addrmap(0, map_of([] (address_map &map) {
		// The outer mask leaves eight bits of each 16-bit unit, while the inner mask is laid out
		// over 16 bits and so needs two bus units.
		map(0x20, 0x3f).m("sub", map_of([] (address_map &m) { m(0x00, 0x03).ram().umask16(0x00ff); })).umask16(0x00ff);
	}));
	address_map map(cpu, 0);
	try
	{
		map.import_submaps(machine, t.root(), 16, ENDIANNESS_BIG, 0);
		FAIL();
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_EQ(std::string(err.what()),
				"import_submap: In range 0-3 mask 0 mirror 0 select 0 of device sub, the import unitmask of ff00ff00ff00ff combined with an entry unitmask of ff00ff00ff00ff does not fit in 16 bits.\n");
	}
}

TEST_F(import_test, unit_mask_without_a_lane_is_fatal)
{
	configure();
	// umask64() repeats nothing, so 0xff0000 sets bits 16 to 23 only and the lowest 16-bit unit,
	// the width of this bus, has no lane.
	cpu.set_addrmap(0, map_of([] (address_map &map) { map(0x20, 0x3f).m("sub", map_of([] (address_map &m) { m(0, 3).ram(); })).umask64(0xff0000); }));
	address_map map(cpu, 0);
	EXPECT_THROW(map.import_submaps(machine, t.root(), 16, ENDIANNESS_BIG, 0), emu_fatalerror);
}

TEST_F(import_test, sub_unit_masks_are_deposited_into_the_lanes)
{
	configure();
	// a 32-bit bus, upper half through the entry, low byte of it through the sub-entry
	cpu.set_addrmap(0, map_of([] (address_map &map) {
		map(0x00, 0xff).m("sub", map_of([] (address_map &m) { m(0x00, 0x03).ram().umask16(0x00ff).chip_select_width(1).user_flags(1); })).umask32(0xffff0000).chip_select_width(2).user_flags(4);
	}));
	address_map map(cpu, 0);
	map.import_submaps(machine, t.root(), 32, ENDIANNESS_BIG, 0);
	ASSERT_EQ(map.count(), 1u);
	// The inner 0x00ff goes into the lanes the outer 0xffff0000 opens, bits 16 to 31, which gives
	// 0x00ff0000.
	EXPECT_EQ(map.first()->m_mask, 0x00ff0000ull);
	EXPECT_EQ(map.first()->m_cswidth, 2);
	EXPECT_EQ(map.first()->m_flags, 5);
	EXPECT_EQ(map.first()->m_addrstart, 0x00u);
	// Half of each 32-bit unit is used, so four sub-addresses spread over eight.
	EXPECT_EQ(map.first()->m_addrend, 0x07u);
}

} // namespace address_map_test
