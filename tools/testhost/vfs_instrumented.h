// A version 3 file-system table for the host's side of the interface, over
// the C library, that counts its calls, logs the paths it is given and fails
// on request. The test host hands it to plug-ins; tests link it directly.
#ifndef KIRO_TOOLS_TESTHOST_VFS_INSTRUMENTED_H
#define KIRO_TOOLS_TESTHOST_VFS_INSTRUMENTED_H

#include "host/kit/vazaziza_api.h"

#include <string>
#include <vector>

namespace testhost_vfs {

enum slot
{
	GET_PATH, OPEN, CLOSE, SIZE, TELL, SEEK, READ, WRITE, FLUSH, REMOVE, RENAME,
	TRUNCATE, STAT, MKDIR, OPENDIR, READDIR, DIRENT_GET_NAME, DIRENT_IS_DIR, CLOSEDIR,
	SLOT_COUNT
};

const char *slot_name(int s);
int slot_by_name(const std::string &name);   // -1 when unknown

// The table; its address stays the same.
retro_vfs_interface *table();

// Forgets counts, paths and injected failures.
void reset();

unsigned count(slot s);
const std::vector<std::string> &paths();
// The file of each read call, the nth call's at n - 1.
const std::vector<std::string> &read_paths();
bool saw_path_without_slash();

// Makes a slot fail: every call when nth is 0, otherwise its nth call
// (counting from 1), beside those asked for before. A failed call leaves
// errno untouched, as a host that tells no reason does, or set to `reason`
// (ENOSPC: a full disc).
void fail(slot s, unsigned nth = 0, int reason = 0);
// Makes a slot fail from its nth call on (a disc that fills).
void fail_from_on(slot s, unsigned nth, int reason = 0);
// Makes every call of a slot on a path that ends with `ending` fail (a file
// the user may not read): open, stat, read (of a file opened there),
// remove, rename (either name) and opendir.
void fail_on_path(slot s, std::string const &ending, int reason = 0);

// One line per slot that was called, the path log, then for each file read
// the numbers of its read calls ("vfs_reads PATH 3-5,9").
std::string report();

} // namespace testhost_vfs

#endif
