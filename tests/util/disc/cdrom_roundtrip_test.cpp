// One disc written in every container by the project's disc writers reads
// back through cdrom_open with the same bytes at every frame of each track;
// and the writers' sectors are well-formed by checks of their own.
#include "util/disc/cdrom.h"
#include "util/disc/chd.h"

#include "support/disc_writer.h"
#include "util/disc/cdrom_ptr.h"
#include "util/disc/chd_writer.h"
#include "util/disc/chdcd_test_images.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using discw::container;
using discw::track_kind;

// Rows of the list below name only what differs from the defaults, and they do so by position, so
// a new field belongs at the end.
struct trip_case
{
	// Becomes part of the test's name, so it must be unique and hold only letters, digits and
	// underscores.
	char const *name;
	discw::options opts;
	bool mode1 = false;     // mode 1 data track instead of mode 2
	bool audio = true;
	// Must stay above 3, since the cooked read below uses frame 3.
	std::uint32_t data_frames = 21;     // a form 2 sector every 4th
};

discw::options make(container form, std::uint32_t codec = chdtest::tag("cdlz"), std::uint32_t meta = chdtest::tag("CHT2"))
{
	discw::options o;
	o.form = form;
	o.chd_codec = codec;
	o.chd_metadata = meta;
	return o;
}

discw::options iso(std::uint32_t sector)
{
	discw::options o = make(container::iso);
	o.iso_sector = sector;
	return o;
}

discw::options old_nero()
{
	discw::options o = make(container::nrg);
	o.nero_ner5 = false;
	return o;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in testing::Test a second
// time beside the one from scratch.
class CdromRoundTrip : public cdtest::scratch, public testing::WithParamInterface<trip_case> {};

TEST_P(CdromRoundTrip, EveryFrameReadsBack)
{
	trip_case const &c = GetParam();
	discw::layout l;
	l.data_frames = c.data_frames;
	l.audio_frames = c.audio ? 10 : 0;
	l.mode1 = c.mode1;
	l.seed = 7;
	discw::disc const d = discw::make_disc(l);
	std::string error;
	std::string const path = discw::write_disc(d, dir, "disc", c.opts, error);
	ASSERT_FALSE(path.empty()) << error;

	// Declared before cd so that it is destroyed after it: the CD refers to this chd_file until it
	// is closed.
	chd_file chd;
	cd_ptr cd;
	if (c.opts.form == container::chd)
	{
		ASSERT_FALSE(chd.open(path));
		cd.reset(cdrom_open(&chd));
	}
	else
		cd.reset(cdrom_open(path.c_str()));
	ASSERT_TRUE(cd);
	ASSERT_EQ(int(d.tracks.size()), cdrom_get_last_track(cd.get()));

	std::vector<std::uint8_t> buffer(CD_MAX_SECTOR_DATA);
	for (std::uint32_t t = 0; t < d.tracks.size(); ++t)
	{
		discw::track const &track = d.tracks[t];
		// Frames are addressed from the start the reader reports, so containers may lay out their
		// gaps differently.
		std::uint32_t const start = cdrom_get_track_start(cd.get(), t);
		// A container may keep only part of a sector, and only that part is compared.
		std::uint32_t const size = discw::stored_size(track.kind, c.opts);
		EXPECT_EQ(track.kind == track_kind::audio, cdrom_get_track_type(cd.get(), int(t)) == CD_TRACK_AUDIO);
		for (std::uint32_t f = 0; f < track.frames.size(); ++f)
		{
			// Wiped before each read, so bytes left from the frame before cannot pass for fresh
			// data.
			std::fill(buffer.begin(), buffer.end(), 0xee);
			ASSERT_EQ(1, cdrom_read_data(cd.get(), start + f, buffer.data(), CD_TRACK_RAW_DONTCARE)) << "track " << t << " frame " << f;
			discw::bytes const expected = discw::stored_part(track.kind, track.frames[f], size);
			ASSERT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin())) << "track " << t << " frame " << f;
		}
		// audio most significant byte first, whatever the container stores
		if (track.kind == track_kind::audio)
		{
			ASSERT_EQ(1, cdrom_read_data(cd.get(), start, buffer.data(), CD_TRACK_AUDIO));
			EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), track.frames[0].begin()));
		}
		// a raw mode 1 track cooks to its user data
		if (track.kind == track_kind::mode1 && size == CD_MAX_SECTOR_DATA)
		{
			// In a raw sector 12 sync bytes and 4 header bytes come before the 2048 bytes of user
			// data, hence the 16.
			ASSERT_EQ(1, cdrom_read_data(cd.get(), start + 3, buffer.data(), CD_TRACK_MODE1));
			EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 2048, track.frames[3].begin() + 16));
		}
	}
}

