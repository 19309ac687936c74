/*
 * Checks a reference-counted palette, the adjusted colours it derives through brightness, contrast
 * and gamma, and the dirty bits that tell clients what changed. Raw colours are stored once, while
 * the adjusted tables hold them per group: colour c of group g sits at g * num_colors + c, with a
 * fixed black and white after the last group. A setter updates the adjusted tables and marks
 * changed indices for each client, and a client's dirty_list hands over its marks and starts
 * afresh. As a new client begins with everything dirty, tests usually fetch once before the change
 * they examine.
 */
#include "util/picture/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct palette_deleter
{
	// Gives back one reference instead of deleting, since clients may still hold the palette when
	// the pointer goes away.
	void operator()(palette_t *palette) const { palette->deref(); }
};
using palette_ptr = std::unique_ptr<palette_t, palette_deleter>;

palette_ptr make_palette(std::uint32_t colors, std::uint32_t groups = 1)
{
	// The smart pointer takes over the count of 1 that alloc starts with.
	return palette_ptr(palette_t::alloc(colors, groups));
}

// What a client's next dirty_list reports, as a list of indices.
struct dirty_report
{
	// False when dirty_list returned null; the index list is then empty as well.
	bool any = false;
	std::uint32_t min = 0, max = 0;
	std::vector<std::uint32_t> indices;
};

dirty_report fetch(palette_client &client)
{
	dirty_report report;
	// Reading consumes the marks: a second fetch reports only what changed in between.
	const std::uint32_t *const words = client.dirty_list(report.min, report.max);
	report.any = words != nullptr;
	// Index i is bit i % 32 of word i / 32, so index 40 is bit 8 of word 1. The loop ends before
	// the fixed black and white, which lie past the last group.
	if (words)
		for (std::uint32_t i = 0; i < client.palette().num_colors() * client.palette().num_groups(); ++i)
			if (words[i / 32] & (1u << (i % 32)))
				report.indices.push_back(i);
	return report;
}

TEST(Palette, NewPaletteHasFixedBlackAndWhiteAfterTheEntries)
{
	auto palette = make_palette(256);
	EXPECT_EQ(palette->num_colors(), 256u);
	EXPECT_EQ(palette->num_groups(), 1u);
	// 256 entries plus the two fixed ones, which take the indices 256 and 257.
	EXPECT_EQ(palette->max_index(), 258u);
	EXPECT_EQ(palette->black_entry(), 256u);
	EXPECT_EQ(palette->white_entry(), 257u);
	EXPECT_EQ(palette->refcount(), 1u);
	// Neutral brightness reads back as 0, although the value that sets it is 1.0, as the test for
	// unchanged values shows. Contrast and gamma read back as 1.
	EXPECT_EQ(palette->brightness(), 0.0f);
	EXPECT_EQ(palette->contrast(), 1.0f);
	EXPECT_EQ(palette->gamma(), 1.0f);

	const rgb_t *const adjusted = palette->entry_list_adjusted();
	const std::uint32_t *const rgb15 = palette->entry_list_adjusted_rgb15();
	EXPECT_EQ(std::uint32_t(adjusted[256]), 0xff000000u);
	EXPECT_EQ(rgb15[256], 0u);
	EXPECT_EQ(std::uint32_t(adjusted[257]), 0xffffffffu);
	// Five bits for each of three channels, all set.
	EXPECT_EQ(rgb15[257], 0x7fffu);
	for (std::uint32_t i = 0; i < 256; ++i)
	{
		EXPECT_EQ(std::uint32_t(adjusted[i]), 0xff000000u);
		EXPECT_EQ(std::uint32_t(palette->entry_color(i)), 0xff000000u);
		EXPECT_EQ(palette->entry_contrast(i), 1.0f);
	}

	// The fixed entries also follow several groups, and adjustments leave them be.
	auto grouped = make_palette(16, 3);
	// 16 * 3 = 48 entries, so black is at 48 and white at 49. If the adjustments reached them,
	// brightness 1.5 would lift the black and contrast 0.25 would dim the white.
	EXPECT_EQ(grouped->max_index(), 50u);
	grouped->set_brightness(1.5f);
	grouped->set_contrast(0.25f);
	EXPECT_EQ(std::uint32_t(grouped->entry_list_adjusted()[48]), 0xff000000u);
	EXPECT_EQ(std::uint32_t(grouped->entry_list_adjusted()[49]), 0xffffffffu);
	EXPECT_EQ(grouped->entry_list_adjusted_rgb15()[49], 0x7fffu);
}

