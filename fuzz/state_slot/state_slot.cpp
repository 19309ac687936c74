// A state slot file loaded as the on-screen menu loads it: the items, then
// the sound block behind them (its footer), then the record of the disc that
// was in the drive, which may end the file (its own footer). An input
// that starts with the state magic is a whole slot file, whose items' stream
// loads into the machine's own items (its timers and its screen's timing,
// say); any other input is what follows the items of a valid slot, so that
// the fuzzer works on the footer and the block's stream. Every try starts
// from the intact machine; a refused file leaves it as it was, a loaded one
// runs on for some host frames (see ../run_on_machine.h).
//
// Each input goes to two machines: the plain one, and one with a CD-ROM
// drive, the host's list of two discs and a clocked device
// (../disc_machine.h), run at a clock scale the input's bytes pick. There a
// slot's record reaches the disc check and the carry-over's question of
// whose it is: its disc brought back, or refused as another game's or when
// the list lacks it, one read of the try failing where the input says.
// Each try is three sessions of its own: the slot loaded; on the disc
// machine, loaded again beside a kept state (the machine's own, or the
// input kept beside another game's slot), which the load's look for this
// game's newest state may take back (the slot then holds the kept state's
// bytes); and a save over the slot, which keeps what it holds beside it
// whole or saves beside it. On the disc machine a fourth lays out the
// keeper's folder (keeper_tries): several states beside the slot or the
// auto slot, the input among them. Each starts and leaves the slot's folder
// clean. With KIRO_FUZZ_COUNT_REACH set, what the tries reached is said at
// the end (see ../reach.h).
//
// Besides the older inputs, the corpus holds the intact slot and slots made
// from it (its sound block's rings zeroed, so that the files pack small) by
// moving its times: every time but the last sound update 0.8 to 1.9 s on
// or 1.5 and 1.9 s back, or the sound update timer's expiry alone 1000 s on
// or 25 ms and 0.5 s behind the base time; the items packed again as a
// saved slot packs them. And slots whose screen runs at the ends of the
// refresh rate's reach (40 and 60 Hz, which load) and past them (an
// attosecond shorter than 60 Hz's frame, and a frame of a millisecond).
// The intact slot with a disc record behind it (of a disc, of the empty
// drive, and one whose path's length runs past the file), and a sound
// block's footer with a disc record behind it, reach the record.
// The inputs named "discs_..." are the disc machine's: its intact slot and
// that slot with other records (the second disc, a disc the list lacks,
// the disc whose file went away, the empty drive, the last build's record of a path the list lacks, names
// with control bytes, "..", an absolute path, a length past the file; the
// newer records of a disc and its place and of a disc known by its place
// alone, and damaged ones: a name with no identity, an identity under the
// place magic; today's records of what the slot belongs to: another game's,
// this game's disc where the user added it or where it lay, a disc known by
// its table of contents alone, control bytes in its place, a name's length
// and the record's length past what holds them),
// written by this target itself when the environment names a folder in
// KIRO_FUZZ_WRITE_SEEDS; among them records whose game's name (which only
// messages show) the writer picked so that a read of their try fails where
// the decision is left "cannot be read now", and one of this game's whose
// keeper's layout puts it beside a slot it is taken back into
// ("discs_keeper_input_taken_back"). "bios_record_second" is the repacked intact slot
// whose header records a BIOS, which this machine (it has none to choose)
// leaves unread.
#include "../disc_machine.h"
#include "../kept_states.h"

#include "emu/state/owner_record.h"
#include "util/files/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using statefuzz::bytes;

bytes game_record(const media_host::owner &owner, std::size_t at = 0, std::uint32_t value = 0);

// The keeper's folder on the disc machine: states of this game and of
// others beside the slot, each of a body of its own (saved some host frames
// apart, so that the time a load leaves tells which one loaded), with
// records a session writes and crafted ones. Each try lays out one of the
// scenarios below, the input among the states where it has a place, then
// loads the slot, mounts the disc a state waits for where one does (the
// mid-session resume), and saves over the slot; after each step the folder
// keeps what the keeper promises (../kept_states.h), and what loaded is
// never another game's state, nor a crafted record's where a state of this
// game that runs was there.
struct keeper_tries
{
	enum variant
	{
		OLD,          // this game's, its disc in, two hours ago
		NEW,          // the same an hour ago: what resumes
		FUTURE,       // saved a month ahead
		COUNT_END,    // a count at its end
		OTHER,        // another game's, with this game's disc, ten minutes ago
		OTHER_OLD,    // the same game's, three hours ago
		TOC_ALONE,    // this game's known by its table of contents alone
		SECOND,       // this game's, of its second disc
		WAITS,        // this game's, of a disc the list lacks
		WAITS_NEWER,  // the same, newer
		NO_STAMP,     // this game's of the last builds: no time
		VARIANTS
	};
	static constexpr const char *names[VARIANTS] = { "older of this game", "newer of this game", "a save time in the future",
			"a count at its end", "another game's with this disc", "another game's older", "a game known by its table of contents alone",
			"of the second disc", "waiting for its disc", "waiting, newer", "of no time" };