// The two longer raw images have sizes that fit another frame size too: 128 x 2352 = 301056 = 147
// x 2048, and 146 x 2352 = 343392 = 147 x 2336. Size alone cannot settle the form there. The ISO
// rows turn audio off because the writer refuses an audio track in that form.
INSTANTIATE_TEST_SUITE_P(Containers, CdromRoundTrip, testing::Values(
		trip_case{ "chd_cdlz", make(container::chd) },
		trip_case{ "chd_cdfl", make(container::chd, chdtest::tag("cdfl")) },
		trip_case{ "chd_cdzl_chtr", make(container::chd, chdtest::tag("cdzl"), chdtest::tag("CHTR")) },
		trip_case{ "chd_cdzs_chgd", make(container::chd, chdtest::tag("cdzs"), chdtest::tag("CHGD")) },
		trip_case{ "chd_chgt_little_endian_audio", make(container::chd, chdtest::tag("cdlz"), chdtest::tag("CHGT")) },
		trip_case{ "chd_stored_chcd", make(container::chd, 0, chdtest::tag("CHCD")) },
		trip_case{ "cue_bin", make(container::cue) },
		trip_case{ "cue_motorola", make(container::cue_motorola) },
		trip_case{ "cue_wave", make(container::cue_wave) },
		trip_case{ "toc", make(container::toc) },
		trip_case{ "nrg_dao", make(container::nrg) },
		trip_case{ "nrg_dao_mode1", make(container::nrg), true },
		trip_case{ "nrg_nero_footer", old_nero() },
		trip_case{ "nrg_tao", make(container::nrg_tao) },
		trip_case{ "nrg_tao_mode1", make(container::nrg_tao), true },
		trip_case{ "gdi", make(container::gdi), true },
		trip_case{ "iso_2352", iso(2352), false, false },
		// sizes that are whole 2048- or 2336-byte frames as well
		trip_case{ "iso_2352_128_frames", iso(2352), false, false, 128 },
		trip_case{ "iso_2352_146_frames", iso(2352), false, false, 146 },
		trip_case{ "iso_2336", iso(2336), false, false },
		trip_case{ "iso_2048", iso(2048), true, false }),
		[] (testing::TestParamInfo<trip_case> const &info) { return std::string(info.param.name); });

class DiscWriter : public cdtest::scratch {};

