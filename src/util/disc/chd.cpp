/*
 * Serves the header, data and metadata of a disc image by answering a reader that asks for bytes:
 * each step of the reader either finishes, fails or names a range it needs, and chd_file reads
 * that range and feeds it back. open_common runs this loop once to take in the header, pump_read
 * runs it for each read, and feed_request answers the requests of both. A request can name a level
 * above the image itself, found by following the m_parent links, so a parent has to stay open
 * while its child is read. The accessors look at the header held by the reader and give zero
 * values while nothing is open. Creating and writing are refused without a look at the arguments.
 */
#include "util/disc/chd.h"

#include "util/files/core_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace {

class chd_category_impl : public std::error_category
{
public:
	char const *name() const noexcept override { return "chd"; }

	std::string message(int condition) const override
	{
		// Indexed by the value of chd_file::error: HUNK_OUT_OF_RANGE is 10 and picks the text at
		// index 10. Index 0 is success, which the enum leaves out by starting at 1. A new error
		// goes at the same place in both lists, or the texts behind it shift.
		static char const *const s_messages[] = {
			"No error",
			"No drive interface",
			"File not open",
			"File already open",
			"Invalid file",
			"Invalid data",
			"Requires parent",
			"File not writeable",
			"Codec error",
			"Invalid parent",
			"Hunk out of range",
			"Decompression error",
			"Compression error",
			"Can't verify file",
			"Can't find metadata",
			"Invalid metadata size",
			"Mismatched DIFF and CHD or unsupported CHD version",
			"Incomplete verify",
			"Invalid metadata",
			"Invalid state",
			"Operation pending",
			"Unsupported format",
			"Unknown compression type",
			"Currently examining parent",
			"Currently compressing" };
		// The code arrives as a plain int, so it can lie outside the table on either side.
		if (condition < 0 || std::size_t(condition) >= std::size(s_messages))
			return "Unknown error";
		return s_messages[condition];
	}
};

// Error categories compare by address, so this has to stay the only instance: equal codes of two
// instances would not be equal.
chd_category_impl const s_chd_category;

std::error_condition map_reader_error(int code)
{
	// A reader code without a case of its own counts as damaged data, so a code added to the
	// reader is still an error here, if a vague one.
	switch (code)
	{
	case RCHD_OK: return std::error_condition();
	case RCHD_ERROR_STATE: return chd_file::error::INVALID_STATE;
	case RCHD_ERROR_REQUIRES_PARENT: return chd_file::error::REQUIRES_PARENT;
	case RCHD_ERROR_CRC: return chd_file::error::DECOMPRESSION_ERROR;
	case RCHD_ERROR_UNSUPPORTED: return chd_file::error::UNSUPPORTED_FORMAT;
	case RCHD_ERROR_MEMORY: return std::errc::not_enough_memory;
	default: return chd_file::error::INVALID_DATA;
	}
}

util::sha1_t to_sha1(std::uint8_t const *raw)
{
	// The digest's own size sets the length, so raw has to point at no fewer bytes than that.
	util::sha1_t result;
	std::memcpy(result.m_raw.data(), raw, result.m_raw.size());
	return result;
}

} // anonymous namespace

std::error_category const &chd_category() noexcept
{
	return s_chd_category;
}

chd_file::chd_file() = default;

chd_file::~chd_file()
{
	// Also runs for an object that was never opened or whose open failed.
	close();
}

void chd_file::close()
{
	// Puts the fields back to their state before open, so the object can be opened again. The
	// parent belongs to the caller and is only forgotten.
	rchd_free(m_reader);
	m_reader = nullptr;
	m_file.reset();
	m_parent = nullptr;
}

std::error_condition chd_file::open(std::string_view filename, bool writeable, chd_file *parent)
{
	if (writeable)
		return error::FILE_NOT_WRITEABLE;
	util::core_file::ptr file;
	std::error_condition const err = util::core_file::open(filename, OPEN_FLAG_READ, file);
	if (err)
		return err;
	return open(util::random_read_write::ptr(std::move(file)), false, parent);
}

