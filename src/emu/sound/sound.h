// The sound manager as the machine and the sound interfaces use it: mute
// reasons, the WAV recording start, and the streams with their views; the
// sound system grows it into the running graph and the mixer.
#ifndef KIRO_EMU_SOUND_SOUND_H
#define KIRO_EMU_SOUND_SOUND_H

#include "emu/machine/attotime.h"
#include "emu/state/save.h"
#include "util/delegate.h"
#include "util/formats/wavwrite.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class running_machine;
class device_t;
class device_mixer_interface;
class emu_timer;
class speaker_device;
class sound_stream;
enum class config_type : int;
enum class config_level : int;
namespace util::xml { class data_node; }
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

// One second of samples at the buffer's rate, used as a ring; the end is the
// time just after the newest sample.
class stream_buffer
{
public:
	explicit stream_buffer(std::uint32_t sample_rate);

	std::uint32_t sample_rate() const noexcept { return m_sample_rate; }
	attoseconds_t sample_period_attoseconds() const noexcept { return m_sample_attos; }
	attotime sample_period() const noexcept;
	std::size_t size() const noexcept { return m_buffer.size(); }
	// the ring as raw samples, for walking it in order (stream_cursor)
	stream_sample_t *data() noexcept { return m_buffer.data(); }
	std::size_t ring_size() const noexcept { return ring(); }
	std::size_t wrap_index(std::int64_t index) const noexcept { return wrap(index); }
	stream_sample_t get(std::int64_t index) const noexcept { return m_buffer[wrap(index)]; }
	void put(std::int64_t index, stream_sample_t sample) noexcept { m_buffer[wrap(index)] = sample; }

	attotime end_time() const noexcept;
	std::int32_t end_second() const noexcept { return m_end_second; }
	std::uint32_t end_sample() const noexcept { return m_end_sample; }
	void set_end_time(const attotime &time) noexcept;
	void set_end(std::int32_t second, std::uint32_t sample) noexcept { m_end_second = second; m_end_sample = sample; }
	attotime index_time(std::int64_t index) const noexcept;
	std::uint32_t time_to_buffer_index(const attotime &time, bool round_up, bool allow_expansion = false);
	void set_sample_rate(std::uint32_t rate, bool resample);

	static attoseconds_t period_for(std::uint32_t rate) noexcept;

private:
	std::size_t ring() const noexcept
	{
		return (m_sample_rate > 0 && m_sample_rate <= m_buffer.size()) ? m_sample_rate : m_buffer.size();
	}
	std::size_t wrap(std::int64_t index) const noexcept
	{
		// views span at most one ring, so one step almost always does
		const std::int64_t size = std::int64_t(ring());
		if (index >= 0)
		{
			if (index < size)
				return std::size_t(index);
			if (index < 2 * size)
				return std::size_t(index - size);
		}
		else if (index >= -size)
			return std::size_t(index + size);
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
	stream_buffer *m_buffer = nullptr;
	std::int64_t m_start = 0;
	std::int64_t m_end = 0;
	float m_gain = 1.0F;
};

// A view's samples one after another from an index on, without working out
// the ring position of each; the loops of the streams walk their views so.
class stream_cursor
{
public:
	explicit stream_cursor(const read_stream_view &view, int index = 0) noexcept :
		m_data(view.buffer()->data()), m_size(view.buffer()->ring_size()), m_pos(view.buffer()->wrap_index(view.start() + index))
	{
	}

	stream_sample_t &operator*() const noexcept { return m_data[m_pos]; }
	void next() noexcept
	{
		if (++m_pos == m_size)
			m_pos = 0;
	}
	// how many of count samples from here on lie in one piece
	int run(int count) const noexcept { return std::size_t(count) < m_size - m_pos ? count : int(m_size - m_pos); }
	stream_sample_t *ptr() const noexcept { return m_data + m_pos; }
	void skip(int count) noexcept
	{
		m_pos += std::size_t(count);
		if (m_pos >= m_size)
			m_pos -= m_size;
	}

private:
	stream_sample_t *m_data;
	std::size_t m_size;
	std::size_t m_pos;
};

// Calls f(a, b, n) over count samples from two cursors, in pieces that lie
// in one run in both rings.
template <typename F>
void for_stream_runs(stream_cursor a, stream_cursor b, int count, F &&f)
{
	while (count > 0)
	{
		const int n = b.run(a.run(count));
		f(a.ptr(), b.ptr(), n);
		a.skip(n);
		b.skip(n);
		count -= n;
	}
}

class write_stream_view : public read_stream_view
{
public:
	using read_stream_view::read_stream_view;

