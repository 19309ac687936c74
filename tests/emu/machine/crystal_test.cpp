// Crystal values: the table search, its cache and the failure text.
#include "emu/emu_exception.h"
#include "emu/machine/crystal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

void forget_cache()
{
	XTAL::last_correct_value = -1.0;
}

TEST(Crystal, TableIsAscendingWithAnchors)
{
	for (int i = 1; i < XTAL::KNOWN_XTAL_COUNT; i++)
		ASSERT_LT(XTAL::known_xtals[i - 1], XTAL::known_xtals[i]) << i;
	const struct { int index; double hz; } anchors[] = {
		{ 0, 32'768 }, { 1, 38'400 }, { 2, 384'000 }, { 3, 400'000 }, { 4, 430'000 }, { 5, 455'000 },
		{ 11, 1'000'000 }, { 12, 1'008'000 }, { 256, 21'281'370 }, { 257, 21'300'000 }, { 322, 30'209'800 },
		{ 416, 100'000'000 }, { 417, 101'491'200 }, { 418, 105'561'000 }, { 419, 108'108'000 }, { 420, 200'000'000 },
	};
	for (const auto &a : anchors)
		EXPECT_EQ(XTAL::known_xtals[a.index], a.hz) << a.index;
}

TEST(Crystal, EveryTableValueIsFound)
{
	for (int i = 0; i < XTAL::KNOWN_XTAL_COUNT; i++)
	{
		forget_cache();
		EXPECT_TRUE(XTAL::validate(XTAL::known_xtals[i])) << i;
	}
}

TEST(Crystal, ValidityAndNeighbours)
{
	forget_cache();
	EXPECT_TRUE(XTAL::validate(30'000'000.0));
	forget_cache();
	EXPECT_TRUE(XTAL::validate(30'000'000.00000001));
	EXPECT_TRUE(XTAL::validate(4'000'000.0));

	EXPECT_FALSE(XTAL::validate(30'000'001.0));
	EXPECT_EQ(XTAL::xtal_error_low, 30'000'000.0);
	EXPECT_EQ(XTAL::xtal_error_high, 30'209'800.0);

	EXPECT_FALSE(XTAL::validate(1'000.0));
	EXPECT_EQ(XTAL::xtal_error_low, 0.0);
	EXPECT_EQ(XTAL::xtal_error_high, 32'768.0);

	EXPECT_FALSE(XTAL::validate(300'000'000.0));
	EXPECT_EQ(XTAL::xtal_error_low, 200'000'000.0);
	EXPECT_EQ(XTAL::xtal_error_high, 0.0);
}

TEST(Crystal, NeighboursBracketRandomValues)
{
	std::mt19937 rng(1234);
	std::uniform_real_distribution<double> dist(32'769.0, 199'999'999.0);
	for (int i = 0; i < 2000; i++)
	{
		const double value = double(std::uint64_t(dist(rng))) + 0.5;
		ASSERT_FALSE(XTAL::validate(value));
		ASSERT_LT(XTAL::xtal_error_low, value);
		ASSERT_GT(XTAL::xtal_error_high, value);
		int high = 0;
		while (XTAL::known_xtals[high] != XTAL::xtal_error_high)
			high++;
		ASSERT_EQ(XTAL::known_xtals[high - 1], XTAL::xtal_error_low) << value;
	}
}

TEST(Crystal, RepeatedValueUsesCache)
{
	forget_cache();
	const unsigned before = XTAL::table_searches;
	EXPECT_TRUE(XTAL::validate(30'209'800.0));
	EXPECT_TRUE(XTAL::validate(30'209'800.0));
	EXPECT_EQ(XTAL::table_searches - before, 1u);
}

std::string failure_text(const XTAL &xtal, const char *context)
{
	testing::internal::CaptureStdout();
	std::string result;
	try
	{
		xtal.validate(context);
	}
	catch (const emu_fatalerror &e)
	{
		result = e.what();
	}
	testing::internal::GetCapturedStdout();
	return result;
}

TEST(Crystal, FailureMessages)
{
	EXPECT_EQ(failure_text(XTAL(22'579'200), "Instantiating device maincpu"),
			"Unknown crystal value 22579200.  Did you mean 22579000 or 22656000? Context: Instantiating device maincpu\n\n");
	EXPECT_EQ(failure_text(XTAL(1'000), "low"), "Unknown crystal value 1000.  Did you mean 32768? Context: low\n\n");
	EXPECT_EQ(failure_text(XTAL(250'000'000), std::string("high").c_str()),
			"Unknown crystal value 250000000.  Did you mean 200000000? Context: high\n\n");
	// a known base divided down is fine
	EXPECT_EQ(failure_text(XTAL(30'000'000) / 2, "ok"), "");
}

TEST(Crystal, ClockValue)
{
	EXPECT_EQ((30_MHz_XTAL / 2).value(), 15'000'000u);
	EXPECT_EQ((XTAL(30'000'000) / 3).value(), 10'000'000u);
	EXPECT_EQ((2 * XTAL(3'579'545)).value(), 7'159'090u);
	EXPECT_EQ((30_MHz_XTAL / 2).base(), 30'000'000.0);
}

} // anonymous namespace
