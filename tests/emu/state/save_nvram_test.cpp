// NVRAM file names and passes, and the emulated date and time given to clocks.
#include "emu/state/save_machine_fixture.h"

#include "emu/media/romentry.h"
#include "emu/media/scripted_host_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using savetest::file_bytes;
using savetest::machine_rig;
using savetest::nvram_dev;
using savetest::rtc_dev;
using savetest::scratch_dir;

namespace {

void nvram_devices(machine_config &config, device_t &)
{
	config.device_add("a", TEST_DEVICE, 0);
	config.device_add("a:b", SAVE_TEST_NVRAM, 0);
	config.device_add("cdrom", SAVE_TEST_IMAGE, 0);
	config.device_add("cdrom:x", SAVE_TEST_NVRAM, 0);
	config.device_add("ro", SAVE_TEST_NVRAM, 0);
}

void clock_devices(machine_config &config, device_t &)
{
	config.device_add("rtc1", SAVE_TEST_RTC, 0);
	config.device_add("rtc2", SAVE_TEST_RTC, 0);
}

// Runs the test in UTC; restores the zone afterwards.
struct utc_zone
{
	utc_zone()
	{
		if (const char *tz = std::getenv("TZ"))
			saved = tz, had = true;
		setenv("TZ", "UTC", 1);
		tzset();
	}
	~utc_zone()
	{
		if (had)
			setenv("TZ", saved.c_str(), 1);
		else
			unsetenv("TZ");
		tzset();
	}
	std::string saved;
	bool had = false;
};

} // anonymous namespace

