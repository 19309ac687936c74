// Handler bases and the leaves: counts, flags and kind bits, the base table
// operations, the placement splitters, the reference checker, and the
// arithmetic and call shapes of the memory, unmapped, no-op, delegate and
// port leaves.
#include "memory_space_fixture.h"

#include "emu/emu_exception.h"
#include "emu/input/ioport.h"
#include "emu/memory/hedp.h"
#include "emu/memory/hem.h"
#include "emu/memory/heun.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace handler_entry_test {

using namespace kiro_test;

// One table-building call as a table would receive it.
struct placement
{
	// The short name of the virtual that recorded the row, so "mirror" stands for populate_mirror.
	std::string op;
	bus_addr_t start, end, range_start, range_end, mirror;
	// -1 marks a form that takes no key. The field is wider than the std::uint8_t argument, so -1
	// cannot collide with a real key.
	int rkey;
	// The address of the handler, descriptor or passthrough that was passed. It is compared and
	// never dereferenced, so it may point at storage that holds no such object.
	const void *what;
	// Equality covers the pointer too, which the printer below leaves out: two rows that print
	// alike can still be unequal.
	bool operator==(const placement &) const = default;
};

// gtest finds this through the namespace and uses it to print the rows of a failed comparison.
std::ostream &operator<<(std::ostream &os, const placement &p)
{
	// The addresses print in hex. The switch back to decimal comes before the key, because an int
	// of -1 would otherwise show as ffffffff.
	return os << p.op << std::hex << " " << p.start << "-" << p.end << " [" << p.range_start << "-" << p.range_end << "] m" << p.mirror
			<< " k" << std::dec << p.rkey;
}

// A stand-in for a table: records the calls the splitters make, counts
// its destruction and holds references to the handlers it is given.
template <int Width>
class recording_read final : public handler_entry_read<Width, 0>
{
public:
	using base = handler_entry_read<Width, 0>;
	using uX = typename base::uX;
	using typename base::mapping;

	// KIND_DISPATCH makes the recorder count as a table. The flag behind the destroyed pointer
	// must outlive the recorder, since the destructor writes through it.
	recording_read(address_space *space, bool *destroyed = nullptr) : base(space, handler_entry::KIND_DISPATCH), m_destroyed(destroyed) {}
	~recording_read() override
	{
		if (m_destroyed)
			*m_destroyed = true;
	}

	uX read(bus_addr_t, uX) const override { return 0; }
	std::pair<uX, std::uint16_t> read_flags(bus_addr_t, uX) const override { return {}; }
	std::string name() const override { return "recorder"; }
	// Adds one entry per element of held, so a handler listed twice is counted twice, as it would
	// be when it fills two slots. It also counts its own calls, which shows whether the checker
	// follows a table more than once.
	void enumerate_references(handler_entry::reflist &refs) const override
	{
		m_enumerated++;
		for (const handler_entry *h : held)
			refs.add(h);
	}

	// The plain form has no mirror argument, so the row stores 0 for it and can be compared with
	// the mirrored rows.
	void populate_nomirror(bus_addr_t s, bus_addr_t e, bus_addr_t rs, bus_addr_t re, base *h) override
	{
		calls.push_back({ "nomirror", s, e, rs, re, 0, -1, h });
	}
	void populate_mirror(bus_addr_t s, bus_addr_t e, bus_addr_t rs, bus_addr_t re, bus_addr_t m, base *h) override
	{
		calls.push_back({ "mirror", s, e, rs, re, m, -1, h });
	}
	// Besides the row, this notes how long the mapping list is at the moment of the call, which
	// shows whether a list is carried over from an earlier request.
	void populate_mismatched_nomirror(bus_addr_t s, bus_addr_t e, bus_addr_t rs, bus_addr_t re, const memory_units_descriptor<Width, 0> &d,
			std::uint8_t rkey, std::vector<mapping> &mappings) override
	{
		calls.push_back({ "mismatched_nomirror", s, e, rs, re, 0, rkey, &d });
		mapping_sizes.push_back(mappings.size());
	}
	void populate_mismatched_mirror(bus_addr_t s, bus_addr_t e, bus_addr_t rs, bus_addr_t re, bus_addr_t m, const memory_units_descriptor<Width, 0> &d,
			std::vector<mapping> &mappings) override
	{
		calls.push_back({ "mismatched_mirror", s, e, rs, re, m, -1, &d });
		mapping_sizes.push_back(mappings.size());
	}
	void populate_passthrough_nomirror(bus_addr_t s, bus_addr_t e, bus_addr_t rs, bus_addr_t re, handler_entry_read_passthrough<Width, 0> *h,
			std::vector<mapping> &mappings) override
	{
		calls.push_back({ "passthrough_nomirror", s, e, rs, re, 0, -1, h });
		mapping_sizes.push_back(mappings.size());
	}
	void populate_passthrough_mirror(bus_addr_t s, bus_addr_t e, bus_addr_t rs, bus_addr_t re, bus_addr_t m, handler_entry_read_passthrough<Width, 0> *h,
			std::vector<mapping> &mappings) override
	{
		calls.push_back({ "passthrough_mirror", s, e, rs, re, m, -1, h });
		mapping_sizes.push_back(mappings.size());
	}

	std::vector<placement> calls;
	std::vector<std::size_t> mapping_sizes;
	// Putting a handler here takes no reference and the destructor drops none. A test that wants
	// the stored counts to agree calls add_references and release_reference itself.
	std::vector<const handler_entry *> held;
	// Mutable because enumerate_references is const.
	mutable int m_enumerated = 0;

private:
	bool *m_destroyed;
};

template <int Width>
class recording_write final : public handler_entry_write<Width, 0>
{
public:
	using base = handler_entry_write<Width, 0>;
	using uX = typename base::uX;
	using typename base::mapping;

	// The write recorder has no destruction flag, held list or enumeration count; those are
	// exercised through the read side.
	explicit recording_write(address_space *space) : base(space, handler_entry::KIND_DISPATCH) {}

	void write(bus_addr_t, uX, uX) const override {}
	std::uint16_t write_flags(bus_addr_t, uX, uX) const override { return 0; }
	std::string name() const override { return "recorder"; }

