/*
 * Builds files behind one interface from four sources: a caller's memory, a caller's vector, a
 * host file, or another open file. Text calls turn into plain reads, seeks and writes: getc
 * decodes one character at the current position into a small ring of UTF-8 bytes, and gets is
 * built on getc. A host file starts out with a 512-byte read cache, and asking for its buffer()
 * turns it for good into a read-only memory file. The factories hand over a file only when they
 * succeed, and the whole-file loads repeat positioned reads until the measured size is there.
 */
#include "util/files/core_file.h"

#include "util/text/unicode.h"
#include "util/text/vecstream.h"

#include "host/services/osdcore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>

namespace util {

namespace {

constexpr std::uint64_t U64_MAX = std::numeric_limits<std::uint64_t>::max();
// The host calls count bytes in 32 bits, so a longer transfer is split into pieces of at most this
// size. It is also the largest file that can be held whole in memory by buffer() or load().
constexpr std::uint32_t U32_MAX = std::numeric_limits<std::uint32_t>::max();

//**************************************************************************
//  text layer shared by memory and host files
//**************************************************************************

class core_text_file : public core_file
{
public:
	enum class text_file_type
	{
		OSD,     // the host's encoding
		UTF8,
		UTF16BE,
		UTF16LE,
		UTF32BE,
		UTF32LE
	};

	// The text calls rest on the virtual read, seek, tell and write, so a derived class supplies
	// only those. Characters come out as UTF-8 bytes whatever the file's encoding, one byte for
	// each getc.
	int getc() override;
	int ungetc(int c) override;
	char *gets(char *s, int n) override;
	int puts(std::string_view s) override;
	int vprintf(util::format_argument_pack<std::ostream> const &args) override;

protected:
	explicit core_text_file(std::uint32_t openflags) noexcept : m_openflags(openflags) {}

	bool read_access() const noexcept { return m_openflags & OPEN_FLAG_READ; }
	bool write_access() const noexcept { return m_openflags & OPEN_FLAG_WRITE; }
	// Equal indices mean empty, so one slot of the ring stays unused and it holds at most five
	// bytes.
	bool has_putback() const noexcept { return m_back_char_head != m_back_char_tail; }
	// Pending bytes belong to the old position. A seek or read that kept them would let getc hand
	// them out ahead of the bytes at the new place.
	void clear_putback() noexcept { m_back_char_head = m_back_char_tail = 0; }

private:
	static constexpr unsigned RING = 6;

