// A whole machine's state through the host buffer and back: identical
// buffers, the same frames after a load, every carrier equal, callback order.
#include "emu/state/save_machine_fixture.h"

#include "emu/emu_exception.h"
#include "emu/machine/output.h"
#include "emu/main.h"
#include "util/text/vecstream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

using savetest::machine_rig;

namespace {

// Items of every shape, three permanent timers with distinct periods and a
// 50 Hz frame timer; each fire stirs the items and appends to the trace.
class shapes_dev : public devtest::test_device
{
public:
	shapes_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	struct slot { std::uint16_t a; std::uint32_t b; attotime when; };

	std::vector<std::string> trace;
	int frames = 0;
	std::vector<std::string> callbacks;

	std::uint8_t m_u8 = 1;
	bool m_flag = false;
	std::int16_t m_grid[3][4] = {};
	double m_double = 0.5;
	std::uint64_t m_u64 = 0x0123456789ABCDEFULL;
	attotime m_when;
	attotime m_times[3];
	slot m_slots[5] = {};
	std::vector<std::uint16_t> m_growable = std::vector<std::uint16_t>(9);
	std::unique_ptr<std::uint32_t[]> m_owned = std::make_unique<std::uint32_t[]>(6);
	std::uint32_t m_lcg = 12345;

protected:
	void device_start() override
	{
		save_item(NAME(m_u8));
		save_item(NAME(m_flag));
		save_item(NAME(m_grid));
		save_item(NAME(m_double));
		save_item(NAME(m_u64));
		save_item(NAME(m_when));
		save_item(NAME(m_times));
		save_item(NAME(m_lcg));
		save_pointer(NAME(m_owned), 6);
		machine().save().save_item(this, name(), tag(), 0, m_growable, "m_growable");
		machine().save().save_item(this, name(), tag(), 0, m_slots, &slot::b, "m_slots.b");
		machine().save().save_item(this, name(), tag(), 0, m_slots, &slot::when, "m_slots.when");
		save_item(NAME(frames));

		static const int periods_us[] = { 3100, 7300, 11900 };
		for (std::uint32_t id = 0; id < 3; id++)
			timer_alloc(id)->adjust(attotime::from_usec(periods_us[id] / 2 + id), std::int32_t(id), attotime::from_usec(periods_us[id]));
		timer_alloc(9)->adjust(attotime::from_msec(20), 0, attotime::from_msec(20));

		machine().save().register_presave(save_manager::save_prepost_delegate(&shapes_dev::my_presave, "shapes_dev::my_presave", this));
		machine().save().register_postload(save_manager::save_prepost_delegate(&shapes_dev::my_postload, "shapes_dev::my_postload", this));
	}

	void device_timer(emu_timer &timer, std::uint32_t id, int param, void *) override
	{
		const attotime now = machine().scheduler().time();
		trace.push_back(util::string_format("%d.%018d %u %d", now.seconds(), now.attoseconds(), id, param));
		if (id == 9)
		{
			frames++;
			RLOOP = 0;
			return;
		}
		m_lcg = m_lcg * 1103515245u + 12345u;
		m_u8 = std::uint8_t(m_lcg >> 24);
		m_flag = !m_flag;
		m_grid[id][m_lcg % 4] = std::int16_t(m_lcg >> 8);
		m_double += 0.25;
		m_u64 ^= std::uint64_t(m_lcg) << (id * 8);
		m_when = now;
		m_times[id] = timer.expire();
		m_slots[m_lcg % 5].b = m_lcg;
		m_slots[m_lcg % 5].when = now;
		m_growable[m_lcg % 9] = std::uint16_t(m_lcg);
		m_owned[m_lcg % 6] += id + 1;
		machine().output().set_value(util::string_format("led%u", id), std::int32_t(m_lcg & 0xFF));
	}

