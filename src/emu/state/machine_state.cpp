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

// A name's letters as any folder takes them, cut to 64.
std::string folder_letters(const std::string &name)
{
	std::string out = name.substr(0, 64);
	for (char &c : out)
		if (!std::isalnum(std::uint8_t(c)) && !std::strchr(" ._-()+,", c))
			c = '_';
	return out;
}

// What a slot file holds, as its header and the record at its end tell:
// its body is not read.
struct slot_look
{
	enum class kind
	{
		ABSENT,   // nothing there
		UNREAD,   // there, but it could not be read (`error`)
		FOLDER,   // no file (a folder): no save writes there
		FOREIGN,  // a file that is no state of this system
		STATE
	};
	kind is = kind::ABSENT;
	std::string path;
	std::error_condition error;
	// a state's: the BIOS its header records (0: none), its record
	std::uint8_t bios = 0;
	std::uint32_t signature = 0;
	owner_record::found record = owner_record::found::NONE;
	media_host::owner owner;
	std::chrono::system_clock::time_point modified;
};

slot_look look_at_slot(running_machine &machine, const std::string &path)
{
	slot_look out;
	out.path = path;
	const std::unique_ptr<osd::directory::entry> entry = osd_stat(path);
	if (!entry)
		return out;
	out.modified = entry->last_modified;
	if (entry->type != osd::directory::entry::entry_type::FILE)
	{
		out.is = slot_look::kind::FOLDER;
		return out;
	}
	util::core_file::ptr file;
	std::uint64_t size = 0;
	std::uint8_t header[save_manager::HEADER_SIZE];
	std::size_t got = 0;
	std::error_condition err = util::core_file::open(path, OPEN_FLAG_READ, file);
	if (!err)
		err = file->length(size);
	if (!err)
		err = util::core_file::read_whole_at(*file, 0, header, sizeof(header), got);
	if (err)
	{
		out.is = slot_look::kind::UNREAD;
		out.error = err;
		return out;
	}
	const char *const system = machine.system().name;
	const std::size_t name_length = std::strlen(system);
	if (got < sizeof(header) || std::memcmp(header, save_manager::STATE_MAGIC, sizeof(save_manager::STATE_MAGIC)) || name_length > 17
			|| std::memcmp(header + 10, system, name_length) || header[10 + name_length])
	{
		out.is = slot_look::kind::FOREIGN;
		return out;
	}
	out.is = slot_look::kind::STATE;
	out.bios = name_length <= 16 ? header[save_manager::BIOS_RECORD_OFFSET] : 0;
	out.signature = std::uint32_t(header[28]) | (std::uint32_t(header[29]) << 8) | (std::uint32_t(header[30]) << 16) | (std::uint32_t(header[31]) << 24);
	const owner_record::reading record = owner_record::read(*file, size, save_manager::HEADER_SIZE);
	if (record.what == owner_record::found::UNREAD)
	{
		out.is = slot_look::kind::UNREAD;
		out.error = record.error;
		return out;
	}
	out.record = record.what;
	out.owner = record.owner;
	return out;
}

// Two records of one game, as this session records its own: known by what
// it holds, or, where neither knows its game, by the disc.
bool same_game(const media_host::owner &a, const media_host::owner &b)
{
	if (a.game.known() || b.game.known())
		return a.game.identity == b.game.identity && a.game.toc == b.game.toc;
	return a.disc.identity == b.disc.identity && a.disc.toc == b.disc.toc && a.disc.path_hash == b.disc.path_hash && !a.disc.by_place && !b.disc.by_place;
}

// Whether a kept state `there` is one of the same as `look`: the same game
// (or, for a record of no game, the same disc), BIOS and, with `by_disc`,
// disc. A newer one of the same replaces the older.
bool same_kept(const slot_look &look, const slot_look &there, bool by_disc)
{
	if (look.is != slot_look::kind::STATE || there.is != slot_look::kind::STATE || look.record != owner_record::found::RECORD
			|| there.record != owner_record::found::RECORD || look.bios != there.bios)
		return false;
	if (!look.owner.game.known() && look.owner.disc.none())
		return false;
	if (!same_game(look.owner, there.owner))
		return false;
	return !by_disc || (look.owner.disc.identity == there.owner.disc.identity && look.owner.disc.toc == there.owner.disc.toc);
}

