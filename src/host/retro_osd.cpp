#include "host/retro_osd.h"

#include "emu/input.h"
#include "emu/ioport.h"
#include "emu/machine.h"
#include "host/host_globals.h"
#include "host/input_retro.h"
#include "host/monitor_retro.h"
#include "host/video_retro.h"
#include "host/window.h"
#include "host/work_queue.h"

#include <cstdio>

namespace {

// The window's view of the monitor the monitor module picked.
class picked_monitor : public window_monitor
{
public:
	explicit picked_monitor(std::shared_ptr<osd_monitor_info> monitor) : m_monitor(std::move(monitor)) {}

	float aspect() override { return m_monitor->aspect(); }
	int width() override { return m_monitor->position_size().width; }
	int height() override { return m_monitor->position_size().height; }
	void refresh() override { m_monitor->refresh(); }

private:
	std::shared_ptr<osd_monitor_info> m_monitor;
};

std::shared_ptr<window_monitor> pick_window_monitor(int screen)
{
	if (!retro_global_osd || !retro_global_osd->monitor())
		return nullptr;
	std::shared_ptr<osd_monitor_info> monitor = retro_global_osd->monitor()->pick_monitor(retro_global_osd->options(), screen);
	return monitor ? std::make_shared<picked_monitor>(std::move(monitor)) : nullptr;
}

void release_platform_keys()
{
	if (retro_global_osd)
		release_keys(retro_global_osd->keyboard_input());
}

// Newly pressed keys, pointer moves and clicks, mapped into the first
// window. The user interface's event queue is not built yet, so they go
// nowhere for now.
class window_events : public host_ui_events
{
public:
	void push_char(char32_t) override {}
	void push_mouse_move(int, int) override {}
	void push_mouse_down(int, int) override {}
	void push_mouse_up(int, int) override {}
	void push_mouse_rdown(int, int) override {}
	void push_mouse_rup(int, int) override {}
	bool map_point(int x, int y, int &tx, int &ty) override
	{
		if (osd_window::s_window_list.empty())
			return false;
		auto *const window = dynamic_cast<retro_window_info *>(osd_window::s_window_list.front().get());
		return window && window->xy_to_render_target(x, y, &tx, &ty);
	}
};

} // namespace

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
	video_pick_monitor = &pick_window_monitor;
	window_release_keys = &release_platform_keys;
	init_subsystems();
	retro_switch_to_main_thread();
	if (machine.options().int_value("oslog"))
		machine.add_logerror_callback(running_machine::logerror_callback(&retro_osd_interface::output_oslog, this));
}

void retro_osd_interface::update(bool skip_redraw)
{
	// the host's reset, the watchdog, the picture, and the end of the host frame
	video_frame_update(m_machine, skip_redraw, watchdog());
	if (m_machine && (m_machine->debug_flags_value() & running_machine::DEBUG_FLAG_OSD_ENABLED))
		debugger_update();
}

void retro_osd_interface::input_update()
{
	process_events_buf();
	window_events events;
	poll_inputs(&events);
	// the window keys (full screen, prescale, record) wait for the user
	// interface's input state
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

bool retro_osd_interface::video_init()
{
	return ::video_init(machine(), options());
}

void retro_osd_interface::window_exit()
{
	::window_exit();
}

void retro_osd_interface::output_oslog(const char *buffer)
{
	std::fputs(buffer, stderr);
}