	void put(int index, stream_sample_t sample) noexcept { m_buffer->put(m_start + index, sample); }
	void add(int index, stream_sample_t sample) noexcept { m_buffer->put(m_start + index, m_buffer->get(m_start + index) + sample); }
	void fill(stream_sample_t sample, int from = 0) noexcept
	{
		from = from > 0 ? from : 0;
		int count = samples() - from;
		if (count <= 0)
			return;
		stream_cursor at(*this, from);
		while (count > 0)
		{
			const int n = at.run(count);
			stream_sample_t *const p = at.ptr();
			for (int i = 0; i < n; i++)
				p[i] = sample;
			at.skip(n);
			count -= n;
		}
	}

	// makes this view show the other's buffer, range and gain; nothing is copied
	void refer_to(const read_stream_view &source) noexcept { read_stream_view::operator=(source); }
};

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
	void clear_resamplers() noexcept { m_resampler_list.clear(); }

private:
	sound_stream *m_stream;
	stream_buffer m_buffer{ 48000 };
	int m_index;
	float m_gain = 1.0F;
	std::vector<sound_stream_output *> m_resampler_list;

	friend class sound_stream;
};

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

	friend class sound_stream;
};

class sound_stream
{
public:
	static constexpr std::uint32_t SAMPLE_RATE_INVALID = 0xffffffff;
	static constexpr std::uint32_t SAMPLE_RATE_INPUT_ADAPTIVE = 0xfffffffe;
	static constexpr std::uint32_t SAMPLE_RATE_OUTPUT_ADAPTIVE = 0xfffffffd;
	static constexpr std::uint32_t SAMPLE_RATE_MINIMUM = 50;
	static constexpr std::uint32_t SAMPLE_RATE_OFF = 49;

	sound_stream(device_t &device, std::uint32_t inputs, std::uint32_t outputs, std::uint32_t output_base,
			std::uint32_t sample_rate, sound_stream_flags flags);
	sound_stream(device_t &device, std::uint32_t inputs, std::uint32_t outputs, std::uint32_t sample_rate,
			stream_update_delegate callback, sound_stream_flags flags);
	virtual ~sound_stream();
	sound_stream(const sound_stream &) = delete;
	sound_stream &operator=(const sound_stream &) = delete;

	const std::string &name() const noexcept { return m_name; }
	device_t &device() const noexcept { return m_device; }
	// the rate in force after the next rate change: the pending one, else the current one
	std::uint32_t sample_rate() const noexcept { return m_pending_sample_rate != SAMPLE_RATE_INVALID ? m_pending_sample_rate : m_sample_rate; }
	std::uint32_t current_sample_rate() const noexcept { return m_sample_rate; }
	std::uint32_t pending_sample_rate() const noexcept { return m_pending_sample_rate; }
	std::uint32_t last_sample_rate_update() const noexcept { return m_last_sample_rate_update; }
	bool synchronous() const noexcept { return m_synchronous; }
	emu_timer *sync_timer() const noexcept { return m_sync_timer; }
	// this stream's own resamplers, one per input unless resampling is off
	const std::vector<std::unique_ptr<sound_stream>> &resamplers() const noexcept { return m_resampler_list; }
	// what a sound block restores, checked by its reader
	void restore_rates(std::uint32_t rate, std::uint32_t pending, std::uint32_t last_update) noexcept
	{
		m_sample_rate = rate;
		m_pending_sample_rate = pending;
		m_last_sample_rate_update = last_update;
	}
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

