#include "systems/machine/mpeg1_audio.h"

#include "mpeg1_audio_frame_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using mpeg1_test::audio_frame;
using mpeg1_test::random_frame;
using mpeg1_test::write_frame;
using bytes = std::vector<uint8_t>;

void feed(mpeg1_audio_decoder &d, const bytes &b) { d.write(b.data(), uint32_t(b.size())); }

// decode returns the samples per channel and pcm holds that many left and right pairs, hence 2 *
// n. The loop ends at the first 0, so a cut frame stays in the decoder for a later feed.
std::vector<int16_t> decode_all(mpeg1_audio_decoder &d)
{
	std::vector<int16_t> out;
	while (int n = d.decode())
		out.insert(out.end(), d.pcm(), d.pcm() + 2 * n);
	return out;
}

bytes random_stream(uint32_t seed, int frames, int layer, int rate, int sr, int mode, int ext)
{
	std::mt19937 rng(seed);
	bytes s;
	for (int i = 0; i < frames; ++i)
	{
		auto f = write_frame(random_frame(rng, layer, rate, sr, mode, ext));
		s.insert(s.end(), f.begin(), f.end());
	}
	return s;
}

// Byte 0 and byte 4 each start a header that must be rejected. The real frame starts at byte 5, so
// a scan that skipped four bytes after a rejection would go from 0 to 4 to 8 and miss it.
TEST(Mpeg1Audio, HeaderScanSkipsOneByteAtATime)
{
	audio_frame f; // layer II, 224 kbit/s, 44.1 kHz, stereo, silent
	const bytes frame = write_frame(f);
	// Layer III header, then a layer I header with bit-rate code 15 that
	// overlaps the real frame's sync by one byte.
	bytes s = {0xFF, 0xFB, 0x90, 0x64, 0xFF};
	s.insert(s.end(), frame.begin(), frame.end());
	mpeg1_audio_decoder d;
	feed(d, s);
	EXPECT_EQ(d.decode(), 1152);
	EXPECT_EQ(d.layer(), 2);
	EXPECT_EQ(d.consumed(), 5 + frame.size());

	mpeg1_audio_decoder e;
	feed(e, bytes{0xFF, 0xFB, 0x90, 0x64});
	EXPECT_EQ(e.decode(), 0);
	EXPECT_TRUE(e.underflow());
	EXPECT_FALSE(e.has_header());
}

TEST(Mpeg1Audio, FrameSizes)
{
	struct test_case
	{
		int layer, rate, sr, padding, size;
	};
	const test_case cases[] = {
		{2, 11, 0, 0, 731}, {2, 11, 0, 1, 732}, {1, 12, 1, 0, 384}, {2, 8, 1, 0, 384}, {1, 1, 2, 1, 52},
	};
	for (auto const &c : cases)
	{
		audio_frame f;
		f.layer = c.layer;
		f.bitrate_code = c.rate;
		f.samplerate_code = c.sr;
		f.padding = c.padding;
		bytes b = write_frame(f);
		ASSERT_EQ(int(b.size()), c.size);
		mpeg1_audio_decoder d;
		feed(d, bytes(b.begin(), b.begin() + 4));
		EXPECT_EQ(d.decode(), 0);
		EXPECT_EQ(d.next_frame_size(), c.size);
		feed(d, bytes(b.begin() + 4, b.end()));
		EXPECT_EQ(d.decode(), c.layer == 1 ? 384 : 1152);
	}
}

