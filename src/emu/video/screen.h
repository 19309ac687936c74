// Emulated screens: raster timing and beam positions, the bitmaps the video
// hardware draws into line by line, the hand-over to the renderer and the
// vertical-blank events that end every frame.
#ifndef KIRO_EMU_VIDEO_SCREEN_H
#define KIRO_EMU_VIDEO_SCREEN_H

#include "emu/machine/attotime.h"
#include "emu/machine/crystal.h"
#include "emu/machine/devcb.h"
#include "emu/machine/device.h"
#include "emu/machine/device_delegate.h"
#include "emu/machine/object_finder.h"
#include "emu/render.h"
#include "emu/state/save.h"
#include "emu/video/palette_interface.h" // the palette finder needs the whole type
#include "util/delegate.h"
#include "util/picture/bitmap.h"
#include "util/picture/rgb.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <type_traits>
#include <utility>
#include <vector>

class emu_timer;
class screen_device;
struct NSVGimage;
struct NSVGrasterizer;
struct NSVGshape;

enum screen_type_enum
{
	SCREEN_TYPE_INVALID = 0,
	SCREEN_TYPE_RASTER,
	SCREEN_TYPE_VECTOR,
	SCREEN_TYPE_LCD,
	SCREEN_TYPE_SVG
};

// video attribute bits of a screen
constexpr std::uint32_t video_attr_update_after_vblank = 0x0004; // the frame ends at the end of the vertical blank
constexpr std::uint32_t video_attr_self_render = 0x0008;         // the owner fills the render container
constexpr std::uint32_t video_attr_always_update = 0x0080;       // drawn in skipped frames and when not shown
constexpr std::uint32_t video_attr_update_scanline = 0x0100;     // each line is drawn as the beam reaches it
constexpr std::uint32_t video_attr_variable_width = 0x0200;      // every line has its own width

using vblank_state_delegate = delegate<void (screen_device &, bool)>;
using screen_update_ind16_delegate = emu::device_delegate<std::uint32_t (screen_device &, bitmap_ind16 &, const rectangle &)>;
using screen_update_rgb32_delegate = emu::device_delegate<std::uint32_t (screen_device &, bitmap_rgb32 &, const rectangle &)>;

namespace emu::detail {

// Which update callback a function given to set_screen_update fits: 16 for
// the indexed bitmap, 32 for the RGB one, 0 for arguments that are no function.
template <typename T> struct screen_member_update_kind { static constexpr int value = 0; };
template <class C> struct screen_member_update_kind<std::uint32_t (C::*)(screen_device &, bitmap_ind16 &, const rectangle &)> { static constexpr int value = 16; };
template <class C> struct screen_member_update_kind<std::uint32_t (C::*)(screen_device &, bitmap_ind16 &, const rectangle &) const> { static constexpr int value = 16; };
template <class C> struct screen_member_update_kind<std::uint32_t (C::*)(screen_device &, bitmap_rgb32 &, const rectangle &)> { static constexpr int value = 32; };
template <class C> struct screen_member_update_kind<std::uint32_t (C::*)(screen_device &, bitmap_rgb32 &, const rectangle &) const> { static constexpr int value = 32; };

template <typename T>
constexpr int screen_update_kind() noexcept
{
	using U = std::remove_cvref_t<T>;
	if constexpr (std::is_member_function_pointer_v<U>)
		return screen_member_update_kind<U>::value;
	else if constexpr (std::is_invocable_r_v<std::uint32_t, U &, screen_device &, bitmap_rgb32 &, const rectangle &>)
		return 32;
	else if constexpr (std::is_invocable_r_v<std::uint32_t, U &, screen_device &, bitmap_ind16 &, const rectangle &>)
		return 16;
	else
		return 0;
}

} // namespace emu::detail

class screen_device : public device_t
{
public:
	// 1/60 s
	static const attotime DEFAULT_FRAME_PERIOD;

