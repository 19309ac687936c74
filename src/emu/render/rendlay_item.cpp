// Layout view items: construction from the document and the sources that
// give their state, bounds, colour and scroll each frame.
#include "emu/render/rendlay.h"

#include "emu/input/ioport.h"
#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/video/palette_interface.h" // complete for the screen's palette finder
#include "emu/video/screen.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <algorithm>
#include <bit>

using emu::render::detail::bounds_step;
using emu::render::detail::bounds_vector;
using emu::render::detail::color_step;
using emu::render::detail::color_vector;
using emu::render::detail::layout_reference_error;
using emu::render::detail::layout_syntax_error;

namespace {

// A zero mask gives shift 0, because countr_zero would return 32 and shifting a 32-bit value by
// that much is undefined. Mask 0xf0 gives 4.
std::uint8_t mask_shift(std::uint32_t mask) noexcept
{
	return mask ? std::uint8_t(std::countr_zero(mask)) : 0;
}

// Without a child node, or without its mask attribute, the mask is all ones (-1 converted to
// unsigned), so the whole value is used with shift 0.
std::uint32_t child_mask(layout_view_item::view_environment &env, const util::xml::data_node *child)
{
	return child ? std::uint32_t(env.get_attribute_int(*child, "mask", -1)) : ~std::uint32_t(0);
}

// The default maximum is the largest value the mask can yield after shifting: mask 0xff00 shifts
// by 8 and gives 255. Minimum and maximum are therefore in shifted units, the same units the
// scroll getters compare against.
std::uint32_t child_max(layout_view_item::view_environment &env, const util::xml::data_node *child, std::uint32_t mask)
{
	const std::uint32_t derived = mask >> mask_shift(mask);
	return child ? std::uint32_t(env.get_attribute_int(*child, "max", int(derived))) : derived;
}

// Clamping to 0.01 at the low end keeps the size above zero; 1.0 is both the default and the upper
// limit.
float scroll_size(layout_view_item::view_environment &env, const util::xml::data_node *child)
{
	const float size = child ? env.get_attribute_float(*child, "size", 1.0f) : 1.0f;
	return std::clamp(size, 0.01f, 1.0f);
}

std::string child_name(layout_view_item::view_environment &env, const util::xml::data_node *child)
{
	return child ? std::string(env.get_attribute_string(*child, "name")) : std::string();
}

// An empty tag is returned as it is rather than passed to subtag, since resolve_tags takes an
// empty string to mean that there is no port to look up.
std::string full_tag(layout_view_item::view_environment &env, const util::xml::data_node *node)
{
	if (!node)
		return std::string();
	const std::string tag(env.get_attribute_string(*node, "inputtag"));
	return tag.empty() ? tag : env.device().subtag(tag);
}

} // anonymous namespace


