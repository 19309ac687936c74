// The BIOS choice and the hard reset as a host's user meets them: the real
// cdimono1 with the demo content, loaded through the host's entry points,
// driven with the key codes a host sends, keys held for as many calls as
// people hold them. A BIOS whose files are missing cannot be chosen, a
// hard reset that could not start leaves the machine running, and one press
// of a key that rebuilds the machine acts once.
#include "demo_rom_set.h"
#include "host_frame_probe.h"
#include "scratch_file.h"
#include "tools/testhost_run.h"

#include "emu/machine/cpu_device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/schedule.h"
#include "emu/state/save.h"
#include "frontend/ui/ingame/miscmenu_ingame.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/ui.h"
#include "host/plugin/content.h"
#include "host/plugin/host_options.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace bios_choice_test {

namespace fs = std::filesystem;

// the host's key codes
constexpr unsigned KEY_TAB = 9, KEY_RETURN = 13, KEY_ESCAPE = 27, KEY_DOWN = 274, KEY_RIGHT = 275, KEY_LEFT = 276, KEY_F3 = 284,
		KEY_LSHIFT = 304;

class bios_choice : public probed_content_test
{
protected:
	void SetUp() override
	{
		probed_content_test::SetUp();
		host.answers[RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE] = [] (void *data) {
			*static_cast<bool *>(data) = false;
			return true;
		};
		answer_as_a_host();
		copy_demo_rom_set(bios_folder());
	}
	void TearDown() override
	{
		quit();
		probed_content_test::TearDown();
	}

	fs::path bios_folder() const { return dir / "kiro_cdi/bios/cdimono1"; }

	void load()
	{
		const std::string disc = (fs::path(KIRO_DEMO_CONTENT) / "demo.cue").string();
		retro_game_info info{};
		info.path = disc.c_str();
		ASSERT_TRUE(retro_load_game(&info)) << log_text();
	}

	// Shift+F3 as people press it: Shift first, F3 held for `calls` run
	// calls, Shift let go one call after F3. The hard resets it made.
	int press_shift_f3(int calls)
	{
		trace_recorder trace;
		host_probe::held_keys = { KEY_LSHIFT };
		retro_run();
		host_probe::held_keys.insert(KEY_F3);
		run(calls);
		host_probe::held_keys.erase(KEY_F3);
		retro_run();
		host_probe::held_keys.clear();
		run(2);
		int resets = 0;
		for (std::size_t at = trace.text.find("exit scope"); at != std::string::npos; at = trace.text.find("exit scope", at + 1))
			++resets;
		return resets;
	}
	// a key down for two run calls, then up for two
	void tap(unsigned key)
	{
		host_probe::held_keys = { key };
		run(2);
		host_probe::held_keys.clear();
		run(2);
	}

	ui::menu *top_menu() { return ui::menu::get_global_state(*vorn_machine_manager::instance()->ui()).topmost_menu(); }
	// the main menu opened with Tab, and the entry chosen with the arrows
	void open_main_menu_entry(const std::string &entry)
	{
		tap(KEY_TAB);
		ASSERT_NE(top_menu(), nullptr) << "no main menu";
		for (int n = 0; n < 40; ++n)
		{
			const ui::menu_item *const item = top_menu()->selected_item();
			if (item && item->text == entry)
				break;
			tap(KEY_DOWN);
		}
		ASSERT_NE(top_menu()->selected_item(), nullptr);
		ASSERT_EQ(top_menu()->selected_item()->text, entry);
		tap(KEY_RETURN);
	}

	std::uint8_t bios() { return machine().root_device().system_bios(); }
	attotime now() { return machine().scheduler().time(); }
	fs::path states() const { return dir / "kiro_cdi/states/cdimono1/demo"; }
	// the BIOS page's next BIOS to the right, and Reset there
	void choose_next_bios_and_reset()
	{
		ASSERT_NO_FATAL_FAILURE(open_main_menu_entry("BIOS Selection"));
		tap(KEY_RIGHT);
		tap(KEY_DOWN);
		ASSERT_NE(top_menu()->selected_item(), nullptr);
		ASSERT_EQ(top_menu()->selected_item()->text, "Reset");
		tap(KEY_RETURN);
	}
	// a start on the BIOS of this index from 0, the user's choice in the ini
	void load_with_ini_bios(const char *index)
	{
		fs::create_directories(dir / "kiro_cdi/ini");
		std::ofstream(dir / "kiro_cdi/ini/cdimono1.ini") << "bios " << index << "\n";
		host.variables["kiro_cdi_read_config"] = "enabled";
		load();
		host.variables["kiro_cdi_read_config"] = "disabled";
		fs::remove(dir / "kiro_cdi/ini/cdimono1.ini");
	}
	// the value of a setting in the system's ini file
	std::string ini_value(const std::string &name) const
	{
		std::istringstream lines(read_text_file(dir / "kiro_cdi/ini/cdimono1.ini"));
		for (std::string line; std::getline(lines, line);)
		{
			std::istringstream words(line);
			std::string key, value;
			if (words >> key && key == name)
				return (words >> value) ? value : std::string();
		}
		return "(no line)";
	}
};

