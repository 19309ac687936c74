#include "host/kit/vfs_fallback.h"

#include "host/kit/vfs_init.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The fallback's own handles; the table hands them out under the host's
// opaque handle types.
struct fallback_file
{
	int fd = -1;
	std::string path;
};

struct fallback_dir
{
	DIR *dir = nullptr;
	struct dirent *current = nullptr;
	std::string path;
	bool include_hidden = true;
};

fallback_file *file_of(retro_vfs_file_handle *stream) { return reinterpret_cast<fallback_file *>(stream); }
fallback_dir *dir_of(retro_vfs_dir_handle *stream) { return reinterpret_cast<fallback_dir *>(stream); }

bool is_directory(const std::string &path)
{
	struct stat st;
	return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const retro_vfs_interface fallback_table = {
	retro_vfs_file_get_path_impl,
	retro_vfs_file_open_impl,
	retro_vfs_file_close_impl,
	retro_vfs_file_size_impl,
	retro_vfs_file_tell_impl,
	retro_vfs_file_seek_impl,
	retro_vfs_file_read_impl,
	retro_vfs_file_write_impl,
	retro_vfs_file_flush_impl,
	retro_vfs_file_remove_impl,
	retro_vfs_file_rename_impl,
	retro_vfs_file_truncate_impl,
	retro_vfs_stat_impl,
	retro_vfs_mkdir_impl,
	retro_vfs_opendir_impl,
	retro_vfs_readdir_impl,
	retro_vfs_dirent_get_name_impl,
	retro_vfs_dirent_is_dir_impl,
	retro_vfs_closedir_impl,
};

const retro_vfs_interface &table_of(kit_vfs_family family)
{
	kit_vfs_binding const binding = kit_vfs(family);
	return binding.iface ? *binding.iface : fallback_table;
}

} // anonymous namespace

const retro_vfs_interface &kit_vfs_fallback_table() { return fallback_table; }
const retro_vfs_interface &kit_vfs_table_for_files() { return table_of(kit_vfs_family::filestream); }
const retro_vfs_interface &kit_vfs_table_for_paths() { return table_of(kit_vfs_family::path); }
const retro_vfs_interface &kit_vfs_table_for_folders() { return table_of(kit_vfs_family::dirent); }
bool kit_vfs_paths_through_host() { return kit_vfs(kit_vfs_family::path).iface != nullptr; }

std::string kit_vfs_host_path(const char *path)
{
	if (!path || !*path)
		return std::string();
	if (std::strchr(path, '/'))
		return std::string(path);
	return std::string("./") + path;
}

