// Leaves for addresses nothing serves: unmapped (counted as such by the
// tables) and no-op ranges. Reads give the space's unmap value.
#ifndef KIRO_EMU_MEMORY_HEUN_H
#define KIRO_EMU_MEMORY_HEUN_H

#include "emu/memory/emumem.h"

template <int Width, int AddrShift>
class handler_entry_read_unmapped final : public handler_entry_read<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read<Width, AddrShift>::uX;

	handler_entry_read_unmapped(address_space *space, std::uint16_t flags) noexcept :
		handler_entry_read<Width, AddrShift>(space, std::uint32_t(flags) | handler_entry::KIND_UNMAPPED)
	{
	}
	~handler_entry_read_unmapped() override = default;

	uX read(bus_addr_t offset, uX mem_mask) const override;
	std::pair<uX, std::uint16_t> read_flags(bus_addr_t offset, uX mem_mask) const override;
	std::string name() const override;
};

template <int Width, int AddrShift>
class handler_entry_write_unmapped final : public handler_entry_write<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write<Width, AddrShift>::uX;

	handler_entry_write_unmapped(address_space *space, std::uint16_t flags) noexcept :
		handler_entry_write<Width, AddrShift>(space, std::uint32_t(flags) | handler_entry::KIND_UNMAPPED)
	{
	}
	~handler_entry_write_unmapped() override = default;

	void write(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::uint16_t write_flags(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::string name() const override;
};

template <int Width, int AddrShift>
class handler_entry_read_nop final : public handler_entry_read<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read<Width, AddrShift>::uX;

	handler_entry_read_nop(address_space *space, std::uint16_t flags) noexcept : handler_entry_read<Width, AddrShift>(space, flags) {}
	~handler_entry_read_nop() override = default;

	uX read(bus_addr_t offset, uX mem_mask) const override;
	std::pair<uX, std::uint16_t> read_flags(bus_addr_t offset, uX mem_mask) const override;
	std::string name() const override;
};

template <int Width, int AddrShift>
class handler_entry_write_nop final : public handler_entry_write<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write<Width, AddrShift>::uX;

	handler_entry_write_nop(address_space *space, std::uint16_t flags) noexcept : handler_entry_write<Width, AddrShift>(space, flags) {}
	~handler_entry_write_nop() override = default;

	void write(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::uint16_t write_flags(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::string name() const override;
};

extern template class handler_entry_read_unmapped<0, 0>;
extern template class handler_entry_read_unmapped<1, 0>;
extern template class handler_entry_write_unmapped<0, 0>;
extern template class handler_entry_write_unmapped<1, 0>;
extern template class handler_entry_read_nop<0, 0>;
extern template class handler_entry_read_nop<1, 0>;
extern template class handler_entry_write_nop<0, 0>;
extern template class handler_entry_write_nop<1, 0>;

#endif // KIRO_EMU_MEMORY_HEUN_H
