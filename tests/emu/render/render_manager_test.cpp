// The render manager with its containers and textures, on a machine that
// is built but not started.
#include "emu/render.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/video/screen.h"
#include "util/picture/palette.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using savetest::machine_rig;

namespace {

// Checks the render manager with the containers and textures it hands out, using three screens of
// different shapes. render_rig builds the machine first and the manager on top of it; the manager
// then gives each screen a container and keeps a separate one for the UI. Textures come from the
// manager's pool. Their get_scaled fills in a render_texinfo and records the bitmap in the
// primitive list it is given, and those references decide which scaled copies may be replaced. The
// last test takes the manager away while the machine lives on.
void three_screens(machine_config &config, device_t &)
{
	config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER)->set_screen_size(400, 300).set_visible_area_config(0, 383, 0, 279);
	config.device_add("wide", SCREEN, SCREEN_TYPE_RASTER)->set_screen_size(400, 300).set_visible_area_config(0, 399, 0, 99);
	config.device_add("tall", SCREEN, SCREEN_TYPE_RASTER)->set_screen_size(400, 400).set_visible_area_config(0, 99, 0, 399);
}

// The manager refers to the machine, so it is declared second and destroyed first.
struct render_rig
{
	explicit render_rig(const std::function<void (emu_options &)> &setup = nullptr) :
		machine(&three_screens, 0, "cdimono1", setup), manager(*machine.machine) { }
	machine_rig machine;
	render_manager manager;
};

// ---------------------------------------------------------------------------
// manager

TEST(RenderManager, ScreenContainersAndUiAspect)
{
	render_rig r;
	const auto &containers = r.manager.screen_containers();
	ASSERT_EQ(3u, containers.size());
	// Containers follow the order in which the devices were added.
	const char *const tags[] = { "screen", "wide", "tall" };
	for (int i = 0; i < 3; i++)
	{
		EXPECT_EQ(&r.machine.device<screen_device>(tags[i]), containers[i]->screen()) << tags[i];
		EXPECT_EQ(containers[i].get(), r.manager.screen_container(*containers[i]->screen()));
		// each screen draws into its own container of the manager
		EXPECT_EQ(containers[i].get(), &r.machine.device<screen_device>(tags[i]).container()) << tags[i];
	}
	EXPECT_EQ(nullptr, r.manager.ui_container().screen());
	// Visible areas are inclusive, so the first screen is 384 by 280 and its aspect is height over
	// width, 0.729. The others would give 100/400 = 0.25 and 400/100 = 4, which are limited to
	// 0.66 and 1.5.
	EXPECT_NEAR(280.0f / 384.0f, r.manager.ui_aspect(containers[0].get()), 1e-6);
	EXPECT_FLOAT_EQ(0.66f, r.manager.ui_aspect(containers[1].get()));
	EXPECT_FLOAT_EQ(1.5f, r.manager.ui_aspect(containers[2].get()));

	// a container turned by 90 degrees measures the other way round
	render_container::user_settings s = containers[0]->get_user_settings();
	// s is a copy, so the change takes effect only through set_user_settings.
	s.m_orientation = ROT90;
	containers[0]->set_user_settings(s);
	EXPECT_NEAR(384.0f / 280.0f, r.manager.ui_aspect(containers[0].get()), 1e-6);
}

TEST(RenderManager, TexturePool)
{
	render_rig r;
	render_texture *a = r.manager.texture_alloc();
	render_texture *b = r.manager.texture_alloc();
	EXPECT_EQ(0u, a->id());
	EXPECT_EQ(1u, b->id());
	EXPECT_EQ(2, r.manager.live_textures());
	r.manager.texture_free(a);
	// Freeing null is accepted and leaves the count alone; the drop from 2 to 1 comes from a.
	r.manager.texture_free(nullptr);
	EXPECT_EQ(1, r.manager.live_textures());
	render_texture *c = r.manager.texture_alloc(&render_texture::hq_scale);
	EXPECT_EQ(a, c); // reused from the pool, with a new id
	// Ids count up with each allocation and not per object, so a recycled texture cannot be
	// mistaken for its earlier use.
	EXPECT_EQ(2u, c->id());
	EXPECT_EQ(&render_texture::hq_scale, c->scaler());
	r.manager.texture_free(c);
	render_texture *d = r.manager.texture_alloc();
	EXPECT_EQ(nullptr, d->scaler()); // taken again without a scaler
}

// ---------------------------------------------------------------------------
// textures