// Parses the node into plain members and throws on bad input. Outputs and ports are kept here as
// names and tags; resolve_tags must run later to look them up and choose the default sources.
layout_view_item::layout_view_item(view_environment &env, const util::xml::data_node &itemnode, element_map &elemmap, int orientation, const layout_group::transform &trans, const render_color &color) :
	m_device(env.device()),
	m_element(find_element(env, itemnode, elemmap))
{
	env.count_expansion();

	const util::xml::data_node *const animnode = itemnode.get_child("animate");
	const util::xml::data_node *const scrollxnode = itemnode.get_child("xscroll");
	const util::xml::data_node *const scrollynode = itemnode.get_child("yscroll");

	m_output_name = env.get_attribute_string(itemnode, "name");
	m_animoutput_name = child_name(env, animnode);
	m_scrollxoutput_name = child_name(env, scrollxnode);
	m_scrollyoutput_name = child_name(env, scrollynode);
	// The null test comes first, so an item without a scroll child never dereferences it and
	// simply does not wrap.
	m_scrollwrapx = scrollxnode && env.get_attribute_bool(*scrollxnode, "wrap", false);
	m_scrollwrapy = scrollynode && env.get_attribute_bool(*scrollynode, "wrap", false);
	// Starting state for an item driven by neither an output nor an input port; get_state returns
	// it. An item with no element starts at 0.
	m_elem_state = m_element ? m_element->default_state() : 0;
	m_scrollsizex = scroll_size(env, scrollxnode);
	m_scrollsizey = scroll_size(env, scrollynode);
	m_animmask = child_mask(env, animnode);
	m_scrollxmask = child_mask(env, scrollxnode);
	m_scrollymask = child_mask(env, scrollynode);
	m_scrollxmin = scrollxnode ? std::uint32_t(env.get_attribute_int(*scrollxnode, "min", 0)) : 0;
	m_scrollymin = scrollynode ? std::uint32_t(env.get_attribute_int(*scrollynode, "min", 0)) : 0;
	m_scrollxmax = child_max(env, scrollxnode, m_scrollxmask);
	m_scrollymax = child_max(env, scrollynode, m_scrollymask);
	// Shifts are derived from the masks, so they must be computed after them and recomputed if a
	// mask ever changes.
	m_animshift = mask_shift(m_animmask);
	m_scrollxshift = mask_shift(m_scrollxmask);
	m_scrollyshift = mask_shift(m_scrollymask);
	// Unlike the animation and scroll masks, this one defaults to 0, so an item with an input tag
	// but no inputmask reads state 0.
	m_input_mask = std::uint32_t(env.get_attribute_int(itemnode, "inputmask", 0));
	m_input_shift = mask_shift(m_input_mask);
	m_clickthrough = env.get_attribute_bool(itemnode, "clickthrough", true);

	// Bit 4 of the outer orientation swaps the axes, so the item's two flip bits must trade places
	// before the XOR. With outer 4 and item 1, the item becomes 2 and the result is 6; a bare XOR
	// would give 5 and flip along the wrong axis.
	int itemorient = env.parse_orientation(itemnode.get_child("orientation"));
	if (orientation & 4)
		itemorient = (itemorient & 4) | ((itemorient & 1) << 1) | ((itemorient & 2) >> 1);
	m_orientation = itemorient ^ orientation;

	m_color = make_color(env, itemnode, color);

	const std::string &kind = itemnode.name();
	if (const std::string *const blend = itemnode.get_attribute_string_ptr("blend"))
	{
		// The attribute is expanded before matching, and the match is exact. An empty or unknown
		// mode throws instead of falling back to the default for the item type.
		const std::string_view mode = env.expand(*blend);
		if (mode == "none")
			m_blend_mode = 0;
		else if (mode == "alpha")
			m_blend_mode = 1;
		else if (mode == "multiply")
			m_blend_mode = 2;
		else if (mode == "add")
			m_blend_mode = 3;
		else
			throw layout_syntax_error(util::string_format("unknown blend mode %s", mode));
	}
	else
	{
		// With no blend attribute, screens get -1, which is outside the explicit modes 0 to 3;
		// overlays multiply and other items use alpha.
		m_blend_mode = (kind == "screen") ? -1 : (kind == "overlay") ? 2 : 1;
	}

	m_visibility_mask = env.visibility_mask();
	m_id = env.get_attribute_string(itemnode, "id");
	m_input_tag = full_tag(env, &itemnode);
	m_animinput_tag = full_tag(env, animnode);
	m_scrollxinput_tag = full_tag(env, scrollxnode);
	m_scrollyinput_tag = full_tag(env, scrollynode);
	m_rawbounds = make_bounds(env, itemnode, trans);
	// These flags are taken from the names read above. They decide both what resolve_tags resolves
	// and which source the default getters pick.
	m_have_output = !m_output_name.empty();
	m_input_raw = env.get_attribute_bool(itemnode, "inputraw", false);
	m_have_animoutput = !m_animoutput_name.empty();
	m_have_scrollxoutput = !m_scrollxoutput_name.empty();
	m_have_scrollyoutput = !m_scrollyoutput_name.empty();
	// Records whether the attribute was written at all, which the parsed boolean cannot tell,
	// since it is also true by default. resolve_tags needs the difference to leave an explicit
	// choice alone.
	m_clickthrough_given = !env.get_attribute_string(itemnode, "clickthrough").empty();

	// An index is honoured for any item type. For a screen item, a tag attribute takes precedence
	// and replaces the result.
	const int index = env.get_attribute_int(itemnode, "index", -1);
	if (index != -1)
		m_screen = screen_device_enumerator(env.machine().root_device()).byindex(index);

	if (kind == "screen")
	{
		if (itemnode.has_attribute("tag"))
		{
			const std::string tag(env.get_attribute_string(itemnode, "tag"));
			// An empty tag selects the environment's own device. The cast yields null both for a
			// device that was not found and for one that is not a screen, so a single test covers
			// both.
			device_t *const found = tag.empty() ? &env.device() : env.device().subdevice(tag);
			m_screen = dynamic_cast<screen_device *>(found);
			if (!m_screen)
				throw layout_reference_error(util::string_format("invalid screen tag '%d'", tag));
		}
		else if (!m_screen)
		{
			throw layout_reference_error(util::string_format("invalid screen index %d", index));
		}
	}
	else
	{
		// find_element returns null for a missing name, which is acceptable for a screen but not
		// for other items.
		if (!m_element)
			throw layout_syntax_error(util::string_format("item of type %s requires an element tag", kind));
		// Equal limits would leave an unwrapped scroll with a zero range. This also catches a
		// scroll child with mask 0 and no limits, where both come out as 0. An item with no scroll
		// child passes, as its range is 0 to 0xffffffff.
		if (m_scrollxmin == m_scrollxmax)
			throw layout_syntax_error(util::string_format("item X scroll minimum and maximum both equal to %u", m_scrollxmin));
		if (m_scrollymin == m_scrollymax)
			throw layout_syntax_error(util::string_format("item Y scroll minimum and maximum both equal to %u", m_scrollymin));
	}

	// The working bounds start as a copy of the raw ones, and the getter is bound to the first
	// step so bounds can be read before resolve_tags runs. The delegate points into the vector's
	// storage, so reallocating m_bounds means binding it again.
	m_bounds = m_rawbounds;
	m_get_bounds = bounds_delegate(&bounds_step::get, &m_bounds.front());
}

