// Rewinding as a host's user meets it: the real cdimono1 with the demo
// content and rewinding on, driven by the keys a host sends (Shift+P for a
// single step, which captures, Shift+~ to step back, P to pause and resume).
// What a step lands on is checked against host states saved at the same
// calls; a load from elsewhere and each reset end the way back, and the
// host's own run-ahead keeps it. With a list of two discs, a step and a slot
// bring back the disc their machine was taken with.
#include "demo_rom_set.h"
#include "host_frame_probe.h"

#include "emu/machine/schedule.h"
#include "emu/media/image_interface.h"
#include "emu/state/save.h"
#include "host/plugin/content.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace rewind_path_test {

namespace fs = std::filesystem;

// the host's key codes
constexpr unsigned SHIFT = 304, P = 112, BACKQUOTE = 96, F3 = 284, F7 = 288, DIGIT_1 = 49, DIGIT_2 = 50;

class rewind_path : public probed_content_test
{
protected:
	void SetUp() override
	{
		probed_content_test::SetUp();
		// rewinding is turned on in the system's ini file
		host.variables["kiro_cdi_read_config"] = "enabled";
		set_up_demo_system(dir, "rewind 1\n");
	}

	void start(const std::string &content = (fs::path(KIRO_DEMO_CONTENT) / "demo.cue").string())
	{
		retro_game_info info{};
		info.path = content.c_str();
		ASSERT_TRUE(retro_load_game(&info)) << log_text();
	}

	// the keys held at run calls `at` and the one after, as a host sends a
	// short press
	void press(int at, std::initializer_list<unsigned> codes)
	{
		for (int f = at; f < at + 2; ++f)
			keys[f].insert(codes.begin(), codes.end());
	}
	// the state menu (Shift+F7 to save, F7 to load) and a slot (1 unless
	// another digit is given) a few calls later
	void slot_menu(int at, bool save, unsigned digit = DIGIT_1)
	{
		for (int f = at; f < at + 3; ++f)
		{
			keys[f].insert(F7);
			if (save)
				keys[f].insert(SHIFT);
		}
		for (int f = at + 6; f < at + 8; ++f)
			keys[f].insert(digit);
	}

	// One run call with its keys; its hash (the sound, the screen as the
	// machine drew it, without the messages over it, and the emulated time,
	// which tells apart frames that look and sound alike) is kept.
	void call()
	{
		host_probe::held_keys = keys.count(calls) ? keys[calls] : std::set<unsigned>();
		host_probe::sound_hash = host_probe::HASH_START;
		retro_run();
		host_probe::held_keys.clear();
		std::uint64_t h = host_probe::fold_screen(host_probe::sound_hash, machine());
		const attotime now = machine().scheduler().time();
		const std::int64_t parts[] = { std::int64_t(now.seconds()), now.attoseconds() };
		h = host_probe::fold(h, parts, sizeof(parts));
		hashes[calls++] = h;
	}
	void run_to(int call_number)
	{
		while (calls < call_number)
			call();
	}

	std::vector<std::uint8_t> host_state()
	{
		std::vector<std::uint8_t> blob(retro_serialize_size());
		EXPECT_TRUE(retro_serialize(blob.data(), blob.size()));
		return blob;
	}
	std::vector<std::uint8_t> machine_state()
	{
		std::vector<std::uint8_t> buffer(ram_state::get_size(machine().save()));
		EXPECT_EQ(machine().save().write_buffer(buffer.data(), buffer.size()), STATERR_NONE);
		return buffer;
	}
	int logged_lines(const std::string &text) const
	{
		int n = 0;
		for (auto const &[level, line] : host.logs)
			n += line.find(text) != std::string::npos;
		return n;
	}

