// Save and load requests with their state file names, NVRAM files and the
// emulated date and time of the running machine.
#include "emu/machine/machine.h"

#include "emu/machine/device.h"
#include "emu/machine/driver_device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/nvram_interface.h"
#include "emu/machine/rtc_interface.h"
#include "emu/media/fileio.h"
#include "emu/media/image_interface.h"
#include "emu/media/media_host.h"
#include "emu/media/name_template.h"
#include "emu/state/owner_record.h"
#include "emu/sound/sound.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/files/core_file.h"
#include "util/files/file_replace.h"
#include "util/files/stream_filters.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <system_error>
#include <vector>

namespace {

// base name without extension of the image mounted in an image device, or empty
std::string image_basename(const device_image_interface &image)
{
	const char *const name = image.basename_noext();
	return name ? std::string(name) : std::string();
}

// The pop-up of a request served; `kept` follows it (what became of a
// refused slot).
void show_saveload_result(running_machine &machine, save_error result, bool loading, const char *opname, const char *pastname,
		const std::string &kept = std::string())
{
	std::string text;
	// a state the machine itself refused says why: its own reason is one the
	// user can act on (the other video standard, say)
	if (loading && result != STATERR_NONE && machine.save().refused_by_check())
		text = util::string_format("Error: Unable to %s state: %s.", opname, machine.save().refusal());
	else switch (result)
	{
	case STATERR_NONE:
		if (!(machine.system().flags & machine_flags::SUPPORTS_SAVE))
			text = util::string_format("State successfully %s.\nWarning: Save states are not officially supported for this machine.", pastname);
		else
			text = util::string_format("State successfully %s.", pastname);
		break;
	case STATERR_ILLEGAL_REGISTRATIONS:
		text = util::string_format("Error: Unable to %s state due to illegal registrations. See error.log for details.", opname);
		break;
	case STATERR_INVALID_HEADER:
		text = util::string_format("Error: Unable to %s state due to an invalid header. Make sure the save state is correct for this machine.", opname);
		break;
	case STATERR_READ_ERROR:
		text = util::string_format("Error: Unable to %s state due to a read error (file is likely corrupt).", opname);
		break;
	case STATERR_WRITE_ERROR:
		text = util::string_format("Error: Unable to %s state due to a write error. Verify there is enough disk space.", opname);
		break;
	default:
		text = util::string_format("Error: Unknown error during state %s.", pastname);
		break;
	}
	machine.popup_message("%s%s", text, kept);
}

std::string leaf_name(const std::string &path)
{
	return std::string(util::core_filename_leaf(path));
}

// `length` bytes of a file at `offset`: false when fewer are there, or
// when the file itself failed, whose error `unread` then holds (it says
// nothing of what the file holds).
bool read_whole_at(emu_file &file, std::uint64_t offset, void *buffer, std::uint32_t length, std::error_condition &unread)
{
	unread = file.seek(std::int64_t(offset), SEEK_SET);
	std::size_t got = 0;
	if (!unread)
		unread = file.core_file().read(buffer, length, got);
	return !unread && got == length;
}

// the slot at `path` is one the session may write again
void release_withheld(std::vector<withheld_slot> &slots, const std::string &path)
{
	std::erase_if(slots, [&path] (const withheld_slot &slot) { return slot.path == path; });
}

// Moves a refused slot to `home` (a slot name) when that is free, else to
// the first free name of "NAME.refused.sta", "NAME.refused-2.sta", ...:
// no kept file is written over. The new path, or empty with `why` set.
std::string move_refused_slot(const std::string &path, const std::string &home, std::string &why)
{
	const std::string leaf = leaf_name(path);
	// the home first, where there is one of another name
	if (!home.empty() && home + ".sta" != leaf)
	{
		const std::string kept = path.substr(0, path.size() - leaf.size()) + home + ".sta";
		if (!osd_stat(kept))
		{
			const std::error_condition err = osd_file::rename(path, kept);
			if (!err)
				return kept;
			why = err.message();
			return std::string();
		}
	}
	return util::keep_aside(path, "refused", &why);
}

// A copy of an NVRAM file, byte for byte, under the first free name of
// "NAME.newer", "NAME.newer-2", ..., so that neither a later copy nor the
// exit's write reaches it; a copy kept before with these saves serves again
// (a session that ended before its exit's write, or a file written since
// with the same saves and a later clock). The copy's path, or empty when
// none could be made, with why in `unkept` where a write or open said it.
std::string keep_nvram_copy(const std::string &path, const std::vector<std::uint8_t> &bytes, const device_nvram_interface &nvram,
		std::error_condition &unkept)
{
	// copies that differ only where a read takes nothing (a clock) hold the same saves
	std::vector<std::uint8_t> saves = bytes;
	nvram.nvram_clear_unread(saves);
	// beside the file itself: for a link, in the folder it leads to
	std::string beside;
	if ((unkept = util::write_target(path, beside)))
		return std::string();
	for (int n = 1; n <= util::ASIDE_NAMES; n++)
	{
		const std::string kept = util::aside_path(beside, "newer", n);
		if (const std::unique_ptr<osd::directory::entry> entry = osd_stat(kept))
		{
			if (entry->type != osd::directory::entry::entry_type::FILE || entry->size != bytes.size())
				continue;
			emu_file earlier(OPEN_FLAG_READ);
			std::vector<std::uint8_t> held(bytes.size());
			if (earlier.open(kept) || earlier.read(held.data(), std::uint32_t(held.size())) != held.size())
				continue;
			nvram.nvram_clear_unread(held);
			if (held == saves)
				return kept;
			continue;
		}
		emu_file copy(OPEN_FLAG_WRITE | OPEN_FLAG_CREATE);
		if ((unkept = copy.open(kept)))
			return std::string();
		// a write that fails shows at the commit with its reason, and no
		// copy is left
		const bool whole = copy.write(bytes.data(), std::uint32_t(bytes.size())) == bytes.size();
		if ((unkept = copy.commit()))
			return std::string();
		if (!whole)
		{
			osd_file::remove(kept);
			unkept = std::errc::io_error;
			return std::string();
		}
		return kept;
	}
	return std::string();
}

// A state file ends with the sound block, which no saved item holds: the
// streams' rings and ends, so that a loaded slot sounds on as a host state
// does. It follows the items' stream as a zlib stream of its own, then a
// footer: the magic, the block's length and the compressed length. Readers
// of the items never reach it; a file without it still loads.
constexpr char SOUND_TAIL_MAGIC[8] = { 'S', 'N', 'D', 'B', 'L', 'O', 'C', 'K' };
constexpr std::uint32_t SOUND_TAIL_FOOTER = 16;
constexpr int SOUND_TAIL_LEVEL = 6;
constexpr std::size_t SOUND_TAIL_CHUNK = 16384;

bool write_sound_tail(running_machine &machine, emu_file &file)
{
	if (!machine.has_sound())
		return true;
	std::vector<std::uint8_t> block(machine.sound().state_size());
	if (!machine.sound().write_state(block.data(), std::uint32_t(block.size())) || file.seek(0, SEEK_END))
		return false;
	const std::uint64_t start = file.tell();
	{
		util::core_file::ptr proxy;
		if (util::core_file::open_proxy(file.core_file(), proxy) || !proxy)
			return false;
		util::write_stream::ptr zlib = util::zlib_write(std::unique_ptr<util::write_stream>(std::move(proxy)), SOUND_TAIL_LEVEL, SOUND_TAIL_CHUNK);
		std::size_t written = 0;
		if (!zlib || zlib->write(block.data(), block.size(), written) || written != block.size() || zlib->finalize())
			return false;
	}
	if (file.seek(0, SEEK_END))
		return false;
	const std::uint64_t compressed = file.tell() - start;
	std::uint8_t footer[SOUND_TAIL_FOOTER];
	std::memcpy(footer, SOUND_TAIL_MAGIC, sizeof(SOUND_TAIL_MAGIC));
	for (int i = 0; i < 4; i++)
	{
		footer[8 + i] = std::uint8_t(block.size() >> (8 * i));
		footer[12 + i] = std::uint8_t(compressed >> (8 * i));
	}
	return compressed <= 0xffffffffu && file.write(footer, SOUND_TAIL_FOOTER) == SOUND_TAIL_FOOTER;
}

// The file's sound block, or an empty one when it has none of this graph's
// size or it cannot be read whole (to its stream's end, check value and all;
// `unread` holds the file's error where the file itself failed).
// `size` is where the block's footer ends: the file's size, or where its disc
// record starts.
std::vector<std::uint8_t> read_sound_tail(running_machine &machine, emu_file &file, std::uint64_t size, std::error_condition &unread)
{
	std::vector<std::uint8_t> block;
	if (!machine.has_sound())
		return block;
	const std::uint64_t length = machine.sound().state_size();
	std::uint8_t footer[SOUND_TAIL_FOOTER];
	if (size < save_manager::HEADER_SIZE + SOUND_TAIL_FOOTER || !read_whole_at(file, size - SOUND_TAIL_FOOTER, footer, SOUND_TAIL_FOOTER, unread)
			|| std::memcmp(footer, SOUND_TAIL_MAGIC, sizeof(SOUND_TAIL_MAGIC)))
		return block;
	std::uint32_t stored = 0, compressed = 0;
	for (int i = 0; i < 4; i++)
	{
		stored |= std::uint32_t(footer[8 + i]) << (8 * i);
		compressed |= std::uint32_t(footer[12 + i]) << (8 * i);
	}
	if (stored != length || compressed > size - save_manager::HEADER_SIZE - SOUND_TAIL_FOOTER)
		return block;
	unread = file.seek(std::int64_t(size - SOUND_TAIL_FOOTER - compressed), SEEK_SET);
	if (unread)
		return block;

	util::core_file::ptr proxy;
	if (util::core_file::open_proxy(file.core_file(), proxy) || !proxy)
		return block;
	util::read_stream::ptr zlib = util::zlib_read(std::unique_ptr<util::random_read>(std::move(proxy)), SOUND_TAIL_CHUNK);
	if (!zlib)
		return block;
	block.resize(std::size_t(length));
	std::size_t filled = 0;
	while (filled < block.size())
	{
		std::size_t got = 0;
		const std::error_condition err = zlib->read(block.data() + filled, block.size() - filled, got);
		if (err && util::zlib_read_target_failed(*zlib))
			unread = err;
		if (err || !got)
		{
			block.clear();
			return block;
		}
		filled += got;
	}
	// nothing may follow the block in its stream
	std::uint8_t more = 0;
	std::size_t extra = 0;
	const std::error_condition err = zlib->read(&more, 1, extra);
	if (err && util::zlib_read_target_failed(*zlib))
		unread = err;
	if (err || extra || !util::zlib_read_complete(*zlib))
		block.clear();
	return block;
}

// After the items: the sound block read before them, when the file has one.
// The items' reader leaves the file at the end of their stream, so anything
// behind it up to `end` (the disc record's start, or the file's end) is the
// block; a file of before the block ends there.
void load_sound_tail(running_machine &machine, emu_file &file, std::uint64_t end, const std::vector<std::uint8_t> &block)
{
	if (!machine.has_sound())
		return;
	const std::uint64_t items_end = file.tell();
	if (items_end >= end)
		return;
	// either way the sound goes on from the ends the post-load callbacks gave
	if (block.empty())
		osd_printf_warning("State file %s: its sound block cannot be read whole and was left out\n", file.fullpath());
	else if (!machine.sound().read_state(block.data(), std::uint32_t(block.size()), false))
		osd_printf_warning("State file %s: its sound block does not fit, the sound goes on without it\n", file.fullpath());
}

// A state file ends with what it belongs to (the game and the disc that was
// in the drive), when the host keeps a disc list (owner_record.h). A load
// brings that disc back before the state is applied; a file without the
// record (one of before it) loads with whatever disc is in.
bool write_disc_tail(running_machine &machine, emu_file &file)
{
	media_host *const host = machine.host_media();
	media_host::owner owner;
	if (!host || !host->current_owner(machine, owner))
		return true;
	const std::vector<std::uint8_t> record = owner_record::bytes_of(owner);
	const auto length = std::uint32_t(record.size());
	return !file.seek(0, SEEK_END) && file.write(record.data(), length) == length;
}

// The file's record, when it has one; `end` becomes where the record starts
// (the file's size without one). A damaged record of before the game is
// left out with a warning: the state then loads as one of before the
// record; a damaged record of the game is one (`damaged` says how), whose
// state the disc check refuses. Where the file itself failed, `unread`
// holds its error: the file could not be read.
bool read_disc_tail(emu_file &file, media_host::owner &owner, std::uint64_t &end, std::error_condition &unread, std::string &damaged)
{
	end = file.size();
	damaged.clear();
	// an archive's member is read when first asked for
	unread = file.seek(0, SEEK_SET);
	if (unread)
		return false;
	const owner_record::reading record = owner_record::read(file.core_file(), file.size(), save_manager::HEADER_SIZE);
	end = record.start;
	if (record.what == owner_record::found::RECORD)
	{
		owner = record.owner;
		return true;
	}
	if (record.what == owner_record::found::UNREAD)
	{
		unread = record.error;
		return false;
	}
	if (record.what == owner_record::found::DAMAGED && record.of_game)
	{
		damaged = record.why;
		return true;
	}
	if (record.what != owner_record::found::NONE)
		osd_printf_warning("State file %s: %s and was left out\n", file.fullpath(), record.why);
	return false;
}

// The tag of the name a slot waiting for its disc is kept under: the disc's
// file name, in letters any folder takes.
std::string waiting_tag(const std::string &disc)
{
	std::string name = disc.substr(0, 64);
	for (char &c : name)
		if (!std::isalnum(std::uint8_t(c)) && !std::strchr(" ._-()+,", c))
			c = '_';
	return "waits-for-" + (name.empty() ? std::string("its-disc") : name);
}

} // anonymous namespace