	std::uint32_t const m_openflags;
	// Kept from one getc to the next, since the mark is seen only at position 0.
	text_file_type m_text_type = text_file_type::OSD;
	char m_back_chars[RING] = { };
	unsigned m_back_char_head = 0;
	unsigned m_back_char_tail = 0;
	// Made by the first vprintf and then reused, so files that never print formatted text pay
	// nothing for it.
	std::optional<util::ovectorstream> m_printf_buffer;
};

// Decodes only when the ring is empty, then gives out one byte of it per call. While bytes are
// pending, the file position already lies behind the whole character. A sequence that cannot be
// decoded gives EOF, with the position put back in front of it.
int core_text_file::getc()
{
	if (!has_putback())
	{
		// the byte-order mark decides the encoding whenever text reading
		// starts at the beginning
		std::uint64_t pos;
		if (!tell(pos) && !pos)
		{
			std::uint8_t bom[4];
			std::size_t readlen = 0;
			read(bom, 4, readlen);
			std::int64_t marklen = 0;
			if (readlen == 4)
			{
				// The four-byte marks must be tested before the two-byte ones: ff fe 00 00 also
				// begins with the UTF-16LE mark ff fe and would be taken for it.
				if (bom[0] == 0xef && bom[1] == 0xbb && bom[2] == 0xbf)
					m_text_type = text_file_type::UTF8, marklen = 3;
				else if (bom[0] == 0x00 && bom[1] == 0x00 && bom[2] == 0xfe && bom[3] == 0xff)
					m_text_type = text_file_type::UTF32BE, marklen = 4;
				else if (bom[0] == 0xff && bom[1] == 0xfe && bom[2] == 0x00 && bom[3] == 0x00)
					m_text_type = text_file_type::UTF32LE, marklen = 4;
				else if (bom[0] == 0xfe && bom[1] == 0xff)
					m_text_type = text_file_type::UTF16BE, marklen = 2;
				else if (bom[0] == 0xff && bom[1] == 0xfe)
					m_text_type = text_file_type::UTF16LE, marklen = 2;
				else
					m_text_type = text_file_type::OSD;
			}
			// Steps over the mark, or back to the start when there was none, so that the decoding
			// below begins at the first character.
			seek(marklen, SEEK_SET);
		}

		bool have = false;
		char32_t uchar = 0;
		std::size_t readlen = 0;
		switch (m_text_type)
		{
		case text_file_type::OSD:
			{
				// Each case reads ahead as much as one character may need, then steps back over
				// what it did not use.
				char buf[16];
				read(buf, sizeof(buf), readlen);
				if (readlen)
				{
					// bounded and locale-independent; step by the bytes used
					int const used = osd_uchar_from_osdchar(&uchar, buf, readlen);
					if (used >= 0)
					{
						have = true;
						std::size_t const step = used ? std::size_t(used) : 1; // a NUL byte is one character
						seek(std::int64_t(step) - std::int64_t(readlen), SEEK_CUR);
					}
					else
						seek(-std::int64_t(readlen), SEEK_CUR);
				}
			}
			break;

		case text_file_type::UTF8:
			{
				char buf[6];
				read(buf, sizeof(buf), readlen);
				if (readlen)
				{
					int const used = uchar_from_utf8(&uchar, buf, readlen);
					if (used > 0)
					{
						have = true;
						// With six bytes read and a one-byte character, this moves by 1 - 6 = -5,
						// leaving the position just behind that character.
						seek(std::int64_t(used) - std::int64_t(readlen), SEEK_CUR);
					}
					else
						seek(-std::int64_t(readlen), SEEK_CUR);
				}
			}
			break;

		case text_file_type::UTF16BE:
		case text_file_type::UTF16LE:
			{
				std::uint8_t buf[4];
				read(buf, sizeof(buf), readlen);
				// An odd byte at the end of the file is no unit. Three bytes read make one unit,
				// and if that is a character the seek below goes back by 2 - 3 = -1, to the odd
				// byte.
				std::size_t const units = readlen / 2;
				if (units)
				{
					bool const be = m_text_type == text_file_type::UTF16BE;
					char16_t u[2];
					for (std::size_t i = 0; i < units; ++i)
						u[i] = be ? char16_t((buf[i * 2] << 8) | buf[i * 2 + 1]) : char16_t(buf[i * 2] | (buf[i * 2 + 1] << 8));
					// Both units are offered because a character may be a surrogate pair; `used`
					// counts units, not bytes, hence the doubling in the seek.
					int const used = uchar_from_utf16(&uchar, u, units);
					if (used > 0)
					{
						have = true;
						seek(std::int64_t(used) * 2 - std::int64_t(readlen), SEEK_CUR);
					}
					else
						seek(-std::int64_t(readlen), SEEK_CUR);
				}
				else if (readlen)
					seek(-std::int64_t(readlen), SEEK_CUR);
			}
			break;

		case text_file_type::UTF32BE:
		case text_file_type::UTF32LE:
			{
				std::uint8_t buf[4];
				read(buf, sizeof(buf), readlen);
				// Fewer than four bytes cannot make a character. They are left unread, so the
				// caller sees EOF.
				if (readlen == 4)
				{
					have = true;
					if (m_text_type == text_file_type::UTF32BE)
						uchar = (char32_t(buf[0]) << 24) | (char32_t(buf[1]) << 16) | (char32_t(buf[2]) << 8) | char32_t(buf[3]);
					else
						uchar = (char32_t(buf[3]) << 24) | (char32_t(buf[2]) << 16) | (char32_t(buf[1]) << 8) | char32_t(buf[0]);
				}
				else if (readlen)
					seek(-std::int64_t(readlen), SEEK_CUR);
			}
			break;
		}

		if (have)
		{
			// read() above cleared the ring, so it starts empty at 0
			int const len = utf8_from_uchar(m_back_chars, sizeof(m_back_chars), uchar);
			m_back_char_head = 0;
			m_back_char_tail = len > 0 ? unsigned(len) : 0;
		}
	}

	if (!has_putback())
		return EOF;
	// Without the cast a byte of 0x80 or more could come out negative where char is signed, and
	// 0xff would look like EOF.
	int const result = std::uint8_t(m_back_chars[m_back_char_head]);
	m_back_char_head = (m_back_char_head + 1) % RING;
	return result;
}

// The byte goes in behind the last one written to the ring. The file position does not change, and
// any later read or seek drops the byte.
int core_text_file::ungetc(int c)
{
	// a full ring would wrap into looking empty and lose what it holds
	if ((m_back_char_tail + 1) % RING == m_back_char_head)
		return EOF;
	m_back_chars[m_back_char_tail] = char(c);
	m_back_char_tail = (m_back_char_tail + 1) % RING;
	return c;
}

// Reads up to and including a line end. CR, LF and CR LF all end the line and are all stored as a
// single 0x0d, so callers need to look for only one mark. Null means that not one character could
// be read or that n was not positive.
char *core_text_file::gets(char *s, int n)
{
	char *cur = s;
	while (n > 0)
	{
		int const c = getc();
		if (c == EOF)
			break;
		if (c == 0x0d)
		{
			int const next = getc();
			if (next != 0x0a && next != EOF)
				ungetc(next);
			*cur++ = 0x0d;
			--n;
			break;
		}
		if (c == 0x0a)
		{
			*cur++ = 0x0d;
			--n;
			break;
		}
		*cur++ = char(c);
		--n;
	}
	if (cur == s)
		return nullptr;
	if (n > 0)
		*cur = 0;
	return s;
}

// Collects the text in a local block and writes it in pieces. The result counts bytes written, a
// byte-order mark included, so a failed write shows only as a smaller count.
int core_text_file::puts(std::string_view s)
{
	char convbuf[1024];
	char *pconvbuf = convbuf;
	std::uint64_t total = 0;

	// Text that starts at position 0 gets a UTF-8 mark, which getc later recognises. Even an empty
	// string written there puts out the three mark bytes, unless the flag forbids it.
	if (!(m_openflags & OPEN_FLAG_NO_BOM))
	{
		std::uint64_t pos;
		if (!tell(pos) && !pos)
		{
			*pconvbuf++ = char(0xef);
			*pconvbuf++ = char(0xbb);
			*pconvbuf++ = char(0xbf);
		}
	}

	for (char const ch : s)
	{
		*pconvbuf++ = ch;
		// Flushes at 1024 - 10 = 1014 bytes, so the next byte always has room.
		if (pconvbuf - convbuf >= std::ptrdiff_t(sizeof(convbuf) - 10))
		{
			std::size_t written = 0;
			write(convbuf, pconvbuf - convbuf, written);
			total += written;
			pconvbuf = convbuf;
		}
	}
	if (pconvbuf != convbuf)
	{
		std::size_t written = 0;
		write(convbuf, pconvbuf - convbuf, written);
		total += written;
	}
	return int(std::min<std::uint64_t>(total, std::numeric_limits<int>::max()));
}

int core_text_file::vprintf(util::format_argument_pack<std::ostream> const &args)
{
	if (!m_printf_buffer)
		m_printf_buffer.emplace();
	// The stream outlives the call, so its state is cleared and writing goes back to the start;
	// otherwise new text would follow the old.
	util::ovectorstream &buf = *m_printf_buffer;
	buf.clear();
	buf.reserve(1024);
	buf.seekp(0, std::ios_base::beg);
	util::stream_format(buf, args);
	auto const end = buf.tellp();
	// The length comes from where the writing ended. A failed stream reports -1, which counts as
	// no text, and the length is held to what the vector really has.
	std::size_t const size = end > 0 ? std::size_t(end) : 0;
	auto const &vec = buf.vec();
	return puts(std::string_view(vec.data(), std::min(size, vec.size())));
}

//**************************************************************************
//  memory files
//**************************************************************************

class core_in_memory_file : public core_text_file
{
public:
	// With `allocated` set the object owns the block and releases it with std::free, so it must
	// come from std::malloc. Otherwise the block stays the caller's and must outlive the file.
	core_in_memory_file(std::uint32_t openflags, void const *data, std::size_t length, bool allocated) noexcept
		: core_text_file(openflags), m_length(length), m_data(data), m_data_allocated(allocated)
	{
	}
	~core_in_memory_file() override { purge(); }

	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		clear_putback();
		return seek_position(m_offset, m_length, offset, whence, m_offset);
	}
	std::error_condition tell(std::uint64_t &result) noexcept override
	{
		result = m_offset;
		return std::error_condition();
	}
	std::error_condition length(std::uint64_t &result) noexcept override
	{
		result = m_length;
		return std::error_condition();
	}

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		clear_putback();
		actual = safe_buffer_copy(m_offset, buffer, length);
		m_offset += actual;
		// Reading at or past the end is no error: it succeeds with `actual` 0.
		return std::error_condition();
	}
	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		clear_putback();
		actual = safe_buffer_copy(offset, buffer, length);
		return std::error_condition();
	}

	std::error_condition finalize() noexcept override { return std::error_condition(); }
	std::error_condition flush() noexcept override
	{
		clear_putback();
		return std::error_condition();
	}
	std::error_condition write(void const *, std::size_t, std::size_t &actual) noexcept override
	{
		// Memory files cannot be written. This also holds for a host file once buffer() has loaded
		// it, as its overrides then come here.
		actual = 0;
		return std::errc::bad_file_descriptor;
	}
	std::error_condition write_at(std::uint64_t, void const *, std::size_t, std::size_t &actual) noexcept override
	{
		actual = 0;
		return std::errc::bad_file_descriptor;
	}

	// Bytes still in the ring count as unread, so a file whose last character is only partly
	// handed out is not yet at its end.
	bool eof() const override { return !has_putback() && m_offset >= m_length; }
	void const *buffer() override { return m_data; }
	std::error_condition close() noexcept override { return std::error_condition(); }

	std::error_condition truncate(std::uint64_t offset) override
	{
		if (offset > m_length)
			return std::errc::io_error;
		// Only the visible length shrinks; the block keeps its size and is released as a whole. A
		// position now past the end simply reads nothing.
		m_length = offset;
		return std::error_condition();
	}

