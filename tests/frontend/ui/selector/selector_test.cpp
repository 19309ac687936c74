// The searchable selector: listing, typing a search, cancelling, choosing,
// and the ranking of choices against the search.
#include "frontend/ui/selector/selector.h"

#include "frontend/ui/menu_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using menutest::menu_rig;

// Drives one selector on top of a menu rig; chosen collects each index the selector hands to its
// callback, so an empty vector means nothing was chosen.
struct search_rig
{
	search_rig(std::vector<std::string> choices, int initial)
	{
		r.start();
		// The callback captures this, so the rig must stay at one address while the menu can still
		// call it.
		auto made = std::make_unique<ui::menu_selector>(r.ui(), r.container(), std::move(choices), initial,
				[this] (int index) { chosen.push_back(index); });
		// The address is taken before the move, since made is null afterwards and the stack owns
		// the menu.
		selector = made.get();
		r.state().stack_push(std::move(made));
		r.ui().show_menu();
		r.frame();
	}

	// the item texts shown, separator as "-", the back item last
	std::vector<std::string> shown() const
	{
		std::vector<std::string> texts;
		for (const ui::menu_item &item : selector->items())
			texts.push_back(item.type == ui::ITEM_TYPE_SEPARATOR ? "-" : item.text);
		return texts;
	}
	// Compares addresses only, so it can still be asked after the selector has closed; shown()
	// dereferences the pointer and needs a live menu.
	bool open() { return r.top() == selector; }
	// The second frame lets the item list catch up with the changed search before a test reads it.
	void type(char32_t ch) { r.type_char(ch); r.frame(); r.frame(); }

	menu_rig r;
	ui::menu_selector *selector = nullptr;
	std::vector<int> chosen;
};

std::string back_text(search_rig &s) { return s.shown().back(); }

} // anonymous namespace

TEST(Selector, InitialChoiceIsSelectedOnce)
{
	search_rig s({ "apple", "aqua", "banana", "qi", "cherry" }, 3);
	ASSERT_TRUE(s.open());
	EXPECT_EQ(s.selector->selected_index(), 3);
	const std::vector<std::string> all = s.shown();
	// Five choices, the separator and the back item; the back item's text is left out of the
	// comparison below.
	ASSERT_EQ(all.size(), 7U);
	EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 6), (std::vector<std::string>{ "apple", "aqua", "banana", "qi", "cherry", "-" }));

	// the next population starts at the top
	s.selector->reset(ui::menu::RESET_SELECT_FIRST);
	s.r.frame();
	EXPECT_EQ(s.selector->selected_index(), 0);
}

TEST(Selector, TypingSearchesAndCancelClearsFirst)
{
	search_rig s({ "apple", "aqua", "banana", "qi", "cherry" }, -1);
	const std::string back = back_text(s);
	s.type(U'q');
	EXPECT_EQ(s.selector->search(), "q");
	// The ranking reorders as well as filters: "qi" is choice 3 but comes ahead of "aqua", choice
	// 1, and choices without a q drop out.
	EXPECT_EQ(s.shown(), (std::vector<std::string>{ "qi", "aqua", "-", back }));
	EXPECT_EQ(s.selector->selected_index(), 0);
	EXPECT_EQ(s.selector->header_text(), "Selection List - Search: q_");

	// control characters are ignored
	s.type(U'\x01');
	EXPECT_EQ(s.selector->search(), "q");

	// the first cancel clears the search, the second closes without a choice
	s.r.tap(ui::UI_CANCEL);
	s.r.frame();
	ASSERT_TRUE(s.open());
	EXPECT_EQ(s.selector->search(), "");
	// The search is already empty here, but the full list of seven items is checked only after
	// another frame.
	s.r.frame();
	EXPECT_EQ(s.shown().size(), 7U);
	s.r.tap(ui::UI_CANCEL);
	s.r.frame();
	EXPECT_FALSE(s.open());
	EXPECT_TRUE(s.chosen.empty());
}

