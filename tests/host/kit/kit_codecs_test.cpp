// The kit's DEFLATE, zlib and LZMA layers against zlib's and liblzma's own
// encoders and decoders.
#include "host/kit/deflate.h"
#include "host/kit/encoding_crc32.h"
#include "host/kit/inflate.h"
#include "host/kit/lzma.h"

#include <gtest/gtest.h>

#include <lzma.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

// Compressible but not trivial: words from a small alphabet, fixed seed.
bytes sample_data(std::size_t size)
{
	// The C++ standard fixes the output of mt19937 for a given seed, so the data is the same on
	// every platform. The literal holds ten characters before its terminator, so rng() % 10 picks
	// one of them and never the zero byte.
	std::mt19937 rng(1234);
	bytes out(size);
	for (auto &b : out)
		b = std::uint8_t("abcdefgh \n"[rng() % 10]);
	return out;
}

// Gives the whole input and the finish request before the first rdeflate_process call, so the loop
// only has to provide output room. The result holds exactly the bytes the encoder reported as
// written.
bytes kit_deflate(bytes const &in, int level, int window)
{
	rdeflate_stream *s = rdeflate_new(level, window);
	EXPECT_NE(nullptr, s);
	// The small first area makes the encoder stop for lack of room and resume: it is doubled
	// whenever it is full, from 64 to 128 to 256 bytes and on.
	bytes out(64);
	std::size_t produced = 0;
	rdeflate_set_in(s, in.data(), in.size());
	rdeflate_finish(s);
	// The bound ends the test if the encoder keeps returning 0, where an open loop would hang.
	for (int guard = 0; guard < 100000; ++guard)
	{
		if (produced == out.size())
			out.resize(out.size() * 2);
		// This has to be set again on each round, because resize may move the buffer and leave the
		// encoder with a dangling pointer.
		rdeflate_set_out(s, out.data() + produced, out.size() - produced);
		std::size_t used = 0, written = 0;
		int const r = rdeflate_process(s, &used, &written);
		produced += written;
		// 0 means go on and 1 means the stream has ended. An error code is reported here and then
		// leaves the loop too, since it is not 0.
		EXPECT_TRUE(r == 0 || r == 1) << r;
		if (r != 0)
			break;
	}
	rdeflate_free(s);
	out.resize(produced);
	return out;
}

bytes zlib_raw_deflate(bytes const &in)
{
	z_stream z{};
	// Negative window bits ask zlib for raw deflate: a 15-bit window with no zlib header and no
	// Adler-32 behind the data.
	EXPECT_EQ(Z_OK, deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY));
	// The bound is asked for after deflateInit2 because it depends on the chosen parameters. With
	// that much room a single Z_FINISH call reaches Z_STREAM_END.
	bytes out(deflateBound(&z, in.size()));
	z.next_in = const_cast<Bytef *>(in.data());
	z.avail_in = uInt(in.size());
	z.next_out = out.data();
	z.avail_out = uInt(out.size());
	EXPECT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
	out.resize(z.total_out);
	deflateEnd(&z);
	return out;
}

// Inflates with the whole input given once and the output in one area.
int kit_inflate(bytes const &in, int window, bytes &out, std::size_t out_size)
{
	rinflate_stream *s = rinflate_new(window);
	EXPECT_NE(nullptr, s);
	out.assign(out_size, 0);
	rinflate_set_in(s, in.data(), in.size());
	rinflate_set_out(s, out.data(), out.size());
	std::size_t total = 0;
	int r = 0;
	// Further calls are made as long as the result is 0, since one call need not finish the stream
	// even with all input and output given.
	for (int guard = 0; guard < 1000 && r == 0; ++guard)
	{
		std::size_t used = 0, written = 0;
		r = rinflate_process(s, &used, &written);
		total += written;
		// A call that neither reads nor writes cannot be helped by another one. Leaving here with
		// r still 0 is how a stream cut short comes back to the caller as "go on".
		if (!used && !written)
			break;
	}
	// Cutting to the written length lets a caller's comparison with the original data catch a
	// short result as well as a wrong byte.
	out.resize(total);
	rinflate_free(s);
	return r;
}

