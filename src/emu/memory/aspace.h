// The base of every address space: its masks, its map preparation, its
// shared unmapped and no-op handlers and its change notifiers, under the
// install interface that the concrete spaces and the view variants share.
#ifndef KIRO_EMU_MEMORY_ASPACE_H
#define KIRO_EMU_MEMORY_ASPACE_H

#include "emu/memory/address_map.h"
#include "emu/memory/emumem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// Defines how an emulated bus is built and accessed: handlers, RAM, banks, views and taps are
// installed over address ranges, and typed reads and writes reach them through a read root and a
// write root. An access of 8 to 64 bits is cut by the memory_*_generic templates into accesses one
// bus unit wide, each with its own lane mask. A processor can go round the space's virtual
// accessors by letting specific() or cache() fill an accessor object, which then calls the
// handlers itself. Such an accessor must be filled before its first access. A cached accessor also
// depends on change notifications to drop stale handlers, and it must be destroyed before its
// space.
class memory_passthrough_handler;

namespace emu::detail {
// Declared ahead because address_space has member templates that take these accessors by
// reference, while the accessors in turn call back into address_space.
template <int Level, int Width, int AddrShift, endianness_t Endian> class memory_access_specific;
template <int Width, int AddrShift, endianness_t Endian> class memory_access_cache;
} // namespace emu::detail

// Device functions by data type and call shape: s = space, o = offset,
// m = mem mask, n = no argument.
#define KIRO_MEMORY_DELEGATES(BITS, T) \
	using read##BITS##som_delegate = map_read_delegate<T, HANDLER_DELEGATE_SPACE_OFFSET_MASK>; \
	using read##BITS##so_delegate = map_read_delegate<T, HANDLER_DELEGATE_SPACE_OFFSET>; \
	using read##BITS##om_delegate = map_read_delegate<T, HANDLER_DELEGATE_OFFSET_MASK>; \
	using read##BITS##o_delegate = map_read_delegate<T, HANDLER_DELEGATE_OFFSET>; \
	using read##BITS##s_delegate = map_read_delegate<T, HANDLER_DELEGATE_SPACE>; \
	using read##BITS##n_delegate = map_read_delegate<T, HANDLER_DELEGATE_NO_ARGS>; \
	using write##BITS##som_delegate = map_write_delegate<T, HANDLER_DELEGATE_SPACE_OFFSET_MASK>; \
	using write##BITS##so_delegate = map_write_delegate<T, HANDLER_DELEGATE_SPACE_OFFSET>; \
	using write##BITS##om_delegate = map_write_delegate<T, HANDLER_DELEGATE_OFFSET_MASK>; \
	using write##BITS##o_delegate = map_write_delegate<T, HANDLER_DELEGATE_OFFSET>; \
	using write##BITS##s_delegate = map_write_delegate<T, HANDLER_DELEGATE_SPACE>; \
	using write##BITS##n_delegate = map_write_delegate<T, HANDLER_DELEGATE_NO_ARGS>;
// One use makes twelve aliases, six read shapes and six write shapes, so the first gives
// read8som_delegate through write8n_delegate. The installer macros below paste the same names
// together, so a shape or width added there needs its alias here.
KIRO_MEMORY_DELEGATES(8, std::uint8_t)
KIRO_MEMORY_DELEGATES(16, std::uint16_t)
KIRO_MEMORY_DELEGATES(32, std::uint32_t)
KIRO_MEMORY_DELEGATES(64, std::uint64_t)
#undef KIRO_MEMORY_DELEGATES

// Tap functions: they see the offset and may change the data.
using tap8_function = std::function<void (bus_addr_t offset, std::uint8_t &data, std::uint8_t mem_mask)>;
using tap16_function = std::function<void (bus_addr_t offset, std::uint16_t &data, std::uint16_t mem_mask)>;
using tap32_function = std::function<void (bus_addr_t offset, std::uint32_t &data, std::uint32_t mem_mask)>;
using tap64_function = std::function<void (bus_addr_t offset, std::uint64_t &data, std::uint64_t mem_mask)>;

// Plain function pointers to a space's typed accesses.
struct data_accessors
{
	// A plain function pointer carries no state, so each entry takes the space as its first
	// argument. The caller must pass a space of the instance that filled the table.
	std::uint8_t (*read_byte)(address_space &space, bus_addr_t address);
	std::uint16_t (*read_word)(address_space &space, bus_addr_t address);
	// Masked forms have names of their own because data members, unlike member functions, cannot
	// be overloaded on their parameters.
	std::uint16_t (*read_word_masked)(address_space &space, bus_addr_t address, std::uint16_t mask);
	std::uint32_t (*read_dword)(address_space &space, bus_addr_t address);
	std::uint32_t (*read_dword_masked)(address_space &space, bus_addr_t address, std::uint32_t mask);
	std::uint64_t (*read_qword)(address_space &space, bus_addr_t address);
	std::uint64_t (*read_qword_masked)(address_space &space, bus_addr_t address, std::uint64_t mask);
	// The write side mirrors the read side, with the data before the mask. The table has no
	// unaligned entries, so a caller that needs one goes through the space's virtual functions.
	void (*write_byte)(address_space &space, bus_addr_t address, std::uint8_t data);
	void (*write_word)(address_space &space, bus_addr_t address, std::uint16_t data);
	void (*write_word_masked)(address_space &space, bus_addr_t address, std::uint16_t data, std::uint16_t mask);
	void (*write_dword)(address_space &space, bus_addr_t address, std::uint32_t data);
	void (*write_dword_masked)(address_space &space, bus_addr_t address, std::uint32_t data, std::uint32_t mask);
	void (*write_qword)(address_space &space, bus_addr_t address, std::uint64_t data);
	void (*write_qword_masked)(address_space &space, bus_addr_t address, std::uint64_t data, std::uint64_t mask);
};