std::error_condition chd_file::open(util::random_read_write::ptr &&file, bool writeable, chd_file *parent)
{
	// These checks come before the move, so a file that is refused here is still the caller's.
	if (m_file)
		return error::ALREADY_OPEN;
	if (!file)
		return error::INVALID_FILE;
	if (writeable)
		return error::FILE_NOT_WRITEABLE;
	m_file = std::move(file);
	std::error_condition const err = open_common(parent);
	// By now m_file is set, and perhaps m_reader. Left that way, opened() could be true after a
	// failed open and the next try would end in ALREADY_OPEN.
	if (err)
		close();
	return err;
}

std::error_condition chd_file::open_common(chd_file *parent)
{
	// Set before the first step, as feed_request follows this link for any request that names a
	// parent level.
	m_parent = parent;
	m_reader = rchd_new();
	if (!m_reader)
		return std::errc::not_enough_memory;

	rchd_request request;
	int step;
	while ((step = rchd_open_step(m_reader, &request)) == RCHD_REQUEST)
	{
		std::error_condition const err = feed_request(request);
		if (err)
			return err;
	}
	if (step < 0)
		return map_reader_error(step);

	rchd_header_info const &header = *rchd_info(m_reader);
	if (!header.has_parent)
	{
		// the parent is only kept for images that use one
		m_parent = nullptr;
		return std::error_condition();
	}
	// Only now is it known that the image needs a parent, so a missing or closed one cannot be
	// refused any earlier.
	if (!parent || !parent->m_reader)
		return error::REQUIRES_PARENT;
	// The digest of the parent's own header is held against the one this image asks for, so an
	// open but unrelated image ends as INVALID_PARENT and is never linked.
	util::sha1_t const wanted = parent->sha1();
	if (!rchd_parent_sha1_matches(m_reader, wanted.m_raw.data()))
		return error::INVALID_PARENT;
	return map_reader_error(rchd_set_parent(m_reader, parent->m_reader));
}

std::error_condition chd_file::feed_request(rchd_request const &request)
{
	// Level 0 is this image, 1 its parent, 2 the parent's parent. A chain shorter than the level
	// leaves target null, which ends as REQUIRES_PARENT.
	chd_file *target = this;
	for (std::uint32_t level = 0; level < request.parent_level && target; ++level)
		target = target->m_parent;
	if (!target || !target->m_file || !target->m_reader)
		return error::REQUIRES_PARENT;

	// a range past the end of the file is damage: refuse it before allocating
	std::uint64_t size = 0;
	if (std::error_condition const err = target->m_file->length(size))
		return err;
	// Written as a subtraction because offset + length could wrap. With a size of 1000, offset 900
	// and length 200 are refused, as 200 is more than the 100 bytes left.
	if (request.offset > size || request.length > size - request.offset)
		return error::INVALID_DATA;

	// Requests of up to 4096 bytes do without an allocation; larger ones take the heap, where
	// failure comes back as an error and not as an exception.
	std::uint8_t local[4096];
	std::unique_ptr<std::uint8_t[]> heap;
	std::uint8_t *buffer = local;
	if (request.length > sizeof(local))
	{
		heap.reset(new (std::nothrow) std::uint8_t[request.length]);
		if (!heap)
			return std::errc::not_enough_memory;
		buffer = heap.get();
	}
	std::size_t actual = 0;
	std::error_condition const err = target->m_file->read_at(request.offset, buffer, request.length, actual);
	if (err)
		return err;
	// A short read is passed on as it is, but one of no bytes would bring the reader no further.
	if (!actual)
		return error::INVALID_DATA;
	// The bytes go to the reader of the level they were read for, which need not be m_reader.
	return map_reader_error(rchd_feed(target->m_reader, buffer, std::min<std::size_t>(actual, request.length)));
}

std::error_condition chd_file::pump_read(std::uint64_t offset, void *buffer, std::size_t count)
{
	if (!m_reader)
		return error::NOT_OPEN;
	// The reader gets the caller's buffer, which therefore has to stay valid until the loop ends.
	// After an error its contents are not to be relied on.
	int step = rchd_read_begin(m_reader, offset, buffer, count);
	if (step)
		return map_reader_error(step);
	rchd_request request;
	while ((step = rchd_read_step(m_reader, &request)) == RCHD_REQUEST)
	{
		std::error_condition const err = feed_request(request);
		if (err)
			return err;
	}
	return map_reader_error(step);
}

rchd_header_info const *chd_file::info() const
{
	return m_reader ? rchd_info(m_reader) : nullptr;
}

