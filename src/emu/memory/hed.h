// Dispatch tables: the handlers that stand for a band of address bits and hand
// every access on to the handler of one slot. One class template per
// direction over a common base, instantiated for 0 to 32 table bits; the
// base's member definitions live in emumem_hed_impl.h and are compiled only by
// the eight band files.
#ifndef KIRO_EMU_MEMORY_HED_H
#define KIRO_EMU_MEMORY_HED_H

#include "emu/memory/emumem.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

template <int TableBits, int Width, int AddrShift> class handler_entry_read_dispatch;
template <int TableBits, int Width, int AddrShift> class handler_entry_write_dispatch;

namespace emu::detail {

// Every constant of one table shape. Masks are worked out in 64 bits so that
// 32 table bits do not overflow.
template <int TableBits, int Width, int AddrShift>
struct dispatch_constants
{
	static constexpr std::uint32_t Level = TableBits > 14 ? 1 : 0;
	static constexpr std::uint32_t LowBits = Level ? 14 : Width + AddrShift;
	static constexpr std::uint32_t BITCOUNT = std::uint32_t(TableBits) > LowBits ? TableBits - LowBits : 0;
	static constexpr std::uint32_t COUNT = std::uint32_t(1) << BITCOUNT;
	static constexpr std::uint32_t BITMASK = COUNT - 1;
	static constexpr std::uint32_t LOWMASK = std::uint32_t((std::uint64_t(1) << LowBits) - 1);
	static constexpr std::uint32_t HIGHMASK = std::uint32_t(((std::uint64_t(1) << TableBits) - 1) ^ LOWMASK);
	static constexpr std::uint32_t UPMASK = std::uint32_t(~((std::uint64_t(1) << TableBits) - 1));
};

// The table bits of a view over start to end: the bits in which the two
// differ, at least one bus unit of 16-bit data.
constexpr int view_table_bits(bus_addr_t start, bus_addr_t end, int width) noexcept
{
	const int bits = 32 - std::countl_zero(start ^ end);
	return (bits < width) ? width : bits;
}

// How a view table records what it takes over: in its own window's
// addresses, whichever mirrored copy of it was being placed. A plain
// sub-table met on the way records ranges as they are.
struct view_clip
{
	bus_addr_t window_start = 0;
	bus_addr_t window_end = ~bus_addr_t(0);
	// the address bits in which the copy differs from the window
	bus_addr_t flip = 0;
	bus_addr_t copy_start = 0;
	bus_addr_t copy_end = ~bus_addr_t(0);

	handler_entry::range apply(handler_entry::range r) const noexcept
	{
		if (flip)
		{
			r.intersect(copy_start, copy_end);
			r.start ^= flip;
			r.end ^= flip;
		}
		r.intersect(window_start, window_end);
		return r;
	}
};



// What the two directions share: everything but the access path. The
// direction picks the handler, passthrough and table classes; the table class
// is the final one below, so that sub-tables and copies are of it.
template <bool Write, int TableBits, int Width, int AddrShift>
class dispatch_table : public std::conditional_t<Write, handler_entry_write<Width, AddrShift>, handler_entry_read<Width, AddrShift>>
{
	using constants = dispatch_constants<TableBits, Width, AddrShift>;

public:
	using inh = std::conditional_t<Write, handler_entry_write<Width, AddrShift>, handler_entry_read<Width, AddrShift>>;
	using uX = typename inh::uX;
	using mapping = typename inh::mapping;
	using passthrough = std::conditional_t<Write, handler_entry_write_passthrough<Width, AddrShift>, handler_entry_read_passthrough<Width, AddrShift>>;

	static constexpr std::uint32_t Level = constants::Level;
	static constexpr std::uint32_t LowBits = constants::LowBits;
	static constexpr std::uint32_t BITCOUNT = constants::BITCOUNT;
	static constexpr std::uint32_t COUNT = constants::COUNT;
	static constexpr bus_addr_t BITMASK = constants::BITMASK;
	static constexpr bus_addr_t LOWMASK = constants::LOWMASK;
	static constexpr bus_addr_t HIGHMASK = constants::HIGHMASK;
	static constexpr bus_addr_t UPMASK = constants::UPMASK;

