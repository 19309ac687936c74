// Start-up, shadow tables, indirect colours and saving of the palette interface.
#include "emu/machine/device_fixture.h"

#include "emu/emu_exception.h"
#include "emu/validity/validity.h"
#include "emu/video/drawgfx.h"
#include "emu/video/palette_interface.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class test_palette_device : public devtest::test_device, public device_palette_interface
{
public:
	test_palette_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// The overrides below read these four fields at call time, so a test sets them before start()
	// or allocate_palette(). Later changes do not resize a palette that is already allocated.
	std::uint32_t num_entries = 16;
	std::uint32_t num_indirect = 0;
	bool shadows = false;
	bool hilights = false;

	// Tests that skip this call get direct pens, which hold ARGB values. BITMAP_FORMAT_IND16 makes
	// pens palette indices instead, and that changes the shadow tables and the black and white
	// pens too.
	void use_format(bitmap_format format) { set_palette_format(format); }

protected:
	std::uint32_t palette_entries() const noexcept override { return num_entries; }
	std::uint32_t palette_indirect_entries() const noexcept override { return num_indirect; }
	bool palette_shadows_enabled() const noexcept override { return shadows; }
	bool palette_hilights_enabled() const noexcept override { return hilights; }
};

} // namespace

// The device type needs the class declared above, and the constructor below passes TEST_PALETTE to
// test_device, so this line has to stand between the two.
DEFINE_DEVICE_TYPE(TEST_PALETTE, test_palette_device, "test_palette", "Test Palette")

namespace {

test_palette_device::test_palette_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_PALETTE, tag, owner, clock),
	device_palette_interface(mconfig, *this)
{
}

struct palette_interface_test : ::testing::Test
{
	// Declaration order matters: pal is a reference to a device added to tree, and machine is
	// built from tree.config. As the last member, machine is also destroyed first.
	devtest::tree tree;
	test_palette_device &pal = tree.add<test_palette_device>(tree.root(), "palette");
	// Empty until start() runs, which leaves a test free to configure pal first. saved_names()
	// dereferences it, so it may only be called after start().
	std::optional<running_machine> machine;

	void start()
	{
		machine.emplace(tree.config);
		pal.set_machine(*machine);
		pal.start();
	}

	std::vector<std::string> saved_names()
	{
		std::vector<std::string> names;
		// Entries without an owning device are left out. The registration order is kept, and the
		// tests compare it exactly.
		for (const auto &entry : machine->save().entries())
			if (entry.device)
				names.push_back(entry.name);
		return names;
	}
};

// The limit applies to entries times groups, where shadows and highlights add one group each.
// 21845 * 3 = 65535 fits, 32768 * 2 = 65536 just fits, and 32768 * 3 = 98304 does not. 0x80000001
// * 2 cut to 32 bits would be 2 and pass by mistake.
TEST_F(palette_interface_test, colour_limit_counts_every_group)
{
	struct
	{
		std::uint32_t entries;
		bool shadows, hilights;
		bool fits;
	} const cases[] = {
		{ 32768, true, true, false },
		{ 21845, true, true, true },
		{ 32768, true, false, true },
		{ 65536, false, false, true },
		{ 65537, false, false, false },
		{ 0x80000001U, true, false, false }, // would wrap in 32 bits
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.entries << " entries");
		// A new device per case starts without a palette, so the null check in the failing cases
		// cannot be upset by an earlier success.
		devtest::tree t;
		auto &dev = t.add<test_palette_device>(t.root(), "pal");
		dev.num_entries = c.entries;
		dev.shadows = c.shadows;
		dev.hilights = c.hilights;
		if (c.fits)
		{
			EXPECT_NO_THROW(dev.allocate_palette(c.entries));
			ASSERT_NE(dev.palette(), nullptr);
			EXPECT_EQ(dev.palette()->num_colors(), c.entries);
		}
		else
		{
			// A plain try block is used instead of EXPECT_THROW because the message text is
			// checked as well. The ADD_FAILURE line is reached only if nothing was thrown.
			try
			{
				dev.allocate_palette(c.entries);
				ADD_FAILURE() << "no error";
			}
			catch (const emu_fatalerror &err)
			{
				EXPECT_STREQ(err.what(), "test_palette(:pal): Palette has more than 65536 colors.");
			}
			EXPECT_EQ(dev.palette(), nullptr);
		}
	}
}

