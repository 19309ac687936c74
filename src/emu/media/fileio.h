// emu_file: the file object every user file is opened through. It tries each
// combination of one element from each of its search paths, and for reads
// also looks inside ZIP and 7z archives named after the folders on the way
// up, by name and, when the caller knows it, by CRC-32.
#ifndef KIRO_EMU_MEDIA_FILEIO_H
#define KIRO_EMU_MEDIA_FILEIO_H

#include "util/archive/archive.h"
#include "util/files/core_file.h"
#include "util/files/file_replace.h"
#include "util/hash_collection.h"
#include "util/text/strformat.h"

#include "host/services/osd_file.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

// a member found in an archive is decompressed on first use, not at open
constexpr std::uint32_t OPEN_FLAG_NO_PRELOAD = 0x00010;
// set by open(name, crc), cleared by open(name)
constexpr std::uint32_t OPEN_FLAG_HAS_CRC = 0x10000;

struct game_driver;
class device_image_interface;

// The elements of one search path. A text is split at ';'; a list of texts
// is joined with NUL so that its elements may contain ';' themselves.
class path_iterator
{
public:
	path_iterator(std::string &&searchpath);
	path_iterator(const std::string &searchpath);
	path_iterator(std::string_view searchpath);
	path_iterator(const char *searchpath);
	path_iterator(const std::vector<std::string> &paths);
	path_iterator(std::initializer_list<std::string> paths);

	path_iterator(const path_iterator &) = default;
	path_iterator(path_iterator &&) = default;
	path_iterator &operator=(const path_iterator &) = default;
	path_iterator &operator=(path_iterator &&) = default;

	// The next element into buffer, with "/" and name appended when a name
	// is given; false once every element was delivered. An empty search
	// path yields one empty element.
	bool next(std::string &buffer, const char *name = nullptr);
	void reset() noexcept;

private:
	static std::string concatenate_paths(const std::vector<std::string> &paths);

	std::string m_searchpath;
	std::string::size_type m_current = 0;
	char m_separator = ';';
	bool m_is_first = true;
};

// The directory entries of every folder of a search path in turn.
class file_enumerator
{
public:
	template <typename T>
	file_enumerator(T &&searchpath) : m_iterator(std::forward<T>(searchpath)) { }

	// null once every folder is exhausted; valid until the next call
	const osd::directory::entry *next(const char *subdir = nullptr);

private:
	path_iterator m_iterator;
	osd::directory::ptr m_curdir;
	std::string m_pathbuffer;
};

class emu_file
{
	enum empty_t { EMPTY };
	using searchpath_vector = std::vector<std::pair<path_iterator, std::string>>;

public:
	// names are used as given (absolute, or relative to the working folder)
	emu_file(std::uint32_t openflags);
	emu_file(path_iterator &&searchpath, std::uint32_t openflags);
	emu_file(std::string &&searchpath, std::uint32_t openflags) : emu_file(path_iterator(std::move(searchpath)), openflags) { }
	emu_file(const std::string &searchpath, std::uint32_t openflags) : emu_file(path_iterator(searchpath), openflags) { }
	emu_file(std::string_view searchpath, std::uint32_t openflags) : emu_file(path_iterator(searchpath), openflags) { }
	emu_file(const char *searchpath, std::uint32_t openflags) : emu_file(path_iterator(searchpath), openflags) { }
	emu_file(const std::vector<std::string> &searchpath, std::uint32_t openflags) : emu_file(path_iterator(searchpath), openflags) { }

	// Two or more search paths, then the flags; the first path turns fastest.
	template <typename T, typename U, typename V, typename... W>
	emu_file(T &&searchpath, U &&x, V &&y, W &&... z) : emu_file(0U, EMPTY)
	{
		m_iterators.reserve(1U + sizeof...(W));
		m_mediapaths.reserve(1U + sizeof...(W));
		set_searchpaths(std::forward<T>(searchpath), std::forward<U>(x), std::forward<V>(y), std::forward<W>(z)...);
	}

	emu_file(const emu_file &) = delete;
	emu_file &operator=(const emu_file &) = delete;
	virtual ~emu_file();

	// Starts a fresh search; open(name, crc) also steers the archive lookup
	// by the CRC-32 (a file found in a folder is taken whatever it holds).
	std::error_condition open(std::string_view name);
	std::error_condition open(std::string_view name, std::uint32_t crc);
	// Resumes after the last combination tried.
	std::error_condition open_next();
	// The caller's data stays the caller's and must outlive the file.
	std::error_condition open_ram(const void *data, std::uint32_t length);
	// Read and written in the caller's vector (with the file's open flags),
	// which grows as it is written and must outlive the file.
	std::error_condition open_vector(std::vector<std::uint8_t> &data);
	void close();

	bool is_open() const noexcept { return bool(m_file) || bool(m_zipfile); }
	const std::string &filename() const noexcept { return m_filename; }
	const std::string &fullpath() const noexcept { return m_fullpath; }
	std::uint32_t openflags() const noexcept { return m_openflags; }
	void set_openflags(std::uint32_t openflags) noexcept { m_openflags = openflags; }
	void remove_on_close() noexcept { m_remove_on_close = true; }
	// 0 none; N only archives inside the first N search paths; <0 all paths
	void set_restrict_to_media_path(int rtmp) noexcept { m_restrict_to_mediapath = rtmp; }
	bool part_of_mediapath(const std::string &path);