// The 72 delegate installers, one macro use per data type and shape.
#define KIRO_INSTALLER_DELEGATE(BITS, SHAPE, PURE) \
	virtual void install_read_handler(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, \
			const read##BITS##SHAPE##_delegate &rhandler, std::uint64_t unitmask = 0, int cswidth = 0, std::uint16_t flags = 0) PURE; \
	virtual void install_write_handler(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, \
			const write##BITS##SHAPE##_delegate &whandler, std::uint64_t unitmask = 0, int cswidth = 0, std::uint16_t flags = 0) PURE; \
	virtual void install_readwrite_handler(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect, \
			const read##BITS##SHAPE##_delegate &rhandler, const write##BITS##SHAPE##_delegate &whandler, std::uint64_t unitmask = 0, int cswidth = 0, \
			std::uint16_t flags = 0) PURE;
// Fans one call shape out to the four data widths. PURE is pasted after every declaration, so the
// same list serves as "= 0" in the interface and as "override" in a class that implements it, and
// the two cannot drift apart.
#define KIRO_INSTALLER_SHAPE(SHAPE, PURE) \
	KIRO_INSTALLER_DELEGATE(8, SHAPE, PURE) \
	KIRO_INSTALLER_DELEGATE(16, SHAPE, PURE) \
	KIRO_INSTALLER_DELEGATE(32, SHAPE, PURE) \
	KIRO_INSTALLER_DELEGATE(64, SHAPE, PURE)
// Six shapes by four widths by three operations give the 72 functions. The macros stay defined
// after their uses here, so an including file can expand them for another implementer of the
// interface.
#define KIRO_INSTALLER_ALL_DELEGATES(PURE) \
	KIRO_INSTALLER_SHAPE(som, PURE) \
	KIRO_INSTALLER_SHAPE(so, PURE) \
	KIRO_INSTALLER_SHAPE(om, PURE) \
	KIRO_INSTALLER_SHAPE(o, PURE) \
	KIRO_INSTALLER_SHAPE(s, PURE) \
	KIRO_INSTALLER_SHAPE(n, PURE)

namespace emu::detail {

// What preparing a map needs of the installer it is prepared for: the
// device that owns new shares and whose region ROM may take implicitly
// (only in space 0), the address mask, and where anonymous RAM comes from.
struct map_preparation
{
	// The references are borrowed, so the manager, configuration and device must outlive the
	// preparation that uses this struct.
	memory_manager &manager;
	const address_space_config &config;
	device_t &device;
	bus_addr_t addrmask;
	bool space0;
	const char *space_name;
	// Called with a size in bytes and the address range the memory is for. The size is 32 bits
	// wide, which keeps one request below 4 GiB.
	std::function<void *(std::uint32_t bytes, bus_addr_t start, bus_addr_t end)> anonymous;
};

// Shares found or made, regions resolved, RAM allocated, entry by entry.
void prepare_map_entries(const map_preparation &prep, address_map &map, bool allow_alloc);

} // namespace emu::detail

// The install interface and the address masks of a space or a view variant.
class address_space_installer
{
public:
	// The widths, shift and byte order are read through the configuration on each call, while the
	// masks and digit counts are members of their own.
	const address_space_config &space_config() const noexcept { return m_config; }
	memory_manager &manager() const noexcept { return m_manager; }
	int data_width() const noexcept { return m_config.data_width(); }
	int addr_width() const noexcept { return m_config.addr_width(); }
	int logaddr_width() const noexcept { return m_config.logaddr_width(); }
	int addr_shift() const noexcept { return m_config.addr_shift(); }
	endianness_t endianness() const noexcept { return m_config.endianness(); }
	bus_addr_t addrmask() const noexcept { return m_addrmask; }
	bus_addr_t logaddrmask() const noexcept { return m_logaddrmask; }
	std::uint8_t addrchars() const noexcept { return m_addrchars; }
	std::uint8_t logaddrchars() const noexcept { return m_logaddrchars; }

	// Validate and normalise an install request; a malformed one is a
	// fatal error naming the operation and proposing a fix.
	void check_optimize_all(const char *function, int width, bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror,
			bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, bus_addr_t &nstart, bus_addr_t &nend, bus_addr_t &nmask, bus_addr_t &nmirror,
			std::uint64_t &nunitmask, int &ncswidth) const;
	// No address mask, select or lane mask comes in, but an address mask still goes out in nmask
	// beside the normalised range and mirror. Results are returned through the reference
	// parameters, so the caller's own values stay as they were.
	void check_optimize_mirror(const char *function, bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, bus_addr_t &nstart,
			bus_addr_t &nend, bus_addr_t &nmask, bus_addr_t &nmirror) const;
	void check_address(const char *function, bus_addr_t addrstart, bus_addr_t addrend) const;

	// One side of one map entry as one install call; later entries override
	// earlier ones where they overlap.
	void populate_map_entry(const address_map_entry &entry, read_or_write readorwrite);

	// The two tags are passed by value, one for each direction, so one call can describe both
	// sides of a port range.
	virtual void install_readwrite_port(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags,
			std::string rtag, std::string wtag) = 0;
	virtual void install_device_delegate(bus_addr_t addrstart, bus_addr_t addrend, device_t &device, address_map_constructor &map,
			std::uint64_t unitmask = 0, int cswidth = 0, std::uint16_t flags = 0) = 0;

	// Each space overrides the taps of its own data width only.
	virtual memory_passthrough_handler *install_read_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap8_function tap, memory_passthrough_handler *mph = nullptr);
	// The overloads differ in the function type alone, so a lambda picks its width by its data
	// parameter: std::uint16_t &data selects this one, since a reference to another integer type
	// does not bind. A lambda with auto parameters, or one that takes the data by value, fits all
	// four widths and is ambiguous.
	virtual memory_passthrough_handler *install_read_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap16_function tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_read_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap32_function tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_read_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap64_function tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_write_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap8_function tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_write_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap16_function tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_write_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap32_function tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_write_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap64_function tap, memory_passthrough_handler *mph = nullptr);
	// Both taps of a pair have the same width, and the single returned handler stands for the two.
	// The read function comes first, as in the delegate installers.
	virtual memory_passthrough_handler *install_readwrite_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap8_function tapr, tap8_function tapw, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_readwrite_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap16_function tapr, tap16_function tapw, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_readwrite_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap32_function tapr, tap32_function tapw, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_readwrite_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap64_function tapr, tap64_function tapw, memory_passthrough_handler *mph = nullptr);

	virtual void install_view(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, memory_view &view) = 0;

	// Expands to the whole set as pure virtual functions, so a class that leaves out even one
	// combination stays abstract and cannot be created.
	KIRO_INSTALLER_ALL_DELEGATES(= 0)

	virtual void unmap_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, read_or_write readorwrite,
			bool quiet) = 0;
	virtual void install_ram_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, read_or_write readorwrite,
			void *baseptr) = 0;
	// Unlike the two calls above, this one has no direction argument: each direction has a bank
	// pointer of its own.
	virtual void install_bank_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, memory_bank *rbank,
			memory_bank *wbank) = 0;

protected:
	// Protected, as an installer exists only as the base of something else. Both arguments are
	// kept as references and must outlive the object.
	address_space_installer(const address_space_config &config, memory_manager &manager);
	// Never destroyed through the installer: spaces and view variants
	// have destructors of their own.
	~address_space_installer() = default;

	// A reference member, not a copy. It also rules out assignment between installers.
	const address_space_config &m_config;
	memory_manager &m_manager;
	// Accessors copy this mask once when they are filled. A change made after that does not reach
	// them, so the mask has to be final before specific() or cache() is called.
	bus_addr_t m_addrmask;
	bus_addr_t m_logaddrmask;
	std::uint8_t m_addrchars;
	std::uint8_t m_logaddrchars;
};

// The base of every address space; the concrete spaces add the root tables
// and implement the whole interface.
class address_space : public address_space_installer
{
public:
	// The id exists because std::function objects cannot be compared with each other, so a
	// subscriber needs some other way to name its entry when it leaves.
	struct notifier_t
	{
		// The argument is a set of direction bits. memory_access_cache tests it with & READ and &
		// WRITE and relies on READWRITE matching both.
		std::function<void (read_or_write)> m_notifier;
		int m_id;
	};

	// Virtual because concrete spaces are reached through this base, in contrast to the installer
	// below it, whose destructor is protected and not virtual.
	virtual ~address_space();

	device_t &device() const noexcept { return m_device; }
	int spacenum() const noexcept { return m_spacenum; }
	const char *name() const noexcept { return m_name; }
	// A borrowed pointer; the space keeps ownership in m_map. It is null while the space holds no
	// map.
	address_map *map() const noexcept { return m_map.get(); }
	// Installs every entry of a map, the space's own when none is given.
	void populate_from_map(address_map *map = nullptr);
	std::uint64_t unmap() const noexcept { return m_unmap; }

	// the shared handlers the instance constructor creates
	handler_entry *unmapped_read() const noexcept { return m_unmapped_read; }
	// These getters lend out pointers that start as null, so they are of use only once the
	// concrete constructor has run.
	handler_entry *unmapped_write() const noexcept { return m_unmapped_write; }
	handler_entry *nop_read() const noexcept { return m_nop_read; }
	handler_entry *nop_write() const noexcept { return m_nop_write; }

	// Map preparation: unmap value, global mask, shares, regions, RAM.
	void prepare_map();
	void prepare_device_map(address_map &map);

	// Returns the id to hand to remove_change_notifier(). Ids must not be negative:
	// memory_access_cache keeps -1 for "none" and removes its notifier only for an id of zero or
	// more.
	int add_change_notifier(std::function<void (read_or_write)> n);
	void remove_change_notifier(int id);
	// Has to run after a change to what the tables hold. A memory_access_cache keeps a raw handler
	// pointer with the range it serves and drops them on this call, so without it the accessor
	// would go on using the old handler.
	void run_change_notifiers(read_or_write type);
	std::size_t change_notifier_count() const noexcept { return m_notifiers.size(); }

	virtual void validate_reference_counts() const = 0;
	// A new owner of taps, kept until the space goes.
	virtual memory_passthrough_handler &make_mph() = 0;
	virtual void remove_passthrough(std::unordered_set<handler_entry *> &handlers) = 0;
	virtual std::string get_handler_string(read_or_write readorwrite, bus_addr_t address) const = 0;
	virtual void dump_maps(std::vector<memory_entry> &read_map, std::vector<memory_entry> &write_map) const = 0;
	// Fills the caller's table of function pointers in one go. The entries stay usable for this
	// space through their explicit space argument.
	virtual void accessors(data_accessors &accessors) const = 0;
	virtual void *get_read_ptr(bus_addr_t address) const = 0;
	virtual void *get_write_ptr(bus_addr_t address) const = 0;

