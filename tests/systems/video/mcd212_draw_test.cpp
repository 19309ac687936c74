// MCD212 line drawing: one line per case through the lists and the screen,
// covering the codings and layouts of each plane, transparency, mixing,
// borders, external video, the cursor and mosaic hold.
#include "mcd212_fixture.h"

#include "systems/video/support/mcd212_cards.h"

#include "emu/state/save.h"

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using vdsctest::load;
using vdsctest::matte;
using vdsctest::Mcd212;
using vdsctest::shown;
using vdsctest::shown2;
using vdsctest::rig_options;

namespace {

constexpr std::uint32_t BLACK = 0xff101010;
constexpr std::uint32_t LINE = 0x10000;


// channel lists: full weights, the loads, then the video start (which stops the list)
std::vector<std::uint32_t> ch1(std::initializer_list<std::uint32_t> loads, std::uint32_t vsr = LINE)
{
	std::vector<std::uint32_t> list{ load(0xdb, 63) };
	list.insert(list.end(), loads);
	list.push_back(0x50000000 | vsr);
	return list;
}
std::vector<std::uint32_t> ch2(std::initializer_list<std::uint32_t> loads, std::uint32_t vsr = LINE)
{
	std::vector<std::uint32_t> list{ load(0xdc, 63) };
	list.insert(list.end(), loads);
	list.push_back(0x50000000 | vsr);
	return list;
}

// colour-table loads of entries first.. with distinct colours, from channel 1's bank 0
std::vector<std::uint32_t> cluts(int count)
{
	std::vector<std::uint32_t> list;
	for (int i = 0; i < count; i++)
		list.push_back(load(std::uint8_t(0x80 + i), 0x203040 + 0x040404 * std::uint32_t(i)));
	return list;
}
std::uint32_t clut_color(int i) { return (0x203040 + 0x040404 * std::uint32_t(i)) & 0xfcfcfc; }

std::vector<std::uint32_t> concat(std::vector<std::uint32_t> a, const std::vector<std::uint32_t> &b)
{
	a.insert(a.begin() + 1, b.begin(), b.end());
	return a;
}

TEST_F(Mcd212, Clut8BitmapFillsTwoColumnsPerByte)
{
	start();
	std::vector<std::uint8_t> bytes;
	for (int i = 0; i < 384; i++)
		bytes.push_back(std::uint8_t(i % 64));
	poke_bytes(0, LINE, bytes);
	draw_first_line(concat(ch1({ load(0xc0, 0x01), load(0xc1, 0x07) }), cluts(64)));
	const std::uint32_t *r = row(32);
	for (int i = 0; i < 384; i++)
	{
		ASSERT_EQ(r[2 * i], shown(clut_color(i % 64))) << i;
		ASSERT_EQ(r[2 * i + 1], shown(clut_color(i % 64))) << i;
	}
	EXPECT_EQ(vdsc().vsr_pointer(0), LINE + 384);
}

// a bitmap line crossing the plane's end goes on from byte 0, from an even
// start and from an odd one; a line clear of the end from either: 8-bit
// indices (a byte two columns) and 4-bit ones (a nibble a column)
TEST_F(Mcd212, BitmapLinesWrapRoundThePlaneEnd)
{
	for (const std::uint32_t coding : { 0x01u, 0x0bu })
		for (const std::uint32_t first : { 0x7ff00u, 0x7ff01u, 0x7fe81u, 0x7ffffu, 0x10000u, 0x10001u })
		{
			SCOPED_TRACE(testing::Message() << "coding " << coding << ", first byte " << std::hex << first);
			start();
			for (std::uint32_t i = 0; i < 384; i++)
				poke(0, (first + i) & 0x7ffff, std::uint8_t((i * 7) % 64));
			draw_first_line(concat(ch1({ load(0xc0, coding), load(0xc1, 0x07) }, first), cluts(64)));
			const std::uint32_t *r = row(32);
			for (int i = 0; i < 384; i++)
			{
				const int b = (i * 7) % 64;
				ASSERT_EQ(r[2 * i], shown(clut_color(coding == 0x0b ? b >> 4 : b))) << i;
				ASSERT_EQ(r[2 * i + 1], shown(clut_color(coding == 0x0b ? b & 15 : b))) << i;
			}
			EXPECT_EQ(vdsc().vsr_pointer(0), first + 384);
		}
}

struct coded_case
{
	const char *name;
	int plane;
	std::uint32_t coding;      // image coding method
	std::uint16_t ddr;         // file type and repeat of the plane
	std::vector<std::uint8_t> bytes;
	// expected colours by column range: first column, count, colour-table entry
	struct run { int first, count, entry; };
	std::vector<run> runs;
	std::uint32_t consumed;
};

TEST_F(Mcd212, CodingsAndLayouts)
{
	const coded_case cases[] = {
		{ "run-length 7-bit", 0, 0x03, 0x0200, { 0x85, 0x03, 0x06, 0x87, 0x00 },
			{ { 0, 6, 5 }, { 6, 2, 6 }, { 8, 760, 7 } }, 5 },
		{ "run-length 3-bit pairs", 0, 0x0b, 0x0200, { 0xf3, 0x02, 0x80, 0x00 },
			{ { 0, 1, 7 }, { 1, 1, 3 }, { 2, 1, 7 }, { 3, 1, 3 }, { 4, 764, 0 } }, 4 },
		{ "bitmap 4-bit pairs", 0, 0x0b, 0x0100, { 0x3a, 0xf1 },
			{ { 0, 1, 3 }, { 1, 1, 10 }, { 2, 1, 15 }, { 3, 1, 1 } }, 384 },
		{ "7-bit index ignores bit 7", 0, 0x03, 0x0000, { 0x85 }, { { 0, 2, 5 } }, 384 },
		{ "coding 4 takes bit 7 from bit 22", 0, 0x400004, 0x0000, { 0x05, 0x86 }, { { 0, 2, 133 }, { 2, 2, 134 } }, 384 },
		{ "coding 4 without bit 22", 0, 0x000004, 0x0000, { 0x85 }, { { 0, 2, 5 } }, 384 },
		{ "undefined coding draws entry 0", 0, 0x07, 0x0000, { 0x85 }, { { 0, 2, 0 } }, 384 },
		{ "plane 1 7-bit index", 1, 0x0300, 0x0000, { 0x05, 0x85 }, { { 0, 2, 133 }, { 2, 2, 133 } }, 384 },
		{ "plane 1 4-bit pairs", 1, 0x0b00, 0x0000, { 0x3a }, { { 0, 1, 131 }, { 1, 1, 138 } }, 384 },
		{ "plane 1 coding 4 draws entry 0", 1, 0x0400, 0x0000, { 0x05, 0x85 }, { { 0, 4, 0 } }, 384 },
		{ "plane 1 coding 4 draws entry 0 in run-length layout too", 1, 0x0400, 0x0200, { 0x05, 0x85, 0x00 }, { { 0, 768, 0 } }, 3 },
		{ "plane 1 3-bit run-length pairs", 1, 0x0b00, 0x0200, { 0xfb, 0x01, 0x80, 0x00 },
			{ { 0, 1, 135 }, { 1, 1, 131 }, { 2, 766, 128 } }, 4 },
		{ "mosaic repeat 1", 0, 0x01, 0x0700, { 0x02, 0x03 }, { { 0, 8, 2 }, { 8, 8, 3 } }, 96 },
		{ "mosaic repeat 3", 0, 0x01, 0x0f00, { 0x02, 0x03 }, { { 0, 32, 2 }, { 32, 32, 3 } }, 24 },
	};
	for (const coded_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		start();
		poke_bytes(c.plane, LINE, c.bytes);
		// colour table: entries 0-15 and 128-143 from channel 1, banks 0 and 2
		std::vector<std::uint32_t> loads = cluts(16);
		loads.push_back(load(0xc3, 2));
		for (int i = 0; i < 16; i++)
			loads.push_back(load(std::uint8_t(0x80 + i), 0x808080 + 0x040404 * std::uint32_t(i)));
		loads.push_back(load(0xc0, c.coding));
		loads.push_back(load(0xc1, c.plane ? 0x0700 : 0x0007));
		write_reg(c.plane ? 0x08 : 0x18, c.ddr);
		draw_first_line(concat(ch1({}, c.plane ? 0 : LINE), loads), c.plane ? ch2({}) : std::vector<std::uint32_t>{});
		const std::uint32_t *r = row(32);
		for (const coded_case::run &run : c.runs)
		{
			const std::uint32_t color = (run.entry >= 128) ? ((0x808080 + 0x040404 * std::uint32_t(run.entry - 128)) & 0xfcfcfc) : clut_color(run.entry);
			for (int x = run.first; x < run.first + run.count; x++)
				ASSERT_EQ(r[x], shown(color)) << "column " << x;
		}
		EXPECT_EQ(vdsc().vsr_pointer(c.plane), LINE + c.consumed);
	}
}

TEST_F(Mcd212, Rgb555TakesItsHighByteFromPlaneZero)
{
	struct rgb_case
	{
		std::uint8_t high, low;
		std::uint32_t mode;
		bool transparent;
		std::uint32_t color;
	};
	const rgb_case cases[] = {
		{ 0x7f, 0xff, 0x0700, false, 0xf8f8f8 },
		{ 0x00, 0x00, 0x0700, false, 0x000000 },
		{ 0x7c, 0x00, 0x0700, false, 0xf80000 },
		{ 0x03, 0xe0, 0x0700, false, 0x00f800 },
		{ 0x7f, 0x1f, 0x0700, false, 0xf8c0f8 },
		{ 0x80, 0x1f, 0x0700, false, 0x0000f8 }, // bit 15 only counts in mode 2
		{ 0x80, 0x1f, 0x0200, true, 0 },
		{ 0x7c, 0x1f, 0x0200, false, 0xf800f8 },
		{ 0x7c, 0x1f, 0x0a00, true, 0 },        // inverted
	};
	for (const rgb_case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << int(c.high) << " " << int(c.low) << " " << c.mode);
		start();
		std::vector<std::uint8_t> high(384, c.high), low(384, c.low);
		poke_bytes(0, 0x20000, high);
		poke_bytes(1, LINE, low);
		// plane 0 itself is transparent and not decoded; its pointer feeds plane 1
		draw_first_line(ch1({ load(0xc0, 0x0100), load(0xc1, c.mode), load(0xd8, 9) }, 0x20000), ch2({}));
		const std::uint32_t *r = row(32);
		const std::uint32_t expected = c.transparent ? 0xff1010e6 : shown(c.color); // backdrop 9
		EXPECT_EQ(r[0], expected);
		EXPECT_EQ(r[767], expected);
		EXPECT_EQ(vdsc().vsr_pointer(0), 0x20000u + 384) << "one high byte per pixel";
		EXPECT_EQ(vdsc().vsr_pointer(1), LINE + 384);
	}
}

