/*
 * Builds a test machine around the CDIC and makes the discs it reads. add_cdic and map_cdic become
 * the hooks of a board, which cdic_rig gives to a machine whose processor only runs a parked loop,
 * so the tests work the chip from outside. Sector data passed to mount goes through write_disc,
 * which leaves a bin and cue pair in the rig's own folder, and the drive then loads the cue.
 */
#include "support/cdic_board.h"

#include "emu/video/video.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace cditest {

void add_cdic(machine_config &config, scc68070_device &cpu, bool drive)
{
	config.device_add("dac1", DMADAC, 0);
	config.device_add("dac2", DMADAC, 0);
	if (drive)
	{
		cdrom_image_device *const cd = config.device_add("cdrom", CDROM, 0);
		cd->set_interface_name("cdi_cdrom");
		cd->media_change_cb().set(":cdic", &cdicdic_device::media_changed, "cdicdic_device::media_changed");
	}
	cdicdic_device *const cdic = config.device_add("cdic", CDI_CDIC, 22579200);
	cdic->set_clock2(19353600);
	// Interrupts need both bindings: the chip's request drives the processor's level 4 input, and
	// the acknowledge for that level comes back to intack_r.
	cdic->intreq_callback().set(":maincpu", &scc68070_device::in4_w, "scc68070_device::in4_w");
	cpu.iack4_callback().set(":cdic", &cdicdic_device::intack_r, "cdicdic_device::intack_r");
}

void map_cdic(address_map &map)
{
	map(CDIC_RAM, 0x303bff).rw("cdic", &cdicdic_device::ram_r, "cdicdic_device::ram_r", &cdicdic_device::ram_w, "cdicdic_device::ram_w");
	map(CDIC_REGS, 0x303fff).rw("cdic", &cdicdic_device::regs_r, "cdicdic_device::regs_r", &cdicdic_device::regs_w, "cdicdic_device::regs_w");
}

board cdic_board(bool drive)
{
	board b;
	// The flag is captured by value because the hook runs after this function has returned.
	b.devices = [drive] (machine_config &config, scc68070_device &cpu) { add_cdic(config, cpu, drive); };
	b.map = map_cdic;
	return b;
}

// SSP 0x580000, PC 0x400008: STOP #0x2700; BRA.S back
const std::uint8_t PARKED_PROGRAM[] = { 0x00, 0x58, 0x00, 0x00, 0x00, 0x40, 0x00, 0x08, 0x4e, 0x72, 0x27, 0x00, 0x60, 0xfa };
const std::size_t PARKED_PROGRAM_SIZE = sizeof(PARKED_PROGRAM);

std::string write_disc(const std::filesystem::path &folder, const std::string &name, const std::vector<std::uint8_t> &data,
		const char *type)
{
	// The unnamed stream closes at the end of the statement, so the data is on disk before the cue
	// is loaded.
	std::ofstream(folder / (name + ".bin"), std::ios::binary)
			.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
	const std::filesystem::path cue = folder / (name + ".cue");
	std::ofstream(cue) << "FILE \"" << name << ".bin\" BINARY\n  TRACK 01 " << type << "\n    INDEX 01 00:00:00\n";
	return cue.string();
}

namespace {

std::uint8_t bcd(std::uint32_t v) { return std::uint8_t((v / 10) << 4 | (v % 10)); }

} // anonymous namespace

// The address is stored as BCD minute, second and frame, 75 frames to a second, after adding the
// 150 frame lead: lba 16 gives t = 166, stored as 00 02 16. The filler depends on lba and
// position, so neighbouring sectors differ.
std::vector<std::uint8_t> raw_sector(std::uint32_t lba, std::uint8_t mode, std::uint8_t file, std::uint8_t channel,
		std::uint8_t submode, std::uint8_t coding)
{
	std::vector<std::uint8_t> s(2352);
	std::fill(s.begin() + 1, s.begin() + 11, 0xff);
	const std::uint32_t t = lba + 150;
	s[12] = bcd(t / 4500);
	s[13] = bcd((t / 75) % 60);
	s[14] = bcd(t % 75);
	s[15] = mode;
	for (std::uint32_t i = 16; i < 2352; i++)
		s[i] = std::uint8_t(lba * 7 + i * 13 + (i >> 8));
	if (mode == 2)
	{
		// The four subheader bytes are stored twice in a row, replacing filler at 16 to 23.
		const std::uint8_t sub[4] = { file, channel, submode, coding };
		std::memcpy(&s[16], sub, 4);
		std::memcpy(&s[20], sub, 4);
	}
	return s;
}

// A 15-bit shift register seeded with 1 supplies the bits, lowest first, so the table starts 0x01,
// 0x80 at byte 12. The first 12 bytes stay zero, and XOR with the table leaves a sector's sync
// pattern unchanged.
std::vector<std::uint8_t> scrambler()
{
	std::vector<std::uint8_t> t(2352, 0);
	std::uint16_t reg = 1;
	for (std::uint32_t i = 12; i < 2352; i++)
		for (int bit = 0; bit < 8; bit++)
		{
			t[i] |= std::uint8_t((reg & 1) << bit);
			reg = std::uint16_t((reg >> 1) | (((reg ^ (reg >> 1)) & 1) << 14));
		}
	return t;
}

cdic_rig::cdic_rig()
{
	static int counter = 0;
	m_folder = std::filesystem::temp_directory_path() / ("cdic_rig_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
	std::filesystem::remove_all(m_folder);
	std::filesystem::create_directories(m_folder);
	// The parked program stops with the interrupt mask at 7, so a level 4 request does not wake
	// the processor.
	m_machine = std::make_unique<machine>(PARKED_PROGRAM, PARKED_PROGRAM_SIZE, cdic_board());
	if (!m_machine->start())
		std::abort();
	// emulated time runs as fast as it can
	if (m_machine->running().has_video())
		m_machine->running().video().set_throttled(false);
	m_cdic = &m_machine->device<cdicdic_device>("cdic");
	m_drive = &m_machine->device<cdrom_image_device>("cdrom");
	m_dac[0] = &m_machine->device<dmadac_sound_device>("dac1");
	m_dac[1] = &m_machine->device<dmadac_sound_device>("dac2");
	run(attotime(0, HZ_TO_ATTOSECONDS(150)));
}

cdic_rig::~cdic_rig()
{
	// The machine goes first, while its disc files still exist; the error_code overload then keeps
	// a failed removal from throwing out of the destructor.
	m_machine.reset();
	std::error_code ec;
	std::filesystem::remove_all(m_folder, ec);
}

bool cdic_rig::mount(const std::vector<std::uint8_t> &data, const char *type)
{
	// two names in turn, so that the file of the mounted disc is not rewritten
	const std::string name = "disc" + std::to_string(m_discs++ & 1);
	return m_drive->load(write_disc(m_folder, name, data, type)) == image_load_result::OK;
}

} // namespace cditest