	// a synchronous stream makes one sample each time its timer fires
	void reprime_sync_timer();
	void sync_update(void *ptr, std::int32_t param);
	void presave();
	void postload();

protected:
	friend class sound_manager;

	std::string m_name;
	stream_update_delegate m_callback;

private:
	device_t &m_device;
	std::uint32_t m_sample_rate;
	std::uint32_t m_saved_sample_rate = 0;
	std::uint32_t m_pending_sample_rate = SAMPLE_RATE_INVALID;
	std::uint32_t m_last_sample_rate_update = 0;
	bool m_input_adaptive;
	bool m_output_adaptive;
	bool m_synchronous;
	bool m_resampling_disabled;
	sound_stream_flags m_flags;
	emu_timer *m_sync_timer = nullptr;
	std::vector<sound_stream_input> m_input;
	std::vector<read_stream_view> m_input_view;
	std::vector<std::unique_ptr<sound_stream>> m_resampler_list;
	stream_buffer m_empty_buffer{ 100 };
	std::uint32_t m_output_base;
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
	void set_max_latency(std::uint32_t latency) noexcept { m_max_latency = latency; }
	void resampler_sound_update(sound_stream &stream, const std::vector<read_stream_view> &inputs,
			std::vector<write_stream_view> &outputs);

private:
	std::uint32_t m_max_latency = 0;
};

// The answer of sound_manager::indexed_mixer_input.
struct mixer_input
{
	device_mixer_interface *mixer = nullptr;
	sound_stream *stream = nullptr;
	int inputnum = 0;
};