	// A host's run-ahead of one frame: each host frame restores the state
	// saved after the last real frame, runs the real frame (which the keys
	// reach first), saves, and runs the frame ahead that the host shows.
	// The machine after the real calls named in `kept` is kept.
	void run_ahead_frame()
	{
		if (!ahead.empty())
		{
			ASSERT_TRUE(retro_unserialize(ahead.data(), ahead.size()));
		}
		call();
		if (kept.count(calls - 1))
			kept[calls - 1] = machine_state();
		ahead = host_state();
		call();
	}

	// where in a machine state a byte of the largest item (the RAM) lies
	std::size_t ram_byte() const
	{
		std::uint64_t at = save_manager::HEADER_SIZE, largest_at = 0, largest = 0;
		for (const save_manager::state_entry &entry : vorn_machine_manager::instance()->machine()->save().entries())
		{
			if (entry.state_size() > largest)
			{
				largest = entry.state_size();
				largest_at = at;
			}
			at += entry.state_size();
		}
		return std::size_t(largest_at + largest / 2);
	}

	int calls = 0;
	std::map<int, std::set<unsigned>> keys;
	std::map<int, std::uint64_t> hashes;
	std::vector<std::uint8_t> ahead;
	std::map<int, std::vector<std::uint8_t>> kept;
};

// One way for the machine to leave the path the snapshots lie on, and the
// run calls it takes from its first to the machine it left.
struct route
{
	const char *what;
	int takes;
};

inline void PrintTo(const route &r, std::ostream *os)
{
	*os << r.what;
}

class rewind_route : public rewind_path, public ::testing::WithParamInterface<route>
{
};

} // namespace rewind_path_test

using namespace rewind_path_test;

// Capture A, B and C (Shift+P), step back to B, resume (P), capture D later
// and step back: the step lands on B, the point the run resumed from, and P
// goes on from there as a host state saved at B's capture does.
TEST_F(rewind_path, AStepAfterARunLandsWhereTheRunCameFrom)
{
	constexpr int A = 60, B = 64, C = 68, STEP = 72, RESUME = 76, D = 90, SECOND_STEP = 94, SECOND_RESUME = 98;
	constexpr int END = 130;
	ASSERT_NO_FATAL_FAILURE(start());
	for (const int capture : { A, B, C, D })
		press(capture, { SHIFT, P });
	press(STEP, { SHIFT, BACKQUOTE });
	press(SECOND_STEP, { SHIFT, BACKQUOTE });
	// P held from the call before the resume: the resume's call runs
	press(RESUME - 1, { P });
	press(SECOND_RESUME - 1, { P });

	// a capture holds the machine as the next run call starts
	run_to(B + 1);
	const std::vector<std::uint8_t> at_b = host_state();
	run_to(END);
	EXPECT_EQ(logged_lines("Rewind error"), 0) << log_text();

	const std::map<int, std::uint64_t> stepped = hashes;
	ASSERT_TRUE(retro_unserialize(at_b.data(), at_b.size()));
	const int restored_at = calls;
	run_to(restored_at + END - SECOND_RESUME);
	for (int f = SECOND_RESUME; f < END; ++f)
		EXPECT_EQ(stepped.at(f), hashes.at(restored_at + f - SECOND_RESUME)) << "run call " << f;
}

