// Loading ROM regions at machine start: byte layouts, fills and copies, BIOS
// choice, progress texts, the report of missing and bad files, and the
// disk images of disk regions.
#include "emu/state/save_machine_fixture.h"

#include "emu/memory/emumem.h"
#include "emu/memory/memory_interface.h"
#include "emu/media/slot_interface.h"
#include "emu/media/romload.h"
#include "emu/media/scripted_host_files.h"
#include "emu/media/softlist_fixture.h"
#include "util/archive/archive_test_writers.h"
#include "util/disc/chd.h"
#include "util/disc/chd_writer.h"
#include "util/hash_collection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using savetest::machine_rig;
using savetest::scratch_dir;

namespace {

// A processor-like device whose program space is 16-bit big-endian.
class rom_cpu : public devtest::test_device, public device_memory_interface
{
public:
	// Defined further down, after the device types, because the constructor passes
	// ROMLOAD_TEST_CPU to its base and that name has to exist first.
	rom_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	// The list holds the address of m_config and not a copy, so the configuration has to live as
	// long as the device; that is why it is a member. Space number 0 is the one the loader's shape
	// test depends on.
	space_config_vector memory_space_config() const override { return { { 0, &m_config } }; }

private:
	// Sixteen data bits make a bus two bytes wide, and with the big-endian order this is what
	// ProcessorRegionTakesTheShapeOfItsBus expects to see on a region named after the device.
	address_space_config m_config{ "program", ENDIANNESS_BIG, 16, 24 };
};

// A bare slot: it knows no cards itself. rom_machine gives it its one option and makes that the
// default.
class rom_slot : public devtest::test_device, public device_slot_interface
{
public:
	rom_slot(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

// A card with two BIOS versions of its own.
class rom_card : public devtest::test_device
{
public:
	rom_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

} // anonymous namespace

// These definitions stand between two halves of the anonymous namespace: they need the classes
// declared above, and the constructors below need the types made here.
DEFINE_DEVICE_TYPE(ROMLOAD_TEST_CPU, rom_cpu, "romload_test_cpu", "ROM Load Test CPU")
DEFINE_DEVICE_TYPE(ROMLOAD_TEST_SLOT, rom_slot, "romload_test_slot", "ROM Load Test Slot")
DEFINE_DEVICE_TYPE(ROMLOAD_TEST_CARD, rom_card, "romload_test_card", "ROM Load Test Card")

namespace {

// The memory interface is a second base and takes the device as a reference, so test_device has to
// be listed, and built, before it.
rom_cpu::rom_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, ROMLOAD_TEST_CPU, tag, owner, clock), device_memory_interface(static_cast<device_t &>(*this))
{
	record = false;
}

using bytes = std::vector<std::uint8_t>;

// Text in the hash field: a checksum string, a BIOS description, a parameter's value, or null. The
// row keeps the pointers as they are given, so a name or hash built at run time has to outlive the
// table.
constexpr tiny_rom_entry row(const char *name, const char *hash, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
{
	return tiny_rom_entry{ name, { hash }, offset, length, flags };
}
// The same field read as a number. A fill row carries the byte to write in it, a copy row the
// offset in the source region, whose tag then goes in the name.
constexpr tiny_rom_entry number_row(const char *name, std::uintptr_t value, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
{
	return tiny_rom_entry{ name, { .hashvalue = value }, offset, length, flags };
}
// Opens a region. The rows after it load into it until the next region row. A region has no hash
// and no offset, so these stay null and 0.
constexpr tiny_rom_entry region(const char *name, std::uint32_t length, std::uint32_t flags = 0)
{
	return row(name, nullptr, 0, length, ROMENTRYTYPE_REGION | flags);
}
// The flag is set beside the value, so erase(0x00) is still a request to erase and differs from no
// erase at all. The value is widened before the shift so that the shift is done on unsigned 32
// bits and not on a promoted int.
constexpr std::uint32_t erase(std::uint8_t value) { return ROMREGION_ERASE | (std::uint32_t(value) << ROMREGION_ERASEVALSHIFT); }
// n is the number of region bytes left alone after each group. With skip(1) and groups of one,
// file bytes 0, 1, 2, 3 land at offsets 0, 2, 4, 6 from the row's own offset.
constexpr std::uint32_t skip(std::uint32_t n) { return n << ROM_SKIPSHIFT; }
// The field holds the group size less one, so group(1) adds no bits and is the same as leaving it
// out. n has to be at least 1, since 0 would wrap to all ones.
constexpr std::uint32_t group(std::uint32_t n) { return (n - 1) << ROM_GROUPSHIFT; }
// BIOS numbers start at 1. A row whose field is 0 belongs to no BIOS in particular and is loaded
// whichever is chosen, as the region rows of the tables here show.
constexpr std::uint32_t bios(std::uint32_t n) { return n << ROM_BIOSFLAGSSHIFT; }
// Four bits are taken from each file byte and placed four bits up, the other half of the region
// byte staying as it was. Over a fill of 0x05, the file bytes 1, 2, 3, 4 give 0x15, 0x25, 0x35,
// 0x45.
constexpr std::uint32_t nibble_hi = (4u << ROM_BITWIDTHSHIFT) | (4u << ROM_BITSHIFTSHIFT);
// The loader walks a table until it meets this row, so a table without it would be read past its
// end. Tests that keep their rows in vectors add it just before the start.
constexpr tiny_rom_entry END{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END };

// the definition the test root carries during one start
const tiny_rom_entry *g_roms = nullptr;

// The region is erased to 0xee, which neither card file contains, so a load that did not happen
// can be told from both BIOS versions. The files carry no hash, which costs one warning for the
// one that is loaded.
constexpr tiny_rom_entry CARD_ROMS[] = {
	row("first", "First", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | bios(1)),
	row("second", "Second", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | bios(2)),
	row("first", nullptr, 0, 0, ROMENTRYTYPE_DEFAULT_BIOS),
	region("crd", 4, erase(0xee)),
	row("c1.bin", nullptr, 0, 4, bios(1) | ROM_OPTIONAL),
	row("c2.bin", nullptr, 0, 4, bios(2) | ROM_OPTIONAL),
	END };

// As with the processor, the slot interface gets the device by reference and is built after
// test_device.
rom_slot::rom_slot(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, ROMLOAD_TEST_SLOT, tag, owner, clock), device_slot_interface(static_cast<device_t &>(*this))
{
	record = false;
}

rom_card::rom_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, ROMLOAD_TEST_CARD, tag, owner, clock)
{
	record = false;
	// The card brings its own table, so its regions and BIOS choice are worked out apart from
	// those of the root device.
	rom = CARD_ROMS;
}

// Read by rom_machine for each machine it configures, so a test that sets it has to clear it
// again; otherwise later machines would carry the card and its warning too.
bool g_with_slot = false;
// fills a software list "cdi" on the root device when set
std::function<void (devtest::test_software_list &)> g_software;

// Configures the machine for each rom_rig start. What differs between tests comes in through
// g_roms, g_with_slot and g_software, so these have to be set before start() is called.
void rom_machine(machine_config &config, device_t &root)
{
	// The root takes whatever table the latest rom_rig was built with. Its pointer is used while
	// the machine starts, so the table has to be alive then.
	static_cast<devtest::test_device &>(root).rom = g_roms;
	// Present in every machine here: a region called "cpu" is matched to it, and the software list
	// tests use it as a second device to load a part for. The other tests are not affected by it.
	config.device_add("cpu", ROMLOAD_TEST_CPU, 0);
	if (g_with_slot)
	{
		// The cast is needed because device_add hands back a general device, while the options are
		// set through the slot interface.
		rom_slot *const slot = static_cast<rom_slot *>(config.device_add("exp", ROMLOAD_TEST_SLOT, 0));
		slot->option_add("card", ROMLOAD_TEST_CARD);
		slot->set_default_option("card");
	}
	if (g_software)
	{
		// The list is built by hand and not through device_add, with the root as its owner. Its
		// name "cdi" is the folder that software searches look in first, as in cdi/game.
		auto list = std::make_unique<devtest::test_software_list>(config, "swlist", &root, 0);
		list->set_list_name("cdi");
		// The pointer is moved into the root's subdevices, so list is empty from here on. The
		// callback therefore gets the reference that append returns.
		g_software(static_cast<devtest::test_software_list &>(root.subdevices().append(std::move(list))));
	}
}

// "R" and the CRC-32 of the data, as a definition writes it
std::string crc_text(const bytes &data)
{
	// Padded to eight digits, as a CRC with leading zeros would otherwise come out as a shorter
	// text.
	return util::string_format("R%08x", test::crc_of(data));
}

// One machine start over a private ROM folder. The order is: build the rig with a table, write
// files with file(), set setup if needed, then call start(). After that the machine stays alive in
// rig, so regions, counters and printed texts can be looked at. The table is passed through a
// global, so the rig built last decides it.
struct rom_rig
{
	// Keeps the pointer to the table and makes an empty folder named after the root device. That
	// folder name is the "testroot" the reports mention in "tried in testroot".
	explicit rom_rig(const tiny_rom_entry *roms, std::string bios = std::string())
	{
		g_roms = roms;
		romdir = dir.path / "roms";
		std::filesystem::create_directories(romdir / "testroot");
		biosopt = std::move(bios);
	}

	// Puts a file in the root device's own folder. Files meant for an archive or a software list
	// go elsewhere under romdir and are written by the tests themselves. The stream closes on
	// return, so the data is on disk before a start reads it.
	void file(const std::string &name, const bytes &data)
	{
		std::ofstream out(romdir / "testroot" / name, std::ios::binary);
		out.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
	}

	// false when the start failed; the printed texts are kept
	bool start()
	{
		// Collects output just while this function runs. A test that loads something after the
		// start needs a capture of its own, as MissingPartFileStopsTheMachine does.
		devtest::capture_output out;
		const std::string rompath = romdir.string();
		// Options are filled in here, before the machine exists. The BIOS option is left alone
		// when none was asked for, so the default applies.
		rig = std::make_unique<machine_rig>(rom_machine, 0, "cdimono1", [this, &rompath] (emu_options &opts) {
			opts.set_value("rompath", rompath);
			if (!biosopt.empty())
				opts.set_value("bios", biosopt);
			// Called last, so that a test's own options win over the ones set above.
			if (setup)
				setup(opts);
		});
		// 0 for a start that went through; a start stopped over its files gives 2. The machine is
		// kept in both cases.
		exitcode = rig->machine->run(false);
		errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		shown = out.shown_on(OSD_OUTPUT_CHANNEL_ERROR);
		warnings = out.on(OSD_OUTPUT_CHANNEL_WARNING);
		return exitcode == 0;
	}

	// Copies the region's bytes in host order, so a 16-bit big-endian region comes back with each
	// pair swapped. A tag without a region gives two marker bytes: the tests that compare a whole
	// region expect at least four, so the comparison fails with something readable and no null
	// pointer is followed.
	bytes region(const char *tag)
	{
		memory_region *const r = rig->machine->memory().region_find(tag);
		return r ? bytes(r->base(), r->base() + r->bytes()) : bytes{ 0xde, 0xad };
	}
	// Usable once start() has built the machine, and valid until the next start() on this rig
	// replaces it.
	rom_load_manager &manager() { return rig->machine->rom_load(); }
	const std::vector<std::string> &startup_texts() { return rig->manager->ui->startup_texts; }

	// Declared ahead of rig, so it is destroyed after the machine whose files lie in it.
	scratch_dir dir;
	std::filesystem::path romdir;
	std::string biosopt;
	// Called from inside start(), possibly long after it was set. Whatever it captures by
	// reference has to be alive then.
	std::function<void (emu_options &)> setup;
	std::unique_ptr<machine_rig> rig;
	// Stays at -1 until a start has run, which no expected exit code equals.
	int exitcode = -1;
	std::vector<std::string> errors;
	// the error lines as a start shows them on screen
	std::vector<std::string> shown;
	std::vector<std::string> warnings;
};

// Small, rising and distinct values, so the expected bytes of a layout show directly which file
// byte went where.
const bytes B1234{ 0x01, 0x02, 0x03, 0x04 };
// Twice as long, for the rows that spread one file over several places: the first half is the same
// as B1234, the second half is what a continue row has to pick up.
const bytes B12345678{ 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08 };

struct layout_case
{
	const char *what;
	std::vector<tiny_rom_entry> roms;    // without the end row
	bytes expected;                      // of ":data"
};

// Each case is a full machine start with one small table. The ROM rows have no hash, which brings
// warnings but does not stop the start, so layouts can be tried without working out checksums.
TEST(RomLoadManager, LayoutsOfTheDefinition)
{
	// Some cases in numbers. Three bytes in reversed groups of two: the first group gives 2, 1,
	// and the last holds just byte 3, which goes to offset 3 and leaves the fill at 2. Ignore:
	// bytes 1 and 2 are loaded, four are passed over, so the continue row starts at 7. Fill: 0x155
	// is cut to 0x55, and with a skip the length 4 is the span covered, offsets 4 to 7, so two
	// bytes are written. A ROM row's length counts file bytes instead.
	const std::vector<layout_case> cases = {
		{ "straight into an erased region",
			{ region("data", 8, erase(0xff)), row("a.bin", nullptr, 2, 4, 0) },
			{ 0xff, 0xff, 1, 2, 3, 4, 0xff, 0xff } },
		{ "two files interleaved by a skip",
			{ region("data", 8), row("a.bin", nullptr, 0, 4, skip(1)), row("b.bin", nullptr, 1, 4, skip(1)) },
			{ 1, 0x11, 2, 0x12, 3, 0x13, 4, 0x14 } },
		{ "groups of two reversed",
			{ region("data", 4), row("a.bin", nullptr, 0, 4, group(2) | ROM_REVERSE) },
			{ 2, 1, 4, 3 } },
		{ "groups of two with a skip of two",
			{ region("data", 8, erase(0xee)), row("a.bin", nullptr, 0, 4, group(2) | skip(2)) },
			{ 1, 2, 0xee, 0xee, 3, 4, 0xee, 0xee } },
		{ "a nibble load keeps the low nibble",
			{ region("data", 4, erase(0x05)), row("a.bin", nullptr, 0, 4, nibble_hi) },
			{ 0x15, 0x25, 0x35, 0x45 } },
		{ "a length not a multiple of the group still loads",
			{ region("data", 4, erase(0xee)), row("a.bin", nullptr, 0, 3, group(2) | ROM_REVERSE) },
			{ 2, 1, 0xee, 3 } },
		{ "continue places the rest elsewhere",
			{ region("data", 12), row("c.bin", nullptr, 0, 4, 0), row(nullptr, nullptr, 8, 4, ROMENTRYTYPE_CONTINUE) },
			{ 1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8 } },
		{ "continue inherits the interleave",
			{ region("data", 16), row("c.bin", nullptr, 0, 4, skip(1)), row(nullptr, nullptr, 8, 4, ROMENTRYTYPE_CONTINUE | ROM_INHERITFLAGS) },
			{ 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0 } },
		{ "ignore skips bytes of the file",
			{ region("data", 4), row("c.bin", nullptr, 0, 2, 0), row(nullptr, nullptr, 0, 4, ROMENTRYTYPE_IGNORE), row(nullptr, nullptr, 2, 2, ROMENTRYTYPE_CONTINUE) },
			{ 1, 2, 7, 8 } },
		{ "reload reads the file again",
			{ region("data", 8), row("a.bin", nullptr, 0, 4, 0), row(nullptr, nullptr, 4, 4, ROMENTRYTYPE_RELOAD) },
			{ 1, 2, 3, 4, 1, 2, 3, 4 } },
		{ "fill, with and without a skip",
			{ region("data", 8), number_row(nullptr, 0x155, 0, 3, ROMENTRYTYPE_FILL), number_row(nullptr, 0x77, 4, 4, ROMENTRYTYPE_FILL | skip(1)) },
			{ 0x55, 0x55, 0x55, 0, 0x77, 0, 0x77, 0 } },
		{ "copy from a region loaded earlier",
			{ region("src", 4), row("a.bin", nullptr, 0, 4, 0), region("data", 4), number_row(":src", 1, 0, 3, ROMENTRYTYPE_COPY) },
			{ 2, 3, 4, 0 } },
		{ "inverted region",
			{ region("data", 4, ROMREGION_INVERTMASK), row("a.bin", nullptr, 0, 4, 0) },
			{ 0xfe, 0xfd, 0xfc, 0xfb } },
		{ "16-bit big-endian region is swapped for the host",
			{ region("data", 4, (1u << ROMREGION_WIDTHSHIFT) | ROMREGION_ENDIANMASK), row("a.bin", nullptr, 0, 4, 0) },
			{ 2, 1, 4, 3 } },
	};

	for (const layout_case &c : cases)
	{
		// A copy, because the cases are const and the end row is still to be added. The pointer
		// for the rig is taken after push_back, which may move the rows, and the vector is
		// declared first so that it outlives the rig.
		std::vector<tiny_rom_entry> roms = c.roms;
		roms.push_back(END);
		rom_rig rig(roms.data());
		// The same three files are there for every case, whether its rows use them or not; a file
		// that no row names is not reported.
		rig.file("a.bin", B1234);
		rig.file("b.bin", { 0x11, 0x12, 0x13, 0x14 });
		rig.file("c.bin", B12345678);
		// An assertion and not an expectation: the region can be compared after a start that went
		// through.
		ASSERT_TRUE(rig.start()) << c.what;
		EXPECT_EQ(rig.region(":data"), c.expected) << c.what;
	}
}

// The region is matched to the device by its tag, and the bus then overrides the width and byte
// order that the table declares.
TEST(RomLoadManager, ProcessorRegionTakesTheShapeOfItsBus)
{
	const tiny_rom_entry roms[] = {
		region("cpu", 4),   // declared 8-bit little-endian
		row("a.bin", nullptr, 0, 4, 0),
		END };
	rom_rig rig(roms);
	rig.file("a.bin", B1234);
	ASSERT_TRUE(rig.start());
	// Looked up directly, as the helper returns just the bytes and this test also needs the width
	// and the order.
	memory_region *const r = rig.rig->machine->memory().region_find(":cpu");
	ASSERT_NE(r, nullptr);
	EXPECT_EQ(r->bytewidth(), 2);
	EXPECT_EQ(r->endianness(), ENDIANNESS_BIG);
	// every byte pair swapped for the little-endian host
	EXPECT_EQ(rig.region(":cpu"), (bytes{ 2, 1, 4, 3 }));
}

// Both files have the right length and CRC, so nothing at all may be reported. The fill row shows
// that rows without a file count neither as a ROM nor towards the size: two files, 4 + 0x3000 =
// 0x3004 bytes.
TEST(RomLoadManager, CleanLoadVerifiesQuietlyAndReportsProgress)
{
	const bytes big(0x3000, 0x5a);
	// Named variables, because the rows below keep the result of c_str(); a temporary string would
	// be gone by the time of the start.
	const std::string crc_a = crc_text(B1234), crc_big = crc_text(big);
	const tiny_rom_entry roms[] = {
		region("data", 0x4000),
		row("a.bin", crc_a.c_str(), 0, 4, 0),
		row("big.bin", crc_big.c_str(), 0x1000, 0x3000, 0),
		number_row(nullptr, 0x99, 4, 4, ROMENTRYTYPE_FILL),
		END };
	rom_rig rig(roms);
	rig.file("a.bin", B1234);
	rig.file("big.bin", big);
	ASSERT_TRUE(rig.start());
	EXPECT_EQ(rig.manager().warnings(), 0);
	EXPECT_EQ(rig.manager().knownbad(), 0);
	EXPECT_EQ(rig.manager().error_text(), "");
	EXPECT_EQ(rig.manager().roms_total(), 2);
	EXPECT_EQ(rig.manager().total_size(), 0x3004u);
	EXPECT_EQ(rig.manager().loaded_size(), 0x3004u);
	EXPECT_TRUE(rig.warnings.empty());
	// the percentage is of what was searched before each file
	EXPECT_EQ(rig.startup_texts(), (std::vector<std::string>{ "Loading Machine (0%)", "Loading Machine (0%)", "Loading Complete" }));
	// The fill wrote offsets 4 to 7 and left the four bytes of a.bin before it alone.
	bytes data = rig.region(":data");
	EXPECT_EQ(bytes(data.begin(), data.begin() + 8), (bytes{ 1, 2, 3, 4, 0x99, 0x99, 0x99, 0x99 }));
	EXPECT_EQ(data[0x1000], 0x5a);
}

// The sizes add up to 0xc4000, or 802816 bytes. Before b.bin 524288 are done, 65.3 percent; before
// c.bin 532480, 66.3; before d.bin 540672, 67.3. None of the files exists, so this also shows that
// a file not found still moves the progress on.
TEST(RomLoadManager, ProgressPercentTruncates)
{
	const tiny_rom_entry roms[] = {
		region("data", 0xc4000),
		row("a.bin", nullptr, 0, 0x80000, ROM_OPTIONAL),
		row("b.bin", nullptr, 0x80000, 0x2000, ROM_OPTIONAL),
		row("c.bin", nullptr, 0x82000, 0x2000, ROM_OPTIONAL),
		row("d.bin", nullptr, 0x84000, 0x40000, ROM_OPTIONAL),
		END };
	rom_rig rig(roms);
	ASSERT_TRUE(rig.start());
	EXPECT_EQ(rig.startup_texts(), (std::vector<std::string>{ "Loading Machine (0%)", "Loading Machine (65%)",
		"Loading Machine (66%)", "Loading Machine (67%)", "Loading Complete" }));
	// One for each absent optional file.
	EXPECT_EQ(rig.manager().warnings(), 4);
}

// The two CRCs are those of four bytes 0x10 and four bytes 0x20, so the tests that write just
// these contents see no checksum warnings. The fill row belongs to the second BIOS alone and
// changes the last byte, which shows that BIOS flags count for rows other than ROM rows too.
const tiny_rom_entry BIOS_ROMS[] = {
	row("first", "First BIOS", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | bios(1)),
	row("second", "Second BIOS", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | bios(2)),
	row("first", nullptr, 0, 0, ROMENTRYTYPE_DEFAULT_BIOS),
	region("data", 4),
	row("b1.bin", "R3a0e29c6", 0, 4, bios(1)),
	row("b2.bin", "R17d132a8", 0, 4, bios(2)),
	number_row(nullptr, 0x22, 3, 1, ROMENTRYTYPE_FILL | bios(2)),
	END };

// A choice may be a name, in either case of letters, or a number counted from 0, so "1" is the
// second BIOS although its rows carry bios(2). A choice that fits neither falls back to the
// default with one warning and the start goes on.
TEST(RomLoadManager, BiosChoice)
{
	struct bios_case { const char *choice; bytes expected; int warnings; std::string text; };
	const std::vector<bios_case> cases = {
		{ "", { 0x10, 0x10, 0x10, 0x10 }, 0, "" },
		{ "DEFAULT", { 0x10, 0x10, 0x10, 0x10 }, 0, "" },
		{ "1", { 0x20, 0x20, 0x20, 0x22 }, 0, "" },
		{ "Second", { 0x20, 0x20, 0x20, 0x22 }, 0, "" },
		{ "7", { 0x10, 0x10, 0x10, 0x10 }, 1,
			":: invalid BIOS \"7\", reverting to default\nWARNING: the machine might not run correctly." },
	};
	for (const bios_case &c : cases)
	{
		// Both files are written each time, so a wrong choice would show in the region and not as
		// a file that is absent.
		rom_rig rig(BIOS_ROMS, c.choice);
		rig.file("b1.bin", bytes(4, 0x10));
		rig.file("b2.bin", bytes(4, 0x20));
		ASSERT_TRUE(rig.start()) << c.choice;
		EXPECT_EQ(rig.region(":data"), c.expected) << c.choice;
		EXPECT_EQ(rig.manager().warnings(), c.warnings) << c.choice;
		EXPECT_EQ(rig.manager().error_text(), c.text) << c.choice;
		// only the chosen BIOS's file is counted
		EXPECT_EQ(rig.manager().roms_total(), 1) << c.choice;
	}
}

// The BIOS given with a slot option applies to the card in that slot and not to the root, whose
// table is empty here so that each warning and region comes from the card.
TEST(RomLoadManager, SlotOptionChoosesTheCardsBios)
{
	const tiny_rom_entry roms[] = { END };
	// Has to be set before the first start, since the slot is added while the machine is
	// configured.
	g_with_slot = true;
	for (const char *choice : { "", "second", "9" })
	{
		rom_rig rig(roms);
		// The card's files are put in the root device's folder, and the loader finds them there.
		rig.file("c1.bin", bytes(4, 0x01));
		rig.file("c2.bin", bytes(4, 0x02));
		// choice is captured by value. The option names both the card and its BIOS; an empty BIOS
		// leaves the card on its own default.
		rig.setup = [choice] (emu_options &opts) { opts.add_slot_option("exp", "card").set_bios(choice); };
		ASSERT_TRUE(rig.start()) << choice;
		device_t *const card = rig.rig->machine->root_device().subdevice("exp");
		ASSERT_NE(card, nullptr);
		device_slot_interface *slot = nullptr;
		// interface() fills in the pointer and must come first in the condition; the card can be
		// asked for after that.
		ASSERT_TRUE(card->interface(slot) && slot->get_card_device()) << choice;
		// The region belongs to the card, so its full tag is built from the card's tag. A plain
		// ":crd" would be a region of the root.
		const std::string tag = slot->get_card_device()->subtag("crd");
		const bool second = std::string(choice) == "second";
		EXPECT_EQ(rig.region(tag.c_str()), bytes(4, second ? 0x02 : 0x01)) << choice;
		const bool invalid = std::string(choice) == "9";
		// One for the file without a hash, and one more where "9" was refused and the default
		// taken.
		EXPECT_EQ(rig.manager().warnings(), invalid ? 2 : 1) << choice;   // the chosen file has no hash
		EXPECT_EQ(rig.manager().error_text().find("invalid BIOS \"9\"") != std::string::npos, invalid) << rig.manager().error_text();
	}
	// Shared by every machine of this program, so it goes back to false for the tests that follow.
	g_with_slot = false;
}

// The row of the first BIOS is neither optional nor marked as having no good dump, so its absence
// would stop the start if it were looked for at all.
TEST(RomLoadManager, FileOfAnotherBiosIsNeverReported)
{
	rom_rig rig(BIOS_ROMS, "second");
	rig.file("b2.bin", bytes(4, 0x20));   // b1.bin is absent and not wanted
	ASSERT_TRUE(rig.start());
	EXPECT_EQ(rig.manager().error_text(), "");
}

// The two kinds of absence that do not stop a start. An optional file counts as a warning; "!"
// marks a file of which no good dump is known, and that counts as known bad instead.
TEST(RomLoadManager, MissingFiles)
{
	const tiny_rom_entry roms[] = {
		region("opt", 4, erase(0x00)),
		row("opt.bin", "R12345678", 0, 4, ROM_OPTIONAL),
		region("nodump", 4, erase(0x33)),
		row("nodump.bin", "!", 0, 4, 0),
		END };
	rom_rig rig(roms);
	ASSERT_TRUE(rig.start());
	EXPECT_EQ(rig.manager().warnings(), 1);
	EXPECT_EQ(rig.manager().knownbad(), 1);
	EXPECT_EQ(rig.manager().error_text(),
		"OPTIONAL opt.bin NOT FOUND (tried in testroot)\n"
		"nodump.bin NOT FOUND (NO GOOD DUMP KNOWN) (tried in testroot)\n"
		"WARNING: the machine might not run correctly.");
	// The whole report is printed as one message with a newline added, not line by line.
	ASSERT_EQ(rig.warnings.size(), 1u);
	EXPECT_EQ(rig.warnings[0], rig.manager().error_text() + "\n");
	// an erased region stays as it was erased
	EXPECT_EQ(rig.region(":opt"), bytes(4, 0x00));
	// The same for the other region: its fill of 0x33 shows that the loader did not clear it when
	// the file was not found.
	EXPECT_EQ(rig.region(":nodump"), bytes(4, 0x33));
}

// The missing file is in the first region, yet a.bin of the second is still loaded and checked.
// The user thus gets every problem in one report and not just the first.
TEST(RomLoadManager, RequiredFileMissingStopsTheStartAfterAllRegions)
{
	const tiny_rom_entry roms[] = {
		region("one", 4),
		row("gone.bin", "R12345678^", 0, 4, 0),   // a bad-dump flag does not excuse a missing file
		region("two", 4),
		row("a.bin", "R00000000", 0, 4, 0),
		END };
	rom_rig rig(roms);
	rig.file("a.bin", B1234);
	EXPECT_FALSE(rig.start());
	EXPECT_EQ(rig.exitcode, 2);
	// The text stops after "SHA1(". A collection made from the CRC alone prints the CRC(...) part,
	// and the loader's line goes on with the SHA-1 it also worked out, which does not matter here.
	const std::string report =
		"gone.bin NOT FOUND (tried in testroot)\n"
		"a.bin WRONG CHECKSUMS:\n"
		"    EXPECTED: CRC(00000000)\n"
		"       FOUND: " + util::hash_collection(crc_text(B1234)).macro_string().substr(0, 14) + " SHA1(";
	// Three messages are needed: the report, the folders searched, and the fatal line. Reading
	// them by index without this check would run past the end of a shorter list.
	ASSERT_GE(rig.errors.size(), 3u);
	EXPECT_EQ(rig.errors[0].substr(0, report.size()), report);
	// then the folders searched, in the order they were searched
	EXPECT_EQ(rig.errors[1].rfind("Folders searched, in order: ", 0), 0u) << rig.errors[1];
	EXPECT_NE(rig.errors[1].find("/roms/testroot\n"), std::string::npos) << rig.errors[1];
	EXPECT_EQ(rig.errors[2], "Fatal error: Required files are missing, the machine cannot be run.\n");
}

TEST(RomLoadManager, BadFilesAreLoadedWithWarnings)
{
	const bytes five{ 1, 2, 3, 4, 5 };
	const std::string crc_a = crc_text(B1234);
	// "^" after a hash marks the dump as bad. The contents do match it, so the report asks for a
	// redump and does not call the checksum wrong.
	const std::string redump = crc_a + "^";
	const std::string crc_five = crc_text(five);
	const tiny_rom_entry roms[] = {
		region("data", 32),
		row("long.bin", crc_five.c_str(), 0, 4, 0),   // right CRC, one byte too long
		row("both.bin", "R00000000", 4, 4, 0),             // wrong length and CRC
		row("nogood.bin", "!", 8, 4, 0),
		row("redump.bin", redump.c_str(), 12, 4, 0),
		row("nohash.bin", "", 16, 4, 0),
		END };
	rom_rig rig(roms);
	rig.file("long.bin", five);
	rig.file("both.bin", five);
	rig.file("nogood.bin", B1234);
	rig.file("redump.bin", B1234);
	rig.file("nohash.bin", B1234);
	ASSERT_TRUE(rig.start());

	// The loader reports CRC and SHA-1 of the whole file, so the five-byte files are hashed with
	// all five bytes although four are loaded. "RS" asks for these two kinds.
	util::hash_collection five_hashes, four_hashes;
	five_hashes.compute(five.data(), five.size(), "RS");
	four_hashes.compute(B1234.data(), B1234.size(), "RS");
	EXPECT_EQ(rig.manager().error_text(),
		"long.bin WRONG LENGTH (expected: 00000004 found: 00000005)\n"
		"both.bin WRONG LENGTH (expected: 00000004 found: 00000005)\n"
		"both.bin WRONG CHECKSUMS:\n"
		"    EXPECTED: CRC(00000000)\n"
		"       FOUND: " + five_hashes.macro_string() + "\n"
		"nogood.bin NO GOOD DUMP KNOWN\n"
		"redump.bin ROM NEEDS REDUMP\n"
		"nohash.bin WRONG CHECKSUMS:\n"
		"    EXPECTED: \n"
		"       FOUND: " + four_hashes.macro_string() + "\n"
		"WARNING: the machine might not run correctly.");
	EXPECT_EQ(rig.manager().warnings(), 4);
	EXPECT_EQ(rig.manager().knownbad(), 2);
	// Both long files were cut at the length of their rows: the fifth byte of long.bin did not
	// reach offset 4, where both.bin starts.
	const bytes data = rig.region(":data");
	EXPECT_EQ(bytes(data.begin(), data.begin() + 8), (bytes{ 1, 2, 3, 4, 1, 2, 3, 4 }));
}

// A member is looked for by its CRC and also by its name. renamed.bin is taken for a.bin because
// the CRC agrees and gives no warning; b.bin is taken by its name and reported as wrong.
TEST(RomLoadManager, ArchiveMemberFoundByCrcAndByName)
{
	const bytes other{ 9, 8, 7, 6 };
	const std::string crc_a = crc_text(B1234), crc_b = crc_text({ 5, 5, 5, 5 });
	const tiny_rom_entry roms[] = {
		region("data", 8),
		row("a.bin", crc_a.c_str(), 0, 4, 0),     // stored under another name
		row("b.bin", crc_b.c_str(), 4, 4, 0),     // right name, another CRC
		END };
	rom_rig rig(roms);
	test::zip_writer zip;
	for (const auto &[name, data] : { std::pair{ "renamed.bin", B1234 }, std::pair{ "b.bin", other } })
	{
		test::zip_member member;
		member.name = name;
		member.data = data;
		// Method 8 is deflate in the zip format, so the members are unpacked during the load and
		// not just copied.
		member.method = 8;
		zip.members.push_back(member);
	}
	const bytes archive = zip.build();
	// The archive lies beside the folder testroot and not in it. The stream is a temporary that
	// ends with this statement, so the file is complete before the start opens it.
	std::ofstream(rig.romdir / "testroot.zip", std::ios::binary).write(reinterpret_cast<const char *>(archive.data()), std::streamsize(archive.size()));
	ASSERT_TRUE(rig.start());
	EXPECT_EQ(rig.region(":data"), (bytes{ 1, 2, 3, 4, 9, 8, 7, 6 }));
	const std::string text = rig.manager().error_text();
	// Compares the first line alone, which also proves that nothing was said about a.bin before
	// it.
	EXPECT_EQ(text.substr(0, text.find('\n') + 1), "b.bin WRONG CHECKSUMS:\n");
	EXPECT_NE(text.find("    EXPECTED: " + util::hash_collection(crc_b).macro_string() + "\n"), std::string::npos);
	EXPECT_EQ(rig.manager().warnings(), 1);
}

// A faulty table is a mistake in the definition and not in the user's files, so it stops the start
// with its own message. The file a.bin is there each time, so its absence cannot be the reason.
TEST(RomLoadManager, DefinitionErrorsAreFatal)
{
	struct bad_case { std::vector<tiny_rom_entry> roms; const char *message; };
	// In numbers: offset 2 and length 4 end at 6 in a region of 4. Four bytes with skip(1) reach
	// offset 6, just past a region of 6. Offset 0xffffffff plus 4 would come to 3 in 32 bits and
	// seem to fit. The largest region is 0x4000000 = 67108864 bytes, so 0x4000001 is the first
	// size refused.
	const std::vector<bad_case> cases = {
		{ { region("data", 4), row(nullptr, nullptr, 0, 4, ROMENTRYTYPE_CONTINUE) }, "Error in RomModule definition: ROM_CONTINUE not preceded by ROM_LOAD\n" },
		{ { region("data", 4), row(nullptr, nullptr, 0, 4, ROMENTRYTYPE_IGNORE) }, "Error in RomModule definition: ROM_IGNORE not preceded by ROM_LOAD\n" },
		{ { region("data", 4), row(nullptr, nullptr, 0, 4, ROMENTRYTYPE_RELOAD) }, "Error in RomModule definition: ROM_RELOAD not preceded by ROM_LOAD\n" },
		{ { region("data", 4), row("a.bin", nullptr, 2, 4, 0) }, "Error in RomModule definition: a.bin out of memory region space\n" },
		{ { region("data", 6), row("a.bin", nullptr, 0, 4, skip(1)) }, "Error in RomModule definition: a.bin out of memory region space\n" },
		{ { region("data", 4), row("a.bin", nullptr, 0, 0, 0) }, "Error in RomModule definition: a.bin has an invalid length\n" },
		// a list's "-1" becomes 0xffffffff: checked in 64 bits, never wrapped into the region
		{ { region("data", 4), row("a.bin", nullptr, 0xffffffff, 4, 0) }, "Error in RomModule definition: a.bin out of memory region space\n" },
		{ { region("data", 4), row("a.bin", nullptr, 2, 0, 0) }, "Error in RomModule definition: a.bin has an invalid length\n" },
		{ { region("data", 4), row("a.bin", nullptr, 0, 0xffffffff, 0) }, "Error in RomModule definition: a.bin out of memory region space\n" },
		{ { region("data", 4), number_row(nullptr, 0, 0xffffffff, 4, ROMENTRYTYPE_FILL) }, "Error in RomModule definition: FILL out of memory region space\n" },
		{ { region("data", 4), number_row(":data", 0, 0xffffffff, 4, ROMENTRYTYPE_COPY) }, "Error in RomModule definition: COPY out of target memory region space\n" },
		{ { region("data", 4), number_row(":data", 0xffffffff, 0, 4, ROMENTRYTYPE_COPY) }, "Error in RomModule definition: COPY out of source memory region space\n" },
		{ { region("data", 4), number_row(nullptr, 0, 2, 4, ROMENTRYTYPE_FILL) }, "Error in RomModule definition: FILL out of memory region space\n" },
		{ { region("data", 4), number_row(nullptr, 0, 0, 0, ROMENTRYTYPE_FILL) }, "Error in RomModule definition: FILL has an invalid length\n" },
		{ { region("data", 4), number_row(":data", 0, 2, 4, ROMENTRYTYPE_COPY) }, "Error in RomModule definition: COPY out of target memory region space\n" },
		{ { region("data", 4), number_row(":data", 0, 0, 0, ROMENTRYTYPE_COPY) }, "Error in RomModule definition: COPY has an invalid length\n" },
		{ { region("data", 4), number_row(":nowhere", 0, 0, 4, ROMENTRYTYPE_COPY) }, "Error in RomModule definition: COPY from an invalid region\n" },
		{ { region("data", 4), number_row(":data", 2, 0, 4, ROMENTRYTYPE_COPY) }, "Error in RomModule definition: COPY out of source memory region space\n" },
		// sizes a region cannot have are refused before anything is allocated
		{ { row("a.bin", nullptr, 0, 0xfffffffb, 0), region("data", 4) }, "Error in RomModule definition: a.bin is not inside a ROM region\n" },
		{ { region("data", 0xfffffffb) }, "Error in RomModule definition: region data of 4294967291 bytes is larger than the 67108864 bytes a region may have\n" },
		{ { region("data", 0x4000001) }, "Error in RomModule definition: region data of 67108865 bytes is larger than the 67108864 bytes a region may have\n" },
		// a length near 4 GB in groups once wrapped to no groups and passed the check
		{ { region("data", 4), row("a.bin", nullptr, 0, 0xffffffff, group(2) | skip(1)) }, "Error in RomModule definition: a.bin out of memory region space\n" },
	};
	for (const bad_case &c : cases)
	{
		std::vector<tiny_rom_entry> roms = c.roms;
		roms.push_back(END);
		rom_rig rig(roms.data());
		rig.file("a.bin", B1234);
		EXPECT_FALSE(rig.start()) << c.message;
		ASSERT_FALSE(rig.errors.empty()) << c.message;
		// The message already ends in a newline and the printed line adds another, so the text
		// ends in two. The last error is compared because other lines may come before it.
		EXPECT_EQ(rig.errors.back(), std::string("Fatal error: ") + c.message + "\n") << c.message;
	}
}

// A parameter row stands outside any region. Its hash field holds the value as text, and the key
// is the root's tag ":" with the row's name after it.
TEST(RomLoadManager, ParametersAreRegistered)
{
	const tiny_rom_entry roms[] = {
		row("speed", "fast", 0, 0, ROMENTRYTYPE_PARAMETER),
		region("data", 4),
		END };
	rom_rig rig(roms);
	ASSERT_TRUE(rig.start());
	EXPECT_EQ(rig.rig->machine->parameters().lookup(":speed"), "fast");
}

// A small stored CHD and the hash text of its SHA-1, as the reader sees it.
struct test_disk
{
	// The SHA-1 is read back from the written image through chd_file and not worked out here, so
	// the tests compare with the value the loader will see.
	test_disk()
	{
		// The image holds 8192 bytes of a known pattern, which FoundImageIsKeptByItsExactRegionTag
		// makes again to check a sector.
		chdtest::v5_image image;
		image.data = chdtest::pattern(8192, 7);
		file = chdtest::write_v5(image).file;
		scratch_dir tmp;
		const std::filesystem::path path = tmp.path / "probe.chd";
		{
			// The block closes the stream, so all the data is in the file before it is opened for
			// reading.
			std::ofstream out(path, std::ios::binary);
			out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
		}
		// Declared after tmp, so the image is closed before its folder goes.
		chd_file chd;
		// open() returns an error condition, which is false on success; the same holds for the
		// other image calls checked this way below.
		EXPECT_FALSE(chd.open(path.string()));
		sha1 = chd.sha1();
		// "S" marks the text as a SHA-1, as "R" marks a CRC in the ROM rows.
		hash = "S" + sha1.as_string();
	}

	bytes file;
	util::sha1_t sha1;
	std::string hash;
};

// Without the read-only flag a disk is taken as writeable and the loader wants a difference image
// for it.
constexpr std::uint32_t DISK = ROMENTRYTYPE_ROM | DISK_READONLY;

// the report of a start: kept by the manager, or printed when the start failed
std::string report_of(rom_rig &rig, bool started)
{
	// The first error message of a failed start is the report itself; the fatal line comes later
	// in the list.
	if (started)
		return rig.manager().error_text();
	return rig.errors.empty() ? std::string() : rig.errors[0];
}

// One disk region with one disk. The region has length 0, since a disk takes no memory in it. The
// name is given without ".chd", which the loader adds. name and hash are kept as pointers, so the
// caller's strings have to outlive the returned rows.
std::vector<tiny_rom_entry> disk_roms(const char *name, const char *hash, std::uint32_t flags = DISK)
{
	return {
		region("cdrom", 0, ROMREGION_DATATYPEDISK),
		row(name, hash, 0, 0, flags),
		row(nullptr, nullptr, 0, 0, ROMENTRYTYPE_END) };
}

// The disk is found in the manager by the full tag of its region, not by the file's name. Near
// misses follow: other case, one letter less and one more.
TEST(RomLoadDisk, FoundImageIsKeptByItsExactRegionTag)
{
	const test_disk disk;
	const auto roms = disk_roms("disc", disk.hash.c_str());
	rom_rig rig(roms.data());
	rig.file("disc.chd", disk.file);
	ASSERT_TRUE(rig.start()) << rig.manager().error_text();

	EXPECT_EQ(rig.manager().error_text(), "");
	EXPECT_EQ(rig.manager().warnings() + rig.manager().errors() + rig.manager().knownbad(), 0);
	ASSERT_EQ(rig.manager().chd_files().size(), 1U);
	EXPECT_EQ(rig.manager().chd_files().front().region(), ":cdrom");
	chd_file *const chd = rig.manager().get_disk_handle(":cdrom");
	ASSERT_NE(chd, nullptr);
	EXPECT_TRUE(chd->sha1() == disk.sha1);
	// One unit is 512 bytes. Unit 1 and not 0 is read, so the number has to be turned into an
	// offset: bytes 512 to 1023 of the image.
	bytes sector(512);
	ASSERT_FALSE(chd->read_units(1, sector.data()));
	const bytes data = chdtest::pattern(8192, 7);
	EXPECT_EQ(sector, bytes(data.begin() + 512, data.begin() + 1024));

	// tags match in full, case included
	EXPECT_EQ(rig.manager().get_disk_handle(":CDROM"), nullptr);
	EXPECT_EQ(rig.manager().get_disk_handle(":cdro"), nullptr);
	EXPECT_EQ(rig.manager().get_disk_handle(":cdrom2"), nullptr);
}

// Each way a disk can be absent or wrong, with its line, its counter and whether the image is
// kept. A disk with the wrong SHA-1 or known to be bad is still handed to the machine; what is
// absent leaves no handle.
TEST(RomLoadDisk, ReportLines)
{
	const test_disk disk;
	util::hash_collection expected;
	// Forty digits are a complete SHA-1, so this is a well-formed hash that simply does not match
	// the image.
	expected.add_from_string(util::hash_collection::HASH_SHA1, std::string(40, '1'));
	util::hash_collection found;
	found.add_from_string(util::hash_collection::HASH_SHA1, disk.sha1.as_string());
	const std::string wrong = "S" + std::string(40, '1');
	const std::string baddump = disk.hash + "^";
	const std::string nodump = "!";

	struct disk_case
	{
		const char *what;
		std::string hash;
		std::uint32_t flags;
		// present says whether the image is written, starts whether the start goes through, and
		// kept whether a handle is there afterwards.
		bool present;
		bool starts;
		std::string text;
		int warnings, knownbad, errors;
		bool kept;
	};
	const std::vector<disk_case> cases{
		{ "missing", disk.hash, DISK, false, false, "disc.chd NOT FOUND\n", 0, 0, 1, false },
		{ "missing optional", disk.hash, DISK | ROM_OPTIONAL, false, true, "OPTIONAL disc.chd NOT FOUND\n", 1, 0, 0, false },
		{ "missing, no good dump", nodump, DISK, false, true, "disc.chd NOT FOUND (NO GOOD DUMP KNOWN)\n", 0, 1, 0, false },
		{ "wrong SHA-1", wrong, DISK, true, true,
			"disc.chd WRONG CHECKSUMS:\n    EXPECTED: " + expected.macro_string() + "\n       FOUND: " + found.macro_string() + "\n", 1, 0, 0, true },
		{ "bad dump", baddump, DISK, true, true, "disc.chd CHD NEEDS REDUMP\n", 0, 1, 0, true },
	};
	for (const disk_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		const auto roms = disk_roms("disc", c.hash.c_str(), c.flags);
		rom_rig rig(roms.data());
		if (c.present)
			rig.file("disc.chd", disk.file);
		const bool started = rig.start();
		EXPECT_EQ(started, c.starts);
		// The closing line belongs to a start that goes on in spite of something. A stopped start
		// ends with its fatal message instead and has no such line in its report.
		const std::string tail = c.starts && (c.warnings || c.knownbad) ? "WARNING: the machine might not run correctly." : "";
		EXPECT_EQ(report_of(rig, started), c.text + tail);
		// After a failed start the report and the exit code are looked at, not the counters.
		if (started)
		{
			EXPECT_EQ(rig.manager().warnings(), c.warnings);
			EXPECT_EQ(rig.manager().knownbad(), c.knownbad);
			EXPECT_EQ(rig.manager().errors(), c.errors);
			EXPECT_EQ(rig.manager().get_disk_handle(":cdrom") != nullptr, c.kept);
		}
		if (!c.starts)
		{
			EXPECT_EQ(rig.exitcode, 2);
		}
	}
}

// 300 bytes of one value, so no CHD signature is there. The file was found, and the line has to
// say what is wrong with it and not that it is absent.
TEST(RomLoadDisk, FileThatIsNotAChdIsAnError)
{
	const test_disk disk;
	const auto roms = disk_roms("disc", disk.hash.c_str());
	rom_rig rig(roms.data());
	rig.file("disc.chd", bytes(300, 0x5a));
	EXPECT_FALSE(rig.start());
	EXPECT_EQ(rig.exitcode, 2);
	const std::string text = report_of(rig, false);
	// The reason is taken from the error condition itself, so the test does not depend on how the
	// library words it.
	EXPECT_EQ(text, "disc.chd CHD ERROR: " + make_error_condition(chd_file::error::INVALID_DATA).message() + "\n");
}

// A writeable disk is the read-only image plus a difference file that takes the changes. The
// stored test image cannot serve as the parent of one, and the start has to stop with the reason.
TEST(RomLoadDisk, WriteableDiskNeedsADifferenceImage)
{
	const test_disk disk;
	const auto roms = disk_roms("disc", disk.hash.c_str(), ROMENTRYTYPE_ROM);
	rom_rig rig(roms.data());
	rig.file("disc.chd", disk.file);
	// Not created here: the file found in it afterwards shows that the start made the folder too.
	const std::filesystem::path diffdir = rig.dir.path / "diff";
	rig.setup = [&diffdir] (emu_options &opts) { opts.set_value("diff_directory", diffdir.string()); };

	// the first start creates an empty difference file it cannot fill
	EXPECT_FALSE(rig.start());
	EXPECT_EQ(report_of(rig, false), "disc.chd DIFF CHD ERROR: Unsupported format\n");
	EXPECT_TRUE(std::filesystem::exists(diffdir / "disc.dif"));

	// later starts find it and cannot open it for writing
	rom_rig again(roms.data());
	again.file("disc.chd", disk.file);
	again.setup = rig.setup;
	EXPECT_FALSE(again.start());
	EXPECT_EQ(report_of(again, false), "disc.chd DIFF CHD ERROR: File not writeable\n");
}

// The number of the host's open call that opens path in a start, from a
// start in which nothing fails; 0 when none does.
template <typename Rig>
unsigned nth_open_in_start(Rig &rig, const std::filesystem::path &path, bool last = false)
{
	// The reset starts the count of host calls anew, so the numbers found belong to this start
	// alone. They can be used on another rig with the same files, as it makes the same calls in
	// the same order. The result of the start is ignored; callers check for 0.
	testhost_vfs::reset();
	rig.start();
	unsigned found = 0;
	// nth_open_of gives the call number of the n-th open of this path and 0 when there are no
	// more, which ends the loop. If the path is opened by calls 3 and 9, the result is 3, or 9
	// with last set.
	for (unsigned n = 1; unsigned call = nth_open_of(path.string(), n); n++)
	{
		found = call;
		if (!last)
			break;
	}
	return found;
}

// An image that is there but would not open says so, where a missing one
// is not found.
TEST(RomLoadDisk, AnImageThatWouldNotOpenIsNoMissingOne)
{
	const test_disk disk;
	const auto roms = disk_roms("disc", disk.hash.c_str());
	rom_rig rig(roms.data());
	// A folder with the image's name: it exists, so it is not missing, but it cannot be opened as
	// a file.
	std::filesystem::create_directories(rig.romdir / "testroot" / "disc.chd");
	EXPECT_FALSE(rig.start());
	EXPECT_EQ(report_of(rig, false), "disc.chd CHD ERROR: Is a directory\n");
	ASSERT_FALSE(rig.shown.empty());
	// the stop's own line
	EXPECT_EQ(rig.shown.back().rfind("Could not be opened: disc.chd", 0), 0u) << rig.shown.back();
}

// A difference image that is there but would not open holds the user's
// changes: the start stops with why, and the file is not made anew.
TEST(RomLoadDisk, ADifferenceImageThatWouldNotOpenIsNotMadeAnew)
{
	const test_disk disk;
	const auto roms = disk_roms("disc", disk.hash.c_str(), ROMENTRYTYPE_ROM);
	// Text and not an image. The file has to keep its exact bytes, and any new difference file
	// written over it would show at once.
	const std::string changes = "the user's changes";
	scratch_dir diff;
	const std::filesystem::path diffile = diff.path / "disc.dif";
	// Each rig has its own ROM folder, but they share diff, so all starts meet the same difference
	// file.
	const auto rig_for = [&] {
		auto rig = std::make_unique<rom_rig>(roms.data());
		rig->file("disc.chd", disk.file);
		rig->setup = [&diff] (emu_options &opts) { opts.set_value("diff_directory", diff.path.string()); };
		return rig;
	};
	{
		std::ofstream(diffile, std::ios::binary) << changes;
	}
	scripted_host_files host;
	unsigned nth = 0;
	{
		// The probe ends with this block. It is there to learn which open call reaches the
		// difference file.
		auto probe = rig_for();
		nth = nth_open_in_start(*probe, diffile);
	}
	// With 0 the file was not opened at all, and the failure set below would not hit it.
	ASSERT_NE(nth, 0u);
	// The second round shows that the first stop left the file as it was and that a later start
	// stops for the same reason.
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round);
		// Reset first and fail after it: the call number counts from the reset, just as it did for
		// the probe.
		testhost_vfs::reset();
		testhost_vfs::fail(testhost_vfs::OPEN, nth);
		auto rig = rig_for();
		EXPECT_FALSE(rig->start());
		EXPECT_EQ(report_of(*rig, false), "disc.chd DIFF CHD ERROR: the host gave no reason\n");
		std::ifstream in(diffile, std::ios::binary);
		EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), changes);
	}
}