TEST(KitCrc32, CheckValueAtOnceAndBytewise)
{
	// 0xcbf43926 is the published check value of CRC-32 for these nine digits.
	auto const *text = reinterpret_cast<std::uint8_t const *>("123456789");
	EXPECT_EQ(0xcbf43926u, encoding_crc32(0, text, 9));
	std::uint32_t crc = 0;
	// Each result is passed in as the next start value, so the function must take and return the
	// finished CRC; a caller does no inversion of its own between pieces.
	for (int i = 0; i < 9; ++i)
		crc = encoding_crc32(crc, text + i, 1);
	EXPECT_EQ(0xcbf43926u, crc);
}

TEST(KitDeflate, Level6StreamIsAcceptedByZlibAndInflatesBack)
{
	bytes const data = sample_data(200000);
	bytes const packed = kit_deflate(data, 6, 15);
	ASSERT_FALSE(packed.empty());
	ASSERT_LT(packed.size(), data.size());

	bytes check(data.size());
	uLongf check_len = uLongf(check.size());
	// uncompress expects the zlib form, so zlib checks the header and the Adler-32 here as well as
	// the deflate data.
	ASSERT_EQ(Z_OK, uncompress(check.data(), &check_len, packed.data(), uLong(packed.size())));
	ASSERT_EQ(data.size(), check_len);
	EXPECT_EQ(data, check);

	bytes round;
	// Ten spare bytes show that the end is found from the stream itself and not from a full output
	// area.
	EXPECT_EQ(1, kit_inflate(packed, 15, round, data.size() + 10));
	EXPECT_EQ(data, round);
}

TEST(KitDeflate, EmptyInputFinishesToAValidStream)
{
	// An empty vector may give a null data pointer with size 0, and the encoder still has to write
	// a complete stream.
	bytes const packed = kit_deflate({}, 6, 15);
	bytes check(4);
	// Room for four bytes goes in and 0 has to come back, so the final check cannot pass on an
	// untouched length.
	uLongf len = 4;
	ASSERT_EQ(Z_OK, uncompress(check.data(), &len, packed.data(), uLong(packed.size())));
	EXPECT_EQ(0u, len);
}

TEST(KitDeflate, InputWithoutFinishIsTakenAndProcessSaysGoOn)
{
	bytes const data = sample_data(5000);
	rdeflate_stream *s = rdeflate_new(6, 15);
	ASSERT_NE(nullptr, s);
	bytes out(100000);
	rdeflate_set_in(s, data.data(), data.size());
	rdeflate_set_out(s, out.data(), out.size());
	std::size_t used = 0, written = 0;
	// Without rdeflate_finish the result stays 0 even though all input is taken. The encoder may
	// still hold data back, so nothing is asserted about written.
	EXPECT_EQ(0, rdeflate_process(s, &used, &written));
	EXPECT_EQ(data.size(), used);
	std::size_t total = written;
	rdeflate_finish(s);
	// The second area starts right behind the first call's output, so both parts form one stream
	// in out.
	rdeflate_set_out(s, out.data() + total, out.size() - total);
	EXPECT_EQ(1, rdeflate_process(s, &used, &written));
	total += written;
	EXPECT_EQ(1, rdeflate_process(s, &used, &written)) << "stays ended";
	EXPECT_EQ(0u, written);
	rdeflate_free(s);
	out.resize(total);
	bytes round;
	EXPECT_EQ(1, kit_inflate(out, 15, round, data.size()));
	EXPECT_EQ(data, round);
}