std::uint32_t chd_file::version() const { auto const *i = info(); return i ? i->version : 0; }
std::uint64_t chd_file::logical_bytes() const { auto const *i = info(); return i ? i->logical_bytes : 0; }
std::uint32_t chd_file::hunk_bytes() const { auto const *i = info(); return i ? i->hunk_bytes : 0; }
std::uint32_t chd_file::hunk_count() const { auto const *i = info(); return i ? i->hunk_count : 0; }
std::uint32_t chd_file::unit_bytes() const { auto const *i = info(); return i ? i->unit_bytes : 0; }

std::uint64_t chd_file::unit_count() const
{
	auto const *i = info();
	// Rounds down: 10000 bytes in units of 2448 are 4 units. A unit size of 0 gives 0 and no
	// division.
	return (i && i->unit_bytes) ? i->logical_bytes / i->unit_bytes : 0;
}

bool chd_file::compressed() const
{
	auto const *i = info();
	// The first of the four slots alone decides.
	return i && i->compressors[0] != CHD_CODEC_NONE;
}

chd_codec_type chd_file::compression(int index) const
{
	auto const *i = info();
	return (i && index >= 0 && index < 4) ? i->compressors[index] : CHD_CODEC_NONE;
}

util::sha1_t chd_file::sha1() const { auto const *i = info(); return i ? to_sha1(i->sha1) : util::sha1_t(); }
util::sha1_t chd_file::raw_sha1() const { auto const *i = info(); return i ? to_sha1(i->raw_sha1) : util::sha1_t(); }
util::sha1_t chd_file::parent_sha1() const { auto const *i = info(); return i ? to_sha1(i->parent_sha1) : util::sha1_t(); }

std::error_condition chd_file::read_hunk(std::uint32_t hunknum, void *buffer)
{
	auto const *i = info();
	if (!i)
		return error::NOT_OPEN;
	if (hunknum >= i->hunk_count)
		return error::HUNK_OUT_OF_RANGE;
	// Widened before the multiplication, as the start of a late hunk can lie beyond 4GB.
	std::uint64_t const start = std::uint64_t(hunknum) * i->hunk_bytes;
	// The last hunk may reach past the logical end. With hunks of 4096 bytes and 10000 logical
	// bytes, hunk 2 starts at 8192 and has 1808 bytes inside; the other 2288 are zeroed below. The
	// buffer must hold a whole hunk in any case.
	std::size_t const inside = std::size_t(std::min<std::uint64_t>(i->hunk_bytes, i->logical_bytes - start));
	std::error_condition const err = pump_read(start, buffer, inside);
	if (err)
		return err;
	std::memset(static_cast<std::uint8_t *>(buffer) + inside, 0, i->hunk_bytes - inside);
	return std::error_condition();
}

std::error_condition chd_file::read_bytes(std::uint64_t offset, void *buffer, std::uint32_t bytes)
{
	auto const *i = info();
	if (!i)
		return error::NOT_OPEN;
	// Subtracting after the first test cannot wrap. Reading 0 bytes exactly at the end is allowed.
	if (offset > i->logical_bytes || bytes > i->logical_bytes - offset)
		return error::HUNK_OUT_OF_RANGE;
	return pump_read(offset, buffer, bytes);
}

std::error_condition chd_file::read_units(std::uint64_t unitnum, void *buffer, std::uint32_t count)
{
	auto const *i = info();
	if (!i)
		return error::NOT_OPEN;
	std::uint64_t const unit = i->unit_bytes;
	std::uint64_t const bytes = unit * count;
	// Comparing unitnum with the quotient first keeps unitnum * unit from wrapping. A range that
	// reaches into a partial unit at the end is refused whole.
	if (unitnum > i->logical_bytes / unit || bytes > i->logical_bytes - unitnum * unit)
		return error::HUNK_OUT_OF_RANGE;
	return pump_read(unitnum * unit, buffer, std::size_t(bytes));
}

chd_metadata_entry const *chd_file::metadata_find(chd_metadata_tag searchtag, std::uint32_t searchindex) const
{
	// The entry belongs to the reader, so the pointer is not to be kept past close(). A closed
	// image gives null, which the read_metadata methods report as METADATA_NOT_FOUND and not as
	// NOT_OPEN.
	return m_reader ? rchd_metadata_find(m_reader, searchtag, searchindex) : nullptr;
}

