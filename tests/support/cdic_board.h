// A small board around the CDIC for its tests, benchmark and fuzz target:
// an SCC68070 with 64 KB of RAM and the CDIC's RAM and registers in its map,
// the two DACs, a CD-ROM drive, and a way to mount discs made of raw frames.
#ifndef KIRO_TESTS_SUPPORT_CDIC_BOARD_H
#define KIRO_TESTS_SUPPORT_CDIC_BOARD_H

#include "systems/machine/cdicdic.h"

#include "emu/attotime.h"
#include "emu/machine_config.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace savetest {
struct machine_rig;
}

namespace cditest {

constexpr std::uint32_t CDIC_RAM = 0x300000;
constexpr std::uint32_t CDIC_REGS = 0x303c00;

// "maincpu", "dac1", "dac2", "cdic" and, with a drive, "cdrom" (its
// media-change line bound to the CDIC); the CDIC's request is left unbound.
void add_cdic_board(machine_config &config, bool drive);

// Writes a program image from address 0, or a parked STOP loop when there is
// none, and resets the processor.
void load_program(address_space &space, const std::uint8_t *image, std::size_t size);

// Writes a track file of the given CUE type from frames and a CUE sheet for
// it into the folder; returns the sheet's path.
std::string write_disc(const std::filesystem::path &folder, const std::string &name, const std::vector<std::uint8_t> &data,
		const char *type);

// A started board with the drive, parked, for the benchmark and the fuzz
// target; its scratch folder lives as long as it does.
class cdic_rig
{
public:
	cdic_rig();
	~cdic_rig();

	// mounts frames (2352 or 2336 bytes each, by type); false when the drive refused
	bool mount(const std::vector<std::uint8_t> &data, const char *type);
	void run(const attotime &span);
	void ticks(int n) { run(attotime(0, HZ_TO_ATTOSECONDS(75) * n)); }

	cdicdic_device &cdic() const { return *m_cdic; }
	scc68070_device &cpu() const { return *m_cpu; }
	cdrom_image_device &drive() const { return *m_drive; }
	dmadac_sound_device &dac(int n) const { return *m_dac[n - 1]; }

private:
	std::filesystem::path m_folder;
	std::unique_ptr<savetest::machine_rig> m_rig;
	cdicdic_device *m_cdic = nullptr;
	scc68070_device *m_cpu = nullptr;
	cdrom_image_device *m_drive = nullptr;
	dmadac_sound_device *m_dac[2] = {};
	unsigned m_discs = 0;
};

} // namespace cditest

#endif