TEST_F(Mcd212, DyuvDecodesDeltasWithChromaLookAhead)
{
	start();
	EXPECT_EQ(vdsc().u_to_b(1), -220);
	EXPECT_EQ(vdsc().u_to_b(255), 220);

	// grey 16 from the start values with zero deltas
	poke_bytes(0, LINE, std::vector<std::uint8_t>(384, 0));
	draw_first_line(ch1({ load(0xc0, 0x05), load(0xc1, 0x07), load(0xca, 0x108080) }));
	EXPECT_EQ(row(32)[0], BLACK);
	EXPECT_EQ(row(32)[767], BLACK);

	// Y 128: the second pixel pair averages its chroma with the next pair's;
	// the last pair looks at nothing past the line
	start();
	std::vector<std::uint8_t> bytes(384, 0);
	bytes[2] = 0x20; // U + 4
	bytes[3] = 0x20; // V + 4
	bytes.push_back(0xf0);
	bytes.push_back(0xf0);
	poke_bytes(0, LINE, bytes);
	draw_first_line(ch1({ load(0xc0, 0x05), load(0xc1, 0x07), load(0xca, 0x808080) }));
	const std::uint32_t *r = row(32);
	EXPECT_EQ(r[0], shown(0x808080));
	EXPECT_EQ(r[1], shown(0x808080));
	// mean U = V = 130: R 128 + 2, G 128 + 0 - 1, B 128 + 3
	EXPECT_EQ(r[2], shown(0x827f83));
	EXPECT_EQ(r[3], shown(0x827f83));
	// from the second pair on U = V = 132 and Y = 128
	EXPECT_EQ(r[764], r[4]);
	EXPECT_EQ(r[767], r[4]);
	EXPECT_EQ(vdsc().vsr_pointer(0), LINE + 384);
}

TEST_F(Mcd212, ColourKeyAndInvert)
{
	struct key_case
	{
		const char *name;
		std::uint32_t tc;
		std::uint32_t key, mask;
		bool first_shown, second_shown; // entries 1 and 2
	};
	const key_case cases[] = {
		{ "key hides its colour", 0x01, clut_color(1), 0, false, true },
		{ "inverted key hides the rest", 0x09, clut_color(1), 0, true, false },
		{ "masked bits do not count", 0x01, clut_color(1) ^ 0x040000, 0x040000, false, true },
		{ "mode 7 is never transparent", 0x07, clut_color(1), 0, true, true },
		{ "mode 0 with invert is never transparent", 0x08, clut_color(1), 0, true, true },
		{ "mode 5 keys too", 0x05, clut_color(2), 0, true, false },
	};
	for (const key_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		start();
		poke_bytes(0, LINE, { 0x01, 0x02 });
		draw_first_line(concat(ch1({ load(0xc0, 0x01), load(0xc1, c.tc), load(0xc4, c.key), load(0xc7, c.mask), load(0xd8, 12) }), cluts(3)));
		const std::uint32_t backdrop = 0xffe61010; // backdrop 12
		EXPECT_EQ(row(32)[0], c.first_shown ? shown(clut_color(1)) : backdrop);
		EXPECT_EQ(row(32)[2], c.second_shown ? shown(clut_color(2)) : backdrop);
	}
}

TEST_F(Mcd212, MatteTransparencyAndExternalVideo)
{
	rig_options options;
	options.external_video = true;
	start(options);
	probe().ext = [] (int x, int) -> std::uint32_t { return (x >= 200) ? 0x01123456 : 0x00ffffff; };
	poke_bytes(0, LINE, std::vector<std::uint8_t>(384, 1));
	// flag 0 from column 100; mode 3 follows it; external video on
	draw_first_line(concat(ch1({ load(0xc0, 0x040001), load(0xc1, 0x03), load(0xd0, matte(100, 9)) }), cluts(2)));
	const std::uint32_t *r = row(32);
	EXPECT_EQ(r[99], shown(clut_color(1)));
	EXPECT_EQ(r[150], shown(clut_color(1))) << "no external pixel: the plane stays";
	EXPECT_EQ(r[200], 0x00123456u);
	EXPECT_EQ(r[767], 0x00123456u);

	// both planes transparent and no external pixel
	start(options);
	probe().ext = [] (int, int) -> std::uint32_t { return 0; };
	draw_first_line(ch1({ load(0xc0, 0x040000), load(0xc1, 0x00) }));
	EXPECT_EQ(row(32)[0], 0x00101010u);
	EXPECT_EQ(row(32)[400], 0x00101010u);

	// a line without any external pixel: the matte mode never applies
	start(options);
	probe().ext = [] (int, int) -> std::uint32_t { return 0x00ffffff; };
	poke_bytes(0, LINE, std::vector<std::uint8_t>(384, 1));
	draw_first_line(concat(ch1({ load(0xc0, 0x040001), load(0xc1, 0x03), load(0xd0, matte(100, 9)) }), cluts(2)));
	EXPECT_EQ(row(32)[99], shown(clut_color(1)));
	EXPECT_EQ(row(32)[100], shown(clut_color(1)));
	EXPECT_EQ(row(32)[767], shown(clut_color(1)));

	// external video on but unbound: matte transparency as without it
	start();
	poke_bytes(0, LINE, std::vector<std::uint8_t>(384, 1));
	draw_first_line(concat(ch1({ load(0xc0, 0x040001), load(0xc1, 0x03), load(0xd0, matte(100, 9)) }), cluts(2)));
	EXPECT_EQ(row(32)[99], shown(clut_color(1)));
	EXPECT_EQ(row(32)[100], 0x00101010u);
}

