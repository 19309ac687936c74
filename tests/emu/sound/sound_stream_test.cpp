// Sound streams on a started machine: sample counts over time, rate changes,
// chained streams with their resamplers, history kept across rate changes.
#include "emu/machine/device_fixture.h"

#include "emu/emu_exception.h"
#include "emu/sound/sound.h"
#include "emu/sound/sound_interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// One stream: without inputs it writes a ramp (or a constant), with one
// input it copies what it hears.
class generator_device : public devtest::test_device, public device_sound_interface
{
public:
	generator_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	std::uint32_t rate = 48000;
	int inputs = 0;
	bool constant = false;
	sound_stream_flags flags = STREAM_DEFAULT_FLAGS;

	sound_stream *stream = nullptr;
	int calls = 0;
	int produced = 0;

protected:
	void device_start() override { stream = stream_alloc(inputs, 1, int(rate), flags); }

	void sound_stream_update(sound_stream &, const std::vector<read_stream_view> &in, std::vector<write_stream_view> &out) override
	{
		calls++;
		write_stream_view &view = out[0];
		for (int i = 0; i < view.samples(); i++)
		{
			if (!in.empty())
				view.put(i, in[0].sample(i));
			else
				view.put(i, constant ? 1.0F : float(produced + i));
		}
		produced += view.samples();
	}
};

} // namespace

DEFINE_DEVICE_TYPE(TEST_GENERATOR, generator_device, "test_gen", "Test Generator")

namespace {

generator_device::generator_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_GENERATOR, tag, owner, clock),
	device_sound_interface(mconfig, *this)
{
}

constexpr attotime msec(std::int64_t ms) { return attotime::from_msec(ms); }

struct stream_rig
{
	stream_rig() { tree.options.set_int_value("samplerate", 48000); }

	devtest::tree tree;
	std::optional<running_machine> machine;

	generator_device &add(const char *tag, std::uint32_t rate, int inputs = 0)
	{
		auto &dev = tree.add<generator_device>(tree.root(), tag);
		dev.rate = rate;
		dev.inputs = inputs;
		return dev;
	}

	void start()
	{
		machine.emplace(tree.config);
		devtest::capture_output out;
		ASSERT_EQ(machine->run(true), 0);
	}
};

