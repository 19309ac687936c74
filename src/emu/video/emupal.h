// The ready-made palette device: pen and indirect counts, shadow and
// highlight pens, preset colour sets, and palette RAM in an address space
// whose writes become pen colours through a raw colour format.
#ifndef KIRO_EMU_VIDEO_EMUPAL_H
#define KIRO_EMU_VIDEO_EMUPAL_H

#include "emu/machine/device.h"
#include "emu/machine/device_delegate.h"
#include "emu/machine/object_finder.h"
#include "emu/memory/emumem.h"
#include "emu/memory/memarray.h"
#include "emu/video/palette_interface.h"
#include "util/picture/rgb.h"

#include <cstdint>
#include <utility>

// Describes a palette in two stages. Chained setters, or a constructor picked by an empty tag
// type, record counts, flags, a raw format and an initialiser. The base interface then learns the
// counts and flags through four protected overrides. A raw format is a byte width paired with a
// decoder function, and the converter keeps the two together. Bus handlers of three widths work on
// the palette RAM, and a shared private update step takes the position and byte length of a write.
class palette_device;

DECLARE_DEVICE_TYPE(PALETTE, palette_device)

// How many bytes one raw palette entry takes and how it becomes a colour.
class raw_to_rgb_converter
{
public:
	using raw_to_rgb_func = rgb_t (*)(std::uint32_t raw);

	// The state before a format is chosen: zero bytes per entry and no decoder.
	raw_to_rgb_converter() noexcept = default;
	// Width and decoder are stored as given, so the caller has to pass two that belong together.
	raw_to_rgb_converter(int bytes_per_entry, raw_to_rgb_func func) noexcept : m_bytes_per_entry(bytes_per_entry), m_func(func) {}

	int bytes_per_entry() const noexcept { return m_bytes_per_entry; }
	raw_to_rgb_func function() const noexcept { return m_func; }
	// Calls straight through the pointer, so a format must have been set first; a
	// default-constructed converter has nothing to call.
	rgb_t operator()(std::uint32_t raw) const { return m_func(raw); }

private:
	int m_bytes_per_entry = 0;
	raw_to_rgb_func m_func = nullptr;
};

using palette_init_delegate = emu::device_delegate<void (palette_device &)>;

class palette_device : public device_t, public device_palette_interface
{
public:
	// preset colour sets
	struct black_t {};
	// These structs are empty: the type alone selects a constructor at compile time. The mono_t
	// overload takes no entry count, whereas black_t needs one, since black says nothing about how
	// many pens there are.
	struct mono_t {};
	struct mono_inv_t {};
	struct mono_hi_t {};
	struct rgb_3b_t {};
	struct rbg_3b_t {};
	struct grb_3b_t {};
	struct gbr_3b_t {};
	struct brg_3b_t {};
	struct bgr_3b_t {};
	// Unlike xrgb_555_t below, this has neither BYTES_PER_ENTRY nor decode, so set_format's
	// constraint rejects it. It can pick a constructor but cannot describe palette RAM.
	struct rgb_555_t {};
	struct grb_555_t {};
	struct bgr_555_t {};

