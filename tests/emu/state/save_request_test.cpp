// Save and load requests of the machine: state file names, messages, the
// wait for anonymous timers, and slots that survive a failed save.
#include "emu/state/save_machine_fixture.h"

#include "emu/media/media_host.h"
#include "emu/media/scripted_host_files.h"

#include <cerrno>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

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

// The auto slot a session saves, as its file holds it; with its signature
// damaged when asked, so that the next start refuses it.
std::vector<std::uint8_t> save_auto_slot(const std::filesystem::path &autofile, bool damaged)
{
	{
		request_rig r;
		if (!r.begin())
			return {};
		fill(r.memory, sizeof(r.memory), 7);
		r.machine->immediate_save("auto");
	}
	std::vector<std::uint8_t> bytes = file_bytes(autofile);
	if (damaged && bytes.size() > 40)
	{
		bytes[28] ^= 0xFF;
		std::ofstream(autofile, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
	}
	return bytes;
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

TEST(SaveRequest, ARefusedSlotStaysUnderItsOwnName)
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

	// nothing of the session writes a slot the user did not save to: each
	// refused one stays as it was, and is refused again
	std::vector<std::uint8_t> bad = good;
	bad[28] ^= 0xFF;
	const std::vector<std::uint8_t> half(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
	const struct { const std::vector<std::uint8_t> &bytes; const char *popup; } cases[] = {
		{ bad, "Error: Unable to load state due to an invalid header. Make sure the save state is correct for this machine.\n1.sta stays as it is." },
		{ half, "Error: Unable to load state due to a read error (file is likely corrupt).\n1.sta stays as it is." },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.popup);
		write(c.bytes);
		for (int again = 0; again < 2; again++)
		{
			r.clear_popups();
			devtest::capture_output log;
			r.machine->immediate_load("1");
			EXPECT_EQ(r.popups(), std::vector<std::string>{ c.popup });
			const auto errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
			ASSERT_EQ(errors.size(), 1u);
			EXPECT_EQ(errors[0].rfind("State file sta/cdimono1/1.sta refused: ", 0), 0u) << errors[0];
			EXPECT_NE(errors[0].find("; it stays as it is\n"), std::string::npos) << errors[0];
			EXPECT_EQ(file_bytes(slot), c.bytes);
		}
	}
	EXPECT_FALSE(std::filesystem::exists(dir.path / "sta/cdimono1/1.refused.sta"));

	// the slot the start loads for the "state" option stays too
	request_rig started;
	started.t.options.set_value("state", "1");
	ASSERT_TRUE(started.start());
	EXPECT_EQ(started.popups(), std::vector<std::string>{ cases[1].popup });
	EXPECT_EQ(file_bytes(slot), half);

	// and the user's own save writes it
	r.clear_popups();
	r.machine->immediate_save("1");
	r.machine->immediate_load("1");
	EXPECT_EQ(r.popups(), (std::vector<std::string>{ "State successfully saved.", "State successfully loaded." }));
}

// The start loads the auto slot: a refused one is kept, and the session's
// auto-save at its exit writes a new one beside it.
TEST(SaveRequest, ARefusedAutoSlotIsKeptAndTheExitSavesAnew)
{
	scratch_dir dir;
	const std::filesystem::path autofile = dir.path / "sta/cdimono1/auto.sta";
	const std::filesystem::path kept = dir.path / "sta/cdimono1/auto.refused.sta";
	const std::vector<std::uint8_t> bad = save_auto_slot(autofile, true);
	ASSERT_GT(bad.size(), 40u);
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
	disc in_drive{ 0x1234, false, "/discs/second.cue" };
	bool holds = true;
	// the host checks its start disc once the start returns
	bool checks = false;
	std::vector<disc> asked;
	std::function<void ()> on_ask;

	void image_changed(device_image_interface &) override {}
	bool current_owner(running_machine &, owner &out) override
	{
		out = owner{ {}, in_drive };
		return true;
	}
	bool bring_back(running_machine &, const owner &wanted, refusal &why) override
	{
		asked.push_back(wanted.disc);
		if (on_ask)
			on_ask();
		if (!holds)
		{
			why.fate = fate::STAYS;
			why.why = "it was saved with the disc " + wanted.disc.name + ", which this content does not hold";
			return false;
		}
		in_drive = wanted.disc;
		return true;
	}
	bool checks_start_disc() const override { return checks; }
};

// a started machine whose host keeps a disc list
struct disc_rig : request_rig
{
	disc_rig() { osd.media_answer = &host; }
	disc_host host;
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

// A slot records the disc in the drive: its file name (no folder), then a
// footer of the magic, the identity and the name's length. Its load hands
// that disc to the host once every check took the state and before
// anything is applied; a disc the host cannot bring back refuses the slot
// with the host's reason and changes nothing. A slot without the record, or
// with a damaged one, loads with whatever disc is in; without a host none
// is written.
TEST(SaveRequest, ASlotBringsBackItsDiscBeforeItIsApplied)
{
	scratch_dir dir;
	disc_rig r;
	disc_host &host = r.host;
	ASSERT_TRUE(r.begin());
	fill(r.memory, sizeof(r.memory), 1);
	const std::uint8_t first = r.memory[0];
	r.machine->immediate_save("1");
	const std::filesystem::path slot = dir.path / "sta/cdimono1/1.sta";
	const std::vector<std::uint8_t> saved = file_bytes(slot);
	const std::string name = "second.cue";
	// the record: no game, the disc known by its identity alone (in both its
	// fields), its file name, nothing of where it lay, when it was saved (its
	// time and counts, masked here), no discs of a game; then the footer
	const std::string expected = std::string("CDIGAME2\x56\0\0\0", 12) + std::string(16, '\0')
			+ std::string("\x34\x12\0\0\0\0\0\0\x34\x12\0\0\0\0\0\0\0\0\x0a\0\0\0", 22) + std::string(24, 't') + std::string(2, '\0')
			+ name + std::string("\x56\0\0\0CDIGAME2", 12);
	ASSERT_GT(saved.size(), expected.size());
	std::vector<std::uint8_t> record(saved.end() - std::ptrdiff_t(expected.size()), saved.end());
	std::fill(record.begin() + 50, record.begin() + 74, std::uint8_t('t'));
	EXPECT_EQ(std::string(record.begin(), record.end()), expected);

	host.in_drive = { 0x99, false, "/discs/first.cue" };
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
	EXPECT_FALSE(host.asked[0].path_hash);
	EXPECT_EQ(host.asked[0].name, name);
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

	// the record cut away, or an older one whose path's length runs past
	// the file: loaded as is; a damaged record of what the state belongs to
	// refuses it, the host not asked
	host.holds = true;
	struct older_case { const char *name; std::vector<std::uint8_t> bytes; bool warned; bool loads; };
	const std::vector<std::uint8_t> items(saved.begin(), saved.end() - std::ptrdiff_t(record.size()));
	std::vector<std::uint8_t> older = items;
	const std::string older_footer("CDIDISC2\x34\x12\0\0\0\0\0\0\0\x40\0\0", 20);
	older.insert(older.end(), older_footer.begin(), older_footer.end());
	std::vector<std::uint8_t> damaged = saved;
	damaged[items.size() + 8] = 0x3d;
	const older_case cases[] = {
		{ "no record", items, false, true },
		{ "an older record, damaged", older, true, true },
		{ "a record of what it belongs to, damaged", damaged, false, false },
	};
	for (const older_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		write_file(slot, c.bytes);
		host.asked.clear();
		fill(r.memory, sizeof(r.memory), 4);
		const std::uint8_t before = r.memory[0];
		r.clear_popups();
		devtest::capture_output log;
		r.machine->immediate_load("1");
		EXPECT_EQ(r.popups(), std::vector<std::string>{ c.loads ? "State successfully loaded."
				: "Error: Unable to load state: its game record's lengths do not fit it.\n1.sta stays as it is." });
		EXPECT_TRUE(host.asked.empty());
		EXPECT_EQ(r.memory[0], c.loads ? first : before);
		const auto warnings = log.on(OSD_OUTPUT_CHANNEL_WARNING);
		EXPECT_EQ(!warnings.empty() && warnings[0].find("its disc record is damaged and was left out") != std::string::npos, c.warned);
	}

	r.osd.media_answer = nullptr;
	r.machine->immediate_save("2");
	const std::vector<std::uint8_t> plain = file_bytes(dir.path / "sta/cdimono1/2.sta");
	ASSERT_GT(plain.size(), 20u);
	EXPECT_NE(std::string(plain.end() - 8, plain.end()), "CDIGAME1");
}

// A host that checks its start disc once the start returns finds it there:
// the start's own load (the "state" option's slot, saved with another disc)
// waits, and the first request served after the start serves it first, so
// that a save then saves the machine the start resumed, with its disc. Any
// other host's start loads at once.
TEST(SaveRequest, TheStartsLoadWaitsForAHostThatChecksItsStartDisc)
{
	scratch_dir dir;
	std::uint8_t resumed[sizeof(disc_rig::memory)];
	fill(resumed, sizeof(resumed), 5);
	{
		disc_rig saved;
		ASSERT_TRUE(saved.begin());
		std::memcpy(saved.memory, resumed, sizeof(resumed));
		saved.machine->immediate_save("1");
	}
	for (const bool checks : { true, false })
	{
		SCOPED_TRACE(checks);
		disc_rig r;
		r.host.checks = checks;
		r.host.in_drive = { 0x99, false, "/discs/first.cue" };
		r.t.options.set_value("state", "1");
		ASSERT_TRUE(r.start());
		EXPECT_EQ(r.host.asked.size(), checks ? 0u : 1u);
		EXPECT_EQ(r.host.in_drive.identity, checks ? 0x99u : 0x1234u);
		EXPECT_EQ(std::memcmp(r.memory, resumed, sizeof(resumed)) == 0, !checks);
		EXPECT_EQ(r.machine->saveload_pending(), checks);

		r.machine->immediate_save("2");
		EXPECT_EQ(r.host.asked.size(), 1u);
		EXPECT_EQ(r.host.in_drive.identity, 0x1234u);
		EXPECT_EQ(std::memcmp(r.memory, resumed, sizeof(resumed)), 0);
		EXPECT_FALSE(r.machine->saveload_pending());
		EXPECT_EQ(r.popups(), (std::vector<std::string>{ "State successfully loaded.", "State successfully saved." }));
		// nothing held any more: a later request is served alone
		r.machine->serve_held_resume();
		EXPECT_EQ(r.host.asked.size(), 1u);
		std::filesystem::remove(dir.path / "sta/cdimono1/2.sta");
	}
}

// The disc records a slot may end with, as the host is asked for them: the
// last build's (its magic, a hash of the path, the whole path) by their
// file name; crafted ones name no folder and no control byte, which would
// cut the refusal's text; one whose name runs past the file is left out.
TEST(SaveRequest, ASlotsDiscRecordNamesAFileAlone)
{
	scratch_dir dir;
	disc_rig r;
	disc_host &host = r.host;
	ASSERT_TRUE(r.begin());
	r.machine->immediate_save("1");
	const std::filesystem::path slot = dir.path / "sta/cdimono1/1.sta";
	std::vector<std::uint8_t> items = file_bytes(slot);
	// the record of today: its head, the file name and the footer
	const std::size_t record = 50 + std::string("second.cue").size() + 12;
	ASSERT_GT(items.size(), record);
	items.resize(items.size() - record);

	auto with_record = [&items] (const char *magic, const std::string &name, std::uint32_t length) {
		std::vector<std::uint8_t> bytes = items;
		bytes.insert(bytes.end(), name.begin(), name.end());
		bytes.insert(bytes.end(), magic, magic + 8);
		for (int i = 0; i < 8; i++)
			bytes.push_back(std::uint8_t(std::uint64_t(0x77) >> (8 * i)));
		for (int i = 0; i < 4; i++)
			bytes.push_back(std::uint8_t(length >> (8 * i)));
		return bytes;
	};
	struct record_case
	{
		const char *what;
		const char *magic;
		std::string name;
		std::uint32_t length;   // 0: the name's
		bool path_hash;
		const char *asked;      // the name the host is asked for, null: not asked
	};
	const record_case cases[] = {
		{ "the last build's", "CDIMEDIA", "/discs/old/second.cue", 0, true, "second.cue" },
		{ "a folder up", "CDIDISC1", "../../etc/passwd", 0, false, "passwd" },
		{ "an absolute path", "CDIDISC1", "/etc/passwd", 0, false, "passwd" },
		{ "a Windows path", "CDIDISC1", "C:\\discs\\second.cue", 0, false, "second.cue" },
		{ "control bytes", "CDIDISC1", std::string("sec\0ond\x07\x7f.cue", 13), 0, false, "sec?ond??.cue" },
		{ "a length past the file", "CDIDISC1", "second.cue", 0xffffffffu, false, nullptr },
		{ "another magic", "CDIDISCX", "second.cue", 0, false, nullptr },
	};
	for (const record_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		write_file(slot, with_record(c.magic, c.name, c.length ? c.length : std::uint32_t(c.name.size())));
		host.asked.clear();
		host.holds = false;
		r.clear_popups();
		devtest::capture_output log;
		r.machine->immediate_load("1");
		if (!c.asked)
		{
			EXPECT_TRUE(host.asked.empty());
			EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully loaded." });
			continue;
		}
		ASSERT_EQ(host.asked.size(), 1u);
		EXPECT_EQ(host.asked[0].identity, 0x77u);
		EXPECT_EQ(host.asked[0].path_hash, c.path_hash);
		EXPECT_EQ(host.asked[0].name, c.asked);
		// the whole refusal, and what became of the slot after it
		ASSERT_EQ(r.popups().size(), 1u);
		EXPECT_EQ(r.popups()[0], std::string("Error: Unable to load state: it was saved with the disc ") + c.asked
				+ ", which this content does not hold.\n1.sta stays as it is.");
		const auto errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_NE(errors[0].find(std::string("the disc ") + c.asked + ", which this content does not hold; it stays as it is\n"),
				std::string::npos) << errors[0];
		EXPECT_TRUE(std::filesystem::exists(slot));
	}
}

// Another game's auto slot (its disc is not in the content) stays as it is
// at the start; the session's save of the slot keeps it beside, whole,
// under a name of its own, and saves. Once its disc is back the kept state
// loads, and is the session's: the exit's auto-save writes the slot.
TEST(SaveRequest, AnotherGamesAutoSlotIsKeptBesideAndTheSessionSaves)
{
	scratch_dir dir;
	const std::filesystem::path autofile = dir.path / "sta/cdimono1/auto.sta";
	const std::filesystem::path kept = dir.path / "sta/cdimono1/auto.of-disc-second.cue-00001234.sta";
	{
		disc_rig first;
		ASSERT_TRUE(first.begin());
		fill(first.memory, sizeof(first.memory), 5);
		first.machine->immediate_save("auto");
	}
	const std::vector<std::uint8_t> saved = file_bytes(autofile);
	ASSERT_GT(saved.size(), 40u);

	disc_rig r;
	disc_host &host = r.host;
	host.holds = false;
	r.t.options.set_int_value("autosave", 1);
	{
		devtest::capture_output log;
		ASSERT_TRUE(r.start());
		const auto errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_NE(errors[0].find("refused: it was saved with the disc second.cue, which this content does not hold; it stays as it is\n"),
				std::string::npos) << errors[0];
	}
	EXPECT_EQ(file_bytes(autofile), saved);
	fill(r.memory, sizeof(r.memory), 6);
	r.clear_popups();
	for (int save = 0; save < 2; save++)
	{
		SCOPED_TRACE(save);
		devtest::capture_output log;
		r.machine->immediate_save("auto");
		EXPECT_EQ(file_bytes(kept), saved) << "the refused state was not kept whole";
		EXPECT_NE(file_bytes(autofile), saved) << "the session did not save";
		// said once, as the save kept it
		EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_WARNING).size(), save ? 0u : 1u);
	}
	EXPECT_EQ(r.popups(), (std::vector<std::string>{ "State successfully saved.\nauto.sta is kept as "
			"auto.of-disc-second.cue-00001234.sta: it held a state this session refused.", "State successfully saved." }));
	EXPECT_FALSE(std::filesystem::exists(autofile.parent_path() / "auto.refused.sta"));

	host.holds = true;
	r.clear_popups();
	r.machine->immediate_load(kept.string().c_str());
	EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully loaded." });
	std::uint8_t game[sizeof(r.memory)];
	fill(game, sizeof(game), 5);
	EXPECT_EQ(std::memcmp(r.memory, game, sizeof(game)), 0) << "the kept state was not the one loaded";
	r.machine->scheduler().timer_set(attotime::from_msec(10), r.t.root(), 0, 0, nullptr);
	r.machine->scheduler().timeslice();
	fill(r.memory, sizeof(r.memory), 8);
	r.machine->schedule_exit();
	ASSERT_TRUE(r.machine->saveload_pending());
	r.machine->handle_saveload();
	EXPECT_NE(file_bytes(autofile), saved);
	EXPECT_EQ(file_bytes(kept), saved);
}

