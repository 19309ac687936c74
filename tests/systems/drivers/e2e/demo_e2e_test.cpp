// The built-in demo end to end: the built plug-in under the test host in
// strict mode, one process per run, fresh system and save folders holding
// the demo ROM set and disc. The result block in the NVRAM file the run
// leaves gives the frames of each step; the WAV is checked in those windows.
#include "../../../tools/testhost_run.h"

#include "demo_content.h"
#include "demo_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path CONTENT = KIRO_DEMO_CONTENT_DIR;

bool read_bytes(const fs::path &path, demo::bytes &out)
{
	if (!fs::exists(path))
		return false;
	const std::string text = read_text_file(path);
	out.assign(text.begin(), text.end());
	return true;
}

// Cuts today's record of what a slot belongs to from its end: the record,
// then its length and magic; false when the slot ends in none.
bool cut_record(demo::bytes &slot)
{
	if (slot.size() < 64 || (std::string(slot.end() - 8, slot.end()) != "CDIGAME1" && std::string(slot.end() - 8, slot.end()) != "CDIGAME2"))
		return false;
	std::size_t length = 0;
	for (int i = 0; i < 4; ++i)
		length |= std::size_t(slot[slot.size() - 12 + std::size_t(i)]) << (8 * i);
	if (length + 12 > slot.size())
		return false;
	slot.resize(slot.size() - 12 - length);
	return true;
}

// The demo disc through mkdemo, which writes the BIOS beside it too; "cue"
// or "chd", under the name `name`; `padding` silent frames after its tones
// make another disc that plays the same.
// `program` names the assembled program the BIOS is made of.
std::string write_disc(const fs::path &dir, int xa_coding, const std::string &container = "cue",
		const char *program = "demo.bin", const std::string &name = "demo", unsigned padding = 0)
{
	const std::string cmd = std::string("'") + KIRO_MKDEMO + "' --no-placeholders --no-cartridge --container " + container
			+ " --xa-coding " + std::to_string(xa_coding) + " --disc-name '" + name + "' --disc-padding " + std::to_string(padding)
			+ " '" + dir.string() + "' '" + (CONTENT.parent_path() / program).string() + "' '" + KIRO_DEMO_STREAM + "'";
	return std::system(cmd.c_str()) == 0 ? (dir / (name + "." + container)).string() : std::string();
}

// The last build's identity of a disc: the 64-bit FNV-1a of its path.
std::uint64_t path_hash(const std::string &path)
{
	std::uint64_t hash = 0xcbf29ce484222325ull;
	for (unsigned char c : path)
	{
		hash ^= c;
		hash *= 0x100000001b3ull;
	}
	return hash ? hash : 1;
}

struct run_result
{
	int exit_code = -1;
	std::string text;              // the host's report
	demo::bytes nvram;             // the run's standard's; empty when no file was written
	demo::result_block block;
	bool has_block = false;
	std::vector<std::int16_t> left, right;

	bool contains(const std::string &part) const { return text.find(part) != std::string::npos; }
	int count(const std::string &part) const
	{
		int n = 0;
		for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
			n++;
		return n;
	}
};

class DemoEndToEnd : public ::testing::Test
{
protected:
	fs::path root = testhost_scratch_dir() / "demo";
	// the next runs use the program built to busy-wait instead of STOP
	bool busy_wait = false;
	// the front end's ini in the next runs' system folders, when not empty
	std::string ini;
	// when not empty, the next runs' content is an M3U list, named
	// `list_name`, of demo discs under these names ("demo" is the disc
	// itself), each another disc that plays the same: its padding is
	// `padding` and a number made of its name
	std::vector<std::string> discs;
	std::string list_name = "list";
	unsigned padding = 0;
	// the name of the next runs' single disc
	std::string disc_name = "demo";
	// the content of the last run
	std::string content_path;
	// runs so far: each has folders of its own
	int counter = 0;
	// where the next run's discs will lie
	fs::path next_disc_folder() const { return root / ("d" + std::to_string(counter + 1)); }

	void SetUp() override
	{
		fs::remove_all(root);
	}

	// Fresh system folder with the ROM set (`with` picks the files), a disc,
	// and the save folder `save` (kept between runs that name the same one).
	// "%DISCS%" in `extra` stands for the disc's folder.
	run_result run(int frames, const std::string &save = "V", bool cartridge = true, bool placeholders = true,
			int xa_coding = demo::DISC_XA_CODING, const std::string &extra = "", const std::string &container = "cue")
	{
		const fs::path sys = root / ("S" + std::to_string(++counter));
		const fs::path bios = sys / "kiro_cdi/bios/cdimono1";
		fs::create_directories(bios);
		if (!ini.empty())
		{
			fs::create_directories(sys / "kiro_cdi/ini");
			std::ofstream(sys / "kiro_cdi/ini/tulk.ini") << ini;
		}
		const fs::path disc = root / ("d" + std::to_string(counter));
		const char *const program = busy_wait ? "demo_spin.bin" : "demo.bin";
		const std::string cue = write_disc(disc, xa_coding, container, program, discs.empty() ? disc_name : "demo", padding);
		EXPECT_FALSE(cue.empty());
		for (const char *name : { demo::BIOS_NAME, demo::SERVO_NAME, demo::SLAVE_NAME, demo::CARTRIDGE_NAME })
		{
			const std::string n = name;
			if ((!cartridge && n == demo::CARTRIDGE_NAME) || (!placeholders && (n == demo::SERVO_NAME || n == demo::SLAVE_NAME)))
				continue;
			fs::copy_file((busy_wait && n == demo::BIOS_NAME ? disc : CONTENT) / name, bios / name);
		}
		std::string content = cue;
		std::string script_extra = extra;
		if (!discs.empty())
		{
			std::ofstream list(disc / (list_name + ".m3u"));
			for (const std::string &name : discs)
			{
				unsigned of_name = 0;
				for (unsigned char c : name)
					of_name += c;
				if (name != "demo")
				{
					EXPECT_FALSE(write_disc(disc, xa_coding, "cue", program, name, padding + of_name % 50).empty());
				}
				list << name << ".cue\n";
			}
			content = (disc / (list_name + ".m3u")).string();
		}
		content_path = content;
		for (std::size_t at; (at = script_extra.find("%DISCS%")) != std::string::npos;)
			script_extra.replace(at, 7, disc.string());
		const fs::path savedir = root / save;
		fs::create_directories(savedir);
		const fs::path wav = root / ("w" + std::to_string(counter) + ".wav");
		const std::string script = "options_version 2\ndisk_version 1\nlog on\nsystem_dir " + sys.string() + "\nsave_dir "
				+ savedir.string() + "\ncontent " + content + "\nframes " + std::to_string(frames) + "\n" + script_extra;
		const testhost_result r = run_testhost(KIRO_TESTHOST, KIRO_PLUGIN, script, "--strict --wav '" + wav.string() + "'");
		run_result out;
		out.exit_code = r.exit_code;
		out.text = r.report;
		const bool ntsc = script_extra.find("var kiro_cdi_video_standard ntsc\n") != std::string::npos;
		read_bytes(savedir / "kiro_cdi/nvram" / (discs.empty() ? disc_name : list_name) / "cdimono1" / (ntsc ? "mk48t08-ntsc" : "mk48t08"),
				out.nvram);
		out.has_block = demo::parse_result_block(out.nvram, out.block);
		demo::bytes w;
		if (read_bytes(wav, w) && w.size() > 44)
			for (std::size_t i = 44; i + 3 < w.size(); i += 4)
			{
				out.left.push_back(std::int16_t(w[i] | w[i + 1] << 8));
				out.right.push_back(std::int16_t(w[i + 2] | w[i + 3] << 8));
			}
		return out;
	}
};

// Power of one frequency over samples [from, to) (Goertzel).
double power(const std::vector<std::int16_t> &x, std::size_t from, std::size_t to, double hz)
{
	const double k = 2 * std::cos(2 * 3.14159265358979323846 * hz / 48000.0);
	double s1 = 0, s2 = 0;
	for (std::size_t i = from; i < to && i < x.size(); ++i)
	{
		const double s0 = x[i] + k * s1 - s2;
		s2 = s1;
		s1 = s0;
	}
	return s1 * s1 + s2 * s2 - k * s1 * s2;
}

int peak(const std::vector<std::int16_t> &x, std::size_t from, std::size_t to)
{
	int p = 0;
	for (std::size_t i = from; i < to && i < x.size(); ++i)
		p = std::max(p, std::abs(int(x[i])));
	return p;
}

// Script lines holding input `id` of port 0's `device` at `value` for 20 run
// calls from `first` (the pointer step runs by then).
std::string held(int device, int id, int value, int first = 320)
{
	std::string out;
	for (int f = first; f < first + 20; ++f)
		out += "input " + std::to_string(f) + " 0 " + std::to_string(device) + " 0 " + std::to_string(id) + " "
				+ std::to_string(value) + "\n";
	return out;
}

// Script lines that open the state menu at run call `at` (Shift+F7 to save,
// F7 to load: the host's keyboard codes of left shift and F7) and pick slot 1
// (the digit 1) a few calls later.
std::string slot_menu(int at, bool save)
{
	std::string out;
	for (int f = at; f < at + 3; ++f)
		out += (save ? "input " + std::to_string(f) + " 0 3 0 304 1\n" : "") + "input " + std::to_string(f) + " 0 3 0 288 1\n";
	for (int f = at + 6; f < at + 8; ++f)
		out += "input " + std::to_string(f) + " 0 3 0 49 1\n";
	return out;
}

// "run N ... hash H" lines of a report: run call -> picture hash
std::map<int, std::string> picture_hashes(const std::string &report)
{
	std::map<int, std::string> out;
	std::istringstream in(report);
	for (std::string line; std::getline(in, line);)
	{
		const auto at = line.find(" hash ");
		if (line.rfind("run ", 0) == 0 && at != std::string::npos)
			out[std::atoi(line.c_str() + 4)] = line.substr(at + 6, 16);
	}
	return out;
}

