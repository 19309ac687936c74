/*
 * Decodes a complete LZMA stream in one call through liblzma. Initialising unpacks the property
 * bytes into a small record inside the caller's block, and decoding copies that record out and
 * builds a fresh liblzma decoder from it. No liblzma state outlives a call, so one initialised
 * block can serve several decodes and needs no release.
 */
#include "host/kit/lzma.h"

#include <lzma.h>

#include <cstring>

namespace {

constexpr std::uint32_t RECORD_MAGIC = 0x4c5a4d41; // "LZMA"

// Copied in and out with memcpy, so the caller's block needs no particular alignment.
struct decoder_record
{
	std::uint32_t magic;
	std::uint32_t lc, lp, pb;
	std::uint32_t dict_size;
};
static_assert(sizeof(decoder_record) <= RLZMA_DEC_SIZE);

} // anonymous namespace

int rlzma_dec_init(void *decoder, const std::uint8_t *properties)
{
	if (!decoder || !properties)
		return 1;
	decoder_record rec{};
	unsigned d = properties[0];
	// The byte packs (pb * 5 + lp) * 9 + lc, so 224 is the largest valid value. For example 93
	// gives lc 3, lp 0 and pb 2.
	if (d >= 9 * 5 * 5)
		return 1;
	rec.lc = d % 9;
	d /= 9;
	rec.lp = d % 5;
	rec.pb = d / 5;
	// liblzma's LZMA1 decoder takes lc + lp up to 4 only
	if (rec.lc + rec.lp > LZMA_LCLP_MAX)
		return 1;
	rec.dict_size = std::uint32_t(properties[1]) | (std::uint32_t(properties[2]) << 8)
			| (std::uint32_t(properties[3]) << 16) | (std::uint32_t(properties[4]) << 24);
	rec.magic = RECORD_MAGIC;
	// Written only after every check has passed; a refused header leaves the block as it was.
	std::memcpy(decoder, &rec, sizeof(rec));
	return 0;
}

int rlzma_dec_decode(void *decoder, std::uint8_t *output, std::size_t output_length,
		const std::uint8_t *input, std::size_t input_length)
{
	if (!decoder || (!output && output_length) || (!input && input_length))
		return 1;
	decoder_record rec;
	std::memcpy(&rec, decoder, sizeof(rec));
	if (rec.magic != RECORD_MAGIC)
		return 1;

	lzma_options_lzma opts{};
	// the header's dictionary size comes from the file: never reserve more
	// than the output can use
	std::uint64_t dict = rec.dict_size;
	// A match cannot reach back past the start of the output. A 64 MiB dictionary with 10,000
	// output bytes shrinks to 10,000, and with 1,000 output bytes it rises to liblzma's minimum of
	// 4096.
	if (dict > output_length)
		dict = output_length;
	if (dict < LZMA_DICT_SIZE_MIN)
		dict = LZMA_DICT_SIZE_MIN;
	opts.dict_size = std::uint32_t(dict);
	opts.lc = rec.lc;
	opts.lp = rec.lp;
	opts.pb = rec.pb;
	// Lets the stream carry an end marker although its size is given in the two halves below.
	opts.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
	opts.ext_size_low = std::uint32_t(std::uint64_t(output_length));
	opts.ext_size_high = std::uint32_t(std::uint64_t(output_length) >> 32);

	lzma_filter filters[2];
	filters[0].id = LZMA_FILTER_LZMA1EXT;
	filters[0].options = &opts;
	// Marks the end of the filter chain for liblzma.
	filters[1].id = LZMA_VLI_UNKNOWN;
	filters[1].options = nullptr;

	lzma_stream strm = LZMA_STREAM_INIT;
	if (lzma_raw_decoder(&strm, filters) != LZMA_OK)
		return 1;
	strm.next_in = input;
	strm.avail_in = input_length;
	strm.next_out = output;
	strm.avail_out = output_length;
	lzma_ret ret;
	for (;;)
	{
		std::uint64_t const before_in = strm.total_in, before_out = strm.total_out;
		// The whole input is already present, so the finish request is right from the first round.
		ret = lzma_code(&strm, LZMA_FINISH);
		// liblzma reports a stall itself, but never loop on one regardless
		if (ret != LZMA_OK || (strm.total_in == before_in && strm.total_out == before_out))
			break;
	}
	std::uint64_t const produced = strm.total_out;
	lzma_end(&strm);
	// A clean end alone is not enough; the size must match as well.
	return (ret == LZMA_STREAM_END && produced == output_length) ? 0 : 1;
}
