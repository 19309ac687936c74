/*
 * Manages pixel buffers and fills them. allocate, resize and wrap set the same group of fields:
 * the address of pixel (0, 0), the row pitch, the size and the clip rectangle, and the fills read
 * that group to find and limit their rows. Storage is owned through m_alloc, which stays null for
 * memory that belongs to someone else. A palette is held by one counted reference, so release
 * drops it, take moves it and resize carries it across a new allocation.
 */
#include "util/picture/bitmap.h"

#include "util/picture/palette.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// rowpixels counts pixels including both side borders; bytes and base_offset count bytes, the
// offset leading from the start of the block to pixel (0, 0).
struct bitmap_layout
{
	std::int32_t rowpixels;
	std::uint32_t bytes;
	std::uint32_t base_offset;
};

// Sizes are computed in 64 bits so that an oversized request is refused
// instead of wrapping into a small block.
bitmap_layout compute_layout(int width, int height, int xslop, int yslop, std::uint8_t bpp)
{
	if (xslop < 0 || yslop < 0)
		throw std::bad_alloc();
	// For 10 by 4 pixels of 16 bits with borders 2 and 1, a row is 14 pixels and there are 6 rows:
	// 168 bytes, with pixel (0, 0) at (1 * 14 + 2) * 2 = 32.
	const std::int64_t rowpixels = std::int64_t(width) + 2 * std::int64_t(xslop);
	const std::int64_t rows = std::int64_t(height) + 2 * std::int64_t(yslop);
	if (rowpixels > std::numeric_limits<std::int32_t>::max())
		throw std::bad_alloc();
	// At most 2^31 * 2^32 * 8 pixels: the product fits in unsigned 64 bits.
	const std::uint64_t bytes = std::uint64_t(rowpixels) * std::uint64_t(rows) * (bpp / 8);
	if (bytes > std::numeric_limits<std::uint32_t>::max())
		throw std::bad_alloc();
	const std::uint64_t offset = (std::uint64_t(yslop) * std::uint64_t(rowpixels) + std::uint64_t(xslop)) * (bpp / 8);
	return bitmap_layout{ std::int32_t(rowpixels), std::uint32_t(bytes), std::uint32_t(offset) };
}

template <typename T>
void fill_rows(void *base, std::int32_t rowpixels, const rectangle &area, T color) noexcept
{
	const std::size_t count = std::size_t(area.max_x - area.min_x + 1);
	for (std::int32_t y = area.min_y; y <= area.max_y; ++y)
	{
		T *const row = static_cast<T *>(base) + std::ptrdiff_t(y) * rowpixels + area.min_x;
		if constexpr (sizeof(T) == 1)
			std::memset(row, color, count);
		else
			std::fill_n(row, count, color);
	}
}

} // anonymous namespace


bitmap_t::bitmap_t(bitmap_format format, std::uint8_t bpp, int width, int height, int xslop, int yslop)
	: m_format(format)
	, m_bpp(bpp)
{
	allocate(width, height, xslop, yslop);
}

// m_alloc stays null, so the destructor does not free the caller's pixels.
bitmap_t::bitmap_t(bitmap_format format, std::uint8_t bpp, void *base, int width, int height, int rowpixels) noexcept
	: m_base(base)
	, m_rowpixels(rowpixels)
	, m_width(width)
	, m_height(height)
	, m_format(format)
	, m_bpp(bpp)
	, m_cliprect(0, width - 1, 0, height - 1)
{
}

// The pitch stays the source's, so a step down skips the pixels outside the view. A subrect of
// columns 10 to 19 and rows 5 to 8 gives a 10 by 4 bitmap whose (0, 0) is the source's row 5,
// column 10.
bitmap_t::bitmap_t(bitmap_format format, std::uint8_t bpp, bitmap_t &source, const rectangle &subrect) noexcept
	: m_base(source.raw_pixptr(subrect.min_y, subrect.min_x))
	, m_rowpixels(source.m_rowpixels)
	, m_width(std::int32_t(subrect.width()))
	, m_height(std::int32_t(subrect.height()))
	, m_format(format)
	, m_bpp(bpp)
	, m_cliprect(0, std::int32_t(subrect.width()) - 1, 0, std::int32_t(subrect.height()) - 1)
{
}

