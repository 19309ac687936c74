// A state slot resumed at the start, as a session with the auto-save on
// resumes its auto slot. An input that starts with the state magic is the
// whole slot file; any other input is what follows the items of a valid
// slot (its sound block and the block's footer). Each try starts a new
// machine over the slot, beside an NVRAM file whose contents differ from
// those the slot's machine holds, runs it on, and ends it as a session
// ends (its exit's auto-save, its NVRAM).
//
// What a start may make of the slot:
// - resume it: the NVRAM file stays as it was, kept aside byte for byte
//   where the resumed machine holds other contents, which its exit writes;
// - refuse it: the machine stays at power-on and the slot is kept byte for
//   byte, where it lay (the session then writes nothing over it) or aside
//   as auto.refused.sta, where the exit saves anew.
// The same start again with one of the slot's reads failing (the one the
// input's bytes pick) must find a file that could not be read, whatever it
// holds: power-on, the slot where it lay byte for byte, nothing aside,
// nothing written over it.
//
// Then a start of the keeper's (keeper_start): the auto slot among states
// kept beside it, the input among them, with the host's disc list of one
// game, which the start's take-back and a disc added mid-session reach.
//
// The corpus holds the intact slot and slots made of it: cut in its items'
// stream, its header's signature, its sound block's footer and block,
// written by this target itself when the environment names a folder in
// KIRO_FUZZ_WRITE_SEEDS.
#include "../kept_states.h"
#include "../reach.h"
#include "../run_on_machine.h"
#include "../scratch_folder.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/machine/nvram_interface.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/media/media_host.h"
#include "emu/sound/sound_fixture.h"
#include "emu/state/owner_record.h"
#include "emu/state/save.h"
#include "emu/video/screen.h"
#include "host/kit/vfs_init.h"
#include "../../tools/testhost/vfs_instrumented.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

constexpr std::uint8_t NVRAM_FILED = 0x5a, NVRAM_SAVED = 0xa5;

// The shared NVRAM source whose contents are saved items too, so that a
// resumed machine holds the slot's contents, not the file's.
class resume_nvram_source : public statefuzz::nvram_source
{
public:
	using statefuzz::nvram_source::nvram_source;

protected:
	void device_start() override
	{
		statefuzz::nvram_source::device_start();
		save_item(NAME(data));
	}
};

[[noreturn]] void finding(const char *what)
{
	std::fprintf(stderr, "state resume fuzz finding: %s\n", what);
	std::abort();
}

using fuzzsupport::file_bytes;

void put_file(const fs::path &path, const bytes &data)
{
	std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
}

// The host's files through the instrumented table, so that a read can fail.
struct host_files
{
	retro_vfs_interface_info info{ 3, nullptr };
	host_files()
	{
		info.iface = testhost_vfs::table();
		filestream_vfs_init(&info);
		path_vfs_init(&info);
		dirent_vfs_init(&info);
	}
};

// One session: a machine with an NVRAM source, a second source, two
// speakers and a 50 Hz screen, the auto-save on.
struct session
{
	explicit session(const fs::path &dir) : r(machine_flags::SUPPORTS_SAVE)
	{
		r.tree.options.set_value("state_directory", dir.string().c_str());
		r.tree.options.set_value("statename", "%g");
		r.tree.options.set_value("nvram_directory", dir.string().c_str());
		// the configuration a session writes at its end is the try's too:
		// every start reads the same files
		r.tree.options.set_value("cfg_directory", (dir / "cfg").string().c_str());
		r.tree.options.set_int_value("autosave", 1);
		auto &left = r.tree.add<resume_nvram_source>(r.tree.root(), "left");
		left.rate = 37800;
		left.wave = [] (std::int64_t n) { return float(n % 100) / 100.0F; };
		nvram = &left;
		auto &right = r.source("right", 44100, [] (std::int64_t n) { return -float(n % 70) / 70.0F; });
		r.osd.keep = false;
		r.route(left, r.speaker("lspeaker", -0.2));
		r.route(right, r.speaker("rspeaker", 0.2));
		{
			auto config = r.tree.config.begin_configuration(r.tree.root());
			screen_device &screen = *r.tree.config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
			screen.set_raw_timing(60'000, 40, 0, 32, 30, 0, 24);
			screen.set_screen_update([] (screen_device &, bitmap_rgb32 &, const rectangle &) -> std::uint32_t { return 0; }, "blank");
		}
	}

	void start()
	{
		try
		{
			r.start();
		}
		catch (const std::exception &err)
		{
			finding((std::string("the machine did not start: ") + err.what()).c_str());
		}
	}

	bytes machine_buffer()
	{
		bytes out(std::size_t(r.machine->save().state_size()));
		if (r.machine->save().write_buffer(out.data(), out.size()) != STATERR_NONE)
			finding("the machine's state could not be written");
		return out;
	}

	// some host frames' worth, then the end of a session
	void run_and_end()
	{
		try
		{
			r.run_updates(8);
		}
		catch (const emu_fatalerror &err)
		{
			finding((std::string("the emulation stopped after the start: ") + err.what()).c_str());
		}
		r.machine->schedule_exit();
		if (r.machine->saveload_pending())
			r.machine->handle_saveload();
		r.machine->write_exit_files();
	}

	sndtest::rig r;
	resume_nvram_source *nvram = nullptr;
};

// The host's disc list of a game of one disc, for the keeper's tries: a
// state of this game and its disc runs, as one of a disc the user adds
// (disc4.iso) does once it is in; another game's stays where it is.
struct one_game_host : media_host
{
	static bool same_disc(const disc &a, const disc &b) { return a.identity == b.identity && a.toc == b.toc; }
	bool ours(const owner &o) const { return o.game.identity == drive.game.identity && o.game.toc == drive.game.toc; }
	bool runs(const owner &o) const { return ours(o) && (same_disc(o.disc, drive.disc) || (added_in && same_disc(o.disc, added))); }

