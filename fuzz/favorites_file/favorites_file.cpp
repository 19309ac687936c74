// Reading "favorites.ini" from arbitrary bytes: entries or none, never a
// crash, a hang or a read past the line buffer; and what is read is what a
// change writes back. One addition or removal then reads the file again:
// every entry shown before is shown, field for field, every entry kept but
// not shown is kept byte for byte, and a second change back gives the same
// bytes again. A change that is refused leaves the file as it was.
#include "frontend/favorites.h"
#include "frontend/ui_options.h"

#include "emu/machine/system_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// every field a reading fills, the system entry the change makes left out
std::vector<std::string> shown(const favorite_manager &favorites, const game_driver &changed)
{
	std::vector<std::string> result;
	favorites.for_each_favorite([&] (const ui_software_info &i) {
		if (i.start_empty && i.driver == &changed)
			return;
		const auto fields = std::tie(i.short_name, i.long_name, i.parent_name, i.year, i.publisher, i.part_name, i.list_name,
				i.interface_name, i.instance_name, i.parent_long_name, i.device_type, i.info_text);
		std::string text = std::to_string(i.support) + ' ' + std::to_string(i.start_empty) + ' ' + (i.available ? '1' : '0') + ' ' + i.driver->name;
		std::apply([&text] (const auto &...f) { ((text += '\0', text += f), ...); }, fields);
		result.push_back(std::move(text));
	});
	return result;
}

std::string bytes_of(const std::filesystem::path &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// adds the system entry where it is not a favourite, else removes it
bool change(favorite_manager &favorites, const game_driver &system)
{
	return favorites.is_favorite_system(system) ? favorites.remove_favorite_system(system) : favorites.add_favorite_system(system);
}

// an entry kept is written as read, but for a line feed after a carriage
// return that ended it before another starting with one
bool kept_alike(const std::vector<std::string> &before, const std::vector<std::string> &after)
{
	if (before.size() != after.size())
		return false;
	for (std::size_t i = 0; i < before.size(); i++)
		if (after[i] != before[i] && !(before[i].back() == '\r' && after[i] == before[i] + "\n"))
			return false;
	return true;
}

// the text layer decodes a file it finds marked as UTF-16 or UTF-32
bool wide(const std::string &input)
{
	return input.size() >= 4 && (input.compare(0, 2, "\xfe\xff") == 0 || input.compare(0, 2, "\xff\xfe") == 0
			|| input.compare(0, 4, std::string("\0\0\xfe\xff", 4)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kiro_fuzz_fav_" + std::to_string(::getpid()));
	std::filesystem::create_directories(dir);
	const std::filesystem::path file = dir / "favorites.ini";
	const std::string input(reinterpret_cast<const char *>(data), size);
	{
		std::ofstream out(file, std::ios::binary | std::ios::trunc);
		out.write(input.data(), std::streamsize(input.size()));
	}
	ui_options options;
	options.set_value("ui_path", dir.string(), 151);
	const game_driver &system = driver_list::driver(driver_list::find("cdimono1"));

	std::vector<std::string> before, kept;
	std::string written;
	{
		favorite_manager favorites(options);
		std::size_t count = 0;
		favorites.for_each_sorted([&count] (const ui_software_info &info) { count += info.short_name.size() + info.info_text.size(); });
		(void)count;
		before = shown(favorites, system);
		kept = favorites.unshown();
		// each entry kept is the file's own bytes, in the file's order
		if (!wide(input))
		{
			std::size_t from = 0;
			for (const std::string &entry : kept)
			{
				from = input.find(entry, from);
				if (from == std::string::npos)
					std::abort();
				from += entry.size();
			}
		}
		if (!change(favorites, system))
		{
			if (bytes_of(file) != input)
				std::abort();
			std::filesystem::remove_all(dir);
			return 0;
		}
		written = bytes_of(file);
	}
	{
		favorite_manager again(options);
		if (shown(again, system) != before || !kept_alike(kept, again.unshown()))
			std::abort();
		if (!change(again, system))
			std::abort();
	}
	{
		favorite_manager third(options);
		if (!change(third, system) || bytes_of(file) != written)
			std::abort();
	}
	std::filesystem::remove_all(dir);
	return 0;
}
