// Test doubles for the dispatch-table tests: recording leaves of both
// directions and widths, a space that owns the shared handlers, and a
// reference check that reports mismatches instead of aborting.
#ifndef KIRO_TESTS_EMU_DISPATCH_FIXTURE_H
#define KIRO_TESTS_EMU_DISPATCH_FIXTURE_H

#include "emu/memory/hed.h"
#include "emu/memory/heu.h"
#include "emu/memory/mud.h"

#include "memory_space_fixture.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dispatch_test {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

template <int Width>
using uX = typename emu::detail::handler_entry_size<Width>::uX;

// A leaf that answers with a fixed value and records the last access. With
// a base and mask it records the local offset the way the real address
// handlers compute it.
template <int Width>
class read_leaf final : public handler_entry_read<Width, 0>
{
public:
	read_leaf(address_space *space, std::string name, uX<Width> value, u32 flags = 0, bus_addr_t base = 0, bus_addr_t mask = ~bus_addr_t(0)) :
		handler_entry_read<Width, 0>(space, flags), m_name(std::move(name)), m_value(value), m_base(base), m_mask(mask)
	{
	}

	~read_leaf() override
	{
		if (deaths)
			++*deaths;
	}

	uX<Width> read(bus_addr_t offset, uX<Width> mem_mask) const override
	{
		record(offset, mem_mask);
		return m_value;
	}
	std::pair<uX<Width>, u16> read_flags(bus_addr_t offset, uX<Width> mem_mask) const override
	{
		record(offset, mem_mask);
		return std::make_pair(m_value, u16(this->flags()));
	}
	void *get_ptr(bus_addr_t offset) const override { return m_memory ? m_memory + ((offset - m_base) & m_mask) : nullptr; }
	std::string name() const override { return m_name; }

	void set_memory(u8 *memory) { m_memory = memory; }

	int *deaths = nullptr;
	mutable int calls = 0;
	mutable bus_addr_t last_address = 0;
	mutable bus_addr_t last_offset = 0;
	mutable uX<Width> last_mask = 0;

private:
	void record(bus_addr_t offset, uX<Width> mem_mask) const
	{
		calls++;
		last_address = offset;
		last_offset = (offset - m_base) & m_mask;
		last_mask = mem_mask;
	}

	std::string m_name;
	uX<Width> m_value;
	bus_addr_t m_base;
	bus_addr_t m_mask;
	u8 *m_memory = nullptr;
};

template <int Width>
class write_leaf final : public handler_entry_write<Width, 0>
{
public:
	write_leaf(address_space *space, std::string name, u32 flags = 0, bus_addr_t base = 0, bus_addr_t mask = ~bus_addr_t(0)) :
		handler_entry_write<Width, 0>(space, flags), m_name(std::move(name)), m_base(base), m_mask(mask)
	{
	}

	~write_leaf() override
	{
		if (deaths)
			++*deaths;
	}

	void write(bus_addr_t offset, uX<Width> data, uX<Width> mem_mask) const override { record(offset, data, mem_mask); }
	u16 write_flags(bus_addr_t offset, uX<Width> data, uX<Width> mem_mask) const override
	{
		record(offset, data, mem_mask);
		return u16(this->flags());
	}
	std::string name() const override { return m_name; }

	int *deaths = nullptr;
	mutable int calls = 0;
	mutable bus_addr_t last_address = 0;
	mutable bus_addr_t last_offset = 0;
	mutable uX<Width> last_data = 0;
	mutable uX<Width> last_mask = 0;

private:
	void record(bus_addr_t offset, uX<Width> data, uX<Width> mem_mask) const
	{
		calls++;
		last_address = offset;
		last_offset = (offset - m_base) & m_mask;
		last_data = data;
		last_mask = mem_mask;
	}

	std::string m_name;
	bus_addr_t m_base;
	bus_addr_t m_mask;
};

// Direction-generic access to what a test needs.
template <bool Write, int TableBits, int Width>
struct side;