extern "C" {

const char *RETRO_CALLCONV retro_vfs_file_get_path_impl(struct retro_vfs_file_handle *stream)
{
	return stream ? file_of(stream)->path.c_str() : nullptr;
}

struct retro_vfs_file_handle *RETRO_CALLCONV retro_vfs_file_open_impl(const char *path, unsigned mode, unsigned hints)
{
	(void)hints;
	if (!path || !*path)
		return nullptr;

	int flags;
	bool const update = (mode & RETRO_VFS_FILE_ACCESS_UPDATE_EXISTING) != 0;
	switch (mode & RETRO_VFS_FILE_ACCESS_READ_WRITE)
	{
	case RETRO_VFS_FILE_ACCESS_READ:
		flags = O_RDONLY;
		break;
	case RETRO_VFS_FILE_ACCESS_WRITE:
		flags = update ? O_WRONLY : (O_WRONLY | O_CREAT | O_TRUNC);
		break;
	case RETRO_VFS_FILE_ACCESS_READ_WRITE:
		flags = update ? O_RDWR : (O_RDWR | O_CREAT | O_TRUNC);
		break;
	default:
		return nullptr;
	}

	try
	{
		auto *const file = new fallback_file;
		file->path = path;
		file->fd = ::open(path, flags | O_CLOEXEC, 0666);
		struct stat st;
		if (file->fd < 0 || ::fstat(file->fd, &st) != 0 || S_ISDIR(st.st_mode))
		{
			if (file->fd >= 0)
				::close(file->fd);
			delete file;
			return nullptr;
		}
		return reinterpret_cast<retro_vfs_file_handle *>(file);
	}
	catch (...)
	{
		return nullptr;
	}
}

int RETRO_CALLCONV retro_vfs_file_close_impl(struct retro_vfs_file_handle *stream)
{
	if (!stream)
		return -1;
	fallback_file *const file = file_of(stream);
	int const result = (file->fd >= 0) ? ::close(file->fd) : 0;
	delete file;
	return result == 0 ? 0 : -1;
}

int64_t RETRO_CALLCONV retro_vfs_file_size_impl(struct retro_vfs_file_handle *stream)
{
	struct stat st;
	if (!stream || ::fstat(file_of(stream)->fd, &st) != 0)
		return -1;
	return int64_t(st.st_size);
}

int64_t RETRO_CALLCONV retro_vfs_file_tell_impl(struct retro_vfs_file_handle *stream)
{
	if (!stream)
		return -1;
	off_t const pos = ::lseek(file_of(stream)->fd, 0, SEEK_CUR);
	return pos < 0 ? -1 : int64_t(pos);
}

int64_t RETRO_CALLCONV retro_vfs_file_seek_impl(struct retro_vfs_file_handle *stream, int64_t offset, int seek_position)
{
	if (!stream)
		return -1;
	int whence;
	switch (seek_position)
	{
	case RETRO_VFS_SEEK_POSITION_START: whence = SEEK_SET; break;
	case RETRO_VFS_SEEK_POSITION_CURRENT: whence = SEEK_CUR; break;
	case RETRO_VFS_SEEK_POSITION_END: whence = SEEK_END; break;
	default: return -1;
	}
	off_t const pos = ::lseek(file_of(stream)->fd, off_t(offset), whence);
	return pos < 0 ? -1 : int64_t(pos);
}

int64_t RETRO_CALLCONV retro_vfs_file_read_impl(struct retro_vfs_file_handle *stream, void *s, uint64_t len)
{
	if (!stream || (!s && len))
		return -1;
	auto *dest = static_cast<unsigned char *>(s);
	uint64_t done = 0;
	while (done < len)
	{
		uint64_t const chunk = (len - done > uint64_t(SSIZE_MAX)) ? uint64_t(SSIZE_MAX) : (len - done);
		ssize_t const got = ::read(file_of(stream)->fd, dest + done, size_t(chunk));
		if (got < 0)
		{
			if (errno == EINTR)
				continue;
			return done ? int64_t(done) : -1;
		}
		if (got == 0)
			break;
		done += uint64_t(got);
	}
	return int64_t(done);
}

int64_t RETRO_CALLCONV retro_vfs_file_write_impl(struct retro_vfs_file_handle *stream, const void *s, uint64_t len)
{
	if (!stream || (!s && len))
		return -1;
	auto *src = static_cast<const unsigned char *>(s);
	uint64_t done = 0;
	while (done < len)
	{
		uint64_t const chunk = (len - done > uint64_t(SSIZE_MAX)) ? uint64_t(SSIZE_MAX) : (len - done);
		ssize_t const put = ::write(file_of(stream)->fd, src + done, size_t(chunk));
		if (put < 0)
		{
			if (errno == EINTR)
				continue;
			return done ? int64_t(done) : -1;
		}
		if (put == 0)
			break;
		done += uint64_t(put);
	}
	return int64_t(done);
}

int RETRO_CALLCONV retro_vfs_file_flush_impl(struct retro_vfs_file_handle *stream)
{
	// writes go straight to the descriptor: nothing is held back here
	return stream ? 0 : -1;
}

int RETRO_CALLCONV retro_vfs_file_remove_impl(const char *path)
{
	if (!path || !*path)
		return -1;
	return ::remove(path) == 0 ? 0 : -1;
}

int RETRO_CALLCONV retro_vfs_file_rename_impl(const char *old_path, const char *new_path)
{
	if (!old_path || !*old_path || !new_path || !*new_path)
		return -1;
	return ::rename(old_path, new_path) == 0 ? 0 : -1;
}

int64_t RETRO_CALLCONV retro_vfs_file_truncate_impl(struct retro_vfs_file_handle *stream, int64_t length)
{
	if (!stream || length < 0)
		return -1;
	return ::ftruncate(file_of(stream)->fd, off_t(length)) == 0 ? 0 : -1;
}

int RETRO_CALLCONV retro_vfs_stat_impl(const char *path, int32_t *size)
{
	struct stat st;
	if (!path || !*path || ::stat(path, &st) != 0)
		return 0;
	if (size)
		*size = (st.st_size > INT32_MAX) ? INT32_MAX : int32_t(st.st_size);
	int result = RETRO_VFS_STAT_IS_VALID;
	if (S_ISDIR(st.st_mode))
		result |= RETRO_VFS_STAT_IS_DIRECTORY;
	if (S_ISCHR(st.st_mode))
		result |= RETRO_VFS_STAT_IS_CHARACTER_SPECIAL;
	return result;
}

int RETRO_CALLCONV retro_vfs_mkdir_impl(const char *dir)
{
	if (!dir || !*dir)
		return -1;
	if (::mkdir(dir, 0777) == 0)
		return 0;
	return (errno == EEXIST) ? -2 : -1;
}

struct retro_vfs_dir_handle *RETRO_CALLCONV retro_vfs_opendir_impl(const char *dir, bool include_hidden)
{
	if (!dir || !*dir)
		return nullptr;
	try
	{
		auto *const result = new fallback_dir;
		result->path = dir;
		result->include_hidden = include_hidden;
		result->dir = ::opendir(dir);
		if (!result->dir)
		{
			delete result;
			return nullptr;
		}
		return reinterpret_cast<retro_vfs_dir_handle *>(result);
	}
	catch (...)
	{
		return nullptr;
	}
}

bool RETRO_CALLCONV retro_vfs_readdir_impl(struct retro_vfs_dir_handle *dirstream)
{
	if (!dirstream)
		return false;
	fallback_dir *const d = dir_of(dirstream);
	for (;;)
	{
		d->current = ::readdir(d->dir);
		if (!d->current)
			return false;
		if (d->include_hidden || d->current->d_name[0] != '.')
			return true;
	}
}

const char *RETRO_CALLCONV retro_vfs_dirent_get_name_impl(struct retro_vfs_dir_handle *dirstream)
{
	if (!dirstream || !dir_of(dirstream)->current)
		return nullptr;
	return dir_of(dirstream)->current->d_name;
}

bool RETRO_CALLCONV retro_vfs_dirent_is_dir_impl(struct retro_vfs_dir_handle *dirstream)
{
	if (!dirstream || !dir_of(dirstream)->current)
		return false;
	fallback_dir *const d = dir_of(dirstream);
	unsigned char const type = d->current->d_type;
	if (type == DT_DIR)
		return true;
	if (type != DT_UNKNOWN && type != DT_LNK)
		return false;
	try
	{
		// the entry type is not known: ask for the item itself
		std::string full = d->path;
		if (!full.empty() && full.back() != '/')
			full += '/';
		full += d->current->d_name;
		return is_directory(full);
	}
	catch (...)
	{
		return false;
	}
}

int RETRO_CALLCONV retro_vfs_closedir_impl(struct retro_vfs_dir_handle *dirstream)
{
	if (!dirstream)
		return -1;
	fallback_dir *const d = dir_of(dirstream);
	int const result = ::closedir(d->dir);
	delete d;
	return result == 0 ? 0 : -1;
}

} // extern "C"
