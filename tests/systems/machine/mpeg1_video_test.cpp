/*
 * The tests write MPEG-1 video streams bit by bit, run them through mpeg1_video_decoder and
 * compare frames, display order and state with values worked out by hand. A stream starts with
 * sequence_header, then holds pictures made by flat_i_picture, copy_picture or hand-written codes,
 * and finish closes it. feed hands the bytes to the decoder and decode_all drains it, after which
 * frames are looked up by role through past_index, future_index and work_index, or through
 * display. The code trees, block parser, dequantiser, inverse transform and vector arithmetic are
 * also called directly, without a stream. Recorded data from data_dir() serves the code table and
 * save/restore tests.
 */
#include "systems/machine/mpeg1_video.h"
#include "systems/machine/mpeg1_vlc.h"

#include "support/bit_writer.h"

#include "mpeg1_test_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;
using mpeg1_test::data_dir;
using mpeg1_detail::vlc_table;
using V = mpeg1_video_decoder;

// ---- stream building -------------------------------------------------------

void sequence_header(bit_writer &w, int width, int height, int rate = 3, const uint8_t *intra = nullptr,
	const uint8_t *non_intra = nullptr)
{
	w.start_code(0xB3);
	w.put(unsigned(width), 12).put(unsigned(height), 12).put(1, 4).put(unsigned(rate), 4);
	// Bit rate with all 18 bits set, the marker bit, the buffer size and the constrained flag. The
	// load flag of each matrix follows, and its 64 bytes come only when that flag is 1.
	w.put(0x3FFFF, 18).put(1, 1).put(20, 10).put(0, 1);
	w.put(intra ? 1 : 0, 1);
	if (intra)
		for (int i = 0; i < 64; ++i)
			w.put(intra[i], 8);
	w.put(non_intra ? 1 : 0, 1);
	if (non_intra)
		for (int i = 0; i < 64; ++i)
			w.put(non_intra[i], 8);
}

void gop(bit_writer &w, int h, int m, int s, int p)
{
	w.start_code(0xB8);
	// The single 1 between minutes and seconds is the marker bit of the time code, so the fields
	// are not contiguous.
	w.put(0, 1).put(unsigned(h), 5).put(unsigned(m), 6).put(1, 1).put(unsigned(s), 6).put(unsigned(p), 6);
	w.put(1, 1).put(0, 1);
}

void picture_header(bit_writer &w, int tref, int type, int f_code = 1, bool full_pel = false)
{
	w.start_code(0x00);
	w.put(unsigned(tref), 10).put(unsigned(type), 3).put(0xFFFF, 16);
	// Only P (2) and B (3) pictures carry a forward vector range, and only B adds a backward one.
	// The backward full-pel flag is fixed at 0, so full_pel affects forward vectors alone.
	if (type == 2 || type == 3)
		w.put(full_pel ? 1 : 0, 1).put(unsigned(f_code), 3);
	if (type == 3)
		w.put(0, 1).put(unsigned(f_code), 3);
	w.put(0, 1);
}

void slice_header(bit_writer &w, int row, int qscale = 8)
{
	// Slice start codes count rows from 1, so row 0 is written as 0x01.
	w.start_code(uint8_t(row + 1));
	w.put(unsigned(qscale), 5).put(0, 1);
}

// dct_dc_size and differential for a luma DC difference.
void luma_dc(bit_writer &w, int diff)
{
	static const char *codes[] = {"100", "00", "01", "101", "110", "1110", "11110", "111110", "1111110"};
	int size = 0;
	// Finds the smallest size whose range holds the magnitude: for -28 it stops at 5, since 16 <=
	// 28 < 32. The table ends at size 8, so a difference may not go beyond 255 either way.
	while ((1 << size) <= std::abs(diff))
		++size;
	w.code(codes[size]);
	// A negative difference is stored as diff + 2^size - 1, which leaves its top bit 0: -28 at
	// size 5 becomes 3, or 00011. Size 0 has no difference bits at all.
	if (size)
		w.put(unsigned(diff > 0 ? diff : diff + (1 << size) - 1), size);
}

// An intra macroblock whose luma is flat at (previous DC + diff) and whose
// chroma repeats the previous chroma DC.
void intra_mb(bit_writer &w, const char *increment, int diff)
{
	w.code(increment).code("1"); // macroblock_type intra
	// Only the first of the four luma blocks carries the difference. The other three send size 0
	// and so inherit its DC, which makes the whole macroblock flat. Each block then ends at once
	// with the end-of-block code "10".
	luma_dc(w, diff);
	w.code("10");
	for (int b = 1; b < 4; ++b)
		w.code("100").code("10");
	// Size 0 is "00" in the chroma table but "100" in the luma table, so the two loops cannot
	// share a code.
	for (int b = 4; b < 6; ++b)
		w.code("00").code("10");
}

// A whole I-picture, flat at `value`, or stepping by `step` per macroblock.
void flat_i_picture(bit_writer &w, int mbw, int mbh, int tref, int value, int step = 0)
{
	picture_header(w, tref, 1);
	for (int r = 0; r < mbh; ++r)
	{
		slice_header(w, r);
		// Each row is its own slice, and a slice start resets the DC prediction to 128. The first
		// macroblock is therefore coded against 128 (value 100 gives -28) and the later ones
		// against their left neighbour, so step adds up along the row and starts again on the
		// next.
		for (int c = 0; c < mbw; ++c)
			intra_mb(w, "1", c == 0 ? value - 128 : step);
	}
}

// A P- or B-picture of forward-predicted macroblocks with zero vectors.
void copy_picture(bit_writer &w, int mbw, int mbh, int tref, int type)
{
	picture_header(w, tref, type);
	for (int r = 0; r < mbh; ++r)
	{
		slice_header(w, r);
		// Address increment 1, then "forward vector, no coefficients" in the P or the B type
		// table, then two zero vector codes. With the default f_code of 1 no residual bits follow
		// a vector code.
		for (int c = 0; c < mbw; ++c)
			w.code("1").code(type == 2 ? "001" : "0010").code("1").code("1");
	}
}

