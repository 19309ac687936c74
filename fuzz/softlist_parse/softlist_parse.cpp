// Software list files: read the input as a list, walk every record and ROM
// row it gave, split every name as a software name, then run the list
// device's checks over the same records.
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/softlist.h"
#include "emu/media/softlist_dev.h"
#include "emu/validity/validity.h"

#include "util/files/streams.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Parses up to 64 KiB of input into software records and goes over them twice. The first walk
// reads their strings, parts and ROM rows directly and adds the sizes up. The records then move
// into a list device hung under a bare root device, and that device's validity check runs on them.
// The walk has to come first, because the move takes the records out of the local list.
class fuzz_root : public device_t
{
public:
	fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		device_t(mconfig, FUZZ_ROOT, tag, owner, clock) {}
	static const emu::detail::device_type_impl<fuzz_root> FUZZ_ROOT;

protected:
	void device_start() override {}
};

// Defined after the class because typeid needs fuzz_root complete; the constructor only needs the
// member declared.
const emu::detail::device_type_impl<fuzz_root> fuzz_root::FUZZ_ROOT(
		&emu::detail::create_device<fuzz_root>, typeid(fuzz_root), "fuzz_root", "Fuzz Root", "fuzz/softlist_parse/softlist_parse.cpp",
		fuzz_root::unemulated_features(), fuzz_root::imperfect_features());

// a list device holding what the parser made of the input
class fuzz_list : public software_list_device
{
public:
	fuzz_list(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		software_list_device(mconfig, tag, owner, clock) {}

	// Takes both arguments over by move, so the caller's copies are spent afterwards. No file is
	// read here: m_parsed marks the fields as already filled.
	void take(std::list<software_info> &&items, std::string &&description)
	{
		m_infolist = std::move(items);
		m_description = std::move(description);
		m_file_name = "fuzz.xml";
		m_parsed = true;
	}
};

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size > 65536)
		return 0;
	auto stream = util::ram_read(data, size);
	if (!stream)
		return 0;
	std::string listname, description;
	std::list<software_info> items;
	std::ostringstream errors;
	parse_software_list(*stream, "fuzz.xml", listname, description, items, errors);

	// Summing the sizes gives the reads a use, so that the optimiser has no reason to drop them.
	std::size_t total = listname.size() + description.size() + errors.str().size();
	for (const software_info &item : items)
	{
		total += item.shortname().size() + item.longname().size() + item.info().size();
		std::string list_part, name_part, part_part;
		// name_part is read only after the split succeeded; a refused name adds 0.
		total += software_name_parse(item.shortname(), &list_part, &name_part, &part_part) ? name_part.size() : 0;
		// The same name with its list in front: "a" and "b" give "a:b", while an empty list name
		// gives ":b".
		total += software_name_parse(listname + ":" + item.shortname()) ? 1 : 0;
		for (const software_part &part : item.parts())
		{
			total += part.features().size() + (part.feature("compatibility") ? 1 : 0);
			total += software_name_parse(item.shortname() + ":" + part.name()) ? 1 : 0;
			for (const rom_entry &entry : part.romdata())
				total += entry.name().size() + entry.hashdata().size() + entry.get_length();
		}
		total += item.find_part("", nullptr) ? 1 : 0;
	}

	// the checks read every part's rows, released again afterwards
	emu_options options;
	game_driver driver{ fuzz_root::FUZZ_ROOT, "0", "1991", "Fuzz", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "" };
	std::strncpy(driver.name, "fuzzlist", sizeof(driver.name) - 1);
	machine_config config(driver, options);
	device_t &root = config.root_device();
	// The root's subdevice list takes ownership, so the reference holds only as long as config
	// does.
	fuzz_list &list = static_cast<fuzz_list &>(root.subdevices().append(std::make_unique<fuzz_list>(config, "list", &root, 0)));
	list.set_list_name(listname.empty() ? std::string("fuzz") : listname);
	list.take(std::move(items), std::move(description));
	validity_checker checker(options, false, {});
	list.validity_check(checker);
	return total == std::size_t(-1) ? 1 : 0;
}
