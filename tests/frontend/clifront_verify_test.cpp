// The verification verbs and file identification through
// cli_frontend::execute, on test systems and device types with ROMs of the
// tests' own bytes and the CD-i systems' software list.
#include "frontend/clifront.h"

#include "audit_fixture.h"
#include "clifront_fixture.h"

#include "util/archive/archive_test_writers.h"
#include "util/disc/chd_writer.h"

#include "emu/machine/machine_config.h"
#include "emu/media/softlist_dev.h"
#include "util/hash_collection.h"
#include "util/jedparse.h"
#include "util/text/strformat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Adds to the verb fixture what the audit tests share: runs pointed at the test's own ROM and hash
// folders, and helpers to write binary files and search texts.
class verify_verbs : public fetest::verbs
{
protected:
	int verb(std::vector<std::string> arguments)
	{
		// The paths go in front, so the verb and its own arguments stay together at the end of the
		// command line.
		arguments.insert(arguments.begin(), { "-rompath", path("roms"), "-hashpath", path("hash") });
		return run(std::move(arguments));
	}

	void write_bytes(const std::string &rel, const std::vector<std::uint8_t> &bytes) const
	{
		// Building the string from a pair of iterators keeps zero bytes, which a conversion
		// through a C string would cut off at.
		write(rel, std::string(bytes.begin(), bytes.end()));
	}

	bool has(const std::string &text, const std::string &part) const { return text.find(part) != std::string::npos; }
};

// Wraps the given entries in a list named cdi, the name the CD-i systems look up. Without entries
// the result is still a well-formed list, which the test of the empty list relies on.
std::string software_list(const std::string &items)
{
	return "<?xml version=\"1.0\"?>\n<softwarelist name=\"cdi\" description=\"Test CD-i\">\n" + items + "</softwarelist>\n";
}

std::string rom_item(const std::string &name, const std::string &file, const std::string &data)
{
	// The checksums are computed from the data passed in, so the entry audits as good exactly when
	// the file on disk holds these bytes.
	util::hash_collection hashes;
	hashes.compute(data.data(), data.size());
	return util::string_format(
			"\t<software name=\"%s\">\n\t\t<description>Item %s</description>\n\t\t<year>1992</year>\n\t\t<publisher>P</publisher>\n"
			"\t\t<part name=\"cdrom\" interface=\"cdi_cdrom\">\n\t\t\t<dataarea name=\"rom\" size=\"%d\">\n"
			"\t\t\t\t<rom name=\"%s\" size=\"%d\" %s/>\n\t\t\t</dataarea>\n\t\t</part>\n\t</software>\n",
			name, name, data.size(), file, data.size(), hashes.attribute_string());
}

