// util::core_file: the file object of the whole system (memory blocks, host
// files with a small read cache, proxies), with text reading and writing.
#ifndef KIRO_UTIL_FILES_CORE_FILE_H
#define KIRO_UTIL_FILES_CORE_FILE_H

#include "util/files/streams.h"
#include "util/text/strformat.h"

#include "host/services/osd_file.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string_view>
#include <system_error>
#include <vector>

// Text writing adds no byte-order mark; the host layer ignores this bit.
constexpr std::uint32_t OPEN_FLAG_NO_BOM = 0x0100;

namespace util {

class core_file : public random_read_write
{
public:
	using ptr = std::unique_ptr<core_file>;

	// Factories: on success the new file goes to file (replacing what it
	// held); on failure file is left alone. None throws.
	static std::error_condition open(std::string_view filename, std::uint32_t openflags, ptr &file) noexcept;
	// The block must outlive the file; write and create flags are EINVAL.
	static std::error_condition open_ram(void const *data, std::size_t length, std::uint32_t openflags, ptr &file) noexcept;
	static std::error_condition open_ram_copy(void const *data, std::size_t length, std::uint32_t openflags, ptr &file) noexcept;
	// Read and written in the caller's vector, which grows as it is written
	// and must outlive the file.
	static std::error_condition open_vector(std::vector<std::uint8_t> &data, std::uint32_t openflags, ptr &file) noexcept;
	// target must outlive the proxy.
	static std::error_condition open_proxy(core_file &target, ptr &file) noexcept;
	// A host file taken over with its size (the replacing writer uses this).
	static std::error_condition open_osd(std::unique_ptr<osd_file> &&host, std::uint64_t size, std::uint32_t openflags, ptr &file) noexcept;

	// The reads of what must be had whole (what a start reads, a state):
	// length bytes at offset, or up to the file's end where that comes
	// first. A read that fails, or stops before that end (a file cut while
	// it is read, a host that gives less), is a failure whatever it
	// delivered, never data: EIO where no cause was told.
	static std::error_condition read_whole_at(random_read &file, std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept;

	// Whole-file loads by that rule; the first form allocates with malloc
	// (free it with free). A file of 4 GiB or more, or longer than the
	// limit, is EFBIG. On failure nothing is handed out.
	static constexpr std::uint64_t LOAD_LIMIT = std::numeric_limits<std::uint32_t>::max();
	static std::error_condition load(std::string_view filename, void **data, std::uint32_t &length) noexcept;
	static std::error_condition load(std::string_view filename, std::vector<std::uint8_t> &data, std::uint64_t limit = LOAD_LIMIT) noexcept;
	// An open file's, from its start.
	static std::error_condition load(random_read &file, std::vector<std::uint8_t> &data, std::uint64_t limit = LOAD_LIMIT) noexcept;

	virtual bool eof() const = 0;
	// Text reading hands out UTF-8 whatever the file's encoding.
	virtual int getc() = 0;
	virtual int ungetc(int c) = 0;
	// One line into s (n bytes), every line end as one 0x0D; null when
	// nothing was read. A piece that fills the buffer has no terminator.
	virtual char *gets(char *s, int n) = 0;
	// The whole file in memory, or null; a host file is loaded and closed.
	virtual void const *buffer() = 0;
	// Writes text, with a UTF-8 byte-order mark at offset 0 unless opened
	// with OPEN_FLAG_NO_BOM; returns the bytes the file accepted.
	virtual int puts(std::string_view s) = 0;
	virtual int vprintf(util::format_argument_pack<std::ostream> const &args) = 0;
	virtual std::error_condition truncate(std::uint64_t offset) = 0;
	// Closes a host file now, with the host's reason where that fails (a
	// share that writes only at the close: what was written is not whole);
	// every later transfer of it fails. A file in memory has nothing to
	// close; a proxy closes its target.
	virtual std::error_condition close() noexcept = 0;

	template <typename Format, typename... Params>
	int printf(Format const &fmt, Params const &... args)
	{
		return vprintf(util::detail::make_format_argument_pack<std::ostream>(fmt, args...));
	}
};

// File-name helpers; "/" is the only separator.
std::string_view core_filename_extract_base(std::string_view name, bool strip_extension = false) noexcept;
// The name after the last "/" or "\\": a host may hand paths of either kind.
std::string_view core_filename_leaf(std::string_view path) noexcept;
std::string_view core_filename_extract_extension(std::string_view filename, bool strip_period = false) noexcept;
bool core_filename_ends_with(std::string_view filename, std::string_view extension) noexcept;

} // namespace util

#endif
