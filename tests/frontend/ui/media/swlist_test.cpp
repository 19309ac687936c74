/*
 * Tests the software menus by driving them as a user would: open a menu on the rig, send keys or
 * characters, run passes, then compare rows, search text and popups. The menus report a choice by
 * writing to variables passed in on opening, so one left at its start value means nothing was
 * picked. Each fixture test starts its own machine with the same lists.
 */
#include "media_fixture.h"

#include "frontend/ui/media/swlist.h"

#include "emu/media/softlist.h"

#include <gtest/gtest.h>

namespace {

using mediatest::media_rig;
using mediatest::popup;
using mediatest::texts;

struct software : ::testing::Test
{
	media_rig r;
	void SetUp() override { r.start(); }

	software_list_device &list(const char *tag)
	{
		return dynamic_cast<software_list_device &>(*r.machine().root_device().subdevice(tag));
	}
	// Picks a row by its text. A menu that was just opened has no rows until a pass fills it, so
	// an empty one gets a frame before the search; the last frame lets the menu handle the key.
	void choose(const char *text)
	{
		if (r.menu.top()->items().empty())
			r.menu.frame();
		r.select(text);
		r.menu.tap(ui::UI_SELECT);
		r.menu.frame();
	}
	void type(std::u32string_view text)
	{
		for (char32_t ch : text)
		{
			r.menu.type_char(ch);
			r.menu.frame();
		}
	}
	std::string selected_sub() { return r.menu.top()->selected_item() ? r.menu.top()->selected_item()->subtext : "(none)"; }
};

TEST_F(software, TheListChooserShowsOwnListsThenOneHeadingBeforeCompatibleOnes)
{
	software_list_device *chosen = nullptr;
	ui::menu_software &m = r.open<ui::menu_software>("cdi_cart", &chosen);
	// "Discs" holds nothing for the interface and brings no heading
	EXPECT_EQ(r.rows(), (std::vector<std::string>{ "Cartridges||0", "[compatible lists]||16", "Compatible Carts||0", "---||0",
			"Return to Previous Menu||0" }));
	choose("Compatible Carts");
	EXPECT_EQ(chosen, &list("compat_list"));
	EXPECT_NE(r.menu.top(), &m);
}

TEST_F(software, ANullInterfaceListsNoList)
{
	software_list_device *chosen = nullptr;
	r.open<ui::menu_software>(nullptr, &chosen);
	EXPECT_EQ(texts(*r.menu.top()), (std::vector<std::string>{ "---", "Return to Previous Menu" }));
	r.menu.tap(ui::UI_CANCEL);
	r.menu.frame();
	EXPECT_EQ(chosen, nullptr);
}

TEST_F(software, TheBrowserListsFittingCompatibleItemsOnceByDescriptionThenShortName)
{
	std::string result;
	ui::menu_software_list &m = r.open<ui::menu_software_list>(&list("cart_list"), "cdi_cart", result);
	EXPECT_TRUE(m.process_flags() & ui::menu::PROCESS_NO_PAUSE_KEY);
	// two fitting parts: listed once; "gamma" only incompatible: not at all
	EXPECT_EQ(texts(m), (std::vector<std::string>{ "Switch Item Ordering", "Another|zeta", "Same Title|alpha", "Same Title|beta",
			"---", "Return to Previous Menu" }));
	// Two rows carry this text; the first one, alpha, is taken.
	choose("Same Title");
	EXPECT_EQ(result, "alpha");
	EXPECT_NE(r.menu.top(), &m);
}

TEST_F(software, SwitchingTheOrderKeepsTheSelectionAndClearsTheSearch)
{
	std::string result;
	ui::menu_software_list &m = r.open<ui::menu_software_list>(&list("cart_list"), "cdi_cart", result);
	r.select("Switch Item Ordering");
	// "Sa" matches the description of two rows, and the first of them, alpha, is selected.
	type(U"Sa");
	EXPECT_EQ(selected_sub(), "alpha");
	EXPECT_EQ(m.search_text(), "Sa");
	choose("Switch Item Ordering");
	r.menu.frame();
	EXPECT_TRUE(m.ordered_by_shortname());
	EXPECT_EQ(m.search_text(), "");
	EXPECT_EQ(r.menu.top()->selected_item()->text, "Switch Item Ordering");
	EXPECT_EQ(r.popups().back(), "Switched Order: entries now ordered by shortname");
	// The rows now follow alpha, beta, zeta, which puts "Another" last although its description
	// sorts first.
	EXPECT_EQ(texts(m), (std::vector<std::string>{ "Switch Item Ordering", "Same Title|alpha", "Same Title|beta", "Another|zeta",
			"---", "Return to Previous Menu" }));

	// by short name only letters and digits are typed
	r.menu.ui().popup_time_string(0, "");
	// The popup was blanked just before, so empty text below means that a refused character raises
	// no message. The last one is a letter, but not an ASCII one.
	type(U".-\u00e9");
	EXPECT_EQ(m.search_text(), "");
	EXPECT_EQ(popup(), "");
	type(U"ZE");
	EXPECT_EQ(selected_sub(), "zeta");
	EXPECT_EQ(popup(), "ZE");

	choose("Switch Item Ordering");
	EXPECT_EQ(r.popups().back(), "Switched Order: entries now ordered by description");
}

TEST_F(software, ByDescriptionAnyCharacterButAnInvalidOneIsTyped)
{
	std::string result;
	ui::menu_software_list &m = r.open<ui::menu_software_list>(&list("cart_list"), "cdi_cart", result);
	type(U"A\u00e9");
	EXPECT_EQ(m.search_text(), "A\u00e9");
	r.menu.ui().popup_time_string(0, "");
	type(U"\xd800");
	EXPECT_EQ(m.search_text(), "A\u00e9");
	EXPECT_EQ(popup(), "");
	// the first cancel clears, the second leaves
	r.menu.tap(ui::UI_CANCEL);
	r.menu.frame();
	EXPECT_EQ(r.menu.top(), &m);
	EXPECT_EQ(m.search_text(), "");
	r.menu.tap(ui::UI_CANCEL);
	r.menu.frame();
	EXPECT_NE(r.menu.top(), &m);
	EXPECT_EQ(result, "");
}

TEST_F(software, ThePartChooserWithAndWithoutOtherChoices)
{
	const software_info *alpha = list("cart_list").find("alpha");
	ASSERT_NE(alpha, nullptr);
	const software_part *part = nullptr;
	ui::menu_software_parts::result res = ui::menu_software_parts::result::INVALID;
	r.open<ui::menu_software_parts>(alpha, "cdi_cart", &part, true, res);
	EXPECT_EQ(texts(*r.menu.top()), (std::vector<std::string>{ "[empty slot]", "[file manager]", "[software list]",
			"alpha|a", "alpha|b (Disk A)", "---", "Return to Previous Menu" }));
	// Both part rows have the text "alpha", so the pick goes by index: counted from zero, the
	// three other choices take 0 to 2, part a is 3 and part b is 4.
	r.menu.top()->set_selected_index(4);
	r.menu.tap(ui::UI_SELECT);
	r.menu.frame();
	EXPECT_EQ(int(res), 0x2003);
	ASSERT_NE(part, nullptr);
	EXPECT_EQ(part->name(), "b");

	r.open<ui::menu_software_parts>(alpha, "cdi_cart", &part, false, res);
	EXPECT_EQ(texts(*r.menu.top()), (std::vector<std::string>{ "alpha|a", "alpha|b (Disk A)", "---", "Return to Previous Menu" }));
	r.open<ui::menu_software_parts>(alpha, "cdi_cart", &part, true, res);
	choose("[file manager]");
	EXPECT_EQ(int(res), 0x2001);
	// part still held b from the first pick, so null shows that it was cleared and not just left
	// alone.
	EXPECT_EQ(part, nullptr);
}

TEST(SoftlistPartChar, OnlyAsciiLettersAndDigits)
{
	for (char32_t ch : { U'a', U'Z', U'0', U'9' })
		EXPECT_TRUE(ui::is_valid_softlist_part_char(ch));
	// '@' and '[' sit directly before 'A' and after 'Z' in ASCII, so they catch a range check that
	// is off by one.
	for (char32_t ch : { U'.', U'_', U' ', U'\u00e9', U'@', U'[' })
		EXPECT_FALSE(ui::is_valid_softlist_part_char(ch));
}

} // anonymous namespace
