/*
 * Turns an MPEG-1 video elementary stream into pictures. Input collects in m_buffer; decode()
 * walks it from start code to start code, applies sequence and group headers as they come, and
 * decodes a picture once the start code that ends it is buffered. m_bit_pos is the read position
 * in bits and m_consumed the count of bytes that may be dropped, both relative to the buffer's
 * start. Three frames are reused by swapping the indices m_past, m_future and m_work, not by
 * copying planes. The save functions store the sequence parameters and the decoder state as two
 * records, and the sequence record has to be restored first.
 */
#include "systems/machine/mpeg1_video.h"

#include <algorithm>
#include <cstring>

using namespace mpeg1_detail;

// Picture periods in 90 kHz ticks by picture_rate code (the exact 3753.75
// and 1501.5 rounded).
const uint16_t mpeg1_video_decoder::PICTURE_RATE_90KHZ[16] = {
	0, 3754, 3750, 3600, 3003, 3000, 1800, 1502, 1500, 0, 0, 0, 0, 0, 0, 0};

// Stored row by row, the layout a loaded matrix has after ZIG_ZAG is applied, so it can be copied
// straight into m_intra_quant.
const uint8_t mpeg1_video_decoder::DEFAULT_INTRA_QUANT[64] = {
	8, 16, 19, 22, 26, 27, 29, 34,
	16, 16, 22, 24, 27, 29, 34, 37,
	19, 22, 26, 27, 29, 34, 34, 38,
	22, 22, 26, 27, 29, 34, 37, 40,
	22, 26, 27, 29, 32, 35, 40, 48,
	26, 27, 29, 32, 35, 40, 48, 58,
	26, 27, 29, 34, 38, 46, 56, 69,
	27, 29, 35, 38, 46, 56, 69, 83};

