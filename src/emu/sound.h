// The sound manager as the machine and the sound interfaces use it: mute
// reasons, the WAV recording start, and the streams with their views; the
// sound system grows it into the running graph and the mixer.
#ifndef KIRO_EMU_SOUND_H
#define KIRO_EMU_SOUND_H

#include "emu/attotime.h"
#include "util/delegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class running_machine;
class device_t;
class sound_stream;
class read_stream_view;
class write_stream_view;

using stream_sample_t = float;

enum sound_stream_flags : std::uint32_t
{
	STREAM_DEFAULT_FLAGS = 0x00,
	// The stream runs from a timer of its own, which sync_update() aims again just past the end of
	// output 0, and it follows the sample rate of the stream behind input 0.
	STREAM_SYNCHRONOUS = 0x01,
	// No resampler is made for the inputs, so the callback reads them at their source's rate. The
	// resampler stream passes this flag itself; otherwise each resampler would build another one
	// for its own input without end.
	STREAM_DISABLE_INPUT_RESAMPLING = 0x02
};

using stream_update_delegate = delegate<void (sound_stream &, const std::vector<read_stream_view> &, std::vector<write_stream_view> &)>;

// One second of samples at the buffer's rate, used as a ring; the end is the
// time just after the newest sample.
class stream_buffer
{
public:
	explicit stream_buffer(std::uint32_t sample_rate);

	std::uint32_t sample_rate() const noexcept { return m_sample_rate; }
	attoseconds_t sample_period_attoseconds() const noexcept { return m_sample_attos; }
	attotime sample_period() const noexcept;
	// The storage, which can be longer than the ring: a drop from 48000 to 22050 leaves 48000
	// elements here while indices wrap at 22050.
	std::size_t size() const noexcept { return m_buffer.size(); }
	stream_sample_t get(std::int64_t index) const noexcept { return m_buffer[wrap(index)]; }
	void put(std::int64_t index, stream_sample_t sample) noexcept { m_buffer[wrap(index)] = sample; }

	attotime end_time() const noexcept;
	std::uint32_t end_sample() const noexcept { return m_end_sample; }
	void set_end_time(const attotime &time) noexcept;
	attotime index_time(std::int64_t index) const noexcept;
	// Not const, because asking for a time past the end moves the end there. It throws when the
	// time lies more than a second behind the end, since the ring has no room for that sample.
	std::uint32_t time_to_buffer_index(const attotime &time, bool round_up, bool allow_expansion = false);
	void set_sample_rate(std::uint32_t rate, bool resample);

	static attoseconds_t period_for(std::uint32_t rate) noexcept;

private:
	// The length at which indices wrap. A rate of 0 falls back to the storage, which has at least
	// one element, so wrap() does not divide by zero.
	std::size_t ring() const noexcept
	{
		return (m_sample_rate > 0 && m_sample_rate <= m_buffer.size()) ? m_sample_rate : m_buffer.size();
	}
	std::size_t wrap(std::int64_t index) const noexcept
	{
		const std::int64_t size = std::int64_t(ring());
		// The remainder takes the sign of the index in C++, hence the correction: with a ring of
		// 48000, index -1 gives -1 and ends up as 47999. Walking back from the end sample relies
		// on this.
		const std::int64_t rem = index % size;
		return std::size_t(rem < 0 ? rem + size : rem);
	}
	void backfill_downsample(float *dest, int count, attotime newend, attotime newperiod);
	void backfill_upsample(const float *src, int count, attotime prevend, attotime prevperiod);

	std::int32_t m_end_second = 0;
	std::uint32_t m_end_sample = 0;
	std::uint32_t m_sample_rate;
	attoseconds_t m_sample_attos;
	std::vector<stream_sample_t> m_buffer;
};

