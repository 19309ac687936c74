// Loading and verifying the machine's ROM regions, the walk over ROM
// regions and the search folders of software items.
#include "emu/media/romload.h"

#include "emu/emu_exception.h"
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/parameters.h"
#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "emu/media/image_interface.h"
#include "emu/media/slot_interface.h"
#include "emu/media/softlist_dev.h"
#include "emu/memory/emumem.h"
#include "emu/memory/memory_interface.h"
#include "emu/uimain.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <map>
#include <set>
#include <string_view>

namespace {

std::uint32_t entry_type(const rom_entry *romp) noexcept
{
	return romp->get_flags() & ROMENTRY_TYPEMASK;
}

// A parameter row closes a region just as a new region or the end row does, while BIOS rows do
// not. Each walk below stops on this test, so a definition without an end row would be read past
// its last element.
bool is_region_end(const rom_entry *romp) noexcept
{
	std::uint32_t const type = entry_type(romp);
	return (type == ROMENTRYTYPE_REGION) || (type == ROMENTRYTYPE_PARAMETER) || (type == ROMENTRYTYPE_END);
}

// The number sits in the top byte of the flags: 0x02000000 gives 2. Numbers count from 1, and 0
// means that the row belongs to no single BIOS, so it is loaded whichever one is set.
std::uint8_t bios_of(const rom_entry *romp) noexcept
{
	return std::uint8_t((romp->get_flags() & ROM_BIOSFLAGSMASK) >> ROM_BIOSFLAGSSHIFT);
}

bool is_continue_or_ignore(const rom_entry *romp) noexcept
{
	return (entry_type(romp) == ROMENTRYTYPE_CONTINUE) || (entry_type(romp) == ROMENTRYTYPE_IGNORE);
}

// The sizes are compared first because std::equal takes its length from `a` alone and would read
// past a shorter `b`. The casts keep bytes above 0x7f from reaching std::tolower as negative
// values, which it does not accept.
bool equal_nocase(std::string_view a, std::string_view b) noexcept
{
	return (a.size() == b.size()) && std::equal(a.begin(), a.end(), b.begin(),
			[] (char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

// the number in a FILL or COPY row's text: "0x" hexadecimal, leading "0" octal
std::uint32_t entry_number(const rom_entry *romp) noexcept
{
	// Base 0 makes strtoul pick the base from the prefix, so the "0xff" that the rom_entry
	// constructor writes comes back as 255. Text without a number gives 0.
	return std::uint32_t(std::strtoul(romp->hashdata().c_str(), nullptr, 0));
}

// Null stands for a device without rows. rom_first_region and rom_first_parameter both accept it
// and answer null in turn.
const rom_entry *first_entry(const device_t &device) noexcept
{
	const std::vector<rom_entry> &entries = device.rom_region_vector();
	return entries.empty() ? nullptr : entries.data();
}

} // namespace

// The union in the source row holds either a pointer or a number, and the row's type alone tells
// which, so the type has to be looked at before either member is read. A null name becomes an
// empty string, since std::string cannot be built from a null pointer.
rom_entry::rom_entry(const tiny_rom_entry &ent) :
	m_name(ent.name ? ent.name : ""),
	m_offset(ent.offset),
	m_length(ent.length),
	m_flags(ent.flags)
{
	std::uint32_t const type = ent.flags & ROMENTRY_TYPEMASK;
	// read back with a base-detecting conversion
	if ((type == ROMENTRYTYPE_FILL) || (type == ROMENTRYTYPE_COPY))
		m_hashdata = util::string_format("0x%x", ent.hashvalue);
	else if (ent.hashdata)
		m_hashdata = ent.hashdata;
}

std::vector<rom_entry> rom_build_entries(const tiny_rom_entry *romp)
{
	std::vector<rom_entry> result;
	if (romp)
	{
		// The row is copied before the test, and the test reads the flags of that same row while
		// stepping past it. The end row therefore gets into the result, and nothing after it is
		// touched.
		do
		{
			result.emplace_back(*romp);
		}
		while ((romp++->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END);
	}
	else
	{
		// Even an empty definition gets an end row, because the region and file walks look for one
		// instead of checking a size.
		result.emplace_back(std::string(), std::string(), 0, 0, ROMENTRYTYPE_END);
	}
	return result;
}

// Number 0 fails the loop condition at once and gives null, as a null table does, so a caller may
// pass a BIOS number that was never set.
const tiny_rom_entry *rom_system_bios_row(const tiny_rom_entry *romp, std::uint8_t bios)
{
	for (const tiny_rom_entry *row = romp; bios && row && (row->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++row)
		if ((row->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_SYSTEM_BIOS && ((row->flags & ROM_BIOSFLAGSMASK) >> ROM_BIOSFLAGSSHIFT) == bios)
			return row;
	return nullptr;
}

const rom_entry *rom_first_region(const device_t &device)
{
	return rom_first_region(first_entry(device));
}

// Only leading BIOS and parameter rows are passed over. Any other row that comes first is returned
// as if it were a region, even a file row, which is why process_region_list checks the type of
// what it gets.
const rom_entry *rom_first_region(const rom_entry *romp)
{
	if (!romp)
		return nullptr;
	while ((entry_type(romp) == ROMENTRYTYPE_SYSTEM_BIOS) || (entry_type(romp) == ROMENTRYTYPE_DEFAULT_BIOS) || (entry_type(romp) == ROMENTRYTYPE_PARAMETER))
		romp++;
	return (entry_type(romp) == ROMENTRYTYPE_END) ? nullptr : romp;
}

// Steps over the region's own row first, since that row would itself count as a region end. With
// the rows REGION, ROM, PARAMETER, REGION, END, a call on the first region stops at the parameter,
// skips it and returns the second region; a call on that one reaches the end row and returns null.
const rom_entry *rom_next_region(const rom_entry *romp)
{
	romp++;
	while (!is_region_end(romp))
		romp++;
	while (entry_type(romp) == ROMENTRYTYPE_PARAMETER)
		romp++;
	return (entry_type(romp) == ROMENTRYTYPE_END) ? nullptr : romp;
}

// The region's own row is stepped over just as a file row would be, so the first file is simply
// the next one after the header.
const rom_entry *rom_first_file(const rom_entry *romp)
{
	return rom_next_file(romp);
}

// Reload, continue, ignore, fill and copy rows are passed over, so each file is met once however
// many rows describe how it is read. Null comes at the end of the region, not of the definition.
const rom_entry *rom_next_file(const rom_entry *romp)
{
	romp++;
	while (!is_region_end(romp))
	{
		if (entry_type(romp) == ROMENTRYTYPE_ROM)
			return romp;
		romp++;
	}
	return nullptr;
}

// Unlike the file walk, this one runs through the whole definition to its end row, so parameters
// are found before, between and after the regions.
const rom_entry *rom_first_parameter(const device_t &device)
{
	const rom_entry *romp = first_entry(device);
	if (!romp)
		return nullptr;
	while (entry_type(romp) != ROMENTRYTYPE_END)
	{
		if (entry_type(romp) == ROMENTRYTYPE_PARAMETER)
			return romp;
		romp++;
	}
	return nullptr;
}

const rom_entry *rom_next_parameter(const rom_entry *romp)
{
	romp++;
	while (entry_type(romp) != ROMENTRYTYPE_END)
	{
		if (entry_type(romp) == ROMENTRYTYPE_PARAMETER)
			return romp;
		romp++;
	}
	return nullptr;
}

// The size is that of the longest pass over the file, not the sum of the passes, since a reload
// reads the same file again. A ROM row of 0x4000 with a continue of 0x4000 and then a reload of
// 0x2000 gives max(0x8000, 0x2000) = 0x8000. Ignored bytes count too, because they are in the
// file. The caller must pass the file's own row, not one of its continues.
std::uint32_t rom_file_size(const rom_entry *romp)
{
	std::uint32_t maxlength = 0;
	do
	{
		// one pass: the file or reload row with its continues and skips
		std::uint32_t curlength = romp->get_length();
		romp++;
		while ((entry_type(romp) == ROMENTRYTYPE_CONTINUE) || (entry_type(romp) == ROMENTRYTYPE_IGNORE))
		{
			curlength += romp->get_length();
			romp++;
		}
		maxlength = std::max(maxlength, curlength);
	}
	while (entry_type(romp) == ROMENTRYTYPE_RELOAD);
	return maxlength;
}

std::vector<std::string> rom_load_manager::get_software_searchpath(software_list_device &swlist, const software_info &swinfo)
{
	std::vector<const software_info *> parents;
	return make_software_searchpath(swlist, swinfo, parents);
}

// Gives the folders in the order they are tried and leaves in `parents` the chain they came from,
// the item itself first. For an item "b" with the parent "a" in a list "x" the result is "x/b",
// "x/a", "b", "a". The chain is what next_parent_software walks afterwards.
std::vector<std::string> rom_load_manager::make_software_searchpath(software_list_device &swlist, const software_info &swinfo, std::vector<const software_info *> &parents)
{
	std::vector<std::string> result;

	// the item and its parents, until one repeats
	for (const software_info *current = &swinfo; current; )
	{
		// Without this test, items that name each other as parents would keep the loop going for
		// ever. The folders gathered up to the repeat are kept.
		if (std::find(parents.begin(), parents.end(), current) != parents.end())
			break;
		parents.push_back(current);
		result.emplace_back(util::string_format("%s/%s", swlist.list_name(), current->shortname()));
		// A parent name that the list does not know gives a null here and ends the chain quietly.
		current = current->parentname().empty() ? nullptr : swlist.find(current->parentname());
	}

	// The bare names come in a second round, so that the folders under the list's own name take
	// precedence over them for the whole chain.
	for (const software_info *item : parents)
		result.emplace_back(item->shortname());
	return result;
}

// Returns a generator: each call gives the first row of the next part's definition, and null once
// all items are used up. The first item in the chain is the software itself, so its own parts are
// seen before those of its parents. Only pointers to the items are kept, so they must outlive the
// walker.
rom_load_manager::parent_walker rom_load_manager::next_parent_software(const std::vector<const software_info *> &parents)
{
	// the parts of each item in turn; items without parts are passed over
	struct state
	{
		std::vector<const software_info *> items;
		std::size_t item = 0;
		std::list<software_part>::const_iterator part;
		bool started = false;
	};
	state start;
	start.items = parents;
	return [walk = std::move(start)] () mutable -> const rom_entry *
	{
		while (walk.item < walk.items.size())
		{
			const std::list<software_part> &parts = walk.items[walk.item]->parts();
			// The part iterator has no usable value until an item is reached, so it is set on the
			// first visit; clearing the flag when moving on makes the next item start from its own
			// list.
			if (!walk.started)
			{
				walk.part = parts.begin();
				walk.started = true;
			}
			if (walk.part != parts.end())
				return (walk.part++)->romdata().data();
			walk.item++;
			walk.started = false;
		}
		return nullptr;
	};
}

//**************************************************************************
//  loading at machine start
//**************************************************************************

rom_load_manager::rom_load_manager(running_machine &machine) :
	m_machine(machine)
{
	// The BIOS of each device must be settled before anything is counted or loaded, because
	// count_roms and process_region_list both drop the rows of other BIOSes by
	// device.system_bios(). The fallback comes after the user's choice, since it replaces that
	// choice only when its files are absent.
	for (const auto &[device, choice] : bios_choices(machine.options(), machine.root_device()))
	{
		determine_bios_rom(*device, choice);
		fall_back_bios(*device);
	}

	count_roms();
	process_region_list();
	display_rom_load_results(false);
}

// BIOS choices: the "bios" option for the system, a slot option's BIOS for
// the card in that slot
std::vector<std::pair<device_t *, std::string>> rom_load_manager::bios_choices(const emu_options &options, device_t &root)
{
	std::vector<std::pair<device_t *, std::string>> result;
	std::map<std::string, std::string, std::less<>> card_bios;
	// One pass both collects the choices for cards and hands them out, so a slot has to be visited
	// before the card in it; otherwise the card would be listed with an empty choice.
	for (device_t &device : device_enumerator(root))
	{
		device_slot_interface *slot = nullptr;
		if (device.interface(slot) && slot->get_card_device())
		{
			const char *const tag = device.tag();
			// The options name slots without the leading colon of an absolute tag: ":slot1" is
			// looked up as "slot1".
			const slot_option *const opt = options.find_slot_option((tag[0] == ':') ? tag + 1 : tag);
			if (opt && !opt->bios().empty())
				card_bios[slot->get_card_device()->tag()] = opt->bios();
		}
		// A device with ROM rows is listed even when its choice is empty, because the constructor
		// also has to run the fallback for a device left at its default BIOS.
		if (device.rom_region())
		{
			std::string choice;
			if (&device == &root)
			{
				choice = options.value("bios");
			}
			else
			{
				const auto found = card_bios.find(std::string_view(device.tag()));
				if (found != card_bios.end())
				{
					choice = std::move(found->second);
					// The text has just been moved out of the entry, so the entry goes too.
					card_bios.erase(found);
				}
			}
			result.emplace_back(&device, std::move(choice));
		}
	}
	return result;
}

// the BIOS number a choice names (its index from 0, or its name); 0 for
// the default or a text that names none
std::uint8_t rom_load_manager::bios_by_choice(const device_t &device, std::string_view choice)
{
	if (choice.empty() || equal_nocase(choice, "default"))
		return 0;
	for (const rom_entry &entry : device.rom_region_vector())
	{
		if (entry_type(&entry) != ROMENTRYTYPE_SYSTEM_BIOS)
			continue;
		const std::uint8_t number = bios_of(&entry);
		// A choice may be the index, which is one less than the row's number, or the BIOS name:
		// for the second BIOS, number 2, both "1" and its name match. The first row that matches
		// either way wins.
		if (equal_nocase(choice, std::to_string(int(number) - 1)) || equal_nocase(choice, entry.name()))
			return number;
	}
	return 0;
}

void rom_load_manager::determine_bios_rom(device_t &device, std::string_view specbios)
{
	// Returning here leaves the BIOS that the device already has, which is its default unless
	// something set another.
	if (specbios.empty() || equal_nocase(specbios, "default"))
		return;

	if (const std::uint8_t number = bios_by_choice(device, specbios))
	{
		device.set_system_bios(number);
		return;
	}

	// An unknown choice is only a warning: the load goes on with the BIOS already set, and the
	// text is shown with the other results at the end.
	m_errorstring.append(util::string_format("%s: invalid BIOS \"%s\", reverting to default\n", device.tag(), specbios));
	m_warnings++;
}

// Where a start looks: a file of a system or device definition, in the
// device's folders along the ROM path, by its checksum too.
rom_load_manager::unusable_files rom_load_manager::unusable_files_of(const emu_options &options, const device_t &device, std::uint8_t bios, bool shared_rows)
{
	// A rehearsal of the load: it applies the loader's BIOS rule and opens each file the way
	// open_rom_file does, but reads nothing and changes nothing on the device. Disk regions are
	// left out. With `shared_rows` false, only the rows bound to the given BIOS are looked at,
	// which answers whether that BIOS by itself is complete.
	unusable_files result;
	const std::vector<std::string> paths = device.searchpath();
	for (const rom_entry *region = rom_first_region(device); region; region = rom_next_region(region))
	{
		if (region->get_flags() & ROMREGION_DATATYPEDISK)
			continue;
		for (const rom_entry *rom = rom_first_file(region); rom; rom = rom_next_file(rom))
		{
			const std::uint8_t of = bios_of(rom);
			// With BIOS 1 asked for, a row of BIOS 2 is skipped, a row of BIOS 1 is checked, and a
			// row numbered 0 is checked only when `shared_rows` is true.
			if ((of && (of != bios)) || (!of && !shared_rows))
				continue;
			const util::hash_collection hashes(rom->hashdata());
			// The absence of an optional file, or of one with no known good dump, does not stop a
			// start, so neither is reported here.
			if ((rom->get_flags() & ROM_OPTIONAL) || hashes.flag(util::hash_collection::FLAG_NO_DUMP))
				continue;
			// A file that several rows name is reported once, and the test comes before the
			// opening so that it is not searched for again.
			if (std::any_of(result.begin(), result.end(), [rom] (const unusable_file &f) { return f.name == rom->name(); }))
				continue;
			std::uint32_t crc = 0;
			const bool has_crc = hashes.crc(crc);
			emu_file file(std::string(options.value("rompath")), paths, OPEN_FLAG_READ);
			file.set_restrict_to_media_path(1);
			// Any error other than "no such file" means that something is there but cannot be
			// used. starting_bios depends on this difference: only plain absence lets it choose
			// another BIOS.
			if (const std::error_condition err = has_crc ? file.open(rom->name(), crc) : file.open(rom->name()))
				result.push_back(unusable_file{ rom->name(), err != std::errc::no_such_file_or_directory });
		}
	}
	return result;
}

rom_load_manager::unusable_files rom_load_manager::unusable_bios_files(const emu_options &options, const device_t &device, std::uint8_t bios)
{
	// BIOS 0 names no BIOS, so no file can be missing for it. starting_bios then returns 0
	// unchanged, and a device without BIOS rows never falls back.
	return bios ? unusable_files_of(options, device, bios, false) : unusable_files();
}

// The BIOS a device starts with: the chosen one, or when files of it are
// not there (a file that is there and cannot be read is reported, not
// passed over), another BIOS whose files are all there, the default first.
std::uint8_t rom_load_manager::starting_bios(const emu_options &options, const device_t &device, std::uint8_t chosen, unusable_files &chosen_unusable)
{
	// The files found wanting are handed back through `chosen_unusable` even when another BIOS is
	// returned, because fall_back_bios names them in its message.
	chosen_unusable = unusable_bios_files(options, device, chosen);
	if (chosen_unusable.empty() || std::any_of(chosen_unusable.begin(), chosen_unusable.end(), [] (const unusable_file &f) { return f.unreadable; }))
		return chosen;
	// The candidates are the default and then the others in definition order, each once. If BIOS 3
	// was chosen, 1 is the default and the rows are 1, 2, 3, then 1 is tried first, then 2; 3 is
	// passed over as already known to be incomplete.
	std::vector<std::uint8_t> order;
	if (device.default_bios())
		order.push_back(device.default_bios());
	for (const rom_entry &entry : device.rom_region_vector())
		if (entry_type(&entry) == ROMENTRYTYPE_SYSTEM_BIOS && std::find(order.begin(), order.end(), bios_of(&entry)) == order.end())
			order.push_back(bios_of(&entry));
	for (const std::uint8_t bios : order)
		if (bios != chosen && unusable_bios_files(options, device, bios).empty())
			return bios;
	// No BIOS is complete, so the chosen one stays and the load reports its missing files.
	return chosen;
}

// Answers before a start which files would stop it. It follows the same path as the constructor
// (choice, fallback, then all rows of the resulting BIOS) but leaves the devices' BIOS settings
// alone. The BIOS decided here must stay the one the constructor would reach, or the answer would
// describe a different start.
rom_load_manager::unusable_files rom_load_manager::unusable_start_files(const machine_config &config)
{
	unusable_files result;
	const emu_options &options = config.options();
	for (const auto &[device, choice] : bios_choices(options, config.root_device()))
	{
		std::uint8_t bios = bios_by_choice(*device, choice);
		unusable_files chosen_unusable;
		// A result of 0 from bios_by_choice means that the option named nothing usable, and the
		// device's current BIOS stands in for it.
		bios = starting_bios(options, *device, bios ? bios : device->system_bios(), chosen_unusable);
		for (unusable_file &file : unusable_files_of(options, *device, bios, true))
			if (std::find(result.begin(), result.end(), file) == result.end())
				result.push_back(std::move(file));
	}
	return result;
}

// Joins names into a line of about `room` characters. With "a.bin", "b.bin", "c.bin" and a room of
// 20, the second name would need 5 + 7 characters plus 11 for " and 1 more", 23 in all, so the
// result is "a.bin and 2 more". With a room of 23 all three fit, since the last name needs no
// count after it. The count after the first name is not held to the room.
std::string rom_load_manager::name_files(const std::vector<std::string> &names, std::size_t room)
{
	std::string text;
	for (std::size_t n = 0; n < names.size(); ++n)
	{
		// The space for the count of names still to come is reserved before a name is accepted, so
		// the count can still be added if the next name does not fit.
		const std::size_t left = names.size() - n - 1;
		const std::string more = left ? util::string_format(" and %d more", int(left)) : std::string();
		const std::string next = (n ? ", " : "") + names[n];
		// the first name always, one longer than the line without its
		// middle (dumps' names differ at both ends); the others while they fit
		if (!n && next.size() > room)
			return util::shorten_middle(next, room) + more;
		if (n && (text.size() + next.size() + more.size() > room))
			return text + util::string_format(" and %d more", int(names.size() - n));
		text += next;
	}
	return text;
}

std::string rom_load_manager::describe_files(const unusable_files &files, std::size_t room)
{
	std::vector<std::string> absent, unreadable;
	// The two kinds are told apart so that a file which exists is not reported as absent. `room`
	// applies to each group separately, so a text with both, such as "a.bin not found; b.bin
	// cannot be read", can be longer than it.
	for (const unusable_file &file : files)
		(file.unreadable ? unreadable : absent).push_back(file.name);
	std::string text;
	if (!absent.empty())
		text = name_files(absent, room) + " not found";
	if (!unreadable.empty())
		text += (text.empty() ? "" : "; ") + name_files(unreadable, room) + " cannot be read";
	return text;
}

// A file of the chosen BIOS is missing and another BIOS of the device has
// all its files: the machine starts with that one. The options keep the
// user's choice, so that the BIOS is used once its files are there.
void rom_load_manager::fall_back_bios(device_t &device)
{
	const std::uint8_t chosen = device.system_bios();
	unusable_files missing;
	const std::uint8_t other = starting_bios(machine().options(), device, chosen, missing);
	if (other == chosen)
		return; // the load names what is missing
	// From here on the device counts and loads the rows of the other BIOS. The return further
	// down, taken when a BIOS has no row to name it, drops only the message; the switch stands.
	device.set_system_bios(other);

	auto entry_of = [&device] (std::uint8_t bios) -> const rom_entry * {
		for (const rom_entry &entry : device.rom_region_vector())
			if (entry_type(&entry) == ROMENTRYTYPE_SYSTEM_BIOS && bios_of(&entry) == bios)
				return &entry;
		return nullptr;
	};
	const rom_entry *const was = entry_of(chosen);
	const rom_entry *const now = entry_of(other);
	if (!was || !now)
		return;
	// The root device is named by its system; any other by its tag without the leading colon.
	const std::string owner = device.owner() ? std::string(device.tag() + 1) : std::string(machine().system().name);
	osd_printf_warning("%s: for the chosen BIOS %s (%s), %s; it starts with the BIOS %s (%s), whose files are all there\n",
			owner, was->name(), was->hashdata(), describe_files(missing), now->name(), now->hashdata());
	machine().popup_message("%s: started with the BIOS %s", describe_files(missing, 40), now->hashdata());
}

// Sets the totals that the progress percentage is measured against. The BIOS test and
// rom_file_size are the same ones the loader uses when it adds up what it has loaded; if one side
// changed alone, the percentage would no longer end at 100.
void rom_load_manager::count_roms()
{
	m_romstotal = 0;
	m_romstotalsize = 0;
	for (device_t &device : device_enumerator(machine().root_device()))
	{
		for (const rom_entry *region = rom_first_region(device); region; region = rom_next_region(region))
		{
			for (const rom_entry *rom = rom_first_file(region); rom; rom = rom_next_file(rom))
			{
				const std::uint8_t bios = bios_of(rom);
				if (!bios || (bios == device.system_bios()))
				{
					m_romstotal++;
					m_romstotalsize += rom_file_size(rom);
				}
			}
		}
	}
}

// Works in three passes: fill every region, then invert and byte-swap, then collect the
// parameters. The second must wait for the first to finish, because a COPY row may take bytes from
// any region already loaded and expects them as they came from the files. Bytes copied from a
// region already processed would be inverted or swapped a second time in their new place.
void rom_load_manager::process_region_list()
{
	device_t &root = machine().root_device();
	for (device_t &device : device_enumerator(root))
	{
		searchpath_list searchpath;
		for (const rom_entry *region = rom_first_region(device); region; region = rom_next_region(region))
		{
			// rows the loader would take as a region's size without being one
			if (entry_type(region) != ROMENTRYTYPE_REGION)
				throw emu_fatalerror("Error in RomModule definition: %s is not inside a ROM region\n", region->name());

			const std::string regiontag = device.subtag(region->name());
			// The search path is worked out once per device, and only for a device that has a
			// region.
			if (searchpath.empty())
				searchpath.push_back(device.searchpath());

			const std::uint32_t regionflags = region->get_flags();
			if (regionflags & ROMREGION_DATATYPEDISK)
			{
				// Only the root device looks for its images under the names that parent systems
				// give them; others get a walker that is finished from the start. No memory region
				// is allocated for a disk region here.
				process_disk_entries(searchpath, regiontag, region, (&device == &root) ? next_parent_system(machine().system()) : parent_walker([] () -> const rom_entry * { return nullptr; }));
				continue;
			}

			// The width is stored as a power of two: a field value of 2 gives 1 << 2 = 4 bytes.
			std::uint8_t width = std::uint8_t(1U << ((regionflags & ROMREGION_WIDTHMASK) >> ROMREGION_WIDTHSHIFT));
			endianness_t endianness = (regionflags & ROMREGION_ENDIANMASK) ? ENDIANNESS_BIG : ENDIANNESS_LITTLE;

			// a processor's region takes the shape of its first address space
			device_t *const owner = root.subdevice(regiontag);
			device_memory_interface *memory = nullptr;
			if (owner && owner->interface(memory) && (memory->max_space_count() > 0))
			{
				// Space 0 is preferred, and the loop takes the first space that is configured when
				// 0 is not. The bus width is rounded up to a width a region can have, so 16 bits
				// give 2 bytes and 24 bits give 4. These values override those in the region's
				// flags.
				const address_space_config *spaceconfig = memory->space_config(0);
				for (int sp = 0; !spaceconfig && (sp < memory->max_space_count()); sp++)
					spaceconfig = memory->space_config(sp);
				if (spaceconfig)
				{
					const int buswidth = spaceconfig->data_width();
					width = (buswidth <= 8) ? 1 : (buswidth <= 16) ? 2 : (buswidth <= 32) ? 4 : 8;
					endianness = (spaceconfig->endianness() == ENDIANNESS_LITTLE) ? ENDIANNESS_LITTLE : ENDIANNESS_BIG;
				}
			}

			if (region->get_length() > ROM_REGION_MAX_LENGTH)
				throw emu_fatalerror("Error in RomModule definition: region %s of %u bytes is larger than the %u bytes a region may have\n",
						region->name(), region->get_length(), ROM_REGION_MAX_LENGTH);
			// m_region is how the row handlers below know their target: reading, filling and
			// copying all write to it and check their bounds against it, so it must be set before
			// process_rom_entries runs.
			m_region = machine().memory().region_alloc(regiontag, region->get_length(), width, endianness);
			// The erase comes before any row is loaded, so that it shows only where no row writes.
			// Flags of 0x00ff2000 fill the region with 0xff.
			if ((regionflags & ROMREGION_ERASE) && m_region->base())
				std::memset(m_region->base(), int((regionflags & ROMREGION_ERASEVALMASK) >> ROMREGION_ERASEVALSHIFT), m_region->bytes());

			process_rom_entries(searchpath, device.system_bios(), region, region + 1, false);
		}
	}

	for (device_t &device : device_enumerator(root))
		for (const rom_entry *region = rom_first_region(device); region; region = rom_next_region(region))
			region_post_process(device.memregion(region->name()), (region->get_flags() & ROMREGION_INVERTMASK) != 0);

	for (device_t &device : device_enumerator(root))
		for (const rom_entry *param = rom_first_parameter(device); param; param = rom_next_parameter(param))
			machine().parameters().add(device.subtag(param->name()), param->hashdata());

	// Cleared so that no later code writes through a region that is no longer the current one.
	m_region = nullptr;
}

// Runs the rows of one region in order, starting with the row after the region's own. With `bios`
// 0, only rows that carry no BIOS number are loaded. Problems with files are noted and the walk
// goes on, so the final report covers all of them; a malformed definition throws at once.
void rom_load_manager::process_rom_entries(const searchpath_list &searchpath, std::uint8_t bios, const rom_entry *parent_region, const rom_entry *romp, bool from_list)
{
	// Kept outside the loop because inherited flags come from the last row that had flags of its
	// own.
	std::uint32_t lastflags = 0;
	std::vector<std::string> tried;

	while (!is_region_end(romp))
	{
		tried.clear();
		switch (entry_type(romp))
		{
		// The file case further down consumes the continues, ignores and reloads that follow its
		// row, so one that turns up here has no file before it.
		case ROMENTRYTYPE_CONTINUE:
			throw emu_fatalerror("Error in RomModule definition: ROM_CONTINUE not preceded by ROM_LOAD\n");
		case ROMENTRYTYPE_IGNORE:
			throw emu_fatalerror("Error in RomModule definition: ROM_IGNORE not preceded by ROM_LOAD\n");
		case ROMENTRYTYPE_RELOAD:
			throw emu_fatalerror("Error in RomModule definition: ROM_RELOAD not preceded by ROM_LOAD\n");
		case ROMENTRYTYPE_FILL:
			if (!bios_of(romp) || (bios_of(romp) == bios))
				fill_rom_data(romp);
			romp++;
			continue;
		case ROMENTRYTYPE_COPY:
			copy_rom_data(romp);
			romp++;
			continue;
		case ROMENTRYTYPE_ROM:
			break;
		default:
			romp++;
			continue;
		}

		// a file of another BIOS is neither opened, counted nor reported
		const bool irrelevant = bios_of(romp) && (bios_of(romp) != bios);
		std::unique_ptr<emu_file> file;
		if (!irrelevant)
		{
			std::string unopened;
			file = open_rom_file(searchpath, romp, tried, from_list, unopened);
			if (!file)
				handle_missing_file(romp, tried, std::error_condition(), unopened);
			// read whole first: a file read in part is not the file
			else if (const std::error_condition err = file->load_whole())
			{
				// The path is taken before the file is dropped. With no file, the rows below are
				// still walked, and the area is treated as for a missing file, so a partial read
				// never reaches the region.
				handle_unread_file(romp, err, file->fullpath());
				file.reset();
			}
		}

		// Remembers the first pass, so that the length and checksums are verified once and not
		// again for every reload.
		const rom_entry *const filerom = romp;
		do
		{
			const rom_entry *const baserom = romp;
			std::uint32_t explength = 0;
			do
			{
				// The row is copied so that the definition stays unchanged. An inheriting row
				// keeps the low flag bits selected by 0xbf, its type among them, and takes
				// grouping, skip, width and shift from the last full row. After a ROM row with the
				// flags 0x1100 (groups of 2, skip 1), a continue with 0x84 becomes 0x1184: still a
				// continue, now with the same layout.
				rom_entry modified(*romp);
				const std::uint32_t flags = romp->get_flags();
				if (!(flags & ROM_INHERITFLAGS))
					lastflags = flags;
				else
					modified.set_flags((flags & 0xbf) | lastflags);
				// Ignored bytes are added too, because the sum is compared with the size of the
				// whole file.
				explength += romp->get_length();
				// A missing file still goes through read_rom_data with a null pointer: the bounds
				// of the row are checked all the same, and rom_fread decides what stands in for
				// the data.
				if (!irrelevant && (entry_type(&modified) != ROMENTRYTYPE_IGNORE))
					read_rom_data(file.get(), parent_region, &modified);
				else if (file && (entry_type(&modified) == ROMENTRYTYPE_IGNORE))
					file->seek(romp->get_length(), SEEK_CUR);   // the ignored bytes are not for the next continue
				romp++;
			}
			while (is_continue_or_ignore(romp));

			if (baserom == filerom)
				verify_length_and_hash(file.get(), baserom->name(), explength, util::hash_collection(baserom->hashdata()));
			// A reload reads the file from its start again, not from where the last pass ended.
			if (file)
				file->seek(0, SEEK_SET);
		}
		while (entry_type(romp) == ROMENTRYTYPE_RELOAD);
	}
}

// Tries the folder lists in order and returns the first file that opens, or null. `tried` collects
// every folder list looked in, for the report. `unopened` is left non-empty only when nothing
// opened and a file was there that would not; the caller uses it to tell that case from plain
// absence.
std::unique_ptr<emu_file> rom_load_manager::open_rom_file(const searchpath_list &searchpath, const rom_entry *romp, std::vector<std::string> &tried, bool from_list,
		std::string &unopened)
{
	std::error_condition filerr = std::errc::no_such_file_or_directory;
	tried.clear();
	display_loading_rom_message(romp->name().c_str(), from_list);

	std::uint32_t crc = 0;
	const bool has_crc = util::hash_collection(romp->hashdata()).crc(crc);

	std::unique_ptr<emu_file> result;
	for (const std::vector<std::string> &paths : searchpath)
	{
		tried.insert(tried.end(), paths.begin(), paths.end());
		result = std::make_unique<emu_file>(std::string(machine().options().value("rompath")), paths, OPEN_FLAG_READ);
		result->set_restrict_to_media_path(1);
		// When the row has a CRC it is passed along, so the file can also be found by its
		// checksum.
		filerr = has_crc ? result->open(romp->name(), crc) : result->open(romp->name());
		if (!filerr)
			break;
		// there but not opened: said as such, unless a later place yields it
		if (filerr != std::errc::no_such_file_or_directory && unopened.empty())
			unopened = util::string_format("%s (%s)", filerr.message(), result->fullpath());
		result.reset();
	}
	if (result)
		unopened.clear();

	// counted found or not, so that the progress moves on
	m_romsloaded++;
	m_romsloadedsize += rom_file_size(romp);
	return result;
}

std::uint32_t rom_load_manager::read_rom_data(emu_file *file, const rom_entry *parent_region, const rom_entry *romp)
{
	const std::uint32_t flags = romp->get_flags();
	// The group size is stored less one, so a field of 1 means groups of two bytes, and 0 means
	// single bytes.
	const std::uint32_t groupsize = ((flags & ROM_GROUPMASK) >> ROM_GROUPSHIFT) + 1;
	const std::uint32_t skip = (flags & ROM_SKIPMASK) >> ROM_SKIPSHIFT;
	const bool reversed = (flags & ROM_REVERSE) != 0;
	const std::uint32_t datashift = (flags & ROM_BITSHIFTMASK) >> ROM_BITSHIFTSHIFT;
	std::uint32_t datawidth = (flags & ROM_BITWIDTHMASK) >> ROM_BITWIDTHSHIFT;
	if (!datawidth)
		datawidth = 8;
	// The width and shift place part of a byte. A width of 4 and a shift of 4 give a value mask of
	// 0x0f and a data mask of 0xf0: the low half of each file byte goes to the high half of the
	// target.
	const std::uint32_t valuemask = (1U << datawidth) - 1;
	const std::uint32_t datamask = (valuemask << datashift) & 0xff;
	const std::uint32_t numbytes = romp->get_length();
	// in 64 bits: a length near 4 GB would wrap to no groups at all
	const std::uint64_t numgroups = (std::uint64_t(numbytes) + groupsize - 1) / groupsize;

	if (numbytes % groupsize)
		osd_printf_warning("Warning in RomModule definition: %s length not an even multiple of group size\n", romp->name());

	// in 64 bits, so that a large skip cannot wrap past the check
	const std::int64_t extent = std::int64_t(romp->get_offset()) + std::int64_t(groupsize) * std::int64_t(numgroups) + std::int64_t(skip) * (std::int64_t(numgroups) - 1);
	if (extent > std::int64_t(m_region->bytes()))
		throw emu_fatalerror("Error in RomModule definition: %s out of memory region space\n", romp->name());
	if (!numbytes)
		throw emu_fatalerror("Error in RomModule definition: %s has an invalid length\n", romp->name());

	std::uint8_t *base = m_region->base() + romp->get_offset();

	// When whole bytes land next to each other in file order, they are read straight into the
	// region without the buffer. The grouping does not matter then, unless it reverses the bytes.
	if ((datamask == 0xff) && (skip == 0) && ((groupsize == 1) || !reversed))
		return rom_fread(file, base, numbytes, parent_region);

	// whole groups per chunk, through one buffer
	const std::uint32_t buffersize = std::min<std::uint32_t>(numbytes, 0x40000000);
	std::vector<std::uint8_t> tempbuf(buffersize, 0);
	// A chunk is a whole number of groups, so that no group is split between two reads; with
	// groups of 3 and a full buffer of 0x40000000 bytes, a chunk is 0x3fffffff. When the file part
	// is shorter than one group, the chunk exceeds the buffer, but the amount read is still
	// limited by the bytes left.
	const std::uint32_t chunksize = std::max<std::uint32_t>(buffersize / groupsize, 1) * groupsize;
	std::uint32_t bytesleft = numbytes;
	while (bytesleft)
	{
		const std::uint32_t evengroupcount = std::min(bytesleft, chunksize);
		if (rom_fread(file, tempbuf.data(), evengroupcount, parent_region) != evengroupcount)
			return 0;
		bytesleft -= evengroupcount;

		const std::uint8_t *bufptr = tempbuf.data();
		std::uint32_t chunkleft = evengroupcount;
		while (chunkleft)
		{
			// The last group may be short, so the inner loop also ends when the chunk runs out.
			for (std::uint32_t i = 0; (i < groupsize) && chunkleft; i++, chunkleft--)
			{
				// For reversed groups of two, the first file byte goes to offset 1 and the second
				// to offset 0.
				std::uint8_t &dest = base[reversed ? (groupsize - 1 - i) : i];
				const std::uint8_t src = *bufptr++;
				// With a partial mask the other bits of the target are kept, so several files can
				// build up one byte. A target of 0x05 and a file byte of 0x0a, with width 4 and
				// shift 4, give 0x05 | 0xa0 = 0xa5.
				if (datamask == 0xff)
					dest = src;
				else
					dest = std::uint8_t((dest & ~datamask) | (((src & valuemask) << datashift) & datamask));
			}
			// The skipped bytes are left for other files: groups of 2 with a skip of 2 start 4
			// bytes apart.
			base += groupsize + skip;
		}
	}
	return numbytes;
}

// Without a file it reports the full length as read, so that read_rom_data carries on. The buffer
// gets random bytes, unless the region is one that is erased first; then it is left as it was.
std::uint32_t rom_load_manager::rom_fread(emu_file *file, std::uint8_t *buffer, std::uint32_t length, const rom_entry *parent_region)
{
	if (file)
		return file->read(buffer, length);
	if (!(parent_region->get_flags() & ROMREGION_ERASE))
		fill_random(buffer, length);
	return length;
}

void rom_load_manager::fill_random(std::uint8_t *base, std::uint32_t length)
{
	while (length--)
		*base++ = std::uint8_t(machine().rand());
}

void rom_load_manager::fill_rom_data(const rom_entry *romp)
{
	// The offset is held in 64 bits so that the sum below cannot wrap: 0xfffffff0 + 0x20 stays
	// above the region's size instead of becoming 0x10.
	const std::uint64_t offset = romp->get_offset();
	const std::uint32_t length = romp->get_length();
	if (offset + length > m_region->bytes())
		throw emu_fatalerror("Error in RomModule definition: FILL out of memory region space\n");
	if (!length)
		throw emu_fatalerror("Error in RomModule definition: FILL has an invalid length\n");

	std::uint8_t *const base = m_region->base() + offset;
	const std::uint8_t fill = std::uint8_t(entry_number(romp));
	const std::uint32_t skip = (romp->get_flags() & ROM_SKIPMASK) >> ROM_SKIPSHIFT;
	// Here the length is the span covered, skipped bytes included: a length of 8 with a skip of 1
	// sets the offsets 0, 2, 4 and 6. That differs from read_rom_data, where the length counts
	// only the bytes taken from the file.
	if (skip)
	{
		for (std::uint32_t i = 0; i < length; i += skip + 1)
			base[i] = fill;
	}
	else
	{
		std::memset(base, fill, length);
	}
}

void rom_load_manager::copy_rom_data(const rom_entry *romp)
{
	const std::uint64_t offset = romp->get_offset();
	const std::uint32_t length = romp->get_length();
	const std::uint64_t srcoffs = entry_number(romp);

	if (offset + length > m_region->bytes())
		throw emu_fatalerror("Error in RomModule definition: COPY out of target memory region space\n");
	if (!length)
		throw emu_fatalerror("Error in RomModule definition: COPY has an invalid length\n");

	// The source is looked up by its tag from the root device and must already be loaded, so its
	// region has to come earlier in the walk than the row that copies from it.
	memory_region *const src = machine().root_device().memregion(romp->name());
	if (!src)
		throw emu_fatalerror("Error in RomModule definition: COPY from an invalid region\n");
	if (srcoffs + length > src->bytes())
		throw emu_fatalerror("Error in RomModule definition: COPY out of source memory region space\n");

	// memmove: the source may be this region, overlapping the target
	std::memmove(m_region->base() + offset, src->base() + srcoffs, length);
}

void rom_load_manager::verify_length_and_hash(emu_file *file, std::string_view name, std::uint32_t explength, const util::hash_collection &hashes)
{
	// A missing or unread file has already been reported by its own handler; there is nothing to
	// compare.
	if (!file)
		return;

	const std::uint64_t actlength = file->size();
	if (explength != actlength)
	{
		m_errorstring.append(util::string_format("%s WRONG LENGTH (expected: %08x found: %08x)\n", name, explength, actlength));
		m_warnings++;
	}

	// A file with no known good dump has nothing reliable to be compared with, so it is counted as
	// known bad and its checksums are not looked at. Its length was still checked above.
	if (hashes.flag(util::hash_collection::FLAG_NO_DUMP))
	{
		m_errorstring.append(util::string_format("%s NO GOOD DUMP KNOWN\n", name));
		m_knownbad++;
		return;
	}

	// Only the types that the definition gives are computed here. A mismatch is a warning, not an
	// error, so the data already read stays in the region and the start goes on.
	util::hash_collection acthashes = file->hashes(hashes.hash_types());
	if (hashes != acthashes)
	{
		// both types, so that the report shows everything there is to compare
		acthashes = file->hashes(util::hash_collection::HASH_TYPES_ALL);
		m_errorstring.append(util::string_format("%s WRONG CHECKSUMS:\n", name));
		dump_wrong_and_correct_checksums(hashes, acthashes);
		m_warnings++;
	}
	else if (hashes.flag(util::hash_collection::FLAG_BAD_DUMP))
	{
		m_errorstring.append(util::string_format("%s ROM NEEDS REDUMP\n", name));
		m_knownbad++;
	}
}

void rom_load_manager::dump_wrong_and_correct_checksums(const util::hash_collection &hashes, const util::hash_collection &acthashes)
{
	m_errorstring.append(util::string_format("    EXPECTED: %s\n", hashes.macro_string()));
	m_errorstring.append(util::string_format("       FOUND: %s\n", acthashes.macro_string()));
}

// A file that is there and opened but could not be read whole: a machine
// with a hole in its ROM is no start, optional file or not.
void rom_load_manager::handle_unread_file(const rom_entry *romp, std::error_condition err, const std::string &path)
{
	m_errorstring.append(util::string_format("%s COULD NOT BE READ: %s (%s)\n", romp->name(), err.message(), path));
	// Counting an error is what stops the start: display_rom_load_results throws once the count is
	// not 0. The name list only serves its text.
	m_errors++;
	m_unread_names.push_back(romp->name());
}

void rom_load_manager::handle_missing_file(const rom_entry *romp, const std::vector<std::string> &tried, std::error_condition chderr,
		const std::string &unopened)
{
	// Sorts a file that could not be had into one of four outcomes: there but not openable (an
	// error), optional (a warning), no good dump known (known bad), or plainly missing (an error).
	// The order of the tests matters, since a file that exists is an error even when its row is
	// optional.
	std::string tried_in;
	if (!tried.empty())
	{
		tried_in = " (tried in";
		for (const std::string &path : tried)
		{
			tried_in += ' ';
			tried_in += path;
		}
		tried_in += ')';
	}

	// the folders the file was looked for in, as emu_file walks them: the
	// ROM path's entries turn fastest
	for (const std::string &path : tried)
	{
		path_iterator folders(machine().options().value("rompath"));
		for (std::string folder; folders.next(folder, path.c_str());)
			if (std::find(m_searched_folders.begin(), m_searched_folders.end(), folder) == m_searched_folders.end())
				m_searched_folders.push_back(folder);
	}

	// Only the disk loader passes an error condition, so a set one also says that the name is that
	// of a CHD. If it is just "no such file", the image is then treated like any other absent
	// file.
	std::string name = romp->name();
	if (chderr)
		name += ".chd";

	// a file that is there but would not open is no missing one
	const bool is_chd_error = (chderr && (chderr != std::errc::no_such_file_or_directory)) || !unopened.empty();
	if (!unopened.empty())
		m_errorstring.append(util::string_format("%s COULD NOT BE OPENED: %s\n", name, unopened));
	else if (is_chd_error)
		m_errorstring.append(util::string_format("%s CHD ERROR: %s\n", name, chderr.message()));

	// only a file found nowhere may be optional: one that is there but
	// would not open stops the start as one whose read fails does
	if (is_chd_error)
	{
		m_errors++;
		m_unopened_names.push_back(name);
	}
	else if (romp->get_flags() & ROM_OPTIONAL)
	{
		m_errorstring.append(util::string_format("OPTIONAL %s NOT FOUND%s\n", name, tried_in));
		m_warnings++;
	}
	else if (util::hash_collection(romp->hashdata()).flag(util::hash_collection::FLAG_NO_DUMP))
	{
		m_errorstring.append(util::string_format("%s NOT FOUND (NO GOOD DUMP KNOWN)%s\n", name, tried_in));
		m_knownbad++;
	}
	else
	{
		m_errorstring.append(util::string_format("%s NOT FOUND%s\n", name, tried_in));
		m_errors++;
		m_missing_names.push_back(name);
	}
}

// A null name means that the load is finished; the name itself is not shown. The message for a
// file comes before the file is counted, so the first one says 0%, and one shown after 512 of 2048
// bytes says 25%.
void rom_load_manager::display_loading_rom_message(const char *name, bool from_list)
{
	std::string buffer;
	if (name)
	{
		// nothing to count yet reads as the start
		const std::uint64_t percent = m_romstotalsize ? (100 * m_romsloadedsize / m_romstotalsize) : 0;
		buffer = util::string_format("%s (%d%%)", from_list ? "Loading Software" : "Loading Machine", unsigned(percent));
	}
	else
	{
		buffer = "Loading Complete";
	}

	// An open menu is not drawn over by the progress text.
	if (machine().has_ui() && !machine().ui().is_menu_active())
		machine().ui().set_startup_text(buffer.c_str(), false);
}

void rom_load_manager::region_post_process(memory_region *region, bool invert)
{
	// Null is accepted because the callers walk the definition again and look up every region in
	// it, including those for which nothing was allocated.
	if (!region || !region->base())
		return;

	std::uint8_t *const base = region->base();
	const std::uint32_t length = region->bytes();
	if (invert)
		for (std::uint32_t i = 0; i < length; i++)
			base[i] = ~base[i];

	// the host is little-endian
	const std::uint32_t width = region->bytewidth();
	// Swaps each unit of a big-endian region so that the host can read it as a native number: the
	// bytes 12 34 in a region of width 2 become 34 12, which a little-endian host reads as 0x1234.
	// Bytes at the end that do not fill a unit stay as they are. The swap must run once per load,
	// as a second run would undo it.
	if ((width > 1) && (region->endianness() != ENDIANNESS_LITTLE))
		for (std::uint32_t i = 0; i + width <= length; i += width)
			std::reverse(base + i, base + i + width);
}

// Why the start stops: a file that is there but could not be opened or
// read whole is not called missing.
std::string rom_load_manager::stop_text() const
{
	// The text depends on which name lists have entries. Files that exist but failed are named as
	// such, with or without missing ones beside them; when neither of those lists has an entry,
	// the general text about missing files is used.
	const bool unopened = !m_unopened_names.empty(), unread = !m_unread_names.empty();
	const char *const unusable = (unopened && unread) ? "could not be opened or read" : unopened ? "could not be opened" : unread ? "could not be read" : nullptr;
	if (!unusable)
		return "Required files are missing";
	if (!m_missing_names.empty())
		return std::string("Required files are missing and others ") + unusable;
	return std::string("Files of the machine ") + unusable;
}

void rom_load_manager::display_rom_load_results(bool from_list)
{
	display_loading_rom_message(nullptr, from_list);

	if (m_errors)
	{
		// the stop's own line names the files on screen first, in one short
		// line naming both kinds where both are met; the log keeps the
		// whole text
		const bool both = !m_missing_names.empty() && !m_unopened_names.empty();
		std::string shown;
		if (!m_missing_names.empty())
			shown = "Not found: " + name_files(m_missing_names, both ? 24 : 60);
		if (!m_unopened_names.empty())
			shown += (both ? "; could not be opened: " : "Could not be opened: ") + name_files(m_unopened_names, both ? 22 : 50);
		if (!m_unread_names.empty())
		{
			// in the room the line has left, as its first names have
			const std::string label = shown.empty() ? "Could not be read: " : "; could not be read: ";
			// With nothing on the line yet, the label takes 19 characters and leaves 66 for names.
			// Once 73 or more are used, the names still get 12, so at least a shortened one is
			// shown.
			const std::size_t used = shown.size() + label.size();
			shown += label + name_files(m_unread_names, used < 73 ? 85 - used : 12);
		}
		// Some errors, such as a region that is too large or a difference file that fails, add no
		// name to any list. The first line of the collected text, cut at 70 characters, is shown
		// for them.
		if (shown.empty())
			shown = m_errorstring.substr(0, std::min(m_errorstring.find('\n'), std::size_t(70)));
		osd_printf_error_logged("%s", m_errorstring);
		std::string folders;
		for (const std::string &folder : m_searched_folders)
			folders += (folders.empty() ? "" : ", ") + folder;
		// where to put them is the log's, said where the host's line of 100
		// has room; a line joined with others drops it first
		if (!folders.empty())
		{
			osd_printf_error_logged("Folders searched, in order: %s\n", folders);
			constexpr std::string_view HINT = " (the log names the folders searched)";
			if (shown.size() + HINT.size() <= 100)
				shown += HINT;
		}
		// The short line goes along for the screen, and the formatted text is the message for the
		// log. Nothing after the call that led here runs, so callers must have finished their own
		// cleanup before it.
		throw image_fatalerror(2, shown, "%s, the machine cannot be run.", stop_text());
	}
	// Warnings and known bad dumps are logged, and the start goes on.
	if (m_warnings || m_knownbad)
	{
		m_errorstring.append("WARNING: the machine might not run correctly.");
		osd_printf_warning("%s\n", m_errorstring);
	}
}


//**************************************************************************
//  disk images
//**************************************************************************

std::string rom_load_manager::cdrom_disk_region(const device_t &drive)
{
	return drive.subtag("cdrom");
}

// The pointer leads into an entry of m_chd_list, so it is good only until that entry is removed,
// for example when process_disk_entries loads the same region again. With several images in one
// region, the first is returned.
chd_file *rom_load_manager::get_disk_handle(std::string_view region)
{
	for (open_chd &img : m_chd_list)
		if (img.region() == region)
			return &img.chd();
	return nullptr;
}

std::error_condition rom_load_manager::set_disk_handle(std::string_view region, const char *fullpath)
{
	// The entry is put into the list first and opened there, and it is taken out again if the
	// opening fails, so the list holds no closed image.
	m_chd_list.emplace_back(region);
	const std::error_condition err = m_chd_list.back().orig_chd().open(fullpath);
	if (err)
		m_chd_list.pop_back();
	return err;
}

rom_load_manager::parent_walker rom_load_manager::next_parent_system(const game_driver &system)
{
	// the walker owns the expanded definition it last returned
	struct state
	{
		const game_driver *current;
		std::vector<rom_entry> entries;
	};
	// held by value: each copy of the walker walks from where it was copied
	return [walk = state{ &system, {} }] () mutable -> const rom_entry *
	{
		// Once the end has been reached the walker keeps answering null, so calling it again does
		// no harm.
		if (!walk.current)
			return nullptr;
		const int parent = driver_list::find(walk.current->parent);
		const int self = driver_list::find(walk.current->name);
		// The chain ends at a system whose parent is unknown or is the system itself.
		if ((parent < 0) || (parent == self))
		{
			walk.current = nullptr;
			return nullptr;
		}
		walk.current = &driver_list::driver(parent);
		// The expanded rows of the previous parent are replaced here, so a pointer from one call
		// must not be used after the next.
		walk.entries = rom_build_entries(walk.current->rom);
		return walk.entries.data();
	};
}

// Opens the image under its own name and, failing that, under the names that related definitions
// give to an image with the same hashes. Each round tries one name in all folder lists; the walk
// then resumes where it left off and looks for the next match. It ends with success or when
// `next_parent` has no more definitions.
std::error_condition rom_load_manager::do_open_disk(const emu_options &options, const searchpath_list &searchpath, const rom_entry *romp, chd_file &chd, parent_walker next_parent)
{
	const util::hash_collection hashes(romp->hashdata());
	std::error_condition result = std::errc::no_such_file_or_directory;
	std::error_condition unopened; // an image there that would not open
	std::set<std::string> tried;
	const rom_entry *parent = nullptr;
	const rom_entry *region = nullptr;
	const rom_entry *file = nullptr;

	while (result)
	{
		std::string filename = std::string(romp->name()) + ".chd";
		// Related definitions often repeat a name, and a name already tried is not searched for
		// again. This also passes over the image's own row, which a software walker meets first.
		if (tried.insert(filename).second && !searchpath.empty())
		{
			for (const std::vector<std::string> &paths : searchpath)
			{
				std::string fullpath;
				{
					emu_file imgfile(options.value("rompath"), paths, OPEN_FLAG_READ);
					imgfile.set_restrict_to_media_path(1);
					if (const std::error_condition err = imgfile.open(filename))
					{
						// The first such error is kept for the end, while the search goes on in
						// the other folders.
						if (err != std::errc::no_such_file_or_directory && !unopened)
							unopened = err;
						continue;
					}
					fullpath = imgfile.fullpath();
				}
				// The first file found decides this round. If it is no usable CHD, its error is
				// kept in `result` and the search goes on under other names. The emu_file is
				// already closed at this point, as only its path is needed.
				result = chd.open(fullpath);
				break;
			}
		}
		if (!result)
			break;

		// another name for the same image in a related definition
		const rom_entry *found = nullptr;
		// `file`, `region` and `parent` keep their places between rounds. On the first pass all
		// are null, so the loops fall through to the first related definition; after that the
		// search moves on to the next file, then the next disk region, then the next definition.
		while (!found)
		{
			if (file)
				file = rom_next_file(file);
			while (!file)
			{
				region = region ? rom_next_region(region) : nullptr;
				while (!region)
				{
					parent = next_parent ? next_parent() : nullptr;
					if (!parent)
						return (result == std::errc::no_such_file_or_directory && unopened) ? unopened : result;
					region = rom_first_region(parent);
				}
				if (region->get_flags() & ROMREGION_DATATYPEDISK)
					file = rom_first_file(region);
			}
			if (util::hash_collection(file->hashdata()) == hashes)
				found = file;
		}
		romp = found;
	}
	return std::error_condition();
}

std::error_condition rom_load_manager::open_disk_image(const emu_options &options, const device_t &device, const rom_entry *romp, chd_file &image_chd)
{
	const searchpath_list searchpath{ device.searchpath() };
	parent_walker next_parent = [] () -> const rom_entry * { return nullptr; };
	// Only a device without an owner, the system itself, has parent systems to look through. If
	// its short name is in no driver list, the search stays with its own name.
	if (!device.owner())
	{
		const int index = driver_list::find(device.shortname());
		if (index >= 0)
			next_parent = next_parent_system(driver_list::driver(index));
	}
	return do_open_disk(options, searchpath, romp, image_chd, std::move(next_parent));
}

std::error_condition rom_load_manager::open_disk_image(const emu_options &options, software_list_device &swlist, const software_info &swinfo, const rom_entry *romp, chd_file &image_chd)
{
	std::vector<const software_info *> parents;
	std::vector<std::string> searchpath = make_software_searchpath(swlist, swinfo, parents);
	// The list's own folder comes last, after those of the item and its parents.
	searchpath.emplace_back(swlist.list_name());
	return do_open_disk(options, searchpath_list{ searchpath }, romp, image_chd, next_parent_software(parents));
}

void rom_load_manager::process_disk_entries(const searchpath_list &searchpath, std::string_view regiontag, const rom_entry *region, const parent_walker &next_parent)
{
	// Drops the images of an earlier load of this region, so that get_disk_handle cannot return an
	// old one.
	m_chd_list.remove_if([regiontag] (const open_chd &img) { return img.region() == regiontag; });

	for (const rom_entry *romp = rom_first_file(region); romp; romp = rom_next_file(romp))
	{
		// made in place at the end: a chd_file cannot be moved
		m_chd_list.emplace_back(regiontag);
		open_chd &chd = m_chd_list.back();
		// The walker is passed by value, so every image of the region starts its search from the
		// first related definition.
		const std::error_condition err = do_open_disk(machine().options(), searchpath, romp, chd.orig_chd(), next_parent);
		if (err)
		{
			// The entry goes before the failure is reported, and `chd` refers to nothing from here
			// on.
			m_chd_list.pop_back();
			handle_missing_file(romp, std::vector<std::string>(), err);
			continue;
		}

		const std::string filename = std::string(romp->name()) + ".chd";
		const util::hash_collection hashes(romp->hashdata());
		util::hash_collection acthashes;
		// The SHA1 is the one the opened CHD gives for itself. A mismatch is only a warning, and
		// the image stays in use.
		acthashes.add_from_string(util::hash_collection::HASH_SHA1, chd.orig_chd().sha1().as_string());
		if (hashes != acthashes)
		{
			m_errorstring.append(util::string_format("%s WRONG CHECKSUMS:\n", filename));
			dump_wrong_and_correct_checksums(hashes, acthashes);
			m_warnings++;
		}
		else if (hashes.flag(util::hash_collection::FLAG_BAD_DUMP))
		{
			m_errorstring.append(util::string_format("%s CHD NEEDS REDUMP\n", filename));
			m_knownbad++;
		}

		// A writable image keeps its changes in a difference file, so the source stays as it was.
		// If that file cannot be had, the image is dropped and the error stops the start.
		if (!(romp->get_flags() & DISK_READONLY))
		{
			const std::error_condition differr = open_disk_diff(machine().options(), romp, chd.orig_chd(), chd.diff_chd());
			if (differr)
			{
				m_chd_list.pop_back();
				m_errorstring.append(util::string_format("%s DIFF CHD ERROR: %s\n", filename, differr.message()));
				m_errors++;
			}
		}
	}
}

std::error_condition rom_load_manager::open_disk_diff(const emu_options &options, const rom_entry *romp, chd_file &source, chd_file &diff_chd)
{
	const std::string fname = std::string(romp->name()) + ".dif";

	// The inner scope closes the file again before the CHD code opens it by its path. This first
	// attempt asks for no creation, which is how an existing difference file is told from one
	// still to be made.
	std::string fullpath;
	{
		emu_file diff_file(options.value("diff_directory"), OPEN_FLAG_READ | OPEN_FLAG_WRITE);
		const std::error_condition err = diff_file.open(fname);
		// one that is there but would not open holds the user's changes:
		// it is never made anew
		if (err && err != std::errc::no_such_file_or_directory)
			return err;
		if (!err)
			fullpath = diff_file.fullpath();
	}
	if (!fullpath.empty())
		return diff_chd.open(fullpath, true, &source);

	{
		// Creating the file here settles its path and makes the folders; the CHD itself is then
		// written over it.
		emu_file diff_file(options.value("diff_directory"), OPEN_FLAG_READ | OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
		if (!diff_file.open(fname))
			fullpath = diff_file.fullpath();
	}
	if (fullpath.empty())
		return std::errc::no_such_file_or_directory;

	const chd_codec_type compression[4] = { CHD_CODEC_NONE, CHD_CODEC_NONE, CHD_CODEC_NONE, CHD_CODEC_NONE };
	// The new file takes its size and hunk size from the source and has the source as its parent,
	// so that whatever has not been written is still read from there. The metadata is copied
	// because the difference file is used in place of the source.
	std::error_condition err = diff_chd.create(fullpath, source.logical_bytes(), source.hunk_bytes(), compression, source);
	if (!err)
		err = diff_chd.clone_all_metadata(source);
	return err;
}


//**************************************************************************
//  software parts
//**************************************************************************

void rom_load_manager::normalize_flags_for_device(std::string_view rgntag, std::uint8_t &width, endianness_t &endian)
{
	// Gives a region the shape of the processor with the same tag, looking at address space 0
	// alone. Without such a device or space, the values passed in stay as they were.
	device_t *const device = machine().root_device().subdevice(rgntag);
	device_memory_interface *memory = nullptr;
	if (device && device->interface(memory) && (memory->max_space_count() > 0))
	{
		const address_space_config *spaceconfig = memory->space_config(0);
		if (spaceconfig)
		{
			const int buswidth = spaceconfig->data_width();
			width = (buswidth <= 8) ? 1 : (buswidth <= 16) ? 2 : (buswidth <= 32) ? 4 : 8;
			endian = (spaceconfig->endianness() == ENDIANNESS_LITTLE) ? ENDIANNESS_LITTLE : ENDIANNESS_BIG;
		}
	}
}

void rom_load_manager::load_software_part_region(device_t &device, software_list_device &swlist, std::string_view swname, const rom_entry *start_region)
{
	// The report and the progress must describe this part only, so the texts, name lists and
	// totals of the previous load are cleared first.
	m_errorstring.clear();
	m_missing_names.clear();
	m_unopened_names.clear();
	m_unread_names.clear();
	m_softwarningstring.clear();
	m_romstotal = 0;
	m_romsloadedsize = 0;
	m_romstotalsize = 0;

	std::vector<const software_info *> parents;
	std::vector<std::string> swsearch;
	const software_info *const swinfo = swlist.find(swname);
	if (swinfo)
	{
		const software_support_level supported = swinfo->supported();
		if (supported == software_support_level::partial)
		{
			m_errorstring.append(util::string_format("WARNING: support for software %s (in list %s) is only partial\n", swname, swlist.list_name()));
			m_softwarningstring.append(util::string_format("Support for software %s (in list %s) is only partial\n", swname, swlist.list_name()));
		}
		else if (supported == software_support_level::none)
		{
			m_errorstring.append(util::string_format("WARNING: support for software %s (in list %s) is only preliminary\n", swname, swlist.list_name()));
			m_softwarningstring.append(util::string_format("Support for software %s (in list %s) is only preliminary\n", swname, swlist.list_name()));
		}
		swsearch = make_software_searchpath(swlist, *swinfo, parents);
	}
	else
	{
		// An item that is not in the list still gets its two usual folders. Its parent chain stays
		// empty, so its disks are looked for under their own names only.
		swsearch.emplace_back(util::string_format("%s/%s", swlist.list_name(), swname));
		swsearch.emplace_back(swname);
	}

	// Disks may also lie directly in the list's folder. After that come the folders of the device
	// that owns the list, for disks and ROM files alike.
	const std::vector<std::string> disksearch{ swlist.list_name() };
	std::vector<std::string> devsearch;
	if (swlist.owner())
		devsearch = swlist.owner()->searchpath();

	for (const rom_entry *region = start_region; region; region = rom_next_region(region))
	{
		const std::string regiontag = device.subtag(region->name());
		const std::uint32_t regionflags = region->get_flags();
		std::uint8_t width = std::uint8_t(1U << ((regionflags & ROMREGION_WIDTHMASK) >> ROMREGION_WIDTHSHIFT));
		endianness_t endianness = (regionflags & ROMREGION_ENDIANMASK) ? ENDIANNESS_BIG : ENDIANNESS_LITTLE;

		// a part loaded again replaces the regions of its tags
		if (machine().memory().region_find(regiontag))
		{
			// The shape is settled before the old region goes, and only for a region that is being
			// replaced. Any pointer held into the old memory is invalid after the free, so the
			// device has to fetch its region again after the load.
			normalize_flags_for_device(regiontag, width, endianness);
			machine().memory().region_free(regiontag);
		}

		// a list's size is outside data: one it cannot have is an error, not an abort
		if (region->get_length() > ROM_REGION_MAX_LENGTH)
		{
			m_errorstring.append(util::string_format("%s: a region of %u bytes is larger than the %u bytes a region may have\n", regiontag, region->get_length(), ROM_REGION_MAX_LENGTH));
			// The error is counted and the loop goes on, so that the other regions are still
			// checked and reported; the results at the end then stop the load.
			m_errors++;
			m_region = nullptr;
			continue;
		}
		try
		{
			m_region = machine().memory().region_alloc(regiontag, region->get_length(), width, endianness);
		}
		catch (const std::bad_alloc &)
		{
			m_errorstring.append(util::string_format("%s: cannot allocate %u bytes for the region\n", regiontag, region->get_length()));
			m_errors++;
			m_region = nullptr;
			continue;
		}
		if ((regionflags & ROMREGION_ERASE) && m_region->base())
			std::memset(m_region->base(), int((regionflags & ROMREGION_ERASEVALMASK) >> ROMREGION_ERASEVALSHIFT), m_region->bytes());

		for (const rom_entry *rom = rom_first_file(region); rom; rom = rom_next_file(rom))
		{
			m_romstotal++;
			m_romstotalsize += rom_file_size(rom);
		}

		if (regionflags & ROMREGION_DATATYPEDISK)
		{
			searchpath_list searchpath{ swsearch, disksearch };
			if (!devsearch.empty())
				searchpath.push_back(devsearch);
			const parent_walker next_parent = !parents.empty() ? next_parent_software(parents) : parent_walker([] () -> const rom_entry * { return nullptr; });
			process_disk_entries(searchpath, regiontag, region, next_parent);
		}
		else
		{
			searchpath_list searchpath{ swsearch };
			if (!devsearch.empty())
				searchpath.push_back(devsearch);
			// BIOS 0 makes the rows without a BIOS number the only ones loaded.
			process_rom_entries(searchpath, 0, region, region + 1, true);
		}
	}

	// As at the machine's start, this waits until all regions are filled, so that copies between
	// them see the bytes as they were loaded.
	for (const rom_entry *region = start_region; region; region = rom_next_region(region))
		region_post_process(device.memregion(region->name()), (region->get_flags() & ROMREGION_INVERTMASK) != 0);

	// This has to come before the results are shown, since that call throws when there were
	// errors.
	m_region = nullptr;
	display_rom_load_results(true);
}