	// raw colour formats: the bytes one entry takes and its decoder; the two
	// 565 formats also name the preset sets of every 16-bit value
#define KIRO_PALETTE_FORMAT(Name, Bytes) \
	struct Name \
	{ \
		static constexpr int BYTES_PER_ENTRY = Bytes; \
		static rgb_t decode(std::uint32_t raw); \
	};
	// Each line gives a struct with a width and a declared decode, which needs its own definition
	// elsewhere. A new format therefore takes a line here plus that function.
	KIRO_PALETTE_FORMAT(rgb_332_t, 1)
	KIRO_PALETTE_FORMAT(bgr_233_t, 1)
	KIRO_PALETTE_FORMAT(rgb_332_inv_t, 1)
	KIRO_PALETTE_FORMAT(bgr_233_inv_t, 1)
	KIRO_PALETTE_FORMAT(xrgb_333_t, 2)
	KIRO_PALETTE_FORMAT(xrbg_333_t, 2)
	KIRO_PALETTE_FORMAT(xbgr_333_t, 2)
	KIRO_PALETTE_FORMAT(xrgb_444_t, 2)
	KIRO_PALETTE_FORMAT(xrbg_444_t, 2)
	KIRO_PALETTE_FORMAT(xbrg_444_t, 2)
	KIRO_PALETTE_FORMAT(xbgr_444_t, 2)
	KIRO_PALETTE_FORMAT(rgbx_444_t, 2)
	KIRO_PALETTE_FORMAT(gbrx_444_t, 2)
	KIRO_PALETTE_FORMAT(irgb_4444_t, 2)
	KIRO_PALETTE_FORMAT(rgbi_4444_t, 2)
	KIRO_PALETTE_FORMAT(ibgr_4444_t, 2)
	KIRO_PALETTE_FORMAT(xrgb_555_t, 2)
	KIRO_PALETTE_FORMAT(xgrb_555_t, 2)
	KIRO_PALETTE_FORMAT(xgbr_555_t, 2)
	KIRO_PALETTE_FORMAT(xbrg_555_t, 2)
	KIRO_PALETTE_FORMAT(xbgr_555_t, 2)
	KIRO_PALETTE_FORMAT(rgbx_555_t, 2)
	KIRO_PALETTE_FORMAT(grbx_555_t, 2)
	KIRO_PALETTE_FORMAT(brgx_555_t, 2)
	KIRO_PALETTE_FORMAT(xrbg_inv_t, 2)
	KIRO_PALETTE_FORMAT(irgb_1555_t, 2)
	KIRO_PALETTE_FORMAT(rgb_565_t, 2)
	KIRO_PALETTE_FORMAT(bgr_565_t, 2)
	KIRO_PALETTE_FORMAT(xrgb_888_t, 4)
	KIRO_PALETTE_FORMAT(xgrb_888_t, 4)
	KIRO_PALETTE_FORMAT(xbrg_888_t, 4)
	KIRO_PALETTE_FORMAT(xbgr_888_t, 4)
	KIRO_PALETTE_FORMAT(rgbx_888_t, 4)
	KIRO_PALETTE_FORMAT(grbx_888_t, 4)
	KIRO_PALETTE_FORMAT(bgrx_888_t, 4)
	KIRO_PALETTE_FORMAT(rrrrggggbbbbrgbx_t, 2)
	KIRO_PALETTE_FORMAT(xrgbrrrrggggbbbb_bit0_t, 2)
	KIRO_PALETTE_FORMAT(xrgbrrrrggggbbbb_bit4_t, 2)
	KIRO_PALETTE_FORMAT(xbgrbbbbggggrrrr_bit0_t, 2)
#undef KIRO_PALETTE_FORMAT

	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock = 0);
	// Both counts may stay zero here and be filled in later by set_entries, set_indirect_entries
	// or set_format.
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, palette_init_delegate &&init,
			std::uint32_t entries = 0U, std::uint32_t indirect = 0U);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, black_t, std::uint32_t entries);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, mono_t);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, mono_inv_t);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, mono_hi_t);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, rgb_3b_t);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, rbg_3b_t);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, grb_3b_t);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, gbr_3b_t);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, brg_3b_t);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, bgr_3b_t);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, rgb_555_t);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, grb_555_t);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, bgr_555_t);
	// The same struct has two uses: passed here it picks a preset set, passed to set_format it
	// supplies the decoder for palette RAM.
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, rgb_565_t);
	palette_device(const machine_config &mconfig, const char *tag, device_t *owner, bgr_565_t);

	// configuration, before the machine starts
	palette_device &set_entries(std::uint32_t entries) noexcept { m_entries = entries; return *this; }
	// Replaces both counts, whereas the one-argument form leaves the indirect count alone:
	// set_entries(256, 32) followed by set_entries(128) gives 128 pens and still 32 indirect
	// colours.
	palette_device &set_entries(std::uint32_t entries, std::uint32_t indirect) noexcept { m_entries = entries; m_indirect_entries = indirect; return *this; }
	palette_device &set_indirect_entries(std::uint32_t indirect) noexcept { m_indirect_entries = indirect; return *this; }
	// One way only: no setter clears this flag again, and the same holds for highlights.
	palette_device &enable_shadows() noexcept { m_enable_shadows = true; return *this; }
	palette_device &enable_hilights() noexcept { m_enable_hilights = true; return *this; }
	// The extra flag records that a width was given, so an explicit value can be told from the
	// initial 0.
	palette_device &set_membits(int membits) noexcept { m_membits = membits; m_membits_supplied = true; return *this; }
	// Little-endian is also the initial value, so only the flag shows whether the caller asked for
	// it.
	palette_device &set_endianness(endianness_t endianness) noexcept { m_endianness = endianness; m_endianness_supplied = true; return *this; }
	palette_device &set_prom_region(const char *region) { m_prom_region.set_tag(region); return *this; }
	template <typename... T>
	palette_device &set_init(T &&... args) { m_init.set(std::forward<T>(args)...); return *this; }
	// Takes temporaries and moved delegates; a named delegate cannot bind here and goes to the
	// template above, which hands it to m_init.set.
	palette_device &set_init(palette_init_delegate &&init) { m_init = std::move(init); return *this; }

	// the raw format of the palette RAM
	template <class Format>
		requires requires { Format::BYTES_PER_ENTRY; &Format::decode; }
	// Only the argument's type matters. set_format(rgb_565_t{}, 256) becomes set_format(2,
	// &rgb_565_t::decode, 256), so width and decoder come from the same struct.
	palette_device &set_format(Format, std::uint32_t entries) { return set_format(Format::BYTES_PER_ENTRY, &Format::decode, entries); }
	palette_device &set_format(int bytes_per_entry, raw_to_rgb_converter::raw_to_rgb_func func, std::uint32_t entries)
	{
		// Replaces the width and decoder in one step, so no half of an earlier format survives.
		m_raw_to_rgb = raw_to_rgb_converter(bytes_per_entry, func);
		// Overwrites a count set earlier, so whichever of set_format and set_entries runs last
		// decides it. The indirect count is untouched.
		m_entries = entries;
		return *this;
	}

	const raw_to_rgb_converter &raw_to_rgb() const noexcept { return m_raw_to_rgb; }
	const memory_array &basemem() const noexcept { return m_paletteram; }
	const memory_array &extmem() const noexcept { return m_paletteram_ext; }

	// palette RAM handlers; offsets count elements of the handler's width
	std::uint8_t read8(bus_addr_t offset);
	std::uint8_t read8_ext(bus_addr_t offset);
	void write8(bus_addr_t offset, std::uint8_t data);
	void write8_ext(bus_addr_t offset, std::uint8_t data);
	void write_indirect(bus_addr_t offset, std::uint8_t data);
	void write_indirect_ext(bus_addr_t offset, std::uint8_t data);
	std::uint16_t read16(bus_addr_t offset);
	std::uint16_t read16_ext(bus_addr_t offset);
	// The default mask has all sixteen bits set, for callers that write a whole word.
	void write16(bus_addr_t offset, std::uint16_t data, std::uint16_t mem_mask = 0xffff);
	void write16_ext(bus_addr_t offset, std::uint16_t data, std::uint16_t mem_mask = 0xffff);
	std::uint32_t read32(bus_addr_t offset);
	// Offset 1 here covers bytes 4 to 7, the same bytes as 16-bit offsets 2 and 3. With a two-byte
	// format, one such write can therefore change two pens.
	void write32(bus_addr_t offset, std::uint32_t data, std::uint32_t mem_mask = 0xffffffff);

	// the raw value of one entry, from both RAMs when split
	std::uint32_t read_entry(pen_t pen) const;

	// initialisers
	void palette_init_all_black(palette_device &palette);
	// The signature matches palette_init_delegate, so any of these initialisers can be bound as
	// the init callback. The palette to fill arrives as the argument.
	void palette_init_monochrome(palette_device &palette);
	void palette_init_monochrome_inverted(palette_device &palette);
	void palette_init_monochrome_highlight(palette_device &palette);
	void palette_init_3bit_rgb(palette_device &palette);
	void palette_init_3bit_rbg(palette_device &palette);
	void palette_init_3bit_grb(palette_device &palette);
	void palette_init_3bit_gbr(palette_device &palette);
	void palette_init_3bit_brg(palette_device &palette);
	void palette_init_3bit_bgr(palette_device &palette);
	void palette_init_rgb_555(palette_device &palette);
	void palette_init_grb_555(palette_device &palette);
	void palette_init_bgr_555(palette_device &palette);
	void palette_init_rgb_565(palette_device &palette);
	void palette_init_bgr_565(palette_device &palette);
	// Has no tag type of its own, so a caller selects it by binding it as the init delegate.
	void palette_init_rgb_444_proms(palette_device &palette);