	void populate_nomirror(bus_addr_t s, bus_addr_t e, bus_addr_t rs, bus_addr_t re, base *h) override
	{
		calls.push_back({ "nomirror", s, e, rs, re, 0, -1, h });
	}
	void populate_mirror(bus_addr_t s, bus_addr_t e, bus_addr_t rs, bus_addr_t re, bus_addr_t m, base *h) override
	{
		calls.push_back({ "mirror", s, e, rs, re, m, -1, h });
	}
	// The mapping list is left unnamed: its length is checked on the read recorder only.
	void populate_mismatched_nomirror(bus_addr_t s, bus_addr_t e, bus_addr_t rs, bus_addr_t re, const memory_units_descriptor<Width, 0> &d,
			std::uint8_t rkey, std::vector<mapping> &) override
	{
		calls.push_back({ "mismatched_nomirror", s, e, rs, re, 0, rkey, &d });
	}
	void populate_mismatched_mirror(bus_addr_t s, bus_addr_t e, bus_addr_t rs, bus_addr_t re, bus_addr_t m, const memory_units_descriptor<Width, 0> &d,
			std::vector<mapping> &) override
	{
		calls.push_back({ "mismatched_mirror", s, e, rs, re, m, -1, &d });
	}
	void populate_passthrough_nomirror(bus_addr_t s, bus_addr_t e, bus_addr_t rs, bus_addr_t re, handler_entry_write_passthrough<Width, 0> *h,
			std::vector<mapping> &) override
	{
		calls.push_back({ "passthrough_nomirror", s, e, rs, re, 0, -1, h });
	}
	void populate_passthrough_mirror(bus_addr_t s, bus_addr_t e, bus_addr_t rs, bus_addr_t re, bus_addr_t m, handler_entry_write_passthrough<Width, 0> *h,
			std::vector<mapping> &) override
	{
		calls.push_back({ "passthrough_mirror", s, e, rs, re, m, -1, h });
	}

	std::vector<placement> calls;
};

// The splitters only pass descriptors and passthroughs on; these stand for them.
alignas(16) std::array<unsigned char, 64> descriptor_storage{};
// Only the address of the result may be used. The storage holds plain zero bytes and no descriptor
// was constructed in it, so a callee that read a member would be reading through a false type.
template <int Width>
const memory_units_descriptor<Width, 0> &some_descriptor() { return *reinterpret_cast<const memory_units_descriptor<Width, 0> *>(descriptor_storage.data()); }
// The offset of 16 keeps the storage's alignment and gives an address different from the
// descriptor's, so a row that recorded the wrong one of the two would not compare equal.
template <typename T>
T *some_passthrough() { return reinterpret_cast<T *>(descriptor_storage.data() + 16); }

struct handler_fixture : ::testing::Test
{
	// Declared before the spaces, so it is destroyed after them. The template argument of space is
	// the Width: 1 gives 16-bit units and 0 gives 8-bit units.
	memory_rig rig{ 16, 24 };
	std::unique_ptr<memory_test_space<1>> space16 = rig.space<1>();
	std::unique_ptr<memory_test_space<0>> space8 = rig.space<0>();
};

// ---------------------------------------------------------------------------
// splitters

TEST_F(handler_fixture, splitters_widen_to_bus_units_and_pick_the_mirror_form)
{
	// The recorders live on the stack with their initial count of 1. Nothing here may release
	// them, as the last release deletes the handler.
	recording_read<1> root16(space16.get());
	recording_read<0> root8(space8.get());
	auto *const h16 = space16->unmapped_r();
	auto *const h8 = space8->unmapped_r();
	const void *const d16 = &some_descriptor<1>();
	const void *const d8 = &some_descriptor<0>();
	auto *const p16 = some_passthrough<handler_entry_read_passthrough<1, 0>>();

	// On the 16-bit bus the start loses its low bit and the end gains it, so 0x1001-0x1002 becomes
	// 0x1000-0x1003. The 8-bit call on the next line keeps its bounds, as every address is a unit
	// of its own.
	root16.populate(0x1001, 0x1002, 0, h16);
	root8.populate(0x1001, 0x1002, 0, h8);
	// A mirror other than 0 selects the mirror form; the widening of the bounds is the same.
	root16.populate(0x1001, 0x1002, 0x10000, h16);
	root16.populate_mismatched(0x1001, 0x1002, 0, some_descriptor<1>());
	root8.populate_mismatched(0x2000, 0x2fff, 0, some_descriptor<0>());
	// Both bounds are off the unit by one: 0x2001 goes down to 0x2000 and 0x2ffe up to 0x2fff.
	root16.populate_mismatched(0x2001, 0x2ffe, 0xf00000, some_descriptor<1>());
	root16.populate_passthrough(0x3001, 0x3002, 0, p16);
	root16.populate_passthrough(0x3000, 0x3fff, 0x100000, p16);

	// Rows stand in call order. In a top-level request the range repeats the widened start and
	// end, and the mismatched form without a mirror gets key 3.
	const std::vector<placement> want16 = {
		{ "nomirror", 0x1000, 0x1003, 0x1000, 0x1003, 0, -1, h16 },
		{ "mirror", 0x1000, 0x1003, 0x1000, 0x1003, 0x10000, -1, h16 },
		{ "mismatched_nomirror", 0x1000, 0x1003, 0x1000, 0x1003, 0, 3, d16 },
		{ "mismatched_mirror", 0x2000, 0x2fff, 0x2000, 0x2fff, 0xf00000, -1, d16 },
		{ "passthrough_nomirror", 0x3000, 0x3003, 0x3000, 0x3003, 0, -1, p16 },
		{ "passthrough_mirror", 0x3000, 0x3fff, 0x3000, 0x3fff, 0x100000, -1, p16 },
	};
	// The 8-bit root saw two calls. Its bounds come through unchanged, yet the mismatched request
	// still carries key 3.
	const std::vector<placement> want8 = {
		{ "nomirror", 0x1001, 0x1002, 0x1001, 0x1002, 0, -1, h8 },
		{ "mismatched_nomirror", 0x2000, 0x2fff, 0x2000, 0x2fff, 0, 3, d8 },
	};
	EXPECT_EQ(root16.calls, want16);
	EXPECT_EQ(root8.calls, want8);
	// every request threads a list of its own, empty at the start
	EXPECT_EQ(root16.mapping_sizes, (std::vector<std::size_t>{ 0, 0, 0, 0 }));
}

TEST_F(handler_fixture, write_splitters_are_the_twins)
{
	recording_write<1> root(space16.get());
	auto *const h = space16->unmapped_w();
	auto *const p = some_passthrough<handler_entry_write_passthrough<1, 0>>();
	// A request for the single byte 0x11 grows to the whole unit 0x10-0x11.
	root.populate(0x11, 0x11, 0, h);
	// These bounds already cover whole units, so they pass unchanged and only the mirror picks the
	// form.
	root.populate(0x10, 0x13, 0x80, h);
	root.populate_mismatched(0x21, 0x22, 0, some_descriptor<1>());
	root.populate_mismatched(0x21, 0x22, 0x40, some_descriptor<1>());
	root.populate_passthrough(0x31, 0x31, 0, p);
	root.populate_passthrough(0x31, 0x31, 0x400, p);
	const std::vector<placement> want = {
		{ "nomirror", 0x10, 0x11, 0x10, 0x11, 0, -1, h },
		{ "mirror", 0x10, 0x13, 0x10, 0x13, 0x80, -1, h },
		{ "mismatched_nomirror", 0x20, 0x23, 0x20, 0x23, 0, 3, &some_descriptor<1>() },
		{ "mismatched_mirror", 0x20, 0x23, 0x20, 0x23, 0x40, -1, &some_descriptor<1>() },
		{ "passthrough_nomirror", 0x30, 0x31, 0x30, 0x31, 0, -1, p },
		{ "passthrough_mirror", 0x30, 0x31, 0x30, 0x31, 0x400, -1, p },
	};
	EXPECT_EQ(root.calls, want);
}

