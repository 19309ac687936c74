// Seeded sequences of sessions of games that share one folder of states,
// each session a process of the test host: a game's content starts, plays
// a few frames and quits, which auto-saves. Between sessions a disc is
// added, taken away or put back, a list reordered or given a disc in front
// and set back, one file call fails (a read, an open, a look or a rename,
// at a point a probe run of the same step reached) or one state file is
// refused for a session or two, and the user copies back an older copy of
// a state file. After every session the folder is held against a small
// model built from the records of its files (read here from their bytes):
// - no state goes but for a newer one of its key that had seen it, or for
//   the save of the session that loaded it and went on from it, and none
//   changes its bytes; a slot whose read failed stays whole;
// - each start resumes the newest state of its game that can run, one kept
//   to wait for its disc first, or where a call failed one of its game's or
//   none; nothing of another game resumes; a state that waits for its disc
//   is named so, and the disc added in the session resumes it, the session
//   until then kept beside;
// - the folder holds no more states than keys, but for one that each
//   failure or copy may leave.
//
// Which state a start resumed the machine tells: the host state saved
// before the first frame holds what the load left, and a state holds the
// machine of the host state saved right before the quit that made it. The
// log names a state moved into the slot or loaded where it lies; a slot
// loaded where it is is named by nothing.
#include "scratch_file.h"
#include "demo_rom_set.h"
#include "tools/testhost_run.h"

#include "util/disc/disc_identity.h"
#include "util/text/strformat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace shared_sequence {

namespace fs = std::filesystem;

constexpr std::uint64_t SEEN_ALL = ~std::uint64_t(0);

std::uint64_t le(const std::string &bytes, std::size_t at, int length)
{
	std::uint64_t value = 0;
	for (int i = 0; i < length; ++i)
		value |= std::uint64_t(std::uint8_t(bytes[at + std::size_t(i)])) << (8 * i);
	return value;
}

std::uint64_t digest(std::string_view bytes)
{
	std::uint64_t h = 14695981039346656037ull;
	for (const char c : bytes)
		h = (h ^ std::uint8_t(c)) * 1099511628211ull;
	return h;
}

// What a disc holds, as a record tells it: its identity (0: not read
// whole) and its table of contents.
struct held
{
	std::uint64_t identity = 0, toc = 0;
	bool operator==(const held &) const = default;
};

// A state file of the folder, as its header and its record tell.
struct state_file
{
	std::string name;
	std::uint64_t bytes = 0;
	bool recorded = false;
	std::uint8_t bios = 0;
	std::uint32_t signature = 0;
	held game, disc;
	std::vector<held> discs;
	std::string place, lay;
	std::uint64_t saved = 0, count = 0, seen = 0;

	auto key() const { return std::tuple(signature, bios, game.identity, game.toc, disc.identity, disc.toc); }
	bool had_seen(std::uint64_t other) const { return seen == SEEN_ALL || seen >= other; }
	// newest by the record: its count, then its time
	bool newer_than(const state_file &other) const { return count != other.count ? count > other.count : saved > other.saved; }
};

// The record at the end of a slot: "CDIGAME2", its length, the game, the
// disc, the names' lengths, the stamp, the game's discs, the names; then
// the record's length and the magic again.
state_file read_state(const fs::path &path)
{
	state_file s;
	s.name = path.filename().string();
	const std::string b = read_text_file(path);
	s.bytes = digest(b);
	constexpr std::size_t HEADER = 32, HEAD = 76, FOOTER = 12;
	if (b.size() < HEADER + HEAD + FOOTER || b.compare(0, 8, "VORNSAVE") != 0 || b.compare(b.size() - 8, 8, "CDIGAME2") != 0)
		return s;
	const std::uint64_t length = le(b, b.size() - FOOTER, 4);
	if (length < HEAD || length > b.size() - FOOTER - HEADER)
		return s;
	const std::size_t at = b.size() - FOOTER - std::size_t(length);
	const std::size_t names = at + HEAD + 16 * std::size_t(le(b, at + 74, 2));
	const std::size_t name = std::size_t(le(b, at + 44, 2)), place = std::size_t(le(b, at + 46, 2)), lay = std::size_t(le(b, at + 48, 2));
	if (b.compare(at, 8, "CDIGAME2") != 0 || le(b, at + 8, 4) != length || names + name + place + lay != at + length)
		return s;
	s.bios = std::uint8_t(b[27]);
	s.signature = std::uint32_t(le(b, 28, 4));
	s.game = { le(b, at + 12, 8), le(b, at + 20, 8) };
	s.disc = { le(b, at + 28, 8), le(b, at + 36, 8) };
	s.saved = le(b, at + 50, 8);
	s.count = le(b, at + 58, 8);
	s.seen = le(b, at + 66, 8);
	for (std::size_t d = at + HEAD; d < names; d += 16)
		s.discs.push_back({ le(b, d, 8), le(b, d + 8, 8) });
	s.place = b.substr(names + name, place);
	s.lay = b.substr(names + name + place, lay);
	s.recorded = true;
	return s;
}

// The folder's state files, auto*.sta, by name, and what else lies there.
std::vector<state_file> states_in(const fs::path &folder, std::vector<std::string> *others = nullptr)
{
	std::vector<state_file> out;
	std::error_code err;
	for (const auto &e : fs::directory_iterator(folder, err))
	{
		const std::string name = e.path().filename().string();
		if (e.is_regular_file() && name.rfind("auto", 0) == 0 && e.path().extension() == ".sta")
			out.push_back(read_state(e.path()));
		else if (others)
			others->push_back(name);
	}
	std::sort(out.begin(), out.end(), [] (const state_file &a, const state_file &b) { return a.name < b.name; });
	return out;
}

// The states of a folder as a failure shows them: name, count, what it had
// seen, its game and its disc.
std::string listing(const std::vector<state_file> &states)
{
	std::string out;
	for (const state_file &f : states)
		out += util::string_format("  %s: count %d seen %s game %016x disc %016x/%08x %s\n", f.name, f.count,
				f.seen == SEEN_ALL ? std::string("all") : std::to_string(f.seen), f.game.identity, f.disc.identity, f.disc.toc, f.lay);
	return out;
}

