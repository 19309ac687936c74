// The selector's image pane and list icons over pictures and icon files the
// tests write: which file is found, how it is fitted, where icons are
// looked for and how many stay cached.
#include "selgame_fixture.h"

#include "frontend/ui/support/ico_maker.h"

#include <gtest/gtest.h>

namespace {

using sgtest::selector_rig;

struct box { int x0 = 0, y0 = 0, x1 = -1, y1 = -1; int width() const { return x1 - x0 + 1; } int height() const { return y1 - y0 + 1; } };

// the part of the pane a picture covers
box covered(const bitmap_argb32 &pane)
{
	box b{ pane.width(), pane.height(), -1, -1 };
	for (int y = 0; y < pane.height(); ++y)
		for (int x = 0; x < pane.width(); ++x)
			if (pane.pix(y, x) >> 24)
			{
				b.x0 = std::min(b.x0, x);
				b.y0 = std::min(b.y0, y);
				b.x1 = std::max(b.x1, x);
				b.y1 = std::max(b.y1, y);
			}
	return b;
}

std::uint32_t centre(const bitmap_argb32 &pane) { return pane.pix(pane.height() / 2, pane.width() / 2); }

struct pane_rig : selector_rig
{
	using selector_rig::selector_rig;

	// the picture the pane shows for a system, in a view
	const bitmap_argb32 &show(const char *name, std::uint8_t view = 0)
	{
		if (!sel)
			sel = &open(false);
		sel->select(name);
		sel->set_view(view);
		sel->arts_render(0.0f, 0.0f, 1.0f, 1.0f);
		return sel->shared_cache().snapx_bitmap();
	}

