// Save and load requests of the machine: state file names, messages, the
// wait for anonymous timers, and slots that survive a failed save.
#include "emu/state/save_machine_fixture.h"

#include "emu/media/media_host.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using savetest::file_bytes;
using savetest::machine_rig;
using savetest::scratch_dir;

namespace {

void with_image(machine_config &config, device_t &)
{
	config.device_add("cdrom", SAVE_TEST_IMAGE, 0);
	config.device_add("nvram", SAVE_TEST_NVRAM, 0);
}

// image devices whose brief names also stand in the patterns
void with_letter_images(machine_config &config, device_t &owner)
{
	with_image(config, owner);
	for (const char *tag : { "d", "g", "i" })
		config.device_add(tag, SAVE_TEST_TAG_NAMED_IMAGE, 0);
}

// a started machine with some saved memory of its own
struct request_rig : machine_rig
{
	explicit request_rig(std::uint32_t flags = machine_flags::SUPPORTS_SAVE) : machine_rig(with_image, flags)
	{
		t.options.set_value("state_directory", "sta");
		t.options.set_value("statename", "%g");
		machine->save().save_pointer(nullptr, "test", nullptr, 0, memory, "memory", sizeof(memory));
	}

	bool begin()
	{
		if (!start())
			return false;
		clear_popups();
		return true;
	}

	std::uint8_t memory[4000] = {};
};

void fill(std::uint8_t *mem, std::size_t size, std::uint8_t seed)
{
	// poorly compressible, so that a state file is about as large as the state
	std::uint32_t x = 0x9E3779B9u * (seed + 1u);
	for (std::size_t i = 0; i < size; i++)
	{
		x ^= x << 13;
		x ^= x >> 17;
		x ^= x << 5;
		mem[i] = std::uint8_t(x);
	}
}

} // anonymous namespace

TEST(SaveRequest, StateFileNames)
{
	machine_rig r(with_image, 0);
	auto &image = r.device<savetest::image_dev>("cdrom");
	ASSERT_EQ(image.brief_instance_name(), "cdrm");
	r.t.options.set_value("state_directory", "states;more");

	const struct { const char *statename; const char *image; const char *name; const char *file; } cases[] = {
		{ "%g", nullptr, "1", "cdimono1/1.sta" },
		{ "", nullptr, "1", "cdimono1/1.sta" },
		{ "%g/%d_cdrm", "game.chd", "1", "cdimono1/game/1.sta" },
		{ "%g/%d_cdrm", "/media/discs/Other Game.chd", "2", "cdimono1/Other Game/2.sta" },
		{ "%g/%d_cdrm", nullptr, "1", "cdimono1/1.sta" },
		{ "%d_cdrm/%d_cdrm", "game.chd", "auto", "cdimono1/auto.sta" },
		{ "%g/%d_hdd", "game.chd", "auto", "cdimono1/auto.sta" },
		{ "saves.old/%g", nullptr, "1", "saves/1.sta" },
		{ "%g.%d_cdrm", "game.chd", "1", "cdimono1/1.sta" }, // the marker is cut with the extension
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::string(c.statename) + " " + (c.image ? c.image : "-"));
		image.mount(c.image ? c.image : "");
		r.t.options.set_value("statename", c.statename);
		const char *searchpath = "unset";
		EXPECT_EQ(r.machine->compose_saveload_filename(c.name, &searchpath), c.file);
		EXPECT_STREQ(searchpath, "states;more");
	}

	const char *searchpath = "unset";
	EXPECT_EQ(r.machine->compose_saveload_filename("/tmp/x/slot.sta", &searchpath), "/tmp/x/slot.sta");
	EXPECT_EQ(searchpath, nullptr);
}

