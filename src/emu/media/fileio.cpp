// emu_file: search paths, archive lookup, lazy decompression and hashes.
#include "emu/media/fileio.h"

#include "emu/emu_exception.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

//**************************************************************************
//  path_iterator
//**************************************************************************

path_iterator::path_iterator(std::string &&searchpath) :
	m_searchpath(std::move(searchpath))
{
}

path_iterator::path_iterator(const std::string &searchpath) :
	m_searchpath(searchpath)
{
}

path_iterator::path_iterator(std::string_view searchpath) :
	m_searchpath(searchpath)
{
}

path_iterator::path_iterator(const char *searchpath) :
	m_searchpath(searchpath ? searchpath : "")
{
}

// The paths are joined and split with null characters, so a separator character inside a path does
// not cut it in two.
path_iterator::path_iterator(const std::vector<std::string> &paths) :
	m_searchpath(concatenate_paths(paths)),
	m_separator('\0')
{
}

path_iterator::path_iterator(std::initializer_list<std::string> paths) :
	path_iterator(std::vector<std::string>(paths))
{
}

std::string path_iterator::concatenate_paths(const std::vector<std::string> &paths)
{
	std::string result;
	for (std::size_t i = 0; i < paths.size(); ++i)
	{
		// The null goes between paths and not after the last: {"a", "b"} becomes a, null, b, and
		// an empty list becomes an empty string.
		if (i)
			result.push_back('\0');
		result.append(paths[i]);
	}
	return result;
}

bool path_iterator::next(std::string &buffer, const char *name)
{
	// an empty search path still yields its one empty element
	if (!m_is_first && (m_current >= m_searchpath.size()))
		return false;

	// Cuts out the text up to the next separator. With ';' as separator, "a;b" gives "a" and moves
	// m_current to 2, then gives "b" and moves it to 3, the length, so the third call returns
	// false. After the "a" of "a;" the position is already at the end, so a trailing separator
	// adds no empty element.
	std::string::size_type const sep = m_searchpath.find(m_separator, m_current);
	std::string::size_type const end = (sep == std::string::npos) ? m_searchpath.size() : sep;
	buffer.assign(m_searchpath, m_current, end - m_current);
	m_current = (end < m_searchpath.size()) ? (end + 1) : end;

	if (name)
	{
		// An empty element gets no slash, or a relative name would turn into one from the root
		// folder.
		if (!buffer.empty() && (buffer.back() != '/'))
			buffer.push_back('/');
		buffer.append(name);
	}

	m_is_first = false;
	return true;
}

void path_iterator::reset() noexcept
{
	m_current = 0;
	m_is_first = true;
}


//**************************************************************************
//  file_enumerator
//**************************************************************************

const osd::directory::entry *file_enumerator::next(const char *subdir)
{
	while (true)
	{
		while (m_curdir)
		{
			const osd::directory::entry *const result = m_curdir->read();
			if (result)
				return result;
			m_curdir.reset();
		}

		if (!m_iterator.next(m_pathbuffer, subdir))
			return nullptr;
		// a folder that cannot be listed is skipped
		m_curdir = osd::directory::open(m_pathbuffer);
	}
}


//**************************************************************************
//  emu_file
//**************************************************************************

emu_file::emu_file(std::uint32_t openflags, empty_t) :
	m_openflags(openflags)
{
	// the CRC only steers a read search, and a write would land in no archive
	if ((m_openflags & OPEN_FLAG_HAS_CRC) && (m_openflags & OPEN_FLAG_WRITE))
		throw emu_fatalerror("Attempted to open a file for write with OPEN_FLAG_HAS_CRC");
}

emu_file::emu_file(std::uint32_t openflags) :
	emu_file(path_iterator(std::string()), openflags)
{
}

