// The media auditor on test systems and device types with ROMs of the
// tests' own bytes: the status of one image, the summaries, the ancestors'
// shares and the problem lines.
#include "frontend/audit.h"

#include "audit_fixture.h"
#include "frontend_fixture.h"

#include "util/archive/archive_test_writers.h"
#include "util/disc/chd_writer.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/media/romload.h"
#include "util/text/strformat.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

extern const game_driver driver____empty;

namespace {

using substatus = media_auditor::audit_record::audit_substatus;

const std::string SHARED = "shared rom bytes";   // 16 bytes
const std::string OWN = "the clone's own rom";

// Ends after the CRC part, so a caller can append an "S" part of its choice and get a definition
// whose two hashes disagree.
std::string crc_only(const std::string &data)
{
	util::hash_collection hashes;
	hashes.compute(data.data(), data.size(), "R");
	return hashes.internal_string();
}

// Each test writes files below roms/ and audits against them; a system's files are found in a
// directory or a zip archive bearing its name.
class auditor_test : public fetest::temp_tree
{
protected:
	void SetUp() override
	{
		temp_tree::SetUp();
		options.set_value("rompath", path("roms"), emu_options::PRIORITY_CMDLINE);
	}

	// audits one system of the set
	media_auditor::summary audit_system(const char *name, const char *validation = "R")
	{
		// The enumerator is limited to one name and has to be moved onto that system with next()
		// before the audit can use it.
		drivlist = std::make_unique<driver_enumerator>(options, name);
		EXPECT_TRUE(drivlist->next()) << name;
		auditor = std::make_unique<media_auditor>(*drivlist);
		return auditor->audit_media(validation);
	}

	// Reports on the records of the latest audit, so audit_system must have run first; until then
	// auditor is null. A null name drops the prefix from each line.
	std::string lines(const char *name) const
	{
		std::ostringstream out;
		auditor->summarize(name, &out);
		return out.str();
	}

	void write_bytes(const std::string &rel, const std::vector<std::uint8_t> &bytes) const
	{
		write(rel, std::string(bytes.begin(), bytes.end()));
	}