// The list's items, made while the machine is configured.
struct software_rig : rom_rig
{
	// The root has no ROMs, so after the start the counters and texts belong to the part a test
	// loads. The callback is stored here but runs in start(), when the list exists; a test may put
	// another in its place before that.
	software_rig() : rom_rig(NO_ROMS)
	{
		g_software = [this] (devtest::test_software_list &list) {
			// base and game each want the same four bytes under their own file names. game names
			// base as its parent and is marked as partly supported. loop names itself as parent
			// and has no part, so it serves the search path alone.
			software_info &base = list.add_item("base");
			devtest::add_file_part(base, "cdrom", "cdi_cdrom", "b.bin", crc_text(B1234), 4);
			software_info &game = list.add_item("game", "A game", "Philips", "1992", "base", "partial");
			devtest::add_file_part(game, "cdrom", "cdi_cdrom", "g.bin", crc_text(B1234), 4);
			list.add_item("loop", "A loop", "Philips", "1992", "loop", "no");
		};
	}
	// The callback refers to locals of the test or to this rig, so it must not stay behind for the
	// next machine.
	~software_rig() { g_software = nullptr; }

	software_list_device &list() { return *rig->machine->root_device().subdevice<software_list_device>("swlist"); }
	// Loads the first part of item under name on the root device. The machine has to be started,
	// and the item has to be in the list and have a part. Earlier loads are not undone by the
	// caller; the manager deals with them.
	void load(const char *name, const char *item)
	{
		const software_info *const info = list().find(item);
		const rom_entry *start = rom_first_region(info->parts().front().romdata().data());
		rig->machine->rom_load().load_software_part_region(rig->machine->root_device(), list(), name, start);
	}

