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
// KIRO_FUZZ_WRITE_SEEDS. "bios_record_second" is the repacked intact slot
// whose header records a BIOS, which this machine (it has none to choose)
// leaves unread.
#include "../disc_machine.h"

#include "emu/state/owner_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using statefuzz::bytes;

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
		if (end >= 12 && std::string(valid.end() - 8, valid.end()) == "CDIGAME1")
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
	}

	bytes contents() const
	{
		std::ifstream in(m.slot, std::ios::binary);
		return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	void try_file(const bytes &data)
	{
		m.restore();
		std::ofstream(m.slot, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
		const unsigned changes = statefuzz::disc_machine::drive_changes();
		// the carry-over's question of the slot, which opens no disc the
		// record does not name and changes nothing
		if (discs)
			(void)state_disc::state_file_of(m.slot.string(), disk_control::images);
		m.r.machine->immediate_load("1");
		if (m.r.machine->last_saveload_result() == STATERR_NONE)
		{
			std::filesystem::remove(m.slot);
			m.run_on("slot");
			return;
		}
		// a refused slot stays where it is, for the next try to replace
		std::filesystem::remove(m.slot);
		m.unchanged("slot");
		if (discs && statefuzz::disc_machine::drive_changes() != changes)
			statefuzz::run_on_machine::finding("slot", "a refused slot touched the drive");
	}

	void try_input(const std::uint8_t *data, std::size_t size)
	{
		if (size >= sizeof(save_manager::STATE_MAGIC) && !std::memcmp(data, save_manager::STATE_MAGIC, sizeof(save_manager::STATE_MAGIC)))
		{
			try_file(bytes(data, data + size));
			return;
		}
		bytes behind = items;
		behind.insert(behind.end(), data, data + size);
		try_file(behind);
	}

	statefuzz::run_on_machine &m;
	bool discs;
	bytes valid, items, record;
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
bytes game_record(const media_host::owner &owner, std::size_t at = 0, std::uint32_t value = 0)
{
	bytes out = owner_record::bytes_of(owner);
	if (value)
	{
		const std::size_t field = at ? at : out.size() - 12;
		for (std::size_t i = 0; i < (at == 44 ? 2u : 4u); i++)
			out[field + i] = std::uint8_t(value >> (8 * i));
	}
	return out;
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
		{ "discs_intact", s.record },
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
		{ "discs_game_another", game_record(d.owner_of(d.two, d.one, "disc1.iso")) },
		{ "discs_game_added_place", game_record(d.owner_of(d.one, d.added, "added/disc4.iso")) },
		{ "discs_game_where_it_lay", game_record(d.owner_of(d.one, d.added, "gone/disc4.iso", d.added)) },
		{ "discs_game_contents_alone", game_record(toc_alone(d.owner_of(d.one, d.two, "disc2.iso"))) },
		{ "discs_game_control_bytes", game_record(d.owner_of(d.one, d.added, "added/\x1b[2Jdisc4\x07\n.iso")) },
		{ "discs_game_huge_name", game_record(d.owner_of(d.one, d.two, "disc2.iso"), 44, 0xffff) },
		{ "discs_game_length_past", game_record(d.owner_of(d.one, d.two, "disc2.iso"), 0, 0xfffffff0u) },
	};
	for (const auto &seed : seeds)
	{
		bytes file = s.items;
		file.insert(file.end(), sound.begin(), sound.end());
		file.insert(file.end(), seed.record.begin(), seed.record.end());
		std::ofstream(std::filesystem::path(folder) / seed.name, std::ios::binary)
				.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static statefuzz::plain_and_disc_machines<slot_machine> g("fuzz_state_slot", &write_seeds);
	g.try_input(data, size);
	return 0;
}
