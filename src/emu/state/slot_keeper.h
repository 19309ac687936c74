// The states of a slot's folder: the slot file STEM.sta and the states kept
// beside it, STEM.TAG.sta. Each is known by its record alone (the game it
// was saved in, its BIOS, its layout, the disc that was in the drive, when
// it was saved and its count), never by its file's time or a look that
// failed: a file is absent only where the system says nothing is there, and
// one that cannot be read now is kept as it is.
//
// One rule says which state may be replaced and which resumes: a kept
// state is keyed by its game, BIOS, layout and disc; a newer state of the
// same key replaces an older one only where its session had seen that one
// (it saw a state of its game at least as new), so that a session that
// could not read a state never writes over it; and a start resumes its
// game's newest state that can run, wherever in the folder it lies.
#ifndef KIRO_EMU_STATE_SLOT_KEEPER_H
#define KIRO_EMU_STATE_SLOT_KEEPER_H

#include "emu/media/media_host.h"
#include "emu/state/owner_record.h"

#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

class running_machine;

// A slot the session keeps whole, and the file its saves of it go to
// instead (empty until the first).
struct slot_kept_whole
{
	std::string path;
	std::string beside;
};

// What a session knows of its slots, for its whole life: a hard reset's new
// machine goes on with it (the manager keeps it), but for the slots the
// machine owns, which a new machine looks at again.
struct slot_session
{
	// slots a load could not read, or could not tell whose they are: they
	// stay as they are, and the session's saves of them go beside them
	std::vector<slot_kept_whole> kept_whole;
	// slots whose state a load refused and left where it is (another
	// game's): a save of the slot keeps that state beside it first
	std::vector<std::string> refused;
	// this game's newest state that cannot run now, which resumes once its
	// disc is in
	std::string waiting;
	media_host::owner waiting_owner;
	// the pending load is the waiting state's: the session is kept first
	bool waiting_replaces_session = false;
	// the newest count seen or written
	std::uint64_t last_count = 0;
	// the newest count up to which a state of this game the session read
	// had seen its game's states
	std::uint64_t seen_of_game = 0;
	// a look at a state failed: the session may not have seen all of its
	// game's, and its saves replace none newer than it read
	bool partial = false;
	// what the screen was told once
	std::vector<std::string> said;
};

class slot_keeper
{
public:
	// What a file of the folder holds, as its header and record tell: its
	// body is not read.
	enum class kind
	{
		ABSENT,   // the system says nothing is there
		UNREAD,   // there, or maybe there: it could not be looked at or read (`error`)
		FOLDER,   // no file (a folder): no save writes there
		FOREIGN,  // a file that is no state of this system
		STATE
	};
	struct look
	{
		kind is = kind::ABSENT;
		std::string path;
		std::error_condition error;
		// a state's: the BIOS its header records (0: none), its layout, its record
		std::uint8_t bios = 0;
		std::uint32_t signature = 0;
		owner_record::found record = owner_record::found::NONE;
		media_host::owner owner;
		owner_record::stamp stamp;

		// a state whose record tells whose it is
		bool recorded() const { return is == kind::STATE && record == owner_record::found::RECORD; }
	};

	// Why a state is kept beside its slot, which its name says:
	// STEM.of-GAME-XXXXXXXX[_BIOS].sta, STEM.of-disc-DISC-XXXXXXXX.sta,
	// STEM.waits-for-DISC.sta, STEM.untold.sta, STEM.refused.sta, each
	// with "-N" before ".sta" where the name is taken.
	enum class kept_as { GAME, DISC, WAITS, UNTOLD, REFUSED };

	explicit slot_keeper(running_machine &machine);

	// The session's memory: the manager's, or the machine's own.
	slot_session &session() noexcept;
	// Forgets the session's memory (a new session in the same process, as
	// the fuzz harness runs one try after another).
	void forget_session();

	look look_at(const std::string &path);

	// When a save now is made and its count (above every count the session
	// saw, at least the time), with what its session saw: all it looked at,
	// or, where a look failed, what the states of its game it read had seen.
	owner_record::stamp next_stamp();
	// A state whose record the session read: its count counts, and tells
	// what the session saw of its game where the state is of it.
	void saw(const owner_record::stamp &stamp, bool of_this_game);

	// Whether the state `a` is newer than `b` by their records: a record of
	// no time is older than one of a time, and one whose time or count lies
	// in the future (or at the count's end) is the oldest of all.
	static bool newer(const owner_record::stamp &a, const owner_record::stamp &b);
	// The key a kept state goes by: the same game (a record of no game by
	// its disc), BIOS, layout and disc in the drive.
	static bool same_key(const look &a, const look &b);
	// Whether `newcomer` may take the place of `there`, a state of its key:
	// it is newer, and its session had seen a state of its game as new.
	static bool may_replace(const look &newcomer, const look &there);

