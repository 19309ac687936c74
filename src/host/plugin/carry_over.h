// The last build kept a game's saves under another name (its file name up
// to the first dot, so "Mr. Bean" and "Mr. Sketch" shared "Mr"). A game's
// own save folder that holds nothing of its own yet takes a copy of what in
// the old folder is the game's; the old folder stays as it is.
//
// Only regular files are read: a link is never followed and nothing else (a
// FIFO, a device) is opened. A copy cut short, the process killed half way,
// is finished at the next start: a folder that holds only whole copies of
// the old folder's files, or a copy's unfinished temporary file, is no
// game's own yet.
#ifndef KIRO_HOST_PLUGIN_CARRY_OVER_H
#define KIRO_HOST_PLUGIN_CARRY_OVER_H

#include <functional>
#include <string>
#include <vector>

namespace carry_over {

// Whether the old folder's file at `path` is the game's; one that is not
// says why in the log itself. NOT_NOW: it cannot be told this time (a read
// failed), so the copy is left for the next start, which asks again.
// LATER: it is not taken now for a reason the user can end (it may not be
// read, the disc it was saved with was moved): the copy goes on without it,
// and every later start tries it again until it is taken or refused.
enum class take { YES, NO, NOT_NOW, LATER };
using keep_fn = std::function<take (const std::string &path)>;

// Copies into `folder`/`name` the files below `folder`/`old_name` that
// `keep` takes. The name the session uses: `name`, or `old_name` when the
// copy could not be made (its saves stay found where they are). `left`
// gets the files `keep` answered LATER for at this copy; a later start's
// try again gives none (they were said when they were left).
std::string files(const std::string &folder, const std::string &name, const std::string &old_name, const keep_fn &keep,
		std::vector<std::string> *left = nullptr);

// The NVRAM folder: every file, as all its games used them. One the host
// may not read stays, and the screen says so: a later start takes it once
// it can.
std::string whole(const std::string &folder, const std::string &name, const std::string &old_name);

// The state folder: only the slots saved with one of `discs`, the game's
// disc paths; another game's slot stays in the old folder. One that may
// not be read, whose disc may not be read, or whose disc was moved since,
// stays too, and the screen says so: a later start takes it once it can.
std::string slots_of(const std::string &folder, const std::string &name, const std::string &old_name,
		const std::vector<std::string> &discs);

} // namespace carry_over

#endif // KIRO_HOST_PLUGIN_CARRY_OVER_H