bitmap_t::bitmap_t(bitmap_t &&that) noexcept
	: m_format(that.m_format)
	, m_bpp(that.m_bpp)
{
	take(that);
}

bitmap_t &bitmap_t::operator=(bitmap_t &&that) noexcept
{
	if (&that != this)
	{
		// take overwrites the fields without releasing them, so the old palette reference has to
		// be dropped first.
		release();
		take(that);
	}
	return *this;
}

bitmap_t::~bitmap_t()
{
	release();
}

void bitmap_t::take(bitmap_t &that) noexcept
{
	m_alloc = std::move(that.m_alloc);
	m_allocbytes = that.m_allocbytes;
	m_base = that.m_base;
	m_rowpixels = that.m_rowpixels;
	m_width = that.m_width;
	m_height = that.m_height;
	m_format = that.m_format;
	m_bpp = that.m_bpp;
	m_palette = that.m_palette;
	m_cliprect = that.m_cliprect;

	// The palette reference moves with the pixels; format and depth stay.
	that.m_palette = nullptr;
	that.release();
}

void bitmap_t::release() noexcept
{
	set_palette(nullptr);
	m_alloc.reset();
	m_allocbytes = 0;
	m_base = nullptr;
	m_rowpixels = 0;
	m_width = 0;
	m_height = 0;
	// An empty clip makes later fills do nothing.
	m_cliprect.set(0, -1, 0, -1);
}

void bitmap_t::reset() noexcept
{
	release();
}

void bitmap_t::allocate(int width, int height, int xslop, int yslop)
{
	// Released before any check, so each refusal below leaves an empty bitmap.
	release();
	if (xslop < 0 || yslop < 0)
		throw std::bad_alloc();
	if (width <= 0 || height <= 0)
		return;

	const bitmap_layout layout = compute_layout(width, height, xslop, yslop, m_bpp);
	m_alloc = std::make_unique<std::uint8_t[]>(layout.bytes); // value-initialised: zeroed
	m_allocbytes = layout.bytes;
	m_rowpixels = layout.rowpixels;
	m_width = width;
	m_height = height;
	m_cliprect.set(0, width - 1, 0, height - 1);
	m_base = m_alloc.get() + layout.base_offset;
}

void bitmap_t::resize(int width, int height, int xslop, int yslop)
{
	if (width <= 0 || height <= 0)
		width = height = 0;

	bool reuse = false;
	bitmap_layout layout{};
	try
	{
		layout = compute_layout(width, height, xslop, yslop, m_bpp);
		// m_allocbytes keeps the full block size when a smaller picture re-uses it. A 10000-byte
		// block at 8 bits serves 50 by 200, but 101 by 100 needs 10100 and goes to allocate.
		reuse = m_alloc && layout.bytes <= m_allocbytes;
	}
	catch (const std::bad_alloc &)
	{
		// refused below, by allocate, with the palette kept
	}

	if (reuse)
	{
		m_rowpixels = layout.rowpixels;
		m_width = width;
		m_height = height;
		m_cliprect.set(0, width - 1, 0, height - 1);
		m_base = m_alloc.get() + layout.base_offset;
		return;
	}

	// allocate releases the palette; hold our own reference across it so
	// that it survives even when allocation fails.
	palette_t *const palette = m_palette;
	// Count for a palette held only here: 1, then 2 with this reference, 1 after the release in
	// allocate, 2 after set_palette, 1 after the last deref.
	if (palette)
		palette->ref();
	try
	{
		allocate(width, height, xslop, yslop);
	}
	catch (...)
	{
		if (palette)
		{
			set_palette(palette);
			palette->deref();
		}
		throw;
	}
	if (palette)
	{
		set_palette(palette);
		palette->deref();
	}
}