	void image_changed(device_image_interface &) override {}
	bool current_owner(running_machine &, owner &out) override
	{
		out = drive;
		return true;
	}
	bool bring_back(running_machine &, const owner &wanted, refusal &why) override
	{
		if (runs(wanted))
			return true;
		if (!ours(wanted))
			why = { fate::STAYS, "it is the state of another game", std::string(), false };
		else
			why = { fate::WAITS, "it waits for its disc " + wanted.disc.name, wanted.disc.name, false };
		return false;
	}
	judged state_owner(running_machine &, const owner &recorded) override
	{
		return ours(recorded) ? judged() : judged{ whose::ANOTHER_GAME, "it is the state of another game" };
	}
	bool finds(running_machine &, const owner &wanted) override { return runs(wanted); }

	owner drive;
	disc added;
	bool added_in = false;
};

// The start's take-back: the auto slot among states kept beside it, of
// this game and another, with records a session writes and crafted ones,
// each of a body of its own (saved some frames apart: the time a start
// resumes at tells which it resumed). A start resumes this game's newest
// that runs, a waiting one whose disc is back first; another game's
// never, nor a crafted record's (a save time in the future, a count at its
// end) where one of this game runs. A state that waits for its disc
// resumes once the user adds it mid-session, the session until then kept
// beside. After each step the folder keeps what the keeper promises
// (../kept_states.h).
struct keeper_start
{
	enum variant { OLD, NEW, FUTURE, COUNT_END, OTHER, WAITS, VARIANTS };
	static constexpr const char *names[VARIANTS] = { "older of this game", "newer of this game", "a save time in the future",
			"a count at its end", "another game's with this disc", "waiting for its disc" };

	keeper_start(const fs::path &dir, const std::function<void ()> &fresh) : dir(dir), fresh_folder(fresh)
	{
		host.drive.game = { 0x1111222233334444ull, 0x5555666677778888ull, "game.cue" };
		host.drive.disc = { 0x1111222233334444ull, false, "game.iso", "game.iso", false, false, 0x5555666677778888ull };
		host.added = { 0x9999aaaabbbbccccull, false, "disc4.iso", "disc4.iso", false, false, 0xddddeeeeffff0000ull };
		for (int k = 0; k < VARIANTS; k++)
		{
			owners[k] = host.drive;
			if (k == OTHER)
				owners[k].game = { 0x0123456789abcdefull, 0x00fedcba98765432ull, "other.cue" };
			if (k == WAITS)
				owners[k].disc = host.added;
		}
		fresh_folder();
		session s(dir);
		s.r.osd.media_answer = &host;
		s.start();
		for (int k = 0; k < VARIANTS; k++)
		{
			s.r.run_updates(3);
			s.r.machine->immediate_save("auto");
			bytes file = file_bytes(slot());
			if (file.size() < 12 || std::memcmp(&file[file.size() - 8], owner_record::GAME_MAGIC, 8))
				finding("a save with the host's disc list records no game");
			std::uint32_t length = 0;
			for (int i = 0; i < 4; i++)
				length |= std::uint32_t(file[file.size() - 12 + std::size_t(i)]) << (8 * i);
			file.resize(file.size() - 12 - length);
			bodies[k] = std::move(file);
			when[k] = s.r.machine->scheduler().time();
		}
	}

