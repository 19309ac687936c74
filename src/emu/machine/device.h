// The device model: type records and their registry, the device tree with
// tags and relative lookups, clocks, the lifecycle steps and the walks.
#ifndef KIRO_EMU_MACHINE_DEVICE_H
#define KIRO_EMU_MACHINE_DEVICE_H

#include "emu/emu_exception.h"
#include "emu/machine/attotime.h"
#include "util/delegate.h"
#include "util/text/strformat.h"
#include "util/text/vecstream.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

// Declarations are enough for types used here through pointers and references. rom_entry is also
// the element of a vector member, so code that touches that vector's contents needs the full type
// and sits in the source file.
class device_t;
class device_interface;
class device_execute_interface;
class device_memory_interface;
class devcb_base;
class emu_timer;
class finder_base;
class ioport_port;
class machine_config;
class memory_bank;
class memory_region;
class memory_share;
class memory_view;
class rom_entry;
class running_machine;
class save_manager;
class validity_checker;
struct input_defaults_table;
struct tiny_rom_entry;
class ioport_list;

using ioport_constructor = void (*)(device_t &owner, ioport_list &portlist, std::string &errorbuf);

// A configured clock of this form is the owner's clock times a multiplier
// divided by a divisor, 12 bits each.
constexpr std::uint32_t DERIVED_CLOCK(std::uint32_t num, std::uint32_t den) noexcept
{
	// DERIVED_CLOCK(1, 2) gives 0xff001002. Both numbers are masked to 12 bits, so 4095 is the
	// largest that survives and 4096 would become 0.
	return 0xff000000U | ((num & 0xfffU) << 12) | (den & 0xfffU);
}
// whether a configured clock is of that form: it follows the owner's
constexpr bool is_derived_clock(std::uint32_t configured) noexcept
{
	// The top byte is the mark, so a plain clock has to stay below 0xff000000, which is 4278190080
	// Hz. A higher one would be read as a ratio.
	return (configured & 0xff000000U) == 0xff000000U;
}

// The empty tag names the device itself.
constexpr const char *DEVICE_SELF = "";

namespace emu::detail {

// One bit per feature, so a device type can carry a set of them in one value. The struct gives the
// names a scope while the enum stays unscoped.
struct device_feature
{
	enum type : std::uint32_t
	{
		PROTECTION = 1U << 0,
		TIMING = 1U << 1,
		GRAPHICS = 1U << 2,
		PALETTE = 1U << 3,
		SOUND = 1U << 4,
		CAPTURE = 1U << 5,
		CAMERA = 1U << 6,
		MICROPHONE = 1U << 7,
		CONTROLS = 1U << 8,
		KEYBOARD = 1U << 9,
		MOUSE = 1U << 10,
		MEDIA = 1U << 11,
		DISK = 1U << 12,
		PRINTER = 1U << 13,
		TAPE = 1U << 14,
		PUNCH = 1U << 15,
		DRUM = 1U << 16,
		ROM = 1U << 17,
		COMMS = 1U << 18,
		LAN = 1U << 19,
		WAN = 1U << 20,

		NONE = 0U,
		// Covers bits 0 to 20, the flags listed above. A new flag at bit 21 needs the shift here
		// raised with it.
		ALL = (1U << 21) - 1U
	};
};

class device_type_impl_base;

// The registry: a list threaded through the records' next links. The two
// pointers are constant-initialised, so records may register themselves from
// static initialisers in any translation unit.
class device_registrar
{
public:
	// Walks the records through their m_next links, with null as the end. Records added at the
	// tail during a walk are still reached, as the link is read only on stepping.
	class const_iterator
	{
	public:
		using iterator_category = std::forward_iterator_tag;
		using value_type = device_type_impl_base;
		using difference_type = std::ptrdiff_t;
		using pointer = const device_type_impl_base *;
		using reference = const device_type_impl_base &;

		constexpr const_iterator() noexcept = default;
		constexpr explicit const_iterator(const device_type_impl_base *type) noexcept : m_type(type) {}

		bool operator==(const const_iterator &that) const noexcept { return m_type == that.m_type; }
		reference operator*() const noexcept { return *m_type; }
		pointer operator->() const noexcept { return m_type; }
		// Defined further down, after the record class, because it reads a member of a type that
		// is still incomplete here.
		const_iterator &operator++() noexcept;
		const_iterator operator++(int) noexcept
		{
			const_iterator result(*this);
			++*this;
			return result;
		}

	private:
		const device_type_impl_base *m_type = nullptr;
	};

	const_iterator begin() const noexcept { return cbegin(); }
	const_iterator end() const noexcept { return cend(); }
	const_iterator cbegin() const noexcept { return const_iterator(s_first); }
	const_iterator cend() const noexcept { return const_iterator(nullptr); }

	// Takes a record out of the list again, for records made at run time
	// (test systems) that must leave the list as they found it. No device
	// of the type may be alive; a record not in the list is ignored.
	static void unregister_device(const device_type_impl_base &type) noexcept;

private:
	// The constructor of a record calls the private register_device(), so making a record is the
	// way into the list.
	friend class device_type_impl_base;

