/*
 * Turns one compressed hunk into its raw bytes, with decode_hunk choosing the codec from a
 * four-letter tag. General codecs write straight to the output. The CD codecs first unpack sector
 * data and subcode into separate buffers, then interleave them frame by frame and rebuild sync and
 * ECC where a bitmap asks for it. The A/V codec decodes metadata, audio and video from one hunk in
 * turn. Helpers return RCHD_OK or a negative code, and the output must come out at exactly the
 * expected size, so a short result counts as bad data.
 */
#include "host/kit/chd_codec.h"

#include "host/kit/chd.h"
#include "host/kit/inflate.h"
#include "host/kit/lzma.h"

#include <FLAC/stream_decoder.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace rchd {

// ---------------------------------------------------------------- Huffman

huffman_decoder::huffman_decoder(unsigned symbols, unsigned max_bits)
	: m_symbols(symbols), m_max_bits(max_bits), m_lengths(symbols, 0),
	  m_lookup(std::size_t(1) << max_bits, 0)
{
}

// Reads one length per symbol, so the array must hold m_symbols entries.
bool huffman_decoder::assign(std::uint8_t const *lengths)
{
	std::copy(lengths, lengths + m_symbols, m_lengths.begin());
	return build();
}

// Turns m_lengths into a direct lookup table indexed by m_max_bits bits. Codes are canonical with
// the longest starting at zero: lengths 1, 2, 2 give histogram[2] = 2, so the two-bit codes are 00
// and 01, and the next start (0 + 2) >> 1 = 1 gives the one-bit code 1. False means the lengths
// form no usable code.
bool huffman_decoder::build()
{
	std::uint32_t histogram[33] = {};
	for (unsigned s = 0; s < m_symbols; ++s)
	{
		// Also keeps the histogram index in range. Entry 0 counts unused symbols and is not read
		// again.
		if (m_lengths[s] > m_max_bits)
			return false;
		++histogram[m_lengths[s]];
	}

	// canonical starts, longest codes first
	std::uint32_t start = 0;
	for (int length = 32; length > 0; --length)
	{
		std::uint32_t const next = (start + histogram[length]) >> 1;
		// Codes of one length must pair up to form whole prefixes of the next shorter length. One
		// lone three-bit code gives 1 >> 1 = 0, and 0 * 2 differs from 1, so it fails. Length 1 is
		// exempt, which lets a tree hold a single one-bit code.
		if (length != 1 && (next * 2) != (start + histogram[length]))
			return false;
		// From here the slot holds the next free code of this length, no longer a count.
		histogram[length] = start;
		start = next;
	}

	// Bit patterns that no code covers stay 0, which no real entry can be because its low five
	// bits hold a nonzero length.
	std::fill(m_lookup.begin(), m_lookup.end(), 0);
	for (unsigned s = 0; s < m_symbols; ++s)
	{
		unsigned const length = m_lengths[s];
		if (!length)
			continue;
		std::uint32_t const code = histogram[length]++;
		// too many codes of one length: they do not fit its bits
		if (code >= (std::uint32_t(1) << length))
			return false;
		// A short code owns each index that starts with it: with m_max_bits 2, the one-bit code 1
		// fills entries 2 and 3.
		unsigned const shift = m_max_bits - length;
		std::uint32_t const first = code << shift;
		std::uint32_t const last = first | ((std::uint32_t(1) << shift) - 1);
		std::uint16_t const entry = std::uint16_t((s << 5) | length);
		for (std::uint32_t i = first; i <= last; ++i)
			m_lookup[i] = entry;
	}
	return true;
}

// Reads code lengths as fixed-width fields with 1 as the escape: 1, 1 is a single length 1, and 1,
// v, n is v repeated n + 3 times. The fields 1, 8, 2 thus set five symbols to length 8.
bool huffman_decoder::import_rle(bit_reader &bits)
{
	int const field = (m_max_bits >= 16) ? 5 : (m_max_bits >= 8) ? 4 : 3;
	unsigned current = 0;
	while (current < m_symbols)
	{
		unsigned value = bits.read(field);
		if (value != 1)
		{
			m_lengths[current++] = std::uint8_t(value);
			continue;
		}
		value = bits.read(field);
		if (value == 1)
		{
			m_lengths[current++] = 1;
			continue;
		}
		unsigned const count = bits.read(field) + 3;
		// A run may not pass the last symbol; import_packed clips such a run instead.
		if (count > m_symbols - current)
			return false;
		for (unsigned i = 0; i < count; ++i)
			m_lengths[current++] = std::uint8_t(value);
	}
	// One test after the loop is enough, since each pass sets at least one length and the loop
	// ends even on exhausted input.
	if (bits.overflow())
		return false;
	return build();
}

