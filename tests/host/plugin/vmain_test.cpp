// The front-end start through vmain: exit codes and their messages, the
// option set kept between starts, and the tables it is built from.
#include "start_fixture.h"

#include "emu/machine/emuopts.h"
#include "emu/main.h"
#include "frontend/clifront.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/selector/selgame.h"
#include "frontend/ui/selector/simpleselgame.h"
#include "frontend/ui/ui.h"
#include "host/plugin/retro_osd.h"

#include <cstring>

namespace {

using vmain_test = start_test;

// Counts the rows by walking to the terminator. A row without a name ends the count only if it is
// not a HEADER, so headings are part of the result. The table must end with such a row, or the
// walk runs past it.
int rows(const options_entry *table)
{
	int n = 0;
	while (table[n].name || table[n].type == core_options::option_type::HEADER)
		++n;
	return n;
}

TEST_F(vmain_test, EmptySystemStartsWithTheSelectorTheUiOptionAsks)
{
	// the chooser "ui" asks for is the paused special main menu, alone on
	// the stack
	struct { std::vector<std::string> args; bool full; } const cases[] = {
		{ { "-nothrottle" }, true },
		{ { "-nothrottle", "-ui", "simple" }, false },
	};
	// Option values outlive retro_finish, so each round ends with reset_options; a ui value given
	// in one round would otherwise still be set in the next start.
	for (auto const &c : cases)
	{
		ASSERT_EQ(start(c.args), 0) << log_text();
		vorn_machine_manager *const manager = vorn_machine_manager::instance();
		ASSERT_NE(manager, nullptr);
		EXPECT_EQ(retro_manager, manager);
		ASSERT_NE(manager->machine(), nullptr);
		EXPECT_STREQ(manager->machine()->system().name, "___empty");
		ASSERT_NE(manager->ui(), nullptr);
		ui::menu *const top = ui::menu::get_global_state(*manager->ui()).topmost_menu();
		ASSERT_NE(top, nullptr);
		// Both casts are checked in both rounds: with full set the first must succeed and the
		// second give null, otherwise the reverse. A menu of some third class fails either way.
		EXPECT_EQ(dynamic_cast<ui::menu_select_game *>(top) != nullptr, c.full);
		EXPECT_EQ(dynamic_cast<ui::simple_menu_select_game *>(top) != nullptr, !c.full);
		EXPECT_TRUE(top->is_special_main_menu());
		EXPECT_EQ(top->parent(), nullptr);
		EXPECT_TRUE(manager->machine()->paused());
		EXPECT_EQ(manager->ui()->forced_menu(), nullptr);
		retro_finish();
		EXPECT_EQ(vorn_machine_manager::instance(), nullptr);
		EXPECT_EQ(retro_manager, nullptr);
		reset_options();
	}
}

TEST_F(vmain_test, FailuresEndWithTheirCodeAndMessage)
{
	// The matches field tells whether the list of near names is logged as well: "nosuch" and
	// "cdi*" both end with 5, but the pattern gets no list.
	struct
	{
		std::vector<std::string> args;
		int code;
		const char *message;
		bool matches;
	} const cases[] = {
		{ { "-bogus" }, 6, "Error: unknown option: -bogus", false },
		{ { "nosuch" }, 5, "Unknown system 'nosuch'", true },
		{ { "cdi*" }, 5, "Unknown system 'cdi*'", false },
		{ { "-plugin", "x" }, 3, "Fatal error: Could not load plugin: x", false },
		{ { "-noplugin", "y" }, 3, "Fatal error: Unknown plugin: y", false },
		{ { "-console" }, 3, "Fatal error: Console plugin not found.", false },
		{ { "-listxml", "nomatch" }, 5, "No matching machines found for 'nomatch'", false },
	};
	for (auto const &c : cases)
	{
		// The host keeps its records from round to round. Without the clearing, the list logged
		// for "nosuch" would still be there when "cdi*" expects none.
		host.logs.clear();
		host.messages.clear();
		EXPECT_EQ(start(c.args), c.code) << c.args[0];
		EXPECT_TRUE(logged_part(RETRO_LOG_ERROR, c.message)) << c.args[0] << "\n" << log_text();
		EXPECT_EQ(logged_part(RETRO_LOG_ERROR, "approximately matches"), c.matches) << c.args[0];
		// front() needs an element, so an empty list ends the test here.
		ASSERT_FALSE(host.messages.empty()) << c.args[0];
		EXPECT_EQ(host.messages.front().second, 300u);
		// a raised start leaves no manager and no machine behind
		EXPECT_EQ(vorn_machine_manager::instance(), nullptr) << c.args[0];
		EXPECT_EQ(retro_manager, nullptr);
		EXPECT_EQ(retro_global_machine, nullptr);
		reset_options();
	}
}

TEST_F(vmain_test, NearMatchesListTheClosestSystems)
{
	EXPECT_EQ(start({ "cdimono" }), 5);
	std::string listing;
	// The error may arrive in several log calls. Joining them in order lets the search find a
	// heading that spans calls.
	for (auto const &[level, text] : host.logs)
		if (level == RETRO_LOG_ERROR)
			listing += text;
	EXPECT_NE(listing.find("\n\"cdimono\" approximately matches the following\nsupported machines (best match first):\n\n"), std::string::npos) << listing;
	EXPECT_NE(listing.find("cdimono1"), std::string::npos) << listing;
}

TEST_F(vmain_test, HostVerbRunsWithoutAMachine)
{
	::testing::internal::CaptureStdout();
	int const code = start({ "-listnetwork" });
	std::string const out = ::testing::internal::GetCapturedStdout();
	EXPECT_EQ(code, 0);
	// The verb's answer goes to the host's log, so nothing may reach the captured stdout.
	EXPECT_EQ(out, "");
	EXPECT_TRUE(logged_part(RETRO_LOG_INFO, "Network is not supported in this build\n")) << log_text();
	EXPECT_EQ(retro_global_machine, nullptr);
	// the verb's start never recorded the manager; the teardown frees it anyway
	trace_recorder trace;
	::testing::internal::CaptureStdout();
	retro_finish();
	EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
	EXPECT_EQ(trace.text, "retro_finish begin\nretro_finish end\n");
	EXPECT_EQ(vorn_machine_manager::instance(), nullptr);
}

TEST_F(vmain_test, SecondStartKeepsTheValuesOfTheFirst)
{
	// Only this start names autoboot_delay. No reset_options follows, so the 7 read after the
	// second start must have come through retro_finish.
	ASSERT_EQ(start({ "-nothrottle", "-autoboot_delay", "7" }), 0);
	retro_osd_interface *const first_osd = retro_global_osd;
	retro_finish();
	// the front end's rows are added again; the value stays
	ASSERT_EQ(start({ "-nothrottle" }), 0) << log_text();
	EXPECT_EQ(retro_global_options().int_value("autoboot_delay"), 7);
	EXPECT_NE(retro_global_osd, nullptr);
	(void)first_osd;
}

TEST_F(vmain_test, OptionTablesAndDefaults)
{
	// Headings are in both counts, so adding one to a table changes its number here just as a new
	// option does.
	EXPECT_EQ(rows(retro_options::s_option_entries), 37);
	EXPECT_EQ(rows(cli_option_entries), 27);
	EXPECT_STREQ(retro_global_options().value("inipath"), "$HOME/.tulk;.;ini");
	EXPECT_STREQ(retro_global_options().value("scalemode"), "none");
	EXPECT_STREQ(retro_global_options().value("joy_idx8"), "auto");
	EXPECT_EQ(std::string(emulator_info::get_build_version()), std::string(emulator_info::get_bare_build_version()) + " (vazaziza)");
	EXPECT_FALSE(emulator_info::standalone());

	// "lx" is the short name of the XML listing verb
	::testing::internal::CaptureStdout();
	const int code = start({ "-lx", "cdimono1" });
	const std::string xml = ::testing::internal::GetCapturedStdout();
	EXPECT_EQ(code, 0) << log_text();
	// The command is stored under the verb's full name, although the start was given the short
	// one.
	EXPECT_EQ(retro_global_options().command(), "listxml");
	// rfind from position 0 can match at the very start or not at all, so this checks a prefix.
	EXPECT_EQ(xml.rfind("<?xml version=\"1.0\"?>\n", 0), 0U) << xml.substr(0, 100);
}

TEST_F(vmain_test, StartMessagesReachTheHostOnlyDuringTheStart)
{
	ASSERT_EQ(start({ "-nothrottle" }), 0);
	// Whatever the start left is dropped, so the empty messages below speak for the two prints
	// alone.
	host.logs.clear();
	host.messages.clear();
	::testing::internal::CaptureStdout();
	osd_printf_info("after the start\n");
	osd_printf_error("an error after the start\n");
	std::string const out = ::testing::internal::GetCapturedStdout();
	// the platform object's handler logs it, and shows nothing on screen
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, "after the start\n"));
	EXPECT_TRUE(host.logged(RETRO_LOG_ERROR, "an error after the start\n"));
	EXPECT_TRUE(host.messages.empty());
	EXPECT_EQ(out, "");
}

} // anonymous namespace
