// A started machine made new as a session for each try. A user's session
// is a machine of its own, which keeps what it knows of its slots (the
// slots it owns, keeps whole or refused, the NVRAM files it holds, the
// state that waits for its disc) for its whole life; the fuzz targets
// reuse one machine for every try, so that one try's knowledge would
// decide the next's. forget_session() forgets it.
#ifndef KIRO_FUZZ_MACHINE_SESSION_H
#define KIRO_FUZZ_MACHINE_SESSION_H

#include "emu/machine/machine.h"
#include "emu/main.h"

namespace statefuzz {

// The machine as a new session finds it.
inline void forget_session(running_machine &machine, machine_manager &manager)
{
	(void)manager;
	machine.forget_session();
}

} // namespace statefuzz

#endif // KIRO_FUZZ_MACHINE_SESSION_H
