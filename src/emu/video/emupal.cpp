/*
 * Turns raw colour words into pen colours and keeps the pens in step with palette RAM.
 * device_start finds the RAM through the device's own tag, settles its element width and byte
 * order, binds raw views to the same memory and then runs the initialiser. From then on a bus
 * write goes through a raw view, and update_for_write reads the touched entries back through
 * m_paletteram, converts them with m_raw_to_rgb and stores the result as pens or indirect colours.
 * The initialisers fill the pens from fixed colours, pen numbers or a PROM, and share the bit
 * helpers with the decoders.
 */
#include "emu/video/emupal.h"

#include "emu/emu_exception.h"

#include <algorithm>
#include <initializer_list>
#include <string>

// The constructors hand this type object to device_t, and it names the function that creates the
// device.
const emu::detail::device_type_impl<palette_device> PALETTE(
		&emu::detail::create_device<palette_device>, typeid(palette_device), "palette", "palette", "src/emu/emupal",
		palette_device::unemulated_features(), palette_device::imperfect_features());

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

// An n-bit component widened to 8 bits by repeating its bits from the top.
constexpr u8 widen(u32 value, int bits) noexcept
{
	// Repetition makes the largest input reach 255 and 0 stay 0: the three bits 101 become
	// 10110110, which is 182. Widths outside 1 to 6 are passed on as they are, which suits the
	// 8-bit formats.
	switch (bits)
	{
	case 1: return pal1bit(u8(value));
	case 2: return pal2bit(u8(value));
	case 3: return pal3bit(u8(value));
	case 4: return pal4bit(u8(value));
	case 5: return pal5bit(u8(value));
	case 6: return pal6bit(u8(value));
	default: return u8(value);
	}
}

constexpr u32 field(u32 raw, int shift, int bits) noexcept
{
	// The mask is built by shifting 1, so bits has to stay below 32. Taking 3 bits at shift 5 from
	// 0xe5 gives 7.
	return (raw >> shift) & ((u32(1) << bits) - 1);
}

// Takes a width and a shift for red, then green, then blue, whatever their order in the word. As
// 3-3-2 with red on top, 0xe5 splits into 7, 1 and 1 and gives 255, 36 and 85.
constexpr rgb_t standard(u32 raw, int rbits, int rshift, int gbits, int gshift, int bbits, int bshift) noexcept
{
	return rgb_t(widen(field(raw, rshift, rbits), rbits), widen(field(raw, gshift, gbits), gbits), widen(field(raw, bshift, bbits), bbits));
}

// Four-bit components scaled by a four-bit intensity; full on full gives 254.
constexpr rgb_t intensity(u32 raw, int rshift, int gshift, int bshift, int ishift) noexcept
{
	// The intensity is widened like a component, and the product is shifted back by 8 bits. A
	// component of 8 at intensity 8 is 136 * 136 >> 8, which is 72; an intensity of 0 gives black.
	const u32 i = pal4bit(u8(field(raw, ishift, 4)));
	return rgb_t(u8((pal4bit(u8(field(raw, rshift, 4))) * i) >> 8), u8((pal4bit(u8(field(raw, gshift, 4))) * i) >> 8),
			u8((pal4bit(u8(field(raw, bshift, 4))) * i) >> 8));
}

// Five-bit components from a nibble and one extra bit, below or above it.
constexpr u32 low_extra(u32 raw, int nibble_shift, int extra_bit) noexcept
{
	// The extra bit is the least significant one: nibble 1010 with extra bit 1 gives 10101, or 21.
	return (field(raw, nibble_shift, 4) << 1) | field(raw, extra_bit, 1);
}
constexpr u32 high_extra(u32 raw, int nibble_shift, int extra_bit) noexcept
{
	// Here the extra bit is the most significant one: nibble 1010 with extra bit 1 gives 11010, or
	// 26.
	return (field(raw, extra_bit, 1) << 4) | field(raw, nibble_shift, 4);
}

