// The main processor's clock across loads, as a host's user meets it: the
// real cdimono1 with the demo content, started by the host's content load,
// its clock set by the overclock option or the CPU slider; states saved at
// each clock into a slot, a host state and a rewind snapshot, each loaded
// into sessions at every setting, then the option moved. Whatever was
// loaded, the processor runs as many cycles as the clock it reports makes,
// and its frames are those of an unbroken run at that clock.
#include "start_fixture.h"

#include "demo_rom_set.h"

#include "emu/machine/cpu_device.h"
#include "emu/machine/schedule.h"
#include "emu/sound/sound.h"
#include "emu/state/save.h"
#include "emu/video/screen.h"
#include "frontend/ui/slider.h"
#include "frontend/ui/ui.h"
#include "host/plugin/content.h"
#include "host/plugin/host_options.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace clock_sessions_test {

namespace fs = std::filesystem;

constexpr std::uint32_t CPU_CLOCK = 30'000'000;
// the run calls before the states are taken: the demo has read its disc
constexpr int SAVED_AT = 60;
// the run calls measured after a load, and after each option move
constexpr int SPAN = 50;
constexpr int MOVED = 10;

// A clock setting as the user makes it: the host's option, or the slider.
struct setting
{
	const char *name;
	const char *option; // null: the CPU slider, at 105 %
	std::uint32_t clock;
};
constexpr std::int32_t SLIDER_105 = 1050;
const setting SETTINGS[] = {
	{ "100 %", "default", CPU_CLOCK },
	{ "105 % by the slider", nullptr, std::uint32_t(double(CPU_CLOCK) * double(float(SLIDER_105) * 0.001f)) },
	{ "150 %", "150", std::uint32_t(double(CPU_CLOCK) * double(150.0f * 0.01f)) },
};
constexpr int OPTION_100 = 0, OPTION_150 = 2;

// The sound handed to the host, hashed call by call with the screen and
// the processor's cycles; the host's picture is left alone, as the loads
// and captures pop their messages up over it.
std::uint64_t g_sound_hash = 0;
void RETRO_CALLCONV no_picture(const void *, unsigned, unsigned, std::size_t) {}
std::size_t RETRO_CALLCONV sound_batch(const std::int16_t *data, std::size_t frames)
{
	const auto *p = reinterpret_cast<const std::uint8_t *>(data);
	for (std::size_t i = 0; i < frames * 2 * sizeof(std::int16_t); ++i)
		g_sound_hash = (g_sound_hash ^ p[i]) * 0x100000001b3ull;
	return frames;
}

class clock_sessions : public content_start_test
{
protected:
	void SetUp() override
	{
		content_start_test::SetUp();
		saved_batch = audio_batch_cb;
		retro_set_audio_sample_batch(sound_batch);
		retro_set_video_refresh(no_picture);
		host.answers[RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE] = [this] (void *data) {
			*static_cast<bool *>(data) = option_moved;
			option_moved = false;
			return true;
		};
		// the CPU slider is one of the cheats; rewinding is turned on in
		// the system's ini file, which the read configuration reads
		host.variables["kiro_cdi_cheats_enable"] = "enabled";
		host.variables["kiro_cdi_read_config"] = "enabled";
		copy_demo_rom_set(dir / "kiro_cdi/bios/cdimono1");
		fs::create_directories(dir / "kiro_cdi/ini");
		std::ofstream(dir / "kiro_cdi/ini/cdimono1.ini") << "rewind 1\n";
	}
	void TearDown() override
	{
		retro_unload_game();
		audio_batch_cb = saved_batch;
		content_start_test::TearDown();
	}

	running_machine &machine() { return *vorn_machine_manager::instance()->machine(); }
	cpu_device &cpu() { return *first_cpu(machine().root_device()); }
	fs::path state_folder() const { return dir / "kiro_cdi/states/cdimono1"; }

