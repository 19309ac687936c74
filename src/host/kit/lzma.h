// One-call LZMA decoding for the utility kit (ZIP method 14, 7z), over liblzma.
#ifndef KIRO_HOST_KIT_LZMA_H
#define KIRO_HOST_KIT_LZMA_H

#include <cstddef>
#include <cstdint>

// Callers allocate the decoder as a block of this many bytes.
constexpr std::size_t RLZMA_DEC_SIZE = 28560;

// Takes the 5 property bytes (lc/lp/pb byte, little-endian dictionary size).
// Returns 0, or non-zero for properties the decoder cannot take.
int rlzma_dec_init(void *decoder, const std::uint8_t *properties);

// Decodes a whole LZMA stream whose uncompressed size is output_length; the
// stream may or may not end in an end marker. Returns 0 only when exactly
// output_length bytes came out of valid data.
int rlzma_dec_decode(void *decoder, std::uint8_t *output, std::size_t output_length,
		const std::uint8_t *input, std::size_t input_length);

#endif