	// A byte has neither a masked nor an unaligned form: it is a single lane and cannot straddle
	// two units. The wider types have all four combinations. The mask has the width of the data,
	// not of the bus.
	virtual std::uint8_t read_byte(bus_addr_t address) = 0;
	virtual std::uint16_t read_word(bus_addr_t address) = 0;
	virtual std::uint16_t read_word(bus_addr_t address, std::uint16_t mask) = 0;
	virtual std::uint16_t read_word_unaligned(bus_addr_t address) = 0;
	virtual std::uint16_t read_word_unaligned(bus_addr_t address, std::uint16_t mask) = 0;
	virtual std::uint32_t read_dword(bus_addr_t address) = 0;
	virtual std::uint32_t read_dword(bus_addr_t address, std::uint32_t mask) = 0;
	virtual std::uint32_t read_dword_unaligned(bus_addr_t address) = 0;
	virtual std::uint32_t read_dword_unaligned(bus_addr_t address, std::uint32_t mask) = 0;
	virtual std::uint64_t read_qword(bus_addr_t address) = 0;
	virtual std::uint64_t read_qword(bus_addr_t address, std::uint64_t mask) = 0;
	virtual std::uint64_t read_qword_unaligned(bus_addr_t address) = 0;
	virtual std::uint64_t read_qword_unaligned(bus_addr_t address, std::uint64_t mask) = 0;

	// The same combinations as the reads, with the mask as the last argument. Calls here are
	// virtual on the space, a step that the processor accessors further down avoid.
	virtual void write_byte(bus_addr_t address, std::uint8_t data) = 0;
	virtual void write_word(bus_addr_t address, std::uint16_t data) = 0;
	virtual void write_word(bus_addr_t address, std::uint16_t data, std::uint16_t mask) = 0;
	virtual void write_word_unaligned(bus_addr_t address, std::uint16_t data) = 0;
	virtual void write_word_unaligned(bus_addr_t address, std::uint16_t data, std::uint16_t mask) = 0;
	virtual void write_dword(bus_addr_t address, std::uint32_t data) = 0;
	virtual void write_dword(bus_addr_t address, std::uint32_t data, std::uint32_t mask) = 0;
	virtual void write_dword_unaligned(bus_addr_t address, std::uint32_t data) = 0;
	virtual void write_dword_unaligned(bus_addr_t address, std::uint32_t data, std::uint32_t mask) = 0;
	virtual void write_qword(bus_addr_t address, std::uint64_t data) = 0;
	virtual void write_qword(bus_addr_t address, std::uint64_t data, std::uint64_t mask) = 0;
	virtual void write_qword_unaligned(bus_addr_t address, std::uint64_t data) = 0;
	virtual void write_qword_unaligned(bus_addr_t address, std::uint64_t data, std::uint64_t mask) = 0;

	// The flag forms return the data first and the 16-bit flags second, the same pair that
	// memory_read_generic_flags() builds.
	virtual std::pair<std::uint8_t, std::uint16_t> read_byte_flags(bus_addr_t address) = 0;
	virtual std::pair<std::uint16_t, std::uint16_t> read_word_flags(bus_addr_t address) = 0;
	virtual std::pair<std::uint16_t, std::uint16_t> read_word_flags(bus_addr_t address, std::uint16_t mask) = 0;
	virtual std::pair<std::uint16_t, std::uint16_t> read_word_unaligned_flags(bus_addr_t address) = 0;
	virtual std::pair<std::uint16_t, std::uint16_t> read_word_unaligned_flags(bus_addr_t address, std::uint16_t mask) = 0;
	virtual std::pair<std::uint32_t, std::uint16_t> read_dword_flags(bus_addr_t address) = 0;
	virtual std::pair<std::uint32_t, std::uint16_t> read_dword_flags(bus_addr_t address, std::uint32_t mask) = 0;
	virtual std::pair<std::uint32_t, std::uint16_t> read_dword_unaligned_flags(bus_addr_t address) = 0;
	virtual std::pair<std::uint32_t, std::uint16_t> read_dword_unaligned_flags(bus_addr_t address, std::uint32_t mask) = 0;
	virtual std::pair<std::uint64_t, std::uint16_t> read_qword_flags(bus_addr_t address) = 0;
	virtual std::pair<std::uint64_t, std::uint16_t> read_qword_flags(bus_addr_t address, std::uint64_t mask) = 0;
	virtual std::pair<std::uint64_t, std::uint16_t> read_qword_unaligned_flags(bus_addr_t address) = 0;
	virtual std::pair<std::uint64_t, std::uint16_t> read_qword_unaligned_flags(bus_addr_t address, std::uint64_t mask) = 0;

	// A write has no data to give back, so its flags are the plain return value.
	virtual std::uint16_t write_byte_flags(bus_addr_t address, std::uint8_t data) = 0;
	virtual std::uint16_t write_word_flags(bus_addr_t address, std::uint16_t data) = 0;
	virtual std::uint16_t write_word_flags(bus_addr_t address, std::uint16_t data, std::uint16_t mask) = 0;
	virtual std::uint16_t write_word_unaligned_flags(bus_addr_t address, std::uint16_t data) = 0;
	virtual std::uint16_t write_word_unaligned_flags(bus_addr_t address, std::uint16_t data, std::uint16_t mask) = 0;
	virtual std::uint16_t write_dword_flags(bus_addr_t address, std::uint32_t data) = 0;
	virtual std::uint16_t write_dword_flags(bus_addr_t address, std::uint32_t data, std::uint32_t mask) = 0;
	virtual std::uint16_t write_dword_unaligned_flags(bus_addr_t address, std::uint32_t data) = 0;
	virtual std::uint16_t write_dword_unaligned_flags(bus_addr_t address, std::uint32_t data, std::uint32_t mask) = 0;
	virtual std::uint16_t write_qword_flags(bus_addr_t address, std::uint64_t data) = 0;
	virtual std::uint16_t write_qword_flags(bus_addr_t address, std::uint64_t data, std::uint64_t mask) = 0;
	virtual std::uint16_t write_qword_unaligned_flags(bus_addr_t address, std::uint64_t data) = 0;
	virtual std::uint16_t write_qword_unaligned_flags(bus_addr_t address, std::uint64_t data, std::uint64_t mask) = 0;

	// The roots, for the processors' accessors: read side first.
	virtual std::pair<const void *, const void *> get_cache_info() = 0;
	// Untyped pointers, because the handler types depend on a width and shift that this base does
	// not know. The two calls differ in what they point at: cache() casts its pair to the root
	// handlers, whereas specific() casts its pair to arrays of handler pointers. Swapping them
	// would compile and then misread memory.
	virtual std::pair<const void *, const void *> get_specific_info() = 0;

	// Fill a processor's accessor after checking it fits this space.
	template <int Level, int Width, int AddrShift, endianness_t Endian>
	void specific(emu::detail::memory_access_specific<Level, Width, AddrShift, Endian> &v);
	// Takes no Level, since a cached accessor finds its handlers through the root's lookup() and
	// never indexes the table itself.
	template <int Width, int AddrShift, endianness_t Endian>
	void cache(emu::detail::memory_access_cache<Width, AddrShift, Endian> &v);

protected:
	address_space(memory_manager &manager, device_memory_interface &memory, int spacenum);

	// Both public forms of preparation take no such switch; allow_alloc is the same parameter that
	// prepare_map_entries() takes.
	void prepare_map_generic(address_map &map, bool allow_alloc);

	device_t &m_device;
	// Owned here and lent out by map().
	std::unique_ptr<address_map> m_map;
	std::uint64_t m_unmap = 0;
	int m_spacenum;
	const char *m_name;
	// The four shared handlers are null until the concrete constructor sets them, because their
	// type depends on the bus width, which this base does not have.
	handler_entry *m_unmapped_read = nullptr;
	handler_entry *m_unmapped_write = nullptr;
	handler_entry *m_nop_read = nullptr;
	handler_entry *m_nop_write = nullptr;

private:
	// Each entry may hold a raw pointer to its subscriber, as the one from memory_access_cache
	// does, so a subscriber must remove its entry before it dies.
	std::vector<notifier_t> m_notifiers;
	int m_notifier_id = 0;
	std::uint32_t m_notifier_generation = 0;
	std::uint32_t m_in_notification = 0;
};

// ---------------------------------------------------------------------------
// Splitting an access into bus units
// ---------------------------------------------------------------------------