TEST(SaveRequest, StateFileNamesOfDevicesNamedLikeThePattern)
{
	// only the marker and the name after it go: "g" stands in "%g" too
	machine_rig r(with_letter_images, 0);
	const struct { const char *device; const char *statename; const char *file; } cases[] = {
		{ "d", "%g/%d_d", "cdimono1/game/1.sta" },
		{ "g", "%g/%d_g", "cdimono1/game/1.sta" },
		{ "g", "%d_g_%g", "game_cdimono1/1.sta" },
		{ "i", "pics/%d_i", "pics/game/1.sta" },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.statename);
		auto &image = r.device<savetest::tag_named_image_dev>(c.device);
		image.mount("game.chd");
		r.t.options.set_value("statename", c.statename);
		EXPECT_EQ(r.machine->compose_saveload_filename("1"), c.file);
		image.mount("");
	}
}

TEST(SaveRequest, SaveAndLoadMessages)
{
	scratch_dir dir;
	for (std::uint32_t flags : { std::uint32_t(machine_flags::SUPPORTS_SAVE), std::uint32_t(0) })
	{
		SCOPED_TRACE(flags);
		request_rig r(flags);
		ASSERT_TRUE(r.begin());
		const std::string warning = flags ? "" : "\nWarning: Save states are not officially supported for this machine.";

		r.machine->immediate_load("9");
		EXPECT_EQ(r.popups(), std::vector<std::string>{ "Error: No savestate file to load." });
		EXPECT_FALSE(r.machine->saveload_pending());

		r.clear_popups();
		fill(r.memory, sizeof(r.memory), 1);
		r.machine->immediate_save("1");
		EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully saved." + warning });
		const std::vector<std::uint8_t> slot = file_bytes(dir.path / "sta/cdimono1/1.sta");
		ASSERT_GT(slot.size(), 32u);
		EXPECT_FALSE(std::filesystem::exists(dir.path / "sta/cdimono1/1.sta.tmp"));

		r.clear_popups();
		fill(r.memory, sizeof(r.memory), 2);
		r.machine->schedule_load("1");
		EXPECT_TRUE(r.machine->saveload_pending());
		r.machine->handle_saveload();
		EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully loaded." + warning });
		std::uint8_t expected[sizeof(r.memory)];
		fill(expected, sizeof(expected), 1);
		EXPECT_EQ(std::memcmp(r.memory, expected, sizeof(expected)), 0);
		std::filesystem::remove_all(dir.path / "sta");
	}
}

