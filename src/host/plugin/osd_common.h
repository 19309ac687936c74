// The host-independent part of the platform object: it registers the host
// layer's modules, selects one of each kind by its provider option, starts
// and ends them, and once start-up is over prints the framework's messages.
#ifndef KIRO_HOST_PLUGIN_OSD_COMMON_H
#define KIRO_HOST_PLUGIN_OSD_COMMON_H

#include "frontend/ui/menuitem.h"
#include "host/plugin/osd_options.h"
#include "host/plugin/watchdog.h"
#include "host/services/input_module.h"
#include "host/services/modules.h"
#include "host/services/osdcore.h"
#include "host/services/osdepend.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class monitor_module;

class osd_common_t : public osd_interface, osd_output
{
public:
	explicit osd_common_t(osd_options &options);
	~osd_common_t() override;

	// osd_interface
	void init(running_machine &machine) override;
	void update(bool skip_redraw) override;
	void input_update() override = 0;
	void set_verbose(bool print_verbose) override { m_print_verbose = print_verbose; }
	void init_debugger() override;
	void wait_for_debugger(device_t &device, bool firststop) override;
	void update_audio_stream(const std::int16_t *buffer, int samples_this_frame) override;
	void set_mastervolume(int attenuation) override;
	bool no_sound() override;
	osd_font::ptr font_alloc() override;
	bool get_font_families(std::string const &font_path, std::vector<std::pair<std::string, std::string>> &result) override;
	bool execute_command(const char *command) override;
	std::unique_ptr<osd_midi_device> create_midi_device() override;
	void setup_osd_specific_emu_options(emu_options &opts) override { osd_setup_osd_specific_emu_options(opts); }

	virtual void register_options();
	virtual void debugger_update();
	virtual void init_subsystems();
	virtual bool video_init() { return true; }
	virtual void video_register() {}
	virtual bool window_init() { return true; }
	virtual void input_resume();
	virtual void exit_subsystems() { video_exit(); }
	virtual void video_exit() {}
	virtual void window_exit() {}
	virtual void osd_exit();
	virtual void video_options_add(const char *name, void *type);
	virtual osd_options &options() { return m_options; }
	virtual bool input_init();
	virtual void input_pause();
	// the platform layer's sliders, gathered from the renderers
	virtual void build_slider_list() {}
	virtual void update_slider_list() {}
	std::vector<ui::menu_item> get_slider_list() { return m_sliders; }
	void get_slider_list(std::vector<ui::menu_item> &sliders) override { sliders = m_sliders; }

	void output_callback(osd_output_channel channel, util::detail::format_argument_pack<std::ostream> const &args) override;

	running_machine *machine_ptr() const noexcept { return m_machine; }
	running_machine &machine() const { return *m_machine; }
	bool verbose() const noexcept { return m_print_verbose; }
	osd_module_manager &module_manager() noexcept { return m_mod_man; }
	const std::vector<const char *> &video_names() const noexcept { return m_video_names; }

	// the selected modules, null before init_subsystems
	font_module *font() const noexcept { return m_font_module; }
	sound_module *sound() const noexcept { return m_sound; }
	debug_module *debugger() const noexcept { return m_debugger; }
	midi_module *midi() const noexcept { return m_midi; }
	input_module *keyboard_input() const noexcept { return m_keyboard_input; }
	input_module *mouse_input() const noexcept { return m_mouse_input; }
	input_module *lightgun_input() const noexcept { return m_lightgun_input; }
	input_module *joystick_input() const noexcept { return m_joystick_input; }
	output_module *output() const noexcept { return m_output; }
	monitor_module *monitor() const noexcept { return m_monitor_module; }
	// the frame-update watchdog, when the option "watchdog" asks for one
	osd_watchdog *watchdog() const noexcept { return m_watchdog.get(); }

	// the module of the option's type named by its value; "auto", an
	// unknown value (with a warning) and a missing option give the first
	osd_module *select_module_options(const core_options &opts, const std::string &opt_name);

	template <class T>
	T *select_module_options(const core_options &opts, const std::string &opt_name)
	{
		return dynamic_cast<T *>(select_module_options(opts, opt_name));
	}

protected:
	// appends the names to the option's description, the last after " or "
	void update_option(const std::string &key, const std::vector<const char *> &values);

	running_machine *m_machine = nullptr;
	osd_options &m_options;
	bool m_print_verbose = false;
	osd_module_manager m_mod_man;

	font_module *m_font_module = nullptr;
	sound_module *m_sound = nullptr;
	debug_module *m_debugger = nullptr;
	midi_module *m_midi = nullptr;
	input_module *m_keyboard_input = nullptr;
	input_module *m_mouse_input = nullptr;
	input_module *m_lightgun_input = nullptr;
	input_module *m_joystick_input = nullptr;
	output_module *m_output = nullptr;
	monitor_module *m_monitor_module = nullptr;
	std::unique_ptr<osd_watchdog> m_watchdog;
	std::vector<ui::menu_item> m_sliders;

private:
	static void output_notifier_callback(const char *outname, std::int32_t value, void *param);

	struct option_description
	{
		const char *original;   // the option set's text before this object
		std::string text;       // the completed text the option set points to
	};

	std::vector<const char *> m_video_names;
	std::map<std::string, option_description> m_option_descs;
};

#endif // KIRO_HOST_PLUGIN_OSD_COMMON_H
