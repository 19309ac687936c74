// Our own CD-ROM XA ADPCM encoder for test sectors: 4-bit sound units, each
// with the filter and range that decode closest to the input, tracking the
// decoder's own predictor so that the error does not build up.
#ifndef KIRO_TESTS_SUPPORT_XA_ENCODER_H
#define KIRO_TESTS_SUPPORT_XA_ENCODER_H

#include <cstdint>
#include <vector>

namespace xatest {

class xa_encoder
{
public:
	// samples per channel that one sector holds
	static constexpr std::uint32_t MONO_SAMPLES = 18 * 8 * 28;
	static constexpr std::uint32_t STEREO_SAMPLES = 18 * 4 * 28;

	// The 2,304 bytes of the 18 sound groups of one sector. Mono takes
	// MONO_SAMPLES from left; stereo takes STEREO_SAMPLES from each.
	std::vector<std::uint8_t> encode_4bit(const std::int16_t *left, const std::int16_t *right);

private:
	// encodes one unit of 28 samples for channel c; returns the parameter byte
	std::uint8_t encode_unit(int c, const std::int16_t *in, std::int8_t *nibbles);

	std::int16_t m_last[4] = {};
};

} // namespace xatest

#endif
