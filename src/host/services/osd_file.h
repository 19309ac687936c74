// Host files and folders: every file and folder the framework touches goes
// through the utility kit, and so through the host's file system when the
// host offers one. Results are errno-category conditions, the reason the
// host or the C library gave, but for those of osd_folder_link_gone() and
// osd_no_cause().
#ifndef KIRO_HOST_SERVICES_OSD_FILE_H
#define KIRO_HOST_SERVICES_OSD_FILE_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

constexpr std::uint32_t OPEN_FLAG_READ = 0x0001;
constexpr std::uint32_t OPEN_FLAG_WRITE = 0x0002;
constexpr std::uint32_t OPEN_FLAG_CREATE = 0x0004;         // create, or truncate an existing file
constexpr std::uint32_t OPEN_FLAG_CREATE_PATHS = 0x0008;   // create missing parent folders

class osd_file
{
public:
	using ptr = std::unique_ptr<osd_file>;

	// Opens a path (environment variables expanded); on failure the file and
	// the size are left as they were.
	static std::error_condition open(std::string const &path, std::uint32_t openflags, ptr &file, std::uint64_t &filesize) noexcept;

	// Pseudo-terminals are not offered by this host layer.
	static std::error_condition openpty(ptr &file, std::string &name) noexcept;

	// ENOENT only where nothing stands
	static std::error_condition remove(std::string const &filename) noexcept;

	// Replaces the target when it exists; a failure leaves both files.
	static std::error_condition rename(std::string const &oldname, std::string const &newname) noexcept;

	virtual ~osd_file() = default;

	// Positioned transfers, each from a seek: a read is one transfer, whose
	// count may be short (0 at the end of the file); a write moves the whole
	// length or fails. The count is set only on success.
	virtual std::error_condition read(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept = 0;
	virtual std::error_condition write(void const *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept = 0;
	virtual std::error_condition truncate(std::uint64_t length) noexcept = 0;
	virtual std::error_condition flush() noexcept = 0;
	// Closes the file now, with the host's reason where that fails (a share
	// that writes only at the close: what was written is then not whole);
	// every later call is EBADF. The destructor closes an open file and
	// drops the result.
	virtual std::error_condition close() noexcept = 0;
};

namespace osd {

class directory
{
public:
	struct entry
	{
		enum class entry_type { NONE, FILE, DIR, OTHER };   // listings yield FILE and DIR

		const char *name = nullptr;
		entry_type type = entry_type::NONE;
		std::uint64_t size = 0;
		std::chrono::system_clock::time_point last_modified;

		// storage of the name for entries that own it (osd_stat)
		std::unique_ptr<char[]> owned_name;
	};

	using ptr = std::unique_ptr<directory>;

	// Null when the folder cannot be listed.
	static ptr open(std::string const &dirname);

	virtual ~directory() = default;

	// The next item, valid until the next read; null at the end.
	virtual const entry *read() = 0;
};

} // namespace osd

// One record for a path (its name is the whole path), null when it does not
// exist or could not be looked at.
std::unique_ptr<osd::directory::entry> osd_stat(std::string const &path);
// The record for a path, or why there is none: no_such_file_or_directory
// only where the system says that nothing stands there, or can (a name too
// long for any file), or, for a host that gives no reason, where a listing
// of its folder lacks the name; any other failure is a look that failed,
// which says nothing of what is there.
std::error_condition osd_stat(std::string const &path, std::unique_ptr<osd::directory::entry> &entry);

// Where a symbolic link leads: the end of its chain of links, each read from
// the link's own folder, whether anything stands there or not; path itself
// when it is no link. ELOOP when the chain does not end (a loop, or too many
// levels), at the path or in a folder above it. The host's file system has
// no links to tell of, so they are read from the C library.
std::error_condition osd_link_target(std::string const &path, std::string &target) noexcept;

// Why a file cannot be made under a folder that is a link to one that is
// not there (a drive that is not mounted): no errno value says so.
std::error_condition osd_folder_link_gone() noexcept;

// Why a write failed where the host gave no reason (its call
// failed and told nothing): it is said as such, never guessed.
std::error_condition osd_no_cause() noexcept;

// The reason a user reads for a call that failed, the one place the file
// layer and every writer above it take it from: the reason the call gave
// (`told`), else what the host or the system left in errno (`left`, read
// right after the call), else osd_no_cause(). A write whose count came
// short with no reason is told this way too, never as a reason of its own.
std::error_condition osd_failure(std::error_condition told, int left = 0) noexcept;

std::error_condition osd_get_full_path(std::string &dst, std::string const &path) noexcept;
bool osd_is_absolute_path(std::string const &path) noexcept;

// Environment expansion ("~", "$NAME", "${NAME}"); dst may be src itself.
void osd_subst_env(std::string &dst, std::string const &src);
std::string osd_subst_env(std::string_view src);

std::vector<std::string> osd_get_volume_names();

bool osd_is_valid_filename_char(char32_t uchar) noexcept;
bool osd_is_valid_filepath_char(char32_t uchar) noexcept;

// Physical drives are not accessible: false, nothing written.
bool osd_get_physical_drive_geometry(const char *filename, std::uint32_t *cylinders, std::uint32_t *heads,
		std::uint32_t *sectors, std::uint32_t *bps) noexcept;

#endif // KIRO_HOST_SERVICES_OSD_FILE_H