	void device_pre_save() override { callbacks.push_back("device pre_save"); }
	void device_post_load() override { callbacks.push_back("device post_load"); }
	void my_presave() { callbacks.push_back("presave"); }
	void my_postload() { callbacks.push_back("postload"); }
};

// An executing device that spends its count at once and counts what it ran.
class exec_dev : public device_t, public device_execute_interface
{
public:
	exec_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	std::uint64_t m_ran = 0;
	int m_icount = 0;

protected:
	void device_start() override
	{
		set_icountptr(m_icount);
		save_item(NAME(m_ran));
		save_item(NAME(m_icount));
	}
	void execute_run() override
	{
		m_ran += std::uint64_t(m_icount);
		m_icount = 0;
	}
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(SAVE_TEST_SHAPES, shapes_dev, "save_test_shapes", "Save Test Shapes")
DEFINE_DEVICE_TYPE(SAVE_TEST_EXEC, exec_dev, "save_test_exec", "Save Test Executing Device")

namespace {

shapes_dev::shapes_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, SAVE_TEST_SHAPES, tag, owner, clock)
{
}

exec_dev::exec_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, SAVE_TEST_EXEC, tag, owner, clock),
	device_execute_interface(mconfig, *this)
{
}

void shapes_machine(machine_config &config, device_t &)
{
	config.device_add("maincpu", SAVE_TEST_EXEC, 15'000'000);
	config.device_add("shapes", SAVE_TEST_SHAPES, 0);
}

struct round_rig : machine_rig
{
	round_rig() : machine_rig(shapes_machine, machine_flags::SUPPORTS_SAVE) {}

	shapes_dev &dev() { return device<shapes_dev>("shapes"); }

	// runs time slices until the frame timer fired
	void run_frame()
	{
		const int frame = dev().frames;
		for (int i = 0; i < 100000 && dev().frames == frame; i++)
			machine->scheduler().timeslice();
		ASSERT_EQ(dev().frames, frame + 1);
	}

	std::vector<std::uint8_t> buffer()
	{
		std::vector<std::uint8_t> buf(ram_state::get_size(machine->save()));
		EXPECT_EQ(machine->save().write_buffer(buf.data(), buf.size()), STATERR_NONE);
		return buf;
	}
};

std::uint32_t hash(const std::vector<std::uint8_t> &buf)
{
	return std::uint32_t(crc32(0, buf.data(), uInt(buf.size())));
}

} // anonymous namespace

TEST(SaveRoundTrip, BufferWriteReadWriteIsIdentical)
{
	round_rig r;
	ASSERT_TRUE(r.start());
	for (int i = 0; i < 3; i++)
		r.run_frame();
	const std::vector<std::uint8_t> first = r.buffer();
	ASSERT_EQ(r.machine->save().read_buffer(first.data(), first.size()), STATERR_NONE);
	EXPECT_EQ(r.buffer(), first);
}

TEST(SaveRoundTrip, FramesAfterALoadRepeat)
{
	round_rig r;
	ASSERT_TRUE(r.start());
	for (int i = 0; i < 10; i++)
		r.run_frame();
	ASSERT_TRUE(r.machine->scheduler().can_save());
	const std::vector<std::uint8_t> at10 = r.buffer();

	auto record = [&r] () {
		std::vector<std::uint32_t> hashes;
		r.dev().trace.clear();
		for (int i = 0; i < 20; i++)
		{
			r.run_frame();
			hashes.push_back(hash(r.buffer()));
		}
		return std::make_pair(hashes, r.dev().trace);
	};
	const auto first = record();
	ASSERT_GT(first.second.size(), 100u);

	ASSERT_EQ(r.machine->save().read_buffer(at10.data(), at10.size()), STATERR_NONE);
	EXPECT_EQ(r.dev().frames, 10);
	const auto second = record();
	EXPECT_EQ(second.first, first.first);
	EXPECT_EQ(second.second, first.second);
}

