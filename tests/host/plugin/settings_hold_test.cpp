// The user's settings across starts, as a host's user meets them: the real
// cdimono1 with the demo content, loaded through the host's entry points,
// with one scratch folder as the host's system and save folders (one
// user's profile). Damaged configuration files, files that would not
// open, the host's options in their "off" forms and moved while running,
// the ini folder of a fresh profile, what the host is told of the picture,
// and the other BIOS.
#include "start_fixture.h"

#include "demo_rom_set.h"
#include "main_menu_keys.h"
#include "scratch_file.h"
#include "tools/testhost_run.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/config.h"
#include "emu/media/scripted_host_files.h"
#include "emu/render/manager.h"
#include "emu/state/save.h"
#include "frontend/favorites.h"
#include "frontend/ui/ingame/mainmenu.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/ui.h"
#include "host/plugin/content.h"
#include "host/plugin/host_options.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace settings_hold_test {

namespace fs = std::filesystem;

void RETRO_CALLCONV no_picture(const void *, unsigned, unsigned, std::size_t) {}
std::size_t RETRO_CALLCONV no_sound(const std::int16_t *, std::size_t frames) { return frames; }

class settings_hold : public content_start_test
{
protected:
	void SetUp() override
	{
		content_start_test::SetUp();
		saved_batch = audio_batch_cb;
		retro_set_audio_sample_batch(no_sound);
		retro_set_video_refresh(no_picture);
		host.answers[RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE] = [this] (void *data) {
			*static_cast<bool *>(data) = option_moved;
			option_moved = false;
			return true;
		};
		answer_as_a_host();
		copy_demo_rom_set(dir / "kiro_cdi/bios/cdimono1");
	}
	void TearDown() override
	{
		quit();
		audio_batch_cb = saved_batch;
		content_start_test::TearDown();
	}

	running_machine &machine() { return *vorn_machine_manager::instance()->machine(); }
	fs::path cfg(const char *name) const { return dir / "kiro_cdi/cfg" / name; }

	// The content loaded as a host does it, its information asked for after.
	bool load() { return load_demo_disc(); }
	// an option moved on the host's screen, read at the next run call
	void move(const char *suffix, const char *value)
	{
		host.variables[std::string("kiro_cdi_") + suffix] = value;
		option_moved = true;
	}

	// every auto slot under the state folder
	std::vector<fs::path> auto_slots() const
	{
		std::vector<fs::path> found;
		if (fs::exists(dir / "kiro_cdi/states"))
			for (const auto &entry : fs::recursive_directory_iterator(dir / "kiro_cdi/states"))
				if (entry.path().filename() == "auto.sta")
					found.push_back(entry.path());
		return found;
	}

	retro_audio_sample_batch_t saved_batch = nullptr;
	bool option_moved = false;
};

// A configuration file that cannot be read is set aside byte for byte and
// the start goes on as on a fresh profile: the built-in button profile and
// 4:3 view, so the host is told 4:3; the log and the screen name the kept
// files. At the end both files are written anew, with the built-in set-up,
// and the next start finds them good.
TEST_F(settings_hold, DamagedConfigurationKeepsTheBuiltInSetUp)
{
	const std::string builtin(configuration_manager::builtin_system_file());
	const std::string cut = builtin.substr(0, 700);
	const std::string shared = "<?xml version=\"1.0\"?>\n<vornconfig version=\"9\">\n    <system name=\"default\" />\n</vornconfig>\n";
	write_file(cfg("cdimono1.cfg"), cut);
	write_file(cfg("default.cfg"), shared);

	ASSERT_TRUE(load()) << log_text();
	EXPECT_TRUE(logged_part(RETRO_LOG_WARN, "Configuration file " + cfg("cdimono1.cfg").string()
			+ " is damaged (not XML): the built-in set-up is used; the file is kept as " + cfg("cdimono1.damaged.cfg").string() + "\n")) << log_text();
	EXPECT_TRUE(logged_part(RETRO_LOG_WARN, "Configuration file " + cfg("default.cfg").string()
			+ " is damaged (version 9, not 10): its settings start from their defaults; the file is kept as " + cfg("default.damaged.cfg").string()
			+ "\n")) << log_text();
	EXPECT_EQ("Configuration file default.cfg is damaged: its settings start from their defaults.\nThe file is kept as default.damaged.cfg.\n"
			"Configuration file cdimono1.cfg is damaged: the built-in set-up is used.\nThe file is kept as cdimono1.damaged.cfg.",
			vorn_ui_manager::popup_text());
	EXPECT_FLOAT_EQ(4.0f / 3.0f, host_told.info.geometry.aspect_ratio);
	run(3);
	quit();

	EXPECT_EQ(cut, read_text_file(cfg("cdimono1.damaged.cfg")));
	EXPECT_EQ(shared, read_text_file(cfg("default.damaged.cfg")));
	const std::string written = read_text_file(cfg("cdimono1.cfg"));
	for (const char *setting : { "JOYCODE_1_BUTTON4", "JOYCODE_1_BUTTON2", "JOYCODE_1_BUTTON1", "JOYCODE_1_HAT1RIGHT", "JOYCODE_1_HAT1UP",
			"Main Screen Standard (4:3)" })
		EXPECT_NE(std::string::npos, written.find(setting)) << setting << "\n" << written;

	host.logs.clear();
	ASSERT_TRUE(load()) << log_text();
	EXPECT_FALSE(logged_part(RETRO_LOG_WARN, "is damaged")) << log_text();
	EXPECT_FLOAT_EQ(4.0f / 3.0f, host_told.info.geometry.aspect_ratio);
	quit();
	EXPECT_EQ(cut, read_text_file(cfg("cdimono1.damaged.cfg")));
	EXPECT_EQ(std::vector<std::string>({ "cdimono1.cfg", "cdimono1.damaged.cfg", "default.cfg", "default.damaged.cfg" }), [this] {
		std::vector<std::string> names;
		for (const auto &entry : fs::directory_iterator(dir / "kiro_cdi/cfg"))
			names.push_back(entry.path().filename().string());
		std::sort(names.begin(), names.end());
		return names;
	}());
}

