// JEDEC fuse maps: the bytes as a text, written back and read again, and as
// the packed form.
#include "util/jedparse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	auto map = std::make_unique<jed_data>();
	auto again = std::make_unique<jed_data>();

	auto text = util::ram_read(data, size);
	const int result = jed_parse(*text, *map);
	if (result == JEDERR_NONE || result == JEDERR_BAD_FUSE_SUM)
	{
		// what was read writes a text that reads back to the same map
		std::vector<char> written(jed_output(*map, nullptr, 0));
		if (jed_output(*map, written.data(), written.size()) != written.size())
			std::abort();
		auto stream = util::ram_read(written.data(), written.size());
		if (jed_parse(*stream, *again) != JEDERR_NONE)
			std::abort();
		if (again->numfuses != map->numfuses || std::memcmp(again->fusemap, map->fusemap, sizeof(map->fusemap)))
			std::abort();

		std::vector<std::uint8_t> packed(jedbin_output(*map, nullptr, 0));
		jedbin_output(*map, packed.data(), packed.size());
		auto packed_stream = util::ram_read(packed.data(), packed.size());
		if (map->numfuses && jedbin_parse(*packed_stream, *again) != JEDERR_NONE)
			std::abort();
	}

	auto packed = util::ram_read(data, size);
	(void)jedbin_parse(*packed, *map);
	return 0;
}
