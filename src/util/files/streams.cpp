/*
 * Adapts memory blocks and host files to the stream interfaces, with one seek rule shared by both.
 * Each adapter holds its own position: read and write transfer there and then advance it by the
 * count moved, while read_at and write_at take an offset and leave it alone. Memory reads go
 * through one copy routine that clips to the block and can fill the remainder; host transfers go
 * through a base class that keeps each request within 32 bits. The factories at the end of each
 * group settle who owns the target and give null when allocation fails.
 */
#include "util/files/streams.h"

#include "host/services/osd_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace util {

// Writes result only on success. The adapters pass their position as both current and result, so a
// refused seek leaves it unchanged. A position beyond end is accepted; reading there is left to
// the adapters.
std::error_condition seek_position(std::uint64_t current, std::uint64_t end, std::int64_t offset, int whence, std::uint64_t &result) noexcept
{
	std::uint64_t base;
	switch (whence)
	{
	case SEEK_SET:
		base = 0;
		break;
	case SEEK_CUR:
		base = current;
		break;
	case SEEK_END:
		base = end;
		break;
	default:
		return std::errc::invalid_argument;
	}
	if (offset < 0)
	{
		// magnitude without overflow for the most negative offset
		std::uint64_t const back = std::uint64_t(-(offset + 1)) + 1;
		// From base 10, an offset of -3 gives back 3 and result 7; -10 reaches 0, and -11 is
		// refused instead of wrapping to a huge position.
		if (back > base)
			return std::errc::invalid_argument;
		result = base - back;
	}
	else
	{
		// Compares with the room left above base, because the sum itself would already have
		// wrapped.
		if (std::uint64_t(offset) > std::numeric_limits<std::uint64_t>::max() - base)
			return std::errc::invalid_argument;
		result = base + std::uint64_t(offset);
	}
	return std::error_condition();
}

namespace {

// --- memory ---

class ram_read_adapter : public random_read
{
public:
	// A non-null owned passes to the adapter and must come from malloc, since the destructor uses
	// free; a borrowed block passes null.
	ram_read_adapter(void const *data, std::size_t size, void *owned, bool fill, std::uint8_t filler) noexcept
		: m_data(static_cast<std::uint8_t const *>(data)), m_size(size), m_owned(owned), m_fill(fill), m_filler(filler)
	{
	}
	~ram_read_adapter() override { std::free(m_owned); }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		copy(m_pos, buffer, length, actual);
		// Only data bytes count, not filler. Reading 4 bytes at position 8 of a 10-byte block
		// gives actual 2 and position 10, with the last 2 bytes filled if filling is on. The end
		// of the data shows as actual 0 without an error.
		m_pos += actual;
		return std::error_condition();
	}

	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		copy(offset, buffer, length, actual);
		return std::error_condition();
	}

	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		return seek_position(m_pos, m_size, offset, whence, m_pos);
	}

	std::error_condition tell(std::uint64_t &result) noexcept override
	{
		result = m_pos;
		return std::error_condition();
	}

	std::error_condition length(std::uint64_t &result) noexcept override
	{
		result = m_size;
		return std::error_condition();
	}

private:
	void copy(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) const noexcept
	{
		actual = 0;
		// The offset test keeps the subtraction below from wrapping after a seek past the end, and
		// keeps an empty block, whose pointer may be null, away from memcpy.
		if (length && offset < m_size)
		{
			actual = std::size_t(std::min<std::uint64_t>(length, m_size - offset));
			std::memcpy(buffer, m_data + offset, actual);
		}
		if (m_fill && length > actual)
			std::memset(static_cast<std::uint8_t *>(buffer) + actual, m_filler, length - actual);
	}

	std::uint8_t const *const m_data;
	std::size_t const m_size;
	void *const m_owned;
	bool const m_fill;
	std::uint8_t const m_filler;
	std::uint64_t m_pos = 0;
};

random_read::ptr make_ram(void const *data, std::size_t size, bool copy, bool fill, std::uint8_t filler) noexcept
{
	// A null block of size zero is allowed and makes a stream with no data.
	if (!data && size)
		return nullptr;
	void *owned = nullptr;
	// An empty block skips malloc, which may return null for size zero and would look like running
	// out of memory.
	if (copy && size)
	{
		owned = std::malloc(size);
		if (!owned)
			return nullptr;
		std::memcpy(owned, data, size);
		data = owned;
	}
	random_read::ptr result(new (std::nothrow) ram_read_adapter(data, size, owned, fill, filler));
	// Without an adapter no destructor will run, so the copy has to be freed here.
	if (!result)
		std::free(owned);
	return result;
}

// --- host files ---

// The host file names an offset on every transfer, so the adapter keeps the
// position; it never knows the length.
class osd_file_adapter_base : public virtual random_access
{
public:
	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		// With no known length there is no end to seek from, so the 0 passed as end below is never
		// used.
		if (whence == SEEK_END)
			return std::errc::invalid_argument;
		return seek_position(m_pos, 0, offset, whence, m_pos);
	}

	std::error_condition tell(std::uint64_t &result) noexcept override
	{
		result = m_pos;
		return std::error_condition();
	}

	std::error_condition length(std::uint64_t &result) noexcept override
	{
		result = 0;
		return std::errc::operation_not_supported;
	}

