// The CD-i SLAVE on a started machine: reply packets and their interrupt,
// command packets on the four channels, disc status, the pointer and save
// states.
#include "systems/machine/cdislavehle.h"

#include "systems/machine/cdislave_standins.h"

#include "devices/sound/dmadac_play.h"

#include "emu/input/ioport.h"
#include "emu/machine/schedule.h"
#include "emu/state/save.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/video/video.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using savetest::machine_rig;
using slavetest::cdrom_standin;

namespace {

// Records the interrupt line and the attenuation values.
class slave_probe : public devtest::test_device
{
public:
	slave_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// Takes each call of the device's interrupt callback and stamps it with emulated time, so that
	// tests can check exact delays and not only the level.
	void int_line(int state)
	{
		level = state;
		changes.push_back({ machine().scheduler().time(), state });
	}
	void atten(std::uint32_t data) { attenuation.push_back(data); }

	struct change
	{
		attotime when;
		int state;
	};
	// Starts at -1, a value the line never carries, so a level of 0 shows that the device has
	// driven the line low itself.
	int level = -1;
	std::vector<change> changes;
	std::vector<std::uint32_t> attenuation;
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(SLAVE_TEST_PROBE, slave_probe, "slave_test_probe", "SLAVE Test Probe")

namespace {

// The constructor names SLAVE_TEST_PROBE and so has to follow the type's definition above, outside
// the class body.
slave_probe::slave_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, SLAVE_TEST_PROBE, tag, owner, clock)
{
	record = false;
}

// The part the three machines share. The tags "probe", "slave_hle", "dac1" and "dac2" are looked
// up again by the fixture, so renaming one here breaks the tests there.
void add_slave(machine_config &config)
{
	config.device_add("probe", SLAVE_TEST_PROBE, 0);
	cdislave_hle_device *const slave = config.device_add("slave_hle", CDI_SLAVE_HLE, 0);
	slave->int_callback().set("probe", &slave_probe::int_line, "slave_probe::int_line");
	slave->atten_callback().set("probe", &slave_probe::atten, "slave_probe::atten");
	config.device_add("dac1", DMADAC, 0);
	config.device_add("dac2", DMADAC, 0);
}

void slave_machine(machine_config &config, device_t &)
{
	add_slave(config);
}

void slave_machine_with_drive(machine_config &config, device_t &)
{
	add_slave(config);
	config.device_add("cdrom", SLAVE_TEST_CDROM, 0);
}

// The standard is switched while the machine is still being configured, before it starts. It
// changes the second byte of the 0xF6 reply from 0x02 to 0x01.
void ntsc_slave_machine(machine_config &config, device_t &)
{
	add_slave(config);
	dynamic_cast<cdislave_hle_device &>(*config.root_device().subdevice("slave_hle")).set_pal(false);
}

using channel_bytes = std::vector<std::uint16_t>;

// Drives the device by direct calls on a machine without a CPU. Reads and writes take no emulated
// time; it advances only inside run() and settle(), which is why tests can compare time stamps for
// equality.
class Slave : public ::testing::Test
{
protected:
	// May be called again within a test: the new rig replaces the old one and the pointers below
	// are set afresh, so none may be kept from before. A failed ASSERT in here leaves only this
	// function, not the test that called it.
	void start(game_driver::machine_creator_wrapper creator = slave_machine, bool ports = true)
	{
		rig = std::make_unique<machine_rig>(creator, 0);
		ASSERT_TRUE(rig->start());
		// the port manager built the device's own pointer ports
		if (ports)
		{
			ioport_manager &io = rig->machine->ioport();
			mousex = io.port(":slave_hle:MOUSEX");
			mousey = io.port(":slave_hle:MOUSEY");
			mousebtn = io.port(":slave_hle:MOUSEBTN");
			ASSERT_TRUE(mousex && mousey && mousebtn);
			// Only an argument for mouse_update(): mouse() passes this X field even when just Y or
			// a button changes.
			field = &mousex->fields().front();
		}
		// emulated time as fast as it goes, not at real speed
		rig->machine->video().set_throttled(false);
		slave = &rig->device<cdislave_hle_device>("slave_hle");
		probe = &rig->device<slave_probe>("probe");
		// Stays null on the machines without a drive, as the cast of a null pointer gives null.
		drive = dynamic_cast<cdrom_standin *>(rig->t.root().subdevice("cdrom"));
		// Drops the changes made during start-up, so that tests count only their own. The level
		// and the attenuation values are kept.
		probe->changes.clear();
	}

	attotime now() const { return rig->machine->scheduler().time(); }
	dmadac_sound_device &dac(int number) { return rig->device<dmadac_sound_device>(number == 1 ? "dac1" : "dac2"); }

