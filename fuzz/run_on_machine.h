// The started machine the state fuzz targets load into: two sound sources
// on two speakers and a 50 Hz screen whose vertical blank ends the host's
// frame and brings the sources up to date, run for three seconds and saved
// between two host frames. Every try
// starts from that intact state (restore()); after a load that was taken,
// run_on() runs host frames as a host does. The emulation stopping, or the
// host being handed no sound where the intact state hands it a block every
// update, is a finding: it aborts, so that the fuzzer keeps the input.
//
// A target may add devices (a CD-ROM drive, a device with a clock of its
// own) and set the machine up once it started, before its intact state is
// taken. A device tagged "clocked" runs at the clock scale a try asks for,
// as the overclock option runs a processor; the intact state comes back at
// it. Devices added change the state's layout: such a machine is another
// machine beside the plain one, whose inputs it refuses by their header.
//
// The left source keeps NVRAM too, whose file holds other contents than the
// machine's, as after a session that ran since the state was taken. Each
// try is a session of its own (machine_session.h): what one try's load held
// of the NVRAM file or of the slots is not the next try's.
#ifndef KIRO_FUZZ_RUN_ON_MACHINE_H
#define KIRO_FUZZ_RUN_ON_MACHINE_H

#include "machine_session.h"
#include "scratch_folder.h"

#include "emu/sound/sound_fixture.h"
#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/machine/nvram_interface.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/state/save.h"
#include "emu/video/screen.h"
#include "util/files/core_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace statefuzz {

using bytes = std::vector<std::uint8_t>;

// A sound source that keeps NVRAM too. It is of the sources' own type, so
// that the state's layout, and so the corpus, stays that of a plain source.
class nvram_source : public sndtest::source_device, public device_nvram_interface
{
public:
	nvram_source(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		sndtest::source_device(mconfig, tag, owner, clock),
		device_nvram_interface(mconfig, *this)
	{
	}

	std::uint8_t data[16] = {};

protected:
	void nvram_default() override { std::memset(data, 0, sizeof(data)); }
	void nvram_read(emu_file &file) override { file.read(data, sizeof(data)); }
	void nvram_write(emu_file &file) override { file.write(data, sizeof(data)); }
};

struct machine_extras
{
	std::function<void (sndtest::rig &)> configure;      // devices to add
	std::function<void (running_machine &)> started;     // before the intact state
	bool rewind = false;                                 // rewinding on, in a small budget
};

struct run_on_machine
{
	// A run covers at least this many host frames and this much emulated
	// time, or stops at the frame cap (a state may hold a shorter frame).
	static constexpr int MIN_FRAMES = 6;
	static constexpr int MAX_FRAMES = 60;
	// Sound comes every update: three updates without any is silence.
	static attotime silence() { return sound_manager::STREAMS_UPDATE_ATTOTIME * 3; }
	static attotime span() { return sound_manager::STREAMS_UPDATE_ATTOTIME * 6; }

