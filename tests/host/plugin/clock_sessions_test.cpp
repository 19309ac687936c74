// The main processor's clock across loads and resets, as a host's user
// meets them: the real cdimono1 with the demo content, started by the
// host's content load, its clock set by the overclock option or the CPU
// slider. The speed is the user's setting, not part of the saved machine:
// states saved at each clock into a slot, a host state and a rewind
// snapshot, each loaded into sessions at every setting, run at the
// session's setting, as many cycles as the clock it reports makes, and at
// the setting of an unbroken run their frames and states are that run's. A
// hard reset powers the machine on at the session's setting, as a fresh
// start does, without the start-up slot.
#include "demo_rom_set.h"
#include "host_frame_probe.h"

#include "emu/media/scripted_host_files.h"

#include "emu/machine/cpu_device.h"
#include "emu/machine/schedule.h"
#include "emu/machine/system_list.h"
#include "emu/sound/sound.h"
#include "emu/state/save.h"
#include "frontend/ui/slider.h"
#include "frontend/ui/ui.h"
#include "host/plugin/content.h"
#include "host/plugin/host_options.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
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
constexpr int OPTION_100 = 0, SLIDER_AT_105 = 1, OPTION_150 = 2;

constexpr unsigned HOST_KEY_F3 = 284, HOST_KEY_LSHIFT = 304;

// The sound handed to the host is hashed call by call with the screen and
// the processor's cycles.
class clock_sessions : public probed_content_test
{
protected:
	void SetUp() override
	{
		probed_content_test::SetUp();
		host.answers[RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE] = [this] (void *data) {
			*static_cast<bool *>(data) = option_moved;
			option_moved = false;
			return true;
		};
		// the CPU slider is one of the cheats; rewinding is turned on in
		// the system's ini file, which the read configuration reads
		host.variables["kiro_cdi_cheats_enable"] = "enabled";
		host.variables["kiro_cdi_read_config"] = "enabled";
		set_up_demo_system(dir, "rewind 1\n");
	}
	cpu_device &cpu() { return *first_cpu(machine().root_device()); }
	fs::path state_folder() const { return dir / "kiro_cdi/states/cdimono1/demo"; }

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
	// The setting made as the user makes it: the option moved, or when the
	// option shows the value already (a slider moved the speed since), the
	// slider moved back to it.
	void apply(const setting &s)
	{
		if (!s.option)
			slide(SLIDER_105);
		else if (host.variables["kiro_cdi_cpu_overclock"] != s.option)
			move_option(s.option);
		else
		{
			// the slider's 1500 is not quite the option's 150: only 100 %
			// comes back this way
			EXPECT_EQ(s.clock, CPU_CLOCK) << s.name;
			slide(1000);
		}
	}

	// Shift+F3 held through one run call, as the host sends the keys: the
	// machine ends and starts again within the call.
	void press_hard_reset()
	{
		const running_machine *const before = &machine();
		host_probe::held_keys = { HOST_KEY_LSHIFT, HOST_KEY_F3 };
		const std::uint64_t cycles = cpu().total_cycles();
		retro_run();
		host_probe::held_keys.clear();
		EXPECT_TRUE(&machine() != before || cpu().total_cycles() < cycles) << "no hard reset";
		EXPECT_EQ(retro_pause, 0) << log_text();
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
			host_probe::sound_hash = host_probe::HASH_START;
			retro_run();
			// the picture the renderer was handed, without the messages
			// that the loads and captures pop up over it
			const std::uint64_t h = host_probe::fold_screen(host_probe::sound_hash, machine());
			const std::uint64_t total = cpu().total_cycles();
			hashes.push_back(host_probe::fold(h, &total, sizeof(total)));
		}
		EXPECT_EQ(cpu().clock(), clock);
		const double seconds = (machine().scheduler().time() - start).as_double();
		const double expected = double(cpu().clocks_to_cycles(clock)) * seconds;
		EXPECT_NEAR(double(cpu().total_cycles() - cycles), expected, expected * 1e-3) << "over " << seconds << " s";
		return hashes;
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

	bool option_moved = false;
};

} // namespace clock_sessions_test

using namespace clock_sessions_test;