TEST(SaveNvram, FileNames)
{
	machine_rig r(nvram_devices, 0);
	device_t &root = r.t.root();
	auto &image = r.device<savetest::image_dev>("cdrom");
	image.mount("/discs/game.chd");

	EXPECT_EQ(r.machine->nvram_filename(root), "cdimono1");
	EXPECT_EQ(r.machine->nvram_filename(*root.subdevice("a:b")), "cdimono1/a_b");
	EXPECT_EQ(r.machine->nvram_filename(*root.subdevice("cdrom:x")), "cdimono1/game/cdrom_x");
	image.mount("");
	EXPECT_EQ(r.machine->nvram_filename(*root.subdevice("cdrom:x")), "cdimono1/cdrom_x");

	// the second BIOS of a system whose default is the first
	constexpr std::uint32_t BIOS1 = ROMENTRYTYPE_SYSTEM_BIOS | (1U << 24), BIOS2 = ROMENTRYTYPE_SYSTEM_BIOS | (2U << 24);
	static const tiny_rom_entry bioses[] = {
		{ "mono1", "v1", 0, 0, BIOS1 }, { "mono2", "v2", 0, 0, BIOS2 }, { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };
	auto &troot = static_cast<devtest::test_device &>(root);
	troot.rom = bioses;
	troot.config_complete();
	ASSERT_EQ(root.default_bios(), 1);
	EXPECT_EQ(r.machine->nvram_filename(*root.subdevice("a:b")), "cdimono1/a_b");
	root.set_system_bios(2);
	EXPECT_EQ(r.machine->nvram_filename(root), "cdimono1_1");
	EXPECT_EQ(r.machine->nvram_filename(*root.subdevice("a:b")), "cdimono1_1/a_b");
}

TEST(SaveNvram, DefaultsFirstThenFilesWrittenAtExit)
{
	scratch_dir dir;
	{
		machine_rig r(nvram_devices, 0);
		r.t.options.set_value("nvram_directory", "nv");
		auto &ab = r.device<nvram_dev>("a:b");
		auto &ro = r.device<nvram_dev>("ro");
		ro.writable = false;
		ASSERT_TRUE(r.start());
		EXPECT_EQ(ab.log, std::vector<std::string>{ "default" });
		EXPECT_EQ(ab.data[15], 0xDD);
		for (int i = 0; i < 16; i++)
			ab.data[i] = std::uint8_t(i);
		r.machine->nvram_save();
		EXPECT_EQ(ab.log, (std::vector<std::string>{ "default", "write" }));
		EXPECT_EQ(ro.log, std::vector<std::string>{ "default" });
	}
	EXPECT_EQ(file_bytes(dir.path / "nv/cdimono1/a_b").size(), 16u);
	EXPECT_TRUE(std::filesystem::exists(dir.path / "nv/cdimono1/cdrom_x"));
	EXPECT_FALSE(std::filesystem::exists(dir.path / "nv/cdimono1/ro"));
	EXPECT_FALSE(std::filesystem::exists(dir.path / "nv/cdimono1/a_b.tmp"));

	// the next start reads them, whatever their length
	{
		const std::vector<std::uint8_t> shorter = { 9, 8, 7 };
		util::core_file::ptr f;
		ASSERT_FALSE(util::core_file::open((dir.path / "nv/cdimono1/cdrom_x").string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, f));
		std::size_t n = 0;
		f->write(shorter.data(), shorter.size(), n);
	}
	machine_rig r(nvram_devices, 0);
	r.t.options.set_value("nvram_directory", "nv");
	ASSERT_TRUE(r.start());
	auto &ab = r.device<nvram_dev>("a:b");
	auto &x = r.device<nvram_dev>("cdrom:x");
	EXPECT_EQ(ab.log, std::vector<std::string>{ "read 16" });
	EXPECT_EQ(ab.data[15], 15);
	EXPECT_EQ(x.log, std::vector<std::string>{ "read 3" });
	EXPECT_EQ(x.data[2], 7);
	EXPECT_EQ(x.data[3], 0xDD);
}

// A write that fails keeps the file's older contents, and the user hears
// of the saves the session lost: the line names the file, and its screen
// form the file's own name.
TEST(SaveNvram, FailedWriteKeepsThePreviousFile)
{
	scratch_dir dir;
	machine_rig r(nvram_devices, 0);
	r.t.options.set_value("nvram_directory", "nv");
	ASSERT_TRUE(r.start());
	auto &ab = r.device<nvram_dev>("a:b");
	std::memset(ab.data, 0x11, sizeof(ab.data));
	r.machine->nvram_save();
	const std::vector<std::uint8_t> before = file_bytes(dir.path / "nv/cdimono1/a_b");
	ASSERT_EQ(before, std::vector<std::uint8_t>(16, 0x11));
	auto expect_reported = [] (const devtest::capture_output &log, const std::string &why) {
		const auto errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
		const std::string tail = " could not be written (" + why + "): it keeps what it held before this session\n";
		EXPECT_EQ(errors, (std::vector<std::string>{ "NVRAM file nv/cdimono1/a_b" + tail, "NVRAM file nv/cdimono1/cdrom_x" + tail,
				"NVRAM file nv/cdimono1/ro" + tail }));
		const auto shown = log.shown_on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(shown.size(), 3u);
		EXPECT_EQ(shown[0], "Saves lost: NVRAM file a_b could not be written (" + why + ")");
	};

	// the file layer takes only 8 bytes of the new contents: the old file stays, no temporary is left
	std::memset(ab.data, 0x22, sizeof(ab.data));
	{
		devtest::capture_output log;
		{
			savetest::file_size_limit small(8);
			ASSERT_TRUE(small.set);
			r.machine->nvram_save();
		}
		const auto errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
		const std::size_t why = errors[0].find(" could not be written (");
		ASSERT_NE(why, std::string::npos) << errors[0];
		EXPECT_EQ(errors[0].substr(0, why), "NVRAM file nv/cdimono1/a_b");
	}
	EXPECT_EQ(file_bytes(dir.path / "nv/cdimono1/a_b"), before);
	EXPECT_FALSE(std::filesystem::exists(dir.path / "nv/cdimono1/a_b.tmp"));

	// the new file does not take the old one's place
	{
		scripted_host_files host;
		testhost_vfs::fail(testhost_vfs::RENAME);
		devtest::capture_output log;
		r.machine->nvram_save();
		expect_reported(log, "the host gave no reason");
	}
	EXPECT_EQ(file_bytes(dir.path / "nv/cdimono1/a_b"), before);
	EXPECT_FALSE(std::filesystem::exists(dir.path / "nv/cdimono1/a_b.tmp"));

	// a folder that cannot be made, for a file in its way
	std::filesystem::remove_all(dir.path / "nv");
	std::ofstream(dir.path / "nv") << 'x';
	r.manager->carried_notices().clear();
	devtest::capture_output log;
	r.machine->nvram_save();
	expect_reported(log, "Not a directory");

	// the ending machine shows no more frames: the session's next one (a
	// hard reset's) shows what failed, once
	const std::vector<std::string> carried = r.manager->carried_notices();
	ASSERT_EQ(carried.size(), 3u);
	EXPECT_EQ(carried[0], "Saves lost: NVRAM file a_b could not be written (Not a directory)");
	machine_rig next(nvram_devices, 0);
	next.manager->carried_notices() = carried;
	ASSERT_TRUE(next.start());
	EXPECT_EQ(next.popups(), std::vector<std::string>{ carried[0] + "\n" + carried[1] + "\n" + carried[2] });
	EXPECT_TRUE(next.manager->carried_notices().empty());
}

namespace {

// Which open call of the file table, counting from 1, a start of the rig
// makes for the file at `path`; 0 when it makes none.
unsigned start_open_of(const std::string &path)
{
	scripted_host_files host;
	machine_rig r(nvram_devices, 0);
	r.t.options.set_value("nvram_directory", "nv");
	if (!r.start())
		return 0;
	return nth_open_of(path);
}

// The read calls a start of the rig makes of that file.
std::vector<unsigned> start_reads_of(const std::string &path)
{
	scripted_host_files host;
	machine_rig r(nvram_devices, 0);
	r.t.options.set_value("nvram_directory", "nv");
	if (!r.start())
		return {};
	return reads_of(path);
}

} // anonymous namespace

// A file that is there but cannot be read is no missing file, whether its
// open fails or a read of it (a file read in part is not its contents):
// the device starts from its defaults, the log and the screen say which
// file and why, and nothing of the session is written over it; the other
// files go on. The next start that can read it finds the user's contents.
TEST(SaveNvram, AFileThatCannotBeReadIsNotWrittenOver)
{
	scratch_dir dir;
	{
		machine_rig r(nvram_devices, 0);
		r.t.options.set_value("nvram_directory", "nv");
		ASSERT_TRUE(r.start());
		std::memset(r.device<nvram_dev>("a:b").data, 0x11, 16);
		std::memset(r.device<nvram_dev>("cdrom:x").data, 0x33, 16);
		r.machine->nvram_save();
	}
	const std::vector<std::uint8_t> saved = file_bytes(dir.path / "nv/cdimono1/a_b");
	ASSERT_EQ(saved, std::vector<std::uint8_t>(16, 0x11));
	const unsigned open = start_open_of("nv/cdimono1/a_b");
	ASSERT_NE(open, 0u);
	const std::vector<unsigned> reads = start_reads_of("nv/cdimono1/a_b");
	ASSERT_FALSE(reads.empty());

	struct failure { const char *what; testhost_vfs::slot slot; unsigned nth; const char *why; };
	const failure cases[] = {
		{ "its open", testhost_vfs::OPEN, open, "the host gave no reason" },
		{ "its read", testhost_vfs::READ, reads.front(), "Input/output error" },
	};
	for (const failure &c : cases)
		for (int start = 0; start < 2; start++)
		{
			SCOPED_TRACE(std::string(c.what) + (start ? ", again" : ""));
			scripted_host_files host;
			testhost_vfs::fail(c.slot, c.nth);
			machine_rig r(nvram_devices, 0);
			r.t.options.set_value("nvram_directory", "nv");
			devtest::capture_output log;
			ASSERT_TRUE(r.start());
			auto &ab = r.device<nvram_dev>("a:b");
			EXPECT_EQ(ab.log, std::vector<std::string>{ "default" });
			EXPECT_EQ(r.device<nvram_dev>("cdrom:x").log, std::vector<std::string>{ "read 16" });
			const std::string tail = " cannot be read (" + std::string(c.why)
					+ "): the machine starts without it, and this session does not write over it\n";
			EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "NVRAM file nv/cdimono1/a_b" + tail });
			EXPECT_EQ(log.shown_on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{
					"NVRAM file a_b cannot be read (" + std::string(c.why) + "): the machine starts without it" });
			std::memset(ab.data, 0x22, sizeof(ab.data));
			std::memset(r.device<nvram_dev>("cdrom:x").data, 0x44, 16);
			r.machine->nvram_save();
			EXPECT_EQ(file_bytes(dir.path / "nv/cdimono1/a_b"), saved);
			EXPECT_EQ(file_bytes(dir.path / "nv/cdimono1/cdrom_x"), std::vector<std::uint8_t>(16, 0x44));
		}

	machine_rig r(nvram_devices, 0);
	r.t.options.set_value("nvram_directory", "nv");
	ASSERT_TRUE(r.start());
	EXPECT_EQ(r.device<nvram_dev>("a:b").data[0], 0x11);
}

