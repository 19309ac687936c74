// The memory system's storage and the bases of its handlers: the memory
// manager with its blocks, shares, regions and banks, the static shape of an
// address space, and the reference-counted handler entries every access of
// an address space ends in.
#ifndef KIRO_EMU_MEMORY_EMUMEM_H
#define KIRO_EMU_MEMORY_EMUMEM_H

#include "emu/emu_exception.h"
#include "util/delegate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class address_map;
class address_space;
class device_memory_interface;
class device_t;
class handler_entry;
class memory_view;
class running_machine;

using offs_t = std::uint32_t;
using bus_addr_t = offs_t;
using address_map_constructor = emu::named_delegate<void (address_map &)>;

enum endianness_t : std::uint8_t { ENDIANNESS_LITTLE = 0, ENDIANNESS_BIG = 1 };

// The shape of one address space as its device declares it; never changes
// after construction.
class address_space_config
{
public:
	address_space_config();
	address_space_config(const char *name, endianness_t endian, std::uint8_t datawidth, std::uint8_t addrwidth, std::int8_t addrshift = 0,
			address_map_constructor internal = address_map_constructor());
	address_space_config(const char *name, endianness_t endian, std::uint8_t datawidth, std::uint8_t addrwidth, std::int8_t addrshift,
			std::uint8_t logwidth, std::uint8_t pageshift, address_map_constructor internal = address_map_constructor());

	const char *name() const noexcept { return m_name; }
	endianness_t endianness() const noexcept { return m_endianness; }
	int data_width() const noexcept { return m_data_width; }
	int addr_width() const noexcept { return m_addr_width; }
	int addr_shift() const noexcept { return m_addr_shift; }
	int logaddr_width() const noexcept { return m_logaddr_width; }
	int page_shift() const noexcept { return m_page_shift; }
	bool is_octal() const noexcept { return m_is_octal; }
	const address_map_constructor &internal_map() const noexcept { return m_internal_map; }

	// Address units to bytes: a negative shift means wider units.
	bus_addr_t units_to_bytes(bus_addr_t units) const noexcept
	{
		return (m_addr_shift < 0) ? (units << -m_addr_shift) : (units >> m_addr_shift);
	}

	const char *m_name;
	endianness_t m_endianness;
	std::uint8_t m_data_width;
	std::uint8_t m_addr_width;
	std::int8_t m_addr_shift;
	std::uint8_t m_logaddr_width;
	std::uint8_t m_page_shift;
	bool m_is_octal;
	address_map_constructor m_internal_map;
};

// ROM and data loaded from outside; owns its zero-filled buffer.
class memory_region
{
public:
	memory_region(running_machine *machine, std::string name, std::uint32_t length, std::uint8_t width, endianness_t endian);

	running_machine *machine() const noexcept { return m_machine; }
	const std::string &name() const noexcept { return m_name; }
	std::uint8_t *base() noexcept { return m_buffer.empty() ? nullptr : m_buffer.data(); }
	std::uint8_t *end() noexcept { return base() + m_buffer.size(); }
	std::uint32_t bytes() const noexcept { return std::uint32_t(m_buffer.size()); }
	endianness_t endianness() const noexcept { return m_endianness; }
	std::uint8_t bitwidth() const noexcept { return m_bitwidth; }
	std::uint8_t bytewidth() const noexcept { return m_bytewidth; }

private:
	running_machine *m_machine;
	std::string m_name;
	std::vector<std::uint8_t> m_buffer;
	endianness_t m_endianness;
	std::uint8_t m_bitwidth;
	std::uint8_t m_bytewidth;
};

// RAM that maps and devices find by tag; points into a manager block.
class memory_share
{
public:
	memory_share(std::string name, std::uint8_t width, std::uint32_t bytes, endianness_t endian, void *ptr);

