// The document frame: template, head and filter, on the product's systems
// (the batches on worker threads are in threads/).
#include "frontend/infoxml.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/main.h"
#include "util/xml.h"

#include "listing_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using infoxml_test::lines_of;
using infoxml_test::machine_names;

// Runs one complete listing with fresh options and returns its text. An empty pattern list selects
// every system and device type; with dtd false the XML declaration and the document type are left
// out, so the text starts at the root element.
std::string listing(const std::vector<std::string> &patterns, bool dtd = true)
{
	emu_options options;
	std::ostringstream out;
	info_xml_creator(options, dtd).output(out, patterns);
	return out.str();
}

// Supplies the number of device elements a full listing must have. Systems are told from other
// types by address: a registered type whose address equals that of some driver's type is not
// counted.
std::size_t registered_types()
{
	// less the systems' own types, which their system elements describe
	std::size_t count = 0;
	for (const auto &type : emu::detail::device_registrar())
	{
		bool system = false;
		for (std::size_t i = 0; i < driver_list::total(); i++)
			system = system || &driver_list::driver(i).type == &type;
		count += system ? 0 : 1;
	}
	return count;
}

TEST(InfoXmlTemplate, ShapeOfTheDtd)
{
	const std::string dtd = info_xml_creator::dtd_template();
	EXPECT_EQ(dtd.size(), 7320U);
	EXPECT_TRUE(dtd.starts_with("<!DOCTYPE __XML_ROOT__ [\n"));
	EXPECT_TRUE(dtd.ends_with("\n]>"));

	const std::vector<std::string> lines = lines_of(dtd);
	ASSERT_GE(lines.size(), 3U);
	EXPECT_EQ(lines[1], "<!ELEMENT __XML_ROOT__ (__XML_TOP__+)>");
	EXPECT_EQ(lines[2], "\t<!ATTLIST __XML_ROOT__ build CDATA #IMPLIED>");

	// one declaration a line; attribute lines one tab deeper than their element
	std::size_t element_tabs = 0;
	std::string element;
	for (std::size_t i = 1; i + 1 < lines.size(); i++)
	{
		const std::string &line = lines[i];
		const std::size_t tabs = line.find_first_not_of('\t');
		const std::string decl = line.substr(tabs);
		ASSERT_TRUE(decl.ends_with(">")) << line;
		EXPECT_EQ(std::count(decl.begin(), decl.end(), '<'), 1) << line;
		if (decl.starts_with("<!ELEMENT "))
		{
			element_tabs = tabs;
			// The prefix is 10 characters long, so for "<!ELEMENT rom EMPTY>" the next space is at
			// 13 and the name taken is the 3 characters "rom".
			element = decl.substr(10, decl.find(' ', 10) - 10);
		}
		else
		{
			ASSERT_TRUE(decl.starts_with("<!ATTLIST " + element + " ")) << line;
			EXPECT_EQ(tabs, element_tabs + 1) << line;
		}
	}
	EXPECT_EQ(lines.back(), "]>");
	EXPECT_NE(dtd.find("\t\t<!ELEMENT rom EMPTY>\n"), std::string::npos);
	EXPECT_NE(dtd.find("\t\t\t<!ELEMENT control EMPTY>\n"), std::string::npos);
}

TEST(InfoXmlHead, FullAndWithoutDtd)
{
	const std::string full = listing({});
	const std::string root = util::string_format("<vorn build=\"%s\" debug=\"no\" vornconfig=\"10\">\n",
			util::xml::normalize_string(emulator_info::get_build_version()));

	std::string dtd = info_xml_creator::dtd_template();
	// Each search restarts at the beginning, and the loop ends because the replacement does not
	// contain the token. The counts 12 and 11 are the token lengths and must change with them.
	for (std::size_t pos; (pos = dtd.find("__XML_ROOT__")) != std::string::npos; )
		dtd.replace(pos, 12, "vorn");
	for (std::size_t pos; (pos = dtd.find("__XML_TOP__")) != std::string::npos; )
		dtd.replace(pos, 11, "machine");
	// The template ends in "]>" without a newline, so the first newline ends that line and the
	// second leaves a blank one before the root element.
	const std::string head = "<?xml version=\"1.0\"?>\n" + dtd + "\n\n";
	ASSERT_TRUE(full.starts_with(head + root));
	EXPECT_TRUE(full.ends_with("\t</machine>\n</vorn>\n"));
	EXPECT_EQ(full.find("<?xml"), full.rfind("<?xml"));

	const std::string bare = listing({}, false);
	EXPECT_TRUE(bare.starts_with(root));
	EXPECT_EQ(bare, full.substr(head.size()));
}

TEST(InfoXmlFilter, EverySystemThenEveryDeviceType)
{
	const std::string text = listing({});
	EXPECT_EQ(machine_names(text, false), (std::vector<std::string>{ "___empty", "cdi490a", "cdi910", "cdimono1", "cdimono2" }));
	EXPECT_EQ(machine_names(text, true).size(), registered_types());
	// systems first, then the device elements
	const std::size_t last_system = text.find("\t<machine name=\"cdimono2\"");
	EXPECT_LT(last_system, text.find(" isdevice=\"yes\" runnable=\"no\">"));
}

