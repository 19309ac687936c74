// The configuration manager: handler calls, matching levels, refused files,
// the built-in first file and safe saving.
#include "config_fixture.h"

#include "emu/emu_exception.h"
#include "emu/media/scripted_host_files.h"
#include "util/files/streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

// Declared outside the namespace, because inside it the name would mean a different, undefined
// object.
extern const game_driver driver_cdimono1;

namespace config_manager_test {

using namespace cfgtest;

// Records every handler call as "load <section> <type> <level> <v>" or
// "save <section> <type> <node>"; on a system-file save it writes v.
struct recorder
{
	// One list serves every attached section, so comparing it checks the order between sections as
	// well as the calls themselves.
	std::vector<std::string> calls;
	// While this is empty, no section writes anything on a save.
	std::string save_value;

	// The handlers keep this object's address and the name pointer. The recorder must therefore
	// stay in place while the manager can call it, and the name must outlive it too, as a string
	// literal does.
	void attach(configuration_manager &cm, const char *name)
	{
		cm.config_register(name,
				configuration_manager::load_delegate([this, name] (config_type type, config_level level, const util::xml::data_node *node) {
					// A null node is recorded as "none" and a node without the attribute as "-".
					// "load alpha 3 4 3" is thus the system file (3) at system level (4) with
					// v="3".
					calls.push_back(util::string_format("load %s %d %d %s", name, int(type), int(level), node ? node->get_attribute_string("v", "-") : "none"));
				}),
				configuration_manager::save_delegate([this, name] (config_type type, util::xml::data_node *node) {
					calls.push_back(util::string_format("save %s %d %s", name, int(type), node ? "node" : "none"));
					// The node is null on the init and final calls, hence the first test. Only
					// alpha writes, so that beta's section stays empty and its omission from the
					// file can be checked.
					if (node && type == config_type::SYSTEM && !save_value.empty() && !std::strcmp(name, "alpha"))
						node->set_attribute("v", save_value.c_str());
				}));
	}
};

// The version is passed as text so that a test can give one that is no number. The systems text
// goes in as it is, without escaping.
std::string cfg(const std::string &systems, const char *version = "10")
{
	return util::string_format("<?xml version=\"1.0\"?>\n<vornconfig version=\"%s\">\n%s</vornconfig>\n", version, systems);
}

// This goes straight to load_xml, so the init and final calls that load_settings makes do not
// appear in a recorder.
bool load_text(configuration_manager &cm, const std::string &text, config_type type, const char *filename = "test.cfg")
{
	util::random_read::ptr stream = util::ram_read(text.data(), text.size());
	return cm.load_xml(*stream, filename, type);
}

TEST(ConfigManager, LoadAndSaveCallEverySectionInitFirstFinalLast)
{
	temp_folder folder("cfg_calls");
	// Both elements match the default file, and each gives one round of calls over the sections.
	// Beta is missing from the first, so it gets a null node in that round.
	folder.write("default.cfg", cfg(
			"<system name=\"default\"><alpha v=\"1\"/></system>\n"
			"<system name=\"default\"><alpha v=\"2\"/><beta v=\"b\"/></system>\n"));
	folder.write("testsys.cfg", cfg("<system name=\"testsys\"><alpha v=\"3\"/></system>\n"));
	test_machine tm(folder, "testsys");
	configuration_manager cm(*tm.machine);
	recorder rec;
	rec.attach(cm, "alpha");
	rec.attach(cm, "beta");

	EXPECT_TRUE(cm.load_settings());
	// The first number is the type: 0 init, 2 default file, 3 system file, 4 final. Type 1, the
	// controller file, is absent because no controller is set. The second is the level, 4 for the
	// machine's own name.
	const std::vector<std::string> loads = {
		"load alpha 0 0 none", "load beta 0 0 none",
		"load alpha 2 0 1", "load beta 2 0 none",
		"load alpha 2 0 2", "load beta 2 0 b",
		"load alpha 3 4 3", "load beta 3 4 none",
		"load alpha 4 0 none", "load beta 4 0 none" };
	EXPECT_EQ(loads, rec.calls);

	rec.calls.clear();
	rec.save_value = "saved";
	cm.save_settings();
	// A save visits the default file before the system file. Init and final frame them with a null
	// node, as there is no file to write to in those two calls.
	const std::vector<std::string> saves = {
		"save alpha 0 none", "save beta 0 none",
		"save alpha 2 node", "save beta 2 node",
		"save alpha 3 node", "save beta 3 node",
		"save alpha 4 none", "save beta 4 none" };
	EXPECT_EQ(saves, rec.calls);

	// empty sections are left out: only alpha of the system file has data
	const util::xml::file::ptr def = parse(folder.read("default.cfg"));
	ASSERT_TRUE(def);
	const util::xml::data_node *root = def->get_child("vornconfig");
	ASSERT_TRUE(root);
	EXPECT_EQ(10, root->get_attribute_int("version", 0));
	// Two default elements were read but one is written: a save builds the file anew from the
	// handlers and does not edit the old text.
	ASSERT_EQ(1, root->count_children());
	EXPECT_STREQ("default", root->get_child("system")->get_attribute_string("name", ""));
	EXPECT_EQ(0, root->get_child("system")->count_children());

	const util::xml::file::ptr sys = parse(folder.read("testsys.cfg"));
	ASSERT_TRUE(sys);
	root = sys->get_child("vornconfig");
	ASSERT_TRUE(root);
	const util::xml::data_node *const system = root->get_child("system");
	ASSERT_TRUE(system);
	EXPECT_EQ(1, root->count_children());
	EXPECT_STREQ("testsys", system->get_attribute_string("name", ""));
	ASSERT_EQ(1, system->count_children());
	ASSERT_TRUE(system->get_child("alpha"));
	EXPECT_STREQ("saved", system->get_child("alpha")->get_attribute_string("v", ""));
	// A save writes under a .tmp name and then renames it over the real one, so none may be left
	// behind after a success.
	EXPECT_FALSE(folder.exists("default.cfg.tmp"));
	EXPECT_FALSE(folder.exists("testsys.cfg.tmp"));
}

TEST(ConfigManager, NothingRegisteredSavesTheRootAndOneEmptySystem)
{
	temp_folder folder("cfg_empty");
	test_machine tm(folder, "testsys");
	configuration_manager cm(*tm.machine);
	// No load comes first: a save by itself creates both files, each with a system element for
	// later loads to match.
	cm.save_settings();
	for (const char *name : { "default.cfg", "testsys.cfg" })
	{
		SCOPED_TRACE(name);
		const util::xml::file::ptr doc = parse(folder.read(name));
		ASSERT_TRUE(doc);
		ASSERT_EQ(1, doc->count_children());
		const util::xml::data_node *const root = doc->get_child("vornconfig");
		ASSERT_TRUE(root);
		ASSERT_EQ(1, root->count_children());
		ASSERT_TRUE(root->get_child("system"));
		EXPECT_EQ(0, root->get_child("system")->count_children());
	}
	EXPECT_STREQ("testsys", parse(folder.read("testsys.cfg"))->get_child("vornconfig")->get_child("system")->get_attribute_string("name", ""));
}

TEST(ConfigManager, SystemFileForAnotherSystemLoadsNothing)
{
	temp_folder folder("cfg_other");
	folder.write("testsys.cfg", cfg("<system name=\"othersys\"><alpha v=\"9\"/></system>\n"));
	test_machine tm(folder, "testsys");
	configuration_manager cm(*tm.machine);
	recorder rec;
	rec.attach(cm, "alpha");
	capture_channel verbose(OSD_OUTPUT_CHANNEL_VERBOSE);

	// The file is well formed but names another system. Nothing in it applies and the result is
	// false, while init and final are still called.
	EXPECT_FALSE(cm.load_settings());
	EXPECT_TRUE(verbose.has("Ignoring configuration for system othersys in system configuration file testsys.cfg\n"));
	const std::vector<std::string> expected = { "load alpha 0 0 none", "load alpha 4 0 none" };
	EXPECT_EQ(expected, rec.calls);

	// and a default file ignores anything but "default"
	rec.calls.clear();
	// In a default file even the running machine's own name is refused, since only "default"
	// matches there.
	EXPECT_FALSE(load_text(cm, cfg("<system name=\"testsys\"><alpha v=\"1\"/></system>\n"), config_type::DEFAULT, "default.cfg"));
	EXPECT_TRUE(verbose.has("Ignoring configuration for system testsys in default configuration file default.cfg\n"));
	EXPECT_TRUE(rec.calls.empty());
}

// A system list of a clone, its parent and grandparent, and a BIOS.
const game_driver *fixture_system(const char *name)
{
	// Static, because pointers into the array are returned and used after the call. Each third
	// argument names the parent, and "0" stands for none.
	static const game_driver systems[] = {
		make_driver(CONFIG_TEST_ROOT, "clone1", "parent1"),
		make_driver(CONFIG_TEST_ROOT, "parent1", "gparent1"),
		make_driver(CONFIG_TEST_ROOT, "gparent1", "0"),
		make_driver(CONFIG_TEST_ROOT, "clone2", "bios2"),
		make_driver(CONFIG_TEST_ROOT, "bios2", "0", machine_flags::IS_BIOS_ROOT),
		make_driver(CONFIG_TEST_ROOT, "solo", "0"),
	};
	for (const game_driver &system : systems)
		if (name && !std::strcmp(system.name, name))
			return &system;
	// A name outside the list, "0" or a null pointer among them, ends here.
	return nullptr;
}

TEST(ConfigManager, ControllerFileLevels)
{
	// A level of -1 marks an element that must not match, and its message is null because nothing
	// is then logged.
	struct level_case { const char *system; const char *element; int level; const char *message; };
	// Levels rise with closeness: 0 default, 1 source file, 2 BIOS, 3 parent, 4 the system itself.
	// A grandparent counts as a parent. Matching is case-sensitive and looks upwards only, so
	// parent1 does not take clone1's settings, and the "0" that means no parent is not a name to
	// match.
	const level_case cases[] = {
		{ "clone1", "default", 0, "Applying default configuration from controller configuration file pad.cfg\n" },
		{ "clone1", "clone1", 4, "Applying configuration for system clone1 from controller configuration file pad.cfg\n" },
		{ "clone1", "cfgtest.cpp", 1, "Applying configuration for source file cfgtest.cpp from controller configuration file pad.cfg\n" },
		{ "clone1", "parent1", 3, "Applying configuration for parent/BIOS parent1 from controller configuration file pad.cfg\n" },
		{ "clone1", "gparent1", 3, "Applying configuration for parent/BIOS gparent1 from controller configuration file pad.cfg\n" },
		{ "clone2", "bios2", 2, "Applying configuration for parent/BIOS bios2 from controller configuration file pad.cfg\n" },
		{ "clone1", "Clone1", -1, nullptr },
		{ "clone1", "clone2", -1, nullptr },
		{ "solo", "0", -1, nullptr },
		{ "solo", "solo", 4, "Applying configuration for system solo from controller configuration file pad.cfg\n" },
		{ "parent1", "clone1", -1, nullptr },
	};
	for (const level_case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.system << " / " << c.element);
		temp_folder folder("cfg_levels");
		test_machine tm(folder, c.system);
		configuration_manager cm(*tm.machine);
		// Ancestors are looked up by name through this finder. The fixture's clones and parents
		// exist only in the list above, so the manager has to be pointed at it.
		cm.set_system_finder(&fixture_system);
		recorder rec;
		rec.attach(cm, "alpha");
		capture_channel verbose(OSD_OUTPUT_CHANNEL_VERBOSE);

		const bool applied = load_text(cm, cfg(util::string_format("<system name=\"%s\"><alpha v=\"x\"/></system>\n", c.element)), config_type::CONTROLLER, "pad.cfg");
		EXPECT_EQ(c.level >= 0, applied);
		if (c.level >= 0)
		{
			// For clone1 with a parent1 element, the single call is "load alpha 1 3 x": controller
			// type, parent level, the value from the file.
			ASSERT_EQ(1u, rec.calls.size());
			EXPECT_EQ(util::string_format("load alpha 1 %d x", c.level), rec.calls[0]);
			EXPECT_EQ(std::vector<std::string>{ c.message }, verbose.lines);
		}
		else
		{
			EXPECT_TRUE(rec.calls.empty());
			// A controller file may hold settings for many systems, so an element that does not
			// match is passed over silently, unlike in a default or system file.
			EXPECT_TRUE(verbose.lines.empty());
		}
	}
}

