/*
 * Opens a host pseudo-terminal through the replaceable open_master() and moves bytes through its
 * master end. read() and write() test m_opened before they use m_pty_master, which is null while
 * closed.
 */
#include "emu/machine/dipty.h"

device_pty_interface::device_pty_interface(const machine_config &mconfig, device_t &device) :
	device_interface(device, "pty")
{
	(void)mconfig;
}

device_pty_interface::~device_pty_interface() = default;

std::error_condition device_pty_interface::open_master(osd_file::ptr &file, std::string &name)
{
	return osd_file::openpty(file, name);
}

bool device_pty_interface::open()
{
	if (!m_opened)
	{
		// A true result is an error; without one, the device still counts as open only if a file
		// came back.
		if (open_master(m_pty_master, m_slave_name))
			m_pty_master.reset();
		else
			m_opened = bool(m_pty_master);
	}
	return m_opened;
}

void device_pty_interface::close()
{
	m_pty_master.reset();
	m_opened = false;
}

std::int32_t device_pty_interface::read(std::uint8_t *rx_chars, std::uint32_t count)
{
	std::uint32_t actual = 0;
	if (m_opened && !m_pty_master->read(rx_chars, 0, count, actual))
		return std::int32_t(actual);
	return -1;
}

void device_pty_interface::write(std::uint8_t tx_char)
{
	std::uint32_t actual = 0;
	if (m_opened)
		(void)m_pty_master->write(&tx_char, 0, 1, actual);
}