emu_file::emu_file(path_iterator &&searchpath, std::uint32_t openflags) :
	emu_file(openflags, EMPTY)
{
	// The copy has to come before the move. The two lists advance separately: m_iterators holds
	// the place of the search, while part_of_mediapath rewinds m_mediapaths at each call that
	// checks a path.
	m_iterators.emplace_back(searchpath, std::string());
	m_mediapaths.emplace_back(std::move(searchpath), std::string());
}

emu_file::~emu_file()
{
	// Also commits a pending replacement; the result is dropped here, so a caller who needs it
	// calls commit() first.
	close();
}

std::error_condition emu_file::open(std::string_view name)
{
	m_filename.assign(name);
	m_crc = 0;
	m_openflags &= ~OPEN_FLAG_HAS_CRC;
	m_first = true;
	return open_next();
}

std::error_condition emu_file::open(std::string_view name, std::uint32_t crc)
{
	m_filename.assign(name);
	m_crc = crc;
	m_openflags |= OPEN_FLAG_HAS_CRC;
	m_first = true;
	return open_next();
}

std::error_condition emu_file::open_next()
{
	// a member found but not decompressed counts as open too
	if (m_file || m_zipfile || m_replacer)
		close();

	// A file found in one folder but not opened is what the search reports
	// when no folder yields one: only a file found nowhere is absent.
	std::error_condition result = std::errc::no_such_file_or_directory;
	std::error_condition present;
	std::string present_path;
	// Remembers the first error other than absence together with its path, since later folders
	// overwrite m_fullpath.
	auto const note = [&] (std::error_condition const &err) {
		if (err && err != std::errc::no_such_file_or_directory && !present)
		{
			present = err;
			present_path = m_fullpath;
		}
	};
	while (result)
	{
		if (m_first)
		{
			m_first = false;
			for (auto &[it, element] : m_iterators)
			{
				it.reset();
				it.next(element);
			}
		}
		else
		{
			// an odometer whose first search path turns fastest
			auto stepped = m_iterators.begin();
			// Steps the first search path that has an element left. With folders {a, b} and {x, y}
			// the order is a/x, b/x, a/y, b/y.
			while ((stepped != m_iterators.end()) && !stepped->first.next(stepped->second))
				++stepped;
			if (stepped == m_iterators.end())
			{
				if (!present)
					return result;
				m_fullpath = std::move(present_path);
				return present;
			}
			for (auto it = m_iterators.begin(); it != stepped; ++it)
			{
				it->first.reset();
				it->first.next(it->second);
			}
		}

		m_fullpath.clear();
		for (const auto &[it, element] : m_iterators)
		{
			m_fullpath.append(element);
			if (!m_fullpath.empty() && (m_fullpath.back() != '/'))
				m_fullpath.push_back('/');
		}
		m_fullpath.append(m_filename);

		result = open_one();
		note(result);
		// Archives are tried after the plain file, and only for opens that read and do not write.
		if (result && ((m_openflags & (OPEN_FLAG_READ | OPEN_FLAG_WRITE)) == OPEN_FLAG_READ))
		{
			result = attempt_zipped();
			note(result);
		}
	}
	return result;
}

std::error_condition emu_file::open_one()
{
	// a new file written from scratch replaces the old one only once it is
	// complete, so a failed write never costs the previous file
	const bool fresh_write = (m_openflags & (OPEN_FLAG_READ | OPEN_FLAG_WRITE | OPEN_FLAG_CREATE)) == (OPEN_FLAG_WRITE | OPEN_FLAG_CREATE);
	const bool replace = (m_replace == replace_mode::on) || ((m_replace == replace_mode::fresh_writes) && fresh_write);
	if (replace && (m_openflags & OPEN_FLAG_WRITE))
	{
		std::error_condition err = util::file_replacer::open(m_fullpath, m_openflags & ~OPEN_FLAG_READ, m_replacer);
		if (!err)
		{
			// m_file is a proxy onto the replacer's file, so the replacer has to outlive it;
			// commit() releases them in that order.
			err = util::core_file::open_proxy(m_replacer->file(), m_file);
			if (err)
				m_replacer.reset();
		}
		return err;
	}
	return util::core_file::open(m_fullpath, m_openflags, m_file);
}

