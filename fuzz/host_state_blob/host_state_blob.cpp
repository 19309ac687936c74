// The host state blob's restore on arbitrary bytes, into a started machine
// (../run_on_machine.h) that starts each try intact: a refused blob changes
// nothing; an accepted one leaves a state that saves and restores again,
// and runs on for some host frames, which must neither stop nor fall
// silent. An input longer than the machine state is tried whole and as the
// short form too, its machine state alone.
//
// Each input goes to two machines: the plain one, and one with a CD-ROM
// drive, the host's list of two discs and a clocked device
// (../disc_machine.h), run at a clock scale the input's bytes pick, where
// the trailer's disc is brought back before the blob is applied (or the
// blob refused when the list lacks it) and announced to the drive after.
// There a read of the try fails for one input in four, and a trailer whose
// seed records a path whole under the run folder reads it in this run's
// (../disc_machine.h). With KIRO_FUZZ_COUNT_REACH set, the refusals of the
// state's disc are counted by kind, and said at the end.
//
// Besides the older inputs, the corpus holds the intact blob (its sound
// block's rings zeroed, so that the file packs small), its short form, the
// short forms of the state buffer target's states with moved times and
// frame periods, and blobs whose sound block holds a ring sample that is no
// number or a downmix leftover past a step. The inputs named "discs_..."
// are the disc machine's intact blob and that blob with other trailers (the
// second disc, the last build's magic with a path the list lacks), their
// sound blocks' rings zeroed, written by this target itself when the
// environment names a folder in KIRO_FUZZ_WRITE_SEEDS. Trailers of every
// form: a disc and its place, a disc known by its place alone, the older
// 16-byte ones, and damaged ones (a place with no identity, an identity
// under the place magic, "..", an absolute place, control bytes, a length
// past the trailer). An accepted blob is
// taken as a host's load at start: the machine's NVRAM file, which differs,
// is kept aside. "bios_record_second" is the intact blob whose header
// records a BIOS, which this machine (it has none to choose) leaves unread.
#include "../disc_machine.h"

#include "emu/state/owner_record.h"
#include "host/plugin/state_blob.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

void ignore_trailer(const std::uint8_t *, std::size_t) {}

// The host's own bring-back, its refusals counted by what they say: the
// host state path asks the disc list itself, not the machine's media host.
bool counted_bring_back(const std::uint8_t *trailer, std::size_t length, std::string &why)
{
	if (disk_control::bring_back_state_disc(trailer, length, why))
		return true;
	using statefuzz::reach;
	if (why.find("cannot be read now") != std::string::npos)
		reach::count("refused: cannot be read now");
	if (why.starts_with("it waits for"))
		reach::count("refused: waits");
	else if (why.find("cannot be told") != std::string::npos)
		reach::count("refused: aside");
	else
		reach::count("refused: stays");
	return false;
}

struct blob_machine
{
	// with_discs: the disc list checks and announces the trailer's disc
	blob_machine(statefuzz::run_on_machine &machine, bool with_discs) :
		m(machine), blocks(*m.r.machine), discs(with_discs)
	{
		before.resize(std::size_t(host_state::blob_size(blocks)));
		after.resize(before.size());
		take(before);
		if (discs)
		{
			// the auto slot's state of this game, of a disc the list lacks
			// (where it lay is not recorded): the user adds it
			const statefuzz::disc_machine &d = statefuzz::disc_machine::running();
			media_host::owner owner;
			if (!disk_control::host_media().current_owner(*m.r.machine, owner))
				statefuzz::run_on_machine::finding("setup", "the disc machine's state belongs to nothing");
			owner.disc = statefuzz::disc_machine::owner_of(d.one, d.added, "disc4.iso").disc;
			m.r.machine->immediate_save("auto");
			waiting = statefuzz::run_on_machine::file_bytes(auto_slot());
			std::filesystem::remove(auto_slot());
			if (waiting.size() < 12 || std::memcmp(&waiting[waiting.size() - 8], owner_record::GAME_MAGIC, 8))
				statefuzz::run_on_machine::finding("setup", "a save of the disc machine records no game");
			std::uint32_t length = 0;
			for (int i = 0; i < 4; i++)
				length |= std::uint32_t(waiting[waiting.size() - 12 + std::size_t(i)]) << (8 * i);
			waiting.resize(waiting.size() - 12 - length);
			const statefuzz::bytes record = owner_record::bytes_of(owner, { 1, 1, owner_record::stamp::SEEN_ALL });
			waiting.insert(waiting.end(), record.begin(), record.end());
			m.restore();
		}
	}

	std::filesystem::path auto_slot() const { return m.slot.parent_path() / "auto.sta"; }
	void clear_auto() const
	{
		std::error_code err;
		for (const auto &e : std::filesystem::directory_iterator(m.slot.parent_path(), err))
			if (e.path().filename().string().starts_with("auto."))
				std::filesystem::remove(e.path(), err);
	}

