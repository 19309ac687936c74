// Pixel buffers: owning bitmaps with borders, views onto other pixels, a clip
// rectangle for fills and a shared palette reference.
#ifndef KIRO_UTIL_PICTURE_BITMAP_H
#define KIRO_UTIL_PICTURE_BITMAP_H

#include "util/picture/rgb.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class palette_t;

enum bitmap_format
{
	BITMAP_FORMAT_INVALID = 0,
	BITMAP_FORMAT_IND8,     // 8-bit pen numbers
	BITMAP_FORMAT_IND16,    // 16-bit pen numbers
	BITMAP_FORMAT_IND32,    // 32-bit pen numbers (no typed form)
	BITMAP_FORMAT_IND64,    // 64-bit pen numbers
	BITMAP_FORMAT_RGB32,    // rgb_t, alpha unused
	BITMAP_FORMAT_ARGB32,   // rgb_t with alpha
	BITMAP_FORMAT_YUY16,    // Y in bits 8-15; Cb (even columns) or Cr (odd columns) in bits 0-7
	BITMAP_FORMAT_LAST
};

class bitmap_t
{
public:
	bitmap_t(const bitmap_t &) = delete;
	bitmap_t &operator=(const bitmap_t &) = delete;
	virtual ~bitmap_t();

	bool valid() const noexcept { return m_base != nullptr; }
	palette_t *palette() const noexcept { return m_palette; }
	bitmap_format format() const noexcept { return m_format; }
	std::int32_t width() const noexcept { return m_width; }
	std::int32_t height() const noexcept { return m_height; }
	std::int32_t rowpixels() const noexcept { return m_rowpixels; }
	std::ptrdiff_t rowbytes() const noexcept { return std::ptrdiff_t(m_rowpixels) * (m_bpp / 8); }
	std::uint8_t bpp() const noexcept { return m_bpp; }
	const rectangle &cliprect() const noexcept { return m_cliprect; }
	// The owned allocation (borders included); null for views and wrapped memory.
	const std::uint8_t *storage() const noexcept { return m_alloc.get(); }
	std::uint32_t storage_size() const noexcept { return m_allocbytes; }

	// Address of pixel (y, x); no bounds check, border pixels are reachable.
	void *raw_pixptr(std::int32_t y, std::int32_t x = 0) const noexcept
	{
		return static_cast<std::uint8_t *>(m_base) + (std::ptrdiff_t(y) * m_rowpixels + x) * (m_bpp / 8);
	}

	// Fresh zeroed storage; releases the palette. A zero or negative size
	// leaves the bitmap empty. Storage beyond 32 bits or a negative border
	// throws std::bad_alloc and leaves the bitmap empty.
	void allocate(int width, int height, int xslop = 0, int yslop = 0);
	// Like allocate, but re-uses the storage (uncleared) when it is big
	// enough, and keeps the palette either way.
	void resize(int width, int height, int xslop = 0, int yslop = 0);
	void reset() noexcept;

	// Views: no storage of their own; the viewed pixels must outlive them.
	void wrap(void *base, int width, int height, int rowpixels) noexcept;
	// A view of part of another bitmap that shares its palette.
	void wrap(bitmap_t &source, const rectangle &subrect) noexcept;

	void set_palette(palette_t *palette) noexcept;

	// Fills the part of the rectangle inside the clip; the colour is cut to
	// the pixel width.
	void fill(std::uint64_t color) noexcept { fill(color, m_cliprect); }
	void fill(std::uint64_t color, const rectangle &bounds) noexcept;

protected:
	bitmap_t(bitmap_format format, std::uint8_t bpp, int width = 0, int height = 0, int xslop = 0, int yslop = 0);
	bitmap_t(bitmap_format format, std::uint8_t bpp, void *base, int width, int height, int rowpixels) noexcept;
	bitmap_t(bitmap_format format, std::uint8_t bpp, bitmap_t &source, const rectangle &subrect) noexcept;

	// Moves between bitmaps of the same typed form only.
	bitmap_t(bitmap_t &&that) noexcept;
	bitmap_t &operator=(bitmap_t &&that) noexcept;

	void *base() const noexcept { return m_base; }

private:
	void release() noexcept;
	void take(bitmap_t &that) noexcept;

