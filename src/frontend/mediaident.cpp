/*
 * Turns files, folders, archive members or memory blocks into a list of names with hashes,
 * compares them with the known ROM definitions and prints what matched. The public calls differ in
 * how they fill that list; after that they share match_hashes and print_results, in that order.
 * Matching goes through the systems and their software lists first and then through the remaining
 * device types, adding its findings to the list entries. The totals are members that are not
 * reset, so they add up over several calls on one object.
 */
#include "frontend/mediaident.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/media/romload.h"
#include "emu/media/softlist.h"
#include "emu/media/softlist_dev.h"
#include "frontend/infoxml.h"
#include "frontend/tmpdevice.h"
#include "host/services/osdcore.h"
#include "host/services/osd_file.h"
#include "util/archive/archive.h"
#include "util/disc/chd.h"
#include "util/files/core_file.h"
#include "util/jedparse.h"

#include <limits>
#include <memory>
#include <new>

// Serves as the base of the scratch configuration in which match_hashes examines device types.
extern const game_driver driver____empty;

namespace {

bool is_archive(std::string_view path)
{
	return util::core_filename_ends_with(path, ".7z") || util::core_filename_ends_with(path, ".zip");
}

std::string last_element(std::string_view name)
{
	return std::string(util::core_filename_extract_base(name, false));
}

// The packed form of a fuse map read as a text, or nothing.
bool jed_packed(util::random_read &text, std::vector<std::uint8_t> &packed)
{
	auto map = std::make_unique<jed_data>();
	if (jed_parse(text, *map) != JEDERR_NONE)
		return false;
	// The first call has no buffer and just returns the size needed; the second fills the buffer.
	// The result counts only if both sizes agree.
	packed.resize(jedbin_output(*map, nullptr, 0));
	return jedbin_output(*map, packed.data(), packed.size()) == packed.size();
}

util::hash_collection hash_of(const void *data, std::size_t length)
{
	util::hash_collection hashes;
	hashes.compute(data, length);
	return hashes;
}

} // anonymous namespace

// Appends instead of stopping at the first hit, because the same image can belong to several
// systems, devices or software items.
void media_identifier::file_info::match(const std::string &shortname, const std::string &fullname, const std::string &romname,
		const util::hash_collection &romhashes, bool bad, bool device)
{
	if (hashes == romhashes)
		matches.push_back({ shortname, fullname, romname, bad, device });
}

media_identifier::media_identifier(emu_options &options) :
	m_drivlist(options)
{
}

void media_identifier::identify(std::string_view path)
{
	std::vector<file_info> info;
	collect_files(info, path);
	match_hashes(info);
	print_results(info);
}

void media_identifier::identify_file(std::string_view path)
{
	std::vector<file_info> info;
	digest_file(info, path);
	match_hashes(info);
	print_results(info);
}

void media_identifier::identify_data(std::string_view name, const std::uint8_t *data, std::size_t length)
{
	std::vector<file_info> info;
	digest_data(info, name, data, length);
	match_hashes(info);
	print_results(info);
}