TEST(Selector, BackspaceRemovesWholeCharacters)
{
	// both keep matching, so an item stays selected while typing
	search_rig s({ "\xc3\xa9t\xc3\xa9", "eclair" }, -1);
	// Backspace on an empty search must neither underflow it nor close the menu.
	s.type(U'\b');
	EXPECT_EQ(s.selector->search(), "");
	EXPECT_TRUE(s.open());
	s.type(U'e');
	s.type(0xe9);
	// The typed code point 0xe9 is stored as two UTF-8 bytes, so the next deletion has to remove
	// both or leave a broken sequence.
	EXPECT_EQ(s.selector->search(), "e\xc3\xa9");
	// DEL (0x7f) deletes just as backspace does.
	s.type(0x7f);
	EXPECT_EQ(s.selector->search(), "e");
	s.type(U'\b');
	EXPECT_EQ(s.selector->search(), "");
	EXPECT_TRUE(s.chosen.empty());
}

TEST(Selector, SelectHandsTheChoiceIndex)
{
	search_rig s({ "apple", "aqua", "banana", "qi", "cherry" }, -1);
	s.type(U'q');
	ASSERT_EQ(s.selector->selected_index(), 0);
	s.r.tap(ui::UI_SELECT);
	s.r.frame();
	// The selected row is 0 in the filtered list, yet the callback gets 3, the position of "qi" in
	// the original choices.
	EXPECT_EQ(s.chosen, std::vector<int>{ 3 });
	EXPECT_FALSE(s.open());
}

TEST(Selector, FooterNamesTheSelectKey)
{
	search_rig s({ "one" }, -1);
	// The key's name is read from the current input settings, so the expected footer doesn't
	// depend on a particular binding.
	const std::string key = s.r.ui().get_general_input_setting(ioport_type(ui::UI_SELECT), 0, SEQ_TYPE_STANDARD);
	ASSERT_FALSE(key.empty());
	EXPECT_EQ(s.selector->footer_text(), "Double-click or press " + key + " to select");
	EXPECT_EQ(s.selector->header_text(), "Selection List - Search: _");
}

TEST(Selector, MatchesIgnoreCaseAndAccentsAndKeepTheBest)
{
	struct row { const char *name; std::vector<std::string> choices; const char *search; std::vector<std::string> expected; };
	const row rows[] = {
		// precomposed é decomposes to e and its accent
		{ "accents", { "x", "\xc3\xa9", "E" }, "e", { "E", "\xc3\xa9" } },
		{ "case", { "ABC", "abd", "zzz" }, "AB", { "ABC", "abd" } },
		// equal distances keep the choices' order
		{ "ties", { "ac", "zz", "ab", "ad" }, "a", { "ac", "ab", "ad" } },
		{ "nothing in common", { "xyz", "uvw" }, "q", { } },
	};
	for (const row &rw : rows)
	{
		search_rig s(rw.choices, -1);
		s.selector->find_matches(rw.search);
		std::vector<std::string> found;
		// The matches are an array of string pointers ended by a null pointer.
		for (const std::string *const *m = s.selector->matches(); *m; ++m)
			found.push_back(**m);
		EXPECT_EQ(found, rw.expected) << rw.name;
	}

	// at most 200, the nearest first
	std::vector<std::string> many;
	for (int i = 0; i < 300; ++i)
		many.push_back("a" + std::to_string(i));
	search_rig s(many, -1);
	s.type(U'a');
	const std::vector<std::string> shown = s.shown();
	// 200 matches plus the separator and the back item; asserted because fixed positions are
	// indexed below.
	ASSERT_EQ(shown.size(), 202U);
	EXPECT_EQ(shown[0], "a0");
	EXPECT_EQ(shown[9], "a9");
	// Shorter names are nearer to "a", so the one-digit names fill rows 0 to 9 and the two-digit
	// ones follow in their original order.
	EXPECT_EQ(shown[10], "a10");
	EXPECT_EQ(shown[200], "-");
}