bytes finish(bit_writer &w, bool end = true)
{
	// The end code does more than close the sequence: the decoder takes a picture only once
	// another start code follows it, so without this the last picture would stay in the buffer.
	if (end)
		w.start_code(0xB7);
	w.align();
	return w.data();
}

void feed(V &d, const bytes &b) { d.write(b.data(), b.size()); }

// Returns the number of pictures decoded before decode() first reports false, which can mean a
// drained buffer as well as a stop on bad data.
int decode_all(V &d)
{
	int n = 0;
	while (d.decode())
		++n;
	return n;
}

// Rows are coded_width() apart, which is the width rounded up to whole macroblocks, not the
// visible width.
uint8_t luma_at(const V &d, int frame, int x, int y) { return d.frame_at(frame).y[size_t(y * d.coded_width() + x)]; }

// ---- code trees ------------------------------------------------------------

const mpeg1_detail::vlc_node *nodes_of(const std::string &name, size_t &size, bool &is_unsigned)
{
	static const std::map<std::string, vlc_table> names = {
		{"MACROBLOCK_ADDRESS_INCREMENT", vlc_table::MACROBLOCK_ADDRESS_INCREMENT},
		{"MACROBLOCK_TYPE_INTRA", vlc_table::MACROBLOCK_TYPE_INTRA},
		{"MACROBLOCK_TYPE_PREDICTIVE", vlc_table::MACROBLOCK_TYPE_PREDICTIVE},
		{"MACROBLOCK_TYPE_B", vlc_table::MACROBLOCK_TYPE_B},
		{"MOTION", vlc_table::MOTION},
		{"CODE_BLOCK_PATTERN", vlc_table::CODE_BLOCK_PATTERN},
		{"DCT_SIZE_LUMINANCE", vlc_table::DCT_SIZE_LUMINANCE},
		{"DCT_SIZE_CHROMINANCE", vlc_table::DCT_SIZE_CHROMINANCE},
	};
	// The coefficient tree has its own node type with unsigned values. It is viewed through the
	// common node type so that leaves can walk every tree, and the flag tells leaves to turn the
	// values back to unsigned.
	is_unsigned = name == "DCT_COEFF";
	if (is_unsigned)
	{
		size = mpeg1_detail::dct_coeff_tree().size;
		return reinterpret_cast<const mpeg1_detail::vlc_node *>(mpeg1_detail::dct_coeff_tree().nodes);
	}
	const auto &t = mpeg1_detail::tree(names.at(name));
	size = t.size;
	return t.nodes;
}

// Every leaf of a tree: code text to value.
void leaves(const mpeg1_detail::vlc_node *nodes, size_t size, size_t i, const std::string &prefix, bool is_unsigned,
	std::map<std::string, int> &out)
{
	// Nodes come in pairs: the entry at i is taken for bit 0 and the one at i + 1 for bit 1. A
	// positive next is the index of the child pair, zero marks a leaf, and a negative one marks a
	// bit pattern that is no code and must carry value 0.
	for (int b = 0; b < 2; ++b)
	{
		ASSERT_LT(i + size_t(b), size);
		const auto &n = nodes[i + size_t(b)];
		const std::string code = prefix + char('0' + b);
		if (n.next > 0)
		{
			// Children must lie after their parent. This keeps the recursion finite even if a
			// table contains a backward link.
			ASSERT_GT(size_t(n.next), i) << "loop at " << code;
			leaves(nodes, size, size_t(n.next), code, is_unsigned, out);
		}
		else if (n.next == 0)
			out[code] = is_unsigned ? int(uint16_t(n.value)) : n.value;
		else
			EXPECT_EQ(n.value, 0);
	}
}

TEST(Mpeg1Video, EveryCodeDecodesThroughItsTree)
{
	std::ifstream in(data_dir() + "vlc_codes.txt");
	ASSERT_TRUE(in) << data_dir();
	std::map<std::string, std::map<std::string, int>> want;
	std::string name, code;
	int value;
	// Each entry of the list is a tree name, a value and the code as text. The nine trees expected
	// below are the eight in nodes_of's map plus DCT_COEFF.
	while (in >> name >> value >> code)
		want[name][code] = value;
	ASSERT_EQ(want.size(), 9u);
	for (auto const &[tree_name, codes] : want)
	{
		SCOPED_TRACE(tree_name);
		size_t size;
		bool is_unsigned;
		const auto *nodes = nodes_of(tree_name, size, is_unsigned);
		std::map<std::string, int> got;
		leaves(nodes, size, 0, "", is_unsigned, got);
		// The leaves are exactly the listed codes: each decodes to its
		// value with its length, and a tree cannot hold a code that is a
		// prefix of another.
		EXPECT_EQ(got, codes);
		for (auto const &[c, v] : codes)
		{
			for (auto const &[c2, v2] : codes)
			{
				if (c != c2)
				{
					ASSERT_NE(c2.compare(0, c.size(), c), 0) << c << " is a prefix of " << c2;
				}
			}
		}
	}
}

// ---- headers and order -----------------------------------------------------

TEST(Mpeg1Video, LastPictureWaitsForAFollowingStartCode)
{
	bit_writer w;
	sequence_header(w, 32, 32);
	flat_i_picture(w, 2, 2, 0, 100);
	V d;
	// Without the end code the picture is counted as buffered but cannot be decoded. Asking twice
	// shows that a failed decode() does not use it up, and the four bytes fed later are enough to
	// release it.
	feed(d, finish(w, false));
	EXPECT_EQ(d.pictures_buffered(), 1);
	EXPECT_FALSE(d.decode());
	EXPECT_FALSE(d.decode());
	const bytes end = {0x00, 0x00, 0x01, 0xB7};
	feed(d, end);
	EXPECT_TRUE(d.decode());
	EXPECT_TRUE(d.sequence_ended() || !d.decode());
	EXPECT_EQ(d.picture_type(), 1);
}