	// Static, so that it is ready when the base class constructor is given its address.
	static constexpr tiny_rom_entry NO_ROMS[] = { END };
};

// The folders under the list's name come first, from the item up to its parents, and then the same
// names without the list. loop is its own parent: the walk stops at a name it has already visited,
// where it would otherwise not end.
TEST(RomLoadSoftware, SearchPathStopsAtARepeatedParent)
{
	software_rig rig;
	ASSERT_TRUE(rig.start());
	EXPECT_EQ(rom_load_manager::get_software_searchpath(rig.list(), *rig.list().find("game")),
			(std::vector<std::string>{ "cdi/game", "cdi/base", "game", "base" }));
	EXPECT_EQ(rom_load_manager::get_software_searchpath(rig.list(), *rig.list().find("loop")),
			(std::vector<std::string>{ "cdi/loop", "loop" }));
}

TEST(RomLoadSoftware, PartLoadsFromTheParentsFolderWithItsSupportWarning)
{
	software_rig rig;
	ASSERT_TRUE(rig.start());
	// Written by hand, because file() puts things in the root device's folder, where the part is
	// not expected.
	std::filesystem::create_directories(rig.romdir / "cdi" / "base");
	{
		std::ofstream out(rig.romdir / "cdi" / "base" / "g.bin", std::ios::binary);
		out.write(reinterpret_cast<const char *>(B1234.data()), 4);
	}
	rig.load("game", "game");
	// The file is named g.bin, as game asks, but lies in the folder of base: the parent's folder
	// is searched for the child's file name.
	EXPECT_EQ(rig.region(":rom"), B1234);
	EXPECT_EQ(rig.manager().error_text(), "WARNING: support for software game (in list cdi) is only partial\n");
	// The same sentence is kept twice: in the report behind "WARNING:", and alone with a capital
	// letter for showing to the user.
	EXPECT_EQ(rig.manager().software_load_warnings_message(), "Support for software game (in list cdi) is only partial\n");
	// Counts the part's one file, as the root device has none.
	EXPECT_EQ(rig.manager().roms_total(), 1);
}