TEST(Palette, FirstDirtyListReportsEverythingSecondNothing)
{
	auto palette = make_palette(256);
	palette_client client(*palette);
	EXPECT_EQ(palette->refcount(), 2u);

	// Values that cannot be right beforehand show that the call really sets both.
	std::uint32_t min = 99, max = 99;
	const std::uint32_t *words = client.dirty_list(min, max);
	ASSERT_NE(words, nullptr);
	EXPECT_EQ(min, 0u);
	EXPECT_EQ(max, 255u);
	// 256 entries fill exactly 8 words of 32 bits, with no partial word at the end.
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(words[i], 0xffffffffu) << "word " << i;

	words = client.dirty_list(min, max);
	EXPECT_EQ(words, nullptr);
	// A range whose start lies past its end is how nothing to do is expressed, so a loop from min
	// to max does not run.
	EXPECT_GT(min, max);
}

TEST(Palette, PartialLastWordHasOnlyTheEntriesBits)
{
	// One full word of 32 bits and 8 bits of a second one.
	auto palette = make_palette(20, 2);   // 40 entries
	palette_client client(*palette);
	const dirty_report report = fetch(client);
	ASSERT_TRUE(report.any);
	EXPECT_EQ(report.min, 0u);
	EXPECT_EQ(report.max, 39u);
	EXPECT_EQ(report.indices.size(), 40u);
}

TEST(Palette, UnchangedValuesMarkNothing)
{
	auto palette = make_palette(8, 2);
	palette->entry_set_color(3, rgb_t(10, 20, 30));
	palette_client client(*palette);
	// Drains the initial marks, so that whatever the next fetch reports comes from the calls
	// below.
	fetch(client);
	const std::vector<rgb_t> before(palette->entry_list_adjusted(), palette->entry_list_adjusted() + palette->max_index());

	// Each setter receives the value already in force. Entry 0 was never set and is black from the
	// start, and the level setters repeat the channels 10, 20 and 30 of entry 3.
	palette->entry_set_color(3, rgb_t(10, 20, 30));
	palette->entry_set_color(0, rgb_t::black());
	palette->entry_set_red_level(3, 10);
	palette->entry_set_green_level(3, 20);
	palette->entry_set_blue_level(3, 30);
	palette->entry_set_contrast(3, 1.0f);
	palette->group_set_brightness(1, 1.0f);
	palette->group_set_contrast(1, 1.0f);
	palette->set_brightness(1.0f);
	palette->set_contrast(1.0f);
	palette->set_gamma(1.0f);

	EXPECT_FALSE(fetch(client).any);
	// The snapshot runs to max_index() and so covers both groups and the fixed entries.
	const std::vector<rgb_t> after(palette->entry_list_adjusted(), palette->entry_list_adjusted() + palette->max_index());
	EXPECT_EQ(after, before);
	EXPECT_EQ(palette->brightness(), 0.0f);
}

TEST(Palette, ChangeInOneGroupMarksOnlyThatIndex)
{
	auto palette = make_palette(16, 2);
	palette->entry_set_color(5, rgb_t(200, 100, 50));
	palette_client client(*palette);
	fetch(client);

	// Every other entry is black, which contrast leaves black: only entry 5
	// of group 1 really changes.
	palette->group_set_contrast(1, 0.5f);
	std::uint32_t min = 0, max = 0;
	const std::uint32_t *const words = client.dirty_list(min, max);
	ASSERT_NE(words, nullptr);
	// Colour 5 in group 1 is index 1 * 16 + 5 = 21. The same colour in group 0, index 5, must keep
	// its full contrast.
	EXPECT_EQ(min, 21u);
	EXPECT_EQ(max, 21u);
	EXPECT_EQ(words[0], 1u << 21);
	EXPECT_EQ(std::uint32_t(palette->entry_list_adjusted()[21]), std::uint32_t(rgb_t(100, 50, 25)));
	EXPECT_EQ(std::uint32_t(palette->entry_list_adjusted()[5]), std::uint32_t(rgb_t(200, 100, 50)));
	EXPECT_EQ(palette->group_contrast(1), 0.5f);
}