// What a refused auto slot becomes, by its refusal's word: it moves to its
// home (the auto slot of the configuration its state belongs to) when that
// is free, else aside to a name of its own; a sound state that is not this
// session's stays, and the session's save keeps it beside first. A load from the
// menu treats the auto slot alike, since the session writes it. The log has
// the paths, the screen the file names.
TEST(SaveRequest, ARefusedAutoSlotMovesHomeOrAsideOrStays)
{
	scratch_dir dir;
	const std::filesystem::path folder = dir.path / "sta/cdimono1";
	const std::filesystem::path autofile = folder / "auto.sta";
	enum class refusal { DAMAGED, ANOTHER_CONFIGURATION, NOT_THIS_SESSION };
	struct row
	{
		const char *what;
		refusal kind;
		bool home_taken;
		bool from_menu;
		const char *kept;        // where the slot went, or null: it stayed
		bool quiet = false;      // no fault: an information line, nothing shown
	};
	const row rows[] = {
		{ "damaged", refusal::DAMAGED, false, false, "auto.refused.sta" },
		{ "damaged, loaded from the menu", refusal::DAMAGED, false, true, "auto.refused.sta" },
		{ "another configuration's", refusal::ANOTHER_CONFIGURATION, false, false, "auto-b.sta", true },
		{ "another configuration's, loaded from the menu", refusal::ANOTHER_CONFIGURATION, false, true, "auto-b.sta" },
		{ "another configuration's, whose slot is taken", refusal::ANOTHER_CONFIGURATION, true, false, "auto.refused.sta" },
		{ "not this session's", refusal::NOT_THIS_SESSION, false, false, nullptr },
	};
	for (const row &c : rows)
	{
		SCOPED_TRACE(c.what);
		std::filesystem::remove_all(dir.path / "sta");
		const std::vector<std::uint8_t> saved = save_auto_slot(autofile, false);
		ASSERT_GT(saved.size(), 40u);
		const std::vector<std::uint8_t> taken = { 't', 'a', 'k', 'e', 'n' };
		if (c.home_taken)
			std::ofstream(folder / "auto-b.sta", std::ios::binary).write(reinterpret_cast<const char *>(taken.data()), std::streamsize(taken.size()));

		request_rig r;
		r.t.options.set_int_value("autosave", c.from_menu ? 0 : 1);
		r.machine->save().register_load_check(save_manager::load_check_delegate([&c] (const save_manager::incoming_state &state) {
			switch (c.kind)
			{
			case refusal::DAMAGED: return state.refuse(STATERR_READ_ERROR, "its test item is damaged");
			case refusal::ANOTHER_CONFIGURATION: return state.refuse_for("auto-b", STATERR_INVALID_HEADER, "it is another configuration's");
			default: return state.refuse_keeping(false, STATERR_READ_ERROR, "it is not this session's");
			}
		}, "refusing check"));
		devtest::capture_output log;
		ASSERT_TRUE(r.start());
		if (c.from_menu)
		{
			r.clear_popups();
			r.machine->schedule_load("auto");
			r.machine->handle_saveload();
		}

		const std::string path = "sta/cdimono1/auto.sta";
		const std::string note = c.kept ? std::string("; it is kept as ") : std::string("; it stays as it is");
		const auto errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
		const auto shown = log.popped_on(OSD_OUTPUT_CHANNEL_ERROR);
		// the request's pop-up says it on screen, once
		EXPECT_TRUE(log.shown_on(OSD_OUTPUT_CHANNEL_ERROR).empty()) << log.shown_on(OSD_OUTPUT_CHANNEL_ERROR)[0];
		if (c.quiet)
		{
			EXPECT_TRUE(errors.empty()) << errors[0];
			EXPECT_TRUE(shown.empty());
			EXPECT_TRUE(r.popups().empty()) << r.popups()[0];
			const auto infos = log.on(OSD_OUTPUT_CHANNEL_INFO);
			EXPECT_NE(std::find(infos.begin(), infos.end(), "State file " + path + " refused: it is another configuration's" + note
					+ "sta/cdimono1/" + c.kept + "\n"), infos.end());
			EXPECT_EQ(file_bytes(folder / c.kept), saved);
			EXPECT_FALSE(std::filesystem::exists(autofile));
		}
		else
		{
			ASSERT_EQ(errors.size(), 1u);
			ASSERT_EQ(shown.size(), 1u);
			EXPECT_EQ(errors[0].rfind("State file " + path + " refused: ", 0), 0u) << errors[0];
			EXPECT_EQ(shown[0].rfind("State file auto.sta refused: ", 0), 0u) << shown[0];
		}
		if (c.kept && !c.quiet)
		{
			EXPECT_NE(errors[0].find(note + "sta/cdimono1/" + c.kept + "\n"), std::string::npos) << errors[0];
			ASSERT_EQ(r.popups().size(), 1u);
			EXPECT_NE(r.popups()[0].find(std::string("\nauto.sta is kept as ") + c.kept + "."), std::string::npos) << r.popups()[0];
			EXPECT_EQ(file_bytes(folder / c.kept), saved);
			EXPECT_FALSE(std::filesystem::exists(autofile));
		}
		else if (!c.kept)
		{
			EXPECT_NE(errors[0].find(note + "\n"), std::string::npos) << errors[0];
			EXPECT_EQ(r.popups(), std::vector<std::string>{ "Error: Unable to load state: it is not this session's.\n"
					"auto.sta stays as it is." });
			EXPECT_EQ(file_bytes(autofile), saved);
			EXPECT_FALSE(std::filesystem::exists(folder / "auto.refused.sta"));
		}
		if (c.home_taken)
		{
			EXPECT_EQ(file_bytes(folder / "auto-b.sta"), taken);
		}

		// the exit's auto-save writes a slot of its own; a state that stayed
		// is kept beside first, whole, and said once
		r.t.options.set_int_value("autosave", 1);
		r.machine->scheduler().timer_set(attotime::from_msec(10), r.t.root(), 0, 0, nullptr);
		r.machine->scheduler().timeslice();
		fill(r.memory, sizeof(r.memory), 8);
		devtest::capture_output exit_log;
		r.machine->schedule_exit();
		EXPECT_TRUE(r.machine->saveload_pending());
		r.machine->handle_saveload();
		EXPECT_TRUE(exit_log.on(OSD_OUTPUT_CHANNEL_ERROR).empty()) << exit_log.on(OSD_OUTPUT_CHANNEL_ERROR)[0];
		EXPECT_FALSE(file_bytes(autofile).empty());
		EXPECT_NE(file_bytes(autofile), saved);
		if (c.kept)
			EXPECT_EQ(file_bytes(folder / c.kept), saved);
		else
		{
			EXPECT_EQ(file_bytes(folder / "auto.untold.sta"), saved);
			EXPECT_EQ(exit_log.on(OSD_OUTPUT_CHANNEL_WARNING), std::vector<std::string>{
					"State file " + path + " held a state this session refused: it is kept as sta/cdimono1/auto.untold.sta\n" });
			EXPECT_EQ(exit_log.popped_on(OSD_OUTPUT_CHANNEL_WARNING), std::vector<std::string>{
					"auto.sta is kept as auto.untold.sta: it held a state this session refused" });
		}
	}
}

