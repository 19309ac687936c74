// The tilemap device: its record, the checks of its start, the deferred
// start behind its decoder, the configured transparent pen, the video RAM
// shares and the tiles its write handlers mark; and the typed finders of
// tilemaps and graphics decoders.
#include "tilemap_fixture.h"

#include "emu/emu_exception.h"
#include "emu/memory/emumem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using tmtest::maprig;

namespace {

// Checks how a tilemap device is configured, started and written to, through a rig that joins one
// device to the fixture's machine, decoder and screen. A test builds the rig, changes the
// configuration or allocates shares, then calls start(), which starts the decoder, resolves the
// finders and then starts the device. The write tests go on with pixmap_update(), so that whatever
// dirty() reports afterwards was marked by the write. The last tests turn to which manager holds
// the device's map and to the finders that look a device up by type.
struct devrig
{
	// Stands before dev, because dev is bound to a device that the constructor adds to this rig's
	// tree.
	maprig m;
	tilemap_device &dev;

	devrig() : dev(m.r.t.add<tilemap_device>(m.r.t.root(), "tmap"))
	{
		dev.set_gfxdecode(":gfx");
		dev.info_callback() = m.info();
		dev.set_layout(SCAN_ROWS, 8, 8);
		dev.set_tile_size(8, 8);
		dev.set_machine(*m.r.machine);
	}

	// The name is the full tag with its leading colon. A share of width 8 and 0x100 bytes takes
	// offsets 0 to 0xff.
	void share(const char *name, std::uint8_t width, std::uint32_t bytes)
	{
		m.r.machine->memory().share_alloc(dev, name, width, bytes, ENDIANNESS_LITTLE);
	}

	// the decoder started, the device's finders resolved and the device started
	void start()
	{
		// Guarded so that a second start() on the same rig does not start the decoder again.
		if (!m.gfx.started())
			m.gfx.start();
		// A failed ASSERT leaves this function but not the calling test, which then goes on with a
		// device that was not started.
		ASSERT_TRUE(dev.findit(nullptr));
		dev.start();
	}

	// memory indexes whose tiles are dirty after a clean update
	std::set<std::uint32_t> dirty() const
	{
		std::set<std::uint32_t> result;
		// An index that no tile shows maps to 0xffffffff and has to be skipped first, since
		// tile_state() takes a logical index.
		for (std::uint32_t i = 0; i < dev.memory_table_size(); i++)
			if (dev.memory_to_logical(i) != 0xffffffff && dev.tile_state(dev.memory_to_logical(i)) == TILE_STATE_DIRTY)
				result.insert(i);
		return result;
	}
};

// Turns the fatal error into its text, so that a check is one string comparison; a missing error
// shows up as "(no error)". Exceptions of other types are not caught here.
std::string tilemap_fatal_text(const std::function<void()> &f)
{
	try
	{
		f();
	}
	catch (const emu_fatalerror &e)
	{
		return e.what();
	}
	return "(no error)";
}

} // anonymous namespace

TEST(TilemapDevice, RecordsOfTheTilemapAndTheDecoder)
{
	EXPECT_STREQ(TILEMAP.shortname(), "tilemap");
	EXPECT_STREQ(TILEMAP.fullname(), "Tilemap");
	EXPECT_STREQ(TILEMAP.source(), "src/emu/tilemap");
	EXPECT_STREQ(GFXDECODE.shortname(), "gfxdecode");
	EXPECT_STREQ(GFXDECODE.fullname(), "gfxdecode");
	EXPECT_STREQ(GFXDECODE.source(), "src/emu/drawgfx");
}

TEST(TilemapDevice, StartNeedsItsCallbacks)
{
	{
		devrig d;
		// A delegate that is bound to a device but was given no function counts as no callback.
		d.dev.info_callback() = tilemap_get_info_delegate(d.m.r.t.root());
		EXPECT_EQ(tilemap_fatal_text([&] { d.start(); }), "Tilemap device ':tmap' has no get info callback!");
	}
	{
		devrig d;
		// The form without a mapper drops the SCAN_ROWS chosen by the rig.
		d.dev.set_layout(8, 8);
		EXPECT_EQ(tilemap_fatal_text([&] { d.start(); }), "Tilemap device ':tmap' has no mapper callback!");
		// The failed start has put nothing into the machine's list.
		EXPECT_EQ(d.m.r.machine->tilemap().count(), 0);
	}
	{
		// a custom mapper is needed only without a standard one
		devrig d;
		// Row order written out: column 3 of row 2 gives 2 × 8 + 3 = 19.
		d.dev.mapper_callback().set([](std::uint32_t c, std::uint32_t r, std::uint32_t, std::uint32_t) { return r * 8 + c; }, "mapper");
		d.dev.set_layout(8, 8);
		d.start();
		EXPECT_EQ(d.m.r.machine->tilemap().count(), 1);
	}
}

