// Software lists: parsing a list of 2,000 CD-i items, and the approximate
// match of a misspelt name over all of them.
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/media/softlist.h"
#include "emu/media/softlist_dev.h"
#include "emu/machine/system_list.h"

#include "util/text/strformat.h"
#include "util/files/streams.h"

#include "bench_root.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <list>
#include <memory>
#include <sstream>
#include <string>

namespace {

// a list device holding items parsed beforehand
class bench_list : public software_list_device
{
public:
	bench_list(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		software_list_device(mconfig, tag, owner, clock) {}

	void take(std::list<software_info> &&items)
	{
		m_infolist = std::move(items);
		m_parsed = true;
	}
};

const std::string &list_text()
{
	static const std::string text = [] {
		std::string xml = "<?xml version=\"1.0\"?>\n<softwarelist name=\"cdi\" description=\"CD-i discs\">\n";
		for (int i = 0; i < 2000; i++)
		{
			xml += util::string_format(
					"\t<software name=\"disc%04d\"%s>\n"
					"\t\t<description>Disc number %d of the collection</description>\n"
					"\t\t<year>199%d</year>\n\t\t<publisher>Philips</publisher>\n"
					"\t\t<info name=\"serial\" value=\"%d\"/>\n"
					"\t\t<part name=\"cdrom\" interface=\"cdi_cdrom\">\n"
					"\t\t\t<diskarea name=\"cdrom\">\n"
					"\t\t\t\t<disk name=\"disc%04d\" sha1=\"%040x\"/>\n"
					"\t\t\t</diskarea>\n\t\t</part>\n\t</software>\n",
					i, (i % 10) ? util::string_format(" cloneof=\"disc%04d\"", i - i % 10) : std::string(), i, i % 10, i, i, i);
		}
		return xml + "</softwarelist>\n";
	}();
	return text;
}

std::list<software_info> parse_list()
{
	const std::string &text = list_text();
	auto stream = util::ram_read(text.data(), text.size());
	std::string listname, description;
	std::list<software_info> items;
	std::ostringstream errors;
	parse_software_list(*stream, "cdi.xml", listname, description, items, errors);
	return items;
}

void BM_ParseList(benchmark::State &state)
{
	for (auto _ : state)
	{
		std::list<software_info> items = parse_list();
		if (items.size() != 2000)
			state.SkipWithError("the list did not parse");
		benchmark::DoNotOptimize(items.front().shortname().data());
	}
}
BENCHMARK(BM_ParseList)->Unit(benchmark::kMillisecond);

void BM_ApproximateMatches(benchmark::State &state)
{
	emu_options options;
	game_driver driver{ BENCH_ROOT, "0", "1991", "Bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "" };
	std::strncpy(driver.name, "benchlist", sizeof(driver.name) - 1);
	machine_config config(driver, options);
	device_t &root = config.root_device();
	bench_list &list = static_cast<bench_list &>(root.subdevices().append(std::make_unique<bench_list>(config, "list", &root, 0)));
	list.set_list_name("cdi");
	list.take(parse_list());

	const software_info *matches[16] = {};
	for (auto _ : state)
	{
		list.find_approx_matches("dsc1234", 16, matches, "cdi_cdrom");
		benchmark::DoNotOptimize(matches[0]);
	}
}
BENCHMARK(BM_ApproximateMatches)->Unit(benchmark::kMillisecond);

} // anonymous namespace

BENCHMARK_MAIN();
