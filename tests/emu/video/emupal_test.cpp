// The palette device on a started machine: raw colour formats, preset
// colour sets, palette RAM written through address spaces and handlers,
// split entries, indirect colours, configuration errors and save states.
#include "emu/video/emupal.h"

#include "emu/machine/machine_fixture.h"
#include "emu/memory/address_map_fixture.h"

#include "emu/memory/aspace.h"
#include "emu/memory/emumem.h"
#include "emu/memory/memory_interface.h"
#include "emu/state/save.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using devtest::bus_device;
using devtest::map_of;

// Makes shares and regions before the palette resolves and starts, for
// widths and layouts no supported address space has.
class memory_maker : public devtest::test_device
{
public:
	// Add this through palette_rig::maker() and fill the two request lists before run(); they are
	// read once, when the machine resolves its devices.
	memory_maker(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		test_device(mconfig, tag, owner, clock)
	{
		record = false;
	}

	// One share to allocate: width is the element width in bits, bytes the total size. A width of
	// 32 with 16 bytes therefore makes four elements.
	struct share_request
	{
		const char *name;
		std::uint8_t width;
		std::uint32_t bytes;
		endianness_t endian;
	};
	std::vector<share_request> shares;
	std::vector<std::pair<const char *, std::vector<std::uint8_t>>> regions;

protected:
	void device_resolve_objects() override
	{
		for (const share_request &s : shares)
			machine().memory().share_alloc(*this, s.name, s.width, s.bytes, s.endian);
		for (const auto &r : regions)
		{
			// The region is sized from the vector and the bytes are copied in, so the machine does
			// not depend on the request list afterwards.
			memory_region *const region = machine().memory().region_alloc(r.first, std::uint32_t(r.second.size()), 1, ENDIANNESS_BIG);
			std::memcpy(region->base(), r.second.data(), r.second.size());
		}
	}
};

// A driver-like device whose member initialises the palette.
class init_owner : public devtest::test_device
{
public:
	using devtest::test_device::test_device;

	// Records which palette it was handed and sets a pen, so a test can check both the argument
	// and that the colour was set on a working palette.
	void init_palette(palette_device &palette)
	{
		seen = &palette;
		palette.set_pen_color(1, rgb_t(0x12, 0x34, 0x56));
	}

	palette_device *seen = nullptr;
};

// Finds a palette for itself, as drawing devices do.
class palette_user : public devtest::test_device
{
public:
	palette_user(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		test_device(mconfig, tag, owner, clock)
	{
		record = false;
	}

	// The leading colon makes the tag absolute, so it names the root's palette wherever this
	// device sits. Being a required finder, it fails the start when nothing suitable is there.
	required_device<palette_device> palette{ *this, ":palette" };
};

// Going through the interface type selects the accessor for a finished address space, not the
// two-argument space() that palette_rig::bus() uses to configure one.
address_space &space_of(device_memory_interface &dev) { return dev.space(0); }

// A machine over a tree the test fills; started by run().
struct palette_rig
{
	// The manager is built from the tree's options and the OSD object, so both members must stay
	// declared above it: members are initialised in declaration order.
	palette_rig() : manager(t.options, osd) {}
	// The machine was built on the tree's configuration and the manager, so it is destroyed while
	// both still exist.
	~palette_rig() { machine.reset(); }

	template <typename... Args>
	palette_device &palette(Args &&... args)
	{
		// The tag is fixed, which makes the device ":palette", the name the shares and finders in
		// these tests use. The extra arguments go straight to the device constructor: none, a
		// preset tag, or an initialiser with its counts.
		auto dev = std::make_unique<palette_device>(t.config, "palette", &t.root(), std::forward<Args>(args)...);
		// Ownership moves to the root's device list; the returned reference stays good for as long
		// as the tree does. The cast is sound because append() hands back the device just given to
		// it.
		return static_cast<palette_device &>(t.root().subdevices().append(std::move(dev)));
	}

	// Created on first use and shared by later calls, so one test can queue several shares or
	// regions on a single device. The tests here call it before palette(), which puts it ahead of
	// the palette in the tree; keep that order.
	memory_maker &maker()
	{
		if (!m_maker)
			m_maker = &t.add<memory_maker>(t.root(), "maker");
		return *m_maker;
	}

	// Adds ":maincpu" with one program space. data and addr are widths in bits, so 16 and 24 give
	// a word bus with 24 address lines, and the map callback describes what is mapped there.
	bus_device &bus(endianness_t endian, int data, int addr, std::function<void (address_map &)> map)
	{
		bus_device &dev = t.add<bus_device>(t.root(), "maincpu");
		dev.space(0, address_space_config("program", endian, std::uint8_t(data), std::uint8_t(addr), 0, map_of(std::move(map))));
		dev.finish();
		return dev;
	}

	// the exit code of the start, with its error lines kept
	int run()
	{
		// Capturing begins before the machine is built, so messages from its construction are kept
		// as well as those from the run. The lines are copied into members because the capture
		// ends with this function.
		devtest::capture_output out;
		machine = std::make_unique<running_machine>(t.config, manager);
		// The manager must know the machine before run() starts it. The machine stays in the rig
		// after run() returns, which is what lets the tests go on using the devices, spaces and
		// shares.
		manager.set_machine(machine.get());
		const int result = machine->run(false);
		errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		warnings = out.on(OSD_OUTPUT_CHANNEL_WARNING);
		return result;
	}