TEST(SaveRoundTrip, EveryCarrierHoldsTheBuffer)
{
	savetest::scratch_dir dir;
	round_rig r;
	r.t.options.set_value("state_directory", "sta");
	ASSERT_TRUE(r.start());
	for (int i = 0; i < 4; i++)
		r.run_frame();
	const std::vector<std::uint8_t> buf = r.buffer();

	util::vectorstream str;
	ASSERT_EQ(r.machine->save().write_stream(str), STATERR_NONE);
	EXPECT_EQ(std::vector<std::uint8_t>(str.vec().begin(), str.vec().end()), buf);

	ram_state snap(r.machine->save());
	ASSERT_EQ(snap.save(), STATERR_NONE);
	EXPECT_EQ(std::vector<std::uint8_t>(snap.data().begin(), snap.data().end()), buf);

	r.machine->immediate_save("1");
	const std::vector<std::uint8_t> file = savetest::file_bytes(dir.path / "sta/cdimono1/1.sta");
	ASSERT_GT(file.size(), 32u);
	EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 32), std::vector<std::uint8_t>(buf.begin(), buf.begin() + 32));
	std::vector<std::uint8_t> data(buf.size());
	uLongf len = uLongf(data.size());
	uLong inlen = uLong(file.size() - 32);
	ASSERT_EQ(uncompress2(data.data(), &len, file.data() + 32, &inlen), Z_OK);
	data.resize(len);
	EXPECT_EQ(data, std::vector<std::uint8_t>(buf.begin() + 32, buf.end()));
}

TEST(SaveRoundTrip, PendingTemporaryTimerIsDroppedAtLoad)
{
	round_rig r;
	ASSERT_TRUE(r.start());
	r.run_frame();
	const std::vector<std::uint8_t> buf = r.buffer();

	// a finite anonymous timer cannot be saved: a load sends it back unfired
	r.machine->scheduler().timer_set(attotime::from_msec(5), r.dev(), 42, 7, nullptr);
	ASSERT_FALSE(r.machine->scheduler().can_save());
	ASSERT_EQ(r.machine->save().read_buffer(buf.data(), buf.size()), STATERR_NONE);
	EXPECT_TRUE(r.machine->scheduler().can_save());
	r.dev().trace.clear();
	r.run_frame();
	for (const std::string &line : r.dev().trace)
		EXPECT_EQ(line.find(" 42 "), std::string::npos) << line;
}

TEST(SaveRoundTrip, CallbackOrder)
{
	round_rig r;
	ASSERT_TRUE(r.start());
	EXPECT_EQ(r.machine->save().callback_names(false), (std::vector<std::string>{
			"device_scheduler::presave", "output_manager::presave", "running_machine::presave_all_devices", "shapes_dev::my_presave" }));
	EXPECT_EQ(r.machine->save().callback_names(true), (std::vector<std::string>{
			"device_scheduler::postload", "output_manager::postload", "video_manager::postload", "shapes_dev::my_postload",
			"running_machine::postload_all_devices" }));

	const std::vector<std::uint8_t> buf = r.buffer();
	EXPECT_EQ(r.dev().callbacks, (std::vector<std::string>{ "device pre_save", "presave" }));
	r.dev().callbacks.clear();
	ASSERT_EQ(r.machine->save().read_buffer(buf.data(), buf.size()), STATERR_NONE);
	EXPECT_EQ(r.dev().callbacks, (std::vector<std::string>{ "postload", "device post_load" }));
}

namespace {

// where an entry's bytes start in a buffer state
std::size_t offset_of(const save_manager &save, const std::string &fullname)
{
	std::size_t offset = save_manager::HEADER_SIZE;
	for (const auto &e : save.entries())
	{
		if (e.fullname == fullname)
			return offset;
		offset += std::size_t(e.state_size());
	}
	ADD_FAILURE() << "no entry " << fullname;
	return 0;
}

template <typename T>
void poke(std::vector<std::uint8_t> &buf, std::size_t offset, T value)
{
	std::memcpy(&buf[offset], &value, sizeof(value));
}

bool valid(const attotime &t)
{
	return !t.is_never() && t.seconds() >= 0 && t.attoseconds() >= 0 && t.attoseconds() < ATTOSECONDS_PER_SECOND;
}

} // anonymous namespace