struct scaler_log
{
	int calls = 0;
	std::vector<std::pair<int, int>> sizes;
};

// Records the size it was asked for and fills with a fixed opaque green, so a test can count the
// calls and recognise the result. param is the pointer that was given to texture_alloc.
void counting_scaler(bitmap_argb32 &dest, bitmap_argb32 &source, const rectangle &sbounds, void *param)
{
	(void)source;
	(void)sbounds;
	auto &log = *static_cast<scaler_log *>(param);
	log.calls++;
	log.sizes.emplace_back(dest.width(), dest.height());
	dest.fill(0xff00ff00);
}

TEST(RenderTexture, ScaledCopies)
{
	render_rig r;
	scaler_log log;
	render_texture *t = r.manager.texture_alloc(&counting_scaler, &log);
	bitmap_argb32 source(4, 3);
	t->set_bitmap(source, source.cliprect(), TEXFORMAT_ARGB32);

	render_primitive_list list;
	render_texinfo info{};
	// A size of 0 by 0 is raised to 1 by 1, so the scaler never gets an empty bitmap here.
	t->get_scaled(0, 0, info, list);
	EXPECT_EQ(1, log.calls);
	EXPECT_EQ((std::pair<int, int>(1, 1)), log.sizes.back());
	EXPECT_EQ(1u, info.width);

	// the source's own size is handed out directly
	t->get_scaled(4, 3, info, list);
	EXPECT_EQ(1, log.calls);
	EXPECT_EQ(&source.pix(0), info.base);
	EXPECT_TRUE(list.holds_reference(&source));

	// one size twice: one call, one reference
	const int refs = list.references().count();
	t->get_scaled(10, 10, info, list);
	const std::uint32_t seq = info.seqid;
	t->get_scaled(10, 10, info, list);
	EXPECT_EQ(2, log.calls);
	EXPECT_EQ(seq, info.seqid);
	// Only the new copy was added, although it was handed out twice.
	EXPECT_EQ(refs + 1, list.references().count());
	EXPECT_EQ(0xff00ff00u, *static_cast<std::uint32_t *>(info.base));

	// a bitmap set again (even the same one) drops the copies
	t->set_bitmap(source, source.cliprect(), TEXFORMAT_ARGB32);
	// The pixels may have changed behind the same pointer, so no slot may keep an old copy.
	for (int i = 0; i < render_texture::MAX_TEXTURE_SCALES; i++)
		EXPECT_EQ(nullptr, t->scaled_copy(i));
}

TEST(RenderTexture, TooManyLiveSizes)
{
	render_rig r;
	scaler_log log;
	render_texture *t = r.manager.texture_alloc(&counting_scaler, &log);
	render_primitive_list list;
	render_texinfo info{};
	// Fills every slot with a different width, 10 and up, and list holds a reference to each copy,
	// so none can give way to the next size.
	for (int i = 0; i < render_texture::MAX_TEXTURE_SCALES; i++)
		t->get_scaled(10 + i, 5, info, list);
	try
	{
		t->get_scaled(100, 5, info, list);
		FAIL() << "no error";
	}
	catch (const emu_fatalerror &e)
	{
		EXPECT_STREQ("render_texture::get_scaled: Too many live texture instances!", e.what());
	}

	// with the list released, the oldest copy (the first size) is replaced;
	// the new copy may well sit at the freed one's address, so its size tells
	render_primitive_list other;
	ASSERT_EQ(10, t->scaled_copy(0)->width());
	// The limit depends on the list passed in: other holds no references, so the copy in slot 0
	// can be replaced.
	t->get_scaled(100, 5, info, other);
	EXPECT_EQ(100, t->scaled_copy(0)->width());
	EXPECT_EQ(10 + 1, t->scaled_copy(1)->width());
}

