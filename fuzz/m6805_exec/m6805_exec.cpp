// Random bytes as the ROM of an MC68HC05EG or an HD63705 on the test
// machine of the core's tests. The input is a header (the part, eight
// input-line changes and eight slice lengths), then the image from address
// 0 (RAM rows included; zeros past its end). The run stops after 10,000
// cycles; a STOP or WAIT ends it early with the core's fatal error.
#include "devices/cpu/m6805/m6805_test_machine.h" // from tests/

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

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size < header_size)
		return 0;
	static auto *eg = new m6805test::machine<m6805test::eg_probe>(m6805test::eg_rows(), nullptr, 0);
	static auto *hd = new m6805test::machine<m6805test::hd_probe>(m6805test::hd_rows(), nullptr, 0);
	eg->cpu->record_burns = false;
	hd->cpu->record_burns = false;
	if (data[0] & 1)
		run_case(*hd, data, size);
	else
		run_case(*eg, data, size);
	return 0;
}
