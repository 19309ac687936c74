// A whole machine's state through the host buffer and back: identical
// buffers, the same frames after a load, every carrier equal, callback order.
#include "emu/state/save_machine_fixture.h"
#include "emu/state/save_fixture.h"
#include "emu/sound/sound_fixture.h"

#include "emu/emu_exception.h"
#include "emu/machine/output.h"
#include "emu/video/video.h"
#include "emu/main.h"
#include "util/text/vecstream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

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

// the shapes machine with a sound source on a speaker: streams and their gains
void shapes_sound_machine(machine_config &config, device_t &owner)
{
	shapes_machine(config, owner);
	speaker_device &speaker = *config.device_add("speaker", SPEAKER, 0);
	sndtest::source_device &source = *config.device_add("source", SOUND_TEST_SOURCE, 0);
	source.wave = [] (std::int64_t n) { return float(n % 50) / 50.0F; };
	source.add_route(0, speaker, 1.0);
}

struct round_rig : machine_rig
{
	explicit round_rig(const std::function<void (emu_options &)> &setup = nullptr,
			game_driver::machine_creator_wrapper creator = shapes_machine) :
		machine_rig(creator, machine_flags::SUPPORTS_SAVE, "cdimono1", setup)
	{
	}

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

using savetest::poke;

} // anonymous namespace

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

namespace {

// An attotime item of a buffer state, by the full name of its entry less
// the half (".seconds", ".attoseconds").
struct time_item
{
	std::size_t seconds_at = 0, attos_at = 0;

	attotime get(const std::vector<std::uint8_t> &buf) const
	{
		std::int32_t s = 0;
		std::int64_t a = 0;
		std::memcpy(&s, &buf[seconds_at], sizeof(s));
		std::memcpy(&a, &buf[attos_at], sizeof(a));
		return attotime(s, a);
	}
	void set(std::vector<std::uint8_t> &buf, const attotime &t) const
	{
		poke(buf, seconds_at, t.seconds());
		poke(buf, attos_at, t.attoseconds());
	}
};

time_item time_of(const save_manager &save, const std::string &name)
{
	return time_item{ offset_of(save, name + ".seconds"), offset_of(save, name + ".attoseconds") };
}

// the base time, every timer's start and expiry, every device's local time
std::vector<time_item> every_time(const save_manager &save)
{
	std::vector<time_item> out;
	for (const auto &e : save.entries())
	{
		const std::string &n = e.fullname;
		for (const char *end : { "/m_basetime.seconds", "/m_start.seconds", "/m_expire.seconds", "/m_localtime.seconds" })
			if (n.size() > std::strlen(end) && n.compare(n.size() - std::strlen(end), std::string::npos, end) == 0)
				out.push_back(time_of(save, n.substr(0, n.size() - 8)));
	}
	return out;
}

// the entries of the permanent timers' items named so ("m_enabled", ...)
std::vector<std::string> timer_items(const save_manager &save, const char *name)
{
	std::vector<std::string> out;
	for (const auto &e : save.entries())
		if (e.module == "timer" && e.name == name)
			out.push_back(e.fullname);
	return out;
}

std::string strip_half(const std::string &name)
{
	return name.substr(0, name.rfind('.'));
}

} // anonymous namespace

