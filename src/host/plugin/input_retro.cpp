/*
 * Copies the host's keyboard, pad, mouse and light gun state into global cells and offers those
 * cells to the emulator's input system as device items. The process functions write the cells, and
 * the first two also pass key and pointer events to the UI sink they are given. Each module's
 * input_init registers addresses of cells or key table rows with a getter. When the emulator reads
 * an item, the getter first lets its module poll if the last poll is old enough, then reads the
 * cell. A module has to pass init before input_init, since the mouse, light gun and joystick
 * modules add nothing until m_ready is set.
 */
#include "host/plugin/input_retro.h"

#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"

#include "emu/input/input.h"
#include "emu/input/inputdev.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "host/plugin/osd_options.h"

#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdio>

// Indexed by host key code: 0x80 while the key is held, 0 otherwise. The getters take bit 7, so
// another non-zero value would not count as pressed.
std::uint16_t retrokbd_state[RETROK_CELLS];
// Latch per key code, 1 once a press has been seen, so that a held key posts one character and not
// one on each pass.
std::uint16_t retrokbd_state2[RETROK_CELLS];
// Per pad: cells 0 to 15 are the digital buttons in the order of Buttons_Name, 16 to 19 the left
// and right stick axes, 20 and 21 the analog L2 and R2.
std::int32_t joystate[PAD_COUNT][PAD_CELLS];
std::int32_t mouseLX = 0, mouseLY = 0;
std::int32_t mouseBUT[4];
std::int32_t lightgunX = 0, lightgunY = 0;
std::int32_t lightgunBUT[4];
// Entry k is the pad cell that feeds emulator button k + 1. With these values button 1 is cell 8
// ("A") and button 2 is cell 0 ("B").
std::int32_t Buttons_mapping[6] = { 8, 0, 9, 1, 10, 11 };
const char *const Buttons_Name[16] = {
	"B", "Y", "SELECT", "START", "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right",
	"A", "X", "L1", "R1", "L2", "R2", "L3", "R3"
};
bool vazaziza_supports_bitmasks = false;

bool pointer_placed = false;
// Pointer position in frame pixels, and the position last handled, which decides whether a move
// event is due.
int vmx = 0, vmy = 0, ovmx = 0, ovmy = 0;
// Button states at the last pass; events go out only when the host's state differs from these.
bool mbL = false, mbR = false;

