// The icon file reader over files made here: header rules, the order of
// detail, the PNG and DIB paths and the directory checks.
#include "frontend/ui/selector/icorender.h"

#include "host/services/osd_file.h"
#include "util/files/core_file.h"

#include "frontend/ui/support/ico_maker.h"
#include "emu/machine/device_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using icotest::ico_bytes;
using icotest::image;
using icotest::png_image;

struct ico_file
{
	explicit ico_file(std::vector<std::uint8_t> bytes) : data(std::move(bytes))
	{
		EXPECT_FALSE(util::core_file::open_ram(data.data(), data.size(), OPEN_FLAG_READ, file));
		// callers may leave the file anywhere
		file->seek(3, SEEK_SET);
	}
	std::vector<std::uint8_t> data;
	util::core_file::ptr file;
};

using loader = std::function<void (util::core_file &, bitmap_argb32 &)>;

const std::vector<std::pair<const char *, loader>> &loaders()
{
	static const std::vector<std::pair<const char *, loader>> all = {
		{ "index 0", [] (util::core_file &f, bitmap_argb32 &b) { ui::render_load_ico(f, 0, b); } },
		{ "first", [] (util::core_file &f, bitmap_argb32 &b) { ui::render_load_ico_first(f, b); } },
		{ "highest", [] (util::core_file &f, bitmap_argb32 &b) { ui::render_load_ico_highest_detail(f, b); } },
	};
	return all;
}

TEST(ico_reader, BadHeadersGiveMinusOneAndEmptyBitmaps)
{
	struct { const char *what; std::uint16_t type; std::uint16_t reserved; std::size_t cut; } const cases[] = {
		{ "type 3", 3, 0, 0 },
		{ "type 0", 0, 0, 0 },
		{ "reserved 1", 1, 1, 0 },
		{ "five bytes", 1, 0, 5 },
	};
	for (const auto &c : cases)
	{
		std::vector<std::uint8_t> bytes = ico_bytes({ png_image(16, 16, 32) }, c.type, c.reserved);
		if (c.cut)
			bytes.resize(c.cut);
		ico_file f(bytes);
		EXPECT_EQ(ui::images_in_ico(*f.file), -1) << c.what;
		for (const auto &l : loaders())
		{
			bitmap_argb32 b(4, 4);
			l.second(*f.file, b);
			EXPECT_FALSE(b.valid()) << c.what << ", " << l.first;
		}
	}
	// the cursor variant is an icon file too
	ico_file cursor(ico_bytes({ png_image(16, 16, 32), png_image(8, 8, 32) }, 2));
	EXPECT_EQ(ui::images_in_ico(*cursor.file), 2);
}

TEST(ico_reader, AllLoadersReadAPngEntry)
{
	ico_file f(ico_bytes({ png_image(24, 20, 32, 0xff336699) }));
	for (const auto &l : loaders())
	{
		bitmap_argb32 b;
		l.second(*f.file, b);
		ASSERT_TRUE(b.valid()) << l.first;
		EXPECT_EQ(b.width(), 24);
		EXPECT_EQ(b.height(), 20);
		EXPECT_EQ(b.pix(5, 5), 0xff336699U);
	}
}

TEST(ico_reader, HighestDetailOrder)
{
	struct { const char *what; std::vector<image> images; int width; std::uint32_t color; } const cases[] = {
		// area first, whatever the depth
		{ "48 at 8 over 32 at 32", { png_image(32, 32, 32, 0xff000001), png_image(48, 48, 8, 0xff000002) }, 48, 0xff000002 },
		// equal area: more bits per pixel
		{ "32 at 32 over 32 at 8", { png_image(32, 32, 8, 0xff000001), png_image(32, 32, 32, 0xff000002) }, 32, 0xff000002 },
		// equal in both: the earlier entry
		{ "earlier of two equal", { png_image(32, 32, 32, 0xff000001), png_image(32, 32, 32, 0xff000002) }, 32, 0xff000001 },
		// size byte 0 is 256
		{ "0 x 0 over 255 x 255", { png_image(255, 255, 32, 0xff000001), png_image(256, 256, 32, 0xff000002) }, 256, 0xff000002 },
	};
	for (const auto &c : cases)
	{
		ico_file f(ico_bytes(c.images));
		bitmap_argb32 b;
		ui::render_load_ico_highest_detail(*f.file, b);
		ASSERT_TRUE(b.valid()) << c.what;
		EXPECT_EQ(b.width(), c.width) << c.what;
		EXPECT_EQ(b.pix(0, 0), c.color) << c.what;
	}
}

TEST(ico_reader, DibEntriesDecodeAtTheDirectoryHeight)
{
	// as high as the directory says, or twice that with its AND mask below
	for (int rows : { 24, 48 })
	{
		image dib;
		dib.width = 24;
		dib.height = 24;
		dib.data = icotest::dib_bytes(24, rows);
		ico_file f(ico_bytes({ dib }));
		bitmap_argb32 b;
		ui::render_load_ico(*f.file, 0, b);
		ASSERT_TRUE(b.valid()) << rows;
		EXPECT_EQ(b.width(), 24) << rows;
		EXPECT_EQ(b.height(), 24) << rows;
	}
}

