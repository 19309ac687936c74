// The host layer as the emulation core calls it: set-up for a machine, input
// polling at the start of a host frame, the end-of-frame update, sound,
// fonts, debugger and the host's own command-line verbs.
#ifndef KIRO_HOST_SERVICES_OSDEPEND_H
#define KIRO_HOST_SERVICES_OSDEPEND_H

#include "host/services/modules.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class device_t;
class emu_options;
class input_type_entry;
class media_host;
class running_machine;
namespace ui { struct menu_item; }

class osd_interface
{
public:
	virtual ~osd_interface() = default;

	// video, sound, input and other modules for this machine
	virtual void init(running_machine &machine) = 0;
	// draws the finished frame; the host frame ends here
	virtual void update(bool skip_redraw) = 0;
	// pending host events and one poll of the host input
	virtual void input_update() = 0;
	virtual void set_verbose(bool print_verbose) { (void)print_verbose; }

	virtual void init_debugger() {}
	virtual void wait_for_debugger(device_t &device, bool firststop) { (void)device; (void)firststop; }

	// sound: one block of interleaved 16-bit stereo frames, the master
	// volume in decibels (0 loudest, -32 silent), and whether there is
	// no sound output at all
	virtual void update_audio_stream(const std::int16_t *buffer, int samples_this_frame) { (void)buffer; (void)samples_this_frame; }
	virtual void set_mastervolume(int attenuation) { (void)attenuation; }
	virtual bool no_sound() { return false; }

	// the host may change default input sequences before they are used
	virtual void customize_input_type_list(std::vector<input_type_entry> &typelist) { (void)typelist; }
	// adds the platform layer's option rows to a fresh option set, as the
	// front end writes them back into the main settings file
	virtual void setup_osd_specific_emu_options(emu_options &opts) { (void)opts; }
	virtual void add_audio_to_recording(const std::int16_t *buffer, int samples_this_frame) { (void)buffer; (void)samples_this_frame; }

	// the host layer's own sliders as slider menu items; the list stays
	// empty when the layer has none
	virtual void get_slider_list(std::vector<ui::menu_item> &sliders) { (void)sliders; }

	virtual osd_font::ptr font_alloc() { return nullptr; }
	virtual bool get_font_families(std::string const &font_path, std::vector<std::pair<std::string, std::string>> &result) { (void)font_path; (void)result; return false; }

	// the host's own view of the disc drive (a host's disc list), or none
	virtual media_host *media() { return nullptr; }

	// true when the host layer handled the command-line verb
	virtual bool execute_command(const char *command) { (void)command; return false; }
	virtual std::unique_ptr<osd_midi_device> create_midi_device() { return nullptr; }
};

#endif // KIRO_HOST_SERVICES_OSDEPEND_H