TEST(Mpeg1Audio, PartialFrameWaitsAtItsHeader)
{
	const bytes s = random_stream(7, 2, 2, 11, 0, 0, 0);
	bytes junk = {0x12, 0x34, 0x56};
	junk.insert(junk.end(), s.begin(), s.end());
	mpeg1_audio_decoder whole;
	feed(whole, junk);
	const auto ref = decode_all(whole);
	ASSERT_EQ(ref.size(), 2u * 2304);

	mpeg1_audio_decoder d;
	// Everything but the last byte of the first 731-byte frame. The decoder passes the three junk
	// bytes and stops at bit 24, the start of the header; asking again without new input must not
	// move it.
	feed(d, bytes(junk.begin(), junk.begin() + 3 + 731 - 1));
	EXPECT_EQ(d.decode(), 0);
	EXPECT_TRUE(d.underflow());
	EXPECT_EQ(d.bit_pos(), 3u * 8);
	EXPECT_EQ(d.decode(), 0);
	EXPECT_EQ(d.bit_pos(), 3u * 8);
	feed(d, bytes(junk.begin() + 3 + 731 - 1, junk.end()));
	EXPECT_EQ(d.decode(), 1152);
	EXPECT_FALSE(d.underflow());
	std::vector<int16_t> got(d.pcm(), d.pcm() + 2304);
	EXPECT_EQ(d.decode(), 1152);
	got.insert(got.end(), d.pcm(), d.pcm() + 2304);
	EXPECT_EQ(got, ref);
}

TEST(Mpeg1Audio, SingleChannelGivesEqualSidesAndIndex63IsSilent)
{
	const bytes mono = random_stream(3, 3, 2, 4, 1, 3, 0);
	mpeg1_audio_decoder d;
	feed(d, mono);
	const auto pcm = decode_all(d);
	ASSERT_EQ(pcm.size(), 3u * 2304);
	// Keeps a decoder that gives nothing but silence from passing the comparison of the two sides.
	bool nonzero = false;
	for (size_t i = 0; i < pcm.size(); i += 2)
	{
		ASSERT_EQ(pcm[i], pcm[i + 1]) << i;
		nonzero |= pcm[i] != 0;
	}
	EXPECT_TRUE(nonzero);

	for (int layer : {1, 2})
	{
		std::mt19937 rng(11);
		audio_frame f = random_frame(rng, layer, 8, 1, 0, 0);
		for (auto &ch : f.sf)
			for (auto &sb : ch)
				for (int &p : sb)
					p = 63;
		mpeg1_audio_decoder e;
		feed(e, write_frame(f));
		const auto out = decode_all(e);
		ASSERT_FALSE(out.empty());
		for (int16_t v : out)
			ASSERT_EQ(v, 0);
	}
}

TEST(Mpeg1Audio, AllocationTableChoice)
{
	struct test_case
	{
		int rate, sr, mode, table, sblimit;
	};
	// 48 kHz 32 kbit/s mono, 32 kHz 48 kbit/s mono, 48 kHz 128 kbit/s
	// stereo, 44.1 kHz 224 kbit/s stereo, 44.1 kHz 64 kbit/s mono.
	const test_case cases[] = {
		{1, 1, 3, 2, 8}, {2, 2, 3, 3, 12}, {8, 1, 0, 0, 27}, {11, 0, 0, 1, 30}, {4, 0, 3, 0, 27}, {10, 2, 0, 1, 30},
	};
	// The last case is 192 kbit/s stereo at 32 kHz. The rate per channel counts, not the total:
	// 128 kbit/s stereo and 64 kbit/s mono both end in table 0.
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.rate * 100 + c.sr * 10 + c.mode);
		std::mt19937 rng(c.rate);
		audio_frame f = random_frame(rng, 2, c.rate, c.sr, c.mode, 0);
		ASSERT_EQ(mpeg1_test::layer2_table(f), c.table);
		mpeg1_audio_decoder d;
		feed(d, write_frame(f));
		EXPECT_EQ(d.decode(), 1152);
		EXPECT_EQ(d.allocation_table(), c.table);
		EXPECT_EQ(d.sblimit(), c.sblimit);
		// The allocation is null for a subband without samples, either because it lies at or above
		// sblimit or because its allocation code is 0.
		for (int sb = 0; sb < 32; ++sb)
		{
			const auto *q = d.allocation(0, sb);
			if (sb >= c.sblimit || f.alloc[0][sb] == 0)
				EXPECT_EQ(q, nullptr) << sb;
			else
			{
				ASSERT_NE(q, nullptr) << sb;
				EXPECT_EQ(q->steps, mpeg1_test::layer2_steps(c.table, sb)[size_t(f.alloc[0][sb])]) << sb;
			}
		}
	}
}

