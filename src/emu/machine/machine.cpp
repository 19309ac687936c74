// The running machine: construction, start-up, the frame loop, notifiers,
// requests and teardown.
#include "emu/machine/machine.h"

#include "emu/emu_exception.h"
#include "emu/input/crsshair.h"
#include "emu/input/input.h"
#include "emu/input/natkeyboard.h"
#include "emu/input/uiinput.h"
#include "emu/machine/bookkeeping.h"
#include "emu/machine/config.h"
#include "emu/machine/cpu_device.h"
#include "emu/machine/debugger.h"
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/network.h"
#include "emu/machine/output.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/media/image_interface.h"
#include "emu/media/romload.h"
#include "emu/render.h"
#include "emu/sound/sound.h"
#include "emu/state/state_interface.h"
#include "emu/uimain.h"
#include "emu/video/tilemap.h"
#include "emu/video/video.h"
#include "host/services/osdcore.h"
#include "host/services/osdepend.h"
#include "util/archive/archive.h"
#include "util/delegate.h"
#include "util/files/core_file.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <typeinfo>

namespace {

// the generic program-counter entry of a processor's state
constexpr int GENERIC_PC_INDEX = -1;

} // anonymous namespace

running_machine::running_machine(const machine_config &config, machine_manager &manager) :
	running_machine(config, &manager)
{
}

running_machine::running_machine(const machine_config &config) :
	running_machine(config, nullptr)
{
}

running_machine::running_machine(const machine_config &config, machine_manager *manager) :
	m_config(config),
	m_system(config.gamedrv()),
	m_manager(manager),
	m_ui_active(config.options().bool_value("ui_active")),
	m_basename(config.gamedrv().name),
	m_sample_rate(config.options().int_value("samplerate")),
	m_save(*this),
	m_memory(*this),
	m_ioport(*this),
	m_parameters(*this),
	m_scheduler(*this),
	m_tilemap(std::make_unique<tilemap_manager>(*this)),
	m_keeper(*this)
{
	// every device refers to this machine from now on
	for (device_t &device : device_enumerator(root_device()))
		device.set_machine(*this);

	if (options().bool_value("debug"))
		debug_flags = DEBUG_FLAG_ENABLED | DEBUG_FLAG_CALL_HOOK | DEBUG_FLAG_OSD_ENABLED;
}

running_machine::~running_machine() = default;

osd_interface &running_machine::osd() const
{
	if (!m_manager)
		throw emu_fatalerror("running_machine::osd: no host layer");
	return m_manager->osd();
}

media_host *running_machine::host_media() const
{
	return m_manager ? m_manager->osd().media() : nullptr;
}


//**************************************************************************
//  start-up
//**************************************************************************

