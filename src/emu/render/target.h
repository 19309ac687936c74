// One surface that is drawn: the host window's picture or the hidden
// snapshot target. It owns the layouts loaded for it, their views, its size
// and scaling options, and the three primitive lists it fills in turn.
#ifndef KIRO_EMU_RENDER_TARGET_H
#define KIRO_EMU_RENDER_TARGET_H

#include "emu/render/primitive.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Turns loaded layouts into lists of primitives to draw, and maps points on the picture back to
// containers and input ports. The layout files are owned through m_filelist, while m_views holds
// plain pointers to views, each paired with a visibility mask, and m_curview is an index into that
// table. Size, scaling, orientation and layer settings are plain members that the inline setters
// store without further work. get_primitives hands out a list by reference, so the storage stays
// with the target. The base view, orientation and layer bits are kept apart from the current ones
// and go with the "video" section.
class device_t;
class ioport_port;
class layout_file;
class layout_view;
class layout_view_item;
class render_container;
class render_manager;
class running_machine;
class screen_device;
struct internal_layout;

namespace util::xml { class data_node; }

// creation flags
constexpr std::uint32_t RENDER_CREATE_NO_ART = 0x01;     // views holding artwork are not used
// These values are single bits and can be combined; hidden() tests one of them with a mask, so a
// new flag needs a bit of its own.
constexpr std::uint32_t RENDER_CREATE_SINGLE_FILE = 0x02; // only the given layout is loaded
constexpr std::uint32_t RENDER_CREATE_HIDDEN = 0x04;      // never shown to the user

// layer configuration bits
constexpr std::uint8_t LAYER_CONFIG_ZOOM_TO_SCREEN = 0x01;
constexpr std::uint8_t LAYER_CONFIG_ENABLE_SCREEN_OVERLAY = 0x02;

// the built-in fallback for systems without screens
extern const internal_layout layout_noscreens;

// Not copyable: the layout files have a single owner and m_views refers to views by address, so a
// copied table would point at views belonging to another target.
class render_target
{
	friend class render_manager;

public:
	// The accessor scale_mode() below has the same name and hides this type, so code naming the
	// type must write "enum scale_mode". The setter and the accessor use plain int.
	enum scale_mode : int
	{
		SCALE_FRACTIONAL = 0,
		SCALE_FRACTIONAL_X,
		SCALE_FRACTIONAL_Y,
		SCALE_FRACTIONAL_AUTO,
		SCALE_INTEGER
	};

	// what a placement does to everything put through it, in target pixels
	struct object_transform
	{
		// A point is scaled first and then offset: with xscale 200 and xoffs 10, a unit coordinate
		// of 0.5 lands at pixel 110.
		float xoffs, yoffs;
		float xscale, yscale;
		render_color color;
		int orientation;
		bool no_center;
	};

	// Sizes the array m_clear_extents, which is part of the object itself, so raising it enlarges
	// each target by four bytes per entry.
	static constexpr int MAX_CLEAR_EXTENTS = 1000;
	// no frame buffer of this system is larger
	static constexpr int DEFAULT_MAX_TEXTURE_SIZE = 4096;
	static constexpr int MAX_MINIMUM_WIDTH = 4096;
	static constexpr int MAX_MINIMUM_HEIGHT = 3072;

	// The two constructors differ in the source of the layout, a built-in record or a parsed XML
	// node, and the private load_layout_files has an overload for each.
	render_target(render_manager &manager, const internal_layout *layoutfile, std::uint32_t flags);
	render_target(render_manager &manager, const util::xml::data_node &layout, std::uint32_t flags);
	render_target(const render_target &) = delete;
	render_target &operator=(const render_target &) = delete;
	// Defined out of line because layout_file is only forward declared here, and the unique_ptr
	// elements need the complete type to be destroyed.
	~render_target();

	render_manager &manager() const noexcept { return m_manager; }
	running_machine &machine() const noexcept;

