// Artwork layout documents: elements drawn in states, groups of items,
// views of screens and elements, and the placed items with their sources.
#ifndef KIRO_EMU_RENDER_RENDLAY_H
#define KIRO_EMU_RENDER_RENDLAY_H

#include "emu/machine/output.h"
#include "emu/render/rendlay_env.h"
#include "util/delegate.h"
#include "util/picture/bitmap.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Models a layout document as a tree of owners: the file owns the elements by name and its views,
// a view owns its placed items, and an item points at an element or a screen. Elements turn a
// state number into a texture, made when first used and drawn by their components. Items read
// state, bounds, colour and scrolling through delegates, so a source can be replaced without
// touching the reader. Groups help build the views and are not kept by the file. Tags are stored
// as text and have their own resolve step, apart from construction.
class render_font;
class render_manager;

class device_t;
class ioport_field;
class ioport_port;
class layout_group;
class render_texture;
class running_machine;
class screen_device;

namespace util::xml { class data_node; }


// Something drawable with states, made of components.
class layout_element
{
public:
	using environment = emu::render::detail::layout_environment;

	// Nested kinds are named here but not defined, so code that creates one needs its full
	// definition in sight.
	class component;
	class text_component;
	class simplecounter_component;
	class image_component;
	class reel_component;
	class led7seg_component;
	class led8seg_gts1_component;
	class led14seg_component;
	class led14segsc_component;
	class led16seg_component;
	class led16segsc_component;
	class rect_component;
	class disk_component;
	using component_ptr = std::unique_ptr<component>;
	using make_component_func = component_ptr (*)(environment &env, const util::xml::data_node &node);
	using make_component_map = std::map<std::string, make_component_func, std::less<>>;

	// The component kinds by tag name.
	static make_component_map s_make_component;

	// the text kinds, made where they are defined
	static component_ptr make_text(environment &env, const util::xml::data_node &node);
	static component_ptr make_simplecounter(environment &env, const util::xml::data_node &node);

	// Each instantiation has the plain function signature of make_component_func, so its address
	// can go straight into the map. T must be complete there and be constructible from the
	// environment and node.
	template <typename T>
	static component_ptr make_component(environment &env, const util::xml::data_node &node)
	{
		return std::make_unique<T>(env, node);
	}

	// One state's picture; the entry is the texture's scaler parameter.
	class texture
	{
	public:
		texture() = default;
		// Move only, since a copy would leave two entries holding the same m_texture, each with a
		// destructor to run.
		texture(const texture &) = delete;
		texture(texture &&that) noexcept;
		texture &operator=(const texture &) = delete;
		texture &operator=(texture &&that) noexcept;
		~texture();

		// Lets code that is handed just the entry find the element to draw; m_state below tells it
		// in which state.
		layout_element *m_element = nullptr;
		// freed through the manager that made it: an element may outlive
		// the machine's handle on that manager while it is torn down
		render_manager *m_manager = nullptr;
		render_texture *m_texture = nullptr;
		int m_state = 0;
	};

	layout_element(environment &env, const util::xml::data_node &node);
	// Virtual for deletion through a base pointer. It has no inline body because component is
	// still incomplete at this point, and destroying m_complist needs the whole type.
	virtual ~layout_element();

	running_machine &machine() const noexcept { return m_machine; }
	int default_state() const noexcept { return m_defstate; }
	int state_mask() const noexcept { return m_statemask; }
	bool fold_high() const noexcept { return m_foldhigh; }
	const std::vector<component_ptr> &components() const noexcept { return m_complist; }

	// the table's size in entries; entries are made when first used
	std::uint64_t texture_table_size() const noexcept { return (std::uint64_t(std::uint32_t(m_statemask)) + 1) << (m_foldhigh ? 1 : 0); }
	// Counts entries made so far, which may be far below the table size. A state mask of 0x0f with
	// folding gives a table of 16 << 1 = 32. The size is computed in 64 bits, through an unsigned
	// cast, so that a mask of all ones gives 2^32 rather than wrapping to 0.
	std::size_t textures_made() const noexcept { return m_elemtex.size(); }
	// which entry shows a state
	std::uint32_t texture_index(int state) const noexcept;