protected:
	// For a host file this is the switch between its two states: null while it reads from the
	// host, set once the whole content is in memory.
	bool is_loaded() const noexcept { return m_data != nullptr; }

	// Takes ownership of a block from std::malloc and drops the one held before.
	void set_loaded(void *data) noexcept
	{
		purge();
		m_data = data;
		m_data_allocated = true;
	}

	std::size_t safe_buffer_copy(std::uint64_t offset, void *buffer, std::size_t length) const noexcept
	{
		// This test comes first because the subtraction below would wrap for an offset past the
		// end. With a length of 100, a request for 20 bytes at 90 copies 10.
		if (!length || offset >= m_length)
			return 0;
		std::size_t const bytes = std::size_t(std::min<std::uint64_t>(length, m_length - offset));
		std::memcpy(buffer, static_cast<std::uint8_t const *>(m_data) + offset, bytes);
		return bytes;
	}

	std::uint64_t m_offset = 0;
	std::uint64_t m_length;

private:
	void purge() noexcept
	{
		if (m_data && m_data_allocated)
			std::free(const_cast<void *>(m_data));
		m_data = nullptr;
		m_data_allocated = false;
	}

	void const *m_data;
	bool m_data_allocated;
};

// A caller's vector, read and written.
class core_vector_file : public core_text_file
{
public:
	// Holds a reference, so the vector must outlive the file. Sizes are asked of the vector on
	// each call, so a change the caller makes to it shows here at once.
	core_vector_file(std::uint32_t openflags, std::vector<std::uint8_t> &data) noexcept : core_text_file(openflags), m_data(data) {}

	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		clear_putback();
		return seek_position(m_offset, m_data.size(), offset, whence, m_offset);
	}
	std::error_condition tell(std::uint64_t &result) noexcept override
	{
		result = m_offset;
		return std::error_condition();
	}
	std::error_condition length(std::uint64_t &result) noexcept override
	{
		result = m_data.size();
		return std::error_condition();
	}

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		clear_putback();
		std::error_condition const err = read_at(m_offset, buffer, length, actual);
		m_offset += actual;
		return err;
	}
	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		if (offset < m_data.size())
		{
			actual = std::size_t(std::min<std::uint64_t>(length, m_data.size() - offset));
			std::memcpy(buffer, m_data.data() + offset, actual);
		}
		return std::error_condition();
	}

	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		clear_putback();
		std::error_condition const err = write_at(m_offset, buffer, length, actual);
		m_offset += actual;
		return err;
	}
	std::error_condition write_at(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		// Compared by subtraction, since offset + length could wrap. The max_size test keeps
		// resize from throwing a length error, which the handler below does not catch and which
		// would end the program in a noexcept function.
		if (offset > U64_MAX - length || offset + length > m_data.max_size())
			return std::errc::file_too_large;
		try
		{
			// A write past the end grows the vector and fills the gap with zeros: two bytes
			// written at 10 into a vector of 4 make it 12 long, with 4 to 9 zero. Growth may move
			// the storage, so a pointer from buffer() must not be kept across it.
			if (offset + length > m_data.size())
				m_data.resize(std::size_t(offset + length));
		}
		catch (std::bad_alloc const &)
		{
			return std::errc::not_enough_memory;
		}
		if (length)
			std::memcpy(m_data.data() + offset, buffer, length);
		actual = length;
		return std::error_condition();
	}

	std::error_condition finalize() noexcept override { return std::error_condition(); }
	std::error_condition flush() noexcept override
	{
		clear_putback();
		return std::error_condition();
	}
	bool eof() const override { return !has_putback() && m_offset >= m_data.size(); }
	void const *buffer() override { return m_data.data(); }
	std::error_condition close() noexcept override { return std::error_condition(); }
	std::error_condition truncate(std::uint64_t offset) override
	{
		if (offset > m_data.size())
			return std::errc::io_error;
		m_data.resize(std::size_t(offset));
		return std::error_condition();
	}

