// The base of every address space: its masks, its map preparation, its
// shared unmapped and no-op handlers and its change notifiers, under the
// install interface that the concrete spaces and the view variants share.
#ifndef KIRO_EMU_EMUMEM_ASPACE_H
#define KIRO_EMU_EMUMEM_ASPACE_H

#include "emu/address_map.h"
#include "emu/emumem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// Two layers share this interface. The installer holds the configuration, the manager and the
// address masks, and declares the calls that place handlers, taps, RAM, banks and views over an
// address range. The space derives from it and adds map preparation, the shared handlers, change
// notifiers and the typed accesses. Code that only installs can work through an installer
// reference without knowing whether a space or a view variant stands behind it; code that reads or
// writes needs the space itself. Nearly all the work is pure virtual, so the concrete classes
// supply the behaviour and the bases keep the common state.
class memory_passthrough_handler;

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
// Each use makes six read and six write aliases, for example read8som_delegate down to
// write8n_delegate. The installer macros further down paste the same names together from width and
// shape, so a shape letter changed in one place must change in the other.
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
	// A plain function pointer carries no object, so the space is passed as the first argument of
	// each entry. The members have no default initialisers: a struct declared without braces holds
	// indeterminate pointers until address_space::accessors() has filled it.
	std::uint8_t (*read_byte)(address_space &space, bus_addr_t address);
	std::uint16_t (*read_word)(address_space &space, bus_addr_t address);
	// Masked entries need a name of their own because data members cannot be overloaded, while the
	// space itself tells the two forms apart by argument count. Bytes have no masked entry.
	std::uint16_t (*read_word_masked)(address_space &space, bus_addr_t address, std::uint16_t mask);
	std::uint32_t (*read_dword)(address_space &space, bus_addr_t address);
	std::uint32_t (*read_dword_masked)(address_space &space, bus_addr_t address, std::uint32_t mask);
	std::uint64_t (*read_qword)(address_space &space, bus_addr_t address);
	std::uint64_t (*read_qword_masked)(address_space &space, bus_addr_t address, std::uint64_t mask);
	void (*write_byte)(address_space &space, bus_addr_t address, std::uint8_t data);
	void (*write_word)(address_space &space, bus_addr_t address, std::uint16_t data);
	// Data comes before mask, and both have the same type, so swapping them compiles without an
	// error.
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
// Repeats one shape for the four data types. PURE lands after each parameter list, so "= 0" gives
// pure virtuals, and a class that implements the set can pass override instead. The installer
// macros stay defined after this header for that kind of use.
#define KIRO_INSTALLER_SHAPE(SHAPE, PURE) \
	KIRO_INSTALLER_DELEGATE(8, SHAPE, PURE) \
	KIRO_INSTALLER_DELEGATE(16, SHAPE, PURE) \
	KIRO_INSTALLER_DELEGATE(32, SHAPE, PURE) \
	KIRO_INSTALLER_DELEGATE(64, SHAPE, PURE)
// Six shapes by four data types by three calls (read, write, read and write) give the 72
// declarations.
#define KIRO_INSTALLER_ALL_DELEGATES(PURE) \
	KIRO_INSTALLER_SHAPE(som, PURE) \
	KIRO_INSTALLER_SHAPE(so, PURE) \
	KIRO_INSTALLER_SHAPE(om, PURE) \
	KIRO_INSTALLER_SHAPE(o, PURE) \
	KIRO_INSTALLER_SHAPE(s, PURE) \
	KIRO_INSTALLER_SHAPE(n, PURE)

// The install interface and the address masks of a space or a view variant.
class address_space_installer
{
public:
	const address_space_config &space_config() const noexcept { return m_config; }
	memory_manager &manager() const noexcept { return m_manager; }
	// From here to endianness() the values are fetched from the configuration on each call; the
	// masks after them are stored in this object.
	int data_width() const noexcept { return m_config.data_width(); }
	int addr_width() const noexcept { return m_config.addr_width(); }
	int logaddr_width() const noexcept { return m_config.logaddr_width(); }
	int addr_shift() const noexcept { return m_config.addr_shift(); }
	endianness_t endianness() const noexcept { return m_config.endianness(); }
	bus_addr_t addrmask() const noexcept { return m_addrmask; }
	bus_addr_t logaddrmask() const noexcept { return m_logaddrmask; }
	std::uint8_t addrchars() const noexcept { return m_addrchars; }
	std::uint8_t logaddrchars() const noexcept { return m_logaddrchars; }

