/*
 * Ties the common platform layer to the host's video, window and input code. init installs hooks
 * through which the window code gets a monitor, a render target, a view name and a key release,
 * and then starts the subsystems. After that, update draws a frame and input_update turns buffered
 * host events into user interface events and window key actions. The helpers reach their state
 * through retro_global_osd and the shared window list, so they cope with either one being unset or
 * empty.
 */
#include "host/plugin/retro_osd.h"

#include "emu/input/input.h"
#include "emu/input/ioport.h"
#include "emu/input/uiinput.h"
#include "emu/machine/machine.h"
#include "emu/render/manager.h"
#include "emu/render/target.h"
#include "host/plugin/content.h"
#include "host/plugin/host_globals.h"
#include "host/plugin/input_retro.h"
#include "host/plugin/monitor_retro.h"
#include "host/plugin/video_retro.h"
#include "host/plugin/window.h"
#include "host/services/work_queue.h"

#include <cstdio>

namespace {

// The window's view of the monitor the monitor module picked.
class picked_monitor : public window_monitor
{
public:
	// Shares ownership, so the monitor lives at least as long as the window's view of it. The
	// pointer must not be null, as the methods below use it unchecked; pick_window_monitor tests
	// it first.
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
	// monitor() is null until init_subsystems has selected the modules, so an early call gets no
	// monitor.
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

// A window's target: one of the machine's render targets.
class machine_target : public window_target
{
public:
	// The target is taken from the machine's render manager here and given back in the destructor,
	// so this object must be destroyed while the machine still exists.
	explicit machine_target(running_machine &machine) : m_machine(machine), m_target(machine.render().target_alloc()) {}
	~machine_target() override { m_machine.render().target_free(m_target); }

	float view_aspect() override { return m_target->current_view_aspect(); }
	int orientation() override { return m_target->orientation(); }
	void compute_minimum_size(std::int32_t &width, std::int32_t &height) override { m_target->compute_minimum_size(width, height); }
	void set_bounds(std::int32_t width, std::int32_t height, float pixel_aspect) override { m_target->set_bounds(width, height, pixel_aspect); }
	render_primitive_list *get_primitives() override { return &m_target->get_primitives(); }
	void select_view(const char *name, int index, int count) override { m_target->set_view(m_target->configured_view(name, index, count)); }
	render_target *render() override { return m_target; }

private:
	running_machine &m_machine;
	render_target *m_target;
};

std::unique_ptr<window_target> alloc_machine_target(running_machine &machine)
{
	if (!machine.has_render())
		return nullptr;
	return std::make_unique<machine_target>(machine);
}

const char *view_option(running_machine &machine, const char *name)
{
	// Asks exists first, so that a name the option set lacks gives "auto", the same value the view
	// rows have as their default.
	return machine.options().exists(name) ? machine.options().value(name) : "auto";
}

retro_window_info *first_window()
{
	// front() on an empty list is undefined, hence the test. The cast also gives null for a window
	// of another type, so callers must check the result.
	if (osd_window::s_window_list.empty())
		return nullptr;
	return dynamic_cast<retro_window_info *>(osd_window::s_window_list.front().get());
}

// Newly pressed keys, pointer moves and clicks go to the user interface's
// event queue for the first window's target.
class window_events : public host_ui_events
{
public:
	explicit window_events(running_machine &machine) : m_ui(machine.ui_input())
	{
		retro_window_info *const window = first_window();
		// Looked up once per object, which is enough because input_update builds a new one at each
		// call. Without a window or target it stays null, and events are pushed with a null
		// target.
		m_target = (window && window->target()) ? window->target()->render() : nullptr;
	}

