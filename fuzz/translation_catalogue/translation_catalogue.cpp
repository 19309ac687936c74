// The catalogue loader on arbitrary bytes, then a few lookups.
#include "util/language.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	util::load_translation(data, size);
	// lookups only read the loaded buffer: probe with pieces of the input
	std::string_view const input(reinterpret_cast<const char *>(data), size);
	for (std::size_t len = 0; len <= size && len < 64; len += 7)
	{
		(void)util::lang_translate(input.substr(0, len));
		(void)util::lang_translate(std::string_view("ctx"), input.substr(0, len));
	}
	(void)util::lang_translate("Yes");
	util::unload_translation();
	return 0;
}