// One failed rename loses no slot: a refused auto slot that could not move
// aside at the start stays as it is. A save of it keeps it beside first,
// whole; where the folder takes no rename, that save is left out and says
// why, and other slots save as ever; once a rename works, the session's
// save keeps the slot beside and writes its own.
TEST(SaveRequest, AnAutoSlotThatCouldNotMoveAsideIsNotWrittenOver)
{
	scratch_dir dir;
	const std::filesystem::path autofile = dir.path / "sta/cdimono1/auto.sta";
	const std::vector<std::uint8_t> bad = save_auto_slot(autofile, true);
	ASSERT_GT(bad.size(), 40u);

	scripted_host_files host;
	// the move aside is the session's first rename
	testhost_vfs::fail(testhost_vfs::RENAME, 1);
	request_rig r;
	r.t.options.set_int_value("autosave", 1);
	devtest::capture_output log;
	ASSERT_TRUE(r.start());
	ASSERT_GE(testhost_vfs::count(testhost_vfs::RENAME), 1u);
	const auto errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_NE(errors[0].find("; it could not be moved aside (the host gave no reason) and stays as it is\n"), std::string::npos) << errors[0];
	ASSERT_EQ(r.popups().size(), 1u);
	EXPECT_NE(r.popups()[0].find("\nauto.sta could not be moved aside (the host gave no reason): it stays as it is."), std::string::npos) << r.popups()[0];
	EXPECT_EQ(file_bytes(autofile), bad);

	// a slot that cannot move aside at the save either
	fill(r.memory, sizeof(r.memory), 9);
	const std::string held = "holds a state of another layout, which could not be kept beside it (the host gave no reason)";
	const std::string held_logged = "holds a state this build cannot load (another layout), which could not be kept beside it (the host gave no reason)";
	for (int time = 0; time < 2; time++)
	{
		SCOPED_TRACE(time);
		r.clear_popups();
		devtest::capture_output saves;
		testhost_vfs::reset();
		testhost_vfs::fail(testhost_vfs::RENAME, 1);
		r.machine->immediate_save("auto");
		r.machine->immediate_save("1");
		EXPECT_EQ(r.popups(), (std::vector<std::string>{ "Error: auto.sta " + held + ": the state was not saved.", "State successfully saved." }));
		EXPECT_EQ(saves.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "Auto-save left out: sta/cdimono1/auto.sta " + held_logged + "\n" });
		EXPECT_TRUE(std::filesystem::exists(dir.path / "sta/cdimono1/1.sta"));
		EXPECT_EQ(file_bytes(autofile), bad);
	}

	r.machine->scheduler().timer_set(attotime::from_msec(10), r.t.root(), 0, 0, nullptr);
	r.machine->scheduler().timeslice();
	{
		devtest::capture_output exit_log;
		testhost_vfs::reset();
		testhost_vfs::fail(testhost_vfs::RENAME, 1);
		r.machine->schedule_exit();
		ASSERT_TRUE(r.machine->saveload_pending());
		r.machine->handle_saveload();
		EXPECT_EQ(exit_log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "Auto-save left out: sta/cdimono1/auto.sta " + held_logged + "\n" });
		EXPECT_EQ(exit_log.popped_on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "Auto-save left out: auto.sta " + held });
	}
	EXPECT_EQ(file_bytes(autofile), bad);
	// no temporary file stays behind
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path / "sta/cdimono1"), std::filesystem::directory_iterator()), 2);

	// where the rename works the exit's save keeps the slot beside and saves
	testhost_vfs::reset();
	r.machine->schedule_exit();
	ASSERT_TRUE(r.machine->saveload_pending());
	r.machine->handle_saveload();
	EXPECT_EQ(file_bytes(dir.path / "sta/cdimono1/auto.refused.sta"), bad);
	EXPECT_FALSE(file_bytes(autofile).empty());
	EXPECT_NE(file_bytes(autofile), bad);
}

