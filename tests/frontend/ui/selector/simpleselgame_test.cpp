// The simple type-ahead system chooser over ROM folders the tests write:
// which systems it offers, typing and cancelling, starting a system after
// its media audit, and its opening as the special main menu.
#include "frontend/ui/selector/simpleselgame.h"

#include "emu/machine/machine.h"
#include "frontend/ui/settings/optsmenu.h"

#include "frontend/ui/settings/settings_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using settingstest::ref;
using settingstest::settings_rig;

// a chooser whose media audit and system status the test decides
class probe_chooser : public ui::simple_menu_select_game
{
public:
	using ui::simple_menu_select_game::simple_menu_select_game;

	// Returned by audit_system as it stands at the moment of the call. With this default a
	// selected system starts; a test that wants a refusal sets another value before it presses
	// select.
	media_auditor::summary summary = media_auditor::BEST_AVAILABLE;
	// outlives the chooser, which a start takes off the stack
	std::vector<std::string> *audited = nullptr;

protected:
	// Takes the place of the real audit: it notes which system was selected when the audit was
	// asked for and answers with the value the test set. The auditor argument is not used.
	media_auditor::summary audit_system(media_auditor &) override
	{
		// The empty string stands for a call without a selection, so such a call still shows up in
		// the recorded list instead of reading a name through null.
		if (audited)
			audited->push_back(selection_ref() ? static_cast<const game_driver *>(selection_ref())->name : "");
		return summary;
	}
	system_status build_status(const game_driver &) override { return system_status(); }
};

// Holds the settings rig, the system table and the chooser of one test. Tests write their ROM
// folders first and then call open(), which runs the first frame; the helpers that read the items
// need chooser to be set by then.
struct chooser_rig
{
	explicit chooser_rig(std::vector<sltest::table_entry> entries = sgtest::default_entries()) :
		table(std::move(entries))
	{
		// Only the first of the two search folders is made here. A test that writes nothing to
		// roms2 runs with a search path that names a folder which does not exist.
		s.dir.mkdir("roms");
		s.emu().set_value("rompath", s.dir.at("roms") + ";" + s.dir.at("roms2"), 151);
	}

	probe_chooser &open(bool special = true, const char *text = nullptr)
	{
		auto made = std::make_unique<probe_chooser>(s.r.ui(), s.r.container(), text);
		// Taken before the move, because made no longer gives access to the menu afterwards. The
		// menu stack owns the chooser from then on, so this reference and the chooser pointer are
		// good only until the menu closes.
		probe_chooser &result = *made;
		// Set before the first frame because the closing entries depend on it: Configure Options
		// and Exit for the special main menu, Return to Previous Menu otherwise.
		made->set_special_main_menu(special);
		made->audited = &audited;
		s.r.state().stack_push(std::move(made));
		s.r.ui().show_menu();
		s.r.frame();
		chooser = &result;
		return result;
	}

	// the short names listed, in order
	std::vector<std::string> listed() const
	{
		std::vector<std::string> names;
		// A system's item carries its game_driver as the reference, while ref(1) is the tag of
		// Configure Options. The tag has to be ruled out before the cast, since it points to no
		// driver.
		for (const ui::menu_item &item : chooser->items())
			if (item.type == ui::ITEM_TYPE_PLAIN && item.ref && item.ref != ref(1))
				names.push_back(static_cast<const game_driver *>(item.ref)->name);
		return names;
	}
	std::vector<std::string> texts() const
	{
		std::vector<std::string> result;
		for (const ui::menu_item &item : chooser->items())
			result.push_back(item.type == ui::ITEM_TYPE_SEPARATOR ? "-" : item.text);
		return result;
	}
	// Moves the selection only; the test still has to tap select. A name that is not listed leaves
	// the selection where it was.
	void select(const char *name)
	{
		for (std::size_t i = 0; i < chooser->items().size(); ++i)
		{
			void *const r = chooser->items()[i].ref;
			if (r && r != ref(1) && !std::strcmp(static_cast<const game_driver *>(r)->name, name))
				chooser->set_selected_index(int(i));
		}
	}
	// Makes the first systems of many_entries available: roms(5) writes sys0000.zip to
	// sys0004.zip. The content does not matter to these tests, only the file name.
	void roms(int count)
	{
		for (int i = 0; i < count; ++i)
		{
			char name[32];
			std::snprintf(name, sizeof(name), "roms/sys%04d.zip", i);
			s.dir.write(name, "x");
		}
	}

