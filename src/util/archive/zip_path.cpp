/*
 * Lets a path run on past the name of a .zip or .7z file into the archive, both for opening a file
 * and for listing a directory. Opening peels components off the end of the path and collects them
 * as a subpath until an archive or plain file opens or nothing is left, then unpacks the entry
 * into memory. Listing shortens the path until something exists on disk and hands the remainder to
 * one of two directory readers that share their handling of "..". An archive object keeps a cursor
 * on its current entry, so a search has to come before any query for length, type or data.
 */
#include "util/archive/zip_path.h"

#include "util/archive/archive.h"
#include "util/corestr.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <list>
#include <new>

namespace util {

namespace {

bool is_path_separator(char c) noexcept { return (c == '/') || (c == '\\'); }

// An empty path counts as root too, because std::all_of holds on an empty range.
// zippath_directory::open relies on this to stop once no parent is left.
bool is_root(std::string_view path) noexcept
{
	return std::all_of(path.begin(), path.end(), [] (char c) { return c == '/'; });
}

enum class archive_kind { NONE, ZIP, SEVENZ };

// Goes by the suffix alone without touching the disk, so a result other than NONE still needs
// open_archive to succeed.
archive_kind archive_kind_of(std::string_view path) noexcept
{
	if (core_filename_ends_with(path, ".zip"))
		return archive_kind::ZIP;
	if (core_filename_ends_with(path, ".7z"))
		return archive_kind::SEVENZ;
	return archive_kind::NONE;
}

std::error_condition open_archive(std::string_view path, archive_file::ptr &result) noexcept
{
	switch (archive_kind_of(path))
	{
	case archive_kind::ZIP: return archive_file::open_zip(path, result);
	case archive_kind::SEVENZ: return archive_file::open_7z(path, result);
	default: return std::errc::no_such_file_or_directory;
	}
}

// One normalised character of a path: leading separators skipped, runs of
// separators read as one "/", letters folded to lower case, 0 at the end.
char next_path_char(std::string_view s, std::size_t &pos) noexcept
{
	// Position 0 doubles as the start marker, so a scan must begin with pos at 0 and leave it
	// alone between calls. A string made only of separators yields 0 at once.
	if (!pos)
		while ((pos < s.size()) && is_path_separator(s[pos]))
			++pos;
	if (pos >= s.size())
		return 0;
	char c = s[pos++];
	if (is_path_separator(c))
	{
		while ((pos < s.size()) && is_path_separator(s[pos]))
			++pos;
		return '/';
	}
	// The cast matters: std::tolower is undefined for negative values other than EOF, which a
	// plain char above 0x7f can be.
	return char(std::tolower(static_cast<unsigned char>(c)));
}

// Scans the entries in order and stops at the first match, leaving the archive's cursor on it so
// that the caller can query or decompress that entry directly. A folder need not have an entry of
// its own: a file stored below it is enough to report DIR, and result is then the index of that
// file.
osd::directory::entry::entry_type find_in_archive(archive_file &zip, std::string_view subpath, int &result)
{
	for (int h = zip.first_file(); h >= 0; h = zip.next_file())
	{
		std::string const &name = zip.current_name();
		std::size_t zpos = 0, spos = 0;
		char zc = 0, sc = 0, prev = 0;
		std::size_t delivered = 0;
		do
		{
			// Keeps the character before the one where the scan stops, which shows whether the
			// matched part ended on a separator.
			prev = zc;
			zc = next_path_char(name, zpos);
			sc = next_path_char(subpath, spos);
			if (zc)
				++delivered;
		}
		while (zc && sc && (zc == sc));

		// the subpath must be used up, trailing separators allowed
		if (sc == '/')
			sc = next_path_char(subpath, spos);
		if (!sc)
		{
			if (!zc)
			{
				result = h;
				return zip.current_is_directory() ? osd::directory::entry::entry_type::DIR : osd::directory::entry::entry_type::FILE;
			}
			// a subpath with a trailing separator has already matched the name's
			if ((zc == '/') || (prev == '/') || (delivered <= 1))
			{
				// For the name "docs/a.txt", subpath "docs" stops with zc at '/', and "docs/"
				// stops with zc at 'a' and prev at '/'; both are folders. Subpath "doc" stops at
				// 's' after 'c' and is refused. A delivered count of 1 means the subpath held no
				// characters besides separators, so any entry proves the archive's root.
				result = h;
				return osd::directory::entry::entry_type::DIR;
			}
		}
	}
	result = -1;
	return osd::directory::entry::entry_type::NONE;
}

std::string_view trim_trailing_separators(std::string_view path) noexcept
{
	while (!path.empty() && is_path_separator(path.back()))
		path.remove_suffix(1);
	return path;
}

} // anonymous namespace

// Keeps the separator at the end of the result: "a/b/" gives "a/" and "/a" gives "/". A single
// component such as "a", or a path of separators only, gives an empty string.
std::string zippath_parent(std::string_view path)
{
	std::size_t pos = path.size();
	while (pos && is_path_separator(path[pos - 1]))
		--pos;
	while (pos && !is_path_separator(path[pos - 1]))
		--pos;
	// pos is now just after the separator before the last component
	if (!pos)
		return std::string();
	if (std::all_of(path.begin(), path.end(), is_path_separator))
		return std::string();
	return std::string(path.substr(0, pos));
}

// An archive name is treated like any other component, so "a.zip" with "b" gives "a.zip/b", and
// ".." from there gives "a.zip/". The special names count only when they are the whole of path2;
// "../b" is appended as it stands.
void zippath_combine(std::string &dst, std::string const &path1, std::string const &path2)
{
	if (path2 == "..")
	{
		dst = zippath_parent(path1);
	}
	else if (path2 == ".")
	{
		dst = path1;
	}
	else if (osd_is_absolute_path(path2))
	{
		dst = path2;
	}
	else
	{
		// Building in a local string lets dst be the same object as path1 or path2. With an empty
		// path1 no separator is added, since that would turn a relative path2 into an absolute
		// one.
		std::string result = path1;
		if (!result.empty() && !is_path_separator(result.back()))
			result.push_back('/');
		result.append(path2);
		dst = std::move(result);
	}
}

std::string zippath_combine(std::string const &path1, std::string const &path2)
{
	std::string result;
	zippath_combine(result, path1, path2);
	return result;
}

// On failure both file and revised_path are left empty. On success revised_path holds the full
// path of the disk file, followed by the entry's path if the data came from an archive.
std::error_condition zippath_fopen(std::string_view filename, std::uint32_t openflags, core_file::ptr &file, std::string &revised_path)
{
	file.reset();
	std::error_condition err = std::errc::no_such_file_or_directory;
	std::string mainpath(filename);
	std::string subpath;

	try
	{
		while (!file && !mainpath.empty())
		{
			archive_file::ptr zip;
			// An error condition is false on success, so the negation means the archive opened. A
			// name with the right suffix that does not open as an archive falls through and is
			// tried as a plain file.
			if ((archive_kind_of(mainpath) != archive_kind::NONE) && !open_archive(mainpath, zip))
			{
				osd::directory::entry::entry_type kind = osd::directory::entry::entry_type::NONE;
				int found = -1;
				if (!subpath.empty())
				{
					kind = find_in_archive(*zip, subpath, found);
				}
				else
				{
					// An archive named without a subpath stands for its first entry; one with no
					// entries leaves kind at NONE.
					found = zip->first_file();
					if (found >= 0)
						kind = osd::directory::entry::entry_type::FILE;
				}

				if (kind == osd::directory::entry::entry_type::NONE)
				{
					// Archives are only read here, so a request to create a missing entry is
					// refused rather than reported as not found.
					err = (openflags & OPEN_FLAG_CREATE) ? std::errc::permission_denied : std::errc::no_such_file_or_directory;
				}
				else if (kind == osd::directory::entry::entry_type::DIR)
				{
					err = std::errc::is_a_directory;
				}
				else if (openflags & OPEN_FLAG_WRITE)
				{
					err = std::errc::permission_denied;
				}
				else if (zip->current_uncompressed_length() > 0xffffffffULL)
				{
					// decompress takes a 32-bit length
					err = archive_error::UNSUPPORTED;
				}
				else
				{
					// The cursor still rests on the entry chosen above, so length, data and name
					// all belong to it. The check before this one keeps the length within 32 bits,
					// which makes the narrowing cast below lossless.
					std::size_t const length = std::size_t(zip->current_uncompressed_length());
					std::unique_ptr<std::uint8_t []> block(new (std::nothrow) std::uint8_t[std::max<std::size_t>(length, 1)]);
					if (!block)
					{
						err = std::errc::not_enough_memory;
					}
					else
					{
						err = zip->decompress(block.get(), std::uint32_t(length));
						// The block is freed when this scope ends while file goes back to the
						// caller, so the RAM file needs its own copy of the bytes.
						if (!err)
							err = core_file::open_ram_copy(block.get(), length, OPEN_FLAG_READ, file);
						if (!err && subpath.empty())
							subpath = zip->current_name();
					}
				}
				// Once an archive has opened, its answer is final, error or not; no outer
				// directory is tried.
				break;
			}

			if (!subpath.empty())
			{
				// With a subpath collected, mainpath is only a leading part of the request, so
				// opening it as a plain file would return the wrong file.
				err = std::errc::no_such_file_or_directory;
			}
			else
			{
				err = core_file::open(mainpath, openflags, file);
				// a file that is there but would not be read is no path into
				// an archive: why it failed is the answer
				if (!err || (!(openflags & OPEN_FLAG_WRITE) && err != std::errc::no_such_file_or_directory))
					break;
			}

			// move up one level
			std::string const parent = zippath_parent(mainpath);
			// The parent is a prefix of mainpath, so cutting at its length leaves the last
			// component. With mainpath "x/a.zip/d" and subpath "f", parent is "x/a.zip/", last is
			// "d", subpath becomes "d/f" and mainpath "x/a.zip".
			std::string const last = mainpath.substr(parent.size());
			if (subpath.empty())
				subpath = last;
			else
				subpath = last + '/' + subpath;
			// Trimming lets the suffix test see "a.zip" instead of "a.zip/". It also turns "/"
			// into an empty string, which ends the loop for absolute paths.
			mainpath.assign(trim_trailing_separators(parent));
		}

		revised_path.clear();
		if (!err)
		{
			std::string full;
			// Failing to resolve the full path fails the whole call, and the file opened above is
			// then dropped below.
			err = osd_get_full_path(full, mainpath);
			if (!err)
			{
				revised_path = std::move(full);
				if (!subpath.empty())
				{
					revised_path.push_back('/');
					revised_path.append(subpath);
				}
			}
		}
		if (err)
			file.reset();
		return err;
	}
	catch (std::bad_alloc const &)
	{
		file.reset();
		revised_path.clear();
		return std::errc::not_enough_memory;
	}
}

namespace {

class zippath_directory_base : public zippath_directory
{
protected:
	// The flag starts out set when no ".." is wanted, so parent_entry then returns null from the
	// first call.
	explicit zippath_directory_base(bool parent) : m_called_parent(!parent) { }

