// The started machine the state fuzz targets load into: two sound sources
// on two speakers and a 50 Hz screen whose vertical blank ends the host's
// frame and brings the sources up to date, run for three seconds and saved
// between two host frames. Every try
// starts from that intact state (restore()); after a load that was taken,
// run_on() runs host frames as a host does. The emulation stopping, or the
// host being handed no sound where the intact state hands it a block every
// update, is a finding: it aborts, so that the fuzzer keeps the input.
#ifndef KIRO_FUZZ_RUN_ON_MACHINE_H
#define KIRO_FUZZ_RUN_ON_MACHINE_H

#include "emu/sound/sound_fixture.h"
#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/main.h"
#include "emu/state/save.h"
#include "emu/video/screen.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace statefuzz {

using bytes = std::vector<std::uint8_t>;

struct run_on_machine
{
	// A run covers at least this many host frames and this much emulated
	// time, or stops at the frame cap (a state may hold a shorter frame).
	static constexpr int MIN_FRAMES = 6;
	static constexpr int MAX_FRAMES = 60;
	// Sound comes every update: three updates without any is silence.
	static attotime silence() { return sound_manager::STREAMS_UPDATE_ATTOTIME * 3; }
	static attotime span() { return sound_manager::STREAMS_UPDATE_ATTOTIME * 6; }

	explicit run_on_machine(const char *name)
	{
		dir = std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()));
		std::filesystem::remove_all(dir);
		std::filesystem::create_directories(dir);
		r.tree.options.set_value("state_directory", dir.string().c_str());
		r.tree.options.set_value("statename", "%g");
		auto &left = r.source("left", 37800, [] (std::int64_t n) { return float(n % 100) / 100.0F; });
		auto &right = r.source("right", 44100, [] (std::int64_t n) { return -float(n % 70) / 70.0F; });
		// the blocks' lengths are enough: what the host is handed, not how loud
		r.osd.keep = false;
		sources = { &left, &right };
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
		// the test rig ends no frame: the vertical blank does, as the
		// host's frame update at it does
		r.machine->root_device().subdevice<screen_device>("screen")->register_vblank_callback(
				vblank_state_delegate(&run_on_machine::frame_end, this));
		r.run_updates(150);
		// saved between host frames, as a host saves: the next frame holds
		// a sound update
		RLOOP = 1;
		r.machine->retro_loop();
		if (RLOOP != 0)
			finding("setup", "the intact machine's frame did not end");

		slot = dir / "testroot" / "1.sta";
		intact = machine_buffer();
		block.resize(r.sound().state_size());
		input.resize(r.machine->ioport().state_size());
		if (!r.sound().write_state(block.data(), std::uint32_t(block.size()))
				|| !r.machine->ioport().write_state(input.data(), std::uint32_t(input.size())))
			finding("setup", "the intact machine's blocks could not be written");

		// the intact state comes back whole, and sounds on
		restore();
		if (machine_buffer() != intact)
			finding("setup", "the intact state does not come back as it was saved");
		run_on("the intact state");
		restore();
	}
	~run_on_machine() { std::filesystem::remove_all(dir); }

	bytes machine_buffer()
	{
		bytes out(std::size_t(r.machine->save().state_size()));
		if (r.machine->save().write_buffer(out.data(), out.size()) != STATERR_NONE)
			finding("write", "the machine's state could not be written");
		return out;
	}

	// the intact machine back, as each try starts
	void restore()
	{
		if (r.machine->save().read_buffer(intact.data(), intact.size()) != STATERR_NONE
				|| !r.sound().read_state(block.data(), std::uint32_t(block.size()), false)
				|| !r.machine->ioport().read_state(input.data(), std::uint32_t(input.size()), false))
			finding("restore", ("the intact state was refused: " + r.machine->save().refusal()).c_str());
		// the host's record of its blocks would grow over a long run
		r.osd.blocks.clear();
	}

	// a refused load leaves the machine as it was
	void unchanged(const char *carrier)
	{
		if (machine_buffer() != intact)
			finding(carrier, "a refused state changed the machine");
	}

	// Host frames after a load that was taken: none may stop the emulation,
	// and the sound that every update brings goes on.
	void run_on(const char *carrier)
	{
		device_scheduler &scheduler = r.machine->scheduler();
		const attotime from = scheduler.time();
		attotime heard = from;
		r.osd.blocks.clear();
		for (int frame = 0; frame < MAX_FRAMES && (frame < MIN_FRAMES || scheduler.time() < from + span()); frame++)
		{
			RLOOP = 1;
			try
			{
				r.machine->retro_loop();
			}
			catch (const emu_fatalerror &err)
			{
				RLOOP = 0;
				finding(carrier, (std::string("the emulation stopped in host frame ") + std::to_string(frame + 1) + " after the load: " + err.what()).c_str());
			}
			if (RLOOP != 0)
				finding(carrier, "a host frame came back without ending");
			if (std::any_of(r.osd.blocks.begin(), r.osd.blocks.end(), [] (int frames) { return frames > 0; }))
				heard = scheduler.time();
			r.osd.blocks.clear();
		}
		const attotime end = scheduler.time();
		if (end >= from + silence() && end >= heard + silence())
			finding(carrier, (std::string("the machine fell silent after the load: nothing sounded from ") + heard.as_string(3)
					+ " s to " + end.as_string(3) + " s").c_str());
	}

	[[noreturn]] static void finding(const char *carrier, const char *what)
	{
		std::fprintf(stderr, "state fuzz finding (%s): %s\n", carrier, what);
		std::abort();
	}

	void frame_end(screen_device &, bool begins)
	{
		if (!begins)
			return;
		// as a device that the program drives each frame brings its sound
		// up to now
		for (sndtest::source_device *source : sources)
			source->stream->update();
		RLOOP = 0;
	}

	sndtest::rig r;
	std::vector<sndtest::source_device *> sources;
	std::filesystem::path dir, slot;
	bytes intact, block, input;
};

} // namespace statefuzz

#endif // KIRO_FUZZ_RUN_ON_MACHINE_H