	// sizes and options
	int width() const noexcept { return m_width; }
	int height() const noexcept { return m_height; }
	float pixel_aspect() const noexcept { return m_pixel_aspect; }
	const render_bounds &bounds() const noexcept { return m_bounds; }
	bool hidden() const noexcept { return (m_flags & RENDER_CREATE_HIDDEN) != 0; }
	std::uint32_t flags() const noexcept { return m_flags; }
	bool keepaspect() const noexcept { return m_keepaspect; }
	bool int_overscan() const noexcept { return m_int_overscan; }
	int scale_mode() const noexcept { return m_scale_mode; }
	int int_scale_x() const noexcept { return m_int_scale_x; }
	int int_scale_y() const noexcept { return m_int_scale_y; }
	float max_refresh() const noexcept { return m_max_refresh; }
	int orientation() const noexcept { return m_orientation; }
	std::uint8_t layer_config() const noexcept { return m_layerconfig; }
	// Both layer tests read one bit of the same byte. With the initial value 0x02 this one gives
	// false and the overlay test gives true.
	bool zoom_to_screen() const noexcept { return (m_layerconfig & LAYER_CONFIG_ZOOM_TO_SCREEN) != 0; }
	bool screen_overlay_enabled() const noexcept { return (m_layerconfig & LAYER_CONFIG_ENABLE_SCREEN_OVERLAY) != 0; }
	bool external_artwork() const noexcept { return m_external_artwork; }
	int max_texture_width() const noexcept { return m_maxtexwidth; }
	int max_texture_height() const noexcept { return m_maxtexheight; }
	// the aspect of the current view as the host sizes its window by; 1.0 without one
	float current_view_aspect() const noexcept;

	// The default aspect of 0.0 equals the initial value of m_pixel_aspect.
	void set_bounds(int width, int height, float pixel_aspect = 0.0f);
	void set_max_refresh(float refresh) noexcept { m_max_refresh = refresh; }
	void set_orientation(int orientation) noexcept { m_orientation = orientation; }
	// Replaces the whole byte, so a caller changing one bit must carry over the others. It does
	// not call update_layer_config.
	void set_layer_config(std::uint8_t config) noexcept { m_layerconfig = config; }
	void set_zoom_to_screen(bool zoom) noexcept;
	void set_keepaspect(bool keepaspect) noexcept { m_keepaspect = keepaspect; }
	void set_int_overscan(bool overscan) noexcept { m_int_overscan = overscan; }
	void set_scale_mode(int mode) noexcept { m_scale_mode = mode; }
	// Stored without a range check; both factors start at 0.
	void set_int_scale(int x, int y) noexcept { m_int_scale_x = x; m_int_scale_y = y; }
	void set_max_texture_size(int width, int height) noexcept;

	// views
	std::size_t view_count() const noexcept { return m_views.size(); }
	unsigned view() const noexcept { return m_curview; }
	// Returns a pointer because there may be no view at all: m_curview starts at 0 even while
	// m_views is empty.
	layout_view *current_view() const noexcept;
	std::uint32_t visibility_mask() const noexcept;
	layout_view *view_by_index(unsigned index) const noexcept;
	const char *view_name(unsigned index) const noexcept;
	unsigned view_index(const layout_view &view) const noexcept;
	// An index past the end gives an empty mask instead of reading outside the table: with three
	// views, index 3 returns 0.
	std::uint32_t view_mask(unsigned index) const noexcept { return index < m_views.size() ? m_views[index].second : 0; }
	bool is_ui_target() const noexcept;
	int index() const noexcept;
	const std::vector<std::unique_ptr<layout_file>> &layout_files() const noexcept { return m_filelist; }

	void set_view(unsigned index);
	void set_visibility_toggle(unsigned index, bool enable);
	void update_layer_config();
	void resolve_tags();
	// the view to start with; the target number is not used (the
	// target's own position counts)
	unsigned configured_view(const char *viewname, int targetindex, int numtargets);

	void compute_minimum_size(std::int32_t &minwidth, std::int32_t &minheight);
	void compute_visible_area(std::int32_t target_width, std::int32_t target_height, float target_pixel_aspect, int target_orientation,
			std::int32_t &visible_width, std::int32_t &visible_height);

	// the frame's list
	render_primitive_list &get_primitives();
	void invalidate_all(const void *refptr);
	// The index is not checked and must be 0, 1 or 2.
	const render_primitive_list &primitive_list(int index) const noexcept { return m_primlist[index]; }
	int list_index() const noexcept { return m_listindex; }

