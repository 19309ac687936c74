// Reading "favorites.ini" from arbitrary bytes: entries or none, never a
// crash, a hang or a read past the line buffer.
#include "frontend/favorites.h"
#include "frontend/ui_options.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kiro_fuzz_fav_" + std::to_string(::getpid()));
	std::filesystem::create_directories(dir);
	{
		std::ofstream out(dir / "favorites.ini", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
	}
	ui_options options;
	options.set_value("ui_path", dir.string(), 151);
	favorite_manager favorites(options);
	std::size_t count = 0;
	favorites.for_each_sorted([&count] (const ui_software_info &info) { count += info.short_name.size() + info.info_text.size(); });
	std::filesystem::remove_all(dir);
	(void)count;
	return 0;
}
