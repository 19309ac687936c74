// The host input modules against a scripted host: keys post one character
// per press, pads read as masks and axes in the framework's range, the
// pointer clamps to the frame buffer, and the modules make their devices.
#include "host/plugin/input_retro.h"

#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"

#include "emu/input/input.h"
#include "emu/input/inputdev.h"
#include "emu/input/ioport.h"
#include "emu/machine/machine.h"
#include "emu/state/save_machine_fixture.h"
#include "host/plugin/osd_options.h"

#include "host_fake_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The host's input state by (port, device, index, id); every query counted.
struct scripted_host
{
	// A control that is not in the map reads 0, so a test sets just what it wants pressed or
	// moved, and a value stays until it is set again.
	std::map<std::tuple<unsigned, unsigned, unsigned, unsigned>, std::int16_t> state;
	std::vector<std::tuple<unsigned, unsigned, unsigned, unsigned>> queries;

	// The input callback is a plain function pointer and carries no context, so the active host is
	// reached through this static slot. cb() dereferences it unchecked: SetUp must fill it before
	// anything polls.
	static scripted_host *&current()
	{
		static scripted_host *host = nullptr;
		return host;
	}
	static std::int16_t cb(unsigned port, unsigned device, unsigned index, unsigned id)
	{
		scripted_host &h = *current();
		// Recorded before the lookup, so questions about unset controls count too. Tests rely on
		// both the number and the order of these entries.
		h.queries.emplace_back(port, device, index, id);
		auto it = h.state.find({ port, device, index, id });
		return it == h.state.end() ? 0 : it->second;
	}

	void set(unsigned port, unsigned device, unsigned index, unsigned id, std::int16_t v) { state[{ port, device, index, id }] = v; }
	// Keys live on port 0, index 0, with the key code as the id. The code is turned unsigned, so
	// callers must not pass a negative one.
	void key(int code, bool down) { set(0, RETRO_DEVICE_KEYBOARD, 0, unsigned(code), down ? 1 : 0); }
};

// Writes each UI event as one line of text, which lets a test compare kind, position and order in
// a single vector comparison.
struct recorded_events : host_ui_events
{
	std::vector<std::string> log;
	void push_char(char32_t ch) override { log.push_back("char " + std::to_string(unsigned(ch))); }
	void push_mouse_move(int x, int y) override { log.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
	void push_mouse_down(int x, int y) override { log.push_back("down " + std::to_string(x) + "," + std::to_string(y)); }
	void push_mouse_up(int x, int y) override { log.push_back("up " + std::to_string(x) + "," + std::to_string(y)); }
	void push_mouse_rdown(int x, int y) override { log.push_back("rdown " + std::to_string(x) + "," + std::to_string(y)); }
	void push_mouse_rup(int x, int y) override { log.push_back("rup " + std::to_string(x) + "," + std::to_string(y)); }
	// Maps one to one and accepts points inside the frame buffer only. The outputs are written
	// even when the answer is false.
	bool map_point(int x, int y, int &tx, int &ty) override
	{
		tx = x;
		ty = y;
		return x >= 0 && x < fb_width && y >= 0 && y < fb_height;
	}
};

// A new fixture object is built for each test, so host and events start empty. The input cells,
// latches and settings are globals that outlive it, which is why they are reset on both sides of a
// test.
class HostInput : public ::testing::Test
{
protected:
	scripted_host host;
	recorded_events events;

	void SetUp() override
	{
		scripted_host::current() = &host;
		input_state_cb = &scripted_host::cb;
		clear_input_state();
		// Saved because a test overwrites an entry and the joystick module's start rewrites it;
		// TearDown copies the whole table back.
		std::copy(std::begin(Buttons_mapping), std::end(Buttons_mapping), std::begin(m_mapping));
		vazaziza_supports_bitmasks = false;
		mouse_enable = false;
		lightgun_mode = 0;
		buttons_profiles = false;
		// The pointer tests depend on this size: the last column is 383 and the vertical centre is
		// 140.
		fb_width = 384;
		fb_height = 280;
	}
	void TearDown() override
	{
		// The callback and the host pointer go together, since cb() with a null current host would
		// dereference null.
		input_state_cb = nullptr;
		scripted_host::current() = nullptr;
		fb_width = 640;
		fb_height = 480;
		fb_pitch = 640;
		mouse_enable = false;
		lightgun_mode = 0;
		buttons_profiles = false;
		vazaziza_supports_bitmasks = false;
		clear_input_state();
		std::copy(std::begin(m_mapping), std::end(m_mapping), std::begin(Buttons_mapping));
	}

private:
	// every cell, button and pointer position as at load: a button a test
	// left pressed would read as pressed in the next
	static void clear_input_state()
	{
		std::fill(std::begin(retrokbd_state), std::end(retrokbd_state), 0);
		std::fill(std::begin(retrokbd_state2), std::end(retrokbd_state2), 0);
		for (auto &pad : joystate)
			std::fill(std::begin(pad), std::end(pad), 0);
		mouseLX = mouseLY = 0;
		std::fill(std::begin(mouseBUT), std::end(mouseBUT), 0);
		lightgunX = lightgunY = 0;
		std::fill(std::begin(lightgunBUT), std::end(lightgunBUT), 0);
		// With this flag off the next mouse poll starts the pointer from the centre of the frame
		// buffer, which PointerClampsAndButtonsPostOnce counts on.
		pointer_placed = false;
		vmx = vmy = ovmx = ovmy = 0;
		mbL = mbR = false;
	}

