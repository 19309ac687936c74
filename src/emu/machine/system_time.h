// Calendar time of the host: seconds since 1970 and their broken-down forms.
#ifndef KIRO_EMU_MACHINE_SYSTEM_TIME_H
#define KIRO_EMU_MACHINE_SYSTEM_TIME_H

#include <cstdint>
#include <ctime>

class system_time
{
public:
	struct full_time
	{
		std::uint8_t second = 0;
		std::uint8_t minute = 0;
		std::uint8_t hour = 0;
		std::uint8_t mday = 0;
		std::uint8_t month = 0; // 0-11
		std::int32_t year = 0; // full year
		std::uint8_t weekday = 0; // 0 = Sunday
		std::uint16_t day = 0;
		std::uint8_t is_dst = 0;

		// from the C library's broken-down form (years since 1900)
		void set(const std::tm &t) noexcept;
	};

	// the time value 0 (1970-01-01 00:00 UTC), or t, with both forms
	system_time() noexcept;
	explicit system_time(std::int64_t t) noexcept;
	void set(std::int64_t t) noexcept;

	std::int64_t time = 0;
	full_time local_time;
	full_time utc_time;
};

#endif // KIRO_EMU_MACHINE_SYSTEM_TIME_H