	static device_type_impl_base *register_device(device_type_impl_base &type) noexcept;

	static inline device_type_impl_base *s_first = nullptr;
	static inline device_type_impl_base *s_last = nullptr;
};

// The factory stored in a device type's record. The class fixes its own type in its constructor,
// so the record is not passed on.
template <class DeviceClass>
std::unique_ptr<device_t> create_device(const device_type_impl_base &, const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock)
{
	return std::make_unique<DeviceClass>(mconfig, tag, owner, clock);
}

// The factory for a system's root device. The record is passed on, so one driver class can stand
// behind many systems, and owner and clock are dropped because a root has neither.
template <class DriverClass>
std::unique_ptr<device_t> create_driver(const device_type_impl_base &type, const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock)
{
	(void)owner;
	(void)clock;
	return std::make_unique<DriverClass>(mconfig, type, tag);
}

// The record that describes one device type and can create devices of it. It is identified by its
// address: devices keep a reference to it and the registry links it in place, so it must outlive
// every device made from it.
class device_type_impl_base
{
public:
	using create_func = std::unique_ptr<device_t> (*)(const device_type_impl_base &type, const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// The strings are kept as pointers and not copied, so they must live as long as the record;
	// literals and static arrays do. The registration stands last in the list, with m_next the
	// last member, so the other fields are set before the record is linked.
	device_type_impl_base(create_func creator, const std::type_info &type, const char *shortname, const char *fullname,
			const char *source, device_feature::type unemulated, device_feature::type imperfect,
			const device_type_impl_base *parent_rom = nullptr) noexcept :
		m_creator(creator),
		m_type(type),
		m_shortname(shortname),
		m_fullname(fullname),
		m_source(source),
		m_unemulated_features(unemulated),
		m_imperfect_features(imperfect),
		m_parent_rom(parent_rom),
		m_next(device_registrar::register_device(*this))
	{
	}

	// A copy would be a second identity for the same type and would carry a link into a list it is
	// not part of.
	device_type_impl_base(const device_type_impl_base &) = delete;
	device_type_impl_base &operator=(const device_type_impl_base &) = delete;

	const std::type_info &type() const noexcept { return m_type; }
	const char *shortname() const noexcept { return m_shortname; }
	const char *fullname() const noexcept { return m_fullname; }
	const char *source() const noexcept { return m_source; }
	device_feature::type unemulated_features() const noexcept { return m_unemulated_features; }
	device_feature::type imperfect_features() const noexcept { return m_imperfect_features; }
	const device_type_impl_base *parent_rom_device_type() const noexcept { return m_parent_rom; }
	const device_type_impl_base *next() const noexcept { return m_next; }

	std::unique_ptr<device_t> create(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) const
	{
		// The record passes itself along, which is how create_driver() learns which system it is
		// building.
		return m_creator(*this, mconfig, tag, owner, clock);
	}

	// Two records are equal only if they are the same object, even if names and class agree.
	bool operator==(const device_type_impl_base &that) const noexcept { return &that == this; }

private:
	// The registrar writes m_next when it links and unlinks records.
	friend class device_registrar;

	const create_func m_creator;
	const std::type_info &m_type;
	const char *const m_shortname;
	const char *const m_fullname;
	const char *const m_source;
	const device_feature::type m_unemulated_features;
	const device_feature::type m_imperfect_features;
	// Names the type whose short name device_t::searchpath() puts after the device's own; null for
	// a type without one.
	const device_type_impl_base *const m_parent_rom;
	device_type_impl_base *m_next;
};

inline device_registrar::const_iterator &device_registrar::const_iterator::operator++() noexcept
{
	// Must not be called on the end iterator, as there is no record to read the link from.
	m_type = m_type->m_next;
	return *this;
}

// The typed record of one device class; it can also construct the class
// directly with extra constructor arguments.
template <class DeviceClass>
class device_type_impl : public device_type_impl_base
{
public:
	using device_type_impl_base::device_type_impl_base;

	// Hides the base version with its fixed signature. It returns the concrete class, skips the
	// stored factory and takes whatever the class's constructor wants after the owner, usually a
	// clock and more.
	template <typename... Params>
	std::unique_ptr<DeviceClass> create(const machine_config &mconfig, const char *tag, device_t *owner, Params &&... args) const
	{
		return std::make_unique<DeviceClass>(mconfig, tag, owner, std::forward<Params>(args)...);
	}

