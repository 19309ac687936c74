/*
 * Runs an installer's function around accesses that are passed on to the handler underneath. A
 * read goes down first and the function sees the result on its way back; a write shows the data to
 * the function before it goes down. In both directions the function gets the data by reference, so
 * what it stores there is what travels on. Each access holds a reference on the tap itself,
 * because the function or a lower handler may detach it midway.
 */
#include "emu/memory/het.h"

namespace {

// Keeps a tap alive across its own access: the function or the handler
// underneath may remove it from the tables meanwhile.
class self_hold
{
public:
	explicit self_hold(handler_entry *h) noexcept : m_h(h) { m_h->add_references(1); }
	// Runs on an exception too, so a throwing function does not leave the count raised. This may
	// destroy the tap, so no member may be touched afterwards.
	~self_hold() { m_h->release_reference(); }
	self_hold(const self_hold &) = delete;
	self_hold &operator=(const self_hold &) = delete;

private:
	handler_entry *m_h;
};

} // namespace

template <int Width, int AddrShift>
std::string handler_entry_read_tap<Width, AddrShift>::name() const
{
	// Nested taps print from the outside in: a tap \"a\" over a tap \"b\" over a handler named
	// \"x\" gives \"(a) (b) x\". A model has nothing beneath it and ends after its own name.
	return '(' + m_name + ") " + (this->m_next ? this->m_next->name() : std::string());
}

template <int Width, int AddrShift>
typename handler_entry_read_tap<Width, AddrShift>::uX handler_entry_read_tap<Width, AddrShift>::read(bus_addr_t offset, uX mem_mask) const
{
	// The cast is needed because counting references modifies the object, while accesses are
	// const.
	self_hold hold(const_cast<handler_entry_read_tap *>(this));
	uX data = this->m_next->read(offset, mem_mask);
	// data is a local copy, so a change made by the function reaches the caller but not the
	// handler it was read from.
	m_tap(offset, data, mem_mask);
	return data;
}

template <int Width, int AddrShift>
std::pair<typename handler_entry_read_tap<Width, AddrShift>::uX, std::uint16_t> handler_entry_read_tap<Width, AddrShift>::read_flags(bus_addr_t offset, uX mem_mask) const
{
	self_hold hold(const_cast<handler_entry_read_tap *>(this));
	std::pair<uX, std::uint16_t> result = this->m_next->read_flags(offset, mem_mask);
	// The function can change the value alone; the flags from below are returned untouched.
	m_tap(offset, result.first, mem_mask);
	return result;
}

template <int Width, int AddrShift>
typename handler_entry_read_tap<Width, AddrShift>::base *handler_entry_read_tap<Width, AddrShift>::instantiate(inh *subhandler) const
{
	// Name and function are copied, so state that the function captured by value is separate in
	// each instance.
	return new handler_entry_read_tap(this->m_space, this->m_owner, subhandler, m_name, m_tap);
}

template <int Width, int AddrShift>
std::string handler_entry_write_tap<Width, AddrShift>::name() const
{
	return '(' + m_name + ") " + (this->m_next ? this->m_next->name() : std::string());
}

template <int Width, int AddrShift>
void handler_entry_write_tap<Width, AddrShift>::write(bus_addr_t offset, uX data, uX mem_mask) const
{
	self_hold hold(const_cast<handler_entry_write_tap *>(this));
	m_tap(offset, data, mem_mask);
	// m_next is read after the function returns, so if the function detached the passthrough just
	// below, the write goes to the handler that took its place.
	this->m_next->write(offset, data, mem_mask);
}

template <int Width, int AddrShift>
std::uint16_t handler_entry_write_tap<Width, AddrShift>::write_flags(bus_addr_t offset, uX data, uX mem_mask) const
{
	self_hold hold(const_cast<handler_entry_write_tap *>(this));
	m_tap(offset, data, mem_mask);
	// The call finishes before hold is destroyed, so the tap is still alive while the handler
	// below runs.
	return this->m_next->write_flags(offset, data, mem_mask);
}

template <int Width, int AddrShift>
typename handler_entry_write_tap<Width, AddrShift>::base *handler_entry_write_tap<Width, AddrShift>::instantiate(inh *subhandler) const
{
	return new handler_entry_write_tap(this->m_space, this->m_owner, subhandler, m_name, m_tap);
}

template class handler_entry_read_tap<0, 0>;
template class handler_entry_read_tap<1, 0>;
template class handler_entry_write_tap<0, 0>;
template class handler_entry_write_tap<1, 0>;