private:
	std::vector<std::uint8_t> &m_data;
	std::uint64_t m_offset = 0;
};

//**************************************************************************
//  host files
//**************************************************************************

class core_osd_file : public core_in_memory_file
{
public:
	// The base starts with no data, which marks the file as not loaded; the length is the host
	// file's size when it was opened.
	core_osd_file(std::uint32_t openflags, osd_file::ptr &&file, std::uint64_t length) noexcept
		: core_in_memory_file(openflags, nullptr, 0, false), m_file(std::move(file))
	{
		m_length = length;
	}

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		if (is_loaded())
			return core_in_memory_file::read(buffer, length, actual);
		std::error_condition const err = read_at(m_offset, buffer, length, actual);
		m_offset += actual;
		m_length = std::max(m_length, m_offset);
		return err;
	}

	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override;

	std::error_condition flush() noexcept override
	{
		if (is_loaded())
			return core_in_memory_file::flush();
		// Drops the cached bytes too, so the next read asks the host again.
		m_bufferbytes = 0;
		clear_putback();
		return m_file->flush();
	}

	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		if (is_loaded())
			return core_in_memory_file::write(buffer, length, actual);
		// The position moves by what was really written, also when write_at fails part of the way.
		std::error_condition const err = write_at(m_offset, buffer, length, actual);
		m_offset += actual;
		m_length = std::max(m_length, m_offset);
		return err;
	}

	std::error_condition write_at(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept override;

	void const *buffer() override;

	std::error_condition truncate(std::uint64_t offset) override
	{
		if (is_loaded())
			return core_in_memory_file::truncate(offset);
		std::error_condition const err = m_file->truncate(offset);
		if (err)
			return err;
		// cached bytes past the new end must not be read back
		m_bufferbytes = 0;
		m_length = offset;
		return std::error_condition();
	}

	std::error_condition close() noexcept override
	{
		// a loaded file closed its host file when it was read whole
		if (is_loaded())
			return std::error_condition();
		m_bufferbytes = 0;
		clear_putback();
		return m_file->close();
	}

private:
	static constexpr std::size_t FILE_BUFFER_SIZE = 512;

	osd_file::ptr m_file;
	std::uint64_t m_bufferbase = 0;
	// The cache covers m_bufferbytes bytes from m_bufferbase; 0 makes it empty, whatever the base
	// says.
	std::uint32_t m_bufferbytes = 0;
	std::uint8_t m_buffer[FILE_BUFFER_SIZE];
};

