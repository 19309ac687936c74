// The memory interface: collecting space configurations and checking them.
#include "address_map_fixture.h"

#include "emu/validity/validity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memory_interface_test {

using namespace devtest;

using lines = std::vector<std::string>;

// Collects space configurations on a test device and checks what the validity pass reports about
// them and their maps. A test configures cpu by space number, calls finish, may attach maps, and
// then calls check, which captures the output of validity_check and leaves its lines in errors and
// warnings. Each call to check replaces both lists. The table test builds a device of its own for
// each row, so names and spaces do not carry over from one row to the next.
struct memory_fixture : ::testing::Test
{
	memory_fixture() : cpu(t.add<bus_device>(t.root(), "maincpu")), valid(t.options) {}

	void check()
	{
		capture_output out;
		static_cast<device_t &>(cpu).validity_check(valid);
		errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		warnings = out.on(OSD_OUTPUT_CHANNEL_WARNING);
	}

	tree t;
	bus_device &cpu;
	validity_checker valid;
	lines errors, warnings;
};

TEST_F(memory_fixture, sparse_spaces_and_a_map_without_a_space)
{
	cpu.space(0, address_space_config("program", ENDIANNESS_BIG, 16, 24));
	cpu.space(3, address_space_config("io", ENDIANNESS_BIG, 8, 16));
	cpu.finish();
	// The count is the highest number plus one, 3 + 1 = 4, so the gaps at 1 and 2 must answer
	// null, as must 4 past the end.
	EXPECT_EQ(cpu.max_space_count(), 4);
	EXPECT_EQ(cpu.space_config(0), &cpu.configs[0]);
	EXPECT_EQ(cpu.space_config(1), nullptr);
	EXPECT_EQ(cpu.space_config(2), nullptr);
	EXPECT_EQ(cpu.space_config(3), &cpu.configs[3]);
	EXPECT_EQ(cpu.space_config(4), nullptr);
	EXPECT_EQ(&cpu.memory(), static_cast<device_memory_interface *>(&cpu));

	cpu.set_addrmap(2, map_of([] (address_map &) {}));
	check();
	EXPECT_EQ(errors, lines{});
	EXPECT_EQ(warnings, (lines{ "Map configured for nonexistent memory space 2\n" }));
}

TEST_F(memory_fixture, space_rules)
{
	// A shift of -1 makes one address unit two bytes, which fits a 16-bit bus but not an 8-bit
	// one; the same shift therefore passes in the first row and fails in the sixth.
	struct
	{
		const char *name0;
		const char *name1;
		int width1;
		int shift1;
		lines expected;
	} const cases[] = {
		{ "program", "data", 16, -1, {} },
		{ "program", "two words", 16, 0, { "Name for address space two words (1) contains spaces\n" } },
		{ "program", "Data!", 16, 0, { "Name for address space Data! (1) contains invalid character 'D'\n" } },
		{ "program", "program", 16, 0, { "Name for address space program (1) already used for space 0\n" } },
		{ "program", "", 16, 0, { "Name is empty for address space 1\n" } },
		{ "program", "data", 8, -1, { "Invalid shift -1 specified for address space data (1)\n" } },
		{ "program", "data", 12, 0, { "Invalid data width 12 specified for address space data (1)\n" } },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name1);
		tree local;
		bus_device &dev = local.add<bus_device>(local.root(), "maincpu");
		dev.space(0, address_space_config(c.name0, ENDIANNESS_BIG, 16, 24));
		dev.space(1, address_space_config(c.name1, ENDIANNESS_BIG, std::uint8_t(c.width1), 24, std::int8_t(c.shift1)));
		dev.finish();
		capture_output out;
		validity_checker checker(local.options);
		static_cast<device_t &>(dev).validity_check(checker);
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), c.expected);
	}
}

TEST_F(memory_fixture, maps_are_checked_per_space)
{
	cpu.space(0, address_space_config("program", ENDIANNESS_BIG, 16, 24));
	cpu.finish();
	// Bit 8 is set in both ends of 100-1ff, so it cannot also be a mirror bit; the value in
	// parentheses is the overlap, 0x100 & 0x100.
	cpu.set_addrmap(0, map_of([] (address_map &m) { m(0x100, 0x1ff).mirror(0x100).ram(); }));
	check();
	EXPECT_EQ(errors, (lines{ "In program memory range 100-1ff, mirror 100 touches a set address bit (100)\n" }));
}

} // namespace memory_interface_test
