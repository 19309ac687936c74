// Sound routes: input numbering, connection at start, validity lines, gains and the mixer.
#include "emu/machine/device_fixture.h"

#include "emu/emu_exception.h"
#include "emu/sound/sound.h"
#include "emu/sound/sound_interface.h"
#include "emu/sound/speaker.h"
#include "emu/validity/validity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A source with its streams of the given output counts, allocated at start.
class sound_source_device : public devtest::test_device, public device_sound_interface
{
public:
	sound_source_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// One stream per entry, with that many outputs: { 2, 2 } gives two streams and device outputs
	// 0 to 3, an empty list gives no stream. Read in device_start(), so it has to be set before
	// the machine runs.
	std::vector<int> stream_outputs{ 1 };
	// False leaves m_level unregistered, so that the device has no saved state beyond what its
	// streams bring.
	bool saves_state = true;

protected:
	void device_start() override
	{
		for (int outputs : stream_outputs)
			stream_alloc(0, outputs, 48000);
		if (saves_state)
			save_item(NAME(m_level));
	}
	void sound_stream_update(sound_stream &, const std::vector<read_stream_view> &, std::vector<write_stream_view> &) override {}

private:
	int m_level = 0;
};

// A mixer with two outputs whose start can be made to fail a set number of times.
class test_mixer_device : public devtest::test_device, public device_mixer_interface
{
public:
	test_mixer_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	int missing_starts = 0; // starts that wait for other devices first

protected:
	void device_start() override
	{
		// The count goes down before the throw, so the start passes get through in the end: with
		// missing_starts at 1 the first attempt throws and the second one registers the state.
		if (missing_starts > 0)
		{
			missing_starts--;
			throw device_missing_dependencies();
		}
		save_item(NAME(m_level));
	}

private:
	int m_level = 0;
};

// allocates a stream but leaves the update to the interface's default
class plain_sound_device : public devtest::test_device, public device_sound_interface
{
public:
	plain_sound_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	// Starting works without an override of the update; the default is reached only when the
	// stream's callback runs.
	void device_start() override { stream_alloc(0, 1, 48000); }
};

} // namespace

// The constructors below pass these types to their base class, so the definitions stand between
// the classes and the constructor bodies, outside the unnamed namespace.
DEFINE_DEVICE_TYPE(TEST_PLAIN_SOUND, plain_sound_device, "test_plainsnd", "Test Sound Without Update")
DEFINE_DEVICE_TYPE(TEST_SOUND_SOURCE, sound_source_device, "test_sound", "Test Sound Source")
DEFINE_DEVICE_TYPE(TEST_MIXER, test_mixer_device, "test_mixer", "Test Mixer")

namespace {

sound_source_device::sound_source_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_SOUND_SOURCE, tag, owner, clock),
	device_sound_interface(mconfig, *this)
{
}

// The 2 is the number of mixer outputs, so a route may name mixer output 0 or 1.
test_mixer_device::test_mixer_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_MIXER, tag, owner, clock),
	device_mixer_interface(mconfig, *this, 2)
{
}

plain_sound_device::plain_sound_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_PLAIN_SOUND, tag, owner, clock),
	device_sound_interface(mconfig, *this)
{
}

// Devices under a test root on a machine without front end; run() starts them in passes.
struct sound_rig
{
	// The same 48000 as the streams of the test sources, so a mixer running at the machine's rate
	// needs no resampling.
	explicit sound_rig(std::uint32_t flags = 0) : tree(nullptr, flags) { tree.options.set_int_value("samplerate", 48000); }

	devtest::tree tree;
	// Declared after the tree and so destroyed before it, as the machine is built on the tree's
	// configuration. Empty until attach().
	std::optional<running_machine> machine;
	std::vector<std::string> errors;

	// The output counts are set right after the device is added; the streams themselves appear
	// only when the machine starts.
	sound_source_device &source(const char *tag, std::vector<int> outputs)
	{
		auto &dev = tree.add<sound_source_device>(tree.root(), tag);
		dev.stream_outputs = std::move(outputs);
		return dev;
	}
	speaker_device &speaker(const char *tag = "speaker") { return tree.add<speaker_device>(tree.root(), tag); }