// Takes what the cache holds at the start of the range, then reads the rest from the host. It
// leaves the file position alone. Bytes delivered before an error stay counted in `actual`.
std::error_condition core_osd_file::read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept
{
	if (is_loaded())
		return core_in_memory_file::read_at(offset, buffer, length, actual);

	clear_putback();
	actual = 0;
	if (length > U64_MAX - offset)
		length = std::size_t(U64_MAX - offset); // never let an offset wrap
	auto *const dest = static_cast<std::uint8_t *>(buffer);

	// Only a range that begins inside the cache is served from it. With bytes 0 to 511 cached, a
	// request for 20 at 500 takes 12 here, and the other 8 refill the cache from 512.
	if (offset >= m_bufferbase && offset < m_bufferbase + m_bufferbytes)
	{
		std::size_t const bytes = std::size_t(std::min<std::uint64_t>(length, m_bufferbase + m_bufferbytes - offset));
		std::memcpy(dest, m_buffer + (offset - m_bufferbase), bytes);
		actual += bytes;
	}

	if (actual < length)
	{
		std::size_t remaining = length - actual;
		// The limit is 256: a remainder of 255 bytes fills the cache with up to 512, which helps
		// the short reads of getc, while 256 or more would gain little from a second copy.
		if (remaining < FILE_BUFFER_SIZE / 2)
		{
			// small requests go through the cache
			std::uint32_t got = 0;
			std::error_condition const err = m_file->read(m_buffer, offset + actual, FILE_BUFFER_SIZE, got);
			if (err)
			{
				// The failed read may have overwritten part of the buffer, so its old range no
				// longer holds.
				m_bufferbytes = 0;
				return err;
			}
			m_bufferbase = offset + actual;
			m_bufferbytes = std::min<std::uint32_t>(got, FILE_BUFFER_SIZE);
			std::size_t const bytes = std::min<std::size_t>(remaining, m_bufferbytes);
			std::memcpy(dest + actual, m_buffer, bytes);
			actual += bytes;
		}
		else
		{
			// large ones go straight to the caller's buffer
			while (remaining)
			{
				std::uint32_t const chunk = std::uint32_t(std::min<std::size_t>(remaining, U32_MAX));
				std::uint32_t got = 0;
				std::error_condition const err = m_file->read(dest + actual, offset + actual, chunk, got);
				if (err)
					return err;
				// No more bytes means the end of the file, which is success with a smaller
				// `actual`.
				if (!got)
					break;
				got = std::min(got, chunk);
				actual += got;
				remaining -= got;
			}
		}
	}
	return std::error_condition();
}

