// The cheat engine: loading cheat files with their messages and limits,
// saving them back, stepping cheats, the per-frame scripts and the output
// lines.
#include "frontend/cheat.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/state/save_machine_fixture.h"

#include "cheat_fixture.h"
#include "frontend_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

// Drives the cheat engine from file to screen: XML files are written into a temporary folder,
// loaded while a test machine starts, stepped through their states and run by frame notifications.
// The fixture cheat_test owns the rig with its machine and the manager made on it; start() builds
// both, make() reloads the files into the same manager, and frame() announces one frame. Results
// are read back from the CPU's address space, the output lines, the captured channels, the popups
// and the saved output.xml. The manager refers to the rig's machine, so it has to be destroyed
// before the rig.
DEFINE_DEVICE_TYPE(CHEAT_TEST_CPU, cheattest::test_cpu, "cheat_test_cpu", "Cheat Test CPU")

namespace {

// The tag "maincpu" is the name used by the cheat expressions (maincpu.pb@0) and by cpu(), so
// renaming it here breaks both.
void add_cpu(machine_config &config, device_t &)
{
	config.device_add("maincpu", CHEAT_TEST_CPU, 0);
}

// Adds an image device tagged "cdrom" to the same CPU, for the test that picks the cheat file name
// with an image mounted.
void add_cpu_and_image(machine_config &config, device_t &root)
{
	add_cpu(config, root);
	config.device_add("cdrom", SAVE_TEST_IMAGE, 0);
}

// Uses a bare manager on a machine that is not started and a cheat path that does not exist, so
// reloading, enabling and stepping a frame all have to cope with an empty list.
TEST(cheat_manager_test, inert_with_cheat_off_and_on)
{
	for (const char *cheat : { "0", "1" })
	{
		SCOPED_TRACE(cheat);
		const bool on = cheat[0] == '1';
		emu_options options;
		options.set_value("cheat", cheat, 151);
		options.set_value("cheatpath", "/nonexistent/kiro/cheats", 151);
		const machine_config config(driver_list::driver(driver_list::find("cdimono1")), options);
		running_machine machine(config);
		int frames = 0;
		machine.add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate([&frames] () { ++frames; }));

		// The callables supply the row count and the height of one line. At a height of 1/30, 30
		// lines are in use while 60 are allotted. Being declared after the machine, the manager is
		// also destroyed before it.
		cheat_manager cheats(machine, { [] { return 30; }, [] { return 1.0f / 30; } });
		EXPECT_EQ(&cheats.machine(), &machine);
		EXPECT_EQ(cheats.enabled(), on);
		EXPECT_EQ(cheats.output_line_count(), on ? 60U : 0U);
		EXPECT_TRUE(cheats.entries().empty());
		EXPECT_EQ(cheats.symbols().find("frame") != nullptr, on);
		cheats.reload();
		cheats.set_enable(false);
		EXPECT_FALSE(cheats.enabled());
		cheats.set_enable(true);
		// The option wins over the call: with "0" the manager stays disabled even after
		// set_enable(true), with "1" it comes back on.
		EXPECT_EQ(cheats.enabled(), on);
		EXPECT_TRUE(cheats.entries().empty());

		// the manager's frame step runs after the test's own notifier
		machine.call_notifiers(MACHINE_NOTIFY_FRAME);
		EXPECT_EQ(frames, 1);
		EXPECT_EQ(cheats.frame_count(), on ? 1U : 0U);
		EXPECT_EQ(cheats.lines_in_use(), on ? 30 : 0);
	}
	EXPECT_EQ(cheat_manager::CHEAT_VERSION, 1);
}

// Each test writes its files first, then calls start(), because the first load happens while the
// machine starts.
class cheat_test : public fetest::temp_tree
{
protected:
	// the machines write their configuration into the working folder: the
	// test's own folder
	void SetUp() override
	{
		temp_tree::SetUp();
		saved_cwd = std::filesystem::current_path();
		std::filesystem::current_path(root);
	}
	void TearDown() override
	{
		// The order matters: the manager goes before the machine it refers to, and the working
		// folder is left before the base class tears down its tree.
		cheats.reset();
		rig.reset();
		std::filesystem::current_path(saved_cwd);
		temp_tree::TearDown();
	}

	// a started machine named "testsys" with cheats on along "cheats"
	cheat_manager &start(game_driver::machine_creator_wrapper devices = &add_cpu, const char *cheatpath = nullptr, const char *system = "testsys")
	{
		// A second call replaces the earlier machine, so the old manager is dropped first, as in
		// TearDown.
		cheats.reset();
		rig.reset();
		// The local name hides the method path(), hence the explicit this. A null cheatpath
		// selects the "cheats" folder of the test's own tree; several folders can be given,
		// separated by semicolons.
		const std::string path = cheatpath ? std::string(cheatpath) : this->path("cheats");
		// The path is captured by value, so the option setter stays valid whenever the rig calls
		// it.
		rig = std::make_unique<savetest::machine_rig>(devices, 0, system, [path] (emu_options &o) {
			o.set_value("cheat", "1", 151);
			o.set_value("cheatpath", path, 151);
		});
		// The hook has to be in place before the rig starts, since starting is what calls it and
		// fills the cheats member that is dereferenced below.
		hook_manager();
		EXPECT_TRUE(rig->start());
		return *cheats;
	}
	// the manager is made where the front end makes it, while the machine
	// starts; later loads reload it
	void hook_manager()
	{
		// Other hook names are ignored. The two inner lambdas read rows and height through this on
		// every call, so a test can change the members between frames and the manager sees the new
		// values. The hook belongs to this rig's manager, so a new rig needs a new one.
		rig->manager->on_hook = [this] (const char *name, running_machine &machine) {
			if (std::string_view(name) == "load_cheatfiles")
				cheats = std::make_unique<cheat_manager>(machine, cheat_manager::ui_access{ [this] { return rows; }, [this] { return height; } });
		};
	}
	// Loads changed files without building a new machine. start() or a hooked rig must have made
	// the manager before.
	cheat_manager &make()
	{
		cheats->reload();
		return *cheats;
	}

