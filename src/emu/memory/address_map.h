// Address maps: the configuration-time description of an address space as
// an ordered list of ranges, built by map constructors and thrown away once
// the space is prepared or validated.
#ifndef KIRO_EMU_MEMORY_ADDRESS_MAP_H
#define KIRO_EMU_MEMORY_ADDRESS_MAP_H

#include "emu/machine/device.h"
#include "emu/machine/device_delegate.h"
#include "emu/machine/object_finder.h"
#include "emu/memory/emumem.h"

#include <cstdint>
#include <string>
#include <type_traits>

// Describes an address space as a linked list of ranges, each with a read side and a write side
// that can be memory, a port, a bank, a view or a device handler. Chained calls on an entry fill
// in its fields. For a handler, the signature decides at compile time the kind and width recorded
// for that side and the delegate slot that keeps the callable. Nothing is installed at that point:
// address_space first prepares the list, trimming ranges and finding backing memory, and then
// installs each side from its recorded kind and width.
class address_space;
class address_map;
class running_machine;
class validity_checker;

// Recorded for each side of an entry and switched on when the map is populated. The six delegate
// kinds have to keep the values 5 to 10, because map_width_slots names them by number; a kind
// inserted ahead of them would shift the shapes its slots are built for.
enum map_handler_kind : std::uint8_t
{
	HANDLER_NONE = 0,
	HANDLER_RAM,
	HANDLER_ROM,
	HANDLER_NOP,
	HANDLER_UNMAP,
	HANDLER_DELEGATE_SPACE_OFFSET_MASK,
	HANDLER_DELEGATE_SPACE_OFFSET,
	HANDLER_DELEGATE_OFFSET_MASK,
	HANDLER_DELEGATE_OFFSET,
	HANDLER_DELEGATE_SPACE,
	HANDLER_DELEGATE_NO_ARGS,
	HANDLER_PORT,
	HANDLER_BANK,
	HANDLER_SUBMAP,
	HANDLER_VIEW
};

// The values are bits, so READWRITE is READ | WRITE (1 | 2 = 3) and one side can be masked out of
// a request. run_change_notifiers depends on this.
enum read_or_write : std::uint8_t
{
	READ = 1,
	WRITE = 2,
	READWRITE = 3
};

// Handler signatures by shape (kinds 5-10), for T = u8, u16, u32, u64.
template <typename T, int Kind> struct map_handler_signatures;
template <typename T> struct map_handler_signatures<T, HANDLER_DELEGATE_SPACE_OFFSET_MASK>
{
	using read = T (address_space &, offs_t, T);
	using write = void (address_space &, offs_t, T, T);
};
template <typename T> struct map_handler_signatures<T, HANDLER_DELEGATE_SPACE_OFFSET>
{
	using read = T (address_space &, offs_t);
	using write = void (address_space &, offs_t, T);
};
template <typename T> struct map_handler_signatures<T, HANDLER_DELEGATE_OFFSET_MASK>
{
	using read = T (offs_t, T);
	using write = void (offs_t, T, T);
};
template <typename T> struct map_handler_signatures<T, HANDLER_DELEGATE_OFFSET>
{
	using read = T (offs_t);
	using write = void (offs_t, T);
};
template <typename T> struct map_handler_signatures<T, HANDLER_DELEGATE_SPACE>
{
	using read = T (address_space &);
	using write = void (address_space &, T);
};
// With neither space nor offset, a write still takes one T, and its width is deduced from that
// parameter: void (std::uint16_t) is a 16-bit write.
template <typename T> struct map_handler_signatures<T, HANDLER_DELEGATE_NO_ARGS>
{
	using read = T ();
	using write = void (T);
};

// Turns a width and a kind back into a delegate type, the reverse of map_handler_traits. For
// example, map_read_delegate<std::uint16_t, HANDLER_DELEGATE_OFFSET> is a device_delegate for
// std::uint16_t (offs_t).
template <typename T, int Kind> using map_read_delegate = emu::device_delegate<typename map_handler_signatures<T, Kind>::read>;
template <typename T, int Kind> using map_write_delegate = emu::device_delegate<typename map_handler_signatures<T, Kind>::write>;

