// Systems for the system list's tests, benchmark and fuzz target: a small
// fixed table with the shapes the list must handle, and tables made from
// entries, behind the list's source interface.
#ifndef KIRO_TESTS_FRONTEND_UI_SUPPORT_SYSTEM_TABLE_H
#define KIRO_TESTS_FRONTEND_UI_SUPPORT_SYSTEM_TABLE_H

#include "frontend/ui/selector/system_list.h"

#include "emu/machine/system_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct tiny_rom_entry;

namespace sltest {

struct table_entry
{
	std::string name;
	std::string parent = "0";
	std::string title;
	std::string maker = "Acme";
	std::string year = "1991";
	std::uint32_t flags = 0x10;
	const tiny_rom_entry *rom = nullptr; // null: a table without region rows
};

// The systems' device types are registered while the table lives.
class table_source : public ui::system_source
{
public:
	// sorted by short name here
	explicit table_source(std::vector<table_entry> entries);
	~table_source() override;

	std::size_t count() const override { return m_drivers.size(); }
	const game_driver &record_at(std::size_t index) const override { return *m_drivers[index]; }
	int find(const char *name) const override;

private:
	struct storage;
	std::unique_ptr<storage> m_storage;
	std::vector<const game_driver *> m_drivers;
};

// ___empty, a BIOS root with a clone, a parent with three clones (one
// sorting before it by short name), a clone
// whose parent is missing, a system whose disk region follows a ROM region,
// two systems of one title, makers with parentheses
std::vector<table_entry> test_entries();

// a source that throws when asked for one record
class throwing_source : public ui::system_source
{
public:
	throwing_source(const ui::system_source &inner, std::size_t bad) : m_inner(inner), m_bad(bad) { }
	std::size_t count() const override { return m_inner.count(); }
	const game_driver &record_at(std::size_t index) const override;
	int find(const char *name) const override { return m_inner.find(name); }

private:
	const ui::system_source &m_inner;
	std::size_t m_bad;
};

// the built-in titles of the sorted list, in order
std::vector<std::string> sorted_titles(const ui::system_list &list);
std::vector<std::string> sorted_names(const ui::system_list &list);

} // namespace sltest

#endif