	// one file of cheats in the "vorncheat" root
	void cheat_file(const std::string &rel, const std::string &body, const char *version = "1")
	{
		write(rel, std::string("<?xml version=\"1.0\"?>\n<vorncheat version=\"") + version + "\">\n" + body + "</vorncheat>\n");
	}

	// The titles in list order, which is also the load order, so one comparison checks both
	// content and order.
	std::vector<std::string> descriptions() const
	{
		std::vector<std::string> result;
		for (const auto &cheat : cheats->entries())
			result.push_back(cheat->description());
		return result;
	}

	// The checked at() throws on a bad index, so a list that came out too short ends the test with
	// an exception.
	cheat_entry &cheat(std::size_t index) { return *cheats->entries().at(index); }
	cheattest::test_cpu &cpu() { return rig->device<cheattest::test_cpu>("maincpu"); }
	address_space &program() { return static_cast<device_memory_interface &>(cpu()).space(0); }
	// Announces a frame without running the machine; the manager answers by running the scripts of
	// running cheats and refreshing the output lines.
	void frame() { rig->machine->call_notifiers(MACHINE_NOTIFY_FRAME); }

	// Starting values give 30 lines in use; tests vary the height to change that number.
	int rows = 30;
	float height = 1.0f / 30;
	std::unique_ptr<savetest::machine_rig> rig;
	std::unique_ptr<cheat_manager> cheats;
	std::filesystem::path saved_cwd;
};

// Puts a faulty cheat between two good ones and checks that the neighbours survive and that
// exactly one error is reported, with the right line.
TEST_F(cheat_test, one_cheat_faults_drop_only_that_cheat)
{
	struct fault_case
	{
		const char *cheat;
		const char *message;
	};
	const fault_case cases[] = {
		{ "<cheat>\n</cheat>", "testsys.xml(4): empty or missing desc attribute on cheat\n" },
		{ "<cheat desc=\"x\" tempvariables=\"0\"/>", "testsys.xml(4): invalid tempvariables attribute (0)\n" },
		{ "<cheat desc=\"x\" tempvariables=\"-1\"/>", "testsys.xml(4): invalid tempvariables attribute (-1)\n" },
		{ "<cheat desc=\"x\" tempvariables=\"2000000000\"/>", "testsys.xml(4): invalid tempvariables attribute (2000000000)\n" },
		{ "<cheat desc=\"x\">\n<parameter>\n<item value=\"1\"></item>\n</parameter></cheat>", "testsys.xml(6): item is missing text\n" },
		{ "<cheat desc=\"x\">\n<parameter>\n<item>one</item>\n</parameter></cheat>", "testsys.xml(6): item is value\n" },
		{ "<cheat desc=\"x\">\n<script state=\"walk\"/></cheat>", "testsys.xml(5): invalid script state 'walk'\n" },
		{ "<cheat desc=\"x\">\n<script>\n<output format=\"a\" align=\"middle\"/></script></cheat>", "testsys.xml(6): invalid alignment 'middle' specified\n" },
		{ "<cheat desc=\"x\">\n<script>\n<action/></script></cheat>", "testsys.xml(6): missing expression in action tag\n" },
		{ "<cheat desc=\"x\">\n<script>\n<action>1 +</action></script></cheat>", nullptr },
		{ "<cheat desc=\"x\">\n<script>\n<action>(1</action></script></cheat>", "testsys.xml(6): error parsing cheat expression \"(1\" (unbalanced parentheses)\n" },
		{ "<cheat desc=\"x\">\n<script>\n<action condition=\"xyz\">1</action></script></cheat>", "testsys.xml(6): error parsing cheat expression \"xyz\" (unknown symbol)\n" },
		{ "<cheat desc=\"x\">\n<script>\n<output/></script></cheat>", "testsys.xml(6): missing format in output tag\n" },
		{ "<cheat desc=\"x\">\n<script>\n<output format=\"%q\"/></script></cheat>", "testsys.xml(6): invalid format specification \"%q\"\n" },
		{ "<cheat desc=\"x\">\n<script>\n<output format=\"%d %d\">\n<argument>1</argument><argument>2</argument><argument>3</argument></output></script></cheat>",
				"testsys.xml(6): too many arguments provided (3) for format \"%d %d\"\n" },
		{ "<cheat desc=\"x\">\n<script>\n<output format=\"%d %d\">\n<argument>1</argument></output></script></cheat>",
				"testsys.xml(6): not enough arguments provided (1) for format \"%d %d\"\n" },
		{ "<cheat desc=\"x\">\n<script>\n<output format=\"%d\">\n<argument></argument></output></script></cheat>", "testsys.xml(7): missing expression in argument tag\n" },
		{ "<cheat desc=\"x\">\n<script>\n<output format=\"%d\">\n<argument>)</argument></output></script></cheat>",
				"testsys.xml(7): error parsing cheat expression \")\" (unbalanced parentheses)\n" },
	};
	for (const fault_case &c : cases)
	{
		SCOPED_TRACE(c.cheat);
		cheat_file("cheats/testsys.xml", std::string("<cheat desc=\"before\"/>\n") + c.cheat + "\n<cheat desc=\"after\"/>\n");
		// A fresh capture for each case keeps earlier messages out of the count below.
		fetest::capture out;
		// The first case starts the machine, and the later ones reload on it, so this also shows
		// that an error leaves nothing behind for the next load.
		if (!rig)
			start();
		else
			make();
		const std::vector<std::string> errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		if (!c.message)
		{
			// a text that parses is kept: only running it fails
			EXPECT_EQ(descriptions(), (std::vector<std::string>{ "before", "x", "after" }));
			EXPECT_TRUE(errors.empty());
			continue;
		}
		EXPECT_EQ(descriptions(), (std::vector<std::string>{ "before", "after" }));
		ASSERT_EQ(errors.size(), 1U);
		// The expected texts already end in a newline and the captured message carries a second
		// one, so one more is added here.
		EXPECT_EQ(errors[0], std::string(c.message) + "\n");
	}
}