TEST(RomLoadSoftware, SupportLevelsAndNamesOutsideTheList)
{
	software_rig rig;
	// Takes the place of the callback set by the constructor. It works because the list is filled
	// during start(). The support level "no" comes out as "only preliminary", where "partial" gave
	// "only partial".
	g_software = [] (devtest::test_software_list &list) {
		software_info &game = list.add_item("early", "An early disc", "Philips", "1992", "", "no");
		devtest::add_file_part(game, "cdrom", "cdi_cdrom", "e.bin", crc_text(B1234), 4);
	};
	ASSERT_TRUE(rig.start());
	// The same file goes into two folders: one for the item of the list, and one for a name that
	// the list does not have.
	std::filesystem::create_directories(rig.romdir / "cdi" / "early");
	std::filesystem::create_directories(rig.romdir / "stray");
	for (const char *path : { "cdi/early/e.bin", "stray/e.bin" })
	{
		std::ofstream out(rig.romdir / path, std::ios::binary);
		out.write(reinterpret_cast<const char *>(B1234.data()), 4);
	}

	rig.load("early", "early");
	EXPECT_EQ(rig.manager().error_text(), "WARNING: support for software early (in list cdi) is only preliminary\n");
	EXPECT_EQ(rig.manager().software_load_warnings_message(), "Support for software early (in list cdi) is only preliminary\n");

	// a name the list does not hold loads from its own folders without a support line
	const software_info *const info = rig.list().find("early");
	rig.rig->machine->rom_load().load_software_part_region(rig.rig->machine->root_device(), rig.list(), "stray",
			rom_first_region(info->parts().front().romdata().data()));
	// Both texts start afresh with each load, so nothing is left of the warning about early.
	EXPECT_EQ(rig.manager().error_text(), "");
	EXPECT_EQ(rig.manager().software_load_warnings_message(), "");
	EXPECT_EQ(rig.region(":rom"), B1234);
}