	// Builds the machine without starting a device, which lets a test call start() on one device
	// by hand.
	void attach() { machine.emplace(tree.config); }

	// starts the machine; the error lines it printed are kept
	int run()
	{
		attach();
		devtest::capture_output out;
		const int result = machine->run(true);
		errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		return result;
	}

	// Checks the root and the devices below it without a machine, and returns the error lines in
	// the order they were printed.
	std::vector<std::string> validate()
	{
		devtest::capture_output out;
		validity_checker checker(tree.options);
		for (device_t &dev : device_enumerator(tree.root()))
			dev.validity_check(checker);
		return out.on(OSD_OUTPUT_CHANNEL_ERROR);
	}

	// Keeps the order of the manager's list, on which the tests rely when they take index 1 for
	// the second stream a device allocated. Needs a machine, so call it after attach() or run().
	std::vector<sound_stream *> streams_of(device_t &dev)
	{
		std::vector<sound_stream *> result;
		for (const auto &stream : machine->sound().streams())
			if (&stream->device() == &dev)
				result.push_back(stream.get());
		return result;
	}
};

TEST(sound_interface, routes_number_the_targets_inputs)
{
	sound_rig rig;
	auto &stereo = rig.source("stereo", { 2 });
	auto &mono = rig.source("mono", { 1 });
	speaker_device &spk = rig.speaker();
	stereo.add_route(device_sound_interface::ALL_OUTPUTS, spk, 1.0);
	mono.add_route(0, spk, 0.5);
	ASSERT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);

	// Stereo's route to all outputs takes inputs 0 and 1, so mono gets 2 and the speaker counts
	// three. No route names an input itself, which leaves the mask at 0.
	EXPECT_EQ(stereo.routes()[0].m_input, 0U);
	EXPECT_EQ(mono.routes()[0].m_input, 2U);
	EXPECT_EQ(spk.specified_inputs_mask(), 0U);
	EXPECT_EQ(spk.auto_allocated_inputs(), 3);

	// the speaker's stream takes the three numbered inputs, connected to the right outputs
	ASSERT_NE(spk.mixer_stream(), nullptr);
	sound_stream &mix = *spk.mixer_stream();
	ASSERT_EQ(mix.input_count(), 3);
	EXPECT_EQ(mix.sample_rate(), std::uint32_t(rig.machine->sample_rate()));
	sound_stream *const stereo_stream = rig.streams_of(stereo).at(0);
	sound_stream *const mono_stream = rig.streams_of(mono).at(0);
	EXPECT_EQ(mix.input(0).source(), &stereo_stream->output(0));
	EXPECT_EQ(mix.input(1).source(), &stereo_stream->output(1));
	EXPECT_EQ(mix.input(2).source(), &mono_stream->output(0));
	EXPECT_FLOAT_EQ(mix.input(2).gain(), 0.5F);
	EXPECT_EQ(spk.inputnum_from_device(mono), 2);
	EXPECT_EQ(spk.inputnum_from_device(stereo, 1), 1);
	// Stereo has outputs 0 and 1 only; asking for output 2 finds no input and gives -1.
	EXPECT_EQ(spk.inputnum_from_device(stereo, 2), -1);

	EXPECT_FLOAT_EQ(spk.input_gain(2), 0.5F);
	spk.set_input_gain(2, 0.125F);
	EXPECT_FLOAT_EQ(mix.input(2).gain(), 0.125F);
	spk.set_input_gain(3, 2.0F); // out of range: nothing changes
	// Reading the gain of an input that does not exist gives 0 rather than the value just passed
	// in.
	EXPECT_FLOAT_EQ(spk.input_gain(3), 0.0F);
	int stream_inputnum = -1;
	EXPECT_EQ(spk.input_to_stream_input(1, stream_inputnum), &mix);
	EXPECT_EQ(stream_inputnum, 1);
}