namespace emu::detail {

// Which side, kind and width a handler signature stands for.
template <typename Signature> struct map_handler_traits { static constexpr bool valid = false; };

// Limits the traits to the four unsigned widths. Without it void () would match T () with T = void
// and count as a read handler; as it is, such a signature falls to the primary template with valid
// = false, and r() and w() reject it at compile time.
template <typename T> inline constexpr bool is_map_data_v =
	std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t>;

// Makes two specialisations per kind, one for the read signature and one for the write signature,
// with T deduced from the signature itself. The commas within a signature sit inside its
// parentheses, so the preprocessor still passes it as one argument.
#define KIRO_MAP_TRAITS(KIND, RSIG, WSIG) \
	template <typename T> requires is_map_data_v<T> struct map_handler_traits<RSIG> \
	{ static constexpr bool valid = true, is_read = true; static constexpr map_handler_kind kind = KIND; static constexpr int bits = sizeof(T) * 8; }; \
	template <typename T> requires is_map_data_v<T> struct map_handler_traits<WSIG> \
	{ static constexpr bool valid = true, is_read = false; static constexpr map_handler_kind kind = KIND; static constexpr int bits = sizeof(T) * 8; };
// These signatures must agree with map_handler_signatures. r() and w() store a delegate under its
// own signature, while the installer rebuilds the signature from kind and width; if the two tables
// differed, it would fetch a slot that was never filled.
KIRO_MAP_TRAITS(HANDLER_DELEGATE_SPACE_OFFSET_MASK, T (address_space &, offs_t, T), void (address_space &, offs_t, T, T))
KIRO_MAP_TRAITS(HANDLER_DELEGATE_SPACE_OFFSET, T (address_space &, offs_t), void (address_space &, offs_t, T))
KIRO_MAP_TRAITS(HANDLER_DELEGATE_OFFSET_MASK, T (offs_t, T), void (offs_t, T, T))
KIRO_MAP_TRAITS(HANDLER_DELEGATE_OFFSET, T (offs_t), void (offs_t, T))
KIRO_MAP_TRAITS(HANDLER_DELEGATE_SPACE, T (address_space &), void (address_space &, T))
KIRO_MAP_TRAITS(HANDLER_DELEGATE_NO_ARGS, T (), void (T))
#undef KIRO_MAP_TRAITS

template <typename D> struct map_delegate_slot
{
	explicit map_delegate_slot(device_t &device) : delegate(device) {}
	D delegate;
};

// Read and write signatures of one shape always differ, since a read returns T and a write returns
// void, so the two bases are distinct types and can be inherited side by side.
template <typename T, int Kind> struct map_shape_slots :
	map_delegate_slot<map_read_delegate<T, Kind>>, map_delegate_slot<map_write_delegate<T, Kind>>
{
	explicit map_shape_slots(device_t &device) :
		map_delegate_slot<map_read_delegate<T, Kind>>(device), map_delegate_slot<map_write_delegate<T, Kind>>(device)
	{
	}
};

// The literals 5 to 10 are the delegate values of map_handler_kind.
template <typename T> struct map_width_slots :
	map_shape_slots<T, 5>, map_shape_slots<T, 6>, map_shape_slots<T, 7>, map_shape_slots<T, 8>, map_shape_slots<T, 9>, map_shape_slots<T, 10>
{
	explicit map_width_slots(device_t &device) :
		map_shape_slots<T, 5>(device), map_shape_slots<T, 6>(device), map_shape_slots<T, 7>(device),
		map_shape_slots<T, 8>(device), map_shape_slots<T, 9>(device), map_shape_slots<T, 10>(device)
	{
	}
};

// One delegate per handler signature: 6 shapes x 4 widths x 2 sides.
struct map_delegate_slots :
	map_width_slots<std::uint8_t>, map_width_slots<std::uint16_t>, map_width_slots<std::uint32_t>, map_width_slots<std::uint64_t>
{
	// All 48 slots start out tied to the same device; r() and w() later overwrite the slots they
	// use.
	explicit map_delegate_slots(device_t &device) :
		map_width_slots<std::uint8_t>(device), map_width_slots<std::uint16_t>(device),
		map_width_slots<std::uint32_t>(device), map_width_slots<std::uint64_t>(device)
	{
	}

	template <typename Signature> emu::device_delegate<Signature> &get() noexcept
	{
		// The signature names exactly one base class, so the cast picks the slot without a
		// run-time search. A signature with no slot fails to compile.
		return static_cast<map_delegate_slot<emu::device_delegate<Signature>> &>(*this).delegate;
	}
	template <typename Signature> const emu::device_delegate<Signature> &get() const noexcept
	{
		return static_cast<const map_delegate_slot<emu::device_delegate<Signature>> &>(*this).delegate;
	}
};

} // namespace emu::detail

