// SVG screens (keys by title, output switching, batches, interactions and
// the cache), burn-in accumulation and output, and effect overlays.
#include "capture_fixture.h"

#include "emu/machine/emuopts.h"
#include "emu/video/screen.h"
#include "util/files/core_file.h"
#include "util/formats/png.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace screen_svg_test {

using namespace capturetest;
using svg_renderer = screen_device::svg_renderer;

// The default size equals the 64 by 32 bitmaps used below, so shape coordinates are also pixel
// coordinates. The text dies on return, so the renderer must not keep a pointer to it.
std::unique_ptr<svg_renderer> make_svg(const std::string &shapes, int width = 64, int height = 32)
{
	const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">"
			+ shapes + "</svg>";
	return std::make_unique<svg_renderer>(text.data(), text.size(), "svg");
}

std::string rect(int x, int y, int w, int h, const char *colour, const char *title)
{
	std::string s = "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(w)
			+ "\" height=\"" + std::to_string(h) + "\" fill=\"" + colour + "\">";
	// The title is what makes a shape part of a key. With a null title the shape belongs to the
	// background.
	if (title)
		s += std::string("<title>") + title + "</title>";
	return s + "</rect>";
}

bool write_png(const std::filesystem::path &path, int width, int height)
{
	std::filesystem::create_directories(path.parent_path());
	bitmap_argb32 bitmap(width, height);
	bitmap.fill(0x80ff0000);
	util::core_file::ptr file;
	// Opening and writing both return an error that tests true on failure, hence the early false
	// here and the negation at the end.
	if (util::core_file::open(path.string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, file))
		return false;
	return !util::png_write_bitmap(*file, nullptr, bitmap, 0, nullptr);
}

TEST(SvgScreen, KeysByTitleAndOutputs)
{
	auto svg = make_svg(rect(0, 0, 4, 4, "#ff0000", "k0") + rect(10, 0, 4, 4, "#00ff00", "k1") + rect(20, 0, 4, 4, "#0000ff", "k0")
			+ rect(30, 0, 4, 4, "#ffffff", nullptr));
	// Keys are numbered by first appearance of their title, and shapes with equal titles share one
	// key: k0 owns two rectangles, k1 one.
	ASSERT_EQ(svg->key_count(), 2);
	EXPECT_EQ(svg->key_shapes(0).size(), 2U);
	EXPECT_EQ(svg->key_shapes(1).size(), 1U);

	// Any nonzero value switches a key on, not just 1. Names that match no key are ignored.
	svg->output_change("k0", 5);
	EXPECT_TRUE(svg->key_state(0));
	EXPECT_FALSE(svg->key_state(1));
	svg->output_change("nothing", 1);
	EXPECT_TRUE(svg->key_state(0));
	EXPECT_FALSE(svg->key_state(1));
	svg_renderer::output_notifier("k0", 0, svg.get());
	EXPECT_FALSE(svg->key_state(0));

	// the untitled shape is background; switched keys paste their shapes
	bitmap_rgb32 bitmap(64, 32);
	svg->output_change("k0", 1);
	svg->render(bitmap);
	// pix() takes the row first, so this reads x = 31, y = 1, inside the white untitled rectangle.
	EXPECT_EQ(bitmap.pix(1, 31), 0xffffffffU);
	EXPECT_EQ(bitmap.pix(1, 1), 0xffff0000U);
	EXPECT_EQ(bitmap.pix(1, 21), 0xff0000ffU);
	EXPECT_EQ(bitmap.pix(1, 11), 0xff000000U);
}

TEST(SvgScreen, BatchesByBoundingBoxes)
{
	struct row
	{
		const char *what;
		// The first shape covers x 10 to 19. A second one at 21 still counts as touching, although
		// column 20 is free, so the two keys need separate batches: 1 + 2 = 3. At 40 they share
		// one: 1 + 1 = 2.
		int second_x;
		int rasterisations; // background plus batches
	};
	const row rows[] = {
		{ "touching at an edge", 21, 3 },
		{ "far apart", 40, 2 },
	};
	for (const row &r : rows)
	{
		auto svg = make_svg(rect(10, 10, 10, 10, "#ff0000", "a") + rect(r.second_x, 10, 10, 10, "#00ff00", "b"));
		bitmap_rgb32 bitmap(64, 32);
		svg->render(bitmap);
		EXPECT_EQ(svg->last_rasterisations(), r.rasterisations) << r.what;
		EXPECT_EQ(svg->cache().size(), 2U) << r.what;
		EXPECT_EQ(svg->cache()[0].x, 10) << r.what;
		EXPECT_EQ(svg->cache()[0].sx, 10) << r.what;
		EXPECT_EQ(svg->cache()[1].x, r.second_x) << r.what;
	}
}

