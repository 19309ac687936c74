// Memory and bank leaves: a subtraction, a mask, a shift, one load or store.
#include "emu/memory/hem.h"

#include "emu/memory/aspace.h"
#include "util/text/strformat.h"

namespace {

// The shift from address to array index. With Width 1 and AddrShift 0 it is 1: base 0x1000, mask
// 0x0fff and address 0x1006 give 6 and then index 3.
template <int Width, int AddrShift>
constexpr int unit_shift = Width + AddrShift;

// A whole byte is always written; wider units keep the lanes outside the mask.
template <typename uX>
inline void store_unit(uX &unit, uX data, uX mem_mask) noexcept
{
	// A 16-bit unit of 0x1234 written with data 0xabcd and mask 0x00ff keeps 0x1200, takes 0x00cd
	// and becomes 0x12cd. For a byte the mask is ignored, so even a mask of 0 stores data. The
	// cast is there because small integers are promoted to int in the expression.
	if constexpr (sizeof(uX) == 1)
		unit = data;
	else
		unit = uX((unit & ~mem_mask) | (data & mem_mask));
}

} // anonymous namespace

// Ignores the mask and returns the whole unit, so the caller has to pick out the lanes it asked
// for. The index is not checked against the buffer: m_base must cover every offset the address
// mask lets through.
template <int Width, int AddrShift>
typename handler_entry_read_memory<Width, AddrShift>::uX handler_entry_read_memory<Width, AddrShift>::read(bus_addr_t offset, uX) const
{
	return m_base[((offset - this->m_address_base) & this->m_address_mask) >> unit_shift<Width, AddrShift>];
}

template <int Width, int AddrShift>
std::pair<typename handler_entry_read_memory<Width, AddrShift>::uX, std::uint16_t> handler_entry_read_memory<Width, AddrShift>::read_flags(bus_addr_t offset, uX) const
{
	return { m_base[((offset - this->m_address_base) & this->m_address_mask) >> unit_shift<Width, AddrShift>], std::uint16_t(this->m_flags) };
}

template <int Width, int AddrShift>
void *handler_entry_read_memory<Width, AddrShift>::get_ptr(bus_addr_t offset) const
{
	// Points at the start of the unit, not at the exact byte: with Width 1, addresses 0x1006 and
	// 0x1007 give the same pointer.
	return m_base + (((offset - this->m_address_base) & this->m_address_mask) >> unit_shift<Width, AddrShift>);
}

template <int Width, int AddrShift>
std::string handler_entry_read_memory<Width, AddrShift>::name() const
{
	// The base is printed in hex, so an entry starting at 0x1000 is called memory@1000.
	return util::string_format("memory@%x", this->m_address_base);
}

template <int Width, int AddrShift>
void handler_entry_write_memory<Width, AddrShift>::write(bus_addr_t offset, uX data, uX mem_mask) const
{
	// The unit is passed by reference, since a 16-bit store has to read the old value to keep the
	// lanes outside the mask.
	store_unit(m_base[((offset - this->m_address_base) & this->m_address_mask) >> unit_shift<Width, AddrShift>], data, mem_mask);
}

template <int Width, int AddrShift>
std::uint16_t handler_entry_write_memory<Width, AddrShift>::write_flags(bus_addr_t offset, uX data, uX mem_mask) const
{
	// Repeats the store of write instead of calling it; a change to one has to be made in the
	// other.
	store_unit(m_base[((offset - this->m_address_base) & this->m_address_mask) >> unit_shift<Width, AddrShift>], data, mem_mask);
	return std::uint16_t(this->m_flags);
}

template <int Width, int AddrShift>
void *handler_entry_write_memory<Width, AddrShift>::get_ptr(bus_addr_t offset) const
{
	return m_base + (((offset - this->m_address_base) & this->m_address_mask) >> unit_shift<Width, AddrShift>);
}

template <int Width, int AddrShift>
std::string handler_entry_write_memory<Width, AddrShift>::name() const
{
	return util::string_format("memory@%x", this->m_address_base);
}