	void take(std::vector<std::uint8_t> &out)
	{
		// the disc machine's as the host's save makes it
		if (!(discs ? host_state::save(blocks, out.data(), out.size(), disk_control::drive_record())
				: host_state::save(blocks, out.data(), out.size(), std::uint64_t(7))))
			statefuzz::run_on_machine::finding("setup", "the blob could not be saved");
	}

	bool restore(const std::uint8_t *data, std::size_t size, std::string *why = nullptr)
	{
		if (!discs)
			return host_state::restore(blocks, data, size, &ignore_trailer, why);
		return host_state::restore(blocks, data, size, &disk_control::restored, why, &counted_bring_back);
	}

	void try_blob(const std::uint8_t *data, std::size_t size, const char *form)
	{
		m.restore();
		// a state that waits for its disc: the auto slot's, refused at its
		// load and kept aside to wait
		if (with_waiting)
		{
			statefuzz::disc_machine::again();
			statefuzz::run_on_machine::put_bytes(auto_slot(), waiting);
			{
				const statefuzz::reach::unheard setup;
				m.r.machine->immediate_load("auto");
			}
			statefuzz::disc_machine::again();
			if (!m.r.machine->keeper().session().waiting.empty())
				statefuzz::reach::count("a state waits for its disc as a host state loads");
		}
		// the machine as the try finds it, at its scale and with its disc
		take(before);
		const unsigned changes = statefuzz::disc_machine::drive_changes();
		const bool ok = restore(data, size);
		// the host's state is what the machine runs: no state of the
		// folder's loads over it, whichever disc its trailer brought back
		if (m.r.machine->saveload_pending())
			statefuzz::run_on_machine::finding(form, "a host state's load leaves a load of a slot pending, which replaces it");
		if (with_waiting && statefuzz::disc_machine::drive_changes() != changes)
			statefuzz::reach::count("a host state brings back a disc as a state waits");
		clear_auto();
		take(after);
		if (!ok)
		{
			// the save manager may have refused after the input block was
			// applied: it must have been put back. Where a read of the try
			// may fail, the record of the drive's game the trailer holds may
			// have been of a failed read, which the check's decision read
			// again: a save now knows better what it belongs to
			const std::size_t compared = m.reads_may_fail ? after.size() - host_state::TRAILER_SIZE : after.size();
			if (!std::equal(after.begin(), after.begin() + std::ptrdiff_t(compared), before.begin()))
				statefuzz::run_on_machine::finding(form, "a refused blob changed the machine");
			if (statefuzz::disc_machine::drive_changes() != changes)
				statefuzz::run_on_machine::finding(form, "a refused blob touched the drive");
			return;
		}
		std::string why;
		if (!restore(after.data(), after.size(), &why))
			statefuzz::run_on_machine::finding(form, ("a blob saved after a restore was refused: " + why).c_str());
		// as a host's load at start
		m.resume_nvram(form);
		m.run_on(form);
	}

	void try_input(const std::uint8_t *data, std::size_t size)
	{
		static const std::uint8_t none = 0;
		// the input's own bytes pick it, not this run's folder (not where one
		// read of the try fails: the set-up's reads would move it)
		with_waiting = discs && (statefuzz::disc_machine::hash_of(data, size) >> 20) & 1 && !statefuzz::disc_machine::one_read_fails();
		if (discs && size >= host_state::TRAILER_SIZE)
		{
			// where the seed's trailer says its disc lay: in this run's folder
			in_run.assign(data, data + size);
			statefuzz::disc_machine::blob_in_run(in_run.data(), in_run.size(), host_state::TRAILER_SIZE);
			data = in_run.data();
		}

		try_blob(size ? data : &none, size, "blob");
		const std::size_t machine = std::size_t(blocks.machine_size());
		if (size > machine)
			try_blob(data, machine, "short form");
	}

	statefuzz::run_on_machine &m;
	host_state::machine_blocks blocks;
	bool discs;
	std::vector<std::uint8_t> before, after, in_run;
	// the disc machine's: the auto slot's state that waits for its disc
	statefuzz::bytes waiting;
	bool with_waiting = false;
};

