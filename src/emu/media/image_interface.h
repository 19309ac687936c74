// Devices that hold a removable medium given as a file: names, formats,
// errors, hashes, battery files, and opening, creating and unloading.
#ifndef KIRO_EMU_MEDIA_IMAGE_INTERFACE_H
#define KIRO_EMU_MEDIA_IMAGE_INTERFACE_H

#include "emu/emu_exception.h"
#include "emu/machine/device.h"
#include "util/files/core_file.h"
#include "util/hash_collection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

class emu_file;
class rom_entry;
class software_info;
class software_list_device;
class software_list_loader;
class software_part;

namespace util {
class option_guide;
class option_resolution;
} // namespace util

enum iodevice_t
{
	IO_UNKNOWN,
	IO_CARTSLOT,
	IO_FLOPPY,
	IO_HARDDISK,
	IO_CYLINDER,
	IO_CASSETTE,
	IO_PUNCHCARD,
	IO_PUNCHTAPE,
	IO_PRINTER,
	IO_SERIAL,
	IO_PARALLEL,
	IO_SNAPSHOT,
	IO_QUICKLOAD,
	IO_MEMCARD,
	IO_CDROM,
	IO_MAGTAPE,
	IO_ROM,
	IO_MIDIIN,
	IO_MIDIOUT,
	IO_PICTURE,
	IO_VIDEO,
	IO_COUNT
};

enum class image_error_code : int
{
	NONE = 0,
	INTERNAL,
	UNSUPPORTED,
	INVALID_IMAGE,
	ALREADY_OPEN,
	UNSPECIFIED
};

const std::error_category &image_category() noexcept;
inline std::error_condition make_error_condition(image_error_code e) noexcept { return std::error_condition(int(e), image_category()); }

namespace std {
template <> struct is_error_condition_enum<image_error_code> : public std::true_type {};
} // namespace std

enum class image_load_result
{
	OK = 0,
	FAILED = 1
};

// A medium (a disc, a ROM file) that cannot be mounted at the start, which
// cannot go on: the text names whole paths for the log, `shown` what failed
// for a screen, leading with the files by their names alone.
class image_fatalerror : public emu_fatalerror
{
public:
	template <typename... Params>
	image_fatalerror(int exitcode, std::string shown, const char *fmt, const Params &... args) :
		emu_fatalerror(exitcode, fmt, args...),
		m_shown(std::move(shown))
	{
	}

	const std::string &shown() const noexcept { return m_shown; }

private:
	std::string m_shown;
};

// One creatable file format of a device.
class image_device_format
{
public:
	image_device_format(std::string_view name, std::string_view description, std::string_view extensions, std::string_view optspec);
	~image_device_format();

	const std::string &name() const noexcept { return m_name; }
	const std::string &description() const noexcept { return m_description; }
	const std::vector<std::string> &extensions() const noexcept { return m_extensions; }
	const std::string &optspec() const noexcept { return m_optspec; }

private:
	std::string m_name;
	std::string m_description;
	std::vector<std::string> m_extensions;
	std::string m_optspec;
};

class device_image_interface : public device_interface
{
public:
	using formatlist_type = std::vector<std::unique_ptr<const image_device_format>>;

	struct device_type_info
	{
		iodevice_t m_type;
		const char *m_name;
		const char *m_shortname;
	};

	device_image_interface(const machine_config &mconfig, device_t &device);
	~device_image_interface() override;

	// the device type table
	static const device_type_info *find_device_type(iodevice_t type) noexcept;
	static const char *device_typename(iodevice_t type) noexcept;
	static const char *device_brieftypename(iodevice_t type) noexcept;
	static int device_typeid(std::string_view name) noexcept;