TEST(SaveNvram, ClocksAndDates)
{
	utc_zone zone;
	const system_time epoch(0);
	EXPECT_EQ(epoch.utc_time.year, 1970);
	EXPECT_EQ(epoch.utc_time.month, 0);
	EXPECT_EQ(epoch.utc_time.mday, 1);
	EXPECT_EQ(epoch.utc_time.weekday, 4);
	EXPECT_EQ(epoch.utc_time.day, 0);
	EXPECT_EQ(system_time().time, 0);

	machine_rig r(clock_devices, 0);
	auto &rtc2 = r.device<rtc_dev>("rtc2");
	rtc2.battery = false;
	ASSERT_TRUE(r.start());
	auto &rtc1 = r.device<rtc_dev>("rtc1");
	EXPECT_EQ(rtc1.updated.size(), 7u); // given the base time at start
	EXPECT_TRUE(rtc2.updated.empty());

	// a known base time: 1991-12-03 10:20:30 UTC, a Tuesday
	const std::int64_t t = 691755630;
	system_time given(t);
	rtc1.updated.clear();
	r.machine->set_rtc_datetime(given);
	EXPECT_EQ(rtc1.updated, (std::vector<int>{ 1991, 12, 3, 3, 10, 20, 30 }));
	EXPECT_TRUE(rtc2.updated.empty());

	system_time base;
	r.machine->base_datetime(base);
	EXPECT_EQ(base.time, std::int64_t(r.machine->base_time()));

	// 2.9 s of emulated time count as 2
	device_scheduler &sched = r.machine->scheduler();
	sched.timer_set(attotime(2, 900'000'000'000'000'000LL), r.t.root(), 0, 0, nullptr);
	while (sched.time() < attotime(2, 900'000'000'000'000'000LL))
		sched.timeslice();
	system_time now;
	r.machine->current_datetime(now);
	EXPECT_EQ(now.time, base.time + 2);
}
