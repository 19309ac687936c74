/*
 * Builds CHD images of versions 1 to 5 in memory, along with the hunk codecs, AV payloads, sector
 * parity and patterned data that go into them. write_v5, write_v34 and write_v12 cut the image
 * data into hunks with hunk_of, append them coded or plain behind space kept for the header, and
 * fill in the header last, once the offsets are known. The two older layouts also reserve their
 * map ahead of the hunks, while v5 puts its map behind them. The huff codec, the v5 map and the AV
 * coders all write through huffman_code and bits_out, so a change in code assignment or bit order
 * reaches all of them.
 */
#include "util/disc/chd_writer.h"

#include "util/hash_values.h"

#include <FLAC/stream_encoder.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>

namespace chdtest {

namespace {

// A raw CD frame is 2352 sector bytes followed by 96 subcode bytes; cd_encode splits the two and
// compresses them apart.
constexpr std::uint32_t CD_FRAME = 2448;
constexpr std::uint32_t CD_DATA = 2352;
constexpr std::uint32_t CD_SUB = 96;


class bits_out
{
public:
	// Appends the low count bits of value, highest first, filling each byte from its top bit. A
	// zero byte is added only when its first bit is due, so the unused tail of the last byte reads
	// as zeros.
	void put(std::uint64_t value, int count)
	{
		for (int i = count - 1; i >= 0; --i)
		{
			if (!(m_bits & 7))
				m_data.push_back(0);
			if ((value >> i) & 1)
				m_data.back() |= std::uint8_t(0x80 >> (m_bits & 7));
			++m_bits;
		}
	}
	// Moves to the next byte boundary without adding a byte; the next put() then opens a fresh
	// one. On a boundary it changes nothing.
	void flush() { m_bits = (m_bits + 7) & ~std::size_t(7); }
	bytes const &data() const { return m_data; }

private:
	bytes m_data;
	std::size_t m_bits = 0;
};

// Width of the smallest field that holds value: 5000 needs 13 bits, 255 needs 8. Zero gives 0, and
// a put() of 0 bits writes nothing, so a map field whose maximum is 0 takes no room.
int bits_for(std::uint64_t value)
{
	int n = 0;
	while (value)
	{
		++n;
		value >>= 1;
	}
	return n;
}

// Canonical code over the used symbols: a complete tree of two lengths.
struct huffman_code
{
	// Bits per symbol. 0 marks a symbol without a code, and put() on such a symbol writes nothing
	// at all.
	std::vector<std::uint8_t> lengths;
	std::vector<std::uint32_t> codes;

	explicit huffman_code(std::vector<bool> const &used)
		: lengths(used.size(), 0), codes(used.size(), 0)
	{
		std::vector<unsigned> symbols;
		for (unsigned s = 0; s < used.size(); ++s)
			if (used[s])
				symbols.push_back(s);
		// With nothing in use symbol 0 is coded anyway, so a map of zero hunks or an empty picture
		// still has a tree to write.
		if (symbols.empty())
			symbols.push_back(0);
		unsigned const n = unsigned(symbols.size());
		// A lone symbol needs an explicit one-bit code: the general rule would give it k = 0, a
		// length that means unused.
		if (n == 1)
			lengths[symbols[0]] = 1;
		else
		{
			int k = 0;
			while ((2u << k) <= n)
				++k;
			// 2^k <= n < 2^(k+1): the first ones get k bits, the rest k + 1
			unsigned const longer = (n == (1u << k)) ? 0 : 2 * (n - (1u << k));
			// With n = 5, k is 2 and longer is 2: the first three symbols get 2 bits and the last
			// two get 3, which fills the code space exactly (3/4 + 2/8 = 1).
			for (unsigned i = 0; i < n; ++i)
				lengths[symbols[i]] = std::uint8_t((i < n - longer) ? k : k + 1);
		}
		// canonical assignment, longest first
		std::uint32_t histogram[33] = {};
		for (auto l : lengths)
			++histogram[l];
		std::uint32_t start = 0;
		// Turns each count into the first code of that length. For the five symbols above, the
		// 3-bit codes start at 0 (000, 001), then (0 + 2) >> 1 = 1 starts the 2-bit codes (01, 10,
		// 11). The loop stops before length 0, so unused symbols have no part in it.
		for (int l = 32; l > 0; --l)
		{
			std::uint32_t const next = (start + histogram[l]) >> 1;
			histogram[l] = start;
			start = next;
		}
		for (unsigned s = 0; s < used.size(); ++s)
			if (lengths[s])
				codes[s] = histogram[lengths[s]]++;
	}

	void put(bits_out &out, unsigned symbol) const { out.put(codes[symbol], lengths[symbol]); }

