// The graphics decode interface: building sets from a table over regions and
// shares, the start hooks, the refusals of decoding, the validity check and
// the plain decoder device.
#include "drawgfx_fixture.h"

#include "emu/emu_exception.h"
#include "emu/memory/emumem.h"
#include "emu/validity/validity.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A device with sets; its start may decode a table of its own.
class gfx_owner : public devtest::test_device, public device_gfx_interface
{
public:
	gfx_owner(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	// Borrowed, so the table must live until the device has started; null makes the start decode
	// nothing.
	const gfx_decode_entry *own_table = nullptr;

protected:
	// Decoding here, inside the device's own start, comes before the interface turns to its
	// configured table.
	void device_start() override
	{
		if (own_table)
			decode_gfx(own_table);
	}
};

} // anonymous namespace

// The constructor passes this type to its base class, so the definition stands between the class
// and the constructor's body.
DEFINE_DEVICE_TYPE(TEST_GFX_OWNER, gfx_owner, "test_gfx_owner", "Test Gfx Owner")

namespace {

using gfxtest::packed_layout;
using testing::HasSubstr;
using testing::Not;

// No table is configured, and the palette defaults to the absolute tag ":palette", so tests that
// need neither can leave both alone.
gfx_owner::gfx_owner(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_GFX_OWNER, tag, owner, clock),
	device_gfx_interface(mconfig, *this, nullptr, ":palette")
{
	record = false;
}

// 1 plane, 8 × 16: 128 bits an element
const gfx_layout tile = packed_layout(1, 8, 16, RGN_FRAC(1, 2));
const gfx_layout two_planes = [] {
	gfx_layout l = packed_layout(2, 8, 8, RGN_FRAC(1, 2));
	// The second plane starts half way through the source plus 4 bits, which tests that a fraction
	// and a fixed bit offset combine in one value.
	l.plane_offsets[1] = RGN_FRAC(1, 2) + 4;
	return l;
}();
// Offsets count bits: rows are 64 bits (8 bytes) apart and elements 256 bits (32 bytes). Eight
// rows take 64 bytes, so neighbouring elements overlap and the last ones can run past the source,
// which the trimming test relies on.
const gfx_layout raw_tiles = [] {
	gfx_layout l{};
	l.width = 8;
	l.height = 8;
	l.total = RGN_FRAC(1, 1);
	l.planes = 8;
	l.plane_offsets[0] = RAW_LAYOUT_MARKER;
	l.y_offsets[0] = 64;
	l.increment = 256;
	return l;
}();
// a layout that decoding or checking would trip over
const gfx_layout poison = [] {
	gfx_layout l = packed_layout(1, 8, 8, 1);
	// Over the limit of 8 planes, so any decode or check that reaches this layout gives itself
	// away with a "planes > 8" error.
	l.planes = 99;
	return l;
}();

struct decode_rig
{
	// The order of members matters: the device is added to the tree before the machine is built
	// from its configuration, and the machine, declared last, is destroyed first.
	devtest::tree t;
	gfx_owner &dev = t.add<gfx_owner>(t.root(), "gfx");
	std::optional<running_machine> machine;

	decode_rig()
	{
		machine.emplace(t.config);
		dev.set_machine(*machine);
		// No palette exists in this tree, so starting would be refused without this; the palette
		// tests switch the requirement back on.
		dev.set_palette_disable(true);
	}

	// Regions are allocated under absolute names such as ":src". A row's plain "src" is looked up
	// from the owner of ":gfx", the root, and so finds them.
	memory_region &region(const char *name, std::uint32_t bytes, std::uint8_t width = 1, endianness_t endian = ENDIANNESS_LITTLE)
	{
		return *machine->memory().region_alloc(name, bytes, width, endian);
	}

	gfx_element &decode_one(const gfx_decode_entry &row)
	{
		// The empty second row ends the table. Each call decodes set 0 again, so use the returned
		// reference before the next call.
		const gfx_decode_entry table[] = { row, {} };
		dev.decode_gfx(table);
		return *dev.gfx(0);
	}

