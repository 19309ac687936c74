// Content loading, the disc list and the host's disc-control slots.
#include "host/plugin/content.h"

#include "host/plugin/argv.h"
#include "host/plugin/game_identity.h"
#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"
#include "host/plugin/retro_output.h"
#include "host/plugin/state_disc.h"
#include "host/plugin/vmain.h"

#include "devices/imagedev/cdromimg.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "emu/media/image_interface.h"
#include "emu/media/media_host.h"
#include "emu/state/owner_record.h"
#include "frontend/vorn.h"
#include "host/services/osd_file.h"
#include "util/files/core_file.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

namespace disk_control {

std::vector<std::string> images;
unsigned index = 0;
unsigned initial_index = 0;
std::string initial_path;
bool loaded = false;
bool ejected = false;

namespace {

// the machine manager's current machine
running_machine *manager_machine()
{
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	return manager ? manager->machine() : nullptr;
}

constexpr std::size_t LINE_BUFFER = 4096;
// no list of discs is this long: one that is, is no list
constexpr std::uint64_t M3U_LIMIT = 1 << 20;
constexpr std::size_t PATH_LIMIT = 512; // RPATH's size
constexpr char BLANKS[] = " \t\r\n";

unsigned count() { return unsigned(std::min<std::size_t>(images.size(), 0xffffffffu)); }

std::string_view extension(std::string_view path)
{
	auto const dot = path.rfind('.');
	return dot == std::string_view::npos ? std::string_view() : path.substr(dot);
}

bool equal_nocase(std::string_view a, std::string_view b)
{
	if (a.size() != b.size())
		return false;
	for (std::size_t i = 0; i < a.size(); ++i)
	{
		unsigned char const x = a[i], y = b[i];
		auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c); };
		if (lower(x) != lower(y))
			return false;
	}
	return true;
}

// Logs a refused load with its reason and shows it on the host's screen,
// the file by its name alone there.
void refuse(std::string_view reason, std::string_view path, std::string_view shown_reason = {})
{
	// the start stopped: no run call a host still makes starts a session
	// of its own, which would save under the system's names
	retro_pause = -1;
	const std::string_view shown = shown_reason.empty() ? reason : shown_reason;
	if (path.empty())
	{
		host_notice(std::string(reason).c_str(), std::string(shown).c_str());
		return;
	}
	host_log(RETRO_LOG_ERROR, "%s\n", util::control_escaped(util::string_format("%s: %s", reason, path)).c_str());
	host_notes::add(host_file_line(std::string(shown) + ": ", util::core_filename_leaf(path), ""));
}

// Says that what was done with the disc at `path` failed and why: the log
// with its whole path, the host's screen with its file name (`shown` the
// reason as a screen shows it, when it names a file), as the answer to
// the host's call.
void say_disc(retro_log_level level, std::string_view what, std::string_view path, const std::string &reason, const std::string &shown)
{
	// a host's path may hold any byte: none ends the log's line
	const std::string logged = util::control_escaped(util::string_format("%s: %s: %s", what, path, reason));
	host_log(level, "%s\n", logged.c_str());
	host_notes::answer(host_file_line(std::string(what) + ": ", util::core_filename_leaf(path), ": " + (shown.empty() ? reason : shown)));
}

// Copies `text` into the host's buffer when it fits with its terminator.
bool copy_out(std::string_view text, char *buffer, std::size_t length)
{
	if (buffer && length)
		buffer[0] = '\0';
	if (text.empty() || !buffer || text.size() >= length)
		return false;
	std::memcpy(buffer, text.data(), text.size());
	buffer[text.size()] = '\0';
	return true;
}

// a path's folder with its last separator, "/" or a backslash: "" for a bare file name
std::string_view folder_with_separator(std::string_view path)
{
	return path.substr(0, path.size() - util::core_filename_leaf(path).size());
}

// For its life every error line reaches the host's screen too, as during a
// start; no frame follows to show the machine's pop-ups.
struct errors_shown : retro_output
{
	errors_shown() : retro_output(false) { osd_output::push(this); }
	~errors_shown() override { osd_output::pop(this); }
	errors_shown(const errors_shown &) = delete;
	errors_shown &operator=(const errors_shown &) = delete;
};

} // namespace