TEST(ConfigManager, SourceFileNameRule)
{
	// the source path's last '/' part; here "cfgtest.cpp" of the fixture record
	temp_folder folder("cfg_source");
	test_machine tm(folder, "testsys");
	configuration_manager cm(*tm.machine);
	recorder rec;
	rec.attach(cm, "alpha");
	// Both names end in cfgtest.cpp but carry folders. The comparison is with the bare file name
	// as a whole, so neither matches.
	EXPECT_FALSE(load_text(cm, cfg("<system name=\"src/systems/drivers/cfgtest.cpp\"/>\n<system name=\"drivers/cfgtest.cpp\"/>\n"), config_type::CONTROLLER));
	EXPECT_TRUE(load_text(cm, cfg("<system name=\"cfgtest.cpp\"/>\n"), config_type::CONTROLLER));
	// Type 1 at level 1 is a controller file matched by source file. The element is empty, so
	// alpha gets a null node, yet the match alone makes the load count as applied.
	EXPECT_EQ(std::vector<std::string>{ "load alpha 1 1 none" }, rec.calls);
}

TEST(ConfigManager, RefusedFilesAreIgnoredWithTheirLine)
{
	struct refusal { const char *what; std::string text; const char *message; };
	// A missing version and one that is no number both read as 0. The truncated text keeps 60
	// characters, which end right after "<system name", inside a tag.
	const refusal cases[] = {
		{ "version 9", cfg("<system name=\"testsys\"/>\n", "9"), "Configuration file bad.cfg has unsupported version 9\n" },
		{ "no version", "<vornconfig><system name=\"testsys\"/></vornconfig>", "Configuration file bad.cfg has unsupported version 0\n" },
		{ "version text", cfg("<system name=\"testsys\"/>\n", "ten"), "Configuration file bad.cfg has unsupported version 0\n" },
		{ "other root", "<mameconfig version=\"10\"><system name=\"testsys\"/></mameconfig>", "Could not find root vornconfig element in configuration file bad.cfg\n" },
		{ "not XML", "this is not <xml", "Error parsing XML configuration file bad.cfg\n" },
		{ "empty", "", "Error parsing XML configuration file bad.cfg\n" },
		{ "truncated", cfg("<system name=\"testsys\"><alpha v=\"1\"/></system>\n").substr(0, 60), "Error parsing XML configuration file bad.cfg\n" },
	};
	for (const refusal &c : cases)
	{
		SCOPED_TRACE(c.what);
		temp_folder folder("cfg_refused");
		test_machine tm(folder, "testsys");
		configuration_manager cm(*tm.machine);
		recorder rec;
		rec.attach(cm, "alpha");
		// The refusal does not depend on which kind of file it is, so each type must give the same
		// single line.
		for (config_type type : { config_type::CONTROLLER, config_type::DEFAULT, config_type::SYSTEM })
		{
			// A new channel for every type keeps the lines of the previous one out of the
			// comparison.
			capture_channel verbose(OSD_OUTPUT_CHANNEL_VERBOSE);
			EXPECT_FALSE(load_text(cm, c.text, type, "bad.cfg"));
			EXPECT_EQ(std::vector<std::string>{ c.message }, verbose.lines);
		}
		EXPECT_TRUE(rec.calls.empty());

		// through load_settings: ignored, init and final still made
		folder.write("testsys.cfg", c.text);
		// testsys has no built-in file to fall back on, so the load reports false, but the
		// sections still get their init and final calls.
		EXPECT_FALSE(cm.load_settings());
		EXPECT_EQ((std::vector<std::string>{ "load alpha 0 0 none", "load alpha 4 0 none" }), rec.calls);
	}
}