TEST(RenderTexture, DirectTexturesAndAdjustedPalettes)
{
	render_rig r;
	render_texture *t = r.manager.texture_alloc();
	bitmap_rgb32 screen(8, 4);
	// The rectangle is min x, max x, min y, max y, all inclusive: 4 by 3 pixels starting at row 1,
	// column 2. The row stride remains that of the whole bitmap, 8. Without a scaler, the
	// requested 100 by 100 has no effect.
	t->set_bitmap(screen, rectangle(2, 5, 1, 3), TEXFORMAT_RGB32);
	render_primitive_list list;
	render_texinfo info{};
	t->get_scaled(100, 100, info, list);
	const std::uint32_t first = info.seqid;
	EXPECT_EQ(&screen.pix(1, 2), info.base);
	EXPECT_EQ(4u, info.width);
	EXPECT_EQ(3u, info.height);
	EXPECT_EQ(8u, info.rowpixels);
	t->get_scaled(100, 100, info, list);
	// Each direct lookup takes a new sequence number, unlike a scaled copy, which keeps its own.
	EXPECT_EQ(first + 1, info.seqid);

	render_container &ui = r.manager.ui_container();
	std::uint32_t length = 0;
	// At neutral settings there is nothing to adjust, so no table is returned. The gamma change
	// below makes one necessary.
	EXPECT_EQ(nullptr, t->get_adjusted_palette(ui, length));
	render_container::user_settings s = ui.get_user_settings();
	s.m_gamma = 1.2f;
	ui.set_user_settings(s);
	EXPECT_NE(nullptr, t->get_adjusted_palette(ui, length));
	EXPECT_EQ(1024u, length);
}

// ---------------------------------------------------------------------------
// containers

TEST(RenderContainer, StartingSettingsAndTables)
{
	// The options reach the screen containers only; the UI container stays at 1.0, as checked
	// below.
	render_rig r([] (emu_options &o) { o.set_value("brightness", "1.5"); o.set_value("contrast", "0.75"); o.set_value("gamma", "1.25"); });
	const auto &screen = r.manager.screen_containers()[0]->get_user_settings();
	EXPECT_FLOAT_EQ(1.5f, screen.m_brightness);
	EXPECT_FLOAT_EQ(0.75f, screen.m_contrast);
	EXPECT_FLOAT_EQ(1.25f, screen.m_gamma);
	const auto &ui = r.manager.ui_container().get_user_settings();
	EXPECT_FLOAT_EQ(1.0f, ui.m_brightness);
	EXPECT_FLOAT_EQ(1.0f, ui.m_contrast);
	EXPECT_FLOAT_EQ(1.0f, ui.m_gamma);

	render_container c;
	// The extremes make the whole table constant: contrast 0 turns every input into 0, and
	// brightness 2 lifts even input 0 to 255. One container serves both rows, so new settings must
	// rebuild the table.
	struct row { float brightness, contrast, gamma; int expect; } const rows[] = {
		{ 1.0f, 0.0f, 1.0f, 0 }, { 2.0f, 1.0f, 1.0f, 255 },
	};
	for (const row &rw : rows)
	{
		render_container::user_settings s;
		s.m_brightness = rw.brightness;
		s.m_contrast = rw.contrast;
		s.m_gamma = rw.gamma;
		c.set_user_settings(s);
		std::uint32_t length = 0;
		const rgb_t *table = c.bcg_lookup_table(TEXFORMAT_RGB32, length);
		ASSERT_EQ(1024u, length);
		for (int i = 0; i < 256; i++)
		{
			ASSERT_EQ(std::uint32_t(rw.expect), std::uint32_t(table[i])) << i;
			// The table has four parts of 256 entries. The first holds plain values, the last the
			// same values shifted up by 24 bits.
			ASSERT_EQ(std::uint32_t(rw.expect) << 24, std::uint32_t(table[768 + i])) << i;
		}
	}
}

TEST(RenderContainer, PaletteLookup)
{
	palette_t *palette = palette_t::alloc(4);
	for (std::uint32_t i = 0; i < 4; i++)
		palette->entry_set_color(i, rgb_t(0x80, std::uint8_t(i * 60), 0x40, 0x10));
	{
		// The container uses the palette, so the block ends its life before the palette's
		// reference is dropped.
		render_container c;
		std::uint32_t length = 0;
		const rgb_t *lookup = c.bcg_lookup_table(TEXFORMAT_PALETTE16, length, palette);
		ASSERT_EQ(palette->max_index(), length);
		for (std::uint32_t i = 0; i < length; i++)
			EXPECT_EQ(std::uint32_t(palette->entry_list_adjusted()[i]), std::uint32_t(lookup[i])) << i;

		// contrast 0: every colour loses its components, keeps its alpha
		render_container::user_settings s;
		s.m_contrast = 0.0f;
		c.set_user_settings(s);
		// lookup was fetched before the change: the table is recomputed in place and the pointer
		// stays valid.
		EXPECT_EQ(0x80000000u, std::uint32_t(lookup[2]));

		// only dirty entries are recomputed: poke one by hand, dirty another
		c.update_palette(); // settles what was dirty at creation
		// A marker no computation would give; recomputing the entire table would overwrite it.
		const_cast<rgb_t *>(lookup)[1] = rgb_t(0x12345678);
		palette->entry_set_color(3, rgb_t(0xff, 1, 2, 3));
		c.update_palette();
		EXPECT_EQ(0x12345678u, std::uint32_t(lookup[1]));
		EXPECT_EQ(0xff000000u, std::uint32_t(lookup[3]));
	}
	palette->deref();
}