std::error_condition emu_file::open_ram(const void *data, std::uint32_t length)
{
	util::core_file::ptr file;
	// std::move is only a cast here, so open_memory takes the pointer after open_ram has filled
	// it, whichever argument is evaluated first.
	return open_memory(util::core_file::open_ram(data, length, m_openflags, file), std::move(file));
}

std::error_condition emu_file::open_vector(std::vector<std::uint8_t> &data)
{
	util::core_file::ptr file;
	return open_memory(util::core_file::open_vector(data, m_openflags, file), std::move(file));
}

std::error_condition emu_file::open_memory(std::error_condition err, util::core_file::ptr &&file)
{
	m_filename = "RAM";
	m_crc = 0;
	if (!err)
	{
		// the earlier file's data must not stand in for the caller's
		drop_zipped();
		m_file = std::move(file);
	}
	return err;
}

void emu_file::drop_zipped() noexcept
{
	m_zipfile.reset();
	// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
	std::vector<std::uint8_t>().swap(m_zipdata);
	m_ziplength = 0;
}

std::error_condition emu_file::write_failure() const noexcept
{
	return m_replacer ? m_replacer->failure() : std::error_condition();
}

std::error_condition emu_file::cut_back(std::uint64_t length)
{
	if (m_replacer)
		return m_replacer->cut_back(length);
	if (!m_file)
		return std::errc::bad_file_descriptor;
	std::error_condition err = m_file->truncate(length);
	if (!err)
		err = m_file->seek(std::int64_t(length), SEEK_SET);
	return err;
}

// Ends a write and reports whether it went through. A replacement is committed unless it is marked
// for removal; a file written in place is judged by its close.
std::error_condition emu_file::commit(std::string *kept, leftover *left)
{
	std::error_condition result;
	// a file written in place is whole only once its close went through
	if (m_file && !m_replacer)
		result = m_file->close();
	// Goes before the replacer, as it may be a proxy onto the replacer's file.
	m_file.reset();
	if (m_replacer)
	{
		// dropping an uncommitted replacer removes the temporary file only
		if (!m_remove_on_close)
			result = m_replacer->commit(kept);
		const std::string temporary = m_replacer->temporary_path();
		m_replacer.reset();
		m_remove_on_close = false;
		// a failure removes the temporary file, unless it is kept
		if (result && left && (!kept || kept->empty()))
			gone(temporary, *left);
	}
	// m_replacer is null by now, so close() clears up the rest and does not call commit() again.
	close();
	return result;
}

bool emu_file::gone(const std::string &path, leftover &left)
{
	// A file that is already absent counts as gone; left is written only when the removal fails.
	const std::error_condition err = osd_file::remove(path);
	if (!err || err == std::errc::no_such_file_or_directory)
		return true;
	left.path = path;
	left.why = err;
	return false;
}

bool emu_file::discard(leftover &left)
{
	std::string path;
	if (m_replacer)
		path = m_replacer->temporary_path();
	else if (m_file && !m_zipfile)
		path = m_fullpath;
	// The mark makes commit() skip the replacer's own commit, so the temporary file is dropped and
	// the old file stays.
	m_remove_on_close = true;
	commit();
	// commit() has released m_file by now, so its close() does not delete a file written in place;
	// that happens here.
	return path.empty() || gone(path, left);
}

// Lists the paths open_next would try for this name, in the same order and without opening them.
// Search paths of two and three folders give six results.
std::vector<std::string> emu_file::paths_for(std::string_view name) const
{
	// the odometer of open_next, over copies of the search paths
	searchpath_vector iterators = m_iterators;
	for (auto &[it, element] : iterators)
	{
		it.reset();
		it.next(element);
	}
	std::vector<std::string> paths;
	for (;;)
	{
		std::string path;
		for (const auto &[it, element] : iterators)
		{
			path.append(element);
			if (!path.empty() && (path.back() != '/'))
				path.push_back('/');
		}
		path.append(name);
		paths.push_back(std::move(path));

		auto stepped = iterators.begin();
		while ((stepped != iterators.end()) && !stepped->first.next(stepped->second))
			++stepped;
		if (stepped == iterators.end())
			return paths;
		for (auto it = iterators.begin(); it != stepped; ++it)
		{
			it->first.reset();
			it->first.next(it->second);
		}
	}
}