TEST_F(verify_verbs, RomSets)
{
	audtest::system_entry nothing("aud_vnone");
	audtest::system_entry parent("aud_vparent");
	parent.roms.region("maincpu", 0x100).file("p.rom", "the parent's rom");
	audtest::system_entry clone("aud_vclone", "aud_vparent");
	// The clone names the parent's ROM again with the same contents. That makes it shared, and
	// lets the audit accept it from the parent's folder.
	clone.roms.region("maincpu", 0x100).file("p.rom", "the parent's rom").file("c.rom", "the clone's rom");
	audtest::system_entry bad("aud_vbad");
	bad.roms.region("maincpu", 0x100).file("b.rom", "expected bytes");
	// The set is a named local so that the systems can be found by every run in this test; a
	// temporary would be gone at the end of its statement.
	const audtest::system_set set({ nothing, parent, clone, bad });

	EXPECT_EQ(verb({ "-verifyroms", "cdimono1" }), 2);
	EXPECT_EQ(info(), "");
	EXPECT_TRUE(has(error(), "romset \"cdimono1\" not found!\n")) << error();

	write("roms/aud_vparent/p.rom", "the parent's rom");
	// The clone's folder gets only its own ROM. The good verdict below therefore proves that p.rom
	// was found in the parent's folder, and the verdict line shows the parent in brackets.
	write("roms/aud_vclone/c.rom", "the clone's rom");
	EXPECT_EQ(verb({ "-verifyroms", "aud_vclone" }), 0) << error();
	EXPECT_EQ(info(), "romset aud_vclone [aud_vparent] is good\n1 romsets found, 1 were OK.\n");

	// the "not found" verdict is for a single pattern only
	EXPECT_EQ(verb({ "-verifyroms", "cdimono1", "cdimono2" }), 0) << error();
	EXPECT_EQ(info(), "0 romsets found, 0 were OK.\n");
	EXPECT_EQ(verb({ "-verifyroms", "cdimono1", "nomatch" }), 5);
	EXPECT_TRUE(has(error(), "No matching systems found for 'nomatch'"));

	// These bytes are as many as the expected ones, 14, so the size agrees and the checksum alone
	// gives the file away.
	write("roms/aud_vbad/b.rom", "other bytes!!!");
	EXPECT_EQ(verb({ "-verifyroms", "aud_vbad" }), 2);
	EXPECT_TRUE(has(info(), "aud_vbad    : b.rom (14 bytes) - INCORRECT CHECKSUM:\nEXPECTED: CRC(")) << info();
	EXPECT_TRUE(info().ends_with("romset aud_vbad is bad\n")) << info();
	// The summary follows the result: it goes to the error channel with code 2 when a set is bad,
	// and to the info channel when all sets found are good.
	EXPECT_TRUE(has(error(), "1 romsets found, 0 were OK.\n")) << error();

	// everything: systems needing nothing are shown, device types so are not
	EXPECT_EQ(verb({ "-verifyroms" }), 2);
	const std::string all = info();
	EXPECT_TRUE(has(all, "romset aud_vnone is best available\n")) << all;
	EXPECT_TRUE(has(all, "romset aud_vparent is good\n"));
	EXPECT_FALSE(has(all, "romset scc68070 ")) << all;
	// A system with none of its ROMs present is passed over in a full run. Asked for by name, the
	// same system was an error at the start of this test.
	EXPECT_FALSE(has(all, "romset cdimono1 "));
	// device types that need only undumped images are the best available too
	EXPECT_TRUE(has(all, "m68hc705c8a : bootstrap.bin (240 bytes) - NOT FOUND - NO GOOD DUMP KNOWN\nromset m68hc705c8a is best available\n")) << all;
	// The number of device types depends on what is linked in, so the verdict lines are counted
	// instead of being fixed here. The first search has no leading line end, since a verdict may
	// open the output; the later ones need it to skip other uses of the word.
	std::size_t verdicts = 0;
	for (std::size_t at = all.find("romset "); at != std::string::npos; at = all.find("\nromset ", at + 1))
		verdicts++;
	// One less than the verdicts, because aud_vbad is the single bad set; those that are best
	// available count as OK.
	EXPECT_TRUE(has(error(), util::string_format("%u romsets found, %u were OK.\n", verdicts, verdicts - 1))) << error() << all;
}