	// Not const, because asking for a state may add its entry to m_elemtex. The returned texture
	// belongs to that entry, so the caller must not free it.
	render_texture *state_texture(int state);
	void preload();

	// Static because a scaler callback has no object to be called on: param is the address of a
	// texture entry, which leads back to the element and state. That address must stay put while
	// the texture exists, and it does, as unordered_map does not move its nodes when it grows.
	static void element_scale(bitmap_argb32 &dest, bitmap_argb32 &source, const rectangle &sbounds, void *param);

private:
	running_machine &m_machine;
	// Owns the components. Their order is that of the vector, so code that walks it for drawing
	// puts later ones over earlier ones.
	std::vector<component_ptr> m_complist;
	int m_defstate;
	int m_statemask = 0;
	// When set, the table has one more index bit above the state mask and so twice the entries.
	bool m_foldhigh = false;
	// sparse: a document may name states up to 2^32
	std::unordered_map<std::uint32_t, texture> m_elemtex;
};


// The attributes common to every component kind: its states, and its
// rectangle and colour per state.
class layout_element::component
{
public:
	using environment = emu::render::detail::layout_environment;

	component(environment &env, const util::xml::data_node &compnode);
	// Virtual because the kinds are owned and deleted through component_ptr, which knows just this
	// base.
	virtual ~component() = default;

	virtual void preload(running_machine &machine);
	// Two drawing hooks exist: this one gets the whole bitmap, while draw_aligned gets a rectangle
	// already in pixels. A kind that fills a box can override the second and leave this one alone.
	virtual void draw(running_machine &machine, bitmap_argb32 &dest, int state);

	int statemask() const noexcept { return m_statemask; }
	int stateval() const noexcept { return m_stateval; }
	std::pair<int, bool> statewrap() const;
	render_bounds overall_bounds() const;
	render_bounds bounds(int state) const;
	render_color color(int state) const;
	// The accessors give the stored steps themselves. To get the rectangle or colour for a
	// particular state, call bounds or color with that state instead.
	const emu::render::detail::bounds_vector &bounds_steps() const noexcept { return m_bounds; }
	const emu::render::detail::color_vector &color_steps() const noexcept { return m_color; }
	// Rewrites the stored steps in place, so a second call works on the result of the first and
	// does not start from the document's numbers.
	void normalize_bounds(float xoffs, float yoffs, float xscale, float yscale);

protected:
	virtual int maxstate() const { return -1; }
	// an inclusive pixel rectangle of the element bitmap
	virtual void draw_aligned(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state);
	// Text in the rectangle's full height, squeezed until it fits its
	// width; align 1 left, 2 right, others centred.
	static void draw_text(render_font &font, bitmap_argb32 &dest, const rectangle &bounds, std::string_view str, int align, const render_color &color);
	// The aspect at which the text is narrower than width (its width in w).
	static float fit_text(render_font &font, float height, std::string_view str, std::int64_t width, int &w);
	// Glyphs from pen x along the row top, blended over dest inside clip;
	// without glyph_offset the glyphs' own left offsets are not added.
	static void draw_glyphs(render_font &font, bitmap_argb32 &dest, const rectangle &clip, int penx, int top, float height, float aspect, std::string_view str, const render_color &color, bool glyph_offset = true);

	// Segments, written unblended and clipped to the bitmap. Caps: bit 0
	// points the start, bit 1 the end.
	static void draw_segment_horizontal_caps(bitmap_argb32 &dest, int minx, int maxx, int midy, int width, int caps, rgb_t color);
	static void draw_segment_horizontal(bitmap_argb32 &dest, int minx, int maxx, int midy, int width, rgb_t color);
	// Caps combine as bits: 0 points neither end, 1 the start, 2 the end and 3 both.
	static void draw_segment_vertical_caps(bitmap_argb32 &dest, int miny, int maxy, int midx, int width, int caps, rgb_t color);
	static void draw_segment_vertical(bitmap_argb32 &dest, int miny, int maxy, int midx, int width, rgb_t color);
	static void draw_segment_diagonal_1(bitmap_argb32 &dest, int minx, int maxx, int miny, int maxy, int width, rgb_t color);
	static void draw_segment_diagonal_2(bitmap_argb32 &dest, int minx, int maxx, int miny, int maxy, int width, rgb_t color);
	// Takes a centre and a width where the other segments take a span, as the dot has no length of
	// its own.
	static void draw_segment_decimal(bitmap_argb32 &dest, int midx, int midy, int width, rgb_t color);
	// Shears right: the top row by skewwidth, the bottom row by none.
	static void apply_skew(bitmap_argb32 &dest, int skewwidth);

private:
	int m_statemask;
	int m_stateval;
	emu::render::detail::bounds_vector m_bounds;
	emu::render::detail::color_vector m_color;
};

