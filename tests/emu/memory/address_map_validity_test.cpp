// The map validity check: every bad entry reported in one pass.
#include "address_map_fixture.h"

#include "emu/validity/validity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace address_map_validity_test {

using namespace devtest;

using lines = std::vector<std::string>;

// At 0x100 bytes this region ends exactly where the backing for an entry at 100-1ff would begin,
// so that entry cannot fit.
const tiny_rom_entry own_region_small[] = {
	{ "", nullptr, 0, 0x100, ROMENTRYTYPE_REGION },
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END },
};
// With 0x10000 bytes the entries at 0-ff and 100-1ff both fit, so a complaint about size would
// point to a real fault in the check.
const tiny_rom_entry own_region_large[] = {
	{ "", nullptr, 0, 0x10000, ROMENTRYTYPE_REGION },
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END },
};
// an 8-bit region (flags bits 8-9 = 0)
const tiny_rom_entry shared_region[] = {
	{ ":gfx", nullptr, 0, 0x10, ROMENTRYTYPE_REGION },
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END },
};
// a 16-bit little-endian region
const tiny_rom_entry wide_region[] = {
	{ ":gfx", nullptr, 0, 0x1000, ROMENTRYTYPE_REGION | (1 << 8) },
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END },
};

// Builds a single bus device with two address spaces and runs one map at a time through the check.
// A test sets cpu.rom first when regions matter, calls check(), compares the returned error lines,
// and may then look at region and offset for the first entry.
struct validity_fixture : ::testing::Test
{
	validity_fixture() : cpu(t.add<bus_device>(t.root(), "maincpu")), valid(t.options)
	{
		// Both spaces are 16 bits wide with 24-bit addresses. The alignment rule of 2 and the
		// default address mask of ffffff in the expected messages follow from these two numbers.
		cpu.space(0, address_space_config("program", ENDIANNESS_BIG, 16, 24, 0));
		cpu.space(1, address_space_config("data", ENDIANNESS_BIG, 16, 24, 0));
		cpu.finish();
	}

	// Installs the map, builds it, checks it as space spacenum and returns the text from the error
	// channel. A negative mapspace means the map belongs to the checked space itself; any other
	// value builds it for a different space, which is how space_numbers provokes a mismatch.
	lines check(std::function<void (address_map &)> build, int spacenum = 0, int mapspace = -1)
	{
		cpu.set_addrmap(mapspace < 0 ? spacenum : mapspace, map_of(std::move(build)));
		address_map map(cpu, mapspace < 0 ? spacenum : mapspace);
		// Capturing starts after the map is built, so the returned lines come from the check and
		// not from the construction.
		capture_output out;
		map.map_validity_check(valid, spacenum);
		// The map dies when this method returns, so the results are copied into the fixture. The
		// null tests cover an empty map and an entry without a region, because a std::string must
		// not be assigned from a null pointer.
		region = map.first() && map.first()->m_region ? map.first()->m_region : "";
		offset = map.first() ? map.first()->m_rgnoffs : 0;
		return out.on(OSD_OUTPUT_CHANNEL_ERROR);
	}

	// Members are initialised in declaration order. The tree has to stay first, since cpu refers
	// to a device added to it and valid is constructed from its options.
	tree t;
	bus_device &cpu;
	validity_checker valid;
	std::string region;
	offs_t offset = 0;
};

