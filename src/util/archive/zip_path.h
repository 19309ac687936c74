// Zip paths: file paths that run through ZIP and 7z archives as if they were
// folders (/roms/game.zip/dir/file.bin), with opening and listing.
#ifndef KIRO_UTIL_ARCHIVE_ZIP_PATH_H
#define KIRO_UTIL_ARCHIVE_ZIP_PATH_H

#include "util/files/core_file.h"

#include "host/services/osd_file.h"

#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace util {

std::string zippath_parent(std::string_view path);
void zippath_combine(std::string &dst, std::string const &path1, std::string const &path2);
std::string zippath_combine(std::string const &path1, std::string const &path2);

std::error_condition zippath_fopen(std::string_view filename, std::uint32_t openflags, core_file::ptr &file, std::string &revised_path);

class zippath_directory
{
public:
	using ptr = std::unique_ptr<zippath_directory>;

	static std::error_condition open(std::string_view path, ptr &directory);

	virtual ~zippath_directory() = default;

	// Valid until the next call; null at the end.
	virtual osd::directory::entry const *readdir() = 0;
	virtual bool is_archive() const = 0;
};

} // namespace util

#endif // KIRO_UTIL_ARCHIVE_ZIP_PATH_H
