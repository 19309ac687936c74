// The started machine of run_on_machine.h with a CD-ROM drive and a clocked
// device, and the host's disc list beside it: two small discs, the first in
// the drive, and a third whose file went away after the list read it. A
// state's disc check then brings the second back, refuses a disc the list
// lacks or cannot mount (without touching the drive: every mount and
// removal is counted), and takes a state of the last build by its path or
// as the content's only disc; each try starts with the first disc in. The
// list is a content file's, set.m3u beside the discs: a state records the
// game (its first disc), and a recorded place reaches the files there, among
// them a fourth disc the list lacks, in a folder of its own, and copies of
// the first two in "moved", where a last build's record may say they lay.
// A seed records a path whole under RUN_FOLDER, which the carriers read as
// this run's folder. The host's files go through the test host's file
// table, so that an input can make one read of the try fail (see
// fail_for). What the host's disc list answers is counted (reach).
// For targets built on the host plug-in.
#ifndef KIRO_FUZZ_DISC_MACHINE_H
#define KIRO_FUZZ_DISC_MACHINE_H

#include "reach.h"
#include "run_on_machine.h"

#include "devices/imagedev/cdromimg.h"
#include "host/kit/vfs_init.h"
#include "host/plugin/content.h"
#include "host/plugin/game_identity.h"
#include "host/plugin/state_disc.h"
#include "emu/state/owner_record.h"
#include "util/disc/disc_identity.h"
#include "../tools/testhost/vfs_instrumented.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace statefuzz {

// the host's disc list, counting what reaches the drive and what it answers
struct counted_media : media_host
{
	void image_changed(device_image_interface &image) override
	{
		++changes;
		disk_control::host_media().image_changed(image);
	}
	bool current_owner(running_machine &machine, owner &out) override { return disk_control::host_media().current_owner(machine, out); }
	bool bring_back(running_machine &machine, const owner &wanted, refusal &why) override
	{
		const bool back = disk_control::host_media().bring_back(machine, wanted, why);
		if (!back)
		{
			static const char *const fates[] = { "refused: stays", "refused: waits", "refused: aside" };
			reach::count(fates[int(why.fate)]);
			if (why.why.find("cannot be read now") != std::string::npos)
				reach::count("refused: cannot be read now");
		}
		return back;
	}
	judged state_owner(running_machine &machine, const owner &recorded) override
	{
		const judged out = disk_control::host_media().state_owner(machine, recorded);
		static const char *const kinds[] = { "whose: this game", "whose: another game", "whose: untold", "whose: not now" };
		reach::count(kinds[int(out.is)]);
		return out;
	}
	bool finds(running_machine &machine, const owner &wanted) override { return disk_control::host_media().finds(machine, wanted); }
	unsigned changes = 0;
};

struct disc_machine
{
	explicit disc_machine(const char *name) :
		m(name, machine_extras{
			[] (sndtest::rig &r) {
				add_clocked_device(r);
				r.tree.config.device_add("cdrom", CDROM, 0);
			},
			[this] (running_machine &machine) { start_list(machine); } })
	{
	}

	~disc_machine()
	{
		disk_control::clear();
		disk_control::current_machine = s_saved_finder;
		s_machine = nullptr;
		s_running = nullptr;
	}

	// the first disc in, the list as it was built, nothing of the discs
	// known yet: each try a start of its own
	void reset()
	{
		game_identity::set_content(content, one, { one, two });
		read_gone();
		disk_control::images = { one, two, gone };
		disk_control::loaded = true;
		disk_control::ejected = false;
		if (!drive->is_open() || drive->filename() != one)
		{
			if (drive->load(one) != image_load_result::OK)
				run_on_machine::finding("setup", "the first disc cannot be mounted again");
		}
		disk_control::index = 0;
	}

	// the one that runs; a target's carriers are made once it started
	static const disc_machine &running() { return *s_running; }

	// the drive's mounts and removals so far
	static unsigned drive_changes() { return s_media.changes; }

	// A hash of the whole input: every mutation changes it, wherever it
	// falls (a slot's footer and a host trailer fix their last bytes).
	static std::uint32_t hash_of(const std::uint8_t *data, std::size_t size)
	{
		std::uint32_t h = 2166136261u;
		for (std::size_t i = 0; i < size; i++)
			h = (h ^ data[i]) * 16777619u;
		return h;
	}