// A repeated header of the same size must keep both anchors and the loaded matrix, while a new
// size drops all frames but still keeps the matrix.
TEST(Mpeg1Video, SequenceHeadersKeepOrReplaceFramesAndMatrices)
{
	uint8_t m[64];
	for (int i = 0; i < 64; ++i)
		m[i] = uint8_t(i + 1);
	bit_writer w;
	sequence_header(w, 32, 32, 3, m, nullptr);
	flat_i_picture(w, 2, 2, 0, 100);
	flat_i_picture(w, 2, 2, 1, 120);
	sequence_header(w, 32, 32); // same size, no load flags
	V d;
	feed(d, finish(w));
	EXPECT_EQ(decode_all(d), 2);
	// Matrix bytes arrive in zig-zag order and are stored in raster order, so the i-th byte sent,
	// i + 1, is found at ZIG_ZAG[i]. The non-intra matrix was not sent and has the default 16
	// throughout.
	for (int i = 0; i < 64; ++i)
		EXPECT_EQ(d.intra_quant()[V::ZIG_ZAG[i]], i + 1) << i;
	EXPECT_EQ(d.non_intra_quant()[7], 16);
	EXPECT_TRUE(d.frame_at(d.past_index()).valid);
	EXPECT_TRUE(d.frame_at(d.future_index()).valid);

	bit_writer w2;
	sequence_header(w2, 48, 32);
	// This stream holds no picture, so decode_all is called only to let the decoder take in the
	// header.
	feed(d, finish(w2));
	decode_all(d);
	EXPECT_EQ(d.coded_width(), 48);
	for (int i = 0; i < 3; ++i)
		EXPECT_FALSE(d.frame_at(i).valid);
	EXPECT_EQ(d.display(), nullptr);
	EXPECT_EQ(d.intra_quant()[V::ZIG_ZAG[5]], 6); // still the loaded matrix
}

// The pictures are sent as I0 P3 B1 B2 I4. An anchor is held back until the next anchor arrives,
// while a B-picture is shown as soon as it is decoded, so what is displayed lags behind what is
// decoded.
TEST(Mpeg1Video, DisplayOrderOfAnchorsAndBPictures)
{
	bit_writer w;
	sequence_header(w, 32, 32);
	gop(w, 1, 2, 3, 4);
	flat_i_picture(w, 2, 2, 0, 50);
	copy_picture(w, 2, 2, 3, 2);
	copy_picture(w, 2, 2, 1, 3);
	copy_picture(w, 2, 2, 2, 3);
	flat_i_picture(w, 2, 2, 4, 60);
	V d;
	feed(d, finish(w));
	std::vector<std::pair<int, int>> shown; // (type, temporal reference)
	while (d.decode())
		shown.emplace_back(d.display() ? d.display()->picture_type : 0, d.display() ? d.display()->temporal_reference : -1);
	// After the first decode nothing is shown. P3 then brings out I0, B1 and B2 show themselves,
	// and I4 brings out P3. I4 itself appears only through display_decoded_frame.
	const std::vector<std::pair<int, int>> want = {{0, -1}, {1, 0}, {3, 1}, {3, 2}, {2, 3}};
	EXPECT_EQ(shown, want);
	// The low half packs hours and minutes, (1 << 6) | 2 = 0x42, and the high half seconds and
	// pictures, (3 << 6) | 4 = 0xC4.
	EXPECT_EQ(d.time_code(), 0x00C40042u);
	d.display_decoded_frame();
	ASSERT_NE(d.display(), nullptr);
	EXPECT_EQ(d.display()->temporal_reference, 4);

	// After clear_fifo a P-picture has no reference and is not shown.
	d.clear_fifo();
	EXPECT_TRUE(d.sequence_valid());
	bit_writer p;
	copy_picture(p, 2, 2, 5, 2);
	feed(d, finish(p));
	// The picture is still consumed and counted as decoded. Only its display is withheld, because
	// there was nothing to predict from. The sequence header survives clear_fifo, so none is sent
	// again.
	EXPECT_TRUE(d.decode());
	d.display_decoded_frame();
	EXPECT_EQ(d.display(), nullptr);
}

// The buffer holds 0x80000 bytes. With 16 left, a write of 17 must leave the fill level unchanged
// instead of storing the first 16, and a write of exactly 16 must still fit.
TEST(Mpeg1Video, OversizedWriteIsDroppedWhole)
{
	V d;
	bytes big(0x80000 - 16, 0x55);
	feed(d, big);
	EXPECT_EQ(d.buffered(), big.size());
	bytes more(17, 0x66);
	feed(d, more);
	EXPECT_EQ(d.buffered(), big.size());
	bytes fits(16, 0x77);
	feed(d, fits);
	EXPECT_EQ(d.buffered(), 0x80000u);
}

TEST(Mpeg1Video, BadPictureHeadersStopUntilClearFifo)
{
	// The picture types outside 1 to 3 are tried directly, while -1 selects a P-picture whose
	// f_code is 0.
	for (int type : {0, 4, 5, 6, 7, -1})
	{
		SCOPED_TRACE(type);
		bit_writer w;
		sequence_header(w, 32, 32);
		flat_i_picture(w, 2, 2, 0, 80);
		if (type >= 0)
		{
			w.start_code(0x00);
			w.put(1, 10).put(unsigned(type), 3).put(0xFFFF, 16).put(0, 8);
		}
		else
			picture_header(w, 1, 2, 0); // zero f_code
		// A good I-picture follows the bad header, so the false results below show that the
		// decoder has stopped and not merely run out of data.
		flat_i_picture(w, 2, 2, 2, 90);
		V d;
		feed(d, finish(w));
		EXPECT_TRUE(d.decode());
		EXPECT_FALSE(d.decode());
		EXPECT_FALSE(d.decode());
		d.clear_fifo();
		bit_writer again;
		flat_i_picture(again, 2, 2, 3, 90);
		feed(d, finish(again));
		EXPECT_TRUE(d.decode());
	}
}

TEST(Mpeg1Video, PictureRatePeriods)
{
	// Periods are in 90 kHz ticks, rounded to the nearest: 90000 / 25 = 3600 for code 3, and 90000
	// x 1001 / 60000 = 1501.5, which becomes 1502, for code 7. Codes without a rate give 0.
	const uint32_t want[16] = {0, 3754, 3750, 3600, 3003, 3000, 1800, 1502, 1500, 0, 0, 0, 0, 0, 0, 0};
	for (int r = 0; r < 16; ++r)
	{
		bit_writer w;
		sequence_header(w, 16, 16, r);
		V d;
		feed(d, finish(w));
		decode_all(d);
		EXPECT_EQ(d.frame_period_90khz(), want[r]) << r;
	}
}

