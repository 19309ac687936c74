// A started machine made new as a session for each try. A user's session
// is a machine of its own, so the machine keeps its session's lists (the
// slots it owns, keeps whole or refused, the NVRAM files it holds, the slot
// that waits for its disc) for its whole life and offers no way to forget
// them; the fuzz targets reuse one machine for every try, so that one try's
// lists would decide the next's. forget_session() empties them.
#ifndef KIRO_FUZZ_MACHINE_SESSION_H
#define KIRO_FUZZ_MACHINE_SESSION_H

#include "emu/machine/machine.h"
#include "emu/main.h"

namespace statefuzz {

namespace session_detail {

// The address of a member the harness may not name: an explicit
// instantiation may name it, and hands it to a friend of its tag.
template <class Tag, auto Member>
struct reach
{
	friend constexpr auto member_of(Tag) { return Member; }
};

struct owned { friend constexpr auto member_of(owned); };
struct kept_whole { friend constexpr auto member_of(kept_whole); };
struct refused { friend constexpr auto member_of(refused); };
struct nvram_held { friend constexpr auto member_of(nvram_held); };
struct waiting { friend constexpr auto member_of(waiting); };
struct replaces_session { friend constexpr auto member_of(replaces_session); };

template struct reach<owned, &running_machine::m_slots_owned>;
template struct reach<kept_whole, &running_machine::m_slots_kept_whole>;
template struct reach<refused, &running_machine::m_slots_refused>;
template struct reach<nvram_held, &running_machine::m_nvram_held>;
template struct reach<waiting, &running_machine::m_waiting>;
template struct reach<replaces_session, &running_machine::m_waiting_replaces_session>;

} // namespace session_detail

// The machine as a new session finds it: no slot its own, kept whole or
// refused, no NVRAM file held, no slot waiting for its disc.
inline void forget_session(running_machine &machine, machine_manager &manager)
{
	using namespace session_detail;
	(machine.*member_of(owned{})).clear();
	(machine.*member_of(kept_whole{})).clear();
	(machine.*member_of(refused{})).clear();
	(machine.*member_of(nvram_held{})).clear();
	machine.*member_of(waiting{}) = {};
	machine.*member_of(replaces_session{}) = false;
	manager.slots_kept_whole().clear();
	manager.slots_refused().clear();
}

} // namespace statefuzz

#endif // KIRO_FUZZ_MACHINE_SESSION_H
