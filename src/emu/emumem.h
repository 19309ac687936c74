// Memory objects of the running machine that devices look up by full tag.
#ifndef KIRO_EMU_EMUMEM_H
#define KIRO_EMU_EMUMEM_H

#include "emu/emu_exception.h"
#include "util/delegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class address_map;
class device_t;

using offs_t = std::uint32_t;
using address_map_constructor = emu::named_delegate<void (address_map &)>;

enum endianness_t : std::uint8_t { ENDIANNESS_LITTLE = 0, ENDIANNESS_BIG = 1 };

// The shape of one address space as its device declares it.
class address_space_config
{
public:
	address_space_config() = default;
	// Only the name pointer is stored, so the string must outlive this object; a literal does. The
	// internal map is optional and defaults to an empty delegate.
	address_space_config(const char *name, endianness_t endian, std::uint8_t datawidth, std::uint8_t addrwidth, std::int8_t addrshift = 0,
			address_map_constructor internal = address_map_constructor()) :
		m_name(name), m_endianness(endian), m_data_width(datawidth), m_addr_width(addrwidth), m_addr_shift(addrshift), m_internal_map(std::move(internal))
	{
	}

	const char *name() const noexcept { return m_name; }
	endianness_t endianness() const noexcept { return m_endianness; }
	int data_width() const noexcept { return m_data_width; }
	int addr_width() const noexcept { return m_addr_width; }
	int addr_shift() const noexcept { return m_addr_shift; }

	const char *m_name = nullptr;
	endianness_t m_endianness = ENDIANNESS_LITTLE;
	std::uint8_t m_data_width = 0;
	std::uint8_t m_addr_width = 0;
	std::int8_t m_addr_shift = 0;
	address_map_constructor m_internal_map;
};

// Owns its bytes, which start as zero. The buffer is never resized here, so base() stays valid for
// the region's lifetime.
class memory_region
{
public:
	// The width is in bytes here, whereas memory_share takes bits: a width of 2 gives a bitwidth
	// of 16.
	memory_region(std::string name, std::uint32_t length, std::uint8_t width) :
		m_name(std::move(name)), m_buffer(length), m_bitwidth(width * 8), m_bytewidth(width)
	{
	}

	const std::string &name() const noexcept { return m_name; }
	std::uint8_t *base() noexcept { return m_buffer.data(); }
	// One past the last byte, so it must not be dereferenced; for a region of length 0 it equals
	// base().
	std::uint8_t *end() noexcept { return m_buffer.data() + m_buffer.size(); }
	std::uint32_t bytes() const noexcept { return std::uint32_t(m_buffer.size()); }
	std::uint8_t bitwidth() const noexcept { return m_bitwidth; }
	std::uint8_t bytewidth() const noexcept { return m_bytewidth; }

private:
	std::string m_name;
	std::vector<std::uint8_t> m_buffer;
	std::uint8_t m_bitwidth;
	std::uint8_t m_bytewidth;
};

// Describes memory that belongs to someone else: the pointer is neither allocated nor freed here,
// so the storage must outlive the share.
class memory_share
{
public:
	// The width is in bits, and the byte width is rounded up to 1, 2, 4 or 8: 8 gives 1, 12 gives
	// 2, 24 gives 4, and anything above 32 gives 8.
	memory_share(std::string name, std::uint8_t width, std::size_t bytes, void *ptr) :
		m_name(std::move(name)), m_ptr(ptr), m_bytes(bytes), m_bitwidth(width), m_bytewidth(width <= 8 ? 1 : width <= 16 ? 2 : width <= 32 ? 4 : 8)
	{
	}

	const std::string &name() const noexcept { return m_name; }
	void *ptr() const noexcept { return m_ptr; }
	std::size_t bytes() const noexcept { return m_bytes; }
	std::uint8_t bitwidth() const noexcept { return m_bitwidth; }
	std::uint8_t bytewidth() const noexcept { return m_bytewidth; }

private:
	std::string m_name;
	void *m_ptr;
	std::size_t m_bytes;
	std::uint8_t m_bitwidth;
	std::uint8_t m_bytewidth;
};

