/*
 * Compares the ROM and disk images that a system, a device or a software item defines with the
 * files that can be opened, and reduces the outcome to one summary. An audit first empties
 * m_records, then adds a record per image through audit_one_rom or audit_one_disk, which open the
 * file and let compute_status classify it. A system audit also weighs its images against those of
 * its ancestors, so that a clone is not taken as present just because its parent's files are
 * there. The device and software audits share audit_definitions, which has no such step. summarize
 * works on the records the last audit left, so it has to follow one.
 */
#include "frontend/audit.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "emu/media/romload.h"
#include "emu/media/softlist.h"
#include "emu/media/softlist_dev.h"
#include "util/disc/chd.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

using type_record = emu::detail::device_type_impl_base;

// one image of an ancestor's definitions
struct ancestor_entry
{
	// The address doubles as the generation's identity: the entries of one ancestor lie next to
	// each other, and later code compares this pointer to find where a generation ends.
	const type_record *type;
	std::string name;
	util::hash_collection hashes;
	std::uint64_t length;
};

bool no_dump(const util::hash_collection &hashes)
{
	return hashes.flag(util::hash_collection::FLAG_NO_DUMP);
}

bool optional(const rom_entry &rom)
{
	return rom.get_flags() & ROM_OPTIONAL;
}

bool disk_region(const rom_entry &region)
{
	return region.get_flags() & ROMREGION_DATATYPEDISK;
}

// the images of the system's ancestors, nearest first
std::vector<ancestor_entry> collect_ancestors(const game_driver &system)
{
	std::vector<ancestor_entry> result;
	// Starting with the system's own index ends the loop if the parent chain leads back to it; the
	// insert in the loop condition does the same for any other repeat.
	std::set<int> seen{ driver_list::find(system.name) };
	for (int parent = driver_list::find(system.parent); parent >= 0 && seen.insert(parent).second; )
	{
		const game_driver &ancestor = driver_list::driver(std::size_t(parent));
		// Rebuilt for each ancestor and gone at the end of the pass, so names and hashes are
		// copied into the result instead of being pointed to.
		const std::vector<rom_entry> entries = rom_build_entries(ancestor.rom);
		for (const rom_entry *region = rom_first_region(entries.data()); region; region = rom_next_region(region))
			for (const rom_entry *rom = rom_first_file(region); rom; rom = rom_next_file(rom))
				result.push_back({ &ancestor.type, rom->name(), util::hash_collection(rom->hashdata()), rom_file_size(rom) });
		parent = driver_list::find(ancestor.parent);
	}
	return result;
}

// Drops the nearest generations while every dumped image of theirs is also
// in an older one.
void drop_redundant_generations(std::vector<ancestor_entry> &ancestors)
{
	// With image A in the parent and A and B in the grandparent, the parent is dropped and the
	// grandparent stays. The grandparent is then at the front, which find_matching_type takes as
	// the nearest generation.
	while (!ancestors.empty())
	{
		const type_record *const generation = ancestors.front().type;
		const auto run_end = std::find_if(ancestors.begin(), ancestors.end(),
				[generation] (const ancestor_entry &e) { return e.type != generation; });
		// For the oldest generation the older range is empty, so it is redundant only if it has
		// nothing but undumped images. The vector then ends up empty, which later code has to
		// allow for.
		const bool redundant = std::all_of(ancestors.begin(), run_end, [&] (const ancestor_entry &e)
		{
			return no_dump(e.hashes) || std::any_of(run_end, ancestors.end(),
					[&e] (const ancestor_entry &older) { return older.length == e.length && older.hashes == e.hashes; });
		});
		if (!redundant)
			break;
		ancestors.erase(ancestors.begin(), run_end);
	}
}

