#include "host/services/osd_file.h"

#include "host/services/osdcore.h"

#include "host/kit/file_path.h"
#include "host/kit/file_stream.h"
#include "host/kit/retro_dirent.h"
#include "host/kit/vazaziza_api.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::error_condition make_error(std::errc e) { return std::make_error_condition(e); }

class file_category final : public std::error_category
{
public:
	const char *name() const noexcept override { return "osd_file"; }
	std::string message(int condition) const override
	{
		return condition == 2 ? "the host gave no reason" : "its folder is a link to one that is not there";
	}
};

file_category const the_file_category;

// errno is cleared before each host call: a host over the C library leaves
// the system's reason there when the call fails (a full disc is ENOSPC),
// one that tells none leaves nothing.
// The one file implementation: an open kit stream, nothing cached.
class vfs_osd_file final : public osd_file
{
public:
	explicit vfs_osd_file(RFILE *stream) noexcept : m_stream(stream) {}
	~vfs_osd_file() override
	{
		if (m_stream)
			filestream_close(m_stream);
	}

	std::error_condition read(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		if (std::error_condition const err = seek_to(offset))
			return err;
		errno = 0;
		std::int64_t const count = filestream_read(m_stream, buffer, length);
		if (count < 0)
		{
			int const left = errno;
			return left ? osd_failure(std::error_condition(), left) : make_error(std::errc::io_error);
		}
		actual = std::uint32_t(count);
		return std::error_condition();
	}

	std::error_condition write(void const *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		if (std::error_condition const err = seek_to(offset))
			return err;
		// a count that comes short (a disc that fills) is gone on with: the
		// next call tells why it stopped
		auto const *const bytes = static_cast<std::uint8_t const *>(buffer);
		std::uint32_t done = 0;
		while (done < length)
		{
			errno = 0;
			std::int64_t const count = filestream_write(m_stream, bytes + done, length - done);
			if (count <= 0)
				return osd_failure(std::error_condition(), errno);
			done += std::uint32_t(std::min<std::int64_t>(count, length - done));
		}
		actual = done;
		return std::error_condition();
	}

	std::error_condition truncate(std::uint64_t length) noexcept override
	{
		if (!m_stream)
			return make_error(std::errc::bad_file_descriptor);
		if (length > std::uint64_t(INT64_MAX))
			return make_error(std::errc::invalid_argument);
		errno = 0;
		if (filestream_truncate(m_stream, std::int64_t(length)) < 0)
			return osd_failure(std::error_condition(), errno);
		return std::error_condition();
	}

	std::error_condition flush() noexcept override
	{
		if (!m_stream)
			return make_error(std::errc::bad_file_descriptor);
		errno = 0;
		if (filestream_flush(m_stream) < 0)
			return osd_failure(std::error_condition(), errno);
		return std::error_condition();
	}

	std::error_condition close() noexcept override
	{
		if (!m_stream)
			return make_error(std::errc::bad_file_descriptor);
		RFILE *const stream = std::exchange(m_stream, nullptr);
		errno = 0;
		if (filestream_close(stream) < 0)
			return osd_failure(std::error_condition(), errno);
		return std::error_condition();
	}

private:
	// A host that holds writes back hands them on at a seek, so that a full
	// disc shows here: its reason is the seek's.
	std::error_condition seek_to(std::uint64_t offset) noexcept
	{
		if (!m_stream)
			return make_error(std::errc::bad_file_descriptor);
		if (offset > std::uint64_t(INT64_MAX))
			return make_error(std::errc::invalid_argument);
		errno = 0;
		if (filestream_seek(m_stream, std::int64_t(offset), RETRO_VFS_SEEK_POSITION_START) < 0)
			return osd_failure(std::error_condition(), errno);
		return std::error_condition();
	}

	RFILE *m_stream;
};

// the epoch when the host does not tell
std::chrono::system_clock::time_point modified_time(std::string const &path)
{
	std::int64_t seconds = 0;
	if (!path_get_modified(path.c_str(), seconds))
		return std::chrono::system_clock::time_point();
	return std::chrono::system_clock::from_time_t(std::time_t(seconds));
}

class vfs_directory final : public osd::directory
{
public:
	vfs_directory(RDIR *handle, std::string &&path) noexcept : m_handle(handle), m_path(std::move(path)) {}
	~vfs_directory() override { retro_closedir(m_handle); }