	// what the device does with images
	virtual image_load_result call_load() { return image_load_result::OK; }
	virtual image_load_result call_create(int format_type, util::option_resolution *format_options)
	{
		(void)format_type;
		(void)format_options;
		return image_load_result::OK;
	}
	virtual void call_unload() {}
	// Whether the device can read the file at `path` as its medium, asked
	// before a running machine's medium gives way to it: a file refused here
	// leaves the medium that is in. The error with the reason, when it can't;
	// `shown` gets the reason as a screen shows it (files named alone) when
	// it names a file's whole path.
	virtual std::error_condition call_check(std::string_view path, std::string &reason, std::string &shown)
	{
		(void)path;
		(void)reason;
		(void)shown;
		return std::error_condition();
	}
	virtual std::string call_display() { return std::string(); }
	virtual std::uint32_t unhashed_header_length() const noexcept { return 0; }
	virtual bool core_opens_image_file() const noexcept { return true; }
	virtual iodevice_t image_type() const noexcept = 0;
	virtual bool is_readable() const noexcept = 0;
	virtual bool is_writeable() const noexcept = 0;
	virtual bool is_creatable() const noexcept = 0;
	virtual bool must_be_loaded() const noexcept = 0;
	virtual bool is_reset_on_load() const noexcept = 0;
	virtual bool support_command_line_image_creation() const noexcept;
	virtual const char *image_interface() const noexcept { return nullptr; }
	virtual const char *file_extensions() const noexcept = 0;
	// the options of a creation; none by default
	virtual const util::option_guide &create_option_guide() const;
	virtual const char *custom_instance_name() const noexcept { return nullptr; }
	virtual const char *custom_brief_instance_name() const noexcept { return nullptr; }
	// how a software-list part becomes this device's medium; by default it does not
	virtual const software_list_loader &get_software_list_loader() const;
	virtual bool use_software_list_file_extension_for_filetype() const noexcept { return false; }

	// errors
	const char *error();
	// the error as a screen shows it: a file it names by its name alone
	const char *error_shown();
	// `shown`: the message as a screen shows it, where it names a whole path
	void seterror(std::error_condition err, const char *message = nullptr, const char *shown = nullptr);
	void clear_error();
	const std::error_condition &error_code() const noexcept { return m_err; }
	// a pop-up naming the image, for five seconds
	void message(const char *format, ...) __attribute__((format(printf, 2, 3)));

	// names of the image
	const char *filename() const noexcept { return m_image_name.empty() ? nullptr : m_image_name.c_str(); }
	const char *basename() const noexcept { return m_basename.empty() ? nullptr : m_basename.c_str(); }
	const char *basename_noext() const noexcept { return m_basename_noext.empty() ? nullptr : m_basename_noext.c_str(); }
	const std::string &filetype() const noexcept { return m_filetype; }
	const std::string &working_directory() const noexcept { return m_working_directory; }
	void set_working_directory(std::string_view working_directory) { m_working_directory = working_directory; }
	bool is_filetype(std::string_view candidate_filetype) const;
	bool uses_file_extension(const char *file_extension) const;
	// an extension (its dot optional) in a comma-separated list, in any case
	static bool extension_listed(std::string_view file_extension, std::string_view list);

	// names of the device
	const std::string &instance_name() const noexcept { return m_instance_name; }
	const std::string &brief_instance_name() const noexcept { return m_brief_instance_name; }
	const std::string &canonical_instance_name() const noexcept { return m_canonical_instance_name; }

	// formats
	const formatlist_type &formatlist() const noexcept { return m_formatlist; }
	const image_device_format *device_get_named_creatable_format(std::string_view format_name) const noexcept;
	void add_format(std::unique_ptr<image_device_format> &&format);
	void add_format(std::string &&name, std::string &&description, std::string &&extensions, std::string &&optspec);

	// the open image
	bool exists() const noexcept { return !m_image_name.empty(); }
	bool is_open() const noexcept { return bool(m_file); }
	util::core_file &image_core_file() const noexcept { return *m_file; }
	bool is_readonly() const noexcept { return m_readonly; }
	bool is_created() const noexcept { return m_created; }
	bool loaded_through_softlist() const noexcept { return m_software_part_ptr != nullptr; }
	bool is_loading() const noexcept { return m_is_loading; }
	bool is_reset_and_loading() const noexcept { return m_is_reset_and_loading; }
	bool user_loadable() const noexcept { return m_user_loadable; }
	void set_user_loadable(bool loadable) noexcept { m_user_loadable = loadable; }