// The type whose definitions share an image of the root device, oldest
// generation first.
const type_record *find_shared_type(const std::vector<ancestor_entry> &ancestors, const rom_entry &rom)
{
	const util::hash_collection hashes(rom.hashdata());
	const std::uint64_t length = rom_file_size(&rom);
	if (!no_dump(hashes))
	{
		// The list is nearest first, so walking it backwards meets the oldest holder first. A
		// dumped image is matched by length and hashes alone; one renamed between generations
		// still counts as shared.
		for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
			if (it->length == length && it->hashes == hashes)
				return it->type;
		return nullptr;
	}
	// An undumped image has no hashes to go by, so length and name must do. An undumped entry wins
	// at once, even over an older dumped one; failing that, the oldest dumped entry with that name
	// is used.
	const ancestor_entry *same_name = nullptr;
	for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
	{
		if (it->length != length || it->name != rom.name())
			continue;
		if (no_dump(it->hashes))
			return it->type;
		if (!same_name)
			same_name = &*it;
	}
	return same_name ? same_name->type : nullptr;
}

// What the file found matches: a type (or none) and whether that is the
// nearest generation.
std::pair<const type_record *, bool> find_matching_type(const device_t &device, const std::vector<ancestor_entry> &ancestors,
		const media_auditor::audit_record &record)
{
	bool own_bad = false;
	// The root device's own definitions are not searched, so for it a null type means that no
	// ancestor has the file. audit_media then counts even a file with wrong contents as found.
	if (device.owner())
	{
		for (const rom_entry *region = rom_first_region(device); region; region = rom_next_region(region))
		{
			for (const rom_entry *rom = rom_first_file(region); rom; rom = rom_next_file(rom))
			{
				if (rom_file_size(rom) != record.actual_length())
					continue;
				const util::hash_collection hashes(rom->hashdata());
				if (hashes == record.actual_hashes())
					return { &device.type(), ancestors.empty() };
				// Only remembered, because a hash match further on, here or in an ancestor, is
				// stronger evidence than a name.
				if (no_dump(hashes) && rom->name() == record.name())
					own_bad = true;
			}
		}
	}

	const ancestor_entry *nearest_bad = nullptr;
	for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
	{
		if (it->length != record.actual_length())
			continue;
		// This is the oldest holder, so the flag is true only if no older generation than the
		// nearest has the image too.
		if (it->hashes == record.actual_hashes())
			return { it->type, it->type == ancestors.front().type };
		// Overwritten on each hit, so the walk from the oldest leaves the nearest entry, unlike
		// the hash match above.
		if (no_dump(it->hashes) && it->name == record.name())
			nearest_bad = &*it;
	}
	if (nearest_bad)
		return { nearest_bad->type, nearest_bad->type == ancestors.front().type };
	if (own_bad)
		return { &device.type(), ancestors.empty() };
	return { nullptr, false };
}

// a disk's SHA-1 from its header; none when that is all zeros
util::hash_collection disk_hashes(const chd_file &chd)
{
	util::hash_collection result;
	const util::sha1_t sha1 = chd.sha1();
	if (!(sha1 == util::sha1_t()))
		result.add_from_string(util::hash_collection::HASH_SHA1, sha1.as_string());
	return result;
}

} // anonymous namespace

// Fills in only the expected side; set_actual supplies what was found and compute_status the
// verdict.
media_auditor::audit_record::audit_record(const rom_entry &media, media_type type) :
	m_type(type),
	m_name(media.name()),
	m_explength(rom_file_size(&media)),
	m_exphashes(media.hashdata())
{
}

// The enumerator is kept by reference and must outlive the auditor. audit_media audits whichever
// driver it currently stands on.
media_auditor::media_auditor(const driver_enumerator &enumerator) :
	m_enumerator(enumerator)
{
}

