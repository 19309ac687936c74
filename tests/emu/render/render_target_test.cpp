// Render targets: sizes, view choice, the manager's target side, building
// the frame's list, clear extents and mapping points.
#include "render_target_fixture.h"

#include "emu/alloc_counter.h"

#include "emu/emu_exception.h"
#include "emu/input/ioport.h"
#include "emu/render/font.h"
#include "emu/render/rendlay.h"
#include "emu/render/software_renderer.h"
#include "emu/video/video.h"

#include "layout_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace render_target_test {

using namespace rtt;

// The tag matters: fill_screen looks for "lcd" in it to choose the second colour.
const std::vector<screen_shape> cdi_screens = { { "screen", 768, 280 }, { "lcd", 192, 22 } };

// the primitives of a list, for looking at
std::vector<const render_primitive *> prims(const render_primitive_list &list)
{
	// Holds pointers into the list, so the result is good only until the list is released or built
	// again.
	std::vector<const render_primitive *> result;
	for (const render_primitive *p = list.first(); p; p = p->next())
		result.push_back(p);
	return result;
}

// Compares exactly, without a tolerance, so it suits edges that are whole numbers of pixels.
bool same_bounds(const render_bounds &b, float x0, float y0, float x1, float y1)
{
	return b.x0 == x0 && b.y0 == y0 && b.x1 == x1 && b.y1 == y1;
}

render_primitive &add_quad(render_primitive_list &list, float x0, float y0, float x1, float y1, std::uint32_t flags, render_color color = { 1, 1, 1, 1 })
{
	// Bounds and full bounds start out equal. The returned reference stays tied to the quad in the
	// list, which lets a test see what the optimising pass did to it.
	render_primitive &p = *list.alloc_primitive(render_primitive::QUAD);
	p.bounds = p.full_bounds = render_bounds{ x0, y0, x1, y1 };
	p.flags = flags;
	p.color = color;
	list.append(p);
	return p;
}

class RenderTarget : public ::testing::Test
{
protected:
	void SetUp() override { laytest::register_test_kind(); }
};

// ---------------------------------------------------------------------------
// the CD-i frame

TEST_F(RenderTarget, CdiFrameFillsItsShareOfTheBufferAndNothingElseIsLeftOver)
{
	// Lives longer than the host because it is declared first; the machine reads the layout
	// through a pointer.
	packed_layout cdi(cdi_layout);
	machine_host host(cdi_screens, &cdi.record);
	render_target &window = *host.window();
	window.set_view(window.configured_view("auto", 0, 1));
	ASSERT_STREQ(window.view_name(window.view()), "Main Screen + LCD");

	// The screens need to have drawn something before the picture can be checked for their colour.
	host.run_frames(3);
	window.set_bounds(640, 480, 1.0f);
	// The fill value is neither black nor a screen colour after masking, so a pixel the renderer
	// never wrote is counted under other.
	std::vector<std::uint32_t> buffer(640 * 480, 0xdeadbeef);
	render_primitive_list &list = window.get_primitives();
	{
		// Holds the list's lock for as long as the renderer walks the primitives.
		std::lock_guard<render_primitive_list> guard(list);
		software_renderer_nearest::draw_primitives(list, buffer.data(), 640, 480, 640);
	}

	// 768:280 over 640 columns is 233 rows, centred
	int picture = 0, black = 0, other = 0;
	for (int y = 0; y < 480; ++y)
	{
		for (int x = 0; x < 640; ++x)
		{
			// The top byte is dropped so that only the colour is compared.
			const std::uint32_t p = buffer[y * 640 + x] & 0xffffff;
			// 640 * 280 / 768 is 233.3, cut to 233 rows. The 247 rows left over are split around
			// them, so the picture covers rows 124 to 356.
			const bool inside = y >= 124 && y < 124 + 233;
			if (inside && p == (MAIN_COLOUR & 0xffffff))
				++picture;
			else if (!inside && p == 0)
				++black;
			else
				++other;
		}
	}
	EXPECT_EQ(picture, 640 * 233);
	EXPECT_EQ(black, 640 * (480 - 233));
	EXPECT_EQ(other, 0);
}

TEST_F(RenderTarget, SteadyFramesAllocateNothing)
{
	packed_layout cdi(cdi_layout);
	machine_host host(cdi_screens, &cdi.record);
	render_target &window = *host.window();
	window.set_view(window.configured_view("auto", 0, 1));
	host.run_frames(2);
	window.set_bounds(768, 560, 1.0f);
	// A target hands out three lists in turn, so six calls build each of them twice and let their
	// storage grow to the size needed before counting starts.
	for (int i = 0; i < 6; ++i)
		window.get_primitives();
	alloc_counter::start();
	for (int i = 0; i < 100; ++i)
		window.get_primitives();
	// Anything but zero means that building an unchanged frame still asks for memory.
	EXPECT_EQ(alloc_counter::stop(), 0);
}

// ---------------------------------------------------------------------------
// sizes

