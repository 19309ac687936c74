// Sound streams: sample rings, views, pulling the graph and resampling.
#include "emu/sound.h"

#include "emu/device.h"
#include "emu/emu_exception.h"
#include "emu/machine.h"
#include "emu/schedule.h"

#include <algorithm>

namespace {

// Keeps each stream output in a ring holding one second of samples and produces sound on demand. A
// request for a time span extends the output rings, pulls the same span from every connected
// input, and then runs the stream's callback to fill the new part. Inputs whose source runs at
// another rate read through a resampler stream, which is shared by inputs needing the same rate.
// Rate changes travel the other way round from sound, from a stream up to its sources, and buffers
// carry a little history across them. Positions are kept as a second plus a sample number within
// it.
attotime from_attoseconds(attoseconds_t attos) noexcept
{
	return attotime(std::int32_t(attos / ATTOSECONDS_PER_SECOND), attos % ATTOSECONDS_PER_SECOND);
}

} // namespace

// stream_buffer

attoseconds_t stream_buffer::period_for(std::uint32_t rate) noexcept
{
	// A rate of zero gets a period of one second, which avoids dividing by zero.
	if (rate == 0)
		return ATTOSECONDS_PER_SECOND;
	// Rounded up so that a time within a second never maps to a sample number equal to the rate.
	// For rate 3 the period is 333,333,333,333,333,334, and three periods slightly exceed one
	// second.
	return attoseconds_t((std::uint64_t(ATTOSECONDS_PER_SECOND) - 1 + rate) / rate);
}

// One slot for each sample of a second, and at least one when the rate is zero.
stream_buffer::stream_buffer(std::uint32_t sample_rate) :
	m_sample_rate(sample_rate), m_sample_attos(period_for(sample_rate)), m_buffer(std::size_t(sample_rate ? sample_rate : 1))
{
}

attotime stream_buffer::sample_period() const noexcept
{
	return from_attoseconds(m_sample_attos);
}

attotime stream_buffer::end_time() const noexcept
{
	return attotime(m_end_second, 0) + from_attoseconds(attoseconds_t(m_end_sample) * m_sample_attos);
}

// Rounds down to a whole sample and moves only the position; the samples in the ring are not
// changed.
void stream_buffer::set_end_time(const attotime &time) noexcept
{
	m_end_second = time.seconds();
	m_end_sample = std::uint32_t(time.attoseconds() / m_sample_attos);
}

attotime stream_buffer::index_time(std::int64_t index) const noexcept
{
	const std::uint32_t wrapped = std::uint32_t(wrap(index));
	// Slots above the end position still hold the previous second. With the end at second 5,
	// sample 100, slot 47999 belongs to second 4.
	const std::int32_t seconds = m_end_second - (wrapped > m_end_sample ? 1 : 0);
	return attotime(seconds, 0) + from_attoseconds(attoseconds_t(wrapped) * m_sample_attos);
}

// Turns a time into a ring position, moving the end of the buffer forward when the time lies
// beyond it. Asking for the end of a span therefore makes room for it, before any sample is
// written.
std::uint32_t stream_buffer::time_to_buffer_index(const attotime &time, bool round_up, bool allow_expansion)
{
	(void)allow_expansion;
	// With a period of 10 and a time of 25, rounding down gives 2 and rounding up gives (25 + 9) /
	// 10 = 3.
	std::uint32_t sample = std::uint32_t((time.attoseconds() + (round_up ? m_sample_attos - 1 : 0)) / m_sample_attos);

	// a time past the end moves the end forward
	if (time.seconds() > m_end_second || (time.seconds() == m_end_second && sample > m_end_sample))
	{
		m_end_second = time.seconds();
		m_end_sample = sample;
		// Rounding up can land exactly on the rate, which is sample 0 of the next second.
		if (m_sample_rate > 0 && m_end_sample >= m_sample_rate)
		{
			m_end_sample -= m_sample_rate;
			m_end_second++;
		}
	}

	// the ring holds one second only
	if (std::int64_t(time.seconds()) + 1 < m_end_second || (std::int64_t(time.seconds()) + 1 == m_end_second && sample < m_end_sample))
		throw emu_fatalerror("Attempt to create an out-of-bounds view");

	return std::uint32_t(wrap(sample));
}

