// The image device interface: type names, instance names, formats, errors,
// hashing, battery files, the open, create, finish and unload steps, and
// software-list items.
#include "emu/media/image_interface.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "emu/media/media_host.h"
#include "emu/media/romload.h"
#include "emu/media/softlist_dev.h"
#include "emu/memory/emumem.h"
#include "emu/uimain.h"
#include "host/services/osdcore.h"
#include "util/archive/zip_path.h"
#include "util/corestr.h"
#include "util/files/core_file.h"
#include "util/files/file_replace.h"
#include "util/options/opresolv.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Each row ties a type to its long and its brief name. Lookups scan from the top, so a type or
// name repeated further down would not be reached. The names are also the stem of the instance
// names under which the options keep an image, so renaming a row renames those options too.
const device_image_interface::device_type_info s_device_info_array[] = {
	{ IO_UNKNOWN, "unknown", "unkn" },
	{ IO_CARTSLOT, "cartridge", "cart" },
	{ IO_FLOPPY, "floppydisk", "flop" },
	{ IO_HARDDISK, "harddisk", "hard" },
	{ IO_CYLINDER, "cylinder", "cyln" },
	{ IO_CASSETTE, "cassette", "cass" },
	{ IO_PUNCHCARD, "punchcard", "pcrd" },
	{ IO_PUNCHTAPE, "punchtape", "ptap" },
	{ IO_PRINTER, "printout", "prin" },
	{ IO_SERIAL, "serial", "serl" },
	{ IO_PARALLEL, "parallel", "parl" },
	{ IO_SNAPSHOT, "snapshot", "dump" },
	{ IO_QUICKLOAD, "quickload", "quik" },
	{ IO_MEMCARD, "memcard", "memc" },
	{ IO_CDROM, "cdrom", "cdrm" },
	{ IO_MAGTAPE, "magtape", "magt" },
	{ IO_ROM, "romimage", "rom" },
	{ IO_MIDIIN, "midiin", "min" },
	{ IO_MIDIOUT, "midiout", "mout" },
	{ IO_PICTURE, "picture", "pic" },
	{ IO_VIDEO, "vidfile", "vid" },
};

class image_category_impl : public std::error_category
{
public:
	const char *name() const noexcept override { return "image"; }
	std::string message(int condition) const override
	{
		// Indexed by the condition's value, so the order of the texts must follow the numbering of
		// the image error codes.
		static const char *const s_messages[] = {
			"No error",
			"Internal error",
			"Unsupported operation",
			"Invalid image",
			"File already open",
			"Unspecified error",
		};
		// A condition can carry any int, so the range is checked at both ends: with six texts, 5
		// gives "Unspecified error", while 6 and -1 fall through to the last return.
		if ((condition >= 0) && (condition < int(std::size(s_messages))))
			return s_messages[condition];
		return "Unknown error";
	}
};

// The most run_hash reads at once: 20000 bytes to hash go in reads of at most 8192, 8192 and 3616.
constexpr std::size_t HASH_CHUNK = 8192;

// the folders of a ';'-separated list, in order
std::vector<std::string> split_path_list(std::string_view list)
{
	// The result has at least one entry, which battery_save relies on when it takes front(): an
	// empty list gives one empty folder, and "a;;b" gives "a", "" and "b".
	std::vector<std::string> result;
	while (true)
	{
		const std::size_t semi = list.find(';');
		result.emplace_back(list.substr(0, semi));
		if (semi == std::string_view::npos)
			break;
		list.remove_prefix(semi + 1);
	}
	return result;
}

std::string join_path(const std::string &folder, const std::string &name)
{
	// An empty folder leaves the name as it is, so it is not turned into a path from the root by a
	// leading slash.
	if (folder.empty())
		return name;
	if (folder.back() == '/')
		return folder + name;
	return folder + "/" + name;
}

// Reads the battery file from the first folder of the list that has one;
// gives the number of bytes read: fewer if the file is short, none if no
// folder has it.
std::size_t read_battery_file(std::string_view folders, const std::string &name, void *buffer, int length)
{
	std::size_t bytes_read = 0;
	for (const std::string &folder : split_path_list(folders))
	{
		util::core_file::ptr file;
		// Opening gives an error condition, so true here means failure and the next folder gets
		// its turn.
		if (util::core_file::open(join_path(folder, name), OPEN_FLAG_READ, file))
			continue;
		auto *const dest = static_cast<std::uint8_t *>(buffer);
		while (bytes_read < std::size_t(length))
		{
			// A read may give fewer bytes than asked for, so the loop goes on from where it got
			// to. An error, or a read of nothing, ends it with what has arrived so far.
			std::size_t actual = 0;
			if (file->read(dest + bytes_read, std::size_t(length) - bytes_read, actual) || !actual)
				break;
			bytes_read += actual;
		}
		// The first file that opens settles the matter, even when it is short or empty; later
		// folders are not used to fill the rest.
		break;
	}
	return bytes_read;
}

bool is_generic(const std::error_condition &err, int value) noexcept
{
	// The same number in another category means another error, so both the category and the value
	// have to match.
	return (err.category() == std::generic_category()) && (err.value() == value);
}

// A host's screen holds one line of this many characters; a name that
// loses its middle keeps this many.
constexpr std::size_t screen_line = 100;
constexpr std::size_t shortest_name = 24;

