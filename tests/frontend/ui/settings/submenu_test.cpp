/*
 * Tests the generic options page, which turns a table of rows into menu items and key presses into
 * option changes. Each test opens a page from a built-in table or from rows over options it adds
 * itself, delivers keys directly to a row, and then reads the option set or the item's text. Row 0
 * is the page title and gets no item, so a test's own rows start at 1. Options must be added
 * before the page is opened, since the rows are matched with their entries when it is built.
 */
#include "frontend/ui/menu_fixture.h"

#include "frontend/ui/settings/submenu.h"

#include "emu/machine/emuopts.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using menutest::menu_rig;
using ui::submenu;
using option_type = core_options::option_type;

// reaches the page's event handling the way the framework does, and past
// the arrows, as a faulty caller would
class probe_page : public submenu
{
public:
	using submenu::submenu;

	// Sends a key to a row by its index in rows(), even if that row has no item or lacks the arrow
	// for the key.
	void deliver(int key, std::size_t row)
	{
		event ev;
		ev.key = key;
		// Events carry the address of the page's own row, so a row from the caller's table would
		// not match. The cast is there because rows() gives const access while the event holds a
		// plain pointer.
		ev.itemref = const_cast<option *>(&rows()[row]);
		handle(&ev);
	}
	using submenu::populate;
};

// A row for an emulator option. It stores the pointers it is given, not copies of the text, so
// pass literals or strings that outlive the page.
submenu::option emu_row(const char *name, const char *label = "Test")
{
	submenu::option r;
	r.kind = submenu::SUBMENU_EMU_OPTION;
	r.label = label;
	r.option_name = name;
	return r;
}

// Same row, but of the kind whose choices are read from the words of the description.
submenu::option host_row(const char *name)
{
	submenu::option r = emu_row(name);
	r.kind = submenu::SUBMENU_HOST_OPTION;
	return r;
}

// Puts the required heading in front, which moves the first row passed in to index 1.
std::vector<submenu::option> page(std::vector<submenu::option> more)
{
	std::vector<submenu::option> rows;
	submenu::option heading;
	heading.kind = submenu::SUBMENU_HEADING;
	heading.label = "Test Page";
	rows.push_back(heading);
	for (auto &r : more)
		rows.push_back(std::move(r));
	return rows;
}

struct option_page : ::testing::Test
{
	menu_rig r;

	void SetUp() override { r.start(); }
	// Pops and frees the pages while the rig they refer to is still running.
	void TearDown() override
	{
		r.state().stack_reset();
		r.state().clear_free_list();
	}

	emu_options &options() { return r.machine().options(); }

	// the page on top, built and drawn
	probe_page &open(std::vector<submenu::option> rows)
	{
		r.ui().show_menu();
		auto made = std::make_unique<probe_page>(r.ui(), r.container(), std::move(rows));
		probe_page &result = *made;
		r.state().stack_push(std::move(made));
		r.frames(2);
		return result;
	}

	// the item of a row: "text|subtext|arrows"
	std::string item(probe_page &p, std::size_t row)
	{
		// Matches by row address, since several rows share the label "Test". The last field is 1
		// for a left arrow, 2 for right, 3 for both and 0 for neither, so "Speed|1|3" can step
		// either way.
		for (const ui::menu_item &i : p.items())
			if (i.ref == &p.rows()[row])
				return i.text + "|" + i.subtext + "|" + std::to_string(i.flags & (ui::ITEM_LEFT_ARROW | ui::ITEM_RIGHT_ARROW));
		return "(none)";
	}
};

TEST_F(option_page, tables_have_their_headings_and_sizes)
{
	struct { std::vector<submenu::option> rows; const char *title; std::size_t size; } const tables[] = {
		{ submenu::misc_options(), "Miscellaneous Options", 14 },
		{ submenu::advanced_options(), "Advanced Options", 41 },
		{ submenu::control_options(), "Input Device Options", 14 },
		{ submenu::video_options(), "Video Options", 3 } };
	for (const auto &t : tables)
	{
		ASSERT_EQ(t.rows.size(), t.size) << t.title;
		EXPECT_EQ(t.rows.front().kind, submenu::SUBMENU_HEADING);
		EXPECT_STREQ(t.rows.front().label, t.title);
		// The tables are plain descriptions: entry, option set and choices are filled in by the
		// page that takes a copy of them.
		for (const submenu::option &row : t.rows)
			EXPECT_FALSE(row.entry || row.option_set || !row.choices.empty()) << t.title;
	}
}