	settings_rig s;
	sgtest::installed_table table;
	probe_chooser *chooser = nullptr;
	std::vector<std::string> audited;
};

// Equals the size of the list only if no name occurs twice.
std::size_t distinct(const std::vector<std::string> &names)
{
	return std::set<std::string>(names.begin(), names.end()).size();
}

} // anonymous namespace

TEST(SimpleChooser, ListsAtMostFifteenDistinctAvailableSystems)
{
	// The count is the smaller of 15 and the number of available systems. A search text changes
	// the order, not the count: with five files, "sys0003" still lists all five.
	struct { int systems; int files; const char *text; std::size_t listed; } const cases[] = {
		{ 20, 20, nullptr, 15 },
		{ 20, 20, "sys001", 15 },
		{ 20, 5, nullptr, 5 },
		{ 20, 5, "sys0003", 5 },
	};
	for (const auto &c : cases)
	{
		chooser_rig k(sgtest::many_entries(c.systems));
		k.roms(c.files);
		k.open(true, c.text);
		const std::vector<std::string> names = k.listed();
		EXPECT_EQ(names.size(), c.listed) << c.files << (c.text ? c.text : "");
		EXPECT_EQ(distinct(names), c.listed) << c.files << (c.text ? c.text : "");
		// Comparing as text works because the numbers are padded to four digits. Five files give
		// the bound "sys0005" and twenty give "sys0020", so a system without a file fails here.
		for (const std::string &name : names)
			EXPECT_LT(name, "sys" + std::string(c.files < 10 ? "000" : "00") + std::to_string(c.files)) << name;
		if (c.text && c.files == 5)
		{
			EXPECT_EQ(names.front(), "sys0003");
		}
		EXPECT_FALSE(k.chooser->no_systems());
	}
}

TEST(SimpleChooser, FolderAndArchiveOfOneSystemCountOnce)
{
	chooser_rig k;
	// Three entries in two folders and in different case all stand for cdimono1. Cdi910.chd.zip
	// counts for cdi910, so everything from the first dot on is dropped. The last two files name
	// no system.
	k.s.dir.write("roms/CDIMONO1.ZIP", "x");
	k.s.dir.mkdir("roms/cdimono1");
	k.s.dir.write("roms2/cdimono1.7z", "x");
	k.s.dir.write("roms2/Cdi910.chd.zip", "x");
	k.s.dir.write("roms2/readme.txt", "x");
	k.s.dir.write("roms2/.hidden", "x");
	k.open();
	std::vector<std::string> available;
	// The available list ends with a null entry, so the pointer is checked before its name is
	// read. Showing it as "<end>" also proves that it comes last and only once.
	for (const game_driver *d : k.chooser->available())
		available.push_back(d ? d->name : "<end>");
	EXPECT_EQ(available, (std::vector<std::string>{ "cdi910", "cdimono1", "<end>" }));
	std::vector<std::string> names = k.listed();
	// Without a search text the order is random, so it is sorted before the comparison.
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{ "cdi910", "cdimono1" }));
}