// The tag of the name a state is kept beside its slot under: whose it is
// (its game's name and what it holds, or for a record of no game its
// disc's), and its BIOS where that is not the default. Empty: it records
// neither, and is kept under a name of "untold".
std::string kept_tag(running_machine &machine, const slot_look &look)
{
	if (look.is == slot_look::kind::UNREAD)
		return "unread";
	if (look.is == slot_look::kind::STATE && look.signature != machine.save().signature())
		return "refused";
	if (look.is != slot_look::kind::STATE || look.record != owner_record::found::RECORD)
		return std::string();
	const media_host::owner &o = look.owner;
	std::string tag;
	// names by their file name alone
	const std::string game = owner_record::shown_name(o.game.name), disc = owner_record::shown_name(o.disc.name);
	if (o.game.known())
		tag = util::string_format("of-%s-%08x", folder_letters(game.empty() ? std::string("game") : game),
				std::uint32_t(o.game.identity ? o.game.identity : o.game.toc));
	else if (!o.disc.none() && !o.disc.by_place)
		tag = util::string_format("of-disc-%s-%08x", folder_letters(disc.empty() ? std::string("disc") : disc),
				std::uint32_t(o.disc.identity ? o.disc.identity : o.disc.toc));
	else
		return std::string();
	return tag + machine.bios_suffix(look.bios);
}

// Where a recorded disc lay, for the log: its path whole, else its place.
std::string where_it_lay(const media_host::disc &disc)
{
	return util::control_escaped(!disc.lay.empty() ? disc.lay : disc.place);
}