// Reads the code lengths through a second, smaller Huffman tree whose own lengths come first as
// three-bit fields.
bool huffman_decoder::import_packed(bit_reader &bits)
{
	huffman_decoder small(24, 6);
	small.m_lengths[0] = std::uint8_t(bits.read(3));
	unsigned const start = bits.read(3) + 1;
	bool ended = false;
	for (unsigned index = 1; index < 24; ++index)
	{
		// Skipped positions take no bits from the stream and keep length 0.
		if (index < start || ended)
			continue;
		unsigned const value = bits.read(3);
		// Seven can serve as the end mark because the small tree allows lengths up to 6 only.
		if (value == 7)
			ended = true;
		else
			small.m_lengths[index] = std::uint8_t(value);
	}
	if (bits.overflow() || !small.build())
		return false;

	// Width of the long-run field, taken from the symbol count: 256 symbols give 247, which needs
	// 8 bits.
	int full_bits = 0;
	for (unsigned temp = m_symbols > 9 ? m_symbols - 9 : 0; temp; temp >>= 1)
		++full_bits;
	if (full_bits < 1)
		full_bits = 1;

	unsigned last = 0;
	unsigned current = 0;
	while (current < m_symbols)
	{
		unsigned const value = small.decode(bits);
		if (small.error() || bits.overflow())
			return false;
		if (value)
		{
			// Symbol v stands for length v - 1, as 0 is taken by the repeat code; symbol 1
			// therefore marks an unused entry.
			last = value - 1;
			m_lengths[current++] = std::uint8_t(last);
			continue;
		}
		// Three bits give runs of 2 to 8. The top value, 9, adds the long field, so 7 followed by
		// 20 repeats the last length 29 times. A run before any literal repeats 0.
		unsigned count = bits.read(3) + 2;
		if (count == 9)
			count += bits.read(full_bits);
		for (; count && current < m_symbols; --count)
			m_lengths[current++] = std::uint8_t(last);
	}
	if (bits.overflow())
		return false;
	return build();
}

// ---------------------------------------------------------------- CRC-16

std::uint16_t crc16(std::uint16_t crc, std::uint8_t const *data, std::size_t length)
{
	// Built once on first use. Entry i is the remainder left by byte i under polynomial 0x1021,
	// high bit first.
	static auto const table = []
	{
		struct t { std::uint16_t v[256]; } result{};
		for (unsigned i = 0; i < 256; ++i)
		{
			std::uint16_t c = std::uint16_t(i << 8);
			for (int b = 0; b < 8; ++b)
				c = std::uint16_t((c & 0x8000) ? ((c << 1) ^ 0x1021) : (c << 1));
			result.v[i] = c;
		}
		return result;
	}();
	// There is no final inversion, so a result can be passed back in as crc to continue over the
	// next piece.
	for (std::size_t i = 0; i < length; ++i)
		crc = std::uint16_t((crc << 8) ^ table.v[((crc >> 8) ^ data[i]) & 0xff]);
	return crc;
}

// ---------------------------------------------------------------- ECC

namespace {

// Tables over GF(256) with polynomial 0x11d: mul2 doubles a value and inv3 divides it by 3.
struct gf_tables
{
	std::uint8_t mul2[256];
	std::uint8_t inv3[256];
};

gf_tables const &gf()
{
	static gf_tables const tables = []
	{
		gf_tables t{};
		for (unsigned x = 0; x < 256; ++x)
		{
			unsigned const m = (x << 1) ^ ((x & 0x80) ? 0x11d : 0);
			t.mul2[x] = std::uint8_t(m);
			// In this field x ^ 2x is 3x, so the product indexes its own origin. For x = 0x80, 2x
			// is 0x1d and 3x is 0x9d, so inv3[0x9d] is 0x80.
			t.inv3[std::uint8_t(x ^ m)] = std::uint8_t(x);
		}
		return t;
	}();
	return tables;
}

// In mode 2 the four header bytes at 12 to 15 count as zero in the parity.
inline std::uint8_t ecc_source(std::uint8_t const *sector, unsigned offset, bool mode2)
{
	return (mode2 && offset < 16) ? 0 : sector[offset];
}

// Computes the two parity bytes of one codeword. Here c is the plain XOR of the data and a the sum
// weighted by powers of two, built by doubling at each step.
void ecc_pair(std::uint8_t const *sector, unsigned const *offsets, unsigned count, bool mode2,
		std::uint8_t &first, std::uint8_t &second)
{
	gf_tables const &t = gf();
	std::uint8_t a = 0, c = 0;
	for (unsigned k = 0; k < count; ++k)
	{
		std::uint8_t const b = ecc_source(sector, offsets[k], mode2);
		a = t.mul2[a ^ b];
		c ^= b;
	}
	// The parities must satisfy first ^ second = c and 2 * first ^ second = 2 * a. Adding the two
	// leaves 3 * first = 2 * a ^ c, hence the division by 3.
	first = t.inv3[t.mul2[a] ^ c];
	second = first ^ c;
}

} // anonymous namespace