// A DYUV line of either plane from an even address, an odd one, and round
// the plane's end, drawn a colour a pair of columns or whole (a matte flag
// changing at an odd column): the line its bytes decode to.
TEST_F(Mcd212, DyuvLinesFromAnyAddressWholeOrHalf)
{
	constexpr std::uint32_t START = 0x5a7090;
	std::vector<std::uint8_t> bytes(384);
	for (std::size_t i = 0; i < bytes.size(); i++)
		bytes[i] = std::uint8_t(i * 37 + (i >> 3));
	std::vector<std::uint16_t> pairs(192);
	for (std::size_t i = 0; i < pairs.size(); i++)
		pairs[i] = std::uint16_t((bytes[2 * i] << 8) | bytes[2 * i + 1]);
	std::uint32_t want[768];
	mcd212_dyuv::decode_line(pairs.data(), 768, START, want);
	for (const int plane : { 0, 1 })
		for (const bool whole : { false, true })
			for (const std::uint32_t first : { 0x10000u, 0x10001u, 0x7ff00u, 0x7ff01u, 0x7fe81u, 0x7ffffu })
			{
				SCOPED_TRACE(testing::Message() << "plane " << plane << (whole ? ", whole" : ", half") << ", first byte " << std::hex << first);
				start();
				for (std::uint32_t i = 0; i < 384; i++)
					poke(plane, (first + i) & 0x7ffff, bytes[i]);
				// the plane never transparent, the other always
				std::vector<std::uint32_t> list1 = ch1({ load(0xc0, plane ? 0x0500 : 0x05), load(0xc1, plane ? 0x0700 : 0x07),
					load(0xd0, whole ? matte(101, 9) : 0) }, plane ? LINE : first);
				std::vector<std::uint32_t> list2 = ch2({}, plane ? first : LINE);
				auto &own = plane ? list2 : list1;
				own.insert(own.begin() + 1, load(plane ? 0xcb : 0xca, START));
				draw_first_line(list1, list2);
				ASSERT_EQ(vdsc().half_width_line(), !whole);
				const std::uint32_t *r = row(32);
				for (int x = 0; x < 768; x++)
					ASSERT_EQ(r[x], shown(want[x])) << "column " << x;
				EXPECT_EQ(vdsc().vsr_pointer(plane), first + 384);
			}
}

TEST_F(Mcd212, MixingWeightsPlaneOrderAndMixingOff)
{
	struct mix_case
	{
		const char *name;
		std::uint32_t tc;
		std::uint32_t order;
		std::uint32_t both_opaque, plane1_keyed; // columns 0 and 2
	};
	// colour-table entries keep 6 bits per component
	const std::uint32_t a = 0xe4e4e4, b = 0x406080, key = 0x102030;
	const mix_case cases[] = {
		{ "both add and saturate", 0x0707, 0, shown2(a, b), shown2(a, key) },
		{ "plane 1 keyed", 0x0507, 0, shown2(a, b), shown(a) },
		{ "mixing off, plane 1 in front", 0x800507, 1, shown(b), shown(a) },
		{ "mixing off, plane 0 in front", 0x800507, 0, shown(a), shown(a) },
		{ "plane order 1 alone changes nothing", 0x0507, 1, shown2(a, b), shown(a) },
	};
	for (const mix_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		start();
		poke_bytes(0, LINE, std::vector<std::uint8_t>(384, 1));
		// plane 1: columns 0-1 entry 130, 2-3 entry 131 (its key colour)
		poke_bytes(1, LINE, { 0x02, 0x03 });
		draw_first_line(ch1({ load(0xc0, 0x0301), load(0xc1, c.tc), load(0xc2, c.order), load(0x81, 0xe6e6e6),
				load(0xc3, 2), load(0x82, b), load(0x83, key) }),
				ch2({ load(0xc6, key) }));
		EXPECT_EQ(row(32)[0], c.both_opaque);
		EXPECT_EQ(row(32)[2], c.plane1_keyed);
	}

	// weights 63 and 32 through their loads
	start();
	poke_bytes(0, LINE, std::vector<std::uint8_t>(384, 1));
	poke_bytes(1, LINE, std::vector<std::uint8_t>(384, 2));
	draw_first_line(ch1({ load(0xc0, 0x0301), load(0xc1, 0x0707), load(0x81, 0x808080), load(0xc3, 2), load(0x82, 0x909090) }),
			ch2({ load(0xdc, 32) }));
	EXPECT_EQ(row(32)[10], 0xff000000u | 0x010101u * (16 + 110 + 64));
}

// 0xe6 components come from DYUV: two full planes of them saturate to white
TEST_F(Mcd212, TwoFullPlanesSaturate)
{
	start();
	poke_bytes(0, LINE, std::vector<std::uint8_t>(384, 0));
	poke_bytes(1, LINE, std::vector<std::uint8_t>(384, 0));
	draw_first_line(ch1({ load(0xc0, 0x0505), load(0xc1, 0x0707), load(0xca, 0xe68080) }), ch2({ load(0xcb, 0xe68080) }));
	EXPECT_EQ(row(32)[0], 0xffffffffu);
	EXPECT_EQ(row(32)[767], 0xffffffffu);
}

TEST_F(Mcd212, UndecodedPlanesLeaveTheirPointer)
{
	struct skip_case
	{
		const char *name;
		std::uint32_t coding, tc, vsr;
	};
	const skip_case cases[] = {
		{ "transparency bits 0", 0x01, 0x00, LINE },
		{ "coding 0", 0x00, 0x07, LINE },
		{ "pointer 0", 0x01, 0x07, 0 },
	};
	for (const skip_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		start();
		poke_bytes(0, LINE, std::vector<std::uint8_t>(384, 1));
		draw_first_line(concat(ch1({ load(0xc0, c.coding), load(0xc1, c.tc) }, c.vsr), cluts(2)));
		EXPECT_EQ(row(32)[0], BLACK);
		EXPECT_EQ(row(32)[767], BLACK);
		EXPECT_EQ(vdsc().vsr_pointer(0), c.vsr);
	}
}

TEST_F(Mcd212, BordersAndBlankedLines)
{
	// 312 lines with the border bit: the first and last 20 display lines are blank
	start();
	poke_bytes(0, LINE, std::vector<std::uint8_t>(360 * 280, 1));
	draw_first_line(concat(ch1({ load(0xc0, 0x01), load(0xc1, 0x07) }), cluts(2)), {}, 0xc000, 0x0002);
	run_to(311, 800);
	const std::uint32_t c = shown(clut_color(1));
	for (int y : { 32, 51, 292, 311 })
		for (int x : { 0, 24, 400, 767 })
			EXPECT_EQ(row(y)[x], BLACK) << y << "," << x;
	for (int y : { 52, 291 })
	{
		EXPECT_EQ(row(y)[23], BLACK) << y;
		EXPECT_EQ(row(y)[24], c) << y;
		EXPECT_EQ(row(y)[743], c) << y;
		EXPECT_EQ(row(y)[744], BLACK) << y;
	}

	// DCR1 bit 14 clear: 720 columns between borders, whatever the border bit says
	start();
	poke_bytes(0, LINE, std::vector<std::uint8_t>(360, 1));
	draw_first_line(concat(ch1({ load(0xc0, 0x01), load(0xc1, 0x07) }), cluts(2)), {}, 0x8000, 0x0000);
	const std::uint32_t *r = row(32);
	EXPECT_EQ(r[0], BLACK);
	EXPECT_EQ(r[23], BLACK);
	EXPECT_EQ(r[24], c);
	EXPECT_EQ(r[743], c);
	EXPECT_EQ(r[744], BLACK);
	EXPECT_EQ(r[767], BLACK);
	EXPECT_EQ(vdsc().vsr_pointer(0), LINE + 360);
	EXPECT_EQ(vdsc().get_screen_width(), 720);
	EXPECT_EQ(vdsc().get_border_width(), 24);
}

TEST_F(Mcd212, DcaLoadsTakeEffectOnTheNextLine)
{
	start();
	poke_bytes(0, LINE, std::vector<std::uint8_t>(384 * 2, 1));
	poke_list(0, 0x1000, { load(0x81, 0xe0e0e0), 0 });
	draw_first_line(concat(ch1({ load(0xc0, 0x01), load(0xc1, 0x07), 0x20001000 }), cluts(2)), {}, 0xc100);
	run_to(33, 800);
	EXPECT_EQ(row(32)[0], shown(clut_color(1)));
	EXPECT_EQ(row(33)[0], shown(0xe0e0e0));
}