	fs::path folder() const { return dir / "testroot"; }
	fs::path slot() const { return folder() / "auto.sta"; }

	static std::uint64_t now_us()
	{
		return std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
	}

	bytes state(int k, std::uint64_t now, bool count_top) const
	{
		constexpr std::uint64_t MINUTE = 60'000'000;
		static constexpr std::int64_t ago[VARIANTS] = { 120, 60, -30 * 24 * 60, 30, 10, 5 };
		owner_record::stamp stamp;
		stamp.saved = now - std::uint64_t(ago[k] * std::int64_t(MINUTE));
		stamp.count = k == COUNT_END ? (count_top ? ~std::uint64_t(0) : std::uint64_t(1) << 62) : stamp.saved;
		stamp.seen = owner_record::stamp::SEEN_ALL;
		bytes out = bodies[k];
		const bytes record = owner_record::bytes_of(owners[k], stamp);
		out.insert(out.end(), record.begin(), record.end());
		return out;
	}

	int loaded(running_machine &machine) const
	{
		for (int k = 0; k < VARIANTS; k++)
			if (machine.scheduler().time() == when[k])
				return k;
		return -1;
	}

	void check(const char *step, statefuzz::kept_states &before, session &s, const std::vector<bytes> &own)
	{
		testhost_vfs::reset();
		statefuzz::kept_states after = statefuzz::kept_states::of(folder(), nullptr);
		const std::string gone = statefuzz::kept_states::lost(before, after, s.r.machine->keeper(), dir / "looked-at.sta",
				[&own] (const statefuzz::kept_states::file &f) { return std::find(own.begin(), own.end(), f.data) != own.end(); });
		if (!gone.empty())
			finding((std::string(step) + ": the state file " + gone + " that was in the slot's folder is gone, and no newer state of its key that had seen it took its place").c_str());
	}

	void check_loaded(const char *step, int k, bool valid, bool newer)
	{
		if (k == OTHER)
			finding((std::string(step) + ": a state of another game was loaded").c_str());
		if ((k == FUTURE || k == COUNT_END) && valid)
			finding((std::string(step) + ": the state whose record holds " + names[k] + " resumed over one of this game that runs").c_str());
		if (k == OLD && newer)
			finding((std::string(step) + ": an older state of this game resumed over a newer one that runs").c_str());
	}

	void try_input(const bytes &input, std::uint32_t h)
	{
		using statefuzz::reach;
		const unsigned scenario = (h >> 5) % 4;
		const bool count_top = (h >> 7) & 1;
		const std::uint64_t now = now_us();
		fresh_folder();
		testhost_vfs::reset();
		struct spot { int k; const char *name; };
		std::vector<spot> layout;
		// -1: the input
		switch (scenario)
		{
		case 0:
			layout = { { -1, "auto.sta" }, { OLD, "auto.k-old.sta" }, { NEW, "auto.k-new.sta" }, { FUTURE, "auto.k-future.sta" },
					{ COUNT_END, "auto.k-count.sta" }, { OTHER, "auto.k-other.sta" } };
			break;
		case 1:
			// a state kept to wait for its disc, which is in at this start
			layout = { { NEW, "auto.sta" }, { WAITS, "auto.waits-for-disc4.iso.sta" }, { -1, "auto.of-game.cue-00000000.sta" } };
			break;
		case 2:
			// this game's newest waits: kept aside for its disc, which the user adds
			layout = { { OLD, "auto.sta" }, { WAITS, "auto.k-waits.sta" }, { -1, "auto.of-game.cue-00000000.sta" } };
			break;
		default:
			layout = { { FUTURE, "auto.sta" }, { -1, "auto.of-game.cue-00000000.sta" }, { COUNT_END, "auto.k-count.sta" }, { OTHER, "auto.k-other.sta" } };
			break;
		}
		std::vector<bool> placed(VARIANTS);
		for (const spot &p : layout)
		{
			put_file(folder() / p.name, p.k < 0 ? input : state(p.k, now, count_top));
			if (p.k >= 0)
				placed[std::size_t(p.k)] = true;
		}
		const bool valid = placed[OLD] || placed[NEW];
		host.added_in = scenario == 1;
		statefuzz::kept_states before = statefuzz::kept_states::of(folder(), nullptr);
		std::vector<bytes> own;

		session s(dir);
		s.r.osd.media_answer = &host;
		s.start();
		const save_error result = s.r.machine->last_saveload_result();
		const int k = result == STATERR_NONE ? loaded(*s.r.machine) : -2;
		if (result == STATERR_NONE)
		{
			check_loaded("the start", k, valid, placed[NEW]);
			own.push_back(k >= 0 ? state(k, now, count_top) : input);
			if (k >= 0)
				reach::count(std::string("keeper at the start: resumed: ") + names[k]);
			for (int passed : { FUTURE, COUNT_END, OTHER })
				if (placed[std::size_t(passed)] && k != passed)
					reach::count(std::string("keeper at the start: passed over: ") + names[passed]);
		}
		check("the start", before, s, own);

		// the disc a state waits for added mid-session
		slot_session &memory = s.r.machine->keeper().session();
		if (!memory.waiting.empty())
		{
			reach::count("keeper at the start: a state waits for its disc");
			before = statefuzz::kept_states::of(folder(), nullptr);
			host.added_in = true;
			const attotime was = s.r.machine->scheduler().time();
			s.r.machine->disc_mounted();
			if (s.r.machine->saveload_pending())
				s.r.machine->handle_saveload();
			if (s.r.machine->last_saveload_result() == STATERR_NONE && s.r.machine->scheduler().time() != was)
			{
				const int w = loaded(*s.r.machine);
				check_loaded("the mid-session resume", w, false, false);
				if (w == WAITS)
				{
					reach::count("keeper mid-session: resumed once its disc is in");
					own.push_back(state(WAITS, now, count_top));
					if (file_bytes(slot()) == own.back())
						reach::count("keeper mid-session: the resumed state is the auto slot again");
				}
				for (const auto &f : statefuzz::kept_states::of(folder(), nullptr).files)
					if (!before.at(f.path) && !before.holding(f.data) && f.path.filename().string().starts_with("auto."))
					{
						reach::count("keeper mid-session: the session until now is kept");
						own.push_back(f.data);
					}
			}
			check("the mid-session resume", before, s, own);
		}

		// the session's end: its auto-save
		before = statefuzz::kept_states::of(folder(), nullptr);
		s.run_and_end();
		check("the exit's auto-save", before, s, own);
		testhost_vfs::reset();
	}