TEST(Palette, ClientsSeeChangesIndependently)
{
	auto palette = make_palette(64);
	palette_client a(*palette);
	palette_client b(*palette);
	EXPECT_EQ(palette->refcount(), 3u);
	// New clients go to the front of the list, so the latest is the head and leads on to the
	// earlier one.
	EXPECT_EQ(palette->client_list(), &b);
	EXPECT_EQ(b.next(), &a);
	// Only this client is drained; the other still holds its initial marks, which the checks below
	// rely on.
	fetch(a);

	palette->entry_set_color(40, rgb_t(1, 2, 3));
	const dirty_report ra = fetch(a);
	EXPECT_EQ(ra.min, 40u);
	EXPECT_EQ(ra.max, 40u);
	EXPECT_EQ(ra.indices, std::vector<std::uint32_t>{ 40 });

	// b has not looked yet: it still has everything.
	const dirty_report rb = fetch(b);
	EXPECT_EQ(rb.min, 0u);
	EXPECT_EQ(rb.max, 63u);
	EXPECT_EQ(rb.indices.size(), 64u);

	// Marks the higher index first, so the second change has to lower min while max stays at 7.
	palette->entry_set_blue_level(7, 99);
	palette->entry_set_blue_level(2, 99);
	for (palette_client *client : { &a, &b })
	{
		// One client's fetch must not use up the marks of the other: both see 2 and 7, and each
		// sees them once.
		const dirty_report r = fetch(*client);
		EXPECT_EQ(r.min, 2u);
		EXPECT_EQ(r.max, 7u);
		EXPECT_EQ(r.indices, (std::vector<std::uint32_t>{ 2, 7 }));
		EXPECT_FALSE(fetch(*client).any);
	}
}

TEST(Palette, ReturnedBitsStayValidWhileNewChangesArrive)
{
	auto palette = make_palette(64);
	palette_client client(*palette);
	fetch(client);

	palette->entry_set_color(33, rgb_t(9, 9, 9));
	std::uint32_t min = 0, max = 0;
	const std::uint32_t *const words = client.dirty_list(min, max);
	ASSERT_NE(words, nullptr);
	// Entry 34 is bit 2 of the same word that holds entry 33 as bit 1. If new marks were written
	// into the words already handed out, the value would be 6 instead of 2.
	palette->entry_set_color(34, rgb_t(9, 9, 9));
	EXPECT_EQ(words[1], 1u << 1);

	const dirty_report next = fetch(client);
	// Entry 33 is not reported again, since the first call already delivered it.
	EXPECT_EQ(next.indices, std::vector<std::uint32_t>{ 34 });
}

TEST(Palette, ClientsUnlinkAndReleaseTheirReference)
{
	// A bare pointer, because the test returns its own reference while clients are still alive.
	palette_t *const palette = palette_t::alloc(8);
	auto first = std::make_unique<palette_client>(*palette);
	auto middle = std::make_unique<palette_client>(*palette);
	auto last = std::make_unique<palette_client>(*palette);
	fetch(*first);
	fetch(*last);
	EXPECT_EQ(palette->refcount(), 4u);

	// Removing the client in the middle needs its newer neighbour linked to the older one. The
	// colour change below walks the list, so a stale link would lead to a destroyed client or skip
	// the first one.
	middle.reset();
	EXPECT_EQ(palette->refcount(), 3u);
	EXPECT_EQ(palette->client_list(), last.get());
	EXPECT_EQ(last->next(), first.get());

	palette->entry_set_color(6, rgb_t(1, 1, 1));
	EXPECT_EQ(fetch(*first).indices, std::vector<std::uint32_t>{ 6 });
	EXPECT_EQ(fetch(*last).indices, std::vector<std::uint32_t>{ 6 });

	// The creator lets go first; the last client destroys the palette.
	palette->deref();
	first.reset();
	EXPECT_EQ(palette->refcount(), 1u);
	last.reset();
}