TEST_F(Mcd212, CursorPatternWidthClippingAndBlink)
{
	struct cursor_case
	{
		const char *name;
		std::uint32_t control;
		int column;
		std::vector<int> drawn;     // columns with the cursor colour
		std::vector<int> untouched; // columns without it
		std::uint32_t color;
	};
	const std::uint32_t on = 1 << 23;
	const cursor_case cases[] = {
		// colour 12 is bright red, 9 bright blue, 14 bright yellow
		{ "double width clipped at the edge", on | 12, 760, { 760, 763 }, { 759, 764, 768, 790 }, 0xffe61010 },
		{ "single width", on | (1 << 15) | 12, 100, { 100, 101, 104, 115 }, { 99, 102, 103, 116 }, 0xffe61010 },
		{ "off", 12, 100, {}, { 100, 101 }, 0xffe61010 },
		// off time 0: the blink phase starts at every frame start
		{ "blink hides", on | (7 << 16) | 9, 100, {}, { 100, 101 }, 0xff1010e6 },
		{ "blink complements", on | (1 << 22) | (7 << 16) | 9, 100, { 100, 101 }, {}, 0xffe6e610 },
	};
	for (const cursor_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		start();
		// row 0: pattern 1100 1111 1111 1111
		draw_first_line(ch1({ load(0xcf, 0x00cfff), load(0xcd, std::uint32_t(c.column)), load(0xce, c.control) }, 0));
		const std::uint32_t color = c.color;
		const std::uint32_t *r = row(32);
		for (int x : c.drawn)
			EXPECT_EQ(r[x], color) << x;
		for (int x : c.untouched)
			EXPECT_NE(r[x], color) << x;
		// the next line is row 1 of the pattern: empty
		run_to(33, 800);
		EXPECT_NE(row(33)[c.column], color);
	}
}

TEST_F(Mcd212, MosaicHoldRepeatsColumns)
{
	struct hold_case
	{
		std::uint32_t hold;
		std::vector<int> same_as_first; // columns that show column 0's colour
		int first_different;
	};
	const hold_case cases[] = {
		{ (1 << 23) | 4, { 1, 2, 7 }, 8 },
		{ (1 << 23) | 0, { 1 }, 2 }, // factor 0 holds nothing
		{ 4, { 1 }, 2 },             // hold off
	};
	for (const hold_case &c : cases)
	{
		SCOPED_TRACE(c.hold);
		start();
		std::vector<std::uint8_t> bytes;
		for (int i = 0; i < 384; i++)
			bytes.push_back(std::uint8_t(i % 8));
		poke_bytes(0, LINE, bytes);
		draw_first_line(concat(ch1({ load(0xc0, 0x01), load(0xc1, 0x07), load(0xd9, c.hold) }), cluts(8)));
		const std::uint32_t *r = row(32);
		for (int x : c.same_as_first)
			EXPECT_EQ(r[x], shown(clut_color(0))) << x;
		EXPECT_EQ(r[c.first_different], shown(clut_color(c.first_different / 2))) << c.first_different;
	}
}

} // anonymous namespace

namespace {

// The mixer one column at a time, as plainly as it can be said: the
// reference the device's line-at-a-time mixer must equal.
struct mix_setup
{
	std::uint32_t icm = 0x0101;      // codings (CLUT4 halves the hold factor), external video bit
	std::uint32_t tc = 0x0707;       // bit 23: mixing off
	std::uint32_t order = 0;         // bit 0: plane 1 in front
	std::uint32_t hold0 = 0, hold1 = 0;
	std::uint32_t backdrop = 0x0a;
};

// column x with weights wa and wb and the external video pixel e
std::uint32_t reference_mix_at(const mix_setup &s, std::uint32_t wa, std::uint32_t wb, const std::vector<std::uint32_t> &c0,
		const std::vector<bool> &t0, const std::vector<std::uint32_t> &c1, const std::vector<bool> &t1, std::uint32_t e, int x)
{
	if (t0[x] && t1[x])
	{
		if (!(s.icm & (1 << 18)))
			return mcd212_device::s_4bpp_color[s.backdrop & 15];
		return (e >> 24) ? (e & 0xffffff) : 0x101010;
	}
	const auto held = [x] (std::uint32_t hold, std::uint32_t coding) {
		const int d = int((coding == 11) ? (hold & 0xff) : 2 * (hold & 0xff));
		return ((hold & (1 << 23)) && d) ? x - x % d : x;
	};
	const std::uint32_t a = c0[held(s.hold0, s.icm & 15)], b = c1[held(s.hold1, (s.icm >> 8) & 15)];
	if (s.tc & (1 << 23))
	{
		const bool use_b = (s.order & 1) ? !t1[x] : t0[x];
		return vdsctest::shown(use_b ? b : a, use_b ? wb : wa);
	}
	return vdsctest::shown2(t0[x] ? 0 : a, t1[x] ? 0 : b, wa, wb);
}

std::uint32_t reference_mix(const mix_setup &s, const vdsctest::vdsc_rig &rig, const std::vector<std::uint32_t> &c0,
		const std::vector<bool> &t0, const std::vector<std::uint32_t> &c1, const std::vector<bool> &t1,
		const std::function<std::uint32_t (int, int)> &ext, int x)
{
	const mcd212_device &v = const_cast<vdsctest::vdsc_rig &>(rig).vdsc();
	return reference_mix_at(s, v.weight_factor(0, x), v.weight_factor(1, x), c0, t0, c1, t1, ext ? ext(x, 0) : 0, x);
}

// decoded lines of a kind: colours from a few, in runs of a given length
// range, flags in runs too ("none", "all" or runs), or a kind a block of 32
// columns ("blocks": clear, opaque, or clear up to a column within it)
struct line_kind
{
	int min_run, max_run;
	int colours;
	const char *flags;
};

void make_line(const line_kind &k, std::uint32_t seed, std::vector<std::uint32_t> &c, std::vector<bool> &t)
{
	std::uint32_t r = seed;
	const auto next = [&r] { r = r * 1664525u + 1013904223u; return r >> 8; };
	c.assign(768, 0);
	t.assign(768, false);
	for (int x = 0; x < 768;)
	{
		const int run = k.min_run + int(next() % std::uint32_t(k.max_run - k.min_run + 1));
		const std::uint32_t colour = 0x203040 + 0x0b0705 * (next() % std::uint32_t(k.colours));
		for (int i = 0; i < run && x < 768; i++, x++)
			c[std::size_t(x)] = colour;
	}
	const std::string flags = k.flags;
	if (flags == "blocks")
	{
		for (std::size_t x = 0; x < 768; x += 32)
		{
			const std::uint32_t kind = next() % 4;
			const std::uint32_t split = next() % 32;
			for (std::uint32_t i = 0; i < 32; i++)
				t[x + i] = kind == 0 || (kind == 2 && i < split);
		}
		return;
	}
	for (int x = 0; x < 768;)
	{
		const int run = 1 + int(next() % 90);
		const bool f = flags == "all" || (flags == "runs" && (next() & 1));
		for (int i = 0; i < run && x < 768; i++, x++)
			t[std::size_t(x)] = f;
	}
}

} // anonymous namespace

