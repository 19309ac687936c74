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
#include "emu/media/romentry.h"
#include "emu/state/owner_record.h"
#include "emu/sound/sound.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/files/core_file.h"
#include "util/files/file_replace.h"
#include "util/files/stream_filters.h"

#include <algorithm>
#include <chrono>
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
		std::unique_ptr<osd::directory::entry> entry;
		if (osd_stat(kept, entry) == std::errc::no_such_file_or_directory)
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

// A copy of an NVRAM file, byte for byte, so that neither a later copy nor
// the exit's write reaches it. Of a game that is told (`tag`), under
// "NAME.TAG": a newer copy kept at a resume of the same game replaces the
// older, so that they stay few. Else, and where that name cannot be
// looked at or is no file, under the first free name of "NAME.newer",
// "NAME.newer-2", ... A copy kept before with these saves serves again (a
// session that ended before its exit's write, or a file written since with
// the same saves and a later clock). The copy's path, or empty when none
// could be made, with why in `unkept` where a write or open said it.
std::string keep_nvram_copy(const std::string &path, const std::vector<std::uint8_t> &bytes, const device_nvram_interface &nvram,
		const std::string &tag, std::error_condition &unkept)
{
	// copies that differ only where a read takes nothing (a clock) hold the same saves
	std::vector<std::uint8_t> saves = bytes;
	nvram.nvram_clear_unread(saves);
	// beside the file itself: for a link, in the folder it leads to
	std::string beside;
	if ((unkept = util::write_target(path, beside)))
		return std::string();
	auto holds_these_saves = [&] (const std::string &kept, const osd::directory::entry &entry) {
		if (entry.size != bytes.size())
			return false;
		emu_file earlier(OPEN_FLAG_READ);
		std::vector<std::uint8_t> held(bytes.size());
		if (earlier.open(kept) || earlier.read(held.data(), std::uint32_t(held.size())) != held.size())
			return false;
		nvram.nvram_clear_unread(held);
		return held == saves;
	};
	auto write_copy = [&] (const std::string &kept) {
		emu_file copy(OPEN_FLAG_WRITE | OPEN_FLAG_CREATE);
		if ((unkept = copy.open(kept)))
			return false;
		// a write that fails leaves the copy's earlier file as it was, and
		// says why as the file layer was told
		const bool whole = copy.write(bytes.data(), std::uint32_t(bytes.size())) == bytes.size();
		if (!whole)
		{
			unkept = copy.write_failure();
			copy.remove_on_close();
			copy.commit();
			unkept = osd_failure(unkept);
			return false;
		}
		return !(unkept = copy.commit());
	};
	if (!tag.empty())
	{
		const std::string kept = util::aside_path(beside, tag, 1);
		std::unique_ptr<osd::directory::entry> entry;
		const std::error_condition look = osd_stat(kept, entry);
		if (look == std::errc::no_such_file_or_directory || (!look && entry->type == osd::directory::entry::entry_type::FILE))
		{
			if (!look && holds_these_saves(kept, *entry))
				return kept;
			return write_copy(kept) ? kept : std::string();
		}
	}
	for (int n = 1; n <= util::ASIDE_NAMES; n++)
	{
		const std::string kept = util::aside_path(beside, "newer", n);
		std::unique_ptr<osd::directory::entry> entry;
		const std::error_condition look = osd_stat(kept, entry);
		// a name that cannot be looked at may hold a copy: never written over
		if (look && look != std::errc::no_such_file_or_directory)
			continue;
		if (!look)
		{
			if (entry->type == osd::directory::entry::entry_type::FILE && holds_these_saves(kept, *entry))
				return kept;
			continue;
		}
		return write_copy(kept) ? kept : std::string();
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

// What failed: the file's own reason, as the file layer tells it where a
// count came short with none.
std::error_condition write_failed(std::error_condition err)
{
	return osd_failure(err);
}

// Writes all `length` bytes at the file's end.
std::error_condition append_whole(emu_file &file, const void *data, std::size_t length)
{
	if (const std::error_condition err = file.seek(0, SEEK_END))
		return err;
	std::size_t written = 0;
	const std::error_condition err = file.core_file().write(data, length, written);
	return (err || written != length) ? write_failed(err) : std::error_condition();
}

std::error_condition write_sound_tail(running_machine &machine, emu_file &file)
{
	if (!machine.has_sound())
		return std::error_condition();
	std::vector<std::uint8_t> block(machine.sound().state_size());
	if (!machine.sound().write_state(block.data(), std::uint32_t(block.size())))
		return std::make_error_condition(std::errc::invalid_argument);
	if (const std::error_condition err = file.seek(0, SEEK_END))
		return err;
	const std::uint64_t start = file.tell();
	{
		util::core_file::ptr proxy;
		if (const std::error_condition err = util::core_file::open_proxy(file.core_file(), proxy); err || !proxy)
			return write_failed(err);
		util::write_stream::ptr zlib = util::zlib_write(std::unique_ptr<util::write_stream>(std::move(proxy)), SOUND_TAIL_LEVEL, SOUND_TAIL_CHUNK);
		if (!zlib)
			return std::make_error_condition(std::errc::not_enough_memory);
		std::size_t written = 0;
		if (const std::error_condition err = zlib->write(block.data(), block.size(), written); err || written != block.size())
			return write_failed(err);
		if (const std::error_condition err = zlib->finalize())
			return err;
	}
	if (const std::error_condition err = file.seek(0, SEEK_END))
		return err;
	const std::uint64_t compressed = file.tell() - start;
	if (compressed > 0xffffffffu)
		return std::make_error_condition(std::errc::file_too_large);
	std::uint8_t footer[SOUND_TAIL_FOOTER];
	std::memcpy(footer, SOUND_TAIL_MAGIC, sizeof(SOUND_TAIL_MAGIC));
	for (int i = 0; i < 4; i++)
	{
		footer[8 + i] = std::uint8_t(block.size() >> (8 * i));
		footer[12 + i] = std::uint8_t(compressed >> (8 * i));
	}
	return append_whole(file, footer, SOUND_TAIL_FOOTER);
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
std::error_condition write_owner_tail(running_machine &machine, emu_file &file)
{
	media_host *const host = machine.host_media();
	media_host::owner owner;
	if (!host || !host->current_owner(machine, owner))
		return std::error_condition();
	const std::vector<std::uint8_t> record = owner_record::bytes_of(owner, machine.keeper().next_stamp());
	return append_whole(file, record.data(), record.size());
}

// A slot's state, its sound block and its record, through the file's
// temporary file that replaces the slot only when all of it was written:
// the result, and what the file gave as the reason where a write failed.
save_error write_slot(running_machine &machine, emu_file &file, std::error_condition &reason)
{
	save_error result = machine.save().write_file(file);
	reason = machine.save().write_failure();
	if (result == STATERR_NONE)
	{
		reason = write_sound_tail(machine, file);
		if (!reason)
			reason = write_owner_tail(machine, file);
		if (reason)
			result = STATERR_WRITE_ERROR;
	}
	if (result != STATERR_NONE)
		file.remove_on_close();
	if (const std::error_condition err = file.commit(); err && result == STATERR_NONE)
	{
		result = STATERR_WRITE_ERROR;
		reason = err;
	}
	if (result == STATERR_WRITE_ERROR && !reason)
		reason = osd_failure(reason);
	return result;
}

// The file's record, when it has one; `end` becomes where the record starts
// (the file's size without one). A damaged record of before the game is
// left out with a warning: the state then loads as one of before the
// record; a damaged record of the game is one (`damaged` says how), whose
// state the disc check refuses. Where the file itself failed, `unread`
// holds its error: the file could not be read.
bool read_owner_tail(emu_file &file, media_host::owner &owner, owner_record::stamp &stamp, std::uint64_t &end, std::error_condition &unread,
		std::string &damaged)
{
	stamp = owner_record::stamp();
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
		stamp = record.stamp;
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

void running_machine::expect_state_owner(const media_host::owner *owner)
{
	m_state_owner_pending = owner && host_media();
	m_state_record_damaged.clear();
	if (m_state_owner_pending)
		m_state_owner = *owner;
}

bool running_machine::bring_back_disc(media_host &host, const media_host::owner &wanted, media_host::refusal &why)
{
	// the mount is the load's own: no state waiting for that disc takes it
	m_bringing_back = true;
	const bool back = host.bring_back(*this, wanted, why);
	m_bringing_back = false;
	return back;
}

void running_machine::disc_mounted()
{
	// a mount of a load's own, or while a request waits, is not the user's
	slot_session &session = m_keeper.session();
	if (session.waiting.empty() || m_bringing_back || m_saveload_schedule != saveload_schedule::NONE)
		return;
	media_host *const host = host_media();
	if (!host || !host->finds(*this, session.waiting_owner))
		return;
	osd_printf_info("State file %s resumes: its disc %s is in\n", session.waiting, util::control_escaped(session.waiting_owner.disc.name));
	std::string path = session.waiting;
	schedule_load(std::move(path));
	// what the session played so far is kept before the state replaces it
	session.waiting_replaces_session = true;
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
		slot_session &session = m_keeper.session();
		const bool replaces_session = loading && session.waiting_replaces_session;
		session.waiting_replaces_session = false;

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
			// a waiting state that replaces the running session: what the
			// session played is kept beside first
			std::string session_note;
			if (replaces_session)
				session_note = util::string_format("\n%s resumes: its disc %s is in.", leaf_name(m_saveload_pending_file), session.waiting_owner.disc.name)
						+ keep_session(m_saveload_pending_file);
			if (!loading)
			{
				save_slot();
				m_saveload_pending_file.clear();
			}
			// this game's newest state of the slot's folder: the slot's own, or
			// one kept beside it, which takes the slot's place or loads where
			// it lies
			slot_keeper::resume taken;
			const std::string home = loading ? slot_path_of(m_saveload_pending_file, m_saveload_searchpath) : std::string();
			if (std::string target; loading && !home.empty() && !util::write_target(home, target))
				taken = m_keeper.take_back(target, resuming);
			const std::string &taken_note = taken.note;
			emu_file file(taken.path.empty() && m_saveload_searchpath ? m_saveload_searchpath : "", OPEN_FLAG_READ);
			std::error_condition filerr = loading ? file.open(taken.path.empty() ? m_saveload_pending_file : taken.path) : std::error_condition();
			if (loading && filerr == std::errc::no_such_file_or_directory && !m_saveload_fallback.empty())
			{
				std::string fallback = std::move(m_saveload_fallback);
				set_saveload_filename(std::move(fallback));
				filerr = file.open(m_saveload_pending_file);
			}
			// where it was looked for or made, for the log
			const std::string path = file.fullpath().empty() ? m_saveload_pending_file : file.fullpath();
			if (filerr)
			{
				if (loading && filerr == std::errc::no_such_file_or_directory)
				{
					// a start that finds no slot (a fresh profile) starts
					// from power-on: nothing is wrong
					if (resuming)
					{
						osd_printf_info("State file %s is not there: the machine starts from power-on\n", path);
						// what the look at the folder found is still said
						if (!taken_note.empty())
							popup_message("%s", taken_note.substr(1));
					}
					else
						popup_message("Error: No savestate file to load.%s", taken_note);
					m_last_saveload_result = STATERR_NOT_FOUND;
				}
				else
					hold_unread_slot(path, filerr, true);
			}
			else if (loading)
			{
				save_error result;
				std::string kept_note;
				bool quiet = false;
				// the disc comes back once every check took the state,
				// right before it is applied (check_state_disc)
				std::uint64_t data_end = 0;
				std::error_condition unread;
				owner_record::stamp stamp;
				m_state_owner_pending = read_owner_tail(file, m_state_owner, stamp, data_end, unread, m_state_record_damaged) && host_media();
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
				m_state_owner_pending = false;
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
					// a slot read whole (one that would not open before, one whose
					// disc could not be told) is this session's now, and what its
					// session saw it saw
					m_keeper.own(path);
					m_keeper.saw(stamp, true);
					// one loaded where it lies takes the slot's saves
					if (!taken.path.empty())
						m_keeper.resumes_beside(home, taken.path);
					if (!session.waiting.empty() && path == session.waiting)
					{
						std::string target;
						const std::string auto_home = auto_slot_path();
						if (m_keeper.waiting_resumed(path, auto_home, (auto_home.empty() || util::write_target(auto_home, target)) ? std::string() : target))
							m_keeper.own(auto_home);
					}
					kept_note += taken_note + session_note;
				}
				if (result == STATERR_NONE && resuming)
					kept_note += keep_newer_nvram("the resumed state " + path);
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

void running_machine::save_slot()
{
	// a state in the slot's way that this session may not replace is kept
	// beside it first, or (a slot the session keeps whole) the save goes
	// beside it; where neither can be, the save is left out
	std::string path = slot_path_of(m_saveload_pending_file, m_saveload_searchpath);
	std::string destination = path, note;
	std::pair<std::string, std::string> kept_notice;
	if (!make_way(destination, note, kept_notice))
	{
		m_last_saveload_result = STATERR_WRITE_ERROR;
		return;
	}
	if (destination != path)
		note.clear();
	// a save goes to a temporary file that replaces the slot only once complete
	emu_file file(OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
	if (const std::error_condition err = file.open(destination))
	{
		if (destination != path)
			note = util::string_format("\n%s stays as it is.", leaf_name(path));
		popup_message("Error: Failed to open file for save operation.\n%s could not be written (%s).%s", leaf_name(destination), err.message(), note);
		osd_printf_error_popped(util::string_format("State file %s cannot be opened for writing (%s)", leaf_name(destination), err.message()),
				"State file %s cannot be opened for writing: %s\n", destination, err.message());
		m_last_saveload_result = STATERR_WRITE_ERROR;
		return;
	}
	std::error_condition reason;
	const save_error result = write_slot(*this, file, reason);
	if (result == STATERR_NONE)
		m_keeper.own(destination == path ? path : destination);
	if (result == STATERR_NONE && !kept_notice.first.empty())
	{
		osd_printf_warning_popped(kept_notice.first, "%s", kept_notice.second);
		note = "\n" + kept_notice.first + ".";
	}
	if (result == STATERR_WRITE_ERROR)
	{
		// the reason as the system gave it: a full disc is called full
		const std::string why = reason.message();
		osd_printf_error_popped(util::string_format("State file %s could not be written (%s): it keeps what it held", leaf_name(destination), why),
				"State file %s could not be written (%s); the slot keeps what it held\n", destination, why);
		note += util::string_format("\n%s could not be written (%s).", leaf_name(destination), why);
	}
	else if (result != STATERR_NONE)
		osd_printf_error_popped(util::string_format("State file %s could not be written (error %d): it keeps what it held", leaf_name(destination), int(result)),
				"State file %s could not be written (error %d); the slot keeps what it held\n", destination, int(result));
	show_saveload_result(*this, result, false, "save", "saved", note);
	m_last_saveload_result = result;
}

void running_machine::hold_unread_slot(const std::string &path, const std::error_condition &err, bool at_open)
{
	// there but not read whole, as failed as its open: it stays as it is for
	// a start that reads it, and this session's saves of it go beside it,
	// and replace no state they had not seen
	m_keeper.keep_whole(path);
	m_keeper.session().partial = true;
	const std::string why = util::string_format(" could not be read (%s)", err.message());
	popup_message("Error: %s.\n%s%s: it stays as it is.",
			at_open ? "Failed to open file for load operation" : "Unable to load state due to a read error", leaf_name(path), why);
	const std::string shown = util::string_format("State file %s cannot be read (%s): it stays as it is", leaf_name(path), err.message());
	if (at_open)
		osd_printf_error_popped(shown, "State file %s cannot be opened for reading: %s; it stays as it is, and this session saves beside it\n", path, err.message());
	else
		osd_printf_error_popped(shown, "State file %s could not be read whole: %s; it stays as it is, and this session saves beside it\n", path, err.message());
	m_last_saveload_result = STATERR_READ_ERROR;
}

bool running_machine::kept_whole(const std::string &path) noexcept
{
	return m_keeper.kept_whole(path);
}

save_error running_machine::check_state_disc(const save_manager::incoming_state &state)
{
	if (!m_state_owner_pending)
		return STATERR_NONE;
	m_state_owner_pending = false;
	// what a state belongs to is its guard: a damaged record of it refuses it
	if (!m_state_record_damaged.empty())
	{
		const std::string why = std::move(m_state_record_damaged);
		m_state_record_damaged.clear();
		return state.refuse(STATERR_INVALID_HEADER, "%s", why);
	}
	media_host::refusal refused;
	media_host *const host = host_media();
	if (!host || bring_back_disc(*host, m_state_owner, refused))
		return STATERR_NONE;
	switch (refused.fate)
	{
	case media_host::fate::WAITS:
		// this game's: it waits aside for its disc, and the session saves
		return state.refuse_waiting(slot_keeper::waiting_tag(refused.waits_for), STATERR_INVALID_HEADER, "%s", refused.why);
	case media_host::fate::ASIDE:
		return state.refuse(STATERR_INVALID_HEADER, "%s", refused.why);
	case media_host::fate::STAYS:
		break;
	}
	// another game's, or one its disc cannot be read or mounted for now: the
	// slot is sound
	return state.refuse_keeping(refused.kept_whole, STATERR_INVALID_HEADER, "%s", refused.why);
}

// A refused slot stays where it is, unless it is the auto slot, which moves
// aside when it is damaged or of another layout or configuration, and is
// kept aside under a name that says so when it waits for its disc. One of
// another game's stays: a save that would write over it keeps it beside
// first. One that may be this game's, which cannot be told or mounted now,
// stays, and this session's saves of its slot go beside it. A slot inside
// an archive is one no save writes over. At a start, another
// configuration's slot left for it (or moved to its own name) is no fault:
// an information line, nothing on screen.
save_manager::refusal_note running_machine::keep_refused_slot(const std::string &path, std::string &popup, bool resuming)
{
	const std::string leaf = leaf_name(path);
	std::unique_ptr<osd::directory::entry> entry;
	osd_stat(path, entry);
	const bool another_configuration = resuming && m_save.refusal_slot() == refused_slot::MOVES_ASIDE && !m_save.refusal_home().empty();
	const bool whole = m_save.refusal_slot() == refused_slot::STAYS_WHOLE;
	// whatever was in it before, what it holds now is not this machine's own
	m_keeper.disown(path);
	if (whole)
		m_keeper.keep_whole(path);
	if (path != auto_slot_path() || !entry || entry->type != osd::directory::entry::entry_type::FILE || whole
			|| m_save.refusal_slot() == refused_slot::STAYS)
	{
		// another game's: a save of its slot keeps it beside first; a
		// damaged one the user's own save may replace
		if (m_save.refusal_slot() == refused_slot::STAYS)
			m_keeper.left_refused(path);
		popup = util::string_format("\n%s stays as it is.", leaf);
		return { whole ? std::string("; it stays as it is, and this session saves beside it") : std::string("; it stays as it is"), another_configuration };
	}

	std::string why;
	if (m_save.refusal_slot() == refused_slot::WAITS)
	{
		// kept whole for its disc; the session saves its own in its place.
		// A newer state of its key kept before for that disc stays: it gives way
		std::string target;
		std::string kept;
		slot_session &session = m_keeper.session();
		if (const std::error_condition err = util::write_target(path, target))
			why = err.message();
		else
		{
			bool newer = false;
			kept = m_keeper.keep_beside(m_keeper.look_at(target), m_save.refusal_home(), why, &newer);
			if (newer && !kept.empty())
			{
				// the state kept for that disc is newer than the slot's: the slot's goes with the next save
				popup = util::string_format("\n%s waits for its disc: a newer state for it is kept as %s.", leaf, leaf_name(kept));
				session.waiting = kept;
				session.waiting_owner = m_state_owner;
				return { "; a newer state of the same waits for its disc as " + kept };
			}
		}
		if (!kept.empty())
		{
			session.waiting = kept;
			session.waiting_owner = m_state_owner;
			// how to resume it: the disc in the drive, at a start or in the session
			const std::string disc = m_state_owner.disc.name.empty() ? std::string("its disc") : owner_record::shown_name(m_state_owner.disc.name);
			const std::string how = util::string_format("resumes once %s is in the drive (by the host's disc menu, or at a start)", disc);
			popup = util::string_format("\n%s is kept as %s: it %s.", leaf, leaf_name(kept), how);
			return { "; it is kept as " + kept + ", which " + how };
		}
		// where it cannot move, the save that would write over it keeps it beside or is left out
		m_keeper.left_refused(path);
		popup = util::string_format("\n%s could not be kept aside (%s): it stays as it is.", leaf, why);
		return { "; it could not be kept aside (" + why + ") and stays as it is" };
	}
	const std::string kept = move_refused_slot(path, m_save.refusal_home(), why);
	if (!kept.empty())
	{
		popup = util::string_format("\n%s is kept as %s.", leaf, leaf_name(kept));
		const bool home = another_configuration && leaf_name(kept) == m_save.refusal_home() + ".sta";
		return { "; it is kept as " + kept, home };
	}
	m_keeper.left_refused(path);
	popup = util::string_format("\n%s could not be moved aside (%s): it stays as it is.", leaf, why);
	return { "; it could not be moved aside (" + why + ") and stays as it is" };
}

std::string running_machine::slot_path_of(const std::string &composed, const char *searchpath)
{
	if (!searchpath)
		return composed;
	// where a save opens it: the first folder of the search path
	path_iterator folders(searchpath);
	std::string path;
	folders.next(path, composed.c_str());
	return path;
}

bool running_machine::make_way(std::string &path, std::string &note, std::pair<std::string, std::string> &kept_notice)
{
	note.clear();
	kept_notice = {};
	std::string target;
	// a link's target is what a write replaces and what moves; where it
	// cannot be followed, or a folder stands there, the write says why,
	// unless the session's save goes beside it
	const bool writable = !util::write_target(path, target);
	if (!writable)
		target = path;
	const std::string leaf = leaf_name(path);
	const bool auto_slot = path == auto_slot_path();
	slot_keeper::look look;
	// the session's own slot: what it loaded or saved, which nothing else writes
	if (!writable || m_keeper.owned(path))
		if (!m_keeper.kept_whole(path))
			return true;
	if (!m_keeper.kept_whole(path))
	{
		look = m_keeper.look_at(target);
		// one that cannot be read now says nothing of whose it is: it stays
		// whole, and the save goes beside it
		if (look.is == slot_keeper::kind::UNREAD)
			m_keeper.keep_whole(path);
	}
	std::vector<slot_kept_whole> &kept_whole = m_keeper.session().kept_whole;
	const auto whole = std::find_if(kept_whole.begin(), kept_whole.end(), [&path] (const slot_kept_whole &slot) { return slot.path == path; });
	if (whole != kept_whole.end())
	{
		// the slot stays for a start that can read or tell it: this
		// session's state goes beside it, under its own name, and there
		// again at the session's next save of it
		std::string beside = whole->beside;
		if (beside.empty())
			beside = m_keeper.beside_for_session(target);
		whole->beside = beside;
		if (beside.empty())
		{
			const std::string leaf_stem = leaf.substr(0, leaf.size() >= 4 ? leaf.size() - 4 : leaf.size());
			const std::string remove = leaf_stem + ".*.sta";
			popup_message("Error: %s stays as it is, and every name beside it is taken: the state was not saved.", leaf);
			osd_printf_error_popped(util::string_format("%s%s stays as it is, and no name beside it is free", auto_slot ? "Auto-save left out: " : "State not saved: ", leaf),
					"%s%s stays as it is, and no name beside it is free: remove some of the %s files\n", auto_slot ? "Auto-save left out: " : "State save left out: ",
					target, remove);
			return false;
		}
		// said once the save is written
		const std::string shown = util::string_format("This session is saved as %s: %s stays as it is", leaf_name(beside), leaf);
		kept_notice = { shown, util::string_format("State file %s stays as it is, as this session could not read or tell it: the session is saved as %s\n",
				target, beside) };
		note = "\n" + shown + ".";
		path = beside;
		return true;
	}
	// a state this session's load refused and left in place is not its own
	// to replace, whatever tells whose it is
	slot_keeper::verdict verdict = m_keeper.judge(look, auto_slot, m_keeper.refused(path));
	if (!verdict.keep)
	{
		std::erase(m_keeper.session().refused, path);
		return true;
	}
	std::string why;
	bool newer = false;
	const std::string kept = m_keeper.keep_beside(look, m_keeper.tag_of(look, slot_keeper::kept_as::GAME), why, &newer);
	if (kept.empty())
	{
		// only a folder that cannot be written leaves the save out
		popup_message("Error: %s holds %s, which could not be kept beside it (%s): the state was not saved.", leaf, verdict.shown, why);
		osd_printf_error_popped(util::string_format("%s%s holds %s, which could not be kept beside it (%s)", auto_slot ? "Auto-save left out: " : "State not saved: ",
				leaf, verdict.shown, why),
				"%s%s holds %s, which could not be kept beside it (%s)\n", auto_slot ? "Auto-save left out: " : "State save left out: ", target, verdict.logged, why);
		return false;
	}
	std::erase(m_keeper.session().refused, path);
	// the names first: a line cut to fit keeps them
	const std::string shown = newer ? util::string_format("%s gives way to a newer one kept as %s", leaf, leaf_name(kept))
			: slot_keeper::kept_line(leaf, leaf_name(kept), verdict.shown);
	if (newer)
		osd_printf_warning_popped(shown, "State file %s held %s, of which a newer state is kept as %s: it gives way to the save\n", target, verdict.logged, kept);
	else
		osd_printf_warning_popped(shown, "State file %s held %s: it is kept as %s\n", target, verdict.logged, kept);
	note = "\n" + shown + ".";
	return true;
}

std::string running_machine::keep_session(const std::string &replacing)
{
	const std::string home = auto_slot_path();
	std::string target;
	if (!host_media() || home.empty() || util::write_target(home, target))
		return std::string();
	// never the waiting state that is about to load
	std::string loading;
	if (util::write_target(replacing, loading))
		loading = replacing;
	const std::string beside = m_keeper.beside_for_session(target, loading);
	std::error_condition reason;
	save_error result = STATERR_WRITE_ERROR;
	if (!beside.empty())
	{
		emu_file file(OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
		reason = file.open(beside);
		if (!reason)
			result = write_slot(*this, file, reason);
	}
	if (result != STATERR_NONE)
	{
		const std::string why = beside.empty() ? std::string("no name beside the auto slot is free") : reason.message();
		osd_printf_error_popped(util::string_format("The session until now could not be kept (%s)", why),
				"The session until now could not be kept before %s replaced it: %s could not be written (%s)\n", replacing, beside, why);
		return util::string_format("\nThe session until now could not be kept (%s).", why);
	}
	m_keeper.own(beside);
	osd_printf_info("The session until now is kept as %s: %s replaces it\n", beside, replacing);
	return util::string_format("\nThe session until now is kept as %s.", leaf_name(beside));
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
	return slot_path_of(name, searchpath ? searchpath : "");
}

void running_machine::schedule_auto_load()
{
	schedule_load(auto_slot_name());
	// the slot older builds gave this configuration
	if (const driver_device *const driver = dynamic_cast<const driver_device *>(&root_device()))
		m_saveload_fallback = driver->earlier_auto_slot_name();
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

void running_machine::forget_session()
{
	m_keeper.forget_session();
	m_nvram_held.clear();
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
	// copies kept at a resume of a game that is told are that game's
	media_host::owner owner;
	media_host *const host = host_media();
	const std::string copy_tag = (host && host->current_owner(*this, owner) && owner.game.known())
			? "newer-" + slot_keeper::name_tag(owner.game.name, owner.game.identity ? owner.game.identity : owner.game.toc) + bios_suffix(running_bios())
			: std::string();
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
		const std::string kept = read ? keep_nvram_copy(path, stored, nvram, copy_tag, unkept) : std::string();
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
