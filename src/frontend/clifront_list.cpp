// The listing verbs: systems and their sources, clones and brothers, ROM
// checksums and tables, the machine-information XML, the version, and the
// device, slot and media tables.
#include "frontend/clifront.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/main.h"
#include "emu/media/image_interface.h"
#include "emu/media/romload.h"
#include "emu/media/slot_interface.h"
#include "frontend/infoxml.h"
#include "frontend/tmpdevice.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/hash_collection.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <vector>

// The host machine for device types that for_each_selected_root() examines outside any system.
extern const game_driver driver____empty;

namespace {

constexpr int MAX_DEPTH = 255;

// Keeps the extension, so "src/foo/bar.cpp" gives "bar.cpp". A null source gives an empty string.
std::string source_base(const char *source)
{
	return std::string(util::core_filename_extract_base(source ? source : "", false));
}

// Returns null when the parent name is not in the driver list, which callers take as having no
// parent.
const game_driver *parent_of(const game_driver &driver)
{
	const int parent = driver_list::find(driver.parent);
	return (parent >= 0) ? &driver_list::driver(std::size_t(parent)) : nullptr;
}

// listclones() does not treat a system as a clone when its parent has this bit set.
bool is_bios_root(const game_driver &driver)
{
	return driver.flags & 0x200;
}

// A name that selects no system raises 5.
void require_match(const driver_enumerator &drivlist, const char *name)
{
	if (drivlist.count() == 0)
		throw emu_fatalerror(EMU_ERR_NO_SUCH_SYSTEM, "No matching systems found for '%s'", name ? name : "");
}

// Null stands for no pattern. The pointer belongs to args[0], so args must stay unchanged while it
// is in use.
const char *first_argument(const std::vector<std::string> &args)
{
	return args.empty() ? nullptr : args[0].c_str();
}

} // anonymous namespace

// A single exact name ends the search at its first hit, and device types are tried only if no
// system had that name. In all other cases both lists are walked to the end. The first flag is
// shared by the two walks, so an action that prints a heading on it does so once, even when
// systems and device types are both selected.
void cli_frontend::for_each_selected(const args_type &args, const system_action &systems, const device_action &devices)
{
	// No arguments, several arguments or one wildcard pattern count as wild; {"foo"} does not,
	// while {"fo*"} and {"foo", "bar"} do.
	const bool wild = args.size() != 1 || core_iswildstr(args[0].c_str());
	std::vector<bool> matched(args.size(), false);
	const auto selects = [&] (const char *name)
	{
		bool result = args.empty();
		// The loop does not stop at the first hit, because each matching pattern has to be marked.
		// With "foo" and "f*", the system foo marks both; stopping early could leave "f*" to be
		// reported as unmatched. The comparison returns 0 for a match.
		for (std::size_t i = 0; i < args.size(); i++)
		{
			if (!core_strwildcmp(args[i].c_str(), name))
			{
				matched[i] = true;
				result = true;
			}
		}
		return result;
	};

	bool first = true;
	bool any_system = false;
	driver_enumerator drivlist(m_options);
	while (drivlist.next())
	{
		const game_driver &driver = drivlist.driver();
		if (!selects(driver.name))
			continue;
		systems(driver, first);
		first = false;
		any_system = true;
		if (!wild)
			break;
	}

	if (wild || !any_system)
	{
		for (const emu::detail::device_type_impl_base &type : emu::detail::device_registrar())
		{
			// the systems' own types were offered as systems
			if (info_xml_creator::is_system_type(type) || !selects(type.shortname()))
				continue;
			devices(type, first);
			first = false;
			if (!wild)
				break;
		}
	}

	// Checked last, so the output for patterns that did match has already been written when this
	// raises. Without arguments there is nothing to check.
	for (std::size_t i = 0; i < args.size(); i++)
		if (!matched[i])
			throw emu_fatalerror(EMU_ERR_NO_SUCH_SYSTEM, "No matching systems found for '%s'", args[i]);
}