// Unlike a fault within one cheat, a fault of the file as a whole discards the complete list,
// including cheats already loaded from earlier files.
TEST_F(cheat_test, whole_file_faults_empty_the_list)
{
	// The third case has no version at all and the fourth has version 2; both are refused, at the
	// line of the root element, which a blank line moves from 2 to 3.
	const struct { const char *text; const char *message; } cases[] = {
		{ "<?xml version=\"1.0\"?>\n<vorncheat version=\"1\">\n<cheat desc=\"a&\"/>\n</vorncheat>\n", "testsys.xml(3): error parsing XML (" },
		{ "<?xml version=\"1.0\"?>\n<other/>\n", "testsys.xml: missing vorncheatnode node\n" },
		{ "<?xml version=\"1.0\"?>\n<vorncheat>\n<cheat desc=\"a\"/></vorncheat>\n", "testsys.xml(2): Invalid cheat XML file: unsupported version\n" },
		{ "<?xml version=\"1.0\"?>\n\n<vorncheat version=\"2\">\n<cheat desc=\"a\"/></vorncheat>\n", "testsys.xml(3): Invalid cheat XML file: unsupported version\n" },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.text);
		// Clears the folder of the previous case, so that the check for output.xml further down
		// concerns this load alone.
		std::filesystem::remove_all(root / "cheats");
		// earlier files of the path load first, later ones are not read
		cheat_file("cheats/testsys.xml", "<cheat desc=\"earlier\"/>\n");
		write("cheats/cheat/testsys.xml", c.text);
		cheat_file("more/cheat/testsys.xml", "<cheat desc=\"later\"/>\n");
		fetest::capture out;
		// The folders themselves are searched before their "cheat" subfolders, so the good file in
		// "cheats" loads first, then the broken one, and the one under "more" would be last.
		start(&add_cpu, (path("cheats") + ";" + path("more")).c_str());
		EXPECT_TRUE(cheats->entries().empty());
		const std::vector<std::string> errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(errors.size(), 1U);
		// Only the beginning is compared, because the XML case goes on with the parser's own
		// description after the opening bracket.
		EXPECT_EQ(errors[0].substr(0, std::strlen(c.message)), c.message);
		// A failed load must not write a saved file, which would otherwise hold an empty list.
		EXPECT_FALSE(exists("cheats/output.xml"));
	}
}

TEST_F(cheat_test, search_path_order_and_warnings)
{
	cheat_file("a/testsys.xml", "<cheat desc=\"a\"/>\n");
	cheat_file("b/testsys.xml", "<cheat desc=\"b\"/>\n");
	cheat_file("a/cheat/testsys.xml", "<cheat desc=\"a/cheat\"/>\n");
	cheat_file("b/cheat/testsys.xml",
			"<cheat desc=\"w\">\n"
			"<comment>one</comment>\n"
			"<comment>two</comment>\n"
			"<parameter min=\"1\"/>\n"
			"<parameter min=\"2\"/>\n"
			"<script state=\"run\"><action>1</action></script>\n"
			"<script state=\"run\"><action>2</action></script>\n"
			"<script state=\"off\"><action>1</action><flash/></script>\n"
			"<script state=\"off\"><action>2</action></script>\n"
			"</cheat>\n");
	fetest::capture out;
	start(&add_cpu, (path("a") + ";" + path("b")).c_str());
	EXPECT_EQ(descriptions(), (std::vector<std::string>{ "a", "b", "a/cheat", "w" }));
	// The warnings come in file order and do not stop the load. For repeated nodes the first one
	// counts, as the comment "one" and the minimum 1 show below.
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING), (std::vector<std::string>{
			"testsys.xml(5): only one comment node is retained; ignoring additional nodes\n",
			"testsys.xml(7): only one parameter node allowed; ignoring additional nodes\n",
			"testsys.xml(9): only one on script allowed; ignoring additional scripts\n",
			"testsys.xml(10): unknown script item 'flash' will be lost if saved\n",
			"testsys.xml(11): only one on script allowed; ignoring additional scripts\n" }));
	EXPECT_EQ(cheat(3).comment(), "one");
	EXPECT_EQ(cheat(3).parameter()->minimum(), 1U);
	// everything loaded is written back, in list order
	EXPECT_NE(read("a/output.xml").find("desc=\"a\""), std::string::npos);
	// The closing quote in the search text keeps desc="a" from matching "a/cheat". The output goes
	// to the first folder of the search path.
	EXPECT_LT(read("a/output.xml").find("desc=\"b\""), read("a/output.xml").find("desc=\"a/cheat\""));
}