	// The picture of an SVG screen: shapes grouped by title into keys that
	// named outputs switch. For the current size it keeps the picture with
	// every key off and one difference image per key and per overlapping
	// combination of keys, and pastes those of the keys that are on.
	class svg_renderer
	{
	public:
		struct paired_entry
		{
			int key;         // another key
			int cache_entry; // drawn when that key is on too
		};
		struct cached_bitmap
		{
			int x = 0, y = 0, sx = 0, sy = 0; // all 0: nothing to draw
			std::vector<std::uint32_t> image; // 0 leaves the pixel alone
			std::vector<paired_entry> pairs;
		};
		struct bbox
		{
			int x0, y0, x1, y1;
		};

		// the SVG text need not end in a zero
		svg_renderer(const void *data, std::size_t length, const std::string &name);
		~svg_renderer();
		svg_renderer(const svg_renderer &) = delete;
		svg_renderer &operator=(const svg_renderer &) = delete;

		int width() const noexcept;
		int height() const noexcept;
		// the clip is not used: the whole bitmap is drawn
		int render(screen_device &screen, bitmap_rgb32 &bitmap, const rectangle &cliprect) { (void)screen; (void)cliprect; return render(bitmap); }
		int render(bitmap_rgb32 &bitmap);

		static void output_notifier(const char *outname, std::int32_t value, void *param);
		void output_change(const char *outname, std::int32_t value);

		int key_count() const noexcept { return m_key_count; }
		const std::vector<NSVGshape *> &key_shapes(int key) const { return m_keyed_shapes[key]; }
		bool key_state(int key) const { return m_key_state[key]; }
		const std::vector<cached_bitmap> &cache() const noexcept { return m_cache; }
		int cache_rebuilds() const noexcept { return m_cache_rebuilds; }
		// rasterisations per rebuild: background, key batches, interaction batches
		int last_rasterisations() const noexcept { return m_rasterisations; }

		// a rasterised pixel (bytes red, green, blue, alpha) made opaque over black
		static std::uint32_t opaque_pixel(std::uint32_t rgba) noexcept;

	private:
		void render_state(std::vector<std::uint32_t> &dest, const std::vector<bool> &state);
		void compute_initial_bboxes(std::vector<bbox> &bboxes);
		void compute_diff_image(const std::vector<std::uint32_t> &rendering, const bbox &bb, cached_bitmap &dest) const;
		bool compute_mask_intersection_bbox(int key1, int key2, bbox &bb) const;
		void compute_dual_diff_image(const std::vector<std::uint32_t> &rendering, const bbox &bb,
				const cached_bitmap &src1, const cached_bitmap &src2, cached_bitmap &dest) const;
		void render_batches(std::vector<std::uint32_t> &buffer, std::vector<bool> &state, int first, int last,
				const std::vector<bbox> &bboxes, const std::vector<std::vector<int>> &entry_keys,
				const std::function<void (int)> &finish);
		void rebuild_cache();
		static void blit(bitmap_rgb32 &bitmap, const cached_bitmap &entry);

		std::unique_ptr<NSVGimage, void (*)(NSVGimage *)> m_image;
		std::unique_ptr<NSVGrasterizer, void (*)(NSVGrasterizer *)> m_rasterizer;
		std::vector<bool> m_key_state;
		std::vector<std::vector<NSVGshape *>> m_keyed_shapes;
		std::unordered_map<std::string, int> m_key_ids;
		int m_key_count = 0;
		int m_sx = 0, m_sy = 0;
		double m_scale = 1.0;
		std::vector<std::uint32_t> m_background;
		std::vector<cached_bitmap> m_cache;
		int m_cache_rebuilds = 0;
		int m_rasterisations = 0;
	};