// A typed access of any width on a big-endian byte-addressed bus becomes a
// fixed sequence of bus-unit accesses, most significant first. A unit whose
// lane mask is empty is not accessed at all. The aligned forms ignore the
// low address bits of an access as wide as the bus and leave out the trailing
// partial unit of a wider one.
template <int Width, int AddrShift, endianness_t Endian, int TargetWidth, bool Aligned, typename T>
inline typename emu::detail::handler_entry_size<TargetWidth>::uX memory_read_generic(T rop, bus_addr_t address,
		typename emu::detail::handler_entry_size<TargetWidth>::uX mask)
{
	// The lane arithmetic below rests on this: the lowest address holds the most significant byte,
	// an address step is one byte, and a unit is one or two bytes. Another bus type needs new
	// shifts, not just a looser check.
	static_assert(AddrShift == 0 && Endian == ENDIANNESS_BIG && Width <= 1, "only byte-addressed big-endian 8 and 16-bit buses exist");
	using TargetType = typename emu::detail::handler_entry_size<TargetWidth>::uX;
	using NativeType = typename emu::detail::handler_entry_size<Width>::uX;
	// Widths are given as the base-2 logarithm of a byte count. TargetWidth 2 on Width 1 gives 4
	// bytes and 32 bits for the value, 2 bytes and 16 bits for the bus, and a NATIVE_MASK of 1.
	constexpr std::uint32_t TARGET_BYTES = 1u << TargetWidth;
	constexpr std::uint32_t TARGET_BITS = 8 * TARGET_BYTES;
	constexpr std::uint32_t NATIVE_BYTES = 1u << Width;
	constexpr std::uint32_t NATIVE_BITS = 8 * NATIVE_BYTES;
	constexpr bus_addr_t NATIVE_MASK = NATIVE_BYTES - 1;

	// Equal widths need one unit unless the address is unaligned. In that case control leaves this
	// branch without returning and goes on to the two-unit code. On an 8-bit bus NATIVE_MASK is 0,
	// so a byte always ends here.
	if constexpr (TargetWidth == Width)
	{
		if (Aligned || !(address & NATIVE_MASK))
			return mask ? rop(address & ~NATIVE_MASK, mask) : 0;
	}
	else if constexpr (TargetWidth < Width)
	{
		// With the buses allowed above this is a byte on a 16-bit bus. The offset in bits is 0 for
		// an even address and 8 for an odd one, and 8 + 8 still fits in 16, so a byte is always
		// done in this branch.
		std::uint32_t shift = 8 * (address & (NATIVE_BYTES - (Aligned ? TARGET_BYTES : 1)));
		if (Aligned || shift + TARGET_BITS <= NATIVE_BITS)
		{
			// Turns the offset from the top of the unit into a shift from its bottom. At address 4
			// the shift is 16 - 8 - 0 = 8 and the lanes are 0xff00; at address 5 it is 0 and the
			// lanes are 0x00ff.
			shift = NATIVE_BITS - TARGET_BITS - shift;
			// The cast cuts the promoted result back to the bus width. Whatever the handler
			// returns outside the byte is dropped by the shift and the cast on the next line.
			const NativeType lanes = NativeType(NativeType(mask) << shift);
			return lanes ? TargetType(rop(address & ~NATIVE_MASK, lanes) >> shift) : 0;
		}
	}

	if constexpr (TargetWidth <= Width)
	{
		// Two units for a value no wider than the bus, left-justified.
		constexpr std::uint32_t JUSTIFY = NATIVE_BITS - TARGET_BITS;
		// Reached by an unaligned word at an odd address on a 16-bit bus. With 0x1234 at 0x1000
		// and 0x5678 at 0x1002, a word read at 0x1001 takes lanes 0x00ff of the first unit and
		// 0xff00 of the second, giving 0x3400 | 0x0056 = 0x3456.
		const std::uint32_t shift = 8 * (address & NATIVE_MASK);
		const bus_addr_t base = address & ~NATIVE_MASK;
		const NativeType justified = NativeType(NativeType(mask) << JUSTIFY);
		// Starts at zero so that a half whose lanes are all masked off, and is therefore not read,
		// contributes zero bits.
		NativeType result = 0;
		if (const NativeType lanes = NativeType(justified >> shift))
			result = NativeType(rop(base, lanes) << shift);
		// The address is odd when control gets here, so shift and shift2 are both 8 and neither
		// unit is shifted out completely.
		const std::uint32_t shift2 = NATIVE_BITS - shift;
		if (const NativeType lanes = NativeType(justified << shift2))
			result |= NativeType(rop(base + NATIVE_BYTES, lanes) >> shift2);
		// Undoes the left-justification. For a word on a 16-bit bus JUSTIFY is 0 and nothing
		// moves.
		return TargetType(result >> JUSTIFY);
	}
	else
	{
		// Counts the units of an aligned value: 2 for a dword on a 16-bit bus, 8 for a qword on an
		// 8-bit one. An unaligned value can need one more, which is handled after the loop.
		constexpr std::uint32_t UNITS = TARGET_BYTES / NATIVE_BYTES;
		// The position of the first unit inside the value. For a dword on a 16-bit bus it is 32 -
		// 16 = 16 at an even address and 32 - 8 = 24 at an odd one, where just the low byte of the
		// first unit belongs to the value.
		std::uint32_t shift = TARGET_BITS - (NATIVE_BITS - 8 * (address & NATIVE_MASK));
		bus_addr_t unit = address & ~NATIVE_MASK;
		TargetType result = 0;
		// The cast to the target type must come before the shift. The shift can reach 56 for a
		// qword on an 8-bit bus, far past what a promoted 8-bit or 16-bit value can hold. It also
		// lets bits above the value fall off.
		if (const NativeType lanes = NativeType(mask >> shift))
			result = TargetType(rop(unit, lanes)) << shift;
		// Starts at 1 because the first unit is already done. The shift falls by one unit each
		// turn: a full dword read at 0x1001 goes from 24 to 8, and one at 0x1000 from 16 to 0.
		for (std::uint32_t i = 1; i != UNITS; i++)
		{
			shift -= NATIVE_BITS;
			unit += NATIVE_BYTES;
			if (const NativeType lanes = NativeType(mask >> shift))
				result |= TargetType(rop(unit, lanes)) << shift;
		}
		// A shift left over means that the value ends in the middle of a unit. With 0x1234, 0x5678
		// and 0x9abc from 0x1000 on, an unaligned dword read at 0x1001 collects 0x34000000,
		// 0x00567800 and now 0x9a, giving 0x3456789a. The aligned form stops before this step and
		// returns 0x34567800.
		if (!Aligned && shift)
		{
			const std::uint32_t shift2 = NATIVE_BITS - shift;
			// The unit address may step past the top of the bus here. The processor accessors mask
			// each unit's address on its own, so such an access continues at address 0.
			unit += NATIVE_BYTES;
			if (const NativeType lanes = NativeType(mask << shift2))
				result |= TargetType(rop(unit, lanes) >> shift2);
		}
		return result;
	}
}

