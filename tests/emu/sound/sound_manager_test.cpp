// The mixer on a running machine: blocks handed to the host layer, speaker
// routing, the compressor, speed factors, mute reasons and orphan streams.
#include "emu/alloc_counter.h"
#include "sound_fixture.h"

#include "emu/machine/config.h"
#include "emu/machine/machine.h"
#include "emu/video/video.h"
#include "util/xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <unistd.h>
#include <string>

namespace sound_manager_test {

using sndtest::rig;

// Captures the value by copy, so the returned wave stays valid after this call and ignores the
// sample number.
constexpr auto constant(float value)
{
	return [value] (std::int64_t) { return value; };
}

// The left source only on the left, the right only on the right, 960 frames a block.
TEST(sound_manager, two_speakers_get_their_own_channel_at_48khz)
{
	// Neither source runs at the mixer's 48000 Hz, so both channels go through resampling. An
	// update covers a fiftieth of a second, and 48000 / 50 gives the 960 frames.
	rig r;
	auto &left = r.source("left", 44100, constant(0.5F));
	auto &right = r.source("right", 37800, constant(-0.25F));
	auto &lspk = r.speaker("lspeaker", -0.2);
	auto &rspk = r.speaker("rspeaker", 0.2);
	r.route(left, lspk);
	r.route(right, rspk);
	r.start();
	ASSERT_EQ(r.sound().speakers().size(), 2U);
	EXPECT_EQ(r.sound().update_timer()->period(), sound_manager::STREAMS_UPDATE_ATTOTIME);

	r.run_updates(5);
	ASSERT_EQ(r.osd.blocks.size(), 5U);
	for (int frames : r.osd.blocks)
		EXPECT_EQ(frames, 960);
	EXPECT_EQ(r.sound().samples_this_update(), 960U);
	EXPECT_EQ(r.osd.recorded_frames, 5 * 960);

	// past the resamplers' first moments each channel is its own constant
	const auto &s = r.osd.samples;
	ASSERT_EQ(s.size(), 5U * 960 * 2);
	// Starts at the second block, leaving the resamplers' beginning out.
	for (std::size_t frame = 960; frame < s.size() / 2; frame++)
	{
		// Conversion cuts toward zero: 0.5 × 32767 = 16383.5 becomes 16383, and -0.25 × 32767 =
		// -8191.75 becomes -8191.
		ASSERT_EQ(s[2 * frame], 16383) << frame;
		ASSERT_EQ(s[2 * frame + 1], -8191) << frame;
	}

	// the period left over (320 as a block at 48 kHz) carries through the last update time
	EXPECT_EQ(r.sound().last_update(), attotime(0, 5 * 960 * (ATTOSECONDS_PER_SECOND / 48000)));
	EXPECT_EQ(r.sound().finalmix_leftover(), 0U);
}

// A speaker in the middle feeds both channels at full level; one to the left or right feeds that
// side alone.
TEST(sound_manager, speaker_position_picks_the_channels)
{
	const struct
	{
		double x;
		bool left, right;
	} cases[] = { { 0.0, true, true }, { -0.2, true, false }, { 0.2, false, true } };
	for (const auto &c : cases)
	{
		rig r;
		auto &src = r.source("src", 48000, constant(0.5F));
		auto &spk = r.speaker("spk", c.x);
		r.route(src, spk);
		r.start();
		r.run_updates(2);
		ASSERT_EQ(r.osd.samples.size(), 2U * 960 * 2) << c.x;
		// Index of the last frame's left value, with the right one after it. The last frame lies
		// well past the start of the stream.
		const std::size_t last = r.osd.samples.size() - 2;
		EXPECT_EQ(r.osd.samples[last], c.left ? 16383 : 0) << c.x;
		EXPECT_EQ(r.osd.samples[last + 1], c.right ? 16383 : 0) << c.x;
	}
}

// A square wave of 2.0 and 1.0: the peak sets the scale, the lower level shows it.
std::vector<std::int16_t> left_of_block(const rig &r, std::size_t block)
{
	std::vector<std::int16_t> result;
	// Blocks can differ in length when the speed factor changes, so the first frame is found by
	// adding up the earlier blocks. Needs a block that has arrived, with osd.keep on throughout.
	std::size_t start = 0;
	for (std::size_t b = 0; b < block; b++)
		start += std::size_t(r.osd.blocks[b]);
	for (int i = 0; i < r.osd.blocks[block]; i++)
		result.push_back(r.osd.samples[2 * (start + std::size_t(i))]);
	return result;
}

// Follows the scale through a drop, a hold of ten updates and a slow rise. It runs with the
// compressor on and off because the scale and counter move the same way in both; the switch only
// decides whether they are applied to the samples.
TEST(sound_manager, compressor_drops_holds_then_rises)
{
	for (const bool enabled : { true, false })
	{
		SCOPED_TRACE(enabled);
		rig r;
		auto &src = r.source("src", 48000, [] (std::int64_t n) {
			if (n >= 960)
				return (n % 2) ? 0.25F : 0.5F; // quieter from the second block on
			return (n % 2) ? 1.0F : 2.0F;
		});
		auto &spk = r.speaker("spk", -0.2);
		r.route(src, spk);
		r.start();
		r.sound().set_compressor_enabled(enabled);

		r.run_updates(1);
		// The scale is one over the peak: 1 / 2.0 = 0.5. A drop sets the hold counter to 10.
		EXPECT_FLOAT_EQ(r.sound().compressor_scale(), 0.5F);
		EXPECT_EQ(r.sound().compressor_counter(), 10);
		// the first block starts at the old scale and eases toward the new one
		// wherever the wave keeps its direction: 2.0 clips, then 1.0 × 0.99
		const auto first = left_of_block(r, 0);
		EXPECT_EQ(first[0], 32767);
		// With the compressor on, 0.99 × 32767 = 32439.33 gives 32439. Without it, 1.0 is exactly
		// full scale.
		EXPECT_EQ(first[1], enabled ? std::int16_t(0.99F * 32767.0F) : 32767);

		// held for 10 updates, then 1 % more per update while the peak allows
		r.run_updates(10);
		// Ten updates take the counter from 10 to 0 and leave the scale alone; only the one after
		// that raises it, to 0.505, and the next to 0.51005.
		EXPECT_FLOAT_EQ(r.sound().compressor_scale(), 0.5F);
		EXPECT_EQ(r.sound().compressor_counter(), 0);
		r.run_updates(1);
		EXPECT_FLOAT_EQ(r.sound().compressor_scale(), 0.5F * 1.01F);
		r.run_updates(1);
		EXPECT_FLOAT_EQ(r.sound().compressor_scale(), 0.5F * 1.01F * 1.01F);

		// block 2, the quiet one, at scale 0.5; it starts with the sample the
		// previous block ended on (the mixer's period rounds down, the
		// streams' up), so index 100 is sample 1059, of level 0.25
		const auto second = left_of_block(r, 1);
		// Level 0.25 gives 0.25 × 32767 = 8191.75, so 8191, and half of that, 4095, at scale 0.5.
		// The next sample has level 0.5 and twice the output.
		EXPECT_EQ(second[100], enabled ? 4095 : 8191);
		EXPECT_EQ(second[101], enabled ? 8191 : 16383);
	}
}

// A peak past every float, or near the largest, drops the scale to 0 or to
// a number too small to grow by a hundredth; once the mix is quiet again the
// scale still rises every update.
TEST(sound_manager, compressor_rises_again_after_a_peak_of_any_size)
{
	const struct
	{
		const char *what;
		float peak;
		float dropped;
	} cases[] = {
		{ "infinite", std::numeric_limits<float>::infinity(), 0.0F },
		{ "the largest float", std::numeric_limits<float>::max(), 1.0F / std::numeric_limits<float>::max() },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		rig r;
		const float peak = c.peak;
		// The peak fills just the first block; the 0.25 after it never limits the scale.
		auto &src = r.source("src", 48000, [peak] (std::int64_t n) { return n < 960 ? peak : 0.25F; });
		auto &spk = r.speaker("spk", -0.2);
		r.route(src, spk);
		r.start();
		r.sound().set_compressor_enabled(true);

		r.run_updates(1);
		EXPECT_FLOAT_EQ(r.sound().compressor_scale(), c.dropped);
		r.run_updates(10);
		// Read after the ten held updates, so the very next one must rise. Multiplying by 1.01
		// alone would leave a scale of 0 at 0 for good.
		float before = r.sound().compressor_scale();
		for (int update = 0; update < 20; update++)
		{
			r.run_updates(1);
			ASSERT_GT(r.sound().compressor_scale(), before) << "update " << update;
			// Moves on with each pass, so every update has to beat the one before it, not just the
			// starting value.
			before = r.sound().compressor_scale();
		}
	}
}

TEST(sound_manager, peak_of_two_comes_out_at_full_scale_only_with_the_compressor)
{
	for (const bool enabled : { true, false })
	{
		rig r;
		auto &src = r.source("src", 48000, [] (std::int64_t n) { return (n % 2) ? -1.0F : 2.0F; });
		auto &spk = r.speaker("spk", -0.2);
		r.route(src, spk);
		r.start();
		r.sound().set_compressor_enabled(enabled);
		r.run_updates(2);
		// The second block is used because the first still eases toward the new scale.
		const auto second = left_of_block(r, 1); // index 10 is sample 969
		// Index 11 is sample 970, level 2.0: scaled by 0.5 it just reaches 32767, unscaled it is
		// clipped there. Index 10 has level -1.0, which gives -16383 or -32767; the negative limit
		// is not -32768.
		EXPECT_EQ(second[11], 32767) << enabled;
		EXPECT_EQ(second[10], enabled ? -16383 : -32767) << enabled;
		EXPECT_FLOAT_EQ(r.sound().compressor_scale(), 0.5F) << enabled;
	}
}

// A corrupt mix (infinities of both signs meeting in a filter, a ring sample
// that is no number) reaches the host at full scale, and the numbers after it
// come out as they would have.
TEST(sound_manager, values_that_are_no_numbers_come_out_at_full_scale)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	// The wave refers to this array, which is declared before the rig and therefore outlives the
	// source that reads it.
	const float pattern[] = { nan, inf, -inf, 0.5F, -nan, 0.25F };
	rig r;
	auto &src = r.source("src", 48000, [&pattern] (std::int64_t n) { return pattern[n % 6]; });
	auto &spk = r.speaker("spk", -0.2);
	r.route(src, spk);
	r.start();
	// Infinities would otherwise drive the scale and change the ordinary samples too.
	r.sound().set_compressor_enabled(false);
	r.run_updates(2);
	const auto second = left_of_block(r, 1);
	ASSERT_GE(second.size(), 12U);
	// A multiset, because the block does not begin at the start of the pattern. Both NaNs and +inf
	// give 32767, -inf gives -32767, and 0.5 and 0.25 give 16383 and 8191.
	std::multiset<std::int16_t> six(second.begin(), second.begin() + 6);
	EXPECT_EQ(six, (std::multiset<std::int16_t>{ 32767, 32767, 32767, -32767, 16383, 8191 }));
	// The rest repeats with a period of six, which shows that a bad value leaves no trace in the
	// samples after it.
	for (std::size_t i = 6; i < second.size(); i++)
		EXPECT_EQ(second[i], second[i - 6]) << i;
}

