// Sound routes: numbered at pre-start, connected at post-start; the mixer's update.
#include "emu/sound/sound_interface.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/sound/speaker.h"
#include "host/services/osdcore.h"

#include <cstring>

// Records the routes that devices declare during configuration and turns them into stream
// connections when the target starts. A route is stored on its source; at pre-start the target
// scans the sound devices under the root, requires its sources to be started and numbers its
// automatic inputs, and at post-start it connects source outputs to those inputs. Device-wide
// input and output numbers become a stream and a local index by walking the device's streams in
// order. The mixer adds a map from input to output at pre-start and sums its inputs through it on
// each update.
device_sound_interface::device_sound_interface(const machine_config &mconfig, device_t &device) :
	device_interface(device, "sound")
{
	(void)mconfig;
}

device_sound_interface::~device_sound_interface() = default;

device_sound_interface &device_sound_interface::add_route(std::uint32_t output, const char *target, double gain,
		std::uint32_t input, std::uint32_t mixoutput)
{
	// The tag is relative to the device being configured at the moment, or to this device when
	// there is none.
	device_t *const current = device().mconfig().current_device();
	return add_route(output, current ? *current : device(), target, gain, input, mixoutput);
}

device_sound_interface &device_sound_interface::add_route(std::uint32_t output, device_t &base, const char *target, double gain,
		std::uint32_t input, std::uint32_t mixoutput)
{
	// A null target becomes an empty string because std::string must not be built from a null
	// pointer. The automatic choice gets its own flag, since pre-start overwrites m_input with the
	// assigned number.
	m_route_list.push_back(sound_route{ output, input, mixoutput, float(gain), &base, target ? target : "", input == AUTO_ALLOC_INPUT });
	return *this;
}

device_sound_interface &device_sound_interface::add_route(std::uint32_t output, device_sound_interface &target, double gain,
		std::uint32_t input, std::uint32_t mixoutput)
{
	return add_route(output, target.device(), "", gain, input, mixoutput);
}

device_sound_interface &device_sound_interface::add_route(std::uint32_t output, speaker_device &target, double gain,
		std::uint32_t input, std::uint32_t mixoutput)
{
	return add_route(output, static_cast<device_t &>(target), "", gain, input, mixoutput);
}

sound_manager &device_sound_interface::manager() const
{
	return device().machine().sound();
}

device_t *device_sound_interface::route_target(const sound_route &route)
{
	return route.m_base->subdevice(route.m_target);
}

// Visits this device's streams in the manager's order until func returns false. The numbering of
// inputs and outputs rests on that order.
template <typename Func>
void device_sound_interface::for_each_stream(Func &&func) const
{
	for (const auto &stream : manager().streams())
		if (&stream->device() == &device())
			if (!func(*stream))
				return;
}

sound_stream *device_sound_interface::stream_alloc(int inputs, int outputs, int sample_rate)
{
	return stream_alloc(inputs, outputs, sample_rate, STREAM_DEFAULT_FLAGS);
}

sound_stream *device_sound_interface::stream_alloc(int inputs, int outputs, int sample_rate, sound_stream_flags flags)
{
	// The delegate binds a virtual method, so the stream calls the derived class's override.
	// Counts and rate are converted to unsigned and must not be negative.
	return manager().stream_alloc(device(), std::uint32_t(inputs), std::uint32_t(outputs), std::uint32_t(sample_rate),
			stream_update_delegate(&device_sound_interface::sound_stream_update, this), flags);
}

int device_sound_interface::inputs() const
{
	int count = 0;
	for_each_stream([&count](sound_stream &stream) { count += stream.input_count(); return true; });
	return count;
}

int device_sound_interface::outputs() const
{
	int count = 0;
	for_each_stream([&count](sound_stream &stream) { count += stream.output_count(); return true; });
	return count;
}