// ---- reconstruction --------------------------------------------------------

TEST(Mpeg1Video, FlatIntraAndColour)
{
	// 255 and 0 check both ends of the sample range. The value 0 needs a difference of -128, which
	// takes size 8, the last entry in luma_dc's table.
	for (int value : {128, 255, 0})
	{
		SCOPED_TRACE(value);
		bit_writer w;
		// 20 x 18 is no multiple of 16, so the frame is coded as 32 x 32. The luma plane is
		// checked over that whole area, but only 20 x 18 pixels may be written to the output.
		sequence_header(w, 20, 18);
		flat_i_picture(w, 2, 2, 0, value);
		V d;
		feed(d, finish(w));
		ASSERT_EQ(decode_all(d), 1);
		d.display_decoded_frame();
		ASSERT_NE(d.display(), nullptr);
		for (uint8_t y : d.display()->y)
			ASSERT_EQ(y, value);
		// The output rows are 24 pixels apart, so columns 20 to 23 must keep their fill value.
		// With neutral chroma, luma goes straight to grey: 128 becomes 0x808080, with no
		// stretching of the range.
		std::vector<uint32_t> rgb(24 * 18, 0xDEADBEEF);
		d.display_frame_rgb(rgb.data(), 24);
		const uint32_t want = value == 255 ? 0x00FFFFFFu : value == 0 ? 0u : 0x00808080u;
		for (int y = 0; y < 18; ++y)
			for (int x = 0; x < 24; ++x)
				ASSERT_EQ(rgb[size_t(y * 24 + x)], x < 20 ? want : 0xDEADBEEF) << x << "," << y;
	}
}

TEST(Mpeg1Video, CoefficientCodes)
{
	int32_t c[64];
	bit_writer w;
	// Only as the first coefficient of a non-intra block does "1" plus a sign bit mean run 0,
	// level 1. Later in the block "10" is the end code, which is why the same bits can be read in
	// two ways here.
	w.code("11").code("10"); // first code "1" with sign 1, then end of block
	EXPECT_TRUE(V::parse_block_for_test(w.data(), false, 0, 1, c));
	EXPECT_EQ(c[0], -3); // level -1: (2 + 1) x 16 / 16

	struct test_case
	{
		std::vector<int> level_bytes;
		int level;
	};
	// Escaped levels take one byte from -127 to 127. A first byte of 0x00 announces 128 to 255 in
	// the second, and 0x80 announces second - 256, so 0x80 0x01 is 1 - 256 = -255.
	const test_case cases[] = {
		{{0x7F}, 127}, {{0x81}, -127}, {{0x00, 0x80}, 128}, {{0x80, 0x80}, -128}, {{0x80, 0x01}, -255}, {{0x01}, 1},
	};
	for (auto const &t : cases)
	{
		bit_writer e;
		e.code("000001").put(5, 6); // escape, run 5
		for (int b : t.level_bytes)
			e.put(unsigned(b), 8);
		e.code("10");
		ASSERT_TRUE(V::parse_block_for_test(e.data(), false, 0, 1, c));
		const int k = V::ZIG_ZAG[5];
		EXPECT_EQ(c[k], V::dequantise(t.level, 1, 16, false)) << t.level;
		// With scale 1 and matrix 16 a level L comes out as 2L + 1 in magnitude, so (|c| - 1) / 2
		// gets it back exactly: 127 becomes 255 and returns to 127.
		const int magnitude = (std::abs(c[k]) - 1) / 2;
		EXPECT_EQ(c[k] < 0 ? -magnitude : magnitude, t.level);
	}

	// A position past 63 ends the block on bad data.
	bit_writer far;
	// The escape puts a coefficient at position 63, the last valid one. The next code has run 1,
	// which would land on 65.
	far.code("000001").put(63, 6).put(1, 8).code("011").put(0, 1);
	EXPECT_FALSE(V::parse_block_for_test(far.data(), false, 0, 1, c));
}

// Intra values are 2 x level x scale x matrix / 16; other blocks add the sign to the doubled level
// first. Even results then move one step toward zero and the result is limited to -2048..2047. For
// {3, 2, 16, true}: 6 x 2 x 16 / 16 = 12, which is even, so 11.
TEST(Mpeg1Video, Dequantisation)
{
	struct test_case
	{
		int level, scale, matrix;
		bool intra;
		int want;
	};
	const test_case cases[] = {
		{1, 1, 16, true, 1}, {-1, 1, 16, false, -3}, {3, 2, 16, true, 11}, {-200, 31, 16, false, -2048},
		{200, 31, 255, true, 2047}, {1, 1, 8, true, 1}, {2, 1, 16, false, 5}, {-4, 3, 20, true, -29}};
	for (auto const &t : cases)
		EXPECT_EQ(V::dequantise(t.level, t.scale, t.matrix, t.intra), t.want) << t.level << " " << t.scale;
	// The limit applies after the move toward zero: -2049 -> -2048, 2048 -> 2047.
	EXPECT_EQ(V::dequantise(-1024, 1, 16, false), -2048);
	EXPECT_EQ(V::dequantise(1024, 1, 16, true), 2047);
}