// The failure as one screen line: the file's name, and why where that fits,
// a long name losing its middle first (a screen cuts what is still too long).
std::string failure_screen_line(const char *verb, std::string_view leaf, std::string_view why)
{
	// Formatted without a name, this counts what surrounds it: for "load" and a reason of 20
	// characters it is 17 + 20 = 37, which leaves 63 of the 100 for the name.
	const std::size_t around = util::string_format("Unable to %s : %s", verb, why).size();
	// The reason is dropped when not even a shortened name would fit beside it. With 87 characters
	// around it, a 30-character name counts as 24, and 111 is too long; a 10-character name gives
	// 97 and keeps its reason.
	if (around + std::min(leaf.size(), shortest_name) > screen_line)
		return util::string_format("Unable to %s %s", verb, leaf);
	return util::string_format("Unable to %s %s: %s", verb, util::shorten_middle(leaf, screen_line - around), why);
}

} // namespace

const std::error_category &image_category() noexcept
{
	// Error categories are compared by address, so there has to be one instance that all image
	// errors share.
	static const image_category_impl s_image_category;
	return s_image_category;
}

image_device_format::image_device_format(std::string_view name, std::string_view description, std::string_view extensions, std::string_view optspec) :
	m_name(name),
	m_description(description),
	m_optspec(optspec)
{
	// every comma splits, so empty pieces stay
	while (true)
	{
		const std::size_t comma = extensions.find(',');
		m_extensions.emplace_back(extensions.substr(0, comma));
		if (comma == std::string_view::npos)
			break;
		extensions.remove_prefix(comma + 1);
	}
}

image_device_format::~image_device_format() = default;

device_image_interface::device_image_interface(const machine_config &mconfig, device_t &device) :
	device_interface(device, "image")
{
	(void)mconfig;
}

device_image_interface::~device_image_interface() = default;

const device_image_interface::device_type_info *device_image_interface::find_device_type(iodevice_t type) noexcept
{
	// A type without a row gives null, for which the two name functions below put in a fixed name.
	for (const device_type_info &info : s_device_info_array)
		if (info.m_type == type)
			return &info;
	return nullptr;
}

const char *device_image_interface::device_typename(iodevice_t type) noexcept
{
	const device_type_info *const info = find_device_type(type);
	return info ? info->m_name : "unknown";
}

const char *device_image_interface::device_brieftypename(iodevice_t type) noexcept
{
	const device_type_info *const info = find_device_type(type);
	return info ? info->m_shortname : "unk";
}

int device_image_interface::device_typeid(std::string_view name) noexcept
{
	// Either name will do, in any case: "CART" and "cartridge" both give IO_CARTSLOT. The result
	// is the enum value and not the row, with -1 for no match.
	for (const device_type_info &info : s_device_info_array)
		if (!core_stricmp(name, info.m_name) || !core_stricmp(name, info.m_shortname))
			return int(info.m_type);
	return -1;
}

bool device_image_interface::support_command_line_image_creation() const noexcept
{
	switch (image_type())
	{
	case IO_PRINTER:
	case IO_SERIAL:
	case IO_PARALLEL:
		return true;
	default:
		return false;
	}
}

void device_image_interface::interface_config_complete()
{
	// The names wait for this point because numbering walks the whole device tree and asks each
	// image device for its custom name.
	update_names();
}

// Images with the same long name are numbered in tree order. Two cassette devices become
// "cassette1" and "cassette2" with briefs "cass1" and "cass2"; a lone one is "cassette" and
// "cass", while its canonical name is still "cassette1". Adding a second device of a kind
// therefore changes the first one's instance name.
void device_image_interface::update_names()
{
	// A custom name takes the place of the type's name. The same rule is applied to this device
	// and to the others, so that the comparison in the loop sets like against like.
	const auto name_of = [](const device_image_interface &image) -> std::string {
		const char *const custom = image.custom_instance_name();
		return custom ? custom : device_typename(image.image_type());
	};

	const char *const custom_brief = custom_brief_instance_name();
	const std::string inst_name = name_of(*this);
	const std::string brief_name = custom_brief ? custom_brief : device_brieftypename(image_type());

	int count = 0;
	int index = -1;
	for (const device_image_interface &image : image_interface_enumerator(device().mconfig().root_device()))
	{
		// Taken before this device is counted itself, so the index is the number of namesakes
		// ahead of it, and adding 1 gives its number.
		if (&image == this)
			index = count;
		if (name_of(image) == inst_name)
			count++;
	}
	// a device outside the configuration's tree still gets its first number
	const int number = (index < 0) ? 1 : index + 1;

	m_canonical_instance_name = util::string_format("%s%d", inst_name, number);
	if (count > 1)
	{
		m_instance_name = m_canonical_instance_name;
		m_brief_instance_name = util::string_format("%s%d", brief_name, number);
	}
	else
	{
		m_instance_name = inst_name;
		m_brief_instance_name = brief_name;
	}
}

const image_device_format *device_image_interface::device_get_named_creatable_format(std::string_view format_name) const noexcept
{
	// The name must match exactly, case included, and the first format that has it is taken.
	for (const auto &format : m_formatlist)
		if (format->name() == format_name)
			return format.get();
	return nullptr;
}

void device_image_interface::add_format(std::unique_ptr<image_device_format> &&format)
{
	// The order of adding matters: create() without a format takes the first one, and the device
	// is told a format by its index in this list. Pointers to a format stay good as the list
	// grows, since the list holds owning pointers.
	m_formatlist.push_back(std::move(format));
}

void device_image_interface::add_format(std::string &&name, std::string &&description, std::string &&extensions, std::string &&optspec)
{
	m_formatlist.push_back(std::make_unique<image_device_format>(name, description, extensions, optspec));
}

