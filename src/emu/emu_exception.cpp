// Fatal errors and the checked-cast reports.
#include "emu/emu_exception.h"

#include "emu/machine/device.h"
#include "host/services/osdcore.h"

// Delegates with exit code 0, so the message is already formatted in m_text when the body hands it
// to the debugger hook.
emu_fatalerror::emu_fatalerror(const util::detail::format_argument_pack<std::ostream> &args) :
	emu_fatalerror(0, args)
{
	osd_break_into_debugger(m_text.c_str());
}

emu_fatalerror::emu_fatalerror(int exitcode, const util::detail::format_argument_pack<std::ostream> &args) :
	m_text(util::string_format(args)),
	m_code(exitcode)
{
}

emu_fatalerror::~emu_fatalerror() = default;

void report_bad_cast(const std::type_info &src_type, const std::type_info &dst_type)
{
	// No exit code is passed, so this throw takes the constructor that calls the debugger hook.
	throw emu_fatalerror("Error: bad downcast<> or device<>.  Tried to convert a %s to a %s, which are incompatible.\n",
			src_type.name(), dst_type.name());
}

// The device's tag and name go into the message, so dev must not be null.
void report_bad_device_cast(const device_t *dev, const std::type_info &src_type, const std::type_info &dst_type)
{
	throw emu_fatalerror("Error: bad downcast<> or device<>.  Tried to convert the device %s (%s) of type %s to a %s, which are incompatible.\n",
			dev->tag(), dev->name(), src_type.name(), dst_type.name());
}
