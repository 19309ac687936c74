// Calendar steps of the real-time-clock interface.
#include "device_fixture.h"

#include "emu/machine/nvram_interface.h"
#include "emu/machine/rtc_interface.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using fields = std::array<int, 7>; // year, month, day, weekday, hour, minute, second

// Notes the arguments of each rtc_clock_updated() call in hooks and returns its two feature
// answers from plain fields, so a test can switch year width or leap handling between calls on one
// device.
class test_rtc_device : public devtest::test_device, public device_rtc_interface
{
public:
	test_rtc_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	bool y2k = false;
	bool leap = false;
	std::vector<fields> hooks;

	// Same order as the arguments stored by rtc_clock_updated(), so a register snapshot and a hook
	// entry compare directly.
	fields regs() const
	{
		return { get_clock_register(RTC_YEAR), get_clock_register(RTC_MONTH), get_clock_register(RTC_DAY),
			get_clock_register(RTC_DAY_OF_WEEK), get_clock_register(RTC_HOUR), get_clock_register(RTC_MINUTE),
			get_clock_register(RTC_SECOND) };
	}

protected:
	bool rtc_feature_y2k() const override { return y2k; }
	bool rtc_feature_leap_year() const override { return leap; }
	void rtc_clock_updated(int year, int month, int day, int day_of_week, int hour, int minute, int second) override
	{
		hooks.push_back({ year, month, day, day_of_week, hour, minute, second });
	}
};

} // namespace

DEFINE_DEVICE_TYPE(TEST_RTC, test_rtc_device, "test_rtc", "Test Real-Time Clock")

namespace {

test_rtc_device::test_rtc_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_RTC, tag, owner, clock),
	device_rtc_interface(mconfig, *this)
{
}

struct rtc_interface_test : ::testing::Test
{
	devtest::tree tree;
	// Must stay below tree: members are initialized in order of declaration, and this one is
	// created inside the tree.
	test_rtc_device &rtc = tree.add<test_rtc_device>(tree.root(), "rtc");
};

TEST_F(rtc_interface_test, end_of_century_wraps_every_field)
{
	// Each field stands at its last value: the weekday goes from 7 to 1, and year 99 goes to 0
	// because y2k is off.
	rtc.set_time(false, 99, 12, 31, 7, 23, 59, 59);
	EXPECT_TRUE(rtc.hooks.empty());
	rtc.advance_seconds();
	const fields expected{ 0, 1, 1, 1, 0, 0, 0 };
	EXPECT_EQ(rtc.regs(), expected);
	ASSERT_EQ(rtc.hooks.size(), 1U); // one hook call per step, even through every carry
	EXPECT_EQ(rtc.hooks[0], expected);
}

TEST_F(rtc_interface_test, four_digit_year_passes_one_hundred)
{
	rtc.y2k = true;
	// With y2k on the year is not cut to two digits: 2099 becomes 2100, and weekday 3 becomes 4.
	rtc.set_time(false, 2099, 12, 31, 3, 23, 59, 59);
	rtc.advance_seconds();
	EXPECT_EQ(rtc.regs(), (fields{ 2100, 1, 1, 4, 0, 0, 0 }));
}

TEST_F(rtc_interface_test, end_of_february)
{
	// Each case starts on 28 February, weekday 3, and lists the state after each one-day step.
	// Year 24 has a 29th when leap is on, so it takes two steps to reach 1 March; year 23, or year
	// 24 with leap off, takes one.
	struct
	{
		bool leap;
		int year;
		std::vector<fields> steps;
	} const cases[] = {
		{ true, 24, { { 24, 2, 29, 4, 0, 0, 0 }, { 24, 3, 1, 5, 0, 0, 0 } } },
		{ true, 23, { { 23, 3, 1, 4, 0, 0, 0 } } },
		{ false, 24, { { 24, 3, 1, 4, 0, 0, 0 } } },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "leap " << c.leap << " year " << c.year);
		rtc.leap = c.leap;
		rtc.set_time(false, c.year, 2, 28, 3, 0, 0, 0);
		// The cases share one device, so the hook calls of the case before have to go;
		// set_time(false, ...) adds none itself.
		rtc.hooks.clear();
		for (const fields &step : c.steps)
		{
			rtc.advance_days();
			EXPECT_EQ(rtc.regs(), step);
		}
		EXPECT_EQ(rtc.hooks, c.steps);
	}
}

TEST_F(rtc_interface_test, adjust_seconds_rounds_to_the_minute)
{
	// 29 seconds drop to 0 and the minute stays; below, 30 seconds carry into the next minute,
	// 10:15:30 to 10:16:00.
	rtc.set_time(false, 24, 5, 6, 2, 10, 15, 29);
	rtc.adjust_seconds();
	EXPECT_EQ(rtc.regs(), (fields{ 24, 5, 6, 2, 10, 15, 0 }));
	rtc.set_clock_register(device_rtc_interface::RTC_SECOND, 30);
	rtc.adjust_seconds();
	EXPECT_EQ(rtc.regs(), (fields{ 24, 5, 6, 2, 10, 16, 0 }));
	// One call for each adjustment, including the one that left the minute alone; writing the
	// second register added none.
	EXPECT_EQ(rtc.hooks.size(), 2U);
}

