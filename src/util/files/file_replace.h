// Replacing a file safely: the new content goes to a temporary file in the
// same folder, which is renamed over the old one only when every write, the
// flush and the close succeeded. Every writer of ini, configuration, NVRAM,
// state, favourites and cheat files goes through this, and so does every
// move of such a file out of the way: all of them act where write_target
// says.
#ifndef KIRO_UTIL_FILES_FILE_REPLACE_H
#define KIRO_UTIL_FILES_FILE_REPLACE_H

#include "util/files/core_file.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace util {

// Where a write of the user's file at path goes: for a symbolic link (users
// link files into a synced folder) the end of its chain of links, whether a
// file stands there or not, so that the link stays a link; else path itself.
// A chain that cannot be followed, or a folder there, is an error: nothing
// may be written for path.
std::error_condition write_target(std::string_view path, std::string &target) noexcept;

class file_replacer
{
public:
	// Opens TARGET.tmp beside the write target of path, for writing
	// (OPEN_FLAG_WRITE | OPEN_FLAG_CREATE are added; OPEN_FLAG_CREATE_PATHS
	// and OPEN_FLAG_NO_BOM pass through).
	static std::error_condition open(std::string_view path, std::uint32_t openflags, std::unique_ptr<file_replacer> &result) noexcept;

	// Dropping an uncommitted replacer removes the temporary file.
	~file_replacer();

	core_file &file() noexcept { return *m_file; }
	const std::string &temporary_path() const noexcept { return m_temp; }
	// The temporary file of a write of the file at path (a link's end
	// aside), which a file kept under it (commit) holds too.
	static std::string temporary_path_of(std::string_view path);

	// For a writer that looked at every write's result: drops everything
	// from length on, the part that a failed write touched, and with it the
	// failures met so far; what stays may replace the target.
	std::error_condition cut_back(std::uint64_t length) noexcept;
	// The first failure the temporary file's writes, flush, truncate or
	// close met so far, as the host gave it: why a writer that gave up could
	// not write.
	std::error_condition failure() const noexcept;

	// Flushes and closes the temporary file, then renames it over the
	// target when nothing failed, its close included; otherwise removes it,
	// keeping the old file, and returns the first failure (for a write that
	// failed quietly, as text writes do, the one its host call met). With
	// kept given, a file written whole whose rename failed stays under its
	// temporary name, given in kept.
	std::error_condition commit(std::string *kept = nullptr) noexcept;

	struct tracker; // what the temporary host file met, kept in the .cpp

private:
	file_replacer() = default;

	std::string m_path;
	std::string m_temp;
	std::shared_ptr<tracker> m_tracker;
	core_file::ptr m_file;
	bool m_done = false;
};

// One call: open, let writer fill the file, and commit when the writer
// returns success; otherwise nothing is replaced.
std::error_condition replace_file(std::string_view path, std::uint32_t openflags,
		std::function<std::error_condition (core_file &)> const &writer);

// Removes the user's file at path as a write would replace it: for a link,
// the file it leads to goes and the link stays, for the next write to make
// that file anew.
std::error_condition remove_target(std::string_view path) noexcept;

// Moves a file that nothing may write over to the first free name of
// STEM.TAG.EXT, STEM.TAG-2.EXT, ... beside it (EXT being the extension of
// path, when its name has one), so that no later write of path, nor a later
// move of another file, reaches what it held. For a link, what moves is the
// file it leads to, within that file's folder: the link stays, and the next
// write of path makes its target anew. The new path, or empty when path
// leads to no plain file or it could not move (with the reason in `why`,
// when given).
std::string keep_aside(std::string const &path, std::string_view tag, std::string *why = nullptr);

// The n-th of those names (1 to ASIDE_NAMES), for a copy kept aside.
constexpr int ASIDE_NAMES = 9999;
std::string aside_path(std::string const &path, std::string_view tag, int n);

// The name keep_aside would move path to now (so that a note can name it
// before the move), or empty where it would not move it, with why.
std::string next_aside_path(std::string const &path, std::string_view tag, std::string *why = nullptr);

} // namespace util

#endif
