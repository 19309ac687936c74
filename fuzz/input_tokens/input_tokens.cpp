// Token texts from configuration files and controller maps, and joystick
// map texts from options: the bytes are split at newlines into calls of
// the sequence and code parsers, the controller renumbering and the map
// parser. Each must give a code, a sequence or false, never a crash.
#include "emu/input/input.h"
#include "emu/input/inputdev.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace {

class fuzz_root : public device_t
{
public:
	fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(FUZZ_INPUT_ROOT, fuzz_root, "fuzz_input_root", "Fuzz Root")

namespace {

fuzz_root::fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_INPUT_ROOT, tag, owner, clock)
{
}

std::int32_t read_slot(void *, void *item)
{
	return *static_cast<std::int32_t *>(item);
}

// Two devices of every class with a few standard items and one of their own.
struct fuzz_input
{
	fuzz_input() : config(driver, set_options()), machine(config), input(std::make_unique<input_manager>(machine))
	{
		const char *const ids[] = { "kbd-a", "PAD_b" };
		for (int devclass = DEVICE_CLASS_FIRST_VALID; devclass <= DEVICE_CLASS_LAST_VALID; ++devclass)
			for (const char *id : ids)
			{
				input_device &device = input->device_class(input_device_class(devclass)).add_device("dev", id, nullptr);
				for (const input_item_id item : { ITEM_ID_A, ITEM_ID_1, ITEM_ID_XAXIS, ITEM_ID_YAXIS, ITEM_ID_BUTTON1, ITEM_ID_HAT1UP })
					device.add_item("item", item, &read_slot, &value);
				device.add_item("Left Stick X", ITEM_ID_OTHER_AXIS_ABSOLUTE, &read_slot, &value);
			}
	}

	emu_options &set_options()
	{
		options.set_int_value("joystick", 1);
		options.set_int_value("mouse", 1);
		options.set_int_value("lightgun", 1);
		return options;
	}

	game_driver driver{ FUZZ_INPUT_ROOT, "0", "1991", "Fuzz", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "fuzz" };
	emu_options options;
	machine_config config;
	running_machine machine;
	std::unique_ptr<input_manager> input;
	std::int32_t value = 0;
};

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static fuzz_input fix;
	const std::string_view text(reinterpret_cast<const char *>(data), size);

	std::size_t start = 0;
	int call = 0;
	while (start <= text.size())
	{
		const std::size_t end = std::min(text.find('\n', start), text.size());
		const std::string_view piece = text.substr(start, end - start);
		switch (call++ % 4)
		{
		case 0:
		{
			input_seq seq;
			fix.input->seq_from_tokens(seq, piece);
			if (seq.length() > int(input_seq::MAX_CODES))
				std::abort();
			fix.input->seq_name(seq);
			fix.input->seq_to_tokens(seq);
			break;
		}
		case 1:
			fix.input->code_to_token(fix.input->code_from_token(piece));
			break;
		case 2:
		{
			// "id=controller" pairs
			std::map<std::string, std::string> table;
			const std::size_t equals = piece.find('=');
			if (equals != std::string_view::npos)
				table.emplace(std::string(piece.substr(0, equals)), std::string(piece.substr(equals + 1)));
			fix.input->map_device_to_controller(table);
			break;
		}
		default:
		{
			joystick_map map;
			if (map.parse(std::string(piece).c_str()))
				map.to_string();
			break;
		}
		}
		start = end + 1;
	}
	return 0;
}
