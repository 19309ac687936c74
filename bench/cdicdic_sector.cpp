// One CDIC sector tick (1/75 s of a parked machine) for each kind of sector:
// a mode-1 delivery, a scrambled sector, a 4-bit stereo XA sector at
// 37.8 kHz (decode, mix, append) and a CD-DA sector. Real time allows
// 13,333 us per tick.
#include "support/cdic_board.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t FRAMES = 600;

std::vector<std::uint8_t> xa_sector(std::uint32_t lba)
{
	std::vector<std::uint8_t> s = cditest::raw_sector(lba, 2, 0, 0, 0x64, 0x01);
	for (std::uint32_t g = 0; g < 18; g++)
		for (int p = 0; p < 16; p++)
			s[24 + 128 * g + p] = std::uint8_t((p * 0x13) & 0x3f);
	return s;
}

enum kind { MODE1, SCRAMBLED, XA, CDDA };

void run_ticks(benchmark::State &state, kind k)
{
	cditest::cdic_rig rig;
	const std::vector<std::uint8_t> scramble = cditest::scrambler();
	std::vector<std::uint8_t> data;
	for (std::uint32_t l = 0; l < FRAMES; l++)
	{
		std::vector<std::uint8_t> s;
		switch (k)
		{
		case MODE1: s = cditest::raw_sector(l, 1); break;
		case SCRAMBLED:
			s = cditest::raw_sector(l, 2, 0, 0, 0x08);
			for (std::size_t i = 0; i < s.size(); i++)
				s[i] ^= scramble[i];
			break;
		case XA: s = xa_sector(l); break;
		case CDDA: s.assign(2352, std::uint8_t(l)); break;
		}
		data.insert(data.end(), s.begin(), s.end());
	}
	if (!rig.mount(data, k == CDDA ? "AUDIO" : "MODE2/2352"))
	{
		state.SkipWithError("disc not mounted");
		return;
	}
	cdicdic_device &cdic = rig.cdic();
	const std::uint16_t command = k == XA ? 0x2a : k == CDDA ? 0x28 : 0x29;
	auto start = [&] {
		cdic.regs_w(0x001, 0x0002);
		cdic.regs_w(0x002, 0x0000);
		cdic.regs_w(0x000, command);
		cdic.regs_w(0x1ff, 0xc000);
		rig.ticks(6);
	};
	start();
	std::uint32_t read = 0;
	for (auto _ : state)
	{
		rig.ticks(1);
		// keep the rings from filling, so every sample is appended
		for (int n = 1; n <= 2; n++)
			rig.dac(n).m_bufout = rig.dac(n).m_bufin;
		if (++read == FRAMES - 1)
		{
			state.PauseTiming();
			start();
			read = 0;
			state.ResumeTiming();
		}
	}
	state.SetItemsProcessed(std::int64_t(state.iterations()));
}

void BM_Mode1Delivery(benchmark::State &state) { run_ticks(state, MODE1); }
void BM_ScrambledSector(benchmark::State &state) { run_ticks(state, SCRAMBLED); }
void BM_XaStereo4Bit(benchmark::State &state) { run_ticks(state, XA); }
void BM_CddaSector(benchmark::State &state) { run_ticks(state, CDDA); }

} // anonymous namespace

BENCHMARK(BM_Mode1Delivery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrambledSector)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XaStereo4Bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CddaSector)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
