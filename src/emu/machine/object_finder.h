// Object finders: members of a device that name another object of the
// machine by a tag relative to a base device.
#ifndef KIRO_EMU_MACHINE_OBJECT_FINDER_H
#define KIRO_EMU_MACHINE_OBJECT_FINDER_H

#include "emu/machine/device.h"
#include "host/services/osdcore.h"
#include "util/text/strformat.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "emu/memory/emumem.h"

class address_space;
class ioport_port;
class memory_bank;
class memory_region;
class memory_share;

class validity_checker;

// A finder registers with its base device when constructed and is reached afterwards through the
// next() chain. Configuration code may point it elsewhere with set_tag, findit then looks the
// target up, and end_configuration drops the result so that a later findit starts afresh. It
// cannot be copied, since the device was handed this very object.
class finder_base
{
public:
	// Tag of finders whose target is named later; recognised by address.
	static constexpr char DUMMY_TAG[17] = "finder_dummy_tag";

	virtual ~finder_base() = default;

	finder_base(const finder_base &) = delete;
	finder_base &operator=(const finder_base &) = delete;

	finder_base *next() const noexcept { return m_next; }

	// True when the finder is satisfied; valid is null outside validity checks.
	virtual bool findit(const validity_checker *valid) = 0;
	// Forgets any target found while configuring.
	virtual void end_configuration() = 0;

	const char *finder_tag() const noexcept { return m_tag; }
	std::pair<device_t &, const char *> finder_target() const noexcept { return { m_base, m_tag }; }
	device_t &base_device() const noexcept { return m_base.get(); }
	// Tells that a search outside validity checks was made, not that it succeeded: the finders
	// that set the flag do so before they look.
	bool resolved() const noexcept { return m_resolved; }

	// Changes where the search starts but not the chain the finder sits in, which was fixed by the
	// base given at construction.
	void set_tag(device_t &base, const char *tag) noexcept
	{
		m_base = base;
		m_tag = tag;
	}
	void set_tag(const char *tag);
	// Takes over the other finder's target as it is now. A later set_tag on that finder does not
	// carry over.
	void set_tag(const finder_base &finder) noexcept
	{
		m_base = finder.m_base;
		m_tag = finder.m_tag;
	}

protected:
	// Decides a search's result and reports a failure on the right channel.
	bool report_missing(bool found, const char *objname, bool required) const;
	// Region lookups: at run time, and against the ROM definitions of the
	// configuration during validity checks.
	void *find_memregion(std::uint8_t width, std::size_t &length, bool required) const;
	// Walks the whole device tree, because a region tag may resolve to a region defined by another
	// device.
	bool validate_memregion(bool required) const;
	void *find_memshare(std::uint8_t width, std::size_t &bytes, bool required) const;
	// Address spaces: the spaces at run time, their configurations before.
	address_space *find_addrspace(int spacenum, std::uint8_t width, bool required) const;
	bool validate_addrspace(int spacenum, std::uint8_t width, bool required) const;
	// Under a checker a port counts as present unless the checker says otherwise.
	bool validate_ioport(const validity_checker &valid, bool required) const;

	// Registration runs first, as m_next is the first member. At that moment the base, the tag and
	// the derived part do not exist yet, so register_auto_finder may link the object but must not
	// read its tag or call findit.
	finder_base(device_t &base, const char *tag) :
		m_next(base.register_auto_finder(*this)),
		m_base(base),
		m_tag(tag),
		m_resolved(false)
	{
	}

	finder_base *const m_next;
	// A wrapper and not a plain reference, so that set_tag can make it refer to another device.
	std::reference_wrapper<device_t> m_base;
	// Borrowed, never copied. Keeping the pointer itself is also what lets DUMMY_TAG be recognised
	// by address.
	const char *m_tag;
	bool m_resolved;
};


// A finder whose target is an object of the machine.
template <class ObjectClass, bool Required>
class object_finder_base : public finder_base
{
public:
	// False before the first successful findit, after end_configuration, and for an optional
	// object that is missing.
	bool found() const noexcept { return m_target != nullptr; }
	explicit operator bool() const noexcept { return m_target != nullptr; }
	ObjectClass *target() const noexcept { return m_target; }
	operator ObjectClass *() const noexcept { return m_target; }
	// No null check here or in operator*. Code using an optional finder has to test found() first.
	ObjectClass *operator->() const noexcept { return m_target; }
	ObjectClass &operator*() const noexcept { return *m_target; }

