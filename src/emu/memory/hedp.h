// Leaves that reach emulated hardware: a device function in one of six call
// shapes, or an input port.
#ifndef KIRO_EMU_MEMORY_HEDP_H
#define KIRO_EMU_MEMORY_HEDP_H

#include "emu/memory/aspace.h"
#include "emu/memory/emumem.h"

// A forward declaration is enough here because the entries hold just a pointer; the source file
// that calls the port includes its full definition.
class ioport_port;

// Derives from the address-aware base because read needs m_address_base and m_address_mask to work
// out the offset. READ must be one of the six read delegate types for this uX, or read does not
// compile.
template <int Width, int AddrShift, typename READ>
class handler_entry_read_delegate final : public handler_entry_read_address<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read_address<Width, AddrShift>::uX;

	// No range is passed here, so the base address and mask have to be set on the entry before an
	// access whose shape uses the offset.
	handler_entry_read_delegate(address_space *space, std::uint16_t flags, const READ &delegate) :
		handler_entry_read_address<Width, AddrShift>(space, flags), m_delegate(delegate)
	{
	}
	~handler_entry_read_delegate() override = default;

	uX read(bus_addr_t offset, uX mem_mask) const override;
	std::pair<uX, std::uint16_t> read_flags(bus_addr_t offset, uX mem_mask) const override;
	std::string name() const override;

private:
	// Held by value, so the entry does not depend on the lifetime of the constructor argument. It
	// is called from const methods and therefore must be callable as const.
	READ m_delegate;
};

// Mirrors the read entry for stores; WRITE is checked against the write delegate types in the same
// way.
template <int Width, int AddrShift, typename WRITE>
class handler_entry_write_delegate final : public handler_entry_write_address<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write_address<Width, AddrShift>::uX;

	handler_entry_write_delegate(address_space *space, std::uint16_t flags, const WRITE &delegate) :
		handler_entry_write_address<Width, AddrShift>(space, flags), m_delegate(delegate)
	{
	}
	~handler_entry_write_delegate() override = default;

	void write(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::uint16_t write_flags(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::string name() const override;

private:
	WRITE m_delegate;
};

// Uses the plain base without an address range, since a port has no inner offset: every address
// that reaches this entry means the same port.
template <int Width, int AddrShift>
class handler_entry_read_ioport final : public handler_entry_read<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read<Width, AddrShift>::uX;

	// Stores the pointer without a check, and the access methods dereference it directly, so port
	// must not be null.
	handler_entry_read_ioport(address_space *space, std::uint16_t flags, ioport_port *port) noexcept :
		handler_entry_read<Width, AddrShift>(space, flags), m_port(port)
	{
	}
	~handler_entry_read_ioport() override = default;

	uX read(bus_addr_t offset, uX mem_mask) const override;
	std::pair<uX, std::uint16_t> read_flags(bus_addr_t offset, uX mem_mask) const override;
	std::string name() const override;

private:
	// Not owned: the destructor is defaulted and leaves the port alone, so the port has to outlive
	// the entry.
	ioport_port *m_port;
};

// Like the input-port read entry it needs no range, but it does hand the lane mask to the port.
template <int Width, int AddrShift>
class handler_entry_write_ioport final : public handler_entry_write<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write<Width, AddrShift>::uX;

	handler_entry_write_ioport(address_space *space, std::uint16_t flags, ioport_port *port) noexcept :
		handler_entry_write<Width, AddrShift>(space, flags), m_port(port)
	{
	}
	~handler_entry_write_ioport() override = default;

	void write(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::uint16_t write_flags(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::string name() const override;

private:
	// Borrowed under the same terms as in the read entry; the method is const, yet the port it
	// points to can still change.
	ioport_port *m_port;
};

// Tells including files not to instantiate these classes themselves but to link to the instances
// in the source file, where the member bodies are.
#define KIRO_HEDP_EXTERN(SHAPE) \
	extern template class handler_entry_read_delegate<0, 0, read8##SHAPE##_delegate>; \
	extern template class handler_entry_read_delegate<1, 0, read16##SHAPE##_delegate>; \
	extern template class handler_entry_write_delegate<0, 0, write8##SHAPE##_delegate>; \
	extern template class handler_entry_write_delegate<1, 0, write16##SHAPE##_delegate>;
// This list and the one in the source file must name the same shapes; a shape added only here
// compiles and then fails at link time.
KIRO_HEDP_EXTERN(som)
KIRO_HEDP_EXTERN(so)
KIRO_HEDP_EXTERN(om)
KIRO_HEDP_EXTERN(o)
KIRO_HEDP_EXTERN(s)
KIRO_HEDP_EXTERN(n)
#undef KIRO_HEDP_EXTERN

extern template class handler_entry_read_ioport<0, 0>;
extern template class handler_entry_read_ioport<1, 0>;
extern template class handler_entry_write_ioport<0, 0>;
extern template class handler_entry_write_ioport<1, 0>;

#endif // KIRO_EMU_MEMORY_HEDP_H