	explicit keeper_tries(statefuzz::run_on_machine &machine) : m(machine)
	{
		const statefuzz::disc_machine &d = statefuzz::disc_machine::running();
		running_machine &rm = *m.r.machine;
		if (!disk_control::host_media().current_owner(rm, ours))
			statefuzz::run_on_machine::finding("keeper", "the disc machine's state belongs to nothing");
		// a disc the list lacks, where the record says it lay nowhere: the
		// user adds it by the host's disc menu
		const media_host::owner gone = statefuzz::disc_machine::owner_of(d.one, d.added, "disc4.iso");
		const media_host::owner second = statefuzz::disc_machine::owner_of(d.one, d.two, "disc2.iso");
		for (int k = 0; k < VARIANTS; k++)
		{
			owners[k] = ours;
			if (k == OTHER || k == OTHER_OLD)
				owners[k].game = { 0x0123456789abcdefull, 0x00fedcba98765432ull, "other.m3u" };
			if (k == TOC_ALONE)
				owners[k].game.identity = 0;
			if (k == SECOND)
				owners[k].disc = second.disc;
			if (k == WAITS || k == WAITS_NEWER)
				owners[k].disc = gone.disc;
			m.restore();
			for (int frame = 0; frame <= k; frame++)
			{
				RLOOP = 1;
				rm.retro_loop();
			}
			rm.immediate_save("1");
			bytes file = statefuzz::run_on_machine::file_bytes(m.slot);
			std::filesystem::remove(m.slot);
			if (file.size() < 12 || std::memcmp(&file[file.size() - 8], owner_record::GAME_MAGIC, 8))
				statefuzz::run_on_machine::finding("keeper", "a save of the disc machine records no game");
			std::uint32_t length = 0;
			for (int i = 0; i < 4; i++)
				length |= std::uint32_t(file[file.size() - 12 + std::size_t(i)]) << (8 * i);
			file.resize(file.size() - 12 - length);
			bodies[k] = std::move(file);
			when[k] = rm.scheduler().time();
		}
		// each loads back at its own time
		m.restore();
		statefuzz::disc_machine::start_step();
		put(m.slot, state(OLD, now_us()));
		rm.immediate_load("1");
		if (rm.last_saveload_result() != STATERR_NONE || rm.scheduler().time() != when[OLD])
			statefuzz::run_on_machine::finding("keeper", "a state of this game did not load at its time");
		clear();
		m.restore();
	}

	static std::uint64_t now_us()
	{
		return std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
	}
	static void put(const std::filesystem::path &path, const bytes &data) { statefuzz::run_on_machine::put_bytes(path, data); }

	// the state of `k` with its stamp of now; `seen`: what its session saw
	bytes state(int k, std::uint64_t now, std::uint64_t seen = owner_record::stamp::SEEN_ALL, bool count_top = false) const
	{
		constexpr std::uint64_t MINUTE = 60'000'000;
		static constexpr std::int64_t ago[VARIANTS] = { 120, 60, -30 * 24 * 60, 30, 10, 180, 20, 45, 5, 3, 0 };
		owner_record::stamp stamp;
		if (k != NO_STAMP)
		{
			stamp.saved = now - std::uint64_t(ago[k] * std::int64_t(MINUTE));
			stamp.count = k == COUNT_END ? (count_top ? ~std::uint64_t(0) : std::uint64_t(1) << 62) : stamp.saved;
			stamp.seen = seen;
		}
		bytes out = bodies[k];
		const bytes record = owner_record::bytes_of(owners[k], stamp);
		out.insert(out.end(), record.begin(), record.end());
		return out;
	}

	// which of the states the machine holds now, by its time; -1: none of them
	int loaded() const
	{
		for (int k = 0; k < VARIANTS; k++)
			if (m.r.machine->scheduler().time() == when[k])
				return k;
		return -1;
	}

	std::filesystem::path folder() const { return m.slot.parent_path(); }
	std::filesystem::path outside() const { return m.dir / "outside"; }

	// every name of the try's: the slots' and those kept beside them
	void clear() const
	{
		std::error_code err;
		for (const auto &e : std::filesystem::directory_iterator(folder(), err))
		{
			const std::string name = e.path().filename().string();
			if (name.starts_with("1.") || name.starts_with("auto."))
				std::filesystem::remove(e.path(), err);
		}
		std::filesystem::remove_all(outside(), err);
	}

	// What the try placed where, and what it may lose.
	struct layout
	{
		std::string stem;
		std::filesystem::path slot;
		// the bytes of each state placed, by variant; the input's
		std::vector<std::pair<int, bytes>> placed;
		bytes input;
		bytes linked;
		bool renames_fail = false;
		// what a step loaded whole is the session's own to replace
		std::vector<bytes> own;

		bool has(int k) const
		{
			return std::any_of(placed.begin(), placed.end(), [k] (const auto &p) { return p.first == k; });
		}
		const bytes *of(int k) const
		{
			for (const auto &p : placed)
				if (p.first == k)
					return &p.second;
			return nullptr;
		}
	};