TEST_F(option_page, advanced_page_starts_with_a_disabled_heading_under_its_title)
{
	probe_page &p = open(submenu::advanced_options());
	ASSERT_FALSE(p.items().empty());
	EXPECT_EQ(p.items()[0].text, "Performance Options");
	EXPECT_EQ(p.items()[0].flags, ui::ITEM_DISABLED | ui::ITEM_HEADING);
	EXPECT_EQ(p.items()[0].ref, nullptr);
	// the page title is not an item
	for (const ui::menu_item &i : p.items())
		EXPECT_NE(i.text, "Advanced Options");
	// a row of the UI option set and one of the emulator's
	EXPECT_EQ(p.rows()[5].option_set, &r.ui().options());
	// The cast brings both sides to the same base pointer type, as a row stores its set as
	// core_options.
	EXPECT_EQ(p.rows()[4].option_set, static_cast<core_options *>(&options()));
	EXPECT_EQ(item(p, 4), "Throttle|On|1");
	EXPECT_EQ(item(p, 7), "Speed|1|3");
}

TEST_F(option_page, an_option_the_set_lacks_gets_no_item)
{
	probe_page &p = open(page({ emu_row("no_such_option"), emu_row("throttle") }));
	// The row stays in the table with a null entry, so the indexes of the rows after it don't
	// shift.
	EXPECT_FALSE(p.rows()[1].entry);
	EXPECT_EQ(item(p, 1), "(none)");
	EXPECT_EQ(item(p, 2), "Test|On|1");
	// a key on it changes nothing
	p.deliver(ui::UI_SELECT, 1);
	EXPECT_EQ(r.top(), &p);
}

TEST_F(option_page, string_choices_come_from_the_alternatives_in_the_description)
{
	probe_page &p = open(submenu::control_options());
	// Taken from the option's description; the position in this list decides the arrows, so
	// "keyboard", second of five, has both.
	EXPECT_EQ(p.rows()[2].choices, (std::vector<std::string>{ "none", "keyboard", "mouse", "lightgun", "joystick" }));
	EXPECT_EQ(item(p, 2), "Trackball Device Assignment|keyboard|3");
	EXPECT_EQ(item(p, 8), "Mouse Device Assignment|mouse|3");

	// ends of the list
	options().set_value("trackball_device", "none");
	options().set_value("mouse_device", "joystick");
	// The options were changed directly and not through the page, so its items have to be rebuilt
	// to show them.
	p.reset(ui::menu::RESET_KEEP_REF);
	r.frame();
	EXPECT_EQ(item(p, 2), "Trackball Device Assignment|none|2");
	EXPECT_EQ(item(p, 8), "Mouse Device Assignment|joystick|1");

	// a value not among the choices: only left, which takes the last choice
	options().set_value("paddle_device", "bogus");
	p.reset(ui::menu::RESET_KEEP_REF);
	r.frame();
	EXPECT_EQ(item(p, 5), "Paddle Device Assignment|bogus|1");
	p.deliver(ui::UI_LEFT, 5);
	EXPECT_STREQ(options().value("paddle_device"), "joystick");
	// A change made on the page counts as strongly as one from the command line, so weaker sources
	// won't override it.
	EXPECT_EQ(options().get_entry("paddle_device")->priority(), emu_options::PRIORITY_CMDLINE);

	// stepping right from the first choice
	p.deliver(ui::UI_RIGHT, 2);
	EXPECT_STREQ(options().value("trackball_device"), "keyboard");
}

TEST_F(option_page, host_choices_are_the_words_after_the_colon)
{
	// Five descriptions for the word splitter: "auto" named in the text, "auto" only as the
	// default, uneven spacing with a bare comma, no colon at all, and a bracketed list.
	options().add_entry(std::vector<std::string>{ "test_auto_named" }, "provider for tests: auto, sdl or none", option_type::STRING, "auto");
	options().add_entry(std::vector<std::string>{ "test_auto" }, "provider for tests: sdl, or none", option_type::STRING, "auto");
	options().add_entry(std::vector<std::string>{ "test_plain" }, "choices:  a,b", option_type::STRING, "a");
	options().add_entry(std::vector<std::string>{ "test_nocolon" }, "xone two", option_type::STRING, "one");
	options().add_entry(std::vector<std::string>{ "test_alternatives" }, "use (x|y)", option_type::STRING, "x");
	probe_page &p = open(page({ host_row("test_auto_named"), host_row("test_auto"), host_row("test_plain"), host_row("test_nocolon"),
			host_row("test_alternatives") }));
	// The "auto" put in front is not merged with the one in the text, so it appears twice; "or"
	// and the commas are dropped.
	EXPECT_EQ(p.rows()[1].choices, (std::vector<std::string>{ "auto", "auto", "sdl", "none" }));
	EXPECT_EQ(p.rows()[2].choices, (std::vector<std::string>{ "auto", "sdl", "none" }));
	EXPECT_EQ(p.rows()[3].choices, (std::vector<std::string>{ "a", "b" }));
	// Without a colon the words begin at the second character, which is why the description starts
	// with a spare "x".
	EXPECT_EQ(p.rows()[4].choices, (std::vector<std::string>{ "one", "two" }));
	// a host row does not read alternatives
	EXPECT_EQ(p.rows()[5].choices, (std::vector<std::string>{ "se", "(x|y)" }));

	// "auto" is the first choice, so there is only a right arrow, and one step takes "sdl".
	EXPECT_EQ(item(p, 2), "Test|auto|2");
	p.deliver(ui::UI_RIGHT, 2);
	EXPECT_STREQ(options().value("test_auto"), "sdl");
}