	// Declaration order matters from here down: the manager's constructor uses the tree and the
	// OSD object, and members are destroyed in reverse.
	devtest::tree t;
	mtest::test_osd osd;
	mtest::test_manager manager;
	std::unique_ptr<running_machine> machine;
	std::vector<std::string> errors;
	std::vector<std::string> warnings;

private:
	memory_maker *m_maker = nullptr;
};

// Gives the pen as one 0xAARRGGBB number. The expected values in this file start with FF because
// the colours are opaque.
std::uint32_t color(const palette_device &pal, pen_t pen) { return std::uint32_t(pal.pen_color(pen)); }

TEST(PaletteDevice, TypeRecordAndDefaults)
{
	EXPECT_STREQ(PALETTE.shortname(), "palette");
	EXPECT_STREQ(PALETTE.fullname(), "palette");
	EXPECT_STREQ(PALETTE.source(), "src/emu/emupal");

	// the configuration's own way of adding it: a clock, no counts
	devtest::tree t;
	// The token is held in a variable so that the root stays the device being configured while
	// device_add() runs.
	auto tok = t.config.begin_configuration(t.root());
	palette_device *const pal = t.config.device_add("palette", PALETTE, 0);
	ASSERT_NE(pal, nullptr);
	EXPECT_EQ(pal->entries(), 0u);
	EXPECT_EQ(pal->indirect_entries(), 0u);
	EXPECT_FALSE(pal->shadows_enabled());
	EXPECT_FALSE(pal->hilights_enabled());
	// Zero bytes per entry is the state before set_format(); the palette has no decoder for RAM
	// contents yet.
	EXPECT_EQ(pal->raw_to_rgb().bytes_per_entry(), 0);
}

TEST(PaletteDevice, RawFormatsDecodeKnownWords)
{
	struct size_case
	{
		const char *name;
		// The class constants are copied into plain ints, so EXPECT_EQ binds its reference
		// parameters to these members and not to the constants themselves.
		int declared;
		int expected;
	};
	const size_case sizes[] = {
		{ "rgb_332_t", palette_device::rgb_332_t::BYTES_PER_ENTRY, 1 },
		{ "bgr_233_t", palette_device::bgr_233_t::BYTES_PER_ENTRY, 1 },
		{ "rgb_332_inv_t", palette_device::rgb_332_inv_t::BYTES_PER_ENTRY, 1 },
		{ "bgr_233_inv_t", palette_device::bgr_233_inv_t::BYTES_PER_ENTRY, 1 },
		{ "xrgb_333_t", palette_device::xrgb_333_t::BYTES_PER_ENTRY, 2 },
		{ "xrbg_333_t", palette_device::xrbg_333_t::BYTES_PER_ENTRY, 2 },
		{ "xbgr_333_t", palette_device::xbgr_333_t::BYTES_PER_ENTRY, 2 },
		{ "xrgb_444_t", palette_device::xrgb_444_t::BYTES_PER_ENTRY, 2 },
		{ "xrbg_444_t", palette_device::xrbg_444_t::BYTES_PER_ENTRY, 2 },
		{ "xbrg_444_t", palette_device::xbrg_444_t::BYTES_PER_ENTRY, 2 },
		{ "xbgr_444_t", palette_device::xbgr_444_t::BYTES_PER_ENTRY, 2 },
		{ "rgbx_444_t", palette_device::rgbx_444_t::BYTES_PER_ENTRY, 2 },
		{ "gbrx_444_t", palette_device::gbrx_444_t::BYTES_PER_ENTRY, 2 },
		{ "irgb_4444_t", palette_device::irgb_4444_t::BYTES_PER_ENTRY, 2 },
		{ "rgbi_4444_t", palette_device::rgbi_4444_t::BYTES_PER_ENTRY, 2 },
		{ "ibgr_4444_t", palette_device::ibgr_4444_t::BYTES_PER_ENTRY, 2 },
		{ "xrgb_555_t", palette_device::xrgb_555_t::BYTES_PER_ENTRY, 2 },
		{ "xgrb_555_t", palette_device::xgrb_555_t::BYTES_PER_ENTRY, 2 },
		{ "xgbr_555_t", palette_device::xgbr_555_t::BYTES_PER_ENTRY, 2 },
		{ "xbrg_555_t", palette_device::xbrg_555_t::BYTES_PER_ENTRY, 2 },
		{ "xbgr_555_t", palette_device::xbgr_555_t::BYTES_PER_ENTRY, 2 },
		{ "rgbx_555_t", palette_device::rgbx_555_t::BYTES_PER_ENTRY, 2 },
		{ "grbx_555_t", palette_device::grbx_555_t::BYTES_PER_ENTRY, 2 },
		{ "brgx_555_t", palette_device::brgx_555_t::BYTES_PER_ENTRY, 2 },
		{ "xrbg_inv_t", palette_device::xrbg_inv_t::BYTES_PER_ENTRY, 2 },
		{ "irgb_1555_t", palette_device::irgb_1555_t::BYTES_PER_ENTRY, 2 },
		{ "rgb_565_t", palette_device::rgb_565_t::BYTES_PER_ENTRY, 2 },
		{ "bgr_565_t", palette_device::bgr_565_t::BYTES_PER_ENTRY, 2 },
		{ "xrgb_888_t", palette_device::xrgb_888_t::BYTES_PER_ENTRY, 4 },
		{ "xgrb_888_t", palette_device::xgrb_888_t::BYTES_PER_ENTRY, 4 },
		{ "xbrg_888_t", palette_device::xbrg_888_t::BYTES_PER_ENTRY, 4 },
		{ "xbgr_888_t", palette_device::xbgr_888_t::BYTES_PER_ENTRY, 4 },
		{ "rgbx_888_t", palette_device::rgbx_888_t::BYTES_PER_ENTRY, 4 },
		{ "grbx_888_t", palette_device::grbx_888_t::BYTES_PER_ENTRY, 4 },
		{ "bgrx_888_t", palette_device::bgrx_888_t::BYTES_PER_ENTRY, 4 },
		{ "rrrrggggbbbbrgbx_t", palette_device::rrrrggggbbbbrgbx_t::BYTES_PER_ENTRY, 2 },
		{ "xrgbrrrrggggbbbb_bit0_t", palette_device::xrgbrrrrggggbbbb_bit0_t::BYTES_PER_ENTRY, 2 },
		{ "xrgbrrrrggggbbbb_bit4_t", palette_device::xrgbrrrrggggbbbb_bit4_t::BYTES_PER_ENTRY, 2 },
		{ "xbgrbbbbggggrrrr_bit0_t", palette_device::xbgrbbbbggggrrrr_bit0_t::BYTES_PER_ENTRY, 2 },
	};
	// The size decides how many RAM bytes form one entry, so a wrong value would shift each entry
	// after the first in palette RAM.
	for (const size_case &c : sizes)
		EXPECT_EQ(c.declared, c.expected) << c.name;

	struct word_case
	{
		const char *name;
		// A plain function pointer, so formats from different decoder templates can sit in one
		// table.
		raw_to_rgb_converter::raw_to_rgb_func decode;
		std::uint32_t raw;
		std::uint32_t expected;
	};
	// Short components repeat their top bits to fill 8. rgb_332 0x38 has red 1 and green 6, giving
	// 0x24 and 0xDB. The 4444 forms with intensity multiply: in 0x94AF intensity 9 expands to 0x99
	// and red 4 to 0x44, and 0x99 * 0x44 >> 8 = 0x28. In irgb_1555 the extra bit is instead the
	// lowest of a 6-bit component, so 0x8000 alone gives 6-bit 1, which is 0x04.
	const word_case words[] = {
		// component extremes and field positions
		{ "rgb_332_t", &palette_device::rgb_332_t::decode, 0xE0, 0xFFFF0000 },
		{ "rgb_332_t", &palette_device::rgb_332_t::decode, 0x03, 0xFF0000FF },
		{ "rgb_332_inv_t", &palette_device::rgb_332_inv_t::decode, 0xE0, 0xFF00FFFF },
		{ "bgr_233_t", &palette_device::bgr_233_t::decode, 0xC0, 0xFF0000FF },
		{ "xrgb_555_t", &palette_device::xrgb_555_t::decode, 0x7FFF, 0xFFFFFFFF },
		{ "xrgb_555_t", &palette_device::xrgb_555_t::decode, 0x001F, 0xFF0000FF },
		{ "xrgb_555_t", &palette_device::xrgb_555_t::decode, 0x8000, 0xFF000000 },
		{ "rgb_565_t", &palette_device::rgb_565_t::decode, 0x07E0, 0xFF00FF00 },
		{ "irgb_4444_t", &palette_device::irgb_4444_t::decode, 0xFFFF, 0xFFFEFEFE },
		{ "irgb_4444_t", &palette_device::irgb_4444_t::decode, 0x0FFF, 0xFF000000 },
		{ "irgb_1555_t", &palette_device::irgb_1555_t::decode, 0x7FFF, 0xFFFBFBFB },
		{ "irgb_1555_t", &palette_device::irgb_1555_t::decode, 0xFFFF, 0xFFFFFFFF },
		{ "irgb_1555_t", &palette_device::irgb_1555_t::decode, 0x8000, 0xFF040404 },
		{ "xrbg_inv_t", &palette_device::xrbg_inv_t::decode, 0xFFFF, 0xFF000000 },
		{ "rrrrggggbbbbrgbx_t", &palette_device::rrrrggggbbbbrgbx_t::decode, 0x0008, 0xFF080000 },
		{ "rrrrggggbbbbrgbx_t", &palette_device::rrrrggggbbbbrgbx_t::decode, 0x0001, 0xFF000000 },
		{ "xrgbrrrrggggbbbb_bit0_t", &palette_device::xrgbrrrrggggbbbb_bit0_t::decode, 0x4000, 0xFF080000 },
		{ "xrgbrrrrggggbbbb_bit4_t", &palette_device::xrgbrrrrggggbbbb_bit4_t::decode, 0x4000, 0xFF840000 },
		{ "xbgrbbbbggggrrrr_bit0_t", &palette_device::xbgrbbbbggggrrrr_bit0_t::decode, 0x4000, 0xFF000008 },
		{ "xrgb_888_t", &palette_device::xrgb_888_t::decode, 0xAB000000, 0xFF000000 },
		// mixed words
		{ "rgb_332_t", &palette_device::rgb_332_t::decode, 0x38, 0xFF24DB00 },
		{ "rgb_332_t", &palette_device::rgb_332_t::decode, 0xE4, 0xFFFF2400 },
		{ "bgr_233_t", &palette_device::bgr_233_t::decode, 0x37, 0xFFFFDB00 },
		{ "bgr_233_t", &palette_device::bgr_233_t::decode, 0xE, 0xFFDB2400 },
		{ "rgb_332_inv_t", &palette_device::rgb_332_inv_t::decode, 0x50, 0xFFB66DFF },
		{ "rgb_332_inv_t", &palette_device::rgb_332_inv_t::decode, 0xD0, 0xFF246DFF },
		{ "bgr_233_inv_t", &palette_device::bgr_233_inv_t::decode, 0x33, 0xFF9224FF },
		{ "bgr_233_inv_t", &palette_device::bgr_233_inv_t::decode, 0x24, 0xFF6D6DFF },
		{ "xrgb_333_t", &palette_device::xrgb_333_t::decode, 0x902B, 0xFF00B66D },
		{ "xrgb_333_t", &palette_device::xrgb_333_t::decode, 0xE811, 0xFF004924 },
		{ "xrbg_333_t", &palette_device::xrbg_333_t::decode, 0xC9F8, 0xFFFF00FF },
		{ "xrbg_333_t", &palette_device::xrbg_333_t::decode, 0x985D, 0xFF24B66D },
		{ "xbgr_333_t", &palette_device::xbgr_333_t::decode, 0x475, 0xFFB6DB24 },
		{ "xbgr_333_t", &palette_device::xbgr_333_t::decode, 0x5D94, 0xFF9249DB },
		{ "xrgb_444_t", &palette_device::xrgb_444_t::decode, 0x4EF5, 0xFFEEFF55 },
		{ "xrgb_444_t", &palette_device::xrgb_444_t::decode, 0x75CC, 0xFF55CCCC },
		{ "xrbg_444_t", &palette_device::xrbg_444_t::decode, 0x50D8, 0xFF0088DD },
		{ "xrbg_444_t", &palette_device::xrbg_444_t::decode, 0xA35A, 0xFF33AA55 },
		{ "xbrg_444_t", &palette_device::xbrg_444_t::decode, 0x675A, 0xFF55AA77 },
		{ "xbrg_444_t", &palette_device::xbrg_444_t::decode, 0x549B, 0xFF99BB44 },
		{ "xbgr_444_t", &palette_device::xbgr_444_t::decode, 0xB8F, 0xFFFF88BB },
		{ "xbgr_444_t", &palette_device::xbgr_444_t::decode, 0x1724, 0xFF442277 },
		{ "rgbx_444_t", &palette_device::rgbx_444_t::decode, 0xF7D9, 0xFFFF77DD },
		{ "rgbx_444_t", &palette_device::rgbx_444_t::decode, 0x6ECE, 0xFF66EECC },
		{ "gbrx_444_t", &palette_device::gbrx_444_t::decode, 0x4A26, 0xFF2244AA },
		{ "gbrx_444_t", &palette_device::gbrx_444_t::decode, 0xDDB6, 0xFFBBDDDD },
		{ "irgb_4444_t", &palette_device::irgb_4444_t::decode, 0x94AF, 0xFF286598 },
		{ "irgb_4444_t", &palette_device::irgb_4444_t::decode, 0x92CF, 0xFF147998 },
		{ "rgbi_4444_t", &palette_device::rgbi_4444_t::decode, 0x7C23, 0xFF172806 },
		{ "rgbi_4444_t", &palette_device::rgbi_4444_t::decode, 0x105D, 0xFF0E0049 },
		{ "ibgr_4444_t", &palette_device::ibgr_4444_t::decode, 0x3059, 0xFF1E1000 },
		{ "ibgr_4444_t", &palette_device::ibgr_4444_t::decode, 0xB338, 0xFF632525 },
		{ "xrgb_555_t", &palette_device::xrgb_555_t::decode, 0x76B5, 0xFFEFADAD },
		{ "xrgb_555_t", &palette_device::xrgb_555_t::decode, 0x48F1, 0xFF94398C },
		{ "xgrb_555_t", &palette_device::xgrb_555_t::decode, 0xDA9, 0xFF6B184A },
		{ "xgrb_555_t", &palette_device::xgrb_555_t::decode, 0x30F1, 0xFF39638C },
		{ "xgbr_555_t", &palette_device::xgbr_555_t::decode, 0x4CF, 0xFF7B0831 },
		{ "xgbr_555_t", &palette_device::xgbr_555_t::decode, 0xAF5, 0xFFAD10BD },
		{ "xbrg_555_t", &palette_device::xbrg_555_t::decode, 0xDA14, 0xFF84A5B5 },
		{ "xbrg_555_t", &palette_device::xbrg_555_t::decode, 0xE29C, 0xFFA5E7C6 },
		{ "xbgr_555_t", &palette_device::xbgr_555_t::decode, 0xDACC, 0xFF63B5B5 },
		{ "xbgr_555_t", &palette_device::xbgr_555_t::decode, 0xD190, 0xFF8463A5 },
		{ "rgbx_555_t", &palette_device::rgbx_555_t::decode, 0xD7B0, 0xFFD6F7C6 },
		{ "rgbx_555_t", &palette_device::rgbx_555_t::decode, 0x973E, 0xFF94E7FF },
		{ "grbx_555_t", &palette_device::grbx_555_t::decode, 0x96CB, 0xFFDE9429 },
		{ "grbx_555_t", &palette_device::grbx_555_t::decode, 0xBEAD, 0xFFD6BDB5 },
		{ "brgx_555_t", &palette_device::brgx_555_t::decode, 0xD596, 0xFFB55AD6 },
		{ "brgx_555_t", &palette_device::brgx_555_t::decode, 0xB242, 0xFF4A08B5 },
		{ "xrbg_inv_t", &palette_device::xrbg_inv_t::decode, 0xE6A4, 0xFF31DE52 },
		{ "xrbg_inv_t", &palette_device::xrbg_inv_t::decode, 0x63EC, 0xFF399C00 },
		{ "irgb_1555_t", &palette_device::irgb_1555_t::decode, 0xA1C0, 0xFF457504 },
		{ "irgb_1555_t", &palette_device::irgb_1555_t::decode, 0x6658, 0xFFCB92C3 },
		{ "rgb_565_t", &palette_device::rgb_565_t::decode, 0xAA38, 0xFFAD45C6 },
		{ "rgb_565_t", &palette_device::rgb_565_t::decode, 0x558, 0xFF00AAC6 },
		{ "bgr_565_t", &palette_device::bgr_565_t::decode, 0xA82F, 0xFF7B04AD },
		{ "bgr_565_t", &palette_device::bgr_565_t::decode, 0xBA94, 0xFFA551BD },
		{ "xrgb_888_t", &palette_device::xrgb_888_t::decode, 0x2E44158B, 0xFF44158B },
		{ "xrgb_888_t", &palette_device::xrgb_888_t::decode, 0x1A61DBE2, 0xFF61DBE2 },
		{ "xgrb_888_t", &palette_device::xgrb_888_t::decode, 0x94E3BF91, 0xFFBFE391 },
		{ "xgrb_888_t", &palette_device::xgrb_888_t::decode, 0x923A7369, 0xFF733A69 },
		{ "xbrg_888_t", &palette_device::xbrg_888_t::decode, 0xA38FD547, 0xFFD5478F },
		{ "xbrg_888_t", &palette_device::xbrg_888_t::decode, 0x301850C5, 0xFF50C518 },
		{ "xbgr_888_t", &palette_device::xbgr_888_t::decode, 0x5F557203, 0xFF037255 },
		{ "xbgr_888_t", &palette_device::xbgr_888_t::decode, 0x18F135D2, 0xFFD235F1 },
		{ "rgbx_888_t", &palette_device::rgbx_888_t::decode, 0x8C38FB29, 0xFF8C38FB },
		{ "rgbx_888_t", &palette_device::rgbx_888_t::decode, 0xB64CE422, 0xFFB64CE4 },
		{ "grbx_888_t", &palette_device::grbx_888_t::decode, 0x1012F037, 0xFF1210F0 },
		{ "grbx_888_t", &palette_device::grbx_888_t::decode, 0x907A70C3, 0xFF7A9070 },
		{ "bgrx_888_t", &palette_device::bgrx_888_t::decode, 0xF4205B4, 0xFF05420F },
		{ "bgrx_888_t", &palette_device::bgrx_888_t::decode, 0x9E7769B1, 0xFF69779E },
		{ "rrrrggggbbbbrgbx_t", &palette_device::rrrrggggbbbbrgbx_t::decode, 0xB5DF, 0xFFBD5ADE },
		{ "rrrrggggbbbbrgbx_t", &palette_device::rrrrggggbbbbrgbx_t::decode, 0x524, 0xFF005A21 },
		{ "xrgbrrrrggggbbbb_bit0_t", &palette_device::xrgbrrrrggggbbbb_bit0_t::decode, 0xB154, 0xFF105A4A },
		{ "xrgbrrrrggggbbbb_bit0_t", &palette_device::xrgbrrrrggggbbbb_bit0_t::decode, 0xD162, 0xFF186329 },
		{ "xrgbrrrrggggbbbb_bit4_t", &palette_device::xrgbrrrrggggbbbb_bit4_t::decode, 0xB07E, 0xFF00BDF7 },
		{ "xrgbrrrrggggbbbb_bit4_t", &palette_device::xrgbrrrrggggbbbb_bit4_t::decode, 0x7718, 0xFFBD8CC6 },
		{ "xbgrbbbbggggrrrr_bit0_t", &palette_device::xbgrbbbbggggrrrr_bit0_t::decode, 0xF2EF, 0xFFFFEF29 },
		{ "xbgrbbbbggggrrrr_bit0_t", &palette_device::xbgrbbbbggggrrrr_bit0_t::decode, 0xAF10, 0xFF0018F7 },
	};
	for (const word_case &c : words)
		EXPECT_EQ(std::uint32_t(c.decode(c.raw)), c.expected) << c.name << " 0x" << std::hex << c.raw;
}

TEST(PaletteDevice, PresetsSetTheirPens)
{
	struct preset_case
	{
		const char *name;
		// Builds the palette inside a rig made for that case, since a started machine cannot be
		// reused for the next preset.
		std::function<palette_device &(palette_rig &)> add;
		std::uint32_t entries;
		// A sample of pens and their colours. The 3-bit names read from pen bit 0 upward, so pen 1
		// of rgb_3b is red. The 555 and 565 names read from the top bit down: pen 0x0443 of
		// rgb_555 has red 1, green 2, blue 3, giving 08, 10, 18. In rgb_565 green has six bits, so
		// a green of 2 gives 08.
		std::vector<std::pair<pen_t, std::uint32_t>> pens;
	};
	const preset_case cases[] = {
		{ "black", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::black_t(), 5u); }, 5,
				{ { 0, 0xFF000000 }, { 1, 0xFF000000 }, { 4, 0xFF000000 } } },
		{ "mono", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::mono_t()); }, 2,
				{ { 0, 0xFF000000 }, { 1, 0xFFFFFFFF } } },
		{ "mono_inv", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::mono_inv_t()); }, 2,
				{ { 0, 0xFFFFFFFF }, { 1, 0xFF000000 } } },
		{ "mono_hi", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::mono_hi_t()); }, 3,
				{ { 0, 0xFF000000 }, { 1, 0xFFC0C0C0 }, { 2, 0xFFFFFFFF } } },
		{ "rgb_3b", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::rgb_3b_t()); }, 8,
				{ { 1, 0xFFFF0000 }, { 2, 0xFF00FF00 }, { 4, 0xFF0000FF }, { 7, 0xFFFFFFFF } } },
		{ "rbg_3b", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::rbg_3b_t()); }, 8,
				{ { 1, 0xFFFF0000 }, { 2, 0xFF0000FF }, { 4, 0xFF00FF00 } } },
		{ "grb_3b", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::grb_3b_t()); }, 8,
				{ { 1, 0xFF00FF00 }, { 2, 0xFFFF0000 }, { 4, 0xFF0000FF } } },
		{ "gbr_3b", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::gbr_3b_t()); }, 8,
				{ { 1, 0xFF00FF00 }, { 2, 0xFF0000FF }, { 4, 0xFFFF0000 } } },
		{ "brg_3b", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::brg_3b_t()); }, 8,
				{ { 1, 0xFF0000FF }, { 2, 0xFFFF0000 }, { 4, 0xFF00FF00 } } },
		{ "bgr_3b", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::bgr_3b_t()); }, 8,
				{ { 0, 0xFF000000 }, { 1, 0xFF0000FF }, { 2, 0xFF00FF00 }, { 4, 0xFFFF0000 } } },
		{ "rgb_555", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::rgb_555_t()); }, 32768,
				{ { 0x7C00, 0xFFFF0000 }, { 0x0443, 0xFF081018 }, { 0x7FFF, 0xFFFFFFFF } } },
		{ "grb_555", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::grb_555_t()); }, 32768,
				{ { 0x7C00, 0xFF00FF00 }, { 0x0443, 0xFF100818 } } },
		{ "bgr_555", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::bgr_555_t()); }, 32768,
				{ { 0x7C00, 0xFF0000FF }, { 0x0443, 0xFF181008 } } },
		{ "rgb_565", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::rgb_565_t()); }, 65536,
				{ { 0xF800, 0xFFFF0000 }, { 0x07E0, 0xFF00FF00 }, { 0x0843, 0xFF080818 }, { 0xFFFF, 0xFFFFFFFF } } },
		{ "bgr_565", [] (palette_rig &r) -> palette_device & { return r.palette(palette_device::bgr_565_t()); }, 65536,
				{ { 0xF800, 0xFF0000FF }, { 0x001F, 0xFFFF0000 }, { 0x0843, 0xFF180808 } } },
	};
	for (const preset_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		palette_rig r;
		palette_device &pal = c.add(r);
		// The counts come from the constructor and can be read before the start; the colours exist
		// after it.
		EXPECT_EQ(pal.entries(), c.entries);
		EXPECT_EQ(pal.indirect_entries(), 0u);
		// The first captured error is shown when the start fails, with a guard because indexing an
		// empty vector is undefined. An ASSERT leaves the whole test, so presets after a failed
		// one are not tried.
		ASSERT_EQ(r.run(), 0) << (r.errors.empty() ? "" : r.errors[0]);
		// Checked with ASSERT because the pens below are read by index from this palette.
		ASSERT_EQ(pal.palette()->num_colors(), c.entries);
		for (const auto &p : c.pens)
			EXPECT_EQ(color(pal, p.first), p.second) << "pen 0x" << std::hex << p.first;
	}
}