	// Where a slot stands in the range of a narrow install.
	static constexpr std::uint8_t RKEY_START = 1;
	static constexpr std::uint8_t RKEY_END = 2;

	using table = std::conditional_t<Write, handler_entry_write_dispatch<TableBits, Width, AddrShift>, handler_entry_read_dispatch<TableBits, Width, AddrShift>>;
	// The table one level down, whose TableBits are this table's LowBits.
	using subdispatch = std::conditional_t<Write, handler_entry_write_dispatch<LowBits, Width, AddrShift>, handler_entry_read_dispatch<LowBits, Width, AddrShift>>;

	struct handler_array
	{
		handler_array();
		inh *slots[COUNT];
	};
	struct range_array
	{
		range_array();
		handler_entry::range slots[COUNT];
	};

	dispatch_table(address_space *space, const handler_entry::range &init, inh *handler);
	explicit dispatch_table(const table *src);
	// A view table: the base variant alone, every slot the unmapped handler.
	dispatch_table(address_space *space, memory_view &view);
	~dispatch_table() override;

	void dump_map(std::vector<memory_entry> &map) const override;
	std::string name() const override;
	void enumerate_references(handler_entry::reflist &refs) const override;
	void select_a(int id) override;
	void select_u(int id) override;
	bus_addr_t dispatch_entry(bus_addr_t address) const override;

	void *get_ptr(bus_addr_t offset) const override;
	void lookup(bus_addr_t address, bus_addr_t &start, bus_addr_t &end, inh *&handler) const override;

	void populate_nomirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, inh *handler) override;
	void populate_mirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, bus_addr_t mirror, inh *handler) override;
	void populate_mismatched_nomirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			const memory_units_descriptor<Width, AddrShift> &descriptor, std::uint8_t rkey, std::vector<mapping> &mappings) override;
	void populate_mismatched_mirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, bus_addr_t mirror,
			const memory_units_descriptor<Width, AddrShift> &descriptor, std::vector<mapping> &mappings) override;
	void populate_passthrough_nomirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			passthrough *handler, std::vector<mapping> &mappings) override;
	void populate_passthrough_mirror(bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, bus_addr_t mirror,
			passthrough *handler, std::vector<mapping> &mappings) override;
	void detach(const std::unordered_set<handler_entry *> &handlers) override;

	const inh *const *get_dispatch() const override;
	void init_handlers(bus_addr_t start_slot, bus_addr_t end_slot, std::uint32_t lowbits, bus_addr_t range_start, bus_addr_t range_end,
			inh *const *handlers, const handler_entry::range *ranges, std::ptrdiff_t offset) override;
	inh *dup() override;

	// Non-virtual parts of the installs and listings, called on tables of
	// this class.
	void init_clipped(bus_addr_t start_slot, bus_addr_t end_slot, std::uint32_t lowbits, bus_addr_t range_start, bus_addr_t range_end,
			inh *const *handlers, const handler_entry::range *ranges, std::ptrdiff_t offset, const view_clip &clip);
	void dump_walk(std::vector<memory_entry> &map, bus_addr_t base) const;
	void range_cut_before(bus_addr_t address, int edge_slot = COUNT);
	void range_cut_after(bus_addr_t address, int edge_slot = -1);
	void populate_nomirror_subdispatch(bus_addr_t slot, bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end, inh *handler);
	void populate_mismatched_nomirror_subdispatch(bus_addr_t slot, bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			const memory_units_descriptor<Width, AddrShift> &descriptor, std::uint8_t rkey, std::vector<mapping> &mappings);
	void mismatched_patch(const memory_units_descriptor<Width, AddrShift> &descriptor, std::uint8_t rkey,
			std::vector<mapping> &mappings, inh *&slot_ref);
	void populate_passthrough_nomirror_subdispatch(bus_addr_t slot, bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			passthrough *handler, std::vector<mapping> &mappings);
	void passthrough_patch(passthrough *handler, std::vector<mapping> &mappings, inh *&slot_ref);
	void populate_mirror_subdispatch(bus_addr_t slot, bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			bus_addr_t mirror, inh *handler);
	void populate_mismatched_mirror_subdispatch(bus_addr_t slot, bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			bus_addr_t mirror, const memory_units_descriptor<Width, AddrShift> &descriptor, std::vector<mapping> &mappings);
	void populate_passthrough_mirror_subdispatch(bus_addr_t slot, bus_addr_t start, bus_addr_t end, bus_addr_t range_start, bus_addr_t range_end,
			bus_addr_t mirror, passthrough *handler, std::vector<mapping> &mappings);

	// What the tests and the space read back.
	const inh *const *update_handlers() const noexcept { return m_update_handlers; }
	const handler_entry::range *update_ranges() const noexcept { return m_update_ranges; }
	const handler_entry::range *active_ranges() const noexcept { return m_active_ranges; }
	const memory_view *view() const noexcept { return m_view; }
	std::size_t variant_count() const noexcept { return m_handler_arrays.size(); }
	const inh *const *variant_handlers(std::size_t variant) const noexcept { return m_handler_arrays[variant].slots; }
	const handler_entry::range *variant_ranges(std::size_t variant) const noexcept { return m_range_arrays[variant].slots; }

