// LED digits: white segments drawn at one design size, sheared for an
// italic look, then scaled and tinted onto the element bitmap in one pass.
#include "emu/render/rendlay_component.h"

#include "emu/render/utils.h"

#include <iterator>

enum class layout_element_led_component::shape : std::uint8_t
{
	top, top_left, top_right, upper_right, lower_right,
	bottom, bottom_left, bottom_right, lower_left, upper_left,
	middle, middle_left, middle_right, centre_upper, centre_lower,
	diagonal_lower_left, diagonal_upper_left, diagonal_upper_right, diagonal_lower_right,
	decimal, comma,
	gts1_middle_left, gts1_middle_right, gts1_upper_gap, gts1_centre_upper, gts1_lower_gap, gts1_centre_lower
};

namespace {

using shape = layout_element_led_component::shape;

constexpr int DESIGN_WIDTH = 290;     // the 250-pixel cell and room for the shear
constexpr int SKEW = 40;

constexpr rgb_t LIT(0xff, 0xff, 0xff, 0xff);
constexpr rgb_t UNLIT(0x20, 0xff, 0xff, 0xff);
constexpr rgb_t ERASE(0x00, 0x00, 0x00, 0x00);

enum class primitive : std::uint8_t { h, v, d1, d2, dp };

struct geometry
{
	primitive kind;
	int a, b, c, d;       // bars: min, max, mid, caps; diagonals: x0, x1, y0, y1
	int width;
};

// indexed by shape
constexpr geometry GEOMETRY[] = {
	{ primitive::h, 26, 224, 20, 3, 40 },        // top
	{ primitive::h, 26, 121, 20, 1, 40 },        // top left
	{ primitive::h, 129, 224, 20, 2, 40 },       // top right
	{ primitive::v, 26, 187, 230, 3, 40 },       // upper right
	{ primitive::v, 213, 374, 230, 3, 40 },      // lower right
	{ primitive::h, 26, 224, 380, 3, 40 },       // bottom
	{ primitive::h, 26, 121, 380, 1, 40 },       // bottom left
	{ primitive::h, 129, 224, 380, 2, 40 },      // bottom right
	{ primitive::v, 213, 374, 20, 3, 40 },       // lower left
	{ primitive::v, 26, 187, 20, 3, 40 },        // upper left
	{ primitive::h, 26, 224, 200, 3, 40 },       // middle
	{ primitive::h, 26, 121, 200, 1, 40 },       // middle left
	{ primitive::h, 129, 224, 200, 2, 40 },      // middle right
	{ primitive::v, 53, 167, 125, 0, 40 },       // centre upper
	{ primitive::v, 233, 347, 125, 0, 40 },      // centre lower
	{ primitive::d1, 48, 97, 233, 347, 40 },     // diagonal lower left
	{ primitive::d2, 48, 97, 53, 167, 40 },      // diagonal upper left
	{ primitive::d1, 153, 202, 53, 167, 40 },    // diagonal upper right
	{ primitive::d2, 153, 202, 233, 347, 40 },   // diagonal lower right
	{ primitive::dp, 270, 380, 0, 0, 40 },       // decimal point
	{ primitive::d1, 230, 290, 360, 460, 20 },   // comma tail, cut by the bitmap's foot
	{ primitive::h, 26, 140, 200, 3, 40 },       // gts1 middle left
	{ primitive::h, 151, 224, 200, 3, 40 },      // gts1 middle right
	{ primitive::v, 5, 189, 142, 3, 48 },        // gts1 upper gap
	{ primitive::v, 13, 187, 142, 3, 40 },       // gts1 centre upper
	{ primitive::v, 211, 395, 142, 3, 48 },      // gts1 lower gap
	{ primitive::v, 213, 387, 142, 3, 40 },      // gts1 centre lower
};
static_assert(std::size(GEOMETRY) == std::size_t(shape::gts1_centre_lower) + 1);

using segment = layout_element_led_component::segment;

constexpr segment SEG7[] = {
	{ 0, shape::top }, { 1, shape::upper_right }, { 2, shape::lower_right }, { 3, shape::bottom },
	{ 4, shape::lower_left }, { 5, shape::upper_left }, { 6, shape::middle } };
constexpr segment SEG7_AFTER[] = { { 7, shape::decimal } };

constexpr segment SEG8_GTS1[] = {
	{ 0, shape::top }, { 1, shape::upper_right }, { 2, shape::lower_right }, { 3, shape::bottom },
	{ 4, shape::lower_left }, { 5, shape::upper_left }, { 6, shape::gts1_middle_left }, { 6, shape::gts1_middle_right },
	{ -1, shape::gts1_upper_gap }, { 7, shape::gts1_centre_upper }, { -1, shape::gts1_lower_gap }, { 7, shape::gts1_centre_lower } };

constexpr segment SEG14[] = {
	{ 0, shape::top }, { 1, shape::upper_right }, { 2, shape::lower_right }, { 3, shape::bottom },
	{ 4, shape::lower_left }, { 5, shape::upper_left }, { 6, shape::middle_left }, { 7, shape::middle_right },
	{ 8, shape::centre_upper }, { 9, shape::centre_lower }, { 10, shape::diagonal_lower_left }, { 11, shape::diagonal_upper_left },
	{ 12, shape::diagonal_upper_right }, { 13, shape::diagonal_lower_right } };
constexpr segment SEG14SC_AFTER[] = { { 15, shape::comma }, { 14, shape::decimal } };

constexpr segment SEG16[] = {
	{ 0, shape::top_left }, { 1, shape::top_right }, { 2, shape::upper_right }, { 3, shape::lower_right },
	{ 4, shape::bottom_right }, { 5, shape::bottom_left }, { 6, shape::lower_left }, { 7, shape::upper_left },
	{ 8, shape::middle_left }, { 9, shape::middle_right }, { 10, shape::centre_upper }, { 11, shape::centre_lower },
	{ 12, shape::diagonal_lower_left }, { 13, shape::diagonal_upper_left }, { 14, shape::diagonal_upper_right }, { 15, shape::diagonal_lower_right } };
constexpr segment SEG16SC_AFTER[] = { { 17, shape::comma }, { 16, shape::decimal } };

} // anonymous namespace

