#include "host/kit/vfs_init.h"

namespace {

kit_vfs_binding bindings[3];
kit_vfs_init_log history{};

// A family takes the host's table only when it has every slot the family
// calls: file streams need truncate (v2), paths and folders need v3.
void bind(kit_vfs_family family, const retro_vfs_interface_info *info, uint32_t min_version)
{
	// a process that loads many times keeps the latest calls
	history.calls[history.count++ % kit_vfs_init_log::KEPT] = family;
	kit_vfs_binding &b = bindings[int(family)];
	if (info && info->iface && info->required_interface_version >= min_version)
		b = { info->iface, info->required_interface_version };
	else
		b = {};
}

} // namespace

extern "C" void filestream_vfs_init(const struct retro_vfs_interface_info *vfs_info)
{
	bind(kit_vfs_family::filestream, vfs_info, 2);
}

extern "C" void path_vfs_init(const struct retro_vfs_interface_info *vfs_info)
{
	bind(kit_vfs_family::path, vfs_info, 3);
}

extern "C" void dirent_vfs_init(const struct retro_vfs_interface_info *vfs_info)
{
	bind(kit_vfs_family::dirent, vfs_info, 3);
}

kit_vfs_binding kit_vfs(kit_vfs_family family)
{
	return bindings[int(family)];
}

const kit_vfs_init_log &kit_vfs_init_history()
{
	return history;
}