TEST(PaletteDevice, InitialiserOfAnotherDeviceRunsOnceWithThePalette)
{
	palette_rig r;
	init_owner &owner = r.t.add<init_owner>(r.t.root(), "owner");
	// The delegate binds a member of another device to the palette, and the two counts that follow
	// are pens and indirect colours, in that order.
	palette_device &pal = r.palette(palette_init_delegate(owner, &init_owner::init_palette, "init_owner::init_palette"), 4u, 2u);
	EXPECT_EQ(pal.entries(), 4u);
	EXPECT_EQ(pal.indirect_entries(), 2u);
	ASSERT_EQ(r.run(), 0);
	// The initialiser receives the palette being started as its argument, so the owning device
	// needs no finder of its own.
	EXPECT_EQ(owner.seen, &pal);
	EXPECT_EQ(color(pal, 1), 0xFF123456u);
}

TEST(PaletteDevice, CountsAndGroupsReachTheInterface)
{
	palette_rig r;
	palette_device &pal = r.palette();
	// The setters return the palette, so they chain; they must run before the start, when the
	// colour table is allocated.
	pal.set_entries(16, 4).enable_shadows().enable_hilights();
	ASSERT_EQ(r.run(), 0);
	EXPECT_EQ(pal.palette()->num_colors(), 16u);
	// One normal group plus one for shadows and one for hilights. The extra groups do not count
	// towards num_colors(), which stays at 16.
	EXPECT_EQ(pal.palette()->num_groups(), 3u);
	EXPECT_EQ(pal.indirect_entries(), 4u);
	// no share: the handlers have no RAM and change nothing
	const std::uint32_t before = color(pal, 0);
	pal.write16(0, 0x7fff);
	pal.write8(0, 0xff);
	pal.write32(0, 0xffffffff);
	EXPECT_EQ(pal.read16(0), 0u);
	EXPECT_EQ(pal.read_entry(0), 0u);
	EXPECT_EQ(color(pal, 0), before);
}

