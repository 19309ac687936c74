// ROM definition rows: expansion (texts of FILL and COPY numbers, the end
// row of an empty definition), the region, file and parameter walks, and the
// size a file is counted with.
#include "emu/machine/device_fixture.h"

#include "emu/media/romload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace romload_test {

using namespace devtest;

// The text goes into the same slot of the row that number_row fills with a number. A null hash is
// allowed and stands for a row without text.
constexpr tiny_rom_entry row(const char *name, const char *hash, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
{
	return tiny_rom_entry{ name, { hash }, offset, length, flags };
}

// The name comes last and defaults to null, so a FILL row can leave it out while the COPY row
// below passes ":other".
constexpr tiny_rom_entry number_row(std::uintptr_t value, std::uint32_t offset, std::uint32_t length, std::uint32_t flags, const char *name = nullptr)
{
	return tiny_rom_entry{ name, { .hashvalue = value }, offset, length, flags };
}

// A table can be handed over as a bare pointer with no length, so this row is what stops the
// expansion.
constexpr tiny_rom_entry END{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END };

// Masks away the option bits, so that a row compares equal to its plain type whatever else is set
// in its flags.
std::uint32_t type_of(const rom_entry *e) { return e->get_flags() & ROMENTRY_TYPEMASK; }

TEST(RomEntries, ExpansionOfRows)
{
	// The row behind END is there to be ignored: six rows go in and five entries must come out.
	static constexpr tiny_rom_entry rows[] = {
		row("maincpu", nullptr, 0, 0x100, ROMENTRYTYPE_REGION),
		row("a.bin", "R12345678", 0, 0x80, ROMENTRYTYPE_ROM),
		number_row(0xff, 0x80, 0x40, ROMENTRYTYPE_FILL),
		number_row(0, 0xc0, 0x40, ROMENTRYTYPE_COPY, ":other"),
		END,
		row("after", "end", 0, 0, ROMENTRYTYPE_ROM),
	};
	std::vector<rom_entry> const entries = rom_build_entries(rows);
	ASSERT_EQ(entries.size(), 5u);   // up to and including the end row
	EXPECT_EQ(entries[0].name(), "maincpu");
	// A null hash turns into an empty string.
	EXPECT_EQ(entries[0].hashdata(), "");
	EXPECT_EQ(entries[1].hashdata(), "R12345678");
	// The number is kept as text with its 0x prefix. Base 0 in strtoul relies on that prefix:
	// "0xff" reads as 255, while a bare "ff" would read as 0.
	EXPECT_EQ(entries[2].hashdata(), "0xff");
	EXPECT_EQ(std::strtoul(entries[2].hashdata().c_str(), nullptr, 0), 0xffu);
	EXPECT_EQ(entries[2].name(), "");
	// A number of 0 must still give text, unlike the null hash of entry 0, so the kind of row has
	// to decide and not the value.
	EXPECT_EQ(entries[3].hashdata(), "0x0");
	EXPECT_EQ(entries[3].name(), ":other");
	EXPECT_EQ(entries[3].get_offset(), 0xc0u);
	EXPECT_EQ(entries[3].get_length(), 0x40u);

	// a null table is one end row, with no region in it
	std::vector<rom_entry> const none = rom_build_entries(nullptr);
	ASSERT_EQ(none.size(), 1u);
	EXPECT_EQ(type_of(&none[0]), std::uint32_t(ROMENTRYTYPE_END));
	EXPECT_EQ(rom_first_region(none.data()), nullptr);

	// rows built from texts keep them; flags can be replaced
	rom_entry e(std::string("x.bin"), std::string("0x10"), 1, 2, ROMENTRYTYPE_FILL);
	EXPECT_EQ(e.hashdata(), "0x10");
	// The new flags replace the old ones and are not merged, so nothing of the FILL type may
	// remain.
	e.set_flags(ROMENTRYTYPE_ROM | ROM_OPTIONAL);
	EXPECT_EQ(e.get_flags(), std::uint32_t(ROMENTRYTYPE_ROM | ROM_OPTIONAL));
}

TEST(RomEntries, RegionFileAndParameterWalks)
{
	// The trailing numbers are the indexes used as base + n below; inserting or removing a row
	// shifts every later expectation.
	static constexpr tiny_rom_entry rows[] = {
		row("bios1", "first", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (1u << ROM_BIOSFLAGSSHIFT)),    // 0
		row("bios1", nullptr, 0, 0, ROMENTRYTYPE_DEFAULT_BIOS),                                // 1
		row("early", "7", 0, 0, ROMENTRYTYPE_PARAMETER),                                       // 2
		row("maincpu", nullptr, 0, 0x1000, ROMENTRYTYPE_REGION),                               // 3
		number_row(0, 0, 0x10, ROMENTRYTYPE_FILL),                                             // 4
		row("a.bin", nullptr, 0, 0x800, ROMENTRYTYPE_ROM),                                     // 5
		row(nullptr, nullptr, 0x800, 0x400, ROMENTRYTYPE_CONTINUE),                            // 6
		row(nullptr, nullptr, 0xc00, 0x400, ROMENTRYTYPE_RELOAD),                              // 7
		row("b.bin", nullptr, 0, 0x800, ROMENTRYTYPE_ROM),                                     // 8
		row("mid", "x", 0, 0, ROMENTRYTYPE_PARAMETER),                                         // 9
		row("mid2", "y", 0, 0, ROMENTRYTYPE_PARAMETER),                                        // 10
		row("empty", nullptr, 0, 0x10, ROMENTRYTYPE_REGION | ROMREGION_ERASE),                 // 11
		number_row(0x55, 0, 0x10, ROMENTRYTYPE_FILL),                                          // 12
		row("disks", nullptr, 0, 0, ROMENTRYTYPE_REGION | ROMREGION_DATATYPEDISK),             // 13
		row("disc", "S00", 0, 0, ROMENTRYTYPE_ROM | DISK_READONLY),                            // 14
		END,                                                                                   // 15
	};
	tree t;
	auto &dev = t.add(t.root(), "dev");
	dev.rom = rows;
	// The checks compare addresses, so they hold only while the walks that take the device return
	// pointers into this same vector.
	const rom_entry *const base = dev.rom_region_vector().data();

	// BIOS and parameter rows before the first region are skipped
	const rom_entry *region = rom_first_region(dev);
	ASSERT_EQ(region, base + 3);
	EXPECT_EQ(rom_first_region(base), base + 3);

	// files of the first region: fills, continues and reloads stepped over
	EXPECT_EQ(rom_first_file(region), base + 5);
	EXPECT_EQ(rom_next_file(base + 5), base + 8);
	EXPECT_EQ(rom_next_file(base + 8), nullptr);   // a parameter ends the region

	// parameters between regions are skipped
	region = rom_next_region(region);
	ASSERT_EQ(region, base + 11);
	// Region 11 holds just a fill. The search has to stop at region 13 and not run on to the disc
	// in row 14.
	EXPECT_EQ(rom_first_file(region), nullptr);
	region = rom_next_region(region);
	ASSERT_EQ(region, base + 13);
	EXPECT_EQ(rom_first_file(region), base + 14);
	EXPECT_EQ(rom_next_region(region), nullptr);

	// Unlike the file walk, this one crosses region borders: it goes from row 2, ahead of any
	// region, to rows 9 and 10 behind the files of maincpu.
	const rom_entry *param = rom_first_parameter(dev);
	ASSERT_EQ(param, base + 2);
	param = rom_next_parameter(param);
	ASSERT_EQ(param, base + 9);
	param = rom_next_parameter(param);
	ASSERT_EQ(param, base + 10);
	EXPECT_EQ(param->hashdata(), "y");
	EXPECT_EQ(rom_next_parameter(param), nullptr);

	// a device without a definition has neither regions nor parameters
	auto &bare = t.add(t.root(), "bare");
	EXPECT_EQ(rom_first_region(bare), nullptr);
	EXPECT_EQ(rom_first_parameter(bare), nullptr);
}

// A ROM or RELOAD row starts a pass, CONTINUE and IGNORE rows add their lengths to it, and the
// longest pass wins. In the third case the first pass is 0x100 and the second 0x100 + 0x100 + 0x80
// = 0x280. Offsets play no part.
TEST(RomEntries, FileSizeIsTheLargestPass)
{
	struct rowset { const char *what; std::vector<tiny_rom_entry> rows; std::uint32_t expected; };
	std::vector<rowset> const cases = {
		{ "plain file", { row("f", nullptr, 0, 0x1000, ROMENTRYTYPE_ROM), END }, 0x1000 },
		{ "continued, then reloaded shorter",
			{ row("f", nullptr, 0, 0x1000, ROMENTRYTYPE_ROM), row(nullptr, nullptr, 0x2000, 0x1000, ROMENTRYTYPE_CONTINUE),
			  row(nullptr, nullptr, 0x4000, 0x800, ROMENTRYTYPE_RELOAD), END }, 0x2000 },
		{ "reload pass longer than the first",
			{ row("f", nullptr, 0, 0x100, ROMENTRYTYPE_ROM), row(nullptr, nullptr, 0x100, 0x100, ROMENTRYTYPE_RELOAD),
			  row(nullptr, nullptr, 0x200, 0x100, ROMENTRYTYPE_CONTINUE), row(nullptr, nullptr, 0, 0x80, ROMENTRYTYPE_IGNORE), END }, 0x280 },
		{ "skipped bytes count",
			{ row("f", nullptr, 0, 0x100, ROMENTRYTYPE_ROM), row(nullptr, nullptr, 0, 0x300, ROMENTRYTYPE_IGNORE), END }, 0x400 },
		{ "the next file is not part of it",
			{ row("f", nullptr, 0, 0x100, ROMENTRYTYPE_ROM), row("g", nullptr, 0x100, 0x900, ROMENTRYTYPE_ROM), END }, 0x100 },
	};
	for (auto const &c : cases)
	{
		// Only the pointer is passed, so each case must close with END. Its first row must be the
		// file itself, since the size is counted from entry 0.
		std::vector<rom_entry> const entries = rom_build_entries(c.rows.data());
		EXPECT_EQ(rom_file_size(&entries[0]), c.expected) << c.what;
	}
}

} // namespace romload_test