// With the auto-save on, the start that resumes the game is also the one
// that finds cdimono1.cfg damaged: its pop-up tells both, the set-up kept
// aside and the resume, where the resume's line used to hide the other.
// At every such start of one run.
TEST_F(settings_hold, DamagedConfigurationIsToldBesideTheResume)
{
	host.variables["kiro_cdi_auto_save"] = "enabled";
	ASSERT_TRUE(load()) << log_text();
	run(30);
	quit();
	ASSERT_EQ(1u, auto_slots().size());

	const std::string cut = std::string(configuration_manager::builtin_system_file()).substr(0, 700);
	const std::string damaged = "Configuration file cdimono1.cfg is damaged: the built-in set-up is used.\nThe file is kept as cdimono1.damaged.cfg.";
	for (int start = 0; start < 2; ++start)
	{
		SCOPED_TRACE(start);
		write_file(cfg("cdimono1.cfg"), cut);
		fs::remove(cfg("cdimono1.damaged.cfg"));
		ASSERT_TRUE(load()) << log_text();
		run(3);
		EXPECT_EQ(STATERR_NONE, machine().last_saveload_result());
		EXPECT_EQ(damaged + "\nState successfully loaded.", vorn_ui_manager::popup_text());
		EXPECT_EQ(cut, read_text_file(cfg("cdimono1.damaged.cfg")));
		// what comes after the start is its own pop-up again
		machine().popup_message("%s", "Cheats Enabled");
		EXPECT_EQ("Cheats Enabled", vorn_ui_manager::popup_text());
		quit();
	}
}

// A configuration file that cannot be read is told once, on the host's
// screen, in one line that fits: no pop-up says it again.
TEST_F(settings_hold, AConfigurationFileThatCannotBeReadIsToldOnce)
{
	fs::create_directories(cfg("default.cfg"));
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round);
		host.messages.clear();
		ASSERT_TRUE(load()) << log_text();
		// (the pop-up text outlives its test: only this file's line is looked for)
		EXPECT_EQ(vorn_ui_manager::popup_text().find("default.cfg could not be read"), std::string::npos) << vorn_ui_manager::popup_text();
		// what the start said goes out with its first frame
		run(3);
		EXPECT_EQ(host.messages, (std::vector<std::pair<std::string, unsigned>>{
				{ "Configuration file default.cfg could not be read (Is a directory): defaults are used", 300 } }));
		quit();
		EXPECT_TRUE(fs::is_directory(cfg("default.cfg")));
	}
	fs::remove_all(cfg("default.cfg"));
}

// One failed open loses neither the game nor the user's remaps: the auto
// slot, or cdimono1.cfg, there but not opened at a start (the slot: or not
// read whole) is left as it is that session, as the log and the screen say;
// the next start finds both.
TEST_F(settings_hold, AFileThatWouldNotOpenIsThereForTheNextStart)
{
	host.variables["kiro_cdi_auto_save"] = "enabled";
	ASSERT_TRUE(load()) << log_text();
	run(30);
	quit();
	ASSERT_EQ(1u, auto_slots().size());
	const fs::path slot = auto_slots().front();
	// the user's remap: the pointer's first button on the joypad's third
	std::string remapped = read_text_file(cfg("cdimono1.cfg"));
	const std::size_t at = remapped.find("JOYCODE_1_BUTTON4");
	ASSERT_NE(std::string::npos, at) << remapped;
	remapped.replace(at, 17, "JOYCODE_1_BUTTON3");
	write_file(cfg("cdimono1.cfg"), remapped);
	const std::string game = read_text_file(slot);

	// which open of a start is each file's, and which reads the slot's, from
	// a start where both open and read
	unsigned slot_open = 0, cfg_open = 0;
	std::vector<unsigned> slot_reads, cfg_reads;
	{
		scripted_host_files files;
		ASSERT_TRUE(load()) << log_text();
		slot_open = nth_open_of(slot.string());
		cfg_open = nth_open_of(cfg("cdimono1.cfg").string());
		slot_reads = reads_of(slot.string());
		cfg_reads = reads_of(cfg("cdimono1.cfg").string());
		quit();
	}
	ASSERT_NE(0u, slot_open);
	ASSERT_NE(0u, cfg_open);
	ASSERT_LE(3u, slot_reads.size());
	ASSERT_FALSE(cfg_reads.empty());
	write_file(slot, game);
	write_file(cfg("cdimono1.cfg"), remapped);

	const std::string unread = " could not be read (the host gave no reason)";
	const std::string failed_read = " could not be read (Input/output error)";
	struct failed_open
	{
		const char *what;
		testhost_vfs::slot call;
		unsigned nth;
		std::string logged;
		std::string shown;
		save_error resumed;
		std::string why;
	};
	const failed_open cases[] = {
		{ "the auto slot", testhost_vfs::OPEN, slot_open,
			"State file " + slot.string() + " cannot be opened for reading: the host gave no reason; it stays as it is, and this session saves beside it\n",
			"Error: Failed to open file for load operation.\nauto.sta" + unread + ": it stays as it is.", STATERR_READ_ERROR, unread },
		// a read inside its items' stream: the file could not be read, which
		// says nothing of what it holds
		{ "a read of the auto slot", testhost_vfs::READ, slot_reads[slot_reads.size() / 2],
			"State file " + slot.string() + " could not be read whole: Input/output error; it stays as it is, and this session saves beside it\n",
			"Error: Unable to load state due to a read error.\nauto.sta" + failed_read + ": it stays as it is.", STATERR_READ_ERROR,
			failed_read },
		{ "cdimono1.cfg", testhost_vfs::OPEN, cfg_open, "Configuration file " + cfg("cdimono1.cfg").string() + unread
				+ ": the built-in set-up is used; it is left as it is and not written this session\n",
			// cut to the host's line, its name and reason kept
			"Configuration file cdimono1.cfg could not be read (the host gave no reason): the built-in set-up...", STATERR_NONE, unread },
		// read in part: neither its settings nor a damaged file to move aside
		{ "a read of cdimono1.cfg", testhost_vfs::READ, cfg_reads.back(), "Configuration file " + cfg("cdimono1.cfg").string() + failed_read
				+ ": the built-in set-up is used; it is left as it is and not written this session\n",
			"Configuration file cdimono1.cfg could not be read (Input/output error): the built-in set-up is used", STATERR_NONE, failed_read },
	};
	for (const failed_open &c : cases)
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE(std::string(c.what) + (round ? ", again" : ""));
			host.logs.clear();
			host.messages.clear();
			{
				scripted_host_files files;
				testhost_vfs::fail(c.call, c.nth);
				ASSERT_TRUE(load()) << log_text();
				EXPECT_TRUE(host.logged(RETRO_LOG_ERROR, c.logged)) << log_text();
				EXPECT_EQ(c.resumed, machine().last_saveload_result());
				EXPECT_FLOAT_EQ(4.0f / 3.0f, host_told.info.geometry.aspect_ratio);
				run(5);
				// a state request's pop-up says it, and nothing on the host's
				// screen says it again; the configuration's is the host's
				if (c.resumed != STATERR_NONE)
				{
					EXPECT_EQ(vorn_ui_manager::popup_text(), c.shown);
					EXPECT_TRUE(host.messages.empty()) << host.messages[0].first;
				}
				else
					EXPECT_EQ(host.messages, (std::vector<std::pair<std::string, unsigned>>{ { c.shown, 300 } }));
				quit();
			}
			if (c.resumed != STATERR_NONE)
			{
				// the session is saved beside the slot, which stays whole
				bool beside = false;
				for (const auto &e : fs::directory_iterator(slot.parent_path()))
					if (e.path() != slot)
					{
						EXPECT_TRUE(host.logged(RETRO_LOG_WARN, "State file " + slot.string() + " stays as it is, as this session could not read or tell it: "
								"the session is saved as " + e.path().string() + "\n")) << log_text();
						beside = true;
						// the next start reads the slot as this one did
						fs::remove(e.path());
					}
				EXPECT_TRUE(beside) << "the session was not saved";
				EXPECT_FALSE(host.logged_starting(RETRO_LOG_ERROR, "Auto-save left out")) << log_text();
				EXPECT_TRUE(read_text_file(slot) == game) << "the slot was written over";
				EXPECT_FALSE(fs::exists(slot.parent_path() / "auto.refused.sta"));
			}
			else
			{
				EXPECT_EQ(remapped, read_text_file(cfg("cdimono1.cfg")));
				EXPECT_FALSE(fs::exists(cfg("cdimono1.damaged.cfg")));
			}
		}

	// a start where both open resumes the game with the user's remap
	host.logs.clear();
	ASSERT_TRUE(load()) << log_text();
	EXPECT_EQ(STATERR_NONE, machine().last_saveload_result());
	EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, unread)) << log_text();
	run(3);
	quit();
	EXPECT_NE(std::string::npos, read_text_file(cfg("cdimono1.cfg")).find("JOYCODE_1_BUTTON3"));
}