protected:
	osd_file_adapter_base(osd_file &file, bool owned) noexcept : m_file(file), m_owned(owned) {}
	~osd_file_adapter_base() override
	{
		if (m_owned)
			delete &m_file;
	}

	// Makes a single host request, so a length above 2^32 - 1 gives a short read and the caller
	// must ask again. An error reports 0 bytes, which keeps the position of read where it was.
	std::error_condition host_read(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept
	{
		std::uint32_t const chunk = std::uint32_t(std::min<std::size_t>(length, std::numeric_limits<std::uint32_t>::max()));
		std::uint32_t count = 0;
		std::error_condition const err = m_file.read(buffer, offset, chunk, count);
		actual = err ? 0 : std::min<std::size_t>(count, chunk);
		return err;
	}

	// Repeats short host writes; a write that moves nothing ends with the
	// host's reason instead of looping for ever.
	std::error_condition host_write(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept
	{
		// Counts what was written even when a later request fails: if the host takes 6 of 10 bytes
		// and then fails, actual is 6 and write moves its position by 6 along with the error.
		actual = 0;
		auto const *p = static_cast<std::uint8_t const *>(buffer);
		while (actual < length)
		{
			std::uint32_t const chunk = std::uint32_t(std::min<std::size_t>(length - actual, std::numeric_limits<std::uint32_t>::max()));
			std::uint32_t count = 0;
			std::error_condition const err = m_file.write(p + actual, offset + actual, chunk, count);
			if (err)
				return err;
			if (!count)
				return osd_failure(std::error_condition());
			// The clamp keeps actual from passing length, where length - actual would wrap.
			actual += std::min<std::uint32_t>(count, chunk);
		}
		return std::error_condition();
	}

	// Held by reference, so a borrowed file must outlive the adapter.
	osd_file &m_file;
	bool const m_owned;
	std::uint64_t m_pos = 0;
};

// Both bases share one virtual random_access, so the seek, tell and length of the adapter base
// also implement those of random_read.
class osd_file_read_adapter : public random_read, public osd_file_adapter_base
{
public:
	osd_file_read_adapter(osd_file &file, bool owned) noexcept : osd_file_adapter_base(file, owned) {}

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = host_read(m_pos, buffer, length, actual);
		m_pos += actual;
		return err;
	}

	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		return host_read(offset, buffer, length, actual);
	}
};

// Reads and writes share one position, so a read after a write continues behind the written bytes.
class osd_file_read_write_adapter : public random_read_write, public osd_file_adapter_base
{
public:
	osd_file_read_write_adapter(osd_file &file, bool owned) noexcept : osd_file_adapter_base(file, owned) {}

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = host_read(m_pos, buffer, length, actual);
		m_pos += actual;
		return err;
	}

	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		return host_read(offset, buffer, length, actual);
	}

	// The adapter buffers nothing itself, so there is nothing to complete here; flush is passed to
	// the host file.
	std::error_condition finalize() noexcept override { return std::error_condition(); }
	std::error_condition flush() noexcept override { return m_file.flush(); }

	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = host_write(m_pos, buffer, length, actual);
		m_pos += actual;
		return err;
	}

	std::error_condition write_at(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		return host_write(offset, buffer, length, actual);
	}
};

} // anonymous namespace

random_read::ptr ram_read(void const *data, std::size_t size) noexcept
{
	return make_ram(data, size, false, false, 0);
}

random_read::ptr ram_read(void const *data, std::size_t size, std::uint8_t filler) noexcept
{
	return make_ram(data, size, false, true, filler);
}

random_read::ptr ram_read_copy(void const *data, std::size_t size) noexcept
{
	return make_ram(data, size, true, false, 0);
}

random_read::ptr ram_read_copy(void const *data, std::size_t size, std::uint8_t filler) noexcept
{
	return make_ram(data, size, true, true, filler);
}

random_read::ptr osd_file_read(std::unique_ptr<osd_file> &&file) noexcept
{
	if (!file)
		return nullptr;
	random_read::ptr result(new (std::nothrow) osd_file_read_adapter(*file, true));
	// Ownership is given up only once the adapter exists; if allocation failed, the caller's
	// pointer still holds the file.
	if (result)
		file.release();
	return result;
}

random_read::ptr osd_file_read(osd_file &file) noexcept
{
	return random_read::ptr(new (std::nothrow) osd_file_read_adapter(file, false));
}

random_read_write::ptr osd_file_read_write(std::unique_ptr<osd_file> &&file) noexcept
{
	if (!file)
		return nullptr;
	random_read_write::ptr result(new (std::nothrow) osd_file_read_write_adapter(*file, true));
	if (result)
		file.release();
	return result;
}

random_read_write::ptr osd_file_read_write(osd_file &file) noexcept
{
	return random_read_write::ptr(new (std::nothrow) osd_file_read_write_adapter(file, false));
}

} // namespace util
