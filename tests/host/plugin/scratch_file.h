// Writes a file of a test's own folder tree, making the folders on the way.
#ifndef KIRO_TESTS_HOST_PLUGIN_SCRATCH_FILE_H
#define KIRO_TESTS_HOST_PLUGIN_SCRATCH_FILE_H

#include <filesystem>
#include <fstream>
#include <string>

inline void write_file(const std::filesystem::path &path, const std::string &bytes)
{
	std::filesystem::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary) << bytes;
}

#endif // KIRO_TESTS_HOST_PLUGIN_SCRATCH_FILE_H
