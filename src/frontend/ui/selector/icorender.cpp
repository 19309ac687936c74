// The icon file reader. Offsets and sizes come from the file, so each is
// checked against the file's length before it is used.
#include "frontend/ui/selector/icorender.h"

#include "host/services/osdcore.h"
#include "util/files/core_file.h"
#include "util/formats/msdib.h"
#include "util/formats/png.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace ui {

namespace {

// Entry i starts at byte 6 + 16 * i, so entry 2 is at byte 38 and a directory of three entries
// ends at byte 54.
constexpr std::uint32_t HEADER_SIZE = 6;
constexpr std::uint32_t ENTRY_SIZE = 16;

struct icon_dir_entry_t
{
	std::uint8_t width;
	std::uint8_t height;
	std::uint8_t colors;
	std::uint8_t reserved;
	std::uint16_t planes;
	std::uint16_t bpp;
	std::uint32_t size;
	std::uint32_t offset;

	// One byte can't hold 256, so a stored 0 stands for it. A 0 by 0 entry therefore has an area
	// of 65536 and sorts as the largest possible image, not the smallest.
	unsigned get_width() const noexcept { return width ? width : 256U; }
	unsigned get_height() const noexcept { return height ? height : 256U; }
	unsigned area() const noexcept { return get_width() * get_height(); }
};

// Built low byte first, so the result depends on neither the host's byte order nor alignment: 0x20
// 0x01 gives 0x0120, which is 288.
std::uint16_t le16(const std::uint8_t *p) noexcept { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t *p) noexcept
{
	// Each byte is widened before its shift; p[3] << 24 in plain int could run into the sign bit.
	return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// The caller must supply ENTRY_SIZE readable bytes. Nothing is checked here, so size and offset
// are still raw file values.
icon_dir_entry_t decode_entry(const std::uint8_t *p) noexcept
{
	return icon_dir_entry_t{ p[0], p[1], p[2], p[3], le16(p + 4), le16(p + 6), le32(p + 8), le32(p + 12) };
}

// exactly length bytes, or false
bool read_fully(util::core_file &fp, void *buffer, std::size_t length)
{
	std::size_t actual = 0;
	// A read can succeed and still come up short at the end of the file, so the count is tested as
	// well as the error.
	return !fp.read(buffer, length, actual) && actual == length;
}

bool file_length(util::core_file &fp, std::uint64_t &length)
{
	return !fp.length(length);
}

// the header's image count, or -1
int read_header(util::core_file &fp)
{
	std::uint8_t header[HEADER_SIZE];
	// The seek makes the result independent of where the caller left the file. On success the
	// position stays at byte 6, where render_load_ico_highest_detail goes on reading.
	if (fp.seek(0, SEEK_SET) || !read_fully(fp, header, sizeof(header)))
		return -1;
	const std::uint16_t reserved = le16(header);
	const std::uint16_t type = le16(header + 2);
	if (reserved != 0 || (type != 1 && type != 2))
		return -1;
	// The count has 16 bits, so a good header gives 0 to 65535 and can't be confused with -1.
	return le16(header + 4);
}

// A window of the file from an offset, never past the file's end: the
// decoders see only the bytes the entry may hold.
class window : public util::random_read
{
public:
	// The window keeps a reference, so the file must outlive it. The caller must also see that
	// start + length lies within the file, since reads are checked against the length alone.
	window(util::core_file &fp, std::uint64_t start, std::uint64_t length) : m_file(fp), m_start(start), m_length(length) { }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		const std::error_condition err = read_at(m_pos, buffer, length, actual);
		m_pos += actual;
		return err;
	}
	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		// At or past the end a read succeeds with no bytes. The test also keeps the subtraction
		// below from wrapping round.
		if (offset >= m_length)
			return std::error_condition();
		// With a length of 100, a read of 32 bytes at offset 90 is cut to 10.
		const std::size_t room = std::size_t(std::min<std::uint64_t>(length, m_length - offset));
		return m_file.read_at(m_start + offset, buffer, room, actual);
	}
	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		std::int64_t base = 0;
		if (whence == SEEK_CUR)
			base = std::int64_t(m_pos);
		else if (whence == SEEK_END)
			base = std::int64_t(m_length);
		const std::int64_t target = base + offset;
		// A position past the end is accepted, as read_at then yields nothing; a negative one is
		// refused and m_pos keeps its value.
		if (target < 0)
			return std::errc::invalid_argument;
		m_pos = std::uint64_t(target);
		return std::error_condition();
	}
	std::error_condition tell(std::uint64_t &result) noexcept override { result = m_pos; return std::error_condition(); }
	std::error_condition length(std::uint64_t &result) noexcept override { result = m_length; return std::error_condition(); }

private:
	util::core_file &m_file;
	std::uint64_t m_start;
	std::uint64_t m_length;
	std::uint64_t m_pos = 0;
};