// ---------------------------------------------------------------------------
// base table operations

TEST_F(handler_fixture, every_base_table_operation_raises_its_own_text)
{
	// A small block is enough, because each operation below must raise before it touches memory or
	// the handler's state.
	std::array<std::uint16_t, 8> block{};
	handler_entry_read_memory<1, 0> r(space16.get(), 0, block.data());
	handler_entry_write_memory<1, 0> w(space16.get(), 0, block.data());
	std::vector<memory_entry> map;
	std::vector<handler_entry_read<1, 0>::mapping> rmap;
	std::vector<handler_entry_write<1, 0>::mapping> wmap;
	const std::unordered_set<handler_entry *> none;
	bus_addr_t start, end;
	handler_entry_read<1, 0> *rfound = nullptr;
	handler_entry_write<1, 0> *wfound = nullptr;
	// One-element arrays give init_handlers valid pointers to receive; the call raises before
	// filling them.
	handler_entry_read<1, 0> *rslots[1] = {};
	handler_entry_write<1, 0> *wslots[1] = {};
	handler_entry::range ranges[1] = {};
	auto *const rp = some_passthrough<handler_entry_read_passthrough<1, 0>>();
	auto *const wp = some_passthrough<handler_entry_write_passthrough<1, 0>>();
	const auto &desc = some_descriptor<1>();

	// The call is wrapped in a function so that it runs inside fatal_text, one row at a time, and
	// not while the table is being built.
	struct row { const char *text; std::function<void ()> op; };
	// The text names the family of the operation, not the exact virtual: populate_nomirror,
	// populate_mirror and the splitter populate share one message, since the splitter ends in one
	// of the other two.
	const row rows[] = {
		{ "dump_map called on non-dispatching class\n", [&] { r.dump_map(map); } },
		{ "dump_map called on non-dispatching class\n", [&] { w.dump_map(map); } },
		{ "select_a called on non-view\n", [&] { r.select_a(0); } },
		{ "select_u called on non-view\n", [&] { w.select_u(-1); } },
		{ "dispatch_entry called on non-dispatching class\n", [&] { r.dispatch_entry(0); } },
		{ "lookup called on non-dispatching class\n", [&] { r.lookup(0, start, end, rfound); } },
		{ "lookup called on non-dispatching class\n", [&] { w.lookup(0, start, end, wfound); } },
		{ "populate called on non-dispatching class\n", [&] { r.populate_nomirror(0, 1, 0, 1, &r); } },
		{ "populate called on non-dispatching class\n", [&] { w.populate_mirror(0, 1, 0, 1, 4, &w); } },
		{ "populate called on non-dispatching class\n", [&] { r.populate(0, 1, 0, &r); } },
		{ "populate_mismatched called on non-dispatching class\n", [&] { r.populate_mismatched_nomirror(0, 1, 0, 1, desc, 3, rmap); } },
		{ "populate_mismatched called on non-dispatching class\n", [&] { w.populate_mismatched_mirror(0, 1, 0, 1, 4, desc, wmap); } },
		{ "populate_passthrough called on non-dispatching class\n", [&] { r.populate_passthrough_nomirror(0, 1, 0, 1, rp, rmap); } },
		{ "populate_passthrough called on non-dispatching class\n", [&] { w.populate_passthrough_mirror(0, 1, 0, 1, 4, wp, wmap); } },
		{ "detach called on non-dispatching class\n", [&] { r.detach(none); } },
		{ "detach called on non-dispatching class\n", [&] { w.detach(none); } },
		{ "get_dispatch called on non-dispatching class\n", [&] { r.get_dispatch(); } },
		{ "get_dispatch called on non-dispatching class\n", [&] { w.get_dispatch(); } },
		{ "init_handlers called on non-view class\n", [&] { r.init_handlers(0, 0, 14, 0, 0x3fff, rslots, ranges, 0); } },
		{ "init_handlers called on non-view class\n", [&] { w.init_handlers(0, 0, 14, 0, 0x3fff, wslots, ranges, 0); } },
	};
	// A failed expectation does not stop the loop, and the streamed text tells which row it was.
	for (const row &x : rows)
		EXPECT_EQ(fatal_text(x.op), x.text) << x.text;

	// nothing changed on the way
	EXPECT_EQ(r.get_refcount(), 1u);
	// The lookup that raised left the caller's pointer as it was.
	EXPECT_EQ(rfound, nullptr);
	EXPECT_TRUE(map.empty());

	// the two bases that answer without a table
	handler_entry::reflist refs;
	// A leaf refers to no other handler, so the list stays empty and the call raises nothing.
	r.enumerate_references(refs);
	EXPECT_EQ(refs.size(), 0u);
	// resolve() runs before the handler is built, here and in the other delegate tests.
	read8o_delegate d(rig.cpu, &devtest::bus_device::read8, "bus_device::read8");
	d.resolve();
	handler_entry_read_delegate<0, 0, read8o_delegate> dh(space8.get(), 0, d);
	// No memory block lies behind a delegate or an unmapped handler, so there is no pointer to
	// hand out and the answer is null.
	EXPECT_EQ(dh.get_ptr(0), nullptr);
	EXPECT_EQ(space16->unmapped_r()->get_ptr(0), nullptr);
}

// ---------------------------------------------------------------------------
// references

TEST_F(handler_fixture, dup_of_a_leaf_shares_it)
{
	std::array<std::uint8_t, 4> block{};
	// Allocated with new because the last release_reference deletes the handler. A new handler
	// starts with a count of 1, which belongs to its creator.
	auto *const h = new handler_entry_read_memory<0, 0>(space8.get(), 0, block.data());
	EXPECT_EQ(h->get_refcount(), 1u);
	// dup makes no copy for a leaf. It returns the same pointer and adds one reference, which the
	// caller has to release: the count goes from 1 to 2.
	EXPECT_EQ(h->dup(), h);
	EXPECT_EQ(h->get_refcount(), 2u);
	auto *const w = new handler_entry_write_nop<0, 0>(space8.get(), 0);
	EXPECT_EQ(w->dup(), w);
	EXPECT_EQ(w->get_refcount(), 2u);
	// 2 held so far plus 3 gives 5.
	h->add_references(3);
	EXPECT_EQ(h->get_refcount(), 5u);
	// Five releases match the count of 5. The last one deletes the handler, so h must not be used
	// after the loop.
	for (int i = 0; i < 5; i++)
		h->release_reference();
	// The creator's reference and the one from dup.
	w->release_reference();
	w->release_reference();
}

