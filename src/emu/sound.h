// The sound manager as the machine and the sound interfaces use it: mute
// reasons, the WAV recording start, and the streams with their views; the
// sound system grows it into the running graph and the mixer.
#ifndef KIRO_EMU_SOUND_H
#define KIRO_EMU_SOUND_H

#include "util/delegate.h"

#include <cstdint>
#include <memory>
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
	STREAM_SYNCHRONOUS = 0x01,
	STREAM_DISABLE_INPUT_RESAMPLING = 0x02
};

using stream_update_delegate = delegate<void (sound_stream &, const std::vector<read_stream_view> &, std::vector<write_stream_view> &)>;

// One second of samples at the buffer's rate, used as a ring.
class stream_buffer
{
public:
	explicit stream_buffer(std::uint32_t sample_rate) : m_sample_rate(sample_rate), m_buffer(std::size_t(sample_rate ? sample_rate : 1)) {}

	std::uint32_t sample_rate() const noexcept { return m_sample_rate; }
	std::size_t size() const noexcept { return m_buffer.size(); }
	stream_sample_t get(std::int64_t index) const noexcept { return m_buffer[wrap(index)]; }
	void put(std::int64_t index, stream_sample_t sample) noexcept { m_buffer[wrap(index)] = sample; }

private:
	std::size_t wrap(std::int64_t index) const noexcept
	{
		const std::int64_t size = std::int64_t(m_buffer.size());
		const std::int64_t rem = index % size;
		return std::size_t(rem < 0 ? rem + size : rem);
	}

	std::uint32_t m_sample_rate;
	std::vector<stream_sample_t> m_buffer;
};

// A window of samples [start, end) on a buffer, with a gain its reader applies.
class read_stream_view
{
public:
	read_stream_view() noexcept = default;
	read_stream_view(stream_buffer &buffer, std::int64_t start, std::int64_t end, float gain) noexcept :
		m_buffer(&buffer), m_start(start), m_end(end), m_gain(gain)
	{
	}

	stream_buffer *buffer() const noexcept { return m_buffer; }
	std::int64_t start() const noexcept { return m_start; }
	std::int64_t end() const noexcept { return m_end; }
	int samples() const noexcept { return int(m_end - m_start); }
	std::uint32_t sample_rate() const noexcept { return m_buffer ? m_buffer->sample_rate() : 0; }
	float gain() const noexcept { return m_gain; }
	void set_gain(float gain) noexcept { m_gain = gain; }

	// the stored sample, without the view's gain
	stream_sample_t get(int index) const noexcept { return m_buffer->get(m_start + index); }

protected:
	stream_buffer *m_buffer = nullptr;
	std::int64_t m_start = 0;
	std::int64_t m_end = 0;
	float m_gain = 1.0F;
};

class write_stream_view : public read_stream_view
{
public:
	using read_stream_view::read_stream_view;

	void put(int index, stream_sample_t sample) noexcept { m_buffer->put(m_start + index, sample); }
	void add(int index, stream_sample_t sample) noexcept { m_buffer->put(m_start + index, m_buffer->get(m_start + index) + sample); }
	void fill(stream_sample_t sample) noexcept
	{
		for (std::int64_t index = m_start; index < m_end; index++)
			m_buffer->put(index, sample);
	}

	// makes this view show the other's buffer, range and gain; nothing is copied
	void refer_to(const read_stream_view &source) noexcept { read_stream_view::operator=(source); }
};

class sound_stream_output
{
public:
	sound_stream_output(sound_stream &stream, int index) noexcept : m_stream(&stream), m_index(index) {}

	sound_stream &stream() const noexcept { return *m_stream; }
	int index() const noexcept { return m_index; }
	float gain() const noexcept { return m_gain; }
	void set_gain(float gain) noexcept { m_gain = gain; }

private:
	sound_stream *m_stream;
	int m_index;
	float m_gain = 1.0F;
};

class sound_stream_input
{
public:
	sound_stream_output *source() const noexcept { return m_source; }
	bool valid() const noexcept { return m_source != nullptr; }
	float gain() const noexcept { return m_gain; }
	void set_gain(float gain) noexcept { m_gain = gain; }
	void set_source(sound_stream_output *source, float gain) noexcept { m_source = source; m_gain = gain; }

private:
	sound_stream_output *m_source = nullptr;
	float m_gain = 1.0F;
};

class sound_stream
{
public:
	sound_stream(device_t &device, std::uint32_t inputs, std::uint32_t outputs, std::uint32_t sample_rate,
			stream_update_delegate callback, sound_stream_flags flags) :
		m_device(device), m_sample_rate(sample_rate), m_callback(std::move(callback)), m_flags(flags), m_input(inputs)
	{
		m_output.reserve(outputs);
		for (std::uint32_t index = 0; index < outputs; index++)
			m_output.emplace_back(*this, int(index));
	}
	sound_stream(const sound_stream &) = delete;
	sound_stream &operator=(const sound_stream &) = delete;

	device_t &device() const noexcept { return m_device; }
	std::uint32_t sample_rate() const noexcept { return m_sample_rate; }
	sound_stream_flags flags() const noexcept { return m_flags; }
	int input_count() const noexcept { return int(m_input.size()); }
	int output_count() const noexcept { return int(m_output.size()); }
	sound_stream_input &input(int index) noexcept { return m_input[index]; }
	sound_stream_output &output(int index) noexcept { return m_output[index]; }
	const stream_update_delegate &callback() const noexcept { return m_callback; }

	void set_input(int index, sound_stream *source, int outputnum, float gain = 1.0F)
	{
		m_input[index].set_source(source ? &source->output(outputnum) : nullptr, gain);
	}
	void set_sample_rate(std::uint32_t rate) noexcept { m_sample_rate = rate; }

	// brings the stream up to the current time; samples are generated
	// once the manager runs the graph
	void update() noexcept { m_update_count++; }
	int update_count() const noexcept { return m_update_count; }

private:
	device_t &m_device;
	std::uint32_t m_sample_rate;
	stream_update_delegate m_callback;
	sound_stream_flags m_flags;
	std::vector<sound_stream_input> m_input;
	std::vector<sound_stream_output> m_output;
	int m_update_count = 0;
};

class sound_manager
{
public:
	static constexpr std::uint8_t MUTE_REASON_PAUSE = 0x01;
	static constexpr std::uint8_t MUTE_REASON_UI = 0x02;

	explicit sound_manager(running_machine &machine) : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

	// every stream of the machine, in creation order
	const std::vector<std::unique_ptr<sound_stream>> &streams() const noexcept { return m_stream_list; }

	sound_stream *stream_alloc(device_t &device, std::uint32_t inputs, std::uint32_t outputs, std::uint32_t sample_rate,
			stream_update_delegate callback, sound_stream_flags flags)
	{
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
