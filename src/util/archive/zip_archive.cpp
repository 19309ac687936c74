// ZIP reader: end of central directory (with ZIP64), the central directory
// held in memory, walks and searches over it, member extraction (stored,
// DEFLATE, LZMA) and the cache of recently closed archives.
#include "util/archive/archive.h"

#include "util/hash_values.h"
#include "util/timeconv.h"

#include "host/kit/inflate.h"
#include "host/kit/lzma.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace util {

namespace {

constexpr std::size_t DECOMPRESS_BUFSIZE = 16384;
constexpr std::size_t ZIP_CACHE_SIZE = 8;

// The signatures are written as rd32 returns them: the first one stands in the file as the bytes
// 50 4b 05 06, beginning with "PK".
constexpr std::uint32_t ECD_SIGNATURE = 0x06054b50;
constexpr std::uint32_t ECD64_LOCATOR_SIGNATURE = 0x07064b50;
constexpr std::uint32_t ECD64_SIGNATURE = 0x06064b50;
constexpr std::uint32_t CENTRAL_SIGNATURE = 0x02014b50;
constexpr std::uint32_t LOCAL_SIGNATURE = 0x04034b50;

// ZIP fields are little-endian and not aligned, so they are put together from single bytes: 34 12
// reads as 0x1234. These helpers check no bounds; the caller must know that the bytes exist.
inline std::uint16_t rd16(std::uint8_t const *p) { return std::uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened to 32 unsigned bits before its shift, because it would otherwise promote to
// a signed int, where 0x80 or more shifted by 24 does not fit.
inline std::uint32_t rd32(std::uint8_t const *p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24); }
inline std::uint64_t rd64(std::uint8_t const *p) { return std::uint64_t(rd32(p)) | (std::uint64_t(rd32(p + 4)) << 32); }

std::error_condition enomem() noexcept { return std::errc::not_enough_memory; }

// View of the 20 bytes of a ZIP64 locator, which tells where the ZIP64 end record is. It keeps
// just the pointer, so the bytes must outlive it.
class ecd64_locator_reader
{
public:
	explicit ecd64_locator_reader(std::uint8_t const *p) : m_p(p) { }
	std::uint32_t signature() const { return rd32(m_p + 0); }
	std::uint32_t ecd64_disk() const { return rd32(m_p + 4); }
	std::uint64_t ecd64_offset() const { return rd64(m_p + 8); }
	std::uint32_t total_disks() const { return rd32(m_p + 16); }
private:
	std::uint8_t const *m_p;
};

// View of the fixed 56 bytes of the ZIP64 end record, under the same terms as the locator's.
class ecd64_reader
{
public:
	explicit ecd64_reader(std::uint8_t const *p) : m_p(p) { }
	std::uint32_t signature() const { return rd32(m_p + 0); }
	std::uint64_t record_size() const { return rd64(m_p + 4); }
	std::uint16_t version_needed() const { return rd16(m_p + 14); }
	std::uint32_t this_disk() const { return rd32(m_p + 16); }
	std::uint32_t dir_start_disk() const { return rd32(m_p + 20); }
	std::uint64_t dir_disk_entries() const { return rd64(m_p + 24); }
	std::uint64_t dir_total_entries() const { return rd64(m_p + 32); }
	std::uint64_t dir_size() const { return rd64(m_p + 40); }
	std::uint64_t dir_offset() const { return rd64(m_p + 48); }
private:
	std::uint8_t const *m_p;
};

// One central directory entry as parse_entry leaves it, with its extra fields applied. Lengths and
// offset have 64 bits because a ZIP64 block may replace their 32-bit values, and file_name has
// lost the trailing "/" of a directory.
struct file_header
{
	std::uint16_t version_created = 0;
	std::uint16_t version_needed = 0;
	std::uint16_t bit_flag = 0;
	std::uint16_t compression = 0;
	// Filled from an NTFS extra field if the entry has a usable one, otherwise from dos_date and
	// dos_time when the time is first asked for.
	std::optional<std::chrono::system_clock::time_point> modified;
	std::uint32_t crc = 0;
	std::uint64_t compressed_length = 0;
	std::uint64_t uncompressed_length = 0;
	std::uint32_t start_disk_number = 0;
	std::uint64_t local_header_offset = 0;
	std::string file_name;
	std::uint16_t dos_date = 0;
	std::uint16_t dos_time = 0;
	bool is_dir = false;
};

// Does the work behind zip_file_wrapper. initialize must succeed first: it loads the central
// directory into m_cd. Searches then walk m_cd without touching the file and leave an entry in
// m_header, and decompress reads that entry's data, opening the file again if the archive came
// from the cache.
class zip_file_impl
{
public:
	using ptr = std::unique_ptr<zip_file_impl>;

	explicit zip_file_impl(std::string_view filename) : m_filename(filename) { }
	explicit zip_file_impl(random_read::ptr &&file) noexcept : m_file(std::move(file)) { }

	// Moves the archive out of its slot, so an archive in use is not in the cache; a later close
	// fills the gap. It comes back with its directory loaded and its file closed.
	static ptr find_cached(std::string_view filename) noexcept
	{
		std::lock_guard<std::mutex> guard(s_cache_mutex);
		for (auto &cached : s_cache)
		{
			if (cached && cached->m_filename == filename)
			{
				osd_printf_verbose("unzip: found %s in cache\n", filename);
				return std::move(cached);
			}
		}
		return nullptr;
	}

	static void close(ptr &&zip) noexcept;

	static void cache_clear() noexcept
	{
		std::lock_guard<std::mutex> guard(s_cache_mutex);
		for (auto &cached : s_cache)
			cached.reset();
	}

	std::error_condition initialize() noexcept;