// After the start there is no run() to turn the failure into an exit code, so the load throws. The
// exception carries the same code 2 as a start without its files.
TEST(RomLoadSoftware, MissingPartFileStopsTheMachine)
{
	software_rig rig;
	ASSERT_TRUE(rig.start());
	// The capture inside start() has ended, so the messages of this load need one of their own.
	devtest::capture_output out;
	try
	{
		rig.load("base", "base");
		FAIL() << "loaded without its file";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_EQ(err.exitcode(), 2);
	}
	// The report is still readable after the exception, and it begins with the file, since base
	// has no support warning to go with it.
	EXPECT_EQ(rig.manager().error_text().rfind("b.bin NOT FOUND", 0), 0U) << rig.manager().error_text();
	EXPECT_EQ(rig.manager().software_load_warnings_message(), "");
}

// An item may hold the same image as its parent under another name. The loader then looks for the
// parent's disk name, but just where the hashes agree: game matches the disk of base, other does
// not.
TEST(RomLoadSoftware, DiskFoundUnderTheParentsNameForTheSameImage)
{
	const test_disk disk;
	std::string wronghash = "S" + std::string(40, '2');
	software_rig rig;
	g_software = [&disk, &wronghash] (devtest::test_software_list &list) {
		for (const char *name : { "base", "game", "other" })
		{
			// Everything but base is a child of it. The disk is named after the item: basedisc,
			// gamedisc and otherdisc.
			const bool child = std::string(name) != "base";
			software_info &item = list.add_item(name, "A disc", "Philips", "1992", child ? "base" : "");
			software_part &part = item.add_part("cdrom", "cdi_cdrom");
			part.add_rom_entry("cdrom", "", 0, 0, ROMENTRYTYPE_REGION | ROMREGION_DATATYPEDISK);
			part.add_rom_entry(std::string(name) + "disc", (std::string(name) == "other") ? wronghash : disk.hash, 0, 0, DISK);
			// a second entry walks the parents from the start again
			if (std::string(name) == "game")
				part.add_rom_entry("game2disc", disk.hash, 0, 0, DISK);
			part.add_rom_entry("", "", 0, 0, ROMENTRYTYPE_END);
		}
	};
	ASSERT_TRUE(rig.start());
	// The one image on disk is basedisc.chd. Neither gamedisc.chd nor game2disc.chd exists, so
	// each load has to go by way of the parent.
	std::filesystem::create_directories(rig.romdir / "cdi" / "base");
	{
		std::ofstream out(rig.romdir / "cdi" / "base" / "basedisc.chd", std::ios::binary);
		out.write(reinterpret_cast<const char *>(disk.file.data()), std::streamsize(disk.file.size()));
	}

	rig.load("game", "game");
	EXPECT_EQ(rig.manager().error_text(), "");
	chd_file *const chd = rig.manager().get_disk_handle(":cdrom");
	ASSERT_NE(chd, nullptr);
	EXPECT_TRUE(chd->sha1() == disk.sha1);
	// One for each of game's two disk entries, both opened from the same file.
	EXPECT_EQ(rig.manager().chd_files().size(), 2U);

	// the auditor's way finds it too, and an entry of other hashes does not
	emu_options opts;
	opts.set_value("rompath", rig.romdir.string());
	const software_info &game = *rig.list().find("game");
	const software_info &other = *rig.list().find("other");
	chd_file audit;
	// This call needs no machine, just the options, the list, the item and the disk row. A false
	// result means that audit is now open.
	EXPECT_FALSE(rom_load_manager::open_disk_image(opts, rig.list(), game, rom_first_file(rom_first_region(game.parts().front().romdata().data())), audit));
	chd_file none;
	// basedisc.chd is there and would open, but its SHA-1 is not the one this entry names, so the
	// answer is the same as for no file at all.
	EXPECT_EQ(rom_load_manager::open_disk_image(opts, rig.list(), other, rom_first_file(rom_first_region(other.parts().front().romdata().data())), none),
			std::errc::no_such_file_or_directory);

	// loading the part again replaces the region's disk
	rig.load("game", "game");
	// Still two and not four: the old handles of the region were dropped before the new ones were
	// added.
	EXPECT_EQ(rig.manager().chd_files().size(), 2U);

	// a part loaded for a drive is found under the drive's disc region only
	device_t &drive = *rig.rig->machine->root_device().subdevice("cpu");
	const rom_entry *start = rom_first_region(game.parts().front().romdata().data());
	rig.manager().load_software_part_region(drive, rig.list(), "game", start);
	EXPECT_EQ(rom_load_manager::cdrom_disk_region(drive), ":cpu:cdrom");
	EXPECT_NE(rig.manager().get_disk_handle(rom_load_manager::cdrom_disk_region(drive)), nullptr);
	// Neither the root's tag nor the drive's own may lead to a disk; just the full tag of the disc
	// region does.
	EXPECT_EQ(rig.manager().get_disk_handle(":"), nullptr);
	EXPECT_EQ(rig.manager().get_disk_handle(":cpu"), nullptr);
}

} // anonymous namespace