private:
	void fill_run(bus_addr_t start, bus_addr_t end, bus_addr_t start_entry, bus_addr_t end_entry, bus_addr_t range_start, bus_addr_t range_end, inh *handler);
	void init_slot(bus_addr_t slot, inh *handler, const handler_entry::range &range, const view_clip &clip);
	void dump_variant(std::vector<memory_entry> &map, std::size_t variant) const;
	std::size_t variant_of(const inh *const *handlers) const noexcept;
	void mismatched_range(bus_addr_t slot, bus_addr_t start, bus_addr_t range_start, bus_addr_t range_end,
			const memory_units_descriptor<Width, AddrShift> &descriptor);
	void select_base_variant() noexcept;
	static bus_addr_t mirror_low(bus_addr_t mirror) noexcept;
	void passthrough_slot(bus_addr_t slot, bus_addr_t range_start, bus_addr_t range_end, passthrough *handler, std::vector<mapping> &mappings);
	void mirror_trim(bus_addr_t slot, bus_addr_t range_start, bus_addr_t range_end);
	subdispatch *mirror_subtable(bus_addr_t slot);

protected:
	memory_view *m_view = nullptr;
	std::vector<handler_array> m_handler_arrays;
	std::vector<range_array> m_range_arrays;
	inh **m_active_handlers = nullptr;
	handler_entry::range *m_active_ranges = nullptr;
	inh **m_update_handlers = nullptr;
	handler_entry::range *m_update_ranges = nullptr;
};

} // namespace emu::detail

// The tables of each direction add only their access path.
template <int TableBits, int Width, int AddrShift>
class handler_entry_read_dispatch final : public emu::detail::dispatch_table<false, TableBits, Width, AddrShift>
{
	using base = emu::detail::dispatch_table<false, TableBits, Width, AddrShift>;

public:
	using typename base::inh;
	using typename base::uX;
	using base::base;

	uX read(bus_addr_t offset, uX mem_mask) const override;
	std::pair<uX, std::uint16_t> read_flags(bus_addr_t offset, uX mem_mask) const override;
};

template <int TableBits, int Width, int AddrShift>
class handler_entry_write_dispatch final : public emu::detail::dispatch_table<true, TableBits, Width, AddrShift>
{
	using base = emu::detail::dispatch_table<true, TableBits, Width, AddrShift>;

public:
	using typename base::inh;
	using typename base::uX;
	using base::base;

	void write(bus_addr_t offset, uX data, uX mem_mask) const override;
	std::uint16_t write_flags(bus_addr_t offset, uX data, uX mem_mask) const override;
};

