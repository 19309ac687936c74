// Little-endian 32-bit fields of byte buffers, whatever the host's order.
#ifndef KIRO_UTIL_LE_BYTES_H
#define KIRO_UTIL_LE_BYTES_H

#include <cstdint>

inline void put_u32le(std::uint8_t *dest, std::uint32_t value) noexcept
{
	dest[0] = std::uint8_t(value);
	dest[1] = std::uint8_t(value >> 8);
	dest[2] = std::uint8_t(value >> 16);
	dest[3] = std::uint8_t(value >> 24);
}

inline std::uint32_t get_u32le(const std::uint8_t *src) noexcept
{
	return std::uint32_t(src[0]) | (std::uint32_t(src[1]) << 8) | (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[3]) << 24);
}

#endif // KIRO_UTIL_LE_BYTES_H