// What one side of an entry does.
struct map_handler_data
{
	// HANDLER_NONE means the map says nothing about this side, and populating the entry then
	// installs nothing for it.
	map_handler_kind m_type = HANDLER_NONE;
	// Handler width of 8, 16, 32 or 64, meaningful for the delegate kinds only. Together with
	// m_type it identifies the slot to install from.
	std::uint8_t m_bits = 0;
	// The name and tag are kept as bare pointers, so the strings passed in have to outlive the
	// entry, as string literals do.
	const char *m_name = nullptr;
	const char *m_tag = nullptr;
};

// One range of a map. The setters return the entry itself so that calls can be chained, and they
// only record values; checks against the bus, the regions and the shares wait until the map is
// prepared.
class address_map_entry
{
	friend class address_map;

public:
	address_map_entry(device_t &device, address_map &map, offs_t start, offs_t end);
	// Entries are chained by raw pointer and refer to their map, so a copy would share its
	// successor with the original.
	address_map_entry(const address_map_entry &) = delete;
	address_map_entry &operator=(const address_map_entry &) = delete;

	address_map_entry *next() const noexcept { return m_next; }

	// address bits
	address_map_entry &mask(offs_t bits);
	// Mirror bits are cleared from the start and end when the map is prepared. With mirror 0x2000,
	// a range given as 0x2000-0x27ff becomes 0x0000-0x07ff.
	address_map_entry &mirror(offs_t bits) { m_addrmirror = bits; return *this; }
	address_map_entry &select(offs_t bits) { m_addrselect = bits; return *this; }
	// Repeats the 16-bit mask across all four lanes of the 64-bit one: 0x00ff gives 0x00ff00ff,
	// then 0x00ff00ff00ff00ff.
	address_map_entry &umask16(std::uint16_t v) { const std::uint64_t h = v | (std::uint64_t(v) << 16); m_mask = h | (h << 32); return *this; }
	// Repeats the mask in both halves, so 0x0000ffff becomes 0x0000ffff0000ffff.
	address_map_entry &umask32(std::uint32_t v) { m_mask = v | (std::uint64_t(v) << 32); return *this; }
	address_map_entry &umask64(std::uint64_t v) { m_mask = v; return *this; }
	address_map_entry &chip_select_width(int width) { m_cswidth = width; return *this; }
	address_map_entry &user_flags(std::uint16_t flags) { m_flags = flags; return *this; }

	// memory and simple kinds
	address_map_entry &rom() { m_read.m_type = HANDLER_ROM; return *this; }
	// RAM with neither share nor region gets anonymous memory during preparation, whereas ROM in
	// the same position is refused.
	address_map_entry &ram() { m_read.m_type = HANDLER_RAM; m_write.m_type = HANDLER_RAM; return *this; }
	// Uses the RAM kind and not the ROM kind, so the range can be given fresh memory, and a region
	// named after the device is not picked up for it. The write side stays as it was.
	address_map_entry &readonly() { m_read.m_type = HANDLER_RAM; return *this; }
	// Leaves the read side alone, so it can be paired with r(): writes go to memory while reads go
	// to a handler.
	address_map_entry &writeonly() { m_write.m_type = HANDLER_RAM; return *this; }
	// Installed through the same call as unmap(), told apart only by its final flag.
	address_map_entry &nop(read_or_write side = READWRITE) { return set_kind(side, HANDLER_NOP, nullptr); }
	address_map_entry &nopr() { return nop(READ); }
	address_map_entry &nopw() { return nop(WRITE); }
	address_map_entry &noprw() { return nop(READWRITE); }
	address_map_entry &unmap(read_or_write side = READWRITE) { return set_kind(side, HANDLER_UNMAP, nullptr); }
	address_map_entry &unmapr() { return unmap(READ); }
	address_map_entry &unmapw() { return unmap(WRITE); }
	address_map_entry &unmaprw() { return unmap(READWRITE); }
	address_map_entry &port(read_or_write side, const char *tag) { return set_kind(side, HANDLER_PORT, tag); }
	address_map_entry &portr(const char *tag) { return port(READ, tag); }
	address_map_entry &portw(const char *tag) { return port(WRITE, tag); }
	// The tag is taken relative to m_devbase. A bank that does not exist yet is allocated when the
	// map is populated, so naming it here is enough.
	address_map_entry &bank(read_or_write side, const char *tag) { return set_kind(side, HANDLER_BANK, tag); }
	address_map_entry &bankr(const char *tag) { return bank(READ, tag); }
	address_map_entry &bankw(const char *tag) { return bank(WRITE, tag); }
	address_map_entry &bankrw(const char *tag) { return bank(READWRITE, tag); }
	// Entries whose tags resolve to the same share use the same memory, provided their width, size
	// and byte order agree.
	address_map_entry &share(const char *tag) { m_share = tag; return *this; }
	// The offset is in bytes from the start of the region, whatever the address unit of the space.
	address_map_entry &region(const char *tag, offs_t offset) { m_region = tag; m_rgnoffs = offset; return *this; }

