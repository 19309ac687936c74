// Registers and other inspectable values that a device exposes.
#ifndef KIRO_EMU_STATE_STATE_INTERFACE_H
#define KIRO_EMU_STATE_STATE_INTERFACE_H

#include "emu/machine/device.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Lets a device publish its registers as numbered entries that callers can read, write and print
// without knowing their C++ types. The entry holds the index, symbol, mask and flags, while the
// entry_ virtuals do the raw access; device_state_register overrides them for a variable that
// lives in the device. A device fills its list through state_add(), which hands back the entry so
// that mask and flag setters can be chained on it. The interface owns the entries by unique_ptr
// and also keeps plain pointers for a small range of indexes.
class device_state_interface;

class device_state_entry
{
public:
	// Each flag is one bit of the eight in m_flags, so flags combine by OR: callimport() followed
	// by callexport() adds 0x02 | 0x08 = 0x0a.
	static constexpr std::uint8_t DSF_IMPORT = 0x02;
	static constexpr std::uint8_t DSF_IMPORT_SEXT = 0x04;
	static constexpr std::uint8_t DSF_EXPORT = 0x08;
	static constexpr std::uint8_t DSF_CUSTOM_STRING = 0x10;
	static constexpr std::uint8_t DSF_DIVIDER = 0x20;
	static constexpr std::uint8_t DSF_READONLY = 0x40;
	static constexpr std::uint8_t DSF_FLOATING_POINT = 0x80;

	device_state_entry(int index, const char *symbol, std::uint8_t size, std::uint64_t sizemask, std::uint8_t flags, device_state_interface *dev);
	device_state_entry(int index, device_state_interface *dev);
	virtual ~device_state_entry();

	device_state_entry &formatstr(const char *format);
	device_state_entry &mask(std::uint64_t mask) { m_datamask = mask; format_from_mask(); return *this; }
	// The sign flag is added with OR and mask() does not clear it, so a later mask() call on the
	// same entry changes the width but leaves the entry signed.
	device_state_entry &signed_mask(std::uint64_t mask) { m_datamask = mask; m_flags |= DSF_IMPORT_SEXT; format_from_mask(); return *this; }
	device_state_entry &callimport() { m_flags |= DSF_IMPORT; return *this; }
	device_state_entry &callexport() { m_flags |= DSF_EXPORT; return *this; }
	device_state_entry &noshow() { m_flags |= DSF_DIVIDER; return *this; }

	device_state_interface *parent_state() const noexcept { return m_device_state; }
	int index() const noexcept { return m_index; }
	std::uint64_t datamask() const noexcept { return m_datamask; }
	std::uint8_t datasize() const noexcept { return m_datasize; }
	std::uint8_t flags() const noexcept { return m_flags; }
	const char *symbol() const noexcept { return m_symbol.c_str(); }
	const std::string &format_string() const noexcept { return m_format; }
	bool divider() const noexcept { return m_flags & DSF_DIVIDER; }

	std::uint64_t value() const;
	double dvalue() const;
	void set_value(std::uint64_t value) const;
	void set_dvalue(double value) const;
	std::string to_string() const;
	int max_length() const;
	std::string format(const char *string, bool maxout = false) const;

	virtual void *entry_baseptr() const;
	virtual std::uint64_t entry_value() const;
	virtual void entry_set_value(std::uint64_t value) const;
	virtual double entry_dvalue() const;
	virtual void entry_set_dvalue(double value) const;

protected:
	void format_from_mask();

	device_state_interface *m_device_state;
	int m_index;
	std::uint64_t m_datamask;
	std::uint8_t m_datasize;
	mutable std::uint8_t m_flags;
	std::string m_symbol;
	std::string m_format;
	bool m_default_format;
};

// An entry over a variable of the device.
template <typename ItemType>
class device_state_register : public device_state_entry
{
public:
	// The complement is computed as int for narrow types, so it is cast back to ItemType before
	// widening. For an 8-bit item ~0 is -1, the cast gives 0xff, and the mask becomes 0xff instead
	// of 64 set bits.
	device_state_register(int index, const char *symbol, ItemType &data, device_state_interface *dev) :
		device_state_entry(index, symbol, sizeof(ItemType), std::uint64_t(ItemType(~ItemType(0))), 0, dev), m_data(data)
	{
	}

	void *entry_baseptr() const override { return &m_data; }
	std::uint64_t entry_value() const override { return m_data; }
	// Can be const because the write goes through the reference and leaves the entry itself
	// unchanged. Bits above the item's width are dropped: 0x1234 written to an 8-bit item stores
	// 0x34.
	void entry_set_value(std::uint64_t value) const override { m_data = ItemType(value); }

private:
	// Not owned: the variable must outlive the entry.
	ItemType &m_data;
};

extern template class device_state_register<std::uint8_t>;
extern template class device_state_register<std::uint16_t>;
extern template class device_state_register<std::uint32_t>;

class device_state_interface : public device_interface
{
public:
	static constexpr int FAST_STATE_MIN = -4;
	static constexpr int FAST_STATE_MAX = 256;

	explicit device_state_interface(device_t &device);
	~device_state_interface() override;

	const std::vector<std::unique_ptr<device_state_entry>> &state_entries() const noexcept { return m_state_list; }
	const device_state_entry *state_find_entry(int index) const noexcept;

	device_state_entry &state_add(std::unique_ptr<device_state_entry> &&entry);
	template <typename ItemType>
	device_state_entry &state_add(int index, const char *symbol, ItemType &data)
	{
		return state_add(std::make_unique<device_state_register<ItemType>>(index, symbol, data, this));
	}
	device_state_entry &state_add_divider(int index) { return state_add(std::make_unique<device_state_entry>(index, this)); }

	virtual void state_import(const device_state_entry &entry);
	virtual void state_export(const device_state_entry &entry);
	virtual void state_string_import(const device_state_entry &entry, const std::string &str);
	virtual void state_string_export(const device_state_entry &entry, std::string &str) const;

protected:
	void interface_post_start() override;

private:
	std::vector<std::unique_ptr<device_state_entry>> m_state_list;
	// Both ends of the range count, which gives 256 - (-4) + 1 = 261 slots, all null at first. The
	// pointers own nothing; m_state_list keeps the entries alive.
	std::array<device_state_entry *, FAST_STATE_MAX - FAST_STATE_MIN + 1> m_fast_state{};
};

#endif // KIRO_EMU_STATE_STATE_INTERFACE_H