	// One read of the try made to fail for one input in four, the input's
	// hash picking which of the first 32; for one in sixteen of the others
	// every read of the second disc fails (a disc that cannot be read now,
	// whichever read of the try comes first to it); none otherwise (false).
	// The counts start again at each try, and at each step of a try that a
	// target makes a session of its own (start_step()).
	static bool fail_for(const std::uint8_t *data, std::size_t size)
	{
		const std::uint32_t h = hash_of(data, size);
		s_failing = h % 4 ? 0 : 1u + (h >> 2) % 32;
		s_second_fails = h % 16 == 5;
		again();
		return s_failing != 0 || s_second_fails;
	}
	// the try's one failing read is armed
	static bool one_read_fails() { return s_failing != 0; }
	static void again()
	{
		testhost_vfs::reset();
		if (s_failing)
			testhost_vfs::fail(testhost_vfs::READ, s_failing);
		if (s_second_fails)
			testhost_vfs::fail_on_path(testhost_vfs::READ, "/disc2.iso", EIO);
	}
	// A step of a try that is a session of its own: the first disc in and
	// nothing of the discs known (a disc read whole is kept for the
	// content), the try's failing read armed again.
	static void start_step()
	{
		testhost_vfs::reset();
		s_running->reset();
		again();
	}

	// Where a seed records a path whole (where its disc lay, the last
	// build's path), it stands under this folder, which a try reads as its
	// own run's folder: the seeds are written by one run and read by others.
	static constexpr std::string_view RUN_FOLDER = "/@fuzz-run@";
	// `path` with the run's folder as the seeds record it
	static std::string recorded_path(const std::string &path)
	{
		const std::string dir = s_running->m.dir.generic_string();
		return path.starts_with(dir) ? std::string(RUN_FOLDER) + path.substr(dir.size()) : path;
	}
	static std::string run_path(std::string_view recorded)
	{
		if (!recorded.starts_with(RUN_FOLDER) || (recorded.size() > RUN_FOLDER.size() && recorded[RUN_FOLDER.size()] != '/'))
			return std::string(recorded);
		return s_running->m.dir.generic_string() + std::string(recorded.substr(RUN_FOLDER.size()));
	}

	// Whether bytes open with a game's record, today's or the last builds'.
	static bool game_magic(const bytes &record)
	{
		return record.size() >= 8
				&& (!std::memcmp(record.data(), owner_record::GAME_MAGIC, 8) || !std::memcmp(record.data(), owner_record::OLD_GAME_MAGIC, 8));
	}

	// Today's record of what a state belongs to, from its magic (see
	// owner_record.h), its place and where it lay under RUN_FOLDER in this
	// run's folder, the lengths told again; the rest as it was. False where
	// it is no whole record or names no such path.
	static bool record_in_run(bytes &record)
	{
		if (!game_magic(record))
			return false;
		const bool old = !std::memcmp(record.data(), owner_record::OLD_GAME_MAGIC, 8);
		auto u16_at = [&record] (std::size_t at) { return std::size_t(record[at] | (record[at + 1] << 8)); };
		// the names follow the head and, today, the game's discs
		const std::size_t head = old ? owner_record::OLD_HEAD : owner_record::HEAD;
		if (record.size() < head)
			return false;
		const std::size_t names = head + (old ? 0 : owner_record::DISC_ENTRY * u16_at(74));
		const std::size_t name = u16_at(44), place = u16_at(46), lay = u16_at(48);
		if (names + name + place + lay > record.size())
			return false;
		const auto at = record.begin() + std::ptrdiff_t(names + name);
		const std::string was_place(at, at + std::ptrdiff_t(place)), was_lay(at + std::ptrdiff_t(place), at + std::ptrdiff_t(place + lay));
		const std::string now_place = run_path(was_place), now_lay = run_path(was_lay);
		if ((now_place == was_place && now_lay == was_lay) || now_place.size() > 0xffff || now_lay.size() > 0xffff)
			return false;
		bytes out(record.begin(), at);
		out.insert(out.end(), now_place.begin(), now_place.end());
		out.insert(out.end(), now_lay.begin(), now_lay.end());
		out.insert(out.end(), at + std::ptrdiff_t(place + lay), record.end());
		for (int i = 0; i < 2; i++)
		{
			out[46 + std::size_t(i)] = std::uint8_t(now_place.size() >> (8 * i));
			out[48 + std::size_t(i)] = std::uint8_t(now_lay.size() >> (8 * i));
		}
		std::uint32_t length = 0;
		for (int i = 0; i < 4; i++)
			length |= std::uint32_t(out[8 + std::size_t(i)]) << (8 * i);
		length += std::uint32_t(out.size() - record.size());
		for (int i = 0; i < 4; i++)
			out[8 + std::size_t(i)] = std::uint8_t(length >> (8 * i));
		record = std::move(out);
		return true;
	}