TEST(sound_manager, easing_takes_steps_of_one_hundredth_while_the_wave_keeps_its_direction)
{
	rig r;
	auto &src = r.source("src", 48000, [] (std::int64_t n) { return (n % 2) ? 1.0F : 2.0F; });
	auto &spk = r.speaker("spk", -0.2);
	r.route(src, spk);
	r.start();
	// One update with a peak of 2.0 sets the scale to 0.5, the target of the direct calls below.
	r.run_updates(1);
	sound_manager &snd = r.sound();
	ASSERT_FLOAT_EQ(snd.compressor_scale(), 0.5F);

	// A step is taken only if the sample stays on the same side of the previous output. Raw 0.6
	// gives 0.6 and then 0.594, both above 0.5, so the scale moves to 0.99. Raw 0.5005 would fall
	// to 0.4955, below 0.5, so it stays at 1.0. From 0.495 a full step would reach 0.505 and is
	// cut to 0.5.
	const struct
	{
		float cur, prev, raw, expected;
	} cases[] = {
		{ 1.0F, 0.5F, 0.6F, 0.99F },    // both above the previous output
		{ 1.0F, 0.5F, 0.4F, 0.99F },    // both below
		{ 1.0F, 0.5F, 0.5005F, 1.0F },  // the step would reverse the direction
		{ 0.495F, 0.0F, 0.3F, 0.5F },   // from below, limited to the scale
		{ 0.5F, 0.0F, 0.3F, 0.5F },     // already there
	};
	for (const auto &c : cases)
		EXPECT_FLOAT_EQ(snd.adjust_toward_compressor_scale(c.cur, c.prev, c.raw), c.expected) << c.cur << " " << c.raw;
}