	const entry *read() override
	{
		try
		{
			if (!retro_readdir(m_handle))
				return nullptr;
			const char *const name = retro_dirent_get_name(m_handle);
			if (!name)
				return nullptr;
			m_name = name;
			m_entry.name = m_name.c_str();
			if (retro_dirent_is_dir(m_handle, nullptr))
			{
				m_entry.type = entry::entry_type::DIR;
				m_entry.size = 0;
				m_entry.last_modified = std::chrono::system_clock::time_point();
			}
			else
			{
				std::string full = m_path;
				if (!full.empty() && full.back() != '/')
					full += '/';
				full += m_name;
				std::int64_t const size = path_get_size(full.c_str());
				m_entry.type = entry::entry_type::FILE;
				m_entry.size = (size < 0) ? 0 : std::uint64_t(size);
				m_entry.last_modified = modified_time(full);
			}
			return &m_entry;
		}
		catch (...)
		{
			return nullptr;
		}
	}

private:
	RDIR *const m_handle;
	std::string const m_path;
	std::string m_name;
	entry m_entry;
};

bool starts_with(std::string const &text, const char *prefix)
{
	return text.compare(0, std::strlen(prefix), prefix) == 0;
}

unsigned access_mode(std::uint32_t openflags)
{
	if (openflags & OPEN_FLAG_WRITE)
	{
		if (!(openflags & OPEN_FLAG_CREATE))
			return RETRO_VFS_FILE_ACCESS_READ_WRITE | RETRO_VFS_FILE_ACCESS_UPDATE_EXISTING;
		if (openflags & OPEN_FLAG_READ)
			return RETRO_VFS_FILE_ACCESS_READ_WRITE;
		return RETRO_VFS_FILE_ACCESS_WRITE;
	}
	return RETRO_VFS_FILE_ACCESS_READ;
}

bool is_name_char(char c)
{
	return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void append_variable(std::string &result, std::string const &name)
{
	const char *const value = std::getenv(name.c_str());
	if (value)
		result += value;
	else
		osd_printf_warning("Warning: osd_subst_env variable %s not found.\n", name);
}

// Why a read open failed: only a path where nothing stands is absent. A
// file that is there but could not be opened is kept from the caller, who
// must not take it for missing and write over it: why, only the host knows
// (`reason`, its errno: a permission, a read error, too many open files),
// and without its reason none is made up. A link to nothing is absent (a
// write goes to its target); one that cannot be followed is not, and a
// look at the path that failed tells nothing of what is there.
std::error_condition read_open_failure(std::string const &path, int reason)
{
	std::unique_ptr<osd::directory::entry> found;
	std::error_condition const look = osd_stat(path, found);
	if (found)
		return (found->type == osd::directory::entry::entry_type::DIR) ? make_error(std::errc::is_a_directory)
				: osd_failure(std::error_condition(), reason == ENOENT ? 0 : reason);
	if (look != std::errc::no_such_file_or_directory)
		return look;
	std::string end;
	if (std::error_condition const err = osd_link_target(path, end); err == std::errc::too_many_symbolic_link_levels)
		return err;
	return make_error(std::errc::no_such_file_or_directory);
}

// Why a write open failed: the paths tell what they can, the host's reason
// (`reason`, its errno) the rest. A file in the way is no folder; a link in
// the folder's place leads to nothing (an unmounted drive), or in a loop.
// Where the file or its folder is there, only the host knows why (a
// read-only folder, a full disc): without its reason none is made up.
std::error_condition write_open_failure(std::string const &path, std::uint32_t openflags, int reason)
{
	std::error_condition const there = read_open_failure(path, reason);
	if (there != std::errc::no_such_file_or_directory)
		return there;
	if (!(openflags & OPEN_FLAG_CREATE))
		return make_error(std::errc::no_such_file_or_directory);
	std::error_condition const kept = osd_failure(std::error_condition(), reason == ENOENT ? 0 : reason);
	// the folder the file goes in, then each above it: a bare name goes in
	// the working folder, "/name" in the root
	for (std::size_t slash = path.rfind('/');; slash = path.rfind('/', slash - 1))
	{
		std::string const folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
		std::unique_ptr<osd::directory::entry> found;
		std::error_condition const look = osd_stat(folder, found);
		if (found)
			return (found->type == osd::directory::entry::entry_type::DIR) ? kept : make_error(std::errc::not_a_directory);
		if (look != std::errc::no_such_file_or_directory)
			return look;
		std::string end;
		if (std::error_condition const err = osd_link_target(folder, end))
			return err;
		if (end != folder)
			return osd_folder_link_gone();
		// a missing folder is made only where the caller asked for it
		if (slash == std::string::npos || slash == 0 || !(openflags & OPEN_FLAG_CREATE_PATHS))
			break;
	}
	return make_error(std::errc::no_such_file_or_directory);
}

} // anonymous namespace