// Rewrites bytes 2076 to 2351 of a raw 2352-byte sector from the bytes before them. Header and
// data must already be in place, as byte 15 selects the mode.
void ecc_generate(std::uint8_t *sector)
{
	bool const mode2 = sector[15] == 2;
	unsigned offsets[43];
	for (unsigned i = 0; i < 86; ++i)
	{
		// P parity: 86 columns of 24 bytes, 86 apart, covering bytes 12 to 2075.
		for (unsigned j = 0; j < 24; ++j)
			offsets[j] = 12 + 86 * j + i;
		ecc_pair(sector, offsets, 24, mode2, sector[2076 + i], sector[2162 + i]);
	}
	// Q parity must come second, because its codewords run over bytes 12 to 2247 and so include
	// the P bytes just written.
	for (unsigned i = 0; i < 52; ++i)
	{
		// Diagonals step by 88 and wrap within 2236 bytes: for i = 0, j = 25 gives 2212 and j = 26
		// wraps to 64.
		for (unsigned j = 0; j < 43; ++j)
			offsets[j] = 12 + (((i / 2) * 86 + (i % 2) + 88 * j) % 2236);
		ecc_pair(sector, offsets, 43, mode2, sector[2248 + i], sector[2300 + i]);
	}
}

// ---------------------------------------------------------------- codecs