std::error_condition core_osd_file::write_at(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept
{
	if (is_loaded())
		return core_in_memory_file::write_at(offset, buffer, length, actual);

	clear_putback();
	// The write may change bytes that are cached, so the cache is emptied before anything moves,
	// even if the write then fails.
	m_bufferbytes = 0;
	actual = 0;
	if (length > U64_MAX - offset)
		return std::errc::invalid_argument;
	auto const *const src = static_cast<std::uint8_t const *>(buffer);
	while (actual < length)
	{
		std::uint32_t const chunk = std::uint32_t(std::min<std::size_t>(length - actual, U32_MAX));
		std::uint32_t count = 0;
		std::error_condition const err = m_file->write(src + actual, offset + actual, chunk, count);
		if (err)
			return err;
		// success without a byte moved would repeat for ever
		if (!count)
			return osd_failure(std::error_condition());
		actual += std::min(count, chunk);
		m_length = std::max(m_length, offset + actual);
	}
	return std::error_condition();
}

// Loads the whole host file into memory on the first call and returns that block, which the file
// owns. Null comes back for an empty file, one above U32_MAX bytes, or a failed load; the host
// file then stays in use as before.
void const *core_osd_file::buffer()
{
	if (is_loaded())
		return core_in_memory_file::buffer();
	if (!m_length || m_length > U32_MAX)
		return nullptr;

	auto *const block = static_cast<std::uint8_t *>(std::malloc(std::size_t(m_length)));
	if (!block)
		return nullptr;
	std::uint64_t done = 0;
	while (done < m_length)
	{
		std::uint32_t const want = std::uint32_t(m_length - done);
		std::uint32_t got = 0;
		std::error_condition const err = m_file->read(block + done, done, want, got);
		// A read of no bytes before the full length is a failure here, as the block would
		// otherwise end in memory that was never filled.
		if (err || !got)
		{
			std::free(block);
			return nullptr;
		}
		done += std::min(got, want);
	}
	// From here on m_file is null, so each override that uses it must test is_loaded() first. The
	// position is untouched, and reading goes on from the same place in memory.
	m_file.reset();
	m_bufferbytes = 0;
	set_loaded(block);
	return block;
}

//**************************************************************************
//  proxies
//**************************************************************************

class core_proxy_file : public core_file
{
public:
	// Does not own its target, which must outlive it. Destroying the proxy leaves the target open,
	// but close() is passed on and closes it. Position and pending characters are the target's
	// own, shared with its other users.
	explicit core_proxy_file(core_file &file) noexcept : m_file(file) {}

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override { return m_file.read(buffer, length, actual); }
	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override { return m_file.read_at(offset, buffer, length, actual); }
	std::error_condition finalize() noexcept override { return m_file.finalize(); }
	std::error_condition flush() noexcept override { return m_file.flush(); }
	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override { return m_file.write(buffer, length, actual); }
	std::error_condition write_at(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept override { return m_file.write_at(offset, buffer, length, actual); }
	std::error_condition seek(std::int64_t offset, int whence) noexcept override { return m_file.seek(offset, whence); }
	std::error_condition tell(std::uint64_t &result) noexcept override { return m_file.tell(result); }
	std::error_condition length(std::uint64_t &result) noexcept override { return m_file.length(result); }

	bool eof() const override { return m_file.eof(); }
	int getc() override { return m_file.getc(); }
	int ungetc(int c) override { return m_file.ungetc(c); }
	char *gets(char *s, int n) override { return m_file.gets(s, n); }
	void const *buffer() override { return m_file.buffer(); }
	int puts(std::string_view s) override { return m_file.puts(s); }
	int vprintf(util::format_argument_pack<std::ostream> const &args) override { return m_file.vprintf(args); }
	std::error_condition truncate(std::uint64_t offset) override { return m_file.truncate(offset); }
	std::error_condition close() noexcept override { return m_file.close(); }

private:
	core_file &m_file;
};

} // anonymous namespace

//**************************************************************************
//  factories and whole-file loads
//**************************************************************************

std::error_condition core_file::open(std::string_view filename, std::uint32_t openflags, ptr &file) noexcept
{
	// Building the string may run out of memory, and an exception must not leave a noexcept
	// function.
	try
	{
		osd_file::ptr f;
		std::uint64_t filesize = 0;
		std::error_condition const err = osd_file::open(std::string(filename), openflags, f, filesize);
		if (err)
			return err;
		return open_osd(std::move(f), filesize, openflags, file);
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

// Takes over an already open host file; `size` is trusted as its length and not asked for again.
std::error_condition core_file::open_osd(std::unique_ptr<osd_file> &&host, std::uint64_t size, std::uint32_t openflags, ptr &file) noexcept
{
	if (!host)
		return std::errc::invalid_argument;
	ptr result(new (std::nothrow) core_osd_file(openflags, std::move(host), size));
	if (!result)
		return std::errc::not_enough_memory;
	file = std::move(result);
	return std::error_condition();
}

std::error_condition core_file::open_ram(void const *data, std::size_t length, std::uint32_t openflags, ptr &file) noexcept
{
	// A null pointer is accepted only with length 0. The data is not copied, so it must stay in
	// place as long as the file is used.
	if ((openflags & (OPEN_FLAG_WRITE | OPEN_FLAG_CREATE)) || (!data && length))
		return std::errc::invalid_argument;
	ptr result(new (std::nothrow) core_in_memory_file(openflags, data, length, false));
	if (!result)
		return std::errc::not_enough_memory;
	file = std::move(result);
	return std::error_condition();
}

// Here the open flags are not checked against writing, since this kind of file can grow its
// vector.
std::error_condition core_file::open_vector(std::vector<std::uint8_t> &data, std::uint32_t openflags, ptr &file) noexcept
{
	ptr result(new (std::nothrow) core_vector_file(openflags, data));
	if (!result)
		return std::errc::not_enough_memory;
	file = std::move(result);
	return std::error_condition();
}

std::error_condition core_file::open_ram_copy(void const *data, std::size_t length, std::uint32_t openflags, ptr &file) noexcept
{
	if ((openflags & (OPEN_FLAG_WRITE | OPEN_FLAG_CREATE)) || (!data && length))
		return std::errc::invalid_argument;
	// At least one byte is asked for, because std::malloc(0) may return null and an empty copy
	// would then look like a lack of memory.
	void *const copy = std::malloc(length ? length : 1);
	if (!copy)
		return std::errc::not_enough_memory;
	if (length)
		std::memcpy(copy, data, length);
	ptr result(new (std::nothrow) core_in_memory_file(openflags, copy, length, true));
	if (!result)
	{
		// No file object took the copy over, so it must be released here.
		std::free(copy);
		return std::errc::not_enough_memory;
	}
	file = std::move(result);
	return std::error_condition();
}

std::error_condition core_file::open_proxy(core_file &target, ptr &file) noexcept
{
	ptr result(new (std::nothrow) core_proxy_file(target));
	if (!result)
		return std::errc::not_enough_memory;
	file = std::move(result);
	return std::error_condition();
}

// Reads `length` bytes or up to the end of the file, whichever comes first, and fails if the file
// gives less than its own length promised. Success can therefore still mean a short `actual`.
std::error_condition core_file::read_whole_at(random_read &file, std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept
{
	actual = 0;
	std::uint64_t size = 0;
	if (std::error_condition const err = file.length(size))
		return err;
	// For a file of 100 bytes, 20 asked for at 90 make 10 due; an offset at or past the end makes
	// 0, and no read is done.
	std::size_t const due = (offset < size) ? std::size_t(std::min<std::uint64_t>(length, size - offset)) : 0;
	auto *const dest = static_cast<std::uint8_t *>(buffer);
	// a read may give less than it was asked for and the rest on the next
	while (actual < due)
	{
		std::size_t got = 0;
		std::error_condition const err = file.read_at(offset + actual, dest + actual, due - actual, got);
		actual += std::min(got, due - actual);
		if (err)
			return err;
		// Without this, a file that stops short of its stated length would keep the loop going for
		// ever.
		if (!got)
			return std::errc::io_error;
	}
	return std::error_condition();
}

// Replaces the vector's content with the whole file. A file over the limit leaves the vector as it
// was; a failed read leaves it empty. A size equal to the limit is still accepted.
std::error_condition core_file::load(random_read &file, std::vector<std::uint8_t> &data, std::uint64_t limit) noexcept
{
	std::uint64_t size = 0;
	if (std::error_condition const err = file.length(size))
		return err;
	if (size > std::min<std::uint64_t>(limit, U32_MAX))
		return std::errc::file_too_large;
	try
	{
		data.resize(std::size_t(size));
	}
	catch (...)
	{
		// Catches the length error of resize as well as a failed allocation.
		return std::errc::not_enough_memory;
	}
	std::size_t actual = 0;
	if (std::error_condition const err = read_whole_at(file, 0, data.data(), data.size(), actual))
	{
		data.clear();
		return err;
	}
	return std::error_condition();
}

// On success the caller owns the block and must release it with std::free. On failure the pointer
// is null and the length 0. An empty file still gives a block, so null always means failure.
std::error_condition core_file::load(std::string_view filename, void **data, std::uint32_t &length) noexcept
{
	*data = nullptr;
	length = 0;
	ptr file;
	std::error_condition err = open(filename, OPEN_FLAG_READ, file);
	if (err)
		return err;
	std::uint64_t size;
	err = file->length(size);
	if (err)
		return err;
	if (size > U32_MAX)
		return std::errc::file_too_large;
	void *const block = std::malloc(size ? std::size_t(size) : 1);
	if (!block)
		return std::errc::not_enough_memory;
	std::size_t actual = 0;
	err = read_whole_at(*file, 0, block, std::size_t(size), actual);
	if (err)
	{
		std::free(block);
		return err;
	}
	*data = block;
	length = std::uint32_t(size);
	return std::error_condition();
}

std::error_condition core_file::load(std::string_view filename, std::vector<std::uint8_t> &data, std::uint64_t limit) noexcept
{
	ptr file;
	if (std::error_condition const err = open(filename, OPEN_FLAG_READ, file))
		return err;
	return load(*file, data, limit);
}

//**************************************************************************
//  file-name helpers
//**************************************************************************

std::string_view core_filename_extract_base(std::string_view name, bool strip_extension) noexcept
{
	std::size_t const slash = name.rfind('/');
	std::string_view base = (slash == std::string_view::npos) ? name : name.substr(slash + 1);
	if (strip_extension)
	{
		std::size_t const dot = base.rfind('.');
		// A leading dot starts no extension: ".profile" stays whole, while "a/b.tar.gz" becomes
		// "b.tar".
		if (dot != std::string_view::npos && dot != 0)
			base = base.substr(0, dot);
	}
	return base;
}

// Unlike the function above, this also splits at a backslash, for paths written on another system.
std::string_view core_filename_leaf(std::string_view path) noexcept
{
	std::size_t const slash = path.find_last_of("/\\");
	return (slash == std::string_view::npos) ? path : path.substr(slash + 1);
}

// The extension starts at the last dot: "x.cue" gives ".cue", or "cue" with strip_period. Without
// a dot the view is empty.
std::string_view core_filename_extract_extension(std::string_view filename, bool strip_period) noexcept
{
	std::size_t const dot = filename.rfind('.');
	if (dot == std::string_view::npos)
		return std::string_view();
	return filename.substr(dot + (strip_period ? 1 : 0));
}

bool core_filename_ends_with(std::string_view filename, std::string_view extension) noexcept
{
	if (filename.size() < extension.size())
		return false;
	// Folds only A to Z, so the result does not depend on the locale and bytes of UTF-8 sequences
	// are compared as they are.
	auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
	std::string_view const tail = filename.substr(filename.size() - extension.size());
	for (std::size_t i = 0; i < extension.size(); ++i)
		if (lower(tail[i]) != lower(extension[i]))
			return false;
	return true;
}

} // namespace util
