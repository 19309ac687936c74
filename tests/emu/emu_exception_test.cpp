// Fatal errors and the checked-cast reports.
#include "emu/emu_exception.h"

#include "util/archive/archive_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace {

// Counts matches that may overlap, because each search resumes one character past the start of the
// previous match: "aa" in "aaa" gives 2. An empty needle matches at each position and at the end,
// so it gives text.size() + 1.
int count_of(const std::string &text, const std::string &needle)
{
	int count = 0;
	for (std::string::size_type pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1))
		count++;
	return count;
}

TEST(EmuFatalerror, WithoutExitCodeCallsBreakHookOnce)
{
	// The recorder has to be in place before the object is built, since constructing it is what
	// puts the message in the log; nothing is thrown here.
	test::log_recorder log;
	const emu_fatalerror err("Missing some required objects, unable to proceed");
	const std::string out = log.all();
	EXPECT_STREQ(err.what(), "Missing some required objects, unable to proceed");
	EXPECT_EQ(err.exitcode(), 0);
	EXPECT_EQ(count_of(out, "Missing some required objects, unable to proceed"), 1);
}

TEST(EmuFatalerror, WithExitCodeKeepsCodeAndSkipsBreakHook)
{
	testing::internal::CaptureStdout();
	// The first 7 is the exit code and the second feeds %d, so the two checks below cover separate
	// arguments.
	const emu_fatalerror err(7, "code %d of %s\n", 7, "text");
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(err.exitcode(), 7);
	EXPECT_STREQ(err.what(), "code 7 of text\n");
	EXPECT_TRUE(out.empty()) << out;
}

TEST(EmuFatalerror, FatalerrorThrowsAndKeepsTrailingNewline)
{
	testing::internal::CaptureStdout();
	try
	{
		fatalerror("Device '%s' did not register any state to save!\n", ":maincpu");
		// Reached only if the call returns normally; without it, a call that failed to throw would
		// pass unnoticed.
		FAIL() << "fatalerror returned";
	}
	catch (const emu_exception &e)
	{
		EXPECT_STREQ(e.what(), "Device ':maincpu' did not register any state to save!\n");
	}
	testing::internal::GetCapturedStdout();
}

TEST(EmuFatalerror, BadCastReport)
{
	testing::internal::CaptureStdout();
	try
	{
		report_bad_cast(typeid(int), typeid(double));
		FAIL() << "report_bad_cast returned";
	}
	catch (const emu_fatalerror &e)
	{
		// typeid names differ between compilers, so the expected text is assembled from the same
		// name() calls instead of being spelled out.
		const std::string expected = std::string("Error: bad downcast<> or device<>.  Tried to convert a ") +
				typeid(int).name() + " to a " + typeid(double).name() + ", which are incompatible.\n";
		EXPECT_EQ(std::string(e.what()), expected);
		EXPECT_EQ(e.exitcode(), 0);
	}
	testing::internal::GetCapturedStdout();
}

TEST(EmuFatalerror, SmallExceptionTypes)
{
	const tag_add_exception tagerr("bad:tag");
	EXPECT_STREQ(tagerr.tag(), "bad:tag");
	const device_missing_dependencies missing;
	EXPECT_NE(dynamic_cast<const emu_exception *>(&missing), nullptr);
}

} // anonymous namespace