	fetest::capture messages;
	emu_options options;
	// Declared before auditor, so it is destroyed after the auditor built on it.
	std::unique_ptr<driver_enumerator> drivlist;
	std::unique_ptr<media_auditor> auditor;
};

// Calls compute_status directly, without files on disk. Several rows meet two conditions at once
// to fix the order of the checks: a missing optional file with "!" must give NOT_FOUND_NODUMP
// rather than NOT_FOUND_OPTIONAL, and a found file with "!" must give FOUND_NODUMP although its
// CRC differs.
TEST(AuditStatus, FirstMatchWins)
{
	const std::string data = "sixteen bytes!!!";
	const std::string other = "sixteen bytes???";
	struct row { const char *what; const char *flags; std::uint32_t romflags; bool found; std::string file; substatus expected; };
	const row rows[] = {
		{ "wrong length, right CRC", "", 0, true, data + "x", substatus::FOUND_WRONG_LENGTH },
		{ "no good dump known", "!", 0, true, other, substatus::FOUND_NODUMP },
		{ "good", "", 0, true, data, substatus::GOOD },
		{ "matching bad dump", "^", 0, true, data, substatus::GOOD_NEEDS_REDUMP },
		{ "other CRC", "", 0, true, other, substatus::FOUND_BAD_CHECKSUM },
		{ "missing", "", 0, false, "", substatus::NOT_FOUND },
		{ "missing, no good dump", "!", 0, false, "", substatus::NOT_FOUND_NODUMP },
		{ "missing optional", "", ROM_OPTIONAL, false, "", substatus::NOT_FOUND_OPTIONAL },
		{ "missing optional without a dump", "!", ROM_OPTIONAL, false, "", substatus::NOT_FOUND_NODUMP },
	};
	for (const row &r : rows)
	{
		audtest::rom_table table;
		table.region("maincpu", 0x100).file("a.bin", data, r.flags, r.romflags);
		// The vector has to outlive rom and the record, since rom refers to an element inside it.
		const std::vector<rom_entry> entries = rom_build_entries(table.entries());
		const rom_entry &rom = *rom_first_file(rom_first_region(entries.data()));
		media_auditor::audit_record record(rom, media_auditor::media_type::ROM);
		EXPECT_EQ(record.expected_length(), 16U);
		if (r.found)
		{
			util::hash_collection hashes;
			// Only the CRC is computed, so it alone decides the rows whose length matches. The 17
			// bytes of data + "x" fail on length against the expected 16 before any hash counts.
			hashes.compute(r.file.data(), r.file.size(), "R");
			record.set_actual(hashes, r.file.size());
		}
		media_auditor::compute_status(record, rom, r.found);
		EXPECT_EQ(record.substatus(), r.expected) << r.what;
	}
}

TEST(AuditStatus, SummaryOfRecords)
{
	audtest::rom_table table;
	table.region("maincpu", 0x100).file("a.bin", "x");
	const std::vector<rom_entry> entries = rom_build_entries(table.entries());
	const rom_entry &rom = *rom_first_file(rom_first_region(entries.data()));
	// Every record gets the status GOOD whatever its substatus, which shows that the summary is
	// drawn from the substatus.
	const auto with = [&rom] (std::initializer_list<substatus> statuses)
	{
		std::vector<media_auditor::audit_record> records;
		for (substatus s : statuses)
			records.emplace_back(rom, media_auditor::media_type::ROM).set_status(media_auditor::audit_record::audit_status::GOOD, s);
		return media_auditor::summarize_records(records);
	};
	EXPECT_EQ(with({ }), media_auditor::NONE_NEEDED);
	EXPECT_EQ(with({ substatus::GOOD, substatus::GOOD }), media_auditor::CORRECT);
	for (substatus s : { substatus::GOOD_NEEDS_REDUMP, substatus::FOUND_NODUMP, substatus::NOT_FOUND_NODUMP, substatus::NOT_FOUND_OPTIONAL })
		EXPECT_EQ(with({ substatus::GOOD, s }), media_auditor::BEST_AVAILABLE) << int(s);
	// The failing record sits between two better ones, so a summary that looked just at the first
	// or the last record would not pass.
	for (substatus s : { substatus::FOUND_BAD_CHECKSUM, substatus::FOUND_WRONG_LENGTH, substatus::NOT_FOUND, substatus::UNVERIFIED })
		EXPECT_EQ(with({ substatus::GOOD_NEEDS_REDUMP, s, substatus::GOOD }), media_auditor::INCORRECT) << int(s);
}

TEST_F(auditor_test, SystemsAndTheirAncestors)
{
	audtest::system_entry nothing("aud_none");
	audtest::system_entry alone("aud_alone");
	alone.roms.region("maincpu", 0x100).file("own.rom", OWN);
	audtest::system_entry parent("aud_parent");
	parent.roms.region("maincpu", 0x100).file("shared.rom", SHARED);
	audtest::system_entry sharer("aud_sharer", "aud_parent");
	sharer.roms.region("maincpu", 0x100).file("shared.rom", SHARED);
	audtest::system_entry clone("aud_clone", "aud_parent");
	clone.roms.region("maincpu", 0x100).file("shared.rom", SHARED).file("own.rom", OWN);
	// The list copies the entries, so their tables must be complete here; rows added to the local
	// objects later would not reach the set.
	const audtest::system_set set({ nothing, alone, parent, sharer, clone });

	EXPECT_EQ(audit_system("aud_none"), media_auditor::NONE_NEEDED);
	EXPECT_EQ(lines("aud_none"), "");

	// its only ROM missing and no ancestors: the set is not there at all
	EXPECT_EQ(audit_system("aud_alone"), media_auditor::NOTFOUND);
	// A NOTFOUND result leaves no records behind, which is why summarize then answers NONE_NEEDED
	// and prints nothing.
	EXPECT_TRUE(auditor->records().empty());
	EXPECT_EQ(auditor->summarize("aud_alone", nullptr), media_auditor::NONE_NEEDED);
	EXPECT_EQ(lines("aud_alone"), "");

	// a clone holding only its parent's file, present
	write("roms/aud_parent/shared.rom", SHARED);
	// Nothing exists under aud_sharer itself; the file is found in the parent's directory. As this
	// system has no file of its own, the shared one is enough for CORRECT.
	EXPECT_EQ(audit_system("aud_sharer"), media_auditor::CORRECT);
	ASSERT_EQ(auditor->records().size(), 1U);
	// The record names the ancestor by the address of its type, so the expected value is taken
	// from the same table entry the audit sees.
	EXPECT_EQ(auditor->records()[0].shared_device(), &driver_list::driver(std::size_t(driver_list::find("aud_parent"))).type);

	// one with the parent's file but missing its own
	EXPECT_EQ(audit_system("aud_clone"), media_auditor::NOTFOUND);

	// its own file there, the parent's missing: that line names the parent
	std::filesystem::remove(root / "roms/aud_parent/shared.rom");
	// One file of its own makes the clone count as present, so a missing shared file now gives
	// INCORRECT, where the shared file alone gave NOTFOUND.
	write("roms/aud_clone/own.rom", OWN);
	EXPECT_EQ(audit_system("aud_clone"), media_auditor::INCORRECT);
	// The name is padded to 12 characters: "aud_clone" has 9, so three spaces follow before the
	// colon.
	EXPECT_EQ(lines("aud_clone"), "aud_clone   : shared.rom (16 bytes) - NOT FOUND (aud_parent)\n");
	EXPECT_EQ(lines(nullptr), "shared.rom (16 bytes) - NOT FOUND (aud_parent)\n");
}

TEST_F(auditor_test, FilesFoundOrNot)
{
	const std::string data = "sixteen bytes!!!";
	audtest::system_entry sys("aud_files");
	// The rows give one outcome each, in the order the records are checked below. For sha.rom the
	// CRC and length fit the data but the SHA-1 is made up, so its result depends on the hash
	// types the audit is asked for.
	sys.roms.region("maincpu", 0x1000)
			.file("long.rom", data)
			.file("bad.rom", data)
			.rom("sha.rom", crc_only(data) + "S0123456789abcdef0123456789abcdef01234567", 16)
			.file("empty.rom", "e")
			.file("opt.rom", "optional", "", ROM_OPTIONAL)
			.file("zipped.rom", "in the archive");
	const audtest::system_set set({ sys });

	// Two extra bytes make 18 against the expected 16, while bad.rom below keeps the length and
	// differs only in content.
	write("roms/aud_files/long.rom", data + "!!");
	write("roms/aud_files/bad.rom", "sixteen bytes???");
	write("roms/aud_files/sha.rom", data);
	write("roms/aud_files/empty.rom", "");
	// a member of the system's archive under another name, by its CRC-32
	test::zip_writer zip;
	const std::string member = "in the archive";
	zip.members.push_back(audtest::zip_entry("other/name.bin", member));
	write_bytes("roms/aud_files.zip", zip.build());

	EXPECT_EQ(audit_system("aud_files"), media_auditor::INCORRECT);
	const auto &records = auditor->records();
	// Missing files keep their records too, in table order, and the indices below rely on that.
	ASSERT_EQ(records.size(), 6U);
	EXPECT_EQ(records[0].substatus(), substatus::FOUND_WRONG_LENGTH);
	EXPECT_EQ(records[1].substatus(), substatus::FOUND_BAD_CHECKSUM);
	// with CRC-32 only, the wrong SHA-1 is never computed
	EXPECT_EQ(records[2].substatus(), substatus::GOOD);
	EXPECT_EQ(records[3].substatus(), substatus::NOT_FOUND) << "an empty file counts as none";
	EXPECT_EQ(records[4].substatus(), substatus::NOT_FOUND_OPTIONAL);
	EXPECT_EQ(records[5].substatus(), substatus::GOOD);

	// The audit ran with "R", so the FOUND line holds just a CRC, while EXPECTED shows the hashes
	// of the definition. Good files such as sha.rom and zipped.rom print no line.
	util::hash_collection found;
	found.compute("sixteen bytes???", 16, "R");
	EXPECT_EQ(lines("aud_files"),
			"aud_files   : long.rom (16 bytes) - INCORRECT LENGTH: 18 bytes\n"
			"aud_files   : bad.rom (16 bytes) - INCORRECT CHECKSUM:\n"
			"EXPECTED: " + util::hash_collection(audtest::hashes_of(data)).macro_string() + "\n"
			"   FOUND: " + found.macro_string() + "\n"
			"aud_files   : empty.rom (1 bytes) - NOT FOUND\n"
			"aud_files   : opt.rom (8 bytes) - NOT FOUND BUT OPTIONAL\n");

	// with both hash types the SHA-1 counts
	EXPECT_EQ(audit_system("aud_files", "RS"), media_auditor::INCORRECT);
	// Read through auditor again, because the second audit replaced the object that the records
	// reference above belongs to.
	EXPECT_EQ(auditor->records()[2].substatus(), substatus::FOUND_BAD_CHECKSUM);
}

// The image's SHA-1 is made up rather than computed from its data, so a GOOD result shows that the
// audit compares the header's value and does not hash the contents.
TEST_F(auditor_test, DisksByTheirHeader)
{
	chdtest::v5_image image;
	image.data.assign(4096, 0x5a);
	image.codecs[0] = chdtest::tag("zlib");
	std::string hashes = "S";
	for (std::size_t i = 0; i < image.sha1.size(); i++)
	{
		// The bytes run 0x30, 0x31 and so on, which makes the expected text "S3031...".
		image.sha1[i] = std::uint8_t(0x30 + i);
		hashes += util::string_format("%02x", image.sha1[i]);
	}
	test::bytes disk = chdtest::write_v5(image).file;

	audtest::system_entry sys("aud_disks");
	// Disks are defined with length 0 and report an actual length of 0, so the hash alone decides.
	// Each name is looked up with ".chd" added.
	sys.roms.disk_region("cd").rom("good", hashes, 0)
			.rom("zeros", "S0000000000000000000000000000000000000000", 0, DISK_READONLY)
			.rom("absent", hashes, 0);
	const audtest::system_set set({ sys });

	write_bytes("roms/aud_disks/good.chd", disk);
	// the same disk with an all-zero SHA-1 in its header
	test::bytes zeroed = disk;
	// Overwrites the 20 bytes from offset 84 up to 103 and leaves the rest of the image as it was.
	std::fill(zeroed.begin() + 84, zeroed.begin() + 104, 0);
	write_bytes("roms/aud_disks/zeros.chd", zeroed);

	EXPECT_EQ(audit_system("aud_disks"), media_auditor::INCORRECT);
	const auto &records = auditor->records();
	ASSERT_EQ(records.size(), 3U);
	EXPECT_EQ(records[0].type(), media_auditor::media_type::DISK);
	EXPECT_EQ(records[0].substatus(), substatus::GOOD);
	EXPECT_EQ(records[0].actual_length(), 0U);
	EXPECT_EQ(records[1].substatus(), substatus::FOUND_BAD_CHECKSUM);
	// An all-zero SHA-1 in the header counts as no hash at all, so it does not even match a
	// definition made of zeros.
	EXPECT_EQ(records[1].actual_hashes().hash_types(), "");
	EXPECT_EQ(records[2].substatus(), substatus::NOT_FOUND);
}

TEST_F(auditor_test, OneDevice)
{
	audtest::rom_table roms;
	roms.region("mcu", 0x100).file("mcu.bin", "device firmware").file("nodump.bin", "x", "!");
	// Declared before config, so the type outlives the device created from it.
	const audtest::rom_device_type type("aud_dev", "Audit Test Device", roms);

	emu_options empty_options;
	empty_options.set_value("rompath", path("roms"), emu_options::PRIORITY_CMDLINE);
	machine_config config(driver____empty, empty_options);
	device_t *device;
	{
		// The token keeps the configuration step open while the device is added, and the braces
		// end the step before the audit.
		const machine_config::token step(config.begin_configuration(config.root_device()));
		device = config.device_add("_tmp", type.type(), 0);
	}
	// Never advanced with next(): audit_device works on the device it is given, not on a current
	// system.
	driver_enumerator all(empty_options);
	media_auditor device_auditor(all);

	// nothing found of what it needs
	EXPECT_EQ(device_auditor.audit_device(*device, "R"), media_auditor::NOTFOUND);
	EXPECT_TRUE(device_auditor.records().empty());

	// The directory carries the type's short name, not the device's tag "_tmp".
	write("roms/aud_dev/mcu.bin", "device firmware");
	// With the needed file present, the one missing file has no known good dump, so nothing better
	// can be had and the result is BEST_AVAILABLE.
	EXPECT_EQ(device_auditor.audit_device(*device, "R"), media_auditor::BEST_AVAILABLE);
	ASSERT_EQ(device_auditor.records().size(), 2U);
	EXPECT_EQ(device_auditor.records()[1].substatus(), substatus::NOT_FOUND_NODUMP);
	std::ostringstream out;
	device_auditor.summarize("aud_dev", &out);
	EXPECT_EQ(out.str(), "aud_dev     : nodump.bin (1 bytes) - NOT FOUND - NO GOOD DUMP KNOWN\n");
}

} // anonymous namespace