// The number of the host's rename call, counting from 1, that put a file
// at path since the last reset; 0 when none did.
unsigned nth_rename_to(const std::string &path)
{
	unsigned n = 0;
	for (const std::string &call : testhost_vfs::paths())
		if (call.rfind("rename ", 0) == 0 && ++n % 2 == 0 && call.compare(7, std::string::npos, path) == 0)
			return n / 2;
	return 0;
}

// A write of the user's set-up that fails at the unload is said, never
// lost unseen: the log names the file with its folder, the host's screen
// by its name, and the file keeps what it held; the other file is written.
// Each file, twice in one run.
TEST_F(settings_hold, AFailedSetUpWriteAtTheUnloadIsSaid)
{
	ASSERT_TRUE(load()) << log_text();
	run(3);
	quit();
	// which rename of a quit is each file's, from a quit where all work
	unsigned shared_rename = 0, own_rename = 0;
	{
		ASSERT_TRUE(load()) << log_text();
		run(3);
		scripted_host_files files;
		quit();
		shared_rename = nth_rename_to(cfg("default.cfg").string());
		own_rename = nth_rename_to(cfg("cdimono1.cfg").string());
	}
	ASSERT_NE(0u, shared_rename);
	ASSERT_NE(0u, own_rename);

	struct failed_write { const char *file; unsigned nth; const char *other; };
	const failed_write cases[] = { { "default.cfg", shared_rename, "cdimono1.cfg" }, { "cdimono1.cfg", own_rename, "default.cfg" } };
	for (const failed_write &c : cases)
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE(std::string(c.file) + (round ? ", again" : ""));
			// what the user had: a mark the session's write would drop
			write_file(cfg(c.file), read_text_file(cfg(c.file)) + "<!-- mine -->\n");
			const std::string before = read_text_file(cfg(c.file));
			write_file(cfg(c.other), read_text_file(cfg(c.other)) + "<!-- mine -->\n");
			ASSERT_TRUE(load()) << log_text();
			run(3);
			host.logs.clear();
			host.messages.clear();
			{
				scripted_host_files files;
				testhost_vfs::fail(testhost_vfs::RENAME, c.nth);
				quit();
			}
			EXPECT_TRUE(host.logged(RETRO_LOG_ERROR, "Configuration file " + cfg(c.file).string()
					+ " could not be written (the host gave no reason): it keeps what it held before this session\n")) << log_text();
			EXPECT_EQ(host.messages, (std::vector<std::pair<std::string, unsigned>>{
					{ "Set-up lost: configuration file " + std::string(c.file) + " could not be written (the host gave no reason)", 300 } }));
			EXPECT_EQ(before, read_text_file(cfg(c.file)));
			EXPECT_EQ(std::string::npos, read_text_file(cfg(c.other)).find("<!-- mine -->")) << "the other file is written";
		}
}