std::error_condition chd_file::read_metadata(chd_metadata_tag searchtag, std::uint32_t searchindex, std::string &output)
{
	chd_metadata_entry const *const entry = metadata_find(searchtag, searchindex);
	if (!entry)
		return error::METADATA_NOT_FOUND;
	try
	{
		output.assign(reinterpret_cast<char const *>(entry->data), entry->length);
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
	return std::error_condition();
}

std::error_condition chd_file::read_metadata(chd_metadata_tag searchtag, std::uint32_t searchindex, std::vector<std::uint8_t> &output)
{
	chd_metadata_entry const *const entry = metadata_find(searchtag, searchindex);
	if (!entry)
		return error::METADATA_NOT_FOUND;
	try
	{
		output.assign(entry->data, entry->data + entry->length);
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
	return std::error_condition();
}

std::error_condition chd_file::read_metadata(chd_metadata_tag searchtag, std::uint32_t searchindex, void *output, std::uint32_t outputlen, std::uint32_t &resultlen)
{
	chd_metadata_entry const *const entry = metadata_find(searchtag, searchindex);
	if (!entry)
		return error::METADATA_NOT_FOUND;
	std::uint32_t const n = std::min(outputlen, entry->length);
	if (n)
		std::memcpy(output, entry->data, n);
	// The full length, even when less was copied: an entry of 100 bytes read into 40 gives 40
	// bytes and a resultlen of 100, by which the caller sees the cut. An outputlen of 0 asks for
	// the length alone.
	resultlen = entry->length;
	return std::error_condition();
}

std::error_condition chd_file::read_metadata(chd_metadata_tag searchtag, std::uint32_t searchindex, std::vector<std::uint8_t> &output, chd_metadata_tag &resulttag, std::uint8_t &resultflags)
{
	chd_metadata_entry const *const entry = metadata_find(searchtag, searchindex);
	if (!entry)
		return error::METADATA_NOT_FOUND;
	try
	{
		output.assign(entry->data, entry->data + entry->length);
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
	// Set only after the copy worked, so on an error the tag and flags keep the caller's values.
	resulttag = entry->tag;
	resultflags = entry->flags;
	return std::error_condition();
}

std::error_condition chd_file::create(std::string_view, std::uint64_t, std::uint32_t, std::uint32_t, chd_codec_type const (&)[4])
{
	return error::UNSUPPORTED_FORMAT;
}

std::error_condition chd_file::create(util::random_read_write::ptr &&, std::uint64_t, std::uint32_t, std::uint32_t, chd_codec_type const (&)[4])
{
	return error::UNSUPPORTED_FORMAT;
}

std::error_condition chd_file::create(std::string_view, std::uint64_t, std::uint32_t, chd_codec_type const (&)[4], chd_file &)
{
	return error::UNSUPPORTED_FORMAT;
}

std::error_condition chd_file::create(util::random_read_write::ptr &&, std::uint64_t, std::uint32_t, chd_codec_type const (&)[4], chd_file &)
{
	return error::UNSUPPORTED_FORMAT;
}

std::error_condition chd_file::write_hunk(std::uint32_t, void const *) { return error::FILE_NOT_WRITEABLE; }
std::error_condition chd_file::write_units(std::uint64_t, void const *, std::uint32_t) { return error::FILE_NOT_WRITEABLE; }
std::error_condition chd_file::write_bytes(std::uint64_t, void const *, std::uint32_t) { return error::FILE_NOT_WRITEABLE; }
std::error_condition chd_file::write_metadata(chd_metadata_tag, std::uint32_t, void const *, std::uint32_t, std::uint8_t) { return error::FILE_NOT_WRITEABLE; }
std::error_condition chd_file::write_metadata(chd_metadata_tag, std::uint32_t, std::string_view, std::uint8_t) { return error::FILE_NOT_WRITEABLE; }
std::error_condition chd_file::write_metadata(chd_metadata_tag, std::uint32_t, std::vector<std::uint8_t> const &, std::uint8_t) { return error::FILE_NOT_WRITEABLE; }
std::error_condition chd_file::delete_metadata(chd_metadata_tag, std::uint32_t) { return error::FILE_NOT_WRITEABLE; }
std::error_condition chd_file::clone_all_metadata(chd_file &) { return error::FILE_NOT_WRITEABLE; }
