/*
 * Builds small PNG files in memory, reads them through util::png_info or util::png_read_bitmap,
 * and checks error codes, parsed fields and ARGB pixels. Hand-written cases pass filter bytes and
 * samples straight to idat(), while larger images go from a pixel function through encode(), which
 * interlaces, packs and filters them, and then through compression and chunk framing.
 * expected_argb() turns the same pixel function into the colours the reader must return. Cases
 * that work on a png_info call read_file() first, since the later conversion works on what it
 * stored.
 */
#include "util/formats/png.h"

#include "util/files/stream_filter_memory.h"
#include "util/formats/png_test_chunks.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using test::bytes;
using test::chunk;

bytes const SIGNATURE{ 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a };

std::error_condition const TRUNCATED = util::png_error::FILE_TRUNCATED;
std::error_condition const CORRUPT = util::png_error::FILE_CORRUPT;
std::error_condition const UNSUPPORTED = util::png_error::UNSUPPORTED_FORMAT;

// Interlace comes before compression and filter in the parameters but last in the chunk. A call
// such as ihdr(1, 1, 8, 0, 0, 1) therefore sets compression method 1, not interlacing. No value is
// checked, which lets the fault cases build illegal headers.
bytes ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t type, std::uint8_t interlace = 0,
		std::uint8_t compression = 0, std::uint8_t filter = 0)
{
	bytes data;
	test::put32_be(data, w);
	test::put32_be(data, h);
	data.insert(data.end(), { depth, type, compression, filter, interlace });
	return chunk("IHDR", data);
}

// With iend = false the caller can append more chunks and its own IEND, or leave it out to get a
// file that ends early.
bytes file_of(std::initializer_list<bytes> chunks, bool iend = true)
{
	bytes out = SIGNATURE;
	for (bytes const &c : chunks)
		out.insert(out.end(), c.begin(), c.end());
	if (iend)
	{
		bytes const end = chunk("IEND", {});
		out.insert(out.end(), end.begin(), end.end());
	}
	return out;
}

// raw must already carry a filter byte in front of each row: { 0, 0x80 } is one row with filter 0
// and one 8-bit sample.
bytes idat(bytes const &raw)
{
	return chunk("IDAT", test::zlib_compress(raw));
}

//-------------------------------------------------
//  a small encoder: samples per pixel, packing,
//  the five filters, Adam7 by start and step
//-------------------------------------------------

struct image_shape
{
	std::uint32_t width, height;
	std::uint8_t depth, type, interlace;
};

unsigned samples_of(std::uint8_t type)
{
	return type == 0 ? 1 : type == 2 ? 3 : type == 3 ? 1 : type == 4 ? 2 : 4;
}

using sample_fn = std::function<std::vector<unsigned> (std::uint32_t x, std::uint32_t y)>;

// p is an int since a + b - c can leave the byte range: 250, 200 and 10 give 440. The <= tests
// settle ties in the order a, b, c.
std::uint8_t paeth(int a, int b, int c)
{
	int const p = a + b - c;
	int const pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
	return std::uint8_t((pa <= pb && pa <= pc) ? a : (pb <= pc) ? b : c);
}

// raw and prev are both unfiltered, since the reader predicts from bytes it has already restored.
// An empty prev stands for the first row of a pass, where the bytes above count as zero, as do
// those left of the row.
bytes filter_row(int type, bytes const &raw, bytes const &prev, std::size_t bpp)
{
	bytes out{ std::uint8_t(type) };
	for (std::size_t x = 0; x < raw.size(); ++x)
	{
		int const a = x >= bpp ? raw[x - bpp] : 0;
		int const b = prev.empty() ? 0 : prev[x];
		int const c = (x >= bpp && !prev.empty()) ? prev[x - bpp] : 0;
		int const pred = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : paeth(a, b, c);
		// The difference wraps modulo 256, and the reader's addition wraps back: raw 5 with
		// prediction 10 is stored as 251, and 251 + 10 gives 5 again.
		out.push_back(std::uint8_t(raw[x] - pred));
	}
	return out;
}

