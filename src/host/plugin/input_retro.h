// The host's pads, keyboard, mouse and light gun. Once per host frame the
// host is read into plain state cells; the framework's item getters only
// read those cells. Newly pressed keys, pointer moves and clicks also go to
// the user interface's event queue.
#ifndef KIRO_HOST_PLUGIN_INPUT_RETRO_H
#define KIRO_HOST_PLUGIN_INPUT_RETRO_H

#include "host/services/input_module.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class input_device;
class running_machine;

constexpr int RETROK_CELLS = 342;
constexpr int PAD_COUNT = 6;
constexpr int PAD_CELLS = 22;

extern std::uint16_t retrokbd_state[RETROK_CELLS];    // 0x80 while held
extern std::uint16_t retrokbd_state2[RETROK_CELLS];   // 1 from the press until a poll finds it released
extern std::int32_t joystate[PAD_COUNT][PAD_CELLS];   // buttons 0-15, sticks 16-19, triggers 20-21
extern std::int32_t mouseLX, mouseLY;
extern std::int32_t mouseBUT[4];
extern std::int32_t lightgunX, lightgunY;
extern std::int32_t lightgunBUT[4];
extern std::int32_t Buttons_mapping[6];
extern const char *const Buttons_Name[16];
extern bool vazaziza_supports_bitmasks;

// The pointer in frame-buffer pixels and at the previous poll; they start
// at the middle of the frame buffer on first use.
extern bool pointer_placed;
extern int vmx, vmy, ovmx, ovmy;
extern bool mbL, mbR;

// One keyboard item: its name, the host key code it reads, its item id and,
// where a host may send another code for that key, that code (0 for none).
struct kt_table
{
	const char *name;
	int retro_key_name;
	int input_key;
	int second_key = 0;
};
extern const kt_table ktable[];

// The host layer's general key translation table; the host keyboard uses
// ktable directly, so nothing here builds one with records.
struct key_trans_entry
{
	int vorn_key;             // the framework's item id
	std::int32_t scan_code;
	const char *vorn_key_name;
	std::int32_t virtual_key;
};

class keyboard_trans_table
{
public:
	keyboard_trans_table() = default;
	// takes the records' ownership
	keyboard_trans_table(std::unique_ptr<key_trans_entry[]> entries, std::uint32_t count) :
		m_table(std::move(entries)), m_entries(m_table.get()), m_count(m_table ? count : 0)
	{
	}

	std::uint32_t size() const noexcept { return m_count; }
	const key_trans_entry &operator[](std::uint32_t index) const noexcept { return m_entries[index]; }

	// the first record of this name (exact case), or -1
	int lookup_vorn_index(const char *name) const noexcept;
	// that record's item id, or 0
	int lookup_vorn_code(const char *name) const noexcept;

private:
	std::unique_ptr<key_trans_entry[]> m_table;
	const key_trans_entry *m_entries = nullptr;
	std::uint32_t m_count = 0;
};

// Where the input steps send user-interface events: the first window's
// render target through the user interface's input queue, with the
// window's renderer mapping frame-buffer points into it.
class host_ui_events
{
public:
	virtual ~host_ui_events() = default;
	virtual void push_char(char32_t ch) = 0;
	virtual void push_mouse_move(int x, int y) = 0;
	virtual void push_mouse_down(int x, int y) = 0;
	virtual void push_mouse_up(int x, int y) = 0;
	virtual void push_mouse_rdown(int x, int y) = 0;
	virtual void push_mouse_rup(int x, int y) = 0;
	// false when the point lies outside the window
	virtual bool map_point(int x, int y, int &tx, int &ty) = 0;
};

// The per-frame steps; events may be null (nothing is posted).
void process_keyboard_state(host_ui_events *events);
void process_joypad_state();
void process_mouse_state(host_ui_events *events);
void process_lightgun_state();
// mouse, keyboard, joypads, light gun, in that order
void poll_inputs(host_ui_events *events);

// The host's input poll callback; every call is counted, so that the run
// call can tell whether its frame polled.
void process_events_buf();
extern std::uint32_t host_poll_count;

// The button-profile step: six lines about the running system, the default
// button mapping, and the host's bitmask answer.
void Input_Binding(running_machine &machine);


class input_module_base;

// One framework input device made by a host module.
class device_info
{
public:
	device_info(running_machine &machine, std::string name, int devclass, input_module_base &module);
	virtual ~device_info() = default;

	virtual void poll() {}
	virtual void reset() = 0;