// For a found image, set_actual must have run before this. Length is tested first, so even an
// undumped image is invalid at the wrong size: 4096 bytes expected and 2048 found gives
// FOUND_WRONG_LENGTH whatever the hashes say.
void media_auditor::compute_status(audit_record &record, const rom_entry &rom, bool found)
{
	using status = audit_record::audit_status;
	using substatus = audit_record::audit_substatus;
	const util::hash_collection &expected = record.expected_hashes();
	if (found)
	{
		if (record.expected_length() != record.actual_length())
			record.set_status(status::FOUND_INVALID, substatus::FOUND_WRONG_LENGTH);
		else if (no_dump(expected))
			record.set_status(status::GOOD, substatus::FOUND_NODUMP);
		else if (expected == record.actual_hashes())
			record.set_status(status::GOOD, expected.flag(util::hash_collection::FLAG_BAD_DUMP) ? substatus::GOOD_NEEDS_REDUMP : substatus::GOOD);
		else
			record.set_status(status::FOUND_INVALID, substatus::FOUND_BAD_CHECKSUM);
	}
	else if (no_dump(expected))
	{
		record.set_status(status::NOT_FOUND, substatus::NOT_FOUND_NODUMP);
	}
	else if (optional(rom))
	{
		// Reached only for dumped images; one that is both undumped and optional is reported as
		// undumped.
		record.set_status(status::NOT_FOUND, substatus::NOT_FOUND_OPTIONAL);
	}
	else
	{
		record.set_status(status::NOT_FOUND, substatus::NOT_FOUND);
	}
}

media_auditor::summary media_auditor::summarize_records(const std::vector<audit_record> &records)
{
	if (records.empty())
		return NONE_NEEDED;
	summary result = CORRECT;
	for (const audit_record &record : records)
	{
		summary contribution;
		switch (record.substatus())
		{
		case audit_record::audit_substatus::GOOD:
			contribution = CORRECT;
			break;
		case audit_record::audit_substatus::GOOD_NEEDS_REDUMP:
		case audit_record::audit_substatus::FOUND_NODUMP:
		case audit_record::audit_substatus::NOT_FOUND_NODUMP:
		case audit_record::audit_substatus::NOT_FOUND_OPTIONAL:
			contribution = BEST_AVAILABLE;
			break;
		// A bad checksum, a wrong length, a plain NOT_FOUND and a record that was never classified
		// all end up here.
		default:
			contribution = INCORRECT;
			break;
		}
		// Relies on the order of the summary values, CORRECT below BEST_AVAILABLE below INCORRECT,
		// so the worst image decides: GOOD, FOUND_NODUMP and NOT_FOUND together give INCORRECT.
		result = std::max(result, contribution);
	}
	return result;
}

media_auditor::audit_record &media_auditor::audit_one_rom(const std::vector<std::string> &searchpath, const rom_entry &rom)
{
	// The reference points into m_records and may dangle after the next emplace_back, so callers
	// must finish with it before auditing another image.
	audit_record &record = m_records.emplace_back(rom, media_type::ROM);

	// archives are looked for no higher than the rompath folders
	const char *const rompath = m_enumerator.options().value("rompath");
	emu_file file(std::string(rompath ? rompath : ""), searchpath, OPEN_FLAG_READ | OPEN_FLAG_NO_PRELOAD);
	file.set_restrict_to_media_path(1);

	std::uint32_t crc = 0;
	// crc is meaningful only when this returns true; otherwise the file is opened by name alone
	// rather than with the initial 0.
	const bool has_crc = record.expected_hashes().crc(crc);
	const std::error_condition err = has_crc ? file.open(rom.name(), crc) : file.open(rom.name());
	if (!err)
	{
		const std::uint64_t length = file.size();
		record.set_actual(file.hashes(m_validation), length);
	}

	// an empty file counts as none
	compute_status(record, rom, record.actual_length() != 0);
	return record;
}

media_auditor::audit_record &media_auditor::audit_one_disk(const rom_entry &rom, const device_t &device)
{
	audit_record &record = m_records.emplace_back(rom, media_type::DISK);
	chd_file chd;
	// The call returns an error that tests false on success, hence the negation. A disk that opens
	// counts as found even if its header yields no hash; compute_status then judges the contents.
	const bool opened = !rom_load_manager::open_disk_image(m_enumerator.options(), device, &rom, chd);
	if (opened)
		record.set_actual(disk_hashes(chd));
	compute_status(record, rom, opened);
	return record;
}