namespace {

// The real cdimono1 record started over a rompath of our own files; only
// its ROM set is looked at here.
struct cdi_rig
{
	// As with rom_rig, the order is build, write files, start. The BIOS choice is kept until
	// start() and is not set when empty.
	explicit cdi_rig(std::string bios = std::string()) : biosopt(std::move(bios))
	{
		std::filesystem::create_directories(dir.path / "roms" / "cdimono1");
	}

	void file(const std::string &name, const bytes &data)
	{
		std::ofstream out(dir.path / "roms" / "cdimono1" / name, std::ios::binary);
		out.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
	}
	// The two controller files in the right length but with other contents. Without them the start
	// stops; with them it goes on, at the cost of one checksum warning each.
	void placeholders()
	{
		file(SERVO, bytes(0x2000, 0x11));
		file(SLAVE, bytes(0x2000, 0x22));
	}

	// Builds everything anew and returns the exit code of the run. The output is captured around
	// the run alone.
	int start()
	{
		options.set_value("rompath", (dir.path / "roms").string());
		if (!biosopt.empty())
			options.set_value("bios", biosopt);
		// Has to come before the next line, which follows the pointer that options.system() gives
		// for this name.
		options.set_system_name(std::string("cdimono1"));
		config = std::make_unique<machine_config>(*options.system(), options);
		manager = std::make_unique<mtest::test_manager>(options, osd);
		machine = std::make_unique<running_machine>(*config, *manager);
		devtest::capture_output out;
		const int result = machine->run(false);
		errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		shown = out.shown_on(OSD_OUTPUT_CHANNEL_ERROR);
		warnings = out.on(OSD_OUTPUT_CHANNEL_WARNING);
		return result;
	}

	bytes region(const char *tag)
	{
		// Two marker bytes stand for a region that is not there; the regions compared in these
		// tests are far longer.
		memory_region *const r = machine->memory().region_find(tag);
		return r ? bytes(r->base(), r->base() + r->bytes()) : bytes{ 0xde, 0xad };
	}
	rom_load_manager &loader() { return machine->rom_load(); }

	static constexpr const char *SERVO = "zx405037p__cdi_servo_2.1__b43t__llek9215.mc68hc705c8a_withtestrom.7201";
	static constexpr const char *SLAVE = "zx405042p__cdi_slave_2.0__b43t__zzmk9213.mc68hc705c8a_withtestrom.7206";

	scratch_dir dir;
	std::string biosopt;
	// The order down to machine matters. Each object is handed to a later one, and destruction
	// goes the other way, so the machine goes first and the options it depends on go last.
	emu_options options;
	std::unique_ptr<machine_config> config;
	mtest::test_osd osd;
	std::unique_ptr<mtest::test_manager> manager;
	std::unique_ptr<running_machine> machine;
	std::vector<std::string> errors;
	std::vector<std::string> shown;
	std::vector<std::string> warnings;
};

// The line the loader prints for the hashes of a file, made from the same bytes. It keeps long
// checksums out of the expected texts.
std::string found_line(const bytes &data)
{
	util::hash_collection hashes;
	hashes.compute(data.data(), data.size(), "RS");
	return "       FOUND: " + hashes.macro_string() + "\n";
}

const std::string CDI200_EXPECTED =
	"cdi200.rom WRONG CHECKSUMS:\n"
	"    EXPECTED: CRC(40c4e6b9) SHA1(d961de803c89b3d1902d656ceb9ce7c02dccb40a)\n";
// The contents have to be those of placeholders(): 0x2000 bytes of 0x11 and of 0x22. The table
// marks both dumps as bad, but contents that do not match are still reported as wrong checksums,
// with BAD_DUMP shown in the expected line.
const std::string PLACEHOLDER_LINES =
	std::string(cdi_rig::SERVO) + " WRONG CHECKSUMS:\n"
	"    EXPECTED: CRC(7a3af407) BAD_DUMP\n" + found_line(bytes(0x2000, 0x11)) +
	cdi_rig::SLAVE + " WRONG CHECKSUMS:\n"
	"    EXPECTED: CRC(688cda63) BAD_DUMP\n" + found_line(bytes(0x2000, 0x22));

} // anonymous namespace

// Any file of the right length will start the machine, with its checksum lines in table order.
// vmpega.rom is left out to show that the optional cartridge ROM adds a warning and no stop.
TEST(CdiRoms, OwnFilesStartWithWarnings)
{
	const bytes bios = test::sample_data(0x80000, 7);
	cdi_rig rig;
	rig.file("cdi200.rom", bios);
	rig.placeholders();
	ASSERT_EQ(rig.start(), 0);
	EXPECT_EQ(rig.loader().error_text(),
		CDI200_EXPECTED + found_line(bios) + PLACEHOLDER_LINES +
		"OPTIONAL vmpega.rom NOT FOUND (tried in cdimono1)\n"
		"WARNING: the machine might not run correctly.");
	// the processor's region holds its big-endian words in host order
	bytes swapped = bios;
	// Swaps the two bytes of each 16-bit word. The bound i + 1 keeps the last access inside the
	// data.
	for (std::size_t i = 0; i + 1 < swapped.size(); i += 2)
		std::swap(swapped[i], swapped[i + 1]);
	EXPECT_EQ(rig.region(":maincpu"), swapped);
	// The region of the absent file exists in its full size and is zero throughout.
	EXPECT_EQ(rig.region(":dvc"), bytes(0x40000, 0));

	// the percentage before each file, of all four files' bytes
	EXPECT_EQ(rig.manager->ui->startup_texts, (std::vector<std::string>{
		"Loading Machine (0%)", "Loading Machine (65%)", "Loading Machine (66%)", "Loading Machine (67%)", "Loading Complete" }));
	// The absent optional file is counted in the total, which is why the last percentage before it
	// is 67 and not close to 100.
	EXPECT_EQ(rig.loader().total_size(), 0x80000u + 0x2000u + 0x2000u + 0x40000u);
}