TEST(ConfigManager, ControllerFileErrorsAreFatal)
{
	temp_folder folder("cfg_ctrlr");
	folder.write("bad.cfg", "not xml at all");
	folder.write("good.cfg", cfg("<system name=\"default\"><alpha v=\"c\"/></system>\n"));
	folder.write("other.cfg", cfg("<system name=\"elsewhere\"><alpha v=\"c\"/></system>\n"));
	test_machine tm(folder, "testsys");
	// The controller file is found as the ctrlr name plus .cfg in this folder. Options are read at
	// each load, so one manager can serve all the cases below.
	tm.options.set_value("ctrlrpath", folder.path.string());
	configuration_manager cm(*tm.machine);
	recorder rec;
	rec.attach(cm, "alpha");

	tm.options.set_value("ctrlr", "missing");
	// Caught by hand so that the message can be compared. If nothing is thrown, the failure after
	// the call reports it.
	try
	{
		cm.load_settings();
		ADD_FAILURE() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		// Category, number and message come from the standard library, so the expected text
		// follows the platform's own wording.
		const std::error_condition nofile(std::errc::no_such_file_or_directory);
		EXPECT_EQ(util::string_format("Could not open controller file missing.cfg (%s:%d %s)", nofile.category().name(), nofile.value(), nofile.message()), err.text());
	}
	// no final call after the error
	EXPECT_EQ(std::vector<std::string>{ "load alpha 0 0 none" }, rec.calls);

	// "other" is a valid file whose only system does not match. For a controller file that is as
	// fatal as text that does not parse, because the user asked for it by name.
	for (const char *unusable : { "bad", "other" })
	{
		tm.options.set_value("ctrlr", unusable);
		try
		{
			cm.load_settings();
			ADD_FAILURE() << "no error for " << unusable;
		}
		catch (const emu_fatalerror &err)
		{
			EXPECT_EQ(util::string_format("Could not load controller file %s.cfg", unusable), err.text());
		}
	}

	rec.calls.clear();
	tm.options.set_value("ctrlr", "good");
	// The result is false although the controller's settings were applied: it tells of the system
	// file, and testsys.cfg does not exist here.
	EXPECT_FALSE(cm.load_settings());
	EXPECT_EQ((std::vector<std::string>{ "load alpha 0 0 none", "load alpha 1 0 c", "load alpha 4 0 none" }), rec.calls);
}