int running_machine::run(bool quiet)
{
	int error = 0;

	try
	{
		m_current_phase = machine_phase::INIT;

		if (options().bool_value("log") && !quiet)
		{
			m_logfile = std::make_unique<emu_file>(OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
			m_logfile->set_replace(false); // read while it grows
			if (m_logfile->open("error.log"))
				throw emu_fatalerror("running_machine::run: unable to open error.log file");
			add_logerror_callback(logerror_callback(&running_machine::logfile_callback, this));
		}

		if (options().bool_value("debug") && options().bool_value("debuglog"))
		{
			m_debuglogfile = std::make_unique<emu_file>(OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
			m_debuglogfile->set_replace(false);
			if (m_debuglogfile->open("debug.log"))
				throw emu_fatalerror("running_machine::run: unable to open debug.log file");
		}

		start();

		if (m_manager)
			m_manager->before_load_settings(*this);
		m_configuration->load_settings();
		m_save.allow_registration(false);

		nvram_load();
		system_time systime;
		base_datetime(systime);
		set_rtc_datetime(systime);

		m_sound->mute(false, sound_manager::MUTE_REASON_UI);
		if (!quiet)
			m_sound->start_recording();

		m_hard_reset_pending = false;
		if (m_manager)
			m_manager->ui_initialize(*this);

		// the first soft reset, in place
		m_current_phase = machine_phase::RESET;
		call_notifiers(MACHINE_NOTIFY_RESET);
		m_current_phase = machine_phase::RUNNING;

		if (m_saveload_schedule != saveload_schedule::NONE)
		{
			// a host that checks its start disc once the start returns finds
			// it there: the start's own load, which may bring another disc
			// back, waits for the first frame
			media_host *const host = host_media();
			if (m_resume_load && host && host->checks_start_disc())
				m_resume_held = true;
			else
				handle_saveload();
		}
		// what the machine before this one could not show
		if (m_manager && !m_manager->carried_notices().empty())
		{
			std::string notices;
			for (const std::string &notice : m_manager->carried_notices())
				notices += (notices.empty() ? "" : "\n") + notice;
			m_manager->carried_notices().clear();
			popup_message("%s", notices);
		}
		// what the machine says from here on is no more the start's, once
		// a resume held back for the host is served too
		m_start_notes_open = m_resume_held;

		// the host's frame loop takes over from here
		if ((!m_hard_reset_pending && !m_exit_pending) || m_saveload_schedule != saveload_schedule::NONE)
			return 0;

		m_current_phase = machine_phase::EXIT;
		m_sound->mute(true, sound_manager::MUTE_REASON_UI);
		write_exit_files(options().bool_value("nvram_save"));
	}
	catch (emu_fatalerror &fatal)
	{
		// a medium's failure names its files alone on a screen, first: the
		// start's last line leads with it
		if (auto const *const image = dynamic_cast<const image_fatalerror *>(&fatal))
			osd_printf_error_shown(image->shown() + "\n", "Fatal error: %s\n", fatal.what());
		else
			osd_printf_error("Fatal error: %s\n", fatal.what());
		error = fatal.exitcode() ? fatal.exitcode() : 3;
	}
	catch (binding_type_exception &btex)
	{
		osd_printf_error("Error performing a late bind of function expecting type %s to instance of type %s\n",
				btex.target_type().name(), btex.actual_type().name());
		error = 3;
	}
	catch (tag_add_exception &aex)
	{
		osd_printf_error("Tag '%s' already exists in tagged map\n", aex.tag());
		error = 3;
	}
	catch (emu_exception &)
	{
		osd_printf_error("Caught unhandled emulator exception\n");
		error = 3;
	}
	catch (std::exception &ex)
	{
		osd_printf_error("Caught unhandled %s exception: %s\n", typeid(ex).name(), ex.what());
		error = 3;
	}
	catch (...)
	{
		osd_printf_error("Caught unhandled exception\n");
		error = 3;
	}

	// a start that failed has nothing whole to write, then or later
	if (error)
		m_exit_files_written = true;
	m_current_phase = machine_phase::EXIT;
	call_notifiers(MACHINE_NOTIFY_EXIT);
	util::archive_file::cache_clear();
	m_logfile.reset();
	return error;
}

void running_machine::start()
{
	// C1
	m_configuration = std::make_unique<configuration_manager>(*this);
	m_input = std::make_unique<input_manager>(*this);
	m_output = std::make_unique<output_manager>(*this);
	m_render = std::make_unique<render_manager>(*this);
	m_bookkeeping = std::make_unique<bookkeeping_manager>(*this);

	// C2: its saved items are named after the callback
	m_soft_reset_timer = m_scheduler.timer_alloc(&running_machine::soft_reset_callback, "running_machine::soft_reset", this);

	// C3-C6
	m_ui_input = std::make_unique<ui_input_manager>(*this);
	if (m_manager)
		m_manager->osd().init(*this);
	m_video = std::make_unique<video_manager>(*this);
	if (m_manager)
		m_ui = m_manager->create_ui(*this);

	// C7: an input recording being played back brings its own start time
	m_base_time = std::time(nullptr);
	const std::time_t playback_time = m_ioport.initialize();
	if (playback_time != 0)
		m_base_time = playback_time;

	// C8-C11
	m_natkeyboard = std::make_unique<natural_keyboard>(*this);
	m_sound = std::make_unique<sound_manager>(*this);
	for (device_t &device : device_enumerator(root_device()))
		device.resolve_pre_map();
	m_romload = std::make_unique<rom_load_manager>(*this);
	m_running_bios = root_device().system_bios();
	m_memory.initialize();

	// C12
	m_save.save_item(nullptr, "global", nullptr, 0, NAME(m_rand_seed));

	// C13-C16: the image manager mounts the start-up images
	m_image = std::make_unique<image_manager>(*this);
	m_crosshair = std::make_unique<crosshair_manager>(*this);
	m_network = std::make_unique<network_manager>(*this);
	if (debug_flags & DEBUG_FLAG_ENABLED)
		m_debugger = std::make_unique<debugger_manager>(*this);
	if (m_manager)
		m_manager->create_custom(*this);
	for (device_t &device : device_enumerator(root_device()))
		device.resolve_post_map();

	// C17-C20: the device-wide presave runs before any a device registers,
	// the device-wide postload after all of theirs
	add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(&running_machine::reset_all_devices, this));
	add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(&running_machine::stop_all_devices, this));
	m_save.register_presave(save_manager::save_prepost_delegate(&running_machine::presave_all_devices, "running_machine::presave_all_devices", this));
	start_all_devices();
	m_save.register_postload(save_manager::save_prepost_delegate(&running_machine::postload_all_devices, "running_machine::postload_all_devices", this));
	// after every device's check: it acts (a disc may go in), the others look
	m_save.register_load_check(save_manager::load_check_delegate(&running_machine::check_state_disc, "running_machine::check_state_disc", this));

	// C21-C22
	m_output->register_save();
	m_render->resolve_tags();
	if (m_manager)
		m_manager->load_cheatfiles(*this);

	// C23: one movie at a time, MNG first
	const std::string mngwrite = options().value("mngwrite");
	if (!mngwrite.empty())
		m_video->begin_recording(mngwrite.c_str(), video_manager::format::MNG);
	const std::string aviwrite = options().value("aviwrite");
	if (!aviwrite.empty() && !m_video->is_recording())
		m_video->begin_recording(aviwrite.c_str(), video_manager::format::AVI);

	// C24, unless a hard reset restarts the machine from power-on
	std::string savegame = options().value("state");
	if (m_manager && m_manager->power_on_restart())
		osd_printf_verbose("Hard reset: the machine starts from power-on\n");
	else if (!savegame.empty())
		schedule_load(std::move(savegame));
	else if (options().bool_value("autosave") && (m_system.flags & machine_flags::SUPPORTS_SAVE))
		schedule_auto_load();
	m_resume_load = saveload_pending();

	// C25
	if (m_manager)
		m_manager->update_machine();
}

