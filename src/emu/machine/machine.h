// The running machine: built from one configuration, it creates and starts
// every manager and device in a fixed order, then runs one emulated frame
// per host frame until it is told to end.
#ifndef KIRO_EMU_MACHINE_MACHINE_H
#define KIRO_EMU_MACHINE_MACHINE_H

#include "emu/input/ioport.h"
#include "emu/main.h"
#include "emu/machine/attotime.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/parameters.h"
#include "emu/machine/schedule.h"
#include "emu/machine/system_time.h"
#include "emu/media/image.h"
#include "emu/media/media_host.h"
#include "emu/memory/emumem.h"
#include "emu/state/save.h"
#include "emu/state/slot_keeper.h"
#include "util/delegate.h"
#include "util/text/strformat.h"
#include "util/text/vecstream.h"

#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

class bookkeeping_manager;
class configuration_manager;
class crosshair_manager;
class debugger_manager;
class device_t;
class emu_file;
class input_manager;
class machine_manager;
class natural_keyboard;
class tilemap_manager;
class network_manager;
class osd_interface;
class output_manager;
class render_manager;
class rom_load_manager;
class sound_manager;
class ui_input_manager;
class ui_manager;
class video_manager;

enum class machine_phase
{
	PREINIT,
	INIT,
	RESET,
	RUNNING,
	EXIT
};

enum machine_notification
{
	MACHINE_NOTIFY_FRAME,
	MACHINE_NOTIFY_RESET,
	MACHINE_NOTIFY_PAUSE,
	MACHINE_NOTIFY_RESUME,
	MACHINE_NOTIFY_EXIT,
	MACHINE_NOTIFY_COUNT
};

enum class saveload_schedule
{
	NONE,
	SAVE,
	LOAD
};

enum class rewind_request
{
	CAPTURE,
	STEP,
	INVALIDATE
};

using machine_notify_delegate = delegate<void ()>;

class running_machine
{
public:
	using logerror_callback = delegate<void (const char *)>;

	static constexpr std::uint32_t DEBUG_FLAG_ENABLED = 0x00000001;
	static constexpr std::uint32_t DEBUG_FLAG_CALL_HOOK = 0x00000002;
	static constexpr std::uint32_t DEBUG_FLAG_OSD_ENABLED = 0x00001000;

	running_machine(const machine_config &config, machine_manager &manager);
	// a machine without front end, for driving devices directly
	explicit running_machine(const machine_config &config);
	running_machine(const running_machine &) = delete;
	running_machine &operator=(const running_machine &) = delete;
	~running_machine();

	// accessors
	const machine_config &config() const noexcept { return m_config; }
	const game_driver &system() const noexcept { return m_system; }
	device_t &root_device() const noexcept { return m_config.root_device(); }
	emu_options &options() const noexcept { return m_config.options(); }
	machine_manager *manager() const noexcept { return m_manager; }
	osd_interface &osd() const;
	// the host's view of the disc drive, or null (no host layer, or one
	// without a disc list)
	media_host *host_media() const;
	machine_phase phase() const noexcept { return m_current_phase; }
	bool paused() const noexcept { return m_paused || (m_current_phase != machine_phase::RUNNING); }
	bool exit_pending() const noexcept { return m_exit_pending; }

	// reads made only to look (debugger, memory views) raise this around the access
	bool side_effects_disabled() const noexcept { return m_side_effects_disabled != 0; }
	void disable_side_effects(bool disable = true) noexcept { m_side_effects_disabled += disable ? 1 : -1; }
	bool hard_reset_pending() const noexcept { return m_hard_reset_pending; }
	bool ui_active() const noexcept { return m_ui_active; }
	void set_ui_active(bool active) noexcept { m_ui_active = active; }
	const std::string &basename() const noexcept { return m_basename; }
	int sample_rate() const noexcept { return m_sample_rate; }
	// the sound manager lowers it when nothing will hear the sound
	void set_sample_rate(int rate) noexcept { m_sample_rate = rate; }
	std::uint32_t debug_flags_value() const noexcept { return debug_flags; }
	std::time_t base_time() const noexcept { return m_base_time; }
	emu_timer *soft_reset_timer() const noexcept { return m_soft_reset_timer; }

