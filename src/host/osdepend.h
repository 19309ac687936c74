// The host layer as the emulation core calls it: set-up for a machine, input
// polling at the start of a host frame and the end-of-frame update.
#ifndef KIRO_HOST_OSDEPEND_H
#define KIRO_HOST_OSDEPEND_H

#include <cstdint>
#include <vector>

class input_type_entry;
class running_machine;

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
	// may change the default input types before they take effect
	virtual void customize_input_type_list(std::vector<input_type_entry> &typelist) { (void)typelist; }

	// sound: one block of interleaved 16-bit stereo frames, the master
	// volume in decibels (0 loudest, -32 silent), and whether there is
	// no sound output at all
	virtual void update_audio_stream(const std::int16_t *buffer, int samples_this_frame) { (void)buffer; (void)samples_this_frame; }
	virtual void set_mastervolume(int attenuation) { (void)attenuation; }
	virtual bool no_sound() { return false; }
	virtual void add_audio_to_recording(const std::int16_t *buffer, int samples_this_frame) { (void)buffer; (void)samples_this_frame; }
};

#endif // KIRO_HOST_OSDEPEND_H