TEST(sound_manager, speed_factor_skips_or_repeats_samples)
{
	// The factor is in thousandths: 2000 halves the 960 frames, 500 doubles them and 10 gives a
	// hundred times as many. A factor of 0 acts like 1000.
	const struct
	{
		std::uint32_t factor;
		int frames;
	} cases[] = { { 1000, 960 }, { 2000, 480 }, { 500, 1920 }, { 0, 960 }, { 10, 96000 } };
	for (const auto &c : cases)
	{
		rig r;
		// A ramp that repeats every 960 samples, so an output value tells which sample was taken.
		// It stays below 1.0 and never clips.
		auto &src = r.source("src", 48000, [] (std::int64_t n) { return float(n % 960) / 1024.0F; });
		auto &spk = r.speaker("spk", -0.2);
		r.route(src, spk);
		r.start();
		r.machine->video().set_speed_factor(c.factor);
		r.run_updates(2);
		ASSERT_EQ(r.osd.blocks.size(), 2U) << c.factor;
		EXPECT_EQ(r.osd.blocks[1], c.frames) << c.factor;
		const auto block = left_of_block(r, 1);
		const std::uint32_t step = c.factor ? c.factor : 1000;
		for (int i = 0; i < c.frames; i += 7)
		{
			// the block starts at sample 959, the one the first block ended on
			const int index = (959 + int(std::uint64_t(i) * step / 1000)) % 960;
			// At factor 2000 and i = 7 the index is (959 + 14) % 960 = 13, and 13 / 1024 × 32767 =
			// 415.99 gives 415.
			ASSERT_EQ(block[std::size_t(i)], std::int16_t(float(index) / 1024.0F * 32767.0F)) << c.factor << " @" << i;
		}
	}
}

