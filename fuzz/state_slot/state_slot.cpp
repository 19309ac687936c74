// A state slot file loaded as the on-screen menu loads it: the items, then
// the sound block behind them (the footer at the end of the file). An input
// that starts with the state magic is a whole slot file, whose items' stream
// loads into the graph's own items (its timers, say); any other input is what
// follows the items of a valid slot, so that the fuzzer works on the footer
// and the block's stream. Every try starts from the state the valid slot
// holds, and whatever loads, the graph still mixes after it.
#include "emu/sound/sound_fixture.h"
#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"
#include "emu/state/save.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

struct slot_graph
{
	slot_graph()
	{
		dir = std::filesystem::temp_directory_path() / ("fuzz_state_slot_" + std::to_string(::getpid()));
		std::filesystem::remove_all(dir);
		std::filesystem::create_directories(dir);
		r.tree.options.set_value("state_directory", dir.string().c_str());
		r.tree.options.set_value("statename", "%g");
		auto &left = r.source("left", 37800, [] (std::int64_t n) { return float(n % 100) / 100.0F; });
		auto &right = r.source("right", 44100, [] (std::int64_t n) { return -float(n % 70) / 70.0F; });
		r.osd.keep = false;
		r.route(left, r.speaker("lspeaker", -0.2));
		r.route(right, r.speaker("rspeaker", 0.2));
		r.start();
		r.run_updates(150);

		r.machine->immediate_save("1");
		file = dir / "testroot" / "1.sta";
		valid = contents();
		// the footer's last word is the block's compressed length
		if (valid.size() < 16 || std::string(valid.end() - 16, valid.end() - 8) != "SNDBLOCK")
			std::abort();
		std::uint32_t compressed = 0;
		for (int i = 0; i < 4; i++)
			compressed |= std::uint32_t(valid[valid.size() - 4 + std::size_t(i)]) << (8 * i);
		items.assign(valid.begin(), valid.end() - 16 - std::ptrdiff_t(compressed));

		machine_state.resize(std::size_t(r.machine->save().state_size()));
		block.resize(r.sound().state_size());
		if (r.machine->save().write_buffer(machine_state.data(), machine_state.size()) != STATERR_NONE
				|| !r.sound().write_state(block.data(), std::uint32_t(block.size())))
			std::abort();
	}
	~slot_graph() { std::filesystem::remove_all(dir); }

	bytes contents() const
	{
		std::ifstream in(file, std::ios::binary);
		return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	void try_file(const bytes &data)
	{
		if (r.machine->save().read_buffer(machine_state.data(), machine_state.size()) != STATERR_NONE
				|| !r.sound().read_state(block.data(), std::uint32_t(block.size()), false))
			std::abort();
		std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
		r.machine->immediate_load("1");
		// on for one update, each slice held to a second as the frame loop
		// holds its frames: a state may leave its next timer far off
		device_scheduler &sched = r.machine->scheduler();
		const attotime until = sched.time() + sound_manager::STREAMS_UPDATE_ATTOTIME;
		const std::int32_t stop_second = sched.time().seconds() + running_machine::FRAME_TIME_LIMIT_SECONDS;
		sched.set_stop_second(stop_second);
		try
		{
			for (int guard = 0; sched.time() < until && sched.m_basetime.seconds() <= stop_second && guard < 1'000'000; guard++)
				sched.timeslice();
		}
		catch (const device_scheduler::stop_reached &)
		{
		}
		sched.set_stop_second(ATTOTIME_MAX_SECONDS);
	}

	sndtest::rig r;
	std::filesystem::path dir, file;
	bytes valid, items, machine_state, block;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static slot_graph g;
	if (size >= sizeof(save_manager::STATE_MAGIC) && !std::memcmp(data, save_manager::STATE_MAGIC, sizeof(save_manager::STATE_MAGIC)))
	{
		g.try_file(bytes(data, data + size));
		return 0;
	}
	bytes behind = g.items;
	behind.insert(behind.end(), data, data + size);
	g.try_file(behind);
	return 0;
}
