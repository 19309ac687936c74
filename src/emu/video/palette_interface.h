// Devices that own a colour palette: pens, shadow and highlight tables, indirect colours.
#ifndef KIRO_EMU_VIDEO_PALETTE_INTERFACE_H
#define KIRO_EMU_VIDEO_PALETTE_INTERFACE_H

#include "emu/machine/device.h"
#include "util/picture/bitmap.h"
#include "util/picture/palette.h"

#include <cstdint>
#include <vector>

class gfx_element;

// A bitmap pixel value as drawing code writes it, and the number that selects one.
using pen_t = std::uint32_t;
using pen_index_t = std::uint32_t;

// A derived device states its sizes and options through the palette_ functions. Pre-start builds
// the tables from those answers, so they must be settled by then; a later change does not resize
// anything.
class device_palette_interface : public device_interface
{
	// a screen tells its palette the format it draws
	friend class screen_device;

public:
	// The limit covers entries times groups: with shadows enabled a palette can have at most 32768
	// entries.
	static constexpr std::uint32_t MAX_COLORS = 65536;
	static constexpr int SHADOW_SIZE = 32768; // one entry per 15-bit colour

	~device_palette_interface() override;

	std::uint32_t entries() const { return palette_entries(); }
	std::uint32_t indirect_entries() const { return palette_indirect_entries(); }
	// Null before pre-start and after post-stop. The interface keeps its own reference and takes
	// none for the caller.
	palette_t *palette() const noexcept { return m_palette; }
	// The index is not checked, and there are no pens to read before pre-start or in formats other
	// than RGB32 and IND16.
	const pen_t &pen(int index) const { return m_pens[index]; }
	const pen_t *pens() const noexcept { return m_pens; }
	// Follows set_shadow_mode, so a pointer kept across a mode change still refers to the earlier
	// table.
	pen_t *shadow_table() const noexcept { return m_shadow_table; }
	pen_t *shadow_table_base(int table) const noexcept { return m_shadow_tables[table].base; }
	rgb_t pen_color(pen_t pen) const { return m_palette->entry_color(pen); }
	double pen_contrast(pen_t pen) const { return m_palette->entry_contrast(pen); }
	pen_t black_pen() const noexcept { return m_black_pen; }
	pen_t white_pen() const noexcept { return m_white_pen; }
	bool shadows_enabled() const { return palette_shadows_enabled(); }
	bool hilights_enabled() const { return palette_hilights_enabled(); }
	int shadow_group() const noexcept { return m_shadow_group; }
	int hilight_group() const noexcept { return m_hilight_group; }
	bitmap_format format() const noexcept { return m_format; }

	void set_pen_color(pen_t pen, rgb_t rgb) { m_palette->entry_set_color(pen, rgb); }
	void set_pen_contrast(pen_t pen, double contrast) { m_palette->entry_set_contrast(pen, float(contrast)); }

	rgb_t indirect_color(int index) const { return m_indirect_colors[index]; }
	std::uint16_t pen_indirect(int index) const { return m_indirect_pens[index]; }
	void set_indirect_color(int index, rgb_t rgb);
	void set_pen_indirect(pen_index_t pen, std::uint16_t index);
	// bit i set when pen i of the set's colour code shows indirect colour transcolor
	std::uint32_t transpen_mask(gfx_element &gfx, std::uint32_t color, std::uint16_t transcolor) const;

	void configure_rgb_shadows(int table, float factor);
	void set_shadow_dRGB32(int table, int dr, int dg, int db, bool noclip);
	// Changes the contrast of the palette group only, not a direct-colour table. Shadows must be
	// enabled, since group 0 is the normal colours.
	void set_shadow_factor(double factor) { m_palette->group_set_contrast(m_shadow_group, float(factor)); }
	void set_highlight_factor(double factor) { m_palette->group_set_contrast(m_hilight_group, float(factor)); }
	// Modes 0 and 2 select shadow tables, 1 and 3 highlight tables. The mode is not range checked,
	// and the selected table is null when its kind is not enabled.
	void set_shadow_mode(int mode) { m_shadow_table = m_shadow_tables[mode].base; }

	// start-up steps, in the order pre-start runs them
	void allocate_palette(std::uint32_t numentries);
	void allocate_color_tables();
	void allocate_shadow_tables();

protected:
	device_palette_interface(const machine_config &mconfig, device_t &device);

	// the indexed format selects identity pens; set before start
	void set_palette_format(bitmap_format format) noexcept { m_format = format; }

	virtual std::uint32_t palette_entries() const noexcept = 0;
	// Zero leaves the indirect vectors empty, so the indirect colour and pen accessors must not be
	// used then.
	virtual std::uint32_t palette_indirect_entries() const noexcept { return 0; }
	virtual bool palette_shadows_enabled() const noexcept { return false; }
	virtual bool palette_hilights_enabled() const noexcept { return false; }

	void interface_validity_check(validity_checker &valid) const override;
	void interface_pre_start() override;
	void interface_post_start() override;
	void interface_pre_save() override;
	void interface_post_load() override;
	void interface_post_stop() override;

private:
	// One table and the deltas set_shadow_dRGB32 last filled it with, kept so that a repeated
	// request costs no refill of 32768 entries.
	struct shadow_table_data
	{
		pen_t *base = nullptr;
		std::int16_t dr = 0;
		std::int16_t dg = 0;
		std::int16_t db = 0;
		bool noclip = false;
	};

	// Relies on set_shadow_dRGB32 having checked the table and clamped the deltas.
	void fill_shadow_table(int table, int dr, int dg, int db, bool noclip);
	void fill_shadow_table_scaled(int table, int factor);

	palette_t *m_palette = nullptr;
	// Not owned: points at the palette's adjusted colours for RGB32 and at m_pen_array for IND16.
	const pen_t *m_pens = nullptr;
	bitmap_format m_format = BITMAP_FORMAT_RGB32;
	pen_t *m_shadow_table = nullptr;
	int m_shadow_group = 0;
	int m_hilight_group = 0;
	pen_t m_white_pen = 0;
	pen_t m_black_pen = 0;

	std::vector<rgb_t> m_indirect_colors;
	// One element per pen, each an index into m_indirect_colors.
	std::vector<std::uint16_t> m_indirect_pens;

	shadow_table_data m_shadow_tables[4];

	// Hold the palette's state only around a save or load; between those they may be out of date.
	std::vector<std::uint32_t> m_save_pen;
	std::vector<float> m_save_contrast;

	std::vector<pen_t> m_pen_array;
	std::vector<pen_t> m_shadow_array;
	std::vector<pen_t> m_hilight_array;
};

using palette_interface_enumerator = device_interface_enumerator<device_palette_interface>;

#endif // KIRO_EMU_VIDEO_PALETTE_INTERFACE_H