	// A slot file whose record (today's, or the last build's path) names a
	// path under RUN_FOLDER: that path in this run's folder.
	static void slot_in_run(bytes &file)
	{
		auto u32_at = [&file] (std::size_t at) {
			std::uint32_t v = 0;
			for (int i = 0; i < 4; i++)
				v |= std::uint32_t(file[at + std::size_t(i)]) << (8 * i);
			return v;
		};
		auto put_u32 = [&file] (std::size_t at, std::size_t v) {
			for (int i = 0; i < 4; i++)
				file[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
		};
		if (file.size() >= 12 && game_magic(bytes(file.end() - 8, file.end())))
		{
			const bytes magic(file.end() - 8, file.end());
			const std::size_t length = u32_at(file.size() - 12);
			if (length > file.size() - 12)
				return;
			const std::size_t start = file.size() - 12 - length;
			bytes record(file.begin() + std::ptrdiff_t(start), file.end() - 12);
			if (!record_in_run(record))
				return;
			file.resize(start);
			file.insert(file.end(), record.begin(), record.end());
			file.resize(file.size() + 12);
			put_u32(file.size() - 12, record.size());
			std::memcpy(&file[file.size() - 8], magic.data(), 8);
			return;
		}
		// the last build's: the path, the magic, the path's hash, its length
		if (file.size() >= 20 && !std::memcmp(&file[file.size() - 20], "CDIMEDIA", 8))
		{
			const std::size_t length = u32_at(file.size() - 4);
			if (length > file.size() - 20)
				return;
			const std::size_t start = file.size() - 20 - length;
			const std::string was(file.begin() + std::ptrdiff_t(start), file.end() - 20), now = run_path(was);
			if (now == was)
				return;
			const bytes tail(file.end() - 20, file.end());
			file.resize(start);
			file.insert(file.end(), now.begin(), now.end());
			file.insert(file.end(), tail.begin(), tail.end());
			put_u32(file.size() - 4, now.size());
		}
	}

	// A host state whose trailer (its last `trailer` bytes) is today's
	// record naming a path under RUN_FOLDER: that path in this run's
	// folder, where it fits.
	static void blob_in_run(std::uint8_t *data, std::size_t size, std::size_t trailer)
	{
		if (size < trailer)
			return;
		std::uint8_t *const at = data + size - trailer;
		bytes record(at, at + trailer);
		std::uint32_t length = 0;
		for (int i = 0; i < 4 && record.size() >= 12; i++)
			length |= std::uint32_t(record[8 + std::size_t(i)]) << (8 * i);
		if (length < owner_record::OLD_HEAD || length > trailer)
			return;
		record.resize(length);
		if (!record_in_run(record) || record.size() > trailer)
			return;
		std::memcpy(at, record.data(), record.size());
		std::memset(at + record.size(), 0, trailer - record.size());
	}

	// What a state of the game whose first disc is at `game` records of the
	// disc at `disc`, with its place and where it lay.
	static media_host::owner owner_of(const std::string &game, const std::string &disc, std::string place, std::string lay = {})
	{
		const util::disc_identity_read g = util::read_disc_identity_of_image(game), d = util::read_disc_identity_of_image(disc);
		media_host::owner out;
		out.game = { g.identity, g.toc, "set.m3u" };
		out.disc.identity = d.identity;
		out.disc.toc = d.toc;
		out.disc.name = std::filesystem::path(disc).filename().string();
		out.disc.place = std::move(place);
		out.disc.lay = std::move(lay);
		return out;
	}

	// set while m starts: declared before it
	cdrom_image_device *drive = nullptr;
	std::string one, two, gone, added, content;
	std::uint64_t gone_identity = 0;
	run_on_machine m;

private:

	// the third disc read once while it was there, then moved away
	void read_gone()
	{
		std::ofstream(gone, std::ios::binary) << std::string(2048 * 22, '\x33');
		gone_identity = game_identity::image_identity(gone);
		std::filesystem::remove(gone);
	}

	void start_list(running_machine &machine)
	{
		static const bool files_through_table = [] {
			static retro_vfs_interface_info info{ 3, testhost_vfs::table() };
			filestream_vfs_init(&info);
			path_vfs_init(&info);
			dirent_vfs_init(&info);
			return true;
		}();
		(void)files_through_table;
		// two discs of 2048-byte frames, told apart by their bytes and lengths
		one = (m.dir / "disc1.iso").string();
		two = (m.dir / "disc2.iso").string();
		std::ofstream(one, std::ios::binary) << std::string(2048 * 20, '\x11');
		std::ofstream(two, std::ios::binary) << std::string(2048 * 24, '\x22');
		content = (m.dir / "set.m3u").string();
		std::ofstream(content) << "disc1.iso\ndisc2.iso\n";
		game_identity::set_content(content, one, { one, two });
		state_disc::set_content(content);
		// copies of the two where the last build's records say they lay
		std::filesystem::create_directories(m.dir / "moved");
		std::filesystem::copy_file(one, m.dir / "moved" / "disc1.iso");
		std::filesystem::copy_file(two, m.dir / "moved" / "disc2.iso");
		std::filesystem::create_directories(m.dir / "added");
		added = (m.dir / "added" / "disc4.iso").string();
		std::ofstream(added, std::ios::binary) << std::string(2048 * 26, '\x44');
		// read once while it was there, then moved away
		gone = (m.dir / "disc3.iso").string();
		read_gone();
		if (!gone_identity)
			run_on_machine::finding("setup", "the third disc could not be read");
		drive = machine.root_device().subdevice<cdrom_image_device>("cdrom");
		s_running = this;
		s_machine = &machine;
		s_saved_finder = disk_control::current_machine;
		disk_control::current_machine = [] { return s_machine; };
		m.r.osd.media_answer = &s_media;
		reset();
	}

	static inline counted_media s_media;
	static inline unsigned s_failing = 0;
	static inline bool s_second_fails = false;
	static inline disc_machine *s_running = nullptr;
	static inline running_machine *s_machine = nullptr;
	static inline disk_control::machine_finder s_saved_finder = nullptr;
};

// A target's carrier on both machines: each input goes to the plain one,
// then to the disc machine at the scale the input picks, its first disc in.
// The carrier is made of a machine and whether it is the disc machine; the
// disc machine's seeds are written when the environment names a folder in
// KIRO_FUZZ_WRITE_SEEDS.
template <class Carrier>
struct plain_and_disc_machines
{
	using seed_writer = void (*)(const char *folder, Carrier &carrier, disc_machine &discs);

	plain_and_disc_machines(const std::string &name, seed_writer seeds) :
		plain(name.c_str()), discs((name + "_discs").c_str()), on_plain(plain, false), on_discs(discs.m, true)
	{
		if (const char *const folder = std::getenv("KIRO_FUZZ_WRITE_SEEDS"))
			seeds(folder, on_discs, discs);
	}

	void try_input(const std::uint8_t *data, std::size_t size)
	{
		testhost_vfs::reset();
		on_plain.try_input(data, size);
		try_on_discs(on_discs, discs, data, size);
	}

	// A try of the disc machine's alone, as a seed writer may make to see
	// what an input reaches.
	static void try_on_discs(Carrier &carrier, disc_machine &discs, const std::uint8_t *data, std::size_t size)
	{
		testhost_vfs::reset();
		discs.m.set_scale(run_on_machine::scale_for(data, size));
		discs.reset();
		discs.m.reads_may_fail = disc_machine::fail_for(data, size);
		carrier.try_input(data, size);
		testhost_vfs::reset();
	}

	run_on_machine plain;
	disc_machine discs;
	Carrier on_plain, on_discs;
};

} // namespace statefuzz

#endif // KIRO_FUZZ_DISC_MACHINE_H
