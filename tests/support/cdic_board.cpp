#include "support/cdic_board.h"

#include "emu/address_map_fixture.h"
#include "emu/emumem.h"
#include "emu/save_machine_fixture.h"
#include "emu/schedule.h"
#include "emu/video.h"

#include <unistd.h>

#include <fstream>

namespace cditest {

void add_cdic_board(machine_config &config, bool drive)
{
	scc68070_device *const cpu = config.device_add("maincpu", SCC68070, 30000000);
	cpu->set_addrmap(0, devtest::map_of([] (address_map &map) {
		map(0x000000, 0x00ffff).ram();
		map(CDIC_RAM, 0x303bff).rw(":cdic", &cdicdic_device::ram_r, "cdicdic_device::ram_r", &cdicdic_device::ram_w, "cdicdic_device::ram_w");
		map(CDIC_REGS, 0x303fff).rw(":cdic", &cdicdic_device::regs_r, "cdicdic_device::regs_r", &cdicdic_device::regs_w, "cdicdic_device::regs_w");
	}, "cdic_test_mem"));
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
}

void load_program(address_space &space, const std::uint8_t *image, std::size_t size)
{
	if (image)
	{
		for (std::size_t i = 0; i + 1 < size; i += 2)
			space.write_word(offs_t(i), std::uint16_t(image[i] << 8 | image[i + 1]));
	}
	else
	{
		// SSP 0xFF00, PC 0x400: STOP #0x2700; BRA.S back
		const std::uint16_t boot[] = { 0x0000, 0xff00, 0x0000, 0x0400 };
		for (int i = 0; i < 4; i++)
			space.write_word(offs_t(2 * i), boot[i]);
		space.write_word(0x400, 0x4e72);
		space.write_word(0x402, 0x2700);
		space.write_word(0x404, 0x60fa);
	}
}

std::string write_disc(const std::filesystem::path &folder, const std::string &name, const std::vector<std::uint8_t> &data,
		const char *type)
{
	std::ofstream(folder / (name + ".bin"), std::ios::binary)
			.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
	const std::filesystem::path cue = folder / (name + ".cue");
	std::ofstream(cue) << "FILE \"" << name << ".bin\" BINARY\n  TRACK 01 " << type << "\n    INDEX 01 00:00:00\n";
	return cue.string();
}

namespace {

void rig_board(machine_config &config, device_t &) { add_cdic_board(config, true); }

} // anonymous namespace

cdic_rig::cdic_rig()
{
	static int counter = 0;
	m_folder = std::filesystem::temp_directory_path() / ("cdic_rig_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
	std::filesystem::remove_all(m_folder);
	std::filesystem::create_directories(m_folder);
	m_rig = std::make_unique<savetest::machine_rig>(rig_board, 0);
	if (!m_rig->start())
		std::abort();
	// emulated time runs as fast as it can
	if (m_rig->machine->has_video())
		m_rig->machine->video().set_throttled(false);
	m_cdic = &m_rig->device<cdicdic_device>("cdic");
	m_cpu = &m_rig->device<scc68070_device>("maincpu");
	m_drive = &m_rig->device<cdrom_image_device>("cdrom");
	m_dac[0] = &m_rig->device<dmadac_sound_device>("dac1");
	m_dac[1] = &m_rig->device<dmadac_sound_device>("dac2");
	load_program(m_cpu->space(0), nullptr, 0);
	m_cpu->reset();
	run(attotime(0, HZ_TO_ATTOSECONDS(150)));
}

cdic_rig::~cdic_rig()
{
	m_rig.reset();
	std::error_code ec;
	std::filesystem::remove_all(m_folder, ec);
}

bool cdic_rig::mount(const std::vector<std::uint8_t> &data, const char *type)
{
	// a new name each time, so that no open file is rewritten
	const std::string name = "disc" + std::to_string(m_discs++ & 1);
	return m_drive->load(write_disc(m_folder, name, data, type)) == image_load_result::OK;
}

void cdic_rig::run(const attotime &span)
{
	device_scheduler &sched = m_rig->machine->scheduler();
	const attotime target = sched.time() + span;
	sched.timer_set(span, m_rig->t.root(), 0, 0, nullptr);
	while (sched.time() < target)
		sched.timeslice();
}

} // namespace cditest