// Natural index of each scan position.
const uint8_t mpeg1_video_decoder::ZIG_ZAG[64] = {
	0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5,
	12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
	35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
	58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The input limit is set here and not in reset(), so a reset leaves it as it is.
mpeg1_video_decoder::mpeg1_video_decoder()
{
	m_input_limit = 0x80000;
	reset();
}

// Returns to the state before any sequence header: no size, no planes, nothing to display. The
// three frame roles must start out as different indices, because decode_picture() only permutes
// them.
void mpeg1_video_decoder::reset()
{
	m_starved = false;
	m_buffer.clear();
	m_consumed = 0;
	m_bit_pos = 0;
	m_valid = false;
	m_width = m_height = 0;
	m_frame_rate_index = 0;
	std::memcpy(m_intra_quant, DEFAULT_INTRA_QUANT, 64);
	std::memset(m_non_intra_quant, 16, 64);
	m_mb_width = m_mb_height = m_coded_width = m_coded_height = m_chroma_width = m_chroma_height = 0;
	m_sequence_ended = false;
	m_picture_type = m_temporal_reference = 0;
	m_time_code = 0;
	m_full_pel_forward = m_full_pel_backward = false;
	m_forward_r_size = m_backward_r_size = 0;
	m_forward_f = m_backward_f = 1;
	m_quantizer_scale = 0;
	m_mb_address = -1;
	m_mb_row = m_mb_col = 0;
	m_slice_error = m_first_in_slice = false;
	for (auto &f : m_frames)
		f = frame();
	m_work = 0;
	m_past = 1;
	m_future = 2;
	m_display = -1;
}

// Drops input, pictures and time code but keeps the sequence parameters, so decoding can go on
// without a new sequence header. They are saved in locals because reset() overwrites them, and the
// planes have to be allocated again because it empties the frames.
void mpeg1_video_decoder::clear_fifo()
{
	const bool keep = m_valid && m_width > 0 && m_height > 0;
	const int w = m_width, h = m_height, rate = m_frame_rate_index;
	uint8_t intra[64], non_intra[64];
	std::memcpy(intra, m_intra_quant, 64);
	std::memcpy(non_intra, m_non_intra_quant, 64);
	reset();
	if (keep)
	{
		std::memcpy(m_intra_quant, intra, 64);
		std::memcpy(m_non_intra_quant, non_intra, 64);
		m_frame_rate_index = rate;
		set_size(w, h);
		allocate_frames();
		m_valid = true;
	}
}

// Sizes are rounded up to whole 16-pixel macroblocks: width 350 gives 22 macroblocks, a coded
// width of 352 and a chroma width of 176.
void mpeg1_video_decoder::set_size(int width, int height)
{
	m_width = width;
	m_height = height;
	m_mb_width = (width + 15) / 16;
	m_mb_height = (height + 15) / 16;
	m_coded_width = m_mb_width * 16;
	m_coded_height = m_mb_height * 16;
	m_chroma_width = m_mb_width * 8;
	m_chroma_height = m_mb_height * 8;
}

// Needs set_size() first. Chroma starts at 128, its neutral value, and with the frames marked
// invalid nothing is displayed until one becomes valid again.
void mpeg1_video_decoder::allocate_frames()
{
	const size_t luma = size_t(m_coded_width) * size_t(m_coded_height);
	const size_t chroma = size_t(m_chroma_width) * size_t(m_chroma_height);
	for (auto &f : m_frames)
	{
		f.y.assign(luma, 0);
		f.cb.assign(chroma, 128);
		f.cr.assign(chroma, 128);
		f.valid = false;
	}
	m_display = -1;
}

// ---- input and bits ------------------------------------------------------

void mpeg1_video_decoder::discard_consumed()
{
	// Bounded by the read position too, so the subtraction below cannot go under zero. With 1000
	// bytes consumed and m_bit_pos at 8032, 1000 bytes go and m_bit_pos becomes 32, still the same
	// bit of the stream.
	const size_t n = std::min<size_t>({m_consumed, size_t(m_bit_pos / 8), m_buffer.size()});
	m_buffer.erase(m_buffer.begin(), m_buffer.begin() + long(n));
	m_bit_pos -= 8 * uint64_t(n);
	m_consumed = 0;
}

void mpeg1_video_decoder::discard_if_far()
{
	// Erasing moves all the bytes that remain, so it waits until the read position is 64 KiB
	// (0x80000 bits) into the buffer.
	if (m_bit_pos >= 0x80000)
		discard_consumed();
}

void mpeg1_video_decoder::write(const uint8_t *data, size_t n)
{
	// New input lets decode() search again.
	m_starved = false;
	if (m_consumed > 0 && m_buffer.size() + n > m_input_limit)
		discard_consumed();
	// A piece that still does not fit is dropped whole; no part of it is stored.
	if (m_buffer.size() + n > m_input_limit)
		return;
	m_buffer.insert(m_buffer.end(), data, data + n);
}

uint32_t mpeg1_video_decoder::read_bits(unsigned n)
{
	if (n == 0)
		return 0;
	const uint64_t byte = m_bit_pos >> 3;
	uint64_t acc = 0;
	// Five bytes cover the worst case of 32 bits starting at bit 7 of a byte (39 bits). Bytes past
	// the end count as zero, and the position advances all the same, so callers check have_bits()
	// where it matters.
	for (unsigned i = 0; i < 5; ++i)
	{
		const uint64_t p = byte + i;
		acc = (acc << 8) | (p < m_buffer.size() ? m_buffer[p] : 0);
	}
	// At bit position 13 a 6-bit read starts 5 bits into byte 1, so the shift is 40 - 5 - 6 = 29.
	const unsigned shift = 40 - unsigned(m_bit_pos & 7) - n;
	m_bit_pos += n;
	return uint32_t((acc >> shift) & ((uint64_t(1) << n) - 1));
}

// Nodes lie in pairs: i is the index of a pair and the bit read picks one of its two nodes. A
// positive next leads to another pair; zero or less marks a leaf, which works because pair 0 is
// the root and so is no link target.
int mpeg1_video_decoder::read_vlc(const vlc_tree_s &tree)
{
	size_t i = 0;
	for (;;)
	{
		const vlc_node &node = tree.nodes[i + size_t(read_bit())];
		if (node.next <= 0)
			return node.value;
		i = size_t(node.next);
	}
}

// The same walk as read_vlc(), for trees with unsigned values.
unsigned mpeg1_video_decoder::read_vlc_uint(const vlc_tree_u &tree)
{
	size_t i = 0;
	for (;;)
	{
		const vlc_node_u &node = tree.nodes[i + size_t(read_bit())];
		if (node.next <= 0)
			return node.value;
		i = size_t(node.next);
	}
}

long mpeg1_video_decoder::find_start_code(size_t pos) const
{
	const size_t size = m_buffer.size();
	if (size <= 3)
		return -1;
	const uint8_t *b = m_buffer.data();
	// The bound also requires the code byte after the prefix, so callers can read offset 3 from
	// the result.
	for (size_t i = pos; i + 3 < size; ++i)
	{
		if (b[i + 2] > 1)
		{
			i += 2; // none of i..i+2 can start a prefix
			continue;
		}
		if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1)
			return long(i);
	}
	return -1;
}

