// Devices whose memory survives power-off.
#ifndef KIRO_EMU_MACHINE_NVRAM_INTERFACE_H
#define KIRO_EMU_MACHINE_NVRAM_INTERFACE_H

#include "emu/machine/device.h"

#include <cstdint>
#include <vector>

class emu_file;

// The running machine loads each of these from its file before the first
// reset (or asks for defaults when there is none) and writes it back at exit.
class device_nvram_interface : public device_interface
{
public:
	explicit device_nvram_interface(const machine_config &mconfig, device_t &device) :
		device_interface(device, "nvram")
	{
		(void)mconfig;
	}
	~device_nvram_interface() override = default;

	void nvram_reset() { nvram_default(); }
	void nvram_load(emu_file &file) { nvram_read(file); }
	void nvram_save(emu_file &file) { nvram_write(file); }
	bool nvram_can_save() { return nvram_can_write(); }
	// Clears what a read of these contents would not take (a clock the host
	// sets at start), so that files differing only there compare equal.
	void nvram_clear_unread(std::vector<std::uint8_t> &contents) const { nvram_unread(contents); }

protected:
	virtual void nvram_default() = 0;
	virtual void nvram_read(emu_file &file) = 0;
	virtual void nvram_write(emu_file &file) = 0;
	virtual bool nvram_can_write() { return true; }
	virtual void nvram_unread(std::vector<std::uint8_t> &contents) const { (void)contents; }
};

using nvram_interface_enumerator = device_interface_enumerator<device_nvram_interface>;

#endif // KIRO_EMU_MACHINE_NVRAM_INTERFACE_H