namespace emu::render::detail {

// Maps every step's rectangle through offset and scale into a target
// origin, then recomputes the deltas.
void normalize_bounds(bounds_vector &steps, float x0, float y0, float xoffs, float yoffs, float xscale, float yscale) noexcept;

} // namespace emu::render::detail


// A reusable list of items; it lives only while its document is parsed.
class layout_group
{
public:
	using environment = emu::render::detail::layout_environment;
	using group_map = std::unordered_map<std::string, layout_group>;
	using transform = std::array<std::array<float, 3>, 3>;

	// Keeps a reference to the node rather than a copy, so the parsed tree must outlive the group.
	explicit layout_group(const util::xml::data_node &groupnode);

	const util::xml::data_node &get_groupnode() const noexcept { return m_groupnode; }
	const render_bounds &bounds() const noexcept { return m_bounds; }
	bool bounds_resolved() const noexcept { return m_bounds_resolved; }

	// Clears just the flag; m_bounds keeps its former numbers. Check bounds_resolved before
	// relying on bounds.
	void set_bounds_unresolved() noexcept { m_bounds_resolved = false; }
	void resolve_bounds(environment &env, group_map &groupmap);
	// The list of groups is passed by reference, so what one call adds is visible to the calls
	// nested inside it. The overload above lets an outside caller start without supplying one.
	void resolve_bounds(environment &env, group_map &groupmap, std::vector<const layout_group *> &seen);

	transform make_transform(int orientation, const render_bounds &dest) const;
	// A three by three matrix can hold an offset beside scale and axis swap, so nested placements
	// combine by matrix multiplication into a single transform.
	transform make_transform(int orientation, const transform &trans) const;
	transform make_transform(int orientation, const render_bounds &dest, const transform &trans) const;

private:
	// The empty flag goes in and out because an all-zero m_bounds cannot say that nothing was
	// added yet. Growing a box from those zeros, a lone item spanning 10 to 20 would come out as 0
	// to 20.
	void resolve_bounds(environment &env, const util::xml::data_node &parentnode, group_map &groupmap, std::vector<const layout_group *> &seen, bool &empty, bool vistoggle, bool repeat, bool init);

	const util::xml::data_node &m_groupnode;
	render_bounds m_bounds{ 0.0f, 0.0f, 0.0f, 0.0f };
	bool m_bounds_resolved = false;
};


// One placed screen or element of a view.
class layout_view_item
{
public:
	using view_environment = emu::render::detail::view_environment;
	using element_map = std::unordered_map<std::string, layout_element>;
	using state_delegate = delegate<int ()>;
	using bounds_delegate = delegate<render_bounds ()>;
	using color_delegate = delegate<render_color ()>;
	using scroll_size_delegate = delegate<float ()>;
	using scroll_pos_delegate = delegate<float ()>;

	layout_view_item(view_environment &env, const util::xml::data_node &itemnode, element_map &elemmap, int orientation, const layout_group::transform &trans, const render_color &color);
	// Not copyable: the view refers to items by address, and delegates bound to an item's own
	// getters would go on calling the first object from a copy.
	layout_view_item(const layout_view_item &) = delete;
	layout_view_item &operator=(const layout_view_item &) = delete;
	~layout_view_item();

