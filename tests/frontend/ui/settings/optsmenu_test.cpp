/*
 * Drives the two settings menus, the simple one and the full one built on it, against a started
 * selector rig with a scratch folder. Menus are pushed on the rig's stack and drawn for a frame,
 * then most keys go straight to their event handling through a probe class, past the input code.
 * Checks then read the item list, the page now on top, the global reset flag and the files
 * written. The fixture keeps the filter data outside the menus, because the full menu stores its
 * filter type there only when it leaves the stack.
 */
#include "frontend/ui/selector/selgame_fixture.h"

#include "frontend/ui/settings/miscmenu.h"
#include "frontend/ui/input/inputmap.h"
#include "frontend/ui/selector/selector.h"
#include "frontend/ui/settings/custui.h"
#include "frontend/ui/settings/dirmenu.h"
#include "frontend/ui/settings/optsmenu.h"
#include "frontend/ui/settings/sndmenu.h"
#include "frontend/ui/settings/submenu.h"

#include "emu/media/fileio.h"
#include "emu/render/font.h"

#include <gtest/gtest.h>

namespace {

using sgtest::selector_rig;
using ui::machine_filter;
using ui::menu_game_options;
using ui::menu_simple_game_options;

// A filter with an adjuster whose settings menu the test closes.
class fake_filter : public machine_filter
{
public:
	explicit fake_filter(type t) : m_type(t) { }

	const char *config_name() const override { return "Fake"; }
	const char *display_name() const override { return "Fake filter"; }
	const char *filter_text() const override { return "value"; }
	bool apply(const ui_system_info &) const override { return true; }
	// Keeps the callback instead of opening a menu, so the test decides when the adjuster "closes"
	// by calling it.
	void show_ui(vorn_ui_manager &, render_container &, handler_function &&handler) override { pending = std::move(handler); }
	bool wants_adjuster() const override { return true; }
	const char *adjust_text() const override { return "adjusted"; }
	// Offers left alone, so a test can tell these flags from a pair of arrows worked out by the
	// menu.
	std::uint32_t arrow_flags() const override { return ui::ITEM_LEFT_ARROW; }
	// The result tells the menu whether anything changed; the counter shows that the call arrived
	// even when the answer is false.
	bool adjust_left() override { ++lefts; return moves; }
	bool adjust_right() override { ++rights; return moves; }
	// One fixed line whatever the type, so the whole file can be compared; the indent is left out
	// on purpose.
	void save_ini(emu_file &file, unsigned indent) const override { (void)indent; file.puts("Fake = value\n"); }
	type get_type() const override { return m_type; }
	std::string adorned_display_name(type n) const override { return machine_filter::display_name(n); }

	// Empty until show_ui() has run, which is how a test knows that the adjuster was opened.
	handler_function pending;
	int lefts = 0, rights = 0;
	// What both adjust calls return; false plays a filter already at the end of its range.
	bool moves = true;

private:
	type m_type;
};

// Gives tests a public way into a menu's event handling. It inherits the constructors, so a probe
// opens with the same arguments as the menu it wraps, and whatever arrows an item shows, any key
// can be delivered to it.
template <class Base>
class probe : public Base
{
public:
	using Base::Base;
	void deliver(int key, std::uintptr_t ref)
	{
		// The event type belongs to a template parameter, hence the typename; for the same reason
		// the call below needs "this->" to be looked up in the base.
		typename Base::event ev;
		ev.key = key;
		// These menus identify their items by small integers stored in the pointer, so 1001 is
		// cast and never dereferenced.
		ev.itemref = reinterpret_cast<void *>(ref);
		this->handle(&ev);
	}
};
using probe_simple = probe<menu_simple_game_options>;
using probe_full = probe<menu_game_options>;

// Shared state for the tests: one rig, the filter data given to the full menu, and what the
// closing callback saw. The data is declared after the rig and so is destroyed before it, which is
// why the menus that still write to it have to be closed in TearDown().
struct settings : ::testing::Test
{
	std::unique_ptr<selector_rig> s;
	ui::machine_filter_data data;
	int handled = 0;
	// Whether "ini/ui.ini" existed at the moment of the callback, which proves the order and not
	// just that both things happened.
	bool ui_ini_at_handler = false;

