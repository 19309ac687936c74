// The dispatch tables on the player's access path: a read through a 32-bit
// root slot holding a leaf, through a 16 KB sub-table, through a units
// handler or a tap, and through a view table's selected variant; switching a
// view, in its tables and through the view itself; and the cost of building
// a root pair, of the first install, of a narrow install over whole edge
// slots and of a view's first new variant.
#include "emu/memory/memory_space_fixture.h"

#include "emu/memory/aspace.h"
#include "emu/memory/hed.h"
#include "emu/memory/hem.h"
#include "emu/memory/het.h"
#include "emu/memory/heu.h"
#include "emu/memory/mud.h"
#include "emu/memory/mview.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using root_r = handler_entry_read_dispatch<32, 1, 0>;
using root_w = handler_entry_write_dispatch<32, 1, 0>;

// Keeps the optimiser from seeing through the slot array.
template <typename T>
T *opaque(T *p)
{
	asm volatile("" : "+r"(p));
	return p;
}

struct dispatch_rig
{
	kiro_test::memory_rig rig{ 16, 32 };
	std::unique_ptr<kiro_test::memory_test_space<1>> space = rig.space<1>();
	root_r *root = new root_r(space.get(), { 0, 0xffffffff }, nullptr);
	std::array<std::uint16_t, 0x4000> block{};

	~dispatch_rig()
	{
		if (root)
			root->release_reference();
	}

	void install_memory(bus_addr_t start, bus_addr_t end)
	{
		auto *const h = new handler_entry_read_memory<1, 0>(space.get(), 0, block.data());
		h->set_address_info(start, end - start);
		root->populate_nomirror(start, end, start, end, h);
	}
};

// Reads walk 4 KB from base, as the space's own accessors index the array.
void run_reads(benchmark::State &state, dispatch_rig &rig, bus_addr_t base)
{
	const auto *const *const array = opaque(rig.root->get_dispatch());
	bus_addr_t offset = 0;
	for (auto _ : state)
	{
		const bus_addr_t address = base + offset;
		benchmark::DoNotOptimize(array[address >> 14]->read(address, 0xffff));
		offset = (offset + 2) & 0xfff;
	}
}

void BM_read_root_leaf(benchmark::State &state)
{
	dispatch_rig rig;
	rig.install_memory(0x200000, 0x27ffff);
	run_reads(state, rig, 0x200000);
}
BENCHMARK(BM_read_root_leaf);

void BM_read_subtable(benchmark::State &state)
{
	dispatch_rig rig;
	rig.install_memory(0x300000, 0x303bff); // slot 0xc0 splits at 0x303c00
	run_reads(state, rig, 0x300000);
}
BENCHMARK(BM_read_subtable);

void BM_read_units(benchmark::State &state)
{
	dispatch_rig rig;
	// The timekeeper's shape: an 8-bit block on the high lane of 0x320000-0x323fff.
	memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, nullptr, 0x320000, 0x323fff, 0x3fff, 0xff00, 0);
	auto *const narrow = new handler_entry_read_memory<0, 0>(rig.space.get(), 0, rig.block.data());
	narrow->set_address_info(descriptor.get_handler_start(), descriptor.get_handler_mask());
	descriptor.set_subunit_handler(narrow);
	std::vector<handler_entry_read<1, 0>::mapping> mappings;
	rig.root->populate_mismatched_nomirror(0x320000, 0x323fff, 0x320000, 0x323fff, descriptor, 3, mappings);
	narrow->release_reference();
	run_reads(state, rig, 0x320000);
}
BENCHMARK(BM_read_units);

void BM_read_tap(benchmark::State &state)
{
	dispatch_rig rig;
	rig.install_memory(0x200000, 0x27ffff);
	memory_passthrough_handler owner(*rig.space);
	auto *const model = new handler_entry_read_tap<1, 0>(rig.space.get(), owner, "t",
			[](bus_addr_t, std::uint16_t &data, std::uint16_t) { data ^= 1; });
	std::vector<handler_entry_read<1, 0>::mapping> mappings;
	rig.root->populate_passthrough_nomirror(0x200000, 0x27ffff, 0x200000, 0x27ffff, model, mappings);
	model->release_reference();
	run_reads(state, rig, 0x200000);
}
BENCHMARK(BM_read_tap);

