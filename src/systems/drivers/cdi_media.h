// What the host layer asks of a CD-i player's disc controller, without
// reaching into the chips' own headers.
#ifndef KIRO_SYSTEMS_DRIVERS_CDI_MEDIA_H
#define KIRO_SYSTEMS_DRIVERS_CDI_MEDIA_H

#include <cstdint>

class device_t;

// For a state saved before states recorded their disc: whether the disc
// controller's restored media differs from the disc in the drive. False
// for a device that is no CD-i disc controller.
bool cdi_legacy_media_mismatch(device_t &cdic);

#endif // KIRO_SYSTEMS_DRIVERS_CDI_MEDIA_H
