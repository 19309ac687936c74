/*
 * Casts a generic device to the CDIC and passes on its media check.
 */
#include "systems/drivers/cdi_media.h"

#include "systems/machine/cdicdic.h"

bool cdi_legacy_media_mismatch(device_t &cdic)
{
	auto *const controller = dynamic_cast<cdicdic_device *>(&cdic);
	return controller && controller->legacy_media_mismatch();
}