// "run N ... audio K" lines of a report: run call -> sound frames it gave
std::map<int, int> audio_counts(const std::string &report)
{
	std::map<int, int> out;
	std::istringstream in(report);
	for (std::string line; std::getline(in, line);)
	{
		const auto at = line.rfind(" audio ");
		if (line.rfind("run ", 0) == 0 && at != std::string::npos)
			out[std::atoi(line.c_str() + 4)] = std::atoi(line.c_str() + at + 7);
	}
	return out;
}

// the sound frames the run calls before `call` gave
std::size_t samples_before(const std::map<int, int> &counts, int call)
{
	std::size_t n = 0;
	for (const auto &[c, count] : counts)
		if (c < call)
			n += std::size_t(count);
	return n;
}

// A state saved in each step of the demo and restored a few run calls
// later: from then on the pictures and the sound are those of the run that
// was never interrupted, sample for sample, in both standards.
TEST_F(DemoEndToEnd, RestoredStatesGoOnSampleForSample)
{
	constexpr int frames = 400;
	constexpr int back = 9;   // run calls between a save and its restore
	struct standard { const char *name; const char *vars; };
	for (const standard &st : { standard{ "pal", "" }, standard{ "ntsc", "var kiro_cdi_video_standard ntsc\n" } })
	{
		SCOPED_TRACE(st.name);
		// the D-pad moves the pointer (A's run calls 320-359)
		auto held_at = [] (int a) { return a >= 320 && a < 360 ? (a < 340 ? 7 : 5) : -1; };
		std::string hashes_a, inputs_a;
		for (int f = 0; f < frames; ++f)
		{
			hashes_a += "hash " + std::to_string(f) + "\n";
			if (held_at(f) >= 0)
				inputs_a += "input " + std::to_string(f) + " 0 1 0 " + std::to_string(held_at(f)) + " 1\n";
		}
		const run_result a = run(frames, std::string("A") + st.name, true, true, demo::DISC_XA_CODING, st.vars + hashes_a + inputs_a);
		ASSERT_TRUE(a.has_block);
		ASSERT_TRUE(demo::all_passed(a.block)) << demo::step_table(a.block);

		// a point in each step: disc data, XA audio, CD audio, cartridge, pointer
		const demo::step_result *const step = a.block.step;
		const int points[] = { int(step[5].first + step[5].last) / 2, int(step[6].first) + 15, int(step[6].last) - 20,
			int(step[7].first + step[7].last) / 2, 335 };
		for (int n = 1; n < int(std::size(points)); ++n)
			ASSERT_LT(points[n - 1], points[n]);
		// B's run call c shows A's frame a_of[c]: each restore goes back
		// `back` frames
		std::vector<int> a_of;
		std::string script_b;
		for (int n = 0; n < int(std::size(points)); ++n)
		{
			for (int f = n ? points[n - 1] : 0; f < points[n] + back; ++f)
				a_of.push_back(f);
			script_b += "disk@" + std::to_string(a_of.size() - back) + " save p" + std::to_string(n) + "\n";
			script_b += "disk@" + std::to_string(a_of.size()) + " restore p" + std::to_string(n) + "\n";
		}
		for (int f = points[std::size(points) - 1]; f < frames; ++f)
			a_of.push_back(f);
		const int frames_b = int(a_of.size());
		for (int call = 0; call < frames_b; ++call)
		{
			script_b += "hash " + std::to_string(call) + "\n";
			if (held_at(a_of[std::size_t(call)]) >= 0)
				script_b += "input " + std::to_string(call) + " 0 1 0 " + std::to_string(held_at(a_of[std::size_t(call)])) + " 1\n";
		}
		const run_result rb = run(frames_b, std::string("B") + st.name, true, true, demo::DISC_XA_CODING, st.vars + script_b);
		for (int n = 0; n < int(std::size(points)); ++n)
			EXPECT_TRUE(rb.contains("state restore p" + std::to_string(n) + " -> true")) << n;
		ASSERT_TRUE(rb.has_block);
		EXPECT_TRUE(demo::all_passed(rb.block)) << demo::step_table(rb.block);

		// every run call after the first restore against A's frame
		const auto pictures_a = picture_hashes(a.text), pictures_b = picture_hashes(rb.text);
		const auto audio_a = audio_counts(a.text), audio_b = audio_counts(rb.text);
		std::map<int, std::size_t> start_a, start_b;   // run call -> its first sound frame
		std::size_t at = 0;
		for (const auto &[call, count] : audio_a)
			start_a[call] = at, at += std::size_t(count);
		at = 0;
		for (const auto &[call, count] : audio_b)
			start_b[call] = at, at += std::size_t(count);
		const int first_restore = points[0] + back;
		int differing_pictures = 0, differing_calls = 0;
		for (int call = first_restore; call < frames_b; ++call)
		{
			const int f = a_of[std::size_t(call)];
			if (pictures_a.at(f) != pictures_b.at(call) && differing_pictures++ < 5)
				ADD_FAILURE() << "the picture of run call " << call << " differs from frame " << f;
			const int count = audio_b.at(call);
			bool same = count == audio_a.at(f);
			for (int i = 0; same && i < count; ++i)
				same = rb.left.at(start_b[call] + std::size_t(i)) == a.left.at(start_a[f] + std::size_t(i))
						&& rb.right.at(start_b[call] + std::size_t(i)) == a.right.at(start_a[f] + std::size_t(i));
			if (!same)
			{
				if (differing_calls++ < 5)
					ADD_FAILURE() << "the sound of run call " << call << " differs from frame " << f;
			}
		}
		EXPECT_EQ(0, differing_pictures);
		EXPECT_EQ(0, differing_calls);
	}
}

// A slot saved and loaded through the state menus (Shift+F7, then F7, each
// followed by the key "1") goes on from the saved point as the run that was
// never interrupted, sample for sample, as a host state does; once in the
// XA audio and once in the CD audio.
TEST_F(DemoEndToEnd, ASlotLoadedFromTheMenuGoesOnSampleForSample)
{
	constexpr int frames = 300;
	const run_result a = run(frames, "A");
	ASSERT_TRUE(a.has_block);
	const demo::step_result &audio = a.block.step[6];

	const auto menu = slot_menu;
	// the first run call that gives sound after the menu opened at `at`
	auto resumed = [] (const std::map<int, int> &counts, int at) {
		int call = at;
		while (counts.count(call) && counts.at(call) != 0)
			++call;
		while (counts.count(call) && counts.at(call) == 0)
			++call;
		return call;
	};
	// samples from `from` in b against a's from `start`, over 20 frames
	auto compare = [&a] (const run_result &b, std::size_t start, std::size_t from) {
		constexpr std::size_t span = 20 * 960;
		EXPECT_GE(a.left.size(), start + span);
		EXPECT_GE(b.left.size(), from + span);
		if (a.left.size() < start + span || b.left.size() < from + span)
			return;
		EXPECT_GT(peak(a.left, start, start + span) + peak(a.right, start, start + span), 1000) << "sound to compare";
		int differing = 0;
		for (std::size_t i = 0; i < span; ++i)
			if (a.left[start + i] != b.left[from + i] || a.right[start + i] != b.right[from + i])
				if (differing++ < 3)
					ADD_FAILURE() << "sample " << i << " after the load: " << b.left[from + i] << ", " << b.right[from + i]
							<< " where the unbroken run has " << a.left[start + i] << ", " << a.right[start + i];
		EXPECT_EQ(0, differing);
	};

	for (const int at : { int(audio.first) + 40, int(audio.last) - 40 })
	{
		SCOPED_TRACE(at);
		const int load_at = at + 20;
		const run_result slot = run(frames, "slot" + std::to_string(at), true, true, demo::DISC_XA_CODING, menu(at, true) + menu(load_at, false));
		const fs::path file = root / ("slot" + std::to_string(at)) / "kiro_cdi/states/cdimono1/demo/1.sta";
		ASSERT_TRUE(fs::exists(file));
		const auto counts = audio_counts(slot.text);
		// the save and the load are served in the first time slice of the run
		// call that resumes the machine: the mix before it is the saved one
		const int saved = resumed(counts, at), loaded = resumed(counts, load_at);
		ASSERT_LT(saved, load_at);
		// no sound is given while a menu is shown: what came before the saving
		// call is what the unbroken run gave before the saved mix
		compare(slot, samples_before(counts, saved), samples_before(counts, loaded));

		// a host state taken and restored before those run calls
		const run_result host = run(frames, "host" + std::to_string(at), true, true, demo::DISC_XA_CODING,
				"disk@" + std::to_string(saved) + " save h\ndisk@" + std::to_string(loaded) + " restore h\n");
		EXPECT_TRUE(host.contains("state restore h -> true"));
		const auto host_counts = audio_counts(host.text);
		compare(host, samples_before(host_counts, saved), samples_before(host_counts, loaded));
	}
}