// The built-in set-up never waits on its file: a fresh profile whose first
// write of cdimono1.cfg fails (its rename) starts with the pointer on the
// joypad and the 4:3 view all the same; the end writes them, and the next
// starts keep them.
TEST_F(settings_hold, TheBuiltInSetUpHoldsWhenItsFirstWriteFails)
{
	{
		scripted_host_files files;
		testhost_vfs::fail(testhost_vfs::RENAME, 1);
		ASSERT_TRUE(load()) << log_text();
		EXPECT_FALSE(fs::exists(cfg("cdimono1.cfg")));
		EXPECT_FLOAT_EQ(4.0f / 3.0f, host_told.info.geometry.aspect_ratio);
		run(3);
		quit();
	}
	for (int start = 0; start < 2; start++)
	{
		SCOPED_TRACE(start);
		const std::string written = read_text_file(cfg("cdimono1.cfg"));
		for (const char *setting : { "JOYCODE_1_BUTTON4", "JOYCODE_1_BUTTON2", "JOYCODE_1_BUTTON1", "JOYCODE_1_HAT1RIGHT", "JOYCODE_1_HAT1UP",
				"Main Screen Standard (4:3)" })
			EXPECT_NE(std::string::npos, written.find(setting)) << setting << "\n" << written;
		ASSERT_TRUE(load()) << log_text();
		EXPECT_FLOAT_EQ(4.0f / 3.0f, host_told.info.geometry.aspect_ratio);
		run(3);
		quit();
	}
}

// "Write configuration" and "Auto save/load states" shown off on the host
// win over an ini that turns them on while "Read configuration" reads it:
// no slot is resumed or written, and the ini stays as the user wrote it.
TEST_F(settings_hold, HostOptionsOffWinOverTheIni)
{
	const fs::path ini = dir / "kiro_cdi/ini/cdimono1.ini";
	const std::string text = "writeconfig 1\nautosave 1\n";
	write_file(ini, text);
	host.variables["kiro_cdi_read_config"] = "enabled";
	host.variables["kiro_cdi_write_config"] = "disabled";
	host.variables["kiro_cdi_auto_save"] = "disabled";

	for (int start = 0; start < 2; ++start)
	{
		SCOPED_TRACE(start);
		ASSERT_TRUE(load()) << log_text();
		EXPECT_FALSE(machine().options().bool_value("writeconfig"));
		EXPECT_FALSE(machine().options().bool_value("autosave"));
		run(30);
		quit();
		EXPECT_TRUE(auto_slots().empty());
		EXPECT_EQ(text, read_text_file(ini));
	}
}

// "Auto save/load states" moved while the content runs counts at the quit,
// by the host's close and by the menu's exit alike.
TEST_F(settings_hold, AutoSaveMovedInMidRunCountsAtTheQuit)
{
	struct quit_case { const char *at_start; const char *moved; bool from_menu; bool written; };
	const quit_case cases[] = {
		{ "disabled", "enabled", false, true },
		{ "enabled", "disabled", false, false },
		{ "disabled", "enabled", true, true },
		{ "enabled", "disabled", true, false },
	};
	for (const quit_case &c : cases)
	{
		SCOPED_TRACE(std::string(c.at_start) + " then " + c.moved + (c.from_menu ? " by the menu" : " by the host"));
		fs::remove_all(dir / "kiro_cdi/states");
		host.variables["kiro_cdi_auto_save"] = c.at_start;
		ASSERT_TRUE(load()) << log_text();
		run(20);
		move("auto_save", c.moved);
		run(2);
		if (c.from_menu)
		{
			machine().schedule_exit();
			run(2);
		}
		quit();
		EXPECT_EQ(c.written ? 1u : 0u, auto_slots().size());
	}
}

// "Write configuration" moved while the content runs counts at the quit, as
// auto-saving does: moved once or back and forth, by the host's close, by
// the menu's exit and after a restart of the machine alike, each run on its
// own after the one before.
TEST_F(settings_hold, WriteConfigurationMovedInMidRunCountsAtTheQuit)
{
	enum class end { host_close, menu_exit, hard_reset };
	struct quit_case { const char *at_start; std::vector<const char *> moves; end by; bool written; };
	const quit_case cases[] = {
		{ "disabled", { "enabled" }, end::host_close, true },
		{ "enabled", { "disabled" }, end::host_close, false },
		{ "disabled", { "enabled" }, end::menu_exit, true },
		{ "enabled", { "disabled" }, end::menu_exit, false },
		{ "disabled", { "enabled", "disabled" }, end::host_close, false },
		{ "enabled", { "disabled", "enabled" }, end::menu_exit, true },
		{ "disabled", { "enabled" }, end::hard_reset, true },
		{ "enabled", { "disabled" }, end::hard_reset, false },
	};
	const char *const ends[] = { "the host's close", "the menu's exit", "a hard reset and the host's close" };
	const fs::path ini = dir / "kiro_cdi/ini/cdimono1.ini";
	for (const quit_case &c : cases)
	{
		SCOPED_TRACE(std::string(c.at_start) + ", moved " + std::to_string(c.moves.size()) + " time(s) to " + c.moves.back()
				+ ", ended by " + ends[int(c.by)]);
		fs::remove_all(dir / "kiro_cdi/ini");
		host.variables["kiro_cdi_write_config"] = c.at_start;
		ASSERT_TRUE(load()) << log_text();
		run(20);
		for (const char *moved : c.moves)
		{
			move("write_config", moved);
			run(2);
		}
		if (c.by == end::menu_exit)
			machine().schedule_exit();
		if (c.by == end::hard_reset)
		{
			// the restart's end writes too; only the quit's is looked at
			machine().schedule_hard_reset();
			run(3);
			fs::remove_all(dir / "kiro_cdi/ini");
		}
		run(2);
		quit();
		EXPECT_EQ(c.written, fs::exists(ini));
	}
}