// A state that would leave the machine unable to run on is refused before
// anything changes, in every carrier, with one error line naming what is
// wrong; the popup of a slot says it too. A time that is not one, a base
// time at the end of the range, a timer faster than the scheduler's quantum
// or long overdue, a device far from the base time or without its clock, a
// stream gain that is no number.
TEST(SaveRoundTrip, StatesThatCannotRunOnAreRefusedInEveryCarrier)
{
	savetest::scratch_dir dir;
	round_rig r(nullptr, shapes_sound_machine);
	r.t.options.set_value("state_directory", "sta");
	ASSERT_TRUE(r.start());
	r.run_frame();
	const std::vector<std::uint8_t> good = r.buffer();
	const save_manager &save = r.machine->save();

	const time_item base = time_of(save, "global/0/m_basetime");
	const std::vector<std::string> enabled = timer_items(save, "m_enabled");
	const std::vector<std::string> periods = timer_items(save, "m_period.seconds");
	const std::vector<std::string> expiries = timer_items(save, "m_expire.seconds");
	ASSERT_GE(enabled.size(), 4u);
	ASSERT_EQ(periods.size(), enabled.size());
	// the shapes device's 3.1 ms timer
	std::string fast;
	for (const std::string &e : expiries)
		if (e.find(":shapes/0/") != std::string::npos)
			fast = strip_half(e);
	ASSERT_FALSE(fast.empty());
	const std::string fast_name = fast.substr(0, fast.rfind('/'));
	// the processor's items by their names
	const device_t *const maincpu = r.t.root().subdevice("maincpu");
	auto cpu = [&save, maincpu] (const char *name) {
		const save_manager::state_entry *const e = save.find_entry(maincpu, name);
		EXPECT_TRUE(e) << name;
		return e ? e->fullname : std::string();
	};
	const attotime now = base.get(good);
	// the first stream item of the module and name
	auto gain_item = [&save] (const char *module, const char *name) {
		for (const auto &e : save.entries())
			if (e.module == module && e.name == name)
				return e.fullname;
		ADD_FAILURE() << "no " << module << " item " << name;
		return std::string();
	};

	using edit = std::function<void (std::vector<std::uint8_t> &)>;
	auto armed_every_attosecond = [&] (std::vector<std::uint8_t> &b, bool all) {
		for (std::size_t i = 0; i < enabled.size(); i++)
		{
			if (!b[offset_of(save, enabled[i])])
				continue;
			const bool this_one = all || strip_half(expiries[i]) == fast;
			if (this_one)
			{
				time_of(save, strip_half(periods[i])).set(b, attotime(0, 1));
				time_of(save, strip_half(expiries[i])).set(b, now);
			}
			else
				b[offset_of(save, enabled[i])] = 0;
		}
	};
	// every time two seconds on, the last sound update `ms` from the new base
	auto last_update_at = [&] (std::vector<std::uint8_t> &b, int ms) {
		const attotime shift = attotime::from_seconds(2);
		for (const time_item &t : every_time(save))
			if (!t.get(b).is_never())
				t.set(b, t.get(b) + shift);
		const attotime at = now + shift;
		time_of(save, "global/0/m_last_update").set(b, ms < 0 ? at - attotime::from_msec(-ms) : at + attotime::from_msec(ms));
	};
	struct row
	{
		const char *what;
		edit change;
		const char *reason;
	};
	const row rows[] = {
		{ "base time with attoseconds of a whole second", [&] (auto &b) { poke(b, base.attos_at, ATTOSECONDS_PER_SECOND); },
			"its base time global/m_basetime (0 s and 1000000000000000000 as) is not a time" },
		{ "negative base attoseconds", [&] (auto &b) { poke(b, base.attos_at, std::int64_t(-5)); }, "is not a time" },
		{ "base time never", [&] (auto &b) { base.set(b, attotime::never); }, "lies within 10 seconds of the end of emulated time" },
		{ "base time at the last second before never", [&] (auto &b) { base.set(b, attotime(ATTOTIME_MAX_SECONDS - 1, 0)); },
			"lies within 10 seconds of the end of emulated time" },
		{ "every time moved to 999,999,999.5 s", [&] (auto &b) {
				const attotime shift = attotime(999'999'999, ATTOSECONDS_PER_SECOND / 2) - now;
				for (const time_item &t : every_time(save))
					if (!t.get(b).is_never())
						t.set(b, t.get(b) + shift);
			}, "lies within 10 seconds of the end of emulated time" },
		{ "a timer's expiry at -1000 s", [&] (auto &b) { time_of(save, fast).set(b, attotime(-1000, 0)); },
			"which is not a time" },
		{ "a negative timer period", [&] (auto &b) { poke(b, offset_of(save, fast_name + "/m_period.seconds"), std::int32_t(-1)); },
			"which is not a time" },
		{ "one timer every attosecond, the others disabled", [&] (auto &b) { armed_every_attosecond(b, false); },
			"/m_period is a period of 1 attoseconds, shorter than the scheduler's quantum of 1000000" },
		{ "every armed timer every attosecond", [&] (auto &b) { armed_every_attosecond(b, true); }, "is a period of 1 attoseconds" },
		{ "the base time 100,000 s ahead of every timer and device", [&] (auto &b) { base.set(b, now + attotime::from_seconds(100'000)); },
			"before its base time of 100000." },
		// a periodic timer is due within a period of the base, one way or the other
		{ "the sound update timer due 1000 s ahead", [&] (auto &b) {
				const time_item t = time_of(save, "timer/sound_manager::update/0/m_expire");
				t.set(b, t.get(b) + attotime::from_seconds(1000));
			}, "its timer timer/sound_manager::update/0 is due at 1000." },
		{ "the sound update timer due 0.021 s ahead", [&] (auto &b) {
				time_of(save, "timer/sound_manager::update/0/m_expire").set(b, now + attotime::from_msec(21));
			}, "more than its period of 0.02 s after its base time" },
		{ "a 3.1 ms timer due 10 ms back", [&] (auto &b) { time_of(save, fast).set(b, now - attotime::from_msec(10)); },
			"more than its period of 0.0031 s before its base time" },
		{ "the processor 100,000 s behind", [&] (auto &b) {
				const time_item local = time_of(save, strip_half(cpu("m_localtime.seconds")));
				const attotime kept = local.get(b);
				for (const time_item &t : every_time(save))
					if (!t.get(b).is_never())
						t.set(b, t.get(b) + attotime::from_seconds(100'000));
				local.set(b, kept);
			}, "its device :maincpu has the local time 0." },
		{ "the processor 10 s ahead", [&] (auto &b) {
				const time_item t = time_of(save, strip_half(cpu("m_localtime.seconds")));
				t.set(b, t.get(b) + attotime::from_seconds(10));
			}, "far from its base time" },
		{ "the sound update timer disabled", [&] (auto &b) { b[offset_of(save, "timer/sound_manager::update/0/m_enabled")] = 0; },
			"its sound update timer timer/sound_manager::update/0 is not armed every 0.020 s, so the machine would fall silent" },
		{ "the sound update timer every second", [&] (auto &b) {
				time_of(save, "timer/sound_manager::update/0/m_period").set(b, attotime::from_seconds(1));
			}, "its sound update timer" },
		{ "the last sound update 100,000 s behind", [&] (auto &b) {
				for (const time_item &t : every_time(save))
					if (!t.get(b).is_never())
						t.set(b, t.get(b) + attotime::from_seconds(100'000));
			}, "its last sound update global/m_last_update (0 s and " },
		// a saved machine mixed up to its base time, less than an update and
		// a sample short: what lies further stops or floods the mix
		{ "the last sound update 1 s behind", [&] (auto &b) { last_update_at(b, -1000); }, "lies more than 0.040 s behind its base time" },
		{ "the last sound update 0.8 s behind", [&] (auto &b) { last_update_at(b, -800); }, "lies more than 0.040 s behind its base time" },
		{ "the last sound update 41 ms behind", [&] (auto &b) { last_update_at(b, -41); }, "lies more than 0.040 s behind its base time" },
		{ "the last sound update 1.5 s ahead", [&] (auto &b) { last_update_at(b, 1500); }, "lies after its base time" },
		{ "the last sound update an attosecond ahead", [&] (auto &b) {
				time_of(save, "global/0/m_last_update").set(b, now + attotime(0, 1));
			}, "lies after its base time" },
		{ "the processor's clock at 0", [&] (auto &b) {
				poke(b, offset_of(save, cpu("m_clock")), std::uint32_t(0));
				poke(b, offset_of(save, cpu("m_unscaled_clock")), std::uint32_t(0));
			}, "its device :maincpu has a clock of 0 Hz, so it would not run" },
		{ "a clock its unscaled clock does not make", [&] (auto &b) { poke(b, offset_of(save, cpu("m_clock")), std::uint32_t(0)); },
			"its device :maincpu has a clock of 0 Hz, which its unscaled clock of 15000000 Hz and its scale of 1 do not make" },
		{ "a clock scale that is not a number", [&] (auto &b) { poke(b, offset_of(save, cpu("m_clock_scale")), std::nan("")); },
			"its device :maincpu has the clock scale nan" },
		// the product of the two is no clock; converting it is undefined
		{ "an unscaled clock of 50 MHz at a scale of 100", [&] (auto &b) {
				poke(b, offset_of(save, cpu("m_unscaled_clock")), std::uint32_t(50'000'000));
				poke(b, offset_of(save, cpu("m_clock_scale")), 100.0);
			}, "its device :maincpu has an unscaled clock of 50000000 Hz and a scale of 100, which make a clock past 4294967295 Hz" },
		{ "an unscaled clock of 4294967295 Hz at a scale of 1.5", [&] (auto &b) {
				poke(b, offset_of(save, cpu("m_unscaled_clock")), std::uint32_t(0xffffffffu));
				poke(b, offset_of(save, cpu("m_clock_scale")), 1.5);
			}, "which make a clock past 4294967295 Hz" },
		// a scale a hair off its round value reads as it is
		{ "an unscaled clock of 4294967295 Hz at a scale a hair above 1", [&] (auto &b) {
				poke(b, offset_of(save, cpu("m_unscaled_clock")), std::uint32_t(0xffffffffu));
				poke(b, offset_of(save, cpu("m_clock_scale")), 1.0000000003);
			}, "its device :maincpu has an unscaled clock of 4294967295 Hz and a scale of 1.0000000003, which make a clock past 4294967295 Hz" },
		{ "a clock scale a hair above 100", [&] (auto &b) { poke(b, offset_of(save, cpu("m_clock_scale")), 100.00000000001); },
			"its device :maincpu has the clock scale 100.00000000001" },
		{ "a clock scale a hair above 1 that the clock does not follow", [&] (auto &b) {
				poke(b, offset_of(save, cpu("m_clock_scale")), 1.0000001);
			}, "which its unscaled clock of 15000000 Hz and its scale of 1.0000001 do not make" },
		// every sample the mix reaches through a gain that is no number is
		// none, and the conversion to the host's samples undefined
		{ "a source's output gain that is not a number", [&] (auto &b) {
				poke(b, offset_of(save, gain_item("stream.output", "m_gain")), std::numeric_limits<float>::quiet_NaN());
			}, "its stream gain stream.output/" },
		{ "a speaker input's user gain that is infinite", [&] (auto &b) {
				poke(b, offset_of(save, gain_item("stream.input", "m_user_gain")), std::numeric_limits<float>::infinity());
			}, "/m_user_gain is inf, which is not a number any mix can use" },
	};
	for (const row &c : rows)
	{
		SCOPED_TRACE(c.what);
		std::vector<std::uint8_t> bad = good;
		c.change(bad);
		if (bad == good)
		{
			ADD_FAILURE() << "the row changes nothing";
			continue;
		}
		write_slot(dir.path / "sta/cdimono1/bad.sta", bad);
		const std::vector<std::uint8_t> slot_file = savetest::file_bytes(dir.path / "sta/cdimono1/bad.sta");

		struct carrier { const char *name; std::function<save_error ()> load; std::string line; };
		const carrier carriers[] = {
			{ "buffer", [&] { return r.machine->save().read_buffer(bad.data(), bad.size()); }, "Save state refused: " },
			{ "check", [&] { return r.machine->save().check_buffer(bad.data(), bad.size()); }, "Save state refused: " },
			{ "stream", [&] {
					util::vectorstream str;
					str.write(reinterpret_cast<const char *>(bad.data()), std::streamsize(bad.size()));
					str.seekg(0);
					return r.machine->save().read_stream(str);
				}, "Save state refused: " },
			{ "slot", [&] {
					r.machine->immediate_load("bad");
					return r.machine->last_saveload_result();
				}, "State file sta/cdimono1/bad.sta refused: " },
		};
		for (const carrier &k : carriers)
		{
			SCOPED_TRACE(k.name);
			r.clear_popups();
			devtest::capture_output log;
			EXPECT_NE(k.load(), STATERR_NONE);
			// every row and carrier reports, whichever fails
			const auto errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
			EXPECT_EQ(errors.size(), 1u);
			for (const std::string &line : errors)
			{
				EXPECT_EQ(line.rfind(k.line, 0), 0u) << line;
				EXPECT_NE(line.find(c.reason), std::string::npos) << line;
			}
			EXPECT_NE(save.refusal().find(c.reason), std::string::npos) << save.refusal();
			EXPECT_TRUE(save.refused_by_check());
			EXPECT_EQ(r.buffer(), good) << "a refused state changed the machine";
			if (std::string(k.name) == "slot")
			{
				// the refused slot stays as it was, under its own name
				EXPECT_EQ(r.popups(), std::vector<std::string>{ "Error: Unable to load state: " + save.refusal() + ".\nbad.sta stays as it is." });
				EXPECT_EQ(savetest::file_bytes(dir.path / "sta/cdimono1/bad.sta"), slot_file);
			}
		}
	}

	// the state itself loads and runs on
	ASSERT_EQ(r.machine->save().read_buffer(good.data(), good.size()), STATERR_NONE);
	EXPECT_TRUE(save.refusal().empty());
	EXPECT_FALSE(save.refused_by_check());
	r.run_frame();
}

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
			EXPECT_EQ(r.popups(), std::vector<std::string>{
					"Error: Unable to load state: none of its timers is armed, so the machine would never reach its next frame.\n"
					"idle.sta stays as it is." });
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
		return r.machine->last_saveload_result();
	}, true);

	// one timer still armed (the sound manager's, which it needs anyway): loaded
	std::vector<std::uint8_t> one = idle;
	one[offset_of(save, "timer/sound_manager::update/0/m_enabled")] = 1;
	EXPECT_EQ(r.machine->save().read_buffer(one.data(), one.size()), STATERR_NONE);
	EXPECT_EQ(r.machine->save().read_buffer(good.data(), good.size()), STATERR_NONE);

	// a machine that stands still already may load its like as far as the
	// scheduler goes; the sound manager still wants its timer
	for (emu_timer *t : permanent_timers(*r.machine))
		t->enable(false);
	const std::vector<std::uint8_t> still = r.buffer();
	EXPECT_EQ(r.machine->save().read_buffer(still.data(), still.size()), STATERR_READ_ERROR);
	EXPECT_EQ(save.refusal().find("its sound update timer"), 0u) << save.refusal();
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
		const char *const why = others_fire ? "timers fire on, but none of them ends a frame" : "no timer is left to end one";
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
			// the span it gives is the one it ran
			const std::string text = e.what();
			const attotime ran = r.machine->scheduler().time() - start;
			EXPECT_EQ(text.rfind(std::string("No frame ended in ") + ran.as_string(3) + " s of emulated time, from ", 0), 0u) << text;
			EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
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

namespace {

// A temporary timer that sets its like one attosecond on when it fires:
// nothing a state holds, so no load check sees it.
struct attosecond_chain
{
	running_machine *machine = nullptr;
	std::uint64_t fired = 0;

	static void fire(void *ptr, std::int32_t)
	{
		auto &chain = *static_cast<attosecond_chain *>(ptr);
		chain.fired++;
		chain.machine->scheduler().timer_set(attotime(0, 1), &attosecond_chain::fire, "attosecond_chain::fire", 0, ptr);
	}
};

} // anonymous namespace

// A callback that fails ends the run call with its error; the slice it
// broke off is over: the scheduler's time is its base time again and a
// state can be taken of the stopped machine.
TEST(SaveRoundTrip, AnErrorInsideASliceLeavesNoSliceRunning)
{
	round_rig r;
	ASSERT_TRUE(r.start());
	r.machine->video().set_throttled(false);
	r.run_frame();
	struct failing
	{
		static void fire(void *, std::int32_t) { throw emu_fatalerror("the callback failed"); }
	};
	r.machine->scheduler().timer_set(attotime(0, 1000), &failing::fire, "failing::fire");
	RLOOP = 1;
	EXPECT_THROW(r.machine->retro_loop(), emu_fatalerror);
	device_scheduler &sched = r.machine->scheduler();
	EXPECT_FALSE(sched.inside_slice());
	EXPECT_EQ(sched.time(), sched.m_basetime);
	EXPECT_EQ(sched.work_left(), device_scheduler::UNLIMITED_WORK);
	EXPECT_EQ(sched.stop_second(), ATTOTIME_MAX_SECONDS);
	EXPECT_FALSE(r.buffer().empty());
	RLOOP = 1;
}

// Timers that fire too close together for emulated time to move on end the
// run call all the same: the frame loop counts the slices and the fires and
// stops at its bound, inside the timers' catch-up too, with one error; the
// bound is the frame loop's alone.
TEST(SaveRoundTrip, TimersThatHoldTimeStillEndTheRunCall)
{
	struct row
	{
		const char *what;
		std::function<void (round_rig &, attosecond_chain &)> arrange;
	};
	const row rows[] = {
		{ "a chain of one-shots an attosecond apart", [] (round_rig &r, attosecond_chain &chain) {
				chain.machine = r.machine.get();
				r.machine->scheduler().timer_set(attotime::zero, &attosecond_chain::fire, "attosecond_chain::fire", 0, &chain);
			} },
		{ "a timer armed every attosecond", [] (round_rig &r, attosecond_chain &) {
				for (emu_timer *t : permanent_timers(*r.machine))
					if (t->device() == &r.dev() && t->id() == 0)
						t->adjust(attotime::zero, 0, attotime(0, 1));
			} },
		{ "the base time 100,000 s ahead of the timers", [] (round_rig &r, attosecond_chain &) {
				device_scheduler &sched = r.machine->scheduler();
				sched.m_basetime = sched.m_basetime + attotime::from_seconds(100'000);
			} },
	};
	for (const row &c : rows)
	{
		SCOPED_TRACE(c.what);
		round_rig r;
		ASSERT_TRUE(r.start());
		// the screenless frame end would wait for the host clock at every fire
		r.machine->video().set_throttled(false);
		r.run_frame();
		attosecond_chain chain;
		c.arrange(r, chain);
		RLOOP = 1;
		try
		{
			r.machine->retro_loop();
			ADD_FAILURE() << "the run call returned as if a frame had ended";
		}
		catch (const emu_fatalerror &e)
		{
			EXPECT_NE(std::string(e.what()).find("No frame ended within 1000000 units of scheduler work"), std::string::npos) << e.what();
			EXPECT_NE(std::string(e.what()).find("timers fire too often for emulated time to move on"), std::string::npos) << e.what();
		}
		EXPECT_EQ(RLOOP, 0);
		EXPECT_LE(chain.fired, std::uint64_t(running_machine::FRAME_WORK_LIMIT));
		EXPECT_EQ(r.machine->scheduler().work_left(), device_scheduler::UNLIMITED_WORK);
		EXPECT_EQ(r.machine->scheduler().stop_second(), ATTOTIME_MAX_SECONDS);
		// stopped between two fires: the timers are in order and the state can be written
		EXPECT_FALSE(r.machine->scheduler().inside_slice());
		const emu_timer *prev = nullptr;
		for (const emu_timer *t = r.machine->scheduler().first_timer(); t && t->enabled(); prev = t, t = t->next())
		{
			if (prev)
			{
				EXPECT_LE(prev->expire(), t->expire());
			}
		}
		RLOOP = 1;
	}
}

namespace {

// Asks for rewinds from a timer's callback, as the UI does from inside a
// frame: c a capture, s a step back, i what a resume from pause does.
struct rewind_asker
{
	running_machine *machine = nullptr;
	std::string asked;

	static void fire(void *ptr, std::int32_t)
	{
		auto &asker = *static_cast<rewind_asker *>(ptr);
		for (const char c : asker.asked)
		{
			if (c == 'c')
				asker.machine->rewind_capture();
			else if (c == 's')
				asker.machine->rewind_step();
			else if (c == 'i')
				asker.machine->rewind_invalidate();
		}
	}
};

} // anonymous namespace

// Rewind requests asked inside one frame are all served after a slice, in
// the order asked, as the same calls between frames are.
TEST(SaveRoundTrip, RewindRequestsOfOneFrameAreServedInOrder)
{
	const std::string error = "Rewind error occured. See error.log for details.";
	struct request_case
	{
		const char *asked;
		std::size_t snapshots;
		int current;
		std::vector<std::string> popups;
	};
	const request_case cases[] = {
		{ "cs", 1, 0, { "Rewind state 1 captured.\n", error } },
		{ "ccs", 2, 0, { "Rewind state 1 captured.\n", "Rewind state 2 captured.\n", "Rewind state 1 loaded.\n" } },
		{ "ccsic", 1, 0, { "Rewind state 1 captured.\n", "Rewind state 2 captured.\n", "Rewind state 1 loaded.\n",
			"Rewind state 1 captured.\n" } },
	};
	for (const request_case &c : cases)
	{
		for (const bool in_frame : { true, false })
		{
			SCOPED_TRACE(std::string(c.asked) + (in_frame ? " inside a frame" : " between frames"));
			round_rig r([] (emu_options &o) { o.set_int_value("rewind", 1); });
			ASSERT_TRUE(r.start());
			r.run_frame();
			r.clear_popups();
			rewinder &rewind = *r.machine->save().rewind();
			ASSERT_TRUE(rewind.enabled());
			rewind_asker asker{ r.machine.get(), c.asked };
			if (in_frame)
				r.machine->scheduler().timer_set(attotime::from_usec(100), &rewind_asker::fire, "rewind_asker::fire", 0, &asker);
			else
				rewind_asker::fire(&asker, 0);
			RLOOP = 1;
			r.machine->retro_loop();
			RLOOP = 1;
			EXPECT_EQ(rewind.snapshot_count(), c.snapshots);
			EXPECT_EQ(rewind.current_index(), c.current);
			EXPECT_EQ(r.popups(), c.popups);
		}
	}
}