//**************************************************************************
//  state requests
//**************************************************************************

void running_machine::schedule_save(std::string &&filename)
{
	serve_held_resume();
	set_saveload_filename(std::move(filename));
	m_saveload_schedule = saveload_schedule::SAVE;
	m_saveload_schedule_time = m_scheduler.time();
	resume();
}

void running_machine::schedule_load(std::string &&filename)
{
	serve_held_resume();
	set_saveload_filename(std::move(filename));
	m_saveload_schedule = saveload_schedule::LOAD;
	m_saveload_schedule_time = m_scheduler.time();
	resume();
}

void running_machine::immediate_save(const char *filename)
{
	serve_held_resume();
	set_saveload_filename(std::string(filename ? filename : ""));
	m_saveload_schedule = saveload_schedule::SAVE;
	m_saveload_schedule_time = m_scheduler.time();
	// inside a slice the machine is not whole: the frame loop serves it next
	if (!m_scheduler.inside_slice())
		handle_saveload();
}

void running_machine::immediate_load(const char *filename)
{
	serve_held_resume();
	set_saveload_filename(std::string(filename ? filename : ""));
	m_saveload_schedule = saveload_schedule::LOAD;
	m_saveload_schedule_time = m_scheduler.time();
	// inside a slice the machine is not whole: the frame loop serves it next
	if (!m_scheduler.inside_slice())
		handle_saveload();
}

