#include "systems/machine/mpeg1_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using mpeg1_detail::quant_class;

namespace {

// Kilobits per second, by bit-rate code minus 1; the second half is the
// low-sampling-frequency row.
const int BIT_RATE_LAYER_I[28] = {
	32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448,
	32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
const int BIT_RATE_LAYER_II[28] = {
	32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384,
	8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
const int SAMPLE_RATE[8] = {44100, 48000, 32000, 0, 22050, 24000, 16000, 0};

// 2^(1 - k/3) in units of 2^-24.
const double SCALEFACTOR_BASE[3] = {33554432.0, 26632170.0, 21137968.0};

// Layer I allocations 1-14: 2^(n+1) - 1 steps of n + 1 bits.
const quant_class QUANT_TAB_LAYER_I[14] = {
	{3, 2, false}, {7, 3, false}, {15, 4, false}, {31, 5, false}, {63, 6, false},
	{127, 7, false}, {255, 8, false}, {511, 9, false}, {1023, 10, false},
	{2047, 11, false}, {4095, 12, false}, {8191, 13, false}, {16383, 14, false},
	{32767, 15, false}};

// The 17 layer II classes.
const quant_class QUANT_TAB[17] = {
	{3, 5, true}, {5, 7, true}, {7, 3, false}, {9, 10, true}, {15, 4, false},
	{31, 5, false}, {63, 6, false}, {127, 7, false}, {255, 8, false}, {511, 9, false},
	{1023, 10, false}, {2047, 11, false}, {4095, 12, false}, {8191, 13, false},
	{16383, 14, false}, {32767, 15, false}, {65535, 16, false}};

// Steps for allocation values 1.. of each kind of subband, as the layer II
// allocation tables list them (0 ends a row).
const int STEPS_A[16] = {3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535, 0};
const int STEPS_B[16] = {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535, 0};
const int STEPS_C[16] = {3, 5, 7, 9, 15, 31, 65535, 0};
const int STEPS_D[16] = {3, 5, 65535, 0};
const int STEPS_E[16] = {3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 0};
const int STEPS_F[16] = {3, 5, 9, 15, 31, 63, 127, 0};

struct alloc_table
{
	int sblimit;
	int nbal[32];
	const int *steps[32];
};

#define R3(x) x, x, x
#define R4(x) x, x, x, x
#define R6(x) R3(x), R3(x)
#define R7(x) R4(x), R3(x)
#define R8(x) R4(x), R4(x)
#define R10(x) R8(x), x, x
#define R12(x) R6(x), R6(x)

// B.2a, B.2b, B.2c, B.2d.
const alloc_table ALLOC_TABLES[4] = {
	{27, {R3(4), R8(4), R12(3), R4(2)}, {R3(STEPS_A), R8(STEPS_B), R12(STEPS_C), R4(STEPS_D)}},
	{30, {R3(4), R8(4), R12(3), R7(2)}, {R3(STEPS_A), R8(STEPS_B), R12(STEPS_C), R7(STEPS_D)}},
	{8, {4, 4, R6(3)}, {STEPS_E, STEPS_E, R6(STEPS_F)}},
	{12, {4, 4, R10(3)}, {STEPS_E, STEPS_E, R10(STEPS_F)}},
};

#undef R3
#undef R4
#undef R6
#undef R7
#undef R8
#undef R10
#undef R12

// Table choice by channel count (0 single channel) and bit-rate code - 1:
// 0 the low-rate tables, 1 B.2a, 2 the high-rate tables.
const uint8_t TABLE_CHOICE[2][16] = {
	{0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0},
	{0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0}};
// Then by sample-rate code (44.1, 48, 32 kHz): index into ALLOC_TABLES.
const uint8_t TABLE_BY_RATE[3][3] = {{2, 2, 3}, {0, 0, 0}, {1, 0, 1}};

const quant_class *class_for_steps(int steps)
{
	for (auto const &q : QUANT_TAB)
		if (q.steps == steps)
			return &q;
	return nullptr;
}

// D[i] x 65536 of the synthesis window.
const int32_t SYNTHESIS_WINDOW[512] = {
	0, -1, -1, -1, -1, -1, -1, -2, -2, -2, -2, -3, -3, -4, -4, -5,
	-5, -6, -7, -7, -8, -9, -10, -11, -13, -14, -16, -17, -19, -21, -24, -26,
	-29, -31, -35, -38, -41, -45, -49, -53, -58, -63, -68, -73, -79, -85, -91, -97,
	-104, -111, -117, -125, -132, -139, -147, -154, -161, -169, -176, -183, -190, -196, -202, -208,
	213, 218, 222, 225, 227, 228, 228, 227, 224, 221, 215, 208, 200, 189, 177, 163,
	146, 127, 106, 83, 57, 29, -2, -36, -72, -111, -153, -197, -244, -294, -347, -401,
	-459, -519, -581, -645, -711, -779, -848, -919, -991, -1064, -1137, -1210, -1283, -1356, -1428, -1498,
	-1567, -1634, -1698, -1759, -1817, -1870, -1919, -1962, -2001, -2032, -2057, -2075, -2085, -2087, -2080, -2063,
	2037, 2000, 1952, 1893, 1822, 1739, 1644, 1535, 1414, 1280, 1131, 970, 794, 605, 402, 185,
	-45, -288, -545, -814, -1095, -1388, -1692, -2006, -2330, -2663, -3004, -3351, -3705, -4063, -4425, -4788,
	-5153, -5517, -5879, -6237, -6589, -6935, -7271, -7597, -7910, -8209, -8491, -8755, -8998, -9219, -9416, -9585,
	-9727, -9838, -9916, -9959, -9966, -9935, -9863, -9750, -9592, -9389, -9139, -8840, -8492, -8092, -7640, -7134,
	6574, 5959, 5288, 4561, 3776, 2935, 2037, 1082, 70, -998, -2122, -3300, -4533, -5818, -7154, -8540,
	-9975, -11455, -12980, -14548, -16155, -17799, -19478, -21189, -22929, -24694, -26482, -28289, -30112, -31947, -33791, -35640,
	-37489, -39336, -41176, -43006, -44821, -46617, -48390, -50137, -51853, -53534, -55178, -56778, -58333, -59838, -61289, -62684,
	-64019, -65290, -66494, -67629, -68692, -69679, -70590, -71420, -72169, -72835, -73415, -73908, -74313, -74630, -74856, -74992,
	75038, 74992, 74856, 74630, 74313, 73908, 73415, 72835, 72169, 71420, 70590, 69679, 68692, 67629, 66494, 65290,
	64019, 62684, 61289, 59838, 58333, 56778, 55178, 53534, 51853, 50137, 48390, 46617, 44821, 43006, 41176, 39336,
	37489, 35640, 33791, 31947, 30112, 28289, 26482, 24694, 22929, 21189, 19478, 17799, 16155, 14548, 12980, 11455,
	9975, 8540, 7154, 5818, 4533, 3300, 2122, 998, -70, -1082, -2037, -2935, -3776, -4561, -5288, -5959,
	6574, 7134, 7640, 8092, 8492, 8840, 9139, 9389, 9592, 9750, 9863, 9935, 9966, 9959, 9916, 9838,
	9727, 9585, 9416, 9219, 8998, 8755, 8491, 8209, 7910, 7597, 7271, 6935, 6589, 6237, 5879, 5517,
	5153, 4788, 4425, 4063, 3705, 3351, 3004, 2663, 2330, 2006, 1692, 1388, 1095, 814, 545, 288,
	45, -185, -402, -605, -794, -970, -1131, -1280, -1414, -1535, -1644, -1739, -1822, -1893, -1952, -2000,
	2037, 2063, 2080, 2087, 2085, 2075, 2057, 2032, 2001, 1962, 1919, 1870, 1817, 1759, 1698, 1634,
	1567, 1498, 1428, 1356, 1283, 1210, 1137, 1064, 991, 919, 848, 779, 711, 645, 581, 519,
	459, 401, 347, 294, 244, 197, 153, 111, 72, 36, 2, -29, -57, -83, -106, -127,
	-146, -163, -177, -189, -200, -208, -215, -221, -224, -227, -228, -228, -227, -225, -222, -218,
	213, 208, 202, 196, 190, 183, 176, 169, 161, 154, 147, 139, 132, 125, 117, 111,
	104, 97, 91, 85, 79, 73, 68, 63, 58, 53, 49, 45, 41, 38, 35, 31,
	29, 26, 24, 21, 19, 17, 16, 14, 13, 11, 10, 9, 8, 7, 7, 6,
	5, 5, 4, 4, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1};

struct synthesis_tables
{
	double n[64][32];
	double d[512];
};

// Built once, on first use, and only read afterwards.
const synthesis_tables &matrix_table()
{
	static const synthesis_tables tables = [] {
		synthesis_tables t;
		const double pi = 3.14159265358979323846;
		for (int i = 0; i < 64; ++i)
			for (int k = 0; k < 32; ++k)
				t.n[i][k] = std::cos((16 + i) * (2 * k + 1) * pi / 64.0);
		for (int i = 0; i < 512; ++i)
			t.d[i] = SYNTHESIS_WINDOW[i] * (1.0 / 65536.0);
		return t;
	}();
	return tables;
}

inline int16_t to_pcm(double x)
{
	const double y = x * 32767.0;
	if (y >= 32767.0)
		return 32767;
	if (y <= -32768.0)
		return -32768;
	if (!(y == y))
		return 0;
	return int16_t(y); // truncation toward zero
}

} // namespace

mpeg1_audio_decoder::mpeg1_audio_decoder()
{
	m_input_limit = 0x20000;
	reset();
}

void mpeg1_audio_decoder::reset()
{
	m_buffer.clear();
	m_consumed = 0;
	m_bit_pos = 0;
	m_underflow = m_frame_decoded = m_has_header = false;
	m_frame_header = 0;
	m_version = m_layer = m_bitrate_index = m_mode = m_bound = 0;
	m_sample_rate = m_bit_rate = m_next_frame_size = 0;
	m_samplerate_index = 3;
	m_channels = 2;
	m_samples_per_frame = 1152;
	m_alloc_table = -1;
	m_sblimit = 0;
	std::fill(&m_allocation[0][0], &m_allocation[0][0] + 64, nullptr);
	std::memset(m_scale_factor_info, 0, sizeof(m_scale_factor_info));
	std::memset(m_scale_factor, 0, sizeof(m_scale_factor));
	std::fill(&m_sample[0][0][0], &m_sample[0][0][0] + 2 * 32 * 3, 0.0);
	std::fill(&m_v[0][0], &m_v[0][0] + 2 * 1024, 0.0);
	m_v_pos = 0;
	std::memset(m_pcm, 0, sizeof(m_pcm));
	m_pcm_pairs = 0;
}

void mpeg1_audio_decoder::discard_consumed()
{
	const uint32_t n = std::min<uint32_t>({m_consumed, m_bit_pos / 8, uint32_t(m_buffer.size())});
	m_buffer.erase(m_buffer.begin(), m_buffer.begin() + n);
	m_bit_pos -= 8 * n;
	m_consumed = 0;
}

void mpeg1_audio_decoder::write(const uint8_t *data, uint32_t length)
{
	if (m_consumed > 0 && uint64_t(m_buffer.size()) - m_consumed + length > m_input_limit)
		discard_consumed();
	// Payload written while nothing decodes must not grow without bound.
	if (uint64_t(m_buffer.size()) + length > HARD_INPUT_LIMIT)
		return;
	m_buffer.insert(m_buffer.end(), data, data + length);
}

uint32_t mpeg1_audio_decoder::read_bits(unsigned n)
{
	if (n == 0)
		return 0;
	// Up to 32 bits from 5 bytes; bytes past the end read as 0.
	const uint64_t byte = m_bit_pos >> 3;
	uint64_t acc = 0;
	for (unsigned i = 0; i < 5; ++i)
	{
		const uint64_t p = byte + i;
		acc = (acc << 8) | (p < m_buffer.size() ? m_buffer[p] : 0);
	}
	const unsigned shift = 40 - (m_bit_pos & 7) - n;
	m_bit_pos += n;
	return uint32_t((acc >> shift) & ((uint64_t(1) << n) - 1));
}

bool mpeg1_audio_decoder::find_frame_sync()
{
	const size_t size = m_buffer.size();
	const size_t from = m_bit_pos >> 3;
	for (size_t i = from; i + 1 < size; ++i)
		if (m_buffer[i] == 0xFF && m_buffer[i + 1] >= 0xE0)
		{
			m_bit_pos = uint32_t(8 * i);
			return true;
		}
	// Keep the last byte (it may start a sync word), but never step back
	// into bytes already given up.
	size_t rest = size >= 2 ? size - 1 : 0;
	if (rest < from)
		rest = from;
	m_bit_pos = uint32_t(8 * rest);
	return false;
}

bool mpeg1_audio_decoder::decode_header()
{
	if (!have_bits(32))
		return false;
	const uint32_t start = m_bit_pos;
	const uint32_t h = read_bits(32);
	const int version = (h >> 19) & 3;
	const int layer = (h >> 17) & 3;
	const int rate_code = (h >> 12) & 15;
	const int sample_code = (h >> 10) & 3;
	if (h < 0xFFE00000u || version == 1 || layer < 2 || rate_code == 0 || rate_code == 15 || sample_code == 3)
	{
		m_bit_pos = start + 8;
		return false;
	}
	m_frame_header = h;
	m_version = version;
	m_layer = layer;
	m_mode = (h >> 6) & 3;
	m_samplerate_index = sample_code;
	m_bitrate_index = rate_code - 1;
	m_channels = m_mode == 3 ? 1 : 2;
	if (m_mode == 3)
		m_bound = 0;
	else if (m_mode == 1)
		m_bound = 4 * (((h >> 4) & 3) + 1);
	else
		m_bound = 32;
	const int rate_index = version == 2 ? rate_code + 13 : rate_code - 1;
	m_bit_rate = (layer == 3 ? BIT_RATE_LAYER_I : BIT_RATE_LAYER_II)[rate_index];
	m_sample_rate = SAMPLE_RATE[4 * (version == 2) + sample_code];
	const int padding = (h >> 9) & 1;
	if (layer == 3)
	{
		m_samples_per_frame = 384;
		m_next_frame_size = 4 * (12000 * m_bit_rate / m_sample_rate + padding);
	}
	else
	{
		m_samples_per_frame = 1152;
		m_next_frame_size = 144000 * m_bit_rate / m_sample_rate + padding;
	}
	m_has_header = true;
	return true;
}

int mpeg1_audio_decoder::decode()
{
	m_pcm_pairs = 0;
	uint32_t start;
	for (;;)
	{
		if (!find_frame_sync())
		{
			m_underflow = true;
			return 0;
		}
		start = m_bit_pos;
		if (decode_header())
			break;
		if (m_bit_pos == start)
			return 0;
	}

	const uint64_t end = uint64_t(start) + 8 * uint64_t(m_next_frame_size);
	if (end > uint64_t(m_buffer.size()) * 8)
	{
		m_bit_pos = start;
		m_underflow = true;
		return 0;
	}
	m_underflow = false;
	if (!(m_frame_header & 0x10000))
		m_bit_pos += 16; // check word, not verified

	if (m_layer == 3)
		decode_layer_i();
	else
		decode_layer_ii();

	m_frame_bits_used = m_bit_pos - start;
	m_bit_pos = uint32_t(end);
	m_consumed = m_bit_pos / 8;
	if (m_bit_pos >= 0x20000)
		discard_consumed();
	m_frame_decoded = true;
	return m_pcm_pairs;
}

double mpeg1_audio_decoder::requantise(int s, int steps, int f)
{
	if (f >= 63 || f < 0)
		return 0.0;
	const double scale = std::ldexp(SCALEFACTOR_BASE[f % 3], -24 - f / 3);
	// The standard's C x (s''' + D), which equals (2s - L + 1) / L.
	return scale * (double(2 * s - steps + 1) / double(steps));
}

void mpeg1_audio_decoder::decode_layer_i()
{
	const int bound = std::clamp(m_bound, 0, 32);
	for (int sb = 0; sb < 32; ++sb)
	{
		const int chans = sb < bound ? 2 : 1;
		for (int ch = 0; ch < chans; ++ch)
		{
			// Allocation 15 is forbidden; such a subband carries nothing.
			const unsigned a = read_bits(4);
			const quant_class *q = (a >= 1 && a <= 14) ? &QUANT_TAB_LAYER_I[a - 1] : nullptr;
			m_allocation[ch][sb] = q;
			if (chans == 1)
				m_allocation[1][sb] = q;
		}
	}
	const int channels = std::clamp(m_channels, 1, 2);
	for (int sb = 0; sb < 32; ++sb)
	{
		for (int ch = 0; ch < channels; ++ch)
			if (m_allocation[ch][sb])
				m_scale_factor[ch][sb][0] = int(read_bits(6));
		if (channels == 1)
			m_scale_factor[1][sb][0] = m_scale_factor[0][sb][0];
	}

	int position = 0;
	for (int n = 0; n < 12; ++n)
	{
		for (int sb = 0; sb < 32; ++sb)
		{
			if (sb < bound)
			{
				for (int ch = 0; ch < 2; ++ch)
				{
					const quant_class *q = m_allocation[ch][sb];
					m_sample[ch][sb][0] = q ? requantise(int(read_bits(unsigned(q->bits))), q->steps, m_scale_factor[ch][sb][0]) : 0.0;
				}
			}
			else
			{
				const quant_class *q = m_allocation[0][sb];
				if (q)
				{
					const int s = int(read_bits(unsigned(q->bits)));
					m_sample[0][sb][0] = requantise(s, q->steps, m_scale_factor[0][sb][0]);
					m_sample[1][sb][0] = requantise(s, q->steps, m_scale_factor[1][sb][0]);
				}
				else
					m_sample[0][sb][0] = m_sample[1][sb][0] = 0.0;
			}
		}
		synthesise(0, position);
	}
	m_pcm_pairs = position / 2;
}

const quant_class *mpeg1_audio_decoder::read_allocation(int table, int sb)
{
	const alloc_table &t = ALLOC_TABLES[table];
	const int nbal = t.nbal[sb];
	if (nbal == 0)
		return nullptr;
	const unsigned a = read_bits(unsigned(nbal));
	if (a == 0)
		return nullptr;
	return class_for_steps(t.steps[sb][a - 1]);
}

void mpeg1_audio_decoder::read_samples(int ch, int sb, int part)
{
	// Reads the triple of channel ch; in the joint subbands (ch = -1) one
	// triple serves both channels, each with its own scale factor.
	const int first = ch < 0 ? 0 : ch;
	const quant_class *q = m_allocation[first][sb];
	const int last = ch < 0 ? 1 : ch;
	if (!q)
	{
		for (int c = first; c <= last; ++c)
			m_sample[c][sb][0] = m_sample[c][sb][1] = m_sample[c][sb][2] = 0.0;
		return;
	}
	int codes[3];
	if (q->grouped)
	{
		unsigned code = read_bits(unsigned(q->bits));
		const unsigned l = unsigned(q->steps);
		codes[0] = int(code % l);
		code /= l;
		codes[1] = int(code % l);
		codes[2] = int(code / l);
	}
	else
	{
		for (int &c : codes)
			c = int(read_bits(unsigned(q->bits)));
	}
	for (int c = first; c <= last; ++c)
	{
		const int f = m_scale_factor[c][sb][part];
		for (int i = 0; i < 3; ++i)
			m_sample[c][sb][i] = requantise(codes[i], q->steps, f);
	}
}

void mpeg1_audio_decoder::decode_layer_ii()
{
	const int stereo = m_mode != 3 ? 1 : 0;
	const int r = TABLE_CHOICE[stereo][std::clamp(m_bitrate_index, 0, 15)];
	const int table = TABLE_BY_RATE[r][std::clamp(m_samplerate_index, 0, 2)];
	const int sblimit = ALLOC_TABLES[table].sblimit;
	m_alloc_table = table;
	m_sblimit = sblimit;
	const int bound = std::min(std::clamp(m_bound, 0, 32), sblimit);
	const int channels = std::clamp(m_channels, 1, 2);

	for (int sb = 0; sb < 32; ++sb)
	{
		if (sb >= sblimit)
			m_allocation[0][sb] = m_allocation[1][sb] = nullptr;
		else if (sb < bound)
		{
			m_allocation[0][sb] = read_allocation(table, sb);
			m_allocation[1][sb] = read_allocation(table, sb);
		}
		else
			m_allocation[0][sb] = m_allocation[1][sb] = read_allocation(table, sb);
	}

	for (int sb = 0; sb < sblimit; ++sb)
	{
		for (int ch = 0; ch < channels; ++ch)
			if (m_allocation[ch][sb])
				m_scale_factor_info[ch][sb] = uint8_t(read_bits(2));
		if (channels == 1)
			m_scale_factor_info[1][sb] = m_scale_factor_info[0][sb];
	}
	for (int sb = 0; sb < sblimit; ++sb)
	{
		for (int ch = 0; ch < channels; ++ch)
		{
			if (!m_allocation[ch][sb])
				continue;
			int *sf = m_scale_factor[ch][sb];
			switch (m_scale_factor_info[ch][sb])
			{
			case 0:
				sf[0] = int(read_bits(6));
				sf[1] = int(read_bits(6));
				sf[2] = int(read_bits(6));
				break;
			case 1:
				sf[0] = sf[1] = int(read_bits(6));
				sf[2] = int(read_bits(6));
				break;
			case 2:
				sf[0] = sf[1] = sf[2] = int(read_bits(6));
				break;
			default:
				sf[0] = int(read_bits(6));
				sf[1] = sf[2] = int(read_bits(6));
				break;
			}
		}
		if (channels == 1)
			std::copy(m_scale_factor[0][sb], m_scale_factor[0][sb] + 3, m_scale_factor[1][sb]);
	}

	int position = 0;
	for (int g = 0; g < 12; ++g)
	{
		const int part = g / 4;
		for (int sb = 0; sb < 32; ++sb)
		{
			if (sb >= sblimit)
			{
				for (int ch = 0; ch < 2; ++ch)
					m_sample[ch][sb][0] = m_sample[ch][sb][1] = m_sample[ch][sb][2] = 0.0;
			}
			else if (sb < bound)
			{
				read_samples(0, sb, part);
				read_samples(1, sb, part);
			}
			else
				read_samples(-1, sb, part);
		}
		for (int i = 0; i < 3; ++i)
			synthesise(i, position);
	}
	m_pcm_pairs = position / 2;
}

void mpeg1_audio_decoder::synthesise(int index, int &position)
{
	const synthesis_tables &t = matrix_table();
	m_v_pos = (m_v_pos - 64) & 1023;
	for (int ch = 0; ch < 2; ++ch)
	{
		double s[32];
		int used[32];
		int nused = 0;
		for (int k = 0; k < 32; ++k)
		{
			s[k] = m_sample[ch][k][index];
			// Zero samples add nothing to any sum.
			if (s[k] != 0.0)
				used[nused++] = k;
		}
		double *v = m_v[ch];
		for (int i = 0; i < 64; ++i)
		{
			double sum = 0.0;
			const double *n = t.n[i];
			for (int u = 0; u < nused; ++u)
				sum += n[used[u]] * s[used[u]];
			v[(m_v_pos + i) & 1023] = sum;
		}
		for (int c = 0; c < 32; ++c)
		{
			double out = 0.0;
			for (int j = 0; j < 8; ++j)
			{
				out += t.d[c + 64 * j] * v[(m_v_pos + 128 * j + c) & 1023];
				out += t.d[c + 64 * j + 32] * v[(m_v_pos + 128 * j + 96 + c) & 1023];
			}
			m_pcm[position + 2 * c + ch] = to_pcm(out);
		}
	}
	if (m_mode == 3)
		for (int c = 0; c < 32; ++c)
			m_pcm[position + 2 * c + 1] = m_pcm[position + 2 * c];
	position += 64;
}

void mpeg1_audio_decoder::get_decoder_state(decoder_state &st) const
{
	const uint32_t held = m_buffer.size() > m_consumed ? uint32_t(m_buffer.size() - m_consumed) : 0;
	st.buffer_size = std::min<uint32_t>(held, SAVED_BUFFER_SIZE);
	if (st.buffer_size)
		std::memcpy(st.buffer, m_buffer.data() + m_consumed, st.buffer_size);
	std::memset(st.buffer + st.buffer_size, 0, SAVED_BUFFER_SIZE - st.buffer_size);
	const uint32_t rel = m_bit_pos >= 8 * m_consumed ? m_bit_pos - 8 * m_consumed : 0;
	st.bit_pos = std::min<uint32_t>(rel, 8 * st.buffer_size);
	st.underflow = m_underflow;
	st.frame_decoded = m_frame_decoded;
	st.has_header = m_has_header;
	st.frame_header = int32_t(m_frame_header);
	st.version = m_version;
	st.layer = m_layer;
	st.bitrate_index = m_bitrate_index;
	st.samplerate_index = m_samplerate_index;
	st.mode = m_mode;
	st.bound = m_bound;
	st.sample_rate = m_sample_rate;
	st.bit_rate = m_bit_rate;
	st.channels = m_channels;
	st.samples_per_frame = m_samples_per_frame;
	st.next_frame_size = m_next_frame_size;
	std::memcpy(st.v, m_v, sizeof(m_v));
	st.v_pos = m_v_pos;
}

bool mpeg1_audio_decoder::set_decoder_state(const decoder_state &st)
{
	// A decode never leaves a history value that is not finite.
	for (int ch = 0; ch < 2; ++ch)
		for (int i = 0; i < 1024; ++i)
			if (!std::isfinite(st.v[ch][i]))
				return false;

	const uint32_t size = std::min<uint32_t>(st.buffer_size, SAVED_BUFFER_SIZE);
	m_buffer.assign(st.buffer, st.buffer + size);
	m_consumed = 0;
	m_bit_pos = std::min<uint32_t>(st.bit_pos, 8 * size);
	m_underflow = st.underflow != 0;
	m_frame_decoded = st.frame_decoded != 0;
	m_has_header = st.has_header != 0;
	m_frame_header = uint32_t(st.frame_header);
	m_version = std::clamp(st.version, 0, 3);
	m_layer = std::clamp(st.layer, 0, 3);
	m_bitrate_index = std::clamp(st.bitrate_index, 0, 13);
	m_samplerate_index = std::clamp(st.samplerate_index, 0, 3);
	m_mode = std::clamp(st.mode, 0, 3);
	m_bound = std::clamp(st.bound, 0, 32);
	m_sample_rate = std::max(st.sample_rate, 0);
	m_bit_rate = std::max(st.bit_rate, 0);
	m_channels = std::clamp(st.channels, 1, 2);
	m_samples_per_frame = st.samples_per_frame == 384 ? 384 : 1152;
	m_next_frame_size = std::clamp(st.next_frame_size, 0, int(SAVED_BUFFER_SIZE));
	std::memcpy(m_v, st.v, sizeof(m_v));
	m_v_pos = std::clamp(st.v_pos, 0, 1023);
	std::fill(&m_allocation[0][0], &m_allocation[0][0] + 64, nullptr);
	m_pcm_pairs = 0;
	return true;
}