	void start()
	{
		// The finders, the palette's among them, must be resolved before the start checks them.
		dev.findit(nullptr);
		dev.start();
	}
};

// The count is the fraction of the source in bits divided by the element size, rounded down. 65536
// bytes are 524288 bits, and half of them over 128 gives 2048. One byte less leaves 262140 bits,
// and the incomplete last element is dropped.
TEST(DrawgfxDecode, FractionsOfTheSourceLength)
{
	decode_rig r;
	r.region(":even", 65536);
	r.region(":odd", 65535);
	EXPECT_EQ(r.decode_one({ "even", 0, &tile, 0, 1, 0 }).element_count(), 2048u);
	EXPECT_EQ(r.decode_one({ "odd", 0, &tile, 0, 1, 0 }).element_count(), 2047u);

	gfx_element &gfx = r.decode_one({ "even", 0, &two_planes, 0, 1, 0 });
	// Half of 524288 bits is 262144, plus the 4 bits of the layout.
	EXPECT_EQ(gfx.plane_offsets(), (std::vector<std::uint32_t>{ 0, 262148 }));
	EXPECT_EQ(gfx.element_count(), 2048u);
}

TEST(DrawgfxDecode, RawLayoutsAreTrimmedToTheirSource)
{
	decode_rig r;
	memory_region &region = r.region(":raw", 1000);
	// Element 29 starts at byte 928 and ends at 992, the last that fits into 1000 bytes.
	gfx_element &gfx = r.decode_one({ "raw", 0, &raw_tiles, 0, 1, 0 });
	// 8000 / 256 = 31, but element 30 would end at byte 1024
	EXPECT_EQ(gfx.element_count(), 30u);
	EXPECT_EQ(gfx.row_pitch(), 8u);
	EXPECT_EQ(gfx.element_pitch(), 32u);
	// Raw sets read the region in place: the pixel pointer is the region's own memory, not a
	// decoded copy.
	EXPECT_EQ(gfx.pixels(), region.base());

	// one row an element: all 31 end inside
	gfx_layout flat = raw_tiles;
	// Element 30 now starts at byte 960 and ends at 968, so nothing needs trimming.
	flat.height = 1;
	EXPECT_EQ(r.decode_one({ "raw", 0, &flat, 0, 1, 0 }).element_count(), 31u);
	// a start offset counts as well
	EXPECT_EQ(r.decode_one({ "raw", 40, &flat, 0, 1, 0 }).element_count(), 30u);
	// The 960 bytes left after the start hold 7680 / 256 = 30 elements, and the pixel pointer
	// moves along with the start.
	EXPECT_EQ(r.dev.gfx(0)->pixels(), region.base() + 40);
}

TEST(DrawgfxDecode, XorMaskUndoesByteOrderAndReversal)
{
	// Two parts make up the mask. Reversal adds 7, which turns the bit order within a byte. A
	// big-endian region adds (width - 1) x 8, which turns the byte order within a unit: 0x08, 0x18
	// and 0x38 for widths 2, 4 and 8, and nothing for single bytes. So width 2 with reversal gives
	// 0x0f.
	struct
	{
		std::uint8_t width;
		endianness_t endian;
		bool reverse;
		std::uint32_t mask;
	} const cases[] = {
		{ 2, ENDIANNESS_BIG, true, 0x0f },
		{ 4, ENDIANNESS_LITTLE, true, 7 },
		{ 2, ENDIANNESS_LITTLE, false, 0 },
		{ 4, ENDIANNESS_BIG, false, 0x18 },
		{ 8, ENDIANNESS_BIG, false, 0x38 },
		{ 1, ENDIANNESS_BIG, false, 0 },
	};
	for (const auto &c : cases)
	{
		// A region's width and byte order are set when it is allocated, so each case needs a
		// machine of its own.
		decode_rig r;
		r.region(":src", 256, c.width, c.endian);
		const std::uint32_t flags = c.reverse ? GFX_DECODE_REVERSE_BITS : 0;
		EXPECT_EQ(r.decode_one({ "src", 0, &tile, 0, 1, flags }).xor_mask(), c.mask) << int(c.width) << " " << c.reverse;
	}
}

TEST(DrawgfxDecode, ScaleBytesRepeatOffsets)
{
	decode_rig r;
	r.region(":src", 256);
	// Each scale byte holds the factor minus one: the low byte 1 doubles the width to 16, the next
	// byte 2 triples the 16 rows to 48. Scaling repeats each offset in place, so the last row
	// still reads at 15 x 8.
	gfx_element &gfx = r.decode_one({ "src", 0, &tile, 0, 1, 0x0201 });
	EXPECT_EQ(gfx.width(), 16);
	EXPECT_EQ(gfx.x_offsets(), (std::vector<std::uint32_t>{ 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7 }));
	EXPECT_EQ(gfx.height(), 48);
	EXPECT_EQ(std::vector<std::uint32_t>(gfx.y_offsets().begin(), gfx.y_offsets().begin() + 7),
			(std::vector<std::uint32_t>{ 0, 0, 0, 8, 8, 8, 16 }));
	EXPECT_EQ(gfx.y_offsets().back(), 15u * 8);
}

TEST(DrawgfxDecode, RowsWithoutSourceOrLayout)
{
	decode_rig r;
	r.region(":src", 256);
	// A row without a region gives a set with no elements that still takes its flags, hence the
	// mask 7. A row without a layout ends the table even though it names a region, so the poison
	// row behind it is not decoded and slot 2 stays empty.
	const gfx_decode_entry table[] = {
		{ nullptr, 0, &tile, 0, 1, GFX_DECODE_REVERSE_BITS },
		{ "src", 0, &tile, 0, 1, 0 },
		{ "src", 0, nullptr, 0, 1, 0 },
		{ "src", 0, &poison, 0, 1, 0 },
	};
	r.dev.decode_gfx(table);
	gfx_element &sourceless = *r.dev.gfx(0);
	EXPECT_EQ(sourceless.element_count(), 0u);
	EXPECT_EQ(sourceless.xor_mask(), 7u);
	EXPECT_EQ(sourceless.source(), nullptr);
	EXPECT_NE(r.dev.gfx(1), nullptr);
	EXPECT_EQ(r.dev.gfx(2), nullptr);
	// Indices just outside 0 to 31 return null, so callers can probe for a set without checking
	// the range first.
	EXPECT_EQ(r.dev.gfx(-1), nullptr);
	EXPECT_EQ(r.dev.gfx(32), nullptr);
}

// Rows 0-31 decode; a 33rd is never read by the decode nor the check.
std::array<gfx_decode_entry, 34> long_table()
{
	// The 34th row stays zeroed and ends the table should a reader get beyond the limit.
	std::array<gfx_decode_entry, 34> table{};
	for (int i = 0; i < 32; i++)
		table[i] = { "src", std::uint32_t(i * 16), &tile, 0, 1, 0 };
	// Both the region and the layout are bad, so reading this row would make the decode throw and
	// the validity check report.
	table[32] = { "nowhere", 0, &poison, 0, 1, 0xffff };
	return table;
}

TEST(DrawgfxDecode, AtMostThirtyTwoSets)
{
	decode_rig r;
	r.region(":src", 1024);
	const auto table = long_table();
	r.dev.decode_gfx(table.data());
	for (int i = 0; i < 32; i++)
		ASSERT_NE(r.dev.gfx(i), nullptr) << i;
	// The last set starts at byte 31 x 16 = 496, which shows that row 31 landed in slot 31.
	EXPECT_EQ(r.dev.gfx(31)->source(), r.machine->memory().region_find(":src")->base() + 31 * 16);
}

TEST(DrawgfxDecode, DecodedFlagAndTheStartHooks)
{
	decode_rig none;
	// A null table doesn't count as decoding, whereas an empty one does, although both leave the
	// device without sets.
	none.dev.decode_gfx(nullptr);
	EXPECT_FALSE(none.dev.decoded());
	none.dev.decode_gfx(device_gfx_interface::empty);
	EXPECT_TRUE(none.dev.decoded());
	EXPECT_EQ(none.dev.gfx(0), nullptr);

	// the configured table is decoded after the device's own start
	decode_rig configured;
	configured.region(":src", 256);
	// The second row's scale flag doubles its width to 16, so the width check proves this very row
	// was decoded.
	const gfx_decode_entry table[] = { { "src", 0, &tile, 0, 1, 0 }, { "src", 0, &tile, 0, 1, 1 }, {} };
	configured.dev.set_info(table);
	configured.start();
	EXPECT_TRUE(configured.dev.decoded());
	ASSERT_NE(configured.dev.gfx(1), nullptr);
	EXPECT_EQ(configured.dev.gfx(1)->width(), 16);

	// a device that decodes its own keeps those sets
	decode_rig own;
	own.region(":src", 256);
	const gfx_decode_entry mine[] = { { "src", 0, &raw_tiles, 0, 1, 0 }, {} };
	// Both tables are present, with different lengths. Slot 0 must be the raw layout, and slot 1
	// must be empty; a set there would mean the configured two-row table was decoded as well.
	own.dev.set_info(table);
	own.dev.own_table = mine;
	own.start();
	ASSERT_NE(own.dev.gfx(0), nullptr);
	EXPECT_TRUE(own.dev.gfx(0)->raw_layout());
	EXPECT_EQ(own.dev.gfx(1), nullptr);
}

TEST(DrawgfxDecode, RefusedRowsNameTheDeviceAndRow)
{
	gfx_layout no_den = tile;
	// The fraction is put together bit by bit: the top bit marks it, the numerator starts at bit
	// 27 and the denominator's bits stay 0. Using it would mean dividing by zero.
	no_den.total = 0x80000000 | (1 << 27); // 1/0
	gfx_layout no_den_offset = two_planes;
	no_den_offset.plane_offsets[1] = 0x80000000 | (1 << 27);
	gfx_layout no_increment = tile;
	// The total is a fraction, so the count is worked out by dividing by the increment; zero must
	// be refused first.
	no_increment.increment = 0;
	gfx_layout wide = packed_layout(1, 8, 8, 1);
	// A layout stores 32 offsets per axis itself, so 33 is the first size that needs the extended
	// table.
	wide.width = 33;
	gfx_layout tall = packed_layout(1, 8, 8, 1);
	tall.height = 33;
	struct
	{
		gfx_decode_entry row;
		// The expected text after the device and row prefix; null marks a row that must start
		// without an error.
		const char *text;
	} const cases[] = {
		{ { "nope", 0, &tile, 0, 1, 0 }, "references nonexistent region ':nope'" },
		{ { "nope", 0, &tile, 0, 1, GFX_DECODE_FROM_SHARE }, "references nonexistent share ':nope'" },
		{ { "nope", 0, &tile, 0, 1, GFX_DECODE_DEVICE_RELATIVE }, "references nonexistent region ':gfx:nope'" },
		{ { "empty", 0, &raw_tiles, 0, 1, 0 }, nullptr }, // no data, but no elements either
		{ { "src", 0, &poison, 0, 1, 0 }, "planes > 8" },
		{ { "src", 0, &wide, 0, 1, 0 }, "width > 32 but missing extended xoffset info" },
		{ { "src", 0, &tall, 0, 1, 0 }, "height > 32 but missing extended yoffset info" },
		{ { "src", 0, &no_den, 0, 1, 0 }, "RGN_FRAC with denominator 0" },
		{ { "src", 0, &no_den_offset, 0, 1, 0 }, "RGN_FRAC with denominator 0" },
		{ { "src", 0, &no_increment, 0, 1, 0 }, "RGN_FRAC total with increment 0" },
	};
	for (const auto &c : cases)
	{
		decode_rig r;
		r.region(":src", 256);
		r.region(":empty", 0);
		// The tested row comes second, behind a good one, so the message has to carry the row's
		// own index, 1.
		const gfx_decode_entry table[] = { { "src", 0, &tile, 0, 1, 0 }, c.row, {} };
		r.dev.set_info(table);
		if (!c.text)
		{
			EXPECT_NO_THROW(r.start());
			continue;
		}
		try
		{
			r.start();
			// Reached only if the start didn't throw, which makes a missing refusal fail the test.
			ADD_FAILURE() << c.text;
		}
		catch (const emu_fatalerror &err)
		{
			EXPECT_EQ(err.text(), std::string("Device ':gfx' gfx[1]: ") + c.text + "\n");
		}
	}

	// a fixed count over a region without data
	decode_rig r;
	// Unlike the raw fraction above, which comes to 0 elements here, a fixed count of 4 asks for
	// data the region doesn't have.
	r.region(":empty", 0);
	const gfx_layout fixed = packed_layout(1, 8, 8, 4);
	EXPECT_THROW(r.decode_one({ "empty", 0, &fixed, 0, 1, 0 }), emu_fatalerror);
}

TEST(DrawgfxDecode, StartNeedsThePaletteUnlessDisabled)
{
	decode_rig missing;
	missing.dev.set_palette_disable(false);
	// The dummy tag stands for no palette named, so the text differs from that of a name that
	// finds nothing.
	missing.dev.set_palette(finder_base::DUMMY_TAG);
	try
	{
		missing.start();
		ADD_FAILURE();
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_EQ(err.text(), "No palette specified for device :gfx\n");
	}

	decode_rig wrong;
	wrong.dev.set_palette_disable(false);
	// Set outside any configuration, the name is relative to the device itself, ':gfx'; the
	// validity test below gets ':' because there the root is configuring.
	wrong.dev.set_palette("nopal");
	try
	{
		wrong.start();
		ADD_FAILURE();
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_EQ(err.text(), "Device ':gfx' specifies nonexistent device 'nopal' relative to ':gfx' as palette\n");
	}

	// a palette found is handed to every set
	gfxtest::rig with;
	// The tag isn't changed, so the default ":palette" from the constructor finds the rig's
	// palette. The row names no region, since only the palette is of interest.
	gfx_owner &dev = with.t.add<gfx_owner>(with.t.root(), "gfx");
	dev.set_machine(*with.machine);
	const gfx_decode_entry table[] = { { nullptr, 0, &tile, 0, 1, 0 }, {} };
	dev.set_info(table);
	dev.findit(nullptr);
	dev.start();
	EXPECT_EQ(dev.palette(), &with.pal);
	EXPECT_EQ(dev.gfx(0)->palette(), &with.pal);

	// disabled: none needed, and the sets get none
	decode_rig disabled;
	disabled.dev.set_info(table);
	disabled.start();
	EXPECT_EQ(disabled.dev.gfx(0)->palette(), nullptr);
}

TEST(DrawgfxDecode, DecoderDeviceTypeRecord)
{
	EXPECT_STREQ(GFXDECODE.shortname(), "gfxdecode");
	EXPECT_STREQ(GFXDECODE.fullname(), "gfxdecode");
	EXPECT_STREQ(GFXDECODE.source(), "src/emu/drawgfx");

	devtest::tree t;
	// The token keeps the root as the device being configured; device_add needs it, so it must
	// stay alive until the device is added.
	auto tok = t.config.begin_configuration(t.root());
	gfxdecode_device *const dev = t.config.device_add("gfxdecode", GFXDECODE, 0);
	ASSERT_NE(dev, nullptr);
	EXPECT_EQ(dev->decode_table(), nullptr);
	EXPECT_EQ(dev->palette(), nullptr);
	EXPECT_STREQ(dev->interfaces().first()->interface_type(), "gfx");
}


//**************************************************************************
//  validity checks
//**************************************************************************

std::function<void (machine_config &, device_t &)> configure_system;

// The driver takes a plain function, which can't carry captures, so this one passes the call on to
// the global closure. An empty closure configures nothing.
void configure_hook(machine_config &config, device_t &root)
{
	if (configure_system)
		configure_system(config, root);
}

// ROM regions of the root: "gfx1" of 256 bytes and "big" of 64 KB.
const tiny_rom_entry regions[] = {
	{ "gfx1", { nullptr }, 0, 0x100, ROMENTRYTYPE_REGION | ROMREGION_ERASE },
	{ "big", { nullptr }, 0, 0x10000, ROMENTRYTYPE_REGION | ROMREGION_ERASE },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END },
};

