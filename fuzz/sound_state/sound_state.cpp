// The "AUDS" sound block of host save states over a fixed graph: the check,
// then the full read when the check passes. A refused check must change
// nothing. Inputs of the block's size are read as they are; shorter ones
// are laid over a valid block from its start, so the fuzzer reaches the
// stream records; the raw bytes are also tried as a block of their own.
// Every try starts from the machine state saved with the valid block, three
// seconds in (so that ends can lie far behind as well as ahead), and each
// input sees the same graph whatever ran before it.
#include "emu/sound/sound_fixture.h"
#include "emu/state/save.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct graph
{
	graph()
	{
		auto &left = r.source("left", 44100, [] (std::int64_t n) { return float(n % 100) / 100.0F; });
		auto &right = r.source("right", 37800, [] (std::int64_t n) { return -float(n % 70) / 70.0F; });
		auto &lspk = r.speaker("lspeaker", -0.2);
		auto &rspk = r.speaker("rspeaker", 0.2);
		r.osd.keep = false;
		r.route(left, lspk);
		r.route(right, rspk);
		r.start();
		r.run_updates(150);
		valid = block();
		machine_state.resize(std::size_t(r.machine->save().state_size()));
		if (r.machine->save().write_buffer(machine_state.data(), machine_state.size()) != STATERR_NONE)
			std::abort();
	}

	std::vector<std::uint8_t> block()
	{
		std::vector<std::uint8_t> data(r.sound().state_size());
		if (!r.sound().write_state(data.data(), std::uint32_t(data.size())))
			std::abort();
		return data;
	}

	void try_block(const std::uint8_t *data, std::size_t size)
	{
		if (r.machine->save().read_buffer(machine_state.data(), machine_state.size()) != STATERR_NONE ||
				!r.sound().read_state(valid.data(), std::uint32_t(valid.size()), false))
			std::abort();
		const std::vector<std::uint8_t> before = block();
		if (!r.sound().read_state(data, std::uint32_t(size), true))
		{
			if (block() != before)
				std::abort(); // a refused check changed the graph
			return;
		}
		if (!r.sound().read_state(data, std::uint32_t(size), false))
			std::abort(); // the check passed what the full read refused
		// whatever was loaded, the graph still mixes
		r.run_updates(1);
	}

	sndtest::rig r;
	std::vector<std::uint8_t> valid;
	std::vector<std::uint8_t> machine_state;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static graph g;
	g.try_block(data, size);
	if (size < g.valid.size())
	{
		std::vector<std::uint8_t> laid = g.valid;
		std::memcpy(laid.data(), data, size);
		g.try_block(laid.data(), laid.size());
	}
	return 0;
}