namespace {

// Compile-time constants, since decode_hunk uses the tags as case labels.
constexpr std::uint32_t TAG_ZLIB = make_tag('z', 'l', 'i', 'b');
constexpr std::uint32_t TAG_LZMA = make_tag('l', 'z', 'm', 'a');
constexpr std::uint32_t TAG_ZSTD = make_tag('z', 's', 't', 'd');
constexpr std::uint32_t TAG_HUFF = make_tag('h', 'u', 'f', 'f');
constexpr std::uint32_t TAG_FLAC = make_tag('f', 'l', 'a', 'c');
constexpr std::uint32_t TAG_CDZL = make_tag('c', 'd', 'z', 'l');
constexpr std::uint32_t TAG_CDLZ = make_tag('c', 'd', 'l', 'z');
constexpr std::uint32_t TAG_CDZS = make_tag('c', 'd', 'z', 's');
constexpr std::uint32_t TAG_CDFL = make_tag('c', 'd', 'f', 'l');
constexpr std::uint32_t TAG_AVHU = make_tag('a', 'v', 'h', 'u');

// One frame is a 2352-byte raw sector followed by 96 bytes of subcode.
constexpr unsigned CD_FRAME = 2448;
constexpr unsigned CD_DATA = 2352;
constexpr unsigned CD_SUB = 96;

// Raw DEFLATE that must give exactly length bytes and nothing more.
int inflate_exact(std::uint8_t const *src, std::size_t srclen, std::uint8_t *dest, std::size_t length)
{
	// Negative window bits select raw DEFLATE, with no zlib header or checksum around it.
	std::unique_ptr<rinflate_stream, void (*)(rinflate_stream *)> s(rinflate_new(-15), rinflate_free);
	if (!s)
		return RCHD_ERROR_MEMORY;
	rinflate_set_in(s.get(), src, srclen);
	rinflate_set_out(s.get(), dest, length);
	std::size_t written = 0;
	int result = rinflate_process(s.get(), nullptr, &written);
	if (result == RINFLATE_ERROR || written != length)
		return RCHD_ERROR_DATA;
	if (result != RINFLATE_END)
	{
		// output full: the stream must not hold more
		std::uint8_t extra;
		std::size_t more = 0;
		// A one-byte spare buffer lets the decoder run on past the full output; a byte landing
		// there means the stream is too long.
		rinflate_set_out(s.get(), &extra, 1);
		result = rinflate_process(s.get(), nullptr, &more);
		if (result == RINFLATE_ERROR || more)
			return RCHD_ERROR_DATA;
	}
	return RCHD_OK;
}

int lzma_exact(std::uint8_t const *src, std::size_t srclen, std::uint8_t *dest, std::size_t length)
{
	// The dictionary size is not stored with the hunk, so it is derived from the output length as
	// the next power of two, at least 2048 and at most 1 << 30. For 18816 bytes it is 32768.
	std::uint64_t dict = 2048;
	while (dict < length && dict < (std::uint64_t(1) << 30))
		dict <<= 1;
	// Standard LZMA property bytes: 0x5d packs lc = 3, lp = 0, pb = 2, and the dictionary size
	// follows in little-endian order.
	std::uint8_t const props[5] = { 0x5d, std::uint8_t(dict), std::uint8_t(dict >> 8),
			std::uint8_t(dict >> 16), std::uint8_t(dict >> 24) };
	alignas(8) std::uint8_t decoder[RLZMA_DEC_SIZE];
	if (rlzma_dec_init(decoder, props))
		return RCHD_ERROR_DATA;
	return rlzma_dec_decode(decoder, dest, length, src, srclen) ? RCHD_ERROR_DATA : RCHD_OK;
}

int zstd_exact(std::uint8_t const *src, std::size_t srclen, std::uint8_t *dest, std::size_t length)
{
	std::size_t const result = ZSTD_decompress(dest, length, src, srclen);
	// Running out of memory is told apart from bad data, so that a good hunk is not reported as
	// damaged.
	if (ZSTD_isError(result))
		return (ZSTD_getErrorCode(result) == ZSTD_error_memory_allocation) ? RCHD_ERROR_MEMORY : RCHD_ERROR_DATA;
	return (result == length) ? RCHD_OK : RCHD_ERROR_DATA;
}

// One tree at the front, then one code per output byte. Errors are looked at after the loop, so
// dest may hold meaningless bytes on failure.
int huff_decode(std::uint8_t const *src, std::size_t srclen, std::uint8_t *dest, std::size_t length)
{
	bit_reader bits(src, srclen);
	huffman_decoder tree(256, 16);
	if (!tree.import_packed(bits))
		return RCHD_ERROR_DATA;
	for (std::size_t i = 0; i < length; ++i)
		dest[i] = std::uint8_t(tree.decode(bits));
	return (tree.error() || bits.overflow()) ? RCHD_ERROR_DATA : RCHD_OK;
}

// FLAC frames without a stream header: a STREAMINFO block is made up in
// front of them. Samples come out interleaved.
class flac_frames
{
public:
	// Keeps only a pointer to src, which must outlive the object. The channel count must match the
	// one given to decode.
	flac_frames(std::uint8_t const *src, std::size_t length, unsigned channels, unsigned block_size)
		: m_src(src), m_length(length)
	{
		std::memset(m_header, 0, sizeof(m_header));
		std::memcpy(m_header, "fLaC", 4);
		m_header[4] = 0x80;                  // last metadata block, STREAMINFO
		m_header[7] = 34;
		// STREAMINFO stores block sizes in 16 bits; the same value serves as minimum and maximum.
		// Fields left at zero (frame sizes, sample total, MD5) mean unknown.
		block_size = std::min(block_size, 65535u);
		m_header[8] = m_header[10] = std::uint8_t(block_size >> 8);
		m_header[9] = m_header[11] = std::uint8_t(block_size);
		std::uint32_t const rate = 44100;
		m_header[18] = std::uint8_t(rate >> 12);
		m_header[19] = std::uint8_t(rate >> 4);
		// Rate, channels - 1 and bits - 1 are packed as 20, 3 and 5 bits. For 44100 (0xac44) in
		// stereo, bytes 18 to 21 become 0a c4 42 f0.
		m_header[20] = std::uint8_t(((rate & 0x0f) << 4) | ((channels - 1) << 1) | 0);   // 16 bits: (15 >> 4)
		m_header[21] = std::uint8_t((15 & 0x0f) << 4);
	}

	// Decodes exactly samples sample frames into out (samples × channels).
	// consumed gets the data bytes the decoder used.
	int decode(std::int16_t *out, std::size_t samples, unsigned channels, std::size_t &consumed)
	{
		FLAC__StreamDecoder *const dec = FLAC__stream_decoder_new();
		if (!dec)
			return RCHD_ERROR_MEMORY;
		// Position and sample count are not reset here, so an object serves for one decode.
		m_out = out;
		m_capacity = samples;
		m_channels = channels;
		int result = RCHD_ERROR_DATA;
		if (FLAC__stream_decoder_init_stream(dec, &read_cb, nullptr, &tell_cb, nullptr, nullptr,
				&write_cb, nullptr, &error_cb, this) == FLAC__STREAM_DECODER_INIT_STATUS_OK
				&& FLAC__stream_decoder_process_until_end_of_metadata(dec))
		{
			while (m_produced < m_capacity && !m_failed)
			{
				std::size_t const before = m_produced;
				std::size_t const before_pos = m_position;
				if (!FLAC__stream_decoder_process_single(dec))
					break;
				FLAC__StreamDecoderState const state = FLAC__stream_decoder_get_state(dec);
				if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED)
					break;
				// A call that neither yields samples nor pulls input would repeat for ever, so it
				// ends the loop.
				if (m_produced == before && m_position == before_pos)
					break;
			}
			// The decoder reads ahead, so m_position may lie past the last frame. The decode
			// position is exact but counts the made-up header: 1042 means 1000 data bytes used.
			FLAC__uint64 position = 0;
			if (!m_failed && m_produced == m_capacity
					&& FLAC__stream_decoder_get_decode_position(dec, &position)
					&& position >= sizeof(m_header) && position - sizeof(m_header) <= m_length)
			{
				consumed = std::size_t(position - sizeof(m_header));
				result = RCHD_OK;
			}
		}
		FLAC__stream_decoder_delete(dec);
		return result;
	}

private:
	// Serves the made-up header and then the source as one continuous stream, with m_position
	// counting through both.
	static FLAC__StreamDecoderReadStatus read_cb(FLAC__StreamDecoder const *, FLAC__byte buffer[], std::size_t *bytes, void *client)
	{
		auto &self = *static_cast<flac_frames *>(client);
		std::size_t const total = sizeof(self.m_header) + self.m_length;
		std::size_t count = 0;
		while (count < *bytes && self.m_position < total)
		{
			if (self.m_position < sizeof(self.m_header))
				buffer[count++] = self.m_header[self.m_position++];
			else
			{
				std::size_t const n = std::min(*bytes - count, total - self.m_position);
				std::memcpy(buffer + count, self.m_src + (self.m_position - sizeof(self.m_header)), n);
				count += n;
				self.m_position += n;
			}
		}
		*bytes = count;
		return count ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
	}

