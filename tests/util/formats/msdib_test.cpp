/*
 * Feeds built BMP files and icon DIBs to the reader and compares status, pixels and verbose
 * messages with tables of expected results. The dib_image helpers bend single header fields,
 * decode and verify wrap the bytes in a memory-backed file, and a log recorder in each result
 * catches what the reader reports. The last test turns to sizes: headers that claim more than the
 * stream holds, and a bitmap too large to allocate, served by a stream that makes up its bytes.
 */
#include "util/formats/dib_builder.h"
#include "util/archive/archive_test_support.h"

#include "util/files/core_file.h"
#include "util/formats/msdib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using util::msdib_status;
using test::bytes;
using test::dib_image;

// The recorder is a member, so it exists before decode runs and starts empty for each new object;
// the checks on the number of messages rely on that.
struct decoded
{
	msdib_status status;
	bitmap_argb32 bitmap;
	test::log_recorder log;
};

// As a BMP file, or (dirheight given) as an icon's DIB.
void decode(bytes const &data, decoded &out, int dirheight = -1)
{
	// ASSERT_FALSE can be used only in a function returning void, which is why the result goes out
	// through a parameter. For an icon, the whole data size and the directory's height are passed
	// along.
	util::core_file::ptr f;
	ASSERT_FALSE(util::core_file::open_ram(data.data(), data.size(), OPEN_FLAG_READ, f));
	out.status = dirheight < 0
			? util::msdib_read_bitmap(*f, out.bitmap)
			: util::msdib_read_bitmap_data(*f, out.bitmap, std::uint32_t(data.size()), std::uint32_t(dirheight));
}

msdib_status verify(bytes const &data)
{
	util::core_file::ptr f;
	EXPECT_FALSE(util::core_file::open_ram(data.data(), data.size(), OPEN_FLAG_READ, f));
	return util::msdib_verify_header(*f);
}

// Lets a test demand an exact number of verbose messages, so that a repeated or unexpected one
// fails too.
std::size_t verbose_lines(test::log_recorder const &log)
{
	return std::size_t(std::count_if(log.lines.begin(), log.lines.end(), [] (auto const &l) { return l.channel == OSD_OUTPUT_CHANNEL_VERBOSE; }));
}

// The rows must come already padded to 4 bytes each. The used count is stored as given and may
// differ from the entries in the table.
dib_image indexed(std::uint16_t bpp, std::uint32_t used, bytes table, bytes rows, std::int32_t width = 2, std::int32_t height = 1)
{
	dib_image d;
	d.bpp = bpp;
	d.colors_used = used;
	d.width = width;
	d.height = height;
	d.table = std::move(table);
	d.rows = std::move(rows);
	return d;
}

dib_image masked16(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint16_t bpp = 16)
{
	dib_image d;
	// The 40 bytes of common fields and four 4-byte masks make 56, so the masks are written in
	// full. The alpha mask stays 0, and the pixels are expected opaque.
	d.header_size = 56;
	d.bpp = bpp;
	d.compression = 3;
	d.masks[0] = r;
	d.masks[1] = g;
	d.masks[2] = b;
	d.width = 2;
	d.height = 1;
	d.rows = { 0x00, 0xF8, 0xE0, 0x07 };   // 0xF800, 0x07E0
	return d;
}

