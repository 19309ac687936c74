// emu_file: a file opened along a ';'-separated list of folders. This is the
// plain-folder part (no archives, no lookup by checksum).
#ifndef KIRO_EMU_FILEIO_H
#define KIRO_EMU_FILEIO_H

#include "util/core_file.h"
#include "util/file_replace.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class emu_file
{
public:
	emu_file(std::uint32_t openflags);
	emu_file(std::string_view searchpath, std::uint32_t openflags);
	emu_file(const emu_file &) = delete;
	emu_file &operator=(const emu_file &) = delete;
	~emu_file();

	// tries every folder in turn; closes any file opened before
	std::error_condition open(std::string_view name);
	void close();

	bool is_open() const noexcept { return bool(m_file); }
	const std::string &filename() const noexcept { return m_filename; }
	const std::string &fullpath() const noexcept { return m_fullpath; }
	std::uint32_t openflags() const noexcept { return m_openflags; }
	void set_openflags(std::uint32_t openflags) noexcept { m_openflags = openflags; }
	void remove_on_close() noexcept { m_remove_on_close = true; }

	// Writing through a temporary file in the same folder that replaces the
	// named file only when commit() finds every write, the flush and the
	// close succeeded; set before open. Closing without commit() commits too.
	void set_replace(bool replace) noexcept { m_replace = replace; }
	bool replacing() const noexcept { return bool(m_replacer); }
	// closes the file; for a replacing file, the first failure of its
	// writes, flush, close or rename (the old file then stays as it was)
	std::error_condition commit();

	std::uint32_t read(void *buffer, std::uint32_t length);
	std::uint32_t write(const void *buffer, std::uint32_t length);
	std::error_condition seek(std::int64_t offset, int whence);
	int puts(std::string_view s);
	void flush();

	util::core_file &core_file() noexcept { return *m_file; }
	operator util::core_file &() noexcept { return *m_file; }

private:
	std::vector<std::string> m_paths;
	std::uint32_t m_openflags;
	util::core_file::ptr m_file;
	std::string m_filename;
	std::string m_fullpath;
	bool m_remove_on_close = false;
	bool m_replace = false;
	std::unique_ptr<util::file_replacer> m_replacer;
};

#endif // KIRO_EMU_FILEIO_H