	const std::string &name() const noexcept { return m_name; }
	const std::string &id() const noexcept { return m_id; }
	input_device *device() const noexcept { return m_device; }
	void set_device(input_device *device) noexcept { m_device = device; }
	running_machine &machine() const noexcept { return m_machine; }
	input_module_base &module() const noexcept { return m_module; }
	int devclass() const noexcept { return m_devclass; }

private:
	std::string m_name;
	std::string m_id;
	input_device *m_device = nullptr;
	running_machine &m_machine;
	input_module_base &m_module;
	int m_devclass;
};

// No part of the program queues these; the drain finds the queue empty.
struct KeyPressEventArgs
{
	std::uint32_t event_id;
	std::uint16_t vkey;
	std::uint8_t scancode;
	std::uint8_t flags;
};

template <typename TEvent>
class event_based_device : public device_info
{
public:
	using device_info::device_info;

	void poll() override
	{
		std::lock_guard<std::mutex> lock(m_lock);
		while (!m_events.empty())
		{
			process_event(m_events.front());
			m_events.pop_front();
		}
	}

protected:
	virtual void process_event(TEvent &args) { (void)args; }

private:
	std::deque<TEvent> m_events;
	std::mutex m_lock;
};

class input_module_base : public input_module
{
public:
	input_module_base(const char *type, const char *name) : input_module(type, name) {}
	~input_module_base() override;

	int init(const osd_options &options) override;
	void exit() override;
	void poll_if_necessary(running_machine &machine) override;
	void pause() override { m_paused = true; }
	void resume() override { m_paused = false; }

	virtual void poll(running_machine &machine);
	virtual int init_internal() { return 0; }
	virtual bool should_poll_devices(running_machine &machine) { (void)machine; return m_ready && m_have_devices; }
	virtual void before_poll(running_machine &machine) { (void)machine; }

	bool ready() const noexcept { return m_ready; }
	bool mouse_on() const noexcept { return m_mouse_on; }
	bool lightgun_on() const noexcept { return m_lightgun_on; }
	bool paused() const noexcept { return m_paused; }
	bool have_devices() const noexcept { return m_have_devices; }
	const std::vector<std::unique_ptr<device_info>> &devices() const noexcept { return m_devices; }
	std::int64_t last_poll() const noexcept { return m_last_poll; }
	// the time the poll interval is measured on, in nanoseconds; the host's
	// steady clock unless a test gives its own
	void set_clock(std::function<std::int64_t ()> now) { m_clock = std::move(now); }

	// asks the machine's input class for the device and keeps the record
	device_info &add_device(running_machine &machine, std::unique_ptr<device_info> &&record);

protected:
	bool m_ready = false;
	bool m_mouse_on = false;
	bool m_lightgun_on = false;
	bool m_paused = false;
	const osd_options *m_options = nullptr;
	std::vector<std::unique_ptr<device_info>> m_devices;
	std::int64_t m_last_poll = 0;
	bool m_have_devices = false;

private:
	std::int64_t now() const;

	std::function<std::int64_t ()> m_clock;
};

class retroinput_module : public input_module_base
{
public:
	using input_module_base::input_module_base;

	virtual bool should_hide_mouse() { return m_ready && !m_paused && (m_mouse_on || m_lightgun_on); }
	virtual bool handle_input_event() { return m_ready; }
};

class keyboard_input_retro : public retroinput_module
{
public:
	keyboard_input_retro() : retroinput_module("keyboardprovider", "retro") {}
	void input_init(running_machine &machine) override;
};

class mouse_input_retro : public retroinput_module
{
public:
	mouse_input_retro() : retroinput_module("mouseprovider", "retro") {}
	void input_init(running_machine &machine) override;
	bool handle_input_event() override { return m_ready && m_mouse_on; }
};

class joystick_input_retro : public retroinput_module
{
public:
	joystick_input_retro() : retroinput_module("joystickprovider", "retro") {}
	void input_init(running_machine &machine) override;
};

class lightgun_input_retro : public retroinput_module
{
public:
	lightgun_input_retro() : retroinput_module("lightgunprovider", "retro") {}
	void input_init(running_machine &machine) override;
	bool handle_input_event() override { return m_ready && m_lightgun_on; }
};

// Resets every device of a keyboard module: every key released, every
// latch clear.
void release_keys(input_module *keyboard);

extern const module_factory KEYBOARDINPUT_RETRO;
extern const module_factory MOUSEINPUT_RETRO;
extern const module_factory JOYSTICKINPUT_RETRO;
extern const module_factory LIGHTGUNINPUT_RETRO;

#endif // KIRO_HOST_PLUGIN_INPUT_RETRO_H
