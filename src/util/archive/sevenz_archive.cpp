// 7z reader: the whole archive is read into memory and handed to the kit's
// container code; closed archives go to a cache of their own.
#include "util/archive/archive.h"

#include "util/text/unicode.h"

#include "host/kit/sevenz.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace util {

namespace {

constexpr std::size_t M7Z_CACHE_SIZE = 8;

// Does the work behind m7z_file_wrapper. A constructor only takes a name or a stream; initialize
// must succeed before the searches, as it fills m_data and opens m_archive from it. A successful
// search sets the m_curr_ fields, from which the current_ getters and decompress work.
class m7z_file_impl
{
public:
	using ptr = std::unique_ptr<m7z_file_impl>;

	explicit m7z_file_impl(std::string_view filename) : m_filename(filename) { }
	explicit m7z_file_impl(random_read::ptr &&file) noexcept : m_file(std::move(file)) { }
	// The body runs before the members are destroyed, so the archive is closed while the bytes in
	// m_data it was opened from still exist. m_archive is null when initialize failed before
	// opening it.
	~m7z_file_impl() { if (m_archive) r7z_archive_close(m_archive); }

	// Takes the archive out of its slot, so that one object never serves two openers: a second
	// open of a name still in use finds nothing here and is parsed anew.
	static ptr find_cached(std::string_view filename) noexcept
	{
		std::lock_guard<std::mutex> guard(s_cache_mutex);
		for (auto &cached : s_cache)
		{
			if (cached && cached->m_filename == filename)
			{
				osd_printf_verbose("un7z: found %s in cache\n", filename);
				return std::move(cached);
			}
		}
		return nullptr;
	}

	// Leaves the archive in zip when it is not cached.
	static void close(ptr &zip) noexcept
	{
		// An archive over a stream has no name to be found by, so it stays with its owner and is
		// destroyed there.
		if (!zip || zip->m_filename.empty())
			return;
		std::lock_guard<std::mutex> guard(s_cache_mutex);
		zip->m_curr_file_idx = -1;
		// Nothing is evicted to make room: with all eight slots taken the loop ends without moving
		// zip, and the caller still owns the archive.
		for (auto &slot : s_cache)
		{
			if (!slot)
			{
				slot = std::move(zip);
				return;
			}
		}
	}

	static void cache_clear() noexcept
	{
		std::lock_guard<std::mutex> guard(s_cache_mutex);
		for (auto &cached : s_cache)
			cached.reset();
	}

	std::error_condition initialize() noexcept;

	int first_file() noexcept { return search(0, 0, std::string_view(), false, false, false); }
	// A search that finds nothing leaves -1 in m_curr_file_idx; without this test the next call
	// would start over at -1 + 1 = 0.
	int next_file() noexcept { return (m_curr_file_idx < 0) ? -1 : search(m_curr_file_idx + 1, 0, std::string_view(), false, false, false); }
	int search(std::uint32_t crc) noexcept { return search(0, crc, std::string_view(), true, false, false); }
	int search(std::string_view filename, bool partialpath) noexcept { return search(0, 0, filename, false, true, partialpath); }
	int search(std::uint32_t crc, std::string_view filename, bool partialpath) noexcept { return search(0, crc, filename, true, true, partialpath); }

	bool current_is_directory() const noexcept { return m_curr_is_dir; }
	std::string const &current_name() const noexcept { return m_curr_name; }
	std::uint64_t current_uncompressed_length() const noexcept { return m_curr_length; }
	std::chrono::system_clock::time_point current_last_modified() const noexcept { return m_curr_modified; }
	std::uint32_t current_crc() const noexcept { return m_curr_crc; }

	std::error_condition decompress(void *buffer, std::uint32_t length) noexcept;

private:
	static std::error_condition map_r7z_error(int err) noexcept
	{
		switch (err)
		{
		case R7Z_OK: return std::error_condition();
		case R7Z_ERROR_MEMORY: return std::errc::not_enough_memory;
		case R7Z_ERROR_UNSUPPORTED: return archive_error::UNSUPPORTED;
		case R7Z_ERROR_DATA: return archive_error::DECOMPRESSION_ERROR;
		default: return archive_error::BAD_SIGNATURE;
		}
	}

	int search(int start, std::uint32_t crc, std::string_view filename, bool matchcrc, bool matchname, bool partialpath) noexcept;
	void make_utf8_name(char16_t const *name);

	std::string const m_filename;
	random_read::ptr m_file;
	std::vector<std::uint8_t> m_data;
	r7z_archive *m_archive = nullptr;

	int m_curr_file_idx = -1;
	bool m_curr_is_dir = false;
	std::string m_curr_name;
	std::uint64_t m_curr_length = 0;
	std::chrono::system_clock::time_point m_curr_modified = std::chrono::system_clock::from_time_t(0);
	std::uint32_t m_curr_crc = 0;

