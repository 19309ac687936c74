#include "systems/machine/cdislave_standins.h"

DEFINE_DEVICE_TYPE(SLAVE_TEST_CDROM, slavetest::cdrom_standin, "slave_test_cdrom", "SLAVE Test CD-ROM")

namespace slavetest {

cdrom_standin::cdrom_standin(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	cdrom_image_device(mconfig, SLAVE_TEST_CDROM, tag, owner, clock)
{
}

} // namespace slavetest