TEST(Mpeg1Audio, LowRateTableAllocation15Reads15BitSamples)
{
	for (int sr : {1, 2}) // B.2c at 48 kHz, B.2d at 32 kHz
	{
		audio_frame f;
		f.bitrate_code = 1;
		f.samplerate_code = sr;
		f.mode = 3;
		f.alloc[0][0] = 15;
		// With scfsi 2 one scale factor serves all three parts of the frame, so only six scale
		// factor bits are counted below.
		f.scfsi[0][0] = 2;
		f.sf[0][0][0] = 20;
		for (int g = 0; g < 12; ++g)
			for (int i = 0; i < 3; ++i)
				f.codes[g][0][0][i] = (g * 3 + i) * 900;
		mpeg1_audio_decoder d;
		feed(d, write_frame(f));
		EXPECT_EQ(d.decode(), 1152);
		ASSERT_NE(d.allocation(0, 0), nullptr);
		EXPECT_EQ(d.allocation(0, 0)->steps, 32767);
		EXPECT_EQ(d.allocation(0, 0)->bits, 15);
		// Two subbands have 4-bit allocation fields and the rest up to sblimit have 3 bits: 26 in
		// all for 8 subbands, 34 for 12. With 32 header bits, 2 for scfsi, 6 for the scale factor
		// and 36 samples of 15 bits, the 48 kHz frame uses 606.
		const int nbal = 4 + 4 + 3 * (sr == 1 ? 6 : 10);
		EXPECT_EQ(d.frame_bits_used(), uint32_t(32 + nbal + 2 + 6 + 36 * 15));
	}
}

TEST(Mpeg1Audio, Requantisation)
{
	// Class 1 (3 steps) with scale factor 2.0: -4/3, 0, +4/3.
	EXPECT_DOUBLE_EQ(mpeg1_audio_decoder::requantise(0, 3, 0), -4.0 / 3);
	EXPECT_DOUBLE_EQ(mpeg1_audio_decoder::requantise(1, 3, 0), 0.0);
	EXPECT_DOUBLE_EQ(mpeg1_audio_decoder::requantise(2, 3, 0), 4.0 / 3);
	// The standard's C x (s''' + D) for an ungrouped class: 7 steps, 3 bits.
	for (int s = 0; s < 7; ++s)
	{
		// For s = 0 this is (4 - 8) / 4 = -1, so the expected value is 8/7 x -0.75 = -6/7. Scale
		// factor index 3 stands for 1.0 and leaves it unchanged.
		const double sppp = ((s ^ 4) - ((s & 4) ? 0 : 8) + 0.0) / 4.0; // msb inverted, two's complement
		EXPECT_NEAR(mpeg1_audio_decoder::requantise(s, 7, 3), 8.0 / 7 * (sppp + 0.25), 1e-12) << s;
	}
	EXPECT_EQ(mpeg1_audio_decoder::requantise(5, 31, 63), 0.0);
	EXPECT_NEAR(mpeg1_audio_decoder::requantise(0, 3, 4), -2.0 / 3 * std::pow(2.0, 1 - 4 / 3.0), 1e-7);

	// Layer I allocation 1 is the same 3-step class.
	audio_frame f;
	f.layer = 1;
	f.bitrate_code = 12;
	f.samplerate_code = 1;
	f.alloc[0][0] = 1;
	mpeg1_audio_decoder d;
	feed(d, write_frame(f));
	EXPECT_EQ(d.decode(), 384);
	ASSERT_NE(d.allocation(0, 0), nullptr);
	EXPECT_EQ(d.allocation(0, 0)->steps, 3);
	EXPECT_EQ(d.allocation(0, 0)->bits, 2);
}