namespace {

// A session of a machine with an NVRAM device whose contents the states
// hold, as the timekeeper's are.
std::unique_ptr<request_rig> nvram_session(bool autosave)
{
	auto r = std::make_unique<request_rig>();
	r->t.options.set_value("nvram_directory", "nv");
	r->t.options.set_int_value("autosave", autosave ? 1 : 0);
	auto &nv = r->device<savetest::nvram_dev>("nvram");
	r->machine->save().save_pointer(nullptr, "test", nullptr, 0, nv.data, "nvram", sizeof(nv.data));
	return r;
}

// the user quits: the exit's auto-save, then its NVRAM write
void quit(request_rig &r)
{
	r.machine->scheduler().timer_set(attotime::from_msec(10), r.t.root(), 0, 0, nullptr);
	r.machine->scheduler().timeslice();
	r.machine->schedule_exit();
	if (r.machine->saveload_pending())
		r.machine->handle_saveload();
	r.machine->nvram_save();
}

// A session whose machine holds `value` in its NVRAM when the user quits:
// with auto-save on, its slot holds it too.
void quit_holding(std::uint8_t value, bool autosave = true)
{
	auto r = nvram_session(autosave);
	ASSERT_TRUE(r->begin());
	std::memset(r->device<savetest::nvram_dev>("nvram").data, value, 16);
	quit(*r);
}

} // anonymous namespace