// The host sends the code of the physical key, whatever the modifiers: the
// US keyboard's back-quote, bracket and semicolon keys come as 96, 91, 93
// and 59. A second code is read for the same item where a host sends it
// for a key of that sign on another layout ("(", ")" and ":" unshifted,
// and 178, the superscript two of the key in the back-quote's place), or
// for the key under another name (the Windows keys come as the super keys,
// 311 and 312, from hosts that keep the meta codes for other keys).
const kt_table ktable[] = {
	{ "A", 97, 1 }, { "B", 98, 2 }, { "C", 99, 3 }, { "D", 100, 4 }, { "E", 101, 5 }, { "F", 102, 6 }, { "G", 103, 7 },
	{ "H", 104, 8 }, { "I", 105, 9 }, { "J", 106, 10 }, { "K", 107, 11 }, { "L", 108, 12 }, { "M", 109, 13 },
	{ "N", 110, 14 }, { "O", 111, 15 }, { "P", 112, 16 }, { "Q", 113, 17 }, { "R", 114, 18 }, { "S", 115, 19 },
	{ "T", 116, 20 }, { "U", 117, 21 }, { "V", 118, 22 }, { "W", 119, 23 }, { "X", 120, 24 }, { "Y", 121, 25 },
	{ "Z", 122, 26 },
	{ "0", 48, 27 }, { "1", 49, 28 }, { "2", 50, 29 }, { "3", 51, 30 }, { "4", 52, 31 }, { "5", 53, 32 },
	{ "6", 54, 33 }, { "7", 55, 34 }, { "8", 56, 35 }, { "9", 57, 36 },
	{ "F1", 282, 37 }, { "F2", 283, 38 }, { "F3", 284, 39 }, { "F4", 285, 40 }, { "F5", 286, 41 },
	{ "F6", 287, 42 }, { "F7", 288, 43 }, { "F8", 289, 44 }, { "F9", 290, 45 }, { "F10", 291, 46 },
	{ "F11", 292, 47 }, { "F12", 293, 48 }, { "F13", 294, 49 }, { "F14", 295, 50 }, { "F15", 296, 51 },
	{ "Esc", 27, 57 }, { "TILDE", 96, 58, 178 }, { "MINUS", 45, 59 }, { "EQUALS", 61, 60 }, { "BKCSPACE", 8, 61 },
	{ "TAB", 9, 62 }, { "(", 91, 63, 40 }, { ")", 93, 64, 41 }, { "ENTER", 13, 65 }, { "\xc2\xb7", 59, 66, 58 },
	{ "'", 39, 67 }, { "BCKSLASH", 92, 68 }, { ",", 44, 70 }, { ".", 46, 71 }, { "/", 47, 72 }, { "SPACE", 32, 73 },
	{ "INS", 277, 74 }, { "DEL", 127, 75 }, { "HOME", 278, 76 }, { "END", 279, 77 }, { "PGUP", 280, 78 },
	{ "PGDW", 281, 79 }, { "LEFT", 276, 80 }, { "RIGHT", 275, 81 }, { "UP", 273, 82 }, { "DOWN", 274, 83 },
	{ "KO", 256, 84 }, { "K1", 257, 85 }, { "K2", 258, 86 }, { "K3", 259, 87 }, { "K4", 260, 88 },
	{ "K5", 261, 89 }, { "K6", 262, 90 }, { "K7", 263, 91 }, { "K8", 264, 92 }, { "K9", 265, 93 },
	{ "K/", 267, 94 }, { "K*", 268, 95 }, { "K-", 269, 96 }, { "K+", 270, 97 }, { "KDEL", 266, 98 },
	{ "KRTRN", 271, 99 }, { "PRINT", 316, 106 }, { "PAUSE", 19, 107 }, { "LSHFT", 304, 108 },
	{ "RSHFT", 303, 109 }, { "LCTRL", 306, 110 }, { "RCTRL", 305, 111 }, { "LALT", 308, 112 },
	{ "RALT", 307, 113 }, { "SCRLOCK", 302, 114 }, { "NUMLOCK", 300, 115 }, { "CPSLOCK", 301, 116 },
	{ "LMETA", 310, 117, 311 }, { "RMETA", 309, 118, 312 }, { "MENU", 319, 119 }, { "BREAK", 318, 120 },
	{ "-1", -1, 0 }
};

