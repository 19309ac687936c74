// The tag rules and the checks of system records.
#include "validity_fixture.h"

#include <gtest/gtest.h>

#include <deque>

namespace vtest {
namespace {

// validate_tag runs here outside a system check, so its messages reach the capture without a
// report heading or indent, and errors() returns them one per line. An empty expectation means the
// tag is accepted.
TEST(ValidityTags, Rules)
{
	// Where a tag holds several bad characters, just the first is reported: 'a bC' for the space
	// and not the C, 'X-Y' for the capital X and not the hyphen. 'ab:' ends in an empty part and
	// gives the same two messages as the empty tag.
	struct
	{
		const char *tag;
		lines expected;
	} const cases[] = {
		{ "maincpu", {} },
		{ "screen:sub.0_$^", {} },
		{ "main", { "Invalid generic tag 'main' used\n" } },
		{ "right", { "Invalid generic tag 'right' used\n" } },
		{ "Main", { "Tag 'Main' contains upper-case characters\n" } },
		{ "a bC", { "Tag 'a bC' contains spaces\n" } },
		{ "a-b", { "Tag 'a-b' contains invalid character '-'\n" } },
		{ "ab:", { "Found 0-length tag\n", "Tag 'ab:' is too short (must be at least 1 characters)\n" } },
		{ "", { "Found 0-length tag\n", "Tag '' is too short (must be at least 1 characters)\n" } },
		{ "X-Y", { "Tag 'X-Y' contains upper-case characters\n" } },
	};
	emu_options options;
	validity_checker checker(options);
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.tag);
		// A new capture for each case starts with empty text, and its destructor pops it at the
		// end of the iteration, so one tag's messages do not reach the next comparison.
		capture out;
		checker.validate_tag(c.tag);
		EXPECT_EQ(out.errors(), c.expected);
	}
}

// errors of one system checked with check_driver over the given list
lines driver_errors(const game_driver &driver, std::vector<const game_driver *> list = {})
{
	// With the default empty list the system is checked on its own. Tests of parents, clones and
	// compatible systems must pass a list that also holds the related records, since a name
	// missing from the list counts as nonexistent.
	single_run run(driver, std::move(list));
	return run.errors();
}

TEST(ValidityDriver, NameLengthsOfParentsAndClones)
{
	// A clone of a BIOS root counts as a parent for the length rule, which is why the two
	// 17-letter clones below expect different messages: bios_clone the Parent one, clone the Clone
	// one.
	const game_driver &bios = make_system({ .name = "vtbios", .flags = machine_flags::NO_SOUND_HW | machine_flags::IS_BIOS_ROOT });
	const game_driver &plain = make_system({ .name = "vtplainparent" });
	const game_driver &alone = make_system({ .name = "abcdefghijklmnopq" });
	const game_driver &bios_clone = make_system({ .name = "bcdefghijklmnopqr", .parent = "vtbios" });
	const game_driver &clone = make_system({ .name = "cdefghijklmnopqrs", .parent = "vtplainparent" });
	// Sixteen letters still pass; alone has the same name with a q added, which makes 17 and
	// fails.
	const game_driver &sixteen = make_system({ .name = "abcdefghijklmnop" });
	const std::vector<const game_driver *> list = { &bios, &plain, &alone, &bios_clone, &clone, &sixteen };

	EXPECT_EQ(driver_errors(alone, list), (lines{ "Parent driver name must be 16 characters or less\n" }));
	EXPECT_EQ(driver_errors(bios_clone, list), (lines{ "Parent driver name must be 16 characters or less\n" }));
	EXPECT_EQ(driver_errors(clone, list), (lines{ "Clone driver name must be 16 characters or less\n" }));
	EXPECT_EQ(driver_errors(sixteen, list), lines{});
}

TEST(ValidityDriver, NameCharactersAndYears)
{
	// A question mark or a plus sign is accepted in a year, a space or a letter is not. vtName-X
	// holds two capitals and a hyphen and still gives a single message.
	struct
	{
		const char *name;
		const char *year;
		lines expected;
	} const cases[] = {
		{ "vtyearq", "199?", {} },
		{ "vtyearplus", "1991+", {} },
		{ "vtyearspace", "19 91", { "Driver has an invalid year '19 91'\n" } },
		{ "vtyearletters", "19xx", { "Driver has an invalid year '19xx'\n" } },
		{ "vtName-X", "1991", { "Driver name contains invalid characters\n" } },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(driver_errors(make_system({ .name = c.name, .year = c.year })), c.expected);
	}
}