// Automatic numbering does not step around a named input. Left takes 0 and 1, right takes 2 and 3,
// so right's second output and extra both aim at input 3.
TEST(sound_interface, explicit_input_is_marked_and_kept)
{
	sound_rig rig;
	auto &left = rig.source("left", { 2 });
	auto &right = rig.source("right", { 2 });
	auto &extra = rig.source("extra", { 1 });
	speaker_device &spk = rig.speaker();
	left.add_route(device_sound_interface::ALL_OUTPUTS, spk, 1.0);
	extra.add_route(0, spk, 0.25, 3);
	right.add_route(device_sound_interface::ALL_OUTPUTS, spk, 1.0);
	ASSERT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);

	EXPECT_EQ(extra.routes()[0].m_input, 3U); // not renumbered
	EXPECT_EQ(right.routes()[0].m_input, 2U);
	// Only the named input sets its bit. The automatic count is 2 + 2 = 4, and extra adds nothing
	// to it.
	EXPECT_EQ(spk.specified_inputs_mask(), 1U << 3);
	EXPECT_EQ(spk.auto_allocated_inputs(), 4);
	// the later route in device order connects input 3 last
	EXPECT_EQ(spk.mixer_stream()->input(3).source(), &rig.streams_of(extra).at(0)->output(0));
}

TEST(sound_interface, route_from_a_source_not_yet_started_waits)
{
	sound_rig rig;
	speaker_device &spk = rig.speaker(); // before its source in the device list
	auto &mono = rig.source("mono", { 1 });
	mono.add_route(0, spk, 1.0);
	rig.attach();
	// The machine exists but its start passes have not run, so mono has no stream yet to connect
	// to and the speaker asks to be started later.
	EXPECT_THROW(spk.start(), device_missing_dependencies);

	// the machine's start passes retry it once the source has started
	sound_rig again;
	speaker_device &spk2 = again.speaker();
	auto &mono2 = again.source("mono", { 1 });
	mono2.add_route(0, spk2, 1.0);
	ASSERT_EQ(again.run(), 0) << (again.errors.empty() ? "" : again.errors[0]);
	ASSERT_NE(spk2.mixer_stream(), nullptr);
	EXPECT_EQ(spk2.mixer_stream()->input(0).source(), &again.streams_of(mono2).at(0)->output(0));
}

// The three tags cover a device without sound, a tag that names nothing and a good target. The
// first two give one line each, in route order, and the speaker gives none.
TEST(sound_interface, validity_lines_for_bad_targets)
{
	sound_rig rig;
	auto &mono = rig.source("mono", { 1 });
	rig.tree.add(rig.tree.root(), "plain");
	rig.speaker();
	mono.add_route(0, rig.tree.root(), "plain", 1.0);
	mono.add_route(0, rig.tree.root(), "nothing", 1.0);
	mono.add_route(0, rig.tree.root(), "speaker", 1.0);
	EXPECT_EQ(rig.validate(), (std::vector<std::string>{
			"Attempting to route sound to a non-sound device ':plain' (Test Device)\n",
			"Attempting to route sound to non-existent device ':nothing'\n" }));
}

TEST(sound_interface, route_relative_to_the_device_being_configured)
{
	sound_rig rig;
	auto &mono = rig.source("mono", { 1 });
	speaker_device &spk = rig.speaker();
	{
		// While the token lives, the root is the device being configured, and a route given by tag
		// alone is looked up from there, not from mono. The inner block ends the configuration
		// before the checks.
		machine_config::token tok = rig.tree.config.begin_configuration(rig.tree.root());
		mono.add_route(0, "speaker", 1.0);
	}
	EXPECT_EQ(mono.routes()[0].m_base, &rig.tree.root());
	EXPECT_TRUE(rig.validate().empty());
	ASSERT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);
	EXPECT_EQ(spk.auto_allocated_inputs(), 1);
}

TEST(sound_interface, route_for_a_missing_output_is_fatal)
{
	sound_rig rig;
	auto &mono = rig.source("mono", { 1 });
	speaker_device &spk = rig.speaker();
	// Mono has a single output, number 0, so a route from output 1 can't be connected. The failure
	// comes when the machine starts, not in add_route().
	mono.add_route(1, spk, 1.0, 0);
	EXPECT_NE(rig.run(), 0);
	EXPECT_EQ(rig.errors, (std::vector<std::string>{ "Fatal error: Sound device ':mono' specifies route for nonexistent output #1\n\n" }));
}

