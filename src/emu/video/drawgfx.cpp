/*
 * Turns tile graphics in source memory into arrays of one byte per pixel, and builds such tile
 * sets from a device's decode table. At device start the palette is checked first; after the start
 * each table row is resolved against its region or share into plain bit offsets and handed to a
 * gfx_element. The element copies those offsets but decodes no pixels yet: it flags its tiles
 * dirty, and get_data or pen_usage decodes a tile when it is asked for. Raw layouts skip the
 * unpacking and read their pixels straight from the source, so that memory has to outlive the set.
 */
#include "emu/video/drawgfx.h"

#include "emu/emu_exception.h"
#include "emu/memory/emumem.h"
#include "emu/validity/validity.h"
#include "host/services/osdcore.h"

#include <algorithm>
#include <bit>
#include <string>

const emu::detail::device_type_impl<gfxdecode_device> GFXDECODE(
		&emu::detail::create_device<gfxdecode_device>, typeid(gfxdecode_device), "gfxdecode", "gfxdecode", "src/emu/drawgfx",
		gfxdecode_device::unemulated_features(), gfxdecode_device::imperfect_features());

template class device_finder<gfxdecode_device, false>;
template class device_finder<gfxdecode_device, true>;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using s32 = std::int32_t;
using s64 = std::int64_t;

// What a non-raw layout would read past its tables for, or none.
const char *layout_refusal(const gfx_layout &layout)
{
	// Raw layouts are exempt because their plane and x offsets are not walked; of the y table just
	// the first entry is read, as the row distance.
	if (layout.raw())
		return nullptr;
	if (layout.planes > MAX_GFX_PLANES)
		return "planes > 8";
	if (layout.width > MAX_GFX_SIZE && !layout.ext_x_offsets)
		return "width > 32 but missing extended xoffset info";
	if (layout.height > MAX_GFX_SIZE && !layout.ext_y_offsets)
		return "height > 32 but missing extended yoffset info";
	return nullptr;
}

// 1 << planes in 16 bits: 0 from 16 planes on.
u16 depth_of(u32 planes)
{
	// 4 planes give 16 pens. 16 planes would give 65,536, which does not fit the return type, so 0
	// takes its place.
	return planes < 16 ? u16(u32(1) << planes) : 0;
}

} // anonymous namespace


//**************************************************************************
//  tile sets
//**************************************************************************

gfx_element::gfx_element(device_palette_interface *palette, u8 *base, u16 width, u16 height, u32 row_bytes, u32 pen_count,
		u32 color_base, u32 color_granularity) :
	m_palette(palette),
	m_width(width),
	m_height(height),
	m_full_width(width),
	m_full_height(height),
	m_element_count(1),
	m_color_base(color_base),
	m_color_depth(u16(color_granularity)),
	m_color_granularity(u16(color_granularity)),
	// no granularity, or a base past the pens: no colour codes to draw with
	m_color_count((m_color_granularity && pen_count > color_base) ? (pen_count - color_base) / m_color_granularity : 0),
	m_row_pitch(row_bytes),
	m_source(base),
	m_pixels(base),
	m_raw_layout(true),
	m_xor_mask(0)
{
}

gfx_element::gfx_element(device_palette_interface *palette, const gfx_layout &layout, const u8 *source, u32 xor_mask,
		u32 color_count, u32 color_base) :
	m_palette(palette),
	m_color_base(color_base),
	m_color_count(color_count),
	m_xor_mask(xor_mask)
{
	set_layout(layout, source);
}