TEST_F(handler_fixture, the_last_release_destroys_before_returning)
{
	// The flag is a local of the test, so it can still be read after the handler is gone.
	bool destroyed = false;
	auto *const h = new recording_read<1>(space16.get(), &destroyed);
	// 1 + 2 = 3 references: two releases must leave the handler alive with a count of 1, and the
	// third must run the destructor before it returns.
	h->add_references(2);
	h->release_reference();
	h->release_reference();
	EXPECT_FALSE(destroyed);
	EXPECT_EQ(h->get_refcount(), 1u);
	h->release_reference();
	EXPECT_TRUE(destroyed);
}

TEST_F(handler_fixture, the_checker_counts_every_add_and_follows_each_handler_once)
{
	// on the heap: the last release deletes it, as for a real table
	auto &table = *new recording_read<1>(space16.get());
	// On the stack, unlike the table: its initial count of 1 plays the reference held by the
	// table, and it is never released here.
	recording_read<1> inner(space16.get());
	auto *const leaf = space16->unmapped_r();
	// The leaf appears twice, as if it filled two slots, and must be counted for both.
	table.held = { &inner, leaf, leaf };
	inner.held = { leaf };
	leaf->add_references(3);    // the slots: two of the table, one of the inner table

	handler_entry::reflist refs;
	// Adding the table twice plays two outside owners. It has a stored count of 1 at this point,
	// which gives the mismatch expected further down.
	refs.add(&table);
	refs.add(&table);
	refs.add(leaf);             // the space's own reference
	// Following the table adds the inner table once and the leaf twice, and following the inner
	// table adds the leaf once more. With the direct add above, the leaf reaches 1 + 2 + 1 = 4.
	refs.propagate();
	// The table was added twice but followed once. Following it per add would count its slots
	// twice and put the leaf at 6 instead of 4.
	EXPECT_EQ(table.m_enumerated, 1);
	EXPECT_EQ(inner.m_enumerated, 1);
	EXPECT_EQ(refs.counted(&table), 2u);
	EXPECT_EQ(refs.counted(&inner), 1u);
	EXPECT_EQ(refs.counted(leaf), 4u);
	// The size is the number of distinct handlers, not the 2 + 1 + 4 = 7 adds.
	EXPECT_EQ(refs.size(), 3u);
	// the table itself holds 1 but was counted twice
	EXPECT_EQ(refs.mismatches(), 1u);
	// Raises the stored count from 1 to 2, which now equals the counted value.
	table.add_references();
	EXPECT_EQ(refs.mismatches(), 0u);
	refs.check();               // clean: returns

	// Two releases take the table from 2 to 0 and delete it. Its destructor does not touch the
	// held handlers, so the leaf's references are dropped by hand below.
	table.release_reference();
	table.release_reference();
	// Three releases undo the add_references(3) above and leave the space with its own reference.
	leaf->release_reference();
	leaf->release_reference();
	leaf->release_reference();
}

// The body of the death test. It builds its own rig because it runs outside the fixture, and it
// releases nothing, since check() ends the process.
void mismatched_counts()
{
	memory_rig rig{ 8, 16 };
	auto space = rig.space<0>();
	std::array<std::uint8_t, 0x100> block{};
	auto *const h = new handler_entry_read_memory<0, 0>(space.get(), 0, block.data());
	// The base address shows up in the handler's name, so the report reads "memory@1000".
	h->set_address_info(0x1000, 0xff);
	// The initial reference plus 2.
	h->add_references(2);       // stored 3
	handler_entry::reflist refs;
	refs.add(h);
	refs.add(h);                // real 2
	refs.add(space->nop_r());
	refs.add(space->nop_r());   // stored 1, real 2
	refs.propagate();
	refs.check();
}

TEST(handler_checker_death, reports_every_mismatch_then_aborts)
{
	// The threadsafe style starts the test binary afresh for the child process instead of running
	// on in a plain fork.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	const char *const memory_line = "Reference count error on handler \"memory@1000\" stored 3 real 2\\.\n";
	const char *const nop_line = "Reference count error on handler \"nop\" stored 1 real 2\\.\n";
	// Accepts the two lines in either order, so the test does not depend on the order in which the
	// checker walks its handlers. Both must appear, which shows that the first mismatch does not
	// end the report.
	const std::string either_order = std::string("(") + memory_line + ".*" + nop_line + "|" + nop_line + ".*" + memory_line + ")";
	// Passes only if the child process dies and its stderr matches the pattern.
	EXPECT_DEATH(mismatched_counts(), either_order);
}

// ---------------------------------------------------------------------------
// leaves: arithmetic, flags and names

TEST_F(handler_fixture, memory_leaves_subtract_mask_and_shift)
{
	// The five words without an initializer are zero.
	std::array<std::uint16_t, 8> words{ 0x0102, 0x0304, 0x0506 };
	handler_entry_read_memory<1, 0> r(space16.get(), 0, words.data());
	handler_entry_write_memory<1, 0> w(space16.get(), 0, words.data());
	// The base is subtracted first, then the mask applied, then the result shifted down to a unit
	// index. Reader and writer share one block, so a write can be checked through either.
	r.set_address_info(0x200000, 0x7ffff);
	w.set_address_info(0x200000, 0x7ffff);

	// 0x200003 - 0x200000 = 3, and 3 >> 1 = 1, so an odd address gives the same word as the even
	// one below it.
	EXPECT_EQ(r.read(0x200003, 0xffff), 0x0304);
	EXPECT_EQ(r.read(0x200002, 0x00ff), 0x0304);    // the mask is not consulted
	// 0x280004 - 0x200000 = 0x80004; masked with 0x7ffff that is 4, which is word 2.
	EXPECT_EQ(r.read(0x280004, 0xffff), 0x0506);    // beyond the mask: a mirror image

	// Only the bits in the mask change: the high byte comes from 0xabcd and the low byte 0x04
	// stays from 0x0304.
	w.write(0x200002, 0xabcd, 0xff00);
	EXPECT_EQ(words[1], 0xab04);
	// Now the low byte alone is replaced: 0xab04 becomes 0xabef, and the 0x12 of the data is
	// dropped.
	w.write(0x200003, 0x12ef, 0x00ff);
	EXPECT_EQ(words[1], 0xabef);
	// write_flags performs the write as well as reporting the flags, so the word changes here too.
	EXPECT_EQ(w.write_flags(0x200004, 0xbeef, 0xffff), 0);
	EXPECT_EQ(words[2], 0xbeef);

	// The pointer goes to the start of the unit: offset 3 gives word 1, and offset 5 gives word 2.
	EXPECT_EQ(r.get_ptr(0x200003), &words[1]);
	EXPECT_EQ(w.get_ptr(0x200005), &words[2]);
	EXPECT_EQ(r.address_base(), 0x200000u);
	EXPECT_EQ(r.address_mask(), 0x7ffffu);

	std::array<std::uint8_t, 4> bytes{};
	handler_entry_write_memory<0, 0> w8(space8.get(), 0, bytes.data());
	handler_entry_read_memory<0, 0> r8(space8.get(), 0, bytes.data());
	// With 8-bit units there is no shift: the masked offset is the index itself.
	w8.set_address_info(0x10, 0x3);
	r8.set_address_info(0x10, 0x3);
	w8.write(0x11, 0x5a, 0x0f);                      // a byte is always written whole
	EXPECT_EQ(bytes[1], 0x5a);
	// 0x15 - 0x10 = 5, and 5 & 3 = 1, so this is the byte written through 0x11.
	EXPECT_EQ(r8.read(0x15, 0xff), 0x5a);
	EXPECT_EQ(r8.get_ptr(0x13), &bytes[3]);
}