namespace {

struct mix_table_case
{
	const char *name;
	mix_setup s;
	line_kind plane0, plane1;
	// weight changes along the line: column, plane, weight (ICF)
	std::vector<std::array<int, 3>> weights;
	std::uint8_t icf0 = 63, icf1 = 63;
};

const line_kind clut_pairs { 2, 2, 6, "runs" }, clut_runs { 2, 120, 4, "runs" }, dyuv { 2, 2, 200, "none" };
const line_kind rle { 16, 768, 3, "runs" }, opaque_runs { 4, 60, 5, "none" }, clear { 768, 768, 1, "all" };
const line_kind columns { 1, 1, 4000, "runs" }, long_runs { 1, 40, 2, "runs" };
const line_kind one_colour { 768, 768, 1, "none" };
const line_kind block_flags { 2, 120, 6, "blocks" }, block_runs { 16, 200, 3, "blocks" }, block_columns { 1, 1, 4000, "blocks" };

class Mcd212Mix : public Mcd212
{
protected:
	// Each case's registers through the lists, then four random lines of
	// its kinds mixed and compared with the reference column by column.
	// Half: the lines, the mattes and the external video repeat over each
	// pair of columns, and the mixer takes them a colour a pair.
	void check(const mix_table_case &c, std::uint32_t &seed, bool half)
	{
		SCOPED_TRACE(c.name);
		rig_options options;
		options.external_video = true;
		start(options);
		if (half)
			probe().ext = [] (int x, int) -> std::uint32_t { x &= ~1; return ((x / 38) & 1) ? 0x01000000u | std::uint32_t(x * 0x010203) : 0; };
		else
			probe().ext = [] (int x, int) -> std::uint32_t { return ((x / 37) & 1) ? 0x01000000u | std::uint32_t(x * 0x010203) : 0; };
		std::vector<std::uint32_t> loads = { load(0xc0, c.s.icm), load(0xc1, c.s.tc), load(0xc2, c.s.order), load(0xd8, c.s.backdrop),
			load(0xd9, c.s.hold0), load(0xdb, c.icf0) };
		std::vector<std::uint32_t> loads2 = { load(0xda, c.s.hold1), load(0xdc, c.icf1) };
		int region = 0;
		for (const auto &w : c.weights)
			loads.push_back(load(std::uint8_t(0xd0 + region++), std::uint32_t(w[0]) | std::uint32_t(w[2]) << 10
					| std::uint32_t(w[1]) << 21 | (4u << 20)));
		std::vector<std::uint32_t> list1 { load(0xdb, c.icf0) }, list2 { load(0xdc, c.icf1) };
		list1.insert(list1.end(), loads.begin(), loads.end());
		list1.push_back(0x50000000 | LINE);
		list2.insert(list2.end(), loads2.begin(), loads2.end());
		list2.push_back(0x50000000 | LINE);
		draw_first_line(list1, list2);
		for (const auto &w : c.weights)
			ASSERT_EQ(w[2], vdsc().weight_factor(w[1], w[0])) << "the region load took";

		for (int line = 0; line < 4; line++, seed += 7)
		{
			std::vector<std::uint32_t> c0, c1;
			std::vector<bool> t0, t1;
			make_line(c.plane0, seed, c0, t0);
			make_line(c.plane1, seed + 3, c1, t1);
			const int step = half ? 2 : 1;
			if (half)
				for (std::size_t x = 0; x < 768; x += 2)
				{
					c0[x + 1] = c0[x];
					c1[x + 1] = c1[x];
					t0[x + 1] = t0[x];
					t1[x + 1] = t1[x];
				}
			std::uint32_t l0[768], l1[768];
			bool f0[768], f1[768];
			for (int x = 0; x < 768; x += step)
			{
				l0[x / step] = c0[std::size_t(x)];
				l1[x / step] = c1[std::size_t(x)];
				f0[x / step] = t0[std::size_t(x)];
				f1[x / step] = t1[std::size_t(x)];
			}
			std::uint32_t out[768];
			vdsc().update_ext_video_line();
			if (half)
			{
				ASSERT_TRUE(vdsc().half_width_line());
				vdsc().mix_half_lines(l0, f0, l1, f1, out);
			}
			else
				vdsc().mix_lines(l0, f0, l1, f1, out);
			for (int x = 0; x < 768; x++)
				ASSERT_EQ(reference_mix(c.s, *this, c0, t0, c1, t1, probe().ext, x), out[x]) << "line " << line << " column " << x;
		}
	}
};

const std::vector<mix_table_case> &mix_cases()
{
	static const std::vector<mix_table_case> cases = {
		{ "both planes CLUT with transparency", {}, clut_pairs, clut_runs, {} },
		{ "mattes change the weights along the line", {}, clut_runs, clut_pairs,
			{ { 100, 0, 20 }, { 101, 1, 0 }, { 333, 0, 63 }, { 500, 1, 40 }, { 640, 0, 1 } } },
		{ "DYUV under CLUT7", { 0x0305 }, dyuv, clut_runs, {} },
		{ "run-length over an opaque plane", { 0x0303 }, opaque_runs, rle, {} },
		{ "mixing off, plane 0 in front", { 0x0101, 0x800707 }, clut_runs, clut_pairs, {} },
		{ "mixing off, plane 1 in front", { 0x0101, 0x800707, 1 }, clut_pairs, clut_runs, { { 200, 1, 12 } } },
		{ "external video backdrop", { 0x040101 }, clut_runs, clear, {} },
		{ "both planes clear over the backdrop", { 0x0101, 0x0707, 0, 0, 0, 0x0c }, clear, clear, {} },
		{ "ICF 0 on both planes", {}, clut_pairs, opaque_runs, {}, 0, 0 },
		{ "ICF 63 and 0", {}, opaque_runs, clut_runs, {}, 63, 0 },
		{ "mosaic hold on both planes", { 0x0b01, 0x0707, 0, (1 << 23) | 3, (1 << 23) | 5 }, clut_pairs, clut_runs, {} },
		{ "mosaic hold factor 0 holds nothing", { 0x0101, 0x0707, 0, 1 << 23, 0 }, clut_pairs, clut_runs, {} },
		{ "every column its own colour, weights changing at odd columns", {}, columns, columns,
			{ { 17, 0, 5 }, { 33, 1, 62 }, { 48, 0, 63 }, { 401, 1, 9 } } },
		{ "runs of one or two colours crossing the blocks, mixing off", { 0x0101, 0x800707, 1 }, long_runs, long_runs, {} },
		{ "runs over the external video", { 0x040101 }, long_runs, long_runs, {} },
		// blocks whose planes are clear or opaque throughout: one weight a
		// plane, the column before repeated where the planes that show repeat
		{ "whole blocks clear or opaque on both planes", {}, block_flags, block_runs, {} },
		{ "whole blocks, weights changing at block edges and within blocks", {}, block_runs, block_runs,
			{ { 32, 0, 10 }, { 64, 1, 50 }, { 96, 0, 63 }, { 128, 1, 0 }, { 176, 0, 30 }, { 300, 1, 63 }, { 417, 0, 5 } } },
		{ "whole blocks, mixing off, plane 0 in front", { 0x0101, 0x800707 }, block_runs, block_flags, {} },
		{ "whole blocks, mixing off, plane 1 in front", { 0x0101, 0x800707, 1 }, block_flags, block_runs, { { 64, 0, 20 } } },
		{ "whole blocks over the external video", { 0x040101 }, block_runs, block_columns, {} },
		{ "whole blocks at ICF 0 and 63", {}, block_columns, block_runs, {}, 0, 63 },
		{ "whole blocks at ICF 63 on both planes", {}, block_runs, block_columns, {}, 63, 63 },
		{ "one colour on both planes, weights changing at block edges", {}, one_colour, one_colour,
			{ { 32, 0, 10 }, { 64, 1, 40 }, { 128, 0, 63 }, { 256, 1, 0 }, { 480, 0, 33 } } },
		{ "one colour over a clear plane, weights changing at block edges", {}, one_colour, clear,
			{ { 32, 0, 10 }, { 64, 0, 40 }, { 128, 0, 0 }, { 256, 0, 63 } } },
		};
	return cases;
}

TEST_F(Mcd212Mix, MixedLinesEqualTheColumnByColumnReference)
{
	std::uint32_t seed = 1;
	for (const mix_table_case &c : mix_cases())
		check(c, seed, false);
}

// the same cases a colour a pair of columns, as the screen mixes lines
// without 4-bit planes whose mattes and external video come in pairs: the
// weight changes moved to even columns, the 4-bit coding made 8-bit
TEST_F(Mcd212Mix, HalfWidthLinesEqualTheColumnByColumnReference)
{
	std::uint32_t seed = 5;
	for (mix_table_case c : mix_cases())
	{
		for (auto &w : c.weights)
			w[0] = (w[0] + 1) & ~1;
		if ((c.s.icm & 0x0f) == 0x0b)
			c.s.icm = (c.s.icm & ~0x0fu) | 0x01;
		if (((c.s.icm >> 8) & 0x0f) == 0x0b)
			c.s.icm = (c.s.icm & ~0x0f00u) | 0x0100;
		check(c, seed, true);
	}
}

// The screen chooses the half-width mixer only where every input comes in
// pairs: a 4-bit plane, a matte at an odd column or external video that
// differs within a pair keep the whole line.
TEST_F(Mcd212Mix, HalfWidthLinesOnlyWhereEveryInputComesInPairs)
{
	struct pair_case
	{
		const char *name;
		std::uint32_t icm, tc;
		int matte_column;
		bool paired_ext;
		bool half;
	};
	const pair_case cases[] = {
		{ "CLUT8 and CLUT7", 0x0301, 0x0707, 100, true, true },
		{ "4-bit plane 0", 0x030b, 0x0707, 100, true, false },
		{ "4-bit plane 1", 0x0b01, 0x0707, 100, true, false },
		{ "4-bit plane 1 not decoded", 0x0b01, 0x0007, 100, true, true },
		{ "a matte at an odd column", 0x0301, 0x0707, 101, true, false },
		{ "external video in pairs", 0x040301, 0x0707, 100, true, true },
		{ "external video a pixel a column", 0x040301, 0x0707, 100, false, false },
	};
	for (const pair_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		const bool paired = c.paired_ext;
		start_with_ext([paired] (int x, int) -> std::uint32_t { return 0x01000000u | std::uint32_t(paired ? x / 2 : x); });
		draw_first_line(ch1({ load(0xc0, c.icm), load(0xc1, c.tc), load(0xd0, matte(c.matte_column, 9)) }), ch2({}));
		vdsc().update_ext_video_line();
		EXPECT_EQ(vdsc().half_width_line(), c.half);
	}
}

using vdsctest::card_clut;

// The registers that shape a line, taken from the device before the line is
// drawn (after the list block that precedes it).
struct line_state
{
	mix_setup mix;
	std::uint32_t key[2], mask[2], ddr[2], vsr[2];
	std::uint32_t clut[256];
	std::uint8_t weight[2][768], matte[2][768];
	int width, border;
};

// A plane's line as the rules say it, a column at a time: bitmap, run-length
// and mosaic layouts of the colour-table codings, and each column's
// transparency flag. Returns where the plane's next line starts.
std::uint32_t reference_plane(const line_state &s, vdsctest::vdsc_rig &rig, int n, const std::vector<bool> &present, bool ext_active,
		std::vector<std::uint32_t> &c, std::vector<bool> &t)
{
	const int width = s.width;
	const std::uint32_t tc = (s.mix.tc >> (8 * n)) & 15, coding = (s.mix.icm >> (8 * n)) & 15;
	const int mode = int(tc & 7);
	const bool invert = (tc & 8) != 0;
	c.assign(std::size_t(width), BLACK);
	t.assign(std::size_t(width), true);
	if (tc == 0)
		return s.vsr[n];
	const bool decoded = coding != 0 && s.vsr[n] != 0;
	std::uint32_t a = s.vsr[n];
	if (decoded)
	{
		const std::uint32_t type = (s.ddr[n] >> 8) & 3;
		const std::uint32_t k = (type == 2) ? 7 : 15;
		for (int p = 0; p < width;)
		{
			const std::uint8_t b = rig.peek(n, a & 0x7ffff);
			std::uint32_t first = 0, second = 0;
			if (n == 0 && coding == 1)
				first = second = b;
			else if (n == 0 && coding == 3)
				first = second = b & 0x7fu;
			else if (n == 0 && coding == 4)
				first = second = ((s.mix.icm >> 22) & 1) * 128 + (b & 0x7fu);
			else if (n == 0 && coding == 11)
			{
				first = (b >> 4) & k;
				second = b & k;
			}
			else if (n == 1 && coding == 3)
				first = second = 128 + (b & 0x7fu);
			else if (n == 1 && coding == 11)
			{
				first = 128 + ((b >> 4) & k);
				second = 128 + (b & k);
			}
			int span = 2;
			if (type == 2 && (b & 0x80))
			{
				const std::uint8_t length = rig.peek(n, (a + 1) & 0x7ffff);
				span = length ? 2 * length : width - p;
				a += 2;
			}
			else
			{
				if (type == 3)
					span = 4 << ((s.ddr[n] >> 10) & 3);
				a += 1;
			}
			for (int i = 0; i < span && p + i < width; i++)
				c[std::size_t(p + i)] = s.clut[(i & 1) ? second : first];
			p += span;
		}
	}
	const std::uint32_t key_mask = ~s.mask[n] & 0xfcfcfc;
	const bool key = decoded && (mode == 1 || mode == 5 || mode == 6);
	for (int x = 0; x < width; x++)
	{
		bool f;
		if (key && ((c[std::size_t(x)] & key_mask) == (s.key[n] & key_mask)) == !invert)
			f = true;
		else if (mode <= 2 || mode == 7)
			f = false;
		else
		{
			f = (s.matte[(mode & 1) ? 0 : 1][x] != 0) == !invert;
			if (ext_active)
				f = f && present[std::size_t(x)];
		}
		t[std::size_t(x)] = f;
	}
	return a & 0x3fffff;
}

// external video: none at all, a pixel a column in bands, or the same in pairs
enum class ext_kind { none, columns, pairs };

std::uint32_t ext_pixel(ext_kind kind, int x)
{
	if (kind == ext_kind::pairs)
		x &= ~1;
	return (kind != ext_kind::none && ((x / 37) & 1)) ? 0x01000000u | std::uint32_t(x * 0x010203) : 0;
}

using dca_loads = std::vector<std::pair<int, std::vector<std::uint32_t>>>;

struct line_case
{
	const char *name;
	std::vector<std::uint32_t> ica0, ica1; // loads before the video start
	dca_loads dca0, dca1;                   // a display line's block, shaping the line after it
	// the path of each line: W weighted, L the whole-line mixer, H half width
	const char *paths;
	std::uint16_t ddr0 = 0, ddr1 = 0;
	std::uint16_t dcr0 = 0xc000;
	ext_kind ext = ext_kind::none;
	std::uint32_t vsr1 = LINE;
	int load_at = -1; // a state saved before this line, loaded two lines later
	std::uint32_t vsr0 = LINE;
	int wide_at = -1;           // the processor turns the borders off before this line
	bool reset_between = false; // a reset between the frames, the second without the colour-table loads
};

class Mcd212Lines : public Mcd212
{
protected:
	line_state take_state()
	{
		line_state s;
		mcd212_device &v = vdsc();
		s.mix.icm = v.image_coding_method();
		s.mix.tc = v.transparency_control();
		s.mix.order = v.plane_order();
		s.mix.hold0 = v.mosaic_hold(0);
		s.mix.hold1 = v.mosaic_hold(1);
		s.mix.backdrop = v.backdrop_color();
		for (int n = 0; n < 2; n++)
		{
			s.key[n] = v.transparent_color(n);
			s.mask[n] = v.mask_color(n);
			s.vsr[n] = v.vsr_pointer(n);
			for (int x = 0; x < 768; x++)
			{
				s.weight[n][x] = v.weight_factor(n, x);
				s.matte[n][x] = v.matte_flag(n, x) ? 1 : 0;
			}
		}
		s.ddr[0] = read_reg(0x18);
		s.ddr[1] = read_reg(0x08);
		for (int i = 0; i < 256; i++)
			s.clut[i] = v.clut(i);
		s.width = v.get_screen_width();
		s.border = v.get_border_width();
		return s;
	}

