// Random bytes as 68070 code and data on the flat test machine (RAM at 0,
// the mailbox and the bus-error region mapped). The input is a header of
// register state and slice sizes, then the RAM image from address 0
// (vectors included); the rest of RAM is zero. The run is bounded in
// slices and cycles, so every input ends.
#include "devices/cpu/m68k/m68k_test_machine.h" // from tests/

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t header_size = 16 * 4 + 4 + 4 + 2 + 8; // D0-A7, PC, other SP, SR, slices
constexpr unsigned max_slices = 8;
constexpr std::int32_t max_slice_cycles = 4096;

std::uint32_t be32(const std::uint8_t *p)
{
	return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size < header_size)
		return 0;
	static m68ktest::machine *m = new m68ktest::machine;
	m->exited = false;
	m->checkpoints.clear();
	m->failures.clear();
	m->load(data + header_size, size - header_size);

	// Skip the reset fetch and start from the input's state instead.
	scc68070_base_device &cpu = m->cpu;
	cpu.m_reset_cycles = 0;
	const std::uint8_t *p = data;
	const std::uint32_t pc = be32(p + 64) & 0x00ffffff;
	const std::uint32_t other_sp = be32(p + 68);
	const std::uint16_t sr = std::uint16_t((p[72] << 8) | p[73]);
	// The mode first, so A7 below lands in its stack pointer; the other
	// mode's stack pointer (USP in supervisor mode, SSP in user mode) is
	// an input value too.
	cpu.set_sr_no_int(sr);
	for (int r = 0; r < 16; r++)
		cpu.m_regs[r] = be32(p + 4 * r);
	cpu.m_sp_slots[cpu.sr_value() & 0x2000 ? 0 : 4] = other_sp;
	p += 74;
	cpu.m_pc = pc;
	cpu.m_pref_addr = 1; // odd: never a prefetch hit, so the first word is fetched

	for (unsigned s = 0; s < max_slices && !m->exited; s++)
	{
		const std::int32_t cycles = 1 + std::int32_t(p[s] % 16) * (max_slice_cycles / 16);
		m->slice(cycles);
	}
	return 0;
}