layout_view_item::~layout_view_item() = default;

// An element item names its element with "ref", other items with "element". The returned pointer
// refers to the map's own entry, so the map must outlive the item. A name that is given but
// unknown throws.
layout_element *layout_view_item::find_element(view_environment &env, const util::xml::data_node &itemnode, element_map &elemmap)
{
	const char *const attr = (itemnode.name() == "element") ? "ref" : "element";
	const std::string name(env.get_attribute_string(itemnode, attr));
	if (name.empty())
		return nullptr;
	const auto found = elemmap.find(name);
	if (found == elemmap.end())
		throw layout_syntax_error(util::string_format("unable to find element %s", name));
	return &found->second;
}

// Builds the list of bounds sorted by state, with each rectangle already transformed. Without a
// bounds child the result is one unit square at state 0, to which the transform is not applied, so
// the list is never empty.
bounds_vector layout_view_item::make_bounds(view_environment &env, const util::xml::data_node &itemnode, const layout_group::transform &trans)
{
	bounds_vector result;
	for (const util::xml::data_node *node = itemnode.get_child("bounds"); node; node = node->get_next_sibling("bounds"))
	{
		const int state = env.get_attribute_int(*node, "state", 0);
		// The first step whose state is not below the new one is both the duplicate check and the
		// insertion point. Document order therefore does not matter: states 5, 0, 2 end up as 0,
		// 2, 5.
		const auto it = std::lower_bound(result.begin(), result.end(), state, [] (const bounds_step &s, int v) { return s.state < v; });
		if ((it != result.end()) && (it->state == state))
			throw layout_syntax_error(util::string_format("%s item has duplicate bounds for state", itemnode.name()));
		render_bounds b;
		env.parse_bounds(node, b);
		// Two opposite corners are transformed, then sorted with min and max, because a flip or
		// rotation can exchange them. With x' = 1 - x, edges 0.2 and 0.5 become 0.8 and 0.5,
		// stored as 0.5 and 0.8.
		const float x0 = trans[0][0] * b.x0 + trans[0][1] * b.y0 + trans[0][2];
		const float y0 = trans[1][0] * b.x0 + trans[1][1] * b.y0 + trans[1][2];
		const float x1 = trans[0][0] * b.x1 + trans[0][1] * b.y1 + trans[0][2];
		const float y1 = trans[1][0] * b.x1 + trans[1][1] * b.y1 + trans[1][2];
		result.insert(it, bounds_step{ state, { std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1) }, { 0.0f, 0.0f, 0.0f, 0.0f } });
	}
	if (result.empty())
		result.push_back(bounds_step{ 0, { 0.0f, 0.0f, 1.0f, 1.0f }, { 0.0f, 0.0f, 0.0f, 0.0f } });
	else
		emu::render::detail::set_bounds_deltas(result);
	return result;
}