	int first_file() noexcept { m_cd_pos = 0; return search(0, std::string_view(), false, false, false); }
	// Goes on from m_cd_pos without rewinding. A search leaves that position behind its match, so
	// after a search by name this gives the entry that follows the match.
	int next_file() noexcept { return search(0, std::string_view(), false, false, false); }
	int search(std::uint32_t crc) noexcept { m_cd_pos = 0; return search(crc, std::string_view(), true, false, false); }
	int search(std::string_view filename, bool partialpath) noexcept { m_cd_pos = 0; return search(0, filename, false, true, partialpath); }
	int search(std::uint32_t crc, std::string_view filename, bool partialpath) noexcept { m_cd_pos = 0; return search(crc, filename, true, true, partialpath); }

	bool current_is_directory() const noexcept { return m_header.is_dir; }
	std::string const &current_name() const noexcept { return m_header.file_name; }
	std::uint64_t current_uncompressed_length() const noexcept { return m_header.uncompressed_length; }
	std::uint32_t current_crc() const noexcept { return m_header.crc; }

	std::chrono::system_clock::time_point current_last_modified() const noexcept
	{
		if (!m_header.modified)
		{
			std::tm t{};
			// DOS packs five bits of hours, six of minutes and five of seconds halved. A dos_time
			// of 0x6c2a gives 13 hours, 33 minutes and 10 * 2 = 20 seconds; odd seconds cannot be
			// stored.
			t.tm_sec = (m_header.dos_time << 1) & 0x3e;
			t.tm_min = (m_header.dos_time >> 5) & 0x3f;
			t.tm_hour = m_header.dos_time >> 11;
			t.tm_mday = m_header.dos_date & 0x1f;
			t.tm_mon = ((m_header.dos_date >> 5) & 0x0f) - 1;
			t.tm_year = (m_header.dos_date >> 9) + 80;
			// DOS times are local times without a zone; -1 leaves it to mktime to find out whether
			// daylight saving applied.
			t.tm_isdst = -1;
			// The result is kept in m_header, so the conversion runs once for an entry; parsing
			// the next entry replaces m_header and clears it.
			m_header.modified = std::chrono::system_clock::from_time_t(std::mktime(&t));
		}
		return *m_header.modified;
	}

	std::error_condition decompress(void *buffer, std::uint32_t length) noexcept;

private:
	zip_file_impl(zip_file_impl const &) = delete;
	zip_file_impl &operator=(zip_file_impl const &) = delete;

	// Makes m_file and m_length usable whichever way the archive was made: a stream is already in
	// m_file and lacks only its length, while a named file is opened again after close_file.
	// Calling it with the file open and the length known does nothing.
	std::error_condition reopen() noexcept
	{
		if (m_file)
		{
			if (!m_length)
			{
				std::error_condition const err = m_file->length(m_length);
				if (err)
				{
					osd_printf_verbose("unzip: error getting length of archive file %s (%s:%d %s)\n",
							m_filename, err.category().name(), err.value(), err.message());
					return err;
				}
			}
			return std::error_condition();
		}

		osd_file::ptr file;
		std::error_condition const err = osd_file::open(m_filename, OPEN_FLAG_READ, file, m_length);
		if (err)
			return err;
		m_file = osd_file_read(std::move(file));
		if (!m_file)
		{
			osd_printf_error("unzip: not enough memory to open archive file %s\n", m_filename);
			return enomem();
		}
		osd_printf_verbose("unzip: opened archive file %s\n", m_filename);
		return std::error_condition();
	}

	// The length goes with the file, so that reopen sets both together.
	void close_file() noexcept { m_file.reset(); m_length = 0; }