	// managers created by the start
	render_manager &render() const { return *m_render; }
	input_manager &input() const { return *m_input; }
	sound_manager &sound() const { return *m_sound; }
	video_manager &video() const { return *m_video; }
	ui_manager &ui() const { return *m_ui; }
	ui_input_manager &ui_input() const { return *m_ui_input; }
	network_manager &network() const { return *m_network; }
	bookkeeping_manager &bookkeeping() const { return *m_bookkeeping; }
	configuration_manager &configuration() const { return *m_configuration; }
	crosshair_manager &crosshair() const { return *m_crosshair; }
	output_manager &output() const { return *m_output; }
	rom_load_manager &rom_load() const { return *m_romload; }
	natural_keyboard &natkeyboard() const { return *m_natkeyboard; }
	debugger_manager &debugger() const { return *m_debugger; }
	bool has_debugger() const noexcept { return bool(m_debugger); }
	bool has_ui() const noexcept { return m_ui != nullptr; }
	// devices started by hand run without these
	bool has_render() const noexcept { return bool(m_render); }
	bool has_configuration() const noexcept { return bool(m_configuration); }
	bool has_video() const noexcept { return bool(m_video); }
	bool has_sound() const noexcept { return bool(m_sound); }
	bool has_rom_load() const noexcept { return bool(m_romload); }
	// The root device's BIOS this machine runs: the one its ROMs were loaded
	// for (the choice, or the start's fallback). A choice in the BIOS menu
	// changes the selected number at once, and the BIOS at the next hard
	// reset; until then the machine's files are still this BIOS's.
	std::uint8_t running_bios() const;
	// What a BIOS adds to the names of the files kept per BIOS (NVRAM files,
	// auto slots): "_N" with its index from 0; nothing for the default BIOS,
	// or where there is none.
	std::string bios_suffix(std::uint8_t bios) const;
	// the managers made so far, in start order (for diagnostics)
	std::string created_managers() const;

	// managers constructed with the machine
	save_manager &save() noexcept { return m_save; }
	slot_keeper &keeper() noexcept { return m_keeper; }
	// Forgets what the session knows of its slots and the NVRAM files it
	// holds: a new session in the same process.
	void forget_session();
	memory_manager &memory() noexcept { return m_memory; }
	ioport_manager &ioport() noexcept { return m_ioport; }
	parameters_manager &parameters() noexcept { return m_parameters; }
	device_scheduler &scheduler() noexcept { return m_scheduler; }
	image_manager &image() const { return *m_image; }
	bool has_image() const noexcept { return bool(m_image); }
	// made with the machine, so device tests reach it without a start
	tilemap_manager &tilemap() noexcept { return *m_tilemap; }

	std::uint32_t debug_flags = 0;

	// lifecycle
	int run(bool quiet);
	// one host frame; a frame still running after this much emulated time
	// ends the call with an error
	static constexpr int FRAME_TIME_LIMIT_SECONDS = 1;
	// Units of scheduler work one host frame may take: a timer's fire, and a
	// pass of a slice that no timer's expiry ends (a quantum's end, or a
	// device stopping short of the pass's end; a sleeping processor does so
	// by less than a cycle at about every timer, half of the demo's units).
	// The demo's frames take under 3,000 and an interleave of a microsecond
	// some 20,000, so only timers that hold time still reach it.
	static constexpr std::int64_t FRAME_WORK_LIMIT = 1'000'000;
	void retro_loop();
	void retro_machineexit();
	void soft_reset(void *ptr = nullptr, std::int32_t param = 0);
	void reset_all_devices();
	void stop_all_devices();
	void presave_all_devices();
	void postload_all_devices();
	std::string describe_context() const;

