// Big-endian 32-bit fields of PNG and MNG chunks, whatever the host's order.
#ifndef KIRO_UTIL_BE_BYTES_H
#define KIRO_UTIL_BE_BYTES_H

#include <cstdint>

namespace util {

inline void put_32bit(std::uint8_t *v, std::uint32_t data) noexcept
{
	v[0] = std::uint8_t(data >> 24);
	v[1] = std::uint8_t(data >> 16);
	v[2] = std::uint8_t(data >> 8);
	v[3] = std::uint8_t(data);
}

} // namespace util

#endif // KIRO_UTIL_BE_BYTES_H