// Each system gets its own configuration, destroyed when its action returns, so the action must
// not keep the root reference. The empty machine is built only when the first device type is
// selected and is then reused for the others, while each probed device lasts for one action.
void cli_frontend::for_each_selected_root(const args_type &args, const std::function<void (device_t &root, const char *kind, bool first)> &action)
{
	std::unique_ptr<machine_config> empty;
	for_each_selected(args,
			[&] (const game_driver &driver, bool first)
			{
				machine_config config(driver, m_options);
				action(config.root_device(), "driver", first);
			},
			[&] (const emu::detail::device_type_impl_base &type, bool first)
			{
				if (!empty)
					empty = std::make_unique<machine_config>(driver____empty, m_options);
				const temporary_device probe(*empty, type);
				action(probe.device(), "device", first);
			});
}

void cli_frontend::listxml(const args_type &args)
{
	info_xml_creator creator(m_options, m_options.int_value("dtd") != 0);
	creator.output(std::cout, args);
	std::cout.flush();
}

void cli_frontend::version(const args_type &)
{
	osd_printf_info("%s", emulator_info::get_build_version());
}

void cli_frontend::listfull(const args_type &args)
{
	// Systems are passed in through their device type, so one function formats both kinds and the
	// rows cannot drift apart.
	const auto list = [] (const emu::detail::device_type_impl_base &type, bool first)
	{
		if (first)
			osd_printf_info("Name:             Description:\n");
		osd_printf_info("%-17s \"%s\"\n", type.shortname(), type.fullname() ? type.fullname() : "");
	};
	for_each_selected(args,
			[&list] (const game_driver &driver, bool first) { list(driver.type, first); },
			list);
}

void cli_frontend::listsource(const args_type &args)
{
	const auto list = [] (const emu::detail::device_type_impl_base &type, bool)
	{
		osd_printf_info("%-16s %s\n", type.shortname(), source_base(type.source()));
	};
	for_each_selected(args,
			[&list] (const game_driver &driver, bool first) { list(driver.type, first); },
			list);
}

void cli_frontend::listclones(const args_type &args)
{
	const char *const name = first_argument(args);
	driver_enumerator drivlist(m_options, name);

	// clones of the matched systems count too
	while (drivlist.next_excluded())
	{
		const game_driver *const parent = parent_of(drivlist.driver());
		if (parent && !is_bios_root(*parent) && driver_list::matches(name, parent->name))
			drivlist.include(std::size_t(drivlist.current()));
	}
	if (drivlist.count() == 0)
		throw emu_fatalerror(EMU_ERR_NO_SUCH_SYSTEM, "No matching systems found for '%s'", name ? name : "");

	osd_printf_info("Name:            Clone of:\n");
	// The walk above moved the current position, so the enumerator starts over before the rows are
	// printed.
	drivlist.reset();
	while (drivlist.next())
	{
		const game_driver *const parent = parent_of(drivlist.driver());
		if (parent && !is_bios_root(*parent))
			osd_printf_info("%-16s %s\n", drivlist.driver().name, parent->name);
	}
}

void cli_frontend::listbrothers(const args_type &args)
{
	const char *const name = first_argument(args);
	driver_enumerator drivlist(m_options, name);
	require_match(drivlist, name);

	// every system from the source file of a matched one
	std::vector<bool> brothers(driver_list::total(), false);
	while (drivlist.next())
	{
		// Already marked means its source file was handled for an earlier match, so another pass
		// over the full driver list is saved.
		if (brothers[std::size_t(drivlist.current())])
			continue;
		const char *const source = drivlist.driver().type.source();
		for (std::size_t i = 0; i < driver_list::total(); i++)
		{
			const char *const other = driver_list::driver(i).type.source();
			if ((source && other && !std::strcmp(source, other)) || (!source && !other))
				brothers[i] = true;
		}
	}

	osd_printf_info("%-20s %-16s %s\n", "Source file:", "Name:", "Parent:");
	for (std::size_t i = 0; i < driver_list::total(); i++)
	{
		if (!brothers[i])
			continue;
		const game_driver &driver = driver_list::driver(i);
		if (const game_driver *parent = parent_of(driver))
			osd_printf_info("%-20s %-16s %s\n", source_base(driver.type.source()), driver.name, parent->name);
		else
			osd_printf_info("%-20s %s\n", source_base(driver.type.source()), driver.name);
	}
}