// Weights of the four PROM bits: a full nibble gives 255.
constexpr u8 prom_level(u8 bits) noexcept
{
	// The weights are 14, 31, 67 and 143, so bits 0101 give 14 + 67 = 81. Bits above the low four
	// are ignored.
	return u8(((bits >> 0) & 1) * 0x0e + ((bits >> 1) & 1) * 0x1f + ((bits >> 2) & 1) * 0x43 + ((bits >> 3) & 1) * 0x8f);
}

} // anonymous namespace

// Raw format decoders

#define KIRO_PALETTE_DECODER(Name, ...) \
	rgb_t palette_device::Name::decode(std::uint32_t raw) { return __VA_ARGS__; }

// The type names list the components from the top bit down, while the arguments stay in red,
// green, blue order, so only the shifts change between reorderings. The inverted formats
// complement the word first, which makes a raw 0 white. In irgb_1555_t bit 15 becomes the lowest
// of six bits in all three components: a component of 31 gives 62, widened to 251, without it and
// 63, widened to 255, with it.
KIRO_PALETTE_DECODER(rgb_332_t, standard(raw, 3, 5, 3, 2, 2, 0))
KIRO_PALETTE_DECODER(bgr_233_t, standard(raw, 3, 0, 3, 3, 2, 6))
KIRO_PALETTE_DECODER(rgb_332_inv_t, standard(~raw, 3, 5, 3, 2, 2, 0))
KIRO_PALETTE_DECODER(bgr_233_inv_t, standard(~raw, 3, 0, 3, 3, 2, 6))
KIRO_PALETTE_DECODER(xrgb_333_t, standard(raw, 3, 6, 3, 3, 3, 0))
KIRO_PALETTE_DECODER(xrbg_333_t, standard(raw, 3, 6, 3, 0, 3, 3))
KIRO_PALETTE_DECODER(xbgr_333_t, standard(raw, 3, 0, 3, 3, 3, 6))
KIRO_PALETTE_DECODER(xrgb_444_t, standard(raw, 4, 8, 4, 4, 4, 0))
KIRO_PALETTE_DECODER(xrbg_444_t, standard(raw, 4, 8, 4, 0, 4, 4))
KIRO_PALETTE_DECODER(xbrg_444_t, standard(raw, 4, 4, 4, 0, 4, 8))
KIRO_PALETTE_DECODER(xbgr_444_t, standard(raw, 4, 0, 4, 4, 4, 8))
KIRO_PALETTE_DECODER(rgbx_444_t, standard(raw, 4, 12, 4, 8, 4, 4))
KIRO_PALETTE_DECODER(gbrx_444_t, standard(raw, 4, 4, 4, 12, 4, 8))
KIRO_PALETTE_DECODER(irgb_4444_t, intensity(raw, 8, 4, 0, 12))
KIRO_PALETTE_DECODER(rgbi_4444_t, intensity(raw, 12, 8, 4, 0))
KIRO_PALETTE_DECODER(ibgr_4444_t, intensity(raw, 0, 4, 8, 12))
KIRO_PALETTE_DECODER(xrgb_555_t, standard(raw, 5, 10, 5, 5, 5, 0))
KIRO_PALETTE_DECODER(xgrb_555_t, standard(raw, 5, 5, 5, 10, 5, 0))
KIRO_PALETTE_DECODER(xgbr_555_t, standard(raw, 5, 0, 5, 10, 5, 5))
KIRO_PALETTE_DECODER(xbrg_555_t, standard(raw, 5, 5, 5, 0, 5, 10))
KIRO_PALETTE_DECODER(xbgr_555_t, standard(raw, 5, 0, 5, 5, 5, 10))
KIRO_PALETTE_DECODER(rgbx_555_t, standard(raw, 5, 11, 5, 6, 5, 1))
KIRO_PALETTE_DECODER(grbx_555_t, standard(raw, 5, 6, 5, 11, 5, 1))
KIRO_PALETTE_DECODER(brgx_555_t, standard(raw, 5, 6, 5, 1, 5, 11))
KIRO_PALETTE_DECODER(xrbg_inv_t, standard(~raw, 5, 10, 5, 0, 5, 5))
KIRO_PALETTE_DECODER(irgb_1555_t, rgb_t(
		pal6bit(u8((field(raw, 10, 5) << 1) | field(raw, 15, 1))),
		pal6bit(u8((field(raw, 5, 5) << 1) | field(raw, 15, 1))),
		pal6bit(u8((field(raw, 0, 5) << 1) | field(raw, 15, 1)))))