	// notifications
	void add_notifier(machine_notification event, machine_notify_delegate callback, bool first = false);
	void call_notifiers(machine_notification which);
	void add_logerror_callback(logerror_callback callback);
	bool allow_logging() const noexcept { return !m_logerror_list.empty(); }
	void strlog(const char *str) const;

	// requests
	void pause();
	void resume();
	void toggle_pause();
	void schedule_exit();
	void schedule_hard_reset();
	void schedule_soft_reset();
	void debug_break();

	// pop-ups
	template <typename Format, typename... Params>
	void popup_message(Format &&fmt, Params &&... args)
	{
		popup_show(util::string_format(std::forward<Format>(fmt), std::forward<Params>(args)...));
	}
	void popup_clear();
	void popmessage() { popup_clear(); }
	void popmessage(std::nullptr_t) { popup_clear(); }
	template <typename Format, typename... Params>
	void popmessage(Format &&fmt, Params &&... args)
	{
		popup_message(std::forward<Format>(fmt), std::forward<Params>(args)...);
	}

	std::uint32_t rand() noexcept;

	// state requests and files (machine_state.cpp)
	void schedule_save(std::string &&filename);
	void schedule_load(std::string &&filename);
	void immediate_save(const char *filename);
	void immediate_load(const char *filename);
	void set_saveload_filename(std::string &&filename);
	std::string compose_saveload_filename(std::string &&base_filename, const char **searchpath = nullptr);
	std::string get_statename(const char *statename_opt) const;
	void handle_saveload();
	// The start's own load, held back for a host that checks its start disc
	// once the start returns, is served before anything else reaches the
	// machine: its first frame, a request, a state the host saves or loads.
	void serve_held_resume();
	// What the state about to be loaded belongs to (a rewind snapshot's
	// game and disc), whose disc the load's last check brings back as a
	// state file's record is; null when the load brings none.
	void expect_state_owner(const media_host::owner *owner);
	// A disc was mounted while the machine runs: the start's auto slot that
	// waits for its disc resumes once the host finds that disc.
	void disc_mounted();
	// Puts the disc of a state about to be loaded (a slot's, a host state's)
	// back in the drive, as the host's bring_back does; the mount is the
	// load's own, which no state waiting for that disc takes for the user's.
	bool bring_back_disc(media_host &host, const media_host::owner &wanted, media_host::refusal &why);
	bool saveload_pending() const noexcept { return m_saveload_schedule != saveload_schedule::NONE; }
	saveload_schedule saveload_kind() const noexcept { return m_saveload_schedule; }
	const std::string &saveload_pending_file() const noexcept { return m_saveload_pending_file; }
	// Captures, steps and invalidations asked for during a host frame (the
	// UI runs in the screen's vertical-blank callback, or in the paused
	// frame's redraw) are served by the frame loop between slices, where the
	// machine is whole, as scheduled saves are, each in the order asked;
	// between host frames, at once.
	void rewind_capture();
	void rewind_step();
	void rewind_invalidate();
	// the result of the last save or load request served (STATERR_NOT_FOUND:
	// no file to load); what a caller of the immediate forms reads
	save_error last_saveload_result() const noexcept { return m_last_saveload_result; }
	// The slot this machine saves itself to with the auto-save option on
	// (its system's for its configuration, "auto" by default), and the file
	// that save writes.
	std::string auto_slot_name() const;
	std::string auto_slot_path();
	// Loads the auto slot. Where the configuration has a slot of its own
	// with no file yet, the slot older builds gave it is loaded instead
	// (driver_device::earlier_auto_slot_name); it is this configuration's
	// only if its state says so.
	void schedule_auto_load();
	// Whether this session keeps the slot at `path` whole: a load could not
	// read it, or could not tell or mount its disc; the session's saves of
	// it go beside it, until a load takes it.
	bool kept_whole(const std::string &path) noexcept;