machine_finder current_machine = &manager_machine;

namespace {

// inside a start whose disc the host checks once the load returns
bool host_checks_start = false;

// the list the content's unload emptied, while its last save is made
std::vector<std::string> unloaded_list;

// Whether the drive can open the disc at `path`, decided without reading the
// disc: a disc image that is there, a file a disc can be read from, whose
// image opens (a description's track files there too). Else the reason, and
// its screen form when it names a file.
bool opens(const std::string &path, std::string &reason, std::string &shown)
{
	// what the image's reader says on the way is the log's: the reason is
	// said once, by the caller
	struct log_only : osd_output
	{
		log_only() { osd_output::push(this); }
		~log_only() override { osd_output::pop(this); }
		log_only(const log_only &) = delete;
		log_only &operator=(const log_only &) = delete;
		void output_callback(osd_output_channel channel, pack const &args) override
		{
			if (channel == OSD_OUTPUT_CHANNEL_ERROR || channel == OSD_OUTPUT_CHANNEL_WARNING)
				host_log(retro_output::level_of(channel), "%s", util::string_format(args).c_str());
		}
	} const quiet;
	reason.clear();
	shown.clear();
	if (!has_disc_extension(path))
		reason = "not a disc image (" + cdrom_image_device::disc_extensions_text() + ")";
	else if (const char *const kind = state_disc::no_disc_file(path) ? cdrom_image_device::no_disc_file_kind(path) : nullptr)
		reason = std::string("it is ") + kind;
	else if (!state_disc::readable_disc(path))
	{
		// why the look found nothing: a link that loops is no absence
		std::unique_ptr<osd::directory::entry> entry;
		const std::error_condition err = osd_stat(path, entry);
		reason = (err ? err : std::make_error_condition(std::errc::no_such_file_or_directory)).message();
	}
	else if (const std::error_condition err = cdrom_image_device::check_image(path, reason, shown))
	{
		if (reason.empty())
			reason = err.message();
	}
	return reason.empty();
}

// The entry the tray's disc came from while the host chooses another: a
// disc that cannot be put in leaves that one chosen again.
bool swap_from_known = false;
std::string swap_from;

void swap_settled()
{
	swap_from_known = false;
	swap_from.clear();
}

// the content file loaded: states record their disc's place from its folder
std::string g_content_file;

// Entries from here on were added by the host's "add" until the next
// insert: the disc it meant to add may be in the list already, or its file
// one the list refuses (a list), which leaves the entry empty.
constexpr std::size_t NONE_ADDED = ~std::size_t(0);
std::size_t host_added_from = NONE_ADDED;
unsigned selected_before_add = 0;

// the same path, whichever separators it was written with
bool same_path(std::string_view a, std::string_view b)
{
	return game_identity::path_hash(a) == game_identity::path_hash(b);
}

// Two paths of one file on disk (a link, another spelling); nothing is opened.
bool same_file_as(const std::string &a, std::string_view b)
{
	if (a.empty() || b.empty())
		return false;
	std::error_code err;
	return std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b), err) && !err;
}

// One disc file however its path is spelled: a link to it, or to its
// folder, or a "../" step, as a host's file browser may reach it.
bool same_disc_file(const std::string &a, const std::string &b)
{
	return same_path(a, b) || same_file_as(a, b);
}

// At an insert: what the host added and could not fill, or added again,
// leaves the list, which is as it was; the disc it meant is selected (the
// one listed already, or the one selected before).
void settle_added_entries()
{
	const std::size_t from = host_added_from;
	host_added_from = NONE_ADDED;
	if (from >= images.size())
		return;
	unsigned keep = index;
	if (index >= from && index < images.size())
	{
		if (images[index].empty())
			keep = selected_before_add;
		else
			for (unsigned j = 0; j < from; ++j)
				if (same_disc_file(images[j], images[index]))
				{
					keep = j;
					break;
				}
	}
	// only the added entries that hold nothing, or a listed disc, go,
	// wherever the host went back to
	bool gone = false;
	for (std::size_t i = images.size(); i-- > from; )
	{
		bool listed = false;
		for (std::size_t j = 0; j < from && !images[i].empty(); ++j)
			listed = listed || same_disc_file(images[j], images[i]);
		if (images[i].empty() || listed)
		{
			images.erase(images.begin() + std::ptrdiff_t(i));
			gone = true;
			if (keep > i)
				--keep;
		}
	}
	index = std::min(keep, count());
	if (gone)
		host_log(RETRO_LOG_INFO, "The disc list stays as it was: the disc added is listed already, or could not be added\n");
}