TEST_F(RenderTarget, VisibleAreaPerScaleMode)
{
	machine_host host({ { "screen", 320, 240 } });
	render_target &t = *host.window();
	// A pixel aspect of 0 is not kept as such; the target reports 1.0 afterwards.
	t.set_bounds(100, 100, 0.0f);
	EXPECT_EQ(t.pixel_aspect(), 1.0f);
	ASSERT_STREQ(t.view_name(t.view()), "Screen 0 Standard (4:3)");

	std::int32_t minw, minh;
	// The smallest size shows the screen at its own resolution, one target pixel for each of its
	// pixels.
	t.compute_minimum_size(minw, minh);
	EXPECT_EQ(minw, 320);
	EXPECT_EQ(minh, 240);

	// The rows fit a 320 x 240 screen into 1000 x 700. Keeping 4:3 at full height gives 700 * 4 /
	// 3 = 933. Integer scaling takes 3 * 320 = 960 across, and only with overscan may 3 * 240 =
	// 720 rows exceed the 700 there are.
	struct row { const char *what; int mode; bool keepaspect; bool overscan; int w, h; };
	const row rows[] = {
		{ "fractional, keep aspect", render_target::SCALE_FRACTIONAL, true, false, 933, 700 },
		{ "fractional, stretched", render_target::SCALE_FRACTIONAL, false, false, 1000, 700 },
		// x: 2.9 rounds to 3 and fits; y: 2.9 rounds to 3, 720 > 700, so 2
		{ "integer, keep aspect", render_target::SCALE_INTEGER, true, false, 960, 480 },
		{ "integer, overscan", render_target::SCALE_INTEGER, true, true, 960, 720 },
	};
	for (const row &r : rows)
	{
		// All three settings are written for every row, so no row depends on the one before it.
		t.set_scale_mode(r.mode);
		t.set_keepaspect(r.keepaspect);
		t.set_int_overscan(r.overscan);
		std::int32_t w, h;
		t.compute_visible_area(1000, 700, 1.0f, 0, w, h);
		EXPECT_EQ(w, r.w) << r.what;
		EXPECT_EQ(h, r.h) << r.what;
	}
}

TEST_F(RenderTarget, HiddenTargetsTakeNoOptionsAndNeverShowTheInterface)
{
	machine_host host({ { "screen", 320, 240 } }, nullptr, 0, [] (emu_options &o) {
		o.set_value("keepaspect", "1");
		o.set_value("unevenstretch", "0");
		o.set_value("intoverscan", "1");
	});
	render_manager &render = host.render();
	// The window was the interface target. Freeing it leaves none, which lets the test see which
	// new target takes over.
	render.target_free(host.window());
	EXPECT_EQ(render.ui_target(), nullptr);

	// The options above ask for the opposite of each value expected here, so a hidden target that
	// read them would be noticed.
	render_target &hidden = *render.target_alloc(nullptr, RENDER_CREATE_HIDDEN);
	EXPECT_FALSE(hidden.keepaspect());
	EXPECT_FALSE(hidden.int_overscan());
	EXPECT_EQ(hidden.scale_mode(), render_target::SCALE_FRACTIONAL);
	EXPECT_EQ(render.ui_target(), nullptr);

	// The first target that is not hidden reads the options and also becomes the interface target,
	// as there is none at this point.
	render_target &shown = *render.target_alloc();
	EXPECT_TRUE(shown.keepaspect());
	EXPECT_TRUE(shown.int_overscan());
	EXPECT_EQ(shown.scale_mode(), render_target::SCALE_INTEGER);
	EXPECT_EQ(render.ui_target(), &shown);
	EXPECT_TRUE(shown.is_ui_target());

	// target_by_index counts only the shown targets, while index() below counts all of them. The
	// same target is therefore 0 in one numbering and 2 in the other.
	EXPECT_EQ(render.target_by_index(0), &shown);
	EXPECT_EQ(render.target_by_index(1), nullptr);
	// the video manager's snapshot target comes first
	EXPECT_EQ(hidden.index(), 1);
	EXPECT_EQ(shown.index(), 2);
}

TEST_F(RenderTarget, WithoutViewsTheMinimumSizeIsAnError)
{
	machine_host host({ { "screen", 320, 240 } });
	// With the single-file flag and no layout given, not even generated views are added, so the
	// target has none at all.
	render_target &bare = *host.render().target_alloc(nullptr, RENDER_CREATE_SINGLE_FILE);
	EXPECT_EQ(bare.view_count(), 0u);
	std::int32_t w = 0, h = 0;
	try
	{
		bare.compute_minimum_size(w, h);
		// Reached only when nothing was thrown, which would otherwise pass unnoticed.
		ADD_FAILURE() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ(err.what(), "Mandatory artwork is missing");
	}

	// while the machine exits the answer needs no views
	host.rig().machine->schedule_exit();
	// Gives the machine time to act on the scheduled exit before its exit work is run.
	host.run_frames(1);
	host.rig().machine->retro_machineexit();
	ASSERT_EQ(host.machine().phase(), machine_phase::EXIT);
	// The same call that threw above now answers with a fixed 640 x 480, so a target without views
	// cannot disturb the shutdown.
	bare.compute_minimum_size(w, h);
	EXPECT_EQ(w, 640);
	EXPECT_EQ(h, 480);
}

// ---------------------------------------------------------------------------
// views and the manager

TEST_F(RenderTarget, ConfiguredViewByNameOrScreen)
{
	packed_layout cdi(cdi_layout);
	machine_host host(cdi_screens, &cdi.record);
	render_target &first = *host.window();
	// the video manager's snapshot target holds position 1
	render_target &second = *host.render().target_alloc();
	// With the window at 0 and the snapshot target at 1, the second target stands at 2 and this
	// one at 3.
	render_target &third = *host.render().target_alloc();

	// A name matches by its beginning and in any letter case, so "main screen o" finds "Main
	// Screen Only". For "auto" with two targets the position picks the screen: 0 and 2 both give
	// the first, 3 gives the second.
	struct row { const char *name; int targets; const render_target *target; const char *expected; };
	const row rows[] = {
		{ "main screen o", 1, &first, "Main Screen Only" },
		{ "LCD", 1, &first, "LCD Standard (15:3)" },
		// no match and "auto" both fall to the screens: all of them with one target
		{ "nosuch", 1, &first, "Main Screen + LCD" },
		{ "auto", 1, &first, "Main Screen + LCD" },
		{ nullptr, 1, &first, "Main Screen + LCD" },
		// one screen each with two targets, by the target's position
		{ "auto", 2, &first, "Main Screen Standard (4:3)" },
		{ "auto", 2, &second, "Main Screen Standard (4:3)" },
		{ "auto", 2, &third, "LCD Standard (15:3)" },
	};
	for (const row &r : rows)
	{
		render_target &t = const_cast<render_target &>(*r.target);
		// The index argument is 7 for all rows; the results follow the target's position and not
		// this number.
		EXPECT_STREQ(t.view_name(t.configured_view(r.name, 7, r.targets)), r.expected) << (r.name ? r.name : "none") << " " << r.targets;
	}
}