	// A step's check: nothing the keeper may not lose is gone, nothing
	// outside the folder written.
	void check(const char *step, statefuzz::kept_states &before, const layout &l, bool saving)
	{
		testhost_vfs::reset();
		slot_keeper &keeper = m.r.machine->keeper();
		statefuzz::kept_states after = statefuzz::kept_states::of(folder(), &keeper);
		media_host &host = disk_control::host_media();
		running_machine &rm = *m.r.machine;
		const std::string gone = statefuzz::kept_states::lost(before, after, keeper, m.dir / "looked-at.sta", [&] (const statefuzz::kept_states::file &f) {
			if (std::find(l.own.begin(), l.own.end(), f.data) != l.own.end())
				return true;
			// a save over a slot of its own game that is no auto slot replaces it
			return saving && l.stem != "auto" && f.path == l.slot && f.state && f.look.recorded()
					&& host.state_owner(rm, f.look.owner).is == media_host::whose::THIS_GAME;
		});
		if (!gone.empty())
			statefuzz::run_on_machine::finding(step, ("the state file " + gone + " that was in the slot's folder is gone, and no newer state of its key that had seen it took its place").c_str());
		if (!l.linked.empty())
		{
			std::error_code err;
			std::size_t files = 0;
			for (const auto &e : std::filesystem::directory_iterator(outside(), err))
				files += e.is_regular_file() ? 1 : 0;
			if (files != 1 || statefuzz::run_on_machine::file_bytes(outside() / "kept.sta") != l.linked)
				statefuzz::run_on_machine::finding(step, "a file outside the slot's folder was written");
		}
	}

	// What loaded, where a load was taken: never another game's state, nor
	// a crafted record's or an older one's where a newer one of this game runs.
	void check_loaded(const char *step, const layout &l, int k)
	{
		if (k == OTHER || k == OTHER_OLD)
			statefuzz::run_on_machine::finding(step, "a state of another game was loaded");
		// a read that failed may have left the newer unread
		if (m.reads_may_fail)
			return;
		const bool valid = l.has(OLD) || l.has(NEW) || l.has(NO_STAMP) || l.has(SECOND);
		if ((k == FUTURE || k == COUNT_END) && valid)
			statefuzz::run_on_machine::finding(step, ("the state whose record holds " + std::string(names[k]) + " resumed over one of this game that runs").c_str());
		if ((k == OLD && l.has(NEW)) || (k == NO_STAMP && (l.has(NEW) || l.has(OLD))))
			statefuzz::run_on_machine::finding(step, "an older state of this game resumed over a newer one that runs");
	}

	// the files named as states that wait for their disc
	std::vector<statefuzz::kept_states::file> waiting_files(const statefuzz::kept_states &states, const layout &l) const
	{
		std::vector<statefuzz::kept_states::file> out;
		for (const auto &f : states.files)
			if (f.path.filename().string().starts_with(l.stem + ".waits-for-"))
				out.push_back(f);
		return out;
	}