	// Builds a new rig; nothing else in the fixture works before this call.
	void start(bool plugins = true)
	{
		s = std::make_unique<selector_rig>(sgtest::default_entries(), [plugins] (emu_options &o) {
			o.set_value("plugins", plugins ? "1" : "0", 151);
		});
		// The flag is a global and would otherwise carry over from an earlier test in the same
		// process.
		ui_globals::reset = false;
	}
	// The rig can be null here: the plugins test destroys its last one itself.
	void TearDown() override { if (s) s->close(); }

	std::function<void ()> handler()
	{
		return [this] () { ++handled; ui_ini_at_handler = s->dir.exists("ini/ui.ini"); };
	}
	// Creates a menu, puts it on top and draws one frame so that its items exist. The reference
	// returned is borrowed: the stack owns the menu, and closing or popping it ends the
	// reference's use.
	template <class T, typename... Params>
	T &open(Params &&... args)
	{
		auto made = std::make_unique<T>(s->r.ui(), s->r.container(), std::forward<Params>(args)...);
		// Taken before the move, since the pointer is null afterwards.
		T &result = *made;
		s->r.state().stack_push(std::move(made));
		s->r.ui().show_menu();
		s->r.frame();
		return result;
	}
	void close_all() { s->close(); }

	// Flattens the top menu to one string per item, "text|ref" such as "Video Options|1001", with
	// "---" for a separator, so a whole layout compares in one go.
	std::vector<std::string> texts()
	{
		std::vector<std::string> result;
		for (const ui::menu_item &i : s->r.top()->items())
			result.push_back(i.type == ui::ITEM_TYPE_SEPARATOR ? std::string("---") : i.text + "|" + std::to_string(std::uintptr_t(i.ref)));
		return result;
	}
	// Returns the first match in the top menu and throws if there is none, which fails the test
	// instead of handing back a dangling reference. The result points into the menu's own list, so
	// don't hold it across a rebuild.
	const ui::menu_item &item(std::uintptr_t ref)
	{
		for (const ui::menu_item &i : s->r.top()->items())
			if (std::uintptr_t(i.ref) == ref)
				return i;
		throw std::runtime_error("no item " + std::to_string(ref));
	}
	bool has_item(std::uintptr_t ref)
	{
		for (const ui::menu_item &i : s->r.top()->items())
			if (std::uintptr_t(i.ref) == ref)
				return true;
		return false;
	}
};

TEST_F(settings, plugins_item_follows_the_option)
{
	for (bool plugins : { false, true })
	{
		// The option is set while the rig is being constructed, so each value needs a rig of its
		// own.
		start(plugins);
		open<probe_simple>(handler());
		std::vector<std::string> expected = { "Video Options|1001", "Sound Options|1002", "Miscellaneous Options|1003",
				"Input Device Options|1004", "General Inputs|1005", "Advanced Options|1006" };
		if (plugins)
			expected.push_back("Plugins|1007");
		expected.push_back("---");
		expected.push_back("Save Configuration|1008");
		std::vector<std::string> shown = texts();
		// Has to stop the test: on a shorter list the resize below would add empty strings. The
		// extra one stands for at least one item after "Save Configuration".
		ASSERT_GE(shown.size(), expected.size() + 1);
		// then the way back
		shown.resize(expected.size());
		EXPECT_EQ(shown, expected) << plugins;
		close_all();
		// Destroys this rig before the next start(); plain assignment there would construct the
		// new rig while the old one was still alive.
		s.reset();
	}
}

TEST_F(settings, full_menu_adds_filter_customisation_and_folders_first)
{
	start();
	// Chosen because it has no adjuster, so the filter item is followed directly by the separator.
	data.set_current_filter(machine_filter::UNFILTERED);
	probe_full &m = open<probe_full>(data, handler());
	// room for the title above and two empty lines below
	const float lh = s->r.ui().get_line_height(), tb = s->r.ui().box_tb_border();
	EXPECT_FLOAT_EQ(m.custom_top(), lh + 3.0f * tb);
	EXPECT_FLOAT_EQ(m.custom_bottom(), 2.0f * lh + 3.0f * tb);
	const std::vector<std::string> shown = texts();
	ASSERT_GE(shown.size(), 5U);
	EXPECT_EQ(shown[0], "Filter|2001");
	// a filter without an adjuster: the separator follows at once
	EXPECT_EQ(shown[1], "---");
	EXPECT_EQ(shown[2], "Customize UI|2004");
	EXPECT_EQ(shown[3], "Configure Directories|2003");
	EXPECT_EQ(shown[4], "Video Options|1001");
	EXPECT_FALSE(has_item(menu_game_options::FILTER_ADJUST));
}

TEST_F(settings, filter_item_arrows_and_steps_stay_within_the_types)
{
	start();
	// The first type, one in the middle and one at the end of the range: an arrow is expected only
	// where there is a neighbour on that side.
	struct { machine_filter::type type; std::uint32_t arrows; } const cases[] = {
		{ machine_filter::UNFILTERED, ui::ITEM_RIGHT_ARROW },
		{ machine_filter::YEAR, ui::ITEM_LEFT_ARROW | ui::ITEM_RIGHT_ARROW },
		{ machine_filter::CUSTOM_FILTER, ui::ITEM_LEFT_ARROW } };
	for (const auto &c : cases)
	{
		data.set_current_filter(c.type);
		probe_full &m = open<probe_full>(data, handler());
		const ui::menu_item &f = item(menu_game_options::FILTER_MENU);
		EXPECT_EQ(f.flags & (ui::ITEM_LEFT_ARROW | ui::ITEM_RIGHT_ARROW), c.arrows) << int(c.type);
		EXPECT_EQ(f.subtext, machine_filter::display_name(c.type));
		EXPECT_EQ(m.filter_type(), c.type);
		// Closed on each pass so the next menu starts from the type set for it, not on top of an
		// older menu that would still write its own type back.
		close_all();
	}

	// Right from here must leave the type alone, while left goes to the type before it,
	// HORIZONTAL_SCREEN.
	data.set_current_filter(machine_filter::LAST);
	probe_full &m = open<probe_full>(data, handler());
	// past the end of the table, as a faulty caller would
	m.deliver(ui::UI_RIGHT, menu_game_options::FILTER_MENU);
	EXPECT_EQ(m.filter_type(), machine_filter::LAST);
	m.deliver(ui::UI_LEFT, menu_game_options::FILTER_MENU);
	EXPECT_EQ(m.filter_type(), machine_filter::HORIZONTAL_SCREEN);
	// The step changes the menu's type at once, but the item's text is read after a frame has
	// rebuilt the list.
	s->r.frame();
	EXPECT_EQ(item(menu_game_options::FILTER_MENU).subtext, machine_filter::display_name(machine_filter::HORIZONTAL_SCREEN));
	// the choice stays in the menu until it goes
	EXPECT_EQ(data.current_filter(), machine_filter::LAST);
	close_all();
	EXPECT_EQ(data.current_filter(), machine_filter::HORIZONTAL_SCREEN);
}

TEST_F(settings, filter_list_offers_every_type_and_stores_the_pick)
{
	start();
	data.set_current_filter(machine_filter::CLONES);
	probe_full &m = open<probe_full>(data, handler());
	m.deliver(ui::UI_SELECT, menu_game_options::FILTER_MENU);
	// The cast doubles as the check that selecting the filter item opened a chooser and not some
	// other page.
	auto *const list = dynamic_cast<ui::menu_selector *>(s->r.top());
	ASSERT_NE(list, nullptr);
	ASSERT_EQ(list->choices().size(), std::size_t(machine_filter::COUNT));
	// The position in the list is the numeric value of the type, which the index checks further
	// down rely on.
	for (unsigned n = 0; n < machine_filter::COUNT; ++n)
		EXPECT_EQ(list->choices()[n], machine_filter::display_name(machine_filter::type(n)));
	s->r.frame();
	EXPECT_EQ(list->selected_index(), int(machine_filter::CLONES));
	list->set_selected_index(int(machine_filter::YEAR));
	// A real key press this time: the chooser is not a probe, so deliver() can't reach it.
	s->r.tap(ui::UI_SELECT);
	s->r.frames(2);
	EXPECT_EQ(s->r.top(), &m);
	EXPECT_EQ(m.filter_type(), machine_filter::YEAR);
	EXPECT_EQ(item(menu_game_options::FILTER_MENU).subtext, machine_filter::display_name(machine_filter::YEAR));
}

TEST_F(settings, rebuild_flag_is_set_by_the_pages_that_change_the_selectors)
{
	start();
	// Each general item with the flag it must leave behind and the page it must open. "sound",
	// "inputs" and "plugins" are markers for pages with a class of their own; the other names are
	// the expected heading of a generic submenu; null means that no page opens.
	struct { std::uintptr_t ref; bool reset; const char *page; } const cases[] = {
		{ 1001, true, "Video Options" },
		{ 1002, true, "sound" },
		{ 1003, true, "Miscellaneous Options" },
		{ 1004, false, "Input Device Options" },
		{ 1005, false, "inputs" },
		{ 1006, true, "Advanced Options" },
		{ 1007, false, "plugins" },
		{ 1008, false, nullptr } };
	probe_simple &m = open<probe_simple>(handler());
	for (const auto &c : cases)
	{
		// Cleared for every case, or a true left by 1001 would hide a wrong result for 1004.
		ui_globals::reset = false;
		m.deliver(ui::UI_SELECT, c.ref);
		EXPECT_EQ(ui_globals::reset, c.reset) << c.ref;
		ui::menu *const top = s->r.top();
		// Null is replaced first, because a std::string can't be built from a null pointer.
		const std::string page = c.page ? c.page : "";
		if (!c.page)
		{
			EXPECT_EQ(top, &m);
		}
		else if (page == "sound")
			EXPECT_NE(dynamic_cast<ui::menu_sound_options *>(top), nullptr);
		else if (page == "inputs")
			EXPECT_NE(dynamic_cast<ui::menu_input_groups *>(top), nullptr);
		else if (page == "plugins")
			EXPECT_NE(dynamic_cast<ui::menu_plugins_configure *>(top), nullptr);
		else
		{
			auto *const sub = dynamic_cast<ui::submenu *>(top);
			ASSERT_NE(sub, nullptr) << c.ref;
			EXPECT_STREQ(sub->rows().front().label, c.page);
			// Pages opened from here edit the general options, so they carry no system.
			EXPECT_EQ(sub->system(), nullptr);
		}
		// Saving pushes nothing, and a pop in that case would remove the menu under test itself.
		if (top != &m)
			s->r.state().stack_pop();
		EXPECT_EQ(s->r.top(), &m);
	}
	// "Save Configuration" wrote the main ini file
	EXPECT_TRUE(s->dir.exists(std::string("ini/") + emulator_info::get_configname() + ".ini"));
	// keys other than select do nothing
	ui_globals::reset = false;
	m.deliver(ui::UI_RIGHT, 1001);
	EXPECT_EQ(s->r.top(), &m);
	EXPECT_FALSE(ui_globals::reset);
}

TEST_F(settings, full_menu_pushes_customisation_and_folders)
{
	start();
	probe_full &m = open<probe_full>(data, handler());
	m.deliver(ui::UI_SELECT, menu_game_options::CUSTOM_MENU);
	EXPECT_NE(dynamic_cast<ui::menu_custom_ui *>(s->r.top()), nullptr);
	s->r.state().stack_pop();
	m.deliver(ui::UI_SELECT, menu_game_options::CONF_DIR);
	EXPECT_NE(dynamic_cast<ui::menu_directory *>(s->r.top()), nullptr);
	s->r.state().stack_pop();
	// and passes the general items to the base
	ui_globals::reset = false;
	m.deliver(ui::UI_SELECT, 1003);
	EXPECT_TRUE(ui_globals::reset);
	EXPECT_NE(dynamic_cast<ui::submenu *>(s->r.top()), nullptr);
}

TEST_F(settings, closing_the_custom_filter_writes_its_file_and_others_write_nothing)
{
	start();
	const std::string file = ui::custom_filter_file_name();
	// the first folder does not exist yet
	s->options().set_value("ui_path", s->dir.at("first/ui") + ";" + s->dir.at("second"), 151);

	// The order matters: the filter that must write nothing goes first, while no earlier pass can
	// have left the file in the folder.
	struct { machine_filter::type type; bool written; } const cases[] = {
		{ machine_filter::MANUFACTURER, false },
		{ machine_filter::CUSTOM_FILTER, true } };
	for (const auto &c : cases)
	{
		auto made = std::make_unique<fake_filter>(c.type);
		fake_filter &flt = *made;
		// The filter data takes ownership; the reference taken above stays usable for as long as
		// the filter remains in there.
		data.set_filter(std::move(made));
		data.set_current_filter(c.type);
		probe_full &m = open<probe_full>(data, handler());
		// Read in full before the callback runs, as the callback empties the list this refers to.
		const ui::menu_item &adjust = item(menu_game_options::FILTER_ADJUST);
		EXPECT_EQ(adjust.subtext, "adjusted");
		EXPECT_EQ(adjust.flags, ui::ITEM_LEFT_ARROW);
		EXPECT_EQ(adjust.text, convert_command_glyph("^!"));

		m.deliver(ui::UI_SELECT, menu_game_options::FILTER_ADJUST);
		// Calling an empty std::function would throw, so stop here if the adjuster was never
		// opened.
		ASSERT_TRUE(bool(flt.pending));
		// Plays the closing of the adjuster: the menu gets the filter back and decides by its type
		// whether to write it.
		flt.pending(flt);
		EXPECT_EQ(s->dir.exists("first/ui/" + file), c.written) << int(c.type);
		// Only the first folder of "ui_path" is written, and it is created when needed.
		EXPECT_FALSE(s->dir.exists("second/" + file));
		if (c.written)
		{
			// The writer puts a UTF-8 byte order mark before the filter's own line.
			EXPECT_EQ(s->dir.read("first/ui/" + file), "\xEF\xBB\xBF" "Fake = value\n");
		}
		// the menu is rebuilt
		EXPECT_TRUE(m.items().empty());
		s->r.frame();
		EXPECT_FALSE(m.items().empty());
		close_all();
	}

	// a second write replaces the file
	s->dir.write("first/ui/" + file, std::string("old contents that are longer than the filter\n"));
	data.set_current_filter(machine_filter::CUSTOM_FILTER);
	probe_full &m = open<probe_full>(data, handler());
	m.deliver(ui::UI_SELECT, menu_game_options::FILTER_ADJUST);
	// The cast holds because the loop's last pass stored a fake_filter under this type. The longer
	// old contents make any leftover tail show up in the comparison.
	auto &flt = static_cast<fake_filter &>(*data.get_filter(machine_filter::CUSTOM_FILTER));
	flt.pending(flt);
	EXPECT_EQ(s->dir.read("first/ui/" + file), "\xEF\xBB\xBF" "Fake = value\n");
}

TEST_F(settings, adjuster_arrows_reset_only_when_the_filter_moves)
{
	start();
	auto made = std::make_unique<fake_filter>(machine_filter::YEAR);
	fake_filter &flt = *made;
	data.set_filter(std::move(made));
	data.set_current_filter(machine_filter::YEAR);
	probe_full &m = open<probe_full>(data, handler());
	m.deliver(ui::UI_LEFT, menu_game_options::FILTER_ADJUST);
	EXPECT_EQ(flt.lefts, 1);
	// An empty list is the sign that the menu was reset and waits for the next frame to fill it.
	EXPECT_TRUE(m.items().empty());
	s->r.frame();
	flt.moves = false;
	// The fake shows no right arrow, yet direct delivery still reaches adjust_right(); as it
	// returns false, the list must stay as it was.
	m.deliver(ui::UI_RIGHT, menu_game_options::FILTER_ADJUST);
	EXPECT_EQ(flt.rights, 1);
	EXPECT_FALSE(m.items().empty());
}

TEST_F(settings, leaving_untouched_writes_the_type_back_then_ui_ini_then_calls_back)
{
	start();
	data.set_current_filter(machine_filter::YEAR);
	open<probe_full>(data, handler());
	// changed behind the menu's back: the menu's own choice wins
	data.set_current_filter(machine_filter::CLONES);
	// Makes sure the file is absent first, so finding it later proves that closing wrote it.
	ASSERT_FALSE(s->dir.exists("ini/ui.ini"));
	close_all();
	EXPECT_EQ(data.current_filter(), machine_filter::YEAR);
	EXPECT_TRUE(s->dir.exists("ini/ui.ini"));
	EXPECT_EQ(handled, 1);
	EXPECT_TRUE(ui_ini_at_handler);

	// the simple menu writes "ui.ini" too, and an empty callback is fine
	std::filesystem::remove(s->dir.path / "ini/ui.ini");
	open<probe_simple>(std::function<void ()>());
	close_all();
	EXPECT_TRUE(s->dir.exists("ini/ui.ini"));
}

TEST_F(settings, configure_options_of_the_selector_opens_the_full_menu)
{
	start();
	sgtest::probe_selector &sel = s->open();
	// The filter sets are touched only after the list reports its filter data as ready.
	s->list->wait_available(ui::system_list::READY_FILTER_DATA);
	s->list->filter_sets().set_current_filter(machine_filter::AVAILABLE);
	// Any item but the first, so that index 0 after the return shows a real restart.
	sel.set_selected_index(2);
	sel.deliver(ui::UI_SELECT, reinterpret_cast<void *>(sgtest::probe_selector::CONFIGURE_OPTIONS_REF));
	auto *const m = dynamic_cast<menu_game_options *>(s->r.top());
	ASSERT_NE(m, nullptr);
	EXPECT_EQ(m->filter_type(), machine_filter::AVAILABLE);
	s->r.frame();

	// back in the selector, which starts again from its first item
	s->r.state().stack_pop();
	s->r.frame();
	EXPECT_EQ(s->r.top(), &sel);
	EXPECT_EQ(sel.selected_index(), 0);
	EXPECT_TRUE(s->dir.exists("ini/ui.ini"));
	EXPECT_EQ(s->list->filter_sets().current_filter(), machine_filter::AVAILABLE);

	// the favourites view opens it too
	s->fav->add_favorite_system(s->table->driver("cdimono1"));
	s->list->filter_sets().set_current_filter(machine_filter::FAVORITES);
	// The filter was changed from outside the selector, so a reset and a frame are needed before
	// it shows the favourites.
	sel.reset(ui::menu::RESET_SELECT_FIRST);
	s->r.frame();
	ASSERT_TRUE(sel.showing_favorites());
	sel.deliver(ui::UI_SELECT, reinterpret_cast<void *>(sgtest::probe_selector::CONFIGURE_OPTIONS_REF));
	auto *const again = dynamic_cast<menu_game_options *>(s->r.top());
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(again->filter_type(), machine_filter::FAVORITES);
}

} // namespace
