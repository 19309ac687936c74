// A folder of one process's own under the temporary folder: empty when made,
// gone when the process ends, so that two runs at once (a fuzzer and the
// corpus test) never meet and no run leaves files behind.
#ifndef KIRO_FUZZ_SCRATCH_FOLDER_H
#define KIRO_FUZZ_SCRATCH_FOLDER_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fuzzsupport {

struct scratch_folder
{
	explicit scratch_folder(const std::string &name) :
		path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid())))
	{
		std::filesystem::remove_all(path);
		std::filesystem::create_directories(path);
	}
	~scratch_folder()
	{
		std::error_code ignored;
		std::filesystem::remove_all(path, ignored);
	}
	scratch_folder(const scratch_folder &) = delete;
	scratch_folder &operator=(const scratch_folder &) = delete;

	const std::filesystem::path path;
};

// What a file holds, whole; nothing where it cannot be read.
inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace fuzzsupport

#endif // KIRO_FUZZ_SCRATCH_FOLDER_H