// A folder calls this again for its plain files, so archives inside it are opened too. Subfolders
// are not entered, which limits the recursion to one level.
void media_identifier::collect_files(std::vector<file_info> &info, std::string_view path)
{
	const std::string pathname(path);
	if (osd::directory::ptr folder = osd::directory::open(pathname))
	{
		// the names first: the listing's entries live only until the next read
		std::vector<std::string> files;
		while (const osd::directory::entry *entry = folder->read())
			if (entry->type == osd::directory::entry::entry_type::FILE)
				files.emplace_back(entry->name);
		folder.reset();
		for (const std::string &file : files)
			collect_files(info, pathname + "/" + file);
		return;
	}

	if (!is_archive(path))
	{
		digest_file(info, path);
		return;
	}

	util::archive_file::ptr archive;
	const std::error_condition err = util::core_filename_ends_with(path, ".7z")
			? util::archive_file::open_7z(pathname, archive)
			: util::archive_file::open_zip(pathname, archive);
	if (err || !archive)
	{
		osd_printf_error("%s: error opening archive\n", pathname);
	}
	else
	{
		std::vector<std::uint8_t> data;
		for (int found = archive->first_file(); found >= 0; found = archive->next_file())
		{
			const std::uint64_t length = archive->current_uncompressed_length();
			// Empty members and directories have nothing to hash and do not enter the totals.
			if (!length || archive->current_is_directory())
				continue;
			const std::string curfile = pathname + "/" + archive->current_name();
			// The length is passed to decompress as 32 bits, so a larger member would be cut short
			// by the conversion.
			if (length > std::numeric_limits<std::uint32_t>::max())
			{
				osd_printf_error("%s: file too large to decompress into memory\n", curfile);
				continue;
			}
			try
			{
				// the reader skips members whose length their compressed data could not fill
				data.resize(std::size_t(length));
			}
			catch (const std::bad_alloc &)
			{
				// Swapping with an empty vector gives the memory back, which clear() need not do.
				// The loop then goes on with the next member.
				std::vector<std::uint8_t>().swap(data);
				osd_printf_error("%s: error decompressing file\n", curfile);
				continue;
			}
			const std::error_condition ziperr = archive->decompress(data.data(), std::uint32_t(length));
			if (ziperr)
			{
				osd_printf_error("%s: error decompressing file (%s:%d %s)\n", curfile, ziperr.category().name(), ziperr.value(), ziperr.message());
				continue;
			}
			// An exception while hashing one member is reported here, so the members after it are
			// still examined.
			try
			{
				digest_data(info, curfile, data.data(), length);
			}
			catch (const std::exception &)
			{
				osd_printf_error("%s: error decompressing file\n", curfile);
			}
		}
	}
	archive.reset();
	util::archive_file::cache_clear();
}

void media_identifier::digest_file(std::vector<file_info> &info, std::string_view path)
{
	const std::string pathname(path);

	if (util::core_filename_ends_with(path, ".chd"))
	{
		// Counted before the open, so files that turn out not to be CHDs and writeable ones are in
		// the total as well.
		m_total++;
		chd_file chd;
		if (chd.open(pathname))
		{
			osd_printf_info("%-20s NOT A CHD\n", last_element(path));
			m_nonroms++;
		}
		else if (!chd.compressed())
		{
			// A writeable CHD is reported here and not added to the list, so no match is looked up
			// for it.
			osd_printf_info("%-20s is a writeable CHD\n", last_element(path));
		}
		else
		{
			file_info &file = info.emplace_back();
			file.name = pathname;
			// A CHD is identified by the SHA-1 it reports for itself, not by hashing the bytes of
			// the file.
			const util::sha1_t sha1 = chd.sha1();
			if (!(sha1 == util::sha1_t()))
				file.hashes.add_from_string(util::hash_collection::HASH_SHA1, sha1.as_string());
		}
		return;
	}

	if (util::core_filename_ends_with(path, ".jed"))
	{
		util::core_file::ptr file;
		std::vector<std::uint8_t> packed;
		// A fuse map is hashed in its packed binary form. If it cannot be opened or parsed,
		// control falls through and the file is hashed as plain bytes.
		if (!util::core_file::open(pathname, OPEN_FLAG_READ, file) && jed_packed(*file, packed))
		{
			info.push_back({ pathname, hash_of(packed.data(), packed.size()), { } });
			m_total++;
			return;
		}
	}

	util::core_file::ptr file;
	if (util::core_file::open(pathname, OPEN_FLAG_READ, file))
	{
		osd_printf_error("%s: error opening file\n", pathname);
		return;
	}
	std::uint64_t length;
	if (file->length(length))
	{
		osd_printf_error("%s: error getting file length\n", pathname);
		return;
	}

	util::hash_collection hashes;
	hashes.begin();
	std::uint8_t buffer[1024];
	// A file of 2500 bytes is read as 1024, 1024 and 452. A short read is fine, since the
	// remainder shrinks by what actually arrived.
	for (std::uint64_t remaining = length; remaining; )
	{
		std::size_t actual = 0;
		const std::size_t chunk = std::size_t(std::min<std::uint64_t>(remaining, sizeof(buffer)));
		// A read that delivers nothing counts as an error, as the loop would otherwise never end.
		// The file is then neither listed nor counted.
		if (file->read(buffer, chunk, actual) || !actual)
		{
			osd_printf_error("%s: error reading file\n", pathname);
			return;
		}
		hashes.buffer(buffer, actual);
		remaining -= actual;
	}
	hashes.end();
	info.push_back({ pathname, hashes, { } });
	m_total++;
}

