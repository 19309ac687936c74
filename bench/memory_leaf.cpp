// The leaves every emulated access ends in: a virtual read or write of a
// 16-bit memory handler, a bank handler and a device function that takes
// (offset, mask).
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/memory/hedp.h"
#include "emu/memory/hem.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

// Times one virtual call per loop pass into six handlers: a read and a write for a plain memory
// block, a bank and a delegate bound to a device. Each benchmark builds a rig that owns the
// configuration, block and bank, allocates a handler on it, gives that handler its address window
// through placed and passes it to run_reads or run_writes. Those loops release the handler when
// they finish, while the rig on the caller's stack is still alive.
class leaf_device : public device_t
{
public:
	leaf_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// Both device functions ignore their arguments and do no work, so the delegate benchmarks time
	// the route to the device rather than the device.
	std::uint16_t empty_r(offs_t, std::uint16_t) { return 0; }
	void empty_w(offs_t, std::uint16_t, std::uint16_t) {}

protected:
	void device_start() override {}
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(LEAF_DEVICE, leaf_device, "leaf_device", "Memory Leaf Benchmark Device")

namespace {

// Defined outside the class because it names LEAF_DEVICE, which exists only after the macro above.
leaf_device::leaf_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, LEAF_DEVICE, tag, owner, clock)
{
}

struct leaf_rig
{
	// The unchecked cast holds because driver names LEAF_DEVICE as the root type. config needs
	// driver and options, and device needs config, so their declaration order must stay.
	leaf_rig() : config(driver, options), device(static_cast<leaf_device &>(config.root_device())) {}

	game_driver driver{ LEAF_DEVICE, "0", "1991", "Leaf", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "leaf" };
	emu_options options;
	machine_config config;
	leaf_device &device;
	// 0x800 words are 0x1000 bytes, exactly the window that MASK covers.
	std::array<std::uint16_t, 0x800> block{};
	memory_bank bank{ ":bank" };
};

constexpr bus_addr_t BASE = 0x200000;
constexpr bus_addr_t MASK = 0xfff;

// Accesses walk a 4 KiB window so the address changes every time.
// Hides the handler's dynamic type from the optimiser: calls stay virtual.
template <typename T>
T *opaque(T *p)
{
	// Emits no instruction, but lists p as input and output, so the compiler must assume a
	// different pointer may come back.
	asm volatile("" : "+r"(p));
	return p;
}

void run_reads(benchmark::State &state, handler_entry_read<1, 0> *h)
{
	h = opaque(h);
	bus_addr_t offset = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(h->read(BASE + offset, 0xffff));
		// Steps one 16-bit word and wraps: 0xffe + 2 is 0x1000, which masks to 0.
		offset = (offset + 2) & MASK;
	}
	h->release_reference();
}

void run_writes(benchmark::State &state, handler_entry_write<1, 0> *h)
{
	h = opaque(h);
	bus_addr_t offset = 0;
	std::uint16_t data = 0;
	for (auto _ : state)
	{
		h->write(BASE + offset, data++, 0xffff);
		offset = (offset + 2) & MASK;
	}
	// Makes the compiler treat memory as observed, so the stores count as used.
	benchmark::ClobberMemory();
	h->release_reference();
}

template <typename H>
H *placed(H *h)
{
	h->set_address_info(BASE, MASK);
	return h;
}

void BM_memory_read(benchmark::State &state)
{
	leaf_rig rig;
	run_reads(state, placed(new handler_entry_read_memory<1, 0>(nullptr, 0, rig.block.data())));
}
BENCHMARK(BM_memory_read);

void BM_memory_write(benchmark::State &state)
{
	leaf_rig rig;
	run_writes(state, placed(new handler_entry_write_memory<1, 0>(nullptr, 0, rig.block.data())));
}
BENCHMARK(BM_memory_write);

void BM_bank_read(benchmark::State &state)
{
	leaf_rig rig;
	// The entry points at the same kind of block as the plain memory benchmarks use, so the
	// results differ by the bank's indirection.
	rig.bank.configure_entry(0, rig.block.data());
	run_reads(state, placed(new handler_entry_read_memory_bank<1, 0>(nullptr, 0, rig.bank)));
}
BENCHMARK(BM_bank_read);

void BM_bank_write(benchmark::State &state)
{
	leaf_rig rig;
	rig.bank.configure_entry(0, rig.block.data());
	run_writes(state, placed(new handler_entry_write_memory_bank<1, 0>(nullptr, 0, rig.bank)));
}
BENCHMARK(BM_bank_write);

void BM_delegate_read(benchmark::State &state)
{
	leaf_rig rig;
	read16om_delegate d(rig.device, &leaf_device::empty_r, "empty_r");
	d.resolve();
	run_reads(state, placed(new handler_entry_read_delegate<1, 0, read16om_delegate>(nullptr, 0, d)));
}
BENCHMARK(BM_delegate_read);

void BM_delegate_write(benchmark::State &state)
{
	leaf_rig rig;
	write16om_delegate d(rig.device, &leaf_device::empty_w, "empty_w");
	d.resolve();
	run_writes(state, placed(new handler_entry_write_delegate<1, 0, write16om_delegate>(nullptr, 0, d)));
}
BENCHMARK(BM_delegate_write);

} // anonymous namespace

BENCHMARK_MAIN();