	std::error_condition read_fully(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept;

	int search(std::uint32_t crc, std::string_view filename, bool matchcrc, bool matchname, bool partialpath) noexcept;
	bool parse_entry(std::uint8_t const *p, std::size_t avail);
	bool plausible_size() const noexcept;

	std::error_condition get_compressed_data_offset(std::uint64_t &offset) noexcept;
	std::error_condition decompress_data_type_0(std::uint64_t offset, void *buffer, std::uint32_t length) noexcept;
	std::error_condition decompress_data_type_8(std::uint64_t offset, void *buffer, std::uint32_t length) noexcept;
	std::error_condition decompress_data_type_14(std::uint64_t offset, void *buffer, std::uint32_t length) noexcept;

	std::string const m_filename;
	random_read::ptr m_file;
	std::uint64_t m_length = 0;
	std::uint64_t m_archive_length = 0; // kept while the file sits closed in the cache

	std::uint32_t m_disk_number = 0;
	std::uint32_t m_cd_start_disk_number = 0;
	std::uint64_t m_cd_disk_entries = 0;
	std::uint64_t m_cd_total_entries = 0;
	std::uint64_t m_cd_size = 0;
	std::uint64_t m_cd_start_disk_offset = 0;

	std::vector<std::uint8_t> m_cd;
	// Offset in m_cd of the next entry to parse. 32 bits are enough, as initialize refuses a
	// directory of 4 GiB or more.
	std::uint32_t m_cd_pos = 0;
	// Mutable because current_last_modified, a const method, stores the time it computes here.
	mutable file_header m_header;

	// Scratch space shared by the local header, the DEFLATE input and the LZMA properties. Each
	// use overwrites the one before, so what is needed from it must be taken first.
	std::array<std::uint8_t, DECOMPRESS_BUFSIZE> m_buffer;

	static std::array<ptr, ZIP_CACHE_SIZE> s_cache;
	static std::mutex s_cache_mutex;
};

std::array<zip_file_impl::ptr, ZIP_CACHE_SIZE> zip_file_impl::s_cache;
std::mutex zip_file_impl::s_cache_mutex;

// Puts a named archive at the front of the cache, which keeps the most recently closed first, and
// destroys one over a stream. Either way zip is empty afterwards.
void zip_file_impl::close(ptr &&zip) noexcept
{
	if (!zip)
		return;
	if (zip->m_filename.empty())
	{
		zip.reset();
		return;
	}

	osd_printf_verbose("unzip: closing archive file %s and sending to cache\n", zip->m_filename);
	// Closed before it is cached, so that archives waiting there hold no files open. The directory
	// in m_cd stays, which is what saves the next opener the parsing.
	zip->close_file();

	std::lock_guard<std::mutex> guard(s_cache_mutex);
	std::size_t slot = 0;
	if (s_cache[0])
	{
		// Looks for the first free slot; if there is none, the last one, closed longest ago, is
		// given up. With A, B, a free slot and C in the cache, closing D gives D, A, B, C.
		for (slot = 1; (ZIP_CACHE_SIZE > slot) && s_cache[slot]; ++slot) { }
		if (ZIP_CACHE_SIZE <= slot)
		{
			slot = ZIP_CACHE_SIZE - 1;
			osd_printf_verbose("unzip: removing %s from cache to make space\n", s_cache[slot]->m_filename);
			s_cache[slot].reset();
		}
		// Runs from the back, so that each slot has been emptied before its neighbour moves in.
		for ( ; slot > 0; --slot)
			s_cache[slot] = std::move(s_cache[slot - 1]);
	}
	s_cache[0] = std::move(zip);
}

// Reaching the end of the file is no error here: actual then stays below length, and callers must
// compare the two to notice the truncation.
std::error_condition zip_file_impl::read_fully(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept
{
	// a stream may deliver less than asked before its end
	actual = 0;
	while (actual < length)
	{
		std::size_t got = 0;
		std::error_condition const err = m_file->read_at(offset + actual, static_cast<std::uint8_t *>(buffer) + actual, length - actual, got);
		if (err)
			return err;
		if (!got)
			break;
		actual += got;
	}
	return std::error_condition();
}

// Finds the end of central directory record, lets a ZIP64 record replace its values, checks that
// the directory is in this segment and inside the file, and loads it into m_cd. The entries are
// not examined here; search parses them one at a time.
std::error_condition zip_file_impl::initialize() noexcept
{
	try
	{
		std::error_condition err = reopen();
		if (err)
			return err;

		// find the end of central directory record in growing windows
		std::unique_ptr<std::uint8_t []> buffer;
		std::size_t found = 0;
		std::uint64_t window = 0;
		bool have = false;
		// The record is followed only by the archive comment, so it is usually within the last
		// 1024 bytes. If not, the window doubles up to 65536 and the tail is read again as a
		// whole.
		for (std::uint64_t size = 1024; !have && (size <= 65536); size <<= 1)
		{
			window = std::min<std::uint64_t>(size, m_length);
			buffer.reset(new (std::nothrow) std::uint8_t[window + 1]);
			if (!buffer)
			{
				osd_printf_error("unzip: %s failed to allocate memory for ECD search\n", m_filename);
				return enomem();
			}
			std::size_t actual = 0;
			err = read_fully(m_length - window, buffer.get(), std::size_t(window), actual);
			if (err)
			{
				osd_printf_error("unzip: error reading %s to search for ECD (%s:%d %s)\n",
						m_filename, err.category().name(), err.value(), err.message());
				return err;
			}
			if (actual != window)
			{
				osd_printf_error("unzip: unexpectedly reached end-of-file while reading %s to search for ECD\n", m_filename);
				return archive_error::TRUNCATED;
			}

			if (window >= 22)
			{
				// The fixed part of the record has 22 bytes, so a window of 1024 starts at
				// position 1002 and goes backwards. The signature alone is not enough: the comment
				// length at offset 20 must also fit before the end of the file, which rejects
				// chance matches too near the end.
				for (std::size_t pos = std::size_t(window - 22); ; --pos)
				{
					std::uint8_t const *const p = buffer.get() + pos;
					if ((rd32(p) == ECD_SIGNATURE) && ((pos + 22 + rd16(p + 20)) <= window))
					{
						found = pos;
						have = true;
						break;
					}
					// pos is unsigned, so the loop has to stop at 0 before the decrement wraps.
					if (!pos)
						break;
				}
			}
			// This window already was the whole file, so a larger one would show nothing new. An
			// empty file ends here too.
			if (!have && (window == m_length))
			{
				osd_printf_error("unzip: %s couldn't find ECD\n", m_filename);
				return archive_error::BAD_SIGNATURE;
			}
		}
		if (!have)
		{
			osd_printf_error("unzip: %s couldn't find ECD in last 64KiB\n", m_filename);
			return archive_error::UNSUPPORTED;
		}

		osd_printf_verbose("unzip: found %s ECD\n", m_filename);
		std::uint8_t const *const ecd = buffer.get() + found;
		m_disk_number = rd16(ecd + 4);
		m_cd_start_disk_number = rd16(ecd + 6);
		m_cd_disk_entries = rd16(ecd + 8);
		m_cd_total_entries = rd16(ecd + 10);
		m_cd_size = rd32(ecd + 12);
		m_cd_start_disk_offset = rd32(ecd + 16);

		// ZIP64 locator directly in front of the record
		std::uint64_t const ecd_offset = m_length - window + found;
		// With a file of 5000 bytes and the record at 1002 in a window of 1024, ecd_offset is 5000
		// - 1024 + 1002 = 4978, and a locator would start 20 bytes before it at 4958.
		if (ecd_offset < 20)
		{
			osd_printf_verbose("unzip: %s too small to contain ZIP64 ECD locator\n", m_filename);
		}
		else
		{
			std::uint8_t locator[20];
			std::size_t actual = 0;
			err = read_fully(ecd_offset - 20, locator, sizeof(locator), actual);
			if (err)
			{
				osd_printf_error("unzip: error reading %s to search for ZIP64 ECD locator (%s:%d %s)\n",
						m_filename, err.category().name(), err.value(), err.message());
				return err;
			}
			if (actual != sizeof(locator))
			{
				osd_printf_error("unzip: unexpectedly reached end-of-file while reading %s to search for ZIP64 ECD locator\n", m_filename);
				return archive_error::TRUNCATED;
			}
			ecd64_locator_reader const loc(locator);
			if (loc.signature() != ECD64_LOCATOR_SIGNATURE)
			{
				osd_printf_verbose("unzip: %s has no ZIP64 ECD locator\n", m_filename);
			}
			else
			{
				// Disk numbers count from 0, so the record is on the last disk when its number
				// plus 1 equals the total; a single file has 0 and 1. The sum is made in 64 bits
				// so that 0xffffffff does not wrap to 0.
				if ((std::uint64_t(loc.ecd64_disk()) + 1) != loc.total_disks())
				{
					osd_printf_error("unzip: %s ZIP64 ECD resides in a different segment\n", m_filename);
					return archive_error::UNSUPPORTED;
				}
				std::uint8_t ecd64[56];
				err = read_fully(loc.ecd64_offset(), ecd64, sizeof(ecd64), actual);
				if (err)
				{
					osd_printf_error("unzip: error reading %s ZIP64 ECD (%s:%d %s)\n",
							m_filename, err.category().name(), err.value(), err.message());
					return err;
				}
				if (actual != sizeof(ecd64))
				{
					osd_printf_error("unzip: unexpectedly reached end-of-file while reading %s ZIP64 ECD\n", m_filename);
					return archive_error::TRUNCATED;
				}
				ecd64_reader const rec(ecd64);
				if (rec.signature() != ECD64_SIGNATURE)
				{
					osd_printf_error("unzip: %s ZIP64 ECD has incorrect signature 0x%08x\n", m_filename, rec.signature());
					return archive_error::BAD_SIGNATURE;
				}
				// The stored size leaves out the signature and the size field itself, 4 + 8 = 12
				// bytes, so a record with all the fields read here states at least 44.
				if ((std::uint64_t(std::uint32_t(rec.record_size())) + 12) < 56)
				{
					osd_printf_error("unzip: %s ZIP64 ECD appears to be too small\n", m_filename);
					return archive_error::UNSUPPORTED;
				}
				// The low byte is ten times the version needed, so 64 is reported as 6.4.
				unsigned const needed = rec.version_needed() & 0xff;
				if (needed >= 64)
				{
					osd_printf_error("unzip: %s ZIP64 ECD requires unsupported version %u.%u\n", m_filename, needed / 10, needed % 10);
					return archive_error::UNSUPPORTED;
				}
				osd_printf_verbose("unzip: found %s ZIP64 ECD\n", m_filename);
				// These replace the values of the ordinary record, whose 16-bit and 32-bit fields
				// cannot hold the counts, sizes and offsets of a large archive.
				m_disk_number = rec.this_disk();
				m_cd_start_disk_number = rec.dir_start_disk();
				m_cd_disk_entries = rec.dir_disk_entries();
				m_cd_total_entries = rec.dir_total_entries();
				m_cd_size = rec.dir_size();
				m_cd_start_disk_offset = rec.dir_offset();
			}
		}
		buffer.reset();

		// Together with the next test this makes sure that the whole directory is in the file at
		// hand, since no other segment is ever opened.
		if (m_disk_number != m_cd_start_disk_number)
		{
			osd_printf_error("unzip: %s central directory starts in another segment\n", m_filename);
			return archive_error::UNSUPPORTED;
		}
		if (m_cd_disk_entries != m_cd_total_entries)
		{
			osd_printf_error("unzip: %s not all central directory entries reside in this segment\n", m_filename);
			return archive_error::UNSUPPORTED;
		}
		if (m_cd_size >= 0x1'0000'0000ULL)
		{
			osd_printf_error("unzip: %s central directory too large to load\n", m_filename);
			return archive_error::UNSUPPORTED;
		}

		// the directory must lie within the file before anything is allocated for it
		if ((m_cd_start_disk_offset > m_length) || (m_cd_size > (m_length - m_cd_start_disk_offset)))
		{
			osd_printf_error("unzip: %s unexpectedly reached end-of-file while reading central directory\n", m_filename);
			return archive_error::TRUNCATED;
		}
		m_archive_length = m_length;

		try
		{
			m_cd.resize(std::size_t(m_cd_size));
		}
		catch (std::bad_alloc const &)
		{
			osd_printf_error("unzip: %s failed to allocate memory for central directory\n", m_filename);
			return enomem();
		}

		std::uint64_t cd_remaining = m_cd_size;
		// A directory of size 0 skips the loop and leaves m_cd empty; the archive still opens, and
		// its searches return -1.
		while (cd_remaining)
		{
			std::size_t actual = 0;
			std::size_t const done = std::size_t(m_cd_size - cd_remaining);
			err = m_file->read_at(m_cd_start_disk_offset + done, m_cd.data() + done, std::size_t(cd_remaining), actual);
			if (err)
			{
				osd_printf_error("unzip: %s error reading central directory (%s:%d %s)\n",
						m_filename, err.category().name(), err.value(), err.message());
				return err;
			}
			if (!actual)
			{
				osd_printf_error("unzip: %s unexpectedly reached end-of-file while reading central directory\n", m_filename);
				return archive_error::TRUNCATED;
			}
			cd_remaining -= std::min<std::uint64_t>(actual, cd_remaining);
		}

		osd_printf_verbose("unzip: read %s central directory\n", m_filename);
		m_cd_pos = 0;
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return enomem();
	}
}

// Decodes the entry at p into a new file_header and moves it into m_header at the end, so an
// exception from a string leaves the former entry whole. search must have checked that the fixed
// 46 bytes, the name and the extra field lie within m_cd, because no bounds of the directory are
// tested here.
bool zip_file_impl::parse_entry(std::uint8_t const *p, std::size_t avail)
{
	std::uint16_t const name_len = rd16(p + 28);
	std::uint16_t const extra_len = rd16(p + 30);

	file_header h;
	// Only the low byte of each version field is taken; the byte after it would upset the
	// comparison with 64 in decompress.
	h.version_created = p[4];
	h.version_needed = p[6];
	h.bit_flag = rd16(p + 8);
	h.compression = rd16(p + 10);
	h.dos_time = rd16(p + 12);
	h.dos_date = rd16(p + 14);
	h.crc = rd32(p + 16);
	h.compressed_length = rd32(p + 20);
	h.uncompressed_length = rd32(p + 24);
	h.start_disk_number = rd16(p + 34);
	h.local_header_offset = rd32(p + 42);
	h.file_name.assign(reinterpret_cast<char const *>(p + 46), name_len);
	(void)avail;

	bool have_unicode = false;
	std::uint8_t const *extra = p + 46 + name_len;
	std::size_t remaining = extra_len;
	// The extra field is a row of blocks, each with a 2-byte id, a 2-byte size and that many bytes
	// of data. A block that claims more than is left ends the walk and keeps what earlier blocks
	// gave, so remaining cannot wrap below 0.
	while (remaining >= 4)
	{
		std::uint16_t const id = rd16(extra);
		std::uint16_t const size = rd16(extra + 2);
		if ((std::size_t(size) + 4) > remaining)
			break;
		std::uint8_t const *const data = extra + 4;

		if (id == 0x0001)
		{
			// ZIP64 extended information: only the values whose 32-bit fields overflowed
			bool const un = h.uncompressed_length == 0xffffffffU;
			bool const co = h.compressed_length == 0xffffffffU;
			bool const lo = h.local_header_offset == 0xffffffffU;
			// The block holds 8 bytes for each overflowed field, in the order of the three reads
			// below. If only the compressed length and the offset overflowed, count is 2, the
			// block needs 16 bytes, and its first 8 are the compressed length.
			std::size_t const count = unsigned(un) + unsigned(co) + unsigned(lo);
			if (size >= (count * 8))
			{
				std::uint8_t const *v = data;
				if (un) { h.uncompressed_length = rd64(v); v += 8; }
				if (co) { h.compressed_length = rd64(v); v += 8; }
				if (lo) { h.local_header_offset = rd64(v); v += 8; }
			}
		}
		else if (id == 0x7075)
		{
			// Unicode path block: a version byte, the CRC-32 of the plain name, then the name in
			// UTF-8. It is not needed when bit 0x0800 says that the plain name is UTF-8 already.
			if (!have_unicode && (size >= 5) && !(h.bit_flag & 0x0800) && (data[0] == 1))
			{
				// The CRC ties the block to the plain name. If the entry was renamed and the block
				// left as it was, the two differ and the plain name is kept.
				if (rd32(data + 1) == std::uint32_t(crc32_creator::simple(p + 46, name_len).m_raw))
				{
					h.file_name.assign(reinterpret_cast<char const *>(data + 5), size - 5);
					have_unicode = true;
				}
			}
		}
		else if (id == 0x000a)
		{
			// NTFS block: 4 reserved bytes, then attributes with a tag and a size of their own.
			// Tag 1 holds three 8-byte times, hence the 24, and the modification time is the
			// first.
			if (size >= 8)
			{
				std::uint8_t const *attr = data + 4;
				std::size_t left = size - 4;
				while (left >= 4)
				{
					std::uint16_t const tag = rd16(attr);
					std::uint16_t const asize = rd16(attr + 2);
					if ((std::size_t(asize) + 4) > left)
						break;
					if ((tag == 1) && (asize >= 24))
					{
						// If the conversion throws, modified stays unset and the DOS date and time
						// are used instead.
						try
						{
							h.modified = system_clock_time_point_from_ntfs_duration(rd64(attr + 4));
						}
						catch (...)
						{
						}
					}
					attr += 4 + asize;
					left -= 4 + asize;
				}
			}
		}

		extra += 4 + size;
		remaining -= 4 + size;
	}

	// A trailing "/" marks a directory. This has to come after the extra fields, as the Unicode
	// path may have replaced the name.
	if (!h.file_name.empty() && (h.file_name.back() == '/'))
	{
		h.file_name.pop_back();
		h.is_dir = true;
	}

	m_header = std::move(h);
	return true;
}

bool zip_file_impl::plausible_size() const noexcept
{
	// no method makes more than this of its compressed bytes, so an entry
	// claiming more would only make callers allocate for nothing
	// (a compressed length past the end of the archive can give no more than
	// the archive holds: decompressing it reports the truncation)
	std::uint64_t const c = std::min(m_header.compressed_length, m_archive_length);
	std::uint64_t const u = m_header.uncompressed_length;
	std::uint64_t ratio;
	switch (m_header.compression)
	{
	case 0: return u <= c;
	// With this ratio an entry of 10 compressed bytes may claim up to 10320 bytes; one claiming
	// 10321 is skipped by search.
	case 8: ratio = 1032; break;
	default: ratio = 8192; break;
	}
	// The product would not fit in 64 bits, so the limit lies above every value u can have.
	if (c > (~std::uint64_t(0) / ratio))
		return true;
	return u <= (c * ratio);
}

// Walks the directory from m_cd_pos, parsing each entry into m_header until one matches. A match
// returns 0, not an index; -1 means the end of the directory, a wrong signature or an entry that
// runs past the end. The public searches rewind m_cd_pos first, next_file does not.
int zip_file_impl::search(std::uint32_t crc, std::string_view filename, bool matchcrc, bool matchname, bool partialpath) noexcept
{
	try
	{
		// 46 bytes is the fixed part of an entry, which must be there before its lengths can be
		// read.
		while ((std::uint64_t(m_cd_pos) + 46) <= m_cd_size)
		{
			std::uint8_t const *const p = m_cd.data() + m_cd_pos;
			std::uint64_t const avail = m_cd_size - m_cd_pos;
			if (rd32(p) != CENTRAL_SIGNATURE)
				return -1;
			// The whole entry is the fixed part, name, extra field and comment: with 8, 24 and 0
			// bytes of these it takes 78. The check against avail is what parse_entry relies on.
			std::uint64_t const total = 46 + std::uint64_t(rd16(p + 28)) + rd16(p + 30) + rd16(p + 32);
			if (total > avail)
				return -1;

			parse_entry(p, std::size_t(avail));
			// Moved on before the tests, so that the next call starts behind a match and the
			// continue below cannot meet the same entry again.
			m_cd_pos = std::uint32_t(m_cd_pos + total);

			if (!plausible_size())
			{
				osd_printf_verbose("unzip: %s in %s claims %u bytes from %u compressed bytes, skipped\n",
						m_header.file_name, m_filename, m_header.uncompressed_length, m_header.compressed_length);
				continue;
			}

			bool found;
			if (!matchname)
			{
				// With neither test asked for this is a plain walk, which reports directories too;
				// the searches by CRC or name pass over them.
				found = !matchcrc || (!m_header.is_dir && (m_header.crc == crc));
			}
			else
			{
				found = !m_header.is_dir
						&& detail::archive_name_matches(m_header.file_name, filename, partialpath)
						&& (!matchcrc || (m_header.crc == crc));
			}
			if (found)
				return 0;
		}
		return -1;
	}
	catch (...)
	{
		return -1;
	}
}

// Opens the file if necessary and finds where the member's data begins. The local header must be
// read for this, because its name and extra field can have other lengths than those in the central
// directory. The sizes are still taken from m_header.
std::error_condition zip_file_impl::get_compressed_data_offset(std::uint64_t &offset) noexcept
{
	std::error_condition const err = reopen();
	if (err)
		return err;

	std::size_t actual = 0;
	std::error_condition const rerr = read_fully(m_header.local_header_offset, m_buffer.data(), 30, actual);
	if (rerr)
	{
		osd_printf_error("unzip: error reading local file header for %s in %s (%s:%d %s)\n",
				m_header.file_name, m_filename, rerr.category().name(), rerr.value(), rerr.message());
		return rerr;
	}
	if (actual != 30)
	{
		osd_printf_error("unzip: unexpectedly reached end-of-file while reading local file header for %s in %s\n",
				m_header.file_name, m_filename);
		return archive_error::TRUNCATED;
	}
	std::uint32_t const signature = rd32(m_buffer.data());
	if (signature != LOCAL_SIGNATURE)
	{
		osd_printf_error("unzip: local file header for %s in %s has incorrect signature %04x\n",
				m_header.file_name, m_filename, signature);
		return archive_error::BAD_SIGNATURE;
	}

	// the data must lie within the file (offset checked above by the read)
	offset = m_header.local_header_offset + 30 + rd16(m_buffer.data() + 26) + rd16(m_buffer.data() + 28);
	// The length is compared with what is left after offset, because adding a 64-bit compressed
	// length to offset could wrap. The first test keeps the subtraction from wrapping in turn.
	if ((offset > m_length) || (m_header.compressed_length > (m_length - offset)))
	{
		osd_printf_error("unzip: unexpectedly reached end-of-file while reading %s from %s\n",
				m_header.file_name, m_filename);
		return archive_error::TRUNCATED;
	}
	return std::error_condition();
}

// Extracts the entry in m_header. What the reader cannot handle is refused before the file is
// opened or read; then the data is located and passed to the method for its compression.
std::error_condition zip_file_impl::decompress(void *buffer, std::uint32_t length) noexcept
{
	if (length < m_header.uncompressed_length)
	{
		osd_printf_error("unzip: buffer too small to decompress %s from %s\n", m_header.file_name, m_filename);
		return archive_error::BUFFER_TOO_SMALL;
	}
	if (m_header.start_disk_number != m_disk_number)
	{
		osd_printf_error("unzip: %s does not reside in segment %s\n", m_header.file_name, m_filename);
		return archive_error::UNSUPPORTED;
	}
	if (m_header.version_needed >= 64)
	{
		osd_printf_error("unzip: %s in %s requires unsupported version %u.%u\n",
				m_header.file_name, m_filename, m_header.version_needed / 10, m_header.version_needed % 10);
		return archive_error::UNSUPPORTED;
	}
	// Bit 0 marks an encrypted member and bit 6 strong encryption.
	if (m_header.bit_flag & 0x0041)
	{
		osd_printf_error("unzip: %s in %s is encrypted\n", m_header.file_name, m_filename);
		return archive_error::UNSUPPORTED;
	}
	if (m_header.bit_flag & 0x0020)
	{
		osd_printf_error("unzip: %s in %s is compressed patch data\n", m_header.file_name, m_filename);
		return archive_error::UNSUPPORTED;
	}

	std::uint64_t offset = 0;
	std::error_condition const err = get_compressed_data_offset(offset);
	if (err)
		return err;

	// The methods handled are 0 for stored data, 8 for DEFLATE and 14 for LZMA.
	switch (m_header.compression)
	{
	case 0:
		return decompress_data_type_0(offset, buffer, length);
	case 8:
		return decompress_data_type_8(offset, buffer, length);
	case 14:
		return decompress_data_type_14(offset, buffer, length);
	default:
		osd_printf_error("unzip: %s in %s uses unsupported compression method %u\n",
				m_header.file_name, m_filename, m_header.compression);
		return archive_error::UNSUPPORTED;
	}
}

std::error_condition zip_file_impl::decompress_data_type_0(std::uint64_t offset, void *buffer, std::uint32_t length) noexcept
{
	// never write past the caller's buffer: such an entry is corrupt
	std::size_t const want = std::size_t(std::min<std::uint64_t>(m_header.compressed_length, length));
	std::size_t actual = 0;
	std::error_condition const err = read_fully(offset, buffer, want, actual);
	if (err)
	{
		osd_printf_error("unzip: error reading %s from %s (%s:%d %s)\n",
				m_header.file_name, m_filename, err.category().name(), err.value(), err.message());
		return err;
	}
	if (actual != want)
	{
		osd_printf_error("unzip: unexpectedly reached end-of-file while reading %s from %s\n", m_header.file_name, m_filename);
		return archive_error::TRUNCATED;
	}
	// Tested after the read, so the buffer is already full when this fails: 100 stored bytes for a
	// buffer of 80 put the first 80 there and then report CORRUPT.
	if (want != m_header.compressed_length)
	{
		osd_printf_error("unzip: stored data of %s in %s is longer than its buffer\n", m_header.file_name, m_filename);
		return archive_error::CORRUPT;
	}
	return std::error_condition();
}

// Inflates straight into the caller's buffer and feeds the input through m_buffer in pieces of up
// to 16384 bytes, so the compressed data is never in memory as a whole.
std::error_condition zip_file_impl::decompress_data_type_8(std::uint64_t offset, void *buffer, std::uint32_t length) noexcept
{
	// The deleter frees the inflater on every return below.
	std::unique_ptr<rinflate_stream, void (*)(rinflate_stream *)> stream(rinflate_new(-15), &rinflate_free);
	if (!stream)
	{
		osd_printf_error("unzip: error allocating stream to inflate %s from %s\n", m_header.file_name, m_filename);
		return enomem();
	}
	rinflate_set_out(stream.get(), buffer, length);

	std::uint64_t input_remaining = m_header.compressed_length;
	std::uint64_t output_total = 0;
	bool ended = false;
	// Reads the next piece at offset, asking for no more than is left of this member, so the bytes
	// that follow it are not fed to the inflater. It may get less than it asked for; the loop
	// below moves offset on by what came.
	auto read_chunk = [&] (std::size_t &got) -> std::error_condition
	{
		std::size_t const want = std::size_t(std::min<std::uint64_t>(input_remaining, m_buffer.size()));
		std::error_condition const err = m_file->read_at(offset, m_buffer.data(), want, got);
		if (err)
		{
			osd_printf_error("unzip: error reading compressed data for %s in %s (%s:%d %s)\n",
					m_header.file_name, m_filename, err.category().name(), err.value(), err.message());
		}
		return err;
	};

	std::size_t got = 0;
	std::error_condition err = read_chunk(got);
	if (err)
		return err;
	for (;;)
	{
		offset += got;
		// Nothing read while input is still due means that the file ended. With no input due, got
		// is 0 by right: the member has no compressed bytes, or this is an extra round to collect
		// output.
		if (input_remaining && !got)
		{
			osd_printf_error("unzip: unexpectedly reached end-of-file while reading compressed data for %s in %s\n",
					m_header.file_name, m_filename);
			return archive_error::TRUNCATED;
		}
		got = std::min<std::uint64_t>(got, input_remaining);
		rinflate_set_in(stream.get(), m_buffer.data(), got);
		input_remaining -= got;

		// the inflater may need several passes over one chunk when output is scarce
		int result;
		std::size_t produced_chunk = 0;
		for (;;)
		{
			std::size_t used = 0, produced = 0;
			result = rinflate_process(stream.get(), &used, &produced);
			produced_chunk += produced;
			output_total += produced;
			// A pass that takes no input and makes no output would repeat without end, so it
			// closes the chunk although more is wanted.
			if ((result != RINFLATE_MORE) || (!used && !produced))
				break;
		}
		if ((result != RINFLATE_MORE) && (result != RINFLATE_END))
		{
			osd_printf_error("unzip: error inflating %s from %s (%d)\n", m_header.file_name, m_filename, result);
			return archive_error::DECOMPRESSION_ERROR;
		}
		if (result == RINFLATE_END)
		{
			ended = true;
			break;
		}
		// With all input fed and nothing more coming out, the end of the stream can no longer be
		// reached. Leaving with ended false makes this an error below.
		if (!input_remaining && !produced_chunk)
			break;
		// All input is fed, but the last round still produced output, so go round again with an
		// empty chunk.
		if (!input_remaining)
		{
			got = 0;
			continue;
		}
		err = read_chunk(got);
		if (err)
			return err;
	}

	if (!ended || input_remaining || (output_total != length))
	{
		osd_printf_error("unzip: inflation of %s from %s doesn't appear to have completed correctly\n", m_header.file_name, m_filename);
		return archive_error::DECOMPRESSION_ERROR;
	}
	return std::error_condition();
}

// LZMA data in a ZIP starts with a 4-byte header, whose second half is the size of the properties,
// then the 5 property bytes; the stream proper follows at 4 + 5 = 9. Unlike the DEFLATE path, this
// one loads the whole compressed stream before decoding.
std::error_condition zip_file_impl::decompress_data_type_14(std::uint64_t offset, void *buffer, std::uint32_t length) noexcept
{
	if (m_header.compressed_length < 4)
	{
		osd_printf_error("unzip:compressed data for %s in %s is too small to hold LZMA properties header\n", m_header.file_name, m_filename);
		return archive_error::DECOMPRESSION_ERROR;
	}
	std::size_t actual = 0;
	std::error_condition err = read_fully(offset, m_buffer.data(), 4, actual);
	if (err)
	{
		osd_printf_error("unzip: error reading LZMA properties header for %s in %s (%s:%d %s)\n",
				m_header.file_name, m_filename, err.category().name(), err.value(), err.message());
		return err;
	}
	if (actual != 4)
	{
		osd_printf_error("unzip: unexpectedly reached end-of-file while reading LZMA properties header for %s in %s\n", m_header.file_name, m_filename);
		return archive_error::TRUNCATED;
	}
	unsigned const props_size = rd16(m_buffer.data() + 2);
	if (props_size != 5)
	{
		osd_printf_error("unzip: %s in %s has unsupported LZMA properties size %u\n", m_header.file_name, m_filename, props_size);
		return archive_error::UNSUPPORTED;
	}
	// The first test of this method left at least 4 bytes, so the subtraction cannot wrap; after
	// this one at least 9 are certain, which the input length below depends on.
	if ((m_header.compressed_length - 4) < 5)
	{
		osd_printf_error("unzip:compressed data for %s in %s is too small to hold LZMA properties\n", m_header.file_name, m_filename);
		return archive_error::DECOMPRESSION_ERROR;
	}
	err = read_fully(offset + 4, m_buffer.data(), 5, actual);
	if (err)
	{
		osd_printf_error("unzip: error reading LZMA properties for %s in %s (%s:%d %s)\n",
				m_header.file_name, m_filename, err.category().name(), err.value(), err.message());
		return err;
	}
	if (actual != 5)
	{
		osd_printf_error("unzip: unexpectedly reached end-of-file while reading LZMA properties for %s in %s\n", m_header.file_name, m_filename);
		return archive_error::TRUNCATED;
	}

	std::uint64_t const input_length = m_header.compressed_length - 9;
	// Bounds the allocation that follows by the size of the file.
	if ((offset + 9 > m_length) || (input_length > (m_length - offset - 9)))
	{
		osd_printf_error("unzip: unexpectedly reached end-of-file while reading compressed data for %s in %s\n", m_header.file_name, m_filename);
		return archive_error::TRUNCATED;
	}
	// Kept apart from m_buffer, which must hold the five property bytes until rlzma_dec_init has
	// been given them.
	std::vector<std::uint8_t> input;
	try
	{
		input.resize(std::size_t(input_length));
	}
	catch (std::bad_alloc const &)
	{
		return enomem();
	}
	err = read_fully(offset + 9, input.data(), input.size(), actual);
	if (err)
	{
		osd_printf_error("unzip: error reading compressed data for %s in %s (%s:%d %s)\n",
				m_header.file_name, m_filename, err.category().name(), err.value(), err.message());
		return err;
	}
	if (actual != input.size())
	{
		osd_printf_error("unzip: unexpectedly reached end-of-file while reading compressed data for %s in %s\n", m_header.file_name, m_filename);
		return archive_error::TRUNCATED;
	}

	std::unique_ptr<std::uint8_t []> decoder(new (std::nothrow) std::uint8_t[RLZMA_DEC_SIZE]);
	if (!decoder)
		return enomem();
	if (rlzma_dec_init(decoder.get(), m_buffer.data()))
	{
		osd_printf_error("unzip: LZMA decoder does not support properties for %s in %s\n", m_header.file_name, m_filename);
		return archive_error::UNSUPPORTED;
	}
	if (rlzma_dec_decode(decoder.get(), static_cast<std::uint8_t *>(buffer), length, input.data(), input.size()))
	{
		osd_printf_error("unzip: error decompressing %s in %s\n", m_header.file_name, m_filename);
		return archive_error::DECOMPRESSION_ERROR;
	}
	return std::error_condition();
}

// Puts the archive_file interface over a zip_file_impl. The two are separate so that deleting the
// wrapper can send the parsed archive to the cache.
class zip_file_wrapper : public archive_file
{
public:
	explicit zip_file_wrapper(zip_file_impl::ptr &&impl) noexcept : m_impl(std::move(impl)) { }
	~zip_file_wrapper() override { zip_file_impl::close(std::move(m_impl)); }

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
	zip_file_impl::ptr m_impl;
};

std::error_condition wrap(zip_file_impl::ptr &&impl, archive_file::ptr &result) noexcept
{
	result.reset(new (std::nothrow) zip_file_wrapper(std::move(impl)));
	if (!result)
	{
		// No constructor ran for the failed allocation, so impl still owns the archive and closing
		// it can keep the parsed directory for the next open.
		zip_file_impl::close(std::move(impl));
		return enomem();
	}
	return std::error_condition();
}

} // anonymous namespace

std::error_condition archive_file::open_zip(std::string_view filename, ptr &result) noexcept
{
	result.reset();
	try
	{
		// A cached archive skips initialize, and its file is not opened here, so a file deleted or
		// changed since goes unnoticed until a member is extracted.
		zip_file_impl::ptr impl = zip_file_impl::find_cached(filename);
		if (!impl)
		{
			impl = std::make_unique<zip_file_impl>(filename);
			std::error_condition const err = impl->initialize();
			if (err)
				return err;
		}
		return wrap(std::move(impl), result);
	}
	catch (std::bad_alloc const &)
	{
		return enomem();
	}
}

std::error_condition archive_file::open_zip(random_read::ptr &&stream, ptr &result) noexcept
{
	result.reset();
	if (!stream)
		return std::errc::invalid_argument;
	zip_file_impl::ptr impl(new (std::nothrow) zip_file_impl(std::move(stream)));
	if (!impl)
		return enomem();
	// On failure impl is destroyed on return, and the stream it took over goes with it.
	std::error_condition const err = impl->initialize();
	if (err)
		return err;
	return wrap(std::move(impl), result);
}

// Each reader has a cache and a lock of its own, so they are emptied one after the other, not in
// one step. Archives in use are not in a cache; they are untouched and may still enter it when
// closed later.
void archive_file::cache_clear() noexcept
{
	zip_file_impl::cache_clear();
	m7z_file_cache_clear();
}

} // namespace util
