// Host files through the test host's instrumented file table, so that a
// call (a write, a rename) can be made to fail; for the scope of one test.
#ifndef KIRO_TESTS_EMU_MEDIA_SCRIPTED_HOST_FILES_H
#define KIRO_TESTS_EMU_MEDIA_SCRIPTED_HOST_FILES_H

#include "host/kit/vfs_init.h"
#include "vfs_instrumented.h"

struct scripted_host_files
{
	retro_vfs_interface_info info{ 3, nullptr };
	scripted_host_files()
	{
		testhost_vfs::reset();
		info.iface = testhost_vfs::table();
		filestream_vfs_init(&info);
		path_vfs_init(&info);
		dirent_vfs_init(&info);
	}
	~scripted_host_files()
	{
		testhost_vfs::reset();
		filestream_vfs_init(nullptr);
		path_vfs_init(nullptr);
		dirent_vfs_init(nullptr);
	}
	scripted_host_files(const scripted_host_files &) = delete;
	scripted_host_files &operator=(const scripted_host_files &) = delete;
};

#endif
