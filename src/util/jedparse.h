// JEDEC fuse maps of programmable logic devices: the ".jed" text form and a
// packed binary form (a big-endian fuse count, then the fuses, eight a byte,
// least significant bit first).
#ifndef KIRO_UTIL_JEDPARSE_H
#define KIRO_UTIL_JEDPARSE_H

#include "util/files/streams.h"

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t JED_MAX_FUSES = 65536;

// results of the readers
constexpr int JEDERR_NONE = 0;
constexpr int JEDERR_INVALID_DATA = 1;
constexpr int JEDERR_BAD_XMIT_SUM = 2;
constexpr int JEDERR_BAD_FUSE_SUM = 3;

struct jed_data
{
	std::uint32_t numfuses = 0;
	std::uint8_t fusemap[JED_MAX_FUSES / 8] = { };
};

inline bool jed_get_fuse(const jed_data &data, std::uint32_t fuse) noexcept
{
	return (fuse < JED_MAX_FUSES) && ((data.fusemap[fuse / 8] >> (fuse % 8)) & 1);
}

inline void jed_set_fuse(jed_data &data, std::uint32_t fuse, bool value) noexcept
{
	if (fuse >= JED_MAX_FUSES)
		return;
	if (value)
		data.fusemap[fuse / 8] |= std::uint8_t(1U << (fuse % 8));
	else
		data.fusemap[fuse / 8] &= std::uint8_t(~(1U << (fuse % 8)));
}

// the 16-bit sum of the bytes holding the fuses, bits past the count as 0
std::uint16_t jed_fuse_checksum(const jed_data &data) noexcept;

// Reads a text; a count of more than JED_MAX_FUSES fuses is invalid data.
int jed_parse(util::random_read &src, jed_data &result) noexcept;

// Writes the text into the buffer piece by piece, each piece only when it
// fits whole; returns the length the whole text needs.
std::size_t jed_output(const jed_data &data, void *result, std::size_t length) noexcept;

int jedbin_parse(util::read_stream &src, jed_data &result) noexcept;

// Returns 4 + (fuses + 7) / 8; writes only when the buffer holds that much.
std::size_t jedbin_output(const jed_data &data, void *result, std::size_t length) noexcept;

#endif // KIRO_UTIL_JEDPARSE_H