TEST_F(handler_fixture, unmapped_and_nop_read_the_spaces_unmap_value)
{
	// The value is set wider than the units on purpose: reads must cut it to the width, 0xffff to
	// 0xff and 0x1234abcd to 0xabcd.
	space8->set_unmap(0xffff);
	space16->set_unmap(0x1234abcd);
	EXPECT_EQ(space8->unmapped_r()->read(0x77, 0xff), 0xff);
	EXPECT_EQ(space8->nop_r()->read(0x77, 0xff), 0xff);
	EXPECT_EQ(space16->unmapped_r()->read(0x76, 0xffff), 0xabcd);
	EXPECT_EQ(space16->nop_r()->read_flags(0x76, 0xffff), std::make_pair(std::uint16_t(0xabcd), std::uint16_t(0)));
	// Changed after the handlers were built and read from. The next read must give the new value,
	// so a handler may not keep its own copy of it.
	space8->set_unmap(0);
	EXPECT_EQ(space8->unmapped_r()->read(0x77, 0xff), 0);
	// Nothing to compare after these writes; the test only needs them to return without raising.
	space16->unmapped_w()->write(0, 1, 0xffff);
	space16->nop_w()->write(0, 1, 0xffff);
}

TEST_F(handler_fixture, user_flags_are_reported_without_the_kind_bit)
{
	// The user flags fill the low sixteen bits and the kind bit lies above them, so flags() gives
	// 0x10000 | 0x0004. read_flags and write_flags return just the low part.
	handler_entry_read_unmapped<1, 0> ur(space16.get(), 0x0004);
	handler_entry_write_unmapped<1, 0> uw(space16.get(), 0x0004);
	EXPECT_EQ(ur.flags(), 0x10004u);
	EXPECT_TRUE(ur.is_unmapped());
	EXPECT_FALSE(ur.is_dispatch());
	EXPECT_EQ(ur.read_flags(0, 0xffff).second, 0x0004);
	EXPECT_EQ(uw.write_flags(0, 0, 0xffff), 0x0004);

	// A no-op handler has no kind bit. 0x8001 uses the top user bit, which must not be taken for a
	// kind.
	handler_entry_read_nop<0, 0> nr(space8.get(), 0x8001);
	EXPECT_EQ(nr.flags(), 0x8001u);
	EXPECT_FALSE(nr.is_unmapped());
	EXPECT_EQ(nr.read_flags(0, 0xff).second, 0x8001);

	std::array<std::uint16_t, 2> words{ 0x4321 };
	// All sixteen user bits set: they must come back complete, next to the data and not mixed into
	// it.
	handler_entry_read_memory<1, 0> mr(space16.get(), 0xffff, words.data());
	mr.set_address_info(0, 3);
	EXPECT_EQ(mr.read_flags(0, 0xffff), std::make_pair(std::uint16_t(0x4321), std::uint16_t(0xffff)));

	// Pairs a kind bit with the member function that tests for it.
	struct row { std::uint32_t kind; bool (handler_entry::*test)() const noexcept; };
	const row rows[] = {
		{ handler_entry::KIND_UNMAPPED, &handler_entry::is_unmapped },
		{ handler_entry::KIND_DISPATCH, &handler_entry::is_dispatch },
		{ handler_entry::KIND_UNITS, &handler_entry::is_units },
		{ handler_entry::KIND_PASSTHROUGH, &handler_entry::is_passthrough },
		{ handler_entry::KIND_VIEW, &handler_entry::is_view },
	};
	for (const row &r : rows)
	{
		recording_read<1> h(space16.get());
		// the recorder carries KIND_DISPATCH; each test reads its bit alone
		EXPECT_EQ((h.*r.test)(), r.kind == handler_entry::KIND_DISPATCH) << std::hex << r.kind;
	}
	// The five kinds together fill bits 16 to 20, clear of the sixteen user bits.
	EXPECT_EQ(handler_entry::KIND_UNMAPPED | handler_entry::KIND_DISPATCH | handler_entry::KIND_UNITS | handler_entry::KIND_PASSTHROUGH
			| handler_entry::KIND_VIEW, 0x1f0000u);
}

TEST_F(handler_fixture, leaf_names)
{
	std::array<std::uint8_t, 4> block{};
	handler_entry_read_memory<0, 0> mr(space8.get(), 0, block.data());
	// Only the name is asked for, so the byte block behind this 16-bit leaf is never accessed.
	handler_entry_write_memory<1, 0> mw(space16.get(), 0, block.data());
	mr.set_address_info(0x1000, 0xfff);
	mw.set_address_info(0x400000, 0xfff);
	// The name carries the base address in hex without a prefix; the mask does not appear in it.
	EXPECT_EQ(mr.name(), "memory@1000");
	EXPECT_EQ(mw.name(), "memory@400000");
	EXPECT_EQ((handler_entry_read_unmapped<0, 0>(space8.get(), 0).name()), "unmapped");
	EXPECT_EQ((handler_entry_write_unmapped<1, 0>(space16.get(), 0).name()), "unmapped");
	EXPECT_EQ((handler_entry_read_nop<1, 0>(space16.get(), 0).name()), "nop");
	EXPECT_EQ((handler_entry_write_nop<0, 0>(space8.get(), 0).name()), "nop");

	// A delegate leaf takes its name from the text given to the delegate.
	write16o_delegate d(rig.cpu, &devtest::bus_device::write16, "bus_device::write16");
	d.resolve();
	EXPECT_EQ((handler_entry_write_delegate<1, 0, write16o_delegate>(space16.get(), 0, d).name()), "bus_device::write16");
}

