// System records.
#ifndef KIRO_EMU_MACHINE_SYSTEM_LIST_H
#define KIRO_EMU_MACHINE_SYSTEM_LIST_H

#include "emu/machine/device.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

// Keeps the systems as fixed records and looks them up by index or short name. driver_list reads
// one shared static table, which set_table replaces as a pointer and a count. driver_enumerator
// lays a filter over that table: one included bit per record, a running count of the set bits and
// a current position that reset() puts back to -1. Its configurations are shared pointers cached
// in an lru_cache_map, where a list gives the order of use and a hash map leads from a key to its
// list node.
class emu_options;
class machine_config;
struct internal_layout;

// Bits 0 to 2 and bits 3 to 5 are fields to be masked out; the others named here are single flags.
// For example, flags of 0x00000048 give 0x00000008 under MASK_TYPE and have NOT_WORKING set.
struct machine_flags
{
	enum type : std::uint32_t
	{
		MASK_ORIENTATION = 0x00000007,
		MASK_TYPE = 0x00000038,
		NOT_WORKING = 0x00000040,
		SUPPORTS_SAVE = 0x00000080,
		NO_COCKTAIL = 0x00000100,
		IS_BIOS_ROOT = 0x00000200,
		REQUIRES_ARTWORK = 0x00000400,
		CLICKABLE_ARTWORK = 0x00000800,
		UNOFFICIAL = 0x00001000,
		NO_SOUND_HW = 0x00002000,
		MECHANICAL = 0x00004000,
		IS_INCOMPLETE = 0x00008000
	};
};

struct game_driver
{
	using machine_creator_wrapper = void (*)(machine_config &, device_t &);
	using driver_init_wrapper = void (*)(device_t &);

	device_type type;
	const char *parent;
	const char *year;
	const char *manufacturer;
	machine_creator_wrapper machine_creator;
	ioport_constructor ipt;
	driver_init_wrapper driver_init;
	const tiny_rom_entry *rom;
	const char *compatible_with;
	const internal_layout *default_layout;
	std::uint32_t flags;
	// Room for 16 characters and the terminating null.
	char name[17];
};

// The records of the program, sorted by short name when it is built.
class driver_list
{
public:
	static std::size_t total() noexcept { return s_driver_count; }
	// Unchecked: index must be below total().
	static const game_driver &driver(std::size_t index) noexcept { return *s_drivers_sorted[index]; }
	static int find(const char *name) noexcept;
	static int find(const game_driver &driver) noexcept { return find(driver.name); }
	static int clone(std::size_t index) noexcept { return find(driver(index).parent); }
	static int clone(const game_driver &driver) noexcept
	{
		const int index = find(driver.parent);
		// Equal results mean no parent to report: a record that names itself as parent gives -1.
		return (index == find(driver.name)) ? -1 : index;
	}
	static bool matches(const char *wildstring, const char *string) noexcept;

	// The systems layer installs its table (sorted by short name) when the
	// program starts; without it the core knows only its empty system.
	static void set_table(const game_driver *const *sorted, std::size_t count) noexcept
	{
		// Only the pointer is kept, so the array and its records must outlive their use through
		// this class.
		s_drivers_sorted = sorted;
		s_driver_count = count;
	}

	static std::size_t s_driver_count;
	static const game_driver *const *s_drivers_sorted;
};

namespace util {

// A map that keeps at most a given number of entries and drops the least
// recently used one to make room.
template <typename Key, typename Value>
class lru_cache_map
{
public:
	// A capacity of 0 means no limit: insert() then never drops an entry.
	explicit lru_cache_map(std::size_t capacity) : m_capacity(capacity) {}

	std::size_t size() const noexcept { return m_map.size(); }
	std::size_t capacity() const noexcept { return m_capacity; }

	// the entry, made most recently used; null when absent
	Value *find(const Key &key)
	{
		const auto it = m_map.find(key);
		if (it == m_map.end())
			return nullptr;
		// splice relinks the node without copying it, so the iterators held in m_map stay valid.
		m_order.splice(m_order.begin(), m_order, it->second);
		return &it->second->second;
	}
	bool contains(const Key &key) const { return m_map.count(key) != 0; }

