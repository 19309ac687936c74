// Text posted as emulated key presses, as the machine's start-up creates it:
// for now the emulated keyboards and whether each takes part in typing.
#ifndef KIRO_EMU_INPUT_NATKEYBOARD_H
#define KIRO_EMU_INPUT_NATKEYBOARD_H

#include "emu/input/ioport.h"
#include "emu/machine/device.h"
#include "emu/machine/machine.h"

#include <algorithm>
#include <cstring>
#include <vector>

class natural_keyboard
{
public:
	// one device with keyboard or keypad fields
	struct kbd_dev_info
	{
		device_t *device;
		bool keyboard = false;
		bool keypad = false;
		bool enabled = false;
	};

	explicit natural_keyboard(running_machine &machine) : m_machine(machine)
	{
		for (const auto &port : machine.ioport().ports())
		{
			device_t *const device = port.second->device();
			if (!device)
				continue;
			for (const ioport_field &field : port.second->fields())
			{
				if (field.type() != IPT_KEYBOARD && field.type() != IPT_KEYPAD)
					continue;
				auto found = std::find_if(m_keyboards.begin(), m_keyboards.end(), [device] (const kbd_dev_info &info) { return info.device == device; });
				if (found == m_keyboards.end())
					found = m_keyboards.insert(m_keyboards.end(), kbd_dev_info{ device });
				(field.type() == IPT_KEYBOARD ? found->keyboard : found->keypad) = true;
			}
		}
		std::sort(m_keyboards.begin(), m_keyboards.end(), [] (const kbd_dev_info &a, const kbd_dev_info &b) { return std::strcmp(a.device->tag(), b.device->tag()) < 0; });

		// the first keyboard and every keypad-only device take part
		bool have_keyboard = false;
		for (std::size_t n = 0; n < m_keyboards.size(); ++n)
		{
			kbd_dev_info &info = m_keyboards[n];
			set_keyboard_enabled(n, !(info.keyboard && have_keyboard));
			have_keyboard |= info.keyboard;
		}
	}

	running_machine &machine() const noexcept { return m_machine; }

	std::size_t keyboard_count() const noexcept { return m_keyboards.size(); }
	device_t &keyboard_device(std::size_t n) const noexcept { return *m_keyboards[n].device; }
	bool keyboard_is_keyboard(std::size_t n) const noexcept { return m_keyboards[n].keyboard; }
	bool keyboard_enabled(std::size_t n) const noexcept { return m_keyboards[n].enabled; }
	// a disabled keyboard's keys follow only what is typed, not the host keys
	void set_keyboard_enabled(std::size_t n, bool enable) noexcept
	{
		kbd_dev_info &info = m_keyboards[n];
		info.enabled = enable;
		for (const auto &port : m_machine.ioport().ports())
			if (port.second->device() == info.device)
				for (ioport_field &field : port.second->fields())
					if ((field.type() == IPT_KEYBOARD || field.type() == IPT_KEYPAD) && field.live())
						field.live()->lockout = !enable;
	}

	// typing: the emulated key presses come later; until then the posted
	// characters are only kept, in order
	bool in_use() const noexcept { return m_in_use; }
	void set_in_use(bool usage) noexcept { m_in_use = usage; }
	void post_char(char32_t ch, bool normalize_crlf = false) { (void)normalize_crlf; m_posted.push_back(ch); }
	void paste() { }
	const std::vector<char32_t> &posted() const noexcept { return m_posted; }

private:
	running_machine &m_machine;
	std::vector<kbd_dev_info> m_keyboards;
	bool m_in_use = false;
	std::vector<char32_t> m_posted;
};

#endif // KIRO_EMU_INPUT_NATKEYBOARD_H