	layout_element *element() const noexcept { return m_element; }
	screen_device *screen() const noexcept { return m_screen; }
	// One step means a fixed rectangle, two or more a changing one; an empty list also counts as
	// not animated. The colour test works the same way.
	bool bounds_animated() const noexcept { return m_bounds.size() > 1U; }
	bool color_animated() const noexcept { return m_color.size() > 1U; }
	// This and the getters below run the current delegate on each call, so two reads can differ.
	// Read once into a local when several uses must agree. They are not noexcept, since an
	// installed handler may throw.
	render_bounds bounds() const { return m_get_bounds(); }
	render_color color() const { return m_get_color(); }
	int element_state() const { return m_get_elem_state(); }
	int animation_state() const { return m_get_anim_state(); }
	float scroll_size_x() const { return m_get_scroll_size_x(); }
	float scroll_size_y() const { return m_get_scroll_size_y(); }
	float scroll_pos_x() const { return m_get_scroll_pos_x(); }
	float scroll_pos_y() const { return m_get_scroll_pos_y(); }
	bool scroll_wrap_x() const noexcept { return m_scrollwrapx; }
	bool scroll_wrap_y() const noexcept { return m_scrollwrapy; }
	int orientation() const noexcept { return m_orientation; }
	int blend_mode() const noexcept { return m_blend_mode; }
	std::uint32_t visibility_mask() const noexcept { return m_visibility_mask; }
	const std::string &id() const noexcept { return m_id; }
	// Writes the mask even when the returned port is null, so test the pointer before using
	// either.
	ioport_port *input_tag_and_mask(std::uint32_t &mask) const noexcept { mask = m_input_mask; return m_input_port; }
	ioport_port *input_port() const noexcept { return m_input_port; }
	ioport_field *input_field() const noexcept { return m_input_field; }
	std::uint32_t input_mask() const noexcept { return m_input_mask; }
	bool clickthrough() const noexcept { return m_clickthrough; }
	// Asks about the port, not the field: an item can have input while input_field is null.
	bool has_input() const noexcept { return m_input_port != nullptr; }
	const emu::render::detail::bounds_vector &bounds_steps() const noexcept { return m_bounds; }
	const emu::render::detail::color_vector &color_steps() const noexcept { return m_color; }
	const emu::render::detail::bounds_vector &raw_bounds_steps() const noexcept { return m_rawbounds; }
	// Gives write access to the steps in use; m_rawbounds is a separate vector and does not follow
	// such changes.
	emu::render::detail::bounds_vector &bounds_steps() noexcept { return m_bounds; }

	// The setters take their handler by rvalue, so a named delegate has to be passed with
	// std::move and should not be relied on afterwards.
	void set_element_state_callback(state_delegate &&handler);
	void set_animation_state_callback(state_delegate &&handler);
	void set_bounds_callback(bounds_delegate &&handler);
	void set_color_callback(color_delegate &&handler);
	void set_scroll_size_x_callback(scroll_size_delegate &&handler);
	void set_scroll_size_y_callback(scroll_size_delegate &&handler);
	void set_scroll_pos_x_callback(scroll_pos_delegate &&handler);
	void set_scroll_pos_y_callback(scroll_pos_delegate &&handler);

	// Ports and fields start out null while their tags are held as strings, so input queries mean
	// little until the tags have been resolved.
	void resolve_tags();

private:
	// The view needs this to reach the private setters for the visibility mask and blend mode.
	friend class layout_view;

	// the view's legacy layers override these
	void set_visibility_mask(std::uint32_t mask) noexcept { m_visibility_mask = mask; }
	void set_blend_mode(int mode) noexcept { m_blend_mode = mode; }

	// These three are static so that the constructor can call them while initialising members,
	// before the item is complete. They work from their arguments alone.
	static layout_element *find_element(view_environment &env, const util::xml::data_node &itemnode, element_map &elemmap);
	static emu::render::detail::bounds_vector make_bounds(view_environment &env, const util::xml::data_node &itemnode, const layout_group::transform &trans);
	// The multiplier brings in the colour of the enclosing level, so the steps returned already
	// include it.
	static emu::render::detail::color_vector make_color(view_environment &env, const util::xml::data_node &itemnode, const render_color &mult);

