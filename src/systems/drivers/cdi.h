// The Philips CD-i players: the board glue that the four systems share
// (address maps, bus errors, wait states, level-4 sharing, the front panel).
#ifndef KIRO_SYSTEMS_DRIVERS_CDI_H
#define KIRO_SYSTEMS_DRIVERS_CDI_H

#include "devices/cpu/m6805/m68hc05.h"
#include "devices/imagedev/cdromimg.h"
#include "devices/machine/scc68070.h"
#include "devices/sound/dmadac.h"
#include "emu/machine/driver_device.h"
#include "emu/machine/object_finder.h"
#include "emu/state/save.h"
#include "emu/video/palette_interface.h" // the screen's palette finder needs the whole type
#include "emu/video/screen.h"
#include "systems/machine/cdicdic.h"
#include "systems/machine/cdidvc.h"
#include "systems/machine/cdislavehle.h"
#include "systems/video/mcd212.h"
#include "util/picture/bitmap.h"

#include <cstdint>

class address_map;
class machine_config;

class cdi_state : public driver_device
{
public:
	// level-4 owners
	static constexpr std::uint8_t IRQ4_NONE = 0;
	static constexpr std::uint8_t IRQ4_CDIC = 1;
	static constexpr std::uint8_t IRQ4_DVC = 2;

	cdi_state(const machine_config &mconfig, device_type type, const char *tag);
	~cdi_state() override;

	// configurations of the systems
	void cdimono1(machine_config &config);
	void cdimono2(machine_config &config);
	void cdi910(machine_config &config);
	static void cdimono1_config(machine_config &config, device_t &owner);
	static void cdimono2_config(machine_config &config, device_t &owner);
	static void cdi910_config(machine_config &config, device_t &owner);

	// address maps
	void cdimono1_mem(address_map &map);
	void cdimono1_dvc_mem(address_map &map);
	void cdimono2_mem(address_map &map);
	void cdi910_mem(address_map &map);

	// handlers
	std::uint16_t bus_error_r(offs_t offset);
	void bus_error_w(offs_t offset, std::uint16_t data);
	std::uint16_t main_rom_r(offs_t offset);
	template <int Plane> std::uint16_t plane_r(offs_t offset, std::uint16_t mem_mask);
	template <int Plane> void plane_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);
	std::uint16_t dvc_r(offs_t offset, std::uint16_t mem_mask);
	void dvc_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);
	std::uint16_t dvc_rom_r(offs_t offset);
	std::uint16_t dvc_mpeg_ram_r(offs_t offset, std::uint16_t mem_mask);
	void dvc_mpeg_ram_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);

	void cdic_intreq_w(int state);
	void dvc_intreq_w(int state);
	std::uint8_t iack4_r();
	bool dvc_video_line(int y, int width, std::uint32_t *pixels);

	std::uint32_t screen_update_cdimono1_lcd(screen_device &screen, bitmap_rgb32 &bitmap, const rectangle &cliprect);

	std::uint8_t irq4_owner() const noexcept { return m_irq4_owner; }

	// the front-panel font: the segment bits that light pixel (y, c) of a cell
	static std::uint16_t lcd_mask(int y, int c);

	// one auto slot per BIOS and television standard, whose states the
	// others refuse, and the NVRAM files those slots go with (the BIOS's
	// part of their names is the machine's)
	std::string auto_slot_name() const override;
	std::string earlier_auto_slot_name() const override;
	std::string nvram_suffix() const override;

protected:
	void device_post_load() override;
	void machine_start() override;
	void machine_reset() override;

private:
	bool runs_ntsc() const;
	void raise_bus_error(offs_t address, bool read);
	save_error check_state_standard(const save_manager::incoming_state &state);
	save_error check_state_bios(const save_manager::incoming_state &state);
	// the BIOS a state belongs to: the one it records, when that is one of
	// this system's, else the running one
	std::uint8_t bios_of_state(const save_manager::incoming_state &state) const;
	void charge(int cycles);
	void update_irq4();
	void arbitrate_irq4();
	void cdimono1_base(machine_config &config, bool ntsc, scc68070_device *&cpu, mcd212_device *&mcd212);
	void cdimono1_dvc(machine_config &config, bool ntsc, scc68070_device &cpu, mcd212_device &mcd212);
	scc68070_device &cdimono2_tree(machine_config &config);

	required_device<scc68070_device> m_maincpu;
	required_region_ptr<std::uint16_t> m_main_rom;
	optional_device<screen_device> m_lcd;
	optional_device<cdislave_hle_device> m_slave_hle;
	object_array_finder<required_shared_ptr<std::uint16_t>, 2> m_plane_ram;
	optional_device<m68hc05c8_device> m_servo;
	optional_device<m68hc05c8_device> m_slave;
	optional_device<cdicdic_device> m_cdic;
	optional_device<cdidvc_device> m_dvc;
	optional_region_ptr<std::uint8_t> m_dvc_rom;
	required_device<cdrom_image_device> m_cdrom;
	required_device<mcd212_device> m_mcd212;
	object_array_finder<required_device<dmadac_sound_device>, 2> m_dmadac;

	std::uint8_t m_irq4_owner = IRQ4_NONE;
	bool m_cdic_irq = false;
	bool m_dvc_irq = false;
};

#endif
