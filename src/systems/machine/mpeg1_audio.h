// MPEG-1 audio decoder, layers I and II, to interleaved 16-bit stereo at
// the stream's own rate. Input arrives in arbitrary pieces through write();
// decode() turns one complete frame into pcm.
#ifndef SYSTEMS_MACHINE_MPEG1_AUDIO_H
#define SYSTEMS_MACHINE_MPEG1_AUDIO_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mpeg1_detail {

// One quantisation class: L steps, bits per code word, grouped (three
// samples per code word) or not.
struct quant_class
{
	int steps;
	int bits;
	bool grouped;
};

} // namespace mpeg1_detail

class mpeg1_audio_decoder
{
public:
	static constexpr uint32_t SAVED_BUFFER_SIZE = 0x40000;
	// Held input never passes this, whatever input_limit says.
	static constexpr uint32_t HARD_INPUT_LIMIT = SAVED_BUFFER_SIZE;

	struct decoder_state
	{
		uint32_t buffer_size;
		uint32_t bit_pos;
		uint8_t buffer[SAVED_BUFFER_SIZE];
		uint8_t underflow;
		uint8_t frame_decoded;
		uint8_t has_header;
		int32_t frame_header;
		int32_t version;
		int32_t layer;
		int32_t bitrate_index;
		int32_t samplerate_index;
		int32_t mode;
		int32_t bound;
		int32_t sample_rate;
		int32_t bit_rate;
		int32_t channels;
		int32_t samples_per_frame;
		int32_t next_frame_size;
		double v[2][1024];
		int32_t v_pos;
	};

	mpeg1_audio_decoder();

	void reset();
	void write(const uint8_t *data, uint32_t length);
	// Stereo sample pairs placed in pcm(), 0 when no frame was complete.
	int decode();

	void get_decoder_state(decoder_state &st) const;
	// False (and nothing changed) for a record that cannot be used.
	bool set_decoder_state(const decoder_state &st);

	void set_input_limit(uint32_t limit) { m_input_limit = limit; }
	uint32_t input_limit() const { return m_input_limit; }

	const int16_t *pcm() const { return m_pcm; }
	int pcm_pairs() const { return m_pcm_pairs; }
	uint32_t frame_header() const { return m_frame_header; }
	bool underflow() const { return m_underflow; }
	void clear_underflow() { m_underflow = false; }
	bool frame_decoded() const { return m_frame_decoded; }
	bool has_header() const { return m_has_header; }
	bool input_remaining() const { return m_buffer.size() > m_consumed; }
	uint32_t bit_pos() const { return m_bit_pos; }
	uint32_t consumed() const { return m_consumed; }
	size_t buffered() const { return m_buffer.size(); }

	int version() const { return m_version; }
	int layer() const { return m_layer; }
	int mode() const { return m_mode; }
	int bound() const { return m_bound; }
	int sample_rate() const { return m_sample_rate; }
	int bit_rate() const { return m_bit_rate; }
	int channels() const { return m_channels; }
	int samples_per_frame() const { return m_samples_per_frame; }
	int next_frame_size() const { return m_next_frame_size; }
	// Layer II allocation table of the last frame: 0-3 for B.2a-B.2d, -1 if none.
	int allocation_table() const { return m_alloc_table; }
	int sblimit() const { return m_sblimit; }
	// Bits the last frame's header and body took (check word included).
	uint32_t frame_bits_used() const { return m_frame_bits_used; }
	const mpeg1_detail::quant_class *allocation(int ch, int sb) const { return m_allocation[ch][sb]; }

	// The requantised value of code s of a class of L steps with scale
	// factor index f (exposed for tests).
	static double requantise(int s, int steps, int f);

private:
	bool have_bits(uint32_t n) const { return uint64_t(m_bit_pos) + n <= uint64_t(m_buffer.size()) * 8; }
	uint32_t read_bits(unsigned n);
	void align_to_byte() { m_bit_pos = (m_bit_pos + 7) & ~7u; }
	bool find_frame_sync();
	bool decode_header();
	void decode_layer_i();
	void decode_layer_ii();
	const mpeg1_detail::quant_class *read_allocation(int table, int sb);
	void read_samples(int ch, int sb, int part);
	void synthesise(int index, int &position);
	void discard_consumed();

	std::vector<uint8_t> m_buffer;
	uint32_t m_consumed = 0;
	uint32_t m_bit_pos = 0;
	uint32_t m_input_limit = 0x20000;
	bool m_underflow = false;
	bool m_frame_decoded = false;
	bool m_has_header = false;
	uint32_t m_frame_header = 0;
	int m_version = 0;
	int m_layer = 0;
	int m_bitrate_index = 0;
	int m_samplerate_index = 3;
	int m_mode = 0;
	int m_bound = 0;
	int m_sample_rate = 0;
	int m_bit_rate = 0;
	int m_channels = 2;
	int m_samples_per_frame = 1152;
	int m_next_frame_size = 0;
	int m_alloc_table = -1;
	int m_sblimit = 0;
	uint32_t m_frame_bits_used = 0;
	const mpeg1_detail::quant_class *m_allocation[2][32];
	uint8_t m_scale_factor_info[2][32];
	int m_scale_factor[2][32][3];
	double m_sample[2][32][3];
	double m_v[2][1024];
	int m_v_pos = 0;
	int16_t m_pcm[2304];
	int m_pcm_pairs = 0;
};

#endif