	// Advances emulated time by the span. The timer does no work of its own: being due at the
	// target, it gives the scheduler an event to stop at there, which matters for spans as short
	// as the 10 ns of settle().
	void run(const attotime &span)
	{
		device_scheduler &sched = rig->machine->scheduler();
		const attotime target = sched.time() + span;
		sched.timer_set(span, rig->t.root(), 0, 0, nullptr);
		while (sched.time() < target)
			sched.timeslice();
	}
	// lets a zero-delay timer fire
	void settle() { run(attotime::from_nsec(10)); }

	void write(std::uint32_t channel, const channel_bytes &data)
	{
		for (std::uint16_t b : data)
			slave->slave_w(channel, b);
	}
	// Reads consume the reply, and an empty channel gives 0xFF. Tests therefore often read one
	// byte more than the reply has, to show that it ended there.
	channel_bytes read(std::uint32_t channel, int count)
	{
		channel_bytes result;
		for (int i = 0; i < count; i++)
			result.push_back(slave->slave_r(channel));
		return result;
	}

	// puts a pointer port at a position: 512 input units are one count
	static void position(ioport_port &port, std::uint16_t value)
	{
		analog_field &analog = *port.live().analoglist.front();
		analog_field::state st = analog.get_state();
		// For example, position 1000 is stored as 512000. The largest, 0xFFFF, gives 33553920 and
		// fits easily in 32 bits.
		st.accum = st.previous = std::int32_t(value) * 512;
		analog.set_state(st);
	}

	// moves the host mouse to a position with the given buttons held
	void mouse(std::uint16_t x, std::uint16_t y, std::uint32_t buttons = 0)
	{
		// The ports have to be in place before mouse_update(), since the device works out the
		// movement from them during that call. It moves by the difference to the last position, so
		// the values here are host positions, not pointer positions.
		position(*mousex, x);
		position(*mousey, y);
		mousebtn->live().digital = buttons;
		slave->mouse_update(*field, 0, 0, 0);
	}

	// The whole machine's state, not just this device's; read_buffer() takes it back on the same
	// machine.
	std::vector<std::uint8_t> state() const
	{
		std::vector<std::uint8_t> blob(rig->machine->save().state_size());
		EXPECT_EQ(rig->machine->save().write_buffer(blob.data(), blob.size()), STATERR_NONE);
		return blob;
	}

