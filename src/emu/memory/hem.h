// Leaves over host memory: a flat block, or whatever block a bank selects.
// Units are stored in host byte order; lanes are resolved above.
#ifndef KIRO_EMU_MEMORY_HEM_H
#define KIRO_EMU_MEMORY_HEM_H

#include "emu/memory/emumem.h"

// Keeps a raw pointer to memory that it neither allocates nor frees, so the block must outlive the
// handler. The address is fixed when the handler is built; serving another block takes another
// handler, which is what sets it apart from the bank leaves below.
template <int Width, int AddrShift>
class handler_entry_read_memory final : public handler_entry_read_address<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read_address<Width, AddrShift>::uX;

	// base arrives untyped and is cast without a check: it must be aligned for uX and point to
	// units of that width.
	handler_entry_read_memory(address_space *space, std::uint16_t flags, void *base) noexcept :
		handler_entry_read_address<Width, AddrShift>(space, flags), m_base(static_cast<uX *>(base))
	{
	}
	~handler_entry_read_memory() override = default;

	uX read(bus_addr_t offset, uX mem_mask) const override;
	std::pair<uX, std::uint16_t> read_flags(bus_addr_t offset, uX mem_mask) const override;
	void *get_ptr(bus_addr_t offset) const override;
	std::string name() const override;

private:
	uX *m_base;
};

// Has a pointer of its own, separate from the read leaf's. Reads and writes of one range meet in
// the same memory when both leaves are built with the same base.
template <int Width, int AddrShift>
class handler_entry_write_memory final : public handler_entry_write_address<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write_address<Width, AddrShift>::uX;

	handler_entry_write_memory(address_space *space, std::uint16_t flags, void *base) noexcept :
		handler_entry_write_address<Width, AddrShift>(space, flags), m_base(static_cast<uX *>(base))
	{
	}
	~handler_entry_write_memory() override = default;

	// const covers the handler and not the block: m_base stays put while the units behind it
	// change.
	void write(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::uint16_t write_flags(bus_addr_t offset, uX data, uX mem_mask) const override;
	void *get_ptr(bus_addr_t offset) const override;
	std::string name() const override;

private:
	uX *m_base;
};

// A bank with no usable entry reads the unmap value and drops writes.
template <int Width, int AddrShift>
class handler_entry_read_memory_bank final : public handler_entry_read_address<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read_address<Width, AddrShift>::uX;

	// The bank is bound by reference and cannot be swapped afterwards, so it has to outlive the
	// handler.
	handler_entry_read_memory_bank(address_space *space, std::uint16_t flags, memory_bank &bank) noexcept :
		handler_entry_read_address<Width, AddrShift>(space, flags), m_bank(bank)
	{
	}
	~handler_entry_read_memory_bank() override = default;

	uX read(bus_addr_t offset, uX mem_mask) const override;
	std::pair<uX, std::uint16_t> read_flags(bus_addr_t offset, uX mem_mask) const override;
	// The result is a plain address: a caller that keeps it does not follow the bank when another
	// entry is selected later.
	void *get_ptr(bus_addr_t offset) const override;
	std::string name() const override;

private:
	// A reference to the bank rather than the address of a block, so selecting another entry needs
	// no change to this handler.
	memory_bank &m_bank;
};

template <int Width, int AddrShift>
class handler_entry_write_memory_bank final : public handler_entry_write_address<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write_address<Width, AddrShift>::uX;

	handler_entry_write_memory_bank(address_space *space, std::uint16_t flags, memory_bank &bank) noexcept :
		handler_entry_write_address<Width, AddrShift>(space, flags), m_bank(bank)
	{
	}
	~handler_entry_write_memory_bank() override = default;

	void write(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::uint16_t write_flags(bus_addr_t offset, uX data, uX mem_mask) const override;
	void *get_ptr(bus_addr_t offset) const override;
	std::string name() const override;

private:
	memory_bank &m_bank;
};

// The member bodies are defined outside this header, and these lines keep its users from
// instantiating the classes themselves. A further width needs its line here and an explicit
// instantiation beside the bodies.
extern template class handler_entry_read_memory<0, 0>;
extern template class handler_entry_read_memory<1, 0>;
extern template class handler_entry_write_memory<0, 0>;
extern template class handler_entry_write_memory<1, 0>;
extern template class handler_entry_read_memory_bank<0, 0>;
extern template class handler_entry_read_memory_bank<1, 0>;
extern template class handler_entry_write_memory_bank<0, 0>;
extern template class handler_entry_write_memory_bank<1, 0>;

#endif // KIRO_EMU_MEMORY_HEM_H
