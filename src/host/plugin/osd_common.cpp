/*
 * Joins the running machine to the host's modules for monitors, input, sound, fonts, MIDI,
 * debugger and outputs. register_options must come first, as it fills the module manager that the
 * later selection draws on. init then stores the machine, and init_subsystems selects the modules,
 * initialises them and creates the input devices. After that most calls are passed to the selected
 * module, or do nothing when there is none. When the machine exits, the modules are closed before
 * the subsystems.
 */
#include "host/plugin/osd_common.h"

#include "emu/machine/machine.h"
#include "emu/machine/output.h"
#include "emu/video/video.h"
#include "host/plugin/host_globals.h"
#include "host/plugin/monitor_retro.h"
#include "emu/machine/netdev.h"
#include "host/plugin/null_modules.h"
#include "host/plugin/retro_output.h"
#include "host/plugin/sound_retro.h"
#include "host/plugin/input_retro.h"
#include "util/text/strformat.h"

#include <cstdio>
#include <string>

osd_common_t::osd_common_t(osd_options &options) :
	m_options(options)
{
	// Makes this object a receiver of the program's text output; the destructor takes it off
	// again.
	osd_output::push(this);
}

osd_common_t::~osd_common_t()
{
	osd_output::pop(this);
	// the option set outlives this object: give it back its own texts
	for (auto const &[key, desc] : m_option_descs)
		m_options.set_description(key, desc.original);
	// Only now may the built texts go: until the loop above has run, the option set still points
	// into them.
	m_option_descs.clear();
	m_video_names.clear();
}

void osd_common_t::register_options()
{
	const module_factory *const modules[] = {
		&FONT_NONE, &SOUND_RETRO, &SOUND_NONE, &MONITOR_RETRO, &DEBUG_NONE, &NETDEV_NONE, &MIDI_NONE,
		&KEYBOARDINPUT_RETRO, &KEYBOARD_NONE, &MOUSEINPUT_RETRO, &MOUSE_NONE,
		&LIGHTGUNINPUT_RETRO, &LIGHTGUN_NONE, &JOYSTICKINPUT_RETRO, &JOYSTICK_NONE, &OUTPUT_NONE };
	// Registration comes before the loop below, which asks the manager for the names it knows.
	for (const module_factory *factory : modules)
		m_mod_man.register_module(*factory);

	const char *const provider_options[] = {
		"monitorprovider", "uifontprovider", "keyboardprovider", "mouseprovider", "lightgunprovider",
		"joystickprovider", "sound", "debugger", "output" };
	for (const char *option : provider_options)
	{
		// Room for 20 names per option, the same limit that is passed to the manager.
		const char *names[20];
		int num = 0;
		m_mod_man.get_module_names(option, 20, num, names);
		update_option(option, std::vector<const char *>(names, names + num));
	}

	video_options_add("none", nullptr);
	video_register();
	update_option("video", m_video_names);
}

void osd_common_t::update_option(const std::string &key, const std::vector<const char *> &values)
{
	// the option set keeps a pointer to the text: the first object's text
	// must not be the base of the next one's
	auto found = m_option_descs.find(key);
	if (found == m_option_descs.end())
	{
		const char *const current = m_options.description(key);
		found = m_option_descs.emplace(key, option_description{ current, std::string() }).first;
	}
	std::string text = found->second.original ? found->second.original : "";
	for (std::size_t i = 0; i < values.size(); ++i)
	{
		// The last name is joined with " or ", the others with commas: three names read "a, b or
		// c", two read "a or b".
		if (i)
			text.append(i + 1 == values.size() ? " or " : ", ");
		text.append(values[i]);
	}
	found->second.text = std::move(text);
	// The pointer is taken from the stored record, not from the local string, whose buffer would
	// not outlive this call.
	m_options.set_description(key, found->second.text.c_str());
}

void osd_common_t::video_options_add(const char *name, void *)
{
	// Only the pointer is kept, so the name must live as long as this object, as a string literal
	// does.
	m_video_names.push_back(name);
}