TEST(SimpleChooser, ItemsAndTheirClosingEntries)
{
	chooser_rig k;
	k.s.dir.mkdir("roms/cdi910");
	k.s.dir.mkdir("roms/cdi490");
	k.open(true, "cdi910");
	EXPECT_EQ(k.texts(), (std::vector<std::string>{ "CD-i 910", "CD-i 490", "-", "Configure Options", "Exit" }));
	// the clone of a system shows its subtext in the clone colour; the clone
	// of a BIOS root does not
	EXPECT_EQ(k.chooser->items()[0].flags, ui::ITEM_ALT_SUBTEXT);
	EXPECT_EQ(k.chooser->items()[0].subtext, "cdi910");
	EXPECT_EQ(k.chooser->items()[1].flags, 0U);

	chooser_rig plain;
	plain.s.dir.mkdir("roms/cdi910");
	plain.open(false);
	EXPECT_EQ(plain.texts(), (std::vector<std::string>{ "CD-i 910", "-", "Return to Previous Menu" }));
	// Row 0 is the system and row 1 the separator, so row 2 is Return to Previous Menu. It empties
	// the stack here but must not end the program.
	plain.s.r.state().topmost_menu()->set_selected_index(2);
	plain.s.r.tap(ui::UI_SELECT);
	plain.s.r.frame();
	EXPECT_EQ(plain.s.r.top(), nullptr);
	EXPECT_FALSE(plain.s.r.machine().exit_pending());
}

TEST(SimpleChooser, TypingDeletingAndCancelling)
{
	chooser_rig k(sgtest::many_entries(20));
	k.roms(20);
	probe_chooser &m = k.open();
	EXPECT_EQ(m.search_text(), "");
	// Kept to show that a delete with nothing to delete does not draw a new random choice.
	const std::vector<std::string> random = k.listed();

	// delete on an empty text changes nothing
	k.s.type(U'\b');
	EXPECT_EQ(m.search_text(), "");
	EXPECT_EQ(k.listed(), random);

	// a text lists the ranking: here every name is as near, in table order
	std::vector<std::string> ranking;
	for (int i = 0; i < 15; ++i)
		ranking.push_back(util::string_format("sys%04d", i));
	k.s.type(U'q');
	k.s.r.frame();
	EXPECT_EQ(m.search_text(), "q");
	EXPECT_EQ(k.listed(), ranking);
	EXPECT_EQ(m.selected_index(), 0);
	// control characters are ignored
	k.s.type(U'\x01');
	EXPECT_EQ(m.search_text(), "q");

	// deleting it again draws a fresh random choice
	k.s.type(U'\x7f');
	k.s.r.frame();
	EXPECT_EQ(m.search_text(), "");
	EXPECT_NE(k.listed(), ranking);
	// A random draw has no fixed list to compare with, so the checks are that it is not the
	// ranking and that it repeats no name.
	EXPECT_EQ(distinct(k.listed()), 15U);

	// cancel with a text clears it and reshuffles, without closing
	k.s.type(U'q');
	k.s.type(U'\u00e9');
	k.s.r.frame();
	// The text is held as UTF-8: the second typed character takes two bytes, and cancel removes
	// both characters at once.
	EXPECT_EQ(m.search_text(), "q\xc3\xa9");
	k.s.r.tap(ui::UI_CANCEL);
	k.s.r.frame();
	k.s.r.frame();
	EXPECT_EQ(k.s.r.top(), &m);
	EXPECT_EQ(m.search_text(), "");
	EXPECT_NE(k.listed(), ranking);
	EXPECT_EQ(distinct(k.listed()), 15U);

	// with an empty text cancel closes the special main menu and the program
	k.s.r.tap(ui::UI_CANCEL);
	k.s.r.frame();
	EXPECT_EQ(k.s.r.top(), nullptr);
	EXPECT_TRUE(k.s.r.machine().exit_pending());
}

