// The element writers on test-only systems and device types: escaping and
// tags, ROM sets, screens and sound, inputs and switches, media and slots.
#include "elements_fixture.h"

#include "emu/media/softlist_dev.h"
#include "emu/sound/speaker.h"
#include "emu/video/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

using ixt::system_table;

// the lines of an element that start with a text (after the tabs)
std::string lines_starting(const std::string &text, const std::string &start)
{
	std::string result;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line); )
	{
		// A line that is empty or all tabs gives npos and is dropped.
		const std::size_t first = line.find_first_not_of('\t');
		// The match is on a prefix, so "<device" would take "<device_ref" lines too. The kept line
		// has its tabs, so the expected strings also check the nesting depth.
		if (first != std::string::npos && line.compare(first, start.size(), start) == 0)
			result += line + "\n";
	}
	return result;
}

// Resets the boards' children hook after a test.
struct board_children
{
	// The hook is one static shared by all boards, so without the reset in the destructor later
	// tests would get these children too.
	explicit board_children(ixt::configure_func hook) { ixt::board_device::children() = std::move(hook); }
	~board_children() { ixt::board_device::children() = nullptr; }
};

TEST(InfoXmlElements, EscapingAndRelativeTags)
{
	// Every board gets a cpu child, so the board added below as slave yields the tag slave:cpu.
	const board_children hook([] (machine_config &config, device_t &) { config.device_add("cpu", IXT_CPU, 0); });
	const system_table table({ { .name = "esc", .configure = [] (machine_config &config, device_t &) {
		config.device_add("slave", IXT_BOARD, 0);
		config.device_add("a&b", IXT_CHIP, 0);
	} } });

	const std::string element = table.element("esc");
	// The board has no line of its own, being neither a processor nor a sound device. Apostrophes
	// stay as they are, and a clock of zero is written for the processor but left out for the
	// sound chip.
	EXPECT_EQ(lines_starting(element, "<chip"),
			"\t\t<chip type=\"cpu\" tag=\"slave:cpu\" name=\"Test &amp; &lt;CPU&gt; &quot;q&quot; 'a'\" clock=\"0\"/>\n"
			"\t\t<chip type=\"audio\" tag=\"a&amp;b\" name=\"Test Sound Chip\"/>\n");

	// in a device element tags are relative to the temporary device
	const std::string board = ixt::device_element(IXT_BOARD);
	// The child's tag starts with a colon here, where the system element has slave:cpu without
	// one.
	EXPECT_EQ(lines_starting(board, "<chip"),
			"\t\t<chip type=\"cpu\" tag=\":cpu\" name=\"Test &amp; &lt;CPU&gt; &quot;q&quot; 'a'\" clock=\"0\"/>\n");
	EXPECT_EQ(lines_starting(board, "<device_ref"), "\t\t<device_ref name=\"ixt_cpu\"/>\n");

	// no chip for the element's own root
	const std::string cpu = ixt::device_element(IXT_CPU);
	EXPECT_NE(cpu.find("\t\t<description>Test &amp; &lt;CPU&gt; &quot;q&quot; 'a'</description>\n"), std::string::npos);
	EXPECT_EQ(cpu.find("<chip"), std::string::npos) << cpu;
	EXPECT_EQ(cpu.find("<sound"), std::string::npos) << cpu;
}

TEST(InfoXmlElements, DeviceSourceIsTheTreePathWithoutExtension)
{
	// The path is that of the file holding the board's DEFINE_DEVICE_TYPE, so moving or renaming
	// that fixture file changes both expected strings.
	EXPECT_STREQ(IXT_BOARD.source(), "tests/frontend/infoxml/elements/elements_fixture");
	EXPECT_NE(ixt::device_element(IXT_BOARD).find(" sourcefile=\"tests/frontend/infoxml/elements/elements_fixture\" isdevice=\"yes\" runnable=\"no\">\n"), std::string::npos);
}

// The type and the flags of a ROM row share one integer. region and file OR in their own type, so
// the caller passes just the flags.
constexpr tiny_rom_entry region(const char *tag, std::uint32_t length, std::uint32_t flags = 0)
{
	return tiny_rom_entry{ tag, { nullptr }, 0, length, ROMENTRYTYPE_REGION | flags };
}
constexpr tiny_rom_entry file(const char *name, const char *hash, std::uint32_t offset, std::uint32_t length, std::uint32_t flags = 0)
{
	return tiny_rom_entry{ name, { hash }, offset, length, ROMENTRYTYPE_ROM | flags };
}
// The hash slot can hold other text: a SYSTEM_BIOS row carries its description there. CONTINUE,
// RELOAD and IGNORE rows set just a length.
constexpr tiny_rom_entry row(std::uint32_t type, std::uint32_t length, const char *name = nullptr, const char *hash = nullptr, std::uint32_t flags = 0)
{
	return tiny_rom_entry{ name, { hash }, 0, length, type | flags };
}
constexpr tiny_rom_entry end_row = row(ROMENTRYTYPE_END, 0);
// Shifts a BIOS number into the flags. The number ties a file to the SYSTEM_BIOS row with the same
// one: bios(2) on early.bin comes out as bios="b2". Zero, the default, leaves a file common to all
// sets.
constexpr std::uint32_t bios(std::uint32_t n) { return n << ROM_BIOSFLAGSSHIFT; }