void running_machine::start_all_devices()
{
	int last_failed_starts = -1;
	while (true)
	{
		int failed_starts = 0;
		for (device_t &device : device_enumerator(root_device()))
		{
			if (device.started())
				continue;
			if (!device.has_running_machine())
				device.set_machine(*this);
			osd_printf_verbose("Starting %s '%s'\n", device.name(), device.tag());
			try
			{
				device.start();
			}
			catch (device_missing_dependencies &)
			{
				osd_printf_verbose("  (missing dependencies; rescheduling)\n");
				failed_starts++;
			}
		}

		if (failed_starts == last_failed_starts)
			throw emu_fatalerror("Circular dependency in device startup!");
		last_failed_starts = failed_starts;
		if (failed_starts == 0)
			break;
	}
}

void running_machine::soft_reset_callback(void *ptr, std::int32_t param)
{
	static_cast<running_machine *>(ptr)->soft_reset(ptr, param);
}

void running_machine::soft_reset(void *, std::int32_t)
{
	// the machine starts over: no snapshot is on its way back
	m_save.rewind()->end_path();
	m_current_phase = machine_phase::RESET;
	call_notifiers(MACHINE_NOTIFY_RESET);
	m_current_phase = machine_phase::RUNNING;
}

void running_machine::reset_all_devices()
{
	root_device().reset();
}