TEST(sound_manager, mute_reasons_are_bits_and_reach_the_host_as_volume)
{
	rig r;
	// Set before start(), as the manager takes its first attenuation from the option.
	r.tree.options.set_int_value("volume", -6);
	auto &src = r.source("src", 48000, constant(0.5F));
	auto &spk = r.speaker("spk", -0.2);
	r.route(src, spk);
	r.start();
	sound_manager &snd = r.sound();
	EXPECT_EQ(snd.attenuation(), -6);
	EXPECT_EQ(r.osd.volumes.back(), -6);

	// Drops what the start reported, so the list below holds just the changes made by muting.
	r.osd.volumes.clear();
	snd.mute(true, sound_manager::MUTE_REASON_UI);
	snd.mute(true, sound_manager::MUTE_REASON_UI);
	snd.mute(true, sound_manager::MUTE_REASON_PAUSE);
	snd.mute(false, sound_manager::MUTE_REASON_UI);
	EXPECT_EQ(snd.muted(), sound_manager::MUTE_REASON_PAUSE);
	snd.mute(false, sound_manager::MUTE_REASON_PAUSE);
	EXPECT_EQ(snd.muted(), 0);
	// Only the first reason and the last release reach the host. Muting twice for the UI needs a
	// single release, since a reason is a bit and not a count, and the pause bit keeps the sound
	// muted until it goes as well.
	EXPECT_EQ(r.osd.volumes, (std::vector<int>{ -32, -6 }));
	snd.set_attenuation(-3.7F);
	// The fraction is cut off toward zero: -3.7 arrives as -3.
	EXPECT_EQ(r.osd.volumes.back(), -3);

	// muting only changes the volume; the system reason silences the mix
	snd.mute(true, sound_manager::MUTE_REASON_UI);
	r.run_updates(1);
	// The last value is the right channel, silent because the speaker stands on the left; the one
	// before it carries the full level in spite of the mute.
	EXPECT_EQ(r.osd.samples.back(), 0);
	EXPECT_EQ(r.osd.samples[r.osd.samples.size() - 2], 16383);
	snd.mute(true, sound_manager::MUTE_REASON_SYSTEM);
	// Time must go on for the source while the mix is silenced, or it would be behind once the
	// reason is lifted.
	const std::int64_t before = src.produced;
	r.osd.samples.clear();
	r.run_updates(1);
	EXPECT_EQ(src.produced, before + 960); // the stream still advances
	ASSERT_EQ(r.osd.samples.size(), 1920U);
	for (std::int16_t value : r.osd.samples)
		ASSERT_EQ(value, 0);
}

