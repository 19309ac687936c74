// A disc's identity is what it holds: every container of one disc gives the
// same, another disc (another label, another track length) another; an
// image that cannot be read gives none, with the reason, and one whose read
// failed gives none until it is read whole.
#include "util/disc/disc_identity.h"

#include "emu/media/scripted_host_files.h"
#include "support/disc_writer.h"
#include "util/disc/chd.h"
#include "util/disc/chd_writer.h"
#include "util/disc/chdcd_test_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using discw::container;

discw::options form(container c, std::uint32_t iso_sector = 2352, std::uint32_t codec = 0x63646c7a)
{
	discw::options o;
	o.form = c;
	o.iso_sector = iso_sector;
	o.chd_codec = codec;
	return o;
}

// a data track of 40 frames (mode 2: a form 2 sector every 4th) and, unless
// `audio` is false, an audio track; `label` goes into sector 16
discw::disc disc_of(std::uint32_t seed, bool audio, const char *label = "CD-I LABEL", std::uint32_t frames = 40, bool mode1 = false)
{
	discw::layout l;
	l.data_frames = frames;
	l.audio_frames = audio ? 12 : 0;
	l.seed = seed;
	l.mode1 = mode1;
	discw::disc d = discw::make_disc(l);
	std::uint8_t user[discw::FORM1_DATA] = {};
	std::memcpy(user, label, std::strlen(label));
	const std::uint8_t sub[4] = { 0, 0, 0x09, 0 };
	d.tracks[0].frames[16] = mode1 ? discw::mode1_sector(16, user) : discw::mode2_form1_sector(16, sub, user);
	return d;
}

class DiscIdentity : public cdtest::scratch
{
protected:
	std::uint64_t identity_of(const discw::disc &d, const std::string &base, const discw::options &opts)
	{
		std::string error;
		const std::string path = discw::write_disc(d, dir, base, opts, error);
		EXPECT_FALSE(path.empty()) << error;
		std::string why;
		const std::uint64_t id = util::disc_identity_of_image(path, why);
		EXPECT_NE(id, 0u) << base << ": " << why;
		EXPECT_TRUE(why.empty()) << why;
		return id;
	}
};

TEST_F(DiscIdentity, EveryContainerOfOneDiscGivesTheSame)
{
	const discw::options chd = form(container::chd), chd_stored = form(container::chd, 2352, 0), cue = form(container::cue),
			motorola = form(container::cue_motorola), wave = form(container::cue_wave), toc = form(container::toc),
			nrg = form(container::nrg), nrg_tao = form(container::nrg_tao), gdi = form(container::gdi),
			iso2352 = form(container::iso, 2352), iso2336 = form(container::iso, 2336), iso2048 = form(container::iso, 2048);
	struct disc_case
	{
		const char *name;
		discw::disc d;
		std::vector<discw::options> forms;
	};
	const disc_case discs[] = {
		{ "mode 2 and audio", disc_of(3, true), { chd, chd_stored, cue, motorola, wave, toc, nrg, nrg_tao } },
		{ "mode 2", disc_of(3, false), { chd, cue, nrg, iso2352, iso2336 } },
		{ "mode 1 and audio", disc_of(3, true, "CD-I LABEL", 40, true), { chd, cue, toc, nrg, gdi } },
		{ "mode 1", disc_of(3, false, "CD-I LABEL", 40, true), { chd, cue, gdi, iso2352, iso2048 } },
	};
	std::vector<std::uint64_t> seen;
	for (const disc_case &c : discs)
	{
		SCOPED_TRACE(c.name);
		const std::string base = "d" + std::to_string(seen.size());
		const std::uint64_t first = identity_of(c.d, base, cue);
		for (std::size_t i = 0; i < c.forms.size(); i++)
			EXPECT_EQ(identity_of(c.d, base + "_" + std::to_string(i), c.forms[i]), first) << "container " << int(c.forms[i].form);
		for (std::uint64_t other : seen)
			EXPECT_NE(first, other);
		seen.push_back(first);
	}
}

// A pregap before the audio track is the same disc whether the container
// stores its frames (INDEX 00; a "V" pregap type) or only names it (a
// PREGAP line; a pregap type of its own).
TEST_F(DiscIdentity, APregapStoredOrLeftOutGivesTheSame)
{
	const std::uint32_t gap = 150;
	discw::disc stored = disc_of(3, true);
	discw::track &audio = stored.tracks[1];
	audio.frames.insert(audio.frames.begin(), gap, discw::bytes(2352, 0));
	audio.pregap = gap;
	discw::disc left_out = disc_of(3, true);
	left_out.tracks[1].pregap = gap;
	left_out.tracks[1].pregap_stored = false;
	struct pregap_case
	{
		const char *name;
		const discw::disc &d;
		discw::options form;
	};
	const pregap_case cases[] = {
		{ "CUE with INDEX 00", stored, form(container::cue) },
		{ "CUE with a PREGAP line", left_out, form(container::cue) },
		{ "CHD storing the pregap", stored, form(container::chd) },
		{ "CHD leaving it out", left_out, form(container::chd) },
	};
	const std::uint64_t first = identity_of(cases[0].d, "gap0", cases[0].form);
	for (std::size_t i = 1; i < std::size(cases); i++)
		EXPECT_EQ(identity_of(cases[i].d, "gap" + std::to_string(i), cases[i].form), first) << cases[i].name;
}