template <int TableBits, int Width>
struct side<false, TableBits, Width>
{
	using table = handler_entry_read_dispatch<TableBits, Width, 0>;
	using base = handler_entry_read<Width, 0>;
	using leaf = read_leaf<Width>;
	using units = handler_entry_read_units<Width, 0>;
	static leaf *make_leaf(address_space *space, const std::string &name) { return new leaf(space, name, 0); }
};

template <int TableBits, int Width>
struct side<true, TableBits, Width>
{
	using table = handler_entry_write_dispatch<TableBits, Width, 0>;
	using base = handler_entry_write<Width, 0>;
	using leaf = write_leaf<Width>;
	using units = handler_entry_write_units<Width, 0>;
	static leaf *make_leaf(address_space *space, const std::string &name) { return new leaf(space, name); }
};

// A space of the given data width that owns the four shared handlers and
// fails the test if anything asks it to install or access.
template <int Width>
class space_fixture
{
public:
	space_fixture() : m_rig(8 << Width, 32), m_space(m_rig.template space<Width>()) {}

	address_space *get() noexcept { return m_space.get(); }
	device_t &device() noexcept { return m_rig.cpu; }
	handler_entry_read<Width, 0> *unmap_r() noexcept { return m_space->unmapped_r(); }
	handler_entry_write<Width, 0> *unmap_w() noexcept { return m_space->unmapped_w(); }
	template <bool Write>
	auto *unmap() noexcept
	{
		if constexpr (Write)
			return unmap_w();
		else
			return unmap_r();
	}
	u64 unmap_value() const noexcept { return m_space->unmap(); }
	void set_unmap(u64 value) noexcept { m_space->set_unmap(value); }

private:
	kiro_test::memory_rig m_rig;
	std::unique_ptr<kiro_test::memory_test_space<Width>> m_space;
};

inline u32 refcount(const handler_entry *h) { return h->get_refcount(); }

// A range as "start-end" in hex.
inline std::string show(const handler_entry::range &r)
{
	char text[40];
	std::snprintf(text, sizeof(text), "%x-%x", r.start, r.end);
	return text;
}

// Which lanes of a 16-bit word a units handler serves: bit 0 the low lane,
// bit 1 the high one; other for a handler that is not a units handler.
template <typename Units = handler_entry_read_units<1, 0>>
int units_lanes(const handler_entry *h, int other)
{
	if (!h->is_units())
		return other;
	const auto *const u = static_cast<const Units *>(h);
	int lanes = 0;
	for (unsigned i = 0; i != u->subunit_count(); i++)
		lanes |= (u->subunit(i).m_dmask & 0x00ff) ? 1 : 2;
	return lanes;
}

// A view over start to end as a map places it, whose entries were asked for
// under the given slots in that order: entry id n has slots[n].
inline std::unique_ptr<memory_view> make_view(device_t &device, bus_addr_t start, bus_addr_t end, std::initializer_list<int> slots = {})
{
	auto view = std::make_unique<memory_view>(device, "view");
	view->m_window_start = start;
	view->m_window_end = end;
	int id = 0;
	for (int slot : slots)
		view->m_id_of_slot[slot] = id++;
	return view;
}

// Counts every reference reachable from the given holders (each holding one
// reference) through the checker and returns the handlers whose stored
// count differs, so that a test fails where check() would abort.
inline std::vector<std::string> reference_mismatches(std::initializer_list<const handler_entry *> held, std::initializer_list<const handler_entry *> known = {})
{
	handler_entry::reflist refs;
	for (const handler_entry *h : held)
		refs.add(h);
	refs.propagate();
	std::vector<std::string> errors;
	for (const handler_entry *h : known)
		if (refs.counted(h) != h->get_refcount())
			errors.push_back(h->name() + " stored " + std::to_string(h->get_refcount()) + " real " + std::to_string(refs.counted(h)));
	if (refs.mismatches() && errors.empty())
		errors.push_back(std::to_string(refs.mismatches()) + " handlers with a wrong count");
	return errors;
}

} // namespace dispatch_test

#endif // KIRO_TESTS_EMU_DISPATCH_FIXTURE_H