void emu_file::close()
{
	if (m_replacer)
	{
		// commit() drops the replacer and calls close() again, and that inner call does the work
		// below.
		commit();
		return;
	}

	// only a file that was opened may be deleted: after a failed search the
	// path is merely the last one tried
	bool const was_open = m_file || m_zipfile;
	drop_zipped();
	m_file.reset();

	if (m_remove_on_close && was_open && !m_fullpath.empty())
		osd_file::remove(m_fullpath);
	// The mark holds for one file and must not reach the next one opened.
	m_remove_on_close = false;

	m_hashes.reset();
	m_fullpath.clear();
}

// Tells whether a path lies in a folder that the media search paths can form. A setting of 0
// admits each path, a negative one compares with all the search paths joined, and a positive n
// with just the first n of them.
bool emu_file::part_of_mediapath(const std::string &path)
{
	if (!m_restrict_to_mediapath)
		return true;

	std::size_t const count = (m_restrict_to_mediapath < 0)
			? m_mediapaths.size()
			: std::min<std::size_t>(m_restrict_to_mediapath, m_mediapaths.size());
	for (std::size_t i = 0; i < count; ++i)
	{
		m_mediapaths[i].first.reset();
		if (!m_mediapaths[i].first.next(m_mediapaths[i].second))
			return false;
	}

	std::string mediapath;
	while (true)
	{
		mediapath.clear();
		for (std::size_t i = 0; i < count; ++i)
		{
			mediapath.append(m_mediapaths[i].second);
			if (!mediapath.empty() && (mediapath.back() != '/'))
				mediapath.push_back('/');
		}
		// A prefix test with the slash included: "roms/" admits "roms/a" but not "roms2/a". An
		// empty media path admits everything.
		if ((path.size() >= mediapath.size()) && !path.compare(0, mediapath.size(), mediapath))
			return true;

		std::size_t stepped = 0;
		while ((stepped < count) && !m_mediapaths[stepped].first.next(m_mediapaths[stepped].second))
			++stepped;
		if (stepped == count)
			return false;
		for (std::size_t i = 0; i < stepped; ++i)
		{
			m_mediapaths[i].first.reset();
			m_mediapaths[i].first.next(m_mediapaths[i].second);
		}
	}
}