	// Scratch space of make_utf8_name, kept between calls so that a walk need not allocate for
	// each name.
	std::vector<char32_t> m_utf32_buf;
	std::vector<char> m_utf8_buf;

	static std::array<ptr, M7Z_CACHE_SIZE> s_cache;
	static std::mutex s_cache_mutex;
};

std::array<m7z_file_impl::ptr, M7Z_CACHE_SIZE> m7z_file_impl::s_cache;
std::mutex m7z_file_impl::s_cache_mutex;

// Gets the bytes from the stream or from the file called m_filename, then opens the container from
// memory. Exceptions become error conditions, since one leaving a noexcept method would end the
// program.
std::error_condition m7z_file_impl::initialize() noexcept
{
	try
	{
		std::uint64_t length = 0;
		if (m_file)
		{
			std::error_condition const err = m_file->length(length);
			if (err)
				return err;
		}
		else
		{
			osd_file::ptr file;
			std::error_condition const err = osd_file::open(m_filename, OPEN_FLAG_READ, file, length);
			if (err)
				return err;
			m_file = osd_file_read(std::move(file));
			if (!m_file)
				return std::errc::not_enough_memory;
		}

		// the archive is read with a 32-bit size and held whole in memory
		if (length >= 0x1'0000'0000ULL)
			return archive_error::UNSUPPORTED;

		m_data.resize(std::size_t(length));
		std::size_t done = 0;
		// A read may deliver less than asked, so each one goes on from done. A read of zero bytes
		// has to end the loop, which would otherwise repeat it forever.
		while (done < m_data.size())
		{
			std::size_t actual = 0;
			std::error_condition const err = m_file->read_at(done, m_data.data() + done, m_data.size() - done, actual);
			if (err)
				return err;
			if (!actual)
				return archive_error::TRUNCATED;
			done += actual;
		}
		// All bytes are in m_data now, so a cached archive keeps no file open.
		m_file.reset();

		return map_r7z_error(r7z_archive_open(&m_archive, m_data.data(), m_data.size()));
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
	catch (...)
	{
		return archive_error::UNSUPPORTED;
	}
}

// Converts a zero-terminated UTF-16 name into m_utf8_buf by way of m_utf32_buf. Growing either
// buffer can throw, which search catches.
void m7z_file_impl::make_utf8_name(char16_t const *name)
{
	std::size_t len = 0;
	while (name[len])
		++len;

	m_utf32_buf.clear();
	for (std::size_t i = 0; i < len; )
	{
		char32_t uchar = 0;
		int const used = uchar_from_utf16(&uchar, name + i, len - i);
		if (used <= 0)
		{
			// A unit that does not decode becomes U+FFFD and is stepped over alone, so the loop
			// advances and the rest of the name is kept.
			m_utf32_buf.push_back(0xfffd);
			++i;
		}
		else
		{
			m_utf32_buf.push_back(uchar);
			i += used;
		}
	}

	m_utf8_buf.clear();
	for (char32_t const uchar : m_utf32_buf)
	{
		char buf[4];
		int n = utf8_from_uchar(buf, sizeof(buf), uchar);
		if (n <= 0)
			n = utf8_from_uchar(buf, sizeof(buf), 0xfffd);
		m_utf8_buf.insert(m_utf8_buf.end(), buf, buf + n);
	}
}

// Common to all the searches: goes from index start and returns the index of the first match with
// the m_curr_ fields set, or -1 with m_curr_file_idx cleared. With neither matchcrc nor matchname
// the entry at start itself matches, which is how first_file and next_file step.
int m7z_file_impl::search(int start, std::uint32_t crc, std::string_view filename, bool matchcrc, bool matchname, bool partialpath) noexcept
{
	try
	{
		std::uint32_t const count = r7z_archive_num_entries(m_archive);
		for (std::uint32_t i = std::uint32_t(start); (start >= 0) && (i < count); ++i)
		{
			r7z_entry const *const entry = r7z_archive_entry(m_archive, i);
			if (!entry)
				break;
			make_utf8_name(entry->name);
			std::string_view const name(m_utf8_buf.data(), m_utf8_buf.size());

			// An entry without a stored CRC never matches by CRC, whatever its crc field holds.
			bool const crcmatch = entry->crc_defined && (entry->crc == crc);
			bool found;
			if (matchname)
				found = (crcmatch || !matchcrc) && detail::archive_name_matches(name, filename, partialpath);
			else
				found = !matchcrc || (!entry->is_directory && crcmatch);

			if (found)
			{
				// name is only a view of m_utf8_buf, which the next entry examined overwrites, so
				// the current name needs a copy of its own.
				m_curr_name.assign(name);
				m_curr_file_idx = int(i);
				m_curr_is_dir = entry->is_directory;
				m_curr_length = entry->size;
				m_curr_crc = entry->crc;
				m_curr_modified = std::chrono::system_clock::from_time_t(0);
				return int(i);
			}
		}
	}
	catch (...)
	{
	}
	m_curr_file_idx = -1;
	return -1;
}

// Extracts the current entry into a block that comes back from the kit and copies that to the
// caller's buffer, so for a moment the entry is in memory twice.
std::error_condition m7z_file_impl::decompress(void *buffer, std::uint32_t length) noexcept
{
	// The entry's length has 64 bits and the buffer's 32, so an entry of 4 GiB or more ends here.
	if (length < m_curr_length)
	{
		osd_printf_error("un7z: buffer too small to decompress %s from %s\n", m_curr_name, m_filename);
		return archive_error::BUFFER_TOO_SMALL;
	}
	if (m_curr_file_idx < 0)
		return archive_error::UNSUPPORTED;

	void *data = nullptr;
	std::size_t size = 0;
	int const err = r7z_archive_extract(m_archive, std::uint32_t(m_curr_file_idx), &data, &size);
	if (err)
	{
		osd_printf_error("un7z: error decompressing %s from %s (%d)\n", m_curr_name, m_filename, err);
		return map_r7z_error(err);
	}
	// An empty entry skips the copy, as memcpy needs valid pointers even for a size of 0.
	if (std::size_t const n = std::min<std::size_t>(size, length))
		std::memcpy(buffer, data, n);
	std::free(data);
	return std::error_condition();
}

class m7z_file_wrapper : public archive_file
{
public:
	explicit m7z_file_wrapper(m7z_file_impl::ptr &&impl) noexcept : m_impl(std::move(impl)) { }
	// close either moves the archive into a cache slot or leaves it in m_impl, whose destructor
	// then frees it.
	~m7z_file_wrapper() override { m7z_file_impl::close(m_impl); }

	int first_file() override { return m_impl->first_file(); }
	int next_file() override { return m_impl->next_file(); }
	int search(std::uint32_t crc) override { return m_impl->search(crc); }
	int search(std::string_view filename, bool partialpath) override { return m_impl->search(filename, partialpath); }
	int search(std::uint32_t crc, std::string_view filename, bool partialpath) override { return m_impl->search(crc, filename, partialpath); }

	bool current_is_directory() const override { return m_impl->current_is_directory(); }
	std::string const &current_name() const override { return m_impl->current_name(); }
	std::uint64_t current_uncompressed_length() const override { return m_impl->current_uncompressed_length(); }
	std::chrono::system_clock::time_point current_last_modified() const override { return m_impl->current_last_modified(); }
	std::uint32_t current_crc() const override { return m_impl->current_crc(); }

	std::error_condition decompress(void *buffer, std::uint32_t length) override { return m_impl->decompress(buffer, length); }

private:
	m7z_file_impl::ptr m_impl;
};

std::error_condition wrap(m7z_file_impl::ptr &&impl, archive_file::ptr &result) noexcept
{
	result.reset(new (std::nothrow) m7z_file_wrapper(std::move(impl)));
	if (!result)
	{
		// When the nothrow allocation fails no constructor runs, so impl still owns the archive
		// and it can go to the cache.
		m7z_file_impl::close(impl);
		return std::errc::not_enough_memory;
	}
	return std::error_condition();
}

} // anonymous namespace

std::error_condition archive_file::open_7z(std::string_view filename, ptr &result) noexcept
{
	result.reset();
	try
	{
		// A cached archive was initialized before it was closed, so it needs only a new wrapper.
		m7z_file_impl::ptr impl = m7z_file_impl::find_cached(filename);
		if (!impl)
		{
			impl = std::make_unique<m7z_file_impl>(filename);
			std::error_condition const err = impl->initialize();
			if (err)
				return err;
		}
		return wrap(std::move(impl), result);
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

std::error_condition archive_file::open_7z(random_read::ptr &&stream, ptr &result) noexcept
{
	result.reset();
	if (!stream)
		return std::errc::invalid_argument;
	m7z_file_impl::ptr impl(new (std::nothrow) m7z_file_impl(std::move(stream)));
	if (!impl)
		return std::errc::not_enough_memory;
	std::error_condition const err = impl->initialize();
	if (err)
		return err;
	return wrap(std::move(impl), result);
}

// Gives archive_file::cache_clear a way to this cache, whose class is hidden in the anonymous
// namespace.
void m7z_file_cache_clear() noexcept
{
	m7z_file_impl::cache_clear();
}

} // namespace util
