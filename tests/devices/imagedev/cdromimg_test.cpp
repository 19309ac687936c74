// The CD-ROM drive on a started machine: CUE, ISO and CHD discs mount as a
// cdrom_file, mounts and removals drive the media-change line, and files
// that are no disc are refused without a signal, leaving the disc that was in.
#include "devices/imagedev/cdromimg.h"

#include "emu/media/scripted_host_files.h"
#include "emu/state/save.h"
#include "emu/state/save_machine_fixture.h"
#include "util/disc/cdrom.h"
#include "util/disc/chd.h"
#include "util/disc/chd_writer.h"
#include "util/disc/chdcd_test_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using savetest::machine_rig;

namespace {

using media_probe = savetest::line_probe;

void drive_machine(machine_config &config, device_t &)
{
	config.device_add("probe", SAVE_TEST_LINE_PROBE, 0);
	cdrom_image_device *const cd = config.device_add("cdrom", CDROM, 0);
	cd->set_interface_name("cdi_cdrom");
	cd->media_change_cb().set("probe", &media_probe::changed, "media_probe::changed");
}

// A one-track mode 1 CHD of the given frame count and unit size.
chdtest::bytes cd_chd(std::uint32_t frames, std::uint32_t unit = CD_FRAME_SIZE)
{
	chdtest::v5_image image;
	image.hunk_bytes = unit * 4;
	image.unit_bytes = unit;
	for (std::uint32_t k = 0; k < frames; k++)
	{
		const chdtest::bytes f = chdtest::cd_frame(k, true, 77 + k);
		image.data.insert(image.data.end(), f.begin(), f.begin() + unit);
	}
	image.metadata.push_back(chdtest::text_meta(chdtest::tag("CHT2"),
			"TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:" + std::to_string(frames) + " PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0"));
	return chdtest::write_v5(image).file;
}

class CdromImage : public cdtest::scratch
{
protected:
	void SetUp() override
	{
		scratch::SetUp();
		rig = std::make_unique<machine_rig>(drive_machine, 0);
		ASSERT_TRUE(rig->start());
		cd = &rig->device<cdrom_image_device>("cdrom");
		probe = &rig->device<media_probe>("probe");
	}
	void TearDown() override
	{
		rig.reset();
		scratch::TearDown();
	}

