// Crystal frequencies: device clocks written as a crystal, possibly divided
// or multiplied, checked against a table of crystals real boards use.
#ifndef KIRO_EMU_MACHINE_CRYSTAL_H
#define KIRO_EMU_MACHINE_CRYSTAL_H

#include <cstdint>
#include <string>
#include <string_view>

class XTAL
{
public:
	constexpr explicit XTAL(double base_clock) noexcept : m_base_clock(base_clock), m_current_clock(base_clock) {}

	constexpr double dvalue() const noexcept { return m_current_clock; }
	constexpr std::uint32_t value() const noexcept { return std::uint32_t(m_current_clock + 1e-3); }
	constexpr double base() const noexcept { return m_base_clock; }

	template <typename T> constexpr XTAL operator*(T &&mult) const noexcept { return XTAL(m_base_clock, m_current_clock * mult); }
	template <typename T> constexpr XTAL operator/(T &&div) const noexcept { return XTAL(m_base_clock, m_current_clock / div); }

	friend constexpr XTAL operator*(int mult, const XTAL &xtal) noexcept;
	friend constexpr XTAL operator*(double mult, const XTAL &xtal) noexcept;

	// Stops with a fatal error naming the context when the base clock is unknown.
	void validate(const char *message) const;
	void validate(const std::string &message) const;

	static bool validate(double value);
	[[noreturn]] static void fail(double base_clock, std::string_view message);

	static constexpr int KNOWN_XTAL_COUNT = 421;
	static const double known_xtals[KNOWN_XTAL_COUNT];

	static double last_correct_value;
	static double xtal_error_low;
	static double xtal_error_high;

	// Number of table searches so far; the cache of the last good value skips them.
	static unsigned table_searches;

private:
	constexpr XTAL(double base_clock, double current_clock) noexcept : m_base_clock(base_clock), m_current_clock(current_clock) {}

	double m_base_clock;
	double m_current_clock;
};

constexpr XTAL operator*(int mult, const XTAL &xtal) noexcept { return XTAL(xtal.base(), mult * xtal.dvalue()); }
constexpr XTAL operator*(double mult, const XTAL &xtal) noexcept { return XTAL(xtal.base(), mult * xtal.dvalue()); }

constexpr XTAL operator""_Hz_XTAL(long double clock) noexcept { return XTAL(double(clock)); }
constexpr XTAL operator""_kHz_XTAL(long double clock) noexcept { return XTAL(double(clock * 1e3)); }
constexpr XTAL operator""_MHz_XTAL(long double clock) noexcept { return XTAL(double(clock * 1e6)); }
constexpr XTAL operator""_Hz_XTAL(unsigned long long clock) noexcept { return XTAL(double(clock)); }
constexpr XTAL operator""_kHz_XTAL(unsigned long long clock) noexcept { return XTAL(double(clock) * 1e3); }
constexpr XTAL operator""_MHz_XTAL(unsigned long long clock) noexcept { return XTAL(double(clock) * 1e6); }

#endif // KIRO_EMU_MACHINE_CRYSTAL_H