TEST(Palette, DerefAtTwoLeavesOne)
{
	palette_t *const palette = palette_t::alloc(4);
	palette->ref();
	ASSERT_EQ(palette->refcount(), 2u);
	palette->deref();
	EXPECT_EQ(palette->refcount(), 1u);
	// Reads from the palette itself, which must still exist while one reference is left.
	EXPECT_EQ(palette->num_colors(), 4u);
	palette->deref();
}

TEST(Palette, AdjustmentsFollowBrightnessContrastAndGamma)
{
	struct adjust_case
	{
		const char *name;
		float brightness, contrast, gamma, group_brightness, group_contrast, entry_contrast;
		rgb_t raw, expect;
	};
	// Brightness adds (value - 1) * 256, so 1.25 both globally and per group gives 64 + 64 = 128.
	// Contrasts multiply: 2 * 0.5 * 0.5 = 0.5, and 3 becomes 1 by truncation. Gamma raises channel
	// / 255 to 1 / gamma: with 2, 64 gives 127.7 and so 127; with 0.5, 128 gives 64.2 and so 64.
	// Results are held within 0..255, and alpha 0x40 passes through unchanged.
	const adjust_case cases[] = {
		{ "defaults", 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, rgb_t(0x40, 10, 200, 255), rgb_t(0x40, 10, 200, 255) },
		{ "brightness 1.5 adds 128", 1.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, rgb_t(10, 200, 0), rgb_t(138, 255, 128) },
		{ "brightness 0.5 takes 128", 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, rgb_t(10, 200, 255), rgb_t(0, 72, 127) },
		{ "contrast 0.5 halves rounding down", 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, rgb_t(255, 3, 100), rgb_t(127, 1, 50) },
		{ "contrasts multiply", 1.0f, 2.0f, 1.0f, 1.0f, 0.5f, 0.5f, rgb_t(255, 3, 100), rgb_t(127, 1, 50) },
		{ "group and global brightness add", 1.25f, 1.0f, 1.0f, 1.25f, 1.0f, 1.0f, rgb_t(0, 100, 200), rgb_t(128, 228, 255) },
		{ "gamma 2 brightens mid tones", 1.0f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f, rgb_t(0, 64, 255), rgb_t(0, 127, 255) },
		{ "gamma 0.5 darkens them", 1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, rgb_t(0, 128, 255), rgb_t(0, 64, 255) },
		{ "huge contrast saturates", 1.0f, 1e30f, 1.0f, 1.0f, 1.0f, 1.0f, rgb_t(0, 1, 255), rgb_t(0, 255, 255) },
		{ "negative contrast clamps to 0", 1.0f, -1e30f, 1.0f, 1.0f, 1.0f, 1.0f, rgb_t(0, 1, 255), rgb_t(0, 0, 0) },
		{ "NaN brightness gives 0", std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, rgb_t(5, 6, 7), rgb_t(0, 0, 0) },
		{ "gamma 0 keeps only full channels", 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, rgb_t(0, 254, 255), rgb_t(0, 0, 255) },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		auto palette = make_palette(4, 2);
		// The raw colour goes in before the adjustments, so each setter has to recompute entries
		// that exist already.
		palette->entry_set_color(1, c.raw);
		palette->set_brightness(c.brightness);
		palette->set_contrast(c.contrast);
		palette->set_gamma(c.gamma);
		palette->group_set_brightness(1, c.group_brightness);
		palette->group_set_contrast(1, c.group_contrast);
		palette->entry_set_contrast(1, c.entry_contrast);

		// Group 1 holds index 4 + 1.
		const rgb_t adjusted = palette->entry_list_adjusted()[5];
		EXPECT_EQ(std::uint32_t(adjusted), std::uint32_t(c.expect)) << std::hex << std::uint32_t(adjusted);
		EXPECT_EQ(palette->entry_list_adjusted_rgb15()[5], c.expect.as_rgb15());
		// Adjustments work from the raw colour and must leave it alone, otherwise successive
		// settings would pile up.
		EXPECT_EQ(std::uint32_t(palette->entry_color(1)), std::uint32_t(c.raw));
	}
}