void running_machine::serve_held_resume()
{
	if (!m_resume_held)
		return;
	m_resume_held = false;
	// still the start's own: nothing asked for another since
	if (m_resume_load && !m_scheduler.inside_slice())
		handle_saveload();
	m_start_notes_open = false;
}

void running_machine::expect_state_disc(const media_host::owner *owner)
{
	m_state_disc_pending = owner && host_media();
	m_state_record_damaged.clear();
	if (m_state_disc_pending)
		m_state_disc = *owner;
}

void running_machine::disc_mounted()
{
	// a mount of a load's own, or while a request waits, is not the user's
	if (m_waiting.path.empty() || m_bringing_back || m_saveload_schedule != saveload_schedule::NONE)
		return;
	media_host *const host = host_media();
	if (!host || !host->finds(*this, m_waiting.owner))
		return;
	osd_printf_info("State file %s resumes: its disc %s is in\n", m_waiting.path, util::control_escaped(m_waiting.owner.disc.name));
	std::string path = m_waiting.path;
	schedule_load(std::move(path));
}

void running_machine::waiting_slot_resumed(const std::string &path)
{
	m_waiting = waiting_slot();
	// the auto slot's again, where nothing else took its name
	const std::string home = auto_slot_path();
	if (home.empty() || home == path || osd_stat(home))
		return;
	if (const std::error_condition err = osd_file::rename(path, home))
		osd_printf_warning("State file %s resumed and stays under its name: it could not be renamed %s (%s)\n", path, home, err.message());
}