	const std::string &name() const noexcept { return m_name; }
	void *ptr() const noexcept { return m_ptr; }
	std::uint32_t bytes() const noexcept { return m_bytes; }
	endianness_t endianness() const noexcept { return m_endianness; }
	std::uint8_t bitwidth() const noexcept { return m_bitwidth; }
	std::uint8_t bytewidth() const noexcept { return m_bytewidth; }

	// Empty when the share fits, else the first mismatch in words.
	std::string compare(std::uint8_t width, std::uint32_t bytes, endianness_t endian) const;

private:
	std::string m_name;
	void *m_ptr;
	std::uint32_t m_bytes;
	endianness_t m_endianness;
	std::uint8_t m_bitwidth;
	std::uint8_t m_bytewidth;
};

// A switchable window: the current entry selects one of several host blocks.
// The current base is kept beside the index so the bank handlers pay one
// load, and so that a restored index never reaches past the entry list.
class memory_bank
{
public:
	memory_bank(device_t &device, std::string tag);
	// A bank no device registered for save states (object finders' lookups).
	explicit memory_bank(std::string tag);

	running_machine *machine() const noexcept { return m_machine; }
	const std::string &tag() const noexcept { return m_tag; }
	const std::string &name() const noexcept { return m_name; }
	int entry() const noexcept { return m_curentry; }
	int entry_count() const noexcept { return int(m_entries.size()); }
	void *base() const noexcept { return m_curbase; }
	void *entry_base(int entry) const noexcept
	{
		return (entry >= 0 && std::size_t(entry) < m_entries.size()) ? m_entries[entry] : nullptr;
	}

	void set_base(void *base);
	void set_entry(int entry);
	void configure_entry(int entry, void *base);
	void configure_entries(int startentry, int numentries, void *base, bus_addr_t stride);

	// After a state load: the restored index is outside data.
	void postload();

	// the saved item, for registration
	std::int32_t &curentry_item() noexcept { return m_curentry; }

private:
	void update_base() noexcept;

	running_machine *m_machine;
	std::vector<std::uint8_t *> m_entries;
	std::int32_t m_curentry = 0;
	std::uint8_t *m_curbase = nullptr;
	std::string m_name;
	std::string m_tag;
};

// A switchable overlay of one address range of a space. Its device names
// the variants by slots of its own choosing; the view numbers them with ids
// in creation order. Once installed, the view's read and write tables hold
// the base (what lay beneath the window) and one array per variant, id n at
// index n + 1; selecting switches both tables at once. Owned by whoever
// declares it; the device's list of views does not own it.
class memory_view
{
public:
	class memory_view_entry;

	memory_view(device_t &device, std::string name);
	memory_view(const memory_view &) = delete;
	memory_view &operator=(const memory_view &) = delete;
	~memory_view();

	// The variant of a slot, made on first use.
	memory_view_entry &operator[](int slot);

	void select(int slot);
	void disable();

	// The slot under which the variant of this id was asked for: the first
	// slot, in ascending order, that maps to it.
	int id_to_slot(int id) const
	{
		for (const auto &[slot, entry_id] : m_id_of_slot)
			if (entry_id == id)
				return slot;
		throw emu_fatalerror("memory_view::id_to_slot on unknown id %d\n", id);
	}

	// The selection in save states; called once, from the device's start.
	void register_state();

	// Where the view sits; a view belongs to one map only.
	void initialize_from_address_map(bus_addr_t addrstart, bus_addr_t addrend, const address_space_config &config);
	// The two tables, made on the first install; the caller gets one
	// reference on each for the populate that places it.
	std::pair<handler_entry *, handler_entry *> make_handlers(address_space &space, bus_addr_t addrstart, bus_addr_t addrend);
	// After both tables are placed: fills every variant from its map.
	void make_subdispatch(std::string context);
	// Drops the view's hold on its tables, at machine end, while every
	// space and tap owner they may reach still exists.
	void release_tables() noexcept;

