/*
 * Builds the text of the information file that describes this core to a host, including the ROM
 * files the started system needs. The ROM table of that system is the single source:
 * core_firmware_files walks it once the default BIOS is known and returns one record per named ROM
 * row, in table order. core_info_text then prints fixed keys, numbered firmware keys and a summary
 * note from those records. Nothing is kept between calls, so each call reads the driver table
 * afresh.
 */
#include "host/plugin/core_info.h"

#include "emu/machine/system_list.h"
#include "emu/media/romentry.h"
#include "host/plugin/host_options.h"
#include "host/services/app_info.h"
#include "util/hash_collection.h"
#include "util/text/strformat.h"

#include <cstring>

const char core_valid_extensions[] = "chd|iso|cue|nrg|m3u";
const char core_library_file[] = "kiro_cdi_vazaziza.so";
const char core_info_file[] = "kiro_cdi_vazaziza.info";

namespace {

// the system every content load starts (the argument list names it)
constexpr char started_system[] = "cdimono1";

// The tag must not be null, as it goes straight to strcmp. Only "maincpu" uses the BIOS name;
// without one the result is "Main BIOS".
std::string region_description(const char *tag, const char *bios)
{
	if (!std::strcmp(tag, "maincpu"))
		return std::string(bios ? bios : "Main") + " BIOS";
	if (!std::strcmp(tag, "servo"))
		return "Servo controller (68HC705C8A)";
	if (!std::strcmp(tag, "slave"))
		return "Slave controller (68HC705C8A)";
	if (!std::strcmp(tag, "dvc"))
		return "Digital video cartridge ROM";
	return std::string("ROM of region ") + tag;
}

std::string checksum_text(const char *hashdata)
{
	// A row without hash data becomes an empty collection, which gives an empty text. With both
	// sums the form is "CRC-32 0012abcd, SHA-1 ...", the CRC padded to eight digits.
	const util::hash_collection hashes(hashdata ? hashdata : "");
	std::string text;
	std::uint32_t crc;
	if (hashes.crc(crc))
		text = util::string_format("CRC-32 %08x", crc);
	if (hashes.has_sha1())
		text += (text.empty() ? "" : ", ") + std::string("SHA-1 ") + hashes.sha1().as_string();
	return text;
}

std::uint32_t bios_number(const tiny_rom_entry &row)
{
	// Zero means the row is tied to no particular BIOS.
	return (row.flags & ROM_BIOSFLAGSMASK) >> ROM_BIOSFLAGSSHIFT;
}

// the BIOS choice a start without -bios takes: the one the table names as
// default, else its first
std::uint32_t default_bios(const tiny_rom_entry *rows)
{
	const char *named = nullptr;
	std::uint32_t first = 0;
	for (const tiny_rom_entry *row = rows; row && (row->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++row)
	{
		const std::uint32_t type = row->flags & ROMENTRY_TYPEMASK;
		if (type == ROMENTRYTYPE_DEFAULT_BIOS && !named)
			named = row->name;
		else if (type == ROMENTRYTYPE_SYSTEM_BIOS && !first)
			first = bios_number(*row);
	}
	// The default row gives a name, not a number, so a second pass looks it up. A name that
	// matches no BIOS row falls through to the first number, and a table without BIOS rows gives
	// 0.
	if (named)
		for (const tiny_rom_entry *row = rows; (row->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++row)
			if ((row->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_SYSTEM_BIOS && row->name && !std::strcmp(row->name, named))
				return bios_number(*row);
	return first;
}

} // namespace

std::vector<core_firmware> core_firmware_files()
{
	std::vector<core_firmware> files;
	const int index = driver_list::find(started_system);
	if (index < 0)
		return files;
	const char *region = "";
	const char *bios = nullptr;
	const std::uint32_t chosen = default_bios(driver_list::driver(std::size_t(index)).rom);
	// Row order matters: a ROM row takes its description from the nearest region and BIOS rows
	// above it.
	for (const tiny_rom_entry *row = driver_list::driver(std::size_t(index)).rom; row; ++row)
	{
		const std::uint32_t type = row->flags & ROMENTRY_TYPEMASK;
		if (type == ROMENTRYTYPE_END)
			break;
		if (type == ROMENTRYTYPE_REGION)
		{
			region = row->name;
			// A BIOS name must not carry over into the next region.
			bios = nullptr;
		}
		else if (type == ROMENTRYTYPE_SYSTEM_BIOS)
			bios = row->hashdata;
		else if (type == ROMENTRYTYPE_ROM && row->name)
		{
			core_firmware file;
			file.name = row->name;
			file.path = std::string(core) + "/bios/" + started_system + "/" + row->name;
			file.description = region_description(region, bios);
			// a user needs only the files of the BIOS in use
			const std::uint32_t number = bios_number(*row);
			// With BIOS 1 chosen, a file of BIOS 2 is optional, while one of BIOS 1 or of number 0
			// is required unless its own flag says otherwise.
			file.optional = (row->flags & ROM_OPTIONAL) != 0 || (number != 0 && number != chosen);
			file.checksums = checksum_text(row->hashdata);
			files.push_back(std::move(file));
		}
	}
	return files;
}

std::string core_info_text()
{
	const int index = driver_list::find(started_system);
	const game_driver *system = index < 0 ? nullptr : &driver_list::driver(std::size_t(index));
	const std::string maker = system ? system->manufacturer : "Philips";
	// Values are written unescaped, so they must hold no double quote.
	auto line = [] (std::string &out, const std::string &key, const std::string &value) {
		out += key + " = \"" + value + "\"\n";
	};

	std::string out = "# Information for vazaziza hosts; the build writes it beside " + std::string(core_library_file) + "\n";
	line(out, "display_name", maker + " - CD-i (KIRO_CDI)");
	line(out, "authors", "kiro_cdi developers");
	line(out, "supported_extensions", core_valid_extensions);
	line(out, "corename", "KIRO_CDI");
	line(out, "categories", "Emulator");
	line(out, "display_version", bare_build_version);
	line(out, "manufacturer", maker);
	line(out, "systemname", "CD-i");
	line(out, "systemid", "cdi");
	line(out, "database", "Philips - CD-i");
	line(out, "supports_no_game", "false");
	line(out, "savestate", "true");
	line(out, "savestate_features", "deterministic");
	line(out, "needs_fullpath", "true");

	const std::vector<core_firmware> files = core_firmware_files();
	// The count is a bare number, so it bypasses the quoting helper. It comes from the same vector
	// as the keys below: three files give firmware0 to firmware2.
	out += util::string_format("firmware_count = %u\n", unsigned(files.size()));
	std::string notes;
	for (std::size_t n = 0; n < files.size(); ++n)
	{
		const core_firmware &file = files[n];
		line(out, util::string_format("firmware%u_desc", unsigned(n)), file.name + " (" + file.description + ")");
		line(out, util::string_format("firmware%u_path", unsigned(n)), file.path);
		line(out, util::string_format("firmware%u_opt", unsigned(n)), file.optional ? "true" : "false");
		// Entries are joined by "|" with none in front of the first; "(!)" marks a required file.
		notes += (notes.empty() ? "" : "|") + std::string(file.optional ? "(optional) " : "(!) ") + file.name + " ("
				+ file.checksums + ")";
	}
	line(out, "notes", notes);
	line(out, "description", "A Philips CD-i player. Put the BIOS files into kiro_cdi/bios/cdimono1/ of the system folder.");
	return out;
}