// What cdimono1 writes on its first run, held here on its own.
const char expected_builtin[] =
		"\xef\xbb\xbf"
		"<?xml version=\"1.0\"?>\n"
		"<!-- This file is autogenerated; comments and unknown tags will be stripped -->\n"
		"<vornconfig version=\"10\">\n"
		"    <system name=\"cdimono1\">\n"
		"        <video>\n"
		"            <target index=\"0\" view=\"Main Screen Standard (4:3)\" />\n"
		"        </video>\n"
		"        <input>\n"
		"            <port tag=\":slave_hle:MOUSEBTN\" type=\"P1_BUTTON1\" mask=\"1\" defvalue=\"0\">\n"
		"                <newseq type=\"standard\">\n"
		"                    JOYCODE_1_BUTTON4\n"
		"                </newseq>\n"
		"            </port>\n"
		"            <port tag=\":slave_hle:MOUSEBTN\" type=\"P1_BUTTON2\" mask=\"2\" defvalue=\"0\">\n"
		"                <newseq type=\"standard\">\n"
		"                    JOYCODE_1_BUTTON2\n"
		"                </newseq>\n"
		"            </port>\n"
		"            <port tag=\":slave_hle:MOUSEBTN\" type=\"P1_BUTTON3\" mask=\"4\" defvalue=\"0\">\n"
		"                <newseq type=\"standard\">\n"
		"                    JOYCODE_1_BUTTON1\n"
		"                </newseq>\n"
		"            </port>\n"
		"            <port tag=\":slave_hle:MOUSEX\" type=\"P1_MOUSE_X\" mask=\"65535\" defvalue=\"0\">\n"
		"                <newseq type=\"standard\">\n"
		"                    NONE\n"
		"                </newseq>\n"
		"                <newseq type=\"increment\">\n"
		"                    JOYCODE_1_HAT1RIGHT\n"
		"                </newseq>\n"
		"                <newseq type=\"decrement\">\n"
		"                    JOYCODE_1_HAT1LEFT\n"
		"                </newseq>\n"
		"            </port>\n"
		"            <port tag=\":slave_hle:MOUSEY\" type=\"P1_MOUSE_Y\" mask=\"65535\" defvalue=\"0\">\n"
		"                <newseq type=\"standard\">\n"
		"                    NONE\n"
		"                </newseq>\n"
		"                <newseq type=\"increment\">\n"
		"                    JOYCODE_1_HAT1DOWN\n"
		"                </newseq>\n"
		"                <newseq type=\"decrement\">\n"
		"                    JOYCODE_1_HAT1UP\n"
		"                </newseq>\n"
		"            </port>\n"
		"        </input>\n"
		"    </system>\n"
		"</vornconfig>\n";

TEST(ConfigManager, FirstRunOfCdimono1WritesTheBuiltInFile)
{
	temp_folder folder("cfg_builtin");
	test_machine tm(folder, "cdimono1");
	configuration_manager cm(*tm.machine);

	// The two load handlers fill these by reference. They collect what the sections really
	// receive, apart from the comparison of the file's bytes.
	int video_calls = 0;
	std::string view;
	std::vector<std::string> ports;
	cm.config_register("video",
			configuration_manager::load_delegate([&] (config_type type, config_level level, const util::xml::data_node *node) {
				// Init and final arrive without a node. Returning early leaves the counter to the
				// calls that carry data.
				if (!node)
					return;
				video_calls++;
				EXPECT_EQ(config_type::SYSTEM, type);
				EXPECT_EQ(config_level::SYSTEM, level);
				const util::xml::data_node *const target = node->get_child("target");
				ASSERT_TRUE(target);
				// The fallback of -1 differs from the expected 0, so a missing attribute fails and
				// does not pass as index 0.
				EXPECT_EQ(0, target->get_attribute_int("index", -1));
				view = target->get_attribute_string("view", "");
			}),
			configuration_manager::save_delegate([] (config_type, util::xml::data_node *) { }));
	cm.config_register("input",
			configuration_manager::load_delegate([&] (config_type type, config_level level, const util::xml::data_node *node) {
				if (!node)
					return;
				EXPECT_EQ(config_type::SYSTEM, type);
				EXPECT_EQ(config_level::SYSTEM, level);
				for (const util::xml::data_node *port = node->get_child("port"); port; port = port->get_next_sibling("port"))
				{
					// Each port becomes one line of tag, type, mask and default value, followed by
					// type=value for each sequence. An element in the wrong order or with a wrong
					// field then shows up in a single comparison.
					std::string entry = util::string_format("%s %s %d %d", port->get_attribute_string("tag", ""), port->get_attribute_string("type", ""),
							int(port->get_attribute_int("mask", -1)), int(port->get_attribute_int("defvalue", -1)));
					// The file sets each code on an indented line of its own. The expected lines
					// hold the bare code, so reading has to strip the white space around it.
					for (const util::xml::data_node *seq = port->get_child("newseq"); seq; seq = seq->get_next_sibling("newseq"))
						entry += util::string_format(" %s=%s", seq->get_attribute_string("type", ""), seq->get_value() ? seq->get_value() : "");
					ports.push_back(entry);
				}
			}),
			configuration_manager::save_delegate([] (config_type, util::xml::data_node *) { }));

	// With no file in the folder, the load writes the built-in text and applies it as if it had
	// been read from the system file, hence true.
	EXPECT_TRUE(cm.load_settings());
	const std::string written = folder.read("cdimono1.cfg");
	// A fixed size on top of the comparison catches an edit made to both copies of the text at
	// once.
	EXPECT_EQ(1776u, written.size());
	EXPECT_EQ(std::string(expected_builtin), written);
	// These three bytes are the UTF-8 byte order mark, which has to survive the writing.
	EXPECT_EQ(std::string("\xef\xbb\xbf"), written.substr(0, 3));
	EXPECT_EQ('\n', written.back());
	EXPECT_EQ(std::string(expected_builtin), std::string(configuration_manager::builtin_system_file()));
	EXPECT_FALSE(folder.exists("cdimono1.cfg.tmp"));

	EXPECT_EQ(1, video_calls);
	EXPECT_EQ("Main Screen Standard (4:3)", view);
	const std::vector<std::string> expected_ports = {
		":slave_hle:MOUSEBTN P1_BUTTON1 1 0 standard=JOYCODE_1_BUTTON4",
		":slave_hle:MOUSEBTN P1_BUTTON2 2 0 standard=JOYCODE_1_BUTTON2",
		":slave_hle:MOUSEBTN P1_BUTTON3 4 0 standard=JOYCODE_1_BUTTON1",
		":slave_hle:MOUSEX P1_MOUSE_X 65535 0 standard=NONE increment=JOYCODE_1_HAT1RIGHT decrement=JOYCODE_1_HAT1LEFT",
		":slave_hle:MOUSEY P1_MOUSE_Y 65535 0 standard=NONE increment=JOYCODE_1_HAT1DOWN decrement=JOYCODE_1_HAT1UP",
	};
	EXPECT_EQ(expected_ports, ports);

	// an existing file is read, never replaced by the built-in text
	folder.write("cdimono1.cfg", cfg("<system name=\"cdimono1\"/>\n"));
	// The file holds no settings at all, but it parses and names this system. That is enough for
	// it to count, and its bytes stay as they were.
	EXPECT_TRUE(cm.load_settings());
	EXPECT_EQ(cfg("<system name=\"cdimono1\"/>\n"), folder.read("cdimono1.cfg"));
}

