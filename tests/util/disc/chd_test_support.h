// What the CHD and CD-ROM tests share: opening a CHD from bytes in memory
// and reading all of it.
#ifndef KIRO_TESTS_UTIL_DISC_CHD_TEST_SUPPORT_H
#define KIRO_TESTS_UTIL_DISC_CHD_TEST_SUPPORT_H

#include "util/disc/chd_writer.h"

#include "util/disc/chd.h"
#include "util/files/core_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <system_error>

namespace chdtest {

using err = chd_file::error;

std::error_condition const OK{};

// The version 5 codecs' tags.
constexpr std::uint32_t ZLIB = tag("zlib"), LZMA = tag("lzma"), ZSTD = tag("zstd"), HUFF = tag("huff"), FLAC = tag("flac");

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

} // namespace chdtest

#endif