std::string running_machine::take_back_waiting_slot()
{
	media_host *const host = host_media();
	const std::string home = auto_slot_path();
	if (!host || home.empty() || !util::core_filename_ends_with(home, ".sta"))
		return std::string();
	const std::string leaf = leaf_name(home);
	const std::string folder = home.substr(0, home.size() - leaf.size());
	const std::string prefix = leaf.substr(0, leaf.size() - 4) + ".waits-for-";
	std::vector<std::string> names;
	if (const osd::directory::ptr dir = osd::directory::open(folder.empty() ? std::string(".") : folder))
		while (const osd::directory::entry *const e = dir->read())
			if (e->type == osd::directory::entry::entry_type::FILE && e->name && std::string_view(e->name).starts_with(prefix)
					&& util::core_filename_ends_with(e->name, ".sta"))
				names.emplace_back(e->name);
	std::sort(names.begin(), names.end());
	for (const std::string &name : names)
	{
		const std::string waiting = folder + name;
		util::core_file::ptr file;
		std::uint64_t size = 0;
		if (util::core_file::open(waiting, OPEN_FLAG_READ, file) || !file || file->length(size))
			continue;
		const owner_record::reading record = owner_record::read(*file, size, save_manager::HEADER_SIZE);
		file.reset();
		if (record.what != owner_record::found::RECORD || !host->finds(*this, record.owner))
			continue;
		// the slot in its place moves aside: nothing of the user's goes
		std::string note;
		if (osd_stat(home))
		{
			std::string why;
			const std::string kept = util::keep_aside(home, "kept", &why);
			if (kept.empty())
			{
				osd_printf_error("State file %s waits on for its disc: %s cannot be moved aside (%s)\n", waiting, home, why);
				return std::string();
			}
			osd_printf_info("State file %s is kept as %s: the state that waited for its disc resumes\n", home, kept);
			note = util::string_format("\n%s is kept as %s.", leaf, leaf_name(kept));
		}
		if (const std::error_condition err = osd_file::rename(waiting, home))
		{
			osd_printf_error("State file %s waits on for its disc: it could not be renamed %s (%s)\n", waiting, home, err.message());
			return note;
		}
		osd_printf_info("State file %s resumes as %s: its disc %s is back\n", waiting, home, util::control_escaped(record.owner.disc.name));
		return util::string_format("\n%s resumes: its disc %s is back.", name, record.owner.disc.name) + note;
	}
	return std::string();
}

void running_machine::set_saveload_filename(std::string &&filename)
{
	// a new request replaces the old one, its fallback too
	m_saveload_fallback.clear();
	// and the start's own is the start's no more
	m_resume_load = false;
	m_saveload_pending_file = compose_saveload_filename(std::move(filename), &m_saveload_searchpath);
}

std::string running_machine::compose_saveload_filename(std::string &&filename, const char **searchpath)
{
	if (osd_is_absolute_path(filename))
	{
		if (searchpath)
			*searchpath = nullptr;
		return std::move(filename);
	}
	if (searchpath)
		*searchpath = options().value("state_directory");
	return util::string_format("%s%s%s.sta", get_statename(options().value("statename")), "/", filename);
}

std::string running_machine::get_statename(const char *option) const
{
	std::string result((option && *option) ? option : "%g");

	// whatever follows the last dot goes
	const std::size_t dot = result.rfind('.');
	if (dot != std::string::npos)
		result.erase(dot);

	const std::size_t marker = result.find("%d_");
	if (marker != std::string::npos)
	{
		bool found = false;
		if (result.find("%d_", marker + 3) == std::string::npos)
		{
			std::size_t end = marker + 3;
			while (end < result.size() && (std::islower(std::uint8_t(result[end])) || std::isdigit(std::uint8_t(result[end]))))
				end++;
			const std::string devname = result.substr(marker + 3, end - marker - 3);
			for (device_image_interface &image : image_interface_enumerator(root_device()))
			{
				const std::string base = image_basename(image);
				if (!devname.empty() && image.brief_instance_name() == devname && !base.empty())
				{
					// at the marker only: the name may stand elsewhere too ("%g" of a device "g")
					result.replace(marker, end - marker, base);
					found = true;
					break;
				}
			}
		}
		if (!found)
			result = "%g";
	}

	emu::replace_all(result, "%g", m_basename);
	return result;
}