// With 16 entries, group g starts at index 16 * g. Entry 7 is white in the default ramp, entry 1
// is red and entry 8 is black again, which explains the colours expected at 16 + 7, 32 + 1 and 32
// + 8.
TEST_F(palette_interface_test, groups_and_their_contrasts)
{
	pal.shadows = true;
	pal.hilights = true;
	start();
	EXPECT_EQ(pal.shadow_group(), 1);
	EXPECT_EQ(pal.hilight_group(), 2);
	ASSERT_EQ(pal.palette()->num_groups(), 3U);
	// shadow entries take group 1's contrast
	EXPECT_EQ(pal.palette()->entry_list_adjusted()[16 + 7], rgb_t(153, 153, 153)); // 255 * 0.6 in floating point
	EXPECT_EQ(pal.palette()->entry_list_adjusted()[32 + 1], rgb_t(255, 0, 0));
	EXPECT_EQ(pal.palette()->entry_list_adjusted()[32 + 8], rgb_t(0, 0, 0)); // highlighted black stays black
}

TEST_F(palette_interface_test, default_ramp_and_direct_pens)
{
	start();
	for (std::uint32_t i = 0; i < 16; i++)
	{
		// Bits 0, 1 and 2 of the index switch red, green and blue, so entry 3 is yellow and the
		// pattern repeats after eight entries.
		const rgb_t expected((i & 1) ? 0xff : 0, (i & 2) ? 0xff : 0, (i & 4) ? 0xff : 0);
		EXPECT_EQ(pal.pen_color(i), expected) << i;
	}
	EXPECT_EQ(pal.white_pen(), 0xffffffffU);
	EXPECT_EQ(pal.black_pen(), 0xff000000U);
	// drawing reads the adjusted colours in place
	EXPECT_EQ(static_cast<const void *>(pal.pens()), static_cast<const void *>(pal.palette()->entry_list_adjusted()));
	pal.set_pen_color(3, rgb_t(1, 2, 3));
	EXPECT_EQ(pal.pen(3), 0xff010203U);
	EXPECT_EQ(pal.shadow_table(), nullptr);
}

TEST_F(palette_interface_test, indexed_black_and_white_pens)
{
	struct
	{
		std::uint32_t entries;
		bool shadows;
		// Black and white take the two indices after all groups: 16 entries with shadows fill 0 to
		// 31, giving 32 and 33. With 65535 entries one 16-bit index is left and both share it.
		// With 65536 none is left, so black falls back to 0 and white to 65535.
		pen_t black, white;
	} const cases[] = {
		{ 16, false, 16, 17 },
		{ 16, true, 32, 33 },
		{ 65534, false, 65534, 65535 },
		{ 65535, false, 65535, 65535 },
		{ 65536, false, 0, 65535 },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.entries << " entries");
		devtest::tree t;
		auto &dev = t.add<test_palette_device>(t.root(), "pal");
		dev.num_entries = c.entries;
		dev.shadows = c.shadows;
		dev.use_format(BITMAP_FORMAT_IND16);
		dev.allocate_palette(c.entries);
		dev.allocate_color_tables();
		EXPECT_EQ(dev.black_pen(), c.black);
		EXPECT_EQ(dev.white_pen(), c.white);
		// identity pens run through the black and white entries
		const std::uint32_t total = c.entries * (c.shadows ? 2 : 1) + 2;
		EXPECT_EQ(dev.pens()[0], 0U);
		// The pen table keeps its two extra slots even when they lie beyond 16 bits: for 65536
		// entries the last index checked is 65537.
		EXPECT_EQ(dev.pens()[total - 1], total - 1);
	}
}