	void end_configuration() override { m_target = nullptr; }

protected:
	object_finder_base(device_t &base, const char *tag) : finder_base(base, tag) {}

	ObjectClass *m_target = nullptr;
};

// A device of a class, found in the tree.
template <class DeviceClass, bool Required>
class device_finder : public object_finder_base<DeviceClass, Required>
{
	using base = object_finder_base<DeviceClass, Required>;

public:
	device_finder(device_t &owner, const char *tag) : base(owner, tag) {}

	using finder_base::set_tag;
	// the finder resolves to that very device
	void set_tag(DeviceClass &object) noexcept { finder_base::set_tag(object, DEVICE_SELF); }

	// The same search serves validity checks and run time, as the device tree exists in both. Only
	// the resolved flag depends on the mode.
	bool findit(const validity_checker *valid) override
	{
		if (!valid)
			this->m_resolved = true;
		device_t *const device = this->m_base.get().subdevice(this->m_tag);
		this->m_target = dynamic_cast<DeviceClass *>(device);
		// A null device also casts to null, so the warning is limited to a device that exists but
		// has another class. An optional finder then still passes, with a null target.
		if (device && !this->m_target)
			osd_printf_warning("Device '%s' found but is of incorrect type (actual type is %s)\n", this->m_tag, device->name());
		return this->report_missing(this->m_target != nullptr, "device", Required);
	}
};

// The flag decides only what a missing target means: an optional finder reports success with a
// null target, a required one fails.
template <class DeviceClass> using optional_device = device_finder<DeviceClass, false>;
template <class DeviceClass> using required_device = device_finder<DeviceClass, true>;

template <bool Required>
class memory_region_finder : public object_finder_base<memory_region, Required>
{
public:
	memory_region_finder(device_t &owner, const char *tag) : object_finder_base<memory_region, Required>(owner, tag) {}

	bool findit(const validity_checker *valid) override
	{
		// Checks run against the ROM definitions and leave the target alone, so success here does
		// not make the finder usable.
		if (valid)
			return this->validate_memregion(Required);
		this->m_resolved = true;
		this->m_target = this->m_base.get().memregion(this->m_tag);
		return this->report_missing(this->m_target != nullptr, "memory region", Required);
	}
};

using optional_memory_region = memory_region_finder<false>;
using required_memory_region = memory_region_finder<true>;

// A check accepts any tag without looking, so a misspelt bank tag shows up only when the machine
// starts.
template <bool Required>
class memory_bank_finder : public object_finder_base<memory_bank, Required>
{
public:
	memory_bank_finder(device_t &owner, const char *tag) : object_finder_base<memory_bank, Required>(owner, tag) {}

	bool findit(const validity_checker *valid) override
	{
		if (valid)
			return true;
		this->m_resolved = true;
		this->m_target = this->m_base.get().membank(this->m_tag);
		return this->report_missing(this->m_target != nullptr, "memory bank", Required);
	}
};

using optional_memory_bank = memory_bank_finder<false>;
using required_memory_bank = memory_bank_finder<true>;

template <bool Required>
class ioport_finder : public object_finder_base<ioport_port, Required>
{
public:
	ioport_finder(device_t &owner, const char *tag) : object_finder_base<ioport_port, Required>(owner, tag) {}

	// The port's value, or the default when the port was not found.
	std::uint32_t read_safe(std::uint32_t defval) const;

	bool findit(const validity_checker *valid) override
	{
		// The checker is passed by reference, which the null test just made allows. The target is
		// not set on this path.
		if (valid)
			return this->validate_ioport(*valid, Required);
		this->m_resolved = true;
		this->m_target = this->m_base.get().ioport(this->m_tag);
		return this->report_missing(this->m_target != nullptr, "I/O port", Required);
	}
};

extern template class ioport_finder<false>;
extern template class ioport_finder<true>;

using optional_ioport = ioport_finder<false>;
using required_ioport = ioport_finder<true>;

// One address space of a device; a width of 0 takes any data width.
template <bool Required>
class address_space_finder : public object_finder_base<address_space, Required>
{
public:
	// The space number has no default, so this class cannot be an element of object_array_finder,
	// which passes just an owner and a tag.
	address_space_finder(device_t &owner, const char *tag, int spacenum, std::uint8_t width = 0) :
		object_finder_base<address_space, Required>(owner, tag),
		m_spacenum(spacenum),
		m_data_width(width)
	{
	}