// The transform without its shortcuts, in 64-bit arithmetic.
void idct_full(int32_t *blk)
{
	// The W constants are 2048 x sqrt(2) x cos(k x pi / 16), and 181 / 256 stands in for 1 /
	// sqrt(2). The rounding terms and shifts below must be the decoder's own, since the results
	// are compared for equality and not for closeness.
	const int64_t W1 = 2841, W2 = 2676, W3 = 2408, W5 = 1609, W6 = 1108, W7 = 565;
	int64_t tmp[64];
	for (int r = 0; r < 8; ++r)
	{
		const int32_t *x = blk + 8 * r;
		// The row pass keeps three extra fraction bits: a lone DC of 80 gives ((80 << 11) + 128)
		// >> 8 = 640 across the row.
		const int64_t a = (int64_t(x[0]) << 11) + 128, b = int64_t(x[4]) << 11, s = a + b, t = a - b;
		const int64_t p = W6 * x[6] + W2 * x[2], q = W6 * x[2] - W2 * x[6];
		const int64_t g = W3 * x[3] + W5 * x[5], h = W3 * x[5] - W5 * x[3];
		const int64_t j = W7 * x[7] + W1 * x[1], k = W7 * x[1] - W1 * x[7];
		const int64_t e = (181 * (j - g + k - h) + 128) >> 8, f = (181 * (j - g - k + h) + 128) >> 8;
		int64_t *y = tmp + 8 * r;
		y[0] = (s + p + g + j) >> 8; y[1] = (t + q + e) >> 8; y[2] = (t - q + f) >> 8; y[3] = (s - p + k + h) >> 8;
		y[4] = (s - p - k - h) >> 8; y[5] = (t - q - f) >> 8; y[6] = (t + q - e) >> 8; y[7] = (s + p - g - j) >> 8;
	}
	for (int c = 0; c < 8; ++c)
	{
		int64_t x[8];
		for (int i = 0; i < 8; ++i)
			x[i] = tmp[8 * i + c];
		// The 32 added before the shift becomes half of 2^14, so the final >> 14 rounds.
		// Continuing the DC example, ((640 + 32) << 8) >> 14 = 10, which is 80 / 8.
		const int64_t a = (x[0] + 32) << 8, b = x[4] << 8, s = a + b, t = a - b;
		const int64_t p = (W6 * x[6] + W2 * x[2] + 4) >> 3, q = (W6 * x[2] - W2 * x[6] + 4) >> 3;
		const int64_t g = (W3 * x[3] + W5 * x[5] + 4) >> 3, h = (W3 * x[5] - W5 * x[3] + 4) >> 3;
		const int64_t j = (W7 * x[7] + W1 * x[1] + 4) >> 3, k = (W7 * x[1] - W1 * x[7] + 4) >> 3;
		const int64_t e = (181 * (j - g + k - h) + 128) >> 8, f = (181 * (j - g - k + h) + 128) >> 8;
		const int64_t y[8] = {s + p + g + j, t + q + e, t - q + f, s - p + k + h, s - p - k - h, t - q - f, t + q - e, s + p - g - j};
		for (int i = 0; i < 8; ++i)
			blk[8 * i + c] = int32_t(y[i] >> 14);
	}
}

TEST(Mpeg1Video, IdctShortcutsMatchFullPath)
{
	std::mt19937 rng(5);
	for (int n = 0; n < 2000; ++n)
	{
		int32_t a[64] = {}, b[64];
		// Steps through all 81 pairs of 0 to 8 filled rows and columns, so that empty rows and
		// columns of every extent occur and any shortcut for them is exercised. When either is 0
		// only the DC is set. The fixed seed makes a failing n repeatable.
		const int rows = n % 9, cols = (n / 9) % 9;
		for (int r = 0; r < 8; ++r)
			for (int c = 0; c < 8; ++c)
				if ((r < rows && c < cols) || (r == 0 && c == 0))
					a[8 * r + c] = int32_t(rng() % 4095) - 2048;
		std::copy(a, a + 64, b);
		V::idct(a);
		idct_full(b);
		for (int i = 0; i < 64; ++i)
			ASSERT_EQ(a[i], b[i]) << n << " " << i;
	}
}

// Random pixel blocks go through a floating-point forward transform, are rounded to 12-bit
// coefficients, and come back both through V::idct and through a floating-point inverse. The two
// results are then compared per position and overall.
TEST(Mpeg1Video, IdctAccuracyIeee1180)
{
	double cs[8][8];
	for (int u = 0; u < 8; ++u)
		for (int x = 0; x < 8; ++x)
			cs[u][x] = (u == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * x + 1) * u * M_PI / 16);
	for (int range : {256, 5, 300})
		for (int sign : {1, -1})
		{
			SCOPED_TRACE(range * sign);
			// Park-Miller style generator as in the standard's test.
			uint64_t seed = 1;
			auto rand_in = [&](int lo, int hi) {
				seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF;
				const double v = double(seed >> 16) / 65536.0;
				return int(std::floor(v * (hi - lo + 1))) + lo;
			};
			double err_sum[64] = {}, sq_sum[64] = {};
			const int blocks = 10000;
			int peak = 0;
			for (int n = 0; n < blocks; ++n)
			{
				double pix[64];
				for (int i = 0; i < 64; ++i)
					pix[i] = sign * rand_in(range == 256 ? -256 : -range, range == 256 ? 255 : range);
				double coef[64];
				for (int u = 0; u < 8; ++u)
					for (int v = 0; v < 8; ++v)
					{
						double s = 0;
						for (int x = 0; x < 8; ++x)
							for (int y = 0; y < 8; ++y)
								s += cs[u][x] * cs[v][y] * pix[8 * x + y];
						coef[8 * u + v] = std::clamp(std::round(s), -2048.0, 2047.0);
					}
				int32_t blk[64];
				for (int i = 0; i < 64; ++i)
					blk[i] = int32_t(coef[i]);
				V::idct(blk);
				for (int x = 0; x < 8; ++x)
					for (int y = 0; y < 8; ++y)
					{
						double s = 0;
						for (int u = 0; u < 8; ++u)
							for (int v = 0; v < 8; ++v)
								s += cs[u][x] * cs[v][y] * coef[8 * u + v];
						const int ref = int(std::clamp(std::round(s), -256.0, 255.0));
						const int got = std::clamp(blk[8 * x + y], -256, 255);
						const int e = got - ref;
						peak = std::max(peak, std::abs(e));
						// The signed sum exposes a constant bias, which would build up over chains
						// of predicted pictures, while the squared sum exposes scatter that
						// cancels out in the mean.
						err_sum[8 * x + y] += e;
						sq_sum[8 * x + y] += e * e;
					}
			}
			EXPECT_LE(peak, 1);
			double overall_mse = 0, overall_me = 0;
			for (int i = 0; i < 64; ++i)
			{
				EXPECT_LE(sq_sum[i] / blocks, 0.06) << i;
				EXPECT_LE(std::fabs(err_sum[i]) / blocks, 0.015) << i;
				overall_mse += sq_sum[i];
				overall_me += err_sum[i];
			}
			EXPECT_LE(overall_mse / (64.0 * blocks), 0.02);
			EXPECT_LE(std::fabs(overall_me) / (64.0 * blocks), 0.0015);
		}
}