// The same, giving where the host's additions began (NONE_ADDED where it
// added none): the entries from there on that stay are the ones it filled.
std::size_t settled_added_entries()
{
	const std::size_t from = host_added_from;
	settle_added_entries();
	return from;
}

} // namespace

namespace {

// The list emptied; what the game is and where its content lies stay for
// the content's last save.
void empty_list()
{
	images.clear();
	index = 0;
	initial_index = 0;
	loaded = false;
	ejected = false;
	initial_path.clear();
	host_added_from = NONE_ADDED;
	swap_settled();
}

} // namespace

void clear()
{
	empty_list();
	game_identity::clear();
	state_disc::set_content({});
	g_content_file.clear();
}

bool has_disc_extension(std::string_view path)
{
	return cdrom_image_device::disc_file_name(path);
}

bool read_m3u(util::core_file &file, std::string_view base, std::vector<std::string> &entries, std::string &reason, std::string *shown)
{
	char line[LINE_BUFFER];
	while (file.gets(line, int(LINE_BUFFER)))
	{
		std::string_view text(line, ::strnlen(line, LINE_BUFFER - 1));
		if (text.size() >= LINE_BUFFER - 1 && text.back() != '\r')
		{
			reason = "M3U line of 4095 characters or more";
			return false;
		}
		if (text.substr(0, 3) == "\xef\xbb\xbf")
			text.remove_prefix(3);
		auto const first = text.find_first_not_of(BLANKS);
		if (first == std::string_view::npos || text[first] == '#')
			continue;
		auto const last = text.find_last_not_of(BLANKS);
		std::string_view const entry = text.substr(first, last - first + 1);
		bool const absolute = entry[0] == '/' || entry[0] == '\\' || (entry.size() > 1 && entry[1] == ':');
		std::string resolved = absolute ? std::string(entry) : std::string(base).append(entry);
		if (!has_disc_extension(entry))
		{
			// a folder is told as one; otherwise the drive's own list of
			// kinds. The screen names the entry's file alone.
			const std::unique_ptr<osd::directory::entry> there = osd_stat(resolved);
			reason = (there && there->type == osd::directory::entry::entry_type::DIR) ? std::string("M3U entry is a folder, not a disc image: ")
					: "M3U entry is not a disc image (" + cdrom_image_device::disc_extensions_text() + "): ";
			std::string_view own = entry.substr(0, entry.find_last_not_of("/\\") + 1);
			own = util::core_filename_leaf(own.empty() ? entry : own);
			if (shown)
				*shown = reason + std::string(own);
			reason.append(entry);
			return false;
		}
		entries.push_back(std::move(resolved));
	}
	return true;
}

bool read_m3u_path(std::string_view path, std::vector<std::string> &entries, std::string &reason, std::string *shown)
{
	// read whole first, by the file layer's rule: a list read in part
	// would start on a part of it
	std::vector<std::uint8_t> text;
	util::core_file::ptr file;
	std::error_condition err = util::core_file::load(path, text, M3U_LIMIT);
	if (!err)
		err = util::core_file::open_ram(text.data(), text.size(), OPEN_FLAG_READ, file);
	if (err)
	{
		reason = (err == std::errc::no_such_file_or_directory) ? std::string("Cannot open M3U list")
				: "M3U list could not be read (" + err.message() + ")";
		if (shown)
			*shown = reason;
		return false;
	}
	if (!read_m3u(*file, folder_with_separator(path), entries, reason, shown))
	{
		if (shown && shown->empty())
			*shown = reason;
		return false;
	}
	return true;
}