// Switches the ring to a new rate at the same point in time. Up to 64 recent samples are converted
// when resampling is wanted and possible; otherwise the ring is zeroed.
void stream_buffer::set_sample_rate(std::uint32_t rate, bool resample)
{
	if (rate == m_sample_rate)
		return;

	// history resampling needs two working rates and something produced
	if (rate < sound_stream::SAMPLE_RATE_MINIMUM || m_sample_rate < sound_stream::SAMPLE_RATE_MINIMUM || (m_end_second == 0 && m_end_sample == 0))
		resample = false;

	const std::uint32_t oldrate = m_sample_rate;
	const attotime prevperiod = sample_period();
	const attotime prevend = end_time();
	const attoseconds_t newattos = period_for(rate);
	const attotime newperiod = from_attoseconds(newattos);
	const attotime newend(prevend.seconds(), (prevend.attoseconds() / newattos) * newattos);

	float held[64];
	// Limited by both rates as well, so the copied history never exceeds either ring.
	const int count = int(std::min<std::uint32_t>({ m_sample_rate, rate, 64U }));
	if (resample)
	{
		// The old samples must be picked up before the rate changes, because get and the index
		// conversion work in the current rate. The newest sample goes first in both branches.
		if (rate <= m_sample_rate)
			backfill_downsample(held, count, newend, newperiod);
		else
		{
			std::int64_t index = m_end_sample;
			for (int i = 0; i < count; i++)
				held[i] = get(--index);
		}
	}

	// The storage only grows; after a drop in rate the ring uses just part of it.
	if (m_buffer.size() < rate)
		m_buffer.resize(rate, 0.0F);
	m_sample_rate = rate;
	m_sample_attos = newattos;
	// Recounts the end in new samples: half a second is sample 24000 at 48000 and sample 48000 at
	// 96000.
	m_end_sample = time_to_buffer_index(prevend, false);

	if (resample)
	{
		if (rate > oldrate)
			backfill_upsample(held, count, prevend, prevperiod);
		else
		{
			// The held samples run from newest to oldest, so they are written backwards from the
			// end.
			std::int64_t index = m_end_sample;
			for (int i = 0; i < count; i++)
				put(--index, held[i]);
		}
	}
	else
		std::fill(m_buffer.begin(), m_buffer.end(), 0.0F);
}

// Takes the old sample in force at each new sample time, stepping back from the end, without
// averaging. Times before zero become silence.
void stream_buffer::backfill_downsample(float *dest, int count, attotime newend, attotime newperiod)
{
	attotime time = newend - newperiod;
	int index = 0;
	for (; index < count && time.seconds() >= 0; index++, time = time - newperiod)
		dest[index] = get(time_to_buffer_index(time, false));
	for (; index < count; index++)
		dest[index] = 0.0F;
}

// Repeats each old sample for as long as it lasted. From 48000 to 96000 with matching ends, every
// held value is written twice.
void stream_buffer::backfill_upsample(const float *src, int count, attotime prevend, attotime prevperiod)
{
	const attotime period = sample_period();
	attotime time = end_time() - period;
	prevend = prevend - prevperiod;
	std::int64_t dstindex = m_end_sample;
	int srcindex = 0;
	// never more than one ring, so a short source cannot wrap onto itself
	for (std::uint32_t written = 0; written < m_sample_rate; written++, time = time - period)
	{
		// Steps to the next older source sample once the write time falls before the start of the
		// current one.
		while (time < prevend && srcindex < count)
		{
			prevend = prevend - prevperiod;
			srcindex++;
		}
		if (srcindex >= count)
			break;
		put(--dstindex, src[srcindex]);
	}
}

// sound_stream_output

std::string sound_stream_output::name() const
{
	return m_stream->name() + " Ch." + std::to_string(m_stream->output_base() + std::uint32_t(m_index));
}

// Picks where an input should read from: this output itself when no conversion is needed, a
// resampler already registered at the wanted rate, or the caller's own, which is then registered
// for others to share.
sound_stream_output &sound_stream_output::optimize_resampler(sound_stream_output *input_resampler)
{
	if (!input_resampler || input_resampler->buffer().sample_rate() == m_buffer.sample_rate())
		return *this;
	for (sound_stream_output *resampler : m_resampler_list)
		if (resampler->buffer().sample_rate() == input_resampler->buffer().sample_rate())
			return *resampler;
	m_resampler_list.push_back(input_resampler);
	return *input_resampler;
}

// sound_stream_input