// The filtered, uncompressed image data; filter -1 cycles through all five
// by row and pass.
bytes encode(image_shape const &s, sample_fn const &pixel, int filter = -1)
{
	// Start and step of the seven Adam7 passes. Pass 3, for example, takes columns 2, 6, 10 and so
	// on of rows 0, 4, 8 and so on.
	static unsigned const sx[7] = { 0, 4, 0, 2, 0, 1, 0 }, sy[7] = { 0, 0, 4, 0, 2, 0, 1 };
	static unsigned const dx[7] = { 8, 8, 4, 4, 2, 2, 1 }, dy[7] = { 8, 8, 8, 4, 4, 2, 2 };
	unsigned const passes = s.interlace ? 7 : 1;
	unsigned const bits = samples_of(s.type) * s.depth;
	// Bytes per pixel, rounded up: 16-bit RGB gives 6, 1-bit grey gives 1, so packed samples are
	// filtered against the neighbouring byte, not the neighbouring pixel.
	std::size_t const bpp = std::max(1u, (bits + 7) / 8);
	bytes out;
	for (unsigned p = 0; p < passes; ++p)
	{
		unsigned const x0 = s.interlace ? sx[p] : 0, y0 = s.interlace ? sy[p] : 0;
		unsigned const xs = s.interlace ? dx[p] : 1, ys = s.interlace ? dy[p] : 1;
		// Each pass is filtered as an image of its own, so the row above must not carry over from
		// the pass before.
		bytes prev;
		unsigned row = 0;
		for (std::uint32_t y = y0; y < s.height; y += ys, ++row)
		{
			// A pass without columns adds nothing, not even filter bytes. In an image 3 wide, pass
			// 1 starts at column 4; filter bytes for it would shift the data of the later passes.
			if (x0 >= s.width)
				break;
			bytes raw;
			unsigned acc = 0, nbits = 0;
			for (std::uint32_t x = x0; x < s.width; x += xs)
				for (unsigned v : pixel(x, y))
				{
					if (s.depth == 16)
					{
						raw.push_back(std::uint8_t(v >> 8));
						raw.push_back(std::uint8_t(v));
						continue;
					}
					acc = (acc << s.depth) | v;
					nbits += s.depth;
					if (nbits == 8)
					{
						raw.push_back(std::uint8_t(acc));
						acc = nbits = 0;
					}
				}
			// A partly filled last byte is moved to the high end: 2-bit samples 1, 2, 3 give 0x1b
			// in 6 bits and go out as 0x6c.
			if (nbits)
				raw.push_back(std::uint8_t(acc << (8 - nbits)));
			// Adding p makes the first rows of the passes, which have nothing above them, start
			// with different filters: pass 1 begins with filter 1.
			int const type = filter >= 0 ? filter : int((row + p) % 5);
			bytes const f = filter_row(type, raw, prev, bpp);
			out.insert(out.end(), f.begin(), f.end());
			prev = raw;
		}
	}
	return out;
}

std::error_condition read_bitmap(bytes const &file, bitmap_argb32 &bitmap)
{
	test::memory_stream stream(file);
	return util::png_read_bitmap(stream, bitmap);
}

//-------------------------------------------------
//  the tests
//-------------------------------------------------

