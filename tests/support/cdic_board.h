// The CDIC on the SCC68070 test machine: its RAM and registers at their
// board addresses, its request straight to IN4 and the level-4 acknowledge
// answered with its vector, the two DACs and a CD-ROM drive whose
// media-change line reaches it. Also a started, parked machine for the
// benchmark and the fuzz target, and discs made of raw frames.
#ifndef KIRO_TESTS_SUPPORT_CDIC_BOARD_H
#define KIRO_TESTS_SUPPORT_CDIC_BOARD_H

#include "support/cdi_test_machine.h"
#include "systems/machine/cdicdic.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace cditest {

inline constexpr offs_t CDIC_RAM = 0x300000;
inline constexpr offs_t CDIC_REGS = 0x303c00;

// "dac1", "dac2", "cdic" and, with a drive, "cdrom".
void add_cdic(machine_config &config, scc68070_device &cpu, bool drive);
void map_cdic(address_map &map);
board cdic_board(bool drive = true);

// A program that only waits with every interrupt masked (STOP in a loop).
extern const std::uint8_t PARKED_PROGRAM[];
extern const std::size_t PARKED_PROGRAM_SIZE;

// Writes a track file of the given CUE type and a CUE sheet for it into the
// folder; returns the sheet's path.
std::string write_disc(const std::filesystem::path &folder, const std::string &name, const std::vector<std::uint8_t> &data,
		const char *type);

// A raw 2352-byte sector at block address lba; mode 2 sectors carry the
// subheader twice, the rest is a pattern of the address.
std::vector<std::uint8_t> raw_sector(std::uint32_t lba, std::uint8_t mode, std::uint8_t file = 0, std::uint8_t channel = 0,
		std::uint8_t submode = 0, std::uint8_t coding = 0);
// The ECMA-130 scrambler sequence over bytes 12-2351, from the shift register.
std::vector<std::uint8_t> scrambler();

// A started, parked machine with the drive, running unthrottled; its scratch
// folder lives as long as it does.
class cdic_rig
{
public:
	cdic_rig();
	~cdic_rig();

	// mounts frames (2352 or 2336 bytes each, by type); false when the drive refused
	bool mount(const std::vector<std::uint8_t> &data, const char *type);
	void run(const attotime &span) { m_machine->run_for(span); }
	void ticks(int n) { run(attotime(0, HZ_TO_ATTOSECONDS(75) * n)); }

	cdicdic_device &cdic() const { return *m_cdic; }
	cdrom_image_device &drive() const { return *m_drive; }
	dmadac_sound_device &dac(int n) const { return *m_dac[n - 1]; }

private:
	std::filesystem::path m_folder;
	std::unique_ptr<machine> m_machine;
	cdicdic_device *m_cdic = nullptr;
	cdrom_image_device *m_drive = nullptr;
	dmadac_sound_device *m_dac[2] = {};
	unsigned m_discs = 0;
};

} // namespace cditest

#endif