void running_machine::stop_all_devices()
{
	for (device_t &device : device_enumerator(root_device()))
		device.stop();
}

void running_machine::presave_all_devices()
{
	for (device_t &device : device_enumerator(root_device()))
		device.pre_save();
}

void running_machine::postload_all_devices()
{
	for (device_t &device : device_enumerator(root_device()))
		device.post_load();
}

std::string running_machine::created_managers() const
{
	const std::pair<bool, const char *> managers[] = {
		{ bool(m_configuration), "configuration" }, { bool(m_input), "input" }, { bool(m_output), "output" },
		{ bool(m_render), "render" }, { bool(m_bookkeeping), "bookkeeping" }, { bool(m_ui_input), "ui_input" },
		{ bool(m_video), "video" }, { m_ui != nullptr, "ui" }, { bool(m_natkeyboard), "natkeyboard" },
		{ bool(m_sound), "sound" }, { bool(m_romload), "romload" }, { bool(m_image), "image" }, { bool(m_crosshair), "crosshair" },
		{ bool(m_network), "network" }, { bool(m_debugger), "debugger" } };
	std::string result;
	for (const auto &manager : managers)
	{
		if (!manager.first)
			continue;
		if (!result.empty())
			result.push_back(' ');
		result.append(manager.second);
	}
	return result;
}

std::string running_machine::describe_context() const
{
	device_execute_interface *const executing = m_scheduler.currently_executing();
	if (executing)
	{
		cpu_device *const cpu = dynamic_cast<cpu_device *>(&executing->device());
		if (cpu)
		{
			const address_space_config *const config = cpu->space_config(0);
			const int addrchars = config ? (config->addr_width() + 3) / 4 : 8;
			const device_state_entry *const pc = cpu->state_find_entry(GENERIC_PC_INDEX);
			return util::string_format("'%s' (%0*X)", cpu->tag(), addrchars, pc ? pc->value() : 0);
		}
	}
	return std::string("(no context)");
}


//**************************************************************************
//  teardown
//**************************************************************************

void running_machine::write_exit_files(bool nvram)
{
	if (m_exit_files_written)
		return;
	m_exit_files_written = true;
	if (nvram)
		nvram_save();
	if (m_configuration)
		m_configuration->save_settings();
	// the system's ini too: every failure of a quit is said at once
	if (m_image)
		m_image->options_extract();
	// and the movies, which a host that ends without tearing down would cut
	if (m_video)
		m_video->finish_recordings();
}

void running_machine::retro_machineexit()
{
	m_current_phase = machine_phase::EXIT;
	if (m_sound)
		m_sound->mute(true, sound_manager::MUTE_REASON_UI);
	write_exit_files();
	call_notifiers(MACHINE_NOTIFY_EXIT);
	osd_printf_verbose("retro exit machine\n");
	util::archive_file::cache_clear();
	m_logfile.reset();
}


//**************************************************************************
//  frame loop
//**************************************************************************