// Derives the name fields from one path, each from the one before. "/disks/Game.v1.dsk" gives the
// base name "Game.v1.dsk" and, without its extension, "Game.v1". Code that changes the image's
// path should come through here so that the pieces agree.
void device_image_interface::set_image_filename(std::string_view filename)
{
	m_image_name = filename;
	m_working_directory = util::zippath_parent(m_image_name);

	// Both slashes and the colon end a folder part, so "C:game.bin" gives "game.bin".
	const std::size_t sep = m_image_name.find_last_of("/\\:");
	m_basename = (sep == std::string::npos) ? m_image_name : m_image_name.substr(sep + 1);

	// The last dot counts, and a name that starts with its one dot, such as ".dsk", leaves an
	// empty name here.
	const std::size_t dot = m_basename.rfind('.');
	m_basename_noext = (dot == std::string::npos) ? m_basename : m_basename.substr(0, dot);

	m_filetype = std::string(util::core_filename_extract_extension(m_basename, true));
}

// Just the image's own type is folded to lower case, so the candidate must be given in lower case
// and without a dot: "bin" matches an image of type "BIN", but "BIN" does not.
bool device_image_interface::is_filetype(std::string_view candidate_filetype) const
{
	if (candidate_filetype.size() != m_filetype.size())
		return false;
	for (std::size_t i = 0; i < m_filetype.size(); i++)
	{
		char c = m_filetype[i];
		if ((c >= 'A') && (c <= 'Z'))
			c = char(c - 'A' + 'a');
		if (c != candidate_filetype[i])
			return false;
	}
	return true;
}

bool device_image_interface::uses_file_extension(const char *file_extension) const
{
	// A missing extension or list counts as an empty one, as a string_view must not be made from a
	// null pointer.
	return extension_listed(file_extension ? file_extension : "", file_extensions() ? file_extensions() : "");
}

bool device_image_interface::extension_listed(std::string_view ext, std::string_view list)
{
	// One leading dot is taken off the extension but not off the list's entries: ".BIN" is found
	// in "rom,bin". An empty extension matches just an empty entry, which an empty list has.
	if (!ext.empty() && ext.front() == '.')
		ext.remove_prefix(1);

	while (true)
	{
		const std::size_t comma = list.find(',');
		if (!core_stricmp(ext, list.substr(0, comma)))
			return true;
		if (comma == std::string_view::npos)
			return false;
		list.remove_prefix(comma + 1);
	}
}

const char *device_image_interface::error()
{
	// The text is made from the error code on first use, and a message the device gave is left
	// alone. The pointer returned is into this object and does not outlast the next seterror() or
	// clear_error().
	if (m_err && m_err_message.empty())
		m_err_message = m_err.message();
	return m_err_message.c_str();
}

const char *device_image_interface::error_shown()
{
	return m_err_shown.empty() ? error() : m_err_shown.c_str();
}

void device_image_interface::seterror(std::error_condition err, const char *message, const char *shown)
{
	// Both texts go first, so that an old message cannot end up describing the new error. For that
	// reason neither argument may point into the texts kept here, as what error() returns does;
	// copy those before the call.
	m_err_message.clear();
	m_err_shown.clear();
	m_err = err;
	if (message)
		m_err_message = message;
	if (shown)
		m_err_shown = shown;
}

void device_image_interface::clear_error()
{
	m_err = std::error_condition();
	m_err_message.clear();
	m_err_shown.clear();
}

// Hashes the file from skip_bytes to its end with the given hash types. False means that the
// length, a seek or a read failed; a file with nothing after its header still succeeds, with the
// hashes of no data.
bool device_image_interface::run_hash(util::random_read &file, std::uint32_t skip_bytes, util::hash_collection &hashes, const char *types)
{
	hashes.reset();

	std::uint64_t size;
	if (file.length(size))
		return false;

	// a file shorter than its header hashes as nothing
	const std::uint64_t start = std::min<std::uint64_t>(skip_bytes, size);
	if (file.seek(std::int64_t(start), SEEK_SET))
		return false;

	hashes.begin(types);
	// Sized to the data but at least one byte and at most HASH_CHUNK: 100 bytes left to hash get a
	// 100-byte buffer.
	std::vector<std::uint8_t> buffer(std::size_t(std::min<std::uint64_t>(HASH_CHUNK, std::max<std::uint64_t>(size - start, 1))));
	for (std::uint64_t remaining = size - start; remaining > 0; )
	{
		const std::size_t wanted = std::size_t(std::min<std::uint64_t>(remaining, buffer.size()));
		std::size_t actual = 0;
		// A read of nothing before the expected end counts as a failure; without that test the
		// loop would not end on a file that has shrunk.
		if (file.read(buffer.data(), wanted, actual) || !actual)
			return false;
		hashes.buffer(buffer.data(), actual);
		remaining -= std::min<std::uint64_t>(actual, remaining);
	}
	hashes.end();

	// The device reads the same file object next and expects to find its start, header included.
	file.seek(0, SEEK_SET);
	return true;
}

util::hash_collection device_image_interface::calculate_hash_on_file(util::random_read &file) const
{
	util::hash_collection result;
	// A failed read leaves the collection begun but not ended, so it is emptied rather than handed
	// out half done.
	if (!run_hash(file, unhashed_header_length(), result, util::hash_collection::HASH_TYPES_ALL))
		result.reset();
	return result;
}

std::uint32_t device_image_interface::crc()
{
	std::uint32_t result = 0;
	// Hashes on demand when no CRC is known yet, under the conditions finish_load uses. A writable
	// or newly created file, a CD and a software-list item are not hashed here, and without a
	// known CRC the answer is 0.
	if (!m_hash.crc(result) && m_file && m_readonly && !m_created && (image_type() != IO_CDROM) && !loaded_through_softlist())
		run_hash(*m_file, unhashed_header_length(), m_hash, util::hash_collection::HASH_TYPES_ALL);
	if (!m_hash.crc(result))
		result = 0;
	return result;
}