// A slot saved under PAL and loaded from the menu under NTSC is refused, in
// one line of the host's log that names the file and says why, as the popup
// does: the machine runs on as it does with another PAL slot, taken later,
// which is refused with the same message. Neither loaded anything: their
// pictures are the same. Both slots stay as they were, for a PAL start.
TEST_F(DemoEndToEnd, ASlotOfTheOtherStandardIsRefusedFromTheMenu)
{
	constexpr int frames = 100;
	run(frames, "shared", true, true, demo::DISC_XA_CODING, slot_menu(50, true));
	run(frames, "later", true, true, demo::DISC_XA_CODING, slot_menu(70, true));
	const fs::path slot = root / "shared/kiro_cdi/states/cdimono1/demo/1.sta";
	const fs::path other = root / "later/kiro_cdi/states/cdimono1/demo/1.sta";
	demo::bytes taken, later;
	ASSERT_TRUE(read_bytes(slot, taken));
	ASSERT_TRUE(read_bytes(other, later));
	ASSERT_FALSE(taken == later);
	// the menu shows each slot's date
	fs::last_write_time(other, fs::last_write_time(slot));

	std::string script = "var kiro_cdi_video_standard ntsc\n" + slot_menu(30, false);
	for (int f = 0; f < frames; ++f)
		script += "hash " + std::to_string(f) + "\n";
	const run_result refused = run(frames, "shared", true, true, demo::DISC_XA_CODING, script);
	const run_result refused_later = run(frames, "later", true, true, demo::DISC_XA_CODING, script);
	auto count = [] (const std::string &text, const std::string &part) {
		int n = 0;
		for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
			++n;
		return n;
	};
	// each slot stays as it was, under its own name
	const std::string reason = " refused: it was taken under PAL and the video standard is NTSC; it stays as it is\n";
	EXPECT_EQ(1, count(refused.text, "log 3 State file " + slot.string() + reason)) << refused.text;
	EXPECT_EQ(1, count(refused_later.text, "log 3 State file " + other.string() + reason)) << refused_later.text;
	EXPECT_EQ(1, count(refused.text, "refused:")) << refused.text;
	demo::bytes still, later_still;
	ASSERT_TRUE(read_bytes(slot, still));
	ASSERT_TRUE(read_bytes(other, later_still));
	EXPECT_TRUE(still == taken);
	EXPECT_TRUE(later_still == later);
	const auto pictures = picture_hashes(refused.text);
	EXPECT_GT(pictures.size(), std::size_t(frames) / 2);
	EXPECT_EQ(pictures, picture_hashes(refused_later.text));
}

// Hashes of the host's pictures of every 25th run call, with and without
// the cartridge, under NTSC and of the busy-wait build, against
// tests/systems/drivers/e2e/golden.txt.
// With KIRO_DEMO_GOLDEN_WRITE naming a file the test writes the hashes there
// instead (tools/demo/golden-hashes).
TEST_F(DemoEndToEnd, PicturesMatchTheGoldenHashes)
{
	std::string hashes;
	for (int f = 24; f < 400; f += 25)
		hashes += "hash " + std::to_string(f) + "\n";
	const std::string dpad = held(1, 7, 1) + held(1, 5, 1, 340);
	struct golden_case { const char *name; bool cartridge; const char *vars; bool busy_wait = false; };
	const golden_case cases[] = {
		{ "pal", true, "" },
		{ "pal-without-cartridge", false, "" },
		{ "ntsc", true, "var kiro_cdi_video_standard ntsc\n" },
		{ "pal-busy-wait", true, "", true },
	};
	std::string text;
	std::map<std::string, std::map<int, std::string>> got;
	for (const golden_case &c : cases)
	{
		busy_wait = c.busy_wait;
		const run_result r = run(400, c.name, c.cartridge, true, demo::DISC_XA_CODING, c.vars + hashes + dpad);
		got[c.name] = picture_hashes(r.text);
		EXPECT_EQ(16u, got[c.name].size()) << c.name;
		// the pictures pinned are those of a run whose every step passed
		ASSERT_TRUE(r.has_block) << c.name;
		ASSERT_TRUE(demo::all_passed(r.block)) << c.name << "\n" << demo::step_table(r.block);
		for (const auto &[frame, hash] : got[c.name])
			text += std::string(c.name) + " " + std::to_string(frame) + " " + hash + "\n";
	}
	busy_wait = false;
	// two runs from fresh folders give the same pictures
	EXPECT_EQ(got["pal"], picture_hashes(run(400, "again", true, true, demo::DISC_XA_CODING, hashes + dpad).text));
	// the NTSC pictures differ from the PAL ones
	EXPECT_NE(got["pal"], got["ntsc"]);

	if (const char *out = std::getenv("KIRO_DEMO_GOLDEN_WRITE"))
	{
		std::ofstream(out) << "# case, run call, FNV-1a of the host's picture; tools/demo/golden-hashes rewrites this\n" << text;
		return;
	}
	std::string golden = read_text_file(KIRO_DEMO_GOLDEN);
	std::string expected;
	std::istringstream lines(golden);
	for (std::string line; std::getline(lines, line);)
		if (!line.empty() && line[0] != '#')
			expected += line + "\n";
	EXPECT_EQ(expected, text);
}

// The screen's refresh-rate slider moved three steps, to 53 Hz, through the
// menus as a user does (Tab, down to "Slider Controls", Enter, down to
// "Screen ':screen' Refresh Rate", Right three times, Tab): from then on
// the pictures follow the machine. A host state taken after the walk and
// restored after a restart (a new load of the disc) runs the same machine at
// the same rate in a screen that never saw the slider: run call for run call
// both stretches give the same pictures, as they do after the same walk
// without the move.
TEST_F(DemoEndToEnd, PicturesFollowTheMachineAfterTheRefreshSliderMoves)
{
	// host key codes
	constexpr int TAB = 9, ENTER = 13, DOWN = 274, RIGHT = 275;
	constexpr int span = 160;
	const std::string again = "%DISCS%/demo.cue";
	for (const int steps : { 0, 3 })
	{
		SCOPED_TRACE(steps);
		std::string script = "var kiro_cdi_cheats_enable enabled\n";
		int at = 100;
		// each press held for two run calls, two more between presses
		auto press = [&] (int key, int times = 1) {
			for (int n = 0; n < times; ++n, at += 4)
				for (int f = at; f < at + 2; ++f)
					script += "input " + std::to_string(f) + " 0 3 0 " + std::to_string(key) + " 1\n";
		};
		press(TAB);
		press(DOWN, 9);
		press(ENTER);
		press(DOWN, 6);
		press(RIGHT, steps);
		press(TAB);
		const int saved = at + 10, restarted = saved + span;
		script += "disk@" + std::to_string(saved) + " save walked\n";
		script += "disk@" + std::to_string(restarted) + " unload\ndisk@" + std::to_string(restarted) + " load " + again + "\n";
		script += "disk@" + std::to_string(restarted) + " restore walked\n";
		for (int f = saved; f < restarted + span; ++f)
			script += "hash " + std::to_string(f) + "\n";

		const run_result r = run(restarted + span, "slider" + std::to_string(steps), true, true, demo::DISC_XA_CODING, script);
		EXPECT_EQ(0, r.exit_code);
		ASSERT_TRUE(r.contains("state save walked -> true"));
		ASSERT_TRUE(r.contains("state restore walked -> true"));
		// the host was told each rate the slider stepped to
		EXPECT_EQ(steps == 3, r.contains(" fps 53.000000 rate 48000")) << "the walk did not reach the slider";

		const auto pictures = picture_hashes(r.text);
		std::set<std::string> distinct;
		int differing = 0;
		for (int k = 0; k < span; ++k)
		{
			const std::string &walked = pictures.at(saved + k), &restored = pictures.at(restarted + k);
			distinct.insert(walked);
			if (walked != restored && differing++ < 5)
				ADD_FAILURE() << "run call " << saved + k << " shows another picture than the restarted machine at the same point";
		}
		EXPECT_EQ(0, differing);
		// the stretch moves: its pictures are not a few repeated
		EXPECT_GT(distinct.size(), std::size_t(span / 8));
	}
}

TEST_F(DemoEndToEnd, EveryStepPassesAndTheSoundFollowsTheResultBlock)
{
	// both builds of the program: STOP and busy-wait
	for (const bool spin : { false, true })
	{
		SCOPED_TRACE(spin ? "busy-wait" : "STOP");
		busy_wait = spin;
		// the built-in configuration gives the pointer to the first joypad's
		// D-pad: right, then down, once the pointer step runs
		const std::string dpad = held(1, 7, 1) + held(1, 5, 1, 340);
		const run_result r = run(400, spin ? "B" : "V", true, true, demo::DISC_XA_CODING, dpad);
		EXPECT_TRUE(r.contains("load true"));
		EXPECT_TRUE(r.contains("breaches 0"));
		EXPECT_TRUE(r.contains("cdi200.rom WRONG CHECKSUMS:"));
		ASSERT_EQ(8192u, r.nvram.size());
		ASSERT_TRUE(r.has_block);
		EXPECT_EQ(1u, r.block.counter);
		EXPECT_TRUE(demo::all_passed(r.block)) << demo::step_table(r.block);
		EXPECT_EQ(demo::ST_PASS, r.block.step[7].status) << "the cartridge's step";
		EXPECT_GE(r.block.step[8].last, 320u) << "the pointer moved when the D-pad was held";
		// the first run call starts the machine and gives no sound
		ASSERT_GE(r.left.size(), 399u * 960);

		// frame n starts at sample 960n; windows keep 2 frames from the edges
		const demo::step_result &audio = r.block.step[6];
		EXPECT_EQ(0, peak(r.left, 0, 960 * (audio.first - 2)) + peak(r.right, 0, 960 * (audio.first - 2))) << "silence before";
		struct window { const char *name; std::size_t from, to; double left_hz, right_hz; int level; };
		const window windows[] = {
			// XA: after the spin-up, for its 19 sectors of 2,016 samples at 37.8 kHz
			{ "XA", 960 * (audio.first + 10), 960 * (audio.first + 50), demo::DISC_XA_LEFT_HZ, demo::DISC_XA_RIGHT_HZ, 16000 / 4 },
			// CD audio: the step's last second and a half
			{ "CD-DA", 960 * (audio.last - 60), 960 * (audio.last - 5), demo::DISC_CDDA_LEFT_HZ, demo::DISC_CDDA_RIGHT_HZ, 8231 },
		};
		for (const window &w : windows)
		{
			SCOPED_TRACE(w.name);
			EXPECT_GT(power(r.left, w.from, w.to, w.left_hz), 100 * power(r.left, w.from, w.to, w.right_hz));
			EXPECT_GT(power(r.right, w.from, w.to, w.right_hz), 100 * power(r.right, w.from, w.to, w.left_hz));
			EXPECT_NEAR(w.level, peak(r.left, w.from, w.to), w.level * 0.08);
			EXPECT_NEAR(w.level, peak(r.right, w.from, w.to), w.level * 0.08);
		}
	}
}

