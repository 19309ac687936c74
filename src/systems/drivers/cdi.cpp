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

constexpr tiny_rom_entry row(const char *name, const char *hash, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
{
	return tiny_rom_entry{ name, { hash }, offset, length, flags };
}
constexpr tiny_rom_entry region(const char *tag, std::uint32_t length, std::uint32_t flags = 0)
{
	return row(tag, nullptr, 0, length, ROMENTRYTYPE_REGION | flags);
}
constexpr tiny_rom_entry system_bios(std::uint32_t number, const char *name, const char *description)
{
	return row(name, description, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (number << ROM_BIOSFLAGSSHIFT));
}
constexpr tiny_rom_entry load(const char *name, std::uint32_t length, const char *hash, std::uint32_t flags = 0)
{
	return row(name, hash, 0, length, ROMENTRYTYPE_ROM | flags);
}
constexpr std::uint32_t for_bios(std::uint32_t number) { return number << ROM_BIOSFLAGSSHIFT; }
// words stored with their two bytes swapped
constexpr std::uint32_t word_swap = (1U << ROM_GROUPSHIFT) | ROM_REVERSE;
constexpr std::uint32_t erase00 = ROMREGION_ERASE;
constexpr tiny_rom_entry end_row = row(nullptr, nullptr, 0, 0, ROMENTRYTYPE_END);

// the 68HC705C8A servo and slave controllers of the first boards
constexpr const char *servo_mono1 = "zx405037p__cdi_servo_2.1__b43t__llek9215.mc68hc705c8a_withtestrom.7201";
constexpr const char *slave_mono1 = "zx405042p__cdi_slave_2.0__b43t__zzmk9213.mc68hc705c8a_withtestrom.7206";

const tiny_rom_entry rom_cdimono1[] = {
	region("maincpu", 0x80000),
	system_bios(1, "mcdi200", "Magnavox CD-i 200"),
	load("cdi200.rom", 0x80000, "R40c4e6b9Sd961de803c89b3d1902d656ceb9ce7c02dccb40a", for_bios(1)),
	system_bios(2, "pcdi220", "Philips CD-i 220 F2"),
	load("cdi220b.rom", 0x80000, "R279683caS53360a1f21ddac952e95306ced64186a3fc0b93e", for_bios(2)),
	system_bios(3, "pcdi220_alt", "Philips CD-i 220?"),
	load("cdi220.rom", 0x80000, "R584c0af8", for_bios(3)),

	// these dumps are known to be bad
	region("servo", 0x2000),
	load(servo_mono1, 0x2000, "R7a3af407^"),
	region("slave", 0x2000),
	load(slave_mono1, 0x2000, "R688cda63^"),

	// the digital video cartridge's ROM
	region("dvc", 0x40000, erase00),
	load("vmpega.rom", 0x40000, "Rdb264e8b", ROM_OPTIONAL),
	end_row
};

const tiny_rom_entry rom_cdimono2[] = {
	region("maincpu", 0x80000),
	load("philips__cdi-220_ph3_r1.2__mb834200b-15__02f_aa__9402_z04.tc574200-le._1.7211", 0x80000, "R17d723e7", word_swap),
	region("servo", 0x2000),
	load("zc405351p__servo_cdi_4.1__0d67p__lluk9404.mc68hc705c8a.7490", 0x2000, "R2bc8e4e9"),
	region("slave", 0x2000),
	load("zc405352p__slave_cdi_4.1__0d67p__lltr9403.mc68hc705c8a.7206", 0x2000, "R5b19da07"),
	end_row
};

const tiny_rom_entry rom_cdi910[] = {
	region("maincpu", 0x80000),
	system_bios(1, "cdi910", "CD-I 910-17P Mini-MMC"),
	load("philips__cd-i_2.1__mb834200b-15__26b_aa__9224_z01.tc574200.7211", 0x80000, "R4ae3bee3", word_swap | for_bios(1)),
	system_bios(2, "cdi910_alt", "alt"),
	load("cdi910.rom", 0x80000, "R2f3048d2", word_swap | for_bios(2)),
	region("servo", 0x2000),
	load(servo_mono1, 0x2000, "R7a3af407"),
	region("slave", 0x2000),
	load(slave_mono1, 0x2000, "R688cda63"),

	// no checksums are known for the PALs
	region("pals", 0x2000),
	load("ti_portugal_206xf__tibpal20l8-15cnt__m7205n.7205.bin", 0x144, ""),
	load("ti_portugal_774_206xf__tibpal16l8-10cn_m7204n.7204.bin", 0x104, ""),
	end_row
};

const tiny_rom_entry rom_cdi490a[] = {
	region("maincpu", 0x80000),
	system_bios(1, "cdi490", "CD-i 490"),
	load("cdi490a.rom", 0x80000, "Re2f200f6", word_swap | for_bios(1)),
	region("dvc", 0x40000, erase00),
	load("vmpega.rom", 0x40000, "Rdb264e8b"),
	region("impeg", 0x40000),
	load("impega.rom", 0x40000, "R84d6f6aa"),
	end_row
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
	rom_cdimono1, nullptr, nullptr, 0x90, "cdimono1"
};
const game_driver driver_cdimono2 = {
	CDIMONO2, "0", "1991", "Philips", &cdi_state::cdimono2, nullptr, &driver_device::empty_init,
	rom_cdimono2, nullptr, nullptr, 0x50, "cdimono2"
};
const game_driver driver_cdi910 = {
	CDI910, "0", "1991", "Philips", &cdi_state::cdi910, nullptr, &driver_device::empty_init,
	rom_cdi910, nullptr, nullptr, 0x50, "cdi910"
};
const game_driver driver_cdi490a = {
	CDI490A, "0", "1991", "Philips", &cdi_state::cdimono1, nullptr, &driver_device::empty_init,
	rom_cdi490a, nullptr, nullptr, 0x50, "cdi490a"
};