class memory_bank
{
public:
	explicit memory_bank(std::string tag) : m_tag(std::move(tag)) {}
	const std::string &tag() const noexcept { return m_tag; }

private:
	std::string m_tag;
};

// A switchable overlay of one address range; owned by its device.
class memory_view
{
public:
	memory_view(device_t &device, std::string name) : m_device(device), m_name(std::move(name)) {}

	device_t &device() const noexcept { return m_device; }
	const std::string &name() const noexcept { return m_name; }
	// Sets a flag for state_registered() to report; nothing is saved by this call itself.
	void register_state() { m_state_registered = true; }

	// Where the view sits; a view belongs to one map only.
	void initialize_from_address_map(offs_t addrstart, offs_t addrend, const address_space_config &config)
	{
		// A non-null m_config doubles as the mark that the view is placed. A second call throws
		// before changing anything, even with the same config and range.
		if (m_config)
			throw emu_fatalerror("A memory_view can be present in only one address map.");
		// The address of the config is kept, not a copy, so the caller's object must outlive the
		// view.
		m_config = &config;
		m_addrstart = addrstart;
		m_addrend = addrend;
	}
	// Null until the view is placed; test this rather than addrstart(), since 0 is also a valid
	// start address.
	const address_space_config *space_config() const noexcept { return m_config; }
	offs_t addrstart() const noexcept { return m_addrstart; }
	offs_t addrend() const noexcept { return m_addrend; }
	bool state_registered() const noexcept { return m_state_registered; }

private:
	device_t &m_device;
	std::string m_name;
	bool m_state_registered = false;
	const address_space_config *m_config = nullptr;
	offs_t m_addrstart = 0;
	offs_t m_addrend = 0;
};

// Owns the regions, shares and banks in three separate maps, so one name may be used once in each.
// Objects are held by pointer, so the addresses handed out stay put as the maps grow.
class memory_manager
{
public:
	memory_manager() = default;

	memory_region *region_alloc(std::string name, std::uint32_t length, std::uint8_t width)
	{
		// The name is copied here because it is moved into the map key two steps later.
		auto region = std::make_unique<memory_region>(name, length, width);
		// The raw pointer is taken before ownership moves into the map, which leaves the local
		// pointer null.
		memory_region *const result = region.get();
		// A name already in the map has its old region destroyed and replaced, which ends the life
		// of pointers returned for it earlier. Shares and banks follow the same rule.
		m_regionlist[std::move(name)] = std::move(region);
		return result;
	}
	memory_share *share_add(std::string name, std::uint8_t width, std::size_t bytes, void *ptr)
	{
		auto share = std::make_unique<memory_share>(name, width, bytes, ptr);
		memory_share *const result = share.get();
		m_sharelist[std::move(name)] = std::move(share);
		return result;
	}
	memory_bank *bank_add(std::string name)
	{
		auto bank = std::make_unique<memory_bank>(name);
		memory_bank *const result = bank.get();
		m_banklist[std::move(name)] = std::move(bank);
		return result;
	}

	// The lookups match the whole name exactly and return null when there is no entry; the manager
	// keeps ownership of the result.
	memory_region *region_find(std::string_view name) const { return find(m_regionlist, name); }
	memory_share *share_find(std::string_view name) const { return find(m_sharelist, name); }
	memory_bank *bank_find(std::string_view name) const { return find(m_banklist, name); }

private:
	// The std::less<> comparator lets the map be searched with a string_view directly, without
	// building a temporary std::string.
	template <typename T>
	static T *find(const std::map<std::string, std::unique_ptr<T>, std::less<>> &list, std::string_view name)
	{
		const auto found = list.find(name);
		return (found != list.end()) ? found->second.get() : nullptr;
	}

	std::map<std::string, std::unique_ptr<memory_region>, std::less<>> m_regionlist;
	std::map<std::string, std::unique_ptr<memory_share>, std::less<>> m_sharelist;
	std::map<std::string, std::unique_ptr<memory_bank>, std::less<>> m_banklist;
};

#endif // KIRO_EMU_EMUMEM_H