	device_t &device() const noexcept { return m_device; }
	const std::string &name() const noexcept { return m_name; }
	const std::string &context() const noexcept { return m_context; }
	const address_space_config *space_config() const noexcept { return m_config; }
	address_space *space() const noexcept { return m_space; }
	bus_addr_t addrstart() const noexcept { return m_window_start; }
	bus_addr_t addrend() const noexcept { return m_window_end; }
	std::size_t variant_count() const noexcept { return m_variants.size(); }
	int selected_slot() const noexcept { return m_cur_slot; }

	// What the view tables and their makers read and set.
	// Slot number to variant id; ids are dense, in creation order.
	std::map<int, int> m_id_of_slot;
	// The window, both ends inclusive.
	bus_addr_t m_window_start = 0;
	bus_addr_t m_window_end = 0;
	// The read and write view tables, null until installed; the view holds
	// one reference on each.
	handler_entry *m_handler_read = nullptr;
	handler_entry *m_handler_write = nullptr;
	// The variant selected, -1 for none; both are saved.
	int m_cur_id = -1;
	int m_cur_slot = -1;

private:
	void require_installed(const char *operation) const;
	void postload();

	device_t &m_device;
	std::string m_name;
	std::vector<std::unique_ptr<memory_view_entry>> m_variants;
	const address_space_config *m_config = nullptr;
	address_space *m_space = nullptr;
	std::string m_context;
};

namespace emu::detail {

// Hash and equality that accept std::string_view keys without a copy.
struct memory_tag_hash
{
	using is_transparent = void;
	std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

} // namespace emu::detail

// Owner of every block of emulated memory; one per running machine.
class memory_manager
{
public:
	struct stdlib_deleter { void operator()(void *p) const noexcept { std::free(p); } };

	template <typename T>
	using tag_map = std::unordered_map<std::string, std::unique_ptr<T>, emu::detail::memory_tag_hash, std::equal_to<>>;

	memory_manager() = default;
	explicit memory_manager(running_machine &machine) : m_machine(&machine) {}
	memory_manager(const memory_manager &) = delete;
	memory_manager &operator=(const memory_manager &) = delete;
	~memory_manager();

	running_machine *machine() const noexcept { return m_machine; }

	// At machine start: creates every space of the device tree, then
	// prepares every map, then installs every map, so that a share named by
	// two maps exists before either is installed.
	void initialize();

	// What picks a space's instance: table levels from the address width,
	// and the key of level, byte order, data width and address shift.
	static int space_level(int addrwidth) noexcept { return (addrwidth <= 14) ? 0 : (addrwidth <= 32) ? 1 : (addrwidth <= 48) ? 2 : 3; }
	static int space_key(const address_space_config &config) noexcept
	{
		return (space_level(config.addr_width()) << 8) | ((config.endianness() == ENDIANNESS_BIG) ? 0x1000 : 0) | config.data_width()
				| (config.addr_shift() + 4);
	}

	// A new zero-filled block, kept and saved until the manager goes.
	void *allocate_memory(device_t &dev, int spacenum, std::string name, std::uint8_t width, std::uint32_t bytes);
	// RAM of a range that no share backs, named after the range.
	void *anonymous_alloc(address_space &space, std::uint32_t bytes, std::uint8_t width, bus_addr_t start, bus_addr_t end, const std::string &key = "");

	memory_share *share_alloc(device_t &dev, std::string name, std::uint8_t width, std::uint32_t bytes, endianness_t endianness);
	memory_share *share_find(std::string_view name) const { return find(m_sharelist, name); }

	memory_region *region_alloc(std::string name, std::uint32_t length, std::uint8_t width, endianness_t endian = ENDIANNESS_LITTLE);
	memory_region *region_find(std::string_view name) const { return find(m_regionlist, name); }
	void region_free(std::string_view name);

	memory_bank *bank_alloc(device_t &dev, std::string tag);
	memory_bank *bank_find(std::string_view tag) const { return find(m_banklist, tag); }