	// The session's slots.
	bool kept_whole(const std::string &path) noexcept;
	void keep_whole(const std::string &path);
	void release_kept_whole(const std::string &path) noexcept;
	bool owned(const std::string &path) noexcept;
	void own(const std::string &path);
	void disown(const std::string &path);
	// the slot `home` resumed from `path`, a state kept beside it: the slot
	// stays as it is, and the session's saves of it go to `path`
	void resumes_beside(const std::string &home, const std::string &path);
	void left_refused(const std::string &path);
	bool refused(const std::string &path) noexcept;

	// The name `look` would be kept under beside it, as `as` says.
	std::string tag_of(const look &look, kept_as as);
	// Keeps `look` beside the slot file `slot` (its own file where empty)
	// under `tag`: over an older state of its key that it may replace, else
	// under the first free name. Where a newer state of its key that may
	// replace it is kept already, that one stays and `newer_there` is set:
	// `look` gives way to the caller's write. Never over `sparing` (the state
	// about to take its place). The kept path, or empty with `why`.
	std::string keep_beside(const look &look, const std::string &tag, std::string &why, bool *newer_there = nullptr,
			const std::string &slot = std::string(), const std::string &sparing = std::string());
	// Where this session's own state of the slot `target` goes beside it:
	// the name of an older state of its key that it may replace, else a
	// free one; never `excluding`, nor a name that cannot be read.
	std::string beside_for_session(const std::string &target, const std::string &excluding = std::string());

	// Why the state `look` may not be replaced by this session's save, as a
	// clause after "... held" (the log's and the screen's); `keep` false
	// where it may be. `automatic`: the auto slot, which keeps even this
	// game's state of another disc, or one its session never saw.
	struct verdict
	{
		bool keep = false;
		std::string logged, shown;
	};
	// `refused`: a state this session's load refused and left in place,
	// which is not its own to replace, whatever tells whose it is.
	verdict judge(const look &look, bool automatic, bool refused = false);

	// The kept name's line: "LEAF is kept as KEPT: it held WHOSE", fit for
	// the screen (whose shortened, never the names).
	static std::string kept_line(const std::string &leaf, const std::string &kept, const std::string &whose);

	// At the load of the slot at `target` (`resuming`: the start's own): the
	// slot and every state kept beside it are looked at, their records once.
	// This game's newest state that can run is what loads: moved into the
	// slot where it lies beside (what is in the slot kept beside first), or
	// loaded where it lies where the slot cannot take it. This game's newer
	// state that cannot run now waits for its disc, and the screen says so
	// once, as it says of one that cannot be read now.
	struct resume
	{
		// the file the load opens (empty: the slot itself)
		std::string path;
		// what the load's pop-up adds
		std::string note;
	};
	resume take_back(const std::string &target, bool resuming);

	// A kept state of this game that waits for its disc resumed: it is the
	// auto slot `home` (its file `auto_target`) again, what is in the slot
	// kept beside first; false where it stays under its name, which takes
	// the slot's saves where the session keeps the slot whole.
	bool waiting_resumed(const std::string &path, const std::string &home, const std::string &auto_target);
	// the tag of a slot kept aside for its disc `disc` (its file name)
	static std::string waiting_tag(const std::string &disc);
	// why the state `kept`, beside the slot file `slot`, was kept, as its
	// name says
	static kept_as kept_kind(const std::string &slot, const std::string &kept);
	// "NAME-XXXXXXXX": a recorded name's letters, cut short, and what
	// tells it (an identity or a table of contents)
	static std::string name_tag(const std::string &name, std::uint64_t told);

	// Renames the state file `from` to the slot file `target`, what is there
	// kept beside it first; false where it could not (said in the log).
	// `note` gets what a pop-up adds of what was kept; `tag` names the kept
	// slot where it waits for its disc.
	bool move_into_slot(const std::string &from, const std::string &target, std::string &note, const std::string &tag = std::string());

private:
	// the names of the folder of `target` kept beside it (STEM.*.sta), its
	// own excluded; `listed` false where the folder could not be listed
	std::vector<std::string> kept_names(const std::string &target, bool &listed);
	// this game's, or of no game this content's disc, of the running BIOS
	bool ours_here(const look &look, const media_host::owner &ours);
	bool runs(const look &look, const media_host::owner &ours);
	// says `line` on screen once a session; false where it was said
	bool say_once(const std::string &line);

	running_machine &m_machine;
	// a machine without a manager keeps its own
	slot_session m_own_session;
	// the slots this machine loaded or saved whole: its own, which its saves
	// replace without a look; a hard reset's new machine looks again
	std::vector<std::string> m_owned;
};

#endif // KIRO_EMU_STATE_SLOT_KEEPER_H
