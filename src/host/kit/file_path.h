// The kit's path queries, over the host's file system when it gave one.
#ifndef KIRO_HOST_KIT_FILE_PATH_H
#define KIRO_HOST_KIT_FILE_PATH_H

#include <cstdint>

// Starts with "/", or holds "://" after its first character.
bool path_is_absolute(const char *path);

// Bit 0: the path exists; bit 1: it is a folder; bit 2: a character device.
int path_stat(const char *path);
bool path_is_directory(const char *path);

// Size in bytes, negative on failure. Through the host this is the host's
// 32-bit stat size, so files of 2 GiB and more report at most 2^31 - 1.
std::int64_t path_get_size(const char *path);

// Seconds since 1970 of the last change, false when unknown: the host's
// file system does not tell it, so paths through the host have none.
bool path_get_modified(const char *path, std::int64_t &seconds);

// Creates the folder and every missing parent; true when the folder exists
// afterwards. On failure errno holds the reason the failing mkdir left (a
// full disc, a read-only one), or 0 where it told none.
bool path_mkdir(const char *dir);

#endif // KIRO_HOST_KIT_FILE_PATH_H