	// line y against the reference from the state taken before it; next:
	// where each plane's line starts, made where the next one does
	void check_line(const line_case &c, line_state s, int y, std::uint32_t *next)
	{
		EXPECT_EQ(next[0], s.vsr[0]) << "plane 0's line start, line " << y;
		EXPECT_EQ(next[1], s.vsr[1]) << "plane 1's line start, line " << y;
		s.vsr[0] = next[0];
		s.vsr[1] = next[1];
		std::vector<bool> present(768);
		for (int x = 0; x < 768; x++)
			present[std::size_t(x)] = (ext_pixel(c.ext, x) >> 24) != 0;
		const bool ext_active = (s.mix.icm & (1 << 18)) != 0;
		std::vector<std::uint32_t> c0, c1;
		std::vector<bool> t0, t1;
		next[0] = reference_plane(s, *this, 0, present, ext_active, c0, t0);
		next[1] = reference_plane(s, *this, 1, present, ext_active, c1, t1);
		const std::uint32_t *const r = row(y);
		for (int x = 0; x < 768; x++)
		{
			const int col = x - s.border;
			const std::uint32_t expected = (col < 0 || col >= s.width) ? BLACK
					: reference_mix_at(s.mix, s.weight[0][col], s.weight[1][col], c0, t0, c1, t1, ext_pixel(c.ext, col), col);
			ASSERT_EQ(expected, r[x]) << "line " << y << " column " << x;
		}
	}

	char path()
	{
		vdsc().update_ext_video_line();
		return vdsc().half_width_line() ? 'H' : vdsc().weighted_line() ? 'W' : 'L';
	}

	std::vector<std::uint8_t> save_state()
	{
		std::vector<std::uint8_t> blob(machine().save().state_size());
		EXPECT_EQ(machine().save().write_buffer(blob.data(), blob.size()), STATERR_NONE);
		return blob;
	}

