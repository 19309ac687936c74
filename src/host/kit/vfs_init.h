// Set-up of the utility kit's file, path and folder functions over the
// host's virtual file system. Without it the kit uses its own file access.
#ifndef KIRO_HOST_KIT_VFS_INIT_H
#define KIRO_HOST_KIT_VFS_INIT_H

#include "host/kit/vazaziza_api.h"

extern "C" {
void filestream_vfs_init(const struct retro_vfs_interface_info *vfs_info);
void path_vfs_init(const struct retro_vfs_interface_info *vfs_info);
void dirent_vfs_init(const struct retro_vfs_interface_info *vfs_info);
}

// What each family of kit functions should call: the host's table, or null
// when the kit uses its own file access. The host owns the table.
enum class kit_vfs_family { filestream, path, dirent };

struct kit_vfs_binding
{
	const retro_vfs_interface *iface = nullptr;
	uint32_t version = 0;    // the version the host reported
};

kit_vfs_binding kit_vfs(kit_vfs_family family);

// The families initialised since load (for tests of the set-up order):
// count is every call, the last 16 are kept, call n at at(n).
struct kit_vfs_init_log
{
	static constexpr unsigned KEPT = 16;
	kit_vfs_family calls[KEPT];
	unsigned count;
	kit_vfs_family at(unsigned n) const noexcept { return calls[n % KEPT]; }
};
const kit_vfs_init_log &kit_vfs_init_history();

#endif // KIRO_HOST_KIT_VFS_INIT_H