TEST(PaletteDevice, FindersAcceptOnlyPaletteDevices)
{
	{
		palette_rig r;
		// The user is added before the palette on purpose: the finder must work whatever the order
		// of the two in the tree.
		palette_user &user = r.t.add<palette_user>(r.t.root(), "user");
		palette_device &pal = r.palette(palette_device::mono_t());
		ASSERT_EQ(r.run(), 0);
		EXPECT_EQ(user.palette.target(), &pal);
	}
	{
		// a device of another type under the tag: a warning, then the required finder fails the start
		palette_rig r;
		r.t.add<palette_user>(r.t.root(), "user");
		// Same tag, different type: the finder must check the type and not accept a device by name
		// alone.
		r.t.add<devtest::test_device>(r.t.root(), "palette").record = false;
		EXPECT_EQ(r.run(), 3);
		ASSERT_FALSE(r.warnings.empty());
		EXPECT_EQ(r.warnings.front(), "Device ':palette' found but is of incorrect type (actual type is " + std::string(TEST_DEVICE.fullname()) + ")\n");
	}
}

// Palette RAM on a 16-bit big-endian bus: word and byte writes through the space.
TEST(PaletteDevice, SixteenBitBusWritesSetPens)
{
	palette_rig r;
	bus_device &cpu = r.bus(ENDIANNESS_BIG, 16, 24, [] (address_map &m) {
		// ram() keeps reads on the memory itself while w() sends writes to the handler, which
		// stores the value and updates the pen. The share name equal to the palette's tag is how
		// the device finds its RAM. The range is 512 bytes, 256 entries of two.
		m(0x1000, 0x11ff).ram().w(":palette", &palette_device::write16, "palette_device::write16").share(":palette");
	});
	palette_device &pal = r.palette();
	pal.set_format(palette_device::xrgb_555_t(), 256);
	ASSERT_EQ(r.run(), 0) << (r.errors.empty() ? "" : r.errors[0]);
	address_space &space = space_of(cpu);

	// The space takes byte addresses but the handler receives word offsets, so address 0x100a
	// arrives as offset 5, which is pen 5.
	space.write_word(0x1000 + 2 * 5, 0x7fff);
	space.write_word(0x1000 + 2 * 6, 0x001f);
	EXPECT_EQ(color(pal, 5), 0xFFFFFFFFu);
	EXPECT_EQ(color(pal, 6), 0xFF0000FFu);
	EXPECT_EQ(space.read_word(0x100a), 0x7fff);
	EXPECT_EQ(pal.read16(5), 0x7fff);
	EXPECT_EQ(pal.read_entry(5), 0x7fffu);

	// a byte write reaches the handler as a masked word: only that half changes
	space.write_byte(0x100a, 0x00);
	EXPECT_EQ(pal.read16(5), 0x00ff);
	// On a big-endian bus the even address is the upper byte, so 0x7fff became 0x00ff: blue 31
	// gives FF, and the three green bits left give 7, expanded to (7 << 3) | (7 >> 2) = 0x39.
	EXPECT_EQ(color(pal, 5), 0xFF0039FFu);
	// The odd address is the lower byte of entry 6: 0x001f turns into 0x00e0, which drops blue and
	// leaves green 7.
	space.write_byte(0x100d, 0xe0);
	EXPECT_EQ(pal.read16(6), 0x00e0);
	EXPECT_EQ(color(pal, 6), 0xFF003900u);
	EXPECT_EQ(color(pal, 7), 0xFFFFFFFFu) << "the neighbour keeps its start colour";

	// the byte handlers address the same RAM in the bus's byte order
	EXPECT_EQ(pal.read8(12), 0x00);
	EXPECT_EQ(pal.read8(13), 0xe0);
}