// What the disc file at `path` holds; none where no disc lies there.
std::optional<held> disc_at(const fs::path &path)
{
	std::error_code err;
	if (!fs::is_regular_file(path, err))
		return std::nullopt;
	const util::disc_identity_read read = util::read_disc_identity_of_image(path.string());
	if (!read.toc)
		return std::nullopt;
	return held{ read.identity, read.toc };
}

// The machine a host state holds: its bytes before the sound block, which
// comes before the input block and the trailer. The file goes.
std::optional<std::uint64_t> machine_in(const fs::path &blob)
{
	std::error_code err;
	if (!fs::exists(blob, err))
		return std::nullopt;
	const std::string b = read_text_file(blob);
	fs::remove(blob, err);
	const std::size_t trailer = b.rfind("CDIGAME2");
	const std::size_t input = trailer == std::string::npos ? trailer : b.rfind(std::string("INPT\1\0\0\0", 8), trailer);
	const std::size_t sound = input == std::string::npos ? input : b.rfind(std::string("AUDS\1\0\0\0", 8), input);
	if (sound == std::string::npos)
		return std::nullopt;
	return digest(std::string_view(b).substr(0, sound));
}

// ---- the games of a layout ------------------------------------------------------

// A game: the file the host is handed, and every disc it may have, [0]
// the content's own (a list's first line). A list's lines name its discs
// from the list's folder; a disc that is no content of a game may be taken
// away (moved out of its folder) and put back.
struct game
{
	std::string name;
	fs::path content;
	bool list = false;
	std::vector<fs::path> discs;
	// the disc a list may be given in front (-1: none)
	int front = -1;
};

struct layout
{
	const char *what;
	const char *naming;
	// the last build's folder of the games' states is a link to a synced folder
	bool link;
	void (*make)(const fs::path &g, std::vector<game> &games, std::vector<std::vector<int>> &lines);
};

// A data disc of `frames` 2048-byte sectors; discs of one layout differ in
// length, so that each has a table of contents of its own.
void iso(const fs::path &path, int frames, char fill)
{
	write_file(path, std::string(std::size_t(2048) * std::size_t(frames), fill));
}

