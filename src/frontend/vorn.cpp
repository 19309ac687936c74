/*
 * Turns the configured system name into a running machine, steps it frame by frame and replaces it
 * when it ends. execute builds the machine into the retro_ globals, the manager's overrides give
 * it its user interface, cheats and favourites, and retro_main_loop frees it and calls execute
 * again once a frame has ended it. A newly chosen system travels from m_new_driver_pending through
 * the system name option into the next start. g_start_failed links the steps: it holds back frames
 * and the exit call in retro_finish. free_machineconfig has to come before another execute, which
 * overwrites the globals without deleting what they held.
 */
#include "frontend/vorn.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/schedule.h"
#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "emu/media/image_interface.h"
#include "emu/media/romload.h"
#include "emu/render.h"
#include "emu/validity/validity.h"
#include "emu/video/video.h"
#include "frontend/cheat.h"
#include "frontend/favorites.h"
#include "frontend/inifile.h"
#include "frontend/ui/selector/selgame.h"
#include "frontend/ui/selector/simpleselgame.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/ui.h"
#include "frontend/ui/utils.h"
#include "frontend/vorn_options.h"
#include "host/services/app_info.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/archive/archive.h"
#include "util/language.h"
#include "util/options/option_table.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Stands for "no system": execute falls back to it when the options name none.
extern const game_driver driver____empty;

vorn_machine_manager *vorn_machine_manager::s_manager = nullptr;
vorn_machine_manager *retro_manager = nullptr;
// Filled by execute and deleted by free_machineconfig. They are plain owning pointers, so nothing
// else may delete them.
machine_config *retro_global_config = nullptr;
running_machine *retro_global_machine = nullptr;

namespace {

// set when the current machine's start failed; it never runs a frame
bool g_start_failed = false;

// The constructor installs this as the emulator's chooser hook. It returns quietly while there is
// no manager, no user interface or no renderer, since it needs all three.
void show_ui_chooser(running_machine &machine)
{
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	if (!manager || !manager->ui() || !machine.has_render())
		return;
	if (machine.options().ui() == emu_options::ui_option::simple)
		ui::simple_menu_select_game::force_game_select(*manager->ui(), machine.render().ui_container());
	else
		ui::menu_select_game::force_game_select(*manager->ui(), machine.render().ui_container());
}

} // anonymous namespace

// The arguments count on the first call alone; later calls return the existing manager and ignore
// them.
vorn_machine_manager *vorn_machine_manager::instance(emu_options &options, osd_interface &osd)
{
	if (!s_manager)
		s_manager = new vorn_machine_manager(options, osd);
	return s_manager;
}

vorn_machine_manager::vorn_machine_manager(emu_options &options, osd_interface &osd) :
	machine_manager(options, osd),
	m_plugins(std::make_unique<plugin_options>())
{
	emulator_info::s_ui_chooser = &show_ui_chooser;
}

vorn_machine_manager::~vorn_machine_manager()
{
	// The global pointers are cleared before the members go, so code run by a member's destructor
	// finds no manager instead of a half-destroyed one. The favourites and ini managers were built
	// from the user interface's options, so they go before m_ui.
	m_plugin_menus.clear();
	if (s_manager == this)
		s_manager = nullptr;
	if (retro_manager == this)
		retro_manager = nullptr;
	m_favorite.reset();
	m_inifile.reset();
	m_cheat.reset();
	m_ui.reset();
	m_plugins.reset();
}

std::vector<std::string> vorn_machine_manager::split(const std::string &text, char sep)
{
	return tokenize(text, sep);
}