// Subtracts each stream's input count until the number falls inside one. With streams of 2 and 3
// inputs, input 3 becomes 3 - 2 = 1, the second input of the second stream. A negative or too
// large number returns null and leaves stream_inputnum unset, so callers must test the result
// first.
sound_stream *device_sound_interface::input_to_stream_input(int inputnum, int &stream_inputnum) const
{
	sound_stream *found = nullptr;
	if (inputnum >= 0)
		for_each_stream([&](sound_stream &stream) {
			if (inputnum < stream.input_count())
			{
				stream_inputnum = inputnum;
				found = &stream;
				return false;
			}
			inputnum -= stream.input_count();
			return true;
		});
	return found;
}

sound_stream *device_sound_interface::output_to_stream_output(int outputnum, int &stream_outputnum) const
{
	sound_stream *found = nullptr;
	if (outputnum >= 0)
		for_each_stream([&](sound_stream &stream) {
			if (outputnum < stream.output_count())
			{
				stream_outputnum = outputnum;
				found = &stream;
				return false;
			}
			outputnum -= stream.output_count();
			return true;
		});
	return found;
}

float device_sound_interface::input_gain(int inputnum) const
{
	int stream_inputnum;
	sound_stream *const stream = input_to_stream_input(inputnum, stream_inputnum);
	return stream ? stream->input(stream_inputnum).gain() : 0.0F;
}

float device_sound_interface::output_gain(int outputnum) const
{
	int stream_outputnum;
	sound_stream *const stream = output_to_stream_output(outputnum, stream_outputnum);
	return stream ? stream->output(stream_outputnum).gain() : 0.0F;
}

void device_sound_interface::set_input_gain(int inputnum, float gain)
{
	int stream_inputnum;
	sound_stream *const stream = input_to_stream_input(inputnum, stream_inputnum);
	if (stream)
		stream->input(stream_inputnum).set_gain(gain);
}

void device_sound_interface::set_output_gain(int outputnum, float gain)
{
	// ALL_OUTPUTS is handled first because the lookup below would take 65535 for an ordinary
	// output number.
	if (outputnum == int(ALL_OUTPUTS))
	{
		for_each_stream([gain](sound_stream &stream) {
			for (int index = 0; index < stream.output_count(); index++)
				stream.output(index).set_gain(gain);
			return true;
		});
		return;
	}

	int stream_outputnum;
	sound_stream *const stream = output_to_stream_output(outputnum, stream_outputnum);
	if (stream)
		stream->output(stream_outputnum).set_gain(gain);
}

// Returns the device-wide number of the first input fed by that output of source, or -1 if there
// is none. The count runs on across streams: after a stream with 2 inputs, a match at index 1 of
// the next gives 3. Unconnected inputs have no source but still count.
int device_sound_interface::inputnum_from_device(device_t &source, int outputnum) const
{
	int overall = 0;
	int result = -1;
	for_each_stream([&](sound_stream &stream) {
		for (int index = 0; index < stream.input_count(); index++, overall++)
		{
			const sound_stream_output *const from = stream.input(index).source();
			if (from && &from->stream().device() == &source && from->index() == outputnum)
			{
				result = overall;
				return false;
			}
		}
		return true;
	});
	return result;
}

void device_sound_interface::sound_stream_update(sound_stream &stream, const std::vector<read_stream_view> &inputs,
		std::vector<write_stream_view> &outputs)
{
	(void)stream;
	(void)inputs;
	(void)outputs;
	throw emu_fatalerror("sound_stream_update called but not overridden by owning class");
}

void device_sound_interface::interface_validity_check(validity_checker &valid) const
{
	(void)valid;
	for (const sound_route &route : m_route_list)
	{
		// A speaker is accepted by its type alone; other targets must offer the sound interface.
		device_t *const target = route_target(route);
		if (!target)
		{
			osd_printf_error("Attempting to route sound to non-existent device '%s'\n", route.m_base->subtag(route.m_target));
			continue;
		}
		device_sound_interface *sound;
		if (target->type() != SPEAKER && !target->interface(sound))
			osd_printf_error("Attempting to route sound to a non-sound device '%s' (%s)\n", target->tag(), target->name());
	}
}

