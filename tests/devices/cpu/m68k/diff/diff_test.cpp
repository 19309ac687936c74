// The 68000 core against qemu-user's 68000 emulation: generated single
// instructions from a fixed seed, compared register for register.
#include "devices/cpu/m68k/diff/diff_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

using namespace m68kdiff;

const tools reference_tools{ M68K_AS, M68K_LD, M68K_QEMU };

class M68kDiff : public ::testing::Test
{
protected:
	void SetUp() override
	{
		dir = make_work_dir();
		ASSERT_FALSE(dir.empty()) << "cannot make a work directory";
	}
	void TearDown() override
	{
		if (!dir.empty())
			remove_dir(dir);
	}
	std::string dir;
};

TEST_F(M68kDiff, GeneratedCasesMatchTheReference)
{
	constexpr unsigned wanted = 20000;
	generator g(1);
	unsigned done = 0, mismatched = 0, batches = 0;
	while (done < wanted)
	{
		const std::vector<test_case> cases = g.batch(done, 300);
		ASSERT_FALSE(cases.empty());
		const batch_report r = run_batch(reference_tools, dir, cases, 3);
		ASSERT_TRUE(r.failure.empty()) << r.failure;
		for (const std::string &m : r.messages)
			ADD_FAILURE() << m;
		mismatched += r.mismatched;
		done += r.compared;
		batches++;
		if (mismatched > 30)
			break;
	}
	EXPECT_EQ(mismatched, 0u) << "of " << done << " cases in " << batches << " batches";
	RecordProperty("cases", int(done));
}

// A reference that fails or stops early is a failure naming the case.
TEST_F(M68kDiff, ReferenceEndingEarlyFailsTheBatch)
{
	generator g(7);
	const std::vector<test_case> cases = g.batch(100, 5);
	ASSERT_EQ(cases.size(), 5u);

	tools t = reference_tools;
	t.qemu = "/bin/false";
	batch_report r = run_batch(t, dir, cases, 3);
	EXPECT_NE(r.failure.find("case 100"), std::string::npos) << r.failure;
	EXPECT_NE(r.failure.find("exit status 1"), std::string::npos) << r.failure;

	t.qemu = dir + "/no-such-emulator";
	r = run_batch(t, dir, cases, 3);
	EXPECT_NE(r.failure.find("could not start"), std::string::npos) << r.failure;

	// Two blocks and a half, then the end.
	const std::string script = dir + "/short-reference";
	std::ofstream(script) << "#!/bin/sh\n\"" << M68K_QEMU << "\" \"$@\" | head -c " << (2 * block_size + 10) << "\n";
	chmod(script.c_str(), 0755);
	t.qemu = script;
	r = run_batch(t, dir, cases, 3);
	EXPECT_EQ(r.compared, 2u);
	EXPECT_NE(r.failure.find("reference gave no block for case 102"), std::string::npos) << r.failure;
}

// A reference block that differs in one register is reported with the
// case, its words and the field.
TEST_F(M68kDiff, DifferingBlockIsReported)
{
	generator g(7);
	const std::vector<test_case> cases = g.batch(0, 4);
	ASSERT_EQ(cases.size(), 4u);
	// Flips the low byte of D3 in the second block.
	const std::string script = dir + "/bent-reference";
	std::ofstream(script) << "#!/bin/sh\n\"" << M68K_QEMU << "\" \"$@\" | perl -e 'binmode STDIN; binmode STDOUT; "
		"local $/; my $d = <STDIN>; substr($d, " << (block_size + 8 + 4 * 3 + 3) << ", 1) ^= \"\\x01\"; print $d'\n";
	chmod(script.c_str(), 0755);
	tools t = reference_tools;
	t.qemu = script;
	const batch_report r = run_batch(t, dir, cases, 3);
	EXPECT_TRUE(r.failure.empty()) << r.failure;
	EXPECT_EQ(r.compared, 4u);
	EXPECT_EQ(r.mismatched, 1u);
	ASSERT_EQ(r.messages.size(), 1u);
	EXPECT_EQ(r.messages[0].rfind("case 1: " + cases[1].text, 0), 0u) << r.messages[0];
	EXPECT_NE(r.messages[0].find(" D3(ours"), std::string::npos) << r.messages[0];
}

