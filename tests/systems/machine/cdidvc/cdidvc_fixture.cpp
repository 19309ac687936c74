/*
 * Builds a running test machine around the cartridge and hands tests direct access to it. A board
 * description supplies the devices and address map, and the rig starts a machine from it, then
 * looks up the devices the tests use. Memory writes, timed runs and state saves go through that
 * machine, while sound can also be pulled straight from the cartridge without advancing time.
 * Stream data comes from files read whole into memory.
 */
#include "systems/machine/cdidvc/cdidvc_fixture.h"

#include "emu/machine/schedule.h"
#include "emu/sound/speaker.h"
#include "emu/state/save.h"
#include "systems/machine/mpeg1_test_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

DEFINE_DEVICE_TYPE(DVC_TEST_PROBE, dvctest::dvc_probe_device, "dvc_test_probe", "DVC Test Probe")

void cdidvc_probe::play(int n, std::vector<float> &left, std::vector<float> &right)
{
	// With n of 0 the buffer still gets one sample, while the views and the results below stay
	// empty; n must not be negative.
	stream_buffer lbuf(std::uint32_t(n > 0 ? n : 1));
	stream_buffer rbuf(std::uint32_t(n > 0 ? n : 1));
	std::vector<write_stream_view> outputs{ write_stream_view(lbuf, 0, n, 1.0F), write_stream_view(rbuf, 0, n, 1.0F) };
	// a stale value shows any sample left unwritten
	outputs[0].fill(9.0F);
	outputs[1].fill(9.0F);
	// Calls the update directly with no inputs and exactly two outputs, left then right, so the
	// caller alone decides how many samples are taken.
	d.sound_stream_update(*d.m_stream, {}, outputs);
	left.resize(std::size_t(n));
	right.resize(std::size_t(n));
	for (int i = 0; i < n; i++)
	{
		left[std::size_t(i)] = outputs[0].get(i);
		right[std::size_t(i)] = outputs[1].get(i);
	}
}

namespace dvctest {

dvc_probe_device::dvc_probe_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, DVC_TEST_PROBE, tag, owner, clock)
{
	record = false;
}

namespace {

// stack pointer, program counter, then STOP #$2700 and a branch back to it
const std::uint8_t PARK[] = { 0x00, 0x58, 0x00, 0x00, 0x00, 0x40, 0x00, 0x08, 0x4e, 0x72, 0x27, 0x00, 0x60, 0xfa };

// The lambda captures pal by value because it runs after this function has returned.
cditest::board dvc_board(bool pal)
{
	cditest::board b;
	b.devices = [pal] (machine_config &config, scc68070_device &cpu) {
		config.device_add("probe", DVC_TEST_PROBE, 0);
		screen_device &screen = *config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
		// The refresh rate is clock / (width * lines): 14976000 / (960 * 312) is exactly 50 Hz,
		// and 15104500 / (960 * 262) is about 60.05 Hz.
		if (pal)
			screen.set_raw_timing(14'976'000, 960, 0, 768, 312, 32, 312);
		else
			screen.set_raw_timing(15'104'500, 960, 0, 768, 262, 22, 262);
		screen.set_screen_update("probe", &dvc_probe_device::update, "dvc_probe_device::update");

		speaker_device &left = *config.device_add("lspeaker", SPEAKER, 0);
		speaker_device &right = *config.device_add("rspeaker", SPEAKER, 0);
		cdidvc_device *const dvc = config.device_add("dvc", CDI_DVC, 0);
		dvc->set_screen("screen");
		dvc->set_pal(pal);
		dvc->int_callback().set(":maincpu", &scc68070_device::in4_w, "scc68070_device::in4_w");
		// Appended rather than set, so the processor's IN4 stays connected and the probe sees the
		// same changes.
		dvc->int_callback().append("probe", &dvc_probe_device::int_line, "dvc_probe_device::int_line");
		cpu.iack4_callback().set("dvc", &cdidvc_device::intack_r, "cdidvc_device::intack_r");
		dvc->add_route(0, left, 1.0);
		dvc->add_route(1, right, 1.0);
	};
	b.map = [] (address_map &map) {
		map(0xe00000, 0xe3ffff).rw("dvc", &cdidvc_device::regs_r, "cdidvc_device::regs_r",
				&cdidvc_device::regs_w, "cdidvc_device::regs_w");
		map(0xe80000, 0xefffff).rw("dvc", &cdidvc_device::mpeg_ram_r, "cdidvc_device::mpeg_ram_r",
				&cdidvc_device::mpeg_ram_w, "cdidvc_device::mpeg_ram_w");
	};
	b.system = "cdimono1";
	return b;
}

} // anonymous namespace

// If the machine fails to start, the device pointers stay null, so check started() before using
// any accessor.
rig::rig(bool pal, const std::uint8_t *image, std::size_t size)
{
	if (!image)
	{
		// Execution starts at 0x400008, just past the two vectors; the branch at offset 12 goes to
		// 14 - 6 = 8, the STOP again.
		image = PARK;
		size = sizeof(PARK);
	}
	m_machine = std::make_unique<cditest::machine>(image, size, dvc_board(pal));
	m_started = m_machine->start();
	if (!m_started)
		return;
	m_dvc = &m_machine->device<cdidvc_device>("dvc");
	m_line = &m_machine->device<dvc_probe_device>("probe");
	m_cpu = &m_machine->cpu();
	m_screen = &m_machine->device<screen_device>("screen");
	m_space = &m_machine->program();
	m_probe_access = std::make_unique<cdidvc_probe>(cdidvc_probe{ *m_dvc });
}

void rig::write_bytes(std::uint32_t address, const std::vector<std::uint8_t> &data)
{
	for (std::size_t i = 0; i < data.size(); i++)
		m_space->write_byte(offs_t(address + i), data[i]);
}

void rig::run(const attotime &span)
{
	m_machine->run_for(span);
}

std::vector<std::uint8_t> rig::save_state()
{
	return m_machine->save_state();
}

bool rig::load_state(std::vector<std::uint8_t> blob)
{
	return m_machine->load_state(blob);
}

std::vector<std::uint8_t> fixture(const std::string &name)
{
	const std::string path = mpeg1_test::data_dir() + name;
	std::ifstream in(path, std::ios::binary);
	std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// A file that cannot be opened and an empty one both end up here, and the exit ends the whole
	// test process, not just one test.
	if (data.empty())
	{
		// the tests have nothing to feed without it: stop with the reason
		std::fprintf(stderr, "fixture %s missing (set KIRO_SOURCE_DIR to the source tree)\n", path.c_str());
		std::exit(EXIT_FAILURE);
	}
	return data;
}

} // namespace dvctest
