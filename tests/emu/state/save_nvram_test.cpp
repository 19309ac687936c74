// NVRAM file names and passes, and the emulated date and time given to clocks.
#include "emu/state/save_machine_fixture.h"

#include "emu/media/romentry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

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

	// the file layer takes only 8 bytes of the new contents: the old file stays, no temporary is left
	std::memset(ab.data, 0x22, sizeof(ab.data));
	std::signal(SIGXFSZ, SIG_IGN);
	rlimit old{};
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
	rlimit small = old;
	small.rlim_cur = 8;
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
	r.machine->nvram_save();
	setrlimit(RLIMIT_FSIZE, &old);
	std::signal(SIGXFSZ, SIG_DFL);
	EXPECT_EQ(file_bytes(dir.path / "nv/cdimono1/a_b"), before);
	EXPECT_FALSE(std::filesystem::exists(dir.path / "nv/cdimono1/a_b.tmp"));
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
