// Sound streams: sample rings, views, pulling the graph and resampling;
// the manager's mix, its settings and its save-state block.
#include "emu/sound/sound.h"

#include "emu/machine/device.h"
#include "emu/emu_exception.h"
#include "emu/machine/config.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/main.h"
#include "emu/state/save.h"
#include "emu/machine/schedule.h"
#include "emu/sound/speaker.h"
#include "emu/sound/sound_interface.h"
#include "emu/video/video.h"
#include "host/services/osdcore.h"
#include "host/services/osdepend.h"
#include "util/le_bytes.h"
#include "util/formats/wavwrite.h"
#include "util/xml.h"

#include <cmath>
#include <cstring>

#include <algorithm>
#include <bit>
#include <limits>

namespace {

// Splits whole seconds off, because the values passed in can reach a full second: the period at
// rate 1 is one second and comes out as 1 s and 0 attoseconds.
attotime from_attoseconds(attoseconds_t attos) noexcept
{
	return attotime(std::int32_t(attos / ATTOSECONDS_PER_SECOND), attos % ATTOSECONDS_PER_SECOND);
}

// A mixed value as a 16-bit sample. One that is no number (infinities of
// both signs met in a filter, or a ring sample that was none) must not reach
// the conversion: the inner comparison fails for it and takes the top, so it
// comes out at full scale like the infinities it came from, at no cost to
// the values that are numbers.
std::int16_t to_sample(float value) noexcept
{
	return std::int16_t(std::max(-1.0F, std::min(1.0F, value)) * 32767.0F);
}

} // namespace

// stream_buffer

attoseconds_t stream_buffer::period_for(std::uint32_t rate) noexcept
{
	// A rate of 0 gets a period of one second, so the divisions by the period elsewhere stay
	// defined.
	if (rate == 0)
		return ATTOSECONDS_PER_SECOND;
	// Rounded up so that a second does not count out to more than rate samples: 48000 gives
	// 20833333333334, and the last attosecond of a second still falls on sample 47999. Rounded
	// down, it would land on index 48000, outside the ring.
	return attoseconds_t((std::uint64_t(ATTOSECONDS_PER_SECOND) - 1 + rate) / rate);
}

// One element is kept even at rate 0, which gives ring() a length to wrap by. The ring starts as
// silence that ends at time zero.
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

// Moves the end without touching the samples and rounds down to a whole sample.
// sound_stream_input::update() uses it to keep an idle resampler in step.
void stream_buffer::set_end_time(const attotime &time) noexcept
{
	m_end_second = time.seconds();
	m_end_sample = std::uint32_t(time.attoseconds() / m_sample_attos);
}

attotime stream_buffer::index_time(std::int64_t index) const noexcept
{
	const std::uint32_t wrapped = std::uint32_t(wrap(index));
	// An index above the end sample has not been reached in the current second yet, so it belongs
	// to the one before. With the end at second 5 and sample 10, index 47999 lies in second 4 and
	// index 9 in second 5.
	const std::int32_t seconds = m_end_second - (wrapped > m_end_sample ? 1 : 0);
	return attotime(seconds, 0) + from_attoseconds(attoseconds_t(wrapped) * m_sample_attos);
}