TEST(sound_interface, route_into_an_input_the_target_lacks_is_fatal)
{
	sound_rig rig;
	auto &stereo = rig.source("stereo", { 2 });
	auto &mono = rig.source("mono", { 1 });
	speaker_device &spk = rig.speaker();
	mono.add_route(0, spk, 1.0);
	// Output 0 goes to the named input 0 and output 1 to the one after it. The speaker has just
	// input 0, counted for mono's automatic route, so the message names output 1 and input 1.
	stereo.add_route(device_sound_interface::ALL_OUTPUTS, spk, 1.0, 0); // explicit: the speaker counts only one input
	EXPECT_NE(rig.run(), 0);
	EXPECT_EQ(rig.errors, (std::vector<std::string>{
			"Fatal error: Sound device ':stereo' targeted output #1 to nonexistent device ':speaker' input 1\n\n" }));
}

// A route from all outputs of a device with none reserves no input, so silent and mono both hold
// number 0 and the speaker's one input belongs to mono.
TEST(sound_interface, all_outputs_of_a_source_without_streams_connect_nothing)
{
	sound_rig rig;
	auto &silent = rig.source("silent", {});
	auto &mono = rig.source("mono", { 1 });
	speaker_device &spk = rig.speaker();
	silent.add_route(device_sound_interface::ALL_OUTPUTS, spk, 1.0);
	mono.add_route(0, spk, 1.0);
	ASSERT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);
	EXPECT_EQ(silent.routes()[0].m_input, 0U);
	EXPECT_EQ(mono.routes()[0].m_input, 0U); // the silent source took no inputs
	ASSERT_NE(spk.mixer_stream(), nullptr);
	EXPECT_EQ(spk.mixer_stream()->input(0).source(), &rig.streams_of(mono).at(0)->output(0));
}

// With nothing routed in, the mixer has no inputs and allocates no stream. post_load() has to cope
// with the null stream pointer.
TEST(sound_interface, mixer_without_routes_has_no_stream)
{
	sound_rig rig;
	auto &mixer = rig.tree.add<test_mixer_device>(rig.tree.root(), "mixer");
	ASSERT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);
	EXPECT_EQ(mixer.mixer_stream(), nullptr);
	EXPECT_NO_THROW(mixer.post_load());
	EXPECT_TRUE(rig.machine->sound().streams().empty());
}

TEST(sound_interface, gains_by_device_input_and_output_number)
{
	sound_rig rig;
	auto &src = rig.source("src", { 2, 2 });
	ASSERT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);
	ASSERT_EQ(src.outputs(), 4);
	// Device outputs run on through the streams: with two outputs each, device output 2 is output
	// 0 of the second stream.
	src.set_output_gain(2, 0.25F);
	EXPECT_FLOAT_EQ(rig.streams_of(src)[1]->output(0).gain(), 0.25F);
	src.set_output_gain(device_sound_interface::ALL_OUTPUTS, 0.5F);
	for (int output = 0; output < 4; output++)
		EXPECT_FLOAT_EQ(src.output_gain(output), 0.5F) << output;
	EXPECT_FLOAT_EQ(src.output_gain(4), 0.0F);
	EXPECT_FLOAT_EQ(src.input_gain(0), 0.0F);
	src.set_output_gain(7, 2.0F); // out of range: nothing changes
	EXPECT_FLOAT_EQ(src.output_gain(3), 0.5F);

	int stream_outputnum = -1;
	// Device output 3 is past the two of the first stream, so it maps to output 1 of the second. A
	// negative number finds no stream.
	EXPECT_EQ(src.output_to_stream_output(3, stream_outputnum), rig.streams_of(src)[1]);
	EXPECT_EQ(stream_outputnum, 1);
	EXPECT_EQ(src.output_to_stream_output(-1, stream_outputnum), nullptr);
}

