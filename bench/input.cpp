// Evaluating input sequences: the port manager reads every bound field's
// sequence once per emulated frame.
#include "emu/input/input.h"
#include "emu/input/inputdev.h"
#include "emu/input/ioport.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"

#include "bench_root.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

} // anonymous namespace


namespace {

std::int32_t read_slot(void *, void *item)
{
	return *static_cast<std::int32_t *>(item);
}

// Keyboards, a mouse, a light gun and six joypads, as the host layer
// registers them.
struct bench_input
{
	explicit bench_input(int keyboards = 1) : config(driver, set_options()), machine(config), input(std::make_unique<input_manager>(machine))
	{
		for (int k = 0; k < keyboards; ++k)
		{
			input_device &kbd = input->device_class(DEVICE_CLASS_KEYBOARD).add_device("Keyboard", "", nullptr);
			for (int id = ITEM_ID_A; id <= ITEM_ID_CANCEL; ++id)
				kbd.add_item("key", input_item_id(id), &read_slot, &slots[id]);
		}
		input_device &mouse = input->device_class(DEVICE_CLASS_MOUSE).add_device("Mouse", "", nullptr);
		input_device &gun = input->device_class(DEVICE_CLASS_LIGHTGUN).add_device("Gun", "", nullptr);
		for (int id = ITEM_ID_BUTTON1; id <= ITEM_ID_BUTTON3; ++id)
		{
			mouse.add_item("button", input_item_id(id), &read_slot, &mouse_buttons[id - ITEM_ID_BUTTON1]);
			gun.add_item("button", input_item_id(id), &read_slot, &gun_buttons[id - ITEM_ID_BUTTON1]);
		}
		for (int pad = 0; pad < 6; ++pad)
		{
			input_device &joy = input->device_class(DEVICE_CLASS_JOYSTICK).add_device("Pad", "", nullptr);
			joy.add_item("X", ITEM_ID_XAXIS, &read_slot, &slots[ITEM_ID_XAXIS]);
			joy.add_item("Y", ITEM_ID_YAXIS, &read_slot, &slots[ITEM_ID_YAXIS]);
			for (int id = ITEM_ID_BUTTON1; id <= ITEM_ID_BUTTON16; ++id)
				joy.add_item("button", input_item_id(id), &read_slot, &slots[id]);
		}
		slots[ITEM_ID_XAXIS] = 40000;
	}

	emu_options &set_options()
	{
		options.set_int_value("joystick", 1);
		options.set_int_value("mouse", 1);
		options.set_int_value("lightgun", 1);
		return options;
	}

	game_driver driver{ BENCH_ROOT, "0", "1991", "Bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "bench" };
	emu_options options;
	machine_config config;
	running_machine machine;
	std::unique_ptr<input_manager> input;
	std::array<std::int32_t, 256> slots{};
	std::array<std::int32_t, 3> mouse_buttons{};
	std::array<std::int32_t, 3> gun_buttons{};
};

input_seq default_seq(const char *token)
{
	std::vector<input_type_entry> types;
	emplace_core_types(types);
	for (const input_type_entry &entry : types)
		if (!std::strcmp(entry.token(), token))
			return entry.defseq();
	return input_seq();
}

// The first player's first button as the type table binds it: nothing
// pressed reads every alternative, the light gun's button is the last.
void BM_seq_pressed_p1_button1(benchmark::State &state)
{
	bench_input b;
	const input_seq seq = default_seq("P1_BUTTON1");
	b.gun_buttons[0] = state.range(0);
	bool on = false;
	for (auto _ : state)
		on ^= b.input->seq_pressed(seq);
	benchmark::DoNotOptimize(on);
}
BENCHMARK(BM_seq_pressed_p1_button1)->Arg(0)->Arg(1);

// A key read over one and over three keyboards.
void BM_code_value_keyboards(benchmark::State &state)
{
	bench_input b(int(state.range(0)));
	const input_code code = keycode(ITEM_ID_LCONTROL);
	std::int32_t sum = 0;
	for (auto _ : state)
		sum += b.input->code_value(code);
	benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_code_value_keyboards)->Arg(1)->Arg(3);

// A digital field's binding: a key, or a button, or a stick direction.
void BM_seq_pressed(benchmark::State &state)
{
	bench_input b;
	const input_seq seq{
		input_code(DEVICE_CLASS_KEYBOARD, 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_NONE, ITEM_ID_LCONTROL), input_seq::or_code,
		input_code(DEVICE_CLASS_JOYSTICK, 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_NONE, ITEM_ID_BUTTON1), input_seq::or_code,
		input_code(DEVICE_CLASS_JOYSTICK, 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_RIGHT, ITEM_ID_XAXIS) };
	bool on = false;
	for (auto _ : state)
		on ^= b.input->seq_pressed(seq);
	benchmark::DoNotOptimize(on);
}
BENCHMARK(BM_seq_pressed);

// An analog field's binding: a stick axis, or a mouse axis.
void BM_seq_axis_value(benchmark::State &state)
{
	bench_input b;
	const input_seq seq{
		input_code(DEVICE_CLASS_JOYSTICK, 0, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_NONE, ITEM_ID_XAXIS), input_seq::or_code,
		input_code(DEVICE_CLASS_MOUSE, 0, ITEM_CLASS_RELATIVE, ITEM_MODIFIER_NONE, ITEM_ID_XAXIS) };
	std::uint32_t sum = 0;
	for (auto _ : state)
	{
		input_item_class cls;
		sum += std::uint32_t(b.input->seq_axis_value(seq, cls));
	}
	benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_seq_axis_value);

} // anonymous namespace

BENCHMARK_MAIN();