// With fewer screens than targets the choice wraps around, so the second target shows the same
// screen and is not left without one.
TEST_F(RenderTarget, TwoTargetsOneScreenBothShowIt)
{
	machine_host host({ { "screen", 320, 240 } });
	render_target &first = *host.window();
	render_target &second = *host.render().target_alloc();
	EXPECT_STREQ(first.view_name(first.configured_view("auto", 0, 2)), "Screen 0 Standard (4:3)");
	EXPECT_STREQ(second.view_name(second.configured_view("auto", 1, 2)), "Screen 0 Standard (4:3)");
}

TEST_F(RenderTarget, UiAspectFollowsTheUiTarget)
{
	machine_host host({ { "screen", 320, 240 } });
	render_manager &render = host.render();
	render_target &window = *host.window();
	ASSERT_EQ(render.ui_target(), &window);
	// before its size is set: 480 / 640
	EXPECT_FLOAT_EQ(render.ui_aspect(), 0.75f);
	// The aspect is height over width: 700 / 1000 is 0.7.
	window.set_bounds(1000, 700, 1.0f);
	EXPECT_FLOAT_EQ(render.ui_aspect(), 0.7f);
	EXPECT_FLOAT_EQ(render.ui_aspect(&render.ui_container()), 0.7f);
	// Turning the container by 90 degrees swaps its sides, which inverts the aspect to 1000 / 700.
	render_container::user_settings s = render.ui_container().get_user_settings();
	s.m_orientation = ROT90;
	render.ui_container().set_user_settings(s);
	EXPECT_FLOAT_EQ(render.ui_aspect(), 1000.0f / 700.0f);
	// with a pixel aspect the result is not clamped
	s.m_orientation = 0;
	render.ui_container().set_user_settings(s);
	window.set_bounds(1000, 100, 1.0f);
	EXPECT_FLOAT_EQ(render.ui_aspect(), 0.1f);
}

TEST_F(RenderTarget, LiveScreensAndUpdateRate)
{
	packed_layout cdi(cdi_layout);
	machine_host host(cdi_screens, &cdi.record);
	render_manager &render = host.render();
	// The window shows a screen of its own and would make it live, so it goes before the hidden
	// target is examined.
	render.target_free(host.window());
	screen_device &main = host.screen("screen"), &lcd = host.screen("lcd");

	render_target &hidden = *render.target_alloc(nullptr, RENDER_CREATE_HIDDEN);
	// Both screens are in this view, yet neither becomes live, because hidden targets do not
	// count.
	hidden.set_view(hidden.configured_view("Main Screen + LCD", 0, 1));
	EXPECT_FALSE(render.is_live(main));
	EXPECT_FALSE(render.is_live(lcd));

	render_target &shown = *render.target_alloc();
	// Live means being in the current view of a shown target; here that is the LCD alone.
	shown.set_view(shown.configured_view("LCD Standard", 0, 1));
	EXPECT_FALSE(render.is_live(main));
	EXPECT_TRUE(render.is_live(lcd));

	EXPECT_EQ(render.max_update_rate(), 0.0f);
	render_target &third = *render.target_alloc();
	// A rate of 0 is skipped instead of counting as the slowest. Of the others the smallest wins:
	// 30 out of 50 and 30.
	hidden.set_max_refresh(0.0f);
	shown.set_max_refresh(50.0f);
	third.set_max_refresh(30.0f);
	EXPECT_EQ(render.max_update_rate(), 30.0f);

	render.target_free(&third);
	// Freeing null is allowed and changes nothing, as the checks after it show.
	render.target_free(nullptr);
	EXPECT_EQ(render.max_update_rate(), 50.0f);
	// with the video manager's snapshot target
	EXPECT_EQ(render.targets().size(), 3u);
}

// ---------------------------------------------------------------------------
// building the list

TEST_F(RenderTarget, BeforeResetTheListIsAGreyFrame)
{
	// Values are copied out because the target and its list are gone before the checks run.
	struct seen { int count = 0; std::uint32_t flags0 = 0, flags1 = 0; render_color c0{}, c1{}; render_bounds b1{}; int narrow = 0; } got;
	// The callback runs inside the host's constructor, while the machine is still starting.
	machine_host host({ { "screen", 320, 240 } }, nullptr, 0, nullptr, [&got] (running_machine &machine) {
		ASSERT_LT(int(machine.phase()), int(machine_phase::RESET));
		render_target &t = *machine.render().target_alloc();
		t.set_bounds(100, 50, 1.0f);
		const auto list = prims(t.get_primitives());
		got.count = int(list.size());
		// Guards the indexing below; a wrong count is reported by the ASSERT on got.count after
		// the host is up.
		if (list.size() == 2)
		{
			got.flags0 = list[0]->flags;
			got.c0 = list[0]->color;
			got.flags1 = list[1]->flags;
			got.c1 = list[1]->color;
			got.b1 = list[1]->bounds;
		}
		// The inner quad is inset by one pixel on each side. A target one pixel wide leaves no
		// room for it, so only the outer quad remains.
		t.set_bounds(1, 50, 1.0f);
		got.narrow = t.get_primitives().count();
		machine.render().target_free(&t);
	});
	// the outer quad covers all and loses its blending; the inner one overlaps and keeps it
	ASSERT_EQ(got.count, 2);
	EXPECT_EQ(PRIMFLAG_GET_BLENDMODE(got.flags0), BLENDMODE_NONE);
	EXPECT_FLOAT_EQ(got.c0.r, 0.1f);
	EXPECT_EQ(PRIMFLAG_GET_BLENDMODE(got.flags1), BLENDMODE_ALPHA);
	EXPECT_EQ(got.c1.r, 0.0f);
	EXPECT_TRUE(same_bounds(got.b1, 1, 1, 99, 49));
	EXPECT_EQ(got.narrow, 1);
}

