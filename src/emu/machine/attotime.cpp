// Text forms and floating-point conversions of emulated time.
#include "emu/machine/attotime.h"

#include <cmath>
#include <cstdio>

// Converts emulated time from floating point and formats it as text. The conversions clamp
// out-of-range input and hand back a value whose attoseconds lie within one second. The two text
// forms read the stored halves directly, and as_string shares a static ring of buffers between
// calls.
attotime attotime::from_double(double seconds) noexcept
{
	// Written as a negated test so that NaN, which fails every comparison, also becomes never.
	if (!(seconds < double(ATTOTIME_MAX_SECONDS)))
		return never;
	if (seconds <= -double(ATTOTIME_MAX_SECONDS))
		return attotime(-ATTOTIME_MAX_SECONDS, 0);
	// Rounding down keeps the fraction positive: -0.25 becomes -1 s plus 0.75 s.
	const double whole = std::floor(seconds);
	attoseconds_t attos = attoseconds_t((seconds - whole) * double(ATTOSECONDS_PER_SECOND));
	std::int32_t secs = std::int32_t(whole);
	// A tiny negative input such as -1e-20 floors to -1 and leaves a difference that rounds to
	// 1.0, so a full second is carried and the result is 0.
	if (attos >= ATTOSECONDS_PER_SECOND)
	{
		attos -= ATTOSECONDS_PER_SECOND;
		secs++;
	}
	else if (attos < 0)
	{
		attos = 0;
	}
	return attotime(secs, attos);
}

attotime attotime::from_hz(double hz) noexcept
{
	// Zero, negative and NaN frequencies have no period.
	if (!(hz > 0.0))
		return never;
	// Above 1 Hz the period is under a second, so the seconds stay 0.
	if (hz > 1.0)
		return attotime(0, attoseconds_t(double(ATTOSECONDS_PER_SECOND) / hz));
	return from_double(1.0 / hz);
}

const char *attotime::as_string(int precision) const
{
	// eight rotating buffers so a few results can share one printf
	static char buffers[8][30];
	static int nextbuf;
	char *const result = &buffers[nextbuf++ % 8][0];

	// format with room to spare, then keep what fits the 30-character buffer
	char buffer[64];
	constexpr std::size_t size = sizeof(buffer);

	// wider precisions would not fit the buffer
	if (precision < 0)
		precision = 0;
	else if (precision > 18)
		precision = 18;

	if (is_never())
	{
		std::snprintf(buffer, size, "%-*s", precision, "(never)");
	}
	else if (precision == 0)
	{
		std::snprintf(buffer, size, "%d", m_seconds);
	}
	else if (precision <= 9)
	{
		// Keeps the top nine digits, then drops the surplus: 0.123456789 s at precision 3 prints
		// 123.
		attoseconds_t digits = m_attoseconds / ATTOSECONDS_PER_SECOND_SQRT;
		for (int temp = precision; temp < 9; temp++)
			digits /= 10;
		std::snprintf(buffer, size, "%d.%0*d", m_seconds, precision, int(digits));
	}
	else
	{
		// Beyond nine digits the fraction is printed in two halves, each of which fits an int.
		const attoseconds_t upper = m_attoseconds / ATTOSECONDS_PER_SECOND_SQRT;
		attoseconds_t lower = m_attoseconds % ATTOSECONDS_PER_SECOND_SQRT;
		for (int temp = precision; temp < 18; temp++)
			lower /= 10;
		std::snprintf(buffer, size, "%d.%09d%0*d", m_seconds, int(upper), precision - 9, int(lower));
	}
	// At most 29 characters are copied, leaving room for the terminator.
	std::snprintf(result, sizeof(buffers[0]), "%.29s", buffer);
	return result;
}

std::string attotime::to_string() const
{
	attotime t;
	const char *sign;
	if (m_seconds < 0)
	{
		// Negation undoes the borrowed second: -1 s plus 0.75 s prints as 0.25 s with a minus
		// sign.
		t = zero - *this;
		sign = "-";
	}
	else
	{
		t = *this;
		sign = "";
	}
	const int nsec = int(t.m_attoseconds / ATTOSECONDS_PER_NANOSECOND);
	char buffer[64];
	std::snprintf(buffer, sizeof(buffer), "%s%04d.%03d,%03d,%03d", sign, t.m_seconds, nsec / 1'000'000, (nsec / 1'000) % 1'000, nsec % 1'000);
	return buffer;
}