TEST_F(rtc_interface_test, advance_minutes_keeps_the_seconds)
{
	// From 23:59:17 the minute carries through hour, day and weekday, while the 17 seconds stay.
	rtc.set_time(false, 24, 5, 6, 2, 23, 59, 17);
	rtc.advance_minutes();
	EXPECT_EQ(rtc.regs(), (fields{ 24, 5, 7, 3, 0, 0, 17 }));
	ASSERT_EQ(rtc.hooks.size(), 1U);
}

TEST_F(rtc_interface_test, registers_are_not_checked)
{
	rtc.set_time(false, 24, 5, 6, 2, 10, 15, 60);
	// A second of 60 is already past the wrap point, so it counts on to 61 instead of going back
	// to 0.
	rtc.advance_seconds();
	EXPECT_EQ(rtc.get_clock_register(device_rtc_interface::RTC_SECOND), 61);

	// month 0 turns off the month and year carries
	rtc.set_time(false, 24, 0, 31, 2, 10, 15, 0);
	// Day 31 goes on to 32 and the weekday still advances from 2 to 3.
	rtc.advance_days();
	EXPECT_EQ(rtc.regs(), (fields{ 24, 0, 32, 3, 10, 15, 0 }));
}

TEST_F(rtc_interface_test, set_current_time_takes_the_local_time)
{
	system_time t;
	// Months count from 0 and weekdays from Sunday as 0 here, while the registers count both from
	// 1: month 2 is stored as 3 and weekday 2 as 3.
	t.local_time = { 7, 8, 9, 5, 2, 2024, 2, 64, 0 }; // 2024-03-05, a Tuesday
	// Differs from the local time in second, minute, hour, day, month, year and weekday, so a
	// value taken from the wrong one would show.
	t.utc_time = { 1, 1, 1, 1, 0, 1999, 0, 0, 0 };
	rtc.set_current_time(t);
	const fields expected{ 24, 3, 5, 3, 9, 8, 7 };
	EXPECT_EQ(rtc.regs(), expected);
	ASSERT_EQ(rtc.hooks.size(), 1U);
	EXPECT_EQ(rtc.hooks[0], expected);

	rtc.y2k = true;
	rtc.set_current_time(t);
	EXPECT_EQ(rtc.get_clock_register(device_rtc_interface::RTC_YEAR), 2024);
}

TEST_F(rtc_interface_test, set_time_calls_the_hook_only_when_asked)
{
	// Without y2k the year is stored modulo 100, so 1991 reads back as 91.
	rtc.set_time(false, 1991, 1, 2, 3, 4, 5, 6);
	EXPECT_TRUE(rtc.hooks.empty());
	EXPECT_EQ(rtc.get_clock_register(device_rtc_interface::RTC_YEAR), 91);
	rtc.set_time(true, -1991, 1, 2, 3, 4, 5, 6);
	ASSERT_EQ(rtc.hooks.size(), 1U);
	EXPECT_EQ(rtc.hooks[0][0], -91); // remainder keeps the sign of the year
	// Writing a single register does not call the hook; clock_updated() then reports the registers
	// as they stand, with the new hour at index 4.
	rtc.set_clock_register(device_rtc_interface::RTC_HOUR, 22);
	EXPECT_EQ(rtc.hooks.size(), 1U);
	rtc.clock_updated();
	ASSERT_EQ(rtc.hooks.size(), 2U);
	EXPECT_EQ(rtc.hooks[1][4], 22);
}

TEST(rtc_interface_bcd, converts_both_ways)
{
	EXPECT_EQ(device_rtc_interface::convert_to_bcd(59), 0x59);
	EXPECT_EQ(device_rtc_interface::bcd_to_integer(0x59), 59);
	EXPECT_EQ(device_rtc_interface::convert_to_bcd(0), 0x00);
	EXPECT_EQ(device_rtc_interface::convert_to_bcd(99), 0x99);
	// 12 tens and 3 ones give 12 * 16 + 3 = 195 = 0xc3, so the upper half is no longer a decimal
	// digit.
	EXPECT_EQ(device_rtc_interface::convert_to_bcd(123), 0xc3); // only the low 8 bits
}

TEST_F(rtc_interface_test, battery_backed_by_default)
{
	EXPECT_TRUE(rtc.has_battery());
	EXPECT_STREQ(static_cast<device_interface &>(rtc).interface_type(), "rtc");
}

} // namespace