TEST_F(option_page, integer_and_float_arrows_follow_the_bounds)
{
	// Without a declared range the limits of int apply, so the largest value offers only left and
	// the smallest only right.
	options().add_entry(std::vector<std::string>{ "test_int_max" }, "i", option_type::INTEGER, "2147483647");
	options().add_entry(std::vector<std::string>{ "test_int_min" }, "i", option_type::INTEGER, "-2147483648");
	options().add_entry(std::vector<std::string>{ "test_int_range" }, "i", option_type::INTEGER, "10", "0", "10");
	// A float without a range still stops at zero, hence no left arrow.
	options().add_entry(std::vector<std::string>{ "test_float_zero" }, "f", option_type::FLOAT, "0");
	options().add_entry(std::vector<std::string>{ "test_float_range" }, "f", option_type::FLOAT, "0.1", "0.1", "10");
	options().add_entry(std::vector<std::string>{ "test_unreadable" }, "i", option_type::INTEGER, "5");
	probe_page &p = open(page({ emu_row("test_int_max"), emu_row("test_int_min"), emu_row("test_int_range"),
			emu_row("test_float_zero"), emu_row("test_float_range"), emu_row("test_unreadable") }));
	EXPECT_EQ(item(p, 1), "Test|2147483647|1");
	EXPECT_EQ(item(p, 2), "Test|-2147483648|2");
	EXPECT_EQ(item(p, 3), "Test|10|1");
	EXPECT_EQ(item(p, 4), "Test|0|2");
	EXPECT_EQ(item(p, 5), "Test|0.1|2");

	// stepping at the largest value stays there
	p.deliver(ui::UI_RIGHT, 1);
	// One more would overflow an int, so the step has to be held back before the addition.
	EXPECT_STREQ(options().value("test_int_max"), "2147483647");
	p.deliver(ui::UI_LEFT, 3);
	EXPECT_STREQ(options().value("test_int_range"), "9");
	EXPECT_EQ(item(p, 3), "(none)"); // reset until the next frame
	r.frame();
	EXPECT_EQ(item(p, 3), "Test|9|3");
}

TEST_F(option_page, float_steps_and_off_grid_values_are_clamped)
{
	// The decimals in the texts set the step: "0.1" to "10" gives 0.1, a default of "0.75" without
	// a range gives 0.01, and a minimum of "0.00" gives 0.01 although the default has one place.
	options().add_entry(std::vector<std::string>{ "test_a" }, "f", option_type::FLOAT, "1", "0.1", "10");
	options().add_entry(std::vector<std::string>{ "test_b" }, "f", option_type::FLOAT, "0.5", "0", "1.5");
	options().add_entry(std::vector<std::string>{ "test_c" }, "f", option_type::FLOAT, "0.75");
	options().add_entry(std::vector<std::string>{ "test_d" }, "f", option_type::FLOAT, "0.3", "0.00", "1");
	probe_page &p = open(page({ emu_row("test_a"), emu_row("test_b"), emu_row("test_c"), emu_row("test_d") }));

	// Steps past the end stop at the bound: 9.95 + 0.1 is 10.05 and becomes 10, 0.15 - 0.1 is 0.05
	// and becomes 0.1, and 1.45 + 0.1 is 1.55 and becomes 1.5.
	struct { std::size_t row; const char *start; int key; const char *expected; } const cases[] = {
		{ 1, "1", ui::UI_RIGHT, "1.1" },      // the range's positive minimum
		{ 1, "9.95", ui::UI_RIGHT, "10" },    // off the grid: the end of the range
		{ 1, "0.15", ui::UI_LEFT, "0.1" },
		{ 2, "0.5", ui::UI_RIGHT, "0.6" },    // precision of "0" and "1.5"
		{ 2, "1.45", ui::UI_RIGHT, "1.5" },
		{ 3, "0.75", ui::UI_RIGHT, "0.76" },  // precision of the default text
		{ 3, "0.75", ui::UI_LEFT, "0.74" },
		{ 4, "0.3", ui::UI_LEFT, "0.29" },    // "0.00" has two places
	};
	for (const auto &c : cases)
	{
		const char *const name = p.rows()[c.row].option_name;
		// Sets the start value directly before each key, so the cases don't depend on one another.
		options().set_value(name, c.start);
		EXPECT_NO_THROW(p.deliver(c.key, c.row)) << name << " " << c.start;
		EXPECT_STREQ(options().value(name), c.expected) << name << " " << c.start;
	}
	// the menu is still there
	EXPECT_EQ(r.top(), &p);
}