	// points in target pixels
	bool map_point_container(std::int32_t target_x, std::int32_t target_y, render_container &container, float &container_x, float &container_y);
	bool map_point_input(std::int32_t target_x, std::int32_t target_y, ioport_port *&input_port, std::uint32_t &input_mask, float &input_x, float &input_y);

	// clear extents, reachable for checking them on a hand-made list
	void init_clear_extents();
	bool remove_clear_extent(const render_bounds &bounds);
	void add_clear_extents(render_primitive_list &list);
	void add_clear_and_optimize_primitive_list(render_primitive_list &list);
	int clear_extent_count() const noexcept { return m_clear_extent_count; }
	// Points into the target itself. The array has no initial values, so only the first
	// clear_extent_count() entries may be read.
	const std::int32_t *clear_extents() const noexcept { return m_clear_extents; }

	// placement steps
	void add_container_primitives(render_primitive_list &list, const object_transform &root_xform, const object_transform &xform, render_container &container, int blendmode);
	void add_element_primitives(render_primitive_list &list, const object_transform &xform, layout_view_item &item);

	// layout loading
	bool load_layout_file(device_t &device, const util::xml::data_node &rootnode, const char *searchpath, const char *dirname);
	bool load_layout_file(const char *dirname, const internal_layout &layout_data, device_t *device = nullptr);
	bool load_layout_file(const char *dirname, const char *filename);

	// the "video" section
	void config_load(const util::xml::data_node *targetnode);
	bool config_save(util::xml::data_node &targetnode);
	layout_view *base_view() const noexcept { return m_base_view; }
	int base_orientation() const noexcept { return m_base_orientation; }
	std::uint8_t base_layer_config() const noexcept { return m_base_layerconfig; }

private:
	void init_common(std::uint32_t flags);
	void build_view_list();
	void load_layout_files(const internal_layout *layoutfile, bool singlefile);
	void load_layout_files(const util::xml::data_node &rootnode, bool singlefile);
	void load_additional_layout_files(const char *basename, bool have_artwork);
	bool view_usable(const layout_view &view) const noexcept;
	void recompute_current(bool preload);
	void map_point_internal(std::int32_t target_x, std::int32_t target_y, float &mapped_x, float &mapped_y);
	void ensure_clear_extent_room(int needed);

	// A reference cannot be rebound, so the manager has to outlive the target.
	render_manager &m_manager;
	std::vector<std::unique_ptr<layout_file>> m_filelist;
	// Pointers that own nothing: removing a layout file from m_filelist leaves its views' entries
	// here dangling unless this table is rebuilt.
	std::vector<std::pair<layout_view *, std::uint32_t>> m_views;
	unsigned m_curview = 0;
	std::uint32_t m_flags = 0;
	render_primitive_list m_primlist[3];
	int m_listindex = 0;
	int m_width = 640;
	int m_height = 480;
	// Repeats m_width and m_height as floats, so the three defaults have to be changed together.
	render_bounds m_bounds{ 0.0f, 0.0f, 640.0f, 480.0f };
	bool m_keepaspect = false;
	bool m_int_overscan = false;
	float m_pixel_aspect = 0.0f;
	int m_scale_mode = SCALE_FRACTIONAL;
	int m_int_scale_x = 0;
	int m_int_scale_y = 0;
	float m_max_refresh = 0.0f;
	int m_orientation = 0;
	std::uint8_t m_layerconfig = LAYER_CONFIG_ENABLE_SCREEN_OVERLAY;
	std::vector<bool> m_hit_test;
	// Null until a base view has been recorded, so users of base_view() must allow for that.
	layout_view *m_base_view = nullptr;
	int m_base_orientation = 0;
	std::uint8_t m_base_layerconfig = LAYER_CONFIG_ENABLE_SCREEN_OVERLAY;
	int m_maxtexwidth = DEFAULT_MAX_TEXTURE_SIZE;
	int m_maxtexheight = DEFAULT_MAX_TEXTURE_SIZE;
	int m_clear_extent_count = 0;
	std::int32_t m_clear_extents[MAX_CLEAR_EXTENTS];
	bool m_external_artwork = false;
};

#endif // KIRO_EMU_RENDER_TARGET_H