TEST(CdiRoms, WrongLengths)
{
	struct row { std::size_t size; const char *found; };
	// One file 16 bytes too short and one a single byte too long. Neither stops the start.
	for (const row &r : { row{ 0x7fff0, "0007fff0" }, row{ 0x80001, "00080001" } })
	{
		const bytes bios = test::sample_data(r.size, 3);
		cdi_rig rig;
		rig.file("cdi200.rom", bios);
		rig.placeholders();
		ASSERT_EQ(rig.start(), 0) << r.found;
		// Cut at the word EXPECTED, which first occurs in the checksum lines, so the hashes of the
		// file need not be known.
		const std::string text = rig.loader().error_text();
		// wrong length and wrong hashes: both lines, each a warning
		EXPECT_EQ(text.substr(0, text.find("EXPECTED")),
			std::string("cdi200.rom WRONG LENGTH (expected: 00080000 found: ") + r.found + ")\n"
			"cdi200.rom WRONG CHECKSUMS:\n    ") << r.found;
		// 2 for the BIOS file's length and checksum, 2 for the controllers and 1 for the absent
		// vmpega.rom.
		EXPECT_EQ(rig.loader().warnings(), 2 + 2 + 1) << r.found; // and the placeholders and vmpega.rom
	}
}

TEST(CdiRoms, MissingControllerDumpsStopTheStartAfterEveryRegion)
{
	const bytes bios = test::sample_data(0x80000, 7);
	cdi_rig rig;
	rig.file("cdi200.rom", bios);
	// In the right length but with other contents, so that its line in the report proves the last
	// region was reached after the missing dumps.
	rig.file("vmpega.rom", bytes(0x40000, 0x5a));
	EXPECT_EQ(rig.start(), 2);
	ASSERT_EQ(rig.errors.size(), 3u);
	// a bad dump that is missing is an error like any other
	EXPECT_EQ(rig.errors[0],
		CDI200_EXPECTED + found_line(bios) +
		rig.SERVO + " NOT FOUND (tried in cdimono1)\n" +
		rig.SLAVE + " NOT FOUND (tried in cdimono1)\n" +
		"vmpega.rom WRONG CHECKSUMS:\n"
		"    EXPECTED: CRC(db264e8b)\n" + found_line(bytes(0x40000, 0x5a)));
	EXPECT_EQ(rig.errors[1].rfind("Folders searched, in order: ", 0), 0u) << rig.errors[1];
	EXPECT_EQ(rig.errors[2], "Fatal error: Required files are missing, the machine cannot be run.\n");
	// The region can still be looked up after the failed start, as the machine is kept.
	EXPECT_EQ(rig.region(":dvc"), bytes(0x40000, 0x5a)); // the last region was still loaded
}

namespace {

// The two ways a file there would not open: the host's open failing, with
// no reason given, and a folder in its place.
struct unopened_rom { const char *what; bool folder; const char *why; };
// The reason is what the report must show: the operating system's text for the folder, and a fixed
// phrase where the failing call gives none.
const unopened_rom UNOPENED_ROMS[] = {
	{ "a failed open", false, "the host gave no reason" },
	{ "a folder in its place", true, "Is a directory" },
};

} // anonymous namespace

// A BIOS file that is there but would not open is reported as such, with
// why and where, not as missing (nor is another BIOS offered for it); the
// start stops all the same, and one where it opens goes on.
TEST(CdiRoms, ABiosFileThatWouldNotOpenIsNoMissingOne)
{
	const bytes bios = test::sample_data(0x80000, 7);
	for (const unopened_rom &c : UNOPENED_ROMS)
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE(std::string(c.what) + (round ? ", again" : ""));
			// cdi220b.rom is there in every rig, so the loader would have another complete BIOS to
			// turn to. That it does not is part of what is tested.
			const auto rig_for = [&] {
				auto rig = std::make_unique<cdi_rig>();
				if (c.folder)
					std::filesystem::create_directories(rig->dir.path / "roms" / "cdimono1" / "cdi200.rom");
				else
					rig->file("cdi200.rom", bios);
				rig->file("cdi220b.rom", bios);
				rig->placeholders();
				rig->file("vmpega.rom", bytes(0x40000, 0x5a));
				return rig;
			};
			scripted_host_files host;
			auto rig = rig_for();
			const std::filesystem::path file = rig->dir.path / "roms" / "cdimono1" / "cdi200.rom";
			// The folder fails by itself; a failing open has to be aimed at the right call first.
			if (!c.folder)
			{
				// The probe has a folder of its own, so the path is made from the probe's folder.
				// What carries over to the real rig is the number of the call.
				auto probe = rig_for();
				// the load's open: the BIOS check before it opens the file too
				const unsigned nth = nth_open_in_start(*probe, probe->dir.path / "roms" / "cdimono1" / "cdi200.rom", true);
				ASSERT_NE(nth, 0u);
				// The probe's calls are cleared away, so that nth counts from the real start.
				testhost_vfs::reset();
				testhost_vfs::fail(testhost_vfs::OPEN, nth);
			}
			EXPECT_EQ(rig->start(), 2);
			ASSERT_FALSE(rig->errors.empty());
			// The path is that of the real rig, as the line has to tell the user where the file
			// lies.
			const std::string line = "cdi200.rom COULD NOT BE OPENED: " + std::string(c.why) + " (" + file.string() + ")\n";
			EXPECT_EQ(rig->errors[0].substr(0, line.size()), line) << rig->errors[0];
			EXPECT_EQ(rig->errors[0].find("NOT FOUND"), std::string::npos) << rig->errors[0];
			EXPECT_EQ(rig->errors.back(), "Fatal error: Files of the machine could not be opened, the machine cannot be run.\n");
			// The other BIOS may not be named in any message, neither as a choice nor as a
			// fallback.
			for (const std::string &e : rig->errors)
				EXPECT_EQ(e.find("cdi220b.rom"), std::string::npos) << e;
			ASSERT_FALSE(rig->shown.empty());
			EXPECT_EQ(rig->shown.back().rfind("Could not be opened: cdi200.rom", 0), 0u) << rig->shown.back();
		}

	// one missing and one that would not open: the screen names both, as such
	for (int round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round);
		cdi_rig rig;
		// The folder makes cdi200.rom a file that would not open, while the first controller dump
		// is not written at all. Both kinds then meet in one report.
		std::filesystem::create_directories(rig.dir.path / "roms" / "cdimono1" / "cdi200.rom");
		rig.file(cdi_rig::SLAVE, bytes(0x2000, 0x22));
		rig.file("vmpega.rom", bytes(0x40000, 0x5a));
		EXPECT_EQ(rig.start(), 2);
		ASSERT_FALSE(rig.shown.empty());
		// Just the start of the name is compared, since long names are shortened on the screen.
		EXPECT_EQ(rig.shown.back().rfind("Not found: zx405037p", 0), 0u) << rig.shown.back();
		EXPECT_NE(rig.shown.back().find("; could not be opened: cdi200.rom"), std::string::npos) << rig.shown.back();
		EXPECT_EQ(rig.errors.back(), "Fatal error: Required files are missing and others could not be opened, the machine cannot be run.\n");
		// The line shown on screen has to stay short even with two kinds of trouble; the limit is
		// in bytes.
		EXPECT_LE(rig.shown.back().size(), 100u) << rig.shown.back();
	}

	// where it opens, the start goes on
	cdi_rig rig;
	rig.file("cdi200.rom", bios);
	rig.placeholders();
	rig.file("vmpega.rom", bytes(0x40000, 0x5a));
	EXPECT_EQ(rig.start(), 0);
}

// An optional file is optional where it is found nowhere: the cartridge
// ROM there but not opened (a folder in its place, a failed open) stops the
// start as one whose read fails does, named with why and where; absent, the
// start goes on with its warning.
TEST(CdiRoms, AnOptionalFileThatWouldNotOpenStopsTheStart)
{
	const bytes bios = test::sample_data(0x80000, 7);
	// Everything but vmpega.rom is in place, so the optional file is the one thing that can stop
	// the start.
	const auto rig_for = [&] (bool folder) {
		auto rig = std::make_unique<cdi_rig>();
		rig->file("cdi200.rom", bios);
		rig->placeholders();
		if (folder)
			std::filesystem::create_directories(rig->dir.path / "roms" / "cdimono1" / "vmpega.rom");
		else
			rig->file("vmpega.rom", bytes(0x40000, 0x5a));
		return rig;
	};
	scripted_host_files host;
	for (const unopened_rom &c : UNOPENED_ROMS)
		for (int round = 0; round < 2; round++)
		{
			SCOPED_TRACE(std::string(c.what) + (round ? ", again" : ""));
			// Stays 0 for the folder, and then no failure is set below.
			unsigned nth = 0;
			if (!c.folder)
			{
				auto probe = rig_for(false);
				// The last open of the file is used, as for the BIOS file, so that the failure
				// hits the load and not an earlier look at it.
				nth = nth_open_in_start(*probe, probe->dir.path / "roms" / "cdimono1" / "vmpega.rom", true);
				ASSERT_NE(nth, 0u);
			}
			auto rig = rig_for(c.folder);
			testhost_vfs::reset();
			if (nth)
				testhost_vfs::fail(testhost_vfs::OPEN, nth);
			EXPECT_EQ(rig->start(), 2);
			ASSERT_FALSE(rig->errors.empty());
			const std::string line = "vmpega.rom COULD NOT BE OPENED: " + std::string(c.why) + " ("
					+ (rig->dir.path / "roms" / "cdimono1" / "vmpega.rom").string() + ")\n";
			// Searched for anywhere in the report, because the checksum lines of the BIOS and the
			// controllers come before it.
			EXPECT_NE(rig->errors[0].find(line), std::string::npos) << rig->errors[0];
			EXPECT_EQ(rig->errors[0].find("NOT FOUND"), std::string::npos) << rig->errors[0];
			EXPECT_EQ(rig->errors.back(), "Fatal error: Files of the machine could not be opened, the machine cannot be run.\n");
			ASSERT_FALSE(rig->shown.empty());
			EXPECT_EQ(rig->shown.back().rfind("Could not be opened: vmpega.rom", 0), 0u) << rig->shown.back();
		}

	// Clears any failure still set, so that the start without the file is judged by its absence
	// alone.
	testhost_vfs::reset();
	cdi_rig absent;
	absent.file("cdi200.rom", bios);
	absent.placeholders();
	EXPECT_EQ(absent.start(), 0);
}