// Looks for the file in archives that stand in for the folders on its path. For "roms/set/a.bin"
// it asks roms/set.zip for "a.bin", then roms.zip for "set/a.bin", as long as part_of_mediapath
// still admits the path, and then climbs again from the full path with .7z.
std::error_condition emu_file::attempt_zipped()
{
	using open_func = std::error_condition (*)(std::string_view, util::archive_file::ptr &) noexcept;
	static constexpr struct { const char *suffix; open_func open; } kinds[] = {
		{ ".zip", &util::archive_file::open_zip },
		{ ".7z", &util::archive_file::open_7z } };

	std::string const savepath = m_fullpath;
	for (const auto &kind : kinds)
	{
		m_fullpath = savepath;
		std::string filename;

		while (part_of_mediapath(m_fullpath))
		{
			std::string::size_type const dirsep = m_fullpath.find_last_of('/');
			if (dirsep == std::string::npos)
				break;

			// the member name grows by one folder level per step up
			if (filename.empty())
				filename = m_fullpath.substr(dirsep + 1);
			else
				filename = m_fullpath.substr(dirsep + 1) + '/' + filename;

			m_fullpath.resize(dirsep);
			m_fullpath.append(kind.suffix);
			util::archive_file::ptr zip;
			std::error_condition const ziperr = kind.open(m_fullpath, zip);
			m_fullpath.resize(dirsep);
			if (ziperr || !zip)
				continue;

			// a right name with a wrong checksum is reported rather than
			// nothing at all, so the name searches come last
			int header = -1;
			if (m_openflags & OPEN_FLAG_HAS_CRC)
			{
				// Strictest match first: the CRC with the name, then the CRC alone, and the name
				// alone only after that.
				header = zip->search(m_crc, filename, false);
				if (header < 0)
					header = zip->search(m_crc, filename, true);
				if (header < 0)
					header = zip->search(m_crc);
			}
			if (header < 0)
				header = zip->search(filename, false);
			if (header < 0)
				header = zip->search(filename, true);
			if (header < 0)
				continue;

			// Length and CRC come from the archive's entry, so size() can answer and the CRC is
			// known before anything is decompressed.
			m_ziplength = zip->current_uncompressed_length();
			m_hashes.reset();
			m_hashes.add_crc(zip->current_crc());
			m_zipfile = std::move(zip);
			m_fullpath = savepath;

			// m_zipfile is set and m_file is still null: the state that compressed_file_ready()
			// turns into a loaded file at first use.
			if (m_openflags & OPEN_FLAG_NO_PRELOAD)
				return std::error_condition();

			std::error_condition const err = load_zipped_file();
			if (err)
			{
				// the search goes on: nothing of this member may remain
				drop_zipped();
				m_hashes.reset();
			}
			// An error ends the archive search for this path too; open_next then moves on to the
			// next folder.
			return err;
		}
	}

	m_fullpath = savepath;
	return std::errc::no_such_file_or_directory;
}

// Decompresses the found member into m_zipdata and opens m_file over that buffer, which must
// therefore stay in place while m_file is in use.
std::error_condition emu_file::load_zipped_file()
{
	// the readers decompress into a buffer of at most 4 GiB
	if (m_ziplength > std::numeric_limits<std::uint32_t>::max())
		return std::errc::file_too_large;
	try
	{
		m_zipdata.resize(std::size_t(m_ziplength));
	}
	catch (const std::bad_alloc &)
	{
		return std::errc::not_enough_memory;
	}

	std::error_condition err = m_zipfile->decompress(m_zipdata.data(), std::uint32_t(m_zipdata.size()));
	if (!err)
		err = util::core_file::open_ram(m_zipdata.data(), m_zipdata.size(), m_openflags, m_file);
	if (err)
	{
		std::vector<std::uint8_t>().swap(m_zipdata);
		return err;
	}

	// Only a full success lets the archive go, so after a failed first use a later call can try
	// again.
	m_zipfile.reset();
	return std::error_condition();
}

std::error_condition emu_file::compressed_file_ready()
{
	// Nothing pending is a success as well, so callers still have to test m_file.
	return m_zipfile ? load_zipped_file() : std::error_condition();
}

// Brings the file into memory, where m_file then reads from m_zipdata. A size equal to limit is
// accepted.
std::error_condition emu_file::load_whole(std::uint64_t limit)
{
	if (std::error_condition const err = compressed_file_ready())
		return err;
	if (!m_file)
		return std::errc::bad_file_descriptor;
	if (!m_zipdata.empty())
		return m_zipdata.size() > limit ? std::errc::file_too_large : std::error_condition();
	std::vector<std::uint8_t> data;
	util::core_file::ptr held;
	// Loads into locals, so that m_file and m_zipdata are replaced only once both steps have
	// succeeded.
	std::error_condition err = util::core_file::load(*m_file, data, limit);
	if (!err)
		err = util::core_file::open_ram(data.data(), data.size(), m_openflags, held);
	if (err)
		return err;
	// the block moves with the vector, so the memory file stays over it
	m_zipdata = std::move(data);
	m_file = std::move(held);
	return std::error_condition();
}