// Sets the start flags in layers, the later one winning: plugin.ini, then "plugin", then
// "noplugin", then "console". A plugin named in both lists ends up off, but "console" switches its
// own plugin on again.
void vorn_machine_manager::start_luaengine()
{
	if (options().bool_value("plugins"))
	{
		path_iterator iter(options().value("pluginspath"));
		std::string pluginpath;
		while (iter.next(pluginpath))
			m_plugins->scan_directory(osd_subst_env(pluginpath), true);

		emu_file file(options().value("inipath"), OPEN_FLAG_READ);
		// open returns an error condition, so the negated test means the file was opened. A
		// missing plugin.ini is passed over without a message.
		if (!file.open("plugin.ini"))
		{
			try
			{
				m_plugins->parse_ini_file(static_cast<util::core_file &>(file));
			}
			catch (const options_exception &)
			{
				// A file that cannot be parsed is reported and the start goes on, unlike an
				// unknown plugin name below, which is fatal.
				osd_printf_error("**Error loading plugin.ini**\n");
			}
		}

		for (const std::string &name : split(options().value("plugin") ? options().value("plugin") : "", ','))
		{
			plugin_options::plugin *const found = m_plugins->find(name);
			if (!found)
				fatalerror("Fatal error: Could not load plugin: %s\n", name);
			found->m_start = true;
		}
		for (const std::string &name : split(options().value("noplugin") ? options().value("noplugin") : "", ','))
		{
			plugin_options::plugin *const found = m_plugins->find(name);
			if (!found)
				fatalerror("Fatal error: Unknown plugin: %s\n", name);
			found->m_start = false;
		}
	}

	if (options().bool_value("console"))
	{
		plugin_options::plugin *const found = m_plugins->find("console");
		if (!found)
			fatalerror("Fatal error: Console plugin not found.\n");
		found->m_start = true;
	}
	// there is no scripting engine: nothing runs
}

int vorn_machine_manager::execute()
{
	// The choice has already reached the system name option by now; left set, it would count as
	// pending again at the next restart.
	m_new_driver_pending = nullptr;
	g_start_failed = false;

	const game_driver *system = vorn_options::system(options());
	if (!system)
		system = &driver____empty;
	const bool empty = system == &driver____empty;

	if (options().bool_value("readconfig"))
	{
		options().revert(110, 0);
		std::ostringstream errors;
		vorn_options::parse_standard_inis(options(), errors, nullptr);
	}

	if (!empty)
	{
		validity_checker valid(options(), true);
		valid.set_verbose(false);
		valid.check_shared_source(*system);
	}

	retro_global_config = new machine_config(*system, options());
	retro_global_machine = new running_machine(*retro_global_config, *this);
	set_machine(retro_global_machine);

	const int result = retro_global_machine->run(empty);
	// If run throws, this line is not reached and the flag stays false; retro_main_loop sets it in
	// its handlers for that case.
	g_start_failed = result != 0;
	// Cleared after run has returned, so whatever run calls back into still sees a first run.
	m_firstrun = false;
	return result;
}

ui_manager *vorn_machine_manager::create_ui(running_machine &machine)
{
	std::unique_ptr<vorn_ui_manager> ui = s_ui_factory ? s_ui_factory(machine) : std::make_unique<vorn_ui_manager>(machine);
	// The new interface is in place before the old one is destroyed, so m_ui does not point at a
	// dying object meanwhile.
	std::swap(m_ui, ui);
	ui.reset();
	m_ui->init();
	machine.add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(&vorn_machine_manager::reset, this));
	// every frame the video manager draws draws the user interface over it
	machine.video().set_draw_user_interface(&emulator_info::draw_user_interface);
	m_ui->set_startup_text("Initializing...", true);
	return m_ui.get();
}

// Needs create_ui to have run, as both managers are built from the options of m_ui, which is not
// tested here.
void vorn_machine_manager::create_custom(running_machine &machine)
{
	auto inifile = std::make_unique<inifile_manager>(m_ui->options());
	std::swap(m_inifile, inifile);
	inifile.reset();

	// The lambda captures nothing, so the manager travels as the timer's pointer argument and is
	// cast back inside.
	m_autoboot_timer = machine.scheduler().timer_alloc(
			[] (void *ptr, std::int32_t param) { static_cast<vorn_machine_manager *>(ptr)->autoboot_callback(ptr, param); },
			"vorn_machine_manager::autoboot_callback", this);

	auto favorite = std::make_unique<favorite_manager>(m_ui->options());
	std::swap(m_favorite, favorite);
	favorite.reset();
}

void vorn_machine_manager::load_cheatfiles(running_machine &machine)
{
	auto cheat = std::make_unique<cheat_manager>(machine);
	std::swap(m_cheat, cheat);
	cheat.reset();
}

