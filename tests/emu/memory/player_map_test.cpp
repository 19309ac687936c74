// The player's memory map through the machine's own start-up: the board map
// with the video cartridge, the processor's register window and its CPU
// space, built from test devices shaped like the real ones.
#include "player_map_fixture.h"

#include "emu/memory/aspace.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace player_map_test {

using namespace player_test;

// The name of the handler of a dump entry, or of the first sub-unit's handler.
std::string listed_at(const std::vector<memory_entry> &map, bus_addr_t address)
{
	for (const memory_entry &e : map)
		if (e.start <= address && address <= e.end)
			return e.entry->name();
	return "(none)";
}

TEST(PlayerMap, EveryBoundaryAgreesThroughEveryPath)
{
	player_rig r;
	address_space &program = r.program();

	// the leaves that a boundary names, and what a word read there returns
	struct edge_case { bus_addr_t address; const char *read, *write; std::uint16_t value; };
	const edge_case edges[] = {
		{ 0x000000, "player_board::plane_r<0>", "player_board::plane_w<0>", 0x0000 },
		{ 0x07ffff, "player_board::plane_r<0>", "player_board::plane_w<0>", 0x0000 },
		{ 0x080000, "player_board::bus_error_r", "player_board::bus_error_w", 0x00ff },
		{ 0x200000, "player_board::plane_r<1>", "player_board::plane_w<1>", 0x0000 },
		{ 0x303bff, "player_board::cdic_ram_r", "player_board::cdic_ram_w", 0xc1c1 },
		{ 0x303c00, "player_board::cdic_regs_r", "player_board::cdic_regs_w", 0xc2c2 },
		{ 0x310000, "player_board::slave_r", "player_board::slave_w", 0x5151 },
		{ 0x31ffff, "nop", "nop", 0x0000 },
		{ 0x320000, "15-8:15-8:1:0:8:player_timekeeper::read", "15-8:15-8:1:0:8:player_timekeeper::write", 0x4200 },
		{ 0x323fff, "15-8:15-8:1:0:8:player_timekeeper::read", "15-8:15-8:1:0:8:player_timekeeper::write", 0x4200 },
		{ 0x324000, "player_board::bus_error_r", "player_board::bus_error_w", 0x00ff },
		{ 0x400000, "player_board::main_rom_r", "player_board::bus_error_w", 0x0102 },
		{ 0x47ffff, "player_board::main_rom_r", "player_board::bus_error_w", 0xfeff },
		{ 0x480000, "player_board::bus_error_r", "player_board::bus_error_w", 0x00ff },
		{ 0x4fffdf, "player_board::bus_error_r", "player_board::bus_error_w", 0x00ff },
		{ 0x4fffe0, "7-0:7-0:0:1:0:player_vdsc::csr2_r", "player_vdsc::csr2_w", 0x00a2 },
		{ 0x4fffe2, "player_vdsc::dcr2_r", "player_vdsc::dcr2_w", 0x0000 },
		{ 0x4fffe6, "player_board::bus_error_r", "player_board::bus_error_w", 0x00ff }, // not decoded by the window
		{ 0x4ffff1, "7-0:7-0:0:1:0:player_vdsc::csr1_r", "player_vdsc::csr1_w", 0x00a1 },
		{ 0x4fffff, "player_board::bus_error_r", "player_board::bus_error_w", 0x00ff },
		{ 0x500000, "memory@500000", "memory@500000", 0x0000 },
		{ 0x57ffff, "memory@500000", "memory@500000", 0x0000 },
		{ 0x580000, "player_board::bus_error_r", "player_board::bus_error_w", 0x00ff },
		{ 0xd00000, "memory@d00000", "memory@d00000", 0x0000 },
		{ 0xe00000, "player_board::dvc_regs_r", "player_board::dvc_regs_w", 0xd1d1 },
		{ 0xe7ffff, "player_board::dvc_rom_r", "player_board::bus_error_w", 0xd2d2 },
		{ 0xefffff, "player_board::dvc_mpeg_ram_r", "player_board::dvc_mpeg_ram_w", 0xd3d3 },
		{ 0xffffff, "player_board::bus_error_r", "player_board::bus_error_w", 0x00ff },
		{ 0x1000000, "unmapped", "unmapped", 0x0000 },
		{ 0x80001001, "7-0:7-0:0:1:0:player_cpu::lir_r", "7-0:7-0:0:1:0:player_cpu::lir_w", 0x0010 },
		{ 0x80002001, "7-0:7-0:0:1:0:player_cpu::idr_r", "7-0:7-0:0:1:0:player_cpu::idr_w", 0x0020 },
		{ 0x80002013, "7-0:7-0:0:1:0:player_cpu::usr_r", "unmapped", 0x0029 },
		{ 0x80002020, "player_cpu::timer_r", "player_cpu::timer_w", 0x7171 },
		{ 0x80004000, "player_cpu::dma_r", "player_cpu::dma_w", 0xdada },
		{ 0x8000406d, "player_cpu::dma_r", "player_cpu::dma_w", 0xdada },
		{ 0x8000406e, "unmapped", "unmapped", 0x0000 },
		{ 0x8000807f, "player_cpu::mmu_r", "player_cpu::mmu_w", 0x3131 },
	};

	std::vector<memory_entry> read_map, write_map;
	program.dump_maps(read_map, write_map);
	r.cpu().program_cache(); // filled once, then reused
	for (const edge_case &c : edges)
	{
		SCOPED_TRACE(util::string_format("0x%X", c.address));
		EXPECT_EQ(program.get_handler_string(READ, c.address), c.read);
		EXPECT_EQ(program.get_handler_string(WRITE, c.address), c.write);
		EXPECT_EQ(listed_at(read_map, c.address), c.read);
		EXPECT_EQ(listed_at(write_map, c.address), c.write);
		const bus_addr_t word = c.address & ~bus_addr_t(1);
		EXPECT_EQ(program.read_word(word), c.value);
		EXPECT_EQ(r.cpu().program_cache().read_word(word), c.value);
		EXPECT_EQ(r.cpu().program_specific().read_word(word), c.value);
	}
	program.validate_reference_counts();
	r.cpu_space().validate_reference_counts();
}