	// Each case's lists and random line data, then the first lines of two
	// frames, each against the reference (the second frame's lists load the
	// colour table over what the first one's line blocks wrote).
	void check(const line_case &c, std::uint32_t seed)
	{
		SCOPED_TRACE(c.name);
		const ext_kind ext = c.ext;
		start_with_ext([ext] (int x, int) { return ext_pixel(ext, x); });
		std::uint32_t r = seed;
		const std::uint32_t first[2] = { c.vsr0, c.vsr1 };
		for (std::uint32_t a = 0; a < 384 * 16; a++)
			for (int n = 0; n < 2; n++)
			{
				r = r * 1664525u + 1013904223u;
				poke(n, (first[n] + a) & 0x7ffff, std::uint8_t(r >> 24));
			}
		vdsctest::display_program p;
		vdsctest::load_all_cluts(p.ica[0]);
		const std::size_t clut_loads = p.ica[0].size();
		p.ica[0].insert(p.ica[0].end(), c.ica0.begin(), c.ica0.end());
		p.ica[0].push_back(0x50000000 | c.vsr0);
		p.ica[1] = c.ica1;
		p.ica[1].push_back(0x50000000 | c.vsr1);
		for (const auto &[line, loads] : c.dca0)
			p.dca[0][line] = loads;
		for (const auto &[line, loads] : c.dca1)
			p.dca[1][line] = loads;
		p.ddr[0] = c.ddr0;
		p.ddr[1] = c.ddr1;
		p.dcr[0] = c.dcr0;
		p.install(*this);
		next_frame();
		const int lines = int(std::string(c.paths).size());
		std::vector<std::uint8_t> blob;
		bool loaded = false;
		std::uint32_t next[2] = { c.vsr0, c.vsr1 };
		// each line from the end of the one before (after its list block)
		run_to(31, 800);
		for (int k = 0; k < lines; k++)
		{
			int y = 32 + k;
			if (k == c.load_at && !loaded)
				blob = save_state();
			if (c.load_at >= 0 && k == c.load_at + 2 && !loaded)
			{
				// back to the line after the save, the frame's lines restarted
				EXPECT_EQ(machine().save().read_buffer(blob.data(), blob.size()), STATERR_NONE);
				loaded = true;
				k = c.load_at;
				y = 32 + k;
				next[0] = c.vsr0;
				next[1] = c.vsr1;
			}
			if (k == c.wide_at)
				write_reg(0x12, std::uint16_t(c.dcr0 | 0x4300));
			const line_state s = take_state();
			EXPECT_EQ(c.paths[k], path()) << "line " << y;
			run_to(y, 800);
			check_line(c, s, y, next);
		}
		if (c.reset_between)
		{
			vdsc().reset();
			p.ica[0].erase(p.ica[0].begin(), p.ica[0].begin() + std::ptrdiff_t(clut_loads));
			p.install(*this);
			// the first frame list after a reset runs at the first display line
			next_frame();
			next_frame();
		}
		next[0] = c.vsr0;
		next[1] = c.vsr1;
		run_to(31, 800);
		for (int y = 32; y < 35; y++)
		{
			const line_state s = take_state();
			if (c.reset_between)
			{
				EXPECT_EQ('W', path()) << "line " << y << " after the reset";
			}
			run_to(y, 800);
			check_line(c, s, y, next);
		}
	}
};

std::uint32_t matte_op(int column, int op, int weight = 0, bool plane1 = false)
{
	return std::uint32_t(column) | (std::uint32_t(weight) << 10) | (plane1 ? 1u << 21 : 0) | (std::uint32_t(op) << 20);
}

// colour-table writes between lines: the 4-bit plane's key colour changed
// and put back, entries both planes read, entries neither reads, an entry
// written with what it holds
const dca_loads clut_writes0 = {
	{ 0, { load(0xc3, 0), load(0x85, 0x204080), load(0x83, card_clut(3)), load(0xa8, 0x123456) } },
	{ 1, { load(0xc3, 2), load(0x82, 0xfcfcfc), load(0x85, 0x000000), load(0xc3, 3), load(0xbf, 0x808080) } },
	{ 2, { load(0xc3, 0), load(0x85, card_clut(5)), load(0x80, 0x4080c0), load(0x8f, 0xe0e0e0) } },
	{ 4, { load(0xc3, 0), load(0x81, 0x102030), load(0x82, 0x102030), load(0x83, 0x102030) } },
};
const dca_loads clut_writes1 = {
	{ 0, { load(0xc3, 1), load(0x81, 0x3060f0) } },
	{ 3, { load(0xc3, 0), load(0x80, 0x90a0b0), load(0x84, card_clut(5)) } },
};

const std::vector<line_case> &line_cases()
{
	static const std::vector<line_case> cases = {
		{ "4-bit plane keyed over a 7-bit one", { load(0xc0, 0x030b), load(0xc1, 0x0701), load(0xc4, card_clut(5)), load(0xdb, 50) },
			{ load(0xdc, 40) }, {}, {}, "WWWWWW" },
		{ "colour-table writes between lines", { load(0xc0, 0x030b), load(0xc1, 0x0701), load(0xc4, card_clut(5)), load(0xdb, 50) },
			{ load(0xdc, 40) }, clut_writes0, clut_writes1, "WWWWWWW" },
		{ "a state load between lines", { load(0xc0, 0x030b), load(0xc1, 0x0701), load(0xc4, card_clut(5)), load(0xdb, 50) },
			{ load(0xdc, 40) }, clut_writes0, clut_writes1, "WWWWWWW", 0, 0, 0xc000, ext_kind::none, LINE, 1 },
		{ "8-bit plane over a 4-bit one, both keyed, plane 1 inverted and masked",
			{ load(0xc0, 0x0b01), load(0xc1, 0x0901), load(0xc4, card_clut(77)), load(0xdb, 63) },
			{ load(0xdc, 20), load(0xc6, card_clut(133)), load(0xc9, 0x0c0000) },
			{ { 1, { load(0xc3, 2), load(0x85, 0x445566), load(0x8d, card_clut(133)) } }, { 2, { load(0xc3, 1), load(0x8d, 0xfcfcfc) } } },
			{ { 0, { load(0xc3, 0), load(0x86, 0x101010) } } }, "WWWWW" },
		{ "7-bit codings of plane 0 at full width, bit 22 and bank writes",
			{ load(0xc0, 0x0b03), load(0xc1, 0x0707), load(0xdb, 33) }, { load(0xdc, 63) },
			{ { 0, { load(0xc0, 0x0b04) } }, { 1, { load(0xc0, 0x400b04) } }, { 2, { load(0xc3, 2), load(0x85, 0x0c0c0c), load(0xc3, 0), load(0x85, 0xfcfcfc) } },
				{ 3, { load(0xc0, 0x0b03) } } },
			{}, "WWWWWW" },
		{ "codings without a meaning draw entry 0",
			{ load(0xc0, 0x040b), load(0xc1, 0x0707), load(0xdb, 40) }, { load(0xdc, 50) },
			{ { 0, { load(0xc3, 0), load(0x80, 0x3c3c3c) } }, { 1, { load(0xc0, 0x0b07) } }, { 2, { load(0xc0, 0x0b02), load(0x80, 0xc0c0c0) } },
				{ 3, { load(0xc0, 0x060b) } } },
			{}, "WWWWWW" },
		{ "key registers changing between lines",
			{ load(0xc0, 0x0b0b), load(0xc1, 0x0101), load(0xc4, card_clut(5)), load(0xdb, 50) },
			{ load(0xdc, 40), load(0xc6, card_clut(130)) },
			{ { 0, { load(0xc4, card_clut(9)) } }, { 1, { load(0xc7, 0x0c0c0c) } }, { 2, { load(0xc1, 0x0909) } }, { 3, { load(0xc1, 0x0605) } },
				{ 4, { load(0xc7, 0) } } },
			{ { 1, { load(0xc6, card_clut(135)) } }, { 4, { load(0xc9, 0xfcfcfc) } } }, "WWWWWWW" },
		{ "weights changing between lines, flat and along the line",
			{ load(0xc0, 0x030b), load(0xc1, 0x0707), load(0xdb, 50) }, { load(0xdc, 40) },
			{ { 0, { load(0xdb, 63) } }, { 1, { load(0xd0, matte_op(101, 4, 20)) } }, { 2, { load(0xd0, 0) } }, { 4, { load(0xdb, 0) } } },
			{ { 3, { load(0xdc, 0) } }, { 4, { load(0xdc, 63) } }, { 5, { load(0xdc, 1) } } }, "WWLWWWW" },
		{ "weights 0 and 63", { load(0xc0, 0x0b0b), load(0xc1, 0x0707), load(0xdb, 0) }, { load(0xdc, 63) },
			{ { 1, { load(0xdb, 63) } } }, { { 1, { load(0xdc, 0) } } }, "WWW" },
		{ "mixing off, plane order changing between lines",
			{ load(0xc0, 0x0b0b), load(0xc1, 0x800101), load(0xc4, card_clut(5)), load(0xdb, 50) },
			{ load(0xdc, 40), load(0xc6, card_clut(130)) },
			{ { 1, { load(0xc2, 1) } }, { 2, { load(0xc1, 0x800709) } }, { 3, { load(0xc2, 0) } } }, {}, "WWWWW" },
		{ "external video a pixel a column behind a keyed plane",
			{ load(0xc0, 0x04030b), load(0xc1, 0x0101), load(0xc4, card_clut(5)), load(0xdb, 50) },
			{ load(0xdc, 40), load(0xc6, card_clut(130)) }, { { 1, { load(0xc1, 0x0001) } } }, {}, "WWW", 0, 0, 0xc000, ext_kind::columns },
		{ "external video on, a line without a pixel: the matte modes off",
			{ load(0xc0, 0x04030b), load(0xc1, 0x0605), load(0xc4, card_clut(5)), load(0xdb, 50), load(0xd0, matte_op(100, 9)) },
			{ load(0xdc, 40) }, {}, {}, "WW" },
		{ "matte modes with flags the same along the line",
			{ load(0xc0, 0x030b), load(0xc1, 0x0b03), load(0xdb, 50) }, { load(0xdc, 40) },
			{ { 1, { load(0xd0, matte_op(0, 9)) } }, { 2, { load(0xd0, matte_op(300, 9)) } }, { 3, { load(0xd0, matte_op(0, 8)), load(0xc1, 0x0506) } } },
			{}, "WWWLW" },
		{ "matte mode over external video a pixel a column",
			{ load(0xc0, 0x04030b), load(0xc1, 0x0703), load(0xdb, 50), load(0xd0, matte_op(0, 9)) }, { load(0xdc, 40) }, {}, {}, "LL",
			0, 0, 0xc000, ext_kind::columns },
		{ "mosaic hold, and a hold factor of 0",
			{ load(0xc0, 0x030b), load(0xc1, 0x0707), load(0xdb, 50), load(0xd9, (1 << 23) | 3) }, { load(0xdc, 40), load(0xda, 1 << 23) },
			{ { 1, { load(0xd9, 1 << 23) } } }, { { 2, { load(0xda, (1 << 23) | 2) } } }, "LLWL" },
		{ "lines of 720 columns between borders", { load(0xc0, 0x030b), load(0xc1, 0x0701), load(0xc4, card_clut(5)), load(0xdb, 50) },
			{ load(0xdc, 40) }, clut_writes0, {}, "WWWW", 0, 0, 0x8000 },
		// the weights loaded on 720-column lines leave the last 48 columns
		// as they were
		{ "lines of 720 columns, then 768", { load(0xc0, 0x030b), load(0xc1, 0x0701), load(0xc4, card_clut(5)), load(0xdb, 50) },
			{ load(0xdc, 40) }, {}, {}, "WWLL", 0, 0, 0x8000, ext_kind::none, LINE, -1, LINE, 2 },
		{ "a reset between frames, the colour table left at 0",
			{ load(0xc0, 0x030b), load(0xc1, 0x0701), load(0xc4, card_clut(5)), load(0xdb, 50) }, { load(0xdc, 40) }, {}, {}, "WW",
			0, 0, 0xc000, ext_kind::none, LINE, -1, LINE, -1, true },
		{ "a plane clear, without a start address, or off",
			{ load(0xc0, 0x030b), load(0xc1, 0x0001), load(0xc4, card_clut(5)), load(0xdb, 50) }, { load(0xdc, 40) },
			{ { 0, { load(0xc1, 0x0801) } }, { 1, { load(0xc0, 0x0000b) } }, { 2, { load(0xc1, 0x000a) } } }, {}, "WWWW",
			0, 0, 0xc000, ext_kind::none, 0 },
		{ "lines from an odd address and across the plane's end",
			{ load(0xc0, 0x0b01), load(0xc1, 0x0101), load(0xc4, card_clut(5)), load(0xdb, 50) }, { load(0xdc, 40), load(0xc6, card_clut(130)) },
			{}, {}, "WWWW", 0, 0, 0xc000, ext_kind::none, LINE + 1, -1, 0x7fe81 },
		{ "a run-length 4-bit plane", { load(0xc0, 0x030b), load(0xc1, 0x0701), load(0xc4, card_clut(5)), load(0xdb, 50) },
			{ load(0xdc, 40) }, {}, {}, "LLL", 0x0200 },
		{ "a mosaic 7-bit plane 1 under a 4-bit one", { load(0xc0, 0x030b), load(0xc1, 0x0701), load(0xc4, card_clut(5)), load(0xdb, 50) },
			{ load(0xdc, 40) }, {}, {}, "LLL", 0, 0x0700 },
	};
	return cases;
}

// Lines drawn whole through the screen, each against the rules read plainly
// from the registers in force before it: the weighted path (flat weights,
// colours by index alone) and the lines it leaves to the other mixers.
TEST_F(Mcd212Lines, LinesEqualTheReferenceDrawnFromTheRegisters)
{
	std::uint32_t seed = 11;
	for (const line_case &c : line_cases())
		check(c, seed += 101);
}

} // anonymous namespace

