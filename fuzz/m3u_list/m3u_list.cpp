// The M3U reader over arbitrary bytes: every entry it keeps must be a disc
// path, no line may be read past its buffer, and a refused entry's screen
// form holds no folder.
#include "host/plugin/content.h"
#include "util/files/core_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	util::core_file::ptr file;
	if (util::core_file::open_ram(data, size, OPEN_FLAG_READ, file))
		return 0;
	std::vector<std::string> entries;
	std::string reason, shown;
	bool const ok = disk_control::read_m3u(*file, "/lists/", entries, reason, &shown);
	if (ok != reason.empty())
		__builtin_trap();
	// a refused entry is named on screen by its file name alone
	if (!ok && reason.rfind("M3U entry", 0) == 0 && (shown.empty() || shown.find_first_of("/\\") != std::string::npos))
		__builtin_trap();
	for (auto const &entry : entries)
		if (entry.empty() || !disk_control::has_disc_extension(entry) || entry.size() > size + 7)
			__builtin_trap();
	return 0;
}
