// Writes layer I and II frames from explicit allocations, scale factors and
// codes, for the audio decoder tests. The allocation data here is written
// out independently of the decoder's own tables.
#ifndef TESTS_SYSTEMS_MACHINE_MPEG1_AUDIO_FRAME_WRITER_H
#define TESTS_SYSTEMS_MACHINE_MPEG1_AUDIO_FRAME_WRITER_H

#include "support/bit_writer.h"

#include <cstdint>
#include <random>
#include <vector>

namespace mpeg1_test {

// One frame as plain values, written out by write_frame(). The defaults describe a silent layer II
// frame, stereo, 224 kbit/s at 44.1 kHz. From frame_bound() up, only channel 0's allocation and
// codes are written, while scale factors stay separate for each channel.
struct audio_frame
{
	int layer = 2;           // 1 or 2
	int bitrate_code = 11;   // 1-14
	int samplerate_code = 0; // 0-2
	int padding = 0;
	int mode = 0;            // 0 stereo, 1 joint, 2 dual, 3 single
	int mode_extension = 0;
	bool protection = false; // check word present
	int alloc[2][32] = {};
	int scfsi[2][32] = {};
	int sf[2][32][3] = {};
	// Layer II: codes[granule][ch][sb][i]; layer I: codes[n][ch][sb][0].
	int codes[12][2][32][3] = {};
};

// Steps of each allocation value of a layer II subband (index 0 unused).
inline std::vector<int> layer2_steps(int table, int sb)
{
	// The length of a list matters as well as its values, as layer2_nbal() derives the width of
	// the allocation field from it: 16 entries take 4 bits, 8 take 3 and 4 take 2.
	static const std::vector<int> a = {0, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535};
	static const std::vector<int> b = {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535};
	static const std::vector<int> c = {0, 3, 5, 7, 9, 15, 31, 65535};
	static const std::vector<int> d = {0, 3, 5, 65535};
	static const std::vector<int> e = {0, 3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767};
	static const std::vector<int> f = {0, 3, 5, 9, 15, 31, 63, 127};
	if (table <= 1)
		return sb < 3 ? a : sb < 11 ? b : sb < 23 ? c : d;
	return sb < 2 ? e : f;
}

inline int layer2_sblimit(int table) { return table == 0 ? 27 : table == 1 ? 30 : table == 2 ? 8 : 12; }

inline int layer2_nbal(int table, int sb)
{
	const size_t n = layer2_steps(table, sb).size();
	return n == 16 ? 4 : n == 8 ? 3 : 2;
}

// Bits per code word of a class and whether it is grouped.
inline int class_bits(int steps, bool &grouped)
{
	// These classes pack three codes into one word: 3^3 = 27 combinations fit 5 bits, 5^3 = 125
	// fit 7 and 9^3 = 729 fit 10.
	grouped = steps == 3 || steps == 5 || steps == 9;
	if (steps == 3)
		return 5;
	if (steps == 5)
		return 7;
	if (steps == 9)
		return 10;
	int bits = 0;
	// The smallest width whose 2^bits - 1 reaches the steps: 7 steps take 3 bits, 65535 take 16.
	while ((1 << bits) - 1 < steps)
		++bits;
	return bits;
}

// The allocation table the standard chooses (0-3 for B.2a-B.2d).
inline int layer2_table(const audio_frame &f)
{
	static const int rates[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
	// The choice goes by the rate of one channel, so two channels halve it. The default frame has
	// 224 / 2 = 112 and gets table 1, or table 0 at 48 kHz.
	const int per_channel = f.mode == 3 ? rates[f.bitrate_code] : rates[f.bitrate_code] / 2;
	if (per_channel <= 48)
		return f.samplerate_code == 2 ? 3 : 2;
	if (per_channel <= 80)
		return 0;
	return f.samplerate_code == 1 ? 0 : 1;
}

inline int frame_bytes(const audio_frame &f)
{
	static const int rates1[15] = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
	static const int rates2[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
	static const int hz[3] = {44100, 48000, 32000};
	if (f.layer == 1)
		return 4 * (12000 * rates1[f.bitrate_code] / hz[f.samplerate_code] + f.padding);
	return 144000 * rates2[f.bitrate_code] / hz[f.samplerate_code] + f.padding;
}

inline int frame_bound(const audio_frame &f)
{
	// The first subband whose allocation and codes the channels share. Joint stereo with extension
	// 1 gives 8, plain stereo 32 and so none; the 0 for a single channel makes the loops below
	// write one channel throughout.
	return f.mode == 3 ? 0 : f.mode == 1 ? 4 * (f.mode_extension + 1) : 32;
}

inline bit_writer write_frame_bits(const audio_frame &f)
{
	bit_writer w;
	// The protection bit is inverted: 0 announces a check word after the 32 header bits.
	w.put(0xFFF, 12).put(1, 1).put(f.layer == 1 ? 3 : 2, 2).put(f.protection ? 0 : 1, 1);
	w.put(unsigned(f.bitrate_code), 4).put(unsigned(f.samplerate_code), 2).put(unsigned(f.padding), 1).put(0, 1);
	w.put(unsigned(f.mode), 2).put(unsigned(f.mode_extension), 2).put(0, 4);
	if (f.protection)
		w.put(0xBEEF, 16);
	const int channels = f.mode == 3 ? 1 : 2;
	const int bound = frame_bound(f);
	if (f.layer == 1)
	{
		for (int sb = 0; sb < 32; ++sb)
			for (int ch = 0; ch < (sb < bound ? 2 : 1); ++ch)
				w.put(unsigned(f.alloc[ch][sb]), 4);
		// Above the bound channel 1 follows channel 0's allocation. It still has scale factors of
		// its own, so that loop runs over all channels while the allocation and code loops write
		// once.
		auto alloc = [&](int ch, int sb) { return sb < bound ? f.alloc[ch][sb] : f.alloc[0][sb]; };
		for (int sb = 0; sb < 32; ++sb)
			for (int ch = 0; ch < channels; ++ch)
				if (alloc(ch, sb) && alloc(ch, sb) != 15)
					w.put(unsigned(f.sf[ch][sb][0]), 6);
		for (int n = 0; n < 12; ++n)
			for (int sb = 0; sb < 32; ++sb)
				for (int ch = 0; ch < (sb < bound ? 2 : 1); ++ch)
					if (f.alloc[ch][sb] && f.alloc[ch][sb] != 15)
						w.put(unsigned(f.codes[n][ch][sb][0]), f.alloc[ch][sb] + 1);
	}
	else
	{
		const int table = layer2_table(f);
		const int sblimit = layer2_sblimit(table);
		// Tables end before subband 32: with table 2, a bound of 32 becomes 8.
		const int jb = bound < sblimit ? bound : sblimit;
		for (int sb = 0; sb < sblimit; ++sb)
			for (int ch = 0; ch < (sb < jb ? 2 : 1); ++ch)
				w.put(unsigned(f.alloc[ch][sb]), layer2_nbal(table, sb));
		auto alloc = [&](int ch, int sb) { return sb < jb ? f.alloc[ch][sb] : f.alloc[0][sb]; };
		for (int sb = 0; sb < sblimit; ++sb)
			for (int ch = 0; ch < channels; ++ch)
				if (alloc(ch, sb))
					w.put(unsigned(f.scfsi[ch][sb]), 2);
		for (int sb = 0; sb < sblimit; ++sb)
			for (int ch = 0; ch < channels; ++ch)
			{
				if (!alloc(ch, sb))
					continue;
				const int *s = f.sf[ch][sb];
				// Says which of the three scale factors are sent: 0 all, 1 the first and third, 2
				// only the first, 3 the first and second. Values left out here never reach the
				// decoder.
				switch (f.scfsi[ch][sb])
				{
				case 0: w.put(unsigned(s[0]), 6).put(unsigned(s[1]), 6).put(unsigned(s[2]), 6); break;
				case 1: w.put(unsigned(s[0]), 6).put(unsigned(s[2]), 6); break;
				case 2: w.put(unsigned(s[0]), 6); break;
				default: w.put(unsigned(s[0]), 6).put(unsigned(s[1]), 6); break;
				}
			}
		for (int g = 0; g < 12; ++g)
			for (int sb = 0; sb < sblimit; ++sb)
				for (int ch = 0; ch < (sb < jb ? 2 : 1); ++ch)
				{
					const int a = f.alloc[ch][sb];
					if (!a)
						continue;
					const int steps = layer2_steps(table, sb)[size_t(a)];
					bool grouped;
					const int bits = class_bits(steps, grouped);
					const int *c = f.codes[g][ch][sb];
					// The first code is the lowest digit in base steps: with 3 steps, codes 2, 1,
					// 0 give 2 + 3 * 1 = 5. Each code has to be below steps, or it spills into the
					// next digit.
					if (grouped)
						w.put(unsigned(c[0] + steps * c[1] + steps * steps * c[2]), bits);
					else
						w.put(unsigned(c[0]), bits).put(unsigned(c[1]), bits).put(unsigned(c[2]), bits);
				}
	}
	return w;
}

inline std::vector<uint8_t> write_frame(const audio_frame &f)
{
	std::vector<uint8_t> out = write_frame_bits(f).data();
	// Fills the rest of the frame with zeros. Content longer than the frame would be cut off here,
	// so the allocations have to fit beforehand, as random_frame() sees to.
	out.resize(size_t(frame_bytes(f)), 0);
	return out;
}

// A frame with random valid content; scale-factor indices from sf_min up
// keep the output well below full scale.
inline audio_frame random_frame(std::mt19937 &rng, int layer, int bitrate_code, int samplerate_code, int mode,
	int mode_extension, int sf_min = 15)
{
	audio_frame f;
	f.layer = layer;
	f.bitrate_code = bitrate_code;
	f.samplerate_code = samplerate_code;
	f.mode = mode;
	f.mode_extension = mode_extension;
	// Both ends are included. The order of the draws decides what a seed produces, so a draw added
	// or moved changes the frames that follow.
	auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
	const int bound = frame_bound(f);
	const int limit = layer == 1 ? 32 : layer2_sblimit(layer2_table(f));
	for (int sb = 0; sb < limit; ++sb)
		for (int ch = 0; ch < 2; ++ch)
		{
			const int src = (sb < bound) ? ch : 0;
			if (src != ch)
			{
				f.alloc[ch][sb] = f.alloc[0][sb];
				continue;
			}
			const int values = layer == 1 ? 15 : int(layer2_steps(layer2_table(f), sb).size());
			f.alloc[ch][sb] = pick(0, values - 1);
		}
	for (int ch = 0; ch < 2; ++ch)
		for (int sb = 0; sb < 32; ++sb)
		{
			f.scfsi[ch][sb] = pick(0, 3);
			for (int p = 0; p < 3; ++p)
				f.sf[ch][sb][p] = pick(sf_min, 62);
		}
	for (int g = 0; g < 12; ++g)
		for (int ch = 0; ch < 2; ++ch)
			for (int sb = 0; sb < 32; ++sb)
			{
				const int a = f.alloc[ch][sb];
				if (!a)
					continue;
				const int steps = layer == 1 ? (1 << (a + 1)) - 1 : layer2_steps(layer2_table(f), sb)[size_t(a)];
				for (int i = 0; i < 3; ++i)
					f.codes[g][ch][sb][i] = pick(0, steps - 1);
			}
	// Drop allocations until the content fits the frame.
	while (write_frame_bits(f).bit_count() > size_t(8 * frame_bytes(f)))
	{
		// A draw that hits an empty subband just tries again. In a shared subband both channels
		// are cleared together, to keep their allocations equal. Scale factors and codes of
		// dropped subbands stay in the struct, so they mean something only where the allocation is
		// not 0.
		const int sb = pick(0, limit - 1);
		const int ch = sb < bound ? pick(0, 1) : 0;
		if (f.alloc[ch][sb] == 0)
			continue;
		f.alloc[ch][sb] = 0;
		if (sb >= bound)
			f.alloc[1][sb] = 0;
	}
	return f;
}

} // namespace mpeg1_test

#endif