// A window of samples [start, end) on a buffer, with a gain its reader applies.
class read_stream_view
{
public:
	read_stream_view() noexcept = default;
	// An end below the start means that the window runs over the ring's seam, so one second of
	// samples is added: start 47990 and end 10 at 48000 become 47990 to 48010, which is 20
	// samples. Equal indices make an empty window, not a full second.
	read_stream_view(stream_buffer &buffer, std::int64_t start, std::int64_t end, float gain) noexcept :
		m_buffer(&buffer), m_start(start), m_end(end < start ? end + buffer.sample_rate() : end), m_gain(gain)
	{
	}

	stream_buffer *buffer() const noexcept { return m_buffer; }
	std::int64_t start() const noexcept { return m_start; }
	std::int64_t end() const noexcept { return m_end; }
	int samples() const noexcept { return int(m_end - m_start); }
	std::uint32_t sample_rate() const noexcept { return m_buffer ? m_buffer->sample_rate() : 0; }
	attotime sample_period() const noexcept { return m_buffer ? m_buffer->sample_period() : attotime(); }
	attotime start_time() const noexcept { return m_buffer ? m_buffer->index_time(m_start) : attotime(); }
	float gain() const noexcept { return m_gain; }
	void set_gain(float gain) noexcept { m_gain = gain; }
	void apply_gain(float factor) noexcept { m_gain *= factor; }

	// the stored sample, without the view's gain
	stream_sample_t get(int index) const noexcept { return m_buffer->get(m_start + index); }
	// the sample as the reader hears it, with the view's gain
	stream_sample_t sample(int index) const noexcept { return m_buffer->get(m_start + index) * m_gain; }

protected:
	// Not owned: the buffer has to outlive the view, and later writes to it show through. A
	// default view has none; get() and sample() do not test for that.
	stream_buffer *m_buffer = nullptr;
	std::int64_t m_start = 0;
	std::int64_t m_end = 0;
	float m_gain = 1.0F;
};

// put(), add() and fill() store raw values; the gain kept with the view is left for whoever reads
// it. Positions count from the view's start and wrap inside the buffer.
class write_stream_view : public read_stream_view
{
public:
	using read_stream_view::read_stream_view;

	void put(int index, stream_sample_t sample) noexcept { m_buffer->put(m_start + index, sample); }
	// The ring still holds the samples of a second ago, so a position has to be put or filled in
	// this update before anything is added to it.
	void add(int index, stream_sample_t sample) noexcept { m_buffer->put(m_start + index, m_buffer->get(m_start + index) + sample); }
	void fill(stream_sample_t sample, int from = 0) noexcept
	{
		for (std::int64_t index = m_start + (from > 0 ? from : 0); index < m_end; index++)
			m_buffer->put(index, sample);
	}

	// makes this view show the other's buffer, range and gain; nothing is copied
	void refer_to(const read_stream_view &source) noexcept { read_stream_view::operator=(source); }
};

// One output channel with its own ring. Inputs of other streams keep pointers to it, so it has to
// stay at the same address.
class sound_stream_output
{
public:
	sound_stream_output(sound_stream &stream, int index) : m_stream(&stream), m_index(index) {}

	sound_stream &stream() const noexcept { return *m_stream; }
	int index() const noexcept { return m_index; }
	float gain() const noexcept { return m_gain; }
	void set_gain(float gain) noexcept { m_gain = gain; }
	stream_buffer &buffer() noexcept { return m_buffer; }
	const stream_buffer &buffer() const noexcept { return m_buffer; }
	std::string name() const;

	// the output an input with the given resampler reads: this one when the
	// rates match, else one resampler per rate shared by all readers
	sound_stream_output &optimize_resampler(sound_stream_output *input_resampler);

private:
	sound_stream *m_stream;
	// 48000 is a starting rate; the stream's constructor brings the ring to the stream's own rate
	// through sample_rate_changed().
	stream_buffer m_buffer{ 48000 };
	int m_index;
	float m_gain = 1.0F;
	std::vector<sound_stream_output *> m_resampler_list;
};