	explicit run_on_machine(const char *name, const machine_extras &extras = {})
	{
		dir = std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()));
		std::filesystem::remove_all(dir);
		std::filesystem::create_directories(dir);
		r.tree.options.set_value("state_directory", dir.string().c_str());
		r.tree.options.set_value("statename", "%g");
		if (extras.rewind)
		{
			r.tree.options.set_int_value("rewind", 1);
			r.tree.options.set_int_value("rewind_capacity", 1);
		}
		auto &left = r.tree.add<nvram_source>(r.tree.root(), "left");
		left.rate = 37800;
		left.wave = [] (std::int64_t n) { return float(n % 100) / 100.0F; };
		nvram = &left;
		r.tree.options.set_value("nvram_directory", dir.string().c_str());
		nvram_file = dir / "testroot" / "left";
		std::filesystem::create_directories(nvram_file.parent_path());
		std::ofstream(nvram_file, std::ios::binary) << std::string(sizeof(left.data), NVRAM_FILED);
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
			if (extras.configure)
				extras.configure(r);
		}
		r.start();
		std::memset(nvram->data, NVRAM_RUN, sizeof(nvram->data));
		clocked = r.machine->root_device().subdevice("clocked");
		if (extras.started)
			extras.started(*r.machine);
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
		reference = intact;
	}
	~run_on_machine() { std::filesystem::remove_all(dir); }

	bytes machine_buffer()
	{
		bytes out(std::size_t(r.machine->save().state_size()));
		if (r.machine->save().write_buffer(out.data(), out.size()) != STATERR_NONE)
			finding("write", "the machine's state could not be written");
		return out;
	}

	// the intact machine back, as each try starts: a session of its own,
	// nothing of the last try's slots and NVRAM files held
	void restore()
	{
		forget_session(*r.machine, r.manager);
		if (r.machine->save().read_buffer(intact.data(), intact.size()) != STATERR_NONE
				|| !r.sound().read_state(block.data(), std::uint32_t(block.size()), false)
				|| !r.machine->ioport().read_state(input.data(), std::uint32_t(input.size()), false))
			finding("restore", ("the intact state was refused: " + r.machine->save().refusal()).c_str());
		// the host's record of its blocks would grow over a long run
		r.osd.blocks.clear();
	}

	// A state taken in place of the start's own: the NVRAM file, which
	// differs from the machine's, is kept aside (one copy serves every try)
	// and stays as it is.
	// Where a read of the try may fail (`reads_may_fail`), the file may not
	// have been compared: it stays as it is all the same.
	void resume_nvram(const char *carrier)
	{
		const bytes filed(sizeof(nvram->data), std::uint8_t(NVRAM_FILED));
		if (r.machine->host_state_resumed().empty() || file_bytes(nvram_file) != filed)
			finding(carrier, "the NVRAM file that differs was written over");
		if (!reads_may_fail && file_bytes(newer_copy()) != filed)
			finding(carrier, "the NVRAM file that differs was not kept aside");
	}
	// the copy kept aside of the NVRAM file: "NAME.newer", or of a game
	// that is told "NAME.newer-GAME"
	std::filesystem::path newer_copy() const
	{
		std::error_code err;
		const std::string prefix = nvram_file.filename().string() + ".newer";
		for (const auto &e : std::filesystem::directory_iterator(nvram_file.parent_path(), err))
			if (e.path().filename().string().starts_with(prefix))
				return e.path();
		return nvram_file.string() + ".newer";
	}
	bool reads_may_fail = false;

	static bytes file_bytes(const std::filesystem::path &path) { return fuzzsupport::file_bytes(path); }
	static void put_bytes(const std::filesystem::path &path, const bytes &data)
	{
		std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
	}

	// a refused load leaves the machine as it was
	void unchanged(const char *carrier)
	{
		if (machine_buffer() != reference)
			finding(carrier, "a refused state changed the machine");
	}

	// The sound block with every ring's samples zeroed: seeds written of it
	// pack small.
	bytes silent_block() const
	{
		bytes out = block;
		std::size_t at = sound_manager::STATE_HEADER_SIZE;
		for (sound_stream *stream : r.machine->sound().state_streams())
		{
			at += sound_manager::STATE_STREAM_SIZE;
			for (int output = 0; output < stream->output_count() && at + sound_manager::STATE_OUTPUT_SIZE <= out.size(); output++)
			{
				std::fill(out.begin() + std::ptrdiff_t(at + 16), out.begin() + std::ptrdiff_t(at + sound_manager::STATE_OUTPUT_SIZE), 0);
				at += sound_manager::STATE_OUTPUT_SIZE;
			}
		}
		return out;
	}

	// The scale a try runs the clocked device at, picked by the input's
	// bytes: 1 among others, below and above, so that a loaded clock is
	// checked at a running scale other than the state's.
	static double scale_for(const std::uint8_t *data, std::size_t size)
	{
		static constexpr double scales[] = { 1.0, 0.5, 2.0, 0.25, 3.0 };
		unsigned sum = 0;
		for (std::size_t i = 0; i < size; i++)
			sum += data[i];
		return scales[sum % std::size(scales)];
	}

	// The clocked device at `scale`, the intact state back at it: what a
	// refused state must leave.
	void set_scale(double scale)
	{
		if (!clocked || clocked->clock_scale() == scale)
			return;
		clocked->set_clock_scale(scale);
		restore();
		reference = machine_buffer();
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

	static constexpr char NVRAM_FILED = 0x5a, NVRAM_RUN = char(0xa5);

	sndtest::rig r;
	std::vector<sndtest::source_device *> sources;
	device_t *clocked = nullptr;
	nvram_source *nvram = nullptr;
	std::filesystem::path dir, slot, nvram_file;
	// the intact state, and the machine's after it came back at the scale in force
	bytes intact, reference, block, input;
};