// The error text of checking a system with a palette, the regions above and
// what `add` configures.
std::string check(std::function<void (machine_config &)> add)
{
	// The closure refers to the local `add`, so it is valid only during this call and is cleared
	// below once the check is done.
	configure_system = [&] (machine_config &config, device_t &root) {
		static_cast<devtest::test_device &>(root).rom = regions;
		// Gives the default tag ":palette" something to find, so palette errors appear only where
		// a test asks for them.
		config.device_add("palette", PALETTE, 0)->set_entries(16);
		add(config);
	};
	const game_driver driver = devtest::make_driver(&configure_hook);
	emu_options options;
	devtest::capture_output out;
	validity_checker checker(options, false, { &driver });
	checker.check_driver(driver);
	configure_system = nullptr;
	std::string text;
	// Every error of the system is gathered, not just those of the graphics device, so the tests
	// look for substrings instead of comparing the whole text.
	for (const std::string &line : out.on(OSD_OUTPUT_CHANNEL_ERROR))
		text += line;
	return text;
}

// The device keeps pointing at the table while the system is checked, so the callers pass static
// ones.
gfx_owner &owner(machine_config &config, const gfx_decode_entry *table = nullptr)
{
	gfx_owner &dev = *config.device_add("gfx", TEST_GFX_OWNER, 0);
	dev.set_info(table);
	return dev;
}