	// Lets the record be called like a constructor.
	template <typename... Params>
	std::unique_ptr<DeviceClass> operator()(const machine_config &mconfig, const char *tag, device_t *owner, Params &&... args) const
	{
		return create(mconfig, tag, owner, std::forward<Params>(args)...);
	}
};

} // namespace emu::detail

using device_type = const emu::detail::device_type_impl_base &;
using device_feature = emu::detail::device_feature;

// The registry of every device type of the program, in static
// initialisation order.
inline constexpr emu::detail::device_registrar registered_device_types;

// The extern declaration has to be seen before the definition: a const object at namespace scope
// is otherwise private to its source file.
#define DECLARE_DEVICE_TYPE(Type, Class) \
	class Class; \
	extern const emu::detail::device_type_impl<Class> Type;

namespace emu::detail {

// A defining file's path from the source tree's top ("src/..." or
// "tests/...") without its extension, so that listings are the same on
// every build machine.
template <std::size_t N>
struct source_path
{
	// Zero-filled, so whatever is copied in is ended by a NUL. The cut path is never longer than
	// the original, so the size N is enough.
	char text[N] = {};
};

// Evaluated at compile time from __FILE__. "/build/src/emu/foo.cpp" becomes "src/emu/foo", and
// backslashes come out as slashes. A path without a matching folder is kept from its start, still
// without the extension.
template <std::size_t N>
constexpr source_path<N> make_source_path(const char (&file)[N]) noexcept
{
	const auto is_slash = [] (char c) { return c == '/' || c == '\\'; };
	// Matches a whole folder name: all its characters and then a slash, so "srcs/" does not pass
	// for "src". The bounds keep the comparison inside the array, without its final NUL.
	const auto top_at = [&] (std::size_t pos, const char *name)
	{
		std::size_t i = 0;
		for ( ; name[i]; i++)
			if (pos + i >= N - 1 || file[pos + i] != name[i])
				return false;
		return pos + i < N - 1 && is_slash(file[pos + i]);
	};

	// the last folder named "src" or "tests"
	std::size_t start = 0;
	// A later match replaces an earlier one, so a source tree that lies below some other "src"
	// folder still starts at its own: "/src/kiro/src/emu/x.cpp" gives "src/emu/x".
	for (std::size_t pos = 0; pos + 1 < N; pos++)
		if ((pos == 0 || is_slash(file[pos - 1])) && (top_at(pos, "src") || top_at(pos, "tests")))
			start = pos;

	std::size_t end = N - 1;
	// Looks for the dot from the end and gives up at the first slash, so a dot in a folder name is
	// not taken for an extension: "src/a.b/file" stays whole.
	for (std::size_t pos = N - 1; pos > start; pos--)
	{
		if (is_slash(file[pos - 1]))
			break;
		if (file[pos - 1] == '.')
		{
			end = pos - 1;
			break;
		}
	}

	source_path<N> result;
	for (std::size_t i = start; i < end; i++)
		result.text[i - start] = is_slash(file[i]) ? '/' : file[i];
	return result;
}

} // namespace emu::detail

// The path array has static storage because the record keeps a pointer to its text. The class must
// be complete where this is used, as its constructor, its typeid and its static feature functions
// are all needed.
#define DEFINE_DEVICE_TYPE(Type, Class, ShortName, FullName) \
	constexpr auto Type##_source_path = emu::detail::make_source_path(__FILE__); \
	const emu::detail::device_type_impl<Class> Type( \
			&emu::detail::create_device<Class>, typeid(Class), ShortName, FullName, Type##_source_path.text, \
			Class::unemulated_features(), Class::imperfect_features());

// The parent's address is taken but not read during construction, so it does not matter which of
// the two records is initialised first.
#define DEFINE_DEVICE_TYPE_PARENT_ROM(Type, Class, Parent, ShortName, FullName) \
	constexpr auto Type##_source_path = emu::detail::make_source_path(__FILE__); \
	const emu::detail::device_type_impl<Class> Type( \
			&emu::detail::create_device<Class>, typeid(Class), ShortName, FullName, Type##_source_path.text, \
			Class::unemulated_features(), Class::imperfect_features(), &(Parent));


// Base of the mix-in interfaces; appends itself to its device's list.
class device_interface
{
	// The device calls the hooks and needs access to the whole interface.
	friend class device_t;

public:
	// Links itself into device.interfaces(), so the device_t part must be constructed already: a
	// device class has to name its device base before its interfaces. The type string is kept as a
	// pointer, and start() compares it with "sound".
	device_interface(device_t &device, const char *type);
	virtual ~device_interface();

	const char *interface_type() const noexcept { return m_type; }
	device_t &device() noexcept { return m_device; }
	const device_t &device() const noexcept { return m_device; }
	device_interface *interface_next() const noexcept { return m_interface_next; }

	virtual void interface_config_complete();
	virtual void interface_validity_check(validity_checker &valid) const;
	virtual void interface_pre_start();
	virtual void interface_post_start();
	virtual void interface_pre_reset();
	virtual void interface_post_reset();
	virtual void interface_pre_stop();
	virtual void interface_post_stop();
	virtual void interface_pre_save();
	virtual void interface_post_load();
	virtual void interface_clock_changed();
	virtual void interface_debug_setup();

private:
	// Set by the constructor of the interface that follows this one; null for the last.
	device_interface *m_interface_next;
	device_t &m_device;
	const char *m_type;
};


// A node of the device tree. It owns its children, while owner, machine and save manager are plain
// pointers. The steps depend on each other: set_machine() comes before the finders resolve, before
// start() and before any item is saved; start() arms the clock notifications; stop() drops the
// machine again.
class device_t : public delegate_late_bind
{
	friend class device_interface;
	friend class machine_config;