void running_machine::handle_saveload()
{
	if (!m_saveload_pending_file.empty())
	{
		const bool loading = (m_saveload_schedule == saveload_schedule::LOAD);
		const char *const opname = loading ? "load" : "save";
		const char *const pastname = loading ? "loaded" : "saved";
		const bool resuming = loading && m_resume_load;

		if (!m_scheduler.can_save())
		{
			const attotime now = m_scheduler.time();
			if (!now.is_never() && !((now - m_saveload_schedule_time) > attotime::from_seconds(1)))
				return; // wait for the anonymous timers to fire
			popup_message("Unable to %s due to pending anonymous timers. See error.log for details.", opname);
			osd_printf_error_popped(util::string_format("State file %s was not %s: timers stayed pending", leaf_name(m_saveload_pending_file), pastname),
					"State file %s was not %s: anonymous timers stayed pending for a second\n", m_saveload_pending_file, pastname);
			m_last_saveload_result = loading ? STATERR_READ_ERROR : STATERR_WRITE_ERROR;
		}
		else
		{
			// the auto slot's state that waited for its disc, now back, resumes
			std::string waiting_note;
			if (resuming && m_saveload_pending_file == compose_saveload_filename(auto_slot_name()))
				waiting_note = take_back_waiting_slot();
			// a save goes to a temporary file that replaces the slot only once complete
			emu_file file(m_saveload_searchpath ? m_saveload_searchpath : "",
					loading ? OPEN_FLAG_READ : (OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS));
			std::error_condition filerr = file.open(m_saveload_pending_file);
			if (loading && filerr == std::errc::no_such_file_or_directory && !m_saveload_fallback.empty())
			{
				std::string fallback = std::move(m_saveload_fallback);
				set_saveload_filename(std::move(fallback));
				filerr = file.open(m_saveload_pending_file);
			}
			// where it was looked for or made, for the log
			const std::string path = file.fullpath().empty() ? m_saveload_pending_file : file.fullpath();
			const withheld_slot *const withheld = (!filerr && !loading) ? find_withheld(path) : nullptr;
			if (filerr)
			{
				if (loading && filerr == std::errc::no_such_file_or_directory)
				{
					// a start that finds no slot (a fresh profile) starts
					// from power-on: nothing is wrong
					if (resuming)
						osd_printf_info("State file %s is not there: the machine starts from power-on\n", path);
					else
						popup_message("Error: No savestate file to load.");
					m_last_saveload_result = STATERR_NOT_FOUND;
				}
				else if (loading)
					hold_unread_slot(path, filerr, true);
				else
				{
					popup_message("Error: Failed to open file for save operation.\n%s could not be written (%s).", leaf_name(path), filerr.message());
					osd_printf_error_popped(util::string_format("State file %s cannot be opened for writing (%s)", leaf_name(path), filerr.message()),
							"State file %s cannot be opened for writing: %s\n", path, filerr.message());
					m_last_saveload_result = STATERR_WRITE_ERROR;
				}
			}
			else if (withheld)
			{
				// only the temporary file goes
				file.remove_on_close();
				file.close();
				popup_message("Error: %s; this session does not save over it.", withheld->shown);
				osd_printf_error_popped(util::string_format("State save left out: this session does not save over %s", leaf_name(path)),
						"State save left out: %s\n", withheld->logged);
				m_last_saveload_result = STATERR_WRITE_ERROR;
			}
			else
			{
				save_error result;
				std::string kept_note;
				bool quiet = false;
				if (loading)
				{
					// the disc comes back once every check took the state,
					// right before it is applied (check_state_disc)
					std::uint64_t data_end = 0;
					std::error_condition unread;
					m_state_disc_pending = read_disc_tail(file, m_state_disc, data_end, unread, m_state_record_damaged) && host_media();
					// the sound block too is read before anything is applied:
					// a slot is loaded whole or not at all
					std::vector<std::uint8_t> sound;
					if (!unread)
						sound = read_sound_tail(*this, file, data_end, unread);
					if (unread)
						result = STATERR_READ_ERROR;
					else
					{
						result = m_save.read_file(file, [&] {
							file.close();
							save_manager::refusal_note note = keep_refused_slot(path, kept_note, resuming);
							quiet = note.quiet;
							return note;
						});
						unread = m_save.read_failure();
					}
					m_state_disc_pending = false;
					m_state_record_damaged.clear();
					if (unread)
					{
						// what it holds is as good as ever: a later start reads it again
						hold_unread_slot(path, unread, false);
						quiet = true;
					}
					if (result == STATERR_NONE)
					{
						load_sound_tail(*this, file, data_end, sound);
						// a slot read whole (one that would not open before, another
						// game's that its disc brought back) is this session's now
						release_withheld(withheld_slots(), path);
						if (!m_waiting.path.empty() && path == m_waiting.path)
							waiting_slot_resumed(path);
						kept_note += waiting_note;
					}
					if (result == STATERR_NONE && resuming)
						kept_note += keep_newer_nvram("the resumed state " + path);
				}
				else
				{
					result = m_save.write_file(file);
					if (result == STATERR_NONE && (!write_sound_tail(*this, file) || !write_disc_tail(*this, file)))
						result = STATERR_WRITE_ERROR;
					if (result != STATERR_NONE)
						file.remove_on_close();
					if (file.commit() && result == STATERR_NONE)
						result = STATERR_WRITE_ERROR;
				}
				if (!loading && result != STATERR_NONE)
					osd_printf_error_popped(util::string_format("State file %s could not be written (error %d): it keeps what it held", leaf_name(path), int(result)),
							"State file %s could not be written (error %d); the slot keeps what it held\n", path, int(result));
				if (!quiet)
					show_saveload_result(*this, result, loading, opname, pastname, kept_note);
				else if (resuming && !m_save.read_failure() && !m_save.refusal_passed_over().empty())
					popup_message("The game was not resumed from %s: %s.%s", leaf_name(path), m_save.refusal_passed_over(), kept_note);
				m_last_saveload_result = result;
			}
		}
	}

	m_saveload_pending_file.clear();
	m_saveload_fallback.clear();
	m_saveload_searchpath = nullptr;
	m_saveload_schedule = saveload_schedule::NONE;
	m_resume_load = false;
}