TEST(PngRead, FaultsInTheChunkStream)
{
	bytes const grey1x1 = idat({ 0, 0x80 });
	// A length of 2^31 is one above the format's limit and must be refused for its value, hence
	// CORRUPT, although the stream also ends right after the type.
	bytes long_length = SIGNATURE;
	test::put32_be(long_length, 0x80000000u);
	long_length.insert(long_length.end(), { 't', 'E', 'X', 't' });
	bytes beyond_stream = SIGNATURE;
	test::put32_be(beyond_stream, 0x7fffffffu);
	beyond_stream.insert(beyond_stream.end(), { 't', 'E', 'X', 't', 1, 2, 3 });
	bytes short_ihdr_data(12, 0);
	// Signature, length and type take 16 bytes, so the cut at 20 leaves 4 of the 13 header bytes.
	bytes const cut = file_of({ ihdr(1, 1, 8, 0) });

	struct row { char const *what; bytes file; std::error_condition expected; };
	// 30000 by 30000 grey needs 30000 * 30001 = 900,030,000 bytes, far beyond what deflate can get
	// from the few bytes supplied, so it counts as truncated. Filter type 5 sits in the image data
	// and filter method 1 in the header, yet both give UNKNOWN_FILTER.
	row const rows[] = {
		{ "empty", {}, TRUNCATED },
		{ "another format", { 'G', 'I', 'F', '8', '9', 'a', 1, 0 }, util::png_error::BAD_SIGNATURE },
		{ "short signature", { 0x89, 0x50, 0x4e }, TRUNCATED },
		{ "ends before IEND", file_of({ ihdr(1, 1, 8, 0), grey1x1 }, false), TRUNCATED },
		{ "ends inside a chunk", bytes(cut.begin(), cut.begin() + 20), TRUNCATED },
		{ "wrong CRC", file_of({ chunk("IHDR", { 0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0 }, false), grey1x1 }), CORRUPT },
		{ "critical unknown chunk", file_of({ ihdr(1, 1, 8, 0), chunk("RUST", { 1 }), grey1x1 }), util::png_error::UNKNOWN_CHUNK },
		{ "length above 2^31 - 1", long_length, CORRUPT },
		{ "length beyond the stream", beyond_stream, TRUNCATED },
		{ "short IHDR", file_of({ chunk("IHDR", short_ihdr_data), grey1x1 }), CORRUPT },
		{ "palette without PLTE", file_of({ ihdr(1, 1, 8, 3), grey1x1 }), CORRUPT },
		{ "PLTE not whole entries", file_of({ ihdr(1, 1, 8, 3), chunk("PLTE", { 1, 2, 3, 4 }), grey1x1 }), CORRUPT },
		{ "PLTE larger than the depth allows", file_of({ ihdr(1, 1, 1, 3), chunk("PLTE", bytes(9, 0)), grey1x1 }), CORRUPT },
		{ "grey tRNS of one byte", file_of({ ihdr(1, 1, 8, 0), chunk("tRNS", { 1 }), grey1x1 }), CORRUPT },
		{ "RGB tRNS of four bytes", file_of({ ihdr(1, 1, 8, 2), chunk("tRNS", { 1, 2, 3, 4 }), grey1x1 }), CORRUPT },
		{ "short gAMA", file_of({ ihdr(1, 1, 8, 0), chunk("gAMA", { 1, 2 }), grey1x1 }), CORRUPT },
		{ "short pHYs", file_of({ ihdr(1, 1, 8, 0), chunk("pHYs", bytes(8, 0)), grey1x1 }), CORRUPT },
		{ "depth 0", file_of({ ihdr(1, 1, 0, 0), grey1x1 }), UNSUPPORTED },
		{ "colour type 1", file_of({ ihdr(1, 1, 8, 1), grey1x1 }), UNSUPPORTED },
		{ "colour type 5", file_of({ ihdr(1, 1, 8, 5), grey1x1 }), UNSUPPORTED },
		{ "colour type 7", file_of({ ihdr(1, 1, 8, 7), grey1x1 }), UNSUPPORTED },
		{ "interlace 2", file_of({ ihdr(1, 1, 8, 0, 2), grey1x1 }), UNSUPPORTED },
		{ "buffer beyond 32 bits", file_of({ ihdr(0x7fffffff, 0x7fffffff, 16, 6), grey1x1 }), UNSUPPORTED },
		{ "more than the data could inflate to", file_of({ ihdr(30000, 30000, 8, 0), grey1x1 }), TRUNCATED },
		{ "no image data", file_of({ ihdr(1, 1, 8, 0) }), TRUNCATED },
		{ "compression method 1", file_of({ ihdr(1, 1, 8, 0, 0, 1), grey1x1 }), util::png_error::DECOMPRESS_ERROR },
		{ "damaged image data", file_of({ ihdr(1, 1, 8, 0), chunk("IDAT", { 0x78, 0x9c, 0xff, 0xff, 0xff }) }), util::png_error::DECOMPRESS_ERROR },
		{ "more data than the image", file_of({ ihdr(1, 1, 8, 0), idat(bytes(5000, 0)) }), util::png_error::DECOMPRESS_ERROR },
		{ "filter type 5", file_of({ ihdr(1, 1, 8, 0), idat({ 5, 0 }) }), util::png_error::UNKNOWN_FILTER },
		{ "filter method 1", file_of({ ihdr(1, 1, 8, 0, 0, 0, 1), grey1x1 }), util::png_error::UNKNOWN_FILTER },
	};
	for (row const &r : rows)
	{
		test::memory_stream stream(r.file);
		util::png_info info;
		EXPECT_EQ(r.expected, info.read_file(stream)) << r.what;
		// Many rows fail after a good IHDR, so zero here means that the failure path clears what
		// was already parsed.
		EXPECT_EQ(0u, info.width) << r.what << ": a failed read leaves the object empty";
		EXPECT_FALSE(info.image) << r.what;
		EXPECT_EQ(0u, info.num_palette) << r.what;
	}

	// a length beyond the stream costs no allocation of that size
	test::memory_stream stream(beyond_stream);
	util::png_info info;
	EXPECT_EQ(TRUNCATED, info.read_file(stream));
}