// A slot the start resumes whose machine would write over an NVRAM file
// written since: the slot resumes, and the file is kept aside byte for byte
// under a name of its own, which the message gives; a later keeping never
// writes over an earlier copy, and the same bytes kept again reuse theirs.
// A file the resumed machine would write back as it is, and a load the user
// asks for, keep nothing.
TEST(SaveRequest, AResumedSlotKeepsANewerNvramFileAside)
{
	scratch_dir dir;
	const std::filesystem::path file = dir.path / "nv/cdimono1/nvram";
	const std::filesystem::path kept = dir.path / "nv/cdimono1/nvram.newer", second = dir.path / "nv/cdimono1/nvram.newer-2",
			third = dir.path / "nv/cdimono1/nvram.newer-3";
	auto data = [] (request_rig &r) -> std::uint8_t (&)[16] { return r.device<savetest::nvram_dev>("nvram").data; };
	quit_holding(0xA1);
	{
		auto r = nvram_session(false);
		ASSERT_TRUE(r->begin());
		EXPECT_EQ(data(*r)[0], 0xA1);
		std::memset(data(*r), 0xB2, 16);
		quit(*r);
	}
	const std::vector<std::uint8_t> newer = file_bytes(file);
	ASSERT_EQ(newer, std::vector<std::uint8_t>(16, 0xB2));
	{
		auto r = nvram_session(true);
		devtest::capture_output log;
		ASSERT_TRUE(r->start());
		EXPECT_EQ(data(*r)[0], 0xA1) << "the slot did not resume";
		EXPECT_EQ(r->popups(), std::vector<std::string>{
				"State successfully loaded.\nNVRAM file nvram differs from this state's: it is kept as nvram.newer." });
		const auto warnings = log.on(OSD_OUTPUT_CHANNEL_WARNING);
		ASSERT_EQ(warnings.size(), 1u);
		EXPECT_EQ(warnings[0], "NVRAM file nv/cdimono1/nvram differs from the resumed state sta/cdimono1/auto.sta, whose machine writes "
				"its own at exit: the file is kept as nv/cdimono1/nvram.newer\n");
		EXPECT_EQ(file_bytes(kept), newer);

		// the user's own load keeps nothing
		r->clear_popups();
		r->machine->immediate_load("auto");
		EXPECT_EQ(r->popups(), std::vector<std::string>{ "State successfully loaded." });
		EXPECT_FALSE(std::filesystem::exists(second));
		quit(*r);
	}
	EXPECT_EQ(file_bytes(file), std::vector<std::uint8_t>(16, 0xA1));

	// a file the resumed slot holds as it is: nothing kept
	{
		auto r = nvram_session(true);
		ASSERT_TRUE(r->begin());
		EXPECT_FALSE(std::filesystem::exists(second));
		quit(*r);
	}

	// written since once more: a copy of its own beside the first; a session
	// that ends before its exit's write leaves the file, whose next keeping
	// is that copy again
	const std::vector<std::uint8_t> other(16, 0xC3);
	write_file(file, other);
	for (int start = 0; start < 2; start++)
	{
		SCOPED_TRACE(start);
		auto r = nvram_session(true);
		ASSERT_TRUE(r->start());
		EXPECT_EQ(r->popups(), std::vector<std::string>{
				"State successfully loaded.\nNVRAM file nvram differs from this state's: it is kept as nvram.newer-2." });
		EXPECT_EQ(file_bytes(second), other);
		EXPECT_EQ(file_bytes(kept), newer);
		EXPECT_FALSE(std::filesystem::exists(third));
	}

	// the same saves with another clock (a file written again since) are
	// kept already
	std::vector<std::uint8_t> later = newer;
	later[15] = 0x07;
	write_file(file, later);
	auto r = nvram_session(true);
	r->device<savetest::nvram_dev>("nvram").unread_byte = 15;
	ASSERT_TRUE(r->start());
	EXPECT_EQ(r->popups(), std::vector<std::string>{
			"State successfully loaded.\nNVRAM file nvram differs from this state's: it is kept as nvram.newer." });
	EXPECT_EQ(file_bytes(kept), newer);
	EXPECT_FALSE(std::filesystem::exists(third));
}

// A state the host loads before the first frame stands in for the start's
// own slot: the NVRAM file written since is kept aside as for a resumed
// slot, with the log and the note for the host's screen saying so; one the
// state agrees with keeps nothing.
TEST(SaveRequest, AHostStateResumedAtStartKeepsANewerNvramFileAside)
{
	scratch_dir dir;
	const std::filesystem::path file = dir.path / "nv/cdimono1/nvram";
	std::vector<std::uint8_t> state;
	{
		auto r = nvram_session(false);
		ASSERT_TRUE(r->begin());
		std::memset(r->device<savetest::nvram_dev>("nvram").data, 0xA1, 16);
		state.resize(std::size_t(r->machine->save().state_size()));
		ASSERT_EQ(r->machine->save().write_buffer(state.data(), state.size()), STATERR_NONE);
		quit(*r);
	}
	quit_holding(0xB2, false);
	for (const std::uint8_t held : { std::uint8_t(0xB2), std::uint8_t(0xA1) })
	{
		SCOPED_TRACE(int(held));
		auto r = nvram_session(false);
		ASSERT_TRUE(r->begin());
		EXPECT_FALSE(r->machine->frame_run());
		devtest::capture_output log;
		ASSERT_EQ(r->machine->save().read_buffer(state.data(), state.size()), STATERR_NONE);
		const std::string note = r->machine->host_state_resumed();
		EXPECT_TRUE(r->popups().empty());
		if (held == 0xB2)
		{
			EXPECT_EQ(note, "NVRAM file nvram differs from this state's: it is kept as nvram.newer.");
			EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_WARNING), std::vector<std::string>{ "NVRAM file nv/cdimono1/nvram differs from the state "
					"the host loaded at start, whose machine writes its own at exit: the file is kept as nv/cdimono1/nvram.newer\n" });
			EXPECT_EQ(file_bytes(file.string() + ".newer"), std::vector<std::uint8_t>(16, 0xB2));
		}
		else
		{
			EXPECT_EQ(note, "");
			EXPECT_TRUE(log.messages.empty());
		}
		quit(*r);
		EXPECT_EQ(file_bytes(file), std::vector<std::uint8_t>(16, 0xA1));
	}
	EXPECT_FALSE(std::filesystem::exists(file.string() + ".newer-2"));
}