void vorn_machine_manager::ui_initialize(running_machine &machine)
{
	if (!m_ui)
		return;
	m_ui->initialize(machine);
	m_ui->display_startup_screens(m_firstrun);
}

void vorn_machine_manager::before_load_settings(running_machine &)
{
}

void vorn_machine_manager::update_machine()
{
}

// The files of the machine the reset would build are looked for before the
// running one ends: a start that cannot find them would leave the session
// with no machine at all.
bool vorn_machine_manager::can_restart(running_machine &machine)
{
	// Makes the same choice as the next start: a pending system first, else the configured one.
	// With neither, the empty system is due, which needs no files.
	const game_driver *const system = m_new_driver_pending ? m_new_driver_pending : vorn_options::system(options());
	if (!system || system == &driver____empty)
		return true;
	rom_load_manager::unusable_files missing;
	try
	{
		const machine_config config(*system, options());
		missing = rom_load_manager::unusable_start_files(config);
	}
	catch (const std::exception &)
	{
		return true; // the start reports what it meets
	}
	if (missing.empty())
		return true;

	osd_printf_error("Hard reset left out: for %s, %s (in %s); the running machine goes on\n",
			system->name, rom_load_manager::describe_files(missing), options().value("rompath"));
	machine.popup_message(util::lang_translate("Hard reset refused: %s"), rom_load_manager::describe_files(missing, 50));
	if (m_new_driver_pending)
	{
		// the running system stays the one a later reset builds
		m_new_driver_pending = nullptr;
		// A failure to put the name back is swallowed, because the refusal must still reach the
		// caller as false.
		try
		{
			options().set_system_name(std::string(machine.system().name));
		}
		catch (const std::exception &)
		{
		}
	}
	return false;
}

void vorn_machine_manager::reset()
{
	// With "autoboot_delay" at 2 the timer fires once after two seconds; the period of
	// attotime::never keeps it from repeating.
	if (m_autoboot_timer)
		m_autoboot_timer->adjust(attotime(options().int_value("autoboot_delay"), 0), 0, attotime::never);
}

void vorn_machine_manager::autoboot_callback(void *, std::int32_t)
{
	// "autoboot_command" and "autoboot_script" are accepted and not run
}

// Judges by the image option's text, not by what is mounted. The result refers to the names
// without copying them, so it must not be kept beyond the machine.
std::vector<std::reference_wrapper<const std::string>> vorn_machine_manager::missing_mandatory_images()
{
	std::vector<std::reference_wrapper<const std::string>> result;
	if (!machine())
		return result;
	for (device_image_interface &image : image_interface_enumerator(machine()->root_device()))
	{
		if (image.must_be_loaded() && options().image_option(image.instance_name()).value().empty())
			result.push_back(std::cref(image.instance_name()));
	}
	return result;
}

// Follows the order retro_main_loop uses: a pending system, then an exit, which gives an empty
// name, then the configured system again.
const char *vorn_machine_manager::next_system_name(bool &pending) const
{
	pending = m_new_driver_pending != nullptr;
	if (m_new_driver_pending)
		return m_new_driver_pending->name;
	if (machine() && machine()->exit_pending())
		return "";
	return options().system_name();
}


void emulator_info::draw_user_interface(running_machine &machine)
{
	// The manager outlives its machines, so its interface may still belong to an earlier one; the
	// address comparison keeps that one from drawing over this machine.
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	if (!manager || !manager->ui() || &manager->ui()->machine() != &machine || !machine.has_render())
		return;
	manager->ui()->update_and_render(machine.render().ui_container());
}

void emulator_info::periodic_check()
{
}

bool emulator_info::frame_hook()
{
	return false;
}

bool emulator_info::standalone()
{
	return false;
}



bool retro_start_failed()
{
	return g_start_failed;
}

int retro_execute()
{
	// Any non-zero value counts as a failed start, so retro_main_loop would report this as "exit
	// code 3".
	if (!retro_manager)
		return 3;
	return retro_manager->execute();
}

void free_machineconfig()
{
	// The machine goes before the configuration it was built on. Deleting null does nothing, so a
	// repeated call does no harm.
	delete retro_global_machine;
	retro_global_machine = nullptr;
	delete retro_global_config;
	retro_global_config = nullptr;
	if (vorn_machine_manager *const manager = vorn_machine_manager::instance())
		manager->set_machine(nullptr);
}

