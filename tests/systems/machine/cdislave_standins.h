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

protected:
	void device_start() override {}
};

} // namespace slavetest

extern const emu::detail::device_type_impl<slavetest::cdrom_standin> SLAVE_TEST_CDROM;

#endif