TEST_F(validity_fixture, address_rules)
{
	// Most rules work on two bit sets. For 100-1ff the changing bits are ff and the bits set
	// somewhere in the range are 1ff, so mirror 100 misses the first set but hits the second,
	// while select 180 hits the first in 80 and the second in 180. A mirror beyond the global mask
	// passes when it fills every bit up to the bus width: with mask 3fffff, c00000 is accepted and
	// 400000 is not.
	struct
	{
		const char *what;
		std::function<void (address_map &)> build;
		// Lines are compared in order and in full, so a case with several faults also fixes the
		// sequence of its messages. An empty list means the map must pass silently.
		lines expected;
	} const cases[] = {
		{ "clean mask", [] (address_map &m) { m(0x000, 0x3ff).mask(0x3ff).ram().share("s"); }, {} },
		{ "mirror above", [] (address_map &m) { m(0x000, 0x3ff).mask(0x3ff).mirror(0x400).ram().share("s"); }, {} },
		{ "mirror on a set bit", [] (address_map &m) { m(0x100, 0x1ff).mirror(0x100).ram().share("s"); },
			{ "In program memory range 100-1ff, mirror 100 touches a set address bit (100)\n" } },
		{ "misaligned read", [] (address_map &m) { m(0x001, 0x002).r("maincpu", &bus_device::read16, "bus_device::read16"); },
			{ "Wrong program memory read handler start = 00000001, end = 00000002 ALIGN = 2\n" } },
		{ "misaligned write", [] (address_map &m) { m(0x002, 0x004).w("maincpu", &bus_device::write16, "bus_device::write16"); },
			{ "Wrong program memory write handler start = 00000002, end = 00000004 ALIGN = 2\n" } },
		{ "mirror to full width", [] (address_map &m) { m.global_mask(0x3fffff); m(0x000, 0x3ff).mirror(0xc00000).ram().share("s"); }, {} },
		{ "mirror outside", [] (address_map &m) { m.global_mask(0x3fffff); m(0x000, 0x3ff).mirror(0x400000).ram().share("s"); },
			{ "In program range 0-3ff mask 0 mirror 400000 select 0, mirror is outside of the global address mask 3fffff, did you mean 0 ?\n" } },
		{ "end below start", [] (address_map &m) { m(0x200, 0x1ff).ram().share("s"); },
			{ "Wrong program memory read handler start = 00000200 > end = 000001ff\n" } },
		{ "outside the address width", [] (address_map &m) { m(0x1000000, 0x1ffffff).mask(0x1ffffff).ram().share("s"); },
			{ "In program memory range 1000000-1ffffff, start address is outside of the global address mask ffffff\n",
			  "In program memory range 1000000-1ffffff, end address is outside of the global address mask ffffff\n",
			  "In program range 1000000-1ffffff mask 1ffffff mirror 0 select 0, mask is outside of the global address mask ffffff, did you mean ffffff ?\n",
			  "In program memory range 1000000-1ffffff, mask 1ffffff is trying to unmask an unchanging address bit (1000000)\n" } },
		{ "select rules", [] (address_map &m) { m(0x100, 0x1ff).select(0x180).mirror(0x80).ram().share("s"); },
			{ "In program memory range 100-1ff, mirror 80 touches a changing address bit (80)\n",
			  "In program memory range 100-1ff, select 180 touches a changing address bit (80)\n",
			  "In program memory range 100-1ff, mirror 80 touches a set address bit (80)\n",
			  "In program memory range 100-1ff, select 180 touches a set address bit (180)\n",
			  "In program memory range 100-1ff, mirror 80 touches a select bit (80)\n" } },
		{ "writeonly without share", [] (address_map &m) { m(0, 0xff).writeonly(); },
			{ "program space memory map entry 0-FF has .writeonly() but no .share()\n" } },
		{ "ram without share", [] (address_map &m) { m(0, 0xff).ram(); }, {} },
		{ "region and share", [] (address_map &m) { m(0, 0xff).rom().region(":maincpu", 0).share("s"); },
			{ "program space memory map entry 0-FF has both .region() and .share()\n" } },
		{ "region not read", [] (address_map &m) { m(0, 0xff).nop().region(":maincpu", 0); },
			{ "program space memory map entry 0-FF references memory region :maincpu, but can't read it\n" } },
		{ "region written", [] (address_map &m) { m(0, 0xff).ram().region(":maincpu", 0); },
			{ "program space memory map entry 0-FF references memory region :maincpu, but wants to write to it\n" } },
		{ "missing read device", [] (address_map &m) { m(0, 0xf).r("nothing", &bus_device::read16, "bus_device::read16"); },
			{ "program space memory map entry reads from nonexistent device ':nothing'\n" } },
		{ "missing write device", [] (address_map &m) { m(0, 0xf).w("nothing", &bus_device::write16, "bus_device::write16"); },
			{ "program space memory map entry writes to nonexistent device ':nothing'\n" } },
		{ "present device", [] (address_map &m) { m(0, 0xf).r("maincpu", &bus_device::read16, "bus_device::read16"); }, {} },
	};
	// The region cases need ":maincpu" to exist and be large enough; otherwise they would report a
	// missing or short region instead of the rule under test.
	cpu.rom = own_region_large;
	for (const auto &c : cases)
	{
		// The cases share one EXPECT line, so the trace is what identifies the failing one.
		SCOPED_TRACE(c.what);
		EXPECT_EQ(check(c.build), c.expected);
	}
}