// "Write configuration" writes the ini only over one this session read or
// wrote itself: a hand-made ini with "Read configuration" off is kept byte
// for byte at every quit, and the log says why; read, it is written; one
// changed by hand while the content runs is kept. With no ini there, the
// session's own file is written at every end of a machine.
TEST_F(settings_hold, WriteConfigurationKeepsAnIniItDidNotRead)
{
	const fs::path ini = dir / "kiro_cdi/ini/cdimono1.ini";
	const std::string mine = "# my own set-up\nsnapsize 640x480\n";
	host.variables["kiro_cdi_write_config"] = "enabled";
	auto kept_because = [this, &ini] (const std::string &why) {
		return logged_part(RETRO_LOG_ERROR, "The settings were not written to " + ini.string() + ": " + why + "; the file keeps what it held\n");
	};
	auto ini_folder = [this] {
		std::vector<std::string> names;
		for (const auto &entry : fs::directory_iterator(dir / "kiro_cdi/ini"))
			names.push_back(entry.path().filename().string());
		return names;
	};

	write_file(ini, mine);
	for (int start = 0; start < 2; ++start)
	{
		SCOPED_TRACE("read configuration off, start " + std::to_string(start));
		host.logs.clear();
		ASSERT_TRUE(load()) << log_text();
		run(10);
		quit();
		EXPECT_EQ(mine, read_text_file(ini));
		EXPECT_TRUE(kept_because("it was not read in this session, as \"readconfig\" (the host's \"Read configuration\") was off when it started"))
				<< log_text();
		EXPECT_EQ(std::vector<std::string>({ "cdimono1.ini" }), ini_folder());
	}

	// turned on while the content runs: it reads nothing before the next
	// start, and the reason says what held at this one's
	for (int start = 0; start < 2; ++start)
	{
		SCOPED_TRACE("read configuration turned on in mid-run, start " + std::to_string(start));
		host.variables["kiro_cdi_read_config"] = "disabled";
		host.logs.clear();
		ASSERT_TRUE(load()) << log_text();
		run(10);
		move("read_config", "enabled");
		run(2);
		quit();
		EXPECT_EQ(mine, read_text_file(ini));
		EXPECT_TRUE(kept_because("it was not read in this session, as \"readconfig\" (the host's \"Read configuration\") was off when it started"))
				<< log_text();
		EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "\"Read configuration\") is off")) << log_text();
	}

	host.variables["kiro_cdi_read_config"] = "enabled";
	for (int start = 0; start < 2; ++start)
	{
		SCOPED_TRACE("read configuration on, start " + std::to_string(start));
		host.logs.clear();
		ASSERT_TRUE(load()) << log_text();
		EXPECT_STREQ("640x480", machine().options().value("snapsize")) << "the ini is read";
		run(10);
		quit();
		const std::string written = read_text_file(ini);
		EXPECT_NE(std::string::npos, written.find("writeconfig")) << written;
		EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "The settings were not written")) << log_text();
	}

	// changed by hand while the content runs: the change is the user's
	host.logs.clear();
	ASSERT_TRUE(load()) << log_text();
	run(10);
	write_file(ini, mine);
	run(2);
	quit();
	EXPECT_EQ(mine, read_text_file(ini));
	EXPECT_TRUE(kept_because("it was changed since this session read it")) << log_text();

	// none there: the session writes it, and again at the end of a restart
	host.variables["kiro_cdi_read_config"] = "disabled";
	fs::remove(ini);
	host.logs.clear();
	ASSERT_TRUE(load()) << log_text();
	run(10);
	machine().schedule_hard_reset();
	run(3);
	const std::string first = read_text_file(ini);
	EXPECT_NE(std::string::npos, first.find("writeconfig")) << first;
	machine().options().set_value("snapsize", "320x240", emu_options::PRIORITY_CMDLINE);
	run(2);
	quit();
	EXPECT_NE(first, read_text_file(ini)) << "the quit wrote the session's own file again";
	EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "The settings were not written")) << log_text();
}

// An ini that is there but cannot be read is never written over, whatever
// "Read configuration" says; the log names it and why.
TEST_F(settings_hold, WriteConfigurationKeepsAnIniThatCannotBeRead)
{
	const fs::path ini = dir / "kiro_cdi/ini/cdimono1.ini";
	const std::string mine = "snapsize 640x480\n";
	host.variables["kiro_cdi_write_config"] = "enabled";
	write_file(ini, mine);
	for (const char *read_config : { "disabled", "enabled" })
	{
		SCOPED_TRACE(read_config);
		host.variables["kiro_cdi_read_config"] = read_config;
		host.logs.clear();
		ASSERT_TRUE(load()) << log_text();
		run(10);
		{
			scripted_host_files files;
			testhost_vfs::fail(testhost_vfs::READ);
			quit();
		}
		EXPECT_EQ(mine, read_text_file(ini));
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "The settings were not written to " + ini.string() + ": it could not be read (")) << log_text();
	}
}