	// Run-length form; field of 3, 4 or 5 bits by the tree's maximum.
	void put_rle(bits_out &out, unsigned max_bits) const
	{
		// Both ends must agree on max_bits, since it alone sets the field width: the v5 map passes
		// 8 for 4-bit fields, the AV trees pass 16 for 5-bit ones.
		int const field = (max_bits >= 16) ? 5 : (max_bits >= 8) ? 4 : 3;
		for (std::size_t i = 0; i < lengths.size();)
		{
			std::size_t run = 1;
			// The cap of 18 keeps run - 3 at 15 or less, which fits in four bits.
			while (i + run < lengths.size() && lengths[i + run] == lengths[i] && run < 18)
				++run;
			unsigned const l = lengths[i];
			// The value 1 is the escape. A run of 3 to 18 equal lengths becomes 1, length, run -
			// 3, so seven zeros are written as 1, 0, 4. A real length of 1 is therefore written as
			// 1, 1, one at a time and never as a run, and runs of one or two are written out
			// plainly.
			if (l != 1 && run >= 3)
			{
				out.put(1, field);
				out.put(l, field);
				out.put(run - 3, field);
				i += run;
			}
			else if (l == 1)
			{
				out.put(1, field);
				out.put(1, field);
				++i;
			}
			else
			{
				out.put(l, field);
				++i;
			}
		}
	}
};

// The negative window size selects raw deflate, with no zlib header or checksum around it. The
// buffer is sized from deflateBound, so a single Z_FINISH call must end the stream and any other
// result is an error.
bytes deflate_raw(std::uint8_t const *data, std::size_t length)
{
	z_stream z{};
	if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
		throw std::runtime_error("deflateInit2");
	bytes out(deflateBound(&z, uLong(length)) + 16);
	z.next_in = const_cast<Bytef *>(data);
	z.avail_in = uInt(length);
	z.next_out = out.data();
	z.avail_out = uInt(out.size());
	if (deflate(&z, Z_FINISH) != Z_STREAM_END)
		throw std::runtime_error("deflate");
	out.resize(z.total_out);
	deflateEnd(&z);
	return out;
}

// The raw encoder writes no header, so a decoder has to be set up with the same lc, lp, pb and a
// dictionary large enough; none of them can be read from the output.
bytes lzma_raw(std::uint8_t const *data, std::size_t length)
{
	lzma_options_lzma opts;
	lzma_lzma_preset(&opts, 6);
	// liblzma's encoder takes no dictionary below 4 KiB
	std::uint32_t dict = 4096;
	// Picks the smallest power of two that covers the input: 9792 bytes give 16384.
	while (dict < length)
		dict <<= 1;
	opts.dict_size = dict;
	opts.lc = 3;
	opts.lp = 0;
	opts.pb = 2;
	lzma_filter filters[2] = { { LZMA_FILTER_LZMA1, &opts }, { LZMA_VLI_UNKNOWN, nullptr } };
	lzma_stream s = LZMA_STREAM_INIT;
	if (lzma_raw_encoder(&s, filters) != LZMA_OK)
		throw std::runtime_error("lzma_raw_encoder");
	bytes out(length + length / 2 + 1024);
	s.next_in = data;
	s.avail_in = length;
	s.next_out = out.data();
	s.avail_out = out.size();
	lzma_ret r;
	do
		r = lzma_code(&s, LZMA_FINISH);
	while (r == LZMA_OK);
	if (r != LZMA_STREAM_END)
		throw std::runtime_error("lzma_code");
	out.resize(s.total_out);
	lzma_end(&s);
	return out;
}

bytes zstd_frame(std::uint8_t const *data, std::size_t length)
{
	bytes out(ZSTD_compressBound(length));
	std::size_t const n = ZSTD_compress(out.data(), out.size(), data, length, 3);
	if (ZSTD_isError(n))
		throw std::runtime_error("ZSTD_compress");
	out.resize(n);
	return out;
}

// FLAC frames without the stream header.
bytes flac_frames(std::vector<FLAC__int32> const &interleaved, unsigned channels, unsigned block)
{
	// Receives the encoder's output through the client pointer. libFLAC calls write during
	// processing and again from finish, so the object must live until both are done.
	struct sink
	{
		bytes out;
		static FLAC__StreamEncoderWriteStatus write(FLAC__StreamEncoder const *, FLAC__byte const buffer[],
				std::size_t count, unsigned samples, unsigned, void *client)
		{
			// samples 0: the stream header and metadata, which are left out
			if (samples)
				static_cast<sink *>(client)->out.insert(static_cast<sink *>(client)->out.end(), buffer, buffer + count);
			return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
		}
	} s;
	FLAC__StreamEncoder *enc = FLAC__stream_encoder_new();
	FLAC__stream_encoder_set_channels(enc, channels);
	FLAC__stream_encoder_set_bits_per_sample(enc, 16);
	FLAC__stream_encoder_set_sample_rate(enc, 44100);
	FLAC__stream_encoder_set_blocksize(enc, block);
	FLAC__stream_encoder_set_compression_level(enc, 5);
	// Lifts the streamable subset's limits, so callers can use a whole hunk as one block.
	FLAC__stream_encoder_set_streamable_subset(enc, false);
	if (FLAC__stream_encoder_init_stream(enc, &sink::write, nullptr, nullptr, nullptr, &s) != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
		throw std::runtime_error("FLAC init");
	// libFLAC counts samples per channel here, hence the division of the interleaved total.
	if (!FLAC__stream_encoder_process_interleaved(enc, interleaved.data(), unsigned(interleaved.size() / channels)))
		throw std::runtime_error("FLAC process");
	// A last, partly filled block is encoded only by finish, so the output must not be taken
	// before this call.
	FLAC__stream_encoder_finish(enc);
	FLAC__stream_encoder_delete(enc);
	return s.out;
}

// Writes three things into one bit stream without padding between them: the small tree, the 256
// byte-code lengths coded with that tree, and then the hunk's bytes. The lengths are gathered as
// items first because the small tree depends on which symbols they use.
bytes huff_encode(bytes const &hunk)
{
	std::vector<bool> used(256, false);
	for (auto b : hunk)
		used[b] = true;
	huffman_code const code(used);

	// the 256 lengths as small-tree symbols: v = length + 1, 0 = repeat
	struct item { unsigned symbol; int extra_bits; std::uint32_t extra; };
	std::vector<item> items;
	for (std::size_t i = 0; i < 256;)
	{
		std::size_t run = 1;
		while (i + run < 256 && code.lengths[i + run] == code.lengths[i])
			++run;
		// The first length of a run is always spelled out, since symbol 0 can only repeat what
		// came before.
		items.push_back({ unsigned(code.lengths[i] + 1), 0, 0 });
		std::size_t rest = run - 1;
		while (rest >= 2)
		{
			// A repeat of 2 to 8 takes 3 bits holding c - 2, which is 0 to 6. The remaining value
			// 7 announces 8 more bits holding c - 9, for 9 to 264. A run of 31 leaves rest = 30,
			// so the extra bits are 7 and then 21.
			std::size_t const c = std::min<std::size_t>(rest, 9 + 255);
			if (c >= 9)
				items.push_back({ 0, 11, std::uint32_t((7 << 8) | (c - 9)) });
			else
				items.push_back({ 0, 3, std::uint32_t(c - 2) });
			rest -= c;
		}
		// Two is the shortest repeat, so a single leftover is spelled out again.
		if (rest)
			items.push_back({ unsigned(code.lengths[i] + 1), 0, 0 });
		i += run;
	}
	std::vector<bool> small_used(24, false);
	for (auto const &it : items)
		small_used[it.symbol] = true;
	huffman_code const small(small_used);

	bits_out out;
	out.put(small.lengths[0], 3);
	unsigned start = 1;
	while (start < 23 && !small.lengths[start])
		++start;
	out.put(start - 1, 3);
	unsigned last = start;
	for (unsigned s = start; s < 24; ++s)
		if (small.lengths[s])
			last = s;
	for (unsigned s = start; s <= last; ++s)
		out.put(small.lengths[s], 3);
	// 7 ends the list of small-tree lengths early and so cannot serve as a length. The tree has at
	// most four symbols in use (repeat, unused and two code lengths), which keeps its own lengths
	// at 2 or less.
	if (last < 23)
		out.put(7, 3);
	for (auto const &it : items)
	{
		small.put(out, it.symbol);
		if (it.extra_bits)
			out.put(it.extra, it.extra_bits);
	}
	for (auto b : hunk)
		code.put(out, b);
	return out.data();
}

// Reads 16-bit samples in the given byte order; an odd last byte is dropped. The step through
// int16_t extends the sign, so 0xffff becomes -1 and not 65535.
std::vector<FLAC__int32> samples_of(std::uint8_t const *data, std::size_t length, bool big)
{
	std::vector<FLAC__int32> s(length / 2);
	for (std::size_t i = 0; i < s.size(); ++i)
	{
		std::uint16_t const v = big ? std::uint16_t((data[2 * i] << 8) | data[2 * i + 1])
				: std::uint16_t((data[2 * i + 1] << 8) | data[2 * i]);
		s[i] = std::int16_t(v);
	}
	return s;
}

// True when the frame starts with the sync pattern and its parity is exactly what make_ecc would
// write. Only then can cd_encode blank those bytes without losing data.
bool frame_has_ecc(std::uint8_t const *frame)
{
	static std::uint8_t const sync[12] = { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 };
	if (std::memcmp(frame, sync, 12))
		return false;
	std::uint8_t copy[CD_DATA];
	std::memcpy(copy, frame, CD_DATA);
	// make_ecc changes nothing but the parity bytes, so the comparison below can differ only
	// there.
	make_ecc(copy);
	return !std::memcmp(copy, frame, CD_DATA);
}

// Sector data and subcode are gathered into two separate streams. The result for cdzl, cdlz and
// cdzs is a bitmap with one bit per frame, the length of the packed sector data, that data, then
// the packed subcode. Bytes beyond the last whole frame of the hunk are ignored.
bytes cd_encode(std::uint32_t codec, bytes const &hunk)
{
	std::uint32_t const frames = std::uint32_t(hunk.size() / CD_FRAME);
	bytes data(frames * CD_DATA), sub(frames * CD_SUB);
	bytes ecc((frames + 7) / 8, 0);
	for (std::uint32_t i = 0; i < frames; ++i)
	{
		std::uint8_t const *const frame = hunk.data() + i * CD_FRAME;
		std::memcpy(&data[i * CD_DATA], frame, CD_DATA);
		std::memcpy(&sub[i * CD_SUB], frame + CD_DATA, CD_SUB);
		if (codec != tag("cdfl") && frame_has_ecc(frame))
		{
			// Bit i, counted from the low end of byte i / 8, says that the sync and parity of
			// frame i were zeroed and must be rebuilt on decoding. Frame 9 is bit 1 of byte 1.
			ecc[i / 8] |= std::uint8_t(1 << (i % 8));
			std::memset(&data[i * CD_DATA], 0, 12);
			std::memset(&data[i * CD_DATA + 2076], 0, CD_DATA - 2076);
		}
	}
	if (codec == tag("cdfl"))
	{
		// 588 stereo samples make up a 2352-byte sector. The block is halved until it is at most
		// 2352: eight frames give 4704 and then 2352. This form has neither bitmap nor length
		// field, so the subcode simply follows the last FLAC frame.
		unsigned block = frames * 588;
		while (block > 2352)
			block /= 2;
		bytes out = flac_frames(samples_of(data.data(), data.size(), true), 2, block);
		bytes const s = deflate_raw(sub.data(), sub.size());
		out.insert(out.end(), s.begin(), s.end());
		return out;
	}
	bytes base = (codec == tag("cdzl")) ? deflate_raw(data.data(), data.size())
			: (codec == tag("cdlz")) ? lzma_raw(data.data(), data.size())
			: zstd_frame(data.data(), data.size());
	bytes const s = (codec == tag("cdzs")) ? zstd_frame(sub.data(), sub.size()) : deflate_raw(sub.data(), sub.size());
	bytes out = ecc;
	// The width of the length field follows from the unpacked hunk size, which a reader knows, and
	// not from the packed size.
	if (hunk.size() < 65536)
	{
		out.push_back(std::uint8_t(base.size() >> 8));
		out.push_back(std::uint8_t(base.size()));
	}
	else
	{
		out.push_back(std::uint8_t(base.size() >> 16));
		out.push_back(std::uint8_t(base.size() >> 8));
		out.push_back(std::uint8_t(base.size()));
	}
	out.insert(out.end(), base.begin(), base.end());
	out.insert(out.end(), s.begin(), s.end());
	return out;
}

// Appends the entries at the current end of the file as a linked list and sets first to its start,
// or to 0 if there are none. Each entry is a 16-byte head (tag, flags, 24-bit length, offset of
// the next entry) followed by its data.
void append_metadata(bytes &file, std::vector<meta_entry> const &metadata, std::uint64_t &first)
{
	first = metadata.empty() ? 0 : file.size();
	for (std::size_t i = 0; i < metadata.size(); ++i)
	{
		meta_entry const &m = metadata[i];
		std::size_t const at = file.size();
		file.resize(at + 16 + m.data.size());
		put32(file, at, m.tag);
		file[at + 4] = m.flags;
		file[at + 5] = std::uint8_t(m.data.size() >> 16);
		put16(file, at + 6, std::uint32_t(m.data.size()));
		// The file has already grown by this entry, so its end is where the next one will start; 0
		// closes the list.
		std::uint64_t const next = (i + 1 < metadata.size()) ? file.size() : 0;
		put64(file, at + 8, next);
		std::copy(m.data.begin(), m.data.end(), file.begin() + std::ptrdiff_t(at + 16));
	}
}

// Cuts out one hunk at full size. A short last hunk is padded with zeros, and a hunk wholly beyond
// the data, as when logical_bytes exceeds it, is all zeros.
bytes hunk_of(bytes const &data, std::uint32_t hunk, std::uint32_t hunk_bytes)
{
	bytes h(hunk_bytes, 0);
	std::size_t const start = std::size_t(hunk) * hunk_bytes;
	if (start < data.size())
		std::copy(data.begin() + std::ptrdiff_t(start),
				data.begin() + std::ptrdiff_t(std::min(data.size(), start + hunk_bytes)), h.begin());
	return h;
}

} // anonymous namespace

meta_entry text_meta(std::uint32_t t, std::string_view text)
{
	meta_entry m{ t, 0x01, bytes(text.begin(), text.end()) };
	// The closing NUL is part of the stored data and counts towards the entry's length.
	m.data.push_back(0);
	return m;
}

// Packs one hunk with the codec named by its tag; codec 0 hands the bytes back unchanged and an
// unknown tag throws.
bytes encode_hunk(std::uint32_t codec, bytes const &hunk, bool flac_big_endian)
{
	if (codec == 0)
		return hunk;
	if (codec == tag("zlib"))
		return deflate_raw(hunk.data(), hunk.size());
	if (codec == tag("lzma"))
		return lzma_raw(hunk.data(), hunk.size());
	if (codec == tag("zstd"))
		return zstd_frame(hunk.data(), hunk.size());
	if (codec == tag("huff"))
		return huff_encode(hunk);
	if (codec == tag("flac"))
	{
		// The leading byte tells the decoder which byte order the samples had. The whole hunk is
		// one stereo block, four bytes to a sample pair.
		bytes out{ std::uint8_t(flac_big_endian ? 'B' : 'L') };
		bytes const f = flac_frames(samples_of(hunk.data(), hunk.size(), flac_big_endian), 2, unsigned(hunk.size() / 4));
		out.insert(out.end(), f.begin(), f.end());
		return out;
	}
	if (codec == tag("cdzl") || codec == tag("cdlz") || codec == tag("cdzs") || codec == tag("cdfl"))
		return cd_encode(codec, hunk);
	throw std::runtime_error("no encoder for this codec");
}

// Turns arbitrary bytes into a metadata list on a patterned CD image of four frames per hunk. Each
// record is a tag selector, a two-byte length with the high byte first, and the payload. With
// three tags, 05 00 02 AA BB gives tags[2] with the payload AA BB. tags must not be empty, because
// the selector is taken modulo its size.
v5_image cd_image_of_entries(std::uint8_t const *data, std::size_t size, std::vector<std::uint32_t> const &tags,
		std::size_t sectors, std::size_t most)
{
	v5_image image;
	image.hunk_bytes = 2448 * 4;
	image.unit_bytes = 2448;
	image.data.resize(2448 * sectors);
	for (std::size_t i = 0; i < image.data.size(); ++i)
		image.data[i] = std::uint8_t(i * 13 + (i >> 9));
	std::size_t at = 0;
	while (at + 3 <= size && image.metadata.size() < most)
	{
		std::uint32_t const t = tags[data[at] % tags.size()];
		// The length is cut to the bytes left, so a record that claims too much ends the input
		// instead of reading past it.
		std::size_t const length = std::min<std::size_t>((std::size_t(data[at + 1]) << 8) | data[at + 2], size - at - 3);
		image.metadata.push_back({ t, 0, bytes(data + at + 3, data + at + 3 + length) });
		// Each pass uses up at least three bytes, so the loop ends even when all payloads are
		// empty.
		at += 3 + length;
	}
	return image;
}

// Lays the file out as header, hunks, map and metadata. The first codec decides between the
// compressed map and the plain one of four bytes per hunk. hunk_bytes must not be zero.
v5_layout write_v5(v5_image const &image)
{
	v5_layout out;
	std::uint32_t const hb = image.hunk_bytes;
	std::uint64_t const logical = std::max<std::uint64_t>(image.data.size(), image.logical_bytes);
	std::uint32_t const count = std::uint32_t((logical + hb - 1) / hb);
	bool const compressed = image.codecs[0] != 0;

	std::vector<v5_hunk> map = image.map;
	if (map.empty())
		map.assign(count, v5_hunk{ std::uint8_t(compressed ? 0 : 4) });
	// A map shorter than the image is filled up with ordinary data hunks, and a longer one is cut
	// to the hunk count.
	map.resize(count, v5_hunk{ std::uint8_t(compressed ? 0 : 4) });

	bytes &file = out.file;
	file.assign(124, 0);
	out.hunk_offsets.assign(count, 0);
	out.hunk_lengths.assign(count, 0);
	std::vector<std::uint16_t> crcs(count, 0);
	std::uint64_t first_hunk = file.size();
	for (std::uint32_t h = 0; h < count; ++h)
	{
		// Only types 0 to 4 have bytes of their own in the file. The others keep offset, length
		// and CRC at 0, which in a plain map gives the entry 0.
		std::uint8_t const type = map[h].type;
		if (type > 4 && type != V5_ZERO && compressed)
			continue;
		if (type == V5_ZERO || (!compressed && type != 4))
			continue;
		bytes const hunk = hunk_of(image.data, h, hb);
		// The CRC covers the unpacked hunk, even if image.coded supplies ready-made bytes for it.
		crcs[h] = crc16(hunk.data(), hunk.size());
		bytes const coded = (h < image.coded.size() && !image.coded[h].empty()) ? image.coded[h]
				: (type == 4) ? hunk : encode_hunk(image.codecs[type], hunk, image.flac_big_endian);
		// The plain map stores offsets divided by the hunk size, so each hunk has to start on a
		// multiple of it. With 4096-byte hunks the first one moves from 124 to 4096 and its entry
		// is 1.
		if (!compressed)
			file.resize((file.size() + hb - 1) / hb * hb, 0);
		out.hunk_offsets[h] = file.size();
		out.hunk_lengths[h] = std::uint32_t(coded.size());
		file.insert(file.end(), coded.begin(), coded.end());
	}

	out.map_offset = file.size();
	if (!compressed)
	{
		file.resize(file.size() + 4 * std::size_t(count), 0);
		for (std::uint32_t h = 0; h < count; ++h)
			put32(file, out.map_offset + 4 * h, std::uint32_t(out.hunk_offsets[h] / hb));
	}
	else
	{
		// pass 1: the types, with runs as repeat codes
		std::vector<unsigned> symbols;
		for (std::uint32_t h = 0; h < count;)
		{
			std::uint32_t run = 1;
			while (image.map_rle && h + run < count && map[h + run].type == map[h].type)
				++run;
			symbols.push_back(map[h].type);
			std::uint32_t rest = run - 1;
			while (rest)
			{
				// The run's first type is already out, so rest counts only the repeats. For 101
				// equal hunks rest is 100: code 8, then 81 split into the nibbles 5 and 1.
				if (rest >= 19)
				{
					// code 8 covers 19 to 274 hunks
					std::uint32_t const total = std::min<std::uint32_t>(rest, 274);
					symbols.push_back(8);
					symbols.push_back((total - 19) >> 4);
					symbols.push_back((total - 19) & 15);
					rest -= total;
				}
				else if (rest >= 3)
				{
					// code 7 covers 3 to 18 hunks
					std::uint32_t const total = std::min<std::uint32_t>(rest, 18);
					symbols.push_back(7);
					symbols.push_back(total - 3);
					rest -= total;
				}
				else
				{
					// One or two repeats are below the reach of code 7 and are written as plain
					// types.
					symbols.push_back(map[h].type);
					--rest;
				}
			}
			h += run;
		}
		std::vector<bool> used(16, false);
		for (unsigned s : symbols)
			used[s] = true;
		huffman_code const code(used);

		std::uint64_t max_length = 0, max_self = 0, max_parent = 0;
		for (std::uint32_t h = 0; h < count; ++h)
		{
			max_length = std::max<std::uint64_t>(max_length, out.hunk_lengths[h]);
			if (map[h].type == 5)
				max_self = std::max(max_self, map[h].ref);
			if (map[h].type == 6)
				max_parent = std::max(max_parent, map[h].ref);
		}
		// The three field widths come from the largest values in this map and travel in the map
		// head, since the stream cannot be read without them.
		int const length_bits = bits_for(max_length);
		int const self_bits = bits_for(max_self);
		int const parent_bits = bits_for(max_parent);

		bits_out bits;
		code.put_rle(bits, 8);
		for (unsigned s : symbols)
			code.put(bits, s);

		// pass 2: the fields, and the map CRC over the resolved records
		util::crc16_creator map_crc;
		std::uint64_t last_self = 0, last_parent = 0;
		// The fields follow the type symbols in the same bit stream, without alignment. Offsets of
		// packed hunks are not stored in it: the hunks lie back to back in map order from
		// first_hunk, so adding up the lengths finds them. Padding between them would break that.
		for (std::uint32_t h = 0; h < count; ++h)
		{
			std::uint8_t type = map[h].type;
			std::uint32_t length = 0;
			std::uint16_t crc = 0;
			std::uint64_t where = 0;
			switch (type)
			{
			case 0: case 1: case 2: case 3: case 4:
				length = (type == 4) ? hb : out.hunk_lengths[h];
				crc = crcs[h];
				where = out.hunk_offsets[h];
				// A type 4 hunk is stored whole, so its length is implied and only the CRC is
				// written.
				if (type != 4)
					bits.put(length, length_bits);
				bits.put(crc, 16);
				break;
			case 5: where = last_self = map[h].ref; bits.put(where, self_bits); break;
			case 6: where = last_parent = map[h].ref; bits.put(where, parent_bits); break;
			// Types 9 to 13 put no bits into the stream. They derive the position from the last
			// reference or the hunk's own number and are resolved to 5 or 6 for the CRC. A type 11
			// hunk 3 with 9792-byte hunks and 2448-byte units refers to parent unit 12.
			case 9: where = last_self; type = 5; break;
			case 10: where = ++last_self; type = 5; break;
			case 11: where = last_parent = std::uint64_t(h) * hb / image.unit_bytes; type = 6; break;
			case 12: where = last_parent; type = 6; break;
			case 13: last_parent += hb / image.unit_bytes; where = last_parent; type = 6; break;
			default: throw std::runtime_error("bad v5 map type");
			}
			// The CRC runs over these expanded 12-byte records and not over the packed bits: type,
			// 24-bit length, 48-bit position, CRC. Any change to their layout changes the map CRC.
			bytes rec(12, 0);
			rec[0] = type;
			rec[1] = std::uint8_t(length >> 16);
			put16(rec, 2, length);
			put16(rec, 4, std::uint32_t(where >> 32));
			put32(rec, 6, std::uint32_t(where));
			put16(rec, 10, crc);
			map_crc.append(rec.data(), rec.size());
		}
		bytes const stream = bits.data();
		bytes head(16, 0);
		put32(head, 0, std::uint32_t(stream.size()));
		put16(head, 4, std::uint32_t(first_hunk >> 32));
		put32(head, 6, std::uint32_t(first_hunk));
		put16(head, 10, map_crc.finish());
		head[12] = std::uint8_t(length_bits);
		head[13] = std::uint8_t(self_bits);
		head[14] = std::uint8_t(parent_bits);
		file.insert(file.end(), head.begin(), head.end());
		file.insert(file.end(), stream.begin(), stream.end());
	}

	append_metadata(file, image.metadata, out.meta_offset);

	std::memcpy(file.data(), "MComprHD", 8);
	put32(file, 8, 124);
	put32(file, 12, 5);
	for (int c = 0; c < 4; ++c)
		put32(file, 16 + 4 * c, image.codecs[c]);
	put64(file, 32, logical);
	put64(file, 40, out.map_offset);
	put64(file, 48, out.meta_offset);
	put32(file, 56, hb);
	put32(file, 60, image.unit_bytes);
	sha1_bytes const data_sha = sha1_of(image.data);
	// A digest left at its default is replaced by that of the data; setting one lets a caller
	// store a different value. The raw data digest at 64 is always the computed one.
	sha1_bytes const sha = (image.sha1 == sha1_bytes{}) ? data_sha : image.sha1;
	std::copy(data_sha.begin(), data_sha.end(), file.begin() + 64);
	std::copy(sha.begin(), sha.end(), file.begin() + 84);
	std::copy(image.parent_sha1.begin(), image.parent_sha1.end(), file.begin() + 104);
	return out;
}

// Handles versions 3 and 4, whose 16-byte map entries are the same but whose headers differ in
// size and in where the hunk size and digests lie. The map and its end marker have a fixed size,
// so they are reserved first and filled in as the hunks are appended.
bytes write_v34(v34_image const &image)
{
	std::uint32_t const hb = image.hunk_bytes;
	std::uint32_t const count = std::uint32_t((image.data.size() + hb - 1) / hb);
	std::uint32_t const header = (image.version == 3) ? 120 : 108;
	std::vector<v34_hunk> map = image.map;
	std::uint8_t const plain = image.compression ? 1 : 2;
	if (map.empty())
		map.assign(count, v34_hunk{ plain });
	map.resize(count, v34_hunk{ plain });

	bytes file(header + 16 * std::size_t(count) + 16, 0);
	for (std::uint32_t h = 0; h < count; ++h)
	{
		bytes const hunk = hunk_of(image.data, h, hb);
		std::size_t const at = header + 16 * std::size_t(h);
		std::uint64_t offset = map[h].ref;
		std::uint32_t length = 0;
		std::uint32_t crc = 0;
		switch (map[h].type)
		{
		case 1:
		case 2:
		{
			bytes const coded = (map[h].type == 1 && image.compression) ? deflate_raw(hunk.data(), hunk.size()) : hunk;
			offset = file.size();
			length = std::uint32_t(coded.size());
			file.insert(file.end(), coded.begin(), coded.end());
			crc = util::crc32_creator::simple(hunk.data(), hunk.size());
			break;
		}
		case 3:
			// A type 3 hunk has no data in the file; its first eight bytes take the place of the
			// offset. The eight shifts push the initial ref out completely. hunk_bytes must be at
			// least 8 here.
			for (int b = 0; b < 8; ++b)
				offset = (offset << 8) | hunk[b];
			crc = util::crc32_creator::simple(hunk.data(), hunk.size());
			break;
		// Other types keep ref as their offset, with length and CRC 0.
		default:
			break;
		}
		// Flipping a single bit guarantees a mismatch whatever the true CRC is.
		if (map[h].bad_crc)
			crc ^= 0x01000000;
		put64(file, at, offset);
		put32(file, at + 8, crc);
		put16(file, at + 12, length & 0xffff);
		file[at + 14] = std::uint8_t(length >> 16);
		file[at + 15] = map[h].type;
	}
	// The text has 15 characters, so copying 16 includes its NUL and fills the reserved last entry
	// exactly.
	std::memcpy(file.data() + header + 16 * std::size_t(count), image.bad_cookie ? "EndOfListCookiX" : "EndOfListCookie", 16);

	std::uint64_t meta = 0;
	append_metadata(file, image.metadata, meta);

	std::memcpy(file.data(), "MComprHD", 8);
	put32(file, 8, header);
	put32(file, 12, image.version);
	put32(file, 16, image.has_parent ? 1 : 0);
	put32(file, 20, image.compression);
	put32(file, 24, count);
	put64(file, 28, image.data.size());
	put64(file, 36, meta);
	sha1_bytes const sha = (image.sha1 == sha1_bytes{}) ? sha1_of(image.data) : image.sha1;
	if (image.version == 3)
	{
		put32(file, 76, hb);
		std::copy(sha.begin(), sha.end(), file.begin() + 80);
		std::copy(image.parent_sha1.begin(), image.parent_sha1.end(), file.begin() + 100);
	}
	else
	{
		put32(file, 44, hb);
		std::copy(sha.begin(), sha.end(), file.begin() + 48);
		std::copy(image.parent_sha1.begin(), image.parent_sha1.end(), file.begin() + 68);
		sha1_bytes const raw = sha1_of(image.data);
		std::copy(raw.begin(), raw.end(), file.begin() + 88);
	}
	return file;
}

bytes write_v12(v12_image const &image)
{
	std::uint32_t const header = (image.version == 1) ? 76 : 80;
	std::uint32_t const hb = image.sectors_per_hunk * image.sector_bytes;
	std::uint32_t const count = std::uint32_t((image.data.size() + hb - 1) / hb);
	// the map, then room to reach a full first request of 124 bytes
	bytes file(header + 8 * std::size_t(count) + 8, 0);
	std::memcpy(file.data() + header + 8 * std::size_t(count), "EndOfLis", 8);
	for (std::uint32_t h = 0; h < count; ++h)
	{
		bytes const hunk = hunk_of(image.data, h, hb);
		bytes const coded = image.compression ? deflate_raw(hunk.data(), hunk.size()) : hunk;
		// One 64-bit entry holds the stored length in the top 20 bits and the file offset in the
		// low 44, so a length of 1 MiB or more would not fit.
		std::uint64_t const entry = (std::uint64_t(coded.size()) << 44) | file.size();
		put64(file, header + 8 * std::size_t(h), entry);
		file.insert(file.end(), coded.begin(), coded.end());
	}
	if (file.size() < 124)
		file.resize(124, 0);
	std::memcpy(file.data(), "MComprHD", 8);
	put32(file, 8, header);
	put32(file, 12, image.version);
	put32(file, 16, 0);
	put32(file, 20, image.compression);
	put32(file, 24, image.sectors_per_hunk);
	put32(file, 28, count);
	put32(file, 32, image.cylinders);
	put32(file, 36, image.heads);
	put32(file, 40, image.sectors);
	// In version 1 the map starts at 76, so writing this field there would overwrite its first
	// entry.
	if (image.version == 2)
		put32(file, 76, image.sector_bytes);
	return file;
}

// Codes a picture of two bytes per pixel, ordered Y, Cb, Y, Cr. Symbols are built per component
// and row, then put into the order in which a decoder walking the bytes will ask for them. That
// needs the second pass, since a repeat covers positions of one component while the others go on.
bytes avhu_video(bytes const &yuy, unsigned width, unsigned height)
{
	// per component (Y, Cb, Cr) the symbols: deltas, or 256+ for repeats
	std::vector<unsigned> symbols[3];
	std::vector<std::pair<unsigned, unsigned>> order;   // (component, index into its symbols)
	// The last values carry over from one row to the next, so only the very first value of each
	// component is a delta from 0.
	std::uint8_t last[3] = {};
	unsigned const comp_of[4] = { 0, 1, 0, 2 };
	for (unsigned row = 0; row < height; ++row)
	{
		// a repeat runs over the component's own values of one row
		std::vector<std::uint8_t> values[3];
		for (unsigned x = 0; x < width * 2; ++x)
			values[comp_of[x & 3]].push_back(yuy[std::size_t(row) * width * 2 + x]);
		std::vector<unsigned> row_symbols[3];
		for (unsigned c = 0; c < 3; ++c)
		{
			for (std::size_t i = 0; i < values[c].size();)
			{
				std::size_t run = 0;
				while (i + run < values[c].size() && values[c][i + run] == last[c] && run < 15)
					++run;
				// Runs of 8 to 15 become one symbol and shorter ones are written as deltas of 0.
				// Twenty equal values give 263 for fifteen of them and then five zeros.
				if (run >= 8)
				{
					// 256..263 repeat the last value s - 248 times
					row_symbols[c].push_back(248 + unsigned(run));
					i += run;
					continue;
				}
				// The delta wraps at 256: 10 after 250 is 16.
				row_symbols[c].push_back(std::uint8_t(values[c][i] - last[c]));
				last[c] = values[c][i];
				++i;
			}
		}
		// in decoding order: a component decodes only when no repeat is pending
		std::size_t at[3] = {};
		unsigned pending[3] = {};
		for (unsigned x = 0; x < width * 2; ++x)
		{
			unsigned const c = comp_of[x & 3];
			if (pending[c])
			{
				--pending[c];
				continue;
			}
			unsigned const sym = row_symbols[c][at[c]++];
			// The current position uses up the first repeat, hence one less is left pending.
			if (sym >= 256)
				pending[c] = sym - 248 - 1;
			order.push_back({ c, unsigned(symbols[c].size()) });
			symbols[c].push_back(sym);
		}
	}
	bits_out out;
	out.put(0, 8);
	std::vector<huffman_code> trees;
	for (unsigned c = 0; c < 3; ++c)
	{
		std::vector<bool> used(272, false);
		for (unsigned s : symbols[c])
			used[s] = true;
		trees.emplace_back(used);
		trees.back().put_rle(out, 16);
		out.flush();
	}
	for (auto const &o : order)
		trees[o.first].put(out, symbols[o.first][o.second]);
	return out.data();
}

// The third header field tells the coding: 0 for plain deltas, 0xffff for FLAC, otherwise the size
// of the two Huffman trees in bytes. All channels must be as long as the first, which supplies the
// sample count.
bytes avhu_audio(std::vector<std::vector<std::int16_t>> const &channels, int coding)
{
	std::size_t const samples = channels.empty() ? 0 : channels[0].size();
	std::vector<std::vector<std::uint16_t>> deltas;
	for (auto const &c : channels)
	{
		std::vector<std::uint16_t> d;
		std::uint16_t prev = 0;
		for (std::int16_t v : c)
		{
			// Differences are taken modulo 65536, so a jump from -32768 to 32767 is stored as
			// 0xffff and still adds back correctly.
			d.push_back(std::uint16_t(std::uint16_t(v) - prev));
			prev = std::uint16_t(v);
		}
		deltas.push_back(std::move(d));
	}

	bytes trees;
	std::vector<bytes> streams;
	std::uint16_t tree_size = 0;
	if (coding == 1)
	{
		std::vector<bool> high(256, false), low(256, false);
		for (auto const &d : deltas)
			for (std::uint16_t v : d)
			{
				high[v >> 8] = true;
				low[v & 0xff] = true;
			}
		// The high and low bytes of the deltas have a tree each, shared by all channels, so both
		// must be gathered over every channel before anything is coded.
		huffman_code const hi(high), lo(low);
		bits_out out;
		hi.put_rle(out, 16);
		out.flush();
		lo.put_rle(out, 16);
		out.flush();
		trees = out.data();
		tree_size = std::uint16_t(trees.size());
		for (auto const &d : deltas)
		{
			// A new bit writer per channel starts each stream on a byte boundary, where the byte
			// sizes in the header can find it.
			bits_out ch;
			for (std::uint16_t v : d)
			{
				hi.put(ch, v >> 8);
				lo.put(ch, v & 0xff);
			}
			streams.push_back(ch.data());
		}
	}
	else if (coding == 2)
	{
		tree_size = 0xffff;
		// FLAC gets the samples themselves and not the deltas, as one mono block per channel.
		for (auto const &c : channels)
			streams.push_back(flac_frames(std::vector<FLAC__int32>(c.begin(), c.end()), 1, unsigned(samples)));
	}
	else
	{
		for (auto const &d : deltas)
		{
			bytes b(d.size() * 2);
			for (std::size_t i = 0; i < d.size(); ++i)
				put16(b, 2 * i, d[i]);
			streams.push_back(b);
		}
	}

	bytes out(10 + 2 * channels.size(), 0);
	out[1] = std::uint8_t(channels.size());
	put16(out, 2, std::uint32_t(samples));
	put16(out, 8, tree_size);
	for (std::size_t c = 0; c < streams.size(); ++c)
		put16(out, 10 + 2 * c, std::uint32_t(streams[c].size()));
	out.insert(out.end(), trees.begin(), trees.end());
	for (bytes const &st : streams)
		out.insert(out.end(), st.begin(), st.end());
	return out;
}

// ---------------------------------------------------------------- ECC

namespace {

// Arithmetic in GF(256) with polynomial 0x11d and generator 2. The powers are stored twice so that
// a sum of two logarithms, at most 508, needs no modulo. For example 0x80 times 2 is exp[7 + 1] =
// 0x1d.
struct gf256
{
	std::uint8_t exp[512];
	std::uint8_t log[256];
	gf256()
	{
		unsigned x = 1;
		for (unsigned i = 0; i < 255; ++i)
		{
			exp[i] = exp[i + 255] = std::uint8_t(x);
			log[x] = std::uint8_t(i);
			x <<= 1;
			if (x & 0x100)
				x ^= 0x11d;
		}
		exp[510] = exp[511] = 0;
		// Zero has no logarithm; this entry is a filler, and mul() tests for zero before using the
		// table.
		log[0] = 0;
	}
	std::uint8_t mul(std::uint8_t a, std::uint8_t b) const { return (a && b) ? exp[log[a] + log[b]] : 0; }
	// b must not be zero. Adding 255 keeps the index positive when log[b] is the larger.
	std::uint8_t div(std::uint8_t a, std::uint8_t b) const { return a ? exp[log[a] + 255 - log[b]] : 0; }
	std::uint8_t pow2(unsigned n) const { return exp[n % 255]; }
};

gf256 const s_gf;

// Byte offsets (from 12) of P vector i (24 data) and Q vector i (43 data).
unsigned p_offset(unsigned i, unsigned j) { return 86 * j + i; }
unsigned q_offset(unsigned i, unsigned j)
{
	// Q vectors run diagonally over the 1118 words that start at byte 12 and wrap at the end. i /
	// 2 picks the diagonal and i % 2 the byte within the word: i = 3, j = 1 gives word 87 and
	// offset 175.
	unsigned const word = (43 * (i / 2) + 44 * j) % 1118;
	return 2 * word + (i % 2);
}

std::uint8_t source(std::uint8_t const *sector, unsigned offset)
{
	// In mode 2 sectors the four header bytes count as zero, so the parity does not depend on the
	// sector's address.
	return (sector[15] == 2 && offset < 4) ? 0 : sector[12 + offset];
}

// Two parity bytes that make both syndromes of the n-byte codeword zero:
// sum b_k = 0 and sum alpha^(n-1-k) b_k = 0.
void solve(std::uint8_t const *sector, unsigned data_count, unsigned (*offset)(unsigned, unsigned), unsigned i,
		std::uint8_t &p0, std::uint8_t &p1)
{
	// The parity bytes take the last two places of the codeword, with weights alpha and 1.
	unsigned const n = data_count + 2;
	std::uint8_t s0 = 0, s1 = 0;
	for (unsigned k = 0; k < data_count; ++k)
	{
		std::uint8_t const b = source(sector, offset(i, k));
		s0 ^= b;
		s1 ^= s_gf.mul(s_gf.pow2(n - 1 - k), b);
	}
	// alpha p0 + p1 = s1, p0 + p1 = s0
	p0 = s_gf.div(s1 ^ s0, s_gf.pow2(1) ^ 1);
	// Adding the two equations leaves (alpha + 1) p0 = s0 + s1, hence the division by 3 above; p1
	// then follows from the plain sum.
	p1 = p0 ^ s0;
}

} // anonymous namespace

// P must be finished before Q, because the Q vectors also cover the P parity at 2076 to 2247. The
// sector's bytes 12 to 2075 have to be final before the call.
void make_ecc(std::uint8_t *sector)
{
	for (unsigned i = 0; i < 86; ++i)
		solve(sector, 24, p_offset, i, sector[2076 + i], sector[2162 + i]);
	for (unsigned i = 0; i < 52; ++i)
		solve(sector, 43, q_offset, i, sector[2248 + i], sector[2300 + i]);
}

// Tests the parity without going through solve: each codeword is summed together with its stored
// parity bytes, and both sums must be zero for all 86 P and 52 Q vectors.
bool ecc_syndromes_zero(std::uint8_t const *sector)
{
	auto check = [&] (unsigned data_count, unsigned (*offset)(unsigned, unsigned), unsigned i, unsigned first, unsigned second)
	{
		unsigned const n = data_count + 2;
		std::uint8_t s0 = 0, s1 = 0;
		for (unsigned k = 0; k < n; ++k)
		{
			// Data offsets count from byte 12, whereas first and second are positions in the
			// sector itself.
			std::uint8_t const b = (k < data_count) ? source(sector, offset(i, k))
					: sector[(k == data_count) ? first : second];
			s0 ^= b;
			s1 ^= s_gf.mul(s_gf.pow2(n - 1 - k), b);
		}
		return !s0 && !s1;
	};
	for (unsigned i = 0; i < 86; ++i)
		if (!check(24, p_offset, i, 2076 + i, 2162 + i))
			return false;
	for (unsigned i = 0; i < 52; ++i)
		if (!check(43, q_offset, i, 2248 + i, 2300 + i))
			return false;
	return true;
}

// ---------------------------------------------------------------- data

bytes pattern(std::size_t size, std::uint32_t seed)
{
	// The standard fixes the output of mt19937, and plain modulo is used instead of a
	// distribution, whose results may differ between libraries. The same seed therefore gives the
	// same bytes everywhere.
	std::mt19937 rng(seed);
	bytes out(size);
	// runs of a few values: compressible, yet not trivial
	for (std::size_t i = 0; i < size;)
	{
		std::uint8_t const v = std::uint8_t("ABCDEFGH\0\xff"[rng() % 10]);
		std::size_t const run = 1 + rng() % 6;
		for (std::size_t k = 0; k < run && i < size; ++k)
			out[i++] = std::uint8_t(v + (rng() % 3));
	}
	return out;
}

// Builds a full 2448-byte frame. An audio frame is pure pattern; a data frame gets sync, address,
// mode and parity on top, so that frame_has_ecc accepts it.
bytes cd_frame(std::uint32_t lba, bool data_track, std::uint32_t seed)
{
	bytes frame = pattern(CD_FRAME, seed);
	if (data_track)
	{
		static std::uint8_t const sync[12] = { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 };
		std::memcpy(frame.data(), sync, 12);
		// Addresses count from 150 frames, two seconds, before sector 0. Sector 16 becomes 166,
		// that is 00:02:16, stored as the decimal digits 0x00, 0x02, 0x16.
		std::uint32_t const f = lba + 150;
		auto bcd = [] (unsigned v) { return std::uint8_t(((v / 10) << 4) | (v % 10)); };
		frame[12] = bcd(f / (75 * 60));
		frame[13] = bcd((f / 75) % 60);
		frame[14] = bcd(f % 75);
		frame[15] = 1;
		std::memset(frame.data() + 2064, 0, 8);
		// This comes last because the parity covers the address, the mode and the zeroed bytes set
		// above.
		make_ecc(frame.data());
	}
	return frame;
}

std::uint16_t crc16(std::uint8_t const *data, std::size_t length)
{
	util::crc16_creator c;
	c.append(data, length);
	return c.finish();
}

sha1_bytes sha1_of(bytes const &data)
{
	util::sha1_t const s = util::sha1_creator::simple(data.data(), data.size());
	sha1_bytes out;
	std::copy(s.m_raw.begin(), s.m_raw.end(), out.begin());
	return out;
}

} // namespace chdtest
