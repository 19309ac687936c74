#include "host/retro_osd.h"

#include "emu/input.h"
#include "emu/ioport.h"
#include "emu/machine.h"
#include "host/host_globals.h"
#include "host/work_queue.h"

#include <cstdio>

retro_osd_interface::retro_osd_interface(retro_options &options) :
	osd_common_t(options),
	m_options(options)
{
}

retro_osd_interface::~retro_osd_interface() = default;

void retro_osd_interface::init(running_machine &machine)
{
	osd_common_t::init(machine);
	osd_num_processors = 0;
	init_subsystems();
	retro_switch_to_main_thread();
	if (machine.options().int_value("oslog"))
		machine.add_logerror_callback(running_machine::logerror_callback(&retro_osd_interface::output_oslog, this));
}

void retro_osd_interface::update(bool skip_redraw)
{
	osd_common_t::update(skip_redraw);
	// the host frame ends with this frame
	RLOOP = 0;
}

void retro_osd_interface::input_update()
{
	if (input_poll_cb)
		input_poll_cb();
}

void retro_osd_interface::customize_input_type_list(std::vector<input_type_entry> &typelist)
{
	// TAB, or SELECT with BUTTON3 on the first pad; ESC, or SELECT with START
	static const input_seq configure{ input_code(0x1001003E), input_code(0x500000EA), input_code(0x400100A2), input_code(0x40010083) };
	static const input_seq cancel{ input_code(0x10010039), input_code(0x500000EA), input_code(0x400100A2), input_code(0x400100A1) };
	for (input_type_entry &entry : typelist)
	{
		if (int(entry.type()) == 174)
			entry.defseq(SEQ_TYPE_STANDARD) = configure;
		else if (int(entry.type()) == 203)
			entry.defseq(SEQ_TYPE_STANDARD) = cancel;
	}
}

void retro_osd_interface::video_register()
{
	video_options_add("soft", nullptr);
}

bool retro_osd_interface::window_init()
{
	osd_printf_verbose("Enter sdlwindow_init\n");
	osd_printf_verbose("Leave sdlwindow_init\n");
	return true;
}

void retro_osd_interface::video_exit()
{
	window_exit();
}

void retro_osd_interface::window_exit()
{
	// the windows come with the frame side
}

void retro_osd_interface::output_oslog(const char *buffer)
{
	std::fputs(buffer, stderr);
}
