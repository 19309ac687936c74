// Random plain and narrow installs against a flat model of the address
// space: after every install, sampled addresses resolve to the model's
// handlers, every range a lookup returns is served by the handler it names,
// and the counted references equal the stored counts.
#include "dispatch_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace dispatch_random_test {

using namespace dispatch_test;

// Both marks are negative, so they can't collide with handler ids, which are indices into m_plain
// or m_narrow and start at 0.
constexpr int UNMAPPED = -1; // the space's unmapped handler
constexpr int FILL = -2;     // a lane of a units handler that nothing serves
constexpr u64 UNMAP_VALUE = 0xa5c3;

// What serves an address: a full-width handler, or a units handler with one
// owner per lane.
struct owner
{
	// False for a full-width handler, whose id is then stored in both high and low so that the
	// defaulted comparison works for either kind.
	bool units;
	int high, low;
	bool operator==(const owner &) const = default;
};

// Maps the first address of each segment to its inclusive last address and its owner. The segments
// cover 0 to m_top without gaps or overlaps and one starts at 0, so stepping back from upper_bound
// is valid for any address.
class flat_model
{
public:
	explicit flat_model(bus_addr_t top) : m_top(top) { m_segments[0] = { top, { false, UNMAPPED, UNMAPPED } }; }

	void plain(bus_addr_t start, bus_addr_t end, int id)
	{
		cut(start, end);
		// With end at m_top no segment starts at end + 1, and at 0xffffffff the sum would wrap to
		// 0, so the erase runs to the end of the map instead.
		m_segments.erase(m_segments.find(start), end == m_top ? m_segments.end() : m_segments.find(end + 1));
		m_segments[start] = { end, { false, id, id } };
	}

	// Keeps the segments in the range apart, as their lanes may differ. Mask 0xff00 with id 0 and
	// then 0x00ff with id 1 leaves high 0 and low 1, while a narrow install over a plain handler
	// turns a lane it does not serve into FILL.
	void narrow(bus_addr_t start, bus_addr_t end, int id, u16 unitmask)
	{
		cut(start, end);
		for (auto it = m_segments.find(start); it != m_segments.end() && it->first <= end; ++it)
		{
			owner &o = it->second.second;
			if (!o.units)
				o = { true, FILL, FILL };
			if (unitmask & 0xff00)
				o.high = id;
			if (unitmask & 0x00ff)
				o.low = id;
		}
	}

	const owner &at(bus_addr_t address) const { return std::prev(m_segments.upper_bound(address))->second.second; }

	bool same_owner(bus_addr_t start, bus_addr_t end, const owner &o) const
	{
		for (auto it = std::prev(m_segments.upper_bound(start)); it != m_segments.end() && it->first <= end; ++it)
			if (!(it->second.second == o))
				return false;
		return true;
	}

private:
	void split(bus_addr_t address)
	{
		auto it = std::prev(m_segments.upper_bound(address));
		if (it->first == address)
			return;
		// Copies the old end and owner out before the next line shortens the segment. Splitting
		// 0-0xffff at 0x100 gives 0-0xff and 0x100-0xffff.
		const auto [end, o] = it->second;
		it->second.first = address - 1;
		m_segments[address] = { end, o };
	}
	void cut(bus_addr_t start, bus_addr_t end)
	{
		split(start);
		if (end != m_top)
			split(end + 1);
	}

	bus_addr_t m_top;
	std::map<bus_addr_t, std::pair<bus_addr_t, owner>> m_segments;
};

template <int TableBits, int Width>
class random_rig
{
public:
	using table_t = handler_entry_read_dispatch<TableBits, Width, 0>;
	static constexpr bus_addr_t TOP = bus_addr_t((u64(1) << TableBits) - 1);
	static constexpr bus_addr_t UNIT = Width ? 2 : 1;

	explicit random_rig(u32 seed) : m_rng(seed), m_model(TOP)
	{
		m_space.set_unmap(UNMAP_VALUE);
		m_table = new table_t(m_space.get(), { 0, TOP }, nullptr);
	}

	~random_rig()
	{
		// The table goes first, while the space is still alive, because its slots can hold
		// references to the space's unmapped handler.
		m_table->release_reference();
		for (handler_entry *h : m_plain)
			h->release_reference();
		for (handler_entry *h : m_narrow)
			h->release_reference();
	}