// A newer NVRAM file that cannot be copied aside (one too large to read) is
// left as it is: the slot resumes, the message says so, and the exit does
// not write the resumed machine's over it.
TEST(SaveRequest, ANewerNvramFileThatCannotBeKeptIsNotWrittenOver)
{
	scratch_dir dir;
	const std::filesystem::path file = dir.path / "nv/cdimono1/nvram";
	quit_holding(0xA1);
	// sparse: it takes no room
	const std::uintmax_t huge = 0x10000000;
	std::filesystem::resize_file(file, huge);
	auto r = nvram_session(true);
	devtest::capture_output log;
	ASSERT_TRUE(r->start());
	EXPECT_EQ(r->device<savetest::nvram_dev>("nvram").data[0], 0xA1) << "the slot did not resume";
	EXPECT_EQ(r->popups(), std::vector<std::string>{ "State successfully loaded.\nNVRAM file nvram is left as it is: it differs from this "
			"state's and cannot be kept aside." });
	const auto errors = log.on(OSD_OUTPUT_CHANNEL_ERROR);
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_NE(errors[0].find("cannot be kept aside"), std::string::npos) << errors[0];
	// the pop-up says it; no other screen shows it with its folders
	EXPECT_TRUE(log.shown_on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	EXPECT_EQ(log.popped_on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{
			"NVRAM file nvram is left as it is: it differs from this state's and cannot be kept aside." });
	quit(*r);
	EXPECT_EQ(std::filesystem::file_size(file), huge);
	EXPECT_FALSE(std::filesystem::exists(file.string() + ".newer"));
}

// A newer NVRAM file whose copy aside cannot be written (a full disc, a
// host that gives no reason) is left as it is, and the message gives the
// reason the write met; no copy is left, cut or whole, and the exit does not
// write over the file. Once the disc has room, the next start keeps it.
TEST(SaveRequest, ANewerNvramFileWhoseCopyCannotBeWrittenSaysWhy)
{
	scratch_dir dir;
	const std::filesystem::path file = dir.path / "nv/cdimono1/nvram";
	quit_holding(0xA1);
	const std::vector<std::uint8_t> newer(16, 0xB2);
	write_file(file, newer);
	struct row { const char *what; int reason; const char *why; };
	const row rows[] = {
		{ "a full disc", ENOSPC, "No space left on device" },
		{ "no reason", 0, "the host gave no reason" },
	};
	for (const row &c : rows)
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE(std::string(c.what) + (round ? ", again" : ""));
			auto r = nvram_session(true);
			scripted_host_files host;
			testhost_vfs::fail(testhost_vfs::WRITE, 0, c.reason);
			devtest::capture_output log;
			ASSERT_TRUE(r->start());
			EXPECT_EQ(r->device<savetest::nvram_dev>("nvram").data[0], 0xA1) << "the slot did not resume";
			const std::string shown = std::string("NVRAM file nvram is left as it is: it differs from this state's and cannot be kept aside (")
					+ c.why + ").";
			EXPECT_EQ(r->popups(), std::vector<std::string>{ "State successfully loaded.\n" + shown });
			EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "NVRAM file nv/cdimono1/nvram differs from the resumed state "
					"sta/cdimono1/auto.sta and cannot be kept aside (" + std::string(c.why) + "): the exit leaves the file as it is\n" });
			EXPECT_EQ(log.popped_on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ shown });
			quit(*r);
			EXPECT_EQ(file_bytes(file), newer);
			EXPECT_FALSE(std::filesystem::exists(file.string() + ".newer"));
			EXPECT_FALSE(std::filesystem::exists(file.string() + ".newer.tmp"));
		}
	auto r = nvram_session(true);
	ASSERT_TRUE(r->start());
	EXPECT_EQ(r->popups(), std::vector<std::string>{
			"State successfully loaded.\nNVRAM file nvram differs from this state's: it is kept as nvram.newer." });
	EXPECT_EQ(file_bytes(file.string() + ".newer"), newer);
}

// A newer NVRAM file the comparison cannot read (the start read it), at its
// open or at its read, is no missing file and no other contents: the slot
// resumes, the log, the screen and the message say which file and why, and
// the exit does not roll it back.
TEST(SaveRequest, ANewerNvramFileTheComparisonCannotReadIsNotWrittenOver)
{
	scratch_dir dir;
	const std::filesystem::path file = dir.path / "nv/cdimono1/nvram";
	quit_holding(0xA1);
	const std::vector<std::uint8_t> newer(16, 0xB2);
	write_file(file, newer);
	unsigned open = 0, read = 0;
	{
		scripted_host_files host;
		auto r = nvram_session(true);
		ASSERT_TRUE(r->start());
		// the start's open and read, then the comparison's
		open = nth_open_of("nv/cdimono1/nvram", 2);
		const std::vector<unsigned> reads = reads_of("nv/cdimono1/nvram");
		ASSERT_EQ(reads.size(), 2u);
		read = reads[1];
	}
	ASSERT_NE(open, 0u);

	const struct { testhost_vfs::slot call; unsigned nth; const char *why; } cases[] = {
		{ testhost_vfs::OPEN, open, "the host gave no reason" },
		{ testhost_vfs::READ, read, "Input/output error" },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.why);
		write_file(file, newer);
		std::filesystem::remove(file.string() + ".newer");
		scripted_host_files host;
		testhost_vfs::fail(c.call, c.nth);
		auto r = nvram_session(true);
		devtest::capture_output log;
		ASSERT_TRUE(r->start());
		EXPECT_EQ(r->device<savetest::nvram_dev>("nvram").data[0], 0xA1) << "the slot did not resume";
		const std::string tail = std::string(" cannot be read (") + c.why + "): it cannot be compared with the resumed state, and this session does not "
				"write over it\n";
		EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "NVRAM file nv/cdimono1/nvram" + tail });
		EXPECT_TRUE(log.shown_on(OSD_OUTPUT_CHANNEL_ERROR).empty());
		EXPECT_EQ(log.popped_on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{
				std::string("NVRAM file nvram cannot be read (") + c.why + "): it cannot be compared with the resumed state" });
		EXPECT_EQ(r->popups(), std::vector<std::string>{ "State successfully loaded.\nNVRAM file nvram cannot be read: the exit leaves it as it is." });
		quit(*r);
		EXPECT_EQ(file_bytes(file), newer);
		EXPECT_FALSE(std::filesystem::exists(file.string() + ".newer"));
	}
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
	r.clear_popups();
	{
		devtest::capture_output log;
		{
			savetest::file_size_limit small(100);
			ASSERT_TRUE(small.set);
			r.machine->immediate_save("1");
		}
		// the line names the slot it kept and the reason the system gave
		EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{
				"State file sta/cdimono1/1.sta could not be written (File too large); the slot keeps what it held\n" });
	}

	EXPECT_EQ(r.popups(), std::vector<std::string>{ "Error: Unable to save state due to a write error. Verify there is enough disk space.\n"
			"1.sta could not be written (File too large)." });
	EXPECT_EQ(file_bytes(slot), before);
	EXPECT_FALSE(std::filesystem::exists(dir.path / "sta/cdimono1/1.sta.tmp"));

	// a folder the host makes no file in keeps the save out with the
	// host's reason (a read-only one), or says it gave none
	for (const auto &[reason, said] : { std::pair{ EACCES, "Permission denied" }, std::pair{ 0, "the host gave no reason" } })
	{
		scripted_host_files host;
		testhost_vfs::fail(testhost_vfs::OPEN, 0, reason);
		devtest::capture_output log;
		r.clear_popups();
		r.machine->immediate_save("1");
		EXPECT_EQ(r.popups(), std::vector<std::string>{ std::string("Error: Failed to open file for save operation.\n1.sta could not be written (") + said + ")." });
		EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{
				std::string("State file sta/cdimono1/1.sta cannot be opened for writing: ") + said + "\n" });
	}
	EXPECT_EQ(file_bytes(slot), before);

	// a folder that cannot be created, for a file in its way, and a folder
	// that is a link to one that is gone (a drive not mounted): the open
	// fails, and the pop-up names the slot and why, as the log does
	const std::filesystem::path gone = dir.path / "linked";
	std::filesystem::create_directory_symlink(dir.path / "unmounted", gone);
	const struct { std::filesystem::path folder; std::string why; } folders[] = {
		{ dir.path / "sta/cdimono1/1.sta", "Not a directory" },
		{ gone, "its folder is a link to one that is not there" },
	};
	for (const auto &f : folders)
		for (int time = 0; time < 2; time++)
		{
			SCOPED_TRACE(f.why);
			r.t.options.set_value("state_directory", f.folder.string());
			r.clear_popups();
			devtest::capture_output log;
			r.machine->immediate_save("2");
			EXPECT_EQ(r.popups(), std::vector<std::string>{ "Error: Failed to open file for save operation.\n2.sta could not be written (" + f.why + ")." });
			EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{
					"State file " + (f.folder / "cdimono1/2.sta").string() + " cannot be opened for writing: " + f.why + "\n" });
			EXPECT_EQ(file_bytes(slot), before);
		}
	EXPECT_FALSE(std::filesystem::exists(dir.path / "unmounted"));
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

