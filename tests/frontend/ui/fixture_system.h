// The menu rig with a system full of input fields for the in-game menus:
// DIP switches in two banks (one location inverted, one field conditional),
// configuration fields, analog fields of several kinds, keyboard fields on
// two devices, host mice, joysticks and a light gun the test moves, and
// state files with set modification times.
#ifndef KIRO_TESTS_FRONTEND_UI_FIXTURE_SYSTEM_H
#define KIRO_TESTS_FRONTEND_UI_FIXTURE_SYSTEM_H

#include "menu_fixture.h"

#include "emu/input/ioport.h"
#include "emu/machine/dinetwork.h"
#include "emu/machine/dipty.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

// "DSW" (device "ports"): Lives (0x01, SW1:2), Difficulty (0x0C, SW1:3,1),
// Demo Sounds (0x10, SW1:!6), Bonus (0x03, SW2:1,2) shown only while
// Lives is 0x01; "CONF": Region (0x03) and Cabinet (0x04, no settings);
// "PADDLE": a paddle (sensitivity 100, delta 10, centre delta 10) on
// 0x00-0xff around 0x80; "DIAL": a wrapping positional 0x00-0x7f around
// 0x40 in bits 8-14 (0x4000 in the port); "GUN": a light gun X 0x00-0xff; "MOUSE": a mouse X;
// "KEYS": keys A (with 'a') and B (no character) and the start button.
// Device "second": "KEYS2" with key C ('c').
INPUT_PORTS_EXTERN(menu_system);
INPUT_PORTS_EXTERN(menu_second);
// a system with only keys: no switches, no analog fields
INPUT_PORTS_EXTERN(keys_only);

namespace systest {

struct system_rig
{
	// host devices: keyboard 0 the machine's keys, keyboard 1 the UI keys,
	// mouse 0, joysticks 0 and 1, light gun 0
	static constexpr int JOYSTICK_BUTTONS = 34;

	explicit system_rig(ioport_constructor main = INPUT_PORTS_NAME(menu_system), ioport_constructor second = INPUT_PORTS_NAME(menu_second),
			const std::function<void (emu_options &)> &setup = nullptr, menutest::device_setup more_devices = nullptr);

	// the UI keys stay on, though the system has a keyboard
	uitest::probe_ui &start()
	{
		uitest::probe_ui &u = menu.start();
		machine().set_ui_active(true);
		return u;
	}

	// shows the menus with a new menu of the type on top, built and drawn
	template <typename T, typename... Params>
	T &open(Params &&... args)
	{
		menu.ui().show_menu();
		auto made = std::make_unique<T>(menu.ui(), menu.container(), std::forward<Params>(args)...);
		T &result = *made;
		menu.state().stack_push(std::move(made));
		menu.frames(2);
		return result;
	}

	running_machine &machine() { return menu.machine(); }
	ioport_manager &ioport() { return machine().ioport(); }
	ioport_field &field(const char *port, port_value_t mask);
	ioport_field &field(std::string_view name);
	port_value_t value(ioport_field &field);

	// host controls
	std::int32_t &key(input_item_id id) { return menu.keys[0][id]; }
	std::int32_t &mouse(input_item_id id) { return m_values[0][id]; }
	std::int32_t &joy(int index, input_item_id id) { return m_values[1 + index][id]; }
	std::int32_t &gun(input_item_id id) { return m_values[3][id]; }

	// a file of the system's state folder, last changed at the given
	// seconds after the epoch; the folder is made
	std::filesystem::path state_folder() const;
	void state_file(const std::string &name, std::int64_t seconds);

	// the items as shown: "text|subtext|flags"
	std::vector<std::string> rows();
	int find(std::string_view text);
	void select(std::string_view text);

	menutest::menu_rig menu;

private:
	std::map<int, std::int32_t> m_values[4];
};

// a key, and the pass that rebuilds a reset list
inline void tap(system_rig &r, int key)
{
	r.menu.tap(key);
	r.menu.frames(2);
}

} // namespace systest

// Cheat scripts for the fixture's cheat files, blank lines between and
// inside the entries: a heading, a text line that is only blanks (a
// separator in the menu), an on/off cheat whose off script writes 9 to byte
// 2, a one-shot cheat with a comment writing 7 to byte 1, and one without.
namespace systest {

inline constexpr const char CHEATS_WITH_BLANK_LINES[] =
		"\n"
		"<cheat desc=\" Heading \"/>\n"
		"\n"
		"<cheat desc=\"   \"/>\n"
		"\n\n"
		"<cheat desc=\"Toggle\">\n"
		"\n"
		"  <script state=\"run\"><action>maincpu.pb@0 = 1</action></script>\n"
		"  <script state=\"off\"><action>maincpu.pb@2 = 9</action></script>\n"
		"</cheat>\n"
		"\n"
		"<cheat desc=\"Note\"><comment>hello</comment>\n"
		"\n"
		"  <script state=\"on\"><action>maincpu.pb@1 = 7</action></script>\n"
		"</cheat>\n"
		"<cheat desc=\"Plain\"><script state=\"on\"><action>maincpu.pb@3 = 1</action></script></cheat>\n"
		"\n";

} // namespace systest

// ---- devices of the main menu's pages ----

// light gun X and Y of players 1 and 2, each with a crosshair axis
INPUT_PORTS_EXTERN(crosshair_guns);

namespace systest {

// A serial port wired to a pseudo terminal, opened at start: with a slave
// name it gets a stand-in terminal of that name, else it asks the host,
// which has none.
class pty_port : public devtest::test_device, public device_pty_interface
{
public:
	pty_port(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	std::string slave;

protected:
	void device_start() override { open(); }
	std::error_condition open_master(osd_file::ptr &file, std::string &name) override;
};

// A network port at 10 Mbit/s; it takes no frames.
class net_port : public devtest::test_device, public device_network_interface
{
public:
	net_port(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override { }
};

// Under the root: "net", a network port; "serial", a plain device with the
// pseudo terminals "serial:a" and "serial:b"; "console", a pseudo terminal;
// "guns", the crosshair ports.
void add_page_devices(machine_config &config);

// b.png, A.PNG and c.Png (a broken picture) and a file named ".png" in the
// folder, which is made
void write_crosshair_pictures(const std::filesystem::path &folder);

// the coin counter counted up the given times
void count_coins(running_machine &machine, int counter, int times);

} // namespace systest

extern const emu::detail::device_type_impl<systest::pty_port> MENU_TEST_PTY;
extern const emu::detail::device_type_impl<systest::net_port> MENU_TEST_NET;

#endif // KIRO_TESTS_FRONTEND_UI_FIXTURE_SYSTEM_H