std::uint32_t stream_buffer::time_to_buffer_index(const attotime &time, bool round_up, bool allow_expansion)
{
	(void)allow_expansion;
	// Rounding up takes in a sample that the time has only begun, which suits an end; rounding
	// down suits a start. At 100 Hz, 0.995 s rounds up to 100, one past the last index of the
	// ring.
	std::uint32_t sample = std::uint32_t((time.attoseconds() + (round_up ? m_sample_attos - 1 : 0)) / m_sample_attos);

	// a time past the end moves the end forward
	if (time.seconds() > m_end_second || (time.seconds() == m_end_second && sample > m_end_sample))
	{
		m_end_second = time.seconds();
		m_end_sample = sample;
		// Carries such a count over: end sample 100 at 100 Hz turns into sample 0 of the next
		// second, which keeps the end sample below the rate.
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

void stream_buffer::set_sample_rate(std::uint32_t rate, bool resample)
{
	if (rate == m_sample_rate)
		return;

	// history resampling needs two working rates and something produced
	if (rate < sound_stream::SAMPLE_RATE_MINIMUM || m_sample_rate < sound_stream::SAMPLE_RATE_MINIMUM || (m_end_second == 0 && m_end_sample == 0))
		resample = false;

	const std::uint32_t oldrate = m_sample_rate;
	// Taken before the rate changes, since the period and the end time are both worked out from
	// the old rate.
	const attotime prevperiod = sample_period();
	const attotime prevend = end_time();
	const attoseconds_t newattos = period_for(rate);
	const attotime newperiod = from_attoseconds(newattos);
	// The end rounded down to the new period, so the moments that backfill_downsample() looks up
	// fall on samples of the new rate.
	const attotime newend(prevend.seconds(), (prevend.attoseconds() / newattos) * newattos);

	// the history held lies within the one second the old ring keeps: at
	// 50-64 Hz a full rate's worth of new periods would reach past it
	float held[64];
	// From 48000 to 22050 this is 64 samples, from 100 to 50 it is 49.
	const int count = int(std::min<std::uint32_t>({ m_sample_rate, rate > 1 ? rate - 1 : rate, 64U }));
	if (resample)
	{
		// Downsampling has to read here, while time_to_buffer_index() still works with the old
		// rate. Upsampling only copies the raw samples out, as the new ones are written over the
		// same storage later.
		if (rate <= m_sample_rate)
			backfill_downsample(held, count, newend, newperiod);
		else
		{
			std::int64_t index = m_end_sample;
			for (int i = 0; i < count; i++)
				held[i] = get(--index);
		}
	}

	// The storage grows but does not shrink; ring() decides how much of it is in use.
	if (m_buffer.size() < rate)
		m_buffer.resize(rate, 0.0F);
	m_sample_rate = rate;
	m_sample_attos = newattos;
	// The same moment counted in new periods: half a second is sample 24000 at 48000 and sample
	// 11025 at 22050.
	m_end_sample = time_to_buffer_index(prevend, false);

	if (resample)
	{
		if (rate > oldrate)
			backfill_upsample(held, count, prevend, prevperiod);
		else
		{
			std::int64_t index = m_end_sample;
			for (int i = 0; i < count; i++)
				put(--index, held[i]);
		}
	}
	else
		std::fill(m_buffer.begin(), m_buffer.end(), 0.0F);
}

void stream_buffer::backfill_downsample(float *dest, int count, attotime newend, attotime newperiod)
{
	// Steps back from the end one new period at a time and takes the old sample in force at that
	// moment, without averaging. Moments before time zero have no sample and become silence.
	attotime time = newend - newperiod;
	int index = 0;
	for (; index < count && time.seconds() >= 0; index++, time = time - newperiod)
		dest[index] = get(time_to_buffer_index(time, false));
	for (; index < count; index++)
		dest[index] = 0.0F;
}

void stream_buffer::backfill_upsample(const float *src, int count, attotime prevend, attotime prevperiod)
{
	// prevend is moved to where the newest old sample begins, and each new sample takes the old
	// one whose span it falls in. From 24000 to 48000 an old sample therefore serves about two new
	// ones.
	const attotime period = sample_period();
	attotime time = end_time() - period;
	prevend = prevend - prevperiod;
	std::int64_t dstindex = m_end_sample;
	int srcindex = 0;
	// never more than one ring, so a short source cannot wrap onto itself
	for (std::uint32_t written = 0; written < m_sample_rate; written++, time = time - period)
	{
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

sound_stream_output &sound_stream_output::optimize_resampler(sound_stream_output *input_resampler)
{
	// Without a resampler the reader takes this output as it is, whatever the rates.
	if (!input_resampler || input_resampler->buffer().sample_rate() == m_buffer.sample_rate())
		return *this;
	for (sound_stream_output *resampler : m_resampler_list)
		if (resampler->buffer().sample_rate() == input_resampler->buffer().sample_rate())
			return *resampler;
	// No resampler on this output runs at the wanted rate yet, so the reader's own is added for
	// later readers to share. Two inputs at 44100 on one output at 48000 thus have it resampled
	// once.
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
	// The resampler reads the same output at gain 1, because this input's own gains are applied
	// later, in update(). The resampler's input has no resampler itself, so the call goes one
	// level deep.
	if (m_resampler_source)
		m_resampler_source->stream().set_input(0, source ? &source->stream() : nullptr, source ? source->index() : 0, 1.0F);
}

read_stream_view sound_stream_input::update(const attotime &start, const attotime &end)
{
	sound_stream_output &source = m_native_source->optimize_resampler(m_resampler_source);

	// an unused resampler still follows time, ready for a later rate change
	if (m_resampler_source && &source != m_resampler_source)
		m_resampler_source->buffer().set_end_time(end);

	// Here the pull moves upstream: the source produces what it lacks up to the end time and pulls
	// its own inputs in turn.
	read_stream_view view = source.stream().update_view(start, end, unsigned(source.index()));
	// When the view comes from a resampler, the native output's gain has already entered through
	// the resampler's input, and the gain read here is that of the resampler's output. No gain is
	// counted twice.
	view.apply_gain(m_gain * m_user_gain * source.gain());
	return view;
}

void sound_stream_input::apply_sample_rate_changes(std::uint32_t update_number, std::uint32_t downstream_rate)
{
	// The resampler takes the downstream rate as its own and then passes the change on to the
	// native source, so the source is not called from here as well.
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
	// saved under a tag of the manager's counter; resamplers take the next ones
	save_manager *save = nullptr;
	std::string state_tag;
	// Streams built without a running machine, or once registration has closed, still work but are
	// not registered for saving.
	if (device.has_running_machine() && device.machine().has_sound() && device.machine().save().registration_allowed())
	{
		save = &device.machine().save();
		state_tag = std::to_string(device.machine().sound().unique_id());
		// the rate is saved through a copy: a loaded one no stream could run at
		// must not replace the rate the stream has
		save->save_item(&device, "stream.sample_rate", state_tag.c_str(), 0, m_saved_sample_rate, "m_sample_rate");
		save->register_presave(save_manager::save_prepost_delegate(&sound_stream::presave, "sound_stream::presave", this));
		save->register_postload(save_manager::save_prepost_delegate(&sound_stream::postload, "sound_stream::postload", this));
	}

	for (std::uint32_t index = 0; index < inputs; index++)
	{
		sound_stream_output *resampler = nullptr;
		if (!m_resampling_disabled)
		{
			m_resampler_list.push_back(std::make_unique<default_resampler_stream>(device));
			// The pointer stays valid because the resampler lives on the heap and its outputs are
			// not added to after construction.
			resampler = &m_resampler_list.back()->output(0);
		}
		m_input[index].init(*this, int(index), resampler);
		if (save)
		{
			save->save_item(&device, "stream.input", state_tag.c_str(), int(index), m_input[index].m_gain, "m_gain");
			save->save_item(&device, "stream.input", state_tag.c_str(), int(index), m_input[index].m_user_gain, "m_user_gain");
		}
	}

	// Reserved so that emplace_back() does not move elements whose gains are already registered
	// for saving.
	m_output.reserve(outputs);
	for (std::uint32_t index = 0; index < outputs; index++)
	{
		m_output.emplace_back(*this, int(index));
		if (save)
			save->save_item(&device, "stream.output", state_tag.c_str(), int(index), m_output.back().m_gain, "m_gain");
	}

	// Without a machine there is no scheduler to ask for a timer; such a stream advances when a
	// reader pulls it.
	if (m_synchronous && device.has_running_machine())
		m_sync_timer = device.machine().scheduler().timer_alloc(
				timer_expired_delegate(&sound_stream::sync_update, "sound_stream::sync_update", this));

	// Brings the rings from their starting rate to the stream's and arms the timer, so it has to
	// come after both the outputs and the timer exist.
	sample_rate_changed();
}

sound_stream::sound_stream(device_t &device, std::uint32_t inputs, std::uint32_t outputs, std::uint32_t sample_rate,
		stream_update_delegate callback, sound_stream_flags flags) :
	sound_stream(device, inputs, outputs, 0, sample_rate, flags)
{
	// Set once the shared constructor is done; until then update_view() would find a null callback
	// and call nothing.
	m_callback = std::move(callback);
}

sound_stream::~sound_stream() = default;

void sound_stream::set_input(int index, sound_stream *source, int outputnum, float gain)
{
	// Both index checks come before any change, so a call that throws leaves the input as it was.
	if (index < 0 || index >= input_count())
		throw emu_fatalerror("stream_set_input attempted to configure nonexistent input %d (%d max)\n", index, input_count());
	if (source && (outputnum < 0 || outputnum >= source->output_count()))
		throw emu_fatalerror("stream_set_input attempted to use a nonexistent output %d (%d max)\n", outputnum, source->output_count());

	// A null source disconnects the input, which then reads silence from empty_view().
	m_input[index].set_source(source ? &source->output(outputnum) : nullptr);
	m_input[index].set_gain(gain);
}

void sound_stream::set_sample_rate(std::uint32_t rate) noexcept
{
	// Compared with the pending rate when there is one, so a change can be taken back: at 48000
	// with 44100 pending, a call with 48000 replaces the 44100.
	if (rate != sample_rate())
		m_pending_sample_rate = rate;
}

void sound_stream::update()
{
	// Counts calls, including those that return below without producing anything.
	m_update_count++;
	if (m_output.empty() || !m_device.has_running_machine())
		return;
	const attotime now = m_device.machine().scheduler().time();
	// update_view() advances all outputs together, so the end of output 0 stands for the stream.
	const attotime last = m_output[0].buffer().end_time();
	if (now > last)
		update_view(last, now, 0);
}

read_stream_view sound_stream::update_view(attotime start, attotime end, unsigned int outputnum)
{
	if (m_output.empty())
		return empty_view(start, end);
	if (outputnum >= m_output.size())
		outputnum = 0;
	if (start > end)
		start = end;

	// New samples start where the output stopped, not at the caller's start, so the stream has
	// neither gaps nor repeats however its readers overlap. The caller's start only shapes the
	// view returned at the end.
	const attotime update_start = m_output[outputnum].buffer().end_time();
	if (update_start <= end)
	{
		for (std::size_t index = 0; index < m_output.size(); index++)
		{
			stream_buffer &buffer = m_output[index].buffer();
			// The end index comes first because it moves the buffer's end forward. Looking up the
			// start then throws if the update would span more than the second the ring holds.
			const std::uint32_t endindex = buffer.time_to_buffer_index(end, true);
			const std::uint32_t startindex = buffer.time_to_buffer_index(update_start, false);
			m_output_view[index] = write_stream_view(buffer, startindex, endindex, 1.0F);
		}

		// A stream that is off still moves its ends. set_sample_rate() cleared its ring on the way
		// to that rate, so its readers get silence.
		if (m_output_view[0].samples() > 0 && m_sample_rate >= SAMPLE_RATE_MINIMUM && !m_callback.isnull())
		{
			// Inputs are pulled for the span this stream is about to produce, and before the
			// callback runs, so it finds them filled up to the end time.
			for (std::size_t index = 0; index < m_input.size(); index++)
				m_input_view[index] = m_input[index].valid() ? m_input[index].update(update_start, end) : empty_view(update_start, end);
			// The callback has to write each output sample or redirect the view, as the ring still
			// holds the values of a second ago at these positions.
			m_callback(*this, m_input_view, m_output_view);
		}
	}

	// the callback may have handed another buffer through
	const write_stream_view &view = m_output_view[outputnum];
	stream_buffer &buffer = view.buffer() ? *view.buffer() : m_output[outputnum].buffer();
	const std::int64_t endindex = view.buffer() ? view.end() : std::int64_t(buffer.end_sample());
	// The start is looked up in the buffer being returned, whose rate and gain may be those of
	// another stream when the callback used refer_to().
	return read_stream_view(buffer, buffer.time_to_buffer_index(start, false), endindex, view.buffer() ? view.gain() : 1.0F);
}

read_stream_view sound_stream::empty_view(const attotime &start, const attotime &end)
{
	// With resampling off this call also clears the ring, so what is read from it is silence at
	// the stream's own rate.
	if (m_empty_buffer.sample_rate() != m_sample_rate)
		m_empty_buffer.set_sample_rate(m_sample_rate, false);
	const std::uint32_t endindex = m_empty_buffer.time_to_buffer_index(end, true);
	const std::uint32_t startindex = m_empty_buffer.time_to_buffer_index(start, false);
	return read_stream_view(m_empty_buffer, startindex, endindex, 1.0F);
}

void sound_stream::apply_sample_rate_changes(std::uint32_t update_number, std::uint32_t downstream_rate)
{
	// Has to be read before the next line clears the pending rate, which sample_rate() prefers to
	// the current one.
	std::uint32_t new_rate = sample_rate();
	m_pending_sample_rate = SAMPLE_RATE_INVALID;
	if (new_rate < SAMPLE_RATE_MINIMUM)
		new_rate = SAMPLE_RATE_OFF;

	// The source's pending rate counts here too, since the source itself is visited further down
	// and has not taken it yet.
	if ((m_input_adaptive || m_synchronous) && !m_input.empty() && m_input[0].valid())
		new_rate = m_input[0].source()->stream().sample_rate();

	// Resamplers come through here: they run at the rate of the stream that reads them.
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

	// The walk goes upstream once this stream has its new rate, because the inputs receive it as
	// their downstream rate.
	for (sound_stream_input &input : m_input)
		if (input.valid())
			input.apply_sample_rate_changes(update_number, m_sample_rate);
}

void sound_stream::sample_rate_changed()
{
	if (m_sample_rate == SAMPLE_RATE_INVALID)
		return;
	// Carries up to 64 recent samples over to the new rate, so a reader that reaches back a little
	// across the change still finds sound there.
	for (sound_stream_output &output : m_output)
		output.buffer().set_sample_rate(m_sample_rate, true);
	// The new rate moves the time of the next sample, so the timer has to be aimed again.
	if (m_synchronous)
		reprime_sync_timer();
}

void sound_stream::reprime_sync_timer()
{
	if (!m_sync_timer || m_output.empty())
		return;
	const attotime now = m_device.machine().scheduler().time();
	// One attosecond past the end is enough for update() to see a later time, and rounding the end
	// up then makes one sample. Unless a reader has pulled the stream further, each firing of the
	// timer thus yields one sample.
	const attotime target = m_output[0].buffer().end_time() + attotime(0, 1);
	// A target that is already overdue fires without delay instead of with a negative one.
	m_sync_timer->adjust(target > now ? target - now : attotime());
}

void sound_stream::sync_update(void *ptr, std::int32_t param)
{
	(void)ptr;
	(void)param;
	update();
	reprime_sync_timer();
}

void sound_stream::presave()
{
	// The copy is what the state holds, so it is brought up to date just before saving.
	m_saved_sample_rate = m_sample_rate;
}

void sound_stream::postload()
{
	// the sound block of a state holds no rate beyond these either
	if (m_saved_sample_rate >= SAMPLE_RATE_OFF && m_saved_sample_rate <= sound_manager::STATE_MAX_RATE)
		m_sample_rate = m_saved_sample_rate;
	else
		osd_printf_warning("State: %s has a sample rate of %u, kept at %u\n", m_name, m_saved_sample_rate, m_sample_rate);
	// After a refused rate the copy must not keep that value.
	m_saved_sample_rate = m_sample_rate;

	// the ends follow the restored time; the manager's block may refine them
	attotime last = m_device.machine().scheduler().time();
	// The earlier of the two times is used: the next mix starts at the last update, and rings that
	// ended later would already be ahead of it.
	if (m_device.machine().has_sound() && m_device.machine().sound().last_update() < last)
		last = m_device.machine().sound().last_update();
	for (sound_stream_output &output : m_output)
	{
		stream_buffer &buffer = output.buffer();
		const attoseconds_t period = buffer.sample_period_attoseconds();
		std::int32_t seconds = last.seconds();
		// Rounded up like the end of an update: 2.995 s at 100 Hz gives sample 100, which the
		// carry below turns into sample 0 of second 3.
		std::uint64_t sample = (std::uint64_t(last.attoseconds()) + std::uint64_t(period) - 1) / std::uint64_t(period);
		if (buffer.sample_rate() > 0 && sample >= buffer.sample_rate())
		{
			sample -= buffer.sample_rate();
			seconds++;
		}
		buffer.set_end(seconds, std::uint32_t(sample));
	}
	// Comes last, because set_sample_rate() converts the end just set from the ring's old rate to
	// the loaded one.
	sample_rate_changed();
}

// default_resampler_stream

default_resampler_stream::default_resampler_stream(device_t &device) :
	sound_stream(device, 1, 1, 0, SAMPLE_RATE_OUTPUT_ADAPTIVE, STREAM_DISABLE_INPUT_RESAMPLING)
{
	m_name = std::string("Default Resampler '") + device.tag() + "'";
	m_callback = stream_update_delegate(&default_resampler_stream::resampler_sound_update, this);
}

void default_resampler_stream::resampler_sound_update(sound_stream &stream, const std::vector<read_stream_view> &inputs,
		std::vector<write_stream_view> &outputs)
{
	(void)stream;
	const read_stream_view &input = inputs[0];
	write_stream_view &output = outputs[0];

	if (input.sample_rate() <= 1 || !input.buffer())
	{
		output.fill(0.0F);
		return;
	}

	// Input samples per output sample: 22050 to 44100 gives 0.5, 48000 to 44100 about 1.09.
	const float step = float(input.sample_rate()) / float(output.sample_rate());
	const float stepinv = 1.0F / step;

	// The delay in input samples: one when upsampling, otherwise 1 plus the whole part of the
	// step, so a step of 2.5 gives 3. The largest value so far stays in force, since a shrinking
	// delay would make the reading position jump when rates change.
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
		// Output samples earlier than the delay are silence. They are counted in dstindex, from
		// which the loops below go on.
		output.put(dstindex++, 0.0F);
		output_start = output_start + output.sample_period();
	}
	if (dstindex >= dstcount)
		return;

	stream_buffer &inbuf = *input.buffer();
	// The view handed in starts with this update, but the delay calls for input from before it.
	// The ring still holds that, so the window is opened again with an earlier start and the same
	// end.
	const read_stream_view rebased(inbuf, inbuf.time_to_buffer_index(output_start - latency_time, false), input.end(), input.gain());
	float srcpos = float(double((output_start - rebased.start_time()).as_attoseconds()) / double(inbuf.sample_period_attoseconds()));

	// the input ends at the end of this update: a read past it would take
	// the ring's sample of a second ago, which no saved state holds
	// so the source is read in order, each sample once, the last repeating
	const int last = rebased.samples() - 1;
	const int hold = last > 0 ? last : 0;
	const float gain = rebased.gain();
	stream_cursor in(rebased);
	int k = 0;
	const auto source = [&in, &k, hold, gain] {
		const float value = *in * gain;
		if (k < hold)
		{
			k++;
			in.next();
		}
		return value;
	};
	stream_cursor out(output, dstindex);
	float cur = source();
	if (step < 1.0F)
	{
		for (; dstindex < dstcount; dstindex++, out.next())
		{
			srcpos += step;
			if (srcpos <= 1.0F)
				*out = cur;
			else
			{
				// The output sample straddles two input samples: after this line srcpos is the
				// part of the step that reaches into the new one, and the rest belongs to the
				// previous one. At step 0.5 and srcpos 0.25 both weigh 0.25, and stepinv scales
				// them to a half each.
				srcpos -= 1.0F;
				const float prev = cur;
				cur = source();
				*out = stepinv * (srcpos * cur + prev * (step - srcpos));
			}
		}
	}
	else
	{
		for (; dstindex < dstcount; dstindex++, out.next())
		{
			const float scale = 1.0F - srcpos;
			float sum = cur * scale;
			float remaining = step - scale;
			// Input samples that are covered whole count in full, the first and the last by the
			// part covered. With step 2.5 and scale 0.75 the weights are 0.75, 1 and 0.75, which
			// add up to the step; stepinv turns the sum into an average.
			while (remaining >= 1.0F)
			{
				sum += source();
				remaining -= 1.0F;
			}
			cur = source();
			sum += cur * remaining;
			*out = sum * stepinv;
			// The last input sample was used up to this point. The next output sample begins with
			// the rest of it, which is why cur is kept.
			srcpos = remaining;
		}
	}
}

// sound_manager

namespace {

// Null for a machine without a manager, which the callers have to test for.
osd_interface *host_layer(running_machine &machine) noexcept
{
	return machine.manager() ? &machine.manager()->osd() : nullptr;
}

void put_float(std::uint8_t *dest, float value) noexcept
{
	// The bit pattern is stored and not a converted number, so a value comes back exactly as it
	// was saved.
	std::uint32_t bits;
	std::memcpy(&bits, &value, sizeof(bits));
	put_u32le(dest, bits);
}

float get_float(const std::uint8_t *src) noexcept
{
	const std::uint32_t bits = get_u32le(src);
	float value;
	std::memcpy(&value, &bits, sizeof(value));
	return value;
}

} // namespace

sound_manager::sound_manager(running_machine &machine) :
	m_machine(machine)
{
	// One second of mix per channel, and one element when the machine has no rate. update() cuts
	// its sample count to this size.
	const std::size_t rate = std::size_t(machine.sample_rate() > 0 ? machine.sample_rate() : 1);
	m_finalmix.resize(rate);
	m_leftmix.resize(rate);
	m_rightmix.resize(rate);
	m_compressor_enabled = machine.options().int_value("compressor") != 0;
	osd_interface *const osd = host_layer(machine);
	m_nosound_mode = osd && osd->no_sound();

	// nothing will hear the sound: mix at a low rate
	if (m_nosound_mode && !*machine.options().value("wavwrite") && !*machine.options().value("aviwrite"))
		machine.set_sample_rate(11025);

	machine.configuration().config_register("mixer",
			configuration_manager::load_delegate(&sound_manager::config_load, this),
			configuration_manager::save_delegate(&sound_manager::config_save, this));

	machine.add_notifier(MACHINE_NOTIFY_PAUSE, machine_notify_delegate(&sound_manager::pause, this));
	machine.add_notifier(MACHINE_NOTIFY_RESUME, machine_notify_delegate(&sound_manager::resume, this));
	machine.add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(&sound_manager::reset, this));
	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(&sound_manager::stop_recording, this));

	machine.save().save_item(nullptr, "global", nullptr, 0, m_last_update, "m_last_update");

	set_attenuation(float(machine.options().int_value("volume")));

	m_update_timer = machine.scheduler().timer_alloc(timer_expired_delegate(&sound_manager::update, "sound_manager::update", this));
	// Armed once with a period of its own; update() does not arm it again, so check_load() refuses
	// a state that would leave it stopped.
	m_update_timer->adjust(STREAMS_UPDATE_ATTOTIME, 0, STREAMS_UPDATE_ATTOTIME);
	machine.save().register_load_check(save_manager::load_check_delegate(&sound_manager::check_load, "sound_manager::check_load", this));
}

save_error sound_manager::check_load(const save_manager::incoming_state &state) const
{
	// The update timer is armed at start, once, for good: a state without
	// it would leave the machine silent, and every save after it too.
	const emu_timer::arming timer = m_update_timer->incoming(state);
	if (!timer.enabled || timer.expire.is_never() || timer.period != STREAMS_UPDATE_ATTOTIME)
		return state.refuse(STATERR_READ_ERROR, "its sound update timer %s is not armed every %s s, so the machine would fall silent",
				m_update_timer->state_name(), STREAMS_UPDATE_ATTOTIME.as_string(3));
	// Each update mixes from the last one on, out of rings that hold a
	// second. A saved machine has mixed up to its base time, less than an
	// update period (and a sample) short of it: a last update ahead of the
	// base would stay silent until the base caught up, one far behind it
	// would mix too much at once, or more than the rings hold.
	attotime last = m_last_update, base = m_machine.scheduler().m_basetime;
	state.value(m_last_update, last);
	state.value(m_machine.scheduler().m_basetime, base);
	const attotime lag = STREAMS_UPDATE_ATTOTIME + STREAMS_UPDATE_ATTOTIME;
	// A time that cannot be used is refused first, as the comparisons below would say nothing
	// about it.
	if (last.is_never() || malformed_time(last))
		return state.refuse(STATERR_READ_ERROR, "its last sound update global/m_last_update (%s) is not a time", stored_time(last));
	if (base < last)
		return state.refuse(STATERR_READ_ERROR, "its last sound update global/m_last_update (%s) lies after its base time of %s s",
				stored_time(last), base.as_string(3));
	if (last + lag < base)
		return state.refuse(STATERR_READ_ERROR, "its last sound update global/m_last_update (%s) lies more than %s s behind its base time of %s s",
				stored_time(last), lag.as_string(3), base.as_string(3));
	// every mix multiplies by the streams' gains: one that is no number
	// would make no number of every sample it reaches, for good
	for (const save_manager::state_entry &entry : m_machine.save().entries())
	{
		// The module names and the size pick out the gains that the sound_stream constructor
		// registers, so a change of those names there has to be made here too.
		if ((entry.module != "stream.input" && entry.module != "stream.output") || entry.valsize != sizeof(float))
			continue;
		float gain = 0.0F;
		// isfinite() turns down infinities as well as values that are no number.
		if (state.first(entry, gain) && !std::isfinite(gain))
			return state.refuse(STATERR_READ_ERROR, "its stream gain %s is %g, which is not a number any mix can use", entry.fullname, gain);
	}
	return STATERR_NONE;
}

sound_manager::~sound_manager()
{
	// The orphan list holds plain pointers to streams that m_stream_list owns, so it is emptied
	// first. The streams then go newest first.
	m_orphan_stream_list.clear();
	while (!m_stream_list.empty())
		m_stream_list.pop_back();
	m_wavfile.reset();
}

sound_stream *sound_manager::stream_alloc(device_t &device, std::uint32_t inputs, std::uint32_t outputs, std::uint32_t sample_rate,
		stream_update_delegate callback, sound_stream_flags flags)
{
	// output numbers run on across a device's streams
	std::uint32_t output_base = 0;
	// A device with streams of 2 and 3 outputs gets base 5 for its next one, so the channel
	// numbers from sound_stream_output::name() do not repeat within the device.
	for (const auto &stream : m_stream_list)
		if (&stream->device() == &device)
			output_base += std::uint32_t(stream->output_count());

	auto stream = std::make_unique<sound_stream>(device, inputs, outputs, output_base, sample_rate, flags);
	stream->m_callback = std::move(callback);
	m_stream_list.push_back(std::move(stream));
	return m_stream_list.back().get();
}

void sound_manager::mute(bool mute, std::uint8_t reason)
{
	// The host is told only when the muted state as a whole flips; a second reason added to a
	// first changes nothing there.
	const bool was_muted = is_muted();
	if (mute)
		m_muted |= reason;
	else
		m_muted &= std::uint8_t(~reason);
	if (was_muted != is_muted())
		set_attenuation(float(m_attenuation));
}

void sound_manager::set_attenuation(float attenuation)
{
	// The setting is kept while muted, and -32 goes to the host in its place. mute() calls this
	// again with the kept value to bring the volume back.
	m_attenuation = int(attenuation);
	if (osd_interface *const osd = host_layer(m_machine))
		osd->set_mastervolume(is_muted() ? -32 : m_attenuation);
}

bool sound_manager::start_recording()
{
	m_start_recording_calls++;
	const char *const filename = m_machine.options().value("wavwrite");
	// An empty option means that no recording was asked for, and gives false.
	return *filename ? start_recording(filename) : false;
}

bool sound_manager::start_recording(std::string_view filename)
{
	// A recording that is already running goes on untouched; false tells the caller that no new
	// one was started.
	if (m_wavfile)
		return false;
	m_wavfile = util::wav_open(filename, m_machine.sample_rate(), 2);
	return bool(m_wavfile);
}

void sound_manager::stop_recording()
{
	m_wavfile.reset();
}

void sound_manager::reset()
{
	for (device_sound_interface &sound : sound_interface_enumerator(m_machine.root_device()))
		sound.device().reset();

	// Stands before the test for the first reset, so each reset brings pending rates into force
	// before the next mix.
	apply_sample_rate_changes();

	// The lists below are built once; a later pass would add each speaker a second time.
	if (!m_first_reset)
		return;
	m_first_reset = false;

	// what no speaker reaches is still brought up to date after every mix
	for (const auto &stream : m_stream_list)
		m_orphan_stream_list.emplace(stream.get(), 0);
	// The list starts with all streams in it, and the ones a speaker reaches are struck out here.
	for (speaker_device &speaker : speaker_device_enumerator(m_machine.root_device()))
	{
		int outputnum = 0;
		if (sound_stream *const stream = speaker.output_to_stream_output(0, outputnum))
			recursive_remove_stream_from_orphan_list(stream);
		m_speakers.push_back(&speaker);
	}
}

void sound_manager::recursive_remove_stream_from_orphan_list(sound_stream *stream)
{
	m_orphan_stream_list.erase(stream);
	// Follows the real sources and passes over the resamplers. Those are not in the list, as it is
	// filled from m_stream_list alone.
	for (int index = 0; index < stream->input_count(); index++)
		if (sound_stream_output *const source = stream->input(index).source())
			recursive_remove_stream_from_orphan_list(&source->stream());
}

void sound_manager::apply_sample_rate_changes()
{
	for (speaker_device &speaker : speaker_device_enumerator(m_machine.root_device()))
	{
		int outputnum = 0;
		// The speaker's stream gets the machine's rate as its downstream rate, and the change
		// spreads from there to the sources.
		if (sound_stream *const stream = speaker.output_to_stream_output(0, outputnum))
			stream->apply_sample_rate_changes(m_update_number, std::uint32_t(m_machine.sample_rate()));
	}
}

std::uint32_t sound_manager::stream_speed_factor() const
{
	// a factor of 0 leaves time unscaled, as the throttle does
	const std::uint32_t factor = m_machine.has_video() ? m_machine.video().speed_factor() : 1000;
	// The factor counts in thousandths, so 1000 is normal speed.
	return factor ? factor : 1000;
}

float sound_manager::adjust_toward_compressor_scale(float curscale, float prevsample, float rawsample) const noexcept
{
	float proposed;
	// Moves by 0.01 toward the target and stops there instead of passing it.
	if (curscale < m_compressor_scale)
	{
		proposed = curscale + 0.01F;
		if (proposed > m_compressor_scale)
			proposed = m_compressor_scale;
	}
	else
	{
		proposed = curscale - 0.01F;
		if (proposed < m_compressor_scale)
			proposed = m_compressor_scale;
	}
	const float current = rawsample * curscale;
	const float candidate = rawsample * proposed;
	// The step is taken when the sample lies on the same side of the previous one at both scales,
	// so the easing does not reverse the direction of the signal. With a previous value of 0.5 and
	// a raw sample of 0.6, going from 0.84 to 0.83 would cross from 0.504 to 0.498 and is put off.
	if ((current < prevsample && candidate < prevsample) || (current > prevsample && candidate > prevsample))
		return proposed;
	return curscale;
}

void sound_manager::update(void *ptr, std::int32_t param)
{
	(void)ptr;
	(void)param;

	// 1: whole samples at the machine's rate since the last update
	const attotime now = m_machine.scheduler().time();
	const attoseconds_t period = ATTOSECONDS_PER_SECOND / (m_machine.sample_rate() > 0 ? m_machine.sample_rate() : 1);
	const attotime span = (now > m_last_update) ? now - m_last_update : attotime();
	std::uint32_t samples = std::uint32_t(span.attoseconds() / period);
	if (samples > m_leftmix.size())
		samples = std::uint32_t(m_leftmix.size());
	m_samples_this_update = samples;
	// The end lies a whole number of samples after the last update and not at the current time, so
	// the fraction left over counts toward the next update.
	const attotime endtime = m_last_update + attotime(0, attoseconds_t(samples) * period);

	// 2-3: the speakers
	std::fill_n(m_leftmix.begin(), samples, 0.0F);
	std::fill_n(m_rightmix.begin(), samples, 0.0F);
	// Of the mute reasons, this is the one passed on to the speakers.
	const bool suppress = (m_muted & MUTE_REASON_SYSTEM) != 0;
	for (speaker_device *speaker : m_speakers)
		speaker->mix(m_leftmix.data(), m_rightmix.data(), m_last_update, endtime, int(samples), suppress);

	// 4-5: the limiter drops at once, holds, then rises 1 % per update
	float peak = 0.0F;
	for (std::uint32_t i = 0; i < samples; i++)
	{
		peak = std::max(peak, std::fabs(m_leftmix[i]));
		peak = std::max(peak, std::fabs(m_rightmix[i]));
	}
	// Both channels start from the scale of the previous update and ease toward the new one in the
	// loop below.
	float lscale = m_compressor_scale;
	float rscale = m_compressor_scale;
	if (peak * m_compressor_scale > 1.0F)
	{
		// A peak of 2.0 at scale 1.0 sets 0.5, which puts the loudest sample exactly at full
		// scale. The 10 is the number of updates for which the scale then holds before it may
		// rise.
		m_compressor_scale = 1.0F / peak;
		m_compressor_counter = 10;
	}
	else if (m_compressor_counter != 0)
		m_compressor_counter--;
	else if (m_compressor_scale < 1.0F && double(peak) * 1.01 * double(m_compressor_scale) < 1.0)
	{
		// an infinite peak drops the scale to 0, and a loaded one may be 0
		// or too small a number to grow: it rises from the smallest normal
		// scale, or the mix would stay silent for good
		m_compressor_scale = std::max(m_compressor_scale, std::numeric_limits<float>::min()) * 1.01F;
		if (m_compressor_scale > 1.0F)
			m_compressor_scale = 1.0F;
	}

	// 6: downmix at the speed factor, easing toward the new scale
	const std::uint32_t step = stream_speed_factor();
	const std::uint64_t limit = std::uint64_t(samples) * 1000;
	std::uint64_t position = m_finalmix_leftover;
	if (position < limit)
	{
		// slow speeds repeat samples beyond the one second the mix holds
		const std::uint64_t values = 2 * ((limit - position + step - 1) / step);
		// At half speed, a step of 500, 960 mix samples from position 0 need 1920 frames or 3840
		// values. The rounded-up division matches the number of passes the loop makes.
		if (values > m_finalmix.size())
			m_finalmix.resize(std::size_t(values));
	}
	const std::uint64_t first = position;
	std::uint32_t index_out = 0;
	float lprev = 0.0F;
	float rprev = 0.0F;
	if (step == 1000 && position % 1000 == 0 && position < limit && lscale == m_compressor_scale && rscale == m_compressor_scale)
	{
		// at normal speed with the scale settled: one mix sample a value
		// and no easing, as the loop below would do it
		for (std::size_t index = std::size_t(position / 1000); index < samples; index++)
		{
			const float l = m_leftmix[index];
			const float r = m_rightmix[index];
			m_finalmix[index_out++] = to_sample(m_compressor_enabled ? l * lscale : l);
			m_finalmix[index_out++] = to_sample(m_compressor_enabled ? r * rscale : r);
		}
		// Skips the loop and leaves no remainder, which is also where whole steps of 1000 would
		// end.
		position = limit;
	}
	for (; position < limit; position += step)
	{
		const std::size_t index = std::size_t(position / 1000);

		float raw = m_leftmix[index];
		// The first frame has no previous sample to compare with, so it keeps the old scale.
		if (lscale != m_compressor_scale && position != first)
			lscale = adjust_toward_compressor_scale(lscale, lprev, raw);
		lprev = raw * lscale;
		// With the compressor off the raw sample goes out, clipped by to_sample(); the scales are
		// worked out all the same.
		m_finalmix[index_out++] = to_sample(m_compressor_enabled ? lprev : raw);

		raw = m_rightmix[index];
		if (rscale != m_compressor_scale && position != first)
			rscale = adjust_toward_compressor_scale(rscale, rprev, raw);
		rprev = raw * rscale;
		m_finalmix[index_out++] = to_sample(m_compressor_enabled ? rprev : raw);
	}
	// How far the last step went past this block, in thousandths of a sample. With 10 samples and
	// a step of 1700 the sixth step lands on 10200, so the next update starts at position 200.
	m_finalmix_leftover = std::uint32_t(position - limit);
	m_finalmix_values = index_out;

	// 7: hand the block on
	const int frames = int(index_out / 2);
	// A step longer than the block can pass over it entirely, and then there is nothing to hand
	// on.
	if (frames > 0)
	{
		osd_interface *const osd = host_layer(m_machine);
		if (osd && !m_nosound_mode)
			osd->update_audio_stream(m_finalmix.data(), frames);
		if (osd)
			osd->add_audio_to_recording(m_finalmix.data(), frames);
		if (m_machine.has_video())
			m_machine.video().add_sound_to_recording(m_finalmix.data(), frames);
		// This call counts single values, while the ones above count pairs of left and right.
		if (m_wavfile)
			util::wav_add_data_16(*m_wavfile, m_finalmix.data(), int(index_out));
	}

	// 8: what no speaker pulls
	for (const auto &orphan : m_orphan_stream_list)
		orphan.first->update();

	// 9
	m_last_update = endtime;
	m_update_number++;
	// Pending rates are taken between mixes, once everything that was reading at the old rates is
	// done.
	apply_sample_rate_changes();
	emulator_info::sound_hook();
}

void sound_manager::samples(std::int16_t *buffer) const
{
	// The caller's buffer needs room for two values, left and right, for each sample of the last
	// update.
	std::copy_n(m_finalmix.begin(), std::min<std::size_t>(m_finalmix.size(), 2 * std::size_t(m_samples_this_update)), buffer);
}

bool sound_manager::indexed_mixer_input(int index, mixer_input &info) const
{
	if (index >= 0)
	{
		for (device_mixer_interface &mixer : mixer_interface_enumerator(m_machine.root_device()))
		{
			const int inputs = mixer.inputs();
			// The index runs on over the mixers: with mixers of 3 and 2 inputs, index 4 is input 1
			// of the second.
			if (index < inputs)
			{
				info.mixer = &mixer;
				info.stream = mixer.input_to_stream_input(index, info.inputnum);
				if (info.stream)
					return true;
				break;
			}
			index -= inputs;
		}
	}
	// A miss clears the result, so nothing from an earlier call or a half-filled lookup is left in
	// it.
	info.mixer = nullptr;
	info.stream = nullptr;
	info.inputnum = 0;
	return false;
}

void sound_manager::config_load(config_type cfg_type, config_level cfg_level, const util::xml::data_node *parentnode)
{
	(void)cfg_level;
	if (cfg_type != config_type::SYSTEM || !parentnode)
		return;

	for (const util::xml::data_node *channel = parentnode->get_child("channel"); channel; channel = channel->get_next_sibling("channel"))
	{
		mixer_input info;
		// A missing index reads as -1, which indexed_mixer_input() turns down.
		if (!indexed_mixer_input(int(channel->get_attribute_int("index", -1)), info))
			continue;
		const float defvol = channel->get_attribute_float("defvol", 1.0F);
		const float newvol = channel->get_attribute_float("newvol", -1000.0F);
		// -1000 is what a missing attribute reads as, and leaves the input's gain as it is.
		if (newvol == -1000.0F)
			continue;
		// a "defvol" of 0 would give no usable gain
		const float gain = newvol / defvol;
		if (std::isfinite(gain))
			info.stream->input(info.inputnum).set_user_gain(gain);
	}
}

void sound_manager::config_save(config_type cfg_type, util::xml::data_node *parentnode)
{
	if (cfg_type != config_type::SYSTEM || !parentnode)
		return;

	mixer_input info;
	// The loop ends at the first index for which no stream is found.
	for (int index = 0; indexed_mixer_input(index, info); index++)
	{
		const float gain = info.stream->input(info.inputnum).user_gain();
		// Inputs at the default gain are left out of the file, and config_load() does not touch an
		// input it finds no entry for.
		if (gain == 1.0F)
			continue;
		if (util::xml::data_node *const channel = parentnode->add_child("channel", nullptr))
		{
			channel->set_attribute_int("index", index);
			// No "defvol" goes with it, so loading divides by the default of 1 and gets the same
			// gain back.
			channel->set_attribute_float("newvol", gain);
		}
	}
}

std::vector<sound_stream *> sound_manager::state_streams() const
{
	// Each stream is followed at once by its resamplers. This is the order of the records in the
	// block, so size, writing and reading all depend on it.
	std::vector<sound_stream *> result;
	for (const auto &stream : m_stream_list)
	{
		result.push_back(stream.get());
		for (const auto &resampler : stream->resamplers())
			result.push_back(resampler.get());
	}
	return result;
}

std::uint32_t sound_manager::state_size() const
{
	std::uint64_t size = STATE_HEADER_SIZE;
	// The size depends on the number of streams and outputs and not on their rates, since an
	// output's record has a fixed length. transfer_state() can therefore turn down a block by its
	// length alone.
	for (const sound_stream *stream : state_streams())
		size += STATE_STREAM_SIZE + std::uint64_t(STATE_OUTPUT_SIZE) * std::uint64_t(stream->output_count());
	return std::uint32_t(size);
}

bool sound_manager::write_state(void *buffer, std::uint32_t length)
{
	return buffer && transfer_state(static_cast<std::uint8_t *>(buffer), length, false, false, m_last_update);
}

bool sound_manager::read_state(const void *buffer, std::uint32_t length, bool check_only, const attotime *resume)
{
	if (!buffer)
		return false;
	// every test runs before anything changes, so a full read never stops half-way
	std::uint8_t *const data = const_cast<std::uint8_t *>(static_cast<const std::uint8_t *>(buffer));
	// The block is judged against the time from which mixing will go on: the caller's when given,
	// else the machine's last update.
	const attotime &from = resume ? *resume : m_last_update;
	if (!transfer_state(data, length, true, true, from))
		return false;
	return check_only || transfer_state(data, length, true, false, from);
}

bool sound_manager::saved_last_update(const void *machine_state, std::size_t length, attotime &result) const
{
	const save_manager::incoming_state state(m_machine.save(), machine_state, length);
	attotime saved;
	// The result stays untouched unless the state holds a usable time.
	if (!state.value(m_last_update, saved) || saved.is_never() || malformed_time(saved))
		return false;
	result = saved;
	return true;
}

namespace {

// Where the next mix starts, in samples of a buffer's rate, against the end
// a block gives that buffer: the ring holds one second, and the next mix
// asks for what lies behind its start (resamplers reach back further), so
// an end far ahead of that start stops the machine at once; one more than a
// second behind it does too, as the mix fills the ring from that end up to
// now. A save holds ends within one update of the start; half a second
// ahead and three quarters behind are kept as the limits.
bool buffer_end_reachable(std::int32_t end_second, std::uint32_t end_sample, std::uint32_t rate, const attotime &resume)
{
	if (end_second < 0 || resume.seconds() < 0)
		return false;
	const std::int64_t period = stream_buffer::period_for(rate);
	// The resume time in samples, rounded up as update_view() rounds the end of a mix, so that the
	// two counts can be compared. At 48000 the end may lie 24000 samples ahead of it or 36000
	// behind.
	const std::int64_t start = std::int64_t(resume.seconds()) * rate + (resume.attoseconds() + period - 1) / period;
	const std::int64_t end = std::int64_t(end_second) * rate + end_sample;
	return end <= start + rate / 2 && end >= start - std::int64_t(rate) * 3 / 4;
}

} // anonymous namespace

bool sound_manager::transfer_state(std::uint8_t *buffer, std::uint32_t length, bool reading, bool check_only, const attotime &resume)
{
	const std::vector<sound_stream *> streams = state_streams();
	// Tested before the first read or write, as none of the offsets below is checked against the
	// length again.
	if (length != state_size())
		return false;

	// header
	if (!reading)
	{
		std::memcpy(buffer, "AUDS", 4);
		put_u32le(buffer + 4, STATE_VERSION);
		put_u32le(buffer + 8, std::uint32_t(streams.size()));
		put_u32le(buffer + 12, m_update_number);
		put_u32le(buffer + 16, m_finalmix_leftover);
		put_float(buffer + 20, m_compressor_scale);
		put_u32le(buffer + 24, std::uint32_t(m_compressor_counter));
		put_u32le(buffer + 28, 0);
	}
	else
	{
		if (std::memcmp(buffer, "AUDS", 4) != 0 || get_u32le(buffer + 4) != STATE_VERSION || get_u32le(buffer + 8) != streams.size())
			return false;
		// the limiter only ever scales down, and holds for at most 10 updates
		const float scale = get_float(buffer + 20);
		// Written as a negated range so that a value that is no number fails it too.
		if (!(scale >= 0.0F && scale <= 1.0F) || get_u32le(buffer + 24) > 10)
			return false;
		// the downmix steps through the mix in thousandths of a sample, at
		// most 100000 a step (the top speed, 100): it leaves less than a step
		// over, and more would hand the host nothing for as many updates
		if (get_u32le(buffer + 16) >= 100'000)
			return false;
		if (!check_only)
		{
			m_update_number = get_u32le(buffer + 12);
			m_finalmix_leftover = get_u32le(buffer + 16);
			m_compressor_scale = get_float(buffer + 20);
			m_compressor_counter = std::int32_t(get_u32le(buffer + 24));
		}
	}

	const auto rate_ok = [] (std::uint32_t rate) { return rate >= sound_stream::SAMPLE_RATE_OFF && rate <= STATE_MAX_RATE; };
	// A pending rate may lie under the off rate, since apply_sample_rate_changes() raises it when
	// it is taken. The marker for no pending rate is allowed as well.
	const auto pending_ok = [] (std::uint32_t rate) { return rate == sound_stream::SAMPLE_RATE_INVALID || rate <= STATE_MAX_RATE; };

	std::uint8_t *record = buffer + STATE_HEADER_SIZE;
	for (sound_stream *stream : streams)
	{
		auto *const resampler = dynamic_cast<default_resampler_stream *>(stream);
		std::uint32_t rate;
		if (!reading)
		{
			rate = stream->current_sample_rate();
			put_u32le(record + 0, rate);
			put_u32le(record + 4, stream->pending_sample_rate());
			put_u32le(record + 8, stream->last_sample_rate_update());
			put_u32le(record + 12, std::uint32_t(stream->output_count()));
			put_u32le(record + 16, resampler ? resampler->max_latency() : 0);
			put_u32le(record + 20, 0);
			// Writing applies the limits that reading applies, so a block that could not be loaded
			// again is refused at once. The buffer may be partly filled by then.
			if (!rate_ok(rate) || !pending_ok(stream->pending_sample_rate()) || (resampler && resampler->max_latency() > STATE_MAX_LATENCY))
				return false;
		}
		else
		{
			rate = get_u32le(record + 0);
			const std::uint32_t pending = get_u32le(record + 4);
			if (!rate_ok(rate) || !pending_ok(pending) || get_u32le(record + 12) != std::uint32_t(stream->output_count()))
				return false;
			if (get_u32le(record + 16) > STATE_MAX_LATENCY || get_u32le(record + 20) != 0)
				return false;
			if (!check_only)
			{
				stream->restore_rates(rate, pending, get_u32le(record + 8));
				if (resampler)
					resampler->set_max_latency(get_u32le(record + 16));
			}
		}
		record += STATE_STREAM_SIZE;

		for (int outputnum = 0; outputnum < stream->output_count(); outputnum++, record += STATE_OUTPUT_SIZE)
		{
			sound_stream_output &output = stream->output(outputnum);
			stream_buffer &ring = output.buffer();
			std::uint8_t *const samples = record + 16;
			if (!reading)
			{
				put_u32le(record + 0, ring.sample_rate());
				put_u32le(record + 4, std::uint32_t(ring.end_second()));
				put_u32le(record + 8, ring.end_sample());
				put_u32le(record + 12, 0);
				if (ring.sample_rate() != rate || ring.end_sample() >= ring.sample_rate())
					return false;
				const std::uint32_t stored = std::min(STATE_SAMPLES, ring.sample_rate());
				std::int64_t index = ring.end_sample();
				// Samples go out newest first, counted back from the end, and are read back in the
				// same order. A ring shorter than the fixed record is padded with zeros.
				for (std::uint32_t i = 0; i < STATE_SAMPLES; i++)
					put_float(samples + 4 * i, (i < stored) ? ring.get(--index) : 0.0F);
			}
			else
			{
				const std::uint32_t bufrate = get_u32le(record + 0);
				const std::uint32_t endsample = get_u32le(record + 8);
				// The ring has to run at its stream's rate, and an end sample at or past that rate
				// would lie outside the ring.
				if (bufrate != rate || endsample >= bufrate)
					return false;
				if (!buffer_end_reachable(std::int32_t(get_u32le(record + 4)), endsample, bufrate, resume))
					return false;
				if (!check_only)
				{
					// The rate goes first, because set_sample_rate() works out an end of its own
					// when the rate changes and would overwrite the loaded one.
					ring.set_sample_rate(bufrate, false);
					ring.set_end(std::int32_t(get_u32le(record + 4)), endsample);
					output.clear_resamplers();
					const std::uint32_t stored = std::min(STATE_SAMPLES, bufrate);
					std::int64_t index = endsample;
					for (std::uint32_t i = 0; i < stored; i++)
						ring.put(--index, get_float(samples + 4 * i));
				}
			}
		}
	}
	(void)length;
	return true;
}