TEST(PngRead, CategoryMessages)
{
	EXPECT_STREQ("png", util::png_category().name());
	char const *const messages[] = { "No error", "Unknown filter algorithm", "Bad file signature", "Decompression error",
			"Image file truncated", "Image file corrupt", "Unknown chunk type", "Compression error", "Unsupported image format" };
	// The index is the numeric error value, so renumbering the errors breaks this loop. 9 and -1
	// are the nearest values outside the range.
	for (int i = 0; i < 9; ++i)
		EXPECT_EQ(messages[i], util::png_category().message(i));
	EXPECT_EQ("Unknown error", util::png_category().message(9));
	EXPECT_EQ("Unknown error", util::png_category().message(-1));
}

TEST(PngRead, StopsAtIendAndSkipsAncillaryChunks)
{
	// A lower-case first letter marks a chunk as ancillary, so ruSt is skipped where RUST in the
	// fault table is an error.
	bytes file = file_of({ ihdr(1, 1, 8, 0), chunk("ruSt", { 1, 2, 3 }), idat({ 0, 0x40 }) }, false);
	test::put32_be(file, 0);
	file.insert(file.end(), { 'I', 'E', 'N', 'D' }); // no CRC: it is never read
	std::size_t const end = file.size();
	file.insert(file.end(), { 0xde, 0xad });
	test::memory_stream stream(file);
	util::png_info info;
	ASSERT_FALSE(info.read_file(stream));
	// The reader must stop right after the IEND type; trying for a CRC would take in the two stray
	// bytes.
	EXPECT_EQ(end, stream.position);
	EXPECT_EQ(0x40, info.image[0]);
}

TEST(PngRead, Interlaced1By1ComesFromPassZero)
{
	test::memory_stream stream(file_of({ ihdr(1, 1, 8, 0, 1), idat({ 0, 0x9c }) }));
	util::png_info info;
	ASSERT_FALSE(info.read_file(stream));
	util::png_info::pass_layout passes[7];
	unsigned count;
	std::uint64_t size;
	ASSERT_TRUE(util::png_info::layout(1, 1, 8, true, passes, count, size));
	// One filter byte and one sample: the other six passes are empty and add no bytes.
	EXPECT_EQ(2u, size);
	// Set to the opposite of the expected result, so a copy that leaves it untouched is noticed.
	bool alpha = true;
	bitmap_argb32 bitmap;
	ASSERT_FALSE(info.copy_to_bitmap(bitmap, alpha));
	EXPECT_FALSE(alpha);
	EXPECT_EQ(0xff9c9c9cu, bitmap.pix(0, 0));
}

// Nine 1-bit pixels need two bytes, with the ninth in the top bit of the second. The seven padding
// bits are ones in both rounds, so pixel 8 must follow the top bit alone: 0xff gives white, 0x7f
// black.
TEST(PngRead, OneBitGreyOfWidthNine)
{
	for (std::uint8_t last : { 0x80, 0x00 })
	{
		test::memory_stream stream(file_of({ ihdr(9, 1, 1, 0), idat({ 0, 0xaa, std::uint8_t(last | 0x7f) }) }));
		util::png_info info;
		ASSERT_FALSE(info.read_file(stream));
		util::png_info::pass_layout passes[7];
		unsigned count;
		std::uint64_t size;
		ASSERT_TRUE(util::png_info::layout(9, 1, 1, false, passes, count, size));
		EXPECT_EQ(2u, passes[0].rowbytes);
		ASSERT_FALSE(info.expand_buffer_8bit());
		EXPECT_EQ(8, info.bit_depth);
		bitmap_argb32 bitmap;
		bool alpha;
		ASSERT_FALSE(info.copy_to_bitmap(bitmap, alpha));
		EXPECT_EQ(0xffffffffu, bitmap.pix(0, 0));
		EXPECT_EQ(0xff000000u, bitmap.pix(0, 1));
		EXPECT_EQ(last ? 0xffffffffu : 0xff000000u, bitmap.pix(0, 8));
	}
}

