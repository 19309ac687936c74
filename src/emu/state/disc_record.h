// The record of the disc a state file (a slot) was saved with, when the host
// keeps a disc list: the disc's place, then a footer of a magic, the disc's
// identity and the place's length, which ends the file.
//
// Magics, newest first:
//   "CDIDISC2"  identity; the place: the disc's file name or its path from
//               the content file's folder (identity 0 and no place: the
//               drive was empty)
//   "CDIPLACE"  a disc whose identity could not be read whole: identity 0,
//               the place alone names it
//   "CDIDISC1"  identity; the disc's file name (0 and no name: empty drive)
//   "CDIMEDIA"  the last build's: a hash of the image's path, which it kept
//               whole as the place
// A record whose footer is whole but that cannot hold what it says (a place
// past the file, identity 0 with a place under an identity magic, a place
// record without one) is damaged: the state loads as one of before records.
#ifndef KIRO_EMU_STATE_DISC_RECORD_H
#define KIRO_EMU_STATE_DISC_RECORD_H

#include "emu/media/media_host.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace util { class random_read; }

namespace disc_record {

constexpr std::uint32_t FOOTER = 20;
constexpr std::uint32_t MAX_PLACE = 4096;

enum class found { NONE, RECORD, DAMAGED, UNREAD };

struct reading
{
	found what = found::NONE;
	media_host::disc disc;
	// where the record starts: the end of what comes before it (the file's
	// size when there is none)
	std::uint64_t start = 0;
	// why a record is damaged, or the file could not be read
	std::string why;
	// UNREAD: the file's error (it says nothing of what the file holds)
	std::error_condition error;
};

// The record that ends `file`, `size` bytes long. The file must hold more
// than a state header (`header`) before the record.
reading read(util::random_read &file, std::uint64_t size, std::uint64_t header);

// The bytes of the record of `disc` (its place, then the footer).
std::vector<std::uint8_t> bytes_of(const media_host::disc &disc);

// A recorded name as messages may show it: its file name alone, every
// control byte (a NUL would end the text) replaced.
std::string shown_name(std::string_view recorded);

} // namespace disc_record

#endif // KIRO_EMU_STATE_DISC_RECORD_H