TEST(KitDeflate, RefusesBadParameters)
{
	// Each row has one bad value beside a good one: level 10 or -2 with window 15, or a bad window
	// with level 6.
	struct { int level, window; } const cases[] = { { 10, 15 }, { -2, 15 }, { 6, 16 }, { 6, 8 }, { 6, 0 }, { 6, -16 } };
	for (auto const &c : cases)
	{
		rdeflate_stream *s = rdeflate_new(c.level, c.window);
		EXPECT_EQ(nullptr, s) << c.level << " " << c.window;
		// s is null when the refusal worked, so this also requires rdeflate_free to accept null.
		rdeflate_free(s);
	}
	// These sizes all lie outside 8 to 15 on either sign. Window 8 is in the encoder's list above
	// but not in this one.
	for (int window : { 0, 7, 16, -7, -16 })
		EXPECT_EQ(nullptr, rinflate_new(window)) << window;
}

TEST(KitInflate, RawStreamInflates)
{
	// 70000 bytes are more than two windows of 32768 bytes, so the history has to slide while
	// inflating.
	bytes const data = sample_data(70000);
	bytes const packed = zlib_raw_deflate(data);
	bytes round;
	EXPECT_EQ(1, kit_inflate(packed, -15, round, data.size()));
	EXPECT_EQ(data, round);
	// the zlib form refuses a raw stream
	EXPECT_EQ(-2, kit_inflate(packed, 15, round, data.size()));
}

TEST(KitInflate, DamagedStreamsGiveMinusTwo)
{
	bytes const data = sample_data(10000);
	bytes const packed = kit_deflate(data, 6, 15);
	bytes round;

	bytes bad_header = packed;
	// The first two bytes, read as a big-endian number, must be a multiple of 31. Flipping this
	// bit changes that number by 256, which is not a multiple of 31, so the check is sure to fail.
	bad_header[0] ^= 0x01; // header check fails
	EXPECT_EQ(-2, kit_inflate(bad_header, 15, round, data.size()));

	bytes bad_trailer = packed;
	// The Adler-32 is the last four bytes of the stream. All data decodes correctly here and only
	// the final comparison can notice the damage.
	bad_trailer.back() ^= 0x55; // Adler-32 mismatch
	EXPECT_EQ(-2, kit_inflate(bad_trailer, 15, round, data.size()));

	// 0x07 is binary 111: the lowest bit marks the final block and the next two bits give type 3.
	// Window -15 makes the decoder read it as block data, with no header before it.
	bytes const bad_block = { 0x07, 0x00, 0x00 }; // final block of reserved type 3
	EXPECT_EQ(-2, kit_inflate(bad_block, -15, round, 100));
}

TEST(KitInflate, TruncatedStreamSaysGoOnNotEnd)
{
	bytes const data = sample_data(10000);
	bytes packed = kit_deflate(data, 6, 15);
	packed.resize(packed.size() / 2);
	bytes round;
	// The input runs out in the middle of the data. That is not an error for a stream decoder,
	// because more input could still follow, so the result is 0 and not -2.
	EXPECT_EQ(0, kit_inflate(packed, 15, round, data.size()));
}

TEST(KitInflate, OneByteOutputAreaMakesProgressEveryCall)
{
	bytes const data = sample_data(3000);
	bytes const packed = kit_deflate(data, 6, 15);
	rinflate_stream *s = rinflate_new(15);
	ASSERT_NE(nullptr, s);
	rinflate_set_in(s, packed.data(), packed.size());
	bytes out;
	int r = 0;
	std::size_t consumed = 0;
	for (int calls = 0; calls < 100000 && r == 0; ++calls)
	{
		std::uint8_t byte = 0;
		// Only the output is renewed on each call. The input was set once, and the stream keeps
		// its own place in it.
		rinflate_set_out(s, &byte, 1);
		std::size_t used = 0, written = 0;
		r = rinflate_process(s, &used, &written);
		ASSERT_TRUE(r == 0 || r == 1) << r;
		// A caller loops while the result is 0, so a call that moved nothing would make it loop
		// forever. The call that returns 1 may move nothing.
		if (r == 0)
		{
			ASSERT_GT(used + written, 0u) << "no progress after " << out.size() << " bytes";
		}
		consumed += used;
		if (written)
			out.push_back(byte);
	}
	EXPECT_EQ(1, r);
	// Everything up to the last trailer byte has to be counted as used, even though the final
	// bytes produce no output.
	EXPECT_EQ(packed.size(), consumed);
	EXPECT_EQ(data, out);
	// Starting both counters at 9 proves that a call after the end sets them to 0 and does not
	// just leave them alone.
	std::size_t used = 9, written = 9;
	EXPECT_EQ(1, rinflate_process(s, &used, &written));
	EXPECT_EQ(0u, used + written);
	rinflate_free(s);
}