	// One install, then every check; the first failure ends the run.
	std::string step(int n)
	{
		const auto [start, end] = pick_range();
		const bool narrow = Width == 1 && (m_rng() % 5) < 2;
		std::string what = (narrow ? "narrow " : "plain ") + hex(start) + "-" + hex(end);
		if (narrow)
			install_narrow(start, end, n);
		else
			install_plain(start, end);

		std::vector<bus_addr_t> samples{ 0, TOP, start, end, start & ~bus_addr_t(0x3fff), end | 0x3fff };
		if (start)
			samples.push_back(start - 1);
		if (end != TOP)
			samples.push_back(end + 1);
		if ((start | 0x3fff) < TOP)
			samples.push_back((start | 0x3fff) + 1);
		for (int i = 0; i != 8; i++)
			samples.push_back(bus_addr_t(u64(m_rng()) % (u64(TOP) + 1)));
		for (bus_addr_t a : samples)
		{
			a = std::min(a, TOP) & ~(UNIT - 1);
			const std::string error = check_address(a);
			if (!error.empty())
				return "after " + what + ": " + error;
		}

		// The handlers added here stand for references held outside the table: the rig's one on
		// the table and on each leaf, and the space's one on its unmapped handler. Propagation
		// adds what the slots hold.
		handler_entry::reflist refs;
		refs.add(m_table);
		refs.add(m_space.unmap_r());
		for (handler_entry *h : m_plain)
			refs.add(h);
		for (handler_entry *h : m_narrow)
			refs.add(h);
		refs.propagate();
		if (refs.mismatches())
			return "after " + what + ": " + std::to_string(refs.mismatches()) + " handlers counted differently from their stored count";
		return {};
	}

private:
	static std::string hex(bus_addr_t a)
	{
		char text[16];
		std::snprintf(text, sizeof(text), "%x", a);
		return text;
	}

	std::pair<bus_addr_t, bus_addr_t> pick_range()
	{
		const u64 span = u64(TOP) + 1;
		auto below = [&](u64 n) { return n ? u64(m_rng()) % n : 0; };
		u64 start, length;
		switch (m_rng() % 6)
		{
		case 0: // inside one slot
			start = below(span);
			length = 1 + below(64);
			break;
		case 1: // whole slots
			start = below(span) & ~u64(0x3fff);
			length = 0x4000 * (1 + below(4));
			break;
		case 2: // across slot edges
			start = below(span);
			length = 1 + below(4 * 0x4000);
			break;
		case 3: // from 0
			start = 0;
			length = 1 + below(8 * 0x4000);
			break;
		case 4: // to the top
			// On the 15-bit table the span is 0x8000 and the length can reach 0x20000, so it is
			// capped before the subtraction, which would otherwise wrap below 0.
			length = 1 + below(8 * 0x4000);
			start = span - std::min(length, span);
			break;
		default: // wide
			start = below(span);
			length = 1 + below(span / 4);
			break;
		}
		u64 end = std::min(start + length - 1, span - 1);
		// Widens to whole units: on the word bus 0x1235-0x1240 becomes 0x1234-0x1241. The table's
		// last address is odd, so this can't pass it.
		start &= ~u64(UNIT - 1);
		end |= UNIT - 1;
		return { bus_addr_t(start), bus_addr_t(end) };
	}

	void install_plain(bus_addr_t start, bus_addr_t end)
	{
		const int id = int(m_plain.size());
		auto *const leaf = new read_leaf<Width>(m_space.get(), "p" + std::to_string(id), uX<Width>(0x1000 + id));
		m_plain.push_back(leaf);
		leaf->add_references(1); // one for the table, one kept here
		m_table->populate_nomirror(start, end, start, end, leaf);
		m_model.plain(start, end, id);
	}