	// submaps and views
	address_map_entry &m(const char *tag, const address_map_constructor &func);
	address_map_entry &m(device_t *device, const address_map_constructor &func);
	template <class DeviceClass>
	address_map_entry &m(const finder_base &finder, void (DeviceClass::*map)(address_map &), const char *name)
	{
		device_t &found = find_device(finder);
		// The finder may name a device of another class than the map function belongs to. The
		// checked cast turns that into an exception instead of calling the function on the wrong
		// type.
		DeviceClass *const object = dynamic_cast<DeviceClass *>(&found);
		if (!object)
			throw binding_type_exception(typeid(DeviceClass), typeid(found));
		return m(&found, address_map_constructor(map, name, object));
	}
	address_map_entry &view(memory_view &mv);

	// handlers given as device delegates
	template <typename Signature>
		requires emu::detail::map_handler_traits<Signature>::valid && emu::detail::map_handler_traits<Signature>::is_read
	address_map_entry &r(const emu::device_delegate<Signature> &func)
	{
		using traits = emu::detail::map_handler_traits<Signature>;
		// Kind and width have to be recorded along with the delegate, because the installer finds
		// the slot through them. A second r() with another signature leaves the earlier slot
		// filled but no longer selected.
		set_handler(m_read, traits::kind, traits::bits, func.name());
		m_delegates.get<Signature>() = func;
		return *this;
	}
	template <typename Signature>
		requires emu::detail::map_handler_traits<Signature>::valid && (!emu::detail::map_handler_traits<Signature>::is_read)
	address_map_entry &w(const emu::device_delegate<Signature> &func)
	{
		using traits = emu::detail::map_handler_traits<Signature>;
		set_handler(m_write, traits::kind, traits::bits, func.name());
		// Write signatures have slots of their own, so this cannot disturb a delegate stored by
		// r(), even at the same kind and width.
		m_delegates.get<Signature>() = func;
		return *this;
	}

	// handlers given as member functions: of the base device, of a tagged
	// device (bound by the installer), or of the device a finder names
	template <class C, typename R, typename... P>
	address_map_entry &r(R (C::*func)(P...), const char *name)
	{
		emu::device_delegate<R (P...)> d(m_devbase, func, name);
		// The target is the base device, which is already at hand, so the delegate is resolved
		// before it is stored. The tag and finder overloads store theirs without this step.
		d.resolve();
		return r(d);
	}
	template <class C, typename R, typename... P>
	address_map_entry &r(const char *tag, R (C::*func)(P...), const char *name) { return r(emu::device_delegate<R (P...)>(m_devbase, tag, func, name)); }
	template <class C, typename R, typename... P>
	address_map_entry &r(const finder_base &finder, R (C::*func)(P...), const char *name)
	{
		// The found device becomes the base and DEVICE_SELF the tag, so the handler is looked up
		// on that device and not relative to m_devbase.
		return r(emu::device_delegate<R (P...)>(find_device(finder), DEVICE_SELF, func, name));
	}
	template <class C, typename... P>
	address_map_entry &w(void (C::*func)(P...), const char *name)
	{
		emu::device_delegate<void (P...)> d(m_devbase, func, name);
		d.resolve();
		return w(d);
	}
	template <class C, typename... P>
	address_map_entry &w(const char *tag, void (C::*func)(P...), const char *name) { return w(emu::device_delegate<void (P...)>(m_devbase, tag, func, name)); }
	template <class C, typename... P>
	address_map_entry &w(const finder_base &finder, void (C::*func)(P...), const char *name)
	{
		return w(emu::device_delegate<void (P...)>(find_device(finder), DEVICE_SELF, func, name));
	}
	template <typename RF, typename WF>
	address_map_entry &rw(RF rfunc, const char *rname, WF wfunc, const char *wname) { r(rfunc, rname); return w(wfunc, wname); }
	// The base is passed on as an lvalue both times; forwarding it to r() could leave a moved-from
	// object for w(). The two sides may differ in shape and width, as each keeps its own.
	template <typename Base, typename RF, typename WF>
	address_map_entry &rw(Base &&base, RF rfunc, const char *rname, WF wfunc, const char *wname) { r(base, rfunc, rname); return w(base, wfunc, wname); }