	// The owned children, in two forms that must change together: a chain through each child's
	// m_next, which keeps the order, and a map by base tag for lookups.
	class subdevice_list
	{
		friend class device_t;
		friend class machine_config;

	public:
		subdevice_list() = default;
		~subdevice_list();
		// Copying would give two lists that delete the same children.
		subdevice_list(const subdevice_list &) = delete;
		subdevice_list &operator=(const subdevice_list &) = delete;

		device_t *first() const noexcept { return m_head; }
		device_t *last() const noexcept { return m_tail; }
		int count() const noexcept { return m_count; }

		// Looks up a direct child by base tag, without building a string.
		device_t *find(std::string_view name) const
		{
			const auto result = m_tagmap.find(name);
			return (result != m_tagmap.end()) ? result->second : nullptr;
		}

		device_t &append(std::unique_ptr<device_t> &&device);
		device_t &replace_and_remove(std::unique_ptr<device_t> &&device, device_t &existing);
		void remove(device_t &device);

	private:
		device_t *m_head = nullptr;
		device_t *m_tail = nullptr;
		int m_count = 0;
		// The keys are views into the children's m_basetag strings. An entry must be erased before
		// its child is destroyed, and a child's base tag must not change while it is in the list.
		std::unordered_map<std::string_view, device_t *> m_tagmap;
	};

	// The mix-in interfaces of one device, in construction order. The list does not own them, as
	// they are parts of the device object itself.
	class interface_list
	{
		friend class device_t;
		friend class device_interface;
		friend class device_execute_interface;
		friend class device_memory_interface;

	public:
		class iterator
		{
		public:
			using iterator_category = std::forward_iterator_tag;
			using value_type = device_interface;
			using difference_type = std::ptrdiff_t;
			using pointer = device_interface *;
			using reference = device_interface &;

			// Not explicit, so a plain interface pointer converts to an iterator, with null as the
			// end.
			constexpr iterator(device_interface *intf) noexcept : m_current(intf) {}
			bool operator==(const iterator &that) const noexcept { return m_current == that.m_current; }
			device_interface &operator*() const noexcept { return *m_current; }
			device_interface *operator->() const noexcept { return m_current; }
			iterator &operator++() noexcept
			{
				m_current = m_current->interface_next();
				return *this;
			}
			iterator operator++(int) noexcept
			{
				iterator result(*this);
				++*this;
				return result;
			}

		private:
			device_interface *m_current;
		};

		iterator begin() const noexcept { return iterator(m_head); }
		iterator end() const noexcept { return iterator(nullptr); }
		device_interface *first() const noexcept { return m_head; }

	private:
		device_interface *m_head = nullptr;
		// Shortcuts to two interfaces that are asked for often. They stay null unless a friend
		// class fills them in, and execute() and memory() throw on null.
		device_execute_interface *m_execute = nullptr;
		device_memory_interface *m_memory = nullptr;
	};

	// a device timer calls the device's handler when it fires
	friend class emu_timer;

protected:
	// Protected, as device_start() is pure and only derived classes can be built. The owner must
	// be constructed already, since its tag and its current clock are read here.
	device_t(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock);

public:
	~device_t() override;

	device_t(const device_t &) = delete;
	device_t &operator=(const device_t &) = delete;

	// Feature flags a device class may shadow.
	static constexpr device_feature::type unemulated_features() { return device_feature::NONE; }
	// These are static and not virtual: the definition macros call them on the class itself,
	// before any device exists, so a class replaces them by declaring its own.
	static constexpr device_feature::type imperfect_features() { return device_feature::NONE; }

	// type and identity
	device_type type() const noexcept { return m_type; }
	const char *name() const noexcept { return m_type.fullname(); }
	const char *shortname() const noexcept { return m_type.shortname(); }
	const char *source() const noexcept { return m_type.source(); }
	device_t *owner() const noexcept { return m_owner; }
	device_t *next() const noexcept { return m_next; }
	const machine_config &mconfig() const noexcept { return m_machine_config; }
	// Points into the device's own string, so it is good for as long as the device exists.
	const char *tag() const noexcept { return m_tag.c_str(); }
	const char *basetag() const noexcept { return m_basetag.c_str(); }
	virtual std::vector<std::string> searchpath() const;

	// configuration-time hooks
	virtual const tiny_rom_entry *device_rom_region() const;
	virtual void device_add_mconfig(machine_config &config);
	virtual ioport_constructor device_input_ports() const;
	const tiny_rom_entry *rom_region() const { return device_rom_region(); }
	ioport_constructor input_ports() const { return device_input_ports(); }
	// Built on the first call and then kept, so the reference stays good for the life of the
	// device. The table behind device_rom_region() is read once for it.
	const std::vector<rom_entry> &rom_region_vector() const;

