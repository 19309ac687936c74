// Two-digit BCD of the CDIC's disc times and track numbers.
#ifndef KIRO_SYSTEMS_MACHINE_CDICDIC_BCD_H
#define KIRO_SYSTEMS_MACHINE_CDICDIC_BCD_H

#include <cstdint>

namespace cdicdic_detail {

// only the two low decimal digits are kept
constexpr std::uint8_t to_bcd(std::uint32_t value) noexcept
{
	return std::uint8_t(((value / 10) % 10) << 4 | (value % 10));
}

} // namespace cdicdic_detail

#endif // KIRO_SYSTEMS_MACHINE_CDICDIC_BCD_H
