// Test systems and device types with ROM definitions of the tests' own
// bytes, added to the program's system table for the life of a fixture.
#ifndef KIRO_TESTS_FRONTEND_AUDIT_FIXTURE_H
#define KIRO_TESTS_FRONTEND_AUDIT_FIXTURE_H

#include "emu/machine/device.h"
#include "emu/machine/system_list.h"
#include "emu/media/romentry.h"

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

// A registered device type whose definitions are the table (kept for the
// process, as the registry keeps the type; a second call with the same name
// replaces the table).
const emu::detail::device_type_impl_base &rom_device_type(const char *shortname, const char *fullname, const rom_table &roms);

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
// the object lives.
class system_set
{
public:
	explicit system_set(std::vector<system_entry> entries);
	~system_set();
	system_set(const system_set &) = delete;
	system_set &operator=(const system_set &) = delete;

private:
	std::deque<game_driver> m_systems;
	std::vector<const game_driver *> m_sorted;
	const game_driver *const *m_saved;
	std::size_t m_saved_count;
};

} // namespace audtest

#endif // KIRO_TESTS_FRONTEND_AUDIT_FIXTURE_H