namespace {

// Without a callback everything reads as 0, that is, released and centred, so callers need no
// check of their own.
std::int16_t host_input_state(unsigned port, unsigned device, unsigned index, unsigned id)
{
	return input_state_cb ? input_state_cb(port, device, index, id) : 0;
}

// a double in the framework's axis range, truncated toward zero
std::int32_t axis_cell(double v)
{
	// Written as a negated comparison so that a NaN also lands on -65536; converting a NaN to an
	// integer would be undefined.
	if (!(v >= -65536.0))
		v = -65536.0;
	if (v > 65536.0)
		v = 65536.0;
	return std::int32_t(v);
}

// Scales so that 32767 gives exactly 65536. The host's lowest value, -32768, would give -65538 and
// is held at -65536 by axis_cell.
std::int32_t stick_cell(std::int16_t v)
{
	return axis_cell(double(v) * 65536.0 / 32767.0);
}

// Maps 0..32767 onto the whole axis, reversed: a released trigger (0) gives 65536 and a fully
// pressed one (32767) gives -65536.
std::int32_t trigger_cell(std::int32_t v)
{
	return -axis_cell((double(v) - 16383.5) * 65536.0 / 16383.5);
}

// Centres the pointer once, at the first mouse pass. Old and new positions are set alike, so the
// placing itself causes no move event.
void place_pointer()
{
	if (pointer_placed)
		return;
	pointer_placed = true;
	vmx = ovmx = fb_width / 2;
	vmy = ovmy = fb_height / 2;
}

int clamp_to(int v, int limit)
{
	// The upper bound goes first: with a limit of 0, v becomes -1 here and the next test brings it
	// back to 0.
	if (v > limit - 1)
		v = limit - 1;
	return v < 0 ? 0 : v;
}

// Nanoseconds from the monotonic clock, so a change of the system time cannot stretch or shorten
// the poll interval.
std::int64_t steady_now()
{
	return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// one host key code into its cell and latch; a press posts the code itself
void read_host_key(int code, host_ui_events *events)
{
	const bool pressed = host_input_state(0, RETRO_DEVICE_KEYBOARD, 0, unsigned(code)) != 0;
	// The code is used as an index unchecked, so every code in ktable has to stay below
	// RETROK_CELLS.
	retrokbd_state[code] = pressed ? 0x80 : 0;
	if (pressed && retrokbd_state2[code] == 0)
	{
		if (events)
			events->push_char(char32_t(code));
		// Set even when there is no event sink: a key already held when a sink first appears posts
		// nothing until it is released and pressed again.
		retrokbd_state2[code] = 1;
	}
	else if (!pressed && retrokbd_state2[code] == 1)
	{
		retrokbd_state2[code] = 0;
	}
}

} // namespace


void process_keyboard_state(host_ui_events *events)
{
	// The row with the negative code ends the walk; a row added after it would not be read.
	for (const kt_table *row = ktable; row->retro_key_name >= 0; ++row)
	{
		read_host_key(row->retro_key_name, events);
		if (row->second_key > 0)
			read_host_key(row->second_key, events);
	}
}

void process_joypad_state()
{
	for (unsigned p = 0; p < PAD_COUNT; ++p)
	{
		std::uint32_t mask = 0;
		// With bitmask support one call fetches all sixteen buttons of a pad; otherwise each
		// button is asked for and the same mask is built bit by bit.
		if (vazaziza_supports_bitmasks)
		{
			mask = std::uint16_t(host_input_state(p, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_MASK));
		}
		else
		{
			for (unsigned k = 0; k < 16; ++k)
				if (host_input_state(p, RETRO_DEVICE_JOYPAD, 0, k))
					mask |= 1u << k;
		}

		std::int32_t *const cells = joystate[p];
		for (int k = 0; k < 16; ++k)
			cells[k] = (mask & (1u << k)) ? 0x80 : 0;

		cells[16] = stick_cell(host_input_state(p, RETRO_DEVICE_ANALOG, 0, 0));
		cells[17] = stick_cell(host_input_state(p, RETRO_DEVICE_ANALOG, 0, 1));
		cells[18] = stick_cell(host_input_state(p, RETRO_DEVICE_ANALOG, 1, 0));
		cells[19] = stick_cell(host_input_state(p, RETRO_DEVICE_ANALOG, 1, 1));

		std::int32_t l = host_input_state(p, RETRO_DEVICE_ANALOG, 2, 12);
		std::int32_t r = host_input_state(p, RETRO_DEVICE_ANALOG, 2, 13);
		// A host may report a trigger only as a digital button. If the analog value is 0 while the
		// button bit is set, the trigger counts as fully pressed, and its axis cell becomes
		// -65536.
		if (l == 0 && (mask & (1u << 12)))
			l = 32767;
		if (r == 0 && (mask & (1u << 13)))
			r = 32767;
		cells[20] = trigger_cell(l);
		cells[21] = trigger_cell(r);
	}
}

void process_mouse_state(host_ui_events *events)
{
	if (!mouse_enable)
		return;
	place_pointer();

	const std::int16_t dx = host_input_state(0, RETRO_DEVICE_MOUSE, 0, 0);
	const std::int16_t dy = host_input_state(0, RETRO_DEVICE_MOUSE, 0, 1);
	const bool left = host_input_state(0, RETRO_DEVICE_MOUSE, 0, 2) != 0;
	const bool right = host_input_state(0, RETRO_DEVICE_MOUSE, 0, 3) != 0;

	// The cells carry the movement since the last pass, scaled by 512 (3 pixels give 1536), while
	// vmx and vmy add up the same movement into a position inside the frame.
	mouseLX = std::int32_t(dx) * 512;
	mouseLY = std::int32_t(dy) * 512;
	vmx = clamp_to(vmx + dx, fb_width);
	vmy = clamp_to(vmy + dy, fb_height);

	int x, y;
	if (vmx != ovmx || vmy != ovmy)
	{
		// x and y are filled in by map_point and used only when it returns true.
		if (events && events->map_point(vmx, vmy, x, y))
			events->push_mouse_move(x, y);
		// Updated even if the point could not be mapped, so that move is dropped and not sent
		// again on the next pass.
		ovmx = vmx;
		ovmy = vmy;
	}

	// Comes after the move, so a click is reported at the pointer's new position. The button cell
	// follows the host whether or not an event can be sent.
	if (left != mbL)
	{
		mbL = left;
		mouseBUT[0] = left ? 0x80 : 0;
		if (events && events->map_point(vmx, vmy, x, y))
		{
			if (left)
				events->push_mouse_down(x, y);
			else
				events->push_mouse_up(x, y);
		}
	}
	if (right != mbR)
	{
		mbR = right;
		mouseBUT[1] = right ? 0x80 : 0;
		if (events && events->map_point(vmx, vmy, x, y))
		{
			if (right)
				events->push_mouse_rdown(x, y);
			else
				events->push_mouse_rup(x, y);
		}
	}
}

void process_lightgun_state()
{
	if (lightgun_mode == 0)
		return;
	// The buttons are rebuilt from nothing on each pass, so a release needs no handling of its
	// own.
	for (std::int32_t &cell : lightgunBUT)
		cell = 0;

	std::int32_t x, y;
	if (lightgun_mode == 1)
	{
		x = host_input_state(0, RETRO_DEVICE_POINTER, 0, 0);
		y = host_input_state(0, RETRO_DEVICE_POINTER, 0, 1);
		const std::int32_t touches = host_input_state(0, RETRO_DEVICE_POINTER, 0, RETRO_DEVICE_ID_POINTER_COUNT);
		// The number of touches selects the button: one finger is button 0, four are button 3. No
		// touch gives -1, which wraps to 65535 and fails the test below, as do five or more.
		const std::uint16_t button = std::uint16_t(touches - 1);
		if (button <= 3)
			lightgunBUT[button] = 0x80;
	}
	else
	{
		x = host_input_state(0, RETRO_DEVICE_LIGHTGUN, 0, 13);
		y = host_input_state(0, RETRO_DEVICE_LIGHTGUN, 0, 14);
		if (host_input_state(0, RETRO_DEVICE_LIGHTGUN, 0, 2))
			lightgunBUT[0] = 0x80;
		if (host_input_state(0, RETRO_DEVICE_LIGHTGUN, 0, 3))
			lightgunBUT[1] = 0x80;
	}
	// Doubling takes the host's 16-bit range to the emulator's axis range: -32768 becomes -65536
	// and 32767 becomes 65534.
	lightgunX = x * 2;
	lightgunY = y * 2;
}

// Only reads state and fills the cells; the host's own poll callback is run by process_events_buf.
void poll_inputs(host_ui_events *events)
{
	process_mouse_state(events);
	process_keyboard_state(events);
	process_joypad_state();
	process_lightgun_state();
}

std::uint32_t host_poll_count = 0;

void process_events_buf()
{
	// Counts requests, including those made while no poll callback is set.
	++host_poll_count;
	if (input_poll_cb)
		input_poll_cb();
}

// Logs the running system, puts the button mapping back to its defaults and asks the host about
// bitmasks. joystick_input_retro::input_init calls it before it reads the mapping.
void Input_Binding(running_machine &machine)
{
	const game_driver &system = machine.system();
	host_log(RETRO_LOG_INFO, "SOURCE FILE: %s\n", system.type.source());
	// Parent, year and manufacturer may be null, and a null must not reach %s.
	host_log(RETRO_LOG_INFO, "PARENT: %s\n", system.parent ? system.parent : "");
	host_log(RETRO_LOG_INFO, "NAME: %s\n", system.name);
	host_log(RETRO_LOG_INFO, "DESCRIPTION: %s\n", system.type.fullname());
	host_log(RETRO_LOG_INFO, "YEAR: %s\n", system.year ? system.year : "");
	host_log(RETRO_LOG_INFO, "MANUFACTURER: %s\n", system.manufacturer ? system.manufacturer : "");

	static const std::int32_t defaults[6] = { 8, 0, 9, 1, 10, 11 };
	for (int i = 0; i < 6; ++i)
		Buttons_mapping[i] = defaults[i];

	// Only the call's result counts. The flag is raised here but not lowered, so a refusal leaves
	// an earlier yes in place.
	if (environ_cb && environ_cb(RETRO_ENVIRONMENT_GET_INPUT_BITMASKS, nullptr))
		vazaziza_supports_bitmasks = true;
}


//**************************************************************************
//  devices and modules
//**************************************************************************

device_info::device_info(running_machine &machine, std::string name, int devclass, input_module_base &module) :
	m_name(name),
	m_id(std::move(name)),
	m_machine(machine),
	m_module(module),
	m_devclass(devclass)
{
}

namespace {

// Item getters: one module poll check and one load.
template <typename Cell>
std::int32_t button_low_byte(void *device_internal, void *item_internal)
{
	auto *const info = static_cast<device_info *>(device_internal);
	// Has to come before the read: the poll may rewrite the very cell that item_internal points
	// to.
	info->module().poll_if_necessary(info->machine());
	// Bit 7 of the low byte becomes the result, so 0x80 reads as 1. The same code serves the
	// 16-bit key cells and the 32-bit pad cells.
	return std::int32_t(std::uint8_t(*static_cast<const Cell *>(item_internal)) >> 7);
}

// a key a host may send under either of two codes: pressed while either is
std::int32_t key_either_code(void *device_internal, void *item_internal)
{
	auto *const info = static_cast<device_info *>(device_internal);
	info->module().poll_if_necessary(info->machine());
	const kt_table &row = *static_cast<const kt_table *>(item_internal);
	// The two cells are combined, so letting go of one code while the other is still down keeps
	// the key pressed.
	return std::int32_t(std::uint8_t(retrokbd_state[row.retro_key_name] | retrokbd_state[row.second_key]) >> 7);
}

// For 32-bit button cells holding 0 or 0x80, which read as 0 or 1.
std::int32_t button_int(void *device_internal, void *item_internal)
{
	auto *const info = static_cast<device_info *>(device_internal);
	info->module().poll_if_necessary(info->machine());
	return *static_cast<const std::int32_t *>(item_internal) >> 7;
}

// Hands the cell over unscaled; the process functions have already brought it to axis units.
std::int32_t axis_int(void *device_internal, void *item_internal)
{
	auto *const info = static_cast<device_info *>(device_internal);
	info->module().poll_if_necessary(info->machine());
	return *static_cast<const std::int32_t *>(item_internal);
}

// Its reset clears the latches along with the cells, so a key still held down posts its character
// again on the next keyboard pass.
class retro_keyboard_device : public event_based_device<KeyPressEventArgs>
{
public:
	using event_based_device::event_based_device;
	void reset() override
	{
		std::fill(std::begin(retrokbd_state), std::end(retrokbd_state), 0);
		std::fill(std::begin(retrokbd_state2), std::end(retrokbd_state2), 0);
	}
};

class retro_mouse_device : public event_based_device<KeyPressEventArgs>
{
public:
	using event_based_device::event_based_device;
	void reset() override
	{
		std::fill(std::begin(mouseBUT), std::end(mouseBUT), 0);
		mouseLX = fb_width / 2;
		mouseLY = fb_height / 2;
	}
};

class retro_joystick_device : public event_based_device<KeyPressEventArgs>
{
public:
	using event_based_device::event_based_device;
	void reset() override
	{
		for (auto &pad : joystate)
			std::fill(std::begin(pad), std::end(pad), 0);
	}
};

class retro_lightgun_device : public event_based_device<KeyPressEventArgs>
{
public:
	using event_based_device::event_based_device;
	void reset() override
	{
		std::fill(std::begin(lightgunBUT), std::end(lightgunBUT), 0);
		lightgunX = fb_width / 2;
		lightgunY = fb_height / 2;
	}
};

// "mouse" and "lightgun" from the framework options once the option set
// carries them, else from the host settings that produce them
bool option_on(const osd_options &options, const char *name, bool fallback)
{
	const auto *const core = dynamic_cast<const core_options *>(&options);
	// The option is looked up before its value is read, so an option set without it falls back to
	// the plug-in's setting.
	if (!core || !core->exists(name))
		return fallback;
	return core->int_value(name) != 0;
}

} // namespace

input_module_base::~input_module_base()
{
	// A virtual call made here would reach no further than this class, as the derived part is
	// already destroyed; clean-up in a derived exit would not run from here.
	exit();
}

int input_module_base::init(const osd_options &options)
{
	// Only the address is kept, so the options object has to outlive the module's use of it.
	m_options = &options;
	// Both flags are set before init_internal runs. The mouse and light gun modules look at theirs
	// in input_init to decide whether to add a device.
	m_mouse_on = option_on(options, "mouse", mouse_enable);
	m_lightgun_on = option_on(options, "lightgun", lightgun_mode != 0);
	const int result = init_internal();
	// A non-zero result leaves m_ready as it was, and goes back to the caller.
	if (result == 0)
	{
		m_ready = true;
		m_paused = false;
	}
	return result;
}

void input_module_base::exit()
{
	// Removes devices from the back, so they are destroyed in the reverse of the order they were
	// added. A second call finds the list empty and does nothing.
	while (!m_devices.empty())
		m_devices.pop_back();
}

std::int64_t input_module_base::now() const
{
	// A clock set in m_clock replaces the steady clock; both have to count nanoseconds for the
	// interval test to hold.
	return m_clock ? m_clock() : steady_now();
}

void input_module_base::poll_if_necessary(running_machine &machine)
{
	// The interval is 10 ms. After a poll at 0 ms, an item read at 4 ms uses the cells as they
	// are, and one at 10 ms polls again, so a burst of item reads costs one poll.
	if (now() - m_last_poll >= 10'000'000)
		poll(machine);
}

void input_module_base::poll(running_machine &machine)
{
	if (m_ready)
	{
		// Stamped before the work starts, so an item read during before_poll does not start
		// another poll.
		m_last_poll = now();
		before_poll(machine);
		// From the first poll on, the machine's device classes decide these flags, replacing what
		// init took from the options.
		m_mouse_on = machine.input().device_class(DEVICE_CLASS_MOUSE).enabled();
		m_lightgun_on = machine.input().device_class(DEVICE_CLASS_LIGHTGUN).enabled();
	}
	const bool poll_devices = should_poll_devices(machine);
	for (const auto &device : m_devices)
	{
		// When devices are not to be polled they are reset, so a key held at that moment does not
		// stay pressed.
		if (poll_devices)
			device->poll();
		else
			device->reset();
	}
}

device_info &input_module_base::add_device(running_machine &machine, std::unique_ptr<device_info> &&record)
{
	input_class &devclass = machine.input().device_class(input_device_class(record->devclass()));
	// The record's own address is registered as the device's internal pointer, which the getters
	// cast back to device_info.
	record->set_device(&devclass.add_device(record->name(), record->id(), record.get()));
	// The list takes ownership. It holds pointers, so its growth moves no record and the
	// registered address stays valid.
	m_devices.push_back(std::move(record));
	return *m_devices.back();
}

void keyboard_input_retro::input_init(running_machine &machine)
{
	device_info &kb = add_device(machine, std::make_unique<retro_keyboard_device>(machine, "Retro Keyboard 1", DEVICE_CLASS_KEYBOARD, *this));
	kb.reset();
	// Items point at a table row or at a key cell. Both have static storage, so the pointers stay
	// valid however long the device lives.
	for (const kt_table *row = ktable; row->retro_key_name >= 0; ++row)
	{
		// one item per key, whichever code it comes under; the getter only reads the row
		if (row->second_key > 0)
			kb.device()->add_item(row->name, input_item_id(row->input_key), &key_either_code, const_cast<kt_table *>(row));
		else
			kb.device()->add_item(row->name, input_item_id(row->input_key), &button_low_byte<std::uint16_t>, &retrokbd_state[row->retro_key_name]);
	}
	m_have_devices = true;
}

namespace {

// the items of the mouse and the light gun: X, Y and four buttons
void add_pointer_items(device_info &info, std::int32_t &x, std::int32_t &y, std::int32_t (&buttons)[4])
{
	static const char *const names[4] = { "B0", "B1", "B2", "B3" };
	x = fb_width / 2;
	info.device()->add_item("X", ITEM_ID_XAXIS, &axis_int, &x);
	y = fb_height / 2;
	info.device()->add_item("Y", ITEM_ID_YAXIS, &axis_int, &y);
	for (int i = 0; i < 4; ++i)
	{
		buttons[i] = 0;
		// Relies on the button ids being consecutive: i = 2 registers "B2" as ITEM_ID_BUTTON1 + 2.
		info.device()->add_item(names[i], input_item_id(ITEM_ID_BUTTON1 + i), &button_int, &buttons[i]);
	}
}

} // namespace

void mouse_input_retro::input_init(running_machine &machine)
{
	// Needs a successful init first; with the mouse switched off the module adds no device and
	// m_have_devices is not set.
	if (!m_ready || !m_mouse_on)
		return;
	device_info &mouse = add_device(machine, std::make_unique<retro_mouse_device>(machine, "Retro mouse 1", DEVICE_CLASS_MOUSE, *this));
	add_pointer_items(mouse, mouseLX, mouseLY, mouseBUT);
	m_have_devices = true;
}

void lightgun_input_retro::input_init(running_machine &machine)
{
	if (!m_ready || !m_lightgun_on)
		return;
	device_info &gun = add_device(machine, std::make_unique<retro_lightgun_device>(machine, "Retro lightgun 1", DEVICE_CLASS_LIGHTGUN, *this));
	add_pointer_items(gun, lightgunX, lightgunY, lightgunBUT);
	m_have_devices = true;
}

void joystick_input_retro::input_init(running_machine &machine)
{
	// Runs before the loop because the buttons below are registered from Buttons_mapping; a later
	// change of the mapping would not reach items already added.
	if (buttons_profiles)
		Input_Binding(machine);

	for (int p = 0; p < PAD_COUNT; ++p)
	{
		if (!m_ready)
			return;
		char name[24];
		std::snprintf(name, sizeof(name), "RetroPad%d", p);
		device_info &pad = add_device(machine, std::make_unique<retro_joystick_device>(machine, name, DEVICE_CLASS_JOYSTICK, *this));
		input_device &dev = *pad.device();
		std::int32_t *const cells = joystate[p];
		dev.add_item("LSX", ITEM_ID_XAXIS, &axis_int, &cells[16]);
		dev.add_item("LSY", ITEM_ID_YAXIS, &axis_int, &cells[17]);
		dev.add_item("RSX", ITEM_ID_RXAXIS, &axis_int, &cells[18]);
		dev.add_item("RSY", ITEM_ID_RYAXIS, &axis_int, &cells[19]);
		dev.add_item("L2", ITEM_ID_RZAXIS, &axis_int, &cells[20]);
		dev.add_item("R2", ITEM_ID_ZAXIS, &axis_int, &cells[21]);
		dev.add_item("START", ITEM_ID_START, &button_int, &cells[3]);
		dev.add_item("SELECT", ITEM_ID_SELECT, &button_int, &cells[2]);
		for (int k = 0; k < 6; ++k)
		{
			// The mask keeps the index within the sixteen digital cells and names. For k = 0 the
			// default mapping gives 8, so cell 8 is registered as "A" under ITEM_ID_BUTTON1.
			const int cell = Buttons_mapping[k] & 15;
			dev.add_item(Buttons_Name[cell], input_item_id(ITEM_ID_BUTTON1 + k), &button_int, &cells[cell]);
		}
		dev.add_item("L3", ITEM_ID_BUTTON9, &button_int, &cells[14]);
		dev.add_item("R3", ITEM_ID_BUTTON10, &button_int, &cells[15]);
		static const char *const dpad[4] = { "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right" };
		// Each pad gets four hat ids of its own: for pad 1, "D-Pad Left" (d = 2) is ITEM_ID_HAT1UP
		// + 6, read from cell 6 of that pad.
		for (int d = 0; d < 4; ++d)
			dev.add_item(dpad[d], input_item_id(ITEM_ID_HAT1UP + 4 * p + d), &button_low_byte<std::int32_t>, &cells[4 + d]);
	}
	m_have_devices = true;
}

// Clears the module's devices at once, without waiting for a poll. A null pointer or a module of
// another kind fails the cast and is ignored.
void release_keys(input_module *keyboard)
{
	auto *const module = dynamic_cast<input_module_base *>(keyboard);
	if (!module)
		return;
	for (const auto &device : module->devices())
		device->reset();
}

MODULE_DEFINITION(KEYBOARDINPUT_RETRO, keyboard_input_retro)
MODULE_DEFINITION(MOUSEINPUT_RETRO, mouse_input_retro)
MODULE_DEFINITION(JOYSTICKINPUT_RETRO, joystick_input_retro)
MODULE_DEFINITION(LIGHTGUNINPUT_RETRO, lightgun_input_retro)

int keyboard_trans_table::lookup_vorn_index(const char *name) const noexcept
{
	// strcmp must not be given a null, so a null name is turned away here and entries without a
	// name are skipped below.
	if (!name)
		return -1;
	// Linear search with exact, case-sensitive comparison; if a name occurs twice, the first entry
	// wins.
	for (std::uint32_t i = 0; i < m_count; ++i)
		if (m_entries[i].vorn_key_name && !std::strcmp(m_entries[i].vorn_key_name, name))
			return int(i);
	return -1;
}

int keyboard_trans_table::lookup_vorn_code(const char *name) const noexcept
{
	const int index = lookup_vorn_index(name);
	// An unknown name gives 0, which a caller cannot tell from an entry whose code is 0;
	// lookup_vorn_index makes that difference with -1.
	return index < 0 ? 0 : m_entries[index].vorn_key;
}