TEST(DrawgfxValidity, PaletteReports)
{
	EXPECT_THAT(check([] (machine_config &config) { owner(config).set_palette(finder_base::DUMMY_TAG); }),
			HasSubstr("No palette specified for device ':gfx'\n"));
	// named while the root configures: relative to the root
	EXPECT_THAT(check([] (machine_config &config) { owner(config).set_palette("nopal"); }),
			HasSubstr("Device ':gfx' specifies nonexistent device 'nopal' relative to ':' as palette\n"));
	// The default palette tag resolves, so neither of the two palette errors may appear.
	const std::string fine = check([] (machine_config &config) { owner(config); });
	EXPECT_THAT(fine, Not(HasSubstr("as palette")));
	EXPECT_THAT(fine, Not(HasSubstr("No palette")));
	EXPECT_THAT(check([] (machine_config &config) {
		gfx_owner &dev = owner(config);
		dev.set_palette("nopal");
		dev.set_palette_disable(true);
	}),
			Not(HasSubstr("as palette")));

	// the plain decoder has no table and no palette until one is named
	EXPECT_THAT(check([] (machine_config &config) { config.device_add("gfxdecode", GFXDECODE, 0); }),
			HasSubstr("No palette specified for device ':gfxdecode'\n"));
	EXPECT_THAT(check([] (machine_config &config) { config.device_add("gfxdecode", GFXDECODE, 0)->set_palette_disable(true); }),
			Not(HasSubstr("No palette")));
	EXPECT_THAT(check([] (machine_config &config) { config.device_add("gfxdecode", GFXDECODE, 0)->set_palette(":palette"); }),
			Not(HasSubstr("No palette")));
}