// Checks how conversions in a format are matched with argument values, where one argument can
// supply several values through its count.
TEST_F(cheat_test, argument_and_format_limits)
{
	// Builds n argument elements, each supplying count values; args(11, "3") therefore stands for
	// 33 values.
	const auto args = [] (int n, const char *count) {
		std::string text;
		for (int i = 0; i < n; ++i)
			text += std::string("<argument count=\"") + count + "\">argindex</argument>";
		return text;
	};
	const auto conversions = [] (int n) {
		std::string text;
		for (int i = 0; i < n; ++i)
			text += "%d";
		return text;
	};
	// The limit is 32 values in total: 32 from a single argument pass, while 11 times 3 makes 33
	// and fails. The count 0x100000001 must be reported in full as 4294967297; cut to 32 bits it
	// would be 1 and pass for one %d. Widths and precisions of 999 are accepted, 1000 is not.
	const struct { std::string format; std::string arguments; const char *message; } cases[] = {
		{ "%d", args(1, "1"), nullptr },
		{ "%lld %-+ #08.3X %hhx %c", args(4, "1"), nullptr },
		{ "%%", "", "testsys.xml(3): invalid format specification \"%%\"\n" },
		{ "100%", "", "testsys.xml(3): invalid format specification \"100%\"\n" },
		{ "%d", args(2, "1"), "testsys.xml(3): too many arguments provided (2) for format \"%d\"\n" },
		{ "%d%d%d", args(1, "3"), nullptr },
		{ conversions(33), args(11, "3"), "testsys.xml(3): too many arguments (found 33, max is 32)\n" },
		{ conversions(32), args(1, "32"), nullptr },
		{ "%d", args(1, "0x100000001"), "testsys.xml(3): too many arguments (found 4294967297, max is 32)\n" },
		{ "%d", args(1, "-1"), "testsys.xml(3): too many arguments (found -1, max is 32)\n" },
		{ "%1000d", args(1, "1"), "testsys.xml(3): invalid format specification \"%1000d\"\n" },
		{ "%.1000d", args(1, "1"), "testsys.xml(3): invalid format specification \"%.1000d\"\n" },
		{ "%999.999d", args(1, "1"), nullptr },
		{ "none", args(1, "0"), nullptr },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.format);
		cheat_file("cheats/testsys.xml", "<cheat desc=\"x\"><script><output format=\"" + c.format + "\">" + c.arguments + "</output></script></cheat>\n");
		fetest::capture out;
		if (!rig)
			start();
		else
			make();
		const std::vector<std::string> errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		if (!c.message)
		{
			EXPECT_EQ(cheats->entries().size(), 1U);
			EXPECT_TRUE(errors.empty());
			// The size check above does not end the test, so this guard keeps cheat(0) from
			// throwing when the list is empty.
			if (!cheats->entries().empty())
			{
				// it runs without overflowing its slots
				cheat(0).select_next_state();
				frame();
			}
			continue;
		}
		EXPECT_TRUE(cheats->entries().empty());
		ASSERT_EQ(errors.size(), 1U);
		EXPECT_EQ(errors[0], std::string(c.message) + "\n");
	}
}

// Follows the placing of output lines: a given line counts from 1 at the top or from -1 at the
// bottom, is limited to the lines in use, and a later text replaces an earlier one in the same
// place.
TEST_F(cheat_test, three_values_of_one_argument_and_line_placement)
{
	cheat_file("cheats/testsys.xml",
			"<cheat desc=\"lines\"><script state=\"run\">\n"
			"<output format=\"%d-%d-%d\"><argument count=\"3\">argindex * 2</argument></output>\n"
			"<output format=\"two\"/>\n"
			"<output format=\"three\" align=\"right\"/>\n"
			"<output format=\"last\" line=\"-1\"/>\n"
			"<output format=\"above\"/>\n"
			"<output format=\"never\" condition=\"0\"/>\n"
			"<output format=\"forty\" line=\"40\"/>\n"
			"<output format=\"minus forty\" line=\"-40\" align=\"center\"/>\n"
			"<output format=\"two hundred\" line=\"200\"/>\n"
			"<output format=\"bad %d\" line=\"5\"><argument>1 / 0</argument></output>\n"
			"</script></cheat>\n");
	fetest::capture out;
	cheat_manager &m = start();
	EXPECT_EQ(m.output_line_count(), 60U);
	ASSERT_EQ(m.entries().size(), 1U);
	// The line number is kept in eight signed bits: 200 - 256 = -56, so "two hundred" counts from
	// the bottom.
	EXPECT_EQ(m.entries()[0]->script(SCRIPT_STATE_RUN)->entries()[8]->line(), -56);
	cheat(0).select_next_state();
	frame();
	EXPECT_EQ(m.lines_in_use(), 30);
	const std::vector<std::string> &lines = m.output_lines();
	// With 30 lines, -40 gives 30 - 40 = -10 and -56 gives -26; both are limited to index 0. "two
	// hundred" comes last and replaces "minus forty" and the first entry, along with the centred
	// alignment.
	EXPECT_EQ(lines[0], "two hundred");
	EXPECT_EQ(m.output_justify(0), ui::text_layout::JUSTIFY_LEFT);
	EXPECT_EQ(lines[1], "two");
	EXPECT_EQ(lines[2], "three");
	EXPECT_EQ(m.output_justify(2), ui::text_layout::JUSTIFY_RIGHT);
	EXPECT_EQ(lines[29], "forty");
	// An entry without a line continues from the one before it: after -1 it goes upwards to -2,
	// index 28.
	EXPECT_EQ(lines[28], "above");
	// a failed argument leaves its slot 0
	EXPECT_EQ(lines[4], "bad 0");
	EXPECT_EQ(lines[3], "");
	EXPECT_EQ(lines[30], "");
	// One frame has run so far, so the failing argument has given one warning.
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_WARNING), (std::vector<std::string>{ "Error executing argument expression \"1 / 0\": divide by zero\n" }));

	// no room for lines: the texts are dropped
	height = 0.0f;
	// The reference taken above still shows the manager's own lines, so the change is visible
	// without fetching them again.
	frame();
	EXPECT_EQ(m.lines_in_use(), 0);
	EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [] (const std::string &l) { return l.empty(); }));
	height = -1.0f;
	frame();
	EXPECT_EQ(m.lines_in_use(), 0);
	height = 1.0f / 10;
	frame();
	EXPECT_EQ(m.lines_in_use(), 10);
	EXPECT_EQ(lines[9], "forty");
}

