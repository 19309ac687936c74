// A disc known by what it holds: 64 bits that are the same for every
// container of one disc (a CUE/BIN, a CHD, an ISO, a Nero image) and differ
// for another disc. They are made of the table of contents (the number of
// tracks, each track's kind, data or audio, and its length in frames) and
// of the user data of the first data track's sectors from sector 16 on,
// where a CD-i or ISO 9660 disc keeps its label. Its table of contents
// alone is known as soon as the image opens: what can be told of a disc
// whose sectors cannot be read.
#ifndef KIRO_UTIL_DISC_DISC_IDENTITY_H
#define KIRO_UTIL_DISC_DISC_IDENTITY_H

#include "util/disc/cdrom.h"

#include <cstdint>
#include <string>
#include <system_error>

namespace util {

// the sectors read: enough for the label and what follows it
constexpr std::uint32_t DISC_IDENTITY_FIRST_SECTOR = 16;
constexpr std::uint32_t DISC_IDENTITY_SECTORS = 16;

// What reading a disc's identity gave. The identity is made only of what
// was read: 0 unless every sector it is made of was. `toc`: the table of
// contents alone, never 0 for a disc that opened with a track, whether its
// sectors could be read or not. `unread`: the disc is there but a read
// failed (a sector, the image's file), so read again it may be known; `why`
// says what could not be read, or why there is no identity, and `error` is
// the system's reason where a read failed.
struct disc_identity_read
{
	std::uint64_t identity = 0;
	std::uint64_t toc = 0;
	bool unread = false;
	std::string why;
	std::error_condition error = {};
};

// No identity for no disc or one without a track; never 0 otherwise, but
// for a read that failed.
disc_identity_read read_disc_identity(cdrom_file *disc);
// The image at `path` (a CHD or a description or track file); no identity
// when it is not there or is no disc image.
disc_identity_read read_disc_identity_of_image(std::string const &path);

// The identity alone, 0 when there is none.
std::uint64_t disc_identity(cdrom_file *disc);
std::uint64_t disc_identity_of_image(std::string const &path, std::string &why);

} // namespace util

#endif // KIRO_UTIL_DISC_DISC_IDENTITY_H