TEST(sound_manager, orphan_streams_follow_time_and_routed_ones_are_not_orphans)
{
	rig r;
	auto &src = r.source("src", 48000, constant(0.5F));
	auto &lone = r.source("lone", 22050, constant(0.5F));
	auto &spk = r.speaker("spk", -0.2);
	r.route(src, spk);
	r.start();
	const auto &orphans = r.sound().orphan_streams();
	// Lone has no route, so no speaker pulls samples from it and the manager has to update it. The
	// speaker's own stream is not counted as an orphan either.
	EXPECT_EQ(orphans.count(lone.stream), 1U);
	EXPECT_EQ(orphans.count(src.stream), 0U);
	EXPECT_EQ(orphans.count(spk.mixer_stream()), 0U);

	r.run_updates(3);
	// An update is 20 ms: 22050 / 50 = 441 samples for lone and 960 for src.
	EXPECT_EQ(lone.produced, 3 * 441);
	EXPECT_EQ(src.produced, 3 * 960);
}

TEST(sound_manager, no_sound_mode_lowers_the_rate_unless_a_file_is_written)
{
	const struct
	{
		bool silent;
		const char *wavwrite;
		const char *aviwrite;
		int rate;
	} cases[] = {
		{ false, "", "", 48000 }, { true, "", "", 11025 }, { true, "out.wav", "", 48000 }, { true, "", "out.avi", 48000 },
	};
	for (const auto &c : cases)
	{
		rig r;
		r.osd.silent = c.silent;
		r.tree.options.set_value("wavwrite", c.wavwrite);
		r.tree.options.set_value("aviwrite", c.aviwrite);
		auto &src = r.source("src", 48000, constant(0.5F));
		auto &spk = r.speaker("spk", -0.2);
		r.route(src, spk);
		// Done by hand instead of with start(), which throws on a failed run; here the rate is
		// wanted even then.
		r.machine = std::make_unique<running_machine>(r.tree.config, r.manager);
		r.manager.set_machine(r.machine.get());
		devtest::capture_output out;
		// the movie writer is not built yet: only the rate is of interest
		try { r.machine->run(true); } catch (...) {}
		EXPECT_EQ(r.machine->sample_rate(), c.rate) << c.silent << c.wavwrite << c.aviwrite;
		EXPECT_EQ(r.sound().nosound_mode(), c.silent);
	}
}

TEST(sound_manager, no_sound_mode_hands_nothing_to_the_host_but_still_mixes)
{
	rig r;
	r.osd.silent = true;
	auto &src = r.source("src", 48000, constant(0.5F));
	auto &spk = r.speaker("spk", -0.2);
	r.route(src, spk);
	r.start();
	r.run_updates(2);
	// No block is handed over for playing, yet the frames still reach the recording call, with the
	// half frame carried from one update to the next.
	EXPECT_TRUE(r.osd.blocks.empty());
	EXPECT_EQ(r.osd.recorded_frames, 220 + 221); // 11025 Hz: 220.5 frames in 20 ms
	EXPECT_EQ(r.sound().finalmix()[0], 16383);
}