// Looks ahead without moving m_bit_pos: 23 zero bits are the beginning of a start code prefix, at
// whatever bit offset. Bytes past the end count as zero, so the end of the buffer also gives true.
bool mpeg1_video_decoder::at_start_code() const
{
	const uint64_t byte = m_bit_pos >> 3;
	uint64_t acc = 0;
	for (unsigned i = 0; i < 4; ++i)
	{
		const uint64_t p = byte + i;
		acc = (acc << 8) | (p < m_buffer.size() ? m_buffer[p] : 0);
	}
	const unsigned shift = 32 - unsigned(m_bit_pos & 7) - 23;
	return ((acc >> shift) & 0x7FFFFF) == 0;
}

int mpeg1_video_decoder::pictures_buffered() const
{
	// Counts picture start codes, so a picture whose end has not arrived is included.
	int count = 0;
	long pos = long(m_consumed);
	for (;;)
	{
		const long s = find_start_code(size_t(pos));
		if (s < 0)
			return count;
		if (m_buffer[size_t(s) + 3] == 0x00)
			++count;
		// Resumes on the code byte itself, since a 0x00 there may be the first zero of the next
		// prefix.
		pos = s + 3;
	}
}

// ---- stream and headers --------------------------------------------------

bool mpeg1_video_decoder::decode()
{
	// After a failed search the same bytes would fail again, so the buffer is not scanned until
	// write() or a state restore clears the flag.
	if (m_starved)
		return false;
	const bool found = decode_next();
	m_starved = !found;
	return found;
}

bool mpeg1_video_decoder::decode_next()
{
	for (;;)
	{
		const long s = m_buffer.size() < 4 ? -1 : find_start_code(size_t(m_bit_pos / 8));
		if (s < 0)
		{
			// Only bytes before the read position are given up; the tail stays, as it may hold the
			// first bytes of a prefix split between two writes.
			m_consumed = size_t(m_bit_pos / 8);
			discard_if_far();
			return false;
		}
		const uint64_t start = 8 * uint64_t(s);
		m_bit_pos = start + 32;
		const uint8_t code = m_buffer[size_t(s) + 3];
		switch (code)
		{
		case 0xB3:
			// An incomplete header rewinds to its start code, so it is parsed again from the
			// beginning when more input is there.
			if (!decode_sequence_header())
			{
				m_bit_pos = start;
				return false;
			}
			break;
		case 0xB7:
			m_sequence_ended = true;
			break;
		case 0xB8:
			// 59 bits is the group header with its 32-bit start code, which has already been
			// passed.
			if (!have_bits(59 - 32))
			{
				m_bit_pos = start;
				return false;
			}
			decode_gop_header();
			break;
		case 0x00:
		{
			// Without a sequence header there is no picture size, so the picture is skipped.
			if (!m_valid)
				break;
			// Decode only once the whole picture is here.
			long end = long(s) + 4;
			for (;;)
			{
				end = find_start_code(size_t(end));
				if (end < 0)
					break;
				const uint8_t c = m_buffer[size_t(end) + 3];
				// Slice and other codes belong to the picture and are passed over. The last
				// picture of a stream therefore comes out only when an end code or another header
				// follows it.
				if (c == 0x00 || c == 0xB3 || c == 0xB7 || c == 0xB8)
					break;
				end += 3;
			}
			if (end < 0 || m_buffer.size() - size_t(s) < 8)
			{
				m_bit_pos = start;
				return false;
			}
			if (!decode_picture())
			{
				m_bit_pos = start;
				return false;
			}
			// Both positions jump to the ending start code wherever slice decoding stopped, so a
			// damaged picture does not shift the start of the next.
			m_consumed = size_t(end);
			m_bit_pos = 8 * uint64_t(end);
			discard_if_far();
			return true;
		}
		default:
			break;
		}
	}
}