TEST(Mpeg1Audio, LayerIAllocation15CarriesNothing)
{
	audio_frame f;
	f.layer = 1;
	f.bitrate_code = 12;
	f.samplerate_code = 1;
	for (auto &ch : f.alloc)
		for (int &a : ch)
			a = 15;
	mpeg1_audio_decoder d;
	feed(d, write_frame(f));
	EXPECT_EQ(d.decode(), 384);
	// Only the header and 32 x 2 allocation fields of 4 bits are read, 288 bits; code 15 brings no
	// scale factors or samples with it.
	EXPECT_EQ(d.frame_bits_used(), 32u + 32 * 2 * 4);
	for (int i = 0; i < 768; ++i)
		ASSERT_EQ(d.pcm()[i], 0);
}

TEST(Mpeg1Audio, SaveBetweenFramesContinuesIdentically)
{
	struct test_case
	{
		int layer, rate, sr, mode, ext;
	};
	const test_case cases[] = {{2, 11, 0, 0, 0}, {2, 8, 1, 1, 2}, {1, 12, 1, 1, 1}, {2, 1, 1, 3, 0}};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.layer * 1000 + c.rate * 10 + c.mode);
		const bytes s = random_stream(uint32_t(c.rate + c.mode), 6, c.layer, c.rate, c.sr, c.mode, c.ext);
		mpeg1_audio_decoder whole;
		feed(whole, s);
		const auto ref = decode_all(whole);
		ASSERT_EQ(ref.size(), size_t(6 * 2 * (c.layer == 1 ? 384 : 1152)));

		// Save after two frames with part of the third already written.
		const size_t frame = s.size() / 6;
		auto a = std::make_unique<mpeg1_audio_decoder>();
		feed(*a, bytes(s.begin(), s.begin() + long(2 * frame + frame / 2)));
		auto got = decode_all(*a);
		auto st = std::make_unique<mpeg1_audio_decoder::decoder_state>();
		a->get_decoder_state(*st);
		auto b = std::make_unique<mpeg1_audio_decoder>();
		ASSERT_TRUE(b->set_decoder_state(*st));
		feed(*b, bytes(s.begin() + long(2 * frame + frame / 2), s.end()));
		const auto rest = decode_all(*b);
		got.insert(got.end(), rest.begin(), rest.end());
		ASSERT_EQ(got.size(), ref.size());
		// Reports the index of the first mismatch once, not a failure per sample; the full size
		// means that no sample differs.
		size_t first_diff = got.size();
		for (size_t i = 0; i < got.size(); ++i)
			if (got[i] != ref[i])
			{
				first_diff = i;
				break;
			}
		EXPECT_EQ(first_diff, got.size());
	}
}