TEST_F(RenderTarget, UiContainerOnlyOnTheUiTargetAndOverTheWholeOfIt)
{
	machine_host host({ { "screen", 320, 240 } });
	render_manager &render = host.render();
	// Covers the container from 0 to 1 in both directions, so its bounds in the list show which
	// area the container was mapped onto.
	render.ui_container().add_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(0x80, 0xff, 0xff, 0xff), nullptr, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
	render_target &window = *host.window();
	render_target &other = *render.target_alloc();
	for (render_target *t : { &window, &other })
	{
		t->set_bounds(1000, 700, 1.0f); // letterboxed: the 4:3 view is 933 wide
		const render_primitive *ui = nullptr;
		// The container pointer tells the interface's quad apart from those of the view and the
		// clearing.
		for (const render_primitive *p : prims(t->get_primitives()))
			if (p->container == &render.ui_container())
				ui = p;
		if (t == &window)
		{
			ASSERT_TRUE(ui);
			// The interface reaches from 0 to 1000 and does not stop at the edges of the view.
			EXPECT_TRUE(same_bounds(ui->bounds, 0, 0, 1000, 700));
		}
		else
		{
			EXPECT_FALSE(ui);
		}
	}
}

// Adds items to a container by hand and places them through a known transform, without the view's
// own items in the way.
TEST_F(RenderTarget, ContainerItemsPlaced)
{
	machine_host host({ { "screen", 320, 240 } });
	render_manager &render = host.render();
	render_target &t = *host.window();
	t.set_bounds(640, 480, 1.0f);
	render_container &c = render.ui_container();
	// No offset and a scale of 640 by 480, so container coordinates from 0 to 1 turn directly into
	// pixels.
	const render_target::object_transform xform{ 0.0f, 0.0f, 640.0f, 480.0f, { 1, 1, 1, 1 }, 0, false };

	// a line's width scales with the smaller side
	c.add_line(0.1f, 0.1f, 0.9f, 0.9f, 0.002f, rgb_t(0xff, 0xff, 0xff, 0xff), PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
	// an untextured quad is alpha blended whatever the item asks for
	c.add_quad(0.0f, 0.0f, 0.5f, 0.5f, rgb_t(0xff, 0x10, 0x20, 0x30), nullptr, PRIMFLAG_BLENDMODE(BLENDMODE_ADD));
	// a texture turned by 90 degrees is asked for at height by width
	bitmap_argb32 source(16, 16);
	// The content does not matter; only the size asked for and the flags are looked at.
	source.fill(0xff00ff00);
	render_texture *const tex = render.texture_alloc(render_texture::hq_scale);
	tex->set_bitmap(source, source.cliprect(), TEXFORMAT_ARGB32);
	c.add_quad(0.0f, 0.0f, 0.25f, 0.5f, rgb_t(0xff, 0xff, 0xff, 0xff), tex, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_TEXORIENT(ROT90));

	render_primitive_list list;
	t.add_container_primitives(list, xform, xform, c, BLENDMODE_NONE);
	const auto got = prims(list);
	ASSERT_EQ(got.size(), 3u);
	EXPECT_EQ(got[0]->type, render_primitive::LINE);
	// 0.002 of the smaller side, 480, is 0.96 pixels.
	EXPECT_FLOAT_EQ(got[0]->width, 0.96f);
	EXPECT_EQ(PRIMFLAG_GET_BLENDMODE(got[1]->flags), BLENDMODE_ALPHA);
	EXPECT_TRUE(same_bounds(got[1]->bounds, 0, 0, 320, 240));
	// The quad covers 0.25 * 640 = 160 by 0.5 * 480 = 240 pixels. Turned by 90 degrees it needs a
	// texture 240 wide and 160 high.
	EXPECT_EQ(got[2]->texture.width, 240u);
	EXPECT_EQ(got[2]->texture.height, 160u);
	EXPECT_EQ(PRIMFLAG_GET_TEXORIENT(got[2]->flags), ROT90);
	EXPECT_EQ(PRIMFLAG_GET_BLENDMODE(got[2]->flags), BLENDMODE_NONE);
	// The container's items and then the list's references go before the texture they point to is
	// freed.
	c.empty();
	list.release_all();
	render.texture_free(tex);
}

TEST_F(RenderTarget, GlyphsKeepTheirPixelWidthWherever)
{
	machine_host host({ { "screen", 320, 240 } });
	render_manager &render = host.render();
	render_target &t = *host.window();
	const std::unique_ptr<render_font> font = render.font_alloc("default");
	render_container &c = render.ui_container();
	const float height = 0.05f, aspect = render.ui_aspect();
	// The two positions fall on different fractions of a pixel: 0.1003 * 640 is 64.19 and 0.2507 *
	// 640 is 160.45. Rounding the left and right edges separately could make one glyph a pixel
	// wider than the other.
	c.add_char(0.1003f, 0.2f, height, aspect, rgb_t(0xff, 0xff, 0xff, 0xff), *font, U'W');
	c.add_char(0.2507f, 0.3f, height, aspect, rgb_t(0xff, 0xff, 0xff, 0xff), *font, U'W');
	const render_target::object_transform xform{ 0.0f, 0.0f, 640.0f, 480.0f, { 1, 1, 1, 1 }, 0, false };
	render_primitive_list list;
	t.add_container_primitives(list, xform, xform, c, -1);
	const auto got = prims(list);
	ASSERT_EQ(got.size(), 2u);
	EXPECT_GT(got[0]->bounds.x1 - got[0]->bounds.x0, 0.0f);
	// Compared exactly, since the same character at the same height must have the same size
	// wherever it stands.
	EXPECT_EQ(got[0]->bounds.x1 - got[0]->bounds.x0, got[1]->bounds.x1 - got[1]->bounds.x0);
	EXPECT_EQ(got[0]->bounds.y1 - got[0]->bounds.y0, got[1]->bounds.y1 - got[1]->bounds.y0);
	c.empty();
	list.release_all();
}

TEST_F(RenderTarget, HugeTextureRequestsAreLimited)
{
	machine_host host({ { "screen", 320, 240 } });
	render_manager &render = host.render();
	render_target &t = *host.window();
	render_container &c = render.ui_container();
	bitmap_argb32 source(4, 4);
	render_texture *const tex = render.texture_alloc(render_texture::hq_scale);
	tex->set_bitmap(source, source.cliprect(), TEXFORMAT_ARGB32);
	// 2000 container widths at 640 pixels each would ask for 1,280,000 columns. The width is cut
	// to 4096, while the height stays at 0.5 * 480 = 240.
	c.add_quad(-1000.0f, 0.0f, 1000.0f, 0.5f, rgb_t(0xff, 0xff, 0xff, 0xff), tex, 0);
	const render_target::object_transform xform{ 0.0f, 0.0f, 640.0f, 480.0f, { 1, 1, 1, 1 }, 0, false };
	render_primitive_list list;
	t.add_container_primitives(list, xform, xform, c, -1);
	ASSERT_EQ(list.count(), 1);
	EXPECT_EQ(list.first()->texture.width, 4096u);
	EXPECT_EQ(list.first()->texture.height, 240u);
	c.empty();
	list.release_all();
	render.texture_free(tex);
}

TEST_F(RenderTarget, OverlayQuadIsNeverClipped)
{
	machine_host host({ { "screen", 320, 240 } });
	render_manager &render = host.render();
	render_target &t = *host.window();
	t.set_bounds(640, 480, 1.0f);
	render_container &c = *render.screen_container(host.screen("screen"));
	bitmap_argb32 overlay(8, 8);
	overlay.fill(0xffff0000);
	c.set_overlay(&overlay);
	ASSERT_TRUE(c.overlay_texture());
	// Removes the screen's own quad, so the overlay is the only primitive left.
	c.empty();
	// Starts at x 2000, far to the right of the 640 wide target, where an ordinary quad would be
	// cut away.
	const render_target::object_transform outside{ 2000.0f, 10.0f, 100.0f, 50.0f, { 1, 1, 1, 1 }, ROT90, false };
	render_primitive_list list;
	t.add_container_primitives(list, outside, outside, c, -1);
	ASSERT_EQ(list.count(), 1);
	const render_primitive &p = *list.first();
	// The container's own orientation is combined with that of the transform, and the flags have
	// to carry the result.
	const int corient = combine_orientation(c.orientation(), ROT90);
	EXPECT_EQ(p.flags, std::uint32_t(corient) | (std::uint32_t(c.overlay_texture()->format()) << 4) | 0x8200u);
	EXPECT_TRUE(same_bounds(p.bounds, 2000, 10, 2100, 60));
	// The area is 100 by 50 pixels, but the quarter turn swaps the sides of the texture that is
	// asked for.
	EXPECT_EQ(p.texture.width, 50u);
	EXPECT_EQ(p.texture.height, 100u);
	// The list has to let go of the overlay's texture before the container drops the overlay.
	list.release_all();
	c.set_overlay(nullptr);
}

TEST_F(RenderTarget, ElementItemsScroll)
{
	machine_host host({ { "screen", 320, 240 } });
	const util::xml::file::ptr doc = laytest::parse_xml(
			"<vornlayout version=\"2\">"
			"<element name=\"bar\"><testfill><color red=\"1\" green=\"0\" blue=\"0\"/></testfill></element>"
			"<view name=\"v\">"
			"<element ref=\"bar\"><bounds x=\"0\" y=\"0\" width=\"10\" height=\"10\"/><xscroll name=\"sx\" size=\"0.5\" max=\"1\"/></element>"
			"</view></vornlayout>");
	ASSERT_TRUE(doc);
	render_target &t = *host.render().target_alloc(*doc, RENDER_CREATE_SINGLE_FILE);
	ASSERT_EQ(t.view_count(), 1u);
	// Connects the item to its outputs, so that the value set next reaches the scroll position
	// named "sx".
	t.resolve_tags();
	// The maximum in the layout is 1, so this value scrolls all the way to the end.
	host.machine().output().set_value("sx", 1);
	t.set_bounds(200, 200, 1.0f);
	// The 10 x 10 view then fills the whole 200 x 200 target.
	t.set_keepaspect(false);
	const auto got = prims(t.get_primitives());
	// the element's quad, clear quads aside
	std::vector<const render_primitive *> textured;
	for (const render_primitive *p : got)
		if (p->texture.base)
			textured.push_back(p);
	ASSERT_EQ(textured.size(), 1u);
	const render_primitive &p = *textured[0];
	// A size of 0.5 shows half of the element at a time, so for 200 visible columns the texture
	// has to be 200 / 0.5 = 400 wide. Nothing scrolls vertically, and the height stays at 200.
	EXPECT_EQ(p.texture.width, 400u);
	EXPECT_EQ(p.texture.height, 200u);
	// scrolled to the end without wrapping: the right half
	EXPECT_FLOAT_EQ(p.texcoords.tl.u, 0.5f);
	EXPECT_FLOAT_EQ(p.texcoords.tr.u, 1.0f);
	EXPECT_FLOAT_EQ(p.texcoords.bl.v, 1.0f);
}

TEST_F(RenderTarget, ThreeListsInTurnAndInvalidationOfOneBitmap)
{
	machine_host host({ { "screen", 320, 240 } });
	render_manager &render = host.render();
	render_target &t = *host.window();
	t.set_bounds(64, 48, 1.0f);
	// Two bitmaps in two textures, so that each list refers to just one of them and invalidation
	// can be told apart.
	bitmap_argb32 first(4, 4), second(4, 4);
	render_texture *const tex = render.texture_alloc();
	render_texture *const tex2 = render.texture_alloc();
	tex->set_bitmap(first, first.cliprect(), TEXFORMAT_ARGB32);
	tex2->set_bitmap(second, second.cliprect(), TEXFORMAT_ARGB32);
	render_container &c = render.ui_container();
	c.add_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(0xff, 0xff, 0xff, 0xff), tex, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));

	EXPECT_EQ(t.list_index(), 0);
	render_primitive_list &l0 = t.get_primitives();
	EXPECT_EQ(&l0, &t.primitive_list(0));
	// The first list keeps its own references, so emptying the container here does not change what
	// l0 holds.
	c.empty();
	c.add_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(0xff, 0xff, 0xff, 0xff), tex2, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
	render_primitive_list &l1 = t.get_primitives();
	EXPECT_EQ(&l1, &t.primitive_list(1));
	EXPECT_TRUE(l0.holds_reference(&first));
	EXPECT_TRUE(l1.holds_reference(&second));
	EXPECT_FALSE(l1.holds_reference(&first));
	const int count1 = l1.count();

	// Only a list that refers to the bitmap is cleared; the second list keeps everything it had.
	render.invalidate_all(&first);
	EXPECT_EQ(l0.count(), 0);
	EXPECT_EQ(l1.count(), count1);

	// Takes the third list. The call after it comes round to the first one again, which leaves
	// index 1 as the next in turn.
	t.get_primitives();
	EXPECT_EQ(&t.get_primitives(), &l0);
	EXPECT_EQ(t.list_index(), 1);
	c.empty();
	render.texture_free(tex);
	render.texture_free(tex2);
}