	using finder_base::set_tag;
	// This and the next two match the overloads of finder_base and add the space number. The using
	// line keeps the base versions visible, and calling one of those changes the target device but
	// keeps the number.
	void set_tag(device_t &base, const char *tag, int spacenum) noexcept
	{
		finder_base::set_tag(base, tag);
		m_spacenum = spacenum;
	}
	void set_tag(const char *tag, int spacenum)
	{
		finder_base::set_tag(tag);
		m_spacenum = spacenum;
	}
	void set_tag(const finder_base &finder, int spacenum) noexcept
	{
		finder_base::set_tag(finder);
		m_spacenum = spacenum;
	}
	// Takes effect at the next findit; a target already found is not checked again.
	void set_data_width(std::uint8_t width) noexcept { m_data_width = width; }
	int spacenum() const noexcept { return m_spacenum; }
	std::uint8_t data_width() const noexcept { return m_data_width; }

	// During a check the space configurations are examined and no target is set. At run time a
	// space that exists with the wrong width counts as missing.
	bool findit(const validity_checker *valid) override
	{
		if (valid)
			return this->validate_addrspace(m_spacenum, m_data_width, Required);
		this->m_resolved = true;
		this->m_target = this->find_addrspace(m_spacenum, m_data_width, Required);
		return this->report_missing(this->m_target != nullptr, "address space", Required);
	}

private:
	std::int32_t m_spacenum;
	std::uint8_t m_data_width;
};

using optional_address_space = address_space_finder<false>;
using required_address_space = address_space_finder<true>;

// The parts of a share creator that do not depend on the element type.
class memory_share_creator_base : public finder_base
{
public:
	// Null until findit has run outside a check, and again after end_configuration.
	memory_share *share() const noexcept { return m_target; }
	std::size_t bytes() const noexcept;
	endianness_t endianness() const noexcept;
	std::uint8_t bitwidth() const noexcept;
	std::uint8_t bytewidth() const noexcept;

	bool findit(const validity_checker *valid) override;
	void end_configuration() override { m_target = nullptr; }

protected:
	// The width is in bits. The size is narrowed to 32 bits, so it has to fit in that range.
	memory_share_creator_base(device_t &owner, const char *tag, std::uint8_t width, std::size_t bytes, endianness_t endianness) :
		finder_base(owner, tag),
		m_width(width),
		m_bytes(std::uint32_t(bytes)),
		m_endianness(endianness)
	{
	}

	void *data() const noexcept;

	// The shape is fixed at construction. findit compares an existing share with these three
	// values, or allocates a new one from them.
	const std::uint8_t m_width;
	const std::uint32_t m_bytes;
	const endianness_t m_endianness;
	memory_share *m_target = nullptr;
};

// Finds a share of the right shape, or creates it when there is none.
template <typename PointerType>
class memory_share_creator : public memory_share_creator_base
{
public:
	// The element type sets the share width: a 16-bit type asks for 8 * 2 = 16 bits. The size is
	// in bytes, so 2048 bytes then hold 1024 elements.
	memory_share_creator(device_t &owner, const char *tag, std::size_t bytes, endianness_t endianness) :
		memory_share_creator_base(owner, tag, 8 * sizeof(PointerType), bytes, endianness)
	{
	}

	// Asks the share for its pointer on each call and gives null while there is no share. length()
	// has no such fallback and needs the share to exist.
	PointerType *target() const noexcept { return static_cast<PointerType *>(data()); }
	operator PointerType *() const noexcept { return target(); }
	// The index counts elements, not bytes, and is not checked against length().
	PointerType &operator[](int index) const noexcept { return target()[index]; }
	std::size_t length() const noexcept { return bytes() / sizeof(PointerType); }
};

// Creates the bank when it does not exist yet.
class memory_bank_creator : public finder_base
{
public:
	memory_bank_creator(device_t &owner, const char *tag) : finder_base(owner, tag) {}

	// Null until findit has run outside a check, as a check neither finds nor creates a bank.
	memory_bank *target() const noexcept { return m_target; }
	operator memory_bank *() const noexcept { return m_target; }
	memory_bank *operator->() const noexcept { return m_target; }

	bool findit(const validity_checker *valid) override;
	void end_configuration() override { m_target = nullptr; }

private:
	memory_bank *m_target = nullptr;
};

