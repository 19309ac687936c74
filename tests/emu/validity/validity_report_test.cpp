// Runs of the checker: message capture, prefixes, report layout, patterns
// and totals.
#include "validity_fixture.h"

#include "emu/emu_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Builds small systems with make_system, runs a validity_checker over them and compares the
// captured report text and counters with the exact expected values. Messages come from faulty
// system fields, ROM tables, or a vt_device that prints its stored messages or runs a hook while
// it is being checked. Where a test makes its own objects, the capture comes before the checker:
// the checker sits on top of the output handlers, collects what is printed, writes the report down
// to the capture, and must be gone first.
extern const game_driver driver____empty;

namespace vtest {
namespace {

// A region with no file row before the end row gives exactly one warning and no error, so tests
// use it as their source of a lone warning.
const tiny_rom_entry empty_last_region[] = {
	{ "maincpu", nullptr, 0, 0x100, ROMENTRYTYPE_REGION },
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END },
};

// a device "dev" (and "dev:sub") printing the given messages from its check
configure_func device_saying(std::vector<std::pair<osd_output_channel, std::string>> messages, bool nested = false)
{
	// The messages are captured by value because the configuration runs later, when the caller's
	// temporary vector is gone.
	return [messages, nested] (machine_config &config, device_t &)
	{
		// "dev" is added in both cases, as the owner of "dev:sub". When nested, "dev" itself has
		// nothing to print.
		vt_device *const dev = config.device_add("dev", VT_DEVICE, 0);
		if (nested)
			config.device_add("dev:sub", VT_DEVICE, 0)->messages = messages;
		else
			dev->messages = messages;
	};
}

TEST(ValidityReport, SystemWithoutMessagesWritesNothing)
{
	const game_driver &clean = make_system({ .name = "vtclean" });
	single_run run(clean);
	EXPECT_EQ(run.out.text, "");
	EXPECT_TRUE(run.out.others.empty());
}

TEST(ValidityReport, OneWarningWithVerboseOff)
{
	const game_driver &sys = make_system({ .name = "vtwarn", .rom = empty_last_region });
	single_run run(sys);
	// The header keeps the plural for a count of one, and a section without messages is left out.
	// An empty line closes the report.
	EXPECT_EQ(run.out.text,
			"Driver vtwarn (file vtsys.cpp): 0 errors, 1 warnings\n"
			"Warnings:\n"
			"   Empty ROM region 'maincpu' (warning)\n"
			"\n");
}

TEST(ValidityReport, TwoErrorLinesAreIndentedWithoutEmptyLine)
{
	// The blank inside the year and the unknown compatible name give one error each. The section
	// lists them in the order they were raised.
	const game_driver &sys = make_system({ .name = "vterr", .year = "19 91", .compatible = "nothere" });
	single_run run(sys);
	EXPECT_EQ(run.out.text,
			"Driver vterr (file vtsys.cpp): 2 errors, 0 warnings\n"
			"Errors:\n"
			"   Driver has an invalid year '19 91'\n"
			"   Driver is listed as compatible with nonexistent driver nothere\n"
			"\n");
}

TEST(ValidityReport, DeviceMessagesArePrefixedAndCounted)
{
	// "first\nsecond\n" is a single message of two lines. It counts as one error, only its first
	// line gets the device prefix, and the second is just indented.
	const game_driver &sys = make_system({ .name = "vtprefix", .configure = device_saying({
			{ OSD_OUTPUT_CHANNEL_ERROR, "first\nsecond\n" },
			{ OSD_OUTPUT_CHANNEL_WARNING, "careful\n" } }, true) });
	emu_options options;
	capture out;
	validity_checker checker(options, false, { &sys });
	checker.check_driver(sys);
	EXPECT_EQ(checker.errors(), 1);
	EXPECT_EQ(checker.warnings(), 1);
	EXPECT_EQ(out.text,
			"Driver vtprefix (file vtsys.cpp): 1 errors, 1 warnings\n"
			"Errors:\n"
			"   Validity Test Device device 'dev:sub': first\n"
			"   second\n"
			"Warnings:\n"
			"   Validity Test Device device 'dev:sub': careful\n"
			"\n");
}

TEST(ValidityReport, VerboseTextIsKeptOnlyWhenAskedForAndNeverCounts)
{
	const game_driver &sys = make_system({ .name = "vtverb", .configure = device_saying({ { OSD_OUTPUT_CHANNEL_VERBOSE, "hello\n" } }) });

	{
		emu_options options;
		capture out;
		validity_checker checker(options, false, { &sys });
		EXPECT_TRUE(checker.check_all_matching("vtverb"));
		// With verbose off the message is dropped, so a run whose only output is verbose text
		// leaves no report at all.
		EXPECT_EQ(out.text, "");
	}
	{
		emu_options options;
		// The option has to be set before the checker is constructed from it; a later change goes
		// through set_verbose, as the next test does.
		options.set_int_value("verbose", 1);
		capture out;
		validity_checker checker(options, false, { &sys });
		EXPECT_TRUE(checker.check_all_matching("vtverb"));
		EXPECT_EQ(checker.errors(), 0);
		EXPECT_EQ(checker.warnings(), 0);
		// The name is already in the "Validating" line, so the counts follow without the "Driver
		// ..." header. The report appears although both counts are zero, because there is a
		// message to show.
		EXPECT_EQ(out.text,
				"Validating driver vtverb (vtsys.cpp)...\n"
				"0 errors, 0 warnings\n"
				"Messages:\n"
				"   Validity Test Device device 'dev': hello\n"
				"\n");
	}
}

TEST(ValidityReport, VerboseRunNamesEverySystemAndNoHeader)
{
	const game_driver &quiet = make_system({ .name = "vtvquiet", .type = &root_type("Validity Verbose Quiet", "src/vtest/verbose.cpp") });
	const game_driver &loud = make_system({ .name = "vtvloud", .rom = empty_last_region, .type = &root_type("Validity Verbose Loud", "src/vtest/verbose.cpp") });
	emu_options options;
	capture out;
	// The list has quiet first, yet the expected text starts with vtvloud: systems of one source
	// are visited by name, not in list order.
	validity_checker checker(options, false, { &quiet, &loud });
	checker.set_verbose(true);
	checker.check_shared_source(quiet);
	EXPECT_EQ(out.text,
			"Validating driver vtvloud (verbose.cpp)...\n"
			"0 errors, 1 warnings\n"
			"Warnings:\n"
			"   Empty ROM region 'maincpu' (warning)\n"
			"\n"
			"Validating driver vtvquiet (verbose.cpp)...\n");
}

TEST(ValidityReport, OtherChannelsPassThroughUnchanged)
{
	const game_driver &sys = make_system({ .name = "vtinfo", .configure = [] (machine_config &config, device_t &)
	{
		vt_device &dev = *config.device_add("dev", VT_DEVICE, 0);
		// These are printed after the hook has run, which is why the expected list starts with the
		// log line although the hook is assigned last.
		dev.messages = { { OSD_OUTPUT_CHANNEL_INFO, "info text\n" }, { OSD_OUTPUT_CHANNEL_DEBUG, "debug text\n" } };
		// no printf form writes the log channel; hand the checker a log
		// message as the handler stack would
		dev.hook = [] (validity_checker &valid, const vt_device &)
		{
			valid.output_callback(OSD_OUTPUT_CHANNEL_LOG, util::detail::make_format_argument_pack<std::ostream>("log %d\n", 5));
		};
	} });
	single_run run(sys);
	EXPECT_EQ(run.out.text, "");
	const std::vector<std::pair<osd_output_channel, std::string>> expected = {
		{ OSD_OUTPUT_CHANNEL_LOG, "log 5\n" },
		{ OSD_OUTPUT_CHANNEL_INFO, "info text\n" },
		{ OSD_OUTPUT_CHANNEL_DEBUG, "debug text\n" },
	};
	EXPECT_EQ(run.out.others, expected);
}

TEST(ValidityReport, FatalErrorEndsOneSystemAndTheNextIsChecked)
{
	const auto &fatal_type = root_type("Validity Fatal", "src/vtest/fatal.cpp");
	const auto &next_type = root_type("Validity After Fatal", "src/vtest/fatal.cpp");
	// The exception leaves the configuration step, so no device is ever checked, but the error
	// still gets a complete report of its own.
	const game_driver &fatal = make_system({ .name = "vtfatal1", .type = &fatal_type,
			.configure = [] (machine_config &, device_t &) { throw emu_fatalerror("bad configuration\n"); } });
	// thrown from inside a device's own check, after its configuration is
	// built: the line names no device
	const game_driver &late = make_system({ .name = "vtfatal2", .type = &next_type,
			.configure = [] (machine_config &config, device_t &)
			{
				config.device_add("dev", VT_DEVICE, 0)->hook = [] (validity_checker &, const vt_device &) { throw emu_fatalerror("oops\n"); };
			} });
	emu_options options;
	capture out;
	validity_checker checker(options, false, { &fatal, &late });
	checker.check_shared_source(fatal);
	EXPECT_EQ(out.text,
			"Driver vtfatal1 (file fatal.cpp): 1 errors, 0 warnings\n"
			"Errors:\n"
			"   Fatal error bad configuration\n"
			"\n"
			"Driver vtfatal2 (file fatal.cpp): 1 errors, 0 warnings\n"
			"Errors:\n"
			"   Fatal error oops\n"
			"\n");
	// The counters run over both systems of the call, one error each, while each report header
	// shows its own system's count.
	EXPECT_EQ(checker.errors(), 2);
}

TEST(ValidityReport, DestructorPopsTheChecker)
{
	const game_driver &sys = make_system({ .name = "vtthrow",
			.configure = [] (machine_config &, device_t &) { throw std::runtime_error("not a fatal error"); } });
	emu_options options;
	capture out;
	{
		validity_checker checker(options, false, { &sys });
		// Unlike emu_fatalerror, a runtime_error is not turned into a message; it passes through
		// check_driver and leaves the checker installed as output handler.
		EXPECT_THROW(checker.check_driver(sys), std::runtime_error);
		// Still collected by the checker and counted, but no report is written afterwards, so this
		// text never reaches the capture.
		osd_printf_error("while alive\n");
		EXPECT_EQ(checker.errors(), 1);
	}
	// The inner block has destroyed the checker while the capture lives on, so this line arrives
	// there directly.
	osd_printf_error("after\n");
	EXPECT_EQ(out.text, "after\n");
}

TEST(ValidityRuns, NoPatternSkipsTheEmptySystemAndChecksDeviceTypes)
{
	const game_driver &clean = make_system({ .name = "vtrunclean" });
	emu_options options;
	options.set_int_value("verbose", 1);
	capture out;
	validity_checker checker(options, false, { &driver____empty, &clean });
	checker.check_all_matching();
	// The text is searched instead of compared as a whole, since a run without pattern also names
	// the device types. Verbose is needed because clean systems are otherwise not mentioned.
	EXPECT_NE(out.text.find("Validating driver vtrunclean (vtsys.cpp)...\n"), std::string::npos);
	EXPECT_EQ(out.text.find("Validating driver ___empty"), std::string::npos);
	EXPECT_NE(out.text.find("Validating device validity_fixture(vt_device)...\n"), std::string::npos);
}

TEST(ValidityRuns, UnderscorePatternChecksOnlyTheEmptySystem)
{
	const game_driver &clean = make_system({ .name = "vtrunclean2" });
	emu_options options;
	options.set_int_value("verbose", 1);
	capture out;
	validity_checker checker(options, false, { &driver____empty, &clean });
	EXPECT_TRUE(checker.check_all_matching("_*"));
	// "_*" is a wildcard that fits "___empty" but not "vtrunclean2". The exact comparison also
	// shows that a run with a pattern names no device types.
	EXPECT_EQ(out.text, "Validating driver ___empty (empty)...\n");
}

TEST(ValidityRuns, PatternMatchingNothingRaisesExitCodeFive)
{
	const game_driver &clean = make_system({ .name = "vtrunclean3" });
	emu_options options;
	capture out;
	validity_checker checker(options, false, { &clean });
	// A try block instead of EXPECT_THROW, because both the exit code and the text of the
	// exception are examined.
	try
	{
		checker.check_all_matching("nosuch*");
		FAIL() << "no exception";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_EQ(err.exitcode(), 5);
		EXPECT_STREQ(err.what(), "No matching systems found for 'nosuch*'");
	}
	// the checker is off the stack again
	osd_printf_error("after\n");
	// The checker object is still alive here, so check_all_matching itself must have removed it
	// from the handlers before the exception got out.
	EXPECT_EQ(out.text, "after\n");
}

TEST(ValidityRuns, WarningsAloneMakeTheResultFalse)
{
	const game_driver &sys = make_system({ .name = "vtrunwarn", .rom = empty_last_region });
	emu_options options;
	capture out;
	validity_checker checker(options, false, { &sys });
	EXPECT_FALSE(checker.check_all_matching("vtrunwarn"));
	EXPECT_EQ(checker.errors(), 0);
	EXPECT_EQ(checker.warnings(), 1);
	EXPECT_EQ(out.text.find("Core"), std::string::npos);
}

TEST(ValidityRuns, CountsAddUpOverSystemsAndDeviceTypes)
{
	const game_driver &err = make_system({ .name = "vtsumerr", .year = "x" });
	const game_driver &warn = make_system({ .name = "vtsumwarn", .rom = empty_last_region });
	emu_options options;
	capture out;
	validity_checker checker(options, false, { &driver____empty, &err, &warn });
	EXPECT_FALSE(checker.check_all_matching());
	// Device types are checked too and may add messages of their own, so only lower bounds are
	// fixed. The next comparison ties the counters to the sums of the printed headers.
	EXPECT_GE(checker.errors(), 1);
	EXPECT_GE(checker.warnings(), 1);
	EXPECT_EQ(report_totals(out.text), std::make_pair(checker.errors(), checker.warnings()));

	// a second run on the same checker starts from zero
	const int errors = checker.errors();
	checker.check_all_matching();
	// If the counts were carried over, one error in the first run would show as two here.
	EXPECT_EQ(checker.errors(), errors);
}

TEST(ValidityRuns, SharedSourceChecksEverySystemOfThatSourceText)
{
	const game_driver &a = make_system({ .name = "vtsharea", .type = &root_type("Validity Shared A", "src/vtest/shared.cpp") });
	const game_driver &b = make_system({ .name = "vtshareb", .type = &root_type("Validity Shared B", "src/vtest/shared.cpp") });
	// the same base name under another folder is another source text
	const game_driver &c = make_system({ .name = "vtsharec", .type = &root_type("Validity Shared C", "src/other/shared.cpp") });
	emu_options options;
	capture out;
	validity_checker checker(options, false, { &c, &b, &a });
	checker.set_verbose(true);
	// Any system of the group can be passed; its source path selects the others, and a and b come
	// out by name although the list is c, b, a.
	checker.check_shared_source(b);
	EXPECT_EQ(out.text,
			"Validating driver vtsharea (shared.cpp)...\n"
			"Validating driver vtshareb (shared.cpp)...\n");
}

TEST(ValidityRuns, DeviceChecksSeeTheRunsRegionsAndCheckedItems)
{
	static const tiny_rom_entry rom[] = {
		{ "gfx", nullptr, 0, 0x800, ROMENTRYTYPE_REGION },
		{ "gfx.bin", "R44556677", 0, 0x800, ROMENTRYTYPE_ROM },
		{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END },
	};
	struct seen
	{
		// Each start value is the opposite of what the test expects, or at least differs from it,
		// so a hook that never ran fails all five comparisons.
		std::uint32_t own = 0, other = 1;
		bool first = true, second = false, missing = false;
	};
	// Static, so that the lambdas can write to it without a capture and it outlives the run.
	static seen result;
	const game_driver &sys = make_system({ .name = "vtqueries", .configure = [] (machine_config &config, device_t &)
	{
		vt_device &dev = *config.device_add("dev", VT_DEVICE, 0);
		dev.rom = rom;
		dev.hook = [] (validity_checker &valid, const vt_device &d)
		{
			// subtag turns "gfx" into the device's absolute tag, ":dev:gfx"; an unknown tag gives
			// length 0.
			result.own = valid.region_length(d.subtag("gfx"));
			result.other = valid.region_length(":nothere");
			// The first query for a name answers false and records it, so the same query right
			// after answers true.
			result.first = valid.already_checked("list");
			result.second = valid.already_checked("list");
			result.missing = valid.ioport_missing(":IN0");
			EXPECT_FALSE(valid.checking_card());
		};
	} });
	single_run run(sys);
	EXPECT_EQ(run.out.text, "");
	EXPECT_EQ(result.own, 0x800U);
	EXPECT_EQ(result.other, 0U);
	EXPECT_FALSE(result.first);
	EXPECT_TRUE(result.second);
	EXPECT_TRUE(result.missing);
}

} // anonymous namespace
} // namespace vtest