TEST(PngRead, SixteenBitSamplesUseTheirHighByte)
{
	bitmap_argb32 bitmap;
	ASSERT_FALSE(read_bitmap(file_of({ ihdr(1, 1, 16, 2), idat({ 0, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc }) }), bitmap));
	// The low byte is dropped without rounding: 0x9abc rounded to the nearest high byte would give
	// 0x9b.
	EXPECT_EQ(0xff12569au, bitmap.pix(0, 0));
}

TEST(PngRead, PaletteTransparency)
{
	bytes const plte{ 10, 20, 30, 40, 50, 60, 70, 80, 90 };
	// tRNS covers two of the three palette entries, so entry 2 falls back to opaque. In the first
	// round its values are all 0xff, and alpha must be false although the chunk is present.
	for (std::uint8_t second : { 0xff, 0x80 })
	{
		test::memory_stream stream(file_of({ ihdr(4, 1, 8, 3), chunk("PLTE", plte), chunk("tRNS", { 0xff, second }), idat({ 0, 0, 1, 2, 7 }) }));
		util::png_info info;
		ASSERT_FALSE(info.read_file(stream));
		bitmap_argb32 bitmap;
		bool alpha;
		ASSERT_FALSE(info.copy_to_bitmap(bitmap, alpha));
		EXPECT_EQ(second != 0xff, alpha);
		EXPECT_EQ(0xff0a141eu, bitmap.pix(0, 0));
		EXPECT_EQ((std::uint32_t(second) << 24) | 0x28323cu, bitmap.pix(0, 1));
		EXPECT_EQ(0xff46505au, bitmap.pix(0, 2));
		EXPECT_EQ(0xff000000u, bitmap.pix(0, 3)) << "beyond the palette: opaque black";
	}

	// a 16-bit palette image reads, but doesn't convert
	test::memory_stream stream(file_of({ ihdr(1, 1, 16, 3), chunk("PLTE", plte), idat({ 0, 0, 1 }) }));
	util::png_info info;
	ASSERT_FALSE(info.read_file(stream));
	bitmap_argb32 bitmap;
	bool alpha;
	EXPECT_EQ(UNSUPPORTED, info.copy_to_bitmap(bitmap, alpha));
	EXPECT_EQ(UNSUPPORTED, read_bitmap(file_of({ ihdr(1, 1, 16, 3), chunk("PLTE", plte), idat({ 0, 0, 1 }) }), bitmap));

	// the PLTE size rule never shifts by a depth above 8
	bytes const big_palette(3 * 300, 1);
	// One pixel of 200 bits takes 25 bytes, 26 with the filter byte. read_file() accepts this
	// depth and keeps all 300 entries; copy_to_bitmap() is what refuses it. info still holds the
	// previous image, which the new read must replace.
	test::memory_stream odd(file_of({ ihdr(1, 1, 200, 3), chunk("PLTE", big_palette), idat(bytes(26, 0)) }));
	ASSERT_FALSE(info.read_file(odd));
	EXPECT_EQ(300u, info.num_palette);
	EXPECT_EQ(UNSUPPORTED, info.copy_to_bitmap(bitmap, alpha));
}

TEST(PngRead, GreyAndRgbTransparency)
{
	struct row { char const *what; bytes file; std::uint32_t pixels[2]; };
	// The 16-bit grey pair shows that the whole sample is matched: 0x1234 and 0x1235 both become
	// 0x12, but just the first is transparent. In the 2-bit row, 0x90 holds samples 2 and 1, and
	// tRNS value 2 must still match although the pixel comes out as 0xaa. Transparent pixels keep
	// their colour. The last image is one pixel wide, so its second value is not compared.
	row const rows[] = {
		{ "grey 8", file_of({ ihdr(2, 1, 8, 0), chunk("tRNS", { 0, 0x33 }), idat({ 0, 0x33, 0x34 }) }), { 0x00333333, 0xff343434 } },
		{ "grey 16", file_of({ ihdr(2, 1, 16, 0), chunk("tRNS", { 0x12, 0x34 }), idat({ 0, 0x12, 0x34, 0x12, 0x35 }) }), { 0x00121212, 0xff121212 } },
		{ "grey 2, widened", file_of({ ihdr(2, 1, 2, 0), chunk("tRNS", { 0, 2 }), idat({ 0, 0x90 }) }), { 0x00aaaaaa, 0xff555555 } },
		{ "rgb 8", file_of({ ihdr(2, 1, 8, 2), chunk("tRNS", { 0, 1, 0, 2, 0, 3 }), idat({ 0, 1, 2, 3, 1, 2, 4 }) }), { 0x00010203, 0xff010204 } },
		{ "grey alpha 8", file_of({ ihdr(2, 1, 8, 4), idat({ 0, 0x10, 0x80, 0x20, 0xff }) }), { 0x80101010, 0xff202020 } },
		{ "rgba 16", file_of({ ihdr(1, 1, 16, 6), idat({ 0, 1, 0, 2, 0, 3, 0, 4, 0 }) }), { 0x04010203, 0 } },
	};
	for (row const &r : rows)
	{
		bitmap_argb32 bitmap;
		ASSERT_FALSE(read_bitmap(r.file, bitmap)) << r.what;
		for (int x = 0; x < bitmap.width(); ++x)
			EXPECT_EQ(r.pixels[x], bitmap.pix(0, x)) << r.what << " pixel " << x;
	}
}