TEST(SvgScreen, OverlappingKeysGetAnInteraction)
{
	// key 0 lies over key 1 where they meet; pasting key 1 after key 0 alone would show green
	auto svg = make_svg(rect(0, 0, 2, 2, "#ff0000", "a") + rect(20, 10, 20, 20, "#00ff00", "b") + rect(10, 10, 20, 20, "#ff0000", "a"));
	bitmap_rgb32 bitmap(64, 32);
	svg->output_change("a", 1);
	svg->output_change("b", 1);
	svg->render(bitmap);
	// Two entries hold the keys by themselves and the third holds their overlap. The pair is
	// stored with key 0 and names the other key and the overlap's entry. The shapes cover x 10 to
	// 29 and 20 to 39, so the overlap starts at 20 and is 10 wide.
	ASSERT_EQ(svg->cache().size(), 3U);
	ASSERT_EQ(svg->cache()[0].pairs.size(), 1U);
	EXPECT_EQ(svg->cache()[0].pairs[0].key, 1);
	EXPECT_EQ(svg->cache()[0].pairs[0].cache_entry, 2);
	EXPECT_EQ(svg->cache()[2].x, 20);
	EXPECT_EQ(svg->cache()[2].sx, 10);
	EXPECT_EQ(bitmap.pix(15, 25), 0xffff0000U);
	EXPECT_EQ(bitmap.pix(15, 35), 0xff00ff00U);
	EXPECT_EQ(bitmap.pix(15, 15), 0xffff0000U);

	svg->output_change("a", 0);
	svg->render(bitmap);
	// With key 0 off the overlap image must not be pasted, so key 1 shows its own green there.
	EXPECT_EQ(bitmap.pix(15, 25), 0xff00ff00U);
	EXPECT_EQ(bitmap.pix(15, 15), 0xff000000U);

	// same size: no rebuild; a new size: one
	EXPECT_EQ(svg->cache_rebuilds(), 1);
	bitmap_rgb32 bigger(128, 64);
	svg->render(bigger);
	EXPECT_EQ(svg->cache_rebuilds(), 2);
	// At double size this pixel corresponds to x = 25, y = 15. It is green because key states
	// outlive the cache rebuild.
	EXPECT_EQ(bigger.pix(30, 50), 0xff00ff00U);
}

TEST(SvgScreen, PixelsBecomeOpaqueOverBlack)
{
	// bytes red, green, blue, alpha
	EXPECT_EQ(svg_renderer::opaque_pixel(0x800000ffU), 0xff800000U);
	// Full alpha leaves the levels alone and just swaps red and blue. In the case above, red 255
	// at alpha 0x80 becomes 0x80.
	EXPECT_EQ(svg_renderer::opaque_pixel(0xff123456U), 0xff563412U);
	EXPECT_EQ(svg_renderer::opaque_pixel(0x00ffffffU), 0xff000000U);
}

TEST(SvgScreen, SizelessImageDrawsBackgroundOnly)
{
	// Without size attributes the image takes the shapes' bounds, which two
	// vertical strokes give no width: the scale is 0, so neither the red key
	// nor the white untitled stroke shows over the black background.
	const std::string text = "<svg>"
			"<path d=\"M5 0 L5 5\" fill=\"none\" stroke=\"#ff0000\" stroke-width=\"4\"><title>k</title></path>"
			"<path d=\"M5 5 L5 10\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"4\"/>"
			"</svg>";
	svg_renderer svg(text.data(), text.size(), "svg");
	bitmap_rgb32 bitmap(16, 16);
	// The fill is not black, so a pixel that render() failed to write would be counted below.
	bitmap.fill(0xff123456);
	svg.output_change("k", 1);
	svg.render(bitmap);
	EXPECT_EQ(svg.key_count(), 1);
	int others = 0;
	for (int y = 0; y < 16; y++)
		for (int x = 0; x < 16; x++)
			others += bitmap.pix(y, x) != 0xff000000U;
	EXPECT_EQ(others, 0);
}