// Root tables for an address space or a view: the switch over the table bits
// (0 to 32 for 8-bit data, 1 to 32 for 16-bit data). A null handler stands
// for the space's unmapped handler of the direction.
handler_entry_read<0, 0> *make_read_dispatch_8(address_space *space, int table_bits, const handler_entry::range &init, handler_entry_read<0, 0> *handler = nullptr);
handler_entry_read<1, 0> *make_read_dispatch_16(address_space *space, int table_bits, const handler_entry::range &init, handler_entry_read<1, 0> *handler = nullptr);
handler_entry_write<0, 0> *make_write_dispatch_8(address_space *space, int table_bits, const handler_entry::range &init, handler_entry_write<0, 0> *handler = nullptr);
handler_entry_write<1, 0> *make_write_dispatch_16(address_space *space, int table_bits, const handler_entry::range &init, handler_entry_write<1, 0> *handler = nullptr);

// View tables over a view's window, of the table bits its ends give.
handler_entry_read<0, 0> *make_read_view_8(address_space *space, memory_view &view);
handler_entry_read<1, 0> *make_read_view_16(address_space *space, memory_view &view);
handler_entry_write<0, 0> *make_write_view_8(address_space *space, memory_view &view);
handler_entry_write<1, 0> *make_write_view_16(address_space *space, memory_view &view);

// The 130 instances, compiled once each in emumem_hedr0-3 and emumem_hedw0-3.
#define KIRO_DISPATCH_EXTERN_8(bits) \
	extern template class emu::detail::dispatch_table<false, bits, 0, 0>; \
	extern template class emu::detail::dispatch_table<true, bits, 0, 0>; \
	extern template class handler_entry_read_dispatch<bits, 0, 0>; \
	extern template class handler_entry_write_dispatch<bits, 0, 0>;
#define KIRO_DISPATCH_EXTERN_16(bits) \
	extern template class emu::detail::dispatch_table<false, bits, 1, 0>; \
	extern template class emu::detail::dispatch_table<true, bits, 1, 0>; \
	extern template class handler_entry_read_dispatch<bits, 1, 0>; \
	extern template class handler_entry_write_dispatch<bits, 1, 0>;
#define KIRO_DISPATCH_EXTERN(bits) KIRO_DISPATCH_EXTERN_8(bits) KIRO_DISPATCH_EXTERN_16(bits)

KIRO_DISPATCH_EXTERN_8(0)
KIRO_DISPATCH_EXTERN(1) KIRO_DISPATCH_EXTERN(2) KIRO_DISPATCH_EXTERN(3) KIRO_DISPATCH_EXTERN(4)
KIRO_DISPATCH_EXTERN(5) KIRO_DISPATCH_EXTERN(6) KIRO_DISPATCH_EXTERN(7) KIRO_DISPATCH_EXTERN(8)
KIRO_DISPATCH_EXTERN(9) KIRO_DISPATCH_EXTERN(10) KIRO_DISPATCH_EXTERN(11) KIRO_DISPATCH_EXTERN(12)
KIRO_DISPATCH_EXTERN(13) KIRO_DISPATCH_EXTERN(14) KIRO_DISPATCH_EXTERN(15) KIRO_DISPATCH_EXTERN(16)
KIRO_DISPATCH_EXTERN(17) KIRO_DISPATCH_EXTERN(18) KIRO_DISPATCH_EXTERN(19) KIRO_DISPATCH_EXTERN(20)
KIRO_DISPATCH_EXTERN(21) KIRO_DISPATCH_EXTERN(22) KIRO_DISPATCH_EXTERN(23) KIRO_DISPATCH_EXTERN(24)
KIRO_DISPATCH_EXTERN(25) KIRO_DISPATCH_EXTERN(26) KIRO_DISPATCH_EXTERN(27) KIRO_DISPATCH_EXTERN(28)
KIRO_DISPATCH_EXTERN(29) KIRO_DISPATCH_EXTERN(30) KIRO_DISPATCH_EXTERN(31) KIRO_DISPATCH_EXTERN(32)

#undef KIRO_DISPATCH_EXTERN
#undef KIRO_DISPATCH_EXTERN_16
#undef KIRO_DISPATCH_EXTERN_8

#endif // KIRO_EMU_MEMORY_HED_H
