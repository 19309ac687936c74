// Taps: passthroughs that hand each access's data to a function of their
// installer, after the read or before the write underneath.
#ifndef KIRO_EMU_MEMORY_HET_H
#define KIRO_EMU_MEMORY_HET_H

#include "emu/memory/hep.h"

#include <functional>
#include <string>

// The installer builds a model with the shorter constructor, and instantiate() then makes bound
// copies that carry the same name and function.
template <int Width, int AddrShift>
class handler_entry_read_tap : public handler_entry_read_passthrough<Width, AddrShift>
{
public:
	using base = handler_entry_read_passthrough<Width, AddrShift>;
	using inh = handler_entry_read<Width, AddrShift>;
	using uX = typename inh::uX;
	using function = std::function<void (bus_addr_t offset, uX &data, uX mem_mask)>;

	// Name and function come by value and are moved in, so a caller passing temporaries pays for
	// no extra copy.
	handler_entry_read_tap(address_space *space, memory_passthrough_handler &owner, std::string name, function tap) :
		base(space, owner), m_name(std::move(name)), m_tap(std::move(tap))
	{
	}
	// The base class registers the tap with its owner and takes the reference on subhandler before
	// the name and function are moved in.
	handler_entry_read_tap(address_space *space, memory_passthrough_handler &owner, inh *subhandler, std::string name, function tap) :
		base(space, owner, subhandler), m_name(std::move(name)), m_tap(std::move(tap))
	{
	}
	~handler_entry_read_tap() override = default;

	std::string name() const override;
	uX read(bus_addr_t offset, uX mem_mask) const override;
	std::pair<uX, std::uint16_t> read_flags(bus_addr_t offset, uX mem_mask) const override;
	base *instantiate(inh *subhandler) const override;

private:
	std::string m_name;
	// Must hold a callable target: an empty std::function throws std::bad_function_call at the
	// first access. It gets the full data unit along with mem_mask, so telling the accessed lanes
	// from the others is its own task.
	function m_tap;
};

// Mirrors the read tap, except that the function runs first and can alter the data before it is
// written.
template <int Width, int AddrShift>
class handler_entry_write_tap : public handler_entry_write_passthrough<Width, AddrShift>
{
public:
	using base = handler_entry_write_passthrough<Width, AddrShift>;
	using inh = handler_entry_write<Width, AddrShift>;
	using uX = typename inh::uX;
	using function = std::function<void (bus_addr_t offset, uX &data, uX mem_mask)>;

	handler_entry_write_tap(address_space *space, memory_passthrough_handler &owner, std::string name, function tap) :
		base(space, owner), m_name(std::move(name)), m_tap(std::move(tap))
	{
	}
	// Used by instantiate(); subhandler must not be null, as the base constructor dereferences it.
	handler_entry_write_tap(address_space *space, memory_passthrough_handler &owner, inh *subhandler, std::string name, function tap) :
		base(space, owner, subhandler), m_name(std::move(name)), m_tap(std::move(tap))
	{
	}
	~handler_entry_write_tap() override = default;

	std::string name() const override;
	void write(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::uint16_t write_flags(bus_addr_t offset, uX data, uX mem_mask) const override;
	base *instantiate(inh *subhandler) const override;

private:
	std::string m_name;
	function m_tap;
};

// The bodies are compiled elsewhere for these widths; a tap of another width needs a line here and
// an instantiation there.
extern template class handler_entry_read_tap<0, 0>;
extern template class handler_entry_read_tap<1, 0>;
extern template class handler_entry_write_tap<0, 0>;
extern template class handler_entry_write_tap<1, 0>;

#endif // KIRO_EMU_MEMORY_HET_H