TEST(Palette, GammaMapFollowsThePowerCurve)
{
	auto palette = make_palette(256);
	// A ramp in red sends each possible channel value through the map once.
	for (std::uint32_t i = 0; i < 256; ++i)
		palette->entry_set_color(i, rgb_t(std::uint8_t(i), 0, 0));
	palette->set_gamma(2.2f);
	const float inverse = 1.0f / 2.2f;
	for (std::uint32_t i = 0; i < 256; ++i)
	{
		// Keeps to single precision and cuts off the fraction. Entry 128 gives about 186.4 and so
		// 186. Where a product falls close to a whole number, another order of operations or
		// rounding could shift the result by one.
		const int expect = int(std::pow(float(i) * (1.0f / 255.0f), inverse) * 255.0f);
		EXPECT_EQ(palette->entry_list_adjusted()[i].r(), std::min(expect, 255)) << "entry " << i;
	}
	EXPECT_EQ(palette->gamma(), 2.2f);
}

TEST(Palette, GlobalChangesReportOnlyEntriesThatChanged)
{
	auto palette = make_palette(8, 2);
	palette->entry_set_color(2, rgb_t(100, 100, 100));
	palette->entry_set_color(6, rgb_t(0, 0, 0x7f));
	palette_client client(*palette);
	fetch(client);

	palette->set_contrast(0.5f);
	const dirty_report r = fetch(client);
	// Only colours 2 and 6 are not black, and black times any contrast stays black. Each appears
	// once per group of 8, which gives 2, 6, 10 and 14.
	EXPECT_EQ(r.indices, (std::vector<std::uint32_t>{ 2, 6, 10, 14 }));
	EXPECT_EQ(r.min, 2u);
	EXPECT_EQ(r.max, 14u);
}