TEST(TilemapDevice, WaitsForItsDecoder)
{
	devrig d;
	// Resolved by hand first, so that the exception below comes from the decoder that is not yet
	// started and not from an unresolved finder.
	ASSERT_TRUE(d.dev.findit(nullptr));
	EXPECT_THROW(d.dev.start(), device_missing_dependencies);
	EXPECT_EQ(d.m.r.machine->tilemap().count(), 0);
	d.start();
	EXPECT_EQ(d.m.r.machine->tilemap().count(), 1);
	// The device has both device_t and tilemap_t as bases, which may lie at different addresses;
	// the cast picks the base that the list points to.
	EXPECT_EQ(d.m.r.machine->tilemap().first(), static_cast<tilemap_t *>(&d.dev));
	EXPECT_EQ(d.dev.as_device(), static_cast<device_t *>(&d.dev));
	EXPECT_EQ(d.dev.cols(), 8u);
	EXPECT_EQ(d.dev.tilewidth(), 8);
	// The start that threw used up no number: the first map still gets index 1.
	EXPECT_EQ(d.dev.save_index(), 1);
}

TEST(TilemapDevice, ConfiguredTransparentPen)
{
	devrig d;
	d.dev.set_configured_transparent_pen(5);
	d.start();
	// By the end of start() pen 5 is transparent in group 0 alone; its neighbour pen 4 and pen 5
	// of group 1 keep layer 0.
	EXPECT_EQ(d.dev.pen_flags(0, 5), 0);
	EXPECT_EQ(d.dev.pen_flags(0, 4), PIXF_LAYER0);
	EXPECT_EQ(d.dev.pen_flags(1, 5), PIXF_LAYER0);
}

TEST(TilemapDevice, WritesMarkTheEntriesTheyTouch)
{
	struct row { const char *what; std::uint8_t width; int entry; offs_t offset; std::set<std::uint32_t> marked; };
	// The bytes a write covers, divided by the entry size, give the entries marked. A 16-bit write
	// at offset 3 covers bytes 6 and 7: entry 3 at size 2, entries 6 and 7 at size 1. An 8-bit
	// write at offset 5 lies in entry 5 / 2 = 2 at size 2.
	const row rows[] = {
		{ "8-bit, size 1", 8, 1, 5, { 5 } },
		{ "8-bit, size 2", 8, 2, 5, { 2 } },
		{ "16-bit, size 2", 16, 2, 3, { 3 } },
		{ "16-bit, size 1", 16, 1, 3, { 6, 7 } },
		{ "32-bit, size 4", 32, 4, 3, { 3 } },
		{ "32-bit, size 2", 32, 2, 3, { 6, 7 } },
		{ "32-bit, size 1", 32, 1, 3, { 12, 13, 14, 15 } },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.what);
		devrig d;
		d.dev.set_bytes_per_entry(r.entry);
		d.share(":tmap", r.width, 0x100);
		d.start();
		// A new map is wholly dirty; without this update the marks of the write could not be told
		// apart.
		d.dev.pixmap_update();
		ASSERT_TRUE(d.dirty().empty());
		std::uint8_t *const ram = static_cast<std::uint8_t *>(d.dev.basemem().base());
		ASSERT_NE(ram, nullptr);
		switch (r.width)
		{
		case 8: d.dev.write8(r.offset, 0x5a); break;
		case 16: d.dev.write16(r.offset, 0x5a5a, 0x00ff); break;
		default: d.dev.write32(r.offset, 0x5a5a5a5a, 0x0000ffff); break;
		}
		// The mask limits the bits stored, not the entries marked: 0x0000ffff lets two bytes
		// through, yet the last row expects all of 12 to 15.
		EXPECT_EQ(d.dirty(), r.marked);
		// only the masked bits change, in host order
		if (r.width == 16)
		{
			std::uint16_t word;
			std::memcpy(&word, ram + r.offset * 2, 2);
			EXPECT_EQ(word, 0x005a);
		}
		else if (r.width == 32)
		{
			std::uint32_t word;
			std::memcpy(&word, ram + r.offset * 4, 4);
			EXPECT_EQ(word, 0x00005a5au);
		}
		else
		{
			EXPECT_EQ(ram[r.offset], 0x5a);
		}
	}
}

TEST(TilemapDevice, WriteToAnEntryNoTileUsesChangesOnlyTheRam)
{
	devrig d;
	// tiles show even entries only
	d.dev.mapper_callback().set([](std::uint32_t c, std::uint32_t r, std::uint32_t, std::uint32_t) { return (r * 8 + c) * 2; }, "mapper");
	d.dev.set_layout(8, 8);
	d.dev.set_bytes_per_entry(1);
	d.share(":tmap", 8, 0x100);
	d.start();
	d.dev.pixmap_update();
	// Entry 3 is odd, so no tile shows it: the byte is stored and the map stays clean.
	d.dev.write8(3, 0x77);
	EXPECT_TRUE(d.dev.nothing_dirty());
	EXPECT_EQ(static_cast<std::uint8_t *>(d.dev.basemem().base())[3], 0x77);
	// and one past the share writes nothing
	d.dev.write8(0x100, 0x77);
	// A write to a used entry shows that marking still works: entry 2 is the tile at column 1 of
	// row 0, and the only one dirty.
	d.dev.write8(2, 0x77);
	EXPECT_EQ(d.dirty(), std::set<std::uint32_t>{ 2 });
}

