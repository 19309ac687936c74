/*
 * Lays out a scratch ROM folder from a driver's ROM list, then starts, steps and tears down a
 * machine that uses it. The constructor writes the files first and sets the path options before it
 * builds the configuration from them. start() makes the machine from that configuration, joined to
 * the recording front end only if record_popups() ran earlier. The destructor takes these apart in
 * reverse and deletes the folder last.
 */
#include "cdi_rig.h"

#include "devices/machine/scc68070.h"
#include "emu/machine/schedule.h"
#include "emu/media/romentry.h"
#include "emu/render.h"
#include "emu/main.h"
#include "emu/uimain.h"
#include "emu/video/video.h"
#include "host/services/osdepend.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace cdirig {

std::vector<std::uint8_t> bios_image(const std::uint8_t *image, std::size_t size)
{
	std::vector<std::uint8_t> out(image, image + size);
	// The size is a minimum: a null image of size 0 gives 0x80000 zero bytes, while an image
	// longer than 0x80000 keeps its full length.
	out.resize(std::max<std::size_t>(size, 0x80000), 0);
	return out;
}

namespace {

void write_file(const std::filesystem::path &path, const std::vector<std::uint8_t> &data)
{
	std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
}

} // anonymous namespace

std::vector<std::string> file_names(const std::filesystem::path &folder)
{
	std::vector<std::string> names;
	for (const auto &entry : std::filesystem::directory_iterator(folder))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	return names;
}

rig::rig(const game_driver &driver, const files &roms, const std::function<void(emu_options &)> &opts)
{
	static int counter = 0;
	// The process id keeps test processes running side by side apart, and the counter does so for
	// rigs within one process.
	m_folder = std::filesystem::temp_directory_path() / ("cdi_rig_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
	std::filesystem::remove_all(m_folder);
	const std::filesystem::path set = m_folder / "roms" / driver.name;
	std::filesystem::create_directories(set);

	std::string region;
	// The list is flat: a region entry names the region for the ROM entries that follow it, until
	// the next region entry.
	for (const tiny_rom_entry *e = driver.rom; e && (e->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; e++)
	{
		const std::uint32_t type = e->flags & ROMENTRY_TYPEMASK;
		if (type == ROMENTRYTYPE_REGION)
			region = e->name;
		if (type != ROMENTRYTYPE_ROM || !e->name)
			continue;
		std::vector<std::uint8_t> data;
		if (region == "maincpu")
			data = roms.bios;
		else if (region == "dvc")
		{
			// Only an optional entry may go without a file; a required one gets zeros of its
			// listed length below.
			if (roms.dvc.empty() && (e->flags & ROM_OPTIONAL))
				continue;
			data = roms.dvc.empty() ? std::vector<std::uint8_t>(e->length, 0) : roms.dvc;
		}
		else if (region == "servo" && !roms.servo.empty())
			data = roms.servo;
		else if (region == "slave" && !roms.slave.empty())
			data = roms.slave;
		else if (roms.other_files)
			data.assign(e->length, 0xff);
		else
			continue;
		write_file(set / e->name, data);
	}

	m_options.set_value("rompath", (m_folder / "roms").string());
	m_options.set_value("cfg_directory", (m_folder / "cfg").string());
	m_options.set_value("nvram_directory", (m_folder / "nvram").string());
	if (opts)
		opts(m_options);
	m_config = std::make_unique<machine_config>(driver, m_options);
}

rig::~rig()
{
	if (m_machine)
		m_machine->retro_machineexit();
	// The machine was built on the configuration and the front end, so it has to go before them.
	m_machine.reset();
	m_front_end.reset();
	m_config.reset();
	// With an error code a failed removal is ignored instead of throwing out of the destructor.
	std::error_code ec;
	std::filesystem::remove_all(m_folder, ec);
}

// A front end that does nothing but keep what the machine pops up.
struct rig::popup_front_end
{
	struct osd : osd_interface
	{
		void init(running_machine &) override {}
		void update(bool) override {}
		void input_update() override {}
	};
	struct ui : ui_manager
	{
		using ui_manager::ui_manager;
		void popup_time_string(int, std::string message) override { popups.push_back(std::move(message)); }
		std::vector<std::string> popups;
	};
	struct manager : machine_manager
	{
		using machine_manager::machine_manager;
		ui_manager *create_ui(running_machine &machine) override
		{
			// Ownership stays here, so popups() can still read the messages while the caller holds
			// a plain pointer.
			made = std::make_unique<ui>(machine);
			return made.get();
		}
		std::unique_ptr<ui> made;
	};

	explicit popup_front_end(emu_options &options) : front(options, host) {}
	osd host;
	manager front;
};

void rig::record_popups()
{
	m_front_end = std::make_unique<popup_front_end>(m_options);
}

std::vector<std::string> rig::popups() const
{
	// Gives a copy, empty when nothing is recorded or the UI has not been created yet.
	return (m_front_end && m_front_end->front.made) ? m_front_end->front.made->popups : std::vector<std::string>();
}

bool rig::start(const std::function<void(running_machine &)> &before)
{
	if (m_front_end)
	{
		m_machine = std::make_unique<running_machine>(*m_config, m_front_end->front);
		m_front_end->front.set_machine(m_machine.get());
	}
	else
		m_machine = std::make_unique<running_machine>(*m_config);
	if (before)
		before(*m_machine);
	if (m_machine->run(true) != 0)
		return false;
	// the host's window: screens that no shown target shows skip their frames
	if (m_machine->has_render())
		m_machine->render().target_alloc();
	if (m_machine->has_video())
		m_machine->video().set_throttled(false);
	return true;
}

// Time moves in whole slices, so the clock may end past the target; a zero span runs none.
void rig::run_for(const attotime &span)
{
	device_scheduler &sched = m_machine->scheduler();
	const attotime target = sched.time() + span;
	while (sched.time() < target)
		sched.timeslice();
}

address_space &rig::program()
{
	return device<scc68070_device>("maincpu").space(0);
}

} // namespace cdirig
