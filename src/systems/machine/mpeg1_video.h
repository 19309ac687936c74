// MPEG-1 video decoder: elementary stream in, pictures in display order
// out (B-pictures at once, anchors one anchor later), with RGB conversion
// and fixed-size save records.
#ifndef SYSTEMS_MACHINE_MPEG1_VIDEO_H
#define SYSTEMS_MACHINE_MPEG1_VIDEO_H

#include "systems/machine/mpeg1_vlc.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class mpeg1_video_decoder
{
public:
	static constexpr uint32_t SAVED_BUFFER_SIZE = 0x80000;
	static constexpr uint32_t SAVED_LUMA_SIZE = 110592;  // 384 x 288
	static constexpr uint32_t SAVED_CHROMA_SIZE = 27648; // 192 x 144

	static const uint16_t PICTURE_RATE_90KHZ[16];
	static const uint8_t DEFAULT_INTRA_QUANT[64];
	static const uint8_t ZIG_ZAG[64];

	struct frame
	{
		std::vector<uint8_t> y, cb, cr;
		int temporal_reference = 0;
		uint32_t time_code = 0;
		int picture_type = 0;
		bool valid = false;
	};

	struct sequence_state
	{
		uint8_t valid;
		uint16_t width;
		uint16_t height;
		uint8_t frame_rate_index;
		uint8_t intra_quant[64];
		uint8_t non_intra_quant[64];
	};

	struct decoder_state
	{
		uint32_t buffer_size;
		uint32_t bit_pos;
		uint8_t buffer[SAVED_BUFFER_SIZE];
		uint8_t sequence_ended;
		int32_t picture_type; // type | time code << 3
		int32_t temporal_reference;
		uint8_t frames_saved;
		int32_t past_index, future_index, work_index, display_index;
		uint8_t frame_valid[3];
		int32_t frame_picture_type[3];
		int32_t frame_temporal_reference[3];
		uint8_t frame_y[3][SAVED_LUMA_SIZE];
		uint8_t frame_cb[3][SAVED_CHROMA_SIZE];
		uint8_t frame_cr[3][SAVED_CHROMA_SIZE];
	};

	mpeg1_video_decoder();

	void reset();
	void clear_fifo();
	void write(const uint8_t *data, size_t n);
	bool decode();
	void display_decoded_frame();

	const uint8_t *display_y() const;
	const uint8_t *display_cb() const;
	const uint8_t *display_cr() const;
	// 0x00RRGGBB pixels of the visible size; row i at pixels + i * pitch.
	void display_frame_rgb(uint32_t *pixels, size_t pitch) const;

	uint32_t frame_period_90khz() const { return PICTURE_RATE_90KHZ[m_frame_rate_index & 15]; }
	int pictures_buffered() const;

	void get_sequence_state(sequence_state &st) const;
	bool set_sequence_state(const sequence_state &st);
	void get_decoder_state(decoder_state &st) const;
	bool set_decoder_state(const decoder_state &st);

	void set_input_limit(uint32_t limit) { m_input_limit = limit > SAVED_BUFFER_SIZE ? SAVED_BUFFER_SIZE : limit; }
	size_t buffered() const { return m_buffer.size(); }
	// Bytes not yet used by a decoded picture or header.
	size_t input_held() const { return m_buffer.size() > m_consumed ? m_buffer.size() - m_consumed : 0; }
	int frame_rate_index() const { return m_frame_rate_index; }

	bool sequence_valid() const { return m_valid; }
	int width() const { return m_width; }
	int height() const { return m_height; }
	int coded_width() const { return m_coded_width; }
	int coded_height() const { return m_coded_height; }
	int chroma_width() const { return m_chroma_width; }
	int chroma_height() const { return m_chroma_height; }
	const uint8_t *intra_quant() const { return m_intra_quant; }
	const uint8_t *non_intra_quant() const { return m_non_intra_quant; }
	int picture_type() const { return m_picture_type; }
	int temporal_reference() const { return m_temporal_reference; }
	uint32_t time_code() const { return m_time_code; }
	bool sequence_ended() const { return m_sequence_ended; }
	// the last decode found no picture and no data has come since
	bool waiting_for_data() const { return m_starved; }
	void clear_sequence_ended() { m_sequence_ended = false; }
	// The display frame, or null.
	const frame *display() const { return m_display < 0 ? nullptr : &m_frames[m_display]; }
	const frame &frame_at(int i) const { return m_frames[i]; }
	int past_index() const { return m_past; }
	int future_index() const { return m_future; }
	int work_index() const { return m_work; }

	// Arithmetic of the reconstruction, open to tests.
	static int dequantise(int level, int quantizer_scale, int matrix, bool intra);
	static void idct(int32_t coeffs[64]);
	static int decode_motion_vector(int predictor, int delta_code, int r, int r_size, int f);
	// Start and half flag of a block of `size` samples at `base` + vector
	// offset in a plane of `plane` samples.
	static void clamp_source(int &start, int &half, int size, int plane);
	// Reads one block's coefficients (natural order, before the transform)
	// from bits; false when the block ended on bad data.
	static bool parse_block_for_test(const std::vector<uint8_t> &bits, bool intra, int block, int quantizer_scale,
		int32_t coeffs[64]);

private:
	// bit access
	bool have_bits(uint64_t n) const { return m_bit_pos + n <= uint64_t(m_buffer.size()) * 8; }
	uint32_t read_bits(unsigned n);
	int read_bit()
	{
		const uint64_t byte = m_bit_pos >> 3;
		int b = 0;
		if (byte < m_buffer.size())
			b = (m_buffer[byte] >> (7 - (m_bit_pos & 7))) & 1;
		++m_bit_pos;
		return b;
	}
	void align_to_byte() { m_bit_pos = (m_bit_pos + 7) & ~uint64_t(7); }
	int read_vlc(const mpeg1_detail::vlc_tree_s &tree);
	unsigned read_vlc_uint(const mpeg1_detail::vlc_tree_u &tree);
	long find_start_code(size_t pos) const;
	bool at_start_code() const;
	void discard_consumed();
	void discard_if_far();

	// headers
	bool decode_next();
	bool decode_sequence_header();
	void decode_gop_header();
	bool decode_picture();
	void set_size(int width, int height);
	void allocate_frames();

	// reconstruction
	void decode_slices();
	void decode_slice(int vertical_position);
	void decode_macroblock();
	bool parse_block(int index);
	void decode_block(int index);
	void predict_macroblock();
	void copy_macroblock(int ref, int x, int y, bool full_pel);
	void interpolate_macroblock(int fref, int fx, int fy, int bref, int bx, int by);
	void conceal_through(int last);
	void set_position(int address);

	std::vector<uint8_t> m_buffer;
	size_t m_consumed = 0;
	uint64_t m_bit_pos = 0;
	uint32_t m_input_limit = 0x80000;
	// The last decode found no picture and nothing has changed since: a
	// failed attempt leaves the decoder where a second one would, so the
	// next attempt waits for data (or a reset or a restored state).
	bool m_starved = false;

	bool m_valid = false;
	int m_width = 0, m_height = 0;
	int m_frame_rate_index = 0;
	uint8_t m_intra_quant[64];
	uint8_t m_non_intra_quant[64];
	int m_mb_width = 0, m_mb_height = 0;
	int m_coded_width = 0, m_coded_height = 0;
	int m_chroma_width = 0, m_chroma_height = 0;

	int m_picture_type = 0;
	int m_temporal_reference = 0;
	uint32_t m_time_code = 0;
	bool m_sequence_ended = false;
	bool m_full_pel_forward = false, m_full_pel_backward = false;
	int m_forward_r_size = 0, m_forward_f = 1;
	int m_backward_r_size = 0, m_backward_f = 1;

	int m_quantizer_scale = 0;
	int m_mb_address = -1;
	int m_mb_row = 0, m_mb_col = 0;
	bool m_first_in_slice = false;
	bool m_slice_error = false;
	int m_macroblock_type = 0;
	bool m_macroblock_intra = false;
	bool m_motion_forward = false, m_motion_backward = false;
	int32_t m_dc_pred[3] = {128, 128, 128};
	int m_mv[4] = {};
	int32_t m_coeffs[64];

	frame m_frames[3];
	int m_past = 1, m_future = 2, m_work = 0, m_display = -1;
};

#endif