// A file that is no configuration file at all is moved aside byte for byte,
// with a warning naming where it went, and the start goes on as without it:
// cdimono1 gets its built-in file, the default file nothing. The kept files
// are never written again, and a second damaged file takes the next name.
TEST(ConfigManager, DamagedFilesAreKeptAsideAndCountAsMissing)
{
	const std::string builtin(configuration_manager::builtin_system_file());
	std::string random(700, '\0');
	// A fixed seed gives the same 700 bytes on every run, so a failure can be repeated. The top
	// byte of each step is used because the low bits of such a generator repeat after short
	// periods.
	std::uint32_t seed = 0x2545f491;
	for (char &c : random)
	{
		seed = seed * 1664525u + 1013904223u;
		c = char(seed >> 24);
	}
	// The why text is what the warning puts in brackets, so it has to match the manager's wording
	// exactly.
	struct damage { const char *what; std::string text; const char *why; };
	const damage cases[] = {
		{ "cut", builtin.substr(0, 700), "not XML" },
		{ "random", random, "not XML" },
		{ "empty", "", "not XML" },
		{ "version 9", cfg("<system name=\"cdimono1\"><video v=\"9\"/></system>\n", "9"), "version 9, not 10" },
		{ "other root", "<settings version=\"10\"><system name=\"cdimono1\"/></settings>", "no vornconfig element" },
	};
	for (const damage &c : cases)
	{
		SCOPED_TRACE(c.what);
		temp_folder folder("cfg_damaged");
		// Both files get the same damage, which shows the two outcomes side by side: a replacement
		// for cdimono1.cfg and none for default.cfg.
		folder.write("cdimono1.cfg", c.text);
		folder.write("default.cfg", c.text);
		test_machine tm(folder, "cdimono1");
		configuration_manager cm(*tm.machine);
		recorder rec;
		rec.attach(cm, "video");
		{
			capture_channel warnings(OSD_OUTPUT_CHANNEL_WARNING);
			EXPECT_TRUE(cm.load_settings());
			EXPECT_EQ((std::vector<std::string>{
					"Configuration file " + folder.file("default.cfg") + " is damaged (" + c.why + "): its settings start from their defaults; the file is kept as "
							+ folder.file("default.damaged.cfg") + "\n",
					"Configuration file " + folder.file("cdimono1.cfg") + " is damaged (" + c.why + "): the built-in set-up is used; the file is kept as "
							+ folder.file("cdimono1.damaged.cfg") + "\n" }), warnings.lines);
		}
		// only the built-in text reached the sections
		EXPECT_EQ((std::vector<std::string>{ "load video 0 0 none", "load video 3 4 -", "load video 4 0 none" }), rec.calls);
		// The "-" among the calls is the built-in video element, which has no v attribute. In the
		// version 9 case a leak from the damaged file would have shown as 9.
		EXPECT_EQ(builtin, folder.read("cdimono1.cfg"));
		EXPECT_EQ(c.text, folder.read("cdimono1.damaged.cfg"));
		EXPECT_EQ(c.text, folder.read("default.damaged.cfg"));
		// A load does not create a default file. It appears with the next save.
		EXPECT_FALSE(folder.exists("default.cfg"));

		// The save writes both names afresh, and the kept copies beside them must come through it
		// unchanged.
		cm.save_settings();
		EXPECT_TRUE(parse(folder.read("default.cfg")));
		EXPECT_TRUE(parse(folder.read("cdimono1.cfg")));
		EXPECT_EQ(c.text, folder.read("cdimono1.damaged.cfg"));
		EXPECT_EQ(c.text, folder.read("default.damaged.cfg"));

		folder.write("cdimono1.cfg", "damaged again");
		// The save above created default.cfg, so this load has one more call than the first, type
		// 2 with a null node.
		rec.calls.clear();
		EXPECT_TRUE(cm.load_settings());
		EXPECT_EQ((std::vector<std::string>{ "load video 0 0 none", "load video 2 0 none", "load video 3 4 -", "load video 4 0 none" }), rec.calls);
		// The plain .damaged name is taken, so the second copy gets -2 and the first keeps its
		// text.
		EXPECT_EQ("damaged again", folder.read("cdimono1.damaged-2.cfg"));
		EXPECT_EQ(c.text, folder.read("cdimono1.damaged.cfg"));
		// The five are cdimono1.cfg, default.cfg, the two first copies and cdimono1.damaged-2.cfg.
		// A temporary file left behind would make six.
		EXPECT_EQ(5u, folder.names().size());
	}
}