	// The content loaded with the overclock option at `option` and the
	// auto-save option as given.
	void start(const char *option, bool auto_save)
	{
		host.variables["kiro_cdi_cpu_overclock"] = option;
		host.variables["kiro_cdi_auto_save"] = auto_save ? "enabled" : "disabled";
		retro_unload_game();
		retro_game_info info{};
		const std::string disc = (fs::path(KIRO_DEMO_CONTENT) / "demo.cue").string();
		info.path = disc.c_str();
		ASSERT_TRUE(retro_load_game(&info)) << log_text();
		ASSERT_STREQ(cpu().tag(), ":maincpu");
	}

	// the option moved on the host's screen, read at the next run call
	void move_option(const char *value)
	{
		host.variables["kiro_cdi_cpu_overclock"] = value;
		option_moved = true;
	}
	void slide(std::int32_t value)
	{
		for (const auto &slider : vorn_machine_manager::instance()->ui()->sliders())
			if (slider->description == "Overclock CPU :maincpu")
			{
				slider->update(nullptr, value);
				return;
			}
		ADD_FAILURE() << "no CPU slider";
	}
	void apply(const setting &s)
	{
		if (s.option)
			move_option(s.option);
		else
			slide(SLIDER_105);
	}

	// Run calls, hashed one by one; over them the processor runs as many
	// cycles as the clock it reports makes, and that clock is `clock`.
	std::vector<std::uint64_t> run(int calls, std::uint32_t clock, const char *what)
	{
		SCOPED_TRACE(what);
		const std::uint64_t cycles = cpu().total_cycles();
		const attotime start = machine().scheduler().time();
		std::vector<std::uint64_t> hashes;
		for (int i = 0; i < calls; ++i)
		{
			g_sound_hash = 0xcbf29ce484222325ull;
			retro_run();
			std::uint64_t h = g_sound_hash;
			const auto add = [&h] (const void *data, std::size_t size) {
				for (std::size_t b = 0; b < size; ++b)
					h = (h ^ static_cast<const std::uint8_t *>(data)[b]) * 0x100000001b3ull;
			};
			// the picture the renderer was handed, without the messages
			// that the loads and captures pop up over it
			auto &screen = dynamic_cast<screen_device &>(*machine().root_device().subdevice("screen"));
			const bitmap_t &shown = screen.shown_bitmap();
			const rectangle &area = screen.visible_area();
			for (int y = area.top(); y <= area.bottom(); ++y)
				add(shown.raw_pixptr(y, area.left()), std::size_t(area.width()) * (shown.bpp() / 8));
			const std::uint64_t total = cpu().total_cycles();
			add(&total, sizeof(total));
			hashes.push_back(h);
		}
		EXPECT_EQ(cpu().clock(), clock);
		const double seconds = (machine().scheduler().time() - start).as_double();
		const double expected = double(cpu().clocks_to_cycles(clock)) * seconds;
		EXPECT_NEAR(double(cpu().total_cycles() - cycles), expected, expected * 1e-3) << "over " << seconds << " s";
		return hashes;
	}

	// After a state taken at `saved`: SPAN calls at its clock, then the
	// option moved, MOVED calls each: to 100 %, or to 150 % for a state of
	// 150 % (the value the state holds, which changes nothing), then on to
	// the other one.
	std::vector<std::uint64_t> resume(int saved, const char *what)
	{
		SCOPED_TRACE(what);
		const int same = saved == OPTION_150 ? OPTION_150 : OPTION_100;
		const int other = saved == OPTION_150 ? OPTION_100 : OPTION_150;
		std::vector<std::uint64_t> frames = run(SPAN, SETTINGS[saved].clock, "at the state's clock");
		move_option(SETTINGS[same].option);
		const std::vector<std::uint64_t> first = run(MOVED, SETTINGS[same].clock, "the option moved to the state's value");
		move_option(SETTINGS[other].option);
		const std::vector<std::uint64_t> second = run(MOVED, SETTINGS[other].clock, "the option moved on");
		frames.insert(frames.end(), first.begin(), first.end());
		frames.insert(frames.end(), second.begin(), second.end());
		return frames;
	}