std::string sound_stream_input::name() const
{
	std::string result = m_owner ? m_owner->name() : std::string();
	if (valid())
		result += " <- " + m_native_source->name();
	return result;
}

void sound_stream_input::set_source(sound_stream_output *source)
{
	m_native_source = source;
	// The resampler must follow the new source as well. Its gain stays at 1 because the input's
	// own gain is applied in update.
	if (m_resampler_source)
		m_resampler_source->stream().set_input(0, source ? &source->stream() : nullptr, source ? source->index() : 0, 1.0F);
}

// Needs a connected source; update_view checks valid() before calling.
read_stream_view sound_stream_input::update(const attotime &start, const attotime &end)
{
	sound_stream_output &source = m_native_source->optimize_resampler(m_resampler_source);

	// an unused resampler still follows time, ready for a later rate change
	if (m_resampler_source && &source != m_resampler_source)
		m_resampler_source->buffer().set_end_time(end);

	read_stream_view view = source.stream().update_view(start, end, unsigned(source.index()));
	view.apply_gain(m_gain * m_user_gain * source.gain());
	return view;
}

// With a resampler in place, the change reaches the native source through the resampler's own
// input, which hands on the resampler's rate as the downstream rate.
void sound_stream_input::apply_sample_rate_changes(std::uint32_t update_number, std::uint32_t downstream_rate)
{
	if (m_resampler_source)
		m_resampler_source->stream().apply_sample_rate_changes(update_number, downstream_rate);
	else if (m_native_source)
		m_native_source->stream().apply_sample_rate_changes(update_number, downstream_rate);
}

// sound_stream

sound_stream::sound_stream(device_t &device, std::uint32_t inputs, std::uint32_t outputs, std::uint32_t output_base,
		std::uint32_t sample_rate, sound_stream_flags flags) :
	m_name(std::string(device.name()) + " '" + device.tag() + "'"),
	m_device(device),
	m_sample_rate(sample_rate < SAMPLE_RATE_MINIMUM ? SAMPLE_RATE_OFF : sample_rate >= SAMPLE_RATE_OUTPUT_ADAPTIVE ? 48000 : sample_rate),
	m_input_adaptive(sample_rate == SAMPLE_RATE_INPUT_ADAPTIVE),
	m_output_adaptive(sample_rate == SAMPLE_RATE_OUTPUT_ADAPTIVE),
	m_synchronous((flags & STREAM_SYNCHRONOUS) != 0),
	m_resampling_disabled((flags & STREAM_DISABLE_INPUT_RESAMPLING) != 0),
	m_flags(flags),
	m_input(inputs),
	m_input_view(inputs),
	m_output_base(output_base),
	m_output_view(outputs)
{
	for (std::uint32_t index = 0; index < inputs; index++)
	{
		sound_stream_output *resampler = nullptr;
		if (!m_resampling_disabled)
		{
			// Resamplers are built with input resampling disabled, so they create none of their
			// own and the construction ends here.
			m_resampler_list.push_back(std::make_unique<default_resampler_stream>(device));
			resampler = &m_resampler_list.back()->output(0);
		}
		m_input[index].init(*this, int(index), resampler);
	}

	// Inputs of other streams keep pointers to these outputs, so they must not move once handed
	// out.
	m_output.reserve(outputs);
	for (std::uint32_t index = 0; index < outputs; index++)
		m_output.emplace_back(*this, int(index));

	// Sizes the output rings. Rates at or above SAMPLE_RATE_OUTPUT_ADAPTIVE start at 48000, and
	// rates below the minimum start switched off.
	sample_rate_changed();
}

sound_stream::sound_stream(device_t &device, std::uint32_t inputs, std::uint32_t outputs, std::uint32_t sample_rate,
		stream_update_delegate callback, sound_stream_flags flags) :
	sound_stream(device, inputs, outputs, 0, sample_rate, flags)
{
	m_callback = std::move(callback);
}

sound_stream::~sound_stream() = default;

// A null source disconnects the input, and the output number is then not checked. A bad index
// throws before anything changes.
void sound_stream::set_input(int index, sound_stream *source, int outputnum, float gain)
{
	if (index < 0 || index >= input_count())
		throw emu_fatalerror("stream_set_input attempted to configure nonexistent input %d (%d max)\n", index, input_count());
	if (source && (outputnum < 0 || outputnum >= source->output_count()))
		throw emu_fatalerror("stream_set_input attempted to use a nonexistent output %d (%d max)\n", outputnum, source->output_count());

	m_input[index].set_source(source ? &source->output(outputnum) : nullptr);
	m_input[index].set_gain(gain);
}