// Replaces the geometry and the source together and resets any source clip to the whole element.
// The palette, the colour base, the colour count and the XOR mask stay as the constructor set
// them.
void gfx_element::set_layout(const gfx_layout &layout, const u8 *source)
{
	// This comes before the first assignment, so a refused layout leaves an existing set as it
	// was.
	if (const char *const refusal = layout_refusal(layout))
		throw emu_fatalerror("gfx_element: layout refused: %s\n", refusal);

	m_source = source;
	m_width = m_full_width = layout.width;
	m_height = m_full_height = layout.height;
	m_start_x = m_start_y = 0;
	m_element_count = layout.total;
	m_color_depth = m_color_granularity = depth_of(layout.planes);
	m_planes = u8(layout.planes);
	m_increment = layout.increment;
	m_raw_layout = layout.raw();

	const u32 *const yoffs = layout.ext_y_offsets ? layout.ext_y_offsets : layout.y_offsets;
	if (m_raw_layout)
	{
		m_plane_offsets.clear();
		m_x_offsets.clear();
		m_y_offsets.clear();
		m_own_pixels.clear();
		// Raw distances are given in bits but used in bytes: a row offset of 2048 makes rows 256
		// bytes apart.
		m_row_pitch = yoffs[0] / 8;
		m_element_pitch = m_increment / 8;
		m_pixels = source;
	}
	else
	{
		const u32 *const xoffs = layout.ext_x_offsets ? layout.ext_x_offsets : layout.x_offsets;
		// The offsets are copied, so the layout and its extended tables may go away after the
		// call; decode_gfx relies on this when it passes scratch vectors.
		m_plane_offsets.assign(layout.plane_offsets, layout.plane_offsets + m_planes);
		m_x_offsets.assign(xoffs, xoffs + m_full_width);
		m_y_offsets.assign(yoffs, yoffs + m_full_height);
		m_row_pitch = m_full_width;
		m_element_pitch = u32(m_full_width) * m_full_height;
		m_own_pixels.resize(std::size_t(m_element_count) * m_element_pitch);
		m_pixels = m_own_pixels.data();
	}

	// With every flag set, nothing is decoded here; the pixel buffer and the pen masks hold
	// meaningful values for a tile once decode has cleared its flag.
	m_dirty_flags.assign(m_element_count, 1);
	// a depth of 0 stands for 65,536 pens and more, which no mask holds
	if (m_color_depth && m_color_depth <= 32)
		m_pen_usage.resize(m_element_count);
	else
		m_pen_usage.clear();
}

// Describes byte-per-pixel data as a layout with the raw marker. The 8 planes give a colour depth
// of 256, so such a set keeps no pen usage masks.
void gfx_element::set_raw_layout(const u8 *source, u32 width, u32 height, u32 total, u32 row_bits, u32 element_bits)
{
	gfx_layout layout{};
	layout.width = u16(width);
	layout.height = u16(height);
	layout.total = total;
	layout.planes = 8;
	layout.plane_offsets[0] = RAW_LAYOUT_MARKER;
	layout.y_offsets[0] = row_bits;
	layout.increment = element_bits;
	set_layout(layout, source);
}

// Keeps the layout and count. Planar tiles are unpacked again from the new memory on their next
// use, while a raw set has to be pointed at it directly.
void gfx_element::set_source(const u8 *source)
{
	m_source = source;
	std::fill(m_dirty_flags.begin(), m_dirty_flags.end(), u8(1));
	if (m_raw_layout)
		m_pixels = source;
}

void gfx_element::set_source_and_total(const u8 *source, u32 total)
{
	m_element_count = total;
	m_source = source;
	m_dirty_flags.assign(total, 1);
	if (m_color_depth && m_color_depth <= 32)
		m_pen_usage.resize(total);
	if (m_raw_layout)
	{
		m_pixels = source;
	}
	else
	{
		// Resizing can move the buffer, so the pixel pointer is taken again afterwards.
		m_own_pixels.resize(std::size_t(total) * m_element_pitch);
		m_pixels = m_own_pixels.data();
	}
}

// Narrows what get_data and the width and height report to a window inside each element. Decoded
// pixels cover the full element, so no tile becomes dirty; the window is not checked against the
// full size, which is up to the caller.
void gfx_element::set_source_clip(u32 xoffs, u32 xsize, u32 yoffs, u32 ysize)
{
	m_start_x = u16(xoffs);
	m_width = u16(xsize);
	m_start_y = u16(yoffs);
	m_height = u16(ysize);
}

void gfx_element::decode(u32 code)
{
	if (code >= m_element_count)
		return;

	if (!m_raw_layout)
	{
		// plane 0 is the pixel value's top bit; offsets count from each byte's top bit
		u8 *const element = m_own_pixels.data() + std::size_t(code) * m_element_pitch;
		// Planes are ORed in below, so old pixels must be cleared first. Without a source the tile
		// stays all pen 0 and still counts as decoded, until set_source marks it dirty again.
		std::fill_n(element, m_element_pitch, u8(0));
		for (u32 plane = 0; m_source && plane < m_planes; plane++)
		{
			// With 4 planes, plane 0 adds 8 to the pixel value and plane 3 adds 1.
			const u8 bit = u8(1 << (m_planes - 1 - plane));
			const u32 planebase = code * m_increment + m_plane_offsets[plane];
			for (u32 y = 0; y < m_full_height; y++)
			{
				u8 *const row = element + y * m_row_pitch;
				const u32 rowbase = planebase + m_y_offsets[y];
				for (u32 x = 0; x < m_full_width; x++)
				{
					// Offset 10 reads byte 1 with mask 0x20. An XOR mask of 7 turns it into 13,
					// the mirrored bit 0x04 of the same byte; a mask of 8 turns it into 2, the
					// same bit of the neighbouring byte.
					const u32 offset = (rowbase + m_x_offsets[x]) ^ m_xor_mask;
					if (m_source[offset / 8] & (0x80 >> (offset & 7)))
						row[x] |= bit;
				}
			}
		}
	}

	if (code < m_pen_usage.size())
	{
		// The mask covers the full element, including pixels outside a source clip. Pens 0 and 3
		// alone give 0x9.
		u32 usage = 0;
		const u8 *row = m_pixels ? m_pixels + std::size_t(code) * m_element_pitch : nullptr;
		for (u32 y = 0; row && y < m_full_height; y++, row += m_row_pitch)
			for (u32 x = 0; x < m_full_width; x++)
				if (row[x] < 32)
					usage |= u32(1) << row[x];
		m_pen_usage[code] = usage;
	}

	m_dirty_flags[code] = 0;
}

