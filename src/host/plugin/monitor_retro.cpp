/*
 * Keeps the list of monitors and answers which one a window should use. Initialising the module
 * builds one virtual monitor from the frame-buffer size and stores it both in a list, for picking
 * by name or position, and in a map, for lookup by handle. Lookups by handle, rectangle or window
 * give null until that has succeeded. pick_monitor then applies the aspect options to the monitor
 * it finds, and since monitors are shared objects, the change is seen by every holder.
 */
#include "host/plugin/monitor_retro.h"

#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"
#include "host/plugin/osd_options.h"
#include "host/services/osdcore.h"

#include <cstdio>
#include <cstring>

osd_monitor_info::osd_monitor_info(monitor_module &module, std::uint64_t handle, const char *name, float aspect) :
	m_name(name ? name : ""),
	m_module(module),
	m_handle(handle),
	m_aspect(aspect)
{
}

const std::string &osd_monitor_info::devicename() const
{
	// Static because the method returns a reference; a local string would be gone by the time the
	// caller read it.
	static const std::string s_unknown("UNKNOWN");
	return m_name.empty() ? s_unknown : m_name;
}


int monitor_module_base::init(osd_options const &options)
{
	// A second call succeeds without building the list again, which would add the same monitor
	// twice.
	if (m_initialized)
		return 0;
	int const result = init_internal(options);
	// The flag stays false after a failure, so a later call tries again.
	if (result)
		return result;
	m_initialized = true;
	return 0;
}

void monitor_module_base::exit()
{
	m_list.clear();
	m_monitor_index.clear();
	m_initialized = false;
}

void monitor_module_base::add_monitor(std::shared_ptr<osd_monitor_info> monitor)
{
	// The map takes its copy first, because the next line moves the pointer away.
	m_monitor_index[monitor->oshandle()] = monitor;
	m_list.push_back(std::move(monitor));
}

std::shared_ptr<osd_monitor_info> monitor_module_base::monitor_from_handle(std::uint64_t handle)
{
	if (!m_initialized)
		return nullptr;
	auto const found = m_monitor_index.find(handle);
	return found == m_monitor_index.end() ? nullptr : found->second;
}

std::shared_ptr<osd_monitor_info> monitor_module_base::pick_monitor(osd_options &options, int index)
{
	std::string const name = util::string_format("aspect%d", index);
	float const aspect = get_aspect(options.value("aspect"), options.value(name), true);
	std::shared_ptr<osd_monitor_info> monitor = pick_by_name(options, index);
	// Zero stands for "no aspect given" and leaves the monitor's own value in place.
	if (monitor && aspect != 0.0f)
		monitor->set_aspect(aspect);
	return monitor;
}

std::shared_ptr<osd_monitor_info> monitor_module_base::pick_by_name(osd_options &options, int index)
{
	if (m_list.empty())
		return nullptr;
	const char *scrname = options.value("screen");
	const char *const per_screen = options.value(util::string_format("screen%d", index));
	// A per-screen value other than "auto" replaces the general one; an empty one therefore skips
	// the name search.
	if (per_screen && std::strcmp(per_screen, "auto"))
		scrname = per_screen;
	if (scrname && *scrname)
	{
		for (auto const &monitor : m_list)
			if (monitor->devicename() == scrname)
				return monitor;
	}
	int const count = int(m_list.size());
	// Wraps any index into the list, negative ones too: with 3 monitors, 4 gives 1 and -1 gives 2.
	int const at = ((index % count) + count) % count;
	return m_list[std::size_t(at)];
}

float monitor_module_base::get_aspect(const char *defstring, const char *data, bool report_error)
{
	int num = 0;
	int den = 1;
	if (!data)
		data = "auto";
	if (!std::strcmp(data, "auto"))
	{
		if (!defstring || !std::strcmp(defstring, "auto"))
			return 0.0f;
		data = defstring;
	}
	// The denominator starts at 1, so "4:3" gives about 1.333, while "4" is reported but still
	// gives 4.0.
	int const read = std::sscanf(data, "%d:%d", &num, &den);
	if (report_error && read != 2)
		osd_printf_error("Illegal aspect ratio value = %s\n", data);
	// a zero denominator would give an infinite aspect
	if (den == 0)
	{
		if (report_error && read == 2)
			osd_printf_error("Illegal aspect ratio value = %s\n", data);
		return 0.0f;
	}
	return float(num) / float(den);
}


retro_monitor_info::retro_monitor_info(monitor_module &module, std::uint64_t handle, const char *name, float aspect) :
	osd_monitor_info(module, handle, name, aspect)
{
	// During construction this runs this class's own refresh, so size and primary flag are set
	// before anyone sees the object.
	refresh();
}

void retro_monitor_info::refresh()
{
	m_pos_size = osd_rect{ 0, 0, fb_width, fb_height };
	m_usuable_pos_size = m_pos_size;
	m_is_primary = oshandle() == 0;
	if (!alternate_renderer)
		set_aspect(retro_aspect);
}


std::shared_ptr<osd_monitor_info> retro_monitor_module::monitor_from_rect(const osd_rect &)
{
	if (!initialized() || m_list.empty())
		return nullptr;
	return m_list.front();
}

std::shared_ptr<osd_monitor_info> retro_monitor_module::monitor_from_window(const osd_window &)
{
	if (!initialized())
		return nullptr;
	return monitor_from_handle(0);
}

int retro_monitor_module::init_internal(osd_options const &)
{
	osd_printf_verbose("Enter init_monitors\n");
	char name[64];
	std::snprintf(name, sizeof(name), "%s%d", "screen", 0);
	auto monitor = std::make_shared<retro_monitor_info>(*this, 0, name, 1.0f);
	osd_rect const &size = monitor->position_size();
	osd_printf_verbose("Adding monitor %s (%d x %d)\n", monitor->devicename(), size.width, size.height);
	// Replaces the aspect set during construction; the casts keep the fraction, so 640 x 480 gives
	// about 1.333 and not 1.
	monitor->set_aspect(float(size.width) / float(size.height));
	host_log(RETRO_LOG_INFO, "Adding monitor %s (%d x %d) a:%f\n", monitor->devicename().c_str(), size.width, size.height, double(monitor->aspect()));
	add_monitor(std::move(monitor));
	osd_printf_verbose("Leave init_monitors\n");
	return 0;
}

MODULE_DEFINITION(MONITOR_RETRO, retro_monitor_module)