// A start that finds no slot to resume (a fresh profile's auto slot, the
// "state" option's) starts from power-on without a word on screen; the log
// says where it looked. A load the user asks for says there is none.
TEST(SaveRequest, AStartWithoutASlotIsNoError)
{
	scratch_dir dir;
	struct start_case { const char *what; const char *state; const char *file; };
	const start_case cases[] = {
		{ "auto-save", "", "sta/cdimono1/auto.sta" },
		{ "the state option", "3", "sta/cdimono1/3.sta" },
	};
	for (int round = 0; round < 2; round++)
		for (const start_case &c : cases)
		{
			SCOPED_TRACE(std::string(c.what) + (round ? ", again" : ""));
			request_rig r;
			r.t.options.set_int_value("autosave", 1);
			r.t.options.set_value("state", c.state);
			devtest::capture_output log;
			ASSERT_TRUE(r.start());
			EXPECT_TRUE(r.popups().empty()) << r.popups().front();
			EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{});
			EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_INFO), std::vector<std::string>{
					"State file " + std::string(c.file) + " is not there: the machine starts from power-on\n" });
			EXPECT_EQ(r.machine->last_saveload_result(), STATERR_NOT_FOUND);

			r.machine->immediate_load(c.state[0] ? c.state : "auto");
			EXPECT_EQ(r.popups(), std::vector<std::string>{ "Error: No savestate file to load." });
		}
}

// One failed open loses no game: the auto slot is there but would not open,
// so the start powers on, and nothing of the session writes over the slot:
// a save from the menu and the exit's auto-save go beside it, to one file
// of the session's; the log and the screen say which file and why. A load
// that reads it makes it the session's again, and a start where it opens
// resumes it.
TEST(SaveRequest, ASlotThatWouldNotOpenIsNotWrittenOver)
{
	scratch_dir dir;
	const std::filesystem::path autofile = dir.path / "sta/cdimono1/auto.sta";
	const std::vector<std::uint8_t> saved = save_auto_slot(autofile, false);
	ASSERT_GT(saved.size(), 40u);
	std::uint8_t game[4000];
	fill(game, sizeof(game), 7);
	const std::uint8_t power_on[4000] = {};

	scripted_host_files host;
	// which of the start's opens is the slot's, from a start where it opens
	unsigned nth = 0;
	{
		request_rig probe;
		probe.t.options.set_int_value("autosave", 1);
		ASSERT_TRUE(probe.start());
		ASSERT_EQ(std::memcmp(probe.memory, game, sizeof(game)), 0);
		nth = nth_open_of("sta/cdimono1/auto.sta");
	}
	ASSERT_NE(nth, 0u) << testing::PrintToString(testhost_vfs::paths());

	const std::string why = " could not be read (the host gave no reason)";
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round);
		testhost_vfs::reset();
		testhost_vfs::fail(testhost_vfs::OPEN, nth);
		request_rig r;
		r.t.options.set_int_value("autosave", 1);
		{
			devtest::capture_output log;
			ASSERT_TRUE(r.start());
			EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{
					"State file sta/cdimono1/auto.sta cannot be opened for reading: the host gave no reason; it stays as it is, and this session saves beside it\n" });
			EXPECT_TRUE(log.shown_on(OSD_OUTPUT_CHANNEL_ERROR).empty());
			EXPECT_EQ(log.popped_on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{
					"State file auto.sta cannot be read (the host gave no reason): it stays as it is" });
		}
		EXPECT_EQ(r.popups(), std::vector<std::string>{
				"Error: Failed to open file for load operation.\nauto.sta" + why + ": it stays as it is." });
		EXPECT_EQ(std::memcmp(r.memory, power_on, sizeof(power_on)), 0);

		fill(r.memory, sizeof(r.memory), 9);
		r.clear_popups();
		const std::string beside = round ? "auto.session-2.sta" : "auto.session.sta";
		r.machine->immediate_save("auto");
		EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully saved.\nThis session is saved as " + beside + ": auto.sta stays as it is." });
		const std::vector<std::uint8_t> session = file_bytes(dir.path / "sta/cdimono1" / beside);
		EXPECT_GT(session.size(), 40u);
		r.machine->scheduler().timer_set(attotime::from_msec(10), r.t.root(), 0, 0, nullptr);
		r.machine->scheduler().timeslice();
		{
			devtest::capture_output exit_log;
			r.machine->schedule_exit();
			ASSERT_TRUE(r.machine->saveload_pending());
			r.machine->handle_saveload();
			EXPECT_TRUE(exit_log.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
			EXPECT_EQ(exit_log.popped_on(OSD_OUTPUT_CHANNEL_WARNING), std::vector<std::string>{
					"This session is saved as " + beside + ": auto.sta stays as it is" });
		}
		EXPECT_EQ(file_bytes(autofile), saved);
		EXPECT_NE(file_bytes(dir.path / "sta/cdimono1" / beside), session) << "the exit did not save beside";
		// one file of the session's, no temporary file
		EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path / "sta/cdimono1"), std::filesystem::directory_iterator()), 2 + round);

		if (round == 1)
		{
			// the menu's load reads it: the game goes on from it, and is saved
			r.clear_popups();
			r.machine->immediate_load("auto");
			EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully loaded." });
			EXPECT_EQ(std::memcmp(r.memory, game, sizeof(game)), 0);
			r.machine->scheduler().timer_set(attotime::from_msec(10), r.t.root(), 0, 0, nullptr);
			r.machine->scheduler().timeslice();
			r.machine->schedule_exit();
			ASSERT_TRUE(r.machine->saveload_pending());
			r.machine->handle_saveload();
			EXPECT_NE(file_bytes(autofile), saved);
		}
	}

	// the next start resumes the game
	testhost_vfs::reset();
	request_rig r;
	r.t.options.set_int_value("autosave", 1);
	ASSERT_TRUE(r.start());
	EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully loaded." });
	EXPECT_EQ(std::memcmp(r.memory, game, sizeof(game)), 0);
}

