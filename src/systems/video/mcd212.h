// The MCD212 video and system controller of the CD-i player: two display
// channels, each running a frame list and a per-line list out of its own
// 512 KB display plane, the registers those lists load, the line decoder
// and mixer that turns both planes into a screen row, and the wait states
// the board charges for display RAM and ROM accesses.
#ifndef KIRO_SYSTEMS_VIDEO_MCD212_H
#define KIRO_SYSTEMS_VIDEO_MCD212_H

#include "emu/machine/devcb.h"
#include "emu/machine/device.h"
#include "emu/machine/device_delegate.h"
#include "emu/machine/object_finder.h"
#include "emu/memory/address_map.h"
#include "emu/video/video_interface.h"
#include "systems/video/mcd212_dyuv.h"
#include "util/picture/bitmap.h"

#include <cstdint>

class emu_timer;
class screen_device;

class mcd212_device : public device_t, public device_video_interface
{
public:
	// display line, width, the line's pixels: bits 24-31 non-zero when a pixel
	// is present, bits 0-23 its colour (a line per call: a call per pixel cost
	// more than the mixing). False, with nothing written, for a line without
	// a pixel: most lines have none, and filling and checking them cost more
	// than drawing.
	using external_video_delegate = emu::device_delegate<bool (int, int, std::uint32_t *)>;

	static constexpr int MAX_WIDTH = 768;
	static constexpr std::uint32_t PLANE_BYTES = 0x80000;
	static constexpr std::uint32_t PLANE_MASK = PLANE_BYTES - 1;
	static constexpr std::uint32_t BLACK = 0xff101010;

	mcd212_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	auto int_callback() { return m_int_callback.bind(); }
	template <typename... Params>
	void set_external_video_callback(Params &&... args) { m_external_video_cb.set(std::forward<Params>(args)...); }

	// the register window, 32 bytes
	void map(address_map &map);

	std::uint8_t csr1_r();
	void csr1_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);
	std::uint16_t dcr1_r();
	void dcr1_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);
	std::uint16_t vsr1_r();
	void vsr1_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);
	std::uint16_t ddr1_r();
	void ddr1_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);
	std::uint16_t dca1_r();
	void dca1_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);

	std::uint8_t csr2_r();
	void csr2_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);
	std::uint16_t dcr2_r();
	void dcr2_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);
	std::uint16_t vsr2_r();
	void vsr2_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);
	std::uint16_t ddr2_r();
	void ddr2_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);
	std::uint16_t dca2_r();
	void dca2_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask);

	// screen callbacks: one visible line per update call
	std::uint32_t screen_update(screen_device &screen, bitmap_rgb32 &bitmap, const rectangle &cliprect);
	void scanline_update(std::uint32_t scanline);

	// processor cycles the board adds to an access
	int rom_dtack_cycle_count() const;
	// rom_dtack_cycle_count() as a value kept current at every register
	// write, reset and load (read at each instruction fetch from the ROM)
	const int *rom_dtack_cycles() const noexcept { return &m_rom_dtack_cycles; }
	template <int Channel> int ram_dtack_cycle_count() const;

	int get_screen_width() const noexcept;
	int get_border_width() const noexcept;

	// The frame period the chip gives its screen for 262 or 312 lines: at its
	// clock, and at another (the other video standard's).
	attoseconds_t frame_period_for(int lines) const noexcept { return frame_period_for(clock(), lines); }
	static attoseconds_t frame_period_for(std::uint32_t clock, int lines) noexcept;

	// what a debugger or a test looks at
	int total_height() const noexcept { return m_total_height; }
	int ica_height() const noexcept { return m_ica_height; }
	std::uint32_t dca(int channel) const noexcept { return m_dca[channel & 1]; }
	std::uint16_t dcp(int channel) const noexcept { return m_dcp[channel & 1]; }
	std::uint16_t vsr(int channel) const noexcept { return m_vsr[channel & 1]; }
	std::uint32_t vsr_pointer(int channel) const noexcept { return m_vsr_pointer[channel & 1]; }
	std::uint8_t csr_status(int channel) const noexcept { return m_csrr[channel & 1]; }
	std::uint32_t clut(int index) const noexcept { return m_clut[index & 0xff]; }
	std::uint32_t image_coding_method() const noexcept { return m_image_coding_method; }
	std::uint32_t weight_register(int plane) const noexcept { return m_weight_register[plane & 1]; }
	std::uint32_t transparency_control() const noexcept { return m_transparency_control; }
	std::uint32_t plane_order() const noexcept { return m_plane_order; }
	std::uint32_t transparent_color(int plane) const noexcept { return m_transparent_color[plane & 1]; }
	std::uint32_t mask_color(int plane) const noexcept { return m_mask_color[plane & 1]; }
	std::uint32_t mosaic_hold(int plane) const noexcept { return m_mosaic_hold[plane & 1]; }
	std::uint32_t backdrop_color() const noexcept { return m_backdrop_color; }
	std::uint8_t weight_factor(int plane, int column) const noexcept { return m_weight_factor[plane & 1][column_index(column)]; }
	bool matte_flag(int flag, int column) const noexcept { return m_matte_flag[flag & 1][column_index(column)] != 0; }
	bool blink_active() const noexcept { return m_blink_active; }
	std::uint16_t blink_time() const noexcept { return m_blink_time; }
	std::int16_t u_to_b(int u) const noexcept { return std::int16_t(mcd212_dyuv::u_to_b(u & 0xff)); }

	static const std::uint32_t s_4bpp_color[16];

	// The mixer on two decoded lines (colours and transparency flags of
	// each plane) with the registers as they stand; before it, the external
	// video line of the display line being drawn.
	void update_ext_video_line();
	void mix_lines(const std::uint32_t *colors0, const bool *transparent0, const std::uint32_t *colors1,
			const bool *transparent1, std::uint32_t *out);
	// Where every input repeats over each pair of columns (no 4-bit coding,
	// the mattes and weights changing at even columns, the external video in
	// pairs), both planes are decoded and mixed one entry a pair: the lines
	// and the external video line hold half the width, the row is written
	// whole. True when the line being drawn is such a line.
	bool half_width_line() const noexcept;
	void mix_half_lines(const std::uint32_t *colors0, const bool *transparent0, const std::uint32_t *colors1,
			const bool *transparent1, std::uint32_t *out);
	// Where both planes weigh one weight each over the whole line, neither
	// holds mosaic, and each plane's transparency follows its colour alone
	// (bitmap CLUT codings, the colour key, or a plane clear or opaque
	// throughout), each plane is decoded into colours already weighted,
	// keyed-out columns marked, from a table of what each byte of its line
	// gives; the mixer then only adds. True when the line being drawn (its
	// external video line fetched) is such a line.
	bool weighted_line() noexcept;