TEST(BurnIn, AccumulatorSize)
{
	struct row
	{
		const char *snapsize;
		int width, height;
	};
	// A size is used only if both numbers are positive. Zero, negative, unreadable and empty
	// values all fall back to 300 by 300.
	const row rows[] = {
		{ "200x100", 200, 100 },
		{ "0x5", 300, 300 },
		{ "abc", 300, 300 },
		{ "", 300, 300 },
		{ "-200x100", 300, 300 },
	};
	for (const row &r : rows)
	{
		capture_machine m(&one_screen, [&] (emu_options &o) {
			o.set_int_value("burnin", 1);
			o.set_value("snapsize", r.snapsize);
		});
		ASSERT_TRUE(m.started);
		const bitmap_ind64 &acc = m.rig->device<screen_device>("screen").burnin();
		EXPECT_EQ(acc.width(), r.width) << r.snapsize;
		EXPECT_EQ(acc.height(), r.height) << r.snapsize;
	}
}

TEST(BurnIn, UniformPictureWritesNothing)
{
	g_split = false;
	capture_machine m(&one_screen, [] (emu_options &o) { o.set_int_value("burnin", 1); });
	ASSERT_TRUE(m.started);
	m.run_frames(3);
	// The burn-in picture is written on machine exit, so this call has to come before the file
	// check. With no difference between pixels there is nothing to show and no file appears.
	m.machine().retro_machineexit();
	EXPECT_FALSE(std::filesystem::exists(m.snaps() / "cdimono1/burnin-screen.png"));
}

TEST(BurnIn, MostLitIsBlack)
{
	g_fill = 0xffffffff;
	g_split = true;
	capture_machine m(&one_screen, [] (emu_options &o) {
		o.set_int_value("burnin", 1);
		// The snapshot size sets both the accumulator and the PNG, so the same coordinates can be
		// checked in each.
		o.set_value("snapsize", "64x32");
	});
	ASSERT_TRUE(m.started);
	m.run_frames(3);
	const bitmap_ind64 &acc = m.rig->device<screen_device>("screen").burnin();
	EXPECT_GT(acc.pix(10, 5), 0U);
	EXPECT_EQ(acc.pix(10, 60), 0U);
	m.machine().retro_machineexit();
	// These globals are shared with the other tests and are put back once the frames have been
	// drawn.
	g_split = false;
	g_fill = 0xff204080;

	util::core_file::ptr file;
	ASSERT_FALSE(util::core_file::open((m.snaps() / "cdimono1/burnin-screen.png").string(), OPEN_FLAG_READ, file));
	bitmap_argb32 image;
	ASSERT_FALSE(util::png_read_bitmap(*file, image));
	EXPECT_EQ(image.width(), 64);
	EXPECT_EQ(image.height(), 32);
	// The output is inverted: the most exposed pixel becomes black, and the one that was never lit
	// becomes white.
	EXPECT_EQ(image.pix(10, 5), 0xff000000U);
	EXPECT_EQ(image.pix(10, 60), 0xffffffffU);
}

TEST(EffectOverlay, LoadsTheNamedPng)
{
	struct row
	{
		const char *effect;
		const char *file;
		int width; // 0: nothing loaded
	};
	// The extension is replaced from the last dot on, or added if there is none, so "a.b.c" loads
	// a.b.png. The two pictures differ in width, which tells the test which one was loaded.
	const row rows[] = {
		{ "scan", "scan.png", 8 },
		{ "scan.png", "scan.png", 8 },
		{ "a.b.c", "a.b.png", 4 },
		{ "missing", nullptr, 0 },
	};
	for (const row &r : rows)
	{
		savetest::scratch_dir art;
		ASSERT_TRUE(write_png(art.path / "scan.png", 8, 2));
		ASSERT_TRUE(write_png(art.path / "a.b.png", 4, 2));
		capture_machine m(&one_screen, [&] (emu_options &o) {
			o.set_value("artpath", art.path.string());
			o.set_value("effect", r.effect);
		});
		ASSERT_TRUE(m.started);
		screen_device &screen = m.rig->device<screen_device>("screen");
		EXPECT_EQ(screen.effect_overlay().width(), r.width) << r.effect;
		if (!r.file)
		{
			// A missing picture is not fatal: the machine still starts, the overlay stays empty
			// and exactly one warning is given.
			ASSERT_EQ(m.warnings().size(), 1U) << r.effect;
			EXPECT_EQ(m.warnings()[0], "Unable to load effect PNG file 'missing.png'\n");
		}
		else
		{
			EXPECT_TRUE(m.warnings().empty()) << r.effect;
		}
	}
}

} // namespace screen_svg_test
