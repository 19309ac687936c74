// Arbitrary bytes as the available-systems file, as they are and after a
// header of this build: a version refused or a set of trimmed short names,
// never a crash, a hang or a read past the line buffer.
#include "frontend/ui/selector/selgame.h"

#include "emu/main.h"
#include "emu/media/fileio.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <unordered_set>

namespace {

void read_as_file(const std::filesystem::path &dir, const std::string &bytes)
{
	{
		std::ofstream out(dir / "avail.ini", std::ios::binary | std::ios::trunc);
		out.write(bytes.data(), std::streamsize(bytes.size()));
	}
	emu_file file(dir.string(), OPEN_FLAG_READ);
	if (file.open("avail.ini"))
		std::abort();
	std::unordered_set<std::string> names;
	if (!ui::read_available_systems(file, names) && !names.empty())
		std::abort();
	for (const std::string &name : names)
	{
		// a piece of a line, trimmed, that is neither a comment nor a group
		if (name.empty() || name.size() > 255 || name[0] == '#' || name[0] == '[')
			std::abort();
		if (name.front() == ' ' || name.back() == ' ' || name.back() == '\r' || name.back() == '\n')
			std::abort();
	}
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kiro_fuzz_avail_" + std::to_string(::getpid()));
	std::filesystem::create_directories(dir);
	const std::string bytes(reinterpret_cast<const char *>(data), size);
	read_as_file(dir, bytes);
	read_as_file(dir, std::string("#\n") + ui::UI_VERSION_TAG + emulator_info::get_bare_build_version() + "\n" + bytes);
	std::filesystem::remove_all(dir);
	return 0;
}
