// Text from outside typed into an emulated keyboard: the first byte picks
// plain UTF-8 or coded text with named keys and a typing rate, the rest is
// the text. The timer then steps until the queue is empty; nothing may
// crash, hang or leave a key of the keyboard held.
#include "../input_machine.h"

#include "emu/input/natkeyboard.h"
#include "emu/machine/schedule.h"
#include "emu/video/video.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

class typing_keyboard : public device_t
{
public:
	typing_keyboard(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	ioport_constructor device_input_ports() const override;
	void device_start() override {}
};

class typing_root : public device_t
{
public:
	typing_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_add_mconfig(machine_config &config) override;
	void device_start() override {}
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(FUZZ_TYPING_KEYBOARD, typing_keyboard, "fuzz_typing_keyboard", "Fuzz Typing Keyboard")
DEFINE_DEVICE_TYPE(FUZZ_TYPING_ROOT, typing_root, "fuzz_typing_root", "Fuzz Typing Root")

namespace {

INPUT_PORTS_START( typing_keyboard )
	PORT_START("K0")
	PORT_BIT(0x001, 0x00, IPT_KEYBOARD) PORT_NAME("Shift") PORT_CHAR(UCHAR_SHIFT_1)
	PORT_BIT(0x002, 0x00, IPT_KEYBOARD) PORT_NAME("Ctrl") PORT_CHAR(UCHAR_SHIFT_2)
	PORT_BIT(0x004, 0x00, IPT_KEYBOARD) PORT_NAME("A") PORT_CHAR('a') PORT_CHAR('A') PORT_CHAR(0x01)
	PORT_BIT(0x008, 0x00, IPT_KEYBOARD) PORT_NAME("B") PORT_CHAR('b') PORT_CHAR('B')
	PORT_BIT(0x010, 0x00, IPT_KEYBOARD) PORT_NAME("Return") PORT_CHAR(13)
	PORT_BIT(0x020, 0x00, IPT_KEYBOARD) PORT_NAME("F1") PORT_CHAR(uchar_key(ITEM_ID_F1))
	PORT_BIT(0x040, 0x00, IPT_KEYBOARD) PORT_NAME("Caps") PORT_CHAR(UCHAR_MAMEKEY_BEGIN + ITEM_ID_CAPSLOCK) PORT_TOGGLE
	PORT_BIT(0x080, 0x00, IPT_KEYBOARD) PORT_NAME("Brace") PORT_CHAR('{') PORT_CHAR('}')
	PORT_BIT(0x100, 0x00, IPT_KEYBOARD) PORT_NAME("Question") PORT_CHAR('?')
	PORT_BIT(0x200, 0x00, IPT_KEYBOARD) PORT_NAME("Space") PORT_CHAR(' ')
	PORT_BIT(0x400, 0x00, IPT_KEYPAD) PORT_NAME("Pad 1") PORT_CHAR('1')
INPUT_PORTS_END

typing_keyboard::typing_keyboard(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_TYPING_KEYBOARD, tag, owner, clock)
{
}

ioport_constructor typing_keyboard::device_input_ports() const { return INPUT_PORTS_NAME(typing_keyboard); }

typing_root::typing_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_TYPING_ROOT, tag, owner, clock)
{
}

void typing_root::device_add_mconfig(machine_config &config)
{
	config.device_add("kbd", FUZZ_TYPING_KEYBOARD, 0);
}

struct typing_machine
{
	typing_machine()
	{
		config = std::make_unique<machine_config>(driver, options);
		machine = std::make_unique<running_machine>(*config);
		started = machine->run(true) == 0;
		// typing runs in emulated time, as fast as the host goes
		if (started)
			machine->video().set_throttled(false);
	}

	game_driver driver{ FUZZ_TYPING_ROOT, "0", "1991", "Fuzz", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "fuzztype" };
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
	bool started = false;
};

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static typing_machine tm;
	if (!tm.started)
		std::abort();
	if (size < 1)
		return 0;
	running_machine &machine = *tm.machine;
	natural_keyboard &kbd = machine.natkeyboard();

	// the text is copied so that reading past its length is caught
	const std::size_t length = size - 1;
	std::unique_ptr<char[]> text(new char[length ? length : 1]);
	std::memcpy(text.get(), data + 1, length);
	const attotime rate = (data[0] & 0x04) ? attotime::from_msec(1 + (data[0] >> 4)) : attotime::zero;
	kbd.set_in_use((data[0] & 0x08) != 0);
	if (length)
	{
		if (data[0] & 0x01)
			kbd.post_coded(text.get(), length, rate);
		else
			kbd.post_utf8(std::string_view(text.get(), length), rate);
	}
	if (data[0] & 0x02)
		kbd.post_char(char32_t(data[0]) << 8, true);

	// a byte types at most four characters of four steps each, between
	// the machine's other timers
	const std::size_t limit = 64 * (size + 8);
	std::size_t steps = 0;
	while (!kbd.empty())
	{
		if (++steps > limit)
			std::abort();
		machine.scheduler().timeslice();
	}
	// the step that empties the queue lets go of everything but a toggled key
	for (auto &port : machine.ioport().ports())
		for (ioport_field &field : port.second->fields())
			if (field.digital_value() && !(field.live() && field.live()->toggle))
				std::abort();
	return 0;
}