// Everything is read into locals and stored only when the header is complete, because a false
// return makes decode_next() parse it again later.
bool mpeg1_video_decoder::decode_sequence_header()
{
	const uint64_t from = m_bit_pos;
	if (!have_bits(64))
		return false;
	const int width = int(read_bits(12));
	const int height = int(read_bits(12));
	read_bits(4); // pel_aspect_ratio
	const int rate = int(read_bits(4));
	read_bits(30); // bit_rate, marker, vbv_buffer_size, constrained_parameters_flag

	uint8_t intra[64], non_intra[64];
	if (m_valid)
	{
		std::memcpy(intra, m_intra_quant, 64);
		std::memcpy(non_intra, m_non_intra_quant, 64);
	}
	else
	{
		std::memcpy(intra, DEFAULT_INTRA_QUANT, 64);
		std::memset(non_intra, 16, 64);
	}
	if (read_bit())
	{
		// The header is 64 bits without matrices, and one matrix adds 512, giving 576. With 63
		// bits read, this asks for 513: the matrix and the flag after it.
		if (!have_bits(from + 576 - m_bit_pos))
			return false;
		// Values arrive in scan order and are stored in natural order: the third one (i = 2) goes
		// to index 8, the start of the second row.
		for (int i = 0; i < 64; ++i)
			intra[ZIG_ZAG[i]] = uint8_t(read_bits(8));
	}
	if (!have_bits(1))
		return false;
	if (read_bit())
	{
		if (!have_bits(512))
			return false;
		for (int i = 0; i < 64; ++i)
			non_intra[ZIG_ZAG[i]] = uint8_t(read_bits(8));
	}
	m_frame_rate_index = rate;
	std::memcpy(m_intra_quant, intra, 64);
	std::memcpy(m_non_intra_quant, non_intra, 64);
	// A repeated header of the same size must not reallocate, as that would wipe the reference
	// frames of the pictures that follow.
	if (width != m_width || height != m_height)
	{
		set_size(width, height);
		allocate_frames();
	}
	m_valid = true;
	return true;
}

void mpeg1_video_decoder::decode_gop_header()
{
	read_bit(); // drop_frame_flag
	const uint32_t hours = read_bits(5);
	const uint32_t minutes = read_bits(6);
	read_bit(); // marker
	const uint32_t seconds = read_bits(6);
	const uint32_t pictures = read_bits(6);
	// Minutes take bits 0-5, hours 6-10, pictures 16-21 and seconds 22-27. 01:02:03 with picture 4
	// gives 2 + 64 + 262144 + 12582912 = 12845122.
	m_time_code = minutes | (hours << 6) | (pictures << 16) | (seconds << 22);
	read_bits(2); // closed_gop, broken_link
}

bool mpeg1_video_decoder::decode_picture()
{
	if (!have_bits(29))
		return false;
	const int temporal_reference = int(read_bits(10));
	const int type = int(read_bits(3));
	read_bits(16); // vbv_delay
	if (type < 1 || type > 3)
		return false;
	bool full_fwd = false, full_bwd = false;
	int fwd_code = 1, bwd_code = 1;
	if (type >= 2)
	{
		full_fwd = read_bit();
		fwd_code = int(read_bits(3));
		// Zero would give an r_size of -1 and a negative shift below.
		if (fwd_code == 0)
			return false;
	}
	if (type == 3)
	{
		full_bwd = read_bit();
		bwd_code = int(read_bits(3));
		if (bwd_code == 0)
			return false;
	}
	// The members change only after the header has passed its checks. A forward code of 3 gives an
	// r_size of 2 and a factor of 4.
	m_temporal_reference = temporal_reference;
	m_picture_type = type;
	m_full_pel_forward = full_fwd;
	m_full_pel_backward = full_bwd;
	m_forward_r_size = fwd_code - 1;
	m_forward_f = 1 << m_forward_r_size;
	m_backward_r_size = bwd_code - 1;
	m_backward_f = 1 << m_backward_r_size;
	// Each 1 bit announces one more byte. The loop ends even on truncated input, because bits past
	// the end read as 0.
	while (read_bit())
		read_bits(8); // extra_information_picture
	decode_slices();

	frame &work = m_frames[m_work];
	work.picture_type = type;
	work.temporal_reference = temporal_reference;
	work.time_code = m_time_code;

	int shown;
	if (type == 3)
		shown = m_work;
	else
	{
		const int old_past = m_past, old_future = m_future;
		m_past = old_future;
		m_future = m_work;
		m_work = old_past;
		shown = old_future;
	}
	// After the first reference picture the frame due for display has not been decoded yet, so
	// there is none to show.
	m_display = m_frames[shown].valid ? shown : -1;
	return true;
}

