/*
 * Encodes samples as 4-bit ADPCM by trying each predictor and step size on 28 samples at a time
 * and keeping the pair with the least squared error. encode_4bit() hands the units to
 * encode_unit() and packs them into 18 groups of 128 bytes. The last two decoded samples of each
 * channel stay in m_last between units and calls, so sound must be passed in playing order.
 */
#include "support/xa_encoder.h"

#include <algorithm>
#include <limits>

namespace xatest {

namespace {

constexpr int K[4][2] = { { 0, 0 }, { 240, 0 }, { 460, -208 }, { 392, -220 } };

} // anonymous namespace

std::uint8_t xa_encoder::encode_unit(int c, const std::int16_t *in, std::int8_t *nibbles)
{
	std::int64_t best_error = std::numeric_limits<std::int64_t>::max();
	std::uint8_t best_param = 0;
	std::int16_t best_last[2] = {};
	std::int8_t trial[28];
	for (int f = 0; f < 4; f++)
		for (int s = 0; s <= 12; s++)
		{
			// Predicts from decoded output, not input, so a decoder meets the same values.
			int p1 = m_last[2 * c], p2 = m_last[2 * c + 1];
			std::int64_t error = 0;
			const int step = 1 << (12 - s);
			for (int k = 0; k < 28; k++)
			{
				const int pred = (p1 * K[f][0] + p2 * K[f][1] + 128) >> 8;
				const int residual = in[k] - pred;
				// Rounds half a step away from zero, as division truncates: residual -7 with step
				// 4 gives -9 / 4 = -2.
				int n = (residual >= 0 ? residual + step / 2 : residual - step / 2) / step;
				n = std::clamp(n, -8, 7);
				const int out = std::clamp(pred + n * step, -32768, 32767);
				trial[k] = std::int8_t(n);
				error += std::int64_t(out - in[k]) * (out - in[k]);
				p2 = p1;
				p1 = out;
			}
			if (error < best_error)
			{
				best_error = error;
				best_param = std::uint8_t(f << 4 | s);
				best_last[0] = std::int16_t(p1);
				best_last[1] = std::int16_t(p2);
				std::copy(trial, trial + 28, nibbles);
			}
		}
	m_last[2 * c] = best_last[0];
	m_last[2 * c + 1] = best_last[1];
	return best_param;
}

std::vector<std::uint8_t> xa_encoder::encode_4bit(const std::int16_t *left, const std::int16_t *right)
{
	static constexpr int PARAM[8] = { 4, 5, 6, 7, 12, 13, 14, 15 };
	static constexpr int DATA[8] = { 16, 16, 17, 17, 18, 18, 19, 19 };
	std::vector<std::uint8_t> body(18 * 128, 0);
	for (int g = 0; g < 18; g++)
	{
		std::uint8_t *group = &body[std::size_t(128 * g)];
		for (int u = 0; u < 8; u++)
		{
			const int c = right ? (u & 1) : 0;
			// Stereo unit 5 is right, 56 samples into the group; mono takes 224 samples per group.
			const std::int16_t *src = right ? (c ? right : left) + 112 * g + 28 * (u / 2) : left + 224 * g + 28 * u;
			std::int8_t nibbles[28];
			const std::uint8_t param = encode_unit(c, src, nibbles);
			// each parameter byte is stored twice
			group[PARAM[u]] = param;
			group[PARAM[u] - 4] = param;
			for (int k = 0; k < 28; k++)
			{
				std::uint8_t &b = group[DATA[u] + 4 * k];
				const std::uint8_t n = std::uint8_t(nibbles[k]) & 0x0f;
				b = (u & 1) ? std::uint8_t((b & 0x0f) | n << 4) : std::uint8_t((b & 0xf0) | n);
			}
		}
	}
	return body;
}

} // namespace xatest
