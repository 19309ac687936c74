// The system element's own attributes and children, the driver rating and
// the feature rows.
#include "frontend/infoxml.h"

#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"

#include "frontend/infoxml/installed_systems.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Declared outside the anonymous namespace because it names an object defined elsewhere; inside,
// it would be a separate one with internal linkage.
extern const game_driver driver____empty;

namespace {

// A device type with known features of its own, used for the feature rows. Both feature functions
// are static, so they can be read without an instance; the test passes FEATURE_TEST and builds no
// device from it.
class feature_test_device : public device_t
{
public:
	feature_test_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	static constexpr device_feature::type unemulated_features() { return device_feature::SOUND; }
	static constexpr device_feature::type imperfect_features() { return device_feature::GRAPHICS; }

protected:
	void device_start() override {}
};

DEFINE_DEVICE_TYPE(FEATURE_TEST, feature_test_device, "feature_test", "Feature Test Device")

feature_test_device::feature_test_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FEATURE_TEST, tag, owner, clock)
{
}

// Returns the driver element for raw bit values. The order matters: the first mask holds the
// unemulated features, the second the imperfect ones.
std::string driver_line(std::uint32_t flags, std::uint32_t unemulated, std::uint32_t imperfect)
{
	std::ostringstream out;
	infoxml::output_driver(out, flags, { device_feature::type(unemulated), device_feature::type(imperfect) });
	return out.str();
}

TEST(InfoXmlDriver, StatusTable)
{
	struct row { std::uint32_t flags, unemulated, imperfect; const char *expected; };
	// The two masks are not weighed alike. Feature 0x001 makes the status preliminary from either
	// mask, but 0x002 gives imperfect when imperfect and leaves the status good when unemulated.
	// Of the flags, 0x40 lowers emulation as well as status, 0x4000 lowers the status alone, and
	// the four in the last row add attributes in a fixed order without touching the rating.
	const row rows[] = {
		{ 0, 0, 0, "status=\"good\" emulation=\"good\" savestate=\"unsupported\"" },
		{ 0, 0x001, 0, "status=\"preliminary\" emulation=\"good\" savestate=\"unsupported\"" },
		{ 0, 0x004, 0, "status=\"preliminary\" emulation=\"good\" savestate=\"unsupported\"" },
		{ 0, 0x008, 0, "status=\"preliminary\" emulation=\"good\" savestate=\"unsupported\"" },
		{ 0, 0x010, 0, "status=\"preliminary\" emulation=\"good\" savestate=\"unsupported\"" },
		{ 0, 0x200, 0, "status=\"preliminary\" emulation=\"good\" savestate=\"unsupported\"" },
		{ 0, 0, 0x001, "status=\"preliminary\" emulation=\"good\" savestate=\"unsupported\"" },
		{ 0x40, 0, 0, "status=\"preliminary\" emulation=\"preliminary\" savestate=\"unsupported\"" },
		{ 0x4000, 0, 0, "status=\"preliminary\" emulation=\"good\" savestate=\"unsupported\"" },
		{ 0, 0, 0x002, "status=\"imperfect\" emulation=\"good\" savestate=\"unsupported\"" },
		{ 0, 0x002, 0, "status=\"good\" emulation=\"good\" savestate=\"unsupported\"" },
		{ 0x80, 0, 0, "status=\"good\" emulation=\"good\" savestate=\"supported\"" },
		{ 0x100, 0, 0, "status=\"good\" emulation=\"good\" cocktail=\"preliminary\" savestate=\"unsupported\"" },
		{ 0x400 | 0x1000 | 0x2000 | 0x8000, 0, 0,
			"status=\"good\" emulation=\"good\" savestate=\"unsupported\" requiresartwork=\"yes\" unofficial=\"yes\" nosoundhardware=\"yes\" incomplete=\"yes\"" },
	};
	for (const row &r : rows)
		EXPECT_EQ(driver_line(r.flags, r.unemulated, r.imperfect), std::string("\t\t<driver ") + r.expected + "/>\n")
				<< std::hex << r.flags << " " << r.unemulated << " " << r.imperfect;
}

TEST(InfoXmlFeatures, OwnAndOverall)
{
	// own: sound unemulated, graphics imperfect; devices add palette
	// unemulated, graphics unemulated and controls imperfect
	std::ostringstream out;
	// Graphics is in both masks, and unemulated wins for the overall value. Sound is already
	// unemulated on its own account, so no overall value is added; palette has no status of its
	// own and shows overall alone.
	infoxml::output_features(out, FEATURE_TEST, {
			device_feature::type(device_feature::SOUND | device_feature::PALETTE | device_feature::GRAPHICS),
			device_feature::type(device_feature::GRAPHICS | device_feature::CONTROLS) });
	EXPECT_EQ(out.str(),
			"\t\t<feature type=\"graphics\" status=\"imperfect\" overall=\"unemulated\"/>\n"
			"\t\t<feature type=\"palette\" overall=\"unemulated\"/>\n"
			"\t\t<feature type=\"sound\" status=\"unemulated\"/>\n"
			"\t\t<feature type=\"controls\" overall=\"imperfect\"/>\n");

	EXPECT_STREQ(info_xml_creator::feature_name(device_feature::PROTECTION), "protection");
	EXPECT_STREQ(info_xml_creator::feature_name(device_feature::WAN), "wan");
	// The value 3 has two bits set and is no single feature, so it has no name; a caller has to
	// expect a null pointer here as for NONE.
	EXPECT_EQ(info_xml_creator::feature_name(device_feature::type(3)), nullptr);
	EXPECT_EQ(info_xml_creator::feature_name(device_feature::NONE), nullptr);
}