bool load(const retro_game_info *info)
{
	if (!info)
	{
		clear();
		refuse("No content given", "");
		return false;
	}
	images.clear();
	index = 0;
	loaded = false;
	ejected = false;
	host_added_from = NONE_ADDED;

	std::string_view const path = info->path ? info->path : "";
	if (path.empty())
	{
		clear();
		refuse("Content has no path", "");
		return false;
	}

	// a FIFO's open waits for a writer for ever: what is no file is not opened
	if (state_disc::no_disc_file(std::string(path)))
	{
		clear();
		refuse(cdrom_image_device::no_disc_file_text(std::string(path)), path);
		return false;
	}

	bool const list = equal_nocase(extension(path), ".m3u");
	if (list)
	{
		std::string reason, shown;
		if (!read_m3u_path(path, images, reason, &shown))
		{
			clear();
			refuse(reason, path, shown);
			return false;
		}
		if (images.empty())
		{
			clear();
			refuse("M3U list holds no disc", path);
			return false;
		}
	}
	else if (has_disc_extension(path))
	{
		images.emplace_back(path);
	}
	else
	{
		clear();
		refuse("Not a disc image or M3U list (" + cdrom_image_device::disc_extensions_text() + ", .m3u)", path);
		return false;
	}

	// a host that names its start disc checks it once the load returns
	const bool start_checked = !initial_path.empty();
	const std::size_t listed = images.size();
	// what each entry of a list cannot be opened for, said once at the start
	std::vector<std::string> reasons(listed), shown_reasons(listed);
	std::vector<bool> openable(listed, true);
	if (list)
		for (std::size_t i = 0; i < listed; ++i)
			openable[i] = opens(images[i], reasons[i], shown_reasons[i]);
	// the first of them the drive can open: where a disc the host names
	// cannot be, the start goes on from it
	auto first_openable = [&] () -> unsigned {
		for (unsigned i = 0; i < listed; ++i)
			if (openable[i] && (list || opens(images[i], reasons[i], shown_reasons[i])))
				return i;
		return NOT_HELD;
	};
	if (initial_index < images.size() && images[initial_index] == initial_path)
	{
		index = initial_index;
		if (!openable[index])
			if (const unsigned other = first_openable(); other != NOT_HELD)
			{
				say_disc(RETRO_LOG_WARN, util::string_format("Disc %u of %u cannot be opened, disc %u starts", index + 1, count(), other + 1),
						images[index], reasons[index], shown_reasons[index]);
				// said here, and not again below
				openable[index] = true;
				index = other;
			}
	}
	else if (start_checked && has_disc_extension(initial_path)
			&& std::find(images.begin(), images.end(), initial_path) == images.end())
	{
		// a disc the host remembers from an earlier session, where it was
		// added to the list: it joins the list again and starts, when it opens
		std::string reason, shown;
		if (opens(initial_path, reason, shown))
		{
			images.push_back(initial_path);
			index = count() - 1;
			host_log(RETRO_LOG_INFO, "Disc %s joins the disc list as disc %u, as the host asks\n", initial_path.c_str(), index + 1);
		}
		else
		{
			const unsigned other = first_openable();
			index = other == NOT_HELD ? 0 : other;
			say_disc(RETRO_LOG_WARN, other == NOT_HELD ? std::string("The disc the host names cannot be opened")
					: util::string_format("The disc the host names cannot be opened, disc %u starts", other + 1), initial_path, reason, shown);
		}
	}
	initial_index = 0;
	initial_path.clear();
	// the start's own disc, when it cannot be opened, is named by what stops the start
	for (std::size_t i = 0; i < listed; ++i)
		if (!openable[i] && i != index)
			say_disc(RETRO_LOG_WARN, util::string_format("Disc %u of %u cannot be opened", unsigned(i + 1), count()), images[i], reasons[i], shown_reasons[i]);

	std::string const selected = images[index];
	if (selected.size() >= PATH_LIMIT)
	{
		clear();
		refuse("Disc path of 512 characters or more", selected);
		return false;
	}
	if (state_disc::no_disc_file(selected))
	{
		clear();
		refuse(cdrom_image_device::no_disc_file_text(selected), selected);
		return false;
	}

	check_variables();
	clear_frame_buffer();

	std::string_view folder(selected);
	folder = folder_with_separator(folder.substr(0, std::min<std::size_t>(folder.size(), sizeof(g_rom_dir) - 1)));
	if (!folder.empty())
		folder.remove_suffix(1);
	std::memcpy(g_rom_dir, folder.data(), folder.size());
	g_rom_dir[folder.size()] = '\0';

	std::memcpy(RPATH, selected.c_str(), selected.size() + 1);

	// a list keeps one set of saves, named after the list, whichever disc starts
	game_identity::set_content(path, list ? std::string_view(images.front()) : std::string_view(),
			std::vector<std::string>(images.begin(), images.begin() + std::ptrdiff_t(listed)));
	state_disc::set_content(path);
	g_content_file = path;

	// a second load ends what the last start left, its platform object too
	if (vfirst)
	{
		retro_finish();
		retro_release_osd();
	}

	vfirst = true;
	int result;
	{
		struct start_check
		{
			explicit start_check(bool checked) { host_checks_start = checked; }
			~start_check() { host_checks_start = false; }
		} const check(start_checked);
		result = vmain2(1, RPATH);
	}
	host_log(RETRO_LOG_INFO, "RES:%d\n", result);
	if (result == 0)
	{
		// an earlier unload or failed start stopped the frames
		retro_pause = 0;
		retro_load_ok = true;
		update_runtime_variables();
		loaded = true;
		return true;
	}
	retro_load_ok = false;
	retro_pause = -1;
	clear();
	return false;
}