std::string device_image_interface::battery_file_name() const
{
	// For a system "abc" and an image "game.v1.bin" this is "abc/game.v1.nv", below a folder of
	// "nvram_directory". A software-list item has its short name in place of the file name.
	// Another scheme would no longer find batteries that are already saved.
	return std::string(device().mconfig().gamedrv().name) + "/" + m_basename_noext + ".nv";
}

void device_image_interface::battery_load(void *buffer, int length, int fill)
{
	// Checked before the length is turned into an unsigned size, where a negative one would become
	// huge.
	if (!buffer || (length <= 0))
		throw emu_fatalerror("device_image_interface::battery_load: Must specify sensical buffer/length");

	const std::size_t bytes_read = read_battery_file(device().mconfig().options().value("nvram_directory"), battery_file_name(), buffer, length);
	// Whatever the file did not supply gets the fill value: a 32-byte file in a 128-byte buffer
	// leaves 96 bytes to fill, and without a file all 128 are filled.
	std::memset(static_cast<std::uint8_t *>(buffer) + bytes_read, fill, std::size_t(length) - bytes_read);
}

void device_image_interface::battery_load(void *buffer, int length, const void *def_buffer)
{
	if (!buffer || (length <= 0))
		throw emu_fatalerror("device_image_interface::battery_load: Must specify sensical buffer/length");

	const std::size_t bytes_read = read_battery_file(device().mconfig().options().value("nvram_directory"), battery_file_name(), buffer, length);
	// The defaults stand in just when nothing at all was read, and must then be `length` bytes
	// long. After a short file the rest of the buffer keeps what the caller had in it, as does the
	// whole buffer when there is neither a file nor a default.
	if (!bytes_read && def_buffer)
		std::memcpy(buffer, def_buffer, std::size_t(length));
}

void device_image_interface::battery_save(const void *buffer, int length)
{
	if (!buffer || (length <= 0))
		throw emu_fatalerror("device_image_interface::battery_save: Must specify sensical buffer/length");

	const emu_options &options = device().mconfig().options();
	if (!options.bool_value("nvram_save"))
		return;

	// the whole file goes to a temporary first, so a failed write keeps the old one
	const std::string path = join_path(split_path_list(options.value("nvram_directory")).front(), battery_file_name());
	const std::error_condition err = util::replace_file(path, OPEN_FLAG_CREATE_PATHS | OPEN_FLAG_NO_BOM,
			[buffer, length](util::core_file &file) -> std::error_condition {
				std::size_t written = 0;
				while (written < std::size_t(length))
				{
					std::size_t actual = 0;
					const std::error_condition err = file.write(static_cast<const std::uint8_t *>(buffer) + written,
							std::size_t(length) - written, actual);
					// A write that moves nothing without giving an error stops here too, as the
					// loop would otherwise spin for ever.
					if (err || !actual)
						return osd_failure(err);
					written += actual;
				}
				return std::error_condition();
			});
	// The caller is not told of a failure; the verbose log is the one trace of it.
	if (err)
		osd_printf_verbose("%s: battery file %s not written (%s)\n", device().tag(), path, err.message());
}

bool device_image_interface::init_phase() const
{
	// Also true when there is no running machine at all. In this phase a load stops after opening
	// the file and leaves the device's part to a later finish_load(), and failures are not
	// reported from here.
	return !device().has_running_machine() || (device().machine().phase() == machine_phase::INIT);
}

// Gives the open flags to try, best first. A medium that can be read and written is tried for both
// and then for reading alone, so a write-protected file still mounts. An empty plan, as for
// creating on a device that cannot create, makes load_internal fail with "no such file".
std::vector<std::uint32_t> device_image_interface::determine_open_plan(bool is_create) const
{
	std::vector<std::uint32_t> plan;
	if (is_create)
	{
		if (is_writeable() && is_creatable())
			plan.push_back(OPEN_FLAG_READ | OPEN_FLAG_WRITE | OPEN_FLAG_CREATE);
	}
	else if (is_readable() && is_writeable())
	{
		plan.push_back(OPEN_FLAG_READ | OPEN_FLAG_WRITE);
		plan.push_back(OPEN_FLAG_READ);
	}
	else if (is_writeable())
	{
		plan.push_back(OPEN_FLAG_WRITE);
	}
	else if (is_readable())
	{
		plan.push_back(OPEN_FLAG_READ);
	}
	return plan;
}

std::error_condition device_image_interface::load_image_by_path(std::uint32_t open_flags, std::string_view path)
{
	std::string revised_path;
	const std::error_condition err = util::zippath_fopen(path, open_flags, m_file, revised_path);
	if (err)
	{
		// No half-opened file may stay behind, since m_file being set is taken elsewhere to mean
		// that a medium is in.
		m_file.reset();
		osd_printf_verbose("%s: error opening image file %s with flags=%08X (%s:%d %s)\n",
				device().tag(), path, open_flags, err.category().name(), err.value(), err.message());
		return err;
	}

	osd_printf_verbose("%s: opened image file %s with flags=%08X\n", device().tag(), util::control_escaped(path), open_flags);
	// These two flags steer what follows: m_created makes finish_load call the device's create
	// step instead of its load step, and a file that is read-only and not created is the kind that
	// gets hashed.
	m_created = (open_flags & OPEN_FLAG_CREATE) != 0;
	m_readonly = (open_flags & OPEN_FLAG_WRITE) == 0;
	set_image_filename(revised_path);
	return std::error_condition();
}