	std::uint8_t default_bios() const noexcept { return m_default_bios; }
	std::uint8_t system_bios() const noexcept { return m_system_bios; }
	const std::string &default_bios_tag() const noexcept { return m_default_bios_tag; }
	// Has to be set before config_complete(), where choose_bios() reads it.
	void set_default_bios_tag(std::string_view tag) { m_default_bios_tag = tag; }
	// A value set before config_complete() does not last on a device with a ROM table, as
	// choose_bios() then stores the default over it.
	void set_system_bios(std::uint8_t bios) noexcept { m_system_bios = bios; }
	const input_defaults_table *input_defaults() const noexcept { return m_input_defaults; }
	void set_input_default(const input_defaults_table *config) noexcept { m_input_defaults = config; }

	// the owned children and the interfaces
	const subdevice_list &subdevices() const noexcept { return m_subdevices; }
	subdevice_list &subdevices() noexcept { return m_subdevices; }
	interface_list &interfaces() noexcept { return m_interfaces; }
	const interface_list &interfaces() const noexcept { return m_interfaces; }
	// Asks the complete object, so it finds mix-ins that device_t knows nothing of. The pointer is
	// null when the result is false.
	template <class DeviceClass> bool interface(DeviceClass *&intf) { intf = dynamic_cast<DeviceClass *>(this); return intf != nullptr; }
	template <class DeviceClass> bool interface(DeviceClass *&intf) const { intf = dynamic_cast<const DeviceClass *>(this); return intf != nullptr; }
	bool has_execute_interface() const noexcept { return m_interfaces.m_execute != nullptr; }
	device_execute_interface &execute() const;
	device_memory_interface &memory() const;

	// tags and lookups
	std::string subtag(std::string_view tag) const;
	// The tag is resolved as seen from the owner. The root has none and gives the tag back
	// unchanged, without making it a full one.
	std::string siblingtag(std::string_view tag) const { return (m_owner != nullptr) ? m_owner->subtag(tag) : std::string(tag); }
	memory_region *memregion(std::string_view tag) const;
	memory_share *memshare(std::string_view tag) const;
	memory_bank *membank(std::string_view tag) const;
	ioport_port *ioport(std::string_view tag) const;
	device_t *subdevice(std::string_view tag) const;
	device_t *siblingdevice(std::string_view tag) const;
	// Null both when there is no such device and when it is of another class; the cast passes a
	// null on.
	template <class DeviceClass> DeviceClass *subdevice(std::string_view tag) const
	{
		device_t *const found = subdevice(tag);
		return dynamic_cast<DeviceClass *>(found);
	}
	template <class DeviceClass> DeviceClass *siblingdevice(std::string_view tag) const
	{
		// the caller knows the class; no check is made
		return static_cast<DeviceClass *>(siblingdevice(tag));
	}
	std::string parameter(std::string_view tag) const;

	// clocks
	void set_clock(std::uint32_t clock);
	std::uint32_t configured_clock() const noexcept { return m_configured_clock; }
	std::uint32_t clock() const noexcept { return m_clock; }
	std::uint32_t unscaled_clock() const noexcept { return m_unscaled_clock; }
	void set_unscaled_clock(std::uint32_t clock);
	double clock_scale() const noexcept { return m_clock_scale; }
	void set_clock_scale(double clockscale);
	attoseconds_t attoseconds_per_clock() const noexcept { return m_attoseconds_per_clock; }
	// At 1 MHz a clock lasts 10^12 attoseconds, so 2500000 clocks give quotient 2 and remainder
	// 500000, which is 2 seconds and 5 * 10^17 attoseconds.
	attotime clocks_to_attotime(std::uint64_t clocks) const noexcept
	{
		// A stopped clock never gets there, and the test also keeps zero out of the divisions
		// below.
		if (m_clock == 0)
			return attotime::never;
		if (clocks < m_clock)
			return attotime(0, attoseconds_t(clocks) * m_attoseconds_per_clock);
		// Whole seconds are split off first, so the product with the period stays within one
		// second. Multiplying all the clocks at once could overflow.
		const std::uint32_t remainder = std::uint32_t(clocks % m_clock);
		const std::uint32_t quotient = std::uint32_t(clocks / m_clock);
		return attotime(std::int32_t(quotient), attoseconds_t(remainder) * m_attoseconds_per_clock);
	}
	std::uint64_t attotime_to_clocks(const attotime &duration) const noexcept
	{
		if (m_clock == 0)
			return 0;
		// The reverse of the above, with a partial clock cut off: 2 seconds and 5 * 10^17
		// attoseconds at 1 MHz give 2000000 + 500000 clocks. The seconds are widened before the
		// multiplication so that it is done in 64 bits.
		return std::uint64_t(std::uint32_t(duration.seconds())) * std::uint64_t(m_clock) +
				std::uint64_t(duration.attoseconds()) / std::uint64_t(m_attoseconds_per_clock);
	}

	// the running machine
	bool configured() const noexcept { return m_config_complete; }
	bool started() const noexcept { return m_started; }
	running_machine &machine() const;
	// The question to ask before machine(), which throws when there is none.
	bool has_running_machine() const noexcept { return m_machine != nullptr; }
	void set_machine(running_machine &machine);