	// the software-list part that is loaded
	const software_info *software_entry() const noexcept;
	const software_part *part_entry() const noexcept { return m_software_part_ptr; }
	const char *software_list_name() const noexcept { return m_software_list_name.c_str(); }
	const std::string &full_software_name() const noexcept { return m_full_software_name; }
	const char *get_feature(std::string_view feature_name) const;
	// the region "<device tag>:<name>" a software part filled
	std::uint8_t *get_software_region(std::string_view tag);
	std::uint32_t get_software_region_length(std::string_view tag);
	bool load_software_region(std::string_view tag, std::unique_ptr<std::uint8_t[]> &ptr);
	// the slot card the software named in this device's image option asks for
	std::string software_get_default_slot(std::string_view default_card) const;

	// hashes
	static bool run_hash(util::random_read &file, std::uint32_t skip_bytes, util::hash_collection &hashes, const char *types);
	util::hash_collection calculate_hash_on_file(util::random_read &file) const;
	const util::hash_collection &hash() const noexcept { return m_hash; }
	std::uint32_t crc();

	// battery-backed data beside the image
	void battery_load(void *buffer, int length, int fill);
	void battery_load(void *buffer, int length, const void *def_buffer);
	void battery_save(const void *buffer, int length);

	// loading and unloading
	image_load_result load(std::string_view path);
	image_load_result create(std::string_view path);
	image_load_result create(std::string_view path, const image_device_format *create_format, util::option_resolution *create_args);
	image_load_result finish_load();
	void unload();
	void reset_and_load(std::string_view path);
	// a software-list item named list:item:part (list and part may be left out)
	image_load_result load_software(std::string_view software_identifier);
	// opens the first file of the part's regions as the image
	bool load_software(software_list_device &swlist, std::string_view swname, const rom_entry *start_entry);
	const software_part *find_software_item(std::string_view identifier, bool restrict_to_interface, software_list_device **device = nullptr) const;
	std::error_condition reopen_for_write(std::string_view path);
	void clear();

	// the ordered open flags tried for a load or a creation
	std::vector<std::uint32_t> determine_open_plan(bool is_create) const;

protected:
	void interface_config_complete() override;

	// the device has no running machine yet, or its machine initialises
	bool init_phase() const;

	void set_image_filename(std::string_view filename);

private:
	void update_names();
	std::string battery_file_name() const;
	std::error_condition load_image_by_path(std::uint32_t open_flags, std::string_view path);
	image_load_result load_internal(std::string_view path, bool is_create, int create_format, util::option_resolution *create_args);
	// a host with its own view of the drive hears of every change
	void tell_media_host();
	void report_failure(bool is_create, std::string_view path);
	void schedule_reset_and_load(std::string_view path);
	bool load_software_part(std::string_view identifier);
	memory_region *software_region(std::string_view tag) const;

	std::error_condition m_err;
	std::string m_err_message;
	std::string m_err_shown;

	util::core_file::ptr m_file;
	std::unique_ptr<emu_file> m_mediafile;

	std::string m_image_name;
	std::string m_basename;
	std::string m_basename_noext;
	std::string m_filetype;

	std::string m_full_software_name;
	const software_part *m_software_part_ptr = nullptr;
	std::string m_software_list_name;

	formatlist_type m_formatlist;

	std::string m_working_directory;

	bool m_readonly = false;
	bool m_created = false;

	int m_create_format = 0;
	util::option_resolution *m_create_args = nullptr;

	util::hash_collection m_hash;

	std::string m_instance_name;
	std::string m_brief_instance_name;
	std::string m_canonical_instance_name;

	bool m_user_loadable = true;
	bool m_is_loading = false;
	bool m_is_reset_and_loading = false;
};

using image_interface_enumerator = device_interface_enumerator<device_image_interface>;

#endif // KIRO_EMU_MEDIA_IMAGE_INTERFACE_H