// Sets that view a bitmap kept elsewhere have no dirty flags, so they skip the decode. The code is
// not reduced here and must already be below the element count. The pointer is to the first pixel
// of the clip window; further rows follow at row_pitch.
const gfx_element::u8 *gfx_element::get_data(u32 code)
{
	if (code < m_dirty_flags.size() && m_dirty_flags[code])
		decode(code);
	if (!m_pixels)
		return nullptr;
	return m_pixels + std::size_t(code) * m_element_pitch + std::size_t(m_row_pitch) * m_start_y + m_start_x;
}

gfx_element::u32 gfx_element::pen_usage(u32 code)
{
	if (code < m_dirty_flags.size() && m_dirty_flags[code])
		decode(code);
	// 0 also stands for a set that keeps no masks, so check has_pen_usage before taking it to mean
	// that no pen occurs.
	return (code < m_pen_usage.size()) ? m_pen_usage[code] : 0;
}


//**************************************************************************
//  graphics decode interface
//**************************************************************************

const gfx_decode_entry device_gfx_interface::empty[] = { { nullptr, 0, nullptr, 0, 0, 0 } };

device_gfx_interface::device_gfx_interface(const machine_config &mconfig, device_t &device, const gfx_decode_entry *gfxinfo,
		const char *palette_tag) :
	device_interface(device, "gfx"),
	m_palette(device, palette_tag),
	m_decode_table(gfxinfo)
{
	(void)mconfig;
}

device_gfx_interface::~device_gfx_interface() = default;