void bitmap_t::wrap(void *base, int width, int height, int rowpixels) noexcept
{
	// This frees any storage of our own, so base must not point into it; the overload taking a
	// bitmap handles that case.
	release();
	m_base = base;
	m_width = width;
	m_height = height;
	m_rowpixels = rowpixels;
	m_cliprect.set(0, width - 1, 0, height - 1);
}

void bitmap_t::wrap(bitmap_t &source, const rectangle &subrect) noexcept
{
	// Read everything from the source first: it may be this bitmap.
	void *const base = source.raw_pixptr(subrect.min_y, subrect.min_x);
	const std::int32_t rowpixels = source.m_rowpixels;
	palette_t *const palette = source.m_palette;
	if (palette)
		palette->ref();

	// A bitmap viewing part of itself keeps its storage alive.
	std::unique_ptr<std::uint8_t[]> kept;
	std::uint32_t keptbytes = 0;
	if (&source == this)
	{
		// Moved out before release, which would otherwise free the very pixels being viewed.
		kept = std::move(m_alloc);
		keptbytes = m_allocbytes;
	}

	release();
	m_alloc = std::move(kept);
	m_allocbytes = keptbytes;
	m_base = base;
	m_rowpixels = rowpixels;
	m_width = std::int32_t(subrect.width());
	m_height = std::int32_t(subrect.height());
	m_cliprect.set(0, m_width - 1, 0, m_height - 1);
	m_palette = palette; // the reference taken above
}

void bitmap_t::set_palette(palette_t *palette) noexcept
{
	// Reference the new one first: it may be the one we already hold.
	if (palette)
		palette->ref();
	if (m_palette)
		m_palette->deref();
	m_palette = palette;
}

void bitmap_t::fill(std::uint64_t color, const rectangle &bounds) noexcept
{
	const rectangle area = bounds & m_cliprect;
	if (area.empty() || !m_base)
		return;

	switch (m_bpp)
	{
	// The cast keeps the low bits: 0x1234 fills 8-bit pixels with 0x34.
	case 8:  fill_rows<std::uint8_t>(m_base, m_rowpixels, area, std::uint8_t(color)); break;
	case 16: fill_rows<std::uint16_t>(m_base, m_rowpixels, area, std::uint16_t(color)); break;
	case 32: fill_rows<std::uint32_t>(m_base, m_rowpixels, area, std::uint32_t(color)); break;
	case 64: fill_rows<std::uint64_t>(m_base, m_rowpixels, area, std::uint64_t(color)); break;
	default: break;
	}
}


template <typename PixelType>
void bitmap_specific<PixelType>::fill(PixelType color, const rectangle &bounds) noexcept
{
	const rectangle area = bounds & cliprect();
	if (area.empty() || !base())
		return;
	fill_rows<PixelType>(base(), rowpixels(), area, color);
}

template <typename PixelType>
void bitmap_specific<PixelType>::plot_box(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, PixelType color) noexcept
{
	if (width <= 0 || height <= 0)
		return;
	// Right and bottom edges computed wide and pinned: the clip cuts them anyway.
	constexpr std::int64_t top = std::numeric_limits<std::int32_t>::max();
	// x = 2 with width 3 covers columns 2 to 4. For x = 2147483647 and width 2 the edge 2147483648
	// is pinned to 2147483647.
	const rectangle box(x, std::int32_t(std::min<std::int64_t>(std::int64_t(x) + width - 1, top)),
			y, std::int32_t(std::min<std::int64_t>(std::int64_t(y) + height - 1, top)));
	fill(color, box);
}

// The header declares these instantiations extern, so the member bodies are generated here;
// another pixel width needs a line in both places.
template class bitmap_specific<std::uint8_t>;
template class bitmap_specific<std::uint16_t>;
template class bitmap_specific<std::uint32_t>;
template class bitmap_specific<std::uint64_t>;