	void try_input(const bytes &input, std::uint32_t h)
	{
		const statefuzz::disc_machine &d = statefuzz::disc_machine::running();
		running_machine &rm = *m.r.machine;
		slot_keeper &keeper = rm.keeper();
		unsigned scenario = (h >> 9) % 8;
		const bool bit_a = (h >> 12) & 1, bit_b = (h >> 13) & 1, many = (h >> 14) % 4 == 0;
		// every name taken costs a second: one input in 32
		if (scenario == 4 && !many)
			scenario = 3;
		const std::uint64_t now = now_us();
		layout l;
		l.input = input;
		// the folder is laid out and looked at with no read failing
		testhost_vfs::reset();
		m.restore();
		clear();
		struct spot { int k; std::string tag; };
		std::vector<spot> beside;
		int in_slot = -1;
		// -1: the input
		switch (scenario)
		{
		case 0:
			l.stem = "1";
			beside = { { OLD, "k-old" }, { NEW, "k-new" }, { FUTURE, "k-future" }, { COUNT_END, "k-count" }, { OTHER, "k-other" }, { NO_STAMP, "k-none" } };
			break;
		case 1:
			l.stem = "1";
			in_slot = FUTURE;
			beside = { { -1, "of-set.m3u-00000000" }, { OLD, "k-old" }, { COUNT_END, "k-count" }, { OTHER, "k-other" } };
			break;
		case 2:
			l.stem = "auto";
			in_slot = WAITS;
			beside = { { -1, "of-set.m3u-00000000" }, { OLD, "k-old" }, { SECOND, "k-second" } };
			l.renames_fail = bit_a && bit_b;
			break;
		case 3:
		case 4:
			if (scenario == 4 && many && bit_a)
			{
				// another game's in the slot, every name it would be kept under taken
				l.stem = "1";
				in_slot = OTHER;
			}
			else
			{
				// the auto slot's state waits: kept aside for its disc, or a
				// newer one for it kept before stays, or no name is free
				l.stem = "auto";
				in_slot = WAITS;
				beside = { { OTHER, "k-other" } };
				if (scenario == 3 && bit_a)
					beside.push_back({ WAITS_NEWER, "waits-for-disc4.iso" });
				l.renames_fail = scenario == 3 && !bit_a && bit_b;
			}
			break;
		case 5:
			l.stem = "1";
			beside = { { TOC_ALONE, "k-toc" }, { OLD, "k-old" } };
			break;
		case 6:
			l.stem = "1";
			in_slot = OTHER_OLD;
			beside = { { OTHER, "k-other" }, { -1, "of-set.m3u-00000000" } };
			break;
		default:
			l.stem = "auto";
			beside = { { NEW, "k-new" }, { WAITS_NEWER, "waits-for-disc4.iso" }, { COUNT_END, "k-count" } };
			break;
		}
		l.slot = folder() / (l.stem + ".sta");
		auto bytes_for = [&] (int k) {
			// the newer sometimes saw less than the older's count: it may not replace it
			const std::uint64_t seen = k == NEW && bit_b ? now - 121 * 60'000'000ull : owner_record::stamp::SEEN_ALL;
			return k < 0 ? input : state(k, now, seen, bit_a);
		};
		const bytes slot_bytes = bytes_for(in_slot);
		put(l.slot, slot_bytes);
		if (in_slot >= 0)
			l.placed.push_back({ in_slot, slot_bytes });
		for (const spot &s : beside)
		{
			const bytes b = bytes_for(s.k);
			put(folder() / (l.stem + "." + s.tag + ".sta"), b);
			if (s.k >= 0)
				l.placed.push_back({ s.k, b });
		}
		// a kept name that is a link out of the folder, to this game's older state
		if ((scenario == 0 || scenario == 2) && bit_a)
		{
			std::filesystem::create_directories(outside());
			l.linked = state(OLD, now - 1000);
			put(outside() / "kept.sta", l.linked);
			std::error_code err;
			std::filesystem::create_symlink(outside() / "kept.sta", folder() / (l.stem + ".of-link.sta"), err);
		}
		// every name the slot's state would be kept under taken
		if (scenario == 4)
		{
			const std::string tag = l.stem == "auto" ? slot_keeper::waiting_tag("disc4.iso")
					: keeper.tag_of(keeper.look_at(l.slot.string()), slot_keeper::kept_as::GAME);
			for (int n = 1; n <= util::ASIDE_NAMES; n++)
				std::ofstream(util::aside_path(l.slot.string(), tag, n));
		}

		// the load
		statefuzz::kept_states before = statefuzz::kept_states::of(folder(), &keeper);
		statefuzz::disc_machine::start_step();
		if (l.renames_fail)
			testhost_vfs::fail(testhost_vfs::RENAME, 0, EACCES);
		rm.immediate_load(l.stem.c_str());
		const bool renamed = testhost_vfs::count(testhost_vfs::RENAME) > 0;
		const save_error result = rm.last_saveload_result();
		const int k = result == STATERR_NONE ? loaded() : -2;
		check("keeper's load", before, l, false);
		statefuzz::kept_states after = statefuzz::kept_states::of(folder(), &keeper);
		const bytes slot_now = statefuzz::run_on_machine::file_bytes(l.slot);
		if (result == STATERR_NONE)
		{
			check_loaded("keeper's load", l, k);
			// none of the try's loaded: the input, where it lay or moved into the
			// slot, which is no other game's either
			l.own.push_back(k >= 0 ? *l.of(k) : input);
			if (k < 0)
			{
				testhost_vfs::reset();
				put(m.dir / "looked-at.sta", input);
				const slot_keeper::look look = keeper.look_at((m.dir / "looked-at.sta").string());
				std::filesystem::remove(m.dir / "looked-at.sta");
				if (look.recorded() && disk_control::host_media().state_owner(rm, look.owner).is == media_host::whose::ANOTHER_GAME)
					statefuzz::run_on_machine::finding("keeper's load", "a state of another game was loaded");
			}
			if (k >= 0 && in_slot != k && slot_now == *l.of(k))
				statefuzz::reach::count(std::string("keeper: taken back: ") + names[k]);
			if (k == -1 && in_slot >= 0 && slot_now == input)
				statefuzz::reach::count("keeper: taken back: the input");
			if (k >= 0 && in_slot != k && slot_now == slot_bytes)
				statefuzz::reach::count("keeper: resumed where it lies");
			for (int passed : { FUTURE, COUNT_END, OTHER, TOC_ALONE })
				if (l.has(passed) && k != passed)
					statefuzz::reach::count(std::string("keeper: passed over: ") + names[passed]);
		}
		for (const auto &f : waiting_files(after, l))
			if (!before.at(f.path) || before.at(f.path)->data != f.data)
				statefuzz::reach::count("keeper: kept to wait for its disc");
		if (l.stem == "auto" && in_slot == WAITS && result != STATERR_NONE)
		{
			const auto waits = waiting_files(after, l);
			const bool slot_waits = std::any_of(waits.begin(), waits.end(), [&] (const auto &f) { return f.data == slot_bytes; });
			if (slot_waits && !statefuzz::kept_states::bytes_of(l.slot).size())
				statefuzz::reach::count("keeper: the auto slot's state waits for its disc");
			if (slot_now == slot_bytes && l.has(WAITS_NEWER) && waits.size() == 1 && waits[0].data == *l.of(WAITS_NEWER)
					&& keeper.session().waiting == waits[0].path.string())
				statefuzz::reach::count("keeper: a newer state for its disc stays");
			if (slot_now == slot_bytes && scenario == 4)
				statefuzz::reach::count("keeper: every name taken, the auto slot stays");
			if (slot_now == slot_bytes && l.renames_fail && renamed && waits.empty())
				statefuzz::reach::count("keeper: its rename failed, the auto slot stays");
		}

		// the disc a state waits for, mounted mid-session
		if (const std::string waiting = keeper.session().waiting; !waiting.empty())
		{
			statefuzz::reach::count("keeper: a state waits for its disc");
			before = std::move(after);
			statefuzz::disc_machine::again();
			const attotime was = rm.scheduler().time();
			d.drive->load(d.added);
			if (rm.saveload_pending())
				rm.handle_saveload();
			const bool resumed = rm.last_saveload_result() == STATERR_NONE && rm.scheduler().time() != was;
			check("mid-session resume", before, l, false);
			after = statefuzz::kept_states::of(folder(), &keeper);
			if (resumed)
			{
				const int w = loaded();
				check_loaded("mid-session resume", l, w);
				if (w == WAITS || w == WAITS_NEWER)
				{
					statefuzz::reach::count("keeper: resumed once its disc is in");
					l.own.push_back(*l.of(w));
					if (statefuzz::run_on_machine::file_bytes(folder() / "auto.sta") == *l.of(w))
						statefuzz::reach::count("keeper: the resumed state is the auto slot again");
				}
				// a state of none of the try's: the session's own, kept before the resume
				for (const auto &f : after.files)
					if (f.path.filename().string().starts_with("auto.") && !before.at(f.path) && f.state && !before.holding(f.data))
					{
						statefuzz::reach::count("keeper: the session until now is kept");
						l.own.push_back(f.data);
					}
			}
		}

		// a save over the slot
		before = std::move(after);
		statefuzz::disc_machine::again();
		rm.immediate_save(l.stem.c_str());
		check("keeper's save", before, l, true);
		after = statefuzz::kept_states::of(folder(), &keeper);
		if (in_slot == OTHER_OLD && !after.holding(*l.of(OTHER_OLD)) && after.holding(*l.of(OTHER)))
			statefuzz::reach::count("keeper: at a save, a newer one of its key stays");
		if (scenario == 4 && l.stem == "1" && statefuzz::run_on_machine::file_bytes(l.slot) == slot_bytes)
			statefuzz::reach::count("keeper: at a save, every name taken, the slot stays");
		testhost_vfs::reset();
		clear();
	}