TEST_F(verify_verbs, SoftwareLists)
{
	audtest::system_entry compat("aud_vcompat");
	// The system carries the same list name as the CD-i systems but as a compatible list. The kind
	// is thus the one difference that decides whether -verifysoftware takes the list up.
	compat.devices = [] (machine_config &config, device_t &)
	{
		software_list_device &list = *config.device_add("list", SOFTWARE_LIST, 0);
		list.set_list_name("cdi");
		list.set_list_type(software_list_kind::compatible);
	};
	const audtest::system_set set({ compat });

	write("hash/cdi.xml", software_list(rom_item("good", "g.bin", "good software") + rom_item("bad", "b.bin", "bad software")));
	write("roms/cdi/good/g.bin", "good software");
	// The same 12 bytes as the good data but for the last one, so the size check passes and the
	// report has to come from the checksum.
	write("roms/cdi/bad/b.bin", "bad softwarX");

	// four systems carry the list: it is audited once
	EXPECT_EQ(verb({ "-verifysoftware", "cdi*" }), 2);
	// The report keeps the order of the list, and the details of a bad item come before its
	// verdict. The checksums are computed here, not written out, so the texts above can be changed
	// freely.
	EXPECT_EQ(info(),
			"romset cdi:good is good\n"
			"cdi:bad     : b.bin (12 bytes) - INCORRECT CHECKSUM:\n"
			"EXPECTED: " + util::hash_collection(audtest::hashes_of("bad software")).macro_string() + "\n"
			"   FOUND: " + [] { util::hash_collection h; h.compute("bad softwarX", 12, "R"); return h.macro_string(); }() + "\n"
			"romset cdi:bad is bad\n");
	EXPECT_TRUE(has(error(), "2 romsets found in 1 software lists, 1 were OK.\n")) << error();

	write("roms/cdi/bad/b.bin", "bad software");
	EXPECT_EQ(verb({ "-verifysoftware", "cdimono1" }), 0) << error();
	// With everything good the summary moves to the info channel and is worded a little
	// differently: "2 romsets were OK" against "1 were OK" on failure.
	EXPECT_TRUE(info().ends_with("2 romsets found in 1 software lists, 2 romsets were OK.\n")) << info();

	// compatible lists are not the system's own
	EXPECT_EQ(verb({ "-verifysoftware", "aud_vcompat" }), 2);
	EXPECT_TRUE(has(error(), "romset \"aud_vcompat\" has no software entries defined!\n")) << error();
	EXPECT_EQ(verb({ "-verifysoftware", "nomat*" }), 5);

	// by list name: either kind
	EXPECT_EQ(verb({ "-verifysoftlist", "cd?" }), 0) << error();
	EXPECT_TRUE(info().ends_with("2 romsets found in 1 software lists, 2 romsets were OK.\n")) << info();
	EXPECT_EQ(verb({ "-verifysoftlist", "nomatch" }), 5);
	EXPECT_TRUE(has(error(), "No matching software lists found for 'nomatch'")) << error();
	// The list is still found by its name, but it no longer has an entry to audit, so the result
	// is the same as for a name that matches no list.
	write("hash/cdi.xml", software_list(""));
	EXPECT_EQ(verb({ "-vlist", "cdi" }), 5) << "a list without entries is not counted";
}

// The bytes each test file holds.
const std::string SYSDATA = "a system rom";
const std::string DEVDATA = "a device rom";
// Declared by both the test system and the test device, so that one file gives two matches.
const std::string TWICE = "in two places";
// Declared as an undumped ROM: a file with these contents must not be reported as a match.
const std::string NODUMP = "never dumped";
// It has the start and end characters of a JEDEC file but no asterisk to close a field, so it does
// not parse as a fuse map and has to be matched by its raw bytes.
const std::string BROKEN_JED = "\x02 no closing star\n\x03";

std::string fuse_text(jed_data &map)
{
	// The first call has no buffer and just returns the length needed; the second fills a string
	// of that size.
	std::string text(jed_output(map, nullptr, 0), '\0');
	jed_output(map, text.data(), text.size());
	return text;
}

