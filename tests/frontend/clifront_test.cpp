// The command verbs through cli_frontend::execute: the dispatcher, its
// built-in commands and argument checks, the selection by patterns and the
// listings of the CD-i systems.
#include "frontend/clifront.h"

#include "clifront_fixture.h"
#include "support/ordinary_user.h"

#include "emu/machine/emuopts.h"
#include "emu/main.h"
#include "emu/media/scripted_host_files.h"
#include "host/services/osdepend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using fetest::verbs;

// Each run is judged by what it leaves in the verbose channel, where the front end reports its
// search for the ini files. The checks after each call see that call's output alone, which is why
// a later EXPECT_FALSE can hold after an earlier run has shown the message.
TEST_F(verbs, HelpValidateAndShowusageReadNoIniFile)
{
	// the other verbs look for the ini files first
	const auto ini_attempted = [this] { return channel(OSD_OUTPUT_CHANNEL_VERBOSE).find("Attempting load of tulk.ini") != std::string::npos; };
	// A control run: this verb does look for the ini files, so the message has to appear here
	// first. Without it, a change in the wording of the message would make the EXPECT_FALSE checks
	// below pass while proving nothing.
	ASSERT_EQ(run({ "-listfull", "cdimono1" }), 0);
	ASSERT_TRUE(ini_attempted());

	for (const char *alias : { "-help", "-h", "-?" })
	{
		EXPECT_EQ(run({ alias }), 0) << alias;
		EXPECT_FALSE(ini_attempted()) << alias;
		const std::string help = info();
		// The line count is exact, so a line added to or dropped from the help text has to be
		// matched here.
		EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 15) << help;
		EXPECT_NE(help.find("Usage:  kiro_cdi [machine] [media] [software] [options]\n"), std::string::npos) << help;
		EXPECT_NE(help.find("        kiro_cdi -createconfig to create a tulk.ini file\n"), std::string::npos) << help;
		EXPECT_NE(help.find("For usage instructions, please visit "), std::string::npos);
		EXPECT_TRUE(help.ends_with("\n"));
	}

	EXPECT_EQ(run({ "-showusage" }), 0);
	EXPECT_FALSE(ini_attempted());
	// A search backwards from position 0 can match at the very start only, so a result of 0 means
	// "begins with". The same idiom is used for the prefix checks throughout these tests.
	EXPECT_EQ(info().rfind("Usage:  kiro_cdi [machine] [media] [software] [options]\n\nOptions:\n", 0), 0U) << info();
	EXPECT_NE(info().find("\n#\n# CORE COMMANDS\n#\n-help                show help message\n"), std::string::npos);

	// The surplus argument is reported on the error channel, without a usage line and with
	// "argument" in the singular. The verbs of the next test report the same mistake on the info
	// channel instead. Both return 0.
	EXPECT_EQ(run({ "-validate", "a", "b" }), 0);
	EXPECT_FALSE(ini_attempted());
	EXPECT_EQ(error(), "Auxiliary verb -validate takes at most 1 argument\n");
	// Code 5 is the result for a pattern that matches nothing; the text names the pattern.
	EXPECT_EQ(run({ "-validate", "nomatch" }), 5);
	EXPECT_NE(error().find("No matching systems found for 'nomatch'"), std::string::npos) << error();
}