TEST(Palette, NormalizeRange)
{
	auto palette = make_palette(8, 2);
	palette_client client(*palette);

	// Equal luminances: every entry gets tmin as its target.
	palette->entry_set_color(0, rgb_t(0x80, 100, 100, 100));
	palette->entry_set_color(1, rgb_t(100, 100, 100));
	palette->normalize_range(0, 1, 50, 200);
	// The first colour started with alpha 0x80 but comes out opaque, as normalizing rebuilds the
	// colour from its channels.
	EXPECT_EQ(std::uint32_t(palette->entry_color(0)), std::uint32_t(rgb_t(50, 50, 50)));
	EXPECT_EQ(std::uint32_t(palette->entry_color(1)), std::uint32_t(rgb_t(50, 50, 50)));
	// Index 9 is colour 1 in group 1: the new raw colour must reach the adjusted tables of the
	// groups too.
	EXPECT_EQ(std::uint32_t(palette->entry_list_adjusted()[8 + 1]), std::uint32_t(rgb_t(50, 50, 50)));

	// A lone pure red keeps its own luminance; the truncating divisions decide the result.
	palette->entry_set_color(2, rgb_t(255, 0, 0));
	// Without explicit bounds the luminance found in the range serves as the target.
	palette->normalize_range(2, 2);
	EXPECT_EQ(std::uint32_t(palette->entry_color(2)), std::uint32_t(rgb_t(253, 0, 1)));
	// The chroma terms use the whole-unit luminance, not the exact one.
	palette->entry_set_color(2, rgb_t(3, 3, 200));
	palette->normalize_range(2, 2);
	EXPECT_EQ(std::uint32_t(palette->entry_color(2)), std::uint32_t(rgb_t(4, 3, 199)));

	// Black and white stretched to 0..100: the top lands on tmax + 1.
	palette->entry_set_color(3, rgb_t(0, 0, 0));
	palette->entry_set_color(4, rgb_t(255, 255, 255));
	palette->normalize_range(3, 4, 0, 100);
	EXPECT_EQ(std::uint32_t(palette->entry_color(3)), std::uint32_t(rgb_t(0, 0, 0)));
	EXPECT_EQ(std::uint32_t(palette->entry_color(4)), std::uint32_t(rgb_t(101, 101, 101)));

	// The end is cut to the last entry; an end before the start changes nothing.
	palette->entry_set_color(7, rgb_t(0x10, 200, 200, 200));
	// With 8 colours the last index is 7, so the end of 1000 shrinks to it and only this entry is
	// touched.
	palette->normalize_range(7, 1000);
	EXPECT_EQ(std::uint32_t(palette->entry_color(7)), std::uint32_t(rgb_t(200, 200, 200)));
	// Uses up the marks of all changes so far, so the fetch below speaks only for the two calls
	// between.
	fetch(client);
	palette->normalize_range(5, 4, 0, 255);
	// The end of 20 is cut to 7, which lies before the start of 9, so this range is empty as well.
	palette->normalize_range(9, 20, 0, 255);
	EXPECT_FALSE(fetch(client).any);

	// Huge bounds from the caller saturate instead of overflowing.
	palette->normalize_range(3, 4, std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
	EXPECT_EQ(std::uint32_t(palette->entry_color(3)), std::uint32_t(rgb_t(255, 255, 255)));
}

TEST(Palette, OversizedTablesAreRefused)
{
	// In 32 bits 0x80000000 * 2 wraps to 0, and 0xffffffff plus the two fixed entries wraps to 1.
	// A table sized from such a result would be far too small, so alloc must throw instead.
	EXPECT_THROW(palette_t::alloc(0x80000000u, 2), std::bad_alloc);
	EXPECT_THROW(palette_t::alloc(0xffffffffu, 1), std::bad_alloc);
}

TEST(Palette, EmptyPaletteHasOnlyTheFixedEntries)
{
	auto palette = make_palette(0);
	// With no colours the fixed black and white take the indices 0 and 1.
	EXPECT_EQ(palette->max_index(), 2u);
	palette_client client(*palette);
	// Even the first report is empty, because the fixed entries do not count as dirty.
	EXPECT_FALSE(fetch(client).any);
	palette->set_brightness(2.0f);
	// There is no last entry to cut the end to, so the range has to come out empty and not wrap
	// around.
	palette->normalize_range(0, 10);
	EXPECT_EQ(std::uint32_t(palette->entry_list_adjusted()[1]), 0xffffffffu);
}

TEST(PaletteDirtyState, ResizeMarkAndReset)
{
	// Uses the bit set on its own, without a palette or a client around it.
	palette_client::dirty_state state;
	std::uint32_t min = 0, max = 0;
	// Before any resize there are no words to return.
	EXPECT_EQ(state.dirty_list(min, max), nullptr);

	// Resizing marks every entry: 40 bits fill word 0 and the low 8 bits of word 1, and the bits
	// past the end stay clear.
	state.resize(40);
	const std::uint32_t *words = state.dirty_list(min, max);
	ASSERT_NE(words, nullptr);
	EXPECT_EQ(min, 0u);
	EXPECT_EQ(max, 39u);
	EXPECT_EQ(words[0], 0xffffffffu);
	EXPECT_EQ(words[1], 0xffu);

	state.reset();
	EXPECT_EQ(state.dirty_list(min, max), nullptr);
	// Two words hold 64 bits, so min restarts at 63 and max at 0. That reads as an empty range,
	// and the first mark can pull both to its index.
	EXPECT_EQ(min, 63u);
	EXPECT_EQ(max, 0u);

	// Marked from high to low, so min and max must each follow on its own. Index 35 is bit 3 of
	// word 1 and index 3 is bit 3 of word 0.
	state.mark_dirty(35);
	state.mark_dirty(3);
	words = state.dirty_list(min, max);
	ASSERT_NE(words, nullptr);
	EXPECT_EQ(min, 3u);
	EXPECT_EQ(max, 35u);
	EXPECT_EQ(words[0], 1u << 3);
	EXPECT_EQ(words[1], 1u << 3);

	// Shrinking to nothing must drop the earlier marks, and reset then has to cope with a state
	// that covers no entries.
	state.resize(0);
	EXPECT_EQ(state.dirty_list(min, max), nullptr);
	state.reset();
	EXPECT_EQ(state.dirty_list(min, max), nullptr);
}

} // anonymous namespace