protected:
	void device_resolve_objects() override;
	void device_start() override;
	void device_reset() override;
	void device_post_load() override;

private:
	static constexpr int column_index(int column) noexcept { return (column < 0) ? 0 : (column >= MAX_WIDTH) ? MAX_WIDTH - 1 : column; }

	// timers and lists
	void ica_tick(void *ptr, std::int32_t param);
	void dca_tick(void *ptr, std::int32_t param);
	template <int Channel> void process_ica();
	template <int Channel> void process_dca();
	template <int Channel> bool list_instruction(std::uint32_t inst);
	// inline in the list processors, which run it for most instructions
	template <int Channel> [[gnu::always_inline]] inline void set_register(std::uint8_t reg, std::uint32_t value);
	template <int Channel> void set_vsr(std::uint32_t value);
	template <int Channel> void set_dcp(std::uint32_t value);
	template <int Channel> void set_display_parameters(std::uint32_t value);
	template <int Channel> void raise_list_interrupt();
	std::uint32_t read_instruction(int channel, std::uint32_t address) const noexcept;
	// inline: the line decoder reads every byte through it
	std::uint8_t plane_byte(int channel, std::uint32_t address) const noexcept
	{
		address &= PLANE_MASK;
		const std::uint16_t word = m_planes[channel][address >> 1];
		return (address & 1) ? std::uint8_t(word) : std::uint8_t(word >> 8);
	}
	void update_matte_arrays();
	void update_flat_weights() noexcept;
	void update_flat_mattes() noexcept;
	void update_blink();
	void switch_standard(int height);
	int ica_height_for(int height) const noexcept { return (height == 262) ? 22 : 32; }

	// drawing
	// the plane's line, at half width when half is set
	template <int Plane> void process_vsr(std::uint32_t *colors, bool *transparent, bool half);
	template <bool Double> void mix_line(const std::uint32_t *colors0, const bool *transparent0, const std::uint32_t *colors1,
			const bool *transparent1, std::uint32_t *out);
	void draw_cursor(std::uint32_t *row);
	void build_tables();

	// How a plane's line goes to the weighted mixer: clear throughout,
	// opaque throughout, or transparent where its colour is keyed out.
	enum class weighted_plane : std::uint8_t { clear, opaque, keyed };
	bool weighted_planes(weighted_plane *kinds) noexcept;
	template <int Plane> void decode_weighted(std::uint32_t *colors, weighted_plane kind);
	template <int Plane> const std::uint64_t *weighted_pairs(std::uint32_t coding, weighted_plane kind) noexcept;
	void mix_weighted_line(const std::uint32_t *colors0, const std::uint32_t *colors1, std::uint32_t *out) noexcept;

	devcb_write_line m_int_callback;
	external_video_delegate m_external_video_cb;
	required_shared_ptr<std::uint16_t> m_plane0;
	required_shared_ptr<std::uint16_t> m_plane1;
	std::uint16_t *m_planes[2] = { nullptr, nullptr };

	emu_timer *m_ica_timer = nullptr;
	emu_timer *m_dca_timer = nullptr;

	// processor-visible registers
	std::uint8_t m_csrr[2] = {};
	std::uint16_t m_csrw[2] = {};
	int m_rom_dtack_cycles = 7;
	std::uint16_t m_dcr[2] = {};
	std::uint16_t m_vsr[2] = {};
	std::uint16_t m_ddr[2] = {};
	std::uint16_t m_dcp[2] = {};
	std::uint32_t m_dca[2] = {};

	// loaded by the lists
	std::uint32_t m_clut[256] = {};
	std::uint32_t m_image_coding_method = 0;
	std::uint32_t m_transparency_control = 0;
	std::uint32_t m_plane_order = 0;
	std::uint32_t m_clut_bank[2] = {};
	std::uint32_t m_transparent_color[2] = {};
	std::uint32_t m_mask_color[2] = {};
	std::uint32_t m_dyuv_abs_start[2] = {};
	std::uint32_t m_cursor_position = 0;
	std::uint32_t m_cursor_control = 0;
	std::uint32_t m_cursor_pattern[16] = {};
	std::uint32_t m_matte_control[8] = {};
	std::uint32_t m_backdrop_color = 0;
	std::uint32_t m_mosaic_hold[2] = {};
	std::uint32_t m_weight_register[2] = {};

	// rebuilt on matte and weight loads
	std::uint8_t m_weight_factor[2][MAX_WIDTH] = {};
	std::uint8_t m_matte_flag[2][MAX_WIDTH] = {};
	// both weight lines one weight each, all columns (the mixer compares
	// them column to column otherwise)
	bool m_flat_weights = true;
	// the weights and matte flags a pair of columns each, and whether all of
	// them repeat over each pair
	std::uint8_t m_half_weight[2][MAX_WIDTH / 2] = {};
	std::uint8_t m_half_matte[2][MAX_WIDTH / 2] = {};
	bool m_paired_mattes = true;

	std::int32_t m_ica_height = 32;
	std::int32_t m_total_height = 312;
	std::uint16_t m_blink_time = 0;
	bool m_blink_active = false;
	std::uint32_t m_vsr_pointer[2] = {};

	// external video of the line being drawn
	int m_display_line = 0;
	bool m_ext_active = false;
	// as the callback gives them: bits 24-31 set where a pixel is present
	std::uint32_t m_ext_pixels[MAX_WIDTH] = {};
	// the line a pixel a pair of columns, where it repeats over each pair
	bool m_ext_paired = true;
	std::uint32_t m_ext_half[MAX_WIDTH / 2] = {};
	// the callback gave no pixel: both lines above are stale
	bool m_ext_empty = false;

	// mixing: weight, component -> weighted distance above 16
	std::uint8_t m_weighted[64][256] = {};

	// Each plane's colour-table entries weighted, and what each byte of its
	// bitmap line gives (two columns), for the weight, colour key and coding
	// they were made with; entries written since are rebuilt before use.
	struct weighted_table
	{
		bool valid = false;
		bool nibbles = false; // a byte two 4-bit indices, else one index
		bool keyed = false;
		bool invert = false;
		std::uint8_t weight = 0;
		std::uint32_t base = 0, mask = 0; // the entries: base + (index AND mask)
		std::uint32_t key_mask = 0, key_value = 0;
		std::uint64_t dirty[4] = {}; // entries written since the table was made
		std::uint32_t colour[256] = {}; // weighted; KEYED_OUT where keyed out
		std::uint64_t pairs[256] = {};  // a byte's two columns, the first in the low half
	};
	weighted_table m_weighted_table[2];
	// entries written since the tables last took them over
	std::uint64_t m_clut_written[4] = {};
	// the columns from the first over which both weights stay the same, and
	// each matte flag: all (768), those of a line between borders (720), or 0
	int m_flat_weight_width = MAX_WIDTH;
	int m_flat_matte_width[2] = { MAX_WIDTH, MAX_WIDTH };
	bool m_flat_mattes_known = true;
};

DECLARE_DEVICE_TYPE(MCD212, mcd212_device)

#endif // KIRO_SYSTEMS_VIDEO_MCD212_H