// Runs on the target and writes the assigned numbers into the routes held by its sources. The
// first pass only checks and collects, so no route is renumbered unless all sources have started
// and outputs() can be relied on.
void device_sound_interface::interface_pre_start()
{
	device_t &root = device().machine().root_device();

	// every source must have its streams before this device numbers its inputs
	for (device_sound_interface &sound : sound_interface_enumerator(root))
		for (const sound_route &route : sound.m_route_list)
			if (route_target(route) == &device())
			{
				if (!sound.device().started())
					throw device_missing_dependencies();
				// Only explicit inputs enter the mask, and input 3 sets bit 3. Inputs from 32 up
				// are left out because shifting a 32-bit value that far is undefined.
				if (!route.m_auto_input && route.m_input < 32)
					m_specified_inputs_mask |= std::uint32_t(1) << route.m_input;
			}

	// a start retried after missing dependencies numbers the same routes again
	m_auto_allocated_inputs = 0;
	for (device_sound_interface &sound : sound_interface_enumerator(root))
		for (sound_route &route : sound.m_route_list)
			if (route_target(route) == &device() && route.m_auto_input)
			{
				// An ALL_OUTPUTS route takes one input per source output but stores just the
				// first. If a two-output source comes first it gets 0 and covers 0 and 1, the next
				// single route gets 2, and the total is 3.
				route.m_input = std::uint32_t(m_auto_allocated_inputs);
				m_auto_allocated_inputs += (route.m_output == ALL_OUTPUTS) ? sound.outputs() : 1;
			}
}

void device_sound_interface::interface_post_start()
{
	if (manager().streams().empty())
		return;

	for (device_sound_interface &sound : sound_interface_enumerator(device().machine().root_device()))
		for (const sound_route &route : sound.m_route_list)
		{
			if (route_target(route) != &device())
				continue;

			// a route naming an output the source does not have is a configuration error
			const int source_outputs = sound.outputs();
			if (route.m_output != ALL_OUTPUTS && int(route.m_output) >= source_outputs)
				throw emu_fatalerror("Sound device '%s' specifies route for nonexistent output #%d\n", sound.device().tag(), int(route.m_output));

			// Consecutive inputs are used from the route's first one: an ALL_OUTPUTS route at
			// input 4 from a two-output source connects outputs 0 and 1 to inputs 4 and 5. A
			// single-output route passes the filter below once and uses just its own input.
			int inputnum = int(route.m_input);
			for (int outputnum = 0; outputnum < source_outputs; outputnum++)
			{
				if (route.m_output != ALL_OUTPUTS && int(route.m_output) != outputnum)
					continue;

				int stream_outputnum;
				sound_stream *const outputstream = sound.output_to_stream_output(outputnum, stream_outputnum);
				if (!outputstream)
					throw emu_fatalerror("Sound device '%s' specifies route for nonexistent output #%d\n", sound.device().tag(), outputnum);

				int stream_inputnum;
				sound_stream *const inputstream = input_to_stream_input(inputnum, stream_inputnum);
				if (!inputstream)
					throw emu_fatalerror("Sound device '%s' targeted output #%d to nonexistent device '%s' input %d\n",
							sound.device().tag(), outputnum, device().tag(), inputnum);
				inputnum++;

				inputstream->set_input(stream_inputnum, outputstream, stream_outputnum, route.m_gain);
			}
		}
}

void device_sound_interface::interface_pre_reset()
{
	// Streams are brought up to date before the reset changes the state their samples are made
	// from.
	for_each_stream([](sound_stream &stream) { stream.update(); return true; });
}

device_mixer_interface::device_mixer_interface(const machine_config &mconfig, device_t &device, int outputs) :
	device_sound_interface(mconfig, device),
	m_outputs(std::uint8_t(outputs))
{
}

device_mixer_interface::~device_mixer_interface() = default;