// The output view is pointed at the input's buffer instead of being filled, so the mixer passes
// the samples on without touching its own buffer.
TEST(sound_interface, one_input_onto_one_output_at_equal_rates_copies_nothing)
{
	sound_rig rig;
	auto &mono = rig.source("mono", { 1 });
	speaker_device &spk = rig.speaker();
	mono.add_route(0, spk, 1.0);
	ASSERT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);

	// The ramp and the -1 fill differ at each index, so a single copied sample would show in
	// out_buf.
	stream_buffer in_buf(48000), out_buf(48000);
	for (int index = 0; index < 16; index++)
	{
		in_buf.put(index, float(index));
		out_buf.put(index, -1.0F);
	}
	// The windows differ on purpose, 4 to 12 in and 0 to 8 out: a start of 4 afterwards shows that
	// the whole view was replaced, and the gain of 0.75 travels with it.
	const std::vector<read_stream_view> inputs{ read_stream_view(in_buf, 4, 12, 0.75F) };
	std::vector<write_stream_view> outputs{ write_stream_view(out_buf, 0, 8, 1.0F) };
	spk.sound_stream_update(*spk.mixer_stream(), inputs, outputs);

	EXPECT_EQ(outputs[0].buffer(), &in_buf);
	EXPECT_EQ(outputs[0].start(), 4);
	EXPECT_EQ(outputs[0].samples(), 8);
	EXPECT_FLOAT_EQ(outputs[0].gain(), 0.75F);
	for (int index = 0; index < 16; index++)
		EXPECT_FLOAT_EQ(out_buf.get(index), -1.0F) << index;
}

// The three routes all name mixer output 0, which leaves output 1 without any input.
TEST(sound_interface, mixer_sums_inputs_by_their_mixer_output)
{
	sound_rig rig;
	auto &a = rig.source("a", { 1 });
	auto &b = rig.source("b", { 1 });
	auto &c = rig.source("c", { 1 });
	auto &mixer = rig.tree.add<test_mixer_device>(rig.tree.root(), "mixer");
	a.add_route(0, mixer, 1.0, device_sound_interface::AUTO_ALLOC_INPUT, 0);
	b.add_route(0, mixer, 1.0, device_sound_interface::AUTO_ALLOC_INPUT, 0);
	c.add_route(0, mixer, 1.0, device_sound_interface::AUTO_ALLOC_INPUT, 0);
	ASSERT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);
	ASSERT_EQ(mixer.output_map(), (std::vector<std::uint8_t>{ 0, 0, 0 }));

	// Both outputs are filled with 9 beforehand, so old contents left in place or added to would
	// be noticed.
	stream_buffer ia(48000), ib(48000), ic(48000), o0(48000), o1(48000);
	for (int index = 0; index < 4; index++)
	{
		ia.put(index, 1.0F);
		ib.put(index, 2.0F);
		ic.put(index, 100.0F);
		o0.put(index, 9.0F);
		o1.put(index, 9.0F);
	}
	// Gains 0.5, 2.0 and 0.0 on levels 1, 2 and 100 give 0.5 + 4.0 = 4.5 for output 0.
	const std::vector<read_stream_view> inputs{
		read_stream_view(ia, 0, 4, 0.5F), read_stream_view(ib, 0, 4, 2.0F), read_stream_view(ic, 0, 4, 0.0F) };
	std::vector<write_stream_view> outputs{ write_stream_view(o0, 0, 4, 1.0F), write_stream_view(o1, 0, 4, 1.0F) };
	mixer.sound_stream_update(*mixer.mixer_stream(), inputs, outputs);
	for (int index = 0; index < 4; index++)
	{
		EXPECT_FLOAT_EQ(o0.get(index), 0.5F + 4.0F) << index; // the silent input is skipped
		EXPECT_FLOAT_EQ(o1.get(index), 0.0F) << index;        // nothing fed output 1
	}
}