	// These build the delegates that callers go through. Settling the source when the delegate is
	// made spares each read from testing the item's settings again.
	state_delegate default_get_elem_state();
	state_delegate default_get_anim_state();
	bounds_delegate default_get_bounds();
	color_delegate default_get_color();
	scroll_size_delegate default_get_scroll_size_x();
	scroll_size_delegate default_get_scroll_size_y();
	scroll_pos_delegate default_get_scroll_pos_x();
	scroll_pos_delegate default_get_scroll_pos_y();

	int get_state() const;
	int get_output() const;
	int get_input_raw() const;
	int get_input_field_cached() const;
	int get_input_field_conditional() const;
	int get_anim_output() const;
	int get_anim_input() const;
	float get_scrollsizex() const;
	float get_scrollsizey() const;
	float get_scrollposx() const;
	float get_scrollposy() const;
	// Wrapping is a template argument, so each variant is a function of its own that a delegate
	// can bind to without carrying the flag along.
	template <bool Wrap> float get_scrollx_output() const;
	template <bool Wrap> float get_scrolly_output() const;
	template <bool Wrap> float get_scrollx_input() const;
	template <bool Wrap> float get_scrolly_input() const;
	// Has the signature of bounds_delegate, so it can serve as the bounds source where several
	// steps exist.
	render_bounds get_interpolated_bounds() const;
	render_color get_interpolated_color() const;

	static float scroll_position(std::uint32_t value, std::uint32_t min, std::uint32_t max, bool wrap);

	// what the render target and the view read
	state_delegate m_get_elem_state;
	state_delegate m_get_anim_state;
	bounds_delegate m_get_bounds;
	color_delegate m_get_color;
	scroll_size_delegate m_get_scroll_size_x;
	scroll_size_delegate m_get_scroll_size_y;
	scroll_pos_delegate m_get_scroll_pos_x;
	scroll_pos_delegate m_get_scroll_pos_y;

	device_t &m_device;
	// Not owned. Elements live in an unordered_map, whose nodes keep their address as it grows, so
	// the pointer holds for as long as that entry exists.
	layout_element *m_element;
	output_manager::item_proxy m_output;
	output_manager::item_proxy m_animoutput;
	output_manager::item_proxy m_scrollxoutput;
	output_manager::item_proxy m_scrollyoutput;
	std::string m_output_name, m_animoutput_name, m_scrollxoutput_name, m_scrollyoutput_name;
	ioport_port *m_animinput_port = nullptr;
	ioport_port *m_scrollxinput_port = nullptr;
	ioport_port *m_scrollyinput_port = nullptr;
	// Members from here on that have no initialiser must be set by the constructor; one left out
	// would hold an indeterminate value.
	bool m_scrollwrapx;
	bool m_scrollwrapy;
	int m_elem_state;
	float m_scrollsizex;
	float m_scrollsizey;
	float m_scrollposx = 0.0f;
	float m_scrollposy = 0.0f;
	std::uint32_t m_animmask;
	std::uint32_t m_scrollxmask;
	std::uint32_t m_scrollymask;
	std::uint32_t m_scrollxmin;
	std::uint32_t m_scrollymin;
	std::uint32_t m_scrollxmax;
	std::uint32_t m_scrollymax;
	// A shift for a 32-bit mask runs from 0 to 31, so a byte is enough: a mask of 0x30 begins at
	// bit 4.
	std::uint8_t m_animshift;
	std::uint8_t m_scrollxshift;
	std::uint8_t m_scrollyshift;
	ioport_port *m_input_port = nullptr;
	ioport_field *m_input_field = nullptr;
	std::uint32_t m_input_mask;
	std::uint8_t m_input_shift;
	bool m_clickthrough;
	screen_device *m_screen = nullptr;
	int m_orientation;
	emu::render::detail::bounds_vector m_bounds;
	emu::render::detail::color_vector m_color;
	int m_blend_mode;
	std::uint32_t m_visibility_mask;
	std::string m_id;
	// Kept as text so that an item can be built before its ports are looked up; the pointers for
	// these tags start null.
	std::string m_input_tag;
	std::string m_animinput_tag;
	std::string m_scrollxinput_tag;
	std::string m_scrollyinput_tag;
	// Held apart from m_bounds, so the steps can be worked out again without building up error
	// from earlier results.
	emu::render::detail::bounds_vector m_rawbounds;
	bool m_have_output;
	bool m_input_raw;
	bool m_have_animoutput;
	bool m_have_scrollxoutput;
	bool m_have_scrollyoutput;
	bool m_clickthrough_given;
};