	// Declared before the rig and so destroyed after it.
	savetest::scratch_dir dir;
	std::unique_ptr<machine_rig> rig;
	cdislave_hle_device *slave = nullptr;
	slave_probe *probe = nullptr;
	cdrom_standin *drive = nullptr;
	ioport_port *mousex = nullptr;
	ioport_port *mousey = nullptr;
	ioport_port *mousebtn = nullptr;
	ioport_field *field = nullptr;
};

TEST_F(Slave, StartsQuietWithEveryChannelEmpty)
{
	start();
	EXPECT_STREQ(slave->shortname(), "cdislavehle");
	EXPECT_STREQ(slave->name(), "CD-i Revu-Z Slave HLE");
	// the source is the defining file's path under the tree, without extension
	EXPECT_STREQ(slave->source(), "src/systems/machine/cdislavehle");
	EXPECT_EQ(probe->level, 0);
	// Offsets 4 to 7 lie past the four channels and read as empty too.
	for (std::uint32_t channel = 0; channel < 8; channel++)
		EXPECT_EQ(slave->slave_r(channel), 0xff) << "channel " << channel;
	run(attotime::from_seconds(1));
	EXPECT_TRUE(probe->changes.empty());
}

// The fixed queries on channel 3 answer on channel 2.
struct query_case
{
	std::uint16_t command;
	channel_bytes reply;
};

TEST_F(Slave, QueriesAnswerOnChannelTwoAfterTheirDelay)
{
	const query_case cases[] = {
		{ 0xf0, { 0xf0, 0x32 } },
		{ 0xf3, { 0xf3, 0x01 } },
		{ 0xf4, { 0xf4, 0x00 } },
	};
	start();
	for (const query_case &c : cases)
	{
		SCOPED_TRACE(c.command);
		probe->changes.clear();
		write(3, { c.command });
		// The delay counts from the write. Time is sampled after it, which is exact because the
		// write itself takes none. The line is checked at 99 us and 101 us, and the stamp pins the
		// change to 100 us.
		const attotime asked = now();
		run(attotime::from_usec(99));
		EXPECT_EQ(probe->level, 0);
		run(attotime::from_usec(2));
		ASSERT_EQ(probe->changes.size(), 1u);
		EXPECT_EQ(probe->changes[0].state, 1);
		EXPECT_EQ(probe->changes[0].when, asked + attotime::from_usec(100));

		// the first byte lowers the line
		EXPECT_EQ(slave->slave_r(2), c.reply[0]);
		EXPECT_EQ(probe->level, 0);
		EXPECT_EQ(slave->slave_r(2), c.reply[1]);
		EXPECT_EQ(slave->slave_r(2), 0xff);
		// Gives a wrongly repeated announcement the chance to fire: with the reply read to its
		// end, the line has to stay low.
		settle();
		EXPECT_EQ(probe->level, 0);
	}
}

TEST_F(Slave, VideoStandardIsNeverAnnounced)
{
	start();
	write(3, { 0xf6 });
	// The reply is ready for a program that polls channel 2, but even a full second brings no
	// interrupt.
	run(attotime::from_seconds(1));
	EXPECT_TRUE(probe->changes.empty());
	EXPECT_EQ(read(2, 3), (channel_bytes{ 0xf6, 0x02, 0xff }));
	EXPECT_TRUE(probe->changes.empty());

	// A second machine, as the standard is part of the configuration.
	start(ntsc_slave_machine);
	write(3, { 0xf6 });
	EXPECT_EQ(read(2, 3), (channel_bytes{ 0xf6, 0x01, 0xff }));
}

TEST_F(Slave, PollingAndXbusCommandsGiveNoReply)
{
	start();
	// 0xF7 turns pointer polling on, but without a mouse change channel 0 stays empty as well.
	write(3, { 0xfa, 0x12, 0xf7 });
	run(attotime::from_msec(1));
	for (std::uint32_t channel = 0; channel < 4; channel++)
		EXPECT_EQ(slave->slave_r(channel), 0xff);
	EXPECT_TRUE(probe->changes.empty());
}

TEST_F(Slave, DiscStatusWithAndWithoutDisc)
{
	// no drive counts as a disc
	start();
	// Three of the request's four bytes. However long the pause, nothing is answered until the
	// fourth arrives, and the 0.25 s count from that one.
	write(3, { 0xb0, 0x01, 0x02 });
	run(attotime::from_msec(300));
	EXPECT_EQ(probe->level, 0);
	write(3, { 0x03 });
	run(attotime::from_msec(249));
	EXPECT_EQ(probe->level, 0);
	run(attotime::from_msec(2));
	EXPECT_EQ(probe->level, 1);
	EXPECT_EQ(read(3, 5), (channel_bytes{ 0xb0, 0x00, 0x02, 0x15, 0xff }));
	EXPECT_EQ(probe->level, 0);

	start(slave_machine_with_drive);
	ASSERT_NE(drive, nullptr);
	write(3, { 0xb0, 0x00, 0x00, 0x00 });
	run(attotime::from_msec(251));
	EXPECT_EQ(probe->level, 1);
	EXPECT_EQ(read(3, 4), (channel_bytes{ 0xb0, 0x00, 0x03, 0x11 }));
	// Reading a no-disc reply to its end makes the device look for a disc again. There is still
	// none, so no second reply follows, even well after the 100 us it would take.
	run(attotime::from_msec(1));
	EXPECT_EQ(slave->slave_r(3), 0xff);

	drive->insert();
	write(3, { 0xb0, 0x00, 0x00, 0x00 });
	run(attotime::from_msec(251));
	EXPECT_EQ(read(3, 4), (channel_bytes{ 0xb0, 0x00, 0x02, 0x15 }));
}

TEST_F(Slave, DiscFoundAfterTheNoDiscReplyWasRead)
{
	start(slave_machine_with_drive);
	write(3, { 0xb0, 0x00, 0x00, 0x00 });
	run(attotime::from_msec(251));
	// inserted while the no-disc reply waits: nothing replaces it
	drive->insert();
	slave->media_changed(1);
	EXPECT_EQ(read(3, 3), (channel_bytes{ 0xb0, 0x00, 0x03 }));
	// Cleared after the first byte has lowered the line, so that the one change left to count is
	// the new announcement.
	probe->changes.clear();
	// The fourth byte ends the no-disc reply. Only now is the disc noticed, and its status is
	// announced 100 us later without a new request.
	EXPECT_EQ(slave->slave_r(3), 0x11);
	const attotime finished = now();
	run(attotime::from_usec(150));
	ASSERT_EQ(probe->changes.size(), 1u);
	EXPECT_EQ(probe->changes[0].when, finished + attotime::from_usec(100));
	EXPECT_EQ(read(3, 5), (channel_bytes{ 0xb0, 0x00, 0x02, 0x15, 0xff }));
}

TEST_F(Slave, SecondDiscStatusRequestWhileOneIsPendingIsDropped)
{
	start(slave_machine_with_drive);
	write(3, { 0xb0, 0x00, 0x00, 0x00 });
	run(attotime::from_msec(251));
	drive->insert();
	// Had this request been taken, the reply would show the disc (0x02, 0x15). The waiting reply
	// keeps the answer made without one.
	write(3, { 0xb0, 0x00, 0x00, 0x00 });
	run(attotime::from_msec(300));
	EXPECT_EQ(read(3, 4), (channel_bytes{ 0xb0, 0x00, 0x03, 0x11 }));
}

TEST_F(Slave, MediaChangeQueuesTheStatusAtOnce)
{
	start(slave_machine_with_drive);
	// insert() only changes what the drive reports; the device learns of it through
	// media_changed(), which the test has to call itself.
	drive->insert();
	slave->media_changed(1);
	settle();
	EXPECT_EQ(probe->level, 1);
	EXPECT_EQ(read(3, 5), (channel_bytes{ 0xb0, 0x00, 0x02, 0x15, 0xff }));

	drive->remove();
	slave->media_changed(0);
	settle();
	EXPECT_EQ(probe->level, 1);
	EXPECT_EQ(read(3, 4), (channel_bytes{ 0xb0, 0x00, 0x03, 0x11 }));
	EXPECT_EQ(probe->level, 0);
}

TEST_F(Slave, MediaChangeDuringStartUpIsIgnored)
{
	// Does not use start(), because the call has to come between building the rig and starting the
	// machine. A change reported that early is not kept for later either: channel 3 is empty after
	// the start.
	rig = std::make_unique<machine_rig>(slave_machine_with_drive, 0);
	cdislave_hle_device &early = rig->device<cdislave_hle_device>("slave_hle");
	early.media_changed(1);
	ASSERT_TRUE(rig->start());
	settle();
	EXPECT_EQ(early.slave_r(3), 0xff);
}

TEST_F(Slave, SecondPendingReplyIsAnnouncedAgainAtOnce)
{
	start();
	write(3, { 0xf3 });
	slave->media_changed(1); // no drive: disc present
	settle();
	EXPECT_EQ(probe->level, 1);
	// The delay of the 0xF3 reply runs out while the line is already high for channel 3, so its
	// announcement is still owed.
	run(attotime::from_usec(200));
	probe->changes.clear();
	// Lowers the line for channel 3. As channel 2 still waits, the line rises again at the next
	// timer, giving a second interrupt for the second reply.
	EXPECT_EQ(slave->slave_r(3), 0xb0);
	EXPECT_EQ(probe->level, 0);
	settle();
	EXPECT_EQ(probe->level, 1);
	EXPECT_EQ(read(2, 2), (channel_bytes{ 0xf3, 0x01 }));
	EXPECT_EQ(probe->level, 0);
	// The rest of a reply whose first byte was read needs no interrupt: the line stays low
	// although these three bytes were still waiting.
	EXPECT_EQ(read(3, 4), (channel_bytes{ 0x00, 0x02, 0x15, 0xff }));
	settle();
	EXPECT_EQ(probe->level, 0);
}

TEST_F(Slave, LookOnlyReadsLeaveTheReply)
{
	start();
	write(3, { 0xf3 });
	run(attotime::from_usec(101));
	// With side effects disabled, as for a debugger's view of memory, a read shows the next byte
	// without consuming it or lowering the line.
	rig->machine->disable_side_effects();
	EXPECT_EQ(slave->slave_r(2), 0xf3);
	EXPECT_EQ(slave->slave_r(2), 0xf3);
	rig->machine->disable_side_effects(false);
	EXPECT_EQ(probe->level, 1);
	EXPECT_EQ(read(2, 3), (channel_bytes{ 0xf3, 0x01, 0xff }));
}

// Channel-0 packets set the pointer: first byte from 0xC0 on, two more.
struct position_case
{
	channel_bytes packet;
	int x;
	int y;
};

TEST_F(Slave, PointerPositionPackets)
{
	// Y has its low six bits in the first byte and its high four in the low nibble of the second;
	// X has its high three in bits 4-6 of the second and its low seven in the third. For C5 21 40,
	// Y = 1 * 64 + 5 = 69 and X = 2 * 128 + 64 = 320. Packets may go up to 1023, past the limits
	// that hold for mouse movement.
	const position_case cases[] = {
		{ { 0xc5, 0x21, 0x40 }, 320, 69 },
		{ { 0xff, 0x7f, 0x7f }, 1023, 1023 },
		{ { 0xc0, 0x00, 0x00 }, 0, 0 },
		// channel_bytes below 0xC0 before the packet are dropped
		{ { 0x12, 0xbf, 0xc1, 0x10, 0x05 }, 0x85, 1 },
	};
	start();
	for (const position_case &c : cases)
	{
		write(0, c.packet);
		EXPECT_EQ(slave->device_mouse_x(), c.x) << c.packet[0];
		EXPECT_EQ(slave->device_mouse_y(), c.y) << c.packet[0];
	}
	// no reply comes of them
	EXPECT_EQ(slave->slave_r(0), 0xff);
}

TEST_F(Slave, PointerPacketsWhilePolling)
{
	start();
	// not polling: the pointer moves, nothing is sent
	mouse(1000, 1000);
	// The call before only recorded the host position, so this one moves the pointer by 700 and
	// 300 from zero.
	mouse(1000 + 700, 1000 + 300, 0x01);
	EXPECT_EQ(slave->device_mouse_x(), 700);
	EXPECT_EQ(slave->device_mouse_y(), 300);
	settle();
	EXPECT_EQ(slave->slave_r(0), 0xff);

	write(3, { 0xf7 });
	// Host buttons and the first reply byte without its position bits. Bit 3 is set in all of
	// them, button 1 adds 0x10 and button 2 adds 0x20. Button 3 counts as both, and the unused
	// port bits 0xF8 add nothing.
	const std::uint32_t button_cases[][2] = {
		{ 0x01, 0x18 }, { 0x02, 0x28 }, { 0x03, 0x38 }, { 0x00, 0x08 }, { 0x04, 0x38 }, { 0x05, 0x38 }, { 0xf8, 0x08 },
	};
	for (const auto &c : button_cases)
	{
		mouse(1000 + 700, 1000 + 300, c[0]);
		settle();
		EXPECT_EQ(probe->level, 1);
		// X = 700 is 5 * 128 + 60, so 5 goes into the first byte and 0x3C into the second; Y = 300
		// is 2 * 128 + 44, giving 0x02 and 0x2C. The position is the same in each case, so a
		// button change alone is enough to send a packet.
		EXPECT_EQ(read(0, 5), (channel_bytes{ std::uint16_t(c[1] | 5), 0x3c, 0x02, 0x2c, 0xff })) << c[0];
		EXPECT_EQ(probe->level, 0);
	}

	// a newer packet replaces an unread one
	mouse(1000 + 701, 1000 + 300);
	mouse(1000 + 702, 1000 + 301);
	EXPECT_EQ(read(0, 5), (channel_bytes{ 0x08 | 5, 702 & 0x7f, 0x02, 301 & 0x7f, 0xff }));
}

TEST_F(Slave, PointerStaysOnScreen)
{
	start();
	mouse(0x8000, 0x8000);
	// Steps of -5000 and +5000 end at the edges: X runs from 0 to 767 and Y from 0 to 559.
	mouse(0x8000 - 5000, 0x8000 + 5000);
	EXPECT_EQ(slave->device_mouse_x(), 0);
	EXPECT_EQ(slave->device_mouse_y(), 559);
	mouse(0x8000 + 5000, 0x8000 - 5000);
	EXPECT_EQ(slave->device_mouse_x(), 767);
	EXPECT_EQ(slave->device_mouse_y(), 0);
	// the port wraps around: the step is taken as a signed 16-bit value
	mouse(0xfff0, 0x0010);
	// X goes from 0xFFF0 to 0x0010, a step of +0x20 and not -0xFFE0, so the pointer stays at the
	// right edge; Y steps by -0x20 and stays at the top.
	mouse(0x0010, 0xfff0);
	EXPECT_EQ(slave->device_mouse_x(), 767);
	EXPECT_EQ(slave->device_mouse_y(), 0);
	mouse(0xfff0, 0x0020); // 0x20 left across zero, 0x30 down across 0xFFFF
	EXPECT_EQ(slave->device_mouse_x(), 767 - 0x20);
	EXPECT_EQ(slave->device_mouse_y(), 0x30);
}

TEST_F(Slave, FirstPointerChangeAfterResetOnlyRecordsThePorts)
{
	start();
	// Without a recorded position there is nothing to take a difference from; otherwise the
	// pointer would jump by wherever the host mouse happens to be.
	mouse(500, 400);
	EXPECT_EQ(slave->device_mouse_x(), 0);
	EXPECT_EQ(slave->device_mouse_y(), 0);
	mouse(510, 420);
	EXPECT_EQ(slave->device_mouse_x(), 10);
	EXPECT_EQ(slave->device_mouse_y(), 20);
	// The reset also forgets the recorded position, so the next change to 600 moves nothing,
	// although the last one was at 510 and 420.
	rig->machine->reset_all_devices();
	EXPECT_EQ(slave->device_mouse_x(), 0);
	mouse(600, 600);
	EXPECT_EQ(slave->device_mouse_x(), 0);
	EXPECT_EQ(slave->device_mouse_y(), 0);
}

TEST_F(Slave, WithoutPortsThePointerReadsZero)
{
	start(slave_machine, false);
	write(3, { 0xf7 });
	ioport_port loose("loose");
	// A field from a port outside the device, as the fixture's own is null when the port lookup is
	// skipped.
	ioport_field &f = loose.field_append(IPT_MOUSE_X, 0, 0xffff);
	slave->mouse_update(f, 0, 0, 0);
	// While polling, even the first change, which only records the ports, sends a packet: 0x08 for
	// no button, then position 0, 0.
	EXPECT_EQ(read(0, 4), (channel_bytes{ 0x08, 0x00, 0x00, 0x00 }));
}

TEST_F(Slave, MuteAndUnmuteBothDacs)
{
	start();
	write(2, { 0x82 });
	EXPECT_EQ(dactest::gain(dac(1)), 0.0F);
	EXPECT_EQ(dactest::gain(dac(2)), 0.0F);
	write(2, { 0x83 });
	EXPECT_EQ(dactest::gain(dac(1)), 1.0F);
	EXPECT_EQ(dactest::gain(dac(2)), 1.0F);
	EXPECT_EQ(slave->slave_r(2), 0xff);
}

TEST_F(Slave, AttenuationPacketReachesTheCdic)
{
	start();
	// The command byte and three of its four data bytes: the callback waits for the last one, then
	// gets all four as one value, the first byte on top.
	write(2, { 0xc3, 0x11, 0x22, 0x33 });
	EXPECT_TRUE(probe->attenuation.empty());
	write(2, { 0x44 });
	EXPECT_EQ(probe->attenuation, (std::vector<std::uint32_t>{ 0x11223344 }));

	// data channel_bytes that look like commands are data inside a packet
	write(2, { 0xc3, 0x82, 0x83, 0x8a, 0xf0 });
	EXPECT_EQ(probe->attenuation.back(), 0x82838af0u);
	EXPECT_EQ(probe->attenuation.size(), 2u);
	EXPECT_EQ(dactest::gain(dac(1)), 1.0F);
	EXPECT_EQ(dactest::gain(dac(2)), 1.0F);
	EXPECT_FALSE(rig->machine->soft_reset_timer()->enabled()) << "no reset asked";

	// an unknown command is dropped and the next packet still arrives
	write(2, { 0x55, 0xc0, 0x00, 0x00, 0x80, 0x80 });
	EXPECT_EQ(probe->attenuation.back(), 0x00008080u);
	EXPECT_EQ(probe->attenuation.size(), 3u);
}

// A packet begun on another channel is no channel-2 packet: a channel-2
// byte then is a command, which abandons it.
TEST_F(Slave, ChannelTwoCommandAbandonsAnotherChannelsPacket)
{
	start();
	write(2, { 0x82 });
	ASSERT_EQ(dactest::gain(dac(1)), 0.0F);
	// Opens a pointer packet and leaves it two bytes short. The unmute on channel 2 has to act at
	// once and not become that packet's second byte.
	write(0, { 0xc5 });
	write(2, { 0x83 });
	EXPECT_EQ(dactest::gain(dac(1)), 1.0F);
	EXPECT_EQ(dactest::gain(dac(2)), 1.0F);
	// Both bytes are below 0xC0, so they cannot open a packet of their own and are dropped.
	write(0, { 0x21, 0x40 });
	EXPECT_EQ(slave->device_mouse_x(), 0) << "the pointer packet was abandoned";
	EXPECT_EQ(slave->device_mouse_y(), 0);

	// a half-sent disc status request gives way to an attenuation packet
	write(3, { 0xb0, 0x00 });
	write(2, { 0xc1, 0x01, 0x02, 0x03, 0x04 });
	EXPECT_EQ(probe->attenuation, (std::vector<std::uint32_t>{ 0x01020304 }));
	// Would have been the last two bytes of the disc status request, had the attenuation packet
	// not replaced it.
	write(3, { 0x00, 0x00 });
	run(attotime::from_msec(300));
	EXPECT_EQ(slave->slave_r(3), 0xff) << "no disc status request completed";

	// the first byte of a display packet on channel 1 is dropped
	write(1, { 0xf0, 0x41 });
	EXPECT_EQ(slave->lcd_state()[0], 0x00);
}

TEST_F(Slave, DisplayPacketFillsTheFrontPanel)
{
	start();
	channel_bytes data;
	for (int i = 0; i < 16; i++)
		data.push_back(std::uint16_t(0x41 + i));

	// the command on channel 2, the data on channel 1
	write(2, { 0xf0 });
	write(1, data);
	for (int i = 0; i < 16; i++)
		EXPECT_EQ(slave->lcd_state()[i], 0x41 + i);

	// or all on channel 2
	write(2, { 0xf0 });
	for (int i = 0; i < 16; i++)
		write(2, { std::uint16_t(0x61 + i) });
	for (int i = 0; i < 16; i++)
		EXPECT_EQ(slave->lcd_state()[i], 0x61 + i);

	// display data without its command changes nothing
	write(1, data);
	EXPECT_EQ(slave->lcd_state()[0], 0x61);
}

TEST_F(Slave, ResetCommandRequestsSoftReset)
{
	start();
	write(3, { 0xf7 });
	write(0, { 0xc5, 0x21, 0x40 });
	write(2, { 0x8a });
	// The command only requests the reset: the pointer keeps its place until emulated time runs.
	EXPECT_EQ(slave->device_mouse_x(), 320);
	run(attotime::from_msec(1));
	EXPECT_EQ(slave->device_mouse_x(), 0);
	// polling went off with the reset
	mouse(10, 10);
	mouse(20, 20);
	settle();
	EXPECT_EQ(slave->slave_r(0), 0xff);
}

TEST_F(Slave, BytesFedAcrossChannelsNeverOverrunTheInput)
{
	start();
	// a disc-status packet opened on channel 3, then fed on channel 0 past its length
	write(3, { 0xb0 });
	// Forty bytes are well over the 17 the input buffer holds, so the device has to give the
	// packet up before the buffer's end.
	for (int i = 0; i < 40; i++)
		slave->slave_w(0, 0x01);
	// the input was dropped: a fresh pointer packet works
	write(0, { 0xc5, 0x21, 0x40 });
	EXPECT_EQ(slave->device_mouse_x(), 320);

	write(3, { 0xb1 });
	for (int i = 0; i < 40; i++)
		slave->slave_w(1, 0x01);
	// A query that is answered shows that the input accepts commands again.
	write(3, { 0xf3 });
	run(attotime::from_usec(101));
	EXPECT_EQ(read(2, 2), (channel_bytes{ 0xf3, 0x01 }));
}

TEST_F(Slave, PortsDescribeThePointer)
{
	start();
	// Builds a second set of ports straight from the device's definition, apart from the one the
	// running machine uses.
	ioport_list ports;
	std::string errors;
	ports.append(*slave, errors);
	EXPECT_EQ(errors, "");
	ASSERT_EQ(ports.size(), 3u);
	EXPECT_EQ(ports.at(":slave_hle:MOUSEBTN")->active(), 0x07u);

	struct field_case
	{
		const char *port;
		port_value_t mask;
		ioport_type type;
		const char *name;
	};
	const field_case cases[] = {
		{ ":slave_hle:MOUSEX", 0xffff, IPT_MOUSE_X, nullptr },
		{ ":slave_hle:MOUSEY", 0xffff, IPT_MOUSE_Y, nullptr },
		{ ":slave_hle:MOUSEBTN", 0x01, IPT_BUTTON1, "Button 1" },
		{ ":slave_hle:MOUSEBTN", 0x02, IPT_BUTTON2, "Button 2" },
		{ ":slave_hle:MOUSEBTN", 0x04, IPT_BUTTON3, "Button 3" },
		{ ":slave_hle:MOUSEBTN", 0xf8, IPT_UNUSED, nullptr },
	};
	for (const field_case &c : cases)
	{
		SCOPED_TRACE(std::string(c.port) + " " + std::to_string(c.mask));
		auto found = ports.find(c.port);
		ASSERT_NE(found, ports.end());
		ioport_field *const f = found->second->field(c.mask);
		ASSERT_NE(f, nullptr);
		EXPECT_EQ(f->mask(), c.mask);
		EXPECT_EQ(f->type(), c.type);
		EXPECT_EQ(f->defvalue(), 0u);
		if (c.name)
		{
			EXPECT_STREQ(f->specific_name(), c.name);
		}
		// Each field except the unused one reports its changes to the device; without that, moving
		// the mouse would send nothing.
		EXPECT_EQ(f->has_dynamic_write(), c.type != IPT_UNUSED);
		EXPECT_EQ(f->write_param(), 0u);
		if (f->is_analog())
		{
			EXPECT_EQ(f->sensitivity(), 100);
			EXPECT_EQ(f->delta(), 2);
			EXPECT_EQ(f->centerdelta(), 2);
			EXPECT_TRUE(f->own_seq(SEQ_TYPE_STANDARD).is_default());
		}
		else if (c.type != IPT_UNUSED)
		{
			// the buttons bind the first mouse's buttons alone
			const input_item_id button = input_item_id(ITEM_ID_BUTTON1 + (c.type - IPT_BUTTON1));
			EXPECT_EQ(f->own_seq(SEQ_TYPE_STANDARD), input_seq{ mousecode(0, button) });
		}
	}
}

TEST_F(Slave, StateRoundTrip)
{
	start(slave_machine_with_drive);
	// Item sizes by name, as the saved layout is part of what is tested: a member added, dropped
	// or resized in the device shows up here.
	std::map<std::string, std::uint64_t> items;
	for (const save_manager::state_entry &entry : rig->machine->save().entries())
		if (entry.tag == ":slave_hle")
			items[entry.name] = entry.state_size();
	// the device's clock items come with every device
	items.erase("m_clock");
	items.erase("m_clock_scale");
	items.erase("m_unscaled_clock");
	// Seven items for each of the four channels and ten for the device itself, 38 in all.
	EXPECT_EQ(items.size(), 4u * 7u + 10u);
	EXPECT_EQ(items["m_channel[3].m_out_buf[2]"], 1u);
	EXPECT_EQ(items["m_channel[1].m_out_cmd"], 1u);
	EXPECT_EQ(items["m_in_buf"], 17u);
	EXPECT_EQ(items["m_lcd_state"], 16u);
	EXPECT_EQ(items["m_input_mouse_x"], 2u);
	EXPECT_EQ(items["m_device_mouse_y"], 2u);

	// a half-read reply, a half-written packet, polling on, a pointer, a panel
	write(3, { 0xf7, 0xfa });
	mouse(100, 100);
	// Moves the pointer by 50 and 30 from the position just recorded, and leaves a packet unread
	// on channel 0.
	mouse(150, 130, 0x02);
	write(2, { 0xf0 });
	channel_bytes panel;
	for (int i = 0; i < 16; i++)
		panel.push_back(std::uint16_t(0x30 + i));
	write(1, panel);
	write(3, { 0xb0, 0x00, 0x00, 0x00 });
	run(attotime::from_msec(251));
	EXPECT_EQ(slave->slave_r(3), 0xb0);
	// The command and the first of four data bytes. The state is thus saved with the reply one
	// byte in and the packet three bytes short.
	write(2, { 0xc1, 0x01 });
	const std::vector<std::uint8_t> saved = state();

	// scramble it all
	EXPECT_EQ(read(3, 3), (channel_bytes{ 0x00, 0x03, 0x11 }));
	// Completes the packet on the running machine, which gives the first 0x01020304. The loaded
	// state completes it a second time, hence the two equal values further down.
	write(2, { 0x02, 0x03, 0x04 });
	mouse(700, 700);
	write(2, { 0xf0 });
	write(1, channel_bytes(16, 0x20));
	rig->machine->reset_all_devices();

	// the host mouse went on meanwhile: no jump after the load
	position(*mousex, 400);
	position(*mousey, 300);
	ASSERT_EQ(rig->machine->save().read_buffer(saved.data(), saved.size()), STATERR_NONE);
	EXPECT_EQ(slave->device_mouse_x(), 50);
	EXPECT_EQ(slave->device_mouse_y(), 30);
	EXPECT_EQ(slave->lcd_state()[15], 0x3f);
	EXPECT_EQ(read(3, 4), (channel_bytes{ 0x00, 0x03, 0x11, 0xff }));
	write(2, { 0x02, 0x03, 0x04 });
	EXPECT_EQ(probe->attenuation, (std::vector<std::uint32_t>{ 0x01020304, 0x01020304 }));
	// One count right of the port position at load time, so X goes from 50 to 51. Had the device
	// gone on from the recorded 150 and 130, it would have jumped by 251 and 170. The new packet
	// also replaces the unread one that came with the state.
	mouse(401, 300);
	settle();
	EXPECT_EQ(read(0, 4), (channel_bytes{ 0x08, 51, 0x00, 30 }));
}

TEST_F(Slave, StateWithIndicesPastTheBuffersIsTamed)
{
	start();
	write(3, { 0xf3 });
	run(attotime::from_usec(101));
	write(3, { 0xb0 });
	// a state from elsewhere with indices no packet can reach
	auto poke = [this] (const char *name, std::uint8_t value) {
		// Writes one byte into the live item behind the save entry, so it suits one-byte items
		// only. A name that matches nothing is passed over silently.
		for (const save_manager::state_entry &entry : rig->machine->save().entries())
			if (entry.tag == ":slave_hle" && entry.name == name)
				*static_cast<std::uint8_t *>(entry.address) = value;
	};
	poke("m_channel[2].m_out_index", 200);
	poke("m_in_index", 200);
	poke("m_in_count", 250);
	const std::vector<std::uint8_t> bad = state();
	// Puts sound values back into the device, so that the bad ones can only come from the load.
	rig->machine->reset_all_devices();
	ASSERT_EQ(rig->machine->save().read_buffer(bad.data(), bad.size()), STATERR_NONE);

	// The waiting 0xF3 reply is given up rather than read from index 200, and the half-sent packet
	// goes too, so the pointer packet after it is taken from its start.
	EXPECT_EQ(slave->slave_r(2), 0xff);
	write(0, { 0xc5, 0x21, 0x40 });
	EXPECT_EQ(slave->device_mouse_x(), 320);
}

} // anonymous namespace