TEST(PngRead, AncillaryData)
{
	bytes gama, phys;
	// gAMA stores gamma times 100000, so 45455 reads back as 0.45455.
	test::put32_be(gama, 45455);
	test::put32_be(phys, 2835);
	test::put32_be(phys, 1417);
	phys.push_back(1);
	// Keyword, zero byte, then Latin-1 text: 0xe9 must come out as UTF-8 c3 a9. The second tEXt
	// has no zero byte, so all of it is the keyword and its text is empty.
	bytes text{ 'T', 'i', 't', 'l', 'e', 0, 'c', 'a', 'f', 0xe9 };
	test::memory_stream stream(file_of({ ihdr(1, 1, 8, 0), chunk("gAMA", gama), chunk("pHYs", phys), chunk("tEXt", text),
			chunk("tEXt", { 'k', 'e', 'y' }), idat({ 0, 1 }) }));
	util::png_info info;
	ASSERT_FALSE(info.read_file(stream));
	EXPECT_DOUBLE_EQ(0.45455, info.source_gamma);
	EXPECT_EQ(2835u, info.xres);
	EXPECT_EQ(1417u, info.yres);
	EXPECT_EQ(1u, info.resolution_unit);
	ASSERT_EQ(2u, info.textlist.size());
	EXPECT_EQ("Title", info.textlist.front().first);
	EXPECT_EQ("caf\xc3\xa9", info.textlist.front().second);
	EXPECT_EQ("key", info.textlist.back().first);
	EXPECT_EQ("", info.textlist.back().second);
	info.free_data();
	EXPECT_TRUE(info.textlist.empty());
	EXPECT_FALSE(info.image);
	EXPECT_EQ(1u, info.width) << "free_data keeps the numbers";
	info.reset();
	EXPECT_EQ(0u, info.width);
}

TEST(PngRead, DataEndingEarlyLeavesZeroes)
{
	// the compressed stream stops after the first row: the rest is zero
	image_shape const s{ 4, 4, 8, 0, 0 };
	bytes const raw = encode(s, [] (std::uint32_t, std::uint32_t) { return std::vector<unsigned>{ 0x77 }; }, 0);
	bytes const compressed = test::zlib_compress(raw);
	z_stream z{};
	deflateInit(&z, 0);
	bytes partial(100);
	z.next_in = const_cast<Bytef *>(raw.data());
	// One filter byte and four samples, the first row of the image.
	z.avail_in = 5;
	z.next_out = partial.data();
	z.avail_out = uInt(partial.size());
	// A sync flush puts out everything taken in so far without ending the stream, so the reader
	// gets one intact row and then runs out of data.
	deflate(&z, Z_SYNC_FLUSH);
	partial.resize(partial.size() - z.avail_out);
	deflateEnd(&z);

	bitmap_argb32 bitmap;
	ASSERT_FALSE(read_bitmap(file_of({ ihdr(4, 4, 8, 0), chunk("IDAT", partial) }), bitmap));
	EXPECT_EQ(0xff777777u, bitmap.pix(0, 3));
	EXPECT_EQ(0xff000000u, bitmap.pix(1, 0));
	EXPECT_EQ(0xff000000u, bitmap.pix(3, 3));
}