// The screen takes the weighted path only for lines whose weights are flat
// and whose every transparency flag follows its plane's colour alone, and
// only where the half-width path does not apply.
TEST_F(Mcd212, WeightedLinesOnlyWhereTheColourDecidesTransparency)
{
	struct choice_case
	{
		const char *name;
		std::uint32_t icm, tc;
		std::uint32_t matte; // matte register 0
		std::uint32_t hold0;
		std::uint16_t ddr0, ddr1;
		ext_kind ext;
		bool weighted;
	};
	const choice_case cases[] = {
		{ "4-bit plane keyed over a 7-bit one", 0x030b, 0x0701, 0, 0, 0, 0, ext_kind::none, true },
		{ "both planes in pairs: half width instead", 0x0301, 0x0701, 0, 0, 0, 0, ext_kind::none, false },
		{ "DYUV plane 1", 0x050b, 0x0707, 0, 0, 0, 0, ext_kind::none, false },
		{ "RGB plane 1", 0x010b, 0x0707, 0, 0, 0, 0, ext_kind::none, false },
		{ "DYUV plane 1 not decoded", 0x050b, 0x0007, 0, 0, 0, 0, ext_kind::none, true },
		{ "run-length plane 0", 0x030b, 0x0707, 0, 0, 0x0200, 0, ext_kind::none, false },
		{ "mosaic plane 1", 0x030b, 0x0707, 0, 0, 0, 0x0300, ext_kind::none, false },
		{ "mosaic hold on plane 0", 0x030b, 0x0707, 0, (1 << 23) | 2, 0, 0, ext_kind::none, false },
		{ "mosaic hold factor 0", 0x030b, 0x0707, 0, 1 << 23, 0, 0, ext_kind::none, true },
		{ "a weight changing along the line", 0x030b, 0x0707, matte_op(101, 4, 20), 0, 0, 0, ext_kind::none, false },
		{ "matte flags along the line under a matte mode", 0x030b, 0x0703, matte_op(100, 9), 0, 0, 0, ext_kind::none, false },
		{ "matte flags along the line under the colour key", 0x030b, 0x0701, matte_op(100, 9), 0, 0, 0, ext_kind::none, true },
		{ "external video a pixel a column under a matte mode", 0x04030b, 0x0703, 0, 0, 0, 0, ext_kind::columns, false },
		{ "external video a pixel a column under the colour key", 0x04030b, 0x0701, 0, 0, 0, 0, ext_kind::columns, true },
	};
	for (const choice_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		const ext_kind ext = c.ext;
		start_with_ext([ext] (int x, int) { return ext_pixel(ext, x); });
		write_reg(0x18, c.ddr0);
		write_reg(0x08, c.ddr1);
		draw_first_line(ch1({ load(0xc0, c.icm), load(0xc1, c.tc), load(0xd0, c.matte), load(0xd9, c.hold0) }), ch2({}));
		vdsc().update_ext_video_line();
		EXPECT_EQ(vdsc().weighted_line(), c.weighted);
	}
}