// A view over 64 KB whose first entry holds its own memory, selected.
struct view_rig : dispatch_rig
{
	using view_r = handler_entry_read_dispatch<16, 1, 0>;

	memory_view view{ rig.cpu, "view" };
	view_r *table;
	std::array<std::uint16_t, 0x4000> other{};

	view_rig()
	{
		install_memory(0x200000, 0x27ffff);
		view.m_window_start = 0x200000;
		view.m_window_end = 0x20ffff;
		view.m_id_of_slot[0] = 0;
		table = new view_r(space.get(), view);
		view.m_handler_read = table;
		table->add_references(1);
		root->populate_nomirror(0x200000, 0x20ffff, 0x200000, 0x20ffff, table);
		table->select_u(0);
		auto *const h = new handler_entry_read_memory<1, 0>(space.get(), 0, other.data());
		h->set_address_info(0x200000, 0x7fff);
		table->populate_nomirror(0x200000, 0x20ffff, 0x200000, 0x20ffff, h);
		table->select_a(0);
	}
	// the root goes first, while the view still holds its table
	~view_rig() { root->release_reference(); root = nullptr; }
};

void BM_read_view(benchmark::State &state)
{
	view_rig rig;
	run_reads(state, rig, 0x200000);
}
BENCHMARK(BM_read_view);

// What a memory view's selection does to one table: two stores.
void BM_select_a(benchmark::State &state)
{
	view_rig rig;
	handler_entry *const table = opaque<handler_entry>(rig.table);
	int id = 0;
	for (auto _ : state)
	{
		table->select_a(id);
		id = -1 - id;
	}
	benchmark::DoNotOptimize(rig.table->get_dispatch());
}
BENCHMARK(BM_select_a);

// A view installed in a real space with one change notifier: what device
// code pays to switch it.
struct installed_view_rig
{
	kiro_test::memory_rig rig{ 16, 32 };
	address_space_specific<1, 1, 0, ENDIANNESS_BIG> space{ rig.machine.memory(), rig.cpu, 0, 32 };
	memory_view view{ rig.cpu, "bench" };
	int notes = 0;

	installed_view_rig()
	{
		space.install_view(0x200000, 0x20ffff, 0, view);
		view[0];
		view[1];
		space.add_change_notifier([this] (read_or_write) { notes++; });
	}
};

void BM_view_select(benchmark::State &state)
{
	installed_view_rig rig;
	int slot = 0;
	for (auto _ : state)
	{
		rig.view.select(slot);
		slot ^= 1;
	}
	benchmark::DoNotOptimize(rig.notes);
}
BENCHMARK(BM_view_select);

void BM_view_disable(benchmark::State &state)
{
	installed_view_rig rig;
	for (auto _ : state)
		rig.view.disable();
	benchmark::DoNotOptimize(rig.notes);
}
BENCHMARK(BM_view_disable);

// A word read through a selected variant whose units handler splits it
// into two byte delegates, one per lane.
void BM_read_view_byte_delegates(benchmark::State &state)
{
	installed_view_rig rig;
	read8o_delegate high(rig.rig.cpu);
	high.set([] (offs_t offset) { return std::uint8_t(offset); }, "high");
	read8o_delegate low(rig.rig.cpu);
	low.set([] (offs_t offset) { return std::uint8_t(~offset); }, "low");
	rig.view[0].install_read_handler(0x200000, 0x20ffff, 0, 0, 0, high, 0xff00);
	rig.view[0].install_read_handler(0x200000, 0x20ffff, 0, 0, 0, low, 0x00ff);
	rig.view.select(0);
	// as the space's own accessors index the root array
	const auto *const *const array = opaque(rig.space.root_read()->get_dispatch());
	bus_addr_t offset = 0;
	for (auto _ : state)
	{
		const bus_addr_t address = 0x200000 + offset;
		benchmark::DoNotOptimize(array[address >> 14]->read(address, 0xffff));
		offset = (offset + 2) & 0xfff;
	}
}
BENCHMARK(BM_read_view_byte_delegates);

