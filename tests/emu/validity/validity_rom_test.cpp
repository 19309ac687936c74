// The checks of ROM definitions.
#include "validity_fixture.h"

#include "emu/media/romload.h"

#include <gtest/gtest.h>

#include <string>

namespace vtest {
namespace {

// Tables of ROM rows, written with the row macros, go through check_rows, which wraps them in a
// fresh system, runs the checker and returns the error and warning lines. The tests compare these
// lists whole, so the order of the messages and the absence of extra ones count as well. Rows
// number their BIOS from 1, shifted into the flags by the function below, while messages count
// from 0: a file row with bios(3) is reported as BIOS 2.
constexpr std::uint32_t bios(int n) { return std::uint32_t(n) << ROM_BIOSFLAGSSHIFT; }

#define REGION(name, length, flags) { name, nullptr, 0, length, ROMENTRYTYPE_REGION | (flags) }
// The flags are ORed into the row type, so a file can carry bios(n) to belong to one system BIOS;
// 0 ties it to none.
#define FILE_ROW(name, hash, offset, length, flags) { name, hash, offset, length, ROMENTRYTYPE_ROM | (flags) }
// The description travels in the column that holds the hash in file rows.
#define SYSTEM_BIOS(name, description, n) { name, description, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | bios(n) }
#define DEFAULT_BIOS(name) { name, nullptr, 0, 0, ROMENTRYTYPE_DEFAULT_BIOS }
#define END_ROWS { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END }

// A well-formed checksum, R and eight hex digits, so that file rows raise no hash error unless a
// test wants one.
constexpr const char *CRC = "R12345678";

struct rom_result
{
	lines errors;
	lines warnings;
};

// The definition as the ROMs of a device "dev" of the system, so that every
// line carries the device prefix; the root device shows none.
rom_result check_rows(const tiny_rom_entry *rows, const char *configured_bios = nullptr, bool on_root = false)
{
	// Gives every call its own system name: vtrom0, vtrom1 and so on.
	static int count = 0;
	const std::string name = util::string_format("vtrom%d", count++);
	// A std::string must not be built from nullptr, and the configuration lambda needs its own
	// copy of the text.
	const std::string bios_name = configured_bios ? configured_bios : "";
	const game_driver &sys = make_system({ .name = name.c_str(), .rom = on_root ? rows : nullptr,
			.configure = [rows, bios_name, on_root] (machine_config &config, device_t &root)
			{
				// Here the rows are already the system's own ROMs, so no device is added and just
				// the BIOS name is set on the root.
				if (on_root)
				{
					root.set_default_bios_tag(bios_name);
					return;
				}
				vt_device &dev = *config.device_add("dev", VT_DEVICE, 0);
				dev.rom = rows;
				dev.set_default_bios_tag(bios_name);
			} });
	single_run run(sys);
	return { run.errors(), run.warnings() };
}

const std::string P = "Validity Test Device device 'dev': ";

TEST(ValidityRoms, SystemBiosNumbering)
{
	static const tiny_rom_entry repeated[] = {
		SYSTEM_BIOS("one", "First", 1), SYSTEM_BIOS("two", "Second", 2), SYSTEM_BIOS("three", "Third", 2), END_ROWS
	};
	static const tiny_rom_entry skipped[] = {
		SYSTEM_BIOS("one", "First", 1), SYSTEM_BIOS("three", "Third", 3), END_ROWS
	};
	// The third row says 2, which is 1 counted from zero, but it is the third BIOS, so 2 was
	// expected.
	EXPECT_EQ(check_rows(repeated).errors, (lines{ P + "Non-sequential BIOS three (specified as 1, expected to be 2)\n" }));
	// The second row says 3, counted as 2, where 1 was due.
	EXPECT_EQ(check_rows(skipped).errors, (lines{ P + "Non-sequential BIOS three (specified as 2, expected to be 1)\n" }));
}

TEST(ValidityRoms, BiosNamesDescriptionsAndDefaults)
{
	// Each row after the first breaks one rule or more: a repeated name, a capital letter with a
	// repeated description, a name of 17 characters, an unknown default. Four BIOSes are numbered
	// 0 to 3, so bios(5), shown as 4, is one too high.
	static const tiny_rom_entry rows[] = {
		SYSTEM_BIOS("good-1.0_a", "First", 1),
		SYSTEM_BIOS("good-1.0_a", "Second", 2),
		SYSTEM_BIOS("Bad", "First", 3),
		SYSTEM_BIOS("abcdefghijklmnopq", "Third", 4),
		DEFAULT_BIOS("absent"),
		REGION("maincpu", 0x100, 0),
		FILE_ROW("a.bin", CRC, 0, 0x100, bios(5)),
		END_ROWS
	};
	// BIOS rows are reported first in row order, then the default and the configured name, and the
	// file rows last.
	EXPECT_EQ(check_rows(rows, "alsoabsent").errors, (lines{
		P + "Duplicate BIOS name good-1.0_a specified (0 and 1)\n",
		P + "BIOS name Bad contains invalid characters\n",
		P + "BIOS Bad has duplicate description 'First' (was good-1.0_a)\n",
		P + "BIOS name abcdefghijklmnopq exceeds maximum 16 characters\n",
		P + "Default BIOS 'absent' not found\n",
		P + "Configured BIOS 'alsoabsent' not found\n",
		P + "BIOS 4 set on file is higher than maximum system BIOS number 3\n",
	}));
}

TEST(ValidityRoms, FileBiosAboveTheSystemBioses)
{
	static const tiny_rom_entry rows[] = {
		SYSTEM_BIOS("one", "First", 1), SYSTEM_BIOS("two", "Second", 2),
		REGION("maincpu", 0x100, 0),
		FILE_ROW("a.bin", CRC, 0, 0x100, bios(3)),
		END_ROWS
	};
	EXPECT_EQ(check_rows(rows).errors, (lines{ P + "BIOS 2 set on file is higher than maximum system BIOS number 1\n" }));
}

TEST(ValidityRoms, ConfiguredBiosOnDeviceWithoutRoms)
{
	// The configured name is looked up even if the device has no ROM rows at all.
	EXPECT_EQ(check_rows(nullptr, "nobios").errors, (lines{ P + "Configured BIOS 'nobios' not found\n" }));
	static const tiny_rom_entry rows[] = { SYSTEM_BIOS("there", "There", 1), END_ROWS };
	EXPECT_EQ(check_rows(rows, "there").errors, lines{});
}

TEST(ValidityRoms, EmptyRegions)
{
	// A region is judged when the next region starts or the table ends; this table covers the
	// first case and the following one the second.
	static const tiny_rom_entry two_empty[] = {
		REGION("first", 0x100, 0), REGION("second", 0x100, 0), FILE_ROW("a.bin", CRC, 0, 0x100, 0), END_ROWS
	};
	static const tiny_rom_entry last_empty[] = {
		REGION("first", 0x100, 0), FILE_ROW("a.bin", CRC, 0, 0x100, 0), REGION("last", 0x100, 0), END_ROWS
	};
	// An ignore row counts as content, and its 0x200 bytes may exceed the region of 0x100 without
	// an error.
	static const tiny_rom_entry ignore_only[] = {
		REGION("first", 0x100, 0), { nullptr, nullptr, 0, 0x200, ROMENTRYTYPE_IGNORE }, END_ROWS
	};
	// Regions that are erased or hold disks may stay without file rows.
	static const tiny_rom_entry erased[] = {
		REGION("first", 0x100, ROMREGION_ERASE), REGION("disks", 0, ROMREGION_DATATYPEDISK), END_ROWS
	};
	static const tiny_rom_entry nameless[] = {
		REGION("first", 0x100, 0), FILE_ROW("a.bin", CRC, 0, 0x100, 0), REGION(nullptr, 0x100, 0), REGION("after", 0x100, 0),
		FILE_ROW("b.bin", CRC, 0, 0x100, 0), END_ROWS
	};
	EXPECT_EQ(check_rows(two_empty).warnings, (lines{ P + "Empty ROM region 'first' (warning)\n" }));
	EXPECT_EQ(check_rows(last_empty).warnings, (lines{ P + "Empty ROM region 'last' (warning)\n" }));
	EXPECT_EQ(check_rows(ignore_only).warnings, lines{});
	EXPECT_EQ(check_rows(ignore_only).errors, lines{});
	EXPECT_EQ(check_rows(erased).warnings, lines{});

	const rom_result r = check_rows(nameless);
	EXPECT_EQ(r.errors, (lines{ P + "ROM_REGION tag with nullptr name\n" }));
	// A region without a name is shown as three question marks. They are escaped because two of
	// them before a quote would form a trigraph.
	EXPECT_EQ(r.warnings, (lines{ P + "Empty ROM region '\?\?\?' (warning)\n" }));
}

TEST(ValidityRoms, FileRows)
{
	// One character more than the 127 a label may have.
	const std::string long_label(128, 'a');
	static std::string kept_label;
	kept_label = long_label;
	// The table is not const because the long label is filled in at run time. For past.bin, 0x80 +
	// 0x81 = 0x101 is one byte beyond the region of 0x100. For wrap.bin, the sum cut to 32 bits
	// would be 0x80 and look valid.
	static tiny_rom_entry rows[] = {
		REGION("maincpu", 0x100, 0),
		FILE_ROW("ok a+b,c-d.e=f@g_h.bin", CRC, 0, 0x80, 0),
		FILE_ROW("Upper.bin", CRC, 0, 0x80, 0),
		FILE_ROW("badhash.bin", "Rxyz", 0, 0x80, 0),
		FILE_ROW(nullptr, CRC, 0, 0x80, 0),
		FILE_ROW("past.bin", CRC, 0x80, 0x81, 0),
		// an end that wraps 32 bits is past the region as well
		FILE_ROW("wrap.bin", CRC, 0xffffff80, 0x100, 0),
		{ nullptr, nullptr, 0x80, 0x100, ROMENTRYTYPE_IGNORE },
		END_ROWS
	};
	// Row 4 is the one with the null name, counting the region as row 0. The static string keeps
	// the pointer valid for as long as the static table.
	rows[4].name = kept_label.c_str();
	EXPECT_EQ(check_rows(rows).errors, (lines{
		P + "ROM label Upper.bin contains invalid characters\n",
		P + "ROM 'badhash.bin' has an invalid hash string 'Rxyz'\n",
		P + "ROM label " + long_label + " exceeds maximum 127 characters\n",
		P + "ROM 'past.bin' extends past the defined memory region\n",
		P + "ROM 'wrap.bin' extends past the defined memory region\n",
	}));
}

// Rows the loader would take as a region of their own size: refused here
// with the reason, never allocated at start.
TEST(ValidityRoms, RegionSizesTheLoaderRefuses)
{
	// The first file row comes before any region row, so there is no region to measure it against.
	static const tiny_rom_entry stray[] = {
		FILE_ROW("a.bin", CRC, 0, 0xfffffffb, 0), REGION("maincpu", 0x100, 0), FILE_ROW("b.bin", CRC, 0, 0x100, 0), END_ROWS
	};
	static const tiny_rom_entry huge[] = {
		REGION("maincpu", 0xfffffffb, 0), FILE_ROW("b.bin", CRC, 0, 0x100, 0), END_ROWS
	};
	// Exactly the limit is still accepted; the limit is inclusive.
	static const tiny_rom_entry largest[] = {
		REGION("maincpu", ROM_REGION_MAX_LENGTH, 0), FILE_ROW("b.bin", CRC, 0, 0x100, 0), END_ROWS
	};
	EXPECT_EQ(check_rows(stray).errors, (lines{ P + "ROM 'a.bin' is not inside a ROM region\n" }));
	EXPECT_EQ(check_rows(huge).errors, (lines{ P + "ROM region 'maincpu' of 4294967291 bytes is larger than the 67108864 bytes a region may have\n" }));
	EXPECT_TRUE(check_rows(largest).errors.empty());
}

TEST(ValidityRoms, RegionTagsAndRootDevice)
{
	static const tiny_rom_entry rows[] = {
		REGION("Gfx", 0x100, 0), FILE_ROW("a.bin", CRC, 0, 0x100, 0),
		REGION("maincpu", 0x100, 0), FILE_ROW("b.bin", CRC, 0, 0x100, 0),
		REGION("maincpu", 0x100, 0), FILE_ROW("c.bin", CRC, 0, 0x100, 0),
		END_ROWS
	};
	// the root device's lines have no prefix, and its regions are absolute
	EXPECT_EQ(check_rows(rows, nullptr, true).errors, (lines{
		"Tag 'Gfx' contains upper-case characters\n",
		"Multiple ROM_REGIONs with the same tag ':maincpu' defined\n",
	}));
	// The same rows on a device: the upper-case message shows the tag as written, the duplicate
	// message the full tag, now below ":dev".
	EXPECT_EQ(check_rows(rows).errors, (lines{
		P + "Tag 'Gfx' contains upper-case characters\n",
		P + "Multiple ROM_REGIONs with the same tag ':dev:maincpu' defined\n",
	}));
}

} // anonymous namespace
} // namespace vtest
