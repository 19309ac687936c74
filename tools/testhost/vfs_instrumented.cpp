/*
 * Serves the libretro VFS interface from C stdio and POSIX calls, while counting calls, logging
 * paths and failing chosen calls on request. A test arms failures by slot, call number or path
 * ending, hands out the table, and reads the counts or the report afterwards. Each table function
 * passes through enter first, so calls with a null handle or path are counted too. All bookkeeping
 * is unlocked file-level state that lasts until reset.
 */
#include "vfs_instrumented.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

// The path is kept as given to open, because v_read matches failure rules and logs by it.
struct retro_vfs_file_handle
{
	FILE *fp;
	std::string path;
};

// name and is_dir describe the entry v_readdir last stopped at; before that they are empty and
// false.
struct retro_vfs_dir_handle
{
	DIR *dir;
	bool include_hidden;
	std::string path;
	std::string name;
	bool is_dir;
};

namespace testhost_vfs {
namespace {

// Indexed by slot, so the order must follow the enum.
const char *const names[SLOT_COUNT] = {
	"get_path", "open", "close", "size", "tell", "seek", "read", "write", "flush", "remove", "rename",
	"truncate", "stat", "mkdir", "opendir", "readdir", "dirent_get_name", "dirent_is_dir", "closedir",
};

unsigned counts[SLOT_COUNT];
std::vector<unsigned> fail_nth[SLOT_COUNT];   // the calls that fail, each its number
bool fail_always[SLOT_COUNT];
unsigned fail_from[SLOT_COUNT];   // 0: none; else this call and every later one
// One value per slot, shared by its numbered, constant and from-on failures; the last non-zero
// reason set wins.
int fail_errno[SLOT_COUNT];       // what a failure injected leaves in errno
std::vector<std::string> path_log;
std::vector<std::string> read_log;   // the file of each read call, in order
bool bad_path = false;

// Counts the call; true when this call is to fail, with errno as a host
// over the C library leaves it (nothing, unless a reason was asked for).
bool enter(slot s)
{
	// Counting comes before the test, so call numbers start at 1 and failed calls use up a number
	// as well.
	++counts[s];
	bool const failing = fail_always[s] || std::find(fail_nth[s].begin(), fail_nth[s].end(), counts[s]) != fail_nth[s].end()
			|| (fail_from[s] && counts[s] >= fail_from[s]);
	if (failing && fail_errno[s])
		errno = fail_errno[s];
	return failing;
}

// calls of a slot on a path that ends so fail every time (a file the user
// may not read), with their reason
struct path_failure
{
	slot s;
	std::string ending;
	int reason;
};
std::vector<path_failure> path_failures;

// Matches by suffix: the ending ".srm" hits "/saves/a.srm". The length test keeps the subtraction
// from wrapping on shorter paths. An empty ending matches every path, and the first matching rule
// supplies the reason.
bool path_fails(slot s, const char *path)
{
	if (!path)
		return false;
	std::string const p(path);
	for (path_failure const &f : path_failures)
		if (f.s == s && p.size() >= f.ending.size() && p.compare(p.size() - f.ending.size(), f.ending.size(), f.ending) == 0)
		{
			if (f.reason)
				errno = f.reason;
			return true;
		}
	return false;
}

// Callers log before they act on a failure, so refused attempts show up too. A null path also sets
// the flag.
void note_path(slot s, const char *path)
{
	std::string p = path ? path : "(null)";
	path_log.push_back(std::string(names[s]) + " " + p);
	if (!path || !std::strchr(path, '/'))
		bad_path = true;
}

const char *RETRO_CALLCONV v_get_path(retro_vfs_file_handle *h)
{
	if (enter(GET_PATH) || !h)
		return nullptr;
	return h->path.c_str();
}

retro_vfs_file_handle *RETRO_CALLCONV v_open(const char *path, unsigned mode, unsigned)
{
	bool failing = enter(OPEN) || path_fails(OPEN, path);
	note_path(OPEN, path);
	if (failing || !path)
		return nullptr;
	struct stat st;
	// On Linux fopen can open a directory for reading and only the reads then fail, so directories
	// are turned away here.
	if (stat(path, &st) == 0 && S_ISDIR(st.st_mode))
		return nullptr;

	// Without the update bit a write mode empties or creates the file; with it, "r+b" keeps the
	// content but needs the file to exist.
	bool update = mode & RETRO_VFS_FILE_ACCESS_UPDATE_EXISTING;
	const char *how = nullptr;
	switch (mode & RETRO_VFS_FILE_ACCESS_READ_WRITE)
	{
	case RETRO_VFS_FILE_ACCESS_READ: how = "rb"; break;
	case RETRO_VFS_FILE_ACCESS_WRITE: how = update ? "r+b" : "wb"; break;
	case RETRO_VFS_FILE_ACCESS_READ_WRITE: how = update ? "r+b" : "w+b"; break;
	default: return nullptr;
	}
	FILE *fp = std::fopen(path, how);
	if (!fp)
		return nullptr;
	return new retro_vfs_file_handle{ fp, path };
}

int RETRO_CALLCONV v_close(retro_vfs_file_handle *h)
{
	// An injected failure still closes the file and frees the handle, so the handle is dead even
	// after -1.
	bool failing = enter(CLOSE);
	if (!h)
		return -1;
	int rc = std::fclose(h->fp);
	delete h;
	return failing || rc ? -1 : 0;
}

int64_t RETRO_CALLCONV v_size(retro_vfs_file_handle *h)
{
	if (enter(SIZE) || !h)
		return -1;
	// Bytes still in the stdio buffer are invisible to fstat; without the flush, the size would
	// lag behind the writes.
	std::fflush(h->fp);
	struct stat st;
	if (fstat(fileno(h->fp), &st))
		return -1;
	return st.st_size;
}

int64_t RETRO_CALLCONV v_tell(retro_vfs_file_handle *h)
{
	if (enter(TELL) || !h)
		return -1;
	return ftello(h->fp);
}

int64_t RETRO_CALLCONV v_seek(retro_vfs_file_handle *h, int64_t offset, int whence)
{
	if (enter(SEEK) || !h)
		return -1;
	int w = whence == RETRO_VFS_SEEK_POSITION_START ? SEEK_SET
	      : whence == RETRO_VFS_SEEK_POSITION_CURRENT ? SEEK_CUR
	      : whence == RETRO_VFS_SEEK_POSITION_END ? SEEK_END : -1;
	if (w < 0 || fseeko(h->fp, off_t(offset), w))
		return -1;
	// Success gives the new position, not 0.
	return ftello(h->fp);
}

int64_t RETRO_CALLCONV v_read(retro_vfs_file_handle *h, void *s, uint64_t len)
{
	bool failing = enter(READ) || (h && path_fails(READ, h->path.c_str()));
	// Logged once per call, failed ones included, so entry i is read call i + 1; report relies on
	// this.
	read_log.push_back(h ? h->path : std::string("(null)"));
	if (failing || !h)
		return -1;
	size_t n = std::fread(s, 1, size_t(len), h->fp);
	// A short count at the end of the file is no error: it is returned as it is, down to 0.
	if (n < len && std::ferror(h->fp))
		return -1;
	return int64_t(n);
}

int64_t RETRO_CALLCONV v_write(retro_vfs_file_handle *h, const void *s, uint64_t len)
{
	if (enter(WRITE) || !h)
		return -1;
	size_t n = std::fwrite(s, 1, size_t(len), h->fp);
	if (n < len)
		return -1;
	return int64_t(n);
}

int RETRO_CALLCONV v_flush(retro_vfs_file_handle *h)
{
	if (enter(FLUSH) || !h)
		return -1;
	return std::fflush(h->fp) ? -1 : 0;
}

int RETRO_CALLCONV v_remove(const char *path)
{
	bool failing = enter(REMOVE) || path_fails(REMOVE, path);
	note_path(REMOVE, path);
	if (failing || !path)
		return -1;
	return std::remove(path) ? -1 : 0;
}

int RETRO_CALLCONV v_rename(const char *from, const char *to)
{
	// One call is counted but two paths are logged, and a rule matching either path fails it.
	bool failing = enter(RENAME) || path_fails(RENAME, from) || path_fails(RENAME, to);
	note_path(RENAME, from);
	note_path(RENAME, to);
	if (failing || !from || !to)
		return -1;
	return std::rename(from, to) ? -1 : 0;
}

int64_t RETRO_CALLCONV v_truncate(retro_vfs_file_handle *h, int64_t length)
{
	if (enter(TRUNCATE) || !h || length < 0)
		return -1;
	// Buffered writes must land before the cut, or a later flush could grow the file again.
	std::fflush(h->fp);
	return ftruncate(fileno(h->fp), off_t(length)) ? -1 : 0;
}

// Failure is 0 here, since the result is a set of flags.
int RETRO_CALLCONV v_stat(const char *path, int32_t *size)
{
	bool failing = enter(STAT) || path_fails(STAT, path);
	note_path(STAT, path);
	struct stat st;
	if (failing || !path || stat(path, &st))
		return 0;
	int flags = RETRO_VFS_STAT_IS_VALID;
	if (S_ISDIR(st.st_mode))
		flags |= RETRO_VFS_STAT_IS_DIRECTORY;
	if (S_ISCHR(st.st_mode))
		flags |= RETRO_VFS_STAT_IS_CHARACTER_SPECIAL;
	if (size)
		*size = int32_t(st.st_size);
	return flags;
}

int RETRO_CALLCONV v_mkdir(const char *dir)
{
	bool failing = enter(MKDIR);
	note_path(MKDIR, dir);
	if (failing || !dir)
		return -1;
	if (mkdir(dir, 0755) == 0)
		return 0;
	// -2 tells a path that already exists from other failures.
	return errno == EEXIST ? -2 : -1;
}

retro_vfs_dir_handle *RETRO_CALLCONV v_opendir(const char *dir, bool include_hidden)
{
	bool failing = enter(OPENDIR) || path_fails(OPENDIR, dir);
	note_path(OPENDIR, dir);
	if (failing || !dir)
		return nullptr;
	DIR *d = opendir(dir);
	if (!d)
		return nullptr;
	return new retro_vfs_dir_handle{ d, include_hidden, dir, {}, false };
}

bool RETRO_CALLCONV v_readdir(retro_vfs_dir_handle *h)
{
	if (enter(READDIR) || !h)
		return false;
	while (dirent *e = readdir(h->dir))
	{
		if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
			continue;
		if (!h->include_hidden && e->d_name[0] == '.')
			continue;
		h->name = e->d_name;
		struct stat st;
		std::string full = h->path + "/" + h->name;
		// stat follows symbolic links, so a link to a directory counts as one and a dangling link
		// does not.
		h->is_dir = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
		return true;
	}
	return false;
}

// The pointer holds only until the next v_readdir or v_closedir on this handle.
const char *RETRO_CALLCONV v_dirent_get_name(retro_vfs_dir_handle *h)
{
	if (enter(DIRENT_GET_NAME) || !h)
		return nullptr;
	return h->name.c_str();
}

bool RETRO_CALLCONV v_dirent_is_dir(retro_vfs_dir_handle *h)
{
	if (enter(DIRENT_IS_DIR) || !h)
		return false;
	return h->is_dir;
}

int RETRO_CALLCONV v_closedir(retro_vfs_dir_handle *h)
{
	bool failing = enter(CLOSEDIR);
	if (!h)
		return -1;
	int rc = closedir(h->dir);
	delete h;
	return failing || rc ? -1 : 0;
}

// Filled by position in the interface's member order. v_size and v_tell share a signature, so
// swapping them would still compile.
retro_vfs_interface the_table = {
	v_get_path, v_open, v_close, v_size, v_tell, v_seek, v_read, v_write, v_flush, v_remove, v_rename,
	v_truncate, v_stat, v_mkdir, v_opendir, v_readdir, v_dirent_get_name, v_dirent_is_dir, v_closedir,
};

} // namespace

const char *slot_name(int s)
{
	return s >= 0 && s < SLOT_COUNT ? names[s] : "?";
}

int slot_by_name(const std::string &name)
{
	for (int i = 0; i < SLOT_COUNT; ++i)
		if (name == names[i])
			return i;
	return -1;
}

retro_vfs_interface *table()
{
	return &the_table;
}

// Open handles are left alone and stay usable.
void reset()
{
	for (int i = 0; i < SLOT_COUNT; ++i)
	{
		counts[i] = 0;
		fail_nth[i].clear();
		fail_always[i] = false;
		fail_from[i] = 0;
		fail_errno[i] = 0;
	}
	path_log.clear();
	read_log.clear();
	path_failures.clear();
	bad_path = false;
}

unsigned count(slot s)
{
	return counts[s];
}

const std::vector<std::string> &paths()
{
	return path_log;
}

const std::vector<std::string> &read_paths()
{
	return read_log;
}

bool saw_path_without_slash()
{
	return bad_path;
}

// nth counts from the last reset, not from this call; 0 fails every call. Numbers add up: 2 and
// then 5 fails both calls.
void fail(slot s, unsigned nth, int reason)
{
	if (nth)
		fail_nth[s].push_back(nth);
	else
		fail_always[s] = true;
	if (reason)
		fail_errno[s] = reason;
}

// Takes effect only for open, read, remove, rename, stat and opendir, which consult these rules.
void fail_on_path(slot s, std::string const &ending, int reason)
{
	path_failures.push_back({ s, ending, reason });
}

void fail_from_on(slot s, unsigned nth, int reason)
{
	// 0 is stored as 1 because a stored 0 means no rule; a later request replaces the earlier one.
	fail_from[s] = nth ? nth : 1;
	if (reason)
		fail_errno[s] = reason;
}

std::string report()
{
	std::string out;
	for (int i = 0; i < SLOT_COUNT; ++i)
		if (counts[i])
			out += std::string("vfs ") + names[i] + " " + std::to_string(counts[i]) + "\n";
	for (auto const &p : path_log)
		out += "vfs_path " + p + "\n";
	// which read calls went to each file, as runs of call numbers
	std::vector<std::string> files;
	for (auto const &p : read_log)
		if (std::find(files.begin(), files.end(), p) == files.end())
			files.push_back(p);
	for (auto const &f : files)
	{
		std::string runs;
		for (std::size_t i = 0; i < read_log.size(); ++i)
		{
			if (read_log[i] != f)
				continue;
			// Reads of a, a, b, a give "1-2,4" for a and "3" for b.
			std::size_t last = i;
			while (last + 1 < read_log.size() && read_log[last + 1] == f)
				++last;
			runs += (runs.empty() ? "" : ",") + std::to_string(i + 1) + (last > i ? "-" + std::to_string(last + 1) : "");
			// Resumes after the run, so its calls are not listed twice.
			i = last;
		}
		out += "vfs_reads " + f + " " + runs + "\n";
	}
	if (bad_path)
		out += "vfs_path_without_slash\n";
	return out;
}

} // namespace testhost_vfs