// g.bin is what c2.bin, two generations down, merges with, as both have CRC 22222222.
const tiny_rom_entry rom_grand[] = {
	region("maincpu", 0x1000),
	file("g.bin", "R22222222", 0, 0x100),
	// breaks the DTD: kept out of the validity fixtures
	file("", "R77777777", 0x100, 0x10),
	end_row
};
// The ! in a hash marks a file with no dump. pg.bin and the clone's c3.bin share such a hash to
// show that equal hashes don't merge in that case.
const tiny_rom_entry rom_parent[] = {
	region("maincpu", 0x1000),
	file("p.bin", "R11111111", 0, 0x100),
	file("pg.bin", "R33333333!", 0x100, 0x100),
	end_row
};
// The expected lines are in RomsBiosSetsAndMergeNames. chain.bin is loaded in two passes: 0x100 +
// 0x40 is 320 bytes, and from the RELOAD on 0x100 + 0x80 is 384, so its size is written as 384.
// biosdisk, a disk tied to a BIOS set, is expected to be left out of the list.
const tiny_rom_entry rom_clone[] = {
	region("maincpu", 0x1000),
	// a file before the BIOS row that names its set
	file("early.bin", "R44444444", 0, 0x100, bios(2)),
	row(ROMENTRYTYPE_SYSTEM_BIOS, 0, "b1", "First & best", bios(1)),
	row(ROMENTRYTYPE_SYSTEM_BIOS, 0, "b2", nullptr, bios(2)),
	row(ROMENTRYTYPE_DEFAULT_BIOS, 0, "b2"),
	file("c1.bin", "R11111111", 0x100, 0x100),
	file("c2.bin", "R22222222", 0x200, 0x100, ROM_OPTIONAL),
	file("c3.bin", "R33333333!", 0x300, 0x100),
	file("chain.bin", "R55555555", 0x400, 0x100),
	row(ROMENTRYTYPE_CONTINUE, 0x40),
	row(ROMENTRYTYPE_RELOAD, 0x100),
	row(ROMENTRYTYPE_IGNORE, 0x80),
	file("b1.bin", "R66666666", 0x800, 0x100, bios(1)),
	region("disks", 0, ROMREGION_DATATYPEDISK),
	file("disk", "S0123456789abcdef0123456789abcdef01234567", 0, 0, DISK_READONLY),
	file("biosdisk", "S0123456789abcdef0123456789abcdef01234567", 1, 0, bios(1)),
	end_row
};

TEST(InfoXmlElements, RomsBiosSetsAndMergeNames)
{
	// Each generation names the one before, so a clone's file can merge with the parent's or the
	// grandparent's: c1.bin with p.bin, c2.bin with g.bin.
	const system_table table({
		{ .name = "grand", .rom = rom_grand, .flags = 0 },
		{ .name = "parent", .parent = "grand", .rom = rom_parent },
		{ .name = "clone", .parent = "parent", .rom = rom_clone },
	});
	const std::string clone = table.element("clone");
	// A null description is written as an empty attribute. The default mark comes from the
	// DEFAULT_BIOS row, which refers to its set by name and not by number.
	EXPECT_EQ(lines_starting(clone, "<biosset"),
			"\t\t<biosset name=\"b1\" description=\"First &amp; best\"/>\n"
			"\t\t<biosset name=\"b2\" description=\"\" default=\"yes\"/>\n");
	// Sizes are decimal and offsets are hex without a prefix: b1.bin, 0x100 bytes at 0x800, has
	// size 256 and offset 800.
	EXPECT_EQ(lines_starting(clone, "<rom") + lines_starting(clone, "<disk"),
			// the BIOS files first, then the common ones, then the disks
			"\t\t<rom name=\"early.bin\" bios=\"b2\" size=\"256\" crc=\"44444444\" region=\"maincpu\" offset=\"0\"/>\n"
			"\t\t<rom name=\"b1.bin\" bios=\"b1\" size=\"256\" crc=\"66666666\" region=\"maincpu\" offset=\"800\"/>\n"
			"\t\t<rom name=\"c1.bin\" merge=\"p.bin\" size=\"256\" crc=\"11111111\" region=\"maincpu\" offset=\"100\"/>\n"
			"\t\t<rom name=\"c2.bin\" merge=\"g.bin\" size=\"256\" crc=\"22222222\" region=\"maincpu\" offset=\"200\" optional=\"yes\"/>\n"
			"\t\t<rom name=\"c3.bin\" size=\"256\" status=\"nodump\" region=\"maincpu\" offset=\"300\"/>\n"
			// the longer of the two passes: 0x100 + 0x40 against 0x100 + 0x80
			"\t\t<rom name=\"chain.bin\" size=\"384\" crc=\"55555555\" region=\"maincpu\" offset=\"400\"/>\n"
			"\t\t<disk name=\"disk\" sha1=\"0123456789abcdef0123456789abcdef01234567\" region=\"disks\" index=\"0\" writable=\"no\"/>\n");

	// a no-dump file of the parent is never a merge source
	EXPECT_EQ(table.element("parent").find("merge="), std::string::npos);
	// a file without a name has no name attribute
	EXPECT_NE(table.element("grand").find("\t\t<rom size=\"16\" crc=\"77777777\" region=\"maincpu\" offset=\"100\"/>\n"), std::string::npos);
}