// Works like make_bounds, but multiplies each channel by the inherited colour, so tints of nested
// groups accumulate: alpha 0.5 under 0.5 gives 0.25. With no color child, the inherited colour
// becomes the single step.
color_vector layout_view_item::make_color(view_environment &env, const util::xml::data_node &itemnode, const render_color &mult)
{
	color_vector result;
	for (const util::xml::data_node *node = itemnode.get_child("color"); node; node = node->get_next_sibling("color"))
	{
		const int state = env.get_attribute_int(*node, "state", 0);
		const auto it = std::lower_bound(result.begin(), result.end(), state, [] (const color_step &s, int v) { return s.state < v; });
		if ((it != result.end()) && (it->state == state))
			throw layout_syntax_error(util::string_format("%s item has duplicate color for state", itemnode.name()));
		const render_color c = env.parse_color(node);
		result.insert(it, color_step{ state, { c.a * mult.a, c.r * mult.r, c.g * mult.g, c.b * mult.b }, { 0.0f, 0.0f, 0.0f, 0.0f } });
	}
	if (result.empty())
		result.push_back(color_step{ 0, mult, { 0.0f, 0.0f, 0.0f, 0.0f } });
	else
		emu::render::detail::set_color_deltas(result);
	return result;
}


//**************************************************************************
//  SOURCES
//**************************************************************************

void layout_view_item::set_element_state_callback(state_delegate &&handler)
{
	// An empty handler restores the default source, and the other setters follow the same pattern.
	// Defaults depend on resolved ports, and resolve_tags overwrites all eight sources, so custom
	// handlers must be installed after it.
	m_get_elem_state = handler ? std::move(handler) : default_get_elem_state();
}

void layout_view_item::set_animation_state_callback(state_delegate &&handler)
{
	m_get_anim_state = handler ? std::move(handler) : default_get_anim_state();
}

void layout_view_item::set_bounds_callback(bounds_delegate &&handler)
{
	m_get_bounds = handler ? std::move(handler) : default_get_bounds();
}

void layout_view_item::set_color_callback(color_delegate &&handler)
{
	m_get_color = handler ? std::move(handler) : default_get_color();
}

void layout_view_item::set_scroll_size_x_callback(scroll_size_delegate &&handler)
{
	m_get_scroll_size_x = handler ? std::move(handler) : default_get_scroll_size_x();
}

void layout_view_item::set_scroll_size_y_callback(scroll_size_delegate &&handler)
{
	m_get_scroll_size_y = handler ? std::move(handler) : default_get_scroll_size_y();
}

void layout_view_item::set_scroll_pos_x_callback(scroll_pos_delegate &&handler)
{
	m_get_scroll_pos_x = handler ? std::move(handler) : default_get_scroll_pos_x();
}

void layout_view_item::set_scroll_pos_y_callback(scroll_pos_delegate &&handler)
{
	m_get_scroll_pos_y = handler ? std::move(handler) : default_get_scroll_pos_y();
}

// Looks up outputs and input ports, then binds the default sources. The order matters: the default
// getters test the port and field pointers filled in here.
void layout_view_item::resolve_tags()
{
	if (m_have_output)
	{
		m_output.resolve(m_device, m_output_name);
		// Brings the output in line with the element's default state, and skips the write when the
		// value already matches.
		if (m_element && (m_element->default_state() != m_output.get()))
			m_output.set(m_element->default_state());
	}
	if (m_have_animoutput)
		m_animoutput.resolve(m_device, m_animoutput_name);
	if (m_have_scrollxoutput)
		m_scrollxoutput.resolve(m_device, m_scrollxoutput_name);
	if (m_have_scrollyoutput)
		m_scrollyoutput.resolve(m_device, m_scrollyoutput_name);

	ioport_manager &ports = m_device.machine().ioport();
	if (!m_animinput_tag.empty())
		m_animinput_port = ports.port(m_animinput_tag);
	if (!m_scrollxinput_tag.empty())
		m_scrollxinput_port = ports.port(m_scrollxinput_tag);
	if (!m_scrollyinput_tag.empty())
		m_scrollyinput_port = ports.port(m_scrollyinput_tag);
	if (!m_input_tag.empty())
	{
		m_input_port = ports.port(m_input_tag);
		if (m_input_port)
		{
			// Searches for the first field that overlaps the input mask. It is cached only if it
			// has no condition; otherwise the pointer stays null and default_get_elem_state picks
			// the getter that looks the field up on each call.
			m_input_field = nullptr;
			for (ioport_field &field : m_input_port->fields())
			{
				if (field.mask() & m_input_mask)
				{
					if (field.condition().none())
						m_input_field = &field;
					break;
				}
			}
			// An item with a working input port stops clicks by default. An explicit clickthrough
			// attribute wins, and a tag that finds no port changes nothing.
			if (!m_clickthrough_given)
				m_clickthrough = false;
		}
	}

	m_get_elem_state = default_get_elem_state();
	m_get_anim_state = default_get_anim_state();
	m_get_bounds = default_get_bounds();
	m_get_color = default_get_color();
	m_get_scroll_size_x = default_get_scroll_size_x();
	m_get_scroll_size_y = default_get_scroll_size_y();
	m_get_scroll_pos_x = default_get_scroll_pos_x();
	m_get_scroll_pos_y = default_get_scroll_pos_y();
}