	std::int32_t m_mapping[std::size(Buttons_mapping)];
};

TEST_F(HostInput, AKeyPostsOneCharacterPerPress)
{
	// The key stays down through five polls. The cell keeps reading 0x80, while the character is
	// posted on the first poll alone.
	host.key(97, true);
	for (int frame = 0; frame < 5; ++frame)
		process_keyboard_state(&events);
	EXPECT_EQ(retrokbd_state[97], 0x80);
	EXPECT_EQ(events.log, std::vector<std::string>{ "char 97" });

	// A release must clear the latch in retrokbd_state2 as well as the cell; a latch left set
	// would swallow the character of the next press.
	host.key(97, false);
	process_keyboard_state(&events);
	EXPECT_EQ(retrokbd_state[97], 0);
	EXPECT_EQ(retrokbd_state2[97], 0);
	host.key(97, true);
	// F1 (282) posts its raw code like a letter does: the events are not limited to printable
	// characters.
	host.key(282, true);
	process_keyboard_state(&events);
	EXPECT_EQ(events.log, (std::vector<std::string>{ "char 97", "char 97", "char 282" }));
}

TEST_F(HostInput, KeyTableSpansTheHostCodes)
{
	int rows = 0;
	// The table has no stored length. It ends at the first row whose retro_key_name is negative,
	// so a real row must never have a negative code.
	for (const kt_table *row = ktable; row->retro_key_name >= 0; ++row, ++rows)
	{
		// The code indexes retrokbd_state, so a larger one would fall outside the array.
		ASSERT_LT(row->retro_key_name, RETROK_CELLS) << row->name;
		ASSERT_GT(row->input_key, 0) << row->name;
	}
	EXPECT_EQ(rows, 108);
	// After the loop, rows is also the index of the end row, whose item is 0. That is why each
	// real row must have an item above 0.
	EXPECT_EQ(ktable[rows].input_key, 0);
	// Samples at the edges of each run of keys. Items do not simply follow the index: F15 at index
	// 50 is item 51, but Esc at index 51 is item 57.
	struct { int index; const char *name; int code; int item; } const spots[] = {
		{ 0, "A", 97, 1 }, { 25, "Z", 122, 26 }, { 26, "0", 48, 27 }, { 36, "F1", 282, 37 }, { 50, "F15", 296, 51 },
		{ 51, "Esc", 27, 57 }, { 107, "BREAK", 318, 120 },
	};
	for (const auto &s : spots)
	{
		EXPECT_STREQ(ktable[s.index].name, s.name);
		EXPECT_EQ(ktable[s.index].retro_key_name, s.code) << s.name;
		EXPECT_EQ(ktable[s.index].input_key, s.item) << s.name;
	}
}

TEST_F(HostInput, PadsWithoutBitmasksAskButtonByButton)
{
	host.set(0, RETRO_DEVICE_JOYPAD, 0, 0, 1);   // B
	host.set(0, RETRO_DEVICE_JOYPAD, 0, 8, 1);   // A
	process_joypad_state();
	for (int k = 0; k < 16; ++k)
		EXPECT_EQ(joystate[0][k], (k == 0 || k == 8) ? 0x80 : 0) << k;
	int button_queries = 0;
	for (const auto &q : host.queries)
		if (std::get<1>(q) == RETRO_DEVICE_JOYPAD)
		{
			++button_queries;
			EXPECT_NE(std::get<3>(q), unsigned(RETRO_DEVICE_ID_JOYPAD_MASK));
		}
	// Sixteen per pad is the total, so the digital side of the triggers costs no further joypad
	// query. Stick and trigger axes go to the analog device and are not counted here.
	EXPECT_EQ(button_queries, 16 * PAD_COUNT);
}

TEST_F(HostInput, PadsWithBitmasksAskOncePerPad)
{
	vazaziza_supports_bitmasks = true;
	// 0x8101 has bits 0, 8 and 15 set. Bit 15 makes the 16-bit value negative, so this also checks
	// that the sign does not disturb the top button or spill into others such as 1.
	host.set(3, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_MASK, std::int16_t(0x8101));
	process_joypad_state();
	EXPECT_EQ(joystate[3][0], 0x80);
	EXPECT_EQ(joystate[3][8], 0x80);
	EXPECT_EQ(joystate[3][15], 0x80);
	EXPECT_EQ(joystate[3][1], 0);
	int button_queries = 0;
	for (const auto &q : host.queries)
		if (std::get<1>(q) == RETRO_DEVICE_JOYPAD)
		{
			++button_queries;
			EXPECT_EQ(std::get<3>(q), unsigned(RETRO_DEVICE_ID_JOYPAD_MASK));
		}
	EXPECT_EQ(button_queries, PAD_COUNT);
}

TEST_F(HostInput, SticksAndTriggersReadInTheFrameworkRange)
{
	// The expected cells fit v * 65536 / 32767, cut to whole numbers and held within ±65536. 16384
	// gives 32769, and -32768 would give -65538 but stops at -65536.
	struct { std::int16_t v; std::int32_t cell; } const sticks[] = {
		{ 32767, 65536 }, { -32768, -65536 }, { 0, 0 }, { -32767, -65536 }, { 16384, 32769 },
	};
	for (const auto &s : sticks)
	{
		// Index 1, id 0 is the horizontal axis of the right stick, which lands in cell 18, after
		// the sixteen buttons and the two left-stick axes.
		host.set(1, RETRO_DEVICE_ANALOG, 1, 0, s.v);
		process_joypad_state();
		EXPECT_EQ(joystate[1][18], s.cell) << s.v;
	}

	// A trigger runs backwards, from 65536 at rest to -65536 fully pulled. The analog values fit
	// 65536 - 2 * 65536 * v / 32767, so 16383 gives 2, just about the middle. With analog at 0, a
	// digital press counts as a full pull, and a negative analog value reads as rest.
	struct { std::int16_t analog; bool digital; std::int32_t cell; } const triggers[] = {
		{ 0, false, 65536 }, { 16383, false, 2 }, { 32767, false, -65536 }, { 0, true, -65536 }, { -32768, false, 65536 },
	};
	for (const auto &t : triggers)
	{
		host.set(2, RETRO_DEVICE_ANALOG, 2, 12, t.analog);
		host.set(2, RETRO_DEVICE_JOYPAD, 0, 12, t.digital ? 1 : 0);
		process_joypad_state();
		EXPECT_EQ(joystate[2][20], t.cell) << t.analog << " " << t.digital;
		// Cell 21 is the other trigger. It must stay at its rest value, which is 65536 and not 0.
		EXPECT_EQ(joystate[2][21], 65536);
	}
}

TEST_F(HostInput, MouseOffTouchesNothing)
{
	// Values no reset would produce, so a poll that cleared or recomputed the cells would show.
	// The mouse must not even be queried while it is off.
	mouseLX = 1234;
	mouseLY = 5678;
	host.set(0, RETRO_DEVICE_MOUSE, 0, 0, 10);
	host.set(0, RETRO_DEVICE_MOUSE, 0, 2, 1);
	process_mouse_state(&events);
	EXPECT_EQ(mouseLX, 1234);
	EXPECT_EQ(mouseLY, 5678);
	EXPECT_TRUE(events.log.empty());
	for (const auto &q : host.queries)
		EXPECT_NE(std::get<1>(q), unsigned(RETRO_DEVICE_MOUSE));
}

TEST_F(HostInput, PointerClampsAndButtonsPostOnce)
{
	mouse_enable = true;
	host.set(0, RETRO_DEVICE_MOUSE, 0, 0, 1000);
	host.set(0, RETRO_DEVICE_MOUSE, 0, 1, -3);
	process_mouse_state(&events);
	// The pointer starts at the centre, 192,140. Moving by 1000 gives 1192, held to 383; moving by
	// -3 gives 137.
	EXPECT_EQ(vmx, fb_width - 1);
	EXPECT_EQ(vmy, fb_height / 2 - 3);
	// The device cells take the raw movement at 512 per unit and ignore the clamp, so a game still
	// sees motion when the pointer is at an edge.
	EXPECT_EQ(mouseLX, 1000 * 512);
	EXPECT_EQ(mouseLY, -3 * 512);
	EXPECT_EQ(events.log, std::vector<std::string>{ "move 383,137" });

	// The same movement and a held right button are polled twice. The second poll finds the
	// pointer already at 0 and the button already down, so it posts nothing. The move comes before
	// the button, which therefore carries the new position.
	host.set(0, RETRO_DEVICE_MOUSE, 0, 0, -32768);
	host.set(0, RETRO_DEVICE_MOUSE, 0, 1, 0);
	host.set(0, RETRO_DEVICE_MOUSE, 0, 3, 1);
	process_mouse_state(&events);
	process_mouse_state(&events);
	EXPECT_EQ(vmx, 0);
	EXPECT_EQ(mouseBUT[1], 0x80);
	EXPECT_EQ(mouseBUT[0], 0);
	EXPECT_EQ(events.log, (std::vector<std::string>{ "move 383,137", "move 0,137", "rdown 0,137" }));

	// No movement this time, so no move line; one poll sees the left button go down and the right
	// one come up.
	host.set(0, RETRO_DEVICE_MOUSE, 0, 0, 0);
	host.set(0, RETRO_DEVICE_MOUSE, 0, 3, 0);
	host.set(0, RETRO_DEVICE_MOUSE, 0, 2, 1);
	process_mouse_state(&events);
	EXPECT_EQ(mouseBUT[1], 0);
	EXPECT_EQ(mouseBUT[0], 0x80);
	// the left button is handled before the right one
	EXPECT_EQ(events.log[events.log.size() - 2], "down 0,137");
	EXPECT_EQ(events.log.back(), "rup 0,137");
}

TEST_F(HostInput, LightGunModes)
{
	// The number of touches picks the button: n touches press button n - 1 for 1 to 4. None, five
	// or a negative count press nothing. Each round also checks that the button of the round
	// before has been released.
	struct { int touches; int pressed; } const touch[] = { { 0, -1 }, { 1, 0 }, { 2, 1 }, { 4, 3 }, { 5, -1 }, { -3, -1 } };
	lightgun_mode = 1;
	for (const auto &t : touch)
	{
		host.set(0, RETRO_DEVICE_POINTER, 0, RETRO_DEVICE_ID_POINTER_COUNT, std::int16_t(t.touches));
		host.set(0, RETRO_DEVICE_POINTER, 0, 0, 1000);
		host.set(0, RETRO_DEVICE_POINTER, 0, 1, -32767);
		process_lightgun_state();
		for (int b = 0; b < 4; ++b)
			EXPECT_EQ(lightgunBUT[b], b == t.pressed ? 0x80 : 0) << t.touches << " " << b;
		// Positions are doubled to reach the framework's range: 1000 gives 2000 and -32767 gives
		// -65534. They are read even when no finger touches.
		EXPECT_EQ(lightgunX, 2000);
		EXPECT_EQ(lightgunY, -65534);
	}

	// Mode 2 reads the light-gun device instead of the pointer. Ids 13 and 14 are its screen
	// position, doubled in the same way, and id 3 shows up as the second button.
	lightgun_mode = 2;
	host.set(0, RETRO_DEVICE_LIGHTGUN, 0, 13, -5);
	host.set(0, RETRO_DEVICE_LIGHTGUN, 0, 14, 7);
	host.set(0, RETRO_DEVICE_LIGHTGUN, 0, 3, 1);
	process_lightgun_state();
	EXPECT_EQ(lightgunBUT[0], 0);
	EXPECT_EQ(lightgunBUT[1], 0x80);
	EXPECT_EQ(lightgunX, -10);
	EXPECT_EQ(lightgunY, 14);
}

TEST_F(HostInput, PollInputsReadsTheMouseFirst)
{
	mouse_enable = true;
	lightgun_mode = 2;
	poll_inputs(&events);
	ASSERT_FALSE(host.queries.empty());
	EXPECT_EQ(std::get<1>(host.queries.front()), unsigned(RETRO_DEVICE_MOUSE));
	// The light gun comes last. The total below is 254 and holds only with bitmasks off, as SetUp
	// leaves them: a mask would replace sixteen button queries with one per pad.
	EXPECT_EQ(std::get<1>(host.queries.back()), unsigned(RETRO_DEVICE_LIGHTGUN));
	// 4 mouse, 108 keys (six of them under two codes), 6 pads of 16
	// buttons and 6 axes, 4 light-gun reads
	EXPECT_EQ(host.queries.size(), 4u + 108 + 6 + 6 * 22 + 4);
}


// The modules on a machine whose input system accepts devices: the host
// layer's start is where they make them.
struct module_rig
{
	// The whole machine start happens inside this constructor, so whatever at_start refers to must
	// already be built. The hook must be in place before start(), and it keeps this, so the rig
	// must stay where it was made.
	explicit module_rig(std::function<void (running_machine &)> at_start)
	{
		rig = std::make_unique<savetest::machine_rig>(nullptr, 0);
		rig->osd.note = [this, at_start] (const char *) { at_start(*rig->osd.inited); };
		started = rig->start();
	}
	running_machine &machine() { return *rig->machine; }