// After a host state from before the captures restored, one from elsewhere
// (a state of this time whose machine differs, as another session's), a
// slot loaded, the host's reset and a hard reset (Shift+F3), a step finds
// nothing older: it loads nothing, and the host's log says why. The
// snapshots taken before belong to a timeline the machine never passed.
// Each route is a test of its own, from its own start.
TEST_P(rewind_route, ALoadOrAResetEndsTheWayBack)
{
	const route &k = GetParam();
	const std::string what = k.what;
	constexpr int SAVED = 50, FIRST = 70;
	// two captures (Shift+P), a resume, the route, a pause and a step back
	constexpr int ROUTE = FIRST + 12;
	const int step = ROUTE + k.takes + 10;
	ASSERT_NO_FATAL_FAILURE(start());
	slot_menu(SAVED, true);
	press(FIRST, { SHIFT, P });
	press(FIRST + 4, { SHIFT, P });
	press(FIRST + 8, { P });
	if (what == "a slot")
		slot_menu(ROUTE, false);
	else if (what == "a hard reset")
		press(ROUTE, { SHIFT, F3 });
	press(step - 6, { P });
	press(step, { SHIFT, BACKQUOTE });

	run_to(SAVED);
	const std::vector<std::uint8_t> saved = host_state();
	run_to(ROUTE);
	ASSERT_TRUE(fs::exists(dir / "kiro_cdi/states/cdimono1/demo/1.sta")) << log_text();
	ASSERT_EQ(machine().save().rewind()->snapshot_count(), 2u);
	const attotime before_route = machine().scheduler().time();
	if (what == "a host state")
	{
		ASSERT_TRUE(retro_unserialize(saved.data(), saved.size())) << log_text();
	}
	else if (what == "a host state from elsewhere")
	{
		std::vector<std::uint8_t> other = host_state();
		other[ram_byte()] ^= 0xff;
		ASSERT_TRUE(retro_unserialize(other.data(), other.size())) << log_text();
	}
	else if (what == "the host's reset")
		retro_reset();
	run_to(step);
	if (what == "a hard reset")
	{
		EXPECT_LT(machine().scheduler().time(), before_route) << "no new machine started";
	}
	EXPECT_EQ(machine().save().rewind()->snapshot_count(), 0u);
	const std::vector<std::uint8_t> before = machine_state();
	const int refused = logged_lines("Rewind error: nothing older to step back to");
	run_to(step + 4);
	EXPECT_EQ(logged_lines("Rewind error: nothing older to step back to"), refused + 1) << log_text();
	EXPECT_TRUE(machine_state() == before) << "the step loaded a snapshot";
	EXPECT_EQ(logged_lines("Rewind error"), 1) << log_text();
}

INSTANTIATE_TEST_SUITE_P(routes, rewind_route,
		::testing::Values(route{ "a host state", 1 }, route{ "a host state from elsewhere", 1 }, route{ "a slot", 10 },
				route{ "the host's reset", 2 }, route{ "a hard reset", 4 }),
		[] (const ::testing::TestParamInfo<route> &info) {
			std::string name;
			for (const char *c = info.param.what; *c; ++c)
				if (std::isalnum(static_cast<unsigned char>(*c)))
					name += *c;
			return name;
		});

// A host that runs ahead saves and restores a state every frame: each is one
// this session handed out on the path the snapshots lie on, so the way back
// stays. Two captures and a step back, twice in one run and again after the
// host's reset (which ends the way back): each step lands on its round's
// first capture, with the keys a host sends, and nothing is refused.
TEST_F(rewind_path, TheHostsRunAheadKeepsTheWayBack)
{
	// the real calls (even numbers) of each round's first capture
	const int rounds[] = { 60, 100, 150 };
	constexpr int RESET = 140, END = 190;
	ASSERT_NO_FATAL_FAILURE(start());
	for (const int r : rounds)
	{
		press(r, { SHIFT, P });
		press(r + 4, { SHIFT, P });
		press(r + 8, { P });
		press(r + 20, { P });
		press(r + 26, { SHIFT, BACKQUOTE });
		press(r + 32, { P });
		kept[r];
		kept[r + 26];
	}
	while (calls < END)
	{
		// a host starts its run-ahead afresh after its reset
		if (calls == RESET)
		{
			retro_reset();
			ahead.clear();
		}
		ASSERT_NO_FATAL_FAILURE(run_ahead_frame());
	}
	EXPECT_EQ(logged_lines("Rewind error"), 0) << log_text();
	for (const int r : rounds)
	{
		SCOPED_TRACE(r);
		ASSERT_FALSE(kept[r].empty());
		EXPECT_TRUE(kept[r + 26] == kept[r]) << "the step did not land on the round's first capture";
	}
}