void cli_frontend::listcrc(const args_type &args)
{
	for_each_selected_root(args, [] (device_t &root, const char *, bool)
	{
		for (device_t &device : device_enumerator(root, MAX_DEPTH))
		{
			// A device without ROMs may give null here, so the pointer is tested before each row
			// is read. The walk depends on the END row to stop. Rows without a CRC are passed
			// over.
			const tiny_rom_entry *rows = device.rom_region();
			for ( ; rows && (rows->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; rows++)
			{
				if ((rows->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_ROM)
					continue;
				const util::hash_collection hashes(rows->hashdata ? std::string_view(rows->hashdata) : std::string_view());
				std::uint32_t crc;
				if (hashes.crc(crc))
					osd_printf_info("%08x %-32s\t%-16s\t%s\n", crc, rows->name ? rows->name : "", device.shortname(), device.name() ? device.name() : "");
			}
		}
	});
}

void cli_frontend::listroms(const args_type &args)
{
	for_each_selected_root(args, [] (device_t &root, const char *kind, bool first)
	{
		if (!first)
			osd_printf_info("\n");

		struct file_row { std::string name, hashes; bool has_length; std::uint32_t length; };
		std::vector<file_row> files;
		std::set<std::string> devices;
		for (device_t &device : device_enumerator(root, MAX_DEPTH))
		{
			// Set once per device that has files, so its short name is inserted a single time; the
			// set merges equal names from different devices and keeps them sorted.
			bool noted = false;
			for (const rom_entry *region = rom_first_region(device); region; region = rom_next_region(region))
			{
				const bool disk = region->get_flags() & ROMREGION_DATATYPEDISK;
				for (const rom_entry *rom = rom_first_file(region); rom; rom = rom_next_file(rom))
				{
					files.push_back({ rom->name(), rom->hashdata(), !disk, disk ? 0 : rom_file_size(rom) });
					if (&device != &root && !noted)
					{
						devices.insert(device.shortname());
						noted = true;
					}
				}
			}
		}

		if (files.empty())
		{
			osd_printf_info("No ROMs required for %s \"%s\".\n", kind, root.shortname());
			return;
		}

		// With two contributing devices the title reads: ROMs required for driver "foo" (including
		// devices "a", "b"). The root is left out of that list because the title already names it.
		std::string title = util::string_format("ROMs required for %s \"%s\"", kind, root.shortname());
		if (!devices.empty())
		{
			title += util::string_format(" (including device%s", (devices.size() > 1) ? "s" : "");
			bool first_name = true;
			for (const std::string &name : devices)
			{
				if (!first_name)
					title += ",";
				title += util::string_format(" \"%s\"", name);
				first_name = false;
			}
			title += ")";
		}
		osd_printf_info("%s.\n%-32s %10s %s\n", title, "Name", "Size", "Checksum");

		for (const file_row &file : files)
		{
			std::string line = util::string_format("%-32s ", file.name);
			// Disks have no length, so ten blanks keep the checksum column in line.
			line += file.has_length ? util::string_format("%10u", file.length) : util::string_format("%10s", "");
			const util::hash_collection hashes(file.hashes);
			if (hashes.flag(util::hash_collection::FLAG_NO_DUMP))
			{
				line += " NO GOOD DUMP KNOWN";
			}
			else
			{
				if (hashes.flag(util::hash_collection::FLAG_BAD_DUMP))
					line += " BAD";
				line += util::string_format(" %s", hashes.macro_string());
			}
			osd_printf_info("%s\n", line);
		}
	});
}

// ":" sorts as a blank, so a device's own children come before siblings
// whose names extend its name
bool cli_frontend::device_tag_before(std::string_view a, std::string_view b)
{
	// The end of a tag counts as 0, so a parent sorts before its children. At the fifth character
	// of ":cpu", ":cpu:x" and ":cpu2" the values are 0, 32 and 50, which gives that order; an
	// unchanged colon is 58 and would put ":cpu2" before the child. Equal tags return false, as
	// the sort requires of its comparison.
	for (std::size_t i = 0; ; i++)
	{
		unsigned char ca = (i < a.size()) ? a[i] : 0;
		unsigned char cb = (i < b.size()) ? b[i] : 0;
		if (ca == ':')
			ca = ' ';
		if (cb == ':')
			cb = ' ';
		if (ca != cb)
			return ca < cb;
		if (!ca)
			return false;
	}
}

// Two decimals are cut off, not rounded: 3579545 is in the MHz range, 3579545 / 10000 is 357, and
// 357 % 100 is 57, so the text is " @ 3.57 MHz". Each result ends the line, including the one for
// a clock of 0, so the caller adds no line break.
std::string cli_frontend::device_clock_text(std::uint32_t clock)
{
	if (clock >= 1'000'000'000)
		return util::string_format(" @ %d.%02d GHz\n", clock / 1'000'000'000, (clock / 10'000'000) % 100);
	if (clock >= 1'000'000)
		return util::string_format(" @ %d.%02d MHz\n", clock / 1'000'000, (clock / 10'000) % 100);
	if (clock >= 1'000)
		return util::string_format(" @ %d.%02d kHz\n", clock / 1'000, (clock / 10) % 100);
	if (clock)
		return util::string_format(" @ %d Hz\n", clock);
	return "\n";
}

void cli_frontend::listdevices(const args_type &args)
{
	driver_enumerator drivlist(m_options, first_argument(args));
	require_match(drivlist, first_argument(args));
	bool first = true;
	while (drivlist.next())
	{
		if (!first)
			std::printf("\n");
		first = false;
		const game_driver &driver = drivlist.driver();
		std::printf("Driver %s (%s):\n", driver.name, driver.type.fullname());

		// Held for the whole pass, because the device pointers collected below point into this
		// configuration.
		const std::shared_ptr<machine_config> config = drivlist.config();
		std::vector<device_t *> devices;
		for (device_t &device : device_enumerator(config->root_device(), MAX_DEPTH))
			devices.push_back(&device);
		std::stable_sort(devices.begin(), devices.end(),
				[] (const device_t *a, const device_t *b) { return device_tag_before(a->tag(), b->tag()); });

		for (const device_t *device : devices)
		{
			std::string_view tag = device->tag();
			if (!tag.empty() && tag.front() == ':')
				tag.remove_prefix(1);
			int depth = 0;
			std::string name = "<root>";
			// For ":maincpu:x" the tag is now "maincpu:x": one colon gives depth 2, and the name
			// is "x". The root's tag is empty by now and keeps depth 0 and its placeholder.
			if (!tag.empty())
			{
				depth = 1 + int(std::count(tag.begin(), tag.end(), ':'));
				const std::size_t colon = tag.rfind(':');
				name = std::string((colon == std::string_view::npos) ? tag : tag.substr(colon + 1));
			}
			// Indent and name share 30 columns, so at depth 2 the indent is 4 and the name gets
			// 26.
			std::printf("   %*s%-*s %s", depth * 2, "", 30 - depth * 2, name.c_str(), device->name() ? device->name() : "");
			std::fputs(device_clock_text(device->clock()).c_str(), stdout);
		}
	}
	std::fflush(stdout);
}

void cli_frontend::listslots(const args_type &args)
{
	driver_enumerator drivlist(m_options, first_argument(args));
	require_match(drivlist, first_argument(args));
	std::printf("%-16s %-16s %-16s %s\n", "SYSTEM", "SLOT NAME", "SLOT OPTIONS", "SLOT DEVICE NAME");
	std::printf("%s %s %s %s\n", std::string(16, '-').c_str(), std::string(16, '-').c_str(), std::string(16, '-').c_str(), std::string(28, '-').c_str());

	while (drivlist.next())
	{
		const game_driver &driver = drivlist.driver();
		const std::shared_ptr<machine_config> config = drivlist.config();
		// Puts the system name on its first slot only. Still true after the loop, it means no slot
		// was printed, so the system gets a "(none)" row.
		bool first = true;
		for (device_slot_interface &slot : slot_interface_enumerator(config->root_device()))
		{
			if (slot.fixed())
				continue;
			std::vector<const device_slot_interface::slot_option *> options;
			for (const auto &entry : slot.option_list())
				if (entry.second->selectable())
					options.push_back(entry.second.get());
			std::sort(options.begin(), options.end(),
					[] (const auto *a, const auto *b) { return std::strcmp(a->name(), b->name()) < 0; });

			// Adding 1 skips the leading colon of the tag. Two 16-character columns with a blank
			// after each make 34, the indent used below for further options.
			std::printf("%-16s %-16s ", first ? driver.name : "", slot.device().tag() + 1);
			if (options.empty())
			{
				std::printf("%-16s %s\n", "[none]", "No options available");
			}
			else
			{
				bool first_option = true;
				for (const device_slot_interface::slot_option *option : options)
				{
					const char *const fullname = option->devtype().fullname() ? option->devtype().fullname() : "";
					if (first_option)
						std::printf("%-16s %s\n", option->name(), fullname);
					else
						std::printf("%-34s%-16s %s\n", "", option->name(), fullname);
					first_option = false;
				}
			}
			std::printf("\n");
			first = false;
		}
		if (first)
			std::printf("%-16s (none)\n", driver.name);
	}
	std::fflush(stdout);
}

void cli_frontend::listmedia(const args_type &args)
{
	driver_enumerator drivlist(m_options, first_argument(args));
	require_match(drivlist, first_argument(args));
	std::printf("%-16s %-16s %-10s %s\n", "SYSTEM", "MEDIA NAME", "(brief)", "IMAGE FILE EXTENSIONS SUPPORTED");
	std::printf("%s %s-%s %s\n", std::string(16, '-').c_str(), std::string(16, '-').c_str(), std::string(10, '-').c_str(), std::string(31, '-').c_str());

	while (drivlist.next())
	{
		const game_driver &driver = drivlist.driver();
		const std::shared_ptr<machine_config> config = drivlist.config();
		bool printed = false;
		for (device_image_interface &image : image_interface_enumerator(config->root_device()))
		{
			if (!image.user_loadable())
				continue;
			// The brackets are added first so that the padding falls outside them.
			const std::string brief = util::string_format("(%s)", image.brief_instance_name());
			std::printf("%-16s %-16s %-10s ", driver.name, image.instance_name().c_str(), brief.c_str());
			const std::string_view extensions = image.file_extensions() ? image.file_extensions() : "";
			// Prints one piece per pass: "bin,cue" gives ".bin" and ".cue", each padded to six
			// characters. The last piece has no comma after it, which ends the loop.
			for (std::size_t start = 0; ; )
			{
				const std::size_t comma = extensions.find(',', start);
				const std::string piece(extensions.substr(start, (comma == std::string_view::npos) ? std::string_view::npos : comma - start));
				std::printf(".%-5s", piece.c_str());
				if (comma == std::string_view::npos)
					break;
				start = comma + 1;
			}
			std::printf("\n");
			printed = true;
		}
		if (!printed)
			std::printf("%-16s (none)\n", driver.name);
	}
	std::fflush(stdout);
}