TEST_F(option_page, a_refused_value_is_reported_and_the_menu_stays)
{
	options().add_entry(std::vector<std::string>{ "test_range" }, "i", option_type::INTEGER, "3", "1", "5");
	probe_page &p = open(page({ emu_row("test_range") }));
	// a value below the range that got in at a lower priority: the right
	// step is accepted, a left step the option set refuses
	options().get_entry("test_range")->set_default_value("0");
	// Drops earlier messages, so the last popup must come from the step below.
	r.rig.machine.clear_popups();
	// From 0 a left step asks for a value below the range of 1 to 5. The option set refuses it,
	// and the page must turn that into a popup instead of letting the exception out.
	EXPECT_NO_THROW(p.deliver(ui::UI_LEFT, 1));
	EXPECT_STREQ(options().value("test_range"), "0");
	const std::vector<std::string> popups = r.rig.machine.popups();
	ASSERT_FALSE(popups.empty());
	EXPECT_NE(popups.back().find("Out-of-range integer value for test_range"), std::string::npos) << popups.back();
	EXPECT_EQ(r.top(), &p);
	// The same start value steps right to 1, which is inside the range and accepted.
	p.deliver(ui::UI_RIGHT, 1);
	EXPECT_STREQ(options().value("test_range"), "1");
}

TEST_F(option_page, booleans_toggle_on_every_key)
{
	probe_page &p = open(submenu::misc_options());
	EXPECT_EQ(item(p, 4), "Cheats|Off|2");
	EXPECT_EQ(item(p, 2), "Re-select last machine launched|On|1");
	// Select, right and left all flip a boolean whatever its arrows say: here 0 becomes 1, and the
	// right key turns it back to 0.
	p.deliver(ui::UI_SELECT, 4);
	EXPECT_STREQ(options().value("cheat"), "1");
	p.deliver(ui::UI_RIGHT, 4);
	EXPECT_STREQ(options().value("cheat"), "0");
	p.deliver(ui::UI_LEFT, 2);
	// This row belongs to the UI option set, so the change lands there and not among the emulator
	// options.
	EXPECT_STREQ(r.ui().options().value("remember_last"), "0");
	EXPECT_EQ(r.ui().options().get_entry("remember_last")->priority(), emu_options::PRIORITY_CMDLINE);
	// other keys do nothing
	p.deliver(ui::UI_CLEAR, 4);
	EXPECT_STREQ(options().value("cheat"), "0");
}

TEST_F(option_page, a_given_option_set_is_used_only_with_a_system)
{
	// Declared before the pages, so it outlives the one that keeps a pointer to it.
	emu_options own;
	const game_driver &system = r.machine().system();
	// Never pushed or drawn: the rows get their option sets in the constructor already.
	auto with_system = std::make_unique<submenu>(r.ui(), r.container(), submenu::video_options(), &system, &own);
	EXPECT_EQ(with_system->rows()[2].option_set, static_cast<core_options *>(&own));
	EXPECT_EQ(with_system->system(), &system);
	const std::vector<submenu::option> rows = submenu::video_options();
	auto without = std::make_unique<submenu>(r.ui(), r.container(), rows, nullptr, &own);
	// Without a system the set passed in is ignored and the row uses the running machine's
	// options.
	EXPECT_EQ(without->rows()[2].option_set, static_cast<core_options *>(&options()));
	// the copied rows are untouched
	EXPECT_FALSE(rows[2].entry);
}

} // namespace
