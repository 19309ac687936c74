// The media audit menu over the selector: its items, the progress and the
// cancel, and the file a complete audit writes.
#include "frontend/ui/selector/auditmenu.h"

#include "frontend/ui/support/audit_runners.h"
#include "selgame_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using sgtest::selector_rig;

// The constructor opens the selector, so sel already lies beneath when audit() pushes its menu.
// The tests tell that an audit is over, finished or cancelled, by sel being the top menu again.
struct audit_rig : selector_rig
{
	audit_rig()
	{
		sel = &open();
	}

	// the audit menu on top, its audit given
	ui::menu_audit &audit(ui::media_audit_run::audit_function &&fn, unsigned workers = 4)
	{
		auto made = std::make_unique<ui::menu_audit>(r.ui(), r.container(), *list, std::make_unique<sltest::pool_runner>(workers), std::move(fn));
		// The reference is taken before made is moved into the stack, which owns the menu from
		// then on. Once the menu has left the stack a test may still compare the address, as the
		// waiting loops do, but not read through it.
		ui::menu_audit &result = *made;
		r.state().stack_push(std::move(made));
		r.frame();
		return result;
	}

	// Writes the flag both ways: a system missing from names becomes unavailable, so an empty list
	// clears every record.
	void set_present(const std::vector<std::string> &names)
	{
		for (ui_system_info &info : list->records())
			info.media_present = std::find(names.begin(), names.end(), info.driver->name) != names.end();
	}

	std::vector<std::string> items(ui::menu &m)
	{
		std::vector<std::string> out;
		for (const ui::menu_item &item : m.items())
			out.push_back(item.text);
		return out;
	}

	std::string file() { return dir.read("ui/" + ui::available_systems_file_name()); }
	bool has_file() { return dir.exists("ui/" + ui::available_systems_file_name()); }

	sgtest::probe_selector *sel = nullptr;
};

TEST(audit_menu, ItemsOffered)
{
	audit_rig s;
	const unsigned total = unsigned(s.list->sorted().size());
	const std::string all = "Audit media for all " + std::to_string(total) + " machines";
	struct { std::vector<std::string> present; bool both; } const cases[] = {
		{ { }, false },
		{ { "cdimono1", "cdi910" }, true },
	};
	for (const auto &c : cases)
	{
		s.set_present(c.present);
		ui::menu_audit &m = s.audit([] (const ui_system_info &) { return true; });
		const std::vector<std::string> texts = s.items(m);
		if (c.both)
		{
			ASSERT_GE(texts.size(), 2u);
			// Two systems are marked present, so total - 2 remain, and this shorter audit comes
			// ahead of the one for all machines.
			EXPECT_EQ(texts[0], "Audit media for " + std::to_string(total - 2) + " machines marked unavailable");
			EXPECT_EQ(texts[1], all);
		}
		else
		{
			EXPECT_EQ(texts[0], all);
			EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [] (const std::string &t) { return t.find("unavailable") != std::string::npos; }), 0);
		}
		EXPECT_EQ(texts.back(), "Return to Previous Menu");
		s.r.state().stack_pop();
		s.r.frame();
	}
	// every one available
	std::vector<std::string> every;
	for (const ui_system_info &info : s.list->sorted())
		every.emplace_back(info.driver->name);
	s.set_present(every);
	ui::menu_audit &m = s.audit([] (const ui_system_info &) { return true; });
	EXPECT_EQ(s.items(m)[0], all);
	EXPECT_EQ(m.prompt(), "Results will be saved to " + ui::available_systems_file_name());
}

TEST(audit_menu, UnavailableOnlyCountsAndCancelTwiceGoesOn)
{
	audit_rig s;
	s.set_present({ "cdimono1", "cdi910" });
	const unsigned unavailable = unsigned(s.list->sorted().size()) - 2;
	sltest::gate go_on;
	std::atomic<int> calls{ 0 };
	// The count goes up before the wait, and the closed gate keeps the workers inside this call.
	// The audit therefore cannot finish during the key presses below, which would remove the menu
	// under test.
	ui::menu_audit &m = s.audit([&] (const ui_system_info &) { ++calls; go_on.wait(); return true; });
	s.r.tap(ui::UI_SELECT); // the first item: the unavailable ones
	s.r.frame();
	ASSERT_EQ(m.phase(), 1);
	EXPECT_EQ(m.shown_total(), unavailable);
	EXPECT_LE(m.shown_counter(), m.shown_total());

	s.r.tap(ui::UI_CANCEL);
	s.r.frame();
	EXPECT_EQ(m.phase(), 2);
	s.r.tap(ui::UI_CANCEL);
	s.r.frame();
	EXPECT_EQ(m.phase(), 1) << "back to the progress";
	EXPECT_EQ(s.r.top(), &m);

	go_on.open();
	for (int i = 0; i < 1000 && s.r.top() == &m; ++i)
		s.r.frame();
	EXPECT_EQ(s.r.top(), s.sel);
	// Equality shows that the withdrawn cancel neither dropped systems nor had some audited twice.
	EXPECT_EQ(calls.load(), int(unavailable));
	EXPECT_TRUE(s.has_file());
}