	// Declared before the rig so that it is destroyed after it: the machine must be gone before
	// its folder is.
	savetest::scratch_dir folder;   // the machine writes its settings here
	std::unique_ptr<savetest::machine_rig> rig;
	bool started = false;
};

// Devices are numbered from 0 within their class. Ask only for one the start callback has made, as
// the result is a reference.
input_device &class_device(running_machine &machine, input_device_class devclass, int index)
{
	input_device *const dev = machine.input().device_class(devclass).device(index);
	EXPECT_NE(dev, nullptr);
	return *dev;
}

TEST_F(HostInput, ModulesMakeTheirDevicesAndItems)
{
	osd_options options;
	keyboard_input_retro keyboard;
	joystick_input_retro joystick;
	mouse_input_retro mouse;
	lightgun_input_retro gun;
	// the host settings reach the modules as the framework's options
	options.set_value("mouse", 1, 100);
	ASSERT_EQ(keyboard.init(options), 0);
	ASSERT_EQ(joystick.init(options), 0);
	ASSERT_EQ(mouse.init(options), 0);
	ASSERT_EQ(gun.init(options), 0);
	// Only the mouse option was set. The gun's init still returns 0: being switched off is not a
	// failure, but it makes no device later.
	EXPECT_TRUE(mouse.mouse_on());
	EXPECT_FALSE(gun.lightgun_on());

	module_rig m([&] (running_machine &machine) {
		keyboard.input_init(machine);
		mouse.input_init(machine);
		gun.input_init(machine);
		joystick.input_init(machine);
	});
	ASSERT_TRUE(m.started);
	running_machine &machine = m.machine();

	input_device &kb = class_device(machine, DEVICE_CLASS_KEYBOARD, 0);
	EXPECT_EQ(kb.name(), "Retro Keyboard 1");
	ASSERT_NE(kb.item(ITEM_ID_F1), nullptr);
	EXPECT_EQ(kb.item(ITEM_ID_F1)->name(), "F1");

	EXPECT_EQ(class_device(machine, DEVICE_CLASS_MOUSE, 0).name(), "Retro mouse 1");
	EXPECT_EQ(machine.input().device_class(DEVICE_CLASS_LIGHTGUN).device(0), nullptr);
	EXPECT_FALSE(gun.have_devices());

	for (int p = 0; p < PAD_COUNT; ++p)
	{
		input_device &pad = class_device(machine, DEVICE_CLASS_JOYSTICK, p);
		EXPECT_EQ(pad.name(), "RetroPad" + std::to_string(p));
		// Each pad has six buttons, so BUTTON7 must be absent. ASSERT stops the test before a
		// missing item is dereferenced.
		ASSERT_NE(pad.item(ITEM_ID_BUTTON1), nullptr);
		EXPECT_EQ(pad.item(ITEM_ID_BUTTON1)->name(), "A");
		EXPECT_EQ(pad.item(ITEM_ID_BUTTON2)->name(), "B");
		EXPECT_EQ(pad.item(ITEM_ID_BUTTON6)->name(), "R1");
		EXPECT_EQ(pad.item(ITEM_ID_BUTTON7), nullptr);
	}
	input_device &pad4 = class_device(machine, DEVICE_CLASS_JOYSTICK, 4);
	input_device &pad5 = class_device(machine, DEVICE_CLASS_JOYSTICK, 5);
	// The direction items have different ids on these two pads, four each: 179 to 182 on pad 4 and
	// 183 to 186 on pad 5.
	for (int id = 179; id <= 182; ++id)
		EXPECT_NE(pad4.item(id), nullptr) << id;
	for (int id = 183; id <= 186; ++id)
		EXPECT_NE(pad5.item(id), nullptr) << id;
	EXPECT_EQ(pad5.item(183)->name(), "D-Pad Up");

	// a held key reads pressed through its item; release_keys clears cells and latches
	host.key(97, true);
	// Polling with no event sink is allowed: the cells are updated and no characters are posted.
	process_keyboard_state(nullptr);
	EXPECT_EQ(kb.item(ITEM_ID_A)->update_value(), 1);
	// The scripted host still holds the key. The item reads 0 because the cells were cleared and
	// nothing has polled since.
	release_keys(&keyboard);
	EXPECT_EQ(kb.item(ITEM_ID_A)->update_value(), 0);
	for (int i = 0; i < RETROK_CELLS; ++i)
		ASSERT_EQ(retrokbd_state[i] | retrokbd_state2[i], 0) << i;

	// Written straight into the cell, with no poll, to show which cell item 181 of pad 4 reads.
	// The stored 0x80 comes back as 1.
	joystate[4][6] = 0x80;
	EXPECT_EQ(pad4.item(181)->update_value(), 1);
}

// The code a host sends for a physical key of a US keyboard, by the
// keyboard item that stands for that key, or -1 for a key a US keyboard
// lacks. A host sends the key's own code whatever the modifiers: Shift+`
// comes as 96 with the Shift key's code down beside it.
int us_host_code(int item)
{
	// Letters, digits, function keys and keypad digits are runs in both numberings, so the offset
	// carries over: ITEM_ID_F3 is two past F1 and gives 284. The remaining keys have no such order
	// and need the map.
	if (item >= ITEM_ID_A && item <= ITEM_ID_Z)
		return 97 + (item - ITEM_ID_A);
	if (item >= ITEM_ID_0 && item <= ITEM_ID_9)
		return 48 + (item - ITEM_ID_0);
	if (item >= ITEM_ID_F1 && item <= ITEM_ID_F15)
		return 282 + (item - ITEM_ID_F1);
	if (item >= ITEM_ID_0PAD && item <= ITEM_ID_9PAD)
		return 256 + (item - ITEM_ID_0PAD);
	static const std::map<int, int> keys = {
		{ ITEM_ID_ESC, 27 }, { ITEM_ID_TILDE, 96 }, { ITEM_ID_MINUS, 45 }, { ITEM_ID_EQUALS, 61 },
		{ ITEM_ID_BACKSPACE, 8 }, { ITEM_ID_TAB, 9 }, { ITEM_ID_OPENBRACE, 91 }, { ITEM_ID_CLOSEBRACE, 93 },
		{ ITEM_ID_ENTER, 13 }, { ITEM_ID_COLON, 59 }, { ITEM_ID_QUOTE, 39 }, { ITEM_ID_BACKSLASH, 92 },
		{ ITEM_ID_COMMA, 44 }, { ITEM_ID_STOP, 46 }, { ITEM_ID_SLASH, 47 }, { ITEM_ID_SPACE, 32 },
		{ ITEM_ID_INSERT, 277 }, { ITEM_ID_DEL, 127 }, { ITEM_ID_HOME, 278 }, { ITEM_ID_END, 279 },
		{ ITEM_ID_PGUP, 280 }, { ITEM_ID_PGDN, 281 }, { ITEM_ID_LEFT, 276 }, { ITEM_ID_RIGHT, 275 },
		{ ITEM_ID_UP, 273 }, { ITEM_ID_DOWN, 274 }, { ITEM_ID_SLASHPAD, 267 }, { ITEM_ID_ASTERISK, 268 },
		{ ITEM_ID_MINUSPAD, 269 }, { ITEM_ID_PLUSPAD, 270 }, { ITEM_ID_DELPAD, 266 }, { ITEM_ID_ENTERPAD, 271 },
		{ ITEM_ID_PRTSCR, 316 }, { ITEM_ID_PAUSE, 19 }, { ITEM_ID_LSHIFT, 304 }, { ITEM_ID_RSHIFT, 303 },
		{ ITEM_ID_LCONTROL, 306 }, { ITEM_ID_RCONTROL, 305 }, { ITEM_ID_LALT, 308 }, { ITEM_ID_RALT, 307 },
		{ ITEM_ID_SCRLOCK, 302 }, { ITEM_ID_NUMLOCK, 300 }, { ITEM_ID_CAPSLOCK, 301 },
		{ ITEM_ID_LWIN, 311 }, { ITEM_ID_RWIN, 312 }, { ITEM_ID_MENU, 319 },
	};
	const auto it = keys.find(item);
	return it == keys.end() ? -1 : it->second;
}

// The alternatives of a sequence that only keys make, each as the keys it
// needs held (its negated keys stay up).
std::vector<std::vector<int>> key_alternatives(const input_seq &seq)
{
	// Example: "left Shift, tilde, or a joystick button" gives one alternative, { LSHIFT, TILDE }.
	// One code from another device class drops the whole alternative it stands in, not just that
	// code.
	std::vector<std::vector<int>> out;
	std::vector<int> held;
	bool keys_only = true, negated = false;
	// Ends an alternative and resets for the next. One with no key to hold, such as an empty
	// sequence or one of negated keys only, is dropped, as there is nothing to press.
	auto close = [&] {
		if (keys_only && !held.empty())
			out.push_back(held);
		held.clear();
		keys_only = true;
	};
	for (std::size_t i = 0; seq[i] != input_seq::end_code; ++i)
	{
		const input_code code = seq[i];
		if (code == input_seq::or_code)
			close();
		else if (code == input_seq::not_code)
			negated = true;
		else
		{
			if (code.device_class() != DEVICE_CLASS_KEYBOARD)
				keys_only = false;
			else if (!negated)
				held.push_back(code.item_id());
			// A negation covers just the one code after it.
			negated = false;
		}
	}
	// The last alternative has no "or" behind it, so it is closed here.
	close();
	return out;
}

// A started machine whose one input device is the host keyboard.
struct keyboard_rig
{
	keyboard_rig() :
		m([this] (running_machine &machine) {
			// Runs while m is being constructed. init() must come first, since a module that was
			// not initialised makes no devices.
			keyboard.init(options);
			keyboard.input_init(machine);
		})
	{
	}
	running_machine &machine() { return m.machine(); }
	input_device &device() { return class_device(machine(), DEVICE_CLASS_KEYBOARD, 0); }