TEST(PlayerMap, DelegatesSeeTheirOwnOffsets)
{
	player_rig r;
	address_space &program = r.program();
	player_timekeeper &tk = r.timekeeper();

	// the high lane only: 0x320002 is the device's byte 1
	EXPECT_EQ(program.read_byte(0x320002), 0x42);
	EXPECT_EQ(tk.calls, 1);
	EXPECT_EQ(tk.last_offset, 1u);
	EXPECT_EQ(program.read_byte(0x320001), std::uint8_t(program.unmap()));
	EXPECT_EQ(tk.calls, 1);
	program.write_word(0x323ffe, 0x9a00);
	EXPECT_EQ(tk.last_offset, 0x1fffu);
	EXPECT_EQ(tk.last_data, 0x9a);

	// planes and RAM through their shares
	program.write_word(0x000010, 0x1234);
	EXPECT_EQ(r.board().plane(0)[8], 0x1234);
	EXPECT_EQ(r.board().last_plane_offset, 8u);
	program.write_word(0x200002, 0xabcd, 0xff00);
	EXPECT_EQ(r.board().plane(1)[1], 0xab00);
	program.write_word(0x500000, 0x5555);
	EXPECT_EQ(program.read_word(0x500000), 0x5555);
	EXPECT_EQ(program.get_read_ptr(0x500000), program.get_write_ptr(0x500000));

	// the bus error knows its word offset; ROM reads its words in order
	program.read_word(0x600000);
	EXPECT_EQ(r.board().last_bus_error, 0x300000u);
	EXPECT_EQ(program.read_dword(0x400000), 0x01020304u);

	// the window's registers merge under the lane mask
	program.write_word(0x4fffe2, 0x1122);
	program.write_word(0x4fffe2, 0x3300, 0xff00);
	EXPECT_EQ(program.read_word(0x4fffe2), 0x3322);

	// a byte register on the low lane, in a sub-table of the window
	program.write_byte(0x80002001, 0x77);
	EXPECT_EQ(program.read_byte(0x80002001), 0x77);
	EXPECT_EQ(program.read_byte(0x80002000), std::uint8_t(program.unmap()));
	EXPECT_EQ(program.read_word(0x80002000), 0x0077);
}

TEST(PlayerMap, InterruptAcknowledgeAnswersByLevel)
{
	player_rig r;
	address_space &cpu_space = r.cpu_space();
	for (int level = 1; level <= 7; level++)
	{
		SCOPED_TRACE(level);
		EXPECT_EQ(cpu_space.read_word(0xfffffff0 + 2 * level), 0x0040 + level);
		EXPECT_EQ(r.cpu().last_iack, level);
	}
	EXPECT_EQ(cpu_space.get_handler_string(READ, 0xfffffff0), "7-0:7-0:1:0:0:player_cpu::iack_r");
	EXPECT_EQ(cpu_space.get_handler_string(READ, 0xffffffef), "unmapped");
}

} // namespace player_map_test