	// A share over memory the caller owns: no block, nothing saved.
	memory_share *share_add(std::string name, std::uint8_t width, std::size_t bytes, void *ptr);
	// A bank found by tag without a device to save it under.
	memory_bank *bank_add(std::string tag);

	const tag_map<memory_bank> &banks() const noexcept { return m_banklist; }
	const tag_map<memory_share> &shares() const noexcept { return m_sharelist; }
	const tag_map<memory_region> &regions() const noexcept { return m_regionlist; }
	std::size_t block_count() const noexcept { return m_blocklist.size(); }

private:
	// The spaces of one device, each the instance its key names.
	void allocate(device_memory_interface &memory);

	template <typename T>
	static T *find(const tag_map<T> &list, std::string_view name)
	{
		const auto found = list.find(name);
		return (found != list.end()) ? found->second.get() : nullptr;
	}

	running_machine *m_machine = nullptr;
	std::vector<std::unique_ptr<void, stdlib_deleter>> m_blocklist;
	tag_map<memory_bank> m_banklist;
	tag_map<memory_share> m_sharelist;
	tag_map<memory_region> m_regionlist;
};

// ---------------------------------------------------------------------------
// Handler entries
// ---------------------------------------------------------------------------

template <int Width, int AddrShift> class memory_units_descriptor;
template <int Width, int AddrShift> class handler_entry_read_passthrough;
template <int Width, int AddrShift> class handler_entry_write_passthrough;
class handler_entry;

namespace emu::detail {

template <int Width> struct handler_entry_size;
template <> struct handler_entry_size<0> { using uX = std::uint8_t; };
template <> struct handler_entry_size<1> { using uX = std::uint16_t; };
template <> struct handler_entry_size<2> { using uX = std::uint32_t; };
template <> struct handler_entry_size<3> { using uX = std::uint64_t; };

} // namespace emu::detail

// Where a listed range lies when it lies in a view.
struct memory_entry_context
{
	memory_view *view = nullptr;
	bool disabled = false;
	int view_slot = 0;
};

// One record of a map listing.
struct memory_entry
{
	bus_addr_t start;
	bus_addr_t end;
	class handler_entry *entry;
	std::vector<memory_entry_context> context;
};

// Base of every handler: owning space, holder count, user flags and kind.
class handler_entry
{
public:
	// kind bits, above the 16 user flag bits
	static constexpr std::uint32_t KIND_UNMAPPED = 0x10000;
	static constexpr std::uint32_t KIND_DISPATCH = 0x20000;
	static constexpr std::uint32_t KIND_UNITS = 0x40000;
	static constexpr std::uint32_t KIND_PASSTHROUGH = 0x80000;
	static constexpr std::uint32_t KIND_VIEW = 0x100000;

	// Recounts every reference from a space's roots (a diagnostic).
	class reflist
	{
	public:
		void add(const handler_entry *entry);
		void propagate();
		// After propagate: each view holds one reference on its tables
		// besides the slots that do.
		void add_view_holds();
		// Reports each mismatch on stderr and aborts after the last one.
		void check();

		// for tests that compare instead of aborting
		std::uint32_t counted(const handler_entry *entry) const;
		std::size_t mismatches() const;
		std::size_t size() const noexcept { return m_refcounts.size(); }

	private:
		std::unordered_map<const handler_entry *, std::uint32_t> m_refcounts;
		std::unordered_set<const handler_entry *> m_seen;
		std::unordered_set<const handler_entry *> m_todo;
	};

	// An inclusive address range.
	struct range
	{
		bus_addr_t start;
		bus_addr_t end;

		void set(bus_addr_t s, bus_addr_t e) noexcept { start = s; end = e; }
		void intersect(bus_addr_t s, bus_addr_t e) noexcept
		{
			if (s > start)
				start = s;
			if (e < end)
				end = e;
		}
	};

