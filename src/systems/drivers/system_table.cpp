// The system table the core's system list reads: the framework's empty
// system and the four CD-i players. Installed while the program starts;
// every program that links the systems library links this file (see
// kiro_system_table in src/CMakeLists.txt).
#include "emu/machine/system_list.h"

#include <iterator>

extern const game_driver driver____empty;
extern const game_driver driver_cdi490a;
extern const game_driver driver_cdi910;
extern const game_driver driver_cdimono1;
extern const game_driver driver_cdimono2;

namespace {

// sorted by core_stricmp of the short names
const game_driver *const s_systems[] = {
	&driver____empty,
	&driver_cdi490a,
	&driver_cdi910,
	&driver_cdimono1,
	&driver_cdimono2,
};

} // anonymous namespace

extern "C" const bool kiro_system_table = (driver_list::set_table(s_systems, std::size(s_systems)), true);