namespace {

// The content closed: the auto-save and the machine's files.
void end_content()
{
	// a start's resume still held finds its disc in the list, and the
	// auto-save below saves the machine it resumed
	if (running_machine *const machine = current_machine())
		machine->serve_held_resume();
	// the auto-save records the game and where its disc lies from the
	// content's folder, as the mount was read; whose the slot it would
	// write over holds is told by the content's discs
	unloaded_list = images;
	empty_list();
	if (running_machine *const machine = current_machine())
	{
		// the host may end the process without tearing the core down; what
		// fails (the auto-save, the machine's files) is for its screen too,
		// as no frame follows
		errors_shown shown;
		if (machine->options().int_value("autosave") && (machine->system().flags & machine_flags::SUPPORTS_SAVE))
		{
			// a stopped machine would stop again at every start, which loads
			// the slot: it keeps the last good state
			if (retro_pause != 0)
				host_log(RETRO_LOG_WARN, "Auto-save left out: the emulation had stopped\n");
			else
				machine->immediate_save(machine->auto_slot_name().c_str());
		}
		machine->write_exit_files();
	}
	unloaded_list.clear();
	clear();
	if (retro_pause == 0)
		retro_pause = -1;
}

} // namespace

void unload()
{
	{
		// no frame follows: what the end says goes out joined
		host_notes::hold speaking;
		end_content();
	}
	host_notes::flush();
}

device_image_interface *find_drive()
{
	if (!loaded)
		return nullptr;
	running_machine *const machine = current_machine();
	if (!machine)
		return nullptr;
	device_t &root = machine->root_device();
	// subdevice looks in the tag map first, then walks the tree
	device_t *const drive = root.subdevice("cdrom");
	device_image_interface *image = nullptr;
	if (!drive || !drive->interface(image))
		return nullptr;
	return image;
}

std::uint64_t media_identity()
{
	device_image_interface *const drive = find_drive();
	return drive ? game_identity::mounted_identity(*drive) : 0;
}

media_host::owner drive_record()
{
	device_image_interface *const drive = find_drive();
	return drive ? state_disc::record_of(*drive) : media_host::owner{ game_identity::game(nullptr), {} };
}

unsigned entry_holding(const media_host::disc &disc)
{
	media_host::owner wanted;
	wanted.disc = disc;
	const state_disc::where found = state_disc::find(wanted, nullptr, images, index);
	return found.is == state_disc::where::kind::ENTRY ? found.entry : NOT_HELD;
}