	// NVRAM and emulated time (machine_state.cpp). A device's NVRAM file is
	// its configuration's own (see driver_device::nvram_suffix); where that
	// is not there yet, the start reads the one older builds shared.
	std::string nvram_filename(device_t &device) const;
	void nvram_load();
	void nvram_save();
	// The host loaded a state in place of the start's own (before the first
	// frame): the NVRAM files its machine would write over at exit are kept
	// aside as for a resumed slot. What the host is to show of it, empty
	// when nothing differed.
	std::string host_state_resumed();
	// Once the frame loop has run a frame.
	bool frame_run() const noexcept { return m_frame_run; }
	// What the machine's end writes, the NVRAM (unless `nvram` is false),
	// the configuration, the system's ini (when "writeconfig" is on) and the
	// movies being recorded: once, at the first of the content's unload and
	// the end, so that nothing older is written after it and every failure
	// is said at once.
	// A machine whose start failed writes nothing.
	void write_exit_files(bool nvram = true);
	void set_rtc_datetime(const system_time &systime);
	void base_datetime(system_time &systime);
	void current_datetime(system_time &systime);

private:
	class notifier_callback_item
	{
	public:
		explicit notifier_callback_item(machine_notify_delegate func) : m_func(std::move(func)) {}
		machine_notify_delegate m_func;
	};

	class logerror_callback_item
	{
	public:
		explicit logerror_callback_item(logerror_callback func) : m_func(std::move(func)) {}
		logerror_callback m_func;
	};

	running_machine(const machine_config &config, machine_manager *manager);
	void start();
	void start_all_devices();
	void popup_show(std::string &&text);
	void request_rewind(rewind_request request);
	// the last load check: puts the disc a state file recorded back in the
	// drive, or refuses the file when the host's content lacks it
	save_error check_state_disc(const save_manager::incoming_state &state);
	// After the start resumed a state (`resumed` says which, for the log):
	// every NVRAM file that differs from what its machine would write over it
	// at exit is copied aside. The note for the load's message, empty when
	// nothing differed.
	std::string keep_newer_nvram(const std::string &resumed);
	// the name older builds gave a device's NVRAM file, which every
	// configuration shared
	std::string shared_nvram_filename(device_t &device) const;
	// nothing of this session is written over the device's NVRAM file
	void hold_nvram(const device_t &device);
	// holds a file that is there but could not be read, and says so: `fate`
	// is what became of the machine's NVRAM; `noted` when the caller's
	// message shows it on screen
	void hold_unreadable_nvram(const device_t &device, const std::string &path, const std::error_condition &err, const char *fate,
			bool noted = false);
	bool nvram_held(const device_t &device) const;
	// true when one of them loaded a state
	bool serve_rewind_requests();
	// what a refused slot at this path becomes (machine_state.cpp); `resuming`
	// when the start's own load refused it
	save_manager::refusal_note keep_refused_slot(const std::string &path, std::string &popup, bool resuming);
	// a slot there that could not be opened or read whole (`at_open`: its open failed)
	void hold_unread_slot(const std::string &path, const std::error_condition &err, bool at_open);
	// Before a save writes the slot at `path`: a state there this session
	// may not replace is kept beside it under a name of its own, or (a slot
	// this session keeps whole) the save goes beside it, to `path` then.
	// False, with the pop-up and the lines said, where neither can be: the
	// save is left out. `note` gets what the save's pop-up adds; where the
	// save goes beside, `kept_notice` what it says once written (its screen
	// form and its log line).
	bool make_way(std::string &path, std::string &note, std::pair<std::string, std::string> &kept_notice);
	// the pending save request, to its slot or beside it
	void save_slot();
	// A waiting state is about to replace the running session: the session
	// is kept beside the auto slot first. What the load's pop-up adds.
	std::string keep_session(const std::string &replacing);
	// the file a slot name composed for a search path is opened as: in its
	// first folder (null: the name is the path)
	static std::string slot_path_of(const std::string &composed, const char *searchpath);
	void logfile_callback(const char *buffer);
	static void soft_reset_callback(void *ptr, std::int32_t param);

