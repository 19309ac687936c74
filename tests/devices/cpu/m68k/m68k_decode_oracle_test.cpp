// The disassembler of binutils as an independent decoder: outside the lines
// 1010 and 1111, the opcodes it rejects must be the ones no row claims,
// apart from a short list of opcodes it accepts and the 68000 does not.
#include "devices/cpu/m68k/m68kcpu.h"
#include "m68k_test_machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using cpu = m68000_base_device;

// Opcodes the disassembler accepts although no row claims them: 0x4afd
// ("swbegl", not a 68000 instruction) and SUBQ.B #q,An, which the 68000
// does not have (byte operations on address registers do not exist).
std::set<unsigned> accepted_without_row()
{
	std::set<unsigned> s{ 0x4afd };
	for (unsigned q = 0; q < 8; q++)
		for (unsigned r = 0; r < 8; r++)
			s.insert(0x5108 | q << 9 | r);
	return s;
}

bool outside_lines_a_f(unsigned op)
{
	return (op >> 12) != 0xa && (op >> 12) != 0xf;
}

// Every opcode in its own 16-byte slot, padded with NOPs so that extension
// words decode as NOPs and the next slot starts afresh.
std::set<unsigned> rejected_by_disassembler()
{
	const auto dir = std::filesystem::temp_directory_path();
	const auto path = dir / ("m68k_oracle_" + std::to_string(::getpid()) + ".bin");
	{
		std::ofstream out(path, std::ios::binary);
		for (unsigned op = 0; op < 0x10000; op++)
		{
			const unsigned char slot[16] = { (unsigned char)(op >> 8), (unsigned char)op, 0x4e, 0x71, 0x4e, 0x71,
				0x4e, 0x71, 0x4e, 0x71, 0x4e, 0x71, 0x4e, 0x71, 0x4e, 0x71 };
			out.write(reinterpret_cast<const char *>(slot), sizeof(slot));
		}
		EXPECT_TRUE(out.good());
	}
	// appended a piece at a time: g++ 12 warns falsely on the chained form
	std::string command = M68K_OBJDUMP;
	command += " -D -b binary -m m68k:68000 '";
	command += path.string();
	command += "'";
	FILE *pipe = ::popen(command.c_str(), "r");
	EXPECT_NE(pipe, nullptr) << command;
	std::set<unsigned> rejected;
	unsigned slots = 0;
	char line[512];
	while (pipe && std::fgets(line, sizeof(line), pipe))
	{
		// "   address:\tbytes\ttext"
		char *end = nullptr;
		const unsigned long address = std::strtoul(line, &end, 16);
		if (end == line || end[0] != ':' || end[1] != '\t' || address % 16)
			continue;
		const char *text = std::strchr(end + 2, '\t');
		if (!text)
			continue;
		slots++;
		if (std::string(text + 1).rfind(".short", 0) == 0)
			rejected.insert(unsigned(address / 16));
	}
	const int status = pipe ? ::pclose(pipe) : -1;
	EXPECT_EQ(status, 0) << command;
	EXPECT_EQ(slots, 0x10000u) << "slot starts seen in the listing";
	std::filesystem::remove(path);
	return rejected;
}

TEST(M68kDecodeOracle, DisassemblerRejectsExactlyTheUnclaimedOpcodes)
{
	m68ktest::machine m; // its start builds the tables
	[[maybe_unused]] cpu &core = m.cpu;
	const std::set<unsigned> rejected = rejected_by_disassembler();
	const std::set<unsigned> known = accepted_without_row();

	std::map<unsigned, unsigned> core_by_nibble, oracle_by_nibble;
	for (unsigned op = 0; op < 0x10000; op++)
	{
		if (!outside_lines_a_f(op))
			continue;
		const bool unclaimed = cpu::m68ki_instruction_state_table[op] == cpu::m68k_state_illegal && op != 0x4afc;
		const bool rejects = rejected.count(op) != 0;
		if (unclaimed)
			core_by_nibble[op >> 12]++;
		if (rejects || known.count(op))
			oracle_by_nibble[op >> 12]++;
		if (known.count(op))
		{
			EXPECT_TRUE(unclaimed) << std::hex << op << " is claimed by " << cpu::m68k_handler_names[cpu::m68ki_instruction_state_table[op]];
			EXPECT_FALSE(rejects) << std::hex << op << " is now rejected; shorten the list";
		}
		else
			EXPECT_EQ(unclaimed, rejects) << std::hex << "opcode 0x" << op << (unclaimed ? " has no row" : " has a row")
				<< " but the disassembler " << (rejects ? "rejects" : "accepts") << " it";
	}
	EXPECT_EQ(core_by_nibble, oracle_by_nibble);
}

} // namespace