bool RETRO_CALLCONV set_eject_state(bool eject)
{
	return host_guard("set_eject_state", false, [&] {
		device_image_interface *const drive = find_drive();
		if (!drive)
			return false;
		if (eject == ejected)
			return true;
		if (eject)
		{
			drive->unload();
		}
		else if (const std::size_t added_from = settled_added_entries(); index < images.size())
		{
			// a copy: a failed load may change the list
			std::string const entry = images[index];
			// what the host added for this swap and cannot go in leaves the
			// list, as a disc refused when it was added does
			const bool added = added_from != NONE_ADDED && index >= added_from;
			// the disc that was in is chosen again and goes back in, the tray
			// closed, where the list still holds it
			auto back = [&drive, &entry] {
				if (!swap_from_known)
					return;
				const auto was = std::find(images.begin(), images.end(), swap_from);
				index = swap_from.empty() || was == images.end() ? count() : unsigned(was - images.begin());
				if (index >= images.size() || swap_from == entry)
					return;
				const std::string path = swap_from;
				if (drive->load(path) != image_load_result::OK)
				{
					host_log(RETRO_LOG_ERROR, "Disc %u of %u cannot go back in either: %s: the tray stays open\n", index + 1, count(), path.c_str());
					return;
				}
				ejected = false;
				swap_settled();
				host_log(RETRO_LOG_INFO, "Disc %u of %u (%s) is back in the drive, the tray closed\n", index + 1, count(),
						util::control_escaped(util::core_filename_leaf(path)).c_str());
			};
			auto refused = [&] (const std::string &reason, const std::string &shown) {
				say_disc(RETRO_LOG_ERROR, "Unable to insert disc", entry, reason, shown);
				if (added && index < images.size() && images[index] == entry)
				{
					images.erase(images.begin() + index);
					index = count();
					host_log(RETRO_LOG_INFO, "Disc %s leaves the disc list: it could not be inserted\n",
							util::control_escaped(util::core_filename_leaf(entry)).c_str());
				}
				back();
				return false;
			};
			// one that cannot be opened (a FIFO or a device would be waited
			// on for ever) is never loaded
			std::string reason, shown;
			if (!opens(entry, reason, shown))
				return refused(reason, shown);
			// a read that fails while the drive loads it: the host is told as
			// for any disc refused, besides the drive's own pop-up
			if (drive->load(entry) != image_load_result::OK)
				return refused(drive->error(), drive->error_shown());
		}
		ejected = eject;
		swap_settled();
		return true;
	});
}

bool RETRO_CALLCONV get_eject_state()
{
	return host_guard("get_eject_state", false, [] { return ejected; });
}

unsigned RETRO_CALLCONV get_image_index()
{
	return host_guard("get_image_index", 0u, [] { return index; });
}

bool RETRO_CALLCONV set_image_index(unsigned i)
{
	return host_guard("set_image_index", false, [&] {
		if (!ejected || !loaded)
			return false;
		if (!swap_from_known)
		{
			swap_from_known = true;
			swap_from = index < images.size() ? images[index] : std::string();
		}
		index = std::min(i, count());
		// back to a disc listed before the host added: what it added and
		// could not fill leaves the list
		if (host_added_from != NONE_ADDED && index < host_added_from)
			settle_added_entries();
		return true;
	});
}

unsigned RETRO_CALLCONV get_num_images()
{
	return host_guard("get_num_images", 0u, [] { return count(); });
}

bool RETRO_CALLCONV replace_image_index(unsigned i, const retro_game_info *info)
{
	return host_guard("replace_image_index", false, [&] {
		if (!loaded || !ejected || i >= images.size())
			return false;
		if (info)
		{
			if (!info->path)
				return false;
			// a disc no start could open never joins the list, nor one of
			// another kind (a list)
			std::string reason, shown;
			if (!opens(info->path, reason, shown))
			{
				say_disc(RETRO_LOG_ERROR, "Unable to load disc", info->path, reason, shown);
				return false;
			}
			images[i] = info->path;
			return true;
		}
		images.erase(images.begin() + i);
		if (i == index)
			index = count();
		else if (i < index)
			--index;
		return true;
	});
}

bool RETRO_CALLCONV add_image_index()
{
	return host_guard("add_image_index", false, [] {
		if (!loaded)
			return false;
		bool const none = index == images.size();
		if (host_added_from == NONE_ADDED)
		{
			host_added_from = images.size();
			selected_before_add = index;
		}
		images.emplace_back();
		if (none)
			index = count();
		return true;
	});
}