	// A rewind snapshot that the next step goes back to: a step goes to the
	// snapshot before the current one, so this takes two captures (after a
	// step back the first replaces the snapshot stepped to, and the second
	// goes on from it).
	void take_snapshot()
	{
		machine().rewind_capture();
		machine().rewind_capture();
	}

	retro_audio_sample_batch_t saved_batch = nullptr;
	bool option_moved = false;
};

} // namespace clock_sessions_test

using namespace clock_sessions_test;

TEST_F(clock_sessions, EveryCarrierResumesAtItsClockAndTheOptionMovesItOn)
{
	struct taken
	{
		std::vector<std::uint8_t> blob;
		std::vector<std::uint64_t> frames; // the unbroken run's, from the save on
	};
	taken states[3];

	// The unbroken runs, one session at each setting, each taking its
	// states at the same call. Its rewind snapshot is loaded there, after
	// the session moved to each setting.
	for (int s = 0; s < 3; ++s)
	{
		SCOPED_TRACE(testing::Message() << "saved at " << SETTINGS[s].name);
		ASSERT_NO_FATAL_FAILURE(start(SETTINGS[s].option ? SETTINGS[s].option : "default", false));
		if (!SETTINGS[s].option)
			slide(SLIDER_105);
		run(SAVED_AT, SETTINGS[s].clock, "before the save");
		states[s].blob.resize(retro_serialize_size());
		ASSERT_TRUE(retro_serialize(states[s].blob.data(), states[s].blob.size()));
		machine().immediate_save(("clock" + std::to_string(s)).c_str());
		ASSERT_EQ(machine().last_saveload_result(), STATERR_NONE);
		take_snapshot();
		states[s].frames = resume(s, "the unbroken run");

		for (int l = 0; l < 3; ++l)
		{
			SCOPED_TRACE(testing::Message() << "rewind snapshot loaded at " << SETTINGS[l].name);
			apply(SETTINGS[l]);
			run(2, SETTINGS[l].clock, "the session at its setting");
			const int before = machine().save().rewind()->current_index();
			machine().rewind_step();
			ASSERT_EQ(machine().save().rewind()->current_index(), before - 1);
			take_snapshot();
			EXPECT_EQ(resume(s, "after the step back"), states[s].frames);
		}
	}

	// Sessions that start from the auto slot, at the option's 100 % and
	// 150 %: the start takes the session's option. Each then loads the
	// states of that clock, its slot files or its host states, at every
	// setting.
	for (const int option : { OPTION_100, OPTION_150 })
		for (int s = 0; s < 3; ++s)
		{
			SCOPED_TRACE(testing::Message() << "the auto slot saved at " << SETTINGS[s].name << ", started at " << SETTINGS[option].name);
			// the unload of the session before writes its own auto slot
			retro_unload_game();
			fs::copy_file(state_folder() / ("clock" + std::to_string(s) + ".sta"), state_folder() / "auto.sta", fs::copy_options::overwrite_existing);
			ASSERT_NO_FATAL_FAILURE(start(SETTINGS[option].option, true));
			const std::vector<std::uint64_t> frames = run(SPAN, SETTINGS[option].clock, "after the start");
			// at the clock it was saved at, the slot goes on as it did
			if (SETTINGS[s].clock == SETTINGS[option].clock)
			{
				EXPECT_EQ(frames, std::vector<std::uint64_t>(states[s].frames.begin(), states[s].frames.begin() + SPAN));
			}

			const bool slot = option == OPTION_100;
			for (int l = 0; l < 3; ++l)
			{
				SCOPED_TRACE(testing::Message() << (slot ? "slot" : "host state") << " loaded at " << SETTINGS[l].name);
				apply(SETTINGS[l]);
				run(2, SETTINGS[l].clock, "the session at its setting");
				if (slot)
				{
					machine().immediate_load(("clock" + std::to_string(s)).c_str());
					ASSERT_EQ(machine().last_saveload_result(), STATERR_NONE);
				}
				else
				{
					ASSERT_TRUE(retro_unserialize(states[s].blob.data(), states[s].blob.size()));
				}
				EXPECT_EQ(resume(s, "after the load"), states[s].frames);
			}
		}
}
