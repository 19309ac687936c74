// Units handlers: a full-width leaf that splits each bus access into the
// sub-unit accesses of narrower handlers, one per byte lane it serves.
#ifndef KIRO_EMU_MEMORY_HEU_H
#define KIRO_EMU_MEMORY_HEU_H

#include "emu/memory/emumem.h"
#include "emu/memory/mud.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace emu::detail {

// One sub-unit of a units handler.
template <typename uX>
struct units_subunit_info
{
	handler_entry *m_handler; // holds one reference for this sub-unit
	uX m_amask;
	uX m_dmask;
	std::int8_t m_ashift;
	std::uint8_t m_offset;
	std::uint8_t m_dshift;
	std::uint8_t m_width;
};

template <typename uX> std::string units_mask_to_range(uX mask);

} // namespace emu::detail

template <int Width, int AddrShift>
class handler_entry_read_units final : public handler_entry_read<Width, AddrShift>
{
public:
	using inh = handler_entry_read<Width, AddrShift>;
	using uX = typename emu::detail::handler_entry_size<Width>::uX;
	using subunit_info = emu::detail::units_subunit_info<uX>;
	using descriptor = memory_units_descriptor<Width, AddrShift>;
	static constexpr std::uint32_t SUBUNIT_COUNT = 1 << Width;

	handler_entry_read_units(const descriptor &desc, std::uint8_t ukey, address_space *space);
	handler_entry_read_units(const descriptor &desc, std::uint8_t ukey, const handler_entry_read_units *previous);
	explicit handler_entry_read_units(const handler_entry_read_units *src);
	~handler_entry_read_units() override;

	uX read(bus_addr_t offset, uX mem_mask) const override;
	std::pair<uX, std::uint16_t> read_flags(bus_addr_t offset, uX mem_mask) const override;
	std::string name() const override;
	void enumerate_references(handler_entry::reflist &refs) const override;
	inh *dup() override;

	std::uint8_t subunit_count() const noexcept { return m_subunits; }
	const subunit_info &subunit(unsigned i) const noexcept { return m_subunit_infos[i]; }
	uX fill_value() const noexcept { return m_default; }

	// "15-8" for the lanes a mask spans, "???" for none.
	static std::string m2r(uX mask) { return emu::detail::units_mask_to_range(mask); }

private:
	void fill(const descriptor &desc, const std::vector<typename descriptor::entry> &entries);

	subunit_info m_subunit_infos[SUBUNIT_COUNT];
	uX m_default;
	std::uint8_t m_subunits;
};

template <int Width, int AddrShift>
class handler_entry_write_units final : public handler_entry_write<Width, AddrShift>
{
public:
	using inh = handler_entry_write<Width, AddrShift>;
	using uX = typename emu::detail::handler_entry_size<Width>::uX;
	using subunit_info = emu::detail::units_subunit_info<uX>;
	using descriptor = memory_units_descriptor<Width, AddrShift>;
	static constexpr std::uint32_t SUBUNIT_COUNT = 1 << Width;

	handler_entry_write_units(const descriptor &desc, std::uint8_t ukey, address_space *space);
	handler_entry_write_units(const descriptor &desc, std::uint8_t ukey, const handler_entry_write_units *previous);
	explicit handler_entry_write_units(const handler_entry_write_units *src);
	~handler_entry_write_units() override;

	void write(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::uint16_t write_flags(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::string name() const override;
	void enumerate_references(handler_entry::reflist &refs) const override;
	inh *dup() override;

	std::uint8_t subunit_count() const noexcept { return m_subunits; }
	const subunit_info &subunit(unsigned i) const noexcept { return m_subunit_infos[i]; }

	static std::string m2r(uX mask) { return emu::detail::units_mask_to_range(mask); }

private:
	void fill(const descriptor &desc, const std::vector<typename descriptor::entry> &entries);

	subunit_info m_subunit_infos[SUBUNIT_COUNT];
	std::uint8_t m_subunits;
};

extern template class handler_entry_read_units<0, 0>;
extern template class handler_entry_read_units<1, 0>;
extern template class handler_entry_write_units<0, 0>;
extern template class handler_entry_write_units<1, 0>;

#endif // KIRO_EMU_MEMORY_HEU_H