// With only the default BIOS's file there, the BIOS page passes the other
// two by, naming their files, whichever way the user steps; Reset there
// and Shift+F3 later start the machine again with the BIOS it has. The
// configuration written at the quit holds no BIOS choice, and the next
// start starts; twice in one run.
TEST_F(bios_choice, AMissingBiosCannotBeChosenInTheMenu)
{
	host.variables["kiro_cdi_read_config"] = "enabled";
	host.variables["kiro_cdi_write_config"] = "enabled";
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "after a restart" : "first start");
		ASSERT_NO_FATAL_FAILURE(load());
		run(5);
		ASSERT_NO_FATAL_FAILURE(open_main_menu_entry("BIOS Selection"));
		ASSERT_NE(dynamic_cast<ui::menu_bios_selection *>(top_menu()), nullptr);

		for (unsigned key : { KEY_LEFT, KEY_RIGHT })
		{
			tap(key);
			EXPECT_EQ(bios(), 1);
			EXPECT_STREQ(machine().options().value("bios"), "");
			const std::string &popup = vorn_ui_manager::popup_text();
			EXPECT_NE(popup.find("Philips CD-i 220 F2 cannot be chosen: cdi220b.rom not found"), std::string::npos) << popup;
			EXPECT_NE(popup.find("Philips CD-i 220? cannot be chosen: cdi220.rom not found"), std::string::npos) << popup;
		}
		ASSERT_NE(top_menu()->selected_item(), nullptr);
		EXPECT_EQ(top_menu()->selected_item()->subtext, "Magnavox CD-i 200");

		// backed out, and reset later
		tap(KEY_ESCAPE);
		tap(KEY_ESCAPE);
		EXPECT_EQ(top_menu(), nullptr);
		EXPECT_EQ(press_shift_f3(6), 1);
		EXPECT_EQ(retro_pause, 0) << log_text();
		EXPECT_EQ(bios(), 1);

		// Reset on the page
		ASSERT_NO_FATAL_FAILURE(open_main_menu_entry("BIOS Selection"));
		trace_recorder trace;
		tap(KEY_DOWN);
		ASSERT_NE(top_menu()->selected_item(), nullptr);
		ASSERT_EQ(top_menu()->selected_item()->text, "Reset");
		tap(KEY_RETURN);
		EXPECT_NE(trace.text.find("exit scope"), std::string::npos) << "no hard reset";
		EXPECT_EQ(retro_pause, 0) << log_text();
		EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "Restart failed")) << log_text();
		run(3);
		quit();
		EXPECT_EQ(ini_value("bios"), "") << read_text_file(dir / "kiro_cdi/ini/cdimono1.ini");
	}
}

// The BIOS files gone in mid-session: Shift+F3 and Reset on the BIOS page
// leave the machine running, with a message naming the file, and the quit
// writes the auto-save. With the file back the reset works.
TEST_F(bios_choice, AHardResetThatCouldNotStartKeepsTheMachine)
{
	host.variables["kiro_cdi_auto_save"] = "enabled";
	const fs::path rom = bios_folder() / "cdi200.rom", aside = dir / "cdi200.rom.aside";
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "after a restart" : "first start");
		ASSERT_NO_FATAL_FAILURE(load());
		run(5);
		fs::rename(rom, aside);
		host.logs.clear();
		EXPECT_EQ(press_shift_f3(6), 0);
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "Hard reset left out: for cdimono1, cdi200.rom not found (in ")) << log_text();
		EXPECT_EQ(vorn_ui_manager::popup_text(), "Hard reset refused: cdi200.rom not found");

		ASSERT_NO_FATAL_FAILURE(open_main_menu_entry("BIOS Selection"));
		tap(KEY_DOWN);
		ASSERT_EQ(top_menu()->selected_item()->text, "Reset");
		host_probe::sound_hash = host_probe::HASH_START;
		tap(KEY_RETURN);
		EXPECT_EQ(vorn_ui_manager::popup_text(), "Hard reset refused: cdi200.rom not found");
		EXPECT_NE(host_probe::sound_hash, host_probe::HASH_START) << "no sound";
		const std::uint64_t cycles = first_cpu(machine().root_device())->total_cycles();
		run(3);
		EXPECT_GT(first_cpu(machine().root_device())->total_cycles(), cycles) << "the machine stopped";
		EXPECT_EQ(retro_pause, 0);
		EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "Restart failed")) << log_text();

		host.logs.clear();
		quit();
		EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "Auto-save left out")) << log_text();
		EXPECT_TRUE(fs::exists(dir / "kiro_cdi/states/cdimono1/demo/auto.sta"));

		fs::rename(aside, rom);
		ASSERT_NO_FATAL_FAILURE(load());
		run(3);
		EXPECT_EQ(press_shift_f3(6), 1);
		quit();
	}
}