// A wrong number of arguments is answered with the limit and the verb's own usage line, and the
// code stays 0. The comparisons cover the whole output, so the verb itself cannot have printed
// anything after the refusal.
TEST_F(verbs, ArgumentCountsPrintTheUsage)
{
	EXPECT_EQ(run({ "-romident" }), 0);
	EXPECT_EQ(info(), "Auxiliary verb -romident requires at least 1 argument(s)\n\nUsage:  kiro_cdi -romident (file or directory path)\n");
	EXPECT_EQ(run({ "-romident", "a", "b" }), 0);
	EXPECT_EQ(info(), "Auxiliary verb -romident takes at most 1 argument(s)\n\nUsage:  kiro_cdi -romident (file or directory path)\n");
	// This verb has no argument description, yet the blank that would precede one is still
	// printed, so the usage line ends in a space.
	EXPECT_EQ(run({ "-version", "x" }), 0);
	EXPECT_EQ(info(), "Auxiliary verb -version takes at most 0 argument(s)\n\nUsage:  kiro_cdi -version \n");
	EXPECT_EQ(run({ "-listclones", "a", "b" }), 0);
	EXPECT_EQ(info(), "Auxiliary verb -listclones takes at most 1 argument(s)\n\nUsage:  kiro_cdi -listclones [system name]\n");

	// The version is printed bare, with no line end after it.
	EXPECT_EQ(run({ "-version" }), 0);
	EXPECT_EQ(info(), std::string(emulator_info::get_build_version()));
}

TEST_F(verbs, UnknownCommandsGoToTheHostLayer)
{
	// The host layer is given the verb without its leading dash. Because the whole vector is
	// compared, a second offer of the same verb would fail the check too.
	EXPECT_EQ(run({ "-listnetwork" }), 0);
	EXPECT_EQ(osd.offered, std::vector<std::string>{ "listnetwork" });
	// A verb that neither the dispatcher nor the host layer takes ends with code 6, not the 5 of
	// an unmatched pattern.
	EXPECT_EQ(run({ "-nosuchverb" }), 6);
	EXPECT_NE(error().find("Unknown command 'nosuchverb' specified"), std::string::npos) << error();
}

TEST_F(verbs, ShowconfigAndCreateconfig)
{
	EXPECT_EQ(run({ "-showconfig" }), 0);
	// The expected text is generated from a fresh options object that has been handed to a front
	// end, not spelled out, so a new option or a changed default needs no edit here. The listing
	// adds one line end to what output_ini returns.
	emu_options options;
	cli_frontend frontend(options, osd);
	EXPECT_EQ(out, options.output_ini() + "\n");

	// The files are written to the current directory under relative names, which is why the test
	// changes that directory further down to steer where they go.
	EXPECT_EQ(run({ "-createconfig" }), 0) << error();
	// text files start with a byte-order mark
	EXPECT_EQ(read("tulk.ini"), "\xef\xbb\xbf" + options.output_ini());
	EXPECT_NE(read("ui.ini"), "");
	EXPECT_TRUE(exists("plugin.ini"));

	// an unwritable folder: nothing written, code 3
	std::filesystem::create_directories(root / "locked");
	// The test moves into the folder before write permission is taken away, so that the relative
	// name tulk.ini resolves inside it.
	std::filesystem::current_path(root / "locked");
	// Read and execute are kept so that the folder can still be entered and listed; without read
	// permission the is_empty check below could not look inside. Missing write permission alone is
	// what stops a file from being created.
	std::filesystem::permissions(root / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
	{
		// The superuser is not bound by permission bits, so a test run as root would create the
		// file after all. The inner block ends the guard's lifetime before the permissions are put
		// back.
		as_ordinary_user user(root);
		EXPECT_EQ(run({ "-createconfig" }), 3);
		EXPECT_NE(error().find("Unable to create file tulk.ini: Permission denied\n"), std::string::npos) << error();
		EXPECT_TRUE(std::filesystem::is_empty(root / "locked"));
	}
	std::filesystem::permissions(root / "locked", std::filesystem::perms::owner_all);
	// The runs below have to write where the existing tulk.ini lies. From another folder, the
	// check that the old file is kept would look at a file the command had not touched.
	std::filesystem::current_path(root);

	// a full disc, or a write the host gives no reason for: said as it is,
	// the old file kept, each time
	const std::string held = read("tulk.ini");
	// ENOSPC has a system message of its own, while reason 0 stands for a failure with no error
	// code, for which a fixed sentence is expected in the same place.
	for (const auto &[reason, why] : { std::pair<int, std::string>(ENOSPC, "No space left on device"),
			std::pair<int, std::string>(0, "the host gave no reason") })
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE(why + (round ? ", again" : ""));
			// A new scripted host for each round confines the injected write failure to that
			// round. It has to exist before the failure is scheduled and has to go out of scope
			// before the next round sets up its own.
			scripted_host_files host;
			testhost_vfs::fail(testhost_vfs::WRITE, 0, reason);
			// Two rounds with the same reason show that a failed attempt leaves nothing behind
			// that would change the outcome of the next one, and that the previous contents
			// survive both.
			EXPECT_EQ(run({ "-createconfig" }), 3);
			EXPECT_NE(error().find("Unable to create file tulk.ini: " + why + "\n"), std::string::npos) << error();
			EXPECT_EQ(read("tulk.ini"), held);
		}
}

