// The 68000 core against qemu-user's 68000 emulation: generated single
// instructions from a fixed seed, compared register for register.
#include "devices/cpu/m68k/diff/diff_run.h"

#include <gtest/gtest.h>

#include <fstream>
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

bool have_qemu()
{
	return !std::string(M68K_QEMU).empty();
}

#define REQUIRE_QEMU()                                                                                               \
	if (!have_qemu())                                                                                                \
	GTEST_SKIP() << "qemu-m68k was not found when the build was configured: install the Debian package qemu-user "  \
					"(tools/packages.txt) and configure again"

TEST_F(M68kDiff, GeneratedCasesMatchTheReference)
{
	REQUIRE_QEMU();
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

	REQUIRE_QEMU();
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
	REQUIRE_QEMU();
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
