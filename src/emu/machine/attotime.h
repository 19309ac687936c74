// Emulated time: whole seconds plus attoseconds (10^-18 s), so that clock
// periods of any frequency add up without drift.
#ifndef KIRO_EMU_MACHINE_ATTOTIME_H
#define KIRO_EMU_MACHINE_ATTOTIME_H

#include <cstdint>
#include <string>

using attoseconds_t = std::int64_t;
using attosec_t = attoseconds_t;

// Represents time as a 32-bit count of seconds and a 64-bit count of attoseconds, with arithmetic,
// comparison and unit conversion on the pair. The operators expect attoseconds from 0 up to, but
// not including, one second, and addition and subtraction restore that range with a single carry
// or borrow. A seconds count at the maximum stands for never, which addition and scaling pass on
// unchanged. Multiplication and division work on the attoseconds as two base-10^9 digits to stay
// within 64 bits.
constexpr attoseconds_t ATTOSECONDS_PER_SECOND_SQRT = 1'000'000'000;
constexpr attoseconds_t ATTOSECONDS_PER_SECOND = ATTOSECONDS_PER_SECOND_SQRT * ATTOSECONDS_PER_SECOND_SQRT;
constexpr attoseconds_t ATTOSECONDS_PER_MILLISECOND = ATTOSECONDS_PER_SECOND / 1'000;
constexpr attoseconds_t ATTOSECONDS_PER_MICROSECOND = ATTOSECONDS_PER_SECOND / 1'000'000;
constexpr attoseconds_t ATTOSECONDS_PER_NANOSECOND = ATTOSECONDS_PER_SECOND / 1'000'000'000;

// Also the mark of never. Two counts below it add up to less than 2^31, so a sum can be formed
// first and compared with the limit afterwards.
constexpr std::int32_t ATTOTIME_MAX_SECONDS = 1'000'000'000;

// Period of one cycle at a frequency; 0 Hz has no period.
constexpr attoseconds_t HZ_TO_ATTOSECONDS(std::uint32_t hz) noexcept
{
	// Integer division truncates: 3 Hz gives 333333333333333333, so three such periods fall one
	// attosecond short of a second.
	return hz ? ATTOSECONDS_PER_SECOND / hz : 0;
}

// A time equals its seconds plus its attoseconds, and the second half stays non-negative even for
// negative times: -0.25 s is held as -1 and 0.75 * 10^18. The two-argument constructor stores what
// it is given without normalizing it.
class attotime
{
public:
	constexpr attotime() noexcept : m_seconds(0), m_attoseconds(0) {}
	constexpr attotime(std::int32_t secs, attoseconds_t attos) noexcept : m_seconds(secs), m_attoseconds(attos) {}

	constexpr bool is_zero() const noexcept { return m_seconds == 0 && m_attoseconds == 0; }
	// Only the seconds are tested, so a value at or past the limit counts as never whatever its
	// attoseconds are.
	constexpr bool is_never() const noexcept { return m_seconds >= ATTOTIME_MAX_SECONDS; }

	constexpr std::int32_t seconds() const noexcept { return m_seconds; }
	constexpr attoseconds_t attoseconds() const noexcept { return m_attoseconds; }

	double as_double() const noexcept { return double(m_seconds) + double(m_attoseconds) * (1.0 / double(ATTOSECONDS_PER_SECOND)); }
	// For -1 s plus 0.75 s the middle case gives 0.75 * 10^18 - 10^18, which is -0.25 * 10^18.
	constexpr attoseconds_t as_attoseconds() const noexcept
	{
		// only meaningful below one second or so; larger values saturate
		return (m_seconds == 0) ? m_attoseconds :
			(m_seconds == -1) ? (m_attoseconds - ATTOSECONDS_PER_SECOND) :
			(m_seconds > 0) ? ATTOSECONDS_PER_SECOND : -ATTOSECONDS_PER_SECOND;
	}