TEST_F(verbs, SelectionByPatterns)
{
	// one exact name: that system only, no device type
	EXPECT_EQ(run({ "-listfull", "cdimono1" }), 0);
	// The name column is 18 characters wide: cdimono1 takes 8 and is followed by 10 blanks, in
	// line with the heading.
	EXPECT_EQ(info(), "Name:             Description:\ncdimono1          \"CD-i (Revu-Z) (PAL)\"\n");

	// a wild pattern walks the device types too, in the order of static
	// initialisation, which the link decides
	EXPECT_EQ(run({ "-listfull", "scc*" }), 0);
	const std::string header = "Name:             Description:\n";
	const std::string chip = "scc68070          \"Philips SCC68070\"\n";
	const std::string core = "scc68070_base     \"Philips SCC68070 core\"\n";
	// Both orders are accepted, but each line has to occur exactly once and nothing else may be
	// listed, since the whole output is compared.
	EXPECT_TRUE(info() == header + chip + core || info() == header + core + chip) << info();

	// an exact name of a device type only
	EXPECT_EQ(run({ "-listsource", "scc68070" }), 0);
	// This listing has no heading, and its name column is 17 wide, one less than that of
	// -listfull.
	EXPECT_EQ(info(), "scc68070         scc68070\n");

	EXPECT_EQ(run({ "-listfull", "nomatch" }), 5);
	// The heading belongs to the first match, so a run without matches prints nothing at all on
	// the info channel.
	EXPECT_EQ(info(), "");
	EXPECT_NE(error().find("No matching systems found for 'nomatch'"), std::string::npos);

	// the other pattern's output first, then the failing one named
	EXPECT_EQ(run({ "-listsource", "cdi910", "nomatch" }), 5);
	EXPECT_EQ(info(), "cdi910           cdi\n");
	EXPECT_NE(error().find("No matching systems found for 'nomatch'"), std::string::npos);

	// everything but the empty system, then every device type
	EXPECT_EQ(run({ "-listfull" }), 0);
	const std::string all = info();
	EXPECT_EQ(all.rfind("Name:             Description:\ncdi490a ", 0), 0U) << all.substr(0, 200);
	// The search starts at 1 to step over the heading at position 0: the heading must not be
	// repeated where the device types begin.
	EXPECT_EQ(all.find("Name:", 1), std::string::npos);
	EXPECT_EQ(all.find("___empty"), std::string::npos);
	EXPECT_NE(all.find("\nscc68070          \"Philips SCC68070\"\n"), std::string::npos);
	// The leading line end anchors each name to the start of a line, and the trailing blank keeps
	// scc68070 from matching scc68070_base. The check before this one matters: had the chip been
	// missing, find would return npos, the largest value, and this comparison would hold anyway.
	EXPECT_LT(all.find("\ncdimono2 "), all.find("\nscc68070 "));
}

