// Rewinding as a host's user meets it: the real cdimono1 with the demo
// content and rewinding on, driven by the keys a host sends (Shift+P for a
// single step, which captures, Shift+~ to step back, P to pause and resume).
// What a step lands on is checked against host states saved at the same
// calls; each load and reset ends the way back.
#include "demo_rom_set.h"
#include "host_frame_probe.h"

#include "emu/machine/schedule.h"
#include "emu/state/save.h"
#include "host/plugin/content.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rewind_path_test {

namespace fs = std::filesystem;

// the host's key codes
constexpr unsigned SHIFT = 304, P = 112, BACKQUOTE = 96, F3 = 284, F7 = 288, DIGIT_1 = 49;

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

	void start()
	{
		retro_game_info info{};
		const std::string disc = (fs::path(KIRO_DEMO_CONTENT) / "demo.cue").string();
		info.path = disc.c_str();
		ASSERT_TRUE(retro_load_game(&info)) << log_text();
	}

	// the keys held at run calls `at` and the one after, as a host sends a
	// short press
	void press(int at, std::initializer_list<unsigned> codes)
	{
		for (int f = at; f < at + 2; ++f)
			keys[f].insert(codes.begin(), codes.end());
	}
	// the state menu (Shift+F7 to save, F7 to load) and slot 1 a few calls later
	void slot_menu(int at, bool save)
	{
		for (int f = at; f < at + 3; ++f)
		{
			keys[f].insert(F7);
			if (save)
				keys[f].insert(SHIFT);
		}
		for (int f = at + 6; f < at + 8; ++f)
			keys[f].insert(DIGIT_1);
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

	int calls = 0;
	std::map<int, std::set<unsigned>> keys;
	std::map<int, std::uint64_t> hashes;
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

// After a host state restored, a slot loaded, the host's reset and a hard
// reset (Shift+F3), a step finds nothing older: it loads nothing, and the
// host's log says why. The snapshots taken before belong to a timeline the
// machine never passed.
TEST_F(rewind_path, ALoadOrAResetEndsTheWayBack)
{
	// `takes`: the run calls from the route's first to the machine it left
	struct route { const char *what; int takes; };
	const route routes[] = { { "a host state", 1 }, { "a slot", 10 }, { "the host's reset", 2 }, { "a hard reset", 4 } };
	constexpr int SAVED = 50, FIRST = 70;
	// each route's calls: two captures (Shift+P), a resume, the route, a
	// pause, a step back, and a resume before the next
	auto route_at = [] (int c, const route &) { return c + 12; };
	auto step_at = [] (int c, const route &k) { return c + 12 + k.takes + 10; };
	auto next_at = [] (int c, const route &k) { return c + 12 + k.takes + 18; };
	ASSERT_NO_FATAL_FAILURE(start());
	slot_menu(SAVED, true);
	for (int c = FIRST; const route &k : routes)
	{
		const std::string what = k.what;
		press(c, { SHIFT, P });
		press(c + 4, { SHIFT, P });
		press(c + 8, { P });
		if (what == "a slot")
			slot_menu(route_at(c, k), false);
		else if (what == "a hard reset")
			press(route_at(c, k), { SHIFT, F3 });
		press(step_at(c, k) - 6, { P });
		press(step_at(c, k), { SHIFT, BACKQUOTE });
		press(next_at(c, k) - 4, { P });
		c = next_at(c, k);
	}

	run_to(SAVED);
	const std::vector<std::uint8_t> saved = host_state();
	run_to(FIRST);
	ASSERT_TRUE(fs::exists(dir / "kiro_cdi/states/cdimono1/demo/1.sta")) << log_text();
	for (int c = FIRST; const route &k : routes)
	{
		SCOPED_TRACE(k.what);
		const std::string what = k.what;
		run_to(route_at(c, k));
		ASSERT_EQ(machine().save().rewind()->snapshot_count(), 2u);
		if (what == "a host state")
			ASSERT_TRUE(retro_unserialize(saved.data(), saved.size()));
		else if (what == "the host's reset")
			retro_reset();
		run_to(step_at(c, k));
		EXPECT_EQ(machine().save().rewind()->snapshot_count(), 0u);
		const std::vector<std::uint8_t> before = machine_state();
		const int refused = logged_lines("Rewind error: nothing older to step back to");
		run_to(step_at(c, k) + 4);
		EXPECT_EQ(logged_lines("Rewind error: nothing older to step back to"), refused + 1);
		EXPECT_TRUE(machine_state() == before) << "the step loaded a snapshot";
		c = next_at(c, k);
		run_to(c);
	}
	EXPECT_EQ(logged_lines("Rewind error"), int(std::size(routes))) << log_text();
}
