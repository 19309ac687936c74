// The CD-ROM drive's discs that come through the ROM loader: a disk region
// named after the drive's owner gives a disc at start, unannounced, and a
// software-list mount takes the part's disk from the drive's own region.
#include "devices/imagedev/cdromimg.h"

#include "emu/media/romload.h"
#include "emu/media/softlist_fixture.h"
#include "emu/state/save_machine_fixture.h"
#include "util/disc/cdrom.h"
#include "util/disc/chd.h"
#include "util/disc/chd_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using savetest::machine_rig;
using savetest::scratch_dir;

namespace {

using region_probe = savetest::line_probe;

// Builds a table entry with zero in both numeric fields between hash and flags, as these disk
// tests need only name, hash and flags.
constexpr tiny_rom_entry row(const char *name, const char *hash, std::uint32_t flags)
{
	return tiny_rom_entry{ name, { hash }, 0, 0, flags };
}
constexpr std::uint32_t DISK = ROMENTRYTYPE_ROM | DISK_READONLY;
constexpr tiny_rom_entry END{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END };

// what the test root carries during one start
const tiny_rom_entry *g_roms = nullptr;
// Fills the software list while the machine is configured, so it must be set before start(). When
// empty, the machine has no list at all.
std::function<void (devtest::test_software_list &)> g_software;

// The drive sits inside a "player" device, as a drive inside a disc unit.
void region_machine(machine_config &config, device_t &root)
{
	static_cast<devtest::test_device &>(root).rom = g_roms;
	config.device_add("probe", SAVE_TEST_LINE_PROBE, 0);
	config.device_add("player", SAVE_TEST_LINE_PROBE, 0);
	cdrom_image_device *const cd = config.device_add("player:cdrom", CDROM, 0);
	cd->set_interface_name("cdi_cdrom");
	// The leading colon makes the tag absolute, since the drive sits below "player" and the probe
	// sits at the root.
	cd->media_change_cb().set(":probe", &region_probe::changed, "region_probe::changed");
	if (g_software)
	{
		auto list = std::make_unique<devtest::test_software_list>(config, "swlist", &root, 0);
		list->set_list_name("cdi");
		// The root takes ownership of the list first, and the callback then fills it through the
		// reference that append returns.
		g_software(static_cast<devtest::test_software_list &>(root.subdevices().append(std::move(list))));
	}
}

// A one-track mode 1 CD CHD and the hash text of its SHA-1.
struct cd_disk
{
	// Each frame is made from seed + k, so the frames of a disc differ, and discs with different
	// seeds can differ too.
	explicit cd_disk(std::uint32_t frames, std::uint32_t seed) : frames(frames)
	{
		chdtest::v5_image image;
		image.hunk_bytes = CD_FRAME_SIZE * 4;
		image.unit_bytes = CD_FRAME_SIZE;
		for (std::uint32_t k = 0; k < frames; k++)
		{
			const chdtest::bytes f = chdtest::cd_frame(k, true, seed + k);
			image.data.insert(image.data.end(), f.begin(), f.end());
		}
		image.metadata.push_back(chdtest::text_meta(chdtest::tag("CHT2"),
				"TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:" + std::to_string(frames) + " PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0"));
		file = chdtest::write_v5(image).file;
		// The image is written out and opened once to learn its SHA-1, which the ROM entries must
		// carry. chd is declared after tmp, so it is destroyed before the scratch folder object.
		scratch_dir tmp;
		const std::filesystem::path path = tmp.path / "probe.chd";
		write(path, file);
		chd_file chd;
		EXPECT_FALSE(chd.open(path.string()));
		sha1 = chd.sha1();
		// The S marks the digits after it as a SHA-1 in the hash text of a ROM entry.
		hash = "S" + sha1.as_string();
	}

	static void write(const std::filesystem::path &path, const chdtest::bytes &data)
	{
		// Creates missing parent folders, so tests can write straight to a nested ROM path.
		std::filesystem::create_directories(path.parent_path());
		std::ofstream out(path, std::ios::binary);
		out.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
	}