// A host state taken between two captures and restored later brings the
// machine back to a point after the first of them: the snapshots before it
// stay (the one captured after it is ahead of the machine now), and a step
// lands on the first capture.
TEST_F(rewind_path, AHostStateBetweenCapturesKeepsTheSnapshotsBeforeIt)
{
	constexpr int A = 60, B = 64, RESUME = 68, SAVED = 70, C = 72, RESUME_C = 76, LOAD = 80, PAUSE = 86, STEP = 92;
	ASSERT_NO_FATAL_FAILURE(start());
	for (const int capture : { A, B, C })
		press(capture, { SHIFT, P });
	press(RESUME, { P });
	press(RESUME_C, { P });
	press(PAUSE, { P });
	press(STEP, { SHIFT, BACKQUOTE });

	run_to(A + 1);
	const std::vector<std::uint8_t> at_a = machine_state();
	run_to(SAVED);
	const std::vector<std::uint8_t> saved = host_state();
	run_to(LOAD);
	ASSERT_EQ(machine().save().rewind()->snapshot_count(), 3u);
	ASSERT_TRUE(retro_unserialize(saved.data(), saved.size())) << log_text();
	EXPECT_EQ(machine().save().rewind()->snapshot_count(), 2u);
	run_to(STEP + 1);
	EXPECT_EQ(logged_lines("Rewind error"), 0) << log_text();
	EXPECT_TRUE(machine_state() == at_a) << "the step did not land on the first capture";
}

namespace rewind_path_test {

// The demo disc and a blank second disc in a list, swapped through the
// host's disc interface between run calls.
class two_disc_path : public rewind_path
{
protected:
	void SetUp() override
	{
		rewind_path::SetUp();
		demo = (fs::path(KIRO_DEMO_CONTENT) / "demo.cue").string();
		blank = (dir / "c/blank.iso").string();
		list = (dir / "c/two.m3u").string();
		fs::create_directories(dir / "c");
		std::ofstream(blank, std::ios::binary) << std::string(2048 * 32, '\0');
		std::ofstream(list) << demo << "\nblank.iso\n";
	}

	void swap_to(unsigned index)
	{
		ASSERT_TRUE(disk_control::set_eject_state(true));
		ASSERT_TRUE(disk_control::set_image_index(index));
		ASSERT_TRUE(disk_control::set_eject_state(false));
		ASSERT_EQ(disk_control::get_image_index(), index);
	}
	std::string in_drive() const
	{
		device_image_interface *const drive = disk_control::find_drive();
		return drive && drive->filename() ? std::string(drive->filename()) : std::string();
	}
	// a new session of the same content: the run calls count from 0 again
	void restart()
	{
		retro_unload_game();
		calls = 0;
		keys.clear();
		hashes.clear();
		ASSERT_NO_FATAL_FAILURE(start(list));
	}

	std::string demo, blank, list;
};

} // namespace rewind_path_test