	// most recently used first; walking does not reorder
	auto begin() noexcept { return m_order.begin(); }
	auto end() noexcept { return m_order.end(); }

	Value &insert(const Key &key, Value value)
	{
		const auto it = m_map.find(key);
		if (it != m_map.end())
		{
			// A known key gets its new value in place, so nothing is dropped even when the map is
			// full.
			it->second->second = std::move(value);
			m_order.splice(m_order.begin(), m_order, it->second);
			return it->second->second;
		}
		if (m_capacity && m_map.size() >= m_capacity)
		{
			// The key is read from the last list node, so the map entry has to go before the node
			// does. With capacity 2 and b used more recently than a, inserting c drops a and
			// leaves c, b.
			m_map.erase(m_order.back().first);
			m_order.pop_back();
		}
		// The list comes first because the map stores an iterator to the new node.
		m_order.emplace_front(key, std::move(value));
		m_map.emplace(key, m_order.begin());
		return m_order.front().second;
	}

	void clear() noexcept
	{
		m_map.clear();
		m_order.clear();
	}

private:
	using entry_list = std::list<std::pair<Key, Value>>;
	std::size_t m_capacity;
	entry_list m_order;
	std::unordered_map<Key, typename entry_list::iterator> m_map;
};

} // namespace util

// A filtered walk over the records that builds and caches their
// configurations.
class driver_enumerator : public driver_list
{
public:
	static constexpr std::size_t CONFIG_CACHE_COUNT = 100;

	explicit driver_enumerator(emu_options &options);
	driver_enumerator(emu_options &options, const char *filter);
	driver_enumerator(emu_options &options, const game_driver &filter);
	~driver_enumerator();

	std::size_t count() const noexcept { return m_filtered_count; }
	int current() const noexcept { return m_current; }
	emu_options &options() const noexcept { return m_options; }
	// Needs a current record: after reset() the position is -1, which is no index.
	const game_driver &driver() const noexcept { return driver_list::driver(m_current); }
	using driver_list::driver;

	bool included(std::size_t index) const noexcept { return m_included[index]; }
	bool excluded(std::size_t index) const noexcept { return !m_included[index]; }
	void include(std::size_t index) noexcept
	{
		// The count moves only when the bit does, so including a record twice counts it once.
		if (!m_included[index])
		{
			m_included[index] = true;
			m_filtered_count++;
		}
	}
	void exclude(std::size_t index) noexcept
	{
		if (m_included[index])
		{
			m_included[index] = false;
			m_filtered_count--;
		}
	}
	void include_all();
	void exclude_all() noexcept
	{
		std::fill(m_included.begin(), m_included.end(), false);
		m_filtered_count = 0;
	}
	// Rewinds the position only; the included set and the cached configurations stay.
	void reset() noexcept { m_current = -1; }

	std::size_t filter(const char *string = nullptr);
	std::size_t filter(const game_driver &driver);

	bool next();
	bool next_excluded();

	std::shared_ptr<machine_config> config() const { return config(m_current, m_options); }
	std::shared_ptr<machine_config> config(std::size_t index) const { return config(index, m_options); }
	std::shared_ptr<machine_config> config(std::size_t index, emu_options &options) const;
	bool config_cached(std::size_t index) const { return m_config.contains(index); }

	void find_approximate_matches(std::string const &string, std::size_t count, int *results);

private:
	void release_current() const;

	int m_current;
	std::size_t m_filtered_count;
	emu_options &m_options;
	std::vector<bool> m_included;
	// Mutable, so that const members such as config() are able to change the cache; even a lookup
	// by find() reorders it.
	mutable util::lru_cache_map<int, std::shared_ptr<machine_config>> m_config;
};

#endif // KIRO_EMU_MACHINE_SYSTEM_LIST_H