	// lifecycle steps
	void config_complete();
	void validity_check(validity_checker &valid) const;
	// Const and callable more than once, with a checker or with null; the result is false if any
	// finder failed.
	bool findit(const validity_checker *valid) const;
	void resolve_pre_map();
	void resolve_post_map();
	void start();
	void stop();
	void reset();
	void pre_save();
	void post_load();
	void notify_clock_changed();
	void debug_setup();

	// configuration helpers
	void add_machine_configuration(machine_config &config);
	// Returns the former head of the list, which the finder must keep as its link.
	finder_base *register_auto_finder(finder_base &autodev);
	void register_callback(devcb_base &callback);
	void view_register(memory_view *view);
	const std::vector<memory_view *> &views() const noexcept { return m_viewlist; }
	std::uint32_t calculate_derived_clock_value(std::uint32_t configured) const noexcept;
	void calculate_derived_clock();

	// timers
	emu_timer *timer_alloc(std::uint32_t id = 0, void *ptr = nullptr);
	void timer_set(const attotime &duration, std::uint32_t id = 0, int param = 0, void *ptr = nullptr);
	// A timer of zero length: the handler is reached through the scheduler and not called from
	// here.
	void synchronize(std::uint32_t id = 0, int param = 0, void *ptr = nullptr) { timer_set(attotime::zero, id, param, ptr); }

	// saved items: scalars, arrays of any rank, attotime members
	template <typename ItemType>
	void save_item(ItemType &value, const char *valname, int index = 0)
	{
		using element = std::remove_all_extents_t<ItemType>;
		// Arrays of any rank are flattened to their elements: an int[3][4] takes 48 bytes with
		// 4-byte elements, so the count is 12.
		constexpr std::uint32_t count = std::uint32_t(sizeof(ItemType) / sizeof(element));
		if constexpr (std::is_same_v<element, attotime>)
		{
			save_attotime(reinterpret_cast<attotime *>(&value), count, valname, index);
		}
		else
		{
			// Refuses pointers and classes while compiling, since their bytes would mean nothing
			// in a later run.
			static_assert(std::is_arithmetic_v<element> || std::is_enum_v<element>, "this type cannot be saved");
			// One block of count values, so no stride is needed. The last argument marks bool
			// items as truth values for the save manager.
			save_memory_item(index, valname, &value, std::uint32_t(sizeof(element)), count, 1, 0, std::is_same_v<element, bool>);
		}
	}
	template <typename ItemType>
	void save_pointer(ItemType *value, const char *valname, std::uint32_t count, int index = 0)
	{
		using element = std::remove_all_extents_t<ItemType>;
		// The count given by the caller is in items, not bytes. If each item is itself an array,
		// say int[4], then 3 items make 12 values.
		constexpr std::uint32_t per_item = std::uint32_t(sizeof(ItemType) / sizeof(element));
		if constexpr (std::is_same_v<element, attotime>)
		{
			save_attotime(reinterpret_cast<attotime *>(value), per_item * count, valname, index);
		}
		else
		{
			static_assert(std::is_arithmetic_v<element> || std::is_enum_v<element>, "this type cannot be saved");
			save_memory_item(index, valname, value, std::uint32_t(sizeof(element)), per_item * count, 1, 0, std::is_same_v<element, bool>);
		}
	}
	template <typename ItemType>
	void save_pointer(const std::unique_ptr<ItemType[]> &value, const char *valname, std::uint32_t count, int index = 0)
	{
		// Passes the bare pointer on, so the array must be allocated before this is called.
		save_pointer(value.get(), valname, count, index);
	}

	// log lines go to the machine's listeners, prefixed with the full tag
	template <typename Format, typename... Params>
	void logerror(Format &&fmt, Params &&... args) const
	{
		// Tested before any formatting, so with logging off a call costs no more than this check
		// and the evaluation of its arguments.
		if (logging_enabled())
		{
			m_string_buffer.clear();
			// The same buffer serves each line, written from its start again. The NUL put after
			// the text ends the new line there, whatever a longer earlier one left behind it.
			m_string_buffer.seekp(0);
			util::stream_format(m_string_buffer, "[%s] ", tag());
			util::stream_format(m_string_buffer, std::forward<Format>(fmt), std::forward<Params>(args)...);
			m_string_buffer.put('\0');
			send_log_line();
		}
	}

protected:
	// device hooks; all but device_start have empty defaults
	virtual void device_config_complete();
	virtual void device_validity_check(validity_checker &valid) const;
	virtual void device_resolve_objects();
	// The one hook a class must supply. It should register the state to save, as start() counts
	// registrations around it, and it may run more than once if a dependency was missing.
	virtual void device_start() = 0;
	virtual void device_stop();
	virtual void device_reset();
	virtual void device_reset_after_children();
	virtual void device_pre_save();
	virtual void device_post_load();
	virtual void device_clock_changed();
	virtual void device_debug_setup();
	// Called by emu_timer, a friend, with the id and pointer given to timer_alloc() or
	// timer_set().
	virtual void device_timer(emu_timer &timer, std::uint32_t id, int param, void *ptr);