KIRO_PALETTE_DECODER(rgb_565_t, standard(raw, 5, 11, 6, 5, 5, 0))
KIRO_PALETTE_DECODER(bgr_565_t, standard(raw, 5, 0, 6, 5, 5, 11))
KIRO_PALETTE_DECODER(xrgb_888_t, standard(raw, 8, 16, 8, 8, 8, 0))
KIRO_PALETTE_DECODER(xgrb_888_t, standard(raw, 8, 8, 8, 16, 8, 0))
KIRO_PALETTE_DECODER(xbrg_888_t, standard(raw, 8, 8, 8, 0, 8, 16))
KIRO_PALETTE_DECODER(xbgr_888_t, standard(raw, 8, 0, 8, 8, 8, 16))
KIRO_PALETTE_DECODER(rgbx_888_t, standard(raw, 8, 24, 8, 16, 8, 8))
KIRO_PALETTE_DECODER(grbx_888_t, standard(raw, 8, 16, 8, 24, 8, 8))
KIRO_PALETTE_DECODER(bgrx_888_t, standard(raw, 8, 8, 8, 16, 8, 24))
KIRO_PALETTE_DECODER(rrrrggggbbbbrgbx_t, rgb_t(
		pal5bit(u8(low_extra(raw, 12, 3))), pal5bit(u8(low_extra(raw, 8, 2))), pal5bit(u8(low_extra(raw, 4, 1)))))
KIRO_PALETTE_DECODER(xrgbrrrrggggbbbb_bit0_t, rgb_t(
		pal5bit(u8(low_extra(raw, 8, 14))), pal5bit(u8(low_extra(raw, 4, 13))), pal5bit(u8(low_extra(raw, 0, 12)))))
KIRO_PALETTE_DECODER(xrgbrrrrggggbbbb_bit4_t, rgb_t(
		pal5bit(u8(high_extra(raw, 8, 14))), pal5bit(u8(high_extra(raw, 4, 13))), pal5bit(u8(high_extra(raw, 0, 12)))))
KIRO_PALETTE_DECODER(xbgrbbbbggggrrrr_bit0_t, rgb_t(
		pal5bit(u8(low_extra(raw, 0, 12))), pal5bit(u8(low_extra(raw, 4, 13))), pal5bit(u8(low_extra(raw, 8, 14)))))

#undef KIRO_PALETTE_DECODER

// Construction

palette_device::palette_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, PALETTE, tag, owner, clock),
	device_palette_interface(mconfig, *this),
	m_prom_region(*this, finder_base::DUMMY_TAG),
	m_init(*this)
{
}

// Delegates to the basic constructor first, so m_init already exists when the caller's initialiser
// is moved into it.
palette_device::palette_device(const machine_config &mconfig, const char *tag, device_t *owner, palette_init_delegate &&init,
		std::uint32_t entries, std::uint32_t indirect) :
	palette_device(mconfig, tag, owner, 0U)
{
	m_init = std::move(init);
	set_entries(entries, indirect);
}

