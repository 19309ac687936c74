// Serial devices wired to a host pseudo-terminal: the master end is ours,
// the slave's name is what a user connects a terminal program to. This host
// layer offers no pseudo-terminals, so open() fails here.
#ifndef KIRO_EMU_MACHINE_DIPTY_H
#define KIRO_EMU_MACHINE_DIPTY_H

#include "emu/machine/device.h"

#include "host/services/osd_file.h"

#include <cstdint>
#include <string>
#include <system_error>

class device_pty_interface : public device_interface
{
public:
	device_pty_interface(const machine_config &mconfig, device_t &device);
	~device_pty_interface() override;

	bool open();
	void close();
	bool is_open() const noexcept { return m_opened; }
	bool is_slave_connected() const noexcept { return m_opened; }
	const char *slave_name() const noexcept { return m_slave_name.c_str(); }

	// bytes from the master, -1 when closed or when the read fails
	std::int32_t read(std::uint8_t *rx_chars, std::uint32_t count);
	// one byte to the master; a failed write is lost
	void write(std::uint8_t tx_char);

protected:
	// asks the host for a pseudo-terminal (a seam for tests)
	virtual std::error_condition open_master(osd_file::ptr &file, std::string &name);

private:
	osd_file::ptr m_pty_master;
	std::string m_slave_name;
	bool m_opened = false;
};

using pty_interface_enumerator = device_interface_enumerator<device_pty_interface>;

#endif // KIRO_EMU_MACHINE_DIPTY_H