TEST(msdib, depths_headers_and_statuses)
{
	struct row_case
	{
		char const *name;
		bytes file;
		int dirheight;                     // -1: a BMP file
		msdib_status status;
		std::vector<std::uint32_t> pixels; // top row first, empty: not checked
		char const *message;               // verbose text expected, or null for none
	};

	// The header claims 16 entries but the table has the two that 1 bpp can address. Row byte 0x80
	// starts with bits 1, 0, so entry 1 comes first.
	dib_image const one_bpp = indexed(1, 16, test::colour_table({ 0x102030, 0xA0B0C0 }), { 0x80, 0, 0, 0 });
	dib_image const eight_bpp = [] {
		bytes table;
		for (int i = 0; i < 16; ++i)
			test::append(table, test::colour_table({ std::uint32_t(i * 0x010101) }));
		// Index 15 is the last entry; 200 lies past the 16 entries and must give a fully
		// transparent 0 and a message, not a failure.
		return indexed(8, 16, table, { 15, 200, 0, 0 });
	}();
	dib_image plain16;
	plain16.bpp = 16;
	plain16.height = 1;
	// Stored low byte first: 0x7FFF and 0x4210. A 5-bit 16 widens to 0x84, which is 16 * 8 plus
	// its top bits, 4.
	plain16.rows = { 0xFF, 0x7F, 0x10, 0x42 };   // 31,31,31 and 16,16,16
	dib_image fields40 = masked16(0xF800, 0x07E0, 0x001F);
	// Cutting the header to 40 bytes drops the masks while the compression field still asks for
	// them.
	fields40.header_size = 40;
	dib_image h64 = test::small_rgb_dib();
	h64.header_size = 64;
	dib_image h124 = test::small_rgb_dib();
	h124.header_size = 124;
	// The builder fills bytes 56 to 123 with this value, 68 in all, and the reader must pass over
	// them to reach the rows.
	h124.filler = 0xEE;
	// Row byte 0x40 starts with bits 0, 1. The 12-byte header has no field for the colour count,
	// and its table entries have no reserved byte.
	dib_image core = indexed(1, 0, test::colour_table({ 0x112233, 0x445566 }, 3), { 0x40, 0, 0, 0 });
	core.header_size = 12;
	dib_image flipped = test::small_rgb_dib();
	// A negative height means the top row is stored first. Swapping the two 8-byte rows keeps the
	// picture the same, so the expected pixels match those of the bottom-up case.
	flipped.height = -2;
	std::swap_ranges(flipped.rows.begin(), flipped.rows.begin() + 8, flipped.rows.begin() + 8);
	dib_image icon = test::small_rgb_dib();
	icon.bpp = 32;
	// An icon's height counts the colour rows and the AND mask together: 4 for a picture 2 high.
	// All four colours have a zero top byte, yet pixels outside the mask are expected opaque; a
	// set mask bit clears the alpha and keeps the colour.
	icon.height = 4;
	icon.rows.clear();
	for (std::uint32_t c : { 0x0000FFu, 0x00FF00u, 0xFF0000u, 0xFFFFFFu })
		test::put32(icon.rows, c);
	icon.and_mask = { 0x40, 0, 0, 0,  0x80, 0, 0, 0 };   // bottom: right pixel; top: left pixel
	dib_image icon_plain = test::small_rgb_dib();
	dib_image noncontig = masked16(0x0F0F, 0, 0);
	// The pixels are 0x0F00 and 0x050F. Only bits 8 to 11 count, giving 0xF and 0x5, widened to
	// 0xFF and 0x55; the low 0xF of the second pixel must not change its red.
	noncontig.rows = { 0x00, 0x0F, 0x0F, 0x05 };   // the low run of the mask is not used

	// For the icon of another height, the stored 4 is neither the directory's 3 nor twice that, so
	// it fits neither with nor without a mask.
	std::vector<row_case> const cases = {
		{ "1 bpp reads two entries", one_bpp.bmp(), -1, msdib_status::OK, { 0xFFA0B0C0, 0xFF102030 }, "oversized palette with 16 entries for 1 bits per pixel" },
		{ "8 bpp out of range", eight_bpp.bmp(), -1, msdib_status::OK, { 0xFF0F0F0F, 0 }, "out-of-range color 200 at (1, 0) with 16 palette entries" },
		{ "16 bpp plain is 5-5-5", plain16.bmp(), -1, msdib_status::OK, { 0xFFFFFFFF, 0xFF848484 }, nullptr },
		{ "5-6-5 fields", masked16(0xF800, 0x07E0, 0x001F).bmp(), -1, msdib_status::OK, { 0xFFFF0000, 0xFF00FF00 }, nullptr },
		{ "5-6-5 fields at 8 bpp", masked16(0xF800, 0x07E0, 0x001F, 8).bmp(), -1, msdib_status::CORRUPT, {}, nullptr },
		{ "fields in a 40-byte header", fields40.bmp(), -1, msdib_status::CORRUPT, {}, "specifies bit masks but is too small (size 40)" },
		{ "64-byte header", h64.bmp(), -1, msdib_status::UNSUPPORTED, {}, nullptr },
		{ "124-byte header skips 68", h124.bmp(), -1, msdib_status::OK, { 0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00 }, nullptr },
		{ "core header, 3-byte entries", core.bmp(), -1, msdib_status::OK, { 0xFF112233, 0xFF445566 }, nullptr },
		{ "negative height", flipped.bmp(), -1, msdib_status::OK, { 0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00 }, nullptr },
		{ "icon with AND mask", icon.dib(), 2, msdib_status::OK, { 0x00FF0000, 0xFFFFFFFF, 0xFF0000FF, 0x0000FF00 }, nullptr },
		{ "icon without mask", icon_plain.dib(), 2, msdib_status::OK, { 0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00 }, nullptr },
		{ "icon of another height", icon.dib(), 3, msdib_status::UNSUPPORTED, {}, "height 4 doesn't match directory height 3 with or without AND mask" },
		{ "non-contiguous mask", noncontig.bmp(), -1, msdib_status::OK, { 0xFFFF0000, 0xFF550000 }, "non-contiguous channel masks 0xf0f | 0x0 | 0x0 | 0x0" },
	};

	for (row_case const &c : cases)
	{
		SCOPED_TRACE(c.name);
		decoded d;
		decode(c.file, d, c.dirheight);
		EXPECT_EQ(unsigned(d.status), unsigned(c.status));
		if (c.message)
		{
			EXPECT_TRUE(d.log.has(c.message, OSD_OUTPUT_CHANNEL_VERBOSE)) << d.log.all();
			// One message per image, however many pixels it has.
			EXPECT_EQ(verbose_lines(d.log), 1U);
		}
		else
		{
			EXPECT_EQ(verbose_lines(d.log), 0U) << d.log.all();
		}
		// After a failed decode there may be no bitmap to index; the status check above has
		// already reported it.
		if (c.pixels.empty() || d.status != msdib_status::OK)
			continue;
		// The size must match before the loop, which uses it to index the expected pixels.
		ASSERT_EQ(std::size_t(d.bitmap.width()) * std::size_t(d.bitmap.height()), c.pixels.size());
		for (int y = 0; y < d.bitmap.height(); ++y)
			for (int x = 0; x < d.bitmap.width(); ++x)
				EXPECT_EQ(d.bitmap.pix(y, x), c.pixels[std::size_t(y * d.bitmap.width() + x)]) << x << "," << y;
	}
}