	osd_options options;
	keyboard_input_retro keyboard;
	// Must stay the last member. Its constructor uses options and keyboard, which have to exist by
	// then, and it is destroyed before them.
	module_rig m;
};

// every input type whose standard sequence reads pressed
std::set<std::string> pressed_types(running_machine &machine)
{
	std::set<std::string> out;
	// Reads the items as the last poll left them, so call process_keyboard_state first.
	for (const input_type_entry &entry : machine.ioport().types())
		if (machine.input().seq_pressed(entry.seq()))
			out.insert(entry.token());
	return out;
}

TEST_F(HostInput, EveryDefaultKeyBindingPressesWithTheHostsCodes)
{
	keyboard_rig k;
	ASSERT_TRUE(k.m.started);
	running_machine &machine = k.machine();
	std::set<std::string> reached;
	for (const input_type_entry &entry : machine.ioport().types())
		for (const input_seq_type kind : { SEQ_TYPE_STANDARD, SEQ_TYPE_DECREMENT, SEQ_TYPE_INCREMENT })
			for (const std::vector<int> &keys : key_alternatives(entry.seq(kind)))
			{
				SCOPED_TRACE(std::string(entry.token()) + " sequence " + std::to_string(int(kind)) + ": "
						+ machine.input().seq_name(entry.seq(kind)));
				for (const int item : keys)
				{
					// Stops before a missing key's -1 is passed to host.key, which would turn it
					// into a huge unsigned id.
					ASSERT_GE(us_host_code(item), 0) << "no US key for item " << item;
					host.key(us_host_code(item), true);
				}
				process_keyboard_state(nullptr);
				EXPECT_TRUE(machine.input().seq_pressed(entry.seq(kind)));
				// All keys go up and a poll follows before the next alternative; a key still held
				// could satisfy or block another sequence.
				for (const int item : keys)
					host.key(us_host_code(item), false);
				process_keyboard_state(nullptr);
				EXPECT_FALSE(machine.input().seq_pressed(entry.seq(kind)));
				reached.insert(entry.token());
			}
	// the bindings whose keys a host could not press through the old codes
	for (const char *token : { "UI_ON_SCREEN_DISPLAY", "UI_REWIND_SINGLE", "UI_PREV_GROUP", "UI_NEXT_GROUP", "P1_BUTTON13", "P1_MAHJONG_P" })
		EXPECT_TRUE(reached.count(token)) << token;
	// Keeps the loop from passing on nothing: without it, an almost empty list of bindings would
	// go unnoticed.
	EXPECT_GT(reached.size(), 100u);
}

// Each key of a US keyboard, pressed as a host sends it, holds its own item
// and no other, bound or not.
TEST_F(HostInput, EveryKeyOfAUsKeyboardHoldsItsOwnItem)
{
	keyboard_rig k;
	ASSERT_TRUE(k.m.started);
	input_device &kb = k.device();
	int keys = 0;
	for (const kt_table *row = ktable; row->retro_key_name >= 0; ++row)
	{
		// The code comes from the independent US layout above, not from the row itself, so a wrong
		// code in the table fails here instead of confirming itself.
		const int code = us_host_code(row->input_key);
		if (code < 0)
			continue;
		SCOPED_TRACE(std::string(row->name) + " as " + std::to_string(code));
		++keys;
		host.key(code, true);
		process_keyboard_state(nullptr);
		// Walks the full table for each key, so a press that also sets a neighbour's item is
		// caught. Comparing row addresses works because both loops run over the same array.
		for (const kt_table *other = ktable; other->retro_key_name >= 0; ++other)
			EXPECT_EQ(kb.item(other->input_key)->update_value(), other == row ? 1 : 0) << other->name;
		host.key(code, false);
		process_keyboard_state(nullptr);
		EXPECT_EQ(kb.item(row->input_key)->update_value(), 0);
	}
	// One of the table's 108 rows has no key on a US keyboard and is skipped.
	EXPECT_EQ(keys, 107);
}

TEST_F(HostInput, TheHostsKeyPressesReachTheirInputTypes)
{
	// The codes are held together. The pressed types must read pressed and the released ones must
	// not; types in neither list are not checked, so an empty released list claims nothing.
	struct press { const char *what; std::vector<int> codes; std::vector<const char *> pressed, released; };
	const press cases[] = {
		{ "`", { 96 }, { "UI_ON_SCREEN_DISPLAY" }, { "UI_REWIND_SINGLE" } },
		{ "Shift+` as a host sends it", { 304, 96 }, { "UI_REWIND_SINGLE" }, { "UI_ON_SCREEN_DISPLAY" } },
		{ "the superscript two in the back-quote's place", { 178 }, { "UI_ON_SCREEN_DISPLAY" }, { "UI_REWIND_SINGLE" } },
		{ "Shift and the superscript two", { 304, 178 }, { "UI_REWIND_SINGLE" }, { "UI_ON_SCREEN_DISPLAY" } },
		{ "[", { 91 }, { "UI_PREV_GROUP" }, { "UI_NEXT_GROUP" } },
		{ "]", { 93 }, { "UI_NEXT_GROUP" }, { "UI_PREV_GROUP" } },
		{ "( of a layout that has it unshifted", { 40 }, { "UI_PREV_GROUP" }, {} },
		{ ")", { 41 }, { "UI_NEXT_GROUP" }, {} },
		{ ";", { 59 }, { "P1_MAHJONG_P" }, {} },
		{ ": of a layout that has it unshifted", { 58 }, { "P1_MAHJONG_P" }, {} },
		{ ".", { 46 }, { "P1_BUTTON13" }, { "P1_BUTTON12", "P1_BUTTON14" } },
	};
	// the keyboard is made anew at each start: a restart reads the same
	for (int start = 0; start < 2; ++start)
	{
		// Built inside the loop, so the machine and its keyboard are destroyed and made again for
		// the second round, while the global key cells carry over.
		keyboard_rig k;
		ASSERT_TRUE(k.m.started);
		for (const press &c : cases)
		{
			SCOPED_TRACE(std::string(c.what) + " at start " + std::to_string(start));
			for (const int code : c.codes)
				host.key(code, true);
			process_keyboard_state(nullptr);
			const std::set<std::string> down = pressed_types(k.machine());
			for (const char *token : c.pressed)
				EXPECT_TRUE(down.count(token)) << token;
			for (const char *token : c.released)
				EXPECT_FALSE(down.count(token)) << token;
			for (const int code : c.codes)
				host.key(code, false);
			process_keyboard_state(nullptr);
			// Nothing may read pressed once the keys are up, so each case starts clean and no type
			// is pressed at rest.
			EXPECT_TRUE(pressed_types(k.machine()).empty());
		}
	}
}

TEST_F(HostInput, AKeyUnderTwoCodesIsOneItem)
{
	keyboard_rig k;
	ASSERT_TRUE(k.m.started);
	input_device &kb = k.device();
	// one item for each key and one key for each host code
	std::set<int> items, codes;
	for (const kt_table *row = ktable; row->retro_key_name >= 0; ++row)
	{
		EXPECT_TRUE(items.insert(row->input_key).second) << row->name;
		EXPECT_TRUE(codes.insert(row->retro_key_name).second) << row->name;
		// A second_key of 0 means the key has one code only.
		if (row->second_key)
		{
			EXPECT_LT(row->second_key, RETROK_CELLS) << row->name;
			// First and second codes share one set, so a code may appear just once in either role
			// across the table.
			EXPECT_TRUE(codes.insert(row->second_key).second) << row->name;
		}
		ASSERT_NE(kb.item(row->input_key), nullptr) << row->name;
		EXPECT_EQ(kb.item(row->input_key)->name(), row->name);
	}

	// "[" under its own code and under "(": either holds the one item, and
	// each code posts itself once per press
	input_device_item &brace = *kb.item(ITEM_ID_OPENBRACE);
	struct step { int code; bool down; std::int32_t value; std::vector<std::string> posted; };
	// The item is down while either code is, but the latch belongs to each code. In the third step
	// 91 goes up while 40 holds the item at 1; in the fourth 91 goes down again and posts,
	// although the item never went up.
	const step steps[] = {
		{ 91, true, 1, { "char 91" } },
		{ 40, true, 1, { "char 40" } },
		{ 91, false, 1, {} },
		{ 91, true, 1, { "char 91" } },
		{ 40, false, 1, {} },
		{ 91, false, 0, {} },
		{ 40, true, 1, { "char 40" } },
		{ 40, false, 0, {} },
	};
	for (const step &s : steps)
	{
		SCOPED_TRACE(std::to_string(s.code) + (s.down ? " down" : " up"));
		events.log.clear();
		host.key(s.code, s.down);
		process_keyboard_state(&events);
		// The second poll would add a repeated character to the log if the latch failed.
		process_keyboard_state(&events);
		EXPECT_EQ(brace.update_value(), s.value);
		EXPECT_EQ(events.log, s.posted);
	}
	// the neighbours stay up
	EXPECT_EQ(kb.item(ITEM_ID_CLOSEBRACE)->update_value(), 0);
	// On a US keyboard "(" is Shift+9, so code 40 must not press the 9 key as well.
	EXPECT_EQ(kb.item(ITEM_ID_9)->update_value(), 0);
}

TEST_F(HostInput, ModuleNotReadyMakesNoPads)
{
	joystick_input_retro joystick;
	// init() is left out on purpose. The machine still starts, and input_init makes no device.
	module_rig m([&] (running_machine &machine) { joystick.input_init(machine); });
	ASSERT_TRUE(m.started);
	EXPECT_EQ(m.machine().input().device_class(DEVICE_CLASS_JOYSTICK).device(0), nullptr);
	EXPECT_FALSE(joystick.have_devices());
}

TEST_F(HostInput, ModulePollsAtMostEvery10ms)
{
	osd_options options;
	keyboard_input_retro keyboard;
	ASSERT_EQ(keyboard.init(options), 0);
	module_rig m([&] (running_machine &machine) { keyboard.input_init(machine); });
	ASSERT_TRUE(m.started);
	// nanoseconds that pass only when the test says
	std::int64_t now = 5'000'000'000;
	// The clock holds a reference to now, so changing the variable below moves the module's time.
	keyboard.set_clock([&now] { return now; });
	keyboard.poll_if_necessary(m.machine());
	EXPECT_EQ(keyboard.last_poll(), now);
	const std::int64_t first = now;
	// reads within 10 ms poll no more
	keyboard.poll_if_necessary(m.machine());
	// One nanosecond short of 10 ms after the first poll, so last_poll must not move. Adding 1
	// then lands exactly on 10,000,000, which shows that the limit itself counts as passed.
	now += 9'999'999;
	keyboard.poll_if_necessary(m.machine());
	EXPECT_EQ(keyboard.last_poll(), first);
	// once 10 ms have passed the next read polls
	now += 1;
	keyboard.poll_if_necessary(m.machine());
	EXPECT_EQ(keyboard.last_poll(), first + 10'000'000);
}

TEST_F(HostInput, ButtonProfilesLogAndAskForBitmasks)
{
	fake_host env;
	env.give_log();
	// The host says yes to the bitmask request, which should turn the global flag on during the
	// joystick's start.
	env.answers[RETRO_ENVIRONMENT_GET_INPUT_BITMASKS] = [] (void *) { return true; };
	env.attach();
	log_cb = fake_host::log;

	osd_options options;
	joystick_input_retro joystick;
	ASSERT_EQ(joystick.init(options), 0);
	buttons_profiles = true;
	// A value that differs from the expected 8, so the check below proves that the start itself
	// wrote the entry.
	Buttons_mapping[0] = 3;
	module_rig m([&] (running_machine &machine) { joystick.input_init(machine); });
	ASSERT_TRUE(m.started);
	EXPECT_TRUE(vazaziza_supports_bitmasks);
	EXPECT_EQ(Buttons_mapping[0], 8);
	int profile_lines = 0;
	for (const auto &line : env.logs)
		for (const char *head : { "SOURCE FILE: ", "PARENT: ", "NAME: ", "DESCRIPTION: ", "YEAR: ", "MANUFACTURER: " })
			if (line.second.rfind(head, 0) == 0)
				++profile_lines;
	EXPECT_EQ(profile_lines, 6);
	// 65587 is RETRO_ENVIRONMENT_GET_INPUT_BITMASKS: 51 with the experimental bit 0x10000 (65536)
	// added.
	EXPECT_EQ(std::count(env.requests.begin(), env.requests.end(), 65587u), 1);

	// off: the request is never sent
	env.requests.clear();
	// The first start left this global on; it must be off for the last check to say anything about
	// the second start.
	vazaziza_supports_bitmasks = false;
	buttons_profiles = false;
	joystick_input_retro other;
	ASSERT_EQ(other.init(options), 0);
	module_rig m2([&] (running_machine &machine) { other.input_init(machine); });
	EXPECT_EQ(std::count(env.requests.begin(), env.requests.end(), 65587u), 0);
	EXPECT_FALSE(vazaziza_supports_bitmasks);
	// The fixture's TearDown does not reset these two callbacks, and the fake host behind them
	// ends with this test.
	log_cb = nullptr;
	environ_cb = nullptr;
}

} // namespace