// A device with a clock of its own (3 MHz), which runs at the scale a try
// picks.
inline void add_clocked_device(sndtest::rig &r)
{
	r.tree.add(r.tree.root(), "clocked", 3'000'000);
}

// The seeds of a machine with a clocked device: its intact state, and that
// state with the device's unscaled clock (and its clock) at 1 Hz, which a
// scale below 1 runs at 0 Hz, and at 0x90000000 Hz, which a scale of 2 or
// more takes past the clock's range. As buffers, or (`files`) as the
// compressed files a save writes; each named "clocked_...".
inline void write_clocked_seeds(run_on_machine &m, const std::filesystem::path &folder, bool files)
{
	save_manager &save = m.r.machine->save();
	const device_t *const clocked = m.clocked;
	std::size_t clock_at = 0, unscaled_at = 0;
	std::size_t offset = save_manager::HEADER_SIZE;
	for (const save_manager::state_entry &e : save.entries())
	{
		if (e.device == clocked && e.name == "m_clock")
			clock_at = offset;
		if (e.device == clocked && e.name == "m_unscaled_clock")
			unscaled_at = offset;
		offset += std::size_t(e.state_size());
	}
	if (!clock_at || !unscaled_at)
		run_on_machine::finding("seeds", "the clocked device saves no clock");
	const struct { const char *name; std::uint32_t clock; } seeds[] = {
		{ "clocked_intact", 0 }, { "clocked_1_hz", 1 }, { "clocked_past_2_31_hz", 0x90000000u } };
	for (const auto &seed : seeds)
	{
		bytes state = m.intact;
		if (seed.clock)
			for (std::size_t at : { clock_at, unscaled_at })
				std::memcpy(&state[at], &seed.clock, sizeof(seed.clock));
		const std::filesystem::path path = folder / seed.name;
		if (!files)
		{
			std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(state.data()), std::streamsize(state.size()));
			continue;
		}
		util::core_file::ptr file;
		if (save.read_buffer(state.data(), state.size()) != STATERR_NONE
				|| util::core_file::open(path.string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, file) || save.write_file(*file) != STATERR_NONE)
			run_on_machine::finding("seeds", "a seed could not be written");
	}
	m.restore();
}

// The machine with a clocked device beside the plain one, one a target;
// its seeds are written when the environment names a folder in
// KIRO_FUZZ_WRITE_SEEDS.
inline run_on_machine &clocked_machine(const char *name, bool file_seeds = false)
{
	static run_on_machine m(name, machine_extras{ &add_clocked_device, nullptr });
	static const bool seeded = [file_seeds] {
		if (const char *const folder = std::getenv("KIRO_FUZZ_WRITE_SEEDS"))
			write_clocked_seeds(m, folder, file_seeds);
		return true;
	}();
	(void)seeded;
	return m;
}

} // namespace statefuzz

#endif // KIRO_FUZZ_RUN_ON_MACHINE_H