	static attotime from_double(double seconds) noexcept;
	static constexpr attotime from_seconds(std::int32_t seconds) noexcept { return attotime(seconds, 0); }
	static constexpr attotime from_msec(std::int64_t msec) noexcept
	{
		// 1500 ms splits into 1 s and 500 ms, the latter scaled to 5 * 10^17 attoseconds.
		return attotime(std::int32_t(msec / 1'000), (msec % 1'000) * ATTOSECONDS_PER_MILLISECOND);
	}
	static constexpr attotime from_usec(std::int64_t usec) noexcept
	{
		return attotime(std::int32_t(usec / 1'000'000), (usec % 1'000'000) * ATTOSECONDS_PER_MICROSECOND);
	}
	static constexpr attotime from_nsec(std::int64_t nsec) noexcept
	{
		return attotime(std::int32_t(nsec / 1'000'000'000), (nsec % 1'000'000'000) * ATTOSECONDS_PER_NANOSECOND);
	}
	// The period of a frequency: 1 s / hz, never for 0 Hz.
	static constexpr attotime from_hz(std::uint32_t hz) noexcept
	{
		// 1 Hz is a case of its own because its period is a full second, which must go into the
		// seconds and not into the attoseconds.
		return hz > 1 ? attotime(0, HZ_TO_ATTOSECONDS(hz)) : hz == 1 ? attotime(1, 0) : attotime(ATTOTIME_MAX_SECONDS, 0);
	}
	static attotime from_hz(double hz) noexcept;

	// Text forms. as_string returns one of eight rotating static buffers.
	const char *as_string(int precision = 9) const;
	std::string to_string() const;

	constexpr attotime &operator+=(const attotime &right) noexcept;
	constexpr attotime &operator-=(const attotime &right) noexcept;
	constexpr attotime &operator*=(std::uint32_t factor) noexcept;
	constexpr attotime &operator/=(std::uint32_t factor) noexcept;

	// Only declared here, since the class is incomplete inside its own body; the constexpr
	// definitions follow it.
	static const attotime zero;
	static const attotime never;

	// public so the save manager can register the two halves
	std::int32_t m_seconds;
	attoseconds_t m_attoseconds;
};

inline constexpr attotime attotime::zero{0, 0};
inline constexpr attotime attotime::never{ATTOTIME_MAX_SECONDS, 0};

constexpr attotime operator+(const attotime &left, const attotime &right) noexcept
{
	// Tested before adding, so never absorbs the other operand and the seconds cannot overflow.
	if (left.m_seconds >= ATTOTIME_MAX_SECONDS || right.m_seconds >= ATTOTIME_MAX_SECONDS)
		return attotime::never;
	attotime result(left.m_seconds + right.m_seconds, left.m_attoseconds + right.m_attoseconds);
	// Both halves are below 10^18, so their sum fits 64 bits and one carry is enough: 0.75 s + 0.5
	// s gives 1.25 * 10^18, which becomes 1 s and 0.25 * 10^18.
	if (result.m_attoseconds >= ATTOSECONDS_PER_SECOND)
	{
		result.m_attoseconds -= ATTOSECONDS_PER_SECOND;
		result.m_seconds++;
	}
	// A sum that reaches the limit is replaced by the plain never value, dropping its attoseconds
	// so that it compares equal to never.
	if (result.m_seconds >= ATTOTIME_MAX_SECONDS)
		return attotime::never;
	return result;
}

constexpr attotime &attotime::operator+=(const attotime &right) noexcept
{
	*this = *this + right;
	return *this;
}

constexpr attotime operator-(const attotime &left, const attotime &right) noexcept
{
	// Taking a time away from never leaves never.
	if (left.m_seconds >= ATTOTIME_MAX_SECONDS)
		return attotime::never;
	attotime result(left.m_seconds - right.m_seconds, left.m_attoseconds - right.m_attoseconds);
	// Borrows one second: 1.25 s - 0.5 s first gives 1 s and -0.25 * 10^18, then 0 s and 0.75 *
	// 10^18.
	if (result.m_attoseconds < 0)
	{
		result.m_attoseconds += ATTOSECONDS_PER_SECOND;
		result.m_seconds--;
	}
	return result;
}

constexpr attotime &attotime::operator-=(const attotime &right) noexcept
{
	*this = *this - right;
	return *this;
}

// Exact scaling by an integer without 128-bit arithmetic: the attoseconds are
// split at 10^9 so every partial product fits in 64 bits.
constexpr attotime &attotime::operator*=(std::uint32_t factor) noexcept
{
	// Tested before the zero factor, so never times 0 is still never.
	if (m_seconds >= ATTOTIME_MAX_SECONDS)
		return *this = never;
	if (factor == 0)
		return *this = zero;

	// Both digits are below 10^9 and the factor is below 2^32, so each product stays under 4.3 *
	// 10^18.
	const std::uint64_t high = std::uint64_t(m_attoseconds) / ATTOSECONDS_PER_SECOND_SQRT;
	const std::uint64_t low = std::uint64_t(m_attoseconds) % ATTOSECONDS_PER_SECOND_SQRT;

	std::uint64_t t = low * factor;
	const std::uint64_t reslo = t % ATTOSECONDS_PER_SECOND_SQRT;
	std::uint64_t carry = t / ATTOSECONDS_PER_SECOND_SQRT;

	// The carry out of the low digit joins the high one. For 0.75 s * 4 the high digit is
	// 750000000, the product 3000000000, the new digit 0 and the carry 3, giving 3 s.
	t = carry + high * factor;
	const std::uint64_t reshi = t % ATTOSECONDS_PER_SECOND_SQRT;
	carry = t / ATTOSECONDS_PER_SECOND_SQRT;

	// a negative value taken as unsigned is huge, so it becomes never
	t = carry + std::uint64_t(std::uint32_t(m_seconds)) * factor;
	// Compared while still 64 bits wide, before the narrowing below could wrap.
	if (t >= std::uint64_t(ATTOTIME_MAX_SECONDS))
		return *this = never;

	m_seconds = std::int32_t(t);
	m_attoseconds = attoseconds_t(reshi * ATTOSECONDS_PER_SECOND_SQRT + reslo);
	return *this;
}