void mpeg1_video_decoder::display_decoded_frame()
{
	const int f = m_picture_type == 3 ? m_work : m_future;
	m_display = m_frames[f].valid ? f : -1;
}

const uint8_t *mpeg1_video_decoder::display_y() const
{
	// Null when there is nothing to show. The pointer leads into the frame's own vector, so a
	// reset or a change of size makes it stale.
	return m_display < 0 || m_frames[m_display].y.empty() ? nullptr : m_frames[m_display].y.data();
}

const uint8_t *mpeg1_video_decoder::display_cb() const
{
	return m_display < 0 || m_frames[m_display].cb.empty() ? nullptr : m_frames[m_display].cb.data();
}

const uint8_t *mpeg1_video_decoder::display_cr() const
{
	return m_display < 0 || m_frames[m_display].cr.empty() ? nullptr : m_frames[m_display].cr.data();
}

// ---- save records --------------------------------------------------------

void mpeg1_video_decoder::get_sequence_state(sequence_state &st) const
{
	st.valid = m_valid;
	st.width = uint16_t(m_width);
	st.height = uint16_t(m_height);
	st.frame_rate_index = uint8_t(m_frame_rate_index);
	std::memcpy(st.intra_quant, m_intra_quant, 64);
	std::memcpy(st.non_intra_quant, m_non_intra_quant, 64);
}

bool mpeg1_video_decoder::set_sequence_state(const sequence_state &st)
{
	m_starved = false;
	if (!st.valid || !st.width || !st.height)
		return true; // a decoder that had seen no sequence: nothing to restore
	// 12-bit sizes only: anything larger would allocate far beyond any stream.
	if (st.width > 4095 || st.height > 4095)
		return false;
	// Masked to stay within the 16 entries of PICTURE_RATE_90KHZ.
	m_frame_rate_index = st.frame_rate_index & 15;
	std::memcpy(m_intra_quant, st.intra_quant, 64);
	std::memcpy(m_non_intra_quant, st.non_intra_quant, 64);
	if (st.width != m_width || st.height != m_height)
	{
		set_size(st.width, st.height);
		allocate_frames();
	}
	m_valid = true;
	return true;
}

namespace {

// False for a decoder with no size yet, and for planes larger than the record's fixed arrays.
bool frames_fit(int cw, int ch, int chw, int chh)
{
	const size_t luma = size_t(cw) * size_t(ch);
	const size_t chroma = size_t(chw) * size_t(chh);
	return luma >= 1 && luma <= mpeg1_video_decoder::SAVED_LUMA_SIZE && chroma <= mpeg1_video_decoder::SAVED_CHROMA_SIZE;
}

} // namespace