TEST_F(clock_sessions, EveryCarrierRunsAtTheSessionsSettingAndGoesOnAsTheUnbrokenRun)
{
	// A state of each setting, with what an unbroken run did after it: at
	// the state's own setting, and for the one of 100 % with the option
	// moved to 150 % right after it was taken.
	struct taken
	{
		std::vector<std::uint8_t> blob;
		int went_on_at;                   // the setting the unbroken run went on at
		std::vector<std::uint64_t> frames; // its frames, from the save on
		std::vector<std::uint8_t> after;  // its host state at the end of them
	};
	taken states[3];
	// the calls the unbroken run goes on for
	const auto span = [] (int saved) { return saved == OPTION_100 ? MOVED : SPAN; };
	const auto host_state = [] {
		std::vector<std::uint8_t> blob(retro_serialize_size());
		EXPECT_TRUE(retro_serialize(blob.data(), blob.size()));
		return blob;
	};
	// after a load at `at`: the session's setting, and where the unbroken
	// run went on at it, its frames and its state
	const auto expect_went_on = [&] (int saved, int at, const char *what) {
		SCOPED_TRACE(what);
		const std::vector<std::uint64_t> frames = run(span(saved), SETTINGS[at].clock, "after the load");
		if (at != states[saved].went_on_at)
			return;
		EXPECT_EQ(frames, states[saved].frames);
		EXPECT_EQ(host_state(), states[saved].after) << "the two machines differ";
	};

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
		states[s].blob = host_state();
		machine().immediate_save(("clock" + std::to_string(s)).c_str());
		ASSERT_EQ(machine().last_saveload_result(), STATERR_NONE);
		take_snapshot();
		states[s].went_on_at = s == OPTION_100 ? OPTION_150 : s;
		if (states[s].went_on_at != s)
			apply(SETTINGS[states[s].went_on_at]);
		states[s].frames = run(span(s), SETTINGS[states[s].went_on_at].clock, "the unbroken run");
		states[s].after = host_state();

		for (int l = 0; l < 3; ++l)
		{
			SCOPED_TRACE(testing::Message() << "rewind snapshot loaded at " << SETTINGS[l].name);
			apply(SETTINGS[l]);
			run(2, SETTINGS[l].clock, "the session at its setting");
			const int before = machine().save().rewind()->current_index();
			machine().rewind_step();
			ASSERT_EQ(machine().save().rewind()->current_index(), before - 1);
			take_snapshot();
			expect_went_on(s, l, "after the step back");
		}
	}

	// Sessions that start from the auto slot, at the option's 100 % and
	// 150 %: the start runs at the session's option. Each then loads the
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
			expect_went_on(s, option, "after the start");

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
				expect_went_on(s, l, "after the load");
			}
		}
}

// Only a move of the overclock option sets the speed from it: other options
// changed on the host's screen leave the speed the slider set.
TEST_F(clock_sessions, OtherOptionsLeaveTheSpeedTheSliderSet)
{
	ASSERT_NO_FATAL_FAILURE(start("150", false));
	run(2, SETTINGS[OPTION_150].clock, "at the option's 150 %");
	slide(SLIDER_105);
	for (const auto &[key, value] : { std::pair{ "kiro_cdi_mouse_enable", "enabled" }, std::pair{ "kiro_cdi_throttle", "enabled" },
			 std::pair{ "kiro_cdi_mouse_enable", "disabled" } })
	{
		SCOPED_TRACE(testing::Message() << key << " " << value);
		host.variables[key] = value;
		option_moved = true;
		run(2, SETTINGS[SLIDER_AT_105].clock, "after the change");
	}
	// the option moved sets its speed again
	move_option("100");
	run(2, CPU_CLOCK, "the option moved to 100");
	move_option("150");
	run(2, SETTINGS[OPTION_150].clock, "the option moved to 150");
}