	// the finder's target; fatal when there is none
	static device_t &find_device(const finder_base &finder);

	static bool unitmask_is_appropriate(std::uint8_t width, std::uint64_t unitmask, const char *tag) noexcept { (void)width; (void)unitmask; (void)tag; return true; }

	// the delegate of a signature, for the installer and the checks
	template <typename Signature> const emu::device_delegate<Signature> &delegate() const noexcept { return m_delegates.get<Signature>(); }
	template <typename Signature> emu::device_delegate<Signature> &delegate() noexcept { return m_delegates.get<Signature>(); }

	// fields, read by the checks, the import and the installer
	address_map_entry *m_next = nullptr;
	address_map &m_map;
	device_t &m_devbase;
	offs_t m_addrstart;
	offs_t m_addrend;
	offs_t m_addrmirror = 0;
	// Narrowed to the address bits of the space during preparation.
	offs_t m_addrmask = 0;
	offs_t m_addrselect = 0;
	std::uint64_t m_mask = 0;
	int m_cswidth = 0;
	std::uint16_t m_flags = 0;
	map_handler_data m_read;
	map_handler_data m_write;
	const char *m_share = nullptr;
	const char *m_region = nullptr;
	offs_t m_rgnoffs = 0;

private:
	address_map_entry &set_kind(read_or_write side, map_handler_kind kind, const char *tag);
	static void set_handler(map_handler_data &data, map_handler_kind kind, int bits, const char *name) noexcept
	{
		data.m_type = kind;
		data.m_bits = std::uint8_t(bits);
		data.m_name = name;
	}

	emu::detail::map_delegate_slots m_delegates;

public:
	device_t *m_submap_device = nullptr;
	address_map_constructor m_submap_delegate;
	memory_view *m_view = nullptr;
	// Set during preparation from the share, the region or an anonymous block, and handed to the
	// installer for RAM and ROM. It is a plain pointer that the entry does not free.
	void *m_memory = nullptr;

	// for the validity check and the installer: the tag a delegate kind and width names
	const emu::detail::device_delegate_helper *handler_helper(bool read) const noexcept;
};

class address_map
{
public:
	address_map(device_t &device, int spacenum);
	address_map(device_t &device, address_map_entry *entry);
	address_map(address_space &space, offs_t start, offs_t end, std::uint64_t unitmask, int cswidth, std::uint16_t flags,
			device_t &device, address_map_constructor submap_delegate);
	address_map(memory_view &view);
	address_map(const address_map &) = delete;
	address_map &operator=(const address_map &) = delete;
	~address_map();

	address_map_entry &operator()(offs_t start, offs_t end);
	// Zero stands for no mask. Any other value must fit within the address width of the space and
	// then replaces its address mask.
	void global_mask(offs_t mask) noexcept { m_globalmask = mask; }
	const address_space_config *get_config() const noexcept { return m_config; }

	address_map_entry *first() const noexcept { return m_head; }
	std::size_t count() const noexcept { return m_count; }

	// Has to run before the map is populated, since a submap entry still in the list at that point
	// is a fatal error.
	void import_submaps(running_machine &machine, device_t &owner, int data_width, endianness_t endian, int addr_shift);
	void map_validity_check(validity_checker &valid, int spacenum);

	int m_spacenum;
	device_t *m_device;
	memory_view *m_view = nullptr;
	const address_space_config *m_config = nullptr;
	// Only zero or nonzero matters to address_space: nonzero makes the unmapped value all ones.
	std::uint8_t m_unmapval = 0;
	offs_t m_globalmask = 0;

private:
	void append(address_map_entry *entry) noexcept;
	void clear() noexcept;

	address_map_entry *m_head = nullptr;
	address_map_entry *m_tail = nullptr;
	std::size_t m_count = 0;
};

#endif // KIRO_EMU_MEMORY_ADDRESS_MAP_H