// A capture with the demo disc in, a swap to the blank disc through the
// host, a capture there and a step back: the step lands on the first
// capture with the demo disc back in the drive and the host's disc index
// on it, twice in one run and again after a restart. The machine then is
// the one the first capture held.
TEST_F(two_disc_path, AStepBringsBackItsSnapshotsDisc)
{
	auto round = [this] (int at) {
		press(at, { SHIFT, P });
		press(at + 3, { P });
		press(at + 16, { SHIFT, P });
		press(at + 20, { SHIFT, BACKQUOTE });
		press(at + 25, { P });
		run_to(at + 1);
		const std::vector<std::uint8_t> captured = machine_state();
		ASSERT_EQ(disk_control::get_image_index(), 0u);
		run_to(at + 10);
		ASSERT_NO_FATAL_FAILURE(swap_to(1));
		run_to(at + 21);
		EXPECT_EQ(disk_control::get_image_index(), 0u);
		EXPECT_EQ(in_drive(), demo);
		EXPECT_FALSE(disk_control::get_eject_state());
		EXPECT_EQ(disk_control::get_num_images(), 2u);
		EXPECT_TRUE(machine_state() == captured) << "the step did not land on the capture";
		run_to(at + 40);
		EXPECT_EQ(in_drive(), demo);
	};
	ASSERT_NO_FATAL_FAILURE(start(list));
	for (const int at : { 60, 110 })
	{
		SCOPED_TRACE(at);
		round(at);
	}
	ASSERT_NO_FATAL_FAILURE(restart());
	SCOPED_TRACE("after a restart");
	round(60);
	EXPECT_EQ(logged_lines("Rewind error"), 0) << log_text();
	EXPECT_EQ(logged_lines("Disc 1 of 2 (demo.cue) inserted: the state was saved with it"), 3) << log_text();
}

// A slot saved with the blank disc in, whose file then moves away, is
// refused when loaded through the state menu (F7, then 1) without the
// drive touched: the machine runs on as in the run that chose a slot that
// is no state (2) instead, twice in one run and again after a restart that
// finds the file gone.
TEST_F(two_disc_path, ASlotWhoseDiscIsGoneChangesNothing)
{
	constexpr int SWAP = 20, SAVE = 30, BACK = 45, MOVE = 55, END = 130;
	const fs::path away = dir / "c/away.iso";
	// one session: the loads of a slot, the blank disc away from MOVE
	auto session = [&] (unsigned slot, bool gone_from_start) {
		std::map<int, std::uint64_t> seen;
		keys.clear();
		if (!gone_from_start)
			slot_menu(SAVE, true);
		for (const int at : { 60, 80 })
			slot_menu(at, false, slot);
		for (calls = 0; calls < END;)
		{
			if (!gone_from_start && calls == SWAP)
				swap_to(1);
			if (!gone_from_start && calls == BACK)
				swap_to(0);
			if (!gone_from_start && calls == MOVE)
				fs::rename(blank, away);
			call();
		}
		for (int f = MOVE; f < END; ++f)
			seen[f] = hashes.at(f);
		return seen;
	};
	const fs::path slot = dir / "kiro_cdi/states/cdimono1/two/1.sta";
	fs::create_directories(slot.parent_path());
	std::ofstream(slot.parent_path() / "2.sta") << "no state at all";
	ASSERT_NO_FATAL_FAILURE(start(list));
	const auto loaded = session(DIGIT_1, false);
	ASSERT_TRUE(fs::exists(slot)) << log_text();
	EXPECT_EQ(logged_lines("its disc blank.iso cannot be mounted"), 2) << log_text();
	// the drive was never asked to mount it
	EXPECT_EQ(logged_lines("Unable to load image"), 0) << log_text();
	EXPECT_EQ(in_drive(), demo);
	EXPECT_EQ(disk_control::get_image_index(), 0u);

	fs::rename(away, blank);
	const fs::path kept = dir / "kept.sta";
	fs::copy_file(slot, kept);
	ASSERT_NO_FATAL_FAILURE(restart());
	const auto plain = session(DIGIT_2, false);
	EXPECT_TRUE(loaded == plain) << "the refused loads changed the run";

	// the blank disc gone before the start: the slot, of this game, waits
	// for it
	fs::copy_file(kept, slot, fs::copy_options::overwrite_existing);
	ASSERT_NO_FATAL_FAILURE(restart());
	const auto later = session(DIGIT_1, true);
	EXPECT_EQ(logged_lines("refused: it waits for its disc blank.iso, which this content does not hold"), 2) << log_text();
	ASSERT_NO_FATAL_FAILURE(restart());
	const auto later_plain = session(DIGIT_2, true);
	EXPECT_TRUE(later == later_plain) << "the refused loads changed the run";
}
