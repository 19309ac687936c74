// The started machine of run_on_machine.h with a CD-ROM drive and a clocked
// device, and the host's disc list beside it: two small discs, the first in
// the drive, and a third whose file went away after the list read it. A
// state's disc check then brings the second back, refuses a disc the list
// lacks or cannot mount (without touching the drive: every mount and
// removal is counted), and takes a state of the last build by its path or
// as the content's only disc; each try starts with the first disc in. The
// list is a content file's, set.m3u beside the discs: a state records the
// game (its first disc), and a recorded place reaches the files there, among
// them a fourth disc the list lacks, in a folder of its own. The host's
// files go through the test host's file table, so that an input can make
// one read of the try fail (see fail_for).
// For targets built on the host plug-in.
#ifndef KIRO_FUZZ_DISC_MACHINE_H
#define KIRO_FUZZ_DISC_MACHINE_H

#include "run_on_machine.h"

#include "devices/imagedev/cdromimg.h"
#include "host/kit/vfs_init.h"
#include "host/plugin/content.h"
#include "host/plugin/game_identity.h"
#include "host/plugin/state_disc.h"
#include "util/disc/disc_identity.h"
#include "../tools/testhost/vfs_instrumented.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace statefuzz {

// the host's disc list, counting what reaches the drive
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
		return disk_control::host_media().bring_back(machine, wanted, why);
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
	}

	// the first disc in, the list as it was built, nothing of the discs
	// known yet: each try a start of its own
	void reset()
	{
		game_identity::set_content(content, one);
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

	// the drive's mounts and removals so far
	static unsigned drive_changes() { return s_media.changes; }

	// One read of the try made to fail where the input's last byte has its
	// top bit set: its low five bits pick which; none otherwise (false). The
	// counts start again at each try.
	static bool fail_for(const std::uint8_t *data, std::size_t size)
	{
		testhost_vfs::reset();
		if (!size || !(data[size - 1] & 0x80))
			return false;
		testhost_vfs::fail(testhost_vfs::READ, 1u + (data[size - 1] & 0x1f));
		return true;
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
		game_identity::set_content(content, one);
		state_disc::set_content(content);
		std::filesystem::create_directories(m.dir / "added");
		added = (m.dir / "added" / "disc4.iso").string();
		std::ofstream(added, std::ios::binary) << std::string(2048 * 26, '\x44');
		// read once while it was there, then moved away
		gone = (m.dir / "disc3.iso").string();
		read_gone();
		if (!gone_identity)
			run_on_machine::finding("setup", "the third disc could not be read");
		drive = machine.root_device().subdevice<cdrom_image_device>("cdrom");
		s_machine = &machine;
		s_saved_finder = disk_control::current_machine;
		disk_control::current_machine = [] { return s_machine; };
		m.r.osd.media_answer = &s_media;
		reset();
	}

	static inline counted_media s_media;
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
		discs.m.set_scale(run_on_machine::scale_for(data, size));
		discs.reset();
		discs.m.reads_may_fail = disc_machine::fail_for(data, size);
		on_discs.try_input(data, size);
		testhost_vfs::reset();
	}

	run_on_machine plain;
	disc_machine discs;
	Carrier on_plain, on_discs;
};

} // namespace statefuzz

#endif // KIRO_FUZZ_DISC_MACHINE_H