// One press of Shift+F3 is one hard reset, held 6 or 30 calls (0.1 s and
// 0.5 s at 60 Hz), and again after the content is loaded anew.
TEST_F(bios_choice, OnePressOfShiftF3IsOneHardReset)
{
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "after a restart" : "first start");
		ASSERT_NO_FATAL_FAILURE(load());
		run(5);
		for (int calls : { 6, 30, 6 })
		{
			EXPECT_EQ(press_shift_f3(calls), 1) << "held " << calls << " calls";
			EXPECT_EQ(retro_pause, 0) << log_text();
		}
		quit();
	}
}

// With only the other BIOS's file in the system folder the machine starts
// with that BIOS, and a hard reset builds it with that BIOS again.
TEST_F(bios_choice, AHardResetKeepsTheBiosTheStartFellBackTo)
{
	fs::rename(bios_folder() / "cdi200.rom", bios_folder() / "cdi220b.rom");
	ASSERT_NO_FATAL_FAILURE(load());
	run(3);
	EXPECT_EQ(bios(), 2);
	EXPECT_EQ(press_shift_f3(6), 1);
	EXPECT_EQ(bios(), 2);
	EXPECT_EQ(retro_pause, 0) << log_text();
}

// A state resumes only on the BIOS it was saved on. The other BIOS chosen
// on the BIOS page and Reset, then a quit with auto-save: the content
// loaded again in that host run (the choice holds) resumes it; the next
// run of the host, on the default BIOS, resumes that BIOS's own slot and
// shows nothing of the other's, and a start on the other BIOS (the ini's
// choice) resumes its own. A slot or a host state of the other BIOS is
// refused naming both BIOSes, and the machine runs on as it was, the slot
// kept. Twice in one run. Before, the default BIOS resumed the other's.
TEST_F(bios_choice, AStateResumesOnlyOnTheBiosItWasSavedOn)
{
	fs::copy_file(bios_folder() / "cdi200.rom", bios_folder() / "cdi220b.rom");
	host.variables["kiro_cdi_auto_save"] = "enabled";
	const std::string reason = "it was saved on the BIOS pcdi220 (Philips CD-i 220 F2) and the BIOS is mcdi200 (Magnavox CD-i 200)";
	attotime first_saved = attotime::zero; // the default BIOS's last auto-save
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "after a restart" : "first start");
		ASSERT_NO_FATAL_FAILURE(load());
		EXPECT_EQ(machine().running_bios(), 1);
		EXPECT_EQ(now(), first_saved);
		run(5);
		ASSERT_NO_FATAL_FAILURE(choose_next_bios_and_reset());
		EXPECT_EQ(machine().running_bios(), 2);
		run(30);
		std::vector<std::uint8_t> host_state(retro_serialize_size());
		ASSERT_TRUE(retro_serialize(host_state.data(), host_state.size()));
		machine().immediate_save("1");
		const std::string slot = read_text_file(states() / "1.sta");
		ASSERT_FALSE(slot.empty());
		attotime second_saved = now();
		quit();
		EXPECT_TRUE(fs::exists(states() / "auto_1.sta"));

		// loaded again in this run of the host
		ASSERT_NO_FATAL_FAILURE(load());
		EXPECT_EQ(machine().running_bios(), 2);
		EXPECT_EQ(now(), second_saved);
		run(3);
		second_saved = now();
		quit();

		// the host run again
		reset_options();
		host.logs.clear();
		ASSERT_NO_FATAL_FAILURE(load());
		EXPECT_EQ(machine().running_bios(), 1);
		EXPECT_EQ(now(), first_saved) << "the default BIOS resumed the other's slot";
		EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "refused")) << log_text();
		EXPECT_EQ(vorn_ui_manager::popup_text().find("refused"), std::string::npos) << vorn_ui_manager::popup_text();
		run(3);
		for (int n = 0; n < 2; ++n)
		{
			SCOPED_TRACE(n ? "again" : "once");
			host.logs.clear();
			const std::uint64_t cycles = first_cpu(machine().root_device())->total_cycles();
			machine().schedule_load("1");
			run(2);
			EXPECT_EQ(vorn_ui_manager::popup_text(), "Error: Unable to load state: " + reason + ".\n1.sta stays as it is.");
			EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "State file " + (states() / "1.sta").string() + " refused: " + reason + "; it stays as it is\n"))
					<< log_text();
			EXPECT_FALSE(retro_unserialize(host_state.data(), host_state.size()));
			EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "Save state refused: " + reason + "\n")) << log_text();
			run(2);
			EXPECT_GT(first_cpu(machine().root_device())->total_cycles(), cycles) << "the machine went back";
			EXPECT_EQ(machine().running_bios(), 1);
		}
		EXPECT_EQ(read_text_file(states() / "1.sta"), slot);
		first_saved = now();
		quit();

		ASSERT_NO_FATAL_FAILURE(load_with_ini_bios("1"));
		EXPECT_EQ(machine().running_bios(), 2);
		EXPECT_EQ(now(), second_saved) << "the other BIOS did not resume its own slot";
		quit();
		fs::remove(states() / "auto_1.sta");
		reset_options();
	}
}