std::error_condition device_image_interface::reopen_for_write(std::string_view path)
{
	// The old file is closed before the new one is opened, so after a failure no image file is
	// open, while the names and flags still have their old values.
	m_file.reset();

	std::string revised_path;
	const std::error_condition err = util::zippath_fopen(path, OPEN_FLAG_READ | OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, m_file, revised_path);
	if (!err)
	{
		m_readonly = false;
		m_created = true;
		set_image_filename(revised_path);
	}
	else
	{
		m_file.reset();
	}
	return err;
}

// Loads and creates both come through here: ask the device, remove the old medium, open the file,
// let the device finish. During the start it returns OK with m_is_loading still set, and
// finish_load() does the device's part once it is called; at other times that happens before the
// return.
image_load_result device_image_interface::load_internal(std::string_view path, bool is_create, int create_format, util::option_resolution *create_args)
{
	// the path may be a view of a name this load is about to clear
	const std::string image_path(path);

	// The device may refuse a file while its present medium is still in. This has to come before
	// the unload below, after which there is nothing to go back to.
	if (!is_create && !init_phase())
	{
		std::string reason, shown;
		if (const std::error_condition err = call_check(image_path, reason, shown))
		{
			// nothing changed: the medium that was in stays, unannounced
			seterror(err, reason.empty() ? nullptr : reason.c_str(), shown.empty() ? nullptr : shown.c_str());
			report_failure(false, image_path);
			return image_load_result::FAILED;
		}
	}

	// The device's unload step runs while the old file, names and flags are still there; clear()
	// then drops them.
	if (m_file || loaded_through_softlist())
		call_unload();

	clear();
	clear_error();
	m_is_loading = true;
	set_image_filename(image_path);

	if (core_opens_image_file())
	{
		bool opened = false;
		// a file that is there but refused every way it was tried says so
		std::error_condition refused;
		for (std::uint32_t open_flags : determine_open_plan(is_create))
		{
			const std::error_condition err = load_image_by_path(open_flags, image_path);
			if (!err)
			{
				opened = true;
				break;
			}
			// Just "not found" and "access denied" are worth another try with other flags. A
			// write-protected file fails the read-write try with EACCES and opens on the read-only
			// one; other errors would be overwritten by a later try, so they stop the loop.
			if (!is_generic(err, ENOENT) && !is_generic(err, EACCES))
			{
				m_err = err;
				break;
			}
			if (is_generic(err, EACCES))
				refused = err;
		}
		if (!opened && !m_err)
			m_err = refused ? refused : std::error_condition(std::errc::no_such_file_or_directory);
	}

	if (!m_err)
	{
		m_create_format = create_format;
		m_create_args = create_args;

		if (!init_phase())
		{
			if (finish_load() == image_load_result::FAILED)
			{
				// a message the device gave stays with the error
				const std::string message = m_err_message, shown = m_err_shown;
				// Whatever code the device set, the caller sees INTERNAL; the texts are what tells
				// the failures apart.
				m_err = image_error_code::INTERNAL;
				m_err_message = message;
				m_err_shown = shown;
			}
			else
			{
				clear_error();
			}
		}
	}

	if (!m_err)
	{
		tell_media_host();
		return image_load_result::OK;
	}

	report_failure(is_create, image_path);
	m_is_loading = false;
	// The error and its texts are not touched by clear(), so error() still says why after the load
	// has failed.
	clear();
	// the medium that was in went first
	tell_media_host();
	return image_load_result::FAILED;
}

void device_image_interface::tell_media_host()
{
	if (!device().has_running_machine())
		return;
	running_machine &machine = device().machine();
	// the start's own mounts and the exit's removals are no user's doing
	if (machine.phase() != machine_phase::RUNNING)
		return;
	if (media_host *const host = machine.host_media())
	{
		host->image_changed(*this);
		if (is_open())
			machine.disc_mounted();
	}
}

void device_image_interface::report_failure(bool is_create, std::string_view path)
{
	if (init_phase())
		return;

	// the log keeps the whole paths; the pop-up, which shows the event,
	// and a screen that shows it in its stead, the files' names
	const char *const verb = is_create ? "create" : "load";
	const std::string_view leaf = util::core_filename_leaf(path);
	if (device().machine().phase() != machine_phase::RUNNING)
	{
		osd_printf_error_shown(util::string_format("Error: Unable to %s image '%s': %s\n", verb, leaf, error_shown()),
				"Error: Unable to %s image '%s': %s\n", verb, path, error());
		return;
	}
	osd_printf_error_popped(failure_screen_line(verb, leaf, error_shown()),
			"Error: Unable to %s image '%s': %s\n", verb, path, error());
	device().machine().popup_message("Error: Unable to %s image '%s': %s", verb, leaf, error_shown());
}

image_load_result device_image_interface::finish_load()
{
	// A device without a load under way has nothing to finish, so calling this on one that is
	// empty or already finished does no harm.
	if (!m_is_loading)
		return image_load_result::OK;

	image_load_result result = image_load_result::OK;
	std::uint32_t known_crc;
	// True just when the file had to be hashed and could not be. If its CRC is known, or it is not
	// a plain read-only file, run_hash is not reached and the device's step below runs. Hashing
	// comes first so that the device can ask for the CRC while it loads.
	if (!m_hash.crc(known_crc) && m_file && m_readonly && !m_created &&
			(image_type() != IO_CDROM) && !loaded_through_softlist() &&
			!run_hash(*m_file, unhashed_header_length(), m_hash, util::hash_collection::HASH_TYPES_ALL))
	{
		seterror(image_error_code::INVALID_IMAGE);
		result = image_load_result::FAILED;
	}
	else
	{
		result = m_created ? call_create(m_create_format, m_create_args) : call_load();
		// A device may fail without naming an error; callers that look at m_err must still find
		// one.
		if ((result == image_load_result::FAILED) && !m_err)
			m_err = image_error_code::UNSPECIFIED;
	}

	m_create_format = 0;
	// The arguments belong to the caller and are not freed here, so the pointer is dropped as soon
	// as the device has used it.
	m_create_args = nullptr;
	m_is_loading = false;
	return result;
}