// Isolates the rule for entries without a line: downwards after a line counted from the top,
// upwards after one counted from the bottom.
TEST_F(cheat_test, line_rule_for_entries_without_a_line)
{
	cheat_file("cheats/testsys.xml",
			"<cheat desc=\"lines\"><script state=\"run\">\n"
			"<output format=\"%d-%d-%d\"><argument count=\"3\">argindex * 2</argument></output>\n"
			"<output format=\"b\"/>\n"
			"<output format=\"c\"/>\n"
			"<output format=\"last\" line=\"-1\"/>\n"
			"<output format=\"above\"/>\n"
			"<output format=\"skipped\" condition=\"0\"/>\n"
			"<output format=\"top\" line=\"-40\"/>\n"
			"</script></cheat>\n");
	cheat_manager &m = start();
	cheat(0).select_next_state();
	frame();
	const std::vector<std::string> &lines = m.output_lines();
	EXPECT_EQ(lines[0], "top");
	EXPECT_EQ(lines[1], "b");
	EXPECT_EQ(lines[2], "c");
	EXPECT_EQ(lines[29], "last");
	EXPECT_EQ(lines[28], "above");
	// Index 27 would be the next place upwards from "above", but a condition of 0 writes no text
	// there.
	EXPECT_EQ(lines[27], "");
	// the first line was overwritten by "top"; run again without it
	cheat_file("cheats/testsys.xml",
			"<cheat desc=\"lines\"><script state=\"run\">\n"
			"<output format=\"%d-%d-%d\"><argument count=\"3\">argindex * 2</argument></output>\n"
			"</script></cheat>\n");
	// The reload keeps the manager object, so the reference to its lines remains usable.
	m.reload();
	cheat(0).select_next_state();
	frame();
	// The count of 3 evaluates the argument with argindex 0, 1 and 2, giving 0, 2 and 4.
	EXPECT_EQ(lines[0], "0-2-4");
}

// Shows when each script runs: on and off scripts at the change of state, run scripts once per
// frame, and none of them while the manager is disabled.
TEST_F(cheat_test, run_scripts_frames_and_enabling)
{
	// Plain numbers in expressions are hexadecimal, so pb@10 is address 0x10. The prefix # makes a
	// number decimal.
	cheat_file("cheats/testsys.xml",
			"<cheat desc=\"counter\">\n"
			"<script state=\"on\"><action>maincpu.pb@10 = 1</action></script>\n"
			"<script state=\"run\"><action>maincpu.pb@0 = maincpu.pb@0 + 1</action><action>maincpu.pq@20 = frame</action></script>\n"
			"<script state=\"off\"><action>maincpu.pb@10 = 0</action></script>\n"
			"</cheat>\n"
			"<cheat desc=\"idle\">\n"
			"<script state=\"on\"><action>maincpu.pb@11 = 1</action></script>\n"
			"<script state=\"off\"><action>maincpu.pb@11 = 2</action></script>\n"
			"</cheat>\n"
			"<cheat desc=\"bcd\"><script state=\"run\"><action>temp0 = frombcd(1234), temp1 = tobcd(#1234)</action>"
			"<action>maincpu.pw@30 = temp0, maincpu.pw@32 = temp1</action></script></cheat>\n");
	cheat_manager &m = start();
	ASSERT_EQ(m.entries().size(), 3U);
	EXPECT_TRUE(m.enabled());
	EXPECT_TRUE(cheat(0).select_next_state());
	// The on script has run already, before any frame.
	EXPECT_EQ(program().read_byte(0x10), 1U);
	// A cheat without a parameter has no further step once it is on.
	EXPECT_FALSE(cheat(0).select_next_state());
	cheat(2).select_next_state();
	frame();
	frame();
	frame();
	EXPECT_EQ(program().read_byte(0), 3U);
	// Scripts see the count before it is raised: over three frames they store 0, 1 and 2, while
	// frame_count() ends at 3.
	EXPECT_EQ(program().read_qword(0x20), 2U);
	EXPECT_EQ(m.frame_count(), 3U);
	// frombcd(0x1234) yields decimal 1234, which is 0x4d2; tobcd of decimal 1234 yields 0x1234.
	EXPECT_EQ(program().read_word(0x30), 0x4d2U);
	EXPECT_EQ(program().read_word(0x32), 0x1234U);

	// disabling runs the off scripts of running cheats only
	rig->clear_popups();
	m.set_enable(false);
	EXPECT_FALSE(m.enabled());
	EXPECT_EQ(program().read_byte(0x10), 0U);
	// The idle cheat was off, so its off script, which would store 2, has not run.
	EXPECT_EQ(program().read_byte(0x11), 0U);
	frame();
	EXPECT_EQ(program().read_byte(0), 3U);
	// Frames are still counted while disabled, though the run script no longer raises the byte at
	// 0.
	EXPECT_EQ(m.frame_count(), 4U);
	// Disabling twice changes nothing and shows no second popup, as the list of popups below
	// confirms.
	m.set_enable(false);
	// steps still change states, but run nothing
	EXPECT_TRUE(cheat(1).select_next_state());
	EXPECT_EQ(program().read_byte(0x11), 0U);
	EXPECT_FALSE(cheat(1).activate());
	m.set_enable(true);
	// Enabling runs the on scripts of every cheat now in the running state, including the one that
	// was switched on while disabled.
	EXPECT_EQ(program().read_byte(0x10), 1U);
	EXPECT_EQ(program().read_byte(0x11), 1U);
	EXPECT_EQ(rig->popups(), (std::vector<std::string>{ "Cheats Disabled", "Cheats Enabled" }));

	// a reload while disabled leaves cheats enabled and all off
	m.set_enable(false);
	m.reload();
	EXPECT_TRUE(m.enabled());
	EXPECT_EQ(m.frame_count(), 0U);
	for (const auto &c : m.entries())
		EXPECT_EQ(c->state(), SCRIPT_STATE_OFF);
	frame();
	EXPECT_EQ(program().read_byte(0), 3U);
	EXPECT_EQ(m.frame_count(), 1U);
}