void device_gfx_interface::decode_gfx(const gfx_decode_entry *gfxdecodeinfo)
{
	if (!gfxdecodeinfo)
		return;

	// Throws and so never returns; the lines after each call rely on that, for example when they
	// use a share or region pointer just tested for null.
	const auto refuse = [this] (int index, const std::string &what) {
		throw emu_fatalerror("Device '%s' gfx[%d]: %s\n", device().tag(), index, what);
	};
	// Resolves a fraction of the source length and adds the offset stored in its low 23 bits. For
	// 524,288 source bits, RGN_FRAC(1,2) + 4 becomes 262,144 + 4 = 262,148; plain values pass
	// through.
	const auto fraction = [&refuse] (int index, u32 value, u32 bits) {
		if (!IS_FRAC(value))
			return value;
		if (!FRAC_DEN(value))
			refuse(index, "RGN_FRAC with denominator 0");
		return FRAC_OFFSET(value) + bits * FRAC_NUM(value) / FRAC_DEN(value);
	};

	std::vector<u32> xscratch, yscratch;
	// Stops at the first row without a layout or after MAX_GFX_SETS rows. Sets at indexes the
	// table does not reach are left in place.
	for (int index = 0; index < MAX_GFX_SETS && gfxdecodeinfo[index].layout; index++)
	{
		const gfx_decode_entry &entry = gfxdecodeinfo[index];
		u32 xormask = (entry.flags & GFX_DECODE_REVERSE_BITS) ? 7 : 0;
		const u32 yscale = ((entry.flags >> 8) & 0xff) + 1;
		const u32 xscale = (entry.flags & 0xff) + 1;

		// the source, with the byte order of wider units undone
		const u8 *base = nullptr;
		u32 bytes = 0;
		// A row without a region keeps a null source and a length of 0, so fractional totals come
		// out as 0 elements; set_source_and_total can supply both later.
		if (entry.region)
		{
			// Tags are looked up from the owner unless the flag asks for the device itself; a
			// device without an owner also uses itself.
			const bool relative = (entry.flags & GFX_DECODE_DEVICE_RELATIVE) || !device().owner();
			device_t &basedevice = relative ? device() : *device().owner();
			endianness_t endian;
			u8 width;
			if (entry.flags & GFX_DECODE_FROM_SHARE)
			{
				memory_share *const share = basedevice.memshare(entry.region);
				if (!share)
					refuse(index, util::string_format("references nonexistent share '%s'", basedevice.subtag(entry.region)));
				base = static_cast<const u8 *>(share->ptr());
				bytes = share->bytes();
				endian = share->endianness();
				width = share->bytewidth();
			}
			else
			{
				memory_region *const region = basedevice.memregion(entry.region);
				if (!region)
					refuse(index, util::string_format("references nonexistent region '%s'", basedevice.subtag(entry.region)));
				base = region->base();
				bytes = region->bytes();
				endian = region->endianness();
				width = region->bytewidth();
			}
			// When the source's byte order differs from the host's, bytes lie reversed within each
			// unit. XORing the bit offset with 0x08 swaps the bytes of a 16-bit unit; 0x18 and
			// 0x38 reverse those of 32-bit and 64-bit units.
			if ((endian == ENDIANNESS_BIG) != (std::endian::native == std::endian::big))
				xormask |= (width == 2) ? 0x08 : (width == 4) ? 0x18 : (width == 8) ? 0x38 : 0;
		}
		const u32 bits = bytes * 8;

		const gfx_layout &layout = *entry.layout;
		if (const char *const refusal = layout_refusal(layout))
			refuse(index, refusal);
		gfx_layout copy = layout;

		if (IS_FRAC(copy.total))
		{
			if (!copy.increment)
				refuse(index, "RGN_FRAC total with increment 0");
			// Here the fraction applies to the number of whole elements: 524,288 bits with an
			// increment of 256 hold 2048, so RGN_FRAC(1,2) gives 1024. The mask drops the offset
			// bits, which have no meaning in a count.
			copy.total = fraction(index, copy.total & 0xff800000, bits / copy.increment);
		}
		if (copy.total && entry.region && !base)
			refuse(index, util::string_format("region '%s' holds no data", entry.region));

		if (copy.raw())
		{
			// as many elements as end inside the source
			const s64 rows = s64(s32(copy.height) * s32(copy.y_offsets[0]) / 8);
			// With 65,536 bytes and elements of 256 bytes, 256 fit from start 0; a start of 256
			// pushes the last one past the end, leaving 255.
			while (copy.total > 0 && s64(entry.start) + (copy.total - 1) * copy.increment / 8 + rows > s64(bytes))
				copy.total--;
		}
		else
		{
			xscratch.assign(std::size_t(copy.width) * xscale, 0);
			yscratch.assign(std::size_t(copy.height) * yscale, 0);
			const u32 *const xoffs = copy.ext_x_offsets ? copy.ext_x_offsets : copy.x_offsets;
			const u32 *const yoffs = copy.ext_y_offsets ? copy.ext_y_offsets : copy.y_offsets;
			std::copy_n(xoffs, copy.width, xscratch.begin());
			std::copy_n(yoffs, copy.height, yscratch.begin());

			// each offset repeated scale times in a row
			const auto stretch = [] (u16 &size, std::vector<u32> &offsets, u32 scale) {
				if (scale == 1)
					return;
				size = u16(size * scale);
				// Runs from the end because it works in place: entry j reads entry j / scale,
				// which must not be overwritten yet. Offsets 0, 1 at scale 2 become 0, 0, 1, 1.
				for (int j = size - 1; j >= 0; j--)
					offsets[j] = offsets[j / scale];
			};
			stretch(copy.width, xscratch, xscale);
			stretch(copy.height, yscratch, yscale);

			for (u32 plane = 0; plane < copy.planes; plane++)
				copy.plane_offsets[plane] = fraction(index, copy.plane_offsets[plane], bits);
			for (u32 x = 0; x < copy.width; x++)
				xscratch[x] = fraction(index, xscratch[x], bits);
			for (u32 y = 0; y < copy.height; y++)
				yscratch[y] = fraction(index, yscratch[y], bits);
			// From here the copy describes the scaled tile by the scratch tables alone, which also
			// lifts the limit of 32 entries in the built-in ones.
			copy.ext_x_offsets = xscratch.data();
			copy.ext_y_offsets = yscratch.data();
		}

		m_gfx[index] = std::make_unique<gfx_element>(palette(), copy, base ? base + entry.start : nullptr, xormask,
				entry.color_count, entry.color_start);
	}
	// Set after the last row, so a table that throws midway does not count as decoded. It also
	// keeps interface_post_start from decoding the device's own table over this one.
	m_decoded = true;
}