// One named arrangement of screens and artwork.
class layout_view
{
public:
	using layout_environment = emu::render::detail::layout_environment;
	using view_environment = emu::render::detail::view_environment;
	using element_map = layout_view_item::element_map;
	using group_map = layout_group::group_map;
	using item = layout_view_item;
	using item_list = std::list<item>;
	using item_ref_vector = std::vector<std::reference_wrapper<item>>;
	using screen_ref_vector = std::vector<std::reference_wrapper<screen_device const>>;
	using prepare_items_delegate = delegate<void ()>;
	using preload_delegate = delegate<void ()>;
	using recomputed_delegate = delegate<void ()>;

	// One end of a span along one axis. The index tells which item it belongs to, since sorting
	// mixes the ends of different items.
	struct edge
	{
		constexpr edge(unsigned index, float position, bool trailing) noexcept : m_index(index), m_position(position), m_trailing(trailing) {}
		constexpr unsigned index() const noexcept { return m_index; }
		constexpr float position() const noexcept { return m_position; }
		constexpr bool trailing() const noexcept { return m_trailing; }
		constexpr bool operator<(const edge &that) const noexcept
		{
			// Orders by position, then leading before trailing, then index. If item 0 spans 0 to 5
			// and item 1 spans 5 to 10, item 1's leading edge sorts before item 0's trailing edge,
			// so a sweep finds both active at 5. The index settles full ties, which makes the
			// order repeatable. Positions must not be NaN, as that would break the ordering
			// std::sort requires.
			return (m_position < that.m_position) ||
					((m_position == that.m_position) && (!m_trailing && that.m_trailing)) ||
					((m_position == that.m_position) && (m_trailing == that.m_trailing) && (m_index < that.m_index));
		}

		std::uint32_t m_index;
		float m_position;
		bool m_trailing;
	};
	using edge_vector = std::vector<edge>;

	class visibility_toggle
	{
	public:
		// Takes the name over by move, so the caller's string is left in an unspecified state.
		visibility_toggle(std::string &&name, std::uint32_t mask) : m_name(std::move(name)), m_mask(mask) {}
		const std::string &name() const noexcept { return m_name; }
		std::uint32_t mask() const noexcept { return m_mask; }

	private:
		std::string m_name;
		std::uint32_t m_mask;
	};
	using visibility_toggle_vector = std::vector<visibility_toggle>;

	layout_view(layout_environment &env, const util::xml::data_node &viewnode, element_map &elemmap, group_map &groupmap);
	// A copy would hold reference vectors that still point at the items of the first view.
	layout_view(const layout_view &) = delete;
	layout_view &operator=(const layout_view &) = delete;
	~layout_view();

	item *get_item(std::string_view id);
	item_list &items() noexcept { return m_items; }
	const item_list &items() const noexcept { return m_items; }
	bool has_screen(const screen_device &screen) const;
	const std::string &name() const noexcept { return m_name; }
	const std::string &unqualified_name() const noexcept { return m_unqualified_name; }
	const render_bounds &bounds() const noexcept { return m_bounds; }
	float effective_aspect() const noexcept { return m_effaspect; }
	std::size_t visible_screen_count() const noexcept { return m_screens.size(); }
	// Returns the view's own vector, not a snapshot. Iterators into it do not survive a refill, so
	// do not keep them across recompute.
	const item_ref_vector &visible_items() const noexcept { return m_visible_items; }
	const item_ref_vector &visible_screen_items() const noexcept { return m_screen_items; }
	const item_ref_vector &interactive_items() const noexcept { return m_interactive_items; }
	const edge_vector &interactive_edges_x() const noexcept { return m_interactive_edges_x; }
	const edge_vector &interactive_edges_y() const noexcept { return m_interactive_edges_y; }
	const screen_ref_vector &visible_screens() const noexcept { return m_screens; }
	const visibility_toggle_vector &visibility_toggles() const noexcept { return m_vistoggles; }
	std::uint32_t default_visibility_mask() const noexcept { return m_defvismask; }
	bool has_art() const noexcept { return m_has_art; }
	bool has_visible_screen(const screen_device &screen) const;
	// Handed out so that the code preparing a frame can run the handler itself, before it reads
	// the items.
	const prepare_items_delegate &prepare_items_callback() const noexcept { return m_prepare_items; }