// Covers stepping through a numeric range and an item list, both ends of each direction, and the
// one-shot kind.
TEST_F(cheat_test, value_and_item_parameters_step)
{
	cheat_file("cheats/testsys.xml",
			"<cheat desc=\"value\"><parameter min=\"0\" max=\"10\" step=\"3\"/>\n"
			"<script state=\"change\"><action>temp1 = temp1 + 1, maincpu.pb@0 = param</action></script>\n"
			"<script state=\"run\"><action>1</action></script></cheat>\n"
			"<cheat desc=\"wide\"><parameter min=\"$FFFFFFFFFFFFFFF0\" max=\"$FFFFFFFFFFFFFFFF\" step=\"1\"/>"
			"<script state=\"run\"><action>1</action></script></cheat>\n"
			"<cheat desc=\"items\"><parameter><item value=\"5\">five</item><item value=\"7\">seven</item><item value=\"9\">nine</item></parameter>"
			"<script state=\"run\"><action>1</action></script></cheat>\n"
			"<cheat desc=\"shot\"><parameter min=\"1\" max=\"3\"/>"
			"<script state=\"change\"><action>maincpu.pb@1 = param</action></script></cheat>\n"
			"<cheat desc=\"maxed\"><parameter max=\"5\"><item value=\"3\">three</item><item value=\"$9\">nine</item></parameter></cheat>\n");
	cheat_manager &m = start();
	ASSERT_EQ(m.entries().size(), 5U);

	// The first step turns the cheat on at its minimum. Going up, 9 + 3 = 12 is limited to 10;
	// coming down, 10, 7, 4, 1 ends at 0 instead of passing below it. One more step left turns the
	// cheat off, which ends the second loop.
	cheat_entry &value = cheat(0);
	std::vector<std::uint64_t> seen;
	EXPECT_TRUE(value.select_next_state());
	seen.push_back(value.parameter()->value());
	while (value.select_next_state())
		seen.push_back(value.parameter()->value());
	while (value.select_previous_state() && value.state() == SCRIPT_STATE_RUN)
		seen.push_back(value.parameter()->value());
	EXPECT_EQ(seen, (std::vector<std::uint64_t>{ 0, 3, 6, 9, 10, 7, 4, 1, 0 }));
	EXPECT_EQ(value.state(), SCRIPT_STATE_OFF);
	EXPECT_EQ(program().read_byte(0), 0U);
	EXPECT_FALSE(value.select_previous_state());

	cheat_entry &wide = cheat(1);
	wide.select_next_state();
	// Fifteen steps reach the top of the range; the other five must neither pass it nor wrap round
	// to 0.
	for (int i = 0; i < 20; ++i)
		wide.select_next_state();
	EXPECT_EQ(wide.parameter()->value(), ~std::uint64_t(0));
	EXPECT_FALSE(wide.select_next_state());
	EXPECT_EQ(wide.parameter()->text(), "18446744073709551615 (0xFFFFFFFFFFFFFFFF)");

	// a fresh item list: its value 0 matches no item
	cheat_entry &items = cheat(2);
	EXPECT_EQ(items.parameter()->text(), "??? (0)");
	// Stepping left from a value that matches no item goes to the last item and turns the cheat
	// on.
	EXPECT_TRUE(items.select_previous_state());
	EXPECT_EQ(items.parameter()->value(), 9U);
	EXPECT_EQ(items.state(), SCRIPT_STATE_RUN);
	EXPECT_EQ(items.parameter()->text(), "nine");
	EXPECT_TRUE(items.select_default_state());
	EXPECT_TRUE(items.select_next_state());
	EXPECT_EQ(items.parameter()->value(), 5U);

	// a one-shot parameter arms on a right step and fires on select
	cheat_entry &shot = cheat(3);
	EXPECT_TRUE(shot.is_oneshot_parameter());
	// Before a step has armed it there is nothing to fire, so activate() reports false.
	EXPECT_FALSE(shot.activate());
	EXPECT_TRUE(shot.select_next_state());
	// For a one-shot parameter a step moves the value without running the change script.
	EXPECT_EQ(program().read_byte(1), 0U);
	shot.select_next_state();
	rig->clear_popups();
	EXPECT_TRUE(shot.activate());
	EXPECT_EQ(program().read_byte(1), 2U);
	EXPECT_EQ(rig->popups(), (std::vector<std::string>{ "Activated\n shot = 2 (0x2)" }));

	// The item values decide the maximum: the attribute says 5, but the item $9 makes it 9.
	EXPECT_EQ(cheat(4).parameter()->max_field().value(), 9U);
}

