// Test systems and device types with ROM definitions of the tests' own
// bytes, added to the program's system table for the life of a fixture.
#ifndef KIRO_TESTS_FRONTEND_AUDIT_FIXTURE_H
#define KIRO_TESTS_FRONTEND_AUDIT_FIXTURE_H

#include "emu/machine/device.h"
#include "emu/machine/system_list.h"
#include "emu/media/romentry.h"

#include "support/scoped_device_types.h"
#include "util/archive/archive_test_writers.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class machine_config;

namespace audtest {

// the internal hash text of some bytes, with flags ("!" no dump, "^" bad dump)
std::string hashes_of(const std::string &data, const char *flags = "");

inline test::zip_member zip_entry(std::string name, const std::string &data)
{
	test::zip_member member;
	member.name = std::move(name);
	member.data.assign(data.begin(), data.end());
	return member;
}

// A definition table; each call adds a row, the table ends itself.
class rom_table
{
public:
	rom_table &region(const char *tag, std::uint32_t length, std::uint32_t flags = 0);
	rom_table &disk_region(const char *tag);
	rom_table &rom(const std::string &name, const std::string &hashes, std::uint32_t length, std::uint32_t flags = 0);
	// a file of these bytes, hashed
	rom_table &file(const std::string &name, const std::string &data, const char *flags = "", std::uint32_t romflags = 0);

	const tiny_rom_entry *entries() const;

private:
	std::shared_ptr<std::deque<std::string>> m_texts = std::make_shared<std::deque<std::string>>();
	std::vector<tiny_rom_entry> m_rows;
	mutable std::vector<tiny_rom_entry> m_ended;
};

// A device type whose definitions are the table, registered while the
// object lives.
class rom_device_type
{
public:
	rom_device_type(const char *shortname, const char *fullname, const rom_table &roms);
	~rom_device_type();
	rom_device_type(const rom_device_type &) = delete;
	rom_device_type &operator=(const rom_device_type &) = delete;

	const emu::detail::device_type_impl_base &type() const { return *m_type; }
	const tiny_rom_entry *entries() const { return m_roms.entries(); }

private:
	std::string m_shortname, m_fullname;
	rom_table m_roms;
	std::unique_ptr<emu::detail::device_type_impl_base> m_type;
};

struct system_entry
{
	explicit system_entry(std::string system, std::string parent_name = "0") : name(std::move(system)), parent(std::move(parent_name)) { }

	std::string name;
	std::string parent;
	rom_table roms;
	// adds the system's devices
	std::function<void (machine_config &config, device_t &root)> devices;
	std::string fullname;
};

// The program's systems and the entries, sorted, as the system table while
// the object lives; the entries' device types are registered as long.
class system_set
{
public:
	explicit system_set(std::vector<system_entry> entries);
	~system_set();
	system_set(const system_set &) = delete;
	system_set &operator=(const system_set &) = delete;

private:
	std::deque<system_entry> m_entries;
	testsupport::scoped_device_types<> m_types;
	std::deque<game_driver> m_systems;
	std::vector<const game_driver *> m_sorted;
	const game_driver *const *m_saved;
	std::size_t m_saved_count;
};

} // namespace audtest

#endif // KIRO_TESTS_FRONTEND_AUDIT_FIXTURE_H