	std::uint32_t frames;
	chdtest::bytes file;
	util::sha1_t sha1;
	std::string hash;
};

struct region_rig
{
	// Only the pointer is kept, so the table must outlive the rig. The "testroot" folder is where
	// the tests put discs for the root's own regions.
	explicit region_rig(const tiny_rom_entry *roms)
	{
		g_roms = roms;
		romdir = dir.path / "roms";
		std::filesystem::create_directories(romdir / "testroot");
	}
	~region_rig()
	{
		// The machine goes first, then the callback, which may refer to a test's local disc.
		// Clearing it also keeps the list out of the next test's machine.
		rig.reset();
		g_software = nullptr;
	}

	// Builds the machine and runs it with its output captured. The rig stays alive afterwards, so
	// tests can inspect its devices.
	bool start()
	{
		devtest::capture_output out;
		const std::string rompath = romdir.string();
		rig = std::make_unique<machine_rig>(region_machine, 0, "cdimono1", [&rompath] (emu_options &opts) {
			opts.set_value("rompath", rompath);
		});
		const int exitcode = rig->machine->run(false);
		return exitcode == 0;
	}

	cdrom_image_device &cd() { return rig->device<cdrom_image_device>("player:cdrom"); }
	region_probe &probe() { return rig->device<region_probe>("probe"); }
	rom_load_manager &manager() { return rig->machine->rom_load(); }

