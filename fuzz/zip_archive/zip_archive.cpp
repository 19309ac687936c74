// ZIP reader over a memory stream: open, walk, extract every member into a
// buffer of its length.
#include "util/archive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	util::archive_file::ptr zip;
	if (util::archive_file::open_zip(util::ram_read_copy(data, size), zip))
		return 0;
	std::vector<std::uint8_t> buffer;
	for (int h = zip->first_file(); h >= 0; h = zip->next_file())
	{
		std::uint64_t const length = zip->current_uncompressed_length();
		if (length > (64u << 20))
			continue;   // the reader already bounds it by the input; keep the fuzzer lean
		buffer.resize(std::size_t(length));
		(void)zip->decompress(buffer.data(), std::uint32_t(length));
	}
	(void)zip->search(0u);
	(void)zip->search("a", true);
	return 0;
}