// Turns an option's value into a module. "auto" and names not registered for the type both become
// an empty name, which leaves the choice to the manager.
osd_module *osd_common_t::select_module_options(const core_options &opts, const std::string &opt_name)
{
	std::string wanted;
	if (opts.exists(opt_name))
	{
		const char *const value = opts.value(opt_name);
		wanted = value ? value : "";
	}
	if (wanted == "auto")
	{
		wanted.clear();
	}
	else if (!m_mod_man.type_has_name(opt_name, wanted))
	{
		osd_printf_warning("Value %s not supported for option %s - falling back to auto\n", wanted, opt_name);
		wanted.clear();
	}
	return m_mod_man.select_module(opt_name, wanted);
}

void osd_common_t::init(running_machine &machine)
{
	m_machine = &machine;
	if (machine.options().int_value("verbose"))
		set_verbose(true);
	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(&osd_common_t::osd_exit, this));
	const int watchdog_seconds = machine.options().exists("watchdog") ? machine.options().int_value("watchdog") : 0;
	// Zero, or no such option, means no watchdog; update checks for that.
	if (watchdog_seconds != 0)
	{
		m_watchdog = std::make_unique<osd_watchdog>();
		m_watchdog->setTimeout(watchdog_seconds);
	}
}

void osd_common_t::init_subsystems()
{
	m_monitor_module = select_module_options<monitor_module>(options(), "monitorprovider");
	// Initialised ahead of the other modules so that the monitors exist when video_init runs.
	// monitor_module_base::init returns early if it is called again.
	if (m_monitor_module)
		m_monitor_module->init(options());

	// the start fails, the host process lives on
	if (!video_init())
	{
		video_exit();
		throw emu_fatalerror("video_init: Initialization failed!");
	}

	m_keyboard_input = select_module_options<input_module>(options(), "keyboardprovider");
	m_mouse_input = select_module_options<input_module>(options(), "mouseprovider");
	m_lightgun_input = select_module_options<input_module>(options(), "lightgunprovider");
	m_joystick_input = select_module_options<input_module>(options(), "joystickprovider");

	m_font_module = select_module_options<font_module>(options(), "uifontprovider");

	m_sound = select_module_options<sound_module>(options(), "sound");
	// The rate and latency are set before the manager's init below, so the sound module can read
	// them while starting.
	if (m_sound)
	{
		m_sound->m_sample_rate = options().int_value("samplerate");
		m_sound->m_audio_latency = options().int_value("audio_latency");
	}

	m_debugger = select_module_options<debug_module>(options(), "debugger");
	select_module_options(options(), "netdevprovider");
	m_midi = select_module_options<midi_module>(options(), "midiprovider");

	m_output = select_module_options<output_module>(options(), "output");
	if (m_output)
		m_output->m_machine = m_machine;
	// The notifier is a static function, so the object travels along as its parameter.
	m_machine->output().set_global_notifier(&osd_common_t::output_notifier_callback, this);

	// Runs once every role has been selected; the input devices are created after it, from
	// initialised modules.
	m_mod_man.init(options());
	input_init();

	// Added last, so a pause or resume reaches the input modules only after they are set up.
	m_machine->add_notifier(MACHINE_NOTIFY_PAUSE, machine_notify_delegate(&osd_common_t::input_pause, this));
	m_machine->add_notifier(MACHINE_NOTIFY_RESUME, machine_notify_delegate(&osd_common_t::input_resume, this));
}

void osd_common_t::output_notifier_callback(const char *outname, std::int32_t value, void *param)
{
	auto *const self = static_cast<osd_common_t *>(param);
	if (self->m_output)
		self->m_output->notify(outname, value);
}

void osd_common_t::update(bool)
{
	// Each update restarts the watchdog's count.
	if (m_watchdog)
		m_watchdog->reset();
	update_slider_list();
}

void osd_common_t::init_debugger()
{
	if (m_debugger && m_machine)
		m_debugger->init_debugger(*m_machine);
}