void running_machine::hold_unread_slot(const std::string &path, const std::error_condition &err, bool at_open)
{
	// there but not read whole, as failed as its open: nothing of this session goes over it
	const std::string why = util::string_format(" could not be read (%s)", err.message());
	if (!find_withheld(path))
		withheld_slots().push_back(withheld_slot{ path, path + why, leaf_name(path) + why, true });
	popup_message("Error: %s.\n%s%s: this session does not save over it.",
			at_open ? "Failed to open file for load operation" : "Unable to load state due to a read error", leaf_name(path), why);
	const std::string shown = util::string_format("State file %s cannot be read (%s): this session does not save over it", leaf_name(path), err.message());
	if (at_open)
		osd_printf_error_popped(shown, "State file %s cannot be opened for reading: %s; this session does not save over it\n", path, err.message());
	else
		osd_printf_error_popped(shown, "State file %s could not be read whole: %s; this session does not save over it\n", path, err.message());
	m_last_saveload_result = STATERR_READ_ERROR;
}

save_error running_machine::check_state_disc(const save_manager::incoming_state &state)
{
	if (!m_state_disc_pending)
		return STATERR_NONE;
	m_state_disc_pending = false;
	// what a state belongs to is its guard: a damaged record of it refuses it
	if (!m_state_record_damaged.empty())
	{
		const std::string why = std::move(m_state_record_damaged);
		m_state_record_damaged.clear();
		return state.refuse(STATERR_INVALID_HEADER, "%s", why);
	}
	media_host *const host = host_media();
	media_host::refusal refused;
	if (!host)
		return STATERR_NONE;
	m_bringing_back = true;
	const bool back = host->bring_back(*this, m_state_disc, refused);
	m_bringing_back = false;
	if (back)
		return STATERR_NONE;
	switch (refused.fate)
	{
	case media_host::fate::WAITS:
		// this game's: it waits aside for its disc, and the session saves
		return state.refuse_waiting(waiting_tag(refused.waits_for), STATERR_INVALID_HEADER, "%s", refused.why);
	case media_host::fate::ASIDE:
		return state.refuse(STATERR_INVALID_HEADER, "%s", refused.why);
	case media_host::fate::STAYS:
		break;
	}
	// another game's, or its disc cannot be read now: the slot is sound
	return state.refuse_keeping(STATERR_INVALID_HEADER, "%s", refused.why);
}

// A refused slot stays where it is, unless this session would write over
// it: its auto slot, which moves aside when it is damaged or of another
// layout or configuration, and stays when it is sound but another game's.
// One that stays or cannot move aside is written over by nothing in this
// session. A slot inside an archive is one no save writes over. At a
// start, another configuration's slot left for it (or moved to its own
// name) is no fault: an information line, nothing on screen.
save_manager::refusal_note running_machine::keep_refused_slot(const std::string &path, std::string &popup, bool resuming)
{
	const std::string leaf = leaf_name(path);
	const std::unique_ptr<osd::directory::entry> entry = osd_stat(path);
	const bool another_configuration = resuming && m_save.refusal_slot() == refused_slot::MOVES_ASIDE && !m_save.refusal_home().empty();
	if (path != auto_slot_path() || !entry || entry->type != osd::directory::entry::entry_type::FILE)
	{
		popup = util::string_format("\n%s stays as it is.", leaf);
		return { "; it stays as it is", another_configuration };
	}

	// what it does, said after its name; why, where the session's own
	// lines say that it writes nothing over it
	std::string fate, because;
	if (m_save.refusal_slot() == refused_slot::STAYS)
	{
		fate = "stays as it is";
		because = ": " + m_save.refusal();
	}
	else if (m_save.refusal_slot() == refused_slot::WAITS)
	{
		// kept whole for its disc; the session saves its own in its place
		std::string why;
		const std::string kept = util::keep_aside(path, m_save.refusal_home(), &why);
		if (!kept.empty())
		{
			release_withheld(withheld_slots(), path);
			m_waiting = waiting_slot{ kept, m_state_disc };
			popup = util::string_format("\n%s is kept as %s until its disc is back.", leaf, leaf_name(kept));
			return { "; it is kept as " + kept + ", which resumes once its disc is back" };
		}
		fate = "could not be kept aside (" + why + ")";
	}
	else
	{
		std::string why;
		const std::string kept = move_refused_slot(path, m_save.refusal_home(), why);
		if (!kept.empty())
		{
			// moved at last (by a hard reset's new machine, say): the slot is free again
			release_withheld(withheld_slots(), path);
			popup = util::string_format("\n%s is kept as %s.", leaf, leaf_name(kept));
			const bool home = another_configuration && leaf_name(kept) == m_save.refusal_home() + ".sta";
			return { "; it is kept as " + kept, home };
		}
		fate = "could not be moved aside (" + why + ")";
	}
	if (!find_withheld(path))
		withheld_slots().push_back(withheld_slot{ path, path + " was refused and " + fate + because, leaf + " was refused and " + fate + because });
	popup = util::string_format("\n%s %s: this session does not save over it.", leaf, fate);
	return { "; it " + fate + ", so this session does not save over it" };
}