image_load_result device_image_interface::load(std::string_view path)
{
	// OK means here that the load has been scheduled: the present medium stays in until the
	// machine resets. During the start the check is skipped, or the load would ask for a reset
	// each time instead of mounting.
	if (is_reset_on_load() && !init_phase())
	{
		schedule_reset_and_load(path);
		return image_load_result::OK;
	}
	return load_internal(path, false, 0, nullptr);
}

void device_image_interface::reset_and_load(std::string_view path)
{
	schedule_reset_and_load(path);
}

void device_image_interface::schedule_reset_and_load(std::string_view path)
{
	device().machine().schedule_hard_reset();
	// The path travels through the image option: the next start mounts what the options name, and
	// that is how the new image gets in.
	device().machine().options().image_option(instance_name()).specify(path, true);
	m_is_reset_and_loading = true;
}

image_load_result device_image_interface::create(std::string_view path)
{
	return create(path, m_formatlist.empty() ? nullptr : m_formatlist.front().get(), nullptr);
}

// The device gets the format as an index into the format list; null, or a format that is not in
// the list, gives 0. During the start create_args is just stored, so it must live until
// finish_load() has run.
image_load_result device_image_interface::create(std::string_view path, const image_device_format *create_format, util::option_resolution *create_args)
{
	int format_index = 0;
	for (std::size_t index = 0; index < m_formatlist.size(); index++)
		if (m_formatlist[index].get() == create_format)
		{
			format_index = int(index);
			break;
		}
	return load_internal(path, true, format_index, create_args);
}

void device_image_interface::unload()
{
	// The device's step needs the medium still in place, and the host is told last, when the
	// device is already empty.
	if (m_file || loaded_through_softlist())
		call_unload();
	clear();
	clear_error();
	tell_media_host();
}

// Puts the medium's fields back to empty. The working folder stays, so a file browser can reopen
// where the last image was, and so do the error and m_is_loading, which the callers handle
// themselves.
void device_image_interface::clear()
{
	// the image may be a proxy of the media file
	m_file.reset();
	m_mediafile.reset();

	m_image_name.clear();
	m_basename.clear();
	m_basename_noext.clear();
	m_filetype.clear();

	m_full_software_name.clear();
	m_software_part_ptr = nullptr;
	m_software_list_name.clear();

	m_readonly = false;
	m_created = false;
	m_create_format = 0;
	m_create_args = nullptr;

	// Must go with the image: finish_load() and crc() trust a CRC that is already there, and would
	// give the next image the hash of this one.
	m_hash.reset();
}

void device_image_interface::message(const char *format, ...)
{
	char buffer[256];
	va_list args;
	va_start(args, format);
	// Longer text is cut to 255 characters and a terminator.
	std::vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);

	// without an image the device's own name says who is talking
	const std::string &who = m_basename.empty() ? m_instance_name : m_basename;
	if (device().has_running_machine() && device().machine().has_ui())
		device().machine().ui().popup_time_string(5, util::string_format("%s: %s", who, buffer));
}

const util::option_guide &device_image_interface::create_option_guide() const
{
	return null_option_guide;
}

const software_list_loader &device_image_interface::get_software_list_loader() const
{
	return false_software_list_loader::instance();
}

const software_info *device_image_interface::software_entry() const noexcept
{
	return m_software_part_ptr ? &m_software_part_ptr->info() : nullptr;
}

const char *device_image_interface::get_feature(std::string_view feature_name) const
{
	// Null both without a software item and when the part lacks the feature, so callers must test
	// before using it.
	return m_software_part_ptr ? m_software_part_ptr->feature(feature_name) : nullptr;
}

memory_region *device_image_interface::software_region(std::string_view tag) const
{
	// regions exist only on a running machine
	if (!device().has_running_machine())
		return nullptr;
	// The region's tag is the device's own tag and the given one: "rom" on a device tagged ":cart"
	// is looked up as ":cart:rom".
	return device().machine().root_device().memregion(util::string_format("%s:%s", device().tag(), tag));
}

std::uint8_t *device_image_interface::get_software_region(std::string_view tag)
{
	if (!loaded_through_softlist())
		return nullptr;
	memory_region *const region = software_region(tag);
	// Points into the region itself, so the caller must not free it, and writes through it change
	// the region.
	return region ? region->base() : nullptr;
}

std::uint32_t device_image_interface::get_software_region_length(std::string_view tag)
{
	memory_region *const region = software_region(tag);
	return region ? region->bytes() : 0;
}

// Gives the caller a copy of its own, which can be changed without touching the region. On false,
// for a missing or empty region or an image that is not a software item, ptr is left as it was.
bool device_image_interface::load_software_region(std::string_view tag, std::unique_ptr<std::uint8_t[]> &ptr)
{
	const std::uint32_t size = get_software_region_length(tag);
	if (!size || !loaded_through_softlist())
		return false;

	std::uint8_t *const source = get_software_region(tag);
	if (!source)
		return false;
	ptr = std::make_unique<std::uint8_t[]>(size);
	std::memcpy(ptr.get(), source, size);
	return true;
}