	fs::path dir;
	std::function<void ()> fresh_folder;
	one_game_host host;
	media_host::owner owners[VARIANTS];
	bytes bodies[VARIANTS];
	attotime when[VARIANTS];
};

struct resume_target
{
	resume_target() :
		folder("fuzz_state_resume"),
		dir(folder.path / "files"),
		slot(dir / "testroot" / "auto.sta"),
		aside(dir / "testroot" / "auto.refused.sta"),
		nvram_file(dir / "testroot" / "left"),
		kept(dir / "testroot" / "left.newer")
	{
		// the machine at power-on, and its slot after it ran with other NVRAM contents
		fresh_folder();
		fs::remove(slot);
		session s(dir);
		s.start();
		power_on = s.machine_buffer();
		std::memset(s.nvram->data, NVRAM_SAVED, sizeof(s.nvram->data));
		s.r.run_updates(60);
		s.r.machine->immediate_save("auto");
		intact = file_bytes(slot);
		if (s.r.machine->last_saveload_result() != STATERR_NONE || intact.size() < save_manager::HEADER_SIZE + 16)
			finding("the intact slot could not be saved");
		// the sound block's footer ends it: its last word is the block's compressed length
		const std::size_t end = intact.size();
		if (std::memcmp(&intact[end - 16], "SNDBLOCK", 8))
			finding("the intact slot has no sound block");
		std::uint32_t compressed = 0;
		for (int i = 0; i < 4; i++)
			compressed |= std::uint32_t(intact[end - 4 + std::size_t(i)]) << (8 * i);
		items.assign(intact.begin(), intact.end() - 16 - std::ptrdiff_t(compressed));
		keeper = std::make_unique<keeper_start>(dir, [this] { fresh_folder(); });
	}

	void fresh_folder()
	{
		fs::remove_all(dir);
		fs::create_directories(dir / "testroot");
		put_file(nvram_file, bytes(16, NVRAM_FILED));
	}