	// A reference to the type's record, which therefore has to outlive the device.
	device_type m_type;
	device_t *m_owner;
	// The link to the next sibling. It belongs to the owner's subdevice_list, which alone keeps it
	// in step with the tag map.
	device_t *m_next;

private:
	bool logging_enabled() const noexcept;
	void send_log_line() const;
	void save_memory_item(int index, const char *valname, void *base, std::uint32_t valsize, std::uint32_t valcount, std::uint32_t blockcount, std::uint32_t stride,
			bool truth_values = false);
	void save_attotime(attotime *base, std::uint32_t count, const char *valname, int index);
	device_t *subdevice_slow(std::string_view tag) const;
	void choose_bios();

	subdevice_list m_subdevices;
	interface_list m_interfaces;

	// Three stages of one clock: as configured, maybe a ratio; as a frequency; and after scaling.
	// With 0xff001002 under an owner at 8000000 and a scale of 0.5 they are 0xff001002, 4000000
	// and 2000000.
	std::uint32_t m_configured_clock;
	std::uint32_t m_unscaled_clock;
	std::uint32_t m_clock;
	double m_clock_scale;
	// the scale as a state carries it; a load never takes it back, as the
	// speed is the user's setting and not part of where the machine was
	double m_saved_clock_scale;
	// Follows m_clock, so each place that writes m_clock has to work it out again. The conversions
	// between clocks and time rely on the pair agreeing.
	attoseconds_t m_attoseconds_per_clock;

	const machine_config &m_machine_config;
	const input_defaults_table *m_input_defaults;
	std::uint8_t m_system_bios;
	// Zero means that no BIOS has been chosen, which is what lets choose_bios() search the table.
	std::uint8_t m_default_bios;
	std::string m_default_bios_tag;

	// Null before set_machine() and again after stop(); m_save goes with it.
	running_machine *m_machine;
	save_manager *m_save;
	std::string m_tag;
	// The owner's tag map holds a view of this string.
	std::string m_basetag;
	bool m_config_complete;
	bool m_started;
	finder_base *m_auto_finder_list;
	mutable std::vector<rom_entry> m_rom_entries;
	mutable bool m_rom_entries_built;
	std::vector<devcb_base *> m_callbacks;
	std::vector<memory_view *> m_viewlist;
	// Mutable, so that logerror() can be const. It holds one line at a time.
	mutable util::ovectorstream m_string_buffer;
};


// Counting and positional lookups shared by the enumerators, over the
// walk the enumerator itself provides.
template <class Derived, class ItemClass>
class enumerator_queries
{
public:
	// Walks everything to the end, so the cost grows with the size of the tree; for a filtered
	// walk that means each device, matching or not.
	int count() const noexcept
	{
		int result = 0;
		for ([[maybe_unused]] ItemClass &item : self())
			result++;
		return result;
	}

	// Counts the index down to zero along the walk. A negative index never gets there, so it gives
	// null just like one past the end.
	ItemClass *byindex(int index) const noexcept
	{
		for (ItemClass &item : self())
			if (index-- == 0)
				return &item;
		return nullptr;
	}

	// Compares addresses, so it finds that very object and not an equal one; -1 if the walk does
	// not meet it.
	int indexof(ItemClass &object) const noexcept
	{
		int index = 0;
		for (ItemClass &item : self())
		{
			if (&item == &object)
				return index;
			index++;
		}
		return -1;
	}

private:
	// Valid only because Derived is the class that inherits from this one. It reaches the begin()
	// and end() of the enumerator without virtual calls.
	const Derived &self() const noexcept { return static_cast<const Derived &>(*this); }
};

// Pre-order walk of a subtree in child-list order, at most 255 levels below
// its root; the filtered enumerators are built on it.
class device_enumerator : public enumerator_queries<device_enumerator, device_t>
{
public:
	class iterator
	{
	public:
		using iterator_category = std::forward_iterator_tag;
		using value_type = device_t;
		using difference_type = std::ptrdiff_t;
		using pointer = device_t *;
		using reference = device_t &;

		// The depth counts from the given root, not from the root of the whole tree. A limit of 0
		// visits the root alone, and 1 adds its direct children.
		iterator(device_t *root, int maxdepth) noexcept : m_curdevice(root), m_curdepth(0), m_maxdepth(maxdepth) {}
		iterator(std::nullptr_t) noexcept : m_curdevice(nullptr), m_curdepth(0), m_maxdepth(0) {}

		// Only the device is compared, so any finished walk equals the end iterator whatever its
		// limits. The != used in loops comes from this operator by the language's rewriting rules.
		bool operator==(const iterator &iter) const noexcept { return m_curdevice == iter.m_curdevice; }
		device_t &operator*() const noexcept { return *m_curdevice; }
		device_t *operator->() const noexcept { return m_curdevice; }
		iterator &operator++() noexcept
		{
			advance();
			return *this;
		}
		iterator operator++(int) noexcept
		{
			iterator result(*this);
			advance();
			return result;
		}
		int depth() const noexcept { return m_curdepth; }

