// gets over every encoding: the first byte picks a byte-order mark and a
// buffer size, the rest is the text.
#include "util/files/core_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (!size)
		return 0;
	static std::uint8_t const marks[][4] = {
		{ 0 }, { 0xef, 0xbb, 0xbf }, { 0xfe, 0xff }, { 0xff, 0xfe }, { 0x00, 0x00, 0xfe, 0xff }, { 0xff, 0xfe, 0x00, 0x00 }
	};
	static std::size_t const mark_sizes[] = { 0, 3, 2, 2, 4, 4 };
	unsigned const pick = data[0] % 6;
	int const n = 1 + (data[0] >> 3);
	std::vector<std::uint8_t> text(marks[pick], marks[pick] + mark_sizes[pick]);
	text.insert(text.end(), data + 1, data + size);

	util::core_file::ptr file;
	if (util::core_file::open_ram(text.data(), text.size(), OPEN_FLAG_READ, file))
		return 0;
	// an exact-size heap buffer lets the sanitizer see any overrun
	std::vector<char> line(static_cast<std::size_t>(n));
	std::size_t lines = 0;
	while (file->gets(line.data(), n))
	{
		// every piece consumes input: at most 3 UTF-8 bytes per UTF-16 unit
		if (++lines > 2 * text.size() + 2)
			__builtin_trap();
	}
	file->seek(0, SEEK_SET);
	while (file->getc() >= 0)
	{
	}
	return 0;
}