// Reports problems and carries on, so one run can list several; interface_pre_start and decode_gfx
// throw instead.
void device_gfx_interface::interface_validity_check(validity_checker &valid) const
{
	if (!m_palette_disabled && !m_palette.found())
	{
		if (m_palette.finder_tag() == finder_base::DUMMY_TAG)
			osd_printf_error("No palette specified for device '%s'\n", device().tag());
		else
			osd_printf_error("Device '%s' specifies nonexistent device '%s' relative to '%s' as palette\n", device().tag(),
					m_palette.finder_tag(), m_palette.finder_target().first.tag());
	}
	if (!m_decode_table)
		return;

	for (int index = 0; index < MAX_GFX_SETS && m_decode_table[index].layout; index++)
	{
		const gfx_decode_entry &entry = m_decode_table[index];
		const gfx_layout &layout = *entry.layout;
		const u32 xscale = entry.flags & 0xff, yscale = (entry.flags >> 8) & 0xff;

		// Shares are not looked up here; decode_gfx refuses a missing one when it builds the set.
		if (entry.region && !(entry.flags & GFX_DECODE_FROM_SHARE))
		{
			const bool relative = (entry.flags & GFX_DECODE_DEVICE_RELATIVE) || !device().owner();
			const device_t &basedevice = relative ? device() : *device().owner();
			const std::string fulltag = basedevice.subtag(entry.region);
			const u32 length = valid.region_length(fulltag);
			if (!length)
			{
				osd_printf_error("gfx[%d] references nonexistent region '%s'\n", index, fulltag);
			}
			else if (!IS_FRAC(layout.total))
			{
				// the highest plane offset, down to a whole element
				u32 highest = 0;
				for (u32 plane = 0; plane < std::min<u32>(layout.planes, MAX_GFX_PLANES); plane++)
					highest = std::max(highest, layout.plane_offsets[plane]);
				// For a power-of-two increment this rounds down to a multiple of it: 1000 with an
				// increment of 256 becomes 768. With 128 elements the need is then (32,768 + 768)
				// / 8 = 4192 bytes.
				highest &= 0 - layout.increment;
				const s32 needed = s32(layout.total * layout.increment + highest) / 8;
				const s64 avail = s64(length) - (entry.start & (0 - layout.increment / 8));
				if (avail < needed)
					osd_printf_error("gfx[%d] extends past allocated memory of region '%s'\n", index, entry.region);
			}
		}

		if (layout.raw())
		{
			if (layout.total != RGN_FRAC(1, 1))
				osd_printf_error("gfx[%d] RAW layouts can only be RGN_FRAC(1,1)\n", index);
			// decode_gfx applies scales to planar layouts alone, so on a raw row they would have
			// no effect.
			if (xscale || yscale)
				osd_printf_error("gfx[%d] RAW layouts do not support xscale/yscale\n", index);
		}
		else
		{
			if (layout.planes > MAX_GFX_PLANES)
				osd_printf_error("gfx[%d] planes > %d\n", index, MAX_GFX_PLANES);
			if (layout.width > MAX_GFX_SIZE && !layout.ext_x_offsets)
				osd_printf_error("gfx[%d] width > %d but missing extended xoffset info\n", index, MAX_GFX_SIZE);
			if (layout.height > MAX_GFX_SIZE && !layout.ext_y_offsets)
				osd_printf_error("gfx[%d] height > %d but missing extended yoffset info\n", index, MAX_GFX_SIZE);
		}
	}
}

// Runs the palette test again as a hard stop, before any set is built with the palette pointer. A
// device that disabled its palette passes, and its sets get whatever the unresolved finder yields.
void device_gfx_interface::interface_pre_start()
{
	if (m_palette_disabled || m_palette.found())
		return;
	if (m_palette.finder_tag() == finder_base::DUMMY_TAG)
		throw emu_fatalerror("No palette specified for device %s\n", device().tag());
	throw emu_fatalerror("Device '%s' specifies nonexistent device '%s' relative to '%s' as palette\n", device().tag(),
			m_palette.finder_tag(), m_palette.finder_target().first.tag());
}

// Waits until the device has started, so a device can call decode_gfx itself with another table.
// Without any table the call returns at once and decoded() stays false.
void device_gfx_interface::interface_post_start()
{
	if (!m_decoded)
		decode_gfx(m_decode_table);
}


//**************************************************************************
//  graphics decoder device
//**************************************************************************

gfxdecode_device::gfxdecode_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, GFXDECODE, tag, owner, clock),
	device_gfx_interface(mconfig, *this)
{
}