	handler_entry(address_space *space, std::uint32_t flags) noexcept : m_space(space), m_refcount(1), m_flags(flags) {}
	handler_entry(const handler_entry &) = delete;
	handler_entry &operator=(const handler_entry &) = delete;
	virtual ~handler_entry() = default;

	// Holders are counted, never copied; the last release destroys.
	void add_references(std::uint32_t count = 1) noexcept { m_refcount += count; }
	void release_reference() noexcept
	{
		if (!--m_refcount)
			delete this;
	}
	std::uint32_t get_refcount() const noexcept { return m_refcount; }

	address_space *space() const noexcept { return m_space; }
	std::uint32_t flags() const noexcept { return m_flags; }
	bool is_dispatch() const noexcept { return m_flags & KIND_DISPATCH; }
	bool is_view() const noexcept { return m_flags & KIND_VIEW; }
	bool is_units() const noexcept { return m_flags & KIND_UNITS; }
	bool is_passthrough() const noexcept { return m_flags & KIND_PASSTHROUGH; }
	bool is_unmapped() const noexcept { return m_flags & KIND_UNMAPPED; }

	virtual void dump_map(std::vector<memory_entry> &map) const;
	virtual std::string name() const = 0;
	virtual void enumerate_references(handler_entry::reflist &refs) const;
	virtual void select_a(int slot);
	virtual void select_u(int slot);
	virtual std::uint32_t dispatch_entry(bus_addr_t address) const;

protected:
	address_space *m_space;
	std::uint32_t m_refcount;
	std::uint32_t m_flags;
};

// Read side of every handler of one data width and address shift.
template <int Width, int AddrShift>
class handler_entry_read : public handler_entry
{
public:
	using uX = typename emu::detail::handler_entry_size<Width>::uX;
	static constexpr std::uint32_t NATIVE_MASK = (Width + AddrShift >= 0) ? (1u << (Width + AddrShift)) - 1 : 0;

	// One handler a table-building request replaced, and its replacement.
	struct mapping
	{
		handler_entry_read<Width, AddrShift> *previous;
		handler_entry_read<Width, AddrShift> *patched;
		std::uint8_t ukey;
	};

	handler_entry_read(address_space *space, std::uint32_t flags) noexcept : handler_entry(space, flags) {}
	~handler_entry_read() override = default;

	virtual uX read(bus_addr_t offset, uX mem_mask) const = 0;
	virtual std::pair<uX, std::uint16_t> read_flags(bus_addr_t offset, uX mem_mask) const = 0;
	virtual void *get_ptr(bus_addr_t offset) const;
	virtual void lookup(bus_addr_t address, bus_addr_t &start, bus_addr_t &end, handler_entry_read<Width, AddrShift> *&handler) const;