TEST_F(palette_interface_test, indexed_shadow_tables_point_into_their_groups)
{
	pal.use_format(BITMAP_FORMAT_IND16);
	pal.shadows = true;
	pal.hilights = true;
	start();
	const pen_t *shadow = pal.shadow_table_base(0);
	const pen_t *hilight = pal.shadow_table_base(1);
	ASSERT_NE(shadow, nullptr);
	ASSERT_NE(hilight, nullptr);
	// In indexed mode tables 2 and 3 are the same memory as 0 and 1. With 16 entries a shadow adds
	// 16 to the pen and a highlight adds 32, so pen 5 becomes 21 or 37.
	EXPECT_EQ(pal.shadow_table_base(2), shadow);
	EXPECT_EQ(pal.shadow_table_base(3), hilight);
	EXPECT_EQ(pal.shadow_table(), shadow);
	EXPECT_EQ(shadow[5], 21U);
	EXPECT_EQ(hilight[5], 37U);
	EXPECT_EQ(shadow[16], 16U); // beyond the entries a pen maps to itself
	EXPECT_EQ(hilight[65535], 65535U);
	// Indexed tables hold pen numbers, not colours, so RGB deltas are refused.
	EXPECT_THROW(pal.set_shadow_dRGB32(0, 1, 1, 1, false), emu_fatalerror);
}

TEST_F(palette_interface_test, direct_shadow_and_highlight_tables)
{
	pal.shadows = true;
	pal.hilights = true;
	start();
	const pen_t *shadow = pal.shadow_table_base(0);
	const pen_t *hilight = pal.shadow_table_base(1);
	// Direct tables are indexed by 15-bit colour, five bits per channel with red on top. The
	// factor is a truncated integer here: 0.6 * 256 gives 153, and 255 * 153 >> 8 = 152, one less
	// than the 153 of the palette's own contrast.
	EXPECT_EQ(shadow[0x7fff], rgb_t(152, 152, 152));
	EXPECT_EQ(shadow[0], rgb_t(0, 0, 0));
	EXPECT_EQ(shadow[0x7c00], rgb_t(152, 0, 0));
	EXPECT_EQ(hilight[0x7fff], rgb_t(255, 255, 255)); // 255 * 426 >> 8 saturates
	EXPECT_EQ(hilight[0x0001], rgb_t(0, 0, 13)); // blue 1 expands to 8: 8 * 426 >> 8
	// In direct mode table 2 has its own storage right behind the 32768 entries of table 0. It
	// reads as zero until configure_rgb_shadows() fills it.
	EXPECT_EQ(pal.shadow_table_base(2), shadow + 32768);
	EXPECT_EQ(pal.shadow_table_base(2)[0x7fff], 0U);

	pal.configure_rgb_shadows(2, 0.5f);
	EXPECT_EQ(pal.shadow_table_base(2)[0x7fff], rgb_t(127, 127, 127));
}