std::string device_image_interface::software_get_default_slot(std::string_view default_card) const
{
	// Reads the option and not the mounted medium, so the answer is there before anything is
	// mounted. No option or an empty one gives no card; an item with a "slot" feature gives that
	// card; everything else, a plain file name included, gives default_card.
	const ::image_option *const option = device().mconfig().options().find_image_option(instance_name());
	if (!option || option->value().empty())
		return std::string();

	std::string result(default_card);
	const software_part *const swpart = find_software_item(option->value(), true);
	if (swpart)
	{
		const char *const slot = swpart->feature("slot");
		if (slot)
			result = slot;
	}
	return result;
}

const software_part *device_image_interface::find_software_item(std::string_view identifier, bool restrict_to_interface, software_list_device **device) const
{
	std::string list_name, software_name, part_name;
	// An identifier that does not parse returns before `device` is written, so a caller that reads
	// it should set it to null beforehand.
	if (!software_name_parse(identifier, &list_name, &software_name, &part_name))
		return nullptr;

	const char *const interface = restrict_to_interface ? image_interface() : nullptr;
	// Lists are tried in device-tree order and the first match wins, so an identifier without a
	// list name can find its item in more than one list but gets the earliest.
	for (software_list_device &swlistdev : software_list_device_enumerator(this->device().mconfig().root_device()))
	{
		if (list_name.empty() || (list_name == swlistdev.list_name()))
		{
			const software_info *const info = swlistdev.find(software_name);
			const software_part *const part = info ? info->find_part(part_name, interface) : nullptr;
			if (part)
			{
				if (device)
					*device = &swlistdev;
				return part;
			}
		}

		// list:item reads as item and part to the parser
		if (software_name == swlistdev.list_name())
		{
			// For "carts:game" the parser gives the item "carts" and the part "game". Where a list
			// is itself called "carts", its item "game" is looked up, without asking for a
			// particular part.
			const software_info *const info = swlistdev.find(part_name);
			const software_part *const part = info ? info->find_part(std::string_view(), interface) : nullptr;
			if (part)
			{
				if (device)
					*device = &swlistdev;
				return part;
			}
		}
	}

	if (device)
		*device = nullptr;
	return nullptr;
}

bool device_image_interface::load_software(software_list_device &swlist, std::string_view swname, const rom_entry *start_entry)
{
	// An item without ROM entries has no file to open, which load_software_part passes on as null.
	if (!start_entry)
		return false;

	bool result = false;
	int warningcount = 0;
	for (const rom_entry *region = start_entry; region; region = rom_next_region(region))
	{
		// the first file of each region is the image; the rest is not loaded here
		const rom_entry *romp = region + 1;
		while (true)
		{
			const std::uint32_t type = romp->get_flags() & ROMENTRY_TYPEMASK;
			if ((type == ROMENTRYTYPE_REGION) || (type == ROMENTRYTYPE_END) || (type == ROMENTRYTYPE_PARAMETER))
				break;
			if (type != ROMENTRYTYPE_ROM)
			{
				// Entries of other kinds within the region are stepped over until the first ROM
				// entry or the region's end.
				romp++;
				continue;
			}

			const software_info *const swinfo = swlist.find(swname);
			if (!swinfo)
				return false;

			if (swinfo->supported() == software_support_level::partial)
				osd_printf_error("WARNING: support for software %s (in list %s) is only partial\n", swname, swlist.list_name());
			else if (swinfo->supported() == software_support_level::none)
				osd_printf_error("WARNING: support for software %s (in list %s) is only preliminary\n", swname, swlist.list_name());

			// files are found by name: an expected CRC would only pick members of archives
			const util::hash_collection hash_collection(romp->hashdata());

			// the item's folders, then its list owner's
			std::vector<std::string> searchpath = rom_load_manager::get_software_searchpath(swlist, *swinfo);
			if (swlist.owner())
			{
				for (std::string &path : swlist.owner()->searchpath())
					searchpath.push_back(std::move(path));
			}

			// every rompath folder is tried under one search folder before the next
			std::string combined;
			const std::string rompath = swlist.mconfig().options().value("rompath");
			// With the rompath "a;b" and the folders "x" and "y" this gives "a/x;b/x;a/y;b/y".
			for (const std::string &folder : searchpath)
			{
				for (const std::string &root : split_path_list(rompath))
				{
					if (!combined.empty())
						combined.push_back(';');
					combined.append(join_path(root, folder));
				}
			}

			// the image proxies the media file, so a file that fails to open
			// must not take the place of one opened for an earlier region
			auto mediafile = std::make_unique<emu_file>(combined, OPEN_FLAG_READ);
			if (!mediafile->open(romp->name()))
			{
				// a wrong file is still used; it is only reported
				std::uint64_t actual_length = 0;
				// Should the length not be readable, it stays 0 and is reported as wrong below, as
				// long as the list expects more than that.
				mediafile->core_file().length(actual_length);
				if (actual_length != romp->get_length())
				{
					osd_printf_error("%s WRONG LENGTH (expected: %d found: %d)\n", romp->name(), romp->get_length(), actual_length);
					warningcount++;
				}

				util::hash_collection acthashes;
				const std::string types = hash_collection.hash_types();
				// The hash types are those the list names, so that the two collections can be
				// compared. The header is not skipped here, as the list describes the whole file.
				if (!run_hash(mediafile->core_file(), 0, acthashes, types.c_str()))
					acthashes.reset();
				// The order matters: a file with no known good dump has nothing to be compared
				// with, and "needs redump" is said just of a file that does match. Neither of
				// these counts as a warning.
				if (hash_collection.flag(util::hash_collection::FLAG_NO_DUMP))
				{
					osd_printf_error("%s NO GOOD DUMP KNOWN\n", romp->name());
				}
				else if (hash_collection != acthashes)
				{
					osd_printf_error("%s WRONG CHECKSUMS:\n", romp->name());
					osd_printf_error("    EXPECTED: %s\n", hash_collection.macro_string());
					osd_printf_error("       FOUND: %s\n", acthashes.macro_string());
					warningcount++;
				}
				else if (hash_collection.flag(util::hash_collection::FLAG_BAD_DUMP))
				{
					osd_printf_error("%s NEEDS REDUMP\n", romp->name());
				}

				// The old proxy has to go before the media file it reads from is replaced. With
				// several regions, the last one whose file opens becomes the image.
				m_file.reset();
				m_mediafile = std::move(mediafile);
				if (!util::core_file::open_proxy(m_mediafile->core_file(), m_file))
					result = true;
			}
			break;
		}
	}

	if (warningcount > 0)
		osd_printf_error("WARNING: the software item might not run correctly.\n");
	return result;
}