bool RETRO_CALLCONV set_initial_image(unsigned i, const char *path)
{
	return host_guard("set_initial_image", false, [&] {
		if (!path || !*path || loaded)
			return false;
		initial_index = i;
		initial_path = path;
		return true;
	});
}

bool RETRO_CALLCONV get_image_path(unsigned i, char *buffer, std::size_t length)
{
	return host_guard("get_image_path", false, [&] {
		std::string_view const text = i < images.size() ? std::string_view(images[i]) : std::string_view();
		return copy_out(text, buffer, length);
	});
}

bool RETRO_CALLCONV get_image_label(unsigned i, char *buffer, std::size_t length)
{
	return host_guard("get_image_label", false, [&] {
		if (i >= images.size())
			return copy_out({}, buffer, length);
		return copy_out(game_identity::file_stem(images[i]), buffer, length);
	});
}

namespace {

device_image_interface *drive_of(running_machine &machine)
{
	device_t *const drive = machine.root_device().subdevice("cdrom");
	device_image_interface *image = nullptr;
	return (drive && drive->interface(image)) ? image : nullptr;
}

// The list's entry of the disc the drive has just mounted: the entry of its
// path, or else one that holds what it holds, whatever the spelling of the
// path it was mounted from ("../", a link, another container of the disc).
// The selected entry first, so that of two entries that hold one disc the
// chosen one stays chosen.
unsigned listed_entry(device_image_interface &drive)
{
	const std::string_view mounted = drive.filename() ? std::string_view(drive.filename()) : std::string_view();
	if (index < images.size() && same_path(images[index], mounted))
		return index;
	for (unsigned i = 0; i < count(); ++i)
		if (same_path(images[i], mounted))
			return i;
	// the same file by another name (a link): known without reading the
	// disc, which may not read whole
	for (unsigned i = 0; i < count(); ++i)
		if (same_file_as(images[i], mounted))
			return i;
	// what could be read of it: a disc not read whole by its table of contents
	const util::disc_identity_read &read = game_identity::read_mounted(drive);
	media_host::disc held;
	held.identity = read.identity;
	held.toc = read.toc;
	return entry_holding(held);
}

} // namespace

bool mounted_is(const media_host::disc &disc)
{
	device_image_interface *const drive = find_drive();
	return state_disc::in_drive(drive, disc, images);
}

namespace {

class disc_list_host : public media_host
{
public:
	void image_changed(device_image_interface &image) override
	{
		if (images.empty() || drive_of(image.device().machine()) != &image)
			return;
		game_identity::forget_mount();
		if (!image.is_open())
		{
			ejected = true;
			return;
		}
		ejected = false;
		if (const unsigned entry = listed_entry(image); entry != NOT_HELD)
		{
			index = entry;
			return;
		}
		// a disc from elsewhere (the File Manager's) joins the list
		images.emplace_back(image.filename() ? image.filename() : "");
		index = count() - 1;
		host_log(RETRO_LOG_INFO, "Disc %s joins the disc list as disc %u\n", util::control_escaped(images.back()).c_str(), index + 1);
	}

	bool current_owner(running_machine &machine, owner &out) override
	{
		device_image_interface *const drive = drive_of(machine);
		if (!drive)
			return false;
		out = state_disc::record_of(*drive);
		return true;
	}

	judged state_owner(running_machine &machine, const owner &recorded) override
	{
		judged out;
		switch (state_disc::owner_of(recorded, drive_of(machine), images.empty() ? unloaded_list : images, &out.why))
		{
		case state_disc::belongs::YES:
			out.is = whose::THIS_GAME;
			break;
		case state_disc::belongs::NO:
			out.is = whose::ANOTHER_GAME;
			break;
		case state_disc::belongs::UNKNOWN:
			out.is = whose::UNTOLD;
			break;
		case state_disc::belongs::NOT_NOW:
			out.is = whose::NOT_NOW;
			break;
		}
		return out;
	}

	bool finds(running_machine &machine, const owner &wanted) override
	{
		device_image_interface *const drive = drive_of(machine);
		return drive && state_disc::find(wanted, drive, images, index).is != state_disc::where::kind::NOWHERE;
	}