// A disc of raw frames as a CUE sheet and its track file.
void cue(const fs::path &path, int frames, int seed)
{
	std::string bytes(std::size_t(2352) * std::size_t(frames), '\0');
	for (std::size_t i = 0; i < bytes.size(); ++i)
		bytes[i] = char(i * 13 + i / 2352 + std::size_t(seed));
	const std::string bin = path.stem().string() + ".bin";
	write_file(path.parent_path() / bin, bytes);
	write_file(path, "FILE \"" + bin + "\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
}

// A/Two.m3u and B/Two.m3u: one save folder "Two".
void two_lists(const fs::path &g, std::vector<game> &games, std::vector<std::vector<int>> &lines)
{
	int frames = 32;
	for (const char side : { 'a', 'b' })
	{
		game one{ std::string(1, char(std::toupper(side))) + "/Two.m3u", g / std::string(1, char(std::toupper(side))) / "Two.m3u", true, {}, 2 };
		for (const char *disc : { "1", "2", "F" })
		{
			const fs::path path = g / "discs" / (std::string(1, side) + disc + ".iso");
			iso(path, frames, char(side + frames));
			++frames;
			one.discs.push_back(path);
		}
		games.push_back(one);
		lines.push_back({ 0, 1 });
	}
}

// Game.cue and Game.iso in one folder: one save folder "Game".
void one_stem(const fs::path &g, std::vector<game> &games, std::vector<std::vector<int>> &lines)
{
	cue(g / "Game.cue", 30, 1);
	iso(g / "Game.iso", 38, 'i');
	iso(g / "extra/xc.iso", 39, 'c');
	iso(g / "extra/xi.iso", 41, 'x');
	games.push_back({ "Game.cue", g / "Game.cue", false, { g / "Game.cue", g / "extra/xc.iso" } });
	games.push_back({ "Game.iso", g / "Game.iso", false, { g / "Game.iso", g / "extra/xi.iso" } });
	lines = { { 0 }, { 0 } };
}

// Two discs of their own and a list, every game's states in cdimono1/.
void per_system(const fs::path &g, std::vector<game> &games, std::vector<std::vector<int>> &lines)
{
	iso(g / "Mr. Bean.iso", 32, 'm');
	iso(g / "Mr. Sketch.iso", 40, 's');
	iso(g / "extra/bean2.iso", 36, 'n');
	iso(g / "extra/sketch2.iso", 37, 't');
	iso(g / "l/l1.iso", 33, '1');
	iso(g / "l/l2.iso", 34, '2');
	iso(g / "l/lF.iso", 35, '3');
	games.push_back({ "Mr. Bean.iso", g / "Mr. Bean.iso", false, { g / "Mr. Bean.iso", g / "extra/bean2.iso" } });
	games.push_back({ "Mr. Sketch.iso", g / "Mr. Sketch.iso", false, { g / "Mr. Sketch.iso", g / "extra/sketch2.iso" } });
	games.push_back({ "L.m3u", g / "l/L.m3u", true, { g / "l/l1.iso", g / "l/l2.iso", g / "l/lF.iso" }, 2 });
	lines = { { 0 }, { 0 }, { 0, 1 } };
}

// Mr. Bean.iso and Mr. Sketch.iso, whose folder "Mr" of the last build is
// a link to a synced folder.
void linked(const fs::path &g, std::vector<game> &games, std::vector<std::vector<int>> &lines)
{
	iso(g / "Mr. Bean.iso", 32, 'b');
	iso(g / "Mr. Sketch.iso", 40, 's');
	iso(g / "extra/bean2.iso", 36, 'n');
	iso(g / "extra/sketch2.iso", 37, 't');
	games.push_back({ "Mr. Bean.iso", g / "Mr. Bean.iso", false, { g / "Mr. Bean.iso", g / "extra/bean2.iso" } });
	games.push_back({ "Mr. Sketch.iso", g / "Mr. Sketch.iso", false, { g / "Mr. Sketch.iso", g / "extra/sketch2.iso" } });
	lines = { { 0 }, { 0 } };
}

// Pair.m3u (p1.cue and Solo.cue) and Solo.cue alone are one game both ways;
// Other.iso is another, every game's states in cdimono1/.
void shared_disc(const fs::path &g, std::vector<game> &games, std::vector<std::vector<int>> &lines)
{
	cue(g / "pair/p1.cue", 40, 11);
	cue(g / "solo/Solo.cue", 41, 12);
	iso(g / "extra/px.iso", 36, 'p');
	iso(g / "Other.iso", 38, 'o');
	iso(g / "extra/ox.iso", 39, 'q');
	games.push_back({ "Pair.m3u", g / "pair/Pair.m3u", true, { g / "pair/p1.cue", g / "solo/Solo.cue", g / "extra/px.iso" } });
	games.push_back({ "Solo.cue", g / "solo/Solo.cue", false, { g / "solo/Solo.cue", g / "extra/px.iso" } });
	games.push_back({ "Other.iso", g / "Other.iso", false, { g / "Other.iso", g / "extra/ox.iso" } });
	lines = { { 0, 1 }, { 0 }, { 0 } };
}

const layout layouts[] = {
	{ "two lists of one name", "game", false, two_lists },
	{ "two discs of one stem", "game", false, one_stem },
	{ "per-system naming", "system", false, per_system },
	{ "the last build's folder a link", "game", true, linked },
	{ "lists that share a disc", "system", false, shared_disc },
};

// ---- a session ------------------------------------------------------------------

struct run_result
{
	int exit_code = -1;
	std::string text;
	// the report up to the first run call (the start), and from there
	std::string start, played;

	bool contains(const std::string &part) const { return text.find(part) != std::string::npos; }
	// what a failure shows of the report: what the plug-in said and the
	// disc and state operations, without the file calls and the start's
	// chatter
	std::string said() const
	{
		std::string out;
		std::istringstream lines(text);
		for (std::string l; std::getline(lines, l);)
		{
			const bool info = l.rfind("log 1 ", 0) == 0 && (l.find("State file") != std::string::npos || l.find("session") != std::string::npos
					|| l.find("Disc") != std::string::npos);
			bool shown = info;
			for (const char *kind : { "log 2 ", "log 3 ", "message ", "disk ", "state ", "load ", "breach" })
				shown = shown || l.rfind(kind, 0) == 0;
			if (shown && l.find("2048-byte sectors") == std::string::npos && l.find("WRONG CHECKSUMS") == std::string::npos)
				out += l + "\n";
		}
		return out;
	}
	// the count of a slot's calls, from "vfs SLOT N"
	unsigned calls(const std::string &slot) const
	{
		const std::string line = "\nvfs " + slot + " ";
		const std::size_t at = text.find(line);
		return at == std::string::npos ? 0 : unsigned(std::stoul(text.substr(at + line.size())));
	}
	// the numbers of the read calls of the file whose path ends with `leaf`
	std::vector<unsigned> reads_of(const std::string &leaf) const
	{
		std::vector<unsigned> out;
		std::istringstream lines(text);
		for (std::string l; std::getline(lines, l);)
		{
			if (l.rfind("vfs_reads ", 0) != 0)
				continue;
			const std::size_t space = l.rfind(' ');
			if (space < leaf.size() || l.compare(space - leaf.size(), leaf.size(), leaf) != 0)
				continue;
			std::istringstream ranges(l.substr(space + 1));
			for (std::string range; std::getline(ranges, range, ',');)
			{
				const std::size_t dash = range.find('-');
				const unsigned from = unsigned(std::stoul(range)), to = dash == std::string::npos ? from : unsigned(std::stoul(range.substr(dash + 1)));
				for (unsigned n = from; n <= to; ++n)
					out.push_back(n);
			}
		}
		return out;
	}
};

// What a session does besides starting its game and quitting.
struct step
{
	std::size_t game = 0;
	bool vfs = false;
	// "vfs_fail ..." lines; `failed` for any
	std::string fails;
	bool failed = false;
	// the read call that fails, where one does
	unsigned failed_read = 0;
	// the disc added in the session (its path now), none where empty
	fs::path append;
	std::string told;
};

class sequence
{
public:
	sequence(const layout &l, unsigned seed, const fs::path &root) : m_layout(l), m_rng(seed), m_root(root)
	{
		fs::remove_all(m_root);
		fs::create_directories(m_root / "V");
		copy_demo_rom_set(m_root / "S/kiro_cdi/bios/cdimono1");
		m_layout.make(m_root / "g", m_games, m_lines);
		m_fronted.assign(m_games.size(), false);
		for (std::size_t i = 0; i < m_games.size(); ++i)
			write_list(i);
		if (m_layout.link)
		{
			fs::create_directories(m_root / "g/synced");
			fs::create_directories(m_root / "V/kiro_cdi/states/cdimono1");
			fs::create_directory_symlink(m_root / "g/synced", m_root / "V/kiro_cdi/states/cdimono1/Mr");
		}
	}
	~sequence()
	{
		std::error_code ignored;
		fs::remove_all(m_root, ignored);
	}

	void run(int sessions)
	{
		const ::testing::TestResult &result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
		for (int i = 0; i < sessions; ++i)
		{
			const int failures = result.total_part_count();
			session(i);
			if (result.total_part_count() != failures)
			{
				ADD_FAILURE() << "the sessions so far:\n" << m_history;
				return;
			}
		}
	}

private:
	// ---- the discs and lists
	fs::path where(const fs::path &disc) const { return m_away.count(disc.string()) ? m_root / "g/away" / disc.filename() : disc; }
	bool takeable(const fs::path &disc) const
	{
		for (const game &g : m_games)
			if (g.content == disc || g.discs[0] == disc)
				return false;
		return true;
	}
	void write_list(std::size_t i)
	{
		const game &g = m_games[i];
		if (!g.list)
			return;
		std::string text;
		for (const int d : m_lines[i])
			text += fs::relative(g.discs[std::size_t(d)], g.content.parent_path()).generic_string() + "\n";
		write_file(g.content, text);
	}
	// the discs the content holds at its start
	std::vector<fs::path> content_discs(std::size_t i) const
	{
		const game &g = m_games[i];
		if (!g.list)
			return { g.content };
		std::vector<fs::path> out;
		for (const int d : m_lines[i])
			out.push_back(g.discs[std::size_t(d)]);
		return out;
	}
	void move_disc(const fs::path &disc, bool away)
	{
		const fs::path from = where(disc);
		if (away)
			m_away.insert(disc.string());
		else
			m_away.erase(disc.string());
		const fs::path to = where(disc);
		fs::create_directories(to.parent_path());
		fs::rename(from, to);
		if (disc.extension() == ".cue")
			fs::rename(from.parent_path() / (disc.stem().string() + ".bin"), to.parent_path() / (disc.stem().string() + ".bin"));
		// no list names a disc that is away
		for (std::size_t i = 0; away && i < m_games.size(); ++i)
			if (m_games[i].list)
			{
				std::erase_if(m_lines[i], [&] (int d) { return m_games[i].discs[std::size_t(d)] == disc; });
				write_list(i);
			}
	}

	// ---- what the model tells of a state, for the content of game `i` as it starts
	// this game's: one of the content's discs holds a disc of the game that saved it
	bool ours(const state_file &s, std::size_t i)
	{
		std::vector<held> here;
		for (const fs::path &d : content_discs(i))
			if (const std::optional<held> h = disc_at(d))
				here.push_back(*h);
		std::vector<held> told{ s.game };
		told.insert(told.end(), s.discs.begin(), s.discs.end());
		for (const held &t : told)
			for (const held &h : here)
				if (t.identity && t == h)
					return true;
		// a game known by its table of contents alone is this one only where
		// its disc is this content's where it lay
		for (const held &t : told)
			for (const held &h : here)
				if (!t.identity && t.toc == h.toc)
					return s.disc.identity ? std::find(here.begin(), here.end(), s.disc) != here.end() : runs(s, i);
		return false;
	}
	// its disc is in the content, or lies where the state says
	bool runs(const state_file &s, std::size_t i)
	{
		if (!s.disc.toc)
			return true;
		auto holds = [&s] (const std::optional<held> &h) { return h && h->toc == s.disc.toc && (!s.disc.identity || h->identity == s.disc.identity); };
		if (s.disc.identity)
			for (const fs::path &d : content_discs(i))
				if (holds(disc_at(d)))
					return true;
		const fs::path folder = m_games[i].content.parent_path();
		if (s.disc.identity && !s.place.empty() && holds(disc_at((folder / s.place).lexically_normal())))
			return true;
		return !s.lay.empty() && holds(disc_at(s.lay));
	}
	// the machine a state holds, where a session told it
	std::optional<std::uint64_t> machine_of(const state_file &s) const
	{
		const auto machine = m_machines.find(s.count);
		return machine == m_machines.end() ? std::nullopt : std::optional<std::uint64_t>(machine->second);
	}
	const state_file *newest(const std::vector<const state_file *> &states) const
	{
		const state_file *best = nullptr;
		for (const state_file *s : states)
			if (!best || s->newer_than(*best))
				best = s;
		return best;
	}

	// ---- one session
	run_result run_host(const step &s, const std::string &fails, int number, bool probe)
	{
		const game &g = m_games[s.game];
		// each game, and each session of five, plays frames of its own
		// number: sessions that start alike save machines of their own
		const int frames = 3 + int(s.game) + 2 * (number % 5);
		const std::string tag = std::to_string(number) + (probe ? "p" : "");
		const fs::path start = m_root / ("start" + tag), end = m_root / ("end" + tag);
		std::string body = "options_version 2\ndisk_version 1\nlog on\nsystem_dir " + (m_root / "S").string() + "\nsave_dir " + (m_root / "V").string() + "\n";
		if (s.vfs)
			body += "vfs 3\n" + fails;
		body += std::string("var kiro_cdi_auto_save enabled\nvar kiro_cdi_saves ") + m_layout.naming + "\ncontent " + g.content.string() + "\n";
		body += "frames " + std::to_string(frames + 1) + "\ndisk@0 save start\ndisk@0 write start " + start.string() + "\n";
		if (!s.append.empty())
			body += "disk@1 append " + s.append.string() + "\ndisk@1 state\n";
		const std::string at = "disk@" + std::to_string(frames);
		body += at + " save end\n" + at + " write end " + end.string() + "\n" + at + " unload\n";
		const fs::path script = m_root / ("s" + tag + ".script"), out = m_root / ("s" + tag + ".out");
		write_file(script, body);
		const std::string cmd = std::string("'") + KIRO_TESTHOST + "' --strict '" + KIRO_PLUGIN + "' '" + script.string() + "' >'" + out.string() + "' 2>/dev/null";
		const int status = std::system(cmd.c_str());
		run_result r;
		r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		r.text = read_text_file(out);
		const std::size_t first = r.text.find("\nrun 0 ");
		r.start = r.text.substr(0, first);
		r.played = first == std::string::npos ? std::string() : r.text.substr(first);
		m_start = machine_in(start);
		m_end = machine_in(end);
		fs::remove(script);
		fs::remove(out);
		return r;
	}

	// the save folder as it is, and back
	void keep_folders(const fs::path &to)
	{
		fs::remove_all(to);
		fs::create_directories(to);
		fs::copy(m_root / "V", to / "V", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
		if (m_layout.link)
			fs::copy(m_root / "g/synced", to / "synced", fs::copy_options::recursive);
	}
	void restore_folders(const fs::path &from)
	{
		fs::remove_all(m_root / "V");
		fs::copy(from / "V", m_root / "V", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
		if (m_layout.link)
		{
			fs::remove_all(m_root / "g/synced");
			fs::copy(from / "synced", m_root / "g/synced", fs::copy_options::recursive);
		}
		fs::remove_all(from);
	}

	fs::path folder() const
	{
		if (m_layout.link)
			return m_root / "g/synced";
		const fs::path states = m_root / "V/kiro_cdi/states/cdimono1";
		if (std::string(m_layout.naming) == "system")
			return states;
		// one folder of the games' name
		return states / m_games[0].content.stem().stem();
	}

	// below n, the same with every library: the engine alone is portable
	template <typename T> T pick(T n) { return T(m_rng() % std::uint32_t(n)); }
	bool chance(int percent) { return pick(100) < percent; }

	// What changes before the session of game `i`: its list or its discs,
	// a copy of a state put back. Said in `told`.
	void change_before(std::size_t i, std::string &told)
	{
		game &g = m_games[i];
		std::vector<int> &lines = m_lines[i];
		const int what = pick(10);
		std::vector<fs::path> home, away;
		for (std::size_t d = 1; d < g.discs.size(); ++d)
			if (takeable(g.discs[d]) && int(d) != g.front)
				(m_away.count(g.discs[d].string()) ? away : home).push_back(g.discs[d]);
		if (g.list && what == 0 && lines.size() > 1)
		{
			for (std::size_t k = lines.size(); k > 1; --k)
				std::swap(lines[k - 1], lines[pick(k)]);
			write_list(i);
			told += "; the list reordered";
		}
		else if (g.list && what == 1 && g.front >= 0)
		{
			if (m_fronted[i])
				std::erase(lines, g.front);
			else
				lines.insert(lines.begin(), g.front);
			m_fronted[i] = !m_fronted[i];
			write_list(i);
			told += m_fronted[i] ? "; a disc put in front of the list" : "; the disc in front of the list set back";
		}
		else if ((what == 2 || what == 3) && !home.empty())
		{
			const fs::path d = home[pick(home.size())];
			move_disc(d, true);
			told += "; " + d.filename().string() + " taken away";
		}
		else if ((what == 4 || what == 5) && !away.empty())
		{
			const fs::path d = away[pick(away.size())];
			move_disc(d, false);
			told += "; " + d.filename().string() + " put back";
			if (g.list && chance(50))
			{
				lines.push_back(int(std::find(g.discs.begin(), g.discs.end(), d) - g.discs.begin()));
				write_list(i);
				told += " and listed";
			}
		}
		// a user's backup of a state put back over what is there now
		if (!m_backups.empty() && chance(12))
		{
			const auto &[name, bytes] = m_backups[pick(m_backups.size())];
			const fs::path at = folder() / name;
			if (read_text_file(at) != bytes)
			{
				write_file(at, bytes);
				++m_disturbed;
				told += "; an older copy of " + name + " copied back";
				// what was there is the user's to lose
				m_model.erase(name);
			}
		}
	}

	void session(int number);
	// what the session does: a disc added, a failure, the file interface
	void choose(step &s, int number, const std::vector<state_file> &before);
	// the state the start resumed, none for a power-on
	struct start
	{
		const state_file *resumed = nullptr;
		// the state the log names as moved into the slot or loaded where it lies
		const state_file *named = nullptr;
		// the machine the start holds is the resumed state's
		bool proven = false;
	};
	start resumed_at_start(const step &s, const run_result &r, const std::vector<state_file> &before, const state_file *expected);
	void check_waiting_names(const run_result &r, const std::vector<state_file> &before);
	void check_added_disc(const step &s, const run_result &r, const std::vector<state_file> &before, const std::vector<state_file> &after,
			const std::vector<const state_file *> &waiting, const state_file *resumed, const state_file *saved);
	void check_kept(const step &s, const run_result &r, const std::vector<state_file> &before, const std::vector<state_file> &after,
			const state_file *saved, const start &started);

	const layout &m_layout;
	std::mt19937 m_rng;
	fs::path m_root;
	std::vector<game> m_games;
	std::vector<std::vector<int>> m_lines;
	std::vector<bool> m_fronted;
	std::set<std::string> m_away;
	// the model: the folder's states after the last session, by name, and
	// the machine each state holds (by its count), where known
	std::map<std::string, state_file> m_model;
	std::map<std::uint64_t, std::uint64_t> m_machines;
	std::vector<std::pair<std::string, std::string>> m_backups;
	// failures injected and copies put back so far
	int m_disturbed = 0;
	// the counts of the states kept as a session until a waiting state
	// resumed: one a key beside the state that goes on
	std::set<std::uint64_t> m_kept_sessions;
	// a state file refused for the next sessions, and for how many
	std::string m_refused;
	int m_refusals = 0;
	std::optional<std::uint64_t> m_start, m_end;
	std::string m_history;
};

void sequence::session(int number)
{
	step s;
	s.game = pick(m_games.size());
	const game &g = m_games[s.game];
	s.told = "session " + std::to_string(number + 1) + ": " + g.name;
	change_before(s.game, s.told);

	// the folder before, which the model holds
	const std::vector<state_file> before = states_in(folder());
	for (const state_file &f : before)
	{
		EXPECT_TRUE(f.recorded) << f.name << " is no state with a record";
		if (!m_model.count(f.name))
			m_model[f.name] = f;
	}
	// this game's newest state that runs, one kept to wait for its disc
	// first, and those that cannot run now
	std::vector<const state_file *> running, waited, waiting;
	for (const state_file &f : before)
		if (f.recorded && ours(f, s.game))
		{
			(runs(f, s.game) ? running : waiting).push_back(&f);
			if (runs(f, s.game) && f.name.rfind("auto.waits-for-", 0) == 0)
				waited.push_back(&f);
		}
	const state_file *expected = waited.empty() ? newest(running) : newest(waited);

	choose(s, number, before);
	m_history += s.told + "\n";
	SCOPED_TRACE(s.told);
	const run_result r = run_host(s, s.fails, number, false);
	ASSERT_EQ(r.exit_code, 0) << r.said();
	EXPECT_TRUE(r.contains("\nbreaches 0\n")) << r.said();

	const start started = resumed_at_start(s, r, before, expected);
	const state_file *const resumed = started.resumed;
	if (resumed)
	{
		EXPECT_TRUE(ours(*resumed, s.game)) << "the start resumed " << resumed->name << ", another game's\n" << listing(before) << r.said();
	}
	if (!s.failed && expected)
	{
		EXPECT_TRUE(resumed && (resumed->count == expected->count || (machine_of(*resumed) && machine_of(*resumed) == machine_of(*expected))))
				<< "the start resumed " << (resumed ? resumed->name : std::string("nothing")) << ", not " << expected->name
				<< ", this game's newest state that runs\n" << listing(before) << r.said();
	}
	else if (!s.failed)
	{
		EXPECT_EQ(resumed, nullptr) << "the start resumed " << resumed->name << ", which is no state of this game that runs\n" << listing(before) << r.said();
	}
	if (!s.failed)
		check_waiting_names(r, before);

	// the folder after: the quit's save is the newest state, and holds the
	// machine the host saved right before it
	std::vector<std::string> others;
	const std::vector<state_file> after = states_in(folder(), &others);
	EXPECT_TRUE(others.empty()) << "the folder holds more than states: " << others.front();
	std::uint64_t newest_before = 0;
	for (const state_file &f : before)
		newest_before = std::max(newest_before, f.count);
	const state_file *saved = nullptr;
	for (const state_file &f : after)
	{
		EXPECT_TRUE(f.recorded) << f.name << " is no state with a record\n" << r.said();
		if (f.count > newest_before && (!saved || f.count > saved->count))
			saved = &f;
	}
	if (saved && m_end && !m_machines.count(saved->count))
		m_machines[saved->count] = *m_end;
	if (!s.failed)
	{
		EXPECT_NE(saved, nullptr) << "the quit saved nothing\n" << r.said();
	}

	if (!s.append.empty())
		check_added_disc(s, r, before, after, waiting, resumed, saved);
	check_kept(s, r, before, after, saved, started);

	m_model.clear();
	for (const state_file &f : after)
		m_model[f.name] = f;
	if (!after.empty() && chance(35))
	{
		const state_file &f = after[pick(after.size())];
		m_backups.emplace_back(f.name, read_text_file(folder() / f.name));
	}
}

void sequence::choose(step &s, int number, const std::vector<state_file> &before)
{
	// a disc added in the session: one of the game's its content lacks
	const game &g = m_games[s.game];
	std::vector<fs::path> lacking;
	const std::vector<fs::path> listed = content_discs(s.game);
	for (std::size_t d = 0; d < g.discs.size(); ++d)
		if (std::find(listed.begin(), listed.end(), g.discs[d]) == listed.end() && int(d) != g.front)
			lacking.push_back(g.discs[d]);
	if (!lacking.empty() && chance(30))
	{
		s.append = where(lacking[pick(lacking.size())]);
		s.told += "; " + s.append.filename().string() + " added in the session";
	}

	s.vfs = chance(40);
	const int failure = pick(100);
	if (m_refusals > 0 || (failure < 8 && !before.empty()))
	{
		// a lasting refusal of one state file, for a session or two
		if (m_refusals > 0)
			--m_refusals;
		else
		{
			m_refused = before[pick(before.size())].name;
			m_refusals = pick(2);
		}
		s.vfs = s.failed = true;
		s.fails = "vfs_fail open @/" + m_refused + " EACCES\n";
		s.told += "; " + m_refused + " may not be opened";
		++m_disturbed;
	}
	else if (failure < 30)
	{
		// one call that fails, at a point the same step reaches, a read
		// often one of the slot's
		step probe = s;
		probe.vfs = true;
		const fs::path kept = m_root / "kept";
		keep_folders(kept);
		const run_result p = run_host(probe, "", number, true);
		restore_folders(kept);
		const char *const kinds[] = { "read", "open", "stat", "rename" };
		const std::string kind = kinds[pick(4)];
		unsigned nth = 0;
		const std::vector<unsigned> slot_reads = p.reads_of("/auto.sta");
		if (kind == "read" && !slot_reads.empty() && chance(50))
			nth = slot_reads[pick(slot_reads.size())];
		else if (p.calls(kind))
			nth = 1 + pick(p.calls(kind));
		if (nth)
		{
			s.vfs = s.failed = true;
			s.fails = "vfs_fail " + kind + " " + std::to_string(nth) + "\n";
			s.told += "; " + kind + " call " + std::to_string(nth) + " fails";
			s.failed_read = kind == "read" ? nth : 0;
			++m_disturbed;
		}
	}
	if (s.vfs)
		s.told += "; the host's file interface";
}

sequence::start sequence::resumed_at_start(const step &s, const run_result &r, const std::vector<state_file> &before, const state_file *expected)
{
	// the state the log names as moved into the slot or loaded where it lies
	const state_file *named = nullptr, *resumed = nullptr;
	for (const state_file &f : before)
		for (const char *how : { " is this game's newest and takes the place of ", " resumes as ", " is this game's newest and resumes where it lies" })
			if (r.start.find("/" + f.name + how) != std::string::npos)
				named = &f;
	// the states whose machine the start's is: of two alike (sessions that
	// played alike from one machine) the one the log names, else the one due
	std::vector<const state_file *> alike;
	for (const state_file &f : before)
		if (m_start && machine_of(f) == m_start)
			alike.push_back(&f);
	auto among = [&alike] (const state_file *f) {
		return f && std::any_of(alike.begin(), alike.end(), [f] (const state_file *a) { return a->count == f->count; });
	};
	if (named && (alike.empty() || among(named)))
		resumed = named;
	else if (among(expected))
		resumed = expected;
	else if (!alike.empty())
	{
		resumed = alike.front();
		for (const state_file *f : alike)
			if (f->name == "auto.sta")
				resumed = f;
	}
	if (named && !s.failed)
	{
		EXPECT_TRUE(!machine_of(*named) || machine_of(*named) == m_start) << "the log says " << named->name << " resumed, but the machine is "
				<< (resumed && resumed != named ? resumed->name + "'s" : std::string("another")) << "\n" << listing(before) << r.said();
		// one kept beside in a session is told by the start that loads it
		if (!machine_of(*named) && m_start)
			m_machines[named->count] = *m_start;
	}
	return { resumed, named, among(resumed) };
}

void sequence::check_waiting_names(const run_result &r, const std::vector<state_file> &before)
{
	// "State file P is this game's and waits ...", "...; it is kept as P,
	// which resumes once ...", "...; a newer state of the same waits for its
	// disc as P"
	auto between = [] (const std::string &line, const std::string &from, const std::string &to) {
		const std::size_t at = line.find(from);
		if (at == std::string::npos)
			return std::string();
		const std::size_t end = to.empty() ? line.size() : line.find(to, at + from.size());
		return end == std::string::npos ? std::string() : line.substr(at + from.size(), end - at - from.size());
	};
	std::istringstream lines(r.start);
	for (std::string l; std::getline(lines, l);)
	{
		if (l.rfind("log ", 0) != 0)
			continue;
		for (const std::string &path : { between(l, "State file ", " is this game's and waits for its disc "), between(l, "; it is kept as ", ", which resumes once "),
				between(l, "; a newer state of the same waits for its disc as ", "") })
			if (!path.empty())
			{
				const std::string leaf = fs::path(path).filename().string();
				EXPECT_EQ(leaf.rfind("auto.waits-for-", 0), 0u) << leaf << " waits for its disc under a name that does not say so\n" << listing(before) << r.said();
			}
	}
}

void sequence::check_added_disc(const step &s, const run_result &r, const std::vector<state_file> &before, const std::vector<state_file> &after,
		const std::vector<const state_file *> &waiting, const state_file *resumed, const state_file *saved)
{
	// this game's newest state that cannot run at the start and was kept to
	// wait, was in the slot, or is newer than what resumed, waits; the disc it waits for, added
	// in the session, resumes it, the session until then kept beside: a
	// state of this game with that disc, newer than any before, older than
	// the quit's
	if (s.failed)
		return;
	const std::optional<held> added = disc_at(s.append);
	std::vector<const state_file *> candidates;
	for (const state_file *w : waiting)
		if (w->name.rfind("auto.waits-for-", 0) == 0 || w->name == "auto.sta" || !resumed || w->newer_than(*resumed))
			candidates.push_back(w);
	const state_file *const w = newest(candidates);
	const bool resumes = w && added && w->disc == *added;
	const bool resumed_in_session = r.played.find(" resumes: its disc ") != std::string::npos;
	// a state that records no game waits for its disc whoever starts
	const bool untold = std::any_of(before.begin(), before.end(), [&] (const state_file &f) { return !f.game.toc && !runs(f, s.game); });
	if (!untold)
	{
		EXPECT_EQ(resumed_in_session, resumes) << (w ? w->name : std::string("nothing")) << " waits for " << s.append.filename().string() << "\n"
				<< listing(before) << r.said();
	}
	const std::string kept_as = "The session until now is kept as ";
	const std::size_t at = r.played.find(kept_as);
	EXPECT_EQ(at != std::string::npos, resumed_in_session) << "the session until the disc was added was not kept\n" << r.said();
	if (at == std::string::npos)
		return;
	const std::size_t from = at + kept_as.size();
	const std::string kept = fs::path(r.played.substr(from, r.played.find(": ", from) - from)).filename().string();
	const auto f = std::find_if(after.begin(), after.end(), [&kept] (const state_file &a) { return a.name == kept; });
	std::uint64_t newest_before = 0;
	for (const state_file &b : before)
		newest_before = std::max(newest_before, b.count);
	ASSERT_NE(f, after.end()) << kept << " is not there\n" << listing(after) << r.said();
	EXPECT_TRUE(f->recorded && f->count > newest_before && saved && f->count < saved->count && ours(*f, s.game) && added && f->disc == *added)
			<< kept << " holds no state of the session until the disc was added\n" << listing(after) << r.said();
}

void sequence::check_kept(const step &s, const run_result &r, const std::vector<state_file> &before, const std::vector<state_file> &after,
		const state_file *saved, const start &started)
{
	// what the session loaded: where a call failed, only what the machine
	// shows it loaded
	std::set<std::uint64_t> loaded;
	if (started.resumed && (started.proven || !s.failed))
		loaded.insert(started.resumed->count);
	// no state goes but for one of its key, newer, that had seen it, which
	// is there or went so itself, or for the session's own save that goes
	// on from it; none changes its bytes
	std::vector<const state_file *> gone;
	for (const auto &[name, was] : m_model)
	{
		bool there = false;
		for (const state_file &f : after)
			if (f.count == was.count && f.key() == was.key())
			{
				there = true;
				EXPECT_EQ(f.bytes, was.bytes) << f.name << " (once " << was.name << ") is not what it held\n" << r.said();
			}
		if (!there)
			gone.push_back(&was);
	}
	std::set<std::uint64_t> accounted;
	auto replaces = [] (const state_file &by, const state_file &was) { return by.key() == was.key() && by.count > was.count && by.had_seen(was.count); };
	auto account = [&] {
		for (bool more = true; more;)
		{
			more = false;
			for (const state_file *x : gone)
			{
				if (accounted.count(x->count))
					continue;
				// the session's save goes on from the state it resumed, whatever
				// else it missed
				bool ok = loaded.count(x->count) && saved && saved->count > x->count && ours(*saved, s.game);
				for (const state_file &f : after)
					ok = ok || replaces(f, *x);
				for (const state_file *y : gone)
					ok = ok || (accounted.count(y->count) && replaces(*y, *x));
				if (ok)
				{
					accounted.insert(x->count);
					more = true;
				}
			}
		}
	};
	account();
	// the waiting state that resumed when its disc went in goes on as the
	// session's save, which is all that tells it
	if (r.played.find(" resumes: its disc ") != std::string::npos)
	{
		std::vector<const state_file *> left;
		for (const state_file *x : gone)
			if (!accounted.count(x->count))
				left.push_back(x);
		if (left.size() == 1 && !runs(*left[0], s.game))
		{
			loaded.insert(left[0]->count);
			account();
		}
	}
	for (const state_file *x : gone)
		EXPECT_TRUE(accounted.count(x->count)) << "the state of " << x->name << " (count " << x->count << ") is gone, and no newer one of its key that had seen it is there\n"
				<< "before:\n" << listing(before) << "after:\n" << listing(after) << r.said();

	// the slot whose read failed (what was in it, or what the start moved
	// into it) stays whole, unless the session read it whole and goes on
	// from it
	std::vector<const state_file *> in_slot;
	for (const state_file &f : before)
		if (f.name == "auto.sta" || (started.named && f.count == started.named->count && r.start.find("/" + f.name + " is this game's newest and resumes where it lies") == std::string::npos))
			in_slot.push_back(&f);
	if (const std::vector<unsigned> reads = r.reads_of("/auto.sta"); s.failed_read && !in_slot.empty()
			&& std::find(reads.begin(), reads.end(), s.failed_read) != reads.end())
	{
		EXPECT_TRUE(std::any_of(in_slot.begin(), in_slot.end(), [&] (const state_file *slot) {
			return loaded.count(slot->count) || std::any_of(after.begin(), after.end(), [slot] (const state_file &f) { return f.bytes == slot->bytes; });
		})) << "auto.sta, whose read failed, was not kept whole\n" << listing(before) << listing(after) << r.said();
	}

	// no more states than keys, but for one each failure or copy may leave,
	// and a session kept beside the waiting state that resumed in it
	const std::string kept_as = "The session until now is kept as ";
	if (const std::size_t at = r.played.find(kept_as); at != std::string::npos)
	{
		const std::size_t from = at + kept_as.size();
		const std::string kept = fs::path(r.played.substr(from, r.played.find(": ", from) - from)).filename().string();
		for (const state_file &f : after)
			if (f.name == kept)
				m_kept_sessions.insert(f.count);
	}
	std::set<decltype(state_file().key())> keys, sessions;
	for (const state_file &f : after)
	{
		keys.insert(f.key());
		if (m_kept_sessions.count(f.count))
			sessions.insert(f.key());
	}
	EXPECT_LE(after.size(), keys.size() + sessions.size() + std::size_t(m_disturbed)) << "the folder holds " << after.size() << " states of " << keys.size()
			<< " keys after " << m_disturbed << " failures and copies and " << sessions.size() << " sessions kept\n" << listing(after) << r.said();
}

// The layout and its seeded runs: the seed and the number of sessions.
struct sequence_case
{
	std::size_t layout;
	std::vector<std::pair<unsigned, int>> runs;
};

void PrintTo(const sequence_case &c, std::ostream *out)
{
	*out << layouts[c.layout].what;
}

} // namespace shared_sequence

namespace {

class shared_folder_sequence : public ::testing::TestWithParam<shared_sequence::sequence_case>
{
};

} // namespace

// Seeded runs of sessions of the games of one shared folder, each checked
// against the model of what every game saved.
TEST_P(shared_folder_sequence, EachStartResumesItsGamesNewestAndNoStateIsLost)
{
	const shared_sequence::sequence_case &c = GetParam();
	const shared_sequence::layout &l = shared_sequence::layouts[c.layout];
	SCOPED_TRACE(l.what);
	for (const auto &[seed, sessions] : c.runs)
	{
		SCOPED_TRACE("seed " + std::to_string(seed));
		shared_sequence::sequence run(l, seed, testhost_scratch_dir() / ("sequence" + std::to_string(c.layout)));
		run.run(sessions);
	}
}

// Three seeds a layout, most kept for what they found: a rename that fails
// at a start or a move (two lists, 20; per system, 11; the link, 20), a
// state that waits under a name that does not say so (two lists, 17; per
// system, 2), the session kept beside the quit's state of its key (one
// stem, 2; a shared disc, 2), an older state of the slot that waits and
// takes the session's place when its disc is added (a shared disc, 19),
// the state due to resume written over by a newer one of its key that
// cannot run (one stem, 40), a slot that could not be read written over
// when a waiting state resumes (one stem and the link, 1), a session that
// failed a look saving with a record of having seen nothing (one stem, 2),
// the slot's older waiting state put ahead of a newer one (the link, 3) and
// a waiting state renamed over the one about to resume (per system, 2).
INSTANTIATE_TEST_SUITE_P(layouts, shared_folder_sequence,
		::testing::Values(shared_sequence::sequence_case{ 0, { { 1, 12 }, { 17, 12 }, { 20, 12 } } },
				shared_sequence::sequence_case{ 1, { { 1, 12 }, { 2, 12 }, { 40, 12 } } },
				shared_sequence::sequence_case{ 2, { { 3, 12 }, { 2, 12 }, { 11, 12 } } },
				shared_sequence::sequence_case{ 3, { { 3, 12 }, { 1, 12 }, { 20, 12 } } },
				shared_sequence::sequence_case{ 4, { { 3, 12 }, { 2, 12 }, { 19, 16 } } }),
		[] (const ::testing::TestParamInfo<shared_sequence::sequence_case> &info) {
			std::string name;
			bool up = true;
			for (const char *c = shared_sequence::layouts[info.param.layout].what; *c; ++c)
				if (std::isalnum(static_cast<unsigned char>(*c)))
				{
					name += up ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
					up = false;
				}
				else
					up = up || *c != '\'';
			return name;
		});