// An ini read in part at a start is not the file: whichever of its reads
// fails (the early hash-path reading's, the front end's or the manager's),
// the start names it as one that could not be read and never as damaged,
// and what that note says is what happens: none of its settings are used
// and the quit writes nothing over it (it says so too), though a later
// reading of the start could read it. It keeps nothing aside. The next
// start reads it whole, uses it and writes it.
TEST_F(settings_hold, AnIniReadInPartIsNeitherUsedNorWrittenOver)
{
	const fs::path ini = dir / "kiro_cdi/ini/cdimono1.ini";
	std::string mine = "snapsize 640x480\n";
	for (int i = 0; i < 200; i++)
		mine += "# the user's note " + std::to_string(i) + "\n";
	host.variables["kiro_cdi_read_config"] = "enabled";
	host.variables["kiro_cdi_write_config"] = "enabled";
	write_file(ini, mine);
	std::vector<unsigned> reads;
	{
		scripted_host_files files;
		ASSERT_TRUE(load()) << log_text();
		reads = reads_of(ini.string());
		EXPECT_STREQ("640x480", machine().options().value("snapsize"));
		quit();
	}
	ASSERT_EQ(reads.size(), 3u);
	const std::string written = read_text_file(ini);
	const std::string unread = "cdimono1.ini in " + ini.parent_path().string()
			+ " could not be read (Input/output error): its settings are not used this session, and it is not written over\n";
	const std::string kept = "The settings were not written to " + ini.string()
			+ ": it could not be read when the session started (Input/output error); the file keeps what it held\n";
	for (const unsigned nth : reads)
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE("read " + std::to_string(nth) + (round ? ", again" : ""));
			write_file(ini, mine);
			host.logs.clear();
			host.messages.clear();
			{
				scripted_host_files files;
				testhost_vfs::fail(testhost_vfs::READ, nth);
				ASSERT_TRUE(load()) << log_text();
				EXPECT_EQ(1, logged_count(RETRO_LOG_ERROR, unread)) << log_text();
				EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "is damaged")) << log_text();
				EXPECT_STRNE("640x480", machine().options().value("snapsize"));
				// no later reading read it again
				EXPECT_EQ(reads_of(ini.string()).size(), std::size_t(std::find(reads.begin(), reads.end(), nth) - reads.begin() + 1));
				run(3);
				quit();
			}
			EXPECT_EQ(mine, read_text_file(ini));
			EXPECT_EQ(1, logged_count(RETRO_LOG_ERROR, kept)) << log_text();
			EXPECT_FALSE(fs::exists(ini.parent_path() / "cdimono1.damaged.ini"));
			const auto shown = [this] (const std::string &text) {
				return std::count_if(host.messages.begin(), host.messages.end(), [&text] (const auto &m) { return m.first == text; });
			};
			EXPECT_EQ(1, shown("cdimono1.ini could not be read (Input/output error): its settings are not used"));
			EXPECT_EQ(1, shown("Settings not written to cdimono1.ini: it could not be read when the session started"));
		}
	host.logs.clear();
	ASSERT_TRUE(load()) << log_text();
	EXPECT_STREQ("640x480", machine().options().value("snapsize"));
	quit();
	EXPECT_EQ(written, read_text_file(ini));
}

// A damaged ini whose read fails while the quit makes sure of its copy (the
// second of the quit's reads of it): the start kept the copy and said so,
// but what the file holds now is not known, so it is not written over: it
// stays as it is beside its copy, and the log and the screen say so. The
// next start finds the same copy, and its quit, whose reads work, writes
// the settings. Twice, and again after that.
TEST_F(settings_hold, ADamagedIniThatCouldNotBeKeptAsideIsLeftAsItIs)
{
	const fs::path ini = dir / "kiro_cdi/ini/cdimono1.ini";
	const fs::path copy = ini.parent_path() / "cdimono1.damaged.ini";
	const std::string damaged = "snapsize 640x480\nnosuchoption 1\n";
	host.variables["kiro_cdi_read_config"] = "enabled";
	host.variables["kiro_cdi_write_config"] = "enabled";
	const auto said = [this] (const std::string &part) {
		return std::count_if(host.messages.begin(), host.messages.end(), [&part] (const auto &m) { return m.first.find(part) != std::string::npos; });
	};
	// a start as every one below finds the save folder, then the quit's
	// reads of the file where nothing fails
	ASSERT_TRUE(load()) << log_text();
	quit();
	std::vector<unsigned> at_quit;
	{
		write_file(ini, damaged);
		scripted_host_files files;
		ASSERT_TRUE(load()) << log_text();
		run(3);
		const std::size_t at_start = reads_of(ini.string()).size();
		quit();
		const std::vector<unsigned> reads = reads_of(ini.string());
		at_quit.assign(reads.begin() + std::ptrdiff_t(at_start), reads.end());
		EXPECT_EQ(damaged, read_text_file(copy));
	}
	ASSERT_GE(at_quit.size(), 2u);
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round ? "again" : "first");
		fs::remove(copy);
		write_file(ini, damaged);
		host.logs.clear();
		host.messages.clear();
		{
			scripted_host_files files;
			testhost_vfs::fail(testhost_vfs::READ, at_quit[1]);
			ASSERT_TRUE(load()) << log_text();
			run(3);
			EXPECT_EQ(1, said("cdimono1.ini is damaged: what cannot be read is not used; a copy is kept as cdimono1.damaged.ini"));
			EXPECT_EQ(damaged, read_text_file(copy));
			quit();
			const std::vector<unsigned> reads = reads_of(ini.string());
			ASSERT_GE(reads.size(), 2u);
			EXPECT_EQ(std::vector<unsigned>(at_quit.begin(), at_quit.begin() + 2), std::vector<unsigned>(reads.end() - 2, reads.end()))
					<< "another file's read failed";
		}
		EXPECT_EQ(damaged, read_text_file(ini)) << "written over unread";
		EXPECT_EQ(damaged, read_text_file(copy));
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "The settings were not written to " + ini.string()
				+ ": it could not be read (Input/output error); the file keeps what it held\n")) << log_text();
		EXPECT_EQ(1, said("Settings not written to cdimono1.ini")) << host.messages.back().first;

		// the next start finds it damaged as before, and its quit keeps it
		host.messages.clear();
		ASSERT_TRUE(load()) << log_text();
		run(3);
		EXPECT_EQ(1, said("a copy is kept as cdimono1.damaged.ini"));
		quit();
		EXPECT_EQ(damaged, read_text_file(copy));
		EXPECT_FALSE(fs::exists(ini.parent_path() / "cdimono1.damaged-2.ini"));
		EXPECT_NE(std::string::npos, read_text_file(ini).find("writeconfig"));
		EXPECT_EQ(0, said("Settings not written"));
	}
}

