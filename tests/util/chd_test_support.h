// What the CHD and CD-ROM tests share: opening a CHD from bytes in memory,
// reading all of it, and patching big-endian header fields.
#ifndef KIRO_TESTS_UTIL_CHD_TEST_SUPPORT_H
#define KIRO_TESTS_UTIL_CHD_TEST_SUPPORT_H

#include "util/chd_writer.h"

#include "util/chd.h"
#include "util/core_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <system_error>

namespace chdtest {

inline std::error_condition open_bytes(chd_file &chd, bytes const &file, chd_file *parent = nullptr)
{
	util::core_file::ptr f;
	EXPECT_FALSE(util::core_file::open_ram_copy(file.data(), file.size(), OPEN_FLAG_READ, f));
	return chd.open(util::random_read_write::ptr(std::move(f)), false, parent);
}

inline bytes read_all(chd_file &chd, std::error_condition &result)
{
	bytes out(chd.logical_bytes());
	result = chd.read_bytes(0, out.data(), std::uint32_t(out.size()));
	return out;
}

inline void put32(bytes &b, std::size_t at, std::uint32_t v)
{
	b[at] = std::uint8_t(v >> 24); b[at + 1] = std::uint8_t(v >> 16); b[at + 2] = std::uint8_t(v >> 8); b[at + 3] = std::uint8_t(v);
}

inline void put64(bytes &b, std::size_t at, std::uint64_t v) { put32(b, at, std::uint32_t(v >> 32)); put32(b, at + 4, std::uint32_t(v)); }

} // namespace chdtest

#endif