void mpeg1_video_decoder::get_decoder_state(decoder_state &st) const
{
	// Saving starts at the first unconsumed byte, so the bit position is made relative to it: 1000
	// bytes consumed and m_bit_pos 8032 are stored as 32.
	const size_t held = m_buffer.size() > m_consumed ? m_buffer.size() - m_consumed : 0;
	st.buffer_size = uint32_t(std::min<size_t>(held, SAVED_BUFFER_SIZE));
	if (st.buffer_size)
		std::memcpy(st.buffer, m_buffer.data() + m_consumed, st.buffer_size);
	std::memset(st.buffer + st.buffer_size, 0, SAVED_BUFFER_SIZE - st.buffer_size);
	const uint64_t rel = m_bit_pos >= 8 * uint64_t(m_consumed) ? m_bit_pos - 8 * uint64_t(m_consumed) : 0;
	st.bit_pos = uint32_t(std::min<uint64_t>(rel, 0xFFFFFFFFu));
	st.sequence_ended = m_sequence_ended;
	// The type takes the low three bits and the time code the rest: type 2 with time code 66 is
	// stored as 2 + 528 = 530.
	st.picture_type = int32_t(uint32_t(m_picture_type) | (m_time_code << 3));
	st.temporal_reference = m_temporal_reference;
	st.frames_saved = frames_fit(m_coded_width, m_coded_height, m_chroma_width, m_chroma_height);
	st.past_index = m_past;
	st.future_index = m_future;
	st.work_index = m_work;
	st.display_index = m_display;
	const size_t luma = size_t(m_coded_width) * size_t(m_coded_height);
	const size_t chroma = size_t(m_chroma_width) * size_t(m_chroma_height);
	for (int i = 0; i < 3; ++i)
	{
		const frame &f = m_frames[i];
		st.frame_valid[i] = f.valid;
		st.frame_picture_type[i] = int32_t(uint32_t(f.picture_type) | (f.time_code << 3));
		st.frame_temporal_reference[i] = f.temporal_reference;
		// A frame whose planes do not have the current size is saved as zeros.
		const bool planes = st.frames_saved && f.y.size() == luma && f.cb.size() == chroma && f.cr.size() == chroma;
		if (planes)
		{
			std::memcpy(st.frame_y[i], f.y.data(), luma);
			std::memcpy(st.frame_cb[i], f.cb.data(), chroma);
			std::memcpy(st.frame_cr[i], f.cr.data(), chroma);
		}
		std::memset(st.frame_y[i] + (planes ? luma : 0), 0, SAVED_LUMA_SIZE - (planes ? luma : 0));
		std::memset(st.frame_cb[i] + (planes ? chroma : 0), 0, SAVED_CHROMA_SIZE - (planes ? chroma : 0));
		std::memset(st.frame_cr[i] + (planes ? chroma : 0), 0, SAVED_CHROMA_SIZE - (planes ? chroma : 0));
	}
}

// Call set_sequence_state() first: the planes are copied only into frames already allocated at the
// matching size.
bool mpeg1_video_decoder::set_decoder_state(const decoder_state &st)
{
	m_starved = false;
	const uint32_t size = std::min<uint32_t>(st.buffer_size, SAVED_BUFFER_SIZE);
	m_buffer.assign(st.buffer, st.buffer + size);
	m_consumed = 0;
	// Clamped to the end of the restored input, which may itself have been cut to the buffer size.
	m_bit_pos = std::min<uint64_t>(st.bit_pos, 8 * uint64_t(size));
	m_sequence_ended = st.sequence_ended != 0;
	m_picture_type = int(uint32_t(st.picture_type) & 7);
	m_time_code = uint32_t(st.picture_type) >> 3;
	m_temporal_reference = st.temporal_reference;

	// Roles must name three different frames.
	const int past = st.past_index, future = st.future_index, work = st.work_index;
	// If two roles shared a frame, decoding into m_work would overwrite a reference. Bad roles
	// fall back to the arrangement reset() uses.
	const bool roles_ok = past >= 0 && past <= 2 && future >= 0 && future <= 2 && work >= 0 && work <= 2 &&
		past != future && past != work && future != work && st.display_index >= -1 && st.display_index <= 2;
	if (roles_ok)
	{
		m_past = past;
		m_future = future;
		m_work = work;
		m_display = st.display_index;
	}
	else
	{
		m_work = 0;
		m_past = 1;
		m_future = 2;
		m_display = -1;
	}

	const bool fit = st.frames_saved && frames_fit(m_coded_width, m_coded_height, m_chroma_width, m_chroma_height);
	const size_t luma = size_t(m_coded_width) * size_t(m_coded_height);
	const size_t chroma = size_t(m_chroma_width) * size_t(m_chroma_height);
	for (int i = 0; i < 3; ++i)
	{
		frame &f = m_frames[i];
		f.valid = st.frame_valid[i] != 0;
		f.picture_type = int(uint32_t(st.frame_picture_type[i]) & 7);
		f.time_code = uint32_t(st.frame_picture_type[i]) >> 3;
		f.temporal_reference = st.frame_temporal_reference[i];
		// A frame whose planes cannot be restored is marked invalid, so its old pixels are not
		// displayed as the saved picture.
		if (fit && f.y.size() == luma && f.cb.size() == chroma && f.cr.size() == chroma)
		{
			std::memcpy(f.y.data(), st.frame_y[i], luma);
			std::memcpy(f.cb.data(), st.frame_cb[i], chroma);
			std::memcpy(f.cr.data(), st.frame_cr[i], chroma);
		}
		else
			f.valid = false;
	}
	// Runs after the loop because the valid flags are final only then.
	if (m_display >= 0 && !m_frames[m_display].valid)
		m_display = -1;
	return true;
}