TEST_F(DiscIdentity, AnotherDiscGivesAnother)
{
	const std::uint64_t disc = identity_of(disc_of(3, true), "disc", form(container::chd));
	struct other_case
	{
		const char *name;
		discw::disc d;
	};
	const other_case others[] = {
		{ "another label", disc_of(3, true, "CD-I OTHER") },
		{ "other bytes", disc_of(4, true) },
		{ "a frame more", disc_of(3, true, "CD-I LABEL", 41) },
		{ "no audio track", disc_of(3, false) },
	};
	std::vector<std::uint64_t> seen = { disc };
	for (const other_case &o : others)
	{
		const std::uint64_t id = identity_of(o.d, std::string("other_") + std::to_string(seen.size()), form(container::cue));
		for (std::uint64_t before : seen)
			EXPECT_NE(id, before) << o.name;
		seen.push_back(id);
	}
	// the same disc written again is the same
	EXPECT_EQ(identity_of(disc_of(3, true), "again", form(container::cue)), disc);
}

TEST_F(DiscIdentity, AnImageThatCannotBeReadHasNone)
{
	write("junk.chd", cdtest::bytes(200, 0x41));
	write("gone.cue", std::string("FILE \"x.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"));
	// CD metadata that numbers its only track 2: no track 1 to read
	chdtest::v5_image track2;
	track2.hunk_bytes = 2448 * 4;
	track2.unit_bytes = 2448;
	track2.data = chdtest::bytes(2448 * 32, 0x5a);
	track2.metadata.push_back(chdtest::text_meta(chdtest::tag("CHT2"),
			"TRACK:2 TYPE:MODE1 SUBTYPE:NONE FRAMES:32 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0"));
	write("track2.chd", chdtest::write_v5(track2).file);
	for (const char *name : { "junk.chd", "gone.cue", "missing.iso", "missing.chd", "track2.chd" })
	{
		const util::disc_identity_read read = util::read_disc_identity_of_image((dir / name).string());
		EXPECT_EQ(read.identity, 0u) << name;
		EXPECT_FALSE(read.why.empty()) << name;
		// nothing failed: reading again changes nothing
		EXPECT_FALSE(read.unread) << name;
	}
	EXPECT_EQ(util::disc_identity(nullptr), 0u);
}

// Images made to mislead are no other disc: a CUE whose INDEX 01 lies past
// the frames its file holds for the track opens as none, saying so; a TOC
// whose first data track has no length is known by the label of the track
// that holds one, not by its lengths alone.
TEST_F(DiscIdentity, ACraftedImageIsNoOtherDisc)
{
	write("a.bin", cdtest::frames(1, 40, 2352));
	write("b.bin", cdtest::frames(2, 40, 2352));
	struct past_case
	{
		const char *name;
		const char *sheet;
	};
	const past_case past[] = {
		{ "far past its file", "FILE \"a.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 00 00:00:00\n    INDEX 01 70:00:00\n" },
		{ "past the next track's start", "FILE \"a.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 00 00:00:00\n    INDEX 01 00:00:30\n"
				"  TRACK 02 AUDIO\n    INDEX 01 00:00:20\n" },
	};
	for (const past_case &c : past)
	{
		write("past.cue", std::string(c.sheet));
		const util::disc_identity_read read = util::read_disc_identity_of_image(path("past.cue"));
		EXPECT_EQ(read.identity, 0u) << c.name;
		EXPECT_FALSE(read.unread) << c.name;
		EXPECT_NE(read.why.find("the INDEX 01 of track 1 lies past the frames its file holds for it"), std::string::npos) << read.why;
	}

	std::uint64_t ids[2] = {};
	for (int i = 0; i < 2; i++)
	{
		const std::string toc = std::string("CD_ROM\nTRACK MODE1_RAW\nDATAFILE \"") + (i ? "b" : "a") + ".bin\" #0 00:00:00\n"
				"TRACK MODE1_RAW\nDATAFILE \"" + (i ? "b" : "a") + ".bin\" #0 00:00:40\n";
		write("empty_first" + std::to_string(i) + ".toc", toc);
		const util::disc_identity_read read = util::read_disc_identity_of_image(path("empty_first" + std::to_string(i) + ".toc"));
		EXPECT_TRUE(read.why.empty()) << read.why;
		ids[i] = read.identity;
	}
	EXPECT_NE(ids[0], 0u);
	EXPECT_NE(ids[0], ids[1]);
}

