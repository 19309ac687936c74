// The stream interfaces every reader and writer of the library works on, and
// the plain adapters over memory blocks and host files.
#ifndef KIRO_UTIL_FILES_STREAMS_H
#define KIRO_UTIL_FILES_STREAMS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <system_error>

class osd_file;

namespace util {

// Every operation returns an error condition (generic category, POSIX
// numbers), sets actual on every path and never throws.
class read_stream
{
public:
	using ptr = std::unique_ptr<read_stream>;
	virtual ~read_stream() = default;
	virtual std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept = 0;
};

class write_stream
{
public:
	using ptr = std::unique_ptr<write_stream>;
	virtual ~write_stream() = default;
	virtual std::error_condition finalize() noexcept = 0;
	virtual std::error_condition flush() noexcept = 0;
	virtual std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept = 0;
};

class random_access
{
public:
	virtual ~random_access() = default;
	virtual std::error_condition seek(std::int64_t offset, int whence) noexcept = 0;
	virtual std::error_condition tell(std::uint64_t &result) noexcept = 0;
	virtual std::error_condition length(std::uint64_t &result) noexcept = 0;
};

class read_write_stream : public virtual read_stream, public virtual write_stream
{
public:
	using ptr = std::unique_ptr<read_write_stream>;
};

class random_read : public virtual read_stream, public virtual random_access
{
public:
	using ptr = std::unique_ptr<random_read>;
	virtual std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept = 0;
};

class random_write : public virtual write_stream, public virtual random_access
{
public:
	using ptr = std::unique_ptr<random_write>;
	virtual std::error_condition write_at(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept = 0;
};

class random_read_write : public read_write_stream, public virtual random_read, public virtual random_write
{
public:
	using ptr = std::unique_ptr<random_read_write>;
};

// New position for a seek from base, or EINVAL for a negative result, a
// wrap past 2^64 - 1 or an unknown origin (0 set, 1 current, 2 end).
std::error_condition seek_position(std::uint64_t current, std::uint64_t end, std::int64_t offset, int whence, std::uint64_t &result) noexcept;

// Borrowed block, which must outlive the stream; null for a null block of
// non-zero size or when out of memory.
random_read::ptr ram_read(void const *data, std::size_t size) noexcept;
// As above; reads fill the caller's buffer beyond the data with filler.
random_read::ptr ram_read(void const *data, std::size_t size, std::uint8_t filler) noexcept;
// The block is copied into storage the stream owns.
random_read::ptr ram_read_copy(void const *data, std::size_t size) noexcept;
random_read::ptr ram_read_copy(void const *data, std::size_t size, std::uint8_t filler) noexcept;

// Host files: the owning forms empty the caller's pointer only on success.
random_read::ptr osd_file_read(std::unique_ptr<osd_file> &&file) noexcept;
random_read::ptr osd_file_read(osd_file &file) noexcept;
random_read_write::ptr osd_file_read_write(std::unique_ptr<osd_file> &&file) noexcept;
random_read_write::ptr osd_file_read_write(osd_file &file) noexcept;

} // namespace util

#endif