// Precedence is output, then input port, then the stored state. An input tag whose port was not
// found falls through to the stored state.
layout_view_item::state_delegate layout_view_item::default_get_elem_state()
{
	if (m_have_output)
		return state_delegate(&layout_view_item::get_output, this);
	if (!m_input_port)
		return state_delegate(&layout_view_item::get_state, this);
	if (m_input_raw)
		return state_delegate(&layout_view_item::get_input_raw, this);
	if (m_input_field)
		return state_delegate(&layout_view_item::get_input_field_cached, this);
	return state_delegate(&layout_view_item::get_input_field_conditional, this);
}

layout_view_item::state_delegate layout_view_item::default_get_anim_state()
{
	if (m_have_animoutput)
		return state_delegate(&layout_view_item::get_anim_output, this);
	if (m_animinput_port)
		return state_delegate(&layout_view_item::get_anim_input, this);
	// Falls back to the default element source, not to whatever handler is installed in
	// m_get_elem_state, so a custom element state callback does not drive the animation.
	return default_get_elem_state();
}

// A single step needs no interpolation, so it is returned directly and the animation state is
// never read. That delegate points at the vector's first entry and must be rebound if the vector
// is rebuilt or changes size.
layout_view_item::bounds_delegate layout_view_item::default_get_bounds()
{
	return (m_bounds.size() == 1U)
			? bounds_delegate(&bounds_step::get, &m_bounds.front())
			: bounds_delegate(&layout_view_item::get_interpolated_bounds, this);
}

layout_view_item::color_delegate layout_view_item::default_get_color()
{
	return (m_color.size() == 1U)
			? color_delegate(&color_step::get, &m_color.front())
			: color_delegate(&layout_view_item::get_interpolated_color, this);
}

layout_view_item::scroll_size_delegate layout_view_item::default_get_scroll_size_x()
{
	return scroll_size_delegate(&layout_view_item::get_scrollsizex, this);
}

layout_view_item::scroll_size_delegate layout_view_item::default_get_scroll_size_y()
{
	return scroll_size_delegate(&layout_view_item::get_scrollsizey, this);
}

// An output takes precedence over an input port, and with neither the stored position is used.
// Wrapping is fixed as a template argument at binding time, so changing m_scrollwrapx later has no
// effect until the default is bound again.
layout_view_item::scroll_pos_delegate layout_view_item::default_get_scroll_pos_x()
{
	if (m_have_scrollxoutput)
		return m_scrollwrapx ? scroll_pos_delegate(&layout_view_item::get_scrollx_output<true>, this) : scroll_pos_delegate(&layout_view_item::get_scrollx_output<false>, this);
	if (m_scrollxinput_port)
		return m_scrollwrapx ? scroll_pos_delegate(&layout_view_item::get_scrollx_input<true>, this) : scroll_pos_delegate(&layout_view_item::get_scrollx_input<false>, this);
	return scroll_pos_delegate(&layout_view_item::get_scrollposx, this);
}

layout_view_item::scroll_pos_delegate layout_view_item::default_get_scroll_pos_y()
{
	if (m_have_scrollyoutput)
		return m_scrollwrapy ? scroll_pos_delegate(&layout_view_item::get_scrolly_output<true>, this) : scroll_pos_delegate(&layout_view_item::get_scrolly_output<false>, this);
	if (m_scrollyinput_port)
		return m_scrollwrapy ? scroll_pos_delegate(&layout_view_item::get_scrolly_input<true>, this) : scroll_pos_delegate(&layout_view_item::get_scrolly_input<false>, this);
	return scroll_pos_delegate(&layout_view_item::get_scrollposy, this);
}

int layout_view_item::get_state() const
{
	return m_elem_state;
}

int layout_view_item::get_output() const
{
	return m_output.get();
}

// Gives the masked bits as a number: with mask 0x30, a port value of 0x25 yields 2. The field
// getters below yield just 0 or 1.
int layout_view_item::get_input_raw() const
{
	return int((m_input_port->read() & m_input_mask) >> m_input_shift);
}