// The counterpart of memory_read_generic() with the same branches, shifts and order of units. The
// two must be changed together, or a value written at an unaligned address would not read back the
// same.
template <int Width, int AddrShift, endianness_t Endian, int TargetWidth, bool Aligned, typename T>
inline void memory_write_generic(T wop, bus_addr_t address, typename emu::detail::handler_entry_size<TargetWidth>::uX data,
		typename emu::detail::handler_entry_size<TargetWidth>::uX mask)
{
	static_assert(AddrShift == 0 && Endian == ENDIANNESS_BIG && Width <= 1, "only byte-addressed big-endian 8 and 16-bit buses exist");
	using NativeType = typename emu::detail::handler_entry_size<Width>::uX;
	constexpr std::uint32_t TARGET_BYTES = 1u << TargetWidth;
	constexpr std::uint32_t TARGET_BITS = 8 * TARGET_BYTES;
	constexpr std::uint32_t NATIVE_BYTES = 1u << Width;
	constexpr std::uint32_t NATIVE_BITS = 8 * NATIVE_BYTES;
	constexpr bus_addr_t NATIVE_MASK = NATIVE_BYTES - 1;

	if constexpr (TargetWidth == Width)
	{
		// As for reads, an odd address in the unaligned form falls through to the two-unit code
		// below.
		if (Aligned || !(address & NATIVE_MASK))
		{
			// The data is passed on unmasked, so the handler must go by the mask to know which
			// bits are meant to change.
			if (mask)
				wop(address & ~NATIVE_MASK, data, mask);
			// Without this return a finished aligned write would run on into the two-unit code and
			// be made again.
			return;
		}
	}
	else if constexpr (TargetWidth < Width)
	{
		std::uint32_t shift = 8 * (address & (NATIVE_BYTES - (Aligned ? TARGET_BYTES : 1)));
		if (Aligned || shift + TARGET_BITS <= NATIVE_BITS)
		{
			// Data and mask move by the same shift so that they stay in step. A byte 0x12 goes out
			// as 0x1200 with lanes 0xff00 at address 4, and as 0x0012 with lanes 0x00ff at address
			// 5.
			shift = NATIVE_BITS - TARGET_BITS - shift;
			if (const NativeType lanes = NativeType(NativeType(mask) << shift))
				wop(address & ~NATIVE_MASK, NativeType(NativeType(data) << shift), lanes);
			return;
		}
	}

	if constexpr (TargetWidth <= Width)
	{
		// A word 0x1234 written at 0x1001 becomes 0x0012 with lanes 0x00ff at 0x1000, then 0x3400
		// with lanes 0xff00 at 0x1002. The lanes keep the neighbouring bytes at 0x1000 and 0x1003
		// out of the write.
		constexpr std::uint32_t JUSTIFY = NATIVE_BITS - TARGET_BITS;
		const std::uint32_t shift = 8 * (address & NATIVE_MASK);
		const bus_addr_t base = address & ~NATIVE_MASK;
		const NativeType jmask = NativeType(NativeType(mask) << JUSTIFY);
		const NativeType jdata = NativeType(NativeType(data) << JUSTIFY);
		// Each half is tested separately. With a mask of 0x00ff the first unit has no lanes left
		// and the write at 0x1001 touches the unit at 0x1002 alone.
		if (const NativeType lanes = NativeType(jmask >> shift))
			wop(base, NativeType(jdata >> shift), lanes);
		const std::uint32_t shift2 = NATIVE_BITS - shift;
		if (const NativeType lanes = NativeType(jmask << shift2))
			wop(base + NATIVE_BYTES, NativeType(jdata << shift2), lanes);
	}
	else
	{
		constexpr std::uint32_t UNITS = TARGET_BYTES / NATIVE_BYTES;
		// A dword 0x12345678 written unaligned at 0x1001 on a 16-bit bus starts with shift 24:
		// 0x0012 with lanes 0x00ff goes to 0x1000, then 0x3456 with all lanes to 0x1002, then
		// 0x7800 with lanes 0xff00 to 0x1004.
		std::uint32_t shift = TARGET_BITS - (NATIVE_BITS - 8 * (address & NATIVE_MASK));
		bus_addr_t unit = address & ~NATIVE_MASK;
		if (const NativeType lanes = NativeType(mask >> shift))
			wop(unit, NativeType(data >> shift), lanes);
		// On an 8-bit bus the same dword at 0x10 goes out as 0x12, 0x34, 0x56 and 0x78 to 0x10
		// through 0x13. Devices with side effects can see this order, so it must not change.
		for (std::uint32_t i = 1; i != UNITS; i++)
		{
			shift -= NATIVE_BITS;
			unit += NATIVE_BYTES;
			if (const NativeType lanes = NativeType(mask >> shift))
				wop(unit, NativeType(data >> shift), lanes);
		}
		// On an 8-bit bus the shift always ends at 0, so this part concerns 16-bit buses with an
		// odd address.
		if (!Aligned && shift)
		{
			const std::uint32_t shift2 = NATIVE_BITS - shift;
			unit += NATIVE_BYTES;
			if (const NativeType lanes = NativeType(mask << shift2))
				wop(unit, NativeType(data << shift2), lanes);
		}
	}
}

// The flag forms make exactly the plain forms' unit accesses and OR their flags.
template <int Width, int AddrShift, endianness_t Endian, int TargetWidth, bool Aligned, typename T>
inline std::pair<typename emu::detail::handler_entry_size<TargetWidth>::uX, std::uint16_t> memory_read_generic_flags(T ropf, bus_addr_t address,
		typename emu::detail::handler_entry_size<TargetWidth>::uX mask)
{
	using NativeType = typename emu::detail::handler_entry_size<Width>::uX;
	// Stays 0 when the mask is empty, since no unit is accessed and the lambda never runs.
	std::uint16_t flags = 0;
	const auto value = memory_read_generic<Width, AddrShift, Endian, TargetWidth, Aligned>(
			[&ropf, &flags] (bus_addr_t offset, NativeType lanes) -> NativeType
			{
				// Wrapping the caller's function is what keeps the split identical to the plain
				// form: memory_read_generic() sees an ordinary read and knows nothing of flags.
				// The captured references are good because the call finishes before this function
				// returns.
				const std::pair<NativeType, std::uint16_t> unit = ropf(offset, lanes);
				flags |= unit.second;
				return unit.first;
			},
			address, mask);
	// The flags do not tell which unit raised them; two units returning 1 and 4 give 5.
	return { value, flags };
}

template <int Width, int AddrShift, endianness_t Endian, int TargetWidth, bool Aligned, typename T>
inline std::uint16_t memory_write_generic_flags(T wopf, bus_addr_t address, typename emu::detail::handler_entry_size<TargetWidth>::uX data,
		typename emu::detail::handler_entry_size<TargetWidth>::uX mask)
{
	using NativeType = typename emu::detail::handler_entry_size<Width>::uX;
	// Same wrapping as on the read side. A unit skipped for lack of lanes adds no flags.
	std::uint16_t flags = 0;
	memory_write_generic<Width, AddrShift, Endian, TargetWidth, Aligned>(
			[&wopf, &flags] (bus_addr_t offset, NativeType unitdata, NativeType lanes) { flags |= wopf(offset, unitdata, lanes); },
			address, data, mask);
	return flags;
}

// ---------------------------------------------------------------------------
// Processor accessors
// ---------------------------------------------------------------------------

namespace emu::detail {

// The typed accesses over a sub-access of the derived accessor.
template <typename Derived, int Width, int AddrShift, endianness_t Endian>
class memory_access_typed
{
public:
	// The derived class supplies read_native() and write_native() for one bus unit, and everything
	// here is built from those two. The first template argument is the logarithm of the byte
	// count, the second says whether the address is taken as aligned. Forms without a mask pass
	// all ones.
	std::uint8_t read_byte(bus_addr_t address) { return rd<0, true>(address, 0xff); }
	std::uint16_t read_word(bus_addr_t address) { return rd<1, true>(address, 0xffff); }
	std::uint16_t read_word(bus_addr_t address, std::uint16_t mask) { return rd<1, true>(address, mask); }
	std::uint16_t read_word_unaligned(bus_addr_t address) { return rd<1, false>(address, 0xffff); }
	std::uint16_t read_word_unaligned(bus_addr_t address, std::uint16_t mask) { return rd<1, false>(address, mask); }
	std::uint32_t read_dword(bus_addr_t address) { return rd<2, true>(address, 0xffffffff); }
	std::uint32_t read_dword(bus_addr_t address, std::uint32_t mask) { return rd<2, true>(address, mask); }
	std::uint32_t read_dword_unaligned(bus_addr_t address) { return rd<2, false>(address, 0xffffffff); }
	std::uint32_t read_dword_unaligned(bus_addr_t address, std::uint32_t mask) { return rd<2, false>(address, mask); }
	// The all-ones mask is built in 64 bits before inversion; inverting a plain 0 would be done in
	// int.
	std::uint64_t read_qword(bus_addr_t address) { return rd<3, true>(address, ~std::uint64_t(0)); }
	std::uint64_t read_qword(bus_addr_t address, std::uint64_t mask) { return rd<3, true>(address, mask); }
	std::uint64_t read_qword_unaligned(bus_addr_t address) { return rd<3, false>(address, ~std::uint64_t(0)); }
	std::uint64_t read_qword_unaligned(bus_addr_t address, std::uint64_t mask) { return rd<3, false>(address, mask); }

	// Writes follow the same scheme and pass the data ahead of the mask, which is the order that
	// memory_write_generic() expects.
	void write_byte(bus_addr_t address, std::uint8_t data) { wr<0, true>(address, data, 0xff); }
	void write_word(bus_addr_t address, std::uint16_t data) { wr<1, true>(address, data, 0xffff); }
	void write_word(bus_addr_t address, std::uint16_t data, std::uint16_t mask) { wr<1, true>(address, data, mask); }
	void write_word_unaligned(bus_addr_t address, std::uint16_t data) { wr<1, false>(address, data, 0xffff); }
	void write_word_unaligned(bus_addr_t address, std::uint16_t data, std::uint16_t mask) { wr<1, false>(address, data, mask); }
	void write_dword(bus_addr_t address, std::uint32_t data) { wr<2, true>(address, data, 0xffffffff); }
	void write_dword(bus_addr_t address, std::uint32_t data, std::uint32_t mask) { wr<2, true>(address, data, mask); }
	void write_dword_unaligned(bus_addr_t address, std::uint32_t data) { wr<2, false>(address, data, 0xffffffff); }
	void write_dword_unaligned(bus_addr_t address, std::uint32_t data, std::uint32_t mask) { wr<2, false>(address, data, mask); }
	void write_qword(bus_addr_t address, std::uint64_t data) { wr<3, true>(address, data, ~std::uint64_t(0)); }
	void write_qword(bus_addr_t address, std::uint64_t data, std::uint64_t mask) { wr<3, true>(address, data, mask); }
	void write_qword_unaligned(bus_addr_t address, std::uint64_t data) { wr<3, false>(address, data, ~std::uint64_t(0)); }
	void write_qword_unaligned(bus_addr_t address, std::uint64_t data, std::uint64_t mask) { wr<3, false>(address, data, mask); }

protected:
	using NativeType = typename handler_entry_size<Width>::uX;