	void install_narrow(bus_addr_t start, bus_addr_t end, int)
	{
		if constexpr (Width == 1)
		{
			static const u16 masks[] = { 0x00ff, 0xff00, 0xffff };
			const u16 unitmask = masks[m_rng() % 3];
			const int id = int(m_narrow.size());
			// The descriptor starts without a handler because the leaf's constructor needs the
			// start and mask it works out; the leaf is set in it afterwards.
			memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, nullptr, start, end, 0xffffffff, unitmask, 0);
			auto *const leaf = new read_leaf<0>(m_space.get(), "n" + std::to_string(id), u8(0x40 + id), 0, descriptor.get_handler_start(),
					descriptor.get_handler_mask());
			// Unlike in install_plain, no reference is added: this kind of install leaves the
			// caller's alone, so the one from new is the one kept here.
			m_narrow.push_back(leaf);
			descriptor.set_subunit_handler(leaf);
			std::vector<handler_entry_read<1, 0>::mapping> mappings;
			m_table->populate_mismatched_nomirror(start, end, start, end, descriptor, 3, mappings);
			m_model.narrow(start, end, id, unitmask);
		}
	}

	const handler_entry *expected_leaf(int id) const { return id == UNMAPPED ? m_space_unmap() : m_plain[id]; }
	const handler_entry *m_space_unmap() const { return const_cast<space_fixture<Width> &>(m_space).unmap_r(); }

	// Whether h is what the model says serves the address.
	bool serves(const handler_entry *h, const owner &o) const
	{
		if (!o.units)
			return h == expected_leaf(o.high);
		if (!h->is_units())
			return false;
		const auto *const u = static_cast<const handler_entry_read_units<Width, 0> *>(h);
		// A lane that no subunit claims stays FILL, and a handler missing from m_narrow becomes
		// -3, which equals no id and neither mark.
		int high = FILL, low = FILL;
		for (unsigned i = 0; i != u->subunit_count(); i++)
		{
			const auto &si = u->subunit(i);
			const auto found = std::find(m_narrow.begin(), m_narrow.end(), si.m_handler);
			const int id = found == m_narrow.end() ? -3 : int(found - m_narrow.begin());
			((si.m_dmask & 0x00ff) ? low : high) = id;
		}
		return high == o.high && low == o.low;
	}

	u64 expected_value(const owner &o) const
	{
		// Trims to the bus width: on the byte bus 0xa5c3 becomes 0xc3, and id 5 gives 0x05.
		if (!o.units)
			return o.high == UNMAPPED ? UNMAP_VALUE & ((1u << (8 << Width)) - 1) : ((0x1000 + o.high) & ((1u << (8 << Width)) - 1));
		// An owner with high FILL and low 2 reads as 0xa542.
		const u64 high = o.high == FILL ? (UNMAP_VALUE >> 8) & 0xff : u8(0x40 + o.high);
		const u64 low = o.low == FILL ? UNMAP_VALUE & 0xff : u8(0x40 + o.low);
		return (high << 8) | low;
	}

	std::string check_address(bus_addr_t a)
	{
		const owner &o = m_model.at(a);
		bus_addr_t start, end;
		handler_entry_read<Width, 0> *h;
		m_table->lookup(a, start, end, h);
		if (!serves(h, o))
			return hex(a) + " resolves to " + h->name();
		const auto *const *const array = m_table->get_dispatch();
		// Reads through the slot an access would pick, so the slot array is checked apart from
		// lookup's answer.
		const u64 value = array[(a >> table_t::LowBits) & table_t::BITMASK]->read(a, uX<Width>(~uX<Width>(0)));
		if (value != expected_value(o))
			return hex(a) + " reads " + hex(bus_addr_t(value)) + " instead of " + hex(bus_addr_t(expected_value(o)));
		if (start > a || a > end)
			return hex(a) + " lies outside its range " + hex(start) + "-" + hex(end);
		// A range narrower than the model's segment passes; one that takes in an address of
		// another owner fails.
		if (!m_model.same_owner(start, end, o))
			return "range " + hex(start) + "-" + hex(end) + " of " + hex(a) + " reaches other handlers";

		// The returned handler at both ends and at slot edges inside.
		std::vector<bus_addr_t> edges{ start, end & ~(UNIT - 1) };
		// Kept in 64 bits, as a start in the last slot of the 32-bit table gives 0x100000000. For
		// 0x1000-0x8fff the first edge is 0x4000 and slots is 2, for 0x4000 and 0x8000.
		const u64 first_edge = (u64(start) | 0x3fff) + 1;
		const u64 slots = first_edge <= end ? (u64(end) - first_edge) / 0x4000 + 1 : 0;
		// Up to 63 edges are all visited; the 262143 inside a full 32-bit range are taken 8191
		// apart, 33 in all.
		const u64 stride = std::max<u64>(1, slots / 32);
		for (u64 i = 0; i < slots; i += stride)
		{
			edges.push_back(bus_addr_t(first_edge + i * 0x4000));
			edges.push_back(bus_addr_t(first_edge + i * 0x4000 - UNIT));
		}
		for (const bus_addr_t e : edges)
		{
			bus_addr_t s2, e2;
			handler_entry_read<Width, 0> *h2;
			m_table->lookup(e, s2, e2, h2);
			if (h2 != h)
				return "range " + hex(start) + "-" + hex(end) + " of " + hex(a) + " is served at " + hex(e) + " by " + h2->name();
		}
		return {};
	}

	std::mt19937 m_rng;
	space_fixture<Width> m_space;
	table_t *m_table = nullptr;
	flat_model m_model;
	// The reference kept on each leaf holds it alive after later installs push it out of the
	// table, so its address can't be reused and comparing pointers stays meaningful.
	std::vector<handler_entry *> m_plain;
	std::vector<handler_entry *> m_narrow;
};

template <int TableBits, int Width>
void run_model(u32 seed, int installs)
{
	random_rig<TableBits, Width> rig(seed);
	for (int n = 0; n != installs; n++)
	{
		const std::string error = rig.step(n);
		// ASSERT_TRUE returns from run_model at the first failure, and the seed it prints replays
		// the same installs.
		ASSERT_TRUE(error.empty()) << "seed " << seed << ", install " << n << " " << error;
	}
}

TEST(DispatchRandom, SixteenBitsWordBus) { run_model<16, 1>(0x1601, 300); }
TEST(DispatchRandom, FifteenBitsByteBus) { run_model<15, 0>(0x1500, 300); }
TEST(DispatchRandom, TwentyFiveBitsWordBus) { run_model<25, 1>(0x2501, 150); }
TEST(DispatchRandom, ThirtyTwoBitsWordBus) { run_model<32, 1>(0x3201, 150); }

} // namespace dispatch_random_test
