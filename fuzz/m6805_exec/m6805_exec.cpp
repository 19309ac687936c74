// Random bytes as the ROM of an MC68HC05EG or an HD63705 on the test
// machine of the core's tests, or of an MC68HC05C8 or MC68HC705C8A on the
// part tests' machine. The input is a header (the part, eight input-line
// changes and eight slice lengths), then the image from address 0 (RAM rows
// included; zeros past its end on the core's parts, 0xFF on the others).
// The run stops after 10,000 cycles; a STOP or WAIT ends it early with the
// core's fatal error.
//
// Header byte 0: bits 1-2 pick the part (0: bit 0 picks EG or HD63705;
// 1: C8; 2 or 3: C8A). On the 68HC05 parts each change drives the IRQ or
// TCAP pin (bit 0 of its first byte) to bit 0 of its second byte and sets
// one port's pins (bits 1-2) to the second byte; a first byte of 0xFF
// names an unknown line. The slices run through the scheduler, so a
// watchdog's reset lands as it does in a machine.
#include "devices/cpu/m6805/m6805_test_machine.h" // from tests/
#include "devices/cpu/m6805/m68hc05_machine.h"

#include "emu/emu_exception.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t slices = 8;
constexpr std::size_t header_size = 1 + 2 * slices + slices;
constexpr std::int64_t total_cycles = 10'000;

template <class Machine>
void run_case(Machine &m, const std::uint8_t *data, std::size_t size)
{
	m.load_image(data + header_size, size - header_size);
	// no line stays raised from the previous case
	for (int line = 0; line <= 8; line++)
		m.cpu->execute_set_input(line, CLEAR_LINE);
	m.cpu->execute_set_input(INPUT_LINE_NMI, CLEAR_LINE);
	m.cpu->reset();

	const std::uint8_t *const changes = data + 1;
	const std::uint8_t *const lengths = data + 1 + 2 * slices;
	std::int64_t left = total_cycles;
	try
	{
		for (std::size_t s = 0; left > 0; s = (s + 1) % slices)
		{
			// any line number a board could pass, in range or not
			const int line = std::int8_t(changes[2 * s]);
			m.cpu->execute_set_input(line, changes[2 * s + 1] % 3);
			const int cycles = 1 + lengths[s] * 8;
			left -= m.run(cycles);
		}
	}
	catch (const emu_fatalerror &)
	{
		// STOP or WAIT: the machine ends, as it does in a frame
	}
}

template <class Probe>
void run_hc05_case(m68hc05test::machine<Probe> &m, const std::uint8_t *data, std::size_t size)
{
	m.load_image(data + header_size, size - header_size);
	// nothing of the previous case survives: what a reset keeps is cleared
	// by hand, the recorded pin traffic is dropped
	Probe &cpu = *m.cpu;
	cpu.execute_set_input(m68hc05_device::IRQ_LINE, CLEAR_LINE);
	cpu.execute_set_input(m68hc05_device::TCAP_LINE, CLEAR_LINE);
	cpu.m_tsr = 0;
	cpu.m_tcr = 0;
	cpu.m_icr = 0;
	cpu.m_ocr = 0;
	cpu.m_copcr = 0;
	cpu.m_pcop_cnt = 0;
	for (unsigned p = 0; p < 4; p++)
	{
		cpu.pins[p] = 0xff;
		cpu.m_port_input[p] = 0xff;
		cpu.m_port_latch[p] = 0xff;
		cpu.m_port_interrupt[p] = 0;
	}
	cpu.reads.clear();
	cpu.writes.clear();
	cpu.compares.clear();
	for (std::uint16_t a = 0x50; a <= 0xff; a++)
		m.poke(a, 0);
	cpu.reset();

	const std::uint8_t *const changes = data + 1;
	const std::uint8_t *const lengths = data + 1 + 2 * slices;
	std::int64_t left = total_cycles;
	try
	{
		for (std::size_t s = 0; left > 0; s = (s + 1) % slices)
		{
			const std::uint8_t what = changes[2 * s], value = changes[2 * s + 1];
			cpu.pins[(what >> 1) & 3] = value;
			cpu.execute_set_input((what == 0xff) ? 2 : (what & 1), (value & 1) ? ASSERT_LINE : CLEAR_LINE);
			const std::uint64_t before = cpu.total_cycles();
			m.slice(1 + lengths[s] * 8u);
			left -= std::int64_t(cpu.total_cycles() - before) + 1;
			// the recorded pin traffic of a long case stays small
			if (cpu.reads.size() > 4096)
				cpu.reads.clear();
			if (cpu.writes.size() > 4096)
				cpu.writes.clear();
			if (cpu.compares.size() > 4096)
				cpu.compares.clear();
		}
	}
	catch (const emu_fatalerror &)
	{
		// STOP, WAIT or the unknown line: the machine ends
	}
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size < header_size)
		return 0;
	static auto *eg = new m6805test::machine<m6805test::eg_probe>(m6805test::eg_rows(), nullptr, 0);
	static auto *hd = new m6805test::machine<m6805test::hd_probe>(m6805test::hd_rows(), nullptr, 0);
	static auto *c8 = new m68hc05test::machine<m68hc05test::c8_probe>({}, 0x2000, true);
	static auto *c8a = new m68hc05test::machine<m68hc05test::c8a_probe>({}, 0x2000, true);
	eg->cpu->record_burns = false;
	hd->cpu->record_burns = false;
	switch ((data[0] >> 1) & 3)
	{
	case 0:
		if (data[0] & 1)
			run_case(*hd, data, size);
		else
			run_case(*eg, data, size);
		break;
	case 1:
		run_hc05_case(*c8, data, size);
		break;
	default:
		for (std::uint8_t &b : c8a->cpu->c8a_ram())
			b = 0;
		run_hc05_case(*c8a, data, size);
		break;
	}
	return 0;
}
