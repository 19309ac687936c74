// The running machine as the device model sees it.
#ifndef KIRO_EMU_MACHINE_H
#define KIRO_EMU_MACHINE_H

#include "emu/emumem.h"
#include "emu/image.h"
#include "emu/ioport.h"
#include "emu/machine_config.h"
#include "emu/parameters.h"
#include "emu/save.h"
#include "emu/schedule.h"
#include "emu/tilemap.h"
#include "util/delegate.h"

#include <cstdint>
#include <vector>

// Gathers the scheduler, the save manager and the other managers of one machine in a single object
// that device code reaches through accessors. The configuration is held by reference, and the
// driver, root device and options are read through it, while the managers are members that live
// and die with the machine. Log text fans out through a list: strlog hands the same string to each
// registered callback, in the order they were added.
enum class machine_phase
{
	PREINIT,
	INIT,
	RESET,
	RUNNING,
	EXIT
};

class running_machine
{
public:
	using logerror_callback = delegate<void (const char *)>;

	static constexpr std::uint32_t DEBUG_FLAG_ENABLED = 0x00000001;

	explicit running_machine(const machine_config &config) : m_config(config) {}
	running_machine(const running_machine &) = delete;
	running_machine &operator=(const running_machine &) = delete;

	const machine_config &config() const noexcept { return m_config; }
	const game_driver &system() const noexcept { return m_config.gamedrv(); }
	device_t &root_device() const noexcept { return m_config.root_device(); }
	emu_options &options() const noexcept { return m_config.options(); }
	machine_phase phase() const noexcept { return m_current_phase; }

	save_manager &save() noexcept { return m_save; }
	device_scheduler &scheduler() noexcept { return m_scheduler; }
	memory_manager &memory() noexcept { return m_memory; }
	ioport_manager &ioport() noexcept { return m_ioport; }
	parameters_manager &parameters() noexcept { return m_parameters; }
	image_manager &image() noexcept { return m_image; }
	tilemap_manager &tilemap() noexcept { return m_tilemap; }

	std::uint32_t debug_flags = 0;

	// True once a callback is registered, so a caller can skip formatting text that nobody would
	// receive.
	bool allow_logging() const noexcept { return !m_logerror_list.empty(); }
	void add_logerror_callback(logerror_callback callback) { m_logerror_list.push_back(std::move(callback)); }
	void strlog(const char *str) const
	{
		for (const logerror_callback &cb : m_logerror_list)
			cb(str);
	}

private:
	// The configuration must outlive the machine, because four accessors read through this
	// reference.
	const machine_config &m_config;
	machine_phase m_current_phase = machine_phase::INIT;
	// Members are destroyed in reverse order, so the save manager outlives the scheduler and the
	// managers declared below it.
	save_manager m_save;
	device_scheduler m_scheduler;
	memory_manager m_memory;
	ioport_manager m_ioport;
	parameters_manager m_parameters;
	image_manager m_image;
	tilemap_manager m_tilemap;
	std::vector<logerror_callback> m_logerror_list;
};

#endif // KIRO_EMU_MACHINE_H