TEST_F(handler_fixture, port_leaves_truncate_reads_and_widen_writes)
{
	ioport_port port(":maincpu:IN0");
	// The live digital value is what the reads below return. It has a different byte in each
	// position, so the result shows which part was kept.
	port.live().digital = 0x12345678;
	// Sets all output bits to 1, so that bits a narrower write leaves alone can be recognised
	// later.
	port.write(0xffffffff);

	handler_entry_read_ioport<0, 0> r8(space8.get(), 0x0010, &port);
	handler_entry_read_ioport<1, 0> r16(space16.get(), 0, &port);
	// The low byte of 0x12345678. Neither the mask 0x0f nor the address has any influence on a
	// port read.
	EXPECT_EQ(r8.read(0x1234, 0x0f), 0x78);
	EXPECT_EQ(r8.read_flags(0, 0xff), std::make_pair(std::uint8_t(0x78), std::uint16_t(0x0010)));
	EXPECT_EQ(r16.read(0xffffff, 0xff00), 0x5678);

	// data and mask reach the port zero-extended: the upper half stays
	handler_entry_write_ioport<1, 0> w16(space16.get(), 0x0020, &port);
	// The mask 0xff00 becomes 0x0000ff00, so of 0xffffffff only bits 8 to 15 are replaced, by
	// 0xab.
	w16.write(0x400000, 0xabcd, 0xff00);
	EXPECT_EQ(port.output_value(), 0xffffabffu);
	EXPECT_EQ(w16.write_flags(0, 0x1234, 0xffff), 0x0020);
	EXPECT_EQ(port.output_value(), 0xffff1234u);
	handler_entry_write_ioport<0, 0> w8(space8.get(), 0, &port);
	// The 8-bit write replaces the low byte of 0xffff1234 and nothing else.
	w8.write(7, 0x9a, 0xff);
	EXPECT_EQ(port.output_value(), 0xffff129au);

	EXPECT_EQ(r8.name(), ":maincpu:IN0");
	EXPECT_EQ(w16.name(), ":maincpu:IN0");
	EXPECT_EQ(r8.get_ptr(0), nullptr);
}

// ---------------------------------------------------------------------------
// delegate leaves: the six call shapes

// Records the arguments of whichever function an access reaches.
class probe_device : public devtest::test_device
{
public:
	using test_device::test_device;

	// A shape of 0 means that no function was reached. Arguments a function does not take keep
	// their default, so a row also shows what was not passed. Data and mask have 64 bits to hold
	// either width.
	struct call
	{
		int shape = 0;
		address_space *space = nullptr;
		offs_t offset = 0xdeadbeef;
		std::uint64_t data = 0xdeadbeef;
		std::uint64_t mask = 0xdeadbeef;
		bool operator==(const call &) const = default;
	};
	// The same number as the defaults above, for arguments that the shape does not take.
	static constexpr offs_t NONE = 0xdeadbeef;

	// The result names its shape in both widths: 0xa1b1 stays whole as 16 bits and becomes 0xb1 as
	// 8 bits. The offset is recorded as received, after the handler has turned the bus address
	// into a unit index.
	template <typename T> T r1(address_space &s, offs_t o, T m) { last = { 1, &s, o, NONE, m }; return T(0xa1b1); }
	template <typename T> T r2(address_space &s, offs_t o) { last = { 2, &s, o, NONE, NONE }; return T(0xa2b2); }
	template <typename T> T r3(offs_t o, T m) { last = { 3, nullptr, o, NONE, m }; return T(0xa3b3); }
	template <typename T> T r4(offs_t o) { last = { 4, nullptr, o, NONE, NONE }; return T(0xa4b4); }
	template <typename T> T r5(address_space &s) { last = { 5, &s, NONE, NONE, NONE }; return T(0xa5b5); }
	template <typename T> T r6() { last = { 6, nullptr, NONE, NONE, NONE }; return T(0xa6b6); }
	// The write functions follow the same numbering: the shape says which of space, offset and
	// mask come with the data.
	template <typename T> void w1(address_space &s, offs_t o, T d, T m) { last = { 1, &s, o, d, m }; }
	template <typename T> void w2(address_space &s, offs_t o, T d) { last = { 2, &s, o, d, NONE }; }
	template <typename T> void w3(offs_t o, T d, T m) { last = { 3, nullptr, o, d, m }; }
	template <typename T> void w4(offs_t o, T d) { last = { 4, nullptr, o, d, NONE }; }
	template <typename T> void w5(address_space &s, T d) { last = { 5, &s, NONE, d, NONE }; }
	template <typename T> void w6(T d) { last = { 6, nullptr, NONE, d, NONE }; }

	// Overwritten by each call, so a result must be copied out before the next access.
	call last;
};

std::ostream &operator<<(std::ostream &os, const probe_device::call &c)
{
	return os << "shape " << c.shape << std::hex << " space " << c.space << " offset " << c.offset << " data " << c.data << " mask " << c.mask;
}

struct delegate_fixture : handler_fixture
{
	// The base fixture is built first, so the rig exists by the time the probe is added to its
	// device tree.
	delegate_fixture() : probe(rig.t.add<probe_device>(rig.t.root(), "probe")) { probe.set_machine(rig.machine); }

	// Callers name D, which the arguments cannot tell; F is deduced from the member pointer.
	template <typename D, typename F>
	D bound(F func, const char *name)
	{
		D d(probe, func, name);
		d.resolve();
		return d;
	}

	// One read through a handler of the delegate: result, flags, what the device saw.
	template <int Width, typename D>
	std::tuple<std::uint64_t, std::uint16_t, probe_device::call> read(address_space *space, const D &d, bus_addr_t base, bus_addr_t mask,
			bus_addr_t address, std::uint64_t memmask)
	{
		using uX = typename handler_entry_read<Width, 0>::uX;
		// Built on the heap because it ends with release_reference. The flag 0x0002 is what
		// read_flags must report.
		auto *const h = new handler_entry_read_delegate<Width, 0, D>(space, 0x0002, d);
		h->set_address_info(base, mask);
		probe.last = {};
		const uX plain = h->read(address, uX(memmask));
		const probe_device::call seen = probe.last;
		// Cleared again before the second access. Otherwise a read_flags that never called the
		// device would still match the first record.
		probe.last = {};
		const auto [data, flags] = h->read_flags(address, uX(memmask));
		EXPECT_EQ(probe.last, seen);
		EXPECT_EQ(data, plain);
		h->release_reference();
		return { plain, flags, seen };
	}