// Expected ARGB of a pixel's samples at a depth and colour type.
std::uint32_t expected_argb(std::uint8_t type, std::uint8_t depth, std::vector<unsigned> const &v, bytes const &plte)
{
	// The factors map the largest sample of each depth to 255: 15 * 17, 3 * 85 and 1 * 255.
	auto const to8 = [depth] (unsigned s) -> unsigned
	{ return depth == 16 ? s >> 8 : depth == 8 ? s : depth == 4 ? s * 17 : depth == 2 ? s * 85 : s * 255; };
	switch (type)
	{
	case 0: return 0xff000000u | to8(v[0]) * 0x010101u;
	case 2: return 0xff000000u | (to8(v[0]) << 16) | (to8(v[1]) << 8) | to8(v[2]);
	// Palette samples are indices and stay unscaled. The other types don't touch plte, so their
	// callers may pass an empty one.
	case 3: return 0xff000000u | (plte[3 * v[0]] << 16) | (plte[3 * v[0] + 1] << 8) | plte[3 * v[0] + 2];
	case 4: return (to8(v[1]) << 24) | to8(v[0]) * 0x010101u;
	default: return (to8(v[3]) << 24) | (to8(v[0]) << 16) | (to8(v[1]) << 8) | to8(v[2]);
	}
}

TEST(PngRead, EveryColourTypeDepthAndInterlacing)
{
	struct format { std::uint8_t type, depth; };
	format const formats[] = {
		{ 0, 1 }, { 0, 2 }, { 0, 4 }, { 0, 8 }, { 0, 16 }, { 2, 8 }, { 2, 16 },
		{ 3, 1 }, { 3, 2 }, { 3, 4 }, { 3, 8 }, { 4, 8 }, { 4, 16 }, { 6, 8 }, { 6, 16 } };
	bytes plte(3 * 256);
	for (std::size_t i = 0; i < plte.size(); ++i)
		plte[i] = std::uint8_t(i * 37 + 11);
	for (format const &f : formats)
		for (std::uint8_t interlace : { 0, 1 })
			for (std::uint32_t size : { 1u, 3u, 13u })
			{
				// Width and height differ, so swapping them fails. At size 1 the image is 3 by 1,
				// and just Adam7 passes 0, 3 and 5 hold pixels; at 15 by 13 all seven do.
				image_shape const s{ size + 2, size, f.depth, f.type, interlace };
				// Also the highest palette index: max + 1 entries are written below, the most the
				// depth allows, so each index is valid.
				unsigned const max = (1u << f.depth) - 1;
				auto const pixel = [&] (std::uint32_t x, std::uint32_t y)
				{
					std::vector<unsigned> v;
					for (unsigned i = 0; i < samples_of(f.type); ++i)
						v.push_back(((x * 7 + y * 13 + i * 5) * 2654435761u >> 7) & max);
					return v;
				};
				std::vector<bytes> chunks_list;
				// IEND is added by hand further down because PLTE, when present, must come between
				// IHDR and IDAT.
				bytes file = file_of({ ihdr(s.width, s.height, f.depth, f.type, interlace) }, false);
				if (f.type == 3)
				{
					bytes const pl = chunk("PLTE", bytes(plte.begin(), plte.begin() + 3 * (max + 1)));
					file.insert(file.end(), pl.begin(), pl.end());
				}
				bytes const data = idat(encode(s, pixel));
				file.insert(file.end(), data.begin(), data.end());
				bytes const end = chunk("IEND", {});
				file.insert(file.end(), end.begin(), end.end());

				bitmap_argb32 bitmap;
				std::string const what = "type " + std::to_string(f.type) + " depth " + std::to_string(f.depth)
						+ (interlace ? " interlaced" : "") + " size " + std::to_string(size);
				ASSERT_FALSE(read_bitmap(file, bitmap)) << what;
				ASSERT_EQ(int(s.width), bitmap.width()) << what;
				ASSERT_EQ(int(s.height), bitmap.height()) << what;
				for (std::uint32_t y = 0; y < s.height; ++y)
					for (std::uint32_t x = 0; x < s.width; ++x)
						ASSERT_EQ(expected_argb(f.type, f.depth, pixel(x, y), plte), bitmap.pix(int(y), int(x)))
								<< what << " at " << x << "," << y;
			}
}

