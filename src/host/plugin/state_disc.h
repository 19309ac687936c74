// Whether a state is this game's and where the disc it needs is: the disc
// in the drive, an entry of the disc list, where the state says the user
// added it (its place from the content file's folder) or where it lay when
// it was saved, or for a state of the last build what its recorded path
// holds. Every route that loads a state asks here (the start's own slot, a
// menu slot, a host state, a rewind step), and so does the carry-over of
// the last build's saves; the others only carry the answer out.
//
// A state records the game it was saved in (what its first disc held, and
// each disc of the content that saved it): it is this game's when one of
// this content's discs holds one of them, whatever the list's order, so
// that two contents that share a disc are one game whichever of them saved
// (a record of before the discs tells its first disc alone). One of
// another game is never taken, and one of this game finds its disc
// wherever it is, under either "Save state naming". A game or disc known
// by its table of contents alone (it could not be read whole at the save)
// may be another of that table: it is taken only where it lay.
// A record of before the game keeps the rules of its time, but never
// reaches for a disc the list lacks and never takes a disc by its file name
// alone: one whose disc the content lacks waits for it, as this game's do. Only a file the drive reads discs from is ever opened from a
// record. One decision reads each disc once: a read that failed is told as
// such, never taken for another disc, and the next decision reads it again;
// a save reads none.
#ifndef KIRO_HOST_PLUGIN_STATE_DISC_H
#define KIRO_HOST_PLUGIN_STATE_DISC_H

#include "emu/media/media_host.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class device_image_interface;

namespace state_disc {

enum class belongs { YES, NO, UNKNOWN, NOT_NOW };

// Whether the state file at `path` (a slot) is this game's, `discs` being
// the content's disc paths: by its recorded game; for a record of before
// the game by its disc (by identity for today's records, by the last
// build's rule for its CDIMEDIA records: the same path, or the file at the
// recorded path holds one of the discs). UNKNOWN: no record, a damaged one,
// or one that cannot tell (a game known by its table of contents alone
// whose disc is not where it lay). NOT_NOW: the slot or a disc it may be could not
// be read this time, which says nothing of what it holds: asked again, it
// is read again.
belongs state_file_of(const std::string &path, const std::vector<std::string> &discs);
// The same, with the slot's record in `recorded` (left as it is where it
// holds none) and, where a read of the slot failed, the system's error in
// `unread` (left as it is where its open failed). Where the read of a disc
// it may be failed, that disc's path is in `unread_disc` and the system's
// reason in `unread`.
belongs state_file_of(const std::string &path, const std::vector<std::string> &discs, media_host::owner &recorded,
		std::error_condition &unread, std::string *unread_disc = nullptr);
// The same for a record read already, with the drive's disc read through
// `drive` (null: none); `why`, where it is not this game's, says whose it
// is or why it cannot be told, as a clause.
belongs owner_of(const media_host::owner &recorded, device_image_interface *drive, const std::vector<std::string> &discs,
		std::string *why = nullptr);

// The content file a load hands over: states record their disc's place from
// its folder. Empty: none.
void set_content(std::string_view content_path);

// What a state saved now belongs to: the game and the disc in `drive` (an
// empty drive: no disc). Kept per mount: a save reads no disc.
media_host::owner record_of(device_image_interface &drive);

// Whether `path` is a disc file that may be read: there, and a file, not a
// FIFO or a device, whose read could wait for ever.
bool readable_disc(const std::string &path);
// Whether `path` is there but no file a disc may be read from (a folder, a
// FIFO, a device): it is never opened.
bool no_disc_file(const std::string &path);

// The place a state records for the disc at `path`: its path from the
// content file's folder, or its file name alone where it has none.
std::string place_of(std::string_view path);

// Where the disc a state needs is.
struct where
{
	enum class kind
	{
		MOUNTED, // the disc in the drive is it
		EMPTY,   // the state was saved with the drive empty
		ENTRY,   // the list's entry `entry` holds it
		PLACE,   // the file at `path`, which the list lacks, holds it
		NOWHERE  // refused: `refused` says why and what becomes of it
	};
	kind is = kind::NOWHERE;
	unsigned entry = 0;
	std::string path;
	media_host::refusal refused;
	// NOWHERE for a read that failed: asked again, it may be found
	bool unread = false;
};

// The list is the content's discs; `selected` is looked at first after the
// place the state records. A disc is read only when it is needed to decide;
// a state that records what this session records now (its own run-ahead or
// rewind states) is this game's with its disc in the drive, with no read.
where find(const media_host::owner &wanted, device_image_interface *drive, const std::vector<std::string> &list, unsigned selected);

// Whether the disc in the drive is the one a state records (one known by
// its table of contents alone: the disc where it lay); reads no disc but the
// drive's, and that once a mount (for the last build's record, the file at
// its path too).
bool in_drive(device_image_interface *drive, const media_host::disc &wanted, const std::vector<std::string> &list);

} // namespace state_disc

#endif // KIRO_HOST_PLUGIN_STATE_DISC_H