TEST(RenderContainer, ItemsAndOverlay)
{
	render_rig r;
	render_container &c = r.manager.ui_container();
	c.add_quad(0, 0, 1, 1, rgb_t(0xffffffff), nullptr, 0);
	// The end points keep their order even though x0 is greater than x1.
	c.add_line(0.9f, 0.8f, 0.1f, 0.2f, 2.0f, rgb_t(0x80ff0000), PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
	c.add_quad(0, 0, 1, 1, rgb_t(0xffffffff), nullptr, 0);
	c.add_quad(0, 0, 1, 1, rgb_t(0xffffffff), nullptr, 0);
	// The addresses are kept to show below that emptied items are reused in their original order.
	std::vector<const render_container::item *> old;
	for (const auto &i : c.items())
		old.push_back(&i);
	const render_container::item &line = c.items()[1];
	EXPECT_EQ(render_container::ITEM_LINE, line.type);
	EXPECT_FLOAT_EQ(0.9f, line.bounds.x0);
	EXPECT_FLOAT_EQ(0.1f, line.bounds.x1);
	EXPECT_FLOAT_EQ(0x80 / 255.0f, line.color.a);
	EXPECT_FLOAT_EQ(2.0f, line.width);

	c.empty();
	EXPECT_TRUE(c.items().empty());
	c.add_generic(1, 0, 0, 1, 1, rgb_t(0));
	c.add_quad(0, 0, 1, 1, rgb_t(0), nullptr, 0);
	c.add_line(0, 0, 1, 1, 1, rgb_t(0), 0);
	for (int i = 0; i < 3; i++)
		EXPECT_EQ(old[i], &c.items()[i]) << i;
	EXPECT_EQ(0.0f, c.items()[0].width); // reused items carry nothing over
	EXPECT_EQ(0u, c.items()[0].flags);

	// the overlay tiles its bitmap
	bitmap_argb32 overlay(3, 2);
	// Each pixel encodes its own position, so a wrong tile shows: column 4 of row 3 must hold 11,
	// from column 1 of row 1.
	for (int y = 0; y < 2; y++)
		for (int x = 0; x < 3; x++)
			overlay.pix(y, x) = std::uint32_t(y * 10 + x);
	const int live = r.manager.live_textures();
	c.set_overlay(&overlay);
	EXPECT_EQ(live + 1, r.manager.live_textures());
	render_primitive_list list;
	render_texinfo info{};
	c.overlay_texture()->get_scaled(7, 5, info, list);
	const auto *px = static_cast<const std::uint32_t *>(info.base);
	// Rows are stepped by rowpixels, since a stride can be larger than the width of 7.
	for (int y = 0; y < 5; y++)
		for (int x = 0; x < 7; x++)
			ASSERT_EQ(std::uint32_t((y % 2) * 10 + x % 3), px[y * info.rowpixels + x]) << x << "," << y;
	// Removing the overlay also gives its texture back to the pool.
	c.set_overlay(nullptr);
	EXPECT_EQ(live, r.manager.live_textures());
	EXPECT_EQ(nullptr, c.overlay_texture());
}

} // anonymous namespace

// A screen outlives the manager (its destruction order): it falls back to a
// container of its own instead of keeping a freed one.
TEST(RenderManager, ScreensLeaveTheManagersContainersWithIt)
{
	// A bare machine_rig instead of render_rig, because here the manager has to go first, at the
	// end of the inner block.
	machine_rig machine(&three_screens, 0, "cdimono1");
	screen_device &screen = machine.device<screen_device>("wide");
	// Noted before a manager exists, so the screen can be seen returning to this same container.
	render_container *const own = &screen.container();
	{
		render_manager manager(*machine.machine);
		ASSERT_NE(own, &screen.container());
		EXPECT_EQ(manager.screen_container(screen), &screen.container());
	}
	EXPECT_EQ(own, &screen.container());
	// Drawing into the container shows that it is still usable, beyond the pointer being equal.
	screen.container().add_line(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, rgb_t(0xff, 0xff, 0xff, 0xff), 0);
	EXPECT_EQ(1u, screen.container().items().size());
}