TEST_F(palette_interface_test, shadow_deltas_clamp_wrap_and_skip_repeats)
{
	pal.shadows = true;
	start();
	// This pointer is used across all the calls below, so rebuilding must write the table in
	// place. It is not const because the test plants a marker value in it.
	pen_t *table = pal.shadow_table_base(0);

	// The delta of 300 is first limited to 255. Index 0x0400 is red level 1, which expands to 8.
	pal.set_shadow_dRGB32(0, 300, 0, 0, false);
	EXPECT_EQ(table[0x0000], rgb_t(255, 0, 0));
	EXPECT_EQ(table[0x0400], rgb_t(255, 0, 0)); // red 8 + 255 saturates
	EXPECT_EQ(table[0x001f], rgb_t(255, 0, 255));

	// Only the wrap flag differs from the call before, and the table must still be rebuilt.
	pal.set_shadow_dRGB32(0, 300, 0, 0, true);
	EXPECT_EQ(table[0x0400], rgb_t(7, 0, 0)); // 8 + 255 = 263, low byte 7
	EXPECT_EQ(table[0x0000], rgb_t(255, 0, 0));

	pal.set_shadow_dRGB32(0, 0, -300, 0, false);
	// Rebuilding starts from the colour in the index, not from the old table: the red added
	// earlier is gone.
	EXPECT_EQ(table[0x03e0], rgb_t(0, 0, 0));
	EXPECT_EQ(table[0x7fff], rgb_t(255, 0, 255));

	// an equal call (after clamping) leaves the table alone
	table[0x7fff] = 0x12345678;
	pal.set_shadow_dRGB32(0, 0, -255, 0, false);
	EXPECT_EQ(table[0x7fff], 0x12345678U);
	// Changing the flag alone ends the repeat, so the rebuild overwrites the marker.
	pal.set_shadow_dRGB32(0, 0, -255, 0, true);
	EXPECT_EQ(table[0x7fff], rgb_t(255, 0, 255));

	// the first call always rebuilds, even with zero deltas
	pal.configure_rgb_shadows(0, 0.6f);
	EXPECT_EQ(table[0x7fff], rgb_t(152, 152, 152));
	pal.set_shadow_mode(0);
	EXPECT_THROW(pal.set_shadow_dRGB32(1, 0, 0, 0, false), emu_fatalerror); // no highlight group
}

TEST_F(palette_interface_test, first_delta_call_rebuilds_even_with_zero_deltas)
{
	pal.shadows = true;
	start();
	// After start() this entry holds 152 from the default shadow factor. Reading 255 shows that
	// zero deltas were not mistaken for a repeat.
	pal.set_shadow_dRGB32(0, 0, 0, 0, false);
	EXPECT_EQ(pal.shadow_table_base(0)[0x7fff], rgb_t(255, 255, 255));
}

TEST_F(palette_interface_test, indirect_colours)
{
	pal.num_entries = 8;
	pal.num_indirect = 3;
	start();
	EXPECT_EQ(pal.indirect_color(0), rgb_t(0));
	// Pens start out spread over the indirect colours by remainder: 5 mod 3 = 2. Pens 1, 4 and 7
	// therefore all follow colour 1.
	EXPECT_EQ(pal.pen_indirect(5), 2);

	pal.set_indirect_color(1, rgb_t(0x00, 0x10, 0x20, 0x30));
	EXPECT_EQ(pal.indirect_color(1), rgb_t(0x10, 0x20, 0x30));
	for (int pen : { 1, 4, 7 })
		EXPECT_EQ(pal.pen_color(pen), rgb_t(0x10, 0x20, 0x30)) << pen;
	// Linking alone does not recolour a pen. Colour 2 was never set, so pen 2 still shows green
	// from the ramp.
	EXPECT_EQ(pal.pen_color(2), rgb_t(0, 0xff, 0));

	// equal once alpha is forced: no pen changes
	pal.set_pen_color(4, rgb_t(9, 9, 9));
	pal.set_indirect_color(1, rgb_t(0x80, 0x10, 0x20, 0x30));
	EXPECT_EQ(pal.pen_color(4), rgb_t(9, 9, 9));

	pal.set_pen_indirect(2, 1);
	EXPECT_EQ(pal.pen_indirect(2), 1);
	EXPECT_EQ(pal.pen_color(2), rgb_t(0x10, 0x20, 0x30));
	// A real change reaches all linked pens, including pen 2, which was re-pointed, and pen 4,
	// whose directly set colour is overwritten.
	pal.set_indirect_color(1, rgb_t(1, 1, 1));
	for (int pen : { 1, 2, 4, 7 })
		EXPECT_EQ(pal.pen_color(pen), rgb_t(1, 1, 1)) << pen;

	EXPECT_EQ(saved_names(), (std::vector<std::string>{ "m_save_pen", "m_save_contrast", "m_indirect_colors",
			"m_indirect_pens", "m_clock", "m_unscaled_clock", "m_clock_scale" }));
}

