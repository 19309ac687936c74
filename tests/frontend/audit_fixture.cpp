/*
 * Turns bytes given by a test into ROM definition tables, and adds made-up systems and device
 * types to the program for as long as their objects live. Devices are created and configured
 * through free functions that receive no fixture object, so two static maps, keyed by the address
 * of a type, lead back to the ROM table or the system entry. Constructors fill those maps and
 * destructors erase the entries again; the driver table is swapped and restored in the same way.
 */
#include "audit_fixture.h"

#include "emu/machine/driver_device.h"
#include "emu/machine/machine_config.h"
#include "util/corestr.h"
#include "util/hash_collection.h"

#include <algorithm>
#include <map>

namespace audtest {

namespace {

class rom_device : public device_t
{
public:
	rom_device(device_type type, const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		device_t(mconfig, type, tag, owner, clock)
	{
	}

protected:
	const tiny_rom_entry *device_rom_region() const override;
	void device_start() override {}
};

class audit_state : public driver_device
{
public:
	audit_state(const machine_config &mconfig, device_type type, const char *tag) : driver_device(mconfig, type, tag) {}
};

// the definitions of each live type, for its devices
std::map<const emu::detail::device_type_impl_base *, const rom_device_type *> &type_index()
{
	static std::map<const emu::detail::device_type_impl_base *, const rom_device_type *> s_index;
	return s_index;
}

// A type that is not in the index gives null, meaning no ROM definitions.
const tiny_rom_entry *rom_device::device_rom_region() const
{
	const auto found = type_index().find(&type());
	return (found != type_index().end()) ? found->second->entries() : nullptr;
}

std::unique_ptr<device_t> create_rom_device(const emu::detail::device_type_impl_base &type, const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock)
{
	return std::make_unique<rom_device>(type, mconfig, tag, owner, clock);
}

// the entry of each live system's type, for its devices
std::map<const emu::detail::device_type_impl_base *, const system_entry *> &system_index()
{
	static std::map<const emu::detail::device_type_impl_base *, const system_entry *> s_index;
	return s_index;
}

void add_devices(machine_config &config, device_t &root)
{
	const auto found = system_index().find(&config.gamedrv().type);
	if (found != system_index().end() && found->second->devices)
		found->second->devices(config, root);
}

} // anonymous namespace

std::string hashes_of(const std::string &data, const char *flags)
{
	util::hash_collection hashes;
	hashes.compute(data.data(), data.size());
	return hashes.internal_string() + flags;
}

rom_table &rom_table::region(const char *tag, std::uint32_t length, std::uint32_t flags)
{
	// The row keeps a bare pointer to the text. Appending to a deque leaves its strings where they
	// are, and copies of the table share the deque, so the pointers in copied rows stay valid too.
	m_rows.push_back({ m_texts->emplace_back(tag).c_str(), { nullptr }, 0, length, ROMENTRYTYPE_REGION | flags });
	return *this;
}

rom_table &rom_table::disk_region(const char *tag)
{
	return region(tag, 1, ROMREGION_DATATYPEDISK);
}

rom_table &rom_table::rom(const std::string &name, const std::string &hashes, std::uint32_t length, std::uint32_t flags)
{
	m_rows.push_back({ m_texts->emplace_back(name).c_str(), { m_texts->emplace_back(hashes).c_str() }, 0, length, ROMENTRYTYPE_ROM | flags });
	return *this;
}

rom_table &rom_table::file(const std::string &name, const std::string &data, const char *flags, std::uint32_t romflags)
{
	return rom(name, hashes_of(data, flags), std::uint32_t(data.size()), romflags);
}

// Two rows give three records, and a repeated call returns the same pointer. Adding a row makes
// the next call rebuild the vector, which can move it, so finish the table before keeping the
// pointer.
const tiny_rom_entry *rom_table::entries() const
{
	// built once, so the records holding the pointer keep it
	if (m_ended.size() != m_rows.size() + 1)
	{
		m_ended = m_rows;
		m_ended.push_back({ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END });
	}
	return m_ended.data();
}

// The names are copied into members declared before m_type, because the type is built from their
// c_str() pointers.
rom_device_type::rom_device_type(const char *shortname, const char *fullname, const rom_table &roms) :
	m_shortname(shortname),
	m_fullname(fullname),
	m_roms(roms),
	m_type(std::make_unique<emu::detail::device_type_impl_base>(&create_rom_device, typeid(rom_device),
			m_shortname.c_str(), m_fullname.c_str(), "src/tests/audit", device_feature::NONE, device_feature::NONE))
{
	m_roms.entries();
	type_index()[m_type.get()] = this;
}

rom_device_type::~rom_device_type()
{
	type_index().erase(m_type.get());
	emu::detail::device_registrar::unregister_device(*m_type);
}

system_set::system_set(std::vector<system_entry> entries) :
	m_saved(driver_list::s_drivers_sorted),
	m_saved_count(driver_list::s_driver_count)
{
	for (std::size_t i = 0; i < m_saved_count; i++)
		m_sorted.push_back(m_saved[i]);
	for (system_entry &given : entries)
	{
		// The index and the game_driver keep pointers into this entry, so it must not move when
		// later ones are appended; a deque guarantees that, a vector would not.
		system_entry &entry = m_entries.emplace_back(std::move(given));
		if (entry.fullname.empty())
			entry.fullname = "Test system " + entry.name;
		const auto &type = m_types.add(&emu::detail::create_driver<audit_state>, typeid(audit_state),
				entry.name.c_str(), entry.fullname.c_str(), "src/tests/audit", device_feature::NONE, device_feature::NONE);
		system_index()[&type] = &entry;

		game_driver system{ type, entry.parent.c_str(), "1992", "Test", &add_devices, nullptr, nullptr, entry.roms.entries(),
				nullptr, nullptr, 0, "" };
		std::snprintf(system.name, sizeof(system.name), "%s", entry.name.c_str());
		m_sorted.push_back(&m_systems.emplace_back(system));
	}
	// The program's own systems were copied in first, so a stable sort keeps them ahead of an
	// added one whose name differs only in case.
	std::stable_sort(m_sorted.begin(), m_sorted.end(),
			[] (const game_driver *a, const game_driver *b) { return core_stricmp(a->name, b->name) < 0; });
	driver_list::set_table(m_sorted.data(), m_sorted.size());
}

system_set::~system_set()
{
	// The old table goes back before the members are destroyed, so the global list never points at
	// freed systems. Nested sets must therefore end in reverse order.
	driver_list::set_table(m_saved, m_saved_count);
	for (const game_driver &system : m_systems)
		system_index().erase(&system.type);
}

} // namespace audtest
