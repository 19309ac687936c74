// The user interface as the machine calls it: pop-up messages. The UI
// manager grows it into menus, sliders and drawing.
#ifndef KIRO_EMU_UIMAIN_H
#define KIRO_EMU_UIMAIN_H

#include "util/text/strformat.h"

#include <string>
#include <utility>

class running_machine;

class ui_manager
{
public:
	explicit ui_manager(running_machine &machine) : m_machine(machine) {}
	virtual ~ui_manager() = default;

	running_machine &machine() const noexcept { return m_machine; }

	// shows a text for a number of seconds; 0 removes the pop-up
	virtual void popup_time_string(int seconds, std::string message) { (void)seconds; (void)message; }
	template <typename Format, typename... Params>
	void popup_time(int seconds, Format &&fmt, Params &&... args)
	{
		popup_time_string(seconds, util::string_format(std::forward<Format>(fmt), std::forward<Params>(args)...));
	}
	virtual bool is_menu_active() const { return false; }
	// the start-up message; without force the screen is redrawn at most
	// every quarter of a second
	virtual void set_startup_text(const char *text, bool force) { (void)text; (void)force; }
	// the machine's start: the interface's own set-up, then the start-up
	// screens (the first run of the program shows more of them)
	virtual void initialize(running_machine &machine) { (void)machine; }
	virtual void display_startup_screens(bool first_time) { (void)first_time; }

	// the menu forced as the only one, by the name its class records; the
	// menu framework draws it
	void set_forced_menu(const char *name) noexcept { m_forced_menu = name; }
	const char *forced_menu() const noexcept { return m_forced_menu; }
	// empties the menu stack
	virtual void menu_reset() { }

private:
	running_machine &m_machine;
	const char *m_forced_menu = nullptr;
};

#endif // KIRO_EMU_UIMAIN_H