	virtual void populate_nomirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			handler_entry_read<Width, AddrShift> *handler);
	virtual void populate_mirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, bus_addr_t mirror,
			handler_entry_read<Width, AddrShift> *handler);
	virtual void populate_mismatched_nomirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			const memory_units_descriptor<Width, AddrShift> &descriptor, std::uint8_t rkey, std::vector<mapping> &mappings);
	virtual void populate_mismatched_mirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, bus_addr_t mirror,
			const memory_units_descriptor<Width, AddrShift> &descriptor, std::vector<mapping> &mappings);
	virtual void populate_passthrough_nomirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			handler_entry_read_passthrough<Width, AddrShift> *handler, std::vector<mapping> &mappings);
	virtual void populate_passthrough_mirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, bus_addr_t mirror,
			handler_entry_read_passthrough<Width, AddrShift> *handler, std::vector<mapping> &mappings);
	virtual void detach(const std::unordered_set<handler_entry *> &handlers);
	virtual const handler_entry_read<Width, AddrShift> *const *get_dispatch() const;
	// A view table takes over what lies beneath it: handlers and ranges are
	// the parent's arrays, read at the view's own index plus offset.
	virtual void init_handlers(bus_addr_t start_slot, bus_addr_t end_slot, std::uint32_t lowbits, bus_addr_t range_start, bus_addr_t range_end,
			handler_entry_read<Width, AddrShift> *const *handlers, const handler_entry::range *ranges, std::ptrdiff_t offset);
	virtual handler_entry_read<Width, AddrShift> *dup();

	// Placement requests on a root: widened to whole bus units, then split
	// into the mirror or plain form. populate takes over the handler's
	// reference; populate_mismatched takes none.
	void populate(bus_addr_t start, bus_addr_t end, bus_addr_t mirror, handler_entry_read<Width, AddrShift> *handler)
	{
		start &= ~NATIVE_MASK;
		end |= NATIVE_MASK;
		if (mirror)
			populate_mirror(start, end, start, end, mirror, handler);
		else
			populate_nomirror(start, end, start, end, handler);
	}
	void populate_mismatched(bus_addr_t start, bus_addr_t end, bus_addr_t mirror, const memory_units_descriptor<Width, AddrShift> &descriptor)
	{
		start &= ~NATIVE_MASK;
		end |= NATIVE_MASK;
		std::vector<mapping> mappings;
		if (mirror)
			populate_mismatched_mirror(start, end, start, end, mirror, descriptor, mappings);
		else
			populate_mismatched_nomirror(start, end, start, end, descriptor, 3, mappings);
	}
	void populate_passthrough(bus_addr_t start, bus_addr_t end, bus_addr_t mirror, handler_entry_read_passthrough<Width, AddrShift> *handler)
	{
		start &= ~NATIVE_MASK;
		end |= NATIVE_MASK;
		std::vector<mapping> mappings;
		if (mirror)
			populate_passthrough_mirror(start, end, start, end, mirror, handler, mappings);
		else
			populate_passthrough_nomirror(start, end, start, end, handler, mappings);
	}
};

// Write side, the read side's twin.
template <int Width, int AddrShift>
class handler_entry_write : public handler_entry
{
public:
	using uX = typename emu::detail::handler_entry_size<Width>::uX;
	static constexpr std::uint32_t NATIVE_MASK = (Width + AddrShift >= 0) ? (1u << (Width + AddrShift)) - 1 : 0;

	struct mapping
	{
		handler_entry_write<Width, AddrShift> *previous;
		handler_entry_write<Width, AddrShift> *patched;
		std::uint8_t ukey;
	};

	handler_entry_write(address_space *space, std::uint32_t flags) noexcept : handler_entry(space, flags) {}
	~handler_entry_write() override = default;

	virtual void write(bus_addr_t offset, uX data, uX mem_mask) const = 0;
	virtual std::uint16_t write_flags(bus_addr_t offset, uX data, uX mem_mask) const = 0;
	virtual void *get_ptr(bus_addr_t offset) const;
	virtual void lookup(bus_addr_t address, bus_addr_t &start, bus_addr_t &end, handler_entry_write<Width, AddrShift> *&handler) const;