TEST(InfoXmlFilter, ExactNamesStopAndCoverOnlyUsedTypes)
{
	emu_options options;
	std::vector<std::string> offered;
	std::ostringstream out;
	// The filter's return value accepts a system, while done ends the offers. The first two names
	// are refused without stopping the run, and cdi910 is accepted by the same call that stops it.
	info_xml_creator(options, true).output(out, [&] (const char *name, bool &done)
	{
		offered.emplace_back(name);
		done = offered.back() == "cdi910";
		return done;
	}, true);
	// the offers stop after the call that set "done"; no device-type pass
	EXPECT_EQ(offered, (std::vector<std::string>{ "___empty", "cdi490a", "cdi910" }));

	const std::string text = out.str();
	EXPECT_EQ(machine_names(text, false), std::vector<std::string>{ "cdi910" });

	// the device elements are the types of the system's tree below its root
	machine_config config(driver_list::driver(std::size_t(driver_list::find("cdi910"))), options);
	std::vector<std::string> used;
	for (device_t &device : device_enumerator(config.root_device()))
		if (device.owner())
			used.emplace_back(device.shortname());
	// std::unique drops only neighbouring duplicates, so the sort has to come first. It also sets
	// the expected order: device elements by short name, each type once however often the system
	// uses it.
	std::sort(used.begin(), used.end());
	used.erase(std::unique(used.begin(), used.end()), used.end());
	EXPECT_EQ(machine_names(text, true), used);
	// Without this, two empty lists would compare equal and the check above would prove nothing.
	EXPECT_FALSE(used.empty());
}

TEST(InfoXmlFilter, PatternsAndTheirErrors)
{
	// names that all exist: no error, the listed system alone
	EXPECT_EQ(machine_names(listing({ "cdimono1" }), false), std::vector<std::string>{ "cdimono1" });

	try
	{
		emu_options options;
		std::ostringstream out;
		info_xml_creator(options, true).output(out, std::vector<std::string>{ "nomatch" });
		ADD_FAILURE() << "no error raised";
		EXPECT_TRUE(out.str().empty());
	}
	catch (const emu_fatalerror &error)
	{
		EXPECT_EQ(error.exitcode(), 5);
		EXPECT_STREQ(error.what(), "No matching machines found for 'nomatch'");
	}

	// a device type's own short name counts as a match
	std::string text;
	EXPECT_NO_THROW(text = listing({ "scc68070" }));
	EXPECT_TRUE(machine_names(text, false).empty());
	EXPECT_EQ(machine_names(text, true), std::vector<std::string>{ "scc68070" });

	// wildcards keep every match
	EXPECT_EQ(machine_names(listing({ "cdimono*", "cdi9?0" }), false), (std::vector<std::string>{ "cdi910", "cdimono1", "cdimono2" }));
}

TEST(InfoXmlFilter, NothingAcceptedWritesNothing)
{
	// Unlike a pattern list without a match, a filter that refuses everything raises no error, and
	// not even the head is written.
	emu_options options;
	for (bool devices : { true, false })
	{
		std::ostringstream out;
		info_xml_creator(options, true).output(out, [] (const char *, bool &) { return false; }, devices);
		EXPECT_TRUE(out.str().empty());
	}
}

TEST(InfoXmlStream, ClassicLocaleOnTheStream)
{
	// A locale facet that would print 30000000 as 30'000'000. The grouping string holds the
	// character with value 3, not the digit '3'.
	struct grouping : std::numpunct<char>
	{
		char do_thousands_sep() const override { return '\''; }
		std::string do_grouping() const override { return "\3"; }
	};
	std::ostringstream out;
	// The locale takes ownership of the facet and deletes it, so there is no delete here.
	out.imbue(std::locale(std::locale::classic(), new grouping));
	emu_options options;
	info_xml_creator(options, true).output(out, std::vector<std::string>{ "cdimono1" });
	// A locale combined with a custom facet has no name of its own, so equal names show that
	// output() replaced it and left the classic one on the stream.
	EXPECT_EQ(out.getloc().name(), std::locale::classic().name());
	// With the facet still active, the clock value would contain this sequence.
	EXPECT_EQ(out.str().find("'0"), std::string::npos);
}

} // anonymous namespace

namespace {

// Cuts one element out of the listing, from start through its closing line; 12 is the length of
// that line with its tab and newline. When start is absent the result is empty, so a test for
// missing content must first check that the element was found.
std::string element_of(const std::string &text, const std::string &start)
{
	const std::size_t from = text.find(start);
	if (from == std::string::npos)
		return std::string();
	return text.substr(from, text.find("\t</machine>\n", from) + 12 - from);
}

TEST(InfoXmlContent, ChipsSoundAndDeviceReferences)
{
	const std::string text = listing({});
	const std::string mono1 = element_of(text, "\t<machine name=\"cdimono1\" sourcefile=\"cdi\">");
	EXPECT_NE(mono1.find("\t\t<chip type=\"cpu\" tag=\"maincpu\" name=\"Philips SCC68070\" clock=\"30000000\"/>\n"), std::string::npos);
	EXPECT_NE(mono1.find("\t\t<sound channels=\"2\"/>\n"), std::string::npos);
	EXPECT_NE(mono1.find("\t\t<device_ref name=\"scc68070\"/>\n"), std::string::npos);
	EXPECT_NE(mono1.find("\t\t<driver status=\"imperfect\" emulation=\"good\" savestate=\"supported\"/>\n"), std::string::npos);
	EXPECT_NE(mono1.find("\t\t<feature type=\"graphics\" status=\"imperfect\"/>\n\t\t<feature type=\"sound\" status=\"imperfect\"/>\n"), std::string::npos);

	const std::string mono2 = element_of(text, "\t<machine name=\"cdimono2\" sourcefile=\"cdi\">");
	EXPECT_NE(mono2.find("\t\t<driver status=\"preliminary\" emulation=\"preliminary\" savestate=\"unsupported\"/>\n"), std::string::npos);

	// a device element describes no chip for its own root
	const std::string cpu = element_of(text, "\t<machine name=\"scc68070\" ");
	// An empty string would pass the next check for the wrong reason.
	ASSERT_FALSE(cpu.empty());
	EXPECT_EQ(cpu.find("<chip type=\"cpu\""), std::string::npos);
}

} // anonymous namespace
