// What a state belongs to, as a slot's tail and a host state's trailer
// record it: the game it was saved in, the disc that was in the drive,
// where that disc lay, and when the state was saved. One record, the same
// bytes in both (little-endian):
//
//   offset size
//    0      8   "CDIGAME2"
//    8      4   the record's length, its magic included
//   12      8   the game's identity (0: its first disc could not be read whole)
//   20      8   the game's table of contents (0: no game recorded)
//   28      8   the disc's identity (0: not read whole, or the drive empty)
//   36      8   the disc's table of contents (0: the drive was empty)
//   44      2   the length of the game's name (its content file's name)
//   46      2   the length of the disc's place (its file name or its path
//               from the content file's folder)
//   48      2   the length of where the disc lay (its path whole)
//   50      8   when it was saved: microseconds since 1970 (UTC)
//   58      8   its count: above every count the saving session had seen
//               (and at least its time), so it only grows
//   66      8   what its session had seen of its game's states: all ones
//               where it read every state it looked at, else the newest
//               count up to which a state of its game it read had seen
//               them all (0: none); a state replaces only one its session
//               had seen
//   74      2   the number of the game's discs, D
//   76   16*D   each disc of the game's content, in the list's order: its
//               identity and its table of contents
//   76+16D      the game's name, the place, where it lay
//
// A slot ends with the record and a footer: the record's length (4) and the
// magic again. A host state's trailer holds it from its start, zeros behind.
// The BIOS a state was saved on is the state header's own byte.
//
// "CDIGAME1", the record of the last builds, is the same without the time,
// the counts and the game's discs: its names follow at 50. Such a state is
// older than any that records a time.
// The records of before the game are still read. A slot's footer is a
// magic, an identity and the length of the place in front of it; a host
// trailer a magic and an identity, then for the two newest the length and
// the place:
//   "CDIDISC2"  identity; the place (identity 0, no place: the drive was empty)
//   "CDIPLACE"  identity 0: the place alone names a disc not read whole
//   "CDIDISC1"  identity; the disc's file name (a host trailer: no name)
//   "CDIMEDIA"  the last build's: a hash of the image's path, which a slot
//               kept whole as the place
// A record that cannot hold what it says (a length past its file, a disc
// without what tells it, a name on a record of no game) is damaged: one of
// before the game is left out, and its state loads as one of before the
// records; the game's refuses its state.
#ifndef KIRO_EMU_STATE_OWNER_RECORD_H
#define KIRO_EMU_STATE_OWNER_RECORD_H

#include "emu/media/media_host.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace util { class random_read; }

namespace owner_record {

// the record's magic, the first and last bytes of a slot's tail and the
// first of a host state's trailer
constexpr char GAME_MAGIC[8] = { 'C', 'D', 'I', 'G', 'A', 'M', 'E', '2' };
constexpr char OLD_GAME_MAGIC[8] = { 'C', 'D', 'I', 'G', 'A', 'M', 'E', '1' };
constexpr std::size_t HEAD = 76;
constexpr std::size_t OLD_HEAD = 50;
constexpr std::uint32_t MAX_PLACE = 4096;
constexpr std::uint32_t MAX_NAME = 1024;
// a list of more discs records its first ones
constexpr std::uint32_t MAX_DISCS = 64;
constexpr std::size_t DISC_ENTRY = 16;

// When a state was saved, its count and what its session had seen of its
// game (all 0: a record of before them).
struct stamp
{
	// a session that read every state it looked at saw them all
	static constexpr std::uint64_t SEEN_ALL = ~std::uint64_t(0);

	std::uint64_t saved = 0;
	std::uint64_t count = 0;
	std::uint64_t seen = 0;

	bool told() const { return saved != 0 || count != 0; }
	bool operator==(const stamp &) const = default;
};

enum class found
{
	NONE,     // no record: a state of before them
	RECORD,
	DAMAGED,  // `why` says how
	UNREAD,   // the file failed: it says nothing of what the file holds
	CUT       // a trailer of today's form shorter than today's trailer
};

struct reading
{
	found what = found::NONE;
	media_host::owner owner;
	struct stamp stamp;
	// the record is of the game's form: its damage refuses the state
	bool of_game = false;
	// a slot: where the record starts, the end of what comes before it (the
	// file's size when there is none)
	std::uint64_t start = 0;
	std::string why;
	// UNREAD: the file's error
	std::error_condition error;
};

// The record that ends the slot `file`, `size` bytes long, which must hold
// more than a state header (`header`) before it.
reading read(util::random_read &file, std::uint64_t size, std::uint64_t header);
// The record a host state's trailer holds, `length` bytes; today's trailer
// is `whole` bytes.
reading read_trailer(const std::uint8_t *trailer, std::size_t length, std::size_t whole);

// A slot's tail: the record of `owner` saved at `when` and its footer.
std::vector<std::uint8_t> bytes_of(const media_host::owner &owner, const stamp &when);
// A host state's trailer of `length` bytes: the record, cut to fit (where
// it lay is kept first: a place too long gives its file name, then the
// game's name goes, and where it lay only when it cannot fit; the game's
// discs are cut before any of that, but for the first), zeros behind it.
void write_trailer(const media_host::owner &owner, const stamp &when, std::uint8_t *trailer, std::size_t length);

// A recorded name as messages on screen may show it: its file name alone,
// every control byte (a NUL would end the text) replaced.
std::string shown_name(std::string_view recorded);

// How a state of another game is told apart from this one's on screen,
// after its game's name, which both may share: " (its disc NAME)" where the
// game's name does not say it, with the folder the disc lay in where that
// disc's name is `ours` (this game's disc's) too; " (its drive empty)".
std::string told_apart(const media_host::owner &owner, std::string_view ours);

} // namespace owner_record

#endif // KIRO_EMU_STATE_OWNER_RECORD_H
