// Save and load requests, NVRAM files and the emulated date and time of the
// running machine. These minimal forms stand until state files exist.
#include "emu/machine.h"

#include "emu/device.h"
#include "emu/rtc_interface.h"

#include <ctime>

// Takes save and load requests, names the NVRAM files and supplies the date and time. The schedule
// calls note a request with the scheduler's time and resume the machine, while the immediate calls
// pass it to handle_saveload before they return. Both kinds store the file name through
// set_saveload_filename first. The clock starts from m_base_time, with the scheduler's seconds
// added for the current time.
void running_machine::schedule_save(std::string &&filename)
{
	set_saveload_filename(std::move(filename));
	m_saveload_schedule = saveload_schedule::SAVE;
	m_saveload_schedule_time = m_scheduler.time();
	resume();
}

void running_machine::schedule_load(std::string &&filename)
{
	set_saveload_filename(std::move(filename));
	m_saveload_schedule = saveload_schedule::LOAD;
	m_saveload_schedule_time = m_scheduler.time();
	resume();
}

// A null filename counts as an empty one.
void running_machine::immediate_save(const char *filename)
{
	set_saveload_filename(std::string(filename ? filename : ""));
	m_saveload_schedule = saveload_schedule::SAVE;
	m_saveload_schedule_time = m_scheduler.time();
	handle_saveload();
}

void running_machine::immediate_load(const char *filename)
{
	set_saveload_filename(std::string(filename ? filename : ""));
	m_saveload_schedule = saveload_schedule::LOAD;
	m_saveload_schedule_time = m_scheduler.time();
	handle_saveload();
}

void running_machine::set_saveload_filename(std::string &&filename)
{
	m_saveload_pending_file = compose_saveload_filename(std::move(filename), &m_saveload_searchpath);
}

std::string running_machine::compose_saveload_filename(std::string &&base_filename, const char **searchpath)
{
	if (searchpath)
		*searchpath = nullptr;
	return std::move(base_filename);
}

std::string running_machine::get_statename(const char *) const
{
	return m_basename;
}

void running_machine::handle_saveload()
{
	// no state files yet: the request is dropped
	m_saveload_schedule = saveload_schedule::NONE;
	// Name and search path go together with the schedule, so no part of the dropped request is
	// left.
	m_saveload_pending_file.clear();
	m_saveload_searchpath = nullptr;
}

void running_machine::rewind_capture() {}
void running_machine::rewind_step() {}
void running_machine::rewind_invalidate() {}

std::string running_machine::nvram_filename(device_t &device) const
{
	std::string result = m_basename;
	if (&device != &root_device())
	{
		std::string tag(device.tag());
		// The first character, the tag's leading colon, goes; later colons turn into underscores.
		// A base name "x" and the tag ":a:b" give "x/a_b", while the root device gets just "x".
		tag.erase(0, 1);
		for (char &c : tag)
			if (c == ':')
				c = '_';
		result.append("/").append(tag);
	}
	return result;
}

void running_machine::nvram_load()
{
}

void running_machine::nvram_save()
{
}

void running_machine::set_rtc_datetime(const system_time &systime)
{
	// Walks the tree from the root; clocks without a battery are passed over.
	for (device_rtc_interface &rtc : rtc_interface_enumerator(root_device()))
		if (rtc.has_battery())
			rtc.set_current_time(systime);
}

void running_machine::base_datetime(system_time &systime)
{
	systime.set(std::int64_t(m_base_time));
}

void running_machine::current_datetime(system_time &systime)
{
	// With a base time of 1000 and 5 seconds on the scheduler, the result is 1005.
	systime.set(std::int64_t(m_base_time) + m_scheduler.time().seconds());
}