	bool bring_back(running_machine &machine, const owner &wanted, refusal &why) override
	{
		device_image_interface *const drive = drive_of(machine);
		if (!drive)
			return true;
		const state_disc::where found = state_disc::find(wanted, drive, images, index);
		switch (found.is)
		{
		case state_disc::where::kind::MOUNTED:
			return true;
		case state_disc::where::kind::EMPTY:
			drive->unload();
			ejected = true;
			host_log(RETRO_LOG_INFO, "Disc taken out: the state was saved with the drive empty\n");
			return true;
		case state_disc::where::kind::NOWHERE:
			why = found.refused;
			return false;
		case state_disc::where::kind::ENTRY:
		case state_disc::where::kind::PLACE:
			break;
		}
		// a disc the user added in an earlier session joins the list again
		// where the state says it lay; it leaves again when it cannot be mounted
		const bool added = found.is == state_disc::where::kind::PLACE;
		if (added)
			images.push_back(found.path);
		const unsigned entry = added ? count() - 1 : found.entry;
		auto take_back = [&] {
			if (!added || images.empty())
				return;
			images.pop_back();
			index = std::min(index, count());
		};
		// a copy: the mount may add to the list
		const std::string path = images[entry];
		// a recorded place may hold any byte: the screen's name and the log's
		const std::string leaf = owner_record::shown_name(path), logged = util::control_escaped(added ? std::string(util::core_filename_leaf(path)) : path);
		// checked as a mount checks it, before the drive is touched: a state
		// refused for its disc leaves the disc in the drive as it was
		// the drive's reason may name the whole path: the log keeps it, the
		// refusal (which the screen shows) names the file alone; a place the
		// state recorded is named by its file name alone
		auto unmountable = [&] (const std::string &reason, const std::string &shown) {
			host_log(RETRO_LOG_WARN, "Disc %s cannot be mounted: %s\n", logged.c_str(), util::control_escaped(reason).c_str());
			why.fate = fate::STAYS;
			why.kept_whole = true;
			why.why = util::string_format("its disc %s cannot be mounted: %s", leaf, shown.empty() ? reason : shown);
			take_back();
		};
		std::string reason, shown;
		if (state_disc::no_disc_file(path))
		{
			unmountable("it is no file", "");
			return false;
		}
		if (const std::error_condition err = drive->call_check(path, reason, shown))
		{
			unmountable(reason.empty() ? err.message() : reason, shown);
			return false;
		}
		std::string const before = drive->is_open() && drive->filename() ? std::string(drive->filename()) : std::string();
		if (drive->load(path) != image_load_result::OK)
		{
			unmountable(drive->error(), drive->error_shown());
			// only a disc that went out goes back in
			if (!before.empty() && !drive->is_open())
				drive->load(before);
			return false;
		}
		index = entry;
		ejected = false;
		if (added)
			host_log(RETRO_LOG_INFO, "Disc %s joins the disc list as disc %u: the state was saved with it, and it lies where the state says\n",
					util::control_escaped(util::core_filename_leaf(path)).c_str(), entry + 1);
		host_log(RETRO_LOG_INFO, "Disc %u of %u (%s) inserted: the state was saved with it\n", entry + 1, count(),
				util::control_escaped(util::core_filename_leaf(path)).c_str());
		return true;
	}

	bool checks_start_disc() const override { return host_checks_start; }
};

disc_list_host g_disc_list;

} // namespace

media_host &host_media()
{
	return g_disc_list;
}

namespace {

retro_disk_control_callback basic = {
	set_eject_state, get_eject_state, get_image_index, set_image_index,
	get_num_images, replace_image_index, add_image_index,
};

retro_disk_control_ext_callback extended = {
	set_eject_state, get_eject_state, get_image_index, set_image_index,
	get_num_images, replace_image_index, add_image_index,
	set_initial_image, get_image_path, get_image_label,
};

} // namespace

void register_interface()
{
	unsigned version = 0;
	if (environ_cb(RETRO_ENVIRONMENT_GET_DISK_CONTROL_INTERFACE_VERSION, &version) && version >= 1)
		if (environ_cb(RETRO_ENVIRONMENT_SET_DISK_CONTROL_EXT_INTERFACE, &extended))
			return;
	environ_cb(RETRO_ENVIRONMENT_SET_DISK_CONTROL_INTERFACE, &basic);
}

} // namespace disk_control