TEST(KitInflate, InputInPiecesAndBytesAfterTheStreamStayUnused)
{
	bytes const data = sample_data(20000);
	bytes packed = kit_deflate(data, 6, 15);
	std::size_t const stream_size = packed.size();
	packed.insert(packed.end(), { 1, 2, 3, 4 });
	rinflate_stream *s = rinflate_new(15);
	bytes out(data.size());
	// The output area is set once for all pieces, so the decoder has to carry on behind its
	// earlier output when only the input changes.
	rinflate_set_out(s, out.data(), out.size());
	std::size_t pos = 0, produced = 0;
	int r = 0;
	while (r == 0 && pos < packed.size())
	{
		std::size_t const piece = std::min<std::size_t>(100, packed.size() - pos);
		rinflate_set_in(s, packed.data() + pos, piece);
		std::size_t used = 0, written = 0;
		r = rinflate_process(s, &used, &written);
		// The position moves by what was used, not by the piece size. After the last call it
		// therefore stands right behind the stream, with the four extra bytes still unread.
		pos += used;
		produced += written;
		// Only the piece that ends the stream may be left partly unused.
		if (r == 0)
		{
			ASSERT_EQ(piece, used) << "input given in pieces is used up";
		}
	}
	EXPECT_EQ(1, r);
	EXPECT_EQ(stream_size, pos);
	EXPECT_EQ(data.size(), produced);
	EXPECT_EQ(data, out);
	rinflate_free(s);
}

// --- LZMA ---

struct lzma_sample
{
	// One byte packs lc, lp and pb; the other four hold the dictionary size, lowest byte first.
	// The stream itself carries neither these values nor its unpacked length.
	std::uint8_t props[5];
	bytes stream;
};

// Makes raw LZMA1 data with or without an end marker. The marker is why LZMA1EXT is used: its
// ext_flags make it optional, while plain LZMA1 in the raw encoder writes one.
lzma_sample lzma_encode(bytes const &data, bool end_marker, std::uint32_t dict = 1 << 16)
{
	lzma_options_lzma opts;
	// lzma_lzma_preset returns true on failure, hence EXPECT_FALSE.
	EXPECT_FALSE(lzma_lzma_preset(&opts, 6));
	opts.dict_size = dict;
	opts.ext_flags = end_marker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
	lzma_filter filters[2] = { { LZMA_FILTER_LZMA1EXT, &opts }, { LZMA_VLI_UNKNOWN, nullptr } };
	lzma_sample out;
	lzma_filter props_filter = { LZMA_FILTER_LZMA1, &opts };
	EXPECT_EQ(LZMA_OK, lzma_properties_encode(&props_filter, out.props));
	lzma_stream strm = LZMA_STREAM_INIT;
	EXPECT_EQ(LZMA_OK, lzma_raw_encoder(&strm, filters));
	// Half as much again plus 1024 leaves room for data that does not shrink: 100000 bytes get
	// 151024. If the room ran out, lzma_code would stop with LZMA_BUF_ERROR.
	out.stream.resize(data.size() + data.size() / 2 + 1024);
	strm.next_in = data.data();
	strm.avail_in = data.size();
	strm.next_out = out.stream.data();
	strm.avail_out = out.stream.size();
	lzma_ret r;
	while ((r = lzma_code(&strm, LZMA_FINISH)) == LZMA_OK) {}
	EXPECT_EQ(LZMA_STREAM_END, r);
	out.stream.resize(strm.total_out);
	lzma_end(&strm);
	return out;
}