	template <int Width, typename D>
	std::pair<std::uint16_t, probe_device::call> write(address_space *space, const D &d, bus_addr_t base, bus_addr_t mask,
			bus_addr_t address, std::uint64_t data, std::uint64_t memmask)
	{
		using uX = typename handler_entry_write<Width, 0>::uX;
		// The write twin of the helper above: both entry points must make the same call, and
		// write_flags must also return 0x0002.
		auto *const h = new handler_entry_write_delegate<Width, 0, D>(space, 0x0002, d);
		h->set_address_info(base, mask);
		probe.last = {};
		h->write(address, uX(data), uX(memmask));
		const probe_device::call seen = probe.last;
		probe.last = {};
		const std::uint16_t flags = h->write_flags(address, uX(data), uX(memmask));
		EXPECT_EQ(probe.last, seen);
		h->release_reference();
		return { flags, seen };
	}

	probe_device &probe;
};

constexpr offs_t NONE = probe_device::NONE;

TEST_F(delegate_fixture, eight_bit_reads_of_every_shape)
{
	address_space *const s = space8.get();
	using P = probe_device;
	using C = P::call;
	// base 0x1000, mask 0xf: 0x1005 and its image 0x1015 are both offset 5
	for (bus_addr_t a : { 0x1005u, 0x1015u })
	{
		// The mask reaches the function as given. The expected 0xb1 is the low byte of 0xa1b1, and
		// 2 is the handler's flag.
		EXPECT_EQ(read<0>(s, bound<read8som_delegate>(&P::r1<std::uint8_t>, "r1"), 0x1000, 0xf, a, 0x0f), std::make_tuple(0xb1, 2, C{ 1, s, 5, NONE, 0x0f }));
		// This shape has no mask parameter, so the record keeps NONE there.
		EXPECT_EQ(read<0>(s, bound<read8so_delegate>(&P::r2<std::uint8_t>, "r2"), 0x1000, 0xf, a, 0xff), std::make_tuple(0xb2, 2, C{ 2, s, 5, NONE, NONE }));
		EXPECT_EQ(read<0>(s, bound<read8om_delegate>(&P::r3<std::uint8_t>, "r3"), 0x1000, 0xf, a, 0xf0), std::make_tuple(0xb3, 2, C{ 3, nullptr, 5, NONE, 0xf0 }));
		EXPECT_EQ(read<0>(s, bound<read8o_delegate>(&P::r4<std::uint8_t>, "r4"), 0x1000, 0xf, a, 0xff), std::make_tuple(0xb4, 2, C{ 4, nullptr, 5, NONE, NONE }));
	}
	// shapes 5 and 6 ignore the address
	for (bus_addr_t a : { 0x1000u, 0x100fu, 0xffffu })
	{
		// Even 0xffff, far outside the masked range, gives the same call, because no offset is
		// passed.
		EXPECT_EQ(read<0>(s, bound<read8s_delegate>(&P::r5<std::uint8_t>, "r5"), 0x1000, 0xf, a, 0xff), std::make_tuple(0xb5, 2, C{ 5, s, NONE, NONE, NONE }));
		EXPECT_EQ(read<0>(s, bound<read8n_delegate>(&P::r6<std::uint8_t>, "r6"), 0x1000, 0xf, a, 0xff), std::make_tuple(0xb6, 2, C{ 6, nullptr, NONE, NONE, NONE }));
	}
}

TEST_F(delegate_fixture, sixteen_bit_reads_of_every_shape)
{
	address_space *const s = space16.get();
	using P = probe_device;
	using C = P::call;
	// base 0x400000, mask 0x1f: 0x400006 and the image 0x500006 are unit 3
	for (bus_addr_t a : { 0x400006u, 0x500006u, 0x400007u })
	{
		// 0x500006 - 0x400000 = 0x100006, masked to 6, and 6 >> 1 = 3. The odd 0x400007 gives 7 >>
		// 1 = 3 as well.
		EXPECT_EQ(read<1>(s, bound<read16som_delegate>(&P::r1<std::uint16_t>, "r1"), 0x400000, 0x1f, a, 0xff00), std::make_tuple(0xa1b1, 2, C{ 1, s, 3, NONE, 0xff00 }));
		EXPECT_EQ(read<1>(s, bound<read16so_delegate>(&P::r2<std::uint16_t>, "r2"), 0x400000, 0x1f, a, 0xffff), std::make_tuple(0xa2b2, 2, C{ 2, s, 3, NONE, NONE }));
		EXPECT_EQ(read<1>(s, bound<read16om_delegate>(&P::r3<std::uint16_t>, "r3"), 0x400000, 0x1f, a, 0x00ff), std::make_tuple(0xa3b3, 2, C{ 3, nullptr, 3, NONE, 0x00ff }));
		EXPECT_EQ(read<1>(s, bound<read16o_delegate>(&P::r4<std::uint16_t>, "r4"), 0x400000, 0x1f, a, 0xffff), std::make_tuple(0xa4b4, 2, C{ 4, nullptr, 3, NONE, NONE }));
	}
	for (bus_addr_t a : { 0x400000u, 0x40001eu })
	{
		EXPECT_EQ(read<1>(s, bound<read16s_delegate>(&P::r5<std::uint16_t>, "r5"), 0x400000, 0x1f, a, 0xffff), std::make_tuple(0xa5b5, 2, C{ 5, s, NONE, NONE, NONE }));
		EXPECT_EQ(read<1>(s, bound<read16n_delegate>(&P::r6<std::uint16_t>, "r6"), 0x400000, 0x1f, a, 0xffff), std::make_tuple(0xa6b6, 2, C{ 6, nullptr, NONE, NONE, NONE }));
	}
}