// ui.ini and cdimono1.ini both damaged: their notes reach the host's screen
// one after the other, the second at the quit, after a save of ui.ini in
// mid-session (the selector's close) that could not read it. Whenever the
// host hears of a damaged file, the copy its note names is there: no note
// promises what a later write was to do. What the save could not read
// stays as it was.
TEST_F(settings_hold, ANoteOfADamagedIniIsTrueWhenTheHostHearsIt)
{
	const fs::path folder = dir / "kiro_cdi/ini";
	const std::string ui_held = "font_rows 33\nfont_rows many\n", ini_held = "snapsize 640x480\nnosuchoption 1\n";
	host.variables["kiro_cdi_read_config"] = "enabled";
	host.variables["kiro_cdi_write_config"] = "enabled";
	// each note of a damaged file, and whether its copy held it when heard
	std::vector<std::pair<std::string, bool>> heard;
	host.answers[RETRO_ENVIRONMENT_SET_MESSAGE] = [&] (void *data) {
		const std::string text = static_cast<const retro_message *>(data)->msg;
		host.messages.emplace_back(text, static_cast<const retro_message *>(data)->frames);
		for (const auto &[name, held] : { std::make_pair("ui", ui_held), std::make_pair("cdimono1", ini_held) })
			if (text.find(name + std::string(".ini is damaged")) != std::string::npos)
				heard.emplace_back(text, read_text_file(folder / (name + std::string(".damaged.ini"))) == held);
		return true;
	};
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round ? "again" : "first");
		fs::remove_all(folder);
		write_file(folder / "ui.ini", ui_held);
		write_file(folder / "cdimono1.ini", ini_held);
		heard.clear();
		{
			scripted_host_files files;
			ASSERT_TRUE(load()) << log_text();
			run(3);
			// the save's read of ui.ini is the next one
			testhost_vfs::fail(testhost_vfs::READ, unsigned(testhost_vfs::read_paths().size() + 1));
			vorn_machine_manager::instance()->ui()->save_ui_options();
			run(3);
			quit();
		}
		EXPECT_EQ(ui_held, read_text_file(folder / "ui.ini"));
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "The settings could not be written to " + (folder / "ui.ini").string()
				+ ": it could not be read (Input/output error); the file keeps what it held\n")) << log_text();
		ASSERT_EQ(2u, heard.size()) << ::testing::PrintToString(host.messages);
		for (const auto &[text, true_then] : heard)
			EXPECT_TRUE(true_then) << text;
		EXPECT_NE(std::string::npos, heard[1].first.find("ui.ini is damaged")) << heard[1].first;
	}
}

// "Add To Favorites" keeps the favourite under the plug-in's save folder:
// the host started from another working folder finds it again, the next
// start and within one run alike. A write that fails is logged, shown, and
// the menu goes on offering to add it.
TEST_F(settings_hold, FavouriteIsFoundAgainFromAnotherWorkingFolder)
{
	const fs::path favorites = dir / "kiro_cdi/ui/favorites.ini";
	auto open_menu = [this] () -> main_menu_keys & {
		main_menu_keys &menu = main_menu_keys::open();
		run(1);
		return menu;
	};
	auto started_in = [this] (const char *folder) {
		fs::create_directories(dir / folder);
		fs::current_path(dir / folder);
	};

	started_in("first");
	ASSERT_TRUE(load()) << log_text();
	run(3);
	{
		main_menu_keys &menu = open_menu();
		ASSERT_TRUE(menu.shows("Add To Favorites"));
		menu.choose("Add To Favorites");
		run(1);
		EXPECT_TRUE(menu.shows("Remove From Favorites"));
		// taken back and given again in one run
		menu.choose("Remove From Favorites");
		run(1);
		EXPECT_FALSE(fs::exists(favorites));
		menu.choose("Add To Favorites");
		run(1);
		EXPECT_TRUE(menu.shows("Remove From Favorites"));
	}
	quit();
	EXPECT_NE(std::string::npos, read_text_file(favorites).find("cdimono1")) << read_text_file(favorites);
	EXPECT_FALSE(fs::exists(dir / "first/ui"));

	started_in("second");
	ASSERT_TRUE(load()) << log_text();
	run(3);
	EXPECT_TRUE(vorn_machine_manager::instance()->favorite()->is_favorite(machine()));
	{
		main_menu_keys &menu = open_menu();
		EXPECT_TRUE(menu.shows("Remove From Favorites"));
		menu.choose("Remove From Favorites");
		run(1);
		EXPECT_TRUE(menu.shows("Add To Favorites"));

		// the folder cannot be made: nothing is claimed
		fs::remove_all(dir / "kiro_cdi/ui");
		write_file(dir / "kiro_cdi/ui", "a file where the folder goes");
		host.logs.clear();
		menu.choose("Add To Favorites");
		run(1);
		EXPECT_TRUE(menu.shows("Add To Favorites"));
		EXPECT_FALSE(vorn_machine_manager::instance()->favorite()->is_favorite(machine()));
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "The favorites could not be written to favorites.ini in " + (dir / "kiro_cdi/ui").string() + ": "))
				<< log_text();
		EXPECT_NE(std::string::npos, vorn_ui_manager::popup_text().find("The favorites could not be saved")) << vorn_ui_manager::popup_text();
	}
	quit();
	EXPECT_EQ("a file where the folder goes", read_text_file(dir / "kiro_cdi/ui"));
}

// "Alternate render method" turned off goes back to the target's size in
// the next run calls, as turning it on took the chosen size at once.
TEST_F(settings_hold, AlternateRendererOffReturnsAtOnce)
{
	host.variables["kiro_cdi_altres"] = "800x600";
	ASSERT_TRUE(load()) << log_text();
	run(3);
	const int width = fb_width, height = fb_height;
	ASSERT_NE(800, width);

	move("alternate_renderer", "enabled");
	run(2);
	EXPECT_EQ(800, fb_width);
	EXPECT_EQ(600, fb_height);
	EXPECT_EQ(800u, host_told.info.geometry.base_width);

	move("alternate_renderer", "disabled");
	run(2);
	EXPECT_EQ(width, fb_width);
	EXPECT_EQ(height, fb_height);
	EXPECT_EQ(unsigned(width), host_told.info.geometry.base_width);
	EXPECT_EQ(unsigned(height), host_told.info.geometry.base_height);
}