TEST(sound_manager, wavwrite_records_the_mix_and_a_bad_name_leaves_sound_going)
{
	// The process id keeps parallel runs apart, and the removal below clears a directory left by
	// an earlier run.
	std::filesystem::path const dir = std::filesystem::temp_directory_path() / ("sound_wav_" + std::to_string(getpid()));
	std::filesystem::remove_all(dir);
	std::filesystem::create_directories(dir);
	std::string const path = (dir / "session.wav").string();
	{
		rig r;
		auto &src = r.source("src", 48000, constant(0.5F));
		auto &spk = r.speaker("spk", -0.2);
		r.route(src, spk);
		r.tree.options.set_value("wavwrite", path.c_str());
		r.start();
		EXPECT_TRUE(r.sound().start_recording());
		EXPECT_TRUE(r.sound().is_recording());
		// A second start is refused while a recording runs and must not disturb it, as the length
		// check further down would show.
		EXPECT_FALSE(r.sound().start_recording());
		r.run_updates(3);
		// The file is read back only after this, when its header and samples have to be complete.
		r.sound().stop_recording();
		EXPECT_FALSE(r.sound().is_recording());

		std::ifstream in(path, std::ios::binary);
		std::vector<std::uint8_t> const b{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
		// Has to stop the test when it fails, because the reads below go up to byte 43.
		ASSERT_GE(b.size(), 44U);
		auto const u32 = [&b] (std::size_t at) { return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24); };
		// WAV header fields, little-endian: sample rate at 24, channel count at 22, length of the
		// data at 40. A frame takes 4 bytes, so three blocks of 960 make 11520 bytes of data
		// behind 44 of header.
		EXPECT_EQ(u32(24), 48000U);
		EXPECT_EQ(b[22], 2U);
		std::size_t frames = 0;
		for (int n : r.osd.blocks)
			frames += std::size_t(n);
		EXPECT_GT(frames, 0U);
		EXPECT_EQ(u32(40), 4 * frames);
		EXPECT_EQ(b.size(), 44 + 4 * frames);
	}
	{
		rig r;
		auto &src = r.source("src", 48000, constant(0.5F));
		auto &spk = r.speaker("spk", -0.2);
		r.route(src, spk);
		// The directory in between is never created, so opening the file fails; the recorder must
		// not create it either.
		std::string const missing = (dir / "missing" / "session.wav").string();
		r.tree.options.set_value("wavwrite", missing.c_str());
		r.start();
		EXPECT_FALSE(r.sound().start_recording());
		EXPECT_FALSE(r.sound().is_recording());
		r.run_updates(1);
		EXPECT_EQ(r.osd.blocks.size(), 1U);
		EXPECT_FALSE(std::filesystem::exists(missing));

		// An empty name means no recording, even when asked for directly.
		r.tree.options.set_value("wavwrite", "");
		EXPECT_FALSE(r.sound().start_recording());
	}
	std::filesystem::remove_all(dir);
}

TEST(sound_manager, steady_updates_allocate_nothing)
{
	rig r;
	// Keeping the samples would grow a vector with each block and be counted against the mixer.
	r.osd.keep = false;
	auto &left = r.source("left", 44100, [] (std::int64_t n) { return std::sin(float(n) * 0.01F) * 0.8F; });
	// Rates other than 48000 and a peak of 1.5 on the right bring the resamplers and the
	// compressor into the measured part.
	auto &right = r.source("right", 37800, [] (std::int64_t n) { return std::sin(float(n) * 0.02F) * 1.5F; });
	auto &lspk = r.speaker("lspeaker", -0.2);
	auto &rspk = r.speaker("rspeaker", 0.2);
	r.route(left, lspk);
	r.route(right, rspk);
	r.start();
	// Room for more than the 60 + 1000 blocks to come, so push_back never has to grow the list.
	r.osd.blocks.reserve(2000);
	r.run_updates(60); // past the first second: every ring has wrapped
	alloc_counter::start();
	r.run_updates(1000);
	const long allocations = alloc_counter::stop();
	EXPECT_EQ(allocations, 0);
	EXPECT_EQ(r.osd.blocks.size(), 1060U);
}