// A two-byte format on an 8-bit bus: each byte write updates the one entry it is in.
TEST(PaletteDevice, EightBitBusAssemblesEntries)
{
	for (const bool little : { false, true })
	{
		SCOPED_TRACE(little ? "little-endian entries" : "bus order");
		palette_rig r;
		// 16 bytes on a byte-wide bus hold 8 two-byte entries, so the handler's offset is a byte
		// number and the entry is offset / 2.
		bus_device &cpu = r.bus(ENDIANNESS_BIG, 8, 12, [] (address_map &m) {
			m(0x100, 0x10f).ram().w(":palette", &palette_device::write8, "palette_device::write8").share(":palette");
		});
		// black_t() starts the pens at black, so a neighbour changed by mistake shows up; the
		// default start colours are not all black.
		palette_device &pal = r.palette(palette_device::black_t(), 8u);
		pal.set_format(palette_device::xrgb_555_t(), 8);
		// The byte order may be set here because an entry spans two RAM elements. Without the call
		// the entries follow the order of the bus, big-endian in this rig.
		if (little)
			pal.set_endianness(ENDIANNESS_LITTLE);
		ASSERT_EQ(r.run(), 0) << (r.errors.empty() ? "" : r.errors[0]);
		address_space &space = space_of(cpu);

		// Entry 2 occupies bytes 4 and 5; which of them is the upper half depends on the chosen
		// order.
		const std::uint32_t hi = little ? 5 : 4, lo = little ? 4 : 5;
		space.write_byte(0x100 + hi, 0x7c);
		// The pen changes after the first of the two bytes, with the other half still 0: the entry
		// reads 0x7c00, pure red. The second byte completes it to 0x7c1f, red and blue.
		EXPECT_EQ(color(pal, 2), 0xFFFF0000u);
		space.write_byte(0x100 + lo, 0x1f);
		EXPECT_EQ(color(pal, 2), 0xFFFF00FFu);
		EXPECT_EQ(pal.read_entry(2), 0x7c1fu);
		EXPECT_EQ(color(pal, 1), 0xFF000000u);
		EXPECT_EQ(color(pal, 3), 0xFF000000u);
		EXPECT_EQ(space.read_byte(0x100 + hi), 0x7c);
	}
}