// Connects a stream to one output, through a resampler when the rates differ. m_native_source is
// the real source and m_resampler_source the helper, so walks over the graph through source() pass
// over the resamplers.
class sound_stream_input
{
public:
	void init(sound_stream &stream, int index, sound_stream_output *resampler) noexcept
	{
		m_owner = &stream;
		m_index = index;
		m_resampler_source = resampler;
	}

	sound_stream_output *source() const noexcept { return m_native_source; }
	sound_stream_output *resampler_source() const noexcept { return m_resampler_source; }
	bool valid() const noexcept { return m_native_source != nullptr; }
	int index() const noexcept { return m_index; }
	float gain() const noexcept { return m_gain; }
	void set_gain(float gain) noexcept { m_gain = gain; }
	// Held apart from gain() so that set_input(), which overwrites that one, leaves this setting
	// alone; update() multiplies the two.
	float user_gain() const noexcept { return m_user_gain; }
	void set_user_gain(float gain) noexcept { m_user_gain = gain; }
	std::string name() const;

	void set_source(sound_stream_output *source);
	read_stream_view update(const attotime &start, const attotime &end);
	void apply_sample_rate_changes(std::uint32_t update_number, std::uint32_t downstream_rate);

private:
	sound_stream *m_owner = nullptr;
	sound_stream_output *m_native_source = nullptr;
	sound_stream_output *m_resampler_source = nullptr;
	int m_index = 0;
	float m_gain = 1.0F;
	float m_user_gain = 1.0F;
};

class sound_stream
{
public:
	static constexpr std::uint32_t SAMPLE_RATE_INVALID = 0xffffffff;
	static constexpr std::uint32_t SAMPLE_RATE_INPUT_ADAPTIVE = 0xfffffffe;
	// The lowest of the three markers, so the constructor catches them all with one comparison and
	// starts such a stream at 48000.
	static constexpr std::uint32_t SAMPLE_RATE_OUTPUT_ADAPTIVE = 0xfffffffd;
	static constexpr std::uint32_t SAMPLE_RATE_MINIMUM = 50;
	// Just under the minimum: comparisons with SAMPLE_RATE_MINIMUM treat it as off, while the ring
	// still has a period and goes on following time.
	static constexpr std::uint32_t SAMPLE_RATE_OFF = 49;

	sound_stream(device_t &device, std::uint32_t inputs, std::uint32_t outputs, std::uint32_t output_base,
			std::uint32_t sample_rate, sound_stream_flags flags);
	sound_stream(device_t &device, std::uint32_t inputs, std::uint32_t outputs, std::uint32_t sample_rate,
			stream_update_delegate callback, sound_stream_flags flags);
	virtual ~sound_stream();
	// Inputs and outputs point back at their stream, so those of a copy would still refer to the
	// original.
	sound_stream(const sound_stream &) = delete;
	sound_stream &operator=(const sound_stream &) = delete;

	const std::string &name() const noexcept { return m_name; }
	device_t &device() const noexcept { return m_device; }
	// the rate in force after the next rate change: the pending one, else the current one
	std::uint32_t sample_rate() const noexcept { return m_pending_sample_rate != SAMPLE_RATE_INVALID ? m_pending_sample_rate : m_sample_rate; }
	std::uint32_t current_sample_rate() const noexcept { return m_sample_rate; }
	sound_stream_flags flags() const noexcept { return m_flags; }
	int input_count() const noexcept { return int(m_input.size()); }
	int output_count() const noexcept { return int(m_output.size()); }
	std::uint32_t output_base() const noexcept { return m_output_base; }
	sound_stream_input &input(int index) noexcept { return m_input[index]; }
	sound_stream_output &output(int index) noexcept { return m_output[index]; }
	const stream_update_delegate &callback() const noexcept { return m_callback; }
	bool input_adaptive() const noexcept { return m_input_adaptive; }
	bool output_adaptive() const noexcept { return m_output_adaptive; }

