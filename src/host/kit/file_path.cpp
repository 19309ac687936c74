/*
 * Answers path queries and creates folders. Each path is first turned into a host path by
 * kit_vfs_host_path, and an empty result counts as failure in the queries. Flags and folder
 * creation go through the table for paths, while exact sizes and change times come from the C
 * library when paths do not go through the host. The functions that build strings catch
 * everything, so an exception becomes the ordinary failure value.
 */
#include "host/kit/file_path.h"

#include "host/kit/vfs_fallback.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace {

constexpr int stat_valid = RETRO_VFS_STAT_IS_VALID;
constexpr int stat_directory = RETRO_VFS_STAT_IS_DIRECTORY;

int host_stat(const std::string &hostpath, std::int32_t *size)
{
	return kit_vfs_table_for_paths().stat(hostpath.c_str(), size);
}

bool is_dir(const std::string &hostpath)
{
	int const flags = host_stat(hostpath, nullptr);
	return (flags & stat_valid) && (flags & stat_directory);
}

// One folder whose parent exists: 0 made, -2 already there (both fine).
// A failure leaves what the mkdir left in errno, or nothing where it told
// no reason.
bool make_one(const std::string &hostpath)
{
	// Cleared first so that a stale reason from an earlier call cannot pass for this mkdir's.
	errno = 0;
	int const result = kit_vfs_table_for_paths().mkdir(hostpath.c_str());
	if (result == 0)
		return true;
	// The existing entry may be a plain file, so -2 only counts once the path proves to be a
	// folder.
	return (result == -2) && is_dir(hostpath);
}

} // anonymous namespace

bool path_is_absolute(const char *path)
{
	if (!path || !*path)
		return false;
	if (path[0] == '/')
		return true;
	return std::strstr(path + 1, "://") != nullptr;
}

int path_stat(const char *path)
{
	try
	{
		std::string const hostpath = kit_vfs_host_path(path);
		return hostpath.empty() ? 0 : host_stat(hostpath, nullptr);
	}
	catch (...)
	{
		return 0;
	}
}

bool path_is_directory(const char *path)
{
	int const flags = path_stat(path);
	return (flags & stat_valid) && (flags & stat_directory);
}

std::int64_t path_get_size(const char *path)
{
	try
	{
		std::string const hostpath = kit_vfs_host_path(path);
		if (hostpath.empty())
			return -1;
		if (!kit_vfs_paths_through_host())
		{
			// the C library knows the full 64-bit size
			struct stat st;
			if (::stat(hostpath.c_str(), &st) != 0)
				return -1;
			return std::int64_t(st.st_size);
		}
		std::int32_t size = 0;
		if (!(host_stat(hostpath, &size) & stat_valid))
			return -1;
		return size;
	}
	catch (...)
	{
		return -1;
	}
}

bool path_get_modified(const char *path, std::int64_t &seconds)
{
	try
	{
		std::string const hostpath = kit_vfs_host_path(path);
		if (hostpath.empty() || kit_vfs_paths_through_host())
			return false;
		struct stat st;
		if (::stat(hostpath.c_str(), &st) != 0)
			return false;
		// seconds is written only on success; on false the caller's value is unchanged.
		seconds = std::int64_t(st.st_mtime);
		return true;
	}
	catch (...)
	{
		return false;
	}
}

bool path_mkdir(const char *dir)
{
	try
	{
		if (!dir || !*dir)
			return false;
		std::string path(dir);
		// Trailing slashes would make the last parent equal the folder itself. The size check
		// keeps "/" from becoming empty.
		while (path.size() > 1 && path.back() == '/')
			path.pop_back();
		if (is_dir(kit_vfs_host_path(path.c_str())))
			return true;

		// every missing parent from the top down, then the folder itself
		for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
		{
			// A doubled slash ends no new name: "/a//b/c" checks "/a" and "/a//b" here, and
			// "/a//b/c" is made after the loop.
			if (path[slash - 1] == '/')
				continue;
			std::string const parent = path.substr(0, slash);
			if (parent == "." || parent == "..")
				continue;
			std::string const hostparent = kit_vfs_host_path(parent.c_str());
			if (!is_dir(hostparent) && !make_one(hostparent))
				return false;
		}
		return make_one(kit_vfs_host_path(path.c_str()));
	}
	catch (...)
	{
		return false;
	}
}