// 32-bit RAM: one element holds two 2-byte entries, and a write updates both.
TEST(PaletteDevice, ThirtyTwoBitWritesUpdateEveryEntryOfTheElement)
{
	palette_rig r;
	// 16 bytes of 32-bit elements are four elements, enough for the 8 two-byte entries of the
	// format.
	r.maker().shares.push_back({ ":palette", 32, 16, ENDIANNESS_BIG });
	palette_device &pal = r.palette(palette_device::black_t(), 8u);
	pal.set_format(palette_device::xrgb_555_t(), 8);
	ASSERT_EQ(r.run(), 0) << (r.errors.empty() ? "" : r.errors[0]);

	// Offsets count units of the handler's own width, so write32 offset 1 covers bytes 4 to 7,
	// which are entries 2 and 3.
	pal.write32(1, 0x7fff001f);
	EXPECT_EQ(color(pal, 2), 0xFFFFFFFFu) << "big-endian: the upper half is the first entry";
	EXPECT_EQ(color(pal, 3), 0xFF0000FFu);
	EXPECT_EQ(pal.read32(1), 0x7fff001fu);
	// The narrower handlers reach the same element by 16-bit offsets 2 and 3, upper half first on
	// big-endian RAM.
	EXPECT_EQ(pal.read16(2), 0x7fff);
	EXPECT_EQ(pal.read16(3), 0x001f);

	// change the lower entry's RAM behind the device's back, then write the upper half only
	std::uint32_t *const ram = static_cast<std::uint32_t *>(r.machine->memory().share_find(":palette")->ptr());
	// Writing through the share's pointer skips the handlers, so pen 3 stays blue although its RAM
	// now says green. That stale pen is what makes the refresh below visible.
	ram[1] = (ram[1] & 0xffff0000) | 0x03e0;
	pal.write32(1, 0x00000000, 0xffff0000);
	EXPECT_EQ(pal.read32(1), 0x000003e0u);
	EXPECT_EQ(color(pal, 2), 0xFF000000u);
	EXPECT_EQ(color(pal, 3), 0xFF00FF00u) << "the masked write refreshed both pens of the element";
	EXPECT_EQ(color(pal, 1), 0xFF000000u);
	EXPECT_EQ(color(pal, 4), 0xFF000000u);

	// a 16-bit write with a partial mask keeps the other bits
	pal.write16(3, 0x7c00, 0xff00);
	EXPECT_EQ(pal.read16(3), 0x7ce0);
}

