#include "systems/machine/cdidvc/cdidvc_fixture.h"

#include "emu/address_map_fixture.h"
#include "emu/save.h"
#include "emu/schedule.h"
#include "emu/speaker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

DEFINE_DEVICE_TYPE(DVC_TEST_PROBE, dvctest::dvc_probe_device, "dvc_test_probe", "DVC Test Probe")

void cdidvc_probe::play(int n, std::vector<float> &left, std::vector<float> &right)
{
	stream_buffer lbuf(std::uint32_t(n > 0 ? n : 1));
	stream_buffer rbuf(std::uint32_t(n > 0 ? n : 1));
	std::vector<write_stream_view> outputs{ write_stream_view(lbuf, 0, n, 1.0F), write_stream_view(rbuf, 0, n, 1.0F) };
	// a stale value shows any sample left unwritten
	outputs[0].fill(9.0F);
	outputs[1].fill(9.0F);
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

void add_board(machine_config &config, bool pal)
{
	config.device_add("probe", DVC_TEST_PROBE, 0);
	scc68070_device *const cpu = config.device_add("maincpu", SCC68070, CPU_CLOCK);
	cpu->set_addrmap(0, devtest::map_of([] (address_map &map) {
		map(0x000000, RAM_END).ram();
		map(0xe00000, 0xe3ffff).rw("dvc", &cdidvc_device::regs_r, "cdidvc_device::regs_r",
				&cdidvc_device::regs_w, "cdidvc_device::regs_w");
		map(0xe80000, 0xefffff).rw("dvc", &cdidvc_device::mpeg_ram_r, "cdidvc_device::mpeg_ram_r",
				&cdidvc_device::mpeg_ram_w, "cdidvc_device::mpeg_ram_w");
	}, "dvc_test_map"));

	screen_device &screen = *config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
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
	dvc->int_callback().set("probe", &dvc_probe_device::int_line, "dvc_probe_device::int_line");
	dvc->add_route(0, left, 1.0);
	dvc->add_route(1, right, 1.0);
}

} // anonymous namespace

void pal_machine(machine_config &config, device_t &) { add_board(config, true); }
void ntsc_machine(machine_config &config, device_t &) { add_board(config, false); }

rig::rig(bool pal)
{
	m_rig = std::make_unique<savetest::machine_rig>(pal ? pal_machine : ntsc_machine, 0);
	m_started = m_rig->start();
	if (!m_started)
		return;
	m_dvc = &m_rig->device<cdidvc_device>("dvc");
	m_line = &m_rig->device<dvc_probe_device>("probe");
	m_cpu = &m_rig->device<scc68070_device>("maincpu");
	m_screen = &m_rig->device<screen_device>("screen");
	m_space = &m_cpu->space(0);
	m_probe_access = std::make_unique<cdidvc_probe>(cdidvc_probe{ *m_dvc });

	// park the processor: stack at the top of RAM, STOP at 0x400
	static const std::uint8_t park[] = { 0x00, 0x07, 0xff, 0x00, 0x00, 0x00, 0x04, 0x00 };
	write_bytes(0, std::vector<std::uint8_t>(park, park + sizeof(park)));
	write_bytes(0x400, { 0x4e, 0x72, 0x27, 0x00, 0x60, 0xfa });
	m_cpu->reset();
}

void rig::load_program(const std::uint8_t *image, std::size_t size)
{
	write_bytes(0, std::vector<std::uint8_t>(image, image + size));
	m_cpu->reset();
}

void rig::write_bytes(std::uint32_t address, const std::vector<std::uint8_t> &data)
{
	for (std::size_t i = 0; i < data.size(); i++)
		m_space->write_byte(offs_t(address + i), data[i]);
}

void rig::run(const attotime &span)
{
	device_scheduler &sched = m_rig->machine->scheduler();
	const attotime target = sched.time() + span;
	sched.timer_set(span, m_rig->t.root(), 0, 0, nullptr);
	while (sched.time() < target)
		sched.timeslice();
}

std::vector<std::uint8_t> rig::save_state()
{
	save_manager &save = m_rig->machine->save();
	std::vector<std::uint8_t> blob(save.state_size());
	EXPECT_EQ(save.write_buffer(blob.data(), blob.size()), STATERR_NONE);
	return blob;
}

bool rig::load_state(const std::vector<std::uint8_t> &blob)
{
	return m_rig->machine->save().read_buffer(blob.data(), blob.size()) == STATERR_NONE;
}

std::vector<std::uint8_t> fixture(const std::string &name)
{
	const char *root = std::getenv("KIRO_SOURCE_DIR");
	std::ifstream in(std::string(root ? root : ".") + "/tests/systems/machine/mpeg1/data/" + name, std::ios::binary);
	std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (data.empty())
		ADD_FAILURE() << "fixture " << name << " missing (is KIRO_SOURCE_DIR set?)";
	return data;
}

} // namespace dvctest