// The base class must run first, because it assigns the input numbers that size the map and the
// stream. With no automatic inputs no stream is created, and mixer_stream() stays null.
void device_mixer_interface::interface_pre_start()
{
	device_sound_interface::interface_pre_start();

	const int inputs = auto_allocated_inputs();
	if (inputs == 0)
		return;

	// New entries start at zero, so an input that no route claims below feeds output 0.
	m_outputmap.resize(std::size_t(inputs));
	const bool have_streams = !manager().streams().empty();
	for (device_sound_interface &sound : sound_interface_enumerator(device().machine().root_device()))
		for (const sound_route &route : sound.routes())
		{
			if (route_target(route) != &device() || route.m_input >= std::uint32_t(inputs))
				continue;
			// The count must match the numbering at pre-start. A two-output source routed whole
			// from input 1 to mixer output 1 sets entries 1 and 2 to 1.
			const int count = (route.m_output == ALL_OUTPUTS) ? sound.outputs() : 1;
			if (!have_streams || count <= 0)
				continue;
			// explicit inputs near the end may claim more than were counted
			for (std::uint32_t input = route.m_input; input < route.m_input + std::uint32_t(count) && input < std::uint32_t(inputs); input++)
				m_outputmap[input] = std::uint8_t(route.m_mixoutput);
		}

	m_output_written.assign(m_outputs, false);
	// a retried start keeps the stream it already has
	if (!m_mixer_stream)
		m_mixer_stream = stream_alloc(inputs, m_outputs, device().machine().sample_rate(), STREAM_DEFAULT_FLAGS);
}

void device_mixer_interface::interface_post_load()
{
	if (m_mixer_stream)
		m_mixer_stream->set_sample_rate(std::uint32_t(device().machine().sample_rate()));
	device_sound_interface::interface_post_load();
}

void device_mixer_interface::sound_stream_update(sound_stream &stream, const std::vector<read_stream_view> &inputs,
		std::vector<write_stream_view> &outputs)
{
	(void)stream;

	// one input onto one output at its rate: hand the buffer through
	if (inputs.size() == 1 && outputs.size() == 1 && inputs[0].sample_rate() == outputs[0].sample_rate())
	{
		outputs[0].refer_to(inputs[0]);
		return;
	}

	std::fill(m_output_written.begin(), m_output_written.end(), false);
	const std::size_t count = std::min<std::size_t>(inputs.size(), std::size_t(auto_allocated_inputs()));
	for (std::size_t inputnum = 0; inputnum < count; inputnum++)
	{
		const read_stream_view &input = inputs[inputnum];
		const float gain = input.gain();
		// A muted input does not mark its output as written, so an output with nothing but muted
		// inputs is silenced by the last loop.
		if (gain == 0.0F)
			continue;
		const std::uint8_t outputnum = (inputnum < m_outputmap.size()) ? m_outputmap[inputnum] : 0;
		if (outputnum >= outputs.size())
			continue;
		write_stream_view &output = outputs[outputnum];
		const int samples = std::min(output.samples(), input.samples());
		// The first input to reach an output overwrites what the buffer held and later ones add to
		// it, which saves clearing it beforehand. With samples 0.5 and 0.2 at gains 1 and 0.5, the
		// output holds 0.5, then 0.6.
		if (outputnum < m_output_written.size() && m_output_written[outputnum])
		{
			for_stream_runs(stream_cursor(output), stream_cursor(input), samples, [gain] (float *out, const float *in, int n) {
				for (int i = 0; i < n; i++)
					out[i] = out[i] + in[i] * gain;
			});
		}
		else
		{
			for_stream_runs(stream_cursor(output), stream_cursor(input), samples, [gain] (float *out, const float *in, int n) {
				for (int i = 0; i < n; i++)
					out[i] = in[i] * gain;
			});
			// anything the shorter input did not reach stays silent
			output.fill(0.0F, samples);
			if (outputnum < m_output_written.size())
				m_output_written[outputnum] = true;
		}
	}

	// Outputs that no input reached must still be filled, or they would keep old buffer contents.
	for (std::size_t outputnum = 0; outputnum < outputs.size(); outputnum++)
		if (outputnum >= m_output_written.size() || !m_output_written[outputnum])
			outputs[outputnum].fill(0.0F);
}