	// Needed by the decode position query, which fails without a tell callback.
	static FLAC__StreamDecoderTellStatus tell_cb(FLAC__StreamDecoder const *, FLAC__uint64 *offset, void *client)
	{
		*offset = static_cast<flac_frames *>(client)->m_position;
		return FLAC__STREAM_DECODER_TELL_STATUS_OK;
	}

	static FLAC__StreamDecoderWriteStatus write_cb(FLAC__StreamDecoder const *, FLAC__Frame const *frame,
			FLAC__int32 const *const buffer[], void *client)
	{
		auto &self = *static_cast<flac_frames *>(client);
		unsigned const blocksize = frame->header.blocksize;
		// A frame that would run past the wanted samples fails the decode instead of being cut,
		// which keeps writes inside out.
		if (frame->header.channels != self.m_channels || frame->header.bits_per_sample != 16
				|| blocksize > self.m_capacity - self.m_produced)
		{
			self.m_failed = true;
			return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
		}
		std::int16_t *dest = self.m_out + self.m_produced * self.m_channels;
		for (unsigned i = 0; i < blocksize; ++i)
			for (unsigned c = 0; c < self.m_channels; ++c)
				*dest++ = std::int16_t(buffer[c][i]);
		self.m_produced += blocksize;
		return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
	}

	// Any reported error is final: it stops the loop in decode and voids the samples already
	// written.
	static void error_cb(FLAC__StreamDecoder const *, FLAC__StreamDecoderErrorStatus, void *client)
	{
		static_cast<flac_frames *>(client)->m_failed = true;
	}

	std::uint8_t m_header[42];
	std::uint8_t const *m_src;
	std::size_t m_length;
	std::size_t m_position = 0;
	std::int16_t *m_out = nullptr;
	// Counted in samples per channel, as is m_produced; out holds m_channels times as many values.
	std::size_t m_capacity = 0;
	std::size_t m_produced = 0;
	unsigned m_channels = 2;
	bool m_failed = false;
};

int flac_hunk(std::uint8_t const *src, std::size_t srclen, std::uint8_t *dest, std::uint32_t hunk_bytes)
{
	// The first byte selects the byte order of the output, and a stereo 16-bit sample takes four
	// bytes.
	if (srclen < 1 || (src[0] != 'L' && src[0] != 'B') || (hunk_bytes % 4))
		return RCHD_ERROR_DATA;
	bool const big = src[0] == 'B';
	std::size_t const samples = hunk_bytes / 4;
	std::unique_ptr<std::int16_t[]> pcm(new (std::nothrow) std::int16_t[samples * 2]);
	if (!pcm)
		return RCHD_ERROR_MEMORY;
	std::size_t consumed = 0;
	flac_frames frames(src + 1, srclen - 1, 2, unsigned(std::min<std::size_t>(samples, 65535)));
	int const result = frames.decode(pcm.get(), samples, 2, consumed);
	if (result)
		return result;
	// Writes bytes by shifting, so the host's own order does not matter. Sample 0x1234 becomes 12
	// 34 for 'B' and 34 12 for 'L'.
	for (std::size_t i = 0; i < samples * 2; ++i)
	{
		std::uint16_t const v = std::uint16_t(pcm[i]);
		dest[i * 2 + (big ? 0 : 1)] = std::uint8_t(v >> 8);
		dest[i * 2 + (big ? 1 : 0)] = std::uint8_t(v);
	}
	return RCHD_OK;
}