// Each preset tag selects a constructor that pairs one initialiser with the number of pens it is
// meant to fill. The initialiser itself does not run until device_start.
#define KIRO_PALETTE_PRESET(Tag, Init, Entries) \
	palette_device::palette_device(const machine_config &mconfig, const char *tag, device_t *owner, Tag) : \
		palette_device(mconfig, tag, owner, 0U) \
	{ \
		m_init = palette_init_delegate(*this, &palette_device::Init, "palette_device::" #Init); \
		set_entries(Entries); \
	}

// The counts follow from the formats: 8 is one pen for each 3-bit number, 32768 one for each
// 15-bit colour and 65536 one for each 16-bit colour.
KIRO_PALETTE_PRESET(mono_t, palette_init_monochrome, 2)
KIRO_PALETTE_PRESET(mono_inv_t, palette_init_monochrome_inverted, 2)
KIRO_PALETTE_PRESET(mono_hi_t, palette_init_monochrome_highlight, 3)
KIRO_PALETTE_PRESET(rgb_3b_t, palette_init_3bit_rgb, 8)
KIRO_PALETTE_PRESET(rbg_3b_t, palette_init_3bit_rbg, 8)
KIRO_PALETTE_PRESET(grb_3b_t, palette_init_3bit_grb, 8)
KIRO_PALETTE_PRESET(gbr_3b_t, palette_init_3bit_gbr, 8)
KIRO_PALETTE_PRESET(brg_3b_t, palette_init_3bit_brg, 8)
KIRO_PALETTE_PRESET(bgr_3b_t, palette_init_3bit_bgr, 8)
KIRO_PALETTE_PRESET(rgb_555_t, palette_init_rgb_555, 32768)
KIRO_PALETTE_PRESET(grb_555_t, palette_init_grb_555, 32768)
KIRO_PALETTE_PRESET(bgr_555_t, palette_init_bgr_555, 32768)
KIRO_PALETTE_PRESET(rgb_565_t, palette_init_rgb_565, 65536)
KIRO_PALETTE_PRESET(bgr_565_t, palette_init_bgr_565, 65536)

#undef KIRO_PALETTE_PRESET

palette_device::palette_device(const machine_config &mconfig, const char *tag, device_t *owner, black_t, std::uint32_t entries) :
	palette_device(mconfig, tag, owner, 0U)
{
	// The number of pens comes from the caller, as black suits any size.
	m_init = palette_init_delegate(*this, &palette_device::palette_init_all_black, "palette_device::palette_init_all_black");
	set_entries(entries);
}

// Start

void palette_device::raw_ram::bind(const memory_array &geometry)
{
	// The three views lie over the same memory and differ only in their unit of 1, 2 or 4 bytes.
	// They take over the element width and byte order of the geometry, so a bus access and an
	// entry read agree on where each byte is.
	ram8.set(geometry.base(), geometry.bytes(), geometry.membits(), geometry.endianness(), 1);
	ram16.set(geometry.base(), geometry.bytes(), geometry.membits(), geometry.endianness(), 2);
	ram32.set(geometry.base(), geometry.bytes(), geometry.membits(), geometry.endianness(), 4);
}

void palette_device::device_start()
{
	// Has to come before m_init is tested and called at the end of the start.
	m_init.resolve();

	// Palette RAM is optional: without a share of this name the whole block is skipped and the
	// pens come from the initialiser or from direct calls.
	memory_share *const share = memshare(tag());
	if (share)
	{
		memory_share *const share_ext = memshare(std::string(tag()) + "_ext");
		const int bytes_per_entry = m_raw_to_rgb.bytes_per_entry();
		// Without a format there is no entry size to divide the RAM by, so the start is abandoned.
		if (bytes_per_entry < 1)
			throw emu_fatalerror("palette_device(%s): Palette has memory share but no format specified", tag());

		// a split entry keeps its low half in the main RAM, its high half in the extension
		if (!share_ext)
		{
			m_paletteram.set(*share, bytes_per_entry);
		}
		else
		{
			// A two-byte format then has one byte of each entry in either share, both at the same
			// entry number.
			m_paletteram.set(*share, bytes_per_entry / 2);
			m_paletteram_ext.set(*share_ext, bytes_per_entry / 2);
		}

		if (m_membits_supplied)
		{
			// The override may only narrow the elements: on a 16-bit share 8 is accepted and 16 is
			// refused.
			if (m_membits >= share->bitwidth())
				throw emu_fatalerror("palette_device(%s): Improper use of MCFG_PALETTE_MEMBITS", tag());
			m_paletteram.set_membits(m_membits);
			if (share_ext)
				m_paletteram_ext.set_membits(m_membits);
		}

		// byte order only matters when one entry spans several elements
		if (m_endianness_supplied)
		{
			// With 8-bit elements and two-byte entries, 1 is below 2 and the setting is accepted;
			// with 16-bit elements, 2 is not below 2 and it is refused. A split palette is refused
			// in either case.
			if (share_ext || m_paletteram.membits() / 8 >= m_paletteram.bytes_per_entry())
				throw emu_fatalerror("palette_device(%s): Improper use of MCFG_PALETTE_ENDIANNESS", tag());
			m_paletteram.set_endianness(m_endianness);
		}

		// Must follow the width and byte order overrides, because bind reads both from the array
		// it is given.
		m_raw.bind(m_paletteram);
		if (share_ext)
			m_raw_ext.bind(m_paletteram_ext);
	}

	// Runs last, so the initialiser finds the palette RAM already bound. A palette without RAM
	// gets here too.
	if (m_init)
		m_init(*this);
}

// Palette RAM

std::uint32_t palette_device::read_entry(pen_t pen) const
{
	// The tests run from left to right, so the entry size is known to be at least 1 before it is
	// used as a divisor. Missing RAM or a pen past its end reads as 0.
	const int bytes_per_entry = m_paletteram.bytes_per_entry();
	if (!m_paletteram.base() || bytes_per_entry < 1 || pen >= m_paletteram.bytes() / u32(bytes_per_entry))
		return 0;
	u32 value = m_paletteram.read(int(pen));
	// bytes_per_entry is the size of one half here, so with one-byte halves 0x34 in the main RAM
	// and 0x12 in the extension give 0x1234. If the extension is too short for this pen, the low
	// half is returned alone.
	if (m_paletteram_ext.base() && pen < m_paletteram_ext.bytes() / u32(bytes_per_entry))
	{
		const int shift = 8 * bytes_per_entry;
		// Shifting a 32-bit value by 32 is undefined, so a four-byte main entry takes nothing from
		// the extension.
		if (shift < 32)
			value |= m_paletteram_ext.read(int(pen)) << shift;
	}
	return value;
}

// position is a byte offset into the RAM, or into the extension, whose halves use the same entry
// numbers. The new data must already be stored, since the colours are read back from memory.
void palette_device::update_for_write(bus_addr_t position, int bytes, bool indirect)
{
	// Also covers a palette without RAM, and keeps the divisions below from dividing by 0.
	const int bytes_per_entry = m_paletteram.bytes_per_entry();
	if (bytes_per_entry < 1)
		return;

	// entries past the RAM or past the pens (or indirect colours) have nothing to update
	const u32 first = position / u32(bytes_per_entry);
	// Rounded up, so a write smaller than an entry still updates one: with two-byte entries, 1
	// byte gives 1 and 4 bytes give 2.
	const u32 count = u32(bytes + bytes_per_entry - 1) / u32(bytes_per_entry);
	const u32 ram_entries = m_paletteram.bytes() / u32(bytes_per_entry);
	const u32 limit = std::min(ram_entries, indirect ? indirect_entries() : palette()->num_colors());
	for (u32 entry = first; entry < first + count && entry < limit; entry++)
	{
		// The whole entry is read again, because a write may have changed just one of its bytes or
		// one half of a split entry.
		const rgb_t color = m_raw_to_rgb(read_entry(entry));
		if (indirect)
			set_indirect_color(int(entry), color);
		else
			set_pen_color(entry, color);
	}
}

// Accesses past the RAM, or with no RAM at all, read 0 and are dropped on write.

std::uint8_t palette_device::read8(bus_addr_t offset)
{
	// Reads return the stored raw bits, not the converted colour.
	return (offset < m_raw.bytes()) ? u8(m_raw.ram8.read(int(offset))) : 0;
}

std::uint8_t palette_device::read8_ext(bus_addr_t offset)
{
	return (offset < m_raw_ext.bytes()) ? u8(m_raw_ext.ram8.read(int(offset))) : 0;
}

std::uint16_t palette_device::read16(bus_addr_t offset)
{
	// The offset counts 16-bit units, so 512 bytes of RAM accept 0 to 255.
	return (offset < m_raw.bytes() / 2) ? std::uint16_t(m_raw.ram16.read(int(offset))) : 0;
}

std::uint16_t palette_device::read16_ext(bus_addr_t offset)
{
	return (offset < m_raw_ext.bytes() / 2) ? std::uint16_t(m_raw_ext.ram16.read(int(offset))) : 0;
}

std::uint32_t palette_device::read32(bus_addr_t offset)
{
	return (offset < m_raw.bytes() / 4) ? m_raw.ram32.read(int(offset)) : 0;
}

void palette_device::write8(bus_addr_t offset, std::uint8_t data)
{
	if (offset >= m_raw.bytes())
		return;
	m_raw.ram8.write(int(offset), data);
	// The byte offset is already the position wanted: with two-byte entries, byte 5 updates entry
	// 2.
	update_for_write(offset, 1);
}

void palette_device::write8_ext(bus_addr_t offset, std::uint8_t data)
{
	if (offset >= m_raw_ext.bytes())
		return;
	m_raw_ext.ram8.write(int(offset), data);
	// Both halves have the same entry size, so an offset in the extension leads to the same entry
	// as in the main RAM.
	update_for_write(offset, 1);
}

void palette_device::write_indirect(bus_addr_t offset, std::uint8_t data)
{
	if (offset >= m_raw.bytes())
		return;
	m_raw.ram8.write(int(offset), data);
	// The last argument sends the result to the indirect colours instead of the pens, and bounds
	// the update by their number.
	update_for_write(offset, 1, true);
}

void palette_device::write_indirect_ext(bus_addr_t offset, std::uint8_t data)
{
	if (offset >= m_raw_ext.bytes())
		return;
	m_raw_ext.ram8.write(int(offset), data);
	update_for_write(offset, 1, true);
}

void palette_device::write16(bus_addr_t offset, std::uint16_t data, std::uint16_t mem_mask)
{
	if (offset >= m_raw.bytes() / 2)
		return;
	const u32 old = m_raw.ram16.read(int(offset));
	// Bits outside mem_mask keep their old value: 0x1234 written with 0xabcd under mask 0x00ff
	// becomes 0x12cd.
	m_raw.ram16.write(int(offset), (old & ~u32(mem_mask)) | (data & mem_mask));
	// Turns the 16-bit offset into the byte position update_for_write expects.
	update_for_write(offset * 2, 2);
}

void palette_device::write16_ext(bus_addr_t offset, std::uint16_t data, std::uint16_t mem_mask)
{
	if (offset >= m_raw_ext.bytes() / 2)
		return;
	const u32 old = m_raw_ext.ram16.read(int(offset));
	m_raw_ext.ram16.write(int(offset), (old & ~u32(mem_mask)) | (data & mem_mask));
	update_for_write(offset * 2, 2);
}

void palette_device::write32(bus_addr_t offset, std::uint32_t data, std::uint32_t mem_mask)
{
	if (offset >= m_raw.bytes() / 4)
		return;
	const u32 old = m_raw.ram32.read(int(offset));
	m_raw.ram32.write(int(offset), (old & ~mem_mask) | (data & mem_mask));
	// One write can touch several entries: with two-byte entries, offset 3 is byte 12 and updates
	// entries 6 and 7.
	update_for_write(offset * 4, 4);
}

// Initialisers

namespace {

// The first pens up to count, each bit of the pen number one component at full strength.
void init_3bit(palette_device &palette, int rbit, int gbit, int bbit)
{
	// A smaller palette is filled as far as it goes, and pens from 8 up are left alone. The
	// shifted pen number still carries higher bits, and pal1bit uses the lowest one. In red,
	// green, blue order pen 6 is 110 in binary, so green and blue are on and the pen is cyan.
	const u32 count = std::min<u32>(palette.entries(), 8);
	for (u32 i = 0; i < count; i++)
		palette.set_pen_color(i, rgb_t(pal1bit(u8(i >> rbit)), pal1bit(u8(i >> gbit)), pal1bit(u8(i >> bbit))));
}

void init_fixed(palette_device &palette, std::initializer_list<rgb_t> colors)
{
	// Colours go to pens 0, 1, 2 and so on; those that do not fit in the palette are dropped.
	u32 pen = 0;
	for (const rgb_t &color : colors)
		if (pen < palette.entries())
			palette.set_pen_color(pen++, color);
}

// Every pen number read as a colour value of the given format.
void init_direct(palette_device &palette, int rbits, int rshift, int gbits, int gshift, int bbits, int bshift)
{
	// Goes through the same helper as the decoders, so a pen looks exactly like its number decoded
	// from RAM. Bits above the format are ignored: in a 15-bit format pen 32768 would be black
	// again, like pen 0.
	const u32 count = palette.entries();
	for (u32 i = 0; i < count; i++)
		palette.set_pen_color(i, standard(i, rbits, rshift, gbits, gshift, bbits, bshift));
}

} // anonymous namespace

void palette_device::palette_init_all_black(palette_device &palette)
{
	for (u32 i = 0; i < palette.entries(); i++)
		palette.set_pen_color(i, rgb_t::black());
}

void palette_device::palette_init_monochrome(palette_device &palette)
{
	init_fixed(palette, { rgb_t::black(), rgb_t::white() });
}

void palette_device::palette_init_monochrome_inverted(palette_device &palette)
{
	init_fixed(palette, { rgb_t::white(), rgb_t::black() });
}

void palette_device::palette_init_monochrome_highlight(palette_device &palette)
{
	// Pen 1 is the normal grey level and pen 2 the brighter one.
	init_fixed(palette, { rgb_t::black(), rgb_t(0xc0, 0xc0, 0xc0), rgb_t::white() });
}

// The arguments are the bit numbers of red, green and blue. The first letter of the name sits in
// bit 0, so pen 1 is red for rgb and blue for bgr.
void palette_device::palette_init_3bit_rgb(palette_device &palette) { init_3bit(palette, 0, 1, 2); }
void palette_device::palette_init_3bit_rbg(palette_device &palette) { init_3bit(palette, 0, 2, 1); }
void palette_device::palette_init_3bit_grb(palette_device &palette) { init_3bit(palette, 1, 0, 2); }
void palette_device::palette_init_3bit_gbr(palette_device &palette) { init_3bit(palette, 2, 0, 1); }
void palette_device::palette_init_3bit_brg(palette_device &palette) { init_3bit(palette, 1, 2, 0); }
void palette_device::palette_init_3bit_bgr(palette_device &palette) { init_3bit(palette, 2, 1, 0); }

// Here the first letter of the name has the highest bits, unlike the 3-bit forms: in rgb_555 pen
// 0x7c00 is full red.
void palette_device::palette_init_rgb_555(palette_device &palette) { init_direct(palette, 5, 10, 5, 5, 5, 0); }
void palette_device::palette_init_grb_555(palette_device &palette) { init_direct(palette, 5, 5, 5, 10, 5, 0); }
void palette_device::palette_init_bgr_555(palette_device &palette) { init_direct(palette, 5, 0, 5, 5, 5, 10); }
void palette_device::palette_init_rgb_565(palette_device &palette) { init_direct(palette, 5, 11, 6, 5, 5, 0); }
void palette_device::palette_init_bgr_565(palette_device &palette) { init_direct(palette, 5, 0, 6, 5, 5, 11); }

void palette_device::palette_init_rgb_444_proms(palette_device &palette)
{
	// The region is looked up when the initialiser runs, and a missing one stops the start instead
	// of leaving the pens unset.
	memory_region *const region = palette.m_prom_region.target();
	if (!region)
		throw emu_fatalerror("Unable to find color PROM region '%s'.", palette.m_prom_region.finder_tag());

	// red, green and blue each take one PROM byte per pen, one after the other
	const u32 count = palette.entries();
	// Compared in 64 bits, so a large pen count cannot wrap around and pass the test. This check
	// keeps the reads below inside the region.
	if (std::uint64_t(region->bytes()) < std::uint64_t(count) * 3)
		throw emu_fatalerror("palette_device(%s): Color PROM region '%s' has %u bytes, %u pens need %u",
				palette.tag(), palette.m_prom_region.finder_tag(), region->bytes(), count, count * 3);

	// With 256 pens the region needs 768 bytes, and pen 5 takes red from byte 5, green from 261
	// and blue from 517.
	const u8 *const prom = region->base();
	for (u32 i = 0; i < count; i++)
		palette.set_pen_color(i, rgb_t(prom_level(prom[i]), prom_level(prom[i + count]), prom_level(prom[i + 2 * count])));
}
