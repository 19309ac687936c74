// Delegate and input-port leaves: one subtraction, one mask, at most one
// shift and the call.
#include "emu/memory/hedp.h"

#include "emu/input/ioport.h"

#include <type_traits>

namespace {

// The call shape of a delegate type: 1 (space, offset, mask) ... 6 (none).
template <typename D, typename uX, bool Read>
constexpr int delegate_shape()
{
	// Read picks the family to compare with, and both families give the same number to the same
	// argument list, so read and write below can test shapes in the same order.
	if constexpr (Read)
	{
		// The match is on the exact type, including uX. A 16-bit delegate tested with an 8-bit uX
		// matches no line and falls through to 0, which the callers turn into a compile error.
		if constexpr (std::is_same_v<D, map_read_delegate<uX, HANDLER_DELEGATE_SPACE_OFFSET_MASK>>) return 1;
		else if constexpr (std::is_same_v<D, map_read_delegate<uX, HANDLER_DELEGATE_SPACE_OFFSET>>) return 2;
		else if constexpr (std::is_same_v<D, map_read_delegate<uX, HANDLER_DELEGATE_OFFSET_MASK>>) return 3;
		else if constexpr (std::is_same_v<D, map_read_delegate<uX, HANDLER_DELEGATE_OFFSET>>) return 4;
		else if constexpr (std::is_same_v<D, map_read_delegate<uX, HANDLER_DELEGATE_SPACE>>) return 5;
		else if constexpr (std::is_same_v<D, map_read_delegate<uX, HANDLER_DELEGATE_NO_ARGS>>) return 6;
		else return 0;
	}
	else
	{
		if constexpr (std::is_same_v<D, map_write_delegate<uX, HANDLER_DELEGATE_SPACE_OFFSET_MASK>>) return 1;
		else if constexpr (std::is_same_v<D, map_write_delegate<uX, HANDLER_DELEGATE_SPACE_OFFSET>>) return 2;
		else if constexpr (std::is_same_v<D, map_write_delegate<uX, HANDLER_DELEGATE_OFFSET_MASK>>) return 3;
		else if constexpr (std::is_same_v<D, map_write_delegate<uX, HANDLER_DELEGATE_OFFSET>>) return 4;
		else if constexpr (std::is_same_v<D, map_write_delegate<uX, HANDLER_DELEGATE_SPACE>>) return 5;
		else if constexpr (std::is_same_v<D, map_write_delegate<uX, HANDLER_DELEGATE_NO_ARGS>>) return 6;
		else return 0;
	}
}

// Turns a bus address into the unit index a device function receives. The base goes first, then
// the mask drops the bits outside it, then the shift turns bytes into units. With base 0x0100,
// mask 0x00ff, Width 1 and AddrShift 0, address 0x0906 gives 0x0806, then 0x06, then 3; address
// 0x0106 gives 3 as well.
template <int Width, int AddrShift>
inline bus_addr_t unit_offset(bus_addr_t address, bus_addr_t base, bus_addr_t mask) noexcept
{
	return ((address - base) & mask) >> (Width + AddrShift);
}

} // anonymous namespace

// Calls the device function with just the arguments its type accepts. The choice is made at
// compile time, so an access pays for no test of the shape.
template <int Width, int AddrShift, typename READ>
typename handler_entry_read_delegate<Width, AddrShift, READ>::uX handler_entry_read_delegate<Width, AddrShift, READ>::read(bus_addr_t offset, uX mem_mask) const
{
	// Must be a constant expression, because the if constexpr chain discards the calls that do not
	// fit READ; with a plain if they would all have to compile.
	constexpr int shape = delegate_shape<READ, uX, true>();
	// Without this check a shape of 0 would reach the final else and be treated as a delegate
	// without arguments.
	static_assert(shape != 0, "not a memory read delegate of this width");
	// Only shapes 1 and 3 pass mem_mask on, and shapes 5 and 6 get no offset, so such a device
	// function answers alike for every address of the entry.
	if constexpr (shape == 1)
		return m_delegate(*this->m_space, unit_offset<Width, AddrShift>(offset, this->m_address_base, this->m_address_mask), mem_mask);
	else if constexpr (shape == 2)
		return m_delegate(*this->m_space, unit_offset<Width, AddrShift>(offset, this->m_address_base, this->m_address_mask));
	else if constexpr (shape == 3)
		return m_delegate(unit_offset<Width, AddrShift>(offset, this->m_address_base, this->m_address_mask), mem_mask);
	else if constexpr (shape == 4)
		return m_delegate(unit_offset<Width, AddrShift>(offset, this->m_address_base, this->m_address_mask));
	else if constexpr (shape == 5)
		return m_delegate(*this->m_space);
	else
		return m_delegate();
}

// Goes through read, so the device function runs exactly once and any side effect of the access
// happens once too.
template <int Width, int AddrShift, typename READ>
std::pair<typename handler_entry_read_delegate<Width, AddrShift, READ>::uX, std::uint16_t> handler_entry_read_delegate<Width, AddrShift, READ>::read_flags(bus_addr_t offset, uX mem_mask) const
{
	return { read(offset, mem_mask), std::uint16_t(this->m_flags) };
}

