// Arbitrary bytes as a filter file: every filter read at depths 0 and 1
// until the reader gives none, with value lists to choose from and a
// category file to read, each filter asked for its texts, stepped and
// applied; and the same bytes as a remembered "last_used_filter". Never a
// crash, a hang or a write past the line buffer.
#include "frontend/inifile.h"
#include "frontend/ui/selector/filters.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/utils.h"
#include "frontend/ui_options.h"

#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "emu/media/softlist.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// value lists with a few entries each, one category file of two groups
struct filter_sets
{
	filter_sets()
	{
		for (const char *maker : { "Acme", "Philips", "" })
			machines.add_manufacturer(maker);
		for (const char *year : { "1991", "1992" })
			machines.add_year(year);
		machines.finalise();

		software.add_region("Game (Euro)");
		software.add_region("Game");
		software.add_publisher("Acme");
		software.add_publisher("(various)");
		software.add_year("1993");
		for (const char *key : { "developer", "distributor", "author", "programmer" })
			software.add_info(software_info_item(key, "Foo"));
		software.add_device_type("cdrom");
		software.add_list("cdi", "CD-i discs");
		software.add_list("cdi2", "More discs");
		software.finalise();

		folder = std::filesystem::temp_directory_path() / ("kiro_fuzz_filters_" + std::to_string(::getpid()));
		std::filesystem::create_directories(folder);
		std::ofstream(folder / "cat.ini", std::ios::binary) << "[One]\ncdimono1\n[Two/Three]\ncdi910\n";
		options.set_value("categorypath", folder.string(), 151);
		index = std::make_unique<inifile_manager>(options);
		ui::machine_filter::set_category_index(index.get());

		const int found = driver_list::find("cdimono1");
		if (found >= 0)
			system = ui_system_info(driver_list::driver(std::size_t(found)), found, true);
		item.short_name = "demo";
		item.long_name = "Demo (Euro)";
		item.publisher = "Acme";
		item.year = "1993";
		item.list_name = "cdi2";
		item.device_type = "cdrom";
		item.info.emplace_back("developer", "Foo");
	}
	~filter_sets()
	{
		ui::machine_filter::set_category_index(nullptr);
		std::error_code ec;
		std::filesystem::remove_all(folder, ec);
	}

	ui::machine_filter_data machines;
	ui::software_filter_data software;
	std::filesystem::path folder;
	ui_options options;
	std::unique_ptr<inifile_manager> index;
	ui_system_info system;
	ui_software_info item;
};

filter_sets &sets()
{
	static filter_sets s;
	return s;
}

// every text and step a filter offers, and a test of a record
template <class F, class Info>
void exercise(F &flt, const Info &record)
{
	if (flt.get_type() >= F::COUNT)
		std::abort();
	(void)flt.filter_text();
	(void)flt.adjust_text();
	(void)flt.wants_adjuster();
	const std::uint32_t arrows = flt.arrow_flags();
	if ((arrows & 1) && !flt.adjust_left())
		std::abort();
	if ((arrows & 2) && !flt.adjust_right())
		std::abort();
	for (int n = F::FIRST; n <= F::LAST; ++n)
		(void)flt.adorned_display_name(typename F::type(n));
	if (record.driver)
		(void)flt.apply(record);
}

template <class F, class Data, class Info>
void read_all(const std::uint8_t *data, std::size_t size, const Data &set, const Info &record, unsigned depth)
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
		exercise(*flt, record);
	}
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	filter_sets &s = sets();
	ui_software_info item = s.item;
	item.driver = s.system.driver;
	for (unsigned depth : { 0U, 1U })
	{
		read_all<ui::machine_filter>(data, size, s.machines, s.system, depth);
		read_all<ui::software_filter>(data, size, s.software, item, depth);
	}

	ui::machine_filter_data remembered;
	const std::string line = ui::filter_line_from_config(std::string(reinterpret_cast<const char *>(data), size));
	emu_file file(OPEN_FLAG_READ);
	if (!file.open_ram(line.data(), std::uint32_t(line.size())) && remembered.load_ini(file))
		(void)remembered.get_config_string();
	return 0;
}