// Only records the request; the rings keep their rate until apply_sample_rate_changes runs.
void sound_stream::set_sample_rate(std::uint32_t rate) noexcept
{
	if (rate != sample_rate())
		m_pending_sample_rate = rate;
}

void sound_stream::update()
{
	m_update_count++;
	if (m_output.empty() || !m_device.has_running_machine())
		return;
	const attotime now = m_device.machine().scheduler().time();
	// The end of the first output marks how far the stream has been produced.
	const attotime last = m_output[0].buffer().end_time();
	if (now > last)
		update_view(last, now, 0);
}

// Brings all outputs up to the end time if needed and returns a view of one of them. An output
// number out of range falls back to output 0, and a start after the end is moved to the end.
read_stream_view sound_stream::update_view(attotime start, attotime end, unsigned int outputnum)
{
	if (m_output.empty())
		return empty_view(start, end);
	if (outputnum >= m_output.size())
		outputnum = 0;
	if (start > end)
		start = end;

	// Read before the loop, because making the views moves the ends of the buffers.
	const attotime update_start = m_output[outputnum].buffer().end_time();
	if (update_start <= end)
	{
		for (std::size_t index = 0; index < m_output.size(); index++)
		{
			stream_buffer &buffer = m_output[index].buffer();
			// The end goes first since it extends the ring; the start is then checked against the
			// new end, so a gap of more than one second throws.
			const std::uint32_t endindex = buffer.time_to_buffer_index(end, true);
			const std::uint32_t startindex = buffer.time_to_buffer_index(update_start, false);
			m_output_view[index] = write_stream_view(buffer, startindex, endindex, 1.0F);
		}

		// When the callback is skipped, the outputs have still moved on in time.
		if (m_output_view[0].samples() > 0 && m_sample_rate >= SAMPLE_RATE_MINIMUM && !m_callback.isnull())
		{
			// Unconnected inputs get a view over the same span, so the callback can index every
			// input.
			for (std::size_t index = 0; index < m_input.size(); index++)
				m_input_view[index] = m_input[index].valid() ? m_input[index].update(update_start, end) : empty_view(update_start, end);
			m_callback(*this, m_input_view, m_output_view);
		}
	}

	// the callback may have handed another buffer through
	const write_stream_view &view = m_output_view[outputnum];
	stream_buffer &buffer = view.buffer() ? *view.buffer() : m_output[outputnum].buffer();
	// Without a view from an earlier update, the output's own buffer and its current end are used.
	const std::int64_t endindex = view.buffer() ? view.end() : std::int64_t(buffer.end_sample());
	return read_stream_view(buffer, buffer.time_to_buffer_index(start, false), endindex, view.buffer() ? view.gain() : 1.0F);
}

read_stream_view sound_stream::empty_view(const attotime &start, const attotime &end)
{
	// Nothing needs to survive in this buffer, so a rate change just zeroes it.
	if (m_empty_buffer.sample_rate() != m_sample_rate)
		m_empty_buffer.set_sample_rate(m_sample_rate, false);
	const std::uint32_t endindex = m_empty_buffer.time_to_buffer_index(end, true);
	const std::uint32_t startindex = m_empty_buffer.time_to_buffer_index(start, false);
	return read_stream_view(m_empty_buffer, startindex, endindex, 1.0F);
}

void sound_stream::apply_sample_rate_changes(std::uint32_t update_number, std::uint32_t downstream_rate)
{
	std::uint32_t new_rate = sample_rate();
	m_pending_sample_rate = SAMPLE_RATE_INVALID;
	if (new_rate < SAMPLE_RATE_MINIMUM)
		new_rate = SAMPLE_RATE_OFF;

	// Adaptive and synchronous streams take the rate of whatever feeds their first input.
	if ((m_input_adaptive || m_synchronous) && !m_input.empty() && m_input[0].valid())
		new_rate = m_input[0].source()->stream().sample_rate();

	// Comes last, so the rate of the reader overrides the choices above.
	if (m_output_adaptive)
	{
		m_last_sample_rate_update = update_number;
		new_rate = downstream_rate;
	}

	if (new_rate != SAMPLE_RATE_INVALID && new_rate != m_sample_rate)
	{
		m_sample_rate = new_rate;
		sample_rate_changed();
	}

	// Sources are visited after this stream has settled, so they receive its new rate as their
	// downstream rate.
	for (sound_stream_input &input : m_input)
		if (input.valid())
			input.apply_sample_rate_changes(update_number, m_sample_rate);
}