// Interleaves sector data and subcode back into frames. A null ecc leaves the sectors as they were
// decoded.
void restore_frames(std::uint8_t const *data, std::uint8_t const *sub, std::uint8_t const *ecc,
		unsigned frames, std::uint8_t *dest)
{
	static std::uint8_t const sync[12] = { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 };
	for (unsigned i = 0; i < frames; ++i)
	{
		std::uint8_t *const frame = dest + std::size_t(i) * CD_FRAME;
		std::memcpy(frame, data + std::size_t(i) * CD_DATA, CD_DATA);
		std::memcpy(frame + CD_DATA, sub + std::size_t(i) * CD_SUB, CD_SUB);
		// One bit per frame, lowest bit first: frame 10 is bit 2 of byte 1. A set bit means sync
		// and parity are recomputed over whatever the data held there.
		if (ecc && (ecc[i / 8] & (1 << (i % 8))))
		{
			std::memcpy(frame, sync, sizeof(sync));
			ecc_generate(frame);
		}
	}
}

// Works on whole frames only. dest is written last, by restore_frames, so a failed decode leaves
// it untouched.
int cd_hunk(std::uint32_t tag, std::uint8_t const *src, std::size_t srclen, std::uint8_t *dest, std::uint32_t hunk_bytes)
{
	if (hunk_bytes < CD_FRAME || (hunk_bytes % CD_FRAME))
		return RCHD_ERROR_DATA;
	unsigned const frames = hunk_bytes / CD_FRAME;
	std::size_t const data_bytes = std::size_t(frames) * CD_DATA;
	std::size_t const sub_bytes = std::size_t(frames) * CD_SUB;
	std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[data_bytes]);
	std::unique_ptr<std::uint8_t[]> sub(new (std::nothrow) std::uint8_t[sub_bytes]);
	if (!data || !sub)
		return RCHD_ERROR_MEMORY;

	if (tag == TAG_CDFL)
	{
		// The size is halved until it is at most 2352: 8 frames give 4704, then 2352. It only
		// fills STREAMINFO, as each FLAC frame carries its own block size.
		unsigned block = frames * 588;
		while (block > 2352)
			block /= 2;
		std::size_t const samples = std::size_t(frames) * 588;
		std::unique_ptr<std::int16_t[]> pcm(new (std::nothrow) std::int16_t[samples * 2]);
		if (!pcm)
			return RCHD_ERROR_MEMORY;
		std::size_t consumed = 0;
		flac_frames flac(src, srclen, 2, block);
		int const result = flac.decode(pcm.get(), samples, 2, consumed);
		if (result)
			return result;
		// Sector bytes hold the samples high byte first.
		for (std::size_t i = 0; i < samples * 2; ++i)
		{
			data[i * 2] = std::uint8_t(std::uint16_t(pcm[i]) >> 8);
			data[i * 2 + 1] = std::uint8_t(pcm[i]);
		}
		// No length is stored for the audio part, so the subcode is found by how many bytes the
		// FLAC decoder used.
		int const subresult = inflate_exact(src + consumed, srclen - consumed, sub.get(), sub_bytes);
		if (subresult)
			return subresult;
		restore_frames(data.get(), sub.get(), nullptr, frames, dest);
		return RCHD_OK;
	}

	// Layout: ECC bitmap, big-endian length of the sector stream, sector stream, subcode stream.
	// Eight frames (19584 bytes) need 1 + 2 header bytes; 27 frames (66096 bytes) need 4 + 3.
	std::size_t const ecc_bytes = (frames + 7) / 8;
	std::size_t const length_bytes = (hunk_bytes < 65536) ? 2 : 3;
	std::size_t const header = ecc_bytes + length_bytes;
	if (srclen < header)
		return RCHD_ERROR_DATA;
	std::size_t coded = (std::size_t(src[ecc_bytes]) << 8) | src[ecc_bytes + 1];
	if (length_bytes == 3)
		coded = (coded << 8) | src[ecc_bytes + 2];
	// The header test above keeps this subtraction from wrapping.
	if (coded > srclen - header)
		return RCHD_ERROR_DATA;
	std::uint8_t const *const base = src + header;
	std::uint8_t const *const subsrc = base + coded;
	std::size_t const sublen = srclen - header - coded;

	int result;
	if (tag == TAG_CDZL)
		result = inflate_exact(base, coded, data.get(), data_bytes);
	else if (tag == TAG_CDLZ)
		result = lzma_exact(base, coded, data.get(), data_bytes);
	else
		result = zstd_exact(base, coded, data.get(), data_bytes);
	if (result)
		return result;
	// Only the zstd variant packs its subcode with zstd; the LZMA one uses DEFLATE like the zlib
	// one.
	result = (tag == TAG_CDZS) ? zstd_exact(subsrc, sublen, sub.get(), sub_bytes)
			: inflate_exact(subsrc, sublen, sub.get(), sub_bytes);
	if (result)
		return result;
	// The bitmap sits at the very start of the source, so src itself is passed.
	restore_frames(data.get(), sub.get(), src, frames, dest);
	return RCHD_OK;
}