// Checks the text and flags a menu row gets for every kind of cheat here, then which kinds can be
// activated.
TEST_F(cheat_test, menu_text_and_activate)
{
	cheat_file("cheats/testsys.xml",
			"<cheat desc=\"  Heading  \"/>\n"
			"<cheat desc=\"   \"/>\n"
			"<cheat desc=\"once\"><script state=\"on\"><action>maincpu.pb@2 = 7</action></script></cheat>\n"
			"<cheat desc=\"toggle\"><script state=\"run\"><action>1</action></script></cheat>\n"
			"<cheat desc=\"param\"><parameter min=\"1\" max=\"2\"/><script state=\"run\"><action>1</action></script></cheat>\n"
			"<cheat desc=\"shot\"><parameter min=\"1\" max=\"2\"/><script state=\"change\"><action>1</action></script></cheat>\n"
			"<cheat desc=\"nokind\"><script state=\"off\"><action>1</action></script></cheat>\n");
	cheat_manager &m = start();
	ASSERT_EQ(m.entries().size(), 7U);
	const auto row = [this] (std::size_t i) {
		std::string label, state;
		// Starts at a value no row is expected to return, so flags left unset would show up in the
		// result.
		std::uint32_t flags = 99;
		cheat(i).menu_text(label, state, flags);
		return label + "|" + state + "|" + std::to_string(flags);
	};
	EXPECT_EQ(row(0), "Heading||16");
	EXPECT_EQ(row(1), "---||16");
	EXPECT_EQ(row(2), "once|Set|0");
	EXPECT_EQ(row(3), "toggle|Off|2");
	cheat(3).select_next_state();
	EXPECT_EQ(row(3), "toggle|On|1");
	EXPECT_EQ(row(4), "param|Off|2");
	cheat(4).select_next_state();
	EXPECT_EQ(row(4), "param|1 (0x1)|3");
	cheat(4).select_next_state();
	// The number follows the remaining steps of "param": 2 when off, 3 at the value 1, and 1 at
	// the maximum 2, where no further step to the right is possible.
	EXPECT_EQ(row(4), "param|2 (0x2)|1");
	EXPECT_EQ(row(5), "shot|Set|2");
	// An off script alone gives a row without a state, and the cheat cannot be stepped.
	EXPECT_EQ(row(6), "nokind||0");
	EXPECT_FALSE(cheat(6).select_next_state());

	rig->clear_popups();
	EXPECT_TRUE(cheat(2).activate());
	EXPECT_EQ(program().read_byte(2), 7U);
	EXPECT_EQ(rig->popups(), (std::vector<std::string>{ "Activated once" }));
	// A cheat with just an on script has no state to return to, and the toggle below has nothing
	// to fire.
	EXPECT_FALSE(cheat(2).select_default_state());
	EXPECT_FALSE(cheat(3).activate());
	m.set_enable(false);
	EXPECT_FALSE(cheat(2).activate());
}

// Saves happen during the load itself, so the file is read straight after start(). The test checks
// the written text, then loads it again as input.
TEST_F(cheat_test, save_round_trip)
{
	cheat_file("cheats/testsys.xml",
			"<cheat desc=\"plain\"/>\n"
			"<cheat desc=\"temps\" tempvariables=\"3\"/>\n"
			"<cheat desc=\"a &amp; b &lt; c &quot;d&quot;\">\n"
			"<comment>has ]]&gt; inside</comment>\n"
			"<parameter min=\"$10\" max=\"#20\" step=\"0x2\"/>\n"
			"<script state=\"run\">\n"
			"<action condition=\"temp0 &lt;= 3 &amp;&amp; temp1 &lt; 2\">temp0 &amp;= 3</action>\n"
			"<action>temp0 &lt;&lt;= 2</action>\n"
			"<action>temp0 = temp1 &lt;&lt; 2</action>\n"
			"<action>temp0 = 'a&lt;' + \"&amp;\" </action>\n"
			"<output format=\"%d &lt;%X&gt;\" line=\"-1\" align=\"center\"><argument count=\"2\">argindex</argument></output>\n"
			"</script>\n"
			"</cheat>\n"
			"<cheat desc=\"items\"><parameter><item value=\"$1F\">one &amp; two</item><item value=\"#5\">five</item>"
			"<item value=\"0x7\">seven</item><item value=\"0X8\">eight</item><item value=\"-1\">all</item></parameter>"
			"<script state=\"change\"><action>1</action></script></cheat>\n");
	cheat_manager &m = start();
	ASSERT_EQ(m.entries().size(), 4U);
	std::string saved = read("cheats/output.xml");
	// the file layer opens text it writes with a byte-order mark
	if (saved.rfind("\xEF\xBB\xBF", 0) == 0)
		saved.erase(0, 3);
	EXPECT_NE(saved.find("\t<cheat desc=\"plain\" />\n"), std::string::npos) << saved;
	EXPECT_NE(saved.find("\t<cheat desc=\"temps\" tempvariables=\"3\" />\n"), std::string::npos);
	EXPECT_EQ(saved.find("tempvariables=\"10\""), std::string::npos);
	// Operators with a word form are saved as words (le, and, lt, lshift), which need no escaping
	// in XML. The assignments &= and <<= keep their signs and are escaped.
	EXPECT_NE(saved.find("condition=\"temp0 le 3 and temp1 lt 2\">temp0 &amp;= 3</action>"), std::string::npos) << saved;
	EXPECT_NE(saved.find(">temp0 &lt;&lt;= 2</action>"), std::string::npos);
	EXPECT_NE(saved.find(">temp0 = temp1 lshift 2</action>"), std::string::npos);
	// Each number keeps the prefix it was written with.
	EXPECT_NE(saved.find("min=\"$10\" max=\"#20\" step=\"0x2\""), std::string::npos);
	EXPECT_NE(saved.find("<item value=\"$1F\">one &amp; two</item>"), std::string::npos);
	EXPECT_NE(saved.find("<item value=\"#5\">five</item>"), std::string::npos);
	EXPECT_NE(saved.find("<item value=\"0x7\">seven</item>"), std::string::npos);
	// A capital 0X is not kept: the value 8 is written as plain decimal.
	EXPECT_NE(saved.find("<item value=\"8\">eight</item>"), std::string::npos);
	EXPECT_NE(saved.find("<item value=\"-1\">all</item>"), std::string::npos);
	const std::string header = "<?xml version=\"1.0\"?>\n<!-- This file is autogenerated; comments and unknown tags will be stripped -->\n<vorncheat version=\"1\">\n\t<cheat";
	EXPECT_EQ(saved.substr(0, header.size()), header);

	// what was written loads back as the same cheats
	std::vector<std::string> before;
	for (const auto &c : m.entries())
	{
		// Compares numeric values rather than their spelling, so 0X8 and 8 count as equal.
		std::string text = c->description() + "|" + c->comment() + "|" + std::to_string(c->tempvariables());
		if (const cheat_parameter *p = c->parameter())
			for (const auto &i : p->items())
				text += "|" + i.text() + "=" + std::to_string(i.value().value());
		before.push_back(text);
	}
	// The saved file replaces the input, and the reload then writes a new output.xml beside it.
	std::filesystem::rename(root / "cheats/output.xml", root / "cheats/testsys.xml");
	make();
	ASSERT_EQ(cheats->entries().size(), 4U);
	std::vector<std::string> after;
	for (const auto &c : cheats->entries())
	{
		std::string text = c->description() + "|" + c->comment() + "|" + std::to_string(c->tempvariables());
		if (const cheat_parameter *p = c->parameter())
			for (const auto &i : p->items())
				text += "|" + i.text() + "=" + std::to_string(i.value().value());
		after.push_back(text);
	}
	EXPECT_EQ(after, before);
	const cheat_script &run = *cheat(2).script(SCRIPT_STATE_RUN);
	// The fourth action has the tokens temp0, =, 'a<', + and "&": a quoted literal is one token,
	// with its escaped characters restored.
	EXPECT_EQ(run.entries()[3]->expression().tokens().size(), 5U);
	EXPECT_EQ(cheat(2).description(), "a & b < c \"d\"");
	EXPECT_EQ(cheat(2).comment(), "has ]]> inside");
	// Saving what was loaded from a saved file gives the same bytes again.
	EXPECT_EQ(read("cheats/output.xml"), read("cheats/testsys.xml"));
}

