// "input" sections of arbitrary bytes through the section's load handler,
// as a controller, default or system file (the first byte picks), on a
// machine with pointer ports, keyboards and an empty slot; then a save of
// both files and a few frames. Nothing may crash or leave a setting the
// analog scaling cannot use.
#include "../input_machine.h"

#include "emu/machine/config.h"
#include "util/xml.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static inputfuzz::fuzz_machine fm("input_config");
	if (!fm.started)
		std::abort();
	if (size < 1)
		return 0;
	running_machine &machine = *fm.machine;
	ioport_manager &io = machine.ioport();

	const config_type type = config_type(1 + data[0] % 3);
	const config_level level = config_level((data[0] / 3) % 5);
	const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
	util::xml::file::ptr doc = util::xml::file::string_read(text.c_str(), nullptr);
	if (doc)
	{
		for (const util::xml::data_node *section = doc->get_first_child(); section; section = section->get_next_sibling())
			io.load_config(type, level, section);
	}

	for (config_type save : { config_type::DEFAULT, config_type::SYSTEM })
	{
		util::xml::file::ptr out = util::xml::file::create();
		io.save_config(save, out->add_child("input", nullptr));
		out->write_string();
	}

	for (int frame = 0; frame < 3; ++frame)
		io.frame_update();
	inputfuzz::check_ports(machine);
	return 0;
}
