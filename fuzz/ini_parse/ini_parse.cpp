// parse_ini_file over a memory file: collected warnings only, never a crash
// or a read past the line buffer.
#include "util/files/core_file.h"
#include "util/options/option_table.h"

#include <cstddef>
#include <cstdint>

namespace {

using ot = core_options::option_type;

options_entry const s_rows[] = {
	{ nullptr, nullptr, ot::HEADER, "PATHS" },
	{ "rompath;rp", "roms", ot::STRING, "path to ROM sets" },
	{ "listxml", "0", ot::COMMAND, "list" },
	{ "throttle", "1", ot::BOOLEAN, "throttle" },
	{ "numscreens(1-4)", "1", ot::INTEGER, "screens" },
	{ "speed(0.01-100)", "1.0", ot::FLOAT, "speed" },
	{ nullptr, nullptr, ot::INVALID, nullptr },
};

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	core_options options;
	options.add_entries(s_rows);
	util::core_file::ptr file;
	if (util::core_file::open_ram(data, size, OPEN_FLAG_READ, file))
		return 0;
	try
	{
		options.parse_ini_file(*file, 50, false, false);
	}
	catch (options_exception const &)
	{
	}
	(void)options.output_ini();
	return 0;
}