TEST_F(verbs, ClonesAndBrothers)
{
	EXPECT_EQ(run({ "-listclones", "cdi*" }), 0);
	// Systems matched but none of them is a clone, so the heading stands alone and the code is 0.
	// The next run matches no system at all and gives 5.
	EXPECT_EQ(info(), "Name:            Clone of:\n");
	EXPECT_EQ(run({ "-listclones", "nomatch" }), 5);

	EXPECT_EQ(run({ "-listbrothers", "cdimono1" }), 0);
	// The systems that share a source file are listed together, the one asked for among them. With
	// no parent to show, a line ends straight after the name, without padding.
	EXPECT_EQ(info(),
			"Source file:         Name:            Parent:\n"
			"cdi                  cdi490a\n"
			"cdi                  cdi910\n"
			"cdi                  cdimono1\n"
			"cdi                  cdimono2\n");
}

TEST_F(verbs, RomListingsAndChecksums)
{
	EXPECT_EQ(run({ "-listroms", "cdimono2" }), 0);
	const std::string roms = info();
	EXPECT_EQ(roms.rfind("ROMs required for driver \"cdimono2\".\nName                                   Size Checksum\n", 0), 0U) << roms;
	// This name is wider than its column. It is printed whole and pushes the size to the right, so
	// the columns of such a line do not agree with the heading.
	EXPECT_NE(roms.find("\nzc405351p__servo_cdi_4.1__0d67p__lluk9404.mc68hc705c8a.7490       8192 CRC(2bc8e4e9)\n"), std::string::npos) << roms;

	EXPECT_EQ(run({ "-listroms", "cdimono1", "scc68070" }), 0);
	const std::string blocks = info();
	// A known bad dump is marked in front of its checksum.
	EXPECT_NE(blocks.find(" BAD CRC(7a3af407)"), std::string::npos) << blocks;
	// Each system or device gets its own block, set apart by an empty line, and one without ROMs
	// gets a sentence in place of a table.
	EXPECT_NE(blocks.find("\n\nNo ROMs required for device \"scc68070\".\n"), std::string::npos) << blocks;

	EXPECT_EQ(run({ "-listcrc", "cdimono1" }), 0);
	EXPECT_NE(info().find("40c4e6b9 cdi200.rom                      \tcdimono1        \tCD-i (Revu-Z) (PAL)\n"), std::string::npos) << info();
}

TEST_F(verbs, DeviceSlotAndMediaTables)
{
	EXPECT_EQ(run({ "-listdevices", "cdimono1" }), 0);
	// These tables are looked up in out, not in info(), which served the earlier listings. Output
	// moved from one to the other would fail here.
	EXPECT_EQ(out.rfind("Driver cdimono1 (CD-i (Revu-Z) (PAL)):\n   <root>", 0), 0U) << out.substr(0, 200);
	EXPECT_NE(out.find("\n     maincpu                      Philips SCC68070 @ 30.00 MHz\n"), std::string::npos) << out;

	EXPECT_EQ(run({ "-listslots", "cdimono1" }), 0);
	// A system without slots still has a row, marked "(none)", so that it does not vanish from the
	// table.
	EXPECT_EQ(out,
			"SYSTEM           SLOT NAME        SLOT OPTIONS     SLOT DEVICE NAME\n"
			"---------------- ---------------- ---------------- ----------------------------\n"
			"cdimono1         (none)\n");

	EXPECT_EQ(run({ "-listmedia", "cdimono1" }), 0);
	EXPECT_NE(out.find(".chd  .cue  .toc  .nrg  .gdi  .iso  .cdr  \n"), std::string::npos) << out;
	// Only the headings and the system name are pinned here; the media name that follows is left
	// open.
	EXPECT_EQ(out.rfind("SYSTEM           MEDIA NAME       (brief)    IMAGE FILE EXTENSIONS SUPPORTED\n"
			"---------------- --------------------------- -------------------------------\n"
			"cdimono1         ", 0), 0U) << out;

	// one plain name is taken as the system by the option parser already
	EXPECT_EQ(run({ "-listmedia", "nomatch" }), 6) << error();
	EXPECT_NE(error().find("Unknown system 'nomatch'"), std::string::npos);
	// A name with a wildcard is not taken as the system, so it gets as far as the verb and fails
	// there with code 5. The plain name above stops earlier with 6.
	EXPECT_EQ(run({ "-listmedia", "nomat*" }), 5) << error();
	EXPECT_NE(error().find("No matching systems found for 'nomat*'"), std::string::npos);
	EXPECT_EQ(out, "");
}

