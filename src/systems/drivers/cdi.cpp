// The Philips CD-i systems. Their boards are configured by the CD-i board
// code; until then the configuration functions add nothing.
#include "emu/driver_device.h"
#include "emu/machine_config.h"
#include "emu/romentry.h"

namespace {

class cdi_state : public driver_device
{
public:
	cdi_state(const machine_config &mconfig, device_type type, const char *tag) : driver_device(mconfig, type, tag) {}

	static void cdimono1(machine_config &, device_t &) {}
	static void cdimono2(machine_config &, device_t &) {}
	static void cdi910(machine_config &, device_t &) {}
};

const tiny_rom_entry rom_cdi_none[] = {
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END }
};

#define CDI_TYPE(Type, ShortName, FullName) \
	const emu::detail::device_type_impl<cdi_state> Type( \
			&emu::detail::create_driver<cdi_state>, typeid(cdi_state), ShortName, FullName, "src/systems/drivers/cdi", \
			cdi_state::unemulated_features(), cdi_state::imperfect_features());

CDI_TYPE(CDIMONO1, "cdimono1", "CD-i (Revu-Z) (PAL)")
CDI_TYPE(CDIMONO2, "cdimono2", "CD-i (Revu-ZI) (NTSC)")
CDI_TYPE(CDI910, "cdi910", "CD-i 910-17P Mini-MMC (PAL)")
CDI_TYPE(CDI490A, "cdi490a", "CD-i 490")

} // anonymous namespace

extern const game_driver driver_cdimono1;
extern const game_driver driver_cdimono2;
extern const game_driver driver_cdi910;
extern const game_driver driver_cdi490a;

// flags: 0x10 console; 0x80 save states; 0x40 not working
const game_driver driver_cdimono1 = {
	CDIMONO1, "0", "1991", "Philips", &cdi_state::cdimono1, nullptr, &driver_device::empty_init,
	rom_cdi_none, nullptr, nullptr, 0x90, "cdimono1"
};
const game_driver driver_cdimono2 = {
	CDIMONO2, "0", "1991", "Philips", &cdi_state::cdimono2, nullptr, &driver_device::empty_init,
	rom_cdi_none, nullptr, nullptr, 0x50, "cdimono2"
};
const game_driver driver_cdi910 = {
	CDI910, "0", "1991", "Philips", &cdi_state::cdi910, nullptr, &driver_device::empty_init,
	rom_cdi_none, nullptr, nullptr, 0x50, "cdi910"
};
const game_driver driver_cdi490a = {
	CDI490A, "0", "1991", "Philips", &cdi_state::cdimono1, nullptr, &driver_device::empty_init,
	rom_cdi_none, nullptr, nullptr, 0x50, "cdi490a"
};
