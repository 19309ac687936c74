// The real CD-i records started with stand-in ROM files in a scratch folder:
// the BIOS file holds one of our own programs, the other files are blank.
#ifndef KIRO_TESTS_SYSTEMS_DRIVERS_CDI_RIG_H
#define KIRO_TESTS_SYSTEMS_DRIVERS_CDI_RIG_H

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "systems/drivers/cdi.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern const game_driver driver_cdimono1;
extern const game_driver driver_cdimono2;
extern const game_driver driver_cdi910;
extern const game_driver driver_cdi490a;

namespace cdirig {

// The names of the files in a folder, sorted.
std::vector<std::string> file_names(const std::filesystem::path &folder);

// A program image padded with zeros to the BIOS size.
std::vector<std::uint8_t> bios_image(const std::uint8_t *image, std::size_t size);

// SSP 0x580000, PC 0x400008: STOP #0x2700; BRA.S back. The 68070 waits with
// its interrupts masked.
inline constexpr std::uint8_t PARKED[] = { 0x00, 0x58, 0x00, 0x00, 0x00, 0x40, 0x00, 0x08, 0x4e, 0x72, 0x27, 0x00, 0x60, 0xfa };

struct files
{
	std::vector<std::uint8_t> bios;  // every BIOS choice gets it
	std::vector<std::uint8_t> dvc;   // vmpega.rom; left out when empty and optional
	bool other_files = true;         // the servo, slave and other blank files
	std::vector<std::uint8_t> servo; // the controllers' images, in place of blank files
	std::vector<std::uint8_t> slave;
};

class rig
{
public:
	rig(const game_driver &driver, const files &roms, const std::function<void(emu_options &)> &opts = {});
	~rig();
	rig(const rig &) = delete;
	rig &operator=(const rig &) = delete;

	// true when the machine started; `before` runs on the new machine before
	// it starts (to add input ports, for example)
	bool start(const std::function<void(running_machine &)> &before = {});
	// lets at least `span` of emulated time pass
	void run_for(const attotime &span);
	// Before start: the machine gets a recording front end, whose UI keeps
	// the messages it pops up (a refused slot's, say).
	void record_popups();
	std::vector<std::string> popups() const;

	machine_config &config() { return *m_config; }
	running_machine &machine() { return *m_machine; }
	cdi_state &state() { return static_cast<cdi_state &>(m_config->root_device()); }
	address_space &program();
	template <class T> T &device(const char *tag)
	{
		return dynamic_cast<T &>(*m_config->root_device().subdevice(tag));
	}

	const std::filesystem::path &folder() const { return m_folder; }

private:
	std::filesystem::path m_folder;
	emu_options m_options;
	std::unique_ptr<machine_config> m_config;
	struct popup_front_end;
	std::unique_ptr<popup_front_end> m_front_end;
	std::unique_ptr<running_machine> m_machine;
};

} // namespace cdirig

#endif