void osd_common_t::wait_for_debugger(device_t &device, bool firststop)
{
	if (m_debugger)
		m_debugger->wait_for_debugger(device, firststop);
}

void osd_common_t::debugger_update()
{
	if (m_debugger)
		m_debugger->debugger_update();
}

void osd_common_t::update_audio_stream(const std::int16_t *buffer, int samples_this_frame)
{
	// The first argument is true only while a machine with video runs throttled; the order of the
	// tests keeps video() from being called without one.
	if (m_sound)
		m_sound->update_audio_stream(m_machine && m_machine->has_video() && m_machine->video().throttled(), buffer, samples_this_frame);
}

void osd_common_t::set_mastervolume(int attenuation)
{
	if (m_sound)
		m_sound->set_mastervolume(attenuation);
}

bool osd_common_t::no_sound()
{
	// Answers from the option text, not from m_sound, so it also works before any module is
	// selected. A null value counts as sound wanted.
	const char *const value = m_options.value("sound");
	return value && std::string_view(value) == "none";
}

osd_font::ptr osd_common_t::font_alloc()
{
	return m_font_module ? m_font_module->font_alloc() : nullptr;
}

bool osd_common_t::get_font_families(std::string const &font_path, std::vector<std::pair<std::string, std::string>> &result)
{
	return m_font_module && m_font_module->get_font_families(font_path, result);
}

std::unique_ptr<osd_midi_device> osd_common_t::create_midi_device()
{
	return m_midi ? m_midi->create_midi_device() : nullptr;
}

// True means the command was recognised, even if its module is absent or fails its probe; false,
// also given for a null command, means it is not one of these.
bool osd_common_t::execute_command(const char *command)
{
	std::string_view const name(command ? command : "");
	if (name == "listnetwork")
	{
		osd_module *const module = select_module_options(options(), "netdevprovider");
		if (!module || !module->probe())
			return true;
		module->init(options());
		osd_list_network_adapters();
		module->exit();
		return true;
	}
	if (name == "listmidi")
	{
		osd_module *const module = select_module_options(options(), "midiprovider");
		// osd_module and midi_module are separate bases of the same object, so crossing from one
		// to the other needs a dynamic_cast.
		auto *const midi = dynamic_cast<midi_module *>(module);
		if (!module || !midi || !module->probe())
			return true;
		module->init(options());
		midi->list_midi_devices();
		module->exit();
		return true;
	}
	return false;
}

void osd_common_t::input_resume()
{
	for (input_module *module : { m_keyboard_input, m_mouse_input, m_lightgun_input, m_joystick_input })
		if (module)
			module->resume();
}

void osd_common_t::input_pause()
{
	for (input_module *module : { m_keyboard_input, m_mouse_input, m_lightgun_input, m_joystick_input })
		if (module)
			module->pause();
}

bool osd_common_t::input_init()
{
	// Needs the machine stored by init; a role without a module is skipped.
	for (input_module *module : { m_keyboard_input, m_mouse_input, m_lightgun_input, m_joystick_input })
		if (module)
			module->input_init(*m_machine);
	return true;
}

void osd_common_t::osd_exit()
{
	m_mod_man.exit();
	exit_subsystems();
}

void osd_common_t::output_callback(osd_output_channel channel, util::detail::format_argument_pack<std::ostream> const &args)
{
	// a plug-in's own output belongs in the host's log, never on the host's
	// standard streams; verbose lines only when asked for
	if (!log_cb || (channel == OSD_OUTPUT_CHANNEL_VERBOSE && !m_print_verbose) || channel == OSD_OUTPUT_CHANNEL_DEBUG)
		return;
	// Formatting waits until the filter has passed, so dropped lines cost little.
	std::string const text = util::string_format(args);
	// Passed through "%s" so that a percent sign in the text, as in "50% done", is not taken for a
	// format.
	host_log(retro_output::level_of(channel), "%s", text.c_str());
}