TEST(TilemapDevice, SharesAndTheirChecks)
{
	{
		// the extension alone is not looked for
		devrig d;
		d.share(":tmap_ext", 8, 0x40);
		d.start();
		EXPECT_EQ(d.dev.basemem().base(), nullptr);
		EXPECT_EQ(d.dev.extmem().base(), nullptr);
		// Starting without a share is allowed; the first write is what fails.
		EXPECT_EQ(tilemap_fatal_text([&] { d.dev.write8(0, 1); }), "Tilemap device ':tmap' has no video RAM to write");
	}
	{
		devrig d;
		d.dev.set_bytes_per_entry(2);
		d.share(":tmap", 16, 0x80);
		d.share(":tmap_ext", 16, 0x80);
		d.start();
		ASSERT_NE(d.dev.extmem().base(), nullptr);
		d.dev.pixmap_update();
		// An extension write marks the entry with the same number as a base write would, and
		// leaves the base share as it was.
		d.dev.write16_ext(4, 0x1234);
		EXPECT_EQ(d.dirty(), std::set<std::uint32_t>{ 4 });
		EXPECT_EQ(static_cast<std::uint16_t *>(d.dev.extmem().base())[4], 0x1234);
		EXPECT_EQ(static_cast<std::uint16_t *>(d.dev.basemem().base())[4], 0);
	}
	{
		devrig d;
		// The rig sets no entry size, and that matters only once a base share exists: the first
		// block above starts without one.
		d.share(":tmap", 8, 0x40);
		EXPECT_EQ(tilemap_fatal_text([&] { d.start(); }), "Tilemap device ':tmap' has video RAM but an entry size of 0");
	}
}

TEST(TilemapDevice, ManagerLeavesTheDevicesTilemap)
{
	devrig d;
	d.start();
	// A second manager over the same machine, so that its destruction can be watched while the
	// machine's own manager lives on.
	auto manager = std::make_unique<tilemap_manager>(*d.m.r.machine);
	tilemap_get_info_delegate info(d.m.r.t.root());
	info.set([](tilemap_t &, tile_data &, std::uint32_t) {}, "info");
	manager->create(d.m.gfx, info, SCAN_ROWS, 8, 8, 2, 2);
	manager->create(d.m.gfx, info, SCAN_ROWS, 8, 8, 2, 2);
	EXPECT_EQ(manager->count(), 2);
	manager.reset();
	// the machine's own manager still holds the device's map
	EXPECT_EQ(d.m.r.machine->tilemap().first(), static_cast<tilemap_t *>(&d.dev));
}

namespace {

// Runs one device type through a tag that belongs to another type, a tag that belongs to nothing,
// and the right device found by tag and by object.
template <class Target>
void check_finders(device_t &owner, device_t &target, const char *target_tag, const char *other_tag, const char *other_type)
{
	{
		devtest::capture_output out;
		// A required finder treats a device of the wrong type as missing: it warns with the actual
		// type, reports an error and stays null.
		device_finder<Target, true> wrong(owner, other_tag);
		EXPECT_FALSE(wrong.findit(nullptr));
		EXPECT_EQ(wrong.target(), nullptr);
		const std::vector<std::string> warnings = out.on(OSD_OUTPUT_CHANNEL_WARNING);
		ASSERT_FALSE(warnings.empty());
		EXPECT_EQ(warnings[0], std::string("Device '") + other_tag + "' found but is of incorrect type (actual type is " + other_type + ")\n");
		EXPECT_FALSE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	}
	{
		devtest::capture_output out;
		// An optional finder counts a missing device as success and prints nothing.
		device_finder<Target, false> none(owner, "nothing");
		EXPECT_TRUE(none.findit(nullptr));
		EXPECT_EQ(none.target(), nullptr);
		EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_WARNING).empty());
		EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	}
	{
		device_finder<Target, true> named(owner, target_tag);
		EXPECT_TRUE(named.findit(nullptr));
		EXPECT_EQ(named.target(), &target);
		// The dummy tag names no device, so this one can resolve only through the tag that
		// set_tag() takes from the object.
		device_finder<Target, true> self(owner, finder_base::DUMMY_TAG);
		self.set_tag(static_cast<Target &>(target));
		EXPECT_TRUE(self.findit(nullptr));
		EXPECT_EQ(self.target(), &target);
		EXPECT_TRUE(self.resolved());
	}
}

} // anonymous namespace

TEST(TilemapDevice, TypedFinders)
{
	devrig d;
	device_t &root = d.m.r.t.root();
	check_finders<gfxdecode_device>(root, d.m.gfx, "gfx", "palette", d.m.r.pal.name());
	check_finders<tilemap_device>(root, d.dev, "tmap", "gfx", "gfxdecode");
}
