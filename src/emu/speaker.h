// Speakers: the sound graph's final mixers.
#ifndef KIRO_EMU_SPEAKER_H
#define KIRO_EMU_SPEAKER_H

#include "emu/device.h"
#include "emu/sound_interface.h"

#include <cstdint>

// A mixer device that adds nothing to its bases: device_start is empty, and the mixing is left to
// device_mixer_interface.
class speaker_device : public device_t, public device_mixer_interface
{
public:
	speaker_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock = 0);

protected:
	void device_start() override {}
};

inline const emu::detail::device_type_impl<speaker_device> SPEAKER(
		&emu::detail::create_device<speaker_device>, typeid(speaker_device), "speaker", "Speaker", "src/emu/speaker",
		speaker_device::unemulated_features(), speaker_device::imperfect_features());

// Defined only here because it passes SPEAKER to device_t, and SPEAKER in turn needs the complete
// class. As a definition in a header it must stay inline, or two sources including it would clash
// at link time.
inline speaker_device::speaker_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, SPEAKER, tag, owner, clock),
	device_mixer_interface(mconfig, *this)
{
}

using speaker_device_enumerator = device_type_enumerator<speaker_device>;

#endif // KIRO_EMU_SPEAKER_H
