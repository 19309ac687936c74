// ZIP reader over a memory stream: open, walk, extract every member into a
// buffer of its length.
#include "util/archive/archive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	util::archive_file::ptr zip;
	if (util::archive_file::open_zip(util::ram_read_copy(data, size), zip))
		return 0;
	std::vector<std::uint8_t> buffer;
	// the reader bounds each member by the input; the budget keeps one input
	// of many large members from taking seconds in this loop alone
	std::uint64_t budget = 64u << 20;
	for (int h = zip->first_file(); h >= 0; h = zip->next_file())
	{
		std::uint64_t const length = zip->current_uncompressed_length();
		if (length > budget)
			continue;
		budget -= length;
		buffer.resize(std::size_t(length));
		(void)zip->decompress(buffer.data(), std::uint32_t(length));
	}
	(void)zip->search(0u);
	(void)zip->search("a", true);
	return 0;
}