std::error_condition osd_file::open(std::string const &path, std::uint32_t openflags, ptr &file, std::uint64_t &filesize) noexcept
{
	// sockets and pseudo-terminal masters come before every other check
	if (starts_with(path, "socket.") || starts_with(path, "domain.") || starts_with(path, "/dev/ptmx"))
		return make_error(std::errc::operation_not_supported);
	if (!(openflags & (OPEN_FLAG_READ | OPEN_FLAG_WRITE)))
		return make_error(std::errc::invalid_argument);

	try
	{
		std::string const expanded = osd_subst_env(std::string_view(path));
		// a FIFO's open waits for its other end, which nothing here gives:
		// one in a file's place (a disc's track, a slot, an NVRAM file) would
		// stop the caller for ever
		struct stat st;
		if (::stat(expanded.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
			return make_error(std::errc::operation_not_supported);
		unsigned const mode = access_mode(openflags);
		errno = 0;
		RFILE *stream = filestream_open(expanded.c_str(), mode, RETRO_VFS_FILE_ACCESS_HINT_NONE);
		if (!stream)
		{
			int reason = errno;
			std::uint32_t const all = OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS;
			if (!(openflags & OPEN_FLAG_WRITE))
				return read_open_failure(expanded, reason);
			std::size_t const slash = expanded.rfind('/');
			if ((openflags & all) != all || slash == std::string::npos || slash == 0)
				return write_open_failure(expanded, openflags, reason);
			errno = 0;
			if (!path_mkdir(expanded.substr(0, slash).c_str()))
			{
				// the folder's own reason (a full disc, a read-only one), not
				// the first open's, which only found it missing
				int const made = errno;
				return write_open_failure(expanded, openflags, made ? made : reason);
			}
			errno = 0;
			stream = filestream_open(expanded.c_str(), mode, RETRO_VFS_FILE_ACCESS_HINT_NONE);
			reason = errno;
			if (!stream)
				return write_open_failure(expanded, openflags, reason);
		}

		std::int64_t const size = filestream_get_size(stream);
		auto *const result = new (std::nothrow) vfs_osd_file(stream);
		if (!result)
		{
			filestream_close(stream);
			return make_error(std::errc::not_enough_memory);
		}
		file.reset(result);
		filesize = (size < 0) ? 0 : std::uint64_t(size);
		return std::error_condition();
	}
	catch (...)
	{
		return make_error(std::errc::not_enough_memory);
	}
}

std::error_condition osd_file::openpty(ptr &file, std::string &name) noexcept
{
	(void)file;
	(void)name;
	return make_error(std::errc::operation_not_supported);
}

std::error_condition osd_file::remove(std::string const &filename) noexcept
{
	errno = 0;
	if (filestream_delete(filename.c_str()) == 0)
		return std::error_condition();
	int const reason = errno == ENOENT ? 0 : errno;
	// a file that stays there was kept (a read-only folder), and so was a
	// link, whether it leads anywhere or not: why, only the host knows; a
	// folder is no file to remove; a look that failed tells nothing of what
	// is there
	std::unique_ptr<osd::directory::entry> found;
	std::error_condition const look = osd_stat(filename, found);
	if (found)
		return (found->type == osd::directory::entry::entry_type::DIR) ? make_error(std::errc::is_a_directory) : osd_failure(std::error_condition(), reason);
	if (look != std::errc::no_such_file_or_directory)
		return reason ? osd_failure(std::error_condition(), reason) : look;
	std::string end;
	if (osd_link_target(filename, end) || end != filename)
		return osd_failure(std::error_condition(), reason);
	return make_error(std::errc::no_such_file_or_directory);
}

std::error_condition osd_file::rename(std::string const &oldname, std::string const &newname) noexcept
{
	errno = 0;
	if (filestream_rename(oldname.c_str(), newname.c_str()) == 0)
		return std::error_condition();
	int const reason = errno;
	std::unique_ptr<osd::directory::entry> found;
	if (osd_stat(oldname, found) == std::errc::no_such_file_or_directory)
		return make_error(std::errc::no_such_file_or_directory);
	// the host's reason (a read-only folder, a full disc), or that it gave none
	return osd_failure(std::error_condition(), reason == ENOENT ? 0 : reason);
}

osd::directory::ptr osd::directory::open(std::string const &dirname)
{
	RDIR *const handle = retro_opendir(dirname.c_str());
	if (!handle)
		return nullptr;
	try
	{
		std::string path(dirname);
		auto *const result = new (std::nothrow) vfs_directory(handle, std::move(path));
		if (result)
			return ptr(result);
	}
	catch (...)
	{
	}
	retro_closedir(handle);
	return nullptr;
}

namespace {

// Whether the folder of `path` lists nothing of its name: false where the
// folder cannot be listed, which tells nothing.
bool listed_absent(std::string const &path)
{
	std::size_t const slash = path.find_last_of('/');
	std::string const leaf = slash == std::string::npos ? path : path.substr(slash + 1);
	if (leaf.empty() || leaf == "." || leaf == "..")
		return false;
	std::string const folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
	osd::directory::ptr const dir = osd::directory::open(folder);
	if (!dir)
		return false;
	while (osd::directory::entry const *const e = dir->read())
		if (e->name && leaf == e->name)
			return false;
	return true;
}

} // anonymous namespace

std::error_condition osd_stat(std::string const &path, std::unique_ptr<osd::directory::entry> &entry)
{
	entry.reset();
	try
	{
		errno = 0;
		int const flags = path_stat(path.c_str());
		int const reason = errno;
		if (!(flags & RETRO_VFS_STAT_IS_VALID))
		{
			// nothing is there, or nothing can be: a name too long for any file
			if (reason == ENOENT || reason == ENOTDIR || reason == ENAMETOOLONG)
				return make_error(std::errc::no_such_file_or_directory);
			if (reason)
				return std::error_condition(reason, std::generic_category());
			return listed_absent(path) ? make_error(std::errc::no_such_file_or_directory) : osd_no_cause();
		}
		auto result = std::make_unique<osd::directory::entry>();
		result->owned_name = std::make_unique<char[]>(path.size() + 1);
		std::memcpy(result->owned_name.get(), path.c_str(), path.size() + 1);
		result->name = result->owned_name.get();
		result->type = (flags & RETRO_VFS_STAT_IS_DIRECTORY) ? osd::directory::entry::entry_type::DIR : osd::directory::entry::entry_type::FILE;
		std::int64_t const size = path_get_size(path.c_str());
		result->size = (size < 0) ? 0 : std::uint64_t(size);
		result->last_modified = modified_time(path);
		entry = std::move(result);
		return std::error_condition();
	}
	catch (...)
	{
		return make_error(std::errc::not_enough_memory);
	}
}

std::unique_ptr<osd::directory::entry> osd_stat(std::string const &path)
{
	std::unique_ptr<osd::directory::entry> entry;
	osd_stat(path, entry);
	return entry;
}

std::error_condition osd_link_target(std::string const &path, std::string &target) noexcept
{
	// as many as the system follows in one path
	constexpr int MAX_LINK_LEVELS = 40;
	try
	{
		std::string current = path;
		// a path of the host's own scheme is the host's to follow
		if (current.empty() || current.find("://") != std::string::npos)
		{
			target = std::move(current);
			return std::error_condition();
		}
		for (int level = 0; ; level++)
		{
			struct stat st;
			if (::lstat(current.c_str(), &st) != 0)
			{
				if (errno == ELOOP)
					return make_error(std::errc::too_many_symbolic_link_levels);
				break; // nothing there: a write makes it here
			}
			if (!S_ISLNK(st.st_mode))
				break;
			if (level == MAX_LINK_LEVELS)
				return make_error(std::errc::too_many_symbolic_link_levels);

			// the size a link reports may be 0 (some file systems) or stale
			std::string leads(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
			for (;;)
			{
				ssize_t const got = ::readlink(current.c_str(), leads.data(), leads.size());
				if (got < 0)
					return make_error(std::errc::io_error);
				if (std::size_t(got) < leads.size())
				{
					leads.resize(std::size_t(got));
					break;
				}
				leads.resize(leads.size() * 2);
			}
			if (leads.empty())
				return make_error(std::errc::no_such_file_or_directory);
			if (leads.front() == '/')
			{
				current = std::move(leads);
			}
			else
			{
				std::size_t const slash = current.rfind('/');
				current = (slash == std::string::npos) ? std::move(leads) : current.substr(0, slash + 1) + leads;
			}
		}
		target = std::move(current);
		return std::error_condition();
	}
	catch (...)
	{
		return make_error(std::errc::not_enough_memory);
	}
}

std::error_condition osd_folder_link_gone() noexcept
{
	return std::error_condition(1, the_file_category);
}

std::error_condition osd_no_cause() noexcept
{
	return std::error_condition(2, the_file_category);
}

std::error_condition osd_failure(std::error_condition told, int left) noexcept
{
	if (told)
		return told;
	return left ? std::error_condition(left, std::generic_category()) : osd_no_cause();
}

std::error_condition osd_get_full_path(std::string &dst, std::string const &path) noexcept
{
	try
	{
		std::string start;
		if (osd_is_absolute_path(path))
		{
			start = path;
		}
		else
		{
			char cwd[4096];
			if (!::getcwd(cwd, sizeof(cwd)))
				return std::error_condition(errno, std::generic_category());
			start = cwd;
			start += '/';
			start += path;
		}

		std::vector<std::string_view> parts;
		std::string_view rest(start);
		while (!rest.empty())
		{
			std::size_t const slash = rest.find('/');
			std::string_view const part = rest.substr(0, slash);
			rest = (slash == std::string_view::npos) ? std::string_view() : rest.substr(slash + 1);
			if (part.empty() || part == ".")
				continue;
			if (part == "..")
			{
				if (!parts.empty())
					parts.pop_back();
				continue;
			}
			parts.push_back(part);
		}

		std::string result;
		for (std::string_view const part : parts)
		{
			result += '/';
			result += part;
		}
		if (result.empty())
			result = "/";
		dst = std::move(result);
		return std::error_condition();
	}
	catch (...)
	{
		return make_error(std::errc::not_enough_memory);
	}
}

bool osd_is_absolute_path(std::string const &path) noexcept
{
	return path_is_absolute(path.c_str());
}

std::string osd_subst_env(std::string_view src)
{
	std::string result;
	std::size_t pos = 0;
	std::size_t const n = src.size();

	if (n && src[0] == '~')
	{
		const char *const home = std::getenv("HOME");
		if (home)
		{
			pos = 1;
			if (n == 1 || src[1] == '/')
				result += home;
			else
				result += '~';
		}
	}

	while (pos < n)
	{
		std::size_t const dollar = src.find('$', pos);
		if (dollar == std::string_view::npos)
		{
			result.append(src.substr(pos));
			break;
		}
		result.append(src.substr(pos, dollar - pos));
		pos = dollar;

		if (pos + 1 >= n)
		{
			result += '$';
			++pos;
		}
		else if (is_name_char(src[pos + 1]))
		{
			std::size_t end = pos + 1;
			while (end < n && is_name_char(src[end]))
				++end;
			append_variable(result, std::string(src.substr(pos + 1, end - pos - 1)));
			pos = end;
		}
		else if (src[pos + 1] == '{')
		{
			// the name is never empty: the "}" is looked for after its first character
			std::size_t const close = (pos + 3 <= n) ? src.find('}', pos + 3) : std::string_view::npos;
			if (close == std::string_view::npos)
			{
				result.append(src.substr(pos));
				break;
			}
			append_variable(result, std::string(src.substr(pos + 2, close - pos - 2)));
			pos = close + 1;
		}
		else
		{
			result += '$';
			++pos;
		}
	}
	return result;
}

void osd_subst_env(std::string &dst, std::string const &src)
{
	std::string result = osd_subst_env(std::string_view(src));
	dst = std::move(result);
}

std::vector<std::string> osd_get_volume_names()
{
	return std::vector<std::string>{ "/" };
}

bool osd_is_valid_filepath_char(char32_t uchar) noexcept
{
	return uchar >= 0x20 && !(uchar >= 0x7f && uchar <= 0x9f) && uchar_isvalid(uchar);
}

bool osd_is_valid_filename_char(char32_t uchar) noexcept
{
	return osd_is_valid_filepath_char(uchar) && uchar != '/' && uchar != ':' && uchar != '\\';
}

bool osd_get_physical_drive_geometry(const char *filename, std::uint32_t *cylinders, std::uint32_t *heads,
		std::uint32_t *sectors, std::uint32_t *bps) noexcept
{
	(void)filename;
	(void)cylinders;
	(void)heads;
	(void)sectors;
	(void)bps;
	return false;
}