// A BIOS chosen on the BIOS page without Reset is the next start's: until
// then the machine runs the BIOS it started with, and a quit writes that
// BIOS's files, its auto slot and its NVRAM file. The content loaded again
// in that host run starts on the chosen BIOS and leaves that slot as it
// is; the next run of the host resumes it. Before, the quit wrote them as
// the chosen BIOS's.
TEST_F(bios_choice, AChoiceNotYetResetKeepsTheFilesOfTheRunningBios)
{
	fs::copy_file(bios_folder() / "cdi200.rom", bios_folder() / "cdi220b.rom");
	host.variables["kiro_cdi_auto_save"] = "enabled";
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "after a restart" : "first start");
		ASSERT_NO_FATAL_FAILURE(load());
		run(5);
		ASSERT_NO_FATAL_FAILURE(open_main_menu_entry("BIOS Selection"));
		tap(KEY_RIGHT);
		EXPECT_EQ(bios(), 2);
		EXPECT_EQ(machine().running_bios(), 1);
		tap(KEY_ESCAPE);
		tap(KEY_ESCAPE);
		const attotime saved = now();
		quit();
		EXPECT_TRUE(fs::exists(states() / "auto.sta"));
		EXPECT_FALSE(fs::exists(states() / "auto_1.sta"));
		std::vector<std::string> nvram;
		for (const auto &entry : fs::recursive_directory_iterator(dir / "kiro_cdi/nvram"))
			if (entry.is_regular_file())
				nvram.push_back(fs::relative(entry.path(), dir / "kiro_cdi/nvram").string());
		EXPECT_EQ(nvram, std::vector<std::string>{ "demo/cdimono1/mk48t08" });

		host.logs.clear();
		ASSERT_NO_FATAL_FAILURE(load());
		EXPECT_EQ(machine().running_bios(), 2);
		EXPECT_EQ(now(), attotime::zero);
		EXPECT_TRUE(logged_part(RETRO_LOG_INFO, "State file " + (states() / "auto.sta").string() + " refused: it was saved on the BIOS mcdi200 "
				"(Magnavox CD-i 200) and the BIOS is pcdi220 (Philips CD-i 220 F2); it stays as it is\n")) << log_text();
		EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "refused")) << log_text();
		quit();

		reset_options();
		ASSERT_NO_FATAL_FAILURE(load());
		EXPECT_EQ(machine().running_bios(), 1);
		EXPECT_EQ(now(), saved);
		quit();
		fs::remove_all(dir / "kiro_cdi/states");
		fs::remove_all(dir / "kiro_cdi/nvram");
	}
}