// The disc machine's seeds: its intact blob, the sound block's rings
// zeroed behind the block's header, with each kind of trailer: the older
// ones of a disc, and today's of what the state belongs to (a place too
// long for the trailer is cut to its file name).
void write_seeds(const char *folder, blob_machine &b, statefuzz::disc_machine &d)
{
	std::vector<std::uint8_t> blob = b.before;
	const statefuzz::bytes silent = b.m.silent_block();
	std::copy(silent.begin(), silent.end(), blob.begin() + std::ptrdiff_t(b.blocks.machine_size()));
	const std::uint64_t one = disk_control::media_identity();
	d.drive->load(d.two);
	const std::uint64_t two = disk_control::media_identity();
	d.drive->load(d.one);
	const struct { const char *name; const char *magic; std::uint64_t identity; std::string place; std::uint32_t length; } seeds[] = {
		{ "discs_intact", "CDIDISC2", one, "disc1.iso", 9 },
		{ "discs_second_disc", "CDIDISC2", two, "disc2.iso", 9 },
		{ "discs_last_build_trailer", "CDIMEDIA", game_identity::path_hash("/moved/disc1.iso"), "", 0 },
		{ "discs_gone_disc", "CDIDISC2", d.gone_identity, "disc3.iso", 9 },
		{ "discs_old_trailer", "CDIDISC1", one, "", 0 },
		{ "discs_by_place", "CDIPLACE", 0, "disc2.iso", 9 },
		{ "discs_by_place_with_identity", "CDIPLACE", two, "disc2.iso", 9 },
		{ "discs_name_without_identity", "CDIDISC2", 0, "disc1.iso", 9 },
		{ "discs_place_folder_up", "CDIDISC2", one, "../../disc1.iso", 15 },
		{ "discs_place_absolute", "CDIDISC2", one, "/etc/passwd", 11 },
		{ "discs_place_control_bytes", "CDIDISC2", one, std::string("dis\x07" "c1\x1b" ".iso", 10), 10 },
		{ "discs_place_past_the_trailer", "CDIDISC2", one, "disc1.iso", 0xfffffff0u },
	};
	const std::size_t trailer = blob.size() - host_state::TRAILER_SIZE;
	for (const auto &seed : seeds)
	{
		std::fill(blob.begin() + std::ptrdiff_t(trailer), blob.end(), 0);
		std::memcpy(&blob[trailer], seed.magic, 8);
		for (int i = 0; i < 8; i++)
			blob[trailer + 8 + std::size_t(i)] = std::uint8_t(seed.identity >> (8 * i));
		// the old trailers end after the identity
		std::vector<std::uint8_t> file = blob;
		if (!std::memcmp(seed.magic, "CDIDISC1", 8) || !std::memcmp(seed.magic, "CDIMEDIA", 8))
			file.resize(trailer + 16);
		else
		{
			for (int i = 0; i < 4; i++)
				file[trailer + 16 + std::size_t(i)] = std::uint8_t(seed.length >> (8 * i));
			std::copy(seed.place.begin(), seed.place.end(), file.begin() + std::ptrdiff_t(trailer) + 20);
		}
		std::ofstream(std::filesystem::path(folder) / seed.name, std::ios::binary)
				.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
	}
	// today's: what the state belongs to
	media_host::owner unread = d.owner_of(d.one, d.two, "disc2.iso");
	unread.disc.identity = 0;
	media_host::owner unread_where_it_lay = unread;
	unread_where_it_lay.disc.lay = d.recorded_path(d.two);
	// a game whose first disc this content lacks
	media_host::owner another = d.owner_of(d.added, d.added, "disc4.iso");
	another.game.name = "other.m3u";
	const struct { const char *name; media_host::owner owner; } games[] = {
		{ "discs_game_intact", d.owner_of(d.one, d.one, "disc1.iso", d.recorded_path(d.one)) },
		{ "discs_game_another", another },
		{ "discs_game_by_second_disc", d.owner_of(d.two, d.two, "disc2.iso") },
		{ "discs_game_added_place", d.owner_of(d.one, d.added, "added/disc4.iso") },
		{ "discs_game_where_it_lay", d.owner_of(d.one, d.added, "gone/disc4.iso", d.recorded_path(d.added)) },
		{ "discs_game_contents_alone", unread },
		{ "discs_game_contents_alone_where_it_lay", unread_where_it_lay },
		{ "discs_game_place_too_long", d.owner_of(d.one, d.added, std::string(600, 'd') + "/disc4.iso") },
		{ "discs_game_control_bytes", d.owner_of(d.one, d.added, "added/\x1b[2Jdisc4\x07.iso") },
	};
	for (const auto &seed : games)
	{
		host_state::write_trailer(&blob[trailer], seed.owner);
		std::ofstream(std::filesystem::path(folder) / seed.name, std::ios::binary)
				.write(reinterpret_cast<const char *>(blob.data()), std::streamsize(blob.size()));
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static statefuzz::plain_and_disc_machines<blob_machine> g("fuzz_host_state_blob", &write_seeds);
	static const bool needs = [] {
		statefuzz::reach::need({ "refused: stays", "refused: waits", "refused: aside", "refused: cannot be read now",
				"a state waits for its disc as a host state loads", "a host state brings back a disc as a state waits" });
		return true;
	}();
	(void)needs;
	g.try_input(data, size);
	return 0;
}