const layout_element_led_component::design layout_element_led_component::s_led7seg{ 400, 255, SEG7, std::size(SEG7), SEG7_AFTER, std::size(SEG7_AFTER) };
const layout_element_led_component::design layout_element_led_component::s_led8seg_gts1{ 400, 255, SEG8_GTS1, std::size(SEG8_GTS1), nullptr, 0 };
const layout_element_led_component::design layout_element_led_component::s_led14seg{ 400, 16383, SEG14, std::size(SEG14), nullptr, 0 };
const layout_element_led_component::design layout_element_led_component::s_led14segsc{ 440, 65535, SEG14, std::size(SEG14), SEG14SC_AFTER, std::size(SEG14SC_AFTER) };
const layout_element_led_component::design layout_element_led_component::s_led16seg{ 400, 65535, SEG16, std::size(SEG16), nullptr, 0 };
const layout_element_led_component::design layout_element_led_component::s_led16segsc{ 440, 262143, SEG16, std::size(SEG16), SEG16SC_AFTER, std::size(SEG16SC_AFTER) };

void layout_element_led_component::draw_design(const design &d, bitmap_argb32 &dest, int state) const
{
	bitmap_argb32 art(DESIGN_WIDTH, d.height);
	art.fill(0);

	const auto draw_segments = [&art, state] (const segment *list, std::size_t count)
	{
		for (std::size_t i = 0; i < count; ++i)
		{
			const segment &seg = list[i];
			const rgb_t pen = (seg.bit < 0) ? ERASE : ((state >> seg.bit) & 1) ? LIT : UNLIT;
			const geometry &g = GEOMETRY[std::size_t(seg.what)];
			switch (g.kind)
			{
			case primitive::h: draw_segment_horizontal_caps(art, g.a, g.b, g.c, g.width, g.d, pen); break;
			case primitive::v: draw_segment_vertical_caps(art, g.a, g.b, g.c, g.width, g.d, pen); break;
			case primitive::d1: draw_segment_diagonal_1(art, g.a, g.b, g.c, g.d, g.width, pen); break;
			case primitive::d2: draw_segment_diagonal_2(art, g.a, g.b, g.c, g.d, g.width, pen); break;
			case primitive::dp: draw_segment_decimal(art, g.a, g.b, g.width, pen); break;
			}
		}
	};

	draw_segments(d.before, d.nbefore);
	apply_skew(art, SKEW);
	draw_segments(d.after, d.nafter);

	// the whole element bitmap, whatever the component's own bounds
	render_resample_argb_bitmap_hq(dest, art, color(state), false);
}