TEST(sound_stream, updates_produce_every_sample_up_to_the_asked_time)
{
	stream_rig rig;
	auto &gen = rig.add("gen", 48000);
	rig.start();
	sound_stream &stream = *gen.stream;

	// period 20833333333334 as: a span covers each sample that starts before its end
	const struct
	{
		attotime end;
		int total;
		int calls;
	} steps[] = {
		{ msec(1), 48, 1 },
		{ msec(1), 48, 1 },                              // nothing new: no call
		{ msec(1) + attotime(0, 100), 49, 2 },           // the sample at 1 ms + 32 as
		{ msec(2), 96, 3 },
		{ attotime(0, 2'500'000'000'000'000), 120, 4 },
		{ attotime(1, 0), 48000, 5 },                    // the ring wraps into second 1
		{ attotime(1, 0) + msec(1), 48048, 6 },
	};
	attotime last;
	for (const auto &s : steps)
	{
		const int before = gen.produced;
		const read_stream_view view = stream.update_view(last, s.end, 0);
		EXPECT_EQ(gen.produced, s.total) << s.end.as_double();
		EXPECT_EQ(gen.calls, s.calls) << s.end.as_double();
		// the view starts at the sample at or before its start: the ramp shows where
		if (view.samples() > 0 && gen.produced > before)
		{
			EXPECT_FLOAT_EQ(view.sample(view.samples() - 1), float(s.total - 1)) << s.end.as_double();
		}
		last = s.end;
	}

	// at time zero the scheduler has not moved: update() generates nothing
	stream.update();
	EXPECT_EQ(gen.calls, 6);

	// more than one ring length behind the end is refused
	try
	{
		stream.update_view(attotime(0, 0), attotime(0, 0), 0);
		FAIL() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ(err.what(), "Attempt to create an out-of-bounds view");
	}
}

TEST(sound_stream, creation_rates_and_pending_changes)
{
	stream_rig rig;
	auto &off = rig.add("off", 30);
	auto &zero = rig.add("zero", 0);
	auto &adaptive = rig.add("adapt", sound_stream::SAMPLE_RATE_OUTPUT_ADAPTIVE);
	auto &dev = rig.add("dev", 48000);
	rig.start();

	EXPECT_EQ(off.stream->current_sample_rate(), 49U);
	EXPECT_EQ(zero.stream->current_sample_rate(), 49U);
	off.stream->update_view(attotime(), msec(10), 0);
	EXPECT_EQ(off.calls, 0); // an off stream never calls its device

	EXPECT_EQ(adaptive.stream->current_sample_rate(), 48000U);
	adaptive.stream->apply_sample_rate_changes(1, 22050);
	EXPECT_EQ(adaptive.stream->current_sample_rate(), 22050U);
	EXPECT_EQ(adaptive.stream->output(0).buffer().sample_rate(), 22050U);

	// a request waits for the next propagation; repeating it changes nothing
	sound_stream &s = *dev.stream;
	s.set_sample_rate(44100);
	s.set_sample_rate(44100);
	EXPECT_EQ(s.sample_rate(), 44100U);
	EXPECT_EQ(s.current_sample_rate(), 48000U);
	EXPECT_EQ(s.output(0).buffer().sample_rate(), 48000U);
	s.apply_sample_rate_changes(1, 48000);
	EXPECT_EQ(s.current_sample_rate(), 44100U);
	EXPECT_EQ(s.output(0).buffer().sample_rate(), 44100U);
	s.update_view(attotime(), msec(10), 0);
	EXPECT_EQ(dev.produced, 441);

	// a rate below the lowest working one switches the stream off
	s.set_sample_rate(20);
	s.apply_sample_rate_changes(2, 48000);
	EXPECT_EQ(s.current_sample_rate(), 49U);
}

TEST(sound_stream, a_stream_fed_from_another_hears_it_with_the_input_gain)
{
	stream_rig rig;
	auto &gen = rig.add("gen", 48000);
	auto &con = rig.add("con", 48000, 1);
	auto &lone = rig.add("lone", 48000, 1);
	rig.start();

	con.stream->set_input(0, gen.stream, 0, 0.5F);
	con.stream->apply_sample_rate_changes(1, 48000);
	const read_stream_view view = con.stream->update_view(attotime(), msec(1), 0);
	ASSERT_EQ(view.samples(), 48);
	for (int i = 0; i < 48; i++)
		EXPECT_FLOAT_EQ(view.sample(i), 0.5F * float(i)) << i;
	EXPECT_EQ(gen.produced, 48);

	// an unconnected input reads silence at the stream's rate
	const read_stream_view quiet = lone.stream->update_view(attotime(), msec(1), 0);
	ASSERT_EQ(quiet.samples(), 48);
	for (int i = 0; i < 48; i++)
		EXPECT_FLOAT_EQ(quiet.sample(i), 0.0F) << i;

	EXPECT_EQ(gen.stream->name(), "Test Generator ':gen'");
	EXPECT_EQ(gen.stream->output(0).name(), "Test Generator ':gen' Ch.0");
	EXPECT_EQ(con.stream->input(0).name(), "Test Generator ':con' <- Test Generator ':gen' Ch.0");
	EXPECT_EQ(lone.stream->input(0).name(), "Test Generator ':lone'");
}

TEST(sound_stream, bad_wiring_is_fatal)
{
	stream_rig rig;
	auto &gen = rig.add("gen", 48000);
	auto &con = rig.add("con", 48000, 1);
	rig.start();

	const struct
	{
		int input, output;
		const char *message;
	} cases[] = {
		{ 1, 0, "stream_set_input attempted to configure nonexistent input 1 (1 max)\n" },
		{ -1, 0, "stream_set_input attempted to configure nonexistent input -1 (1 max)\n" },
		{ 0, 1, "stream_set_input attempted to use a nonexistent output 1 (1 max)\n" },
	};
	for (const auto &c : cases)
	{
		try
		{
			con.stream->set_input(c.input, gen.stream, c.output, 1.0F);
			ADD_FAILURE() << "no error for " << c.input << "," << c.output;
		}
		catch (const emu_fatalerror &err)
		{
			EXPECT_STREQ(err.what(), c.message);
		}
	}
}

TEST(sound_stream, resampler_output_for_rate_pairs)
{
	const struct
	{
		std::uint32_t in, out, latency;
	} cases[] = {
		{ 44100, 48000, 1 }, { 48000, 48000, 0 }, { 96000, 48000, 3 }, { 22050, 44100, 1 }, { 48000, 44100, 2 }, { 8000, 48000, 1 },
	};
	for (const auto &c : cases)
	{
		stream_rig rig;
		auto &gen = rig.add("gen", c.in);
		gen.constant = true;
		auto &con = rig.add("con", c.out, 1);
		rig.start();
		con.stream->set_input(0, gen.stream, 0, 1.0F);
		con.stream->apply_sample_rate_changes(1, 48000);

		const read_stream_view view = con.stream->update_view(attotime(), msec(100), 0);
		ASSERT_EQ(view.samples(), int(c.out / 10)) << c.in << "->" << c.out;
		// a constant comes through once the first moments have passed; the
		// float position may touch the next, not yet produced, input sample
		for (int i = 8; i < view.samples(); i++)
			ASSERT_NEAR(view.sample(i), 1.0F, 1e-3F) << c.in << "->" << c.out << " @" << i;

		const auto &resampler = dynamic_cast<const default_resampler_stream &>(con.stream->input(0).resampler_source()->stream());
		EXPECT_EQ(resampler.max_latency(), c.latency) << c.in << "->" << c.out;
		EXPECT_EQ(resampler.name(), "Default Resampler ':con'");
	}
}

TEST(sound_stream, equal_rates_bypass_the_resampler_and_a_ramp_stays_exact)
{
	stream_rig rig;
	auto &gen = rig.add("gen", 48000);
	auto &con = rig.add("con", 48000, 1);
	rig.start();
	con.stream->set_input(0, gen.stream, 0, 1.0F);
	con.stream->apply_sample_rate_changes(1, 48000);
	const read_stream_view view = con.stream->update_view(attotime(), msec(5), 0);
	ASSERT_EQ(view.samples(), 240);
	for (int i = 0; i < view.samples(); i++)
		ASSERT_FLOAT_EQ(view.sample(i), float(i)) << i;
}

TEST(sound_stream, inputs_reading_one_source_at_one_rate_share_a_resampler)
{
	stream_rig rig;
	auto &gen = rig.add("gen", 44100);
	auto &a = rig.add("a", 48000, 1);
	auto &b = rig.add("b", 48000, 1);
	rig.start();
	for (auto *dev : { &a, &b })
	{
		dev->stream->set_input(0, gen.stream, 0, 1.0F);
		dev->stream->apply_sample_rate_changes(1, 48000);
	}
	a.stream->update_view(attotime(), msec(10), 0);
	b.stream->update_view(attotime(), msec(10), 0);
	sound_stream_output &source = gen.stream->output(0);
	EXPECT_EQ(&source.optimize_resampler(b.stream->input(0).resampler_source()), a.stream->input(0).resampler_source());
	EXPECT_EQ(gen.produced, 441); // resampled once
}

// Rings of a buffer holding the ramp 0..99 at 22050 Hz.
stream_buffer ramp_buffer()
{
	stream_buffer buffer(22050);
	buffer.time_to_buffer_index(attotime(0, 100 * buffer.sample_period_attoseconds()), true);
	for (int i = 0; i < 100; i++)
		buffer.put(i, float(i));
	return buffer;
}

TEST(sound_stream, buffer_rate_changes_keep_the_newest_history)
{
	// up: each of the last 64 old samples fills the new slots it covers; the
	// rounded-up periods put the end just before slot 200
	stream_buffer up = ramp_buffer();
	up.set_sample_rate(44100, true);
	ASSERT_EQ(up.end_sample(), 199U);
	for (int slot = 198; slot >= 72; slot--)
		EXPECT_FLOAT_EQ(up.get(slot), float(slot / 2)) << slot;
	EXPECT_FLOAT_EQ(up.get(71), 71.0F); // older slots keep what the ring held
	EXPECT_FLOAT_EQ(up.get(10), 10.0F);

	// down: point samples of the newest history, one old sample in two
	stream_buffer down = ramp_buffer();
	down.set_sample_rate(11025, true);
	ASSERT_EQ(down.end_sample(), 50U);
	for (int slot = 49; slot >= 1; slot--)
		EXPECT_FLOAT_EQ(down.get(slot), float(slot * 2 - 1)) << slot;
	EXPECT_FLOAT_EQ(down.get(0), 0.0F);

	// a buffer that produced nothing is simply cleared
	stream_buffer fresh(22050);
	fresh.put(3, 7.0F);
	fresh.set_sample_rate(44100, true);
	EXPECT_FLOAT_EQ(fresh.get(3), 0.0F);
	EXPECT_EQ(fresh.sample_rate(), 44100U);
}

TEST(sound_stream, buffer_rate_changes_to_the_lowest_rates_stay_inside_the_ring)
{
	// at 50-64 Hz the held history would span the whole second the old ring
	// keeps; an end between two new periods put its oldest point past it
	for (std::uint32_t rate : { 50U, 51U, 63U, 64U, 65U })
	{
		stream_buffer buffer(44100);
		buffer.time_to_buffer_index(attotime(2, 3 * buffer.sample_period_attoseconds()), true);
		for (int i = 0; i < 44100; i++)
			buffer.put(i, 1.0F);
		EXPECT_NO_THROW(buffer.set_sample_rate(rate, true)) << rate;
		EXPECT_EQ(buffer.sample_rate(), rate);
		EXPECT_EQ(buffer.end_second(), 2);
		EXPECT_FLOAT_EQ(buffer.get(std::int64_t(buffer.end_sample()) - 1), 1.0F) << rate;
	}
}

TEST(sound_stream, adaptive_streams_take_their_rate_from_the_graph)
{
	stream_rig rig;
	auto &gen = rig.add("gen", 22050);
	auto &follow = rig.add("follow", sound_stream::SAMPLE_RATE_INPUT_ADAPTIVE, 1);
	auto &out = rig.add("out", sound_stream::SAMPLE_RATE_OUTPUT_ADAPTIVE);
	auto &none = rig.add("none", sound_stream::SAMPLE_RATE_INVALID);
	rig.start();
	for (auto *dev : { &follow, &out, &none })
		EXPECT_EQ(dev->stream->current_sample_rate(), 48000U) << dev->tag();
	EXPECT_TRUE(follow.stream->input_adaptive());
	EXPECT_TRUE(out.stream->output_adaptive());

	follow.stream->set_input(0, gen.stream, 0, 1.0F);
	follow.stream->apply_sample_rate_changes(1, 48000);
	EXPECT_EQ(follow.stream->current_sample_rate(), 22050U);
	// a rate the source only has pending is followed as well
	gen.stream->set_sample_rate(11025);
	follow.stream->apply_sample_rate_changes(2, 48000);
	EXPECT_EQ(follow.stream->current_sample_rate(), 11025U);

	out.stream->apply_sample_rate_changes(7, 44100);
	EXPECT_EQ(out.stream->current_sample_rate(), 44100U);
	EXPECT_EQ(out.stream->last_sample_rate_update(), 7U);
}

TEST(sound_stream, resampler_latency_only_grows_and_a_rate_of_one_is_silence)
{
	stream_rig rig;
	auto &gen = rig.add("gen", 96000);
	gen.constant = true;
	auto &con = rig.add("con", 48000, 1);
	rig.start();
	con.stream->set_input(0, gen.stream, 0, 1.0F);
	con.stream->apply_sample_rate_changes(1, 48000);
	auto &resampler = dynamic_cast<default_resampler_stream &>(con.stream->input(0).resampler_source()->stream());
	con.stream->update_view(attotime(), msec(10), 0);
	ASSERT_EQ(resampler.max_latency(), 3U);

	gen.stream->set_sample_rate(44100);
	con.stream->apply_sample_rate_changes(2, 48000);
	con.stream->update_view(msec(10), msec(20), 0);
	EXPECT_EQ(resampler.max_latency(), 3U);

	// an input buffer at rate 1 gives silence over the whole output view
	stream_buffer slow(1);
	stream_buffer target(48000);
	target.time_to_buffer_index(msec(10), true);
	for (int i = 0; i < 480; i++)
		target.put(i, 0.75F);
	std::vector<read_stream_view> inputs{ read_stream_view(slow, 0, 0, 1.0F) };
	std::vector<write_stream_view> outputs{ write_stream_view(target, 0, 480, 1.0F) };
	resampler.resampler_sound_update(resampler, inputs, outputs);
	for (int i = 0; i < 480; i++)
		ASSERT_FLOAT_EQ(target.get(i), 0.0F) << i;
}

} // namespace

TEST(sound_stream, cursors_walk_views_across_the_ring_end)
{
	stream_buffer a(100), b(70);
	for (int i = 0; i < 100; i++)
		a.put(i, float(i));
	for (int i = 0; i < 70; i++)
		b.put(i, float(1000 + i));
	const struct
	{
		int start_a, start_b, count;
	} cases[] = { { 0, 0, 10 }, { 95, 3, 10 }, { 99, 69, 2 }, { 50, 20, 100 }, { 30, 65, 70 } };
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.start_a << "/" << c.start_b << " x" << c.count);
		const read_stream_view va(a, c.start_a, c.start_a + c.count, 1.0F);
		const read_stream_view vb(b, c.start_b, c.start_b + c.count, 1.0F);
		stream_cursor at(va);
		for (int i = 0; i < c.count; i++, at.next())
			ASSERT_EQ(*at, va.get(i)) << i;

		// the pieces cover every index once, paired as the views pair them
		int done = 0;
		for_stream_runs(stream_cursor(va), stream_cursor(vb), c.count, [&] (const float *x, const float *y, int n) {
			ASSERT_GT(n, 0);
			for (int i = 0; i < n; i++)
			{
				EXPECT_EQ(x[i], va.get(done + i)) << done + i;
				EXPECT_EQ(y[i], vb.get(done + i)) << done + i;
			}
			done += n;
		});
		EXPECT_EQ(done, c.count);

		// a fill from an index on touches that part of the view only
		stream_buffer w(100);
		for (int i = 0; i < 100; i++)
			w.put(i, -1.0F);
		write_stream_view vw(w, c.start_a, c.start_a + c.count, 1.0F);
		vw.fill(7.0F, 3);
		int sevens = 0;
		for (int i = 0; i < 100; i++)
			sevens += w.get(i) == 7.0F;
		EXPECT_EQ(sevens, std::max(0, std::min(c.count, 100) - 3));
		for (int i = 3; i < c.count; i++)
			EXPECT_EQ(vw.get(i), 7.0F) << i;
	}
}