TEST(msdib, oversized_palette_is_told_and_read)
{
	bytes table;
	for (int i = 0; i < 5; ++i)
		test::append(table, test::colour_table({ std::uint32_t(0x10 * i) }));
	// Byte 0x1B is 00 01 10 11 in bits. The fifth entry lies between the four usable ones and the
	// row; taken for the row, its first byte 0x40 would make the last pixel entry 0 instead of
	// entry 3.
	dib_image d = indexed(2, 5, table, { 0x1B, 0, 0, 0 }, 4);   // 0, 1, 2, 3
	decoded out;
	decode(d.bmp(), out);
	ASSERT_EQ(unsigned(out.status), unsigned(msdib_status::OK));
	EXPECT_TRUE(out.log.has("oversized palette with 5 entries for 2 bits per pixel"));
	EXPECT_EQ(out.bitmap.pix(0, 3), 0xFF000030U);
}

TEST(msdib, file_header_checks)
{
	bytes const good = test::small_rgb_dib().bmp();
	bytes ba = good;
	ba[1] = 'A';
	dib_image const small = test::small_rgb_dib();
	// The good file has 14 + 40 + 16 = 70 bytes. Size or offset 25 is one less than the file
	// header and the smallest DIB header need (14 + 12), and 200 is past the end. The
	// one-byte-short case keeps all 70 bytes but claims 69, so the claimed size alone must stop
	// it.
	struct { char const *name; bytes file; msdib_status read, verify; } const cases[] = {
		{ "good", good, msdib_status::OK, msdib_status::OK },
		{ "BA", ba, msdib_status::BAD_SIGNATURE, msdib_status::BAD_SIGNATURE },
		{ "file size 25", small.bmp(25), msdib_status::CORRUPT, msdib_status::CORRUPT },
		{ "offset past the size", small.bmp(0, 200), msdib_status::CORRUPT, msdib_status::CORRUPT },
		{ "offset 25", small.bmp(0, 25), msdib_status::CORRUPT, msdib_status::CORRUPT },
		{ "one byte short", small.bmp(std::uint32_t(good.size() - 1)), msdib_status::TRUNCATED, msdib_status::TRUNCATED },
		{ "14 bytes", bytes(good.begin(), good.begin() + 14), msdib_status::TRUNCATED, msdib_status::TRUNCATED },
		{ "13 bytes", bytes(good.begin(), good.begin() + 13), msdib_status::TRUNCATED, msdib_status::TRUNCATED },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.name);
		decoded d;
		decode(c.file, d);
		EXPECT_EQ(unsigned(d.status), unsigned(c.read));
		EXPECT_EQ(unsigned(verify(c.file)), unsigned(c.verify));
	}
}