// Sets up one system, one device type and one software list whose contents overlap on purpose, so
// that each way of matching a file has something to find.
class identify_test : public verify_verbs
{
protected:
	void SetUp() override
	{
		// The base comes first, because the list file below is written through its helpers.
		verify_verbs::SetUp();

		auto map = std::make_unique<jed_data>();
		map->numfuses = 40;
		map->fusemap[1] = 0xa5;
		jed_text = fuse_text(*map);
		// The system's ROM holds the packed form, while the test later offers the text form of the
		// same map. A match is possible only if the identifier converts the text before it
		// computes the checksum.
		std::vector<std::uint8_t> packed(jedbin_output(*map, nullptr, 0));
		jedbin_output(*map, packed.data(), packed.size());
		const std::string packed_text(packed.begin(), packed.end());

		audtest::rom_table devroms;
		devroms.region("mcu", 0x100).file("dev.rom", DEVDATA).file("twice.dev", TWICE);
		device = std::make_unique<audtest::rom_device_type>("aud_idev", "Identify Test Device", devroms);

		audtest::system_entry sys("aud_ident");
		sys.fullname = "Identify Test";
		// The third argument sets the dump state: "^" leads to the "(BAD)" mark in the match line,
		// and "!" to no match at all.
		sys.roms.region("maincpu", 0x100)
				.file("sys.rom", SYSDATA)
				.file("twice.rom", TWICE, "^")
				.file("nodump.rom", NODUMP, "!")
				.file("fuses.bin", packed_text)
				.file("broken.bin", BROKEN_JED);
		systems = std::make_unique<audtest::system_set>(std::vector<audtest::system_entry>{ sys });

		// a compressed disk the list names, and an uncompressed one
		chdtest::v5_image image;
		image.data.assign(4096, 0x42);
		image.codecs[0] = chdtest::tag("zlib");
		std::string sha1;
		for (std::size_t i = 0; i < image.sha1.size(); i++)
		{
			// A made-up hash, a0a1a2 up to b3, which is not that of the data. Since the list entry
			// carries the same digits, a match shows that the hash stored in the image is used and
			// the contents are not hashed again.
			image.sha1[i] = std::uint8_t(0xa0 + i);
			sha1 += util::string_format("%02x", image.sha1[i]);
		}
		compressed = chdtest::write_v5(image).file;
		// The same image with no codec is uncompressed. Its hash still agrees with the list entry,
		// so the different verdict comes from the image being writeable and not from a mismatch.
		// The compressed form has to be written before this line changes the codec.
		image.codecs[0] = 0;
		writeable = chdtest::write_v5(image).file;
		write("hash/cdi.xml", software_list(
				"\t<software name=\"disc1\">\n\t\t<description>Disc One</description>\n\t\t<year>1992</year>\n\t\t<publisher>P</publisher>\n"
				"\t\t<part name=\"cdrom\" interface=\"cdi_cdrom\">\n\t\t\t<diskarea name=\"cdrom\">\n"
				"\t\t\t\t<disk name=\"disc\" sha1=\"" + sha1 + "\"/>\n\t\t\t</diskarea>\n\t\t</part>\n\t</software>\n"));
	}

	void TearDown() override
	{
		// The reverse of the order in SetUp. The resets are explicit because members would
		// otherwise be destroyed after TearDown, when the base has already been taken down.
		systems.reset();
		device.reset();
		verify_verbs::TearDown();
	}

	int identify(const std::string &rel)
	{
		// Runs the verb on one path, checks the line that announces it and keeps the remaining
		// output in found, so that the tests compare result lines without the folder of the test.
		const int code = verb({ "-romident", path(rel) });
		const std::string lead = "Identifying " + path(rel) + "....\n";
		EXPECT_EQ(info().rfind(lead, 0), 0U) << info();
		// The minimum guards against output shorter than the announcement, where substr would
		// throw and hide the failed check above.
		found = info().substr(std::min(lead.size(), info().size()));
		return code;
	}

	std::unique_ptr<audtest::rom_device_type> device;
	std::unique_ptr<audtest::system_set> systems;
	std::string jed_text;
	std::vector<std::uint8_t> compressed, writeable;
	std::string found;
};