	// configuration and front end
	const machine_config &m_config;
	const game_driver &m_system;
	machine_manager *m_manager;

	// managers created by the start
	std::unique_ptr<render_manager> m_render;
	std::unique_ptr<input_manager> m_input;
	std::unique_ptr<sound_manager> m_sound;
	std::unique_ptr<video_manager> m_video;
	ui_manager *m_ui = nullptr;
	std::unique_ptr<ui_input_manager> m_ui_input;
	std::unique_ptr<network_manager> m_network;
	std::unique_ptr<bookkeeping_manager> m_bookkeeping;
	std::unique_ptr<configuration_manager> m_configuration;
	std::unique_ptr<output_manager> m_output;
	std::unique_ptr<crosshair_manager> m_crosshair;
	std::unique_ptr<image_manager> m_image;
	std::unique_ptr<rom_load_manager> m_romload;
	std::uint8_t m_running_bios = 0; // once the ROMs are loaded
	std::unique_ptr<debugger_manager> m_debugger;
	std::unique_ptr<natural_keyboard> m_natkeyboard;

	machine_phase m_current_phase = machine_phase::PREINIT;
	bool m_paused = false;
	bool m_hard_reset_pending = false;
	bool m_exit_pending = false;
	std::int32_t m_side_effects_disabled = 0;
	emu_timer *m_soft_reset_timer = nullptr;
	std::uint32_t m_rand_seed = 0x9d14abd7;
	bool m_ui_active = false;
	std::time_t m_base_time = 0;
	std::string m_basename;
	int m_sample_rate = 0;
	std::unique_ptr<emu_file> m_logfile;
	std::unique_ptr<emu_file> m_debuglogfile;

	saveload_schedule m_saveload_schedule = saveload_schedule::NONE;
	attotime m_saveload_schedule_time;
	std::string m_saveload_pending_file;
	const char *m_saveload_searchpath = nullptr;
	save_error m_last_saveload_result = STATERR_NONE;
	// what the state file being loaded belongs to, while its load runs, or
	// why its record of it is damaged
	media_host::owner m_state_owner;
	bool m_state_owner_pending = false;
	std::string m_state_record_damaged;
	// a state's disc is being brought back: a mount is the load's own
	bool m_bringing_back = false;
	// loaded in the pending name's place when that file does not exist
	std::string m_saveload_fallback;
	// the pending load is the start's own (the auto slot, the "state" option)
	bool m_resume_load = false;
	// that load waits for the first frame (serve_held_resume)
	bool m_resume_held = false;
	// NVRAM files a resumed slot would have written over, which could not be
	// kept aside, and files there that could not be read: the exit leaves
	// them as they are
	std::vector<const device_t *> m_nvram_held;
	bool m_exit_files_written = false;
	// the start's pop-ups are joined, so that each is seen: open until the
	// start ends, or its resume held back for the host is served
	bool m_start_notes_open = true;
	std::vector<std::string> m_start_notes;
	bool m_frame_run = false;
	std::vector<rewind_request> m_rewind_requests;
	bool m_in_frame_loop = false;

	std::list<std::unique_ptr<notifier_callback_item>> m_notifier_list[MACHINE_NOTIFY_COUNT];
	std::list<std::unique_ptr<logerror_callback_item>> m_logerror_list;

	save_manager m_save;
	memory_manager m_memory;
	ioport_manager m_ioport;
	parameters_manager m_parameters;
	device_scheduler m_scheduler;
	std::unique_ptr<tilemap_manager> m_tilemap;
	// the states of its slots' folders and what the session knows of them
	slot_keeper m_keeper;

	util::ovectorstream m_string_buffer;
};

#endif // KIRO_EMU_MACHINE_MACHINE_H