TEST(sound_stream, a_resampled_ramp_stays_a_ramp_across_the_ring_end)
{
	// more than a second, so every ring wraps inside some update
	for (const std::uint32_t in : { 44100u, 96000u, 37800u })
	{
		SCOPED_TRACE(in);
		stream_rig rig;
		auto &gen = rig.add("gen", in);
		auto &con = rig.add("con", 48000, 1);
		rig.start();
		con.stream->set_input(0, gen.stream, 0, 1.0F);
		con.stream->apply_sample_rate_changes(1, 48000);
		const float step = float(in) / 48000.0F;
		float prev = 0.0F;
		int seen = 0;
		for (int ms = 20; ms <= 1500; ms += 20)
		{
			const read_stream_view view = con.stream->update_view(msec(ms - 20), msec(ms), 0);
			for (int i = 0; i < view.samples(); i++, seen++)
			{
				const float v = view.sample(i);
				// a sample read from the wrong second of a ring would be off
				// by a whole second's count; the float position may wobble by one
				ASSERT_GE(v, prev - 2.0F) << "sample " << seen;
				// past the latency's first moments, about a step of input a
				// sample (an update's last input is held, so the next catches up)
				if (seen > 20)
				{
					ASSERT_LE(v - prev, 2.0F * step + 2.0F) << "sample " << seen;
				}
				prev = v;
			}
		}
		EXPECT_GT(prev, float(in)); // past the first second of input
	}
}
