// Arbitrary bytes as a filter file: every filter read at depths 0 and 1
// until the reader gives none, and the same bytes as a remembered
// "last_used_filter"; never a crash, a hang or a write past the line buffer.
#include "frontend/ui/filters.h"

#include "emu/media/fileio.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <class F, class Data>
void read_all(const std::uint8_t *data, std::size_t size, const Data &set, unsigned depth)
{
	emu_file file(OPEN_FLAG_READ);
	if (file.open_ram(data, std::uint32_t(size)))
		return;
	// every call consumes at least one line, so this ends
	for (std::size_t lines = 0; lines <= size; ++lines)
	{
		typename F::ptr flt = F::create(file, set, depth);
		if (!flt)
			break;
		if (flt->get_type() >= F::COUNT)
			std::abort();
	}
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	const ui::machine_filter_data machines;
	const ui::software_filter_data software;
	for (unsigned depth : { 0U, 1U })
	{
		read_all<ui::machine_filter>(data, size, machines, depth);
		read_all<ui::software_filter>(data, size, software, depth);
	}

	ui::machine_filter_data remembered;
	const std::string line = ui::filter_line_from_config(std::string(reinterpret_cast<const char *>(data), size));
	emu_file file(OPEN_FLAG_READ);
	if (!file.open_ram(line.data(), std::uint32_t(line.size())) && remembered.load_ini(file))
		(void)remembered.get_config_string();
	return 0;
}