// Decodes to exactly size bytes and returns 0 on success. -100 tells refused properties from a
// failed decode, and props, when given, replaces the sample's own five bytes.
int kit_lzma(lzma_sample const &s, bytes &out, std::size_t size, std::uint8_t const *props = nullptr)
{
	// The decoder lives in a block the caller owns, so the vector is all the cleanup it needs.
	std::vector<std::uint8_t> decoder(RLZMA_DEC_SIZE);
	if (rlzma_dec_init(decoder.data(), props ? props : s.props))
		return -100;
	out.assign(size, 0);
	return rlzma_dec_decode(decoder.data(), out.data(), out.size(), s.stream.data(), s.stream.size());
}

TEST(KitLzma, KnownSizeDecodesWithAndWithoutEndMarker)
{
	bytes const data = sample_data(100000);
	for (bool marker : { false, true })
	{
		lzma_sample const s = lzma_encode(data, marker);
		bytes out;
		// With a marker, input is still left when the last data byte is out, and this must count
		// as success too.
		EXPECT_EQ(0, kit_lzma(s, out, data.size())) << "end marker " << marker;
		EXPECT_EQ(data, out);
	}
}

TEST(KitLzma, WrongOutputLengthOrDamageFails)
{
	bytes const data = sample_data(10000);
	for (bool marker : { false, true })
	{
		lzma_sample const s = lzma_encode(data, marker);
		bytes out;
		// One byte too many is asked for: with a marker the end comes too early, without one the
		// input runs out.
		EXPECT_NE(0, kit_lzma(s, out, data.size() + 1)) << marker;
		if (!marker)
		{
			EXPECT_NE(0, kit_lzma(s, out, data.size() - 1)) << "data left over";
		}
		lzma_sample cut = s;
		cut.stream.resize(cut.stream.size() / 2);
		EXPECT_NE(0, kit_lzma(cut, out, data.size())) << marker;
	}
}

TEST(KitLzma, HugeHeaderDictionaryIsNotReserved)
{
	// a 4 GiB dictionary in the header must not be allocated for 1000 bytes
	bytes const data = sample_data(1000);
	lzma_sample s = lzma_encode(data, false);
	// Only the dictionary size changes. The first byte must stay, because the data cannot be
	// decoded with other lc, lp or pb values.
	std::uint8_t props[5] = { s.props[0], 0xff, 0xff, 0xff, 0xff };
	bytes out;
	EXPECT_EQ(0, kit_lzma(s, out, data.size(), props));
	EXPECT_EQ(data, out);
}

TEST(KitLzma, RefusedProperties)
{
	std::vector<std::uint8_t> decoder(RLZMA_DEC_SIZE);
	// The first byte is (pb * 5 + lp) * 9 + lc. The largest legal values, pb 4, lp 4 and lc 8,
	// give 224, so 225 is the first byte out of range.
	std::uint8_t const too_big[5] = { 225, 0, 0, 1, 0 };
	EXPECT_NE(0, rlzma_dec_init(decoder.data(), too_big));
	// The byte is 13, which is in range as a number. It is refused because lc + lp is 5, above the
	// limit of 4.
	std::uint8_t const lclp[5] = { 4 + 9 * 1, 0, 0, 1, 0 }; // lc 4, lp 1
	EXPECT_NE(0, rlzma_dec_init(decoder.data(), lclp));
	// 0x5d is 93, which is (2 * 5 + 0) * 9 + 3. The dictionary bytes 0, 0, 1, 0 stand for 65536.
	std::uint8_t const usual[5] = { 0x5d, 0, 0, 1, 0 }; // lc 3, lp 0, pb 2
	EXPECT_EQ(0, rlzma_dec_init(decoder.data(), usual));
	// an uninitialised block is refused instead of being trusted
	std::vector<std::uint8_t> blank(RLZMA_DEC_SIZE);
	std::uint8_t out[4];
	std::uint8_t const in[4] = {};
	EXPECT_NE(0, rlzma_dec_decode(blank.data(), out, 4, in, 4));
}

} // anonymous namespace