// The base is asked for at every access, so switching the bank takes effect on the next read
// without touching this entry.
template <int Width, int AddrShift>
typename handler_entry_read_memory_bank<Width, AddrShift>::uX handler_entry_read_memory_bank<Width, AddrShift>::read(bus_addr_t offset, uX) const
{
	const uX *const base = static_cast<const uX *>(m_bank.base());
	// A bank without a base reads as the unmapped value of the space, narrowed to the unit width.
	if (!base)
		return uX(this->m_space->unmap());
	return base[((offset - this->m_address_base) & this->m_address_mask) >> unit_shift<Width, AddrShift>];
}

template <int Width, int AddrShift>
std::pair<typename handler_entry_read_memory_bank<Width, AddrShift>::uX, std::uint16_t> handler_entry_read_memory_bank<Width, AddrShift>::read_flags(bus_addr_t offset, uX) const
{
	const uX *const base = static_cast<const uX *>(m_bank.base());
	// Flags are returned in this case too, so the caller cannot tell from them that the bank had
	// no base.
	if (!base)
		return { uX(this->m_space->unmap()), std::uint16_t(this->m_flags) };
	return { base[((offset - this->m_address_base) & this->m_address_mask) >> unit_shift<Width, AddrShift>], std::uint16_t(this->m_flags) };
}

template <int Width, int AddrShift>
void *handler_entry_read_memory_bank<Width, AddrShift>::get_ptr(bus_addr_t offset) const
{
	uX *const base = static_cast<uX *>(m_bank.base());
	// Adding an offset to null would give a bad pointer that looks valid, so null is returned and
	// callers must test for it. A pointer obtained here belongs to the current base and does not
	// follow a later switch.
	if (!base)
		return nullptr;
	return base + (((offset - this->m_address_base) & this->m_address_mask) >> unit_shift<Width, AddrShift>);
}

template <int Width, int AddrShift>
std::string handler_entry_read_memory_bank<Width, AddrShift>::name() const
{
	return m_bank.name();
}

template <int Width, int AddrShift>
void handler_entry_write_memory_bank<Width, AddrShift>::write(bus_addr_t offset, uX data, uX mem_mask) const
{
	uX *const base = static_cast<uX *>(m_bank.base());
	// With no base the write is dropped silently. The local copy makes the test and the store use
	// the same pointer.
	if (base)
		store_unit(base[((offset - this->m_address_base) & this->m_address_mask) >> unit_shift<Width, AddrShift>], data, mem_mask);
}

template <int Width, int AddrShift>
std::uint16_t handler_entry_write_memory_bank<Width, AddrShift>::write_flags(bus_addr_t offset, uX data, uX mem_mask) const
{
	uX *const base = static_cast<uX *>(m_bank.base());
	if (base)
		store_unit(base[((offset - this->m_address_base) & this->m_address_mask) >> unit_shift<Width, AddrShift>], data, mem_mask);
	// Returned whether or not anything was stored.
	return std::uint16_t(this->m_flags);
}

template <int Width, int AddrShift>
void *handler_entry_write_memory_bank<Width, AddrShift>::get_ptr(bus_addr_t offset) const
{
	uX *const base = static_cast<uX *>(m_bank.base());
	if (!base)
		return nullptr;
	return base + (((offset - this->m_address_base) & this->m_address_mask) >> unit_shift<Width, AddrShift>);
}

template <int Width, int AddrShift>
std::string handler_entry_write_memory_bank<Width, AddrShift>::name() const
{
	return m_bank.name();
}

// The bodies above live in this source file, so another Width or AddrShift needs its own line in
// this list before other files can link to it.
template class handler_entry_read_memory<0, 0>;
template class handler_entry_read_memory<1, 0>;
template class handler_entry_write_memory<0, 0>;
template class handler_entry_write_memory<1, 0>;
template class handler_entry_read_memory_bank<0, 0>;
template class handler_entry_read_memory_bank<1, 0>;
template class handler_entry_write_memory_bank<0, 0>;
template class handler_entry_write_memory_bank<1, 0>;
