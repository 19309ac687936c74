// The carry-over of the last build's slots as a start makes it, in the built
// plug-in under the test host: what stays behind is said on the host's
// screen once, and a later start takes it once it can.
#include "demo_rom_set.h"
#include "scratch_file.h"
#include "slot_record.h"
#include "tools/testhost_run.h"

#include "host/plugin/game_identity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

class carry_over_start : public ::testing::Test
{
protected:
	fs::path root, states, game, moved_from;
	std::string slot_bytes;   // a slot of the game, its record left out

	struct result : scenario_text
	{
		int exit_code = -1;
		// the number of the host's open call that first opened `path`
		unsigned first_open_of(const std::string &path) const
		{
			unsigned n = 0;
			std::istringstream lines(text);
			for (std::string l; std::getline(lines, l);)
				if (l.rfind("vfs_path open ", 0) == 0 && ++n && l.compare(14, std::string::npos, path) == 0)
					return n;
			return 0;
		}
	};

	void SetUp() override
	{
		root = testhost_scratch_dir() / "carry_over_start";
		fs::remove_all(root);
		copy_demo_rom_set(root / "S/kiro_cdi/bios/cdimono1");
		states = root / "V/kiro_cdi/states/cdimono1";
		game = root / "games/Mr. Bean.iso";
		moved_from = root / "old games/Mr. Bean.iso";
		write_file(game, std::string(2048 * 32, 'b'));
		// a slot the machine saves, as the last build's record ends it
		const result made = run("var kiro_cdi_auto_save enabled\n" + body());
		ASSERT_EQ(made.exit_code, 0) << made.text;
		std::ifstream in(states / "Mr. Bean/auto.sta", std::ios::binary);
		slot_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		ASSERT_GT(slot_bytes.size(), 12u) << made.text;
		ASSERT_EQ(slot_bytes.compare(slot_bytes.size() - 8, 8, "CDIGAME2"), 0);
		std::uint32_t length = 0;
		for (int i = 0; i < 4; ++i)
			length |= std::uint32_t(std::uint8_t(slot_bytes[slot_bytes.size() - 12 + std::size_t(i)])) << (8 * i);
		slot_bytes.resize(slot_bytes.size() - 12 - length);
	}
	void TearDown() override { fs::remove_all(root); }

	std::string body(const fs::path &disc = {}) const { return "content " + (disc.empty() ? game : disc).string() + "\nframes 4\n"; }

	// The last build's folder "Mr": two slots of the game's disc, one of
	// where its disc lay before the user moved it.
	void as_last_build()
	{
		fs::remove_all(root / "V/kiro_cdi");
		fs::remove_all(root / "old games");
		last_build_slot("1.sta", game);
		last_build_slot("2.sta", game);
		last_build_slot("3.sta", moved_from);
	}
	void last_build_slot(const char *name, const fs::path &disc)
	{
		std::string bytes = slot_bytes + disc.string() + "CDIMEDIA";
		const std::uint64_t hash = game_identity::path_hash(disc.string());
		for (int i = 0; i < 8; ++i)
			bytes += char(std::uint8_t(hash >> (8 * i)));
		for (int i = 0; i < 4; ++i)
			bytes += char(std::uint8_t(disc.string().size() >> (8 * i)));
		write_file(states / "Mr" / name, bytes);
	}

	result run(const std::string &script_body)
	{
		static int counter = 0;
		fs::create_directories(root / "V");
		const fs::path script = root / ("s" + std::to_string(++counter) + ".script");
		const fs::path out = root / ("s" + std::to_string(counter) + ".out");
		write_file(script, "options_version 2\ndisk_version 1\nlog on\nsystem_dir " + (root / "S").string() + "\nsave_dir " + (root / "V").string()
				+ "\n" + script_body);
		std::string cmd = "'";
		cmd.append(KIRO_TESTHOST).append("' --strict '").append(KIRO_PLUGIN).append("' '").append(script.string());
		cmd.append("' >'").append(out.string()).append("' 2>/dev/null");
		const int status = std::system(cmd.c_str());
		result r;
		r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		std::ifstream in(out, std::ios::binary);
		r.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		return r;
	}
};