TEST(DrawgfxValidity, RegionReports)
{
	// Region "gfx1" holds 256 bytes: four elements of 8 x 8 x 8 bits fill it exactly and must
	// pass, five need 320. Row 3 also needs 320, as its 256 bytes start at 64.
	static const gfx_layout fixed4 = packed_layout(8, 8, 8, 4);  // 256 bytes
	static const gfx_layout fixed5 = packed_layout(8, 8, 8, 5);  // 320 bytes
	static const gfx_decode_entry table[] = {
		{ "nope", 0, &tile, 0, 1, 0 },
		{ "gfx1", 0, &fixed4, 0, 1, 0 },
		{ "gfx1", 0, &fixed5, 0, 1, 0 },
		{ "^gfx1", 64, &fixed4, 0, 1, GFX_DECODE_DEVICE_RELATIVE },
		{ "gfx1", 0, &raw_tiles, 0, 1, 0 },
		{ "nope", 0, &fixed5, 0, 1, GFX_DECODE_DEVICE_RELATIVE },
		{ "nope", 0, &poison, 0, 1, GFX_DECODE_FROM_SHARE },
		{}
	};
	const std::string text = check([] (machine_config &config) { owner(config, table); });
	EXPECT_THAT(text, HasSubstr("gfx[0] references nonexistent region ':nope'\n"));
	EXPECT_THAT(text, Not(HasSubstr("gfx[1]")));
	EXPECT_THAT(text, HasSubstr("gfx[2] extends past allocated memory of region 'gfx1'\n"));
	// This report quotes the tag as the row writes it, "^" included, while the one for a missing
	// region gives the full path.
	EXPECT_THAT(text, HasSubstr("gfx[3] extends past allocated memory of region '^gfx1'\n"));
	// A raw layout covering the whole region takes its count from the region's size, so it gets no
	// size report.
	EXPECT_THAT(text, Not(HasSubstr("gfx[4]")));
	EXPECT_THAT(text, HasSubstr("gfx[5] references nonexistent region ':gfx:nope'\n"));
	// a share gets no region report, but its layout is checked
	EXPECT_THAT(text, HasSubstr("gfx[6] planes > 8\n"));
	EXPECT_THAT(text, Not(HasSubstr("gfx[6] references")));
}