// The format is found by trying: PNG first, then DIB. When neither decodes, the bitmap is left
// empty.
bool load_ico_image(util::core_file &fp, const icon_dir_entry_t &entry, bitmap_argb32 &bitmap)
{
	std::uint64_t total = 0;
	if (!file_length(fp, total) || entry.offset >= total)
		return false;
	const std::uint64_t room = total - entry.offset;

	if (entry.size >= 10)
	{
		window png(fp, entry.offset, room);
		if (!util::png_read_bitmap(png, bitmap) && bitmap.valid())
			return true;
		// The failed PNG attempt may have left something in the bitmap, and the DIB attempt has to
		// start from an empty one.
		bitmap.reset();
	}

	// The height from the directory goes along because the DIB header inside an icon states a
	// height that covers both the colour rows and the mask rows.
	window dib(fp, entry.offset, std::min<std::uint64_t>(entry.size, room));
	if (util::msdib_read_bitmap_data(dib, bitmap, entry.size, entry.get_height()) != util::msdib_status::OK)
	{
		bitmap.reset();
		return false;
	}
	return bitmap.valid();
}

bool read_entry(util::core_file &fp, unsigned index, icon_dir_entry_t &entry)
{
	std::uint8_t raw[ENTRY_SIZE];
	// The header's count doesn't prove that the entry is there; a short read gives false and
	// leaves the caller's entry unchanged.
	if (fp.seek(HEADER_SIZE + ENTRY_SIZE * std::int64_t(index), SEEK_SET) || !read_fully(fp, raw, sizeof(raw)))
		return false;
	entry = decode_entry(raw);
	return true;
}

} // anonymous namespace

int images_in_ico(util::core_file &fp)
{
	return read_header(fp);
}

void render_load_ico(util::core_file &fp, unsigned index, bitmap_argb32 &bitmap)
{
	const int count = read_header(fp);
	if (count < 0)
	{
		bitmap.reset();
		return;
	}
	if (index >= unsigned(count))
	{
		osd_printf_verbose("Requested image %u from ICO file containing %d images\n", index, count);
		bitmap.reset();
		return;
	}
	icon_dir_entry_t entry;
	// Image data can't begin inside the directory: with three entries, an offset below 54 is
	// refused. Even 65535 entries end at byte 1048566, well within 32 bits.
	const std::uint32_t dir_end = HEADER_SIZE + ENTRY_SIZE * std::uint32_t(count);
	if (!read_entry(fp, index, entry) || entry.offset < dir_end || !load_ico_image(fp, entry, bitmap))
		bitmap.reset();
}

void render_load_ico_first(util::core_file &fp, bitmap_argb32 &bitmap)
{
	const int count = read_header(fp);
	if (count > 0)
	{
		const std::uint32_t dir_end = HEADER_SIZE + ENTRY_SIZE * std::uint32_t(count);
		for (int i = 0; i < count; ++i)
		{
			icon_dir_entry_t entry;
			if (!read_entry(fp, unsigned(i), entry))
				break; // the directory is cut short; no later entry can be read either
			if (entry.offset < dir_end)
				continue;
			// An image that doesn't decode is passed over and the next entry gets its turn.
			if (load_ico_image(fp, entry, bitmap))
				return;
		}
	}
	bitmap.reset();
}

void render_load_ico_highest_detail(util::core_file &fp, bitmap_argb32 &bitmap)
{
	const int count = read_header(fp);
	std::uint64_t total = 0;
	// the directory must fit in the file before room is taken for it
	if (count <= 0 || !file_length(fp, total) || total < HEADER_SIZE + std::uint64_t(ENTRY_SIZE) * unsigned(count))
	{
		bitmap.reset();
		return;
	}

	std::unique_ptr<std::uint8_t[]> raw(new (std::nothrow) std::uint8_t[ENTRY_SIZE * unsigned(count)]);
	std::vector<icon_dir_entry_t> entries;
	std::vector<unsigned> order;
	try
	{
		entries.reserve(unsigned(count));
		order.reserve(unsigned(count));
	}
	catch (const std::bad_alloc &)
	{
		// A failed reserve is turned into a null raw, so the one test below covers all the
		// allocations.
		raw.reset();
	}
	// There is no seek here: the directory is read from where read_header stopped, so nothing in
	// between may move the file position.
	if (!raw || !read_fully(fp, raw.get(), ENTRY_SIZE * unsigned(count)))
	{
		bitmap.reset();
		return;
	}
	for (int i = 0; i < count; ++i)
	{
		entries.push_back(decode_entry(raw.get() + ENTRY_SIZE * unsigned(i)));
		order.push_back(unsigned(i));
	}
	// Largest area first, then the most bits per pixel; equal entries keep their file order. Given
	// 32x32 at 32 bits, 48x48 at 8 and 48x48 at 32, the order becomes 2, 1, 0.
	std::stable_sort(order.begin(), order.end(), [&entries] (unsigned a, unsigned b) {
		const icon_dir_entry_t &x = entries[a];
		const icon_dir_entry_t &y = entries[b];
		if (x.area() != y.area())
			return x.area() > y.area();
		return x.bpp > y.bpp;
	});
	for (unsigned i : order)
		if (load_ico_image(fp, entries[i], bitmap))
			return;
	bitmap.reset();
}

} // namespace ui