// Under NTSC every step passes too, with the disc in the drive from the
// start and with it put in after 10 run calls.
TEST_F(DemoEndToEnd, EveryStepPassesUnderNtsc)
{
	const std::string dpad = held(1, 7, 1) + held(1, 5, 1, 340);
	struct ntsc_case { const char *name; const char *extra; };
	const ntsc_case cases[] = {
		{ "disc at start", "" },
		{ "disc inserted later", "disk@1 eject\ndisk@10 insert\n" },
	};
	for (const ntsc_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		const run_result r = run(400, c.name[5] == 'a' ? "V" : "W", true, true, demo::DISC_XA_CODING,
				std::string("var kiro_cdi_video_standard ntsc\n") + c.extra + dpad);
		EXPECT_TRUE(r.contains("breaches 0"));
		ASSERT_TRUE(r.has_block);
		EXPECT_TRUE(demo::all_passed(r.block)) << demo::step_table(r.block);
		EXPECT_EQ(demo::ST_PASS, r.block.step[3].status) << "the SLAVE's step";
		EXPECT_EQ(demo::ST_PASS, r.block.step[8].status) << "the pointer's step";
	}
}

// With a configuration file without an "input" section the mouse axes keep
// their defaults: with the in-game mouse enabled, scripted mouse moves reach
// the pointer; with it disabled they do not.
TEST_F(DemoEndToEnd, MouseMovesThePointerWhenEnabled)
{
	const std::string moves = held(2, 0, 6) + held(2, 1, 6, 340);
	auto with_config = [&] (const std::string &save, const std::string &extra) {
		const fs::path cfg = root / save / "kiro_cdi/cfg/cdimono1.cfg";
		fs::create_directories(cfg.parent_path());
		std::ofstream(cfg) << "<?xml version=\"1.0\"?>\n<vornconfig version=\"10\">\n    <system name=\"cdimono1\">\n    </system>\n</vornconfig>\n";
		return run(400, save, false, true, demo::DISC_XA_CODING, extra);
	};
	const run_result on = with_config("V", "var kiro_cdi_mouse_enable enabled\n" + moves);
	ASSERT_TRUE(on.has_block);
	EXPECT_EQ(demo::ST_PASS, on.block.step[8].status) << demo::step_table(on.block);
	const run_result off = with_config("W", moves);
	ASSERT_TRUE(off.has_block);
	EXPECT_EQ(demo::ST_PENDING, off.block.step[8].status) << demo::step_table(off.block);
}

TEST_F(DemoEndToEnd, CounterGoesOnInTheSaveFolderAndRunsRepeat)
{
	const run_result first = run(120, "V");
	const run_result second = run(120, "V");
	const run_result fresh = run(120, "W");
	ASSERT_TRUE(first.has_block && second.has_block && fresh.has_block);
	EXPECT_EQ(1u, first.block.counter);
	EXPECT_EQ(2u, second.block.counter);
	EXPECT_EQ(1u, fresh.block.counter);
	// the same sound from fresh folders
	EXPECT_EQ(first.left, fresh.left);
	EXPECT_EQ(first.right, fresh.right);
}

// A list keeps one set of saves whichever disc it starts on: started on its
// second disc (as a host does after a quit there), the start finds the NVRAM
// and the auto slot that a start on its first disc wrote, under the list's
// name, and the resumed machine counts no new run.
TEST_F(DemoEndToEnd, AListKeepsOneSetOfSavesWhicheverDiscStarts)
{
	discs = { "first", "second" };
	const std::string saves = "var kiro_cdi_auto_save enabled\nvar kiro_cdi_saves game\n";
	const fs::path states = root / "V/kiro_cdi/states/cdimono1";
	const run_result on_first = run(120, "V", true, true, demo::DISC_XA_CODING, saves);
	ASSERT_TRUE(on_first.has_block) << on_first.text;
	EXPECT_EQ(1u, on_first.block.counter);
	ASSERT_TRUE(fs::exists(states / "list/auto.sta")) << on_first.text;

	const run_result on_second = run(120, "V", true, true, demo::DISC_XA_CODING, saves + "disk@load initial 1 %DISCS%/second.cue\n");
	EXPECT_TRUE(on_second.contains("/second.cue -> true\n")) << on_second.text;
	EXPECT_TRUE(on_second.contains("Saves named after the list: list\n")) << on_second.text;
	for (const char *other : { "first", "second" })
	{
		EXPECT_FALSE(fs::exists(root / "V/kiro_cdi/nvram" / other)) << on_second.text;
		EXPECT_FALSE(fs::exists(states / other));
	}
	ASSERT_TRUE(on_second.has_block) << on_second.text;
	EXPECT_EQ(1u, on_second.block.counter) << "the auto slot resumed after the first run's count";
}

// A slot resumes with the disc it was saved with. With auto-save on and a
// list of two demo discs, a run that swaps to the second disc
// leaves a slot of it; the next run, started on the first disc (from
// another folder, as after a move), resumes on the second, and the host's
// disc interface says so. A list that lacks that disc refuses the slot,
// naming the disc; a slot of before the disc record still resumes, with the
// disc that is in.
TEST_F(DemoEndToEnd, ASlotResumesWithItsDisc)
{
	const std::string auto_save = "var kiro_cdi_auto_save enabled\n";
	const fs::path slot = root / "V/kiro_cdi/states/cdimono1/list/auto.sta";
	discs = { "first", "second" };
	run(60, "V", true, true, demo::DISC_XA_CODING, auto_save + "disk@10 eject\ndisk@10 index 1\ndisk@10 insert\n");
	demo::bytes saved;
	ASSERT_TRUE(read_bytes(slot, saved));

	const run_result resumed = run(60, "V", true, true, demo::DISC_XA_CODING, auto_save + "disk@1 state\n");
	EXPECT_TRUE(resumed.contains("disk state index 1 of 2 tray closed label second\n")) << resumed.text;
	EXPECT_TRUE(resumed.contains("Disc 2 of 2 (second.cue) inserted: the state was saved with it")) << resumed.text;
	ASSERT_TRUE(resumed.has_block);
	EXPECT_EQ(1u, resumed.block.counter) << "the slot resumed after the first run's count";
	ASSERT_TRUE(read_bytes(slot, saved));

	discs = { "first", "third" };
	const run_result lacking = run(60, "V", true, true, demo::DISC_XA_CODING, auto_save + "disk@1 state\n");
	// a list without the disc finds it where it lay when the slot was saved
	EXPECT_FALSE(lacking.contains(" refused: ")) << lacking.text;
	EXPECT_TRUE(lacking.contains("Disc second.cue joins the disc list as disc 3: the state was saved with it")) << lacking.text;
	EXPECT_TRUE(lacking.contains("disk state index 2 of 3 tray closed label second\n")) << lacking.text;

	// the slot of the second disc without its record
	ASSERT_TRUE(cut_record(saved));
	std::ofstream(slot, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(saved.data()), std::streamsize(saved.size()));
	discs = { "first", "second" };
	const run_result older = run(60, "V", true, true, demo::DISC_XA_CODING, auto_save + "disk@1 state\n");
	EXPECT_FALSE(older.contains(" refused: ")) << older.text;
	EXPECT_TRUE(older.contains("disk state index 0 of 2 tray closed label first\n")) << older.text;
	ASSERT_TRUE(older.has_block);
	EXPECT_EQ(1u, older.block.counter) << "the older slot resumed the first run's machine";
}

// The copy of an NVRAM file a resume of the demo game kept beside it: the
// one file named after it and "newer", of that game (its name and what it
// holds); empty when there is none or more than one.
fs::path newer_copy(const fs::path &nvram)
{
	fs::path found;
	int count = 0;
	for (const auto &entry : fs::directory_iterator(nvram.parent_path()))
		if (entry.path().filename().string().rfind(nvram.filename().string() + ".newer", 0) == 0)
		{
			found = entry.path();
			count++;
		}
	const std::string name = found.filename().string();
	return count == 1 && name.rfind(nvram.filename().string() + ".newer-demo.cue-", 0) == 0 ? found : fs::path();
}

// No start rolls the NVRAM back without a word. Auto-save on for one run,
// off for two (the run counter 1, 2, 3), then on again: the old auto slot
// resumes, as auto-save asks, and the NVRAM file the runs in between wrote
// is kept aside byte for byte under the name the log gives; the exit writes
// the resumed machine's. Nothing writes over the kept file later: the next
// run resumes a slot of its own NVRAM and keeps nothing, even when the
// file's clock registers, which a start takes from the host, moved on.
TEST_F(DemoEndToEnd, AResumedSlotKeepsTheNewerNvramAside)
{
	const std::string auto_save = "var kiro_cdi_auto_save enabled\n";
	const fs::path nvram = root / "V/kiro_cdi/nvram/demo/cdimono1/mk48t08";
	const fs::path slot = root / "V/kiro_cdi/states/cdimono1/demo/auto.sta";
	const run_result first = run(120, "V", true, true, demo::DISC_XA_CODING, auto_save);
	run(120, "V");
	const run_result third = run(120, "V");
	ASSERT_TRUE(first.has_block && third.has_block);
	ASSERT_EQ(1u, first.block.counter);
	ASSERT_EQ(3u, third.block.counter);

	const run_result resumed = run(120, "V", true, true, demo::DISC_XA_CODING, auto_save);
	// kept as the game's copy: a newer one of the game's replaces it
	const fs::path kept = newer_copy(nvram);
	ASSERT_FALSE(kept.empty()) << resumed.text;
	EXPECT_TRUE(resumed.contains("log 2 NVRAM file " + nvram.string() + " differs from the resumed state " + slot.string()
			+ ", whose machine writes its own at exit: the file is kept as " + kept.string() + "\n")) << resumed.text;
	demo::bytes copy;
	ASSERT_TRUE(read_bytes(kept, copy));
	EXPECT_TRUE(copy == third.nvram) << "the kept file is not the third run's";
	ASSERT_TRUE(resumed.has_block);
	EXPECT_EQ(1u, resumed.block.counter) << "the slot did not resume";

	// the control byte and the seven clock registers at the top of the chip
	demo::bytes moved;
	ASSERT_TRUE(read_bytes(nvram, moved));
	ASSERT_EQ(0x2000u, moved.size());
	for (std::size_t at = 0x1ff8; at < 0x2000; at++)
		moved[at] ^= 0x11;
	std::ofstream(nvram, std::ios::binary).write(reinterpret_cast<const char *>(moved.data()), std::streamsize(moved.size()));
	const run_result later = run(120, "V", true, true, demo::DISC_XA_CODING, auto_save);
	EXPECT_FALSE(later.contains("NVRAM file ")) << later.text;
	demo::bytes again;
	ASSERT_TRUE(read_bytes(kept, again));
	EXPECT_TRUE(again == third.nvram);
	EXPECT_EQ(newer_copy(nvram), kept);
}