template <int Width, int AddrShift, typename READ>
std::string handler_entry_read_delegate<Width, AddrShift, READ>::name() const
{
	const char *const n = m_delegate.name();
	// Building a std::string from a null pointer is undefined, so a delegate without a name yields
	// an empty string.
	return n ? n : "";
}

// The counterpart of the delegate read: data goes along in all six shapes, after the space and
// offset and before the mask.
template <int Width, int AddrShift, typename WRITE>
void handler_entry_write_delegate<Width, AddrShift, WRITE>::write(bus_addr_t offset, uX data, uX mem_mask) const
{
	constexpr int shape = delegate_shape<WRITE, uX, false>();
	static_assert(shape != 0, "not a memory write delegate of this width");
	// Data is not masked here. A function of shape 2, 4, 5 or 6 receives the whole unit and cannot
	// tell which lanes the bus meant to write.
	if constexpr (shape == 1)
		m_delegate(*this->m_space, unit_offset<Width, AddrShift>(offset, this->m_address_base, this->m_address_mask), data, mem_mask);
	else if constexpr (shape == 2)
		m_delegate(*this->m_space, unit_offset<Width, AddrShift>(offset, this->m_address_base, this->m_address_mask), data);
	else if constexpr (shape == 3)
		m_delegate(unit_offset<Width, AddrShift>(offset, this->m_address_base, this->m_address_mask), data, mem_mask);
	else if constexpr (shape == 4)
		m_delegate(unit_offset<Width, AddrShift>(offset, this->m_address_base, this->m_address_mask), data);
	else if constexpr (shape == 5)
		m_delegate(*this->m_space, data);
	else
		m_delegate(data);
}

template <int Width, int AddrShift, typename WRITE>
std::uint16_t handler_entry_write_delegate<Width, AddrShift, WRITE>::write_flags(bus_addr_t offset, uX data, uX mem_mask) const
{
	// The write comes first; the flags returned are those of this entry and carry no result from
	// the device function.
	write(offset, data, mem_mask);
	return std::uint16_t(this->m_flags);
}

template <int Width, int AddrShift, typename WRITE>
std::string handler_entry_write_delegate<Width, AddrShift, WRITE>::name() const
{
	const char *const n = m_delegate.name();
	return n ? n : "";
}

// Address and mask are ignored: the port shows the same value at every address of the entry, and
// lanes outside the mask come back too. The cast keeps the low bits, so a port value of 0x1234
// reads as 0x34 through an 8-bit entry.
template <int Width, int AddrShift>
typename handler_entry_read_ioport<Width, AddrShift>::uX handler_entry_read_ioport<Width, AddrShift>::read(bus_addr_t, uX) const
{
	return uX(m_port->read());
}

template <int Width, int AddrShift>
std::pair<typename handler_entry_read_ioport<Width, AddrShift>::uX, std::uint16_t> handler_entry_read_ioport<Width, AddrShift>::read_flags(bus_addr_t, uX) const
{
	// The port is read directly and once, with the same narrowing as in read.
	return { uX(m_port->read()), std::uint16_t(this->m_flags) };
}

template <int Width, int AddrShift>
std::string handler_entry_read_ioport<Width, AddrShift>::name() const
{
	return m_port->tag();
}

template <int Width, int AddrShift>
void handler_entry_write_ioport<Width, AddrShift>::write(bus_addr_t, uX data, uX mem_mask) const
{
	// Data and mask are widened with zeros, so a 16-bit mask of 0xff00 arrives as 0x0000ff00.
	// Merging the lanes is left to the port, which is why the mask must go along unchanged.
	m_port->write(std::uint32_t(data), std::uint32_t(mem_mask));
}

template <int Width, int AddrShift>
std::uint16_t handler_entry_write_ioport<Width, AddrShift>::write_flags(bus_addr_t, uX data, uX mem_mask) const
{
	m_port->write(std::uint32_t(data), std::uint32_t(mem_mask));
	return std::uint16_t(this->m_flags);
}

template <int Width, int AddrShift>
std::string handler_entry_write_ioport<Width, AddrShift>::name() const
{
	return m_port->tag();
}

// SHAPE is pasted into the delegate names, so som yields read8som_delegate and
// write16som_delegate. Each use instantiates four classes: read and write, 8 and 16 bits wide.
#define KIRO_HEDP_INSTANCE(SHAPE) \
	template class handler_entry_read_delegate<0, 0, read8##SHAPE##_delegate>; \
	template class handler_entry_read_delegate<1, 0, read16##SHAPE##_delegate>; \
	template class handler_entry_write_delegate<0, 0, write8##SHAPE##_delegate>; \
	template class handler_entry_write_delegate<1, 0, write16##SHAPE##_delegate>;
KIRO_HEDP_INSTANCE(som)
KIRO_HEDP_INSTANCE(so)
KIRO_HEDP_INSTANCE(om)
KIRO_HEDP_INSTANCE(o)
KIRO_HEDP_INSTANCE(s)
KIRO_HEDP_INSTANCE(n)
#undef KIRO_HEDP_INSTANCE

template class handler_entry_read_ioport<0, 0>;
template class handler_entry_read_ioport<1, 0>;
template class handler_entry_write_ioport<0, 0>;
// The member bodies are visible only in this source file, so each extern template line in the
// header needs its instance here, or users of that class fail to link.
template class handler_entry_write_ioport<1, 0>;