// Whichever one read or open of an image fails, it is no other disc: it
// has no identity, says what could not be read, and read again is the disc.
TEST_F(DiscIdentity, AReadThatFailsIsNoOtherDisc)
{
	scripted_host_files files;
	std::vector<std::string> images;
	const discw::disc d = disc_of(3, true);
	for (const discw::options &o : { form(container::cue), form(container::chd), form(container::chd, 2352, 0), form(container::iso) })
	{
		std::string error;
		images.push_back(discw::write_disc(o.form == container::iso ? disc_of(3, false) : d, dir,
				"f" + std::to_string(int(o.form)) + "_" + std::to_string(o.chd_codec), o, error));
		ASSERT_FALSE(images.back().empty()) << error;
	}
	// a GD-ROM sheet: its kind is read from the sheet before the sheet is
	write("g1.bin", cdtest::frames(1, 300, 2352));
	write("g2.bin", cdtest::frames(2, 150 + 500, 2352));
	write("g3.bin", cdtest::frames(3, 1000, 2352));
	images.push_back(write("gdrom.cue", std::string("REM SINGLE-DENSITY AREA\n"
			"FILE \"g1.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
			"FILE \"g2.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n"
			"REM HIGH-DENSITY AREA\n"
			"FILE \"g3.bin\" BINARY\n  TRACK 03 MODE1/2352\n    INDEX 01 00:00:00\n")));
	for (const testhost_vfs::slot slot : { testhost_vfs::READ, testhost_vfs::OPEN })
		for (const std::string &path : images)
		{
			SCOPED_TRACE(std::string(testhost_vfs::slot_name(slot)) + " " + path);
			testhost_vfs::reset();
			const util::disc_identity_read clean = util::read_disc_identity_of_image(path);
			ASSERT_NE(clean.identity, 0u) << clean.why;
			const unsigned calls = testhost_vfs::count(slot);
			ASSERT_GT(calls, 0u);
			unsigned unread = 0;
			for (unsigned n = 1; n <= calls; n++)
			{
				testhost_vfs::reset();
				testhost_vfs::fail(slot, n);
				const util::disc_identity_read failed = util::read_disc_identity_of_image(path);
				// a read the file's buffer tries again may pass unseen
				if (failed.identity)
					EXPECT_EQ(failed.identity, clean.identity) << "call " << n;
				else
				{
					EXPECT_TRUE(failed.unread) << "call " << n << ": " << failed.why;
					EXPECT_FALSE(failed.why.empty()) << "call " << n;
					unread++;
				}
				testhost_vfs::reset();
				EXPECT_EQ(util::read_disc_identity_of_image(path).identity, clean.identity) << "after call " << n;
			}
			EXPECT_GT(unread, 0u);
		}
}

// A disc held open (as a drive holds it) whose read failed is read whole
// when asked again: the failure leaves nothing behind in its reader.
TEST_F(DiscIdentity, AnOpenDiscIsReadWholeAfterAFailedRead)
{
	scripted_host_files files;
	const discw::disc d = disc_of(3, true);
	for (const discw::options &o : { form(container::cue), form(container::chd) })
	{
		SCOPED_TRACE(int(o.form));
		std::string error;
		const std::string path = discw::write_disc(d, dir, "open" + std::to_string(int(o.form)), o, error);
		ASSERT_FALSE(path.empty()) << error;
		const std::uint64_t clean = util::read_disc_identity_of_image(path).identity;
		ASSERT_NE(clean, 0u);
		// the first reads of the sectors it is made of (of the CHD, its two
		// hunks that hold them)
		for (unsigned k = 1; k <= 2; k++)
		{
			chd_file chd;
			cdrom_file *disc = nullptr;
			if (o.form == container::chd)
			{
				ASSERT_FALSE(chd.open(path));
				disc = cdrom_open(&chd);
			}
			else
				disc = cdrom_open(path.c_str());
			ASSERT_NE(disc, nullptr);
			testhost_vfs::reset();
			testhost_vfs::fail(testhost_vfs::READ, k);
			const util::disc_identity_read failed = util::read_disc_identity(disc);
			EXPECT_EQ(failed.identity, 0u) << "read " << k;
			EXPECT_TRUE(failed.unread) << "read " << k;
			EXPECT_NE(failed.why.find("cannot be read"), std::string::npos) << failed.why;
			EXPECT_EQ(util::read_disc_identity(disc).identity, clean) << "read " << k;
			EXPECT_EQ(util::disc_identity(disc), clean);
			cdrom_close(disc);
			testhost_vfs::reset();
		}
	}
}

} // namespace
