// What the game is: its content file (one disc image, or an M3U list of
// them), what each of its discs holds, and the names of its save folders.
// The content load, the argument builder and the host states ask here, so
// that a game's saves are found by what the game is, never by where its
// files lie.
#ifndef KIRO_HOST_PLUGIN_GAME_IDENTITY_H
#define KIRO_HOST_PLUGIN_GAME_IDENTITY_H

#include <cstdint>
#include <string>
#include <string_view>

class device_image_interface;

namespace game_identity {

// The content a load hands over: its path and, for a list, its first disc.
void set_content(std::string_view path, std::string_view first_disc);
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

// What a disc holds, as far as it could be read.
struct identity_read
{
	// 0 unless every sector it is made of was read
	std::uint64_t identity = 0;
	// a disc is there but could not be read whole (the log says so; asked
	// again, it is read again)
	bool unread = false;
	// what could not be read, or why there is no identity
	std::string why;
};
// What the disc at `path` holds, read once a path (until the content
// changes); none when it is not there, is no disc image or could not be
// read whole, which is tried again when asked again.
identity_read read_image_identity(const std::string &path);
// What the disc in the drive holds, read once a mount from the drive's own
// open disc; none for an empty drive, or while it could not be read whole.
identity_read read_mounted_identity(device_image_interface &drive);

// read_image_identity's identity: 0 when there is none.
std::uint64_t image_identity(const std::string &path);
// An identity for the disc in the drive, 0 for an empty drive alone: a disc
// the drive could not read whole is read afresh from its file, and while
// that fails too (or the disc holds no track) it is its path_hash, which is
// not kept, so that the next ask reads it again.
std::uint64_t mounted_identity(device_image_interface &drive);
// the drive's disc changed: its identity is read again when asked for
void forget_mount();

// The last build's identity of a disc: the 64-bit FNV-1a hash of its path
// with backslashes read as slashes; 0 becomes 1.
std::uint64_t path_hash(std::string_view path);

} // namespace game_identity

#endif // KIRO_HOST_PLUGIN_GAME_IDENTITY_H