// Keeps the state `look` beside it, under `tag`: the first name of
// STEM.TAG.sta, STEM.TAG-2.sta, ... that is free or holds an older state of
// the same (one of the same kept before, which the newer replaces; with
// `by_disc` the disc is of the same too). Where a newer one of the same is
// kept there already, that one stays and `look`'s is the older: its slot's
// next write replaces it. The kept path, or empty with `why`.
std::string keep_beside(running_machine &machine, const slot_look &look, const std::string &tag, bool by_disc, std::string &why,
		bool *newer_there = nullptr)
{
	if (newer_there)
		*newer_there = false;
	const bool keyed = !tag.empty() && tag != "untold" && tag != "unread" && tag != "refused";
	for (int n = 1; n <= util::ASIDE_NAMES; n++)
	{
		const std::string kept = util::aside_path(look.path, tag.empty() ? "untold" : tag, n);
		if (kept == look.path)
			continue;
		const slot_look there = look_at_slot(machine, kept);
		const bool free = there.is == slot_look::kind::ABSENT;
		if (!free && !(keyed && same_kept(look, there, by_disc)))
			continue;
		if (!free && there.modified > look.modified)
		{
			if (newer_there)
				*newer_there = true;
			return kept;
		}
		if (const std::error_condition err = osd_file::rename(look.path, kept))
		{
			why = err.message();
			return std::string();
		}
		return kept;
	}
	why = "every name for it is taken";
	return std::string();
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

// What failed: the file's own reason, EIO where a count came short of it
// with none.
std::error_condition write_failed(std::error_condition err)
{
	return err ? err : std::make_error_condition(std::errc::io_error);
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
// When a save is made, and its count: above every count this process
// wrote, and at least the time in microseconds, so that it only grows
owner_record::stamp save_stamp()
{
	static std::uint64_t last = 0;
	const auto now = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
	const std::uint64_t saved = now > 0 ? std::uint64_t(now) : 1;
	last = std::max(last + 1, saved);
	return { saved, last };
}

std::error_condition write_owner_tail(running_machine &machine, emu_file &file)
{
	media_host *const host = machine.host_media();
	media_host::owner owner;
	if (!host || !host->current_owner(machine, owner))
		return std::error_condition();
	const std::vector<std::uint8_t> record = owner_record::bytes_of(owner, save_stamp());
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
		reason = std::make_error_condition(std::errc::io_error);
	return result;
}

// The file's record, when it has one; `end` becomes where the record starts
// (the file's size without one). A damaged record of before the game is
// left out with a warning: the state then loads as one of before the
// record; a damaged record of the game is one (`damaged` says how), whose
// state the disc check refuses. Where the file itself failed, `unread`
// holds its error: the file could not be read.
bool read_owner_tail(emu_file &file, media_host::owner &owner, std::uint64_t &end, std::error_condition &unread, std::string &damaged)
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
	const std::string name = folder_letters(disc);
	return "waits-for-" + (name.empty() ? std::string("its-disc") : name);
}

// Why the state `look` may not be replaced by this session's save, as a
// clause after "... held" (the log's, and the screen's with names alone);
// `keep` false when it may be: nothing there, a state this game's on the
// running BIOS, or any state where nothing tells whose it is (no disc
// drive the host keeps a list for).
struct slot_verdict
{
	bool keep = false;
	std::string logged, shown;
};

slot_verdict judge_slot(running_machine &machine, const slot_look &look)
{
	slot_verdict v;
	auto keep = [&v] (std::string logged, std::string shown) {
		v.keep = true;
		v.logged = std::move(logged);
		v.shown = std::move(shown);
		return v;
	};
	switch (look.is)
	{
	case slot_look::kind::ABSENT:
	case slot_look::kind::FOLDER:
		return v;
	case slot_look::kind::UNREAD:
		return keep(util::string_format("a file that could not be read (%s)", look.error.message()),
				util::string_format("a file that could not be read (%s)", look.error.message()));
	case slot_look::kind::FOREIGN:
		return keep(util::string_format("a file that is no state of %s", machine.system().name),
				util::string_format("a file that is no state of %s", machine.system().name));
	case slot_look::kind::STATE:
		break;
	}
	// one this build cannot load is no state of this session's to replace
	if (look.signature != machine.save().signature())
		return keep("a state this build cannot load (another layout)", "a state of another layout");
	media_host *const host = machine.host_media();
	media_host::owner ours;
	const bool owned = host && host->current_owner(machine, ours);
	const bool other_bios = look.bios && look.bios != machine.running_bios();
	media_host::judged whose;
	if (owned)
	{
		if (look.record == owner_record::found::NONE)
			whose = { media_host::whose::UNTOLD, "it records no game" };
		else if (look.record != owner_record::found::RECORD)
			whose = { media_host::whose::UNTOLD, "its record of what it belongs to is damaged" };
		else if (!same_game(look.owner, ours))
			whose = host->state_owner(machine, look.owner);
	}
	switch (whose.is)
	{
	case media_host::whose::THIS_GAME:
		break;
	case media_host::whose::ANOTHER_GAME:
	{
		// told apart by where its disc lay, not only by a name both may share
		const media_host::owner &o = look.owner;
		const std::string game = o.game.name.empty() ? std::string("another game") : "another game, " + o.game.name;
		const std::string shown = (o.game.name.empty() ? std::string("another game's state") : "another game's state, " + o.game.name)
				+ owner_record::told_apart(o, ours.disc.name);
		if (o.disc.none())
			return keep("the state of " + game + ", saved with its drive empty", shown);
		return keep("the state of " + game + ", saved with its disc " + where_it_lay(o.disc), shown);
	}
	case media_host::whose::UNTOLD:
		return keep("a state whose game cannot be told (" + whose.why + ")", "a state whose game cannot be told");
	case media_host::whose::NOT_NOW:
		return keep("a state that cannot be told this game's now (" + whose.why + ")", "a state that cannot be told this game's now (" + whose.why + ")");
	}
	if (!other_bios)
		return v;
	const tiny_rom_entry *const row = rom_system_bios_row(machine.root_device().rom_region(), look.bios);
	const std::string bios = (row && row->hashdata) ? std::string(row->hashdata) : util::string_format("number %u", unsigned(look.bios));
	return keep("this game's state of the BIOS " + bios, "this game's state of the BIOS " + bios);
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
	// what the session played so far is kept before the state replaces it
	m_waiting_replaces_session = true;
}

void running_machine::waiting_slot_resumed(const std::string &path)
{
	m_waiting = waiting_slot();
	// the auto slot's again, what was in it kept beside: a waiting state
	// left under its name would come back at the next start over what the
	// session saves
	const std::string home = auto_slot_path();
	std::string target;
	if (home.empty() || home == path || util::write_target(home, target))
		return;
	std::string note;
	if (!move_into_slot(path, target, note))
		osd_printf_warning("State file %s resumed and stays under its name: it could not take the place of %s\n", path, home);
	else
		own_slot(home);
}

bool running_machine::move_into_slot(const std::string &from, const std::string &target, std::string &note, const std::string &waiting)
{
	const std::string leaf = leaf_name(target);
	const slot_look slot = look_at_slot(*this, target);
	if (slot.is == slot_look::kind::FOLDER)
		return false;
	if (slot.is != slot_look::kind::ABSENT)
	{
		std::string why;
		bool newer = false;
		const std::string kept = keep_beside(*this, slot, waiting.empty() ? kept_tag(*this, slot) : waiting, !waiting.empty(), why, &newer);
		if (!waiting.empty() && !kept.empty())
			m_waiting = waiting_slot{ kept, slot.owner };
		if (kept.empty())
		{
			osd_printf_error("State file %s stays where it is: %s, which is in its place, cannot be kept beside it (%s)\n", from, target, why);
			return false;
		}
		if (newer)
		{
			osd_printf_info("State file %s gives way to %s: a newer state of the same is kept as %s\n", target, from, kept);
			note = util::string_format("\n%s gives way: a newer state of the same is kept as %s.", leaf, leaf_name(kept));
		}
		else
		{
			osd_printf_info("State file %s is kept as %s: %s takes its place\n", target, kept, from);
			note = util::string_format("\n%s is kept as %s.", leaf, leaf_name(kept));
		}
	}
	if (const std::error_condition err = osd_file::rename(from, target))
	{
		osd_printf_error("State file %s stays where it is: it could not be renamed %s (%s)\n", from, target, err.message());
		return false;
	}
	return true;
}

std::string running_machine::take_back_own_state(const std::string &home, bool resuming)
{
	media_host *const host = host_media();
	media_host::owner ours;
	std::string target;
	if (!host || home.empty() || !util::core_filename_ends_with(home, ".sta") || !host->current_owner(*this, ours) || util::write_target(home, target))
		return std::string();
	// the states kept beside the slot: only its folder's names are read first
	const std::string leaf = leaf_name(target);
	const std::string folder = target.substr(0, target.size() - leaf.size());
	const std::string prefix = leaf.substr(0, leaf.size() - 4) + ".";
	std::vector<std::string> names;
	if (const osd::directory::ptr dir = osd::directory::open(folder.empty() ? std::string(".") : folder))
		while (const osd::directory::entry *const e = dir->read())
			if (e->type == osd::directory::entry::entry_type::FILE && e->name && std::string_view(e->name).starts_with(prefix)
					&& util::core_filename_ends_with(e->name, ".sta") && leaf != e->name)
				names.emplace_back(e->name);
	if (names.empty())
		return std::string();
	std::sort(names.begin(), names.end());

	// this game's (or of no game, its disc one of the content's), of the
	// running BIOS; one that runs has its disc found too
	auto ours_here = [&] (const slot_look &look) {
		if (look.is != slot_look::kind::STATE || look.record != owner_record::found::RECORD || (look.bios && look.bios != running_bios()))
			return false;
		return same_game(look.owner, ours) || host->state_owner(*this, look.owner).is == media_host::whose::THIS_GAME;
	};
	auto runs = [&] (const slot_look &look) { return ours_here(look) && host->finds(*this, look.owner); };
	const slot_look slot = look_at_slot(*this, target);
	// a slot that cannot be read, or whose game cannot be told now, is the
	// load's own to say so of: nothing moves it
	if (slot.is == slot_look::kind::UNREAD || slot.is == slot_look::kind::FOLDER)
		return std::string();
	if (slot.is == slot_look::kind::STATE && slot.record == owner_record::found::RECORD && !same_game(slot.owner, ours)
			&& host->state_owner(*this, slot.owner).is == media_host::whose::NOT_NOW)
		return std::string();
	// the slot's own state goes on where it runs; one kept aside for its
	// disc, now back, comes first at a start
	const bool slot_ours = ours_here(slot);
	const bool own_slot = slot_ours && host->finds(*this, slot.owner);
	const slot_look *chosen = nullptr;
	bool waited = false;
	std::vector<slot_look> looks;
	looks.reserve(names.size());
	for (const std::string &name : names)
		looks.push_back(look_at_slot(*this, folder + name));
	auto newest = [&] (bool waiting) {
		const slot_look *best = nullptr;
		for (std::size_t i = 0; i < looks.size(); i++)
			if ((names[i].find(".waits-for-") != std::string::npos) == waiting && (!best || looks[i].modified > best->modified) && runs(looks[i]))
				best = &looks[i];
		return best;
	};
	// one that waits for a disc not in now resumes once the user puts it in
	if (m_waiting.path.empty())
	{
		const slot_look *later = nullptr;
		for (std::size_t i = 0; i < looks.size(); i++)
		{
			const slot_look &look = looks[i];
			const bool older = look.is == slot_look::kind::STATE && look.record == owner_record::found::RECORD && !look.owner.game.known()
					&& (!look.bios || look.bios == running_bios());
			if (names[i].find(".waits-for-") != std::string::npos && (!later || look.modified > later->modified) && (older || ours_here(look))
					&& !host->finds(*this, look.owner))
				later = &look;
		}
		if (later)
			m_waiting = waiting_slot{ later->path, later->owner };
	}
	if (resuming)
		waited = (chosen = newest(true)) != nullptr;
	if (!chosen && !own_slot)
		chosen = newest(false);
	if (!chosen && !own_slot && !resuming)
		chosen = newest(true);
	if (!chosen)
		return std::string();

	// what is in the slot goes beside it first: nothing of the user's goes.
	// This game's whose disc is nowhere waits for it, under a name that says
	// so; so does one of before the game, which records a disc and no game
	const bool older = slot.is == slot_look::kind::STATE && slot.record == owner_record::found::RECORD && !slot.owner.game.known()
			&& !slot.owner.disc.none() && !slot.owner.disc.by_place && !slot.owner.disc.name.empty() && !host->finds(*this, slot.owner);
	const bool waits = (slot_ours && !own_slot) || older;
	std::string note;
	const std::string name = leaf_name(chosen->path);
	if (!move_into_slot(chosen->path, target, note, waits ? waiting_tag(slot.owner.disc.name) : std::string()))
		return note;
	if (chosen->path == m_waiting.path)
		m_waiting = waiting_slot();
	if (waited)
	{
		osd_printf_info("State file %s resumes as %s: its disc %s is back\n", chosen->path, target, util::control_escaped(chosen->owner.disc.name));
		return util::string_format("\n%s resumes: its disc %s is back.", name, chosen->owner.disc.name) + note;
	}
	osd_printf_info("State file %s is this game's newest and takes the place of %s\n", chosen->path, target);
	return util::string_format("\n%s resumes: it is this game's newest state.", name) + note;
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
		const bool replaces_session = loading && m_waiting_replaces_session;
		m_waiting_replaces_session = false;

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
				session_note = util::string_format("\n%s resumes: its disc %s is in.", leaf_name(m_saveload_pending_file), m_waiting.owner.disc.name)
						+ keep_session(m_saveload_pending_file);
			if (!loading)
			{
				save_slot();
				m_saveload_pending_file.clear();
			}
			// the slot's own state, or this game's newest kept beside it (at a
			// start one that waited for its disc, now back, first)
			std::string taken_note;
			if (loading)
				taken_note = take_back_own_state(slot_path_of(m_saveload_pending_file, m_saveload_searchpath), resuming);
			emu_file file(m_saveload_searchpath ? m_saveload_searchpath : "", OPEN_FLAG_READ);
			std::error_condition filerr = loading ? file.open(m_saveload_pending_file) : std::error_condition();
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
						osd_printf_info("State file %s is not there: the machine starts from power-on\n", path);
					else
						popup_message("Error: No savestate file to load.");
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
				m_state_owner_pending = read_owner_tail(file, m_state_owner, data_end, unread, m_state_record_damaged) && host_media();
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
					// disc could not be told) is this session's now
					own_slot(path);
					if (!m_waiting.path.empty() && path == m_waiting.path)
						waiting_slot_resumed(path);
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
	if (result == STATERR_NONE && destination == path)
		own_slot(path);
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
	// a start that reads it, and this session's saves of it go beside it
	keep_whole(path);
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
	const std::vector<slot_kept_whole> &slots = slots_kept_whole();
	return std::any_of(slots.begin(), slots.end(), [&path] (const slot_kept_whole &slot) { return slot.path == path; });
}

void running_machine::keep_whole(const std::string &path)
{
	std::erase(slots_owned(), path);
	if (!kept_whole(path))
		slots_kept_whole().push_back(slot_kept_whole{ path, std::string() });
}

void running_machine::release_kept_whole(const std::string &path) noexcept
{
	std::erase_if(slots_kept_whole(), [&path] (const slot_kept_whole &slot) { return slot.path == path; });
	std::erase(slots_refused(), path);
}

bool running_machine::owned_slot(const std::string &path) noexcept
{
	return std::find(slots_owned().begin(), slots_owned().end(), path) != slots_owned().end();
}

void running_machine::own_slot(const std::string &path)
{
	release_kept_whole(path);
	if (!owned_slot(path))
		slots_owned().push_back(path);
}

void running_machine::left_refused(const std::string &path)
{
	std::erase(slots_owned(), path);
	if (std::find(slots_refused().begin(), slots_refused().end(), path) == slots_refused().end())
		slots_refused().push_back(path);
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
	media_host *const host = host_media();
	media_host::refusal refused;
	if (!host)
		return STATERR_NONE;
	m_bringing_back = true;
	const bool back = host->bring_back(*this, m_state_owner, refused);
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
	const std::unique_ptr<osd::directory::entry> entry = osd_stat(path);
	const bool another_configuration = resuming && m_save.refusal_slot() == refused_slot::MOVES_ASIDE && !m_save.refusal_home().empty();
	const bool whole = m_save.refusal_slot() == refused_slot::STAYS_WHOLE;
	// whatever was in it before, what it holds now is not this machine's own
	std::erase(slots_owned(), path);
	if (whole)
		keep_whole(path);
	if (path != auto_slot_path() || !entry || entry->type != osd::directory::entry::entry_type::FILE || whole
			|| m_save.refusal_slot() == refused_slot::STAYS)
	{
		// another game's: a save of its slot keeps it beside first; a
		// damaged one the user's own save may replace
		if (m_save.refusal_slot() == refused_slot::STAYS)
			left_refused(path);
		popup = util::string_format("\n%s stays as it is.", leaf);
		return { whole ? std::string("; it stays as it is, and this session saves beside it") : std::string("; it stays as it is"), another_configuration };
	}

	std::string why;
	if (m_save.refusal_slot() == refused_slot::WAITS)
	{
		// kept whole for its disc; the session saves its own in its place.
		// One of the same kept before for that disc is the older: it gives way
		std::string target;
		std::string kept;
		if (const std::error_condition err = util::write_target(path, target))
			why = err.message();
		else
		{
			bool newer = false;
			kept = keep_beside(*this, look_at_slot(*this, target), m_save.refusal_home(), true, why, &newer);
			if (newer && !kept.empty())
			{
				// the state kept for that disc is newer than the slot's: the slot's goes with the next save
				popup = util::string_format("\n%s waits for its disc: a newer state for it is kept as %s.", leaf, leaf_name(kept));
				m_waiting = waiting_slot{ kept, m_state_owner };
				return { "; a newer state of the same waits for its disc as " + kept };
			}
		}
		if (!kept.empty())
		{
			m_waiting = waiting_slot{ kept, m_state_owner };
			// how to resume it: the disc in the drive, at a start or in the session
			const std::string disc = m_state_owner.disc.name.empty() ? std::string("its disc") : owner_record::shown_name(m_state_owner.disc.name);
			const std::string how = util::string_format("resumes once %s is in the drive (by the host's disc menu, or at a start)", disc);
			popup = util::string_format("\n%s is kept as %s: it %s.", leaf, leaf_name(kept), how);
			return { "; it is kept as " + kept + ", which " + how };
		}
		// where it cannot move, the save that would write over it keeps it beside or is left out
		left_refused(path);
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
	left_refused(path);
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
	slot_look look;
	// the session's own slot: what it loaded or saved, which nothing else writes
	if (!writable || owned_slot(path))
		if (!kept_whole(path))
			return true;
	if (!kept_whole(path))
	{
		look = look_at_slot(*this, target);
		// one that cannot be read now says nothing of whose it is: it stays
		// whole, and the save goes beside it
		if (look.is == slot_look::kind::UNREAD)
			keep_whole(path);
	}
	const auto whole = std::find_if(slots_kept_whole().begin(), slots_kept_whole().end(), [&path] (const slot_kept_whole &slot) { return slot.path == path; });
	if (whole != slots_kept_whole().end())
	{
		// the slot stays for a start that can read or tell it: this
		// session's state goes beside it, under its own name, and there
		// again at the session's next save of it
		std::string beside = whole->beside;
		if (beside.empty())
			beside = beside_for_session(target);
		whole->beside = beside;
		if (beside.empty())
		{
			popup_message("Error: %s stays as it is, and every name beside it is taken: the state was not saved.", leaf);
			osd_printf_error_popped(util::string_format("%s%s stays as it is, and no name beside it is free", auto_slot ? "Auto-save left out: " : "State not saved: ", leaf),
					"%s%s stays as it is, and no name beside it is free\n", auto_slot ? "Auto-save left out: " : "State save left out: ", target);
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
	slot_verdict verdict = judge_slot(*this, look);
	// a state this session's load refused and left in place is not its own
	// to replace, whatever tells whose it is
	const bool refused = std::find(slots_refused().begin(), slots_refused().end(), path) != slots_refused().end();
	if (refused && !verdict.keep && look.is != slot_look::kind::ABSENT && look.is != slot_look::kind::FOLDER)
	{
		verdict.keep = true;
		verdict.logged = verdict.shown = "a state this session refused";
	}
	if (!verdict.keep)
	{
		std::erase(slots_refused(), path);
		return true;
	}
	std::string why;
	bool newer = false;
	const std::string kept = keep_beside(*this, look, kept_tag(*this, look), false, why, &newer);
	if (kept.empty())
	{
		// only a folder that cannot be written leaves the save out
		popup_message("Error: %s holds %s, which could not be kept beside it (%s): the state was not saved.", leaf, verdict.shown, why);
		osd_printf_error_popped(util::string_format("%s%s holds %s, which could not be kept beside it (%s)", auto_slot ? "Auto-save left out: " : "State not saved: ",
				leaf, verdict.shown, why),
				"%s%s holds %s, which could not be kept beside it (%s)\n", auto_slot ? "Auto-save left out: " : "State save left out: ", target, verdict.logged, why);
		return false;
	}
	std::erase(slots_refused(), path);
	// the names first: a line cut to fit keeps them
	const std::string shown = newer ? util::string_format("%s gives way to a newer one kept as %s: it held %s", leaf, leaf_name(kept), verdict.shown)
			: util::string_format("%s is kept as %s: it held %s", leaf, leaf_name(kept), verdict.shown);
	if (newer)
		osd_printf_warning_popped(shown, "State file %s held %s, of which a newer state is kept as %s: it gives way to the save\n", target, verdict.logged, kept);
	else
		osd_printf_warning_popped(shown, "State file %s held %s: it is kept as %s\n", target, verdict.logged, kept);
	note = "\n" + shown + ".";
	return true;
}

std::string running_machine::beside_for_session(const std::string &target)
{
	// under the name of this game's and BIOS's kept state, whose older
	// state it replaces; where nothing tells whose it is, one of its own
	slot_look mine;
	media_host *const host = host_media();
	if (host && host->current_owner(*this, mine.owner))
	{
		mine.is = slot_look::kind::STATE;
		mine.record = owner_record::found::RECORD;
		mine.signature = save().signature();
	}
	mine.bios = running_bios();
	mine.path = target;
	const std::string tag = kept_tag(*this, mine);
	for (int n = 1; n <= util::ASIDE_NAMES; n++)
	{
		const std::string name = util::aside_path(target, tag.empty() ? "session" : tag, n);
		const slot_look there = look_at_slot(*this, name);
		if (there.is == slot_look::kind::ABSENT || same_kept(mine, there, false))
			return name;
	}
	return std::string();
}

std::string running_machine::keep_session(const std::string &replacing)
{
	const std::string home = auto_slot_path();
	std::string target;
	if (!host_media() || home.empty() || util::write_target(home, target))
		return std::string();
	const std::string beside = beside_for_session(target);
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