	// a 2048-byte-sector data track of the given frames
	std::string iso(const std::string &name, std::uint32_t frames)
	{
		return write(name, cdtest::frames(5, frames, 2048));
	}
	std::string bin_cue(const std::string &name, std::uint32_t frames)
	{
		write(name + ".bin", cdtest::frames(9, frames, 2352));
		return write(name + ".cue", "FILE \"" + name + ".bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
	}

	std::unique_ptr<machine_rig> rig;
	cdrom_image_device *cd = nullptr;
	media_probe *probe = nullptr;
};

TEST_F(CdromImage, DescribesItselfAsACdromDrive)
{
	EXPECT_EQ(cd->image_type(), IO_CDROM);
	EXPECT_STREQ(cd->file_extensions(), "chd,cue,toc,nrg,gdi,iso,cdr");
	EXPECT_STREQ(cd->image_interface(), "cdi_cdrom");
	EXPECT_EQ(cd->instance_name(), "cdrom");
	EXPECT_TRUE(cd->is_readable());
	EXPECT_FALSE(cd->is_writeable() || cd->is_creatable() || cd->must_be_loaded() || cd->is_reset_on_load());
	ASSERT_EQ(cd->formatlist().size(), 1u);
	const image_device_format &format = *cd->formatlist().front();
	EXPECT_EQ(format.name(), "chdcd");
	EXPECT_EQ(format.description(), "CD-ROM drive");
	EXPECT_EQ(format.extensions().size(), 7u);
	EXPECT_EQ(cd->disc_file(), nullptr);
	EXPECT_TRUE(probe->states.empty());
}

TEST_F(CdromImage, DiscsMountAndUnmountWithTheMediaLine)
{
	const std::string paths[] = { bin_cue("game", 40), iso("data.iso", 30), write("disc.chd", cd_chd(24)) };
	const std::uint32_t frames[] = { 40, 30, 24 };
	for (int i = 0; i < 3; i++)
	{
		SCOPED_TRACE(paths[i]);
		probe->states.clear();
		ASSERT_EQ(cd->load(paths[i]), image_load_result::OK) << cd->error();
		cdrom_file *const disc = cd->disc_file();
		ASSERT_NE(disc, nullptr);
		EXPECT_EQ(cdrom_get_last_track(disc), 1);
		EXPECT_EQ(cdrom_get_toc(disc)->tracks[0].frames, frames[i]);
		std::uint8_t sector[2048];
		EXPECT_TRUE(cdrom_read_data(disc, frames[i] - 1, sector, CD_TRACK_MODE1));
		EXPECT_EQ(probe->states, std::vector<int>{ 1 });

		cd->unload();
		EXPECT_EQ(cd->disc_file(), nullptr);
		EXPECT_FALSE(cd->exists());
		EXPECT_EQ(probe->states, (std::vector<int>{ 1, 0 }));
	}
}

TEST_F(CdromImage, IsoSectorsReadBack)
{
	const std::string path = iso("data.iso", 8);
	ASSERT_EQ(cd->load(path), image_load_result::OK);
	const cdtest::bytes want = cdtest::frames(5, 8, 2048);
	std::uint8_t sector[2048];
	ASSERT_TRUE(cdrom_read_data(cd->disc_file(), 3, sector, CD_TRACK_MODE1));
	EXPECT_EQ(std::memcmp(sector, want.data() + 3 * 2048, 2048), 0);
}

TEST_F(CdromImage, SecondMountReplacesTheFirst)
{
	ASSERT_EQ(cd->load(iso("one.iso", 10)), image_load_result::OK);
	ASSERT_EQ(cd->load(write("two.chd", cd_chd(12))), image_load_result::OK);
	ASSERT_NE(cd->disc_file(), nullptr);
	EXPECT_EQ(cdrom_get_toc(cd->disc_file())->tracks[0].frames, 12u);
	EXPECT_NE(cdrom_get_chd(cd->disc_file()), nullptr);
	cd->unload();
	EXPECT_EQ(cd->disc_file(), nullptr);
}

TEST_F(CdromImage, FilesThatAreNoDiscFailAndMountNothing)
{
	struct bad_case
	{
		const char *what;
		std::string path;
		std::string says = {};   // begins the drive's error text, the tail of the load-failed message
		std::string shown = {};  // begins its screen form, where that names the files alone
	};
	const bad_case cases[] = {
		{ "truncated CHD", write("cut.chd", [] { chdtest::bytes b = cd_chd(8); b.resize(40); return b; }()) },
		{ "text named .chd", write("text.chd", std::string("not a CHD at all, just some text here\n")) },
		{ "CHD of 512-byte units", write("hd.chd", cd_chd(8, 512)) },
		// the sheet is there: the file it names is the one to blame
		{ "CUE naming a missing file", write("lost.cue", std::string("FILE \"gone.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n")),
			"Unable to open file " + path("gone.bin") + ": No such file or directory", "Not found: gone.bin" },
		{ "malformed CUE", write("junk.cue", std::string("TRACK banana\n")), "Error reading input file " + path("junk.cue") + ": ",
			"Error reading input file junk.cue: " },
		{ "ISO of no whole sector", write("tiny.iso", cdtest::bytes(1000, 0x5a)) },
		// a list of discs and a text file are no disc, whatever they hold
		{ "M3U list", write("set.m3u", std::string("data.iso\n")), "not a disc image (.chd, .cue, .toc, .nrg, .gdi, .iso, .cdr)" },
		{ "text file", write("notes.txt", std::string("TRACK MODE1\n")), "not a disc image (" },
		{ "no extension", write("disc", std::string("TRACK MODE1\n")), "not a disc image (" },
		{ "CUE naming no track", write("empty.cue", std::string("REM just a remark\n")), "it names no track" },
		{ "missing file", path("nowhere.iso"), "Error reading input file " + path("nowhere.iso") + ": No such file or directory",
			"Error reading input file nowhere.iso: No such file or directory" },
	};
	for (const bad_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		probe->states.clear();
		EXPECT_EQ(cd->load(c.path), image_load_result::FAILED);
		EXPECT_EQ(cd->disc_file(), nullptr);
		EXPECT_FALSE(cd->exists());
		EXPECT_TRUE(probe->states.empty());
		EXPECT_TRUE(cd->error_code());
		if (!c.says.empty())
		{
			EXPECT_EQ(std::string(cd->error()).rfind(c.says, 0), 0u) << cd->error();
			EXPECT_EQ(std::string(cd->error_shown()).rfind(c.shown.empty() ? c.says : c.shown, 0), 0u) << cd->error_shown();
		}
	}
	// the drive still takes a good disc afterwards
	ASSERT_EQ(cd->load(write("good.chd", cd_chd(8))), image_load_result::OK);
	EXPECT_NE(cd->disc_file(), nullptr);
}

// A disc file that is there but would not open (the image, or the track
// file its sheet names) is named with why, never as missing, at whichever
// of its opens fails; the drive takes it once it opens.
TEST_F(CdromImage, ADiscThatWouldNotOpenIsNoMissingOne)
{
	const std::string chd = write("disc.chd", cd_chd(8));
	const std::string sheet = bin_cue("game", 10);
	std::filesystem::create_directories(dir / "folder.iso");
	struct unopened
	{
		const char *what;
		std::string load;     // what is mounted
		std::string failing;  // the file whose opens fail, one at a time
		std::string says;     // how the error ends
	};
	const unopened cases[] = {
		{ "the image", chd, chd, "the host gave no reason" },
		{ "the sheet", sheet, sheet, "the host gave no reason" },
		{ "the sheet's track file", sheet, path("game.bin"), "Unable to open file " + path("game.bin") + ": the host gave no reason" },
		// refused before any open, in the words a start on it uses
		{ "a folder named as a disc", path("folder.iso"), "", "Not a file a disc can be read from (a folder)" },
	};
	auto const ends_with = [] (const std::string &text, const std::string &tail) {
		return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
	};
	for (const unopened &c : cases)
	{
		// the calls that open the file, from a mount where every open works
		std::vector<unsigned> opens;
		if (!c.failing.empty())
		{
			scripted_host_files host;
			ASSERT_EQ(cd->load(c.load), image_load_result::OK) << c.what;
			cd->unload();
			for (unsigned n = 1; unsigned call = nth_open_of(c.failing, n); n++)
				opens.push_back(call);
			ASSERT_FALSE(opens.empty()) << c.what;
		}
		else
			opens.push_back(0);
		// an open that a later way of opening makes good is no failure; every
		// failure names why, and one of the opens fails the mount
		for (int round = 0; round < 2; round++)
		{
			unsigned refused = 0;
			for (unsigned failing_open : opens)
			{
				SCOPED_TRACE(std::string(c.what) + ", open " + std::to_string(failing_open) + (round ? ", again" : ""));
				probe->states.clear();
				image_load_result result;
				{
					scripted_host_files host;
					if (failing_open)
						testhost_vfs::fail(testhost_vfs::OPEN, failing_open);
					result = cd->load(c.load);
				}
				if (result == image_load_result::OK)
				{
					EXPECT_NE(failing_open, 0u);
					cd->unload();
					probe->states.clear();
					continue;
				}
				refused++;
				EXPECT_TRUE(ends_with(cd->error(), c.says)) << cd->error();
				EXPECT_EQ(std::string(cd->error()).find("No such file"), std::string::npos) << cd->error();
				EXPECT_EQ(cd->disc_file(), nullptr);
				EXPECT_TRUE(probe->states.empty());
				if (failing_open)
				{
					ASSERT_EQ(cd->load(c.load), image_load_result::OK) << cd->error();
					cd->unload();
					probe->states.clear();
				}
			}
			EXPECT_NE(refused, 0u) << c.what;
		}
	}
}

// A mount that fails leaves the disc that was in: the same open disc, no
// signal on the media line; a good disc then replaces it as ever.
TEST_F(CdromImage, FailedMountKeepsThePreviousDisc)
{
	const std::string one = iso("one.iso", 10);
	ASSERT_EQ(cd->load(one), image_load_result::OK);
	cdrom_file *const disc = cd->disc_file();
	probe->states.clear();
	for (const std::string &bad : { write("bad.chd", cd_chd(8, 512)), write("set.m3u", std::string("one.iso\n")),
			write("lost.cue", std::string("FILE \"gone.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n")) })
	{
		SCOPED_TRACE(bad);
		EXPECT_EQ(cd->load(bad), image_load_result::FAILED);
		EXPECT_EQ(cd->disc_file(), disc);
		EXPECT_STREQ(cd->filename(), one.c_str());
		EXPECT_TRUE(probe->states.empty());
	}
	std::uint8_t sector[2048];
	EXPECT_TRUE(cdrom_read_data(cd->disc_file(), 9, sector, CD_TRACK_MODE1));

	ASSERT_EQ(cd->load(write("two.chd", cd_chd(12))), image_load_result::OK);
	EXPECT_EQ(cdrom_get_toc(cd->disc_file())->tracks[0].frames, 12u);
	EXPECT_EQ(probe->states, (std::vector<int>{ 0, 1 }));
}

// A folder whose name looks like another kind of image never decides how
// the disc in it is read.
TEST_F(CdromImage, FolderNamesNeverChooseHowADiscIsRead)
{
	write("games.gdi.collection/demo.bin", cdtest::frames(9, 6, 2352));
	const std::string cue = write("games.gdi.collection/demo.cue", "FILE \"demo.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
	const std::string in_cue_folder = write("my.cue.d/data.iso", cdtest::frames(5, 4, 2048));
	const std::string chd_in_iso_folder = write("x.iso/disc.chd", cd_chd(8));
	for (int round = 0; round < 2; round++)
		for (const std::string &p : { cue, in_cue_folder, chd_in_iso_folder })
		{
			SCOPED_TRACE(p);
			ASSERT_EQ(cd->load(p), image_load_result::OK) << cd->error();
			EXPECT_EQ(cdrom_get_last_track(cd->disc_file()), 1);
		}
	// and a list in a folder named like a disc is still no disc
	EXPECT_EQ(cd->load(write("discs.iso/set.m3u", std::string("a.iso\n"))), image_load_result::FAILED);
	EXPECT_STREQ(cd->filename(), chd_in_iso_folder.c_str());
}

// Every kind of disc image the drive lists, made by the test-disc writers:
// each mounts with the media line at 1 and reads back its last frame.
TEST_F(CdromImage, EveryListedImageKindMounts)
{
	cdtest::bytes nrg_data = cdtest::frames(1, 4, 2048);
	write("t.bin", cdtest::frames(3, 6, 2352));
	write("g1.bin", cdtest::frames(4, 3, 2352));
	struct kind_case
	{
		const char *what;
		std::string path;
		std::uint32_t frames;
		std::uint32_t track_type;
	};
	const kind_case cases[] = {
		{ "CHD", write("disc.chd", cd_chd(8)), 8, CD_TRACK_MODE1_RAW },
		{ "CUE", bin_cue("cue", 5), 5, CD_TRACK_MODE1_RAW },
		{ "cdrdao TOC", write("disc.toc", std::string("TRACK MODE2_RAW\nDATAFILE \"t.bin\" 00:00:06\n")), 6, CD_TRACK_MODE2_RAW },
		{ "Nero", write("disc.nrg", cdtest::nero_image(nrg_data, { cdtest::nero_daox(1, { { 2048, 0x0000, 0, 0, 4 * 2048 } }) })), 4, CD_TRACK_MODE1 },
		{ "GDI", write("disc.gdi", std::string("1\n1 0 4 2352 g1.bin 0\n")), 3, CD_TRACK_MODE1_RAW },
		{ "ISO", iso("disc.iso", 7), 7, CD_TRACK_MODE1 },
		{ "CDR", iso("disc.cdr", 3), 3, CD_TRACK_MODE1 },
	};
	for (const kind_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		probe->states.clear();
		ASSERT_EQ(cd->load(c.path), image_load_result::OK) << cd->error();
		cdrom_file *const disc = cd->disc_file();
		ASSERT_NE(disc, nullptr);
		EXPECT_EQ(cdrom_get_toc(disc)->tracks[0].frames, c.frames);
		EXPECT_EQ(cdrom_get_toc(disc)->tracks[0].track_type, c.track_type);
		std::uint8_t sector[2352];
		EXPECT_TRUE(cdrom_read_data(disc, c.frames - 1, sector, c.track_type));
		EXPECT_EQ(probe->states, std::vector<int>{ 1 });
		cd->unload();
	}
}

// Stopping closes the disc and signals nothing; the drive saves nothing.
TEST_F(CdromImage, StopClosesWithoutASignalAndNothingIsSaved)
{
	// only what every device saves, as the probe does
	std::vector<std::string> drive_items, probe_items;
	for (const auto &e : rig->machine->save().entries())
	{
		if (e.device == cd)
			drive_items.push_back(e.name);
		else if (e.device == probe)
			probe_items.push_back(e.name);
	}
	EXPECT_EQ(drive_items, probe_items);
	ASSERT_EQ(cd->load(write("disc.chd", cd_chd(8))), image_load_result::OK);
	probe->states.clear();
	cd->stop();
	EXPECT_EQ(cd->disc_file(), nullptr);
	EXPECT_TRUE(probe->states.empty());
}

} // anonymous namespace
