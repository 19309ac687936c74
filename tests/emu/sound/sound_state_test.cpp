// The sound block of host save states, the streams' saved items, post-load
// and synchronous streams.
#include "sound_fixture.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/state/save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <unistd.h>

namespace sound_state_test {

using sndtest::rig;

// Two sources through their resamplers to two speakers, run for a while.
struct stereo_rig : rig
{
	stereo_rig()
	{
		left = &source("left", 44100, [] (std::int64_t n) { return float(n % 1000) / 1000.0F; });
		right = &source("right", 37800, [] (std::int64_t n) { return -float(n % 700) / 700.0F; });
		lspk = &speaker("lspeaker", -0.2);
		rspk = &speaker("rspeaker", 0.2);
		route(*left, *lspk);
		route(*right, *rspk);
		start();
	}

	std::vector<std::uint8_t> block()
	{
		std::vector<std::uint8_t> data(sound().state_size());
		EXPECT_TRUE(sound().write_state(data.data(), std::uint32_t(data.size())));
		return data;
	}

	sndtest::source_device *left, *right;
	speaker_device *lspk, *rspk;
};

std::uint32_t get32(const std::vector<std::uint8_t> &d, std::size_t at)
{
	return std::uint32_t(d[at]) | (std::uint32_t(d[at + 1]) << 8) | (std::uint32_t(d[at + 2]) << 16) | (std::uint32_t(d[at + 3]) << 24);
}

void put32(std::vector<std::uint8_t> &d, std::size_t at, std::uint32_t v)
{
	for (int i = 0; i < 4; i++)
		d[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

TEST(sound_state, block_size_follows_the_graph)
{
	stereo_rig r;
	const auto streams = r.sound().state_streams();
	// two sources, two speaker mixers, each mixer input's resampler after its stream
	ASSERT_EQ(streams.size(), 6U);
	for (std::size_t i = 0; i < streams.size(); i++)
	{
		if (dynamic_cast<default_resampler_stream *>(streams[i]))
		{
			EXPECT_EQ(streams[i - 1]->resamplers()[0].get(), streams[i]);
		}
	}
	EXPECT_EQ(r.sound().state_size(), 32U + 6U * (24U + 16400U));

	std::vector<std::uint8_t> small(r.sound().state_size() - 1);
	EXPECT_FALSE(r.sound().write_state(small.data(), std::uint32_t(small.size())));
}

TEST(sound_state, write_read_round_trip_restores_the_mixer_and_the_rings)
{
	stereo_rig r;
	r.run_updates(7);
	const std::vector<std::uint8_t> saved = r.block();
	EXPECT_EQ(std::memcmp(saved.data(), "AUDS", 4), 0);
	EXPECT_EQ(get32(saved, 4), 1U);
	EXPECT_EQ(get32(saved, 8), 6U);
	EXPECT_EQ(get32(saved, 12), 7U);

	// what the block holds of one ring: the newest samples first
	const std::size_t first_output = 32 + 24;
	sound_stream &first = *r.sound().state_streams()[0];
	const stream_buffer &ring = first.output(0).buffer();
	EXPECT_EQ(get32(saved, first_output), ring.sample_rate());
	EXPECT_EQ(get32(saved, first_output + 8), ring.end_sample());
	float newest;
	const std::uint32_t bits = get32(saved, first_output + 16);
	std::memcpy(&newest, &bits, 4);
	EXPECT_FLOAT_EQ(newest, ring.get(std::int64_t(ring.end_sample()) - 1));

	const auto before = r.sound().state_streams();
	std::vector<std::uint32_t> rates, ends;
	for (sound_stream *s : before)
	{
		rates.push_back(s->current_sample_rate());
		ends.push_back(s->output(0).buffer().end_sample());
	}

	// move on, change what the block restores, then load it back
	r.run_updates(5);
	r.left->stream->set_sample_rate(22050);
	r.run_updates(1);
	ASSERT_EQ(r.left->stream->current_sample_rate(), 22050U);
	ASSERT_TRUE(r.sound().read_state(saved.data(), std::uint32_t(saved.size()), true));
	EXPECT_EQ(r.sound().update_number(), 13U); // the check changed nothing
	ASSERT_TRUE(r.sound().read_state(saved.data(), std::uint32_t(saved.size()), false));

	EXPECT_EQ(r.sound().update_number(), 7U);
	for (std::size_t i = 0; i < before.size(); i++)
	{
		EXPECT_EQ(before[i]->current_sample_rate(), rates[i]) << i;
		EXPECT_EQ(before[i]->output(0).buffer().sample_rate(), rates[i]) << i;
		EXPECT_EQ(before[i]->output(0).buffer().end_sample(), ends[i]) << i;
	}
	EXPECT_EQ(r.block(), saved);
}

TEST(sound_state, the_compressor_state_travels_with_the_block)
{
	rig r;
	auto &src = r.source("src", 48000, [] (std::int64_t n) { return n < 960 ? 3.0F : 0.1F; });
	auto &spk = r.speaker("spk", 0.0);
	r.route(src, spk);
	r.start();
	r.run_updates(2);
	std::vector<std::uint8_t> saved(r.sound().state_size());
	ASSERT_TRUE(r.sound().write_state(saved.data(), std::uint32_t(saved.size())));
	const float scale = r.sound().compressor_scale();
	const int counter = r.sound().compressor_counter();
	ASSERT_LT(scale, 1.0F);
	r.run_updates(20);
	ASSERT_NE(r.sound().compressor_counter(), counter);
	ASSERT_TRUE(r.sound().read_state(saved.data(), std::uint32_t(saved.size()), false));
	EXPECT_FLOAT_EQ(r.sound().compressor_scale(), scale);
	EXPECT_EQ(r.sound().compressor_counter(), counter);
	EXPECT_EQ(r.sound().finalmix_leftover(), get32(saved, 16));
}

// Every refusal: the check and the full read both say no, and nothing changes.
TEST(sound_state, malformed_blocks_are_refused_without_change)
{
	stereo_rig r;
	// past half a second, so that an end sample just below the rate in the
	// current second is one the next mix can reach
	r.run_updates(30);
	const std::vector<std::uint8_t> good = r.block();
	const std::size_t stream0 = 32;
	const std::size_t output0 = stream0 + 24;
	// the stream records in block order: source, mixer, resampler, ...
	std::size_t resampler = 0;
	{
		std::size_t at = 32;
		for (sound_stream *s : r.sound().state_streams())
		{
			if (dynamic_cast<default_resampler_stream *>(s) && !resampler)
				resampler = at;
			at += 24 + 16400 * std::size_t(s->output_count());
		}
	}
	ASSERT_NE(resampler, 0U);

	const struct
	{
		const char *what;
		std::function<void (std::vector<std::uint8_t> &)> mutate;
		bool accepted;
	} cases[] = {
		{ "one byte short", [] (auto &d) { d.pop_back(); }, false },
		{ "one byte long", [] (auto &d) { d.push_back(0); }, false },
		{ "magic", [] (auto &d) { d[3] = 'T'; }, false },
		{ "version 2", [] (auto &d) { put32(d, 4, 2); }, false },
		{ "stream count", [] (auto &d) { put32(d, 8, 5); }, false },
		{ "header reserved", [] (auto &d) { put32(d, 28, 7); }, true },
		{ "rate 48", [=] (auto &d) { put32(d, stream0, 48); put32(d, output0, 48); put32(d, output0 + 8, 0); }, false },
		{ "rate 48001", [=] (auto &d) { put32(d, stream0, 48001); put32(d, output0, 48001); }, false },
		{ "rate 49", [=] (auto &d) { put32(d, stream0, 49); put32(d, output0, 49); put32(d, output0 + 8, 0); }, true },
		{ "pending 48001", [=] (auto &d) { put32(d, stream0 + 4, 48001); }, false },
		{ "pending none", [=] (auto &d) { put32(d, stream0 + 4, 0xffffffffU); }, true },
		{ "pending 48000", [=] (auto &d) { put32(d, stream0 + 4, 48000); }, true },
		{ "output count", [=] (auto &d) { put32(d, stream0 + 12, 2); }, false },
		{ "latency 2049", [=] (auto &d) { put32(d, resampler + 16, 2049); }, false },
		{ "latency 2048", [=] (auto &d) { put32(d, resampler + 16, 2048); }, true },
		{ "latency on a plain stream", [=] (auto &d) { put32(d, stream0 + 16, 2049); }, false },
		{ "stream reserved", [=] (auto &d) { put32(d, stream0 + 20, 1); }, false },
		{ "buffer rate differs", [=] (auto &d) { put32(d, output0, 44099); }, false },
		{ "end sample at the rate", [=] (auto &d) { put32(d, output0 + 8, get32(d, stream0)); }, false },
		{ "end sample below the rate", [=] (auto &d) { put32(d, output0 + 8, get32(d, stream0) - 1); }, true },
		{ "output reserved", [=] (auto &d) { put32(d, output0 + 12, 9); }, true },
		// ends the next mix cannot reach would stop the machine at once
		{ "end a second ahead", [=] (auto &d) { put32(d, output0 + 4, get32(d, output0 + 4) + 1); }, false },
		{ "end far ahead", [=] (auto &d) { put32(d, output0 + 4, 16256); }, false },
		{ "end second negative", [=] (auto &d) { put32(d, output0 + 4, 0x80000000U); }, false },
		{ "end at the last mix", [=] (auto &d) { put32(d, output0 + 8, get32(d, output0 + 8) - 1); }, true },
		// the limiter only scales down and holds for 10 updates
		{ "compressor scale 1.5", [] (auto &d) { put32(d, 20, 0x3fc00000U); }, false },
		{ "compressor scale NaN", [] (auto &d) { put32(d, 20, 0x7fc00000U); }, false },
		{ "compressor scale negative", [] (auto &d) { put32(d, 20, 0xbf800000U); }, false },
		{ "compressor scale 0.5", [] (auto &d) { put32(d, 20, 0x3f000000U); }, true },
		{ "compressor counter 11", [] (auto &d) { put32(d, 24, 11); }, false },
		{ "compressor counter 10", [] (auto &d) { put32(d, 24, 10); }, true },
		// less than one step of the downmix is left over, at most 100000 at the top speed
		{ "leftover 0xffffffff", [] (auto &d) { put32(d, 16, 0xffffffffU); }, false },
		{ "leftover 100000", [] (auto &d) { put32(d, 16, 100000); }, false },
		{ "leftover 99999", [] (auto &d) { put32(d, 16, 99999); }, true },
	};
	for (const auto &c : cases)
	{
		std::vector<std::uint8_t> bad = good;
		c.mutate(bad);
		const bool checked = r.sound().read_state(bad.data(), std::uint32_t(bad.size()), true);
		EXPECT_EQ(checked, c.accepted) << c.what;
		EXPECT_EQ(r.block(), good) << c.what << ": the check changed something";
		const bool read = r.sound().read_state(bad.data(), std::uint32_t(bad.size()), false);
		EXPECT_EQ(read, checked) << c.what << ": the full read and the check disagree";
		if (!read)
		{
			EXPECT_EQ(r.block(), good) << c.what << ": a refused read changed something";
		}
		ASSERT_TRUE(r.sound().read_state(good.data(), std::uint32_t(good.size()), false));
	}
	EXPECT_FALSE(r.sound().read_state(nullptr, std::uint32_t(good.size()), true));
}

// A block that the check let through although a ring's end lay hours ahead
// of the machine: the next mix stopped the machine with an out-of-bounds
// view. Refused now, and the graph goes on mixing unchanged.
TEST(sound_state, a_block_with_a_ring_end_out_of_reach_is_refused_and_the_graph_mixes_on)
{
	stereo_rig r;
	r.run_updates(3);
	const std::vector<std::uint8_t> good = r.block();
	std::vector<std::uint8_t> bad = good;
	const std::size_t output0 = 32 + 24;
	put32(bad, output0 + 4, 16256);
	EXPECT_FALSE(r.sound().read_state(bad.data(), std::uint32_t(bad.size()), true));
	EXPECT_FALSE(r.sound().read_state(bad.data(), std::uint32_t(bad.size()), false));
	EXPECT_EQ(r.block(), good);
	EXPECT_NO_THROW(r.run_updates(2));
}

// A ring end more than a second behind the next mix made the mix fill the
// ring from that end up to now, past the one second it holds: refused, as an
// end over three quarters of a second behind is; one within that is kept.
TEST(sound_state, a_block_with_a_ring_end_far_behind_the_mix_is_refused)
{
	stereo_rig r;
	r.run_updates(150);
	const std::vector<std::uint8_t> good = r.block();
	const std::size_t stream0 = 32;
	const std::size_t output0 = stream0 + 24;
	const std::uint32_t rate = get32(good, stream0);
	ASSERT_GE(get32(good, output0 + 4), 2U);
	const struct { const char *what; std::int64_t back; bool accepted; } cases[] = {
		{ "a second and a half behind", std::int64_t(rate) * 3 / 2, false },
		{ "a second behind", rate, false },
		{ "just over three quarters of a second behind", std::int64_t(rate) * 3 / 4 + rate / 10, false },
		{ "half a second behind", rate / 2, true },
		{ "a tenth of a second behind", rate / 10, true },
	};
	for (const auto &c : cases)
	{
		std::vector<std::uint8_t> moved = good;
		const std::int64_t end = std::int64_t(get32(good, output0 + 4)) * rate + get32(good, output0 + 8) - c.back;
		put32(moved, output0 + 4, std::uint32_t(end / rate));
		put32(moved, output0 + 8, std::uint32_t(end % rate));
		EXPECT_EQ(r.sound().read_state(moved.data(), std::uint32_t(moved.size()), true), c.accepted) << c.what;
		EXPECT_EQ(r.block(), good) << c.what;
		if (c.accepted)
		{
			ASSERT_TRUE(r.sound().read_state(moved.data(), std::uint32_t(moved.size()), false)) << c.what;
			EXPECT_NO_THROW(r.run_updates(2)) << c.what;
			ASSERT_TRUE(r.sound().read_state(good.data(), std::uint32_t(good.size()), false));
		}
	}
}

// The host checks a block against the time its machine buffer resumes from:
// a block saved late in a run is good for that run's buffer, not for now.
TEST(sound_state, the_check_judges_ends_against_the_time_the_machine_resumes_from)
{
	stereo_rig r;
	r.run_updates(3);
	std::vector<std::uint8_t> early_machine(std::size_t(r.machine->save().state_size()));
	ASSERT_EQ(r.machine->save().write_buffer(early_machine.data(), early_machine.size()), STATERR_NONE);
	const attotime early = r.sound().last_update();
	r.run_updates(100);
	std::vector<std::uint8_t> late_machine(std::size_t(r.machine->save().state_size()));
	ASSERT_EQ(r.machine->save().write_buffer(late_machine.data(), late_machine.size()), STATERR_NONE);
	const attotime late = r.sound().last_update();
	const std::vector<std::uint8_t> late_block = r.block();
	ASSERT_EQ(r.machine->save().read_buffer(early_machine.data(), early_machine.size()), STATERR_NONE);
	ASSERT_EQ(r.sound().last_update(), early);

	attotime saved;
	ASSERT_TRUE(r.sound().saved_last_update(late_machine.data(), late_machine.size(), saved));
	EXPECT_EQ(saved, late);
	EXPECT_FALSE(r.sound().saved_last_update(late_machine.data(), late_machine.size() - 1, saved));

	EXPECT_FALSE(r.sound().read_state(late_block.data(), std::uint32_t(late_block.size()), true));
	EXPECT_TRUE(r.sound().read_state(late_block.data(), std::uint32_t(late_block.size()), true, &late));
}

// Saved items of a stream and its resampler, tagged from the manager's counter.
TEST(sound_state, streams_register_rate_and_gains_under_counter_tags)
{
	rig r;
	auto &src = r.source("src", 44100, [] (std::int64_t) { return 0.0F; });
	auto &spk = r.speaker("spk", 0.0);
	r.route(src, spk);
	r.start();

	std::vector<std::string> items;
	for (const auto &entry : r.machine->save().entries())
		if (entry.module.rfind("stream.", 0) == 0)
			items.push_back(entry.device->tag() + std::string(" ") + entry.module + "/" + entry.tag + "/" + std::to_string(entry.index) + "/" + entry.name);
	std::sort(items.begin(), items.end());

	// the mixer's stream is made at the speaker's pre-start, before the source starts
	const bool mixer_first = r.sound().streams()[0].get() == spk.mixer_stream();
	const std::string mix = mixer_first ? "0" : "1";
	const std::string res = mixer_first ? "1" : "2";
	const std::string srctag = mixer_first ? "2" : "0";
	std::vector<std::string> expected = {
		":spk stream.input/" + mix + "/0/m_gain",
		":spk stream.input/" + mix + "/0/m_user_gain",
		":spk stream.input/" + res + "/0/m_gain",
		":spk stream.input/" + res + "/0/m_user_gain",
		":spk stream.output/" + mix + "/0/m_gain",
		":spk stream.output/" + res + "/0/m_gain",
		":spk stream.sample_rate/" + mix + "/0/m_sample_rate",
		":spk stream.sample_rate/" + res + "/0/m_sample_rate",
		":src stream.output/" + srctag + "/0/m_gain",
		":src stream.sample_rate/" + srctag + "/0/m_sample_rate",
	};
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(items, expected);

	const auto names = r.machine->save().callback_names(true);
	EXPECT_EQ(std::count(names.begin(), names.end(), "sound_stream::postload"), 3);
	EXPECT_EQ(r.machine->save().registration_count() > 0, true);
}

// The items hold each stream's rate; a state from outside can hold any
// number there. One in the block's range is the stream's rate after the
// load; one beyond it (a ring of gigabytes) leaves the rate as it was, with
// a warning, and the graph mixes on.
TEST(sound_state, a_loaded_rate_no_stream_could_run_at_keeps_the_rate)
{
	rig r;
	auto &src = r.source("src", 44100, [] (std::int64_t) { return 0.25F; });
	r.route(src, r.speaker("spk", 0.0));
	r.start();
	r.run_updates(2);
	save_manager &save = r.machine->save();
	std::vector<std::uint8_t> state(std::size_t(save.state_size()));
	ASSERT_EQ(save.write_buffer(state.data(), state.size()), STATERR_NONE);

	// where the source's rate lies in the buffer
	std::size_t at = save_manager::HEADER_SIZE;
	std::size_t rate_at = 0;
	for (const auto &entry : save.entries())
	{
		if (entry.device == &src && entry.module == "stream.sample_rate")
			rate_at = at;
		at += std::size_t(entry.state_size());
	}
	ASSERT_NE(rate_at, 0U);
	std::uint32_t saved;
	std::memcpy(&saved, &state[rate_at], 4);
	ASSERT_EQ(saved, 44100U);

	struct rate_case { std::uint32_t stored; std::uint32_t after; bool warned; };
	const rate_case cases[] = {
		{ 22050, 22050, false },
		{ sound_stream::SAMPLE_RATE_OFF, sound_stream::SAMPLE_RATE_OFF, false },
		{ sound_manager::STATE_MAX_RATE, sound_manager::STATE_MAX_RATE, false },
		{ sound_manager::STATE_MAX_RATE + 1, 44100, true },
		{ 2'596'929'536U, 44100, true },
		{ 0, 44100, true },
	};
	for (const rate_case &c : cases)
	{
		SCOPED_TRACE(c.stored);
		ASSERT_EQ(save.read_buffer(state.data(), state.size()), STATERR_NONE);
		ASSERT_EQ(src.stream->sample_rate(), 44100U);
		std::vector<std::uint8_t> loaded = state;
		std::memcpy(&loaded[rate_at], &c.stored, 4);
		devtest::capture_output log;
		ASSERT_EQ(save.read_buffer(loaded.data(), loaded.size()), STATERR_NONE);
		EXPECT_EQ(src.stream->sample_rate(), c.after);
		EXPECT_EQ(src.stream->output(0).buffer().sample_rate(), c.after);
		EXPECT_EQ(log.on(OSD_OUTPUT_CHANNEL_WARNING).size(), c.warned ? 1U : 0U);
		r.run_updates(1);
	}
}

TEST(sound_state, postload_puts_the_ends_at_the_last_mix)
{
	rig r;
	auto &lone = r.source("lone", 22050, [] (std::int64_t) { return 0.25F; });
	auto &src = r.source("src", 48000, [] (std::int64_t) { return 0.25F; });
	auto &spk = r.speaker("spk", 0.0);
	r.route(src, spk);
	r.start();
	r.run_updates(2);
	r.run_until(r.machine->scheduler().time() + attotime::from_msec(10));
	// the orphan was brought to the last mix; pull it further by hand
	lone.stream->update();
	const attotime last = r.sound().last_update();
	ASSERT_LT(last, r.machine->scheduler().time());
	ASSERT_GT(lone.stream->output(0).buffer().end_time(), last);

	lone.stream->postload();
	const stream_buffer &ring = lone.stream->output(0).buffer();
	const attoseconds_t period = ring.sample_period_attoseconds();
	EXPECT_EQ(ring.end_second(), last.seconds());
	EXPECT_EQ(ring.end_sample(), std::uint32_t((last.attoseconds() + period - 1) / period));
	EXPECT_EQ(lone.stream->current_sample_rate(), 22050U);
}

TEST(sound_state, a_synchronous_stream_makes_one_sample_per_timer_firing)
{
	rig r;
	auto &sync = r.source("sync", 1000, [] (std::int64_t n) { return float(n); });
	sync.flags = STREAM_SYNCHRONOUS;
	r.start();
	ASSERT_NE(sync.stream->sync_timer(), nullptr);
	EXPECT_STREQ(sync.stream->sync_timer()->callback_name(), "sound_stream::sync_update");

	r.run_until(attotime::from_msec(50));
	EXPECT_EQ(sync.most_in_one_call, 1);
	EXPECT_GE(sync.produced, 50);
	EXPECT_LE(sync.produced, 51);
	EXPECT_EQ(sync.calls, sync.produced);
	// the next firing is due just after the newest sample's time
	EXPECT_EQ(sync.stream->sync_timer()->expire(), sync.stream->output(0).buffer().end_time() + attotime(0, 1));
}

// A DAC fed from a queue: the position in the queue is saved, so what it
// has played is gone once the state is taken.
struct queued_source : sndtest::source_device
{
	using source_device::source_device;

	void device_start() override
	{
		source_device::device_start();
		save_item(NAME(produced));
	}
};

// The rig of a slot file: a queued DAC at the disc's ADPCM rate through its
// resampler to one speaker, one at the CD rate to the other, state files in
// a folder of their own.
struct slot_rig : rig
{
	explicit slot_rig(bool rewind = false, int rewind_capacity_mb = 100)
	{
		dir = std::filesystem::temp_directory_path() / ("sound_slot_" + std::to_string(::getpid()));
		std::filesystem::remove_all(dir);
		std::filesystem::create_directories(dir);
		tree.options.set_value("state_directory", dir.string().c_str());
		tree.options.set_value("statename", "%g");
		if (rewind)
		{
			tree.options.set_value("rewind", "1");
			tree.options.set_int_value("rewind_capacity", rewind_capacity_mb);
		}
		auto wave = [] (std::int64_t n) { return 0.6F * std::sin(float(n) * 0.05F) + 0.01F * float(n % 7); };
		for (const auto &[tag, rate] : { std::pair{ "left", 37800U }, std::pair{ "right", 44100U } })
		{
			auto &dac = tree.add<queued_source>(tree.root(), tag);
			dac.rate = rate;
			dac.wave = wave;
			dacs.push_back(&dac);
		}
		route(*dacs[0], speaker("lspeaker", -0.2));
		route(*dacs[1], speaker("rspeaker", 0.2));
		// its timer gives time slices inside an update
		source("clock", 2000, [] (std::int64_t) { return 0.0F; }).flags = STREAM_SYNCHRONOUS;
		start();
	}
	~slot_rig() { std::filesystem::remove_all(dir); }

	// part way into an update, with the DACs pulled past the last mix as a
	// transfer into their queues does
	void run_into_an_update()
	{
		run_updates(3);
		run_until(machine->scheduler().time() + attotime::from_usec(7500));
		for (queued_source *dac : dacs)
			dac->stream->update();
	}

	// what the mixer hands the host over the next `count` updates
	std::vector<std::int16_t> sound_of(int count)
	{
		const std::size_t from = osd.samples.size();
		run_updates(count);
		return std::vector<std::int16_t>(osd.samples.begin() + std::ptrdiff_t(from), osd.samples.end());
	}

	std::filesystem::path dir;
	std::vector<queued_source *> dacs;
};

// first sample pair (left, right) where two recordings part, or -1
long first_difference(const std::vector<std::int16_t> &a, const std::vector<std::int16_t> &b)
{
	for (std::size_t i = 0; i < a.size() && i < b.size(); i++)
		if (a[i] != b[i])
			return long(i / 2);
	return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()) / 2);
}

TEST(sound_state, a_slot_file_goes_on_sample_for_sample_as_a_host_state_does)
{
	slot_rig r;
	r.run_into_an_update();
	ASSERT_GT(r.dacs[0]->stream->output(0).buffer().end_time(), r.sound().last_update());

	// the slot, and the host's blocks, at one point
	r.machine->immediate_save("1");
	ASSERT_TRUE(std::filesystem::exists(r.dir / "testroot" / "1.sta"));
	std::vector<std::uint8_t> items(r.machine->save().state_size());
	ASSERT_EQ(r.machine->save().write_buffer(items.data(), items.size()), STATERR_NONE);
	std::vector<std::uint8_t> block(r.sound().state_size());
	ASSERT_TRUE(r.sound().write_state(block.data(), std::uint32_t(block.size())));
	const std::vector<std::int16_t> unbroken = r.sound_of(12);
	ASSERT_EQ(unbroken.size(), 12U * 960 * 2);

	// loaded mid-update again, later on
	r.run_into_an_update();
	r.machine->immediate_load("1");
	const std::vector<std::int16_t> slot = r.sound_of(12);
	EXPECT_EQ(first_difference(unbroken, slot), -1) << "after the slot load";

	r.run_into_an_update();
	ASSERT_EQ(r.machine->save().read_buffer(items.data(), items.size()), STATERR_NONE);
	ASSERT_TRUE(r.sound().read_state(block.data(), std::uint32_t(block.size()), false));
	const std::vector<std::int16_t> host = r.sound_of(12);
	EXPECT_EQ(first_difference(unbroken, host), -1) << "after the host state";
}

// A rewind step goes on from its snapshot sample for sample, as a slot
// load does: the snapshot holds the sound block beside the items.
TEST(sound_state, a_rewind_step_goes_on_sample_for_sample)
{
	slot_rig r(true);
	rewinder &rewind = *r.machine->save().rewind();
	ASSERT_TRUE(rewind.enabled());
	r.run_into_an_update();
	ASSERT_TRUE(rewind.capture());
	ASSERT_EQ(rewind.snapshot(0)->sound_block().size(), r.sound().state_size());
	const std::vector<std::int16_t> unbroken = r.sound_of(12);
	ASSERT_EQ(unbroken.size(), 12U * 960 * 2);

	r.run_into_an_update();
	ASSERT_TRUE(rewind.capture());
	ASSERT_TRUE(rewind.step());
	EXPECT_EQ(first_difference(unbroken, r.sound_of(12)), -1) << "after the step back";
}

// The rewind budget holds what the snapshots take, the sound blocks too:
// here the blocks are most of it.
TEST(sound_state, the_rewind_budget_counts_the_sound_blocks)
{
	slot_rig r(true, 1);
	rewinder &rewind = *r.machine->save().rewind();
	ASSERT_TRUE(rewind.enabled());
	const std::uint64_t items = r.machine->save().state_size();
	const std::uint64_t whole = items + r.sound().state_size();
	const std::uint64_t budget = 1'048'576U;
	ASSERT_GT(budget / items, 2 * (budget / whole)) << "the blocks should decide the count";
	for (int i = 0; i < 40; i++)
	{
		r.run_updates(1);
		ASSERT_TRUE(rewind.capture());
	}
	std::uint64_t held = 0;
	for (std::size_t i = 0; i < rewind.snapshot_count(); i++)
		held += rewind.snapshot(i)->data().size() + rewind.snapshot(i)->sound_block().size();
	EXPECT_EQ(held, rewind.snapshot_count() * whole);
	EXPECT_LT(held, budget + whole);
	EXPECT_GE(held, budget);
	ASSERT_TRUE(rewind.step());
}

// A slot whose sound block is missing (a file of an earlier build) or
// spoiled still loads its items; the sound then goes on from the ends the
// post-load callbacks give (at the last mix), and the machine mixes on. A
// spoiled block gets one warning that names the file; a missing one none.
TEST(sound_state, a_slot_file_without_a_usable_sound_block_loads_its_items)
{
	using bytes = std::vector<char>;
	// last 16 bytes: magic, block length, compressed length
	auto compressed_of = [] (const bytes &f) {
		std::uint32_t n = 0;
		for (int i = 0; i < 4; i++)
			n |= std::uint32_t(std::uint8_t(f[f.size() - 4 + std::size_t(i)])) << (8 * i);
		return std::size_t(n);
	};
	struct spoil_case { const char *name; std::function<void (bytes &)> spoil; bool block_used = false; bool warned = true; };
	const spoil_case cases[] = {
		{ "intact", [] (bytes &) {}, true, false },
		{ "no block", [&] (bytes &f) { f.resize(f.size() - 16 - compressed_of(f)); }, false, false },
		{ "footer only", [&] (bytes &f) { f.erase(f.end() - 16 - std::ptrdiff_t(compressed_of(f)), f.end() - 16); } },
		{ "block of another size", [] (bytes &f) { f[f.size() - 8] ^= 0x10; } },
		{ "compressed length past the start", [] (bytes &f) { f[f.size() - 1] = char(0x7f); } },
		{ "spoiled rings", [&] (bytes &f) { for (std::size_t i = 0; i < 64; i++) f[f.size() - 16 - compressed_of(f) / 2 + i] ^= char(0x5a); } },
		{ "cut short", [&] (bytes &f) { f.erase(f.end() - 16 - std::ptrdiff_t(compressed_of(f) / 3), f.end() - 16); } },
		{ "block's check value", [&] (bytes &f) { f[f.size() - 17] ^= char(0x01); } },
		{ "magic", [] (bytes &f) { f[f.size() - 16] ^= char(0x20); } },
		{ "last bytes cut", [] (bytes &f) { f.resize(f.size() - 5); } },
	};
	for (const spoil_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		slot_rig r;
		r.run_into_an_update();
		r.machine->immediate_save("1");
		const std::int64_t saved = r.dacs[0]->produced;
		const std::filesystem::path file = r.dir / "testroot" / "1.sta";
		bytes data;
		{
			std::ifstream in(file, std::ios::binary);
			data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		}
		ASSERT_GT(data.size(), 16U);
		ASSERT_EQ(std::string(data.end() - 16, data.end() - 8), "SNDBLOCK");
		c.spoil(data);
		std::ofstream(file, std::ios::binary | std::ios::trunc).write(data.data(), std::streamsize(data.size()));

		r.sound_of(3);
		std::vector<std::string> warnings;
		{
			devtest::capture_output log;
			r.machine->immediate_load("1");
			warnings = log.on(OSD_OUTPUT_CHANNEL_WARNING);
		}
		EXPECT_EQ(r.dacs[0]->produced, saved) << "the items are loaded";
		ASSERT_EQ(warnings.size(), c.warned ? 1U : 0U) << (warnings.empty() ? std::string() : warnings[0]);
		if (c.warned)
		{
			EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
			EXPECT_NE(warnings[0].find("sound block"), std::string::npos) << warnings[0];
		}
		// the block puts the DAC's end where the save found it, past the last mix
		const stream_buffer &ring = r.dacs[0]->stream->output(0).buffer();
		EXPECT_EQ(ring.end_time() - r.sound().last_update() > ring.sample_period(), c.block_used);
		EXPECT_EQ(r.sound_of(3).size(), 3U * 960 * 2);
	}
}

} // namespace sound_state_test