// One failed read of the auto slot at a start hides no game: that start
// powers on and its exit leaves the slot as it is (nothing is kept aside,
// no power-on is saved in its place) and saves beside it. The next start
// resumes the game's newest state, the one saved beside, and the run the
// slot holds stays.
TEST_F(DemoEndToEnd, AnAutoSlotWhoseReadFailedResumesAtTheNextStart)
{
	const std::string auto_save = "var kiro_cdi_auto_save enabled\n";
	const fs::path slot = root / "V/kiro_cdi/states/cdimono1/demo/auto.sta";
	const run_result first = run(120, "V", true, true, demo::DISC_XA_CODING, auto_save);
	ASSERT_TRUE(first.has_block);
	ASSERT_EQ(1u, first.block.counter);
	demo::bytes game;
	ASSERT_TRUE(read_bytes(slot, game));

	// which reads are the slot's, from a start that reads it whole
	const run_result probe = run(120, "V", true, true, demo::DISC_XA_CODING, "vfs 3\n" + auto_save);
	ASSERT_TRUE(probe.has_block);
	const std::string line = "vfs_reads " + slot.string() + " ";
	const std::size_t at = probe.text.find(line);
	ASSERT_NE(at, std::string::npos) << probe.text;
	std::vector<unsigned> reads;
	std::istringstream runs(probe.text.substr(at + line.size(), probe.text.find('\n', at) - at - line.size()));
	for (std::string run; std::getline(runs, run, ',');)
	{
		const std::size_t dash = run.find('-');
		const unsigned from = unsigned(std::stoul(run.substr(0, dash)));
		for (unsigned n = from; n <= (dash == std::string::npos ? from : unsigned(std::stoul(run.substr(dash + 1)))); n++)
			reads.push_back(n);
	}
	ASSERT_GE(reads.size(), 3u) << probe.text;
	// one inside the items' stream
	const unsigned nth = reads[reads.size() / 2];
	std::ofstream(slot, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(game.data()), std::streamsize(game.size()));

	const run_result failed = run(120, "V", true, true, demo::DISC_XA_CODING, "vfs 3\nvfs_fail read " + std::to_string(nth) + "\n" + auto_save);
	EXPECT_TRUE(failed.contains("log 3 State file " + slot.string() + " could not be read whole: Input/output error")) << failed.text;
	EXPECT_TRUE(failed.contains("breaches 0"));
	ASSERT_TRUE(failed.has_block);
	EXPECT_EQ(probe.block.counter + 1, failed.block.counter) << "the start did not power on";
	demo::bytes still;
	ASSERT_TRUE(read_bytes(slot, still));
	EXPECT_TRUE(still == game) << "the slot was written over";
	EXPECT_FALSE(fs::exists(slot.parent_path() / "auto.refused.sta"));

	const run_result resumed = run(120, "V", true, true, demo::DISC_XA_CODING, auto_save);
	ASSERT_TRUE(resumed.has_block);
	EXPECT_EQ(failed.block.counter, resumed.block.counter) << "the newest state did not resume";
	bool kept = false;
	for (const auto &entry : fs::directory_iterator(slot.parent_path()))
	{
		demo::bytes held;
		kept = kept || (read_bytes(entry.path(), held) && held == game);
	}
	EXPECT_TRUE(kept) << "the run the slot held is gone";
}

// Each video standard resumes its auto slot over an NVRAM file of its own.
// Ten starts alternating PAL and NTSC with auto-save on: each resumes its
// own run, no NVRAM file is kept aside and none rolls back; NTSC's first
// start goes on from the file PAL's wrote. NTSC's own newer file is kept
// aside when its slot resumes over it, and PAL's stays as it is.
TEST_F(DemoEndToEnd, EachVideoStandardResumesOverItsOwnNvram)
{
	const std::string auto_save = "var kiro_cdi_auto_save enabled\n";
	const std::string ntsc = "var kiro_cdi_video_standard ntsc\n";
	const fs::path folder = root / "V/kiro_cdi/nvram/demo/cdimono1";
	auto files = [&folder] {
		std::vector<std::string> names;
		for (const auto &entry : fs::directory_iterator(folder))
			names.push_back(entry.path().filename().string());
		std::sort(names.begin(), names.end());
		return names;
	};
	for (int start = 0; start < 10; start++)
	{
		SCOPED_TRACE(start);
		const bool pal = start % 2 == 0;
		const run_result r = run(120, "V", true, true, demo::DISC_XA_CODING, auto_save + (pal ? "" : ntsc));
		ASSERT_TRUE(r.has_block) << r.text;
		EXPECT_EQ(pal ? 1u : 2u, r.block.counter) << "the start did not resume its own run";
		EXPECT_FALSE(r.contains("NVRAM file ")) << r.text;
	}
	EXPECT_EQ(files(), (std::vector<std::string>{ "mk48t08", "mk48t08-ntsc" }));

	demo::bytes pal;
	ASSERT_TRUE(read_bytes(folder / "mk48t08", pal));
	const run_result newer = run(120, "V", true, true, demo::DISC_XA_CODING, ntsc);
	ASSERT_TRUE(newer.has_block);
	ASSERT_EQ(3u, newer.block.counter);
	const run_result resumed = run(120, "V", true, true, demo::DISC_XA_CODING, auto_save + ntsc);
	const fs::path file = folder / "mk48t08-ntsc";
	const fs::path kept = newer_copy(file);
	ASSERT_FALSE(kept.empty()) << resumed.text;
	EXPECT_TRUE(resumed.contains("log 2 NVRAM file " + file.string() + " differs from the resumed state "
			+ (root / "V/kiro_cdi/states/cdimono1/demo/auto-ntsc.sta").string() + ", whose machine writes its own at exit: the file is kept as "
			+ kept.string() + "\n")) << resumed.text;
	demo::bytes copy;
	ASSERT_TRUE(read_bytes(kept, copy));
	EXPECT_TRUE(copy == newer.nvram) << "the kept file is not the last NTSC run's";
	ASSERT_TRUE(resumed.has_block);
	EXPECT_EQ(2u, resumed.block.counter) << "the NTSC slot did not resume";
	demo::bytes still;
	ASSERT_TRUE(read_bytes(folder / "mk48t08", still));
	EXPECT_TRUE(still == pal) << "PAL's file changed";

	// the same run again, whose file differs from the kept one in its clock
	// alone: the copy kept holds it already
	const run_result again = run(120, "V", true, true, demo::DISC_XA_CODING, ntsc);
	ASSERT_TRUE(again.has_block);
	ASSERT_EQ(3u, again.block.counter);
	const run_result once_more = run(120, "V", true, true, demo::DISC_XA_CODING, auto_save + ntsc);
	EXPECT_TRUE(once_more.contains("the file is kept as " + kept.string() + "\n")) << once_more.text;
	EXPECT_EQ(newer_copy(file), kept);
}

// A host's "load state at start" (a state restored before the content's
// first frame) resumes as the auto slot does. Three starts in one session
// count 1, 2, 3; the first start's state loaded at the fourth keeps the
// third's NVRAM file aside and says so. A state loaded later keeps nothing,
// and the next session counts on from the resumed run.
TEST_F(DemoEndToEnd, AHostStateLoadedAtStartKeepsTheNewerNvramAside)
{
	const fs::path nvram = root / "V/kiro_cdi/nvram/demo/cdimono1/mk48t08";
	std::string ops = "disk@119 save first\n";
	for (int start = 1; start < 4; start++)
		ops += "disk@" + std::to_string(120 * start) + " unload\ndisk@" + std::to_string(120 * start) + " load %DISCS%/demo.cue\n";
	ops += "disk@360 restore first\ndisk@400 restore first\n";
	const run_result resumed = run(480, "V", true, true, demo::DISC_XA_CODING, ops);
	const fs::path copied = newer_copy(nvram);
	ASSERT_FALSE(copied.empty()) << resumed.text;
	EXPECT_TRUE(resumed.contains("message 300 NVRAM file mk48t08 differs from this state's: it is kept as " + copied.filename().string() + ".\n"
			"state restore first -> true\nrun 360 ")) << resumed.text;
	EXPECT_EQ(1, resumed.count("log 2 NVRAM file ")) << resumed.text;
	EXPECT_EQ(1, resumed.count("message 300 NVRAM file ")) << resumed.text;
	EXPECT_TRUE(resumed.contains("log 2 NVRAM file " + nvram.string() + " differs from the state the host loaded at start, whose machine "
			"writes its own at exit: the file is kept as " + copied.string() + "\n")) << resumed.text;
	demo::bytes copy;
	demo::result_block kept;
	ASSERT_TRUE(read_bytes(copied, copy));
	ASSERT_TRUE(demo::parse_result_block(copy, kept));
	EXPECT_EQ(3u, kept.counter) << "the kept file is not the third start's";
	ASSERT_TRUE(resumed.has_block);
	EXPECT_EQ(1u, resumed.block.counter) << "the state did not resume";

	const run_result next = run(120, "V");
	ASSERT_TRUE(next.has_block);
	EXPECT_EQ(2u, next.block.counter);
	EXPECT_FALSE(next.contains("NVRAM file ")) << next.text;
	demo::bytes again;
	ASSERT_TRUE(read_bytes(copied, again));
	EXPECT_TRUE(again == copy);
}