TEST_F(delegate_fixture, writes_of_every_shape_pass_data_and_mask_as_the_shape_takes_them)
{
	address_space *const s8 = space8.get();
	address_space *const s16 = space16.get();
	using P = probe_device;
	using C = P::call;
	// A braced list is evaluated from left to right, and each helper returns a copy of the record,
	// so the rows can share one probe.
	const std::pair<std::uint16_t, C> rows[] = {
		write<0>(s8, bound<write8som_delegate>(&P::w1<std::uint8_t>, "w1"), 0x1000, 0xf, 0x1015, 0x5a, 0x0f),
		write<0>(s8, bound<write8so_delegate>(&P::w2<std::uint8_t>, "w2"), 0x1000, 0xf, 0x1015, 0x5a, 0x0f),
		write<0>(s8, bound<write8om_delegate>(&P::w3<std::uint8_t>, "w3"), 0x1000, 0xf, 0x1015, 0x5a, 0x0f),
		write<0>(s8, bound<write8o_delegate>(&P::w4<std::uint8_t>, "w4"), 0x1000, 0xf, 0x1015, 0x5a, 0x0f),
		write<0>(s8, bound<write8s_delegate>(&P::w5<std::uint8_t>, "w5"), 0x1000, 0xf, 0x1015, 0x5a, 0x0f),
		write<0>(s8, bound<write8n_delegate>(&P::w6<std::uint8_t>, "w6"), 0x1000, 0xf, 0x1015, 0x5a, 0x0f),
		write<1>(s16, bound<write16som_delegate>(&P::w1<std::uint16_t>, "w1"), 0x400000, 0x1f, 0x500006, 0x12ff, 0x00ff),
		write<1>(s16, bound<write16so_delegate>(&P::w2<std::uint16_t>, "w2"), 0x400000, 0x1f, 0x500006, 0x12ff, 0x00ff),
		write<1>(s16, bound<write16om_delegate>(&P::w3<std::uint16_t>, "w3"), 0x400000, 0x1f, 0x500006, 0x12ff, 0x00ff),
		write<1>(s16, bound<write16o_delegate>(&P::w4<std::uint16_t>, "w4"), 0x400000, 0x1f, 0x500006, 0x12ff, 0x00ff),
		write<1>(s16, bound<write16s_delegate>(&P::w5<std::uint16_t>, "w5"), 0x400000, 0x1f, 0x500006, 0x12ff, 0x00ff),
		write<1>(s16, bound<write16n_delegate>(&P::w6<std::uint16_t>, "w6"), 0x400000, 0x1f, 0x500006, 0x12ff, 0x00ff),
	};
	// In the same order as the rows above. The 16-bit data arrives whole as 0x12ff although the
	// mask covers the low byte alone: combining the two is left to the device.
	const C want[] = {
		{ 1, s8, 5, 0x5a, 0x0f }, { 2, s8, 5, 0x5a, NONE }, { 3, nullptr, 5, 0x5a, 0x0f },
		{ 4, nullptr, 5, 0x5a, NONE }, { 5, s8, NONE, 0x5a, NONE }, { 6, nullptr, NONE, 0x5a, NONE },
		{ 1, s16, 3, 0x12ff, 0x00ff }, { 2, s16, 3, 0x12ff, NONE }, { 3, nullptr, 3, 0x12ff, 0x00ff },
		{ 4, nullptr, 3, 0x12ff, NONE }, { 5, s16, NONE, 0x12ff, NONE }, { 6, nullptr, NONE, 0x12ff, NONE },
	};
	for (std::size_t i = 0; i < std::size(want); i++)
	{
		EXPECT_EQ(rows[i].first, 0x0002) << i;
		EXPECT_EQ(rows[i].second, want[i]) << i;
	}
}

// ---------------------------------------------------------------------------
// delegate leaves: member layouts

class layout_base : public devtest::test_device
{
public:
	using test_device::test_device;
	// The upper digit tells which version ran: 0x1000 here, 0x2000 in the override.
	virtual std::uint16_t vread(offs_t offset) { return std::uint16_t(0x1000 | offset); }
};

class layout_derived : public layout_base
{
public:
	using layout_base::layout_base;
	std::uint16_t vread(offs_t offset) override { return std::uint16_t(0x2000 | offset); }
};

struct second_base
{
	virtual ~second_base() = default;
	// The result of second_read depends on this member, so a call with a wrongly adjusted object
	// pointer would not give the expected value.
	std::uint8_t marker = 0x70;
	std::uint8_t second_read(offs_t offset) { return std::uint8_t(marker + offset); }
	void second_write(offs_t offset, std::uint8_t data) { marker = std::uint8_t(data + offset); }
};

class two_base_device : public devtest::test_device, public second_base
{
public:
	using test_device::test_device;
};

struct padding_base
{
	virtual ~padding_base() = default;
	// Gives the second base some size of its own, apart from the device base in front of it.
	std::uint64_t pad[3] = {};
};

class negative_device : public devtest::test_device, public padding_base
{
public:
	using test_device::test_device;
	std::uint16_t value = 0x4200;
	// Reads a member of the derived class, so it works only if the object pointer has been moved
	// back from the second base to the whole object.
	std::uint16_t own_read(offs_t offset) { return std::uint16_t(value + offset); }
};

TEST_F(handler_fixture, delegates_reach_the_right_object_for_every_member_layout)
{
	// a virtual override reached through the base class's member pointer
	layout_derived &derived = rig.t.add<layout_derived>(rig.t.root(), "derived");
	// The member pointer names the base version, but the call must still go through the virtual
	// table. 0x104 is offset 4, unit 2, so the override gives 0x2002 where the base would give
	// 0x1002.
	read16o_delegate virt(derived, &layout_base::vread, "layout_base::vread");
	virt.resolve();
	handler_entry_read_delegate<1, 0, read16o_delegate> vh(space16.get(), 0, virt);
	vh.set_address_info(0x100, 0xff);
	EXPECT_EQ(vh.read(0x104, 0xffff), 0x2002);

	// a member of the second base of a two-base class
	two_base_device &two = rig.t.add<two_base_device>(rig.t.root(), "two");
	// The cast turns the base's member pointer into one of the derived class, which then carries
	// the step from the whole object to its second base. The delegate has to apply that step.
	read8o_delegate second(two, static_cast<std::uint8_t (two_base_device::*)(offs_t)>(&second_base::second_read), "second_read");
	second.resolve();
	write8o_delegate secondw(two, static_cast<void (two_base_device::*)(offs_t, std::uint8_t)>(&second_base::second_write), "second_write");
	secondw.resolve();
	handler_entry_read_delegate<0, 0, read8o_delegate> sh(space8.get(), 0, second);
	handler_entry_write_delegate<0, 0, write8o_delegate> swh(space8.get(), 0, secondw);
	sh.set_address_info(0x20, 0xf);
	swh.set_address_info(0x20, 0xf);
	// 0x70 + 3.
	EXPECT_EQ(sh.read(0x23, 0xff), 0x73);
	// 0x10 plus offset 1 is stored. The check on the object itself shows that the write went to
	// the real member, and the read after it returns 0x11 + 0.
	swh.write(0x21, 0x10, 0xff);
	EXPECT_EQ(two.marker, 0x11);
	EXPECT_EQ(sh.read(0x20, 0xff), 0x11);

	// a member whose object needs a negative adjustment: the function of the
	// derived class called through a pointer to its second base
	negative_device &neg = rig.t.add<negative_device>(rig.t.root(), "neg");
	// The cast goes the other way, from the derived class to its base, so the step back to the
	// whole object is negative.
	read16o_delegate negd(neg, static_cast<std::uint16_t (padding_base::*)(offs_t)>(&negative_device::own_read), "own_read");
	negd.resolve();
	handler_entry_read_delegate<1, 0, read16o_delegate> nh(space16.get(), 0, negd);
	nh.set_address_info(0, 0xff);
	// Address 0x0a is unit 5, and 0x4200 + 5 = 0x4205.
	EXPECT_EQ(nh.read(0x0a, 0xffff), 0x4205);
	// Changing the object after the delegate was resolved must show in the next read: 0x1100 plus
	// unit 1.
	neg.value = 0x1100;
	EXPECT_EQ(nh.read(0x02, 0xffff), 0x1101);
}

} // namespace handler_entry_test
