// CHD images from memory: open, read every hunk (up to a bound) and walk the
// metadata; a damaged image must fail cleanly.
#include "util/disc/chd.h"
#include "util/files/core_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	util::core_file::ptr file;
	if (util::core_file::open_ram(data, size, OPEN_FLAG_READ, file))
		return 0;
	chd_file chd;
	if (chd.open(util::random_read_write::ptr(std::move(file))))
		return 0;
	std::vector<std::uint8_t> hunk(chd.hunk_bytes());
	for (std::uint32_t h = 0; h < chd.hunk_count() && h < 256; ++h)
		(void)chd.read_hunk(h, hunk.data());
	std::vector<std::uint8_t> meta;
	for (std::uint32_t i = 0; chd.read_metadata(CHDMETATAG_WILDCARD, i, meta) == std::error_condition(); ++i) {}
	std::uint8_t bytes[16];
	if (chd.logical_bytes() >= sizeof(bytes))
		(void)chd.read_bytes(chd.logical_bytes() - sizeof(bytes), bytes, sizeof(bytes));
	return 0;
}