TEST_F(DemoEndToEnd, TheDiscAsAChdGivesTheSameRun)
{
	const run_result cue = run(260, "V");
	const run_result chd = run(260, "W", true, true, demo::DISC_XA_CODING, "", "chd");
	ASSERT_TRUE(cue.has_block && chd.has_block);
	for (unsigned n = 0; n < 7; ++n)
		EXPECT_EQ(demo::ST_PASS, chd.block.step[n].status) << demo::step_table(chd.block);
	EXPECT_FALSE(chd.left.empty());
	EXPECT_EQ(cue.left, chd.left);
	EXPECT_EQ(cue.right, chd.right);
}

// A disc is known by what it holds: the game auto-saved from the CUE image
// resumes from the same disc as a CHD, and from the CUE again, each from a
// folder of its own.
TEST_F(DemoEndToEnd, AnAutoSlotResumesWithTheSameDiscInAnotherContainer)
{
	const std::string auto_save = "var kiro_cdi_auto_save enabled\n";
	const run_result cue = run(120, "V", true, true, demo::DISC_XA_CODING, auto_save);
	ASSERT_TRUE(cue.has_block) << cue.text;
	ASSERT_EQ(1u, cue.block.counter);
	for (const char *container : { "chd", "cue", "chd" })
	{
		SCOPED_TRACE(container);
		const run_result again = run(120, "V", true, true, demo::DISC_XA_CODING, auto_save, container);
		EXPECT_FALSE(again.contains(" refused: ")) << again.text;
		ASSERT_TRUE(again.has_block) << again.text;
		EXPECT_EQ(1u, again.block.counter) << "the slot did not resume";
	}
}

// Gives the slot at `path` the last build's disc record, which named `disc`
// by a hash of its whole path; `slot` is what the file then holds.
bool as_last_builds_slot(const fs::path &path, const std::string &disc, demo::bytes &slot)
{
	if (!read_bytes(path, slot) || !cut_record(slot))
		return false;
	slot.insert(slot.end(), disc.begin(), disc.end());
	const std::string magic = "CDIMEDIA";
	slot.insert(slot.end(), magic.begin(), magic.end());
	for (int i = 0; i < 8; ++i)
		slot.push_back(std::uint8_t(path_hash(disc) >> (8 * i)));
	for (int i = 0; i < 4; ++i)
		slot.push_back(std::uint8_t(disc.size() >> (8 * i)));
	std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(slot.data()), std::streamsize(slot.size()));
	return true;
}

// A start that finds nothing under its game's name takes a copy of what the
// last build kept under the name it gave: up to the first dot, or a list's
// first disc's. The copy resumes (its slot's record of the last build, which
// named the disc by its path, goes with the content's disc), the old
// folders stay as they were, and the next start copies nothing again.
TEST_F(DemoEndToEnd, TheLastBuildsSavesAreCopiedOnce)
{
	const std::string auto_save = "var kiro_cdi_auto_save enabled\n";
	struct copy_case
	{
		const char *what;
		const char *name;                 // a single disc, or the list
		std::vector<std::string> list;    // empty: a single disc
		const char *old;
	};
	const copy_case cases[] = {
		{ "a disc", "Mr. Bean", {}, "Mr" },
		{ "a list", "Two", { "Disc 1", "Disc 2" }, "Disc 1" },
	};
	for (const copy_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		const std::string save = std::string("copy ") + c.what;
		disc_name = c.name;
		list_name = c.name;
		discs = c.list;
		const fs::path states = root / save / "kiro_cdi/states/cdimono1", nvram = root / save / "kiro_cdi/nvram";
		const run_result first = run(120, save, true, true, demo::DISC_XA_CODING, auto_save);
		ASSERT_TRUE(first.has_block) << first.text;
		ASSERT_EQ(1u, first.block.counter);

		// as the last build left them: under its name, the slot's disc
		// record naming the disc's whole path by its hash
		fs::rename(states / c.name, states / c.old);
		fs::rename(nvram / c.name, nvram / c.old);
		// a disc moved since, the content's only one; a list's first disc where the list has it
		const std::string disc = c.list.empty() ? content_path : (next_disc_folder() / (c.list[0] + ".cue")).string();
		demo::bytes slot;
		ASSERT_TRUE(as_last_builds_slot(states / c.old / "auto.sta", disc, slot));
		demo::bytes old_nvram;
		ASSERT_TRUE(read_bytes(nvram / c.old / "cdimono1/mk48t08", old_nvram));

		const run_result copied = run(120, save, true, true, demo::DISC_XA_CODING, auto_save);
		for (const fs::path &folder : { states, nvram })
			EXPECT_TRUE(copied.contains("log 1 Saves of " + (folder / c.name).string() + " copied from " + (folder / c.old).string()
					+ ", where the last build kept them: ")) << copied.text;
		EXPECT_FALSE(copied.contains(" refused: ")) << copied.text;
		ASSERT_TRUE(copied.has_block) << copied.text;
		EXPECT_EQ(1u, copied.block.counter) << "the copied slot did not resume";
		demo::bytes still;
		ASSERT_TRUE(read_bytes(states / c.old / "auto.sta", still));
		EXPECT_TRUE(still == slot);
		ASSERT_TRUE(read_bytes(nvram / c.old / "cdimono1/mk48t08", still));
		EXPECT_TRUE(still == old_nvram);

		const run_result later = run(120, save, true, true, demo::DISC_XA_CODING, auto_save);
		EXPECT_FALSE(later.contains(" copied from ")) << later.text;
		ASSERT_TRUE(later.has_block) << later.text;
		EXPECT_EQ(1u, later.block.counter);
	}
	disc_name = list_name = "demo";
	discs.clear();
}

// "Mr. Bean" and "Mr. Sketch" shared the last build's folder "Mr": the first
// start of Mr. Sketch copies the NVRAM but not Mr. Bean's slot, which it
// does not resume and which stays in the old folder; Mr. Bean's start copies
// its own and resumes it. After a restart each resumes its own and nothing
// is copied again.
TEST_F(DemoEndToEnd, TheLastBuildsSharedFolderGivesEachGameOnlyItsOwnSlots)
{
	const std::string auto_save = "var kiro_cdi_auto_save enabled\n";
	const std::string save = "shared";
	const fs::path states = root / save / "kiro_cdi/states/cdimono1", nvram = root / save / "kiro_cdi/nvram";
	auto as_game = [this] (const char *name) {
		disc_name = name;
		// another disc that plays the same
		padding = std::string(name) == "Mr. Sketch" ? 7 : 0;
	};
	as_game("Mr. Bean");
	const run_result bean = run(120, save, true, true, demo::DISC_XA_CODING, auto_save);
	ASSERT_TRUE(bean.has_block) << bean.text;
	ASSERT_EQ(1u, bean.block.counter);
	fs::rename(states / "Mr. Bean", states / "Mr");
	fs::rename(nvram / "Mr. Bean", nvram / "Mr");
	demo::bytes slot;
	ASSERT_TRUE(as_last_builds_slot(states / "Mr/auto.sta", content_path, slot));

	as_game("Mr. Sketch");
	const run_result sketch = run(120, save, true, true, demo::DISC_XA_CODING, auto_save);
	EXPECT_TRUE(sketch.contains("log 1 Saves of " + (nvram / "Mr. Sketch").string() + " copied from " + (nvram / "Mr").string()))
			<< sketch.text;
	EXPECT_FALSE(sketch.contains("log 1 Saves of " + (states / "Mr. Sketch").string())) << sketch.text;
	EXPECT_TRUE(sketch.contains("log 1 State file " + (states / "Mr/auto.sta").string() + " stays where the last build kept it: "))
			<< sketch.text;
	EXPECT_TRUE(sketch.contains("auto.sta is not there")) << sketch.text;
	ASSERT_TRUE(sketch.has_block) << sketch.text;
	EXPECT_EQ(2u, sketch.block.counter) << "Mr. Sketch resumed Mr. Bean's slot";
	demo::bytes still;
	ASSERT_TRUE(read_bytes(states / "Mr/auto.sta", still));
	EXPECT_TRUE(still == slot);

	as_game("Mr. Bean");
	const run_result own = run(120, save, true, true, demo::DISC_XA_CODING, auto_save);
	for (const fs::path &folder : { states, nvram })
		EXPECT_TRUE(own.contains("log 1 Saves of " + (folder / "Mr. Bean").string() + " copied from " + (folder / "Mr").string()))
				<< own.text;
	EXPECT_FALSE(own.contains(" refused: ")) << own.text;
	ASSERT_TRUE(own.has_block) << own.text;
	EXPECT_EQ(1u, own.block.counter) << "Mr. Bean's copied slot did not resume";

	for (const char *game : { "Mr. Sketch", "Mr. Bean" })
	{
		SCOPED_TRACE(game);
		as_game(game);
		const run_result again = run(120, save, true, true, demo::DISC_XA_CODING, auto_save);
		EXPECT_FALSE(again.contains(" copied from ")) << again.text;
		EXPECT_FALSE(again.contains(" refused: ")) << again.text;
		ASSERT_TRUE(again.has_block) << again.text;
		EXPECT_EQ(std::string(game) == "Mr. Sketch" ? 2u : 1u, again.block.counter) << "did not resume its own slot";
	}
	ASSERT_TRUE(read_bytes(states / "Mr/auto.sta", still));
	EXPECT_TRUE(still == slot);
	disc_name = "demo";
	padding = 0;
}