TEST_F(DiscWriter, SectorsCarryTheirOwnChecks)
{
	discw::layout l;
	// Eight frames give two form 2 sectors in mode 2, frames 3 and 7, and keep the time within
	// second 2, as address 0 + 150 is 00:02:00.
	l.data_frames = 8;
	l.audio_frames = 0;
	for (bool mode1 : { true, false })
	{
		l.mode1 = mode1;
		discw::disc const d = discw::make_disc(l);
		for (std::uint32_t f = 0; f < d.tracks[0].frames.size(); ++f)
		{
			discw::bytes const &s = d.tracks[0].frames[f];
			// sync, the BCD time of the address + 150, the mode
			EXPECT_EQ(0x00, s[0]);
			EXPECT_EQ(0xff, s[1]);
			EXPECT_EQ(0x00, s[11]);
			EXPECT_EQ(0x00, s[12]);
			EXPECT_EQ(0x02, s[13]);
			// The frame byte is BCD: the high digit counts tens, so 0x07 is 7 and 0x12 would be
			// 12.
			EXPECT_EQ(f, std::uint32_t(s[14] >> 4) * 10 + (s[14] & 15));
			EXPECT_EQ(mode1 ? 1 : 2, s[15]);
			// Byte 18 is the submode byte of the subheader, and its bit 0x20 marks form 2. Mode 1
			// has user data there, so the mode is tested first.
			bool const form2 = !mode1 && (s[18] & 0x20);
			EXPECT_EQ(!mode1 && f % 4 == 3, form2);
			if (!mode1)
			{
				EXPECT_TRUE(std::equal(s.begin() + 16, s.begin() + 20, s.begin() + 20)) << "subheader twice";
			}
			// a reflected CRC without inversion leaves 0 over data and its code
			std::size_t const from = mode1 ? 0 : 16;
			// Each range ends just behind the 4-byte code: mode 1 covers bytes 0 to 2063 with the
			// code at 2064, form 1 starts at 16 with the code at 2072, and form 2 has it at 2348.
			std::size_t const end = mode1 ? 2068 : form2 ? 2352 : 2076;
			EXPECT_EQ(0u, discw::edc(s.data() + from, end - from)) << f;
			if (!form2)
			{
				// Form 2 sectors give the parity space to data, so there is nothing to verify in
				// them.
				EXPECT_TRUE(ecc_verify(s.data())) << f;
			}
		}
	}
	// the catalogued check value of this CRC ("CRC-32/CD-ROM-EDC")
	std::uint8_t const digits[] = { '1', '2', '3', '4', '5', '6', '7', '8', '9' };
	// Ties edc to a value from outside. A wrong polynomial used both to write and to check would
	// still leave 0 in the loop above.
	EXPECT_EQ(0x6ec2edc4u, discw::edc(digits, sizeof(digits)));
}

TEST_F(DiscWriter, RefusesWhatWouldReadAsAnotherForm)
{
	// In the first row 64 x 2336 = 149504 = 73 x 2048, so the file's size would fit both frame
	// sizes. The other rows have a mode, a track or a frame size that the ISO form is not written
	// with.
	struct { char const *name; std::uint32_t sector; std::uint32_t frames; bool mode1; bool audio; } const cases[] = {
		{ "2336 x 64 reads as 2048-byte frames", 2336, 64, false, false },
		{ "2336-byte frames of mode 1", 2336, 21, true, false },
		{ "2048-byte frames of mode 2", 2048, 21, false, false },
		{ "an audio track", 2352, 21, false, true },
		{ "another frame size", 2340, 21, false, false } };
	for (auto const &c : cases)
	{
		discw::layout l;
		l.data_frames = c.frames;
		l.audio_frames = c.audio ? 5 : 0;
		l.mode1 = c.mode1;
		std::string error;
		// A refusal shows in two ways, an empty path and a message, and both are required.
		EXPECT_TRUE(discw::write_disc(discw::make_disc(l), dir, "x", iso(c.sector), error).empty()) << c.name;
		EXPECT_FALSE(error.empty()) << c.name;
	}
	// one frame fewer is fine, and raw frames, which the sync tells apart, in any count
	discw::layout l;
	l.audio_frames = 0;
	// 63 x 2336 = 147168 is no multiple of 2048, so the size is unambiguous. The raw rows with 128
	// and 146 frames do fit another size and are still accepted.
	struct { std::uint32_t sector, frames; } const fine[] = { { 2352, 127 }, { 2336, 63 }, { 2352, 128 }, { 2352, 146 } };
	for (auto const &f : fine)
	{
		l.data_frames = f.frames;
		std::string error;
		EXPECT_FALSE(discw::write_disc(discw::make_disc(l), dir, "x", iso(f.sector), error).empty()) << f.sector << " x " << f.frames << ": " << error;
	}
}

} // namespace