// A damaged file that cannot move stays as it is: the built-in set-up is
// used all the same, and the end does not write over the file. Here its
// folder's path is so long that no longer name fits beside it.
TEST(ConfigManager, DamagedFileThatCannotMoveIsNeverWrittenOver)
{
	temp_folder folder("cfg_in_place");
	fs::path deep = folder.path;
	constexpr std::size_t PATH_LIMIT = 4095; // the longest path the system calls take
	// "/cdimono1.cfg" has 13 characters, so the folder's path must have 4082. The file's path then
	// has exactly 4095, and any longer name beside it is too long for the system.
	const std::size_t target = PATH_LIMIT - std::strlen("/cdimono1.cfg");
	// Each round adds a slash and up to 200 letters. With 150 characters to go, it adds the slash
	// and 149 letters and ends on the target. With 1 to go it must still add two and overshoots,
	// which the length check below turns into a skip.
	while (deep.string().size() < target)
		deep /= std::string(std::min<std::size_t>(200, std::max<std::size_t>(target - deep.string().size(), 2) - 1), 'd');
	std::error_code ec;
	fs::create_directories(deep, ec);
	if (ec || deep.string().size() != target)
		GTEST_SKIP() << "cannot make a folder of " << target << " characters";
	const std::string file = (deep / "cdimono1.cfg").string();
	std::ofstream(file, std::ios::binary) << "not a configuration";
	// Some file systems have lower limits, and without the file there is nothing to test, so the
	// test skips and does not fail.
	if (!fs::exists(file))
		GTEST_SKIP() << "cannot make a file at the path limit";

	test_machine tm(folder, "cdimono1");
	// Set before the manager is built. The test folder stays the parent, so its destructor removes
	// the deep path as well.
	tm.options.set_value("cfg_directory", deep.string());
	configuration_manager cm(*tm.machine);
	recorder rec;
	rec.attach(cm, "video");
	capture_channel warnings(OSD_OUTPUT_CHANNEL_WARNING);
	EXPECT_TRUE(cm.load_settings());
	EXPECT_EQ((std::vector<std::string>{ "Configuration file " + file
			+ " is damaged (not XML): the built-in set-up is used; it could not be moved aside, so it is left as it is and not written this session\n" }),
			warnings.lines);
	EXPECT_EQ((std::vector<std::string>{ "load video 0 0 none", "load video 3 4 -", "load video 4 0 none" }), rec.calls);

	// The refusal made at load time has to be remembered until here, where an ordinary save would
	// replace the file.
	cm.save_settings();
	std::ifstream in(file, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	EXPECT_EQ("not a configuration", text.str());
	std::vector<std::string> names;
	for (const auto &entry : fs::directory_iterator(deep))
		names.push_back(entry.path().filename().string());
	// (default.cfg's temporary name does not fit either)
	EXPECT_EQ((std::vector<std::string>{ "cdimono1.cfg" }), names);
}

TEST(ConfigManager, OtherSystemsAndUnwritableFoldersGetNoBuiltInFile)
{
	{
		temp_folder folder("cfg_mono2");
		test_machine tm(folder, "cdimono2");
		configuration_manager cm(*tm.machine);
		// Only cdimono1 has built-in text. For another system a missing file is simply missing,
		// and the load creates nothing.
		EXPECT_FALSE(cm.load_settings());
		EXPECT_TRUE(folder.names().empty());
	}
	{
		// a folder below a plain file can never be made
		temp_folder folder("cfg_unwritable");
		// A plain file as the parent defeats the folder's creation whoever runs the test, whereas
		// a privileged user could write to a read-only folder.
		folder.write("plain", "x");
		test_machine tm(folder, "cdimono1");
		tm.options.set_value("cfg_directory", folder.file("plain") + "/cfg");
		configuration_manager cm(*tm.machine);
		capture_channel verbose(OSD_OUTPUT_CHANNEL_VERBOSE);
		// the built-in set-up is used all the same
		EXPECT_TRUE(cm.load_settings());
		// The line announces the attempt. It appears even though the file could not be made, so it
		// is no proof that the file exists.
		EXPECT_TRUE(verbose.has("File not found - creating default: cdimono1.cfg\n"));
		EXPECT_EQ(std::vector<std::string>{ "plain" }, folder.names());

		// saving there is skipped without a message
		capture_channel errors(OSD_OUTPUT_CHANNEL_ERROR);
		capture_channel warnings(OSD_OUTPUT_CHANNEL_WARNING);
		cm.save_settings();
		EXPECT_TRUE(errors.lines.empty());
		EXPECT_TRUE(warnings.lines.empty());
		EXPECT_EQ(std::vector<std::string>{ "plain" }, folder.names());
	}
}

// A file that is there but would not open is no missing one: nothing is
// written over it that session, the log says which and why, and cdimono1
// has its built-in set-up meanwhile. The next start reads it as ever.
TEST(ConfigManager, AFileThatWouldNotOpenIsNeverWrittenOver)
{
	// The differing v values tell in the recorded calls which file reached the section.
	const std::string mine = cfg("<system name=\"cdimono1\"><video v=\"mine\"/></system>\n");
	const std::string shared = cfg("<system name=\"default\"><video v=\"shared\"/></system>\n");
	// The log line carries the full path and the instead text. The screen line is a shorter form
	// with the bare file name.
	struct unread
	{
		const char *name;
		const char *instead;
		std::vector<std::string> calls;   // with the file unread
		const char *shown;                // one screen line, within 100 characters
	};
	// Without cdimono1.cfg the built-in text takes its place, seen as "-". Without default.cfg
	// there is no type 2 call at all, as nothing replaces that file.
	const unread cases[] = {
		{ "cdimono1.cfg", "the built-in set-up is used", { "load video 0 0 none", "load video 2 0 shared", "load video 3 4 -", "load video 4 0 none" },
			"Configuration file cdimono1.cfg could not be read (the host gave no reason): the built-in set-up is used" },
		{ "default.cfg", "its settings start from their defaults", { "load video 0 0 none", "load video 3 4 mine", "load video 4 0 none" },
			"Configuration file default.cfg could not be read (the host gave no reason): defaults are used" },
	};
	for (const unread &c : cases)
	{
		SCOPED_TRACE(c.name);
		temp_folder folder("cfg_unread");
		const std::string &held = std::string(c.name) == "default.cfg" ? shared : mine;
		folder.write("cdimono1.cfg", mine);
		folder.write("default.cfg", shared);
		test_machine tm(folder, "cdimono1");
		configuration_manager cm(*tm.machine);
		recorder rec;
		rec.attach(cm, "video");
		// which open of a load is the file's, from a load where all open
		scripted_host_files host;
		// A trial load in which nothing fails, so that the opens it makes can be counted.
		cm.load_settings();
		// The host's failures are set by the number of the call, not by file name, so the file's
		// place among the opens is needed. 0 would mean that it was not opened.
		const unsigned nth = nth_open_of(folder.file(c.name));
		ASSERT_NE(0u, nth);

		// The second round shows that the ban on writing is decided afresh at each load and holds
		// again.
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE(round);
			folder.write("cdimono1.cfg", mine);
			folder.write("default.cfg", shared);
			// Resetting comes first: it clears the earlier counts and failures, so that nth is
			// counted from the start of this load.
			testhost_vfs::reset();
			testhost_vfs::fail(testhost_vfs::OPEN, nth);
			rec.calls.clear();
			{
				capture_channel errors(OSD_OUTPUT_CHANNEL_ERROR);
				EXPECT_TRUE(cm.load_settings());
				EXPECT_EQ(std::vector<std::string>{ "Configuration file " + folder.file(c.name) + " could not be read (the host gave no reason): " + c.instead
						+ "; it is left as it is and not written this session\n" }, errors.lines);
				EXPECT_EQ(std::vector<std::string>{ c.shown }, errors.shown);
			}
			EXPECT_EQ(c.calls, rec.calls);
			// Checked here and again after the save, since either step could have replaced the
			// file.
			EXPECT_EQ(held, folder.read(c.name));

			cm.save_settings();
			EXPECT_EQ(held, folder.read(c.name));
			// the other file is written as ever
			const std::string other = std::string(c.name) == "default.cfg" ? "cdimono1.cfg" : "default.cfg";
			EXPECT_TRUE(parse(folder.read(other)));
			// The unaffected file must have been really rewritten, not just left alone, so its
			// text has to differ from what the round put there.
			EXPECT_NE(other == "default.cfg" ? shared : mine, folder.read(other));
			// Folder order is unspecified, so the names are sorted. The exact list also shows that
			// no temporary or set-aside file was made.
			EXPECT_EQ((std::vector<std::string>{ "cdimono1.cfg", "default.cfg" }), [&folder] { auto n = folder.names(); std::sort(n.begin(), n.end()); return n; }());
		}

		// a start where it opens reads what the user had set
		testhost_vfs::reset();
		rec.calls.clear();
		// The other file is emptied of systems, so that the expected value can come only from the
		// file that failed to open before.
		folder.write(std::string(c.name) == "default.cfg" ? "cdimono1.cfg" : "default.cfg", cfg(""));
		cm.load_settings();
		const std::string expected = std::string(c.name) == "default.cfg" ? "load video 2 0 shared" : "load video 3 4 mine";
		EXPECT_NE(rec.calls.end(), std::find(rec.calls.begin(), rec.calls.end(), expected)) << testing::PrintToString(rec.calls);
	}
}