// Times in a damaged state are brought back into range, so the slice loop
// neither crashes nor stalls.
TEST(SaveRoundTrip, MalformedTimesAreBroughtIntoRange)
{
	round_rig r;
	ASSERT_TRUE(r.start());
	r.run_frame();
	const std::vector<std::uint8_t> good = r.buffer();
	const save_manager &save = r.machine->save();

	std::string timer_expire, timer_period;
	for (const auto &e : save.entries())
	{
		if (e.module == "timer" && e.name == "m_expire.seconds")
			timer_expire = e.fullname;
		if (e.module == "timer" && e.name == "m_period.seconds")
			timer_period = e.fullname;
	}
	ASSERT_FALSE(timer_expire.empty());
	ASSERT_FALSE(timer_period.empty());

	struct { const char *what; std::string entry; std::int64_t value; int size; } cases[] = {
		{ "base time never", "global/0/m_basetime.seconds", 1'000'000'000, 4 },
		{ "attoseconds of a whole second", "global/0/m_basetime.attoseconds", ATTOSECONDS_PER_SECOND, 8 },
		{ "negative attoseconds", "global/0/m_basetime.attoseconds", -5, 8 },
		{ "negative timer expiry", timer_expire, -3, 4 },
		{ "negative timer period", timer_period, -1, 4 },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		std::vector<std::uint8_t> bad = good;
		if (c.size == 4)
			poke(bad, offset_of(save, c.entry), std::int32_t(c.value));
		else
			poke(bad, offset_of(save, c.entry), std::int64_t(c.value));
		ASSERT_EQ(r.machine->save().read_buffer(bad.data(), bad.size()), STATERR_NONE);
		r.machine->scheduler().timeslice();
		EXPECT_TRUE(valid(r.machine->scheduler().time()));
		r.run_frame();
		EXPECT_TRUE(valid(r.machine->scheduler().time()));
		ASSERT_EQ(r.machine->save().read_buffer(good.data(), good.size()), STATERR_NONE);
	}
}

namespace {

// the machine's permanent timers, in list order
std::vector<emu_timer *> permanent_timers(running_machine &machine)
{
	std::vector<emu_timer *> timers;
	for (emu_timer *t = machine.scheduler().first_timer(); t; t = t->next())
		if (!t->temporary())
			timers.push_back(t);
	return timers;
}

// a slot file as the machine writes one (header, then the items' zlib
// stream) holding the given buffer state
void write_slot(const std::filesystem::path &path, const std::vector<std::uint8_t> &state)
{
	std::vector<std::uint8_t> packed(compressBound(uLong(state.size() - 32)));
	uLongf packed_size = uLongf(packed.size());
	ASSERT_EQ(compress2(packed.data(), &packed_size, state.data() + 32, uLong(state.size() - 32), 6), Z_OK);
	std::filesystem::create_directories(path.parent_path());
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(state.data()), 32);
	out.write(reinterpret_cast<const char *>(packed.data()), std::streamsize(packed_size));
}

} // anonymous namespace