// Two lists whose first discs have the same file name but are other discs
// never load each other's slots. Each keeps its own folder; with one
// folder for every game ("Save state naming: system") the other list's
// auto slot is refused, naming its game, and the quit keeps it beside,
// whole, and saves its own, which its next start resumes; the first list,
// back, resumes its own.
TEST_F(DemoEndToEnd, TwoListsWithTheSameDiscNamesKeepTheirOwnSlots)
{
	const std::string auto_save = "var kiro_cdi_auto_save enabled\n", per_system = "var kiro_cdi_saves system\n";
	discs = { "Disc 1", "Disc 2" };
	auto as_list = [this] (const char *name, unsigned disc_padding) {
		list_name = name;
		padding = disc_padding;
	};
	for (const std::string &naming : { std::string(), per_system })
	{
		SCOPED_TRACE(naming.empty() ? "per game" : "per system");
		const std::string save = naming.empty() ? "per game" : "per system";
		const fs::path shared = root / save / "kiro_cdi/states/cdimono1/auto.sta";
		as_list("A", 0);
		const run_result a = run(120, save, true, true, demo::DISC_XA_CODING, auto_save + naming);
		ASSERT_TRUE(a.has_block) << a.text;
		ASSERT_EQ(1u, a.block.counter);
		demo::bytes a_slot;
		if (!naming.empty())
			ASSERT_TRUE(read_bytes(shared, a_slot)) << a.text;
		else
			EXPECT_TRUE(fs::exists(root / save / "kiro_cdi/states/cdimono1/A/auto.sta")) << a.text;

		as_list("B", 10);
		for (int round = 0; round < 2; ++round)
		{
			const run_result b = run(120, save, true, true, demo::DISC_XA_CODING, auto_save + naming);
			ASSERT_TRUE(b.has_block) << b.text;
			if (naming.empty())
			{
				EXPECT_FALSE(b.contains(" refused: ")) << b.text;
				EXPECT_EQ(1u, b.block.counter) << "B resumes its own";
				continue;
			}
			EXPECT_FALSE(b.contains("Auto-save left out")) << b.text;
			EXPECT_EQ(1u, b.block.counter) << (round ? "B resumes its own" : "B starts from power-on");
			if (round)
			{
				EXPECT_FALSE(b.contains(" refused: ")) << b.text;
				continue;
			}
			// B holds a disc of that name too, but the slot names its game
			EXPECT_TRUE(b.contains("log 3 State file " + shared.string() + " refused: it is the state of another game, A.m3u")) << b.text;
			EXPECT_TRUE(b.contains("; it stays as it is\n")) << b.text;
			EXPECT_TRUE(b.contains("log 2 State file " + shared.string() + " held the state of another game, A.m3u")) << b.text;
			demo::bytes still;
			ASSERT_TRUE(read_bytes(shared, still));
			EXPECT_FALSE(still == a_slot) << "B did not save";
			bool kept = false;
			for (const auto &e : fs::directory_iterator(shared.parent_path()))
				kept = kept || (e.path() != shared && read_bytes(e.path(), still) && still == a_slot);
			EXPECT_TRUE(kept) << "A's slot was not kept whole";
		}

		as_list("A", 0);
		const run_result back = run(120, save, true, true, demo::DISC_XA_CODING, auto_save + naming);
		EXPECT_FALSE(back.contains(" refused: ")) << back.text;
		ASSERT_TRUE(back.has_block) << back.text;
		EXPECT_EQ(1u, back.block.counter) << "A's slot did not resume";
	}
	as_list("list", 0);
	discs.clear();
}

TEST_F(DemoEndToEnd, FailedNvramWriteKeepsTheLastFile)
{
	const run_result first = run(120, "V");
	ASSERT_TRUE(first.has_block);
	ASSERT_EQ(1u, first.block.counter);
	// the second run's file never replaces the first: every rename fails
	const run_result second = run(120, "V", true, true, demo::DISC_XA_CODING, "vfs 3\nvfs_fail rename\n");
	EXPECT_TRUE(second.contains("breaches 0"));
	ASSERT_TRUE(second.has_block);
	EXPECT_EQ(1u, second.block.counter);
	EXPECT_EQ(first.nvram, second.nvram);
	// the session's saves are lost, which the log and the screen say, once
	const std::string why = " could not be written (the host gave no reason): it keeps what it held before this session\n";
	const fs::path nvram = root / "V/kiro_cdi/nvram/demo/cdimono1/mk48t08";
	EXPECT_TRUE(second.contains("log 3 NVRAM file " + nvram.string() + why)) << second.text;
	// with why, and that the configuration files it lost are in the log, in
	// one line
	EXPECT_TRUE(second.contains("message 300 Saves lost: NVRAM file mk48t08 could not be written (the host gave no reason); 1 more in the log\n"))
			<< second.text;
	EXPECT_EQ(1, second.count("log 3 NVRAM file ")) << second.text;
	// through the same file table without the fault it goes on
	const run_result third = run(120, "V", true, true, demo::DISC_XA_CODING, "vfs 3\n");
	ASSERT_TRUE(third.has_block);
	EXPECT_EQ(2u, third.block.counter);
}

TEST_F(DemoEndToEnd, WithoutTheCartridgeItsStepIsSkipped)
{
	const run_result r = run(400, "V", false);
	ASSERT_TRUE(r.has_block);
	EXPECT_TRUE(r.contains("OPTIONAL vmpega.rom NOT FOUND (tried in cdimono1)"));
	EXPECT_EQ(demo::ST_SKIPPED, r.block.step[7].status) << demo::step_table(r.block);
	EXPECT_EQ(demo::ST_PASS, r.block.step[6].status) << demo::step_table(r.block);
}

TEST_F(DemoEndToEnd, MissingPlaceholdersStopTheStartAndTheHostLives)
{
	const run_result r = run(5, "V", true, false);
	EXPECT_TRUE(r.contains("NOT FOUND (tried in cdimono1)"));
	EXPECT_TRUE(r.contains("Required files are missing, the machine cannot be run."));
	EXPECT_TRUE(r.contains("RES:2"));
	EXPECT_TRUE(r.contains("load false"));
	EXPECT_TRUE(r.contains("breaches 0"));
	EXPECT_TRUE(r.nvram.empty());
}

TEST_F(DemoEndToEnd, UnhandledXaCodingEndsTheRunAndTheHostLives)
{
	const run_result r = run(200, "V", false, true, 0x0c);
	EXPECT_TRUE(r.contains("play_audio_sector: unhandled 44KHz coding mode")) << r.text.substr(r.text.size() > 3000 ? r.text.size() - 3000 : 0);
	EXPECT_TRUE(r.contains("breaches 0"));
	EXPECT_EQ(0, r.exit_code);
}

// With rewind on, two single steps (Shift+P, each capturing the machine)
// and a step back (Shift+~, as a host sends it: the back-quote key's code
// with Shift) go back to the first capture, and P resumes: from there the
// run goes on as one that restores a state saved at the captured frame,
// sample for sample and picture for picture (once the popups have gone).
// The captures are taken between time slices, where the machine is whole:
// taken inside the screen's vertical-blank callback, they held a screen
// without its next blank, and the resumed run stopped. Three tries in one
// run: each goes back to its own first capture, not to a snapshot of the
// try before.
TEST_F(DemoEndToEnd, ARewindStepResumesAsTheCapturedFrameWouldHave)
{
	constexpr int tries = 3;
	constexpr int first = 100;         // the first capture of the first try
	constexpr int spacing = 40;        // run calls from one try to the next
	auto at = [] (int k) { return first + k * spacing; };
	auto resume = [&at] (int k) { return at(k) + 13; };   // the run call that gets P
	auto shown = [&resume] (int k) { return resume(k) + 5; }; // from here no popup is left (after the sleep)
	const int frames = shown(tries - 1) + 100;
	auto keys = [] (int from, std::initializer_list<int> codes) {
		std::string out;
		for (int f = from; f < from + 2; ++f)
			for (const int code : codes)
				out += "input " + std::to_string(f) + " 0 3 0 " + std::to_string(code) + " 1\n";
		return out;
	};
	constexpr int SHIFT = 304, P = 112, BACKQUOTE = 96;
	std::string hashes, stepping, restoring, waits;
	for (int f = 0; f < frames; ++f)
		hashes += "hash " + std::to_string(f) + "\n";
	for (int k = 0; k < tries; ++k)
	{
		const std::string n = std::to_string(k);
		stepping += keys(at(k), { SHIFT, P }) + keys(at(k) + 4, { SHIFT, P }) + keys(at(k) + 8, { SHIFT, BACKQUOTE })
				+ keys(resume(k) - 1, { P });
		restoring += "disk@" + std::to_string(at(k) + 1) + " save c" + n + "\ndisk@" + std::to_string(resume(k)) + " restore c" + n + "\n";
		// the popups last some real time: both runs wait it out
		waits += "disk@" + std::to_string(shown(k)) + " sleep 2500\n";
	}

	ini = "rewind 1\n";
	const run_result stepped = run(frames, "rewind", true, true, demo::DISC_XA_CODING,
			"var kiro_cdi_read_config enabled\n" + stepping + waits + hashes);
	ini.clear();
	const run_result restored = run(frames, "restore", true, true, demo::DISC_XA_CODING, restoring + waits + hashes);
	EXPECT_FALSE(stepped.contains("Emulation stopped")) << stepped.text;
	for (int k = 0; k < tries; ++k)
		EXPECT_TRUE(restored.contains("state restore c" + std::to_string(k) + " -> true")) << restored.text;

	const auto a = picture_hashes(stepped.text), b = picture_hashes(restored.text);
	const auto counts_a = audio_counts(stepped.text), counts_b = audio_counts(restored.text);
	for (int k = 0; k < tries; ++k)
	{
		SCOPED_TRACE("try " + std::to_string(k + 1));
		// until the next try, or the end: every picture once the popups have
		// gone
		const int until = k + 1 < tries ? at(k + 1) : frames;
		std::set<std::string> distinct;
		for (int f = shown(k); f < until; ++f)
		{
			ASSERT_TRUE(a.count(f) && b.count(f)) << f;
			EXPECT_EQ(a.at(f), b.at(f)) << "run call " << f;
			distinct.insert(a.at(f));
		}

		// the sound from the resuming run call on
		const std::size_t from_a = samples_before(counts_a, resume(k)), to_a = samples_before(counts_a, until);
		const std::size_t from_b = samples_before(counts_b, resume(k)), to_b = samples_before(counts_b, until);
		ASSERT_EQ(to_a - from_a, to_b - from_b);
		ASSERT_GE(to_a - from_a, std::size_t(until - resume(k) - 2) * 960);
		ASSERT_LE(to_a, stepped.left.size());
		ASSERT_LE(to_b, restored.left.size());
		int differing = 0;
		for (std::size_t i = 0; from_a + i < to_a; ++i)
			if (stepped.left[from_a + i] != restored.left[from_b + i] || stepped.right[from_a + i] != restored.right[from_b + i])
				differing++;
		EXPECT_EQ(0, differing);
		// something to compare: pictures that change, or sound
		EXPECT_TRUE(distinct.size() > 10 || peak(stepped.left, from_a, to_a) > 1000) << distinct.size() << " pictures";
	}
}

