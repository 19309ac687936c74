// Slices, macroblocks, blocks, prediction, concealment and colour of the
// MPEG-1 video decoder.
#include "systems/machine/mpeg1_video.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace mpeg1_detail;

namespace {

// Flag bits of the values that the macroblock type trees give. decode_macroblock tests them one by
// one and takes a value of 0 as a failed read.
enum : int
{
	MB_INTRA = 0x01,
	MB_PATTERN = 0x02,
	MB_BACKWARD = 0x04,
	MB_FORWARD = 0x08,
	MB_QUANT = 0x10,
};

inline uint8_t clamp_pixel(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Predicts a size x size block from src (already offset to its start).
template <int Size>
inline void predict_block(const uint8_t *src, int stride, int hx, int hy, uint8_t *out)
{
	// A half flag brings in the next column or row, so the source must hold Size + hx by Size + hy
	// samples. clamp_source keeps that room. Averages round up at the half: 10 and 11 give (10 +
	// 11 + 1) >> 1 = 11.
	if (!hx && !hy)
		for (int r = 0; r < Size; ++r)
			std::memcpy(out + r * Size, src + r * stride, Size);
	else if (hx && !hy)
		for (int r = 0; r < Size; ++r)
			for (int c = 0; c < Size; ++c)
				out[r * Size + c] = uint8_t((src[r * stride + c] + src[r * stride + c + 1] + 1) >> 1);
	else if (!hx)
		for (int r = 0; r < Size; ++r)
			for (int c = 0; c < Size; ++c)
				out[r * Size + c] = uint8_t((src[r * stride + c] + src[(r + 1) * stride + c] + 1) >> 1);
	else
		for (int r = 0; r < Size; ++r)
			for (int c = 0; c < Size; ++c)
				out[r * Size + c] = uint8_t((src[r * stride + c] + src[r * stride + c + 1] + src[(r + 1) * stride + c] +
					src[(r + 1) * stride + c + 1] + 2) >> 2);
}

template <int Size>
inline void store_block(const uint8_t *pred, uint8_t *dst, int stride)
{
	for (int r = 0; r < Size; ++r)
		std::memcpy(dst + r * stride, pred + r * Size, Size);
}

// Whole-sample position of a block in a plane, with hx and hy as 0 or 1 for an added half sample
// to the right or below.
struct source
{
	int x, y, hx, hy;
};

// Source position of a block for vector (vx, vy) in half-pels, per plane.
source locate(int base_x, int base_y, int vx, int vy, int size, int plane_w, int plane_h, bool chroma)
{
	if (chroma)
	{
		// Chroma planes have half the resolution, so the vector is halved first. The division
		// truncates toward zero: -3 becomes -1, where a shift would give -2.
		vx /= 2;
		vy /= 2;
	}
	// The shift rounds down and the low bit adds the half back, which also works for negative
	// vectors: -3 gives -2 with half flag 1, that is -1.5 samples.
	source s{base_x + (vx >> 1), base_y + (vy >> 1), vx & 1, vy & 1};
	mpeg1_video_decoder::clamp_source(s.x, s.hx, size, plane_w);
	mpeg1_video_decoder::clamp_source(s.y, s.hy, size, plane_h);
	return s;
}

} // namespace

// ---- arithmetic ------------------------------------------------------------

int mpeg1_video_decoder::dequantise(int level, int quantizer_scale, int matrix, bool intra)
{
	// 64-bit: a damaged escape level cannot overflow.
	int64_t c;
	// The matrix weight has 16 as its neutral value. The division truncates toward zero, for
	// negative levels too.
	if (intra)
		c = (2 * int64_t(level) * quantizer_scale * matrix) / 16;
	else
	{
		// Worked on the magnitude, with the sign put back afterwards. Level -1 at scale 8 and
		// weight 16 gives 3 * 8 * 16 / 16 = 24, then -24, and the next step makes it -23.
		c = ((2 * std::llabs(level) + 1) * quantizer_scale * matrix) / 16;
		if (level < 0)
			c = -c;
	}
	// Even results move one step toward zero so that they become odd; 0 stays 0. The clamp comes
	// after this, so -2048 can still come out.
	if (c != 0 && (c & 1) == 0)
		c += c > 0 ? -1 : 1;
	return int(std::clamp<int64_t>(c, -2048, 2047));
}

// In-place inverse transform in natural order: rows first, then columns on the rows' results. The
// two passes together divide a lone DC value by 8: 1024 becomes 8192 along the first row, then
// (8192 + 32) >> 6 = 128 in all 64 places.
void mpeg1_video_decoder::idct(int32_t block[64])
{
	// Cosine factors scaled by 2048 times the square root of 2. The factor for index 4 is exactly
	// 2048, which is why it appears below as a shift by 11.
	constexpr int64_t W1 = 2841, W2 = 2676, W3 = 2408, W5 = 1609, W6 = 1108, W7 = 565;
	// 64-bit inside, so that damaged DC values wrap instead of overflowing;
	// valid input never comes near 32 bits.
	for (int r = 0; r < 8; ++r)
	{
		int32_t *x = block + 8 * r;
		// With no AC terms the full calculation comes down to x[0] * 8, so this shortcut gives the
		// same result as the long path.
		if (!(x[1] | x[2] | x[3] | x[4] | x[5] | x[6] | x[7]))
		{
			// Shifting as unsigned lets a huge or negative DC value wrap with defined behaviour.
			const int32_t v = int32_t(uint32_t(x[0]) << 3);
			for (int i = 0; i < 8; ++i)
				x[i] = v;
			continue;
		}
		// The 128 is half of the final divisor 256, so it rounds the shift by 8 in every output of
		// the row.
		const int64_t a = (int64_t(x[0]) << 11) + 128, b = int64_t(x[4]) << 11;
		const int64_t s = a + b, t = a - b;
		const int64_t p = W6 * x[6] + W2 * x[2], q = W6 * x[2] - W2 * x[6];
		const int64_t g = W3 * x[3] + W5 * x[5], h = W3 * x[5] - W5 * x[3];
		const int64_t j = W7 * x[7] + W1 * x[1], k = W7 * x[1] - W1 * x[7];
		// 181 / 256 approximates 1 / sqrt(2), used for the two middle odd terms.
		const int64_t e = (181 * (j - g + k - h) + 128) >> 8;
		const int64_t f = (181 * (j - g - k + h) + 128) >> 8;
		x[0] = int32_t((s + p + g + j) >> 8);
		x[1] = int32_t((t + q + e) >> 8);
		x[2] = int32_t((t - q + f) >> 8);
		x[3] = int32_t((s - p + k + h) >> 8);
		x[4] = int32_t((s - p - k - h) >> 8);
		x[5] = int32_t((t - q - f) >> 8);
		x[6] = int32_t((t + q - e) >> 8);
		x[7] = int32_t((s + p - g - j) >> 8);
	}
	// Row results carry 3 extra fraction bits. The products here drop 3 bits early, which is why
	// x0 and x4 are shifted by 8 and not 11, and the final shift by 14 removes the rest together
	// with the factor of 8.
	for (int c = 0; c < 8; ++c)
	{
		int32_t *x = block + c;
		if (!(x[8] | x[16] | x[24] | x[32] | x[40] | x[48] | x[56]))
		{
			// Same value as the long path gives for a column without AC terms: ((x0 + 32) << 8) >>
			// 14.
			const int32_t v = int32_t((int64_t(x[0]) + 32) >> 6);
			for (int i = 0; i < 8; ++i)
				x[8 * i] = v;
			continue;
		}
		const int64_t x0 = x[0], x1 = x[8], x2 = x[16], x3 = x[24], x4 = x[32], x5 = x[40], x6 = x[48], x7 = x[56];
		const int64_t a = (x0 + 32) << 8, b = x4 << 8;
		const int64_t s = a + b, t = a - b;
		const int64_t p = (W6 * x6 + W2 * x2 + 4) >> 3, q = (W6 * x2 - W2 * x6 + 4) >> 3;
		const int64_t g = (W3 * x3 + W5 * x5 + 4) >> 3, h = (W3 * x5 - W5 * x3 + 4) >> 3;
		const int64_t j = (W7 * x7 + W1 * x1 + 4) >> 3, k = (W7 * x1 - W1 * x7 + 4) >> 3;
		const int64_t e = (181 * (j - g + k - h) + 128) >> 8;
		const int64_t f = (181 * (j - g - k + h) + 128) >> 8;
		x[0] = int32_t((s + p + g + j) >> 14);
		x[8] = int32_t((t + q + e) >> 14);
		x[16] = int32_t((t - q + f) >> 14);
		x[24] = int32_t((s - p + k + h) >> 14);
		x[32] = int32_t((s - p - k - h) >> 14);
		x[40] = int32_t((t - q - f) >> 14);
		x[48] = int32_t((t + q - e) >> 14);
		x[56] = int32_t((s + p - g - j) >> 14);
	}
}

// Adds a coded difference to the predictor and wraps the sum into -16 * f to 16 * f - 1. With f =
// 4, r_size = 2, code -3 and r = 1 the difference is -((2 << 2) + 1 + 1) = -10; from predictor -60
// that makes -70, which wraps to 58.
int mpeg1_video_decoder::decode_motion_vector(int predictor, int code, int r, int r_size, int f)
{
	int delta = code;
	// For f = 1 or code 0 the code is the whole difference, and r is not used. The caller skips
	// reading r in the same cases, and the two conditions must stay in step.
	if (f != 1 && code != 0)
	{
		delta = ((std::abs(code) - 1) << r_size) + r + 1;
		if (code < 0)
			delta = -delta;
	}
	predictor += delta;
	if (predictor >= 16 * f)
		predictor -= 32 * f;
	else if (predictor < -16 * f)
		predictor += 32 * f;
	return predictor;
}

// Moves a block so that its size + half samples lie inside the plane. In a plane of 384, start 370
// with half 1 and size 16 would need 387 samples, so start becomes 367 and the half flag stays.
void mpeg1_video_decoder::clamp_source(int &start, int &half, int size, int plane)
{
	if (start < 0)
	{
		start = 0;
		half = 0;
	}
	if (start + size + half > plane)
	{
		start = plane - size - half;
		// A plane exactly as long as the block has no room for the extra sample: 16 - 16 - 1 = -1.
		// Dropping the half flag makes the block fit at 0.
		if (start < 0)
		{
			start = 0;
			half = 0;
		}
	}
}

// ---- slices and macroblocks ------------------------------------------------

void mpeg1_video_decoder::set_position(int address)
{
	m_mb_address = address;
	// Needs a nonzero m_mb_width. decode_slices returns before any macroblock work when the
	// picture has none.
	m_mb_row = address / m_mb_width;
	m_mb_col = address % m_mb_width;
}

void mpeg1_video_decoder::decode_slices()
{
	// Set before any prediction, because predict_macroblock clears it again when a reference frame
	// is not valid.
	m_frames[m_work].valid = true;
	m_mb_address = -1;
	const int total = m_mb_width * m_mb_height;
	if (total <= 0 || m_frames[m_work].y.empty())
		return; // a zero-sized picture has no macroblocks
	int previous = 0;
	bool previous_error = false;
	for (;;)
	{
		const long sc = find_start_code(size_t(m_bit_pos / 8));
		if (sc < 0)
			break;
		const int v = m_buffer[size_t(sc) + 3];
		// Slice codes run from 0x01 to 0xAF and give the macroblock row, counted from 1. Any other
		// code ends the picture, and m_bit_pos is not moved past it. Rows may not go backward, and
		// after a damaged slice the same row is refused too.
		if (v == 0 || v > 0xAF || v < previous || (previous_error && v <= previous))
			break;
		// Fills the gap before this slice's row. With 22 macroblocks per row and v = 5 it conceals
		// through address 87. The minimum keeps a row number below the picture from reaching past
		// the last macroblock.
		conceal_through(std::min(total, m_mb_width * (v - 1)) - 1);
		m_bit_pos = 8 * uint64_t(sc + 4);
		decode_slice(v);
		previous_error = m_slice_error;
		if (m_mb_address >= total - 1)
			break;
		previous = v;
	}
	// Covers whatever the slices left out, and does nothing when the last macroblock was reached.
	conceal_through(total - 1);
}

void mpeg1_video_decoder::decode_slice(int v)
{
	const int total = m_mb_width * m_mb_height;
	m_quantizer_scale = int(read_bits(5));
	// Ends on exhausted input as well, since read_bit returns 0 past the end of the buffer.
	while (read_bit())
		read_bits(8); // extra_information_slice
	m_first_in_slice = true;
	m_slice_error = false;
	// Vector and DC predictors start afresh here, so damage in one slice does not carry into the
	// next through them.
	m_mv[0] = m_mv[1] = m_mv[2] = m_mv[3] = 0;
	m_dc_pred[0] = m_dc_pred[1] = m_dc_pred[2] = 128;
	// One before the row's first macroblock, so that an increment of 1 lands on it; for v = 1 this
	// is -1.
	m_mb_address = m_mb_width * (v - 1) - 1;
	while (!m_slice_error && have_bits(1) && !at_start_code() && m_mb_address < total - 1)
		decode_macroblock();
}

void mpeg1_video_decoder::decode_macroblock()
{
	const int total = m_mb_width * m_mb_height;
	int increment = 0;
	for (;;)
	{
		const int c = read_vlc(tree(vlc_table::MACROBLOCK_ADDRESS_INCREMENT));
		if (c == 34)
			continue; // stuffing
		if (c == 35)
		{
			// Each escape adds 33 and another code follows: one escape and then 5 give an
			// increment of 38.
			increment += 33;
			continue;
		}
		increment += c;
		break;
	}
	// An increment of 0 would name the macroblock already done, so it counts as damage.
	if (increment == 0)
	{
		m_slice_error = true;
		return;
	}
	const int address = m_mb_address + increment;
	if (address > total - 1)
	{
		// Past the picture: leave the address where it is, so that the
		// rest of the picture is concealed.
		m_slice_error = true;
		return;
	}
	if (m_first_in_slice)
	{
		// Macroblocks that the slice's start skips over were delivered by
		// no slice: conceal them, so that every macroblock is written.
		m_first_in_slice = false;
		conceal_through(address - 1);
	}
	else if (increment >= 2)
	{
		// Skipped macroblocks carry no data of their own. With the address at 10 and an increment
		// of 3, 11 and 12 are predicted here and 13 is decoded below. P-pictures copy with a zero
		// vector, while B-pictures reuse the directions and vectors of the macroblock before.
		for (int a = m_mb_address + 1; a < address; ++a)
		{
			m_dc_pred[0] = m_dc_pred[1] = m_dc_pred[2] = 128;
			if (m_picture_type != 3)
			{
				m_motion_forward = true;
				m_motion_backward = false;
				m_mv[0] = m_mv[1] = 0;
			}
			m_macroblock_intra = false;
			set_position(a);
			predict_macroblock();
		}
	}
	// Must come before prediction and block output, which take their place in the frame from
	// m_mb_row and m_mb_col.
	set_position(address);

	const vlc_table type_tree = m_picture_type == 1 ? vlc_table::MACROBLOCK_TYPE_INTRA
		: m_picture_type == 2 ? vlc_table::MACROBLOCK_TYPE_PREDICTIVE : vlc_table::MACROBLOCK_TYPE_B;
	m_macroblock_type = read_vlc(tree(type_tree));
	if (m_macroblock_type == 0)
	{
		// Stepping back marks this macroblock as not done, so that concealment starts with it.
		--m_mb_address;
		m_slice_error = true;
		return;
	}
	// These flags outlive the macroblock: skipped macroblocks in B-pictures and conceal_through
	// read them later.
	m_motion_backward = (m_macroblock_type & MB_BACKWARD) != 0;
	m_motion_forward = (m_macroblock_type & MB_FORWARD) != 0;
	m_macroblock_intra = (m_macroblock_type & MB_INTRA) != 0;
	if (m_macroblock_type & MB_QUANT)
		m_quantizer_scale = int(read_bits(5));

	if (m_macroblock_intra)
	{
		m_mv[0] = m_mv[1] = m_mv[2] = m_mv[3] = 0;
		for (int i = 0; i < 6; ++i)
			decode_block(i);
	}
	else
	{
		m_dc_pred[0] = m_dc_pred[1] = m_dc_pred[2] = 128;
		// Reads one vector component: the code first, then r_size more bits only where
		// decode_motion_vector uses them. The horizontal component precedes the vertical one in
		// the stream, so the calls below must keep their order.
		auto vector = [this](int predictor, int r_size, int f) {
			const int code = read_vlc(tree(vlc_table::MOTION));
			const int r = (f != 1 && code != 0) ? int(read_bits(unsigned(r_size))) : 0;
			return decode_motion_vector(predictor, code, r, r_size, f);
		};
		// Without a forward vector a P-picture falls back to zero, which also resets the
		// predictor. A B-picture keeps its old forward values for later macroblocks.
		if (m_motion_forward)
		{
			m_mv[0] = vector(m_mv[0], m_forward_r_size, m_forward_f);
			m_mv[1] = vector(m_mv[1], m_forward_r_size, m_forward_f);
		}
		else if (m_picture_type == 2)
			m_mv[0] = m_mv[1] = 0;
		if (m_motion_backward)
		{
			m_mv[2] = vector(m_mv[2], m_backward_r_size, m_backward_f);
			m_mv[3] = vector(m_mv[3], m_backward_r_size, m_backward_f);
		}
		// Must run before the blocks, since decode_block adds its residual to the samples already
		// in the work frame.
		predict_macroblock();
		if (m_macroblock_type & MB_PATTERN)
		{
			const int cbp = read_vlc(tree(vlc_table::CODE_BLOCK_PATTERN));
			// The highest of the six bits belongs to block 0. A pattern of 36 (binary 100100)
			// selects blocks 0 and 3.
			for (int i = 0; i < 6; ++i)
				if (cbp & (32 >> i))
					decode_block(i);
		}
	}
	// A block broke off on bad data. Its macroblock counts as not done and is predicted again by
	// concealment.
	if (m_slice_error)
		--m_mb_address;
}

// ---- blocks ----------------------------------------------------------------

bool mpeg1_video_decoder::parse_block(int index)
{
	std::memset(m_coeffs, 0, sizeof(m_coeffs));
	int pos = 0;
	const bool intra = m_macroblock_intra;
	if (intra)
	{
		const int size = read_vlc(tree(index < 4 ? vlc_table::DCT_SIZE_LUMINANCE : vlc_table::DCT_SIZE_CHROMINANCE));
		int diff = 0;
		if (size > 0)
		{
			const int d = int(read_bits(unsigned(size)));
			// A clear top bit means a negative difference. With size 3, the bits 101 give 5 and
			// 010 gives 2 - 7 = -5.
			diff = (d & (1 << (size - 1))) ? d : d - ((1 << size) - 1);
		}
		// The four luma blocks share predictor 0; blocks 4 and 5 use 1 and 2.
		int32_t &pred = m_dc_pred[index < 4 ? 0 : index - 3];
		pred = int32_t(uint32_t(pred) + uint32_t(diff)); // wraps on damaged streams
		// DC skips the matrix and the quantizer scale and has a fixed step of 8. The reset
		// predictor 128 gives 1024, which idct turns into a flat 128.
		m_coeffs[0] = int32_t(uint32_t(pred) * 8u);
		pos = 1;
	}
	const uint8_t *matrix = intra ? m_intra_quant : m_non_intra_quant;
	const vlc_tree_u &coeff_tree = dct_coeff_tree();
	for (;;)
	{
		// The tree gives 0 for bad data, 1 for the code shared by end of block and run 0 with
		// level 1, 0xFFFF for an escape, and otherwise the run in the high byte and the level in
		// the low byte.
		const unsigned v = read_vlc_uint(coeff_tree);
		int run, level;
		if (v == 0)
		{
			m_slice_error = true;
			return false;
		}
		if (v == 1)
		{
			// A non-intra block cannot end before its first coefficient, so there the next bit is
			// already the sign. Everywhere else a 0 bit ends the block, and a 1 bit means a
			// coefficient whose sign follows.
			if (!(pos == 0 && !intra))
			{
				// Input that runs out at this point counts as a normal end of block, not as an
				// error.
				if (!have_bits(1))
					return true;
				if (!read_bit())
					return true; // end of block
			}
			run = 0;
			level = read_bit() ? -1 : 1;
		}
		else if (v == 0xFFFF)
		{
			// An escape holds a 6-bit run and an 8-bit signed level, where 0xFB means -5. The
			// level bytes 0 and 0x80 announce a second byte for larger values: 0x80 followed by 56
			// gives 56 - 256 = -200.
			run = int(read_bits(6));
			const int l = int(read_bits(8));
			if (l == 0)
				level = int(read_bits(8));
			else if (l == 0x80)
				level = int(read_bits(8)) - 256;
			else
				level = int(int8_t(uint8_t(l)));
		}
		else
		{
			run = int(v >> 8);
			level = int(v & 0xFF);
			if (read_bit())
				level = -level;
		}
		pos += run;
		// Checked before the table lookup, because a damaged run can pass the 64 entries.
		if (pos >= 64)
		{
			m_slice_error = true;
			return false;
		}
		const int k = ZIG_ZAG[pos];
		// ZIG_ZAG turns the scan position into the natural index k. The matrix is read at the same
		// k, so it has to be in natural order as well.
		m_coeffs[k] = dequantise(level, m_quantizer_scale, matrix[k], intra);
		++pos;
	}
}

void mpeg1_video_decoder::decode_block(int index)
{
	// The result is not needed here: on bad data m_slice_error is set, the coefficients read so
	// far are still drawn, and decode_macroblock steps the address back.
	parse_block(index);
	idct(m_coeffs);
	frame &w = m_frames[m_work];
	uint8_t *dst;
	int stride;
	if (index < 4)
	{
		stride = m_coded_width;
		// Bit 1 of the index picks the lower pair of blocks and bit 0 the right one, so block 3
		// starts 8 rows down and 8 samples in.
		dst = w.y.data() + size_t(m_mb_row * 16 + (index >> 1) * 8) * size_t(stride) + size_t(m_mb_col * 16 + (index & 1) * 8);
	}
	else
	{
		stride = m_chroma_width;
		dst = (index == 4 ? w.cb : w.cr).data() + size_t(m_mb_row * 8) * size_t(stride) + size_t(m_mb_col * 8);
	}
	const int32_t *c = m_coeffs;
	// Intra samples replace what the frame holds; other blocks add a signed residual to the
	// prediction.
	if (m_macroblock_intra)
		for (int r = 0; r < 8; ++r)
			for (int i = 0; i < 8; ++i)
				dst[r * stride + i] = clamp_pixel(c[8 * r + i]);
	else
		for (int r = 0; r < 8; ++r)
			for (int i = 0; i < 8; ++i)
			{
				// int64: a damaged block's residual may be anywhere in 32 bits.
				const int64_t v = int64_t(dst[r * stride + i]) + c[8 * r + i];
				dst[r * stride + i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
			}
}

bool mpeg1_video_decoder::parse_block_for_test(const std::vector<uint8_t> &bits, bool intra, int block,
	int quantizer_scale, int32_t coeffs[64])
{
	// Works on a temporary decoder that reads from bit 0, so no state of a running decoder is
	// touched.
	mpeg1_video_decoder d;
	d.m_buffer = bits;
	d.m_macroblock_intra = intra;
	d.m_quantizer_scale = quantizer_scale;
	const bool ok = d.parse_block(block);
	std::memcpy(coeffs, d.m_coeffs, sizeof(d.m_coeffs));
	return ok;
}

// ---- prediction ------------------------------------------------------------

void mpeg1_video_decoder::predict_macroblock()
{
	// B-pictures predict forward from m_past and backward from m_future. Other types take their
	// one reference from m_future.
	const int fref = m_picture_type == 3 ? m_past : m_future;
	const int bref = m_future;
	// With neither flag set the macroblock is treated as forward predicted, using the vector in
	// m_mv[0] and m_mv[1].
	if (m_motion_forward || !m_motion_backward)
	{
		if (!m_frames[fref].valid)
		{
			// A missing reference makes the whole work frame invalid, and this macroblock's
			// samples stay as they were.
			m_frames[m_work].valid = false;
			return;
		}
		if (!m_motion_backward)
		{
			copy_macroblock(fref, m_mv[0], m_mv[1], m_full_pel_forward);
			return;
		}
	}
	if (!m_frames[bref].valid)
	{
		m_frames[m_work].valid = false;
		return;
	}
	if (m_motion_forward)
		interpolate_macroblock(fref, m_mv[0], m_mv[1], bref, m_mv[2], m_mv[3]);
	else
		copy_macroblock(bref, m_mv[2], m_mv[3], m_full_pel_backward);
}

void mpeg1_video_decoder::copy_macroblock(int ref, int x, int y, bool full_pel)
{
	const frame &r = m_frames[ref];
	frame &w = m_frames[m_work];
	const size_t luma = size_t(m_coded_width) * size_t(m_coded_height);
	const size_t chroma = size_t(m_chroma_width) * size_t(m_chroma_height);
	// The offsets below are computed from the current picture size, so a reference whose planes
	// have another size is left alone.
	if (r.y.size() != luma || r.cb.size() != chroma || r.cr.size() != chroma || w.y.size() != luma)
		return;
	// Full-pel vectors count whole samples, and locate expects half-pels.
	if (full_pel)
	{
		x *= 2;
		y *= 2;
	}
	// Holds one 16 x 16 luma block and is then reused for each 8 x 8 chroma block.
	uint8_t pred[256];
	const source s = locate(m_mb_col * 16, m_mb_row * 16, x, y, 16, m_coded_width, m_coded_height, false);
	predict_block<16>(r.y.data() + size_t(s.y) * size_t(m_coded_width) + size_t(s.x), m_coded_width, s.hx, s.hy, pred);
	store_block<16>(pred, w.y.data() + size_t(m_mb_row * 16) * size_t(m_coded_width) + size_t(m_mb_col * 16), m_coded_width);
	const source c = locate(m_mb_col * 8, m_mb_row * 8, x, y, 8, m_chroma_width, m_chroma_height, true);
	const size_t src = size_t(c.y) * size_t(m_chroma_width) + size_t(c.x);
	const size_t dst = size_t(m_mb_row * 8) * size_t(m_chroma_width) + size_t(m_mb_col * 8);
	predict_block<8>(r.cb.data() + src, m_chroma_width, c.hx, c.hy, pred);
	store_block<8>(pred, w.cb.data() + dst, m_chroma_width);
	predict_block<8>(r.cr.data() + src, m_chroma_width, c.hx, c.hy, pred);
	store_block<8>(pred, w.cr.data() + dst, m_chroma_width);
}

void mpeg1_video_decoder::interpolate_macroblock(int fref, int fx, int fy, int bref, int bx, int by)
{
	const frame &f = m_frames[fref];
	const frame &b = m_frames[bref];
	frame &w = m_frames[m_work];
	const size_t luma = size_t(m_coded_width) * size_t(m_coded_height);
	const size_t chroma = size_t(m_chroma_width) * size_t(m_chroma_height);
	if (f.y.size() != luma || f.cb.size() != chroma || f.cr.size() != chroma || b.y.size() != luma ||
		b.cb.size() != chroma || b.cr.size() != chroma || w.y.size() != luma)
		return;
	// Each direction has its own full-pel flag, so one vector may be doubled and the other not.
	if (m_full_pel_forward)
	{
		fx *= 2;
		fy *= 2;
	}
	if (m_full_pel_backward)
	{
		bx *= 2;
		by *= 2;
	}
	uint8_t p1[256], p2[256];
	// Averages into the first buffer and rounds halves up. Both inputs have already been rounded
	// by their own half-sample filter, so merging the steps would change the results.
	auto average = [](uint8_t *a, const uint8_t *b2, int n) {
		for (int i = 0; i < n; ++i)
			a[i] = uint8_t((a[i] + b2[i] + 1) >> 1);
	};
	const int cw = m_coded_width, chw = m_chroma_width;
	const source sf = locate(m_mb_col * 16, m_mb_row * 16, fx, fy, 16, cw, m_coded_height, false);
	const source sb = locate(m_mb_col * 16, m_mb_row * 16, bx, by, 16, cw, m_coded_height, false);
	predict_block<16>(f.y.data() + size_t(sf.y) * size_t(cw) + size_t(sf.x), cw, sf.hx, sf.hy, p1);
	predict_block<16>(b.y.data() + size_t(sb.y) * size_t(cw) + size_t(sb.x), cw, sb.hx, sb.hy, p2);
	average(p1, p2, 256);
	store_block<16>(p1, w.y.data() + size_t(m_mb_row * 16) * size_t(cw) + size_t(m_mb_col * 16), cw);

	const source cf = locate(m_mb_col * 8, m_mb_row * 8, fx, fy, 8, chw, m_chroma_height, true);
	const source cb = locate(m_mb_col * 8, m_mb_row * 8, bx, by, 8, chw, m_chroma_height, true);
	const size_t fs = size_t(cf.y) * size_t(chw) + size_t(cf.x);
	const size_t bs = size_t(cb.y) * size_t(chw) + size_t(cb.x);
	const size_t dst = size_t(m_mb_row * 8) * size_t(chw) + size_t(m_mb_col * 8);
	predict_block<8>(f.cb.data() + fs, chw, cf.hx, cf.hy, p1);
	predict_block<8>(b.cb.data() + bs, chw, cb.hx, cb.hy, p2);
	average(p1, p2, 64);
	store_block<8>(p1, w.cb.data() + dst, chw);
	predict_block<8>(f.cr.data() + fs, chw, cf.hx, cf.hy, p1);
	predict_block<8>(b.cr.data() + bs, chw, cb.hx, cb.hy, p2);
	average(p1, p2, 64);
	store_block<8>(p1, w.cr.data() + dst, chw);
}

void mpeg1_video_decoder::conceal_through(int last)
{
	const int total = m_mb_width * m_mb_height;
	// A negative last is fine: for a slice in row 1 the caller passes -1 and the next test
	// returns.
	last = std::min(last, total - 1);
	// Returning here leaves vectors and motion flags untouched, so calls with nothing to fill have
	// no side effects.
	if (m_mb_address >= last)
		return;
	m_macroblock_intra = false;
	m_mv[0] = m_mv[1] = m_mv[2] = m_mv[3] = 0;
	// I- and P-pictures copy the same place from the reference. A B-picture keeps the directions
	// last used, with zero vectors, and falls back to forward when there were none.
	if (m_picture_type != 3 || (!m_motion_forward && !m_motion_backward))
	{
		m_motion_forward = true;
		m_motion_backward = false;
	}
	// set_position moves m_mb_address along, so it equals last afterwards and a repeated call does
	// nothing.
	for (int a = m_mb_address + 1; a <= last; ++a)
	{
		set_position(a);
		predict_macroblock();
	}
}

// ---- colour ----------------------------------------------------------------

void mpeg1_video_decoder::display_frame_rgb(uint32_t *pixels, size_t pitch) const
{
	// Without a display frame, or with planes that do not fit the current size, the caller's
	// pixels stay unchanged.
	const frame *f = display();
	if (!f || f->y.empty() || f->cb.empty() || f->cr.empty())
		return;
	const size_t luma = size_t(m_coded_width) * size_t(m_coded_height);
	const size_t chroma = size_t(m_chroma_width) * size_t(m_chroma_height);
	if (f->y.size() != luma || f->cb.size() != chroma || f->cr.size() != chroma)
		return;
	for (int i = 0; i < m_height; ++i)
	{
		// pitch counts pixels, not bytes. Source rows step by the coded width, which can be larger
		// than the visible width drawn here.
		uint32_t *row = pixels + size_t(i) * pitch;
		const uint8_t *y = f->y.data() + size_t(i) * size_t(m_coded_width);
		const uint8_t *cb = f->cb.data() + size_t(i / 2) * size_t(m_chroma_width);
		const uint8_t *cr = f->cr.data() + size_t(i / 2) * size_t(m_chroma_width);
		for (int j = 0; j < m_width; ++j)
		{
			// One chroma sample serves a 2 x 2 group of pixels, and 128 is its neutral value.
			const int u = cb[j / 2] - 128, v = cr[j / 2] - 128;
			// Fixed point with 16 fraction bits, where 32768 rounds to nearest. With y = 100, u =
			// 0 and v = 50, red is 169, green 65 and blue 100.
			const int base = y[j] * 65536 + 32768;
			const int b = (base + 113538 * u) >> 16;
			const int g = (base - 22049 * u - 45758 * v) >> 16;
			const int r = (base + 89827 * v) >> 16;
			// Clamping before the shifts keeps a channel outside 0 to 255 from spilling into its
			// neighbour.
			row[j] = uint32_t(clamp_pixel(r)) << 16 | uint32_t(clamp_pixel(g)) << 8 | clamp_pixel(b);
		}
	}
}