	// Protected construction and destruction keep this class usable as a base alone, as nothing
	// can delete an accessor through it without a virtual destructor.
	memory_access_typed() = default;
	~memory_access_typed() = default;
	// This also makes the derived accessors impossible to copy or move. A memory_access_cache
	// needs that: its notifier holds the object's address, and a copy would carry the same id and
	// remove the notifier a second time.
	memory_access_typed(const memory_access_typed &) = delete;
	memory_access_typed &operator=(const memory_access_typed &) = delete;

private:
	template <int TargetWidth, bool Aligned>
	typename handler_entry_size<TargetWidth>::uX rd(bus_addr_t address, typename handler_entry_size<TargetWidth>::uX mask)
	{
		// The cast is resolved at compile time, so reaching read_native() costs no virtual call.
		// It is valid because Derived names the class that inherits from this one.
		Derived &self = static_cast<Derived &>(*this);
		return memory_read_generic<Width, AddrShift, Endian, TargetWidth, Aligned>(
				[&self] (bus_addr_t offset, NativeType lanes) { return self.read_native(offset, lanes); }, address, mask);
	}
	template <int TargetWidth, bool Aligned>
	void wr(bus_addr_t address, typename handler_entry_size<TargetWidth>::uX data, typename handler_entry_size<TargetWidth>::uX mask)
	{
		Derived &self = static_cast<Derived &>(*this);
		memory_write_generic<Width, AddrShift, Endian, TargetWidth, Aligned>(
				[&self] (bus_addr_t offset, NativeType unitdata, NativeType lanes) { self.write_native(offset, unitdata, lanes); }, address, data, mask);
	}
};

// Direct accessor: the space's mask and slot arrays, copied once; an access
// is one mask, one shift, one load and one virtual call per bus unit.
template <int Level, int Width, int AddrShift, endianness_t Endian>
class memory_access_specific : public memory_access_typed<memory_access_specific<Level, Width, AddrShift, Endian>, Width, AddrShift, Endian>
{
	using typed = memory_access_typed<memory_access_specific<Level, Width, AddrShift, Endian>, Width, AddrShift, Endian>;
	friend typed;
	// Lets specific() fill the private members. The leading :: is needed: without it the friend
	// would be a new class emu::detail::address_space.
	friend class ::address_space;

public:
	using NativeType = typename handler_entry_size<Width>::uX;
	// The number of address bits below the table index. With Level 0 there is one slot per bus
	// unit, so on a 16-bit bus address 0x1235 uses slot 0x91a. With Level 1 a slot covers 0x4000
	// addresses, so 0x123456 uses slot 0x48.
	static constexpr std::uint32_t LowBits = Level ? 14 : Width + AddrShift;

	memory_access_specific() = default;

	// Dereferences a pointer that is null until specific() has filled the accessor.
	address_space &space() const noexcept { return *m_space; }
	bus_addr_t address_mask() const noexcept { return m_addrmask; }
	const handler_entry_read<Width, AddrShift> *const *read_dispatch() const noexcept { return m_dispatch_read; }
	const handler_entry_write<Width, AddrShift> *const *write_dispatch() const noexcept { return m_dispatch_write; }

	NativeType read_native(bus_addr_t offset, NativeType mask) const
	{
		// Addresses above the bus wrap: with a mask of 0xffffff, 0x1000010 becomes 0x10. This also
		// bounds the slot index, so there is no range check. The low bits of the address stay as
		// given, and the splitting code above already passes unit-aligned ones.
		offset &= m_addrmask;
		return m_dispatch_read[offset >> LowBits]->read(offset, mask);
	}
	void write_native(bus_addr_t offset, NativeType data, NativeType mask) const
	{
		// The same masking as for reads, done before indexing because the write array has no other
		// bounds check.
		offset &= m_addrmask;
		m_dispatch_write[offset >> LowBits]->write(offset, data, mask);
	}

private:
	address_space *m_space = nullptr;
	bus_addr_t m_addrmask = 0;
	// No notifier is registered for this accessor. It sees later installs only because it points
	// at the space's own slots, so those arrays must stay at the same place while the accessor is
	// in use.
	const handler_entry_read<Width, AddrShift> *const *m_dispatch_read = nullptr;
	const handler_entry_write<Width, AddrShift> *const *m_dispatch_write = nullptr;
};

// Cached accessor: the last leaf handler of each direction and the range it
// serves. The space's change notifications empty the windows; the notifier
// goes with the accessor.
template <int Width, int AddrShift, endianness_t Endian>
class memory_access_cache : public memory_access_typed<memory_access_cache<Width, AddrShift, Endian>, Width, AddrShift, Endian>
{
	using typed = memory_access_typed<memory_access_cache<Width, AddrShift, Endian>, Width, AddrShift, Endian>;
	friend typed;
	friend class ::address_space;

public:
	using NativeType = typename handler_entry_size<Width>::uX;
	// Covers the address bits inside one bus unit. Clearing them makes each address compared with
	// a window the start of its unit.
	static constexpr bus_addr_t NATIVE_MASK = handler_entry_read<Width, AddrShift>::NATIVE_MASK;

	memory_access_cache() = default;
	~memory_access_cache()
	{
		// Without this the space would keep a function that captures a destroyed accessor and call
		// it at the next change. An accessor that was never filled has a null space and skips the
		// step. The space must still be alive here.
		if (m_space && m_notifier_id >= 0)
			m_space->remove_change_notifier(m_notifier_id);
	}

	address_space &space() const noexcept { return *m_space; }
	bus_addr_t address_mask() const noexcept { return m_addrmask; }
	// A start above the end means an empty window: nothing has been looked up since the accessor
	// was filled or last told of a change.
	bus_addr_t read_start() const noexcept { return m_addrstart_r; }
	bus_addr_t read_end() const noexcept { return m_addrend_r; }
	bus_addr_t write_start() const noexcept { return m_addrstart_w; }
	bus_addr_t write_end() const noexcept { return m_addrend_w; }
	// Null while the window is empty. The pointer may go stale after a change notification, so
	// callers should fetch it again and not store it.
	const handler_entry_read<Width, AddrShift> *read_handler() const noexcept { return m_cache_r; }
	const handler_entry_write<Width, AddrShift> *write_handler() const noexcept { return m_cache_w; }

	NativeType read_native(bus_addr_t offset, NativeType mask)
	{
		offset &= m_addrmask & ~NATIVE_MASK;
		// The window start and end are both inclusive. The empty window 1 to 0 misses every
		// address, since 0 is below 1 and anything from 1 up is above 0, so the null handler is
		// never called. On a miss lookup() refills start, end and handler through its reference
		// arguments.
		if (offset < m_addrstart_r || offset > m_addrend_r)
			m_root_read->lookup(offset, m_addrstart_r, m_addrend_r, m_cache_r);
		return m_cache_r->read(offset, mask);
	}
	// The handler a read of `offset` reaches and its range (read_start,
	// read_end), found as a read finds them, without reading.
	const handler_entry_read<Width, AddrShift> *read_lookup(bus_addr_t offset)
	{
		// Leaves the window set as a read would, so a following read inside the range needs no
		// lookup.
		offset &= m_addrmask & ~NATIVE_MASK;
		if (offset < m_addrstart_r || offset > m_addrend_r)
			m_root_read->lookup(offset, m_addrstart_r, m_addrend_r, m_cache_r);
		return m_cache_r;
	}
	void write_native(bus_addr_t offset, NativeType data, NativeType mask)
	{
		// Writes have a window and a handler of their own, so alternating reads and writes to
		// different ranges do not push each other out.
		offset &= m_addrmask & ~NATIVE_MASK;
		if (offset < m_addrstart_w || offset > m_addrend_w)
			m_root_write->lookup(offset, m_addrstart_w, m_addrend_w, m_cache_w);
		m_cache_w->write(offset, data, mask);
	}

private:
	// Reached from address_space::cache(), which has already checked the configuration and that
	// this accessor is empty. A second call would overwrite the notifier id and lose the way to
	// remove the first one.
	void set(address_space *space, std::pair<const void *, const void *> roots)
	{
		m_space = space;
		m_addrmask = space->addrmask();
		// Captures the accessor's address, so the object must stay where it is from now on; the
		// deleted copy operations of the base enforce that.
		m_notifier_id = space->add_change_notifier([this] (read_or_write mode) { forget(mode); });
		forget(READWRITE);
		// The casts from untyped pointers are valid only if Width and AddrShift match the space,
		// which cache() checks before calling.
		m_root_read = static_cast<const handler_entry_read<Width, AddrShift> *>(roots.first);
		m_root_write = static_cast<const handler_entry_write<Width, AddrShift> *>(roots.second);
	}
	void forget(read_or_write mode) noexcept
	{
		// Tests bits and not equality, so READWRITE empties both windows, while a change to one
		// direction leaves the other's cached handler in use.
		if (mode & READ)
		{
			// The smallest empty window. Setting the bounds is what forces the next lookup; the
			// null handler alone would not, since the access path does not test it.
			m_addrstart_r = 1;
			m_addrend_r = 0;
			m_cache_r = nullptr;
		}
		if (mode & WRITE)
		{
			m_addrstart_w = 1;
			m_addrend_w = 0;
			m_cache_w = nullptr;
		}
	}