// The start's own fallback to the other BIOS saves to that BIOS's slot:
// once the default BIOS's file is back, its start does not resume it, and
// the next fallback does.
TEST_F(bios_choice, AFallBackStartsStateStaysWithItsBios)
{
	host.variables["kiro_cdi_auto_save"] = "enabled";
	const fs::path rom = bios_folder() / "cdi200.rom", other = bios_folder() / "cdi220b.rom";
	fs::copy_file(rom, other);
	attotime first_saved = attotime::zero;
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "after a restart" : "first start");
		fs::rename(rom, dir / "cdi200.rom.aside");
		ASSERT_NO_FATAL_FAILURE(load());
		EXPECT_EQ(machine().running_bios(), 2);
		run(20);
		const attotime fallback_saved = now();
		quit();
		EXPECT_TRUE(fs::exists(states() / "auto_1.sta"));

		fs::rename(dir / "cdi200.rom.aside", rom);
		host.logs.clear();
		ASSERT_NO_FATAL_FAILURE(load());
		EXPECT_EQ(machine().running_bios(), 1);
		EXPECT_EQ(now(), first_saved) << "the default BIOS resumed the fallback's slot";
		EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "refused")) << log_text();
		run(4);
		first_saved = now();
		quit();

		fs::rename(rom, dir / "cdi200.rom.aside");
		ASSERT_NO_FATAL_FAILURE(load());
		EXPECT_EQ(machine().running_bios(), 2);
		EXPECT_EQ(now(), fallback_saved);
		quit();
		fs::rename(dir / "cdi200.rom.aside", rom);
		fs::remove(states() / "auto_1.sta");
	}
}

// A menu slot of the other BIOS is never written over: a save of it on this
// BIOS keeps it beside, whole, saying whose it is, and saves; a load of it
// on either BIOS takes that BIOS's own back. Twice, the states staying two.
TEST_F(bios_choice, AMenuSlotOfTheOtherBiosIsKeptBesideAndTheSaveGoesOn)
{
	const fs::path rom = bios_folder() / "cdi200.rom", other = bios_folder() / "cdi220b.rom";
	fs::copy_file(rom, other);
	ASSERT_NO_FATAL_FAILURE(load());
	run(10);
	machine().immediate_save("1");
	const std::string first = read_text_file(states() / "1.sta");
	ASSERT_GT(first.size(), 40u);
	quit();
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "again" : "first");
		// the other BIOS runs for want of the default's file
		fs::rename(rom, dir / "cdi200.rom.aside");
		ASSERT_NO_FATAL_FAILURE(load());
		ASSERT_EQ(machine().running_bios(), 2);
		run(10);
		vorn_ui_manager::popup_text();
		machine().immediate_save("1");
		const std::string said = vorn_ui_manager::popup_text();
		EXPECT_EQ(said.rfind("State successfully saved.\n1.sta is kept as 1.of-demo.cue-", 0), 0u) << said;
		EXPECT_NE(said.find(": it held this game's state of the BIOS Magnavox CD-i 200."), std::string::npos) << said;
		bool kept = false;
		for (const auto &e : fs::directory_iterator(states()))
			kept = kept || (e.path().filename() != "1.sta" && read_text_file(e.path()) == first);
		EXPECT_TRUE(kept) << "the default BIOS's state was not kept whole";
		machine().immediate_load("1");
		EXPECT_EQ(vorn_ui_manager::popup_text(), "State successfully loaded.");
		quit();

		// the default BIOS takes its own back
		fs::rename(dir / "cdi200.rom.aside", rom);
		ASSERT_NO_FATAL_FAILURE(load());
		ASSERT_EQ(machine().running_bios(), 1);
		run(10);
		machine().immediate_load("1");
		const std::string loaded = vorn_ui_manager::popup_text();
		EXPECT_EQ(loaded.rfind("State successfully loaded.\n1.of-demo.cue-", 0), 0u) << loaded;
		EXPECT_TRUE(read_text_file(states() / "1.sta") == first) << "the default BIOS's own state was not taken back";
		quit();
		std::size_t slots = 0;
		for (const auto &e : fs::directory_iterator(states()))
			slots += e.path().filename().string().rfind("1.", 0) == 0;
		EXPECT_EQ(slots, 2u);
	}
}