	// Yields ".." once and null afterwards; each readdir asks here first, which puts ".." ahead of
	// the real entries.
	osd::directory::entry const *parent_entry()
	{
		if (m_called_parent)
			return nullptr;
		m_called_parent = true;
		m_parent.name = "..";
		m_parent.type = osd::directory::entry::entry_type::DIR;
		m_parent.size = 0;
		return &m_parent;
	}

private:
	bool m_called_parent;
	osd::directory::entry m_parent;
};

// Presents the flat entry list of an archive as one directory level, making up folder entries from
// the paths of the files below them. The returned entry is reused, so it holds only until the next
// readdir.
class archive_directory : public zippath_directory_base
{
public:
	archive_directory(archive_file::ptr &&zip, std::string const &subpath) :
		zippath_directory_base(true),
		m_zip(std::move(zip)),
		m_zipprefix(subpath)
	{
		std::replace(m_zipprefix.begin(), m_zipprefix.end(), '\\', '/');
	}

	bool is_archive() const override { return true; }

	osd::directory::entry const *readdir() override
	{
		if (auto const *const p = parent_entry())
			return p;

		std::string_view prefix(m_zipprefix);
		// The subpath handed over by open starts with the separator that followed the archive
		// name, as in "/docs", while the comparison is with names such as "docs/a.txt".
		while (!prefix.empty() && is_path_separator(prefix.front()))
			prefix.remove_prefix(1);
		bool const prefix_sep = !m_zipprefix.empty() && is_path_separator(m_zipprefix.back());

		for (;;)
		{
			// The first read has to rewind, because the search made while opening may have left
			// the cursor in the middle of the archive.
			int const h = m_first ? m_zip->first_file() : m_zip->next_file();
			m_first = false;
			if (h < 0)
				return nullptr;

			std::string const &name = m_zip->current_name();
			if (name.compare(0, prefix.size(), prefix) || (name.size() < prefix.size()))
				continue;
			// The prefix must end at a component boundary: "docs" takes in "docs/a.txt" but not
			// "docs2/a.txt".
			bool const inside = prefix.empty()
					|| ((name.size() > prefix.size()) && is_path_separator(name[prefix.size()]))
					|| prefix_sep;
			if (!inside)
				continue;
			std::string_view rest(name);
			rest.remove_prefix(prefix.size());
			while (!rest.empty() && is_path_separator(rest.front()))
				rest.remove_prefix(1);
			if (rest.empty())
				continue;

			// With prefix "docs", "docs/a.txt" leaves "a.txt", which has no separator and is a
			// file at this level. "docs/sub/b.txt" leaves "sub/b.txt" and is reported as the
			// folder "sub". A directory entry stored without a trailing separator also takes the
			// folder route.
			std::size_t const sep = std::find_if(rest.begin(), rest.end(), is_path_separator) - rest.begin();
			if ((sep == rest.size()) && !m_zip->current_is_directory())
			{
				m_name.assign(rest);
				m_entry.name = m_name.c_str();
				m_entry.type = osd::directory::entry::entry_type::FILE;
				m_entry.size = m_zip->current_uncompressed_length();
				m_entry.last_modified = m_zip->current_last_modified();
				return &m_entry;
			}

			std::string_view const folder = rest.substr(0, sep);
			// Many entries can share a folder, so each is reported once, under the spelling met
			// first; names differing only in case count as one. The length is compared first
			// because folder is a view with no terminator of its own.
			bool const seen = std::any_of(m_returned.begin(), m_returned.end(), [folder] (std::string const &n)
					{ return (n.size() == folder.size()) && !core_strnicmp(n.c_str(), folder.data(), n.size()); });
			if (seen)
				continue;
			m_returned.emplace_back(folder);
			m_entry.name = m_returned.back().c_str();
			m_entry.type = osd::directory::entry::entry_type::DIR;
			m_entry.size = 0;
			m_entry.last_modified = std::chrono::system_clock::time_point();
			return &m_entry;
		}
	}

private:
	archive_file::ptr m_zip;
	std::string m_zipprefix;
	bool m_first = true;
	// A list keeps its strings in place as it grows, so the name pointer in an entry stays valid
	// when more folders are added.
	std::list<std::string> m_returned;
	std::string m_name;
	osd::directory::entry m_entry;
};

class filesystem_directory : public zippath_directory_base
{
public:
	filesystem_directory(osd::directory::ptr &&dir, bool parent) :
		zippath_directory_base(parent),
		m_dir(std::move(dir))
	{
	}