	// Doubles as the sign that the accessor is filled: cache() refuses one that is not null, and
	// the destructor does nothing when it is.
	address_space *m_space = nullptr;
	int m_notifier_id = -1;
	bus_addr_t m_addrmask = 0;
	// The initial windows are empty in the same way as after forget().
	bus_addr_t m_addrstart_r = 1;
	bus_addr_t m_addrend_r = 0;
	bus_addr_t m_addrstart_w = 1;
	bus_addr_t m_addrend_w = 0;
	handler_entry_read<Width, AddrShift> *m_cache_r = nullptr;
	handler_entry_write<Width, AddrShift> *m_cache_w = nullptr;
	// Copied once and left alone by forget(), so the space must keep the same root objects for as
	// long as the accessor lives.
	const handler_entry_read<Width, AddrShift> *m_root_read = nullptr;
	const handler_entry_write<Width, AddrShift> *m_root_write = nullptr;
};

// Any value other than ENDIANNESS_LITTLE gives "big". It serves the error messages below.
inline const char *endianness_name(endianness_t e) noexcept { return (e == ENDIANNESS_LITTLE) ? "little" : "big"; }

} // namespace emu::detail

template <int Level, int Width, int AddrShift, endianness_t Endian>
void address_space::specific(emu::detail::memory_access_specific<Level, Width, AddrShift, Endian> &v)
{
	const int width = m_config.addr_width();
	// The table depth follows from the address width: up to 14 bits take Level 0, 15 to 32 bits
	// take Level 1. A 16-bit bus asked for with Level 0 is refused, because LowBits would then
	// index a table laid out for the other depth.
	if (Level == 0 ? (width > 14) : (width < 15 || width > 32))
		throw emu_fatalerror("Requesting specific() with wrong level, bad address width (the config says %d)\n", width);
	if (m_config.addr_shift() != AddrShift)
		throw emu_fatalerror("Requesting specific() with address shift %d while the config says %d\n", AddrShift, m_config.addr_shift());
	// Width 0 stands for 8 bits and Width 1 for 16. This check and the one on the shift are what
	// make the pointer casts below valid.
	if (m_config.data_width() != (8 << Width))
		throw emu_fatalerror("Requesting specific() with data width %d while the config says %d\n", 8 << Width, m_config.data_width());
	if (m_config.endianness() != Endian)
		throw emu_fatalerror("Requesting spefific() with endianness %s while the config says %s\n", emu::detail::endianness_name(Endian),
				emu::detail::endianness_name(m_config.endianness()));

	// The checks all come first, so a refused request leaves the accessor as it was. Filling an
	// accessor a second time merely overwrites these fields, as there is no notifier to leave
	// behind.
	const std::pair<const void *, const void *> info = get_specific_info();
	v.m_space = this;
	v.m_addrmask = addrmask();
	v.m_dispatch_read = static_cast<const handler_entry_read<Width, AddrShift> *const *>(info.first);
	v.m_dispatch_write = static_cast<const handler_entry_write<Width, AddrShift> *const *>(info.second);
}

template <int Width, int AddrShift, endianness_t Endian>
void address_space::cache(emu::detail::memory_access_cache<Width, AddrShift, Endian> &v)
{
	// No check of the address width is needed, because lookup() on the root works without the
	// caller knowing the table depth.
	if (m_config.addr_shift() != AddrShift)
		throw emu_fatalerror("Requesting cache() with address shift %d while the config says %d\n", AddrShift, m_config.addr_shift());
	if (m_config.data_width() != (8 << Width))
		throw emu_fatalerror("Requesting cache() with data width %d while the config says %d\n", 8 << Width, m_config.data_width());
	if (m_config.endianness() != Endian)
		throw emu_fatalerror("Requesting cache() with endianness %s while the config says %s\n", emu::detail::endianness_name(Endian),
				emu::detail::endianness_name(m_config.endianness()));
	// A second fill would leave the first notifier behind.
	if (v.m_space)
		throw emu_fatalerror("Requesting cache() for an accessor that is already filled\n");

	// Called last, when nothing more can be refused, so that an accessor is never left registered
	// after a failed check.
	v.set(this, get_cache_info());
}

// ---------------------------------------------------------------------------
// The concrete address spaces
// ---------------------------------------------------------------------------

// One configuration: table depth, data width, address shift and byte order.
// Its member definitions live in emumem_aspace_impl.h; the four instances are
// compiled once each in emumem_aspace_l0w0 ... _l1w1.
template <int Level, int Width, int AddrShift, endianness_t Endian>
class address_space_specific : public address_space
{
	using this_type = address_space_specific<Level, Width, AddrShift, Endian>;
	using NativeType = typename emu::detail::handler_entry_size<Width>::uX;

public:
	// Taken from the handler type so that space, handlers and cached accessors agree on the size
	// of a unit.
	static constexpr std::uint32_t NATIVE_MASK = handler_entry_read<Width, AddrShift>::NATIVE_MASK;
	// Must equal LowBits in memory_access_specific, because both describe the index into the same
	// slot arrays.
	static constexpr std::uint32_t LowBits = Level ? 14 : Width + AddrShift;

	address_space_specific(memory_manager &manager, device_memory_interface &memory, int spacenum, int address_width);
	~address_space_specific() override;

	// Lent out, not handed over; installs by others through these pointers would still need a
	// change notification.
	handler_entry_read<Width, AddrShift> *root_read() const noexcept { return m_root_read; }
	handler_entry_write<Width, AddrShift> *root_write() const noexcept { return m_root_write; }

	// installer interface
	void install_readwrite_port(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, std::string rtag,
			std::string wtag) override;
	void install_device_delegate(bus_addr_t addrstart, bus_addr_t addrend, device_t &device, address_map_constructor &map, std::uint64_t unitmask = 0,
			int cswidth = 0, std::uint16_t flags = 0) override;
	using address_space_installer::install_read_tap;
	using address_space_installer::install_write_tap;
	using address_space_installer::install_readwrite_tap;
	// For Width 1 this parameter is the very type tap16_function, so it overrides that overload
	// and no other. The using declarations above keep the remaining widths callable; a declaration
	// of the same name would otherwise hide them.
	memory_passthrough_handler *install_read_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			std::function<void (bus_addr_t, NativeType &, NativeType)> tap, memory_passthrough_handler *mph = nullptr) override;
	memory_passthrough_handler *install_write_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			std::function<void (bus_addr_t, NativeType &, NativeType)> tap, memory_passthrough_handler *mph = nullptr) override;
	memory_passthrough_handler *install_readwrite_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			std::function<void (bus_addr_t, NativeType &, NativeType)> tapr, std::function<void (bus_addr_t, NativeType &, NativeType)> tapw,
			memory_passthrough_handler *mph = nullptr) override;
	void install_view(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, memory_view &view) override;

	// Default arguments are taken from the static type of the object, not from the overrider.
	// Repeating the list by macro gives the space and the installer the same defaults.
	KIRO_INSTALLER_ALL_DELEGATES(override)

	void unmap_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, read_or_write readorwrite,
			bool quiet) override;
	void install_ram_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, read_or_write readorwrite,
			void *baseptr) override;
	void install_bank_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, memory_bank *rbank,
			memory_bank *wbank) override;

	// space interface
	void validate_reference_counts() const override;
	void remove_passthrough(std::unordered_set<handler_entry *> &handlers) override;
	std::string get_handler_string(read_or_write readorwrite, bus_addr_t address) const override;
	void dump_maps(std::vector<memory_entry> &read_map, std::vector<memory_entry> &write_map) const override;
	void accessors(data_accessors &accessors) const override;
	void *get_read_ptr(bus_addr_t address) const override;
	void *get_write_ptr(bus_addr_t address) const override;

	// Returns a reference to an object that the space keeps in m_mphs, so the caller must not
	// delete it.
	memory_passthrough_handler &make_mph() override;