	void push_char(char32_t ch) override { m_ui.push_char_event(m_target, ch); }
	void push_mouse_move(int x, int y) override { m_ui.push_mouse_move_event(m_target, x, y); }
	void push_mouse_down(int x, int y) override { m_ui.push_mouse_down_event(m_target, x, y); }
	void push_mouse_up(int x, int y) override { m_ui.push_mouse_up_event(m_target, x, y); }
	void push_mouse_rdown(int x, int y) override { m_ui.push_mouse_rdown_event(m_target, x, y); }
	void push_mouse_rup(int x, int y) override { m_ui.push_mouse_rup_event(m_target, x, y); }
	bool map_point(int x, int y, int &tx, int &ty) override
	{
		retro_window_info *const window = first_window();
		// With no window this gives false and leaves tx and ty unwritten.
		return window && window->xy_to_render_target(x, y, &tx, &ty);
	}

private:
	ui_input_manager &m_ui;
	render_target *m_target = nullptr;
};

} // namespace

// The same option set is held twice: by the base as osd_options and here as retro_options. Both
// are references, so the set must outlive this object.
retro_osd_interface::retro_osd_interface(retro_options &options) :
	osd_common_t(options),
	m_options(options)
{
}

retro_osd_interface::~retro_osd_interface() = default;

media_host *retro_osd_interface::media()
{
	return &disk_control::host_media();
}

void retro_osd_interface::init(running_machine &machine)
{
	osd_common_t::init(machine);
	osd_num_processors = 0;
	// The hooks are set before init_subsystems, so that a window opened during start-up already
	// finds them.
	video_pick_monitor = &pick_window_monitor;
	window_targets.alloc = &alloc_machine_target;
	window_targets.view_option = &view_option;
	window_release_keys = &release_platform_keys;
	init_subsystems();
	retro_switch_to_main_thread();
	if (machine.options().int_value("oslog"))
		machine.add_logerror_callback(running_machine::logerror_callback(&retro_osd_interface::output_oslog, this));
}

void retro_osd_interface::update(bool skip_redraw)
{
	// the watchdog and the sliders, then the host's reset, the picture and
	// the end of the host frame
	osd_common_t::update(skip_redraw);
	video_frame_update(m_machine, skip_redraw, nullptr);
	if (m_machine && (m_machine->debug_flags_value() & running_machine::DEBUG_FLAG_OSD_ENABLED))
		debugger_update();
}

void retro_osd_interface::update_slider_list()
{
	// One renderer with changed sliders is enough to rebuild the whole list, so the search stops
	// there.
	for (const auto &window : osd_window::s_window_list)
		if (window->renderer() && window->renderer()->sliders_dirty())
		{
			build_slider_list();
			return;
		}
}

void retro_osd_interface::build_slider_list()
{
	// Cleared first, or each rebuild would append the same sliders again. Windows with 3 and 2
	// sliders give 5 entries, in window order.
	m_sliders.clear();
	for (const auto &window : osd_window::s_window_list)
		if (window->renderer())
		{
			std::vector<ui::menu_item> window_sliders = window->renderer()->get_slider_list();
			m_sliders.insert(m_sliders.end(), window_sliders.begin(), window_sliders.end());
		}
}

void retro_osd_interface::input_update()
{
	// Runs before the machine test, so buffered events are processed even when there is no
	// machine.
	process_events_buf();
	if (!m_machine)
		return;
	window_events events(*m_machine);
	poll_inputs(&events);

	ui_input_manager &ui = m_machine->ui_input();
	if (ui.pressed(IPT_OSD_1))
		for (const auto &window : osd_window::s_window_list)
			if (auto *const retro = dynamic_cast<retro_window_info *>(window.get()))
				retro->toggle_full_screen();
	// The offsets rely on the IPT_OSD types being numbered in sequence: IPT_OSD_1 + 5 is the
	// sixth, counting IPT_OSD_1 as the first.
	const bool down = ui.pressed(IPT_OSD_1 + 5);
	const bool up = ui.pressed(IPT_OSD_1 + 6);
	const bool record = ui.pressed(IPT_OSD_1 + 7);
	video_window_keys(down, up, record);
}

void retro_osd_interface::customize_input_type_list(std::vector<input_type_entry> &typelist)
{
	// TAB, or SELECT with BUTTON3 on the first pad; ESC, or SELECT with START
	static const input_seq configure{ input_code(0x1001003E), input_code(0x500000EA), input_code(0x400100A2), input_code(0x40010083) };
	static const input_seq cancel{ input_code(0x10010039), input_code(0x500000EA), input_code(0x400100A2), input_code(0x400100A1) };
	// Entries are matched by the number of their type, so 174 and 203 must follow any renumbering
	// of the input types. Only the standard sequence is replaced.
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
	// machine() dereferences m_machine, so it must be set by now. The lambda lets the free
	// function call back into the virtual window_init.
	return ::video_init(machine(), options(), [this] { return window_init(); });
}

// Reached from exit_subsystems through video_exit. The leading :: in the body picks the free
// function; without it this method would call itself endlessly.
void retro_osd_interface::window_exit()
{
	::window_exit();
}

void retro_osd_interface::output_oslog(const char *buffer)
{
	// The text is passed as an argument of "%s", so a line such as "50% done" is printed as it is;
	// null becomes an empty line.
	host_log(RETRO_LOG_DEBUG, "%s", buffer ? buffer : "");
}