	std::unique_ptr<std::uint8_t[]> m_alloc;
	std::uint32_t m_allocbytes = 0;
	void *m_base = nullptr;
	std::int32_t m_rowpixels = 0;
	std::int32_t m_width = 0;
	std::int32_t m_height = 0;
	bitmap_format m_format;
	std::uint8_t m_bpp;
	palette_t *m_palette = nullptr;
	rectangle m_cliprect{ 0, -1, 0, -1 };
};

// Typed layer for one pixel width; adds no fields.
template <typename PixelType>
class bitmap_specific : public bitmap_t
{
	static constexpr std::uint8_t PIXEL_BITS = 8 * sizeof(PixelType);

public:
	using pixel_t = PixelType;

	std::uint8_t bpp() const noexcept { return PIXEL_BITS; }

	// Row first; no checks: a multiply and an add.
	PixelType &pix(std::int32_t y, std::int32_t x = 0) noexcept
	{
		return static_cast<PixelType *>(base())[std::ptrdiff_t(y) * rowpixels() + x];
	}
	const PixelType &pix(std::int32_t y, std::int32_t x = 0) const noexcept
	{
		return static_cast<const PixelType *>(base())[std::ptrdiff_t(y) * rowpixels() + x];
	}

	void fill(PixelType color) noexcept { fill(color, cliprect()); }
	void fill(PixelType color, const rectangle &bounds) noexcept;
	// Columns x to x + width - 1 and rows y to y + height - 1, clipped.
	void plot_box(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, PixelType color) noexcept;

protected:
	bitmap_specific(bitmap_format format, int width = 0, int height = 0, int xslop = 0, int yslop = 0)
		: bitmap_t(format, PIXEL_BITS, width, height, xslop, yslop) { }
	bitmap_specific(bitmap_format format, PixelType *base, int width, int height, int rowpixels) noexcept
		: bitmap_t(format, PIXEL_BITS, base, width, height, rowpixels) { }
	bitmap_specific(bitmap_format format, bitmap_specific &source, const rectangle &subrect) noexcept
		: bitmap_t(format, PIXEL_BITS, source, subrect) { }
};

extern template class bitmap_specific<std::uint8_t>;
extern template class bitmap_specific<std::uint16_t>;
extern template class bitmap_specific<std::uint32_t>;
extern template class bitmap_specific<std::uint64_t>;

using bitmap8_t = bitmap_specific<std::uint8_t>;
using bitmap16_t = bitmap_specific<std::uint16_t>;
using bitmap32_t = bitmap_specific<std::uint32_t>;
using bitmap64_t = bitmap_specific<std::uint64_t>;

// The named forms fix the format; wrapping only accepts the same form.
#define KIRO_DECLARE_BITMAP(name, base_type, pixel_type, fmt) \
	class name : public base_type \
	{ \
	public: \
		static constexpr bitmap_format k_bitmap_format = fmt; \
		name() : base_type(k_bitmap_format) { } \
		name(int width, int height, int xslop = 0, int yslop = 0) \
			: base_type(k_bitmap_format, width, height, xslop, yslop) { } \
		name(pixel_type *base, int width, int height, int rowpixels) noexcept \
			: base_type(k_bitmap_format, base, width, height, rowpixels) { } \
		name(name &source, const rectangle &subrect) noexcept \
			: base_type(k_bitmap_format, source, subrect) { } \
		void wrap(pixel_type *base, int width, int height, int rowpixels) noexcept \
		{ bitmap_t::wrap(base, width, height, rowpixels); } \
		void wrap(name &source, const rectangle &subrect) noexcept \
		{ bitmap_t::wrap(source, subrect); } \
	};

KIRO_DECLARE_BITMAP(bitmap_ind8, bitmap8_t, std::uint8_t, BITMAP_FORMAT_IND8)
KIRO_DECLARE_BITMAP(bitmap_ind16, bitmap16_t, std::uint16_t, BITMAP_FORMAT_IND16)
KIRO_DECLARE_BITMAP(bitmap_ind64, bitmap64_t, std::uint64_t, BITMAP_FORMAT_IND64)
KIRO_DECLARE_BITMAP(bitmap_rgb32, bitmap32_t, std::uint32_t, BITMAP_FORMAT_RGB32)
KIRO_DECLARE_BITMAP(bitmap_argb32, bitmap32_t, std::uint32_t, BITMAP_FORMAT_ARGB32)
KIRO_DECLARE_BITMAP(bitmap_yuy16, bitmap16_t, std::uint16_t, BITMAP_FORMAT_YUY16)

#undef KIRO_DECLARE_BITMAP

#endif // KIRO_UTIL_PICTURE_BITMAP_H
