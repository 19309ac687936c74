// Stand-in for the CD-ROM drive beside the SLAVE: it only knows whether a
// disc is in.
#ifndef KIRO_TESTS_SYSTEMS_MACHINE_CDISLAVE_STANDINS_H
#define KIRO_TESTS_SYSTEMS_MACHINE_CDISLAVE_STANDINS_H

#include "devices/imagedev/cdromimg.h"

namespace slavetest {

class cdrom_standin : public cdrom_image_device
{
public:
	cdrom_standin(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void insert() { set_image_filename("disc.chd"); }
	void remove() { set_image_filename(""); }

	iodevice_t image_type() const noexcept override { return IO_CDROM; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return false; }
	bool is_creatable() const noexcept override { return false; }
	bool must_be_loaded() const noexcept override { return false; }
	bool is_reset_on_load() const noexcept override { return false; }
	const char *file_extensions() const noexcept override { return "chd"; }

protected:
	void device_start() override {}
};

} // namespace slavetest

extern const emu::detail::device_type_impl<slavetest::cdrom_standin> SLAVE_TEST_CDROM;

#endif
