// The host layer as the emulation core calls it: set-up for a machine, input
// polling at the start of a host frame and the end-of-frame update.
#ifndef KIRO_HOST_OSDEPEND_H
#define KIRO_HOST_OSDEPEND_H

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
};

#endif // KIRO_HOST_OSDEPEND_H
