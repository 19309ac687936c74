// Input blocks of host save states: the bytes, cut or padded with zeros to
// the machine's block size and given a valid magic and version, go through
// the check and then the load, and 10 frames run. Restored values must
// never index outside a table or leave an analog value the field cannot
// show.
#include "../input_machine.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static inputfuzz::fuzz_machine fm("inpt_state");
	if (!fm.started)
		std::abort();
	ioport_manager &io = fm.machine->ioport();

	std::vector<std::uint8_t> block(io.state_size(), 0);
	std::memcpy(block.data(), data, std::min(size, block.size()));
	std::memcpy(block.data(), "INPT\x01\0\0\0", 8);
	if (!io.read_state(block.data(), std::uint32_t(block.size()), true))
		std::abort();
	if (!io.read_state(block.data(), std::uint32_t(block.size()), false))
		std::abort();
	inputfuzz::check_ports(*fm.machine);
	for (int frame = 0; frame < 10; ++frame)
		io.frame_update();
	inputfuzz::check_ports(*fm.machine);

	// the block written back has the size it claims
	std::vector<std::uint8_t> again(io.state_size());
	if (!io.write_state(again.data(), std::uint32_t(again.size())))
		std::abort();
	return 0;
}
