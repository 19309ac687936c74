// Host files through the test host's instrumented file table, so that a
// call (a write, a rename) can be made to fail; for the scope of one test.
#ifndef KIRO_TESTS_EMU_MEDIA_SCRIPTED_HOST_FILES_H
#define KIRO_TESTS_EMU_MEDIA_SCRIPTED_HOST_FILES_H

#include "host/kit/vfs_init.h"
#include "vfs_instrumented.h"

#include <string>
#include <vector>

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

// The number of the host's open call, counting from 1, that was the
// occurrence-th to open path since the last reset; 0 when none was. A test
// finds this in a run where nothing fails, then fails that call.
inline unsigned nth_open_of(const std::string &path, unsigned occurrence = 1)
{
	unsigned n = 0, seen = 0;
	for (const std::string &call : testhost_vfs::paths())
		if (call.rfind("open ", 0) == 0)
		{
			n++;
			if (call.compare(5, std::string::npos, path) == 0 && ++seen == occurrence)
				return n;
		}
	return 0;
}

// The numbers of the host's read calls, counting from 1, that read path
// since the last reset.
inline std::vector<unsigned> reads_of(const std::string &path)
{
	std::vector<unsigned> calls;
	const std::vector<std::string> &reads = testhost_vfs::read_paths();
	for (std::size_t i = 0; i < reads.size(); i++)
		if (reads[i] == path)
			calls.push_back(unsigned(i + 1));
	return calls;
}

#endif