TEST(InfoXmlElements, DeviceRomsMergeFromTheParentRomType)
{
	const std::string child = ixt::device_element(IXT_CHILD_BOARD);
	// The romof value is the short name of the parent type given to DEFINE_DEVICE_TYPE_PARENT_ROM.
	EXPECT_NE(child.find(" romof=\"ixt_board\">\n"), std::string::npos) << child;
	// child.bin and board.bin differ in name but share CRC 12345678, so the merge goes by hash.
	// own.bin has no partner and gets no merge attribute.
	EXPECT_EQ(lines_starting(child, "<rom"),
			"\t\t<rom name=\"child.bin\" merge=\"board.bin\" size=\"256\" crc=\"12345678\" region=\"board\" offset=\"0\"/>\n"
			"\t\t<rom name=\"own.bin\" size=\"256\" crc=\"0badf00d\" region=\"board\" offset=\"100\"/>\n");
}

TEST(InfoXmlElements, DisplaysAndSound)
{
	const system_table table({ { .name = "screens", .configure = [] (machine_config &config, device_t &) {
		// One screen for each value of the three orientation bits, all else being equal, so that
		// just the tag, rotate and flipx vary in their expected lines.
		for (int orientation = 0; orientation < 8; orientation++)
		{
			screen_device &screen = *config.device_add(util::string_format("s%d", orientation).c_str(), SCREEN, SCREEN_TYPE_RASTER);
			screen.set_orientation(orientation);
			screen.set_screen_size(400, 300);
			// The limits are inclusive: 8 to 327 is 320 pixels wide and 16 to 255 is 240 high. The
			// written hbstart and vbstart are one past the end, 328 and 256.
			screen.set_visible_area_config(8, 327, 16, 255);
			// The period is in attoseconds: 20 * 10^15 of them are 0.02 s, which is 50 Hz. The
			// pixel clock is then 400 * 300 * 50 = 6000000.
			screen.set_refresh_period(20'000'000'000'000'000);
		}
		// The size is set here too, but the expected line of a vector screen holds no width,
		// height, pixel clock or totals.
		screen_device &vector = *config.device_add("vec", SCREEN, SCREEN_TYPE_VECTOR);
		vector.set_screen_size(400, 300);
		vector.set_refresh_period(20'000'000'000'000'000);
		screen_device &lcd = *config.device_add("old", SCREEN, SCREEN_TYPE_LCD);
		lcd.set_screen_size(160, 144);
		lcd.set_visible_area_config(0, 159, 0, 143);
		lcd.set_refresh_period(20'000'000'000'000'000);
		// This is the one screen given a vblank time, even if zero, and its expected line has a
		// size and a refresh rate but no pixel clock or totals.
		lcd.set_vblank_time(0);
		// totals too large for the pixel clock's integer
		screen_device &huge = *config.device_add("huge", SCREEN, SCREEN_TYPE_SVG);
		// 60000 * 60000 * 50 is 180000000000, past the largest signed 32-bit integer, so the clock
		// is written as 2147483647 and doesn't wrap round.
		huge.set_screen_size(60000, 60000);
		huge.set_visible_area_config(0, 99, 0, 99);
		huge.set_refresh_period(20'000'000'000'000'000);

		config.device_add("cpu0", IXT_CPU, 0);
		config.device_add("chip0", IXT_CHIP, 0);
		// With a clock that isn't zero the chip's line gains a clock attribute, which chip0 lacks.
		config.device_add("chip1", IXT_CHIP, 1'000'000);
		config.device_add("lspeaker", SPEAKER, 0);
		config.device_add("rspeaker", SPEAKER, 0);
	} } });

	const std::string element = table.element("screens");
	const std::string raster = " width=\"320\" height=\"240\" refresh=\"50.000000\" pixclock=\"6000000\" htotal=\"400\" hbend=\"8\" hbstart=\"328\" vtotal=\"300\" vbend=\"16\" vbstart=\"256\" />\n";
	// The eight raster lines have eight different pairs of rotate and flipx, so no two
	// orientations fall together. A vertical flip has no attribute of its own: orientation 2 is
	// written as the equivalent half turn with a horizontal flip.
	EXPECT_EQ(lines_starting(element, "<display"),
			"\t\t<display tag=\"s0\" type=\"raster\" rotate=\"0\"" + raster +
			"\t\t<display tag=\"s1\" type=\"raster\" rotate=\"0\" flipx=\"yes\"" + raster +
			"\t\t<display tag=\"s2\" type=\"raster\" rotate=\"180\" flipx=\"yes\"" + raster +
			"\t\t<display tag=\"s3\" type=\"raster\" rotate=\"180\"" + raster +
			"\t\t<display tag=\"s4\" type=\"raster\" rotate=\"90\" flipx=\"yes\"" + raster +
			"\t\t<display tag=\"s5\" type=\"raster\" rotate=\"90\"" + raster +
			"\t\t<display tag=\"s6\" type=\"raster\" rotate=\"270\"" + raster +
			"\t\t<display tag=\"s7\" type=\"raster\" rotate=\"270\" flipx=\"yes\"" + raster +
			"\t\t<display tag=\"vec\" type=\"vector\" rotate=\"0\" refresh=\"50.000000\" />\n"
			"\t\t<display tag=\"old\" type=\"lcd\" rotate=\"0\" width=\"160\" height=\"144\" refresh=\"50.000000\" />\n"
			"\t\t<display tag=\"huge\" type=\"svg\" rotate=\"0\" width=\"100\" height=\"100\" refresh=\"50.000000\" pixclock=\"2147483647\""
			" htotal=\"60000\" hbend=\"0\" hbstart=\"100\" vtotal=\"60000\" vbend=\"0\" vbstart=\"100\" />\n");
	EXPECT_EQ(lines_starting(element, "<chip"),
			"\t\t<chip type=\"cpu\" tag=\"cpu0\" name=\"Test &amp; &lt;CPU&gt; &quot;q&quot; 'a'\" clock=\"0\"/>\n"
			"\t\t<chip type=\"audio\" tag=\"chip0\" name=\"Test Sound Chip\"/>\n"
			"\t\t<chip type=\"audio\" tag=\"chip1\" name=\"Test Sound Chip\" clock=\"1000000\"/>\n"
			// speakers are sound devices too
			"\t\t<chip type=\"audio\" tag=\"lspeaker\" name=\"Speaker\"/>\n"
			"\t\t<chip type=\"audio\" tag=\"rspeaker\" name=\"Speaker\"/>\n");
	// Channels count the speakers and not the sound devices: the list above has four audio chips,
	// and two of them are speakers.
	EXPECT_EQ(lines_starting(element, "<sound"), "\t\t<sound channels=\"2\"/>\n");
}

// --- inputs ---

INPUT_PORTS_START(joystick_8way)
	PORT_START("JOY")
	PORT_BIT(0x01, 0, IPT_JOYSTICK_UP) PORT_8WAY
	PORT_BIT(0x02, 0, IPT_JOYSTICK_DOWN) PORT_8WAY
	PORT_BIT(0x04, 0, IPT_JOYSTICK_LEFT) PORT_8WAY
	PORT_BIT(0x08, 0, IPT_JOYSTICK_RIGHT) PORT_8WAY
	PORT_BIT(0x10, 0, IPT_BUTTON2)
INPUT_PORTS_END

std::string two_joystick_controls()
{
	const system_table table({ { .name = "twojoy", .configure = [] (machine_config &config, device_t &) {
		// Neither pad's ports name a player, so both describe the same first player, and the
		// owning device is all that tells them apart.
		config.device_add("pad1", IXT_BOARD, 0)->ports = INPUT_PORTS_NAME(joystick_8way);
		config.device_add("pad2", IXT_BOARD, 0)->ports = INPUT_PORTS_NAME(joystick_8way);
	} } });
	// The text is returned by value and so outlives the table, which puts the old driver list back
	// on leaving.
	return table.element("twojoy");
}

TEST(InfoXmlInputs, TwoControllersOfPlayerOneBecomePlayersOneAndTwo)
{
	const std::string element = two_joystick_controls();
	// The buttons value is the highest button number and not a count of fields: each pad has just
	// IPT_BUTTON2 and gets buttons="2".
	EXPECT_EQ(lines_starting(element, "<input") + lines_starting(element, "<control"),
			"\t\t<input players=\"2\">\n"
			"\t\t\t<control type=\"joy\" player=\"1\" buttons=\"2\" ways=\"8\"/>\n"
			"\t\t\t<control type=\"joy\" player=\"2\" buttons=\"2\" ways=\"8\"/>\n");
	// a port element for every port, with no analog masks here
	EXPECT_EQ(lines_starting(element, "<port"), "\t\t<port tag=\":pad1:JOY\">\n\t\t<port tag=\":pad2:JOY\">\n");
}

// One port per case: the control lines it gives.
#define JOY_CASE(_name, _way, ...) \
	INPUT_PORTS_START(_name) \
		PORT_START("IN") \
		__VA_ARGS__ \
	INPUT_PORTS_END

// The ways value depends on which directions exist. Up with down gives vertical2, left with right
// gives 2, and up with left, which form no axis, give strange2. With three directions the
// PORT_4WAY or PORT_8WAY mark decides between "3 (half4)" and "5 (half8)". Four directions without
// a mark count as 8.
JOY_CASE(vertical, 0, PORT_BIT(0x01, 0, IPT_JOYSTICK_UP) PORT_BIT(0x02, 0, IPT_JOYSTICK_DOWN))
JOY_CASE(horizontal, 0, PORT_BIT(0x04, 0, IPT_JOYSTICK_LEFT) PORT_BIT(0x08, 0, IPT_JOYSTICK_RIGHT))
JOY_CASE(half4, 4, PORT_BIT(0x01, 0, IPT_JOYSTICK_UP) PORT_4WAY PORT_BIT(0x02, 0, IPT_JOYSTICK_DOWN) PORT_4WAY PORT_BIT(0x04, 0, IPT_JOYSTICK_LEFT) PORT_4WAY)
JOY_CASE(half8, 8, PORT_BIT(0x01, 0, IPT_JOYSTICK_UP) PORT_8WAY PORT_BIT(0x02, 0, IPT_JOYSTICK_DOWN) PORT_8WAY PORT_BIT(0x04, 0, IPT_JOYSTICK_LEFT) PORT_8WAY)
JOY_CASE(strange, 0, PORT_BIT(0x01, 0, IPT_JOYSTICK_UP) PORT_BIT(0x04, 0, IPT_JOYSTICK_LEFT))
JOY_CASE(noway, 0, PORT_BIT(0x01, 0, IPT_JOYSTICK_UP) PORT_BIT(0x02, 0, IPT_JOYSTICK_DOWN) PORT_BIT(0x04, 0, IPT_JOYSTICK_LEFT) PORT_BIT(0x08, 0, IPT_JOYSTICK_RIGHT))
JOY_CASE(fourway, 4, PORT_BIT(0x01, 0, IPT_JOYSTICK_UP) PORT_4WAY PORT_BIT(0x02, 0, IPT_JOYSTICK_DOWN) PORT_4WAY PORT_BIT(0x04, 0, IPT_JOYSTICK_LEFT) PORT_4WAY PORT_BIT(0x08, 0, IPT_JOYSTICK_RIGHT) PORT_4WAY)
JOY_CASE(leftright_sticks, 0,
		PORT_BIT(0x01, 0, IPT_JOYSTICKLEFT_UP) PORT_BIT(0x02, 0, IPT_JOYSTICKLEFT_DOWN)
		PORT_BIT(0x04, 0, IPT_JOYSTICKRIGHT_LEFT) PORT_BIT(0x08, 0, IPT_JOYSTICKRIGHT_RIGHT))
JOY_CASE(three_sticks, 0,
		PORT_BIT(0x01, 0, IPT_JOYSTICK_UP)
		PORT_BIT(0x02, 0, IPT_JOYSTICKLEFT_UP) PORT_BIT(0x04, 0, IPT_JOYSTICKLEFT_DOWN)
		PORT_BIT(0x08, 0, IPT_JOYSTICKRIGHT_LEFT) PORT_BIT(0x10, 0, IPT_JOYSTICKRIGHT_RIGHT))
// buttons before any control land with the player's joystick
JOY_CASE(lone_buttons, 0,
		PORT_BIT(0x01, 0, IPT_BUTTON1) PORT_BIT(0x02, 0, IPT_BUTTON3) PORT_OPTIONAL
		PORT_BIT(0x04, 0, IPT_JOYSTICK_LEFT) PORT_BIT(0x08, 0, IPT_JOYSTICK_RIGHT))
JOY_CASE(buttons_only, 0, PORT_BIT(0x01, 0, IPT_BUTTON1) PORT_BIT(0x02, 0, IPT_BUTTON2) PORT_OPTIONAL)
// the field after the analog one lends its settings, a button ends that
JOY_CASE(analog_lending, 0,
		PORT_BIT(0xff, 0x80, IPT_PADDLE) PORT_SENSITIVITY(30) PORT_KEYDELTA(15)
		PORT_BIT(0x100, 0, IPT_OTHER) PORT_MINMAX(0x10, 0xf0) PORT_REVERSE
		PORT_BIT(0x200, 0, IPT_BUTTON1)
		PORT_BIT(0x400, 0, IPT_OTHER) PORT_SENSITIVITY(99))
JOY_CASE(stick_buttons, 0,
		PORT_BIT(0xff, 0x80, IPT_AD_STICK_X) PORT_MINMAX(0, 0xff)
		PORT_BIT(0x100, 0, IPT_BUTTON4))
JOY_CASE(keys, 0,
		PORT_BIT(0x01, 0, IPT_KEYPAD) PORT_BIT(0x02, 0, IPT_KEYPAD) PORT_OPTIONAL
		PORT_BIT(0x04, 0, IPT_KEYBOARD)
		PORT_BIT(0x08, 0, ioport_type(81)) PORT_BIT(0x10, 0, ioport_type(112)) PORT_BIT(0x20, 0, ioport_type(124)))
JOY_CASE(cabinet, 0,
		PORT_BIT(0x01, 0, IPT_COIN1) PORT_BIT(0x02, 0, IPT_COIN3) PORT_BIT(0x04, 0, IPT_SERVICE) PORT_BIT(0x08, 0, IPT_TILT)
		PORT_BIT(0x10, 0, IPT_BUTTON1) PORT_PLAYER(2))

TEST(InfoXmlInputs, ControlSummaryTable)
{
	struct input_case { const char *name; ioport_constructor ports; const char *expected; };
	// Expected control lines, by case. In lone, buttons 1 and 3 give buttons="3", and as button 3
	// is optional the highest required one gives reqbuttons="1"; where no button is optional,
	// reqbuttons is left out. In three, each stick has its own ways value, in the order plain,
	// left, right. In analog, the range 0x10 to 0xf0 (16 to 240) and the reverse flag come from
	// the field after the paddle, while the sensitivity of 99 comes after a button and is ignored,
	// so 30 stays.
	const input_case cases[] = {
		{ "vertical", INPUT_PORTS_NAME(vertical), "\t\t\t<control type=\"joy\" ways=\"vertical2\"/>\n" },
		{ "horizontal", INPUT_PORTS_NAME(horizontal), "\t\t\t<control type=\"joy\" ways=\"2\"/>\n" },
		{ "half4", INPUT_PORTS_NAME(half4), "\t\t\t<control type=\"joy\" ways=\"3 (half4)\"/>\n" },
		{ "half8", INPUT_PORTS_NAME(half8), "\t\t\t<control type=\"joy\" ways=\"5 (half8)\"/>\n" },
		{ "strange", INPUT_PORTS_NAME(strange), "\t\t\t<control type=\"joy\" ways=\"strange2\"/>\n" },
		{ "noway", INPUT_PORTS_NAME(noway), "\t\t\t<control type=\"joy\" ways=\"8\"/>\n" },
		{ "fourway", INPUT_PORTS_NAME(fourway), "\t\t\t<control type=\"joy\" ways=\"4\"/>\n" },
		{ "sticks", INPUT_PORTS_NAME(leftright_sticks), "\t\t\t<control type=\"doublejoy\" ways=\"vertical2\" ways2=\"2\"/>\n" },
		{ "three", INPUT_PORTS_NAME(three_sticks), "\t\t\t<control type=\"triplejoy\" ways=\"1\" ways2=\"vertical2\" ways3=\"2\"/>\n" },
		{ "lone", INPUT_PORTS_NAME(lone_buttons), "\t\t\t<control type=\"joy\" buttons=\"3\" reqbuttons=\"1\" ways=\"2\"/>\n" },
		{ "buttons", INPUT_PORTS_NAME(buttons_only), "\t\t\t<control type=\"only_buttons\" buttons=\"2\" reqbuttons=\"1\"/>\n" },
		{ "analog", INPUT_PORTS_NAME(analog_lending),
			"\t\t\t<control type=\"paddle\" buttons=\"1\" minimum=\"16\" maximum=\"240\" sensitivity=\"30\" keydelta=\"15\" reverse=\"yes\"/>\n" },
		{ "stick", INPUT_PORTS_NAME(stick_buttons), "\t\t\t<control type=\"stick\" buttons=\"4\" minimum=\"0\" maximum=\"255\"/>\n" },
		{ "keys", INPUT_PORTS_NAME(keys),
			"\t\t\t<control type=\"keypad\" buttons=\"2\" reqbuttons=\"1\"/>\n"
			"\t\t\t<control type=\"keyboard\" buttons=\"1\"/>\n"
			"\t\t\t<control type=\"mahjong\" buttons=\"1\"/>\n"
			"\t\t\t<control type=\"hanafuda\" buttons=\"1\"/>\n"
			"\t\t\t<control type=\"gambling\" buttons=\"1\"/>\n" },
		{ "cabinet", INPUT_PORTS_NAME(cabinet), "\t\t\t<control type=\"only_buttons\" player=\"2\" buttons=\"1\"/>\n" },
	};
	for (const input_case &c : cases)
	{
		// The table lives for one round, so the previous driver list is back before the next case
		// is installed.
		const system_table table({ { .name = c.name, .ports = c.ports } });
		EXPECT_EQ(lines_starting(table.element(c.name), "<control"), c.expected) << c.name;
	}

	const system_table cabinet({ { .name = "cab", .ports = INPUT_PORTS_NAME(cabinet) } });
	// Coins go by the highest number as well: COIN1 and COIN3 give 3, though there are two coin
	// fields. The lone button belongs to player 2, which makes players 2.
	EXPECT_EQ(lines_starting(cabinet.element("cab"), "<input"), "\t\t<input players=\"2\" coins=\"3\" service=\"yes\" tilt=\"yes\">\n");
	// cabinet is still alive, so this table saves cabinet's list and, being destroyed first, hands
	// it back. Calls on cabinet have to come before this line, because lookups and configure hooks
	// now go to the newest table.
	const system_table none({ { .name = "none" } });
	// Without any ports the input element is still written, with zero players.
	EXPECT_EQ(lines_starting(none.element("none"), "<input"), "\t\t<input players=\"0\">\n");
}

// The expected text is in SwitchesPortsAndAdjusters. The location string names one switch for each
// bit of the mask 0x03, with ! for an inverted one. Conditions appear in both places they can
// stand, on a single setting ("5") and on a whole switch ("Demo").
INPUT_PORTS_START(switches)
	PORT_START("DSW")
	PORT_DIPNAME(0x03, 0x02, "Lives & <more>")
	PORT_DIPLOCATION("SW1:1,!2")
	PORT_DIPSETTING(0x00, "1")
	PORT_DIPSETTING(0x02, "3")
	PORT_DIPSETTING(0x03, "5") PORT_CONDITION("DSW", 0x04, EQUALS, 0x04)
	PORT_DIPNAME(0x04, 0x04, "Demo") PORT_CONDITION("CONF", 0x01, NOTEQUALS, 0x00)
	PORT_DIPSETTING(0x00, "Off")
	PORT_DIPSETTING(0x04, "On")
	PORT_START("CONF")
	PORT_CONFNAME(0x01, 0x00, "Region")
	PORT_CONFSETTING(0x00, "PAL")
	PORT_CONFSETTING(0x01, "NTSC")
	PORT_START("ADJ")
	PORT_BIT(0xff, 50, IPT_ADJUSTER) PORT_NAME("Volume")
	PORT_START("ANALOG")
	PORT_BIT(0x00ff, 0x80, IPT_AD_STICK_X)
	PORT_BIT(0xff00, 0x80, IPT_MOUSE_Y)
	PORT_BIT(0x10000, 0, IPT_BUTTON1)
INPUT_PORTS_END

TEST(InfoXmlInputs, SwitchesPortsAndAdjusters)
{
	const system_table table({ { .name = "dips", .ports = INPUT_PORTS_NAME(switches) } });
	const std::string element = table.element("dips");
	const std::size_t from = element.find("\t\t<dipswitch");
	// The slice up to the driver element is compared as a whole, so the order of the elements
	// counts too. If there were no driver element, the slice would run to the end of the text and
	// the comparison would fail on the closing tag.
	const std::size_t to = element.find("\t\t<driver");
	ASSERT_NE(from, std::string::npos) << element;
	// Switches keep the order of declaration, but ports come sorted by tag: ADJ, ANALOG, CONF,
	// DSW. Port tags start with a colon and the switch tags don't. Masks and values are decimal,
	// so 0xff00 is 65280. A port without analog fields still gets an element, and the button in
	// ANALOG adds nothing to its port.
	EXPECT_EQ(element.substr(from, to - from),
			"\t\t<dipswitch name=\"Lives &amp; &lt;more&gt;\" tag=\"DSW\" mask=\"3\">\n"
			"\t\t\t<diplocation name=\"SW1\" number=\"1\"/>\n"
			"\t\t\t<diplocation name=\"SW1\" number=\"2\" inverted=\"yes\"/>\n"
			"\t\t\t<dipvalue name=\"1\" value=\"0\"/>\n"
			"\t\t\t<dipvalue name=\"3\" value=\"2\" default=\"yes\"/>\n"
			"\t\t\t<dipvalue name=\"5\" value=\"3\">\n"
			"\t\t\t\t<condition tag=\"DSW\" mask=\"4\" relation=\"eq\" value=\"4\"/>\n"
			"\t\t\t</dipvalue>\n"
			"\t\t</dipswitch>\n"
			"\t\t<dipswitch name=\"Demo\" tag=\"DSW\" mask=\"4\">\n"
			"\t\t\t<condition tag=\"CONF\" mask=\"1\" relation=\"ne\" value=\"0\"/>\n"
			"\t\t\t<dipvalue name=\"Off\" value=\"0\"/>\n"
			"\t\t\t<dipvalue name=\"On\" value=\"4\" default=\"yes\"/>\n"
			"\t\t</dipswitch>\n"
			"\t\t<configuration name=\"Region\" tag=\"CONF\" mask=\"1\">\n"
			"\t\t\t<confsetting name=\"PAL\" value=\"0\" default=\"yes\"/>\n"
			"\t\t\t<confsetting name=\"NTSC\" value=\"1\"/>\n"
			"\t\t</configuration>\n"
			"\t\t<port tag=\":ADJ\">\n"
			"\t\t</port>\n"
			"\t\t<port tag=\":ANALOG\">\n"
			"\t\t\t<analog mask=\"255\"/>\n"
			"\t\t\t<analog mask=\"65280\"/>\n"
			"\t\t</port>\n"
			"\t\t<port tag=\":CONF\">\n"
			"\t\t</port>\n"
			"\t\t<port tag=\":DSW\">\n"
			"\t\t</port>\n"
			"\t\t<adjuster name=\"Volume\" default=\"50\"/>\n");
	// only switch fields, of player 0: one player and no controls beyond the stick's
	EXPECT_NE(element.find("\t\t<input players=\"1\">\n"), std::string::npos);
}

TEST(InfoXmlInputs, DeviceElementsHaveSwitchesButNoPorts)
{
	// The hook is handed the board being configured, so it can set that board's own ports. The
	// cast holds because board_device is what calls the hook, passing itself.
	const board_children hook([] (machine_config &, device_t &board) { static_cast<ixt::board_device &>(board).ports = INPUT_PORTS_NAME(switches); });
	const std::string board = ixt::device_element(IXT_BOARD);
	// tags relative to the temporary device, conditions as declared
	EXPECT_NE(board.find("\t\t<dipswitch name=\"Demo\" tag=\":DSW\" mask=\"4\">\n"
			"\t\t\t<condition tag=\"CONF\" mask=\"1\" relation=\"ne\" value=\"0\"/>\n"), std::string::npos) << board;
	EXPECT_NE(board.find("\t\t<adjuster name=\"Volume\" default=\"50\"/>\n"), std::string::npos);
	EXPECT_NE(board.find("\t\t<input players=\"1\">\n"), std::string::npos);
	// A device element has no port or driver elements, though the same port list gives both kinds
	// of output in a system element.
	EXPECT_EQ(board.find("<port "), std::string::npos);
	EXPECT_EQ(board.find("<driver"), std::string::npos);
}

// Player 12 has a button, a direction and an analog field, so a control of any of these kinds
// written for that player would show up in the result.
INPUT_PORTS_START(far_players)
	PORT_START("IN")
	PORT_BIT(0x01, 0, IPT_BUTTON1) PORT_PLAYER(12)
	PORT_BIT(0x02, 0, IPT_JOYSTICK_UP) PORT_PLAYER(12)
	PORT_BIT(0x04, 0, IPT_PADDLE) PORT_PLAYER(12) PORT_MINMAX(1, 2)
	PORT_BIT(0x08, 0, IPT_BUTTON1) PORT_PLAYER(1)
INPUT_PORTS_END

TEST(InfoXmlInputs, PlayersTenAndUpCountButHaveNoControls)
{
	const system_table table({ { .name = "far", .ports = INPUT_PORTS_NAME(far_players) } });
	const std::string element = table.element("far");
	// The players value is the highest player number, 12, and not the number of players with
	// fields, which is two. Player 1 comes last in the port list and still gets a control line.
	EXPECT_EQ(lines_starting(element, "<input") + lines_starting(element, "<control"),
			"\t\t<input players=\"12\">\n"
			"\t\t\t<control type=\"only_buttons\" player=\"1\" buttons=\"1\"/>\n");
}

// --- media devices, slots and software lists ---

TEST(InfoXmlMedia, ImagesSlotsAndSoftwareLists)
{
	const system_table table({ { .name = "media", .configure = [] (machine_config &config, device_t &root) {
		ixt::image_device &fixed = *config.device_add("fixed", IXT_IMAGE, 0);
		// An image that the user can't load gets fixed_image and has no instance or extension
		// lines. It still takes a number, so the cart after it becomes cartridge2.
		fixed.set_user_loadable(false);
		ixt::image_device &cart = *config.device_add("cart", IXT_IMAGE, 0);
		cart.mandatory = true;
		cart.interface_name = "test_cart";
		// The empty middle item is kept: there are three extension lines, the second with an empty
		// name.
		cart.extensions = "a,,b";

		ixt::slot_device &slot = *config.device_add("slot", IXT_SLOT, 0);
		// zcard is added before acard, and the expected lines have acard first, so the options
		// must come out sorted by name.
		slot.option_add("zcard", IXT_BOARD);
		slot.option_add("acard", IXT_CHIP);
		// An internal option isn't written as a slotoption, but its type is still collected. No
		// other device or option here uses IXT_CHILD_BOARD, so finding ixt_child in types proves
		// it.
		slot.option_add_internal("hidden", IXT_CHILD_BOARD);
		slot.set_default_option("zcard");
		ixt::slot_device &fixed_slot = *config.device_add("fixedslot", IXT_SLOT, 0);
		fixed_slot.option_add("only", IXT_CPU);
		// A fixed slot gets no slot element at all, though the type of its one option, ixt_cpu, is
		// collected.
		fixed_slot.set_fixed(true);
		(void)root;

		software_list_device &own = *config.device_add("own_list", SOFTWARE_LIST, 0);
		// No kind is set for this list, and its expected status is original. The second list sets
		// both a kind and a filter, and the filter attribute appears on that one alone.
		own.set_list_name("test&list");
		software_list_device &compatible = *config.device_add("compat_list", SOFTWARE_LIST, 0);
		compatible.set_list_name("other");
		compatible.set_list_type(software_list_kind::compatible);
		compatible.set_filter("!X<");
	} } });

	info_xml_creator::device_type_set types;
	const std::string element = table.element("media", &types);
	// The trailing space keeps device_ref lines, which begin the same way, from matching.
	const std::size_t from = element.find("\t\t<device ");
	ASSERT_NE(from, std::string::npos) << element;
	// The comparison runs to the end of the text, so nothing but the closing tag may follow the
	// software lists.
	EXPECT_EQ(element.substr(from),
			"\t\t<device type=\"cartridge\" tag=\"fixed\" fixed_image=\"1\">\n"
			"\t\t</device>\n"
			"\t\t<device type=\"cartridge\" tag=\"cart\" mandatory=\"1\" interface=\"test_cart\">\n"
			"\t\t\t<instance name=\"cartridge2\" briefname=\"cart2\"/>\n"
			"\t\t\t<extension name=\"a\"/>\n"
			"\t\t\t<extension name=\"\"/>\n"
			"\t\t\t<extension name=\"b\"/>\n"
			"\t\t</device>\n"
			"\t\t<slot name=\"slot\">\n"
			"\t\t\t<slotoption name=\"acard\" devname=\"ixt_chip\"/>\n"
			"\t\t\t<slotoption name=\"zcard\" devname=\"ixt_board\" default=\"yes\"/>\n"
			"\t\t</slot>\n"
			"\t\t<softwarelist tag=\"own_list\" name=\"test&amp;list\" status=\"original\"/>\n"
			"\t\t<softwarelist tag=\"compat_list\" name=\"other\" status=\"compatible\" filter=\"!X&lt;\"/>\n"
			"\t</machine>\n");

	// the options' types are collected, also those of the fixed slot and
	// the non-selectable option; nothing was left in the configuration
	for (const char *name : { "ixt_board", "ixt_chip", "ixt_child", "ixt_cpu", "ixt_image", "ixt_slot", "software_list" })
	{
		bool found = false;
		// Types are compared by short name. ixt_chip, ixt_child and ixt_cpu can get into the set
		// just through slot options, because no configured device has those types.
		for (const auto *type : types)
			found = found || !std::strcmp(type->shortname(), name);
		EXPECT_TRUE(found) << name;
	}
	EXPECT_EQ(lines_starting(element, "<device_ref").find("_dummy"), std::string::npos);
	// There is one line per device in the tree, repeats included, so two images give two lines.
	// Options that aren't plugged in don't count as devices: ixt_chip, ixt_child and ixt_cpu are
	// collected above but have no line here.
	EXPECT_EQ(lines_starting(element, "<device_ref"),
			"\t\t<device_ref name=\"ixt_image\"/>\n"
			"\t\t<device_ref name=\"ixt_image\"/>\n"
			"\t\t<device_ref name=\"ixt_slot\"/>\n"
			// the slot's default card
			"\t\t<device_ref name=\"ixt_board\"/>\n"
			"\t\t<device_ref name=\"ixt_slot\"/>\n"
			"\t\t<device_ref name=\"software_list\"/>\n"
			"\t\t<device_ref name=\"software_list\"/>\n");
}

} // anonymous namespace