protected:
	void device_start() override;

	// Returns the member as it stands, and the setters merely assign it, so the count must be
	// settled before the base class relies on it.
	std::uint32_t palette_entries() const noexcept override { return m_entries; }
	std::uint32_t palette_indirect_entries() const noexcept override { return m_indirect_entries; }
	bool palette_shadows_enabled() const noexcept override { return m_enable_shadows; }
	bool palette_hilights_enabled() const noexcept override { return m_enable_hilights; }

private:
	// the RAM of one side, as the bus stores it, at each handler width
	struct raw_ram
	{
		memory_array ram8;
		memory_array ram16;
		memory_array ram32;

		void bind(const memory_array &geometry);
		// Looks at ram8 alone, so bind has to keep the three arrays in step for this answer to
		// hold for the wider ones too.
		bool bound() const noexcept { return ram8.base() != nullptr; }
		std::uint32_t bytes() const noexcept { return ram8.bytes(); }
	};

	// Takes a length because one write may span several entries or only part of one.
	void update_for_write(bus_addr_t position, int bytes, bool indirect = false);

	std::uint32_t m_entries = 0;
	std::uint32_t m_indirect_entries = 0;
	bool m_enable_shadows = false;
	bool m_enable_hilights = false;
	int m_membits = 0;
	bool m_membits_supplied = false;
	endianness_t m_endianness = ENDIANNESS_LITTLE;
	bool m_endianness_supplied = false;
	memory_region_finder<false> m_prom_region;
	palette_init_delegate m_init;
	raw_to_rgb_converter m_raw_to_rgb;
	memory_array m_paletteram;
	memory_array m_paletteram_ext;

	// Kept apart from the arrays that basemem and extmem hand out, and reachable only from inside
	// the class.
	raw_ram m_raw;
	raw_ram m_raw_ext;
};

#endif // KIRO_EMU_VIDEO_EMUPAL_H