// The core's side checks the generator: an operand moved out of the data
// area is named with its case, before any comparison.
TEST_F(M68kDiff, OperandOutsideTheDataAreaIsCaught)
{
	generator g(7);
	std::vector<test_case> cases = g.batch(0, 60);
	std::size_t i = 0;
	while (i < cases.size() && (cases[i].text.find("(A") == std::string::npos || cases[i].text.rfind("LEA", 0) == 0 ||
				cases[i].text.rfind("PEA", 0) == 0 || cases[i].text.find("PC") != std::string::npos))
		i++;
	ASSERT_LT(i, cases.size());
	for (unsigned r = 8; r < 16; r++)
		cases[i].init.r[r] += 0x100;
	const std::string src = dir + "/moved.s";
	std::ofstream(src) << batch_source(cases);
	// Assembled and linked the way the batch runner does it.
	const std::string obj = dir + "/moved.o", elf = dir + "/moved.elf", lds = dir + "/moved.ld";
	std::ofstream(lds) << linker_script();
	ASSERT_EQ(std::system((std::string(M68K_AS) + " -m68000 -o " + obj + " " + src).c_str()), 0);
	ASSERT_EQ(std::system((std::string(M68K_LD) + " -T " + lds + " --no-warn-rwx-segments -o " + elf + " " + obj).c_str()), 0);
	std::ifstream f(elf, std::ios::binary);
	const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
	std::vector<std::uint8_t> image;
	std::uint32_t entry = 0;
	std::string error;
	ASSERT_TRUE(load_elf(file, image, entry, error)) << error;
	const std::vector<std::uint8_t> blocks = run_core(image, entry, cases, error);
	EXPECT_NE(error.find("case " + std::to_string(i) + " (" + cases[i].text + ") accessed"), std::string::npos) << error;
	EXPECT_NE(error.find("outside the data area"), std::string::npos) << error;
	EXPECT_LE(blocks.size(), (i + 1) * block_size);
}

// Malformed linker output is an error, not a crash.
TEST(M68kDiffElf, MalformedFilesAreRefused)
{
	std::vector<std::uint8_t> image;
	std::uint32_t entry = 0;
	std::string error;
	EXPECT_FALSE(load_elf({}, image, entry, error));
	std::vector<std::uint8_t> f(52, 0);
	std::memcpy(f.data(), "\x7f" "ELF\x01\x02", 6);
	f[19] = 4;                       // m68k
	f[28] = 0x7f;                    // program headers far outside
	f[43] = 32;
	f[45] = 1;
	EXPECT_FALSE(load_elf(f, image, entry, error));
	EXPECT_EQ(error, "program headers outside the file");
	f[28] = 0;
	f[31] = 52;
	f.resize(52 + 32, 0);
	f[52 + 3] = 1;                   // PT_LOAD
	f[52 + 9] = 0x01;                // at 0x10000
	f[52 + 16] = 0x10;               // file size far beyond the file
	f[52 + 20] = 0x10;
	EXPECT_FALSE(load_elf(f, image, entry, error));
	EXPECT_EQ(error, "a segment lies outside the file or the test memory");
}

// The generator's own promises: memory operands in the data area and code
// below it, for any seed.
TEST(M68kDiffGenerator, LayoutStaysInItsRegions)
{
	for (std::uint64_t seed : { 1u, 2u, 99u })
	{
		generator g(seed);
		const std::vector<test_case> cases = g.batch(0, 1000);
		ASSERT_GT(cases.size(), 100u);
		std::uint32_t last_end = cases_start;
		for (const test_case &c : cases)
		{
			EXPECT_GE(c.start, last_end) << c.number;
			EXPECT_LE(c.end, cases_limit) << c.number;
			EXPECT_EQ(c.insn % 2, 0u);
			EXPECT_EQ(c.init.r[15] % 2, 0u) << c.number << " " << c.text;
			if (c.taken)
			{
				EXPECT_EQ(c.taken % 2, 0u) << c.text;
			}
			if (c.words[0] >> 12 == 6 && (c.words[0] & 0xff) != 0) // Bcc.B
			{
				EXPECT_NE(c.words[0] & 0xff, 0xffu) << c.text;
			}
			last_end = c.end;
		}
		EXPECT_LE(init_base + cases.size() * init_size, image_limit);
	}
}

} // namespace
