// Test systems behind the system list's source interface.
#include "system_table.h"

#include "emu/machine/device.h"
#include "emu/machine/driver_device.h"
#include "emu/media/romentry.h"
#include "util/corestr.h"

#include "support/scoped_device_types.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>

namespace sltest {

namespace {

// Turns plain table entries into game_driver records held in memory, so the system list can be
// tested without the program's own drivers. The table_source constructor sorts the entries, stores
// their texts, registers a device type for each and records the driver addresses in that order.
// Lookups by name are binary searches over the same order, so sorting and searching must use the
// same comparison. A second source wraps another and fails on a chosen record, and two helpers
// copy titles and names out of a built list.
constexpr tiny_rom_entry ROM_WITH_DISK[] = {
	{ "maincpu", { nullptr }, 0, 0x1000, ROMENTRYTYPE_REGION },
	{ "main.rom", { "R12345678" }, 0, 0x1000, ROMENTRYTYPE_ROM },
	{ "cd", { nullptr }, 0, 1, ROMENTRYTYPE_REGION | ROMREGION_DATATYPEDISK },
	{ "disc", { "" }, 0, 0, ROMENTRYTYPE_ROM },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END }
};

constexpr tiny_rom_entry ROM_WITHOUT_DISK[] = {
	{ "maincpu", { nullptr }, 0, 0x1000, ROMENTRYTYPE_REGION },
	{ "main.rom", { "R12345678" }, 0, 0x1000, ROMENTRYTYPE_ROM },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END }
};

// Stands in for a null ROM pointer in an entry, so a driver still has a table whose first row is
// the end marker.
constexpr tiny_rom_entry ROM_EMPTY[] = {
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END }
};

} // anonymous namespace

// The systems' device types are registered while the table lives.
struct table_source::storage
{
	// Deques, because growing one at the end leaves its elements where they are: the pointers from
	// keep() and the driver addresses stay valid. In a vector, short strings would move along with
	// their characters. The texts come first so that they are destroyed last, after the types and
	// drivers made from them.
	std::deque<std::string> texts;
	testsupport::scoped_device_types<> types;
	std::deque<game_driver> drivers;

	const char *keep(const std::string &text)
	{
		texts.emplace_back(text);
		return texts.back().c_str();
	}
};

table_source::table_source(std::vector<table_entry> entries) : m_storage(std::make_unique<storage>())
{
	// Ignores case, as find() does. Entries with equal names keep the order they were given in.
	std::stable_sort(entries.begin(), entries.end(),
			[] (const table_entry &a, const table_entry &b) { return core_stricmp(a.name, b.name) < 0; });
	for (const table_entry &e : entries)
	{
		const char *const name = m_storage->keep(e.name);
		// a bare root device, so that a chosen system builds a configuration
		const auto &type = m_storage->types.add(&emu::detail::create_driver<driver_device>, typeid(table_source), name,
				m_storage->keep(e.title), "tests/frontend/ui", device_feature::type(0), device_feature::type(0));
		game_driver &driver = m_storage->drivers.emplace_back(game_driver{
				type, m_storage->keep(e.parent), m_storage->keep(e.year), m_storage->keep(e.maker),
				nullptr, nullptr, nullptr, e.rom ? e.rom : ROM_EMPTY, nullptr, nullptr, e.flags, { } });
		// The braces above zero the rest of the record, so stopping one short of the array's end
		// leaves a terminator even when the name is too long and gets cut.
		std::strncpy(driver.name, name, sizeof(driver.name) - 1);
		m_drivers.push_back(&driver);
	}
}

// Defined here because destroying the unique_ptr needs the complete storage type, which the header
// only declares.
table_source::~table_source() = default;

int table_source::find(const char *name) const
{
	const auto found = std::lower_bound(m_drivers.begin(), m_drivers.end(), name,
			[] (const game_driver *d, const char *n) { return core_stricmp(d->name, n) < 0; });
	// lower_bound gives the first name not less than the one sought, which need not match. In
	// test_entries(), "parentb" lands on "parentc1" and gives -1.
	if (found != m_drivers.end() && !core_stricmp((*found)->name, name))
		return int(found - m_drivers.begin());
	return -1;
}

std::vector<table_entry> test_entries()
{
	return {
		{ "___empty", "0", "No Driver Loaded", "VORN", "2007", 0x2008, nullptr },
		{ "acmebios", "0", "Acme BIOS", "Acme (licensed)", "1990", 0x10 | 0x200, ROM_WITHOUT_DISK },
		{ "biosgame", "acmebios", "Bios Game", "Acme", "1991", 0x10 | 0x80, ROM_WITHOUT_DISK },
		{ "chdgame", "0", "Chd Game", "Foo(Bar)", "1993", 0x10 | 0x40, ROM_WITH_DISK },
		{ "orphan", "nosuch", "Orphan Game", "(none)", "1991", 0x10, nullptr },
		{ "pacl", "parent", "Gamma Clone", "Acme", "1992", 0x10, nullptr },
		{ "parent", "0", "Zeta Parent", "Acme", "1992", 0x10, ROM_WITHOUT_DISK },
		{ "parentc1", "parent", "Alpha Clone", "Acme", "1992", 0x10, ROM_WITHOUT_DISK },
		{ "parentc2", "parent", "Beta Clone", "Acme", "1993", 0x10, ROM_WITHOUT_DISK },
		{ "twina", "0", "Twin Game", "Acme", "1991", 0x10, nullptr },
		{ "twinb", "0", "Twin Game", "Acme", "1991", 0x10, nullptr },
	};
}

const game_driver &throwing_source::record_at(std::size_t index) const
{
	// count() and find() still forward to the inner source, so the failure appears when the record
	// itself is read.
	if (index == m_bad)
		throw std::runtime_error("record unreadable");
	return m_inner.record_at(index);
}

std::vector<std::string> sorted_titles(const ui::system_list &list)
{
	std::vector<std::string> result;
	for (const ui_system_info &info : list.sorted())
		result.push_back(info.title);
	return result;
}

std::vector<std::string> sorted_names(const ui::system_list &list)
{
	std::vector<std::string> result;
	for (const ui_system_info &info : list.sorted())
		result.push_back(info.driver->name);
	return result;
}

} // namespace sltest