const util::hash_collection &emu_file::hashes(std::string_view types)
{
	// Only types not known yet are computed, each once: with "a" present, a request for "abb"
	// needs just "b".
	std::string const already = m_hashes.hash_types();
	std::string needed;
	for (char const type : types)
		if ((already.find(type) == std::string::npos) && (needed.find(type) == std::string::npos))
			needed.push_back(type);
	if (needed.empty())
		return m_hashes;

	// On failure the caller gets the hashes known so far, without the missing types.
	if (compressed_file_ready() || !m_file)
		return m_hashes;

	if (!m_zipdata.empty())
	{
		m_hashes.compute(m_zipdata.data(), m_zipdata.size(), needed.c_str());
		return m_hashes;
	}

	const void *const filedata = m_file->buffer();
	std::uint64_t length = 0;
	if (!filedata || m_file->length(length))
		return m_hashes;
	m_hashes.compute(filedata, std::size_t(length), needed.c_str());
	return m_hashes;
}

util::core_file &emu_file::core_file()
{
	if (compressed_file_ready() || !m_file)
		throw emu_fatalerror("operator core_file & used on invalid file");
	return *m_file;
}

std::uint32_t emu_file::read(void *buffer, std::uint32_t length)
{
	if (compressed_file_ready() || !m_file)
		return 0;
	std::size_t actual = 0;
	// The error is not passed on; a count below length is what the caller sees.
	m_file->read(buffer, length, actual);
	return std::uint32_t(actual);
}

std::uint32_t emu_file::write(const void *buffer, std::uint32_t length)
{
	// Does not load a pending member: archives are searched only for opens without the write flag.
	if (!m_file)
		return 0;
	std::size_t actual = 0;
	m_file->write(buffer, length, actual);
	return std::uint32_t(actual);
}

std::error_condition emu_file::seek(std::int64_t offset, int whence)
{
	std::error_condition const err = compressed_file_ready();
	if (err)
		return err;
	if (!m_file)
		return std::errc::bad_file_descriptor;
	return m_file->seek(offset, whence);
}

std::uint64_t emu_file::tell()
{
	if (compressed_file_ready() || !m_file)
		return 0;
	std::uint64_t result = 0;
	// 0 stands for a failure as well as for the start of the file.
	if (m_file->tell(result))
		return 0;
	return result;
}

bool emu_file::eof()
{
	if (compressed_file_ready() || !m_file)
		return false;
	return m_file->eof();
}

std::uint64_t emu_file::size()
{
	// a pending member answers from the archive directory
	if (m_zipfile)
		return m_ziplength;
	if (!m_file)
		return 0;
	std::uint64_t result = 0;
	if (m_file->length(result))
		return 0;
	return result;
}

int emu_file::getc()
{
	if (compressed_file_ready() || !m_file)
		return -1;
	return m_file->getc();
}

int emu_file::ungetc(int c)
{
	if (compressed_file_ready() || !m_file)
		return 1;
	return m_file->ungetc(c);
}

char *emu_file::gets(char *s, int n)
{
	if (compressed_file_ready() || !m_file)
		return nullptr;
	return m_file->gets(s, n);
}

int emu_file::puts(std::string_view s)
{
	return m_file ? m_file->puts(s) : 0;
}

int emu_file::vprintf(const util::format_argument_pack<std::ostream> &args)
{
	// Writes nothing and returns 0 when no file is open.
	return m_file ? m_file->vprintf(args) : 0;
}

void emu_file::flush()
{
	if (m_file)
		m_file->flush();
}


//**************************************************************************
//  hash file extra information
//**************************************************************************

bool hashfile_extrainfo(std::string_view hashpath, const game_driver &driver, const util::hash_collection &hashes, std::string &result)
{
	(void)hashpath;
	(void)driver;
	(void)hashes;
	// Emptied so that the caller cannot take old text for an answer.
	result.clear();
	return false;
}

bool hashfile_extrainfo(device_image_interface &image, std::string &result)
{
	(void)image;
	result.clear();
	return false;
}
