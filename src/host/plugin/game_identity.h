// What the game is: its content file (one disc image, or an M3U list of
// them), what its discs hold, and the names of its save folders.
// The content load, the argument builder and the host states ask here, so
// that a game's saves are found by what the game is, never by where its
// files lie.
#ifndef KIRO_HOST_PLUGIN_GAME_IDENTITY_H
#define KIRO_HOST_PLUGIN_GAME_IDENTITY_H

#include "emu/media/media_host.h"
#include "util/disc/disc_identity.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class device_image_interface;

namespace game_identity {

// The content a load hands over: its path and, for a list, its first disc
// and all its discs in the list's order (none: the first disc alone).
void set_content(std::string_view path, std::string_view first_disc, std::vector<std::string> discs = {});
// no content: the names come from the path a start is given
void clear();

// A path's file name without its extension: "Mr. Bean" of "/cdi/Mr. Bean.cue".
std::string file_stem(std::string_view path);

// The name of a game's saves: the content file's ("Two" of "Two.m3u", not
// its first disc's), or `started`'s when no content was loaded. A file name
// whose stem would be "." or ".." ("..cue") is the name whole.
std::string saves_name(std::string_view started);
// The name the last build gave them: the file name up to its first ".",
// and for a list its first disc's. Empty when that name could be no folder.
std::string last_build_saves_name(std::string_view started);

// The one reader of what a disc holds (util::disc_identity_read): as far
// as it could be read, its table of contents whenever it opened. A disc
// read whole is kept by its path until the content changes (its file may
// go away for a moment); one that could not be is read again when asked
// again, and the log says so at each read.
util::disc_identity_read read_image(const std::string &path);
// The disc in the drive, read once a mount through the drive's own open
// disc, whatever the read gave (a save reads no disc): one that could not be
// read whole is read again once it is mounted again, the content changes or
// a decision asks read_mounted_again, and each failure is said once.
// Nothing for an empty drive; a disc without a track to know it by is known
// by its path's hash.
const util::disc_identity_read &read_mounted(device_image_interface &drive);
const util::disc_identity_read &read_mounted_again(device_image_interface &drive);

// The game: what the content's first disc holds (the drive's read when it
// holds that disc), kept for the content once read whole, the content
// file's name, and what each of the content's discs holds (`discs`, the
// first included: a content that holds one of them is the same game). None
// without a content; game_read says what the read gave, reading the disc
// only where it was never read (a save reads no disc); game_read_again
// reads it again where that failed (a decision of whose a state is, which
// a failed read must not cost the session), and so each of the other
// discs whose read failed. Each disc is read once a content: one not read
// whole is told by its table of contents alone, or left out until a
// decision reads it whole.
media_host::game game(device_image_interface *drive);
const util::disc_identity_read &game_read(device_image_interface *drive);
const util::disc_identity_read &game_read_again(device_image_interface *drive);
// the disc the game is known by: the content's first disc
const std::string &first_disc();

// read_image's identity: 0 when there is none.
std::uint64_t image_identity(const std::string &path);
// The mounted disc's identity, 0 for an empty drive alone: while it cannot
// be read whole it is its path's hash, so that a disc is in all the same.
std::uint64_t mounted_identity(device_image_interface &drive);
// the drive's disc changed: it is read again when asked for
void forget_mount();

// The last build's identity of a disc: the 64-bit FNV-1a hash of its path
// with backslashes read as slashes; 0 becomes 1.
std::uint64_t path_hash(std::string_view path);

} // namespace game_identity

#endif // KIRO_HOST_PLUGIN_GAME_IDENTITY_H
