// A state slot file loaded as the on-screen menu loads it: the items, then
// the sound block behind them (the footer at the end of the file). An input
// that starts with the state magic is a whole slot file, whose items' stream
// loads into the graph's own items (its timers and its screen's timing, say);
// any other input is what follows the items of a valid slot, so that the
// fuzzer works on the footer and the block's stream. Every try starts from
// the state the valid slot holds, and then runs one host frame as the host
// runs it, whatever loaded: a frame a state never lets end is the frame
// loop's to stop, as it stops it for a host.
#include "emu/sound/sound_fixture.h"
#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/main.h"
#include "emu/state/save.h"
#include "emu/video/screen.h"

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
		{
			// 40 x 30 at 60 kHz: a 50 Hz frame, the last 6 lines blank
			auto config = r.tree.config.begin_configuration(r.tree.root());
			screen_device &screen = *r.tree.config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
			screen.set_raw_timing(60'000, 40, 0, 32, 30, 0, 24);
			screen.set_screen_update([] (screen_device &, bitmap_rgb32 &, const rectangle &) -> std::uint32_t { return 0; }, "blank");
		}
		r.start();
		// the test host ends no frame: the vertical blank does, as the
		// host's frame update at it does
		r.machine->root_device().subdevice<screen_device>("screen")->register_vblank_callback(
				vblank_state_delegate(&slot_graph::frame_end, this));
		r.run_updates(150);
		// saved between host frames, as a host saves: the next frame holds
		// a sound update, so that each try mixes what it loaded
		RLOOP = 1;
		r.machine->retro_loop();
		if (RLOOP != 0)
			std::abort();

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
		// the host's record of its blocks would grow over a long run
		r.osd.blocks.clear();
		std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
		r.machine->immediate_load("1");
		// one host frame; a state that holds time still, or leaves nothing
		// to end the frame, ends the call with an error
		RLOOP = 1;
		try
		{
			r.machine->retro_loop();
		}
		catch (const emu_fatalerror &)
		{
		}
	}

	void frame_end(screen_device &, bool begins)
	{
		if (begins)
			RLOOP = 0;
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
