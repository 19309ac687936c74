// Binding a drawing device to its screen, checked at validation and resolved at start.
#include "emu/video/video_interface.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/video/palette_interface.h"
#include "emu/video/screen.h"
#include "host/services/osdcore.h"

#include <cstring>

// Turns a stored tag into a screen pointer in stages. Configuration may look the tag up early and
// quietly, validation prints what is wrong and carries on, and pre-start looks it up afresh and
// throws on failure. The tag is either null for no screen, this marker for the system's only
// screen, or an explicit tag searched from the base device stored with it.
const char device_video_interface::s_unconfigured_screen_tag[] = "!!UNCONFIGURED!!";

namespace {

using screen_enumerator = device_type_enumerator<screen_device>;

// the marker is recognised by identity, as the tag pointer set at construction
bool is_unconfigured(const char *tag) noexcept
{
	return tag == device_video_interface::s_unconfigured_screen_tag;
}

} // namespace

device_video_interface::device_video_interface(const machine_config &mconfig, device_t &device, bool screen_required) :
	device_interface(device, "video"),
	m_screen_required(screen_required),
	m_screen_base(&device),
	m_screen_tag(s_unconfigured_screen_tag)
{
	(void)mconfig;
}

device_video_interface::~device_video_interface() = default;

void device_video_interface::set_screen(const char *tag)
{
	// The tag is relative to the device being configured at the time of the call, which need not
	// be this one; this device is the base only when there is none.
	device_t *const current = device().mconfig().current_device();
	m_screen_base = current ? current : &device();
	// Only the pointer is kept, so the string must outlive this object.
	m_screen_tag = tag;
}

void device_video_interface::interface_config_complete()
{
	// A failed lookup just leaves a null pointer here; pre-start is where it becomes fatal.
	if (m_screen_tag && !is_unconfigured(m_screen_tag))
		m_screen = m_screen_base->subdevice<screen_device>(m_screen_tag);
}

void device_video_interface::interface_validity_check(validity_checker &valid) const
{
	(void)valid;
	bool screen_found = false;
	if (m_screen_tag && !is_unconfigured(m_screen_tag))
	{
		if (m_screen_base->subdevice(m_screen_tag))
			screen_found = true;
		else
			osd_printf_error("Screen '%s' not found, explicitly set for device '%s'\n", m_screen_tag, device().tag());
	}
	else if (m_screen_tag)
	{
		screen_enumerator screens(device().mconfig().root_device());
		const int count = screens.count();
		if (count > 1)
		{
			osd_printf_error("No screen specified for device '%s', but multiple screens found\n", device().tag());
			// Counts as found so that the ambiguity is not also reported as a missing screen
			// below.
			screen_found = true;
		}
		else if (count == 1)
		{
			screen_found = true;
		}
	}

	// An explicit tag that was not found prints both messages when a screen is required.
	if (!screen_found && m_screen_required)
		osd_printf_error("Device '%s' requires a screen\n", device().tag());
}

void device_video_interface::interface_pre_start()
{
	if (m_screen_tag && !is_unconfigured(m_screen_tag))
	{
		m_screen = m_screen_base->subdevice<screen_device>(m_screen_tag);
		if (!m_screen)
			throw emu_fatalerror("Screen '%s' not found, explicitly set for device '%s'", m_screen_tag, device().tag());
	}
	else if (m_screen_tag)
	{
		screen_enumerator screens(device().machine().root_device());
		auto it = screens.begin();
		m_screen = (it != screens.end()) ? &*it : nullptr;
		// With two screens the second step does not reach the end, so this throws even for a
		// device whose screen is optional.
		if (m_screen && ++it != screens.end())
			throw emu_fatalerror("No screen specified for device '%s', but multiple screens found", device().tag());
	}

	if (!m_screen && m_screen_required)
		throw emu_fatalerror("Device '%s' requires a screen", device().tag());

	// Before its screen has started, only a device that is itself a palette gets past this block.
	if (m_screen && !m_screen->started())
	{
		device_palette_interface *own_palette;
		if (!device().interface(own_palette))
			throw device_missing_dependencies();

		// a palette device starts before its screen, which may use it
		device_palette_interface *const screen_palette = m_screen->palette();
		// A screen without a palette passes; only a different palette is refused.
		if (screen_palette && screen_palette != own_palette)
			throw emu_fatalerror("Device '%s' cannot control screen '%s' with palette '%s'",
					device().tag(), is_unconfigured(m_screen_tag) ? m_screen->tag() : m_screen_tag,
					screen_palette->device().tag());
	}
}