// A split palette: the low byte of each entry in the main RAM, the high byte in the extension.
TEST(PaletteDevice, ExtensionRamHoldsTheHighHalf)
{
	palette_rig r;
	bus_device &cpu = r.bus(ENDIANNESS_BIG, 8, 12, [] (address_map &m) {
		// With an extension share each RAM holds one byte per entry, so the handler's offset is
		// the entry number itself, not twice it as in the unsplit 8-bit case. 16 bytes in each
		// half serve 16 pens.
		m(0x000, 0x00f).ram().w(":palette", &palette_device::write8, "palette_device::write8").share(":palette");
		m(0x100, 0x10f).ram().w(":palette", &palette_device::write8_ext, "palette_device::write8_ext").share(":palette_ext");
	});
	palette_device &pal = r.palette(palette_device::black_t(), 16u);
	pal.set_format(palette_device::xrgb_555_t(), 16);
	ASSERT_EQ(r.run(), 0) << (r.errors.empty() ? "" : r.errors[0]);
	// The two-byte format is divided evenly between the base and the extension memory.
	EXPECT_EQ(pal.basemem().bytes_per_entry(), 1);
	EXPECT_EQ(pal.extmem().bytes_per_entry(), 1);
	address_space &space = space_of(cpu);

	// Each write combines its byte with the half already in the other RAM: here 0x00 and 0x1f give
	// blue, and 0x7c in the extension then gives 0x7c1f.
	space.write_byte(0x003, 0x1f);
	EXPECT_EQ(color(pal, 3), 0xFF0000FFu);
	space.write_byte(0x103, 0x7c);
	EXPECT_EQ(color(pal, 3), 0xFFFF00FFu);
	EXPECT_EQ(pal.read_entry(3), 0x7c1fu);
	EXPECT_EQ(pal.read8(3), 0x1f);
	EXPECT_EQ(pal.read8_ext(3), 0x7c);
	EXPECT_EQ(color(pal, 2), 0xFF000000u);
	EXPECT_EQ(color(pal, 4), 0xFF000000u);
}

TEST(PaletteDevice, SixteenBitExtensionMakesFourByteEntries)
{
	palette_rig r;
	// Two shares of four 16-bit elements each: together they supply 4 bytes for each of the 4
	// entries that xrgb_888_t needs.
	r.maker().shares.push_back({ ":palette", 16, 8, ENDIANNESS_BIG });
	r.maker().shares.push_back({ ":palette_ext", 16, 8, ENDIANNESS_BIG });
	palette_device &pal = r.palette(palette_device::black_t(), 4u);
	pal.set_format(palette_device::xrgb_888_t(), 4);
	ASSERT_EQ(r.run(), 0) << (r.errors.empty() ? "" : r.errors[0]);

	// The base RAM carries the low 16 bits, green and blue. Red sits in the low byte of the
	// extension word, so it stays 0 until the write after this.
	pal.write16(1, 0x3456);
	EXPECT_EQ(color(pal, 1), 0xFF003456u);
	pal.write16_ext(1, 0x0012);
	EXPECT_EQ(color(pal, 1), 0xFF123456u);
	EXPECT_EQ(pal.read16_ext(1), 0x0012);
	// Only the upper byte is written, turning 0x0012 into 0xff12. The entry becomes 0xff123456,
	// whose top byte the decoder drops.
	pal.write16_ext(1, 0xff00, 0xff00);
	EXPECT_EQ(pal.read16_ext(1), 0xff12);
	EXPECT_EQ(color(pal, 1), 0xFF123456u) << "bits 31-24 are not part of the colour";
}

TEST(PaletteDevice, IndirectWritesSetIndirectColours)
{
	palette_rig r;
	r.maker().shares.push_back({ ":palette", 8, 8, ENDIANNESS_BIG });
	r.maker().shares.push_back({ ":palette_ext", 8, 8, ENDIANNESS_BIG });
	palette_device &pal = r.palette(palette_device::black_t(), 8u);
	// Eight pens over four indirect colours, so two pens share each colour and both must follow
	// when it changes.
	pal.set_format(palette_device::xrgb_555_t(), 8).set_indirect_entries(4);
	ASSERT_EQ(r.run(), 0) << (r.errors.empty() ? "" : r.errors[0]);

	// pens start mapped to indirect colour pen % 4
	pal.write_indirect(2, 0x1f);
	EXPECT_EQ(std::uint32_t(pal.indirect_color(2)), 0xFF0000FFu);
	EXPECT_EQ(color(pal, 2), 0xFF0000FFu);
	EXPECT_EQ(color(pal, 6), 0xFF0000FFu);
	// The extension byte completes the entry to 0x7c1f, and both mapped pens change with it.
	pal.write_indirect_ext(2, 0x7c);
	EXPECT_EQ(std::uint32_t(pal.indirect_color(2)), 0xFFFF00FFu);
	EXPECT_EQ(color(pal, 6), 0xFFFF00FFu);

	// past the indirect colours the byte is stored and nothing else happens
	pal.write_indirect(6, 0x1f);
	EXPECT_EQ(pal.read8(6), 0x1f);
	EXPECT_EQ(color(pal, 6), 0xFFFF00FFu);
}

// RAM larger than the pens, and accesses past the RAM: stored where there is room, no pen beyond the last.
TEST(PaletteDevice, WritesPastThePensOrTheRamAreHarmless)
{
	palette_rig r;
	// 64 bytes hold 32 entries while the palette has 4 pens, so entries 4 to 31 have storage but
	// no colour.
	r.maker().shares.push_back({ ":palette", 16, 64, ENDIANNESS_BIG });
	palette_device &pal = r.palette(palette_device::black_t(), 4u);
	pal.set_format(palette_device::xrgb_555_t(), 4);
	ASSERT_EQ(r.run(), 0) << (r.errors.empty() ? "" : r.errors[0]);

	// Entry 20 lies inside the RAM and past the pens, so the value can be read back though it has
	// no pen to update.
	pal.write16(20, 0x7fff);
	EXPECT_EQ(pal.read16(20), 0x7fff);
	pal.write32(1, 0x7fff7fff); // pens 2 and 3 are real
	EXPECT_EQ(color(pal, 3), 0xFFFFFFFFu);
	pal.write32(100, 0xffffffff);
	// Offset 64 is the first byte after the RAM, the edge case for the range check; the 32-bit
	// offset 100 above is far past it.
	pal.write8(64, 0xff);
	EXPECT_EQ(pal.read32(100), 0u);
	EXPECT_EQ(pal.read8(64), 0u);
	// Entry 40 would start at byte 80, also outside the 64 bytes, and reads as 0.
	EXPECT_EQ(pal.read_entry(40), 0u);
	EXPECT_EQ(color(pal, 0), 0xFF000000u);
}

TEST(PaletteDevice, PromInitialiserWeighsTheLowNibble)
{
	palette_rig r;
	// pen 0: red 0x01, green 0x02, blue 0x0c; pen 1: all 0x0f; the high nibbles are ignored
	r.maker().regions.push_back({ ":proms", { 0x01, 0xff, 0x02, 0x0f, 0xfc, 0xef } });
	palette_device &pal = r.palette();
	// The initialiser is a member of the palette itself, so no other device is named. It reads the
	// region set just before, and the pen count tells it where each colour's part begins.
	pal.set_entries(2).set_prom_region(":proms").set_init(&palette_device::palette_init_rgb_444_proms, "palette_device::palette_init_rgb_444_proms");
	ASSERT_EQ(r.run(), 0) << (r.errors.empty() ? "" : r.errors[0]);
	// Set bits add fixed weights: bit 0 is 0x0E, bit 1 is 0x1F, and bits 2 and 3 together 0xD2.
	// All four sum to 0x0E + 0x1F + 0xD2 = 0xFF, so a full nibble is full brightness.
	EXPECT_EQ(color(pal, 0), 0xFF0E1FD2u);
	EXPECT_EQ(color(pal, 1), 0xFFFFFFFFu);
}