TEST(Mpeg1Video, MotionVectorsAndSourceClamping)
{
	// The arguments are the previous vector, the code, the residual, its bit count and f. Results
	// wrap into -16f..16f - 1: 15 + 2 = 17 becomes 17 - 32 = -15.
	EXPECT_EQ(V::decode_motion_vector(15, 2, 0, 0, 1), -15);
	EXPECT_EQ(V::decode_motion_vector(-16, -1, 0, 0, 1), 15);
	// f = 64: code 2 with r = 35 is a delta of ((2 - 1) << 6) + 35 + 1 = 100.
	EXPECT_EQ(V::decode_motion_vector(1000, 2, 35, 6, 64), -948);
	// The residual adds to the magnitude before the sign is applied: -((0 << 2) + 3 + 1) = -4.
	EXPECT_EQ(V::decode_motion_vector(0, -1, 3, 2, 4), -4);

	// The shift rounds down and the low bit is the half step, so -3 is -2 plus a half.
	// clamp_source moves a start left of the plane to 0 and drops the half step too.
	int start = 0 + (-3 >> 1), half = -3 & 1; // luma -3 half-pels at column 0
	V::clamp_source(start, half, 16, 64);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(half, 0);
	// The chroma vector is halved by division, which truncates toward zero: -3 / 2 is -1, where a
	// shift would give -2.
	const int w = -3 / 2; // chroma vector -1
	start = w >> 1;
	half = w & 1;
	EXPECT_EQ(start, -1);
	EXPECT_EQ(half, 1);
	V::clamp_source(start, half, 8, 32);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(half, 0);
	// Interpolating at a half step reads 17 samples for a 16-wide block. In a plane of 64 the last
	// start is therefore 47 and not 48, since 47 + 17 = 64.
	start = 48 + 1;
	half = 1;
	V::clamp_source(start, half, 16, 64);
	EXPECT_EQ(start, 47);
	EXPECT_EQ(half, 1);
	// In a plane exactly as wide as the block there is no room for the 17th sample, so the half
	// step has to go as well.
	start = 3;
	half = 1;
	V::clamp_source(start, half, 16, 16);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(half, 0);
}

// An anchor of one macroblock row whose macroblocks step by 8 in luma.
bit_writer stepped_anchor(int mbw)
{
	bit_writer w;
	sequence_header(w, mbw * 16, 16);
	// Luma runs 16, 24, 32 and so on, so a sample's value tells which macroblock it came from. The
	// writer is returned unfinished for the caller to append more pictures.
	flat_i_picture(w, mbw, 1, 0, 16, 8);
	return w;
}

TEST(Mpeg1Video, FullPelVectorsAreDoubled)
{
	auto run = [](bool full_pel, int code) {
		bit_writer w = stepped_anchor(4);
		picture_header(w, 1, 2, 1, full_pel);
		slice_header(w, 0);
		for (int c = 0; c < 4; ++c)
		{
			w.code("1").code("001");
			// Only the first macroblock sends a vector. The others send a zero delta and so keep
			// the same vector by prediction.
			if (c == 0)
				w.code(code == 4 ? "0000 110" : "0000 0101 10").code("1"); // +4 or +8, then 0
			else
				w.code("1").code("1");
		}
		V d;
		feed(d, finish(w));
		decode_all(d);
		return d.frame_at(d.future_index()).y;
	};
	// A vector of 8 half-pels and one of 4 whole pels must give identical planes.
	const auto half = run(false, 8), full = run(true, 4);
	EXPECT_EQ(half, full);
	// Four pels to the right: the first macroblock shows 12 pels of itself
	// and 4 of the next.
	EXPECT_EQ(half[11], 16);
	EXPECT_EQ(half[12], 24);
}

// A skipped macroblock in a P-picture has a zero vector, whereas in a B-picture it repeats the
// vector and direction of the one before.
TEST(Mpeg1Video, SkippedMacroblocks)
{
	// P: macroblock 0 moves by one macroblock, the skipped ones copy in place.
	bit_writer w = stepped_anchor(6);
	picture_header(w, 1, 2, 2);
	slice_header(w, 0);
	w.code("1").code("001").code("010").put(1, 1).code("1"); // f = 2: code 1, r 1 -> +2... see below
	w.code("0010").code("001").code("1").code("1"); // increment 5: skips 1-4, codes 5 with (0, 0) delta
	V d;
	feed(d, finish(w));
	ASSERT_EQ(decode_all(d), 2);
	const int f = d.future_index(), p = d.past_index();
	// delta = ((1 - 1) << 1) + 1 + 1 = 2 half-pels = 1 pel
	EXPECT_EQ(luma_at(d, f, 0, 0), luma_at(d, p, 1, 0));
	for (int mb = 1; mb < 5; ++mb)
		EXPECT_EQ(luma_at(d, f, mb * 16 + 3, 5), luma_at(d, p, mb * 16 + 3, 5)) << mb;


	// B: skipped macroblocks repeat the previous vector and direction.
	bit_writer b = stepped_anchor(6);
	// The later anchor is flat 200, a value the stepped one does not contain, so a skipped
	// macroblock that read from the wrong reference would show at once.
	flat_i_picture(b, 6, 1, 3, 200);
	picture_header(b, 1, 3, 2);
	slice_header(b, 0);
	// With f = 2 the delta is ((8 - 1) << 1) + 1 + 1 = 16 half-pels, or 8 pels.
	b.code("1").code("0010").code("0000 0101 10").put(1, 1).code("1"); // forward, f = 2: code 8, r 1 -> +16 half-pels
	b.code("0010").code("0010").code("1").code("1");         // skip 1-4, then the same vector
	V e;
	feed(e, finish(b));
	ASSERT_EQ(decode_all(e), 3);
	const int work = e.work_index(), past = e.past_index();
	ASSERT_TRUE(e.frame_at(work).valid);
	for (int mb = 0; mb < 5; ++mb)
		EXPECT_EQ(luma_at(e, work, mb * 16, 2), luma_at(e, past, mb * 16 + 8, 2)) << mb;
}