void free_man()
{
	// the core may be unloaded next: no system list builder may outlive it
	ui::system_list::instance().reset_cache();
	util::archive_file::cache_clear();
	// the single instance goes even when a verb start never recorded it
	delete vorn_machine_manager::instance();
	retro_manager = nullptr;
}

namespace {

std::string restart_failed(const char *why)
{
	return std::string("Restart failed: ") + why;
}

// The clock scales the user set in the session (the overclock option or a
// slider), by device; a power-on keeps them.
std::vector<std::pair<std::string, double>> clock_scales(running_machine &machine)
{
	std::vector<std::pair<std::string, double>> scales;
	for (device_t &device : device_enumerator(machine.root_device()))
		scales.emplace_back(device.tag(), device.clock_scale());
	return scales;
}

void set_clock_scales(running_machine &machine, const std::vector<std::pair<std::string, double>> &scales)
{
	// Devices are matched by tag, and a tag the new machine lacks is skipped.
	for (const auto &[tag, scale] : scales)
		if (device_t *const device = machine.root_device().subdevice(tag))
			device->set_clock_scale(scale);
}

} // anonymous namespace

std::string retro_main_loop(retro_restart *restarted)
{
	if (restarted)
		*restarted = retro_restart::none;
	running_machine *const machine = retro_global_machine;
	if (!machine || !retro_manager || g_start_failed)
		return std::string();

	machine->retro_loop();
	// Any other value means the machine goes on, and the frame step ends here.
	if (ENDEXEC != 1)
		return std::string();
	// Cleared at once, or the next frame step would restart the new machine too.
	ENDEXEC = 0;

	// What the restart needs from the old machine and the manager is read here, before
	// free_machineconfig deletes the machine and execute clears the pending choice.
	vorn_machine_manager &manager = *retro_manager;
	const game_driver *const pending = manager.new_driver_pending();
	const bool exited = machine->exit_pending();
	// a hard reset of the same system powers it on again: no start-up
	// state, and the speed the session set
	const bool power_on = !pending && !exited;
	std::vector<std::pair<std::string, double>> scales;
	// Copied out by tag, because the devices are destroyed with their machine.
	if (power_on)
		scales = clock_scales(*machine);
	if (pending)
	{
		manager.options().set_system_name(std::string(pending->name));
		manager.set_first_run(true);
	}
	else if (exited)
	{
		// An empty name is what makes execute start the empty system.
		manager.options().set_system_name(std::string());
	}
	if (!pending)
		RLOOP = 0;

	free_machineconfig();

	if (!pending)
	{
		osd_printf_verbose("exit scope, restart empty driver\n");
	}

	int result = 0;
	// Set for the length of this start alone: both handlers and the normal path clear it again.
	manager.set_power_on_restart(power_on);
	try
	{
		result = retro_execute();
	}
	catch (const std::exception &e)
	{
		manager.set_power_on_restart(false);
		// Later frame steps return at once on this flag, so a machine left half started is not
		// run.
		g_start_failed = true;
		return restart_failed(e.what());
	}
	catch (...)
	{
		manager.set_power_on_restart(false);
		g_start_failed = true;
		return restart_failed("unknown exception");
	}
	manager.set_power_on_restart(false);
	if (result != 0)
	{
		char code[32];
		std::snprintf(code, sizeof(code), "exit code %d", result);
		return restart_failed(code);
	}
	// as a content start sets the speed: once the machine has started
	if (power_on && retro_global_machine)
		set_clock_scales(*retro_global_machine, scales);
	if (restarted)
		*restarted = power_on ? retro_restart::power_on : retro_restart::system_start;
	return std::string();
}

// The machine's exit runs first, while its configuration and the manager still exist; then the
// machine goes, and the manager last. The flag is cleared between them so that a new session does
// not begin as failed.
void retro_finish()
{
	osd_printf_verbose("retro_finish begin\n");
	// a machine whose start failed has already run its exit
	if (retro_global_machine && !g_start_failed)
		retro_global_machine->retro_machineexit();
	free_machineconfig();
	g_start_failed = false;
	free_man();
	osd_printf_verbose("retro_finish end\n");
}
