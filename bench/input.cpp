// Evaluating input sequences: the port manager reads every bound field's
// sequence once per emulated frame.
#include "emu/emuopts.h"
#include "emu/input.h"
#include "emu/inputdev.h"
#include "emu/machine.h"
#include "emu/machine_config.h"
#include "emu/system_list.h"

#include "bench_root.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

} // anonymous namespace


namespace {

std::int32_t read_slot(void *, void *item)
{
	return *static_cast<std::int32_t *>(item);
}

// One keyboard and six joypads, as the host layer registers them.
struct bench_input
{
	bench_input() : config(driver, set_options()), machine(config), input(std::make_unique<input_manager>(machine))
	{
		input_device &kbd = input->device_class(DEVICE_CLASS_KEYBOARD).add_device("Keyboard", "", nullptr);
		for (int id = ITEM_ID_A; id <= ITEM_ID_CANCEL; ++id)
			kbd.add_item("key", input_item_id(id), &read_slot, &slots[id]);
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
		return options;
	}

	game_driver driver{ BENCH_ROOT, "0", "1991", "Bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "bench" };
	emu_options options;
	machine_config config;
	running_machine machine;
	std::unique_ptr<input_manager> input;
	std::array<std::int32_t, 256> slots{};
};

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