	bool is_archive() const override { return false; }

	osd::directory::entry const *readdir() override
	{
		if (auto const *const p = parent_entry())
			return p;
		for (;;)
		{
			osd::directory::entry const *const e = m_dir->read();
			if (!e)
				return nullptr;
			// The base class supplies "..", so passing on the system's own would list it twice.
			if (!e->name || !std::strcmp(e->name, ".") || !std::strcmp(e->name, ".."))
				continue;
			// Archives are shown as directories on the strength of their suffix, without being
			// opened. The entry is copied because the one from read() is const.
			if (archive_kind_of(e->name) != archive_kind::NONE)
			{
				m_entry.name = e->name;
				m_entry.type = osd::directory::entry::entry_type::DIR;
				m_entry.size = 0;
				m_entry.last_modified = e->last_modified;
				return &m_entry;
			}
			return e;
		}
	}

private:
	osd::directory::ptr m_dir;
	osd::directory::entry m_entry;
};

} // anonymous namespace

// Leaves directory untouched on failure.
std::error_condition zippath_directory::open(std::string_view path, ptr &directory)
{
	try
	{
		using entry_type = osd::directory::entry::entry_type;

		std::string apath(path);
		bool went_up = false;
		entry_type kind = entry_type::NONE;
		for (;;)
		{
			// Drops trailing '/' so the suffix test can see the archive name; zippath_parent
			// leaves one behind on each step up.
			if (!is_root(apath))
				while ((apath.size() > 2) && (apath.back() == '/'))
					apath.pop_back();
			auto const st = osd_stat(apath);
			if (st)
			{
				kind = st->type;
				break;
			}
			went_up = true;
			apath = zippath_parent(apath);
			if (is_root(apath))
				return std::errc::no_such_file_or_directory;
		}

		archive_file::ptr zip;
		std::string subpath;
		if ((kind == entry_type::FILE) && (archive_kind_of(apath) != archive_kind::NONE) && !open_archive(apath, zip))
		{
			// Since apath is only ever shortened from the end, it is a prefix of path, and the
			// rest is the part inside the archive: "x/a.zip/docs/" with apath "x/a.zip" gives
			// "/docs".
			subpath.assign(trim_trailing_separators(path.substr(std::min(apath.size(), path.size()))));
			int found = -1;
			kind = subpath.empty() ? entry_type::DIR : find_in_archive(*zip, subpath, found);
			if (kind == entry_type::NONE)
				return std::errc::no_such_file_or_directory;
		}
		else if (went_up)
		{
			// Only an archive can contain the components that were stripped, so an existing plain
			// file or directory further up does not help.
			return std::errc::no_such_file_or_directory;
		}

		if (kind != entry_type::DIR)
			return std::errc::not_a_directory;

		if (zip)
		{
			directory.reset(new archive_directory(std::move(zip), subpath));
			return std::error_condition();
		}

		osd::directory::ptr dir = osd::directory::open(std::string(path));
		if (!dir)
			return std::errc::io_error;
		// At the root there is nothing above, so ".." is left out.
		directory.reset(new filesystem_directory(std::move(dir), !is_root(path)));
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

} // namespace util