void running_machine::retro_loop()
{
	m_frame_run = true;
	serve_held_resume();
	osd().input_update();
	call_notifiers(MACHINE_NOTIFY_FRAME);

	// A frame ends at a screen's vertical blank, a fiftieth of a second or
	// so; one that has not ended after a second of emulated time never will
	// (no timer left armed to bring it), and the host must get its call back.
	// The stop is in whole seconds, so a frame gets one to two: a slice stops
	// itself when no timer would end it, this loop when timers fire on and
	// none ends the frame. Timers that fire too close together for time to
	// move on are stopped by the work bound (see FRAME_WORK_LIMIT).
	attotime start = m_scheduler.time();
	struct stop_guard
	{
		device_scheduler &scheduler;
		bool &in_frame_loop;
		~stop_guard()
		{
			scheduler.slice_unwound();
			scheduler.set_stop_second(ATTOTIME_MAX_SECONDS);
			scheduler.set_work_limit(device_scheduler::UNLIMITED_WORK);
			in_frame_loop = false;
		}
	} guard{ m_scheduler, m_in_frame_loop };
	m_in_frame_loop = true;
	std::int32_t stop_second = start.seconds() + FRAME_TIME_LIMIT_SECONDS;
	m_scheduler.set_stop_second(stop_second);
	m_scheduler.set_work_limit(FRAME_WORK_LIMIT);
	const char *why = nullptr;
	bool work_spent = false;
	try
	{
		while (RLOOP == 1)
		{
			if (m_paused)
				m_video->frame_update(false);
			else
				m_scheduler.timeslice();

			if (m_saveload_schedule != saveload_schedule::NONE || !m_rewind_requests.empty())
			{
				bool loaded = false;
				if (m_saveload_schedule != saveload_schedule::NONE)
				{
					const bool loading = m_saveload_schedule == saveload_schedule::LOAD;
					handle_saveload();
					loaded = loading && m_saveload_schedule == saveload_schedule::NONE;
				}
				if (!m_rewind_requests.empty())
					loaded = serve_rewind_requests() || loaded;
				// a loaded state brings its own time
				if (loaded)
				{
					start = m_scheduler.time();
					stop_second = start.seconds() + FRAME_TIME_LIMIT_SECONDS;
					m_scheduler.set_stop_second(stop_second);
				}
			}

			if (m_scheduler.m_basetime.seconds() > stop_second && RLOOP == 1 && !m_paused)
			{
				why = "timers fire on, but none of them ends a frame";
				break;
			}
		}
	}
	catch (const device_scheduler::stop_reached &)
	{
		why = "no timer is left to end one";
	}
	catch (const device_scheduler::work_limit_reached &)
	{
		work_spent = true;
	}
	if (why || work_spent)
	{
		RLOOP = 0;
		// where the machine got to: its base time, not the time of a timer
		// caught firing (an overdue one's lies behind the base)
		m_scheduler.slice_unwound();
		const attotime end = m_scheduler.time();
		const std::string from = start.as_string(3);
		const std::string to = end.is_never() ? std::string("the end of emulated time") : std::string(end.as_string(3)) + " s";
		// at the end of the range every expiry reads as never: no timer is to blame
		if (end.is_never() || end.seconds() >= ATTOTIME_MAX_SECONDS - device_scheduler::TIME_RANGE_MARGIN_SECONDS)
			throw emu_fatalerror("No frame ended from %s s to %s: emulated time has run out (it ends at %d s)", from, to,
					int(ATTOTIME_MAX_SECONDS));
		if (work_spent)
			throw emu_fatalerror("No frame ended within %d units of scheduler work (timer fires, and slices that no timer's expiry ended), "
					"from %s s to %s: timers fire too often for emulated time to move on", int(FRAME_WORK_LIMIT), from, to);
		throw emu_fatalerror("No frame ended in %s s of emulated time, from %s s to %s: %s", (end - start).as_string(3), from, to, why);
	}

	if ((!m_hard_reset_pending && !m_exit_pending) || m_saveload_schedule != saveload_schedule::NONE)
		return;
	// a hard reset whose machine could not start leaves this one running
	if (!m_exit_pending && m_manager && !m_manager->can_restart(*this))
	{
		m_hard_reset_pending = false;
		return;
	}

	m_current_phase = machine_phase::EXIT;
	m_sound->mute(true, sound_manager::MUTE_REASON_UI);
	write_exit_files();
	call_notifiers(MACHINE_NOTIFY_EXIT);
	util::archive_file::cache_clear();
	m_logfile.reset();
	ENDEXEC = 1;
}


