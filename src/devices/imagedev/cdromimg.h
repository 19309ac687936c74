// The CD-ROM drive as an image device. So far only what the CD-i SLAVE needs
// is declared here: whether a disc image is open (exists()).
#ifndef KIRO_DEVICES_IMAGEDEV_CDROMIMG_H
#define KIRO_DEVICES_IMAGEDEV_CDROMIMG_H

#include "emu/device.h"
#include "emu/image_interface.h"

#include <cstdint>

class cdrom_image_device : public device_t, public device_image_interface
{
protected:
	cdrom_image_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock);
};

#endif // KIRO_DEVICES_IMAGEDEV_CDROMIMG_H