TEST(SimpleChooser, AuditDecidesWhetherTheSystemStarts)
{
	{
		chooser_rig k;
		k.s.dir.mkdir("roms/optonly");
		k.open();
		k.select("optonly");
		k.s.r.tap(ui::UI_SELECT);
		k.s.r.frame();
		// One entry means the audit ran once, for the selected system. It is read from the rig
		// because the chooser has already left the stack.
		EXPECT_EQ(k.audited, (std::vector<std::string>{ "optonly" }));
		EXPECT_EQ(k.s.r.top(), nullptr);
		EXPECT_TRUE(k.s.r.machine().hard_reset_pending());
	}

	for (media_auditor::summary failed : { media_auditor::NOTFOUND, media_auditor::INCORRECT })
	{
		chooser_rig k;
		k.s.dir.mkdir("roms/cdimono1");
		k.s.dir.mkdir("roms/romless");
		probe_chooser &m = k.open(true, "cdimono1");
		m.summary = failed;
		k.select("cdimono1");
		k.s.r.tap(ui::UI_SELECT);
		k.s.r.frame();
		EXPECT_EQ(k.s.r.top(), &m);
		EXPECT_TRUE(m.audit_error());
		EXPECT_FALSE(k.s.r.machine().hard_reset_pending());
		k.s.r.frame();
		EXPECT_EQ(static_cast<const game_driver *>(m.selection_ref())->name, std::string("cdimono1"));
		// the red box is drawn over the menu
		bool red = false;
		// The components are floats, so the test accepts a narrow range around alpha 0.94 and red
		// 0.70 instead of exact values.
		for (const auto *quad : k.s.r.quads())
			if (quad->color.a > 0.93f && quad->color.a < 0.95f && quad->color.r > 0.69f && quad->color.r < 0.71f && quad->color.g < 0.01f)
				red = true;
		EXPECT_TRUE(red);

		// the next event only takes the box away
		k.s.type(U'x');
		EXPECT_FALSE(m.audit_error());
		EXPECT_EQ(m.search_text(), "cdimono1");
		EXPECT_EQ(k.s.r.top(), &m);
		k.s.type(U'x');
		EXPECT_EQ(m.search_text(), "cdimono1x");
	}
}

TEST(SimpleChooser, NoAvailableSystemShowsOnlyTheNoSystemsBox)
{
	chooser_rig k;
	// The folder is not empty, but the archive matches no system in the table.
	k.s.dir.write("roms/nosuch.zip", "x");
	probe_chooser &m = k.open();
	EXPECT_TRUE(m.no_systems());
	EXPECT_EQ(k.texts(), (std::vector<std::string>{ "Configure Options", "Exit" }));
	// Exit leaves the program from the special main menu
	m.set_selected_index(1);
	k.s.r.tap(ui::UI_SELECT);
	k.s.r.frame();
	EXPECT_EQ(k.s.r.top(), nullptr);
	EXPECT_TRUE(k.s.r.machine().exit_pending());
}

TEST(SimpleChooser, ConfigureOptionsReturnsWithTheFirstItemSelected)
{
	chooser_rig k;
	k.s.dir.mkdir("roms/cdimono1");
	k.s.dir.mkdir("roms/cdi910");
	probe_chooser &m = k.open();
	// Two systems fill rows 0 and 1 and the separator row 2, which leaves row 3 for Configure
	// Options.
	m.set_selected_index(3);
	ASSERT_EQ(m.selection_ref(), ref(1));
	k.s.r.tap(ui::UI_SELECT);
	k.s.r.frame();
	EXPECT_NE(dynamic_cast<ui::menu_simple_game_options *>(k.s.r.top()), nullptr);
	k.s.leave();
	k.s.r.frame();
	EXPECT_EQ(k.s.r.top(), &m);
	EXPECT_EQ(m.selected_index(), 0);
}

TEST(SimpleChooser, ForceGameSelectMakesItTheOnlyMenu)
{
	// the program's own systems, none of them on the empty ROM folder
	settings_rig s;
	s.dir.mkdir("roms");
	s.emu().set_value("rompath", s.dir.at("roms"), 151);
	s.emu().set_system_name(std::string("cdimono1"));
	// Puts another menu on the stack first, so that the null parent checked below shows it was
	// removed and not just covered.
	s.r.push();
	s.r.frame();
	ASSERT_NE(s.r.top(), nullptr);
	ui::simple_menu_select_game::force_game_select(s.r.ui(), s.r.container());
	auto *const chooser = dynamic_cast<ui::simple_menu_select_game *>(s.r.top());
	ASSERT_NE(chooser, nullptr);
	EXPECT_EQ(chooser->parent(), nullptr);
	EXPECT_TRUE(chooser->is_special_main_menu());
	EXPECT_TRUE(s.r.machine().paused());
	EXPECT_EQ(chooser->search_text(), "cdimono1");
	s.r.frame();
	EXPECT_TRUE(chooser->no_systems());
}