TEST(Mpeg1Video, BidirectionalAveragesBothReferences)
{
	bit_writer w;
	sequence_header(w, 32, 16);
	flat_i_picture(w, 2, 1, 0, 100);
	// The sum of 100 and 201 is odd on purpose: the average must round up to 151, where plain
	// truncation would give 150.
	flat_i_picture(w, 2, 1, 3, 201);
	picture_header(w, 1, 3, 1);
	slice_header(w, 0);
	for (int c = 0; c < 2; ++c)
		w.code("1").code("10").code("1").code("1").code("1").code("1"); // interpolated, zero vectors
	V d;
	feed(d, finish(w));
	ASSERT_EQ(decode_all(d), 3);
	for (uint8_t y : d.frame_at(d.work_index()).y)
		ASSERT_EQ(y, (100 + 201 + 1) >> 1);
}

TEST(Mpeg1Video, AddressEscapeAndStuffing)
{
	bit_writer w;
	sequence_header(w, 176, 48); // 11 x 3 macroblocks
	flat_i_picture(w, 11, 3, 0, 40);
	picture_header(w, 1, 1);
	slice_header(w, 0);
	w.code("0000 0001 111"); // stuffing
	// The escape adds 33 to the increment that follows. Counting starts one before the slice's
	// first macroblock, so -1 + 33 + 1 = 33.
	intra_mb(w, "0000 0001 000 1", 32); // escape + 1: increment 34, address 33, past the last (32)
	V d;
	feed(d, finish(w));
	ASSERT_EQ(decode_all(d), 2);
	// Address 33 is past the 33 macroblocks (0-32): the slice stops and the
	// picture is concealed from the anchor.
	const int f = d.future_index();
	for (uint8_t y : d.frame_at(f).y)
		ASSERT_EQ(y, 40);

	bit_writer w2;
	// One more row makes address 33 valid: 33 = 3 x 11 + 0. The slice began at row 0 but its only
	// macroblock lands in row 3, and everything around it is filled from the anchor.
	sequence_header(w2, 176, 64); // 11 x 4
	flat_i_picture(w2, 11, 4, 0, 40);
	picture_header(w2, 1, 1);
	slice_header(w2, 0);
	w2.code("0000 0001 111");
	intra_mb(w2, "0000 0001 000 1", 88); // address 33: row 3, column 0, luma 128 + 88
	V e;
	feed(e, finish(w2));
	ASSERT_EQ(decode_all(e), 2);
	const int f2 = e.future_index();
	EXPECT_EQ(luma_at(e, f2, 5, 3 * 16 + 5), 216);
	EXPECT_EQ(luma_at(e, f2, 20, 3 * 16 + 5), 40);
	EXPECT_EQ(luma_at(e, f2, 5, 2 * 16 + 5), 40);
}

TEST(Mpeg1Video, BadSliceOrderConcealsTheRest)
{
	// Slice 2, then slice 1: the second is refused, row 0 is concealed.
	bit_writer w;
	sequence_header(w, 32, 32);
	flat_i_picture(w, 2, 2, 0, 250);
	picture_header(w, 1, 1);
	slice_header(w, 1);
	intra_mb(w, "1", 10 - 128);
	intra_mb(w, "1", 0);
	// Had this slice been accepted, row 0 would show 77 and not the anchor's 250.
	slice_header(w, 0);
	intra_mb(w, "1", 77 - 128);
	intra_mb(w, "1", 0);
	V d;
	feed(d, finish(w));
	ASSERT_EQ(decode_all(d), 2);
	const int f = d.future_index();
	EXPECT_TRUE(d.frame_at(f).valid);
	EXPECT_EQ(luma_at(d, f, 3, 3), 250);
	EXPECT_EQ(luma_at(d, f, 3, 20), 10);

	// User data before the first slice: everything is concealed.
	bit_writer u;
	sequence_header(u, 32, 32);
	flat_i_picture(u, 2, 2, 0, 250);
	picture_header(u, 1, 1);
	u.start_code(0xB2).bytes({'h', 'i'});
	slice_header(u, 0);
	for (int i = 0; i < 4; ++i)
		intra_mb(u, "1", i == 0 ? -100 : 0);
	V e;
	feed(e, finish(u));
	ASSERT_EQ(decode_all(e), 2);
	for (uint8_t y : e.frame_at(e.future_index()).y)
		ASSERT_EQ(y, 250);

	// Without a valid anchor the concealed picture is not shown.
	bit_writer n;
	sequence_header(n, 32, 32);
	picture_header(n, 0, 1);
	n.start_code(0xB5).bytes({1, 2});
	V g;
	feed(g, finish(n));
	// The picture still counts as decoded although it has no slice at all.
	ASSERT_EQ(decode_all(g), 1);
	g.display_decoded_frame();
	EXPECT_EQ(g.display(), nullptr);
}

// ---- records ---------------------------------------------------------------

std::vector<bytes> decode_pictures(V &d, const bytes &es, size_t from, size_t to)
{
	std::vector<bytes> out;
	// The stream goes in by 1000 bytes and is drained after each write, which keeps it far below
	// the buffer limit where whole writes are dropped. The from and to offsets let a caller stop
	// at any byte and carry on with another decoder.
	for (size_t pos = from; pos < to; pos += 1000)
	{
		d.write(es.data() + pos, std::min<size_t>(1000, to - pos));
		while (d.decode())
			if (d.display())
				out.push_back(d.display()->y);
	}
	return out;
}