// The contents of a region as elements of a width.
template <typename PointerType, bool Required>
class region_ptr_finder : public object_finder_base<PointerType, Required>
{
public:
	region_ptr_finder(device_t &owner, const char *tag) : object_finder_base<PointerType, Required>(owner, tag) {}

	// Neither the index nor the target is checked, so an optional region must be tested with
	// found() first.
	PointerType &operator[](int index) const noexcept { return this->m_target[index]; }
	std::size_t length() const noexcept { return m_length; }
	std::size_t bytes() const noexcept { return m_length * sizeof(PointerType); }

	bool findit(const validity_checker *valid) override
	{
		if (valid)
			return this->validate_memregion(Required);
		this->m_resolved = true;
		// The width goes in as bytes. find_memregion also writes m_length, with 0 on failure, so
		// after each search the length agrees with the target.
		this->m_target = static_cast<PointerType *>(this->find_memregion(sizeof(PointerType), m_length, Required));
		return this->report_missing(this->m_target != nullptr, "memory region", Required);
	}

private:
	std::size_t m_length = 0;
};

template <typename PointerType> using optional_region_ptr = region_ptr_finder<PointerType, false>;
template <typename PointerType> using required_region_ptr = region_ptr_finder<PointerType, true>;

// The data of a memory share; widths must match.
template <typename PointerType, bool Required>
class shared_ptr_finder : public object_finder_base<PointerType, Required>
{
public:
	shared_ptr_finder(device_t &owner, const char *tag) : object_finder_base<PointerType, Required>(owner, tag) {}

	PointerType &operator[](int index) const noexcept { return this->m_target[index]; }
	// A count of whole elements: 10 bytes seen as 4-byte elements give 2.
	std::size_t length() const noexcept { return m_bytes / sizeof(PointerType); }
	std::size_t bytes() const noexcept { return m_bytes; }

	bool findit(const validity_checker *valid) override
	{
		// A check passes without a search, so a missing share or a width mismatch is found only at
		// run time.
		if (valid)
			return true;
		this->m_resolved = true;
		// Shares are matched in bits, hence the factor of 8 that the region finder does not have.
		// The size in bytes is written only when the share is accepted.
		this->m_target = static_cast<PointerType *>(this->find_memshare(8 * sizeof(PointerType), m_bytes, Required));
		return this->report_missing(this->m_target != nullptr, "shared pointer", Required);
	}

private:
	std::size_t m_bytes = 0;
};

template <typename PointerType> using optional_shared_ptr = shared_ptr_finder<PointerType, false>;
template <typename PointerType> using required_shared_ptr = shared_ptr_finder<PointerType, true>;

// Count finders of one kind with tags made from a format and a start index.
template <typename FinderType, unsigned Count>
class object_array_finder
{
public:
	// Delegates to the private constructor only to obtain the indices 0 to Count - 1 as a
	// parameter pack.
	object_array_finder(device_t &owner, const char *format, unsigned start) :
		object_array_finder(owner, format, start, std::make_integer_sequence<unsigned, Count>())
	{
	}

	// The index is the position in the array, not the number in the tag: with a start of 1,
	// element 0 carries the tag made from 1. No range check is made.
	FinderType &operator[](unsigned index) noexcept { return m_array[index]; }
	const FinderType &operator[](unsigned index) const noexcept { return m_array[index]; }
	static constexpr unsigned size() noexcept { return Count; }
	const char *tag(unsigned index) const noexcept { return m_tag[index].c_str(); }

private:
	// With the format "bank%u", a start of 1 and a Count of 3, the tags are "bank1", "bank2" and
	// "bank3". Each finder is built in place from the owner and its tag, so FinderType needs a
	// constructor that accepts just those two.
	template <unsigned... Indices>
	object_array_finder(device_t &owner, const char *format, unsigned start, std::integer_sequence<unsigned, Indices...>) :
		m_tag{ util::string_format(format, start + Indices)... },
		m_array{ { owner, m_tag[Indices].c_str() }... }
	{
	}

	// Must stay declared before m_array. Members are built in declaration order, and each finder
	// keeps a pointer into its string here. The strings are const so that those pointers stay
	// valid for the life of the array.
	const std::string m_tag[Count];
	FinderType m_array[Count];
};

#endif // KIRO_EMU_MACHINE_OBJECT_FINDER_H