TEST(DrawgfxValidity, LayoutReports)
{
	static const std::array<std::uint32_t, 40> offsets{};
	// The rows using these layouts name no region, so their reports come from the layout checks
	// alone. The nine-plane layout breaks two rules at once, to show that the check goes on after
	// the first error.
	static const gfx_layout raw_count = [] { gfx_layout l = raw_tiles; l.total = 10; return l; }();
	static const gfx_layout wide_many = [] { gfx_layout l = packed_layout(1, 8, 8, 1); l.planes = 9; l.width = 40; return l; }();
	static const gfx_layout tall = [] { gfx_layout l = packed_layout(1, 8, 8, 1); l.height = 40; return l; }();
	static const gfx_layout tall_ext = [] { gfx_layout l = tall; l.ext_y_offsets = offsets.data(); return l; }();
	static const gfx_decode_entry table[] = {
		{ nullptr, 0, &raw_count, 0, 1, 0 },
		{ nullptr, 0, &raw_tiles, 0, 1, 0x0100 },
		{ nullptr, 0, &wide_many, 0, 1, 0 },
		{ nullptr, 0, &tall, 0, 1, 0 },
		{ nullptr, 0, &tall_ext, 0, 1, 0 },
		{ "big", 0, &raw_tiles, 0, 1, 0 },
		{}
	};
	const std::string text = check([] (machine_config &config) { owner(config, table); });
	EXPECT_THAT(text, HasSubstr("gfx[0] RAW layouts can only be RGN_FRAC(1,1)\n"));
	EXPECT_THAT(text, Not(HasSubstr("gfx[0] RAW layouts do not")));
	EXPECT_THAT(text, HasSubstr("gfx[1] RAW layouts do not support xscale/yscale\n"));
	EXPECT_THAT(text, HasSubstr("gfx[2] planes > 8\n"));
	EXPECT_THAT(text, HasSubstr("gfx[2] width > 32 but missing extended xoffset info\n"));
	EXPECT_THAT(text, Not(HasSubstr("gfx[2] height")));
	EXPECT_THAT(text, HasSubstr("gfx[3] height > 32 but missing extended yoffset info\n"));
	EXPECT_THAT(text, Not(HasSubstr("gfx[3] width")));
	EXPECT_THAT(text, Not(HasSubstr("gfx[4]")));
	EXPECT_THAT(text, Not(HasSubstr("gfx[5]")));
}

TEST(DrawgfxValidity, ThirtyThirdRowIsNeverChecked)
{
	// The checked system has no "src" region, so rows 0 to 31 are pointed at "big" to be free of
	// errors; the null test skips the closing row. Any "gfx[" in the text would then mean that the
	// 33rd row was read.
	static const auto table = [] {
		auto rows = long_table();
		for (auto &row : rows)
			if (row.region && !std::string(row.region).compare("src"))
				row.region = "big";
		return rows;
	}();
	const std::string text = check([] (machine_config &config) { owner(config, table.data()); });
	EXPECT_THAT(text, Not(HasSubstr("gfx[")));
}

} // anonymous namespace