bytes read_es(const std::string &name)
{
	std::ifstream in(data_dir() + name, std::ios::binary);
	bytes mpg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// Pull the video payload out with a tiny PES walk: the fixtures hold
	// one video stream.
	bytes es;
	for (size_t i = 0; i + 6 < mpg.size();)
	{
		if (mpg[i] == 0 && mpg[i + 1] == 0 && mpg[i + 2] == 1 && mpg[i + 3] == 0xE0)
		{
			const size_t len = size_t(mpg[i + 4] << 8 | mpg[i + 5]);
			size_t h = i + 6;
			// Skips the stuffing bytes, then the optional two-byte buffer size field, then the
			// time stamps: 10 bytes for two stamps, 5 for one, or a single byte when there are
			// none.
			while (mpg[h] == 0xFF)
				++h;
			if ((mpg[h] & 0xC0) == 0x40)
				h += 2;
			h += (mpg[h] & 0xF0) == 0x30 ? 10 : (mpg[h] & 0xF0) == 0x20 ? 5 : 1;
			es.insert(es.end(), mpg.begin() + long(h), mpg.begin() + long(i + 6 + len));
			// Jumps over the whole packet, so bytes inside the payload are not searched for packet
			// headers.
			i += 6 + len;
		}
		else
			++i;
	}
	return es;
}

// One decoder runs the stream straight through as the reference. For each cut, a second one
// decodes up to the cut, its state is moved into a third, and the joined output must match picture
// by picture.
TEST(Mpeg1Video, RecordsRestoreBitIdentically)
{
	const bytes es = read_es("video_176x144.mpg");
	ASSERT_GT(es.size(), 10000u);
	auto whole = std::make_unique<V>();
	const auto ref = decode_pictures(*whole, es, 0, es.size());
	ASSERT_GT(ref.size(), 15u);

	// The cuts are byte positions chosen without regard to picture boundaries, so the record also
	// has to carry over undecoded bytes and the read position.
	for (size_t cut : {es.size() / 3, es.size() / 2 + 123})
	{
		SCOPED_TRACE(cut);
		auto a = std::make_unique<V>();
		auto got = decode_pictures(*a, es, 0, cut);
		V::sequence_state seq;
		auto st = std::make_unique<V::decoder_state>();
		a->get_sequence_state(seq);
		a->get_decoder_state(*st);
		EXPECT_EQ(st->frames_saved, 1);
		auto b = std::make_unique<V>();
		// The sequence state is restored first, as it sets the frame size that the decoder state
		// then relies on.
		ASSERT_TRUE(b->set_sequence_state(seq));
		ASSERT_TRUE(b->set_decoder_state(*st));
		const auto rest = decode_pictures(*b, es, cut, es.size());
		got.insert(got.end(), rest.begin(), rest.end());
		ASSERT_EQ(got.size(), ref.size());
		for (size_t i = 0; i < got.size(); ++i)
			ASSERT_EQ(got[i], ref[i]) << i;
	}
}

TEST(Mpeg1Video, LargeFramesAndBadRecords)
{
	bit_writer w;
	sequence_header(w, 400, 304);
	flat_i_picture(w, 25, 19, 0, 90);
	flat_i_picture(w, 25, 19, 1, 91);
	V d;
	feed(d, finish(w));
	ASSERT_EQ(decode_all(d), 2);
	V::sequence_state seq;
	auto st = std::make_unique<V::decoder_state>();
	d.get_sequence_state(seq);
	d.get_decoder_state(*st);
	// At 400 x 304 the record holds no frames, unlike the 176 x 144 stream. The restored decoder
	// therefore knows the sequence but has no valid picture to predict from or show.
	EXPECT_EQ(st->frames_saved, 0);
	V e;
	ASSERT_TRUE(e.set_sequence_state(seq));
	ASSERT_TRUE(e.set_decoder_state(*st));
	for (int i = 0; i < 3; ++i)
		EXPECT_FALSE(e.frame_at(i).valid);
	EXPECT_EQ(e.display(), nullptr);

	// valid, width or height 0: nothing happens.
	for (int which = 0; which < 3; ++which)
	{
		V::sequence_state z = seq;
		if (which == 0)
			z.valid = 0;
		else if (which == 1)
			z.width = 0;
		else
			z.height = 0;
		V f;
		// An empty record is accepted and ignored, so the call returns true while the decoder
		// stays without a sequence. A size that is too large returns false.
		EXPECT_TRUE(f.set_sequence_state(z));
		EXPECT_FALSE(f.sequence_valid());
		EXPECT_EQ(f.coded_width(), 0);
	}
	// Sizes beyond 12 bits are refused and leave the decoder alone.
	V::sequence_state huge = seq;
	huge.width = 65535;
	EXPECT_FALSE(d.set_sequence_state(huge));
	EXPECT_EQ(d.width(), 400);

	// Damaged role indices and sizes stay inside the frames.
	std::mt19937 rng(3);
	bit_writer small;
	sequence_header(small, 32, 32);
	flat_i_picture(small, 2, 2, 0, 90);
	flat_i_picture(small, 2, 2, 1, 91);
	const bytes s = finish(small);
	for (int i = 0; i < 30; ++i)
	{
		V g;
		feed(g, s);
		decode_all(g);
		g.get_decoder_state(*st);
		// Frame indices run from 0 to 2, and these draws cover -1 to 3, with -2 to 4 for the
		// display index. The record must still be accepted, and decoding and drawing afterwards
		// must keep within the three frames.
		st->past_index = int(rng() % 5) - 1;
		st->future_index = int(rng() % 5) - 1;
		st->work_index = int(rng() % 5) - 1;
		st->display_index = int(rng() % 7) - 2;
		st->buffer_size = rng();
		st->bit_pos = rng();
		st->picture_type = int32_t(rng());
		V h;
		V::sequence_state q;
		g.get_sequence_state(q);
		h.set_sequence_state(q);
		ASSERT_TRUE(h.set_decoder_state(*st));
		feed(h, s);
		decode_all(h);
		uint32_t px[32 * 32];
		h.display_frame_rgb(px, 32);
	}
}

TEST(Mpeg1Video, ZeroSizedSequenceDecodesNothing)
{
	bit_writer w;
	sequence_header(w, 0, 0);
	picture_header(w, 0, 1);
	slice_header(w, 0);
	intra_mb(w, "1", 0);
	picture_header(w, 1, 2);
	V d;
	feed(d, finish(w));
	// The first picture is stepped over and counted even though it has no macroblocks. Drawing
	// then has no pixels to write, so the buffer keeps its zeros.
	EXPECT_TRUE(d.decode());
	d.display_decoded_frame();
	uint32_t px[4] = {};
	d.display_frame_rgb(px, 2);
	EXPECT_EQ(px[0], 0u);
}

} // namespace