	// The hashes of the given types ("R", "S", "RS"), computed on demand; a
	// CRC-32 from an archive directory is kept as it is.
	const util::hash_collection &hashes(std::string_view types);

	// Decompresses a member found with OPEN_FLAG_NO_PRELOAD.
	std::error_condition compressed_file_ready();
	// Reads the whole file into memory now, by the file layer's rule for
	// what must be had whole (util::core_file::read_whole_at): later reads
	// and hashes come from there. A read that failed or stopped short is
	// the error, and nothing of it is held; so is a file longer than limit.
	std::error_condition load_whole(std::uint64_t limit = util::core_file::LOAD_LIMIT);
	// what load_whole (or an archive member's decompression) holds
	std::string_view whole_data() const noexcept { return std::string_view(reinterpret_cast<const char *>(m_zipdata.data()), m_zipdata.size()); }

	// Writing through a temporary file in the same folder that replaces the
	// named file only when commit() finds every write, the flush and the
	// close succeeded; set before open. Opens for write and create without
	// read do so unless set_replace(false) asks for a file that grows in
	// place (a log read while it is written). Closing without commit() commits too, unless
	// remove_on_close() was asked for: then only the temporary file goes.
	void set_replace(bool replace) noexcept { m_replace = replace ? replace_mode::on : replace_mode::off; }
	bool replacing() const noexcept { return bool(m_replacer); }
	// Drops what was written from length on and, for a replacing file, the
	// failures met so far: for a writer that checked every write and cut
	// back to where the last whole part ends.
	std::error_condition cut_back(std::uint64_t length);
	// for a replacing file, the first failure its writes met so far (why a
	// write came up short), as the host gave it
	std::error_condition write_failure() const noexcept;
	// A file that a failure was to remove and that stays: its path, and why
	// it could not be removed.
	struct leftover
	{
		std::string path;
		std::error_condition why;
	};
	// closes the file, with the close's failure; for a replacing file, the
	// first failure of its writes, flush, close or rename (the old file then
	// stays as it was);
	// with kept given, a file written whole whose rename failed stays under
	// its temporary name, given in kept; with left given, a temporary file
	// that a failure could not remove is told there
	std::error_condition commit(std::string *kept = nullptr, leftover *left = nullptr);
	// Closes a file opened by name and drops what it wrote: a replacing
	// file's temporary file goes (the named file stays as it was), else the
	// file itself. False when something of it stays, told in left.
	bool discard(leftover &left);

	// The full path an open of name tries in each folder of the search
	// paths, in the order it tries them.
	std::vector<std::string> paths_for(std::string_view name) const;

	// Both raise emu_fatalerror when there is no file to hand out.
	util::core_file &core_file();
	operator util::core_file &() { return core_file(); }

	std::uint32_t read(void *buffer, std::uint32_t length);
	std::uint32_t write(const void *buffer, std::uint32_t length);
	std::error_condition seek(std::int64_t offset, int whence);
	std::uint64_t tell();
	bool eof();
	std::uint64_t size();
	int getc();
	int ungetc(int c);
	char *gets(char *s, int n);
	int puts(std::string_view s);
	int vprintf(const util::format_argument_pack<std::ostream> &args);
	template <typename Format, typename... Params>
	int printf(const Format &fmt, const Params &... args)
	{
		return vprintf(util::make_format_argument_pack(fmt, args...));
	}
	void flush();

private:
	emu_file(std::uint32_t openflags, empty_t);

	template <typename T, typename U, typename... V>
	void set_searchpaths(T &&searchpath, U &&x, V &&... y)
	{
		path_iterator it(std::forward<T>(searchpath));
		m_iterators.emplace_back(it, std::string());
		m_mediapaths.emplace_back(std::move(it), std::string());
		set_searchpaths(std::forward<U>(x), std::forward<V>(y)...);
	}
	void set_searchpaths(std::uint32_t openflags) noexcept { m_openflags = openflags; }

	std::error_condition open_one();
	// whether a file a removal on the way was to take is gone; the removal
	// tells no reason, so a second one says what stands
	static bool gone(const std::string &path, leftover &left);
	std::error_condition attempt_zipped();
	std::error_condition load_zipped_file();
	void drop_zipped() noexcept;
	// takes the memory file the opener made, unless it failed
	std::error_condition open_memory(std::error_condition err, util::core_file::ptr &&file);

	std::string m_filename;
	std::string m_fullpath;
	util::core_file::ptr m_file;
	searchpath_vector m_iterators;
	searchpath_vector m_mediapaths;
	bool m_first = true;
	std::uint32_t m_crc = 0;
	std::uint32_t m_openflags;
	util::hash_collection m_hashes;
	util::archive_file::ptr m_zipfile;
	// in memory: an archive member's data, or a file read whole
	std::vector<std::uint8_t> m_zipdata;
	std::uint64_t m_ziplength = 0;
	bool m_remove_on_close = false;
	int m_restrict_to_mediapath = 0;

	enum class replace_mode { fresh_writes, on, off };
	replace_mode m_replace = replace_mode::fresh_writes;
	std::unique_ptr<util::file_replacer> m_replacer;
};

// Extra information from hash files; this system has none to give.
bool hashfile_extrainfo(std::string_view hashpath, const game_driver &driver, const util::hash_collection &hashes, std::string &result);
bool hashfile_extrainfo(device_image_interface &image, std::string &result);

#endif // KIRO_EMU_MEDIA_FILEIO_H
