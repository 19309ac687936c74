// The 68070 core's memory path on a flat 16-bit bus: a prefetch-hit
// instruction word, a data word read and a data word write.
#include "devices/cpu/m68k/m68k_test_machine.h" // from tests/

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Times single calls into a 68070 core whose two buses are the same 64 KB byte array. The core
// reaches that array through function pointers and an object pointer, which the callbacks cast
// back. Each benchmark builds its own core, so no register or memory state passes between them,
// and its loop calls the core's access methods directly.
struct flat_bus
{
	std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(0x10000);

	static std::uint16_t read(void *object, std::uint32_t address, std::uint16_t)
	{
		auto &b = *static_cast<flat_bus *>(object);
		// Wraps the address into the array and clears bit 0, so address + 1 stays in range:
		// 0x12345 becomes 0x2344.
		address &= 0xfffe;
		return std::uint16_t((b.ram[address] << 8) | b.ram[address + 1]);
	}
	static void write(void *object, std::uint32_t address, std::uint16_t data, std::uint16_t mem_mask)
	{
		auto &b = *static_cast<flat_bus *>(object);
		address &= 0xfffe;
		if (mem_mask & 0xff00)
			b.ram[address] = std::uint8_t(data >> 8);
		if (mem_mask & 0x00ff)
			b.ram[address + 1] = std::uint8_t(data);
	}
	static bool window(void *object, std::uint32_t address, m68k_fetch_window &w)
	{
		auto &b = *static_cast<flat_bus *>(object);
		// No wrapping here: an address of 0x10000 or more gets no window.
		if (address >= b.ram.size())
			return false;
		w.start = 0;
		w.size = std::uint32_t(b.ram.size());
		w.base = b.ram.data();
		return true;
	}
};

struct core
{
	// Declared before the host, so it is destroyed after the core that was given its address.
	flat_bus bus;
	m68ktest::host h;
	scc68070_base_device &cpu = h.cpu;
	core()
	{
		const m68k_bus16 b{ &bus, &flat_bus::read, &flat_bus::write, &flat_bus::window, 0xffffffff };
		cpu.configure_buses(b, b);
		h.start();
		cpu.reset();
	}
};

void BM_ReadImm16PrefetchHit(benchmark::State &state)
{
	core c;
	c.cpu.m_pc = 0x400;
	c.cpu.m_pref_addr = 0x400;
	for (auto _ : state)
	{
		// Stay inside the window: every call is a hit plus one look-ahead.
		if (c.cpu.m_pc >= 0xf000)
		{
			c.cpu.m_pc = 0x400;
			c.cpu.m_pref_addr = 0x400;
		}
		benchmark::DoNotOptimize(c.cpu.m68ki_read_imm_16());
	}
}
BENCHMARK(BM_ReadImm16PrefetchHit);

void BM_DataWordRead(benchmark::State &state)
{
	core c;
	std::uint32_t a = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(c.cpu.mem_read16(a));
		// 0xfffe + 2 wraps to 0, so the address stays even and inside the array.
		a = (a + 2) & 0xfffe;
	}
}
BENCHMARK(BM_DataWordRead);

void BM_DataWordWrite(benchmark::State &state)
{
	core c;
	std::uint32_t a = 0;
	for (auto _ : state)
	{
		c.cpu.mem_write16(a, a);
		a = (a + 2) & 0xfffe;
	}
	benchmark::DoNotOptimize(c.bus.ram.data());
}
BENCHMARK(BM_DataWordWrite);

} // namespace

BENCHMARK_MAIN();