// Options that change no picture or sound setting send the host nothing:
// a host resets its video and sound, and starts its recording again, at
// every announcement. A resolution that outgrows the maximum the host was
// told is announced once, as a new maximum; the renderer switched on to it
// later is a change of geometry alone.
TEST_F(settings_hold, OptionChangesWithoutANewPictureTellTheHostNothing)
{
	ASSERT_TRUE(load()) << log_text();
	run(5);
	std::size_t av = host.count(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO), geometry = host.count(RETRO_ENVIRONMENT_SET_GEOMETRY);
	const std::pair<const char *, const char *> moves[] = {
		{ "read_config", "enabled" }, { "cheats_enable", "enabled" }, { "alternate_renderer", "disabled" },
		{ "altres", "640x360" }, { "throttle", "enabled" },
	};
	for (const auto &[suffix, value] : moves)
	{
		SCOPED_TRACE(suffix);
		move(suffix, value);
		run(3);
		EXPECT_EQ(av, host.count(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO));
		EXPECT_EQ(geometry, host.count(RETRO_ENVIRONMENT_SET_GEOMETRY));
	}

	const unsigned width = host_told.info.geometry.base_width, height = host_told.info.geometry.base_height;
	move("altres", "1024x768");
	run(3);
	EXPECT_EQ(av + 1, host.count(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO));
	EXPECT_EQ(geometry, host.count(RETRO_ENVIRONMENT_SET_GEOMETRY));
	EXPECT_EQ(width, host_told.info.geometry.base_width) << "the picture keeps its size";
	EXPECT_EQ(height, host_told.info.geometry.base_height);
	EXPECT_EQ(1024u, host_told.info.geometry.max_width);
	EXPECT_EQ(768u, host_told.info.geometry.max_height);
	av = host.count(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO);

	// nor does a restart that keeps the picture
	machine().schedule_hard_reset();
	run(3);
	EXPECT_EQ(av, host.count(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO));
	EXPECT_EQ(geometry, host.count(RETRO_ENVIRONMENT_SET_GEOMETRY));

	move("alternate_renderer", "enabled");
	run(3);
	EXPECT_EQ(av, host.count(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO));
	EXPECT_EQ(geometry + 1, host.count(RETRO_ENVIRONMENT_SET_GEOMETRY));
	EXPECT_EQ(1024u, host_told.info.geometry.base_width);
	EXPECT_EQ(768u, host_told.info.geometry.base_height);
	EXPECT_EQ(768u, host_told.info.geometry.max_height);
}

// "Write configuration" on a fresh profile makes the ini folder, as the
// configuration files' folder is made; a folder that cannot be made is
// named in the log.
TEST_F(settings_hold, WriteConfigurationMakesTheIniFolder)
{
	host.variables["kiro_cdi_write_config"] = "enabled";
	ASSERT_FALSE(fs::exists(dir / "kiro_cdi/ini"));
	ASSERT_TRUE(load()) << log_text();
	run(3);
	quit();
	const std::string ini = read_text_file(dir / "kiro_cdi/ini/cdimono1.ini");
	EXPECT_NE(std::string::npos, ini.find("writeconfig")) << ini;
	EXPECT_NE(std::string::npos, ini.find("demo.cue")) << ini;

	fs::remove_all(dir / "kiro_cdi/ini");
	write_file(dir / "kiro_cdi/ini", "a file where the folder goes");
	host.logs.clear();
	ASSERT_TRUE(load()) << log_text();
	quit();
	EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "The settings could not be written to cdimono1.ini in " + (dir / "kiro_cdi/ini").string() + ": "))
			<< log_text();
	EXPECT_EQ("a file where the folder goes", read_text_file(dir / "kiro_cdi/ini"));
}

// A system folder with only the other BIOS's file starts with that BIOS
// and says so, in the log and in one short line on screen. The user's
// choice stays as it was: nothing writes the BIOS started with into the
// ini, and once the chosen BIOS's file is there it is used again. Twice in
// one run, and again after a restart.
TEST_F(settings_hold, OnlyTheOtherBiosStartsWithItAndSaysSo)
{
	const fs::path bios = dir / "kiro_cdi/bios/cdimono1";
	fs::rename(bios / "cdi200.rom", bios / "cdi220b.rom");
	host.variables["kiro_cdi_read_config"] = "enabled";
	host.variables["kiro_cdi_write_config"] = "enabled";
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round ? "after a restart" : "first start");
		host.logs.clear();
		ASSERT_TRUE(load()) << log_text();
		EXPECT_TRUE(logged_part(RETRO_LOG_WARN, "cdimono1: for the chosen BIOS mcdi200 (Magnavox CD-i 200), cdi200.rom not found; "
				"it starts with the BIOS pcdi220 (Philips CD-i 220 F2), whose files are all there\n")) << log_text();
		EXPECT_EQ(vorn_ui_manager::popup_text(), "cdi200.rom not found: started with the BIOS Philips CD-i 220 F2");
		EXPECT_EQ(machine().root_device().system_bios(), 2);
		EXPECT_FALSE(logged_part(RETRO_LOG_ERROR, "NOT FOUND")) << log_text();
		run(3);
		EXPECT_EQ(0, retro_pause);
		quit();
		const std::string ini = read_text_file(dir / "kiro_cdi/ini/cdimono1.ini");
		EXPECT_EQ(ini.find("\nbios                      1"), std::string::npos) << ini;
	}

	fs::copy_file(bios / "cdi220b.rom", bios / "cdi200.rom");
	ASSERT_TRUE(load()) << log_text();
	EXPECT_EQ(machine().root_device().system_bios(), 1);
}

// With no BIOS's file there the start stops as before; each line the host
// shows is one line of at most 100 characters (a host's message box shows
// about 118 at 746 pixels), while the log keeps the whole text.
TEST_F(settings_hold, NoBiosStopsTheStartWithShortScreenLines)
{
	fs::remove(dir / "kiro_cdi/bios/cdimono1/cdi200.rom");
	for (int round = 0; round < 2; ++round)
	{
		host.messages.clear();
		EXPECT_FALSE(load());
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "cdi200.rom NOT FOUND (tried in cdimono1)\n")) << log_text();
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, ", " + (dir / "kiro_cdi/bios/cdimono1").string() + "\n")) << log_text();
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, "Fatal error: Required files are missing, the machine cannot be run.\n")) << log_text();
		// no frame follows to show one line after another, and a host shows
		// only the last of several: one line says what is missing, first
		EXPECT_EQ(host.messages, (std::vector<std::pair<std::string, unsigned>>{
				{ "Not found: cdi200.rom (the log names the folders searched)", 300 } }));
	}
}

} // namespace settings_hold_test