TEST(ValidityDriver, CloneOfMissingDriverOnlyInListsAboveHundred)
{
	const game_driver &orphan = make_system({ .name = "vtorphan", .parent = "vtnothere" });
	std::vector<const game_driver *> list = { &orphan };
	for (int i = 0; i < 4; i++)
		list.push_back(&make_system({ .name = util::string_format("vtfill%03d", i).c_str() }));
	EXPECT_EQ(driver_errors(orphan, list), lines{});

	// The fillers share one root type, so this loop adds 96 records but a single type. Their equal
	// descriptions do not show up, because check_driver runs on the orphan alone.
	static const auto &filler_type = root_type("Validity Filler");
	for (int i = 4; i < 100; i++)
		list.push_back(&make_system({ .name = util::string_format("vtfill%03d", i).c_str(), .type = &filler_type }));
	// The orphan, 4 fillers and 96 more make 101. With the 5 systems of the first check the
	// missing parent was not reported, so the next expectation depends on this size.
	ASSERT_EQ(list.size(), 101U);
	EXPECT_EQ(driver_errors(orphan, list), (lines{ "Driver is a clone of nonexistent driver vtnothere\n" }));
}

TEST(ValidityDriver, ParentRules)
{
	const game_driver &self = make_system({ .name = "vtself", .parent = "vtself" });
	// vtleaf, vtmiddle and vtgrand form a chain of two clone steps, which is an error for vtleaf.
	// vtonbiosclone, vtonbios and vtbiosroot form a chain just as long, but it ends in a BIOS
	// root.
	const game_driver &grand = make_system({ .name = "vtgrand" });
	const game_driver &middle = make_system({ .name = "vtmiddle", .parent = "vtgrand" });
	const game_driver &leaf = make_system({ .name = "vtleaf", .parent = "vtmiddle" });
	const game_driver &bios = make_system({ .name = "vtbiosroot", .flags = machine_flags::NO_SOUND_HW | machine_flags::IS_BIOS_ROOT });
	const game_driver &onbios = make_system({ .name = "vtonbios", .parent = "vtbiosroot" });
	const game_driver &onbiosclone = make_system({ .name = "vtonbiosclone", .parent = "vtonbios" });
	const std::vector<const game_driver *> list = { &self, &grand, &middle, &leaf, &bios, &onbios, &onbiosclone };

	EXPECT_EQ(driver_errors(self, list), (lines{ "Driver is a clone of itself\n" }));
	EXPECT_EQ(driver_errors(leaf, list), (lines{ "Driver is a clone of a clone\n" }));
	EXPECT_EQ(driver_errors(middle, list), lines{});
	// a clone of a system whose parent is a BIOS root is fine
	EXPECT_EQ(driver_errors(onbiosclone, list), lines{});

	static const auto &rom_parent = root_type("Validity ROM Parent");
	const game_driver &withparentrom = make_system({ .name = "vtparentrom",
			.type = &root_type("Validity With Parent ROM", "src/vtest/vtsys.cpp", device_feature::NONE, device_feature::NONE, &rom_parent) });
	// The short name is read from the type because root_type numbers it by how many types exist
	// already, which depends on the tests that ran before.
	EXPECT_EQ(driver_errors(withparentrom), (lines{ util::string_format("Driver has parent ROM device type '%s'\n", rom_parent.shortname()) }));
}

TEST(ValidityDriver, CompatibilityRules)
{
	// Following the compatible names from vtcompa gives vtcompb and then vtcompa, the system being
	// checked, hence the recursion error. From vtcompc they run vtcompa, vtcompb, vtcompa and so
	// on without meeting vtcompc, so no error is due.
	const game_driver &a = make_system({ .name = "vtcompa", .compatible = "vtcompb" });
	const game_driver &b = make_system({ .name = "vtcompb", .compatible = "vtcompa" });
	// a cycle that does not pass through the checked system still ends
	const game_driver &c = make_system({ .name = "vtcompc", .compatible = "vtcompa" });
	// The text 0 stands for no compatible system, so it is not reported as a nonexistent driver.
	const game_driver &zero = make_system({ .name = "vtcompzero", .compatible = "0" });
	const game_driver &both = make_system({ .name = "vtcompboth", .parent = "vtcompzero", .compatible = "vtcompzero" });
	const game_driver &missing = make_system({ .name = "vtcompmiss", .compatible = "vtnowhere" });
	const std::vector<const game_driver *> list = { &a, &b, &c, &zero, &both, &missing };

	EXPECT_EQ(driver_errors(a, list), (lines{ "Driver is recursively compatible with itself\n" }));
	EXPECT_EQ(driver_errors(c, list), lines{});
	EXPECT_EQ(driver_errors(zero, list), lines{});
	EXPECT_EQ(driver_errors(both, list), (lines{ "Driver cannot be both a clone and listed as compatible with another system\n" }));
	EXPECT_EQ(driver_errors(missing, list), (lines{ "Driver is listed as compatible with nonexistent driver vtnowhere\n" }));
}