	// One call covers both directions, with a tag for each. There is no read_or_write argument as
	// in unmap_generic().
	virtual void install_readwrite_port(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags,
			std::string rtag, std::string wtag) = 0;
	// Takes a map constructor rather than a handler, so one call can bring in a whole device map.
	// The unit mask, select width and flags default to 0, as they do for the delegate installers.
	virtual void install_device_delegate(bus_addr_t addrstart, bus_addr_t addrend, device_t &device, address_map_constructor &map,
			std::uint64_t unitmask = 0, int cswidth = 0, std::uint16_t flags = 0) = 0;

	// Each space overrides the taps of its own data width only.
	virtual memory_passthrough_handler *install_read_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap8_function tap, memory_passthrough_handler *mph = nullptr);
	// The type of the tap picks the overload. A lambda taking std::uint16_t & matches this one
	// alone, since that parameter cannot bind to data of another width; a generic lambda with auto
	// & parameters would fit all four and be ambiguous.
	virtual memory_passthrough_handler *install_read_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap16_function tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_read_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap32_function tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_read_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap64_function tap, memory_passthrough_handler *mph = nullptr);
	// The write taps have the same parameters as the read taps, so only the method name tells the
	// directions apart.
	virtual memory_passthrough_handler *install_write_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap8_function tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_write_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap16_function tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_write_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap32_function tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_write_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap64_function tap, memory_passthrough_handler *mph = nullptr);
	// Takes one function for each direction, read first, and returns a single handler pointer for
	// the pair. Both functions have the same type, so the compiler does not notice if they are
	// swapped.
	virtual memory_passthrough_handler *install_readwrite_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap8_function tapr, tap8_function tapw, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_readwrite_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap16_function tapr, tap16_function tapw, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_readwrite_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap32_function tapr, tap32_function tapw, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler *install_readwrite_tap(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::string name,
			tap64_function tapr, tap64_function tapw, memory_passthrough_handler *mph = nullptr);

	// The view is taken by non-const reference, so it must already exist and cannot be null.
	virtual void install_view(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, memory_view &view) = 0;

	// A concrete class stays abstract until it overrides each of these. Declaring just some of the
	// overloads in a derived class also hides the rest from calls made through that derived type,
	// which is a reason to declare the set with the same macro.
	KIRO_INSTALLER_ALL_DELEGATES(= 0)

	virtual void unmap_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, read_or_write readorwrite,
			bool quiet) = 0;
	// The direction is chosen by readorwrite, with one base pointer serving whichever sides are
	// selected.
	virtual void install_ram_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, read_or_write readorwrite,
			void *baseptr) = 0;
	// Each direction has its own bank pointer, so no read_or_write argument is needed and the two
	// sides can use different banks.
	virtual void install_bank_generic(bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, std::uint16_t flags, memory_bank *rbank,
			memory_bank *wbank) = 0;