TEST(ico_reader, FallsBackToTheNextEntry)
{
	// a damaged PNG at the top of the order
	image broken = png_image(64, 64, 32, 0xff000001);
	broken.data[40] ^= 0xff;
	broken.data.resize(broken.data.size() - 12);
	// a DIB whose height is neither the directory's nor twice it
	image tall;
	tall.width = 48;
	tall.height = 48;
	tall.data = icotest::dib_bytes(48, 50);
	// an entry under 10 bytes is tried only as a DIB, and fails
	image tiny = png_image(40, 40, 32);
	tiny.size = 9;
	const image good = png_image(16, 16, 32, 0xff000002);

	ico_file f(ico_bytes({ broken, tall, tiny, good }));
	bitmap_argb32 b;
	ui::render_load_ico_highest_detail(*f.file, b);
	ASSERT_TRUE(b.valid());
	EXPECT_EQ(b.width(), 16);
	EXPECT_EQ(b.pix(0, 0), 0xff000002U);

	ui::render_load_ico_first(*f.file, b);
	ASSERT_TRUE(b.valid());
	EXPECT_EQ(b.width(), 16);

	// alone, each one leaves nothing
	for (const image &bad : { broken, tall, tiny })
	{
		ico_file alone(ico_bytes({ bad }));
		for (const auto &l : loaders())
		{
			bitmap_argb32 none(2, 2);
			l.second(*alone.file, none);
			EXPECT_FALSE(none.valid()) << l.first;
		}
	}
}

TEST(ico_reader, IndexPastTheCountIsReported)
{
	devtest::capture_output log;
	ico_file f(ico_bytes({ png_image(16, 16, 32), png_image(8, 8, 32) }));
	bitmap_argb32 b(2, 2);
	ui::render_load_ico(*f.file, 2, b);
	EXPECT_FALSE(b.valid());
	const std::vector<std::string> verbose = log.on(OSD_OUTPUT_CHANNEL_VERBOSE);
	EXPECT_NE(std::find(verbose.begin(), verbose.end(), "Requested image 2 from ICO file containing 2 images\n"), verbose.end());

	ui::render_load_ico(*f.file, 1, b);
	ASSERT_TRUE(b.valid());
	EXPECT_EQ(b.width(), 8);
}

TEST(ico_reader, ImageInsideTheDirectory)
{
	// entry 0's image offset (10) lies inside the directory
	const image inside = png_image(32, 32, 32, 0xff000001);
	const image after = png_image(16, 16, 32, 0xff000002);
	std::vector<std::uint8_t> bytes = ico_bytes({ inside, after });
	const std::size_t offset_at = 6 + 12;
	bytes[offset_at] = 10;
	bytes[offset_at + 1] = bytes[offset_at + 2] = bytes[offset_at + 3] = 0;
	ico_file f(bytes);

	bitmap_argb32 b(2, 2);
	ui::render_load_ico(*f.file, 0, b);
	EXPECT_FALSE(b.valid());

	ui::render_load_ico_first(*f.file, b);
	ASSERT_TRUE(b.valid());
	EXPECT_EQ(b.width(), 16) << "the first loader skips the entry";

	// the highest-detail loader tries it (bytes of the directory are no
	// PNG) and moves on to the next
	ui::render_load_ico_highest_detail(*f.file, b);
	ASSERT_TRUE(b.valid());
	EXPECT_EQ(b.width(), 16);
}

TEST(ico_reader, HighestDetailTakesAnImageOverlappingTheDirectory)
{
	// two entries counted, but the PNG starts where the second entry would:
	// only the highest-detail loader reads it
	const std::vector<std::uint8_t> png = icotest::png_bytes(32, 32, 0xff000003);
	std::vector<std::uint8_t> bytes;
	icotest::put16(bytes, 0);
	icotest::put16(bytes, 1);
	icotest::put16(bytes, 2);
	bytes.insert(bytes.end(), { 0, 0, 0, 0 });
	icotest::put16(bytes, 1);
	icotest::put16(bytes, 32);
	icotest::put32(bytes, std::uint32_t(png.size()));
	icotest::put32(bytes, 22);
	bytes.insert(bytes.end(), png.begin(), png.end());
	ico_file f(bytes);

	bitmap_argb32 b(2, 2);
	ui::render_load_ico_highest_detail(*f.file, b);
	ASSERT_TRUE(b.valid());
	EXPECT_EQ(b.pix(0, 0), 0xff000003U);
	ui::render_load_ico(*f.file, 0, b);
	EXPECT_FALSE(b.valid());
	ui::render_load_ico_first(*f.file, b);
	EXPECT_FALSE(b.valid());
}

TEST(ico_reader, OffsetsAndSizesPastTheFileEnd)
{
	image past = png_image(64, 64, 32);
	past.offset = 0x7fffffff;
	image huge_size = png_image(48, 48, 32);
	huge_size.size = 0xffffffff;
	const image good = png_image(16, 16, 32, 0xff000002);
	ico_file f(ico_bytes({ past, huge_size, good }));
	bitmap_argb32 b;
	ui::render_load_ico_highest_detail(*f.file, b);
	ASSERT_TRUE(b.valid());
	// the huge size still reaches the PNG, which is whole
	EXPECT_EQ(b.width(), 48);

	// a count the file cannot hold
	std::vector<std::uint8_t> lying = ico_bytes({ good });
	lying[4] = 0xff;
	lying[5] = 0xff;
	ico_file l(lying);
	EXPECT_EQ(ui::images_in_ico(*l.file), 0xffff);
	ui::render_load_ico_highest_detail(*l.file, b);
	EXPECT_FALSE(b.valid());
}

} // namespace
