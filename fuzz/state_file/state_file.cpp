// read_file on arbitrary bytes through an in-memory file.
#include "../state_fixture.h"

#include "util/files/core_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static statefuzz::fixture fix;
	fix.fill();
	util::core_file::ptr file;
	if (util::core_file::open_ram(data, size, OPEN_FLAG_READ, file))
		return 0;
	fix.check(fix.save.read_file(*file));
	return 0;
}