	virtual void populate_nomirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			handler_entry_write<Width, AddrShift> *handler);
	virtual void populate_mirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, bus_addr_t mirror,
			handler_entry_write<Width, AddrShift> *handler);
	virtual void populate_mismatched_nomirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			const memory_units_descriptor<Width, AddrShift> &descriptor, std::uint8_t rkey, std::vector<mapping> &mappings);
	virtual void populate_mismatched_mirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, bus_addr_t mirror,
			const memory_units_descriptor<Width, AddrShift> &descriptor, std::vector<mapping> &mappings);
	virtual void populate_passthrough_nomirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			handler_entry_write_passthrough<Width, AddrShift> *handler, std::vector<mapping> &mappings);
	virtual void populate_passthrough_mirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, bus_addr_t mirror,
			handler_entry_write_passthrough<Width, AddrShift> *handler, std::vector<mapping> &mappings);
	virtual void detach(const std::unordered_set<handler_entry *> &handlers);
	virtual const handler_entry_write<Width, AddrShift> *const *get_dispatch() const;
	virtual void init_handlers(bus_addr_t start_slot, bus_addr_t end_slot, std::uint32_t lowbits, bus_addr_t range_start, bus_addr_t range_end,
			handler_entry_write<Width, AddrShift> *const *handlers, const handler_entry::range *ranges, std::ptrdiff_t offset);
	virtual handler_entry_write<Width, AddrShift> *dup();

	void populate(bus_addr_t start, bus_addr_t end, bus_addr_t mirror, handler_entry_write<Width, AddrShift> *handler)
	{
		start &= ~NATIVE_MASK;
		end |= NATIVE_MASK;
		if (mirror)
			populate_mirror(start, end, start, end, mirror, handler);
		else
			populate_nomirror(start, end, start, end, handler);
	}
	void populate_mismatched(bus_addr_t start, bus_addr_t end, bus_addr_t mirror, const memory_units_descriptor<Width, AddrShift> &descriptor)
	{
		start &= ~NATIVE_MASK;
		end |= NATIVE_MASK;
		std::vector<mapping> mappings;
		if (mirror)
			populate_mismatched_mirror(start, end, start, end, mirror, descriptor, mappings);
		else
			populate_mismatched_nomirror(start, end, start, end, descriptor, 3, mappings);
	}
	void populate_passthrough(bus_addr_t start, bus_addr_t end, bus_addr_t mirror, handler_entry_write_passthrough<Width, AddrShift> *handler)
	{
		start &= ~NATIVE_MASK;
		end |= NATIVE_MASK;
		std::vector<mapping> mappings;
		if (mirror)
			populate_passthrough_mirror(start, end, start, end, mirror, handler, mappings);
		else
			populate_passthrough_nomirror(start, end, start, end, handler, mappings);
	}
};

// Handlers that turn an address into an offset of their own range:
// local offset = (address - address base) & address mask.
template <int Width, int AddrShift>
class handler_entry_read_address : public handler_entry_read<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read<Width, AddrShift>::uX;

	handler_entry_read_address(address_space *space, std::uint32_t flags) noexcept : handler_entry_read<Width, AddrShift>(space, flags) {}
	~handler_entry_read_address() override = default;

	// Set once by the creator, before the handler is placed.
	void set_address_info(bus_addr_t base, bus_addr_t mask) noexcept
	{
		m_address_base = base;
		m_address_mask = mask;
	}
	bus_addr_t address_base() const noexcept { return m_address_base; }
	bus_addr_t address_mask() const noexcept { return m_address_mask; }

protected:
	bus_addr_t m_address_base = 0;
	bus_addr_t m_address_mask = 0;
};

template <int Width, int AddrShift>
class handler_entry_write_address : public handler_entry_write<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write<Width, AddrShift>::uX;

	handler_entry_write_address(address_space *space, std::uint32_t flags) noexcept : handler_entry_write<Width, AddrShift>(space, flags) {}
	~handler_entry_write_address() override = default;

	void set_address_info(bus_addr_t base, bus_addr_t mask) noexcept
	{
		m_address_base = base;
		m_address_mask = mask;
	}
	bus_addr_t address_base() const noexcept { return m_address_base; }
	bus_addr_t address_mask() const noexcept { return m_address_mask; }

protected:
	bus_addr_t m_address_base = 0;
	bus_addr_t m_address_mask = 0;
};

// Only the 8-bit and 16-bit byte-addressed pairs have handlers.
extern template class handler_entry_read<0, 0>;
extern template class handler_entry_read<1, 0>;
extern template class handler_entry_write<0, 0>;
extern template class handler_entry_write<1, 0>;

#endif // KIRO_EMU_MEMORY_EMUMEM_H
