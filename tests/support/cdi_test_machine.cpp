// The SCC68070 test machine of the board chips' tests.
#include "support/cdi_test_machine.h"

#include "emu/machine/machine_config.h"
#include "emu/machine/schedule.h"
#include "emu/memory/emumem.h"
#include "emu/state/save.h"
#include "emu/video/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

DEFINE_DEVICE_TYPE(CDITEST_BOARD, cditest::test_board, "cditest_board", "SCC68070 Test Board")

namespace cditest {

namespace {

// The configuration function of the test root is a plain function, so the
// board of the machine being built is handed over here for the time of the
// build (the configuration is complete when the rig's constructor returns).
thread_local const board *t_building = nullptr;

void add_devices(machine_config &config, device_t &)
{
	const board &extra = *t_building;
	scc68070_device *const cpu = config.device_add("maincpu", SCC68070, CPU_CLOCK);
	config.device_add("board", CDITEST_BOARD, 0);

	// The map constructor runs when the machine starts, so it keeps its own
	// copy of the extra entries.
	const std::function<void(address_map &)> more = extra.map;
	cpu->set_addrmap(0, address_map_constructor([more] (address_map &map) {
		map(PLANE0_BASE, PLANE0_BASE + PLANE_SIZE - 1).ram().share("plane0");
		map(PLANE1_BASE, PLANE1_BASE + PLANE_SIZE - 1).ram().share("plane1");
		map(PROGRAM_BASE, PROGRAM_BASE + PROGRAM_SIZE - 1).readonly().share("program");
		map(STACK_RAM_BASE, STACK_RAM_BASE + STACK_RAM_SIZE - 1).ram();
		map(MAILBOX, MAILBOX + MAILBOX_SIZE - 1).rw("board", &test_board::mailbox_r, "cditest::test_board::mailbox_r",
				&test_board::mailbox_w, "cditest::test_board::mailbox_w");
		if (more)
			more(map);
	}, "cditest::program_map"));

	if (extra.devices)
		extra.devices(config, *cpu);
}

} // anonymous namespace

test_board::test_board(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, CDITEST_BOARD, tag, owner, clock)
{
}

void test_board::set_program(const std::uint8_t *image, std::size_t size)
{
	if (size > PROGRAM_SIZE)
		throw std::invalid_argument("cditest: the program does not fit its 512 KB");
	m_program.assign(image, image + size);
}

void test_board::device_start()
{
	memory_share *const share = owner()->memshare("program");
	if (!share)
		throw emu_fatalerror("cditest: no program share");
	auto *const words = static_cast<std::uint16_t *>(share->ptr());
	std::fill(words, words + share->bytes() / 2, 0);
	for (std::size_t i = 0; i < m_program.size(); i += 2)
		words[i / 2] = std::uint16_t((m_program[i] << 8) | (i + 1 < m_program.size() ? m_program[i + 1] : 0));
}

void test_board::device_reset()
{
	// The reset stack pointer and program counter, read by the core from 0
	// at its first slice after the reset.
	memory_share *const program = owner()->memshare("program");
	memory_share *const plane0 = owner()->memshare("plane0");
	std::copy_n(static_cast<const std::uint16_t *>(program->ptr()), 4, static_cast<std::uint16_t *>(plane0->ptr()));
	resets++;
}

std::uint16_t test_board::mailbox_r(offs_t)
{
	return 0;
}

void test_board::mailbox_w(offs_t offset, std::uint16_t data, std::uint16_t)
{
	switch (offset)
	{
	case 0:
		exited = true;
		exit_code = data;
		// the run ends with this instruction
		if (device_execute_interface *const exec = dynamic_cast<device_execute_interface *>(owner()->subdevice("maincpu")))
			exec->abort_timeslice();
		break;
	case 1: checkpoints.push_back(data); break;
	case 2: failures.push_back(data); break;
	case 3: results.push_back(data); break;
	default: break;
	}
}

machine::machine(const std::uint8_t *image, std::size_t size, const board &extra)
{
	t_building = &extra;
	try
	{
		m_rig = std::make_unique<savetest::machine_rig>(&add_devices, 0, extra.system.c_str(), extra.options);
	}
	catch (...)
	{
		t_building = nullptr;
		throw;
	}
	t_building = nullptr;
	m_cpu = &m_rig->device<scc68070_device>("maincpu");
	m_board = &m_rig->device<test_board>("board");
	m_board->set_program(image, size);
}

machine::~machine() = default;

bool machine::start()
{
	if (!m_rig->start())
		return false;
	// tests run emulated time as fast as it goes
	if (running().has_video())
		running().video().set_throttled(false);
	sync();
	return true;
}

void machine::sync()
{
	scheduler().execute_timers();
}

void machine::run_for(const attotime &span)
{
	device_scheduler &sched = scheduler();
	const attotime target = sched.time() + span;
	sched.timer_set(span, *m_board, 0, 0, nullptr);
	while (sched.time() < target)
		sched.timeslice();
}

bool machine::run_until(const std::function<bool()> &done, std::uint64_t cap, std::uint32_t slice)
{
	const std::uint64_t start = m_cpu->total_cycles();
	while (!done())
	{
		if (m_cpu->total_cycles() - start >= cap)
		{
			char text[128];
			std::snprintf(text, sizeof(text), "the program did not finish within %llu cycles: PC %08x SR %04x",
					static_cast<unsigned long long>(cap), m_cpu->m_pc, m_cpu->sr_value());
			ADD_FAILURE() << text;
			return false;
		}
		// An exit write ends the slice early; the time still reaches its end.
		device_scheduler &sched = scheduler();
		const attotime target = sched.time() + m_cpu->cycles_to_attotime(slice);
		sched.timer_set(target - sched.time(), *m_board, 0, 0, nullptr);
		while (sched.time() < target && !done())
			sched.timeslice();
	}
	return true;
}

bool machine::run(std::uint64_t cap, std::uint32_t slice)
{
	return run_until([this] { return m_board->exited; }, cap, slice);
}

std::uint32_t machine::result_long(std::size_t i) const
{
	const std::vector<std::uint16_t> &r = m_board->results;
	if (i + 1 >= r.size())
	{
		ADD_FAILURE() << "no result long at " << i << " (" << r.size() << " result words)";
		return 0;
	}
	return (std::uint32_t(r[i]) << 16) | r[i + 1];
}

std::vector<std::uint8_t> machine::save_state()
{
	save_manager &save = running().save();
	std::vector<std::uint8_t> blob(save.state_size());
	EXPECT_EQ(save.write_buffer(blob.data(), blob.size()), STATERR_NONE);
	return blob;
}

bool machine::load_state(std::vector<std::uint8_t> &blob)
{
	return running().save().read_buffer(blob.data(), blob.size()) == STATERR_NONE;
}

} // namespace cditest
