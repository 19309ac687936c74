// The kit's own file system over the C library: one function per slot of the
// host's version 3 table, used whenever the host gave no table. Each is
// callable by the host too, so none lets an exception out.
#ifndef KIRO_HOST_KIT_VFS_FALLBACK_H
#define KIRO_HOST_KIT_VFS_FALLBACK_H

#include "host/kit/vazaziza_api.h"

#include <string>

extern "C" {
RETRO_API const char *RETRO_CALLCONV retro_vfs_file_get_path_impl(struct retro_vfs_file_handle *stream);
RETRO_API struct retro_vfs_file_handle *RETRO_CALLCONV retro_vfs_file_open_impl(const char *path, unsigned mode, unsigned hints);
RETRO_API int RETRO_CALLCONV retro_vfs_file_close_impl(struct retro_vfs_file_handle *stream);
RETRO_API int64_t RETRO_CALLCONV retro_vfs_file_size_impl(struct retro_vfs_file_handle *stream);
RETRO_API int64_t RETRO_CALLCONV retro_vfs_file_tell_impl(struct retro_vfs_file_handle *stream);
RETRO_API int64_t RETRO_CALLCONV retro_vfs_file_seek_impl(struct retro_vfs_file_handle *stream, int64_t offset, int seek_position);
RETRO_API int64_t RETRO_CALLCONV retro_vfs_file_read_impl(struct retro_vfs_file_handle *stream, void *s, uint64_t len);
RETRO_API int64_t RETRO_CALLCONV retro_vfs_file_write_impl(struct retro_vfs_file_handle *stream, const void *s, uint64_t len);
RETRO_API int RETRO_CALLCONV retro_vfs_file_flush_impl(struct retro_vfs_file_handle *stream);
RETRO_API int RETRO_CALLCONV retro_vfs_file_remove_impl(const char *path);
RETRO_API int RETRO_CALLCONV retro_vfs_file_rename_impl(const char *old_path, const char *new_path);
RETRO_API int64_t RETRO_CALLCONV retro_vfs_file_truncate_impl(struct retro_vfs_file_handle *stream, int64_t length);
RETRO_API int RETRO_CALLCONV retro_vfs_stat_impl(const char *path, int32_t *size);
RETRO_API int RETRO_CALLCONV retro_vfs_mkdir_impl(const char *dir);
RETRO_API struct retro_vfs_dir_handle *RETRO_CALLCONV retro_vfs_opendir_impl(const char *dir, bool include_hidden);
RETRO_API bool RETRO_CALLCONV retro_vfs_readdir_impl(struct retro_vfs_dir_handle *dirstream);
RETRO_API const char *RETRO_CALLCONV retro_vfs_dirent_get_name_impl(struct retro_vfs_dir_handle *dirstream);
RETRO_API bool RETRO_CALLCONV retro_vfs_dirent_is_dir_impl(struct retro_vfs_dir_handle *dirstream);
RETRO_API int RETRO_CALLCONV retro_vfs_closedir_impl(struct retro_vfs_dir_handle *dirstream);
}

// The fallback functions as a version 3 table.
const retro_vfs_interface &kit_vfs_fallback_table();

// The table a family of kit functions calls now: the host's once the set-up
// handed one over, else the fallback.
const retro_vfs_interface &kit_vfs_table_for_files();
const retro_vfs_interface &kit_vfs_table_for_paths();
const retro_vfs_interface &kit_vfs_table_for_folders();
bool kit_vfs_paths_through_host();

// A path as it goes to the host: it always holds a "/", so a bare name goes
// as "./name". Empty when the path is null or empty.
std::string kit_vfs_host_path(const char *path);

#endif // KIRO_HOST_KIT_VFS_FALLBACK_H