media_auditor::audit_record &media_auditor::audit_one_disk(const rom_entry &rom, software_list_device &list, const software_info &item)
{
	audit_record &record = m_records.emplace_back(rom, media_type::DISK);
	chd_file chd;
	const bool opened = !rom_load_manager::open_disk_image(m_enumerator.options(), list, item, &rom, chd);
	if (opened)
		record.set_actual(disk_hashes(chd));
	compute_status(record, rom, opened);
	return record;
}

media_auditor::summary media_auditor::audit_media(const char *validation)
{
	m_records.clear();
	m_validation = validation ? validation : "";

	const game_driver &system = m_enumerator.driver();
	std::vector<ancestor_entry> ancestors = collect_ancestors(system);
	drop_redundant_generations(ancestors);

	// The shared_ pair counts the images that an ancestor or a subdevice also defines.
	// parent_found counts found files that match the nearest remaining generation or, with no
	// ancestors left, a subdevice's own definitions.
	std::size_t found = 0, required = 0, shared_found = 0, shared_required = 0, parent_found = 0;
	// Holding the pointer keeps the configuration, and with it the devices being walked, alive
	// through the loop.
	const std::shared_ptr<machine_config> config = m_enumerator.config();
	for (device_t &device : device_enumerator(config->root_device()))
	{
		std::vector<std::string> searchpath;
		bool first = true;
		for (const rom_entry *region = rom_first_region(device); region; region = rom_next_region(region))
		{
			for (const rom_entry *rom = rom_first_file(region); rom; rom = rom_next_file(rom))
			{
				if (first)
				{
					searchpath = device.searchpath();
					first = false;
				}

				// A subdevice's images are always put down to its own type; only the root device's
				// are looked up among the ancestors.
				const type_record *const shared = device.owner() ? &device.type() : find_shared_type(ancestors, *rom);
				const util::hash_collection hashes(rom->hashdata());
				if (!no_dump(hashes) && !optional(*rom))
				{
					required++;
					if (shared)
						shared_required++;
				}

				audit_record &record = disk_region(*region) ? audit_one_disk(*rom, device) : audit_one_rom(searchpath, *rom);

				if (record.status() == audit_record::audit_status::GOOD || record.status() == audit_record::audit_status::FOUND_INVALID)
				{
					const auto [matching, nearest] = find_matching_type(device, ancestors, record);
					// A file with wrong contents that matches another definition is not counted:
					// if the clone's a.bin holds the parent's data, it shows only that the parent
					// is there. One that matches nothing counts as a bad copy of the system's own.
					if (record.status() == audit_record::audit_status::GOOD || !matching)
					{
						found++;
						if (shared)
							shared_found++;
						if (nearest)
							parent_found++;
					}
				}
				record.set_shared_device(shared);
			}
		}
	}

	// only what the ancestors have is there: the set itself is missing
	if (found == shared_found && required > 0 && !(required == shared_required && parent_found != 0))
	{
		// Say 3 of 5 required images are shared. With just those found, both counts are 3 and the
		// set is missing; one more of its own makes them 4 and 3, and the records are summarized.
		// If all 5 are shared, no file could set the system apart, so one match with the nearest
		// generation is enough.
		m_records.clear();
		return NOTFOUND;
	}
	return summarize_records(m_records);
}

media_auditor::summary media_auditor::audit_device(device_t &device, const char *validation)
{
	m_records.clear();
	m_validation = validation ? validation : "";
	// A device without regions gives a null pointer here, which ends the region loop at once. The
	// lambda's explicit return type matters: a deduced one would be a copy, which cannot bind to
	// the reference that audit_definitions expects.
	return audit_definitions({ rom_first_region(device) },
			[this, &device] (const rom_entry &rom) -> audit_record & { return audit_one_disk(rom, device); },
			[&device] { return device.searchpath(); });
}

media_auditor::summary media_auditor::audit_software(software_list_device &list, const software_info &item, const char *validation)
{
	m_records.clear();
	m_validation = validation ? validation : "";
	std::vector<const rom_entry *> parts;
	// Parts without definitions are left out, as there is no first entry to read through their
	// data pointer.
	for (const software_part &part : item.parts())
		if (!part.romdata().empty())
			parts.push_back(rom_first_region(part.romdata().data()));
	return audit_definitions(parts,
			[this, &list, &item] (const rom_entry &rom) -> audit_record & { return audit_one_disk(rom, list, item); },
			[&list, &item] { return rom_load_manager::get_software_searchpath(list, item); });
}