// Handles data already in memory by the same rule as digest_file: the packed form for a readable
// fuse map, otherwise the raw bytes.
void media_identifier::digest_data(std::vector<file_info> &info, std::string_view name, const void *data, std::uint64_t length)
{
	std::vector<std::uint8_t> packed;
	if (util::core_filename_ends_with(name, ".jed"))
	{
		auto text = util::ram_read(data, std::size_t(length));
		if (text && jed_packed(*text, packed))
		{
			info.push_back({ std::string(name), hash_of(packed.data(), packed.size()), { } });
			m_total++;
			return;
		}
	}
	info.push_back({ std::string(name), hash_of(data, std::size_t(length)), { } });
	m_total++;
}

void media_identifier::match_definitions(std::vector<file_info> &info, const rom_entry *regions,
		const std::string &shortname, const std::string &fullname, bool device)
{
	for (const rom_entry *region = regions; region; region = rom_next_region(region))
	{
		for (const rom_entry *rom = rom_first_file(region); rom; rom = rom_next_file(rom))
		{
			const util::hash_collection romhashes(rom->hashdata());
			// An undumped ROM has no content to compare with. Bad dumps are still compared, and
			// the match is marked as bad.
			if (romhashes.flag(util::hash_collection::FLAG_NO_DUMP))
				continue;
			const bool bad = romhashes.flag(util::hash_collection::FLAG_BAD_DUMP);
			for (file_info &file : info)
				file.match(shortname, fullname, rom->name(), romhashes, bad, device);
		}
	}
}

void media_identifier::match_device(std::vector<file_info> &info, device_t &device, std::set<std::string> &listnames)
{
	// The root of a configuration has no owner, so systems are recorded as such and anything with
	// an owner as a device.
	match_definitions(info, rom_first_region(device), device.shortname(), device.name() ? device.name() : "", device.owner() != nullptr);

	for (software_list_device &list : software_list_device_enumerator(device))
	{
		// The set is shared by the whole search, so a list used by many systems is compared once
		// and gives no repeated matches.
		if (!listnames.insert(list.list_name()).second)
			continue;
		for (const software_info &item : list.get_info())
			for (const software_part &part : item.parts())
				if (!part.romdata().empty())
					match_definitions(info, rom_first_region(part.romdata().data()), list.list_name() + ":" + item.shortname(), item.longname(), false);
	}
}

void media_identifier::match_hashes(std::vector<file_info> &info)
{
	// With nothing to match, the costly walk over the systems and device types is skipped.
	if (info.empty())
		return;

	std::set<std::string> listnames;
	// Rewinds the enumerator, which an earlier identification has left at its end.
	m_drivlist.reset();
	while (m_drivlist.next())
		match_device(info, m_drivlist.config()->root_device(), listnames);

	machine_config config(driver____empty, m_drivlist.options());
	for (const emu::detail::device_type_impl_base &type : emu::detail::device_registrar())
	{
		// the systems were examined above
		if (info_xml_creator::is_system_type(type))
			continue;
		// The probe is destroyed at the end of each round, which removes its device and frees the
		// fixed tag for the next type.
		const temporary_device probe(config, type);
		match_device(info, probe.device(), listnames);
	}
}

void media_identifier::print_results(const std::vector<file_info> &info)
{
	for (const file_info &file : info)
	{
		osd_printf_info("%-20s ", last_element(file.name));
		if (file.matches.empty())
		{
			osd_printf_info("NO MATCH\n");
			continue;
		}
		// Counts files with at least one match, not the single matches printed below.
		m_matches++;
		bool first = true;
		for (const match_data &match : file.matches)
		{
			// Further matches of the same file get a blank name column of equal width, so the
			// results line up.
			if (!first)
				osd_printf_info("%-20s ", "");
			first = false;
			osd_printf_info("= %s%-20s  %-10s  %s%s\n", match.bad ? "(BAD) " : "", match.romname, match.shortname, match.fullname,
					match.device ? " (device)" : "");
		}
	}
}