TEST_F(identify_test, OneFileEach)
{
	const std::string sys_line = "= sys.rom               aud_ident   Identify Test\n";
	struct row { const char *file; std::string data; std::string lines; int code; const char *message = ""; };
	// The codes tell the outcomes apart: 0 when the file matched, 9 when a ROM-like file or a
	// writeable disk image did not, and 7 when the file is no ROM or disk image at all.
	const row rows[] = {
		{ "s.bin", SYSDATA, "s.bin                " + sys_line, 0 },
		{ "d.bin", DEVDATA, "d.bin                = dev.rom               aud_idev    Identify Test Device (device)\n", 0 },
		// two matches: the second line lines up under the first
		{ "t.bin", TWICE, "t.bin                = (BAD) twice.rom             aud_ident   Identify Test\n"
				"                     = twice.dev             aud_idev    Identify Test Device (device)\n", 0 },
		{ "n.bin", NODUMP, "n.bin                NO MATCH\n", 9, "No roms matched.\n" },
		{ "e.bin", "", "e.bin                NO MATCH\n", 9 },
		// a fuse map by its packed form, a broken one by its text
		{ "map.jed", jed_text, "map.jed              = fuses.bin             aud_ident   Identify Test\n", 0 },
		{ "bad.jed", BROKEN_JED, "bad.jed              = broken.bin            aud_ident   Identify Test\n", 0 },
		{ "junk.chd", "not a disk image", "junk.chd             NOT A CHD\n", 7, "Out of 1 files, 0 matched, 1 are not roms.\n" },
		{ "disc.chd", std::string(compressed.begin(), compressed.end()), "disc.chd             = disc                  cdi:disc1   Disc One\n", 0 },
		{ "open.chd", std::string(writeable.begin(), writeable.end()), "open.chd             is a writeable CHD\n", 9 },
	};
	for (const row &r : rows)
	{
		write(std::string("one/") + r.file, r.data);
		EXPECT_EQ(identify(std::string("one/") + r.file), r.code) << r.file << "\n" << error();
		EXPECT_EQ(found, r.lines) << r.file;
		EXPECT_TRUE(has(error(), r.message)) << r.file << "\n" << error();
		std::filesystem::remove(root / "one" / r.file);
	}

	// A path that cannot be opened gives both its own message and the one for an empty result,
	// with code 2.
	EXPECT_EQ(identify("nothing/here.bin"), 2);
	EXPECT_TRUE(has(error(), path("nothing/here.bin") + ": error opening file\n")) << error();
	EXPECT_TRUE(has(error(), "No files found.\n"));
}

TEST_F(identify_test, FoldersAndArchives)
{
	write("dir/s.bin", SYSDATA);
	write("dir/none.bin", "matches nothing");
	write("dir/sub/d.bin", DEVDATA);
	test::zip_writer zip;
	// The result line shows the member's file name without its folder inside the archive: m.bin,
	// not d/m.bin.
	zip.members.push_back(audtest::zip_entry("d/m.bin", DEVDATA));
	zip.members.push_back(audtest::zip_entry("empty.bin", ""));
	// 4 GiB from 512 KiB of an unknown method is within what the reader
	// believes of a method (8192 times), so only the identifier's limit stops it
	test::zip_member huge = audtest::zip_entry("huge.bin", std::string(std::size_t(1) << 19, 'x'));
	huge.method = 99;
	// The plain 32-bit size field of a zip entry ends one short of 4 GiB, so this length needs the
	// 64-bit extension.
	huge.zip64 = true;
	// This is the largest size the reader still accepts here: 2^19 packed bytes times 8192, which
	// is 2^13, give 2^32.
	huge.uncompressed_length = std::uint64_t(1) << 32;
	zip.members.push_back(huge);
	write_bytes("dir/z.zip", zip.build());
	write("dir/broken.zip", "PK not really");

	// Code 8 stands for a mixed result, some files matched and some not.
	EXPECT_EQ(identify("dir"), 8);
	EXPECT_TRUE(has(found, "s.bin                " "= sys.rom")) << found;
	EXPECT_TRUE(has(found, "none.bin             NO MATCH\n"));
	EXPECT_TRUE(has(found, "m.bin                = dev.rom ")) << found;
	EXPECT_FALSE(has(found, "d.bin ")) << "subfolders are not entered";
	EXPECT_FALSE(has(found, "empty.bin"));
	// Three lines are expected, for s.bin, none.bin and m.bin. They are counted and searched for
	// one by one, not compared as one text, so the order in which the folder is read does not
	// matter.
	EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 3) << found;
	EXPECT_TRUE(has(error(), path("dir/z.zip") + "/huge.bin: file too large to decompress into memory\n")) << error();
	EXPECT_TRUE(has(error(), path("dir/broken.zip") + ": error opening archive\n")) << error();
	// The empty member, the one too large and the broken archive are not part of the total, so an
	// unreadable file does not count as an unmatched one.
	EXPECT_TRUE(has(error(), "Out of 3 files, 2 matched, 1 did not match.\n")) << error();

	std::filesystem::create_directories(root / "vacant");
	// An existing folder with nothing in it gives the same code as a path that does not exist.
	EXPECT_EQ(identify("vacant"), 2);
	EXPECT_EQ(found, "");
}

} // anonymous namespace