TEST(ValidityDriver, DuplicateNamesAndDescriptionsNameTheFirstSystem)
{
	// Description and source file come from the root type: first and third share both, while
	// second has its own type and repeats just the name.
	const auto &shared = root_type("Validity Same Description", "src/vtest/first.cpp");
	const game_driver &first = make_system({ .name = "vtdupname", .type = &shared });
	const game_driver &second = make_system({ .name = "vtdupname", .type = &root_type("Validity Other Description") });
	const game_driver &third = make_system({ .name = "vtdupdesc", .type = &shared });
	emu_options options;
	capture out;
	validity_checker checker(options, false, { &first, &second, &third });
	// A duplicate is charged to the later system in list order and the message names the earlier
	// one, so vtdupdesc has no report. The result is false because matching systems have errors.
	EXPECT_FALSE(checker.check_all_matching("vtdup*"));
	// list order: vtdupdesc, then the two vtdupname records in their order
	EXPECT_EQ(out.text,
			"Driver vtdupname (file first.cpp): 1 errors, 0 warnings\n"
			"Errors:\n"
			"   Driver description is a duplicate of vtdupdesc(first.cpp)\n"
			"\n"
			"Driver vtdupname (file vtsys.cpp): 1 errors, 0 warnings\n"
			"Errors:\n"
			"   Driver name is a duplicate of vtdupname(first.cpp)\n"
			"\n");
	EXPECT_EQ(checker.errors(), 2);
}

TEST(ValidityDriver, SoundFlagsAndFeatureWords)
{
	constexpr auto bad = device_feature::type(0x00200000);
	struct
	{
		const char *name;
		// Every row sets this, replacing the NO_SOUND_HW default of system_desc, so a row with 0
		// is checked without any sound flag.
		std::uint32_t flags;
		// The message about features in both sets prints their overlap: GRAPHICS and TIMING
		// against GRAPHICS leaves GRAPHICS, shown as 0x00000004.
		device_feature::type unemulated, imperfect;
		bool sound_device;
		lines expected;
	} const cases[] = {
		{ "vtsndmissing", 0, device_feature::NONE, device_feature::NONE, false, { "Driver is missing MACHINE_NO_SOUND or MACHINE_NO_SOUND_HW flag\n" } },
		{ "vtsnddevice", 0, device_feature::NONE, device_feature::NONE, true, {} },
		{ "vtsndunemul", 0, device_feature::SOUND, device_feature::NONE, false, {} },
		{ "vtsndbios", machine_flags::IS_BIOS_ROOT, device_feature::NONE, device_feature::NONE, false, {} },
		{ "vtfeatunemul", machine_flags::NO_SOUND_HW, bad, device_feature::NONE, false, { "Driver has invalid unemulated feature flags (0x00200000)\n" } },
		{ "vtfeatimperf", machine_flags::NO_SOUND_HW, device_feature::NONE, bad, false, { "Driver has invalid imperfect feature flags (0x00200000)\n" } },
		{ "vtfeatboth", machine_flags::NO_SOUND_HW, device_feature::type(device_feature::GRAPHICS | device_feature::TIMING), device_feature::GRAPHICS, false,
			{ "Driver cannot have features that are both unemulated and imperfect (0x00000004)\n" } },
		{ "vtfeatnosnd", machine_flags::NO_SOUND_HW, device_feature::NONE, device_feature::SOUND, false,
			{ "Machine without sound hardware cannot have unemulated/imperfect sound\n" } },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		const auto &type = root_type(util::string_format("Validity %s", c.name).c_str(), "src/vtest/vtsys.cpp", c.unemulated, c.imperfect);
		// The lambda stays in the fixture's map after this test has ended, so it must capture a
		// copied bool and not a reference to the row.
		const bool sound = c.sound_device;
		const game_driver &sys = make_system({ .name = c.name, .flags = c.flags, .type = &type,
				.configure = [sound] (machine_config &config, device_t &)
				{
					if (sound)
						config.device_add("speaker", VT_SOUND, 0);
				} });
		EXPECT_EQ(driver_errors(sys), c.expected);
	}
}

} // anonymous namespace
} // namespace vtest