// With auto-save on, a run whose emulation stopped leaves the slot as the
// last good run wrote it: saved over, the stopped machine would stop again
// at every start, which loads the slot. A run that ends normally saves it.
TEST_F(DemoEndToEnd, AStoppedRunLeavesTheAutoSaveAsItWas)
{
	struct stop_case { const char *name; int xa_coding; const char *ini; const char *extra; };
	const stop_case cases[] = {
		// a fatal error out of a frame: the disc's XA coding is one the
		// machine does not handle
		{ "fatal error", 0x0c, "", "" },
		// no frame for longer than the watchdog allows
		{ "watchdog", demo::DISC_XA_CODING, "watchdog 1\n", "var kiro_cdi_read_config enabled\ndisk@3 sleep 2500\n" },
	};
	const std::string auto_save = "var kiro_cdi_auto_save enabled\n";
	for (const stop_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string save = std::string("auto ") + c.name;
		const fs::path slot = root / save / "kiro_cdi/states/cdimono1/demo/auto.sta";
		const run_result good = run(60, save, false, true, demo::DISC_XA_CODING, auto_save);
		demo::bytes saved;
		ASSERT_TRUE(read_bytes(slot, saved)) << good.text;
		EXPECT_FALSE(good.contains("Auto-save left out")) << good.text;

		ini = c.ini;
		const run_result stopped = run(40, save, false, true, c.xa_coding, auto_save + c.extra);
		ini.clear();
		EXPECT_TRUE(stopped.contains("log 3 Emulation stopped: ")) << stopped.text;
		EXPECT_TRUE(stopped.contains("log 2 Auto-save left out: the emulation had stopped\n")) << stopped.text;
		EXPECT_TRUE(stopped.contains("breaches 0"));
		demo::bytes after;
		ASSERT_TRUE(read_bytes(slot, after));
		EXPECT_TRUE(after == saved) << "the stopped machine was saved over the last good one";

		// the good state starts again and its run saves the slot
		const run_result again = run(60, save, false, true, demo::DISC_XA_CODING, auto_save);
		EXPECT_FALSE(again.contains("Emulation stopped")) << again.text;
		EXPECT_FALSE(again.contains("Auto-save left out")) << again.text;
		demo::bytes later;
		ASSERT_TRUE(read_bytes(slot, later));
		EXPECT_FALSE(later == saved) << "the normal run did not save the slot";
	}
}

// With auto-save on, a slot that the start refuses (the start loads the
// standard's auto slot) is kept byte for byte under the name its log line
// gives, and the session's auto-save goes on as usual: a damaged slot, one
// of another build's layout or one whose BIOS record names no BIOS costs
// the user nothing, and the log has the whole paths where the screen has
// the file names. A start under the other standard finds no slot of its
// own, which is no fault (an information line, nothing on screen): PAL's
// stays as it is for PAL, the session saves NTSC's beside it, and back
// under PAL the PAL game resumes.
TEST_F(DemoEndToEnd, ASlotRefusedAtStartIsKeptAndTheAutoSaveGoesOn)
{
	const std::string auto_save = "var kiro_cdi_auto_save enabled\n";
	const std::string ntsc = "var kiro_cdi_video_standard ntsc\n";
	struct slot_case
	{
		const char *name;
		std::function<void (demo::bytes &)> damage;
		std::string vars;
		const char *reason;
	};
	const slot_case cases[] = {
		{ "other standard", nullptr, ntsc, "it was taken under PAL and the video standard is NTSC" },
		{ "cut short", [] (demo::bytes &b) { b.resize(b.size() / 2); }, "", "its items' stream is damaged or ends before its last item" },
		{ "another layout", [] (demo::bytes &b) { b[28] ^= 0xff; }, "", "Incompatible save file" },
		// the header's BIOS record (the last byte of its name field)
		{ "crafted BIOS record", [] (demo::bytes &b) { b[27] = 9; }, "", "its BIOS record 9 names no BIOS of cdimono1" },
	};
	for (const slot_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string save = std::string("keep ") + c.name;
		const fs::path dir = root / save / "kiro_cdi/states/cdimono1/demo";
		const fs::path slot = dir / "auto.sta", kept = dir / "auto.refused.sta", ntsc_slot = dir / "auto-ntsc.sta";
		run(60, save, false, true, demo::DISC_XA_CODING, auto_save);
		demo::bytes saved;
		ASSERT_TRUE(read_bytes(slot, saved));
		if (c.damage)
		{
			c.damage(saved);
			std::ofstream(slot, std::ios::binary).write(reinterpret_cast<const char *>(saved.data()), std::streamsize(saved.size()));
		}

		const run_result refused = run(60, save, false, true, demo::DISC_XA_CODING, auto_save + c.vars);
		const std::string line = "State file " + slot.string() + " refused: ";
		// the other standard's slot is no fault: an information line alone
		EXPECT_TRUE(refused.contains((c.damage ? "log 3 " : "log 1 ") + line)) << refused.text;
		// a refusal is the start's pop-up, which the host's box never covers
		EXPECT_FALSE(refused.contains("message 300 State file")) << refused.text;
		EXPECT_TRUE(refused.contains(std::string(c.reason))) << refused.text;
		EXPECT_FALSE(refused.contains("Emulation stopped")) << refused.text;
		EXPECT_FALSE(refused.contains("Auto-save left out")) << refused.text;
		demo::bytes written;
		if (c.damage)
		{
			EXPECT_TRUE(refused.contains("; it is kept as " + kept.string() + "\n")) << refused.text;
			demo::bytes kept_bytes;
			ASSERT_TRUE(read_bytes(kept, kept_bytes));
			EXPECT_TRUE(kept_bytes == saved) << "the refused slot was not kept as it was";
			// the session saved itself as usual
			ASSERT_TRUE(read_bytes(slot, written));
			EXPECT_FALSE(written == saved);
			continue;
		}

		EXPECT_TRUE(refused.contains(line + c.reason + "; it stays as it is\n")) << refused.text;
		demo::bytes pal_slot, ntsc_written;
		ASSERT_TRUE(read_bytes(slot, pal_slot));
		EXPECT_TRUE(pal_slot == saved) << "the PAL slot did not stay as it was";
		ASSERT_TRUE(read_bytes(ntsc_slot, ntsc_written));
		EXPECT_FALSE(fs::exists(kept));

		// back under PAL the PAL game resumes, and NTSC's stays for NTSC
		const run_result back = run(60, save, false, true, demo::DISC_XA_CODING, auto_save);
		EXPECT_FALSE(back.contains("refused:")) << back.text;
		demo::bytes again;
		ASSERT_TRUE(read_bytes(ntsc_slot, again));
		EXPECT_TRUE(again == ntsc_written);
		const run_result ntsc_again = run(60, save, false, true, demo::DISC_XA_CODING, auto_save + ntsc);
		EXPECT_FALSE(ntsc_again.contains("refused:")) << ntsc_again.text;
		EXPECT_EQ(2, std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
	}
}

// A stopped machine answers no state call as if it had run it: a state
// restored after the stop is refused (no picture or sound would follow),
// and none is taken of it, each with its reason in the log and on screen,
// each line once the one before had its time (a stopped machine's frames
// cost nothing). A state the host cut short says why on screen too.
TEST_F(DemoEndToEnd, AStoppedMachineRefusesStatesAndRefusalsShowOnScreen)
{
	// the disc's XA coding is one the machine does not handle: the emulation stops
	const run_result r = run(1000, "stop", false, true, 0x0c, "disk@20 save good\ndisk@21 restore good cut 600\n"
			"disk@399 restore good\ndisk@399 save after\n");
	EXPECT_TRUE(r.contains("state restore good -> false")) << r.text;
	EXPECT_TRUE(r.contains("message 300 Save state refused: it is ")) << r.text;
	ASSERT_TRUE(r.contains("log 3 Emulation stopped: ")) << r.text;
	const std::size_t stop = r.text.find("log 3 Emulation stopped: ");
	const std::string after = r.text.substr(stop);
	EXPECT_NE(after.find("Save state refused: the emulation has stopped; load the content again\n"), std::string::npos) << after;
	EXPECT_NE(after.find("message 300 Save state refused: the emulation has stopped; load the content again"), std::string::npos) << after;
	EXPECT_NE(after.find("message 300 Save state not taken: the emulation has stopped; load the content again"), std::string::npos) << after;
	EXPECT_EQ(after.find("state restore good -> true"), std::string::npos) << after;
	EXPECT_TRUE(r.contains("breaches 0"));
}

} // namespace