TEST_F(verbs, ListxmlWritesTheDocument)
{
	EXPECT_EQ(run({ "-listxml", "cdimono1" }), 0);
	EXPECT_EQ(out.rfind("<?xml version=\"1.0\"?>\n<!DOCTYPE vorn [\n", 0), 0U);
	EXPECT_EQ(run({ "-listxml", "-nodtd", "cdimono1" }), 0);
	// Leaving out the DTD drops the XML declaration as well: the output begins at the root
	// element.
	EXPECT_EQ(out.rfind("<vorn build=\"", 0), 0U);
	EXPECT_EQ(run({ "-lx", "nomatch" }), 5);
	// The short alias behaves like the full verb, and this verb speaks of machines where the
	// others speak of systems.
	EXPECT_NE(error().find("No matching machines found for 'nomatch'"), std::string::npos);
}

// The input for the test below. It holds one case of each kind the writer treats differently:
// escaped characters, a shared feature, a named ROM, nameless reload and fill entries, an undumped
// ROM, a writeable disk, a partly supported clone and an empty part.
const char *const s_cdi_list =
	"<?xml version=\"1.0\"?>\n"
	"<softwarelist name=\"cdi\" description=\"Test &amp; CD-i\">\n"
	"\t<software name=\"first\">\n"
	"\t\t<description>First &lt;one&gt;</description>\n"
	"\t\t<year>1992</year>\n"
	"\t\t<publisher>A&amp;B</publisher>\n"
	"\t\t<info name=\"serial\" value=\"x&amp;y\"/>\n"
	"\t\t<sharedfeat name=\"compatibility\" value=\"PAL\"/>\n"
	"\t\t<part name=\"cdrom\" interface=\"cdi_cdrom\">\n"
	"\t\t\t<feature name=\"part_id\" value=\"Disc 1\"/>\n"
	"\t\t\t<dataarea name=\"rom\" size=\"4096\">\n"
	"\t\t\t\t<rom name=\"a.bin\" size=\"1024\" crc=\"12345678\" sha1=\"0123456789abcdef0123456789abcdef01234567\" offset=\"0\" loadflag=\"load16_byte\"/>\n"
	"\t\t\t\t<rom size=\"1024\" offset=\"0x400\" loadflag=\"reload\"/>\n"
	"\t\t\t\t<rom size=\"16\" offset=\"0x800\" value=\"0xff\" loadflag=\"fill\"/>\n"
	"\t\t\t\t<rom name=\"b.bin\" size=\"16\" status=\"nodump\" offset=\"0x810\"/>\n"
	"\t\t\t</dataarea>\n"
	"\t\t\t<diskarea name=\"cdrom\">\n"
	"\t\t\t\t<disk name=\"disc\" sha1=\"0123456789abcdef0123456789abcdef01234567\" writeable=\"yes\"/>\n"
	"\t\t\t</diskarea>\n"
	"\t\t</part>\n"
	"\t</software>\n"
	"\t<software name=\"second\" cloneof=\"first\" supported=\"partial\">\n"
	"\t\t<description>Second</description>\n"
	"\t\t<year>1993</year>\n"
	"\t\t<publisher>P</publisher>\n"
	"\t\t<part name=\"cdrom\" interface=\"cdi_cdrom\">\n"
	"\t\t</part>\n"
	"\t</software>\n"
	"</softwarelist>\n";