	statefuzz::run_on_machine &m;
	media_host::owner ours;
	media_host::owner owners[VARIANTS];
	bytes bodies[VARIANTS];
	attotime when[VARIANTS];
};

struct slot_machine
{
	// the slot is the same on both machines; only its disc record differs
	slot_machine(statefuzz::run_on_machine &machine, bool with_discs) : m(machine), discs(with_discs)
	{
		m.r.machine->immediate_save("1");
		valid = contents();
		std::filesystem::remove(m.slot);
		// a disc record ends the slot where the host keeps a disc list
		std::size_t end = valid.size();
		const std::string magic = end >= 20 ? std::string(valid.end() - 20, valid.end() - 12) : std::string();
		if (end >= 12 && (std::string(valid.end() - 8, valid.end()) == "CDIGAME1" || std::string(valid.end() - 8, valid.end()) == "CDIGAME2"))
		{
			// today's: the record, its length and the magic
			std::uint32_t length = 0;
			for (int i = 0; i < 4; i++)
				length |= std::uint32_t(valid[valid.size() - 12 + std::size_t(i)]) << (8 * i);
			end -= 12 + length;
		}
		else if (magic == "CDIDISC1" || magic == "CDIDISC2" || magic == "CDIPLACE" || magic == "CDIMEDIA")
		{
			std::uint32_t name = 0;
			for (int i = 0; i < 4; i++)
				name |= std::uint32_t(valid[valid.size() - 4 + std::size_t(i)]) << (8 * i);
			end -= 20 + name;
		}
		// the sound block's footer's last word is the block's compressed length
		if (end < 16 || std::string(valid.begin() + std::ptrdiff_t(end) - 16, valid.begin() + std::ptrdiff_t(end) - 8) != "SNDBLOCK")
			std::abort();
		std::uint32_t compressed = 0;
		for (int i = 0; i < 4; i++)
			compressed |= std::uint32_t(valid[end - 4 + std::size_t(i)]) << (8 * i);
		items.assign(valid.begin(), valid.begin() + std::ptrdiff_t(end) - 16 - std::ptrdiff_t(compressed));
		record.assign(valid.begin() + std::ptrdiff_t(end), valid.end());
		if (discs)
		{
			const statefuzz::disc_machine &d = statefuzz::disc_machine::running();
			another.assign(valid.begin(), valid.begin() + std::ptrdiff_t(end));
			// a game whose first disc this content lacks
			media_host::owner game = d.owner_of(d.added, d.added, "disc4.iso");
			game.game.name = "other.m3u";
			const bytes theirs = game_record(game);
			another.insert(another.end(), theirs.begin(), theirs.end());
			keeper = std::make_unique<keeper_tries>(m);
		}
	}

