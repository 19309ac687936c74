// Which systems have their media at hand: the available-systems file a
// complete media audit wrote, or else a quick look at the ROM folders.
#include "frontend/ui/selector/selgame.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/media/romentry.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/utils.h"
#include "host/services/osd_file.h"
#include "util/corestr.h"
#include "util/hash_collection.h"
#include "util/text/strformat.h"

#include <cstring>
#include <unordered_set>

namespace ui {

namespace {

constexpr std::uint32_t ROM_TYPE_MASK = 0x0f;

bool is_end(const tiny_rom_entry &row) { return (row.flags & ROM_TYPE_MASK) == ROMENTRYTYPE_END; }

// a ROM file row that must be there: not optional, and dumped
bool is_required(const tiny_rom_entry &row)
{
	return (row.flags & ROM_TYPE_MASK) == ROMENTRYTYPE_ROM && !(row.flags & ROM_OPTIONAL)
			&& !(row.hashdata && std::strchr(row.hashdata, '!'));
}

const tiny_rom_entry *first_required(const tiny_rom_entry *row)
{
	for (; row && !is_end(*row); ++row)
		if (is_required(*row))
			return row;
	return nullptr;
}

// whether the parent has a required ROM of that length and those hashes
bool parent_has(const tiny_rom_entry *parent, const tiny_rom_entry &rom)
{
	const util::hash_collection wanted(rom.hashdata ? rom.hashdata : "");
	for (const tiny_rom_entry *row = parent; row && !is_end(*row); ++row)
		if (is_required(*row) && row->length == rom.length && util::hash_collection(row->hashdata ? row->hashdata : "") == wanted)
			return true;
	return false;
}

} // anonymous namespace

bool read_available_systems(emu_file &file, std::unordered_set<std::string> &names)
{
	// gets stores up to its count without a terminator, so it gets one byte
	// less than the buffer and the last byte stays 0
	char rbuf[256];
	rbuf[sizeof(rbuf) - 1] = '\0';
	const int count = int(sizeof(rbuf) - 1);
	const std::string expected = util::string_format("%s%s", UI_VERSION_TAG, emulator_info::get_bare_build_version());
	file.gets(rbuf, count);
	if (!file.gets(rbuf, count))
		return false;
	chartrimcarriage(rbuf);
	if (expected != rbuf)
		return false;

	// a longer line arrives in pieces, each taken as a line
	while (file.gets(rbuf, count))
	{
		const std::string_view name = strtrimspace(rbuf);
		if (name.empty() || name[0] == '#')
			continue;
		if (name[0] == '[')
			break;
		names.emplace(name);
	}
	return true;
}

bool menu_select_game::load_available_machines()
{
	emu_file file(std::string(option_text(ui().options(), "ui_path")), OPEN_FLAG_READ);
	if (file.open(available_systems_file_name()))
		return false;

	std::unordered_set<std::string> available;
	if (!read_available_systems(file, available))
		return false;
	file.close();

	m_system_list.wait_available(system_list::READY_SORTED);
	for (ui_system_info &info : m_system_list.sorted())
		info.media_present = available.count(info.driver->name) != 0;
	return true;
}

void menu_select_game::build_available_list()
{
	const std::size_t total = driver_list::total();
	std::vector<bool> marked(total, false);

	file_enumerator path(std::string(option_text(machine().options(), "rompath")));
	for (const osd::directory::entry *dir = path.next(); dir; dir = path.next())
	{
		char name[50];
		std::size_t length = 0;
		for (const char *p = dir->name; *p && *p != '.' && length < sizeof(name) - 1; ++p)
		{
			const char c = *p;
			name[length++] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
		}
		name[length] = '\0';
		const int found = driver_list::find(name);
		if (found >= 0)
			marked[std::size_t(found)] = true;
	}

	if (!ui().options().bool_value("hide_romless"))
	{
		for (std::size_t x = 0; x < total; ++x)
		{
			const game_driver &driver = driver_list::driver(x);
			if (marked[x] || !std::strcmp(driver.name, "___empty"))
				continue;
			const tiny_rom_entry *const rom = first_required(driver.rom);
			if (!rom)
			{
				marked[x] = true; // needs no ROM file
				continue;
			}
			const int parent = driver_list::find(driver.parent);
			if (parent < 0 || !marked[std::size_t(parent)])
				continue;
			const tiny_rom_entry *const parent_rom = driver_list::driver(std::size_t(parent)).rom;
			if (parent_rom == driver.rom)
			{
				marked[x] = true;
				continue;
			}
			bool all = true;
			for (const tiny_rom_entry *row = rom; all && !is_end(*row); ++row)
				if (is_required(*row) && !parent_has(parent_rom, *row))
					all = false;
			if (all)
				marked[x] = true;
		}
	}

	m_system_list.wait_available(system_list::READY_SORTED);
	for (ui_system_info &info : m_system_list.sorted())
		info.media_present = info.driver_index >= 0 && std::size_t(info.driver_index) < total && marked[std::size_t(info.driver_index)];
}

} // namespace ui
