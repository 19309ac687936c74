// Indexing a category file of arbitrary bytes, then loading every category:
// never a crash, a hang or a read past the line buffer.
#include "frontend/inifile.h"
#include "frontend/ui_options.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <unordered_set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kiro_fuzz_cat_" + std::to_string(::getpid()));
	std::filesystem::create_directories(dir);
	{
		std::ofstream out(dir / "fuzz.ini", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
	}
	ui_options options;
	options.set_value("categorypath", dir.string(), 151);
	const inifile_manager index(options);
	std::unordered_set<const game_driver *> systems;
	for (std::size_t f = 0; f < index.file_count(); ++f)
		for (std::size_t c = 0; c < index.category_count(f); ++c)
			index.load_ini_category(f, c, systems);
	std::filesystem::remove_all(dir);
	return 0;
}
