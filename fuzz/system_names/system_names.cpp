// Arbitrary bytes as the system names file over the system list's test
// systems: titles, readings and warnings, every stage published, never a
// crash, a hang or a read past the line buffer.
#include "frontend/ui/support/runners.h"
#include "frontend/ui/support/system_table.h"

#include "frontend/ui/selector/system_list.h"
#include "host/services/osdcore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// the warnings of a malformed file go nowhere
class quiet : public osd_output
{
public:
	void output_callback(osd_output_channel, pack const &) override { }
};

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kiro_fuzz_names_" + std::to_string(::getpid()));
	std::filesystem::create_directories(dir);
	{
		std::ofstream out(dir / "names.lst", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
	}
	// made once: the fuzzer is a process of its own
	static const sltest::table_source table(sltest::test_entries());
	quiet sink;
	osd_output::push(&sink);
	{
		ui::system_list list(std::make_unique<sltest::inline_runner>(), table);
		list.cache_data(dir.string(), "names.lst");
		if (!list.has_stages(ui::system_list::READY_ALL) || list.sorted().size() + 1 != list.records().size())
			std::abort();
		for (const ui_system_info &info : list.records())
			if (info.title.empty())
				std::abort();
	}
	osd_output::pop(&sink);
	std::filesystem::remove_all(dir);
	return 0;
}