	void set_input(int index, sound_stream *source, int outputnum, float gain = 1.0F);
	void set_sample_rate(std::uint32_t rate) noexcept;

	// brings the stream up to the scheduler's current time
	void update();
	int update_count() const noexcept { return m_update_count; }
	read_stream_view update_view(attotime start, attotime end, unsigned int outputnum = 0);
	read_stream_view empty_view(const attotime &start, const attotime &end);

	void apply_sample_rate_changes(std::uint32_t update_number, std::uint32_t downstream_rate);
	void sample_rate_changed();

protected:
	std::string m_name;
	stream_update_delegate m_callback;

private:
	device_t &m_device;
	std::uint32_t m_sample_rate;
	// Waits here until apply_sample_rate_changes() takes it, so a callback that asks for a new
	// rate does not change a ring in the middle of an update.
	std::uint32_t m_pending_sample_rate = SAMPLE_RATE_INVALID;
	std::uint32_t m_last_sample_rate_update = 0;
	bool m_input_adaptive;
	bool m_output_adaptive;
	bool m_synchronous;
	bool m_resampling_disabled;
	sound_stream_flags m_flags;
	std::vector<sound_stream_input> m_input;
	std::vector<read_stream_view> m_input_view;
	std::vector<std::unique_ptr<sound_stream>> m_resampler_list;
	// Silence for the inputs without a source; empty_view() brings it to the stream's rate first.
	stream_buffer m_empty_buffer{ 100 };
	std::uint32_t m_output_base;
	// Has to keep its size after construction, as inputs elsewhere hold pointers to the elements.
	std::vector<sound_stream_output> m_output;
	std::vector<write_stream_view> m_output_view;
	int m_update_count = 0;
};

// Brings one input to the rate of the stream it feeds.
class default_resampler_stream : public sound_stream
{
public:
	explicit default_resampler_stream(device_t &device);

	std::uint32_t max_latency() const noexcept { return m_max_latency; }
	void resampler_sound_update(sound_stream &stream, const std::vector<read_stream_view> &inputs,
			std::vector<write_stream_view> &outputs);

private:
	std::uint32_t m_max_latency = 0;
};

class sound_manager
{
public:
	// Each reason has a bit of its own, so ending a pause does not undo a mute from the UI: 0x03
	// without 0x01 leaves 0x02.
	static constexpr std::uint8_t MUTE_REASON_PAUSE = 0x01;
	static constexpr std::uint8_t MUTE_REASON_UI = 0x02;

	explicit sound_manager(running_machine &machine) : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

	// every stream of the machine, in creation order
	const std::vector<std::unique_ptr<sound_stream>> &streams() const noexcept { return m_stream_list; }

	sound_stream *stream_alloc(device_t &device, std::uint32_t inputs, std::uint32_t outputs, std::uint32_t sample_rate,
			stream_update_delegate callback, sound_stream_flags flags)
	{
		// The list owns the stream. The returned pointer stays good when the list grows, since the
		// vector then moves its unique_ptrs and not the streams.
		m_stream_list.push_back(std::make_unique<sound_stream>(device, inputs, outputs, sample_rate, std::move(callback), flags));
		return m_stream_list.back().get();
	}

	// sets or clears one mute reason
	void mute(bool mute, std::uint8_t reason)
	{
		if (mute)
			m_muted |= reason;
		else
			m_muted &= std::uint8_t(~reason);
	}
	std::uint8_t muted() const noexcept { return m_muted; }

	// opens the file the "wavwrite" option names, when it is set
	void start_recording() { ++m_start_recording_calls; }
	int start_recording_calls() const noexcept { return m_start_recording_calls; }

private:
	running_machine &m_machine;
	std::uint8_t m_muted = 0;
	int m_start_recording_calls = 0;
	std::vector<std::unique_ptr<sound_stream>> m_stream_list;
};

#endif // KIRO_EMU_SOUND_H