constexpr attotime operator*(const attotime &left, std::uint32_t factor) noexcept
{
	attotime result = left;
	result *= factor;
	return result;
}

constexpr attotime operator*(std::uint32_t factor, const attotime &right) noexcept
{
	attotime result = right;
	result *= factor;
	return result;
}

// Exact division by an integer, rounding half up.
constexpr attotime &attotime::operator/=(std::uint32_t divisor) noexcept
{
	if (m_seconds >= ATTOTIME_MAX_SECONDS)
		return *this = never;
	// A zero divisor leaves the value as it was.
	if (divisor == 0)
		return *this;

	// Long division from the seconds down, in base 10^9. Each remainder is below the divisor, so
	// remainder * 10^9 plus the next digit fits 64 bits. For 1 s / 3 the remainder 1 gives 10^9 /
	// 3 = 333333333 for the high digit, again remainder 1, and the same for the low digit.
	const std::uint64_t high = std::uint64_t(m_attoseconds) / ATTOSECONDS_PER_SECOND_SQRT;
	const std::uint64_t low = std::uint64_t(m_attoseconds) % ATTOSECONDS_PER_SECOND_SQRT;

	const std::uint64_t secs = std::uint64_t(std::uint32_t(m_seconds));
	std::uint64_t remainder = secs % divisor;
	m_seconds = std::int32_t(secs / divisor);

	std::uint64_t t = high + remainder * ATTOSECONDS_PER_SECOND_SQRT;
	const std::uint64_t reshi = t / divisor;
	remainder = t % divisor;

	t = low + remainder * ATTOSECONDS_PER_SECOND_SQRT;
	const std::uint64_t reslo = t / divisor;
	remainder = t % divisor;

	m_attoseconds = attoseconds_t(reshi * ATTOSECONDS_PER_SECOND_SQRT + reslo);
	// Half or more of the divisor left over rounds up: 2 s / 3 ends in 7, 1 s / 3 in 3.
	if (remainder * 2 >= divisor)
	{
		// Rounding can reach a full second: one attosecond less than 2 s, divided by 2, becomes
		// exactly 1 s.
		if (++m_attoseconds >= ATTOSECONDS_PER_SECOND)
		{
			m_attoseconds = 0;
			m_seconds++;
		}
	}
	return *this;
}

constexpr attotime operator/(const attotime &left, std::uint32_t divisor) noexcept
{
	attotime result = left;
	result /= divisor;
	return result;
}

constexpr bool operator==(const attotime &left, const attotime &right) noexcept
{
	return left.m_seconds == right.m_seconds && left.m_attoseconds == right.m_attoseconds;
}

constexpr bool operator!=(const attotime &left, const attotime &right) noexcept { return !(left == right); }

constexpr bool operator<(const attotime &left, const attotime &right) noexcept
{
	// Comparing seconds first is correct for negative times too, because the attoseconds count
	// upward from the seconds in both cases.
	return left.m_seconds < right.m_seconds || (left.m_seconds == right.m_seconds && left.m_attoseconds < right.m_attoseconds);
}

// Derived from operator<, so the four orderings cannot disagree.
constexpr bool operator<=(const attotime &left, const attotime &right) noexcept { return !(right < left); }
constexpr bool operator>(const attotime &left, const attotime &right) noexcept { return right < left; }
constexpr bool operator>=(const attotime &left, const attotime &right) noexcept { return !(left < right); }

// Equal operands yield the left one, here and in max.
constexpr attotime min(const attotime &left, const attotime &right) noexcept { return right < left ? right : left; }
constexpr attotime max(const attotime &left, const attotime &right) noexcept { return left < right ? right : left; }

#endif // KIRO_EMU_MACHINE_ATTOTIME_H