// XOR with the default value makes active-low and active-high inputs behave alike. With mask and
// default both 0x10, a port reading 0 gives state 1. Bound only when m_input_field is set.
int layout_view_item::get_input_field_cached() const
{
	return ((m_input_port->read() ^ m_input_field->defvalue()) & m_input_mask) ? 1 : 0;
}

// Asks the port for the field on every call, because which conditional field applies can change
// while running. No matching field gives state 0.
int layout_view_item::get_input_field_conditional() const
{
	const ioport_field *const field = m_input_port->field(m_input_mask);
	return (field && ((m_input_port->read() ^ field->defvalue()) & m_input_mask)) ? 1 : 0;
}

// The mask is applied on unsigned values so that the shift brings in zeros even when the output is
// negative.
int layout_view_item::get_anim_output() const
{
	return int((std::uint32_t(m_animoutput.get()) & m_animmask) >> m_animshift);
}

int layout_view_item::get_anim_input() const
{
	return int((m_animinput_port->read() & m_animmask) >> m_animshift);
}

float layout_view_item::get_scrollsizex() const
{
	return m_scrollsizex;
}

float layout_view_item::get_scrollsizey() const
{
	return m_scrollsizey;
}

float layout_view_item::get_scrollposx() const
{
	return m_scrollposx;
}

float layout_view_item::get_scrollposy() const
{
	return m_scrollposy;
}

// Maps a value to a fraction of the range. From 0 to 255, value 255 gives 1.0 without wrap, but
// 255/256 with it, since one step more lands back on the start.
float layout_view_item::scroll_position(std::uint32_t value, std::uint32_t min, std::uint32_t max, bool wrap)
{
	// A maximum below the minimum reverses the direction. From 255 down to 0 the divisor is -255,
	// or -256 with wrap, so the span grows by one step away from zero either way. Value 0 then
	// gives -255/-255 = 1.0 unwrapped.
	const std::int32_t divisor = wrap
			? std::int32_t((max > min) ? (max - min + 1) : (max - min - 1))
			: std::int32_t(max - min);
	// the full 32-bit range wraps onto itself: nothing to scroll by
	if (!divisor)
		return 0.0f;
	// The unsigned difference is reinterpreted as signed, so a value below the minimum counts as
	// negative. The result is not clamped: 300 in a range of 0 to 255 gives about 1.18 unwrapped.
	return float(std::int32_t(value - min)) / float(divisor);
}

template <bool Wrap>
float layout_view_item::get_scrollx_output() const
{
	// Mask and shift come before the range test, as the limits are in shifted units. With mask
	// 0xff00, output 0x8000 becomes 128, or about 0.502 over 0 to 255.
	const std::uint32_t v = (std::uint32_t(m_scrollxoutput.get()) & m_scrollxmask) >> m_scrollxshift;
	return scroll_position(v, m_scrollxmin, m_scrollxmax, Wrap);
}

template <bool Wrap>
float layout_view_item::get_scrolly_output() const
{
	const std::uint32_t v = (std::uint32_t(m_scrollyoutput.get()) & m_scrollymask) >> m_scrollyshift;
	return scroll_position(v, m_scrollymin, m_scrollymax, Wrap);
}

template <bool Wrap>
float layout_view_item::get_scrollx_input() const
{
	// Reads the port directly, so this getter may be bound only once resolve_tags has found the
	// port; the default getter checks for that.
	const std::uint32_t v = (m_scrollxinput_port->read() & m_scrollxmask) >> m_scrollxshift;
	return scroll_position(v, m_scrollxmin, m_scrollxmax, Wrap);
}

template <bool Wrap>
float layout_view_item::get_scrolly_input() const
{
	const std::uint32_t v = (m_scrollyinput_port->read() & m_scrollymask) >> m_scrollyshift;
	return scroll_position(v, m_scrollymin, m_scrollymax, Wrap);
}

// Takes its state from the installed animation handler, so a custom animation callback moves the
// bounds as well as the colour. Relies on the steps being sorted and their deltas set, as
// make_bounds leaves them.
render_bounds layout_view_item::get_interpolated_bounds() const
{
	return emu::render::detail::interpolate_bounds(m_bounds, m_get_anim_state());
}

render_color layout_view_item::get_interpolated_color() const
{
	return emu::render::detail::interpolate_color(m_color, m_get_anim_state());
}