// ---------------------------------------------------------------- A/V

inline std::uint16_t be16(std::uint8_t const *p) { return std::uint16_t((p[0] << 8) | p[1]); }

// Source header: metadata size, channel count, then big-endian samples, width, height and tree
// size, then one 16-bit coded length per channel. The output is a 12-byte "chav" header, metadata,
// audio channel by channel, then video at two bytes per pixel.
int avhu_hunk(std::uint8_t const *src, std::size_t srclen, std::uint8_t *dest, std::uint32_t hunk_bytes)
{
	if (srclen < 10)
		return RCHD_ERROR_DATA;
	unsigned const meta = src[0];
	unsigned const channels = src[1];
	unsigned const samples = be16(src + 2);
	unsigned const width = be16(src + 4);
	unsigned const height = be16(src + 6);
	unsigned const tree_size = be16(src + 8);
	// Two pixels share one Cb and one Cr byte, so the width must be even.
	if (channels < 1 || channels > 16 || (width & 1))
		return RCHD_ERROR_DATA;
	std::size_t const header = 10 + 2 * std::size_t(channels);
	if (srclen < header)
		return RCHD_ERROR_DATA;

	// The full output size is checked before the first write, and the loops below rely on it.
	std::size_t const out_size = 12 + meta + std::size_t(channels) * samples * 2 + std::size_t(width) * height * 2;
	if (out_size > hunk_bytes)
		return RCHD_ERROR_DATA;
	// Clears the whole hunk, so the space after the picture reads as zero.
	std::memset(dest, 0, hunk_bytes);
	std::memcpy(dest, "chav", 4);
	dest[4] = std::uint8_t(meta);
	dest[5] = std::uint8_t(channels);
	// Samples, width and height are already big-endian and are copied as they stand.
	std::memcpy(dest + 6, src + 2, 6);
	std::uint8_t *out = dest + 12;

	std::size_t pos = header;
	if (meta > srclen - pos)
		return RCHD_ERROR_DATA;
	std::memcpy(out, src + pos, meta);
	out += meta;
	pos += meta;

	// audio
	std::size_t total_audio = 0;
	// Checking the sum of the channel lengths against the source later covers each channel's slice
	// at once.
	for (unsigned c = 0; c < channels; ++c)
		total_audio += be16(src + 10 + 2 * c);
	std::unique_ptr<huffman_decoder> high, low;
	// The tree size also selects the audio coding: 0 is plain 16-bit deltas, 0xffff is FLAC per
	// channel, and any other value is the byte size of two Huffman trees.
	if (tree_size != 0 && tree_size != 0xffff)
	{
		if (tree_size > srclen - pos)
			return RCHD_ERROR_DATA;
		bit_reader bits(src + pos, tree_size);
		high = std::make_unique<huffman_decoder>(256, 16);
		low = std::make_unique<huffman_decoder>(256, 16);
		if (!high->import_rle(bits))
			return RCHD_ERROR_DATA;
		bits.flush();
		if (!low->import_rle(bits) || bits.overflow())
			return RCHD_ERROR_DATA;
		// Moves by the stated size, not by the bits the trees used.
		pos += tree_size;
	}
	if (total_audio > srclen - pos)
		return RCHD_ERROR_DATA;
	for (unsigned c = 0; c < channels; ++c)
	{
		std::size_t const length = be16(src + 10 + 2 * c);
		std::uint8_t const *const in = src + pos;
		std::uint8_t *const chan = out + std::size_t(c) * samples * 2;
		if (tree_size == 0xffff)
		{
			std::unique_ptr<std::int16_t[]> pcm(new (std::nothrow) std::int16_t[samples ? samples : 1]);
			if (!pcm)
				return RCHD_ERROR_MEMORY;
			std::size_t consumed = 0;
			if (samples)
			{
				flac_frames flac(in, length, 1, samples);
				int const result = flac.decode(pcm.get(), samples, 1, consumed);
				if (result)
					return result;
			}
			for (unsigned i = 0; i < samples; ++i)
			{
				chan[i * 2] = std::uint8_t(std::uint16_t(pcm[i]) >> 8);
				chan[i * 2 + 1] = std::uint8_t(pcm[i]);
			}
		}
		else if (tree_size)
		{
			bit_reader bits(in, length);
			// Deltas start from zero in each channel.
			std::uint16_t prev = 0;
			for (unsigned i = 0; i < samples; ++i)
			{
				unsigned const h = high->decode(bits);
				unsigned const l = low->decode(bits);
				// The high byte is coded before the low one, and the sum wraps at 16 bits: 0xfff0
				// plus 0x0020 gives 0x0010.
				prev = std::uint16_t(prev + ((h << 8) | l));
				chan[i * 2] = std::uint8_t(prev >> 8);
				chan[i * 2 + 1] = std::uint8_t(prev);
			}
			if (high->error() || low->error() || bits.overflow())
				return RCHD_ERROR_DATA;
		}
		else
		{
			if (length < std::size_t(samples) * 2)
				return RCHD_ERROR_DATA;
			std::uint16_t prev = 0;
			for (unsigned i = 0; i < samples; ++i)
			{
				prev = std::uint16_t(prev + be16(in + 2 * i));
				chan[i * 2] = std::uint8_t(prev >> 8);
				chan[i * 2 + 1] = std::uint8_t(prev);
			}
		}
		pos += length;
	}
	out += std::size_t(channels) * samples * 2;

	// video
	if (!width || !height)
		return RCHD_OK;
	// At least one byte must remain, as the bit reader starts one byte further on.
	if (pos >= srclen)
		return RCHD_ERROR_DATA;
	bit_reader bits(src + pos + 1, srclen - pos - 1);
	huffman_decoder ytree(272, 16), cbtree(272, 16), crtree(272, 16);
	if (!ytree.import_rle(bits))
		return RCHD_ERROR_DATA;
	bits.flush();
	if (!cbtree.import_rle(bits))
		return RCHD_ERROR_DATA;
	bits.flush();
	if (!crtree.import_rle(bits))
		return RCHD_ERROR_DATA;
	bits.flush();
	// Indexed by position in the four-byte group Y, Cb, Y, Cr; both Y positions use one tree.
	huffman_decoder *const trees[4] = { &ytree, &cbtree, &ytree, &crtree };
	std::uint8_t last[4] = {};     // Y (shared by both Y slots), Cb, -, Cr
	unsigned const slot_of[4] = { 0, 1, 0, 3 };
	for (unsigned row = 0; row < height; ++row)
	{
		// Repeat counts start afresh on each row, so a run is cut at the row's end, while the
		// values in last carry over to the next row.
		unsigned repeat[4] = {};
		std::uint8_t *line = out + std::size_t(row) * width * 2;
		for (unsigned x = 0; x < width * 2; ++x)
		{
			unsigned const comp = x & 3;
			unsigned const slot = slot_of[comp];
			// Y has one repeat count for both of its slots
			unsigned &rep = repeat[slot];
			if (rep)
				--rep;
			else
			{
				// Symbols below 256 are deltas that wrap at 8 bits. Symbols 256 to 263 repeat the
				// last value 8 to 15 times, and 264 to 271 repeat it 16 to 2048 times. The current
				// byte is one of them, hence the - 1: symbol 256 leaves rep at 7.
				unsigned const s = trees[comp]->decode(bits);
				if (s < 256)
					last[slot] = std::uint8_t(last[slot] + s);
				else
					rep = ((s < 264) ? (s - 248) : (16u << (s - 264))) - 1;
			}
			line[x] = last[slot];
		}
	}
	// Checked once for the whole picture; on failure dest already holds partly decoded rows.
	if (ytree.error() || cbtree.error() || crtree.error() || bits.overflow())
		return RCHD_ERROR_DATA;
	return RCHD_OK;
}

} // anonymous namespace