// Relies on saving through output.xml.tmp: linking that name to /dev/full, where writes fail for
// lack of space, breaks the save before the real file is touched.
TEST_F(cheat_test, failed_write_keeps_the_previous_output)
{
	if (!std::filesystem::is_character_file("/dev/full"))
		GTEST_SKIP() << "no /dev/full device";
	cheat_file("cheats/testsys.xml", "<cheat desc=\"new\"/>\n");
	write("cheats/output.xml", "previous contents\n");
	std::filesystem::create_symlink("/dev/full", root / "cheats/output.xml.tmp");
	// the reload's own write fails
	cheat_manager &m = start();
	// The failed write does not affect loading; the cheat is in the list all the same.
	EXPECT_EQ(m.entries().size(), 1U);
	EXPECT_EQ(read("cheats/output.xml"), "previous contents\n");
	// Removing a link that is already gone is harmless, but creating one over an existing name
	// would throw, so it is removed first.
	std::filesystem::remove(root / "cheats/output.xml.tmp");
	std::filesystem::create_symlink("/dev/full", root / "cheats/output.xml.tmp");
	EXPECT_FALSE(m.save_all("output"));
	EXPECT_EQ(read("cheats/output.xml"), "previous contents\n");
	std::filesystem::remove(root / "cheats/output.xml.tmp");
	// With the link gone the same call succeeds and replaces the old contents.
	EXPECT_TRUE(m.save_all("output"));
	EXPECT_NE(read("cheats/output.xml").find("desc=\"new\""), std::string::npos);
}

// The cheat file is named after the system, here cdimono1.xml, when no mounted image can supply a
// name.
TEST_F(cheat_test, file_name_from_the_system_when_no_image_qualifies)
{
	cheat_file("cheats/cdimono1.xml", "<cheat desc=\"system\"/>\n");
	rig = std::make_unique<savetest::machine_rig>(&add_cpu_and_image, 0, "cdimono1", [this] (emu_options &o) {
		o.set_value("cheat", "1", 151);
		o.set_value("cheatpath", path("cheats"), 151);
	});
	hook_manager();
	ASSERT_TRUE(rig->start());
	// a mounted image whose CRC is zero does not qualify
	rig->device<savetest::image_dev>("cdrom").mount("/nonexistent/disc.chd");
	// The first load took place before the image was mounted, so this reload is the one that tests
	// the choice of name.
	make();
	EXPECT_EQ(descriptions(), (std::vector<std::string>{ "system" }));
}

TEST_F(cheat_test, bcd_conversions)
{
	// A digit above 9 is not refused but counted at its value: 0x1a gives 1 * 10 + 10 = 20.
	const std::pair<std::uint64_t, std::uint64_t> frombcd[] = { { 0x1234, 1234 }, { 0, 0 }, { 0x1a, 20 } };
	for (const auto &[in, out] : frombcd)
		EXPECT_EQ(cheat_manager::execute_frombcd(1, &in), out) << in;
	// The largest input has twenty decimal digits; its leading 1844 is dropped and the other
	// sixteen fill the 64 bits.
	const std::pair<std::uint64_t, std::uint64_t> tobcd[] = { { 1234, 0x1234 }, { 0, 0 }, { 18446744073709551615ULL, 0x6744073709551615ULL } };
	// only the lowest sixteen digits are kept
	for (const auto &[in, out] : tobcd)
		EXPECT_EQ(cheat_manager::execute_tobcd(1, &in), out) << in;
}

} // namespace
