// read_buffer (and the stream form) on arbitrary bytes.
#include "../state_fixture.h"

#include "util/text/vecstream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static statefuzz::fixture fix;
	fix.fill();
	fix.check(fix.save.read_buffer(data, size));

	fix.fill();
	util::vectorstream str(std::vector<char>(data, data + size));
	fix.check(fix.save.read_stream(str));
	return 0;
}