// dest must have room for hunk_bytes. A negative result may leave it partly written, depending on
// the codec.
int decode_hunk(std::uint32_t tag, std::uint8_t const *src, std::size_t length,
		std::uint8_t *dest, std::uint32_t hunk_bytes)
{
	switch (tag)
	{
	case 0:
		// Tag 0 is a stored hunk, which must have exactly the hunk size.
		if (length != hunk_bytes)
			return RCHD_ERROR_DATA;
		std::memcpy(dest, src, length);
		return RCHD_OK;
	case TAG_ZLIB: return inflate_exact(src, length, dest, hunk_bytes);
	case TAG_LZMA: return lzma_exact(src, length, dest, hunk_bytes);
	case TAG_ZSTD: return zstd_exact(src, length, dest, hunk_bytes);
	case TAG_HUFF: return huff_decode(src, length, dest, hunk_bytes);
	case TAG_FLAC: return flac_hunk(src, length, dest, hunk_bytes);
	case TAG_CDZL:
	case TAG_CDLZ:
	case TAG_CDZS:
	case TAG_CDFL: return cd_hunk(tag, src, length, dest, hunk_bytes);
	case TAG_AVHU: return avhu_hunk(src, length, dest, hunk_bytes);
	default: return RCHD_ERROR_UNSUPPORTED;
	}
}

} // namespace rchd