TEST_F(palette_interface_test, transpen_mask_marks_pens_showing_the_transparent_colour)
{
	pal.num_entries = 40;
	pal.num_indirect = 4; // pen p shows indirect colour p mod 4
	start();
	pal.set_pen_indirect(13, 2);

	// raw views: their colour count is what the pens after the base hold,
	// and their depth is their granularity
	struct
	{
		std::uint32_t base, colors;
		std::uint16_t granularity;
		std::uint32_t color;
		std::uint16_t trans;
		// Bit n stands for the pen n places after the start of the chosen colour set. In the
		// second case pens 10, 13 and 14 give bits 2, 5 and 6: 4 + 32 + 64 = 0x64.
		std::uint32_t mask;
	} const cases[] = {
		{ 0, 4, 8, 1, 0, 0x11 },        // pens 8-15: 8 and 12 show colour 0
		{ 0, 4, 8, 1, 2, 0x64 },        // 10, 13 (re-pointed) and 14
		{ 0, 4, 8, 5, 0, 0x11 },        // the colour code wraps at the set's count
		{ 36, 2, 8, 0, 0, 0x01 },       // only 4 pens remain after 36
		{ 0, 0, 8, 1, 0, 0 },           // no colours: no pens
		{ 40, 1, 8, 0, 0, 0 },          // starts past the last pen
		{ 0, 1, 64, 0, 3, 0x88888888 }  // at most 32 pens fit the mask
	};
	std::uint8_t pixel = 0;
	for (const auto &c : cases)
	{
		// The element derives its colour count from the total less the base, divided by the
		// granularity: (52 - 36) / 8 = 2. The asserts below confirm this before the mask is
		// judged.
		gfx_element gfx(&pal, &pixel, 1, 1, 1, c.base + c.colors * c.granularity, c.base, c.granularity);
		ASSERT_EQ(gfx.color_count(), c.colors);
		ASSERT_EQ(gfx.color_depth(), c.granularity);
		EXPECT_EQ(pal.transpen_mask(gfx, c.color, c.trans), c.mask) << c.base << " " << c.color << " " << c.trans;
	}
}

TEST_F(palette_interface_test, pens_and_contrasts_survive_a_save_and_load)
{
	start();
	EXPECT_EQ(saved_names(), (std::vector<std::string>{ "m_save_pen", "m_save_contrast", "m_clock", "m_unscaled_clock",
			"m_clock_scale" }));
	pal.set_pen_color(2, rgb_t(10, 20, 30));
	pal.set_pen_contrast(2, 0.5);
	pal.pre_save();

	pal.set_pen_color(2, rgb_t(99, 99, 99));
	pal.set_pen_contrast(2, 1.0);
	// Pen 15 is changed only after pre_save(), so post_load() has to bring back its white from the
	// ramp.
	pal.set_pen_color(15, rgb_t(1, 1, 1));
	pal.post_load();

	EXPECT_EQ(pal.pen_color(2), rgb_t(10, 20, 30));
	EXPECT_FLOAT_EQ(float(pal.pen_contrast(2)), 0.5f);
	EXPECT_EQ(pal.pen(2), rgb_t(5, 10, 15));
	EXPECT_EQ(pal.pen_color(15), rgb_t(255, 255, 255));
}

TEST_F(palette_interface_test, stop_releases_the_palette)
{
	start();
	palette_t *palette = pal.palette();
	// The extra reference keeps the palette alive past stop(), so its count can still be read. The
	// one reference left afterwards is the test's own, and deref() gives it up.
	palette->ref();
	pal.stop();
	EXPECT_EQ(pal.palette(), nullptr);
	EXPECT_EQ(palette->refcount(), 1U);
	palette->deref();
}

TEST_F(palette_interface_test, validity_needs_entries)
{
	emu_options options;
	validity_checker checker(options);
	// The capture must exist before validity_check() runs, or the error text would not be
	// collected.
	devtest::capture_output out;
	pal.validity_check(checker);
	EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	pal.num_entries = 0;
	pal.validity_check(checker);
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{ "Palette has no entries specified\n" }));
}

} // namespace