TEST(PaletteDevice, ConfigurationErrorsFailTheStart)
{
	struct error_case
	{
		const char *name;
		std::function<void (palette_rig &)> setup;
		// The message without the "Fatal error: " prefix and the line end, which the loop below
		// adds.
		std::string message;
	};
	// Four pens need 3 * 4 = 12 PROM bytes; the size case below depends on that count.
	const auto prom_init = [] (palette_device &pal) {
		pal.set_entries(4).set_init(&palette_device::palette_init_rgb_444_proms, "palette_device::palette_init_rgb_444_proms");
	};
	const error_case cases[] = {
		{ "share without format", [] (palette_rig &r) {
				// The share alone makes the palette look for a format, even though the pen count
				// is set properly.
				r.maker().shares.push_back({ ":palette", 16, 32, ENDIANNESS_BIG });
				r.palette().set_entries(16);
			}, "palette_device(:palette): Palette has memory share but no format specified" },
		{ "memory width not below the share's", [] (palette_rig &r) {
				r.maker().shares.push_back({ ":palette", 16, 32, ENDIANNESS_BIG });
				// set_membits() is for reading a share in narrower units than its own, so a width
				// equal to the share's 16 bits is refused.
				r.palette().set_format(palette_device::xrgb_555_t(), 16).set_membits(16);
			}, "palette_device(:palette): Improper use of MCFG_PALETTE_MEMBITS" },
		{ "endianness with an extension", [] (palette_rig &r) {
				r.maker().shares.push_back({ ":palette", 8, 16, ENDIANNESS_BIG });
				r.maker().shares.push_back({ ":palette_ext", 8, 16, ENDIANNESS_BIG });
				// With an extension the two shares already fix which half is high, leaving no byte
				// order to choose.
				r.palette().set_format(palette_device::xrgb_555_t(), 16).set_endianness(ENDIANNESS_LITTLE);
			}, "palette_device(:palette): Improper use of MCFG_PALETTE_ENDIANNESS" },
		{ "endianness where one element holds an entry", [] (palette_rig &r) {
				r.maker().shares.push_back({ ":palette", 16, 32, ENDIANNESS_BIG });
				// A 16-bit element holds a whole two-byte entry, so even the order the share
				// already has is refused.
				r.palette().set_format(palette_device::xrgb_555_t(), 16).set_endianness(ENDIANNESS_BIG);
			}, "palette_device(:palette): Improper use of MCFG_PALETTE_ENDIANNESS" },
		{ "PROM initialiser without a region tag", [prom_init] (palette_rig &r) {
				// No region tag was given, so the error names the placeholder tag of an unset
				// finder.
				prom_init(r.palette());
			}, "Unable to find color PROM region 'finder_dummy_tag'." },
		{ "PROM region missing", [prom_init] (palette_rig &r) {
				palette_device &pal = r.palette();
				prom_init(pal);
				pal.set_prom_region(":nothere");
			}, "Unable to find color PROM region ':nothere'." },
		{ "PROM region too small", [prom_init] (palette_rig &r) {
				// One byte short of the 12 needed, so the check must compare against the exact
				// size.
				r.maker().regions.push_back({ ":proms", std::vector<std::uint8_t>(11, 0x0f) });
				palette_device &pal = r.palette();
				prom_init(pal);
				pal.set_prom_region(":proms");
			}, "palette_device(:palette): Color PROM region ':proms' has 11 bytes, 4 pens need 12" },
	};
	for (const error_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		palette_rig r;
		c.setup(r);
		// A configuration error ends the start with exit code 3 and does not throw out of run().
		EXPECT_EQ(r.run(), 3);
		// ASSERT, because back() on an empty vector is undefined. The last error line is the one
		// compared, so earlier ones do not affect the result.
		ASSERT_FALSE(r.errors.empty());
		EXPECT_EQ(r.errors.back(), "Fatal error: " + c.message + "\n");
	}
}

TEST(PaletteDevice, NarrowerMemoryWidthReadsTheShareAsBytes)
{
	palette_rig r;
	r.maker().shares.push_back({ ":palette", 16, 8, ENDIANNESS_BIG });
	palette_device &pal = r.palette(palette_device::black_t(), 8u);
	// The share has 16-bit elements, but with membits at 8 its 8 bytes are taken as 8 one-byte
	// entries.
	pal.set_format(palette_device::rgb_332_t(), 8).set_membits(8);
	ASSERT_EQ(r.run(), 0) << (r.errors.empty() ? "" : r.errors[0]);
	EXPECT_EQ(pal.basemem().membits(), 8);
	pal.write8(3, 0xe0);
	EXPECT_EQ(color(pal, 3), 0xFFFF0000u);
	// Pen 2 shares a 16-bit element with pen 3 and must stay black: the update covers one
	// byte-wide unit, not the share's full element.
	EXPECT_EQ(color(pal, 2), 0xFF000000u);
}

// The pens come back with a state load, together with the RAM they were made from.
TEST(PaletteDevice, StateLoadRestoresPensAndRam)
{
	palette_rig r;
	bus_device &cpu = r.bus(ENDIANNESS_BIG, 16, 24, [] (address_map &m) {
		m(0x0000, 0x001f).ram().w(":palette", &palette_device::write16, "palette_device::write16").share(":palette");
	});
	palette_device &pal = r.palette();
	pal.set_format(palette_device::xrgb_555_t(), 16);
	ASSERT_EQ(r.run(), 0) << (r.errors.empty() ? "" : r.errors[0]);
	address_space &space = space_of(cpu);

	space.write_word(2, 0x7fff);
	save_manager &save = r.machine->save();
	// The size is asked for after the start, when the devices have registered what they save.
	std::vector<std::uint8_t> blob(save.state_size());
	ASSERT_EQ(save.write_buffer(blob.data(), blob.size()), STATERR_NONE);

	space.write_word(2, 0x001f);
	// Confirms that the pen really changed after the save, so the white seen after the load can
	// come only from the load.
	ASSERT_EQ(color(pal, 1), 0xFF0000FFu);
	// No palette write follows the load, so the pens have to be restored by it directly, not by
	// the write handler.
	ASSERT_EQ(save.read_buffer(blob.data(), blob.size()), STATERR_NONE);
	EXPECT_EQ(color(pal, 1), 0xFFFFFFFFu);
	EXPECT_EQ(space.read_word(2), 0x7fff);
}

} // anonymous namespace
