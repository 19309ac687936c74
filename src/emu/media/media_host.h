// The host's own view of the machine's disc drive, when it keeps one (a host
// front-end's disc list). The emulation tells it of every medium mounted or
// removed while the machine runs, asks it which disc a state records, and
// asks it to bring back a state's disc before that state is applied.
#ifndef KIRO_EMU_MEDIA_MEDIA_HOST_H
#define KIRO_EMU_MEDIA_MEDIA_HOST_H

#include <cstdint>
#include <string>
#include <vector>

class device_image_interface;
class running_machine;

class media_host
{
public:
	// A disc as a state records it: its identity, 0 when the drive was
	// empty, the image's file name, which messages name, and where it lay:
	// its file name or its path from the content file's folder (`place`) and
	// its path whole (`lay`), each opened only to see whether it holds the
	// recorded disc. The identity is what the disc holds; `toc` its table of
	// contents alone, which is all a disc that could not be read whole is
	// known by (identity 0). Records of before the table of contents hold
	// none (0): one of a disc that could not be read whole is known by its
	// place alone (`by_place`). A state of the last build records a hash of
	// the image's path instead, its slots the path too, its host states the
	// hash alone.
	struct disc
	{
		std::uint64_t identity = 0;
		bool path_hash = false;
		std::string name;
		std::string place = {};
		bool by_place = false;
		bool hash_alone = false;
		std::uint64_t toc = 0;
		std::string lay = {};

		// the drive was empty
		bool none() const { return !identity && !toc && !by_place; }
	};

	// The game a state was saved in, known by what it is as a disc is: what
	// the content's first disc holds (its identity, or while it cannot be
	// read whole its table of contents alone), so that a game moved, renamed
	// or converted is the same game and two games of one name are two; and
	// the content file's name, which messages name. Nothing known (toc 0):
	// a state of before the game was recorded, or a session whose game could
	// not be told.
	// What every disc of the content holds, the first included, in the
	// list's order (a disc not read whole by its table of contents alone):
	// a content that holds one of them is the same game, whichever of the
	// two saved. Records of before them hold none.
	struct held
	{
		std::uint64_t identity = 0;
		std::uint64_t toc = 0;

		bool operator==(const held &) const = default;
	};
	struct game
	{
		std::uint64_t identity = 0;
		std::uint64_t toc = 0;
		std::string name;
		std::vector<held> discs = {};

		bool known() const { return toc != 0; }
	};

	// What a state belongs to. Its BIOS is the state header's own record.
	struct owner
	{
		struct game game;
		struct disc disc;
	};

	// What becomes of a state refused for what it belongs to.
	enum class fate
	{
		// another game's, or one that cannot be told now (a read failed): it
		// stays where it is; a save that would write over it keeps it beside
		// first
		STAYS,
		// this game's, its disc found nowhere: kept aside under a name that
		// says what it waits for, until its disc is back
		WAITS,
		// one whose game and disc cannot be told at all: it moves aside
		ASIDE
	};
	struct refusal
	{
		enum fate fate = media_host::fate::STAYS;
		// a clause: "it was saved with ..."
		std::string why;
		// WAITS: the file name of the disc it waits for
		std::string waits_for;
		// STAYS: it is this game's, or may be (a read failed, its disc would
		// not mount): nothing of this session replaces it, its saves go beside
		bool kept_whole = false;
	};

	// Whose a recorded state is, as a save that would write over it asks:
	// only this game's may be replaced; another game's, and one that cannot
	// be told at all or now (a read failed), is kept beside first. `why`
	// says which, as a clause ("it is the state of another game, ...").
	enum class whose { THIS_GAME, ANOTHER_GAME, UNTOLD, NOT_NOW };
	struct judged
	{
		whose is = whose::THIS_GAME;
		std::string why = {};
	};

	virtual ~media_host() = default;

	// after a medium was mounted, failed to mount once the one in had gone
	// out, or was removed; a file the device refused changed nothing
	virtual void image_changed(device_image_interface &image) = 0;
	// what a state saved now belongs to (the disc in the machine's drive);
	// false when it has no drive
	virtual bool current_owner(running_machine &machine, owner &out) = 0;
	// Puts the state's disc in the drive when another one is in. False with
	// the refusal when the state is another game's, the content does not
	// hold its disc or that disc cannot be mounted; the drive is as it was.
	virtual bool bring_back(running_machine &machine, const owner &wanted, refusal &why) = 0;
	// Whose the state recorded as `recorded` is; reads no disc but those it
	// needs to tell (a failed read of one is tried again).
	virtual judged state_owner(running_machine &machine, const owner &recorded)
	{
		(void)machine;
		(void)recorded;
		return judged();
	}
	// Whether bring_back would take the state now; nothing is mounted.
	virtual bool finds(running_machine &machine, const owner &wanted)
	{
		(void)machine;
		(void)wanted;
		return false;
	}
	// Whether the host checks, once the start returns, that the disc it
	// chose is in the drive: the start's own state load, which may bring
	// another disc back, then waits for the machine's first frame.
	virtual bool checks_start_disc() const { return false; }
};

#endif // KIRO_EMU_MEDIA_MEDIA_HOST_H