#define KIRO_SPACE_ACCESS(T, NAME) \
	T read_##NAME(bus_addr_t address) override; \
	T read_##NAME(bus_addr_t address, T mask) override; \
	T read_##NAME##_unaligned(bus_addr_t address) override; \
	T read_##NAME##_unaligned(bus_addr_t address, T mask) override; \
	void write_##NAME(bus_addr_t address, T data) override; \
	void write_##NAME(bus_addr_t address, T data, T mask) override; \
	void write_##NAME##_unaligned(bus_addr_t address, T data) override; \
	void write_##NAME##_unaligned(bus_addr_t address, T data, T mask) override; \
	std::pair<T, std::uint16_t> read_##NAME##_flags(bus_addr_t address) override; \
	std::pair<T, std::uint16_t> read_##NAME##_flags(bus_addr_t address, T mask) override; \
	std::pair<T, std::uint16_t> read_##NAME##_unaligned_flags(bus_addr_t address) override; \
	std::pair<T, std::uint16_t> read_##NAME##_unaligned_flags(bus_addr_t address, T mask) override; \
	std::uint16_t write_##NAME##_flags(bus_addr_t address, T data) override; \
	std::uint16_t write_##NAME##_flags(bus_addr_t address, T data, T mask) override; \
	std::uint16_t write_##NAME##_unaligned_flags(bus_addr_t address, T data) override; \
	std::uint16_t write_##NAME##_unaligned_flags(bus_addr_t address, T data, T mask) override;
	// Each use declares sixteen functions: reads and writes, aligned and unaligned, with and
	// without a mask, with and without flags. Bytes are declared by hand after this because they
	// have four forms only.
	KIRO_SPACE_ACCESS(std::uint16_t, word)
	KIRO_SPACE_ACCESS(std::uint32_t, dword)
	KIRO_SPACE_ACCESS(std::uint64_t, qword)
#undef KIRO_SPACE_ACCESS
	std::uint8_t read_byte(bus_addr_t address) override;
	void write_byte(bus_addr_t address, std::uint8_t data) override;
	std::pair<std::uint8_t, std::uint16_t> read_byte_flags(bus_addr_t address) override;
	std::uint16_t write_byte_flags(bus_addr_t address, std::uint8_t data) override;

	// The pairs must point at exactly the types that cache() and specific() cast to, in the order
	// read, write. The compiler cannot check this across the untyped pointers.
	std::pair<const void *, const void *> get_cache_info() override;
	std::pair<const void *, const void *> get_specific_info() override;

	// the data_accessors entries
	static std::uint8_t read_byte_static(address_space &space, bus_addr_t address);
	// Static members, so their addresses fit the plain pointers in data_accessors. They take the
	// base type address_space because the table's type is the same for all instances.
	static std::uint16_t read_word_static(address_space &space, bus_addr_t address);
	static std::uint16_t read_word_masked_static(address_space &space, bus_addr_t address, std::uint16_t mask);
	static std::uint32_t read_dword_static(address_space &space, bus_addr_t address);
	static std::uint32_t read_dword_masked_static(address_space &space, bus_addr_t address, std::uint32_t mask);
	static std::uint64_t read_qword_static(address_space &space, bus_addr_t address);
	static std::uint64_t read_qword_masked_static(address_space &space, bus_addr_t address, std::uint64_t mask);
	static void write_byte_static(address_space &space, bus_addr_t address, std::uint8_t data);
	static void write_word_static(address_space &space, bus_addr_t address, std::uint16_t data);
	static void write_word_masked_static(address_space &space, bus_addr_t address, std::uint16_t data, std::uint16_t mask);
	static void write_dword_static(address_space &space, bus_addr_t address, std::uint32_t data);
	static void write_dword_masked_static(address_space &space, bus_addr_t address, std::uint32_t data, std::uint32_t mask);
	static void write_qword_static(address_space &space, bus_addr_t address, std::uint64_t data);
	static void write_qword_masked_static(address_space &space, bus_addr_t address, std::uint64_t data, std::uint64_t mask);

private:
	// The common path for the public accesses of each width. TargetWidth and Aligned have the same
	// meaning as in memory_read_generic(), and the plain pair differs from the flag pair below in
	// the return type.
	template <int TargetWidth, bool Aligned>
	typename emu::detail::handler_entry_size<TargetWidth>::uX rd(bus_addr_t address, typename emu::detail::handler_entry_size<TargetWidth>::uX mask);
	template <int TargetWidth, bool Aligned>
	void wr(bus_addr_t address, typename emu::detail::handler_entry_size<TargetWidth>::uX data, typename emu::detail::handler_entry_size<TargetWidth>::uX mask);
	template <int TargetWidth, bool Aligned>
	std::pair<typename emu::detail::handler_entry_size<TargetWidth>::uX, std::uint16_t> rdf(bus_addr_t address,
			typename emu::detail::handler_entry_size<TargetWidth>::uX mask);
	template <int TargetWidth, bool Aligned>
	std::uint16_t wrf(bus_addr_t address, typename emu::detail::handler_entry_size<TargetWidth>::uX data,
			typename emu::detail::handler_entry_size<TargetWidth>::uX mask);

	// Device function installs: the first step binds and checks the width,
	// the second checks the range, creates, places and notifies.
	template <int Bits, typename RDelegate>
	void install_read_handler_impl(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect,
			std::uint64_t unitmask, int cswidth, std::uint16_t flags, RDelegate &handler_r);
	// The delegate comes in by non-const reference because binding changes it. The public
	// installers receive const delegates, so they need a copy to pass on.
	template <int Bits, typename WDelegate>
	void install_write_handler_impl(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect,
			std::uint64_t unitmask, int cswidth, std::uint16_t flags, WDelegate &handler_w);
	template <int Bits, typename RDelegate, typename WDelegate>
	void install_readwrite_handler_impl(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror,
			bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags, RDelegate &handler_r, WDelegate &handler_w);
	// By this step the delegate is bound, hence the const reference. The first template argument
	// is a width code here, where the step before takes a number of bits.
	template <int HandlerWidth, typename RDelegate>
	void install_read_handler_helper(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect,
			std::uint64_t unitmask, int cswidth, std::uint16_t flags, const RDelegate &handler_r);
	template <int HandlerWidth, typename WDelegate>
	void install_write_handler_helper(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror, bus_addr_t addrselect,
			std::uint64_t unitmask, int cswidth, std::uint16_t flags, const WDelegate &handler_w);
	template <int HandlerWidth, typename RDelegate, typename WDelegate>
	void install_readwrite_handler_helper(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror,
			bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, std::uint16_t flags, const RDelegate &handler_r, const WDelegate &handler_w);
	template <typename Delegate>
	void require_function(const char *function, const Delegate &delegate, bus_addr_t addrstart, bus_addr_t addrend) const;

	// The const in these types covers both the slots and the handlers, so an accessor that
	// receives the arrays can call handlers but cannot replace a slot.
	const handler_entry_read<Width, AddrShift> *const *m_dispatch_read = nullptr;
	const handler_entry_write<Width, AddrShift> *const *m_dispatch_write = nullptr;
	// Kept without const because installs have to alter what lies below the roots.
	handler_entry_read<Width, AddrShift> *m_root_read = nullptr;
	handler_entry_write<Width, AddrShift> *m_root_write = nullptr;
	// tap owners, in creation order; freed only with the space
	std::vector<std::unique_ptr<memory_passthrough_handler>> m_mphs;
};

// Stops each including file from instantiating the class again; the linker takes the members from
// the four instances. A combination outside this list needs an instance of its own, and a wider
// bus would also fail the static_assert in the splitting code.
extern template class address_space_specific<0, 0, 0, ENDIANNESS_BIG>;
extern template class address_space_specific<1, 0, 0, ENDIANNESS_BIG>;
extern template class address_space_specific<0, 1, 0, ENDIANNESS_BIG>;
extern template class address_space_specific<1, 1, 0, ENDIANNESS_BIG>;

#endif // KIRO_EMU_MEMORY_ASPACE_H