TEST(PngRead, EachFilterInEveryAdam7Pass)
{
	// one filter type for the whole image, so every pass meets each one
	image_shape const s{ 17, 15, 8, 2, 1 };
	// 17 by 15 gives each pass two or more rows and columns, so filters that look left and up have
	// real neighbours in all of them. The fixed seed makes the pixels repeatable.
	std::mt19937 rng(11);
	std::vector<std::vector<unsigned>> pixels(s.width * s.height);
	for (auto &p : pixels)
		p = { unsigned(rng() & 0xff), unsigned(rng() & 0xff), unsigned(rng() & 0xff) };
	auto const pixel = [&] (std::uint32_t x, std::uint32_t y) { return pixels[y * s.width + x]; };
	for (int filter = 0; filter < 5; ++filter)
	{
		bitmap_argb32 bitmap;
		ASSERT_FALSE(read_bitmap(file_of({ ihdr(s.width, s.height, 8, 2, 1), idat(encode(s, pixel, filter)) }), bitmap)) << filter;
		for (std::uint32_t y = 0; y < s.height; ++y)
			for (std::uint32_t x = 0; x < s.width; ++x)
				ASSERT_EQ(expected_argb(2, 8, pixel(x, y), {}), bitmap.pix(int(y), int(x))) << "filter " << filter << " at " << x << "," << y;
	}
}

TEST(PngRead, PaethTiesFollowTheStandardOrder)
{
	// pixel (1,1) predicts from a = (0,1), b = (1,0), c = (0,0)
	struct row { unsigned a, b, c; };
	// The last row has no tie: p = 250 + 3 - 128 = 125, at distances 125, 122 and 3, so c is
	// predicted.
	row const rows[] = {
		{ 12, 6, 10 },   // pb == pc < pa: b
		{ 4, 13, 10 },   // pa == pc < pb: a
		{ 20, 20, 10 },  // pa == pb: a
		{ 30, 10, 20 },  // pc smallest: c
		{ 250, 3, 128 },
	};
	for (row const &r : rows)
	{
		image_shape const s{ 2, 2, 8, 0, 0 };
		// Row 0 holds c and b, row 1 holds a and the pixel under test, 100 or 0x64. With 12, 6, 10
		// the encoder stores 100 - 6 = 94, and a reader that picked c would return 104.
		auto const pixel = [&] (std::uint32_t x, std::uint32_t y) -> std::vector<unsigned>
		{
			if (!y)
				return { x ? r.b : r.c };
			return { x ? 100u : r.a };
		};
		bitmap_argb32 bitmap;
		ASSERT_FALSE(read_bitmap(file_of({ ihdr(2, 2, 8, 0), idat(encode(s, pixel, 4)) }), bitmap));
		EXPECT_EQ(0xff646464u, bitmap.pix(1, 1)) << r.a << " " << r.b << " " << r.c;
		EXPECT_EQ(0xff000000u | r.a * 0x010101u, bitmap.pix(1, 0));
	}
}

TEST(PngRead, ImageDataSplitAcrossChunks)
{
	image_shape const s{ 40, 30, 8, 6, 0 };
	auto const pixel = [] (std::uint32_t x, std::uint32_t y) { return std::vector<unsigned>{ x * 5 & 0xff, y * 7 & 0xff, (x ^ y) & 0xff, (x + y) & 0xff }; };
	bytes const compressed = test::zlib_compress(encode(s, pixel));
	bytes file = file_of({ ihdr(s.width, s.height, 8, 6) }, false);
	// Pieces of 7 bytes cut the zlib stream without regard to its structure, so the reader must
	// treat consecutive IDAT chunks as one stream.
	for (std::size_t pos = 0; pos < compressed.size(); pos += 7)
	{
		bytes const part = chunk("IDAT", bytes(compressed.begin() + pos, compressed.begin() + std::min(pos + 7, compressed.size())));
		file.insert(file.end(), part.begin(), part.end());
	}
	bytes const end = chunk("IEND", {});
	file.insert(file.end(), end.begin(), end.end());
	bitmap_argb32 bitmap;
	ASSERT_FALSE(read_bitmap(file, bitmap));
	// The bottom right pixel comes from the end of the data and so needs the later parts. pixel()
	// takes x, y while pix() takes y, x.
	EXPECT_EQ(expected_argb(6, 8, pixel(39, 29), {}), bitmap.pix(29, 39));
	EXPECT_EQ(expected_argb(6, 8, pixel(3, 2), {}), bitmap.pix(2, 3));
}

} // anonymous namespace