	void set_prepare_items_callback(prepare_items_delegate &&handler);
	void set_preload_callback(preload_delegate &&handler);
	void set_recomputed_callback(recomputed_delegate &&handler);

	void recompute(std::uint32_t visibility_mask, bool zoom_to_screens);
	void preload();
	void resolve_tags();

	// Static, so a view's name can be worked out from its node without building the view.
	static std::string make_name(layout_environment &env, const util::xml::data_node &viewnode);

private:
	// Declared without a body, which is enough for add_items to take it by reference and keeps its
	// contents out of this header.
	struct layer_lists;

	// The layers are shared by reference and filled as the nodes are walked. Transform and colour
	// come in as const references, so a nested level passes its own combination on without
	// disturbing its caller's.
	void add_items(layer_lists &layers, view_environment &env, const util::xml::data_node &parentnode, element_map &elemmap, group_map &groupmap, int orientation, const layout_group::transform &trans, const render_color &color, bool root, bool repeat, bool init);

	// A list, because its items can be neither copied nor moved and the vectors below refer to
	// them by address; adding to a list leaves existing items where they are. Declared first, it
	// is also destroyed after the containers that refer to it.
	item_list m_items;
	item_ref_vector m_visible_items;
	item_ref_vector m_screen_items;
	item_ref_vector m_interactive_items;
	edge_vector m_interactive_edges_x;
	edge_vector m_interactive_edges_y;
	screen_ref_vector m_screens;
	prepare_items_delegate m_prepare_items;
	preload_delegate m_preload;
	recomputed_delegate m_recomputed;
	std::string m_name;
	std::string m_unqualified_name;
	// The keys are views that own no text, so the id strings behind them must stay alive and
	// unchanged while the map is in use. The values are references into m_items.
	std::unordered_map<std::string_view, item &> m_items_by_id;
	visibility_toggle_vector m_vistoggles;
	render_bounds m_expbounds{ 0.0f, 0.0f, 0.0f, 0.0f };
	render_bounds m_bounds{ 0.0f, 0.0f, 0.0f, 0.0f };
	float m_effaspect = 1.0f;
	std::uint32_t m_defvismask = 0;
	bool m_has_art = false;
};


// One parsed layout document with its elements and views.
class layout_file
{
public:
	using element_map = layout_view::element_map;
	using group_map = layout_view::group_map;
	using view_list = std::list<layout_view>;
	using resolve_tags_delegate = delegate<void ()>;

	// Any syntax error is raised as one emu_fatalerror.
	layout_file(device_t &device, const util::xml::data_node &rootnode, const char *searchpath, const char *dirname);
	// Items hold plain pointers to elements, so a copied file would need them all redirected to
	// its own map.
	layout_file(const layout_file &) = delete;
	layout_file &operator=(const layout_file &) = delete;
	~layout_file();

	device_t &device() const noexcept { return m_device; }
	const element_map &elements() const noexcept { return m_elemmap; }
	view_list &views() noexcept { return m_viewlist; }
	const view_list &views() const noexcept { return m_viewlist; }

	void resolve_tags();
	// Replaces the handler set before, so just one is held at a time.
	void set_resolve_tags_callback(resolve_tags_delegate &&handler) { m_resolve_tags = std::move(handler); }

private:
	using environment = emu::render::detail::layout_environment;

	// The group map is a parameter and not a member, because groups refer to nodes of the document
	// and must not outlast it.
	void add_elements(environment &env, const util::xml::data_node &parentnode, group_map &groupmap, bool repeat, bool init);

	device_t &m_device;
	// Declared before m_viewlist so that it is destroyed after it: the views' items point at these
	// elements.
	element_map m_elemmap;
	view_list m_viewlist;
	resolve_tags_delegate m_resolve_tags;
};

#endif // KIRO_EMU_RENDER_RENDLAY_H