// A hard reset powers the machine on: with auto-save on it does not load
// the start-up slot again, and it runs at the option's speed, or the
// slider's where the user moved it; its pictures and sound are those of a
// fresh start with the same options and the same NVRAM.
TEST_F(clock_sessions, HardResetPowersOnAtTheSessionsSpeed)
{
	const fs::path nvram = dir / "kiro_cdi/nvram";
	const fs::path nvram_kept = dir / "nvram_kept";

	// the session before leaves the auto slot at its unload
	ASSERT_NO_FATAL_FAILURE(start("150", true));
	run(SAVED_AT, SETTINGS[OPTION_150].clock, "the session that leaves the auto slot");
	retro_unload_game();
	ASSERT_TRUE(fs::exists(state_folder() / "auto.sta"));

	// this one starts from it, and the user resets
	ASSERT_NO_FATAL_FAILURE(start("150", true));
	run(2, SETTINGS[OPTION_150].clock, "from the auto slot");
	press_hard_reset();
	// the NVRAM the machine powered on with
	fs::copy(nvram, nvram_kept, fs::copy_options::recursive);
	const std::vector<std::uint64_t> after_reset = run(SPAN, SETTINGS[OPTION_150].clock, "after the hard reset");

	// the slider moved in the session holds through the next reset
	slide(SLIDER_105);
	press_hard_reset();
	run(MOVED, SETTINGS[SLIDER_AT_105].clock, "after a hard reset with the slider moved");

	// a fresh start from power-on: the same options, no slot to load
	retro_unload_game();
	fs::remove(state_folder() / "auto.sta");
	fs::remove_all(nvram);
	fs::copy(nvram_kept, nvram, fs::copy_options::recursive);
	ASSERT_NO_FATAL_FAILURE(start("150", true));
	EXPECT_EQ(run(SPAN, SETTINGS[OPTION_150].clock, "a fresh start"), after_reset);
}

// A refused auto slot that could not move aside is written over by nothing
// through a hard reset too: the new machine powers on without it, and the
// unload, which cannot keep it beside either, leaves the auto-save out,
// saying why.
TEST_F(clock_sessions, ARefusedAutoSlotStaysUnwrittenThroughAHardReset)
{
	const fs::path slot = state_folder() / "auto.sta";
	ASSERT_NO_FATAL_FAILURE(start("100", true));
	run(2, CPU_CLOCK, "the session that leaves the auto slot");
	retro_unload_game();
	std::string bytes;
	{
		std::ifstream in(slot, std::ios::binary);
		bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	ASSERT_GT(bytes.size(), 40u);
	bytes[28] = char(bytes[28] ^ 0xff);
	std::ofstream(slot, std::ios::binary | std::ios::trunc) << bytes;

	{
		// no rename works: the move aside fails, and so would the commit
		// of an auto-save, which is left out before it is tried
		scripted_host_files files;
		testhost_vfs::fail(testhost_vfs::RENAME);
		ASSERT_NO_FATAL_FAILURE(start("100", true));
		EXPECT_NE(log_text().find("; it could not be moved aside (the host gave no reason) and stays as it is"), std::string::npos)
				<< log_text();
		run(2, CPU_CLOCK, "the session that refused it");
		press_hard_reset();
		run(2, CPU_CLOCK, "after the hard reset");
		host.logs.clear();
		retro_unload_game();
		EXPECT_TRUE(host.logged(RETRO_LOG_ERROR, "Auto-save left out: " + slot.string()
				+ " holds a state this build cannot load (another layout), which could not be kept beside it (the host gave no reason)\n"))
				<< log_text();
	}
	std::ifstream in(slot, std::ios::binary);
	EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == bytes) << "the refused slot was written over";
	EXPECT_FALSE(fs::exists(state_folder() / "auto.refused.sta"));
}

// A system the user chooses after an exit starts anew, at the option's
// speed as a content start does.
TEST_F(clock_sessions, ASystemChosenAfterAnExitStartsAtTheOptionsSpeed)
{
	ASSERT_NO_FATAL_FAILURE(start("150", false));
	run(2, SETTINGS[OPTION_150].clock, "the content's start");
	machine().schedule_exit();
	retro_run();
	ASSERT_STREQ(machine().system().name, "___empty");
	// as the system selection menu starts its choice
	vorn_machine_manager::instance()->schedule_new_driver(driver_list::driver(std::size_t(driver_list::find("cdimono1"))));
	machine().schedule_hard_reset();
	retro_run();
	ASSERT_STREQ(machine().system().name, "cdimono1");
	run(MOVED, SETTINGS[OPTION_150].clock, "the chosen system");
}