// A slot the machine saved is looked at again once the BIOS is changed on
// the BIOS page and Reset: the new machine's save keeps the other BIOS's
// state beside it, whole, as a slot another machine saved is kept.
TEST_F(bios_choice, ASlotSavedBeforeABiosChangeIsKeptBesideAfterIt)
{
	fs::copy_file(bios_folder() / "cdi200.rom", bios_folder() / "cdi220b.rom");
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "after a restart" : "first start");
		fs::remove_all(states());
		// the last round's choice stays with the options: the default BIOS again
		reset_options();
		ASSERT_NO_FATAL_FAILURE(load());
		ASSERT_EQ(bios(), 1);
		run(10);
		machine().immediate_save("1");
		const std::string first = read_text_file(states() / "1.sta");
		ASSERT_GT(first.size(), 40u);
		ASSERT_NO_FATAL_FAILURE(choose_next_bios_and_reset());
		ASSERT_EQ(machine().running_bios(), 2);
		run(10);
		machine().immediate_save("1");
		const std::string said = vorn_ui_manager::popup_text();
		EXPECT_EQ(said.rfind("State successfully saved.\n1.sta is kept as 1.of-demo.cue-", 0), 0u) << said;
		bool kept = false;
		for (const auto &e : fs::directory_iterator(states()))
			kept = kept || (e.path().filename() != "1.sta" && read_text_file(e.path()) == first);
		EXPECT_TRUE(kept) << "the first BIOS's state was written over";
		// the new machine's own is its own again
		machine().immediate_save("1");
		EXPECT_EQ(vorn_ui_manager::popup_text(), "State successfully saved.");
		quit();
	}
}

// A start that passes over the game's auto slot because another BIOS runs
// says so on screen, naming both BIOSes: one that fell back for want of
// the default BIOS's file, and one chosen on the BIOS page with "Write
// configuration" on and a quit without Reset, which the next run of the
// host boots. Twice each, the slot left as it is. Before, only the log said
// so.
TEST_F(bios_choice, AStartThatPassesOverTheAutoSlotForAnotherBiosSaysSo)
{
	fs::copy_file(bios_folder() / "cdi200.rom", bios_folder() / "cdi220b.rom");
	host.variables["kiro_cdi_auto_save"] = "enabled";
	const std::string passed_over = "The game was not resumed from auto.sta: it was saved on the BIOS Magnavox CD-i 200, "
			"and the BIOS is Philips CD-i 220 F2.";
	const fs::path rom = bios_folder() / "cdi200.rom", aside = dir / "cdi200.rom.aside";
	ASSERT_NO_FATAL_FAILURE(load());
	run(5);
	quit();
	const std::string slot = read_text_file(states() / "auto.sta");
	ASSERT_FALSE(slot.empty());
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "again" : "once");
		fs::rename(rom, aside);
		ASSERT_NO_FATAL_FAILURE(load());
		fs::rename(aside, rom);
		EXPECT_EQ(machine().running_bios(), 2);
		EXPECT_EQ(now(), attotime::zero);
		const std::string &popup = vorn_ui_manager::popup_text();
		EXPECT_NE(popup.find("cdi200.rom not found: started with the BIOS Philips CD-i 220 F2"), std::string::npos) << popup;
		EXPECT_NE(popup.find(passed_over + "\nauto.sta stays as it is."), std::string::npos) << popup;
		run(3);
		quit();
		EXPECT_EQ(read_text_file(states() / "auto.sta"), slot);
		fs::remove(states() / "auto_1.sta");
	}

	host.variables["kiro_cdi_read_config"] = "enabled";
	host.variables["kiro_cdi_write_config"] = "enabled";
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "again" : "once");
		ASSERT_NO_FATAL_FAILURE(load());
		EXPECT_EQ(machine().running_bios(), 1);
		EXPECT_EQ(vorn_ui_manager::popup_text().find("not resumed"), std::string::npos) << vorn_ui_manager::popup_text();
		run(3);
		ASSERT_NO_FATAL_FAILURE(open_main_menu_entry("BIOS Selection"));
		tap(KEY_RIGHT);
		tap(KEY_ESCAPE);
		tap(KEY_ESCAPE);
		quit();
		ASSERT_EQ(ini_value("bios"), "1");

		// the host run again
		reset_options();
		ASSERT_NO_FATAL_FAILURE(load());
		EXPECT_EQ(machine().running_bios(), 2);
		EXPECT_EQ(now(), attotime::zero);
		EXPECT_EQ(vorn_ui_manager::popup_text(), passed_over + "\nauto.sta stays as it is.");
		EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "refused")) << log_text();
		quit();
		fs::remove(states() / "auto_1.sta");
		fs::remove(dir / "kiro_cdi/ini/cdimono1.ini");
		reset_options();
	}
}

} // namespace bios_choice_test
