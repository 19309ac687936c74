// A sound source that another device feeds with samples. So far only the
// gain control that the CD-i SLAVE drives is declared here.
#ifndef KIRO_DEVICES_SOUND_DMADAC_H
#define KIRO_DEVICES_SOUND_DMADAC_H

#include "emu/device.h"

#include <cstdint>

class dmadac_sound_device : public device_t
{
public:
	dmadac_sound_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// 256 is unity gain, 0 silence
	void set_volume(std::uint16_t volume);

protected:
	void device_start() override;
};

DECLARE_DEVICE_TYPE(DMADAC, dmadac_sound_device)

#endif // KIRO_DEVICES_SOUND_DMADAC_H
