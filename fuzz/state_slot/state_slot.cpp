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
// game's newest state may take back; and a save over the slot, which keeps
// what it holds beside it whole or saves beside it. Each starts and leaves
// the slot's folder clean. With KIRO_FUZZ_COUNT_REACH set, what the tries
// reached is said at the end (see reach in ../disc_machine.h).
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
// the decision is left "cannot be read now". "bios_record_second" is the repacked intact slot
// whose header records a BIOS, which this machine (it has none to choose)
// leaves unread.
#include "../disc_machine.h"

#include "emu/state/owner_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using statefuzz::bytes;

bytes game_record(const media_host::owner &owner, std::size_t at = 0, std::uint32_t value = 0);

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
	static void put(const std::filesystem::path &path, const bytes &data)
	{
		std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
	}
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
		// record does not name and changes nothing
		if (discs && state_disc::state_file_of(m.slot.string(), disk_control::images) == state_disc::belongs::NOT_NOW)
			statefuzz::reach::count("slot's owner: not now");
		m.r.machine->immediate_load("1");
		if (beside && !std::filesystem::exists(kept))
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

	void try_file(const bytes &data, unsigned beside)
	{
		clear_folder();
		try_load(data, 0);
		if (beside)
			try_load(data, beside);
		try_save(data);
	}

	void try_input(const std::uint8_t *data, std::size_t size)
	{
		const unsigned beside = discs ? (statefuzz::disc_machine::hash_of(data, size) >> 7) % 3 : 0;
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
		try_file(file, beside);
	}

	statefuzz::run_on_machine &m;
	bool discs;
	// the machine's own slot and its parts; the disc machine's with another
	// game's record too
	bytes valid, items, record, another;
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
	// A read fails in one try of four, and which one the input's hash says:
	// of these records the first of a game's names (which only messages
	// show) whose try reaches where a failed read leaves the decision.
	const struct { const char *name; media_host::owner owner; const char *reaches; } failing[] = {
		{ "discs_game_by_second_disc_read_fails", d.owner_of(d.two, d.one, "disc1.iso"), "whose: not now" },
		{ "discs_game_second_disc_read_fails", d.owner_of(d.one, d.two, "disc2.iso"), "refused: cannot be read now" },
		{ "discs_game_owner_read_fails", d.owner_of(d.two, d.two, "disc2.iso"), "slot's owner: not now" },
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
				"at a save, kept beside: untold", "newest taken back: the machine's own", "newest taken back: the input" });
		return true;
	}();
	(void)needs;
	g.try_input(data, size);
	return 0;
}