	bytes contents() const
	{
		std::ifstream in(m.slot, std::ios::binary);
		return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	// the slot's folder, where every name of the slot's ("1.sta", and
	// those kept beside it, "1.TAG.sta") is the try's own
	std::vector<std::filesystem::path> beside_slot() const
	{
		std::vector<std::filesystem::path> out;
		std::error_code err;
		for (const auto &e : std::filesystem::directory_iterator(m.slot.parent_path(), err))
			if (e.path().filename().string().starts_with("1.") && e.path() != m.slot)
				out.push_back(e.path());
		return out;
	}
	void clear_folder() const
	{
		std::error_code err;
		std::filesystem::remove(m.slot, err);
		for (const auto &path : beside_slot())
			std::filesystem::remove(path, err);
	}
	static void put(const std::filesystem::path &path, const bytes &data) { statefuzz::run_on_machine::put_bytes(path, data); }
	static bytes file_bytes(const std::filesystem::path &path) { return statefuzz::run_on_machine::file_bytes(path); }

	// what a state kept beside its slot was kept as, by its name's tag
	static void count_kept(const char *when, const std::filesystem::path &path)
	{
		const std::string tag = path.filename().string().substr(2);
		const char *kind = "another tag";
		for (const char *known : { "of-disc-", "of-", "waits-for-", "untold", "unread", "refused" })
			if (tag.starts_with(known))
			{
				kind = known;
				break;
			}
		statefuzz::reach::count(std::string(when) + " kept beside: " + kind);
	}

	// The slot holds `data` as the step starts, a session of its own; on the
	// disc machine, where `beside` says, a state is kept beside it: 1, the machine's own (this
	// game's, its disc in), which the load takes back where the slot's is
	// not this game's state that runs; 2, `data` itself beside another
	// game's slot, which the load takes back where it is this game's and
	// runs.
	void try_load(const bytes &data, unsigned beside)
	{
		m.restore();
		if (discs)
			statefuzz::disc_machine::start_step();
		const std::filesystem::path kept = m.slot.parent_path() / (beside == 1 ? "1.waits-for-disc1.iso.sta" : "1.of-set-m3u-00000000.sta");
		if (beside == 2)
		{
			put(m.slot, another);
			put(kept, data);
		}
		else
		{
			put(m.slot, data);
			if (beside == 1)
				put(kept, valid);
		}
		const unsigned changes = statefuzz::disc_machine::drive_changes();
		// the carry-over's question of the slot, which opens no disc the
		// record does not name and changes nothing; asked in one try of two,
		// so that in the other the load's check is the first to read a disc
		if (discs && ask_owner && state_disc::state_file_of(m.slot.string(), disk_control::images) == state_disc::belongs::NOT_NOW)
			statefuzz::reach::count("slot's owner: not now");
		m.r.machine->immediate_load("1");
		// the slot holds what was kept beside it: the take-back moved it there
		const bytes now = file_bytes(m.slot);
		if (beside && now != (beside == 1 ? data : another) && now == (beside == 1 ? valid : data))
		{
			statefuzz::reach::count(beside == 1 ? "newest taken back: the machine's own" : "newest taken back: the input");
			for (const auto &path : beside_slot())
				count_kept("at the take-back,", path);
		}
		if (m.r.machine->last_saveload_result() == STATERR_NONE)
		{
			clear_folder();
			m.run_on("slot");
			return;
		}
		// a refused slot stays where it is, for the next try to replace
		clear_folder();
		m.unchanged("slot");
		if (discs && statefuzz::disc_machine::drive_changes() != changes)
			statefuzz::run_on_machine::finding("slot", "a refused slot touched the drive");
	}

	// A save over the slot that holds `data`, as a session's first: what it
	// holds goes beside it whole, or stays where it is (the save beside it),
	// or is this game's to replace.
	void try_save(const bytes &data)
	{
		m.restore();
		if (discs)
			statefuzz::disc_machine::start_step();
		put(m.slot, data);
		m.r.machine->immediate_save("1");
		const bool stayed = file_bytes(m.slot) == data;
		for (const auto &path : beside_slot())
		{
			if (!stayed && file_bytes(path) != data)
				statefuzz::run_on_machine::finding("save", ("the state kept beside the slot as " + path.filename().string()
						+ " is not the one that was in it").c_str());
			if (!stayed)
				count_kept("at a save,", path);
		}
		clear_folder();
	}

	void try_file(const bytes &data, unsigned beside, std::uint32_t hash)
	{
		clear_folder();
		try_load(data, 0);
		if (beside)
			try_load(data, beside);
		try_save(data);
		if (keeper)
			keeper->try_input(data, hash);
	}

	void try_input(const std::uint8_t *data, std::size_t size)
	{
		const std::uint32_t hash = statefuzz::disc_machine::hash_of(data, size);
		const unsigned beside = discs ? (hash >> 7) % 3 : 0;
		ask_owner = !((hash >> 15) & 1);
		bytes file;
		if (size >= sizeof(save_manager::STATE_MAGIC) && !std::memcmp(data, save_manager::STATE_MAGIC, sizeof(save_manager::STATE_MAGIC)))
			file.assign(data, data + size);
		else
		{
			file = items;
			file.insert(file.end(), data, data + size);
		}
		if (discs)
			statefuzz::disc_machine::slot_in_run(file);
		try_file(file, beside, hash);
	}

	statefuzz::run_on_machine &m;
	bool discs;
	// the machine's own slot and its parts; the disc machine's with another
	// game's record too
	bytes valid, items, record, another;
	// the disc machine's: the keeper's folder
	std::unique_ptr<keeper_tries> keeper;
	bool ask_owner = true;
};

// A slot's disc record: the name, the magic, the identity and the name's
// length (or another length).
bytes disc_record(const std::string &name, const char *magic, std::uint64_t identity, std::uint32_t length)
{
	bytes out(name.begin(), name.end());
	out.insert(out.end(), magic, magic + 8);
	for (int i = 0; i < 8; i++)
		out.push_back(std::uint8_t(identity >> (8 * i)));
	for (int i = 0; i < 4; i++)
		out.push_back(std::uint8_t(length >> (8 * i)));
	return out;
}

// A slot's tail of today: the record of `owner` and its footer, the field
// at `at` of the record (0: the footer's length) set to `value`.
bytes game_record(const media_host::owner &owner, std::size_t at, std::uint32_t value)
{
	bytes out = owner_record::bytes_of(owner, owner_record::stamp());
	if (value)
	{
		const std::size_t field = at ? at : out.size() - 12;
		for (std::size_t i = 0; i < (at == 44 ? 2u : 4u); i++)
			out[field + i] = std::uint8_t(value >> (8 * i));
	}
	return out;
}

// the last build's record of the disc at `path`, which the list lacks
bytes last_build_at(const std::string &path)
{
	return disc_record(path, "CDIMEDIA", game_identity::path_hash(path), std::uint32_t(path.size()));
}

// the state of a game whose first disc is the one this content lacks, saved
// with the disc at `disc` (none: the drive empty)
media_host::owner another_game(const statefuzz::disc_machine &d, const std::string &disc, std::string place, std::string lay = {})
{
	media_host::owner owner = d.owner_of(d.added, disc.empty() ? d.added : disc, std::move(place), std::move(lay));
	owner.game.name = "other.m3u";
	if (disc.empty())
		owner.disc = media_host::disc();
	return owner;
}

// a disc that could not be read whole: its table of contents alone
media_host::owner toc_alone(media_host::owner owner)
{
	owner.disc.identity = 0;
	return owner;
}

// The disc machine's seeds: its intact slot, saved with the sound block's
// rings zeroed, with each kind of record.
void write_seeds(const char *folder, slot_machine &s, statefuzz::disc_machine &d)
{
	statefuzz::run_on_machine &m = d.m;
	m.restore();
	const bytes silent = m.silent_block();
	if (!m.r.sound().read_state(silent.data(), std::uint32_t(silent.size()), false))
		statefuzz::run_on_machine::finding("seeds", "the silent sound block was refused");
	m.r.machine->immediate_save("1");
	const bytes saved = s.contents();
	std::filesystem::remove(m.slot);
	m.restore();
	const bytes sound(saved.begin() + std::ptrdiff_t(s.items.size()), saved.end() - std::ptrdiff_t(s.record.size()));
	const std::uint64_t one = disk_control::media_identity();
	d.drive->load(d.two);
	const std::uint64_t two = disk_control::media_identity();
	d.drive->load(d.one);
	const struct { const char *name; bytes record; } seeds[] = {
		{ "discs_intact", game_record(d.owner_of(d.one, d.one, "disc1.iso", d.recorded_path(d.one))) },
		{ "discs_second_disc", disc_record("disc2.iso", "CDIDISC1", two, 9) },
		{ "discs_disc_not_held", disc_record("other.iso", "CDIDISC1", 0x0123456789abcdefull, 9) },
		{ "discs_gone_disc", disc_record("disc3.iso", "CDIDISC1", d.gone_identity, 9) },
		{ "discs_empty_drive", disc_record("", "CDIDISC1", 0, 0) },
		{ "discs_last_build_record", disc_record("/moved/disc1.iso", "CDIMEDIA", game_identity::path_hash("/moved/disc1.iso"), 16) },
		{ "discs_control_bytes", disc_record(std::string("dis\0c\x07\x1b[2J.iso", 14), "CDIDISC1", 0x77, 14) },
		{ "discs_folder_up", disc_record("../../etc/passwd", "CDIDISC1", 0x77, 16) },
		{ "discs_absolute_path", disc_record("/etc/passwd", "CDIDISC1", 0x77, 11) },
		{ "discs_length_past_the_file", disc_record("disc1.iso", "CDIDISC1", one, 0xfffffff0u) },
		{ "discs_place", disc_record("disc2.iso", "CDIDISC2", two, 9) },
		{ "discs_place_in_a_folder", disc_record("sub/disc2.iso", "CDIDISC2", two, 13) },
		{ "discs_place_not_held", disc_record("other.iso", "CDIDISC2", 0x0123456789abcdefull, 9) },
		{ "discs_place_folder_up", disc_record("../../disc1.iso", "CDIDISC2", one, 15) },
		{ "discs_place_absolute", disc_record("/etc/passwd", "CDIDISC2", one, 11) },
		{ "discs_place_control_bytes", disc_record(std::string("dis\0c\x07\x1b[2J.iso", 14), "CDIDISC2", one, 14) },
		{ "discs_name_without_identity", disc_record("disc1.iso", "CDIDISC2", 0, 9) },
		{ "discs_old_name_without_identity", disc_record("disc1.iso", "CDIDISC1", 0, 9) },
		{ "discs_by_place", disc_record("disc2.iso", "CDIPLACE", 0, 9) },
		{ "discs_by_place_with_identity", disc_record("disc2.iso", "CDIPLACE", two, 9) },
		{ "discs_by_place_empty", disc_record("", "CDIPLACE", 0, 0) },
		{ "discs_last_build_gone_path", disc_record("/gone/disc2.iso", "CDIMEDIA", game_identity::path_hash("/gone/disc2.iso"), 15) },
		{ "discs_last_build_moved_first", last_build_at(d.recorded_path((d.m.dir / "moved" / "disc1.iso").string())) },
		{ "discs_last_build_moved_second", last_build_at(d.recorded_path((d.m.dir / "moved" / "disc2.iso").string())) },
		{ "discs_game_another", game_record(another_game(d, d.one, "disc1.iso")) },
		{ "discs_game_another_drive_empty", game_record(another_game(d, std::string(), std::string())) },
		{ "discs_game_by_second_disc", game_record(d.owner_of(d.two, d.one, "disc1.iso")) },
		{ "discs_game_added_place", game_record(d.owner_of(d.one, d.added, "added/disc4.iso")) },
		{ "discs_game_where_it_lay", game_record(d.owner_of(d.one, d.added, "gone/disc4.iso", d.recorded_path(d.added))) },
		{ "discs_game_contents_alone", game_record(toc_alone(d.owner_of(d.one, d.two, "disc2.iso"))) },
		{ "discs_game_contents_alone_where_it_lay", game_record(toc_alone(d.owner_of(d.one, d.two, "disc2.iso", d.recorded_path(d.two)))) },
		{ "discs_game_another_where_it_lay", game_record(another_game(d, d.two, "disc2.iso", d.recorded_path(d.two))) },
		{ "discs_game_control_bytes", game_record(d.owner_of(d.one, d.added, "added/\x1b[2Jdisc4\x07\n.iso")) },
		{ "discs_game_huge_name", game_record(d.owner_of(d.one, d.two, "disc2.iso"), 44, 0xffff) },
		{ "discs_game_length_past", game_record(d.owner_of(d.one, d.two, "disc2.iso"), 0, 0xfffffff0u) },
	};
	auto slot_of = [&] (const bytes &record) {
		bytes file = s.items;
		file.insert(file.end(), sound.begin(), sound.end());
		file.insert(file.end(), record.begin(), record.end());
		return file;
	};
	for (const auto &seed : seeds)
		slot_machine::put(std::filesystem::path(folder) / seed.name, slot_of(seed.record));
	// A read fails in one try of four, and which one the input's hash says,
	// as the hash picks the keeper's layout: of these records the first of
	// a game's names (which only messages show) whose try reaches where a
	// failed read leaves the decision, or the keeper's path named.
	const struct { const char *name; media_host::owner owner; const char *reaches; } failing[] = {
		{ "discs_game_by_second_disc_read_fails", d.owner_of(d.two, d.one, "disc1.iso"), "whose: not now" },
		{ "discs_game_second_disc_read_fails", d.owner_of(d.one, d.two, "disc2.iso"), "refused: cannot be read now" },
		{ "discs_game_owner_read_fails", d.owner_of(d.two, d.two, "disc2.iso"), "slot's owner: not now" },
		{ "discs_keeper_input_taken_back", d.owner_of(d.one, d.one, "disc1.iso", d.recorded_path(d.one)), "keeper: taken back: the input" },
	};
	for (const auto &seed : failing)
	{
		media_host::owner owner = seed.owner;
		bool found = false;
		for (unsigned k = 0; k < 2000 && !found; k++)
		{
			owner.game.name = "set-" + std::to_string(k) + ".m3u";
			const bytes file = slot_of(game_record(owner));
			const unsigned before = statefuzz::reach::of(seed.reaches);
			statefuzz::plain_and_disc_machines<slot_machine>::try_on_discs(s, d, file.data(), file.size());
			if ((found = statefuzz::reach::of(seed.reaches) > before))
				slot_machine::put(std::filesystem::path(folder) / seed.name, file);
		}
		if (!found)
			std::fprintf(stderr, "no name of %s reaches \"%s\"\n", seed.name, seed.reaches);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static statefuzz::plain_and_disc_machines<slot_machine> g("fuzz_state_slot", &write_seeds);
	static const bool needs = [] {
		statefuzz::reach::need({ "whose: another game", "whose: untold", "whose: not now", "refused: stays", "refused: waits",
				"refused: aside", "refused: cannot be read now", "slot's owner: not now", "at a save, kept beside: of-",
				"at a save, kept beside: untold", "newest taken back: the machine's own", "newest taken back: the input",
				// the keeper's folder
				"keeper: taken back: newer of this game", "keeper: taken back: older of this game", "keeper: taken back: of the second disc",
				"keeper: taken back: the input", "keeper: taken back: a game known by its table of contents alone",
				"keeper: passed over: a save time in the future", "keeper: passed over: a count at its end",
				"keeper: passed over: another game's with this disc", "keeper: resumed where it lies", "keeper: its rename failed, the auto slot stays",
				"keeper: kept to wait for its disc", "keeper: the auto slot's state waits for its disc", "keeper: a newer state for its disc stays",
				"keeper: every name taken, the auto slot stays", "keeper: a state waits for its disc", "keeper: resumed once its disc is in",
				"keeper: the session until now is kept", "keeper: the resumed state is the auto slot again",
				"keeper: at a save, a newer one of its key stays", "keeper: at a save, every name taken, the slot stays" });
		return true;
	}();
	(void)needs;
	g.try_input(data, size);
	return 0;
}