const withheld_slot *running_machine::find_withheld(const std::string &path) const
{
	const std::vector<withheld_slot> &slots = m_manager ? m_manager->withheld_slots() : m_withheld_slots;
	for (const withheld_slot &slot : slots)
		if (slot.path == path)
			return &slot;
	return nullptr;
}

std::string running_machine::auto_slot_name() const
{
	const driver_device *const driver = dynamic_cast<const driver_device *>(&root_device());
	return driver ? driver->auto_slot_name() : std::string("auto");
}

std::string running_machine::auto_slot_path()
{
	const char *searchpath = nullptr;
	const std::string name = compose_saveload_filename(auto_slot_name(), &searchpath);
	// where a save opens it: the first folder of the search path
	path_iterator folders(searchpath ? searchpath : "");
	std::string path;
	folders.next(path, name.c_str());
	return path;
}

void running_machine::schedule_auto_load()
{
	schedule_load(auto_slot_name());
	// the slot older builds gave this configuration
	if (const driver_device *const driver = dynamic_cast<const driver_device *>(&root_device()))
		m_saveload_fallback = driver->earlier_auto_slot_name();
}

const withheld_slot *running_machine::auto_slot_withheld()
{
	return find_withheld(auto_slot_path());
}

void running_machine::request_rewind(rewind_request request)
{
	if (m_in_frame_loop || m_scheduler.inside_slice())
	{
		m_rewind_requests.push_back(request);
		return;
	}
	rewinder &rewind = *m_save.rewind();
	if (request == rewind_request::CAPTURE)
		rewind.capture();
	else if (request == rewind_request::STEP)
		rewind.step();
	else
		rewind.invalidate();
}

void running_machine::rewind_capture()
{
	request_rewind(rewind_request::CAPTURE);
}

void running_machine::rewind_step()
{
	request_rewind(rewind_request::STEP);
}

void running_machine::rewind_invalidate()
{
	request_rewind(rewind_request::INVALIDATE);
}

bool running_machine::serve_rewind_requests()
{
	rewinder &rewind = *m_save.rewind();
	bool loaded = false;
	// by index: a request served may append another
	for (std::size_t i = 0; i < m_rewind_requests.size(); i++)
	{
		const rewind_request request = m_rewind_requests[i];
		if (request == rewind_request::CAPTURE)
			rewind.capture();
		else if (request == rewind_request::STEP)
			loaded = rewind.step() || loaded;
		else
			rewind.invalidate();
	}
	m_rewind_requests.clear();
	return loaded;
}


//**************************************************************************
//  NVRAM
//**************************************************************************

std::uint8_t running_machine::running_bios() const
{
	// a machine whose ROMs are not loaded yet runs the one selected
	return m_romload ? m_running_bios : root_device().system_bios();
}

std::string running_machine::bios_suffix(std::uint8_t bios) const
{
	if (bios == 0 || bios == root_device().default_bios())
		return std::string();
	return util::string_format("_%d", bios - 1);
}

std::string running_machine::shared_nvram_filename(device_t &device) const
{
	std::string result = m_basename;

	const device_t &root = root_device();
	result.append(bios_suffix(running_bios()));

	if (&device != &root)
	{
		for (device_t *dev = &device; dev && dev != &root; dev = dev->owner())
		{
			device_image_interface *image = nullptr;
			if (dev->interface(image))
			{
				const std::string base = image_basename(*image);
				if (!base.empty())
					result.append("/").append(base);
				break;
			}
		}
		std::string tag(device.tag());
		tag.erase(0, 1);
		for (char &c : tag)
			if (c == ':')
				c = '_';
		result.append("/").append(tag);
	}
	return result;
}

std::string running_machine::nvram_filename(device_t &device) const
{
	const driver_device *const driver = dynamic_cast<const driver_device *>(&root_device());
	return shared_nvram_filename(device) + (driver ? driver->nvram_suffix() : std::string());
}

void running_machine::hold_nvram(const device_t &device)
{
	if (!nvram_held(device))
		m_nvram_held.push_back(&device);
}

bool running_machine::nvram_held(const device_t &device) const
{
	return std::find(m_nvram_held.begin(), m_nvram_held.end(), &device) != m_nvram_held.end();
}

void running_machine::nvram_load()
{
	for (device_nvram_interface &nvram : nvram_interface_enumerator(root_device()))
	{
		const std::string name = nvram_filename(nvram.device());
		const std::string shared = shared_nvram_filename(nvram.device());
		emu_file file(options().value("nvram_directory"), OPEN_FLAG_READ);
		std::error_condition err = file.open(name);
		// a configuration's first start goes on from the saves older builds kept
		if (err == std::errc::no_such_file_or_directory && shared != name)
			err = file.open(shared);
		// read whole first: a file read in part is not the user's contents
		if (!err)
			err = file.load_whole();
		if (!err)
		{
			nvram.nvram_load(file);
			file.close();
			continue;
		}
		nvram.nvram_reset();
		// Its own file is not written either where the shared one could not
		// be read, so that a later start reads that one again.
		if (err != std::errc::no_such_file_or_directory)
			hold_unreadable_nvram(nvram.device(), file.fullpath().empty() ? name : file.fullpath(), err,
					"the machine starts without it");
	}
}