// The first start after the upgrade: the host refuses one of the game's
// slots for good (EACCES at its open), and another slot's disc was moved.
// Both stay in "Mr", the screen says so once, the rest is copied and the
// session keeps the game's own folder. The next load in the same run, which
// may read the slot, takes it; a restart says nothing again; the disc put
// back where it lay and started from there brings its slot over.
TEST_F(carry_over_start, WhatStaysBehindIsSaidOnceAndTakenOnceItCan)
{
	as_last_build();
	const result probe = run("vfs 3\n" + body());
	ASSERT_EQ(probe.exit_code, 0) << probe.text;
	const unsigned nth = probe.first_open_of((states / "Mr/2.sta").string());
	ASSERT_NE(nth, 0u) << probe.text;

	as_last_build();
	const std::string refused = "message 300 State 2.sta stays in Mr: it cannot be read (Permission denied)";
	const std::string moved = "State 3.sta stays in Mr: its disc Mr. Bean.iso moved; start it where it lay or put it back";
	const result first = run("vfs 3\nvfs_fail open " + std::to_string(nth) + " EACCES\n" + body() + "disk@2 unload\ndisk@3 load " + game.string() + "\n");
	ASSERT_EQ(first.exit_code, 0) << first.text;
	EXPECT_EQ(first.count("load true"), 2) << first.text;
	EXPECT_FALSE(first.contains("\nbreach ")) << first.text;
	EXPECT_EQ(first.count("log 1 Saves of " + (states / "Mr. Bean").string() + " copied from " + (states / "Mr").string()), 1) << first.text;
	EXPECT_EQ(first.count(refused), 1) << first.text;
	EXPECT_EQ(first.count(moved), 1) << first.text;
	// the second load could read it: taken
	EXPECT_EQ(first.count("log 1 " + (states / "Mr/2.sta").string() + " copied to " + (states / "Mr. Bean/2.sta").string()), 1) << first.text;
	EXPECT_TRUE(fs::exists(states / "Mr. Bean/1.sta"));
	EXPECT_TRUE(fs::exists(states / "Mr. Bean/2.sta"));
	EXPECT_FALSE(fs::exists(states / "Mr. Bean/3.sta"));
	EXPECT_TRUE(fs::exists(states / "Mr/3.sta"));

	const result restart = run(body());
	ASSERT_EQ(restart.exit_code, 0) << restart.text;
	EXPECT_FALSE(restart.contains("message 300 State")) << restart.text;
	EXPECT_FALSE(restart.contains(" copied ")) << restart.text;
	EXPECT_FALSE(fs::exists(states / "Mr. Bean/3.sta"));

	fs::create_directories(moved_from.parent_path());
	fs::copy_file(game, moved_from);
	const result back = run(body(moved_from));
	ASSERT_EQ(back.exit_code, 0) << back.text;
	EXPECT_EQ(back.count("log 1 " + (states / "Mr/3.sta").string() + " copied to " + (states / "Mr. Bean/3.sta").string()), 1) << back.text;
	EXPECT_TRUE(fs::exists(states / "Mr. Bean/3.sta"));
	const result after = run(body());
	ASSERT_EQ(after.exit_code, 0) << after.text;
	EXPECT_FALSE(after.contains(" copied ")) << after.text;
	EXPECT_FALSE(after.contains("message 300 State")) << after.text;
}

// The host refuses for good (EACCES at its open) the disc a last build's
// slot was saved with, a copy of the game's disc under another path, or
// one of the last build's NVRAM files. It stays in "Mr", the screen says so
// once, the rest is copied and the session keeps the game's own folders;
// a restart says nothing again, and one that can read the disc takes the
// slot.
TEST_F(carry_over_start, ADiscOrAnNvramFileTheHostMayNotReadStaysBehind)
{
	const fs::path copy = root / "copies/Bean copy.iso", nvram = root / "V/kiro_cdi/nvram";
	const fs::path nvram_file = nvram / "Mr/cdimono1/mk48t08";
	fs::create_directories(copy.parent_path());
	fs::copy_file(game, copy, fs::copy_options::overwrite_existing);
	auto last_build = [&] {
		fs::remove_all(root / "V/kiro_cdi");
		last_build_slot("1.sta", game);
		last_build_slot("2.sta", copy);
		write_file(nvram_file, std::string(8192, '\x11'));
		write_file(nvram / "Mr/cdimono1/other", "kept by the last build");
	};
	struct refused_case { const char *what; fs::path file; std::string shown; };
	const refused_case cases[] = {
		{ "a slot's disc", copy, "message 300 State 2.sta stays in Mr: its disc Bean copy.iso cannot be read (Permission denied)" },
		{ "an NVRAM file", nvram_file, "message 300 NVRAM file mk48t08 stays in Mr: it cannot be read (Permission denied)" },
	};
	for (const refused_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		last_build();
		const result probe = run("vfs 3\n" + body());
		ASSERT_EQ(probe.exit_code, 0) << probe.text;
		const unsigned nth = probe.first_open_of(c.file.string());
		ASSERT_NE(nth, 0u) << probe.text;

		last_build();
		const result first = run("vfs 3\nvfs_fail open " + std::to_string(nth) + " EACCES\n" + body());
		ASSERT_EQ(first.exit_code, 0) << first.text;
		EXPECT_FALSE(first.contains("\nbreach ")) << first.text;
		EXPECT_FALSE(first.contains("this session keeps them where they are")) << first.text;
		EXPECT_EQ(first.count(c.shown), 1) << first.text;
		EXPECT_EQ(first.count("message 300 "), 1) << first.text;
		EXPECT_TRUE(fs::exists(states / "Mr. Bean/1.sta"));
		EXPECT_EQ(fs::exists(states / "Mr. Bean/2.sta"), c.file != copy);
		EXPECT_TRUE(fs::exists(nvram / "Mr. Bean/cdimono1/other"));
		EXPECT_EQ(read_text_file(nvram_file), std::string(8192, '\x11'));

		const result restart = run(body());
		ASSERT_EQ(restart.exit_code, 0) << restart.text;
		EXPECT_FALSE(restart.contains("message 300 ")) << restart.text;
		EXPECT_TRUE(fs::exists(states / "Mr. Bean/2.sta"));
		if (c.file == copy)
		{
			EXPECT_EQ(restart.count("log 1 " + (states / "Mr/2.sta").string() + " copied to " + (states / "Mr. Bean/2.sta").string()), 1)
					<< restart.text;
		}
	}
}

} // namespace
