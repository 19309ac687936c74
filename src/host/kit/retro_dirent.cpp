/*
 * Lists a folder through the table that opened its handle, keeping both together so that later
 * calls reach the same implementation.
 */
#include "host/kit/retro_dirent.h"

#include "host/kit/vfs_fallback.h"

#include <new>
#include <string>

struct RDIR
{
	const retro_vfs_interface *iface;   // the table that opened the handle
	retro_vfs_dir_handle *handle;
};

RDIR *retro_opendir(const char *name)
{
	try
	{
		std::string const hostpath = kit_vfs_host_path(name);
		if (hostpath.empty())
			return nullptr;
		const retro_vfs_interface &iface = kit_vfs_table_for_folders();
		retro_vfs_dir_handle *const handle = iface.opendir(hostpath.c_str(), true);
		if (!handle)
			return nullptr;
		RDIR *const result = new (std::nothrow) RDIR{ &iface, handle };
		// Without a wrapper nobody could close the handle later, so it is closed here.
		if (!result)
			iface.closedir(handle);
		return result;
	}
	catch (...)
	{
		// Building the path or its string may throw; callers see a null result instead of an
		// exception.
		return nullptr;
	}
}

bool retro_readdir(RDIR *rdir)
{
	return rdir && rdir->iface->readdir(rdir->handle);
}

const char *retro_dirent_get_name(RDIR *rdir)
{
	return rdir ? rdir->iface->dirent_get_name(rdir->handle) : nullptr;
}

bool retro_dirent_is_dir(RDIR *rdir, const char *unused)
{
	(void)unused;
	return rdir && rdir->iface->dirent_is_dir(rdir->handle);
}

void retro_closedir(RDIR *rdir)
{
	if (rdir)
	{
		rdir->iface->closedir(rdir->handle);
		delete rdir;
	}
}
