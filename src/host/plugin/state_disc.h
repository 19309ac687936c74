// Which disc a state needs and where it is: the disc in the drive, an entry
// of the disc list, the place the state recorded (from the content file's
// folder), or, for a state of the last build, what its recorded path holds.
// Every route that loads a state asks here (the start's own slot, a menu
// slot, a host state, a rewind step), and so does the carry-over of the last
// build's saves; the others only carry the answer out.
#ifndef KIRO_HOST_PLUGIN_STATE_DISC_H
#define KIRO_HOST_PLUGIN_STATE_DISC_H

#include "emu/media/media_host.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class device_image_interface;

namespace state_disc {

enum class belongs { YES, NO, UNKNOWN, NOT_NOW };

// Whether the state file at `path` (a slot) was saved with one of `discs`
// (the content's disc paths): by identity for today's records, by the last
// build's rule for its CDIMEDIA records (same path; the file at the recorded
// path holds one of the discs; or, that file gone, the recorded file name is
// one of the discs' file names). UNKNOWN: no record, or a damaged one.
// NOT_NOW: the slot or a disc it may be could not be read this time, which
// says nothing of what it holds: asked again, it is read again.
belongs state_file_of(const std::string &path, const std::vector<std::string> &discs);

// The content file a load hands over: states record their disc's place from
// its folder. Empty: none.
void set_content(std::string_view content_path);

// What a state records of the disc in `drive` (an empty drive: identity 0).
media_host::disc record_of(device_image_interface &drive);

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
		NOWHERE  // not found: `why` says so, as a clause
	};
	kind is = kind::NOWHERE;
	unsigned entry = 0;
	std::string path;
	std::string why;
};

// The list is the content's discs; `selected` is looked at first after the
// place the state records. A disc's identity is read only when it is needed
// to decide.
where find(const media_host::disc &wanted, device_image_interface *drive, const std::vector<std::string> &list, unsigned selected);

// Whether the disc in the drive is the one a state records; reads no disc
// but the drive's (and, for the last build's record, the file at its path).
bool in_drive(device_image_interface *drive, const media_host::disc &wanted, const std::vector<std::string> &list);

} // namespace state_disc

#endif // KIRO_HOST_PLUGIN_STATE_DISC_H