// Runs one unchanged ROM entry against different region tables. In space 0 a ROM entry that names
// no region ends up with the device's own, at an offset equal to its start address.
TEST_F(validity_fixture, implicit_rom_region)
{
	const auto rom_only = [] (address_map &m) { m(0x100, 0x1ff).rom(); };

	cpu.rom = own_region_large;
	EXPECT_EQ(check(rom_only), lines{});
	EXPECT_EQ(region, ":maincpu");
	EXPECT_EQ(offset, 0x100u);

	// The entry needs bytes 100 to 1ff of the region, an end of 0x200 against a size of 0x100.
	cpu.rom = own_region_small;
	EXPECT_EQ(check(rom_only), (lines{ "program space memory map entry 100-1FF extends beyond region ':maincpu' size (100)\n" }));

	// The implicit region is still chosen when the device has no ROM table, so the complaint is
	// about a nonexistent region and not about missing backing.
	cpu.rom = nullptr;
	EXPECT_EQ(check(rom_only), (lines{ "program space memory map entry 100-1FF references nonexistent region ':maincpu'\n" }));

	// Space 1 gets no implicit region, hence the different message and the empty region name.
	EXPECT_EQ(check(rom_only, 1), (lines{ "data space memory map entry 100-1FF has .rom() but no .region() or .share()\n" }));
	EXPECT_EQ(region, "");
}

// Two devices define the same absolute tag, and the check must not stop at the first match. Device
// a's region has 0x10 bytes for a 0x100-byte entry and is 8 bits wide, which gives the first two
// lines. Device b's is large and wide enough but little-endian, which gives the third.
TEST_F(validity_fixture, region_rows_in_two_devices_are_all_checked)
{
	test_device &a = t.add(t.root(), "a");
	test_device &b = t.add(t.root(), "b");
	a.rom = shared_region;
	b.rom = wide_region;
	EXPECT_EQ(check([] (address_map &m) { m(0, 0xff).rom().region(":gfx", 0); }), (lines{
		"program space memory map entry 0-FF extends beyond region ':gfx' size (10)\n",
		"program space is 16-bit but references 8-bit region ':gfx'\n",
		"program space is big-endian but references little-endian region ':gfx'\n",
	}));
}

TEST_F(validity_fixture, bank_and_share_tags_go_to_the_checker)
{
	EXPECT_EQ(check([] (address_map &m) { m(0, 0xff).bankr("bank1").bankw("bank2").share("plane0"); }), lines{});
	// Each tag breaks a different rule, and the messages come in the order read bank, write bank,
	// share.
	EXPECT_EQ(check([] (address_map &m) { m(0, 0xff).bankr("Bank1").bankw("bank 2").share("main"); }), (lines{
		"Tag 'Bank1' contains upper-case characters\n",
		"Tag 'bank 2' contains spaces\n",
		"Invalid generic tag 'main' used\n",
	}));
}

TEST_F(validity_fixture, space_numbers)
{
	// A map built for space 0 but checked as space 1 is tolerated while it has no entries; a
	// single entry is enough to trigger the error below.
	EXPECT_EQ(check([] (address_map &) {}, 1, 0), lines{});
	EXPECT_EQ(check([] (address_map &m) { m(0, 0xff).ram(); }, 1, 0), (lines{ "Space 1 has address space 0 handlers!\n" }));
}

} // namespace address_map_validity_test