// One failed read loses no game either: a slot whose file opens but fails
// at any of its reads (its disc record, its header, its items' stream) is a
// file that could not be read, not a damaged one. The start powers on, the
// slot stays where it is byte for byte (nothing moves it aside), and the
// session's save goes beside it; the log and the screen say which file and
// why. The next start reads it and resumes the game.
TEST(SaveRequest, ASlotWhoseReadFailsIsNotDamage)
{
	scratch_dir dir;
	const std::filesystem::path autofile = dir.path / "sta/cdimono1/auto.sta";
	std::uint8_t game[4000];
	fill(game, sizeof(game), 7);
	const std::uint8_t power_on[4000] = {};
	{
		disc_rig r;
		ASSERT_TRUE(r.begin());
		std::memcpy(r.memory, game, sizeof(game));
		r.machine->immediate_save("auto");
	}
	const std::vector<std::uint8_t> saved = file_bytes(autofile);
	ASSERT_GT(saved.size(), 2000u);

	scripted_host_files host;
	// the start's reads of the slot, from a start where all of them read
	std::vector<unsigned> reads;
	{
		disc_rig probe;
		probe.t.options.set_int_value("autosave", 1);
		ASSERT_TRUE(probe.start());
		ASSERT_EQ(std::memcmp(probe.memory, game, sizeof(game)), 0);
		reads = reads_of("sta/cdimono1/auto.sta");
	}
	// the record's footer, the header and the items' stream at the least
	ASSERT_GE(reads.size(), 3u) << testing::PrintToString(testhost_vfs::read_paths());

	const std::string why = " could not be read (Input/output error)";
	for (const unsigned nth : reads)
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE("read " + std::to_string(nth) + (round ? ", again" : ""));
			testhost_vfs::reset();
			testhost_vfs::fail(testhost_vfs::READ, nth);
			disc_rig r;
			r.t.options.set_int_value("autosave", 1);
			{
				devtest::capture_output log;
				ASSERT_TRUE(r.start());
				EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{
						"State file sta/cdimono1/auto.sta could not be read whole: Input/output error; it stays as it is, and this session saves beside it\n" });
				EXPECT_EQ(log.popped_on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{
						"State file auto.sta cannot be read (Input/output error): it stays as it is" });
				EXPECT_TRUE(log.on(OSD_OUTPUT_CHANNEL_WARNING).empty()) << log.on(OSD_OUTPUT_CHANNEL_WARNING)[0];
			}
			EXPECT_EQ(r.popups(), std::vector<std::string>{
					"Error: Unable to load state due to a read error.\nauto.sta" + why + ": it stays as it is." });
			EXPECT_EQ(r.machine->last_saveload_result(), STATERR_READ_ERROR);
			EXPECT_EQ(std::memcmp(r.memory, power_on, sizeof(power_on)), 0);
			// the disc stays as it was: nothing of the slot was applied
			EXPECT_TRUE(r.host.asked.empty());
			EXPECT_EQ(file_bytes(autofile), saved);

			r.machine->scheduler().timer_set(attotime::from_msec(10), r.t.root(), 0, 0, nullptr);
			r.machine->scheduler().timeslice();
			{
				// the session saves beside it, to the one file of this disc's
				devtest::capture_output exit_log;
				r.machine->schedule_exit();
				ASSERT_TRUE(r.machine->saveload_pending());
				r.machine->handle_saveload();
				EXPECT_TRUE(exit_log.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
			}
			EXPECT_EQ(file_bytes(autofile), saved);
			const std::filesystem::path beside = dir.path / "sta/cdimono1/auto.of-disc-second.cue-00001234.sta";
			EXPECT_GT(file_bytes(beside).size(), 40u);
			// nothing kept aside, no temporary file behind
			EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path / "sta/cdimono1"), std::filesystem::directory_iterator()), 2);
			// the next round's start reads the slot's as this one did
			std::filesystem::remove(beside);
		}

	// the next start resumes the game
	testhost_vfs::reset();
	disc_rig r;
	r.t.options.set_int_value("autosave", 1);
	ASSERT_TRUE(r.start());
	EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully loaded." });
	EXPECT_EQ(std::memcmp(r.memory, game, sizeof(game)), 0);
}

// A menu slot whose read fails is left as it is too: the load changes
// nothing, a save from the menu goes beside it, and a load that reads it
// makes it the session's again.
TEST(SaveRequest, AMenuSlotWhoseReadFailsIsNotWrittenOver)
{
	scratch_dir dir;
	const std::filesystem::path slot = dir.path / "sta/cdimono1/1.sta";
	std::uint8_t game[4000];
	fill(game, sizeof(game), 3);
	disc_rig r;
	ASSERT_TRUE(r.begin());
	std::memcpy(r.memory, game, sizeof(game));
	r.machine->immediate_save("1");
	const std::vector<std::uint8_t> saved = file_bytes(slot);
	ASSERT_GT(saved.size(), 2000u);
	fill(r.memory, sizeof(r.memory), 4);

	scripted_host_files host;
	r.machine->immediate_load("1");
	const std::vector<unsigned> reads = reads_of("sta/cdimono1/1.sta");
	ASSERT_GE(reads.size(), 3u) << testing::PrintToString(testhost_vfs::read_paths());
	for (std::size_t i = 0; i < reads.size(); i++)
	{
		SCOPED_TRACE("read " + std::to_string(i + 1) + " of the slot");
		testhost_vfs::reset();
		// the same load makes the same reads, counted from this reset
		testhost_vfs::fail(testhost_vfs::READ, reads[i] - reads[0] + 1);
		fill(r.memory, sizeof(r.memory), 4);
		std::uint8_t played[4000];
		std::memcpy(played, r.memory, sizeof(played));
		r.clear_popups();
		r.machine->immediate_load("1");
		EXPECT_EQ(r.popups(), std::vector<std::string>{
				"Error: Unable to load state due to a read error.\n1.sta could not be read (Input/output error): it stays as it is." });
		EXPECT_EQ(std::memcmp(r.memory, played, sizeof(played)), 0);
		r.clear_popups();
		r.machine->immediate_save("1");
		EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully saved.\nThis session is saved as "
				"1.of-disc-second.cue-00001234.sta: 1.sta stays as it is." });
		EXPECT_EQ(file_bytes(slot), saved);
		const std::filesystem::path beside = dir.path / "sta/cdimono1/1.of-disc-second.cue-00001234.sta";
		EXPECT_GT(file_bytes(beside).size(), 40u);
		// the next load reads the slot as this one did
		std::filesystem::remove(beside);

		// read whole, it is the session's again
		testhost_vfs::reset();
		r.clear_popups();
		r.machine->immediate_load("1");
		EXPECT_EQ(r.popups(), std::vector<std::string>{ "State successfully loaded." });
		EXPECT_EQ(std::memcmp(r.memory, game, sizeof(game)), 0);
	}
	r.machine->immediate_save("1");
	EXPECT_EQ(r.machine->last_saveload_result(), STATERR_NONE);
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
		EXPECT_TRUE(r.popups().empty()) << r.popups().front();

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