// The built-in set-up never waits on its file: where the start cannot write
// it (a failed rename, a folder that takes no file, after a damaged file was
// moved aside too), cdimono1 has it all the same, as the log says, and the
// end writes it once it can.
TEST(ConfigManager, TheBuiltInSetUpHoldsWhenItsFileCannotBeWritten)
{
	struct unwritten
	{
		const char *what;
		const char *damaged;            // the file a start finds, or none
		testhost_vfs::slot failing;
		unsigned nth;                   // 0: every call
	};
	// In the last case the first rename moves the damaged file aside and has to succeed. The
	// second would put the built-in file in place, and that is the one that fails.
	const unwritten cases[] = {
		{ "fresh profile, the rename fails", nullptr, testhost_vfs::RENAME, 1 },
		{ "fresh profile, no file can be made", nullptr, testhost_vfs::OPEN, 0 },
		{ "damaged file moved aside, then the rename fails", "not a configuration", testhost_vfs::RENAME, 2 },
	};
	for (const unwritten &c : cases)
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE(std::string(c.what) + (round ? ", again" : ""));
			temp_folder folder("cfg_unwritten");
			if (c.damaged)
				folder.write("cdimono1.cfg", c.damaged);
			test_machine tm(folder, "cdimono1");
			configuration_manager cm(*tm.machine);
			recorder rec;
			rec.attach(cm, "video");
			{
				// The scripted host lives only in this block. The save after it meets a host that
				// works again.
				scripted_host_files host;
				testhost_vfs::fail(c.failing, c.nth);
				capture_channel warnings(OSD_OUTPUT_CHANNEL_WARNING);
				EXPECT_TRUE(cm.load_settings());
				if (c.damaged)
				{
					EXPECT_EQ(std::vector<std::string>{ "Configuration file " + folder.file("cdimono1.cfg")
							+ " is damaged (not XML): the built-in set-up is used; the file is kept as " + folder.file("cdimono1.damaged.cfg") + "\n" },
							warnings.lines);
				}
				else
				{
					// The streamed text is evaluated only when the check fails, so front() is not
					// reached on an empty list.
					EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
				}
				// The section gets the built-in data although no file holds it, because the set-up
				// is taken from the text in memory.
				EXPECT_EQ((std::vector<std::string>{ "load video 0 0 none", "load video 3 4 -", "load video 4 0 none" }), rec.calls);
				EXPECT_FALSE(folder.exists("cdimono1.cfg"));
				EXPECT_FALSE(folder.exists("cdimono1.cfg.tmp"));
			}
			cm.save_settings();
			// Unlike a file that is there but unreadable, one that could not be created carries no
			// ban, so this save makes it.
			EXPECT_TRUE(parse(folder.read("cdimono1.cfg")));
			if (c.damaged)
			{
				EXPECT_EQ(c.damaged, folder.read("cdimono1.damaged.cfg"));
			}
		}
}

TEST(ConfigManager, FailedWriteKeepsThePreviousFile)
{
	// This Linux device opens normally and fails every write for want of space. Other platforms
	// lack it, so the test skips there.
	if (!fs::is_character_file("/dev/full"))
		GTEST_SKIP() << "no /dev/full device";
	temp_folder folder("cfg_full");
	const std::string old_text = cfg("<system name=\"testsys\"><alpha v=\"old\"/></system>\n");
	folder.write("testsys.cfg", old_text);
	test_machine tm(folder, "testsys");
	configuration_manager cm(*tm.machine);
	recorder rec;
	rec.save_value = std::string(100000, 'n');
	rec.attach(cm, "alpha");

	// every write of the temporary file fails
	fs::create_symlink("/dev/full", folder.path / "testsys.cfg.tmp");
	// The save opens its temporary name, follows the link and fails to write. It must then not
	// rename, or testsys.cfg would itself become a link to the device.
	cm.save_settings();
	EXPECT_EQ(old_text, folder.read("testsys.cfg"));
	// exists() looks at the link and not at its target, so this shows that the link itself was
	// removed.
	EXPECT_FALSE(folder.exists("testsys.cfg.tmp"));
	// the other file was written as usual
	EXPECT_TRUE(parse(folder.read("default.cfg")));
}