TEST(Mpeg1Audio, BadRecordsAreClampedOrRefused)
{
	auto st = std::make_unique<mpeg1_audio_decoder::decoder_state>();
	mpeg1_audio_decoder d;
	d.get_decoder_state(*st);
	st->buffer_size = 0xFFFFFFFF;
	st->bit_pos = 0xFFFFFFFF;
	st->v_pos = -77;
	st->channels = 9;
	st->bound = 1000;
	st->mode = -4;
	st->samplerate_index = 99;
	st->bitrate_index = -1;
	st->next_frame_size = 0x7FFFFFFF;
	// Out-of-range numbers are pulled into range and the record is accepted. bit_pos lands at the
	// end of the full buffer, so the decode below has nothing left to read and returns 0.
	ASSERT_TRUE(d.set_decoder_state(*st));
	EXPECT_EQ(d.buffered(), 0x40000u);
	EXPECT_EQ(d.bit_pos(), 0x40000u * 8);
	EXPECT_EQ(d.channels(), 2);
	EXPECT_EQ(d.bound(), 32);
	EXPECT_EQ(d.mode(), 0);
	d.get_decoder_state(*st);
	EXPECT_EQ(st->v_pos, 0);
	EXPECT_EQ(d.decode(), 0);

	// A history that no decode can produce is refused, leaving the decoder alone.
	const bytes s = random_stream(5, 2, 2, 11, 0, 0, 0);
	mpeg1_audio_decoder e;
	feed(e, s);
	e.get_decoder_state(*st);
	st->v[1][17] = std::nan("");
	EXPECT_FALSE(e.set_decoder_state(*st));
	EXPECT_EQ(e.buffered(), s.size());
	EXPECT_EQ(e.decode(), 1152);

	// Fuzzed records: nothing may read outside the buffers.
	std::mt19937 rng(99);
	for (int i = 0; i < 20; ++i)
	{
		// Each round starts from a valid record and overwrites six fields. The record may be
		// accepted or refused, but decoding must come to an end either way.
		e.get_decoder_state(*st);
		st->buffer_size = rng();
		st->bit_pos = rng();
		st->v_pos = int32_t(rng());
		st->channels = int32_t(rng());
		st->bound = int32_t(rng());
		st->layer = int32_t(rng());
		mpeg1_audio_decoder f;
		f.set_decoder_state(*st);
		feed(f, s);
		decode_all(f);
	}
}

TEST(Mpeg1Audio, InputIsBounded)
{
	mpeg1_audio_decoder d;
	d.set_input_limit(0x10000);
	bytes chunk(0x8000, 0x00);
	for (int i = 0; i < 40; ++i)
		feed(d, chunk); // nothing decodes: no sync anywhere
	EXPECT_LE(d.buffered(), size_t(mpeg1_audio_decoder::HARD_INPUT_LIMIT));
	EXPECT_EQ(d.buffered(), 0x40000u);

	// Once frames decode, consumed input makes room again.
	mpeg1_audio_decoder e;
	e.set_input_limit(0x10000);
	// 200 frames of 731 bytes make 146,200 bytes, more than twice the limit of 65,536, so the full
	// sample count comes out only if decoded input is released along the way.
	const bytes s = random_stream(8, 200, 2, 11, 0, 0, 0);
	std::vector<int16_t> all;
	for (size_t pos = 0; pos < s.size(); pos += 4000)
	{
		feed(e, bytes(s.begin() + long(pos), s.begin() + long(std::min(s.size(), pos + 4000))));
		auto got = decode_all(e);
		all.insert(all.end(), got.begin(), got.end());
	}
	EXPECT_EQ(all.size(), 200u * 2304);
	EXPECT_LE(e.buffered(), 0x10000u + 4000);
}

TEST(Mpeg1Audio, JointStereoBoundsAndAllModesDecode)
{
	for (int layer : {1, 2})
		for (int mode = 0; mode < 4; ++mode)
			for (int ext = 0; ext < 4; ++ext)
			{
				if (mode != 1 && ext)
					continue;
				SCOPED_TRACE(layer * 100 + mode * 10 + ext);
				// Layer II does not allow 224 kbit/s for a single channel, so mode 3 takes 128
				// kbit/s.
				const int rate = layer == 1 ? 12 : mode == 3 ? 8 : 11;
				const bytes s = random_stream(uint32_t(mode * 4 + ext), 3, layer, rate, 1, mode, ext);
				mpeg1_audio_decoder d;
				feed(d, s);
				const auto pcm = decode_all(d);
				EXPECT_EQ(pcm.size(), size_t(3 * 2 * (layer == 1 ? 384 : 1152)));
				// Subbands below the bound are coded per channel. Joint stereo puts it at 4, 8, 12
				// or 16, plain stereo and dual channel at 32, and a single channel at 0.
				EXPECT_EQ(d.bound(), mode == 3 ? 0 : mode == 1 ? 4 * (ext + 1) : 32);
				// Scale factors from index 15 keep the output below half scale.
				for (int16_t v : pcm)
					ASSERT_LT(std::abs(int(v)), 16384);
			}
}

} // namespace