void running_machine::hold_unreadable_nvram(const device_t &device, const std::string &path, const std::error_condition &err,
		const char *fate, bool noted)
{
	// there, but not to be read: the user's saves stay in it
	hold_nvram(device);
	const char *const format = "NVRAM file %s cannot be read (%s): %s, and this session does not write over it\n";
	// on screen what became of the machine's NVRAM; that the file stays
	// the user's is the log's
	const std::string shown = util::string_format("NVRAM file %s cannot be read (%s): %s", leaf_name(path), err.message(), fate);
	if (noted)
		osd_printf_error_popped(shown, format, path, err.message(), fate);
	else
		osd_printf_error_shown(shown, format, path, err.message(), fate);
}

std::string running_machine::keep_newer_nvram(const std::string &resumed)
{
	std::string note;
	for (device_nvram_interface &nvram : nvram_interface_enumerator(root_device()))
	{
		// one the exit leaves as it is needs no copy
		if (!nvram.nvram_can_save() || nvram_held(nvram.device()))
			continue;
		emu_file file(options().value("nvram_directory"), OPEN_FLAG_READ);
		const std::string name = nvram_filename(nvram.device());
		const std::error_condition err = file.open(name);
		if (err == std::errc::no_such_file_or_directory)
			continue;
		const std::string path = file.fullpath().empty() ? name : file.fullpath();
		if (err)
		{
			// no telling whether the resumed machine's would roll it back
			hold_unreadable_nvram(nvram.device(), path, err, "it cannot be compared with the resumed state", true);
			note += util::string_format("\nNVRAM file %s cannot be read: the exit leaves it as it is.", leaf_name(path));
			continue;
		}
		std::vector<std::uint8_t> stored;
		bool read = file.size() < 0x10000000;
		std::error_condition unread;
		if (read)
		{
			const std::uint64_t size = file.size();
			stored.resize(std::size_t(size));
			read = read_whole_at(file, 0, stored.data(), std::uint32_t(size), unread);
		}
		file.close();
		if (unread)
		{
			// as one that would not open: it cannot be compared
			hold_unreadable_nvram(nvram.device(), path, unread, "it cannot be compared with the resumed state", true);
			note += util::string_format("\nNVRAM file %s cannot be read: the exit leaves it as it is.", leaf_name(path));
			continue;
		}

		// what the exit would write over it, from the resumed machine
		std::vector<std::uint8_t> written;
		emu_file out(OPEN_FLAG_READ | OPEN_FLAG_WRITE);
		if (read && !out.open_vector(written))
		{
			nvram.nvram_save(out);
			out.close();
			std::vector<std::uint8_t> held = stored;
			nvram.nvram_clear_unread(held);
			nvram.nvram_clear_unread(written);
			if (written == held)
				continue;
		}

		std::error_condition unkept;
		const std::string kept = read ? keep_nvram_copy(path, stored, nvram, unkept) : std::string();
		if (!kept.empty())
		{
			osd_printf_warning("NVRAM file %s differs from %s, whose machine writes its own at exit: the file is kept as %s\n",
					path, resumed, kept);
			note += util::string_format("\nNVRAM file %s differs from this state's: it is kept as %s.", leaf_name(path), leaf_name(kept));
		}
		else
		{
			// the load's message says it on screen, with the file's name alone
			const std::string because = unkept ? util::string_format(" (%s)", unkept.message()) : std::string();
			const std::string shown = util::string_format("NVRAM file %s is left as it is: it differs from this state's and cannot be kept aside%s.",
					leaf_name(path), because);
			osd_printf_error_popped(shown, "NVRAM file %s differs from %s and cannot be kept aside%s: the exit leaves the file as it is\n",
					path, resumed, because);
			note += "\n" + shown;
			hold_nvram(nvram.device());
		}
	}
	return note;
}

std::string running_machine::host_state_resumed()
{
	const std::string note = keep_newer_nvram("the state the host loaded at start");
	return note.empty() ? note : note.substr(1);
}

void running_machine::nvram_save()
{
	for (device_nvram_interface &nvram : nvram_interface_enumerator(root_device()))
	{
		if (!nvram.nvram_can_save())
			continue;
		// a file the session may not write over stays the user's
		if (nvram_held(nvram.device()))
			continue;
		// the previous file stays until the new contents are complete
		const std::string name = nvram_filename(nvram.device());
		emu_file file(options().value("nvram_directory"), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
		std::error_condition err = file.open(name);
		const std::string path = file.fullpath().empty() ? name : file.fullpath();
		if (!err)
		{
			nvram.nvram_save(file);
			err = file.commit();
		}
		// the session's saves are lost: the user must hear of it, on the
		// next machine's screen too (a hard reset's)
		if (err)
		{
			const char *const format = "NVRAM file %s could not be written (%s): it keeps what it held before this session\n";
			// what was lost first: the screen has room for one short line
			const std::string shown = util::string_format("Saves lost: NVRAM file %s could not be written (%s)", leaf_name(path), err.message());
			osd_printf_error_shown(shown, format, path, err.message());
			if (m_manager)
				m_manager->carried_notices().push_back(shown);
		}
	}
}


//**************************************************************************
//  emulated date and time
//**************************************************************************

void running_machine::set_rtc_datetime(const system_time &systime)
{
	for (device_rtc_interface &rtc : rtc_interface_enumerator(root_device()))
		if (rtc.has_battery())
			rtc.set_current_time(systime);
}

void running_machine::base_datetime(system_time &systime)
{
	systime.set(std::int64_t(m_base_time));
}

void running_machine::current_datetime(system_time &systime)
{
	const attotime now = m_scheduler.time();
	systime.set(std::int64_t(m_base_time) + (now.is_never() ? 0 : std::int64_t(now.seconds())));
}
