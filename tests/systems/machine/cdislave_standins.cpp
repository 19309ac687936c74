#include "systems/machine/cdislave_standins.h"

DEFINE_DEVICE_TYPE(DMADAC, dmadac_sound_device, "dmadac", "DMA-driven DAC")
DEFINE_DEVICE_TYPE(SLAVE_TEST_CDROM, slavetest::cdrom_standin, "slave_test_cdrom", "SLAVE Test CD-ROM")

dmadac_sound_device::dmadac_sound_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, DMADAC, tag, owner, clock)
{
}

void dmadac_sound_device::set_volume(std::uint16_t volume)
{
	slavetest::dac_volume[tag()] = volume;
}

void dmadac_sound_device::device_start()
{
}

namespace slavetest {

cdrom_standin::cdrom_standin(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	cdrom_image_device(mconfig, SLAVE_TEST_CDROM, tag, owner, clock)
{
}

} // namespace slavetest