bool device_image_interface::load_software_part(std::string_view identifier)
{
	software_list_device *swlist = nullptr;
	// Set before the loader runs, so that the loader can already ask for the item and its
	// features.
	m_software_part_ptr = find_software_item(identifier, true, &swlist);
	if (!m_software_part_ptr)
	{
		software_list_device::display_matches(device().mconfig(), image_interface(), identifier);
		// There is no list to work with after a failed search, so nothing below may run.
		return false;
	}

	const software_info &swinfo = m_software_part_ptr->info();
	const std::vector<rom_entry> &romdata = m_software_part_ptr->romdata();
	// The loader's answer is what this method returns; the compatibility and requirement steps
	// below do not change it. An empty vector's data() need not be null, so null is passed
	// outright.
	const bool result = get_software_list_loader().load_software(*this, *swlist, swinfo.shortname(), romdata.empty() ? nullptr : romdata.data());

	switch (swlist->is_compatible(*m_software_part_ptr))
	{
	case software_compatibility::compatible:
		break;
	case software_compatibility::incompatible:
		// The pop-up needs a running machine; the log line below does not.
		if (device().has_running_machine())
			device().machine().popup_message("WARNING! the set %s might not work on this system due to incompatible filter(s) '%s'\n", swinfo.shortname(), swlist->filter());
		osd_printf_warning("WARNING: the set %s might not work on this system due to incompatible filter(s) '%s'\n", swinfo.shortname(), swlist->filter());
		break;
	case software_compatibility::not_compatible:
		if (device().has_running_machine())
			device().machine().popup_message("WARNING! the set %s might not work on this system due to missing filter(s) '%s'\n", swinfo.shortname(), swlist->filter());
		osd_printf_warning("WARNING! the set %s might not work on this system due to missing filter(s) '%s'\n", swinfo.shortname(), swlist->filter());
		break;
	}

	// an item that needs another mounts it in a free device that takes it
	const char *const requirement = m_software_part_ptr->feature("requirement");
	if (requirement)
	{
		// Searched without regard to this device's interface, since the required item may be of
		// another kind. If it is not found, has no free device or fails to load, this item's own
		// load goes on regardless.
		const software_part *const req_swpart = find_software_item(requirement, false);
		if (req_swpart)
		{
			// a device in the middle of a load is not free: not this one, nor
			// one whose item asked for this item in turn
			device_image_interface *const req_image = software_list_device::find_mountable_image(device().mconfig(), *req_swpart,
					[](const device_image_interface &image) { return !image.exists() && !image.is_loading(); });
			if (req_image)
				req_image->load_software(requirement);
		}
	}

	m_software_list_name = swlist->list_name();
	return result;
}

image_load_result device_image_interface::load_software(std::string_view software_identifier)
{
	// the identifier may be a view of a name this load is about to clear
	const std::string identifier(software_identifier);

	if (is_reset_on_load() && !init_phase())
	{
		schedule_reset_and_load(identifier);
		return image_load_result::OK;
	}

	if (m_file || loaded_through_softlist())
		call_unload();
	clear();
	clear_error();
	// Set before the item is looked up: a required item is mounted from in there, and this flag
	// keeps its search for a free device from coming back to this one.
	m_is_loading = true;

	if (!load_software_part(identifier))
	{
		m_is_loading = false;
		tell_media_host();
		return image_load_result::FAILED;
	}

	const software_info &swinfo = m_software_part_ptr->info();
	// The item's short name takes the place of a file name in all these fields, so the battery
	// file is named after the item and not after the file in its set.
	m_full_software_name = swinfo.shortname();
	m_image_name = m_full_software_name;
	m_basename = m_full_software_name;
	m_basename_noext = m_full_software_name;

	if (swinfo.longname().empty() || swinfo.publisher().empty() || swinfo.year().empty())
		throw emu_fatalerror("Each entry in an XML list must have all of the following fields: description, publisher, year!\n");

	// The short name has no extension to go by, so the type comes from the file that was opened;
	// it is empty when the loader opened none.
	m_filetype = m_mediafile ? std::string(util::core_filename_extract_extension(m_mediafile->filename(), true)) : std::string();

	// During the start m_is_loading stays set and finish_load() is left for later, as with a plain
	// file. Otherwise the device finishes now, and the host hears of the change whether or not
	// that worked.
	if (!init_phase())
	{
		const image_load_result result = finish_load();
		tell_media_host();
		return result;
	}
	return image_load_result::OK;
}