// The mixer's first start throws and the machine tries again. Numbers carried over from a failed
// attempt would count 6 inputs instead of 3 and move mono away from input 2.
TEST(sound_interface, retried_start_numbers_the_inputs_again)
{
	sound_rig rig;
	auto &stereo = rig.source("stereo", { 2 });
	auto &mono = rig.source("mono", { 1 });
	auto &mixer = rig.tree.add<test_mixer_device>(rig.tree.root(), "mixer");
	mixer.missing_starts = 1;
	stereo.add_route(device_sound_interface::ALL_OUTPUTS, mixer, 1.0, device_sound_interface::AUTO_ALLOC_INPUT, 1);
	mono.add_route(0, mixer, 1.0);
	ASSERT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);
	EXPECT_EQ(mixer.auto_allocated_inputs(), 3);
	EXPECT_EQ(mono.routes()[0].m_input, 2U);
	// One entry per input, holding the mixer output it feeds: stereo's two inputs go to output 1,
	// and mono's route, which names none, goes to output 0.
	EXPECT_EQ(mixer.output_map(), (std::vector<std::uint8_t>{ 1, 1, 0 }));
	// The retry must not leave a second stream behind.
	EXPECT_EQ(rig.streams_of(mixer).size(), 1U);
	EXPECT_EQ(mixer.inputs(), 3);
}

TEST(sound_interface, mixer_post_load_restores_the_machine_rate)
{
	sound_rig rig;
	auto &mono = rig.source("mono", { 1 });
	speaker_device &spk = rig.speaker();
	mono.add_route(0, spk, 1.0);
	ASSERT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);
	// Stands in for a loaded state that carried another rate; post_load() has to bring the mixer
	// stream back to the rate this machine runs at.
	spk.mixer_stream()->set_sample_rate(11025);
	spk.post_load();
	EXPECT_EQ(spk.mixer_stream()->sample_rate(), std::uint32_t(rig.machine->sample_rate()));
}

TEST(sound_interface, pre_reset_brings_streams_up_to_date)
{
	sound_rig rig;
	auto &src = rig.source("src", { 1, 2 });
	ASSERT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);
	// The counts are taken after the start, which may have updated the streams already, so what is
	// tested is the rise of exactly one per stream.
	std::vector<int> before;
	for (sound_stream *stream : rig.streams_of(src))
		before.push_back(stream->update_count());
	src.reset();
	ASSERT_EQ(before.size(), 2U);
	for (std::size_t i = 0; i < before.size(); i++)
		EXPECT_EQ(rig.streams_of(src)[i]->update_count(), before[i] + 1) << i;
}

TEST(sound_interface, unoverridden_stream_update_is_fatal)
{
	sound_rig rig;
	auto &plain = rig.tree.add<plain_sound_device>(rig.tree.root(), "plain");
	ASSERT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);
	ASSERT_EQ(rig.streams_of(plain).size(), 1U);
	sound_stream &stream = *rig.streams_of(plain)[0];
	std::vector<write_stream_view> outputs;
	try
	{
		// The callback is called directly, without running the scheduler, so the exception reaches
		// this test with its text intact.
		stream.callback()(stream, {}, outputs);
		FAIL() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ(err.what(), "sound_stream_update called but not overridden by owning class");
	}
}

TEST(sound_interface, stateless_sound_device_fails_start_only_in_a_saving_system)
{
	// The flag value also picks the expected outcome: with 0 the system does not claim saving and
	// a device without state may start.
	for (std::uint32_t flags : { 0U, std::uint32_t(machine_flags::SUPPORTS_SAVE) })
	{
		SCOPED_TRACE(flags);
		sound_rig rig(flags);
		// No streams at all, since a stream would register state under the device and hide the
		// missing item.
		auto &src = rig.source("src", {});
		src.saves_state = false;
		if (flags)
		{
			EXPECT_NE(rig.run(), 0);
			EXPECT_EQ(rig.errors, (std::vector<std::string>{ "Fatal error: Device ':src' did not register any state to save!\n\n" }));
		}
		else
		{
			EXPECT_EQ(rig.run(), 0);
		}
	}

	// a stream's rate and gains are saved under its device: they count as its state
	{
		sound_rig rig(machine_flags::SUPPORTS_SAVE);
		auto &src = rig.source("src", { 1 });
		src.saves_state = false;
		EXPECT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);
	}

	// a speaker registers nothing of its own and still starts
	sound_rig rig(machine_flags::SUPPORTS_SAVE);
	auto &src = rig.source("src", { 1 });
	speaker_device &spk = rig.speaker();
	src.add_route(0, spk, 1.0);
	EXPECT_EQ(rig.run(), 0) << (rig.errors.empty() ? "" : rig.errors[0]);
	EXPECT_TRUE(spk.started());
}

} // namespace
