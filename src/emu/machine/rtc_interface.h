// Real-time-clock chips: a register file of calendar fields, stepped with carries.
#ifndef KIRO_EMU_MACHINE_RTC_INTERFACE_H
#define KIRO_EMU_MACHINE_RTC_INTERFACE_H

#include "emu/machine/device.h"
#include "emu/machine/system_time.h"

#include <cstdint>

class device_rtc_interface : public device_interface
{
public:
	// Indexes into m_register. The order differs from the arguments of set_time(), so use the
	// names.
	enum
	{
		RTC_SECOND = 0,
		RTC_MINUTE,
		RTC_HOUR,
		RTC_DAY,
		RTC_MONTH,
		RTC_DAY_OF_WEEK,
		RTC_YEAR
	};

	device_rtc_interface(const machine_config &mconfig, device_t &device);
	~device_rtc_interface() override;

	void set_time(bool update, int year, int month, int day, int day_of_week, int hour, int minute, int second);
	void set_current_time(const system_time &systime);

	bool has_battery() const { return rtc_battery_backed(); }

	// reg is not checked and must lie in 0 to 6.
	int get_clock_register(int reg) const { return m_register[reg]; }
	// Writes one field with no range check, carry or report; clock_updated() passes the result on.
	void set_clock_register(int reg, int value) { m_register[reg] = value; }

	static std::uint8_t convert_to_bcd(int value);
	static int bcd_to_integer(std::uint8_t value);

	void clock_updated();

	void advance_seconds();
	void advance_minutes();
	void advance_days();
	void adjust_seconds();

protected:
	// False keeps the year at two digits, rolling from 99 to 0; true keeps it whole.
	virtual bool rtc_feature_y2k() const { return false; }
	// False gives February 28 days in every year; true adds a day when the year divides by 4.
	virtual bool rtc_feature_leap_year() const { return false; }
	virtual bool rtc_battery_backed() const { return true; }

	// Always (year, month, day, day_of_week, hour, minute, second).
	virtual void rtc_clock_updated(int year, int month, int day, int day_of_week, int hour, int minute, int second) = 0;

private:
	// Leaves the seconds alone and reports exactly once, itself or through advance_days().
	void minute_carry();

	int m_register[7];
};

using rtc_interface_enumerator = device_interface_enumerator<device_rtc_interface>;

#endif // KIRO_EMU_MACHINE_RTC_INTERFACE_H