TEST(audit_menu, ConfirmedCancelWritesNothing)
{
	audit_rig s;
	s.sel->select("cdi910");
	s.r.frame();
	const std::size_t items = s.sel->items().size();
	const int selected = s.sel->selected_index();
	std::atomic<bool> release{ false };
	ui::menu_audit &m = s.audit([&] (const ui_system_info &) {
		while (!release.load())
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		return true;
	}, 1);
	s.r.tap(ui::UI_SELECT);
	s.r.frame();
	ASSERT_EQ(m.phase(), 1);
	s.r.tap(ui::UI_CANCEL);
	s.r.frame();
	s.r.tap(ui::UI_SELECT);
	s.r.frame();
	// Released only after the confirmation; earlier, the single worker could run through the list
	// and the audit would complete and write its file.
	release = true;
	for (int i = 0; i < 100 && s.r.top() != s.sel; ++i)
		s.r.frame();
	ASSERT_EQ(s.r.top(), s.sel);
	EXPECT_FALSE(s.has_file());
	// A cancelled audit leaves the selector as it was, whereas a completed one puts the selection
	// back to 0.
	EXPECT_EQ(s.sel->items().size(), items);
	EXPECT_EQ(s.sel->selected_index(), selected);
}

TEST(audit_menu, CompletedAuditWritesTheFileAndResetsTheSelector)
{
	audit_rig s;
	s.sel->select("cdi910");
	s.r.frame();
	// Without a selection away from the first row, the check for index 0 further down would hold
	// even if nothing had been reset.
	ASSERT_NE(s.sel->selected_index(), 0);
	ui::menu_audit &m = s.audit([] (const ui_system_info &info) {
		const std::string name = info.driver->name;
		return name == "cdimono1" || name == "romless" || name == "cdi220";
	});
	// nothing is available yet: the first item audits every system
	ASSERT_EQ(m.unavailable_count(), s.list->sorted().size());
	s.r.tap(ui::UI_SELECT);
	s.r.frame();
	(void)m;
	for (int i = 0; i < 1000 && s.r.top() != s.sel; ++i)
		s.r.frame();
	ASSERT_EQ(s.r.top(), s.sel);

	// in display order
	std::string expected = "#\n# UI INFO " + std::string(emulator_info::get_bare_build_version()) + "\n#\n\n";
	for (const ui_system_info &info : s.list->sorted())
		if (info.media_present)
			expected += std::string(info.driver->name) + "\n";
	std::string written = s.file();
	if (written.rfind("\xef\xbb\xbf", 0) == 0)
		written.erase(0, 3);
	EXPECT_EQ(written, expected);
	// The expected text is built from the flags the audit left, so an audit that marked nothing
	// would still match it; this line demands a name that must be there.
	EXPECT_NE(expected.find("cdi220\n"), std::string::npos);
	s.r.frame();
	EXPECT_EQ(s.sel->selected_index(), 0);

	// and the next selector reads it back
	s.close();
	// With the flags cleared, a true one after open() must have come from the written file.
	for (ui_system_info &info : s.list->records())
		info.media_present = false;
	s.open();
	EXPECT_TRUE(s.record("cdimono1").media_present);
	EXPECT_FALSE(s.record("cdi910").media_present);
}

TEST(audit_menu, MachineExitWithAnAuditRunning)
{
	audit_rig s;
	sltest::gate first;
	std::atomic<int> calls{ 0 };
	s.audit([&] (const ui_system_info &) {
		// The increment is atomic, so exactly one worker sees 1 and opens the gate, and the test
		// goes on with a worker inside the audit.
		if (++calls == 1)
			first.open();
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
		return true;
	}, 2);
	s.r.tap(ui::UI_SELECT);
	s.r.frame();
	first.wait();
	// the UI manager's exit takes the menus, and with them the workers
	s.r.ui().exit();
	// A call lasts about 2 ms, so a worker still alive would raise the count within the 5 ms that
	// follow.
	const int after = calls.load();
	std::this_thread::sleep_for(std::chrono::milliseconds(5));
	EXPECT_EQ(calls.load(), after);
}

} // namespace