	screen_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock = 0);
	screen_device(const machine_config &mconfig, const char *tag, device_t *owner, screen_type_enum type) :
		screen_device(mconfig, tag, owner, std::uint32_t(0))
	{
		set_type(type);
	}
	~screen_device() override;

	// configuration: only stored, checked by the validity check
	screen_device &set_type(screen_type_enum type) noexcept { m_type = type; return *this; }
	screen_device &set_orientation(int orientation) noexcept { m_orientation = orientation; return *this; }
	screen_device &set_physical_aspect(unsigned x, unsigned y) noexcept { m_phys_aspect = { x, y }; return *this; }
	screen_device &set_native_aspect() noexcept { m_phys_aspect = { ~0U, ~0U }; return *this; }
	screen_device &set_raw_timing(std::uint32_t pixclock, std::uint16_t htotal, std::uint16_t hbend, std::uint16_t hbstart,
			std::uint16_t vtotal, std::uint16_t vbend, std::uint16_t vbstart);
	screen_device &set_raw_timing(const XTAL &xtal, std::uint16_t htotal, std::uint16_t hbend, std::uint16_t hbstart,
			std::uint16_t vtotal, std::uint16_t vbend, std::uint16_t vbstart)
	{
		return set_raw_timing(xtal.value(), htotal, hbend, hbstart, vtotal, vbend, vbstart);
	}
	screen_device &set_refresh_period(attoseconds_t rate) noexcept { m_refresh = rate; return *this; }
	screen_device &set_refresh_hz(double hz) noexcept { m_refresh = attoseconds_t(double(ATTOSECONDS_PER_SECOND) / hz); return *this; }
	screen_device &set_vblank_time(attoseconds_t time) noexcept
	{
		m_vblank = time;
		m_oldstyle_vblank_supplied = true;
		return *this;
	}
	screen_device &set_screen_size(int width, int height) noexcept { m_width = width; m_height = height; return *this; }
	screen_device &set_visible_area_config(int minx, int maxx, int miny, int maxy) noexcept
	{
		m_visarea.set(minx, maxx, miny, maxy);
		return *this;
	}
	screen_device &set_default_position(float xscale, float xoffs, float yscale, float yoffs) noexcept
	{
		m_xscale = xscale;
		m_xoffset = xoffs;
		m_yscale = yscale;
		m_yoffset = yoffs;
		return *this;
	}
	screen_device &set_video_attributes(std::uint32_t flags) noexcept { m_video_attributes = flags; return *this; }
	screen_device &set_palette_tag(const char *tag) { m_palette.set_tag(tag); return *this; }
	screen_device &set_palette(device_palette_interface &palette);
	screen_device &set_svg_region(const char *tag) { m_svg_region.set_tag(tag); return *this; }

	// binds the indexed or the RGB update callback, as the function's
	// signature says: a member function (of the owner, or of a device named
	// by tag or finder) or a function object, then its name
	template <typename... Params>
	screen_device &set_screen_update(Params &&... args)
	{
		constexpr int kind = std::max({ 0, emu::detail::screen_update_kind<Params>()... });
		static_assert(kind != 0, "set_screen_update needs an update function");
		if constexpr (kind == 16)
		{
			m_screen_update_ind16.set(std::forward<Params>(args)...);
			m_screen_update_rgb32 = screen_update_rgb32_delegate(*this);
		}
		else
		{
			m_screen_update_rgb32.set(std::forward<Params>(args)...);
			m_screen_update_ind16 = screen_update_ind16_delegate(*this);
		}
		return *this;
	}
	auto set_screen_vblank_callback() { return m_screen_vblank.bind(); }
	auto set_scanline_callback() { return m_scanline_cb.bind(); }

	// A running screen's rate stays within this many Hz of its configured
	// one, where the refresh-rate slider can move it; a state holding a
	// frame period outside that reach is refused.
	static constexpr std::int32_t REFRESH_REACH_HZ = 10;
	// the frame period of the configured rate moved by the given thousandths
	// of a Hz, as the refresh-rate slider sets it; 0 where that is no rate
	// or no period a screen can run at
	attoseconds_t moved_refresh_period(std::int32_t millihertz) const noexcept;

	// configured values
	screen_type_enum screen_type() const noexcept { return m_type; }
	int orientation() const noexcept { return m_orientation; }
	std::pair<unsigned, unsigned> physical_aspect_config() const noexcept { return m_phys_aspect; }
	std::pair<unsigned, unsigned> physical_aspect() const;
	attoseconds_t refresh_attoseconds() const noexcept { return m_refresh; }
	attoseconds_t configured_vblank_time() const noexcept { return m_vblank; }
	bool vblank_time_given() const noexcept { return m_oldstyle_vblank_supplied; }
	std::uint32_t video_attributes() const noexcept { return m_video_attributes; }
	float xoffset() const noexcept { return m_xoffset; }
	float yoffset() const noexcept { return m_yoffset; }
	float xscale() const noexcept { return m_xscale; }
	float yscale() const noexcept { return m_yscale; }
	screen_update_ind16_delegate &screen_update_ind16() noexcept { return m_screen_update_ind16; }
	screen_update_rgb32_delegate &screen_update_rgb32() noexcept { return m_screen_update_rgb32; }
	device_palette_interface *palette() const noexcept { return m_palette.target(); }
	bool has_palette() const noexcept { return m_palette.found(); }

	// geometry and timing now
	int width() const noexcept { return m_width; }
	int height() const noexcept { return m_height; }
	const rectangle &visible_area() const noexcept { return m_visarea; }
	attotime frame_period() const noexcept { return attotime(0, m_frame_period); }
	attoseconds_t frame_attoseconds() const noexcept { return m_frame_period; }
	attoseconds_t scan_attoseconds() const noexcept { return m_scantime; }
	attoseconds_t pixel_attoseconds() const noexcept { return m_pixeltime; }
	attoseconds_t vblank_attoseconds() const noexcept { return m_vblank_period; }
	const attotime &vblank_start_time() const noexcept { return m_vblank_start_time; }
	const attotime &vblank_end_time() const noexcept { return m_vblank_end_time; }
	std::uint64_t frame_number() const noexcept { return m_frame_number; }
	bool is_primary_screen() const noexcept { return m_is_primary_screen; }
	int max_width() const noexcept { return m_max_width; }

	// drawing state of this frame
	int last_partial_scan() const noexcept { return m_last_partial_scan; }
	int partial_scan_column() const noexcept { return m_partial_scan_hpos; }
	std::uint32_t partial_update_count() const noexcept { return m_partial_updates_this_frame; }
	bool changed() const noexcept { return m_changed; }
	int current_bitmap_index() const noexcept { return m_curbitmap; }
	int current_texture_index() const noexcept { return m_curtexture; }
	// the bitmap being drawn, and the one last handed to the renderer
	bitmap_t &drawing_bitmap() noexcept { return m_bitmap[m_curbitmap].live(); }
	bitmap_t &shown_bitmap() noexcept { return m_bitmap[m_curtexture].live(); }
	// a line's own bitmap of the set being drawn (variable-width screens)
	bitmap_t *scan_bitmap(int y) const noexcept
	{
		return (y >= 0 && std::size_t(y) < m_scan_bitmaps[m_curbitmap].size()) ? m_scan_bitmaps[m_curbitmap][y].get() : nullptr;
	}
	int scan_width(int y) const noexcept { return (y >= 0 && std::size_t(y) < m_scan_widths.size()) ? m_scan_widths[y] : 0; }
	bitmap_format format() const noexcept { return m_bitmap[0].format; }
	bitmap_ind8 &priority() noexcept { return m_priority; }
	render_texture *texture(int index) const noexcept { return m_texture[index & 1]; }

	// what is drawn over this screen in a frame
	// the render manager's container for this screen, or a private one
	// on machines without a render manager
	render_container &container() noexcept { return m_render_container ? *m_render_container : m_container; }
	void set_container(render_container *container) noexcept { m_render_container = container; }

	rgb_t color() const noexcept { return m_color; }
	std::uint8_t brightness() const noexcept { return m_brightness; }
	void set_brightness(std::uint8_t brightness) noexcept { m_brightness = brightness; }

	// reconfiguration while running
	void configure(int width, int height, const rectangle &visarea, attoseconds_t frame_period);
	void set_visible_area(int min_x, int max_x, int min_y, int max_y);
	void reset_origin(int beamy = 0, int beamx = 0);

	// the beam
	int vpos() const;
	int hpos() const;
	bool vblank() const;
	attotime time_until_pos(int vpos, int hpos = 0) const;
	attotime time_until_vblank_end() const;

	// vertical-blank callbacks; a delegate equal to one registered is ignored
	void register_vblank_callback(vblank_state_delegate vblank_callback);
	std::size_t vblank_callback_count() const noexcept { return m_callback_list.size(); }
	void vblank_begin();
	void vblank_end();

	// drawing
	bool update_partial(int scanline);
	void update_now();
	void reset_partial_updates();
	void pre_update_scanline(int y);
	void update_scan_bitmap_size(int y);
	bool update_quads();
	void register_screen_bitmap(bitmap_t &bitmap);

	// readback of the bitmap being drawn
	std::uint32_t pixel(int x, int y);
	void pixels(std::uint32_t *buffer);

	// SVG screens, burn-in ("burnin") and the effect overlay ("effect")
	svg_renderer *svg() const noexcept { return m_svg.get(); }
	void update_burnin();
	const bitmap_ind64 &burnin() const noexcept { return m_burnin; }
	const bitmap_argb32 &effect_overlay() const noexcept { return m_screen_overlay_bitmap; }