// "mixer" section: the configuration passes hand it this node.
std::unique_ptr<util::xml::file> mixer_file(const char *text)
{
	// Gives null for text that does not parse, which callers check before asking for the node.
	return util::xml::file::string_read(text, nullptr);
}

// Two sources into one speaker: mixer inputs 0 and 1.
speaker_device &two_inputs(rig &r)
{
	// The order of the two route() calls fixes the numbers: a is input 0, b is input 1. The
	// machine is running on return, so configuration is loaded into existing streams.
	auto &a = r.source("a", 48000, constant(0.5F));
	auto &b = r.source("b", 48000, constant(0.5F));
	auto &spk = r.speaker("spk", 0.0);
	r.route(a, spk);
	r.route(b, spk);
	r.start();
	return spk;
}

TEST(sound_manager, mixer_section_loads_user_gains)
{
	// The gain is newvol divided by defvol, which counts as 1 when absent: 0.5 / 2.0 = 0.25. An
	// entry without newvol or index, with an index outside 0 and 1 or with a defvol of 0 changes
	// nothing, nor does one from another configuration type.
	const struct
	{
		const char *channel;
		config_type type;
		float gain0, gain1;
	} cases[] = {
		{ "<channel index=\"0\" newvol=\"0.5\"/>", config_type::SYSTEM, 0.5F, 1.0F },
		{ "<channel index=\"1\" newvol=\"0.5\" defvol=\"2.0\"/>", config_type::SYSTEM, 1.0F, 0.25F },
		{ "<channel index=\"0\"/>", config_type::SYSTEM, 1.0F, 1.0F },
		{ "<channel newvol=\"0.5\"/>", config_type::SYSTEM, 1.0F, 1.0F },
		{ "<channel index=\"-1\" newvol=\"0.5\"/>", config_type::SYSTEM, 1.0F, 1.0F },
		{ "<channel index=\"2\" newvol=\"0.5\"/>", config_type::SYSTEM, 1.0F, 1.0F },
		{ "<channel index=\"0\" newvol=\"0.5\" defvol=\"0\"/>", config_type::SYSTEM, 1.0F, 1.0F },
		{ "<channel index=\"0\" newvol=\"0.5\"/>", config_type::DEFAULT, 1.0F, 1.0F },
		{ "<channel index=\"0\" newvol=\"0.5\"/>", config_type::CONTROLLER, 1.0F, 1.0F },
	};
	for (const auto &c : cases)
	{
		// A fresh machine for each case, so a gain set by one can't carry over into the next.
		rig r;
		speaker_device &spk = two_inputs(r);

		const std::string text = std::string("<mixer>") + c.channel + "</mixer>";
		auto file = mixer_file(text.c_str());
		ASSERT_TRUE(file) << text;
		r.sound().config_load(c.type, config_level::SYSTEM, file->get_child("mixer"));
		sound_stream &mix = *spk.mixer_stream();
		EXPECT_FLOAT_EQ(mix.input(0).user_gain(), c.gain0) << c.channel;
		EXPECT_FLOAT_EQ(mix.input(1).user_gain(), c.gain1) << c.channel;
	}
}

