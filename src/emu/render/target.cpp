// Render targets: creation, views and sizes, the frame's primitive list,
// clear extents and mapping points back.
#include "emu/render/target.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "emu/render/rendlay.h"
#include "emu/render/texture.h"
#include "emu/render/utils.h"
#include "emu/uimain.h"
#include "emu/video/palette_interface.h" // complete before the screen's finder
#include "emu/video/screen.h"
#include "util/corestr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

using emu::render::detail::saturate_int;

namespace {

// whole pixels of a float coordinate, rounded to nearest
inline int round_pixel(float value) noexcept { return saturate_int(std::floor(double(value) + 0.5)); }

// a texture size in texels: at least 1, at most the limit; anything not a
// positive finite number counts as 1
inline std::uint32_t texture_extent(double value, int limit) noexcept
{
	// Written as a negated comparison so that NaN, which fails every comparison, returns 1
	// together with zero and negative sizes. Converting such values to an unsigned integer would
	// be undefined.
	if (!(value >= 1.0))
		return 1;
	// Infinity ends here and yields the limit, so the cast below sees only values from 1 up to the
	// limit.
	if (value >= double(limit))
		return std::uint32_t(limit);
	return std::uint32_t(value);
}

inline bool finite_bounds(const render_bounds &b) noexcept
{
	return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

inline void normalize(render_bounds &b) noexcept
{
	if (b.x0 > b.x1)
		std::swap(b.x0, b.x1);
	if (b.y0 > b.y1)
		std::swap(b.y0, b.y1);
}

// exchange, then flip x, then flip y, in normalised coordinates
render_bounds orient_corners(render_bounds b, int orientation) noexcept
{
	// The order matters, since the flips act on the axes as they are after the exchange. With
	// exchange and x flip, the point (0.2, 0.7) becomes (0.7, 0.2) and then (0.3, 0.2);
	// unorient_point undoes the steps in the opposite order.
	if (orientation & ORIENTATION_SWAP_XY)
	{
		std::swap(b.x0, b.y0);
		std::swap(b.x1, b.y1);
	}
	if (orientation & ORIENTATION_FLIP_X)
	{
		// A flip leaves the corners in descending order: 0.2 to 0.5 becomes 0.8 to 0.5. Callers
		// that need x0 <= x1 go through orient_bounds, or normalize the result later.
		b.x0 = 1.0f - b.x0;
		b.x1 = 1.0f - b.x1;
	}
	if (orientation & ORIENTATION_FLIP_Y)
	{
		b.y0 = 1.0f - b.y0;
		b.y1 = 1.0f - b.y1;
	}
	return b;
}

render_bounds orient_bounds(const render_bounds &b, int orientation) noexcept
{
	render_bounds result = orient_corners(b, orientation);
	normalize(result);
	return result;
}

// a point's position inside bounds, 0 on an axis of no extent
inline float relative(float value, float lo, float hi) noexcept
{
	const float extent = hi - lo;
	// Guards the division, so an item with no width reports position 0 instead of NaN or infinity.
	return (extent != 0.0f && std::isfinite(extent)) ? (value - lo) / extent : 0.0f;
}

} // anonymous namespace


//**************************************************************************
//  creation, views and sizes
//**************************************************************************

render_target::render_target(render_manager &manager, const internal_layout *layoutfile, std::uint32_t flags) :
	m_manager(manager)
{
	// Has to come first: build_view_list filters views by m_flags, and recomputing the first view
	// uses the zoom setting, both of which are set here.
	init_common(flags);
	load_layout_files(layoutfile, (flags & RENDER_CREATE_SINGLE_FILE) != 0);
	build_view_list();
}

render_target::render_target(render_manager &manager, const util::xml::data_node &layout, std::uint32_t flags) :
	m_manager(manager)
{
	init_common(flags);
	load_layout_files(layout, (flags & RENDER_CREATE_SINGLE_FILE) != 0);
	build_view_list();
}

render_target::~render_target() = default;

running_machine &render_target::machine() const noexcept
{
	return m_manager.machine();
}

// Turns the emulator options into the starting scale mode, orientation and layer settings. It
// reads the options through the machine, so the manager must already have one.
void render_target::init_common(std::uint32_t flags)
{
	m_flags = flags;
	std::memset(m_clear_extents, 0, sizeof(m_clear_extents));
	emu_options &options = machine().options();

	m_layerconfig = LAYER_CONFIG_ENABLE_SCREEN_OVERLAY;
	m_base_layerconfig = LAYER_CONFIG_ENABLE_SCREEN_OVERLAY;
	if (options.bool_value("artwork_crop"))
		m_base_layerconfig |= LAYER_CONFIG_ZOOM_TO_SCREEN;

	// A hidden target skips the scaling options and keeps the members' initial values.
	if (!hidden())
	{
		m_keepaspect = options.bool_value("keepaspect");
		m_int_overscan = options.bool_value("intoverscan");
		m_int_scale_x = options.int_value("intscalex");
		m_int_scale_y = options.int_value("intscaley");
		// The options are tested in order and the first one set wins, so autostretchxy overrides
		// all the uneven stretch options. With none set, scaling is by whole factors.
		if (options.bool_value("autostretchxy"))
			m_scale_mode = SCALE_FRACTIONAL_AUTO;
		else if (options.bool_value("unevenstretchx"))
			m_scale_mode = SCALE_FRACTIONAL_X;
		else if (options.bool_value("unevenstretchy"))
			m_scale_mode = SCALE_FRACTIONAL_Y;
		else if (options.bool_value("unevenstretch"))
			m_scale_mode = SCALE_FRACTIONAL;
		else
			m_scale_mode = SCALE_INTEGER;
	}

	const int sysorient = int(machine().system().flags & machine_flags::MASK_ORIENTATION);
	m_base_orientation = ROT0;
	// With rotation off, the system's own orientation is cancelled by starting from its reverse.
	if (!options.bool_value("rotate"))
		m_base_orientation = reverse_orientation(sysorient);
	// The automatic variant turns the picture only for systems whose axes are exchanged, while the
	// plain option turns it for every system. Left rotation below follows the same rule with
	// ROT270.
	if (options.bool_value("ror") || (options.bool_value("autoror") && (sysorient & ORIENTATION_SWAP_XY)))
		m_base_orientation = combine_orientation(ROT90, m_base_orientation);
	if (options.bool_value("rol") || (options.bool_value("autorol") && (sysorient & ORIENTATION_SWAP_XY)))
		m_base_orientation = combine_orientation(ROT270, m_base_orientation);
	// Flips are applied after the rotations and toggle a bit, so a flip already contained in the
	// orientation is cancelled rather than set twice.
	if (options.bool_value("flipx"))
		m_base_orientation ^= ORIENTATION_FLIP_X;
	if (options.bool_value("flipy"))
		m_base_orientation ^= ORIENTATION_FLIP_Y;
	m_orientation = m_base_orientation;
	m_layerconfig = m_base_layerconfig;
}

// Collects the views of all layout files in file order, each paired with its own visibility mask.
// The stored pointers refer to views owned by the files in m_filelist, so those files must stay
// loaded as long as m_views is used.
void render_target::build_view_list()
{
	// a target made after the devices started binds its items at once
	if (m_manager.resolve_tags_calls() > 0)
		for (const auto &file : m_filelist)
			file->resolve_tags();

	for (const auto &file : m_filelist)
		for (layout_view &view : file->views())
			if (view_usable(view))
				m_views.emplace_back(&view, view.default_visibility_mask());

	if (!m_views.empty())
	{
		// The first usable view is current until set_view is called. With no usable view at all,
		// current_view returns null and callers have to cope with that.
		m_curview = 0;
		recompute_current(true);
	}

	// The first target that is not hidden takes the user interface; later ones leave the existing
	// choice alone.
	if (!hidden() && !m_manager.ui_target())
		m_manager.set_ui_target(*this);
}

bool render_target::view_usable(const layout_view &view) const noexcept
{
	return !(m_flags & RENDER_CREATE_NO_ART) || !view.has_art();
}

// Lays out the current view again from its visibility mask and the zoom setting. Every change to
// either has to reach this method before it shows. Preloading is optional, so a mere layer change
// can skip it.
void render_target::recompute_current(bool preload)
{
	if (m_curview >= m_views.size())
		return;
	layout_view &view = *m_views[m_curview].first;
	view.recompute(m_views[m_curview].second, zoom_to_screen());
	if (preload)
		view.preload();
}

float render_target::current_view_aspect() const noexcept
{
	const layout_view *const view = current_view();
	return view ? view->effective_aspect() : 1.0f;
}

// Records the output size in pixels. m_bounds is the rectangle that the primitives are clipped
// against, so it has to follow the width and height. The view itself needs no recomputation here,
// because the size enters only when a frame is built or a point is mapped.
void render_target::set_bounds(int width, int height, float pixel_aspect)
{
	m_width = width;
	m_height = height;
	m_bounds = render_bounds{ 0.0f, 0.0f, float(width), float(height) };
	// A pixel aspect of 0 stands for square pixels; the visible area calculation multiplies by
	// this value.
	m_pixel_aspect = (pixel_aspect != 0.0f) ? pixel_aspect : 1.0f;
}

// Changes the flag only. The current view keeps its old layout until it is recomputed, for example
// by update_layer_config.
void render_target::set_zoom_to_screen(bool zoom) noexcept
{
	if (zoom)
		m_layerconfig |= LAYER_CONFIG_ZOOM_TO_SCREEN;
	else
		m_layerconfig &= ~LAYER_CONFIG_ZOOM_TO_SCREEN;
}

// The lower bound of 1 keeps the limit passed to texture_extent positive, so a requested texture
// always has at least one texel.
void render_target::set_max_texture_size(int width, int height) noexcept
{
	m_maxtexwidth = std::max(width, 1);
	m_maxtexheight = std::max(height, 1);
}

layout_view *render_target::current_view() const noexcept
{
	return (m_curview < m_views.size()) ? m_views[m_curview].first : nullptr;
}

std::uint32_t render_target::visibility_mask() const noexcept
{
	return (m_curview < m_views.size()) ? m_views[m_curview].second : 0;
}

layout_view *render_target::view_by_index(unsigned index) const noexcept
{
	return (index < m_views.size()) ? m_views[index].first : nullptr;
}

const char *render_target::view_name(unsigned index) const noexcept
{
	return (index < m_views.size()) ? m_views[index].first->name().c_str() : nullptr;
}

unsigned render_target::view_index(const layout_view &view) const noexcept
{
	for (unsigned i = 0; i < m_views.size(); ++i)
		if (m_views[i].first == &view)
			return i;
	// A view that is not in the list gives 0, the same answer as for the first view, so callers
	// cannot tell the two apart.
	return 0;
}

bool render_target::is_ui_target() const noexcept
{
	return m_manager.ui_target() == this;
}

int render_target::index() const noexcept
{
	return m_manager.target_position(*this);
}

void render_target::set_view(unsigned index)
{
	if (index >= m_views.size())
		return;
	m_curview = index;
	recompute_current(true);
}

// Each view keeps its own mask, so a toggle affects the current view alone and is still there when
// the user returns to it.
void render_target::set_visibility_toggle(unsigned index, bool enable)
{
	if (m_curview >= m_views.size())
		return;
	// The mask has 32 bits, and shifting by 32 or more would be undefined. A larger index changes
	// no bit, though the view is still recomputed.
	if (index < 32)
	{
		if (enable)
			m_views[m_curview].second |= std::uint32_t(1) << index;
		else
			m_views[m_curview].second &= ~(std::uint32_t(1) << index);
	}
	recompute_current(true);
}

void render_target::update_layer_config()
{
	recompute_current(false);
}

void render_target::resolve_tags()
{
	// Tags are bound in all files before the current view is recomputed, so that the layout works
	// with the bound items.
	for (const auto &file : m_filelist)
		file->resolve_tags();
	recompute_current(true);
}

// Picks a view index from a configured name, or automatically when the name is null, empty, "auto"
// or matches nothing. The automatic choice first tries a view for one screen per target, then a
// view with all screens, and finally falls back to index 0.
unsigned render_target::configured_view(const char *viewname, int targetindex, int numtargets)
{
	(void)targetindex;
	layout_view *chosen = nullptr;

	if (viewname && *viewname && std::strcmp(viewname, "auto") != 0)
	{
		const std::size_t length = std::strlen(viewname);
		for (const auto &entry : m_views)
		{
			const std::string &name = entry.first->name();
			// Compares only as many characters as the configured name has, ignoring case, so "pix"
			// selects the first view whose name begins with "Pix".
			if (name.size() >= length && core_strnicmp(name.c_str(), viewname, length) == 0)
			{
				chosen = entry.first;
				break;
			}
		}
	}

	if (!chosen)
	{
		std::vector<const screen_device *> screens;
		for (const screen_device &screen : screen_device_enumerator(machine().root_device(), 255))
			screens.push_back(&screen);
		if (!screens.empty())
		{
			// One screen per target makes sense only if there are enough targets to show every
			// screen; otherwise the search goes straight to a view holding them all.
			if (numtargets >= int(screens.size()))
			{
				// Targets are dealt to screens in turn, wrapping around: with 2 screens, the
				// targets at positions 0, 1 and 2 get screens 0, 1 and 0. A negative position
				// counts as 0.
				const int position = std::max(index(), 0);
				const screen_device &mine = *screens[std::size_t(position) % screens.size()];
				for (const auto &entry : m_views)
				{
					bool shows = false, others = false;
					for (const layout_view_item &item : entry.first->items())
					{
						if (!item.screen())
							continue;
						if (item.screen() == &mine)
							shows = true;
						else
							others = true;
					}
					// The view may show this screen several times, but a single item for another
					// screen rules it out.
					if (shows && !others)
					{
						chosen = entry.first;
						break;
					}
				}
			}
			if (!chosen)
			{
				for (const auto &entry : m_views)
				{
					if (std::all_of(screens.begin(), screens.end(), [&entry] (const screen_device *s) { return entry.first->has_screen(*s); }))
					{
						chosen = entry.first;
						break;
					}
				}
			}
		}
	}

	return chosen ? view_index(*chosen) : 0;
}

// Finds the size at which every screen in the current view gets at least one target pixel per
// source pixel on both axes. A 320x240 screen that fills half the view's width and all its height
// needs 320 / 0.5 = 640 by 240. The largest need on each axis wins, even when the two come from
// different screens.
void render_target::compute_minimum_size(std::int32_t &minwidth, std::int32_t &minheight)
{
	// During exit the default size is returned before any view or screen is touched.
	if (machine().phase() == machine_phase::EXIT)
	{
		minwidth = 640;
		minheight = 480;
		return;
	}
	layout_view *const view = current_view();
	if (!view)
		throw emu_fatalerror("Mandatory artwork is missing");

	float maxxscale = 1.0f, maxyscale = 1.0f;
	bool found = false;
	for (const layout_view_item &item : view->items())
	{
		screen_device *const screen = item.screen();
		if (!screen)
			continue;
		// Bounds are turned into target axes first, so that bw and bh run along the width and
		// height being computed.
		const render_bounds b = orient_bounds(item.bounds(), m_orientation);
		const float bw = b.width(), bh = b.height();
		// an item of no or endless extent would give an endless factor
		if (!(bw > 0.0f) || !(bh > 0.0f) || !std::isfinite(bw) || !std::isfinite(bh))
			continue;
		const rectangle &visarea = screen->visible_area();
		const float vw = float(visarea.width()), vh = float(visarea.height());
		render_container *const container = m_manager.screen_container(*screen);
		const int corient = container ? container->orientation() : 0;
		float xscale, yscale;
		// The screen's axes end up exchanged when exactly one of the target and the container
		// swaps them; two swaps cancel out. A 320x240 screen filling a rotated target then needs
		// 240x320.
		if ((m_orientation ^ corient) & ORIENTATION_SWAP_XY)
		{
			xscale = vh / bw;
			yscale = vw / bh;
		}
		else
		{
			xscale = vw / bw;
			yscale = vh / bh;
		}
		maxxscale = std::max(maxxscale, xscale);
		maxyscale = std::max(maxyscale, yscale);
		found = true;
	}

	// A view without any measurable screen, such as pure artwork, gets the default size.
	if (!found)
	{
		minwidth = 640;
		minheight = 480;
		return;
	}
	minwidth = std::min(saturate_int(std::floor(double(maxxscale) + 0.5)), MAX_MINIMUM_WIDTH);
	minheight = std::min(saturate_int(std::floor(double(maxyscale) + 0.5)), MAX_MINIMUM_HEIGHT);
}

// Computes how large the view is drawn within a target of the given size. The fully fractional
// mode fits the view's aspect directly. The other modes start from the minimum size and scale it
// by whole factors on at least one axis, and may therefore throw when there is no view.
void render_target::compute_visible_area(std::int32_t target_width, std::int32_t target_height, float target_pixel_aspect, int target_orientation,
		std::int32_t &visible_width, std::int32_t &visible_height)
{
	const float view_aspect = current_view_aspect();
	const float tw = float(target_width), th = float(target_height);

	if (m_scale_mode == SCALE_FRACTIONAL)
	{
		if (!m_keepaspect)
		{
			visible_width = target_width;
			visible_height = target_height;
			return;
		}
		float width = view_aspect, height = 1.0f;
		if (target_orientation & ORIENTATION_SWAP_XY)
			std::swap(width, height);
		height *= target_pixel_aspect;
		// The tighter axis decides. A 4:3 view on 1920x1080 with square pixels has 1.33 against
		// 1.78, so height limits: the scale is 1080 and the result 1440x1080. Rotated, the shape
		// is 1 by 1.33, the scale 810 and the result 810x1080.
		const float scale = (width / height > tw / th) ? tw / width : th / height;
		visible_width = round_pixel(width * scale);
		visible_height = round_pixel(height * scale);
		return;
	}

	std::int32_t src_width, src_height;
	compute_minimum_size(src_width, src_height);
	const float sw = float(src_width), sh = float(src_height);
	const float aspect = (target_orientation & ORIENTATION_SWAP_XY) ? 1.0f / view_aspect : view_aspect;

	int mode = m_scale_mode;
	if (mode == SCALE_FRACTIONAL_AUTO)
	{
		const int sysorient = int(machine().system().flags & machine_flags::MASK_ORIENTATION);
		// The fractional axis is Y when exactly one of the system and the target exchanges axes,
		// and X when both or neither do.
		mode = ((sysorient ^ target_orientation) & ORIENTATION_SWAP_XY) ? SCALE_FRACTIONAL_Y : SCALE_FRACTIONAL_X;
	}

	float xscale = tw / sw, yscale = th / sh;
	if (m_keepaspect)
	{
		const float ratio = tw / th * target_pixel_aspect;
		// Shrinks the axis with room to spare. Take a 320x240 source with aspect 4:3 on 1600x1100:
		// the factors are 5 and 4.583, the ratio is 1.455 against 1.333, and so the x factor drops
		// to 4.583 as well.
		if (ratio > aspect)
			xscale *= aspect / ratio;
		else
			yscale *= ratio / aspect;
	}

	int ixscale = saturate_int(std::floor(double(xscale) + 0.5));
	int iyscale = saturate_int(std::floor(double(yscale) + 0.5));
	// Without overscan, a factor that was rounded up beyond the target is rounded down instead.
	// For factors of 4.583 on 1600x1100, both round to 5; 5 * 320 = 1600 still fits, but 5 * 240 =
	// 1200 does not, so y becomes 4 and the picture 1600x960.
	if (!m_int_overscan)
	{
		if (float(ixscale) * sw > tw)
			ixscale = saturate_int(std::floor(double(xscale)));
		if (float(iyscale) * sh > th)
			iyscale = saturate_int(std::floor(double(yscale)));
	}
	// A target smaller than the source would give a factor of 0 and an empty picture. At factor 1
	// the visible area may exceed the target; get_primitives then centres it with negative
	// offsets.
	ixscale = std::max(ixscale, 1);
	iyscale = std::max(iyscale, 1);
	// Explicit factors replace the computed ones after the overscan test, so they are not held to
	// the target's size.
	if (m_int_scale_x > 0)
		ixscale = m_int_scale_x;
	if (m_int_scale_y > 0)
		iyscale = m_int_scale_y;

	float hfactor, vfactor;
	switch (mode)
	{
	case SCALE_FRACTIONAL_X:
		vfactor = float(iyscale);
		// The x factor follows the change that rounding made to y, which preserves the aspect.
		// With both factors at 4.583 and y rounded to 4, x becomes 4.583 * 4 / 4.583 = 4, and a
		// 320x240 source is drawn at 1280x960. The Y mode mirrors this.
		hfactor = m_keepaspect ? xscale * (float(iyscale) / yscale) : xscale;
		break;
	case SCALE_FRACTIONAL_Y:
		hfactor = float(ixscale);
		vfactor = m_keepaspect ? yscale * (float(ixscale) / xscale) : yscale;
		break;
	default:
		hfactor = float(ixscale);
		vfactor = float(iyscale);
		break;
	}
	visible_width = round_pixel(hfactor * sw);
	visible_height = round_pixel(vfactor * sh);
}


//**************************************************************************
//  the frame's primitive list
//**************************************************************************

render_primitive_list &render_target::get_primitives()
{
	// Three lists are used in rotation, so a returned list is not refilled until the third
	// following call. The lock is held only while the list is built; a reader has to take it
	// itself, since invalidate_all can empty the list.
	render_primitive_list &list = m_primlist[m_listindex];
	m_listindex = (m_listindex + 1) % 3;
	std::lock_guard<render_primitive_list> guard(list);
	list.release_all();

	std::int32_t vw, vh;
	compute_visible_area(m_width, m_height, m_pixel_aspect, m_orientation, vw, vh);
	// Centres the visible area. A 1000 pixel wide target with an 800 pixel wide view gives an
	// offset of 100; a view wider than the target gives a negative one, and clipping removes the
	// excess.
	const object_transform root{ float(m_width - vw) * 0.5f, float(m_height - vh) * 0.5f, float(vw), float(vh),
			render_color{ 1.0f, 1.0f, 1.0f, 1.0f }, m_orientation, false };

	if (machine().phase() < machine_phase::RESET)
	{
		// a dark grey frame around a black field until the machine runs
		render_primitive *const outer = list.alloc_primitive(render_primitive::QUAD);
		outer->bounds = render_bounds{ 0.0f, 0.0f, float(m_width), float(m_height) };
		outer->full_bounds = outer->bounds;
		outer->color = render_color{ 1.0f, 0.1f, 0.1f, 0.1f };
		outer->flags = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
		list.append(*outer);
		// In a smaller target the inner rectangle, inset by one pixel on each side, would have its
		// corners reversed.
		if (m_width >= 2 && m_height >= 2)
		{
			render_primitive *const inner = list.alloc_primitive(render_primitive::QUAD);
			inner->bounds = render_bounds{ 1.0f, 1.0f, float(m_width - 1), float(m_height - 1) };
			inner->full_bounds = inner->bounds;
			inner->color = render_color{ 1.0f, 0.0f, 0.0f, 0.0f };
			inner->flags = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
			list.append(*inner);
		}
	}
	else if (layout_view *const view = current_view())
	{
		// The callback runs before the item list is read, so that changes it makes to items count
		// for this frame.
		if (!view->prepare_items_callback().isnull())
			view->prepare_items_callback()();
		for (layout_view_item &item : view->visible_items())
		{
			const render_bounds b = orient_bounds(item.bounds(), m_orientation);
			// Places the item inside the visible area: with an area at 100 and 800 wide, an item
			// from 0.25 to 0.75 starts at 300 and is 400 wide.
			const object_transform xform{ root.xoffs + b.x0 * root.xscale, root.yoffs + b.y0 * root.yscale,
					(b.x1 - b.x0) * root.xscale, (b.y1 - b.y0) * root.yscale,
					item.color(), combine_orientation(item.orientation(), m_orientation), false };
			if (screen_device *const screen = item.screen())
			{
				if (render_container *const container = m_manager.screen_container(*screen))
					add_container_primitives(list, root, xform, *container, item.blend_mode());
			}
			else
			{
				add_element_primitives(list, xform, item);
			}
		}
	}

	// The user interface spans the whole target, not just the visible area, and comes after the
	// view so that it lies on top. It is added before the machine runs, too.
	if (is_ui_target())
	{
		const object_transform ui_xform{ 0.0f, 0.0f, float(m_width), float(m_height),
				render_color{ 1.0f, 1.0f, 1.0f, 1.0f }, m_orientation, false };
		add_container_primitives(list, ui_xform, ui_xform, m_manager.ui_container(), BLENDMODE_ALPHA);
	}

	// Has to follow all other additions, because it examines the list from its start and inserts
	// the clearing quads in front.
	add_clear_and_optimize_primitive_list(list);
	return list;
}

// Empties every list that holds a reference to the given object, so none of them keeps pointing at
// it. Each list is locked while it is checked, which keeps this apart from a frame being built or
// read under the same lock.
void render_target::invalidate_all(const void *refptr)
{
	for (render_primitive_list &list : m_primlist)
	{
		std::lock_guard<render_primitive_list> guard(list);
		if (list.holds_reference(refptr))
			list.release_all();
	}
}

// Converts a container's items, given in coordinates from 0 to 1, into clipped pixel primitives
// within the area that xform describes. A blend mode of -1 keeps each textured item's own mode.
void render_target::add_container_primitives(render_primitive_list &list, const object_transform &root_xform, const object_transform &xform,
		render_container &container, int blendmode)
{
	(void)root_xform;
	// The palette is brought up to date before any textured item below asks for its adjusted
	// palette.
	container.update_palette();

	render_bounds cliprect{ xform.xoffs, xform.yoffs, xform.xoffs + xform.xscale, xform.yoffs + xform.yscale };
	cliprect &= m_bounds;

	const int corient = combine_orientation(container.orientation(), xform.orientation);
	const bool swap = (corient & ORIENTATION_SWAP_XY) != 0;
	// Scale and offset belong to the container's own axes. They are exchanged and negated here to
	// match the target's axes, which the item corners are also turned to.
	const float xscale = swap ? container.yscale() : container.xscale();
	const float yscale = swap ? container.xscale() : container.yscale();
	float xoffs = swap ? container.yoffset() : container.xoffset();
	float yoffs = swap ? container.xoffset() : container.yoffset();
	if (corient & ORIENTATION_FLIP_X)
		xoffs = -xoffs;
	if (corient & ORIENTATION_FLIP_Y)
		yoffs = -yoffs;
	if (!xform.no_center)
	{
		// Scaling is done about the middle: a scale of 0.8 moves the origin by 0.5 - 0.4 = 0.1,
		// leaving equal margins on both sides.
		xoffs += 0.5f - 0.5f * xscale;
		yoffs += 0.5f - 0.5f * yscale;
	}
	const float cx = xform.xoffs + xform.xscale * xoffs;
	const float cy = xform.yoffs + xform.yscale * yoffs;
	const float cw = xform.xscale * xscale;
	const float ch = xform.yscale * yscale;
	const render_color &ccolor = xform.color;

	for (const render_container::item &curitem : container.items())
	{
		// not normalised yet: a glyph keeps its size from its first corner
		const render_bounds b = orient_corners(curitem.bounds, corient);

		render_primitive *const prim = list.alloc_primitive(render_primitive::INVALID);
		prim->container = &container;
		// Both corners are rounded on their own, so neighbouring quads that share an edge meet on
		// the same pixel. That lets the size vary with position: a width of 7.4 covers 7 pixels
		// from 10.0 but 8 from 10.4. Glyphs round the width itself and always get 7.
		prim->bounds.x0 = float(round_pixel(cx + b.x0 * cw));
		prim->bounds.y0 = float(round_pixel(cy + b.y0 * ch));
		if (curitem.internal & render_container::INTERNAL_FLAG_CHAR)
		{
			// every glyph keeps its size in whole pixels
			prim->bounds.x1 = prim->bounds.x0 + float(round_pixel((b.x1 - b.x0) * cw));
			prim->bounds.y1 = prim->bounds.y0 + float(round_pixel((b.y1 - b.y0) * ch));
		}
		else
		{
			prim->bounds.x1 = float(round_pixel(cx + b.x1 * cw));
			prim->bounds.y1 = float(round_pixel(cy + b.y1 * ch));
		}
		prim->full_bounds = prim->bounds;
		prim->color = render_color{ ccolor.a * curitem.color.a, ccolor.r * curitem.color.r, ccolor.g * curitem.color.g, ccolor.b * curitem.color.b };

		// Stays true for an item that is neither line nor quad, so its primitive goes back unused
		// instead of being drawn.
		bool clipped = true;
		if (curitem.type == render_container::ITEM_LINE)
		{
			prim->color.a = container.apply_brightness_contrast_gamma_fp(prim->color.a);
			prim->color.r = container.apply_brightness_contrast_gamma_fp(prim->color.r);
			prim->color.g = container.apply_brightness_contrast_gamma_fp(prim->color.g);
			prim->color.b = container.apply_brightness_contrast_gamma_fp(prim->color.b);
			prim->type = render_primitive::LINE;
			// Line width uses the smaller of the two scales, so stretching one axis does not
			// thicken lines.
			prim->width = curitem.width * std::min(cw, ch);
			prim->flags = curitem.flags;
			clipped = render_clip_line(&prim->bounds, &cliprect);
		}
		else if (curitem.type == render_container::ITEM_QUAD)
		{
			prim->type = render_primitive::QUAD;
			prim->flags = PRIMFLAG_TYPE_QUAD;
			// Orientation flips can leave the corners reversed, and the size and clipping steps
			// need them in ascending order. full_bounds is stored again to match, still before
			// clipping.
			normalize(prim->bounds);
			prim->full_bounds = prim->bounds;
			if (curitem.texture)
			{
				const int finalorient = combine_orientation(PRIMFLAG_GET_TEXORIENT(curitem.flags), corient);
				const bool texswap = (finalorient & ORIENTATION_SWAP_XY) != 0;
				const double bw = double(prim->bounds.x1) - double(prim->bounds.x0);
				const double bh = double(prim->bounds.y1) - double(prim->bounds.y0);
				// Texture sizes are in the texture's own axes. If the combined orientation
				// exchanges them, a quad of 100x40 pixels asks for a texture of 40x100.
				const std::uint32_t width = texture_extent(texswap ? bh : bw, m_maxtexwidth);
				const std::uint32_t height = texture_extent(texswap ? bw : bh, m_maxtexheight);
				curitem.texture->get_scaled(width, height, prim->texture, list);
				prim->texture.palette = curitem.texture->get_adjusted_palette(container, prim->texture.palette_length);
				// Texture coordinates have to be in place before clipping, which trims them along
				// with the bounds so that the visible part keeps its share of the texture.
				prim->texcoords = oriented_texcoords[finalorient];
				clipped = render_clip_quad(&prim->bounds, &cliprect, &prim->texcoords);
				const std::uint32_t blendbits = (blendmode == -1) ? (curitem.flags & PRIMFLAG_BLENDMODE_MASK) : PRIMFLAG_BLENDMODE(std::uint32_t(blendmode));
				// Rebuilds the low twelve bits of the item's flags from the final orientation,
				// texture format and blend mode; the higher bits are carried over.
				prim->flags = (curitem.flags & ~std::uint32_t(0xfff)) | PRIMFLAG_TYPE_QUAD | std::uint32_t(finalorient)
						| PRIMFLAG_TEXFORMAT(std::uint32_t(curitem.texture->format())) | blendbits;
			}
			else
			{
				// There is no texture palette to carry the container's brightness, contrast and
				// gamma, so they are applied to the colour directly. Alpha is left alone here,
				// unlike for lines.
				prim->color.r = container.apply_brightness_contrast_gamma_fp(prim->color.r);
				prim->color.g = container.apply_brightness_contrast_gamma_fp(prim->color.g);
				prim->color.b = container.apply_brightness_contrast_gamma_fp(prim->color.b);
				prim->texture.base = nullptr;
				prim->flags = (curitem.flags & ~PRIMFLAG_BLENDMODE_MASK) | PRIMFLAG_TYPE_QUAD | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
				clipped = render_clip_quad(&prim->bounds, &cliprect, nullptr);
			}
		}
		// Infinite or NaN coordinates cannot be drawn, so such a primitive is dropped whatever the
		// clipping said.
		if (!finite_bounds(prim->bounds))
			clipped = true;
		list.append_or_return(*prim, clipped);
	}

	render_texture *const overlay = container.overlay_texture();
	// The overlay is multiplied onto the container's items, so it must come after them in the
	// list. It covers the area of xform and ignores the container's own scale and offset.
	if (overlay && screen_overlay_enabled())
	{
		render_primitive *const prim = list.alloc_primitive(render_primitive::QUAD);
		prim->bounds = render_bounds{ xform.xoffs, xform.yoffs, xform.xoffs + xform.xscale, xform.yoffs + xform.yscale };
		prim->full_bounds = prim->bounds;
		prim->color = xform.color;
		const double w = std::floor(double(prim->bounds.x1) + 0.5) - std::floor(double(prim->bounds.x0) + 0.5);
		const double h = std::floor(double(prim->bounds.y1) + 0.5) - std::floor(double(prim->bounds.y0) + 0.5);
		const std::uint32_t width = texture_extent(swap ? h : w, m_maxtexwidth);
		const std::uint32_t height = texture_extent(swap ? w : h, m_maxtexheight);
		overlay->get_scaled(width, height, prim->texture, list);
		prim->texcoords = oriented_texcoords[corient];
		prim->flags = std::uint32_t(corient) | PRIMFLAG_TEXFORMAT(std::uint32_t(overlay->format())) | PRIMFLAG_BLENDMODE(BLENDMODE_RGB_MULTIPLY) | PRIMFLAG_VECTORBUF_MASK;
		list.append_or_return(*prim, !finite_bounds(prim->bounds));
	}
}

void render_target::add_element_primitives(render_primitive_list &list, const object_transform &xform, layout_view_item &item)
{
	layout_element *const element = item.element();
	if (!element)
		return;
	// A negative element state selects the texture of state 0.
	render_texture *const texture = element->state_texture(std::max(item.element_state(), 0));
	if (!texture)
		return;

	const bool wrapx = item.scroll_wrap_x(), wrapy = item.scroll_wrap_y();
	render_primitive *const prim = list.alloc_primitive(render_primitive::QUAD);
	prim->color = xform.color;
	prim->flags = std::uint32_t(xform.orientation) | PRIMFLAG_BLENDMODE(std::uint32_t(item.blend_mode()))
			| PRIMFLAG_TEXFORMAT(std::uint32_t(texture->format())) | PRIMFLAG_TEXWRAP(wrapx || wrapy);

	const int x0 = round_pixel(xform.xoffs), y0 = round_pixel(xform.yoffs);
	// Size is rounded separately from the origin, so an element that moves by fractions of a pixel
	// does not change its size.
	const int pw = round_pixel(xform.xscale), ph = round_pixel(xform.yscale);
	prim->bounds = render_bounds{ float(x0), float(y0), float(x0) + float(pw), float(y0) + float(ph) };
	prim->full_bounds = prim->bounds;

	const bool swap = (xform.orientation & ORIENTATION_SWAP_XY) != 0;
	const float ex = float(swap ? ph : pw), ey = float(swap ? pw : ph);
	// The scroll size is the share of the texture that is visible at once. An element 200 pixels
	// wide with a scroll size of 0.5 asks for a texture 400 texels wide; a scroll size of 0 leads
	// to infinity and so to the limit.
	const std::uint32_t width = texture_extent(std::floor(double(ex) / double(item.scroll_size_x()) + 0.5), m_maxtexwidth);
	const std::uint32_t height = texture_extent(std::floor(double(ey) / double(item.scroll_size_y()) + 0.5), m_maxtexheight);
	texture->get_scaled(width, height, prim->texture, list);

	const render_bounds cliprect = prim->bounds & m_bounds;

	const float w = float(width), h = float(height);
	// Without wrapping, the window moves only through the part not visible, so it never leaves the
	// texture for positions from 0 to 1. With w = 400, ex = 200 and position 0.5 the offset is
	// 100, and u runs from 0.25 to 0.75. With wrapping it covers the full width: the offset is
	// 200, and u runs from 0.5 to 1. Offsets are whole texels, which keeps them aligned.
	const float xoffs = std::floor(0.5f + item.scroll_pos_x() * (wrapx ? w : (w - ex)));
	const float yoffs = std::floor(0.5f + item.scroll_pos_y() * (wrapy ? h : (h - ey)));
	const float u0 = xoffs / w, u1 = u0 + ex / w;
	const float v0 = yoffs / h, v1 = v0 + ey / h;
	const render_quad_texuv &pattern = oriented_texcoords[xform.orientation & ORIENTATION_MASK];
	// The oriented pattern tells which corner of the texture each corner of the quad shows; 0
	// picks the window's start and anything else its end.
	const auto corner = [u0, u1, v0, v1] (const render_texuv &p) { return render_texuv{ p.u != 0.0f ? u1 : u0, p.v != 0.0f ? v1 : v0 }; };
	prim->texcoords = render_quad_texuv{ corner(pattern.tl), corner(pattern.tr), corner(pattern.bl), corner(pattern.br) };

	bool clipped = render_clip_quad(&prim->bounds, &cliprect, &prim->texcoords);
	if (!finite_bounds(prim->bounds))
		clipped = true;
	list.append_or_return(*prim, clipped);
}


//**************************************************************************
//  clear extents
//**************************************************************************

void render_target::init_clear_extents()
{
	// The extents describe the uncovered area as a stack of horizontal bands. Each band holds its
	// negated height, the number of spans, and then the span widths, alternating clear and covered
	// and starting with clear. A 640x480 target starts as {-480, 1, 640}: one band, clear all the
	// way across.
	m_clear_extents[0] = -m_height;
	m_clear_extents[1] = 1;
	m_clear_extents[2] = m_width;
	m_clear_extent_count = 3;
}

void render_target::ensure_clear_extent_room(int needed)
{
	// Must be called before each memmove that grows the array; otherwise the shifted entries would
	// run past its end.
	if (m_clear_extent_count + needed >= MAX_CLEAR_EXTENTS)
		throw emu_fatalerror("render_target::remove_clear_extent: Ran out of clear extents!");
}

// Marks a rectangle as covered. It succeeds only if the rectangle lies within a single clear span
// in each band it crosses, and returns false as soon as it meets something already covered or
// sticks out of a span.
bool render_target::remove_clear_extent(const render_bounds &bounds)
{
	// Edges are rounded inwards, so only pixels covered completely count: 10.2 to 20.7 covers 11
	// to 20.
	const std::int32_t left = saturate_int(std::ceil(double(bounds.x0)));
	const std::int32_t right = saturate_int(std::floor(double(bounds.x1)));
	const std::int32_t top = saturate_int(std::ceil(double(bounds.y0)));
	const std::int32_t bottom = saturate_int(std::floor(double(bounds.y1)));

	int pos = 0;
	std::int32_t y0 = 0;
	while (pos < m_clear_extent_count)
	{
		std::int32_t *ext = &m_clear_extents[pos];
		std::int32_t y1 = y0 - ext[0];
		if (top < y1 && bottom > y0)
		{
			if (y0 < top)
			{
				// split off the part above
				const int rowsize = ext[1] + 2;
				ensure_clear_extent_room(rowsize);
				// Moving the tail by one row leaves the old row in place as well, which duplicates
				// it. A band from 0 to 480 with top at 100 becomes two with the same spans, 100
				// and 380 high, and work goes on with the second.
				std::memmove(ext + rowsize, ext, sizeof(std::int32_t) * std::size_t(m_clear_extent_count - pos));
				m_clear_extent_count += rowsize;
				ext[0] = -(top - y0);
				pos += rowsize;
				ext = &m_clear_extents[pos];
				ext[0] = -(y1 - top);
				y0 = top;
			}
			if (y1 > bottom)
			{
				// and the part below
				const int rowsize = ext[1] + 2;
				ensure_clear_extent_room(rowsize);
				std::memmove(ext + rowsize, ext, sizeof(std::int32_t) * std::size_t(m_clear_extent_count - pos));
				m_clear_extent_count += rowsize;
				// The same duplication, now keeping the upper copy. With y0 at 100, y1 at 480 and
				// bottom at 300, the heights become 200 and 180, and the lower band is met on the
				// next round with its spans unchanged.
				ext[0] = -(bottom - y0);
				ext[rowsize] = -(y1 - bottom);
				y1 = bottom;
			}

			int count = ext[1];
			std::int32_t x0 = 0;
			for (int i = 0; i < count; i += 2)
			{
				std::int32_t *span = &ext[2 + i];
				const std::int32_t x1 = x0 + span[0];
				// The clear span is cut in three. A span of 640 with a rectangle from 100 to 300
				// turns into 100 clear, 200 covered and 340 clear, and the count rises from 1 to
				// 3, so it stays odd. A rectangle touching the span's edge leaves a clear span of
				// width 0, which add_clear_extents skips.
				if (left >= x0 && right <= x1)
				{
					ensure_clear_extent_room(2);
					const int spanpos = pos + 2 + i;
					std::memmove(span + 2, span, sizeof(std::int32_t) * std::size_t(m_clear_extent_count - spanpos));
					m_clear_extent_count += 2;
					span[0] = left - x0;
					span[1] = right - left;
					span[2] = x1 - right;
					count += 2;
					break;
				}
				if (left < x1 && right > x0)
				{
					// The count is written back before leaving, so the array can still be walked.
					ext[1] = count;
					return false;
				}
				if (i + 1 < count)
				{
					const std::int32_t cx1 = x1 + span[1];
					// Overlap with a covered gap means something was drawn there earlier, and the
					// new quad may need to blend with it.
					if (left < cx1 && right > x1)
					{
						ext[1] = count;
						return false;
					}
					x0 = cx1;
				}
			}
			ext[1] = count;
		}
		pos += ext[1] + 2;
		y0 = y1;
	}
	return true;
}

void render_target::add_clear_extents(render_primitive_list &list)
{
	// Null puts the first quad at the head of the list, and each further one goes behind the last,
	// so all clearing precedes the frame's own primitives.
	render_primitive *after = nullptr;
	int pos = 0;
	std::int32_t y0 = 0;
	while (pos < m_clear_extent_count)
	{
		const std::int32_t *ext = &m_clear_extents[pos];
		const std::int32_t y1 = y0 - ext[0];
		const int count = ext[1];
		std::int32_t x0 = 0;
		for (int i = 0; i < count; i += 2)
		{
			const std::int32_t x1 = x0 + ext[2 + i];
			if (x1 > x0)
			{
				render_primitive *const prim = list.alloc_primitive(render_primitive::QUAD);
				prim->bounds = render_bounds{ float(x0), float(y0), float(x1), float(y1) };
				prim->full_bounds = prim->bounds;
				prim->color = render_color{ 1.0f, 0.0f, 0.0f, 0.0f };
				prim->flags = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
				list.insert_after(*prim, after);
				after = prim;
			}
			// Only clear spans with another entry behind them are followed by a covered gap; the
			// last one ends the band.
			x0 = x1 + ((i + 1 < count) ? ext[3 + i] : 0);
		}
		pos += count + 2;
		y0 = y1;
	}
}

// Avoids clearing pixels that a quad will overwrite anyway. Quads at the head of the list that
// land on untouched area are turned into plain copies and taken out of the clear area. The first
// primitive that does not qualify ends the walk, because everything after it may overlap it.
void render_target::add_clear_and_optimize_primitive_list(render_primitive_list &list)
{
	init_clear_extents();
	for (render_primitive *prim = list.first(); prim; prim = prim->next())
	{
		if (prim->type == render_primitive::LINE)
			break;
		if (prim->type != render_primitive::QUAD)
			throw emu_fatalerror("Unexpected primitive type");
		// Such a texture carries its own alpha, so the cleared background can show through and
		// must be kept.
		if (PRIMFLAG_GET_TEXFORMAT(prim->flags) == TEXFORMAT_ARGB32)
			break;
		if (!remove_clear_extent(prim->bounds))
			break;

		// blending over nothing is copying
		if (PRIMFLAG_GET_BLENDMODE(prim->flags) == BLENDMODE_RGB_MULTIPLY)
		{
			// Multiplying with the black background gives black whatever the texture holds, so the
			// quad becomes plain black.
			prim->texture.base = nullptr;
			prim->color = render_color{ 1.0f, 0.0f, 0.0f, 0.0f };
		}
		prim->flags &= ~PRIMFLAG_BLENDMODE_MASK;
		// Gives the colour that blending over black would have produced: red 0.8 at alpha 0.5
		// becomes 0.4. Alpha is set to 1 only after all three products have used it.
		prim->color.r *= prim->color.a;
		prim->color.g *= prim->color.a;
		prim->color.b *= prim->color.a;
		prim->color.a = 1.0f;
	}
	add_clear_extents(list);
}


//**************************************************************************
//  mapping points
//**************************************************************************

void render_target::map_point_internal(std::int32_t target_x, std::int32_t target_y, float &mapped_x, float &mapped_y)
{
	std::int32_t vw, vh;
	compute_visible_area(m_width, m_height, m_pixel_aspect, m_orientation, vw, vh);
	if (machine().has_ui() && machine().ui().is_menu_active())
	{
		mapped_x = float(target_x) / float(m_width);
		mapped_y = float(target_y) / float(m_height);
	}
	else
	{
		mapped_x = (float(target_x) - float(m_width - vw) * 0.5f) / float(vw);
		mapped_y = (float(target_y) - float(m_height - vh) * 0.5f) / float(vh);
	}
}

namespace {

// undoes the target orientation for a point
void unorient_point(float &x, float &y, int orientation) noexcept
{
	// Flips are undone before the exchange, the reverse of orient_corners. With exchange and x
	// flip, (0.3, 0.2) becomes (0.7, 0.2) and then (0.2, 0.7).
	if (orientation & ORIENTATION_FLIP_X)
		x = 1.0f - x;
	if (orientation & ORIENTATION_FLIP_Y)
		y = 1.0f - y;
	if (orientation & ORIENTATION_SWAP_XY)
		std::swap(x, y);
}

inline bool contains(const render_bounds &b, float x, float y) noexcept
{
	// All four edges belong to the item, so a point on a shared edge lies in both neighbours.
	return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
}

} // anonymous namespace

// Finds where a target pixel falls within a container, in fractions of the container's area. On a
// miss it returns false and sets both coordinates to -1.
bool render_target::map_point_container(std::int32_t target_x, std::int32_t target_y, render_container &container, float &container_x, float &container_y)
{
	float x, y;
	map_point_internal(target_x, target_y, x, y);

	if (&container == &m_manager.ui_container())
	{
		if (x >= 0.0f && x < 1.0f && y >= 0.0f && y < 1.0f)
		{
			container_x = float(target_x) / float(m_width);
			container_y = float(target_y) / float(m_height);
			return true;
		}
	}
	else if (layout_view *const view = current_view())
	{
		// Item bounds are stored in the view's own orientation, so the point is turned back once
		// instead of turning every item.
		unorient_point(x, y, m_orientation);
		for (layout_view_item &item : view->visible_screen_items())
		{
			if (!item.screen() || m_manager.screen_container(*item.screen()) != &container)
				continue;
			const render_bounds b = item.bounds();
			if (contains(b, x, y))
			{
				container_x = relative(x, b.x0, b.x1);
				container_y = relative(y, b.y0, b.y1);
				return true;
			}
			// Only the first visible item showing this container is tested; a miss there ends the
			// search.
			break;
		}
	}
	container_x = container_y = -1.0f;
	return false;
}

bool render_target::map_point_input(std::int32_t target_x, std::int32_t target_y, ioport_port *&input_port, std::uint32_t &input_mask, float &input_x, float &input_y)
{
	// Results are reset first, so each failing path returns a null port, a mask of 0 and
	// coordinates of -1.
	input_port = nullptr;
	input_mask = 0;
	input_x = input_y = -1.0f;
	layout_view *const view = current_view();
	if (!view)
		return false;

	float x, y;
	map_point_internal(target_x, target_y, x, y);
	unorient_point(x, y, m_orientation);

	const auto &items = view->interactive_items();
	const std::size_t n = items.size();
	// The first n flags record hits along x and the next n hits along y, both by item index. An
	// item is a candidate only when both are set.
	m_hit_test.assign(2 * n, false);

	for (const layout_view::edge &e : view->interactive_edges_x())
	{
		// Every edge passed updates its item: a leading edge sets the flag, a trailing one clears
		// it. Stopping early relies on ascending positions, with leading edges before trailing
		// ones at the same place. A trailing edge exactly at x is not passed, so an item from 0.2
		// to 0.5 is still hit at 0.5, as in contains.
		if (e.position() > x || (e.position() == x && e.trailing()))
			break;
		if (e.index() < n)
			m_hit_test[e.index()] = !e.trailing();
	}
	for (const layout_view::edge &e : view->interactive_edges_y())
	{
		if (e.position() > y || (e.position() == y && e.trailing()))
			break;
		if (e.index() < n)
			m_hit_test[n + e.index()] = !e.trailing();
	}

	// The first hit in item order decides, so earlier items take precedence where several overlap.
	for (std::size_t i = 0; i < n; ++i)
	{
		if (!m_hit_test[i] || !m_hit_test[n + i])
			continue;
		layout_view_item &item = items[i];
		const render_bounds b = item.bounds();
		// The item's present bounds are tested again, since the edge lists alone do not show where
		// it is now.
		if (!contains(b, x, y))
			continue;
		// An item without input still blocks the point, and items further on are not considered.
		if (!item.has_input())
			return false;
		input_port = item.input_tag_and_mask(input_mask);
		input_x = relative(x, b.x0, b.x1);
		input_y = relative(y, b.y0, b.y1);
		return true;
	}
	return false;
}