protected:
	// Protected, like the destructor: an installer exists only as the base part of another object.
	address_space_installer(const address_space_config &config, memory_manager &manager);
	// Never destroyed through the installer: spaces and view variants
	// have destructors of their own.
	~address_space_installer() = default;

	// Both are references, so the configuration and the manager must outlive this object. They
	// also rule out assigning one installer to another.
	const address_space_config &m_config;
	memory_manager &m_manager;
	// The four values below have no default initialisers, unlike the fields of address_space, so
	// they are meaningful only once a constructor has set them.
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
	// Pairs a callback with the number that identifies it. Removal has to go by number because two
	// std::function objects cannot be compared with each other.
	struct notifier_t
	{
		std::function<void (read_or_write)> m_notifier;
		int m_id;
	};

	// Virtual, so a concrete space may be deleted through an address_space pointer, which the
	// installer base does not allow.
	virtual ~address_space();

	device_t &device() const noexcept { return m_device; }
	int spacenum() const noexcept { return m_spacenum; }
	const char *name() const noexcept { return m_name; }
	// The space keeps ownership: callers must not delete the pointer or use it after the space is
	// gone. It is null while no map has been set.
	address_map *map() const noexcept { return m_map.get(); }
	// Kept in 64 bits for all data widths; users cut it down to their own type, as the unit
	// handlers do when they build their default value.
	std::uint64_t unmap() const noexcept { return m_unmap; }

	// the shared handlers the instance constructor creates
	handler_entry *unmapped_read() const noexcept { return m_unmapped_read; }
	// These four return the stored pointer without adding a reference. A caller that keeps one in
	// a table has to take its own.
	handler_entry *unmapped_write() const noexcept { return m_unmapped_write; }
	handler_entry *nop_read() const noexcept { return m_nop_read; }
	handler_entry *nop_write() const noexcept { return m_nop_write; }

	// Map preparation: unmap value, global mask, shares, regions, RAM.
	void prepare_map();
	// Works on a map the caller supplies, whereas prepare_map() takes no argument.
	void prepare_device_map(address_map &map);

	// Keep the returned id: it is the only thing remove_change_notifier() accepts. The function is
	// taken by value, so whatever it captures by reference or pointer must live until it is
	// removed.
	int add_change_notifier(std::function<void (read_or_write)> n);
	void remove_change_notifier(int id);
	// The type is what each callback receives as its argument, so a listener can tell which side
	// changed.
	void run_change_notifiers(read_or_write type);
	std::size_t change_notifier_count() const noexcept { return m_notifiers.size(); }

	// Const, so the check cannot alter the tables through its own object.
	virtual void validate_reference_counts() const = 0;
	// The set is passed by non-const reference, so an implementation may change it; do not rely on
	// its contents after the call.
	virtual void remove_passthrough(std::unordered_set<handler_entry *> &handlers) = 0;
	virtual std::string get_handler_string(read_or_write readorwrite, bus_addr_t address) const = 0;
	// The two lists are output parameters, one for each direction.
	virtual void dump_maps(std::vector<memory_entry> &read_map, std::vector<memory_entry> &write_map) const = 0;
	// Fills the caller's struct of function pointers, which suits code that wants to pick an
	// access once and call it many times without naming the concrete space.
	virtual void accessors(data_accessors &accessors) const = 0;
	virtual void *get_read_ptr(bus_addr_t address) const = 0;
	virtual void *get_write_ptr(bus_addr_t address) const = 0;

	// There are 13 reads: one for bytes, and for words, dwords and qwords an aligned and an
	// unaligned form, each with and without a mask. The writes and the two flag-returning groups
	// below follow the same pattern, so a new form belongs in all four.
	virtual std::uint8_t read_byte(bus_addr_t address) = 0;
	virtual std::uint16_t read_word(bus_addr_t address) = 0;
	// The second argument here is a mask, but in write_word() with two arguments it is the data.
	// The types are equal, so only the method name separates the two meanings.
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

	virtual void write_byte(bus_addr_t address, std::uint8_t data) = 0;
	virtual void write_word(bus_addr_t address, std::uint16_t data) = 0;
	// Data first, then mask, the same order as in data_accessors.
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

	// The data comes first in the pair and the 16 bits of flags second. For words both halves have
	// the same type, so reading them in the wrong order still compiles.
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

	// A write has no data to hand back, so the flags are returned directly and not in a pair.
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
	// Typed as const void * because this class is not a template and cannot name root types that
	// depend on template parameters. The caller has to cast back to exactly the type the concrete
	// space stored; nothing checks it.
	virtual std::pair<const void *, const void *> get_specific_info() = 0;

protected:
	address_space(memory_manager &manager, device_memory_interface &memory, int spacenum);

	// Takes the map as an argument, so the same steps can serve the space's own map or one handed
	// in. Allocation is permitted only through the flag.
	void prepare_map_generic(address_map &map, bool allow_alloc);

	// A reference: the device must outlive the space.
	device_t &m_device;
	// Sole owner of the map, which is destroyed with the space.
	std::unique_ptr<address_map> m_map;
	// Must be final before unit handlers are built: they copy it into their default value at
	// construction, so a later change does not reach the ones that already exist.
	std::uint64_t m_unmap = 0;
	int m_spacenum;
	// A bare pointer, so the text it points to has to stay valid for as long as name() may be
	// called.
	const char *m_name;
	// The four shared handlers are null until they are created, so the getters above are of use
	// only after that point.
	handler_entry *m_unmapped_read = nullptr;
	handler_entry *m_unmapped_write = nullptr;
	handler_entry *m_nop_read = nullptr;
	handler_entry *m_nop_write = nullptr;

private:
	// Adding an entry can move the whole vector, so references and iterators into it do not
	// survive add_change_notifier().
	std::vector<notifier_t> m_notifiers;
	int m_notifier_id = 0;
	std::uint32_t m_notifier_generation = 0;
	std::uint32_t m_in_notification = 0;
};

#endif // KIRO_EMU_EMUMEM_ASPACE_H
