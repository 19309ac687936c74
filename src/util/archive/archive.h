// util::archive_file: one interface over the members of ZIP and 7z archives,
// with the "archive" error category both readers report in.
#ifndef KIRO_UTIL_ARCHIVE_ARCHIVE_H
#define KIRO_UTIL_ARCHIVE_ARCHIVE_H

#include "util/files/streams.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace util {

enum class archive_error : int
{
	NONE = 0,
	BAD_SIGNATURE,
	DECOMPRESSION_ERROR,
	TRUNCATED,
	CORRUPT,
	UNSUPPORTED,
	BUFFER_TOO_SMALL
};

std::error_category const &archive_category() noexcept;

inline std::error_condition make_error_condition(archive_error err) noexcept
{
	return std::error_condition(int(err), archive_category());
}

class archive_file
{
public:
	using ptr = std::unique_ptr<archive_file>;

	// Cached archives of exactly the same name are handed out again without
	// parsing; an archive over a caller's stream has no name and is never
	// cached. On failure result is empty and a stream stays with the caller
	// only when the archive object itself could not be allocated.
	static std::error_condition open_zip(std::string_view filename, ptr &result) noexcept;
	static std::error_condition open_zip(random_read::ptr &&stream, ptr &result) noexcept;
	static std::error_condition open_7z(std::string_view filename, ptr &result) noexcept;
	static std::error_condition open_7z(random_read::ptr &&stream, ptr &result) noexcept;

	// Destroys every cached ZIP and 7z archive.
	static void cache_clear() noexcept;

	virtual ~archive_file();

	// Non-negative when an entry became current, -1 otherwise.
	virtual int first_file() = 0;
	virtual int next_file() = 0;
	virtual int search(std::uint32_t crc) = 0;
	virtual int search(std::string_view filename, bool partialpath) = 0;
	virtual int search(std::uint32_t crc, std::string_view filename, bool partialpath) = 0;

	virtual bool current_is_directory() const = 0;
	virtual std::string const &current_name() const = 0;
	virtual std::uint64_t current_uncompressed_length() const = 0;
	virtual std::chrono::system_clock::time_point current_last_modified() const = 0;
	virtual std::uint32_t current_crc() const = 0;

	// Extracts the current entry; length is at least its uncompressed length.
	virtual std::error_condition decompress(void *buffer, std::uint32_t length) = 0;
};

void m7z_file_cache_clear() noexcept;

namespace detail {

// Name match shared by both readers: equal ignoring ASCII case, or with
// partialpath a trailing path component sequence after a "/".
bool archive_name_matches(std::string_view name, std::string_view wanted, bool partialpath) noexcept;

} // namespace detail

} // namespace util

namespace std {
template <> struct is_error_condition_enum<util::archive_error> : public std::true_type { };
} // namespace std

#endif // KIRO_UTIL_ARCHIVE_ARCHIVE_H
