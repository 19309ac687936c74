// 7z reader over a memory stream: open, list, extract every member.
#include "util/archive/archive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Unpacks the input's members one after another into one reused buffer, then looks a name up.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	util::archive_file::ptr archive;
	if (util::archive_file::open_7z(util::ram_read_copy(data, size), archive))
		return 0;
	std::vector<std::uint8_t> buffer;
	for (int h = archive->first_file(); h >= 0; h = archive->next_file())
	{
		std::uint64_t const length = archive->current_uncompressed_length();
		// Skipping members above 64 MiB bounds the buffer and keeps the 32-bit length passed below
		// exact.
		if (length > (64u << 20))
			continue;
		buffer.resize(std::size_t(length));
		(void)archive->decompress(buffer.data(), std::uint32_t(length));
	}
	(void)archive->search("a", true);
	return 0;
}