	// One start over the slot, with the nth read of the host's files failing
	// (none when 0). The slot's reads, with the numbers of the host's calls.
	std::vector<unsigned> resume(const bytes &file, unsigned failing)
	{
		fresh_folder();
		put_file(slot, file);
		testhost_vfs::reset();
		if (failing)
			testhost_vfs::fail(testhost_vfs::READ, failing);
		std::vector<unsigned> reads;
		session s(dir);
		s.start();
		const std::vector<std::string> &paths = testhost_vfs::read_paths();
		for (std::size_t i = 0; i < paths.size(); i++)
			if (fs::path(paths[i]) == slot)
				reads.push_back(unsigned(i + 1));
		const save_error result = s.r.machine->last_saveload_result();
		const bool withheld = s.r.machine->kept_whole(s.r.machine->auto_slot_path());
		const bytes filed(16, NVRAM_FILED);

		if (failing)
		{
			if (result != STATERR_READ_ERROR || !withheld)
				finding(("a slot whose read (the host's read " + std::to_string(failing) + ") failed was not held as one that could not be read: result "
						+ std::to_string(int(result)) + (withheld ? "" : ", not held back")).c_str());
			if (s.machine_buffer() != power_on)
				finding("a slot whose read failed changed the machine");
		}
		else if (result == STATERR_NONE)
		{
			if (withheld)
				finding("a resumed slot is held back from the session");
			if (file_bytes(nvram_file) != filed)
				finding("the resume wrote over the NVRAM file");
			const bool differs = std::memcmp(s.nvram->data, filed.data(), filed.size()) != 0;
			if (differs && file_bytes(kept) != filed)
				finding("the NVRAM file the resumed machine differs from was not kept aside");
		}
		else
		{
			if (s.machine_buffer() != power_on)
				finding("a refused slot changed the machine");
			if (withheld ? file_bytes(slot) != file : (fs::exists(slot) || file_bytes(aside) != file))
				finding("a refused slot was not kept byte for byte");
		}
		if (fs::exists(aside) && (failing || result == STATERR_NONE))
			finding("a slot was kept aside that was not refused");

		s.run_and_end();
		if (withheld && file_bytes(slot) != file)
			finding("the session wrote over a slot it held back");
		if (fs::exists(aside) && file_bytes(aside) != file)
			finding("the slot kept aside changed");
		if (!failing && result == STATERR_NONE && fs::exists(kept) && file_bytes(kept) != filed)
			finding("the NVRAM copy kept aside changed");
		return reads;
	}

	void try_input(const std::uint8_t *data, std::size_t size)
	{
		bytes file;
		if (size >= sizeof(save_manager::STATE_MAGIC) && !std::memcmp(data, save_manager::STATE_MAGIC, sizeof(save_manager::STATE_MAGIC)))
			file.assign(data, data + size);
		else
		{
			file = items;
			file.insert(file.end(), data, data + size);
		}
		const std::vector<unsigned> reads = resume(file, 0);
		if (!reads.empty())
		{
			unsigned sum = 0;
			for (std::size_t i = 0; i < size; i++)
				sum += data[i];
			resume(file, reads[sum % reads.size()]);
		}
		// a hash of the whole input picks the keeper's layout
		std::uint32_t hash = 2166136261u;
		for (std::size_t i = 0; i < size; i++)
			hash = (hash ^ data[i]) * 16777619u;
		keeper->try_input(file, hash);
	}

	void write_seeds(const char *to)
	{
		const auto seed = [to] (const char *name, const bytes &file) { put_file(fs::path(to) / name, file); };
		seed("intact", intact);
		bytes cut(intact.begin(), intact.begin() + std::ptrdiff_t(items.size() / 2));
		seed("items_cut", cut);
		bytes signature = intact;
		signature[28] ^= 0xff;
		seed("signature_damaged", signature);
		bytes footer = intact;
		footer[footer.size() - 10] ^= 0x01;
		seed("sound_footer_damaged", footer);
		bytes block = intact;
		block[items.size() + 4] ^= 0x55;
		seed("sound_block_damaged", block);
		seed("header_only", bytes(intact.begin(), intact.begin() + save_manager::HEADER_SIZE));
	}

	host_files files;
	fuzzsupport::scratch_folder folder;
	const fs::path dir, slot, aside, nvram_file, kept;
	bytes power_on, intact, items;
	std::unique_ptr<keeper_start> keeper;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static resume_target target;
	static const bool needs = [] {
		statefuzz::reach::need({ "keeper at the start: resumed: newer of this game", "keeper at the start: resumed: waiting for its disc",
				"keeper at the start: resumed: older of this game", "keeper at the start: passed over: a save time in the future",
				"keeper at the start: passed over: a count at its end", "keeper at the start: passed over: another game's with this disc",
				"keeper at the start: a state waits for its disc", "keeper mid-session: resumed once its disc is in",
				"keeper mid-session: the resumed state is the auto slot again", "keeper mid-session: the session until now is kept" });
		return true;
	}();
	(void)needs;
	static const bool seeded = [] {
		if (const char *const folder = std::getenv("KIRO_FUZZ_WRITE_SEEDS"))
			target.write_seeds(folder);
		return true;
	}();
	(void)seeded;
	target.try_input(data, size);
	return 0;
}