// ---------------------------------------------------------------------------
// clear extents

class ClearExtents : public RenderTarget
{
protected:
	// The target is 1000 x 700, the area that the clear quads and the tests' own quads must cover
	// together. The list is the test's own, so it holds nothing but what a test adds.
	void SetUp() override
	{
		RenderTarget::SetUp();
		host = std::make_unique<machine_host>(std::vector<screen_shape>{ { "screen", 320, 240 } });
		t = host->window();
		t->set_bounds(1000, 700, 1.0f);
	}
	// Runs also after an ASSERT has ended a test early, and releases the primitives while the
	// machine still exists.
	void TearDown() override { list.release_all(); }

	std::unique_ptr<machine_host> host;
	render_target *t = nullptr;
	render_primitive_list list;
};

TEST_F(ClearExtents, EmptyListGetsOneBlackQuad)
{
	t->add_clear_and_optimize_primitive_list(list);
	const auto got = prims(list);
	ASSERT_EQ(got.size(), 1u);
	EXPECT_TRUE(same_bounds(got[0]->bounds, 0, 0, 1000, 700));
	EXPECT_EQ(got[0]->color.a, 1.0f);
	EXPECT_EQ(got[0]->color.r, 0.0f);
	// The clear quad keeps its alpha blend mode; at full alpha it is opaque all the same.
	EXPECT_EQ(got[0]->flags, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
	EXPECT_FALSE(got[0]->texture.base);
}

TEST_F(ClearExtents, OpaqueLeadingQuadsAreCopiedAndTheRestCleared)
{
	// The colour begins with alpha, here 0.5. Once the quad is made opaque the red of 1.0 becomes
	// 1.0 * 0.5 = 0.5 and the alpha goes to 1.
	render_primitive &screen = add_quad(list, 34, 0, 967, 700, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32), { 0.5f, 1.0f, 1.0f, 1.0f });
	// Lies entirely inside the first quad, so none of its area is still waiting to be cleared.
	render_primitive &over = add_quad(list, 100, 100, 200, 200, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
	t->add_clear_and_optimize_primitive_list(list);
	const auto got = prims(list);
	// the second quad split the rows at 100 and 200 before it was refused
	ASSERT_EQ(got.size(), 8u);
	// The row edges left by the refused quad. Each of the three rows has a bar on the left and one
	// on the right, which with the two original quads makes eight.
	const float rows[] = { 0, 100, 200, 700 };
	for (int r = 0; r < 3; ++r)
	{
		EXPECT_TRUE(same_bounds(got[2 * r]->bounds, 0, rows[r], 34, rows[r + 1])) << r;
		EXPECT_TRUE(same_bounds(got[2 * r + 1]->bounds, 967, rows[r], 1000, rows[r + 1])) << r;
	}
	// Compared by address: the original quad is moved behind the clear quads and not replaced by a
	// copy.
	EXPECT_EQ(got[6], &screen);
	EXPECT_EQ(PRIMFLAG_GET_BLENDMODE(screen.flags), BLENDMODE_NONE);
	// premultiplied by the alpha it had
	EXPECT_EQ(screen.color.a, 1.0f);
	EXPECT_EQ(screen.color.r, 0.5f);
	// the overlapping quad stops the walk and keeps its blending
	EXPECT_EQ(got[7], &over);
	EXPECT_EQ(PRIMFLAG_GET_BLENDMODE(over.flags), BLENDMODE_ALPHA);
}

TEST_F(ClearExtents, AScreenQuadAloneLeavesTwoBars)
{
	render_primitive &screen = add_quad(list, 34, 0, 967, 700, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
	t->add_clear_and_optimize_primitive_list(list);
	const auto got = prims(list);
	// Without a second quad the rows are never split, so each bar is a single quad over the full
	// height.
	ASSERT_EQ(got.size(), 3u);
	EXPECT_TRUE(same_bounds(got[0]->bounds, 0, 0, 34, 700));
	EXPECT_TRUE(same_bounds(got[1]->bounds, 967, 0, 1000, 700));
	EXPECT_EQ(got[2], &screen);
	EXPECT_EQ(PRIMFLAG_GET_BLENDMODE(screen.flags), BLENDMODE_NONE);
}

TEST_F(ClearExtents, FractionalEdgesCountOnlyWholePixels)
{
	add_quad(list, 10.5f, 0.0f, 20.5f, 700.0f, 0);
	t->add_clear_and_optimize_primitive_list(list);
	const auto got = prims(list);
	ASSERT_EQ(got.size(), 3u);
	// The left edge 10.5 rounds up to 11 and the right edge 20.5 down to 20. The two half-covered
	// columns are thus cleared too, and the quad blends with black there instead of with old
	// content.
	EXPECT_TRUE(same_bounds(got[0]->bounds, 0, 0, 11, 700));
	EXPECT_TRUE(same_bounds(got[1]->bounds, 20, 0, 1000, 700));
}

TEST_F(ClearExtents, RowsSplitAroundAQuadInTheMiddle)
{
	add_quad(list, 100, 200, 300, 400, 0);
	t->add_clear_and_optimize_primitive_list(list);
	const auto got = prims(list);
	ASSERT_EQ(got.size(), 5u);
	// The area is cut into full-width strips above and below the quad, with two pieces beside it
	// in between; the quad itself is the fifth entry.
	EXPECT_TRUE(same_bounds(got[0]->bounds, 0, 0, 1000, 200));
	EXPECT_TRUE(same_bounds(got[1]->bounds, 0, 200, 100, 400));
	EXPECT_TRUE(same_bounds(got[2]->bounds, 300, 200, 1000, 400));
	EXPECT_TRUE(same_bounds(got[3]->bounds, 0, 400, 1000, 700));
}

TEST_F(ClearExtents, WalkStopsAtLinesAndArgbQuads)
{
	for (int kind = 0; kind < 2; ++kind)
	{
		// Each round starts from an empty list, as the first round leaves its primitives behind.
		list.release_all();
		render_primitive *first;
		if (kind == 0)
		{
			// An ARGB texture may let the background through, so even a quad over the whole target
			// does not save the clearing.
			first = &add_quad(list, 0, 0, 1000, 700, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32));
		}
		else
		{
			first = list.alloc_primitive(render_primitive::LINE);
			first->bounds = render_bounds{ 0, 0, 1000, 700 };
			first->flags = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
			list.append(*first);
		}
		const std::uint32_t flags = first->flags;
		t->add_clear_and_optimize_primitive_list(list);
		const auto got = prims(list);
		ASSERT_EQ(got.size(), 2u) << kind;
		// The clear quad covers everything, which shows that the first primitive was not counted
		// as cover.
		EXPECT_TRUE(same_bounds(got[0]->bounds, 0, 0, 1000, 700)) << kind;
		EXPECT_EQ(got[1], first);
		EXPECT_EQ(first->flags, flags) << kind;
	}
}

TEST_F(ClearExtents, MultiplyQuadFirstBecomesOpaqueBlack)
{
	bitmap_argb32 texels(2, 2);
	// Multiplying what was just cleared to black can only give black. The quad is therefore turned
	// into a plain black one, and since it covers the whole target no clear quad is added.
	render_primitive &q = add_quad(list, 0, 0, 1000, 700, PRIMFLAG_BLENDMODE(BLENDMODE_RGB_MULTIPLY), { 1, 0.5f, 0.5f, 0.5f });
	// Any texture pointer will do; the test only checks that it is dropped.
	q.texture.base = texels.raw_pixptr(0);
	t->add_clear_and_optimize_primitive_list(list);
	ASSERT_EQ(list.count(), 1);
	EXPECT_FALSE(q.texture.base);
	EXPECT_EQ(q.color.r, 0.0f);
	EXPECT_EQ(q.color.a, 1.0f);
	EXPECT_EQ(PRIMFLAG_GET_BLENDMODE(q.flags), BLENDMODE_NONE);
}

TEST_F(ClearExtents, Failures)
{
	// a staircase of one-pixel quads splits rows until the record is full
	for (int i = 0; i < 300; ++i)
		add_quad(list, float(2 * i), float(2 * i), float(2 * i + 1), float(2 * i + 1), 0);
	try
	{
		t->add_clear_and_optimize_primitive_list(list);
		ADD_FAILURE() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ(err.what(), "render_target::remove_clear_extent: Ran out of clear extents!");
	}
	// The error comes before the record can overrun, so the count stays below the limit even after
	// the exception.
	EXPECT_LT(t->clear_extent_count(), render_target::MAX_CLEAR_EXTENTS);

	// The target is used again after the failure, so it has to cope with having been interrupted.
	list.release_all();
	list.append(*list.alloc_primitive(render_primitive::INVALID));
	try
	{
		t->add_clear_and_optimize_primitive_list(list);
		ADD_FAILURE() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ(err.what(), "Unexpected primitive type");
	}
}

// ---------------------------------------------------------------------------
// mapping points

TEST_F(RenderTarget, MapPointsIntoContainers)
{
	machine_host host({ { "screen", 320, 240 } });
	render_manager &render = host.render();
	render_target &t = *host.window();
	t.set_scale_mode(render_target::SCALE_FRACTIONAL);
	t.set_keepaspect(true);
	// The bars take (1000 - 933) / 2 = 33.5 columns on each side.
	t.set_bounds(1000, 700, 1.0f); // 933 wide, from x 33.5
	render_container &ui = render.ui_container();
	render_container &screen = *render.screen_container(host.screen("screen"));
	float x, y;

	// in the letterbox bar: outside the view
	EXPECT_FALSE(t.map_point_container(10, 350, ui, x, y));
	// A miss still writes the coordinate, as -1, so a caller does not see an old value.
	EXPECT_EQ(x, -1.0f);
	EXPECT_TRUE(t.map_point_container(500, 350, ui, x, y));
	EXPECT_FLOAT_EQ(x, 0.5f);
	EXPECT_FLOAT_EQ(y, 0.5f);

	// the right edge of the screen item maps to 1.0
	EXPECT_TRUE(t.map_point_container(int(33.5f + 933.0f), 0, screen, x, y));
	EXPECT_NEAR(x, 1.0f, 1e-3);
	EXPECT_FLOAT_EQ(y, 0.0f);
	// Column 990 is in the right-hand bar, outside the screen's item.
	EXPECT_FALSE(t.map_point_container(990, 350, screen, x, y));

	// with a menu up, everything is relative to the whole target
	host.ui().menu_active = true;
	EXPECT_TRUE(t.map_point_container(10, 350, ui, x, y));
	// 10 / 1000: the bar that missed before now counts, since the letterbox plays no part.
	EXPECT_FLOAT_EQ(x, 0.01f);
	EXPECT_TRUE(t.map_point_container(500, 350, screen, x, y));
	EXPECT_FLOAT_EQ(x, 0.5f);
	EXPECT_FLOAT_EQ(y, 0.5f);
	// Put back before the rotated case, which has to go through the view's items again.
	host.ui().menu_active = false;

	// turned by 90 degrees: the point's height runs along the item's width
	t.set_keepaspect(false);
	// A square target without aspect correction has no bars, so the expected numbers come from the
	// rotation alone.
	t.set_bounds(1000, 1000, 1.0f);
	t.set_orientation(ROT90);
	EXPECT_TRUE(t.map_point_container(100, 300, screen, x, y));
	// The point is at 0.1 across and 0.3 down. x takes the 0.3 and y becomes 1 - 0.1 = 0.9.
	EXPECT_FLOAT_EQ(x, 0.3f);
	EXPECT_FLOAT_EQ(y, 0.9f);
}

TEST_F(RenderTarget, MapPointsOntoClickableItems)
{
	machine_host host({ { "screen", 320, 240 } });
	// The port's tag is absolute, while the layout names it "btn"; the two have to meet for a hit
	// to return this port.
	ioport_port &port = *host.machine().ioport().port_add(":btn");
	port.field_append(IPT_OTHER, 0x10, 0x10);
	const util::xml::file::ptr doc = laytest::parse_xml(
			"<vornlayout version=\"2\"><element name=\"e\"><testfill/></element>"
			"<view name=\"v\">"
			"<element ref=\"e\" id=\"blocker\" clickthrough=\"0\"><bounds x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></element>"
			"<element ref=\"e\" id=\"button\" inputtag=\"btn\" inputmask=\"0x10\"><bounds x=\"0\" y=\"0\" width=\"2\" height=\"1\"/></element>"
			"</view></vornlayout>");
	ASSERT_TRUE(doc);
	render_target &t = *host.render().target_alloc(*doc, RENDER_CREATE_SINGLE_FILE);
	t.set_scale_mode(render_target::SCALE_FRACTIONAL);
	t.set_keepaspect(false);
	// The view is 2 by 1, so one layout unit is 100 pixels. The blocker covers columns 0 to 100,
	// and the button lies under it and goes on to 200.
	t.set_bounds(200, 100, 1.0f);
	ASSERT_EQ(t.current_view()->interactive_items().size(), 2u);

	// The last two values are the position inside the item that was hit, or -1 on a miss. 150 of
	// 200 columns is 0.75, and row 100 shows that the lower edge still belongs to the item.
	struct row { int x, y; bool hit; float ix, iy; };
	const row rows[] = {
		// over both: the blocker comes first and has no port
		{ 50, 50, false, -1.0f, -1.0f },
		{ 150, 50, true, 0.75f, 0.5f },
		{ 150, 100, true, 0.75f, 1.0f },
		{ 250, 50, false, -1.0f, -1.0f },
	};
	for (const row &r : rows)
	{
		// Starts from values that no row expects, so a miss passes only if the call itself writes
		// null and 0. The pointer is compared and never followed.
		ioport_port *hit = reinterpret_cast<ioport_port *>(1);
		std::uint32_t mask = 99;
		float x = 0, y = 0;
		EXPECT_EQ(t.map_point_input(r.x, r.y, hit, mask, x, y), r.hit) << r.x << "," << r.y;
		EXPECT_EQ(hit, r.hit ? &port : nullptr) << r.x;
		EXPECT_EQ(mask, r.hit ? 0x10u : 0u) << r.x;
		EXPECT_FLOAT_EQ(x, r.ix) << r.x;
		EXPECT_FLOAT_EQ(y, r.iy) << r.x;
	}
}

} // namespace render_target_test