// The output is not a copy of the input. The named ROMs lose their offset (0 and 0x810), while the
// nameless reload and fill entries keep theirs (0x400 and 0x800), and the fill entry loses its
// value. A change in how entries are loaded or written shows up in this comparison first.
TEST_F(verbs, SoftwareListsAsXml)
{
	write("hash/cdi.xml", s_cdi_list);
	ASSERT_EQ(run({ "-listsoftware", "-hashpath", "hash", "-nodtd", "cdi*" }), 0) << error();
	// one list, though four systems carry it
	EXPECT_EQ(out,
			"<softwarelists>\n"
			"\t<softwarelist name=\"cdi\" description=\"Test &amp; CD-i\">\n"
			"\t\t<software name=\"first\">\n"
			"\t\t\t<description>First &lt;one&gt;</description>\n"
			"\t\t\t<year>1992</year>\n"
			"\t\t\t<publisher>A&amp;B</publisher>\n"
			"\t\t\t<info name=\"serial\" value=\"x&amp;y\"/>\n"
			"\t\t\t<sharedfeat name=\"compatibility\" value=\"PAL\"/>\n"
			"\t\t\t<part name=\"cdrom\" interface=\"cdi_cdrom\">\n"
			// the parts take the shared features too
			"\t\t\t\t<feature name=\"compatibility\" value=\"PAL\" />\n"
			"\t\t\t\t<feature name=\"part_id\" value=\"Disc 1\" />\n"
			"\t\t\t\t<dataarea name=\"rom\" size=\"4096\">\n"
			"\t\t\t\t\t<rom name=\"a.bin\" size=\"1024\" crc=\"12345678\" sha1=\"0123456789abcdef0123456789abcdef01234567\" loadflag=\"load16_byte\"/>\n"
			"\t\t\t\t\t<rom size=\"1024\" offset=\"0x400\" loadflag=\"reload\" />\n"
			"\t\t\t\t\t<rom size=\"16\" offset=\"0x800\" loadflag=\"fill\" />\n"
			"\t\t\t\t\t<rom name=\"b.bin\" size=\"16\" status=\"nodump\"/>\n"
			"\t\t\t\t</dataarea>\n"
			"\t\t\t\t<diskarea name=\"cdrom\">\n"
			"\t\t\t\t\t<disk name=\"disc\" sha1=\"0123456789abcdef0123456789abcdef01234567\" writeable=\"yes\"/>\n"
			"\t\t\t\t</diskarea>\n"
			"\t\t\t</part>\n"
			"\t\t</software>\n"
			"\t\t<software name=\"second\" cloneof=\"first\" supported=\"partial\">\n"
			"\t\t\t<description>Second</description>\n"
			"\t\t\t<year>1993</year>\n"
			"\t\t\t<publisher>P</publisher>\n"
			"\t\t\t<part name=\"cdrom\" interface=\"cdi_cdrom\">\n"
			"\t\t\t</part>\n"
			"\t\t</software>\n"
			"\t</softwarelist>\n"
			"</softwarelists>\n");

	// with the DTD: 57 lines, then an empty one
	ASSERT_EQ(run({ "-getsoftlist", "-hashpath", "hash", "cd?" }), 0) << error();
	EXPECT_EQ(out.rfind(cli_frontend::s_softlist_xml_dtd, 0), 0U);
	const std::string dtd(cli_frontend::s_softlist_xml_dtd);
	EXPECT_EQ(std::count(dtd.begin(), dtd.end(), '\n'), 58);
	EXPECT_TRUE(dtd.ends_with("]>\n\n"));
	// The output goes to a file now because the next run replaces what out holds.
	write("full.xml", out);
	// The validation depends on xmllint being installed. Where the shell does not find it, this
	// block is skipped and the test still passes on the text comparisons.
	if (std::system("command -v xmllint > /dev/null 2>&1") == 0)
	{
		EXPECT_EQ(std::system(("xmllint --noout --valid " + path("full.xml")).c_str()), 0);
		// without the DTD, checked against the DTD cut from the first
		const std::string open = "<!DOCTYPE softwarelists [";
		// An external DTD file holds the bare declarations, so the text is cut between the opening
		// bracket of the DOCTYPE and the closing "]>".
		const std::size_t start = dtd.find(open) + open.size();
		write("lists.dtd", dtd.substr(start, dtd.find("]>") - start));
		// With no pattern given, the verb lists the software lists without restriction.
		ASSERT_EQ(run({ "-getsoftlist", "-hashpath", "hash", "-nodtd" }), 0);
		EXPECT_EQ(out.rfind("<softwarelists>\n", 0), 0U);
		write("nodtd.xml", out);
		EXPECT_EQ(std::system(("xmllint --noout --dtdvalid " + path("lists.dtd") + " " + path("nodtd.xml")).c_str()), 0);
	}

	// Here a name that matches nothing is answered by a sentence in the output and code 0. The
	// sibling verb -listsoftware, at the end of this test, returns 5 for an unmatched pattern.
	EXPECT_EQ(run({ "-getsoftlist", "-hashpath", "hash", "nomatch" }), 0);
	EXPECT_EQ(out, "No such software lists found\n");
	// no list file: nothing to write
	EXPECT_EQ(run({ "-listsoftware", "cdimono1" }), 0);
	EXPECT_EQ(out, "No software lists found for this system\n");
	EXPECT_EQ(run({ "-listsoftware", "nomat*" }), 5) << error();
}