// Owns the sound graph; every 20 ms of emulated time it mixes the speakers
// into 16-bit stereo and hands the block to the host layer.
class sound_manager
{
public:
	static constexpr std::uint8_t MUTE_REASON_PAUSE = 0x01;
	static constexpr std::uint8_t MUTE_REASON_UI = 0x02;
	static constexpr std::uint8_t MUTE_REASON_DEBUGGER = 0x04;
	static constexpr std::uint8_t MUTE_REASON_SYSTEM = 0x08;
	static constexpr attotime STREAMS_UPDATE_ATTOTIME = attotime(0, 20'000'000'000'000'000);

	// the sound block of host save states
	static constexpr std::uint32_t STATE_MAGIC = 0x53445541; // "AUDS" read little-endian
	static constexpr std::uint32_t STATE_VERSION = 1;
	static constexpr std::uint32_t STATE_HEADER_SIZE = 32;
	static constexpr std::uint32_t STATE_STREAM_SIZE = 24;
	static constexpr std::uint32_t STATE_SAMPLES = 4096;
	static constexpr std::uint32_t STATE_OUTPUT_SIZE = 16 + 4 * STATE_SAMPLES;
	static constexpr std::uint32_t STATE_MAX_RATE = 48000;
	static constexpr std::uint32_t STATE_MAX_LATENCY = 2048;

	explicit sound_manager(running_machine &machine);
	~sound_manager();
	sound_manager(const sound_manager &) = delete;
	sound_manager &operator=(const sound_manager &) = delete;

	running_machine &machine() const noexcept { return m_machine; }

	// every stream of the machine, in creation order
	const std::vector<std::unique_ptr<sound_stream>> &streams() const noexcept { return m_stream_list; }
	sound_stream *stream_alloc(device_t &device, std::uint32_t inputs, std::uint32_t outputs, std::uint32_t sample_rate,
			stream_update_delegate callback, sound_stream_flags flags);

	// read, then incremented, by every new stream for its save-state tag
	int unique_id() noexcept { return m_unique_id++; }
	attotime last_update() const noexcept { return m_last_update; }
	std::uint32_t update_number() const noexcept { return m_update_number; }
	std::uint32_t finalmix_leftover() const noexcept { return m_finalmix_leftover; }
	std::uint32_t samples_this_update() const noexcept { return m_samples_this_update; }
	float compressor_scale() const noexcept { return m_compressor_scale; }
	int compressor_counter() const noexcept { return m_compressor_counter; }
	bool compressor_enabled() const noexcept { return m_compressor_enabled; }
	void set_compressor_enabled(bool enabled) noexcept { m_compressor_enabled = enabled; }
	bool nosound_mode() const noexcept { return m_nosound_mode; }
	int attenuation() const noexcept { return m_attenuation; }
	const std::vector<speaker_device *> &speakers() const noexcept { return m_speakers; }
	const std::map<sound_stream *, std::uint8_t> &orphan_streams() const noexcept { return m_orphan_stream_list; }
	emu_timer *update_timer() const noexcept { return m_update_timer; }

	// sets or clears mute reasons; the host layer hears -32 while any is set
	void mute(bool mute, std::uint8_t reason);
	std::uint8_t muted() const noexcept { return m_muted; }
	bool is_muted() const noexcept { return m_muted != 0; }
	void pause() { mute(true, MUTE_REASON_PAUSE); }
	void resume() { mute(false, MUTE_REASON_PAUSE); }
	void set_attenuation(float attenuation);

	// WAV recording of the mixed output
	bool start_recording();
	bool start_recording(std::string_view filename);
	void stop_recording();
	bool is_recording() const noexcept { return bool(m_wavfile); }
	int start_recording_calls() const noexcept { return m_start_recording_calls; }

	void reset();
	void update(void *ptr = nullptr, std::int32_t param = 0);
	void apply_sample_rate_changes();

	bool indexed_mixer_input(int index, mixer_input &info) const;
	// the latest block, interleaved left and right
	void samples(std::int16_t *buffer) const;
	const std::vector<std::int16_t> &finalmix() const noexcept { return m_finalmix; }
	std::uint32_t finalmix_values() const noexcept { return m_finalmix_values; }

	float adjust_toward_compressor_scale(float curscale, float prevsample, float rawsample) const noexcept;

	// the "mixer" section of the configuration files
	void config_load(config_type cfg_type, config_level cfg_level, const util::xml::data_node *parentnode);
	void config_save(config_type cfg_type, util::xml::data_node *parentnode);

	// the "AUDS" block: the graph fixes its size; check-only reads change nothing
	std::vector<sound_stream *> state_streams() const;
	std::uint32_t state_size() const;
	bool write_state(void *buffer, std::uint32_t length);
	// `resume` is the time the machine goes on from once the block is in (the
	// last update when not given): no buffer may end where the next mix
	// cannot reach it
	bool read_state(const void *buffer, std::uint32_t length, bool check_only, const attotime *resume = nullptr);
	// the last update that a save manager's buffer of this machine holds
	bool saved_last_update(const void *machine_state, std::size_t length, attotime &result) const;

private:
	// refuses a state without its update timer, or whose last update is far off
	save_error check_load(const save_manager::incoming_state &state) const;
	bool transfer_state(std::uint8_t *buffer, std::uint32_t length, bool reading, bool check_only, const attotime &resume);
	void recursive_remove_stream_from_orphan_list(sound_stream *stream);
	std::uint32_t stream_speed_factor() const;

	running_machine &m_machine;
	emu_timer *m_update_timer = nullptr;
	std::vector<speaker_device *> m_speakers;
	std::uint32_t m_update_number = 0;
	attotime m_last_update;
	std::uint32_t m_finalmix_leftover = 0;
	std::uint32_t m_samples_this_update = 0;
	std::uint32_t m_finalmix_values = 0;
	std::vector<std::int16_t> m_finalmix;
	std::vector<float> m_leftmix;
	std::vector<float> m_rightmix;
	float m_compressor_scale = 1.0F;
	int m_compressor_counter = 0;
	bool m_compressor_enabled = true;
	std::uint8_t m_muted = 0;
	bool m_nosound_mode = false;
	int m_attenuation = 0;
	int m_unique_id = 0;
	std::unique_ptr<util::wav_file, util::wav_file_deleter> m_wavfile;
	std::vector<std::unique_ptr<sound_stream>> m_stream_list;
	std::map<sound_stream *, std::uint8_t> m_orphan_stream_list;
	bool m_first_reset = true;
	int m_start_recording_calls = 0;
};

#endif // KIRO_EMU_SOUND_SOUND_H