// The slices run from timer to timer, so a state in which no timer is armed
// would run the next frame toward never: every carrier refuses it with one
// error line and leaves the machine as it was. One armed timer is enough.
TEST(SaveRoundTrip, StateWithoutAnArmedTimerIsRefused)
{
	savetest::scratch_dir dir;
	round_rig r;
	r.t.options.set_value("state_directory", "sta");
	ASSERT_TRUE(r.start());
	r.run_frame();
	const std::vector<std::uint8_t> good = r.buffer();
	const save_manager &save = r.machine->save();

	std::vector<std::size_t> enabled_at;
	for (const auto &e : save.entries())
		if (e.module == "timer" && e.name == "m_enabled")
			enabled_at.push_back(offset_of(save, e.fullname));
	ASSERT_GE(enabled_at.size(), 4u);
	std::vector<std::uint8_t> idle = good;
	for (std::size_t at : enabled_at)
		idle[at] = 0;

	auto refused = [&] (const char *carrier, const std::function<save_error ()> &load, bool popup) {
		SCOPED_TRACE(carrier);
		r.clear_popups();
		devtest::capture_output log;
		EXPECT_EQ(load(), STATERR_READ_ERROR);
		const auto errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_NE(errors[0].find("none of its timers is armed"), std::string::npos) << errors[0];
		EXPECT_EQ(r.buffer(), good);
		if (popup)
		{
			EXPECT_EQ(r.popups(), std::vector<std::string>{ "Error: Unable to load state due to a read error (file is likely corrupt)." });
		}
	};
	refused("buffer", [&] { return r.machine->save().read_buffer(idle.data(), idle.size()); }, false);
	refused("check", [&] { return r.machine->save().check_buffer(idle.data(), idle.size()); }, false);
	refused("stream", [&] {
		util::vectorstream str;
		str.write(reinterpret_cast<const char *>(idle.data()), std::streamsize(idle.size()));
		str.seekg(0);
		return r.machine->save().read_stream(str);
	}, false);
	write_slot(dir.path / "sta/cdimono1/idle.sta", idle);
	refused("slot", [&] {
		r.machine->immediate_load("idle");
		return STATERR_READ_ERROR;
	}, true);

	// one timer still armed: loaded
	std::vector<std::uint8_t> one = idle;
	one[enabled_at.back()] = 1;
	EXPECT_EQ(r.machine->save().read_buffer(one.data(), one.size()), STATERR_NONE);
	EXPECT_EQ(r.machine->save().read_buffer(good.data(), good.size()), STATERR_NONE);

	// a machine that stands still already may load its like
	for (emu_timer *t : permanent_timers(*r.machine))
		t->enable(false);
	const std::vector<std::uint8_t> still = r.buffer();
	EXPECT_EQ(r.machine->save().read_buffer(still.data(), still.size()), STATERR_NONE);
}

// A frame still running after one second of emulated time has lost what
// ends it: the loop ends it with an error instead of running on (here toward
// a frame five seconds ahead), and the next call gets a second of its own.
// Whether no timer is left (the slice stops itself) or timers fire on and
// none ends the frame (the loop stops), the frame gets one to two seconds.
TEST(SaveRoundTrip, AFrameStillRunningAfterOneEmulatedSecondEndsWithAnError)
{
	for (const bool others_fire : { false, true })
	{
		SCOPED_TRACE(others_fire ? "other timers fire on" : "no timer fires");
		round_rig r;
		ASSERT_TRUE(r.start());
		r.run_frame();
		emu_timer *frame_timer = nullptr;
		for (emu_timer *t : permanent_timers(*r.machine))
		{
			// the shapes device's own periodic timers end no frame
			if (t->device() == &r.dev() && t->id() == 9)
				frame_timer = t;
			else if (!others_fire || t->device() != &r.dev())
				t->enable(false);
		}
		ASSERT_TRUE(frame_timer);
		frame_timer->adjust(attotime::from_seconds(5));

		const attotime start = r.machine->scheduler().time();
		RLOOP = 1;
		try
		{
			r.machine->retro_loop();
			ADD_FAILURE() << "the frame ran to " << r.machine->scheduler().time().as_string();
		}
		catch (const emu_fatalerror &e)
		{
			EXPECT_NE(std::string(e.what()).find("No frame ended within 1 second of emulated time"), std::string::npos) << e.what();
		}
		EXPECT_EQ(RLOOP, 0);
		const attotime first = r.machine->scheduler().time();
		EXPECT_GE(first, start + attotime::from_seconds(1) - attotime::from_msec(20));
		EXPECT_LT(first, start + attotime::from_seconds(2));
		EXPECT_EQ(r.dev().frames, 1);
		// the stop is the frame loop's alone
		EXPECT_EQ(r.machine->scheduler().stop_second(), ATTOTIME_MAX_SECONDS);

		RLOOP = 1;
		EXPECT_THROW(r.machine->retro_loop(), emu_fatalerror);
		const attotime second = r.machine->scheduler().time();
		EXPECT_GE(second, first + attotime::from_msec(980));
		EXPECT_LT(second, start + attotime::from_seconds(4));
		EXPECT_TRUE(frame_timer->enabled());
		EXPECT_EQ(r.dev().frames, 1);
		RLOOP = 1;
	}
}
