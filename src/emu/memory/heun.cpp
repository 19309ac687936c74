// Unmapped and no-op leaves.
#include "emu/memory/heun.h"

#include "emu/memory/aspace.h"

template <int Width, int AddrShift>
typename handler_entry_read_unmapped<Width, AddrShift>::uX handler_entry_read_unmapped<Width, AddrShift>::read(bus_addr_t, uX) const
{
	return uX(this->m_space->unmap());
}

template <int Width, int AddrShift>
std::pair<typename handler_entry_read_unmapped<Width, AddrShift>::uX, std::uint16_t> handler_entry_read_unmapped<Width, AddrShift>::read_flags(bus_addr_t, uX) const
{
	return { uX(this->m_space->unmap()), std::uint16_t(this->m_flags) };
}

template <int Width, int AddrShift>
std::string handler_entry_read_unmapped<Width, AddrShift>::name() const
{
	return "unmapped";
}

template <int Width, int AddrShift>
void handler_entry_write_unmapped<Width, AddrShift>::write(bus_addr_t, uX, uX) const
{
}

template <int Width, int AddrShift>
std::uint16_t handler_entry_write_unmapped<Width, AddrShift>::write_flags(bus_addr_t, uX, uX) const
{
	return std::uint16_t(this->m_flags);
}

template <int Width, int AddrShift>
std::string handler_entry_write_unmapped<Width, AddrShift>::name() const
{
	return "unmapped";
}

template <int Width, int AddrShift>
typename handler_entry_read_nop<Width, AddrShift>::uX handler_entry_read_nop<Width, AddrShift>::read(bus_addr_t, uX) const
{
	return uX(this->m_space->unmap());
}

template <int Width, int AddrShift>
std::pair<typename handler_entry_read_nop<Width, AddrShift>::uX, std::uint16_t> handler_entry_read_nop<Width, AddrShift>::read_flags(bus_addr_t, uX) const
{
	return { uX(this->m_space->unmap()), std::uint16_t(this->m_flags) };
}

template <int Width, int AddrShift>
std::string handler_entry_read_nop<Width, AddrShift>::name() const
{
	return "nop";
}

template <int Width, int AddrShift>
void handler_entry_write_nop<Width, AddrShift>::write(bus_addr_t, uX, uX) const
{
}

template <int Width, int AddrShift>
std::uint16_t handler_entry_write_nop<Width, AddrShift>::write_flags(bus_addr_t, uX, uX) const
{
	return std::uint16_t(this->m_flags);
}

template <int Width, int AddrShift>
std::string handler_entry_write_nop<Width, AddrShift>::name() const
{
	return "nop";
}

template class handler_entry_read_unmapped<0, 0>;
template class handler_entry_read_unmapped<1, 0>;
template class handler_entry_write_unmapped<0, 0>;
template class handler_entry_write_unmapped<1, 0>;
template class handler_entry_read_nop<0, 0>;
template class handler_entry_read_nop<1, 0>;
template class handler_entry_write_nop<0, 0>;
template class handler_entry_write_nop<1, 0>;