protected:
	void device_config_complete() override;
	void device_validity_check(validity_checker &valid) const override;
	void device_resolve_objects() override;
	void device_start() override;
	void device_stop() override;
	void device_reset() override;
	void device_post_load() override;
	void device_timer(emu_timer &timer, std::uint32_t id, int param, void *ptr) override;

private:
	enum
	{
		TID_VBLANK_START = 0,
		TID_VBLANK_END,
		TID_SCANLINE0,
		TID_SCANLINE
	};

	// one of the two screen bitmaps: only the live one of its pair has pixels
	struct screen_bitmap_slot
	{
		bitmap_format format = BITMAP_FORMAT_RGB32;
		texture_format texformat = TEXFORMAT_RGB32;
		bitmap_ind16 ind16;
		bitmap_rgb32 rgb32;

		bitmap_t &live() noexcept { return (format == BITMAP_FORMAT_IND16) ? static_cast<bitmap_t &>(ind16) : rgb32; }
		const bitmap_t &live() const noexcept { return (format == BITMAP_FORMAT_IND16) ? static_cast<const bitmap_t &>(ind16) : rgb32; }
		void set_format(bitmap_format fmt, texture_format texfmt) noexcept
		{
			format = fmt;
			texformat = texfmt;
			ind16.reset();
			rgb32.reset();
		}
	};

	struct callback_item
	{
		explicit callback_item(vblank_state_delegate callback) : m_callback(std::move(callback)) {}
		vblank_state_delegate m_callback;
	};

	struct auto_bitmap_item
	{
		explicit auto_bitmap_item(bitmap_t &bitmap) : m_bitmap(bitmap) {}
		bitmap_t &m_bitmap;
	};

	attotime now() const;
	attoseconds_t since_vblank_start() const;
	// lines from the start of the vertical blank to the line's start
	int lines_from_blank(int line) const noexcept;

	// the per-line timer: the line it waits for, and whether that line
	// belongs to the frame after the one in progress
	struct line_wait
	{
		bool armed = false;
		int line = 0;
		bool next_frame = false;
	};
	void visit_line(int line);
	line_wait line_timer_wait() const;
	// calls the lines from the awaited one up to the beam (or the bottom
	// line, when the frame is over); what the timer waits for next
	line_wait visit_passed_lines(line_wait wait, bool frame_over);
	void arm_line_timer(const line_wait &wait);
	int effective_width() const noexcept;
	int effective_height() const noexcept;
	bool skipped_or_hidden() const;
	std::uint32_t draw(const rectangle &clip);
	void realloc_screen_bitmaps();
	void allocate_scan_bitmaps();
	void destroy_scan_bitmaps();
	void create_composited_bitmap();
	void frame_update();
	void start_picture_features();
	void finalize_burnin();
	void load_effect_overlay(const char *filename);

	// configuration
	screen_type_enum m_type = SCREEN_TYPE_RASTER;
	int m_orientation = 0;
	std::pair<unsigned, unsigned> m_phys_aspect{ 0U, 0U };
	bool m_oldstyle_vblank_supplied = false;
	attoseconds_t m_refresh = 0;
	attoseconds_t m_vblank = 0;
	float m_xoffset = 0.0f, m_yoffset = 0.0f;
	float m_xscale = 1.0f, m_yscale = 1.0f;
	screen_update_ind16_delegate m_screen_update_ind16;
	screen_update_rgb32_delegate m_screen_update_rgb32;
	devcb_write_line m_screen_vblank;
	devcb_write32 m_scanline_cb;
	optional_device<device_palette_interface> m_palette;
	std::uint32_t m_video_attributes = 0;
	memory_region_finder<false> m_svg_region;
	int m_width = 100;
	int m_height = 100;
	rectangle m_visarea{ 0, 99, 0, 99 };

	// run time
	render_container m_container;
	render_container *m_render_container = nullptr;
	int m_max_width = 100;
	std::vector<int> m_scan_widths;
	render_texture *m_texture[2] = { nullptr, nullptr };
	screen_bitmap_slot m_bitmap[2];
	std::vector<std::unique_ptr<bitmap_t>> m_scan_bitmaps[2];
	bitmap_ind8 m_priority;
	int m_curbitmap = 0;
	int m_curtexture = 0;
	bool m_changed = true;
	int m_last_partial_scan = 0;
	int m_partial_scan_hpos = -1;
	int m_unique_id;
	rgb_t m_color = rgb_t(0xffffffffU);
	std::uint8_t m_brightness = 255;
	attoseconds_t m_frame_period;
	attoseconds_t m_scantime = 1;
	attoseconds_t m_pixeltime = 1;
	attoseconds_t m_vblank_period = 0;
	attotime m_vblank_start_time;
	attotime m_vblank_end_time;
	emu_timer *m_vblank_begin_timer = nullptr;
	emu_timer *m_vblank_end_timer = nullptr;
	emu_timer *m_scanline0_timer = nullptr;
	emu_timer *m_scanline_timer = nullptr;
	std::uint64_t m_frame_number = 0;
	std::uint32_t m_partial_updates_this_frame = 0;
	bool m_is_primary_screen = false;
	std::vector<std::unique_ptr<callback_item>> m_callback_list;
	std::vector<std::unique_ptr<auto_bitmap_item>> m_auto_bitmap_list;
	std::unique_ptr<svg_renderer> m_svg;
	bitmap_ind64 m_burnin;
	bitmap_argb32 m_screen_overlay_bitmap;

	// the geometry and timing a state brings, as its load check reads them
	struct geometry
	{
		int width, height;
		rectangle visarea;
		int last_partial_scan;
		attoseconds_t frame_period, scantime, pixeltime, vblank_period;
	};
	// the first item of a geometry the bitmaps or the beam arithmetic cannot
	// use (its name, "m_visarea" for the visible area), null when none
	static const char *unusable_item(const geometry &g) noexcept;

	// Refuses a state whose timing the screen could never have been
	// configured to: a frame period outside (0, 1 s] or beyond the refresh
	// rate's reach of the configured rate, a geometry it cannot
	// use, scan, pixel or blank times its frame period and size do not make,
	// blank times far from the base time, or no vertical-blank timer armed.
	save_error check_load(const save_manager::incoming_state &state) const;
	// an item's name in a state (an attotime's without its half)
	std::string state_item_name(const char *name) const;

	// screens are made on the information writer's worker threads too
	static std::atomic<int> m_id_counter;
};

DECLARE_DEVICE_TYPE(SCREEN, screen_device)

using screen_device_enumerator = device_type_enumerator<screen_device>;

#endif // KIRO_EMU_VIDEO_SCREEN_H