	scratch_dir dir;
	std::filesystem::path romdir;
	std::unique_ptr<machine_rig> rig;
};

std::vector<tiny_rom_entry> disk_region(const char *region, const char *hash)
{
	// A disk region takes three entries: the region itself, the disk "disc", which is looked for
	// as disc.chd, and the end mark.
	return { row(region, nullptr, ROMENTRYTYPE_REGION | ROMREGION_DATATYPEDISK), row("disc", hash, DISK), END };
}

TEST(CdromRegion, DiskRegionOfTheOwnerIsInAtStartWithoutASignal)
{
	// a next mount that succeeds puts the start disc away, one that fails
	// leaves it in; the region's CHD stays the loader's
	for (const bool next_fails : { false, true })
	{
		SCOPED_TRACE(next_fails ? "failed next mount" : "successful next mount");
		const cd_disk disk(20, 41);
		const auto roms = disk_region("player", disk.hash.c_str());
		region_rig rig(roms.data());
		cd_disk::write(rig.romdir / "testroot" / "disc.chd", disk.file);
		ASSERT_TRUE(rig.start());
		// The region "player" belongs to the root, so the loader knows it as ":player", which is
		// also the tag of the drive's owner.
		chd_file *const region_chd = rig.manager().get_disk_handle(":player");
		ASSERT_NE(region_chd, nullptr);

		cdrom_file *const disc = rig.cd().disc_file();
		ASSERT_NE(disc, nullptr);
		EXPECT_EQ(cdrom_get_chd(disc), region_chd);
		EXPECT_EQ(cdrom_get_toc(disc)->tracks[0].frames, disk.frames);
		std::uint8_t sector[2048];
		// Frames count from 0, so the last of the 20 is frame 19.
		EXPECT_TRUE(cdrom_read_data(disc, disk.frames - 1, sector, CD_TRACK_MODE1));
		EXPECT_TRUE(rig.probe().states.empty());

		if (next_fails)
		{
			const std::filesystem::path bad = rig.dir.path / "bad.chd";
			// These 300 pattern bytes are no CHD, so the mount fails despite the file's extension.
			cd_disk::write(bad, chdtest::pattern(300, 9));
			EXPECT_EQ(rig.cd().load(bad.string()), image_load_result::FAILED);
			EXPECT_EQ(rig.cd().disc_file(), disc);
			EXPECT_TRUE(rig.probe().states.empty());
		}
		else
		{
			const std::filesystem::path iso = rig.dir.path / "data.iso";
			// Six sectors of 2048 bytes make the 6 frames expected below.
			cd_disk::write(iso, chdtest::pattern(2048 * 6, 3));
			ASSERT_EQ(rig.cd().load(iso.string()), image_load_result::OK) << rig.cd().error();
			EXPECT_EQ(cdrom_get_toc(rig.cd().disc_file())->tracks[0].frames, 6u);
			// A single 1 is expected, with no 0 before it for the start disc going out.
			EXPECT_EQ(rig.probe().states, std::vector<int>{ 1 });
		}
		std::vector<std::uint8_t> unit(CD_FRAME_SIZE);
		// read_units returns an error value, so false means success: the loader's CHD is still
		// open after the drive has let go of its disc.
		EXPECT_FALSE(region_chd->read_units(disk.frames - 1, unit.data()));
	}
}

TEST(CdromRegion, NoDiscWithoutTheOwnersRegion)
{
	const cd_disk disk(8, 5);
	struct region_case
	{
		const char *what;
		std::vector<tiny_rom_entry> roms;
		const char *loaded;    // the region the loader holds a disk for, if any
	};
	const region_case cases[] = {
		{ "no region", { END }, nullptr },
		// a region named after the drive itself, not its owner, is not the start disc
		{ "region of the drive's own tag", disk_region("player:cdrom", disk.hash.c_str()), ":player:cdrom" },
		{ "region of the root", disk_region("cdrom", disk.hash.c_str()), ":cdrom" },
	};
	for (const region_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		region_rig rig(c.roms.data());
		cd_disk::write(rig.romdir / "testroot" / "disc.chd", disk.file);
		ASSERT_TRUE(rig.start());
		if (c.loaded)
		{
			// The loader did load the disk, so the empty drive below comes from the region's name
			// and not from a missing file.
			EXPECT_NE(rig.manager().get_disk_handle(c.loaded), nullptr);
		}
		EXPECT_EQ(rig.cd().disc_file(), nullptr);
		EXPECT_FALSE(rig.cd().exists());
		EXPECT_TRUE(rig.probe().states.empty());
	}
}

TEST(CdromRegion, ReportsTheRomLoaderForSoftwareLists)
{
	const tiny_rom_entry roms[] = { END };
	region_rig rig(roms);
	ASSERT_TRUE(rig.start());
	EXPECT_EQ(&rig.cd().get_software_list_loader(), &rom_software_list_loader::instance());
}

TEST(CdromRegion, SoftwareMountTakesThePartsDisk)
{
	const cd_disk disk(12, 90);
	// Set before the rig starts, because region_machine calls it during configuration. The disc is
	// captured by reference and declared before the rig, so it outlives the machine.
	g_software = [&disk] (devtest::test_software_list &list) {
		software_info &item = list.add_item("game", "A game", "Philips", "1992", "");
		// The interface is the one region_machine gives the drive, which ties this part to it.
		software_part &part = item.add_part("cdrom", "cdi_cdrom");
		part.add_rom_entry("cdrom", "", 0, 0, ROMENTRYTYPE_REGION | ROMREGION_DATATYPEDISK);
		part.add_rom_entry("gamedisc", disk.hash, 0, 0, DISK);
		part.add_rom_entry("", "", 0, 0, ROMENTRYTYPE_END);
	};
	const tiny_rom_entry roms[] = { END };
	region_rig rig(roms);
	// The path follows list name, item name and disk name under the ROM folder, unlike the root's
	// own discs in "testroot".
	cd_disk::write(rig.romdir / "cdi" / "game" / "gamedisc.chd", disk.file);
	ASSERT_TRUE(rig.start());
	ASSERT_EQ(rig.cd().disc_file(), nullptr);

	ASSERT_EQ(rig.cd().load_software("game"), image_load_result::OK) << rig.cd().error();
	EXPECT_TRUE(rig.cd().loaded_through_softlist());
	// The drive's tag ":player:cdrom" comes first, then the part's region "cdrom".
	chd_file *const chd = rig.manager().get_disk_handle(":player:cdrom:cdrom");
	ASSERT_NE(chd, nullptr);
	ASSERT_NE(rig.cd().disc_file(), nullptr);
	EXPECT_EQ(cdrom_get_chd(rig.cd().disc_file()), chd);
	EXPECT_EQ(cdrom_get_toc(rig.cd().disc_file())->tracks[0].frames, disk.frames);
	EXPECT_EQ(rig.probe().states, std::vector<int>{ 1 });

	rig.cd().unload();
	EXPECT_EQ(rig.cd().disc_file(), nullptr);
	// The probe keeps its whole history, so the 1 of the mount is still there before the 0 of the
	// removal.
	EXPECT_EQ(rig.probe().states, (std::vector<int>{ 1, 0 }));
}

} // anonymous namespace