//**************************************************************************
//  notifiers and log callbacks
//**************************************************************************

void running_machine::add_notifier(machine_notification event, machine_notify_delegate callback, bool first)
{
	// before the machine runs; a machine that is not yet run counts as
	// initialising
	if (m_current_phase > machine_phase::INIT)
		throw emu_fatalerror("Can only call running_machine::add_notifier at init time!");

	auto item = std::make_unique<notifier_callback_item>(std::move(callback));
	if (first || event == MACHINE_NOTIFY_EXIT)
		m_notifier_list[event].push_front(std::move(item));
	else
		m_notifier_list[event].push_back(std::move(item));
}

void running_machine::call_notifiers(machine_notification which)
{
	for (const auto &cb : m_notifier_list[which])
		cb->m_func();
}

void running_machine::add_logerror_callback(logerror_callback callback)
{
	if (m_current_phase > machine_phase::INIT)
		throw emu_fatalerror("Can only call running_machine::add_logerror_callback at init time!");
	m_string_buffer.reserve(1024);
	m_logerror_list.push_back(std::make_unique<logerror_callback_item>(std::move(callback)));
}

void running_machine::strlog(const char *str) const
{
	for (const auto &cb : m_logerror_list)
		cb->m_func(str);
}

void running_machine::logfile_callback(const char *buffer)
{
	if (m_logfile)
	{
		m_logfile->puts(buffer);
		m_logfile->flush();
	}
}


//**************************************************************************
//  requests
//**************************************************************************

void running_machine::pause()
{
	if (m_paused)
		return;
	m_paused = true;
	call_notifiers(MACHINE_NOTIFY_PAUSE);
}

void running_machine::resume()
{
	if (!m_paused)
		return;
	m_paused = false;
	call_notifiers(MACHINE_NOTIFY_RESUME);
}

void running_machine::toggle_pause()
{
	if (paused())
	{
		rewind_invalidate();
		resume();
	}
	else
	{
		pause();
	}
}

void running_machine::schedule_exit()
{
	m_exit_pending = true;
	m_scheduler.eat_all_cycles();

	// an auto-save is written before the machine ends: a state in the
	// slot's way that this session may not replace is kept beside it first
	if (options().bool_value("autosave") && (m_system.flags & machine_flags::SUPPORTS_SAVE) && m_scheduler.time() > attotime::zero)
		schedule_save(auto_slot_name());
}

void running_machine::schedule_hard_reset()
{
	m_hard_reset_pending = true;
	m_scheduler.eat_all_cycles();
}

void running_machine::schedule_soft_reset()
{
	m_soft_reset_timer->adjust(attotime::zero);

	// the timer must be able to fire
	resume();
	m_scheduler.eat_all_cycles();
}

void running_machine::debug_break()
{
	if ((debug_flags & DEBUG_FLAG_ENABLED) && m_debugger)
		m_debugger->debug_break();
}

void running_machine::popup_show(std::string &&text)
{
	// one pop-up shows at a time, and a later one would hide what the start
	// said before it
	if (m_start_notes_open)
	{
		if (std::find(m_start_notes.begin(), m_start_notes.end(), text) != m_start_notes.end())
			return;
		m_start_notes.push_back(text);
		text.clear();
		for (const std::string &note : m_start_notes)
			text += (text.empty() ? "" : "\n") + note;
	}
	const int seconds = int(text.length() / 40) + 2;
	if (m_ui)
		m_ui->popup_time_string(seconds, std::move(text));
}

void running_machine::popup_clear()
{
	m_start_notes.clear();
	if (m_ui)
		m_ui->popup_time_string(0, " ");
}

std::uint32_t running_machine::rand() noexcept
{
	m_rand_seed = 1'664'525 * m_rand_seed + 1'013'904'223;

	// the low bits of this generator are poor, so the halves swap
	return (m_rand_seed >> 16) | (m_rand_seed << 16);
}