TEST(msdib, core_header_needs_only_its_own_bytes)
{
	// the 12-byte header counts as 12 bytes in the size checks, not as the 40 of the form it becomes
	dib_image core = indexed(1, 0, test::colour_table({ 0x112233, 0x445566 }, 3), { 0x40, 0, 0, 0 });
	// The file is 14 + 12 + 6 + 4 = 36 bytes and the bare DIB 22, so counting the header as 40
	// would make both look truncated.
	core.header_size = 12;
	EXPECT_EQ(unsigned(verify(core.bmp())), unsigned(msdib_status::OK));
	decoded d;
	decode(core.dib(), d, 1);
	EXPECT_EQ(unsigned(d.status), unsigned(msdib_status::OK));
}

// A stream of zeros of any announced length, to reach sizes no test file holds.
class zero_stream : public util::random_read
{
public:
	explicit zero_stream(bytes head, std::uint64_t length) : m_head(std::move(head)), m_length(length) {}

	// Moves on by the bytes delivered, so a read at the end leaves the position alone.
	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		read_at(m_pos, buffer, length, actual);
		m_pos += actual;
		return {};
	}
	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		// Testing the offset first keeps the subtraction from wrapping when the position is past
		// the end; such a read gives 0 bytes and no error.
		actual = offset < m_length ? std::size_t(std::min<std::uint64_t>(length, m_length - offset)) : 0;
		auto *const out = static_cast<std::uint8_t *>(buffer);
		for (std::size_t i = 0; i < actual; ++i)
			out[i] = (offset + i < m_head.size()) ? m_head[std::size_t(offset + i)] : 0;
		// Records the length asked for, not the one delivered, so an oversized request shows even
		// near the end.
		largest = std::max(largest, length);
		return {};
	}
	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		// A negative offset becomes a huge unsigned value, and the wrapping addition then
		// subtracts as intended.
		m_pos = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m_pos : m_length) + std::uint64_t(offset);
		return {};
	}
	std::error_condition tell(std::uint64_t &result) noexcept override { result = m_pos; return {}; }
	std::error_condition length(std::uint64_t &result) noexcept override { result = m_length; return {}; }

	std::size_t largest = 0;

private:
	bytes m_head;
	std::uint64_t m_length;
	std::uint64_t m_pos = 0;
};

TEST(msdib, sizes_from_the_file_stay_within_the_stream)
{
	dib_image wide = test::small_rgb_dib();
	// A row of 4 * 0x7FFFFFFF bytes does not fit in 32 bits.
	wide.width = 0x7FFFFFFF;
	wide.bpp = 32;
	dib_image tall = test::small_rgb_dib();
	// This height has no positive counterpart in 32 signed bits; its 2^31 rows of 8 bytes would
	// need 16 GiB.
	tall.height = INT32_MIN;
	dib_image huge = test::small_rgb_dib();
	huge.width = 60000;
	huge.height = 60000;
	huge.bpp = 8;
	// The picture needs 3.6 billion bytes, which the claimed file size allows, but the file has 14
	// + 40 + 40 = 94. The stream's real length has to reveal it.
	huge.rows.assign(40, 0);
	struct { char const *name; bytes file; } const cases[] = {
		{ "width 0x7FFFFFFF at 32 bpp", wide.bmp() },
		{ "height -2^31", tall.bmp() },
		{ "4 GiB header in 100 bytes", huge.bmp(0xFFFFFFFFU) },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.name);
		decoded d;
		decode(c.file, d);
		EXPECT_EQ(unsigned(d.status), unsigned(msdib_status::TRUNCATED));
		// No bitmap may be left allocated from a size the stream cannot back.
		EXPECT_FALSE(d.bitmap.valid());
		EXPECT_EQ(unsigned(verify(c.file)), unsigned(msdib_status::TRUNCATED));
	}

	// the stream has the bytes, but the bitmap is beyond 32 bits of storage
	dib_image big = test::small_rgb_dib();
	big.width = 65536;
	// 65536 * 16385 pixels of 4 bytes come to 2^32 + 2^18, just beyond 32 bits. At 1 bpp the rows
	// take 8192 * 16385 bytes, about 128 MiB, well within the announced length, so the data is not
	// what runs out.
	big.height = 16385;
	big.bpp = 1;
	big.rows.clear();
	big.table = test::colour_table({ 0, 0xFFFFFF });
	bytes const head = big.bmp(0xF0000000U);
	zero_stream s(head, 0xF0000000U);
	bitmap_argb32 bitmap;
	EXPECT_EQ(unsigned(util::msdib_read_bitmap(s, bitmap)), unsigned(msdib_status::OUT_OF_MEMORY));
	// No single request reached 1 MiB, so the 128 MiB of rows were not asked for in one read
	// before the allocation was refused.
	EXPECT_LT(s.largest, std::size_t(1) << 20);
}

} // anonymous namespace