	sgtest::probe_selector *sel = nullptr;
};

TEST(selector_pictures, FolderPictureWinsAndParentsLend)
{
	pane_rig s;
	s.dir.write("snap/cdimono1/0000.png", icotest::png_bytes(64, 48, 0xffff0000));
	s.dir.write("snap/cdimono1.png", icotest::png_bytes(64, 48, 0xff0000ff));
	s.dir.write("snap/acmebios.png", icotest::png_bytes(64, 48, 0xff00ff00));
	s.dir.write("snap/romless.png", icotest::png_bytes(64, 48, 0xff00ffff));

	EXPECT_EQ(centre(s.show("cdimono1")), 0xffff0000U) << "<name>/0000.png first";
	EXPECT_EQ(centre(s.show("romless")), 0xff00ffffU) << "<name>.png";
	EXPECT_EQ(centre(s.show("cdimono2")), 0xffff0000U) << "the parent's picture";

	// a BIOS root lends nothing: the no-image picture, at its own size
	const bitmap_argb32 &none = s.show("cdi490");
	EXPECT_NE(centre(none), 0xff00ff00U);
	const box b = covered(none);
	EXPECT_EQ(b.width(), 256);
	EXPECT_EQ(b.height(), 256);
}

TEST(selector_pictures, Fitting)
{
	pane_rig s;
	s.options().set_value("enlarge_snaps", "1", 151);
	s.options().set_value("forced4x3", "1", 151);
	s.dir.write("snap/cdimono1.png", icotest::png_bytes(320, 200, 0xffff0000));
	s.dir.write("cab/cdimono1.png", icotest::png_bytes(320, 200, 0xffff0000));
	s.dir.write("snap/romless.png", icotest::png_bytes(50, 40, 0xffff0000));

	// a snapshot is stretched to 4:3
	box b = covered(s.show("cdimono1", 0));
	EXPECT_NEAR(double(b.width()) / double(b.height()), 4.0 / 3.0, 0.02);
	EXPECT_GT(b.width(), 320);
	// a cabinet keeps its own shape
	b = covered(s.show("cdimono1", 1));
	EXPECT_NEAR(double(b.width()) / double(b.height()), 1.6, 0.02);

	// without enlarging, a small picture keeps its size, centred
	s.options().set_value("enlarge_snaps", "0", 151);
	const bitmap_argb32 &pane = s.show("romless", 0);
	b = covered(pane);
	EXPECT_EQ(b.width(), 50);
	EXPECT_EQ(b.height(), 40);
	EXPECT_EQ(b.x0, (pane.width() - 50) / 2);
	EXPECT_EQ(b.y0, (pane.height() - 40) / 2);

	// the no-image picture is not enlarged even when pictures are
	s.options().set_value("enlarge_snaps", "1", 151);
	b = covered(s.show("optonly", 0));
	EXPECT_EQ(b.width(), 256);
	EXPECT_EQ(b.height(), 256);
}

TEST(selector_icons, WhereIconsAreLookedFor)
{
	struct { const char *file; bool found; } const cases[] = {
		{ "icons.zip", true },
		{ "myicons.zip", false },
		{ "cdimono1.ico", true },
		{ "icons", true },
	};
	for (const auto &c : cases)
	{
		selector_rig s;
		if (std::string(c.file) == "icons")
			s.dir.mkdir("ico/icons");
		else
			s.dir.write(std::string("ico/") + c.file, std::string("x"));
		EXPECT_EQ(s.open(false).has_icons(), c.found) << c.file;
	}

	selector_rig s;
	s.options().set_value("icons_directory", "ico", 151);
	sgtest::probe_selector &sel = s.open(false);
	EXPECT_EQ(sel.make_icon_paths("cdi"), "ico/cdi;ico/cdi/icons");
	EXPECT_EQ(sel.make_icon_paths(nullptr), "ico;ico/icons");
	s.options().set_value("icons_directory", "", 151);
	EXPECT_EQ(sel.make_icon_paths(nullptr), "icons");
}

TEST(selector_icons, ParentsLendIconsButNotBiosRoots)
{
	selector_rig s;
	const auto icon = icotest::ico_bytes({ icotest::png_image(16, 16, 32, 0xffff0000) });
	s.dir.write("ico/cdimono1.ico", icon);
	s.dir.write("ico/acmebios.ico", icon);
	sgtest::probe_selector &sel = s.open(false);
	ASSERT_TRUE(sel.has_icons());

	EXPECT_NE(sel.get_icon_texture(0, &s.record("cdimono1")), nullptr);
	EXPECT_NE(sel.get_icon_texture(0, &s.record("cdimono2")), nullptr) << "the parent's icon";
	EXPECT_EQ(sel.get_icon_texture(0, &s.record("cdi490")), nullptr) << "no icon from a BIOS root";
	EXPECT_EQ(sel.get_icon_texture(0, &s.record("romless")), nullptr);
	// each asked-for system has its entry, found or not
	EXPECT_TRUE(sel.icon_cached(s.table->driver("romless")));
}

TEST(selector_icons, CacheKeepsTheLatest128)
{
	selector_rig s(sgtest::many_entries(130));
	sgtest::probe_selector &sel = s.open(false);
	std::vector<ui_system_info *> asked;
	for (int i = 0; i < 129; ++i)
	{
		char name[16];
		std::snprintf(name, sizeof(name), "sys%04d", i);
		asked.push_back(&s.record(name));
		sel.get_icon_texture(0, asked.back());
	}
	EXPECT_EQ(sel.icon_cache_size(), 128u);
	EXPECT_FALSE(sel.icon_cached(*asked[0]->driver));
	EXPECT_TRUE(sel.icon_cached(*asked[1]->driver));
	EXPECT_TRUE(sel.icon_cached(*asked[128]->driver));

	// asking again makes an entry the latest: sys0001 survives the next one
	sel.get_icon_texture(0, asked[1]);
	sel.get_icon_texture(0, &s.record("sys0129"));
	EXPECT_TRUE(sel.icon_cached(*asked[1]->driver));
	EXPECT_FALSE(sel.icon_cached(*asked[2]->driver));
}

} // namespace