// A write that fails for want of space, or for a reason the host does not
// give, is said with that reason, never as another: each save's line for
// the two files (one screen line) carries it, and the files keep what they
// held. Twice in one session, and the next session writes them.
TEST(ConfigManager, AFailedWriteSaysTheReasonTheSystemGave)
{
	// A reason of 0 stands for a host that fails without setting an error, which the message has
	// to say as such.
	struct failure { const char *what; testhost_vfs::slot slot; int reason; const char *why; };
	const failure cases[] = {
		{ "a full disc", testhost_vfs::WRITE, ENOSPC, "No space left on device" },
		{ "a full disc at the open", testhost_vfs::OPEN, ENOSPC, "No space left on device" },
		{ "a write the host gives no reason for", testhost_vfs::WRITE, 0, "the host gave no reason" },
	};
	for (const failure &c : cases)
	{
		SCOPED_TRACE(c.what);
		temp_folder folder("cfg_reason");
		const std::string mine = cfg("<system name=\"testsys\"><alpha v=\"old\"/></system>\n");
		const std::string shared = cfg("<system name=\"default\"><alpha v=\"shared\"/></system>\n");
		folder.write("testsys.cfg", mine);
		folder.write("default.cfg", shared);
		test_machine tm(folder, "testsys");
		configuration_manager cm(*tm.machine);
		recorder rec;
		rec.save_value = "new";
		rec.attach(cm, "alpha");
		{
			scripted_host_files host;
			// An nth of 0 fails every call of that kind, so both files are hit in each save.
			testhost_vfs::fail(c.slot, 0, c.reason);
			// A second save in the same session must report again in full and not stay silent
			// after the first.
			for (int round = 0; round < 2; round++)
			{
				SCOPED_TRACE(round);
				capture_channel errors(OSD_OUTPUT_CHANNEL_ERROR);
				cm.save_settings();
				EXPECT_EQ((std::vector<std::string>{
						"Configuration file " + folder.file("default.cfg") + " could not be written (" + c.why + "): it keeps what it held before this session\n",
						"Configuration file " + folder.file("testsys.cfg") + " could not be written (" + c.why + "): it keeps what it held before this session\n" }),
						errors.lines);
				// The log has one line per file, but the screen has room for one message. The
				// first file's screen form is therefore empty, and the second names both.
				EXPECT_EQ((std::vector<std::string>{ "", "Set-up lost: default.cfg and testsys.cfg could not be written (" + std::string(c.why) + ")" }),
						errors.shown);
				EXPECT_EQ(mine, folder.read("testsys.cfg"));
				EXPECT_EQ(shared, folder.read("default.cfg"));
				EXPECT_EQ((std::vector<std::string>{ "default.cfg", "testsys.cfg" }), [&folder] { auto n = folder.names(); std::sort(n.begin(), n.end()); return n; }());
			}
		}
		// The scripted host is gone by now, so the same manager can write again and the new value
		// reaches the file.
		cm.save_settings();
		EXPECT_NE(std::string::npos, folder.read("testsys.cfg").find("v=\"new\""));
	}
}

// The real cdimono1 record over a configuration folder, with stand-ins
// for the files it needs to start in a folder of its own.
struct cdimono1_machine
{
	// The options must be filled before the configuration is built from them. Calling prepared()
	// inside the initialiser list puts that step in the right place.
	cdimono1_machine(const temp_folder &folder, const temp_folder &roms) :
		config(driver_cdimono1, prepared(options, folder, roms)),
		machine(config)
	{
	}

	// Returns the object it was given, not a copy, so the configuration and the later option
	// changes share one set.
	static emu_options &prepared(emu_options &options, const temp_folder &folder, const temp_folder &roms)
	{
		// The folder has to exist first, because opening an output stream creates a file but no
		// folders.
		fs::create_directories(roms.path / "cdimono1");
		roms.write("cdimono1/cdi200.rom", std::string(0x80000, '\0'));
		roms.write("cdimono1/zx405037p__cdi_servo_2.1__b43t__llek9215.mc68hc705c8a_withtestrom.7201", std::string(0x2000, '\0'));
		roms.write("cdimono1/zx405042p__cdi_slave_2.0__b43t__zzmk9213.mc68hc705c8a_withtestrom.7206", std::string(0x2000, '\0'));
		options.set_value("cfg_directory", folder.path.string());
		options.set_value("rompath", roms.path.string());
		return options;
	}

	// Declaration order is construction order: options, then the configuration that reads them,
	// then the machine that uses it. Destruction runs the other way round, so nothing outlives
	// what it depends on.
	emu_options options;
	machine_config config;
	running_machine machine;
};

// The real cdimono1 record, started and ended like the host does it.
TEST(ConfigManager, Cdimono1MachineWritesItsFilesAtStartAndEnd)
{
	temp_folder folder("cfg_machine");
	temp_folder roms("cfg_machine_roms");
	cdimono1_machine m(folder, roms);
	running_machine &machine = m.machine;
	ASSERT_EQ(0, machine.run(true));
	EXPECT_EQ(std::string(expected_builtin), folder.read("cdimono1.cfg"));
	// The start writes the built-in system file and leaves the default file to the end, so only
	// one of the two exists at this point.
	EXPECT_FALSE(folder.exists("default.cfg"));

	// Ending the machine saves the settings. cdimono1.cfg is then no longer the built-in text but
	// what the registered sections wrote.
	machine.retro_machineexit();
	for (const char *name : { "default.cfg", "cdimono1.cfg" })
	{
		SCOPED_TRACE(name);
		const util::xml::file::ptr doc = parse(folder.read(name));
		ASSERT_TRUE(doc);
		const util::xml::data_node *const root = doc->get_child("vornconfig");
		ASSERT_TRUE(root);
		EXPECT_EQ(1, root->count_children());
		ASSERT_TRUE(root->get_child("system"));
	}
	EXPECT_STREQ("cdimono1", parse(folder.read("cdimono1.cfg"))->get_child("vornconfig")->get_child("system")->get_attribute_string("name", ""));
	EXPECT_EQ((std::vector<std::string>{ "cdimono1.cfg", "default.cfg" }), [&folder] { auto n = folder.names(); std::sort(n.begin(), n.end()); return n; }());
}

// Where the start's write of the built-in file fails, the set-up is in
// force all the same: the end writes it (the pointer on the first joypad;
// the view is the host window's, which this machine has not), and the next
// start keeps it.
TEST(ConfigManager, Cdimono1MachineWritesTheSetUpInForceWhenItsFirstWriteFails)
{
	temp_folder folder("cfg_machine_unwritten");
	temp_folder roms("cfg_machine_unwritten_roms");
	// Both starts share the two folders, so the second one loads what the end of the first has
	// written.
	for (int start = 0; start < 2; start++)
	{
		SCOPED_TRACE(start);
		cdimono1_machine m(folder, roms);
		running_machine &machine = m.machine;
		{
			// the first start's only rename is its write of the built-in file
			scripted_host_files host;
			if (start == 0)
				testhost_vfs::fail(testhost_vfs::RENAME, 1);
			ASSERT_EQ(0, machine.run(true));
		}
		// After the first start the file is missing because its rename failed. In the second it is
		// there, left by the first one's end.
		EXPECT_EQ(start == 1, folder.exists("cdimono1.cfg"));
		machine.retro_machineexit();
		const std::string written = folder.read("cdimono1.cfg");
		// The codes are searched for one by one, because the saved file is laid out by the input
		// section and need not match the built-in text. Finding them after the second end as well
		// shows that a load and save keeps them.
		for (const char *setting : { "JOYCODE_1_BUTTON4", "JOYCODE_1_BUTTON2", "JOYCODE_1_BUTTON1", "JOYCODE_1_HAT1RIGHT", "JOYCODE_1_HAT1LEFT",
				"JOYCODE_1_HAT1DOWN", "JOYCODE_1_HAT1UP" })
			EXPECT_NE(std::string::npos, written.find(setting)) << setting << "\n" << written;
	}
}

} // namespace config_manager_test