TEST(DeviceListing, ClocksAndTagOrder)
{
	// The two decimals are cut, not rounded: 45,158,400 Hz is 45.1584 MHz and shows as 45.15.
	// Below 1000 Hz there are no decimals, and a clock of 0 leaves just the line end.
	const std::pair<std::uint32_t, const char *> clocks[] = {
		{ 45'158'400, " @ 45.15 MHz\n" },
		{ 30'000'000, " @ 30.00 MHz\n" },
		{ 1'500'000'000, " @ 1.50 GHz\n" },
		{ 1'500, " @ 1.50 kHz\n" },
		{ 999, " @ 999 Hz\n" },
		{ 0, "\n" },
	};
	for (const auto &[clock, text] : clocks)
		EXPECT_EQ(cli_frontend::device_clock_text(clock), text) << clock;

	// Plain string order would give a, a0, a:b, because '0' comes before ':' in ASCII. The
	// comparison has to rank the separator lowest, so that a device's children follow it directly.
	std::vector<std::string> tags{ "a0", "a:b", "a" };
	std::sort(tags.begin(), tags.end(), [] (const std::string &a, const std::string &b) { return cli_frontend::device_tag_before(a, b); });
	EXPECT_EQ(tags, (std::vector<std::string>{ "a", "a:b", "a0" }));
}

TEST(SoftwareListXml, LoadFlags)
{
	// Bit 0x40 is not simply a "_swap" suffix: 0x2140 is the swapped form of 0x2100, but 0x0140 is
	// a 16-bit word swap while 0x0100 is load32_dword. Combinations without a name give an empty
	// string, not a null pointer, and EXPECT_STREQ tells the two apart.
	const std::pair<std::uint32_t, const char *> rows[] = {
		{ 0x1000, " loadflag=\"load16_byte\"" },
		{ 0x3000, " loadflag=\"load32_byte\"" },
		{ 0x2100, " loadflag=\"load32_word\"" },
		{ 0x2140, " loadflag=\"load32_word_swap\"" },
		{ 0x6100, " loadflag=\"load64_word\"" },
		{ 0x6140, " loadflag=\"load64_word_swap\"" },
		{ 0x0140, " loadflag=\"load16_word_swap\"" },
		{ 0x0100, " loadflag=\"load32_dword\"" },
		{ 0x0000, "" },
		{ 0x0300, "" },
	};
	for (const auto &[flags, text] : rows)
		EXPECT_STREQ(cli_frontend::softlist_load_flag(flags), text) << std::hex << flags;
}

} // anonymous namespace