	private:
		// Steps to the first child, else to the next sibling, else to the next sibling of the
		// nearest owner that has one. With children a and b under the root and c under a, the
		// order is root, a, c, b. The current device must still be in the tree, as its links are
		// read here.
		void advance() noexcept
		{
			if (!m_curdevice)
				return;
			device_t *start = m_curdevice;
			if (m_curdepth < m_maxdepth)
			{
				m_curdevice = start->subdevices().first();
				if (m_curdevice)
				{
					m_curdepth++;
					return;
				}
			}
			// Each climb lowers the depth, and at depth 0 the loop ends. That keeps a walk of a
			// subtree from running on into the siblings of its root.
			while (m_curdepth > 0 && start)
			{
				m_curdevice = start->next();
				if (m_curdevice)
					return;
				start = start->owner();
				m_curdepth--;
			}
			m_curdevice = nullptr;
		}

		device_t *m_curdevice;
		int m_curdepth;
		int m_maxdepth;
	};

	static constexpr int DEFAULT_MAX_DEPTH = 255;

	explicit device_enumerator(device_t &root, int maxdepth = DEFAULT_MAX_DEPTH) noexcept : m_root(root), m_maxdepth(maxdepth) {}

	iterator begin() const noexcept { return iterator(&m_root, m_maxdepth); }
	iterator end() const noexcept { return iterator(nullptr); }

private:
	// A reference, so the enumerator must not outlive the device. No list is stored: each begin()
	// walks the tree as it is then.
	device_t &m_root;
	int m_maxdepth;
};

// The walk filtered by a predicate on each device.
template <class ItemClass, class Filter>
class device_filter_enumerator : public enumerator_queries<device_filter_enumerator<ItemClass, Filter>, ItemClass>
{
public:
	class iterator
	{
	public:
		using iterator_category = std::forward_iterator_tag;
		using value_type = ItemClass;
		using difference_type = std::ptrdiff_t;
		using pointer = ItemClass *;
		using reference = ItemClass &;

		// Moves on to the first match at once, so begin() can be read right away, or equals end()
		// when nothing matches.
		iterator(device_enumerator::iterator base) noexcept : m_base(base), m_current(nullptr) { settle(); }
		bool operator==(const iterator &that) const noexcept { return m_base == that.m_base; }
		ItemClass &operator*() const noexcept { return *m_current; }
		ItemClass *operator->() const noexcept { return m_current; }
		iterator &operator++() noexcept
		{
			// Leaves the current match first; settle() alone would stop on the same device again.
			++m_base;
			settle();
			return *this;
		}
		iterator operator++(int) noexcept
		{
			iterator result(*this);
			++*this;
			return result;
		}

	private:
		void settle() noexcept
		{
			// The cast result is kept along with the position, so reading the iterator does not
			// repeat the match. It ends as null once the walk is over.
			for (m_current = nullptr; m_base != device_enumerator::iterator(nullptr); ++m_base)
			{
				m_current = Filter::match(*m_base);
				if (m_current)
					return;
			}
		}

		device_enumerator::iterator m_base;
		ItemClass *m_current;
	};

	explicit device_filter_enumerator(device_t &root, int maxdepth = device_enumerator::DEFAULT_MAX_DEPTH) noexcept : m_walk(root, maxdepth) {}

	iterator begin() const noexcept { return iterator(m_walk.begin()); }
	iterator end() const noexcept { return iterator(m_walk.end()); }
	ItemClass *first() const noexcept
	{
		const iterator it = begin();
		// The address is that of the device or interface itself, so it stays good after the local
		// iterator is gone.
		return (it != end()) ? &*it : nullptr;
	}

private:
	device_enumerator m_walk;
};

namespace emu::detail {

template <class InterfaceClass>
struct interface_filter
{
	// A dynamic cast from the device, so it also reaches interfaces mixed in beside device_t and
	// classes derived from InterfaceClass.
	static InterfaceClass *match(device_t &device) noexcept { return dynamic_cast<InterfaceClass *>(&device); }
};

template <class DeviceClass>
struct exact_type_filter
{
	// Compares the class stored in the type record with DeviceClass. A match means the record was
	// made for exactly that class, which is why the static cast is enough.
	static DeviceClass *match(device_t &device) noexcept
	{
		// derived classes do not match
		return (device.type().type() == typeid(DeviceClass)) ? static_cast<DeviceClass *>(&device) : nullptr;
	}
};

} // namespace emu::detail

// Visits the devices that have the given interface or base class, whatever their own type.
template <class InterfaceClass>
using device_interface_enumerator = device_filter_enumerator<InterfaceClass, emu::detail::interface_filter<InterfaceClass>>;

// Visits the devices whose type record names exactly this class, and passes over classes derived
// from it.
template <class DeviceClass>
using device_type_enumerator = device_filter_enumerator<DeviceClass, emu::detail::exact_type_filter<DeviceClass>>;

#endif // KIRO_EMU_MACHINE_DEVICE_H