TEST(sound_manager, mixer_section_saves_only_changed_gains)
{
	rig r;
	speaker_device &spk = two_inputs(r);

	mixer_input info;
	ASSERT_TRUE(r.sound().indexed_mixer_input(1, info));
	EXPECT_EQ(info.stream, spk.mixer_stream());
	EXPECT_EQ(info.inputnum, 1);
	// Two inputs exist, so 2 is one past the end. A failed lookup also clears the mixer pointer,
	// and info does not keep the earlier answer.
	EXPECT_FALSE(r.sound().indexed_mixer_input(2, info));
	EXPECT_EQ(info.mixer, nullptr);
	EXPECT_FALSE(r.sound().indexed_mixer_input(-1, info));

	// Input 0 stays at 1.0 and so gets no entry in the saved section.
	spk.mixer_stream()->input(1).set_user_gain(0.75F);
	for (const config_type type : { config_type::SYSTEM, config_type::DEFAULT })
	{
		auto file = util::xml::file::create();
		util::xml::data_node *const node = file->add_child("mixer", nullptr);
		r.sound().config_save(type, node);
		// User gains belong to the system's own configuration; the default one gets an empty
		// section.
		if (type != config_type::SYSTEM)
		{
			EXPECT_EQ(node->get_child("channel"), nullptr);
			continue;
		}
		const util::xml::data_node *const channel = node->get_child("channel");
		ASSERT_NE(channel, nullptr);
		EXPECT_EQ(channel->get_attribute_int("index", -1), 1);
		EXPECT_FLOAT_EQ(channel->get_attribute_float("newvol", 0.0F), 0.75F);
		EXPECT_EQ(channel->get_next_sibling("channel"), nullptr);

		// and back: a fresh machine takes the saved gain
		rig again;
		speaker_device &spk2 = two_inputs(again);
		again.sound().config_load(config_type::SYSTEM, config_level::SYSTEM, node);
		EXPECT_FLOAT_EQ(spk2.mixer_stream()->input(1).user_gain(), 0.75F);
		EXPECT_FLOAT_EQ(spk2.mixer_stream()->input(0).user_gain(), 1.0F);
	}
}

// Speaker report at exit, by level.
TEST(sound_manager, speaker_report_levels)
{
	// Level 1 prints the summary for a clipping peak but not for 0.5, level 2 prints it for 0.5 as
	// well. The bars show up at level 3 with clipping and at level 4 without.
	const struct
	{
		int level;
		float peak;
		bool summary;
		bool bars;
	} cases[] = {
		{ 1, 0.5F, false, false }, { 1, 1.5F, true, false }, { 2, 0.5F, true, false }, { 3, 1.5F, true, true }, { 4, 0.5F, true, true },
	};
	for (const auto &c : cases)
	{
		rig r;
		r.tree.options.set_int_value("speaker_report", c.level);
		const float peak = c.peak;
		// A bucket holds 4800 samples at 48 kHz, so a peak of 4000 samples ends inside the first
		// and the second sees only 0.1.
		auto &src = r.source("src", 48000, [peak] (std::int64_t n) { return n < 4000 ? peak : 0.1F; });
		auto &spk = r.speaker("spk", -0.2);
		r.route(src, spk);
		r.start();
		r.run_updates(12); // 0.24 s: two full buckets of a tenth of a second
		EXPECT_EQ(spk.bucket_maxima().size(), 2U) << c.level;
		// EXPECT_EQ lets the test go on after a failure, so the size is checked again before
		// indexing.
		if (spk.bucket_maxima().size() == 2)
		{
			EXPECT_FLOAT_EQ(spk.bucket_maxima()[0], c.peak);
			EXPECT_FLOAT_EQ(spk.bucket_maxima()[1], 0.1F);
		}

		devtest::capture_output out;
		// Stopping the speaker prints the report, so the capture has to be in place before this.
		r.machine->stop_all_devices();
		const auto info = out.on(OSD_OUTPUT_CHANNEL_INFO);
		std::string text;
		for (const auto &line : info)
			text += line;
		// The unfinished bucket counts here too, hence 3 rather than 2. A peak of 1.5 clips in one
		// of them, 33 %, with a suggested gain of 0.667.
		const std::string summary = util::string_format("Speaker \":spk\" - max = %.5f (gain *= %.3f) - clipped in %d/3 (%d%%) buckets\n",
				c.peak, 1.0 / c.peak, c.peak > 1.0F ? 1 : 0, c.peak > 1.0F ? 33 : 0);
		EXPECT_EQ(text.find(summary) != std::string::npos, c.summary) << c.level << text;
		EXPECT_EQ(text.find("   0.0: ") != std::string::npos, c.bars) << c.level << text;
	}
}

} // namespace sound_manager_test
