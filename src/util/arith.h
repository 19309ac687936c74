// Inline 32- and 64-bit multiply, divide and bit-count helpers that device
// code relies on; the validity self-tests check them against plain
// arithmetic. Divisions assume the caller keeps the quotient within 32 bits
// and never divides by zero; results are then exact.
#ifndef KIRO_UTIL_ARITH_H
#define KIRO_UTIL_ARITH_H

#include <bit>
#include <cstdint>

// full 64-bit product of two signed 32-bit values
constexpr std::int64_t mul_32x32(std::int32_t a, std::int32_t b) noexcept
{
	return std::int64_t(a) * std::int64_t(b);
}

// full 64-bit product of two unsigned 32-bit values
constexpr std::uint64_t mulu_32x32(std::uint32_t a, std::uint32_t b) noexcept
{
	return std::uint64_t(a) * std::uint64_t(b);
}

// upper 32 bits of the signed product
constexpr std::int32_t mul_32x32_hi(std::int32_t a, std::int32_t b) noexcept
{
	return std::int32_t(std::uint64_t(mul_32x32(a, b)) >> 32);
}

// upper 32 bits of the unsigned product
constexpr std::uint32_t mulu_32x32_hi(std::uint32_t a, std::uint32_t b) noexcept
{
	return std::uint32_t(mulu_32x32(a, b) >> 32);
}

// signed product shifted right (arithmetically), low 32 bits kept
constexpr std::int32_t mul_32x32_shift(std::int32_t a, std::int32_t b, std::uint8_t shift) noexcept
{
	return std::int32_t(mul_32x32(a, b) >> (shift & 63));
}

// unsigned product shifted right, low 32 bits kept
constexpr std::uint32_t mulu_32x32_shift(std::uint32_t a, std::uint32_t b, std::uint8_t shift) noexcept
{
	return std::uint32_t(mulu_32x32(a, b) >> (shift & 63));
}

// signed 64-by-32 division, quotient cut to 32 bits
constexpr std::int32_t div_64x32(std::int64_t a, std::int32_t b) noexcept
{
	return std::int32_t(a / b);
}

constexpr std::uint32_t divu_64x32(std::uint64_t a, std::uint32_t b) noexcept
{
	return std::uint32_t(a / b);
}

// quotient returned, remainder stored
constexpr std::int32_t div_64x32_rem(std::int64_t a, std::int32_t b, std::int32_t &remainder) noexcept
{
	remainder = std::int32_t(a % b);
	return std::int32_t(a / b);
}

constexpr std::uint32_t divu_64x32_rem(std::uint64_t a, std::uint32_t b, std::uint32_t &remainder) noexcept
{
	remainder = std::uint32_t(a % b);
	return std::uint32_t(a / b);
}

// remainder of the 64-by-32 division
constexpr std::int32_t mod_64x32(std::int64_t a, std::int32_t b) noexcept
{
	return std::int32_t(a % b);
}

constexpr std::uint32_t modu_64x32(std::uint64_t a, std::uint32_t b) noexcept
{
	return std::uint32_t(a % b);
}

// (a << shift) / b with the shifted dividend held in 64 bits
constexpr std::int32_t div_32x32_shift(std::int32_t a, std::int32_t b, std::uint8_t shift) noexcept
{
	return std::int32_t(std::int64_t(std::uint64_t(std::int64_t(a)) << (shift & 31)) / b);
}

constexpr std::uint32_t divu_32x32_shift(std::uint32_t a, std::uint32_t b, std::uint8_t shift) noexcept
{
	return std::uint32_t((std::uint64_t(a) << (shift & 31)) / b);
}

// 32 for 0
constexpr std::uint8_t count_leading_zeros_32(std::uint32_t value) noexcept
{
	return std::uint8_t(std::countl_zero(value));
}

// 32 for 0xFFFFFFFF
constexpr std::uint8_t count_leading_ones_32(std::uint32_t value) noexcept
{
	return std::uint8_t(std::countl_one(value));
}

#endif // KIRO_UTIL_ARITH_H