// A ROM file read in part is not the file: whichever of its reads fails,
// the start stops naming it with why and where, as one that would not
// open (an optional file too: the machine would run with a hole in it),
// and the region holds nothing of it. Once its reads go through, it runs.
TEST(CdiRoms, AFileReadInPartStopsTheStart)
{
	const bytes bios = test::sample_data(0x80000, 7);
	const auto rig_for = [&] {
		auto rig = std::make_unique<cdi_rig>();
		rig->file("cdi200.rom", bios);
		rig->placeholders();
		rig->file("vmpega.rom", bytes(0x40000, 0x5a));
		return rig;
	};
	scripted_host_files host;
	for (const char *name : { "cdi200.rom", "vmpega.rom" })
	{
		SCOPED_TRACE(name);
		// The numbers of the read calls that went to this file in a start where nothing failed.
		// Failing each in turn covers a first read as well as one with part of the file already
		// loaded.
		std::vector<unsigned> reads;
		{
			auto probe = rig_for();
			testhost_vfs::reset();
			// The clean start has to go through, otherwise the list of reads might end early.
			ASSERT_EQ(probe->start(), 0);
			reads = reads_of((probe->dir.path / "roms" / "cdimono1" / name).string());
		}
		// An empty list would let the loop below pass without testing anything.
		ASSERT_FALSE(reads.empty());
		for (const unsigned nth : reads)
			for (int round = 0; round < 2; round++)
			{
				SCOPED_TRACE("read " + std::to_string(nth) + (round ? ", again" : ""));
				auto rig = rig_for();
				// The count begins again for each start, so nth is the same read as in the probe.
				testhost_vfs::reset();
				testhost_vfs::fail(testhost_vfs::READ, nth);
				EXPECT_EQ(rig->start(), 2);
				ASSERT_FALSE(rig->errors.empty());
				const std::string line = std::string(name) + " COULD NOT BE READ: Input/output error ("
						+ (rig->dir.path / "roms" / "cdimono1" / name).string() + ")\n";
				// Searched for and not compared from the start, since the lines of other files may
				// come first.
				EXPECT_NE(rig->errors[0].find(line), std::string::npos) << rig->errors[0];
				EXPECT_EQ(rig->errors[0].find("NOT FOUND"), std::string::npos) << rig->errors[0];
				// there, so not missing: an optional one too
				EXPECT_EQ(rig->errors.back(), "Fatal error: Files of the machine could not be read, the machine cannot be run.\n");
				ASSERT_FALSE(rig->shown.empty());
				// the stop's own line
				EXPECT_EQ(rig->shown.back().rfind("Could not be read: " + std::string(name), 0), 0u) << rig->shown.back();
			}
	}
	// With the failure cleared, new files of the same contents start normally.
	testhost_vfs::reset();
	EXPECT_EQ(rig_for()->start(), 0);
}

TEST(CdiRoms, BiosChoice)
{
	// bios is the number the root device should end up with, counted from 1; warnings are those on
	// top of the four wrong files.
	struct row { const char *choice; int bios; int warnings; };
	const row rows[] = {
		{ "", 1, 0 }, { "default", 1, 0 }, { "0", 1, 0 }, { "mcdi200", 1, 0 }, { "MCDI200", 1, 0 },
		{ "1", 2, 0 }, { "pcdi220", 2, 0 },
		{ "7", 1, 1 },
	};
	// Each file holds one value throughout, so swapping the bytes of a word changes nothing and
	// the region can be compared with the file directly.
	const bytes first(0x80000, 0x01), second(0x80000, 0x02);
	for (const row &r : rows)
	{
		cdi_rig rig(r.choice);
		rig.file("cdi200.rom", first);
		rig.file("cdi220b.rom", second);
		rig.placeholders();
		rig.file("vmpega.rom", bytes(0x40000));
		// Both BIOS files are there, so no fallback takes place and the number shows the choice
		// alone.
		ASSERT_EQ(rig.start(), 0) << r.choice;
		EXPECT_EQ(rig.machine->root_device().system_bios(), r.bios) << r.choice;
		EXPECT_EQ(rig.region(":maincpu"), (r.bios == 1) ? first : second) << r.choice;
		// only the chosen BIOS's file is opened, counted and reported
		EXPECT_EQ(rig.loader().roms_total(), 4) << r.choice;
		const std::string text = rig.loader().error_text();
		// The file of the BIOS not chosen may not occur anywhere in the report, although its
		// contents would not match its hash either.
		EXPECT_EQ(text.find((r.bios == 1) ? "cdi220b.rom" : "cdi200.rom"), std::string::npos) << r.choice;
		EXPECT_NE(text.find((r.bios == 1) ? "cdi200.rom" : "cdi220b.rom"), std::string::npos) << r.choice;
		// each wrong file warns once, and so does a BIOS that is not there
		EXPECT_EQ(rig.loader().warnings(), 4 + r.warnings) << r.choice;
		if (r.warnings)
		{
			// 45 characters are the complete line about the BIOS, 42 with its newline, and "cdi",
			// the start of the next line. The choice is thus reported before any file.
			EXPECT_EQ(text.substr(0, 45), ":: invalid BIOS \"7\", reverting to default\ncdi") << r.choice;
		}
	}
}

// A chosen BIOS whose file is missing gives way to another BIOS whose files
// are all there (the default first, then in table order), and the warning
// names both; with none there the start stops as before. The check a hard
// reset makes agrees with what the start does.
TEST(CdiRoms, MissingChosenBiosGivesWayToOneThatIsThere)
{
	// started is the number of the BIOS that should run and controllers says whether the two
	// controller files are written. missing is what the check has to name; when it is empty the
	// start has to go through.
	struct row { const char *choice; std::vector<const char *> files; int started; bool controllers; std::vector<std::string> missing; };
	// cdi200.rom belongs to BIOS 1, cdi220b.rom to 2 and cdi220.rom to 3. In the third row both 1
	// and 2 are complete, and 1 wins as the default. With no BIOS file at all, the file of the
	// chosen one is named. In the last row the BIOS does give way to 2, but the controllers are
	// still missing, so the start fails.
	const row rows[] = {
		{ "", { "cdi220b.rom" }, 2, true, {} },
		{ "pcdi220_alt", { "cdi220b.rom" }, 2, true, {} },
		{ "pcdi220_alt", { "cdi200.rom", "cdi220b.rom" }, 1, true, {} },
		{ "", { "cdi220.rom" }, 3, true, {} },
		{ "1", { "cdi220b.rom" }, 2, true, {} },
		{ "", {}, 1, true, { "cdi200.rom" } },
		{ "", { "cdi220b.rom" }, 2, false, { cdi_rig::SERVO, cdi_rig::SLAVE } },
	};
	for (const row &r : rows)
	{
		std::string what = std::string("choice \"") + r.choice + "\" with";
		for (const char *file : r.files)
			what += std::string(" ") + file;
		SCOPED_TRACE(what);
		cdi_rig rig(r.choice);
		for (const char *file : r.files)
			rig.file(file, bytes(0x80000, 0x01));
		if (r.controllers)
			rig.placeholders();

		// before the start, as a hard reset asks
		rig.options.set_value("rompath", (rig.dir.path / "roms").string());
		if (!rig.biosopt.empty())
			rig.options.set_value("bios", rig.biosopt);
		rig.options.set_system_name(std::string("cdimono1"));
		{
			// A configuration of its own for the check, gone before start() builds the real one.
			const machine_config config(*rig.options.system(), rig.options);
			std::vector<std::string> names;
			for (const rom_load_manager::unusable_file &file : rom_load_manager::unusable_start_files(config))
			{
				// The files are simply absent. One that is there and cannot be read would have
				// this set and is tested further on.
				EXPECT_FALSE(file.unreadable) << file.name;
				names.push_back(file.name);
			}
			EXPECT_EQ(names, r.missing);
		}

		ASSERT_EQ(rig.start(), r.missing.empty() ? 0 : 2);
		// Checked after failed starts as well: the choice of BIOS comes before the load.
		EXPECT_EQ(rig.machine->root_device().system_bios(), r.started);
		// Looks for both ends of the message, since the names between them differ from row to row.
		// Finding the first at position 0 means that the message begins with it.
		const bool fell_back = std::any_of(rig.warnings.begin(), rig.warnings.end(), [] (const std::string &w) {
			return w.find("cdimono1: for the chosen BIOS ") == 0 && w.find(", whose files are all there\n") != std::string::npos; });
		// The number the user asked for: none means the default, 1; the text "1" counts from 0 and
		// means 2; pcdi220_alt is 3. The message is expected exactly when another number was
		// started.
		const int chosen = std::string(r.choice).empty() ? 1 : (std::string(r.choice) == "1") ? 2 : 3;
		EXPECT_EQ(fell_back, r.started != chosen);
		// the option keeps the user's choice
		EXPECT_EQ(std::string(rig.options.value("bios")), r.choice);
	}
}

TEST(RomLoadManager, FileNamesForOneScreenLine)
{
	// room is counted in bytes. The shortened name has 25 from the front, 3 for the ellipsis in
	// UTF-8 and 12 from the end, which makes 40. The " and 1 more" after it comes on top of that.
	// Names that do not all fit give way to a count, as in "a.rom and 2 more".
	struct row { std::vector<std::string> names; std::size_t room; std::string text; };
	// a name too long keeps both ends, where dumps' names differ
	const std::string long_name = cdi_rig::SERVO, shortened = "zx405037p__cdi_servo_2.1_\xe2\x80\xa6" "testrom.7201";
	const row rows[] = {
		{ {}, 40, "" },
		{ { "a.rom" }, 40, "a.rom" },
		{ { "a.rom", "b.rom" }, 40, "a.rom, b.rom" },
		{ { "a.rom", long_name, "c.rom" }, 40, "a.rom and 2 more" },
		{ { long_name }, 40, shortened },
		{ { long_name, "b.rom" }, 40, shortened + " and 1 more" },
	};
	for (const row &r : rows)
		EXPECT_EQ(rom_load_manager::name_files(r.names, r.room), r.text) << r.text;
}

// A BIOS file that is there but cannot be read is no absent file: the
// check names it as unreadable, and no other BIOS is started in its place.
TEST(CdiRoms, AFileThatCannotBeReadIsNotPassedOver)
{
	// files are the BIOS files written; the controllers are there in both rows. A file not written
	// has to stay "not found" even while the opens fail.
	struct row { std::vector<const char *> files; std::string described; };
	const std::string controllers = std::string(cdi_rig::SERVO) + " and 1 more";
	const row rows[] = {
		{ { "cdi200.rom", "cdi220b.rom" }, "cdi200.rom, " + std::string(cdi_rig::SERVO) + ", " + cdi_rig::SLAVE + " cannot be read" },
		{ { "cdi220b.rom" }, "cdi200.rom not found; " + std::string(cdi_rig::SERVO) + ", " + cdi_rig::SLAVE + " cannot be read" },
	};
	for (const row &r : rows)
	{
		cdi_rig rig;
		for (const char *file : r.files)
			rig.file(file, bytes(0x80000, 0x01));
		rig.placeholders();
		rig.options.set_value("rompath", (rig.dir.path / "roms").string());
		rig.options.set_system_name(std::string("cdimono1"));
		// Built before the failure is set, so that just the check meets it.
		const machine_config config(*rig.options.system(), rig.options);

		scripted_host_files files;
		// No call number is given, so the failure is not tied to a single open: all the files that
		// are there come out as unreadable.
		testhost_vfs::fail(testhost_vfs::OPEN);
		const rom_load_manager::unusable_files found = rom_load_manager::unusable_start_files(config);
		EXPECT_EQ(rom_load_manager::describe_files(found), r.described);
		// The limit holds for each list of names by itself. The shortened name has 18 bytes, the
		// ellipsis 3 and the end 9, which makes 30.
		EXPECT_EQ(rom_load_manager::describe_files(found, 30), r.files.size() == 2 ? "cdi200.rom and 2 more cannot be read"
				: "cdi200.rom not found; zx405037p__cdi_ser\xe2\x80\xa6" "trom.7201 and 1 more cannot be read");
		// Still the default BIOS, even in the row where just cdi220b.rom is there: that file
		// cannot be read either, so it does not count as a complete BIOS to turn to.
		EXPECT_EQ(config.root_device().system_bios(), 1);
	}
}
