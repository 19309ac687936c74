// What the installs of the spaces and of the view variants share: the
// width of a delegate's value, binding a delegate with the request reported
// on failure, and the refusal of an empty tap function.
#ifndef KIRO_EMU_MEMORY_INSTALL_HELPERS_H
#define KIRO_EMU_MEMORY_INSTALL_HELPERS_H

#include "emu/emu_exception.h"
#include "emu/memory/emumem.h"
#include "host/services/osdcore.h"
#include "util/delegate.h"

#include <cstdint>
#include <string>

namespace emu::detail {

constexpr int delegate_width_log2(int bits)
{
	return bits == 8 ? 0 : bits == 16 ? 1 : bits == 32 ? 2 : 3;
}

// Binds a delegate to its device; a device of the wrong class is reported
// with the request as the caller gave it, then passed on.
template <typename Delegate>
void resolve_for_install(Delegate &delegate, const char *direction, bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask,
		bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask)
{
	try
	{
		delegate.resolve();
	}
	catch (const binding_type_exception &)
	{
		const char *const name = delegate.name();
		osd_printf_error("Binding error while installing %s handler %s for range 0x%X-0x%X mask 0x%X mirror 0x%X select 0x%X umask 0x%X\n",
				direction, name ? name : "", addrstart, addrend, addrmask, addrmirror, addrselect, unitmask);
		throw;
	}
}

// An unset function would crash at the first access; refuse it before
// anything is placed. Where names the space or view.
template <typename Delegate>
void require_function(const char *function, const Delegate &delegate, bus_addr_t addrstart, bus_addr_t addrend, const std::string &where)
{
	if (!delegate)
		throw emu_fatalerror("%s: no device function given for range 0x%X-0x%X in %s\n", function, addrstart, addrend, where);
}

// A tap reached with an empty function would throw in the middle of an
// access; refuse it while nothing has been created yet.
template <typename F>
inline void check_tap_function(const char *function, const F &tap)
{
	if (!tap)
		throw emu_fatalerror("%s: the tap function is empty\n", function);
}

// A tap's prototype wraps what each entry holds and is then dropped; the
// table keeps only the instances it makes from it.
template <typename Table, typename Prototype>
void place_passthrough(Table *table, bus_addr_t start, bus_addr_t end, bus_addr_t mirror, Prototype *prototype)
{
	try
	{
		table->populate_passthrough(start, end, mirror, prototype);
	}
	catch (...)
	{
		prototype->release_reference();
		throw;
	}
	prototype->release_reference();
}

} // namespace emu::detail

#endif // KIRO_EMU_MEMORY_INSTALL_HELPERS_H