TEST(SaveRequest, FailedLoadsShowTheirCause)
{
	scratch_dir dir;
	request_rig r;
	ASSERT_TRUE(r.begin());
	r.machine->immediate_save("1");
	const std::filesystem::path slot = dir.path / "sta/cdimono1/1.sta";
	std::vector<std::uint8_t> good = file_bytes(slot);
	ASSERT_GT(good.size(), 40u);

	auto write = [&] (const std::vector<std::uint8_t> &bytes) {
		util::core_file::ptr f;
		ASSERT_FALSE(util::core_file::open(slot.string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, f));
		std::size_t n = 0;
		f->write(bytes.data(), bytes.size(), n);
	};

	// each refused slot moves aside, byte for byte, to a name of its own
	std::vector<std::uint8_t> bad = good;
	bad[28] ^= 0xFF;
	write(bad);
	r.clear_popups();
	r.machine->immediate_load("1");
	EXPECT_EQ(r.popups(), std::vector<std::string>{
			"Error: Unable to load state due to an invalid header. Make sure the save state is correct for this machine.\n"
			"The file is kept as 1.refused.sta." });
	EXPECT_EQ(file_bytes(dir.path / "sta/cdimono1/1.refused.sta"), bad);
	EXPECT_FALSE(std::filesystem::exists(slot));

	const std::vector<std::uint8_t> half(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
	write(half);
	r.clear_popups();
	r.machine->immediate_load("1");
	EXPECT_EQ(r.popups(), std::vector<std::string>{ "Error: Unable to load state due to a read error (file is likely corrupt).\n"
			"The file is kept as 1.refused-2.sta." });
	EXPECT_EQ(file_bytes(dir.path / "sta/cdimono1/1.refused.sta"), bad);
	EXPECT_EQ(file_bytes(dir.path / "sta/cdimono1/1.refused-2.sta"), half);

	// a kept slot loads under its own name where it fits (here it does not)
	r.clear_popups();
	r.machine->immediate_load("1");
	EXPECT_EQ(r.popups(), std::vector<std::string>{ "Error: No savestate file to load." });
}

// The start loads the auto slot: a refused one is kept, and the session's
// auto-save at its exit writes a new one beside it.
TEST(SaveRequest, ARefusedAutoSlotIsKeptAndTheExitSavesAnew)
{
	scratch_dir dir;
	const std::filesystem::path autofile = dir.path / "sta/cdimono1/auto.sta";
	const std::filesystem::path kept = dir.path / "sta/cdimono1/auto.refused.sta";
	std::vector<std::uint8_t> bad;
	{
		request_rig r;
		ASSERT_TRUE(r.begin());
		fill(r.memory, sizeof(r.memory), 7);
		r.machine->immediate_save("auto");
		bad = file_bytes(autofile);
		ASSERT_GT(bad.size(), 40u);
		bad[28] ^= 0xFF;
		std::filesystem::remove(autofile);
		util::core_file::ptr f;
		ASSERT_FALSE(util::core_file::open(autofile.string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, f));
		std::size_t n = 0;
		f->write(bad.data(), bad.size(), n);
	}
	for (int session = 1; session <= 2; session++)
	{
		SCOPED_TRACE(session);
		request_rig r;
		r.t.options.set_int_value("autosave", 1);
		devtest::capture_output log;
		ASSERT_TRUE(r.start());
		const std::filesystem::path now_kept = session == 1 ? kept : dir.path / "sta/cdimono1/auto.refused-2.sta";
		const auto errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_NE(errors[0].find("refused: "), std::string::npos) << errors[0];
		EXPECT_NE(errors[0].find("; it is kept as "), std::string::npos) << errors[0];
		EXPECT_NE(errors[0].find(now_kept.filename().string()), std::string::npos) << errors[0];
		EXPECT_EQ(file_bytes(kept), bad);
		EXPECT_FALSE(std::filesystem::exists(autofile));

		r.machine->scheduler().timer_set(attotime::from_msec(10), r.t.root(), 0, 0, nullptr);
		r.machine->scheduler().timeslice();
		fill(r.memory, sizeof(r.memory), std::uint8_t(10 + session));
		r.machine->schedule_exit();
		ASSERT_TRUE(r.machine->saveload_pending());
		r.machine->handle_saveload();
		EXPECT_FALSE(file_bytes(autofile).empty());
		EXPECT_EQ(file_bytes(kept), bad);
		if (session == 1)
		{
			// the next session finds a slot of its own that it refuses too
			std::vector<std::uint8_t> again = file_bytes(autofile);
			again[28] ^= 0xFF;
			util::core_file::ptr f;
			ASSERT_FALSE(util::core_file::open(autofile.string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, f));
			std::size_t n = 0;
			f->write(again.data(), again.size(), n);
		}
	}
}

namespace {

// The host's disc list as a host layer answers for it: the disc in the
// drive, and whether it can bring a state's disc back.
struct disc_host : media_host
{
	disc in_drive{ 0x1234, "/discs/second.cue" };
	bool holds = true;
	std::vector<disc> asked;
	std::function<void ()> on_ask;

	void image_changed(device_image_interface &) override {}
	bool current_disc(running_machine &, disc &out) override
	{
		out = in_drive;
		return true;
	}
	bool bring_back(running_machine &, const disc &wanted, std::string &why) override
	{
		asked.push_back(wanted);
		if (on_ask)
			on_ask();
		if (!holds)
		{
			why = "it was saved with the disc second.cue, which this content does not hold";
			return false;
		}
		in_drive = wanted;
		return true;
	}
};

void write_file(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
	std::filesystem::remove(path);
	util::core_file::ptr f;
	ASSERT_FALSE(util::core_file::open(path.string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, f));
	std::size_t n = 0;
	f->write(bytes.data(), bytes.size(), n);
}

} // anonymous namespace

// A slot records the disc in the drive: its path, then a footer of the
// magic, the identity and the path's length. Its load hands that disc to
// the host once every check took the state and before anything is applied;
// a disc the host cannot bring back refuses the slot with the host's
// reason and changes nothing. A slot without the record, or with a damaged
// one, loads with whatever disc is in; without a host none is written.
TEST(SaveRequest, ASlotBringsBackItsDiscBeforeItIsApplied)
{
	scratch_dir dir;
	request_rig r;
	disc_host host;
	r.osd.media_answer = &host;
	ASSERT_TRUE(r.begin());
	fill(r.memory, sizeof(r.memory), 1);
	const std::uint8_t first = r.memory[0];
	r.machine->immediate_save("1");
	const std::filesystem::path slot = dir.path / "sta/cdimono1/1.sta";
	const std::vector<std::uint8_t> saved = file_bytes(slot);
	const std::string path = "/discs/second.cue";
	ASSERT_GT(saved.size(), 20 + path.size());
	const std::vector<std::uint8_t> record(saved.end() - std::ptrdiff_t(20 + path.size()), saved.end());
	const std::string footer("CDIMEDIA\x34\x12\0\0\0\0\0\0\x11\0\0\0", 20);
	const std::string expected = path + footer;
	EXPECT_EQ(std::string(record.begin(), record.end()), expected);

	host.in_drive = { 0x99, "/discs/first.cue" };
	fill(r.memory, sizeof(r.memory), 2);
	const std::uint8_t second = r.memory[0];
	ASSERT_NE(first, second);
	std::uint8_t at_ask = 0;
	host.on_ask = [&] { at_ask = r.memory[0]; };
	r.clear_popups();
	r.machine->immediate_load("1");
	EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully loaded." });
	ASSERT_EQ(host.asked.size(), 1u);
	EXPECT_EQ(host.asked[0].identity, 0x1234u);
	EXPECT_EQ(host.asked[0].path, path);
	EXPECT_EQ(at_ask, second) << "the state was applied before its disc came back";
	EXPECT_EQ(r.memory[0], first);

	host.holds = false;
	fill(r.memory, sizeof(r.memory), 3);
	const std::uint8_t third = r.memory[0];
	r.clear_popups();
	{
		devtest::capture_output log;
		r.machine->immediate_load("1");
		const auto errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_NE(errors[0].find(" refused: it was saved with the disc second.cue, which this content does not hold"), std::string::npos)
				<< errors[0];
	}
	ASSERT_EQ(r.popups().size(), 1u);
	EXPECT_EQ(r.popups()[0].rfind("Error: Unable to load state: it was saved with the disc second.cue, which this content does not hold.", 0), 0u)
			<< r.popups()[0];
	EXPECT_EQ(r.memory[0], third);

	// the record cut away, or its path's length past the file: loaded as is
	host.holds = true;
	struct older_case { const char *name; std::vector<std::uint8_t> bytes; bool warned; };
	std::vector<std::uint8_t> damaged = saved;
	damaged[damaged.size() - 3] = 0x40;
	const older_case cases[] = {
		{ "no record", std::vector<std::uint8_t>(saved.begin(), saved.end() - std::ptrdiff_t(record.size())), false },
		{ "damaged record", damaged, true },
	};
	for (const older_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		write_file(slot, c.bytes);
		host.asked.clear();
		fill(r.memory, sizeof(r.memory), 4);
		r.clear_popups();
		devtest::capture_output log;
		r.machine->immediate_load("1");
		EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully loaded." });
		EXPECT_TRUE(host.asked.empty());
		EXPECT_EQ(r.memory[0], first);
		const auto warnings = log.on(OSD_OUTPUT_CHANNEL_WARNING);
		EXPECT_EQ(!warnings.empty() && warnings[0].find("its disc record is damaged and was left out") != std::string::npos, c.warned);
	}

	r.osd.media_answer = nullptr;
	r.machine->immediate_save("2");
	const std::vector<std::uint8_t> plain = file_bytes(dir.path / "sta/cdimono1/2.sta");
	ASSERT_GT(plain.size(), 20u);
	EXPECT_NE(std::string(plain.end() - 20, plain.end() - 12), "CDIMEDIA");
}

TEST(SaveRequest, IllegalRegistrationsFailSavesAndKeepTheSlot)
{
	scratch_dir dir;
	request_rig r(0);
	ASSERT_TRUE(r.begin());
	r.machine->immediate_save("1");
	const std::filesystem::path slot = dir.path / "sta/cdimono1/1.sta";
	const std::vector<std::uint8_t> before = file_bytes(slot);
	ASSERT_FALSE(before.empty());

	std::uint32_t late = 0;
	r.machine->save().save_item(nullptr, "test", nullptr, 0, late, "late");
	r.clear_popups();
	r.machine->immediate_save("1");
	r.machine->immediate_load("1");
	EXPECT_EQ(r.popups(), (std::vector<std::string>{
			"Error: Unable to save state due to illegal registrations. See error.log for details.",
			"Error: Unable to load state due to illegal registrations. See error.log for details." }));
	EXPECT_EQ(file_bytes(slot), before);
	EXPECT_FALSE(std::filesystem::exists(dir.path / "sta/cdimono1/1.sta.tmp"));
}

TEST(SaveRequest, WriteErrorKeepsThePreviousSlot)
{
	scratch_dir dir;
	request_rig r;
	ASSERT_TRUE(r.begin());
	fill(r.memory, sizeof(r.memory), 4);
	r.machine->immediate_save("1");
	const std::filesystem::path slot = dir.path / "sta/cdimono1/1.sta";
	const std::vector<std::uint8_t> before = file_bytes(slot);
	ASSERT_GT(before.size(), 2000u);

	// the file layer refuses bytes beyond a small limit: the write fails part-way
	fill(r.memory, sizeof(r.memory), 3);
	std::signal(SIGXFSZ, SIG_IGN);
	rlimit old{};
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
	rlimit small = old;
	small.rlim_cur = 100;
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
	r.clear_popups();
	r.machine->immediate_save("1");
	setrlimit(RLIMIT_FSIZE, &old);
	std::signal(SIGXFSZ, SIG_DFL);

	EXPECT_EQ(r.popups(), std::vector<std::string>{ "Error: Unable to save state due to a write error. Verify there is enough disk space." });
	EXPECT_EQ(file_bytes(slot), before);
	EXPECT_FALSE(std::filesystem::exists(dir.path / "sta/cdimono1/1.sta.tmp"));

	// a folder that cannot be created: the open fails
	r.t.options.set_value("state_directory", (dir.path / "sta/cdimono1/1.sta").string());
	r.clear_popups();
	r.machine->immediate_save("2");
	EXPECT_EQ(r.popups(), std::vector<std::string>{ "Error: Failed to open file for save operation." });
	EXPECT_EQ(file_bytes(slot), before);
}

TEST(SaveRequest, SaveWaitsForAnonymousTimers)
{
	scratch_dir dir;
	request_rig r;
	ASSERT_TRUE(r.begin());
	device_scheduler &sched = r.machine->scheduler();
	device_t &dev = r.t.root();

	// a temporary timer pending: the save waits until it fired
	sched.timer_set(attotime::from_msec(100), dev, 0, 0, nullptr);
	ASSERT_FALSE(sched.can_save());
	r.machine->schedule_save("1");
	r.machine->handle_saveload();
	EXPECT_TRUE(r.machine->saveload_pending());
	EXPECT_FALSE(std::filesystem::exists(dir.path / "sta/cdimono1/1.sta"));
	for (int i = 0; i < 100 && r.machine->saveload_pending(); i++)
	{
		sched.timeslice();
		r.machine->handle_saveload();
	}
	EXPECT_FALSE(r.machine->saveload_pending());
	EXPECT_TRUE(std::filesystem::exists(dir.path / "sta/cdimono1/1.sta"));
	EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully saved." });

	// one anonymous timer after another for more than a second: dropped
	r.clear_popups();
	// each anonymous timer arms the next before it goes
	struct chain
	{
		static void fire(void *ptr, std::int32_t)
		{
			auto &sched = *static_cast<device_scheduler *>(ptr);
			sched.timer_set(attotime::from_msec(300), timer_expired_func(&chain::fire), "chain", 0, ptr);
		}
	};
	sched.timer_set(attotime::from_msec(300), timer_expired_func(&chain::fire), "chain", 0, &sched);
	r.machine->schedule_save("2");
	int slices = 0;
	for (; slices < 10000 && r.machine->saveload_pending(); slices++)
	{
		sched.timeslice();
		r.machine->handle_saveload();
	}
	EXPECT_FALSE(r.machine->saveload_pending());
	EXPECT_GT(sched.time(), attotime::from_seconds(1));
	EXPECT_EQ(r.popups(), std::vector<std::string>{ "Unable to save due to pending anonymous timers. See error.log for details." });
	EXPECT_FALSE(std::filesystem::exists(dir.path / "sta/cdimono1/2.sta"));
}

TEST(SaveRequest, StartUpLoadsTheStateOption)
{
	scratch_dir dir;
	{
		request_rig r;
		ASSERT_TRUE(r.begin());
		fill(r.memory, sizeof(r.memory), 5);
		r.machine->immediate_save("3");
	}
	request_rig r;
	r.t.options.set_value("state", "3");
	ASSERT_TRUE(r.start());
	EXPECT_FALSE(r.machine->saveload_pending());
	std::uint8_t expected[sizeof(r.memory)];
	fill(expected, sizeof(expected), 5);
	EXPECT_EQ(std::memcmp(r.memory, expected, sizeof(expected)), 0);
	EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully loaded." });
}

TEST(SaveRequest, AutosaveLoadsAndWritesAuto)
{
	scratch_dir dir;
	const std::filesystem::path autofile = dir.path / "sta/cdimono1/auto.sta";
	{
		// no save support: autosave does nothing either way
		request_rig r(0);
		r.t.options.set_int_value("autosave", 1);
		ASSERT_TRUE(r.start());
		EXPECT_TRUE(r.popups().empty());
		r.machine->scheduler().timer_set(attotime::from_msec(10), r.t.root(), 0, 0, nullptr);
		r.machine->scheduler().timeslice();
		r.machine->schedule_exit();
		EXPECT_FALSE(r.machine->saveload_pending());
	}
	{
		request_rig r;
		r.t.options.set_int_value("autosave", 1);
		ASSERT_TRUE(r.start());
		EXPECT_EQ(r.popups(), std::vector<std::string>{ "Error: No savestate file to load." });

		// an exit at time 0 saves nothing
		r.clear_popups();
		r.machine->schedule_exit();
		EXPECT_FALSE(r.machine->saveload_pending());
	}
	{
		request_rig r;
		r.t.options.set_int_value("autosave", 1);
		ASSERT_TRUE(r.begin());
		r.machine->scheduler().timer_set(attotime::from_msec(10), r.t.root(), 0, 0, nullptr);
		r.machine->scheduler().timeslice();
		ASSERT_GT(r.machine->scheduler().time(), attotime::zero);
		fill(r.memory, sizeof(r.memory), 6);
		r.machine->schedule_exit();
		ASSERT_TRUE(r.machine->saveload_pending());
		r.machine->handle_saveload(); // what the frame loop does before the machine ends
		EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully saved." });
		EXPECT_TRUE(std::filesystem::exists(autofile));
	}
	request_rig r;
	r.t.options.set_int_value("autosave", 1);
	ASSERT_TRUE(r.start());
	std::uint8_t expected[sizeof(r.memory)];
	fill(expected, sizeof(expected), 6);
	EXPECT_EQ(std::memcmp(r.memory, expected, sizeof(expected)), 0);
}