TEST(InfoXmlTags, RelativeToTheRoot)
{
	// With an empty root tag the leading colon goes too. With root ":_tmp" just those five
	// characters are cut, so ":_tmp:cpu" keeps its second colon, and the root's own tag becomes
	// empty.
	EXPECT_EQ(infoxml::relative_tag(":maincpu", ""), "maincpu");
	EXPECT_EQ(infoxml::relative_tag(":slave:cpu", ""), "slave:cpu");
	EXPECT_EQ(infoxml::relative_tag(":_tmp:cpu", ":_tmp"), ":cpu");
	EXPECT_EQ(infoxml::relative_tag(":_tmp", ":_tmp"), "");
}

// Copies of the empty system with their own names, parents, years and flags.
class system_table
{
public:
	struct entry { const char *name, *parent, *year, *manufacturer; std::uint32_t flags; };

	explicit system_table(std::initializer_list<entry> entries) :
		m_installed(systems(entries))
	{
	}

	// Looks the name up in driver_list, so it must be one of this table's entries, and the table
	// must still exist.
	std::string element(const char *name) const
	{
		const game_driver &system = driver_list::driver(std::size_t(driver_list::find(name)));
		emu_options options;
		machine_config config(system, options);
		std::ostringstream out;
		infoxml::output_system(out, system, config, nullptr);
		return out.str();
	}

private:
	static std::vector<game_driver> systems(std::initializer_list<entry> entries)
	{
		std::vector<game_driver> result;
		for (const entry &e : entries)
		{
			// What is not overwritten stays as in the empty system, which is why the expected
			// lines say sourcefile="empty".
			game_driver copy = driver____empty;
			std::snprintf(copy.name, sizeof(copy.name), "%s", e.name);
			// The name is copied into the driver's own array, but these are pointers, so the entry
			// strings must outlive the table; the test passes string literals.
			copy.parent = e.parent;
			copy.year = e.year;
			copy.manufacturer = e.manufacturer;
			copy.flags = e.flags;
			result.push_back(copy);
		}
		return result;
	}

	infoxml_test::installed_systems m_installed;
};

std::string first_line(const std::string &text)
{
	// Keeps the newline. Without one, npos + 1 wraps to 0 and the result is empty, so an
	// unfinished line cannot match.
	return text.substr(0, text.find('\n') + 1);
}

TEST(InfoXmlSystem, ParentsYearsAndEscaping)
{
	const system_table table({
		{ "abios", "0", "1990", "Maker", 0x200 },
		{ "bchild", "abios", "199?", "Maker", 0 },
		{ "cclone", "dparent", "1990+", "Maker", 0x4000 },
		{ "dparent", "0", "1990s", "A & B <c> \"d\" 'e'", 0 },
	});

	EXPECT_EQ(first_line(table.element("abios")), "\t<machine name=\"abios\" sourcefile=\"empty\" isbios=\"yes\">\n");
	// a parent that is a BIOS root is named in romof only
	EXPECT_EQ(first_line(table.element("bchild")), "\t<machine name=\"bchild\" sourcefile=\"empty\" romof=\"abios\">\n");
	EXPECT_EQ(first_line(table.element("cclone")),
			"\t<machine name=\"cclone\" sourcefile=\"empty\" ismechanical=\"yes\" cloneof=\"dparent\" romof=\"dparent\">\n");

	EXPECT_NE(table.element("bchild").find("\t\t<year>199?</year>\n"), std::string::npos);
	const std::string clone = table.element("cclone");
	EXPECT_NE(clone.find("\t\t<year>1990+</year>\n"), std::string::npos);
	EXPECT_NE(clone.find("\t\t<driver status=\"preliminary\" emulation=\"good\""), std::string::npos);

	const std::string parent = table.element("dparent");
	// The year "1990s" yields no element at all, while "199?" and "1990+" are written unchanged.
	EXPECT_EQ(parent.find("<year>"), std::string::npos);
	// The apostrophes stay as they are; the other four special characters become entities.
	EXPECT_NE(parent.find("\t\t<manufacturer>A &amp; B &lt;c&gt; &quot;d&quot; 'e'</manufacturer>\n"), std::string::npos);
	EXPECT_TRUE(parent.ends_with("\t</machine>\n"));
}

} // anonymous namespace