media_auditor::summary media_auditor::audit_definitions(const std::vector<const rom_entry *> &regions,
		const std::function<audit_record &(const rom_entry &)> &disk, const std::function<std::vector<std::string> ()> &searchpath)
{
	std::size_t found = 0, required = 0;
	std::vector<std::string> folders;
	bool first = true;
	for (const rom_entry *first_region : regions)
	{
		for (const rom_entry *region = first_region; region; region = rom_next_region(region))
		{
			for (const rom_entry *rom = rom_first_file(region); rom; rom = rom_next_file(rom))
			{
				if (!no_dump(util::hash_collection(rom->hashdata())) && !optional(*rom))
					required++;
				const audit_record *record;
				if (disk_region(*region))
				{
					record = &disk(*rom);
				}
				else
				{
					// fetched once, on the first ROM
					if (first)
					{
						// The folders serve all the parts. The separate flag keeps an empty list
						// from being fetched again for each ROM.
						folders = searchpath();
						first = false;
					}
					record = &audit_one_rom(folders, *rom);
				}
				// A wrong length or checksum still counts as found, so one damaged file leads to
				// INCORRECT rather than NOTFOUND.
				if (record->status() != audit_record::audit_status::NOT_FOUND)
					found++;
			}
		}
	}

	// nothing of what is needed: not there at all
	if (found == 0 && required > 0)
	{
		// With the records gone, a later summarize returns NONE_NEEDED, so only this return value
		// tells the caller that the set is missing. The same goes for audit_media.
		m_records.clear();
		return NOTFOUND;
	}
	return summarize_records(m_records);
}

media_auditor::summary media_auditor::summarize(const char *name, std::ostream *output) const
{
	// A null output gives just the summary, and a null name drops the prefix. A typical line is
	// "a.bin (4096 bytes) - NOT FOUND".
	if (m_records.empty())
		return NONE_NEEDED;

	if (output)
	{
		using substatus = audit_record::audit_substatus;
		for (const audit_record &record : m_records)
		{
			if (record.substatus() == substatus::GOOD)
				continue;
			if (name)
				util::stream_format(*output, "%-12s: %s", name, record.name());
			else
				util::stream_format(*output, "%s", record.name());
			if (record.expected_length())
				util::stream_format(*output, " (%d bytes)", record.expected_length());
			*output << " - ";

			switch (record.substatus())
			{
			case substatus::GOOD_NEEDS_REDUMP:
				*output << "NEEDS REDUMP\n";
				break;
			case substatus::FOUND_NODUMP:
				*output << "NO GOOD DUMP KNOWN\n";
				break;
			case substatus::FOUND_BAD_CHECKSUM:
				util::stream_format(*output, "INCORRECT CHECKSUM:\nEXPECTED: %s\n   FOUND: %s\n",
						record.expected_hashes().macro_string(), record.actual_hashes().macro_string());
				break;
			case substatus::FOUND_WRONG_LENGTH:
				util::stream_format(*output, "INCORRECT LENGTH: %d bytes\n", record.actual_length());
				break;
			case substatus::NOT_FOUND:
				// The short name tells the reader which ancestor or device the missing image is
				// shared with.
				if (record.shared_device())
					util::stream_format(*output, "NOT FOUND (%s)\n", record.shared_device()->shortname());
				else
					*output << "NOT FOUND\n";
				break;
			case substatus::NOT_FOUND_NODUMP:
				*output << "NOT FOUND - NO GOOD DUMP KNOWN\n";
				break;
			case substatus::NOT_FOUND_OPTIONAL:
				*output << "NOT FOUND BUT OPTIONAL\n";
				break;
			default:
				break;
			}
		}
	}
	return summarize_records(m_records);
}