void sound_stream::sample_rate_changed()
{
	if (m_sample_rate == SAMPLE_RATE_INVALID)
		return;
	// Asks for the history to be converted, so resamplers looking back still find earlier sound.
	for (sound_stream_output &output : m_output)
		output.buffer().set_sample_rate(m_sample_rate, true);
}

// default_resampler_stream

default_resampler_stream::default_resampler_stream(device_t &device) :
	sound_stream(device, 1, 1, 0, SAMPLE_RATE_OUTPUT_ADAPTIVE, STREAM_DISABLE_INPUT_RESAMPLING)
{
	m_name = std::string("Default Resampler '") + device.tag() + "'";
	m_callback = stream_update_delegate(&default_resampler_stream::resampler_sound_update, this);
}

// Converts by averaging the input over the span of each output sample, weighting partly covered
// input samples by the share covered. It reads slightly in the past so that the input it needs
// already exists.
void default_resampler_stream::resampler_sound_update(sound_stream &stream, const std::vector<read_stream_view> &inputs,
		std::vector<write_stream_view> &outputs)
{
	(void)stream;
	const read_stream_view &input = inputs[0];
	write_stream_view &output = outputs[0];

	// A source that is switched off, or none at all, produces silence.
	if (input.sample_rate() <= 1 || !input.buffer())
	{
		output.fill(0.0F);
		return;
	}

	// Input samples per output sample: 0.5 from 48000 to 96000, 2 from 96000 to 48000.
	const float step = float(input.sample_rate()) / float(output.sample_rate());
	const float stepinv = 1.0F / step;

	// The look-back in input samples, 3 for a step of 2. It only ever grows, so a later rate
	// change cannot shorten the delay.
	std::uint32_t latency = (step < 1.0F) ? 1 : 1 + std::uint32_t(step);
	if (latency > m_max_latency)
		m_max_latency = latency;
	else
		latency = m_max_latency;
	const attotime latency_time = input.sample_period() * latency;

	// nothing to read before the first moments of emulated time
	attotime output_start = output.start_time();
	const int dstcount = output.samples();
	int dstindex = 0;
	while (latency_time > output_start && dstindex < dstcount)
	{
		output.put(dstindex++, 0.0F);
		output_start = output_start + output.sample_period();
	}
	if (dstindex >= dstcount)
		return;

	stream_buffer &inbuf = *input.buffer();
	// Starts earlier than the given input view by the latency but keeps its end.
	const read_stream_view rebased(inbuf, inbuf.time_to_buffer_index(output_start - latency_time, false), input.end(), input.gain());
	// The start index was rounded down, so this is the fraction of the first input sample that has
	// already passed.
	float srcpos = float(double((output_start - rebased.start_time()).as_attoseconds()) / double(inbuf.sample_period_attoseconds()));

	int k = 1;
	float cur = rebased.sample(0);
	if (step < 1.0F)
	{
		for (; dstindex < dstcount; dstindex++)
		{
			srcpos += step;
			if (srcpos <= 1.0F)
				output.put(dstindex, cur);
			else
			{
				srcpos -= 1.0F;
				const float prev = cur;
				cur = rebased.sample(k++);
				// With step 0.5 and position 0.75, the position passes 1 and becomes 0.25. Each
				// neighbour covers 0.25 of the span, and multiplying by 2 gives half of each.
				output.put(dstindex, stepinv * (srcpos * cur + prev * (step - srcpos)));
			}
		}
	}
	else
	{
		for (; dstindex < dstcount; dstindex++)
		{
			const float scale = 1.0F - srcpos;
			float sum = cur * scale;
			float remaining = step - scale;
			// With step 2.5 and position 0.25, the current sample gives 0.75, one whole sample
			// follows, and 0.75 of the next completes 2.5.
			while (remaining >= 1.0F)
			{
				sum += rebased.sample(k++);
				remaining -= 1.0F;
			}
			cur = rebased.sample(k++);
			sum += cur * remaining;
			output.put(dstindex, sum * stepinv);
			// The last input sample is only partly used, so the next output sample starts inside
			// it.
			srcpos = remaining;
		}
	}
}