void BM_build_root_pair(benchmark::State &state)
{
	kiro_test::memory_rig rig{ 16, 32 };
	auto space = rig.space<1>();
	for (auto _ : state)
	{
		auto *const r = new root_r(space.get(), { 0, 0xffffffff }, nullptr);
		auto *const w = new root_w(space.get(), { 0, 0xffffffff }, nullptr);
		benchmark::DoNotOptimize(r->get_dispatch());
		benchmark::DoNotOptimize(w->get_dispatch());
		r->release_reference();
		w->release_reference();
	}
}
BENCHMARK(BM_build_root_pair)->Unit(benchmark::kMillisecond);

// Into a fresh root every slot records the whole space, so the cuts walk
// all 262,143 other slots.
void BM_first_install(benchmark::State &state)
{
	kiro_test::memory_rig rig{ 16, 32 };
	auto space = rig.space<1>();
	std::array<std::uint16_t, 0x100> block{};
	for (auto _ : state)
	{
		state.PauseTiming();
		auto *const r = new root_r(space.get(), { 0, 0xffffffff }, nullptr);
		auto *const h = new handler_entry_read_memory<1, 0>(space.get(), 0, block.data());
		h->set_address_info(0x400000, 0x7ffff);
		state.ResumeTiming();
		r->populate_nomirror(0x400000, 0x47ffff, 0x400000, 0x47ffff, h);
		state.PauseTiming();
		r->release_reference();
		state.ResumeTiming();
	}
}
BENCHMARK(BM_first_install)->Unit(benchmark::kMillisecond);

// A byte device from an odd to an even address over a whole 16 KB slot of a
// fresh root: two sub-tables for the edge slots, the cuts across the rest.
void BM_narrow_install_edge_slots(benchmark::State &state)
{
	kiro_test::memory_rig rig{ 16, 32 };
	auto space = rig.space<1>();
	std::array<std::uint8_t, 0x4000> block{};
	auto *const narrow = new handler_entry_read_memory<0, 0>(space.get(), 0, block.data());
	const memory_units_descriptor<1, 0> descriptor(0, ENDIANNESS_BIG, narrow, 0x4001, 0x8000, 0xffffffff, 0xffff, 0);
	narrow->set_address_info(descriptor.get_handler_start(), descriptor.get_handler_mask());
	for (auto _ : state)
	{
		state.PauseTiming();
		auto *const r = new root_r(space.get(), { 0, 0xffffffff }, nullptr);
		state.ResumeTiming();
		r->populate_mismatched(0x4001, 0x8000, 0, descriptor);
		state.PauseTiming();
		benchmark::DoNotOptimize(r->get_dispatch());
		r->release_reference();
		state.ResumeTiming();
	}
	narrow->release_reference();
}
BENCHMARK(BM_narrow_install_edge_slots)->Unit(benchmark::kMillisecond);

// The first update selection of a variant on a 32-bit view table: one copy
// of each of the 262,144 base slots.
void BM_select_u_new_variant(benchmark::State &state)
{
	kiro_test::memory_rig rig{ 16, 32 };
	auto space = rig.space<1>();
	memory_view view{ rig.cpu, "view" };
	view.m_window_start = 0;
	view.m_window_end = 0xffffffff;
	view.m_id_of_slot[0] = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		auto *const table = new root_r(space.get(), view);
		state.ResumeTiming();
		table->select_u(0);
		state.PauseTiming();
		benchmark::DoNotOptimize(table->update_handlers());
		table->release_reference();
		state.ResumeTiming();
	}
}
BENCHMARK(BM_select_u_new_variant)->Unit(benchmark::kMillisecond);

} // anonymous namespace

BENCHMARK_MAIN();
