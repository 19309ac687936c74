// One CDIC sector tick (1/75 s of a parked machine) for each kind of sector:
// a mode-1 delivery, a scrambled sector, a 4-bit stereo XA sector at
// 37.8 kHz (decode, mix, append) and a CD-DA sector. Real time allows
// 13,333 us per tick.
#include "support/cdic_board.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t FRAMES = 600;

std::uint8_t bcd(std::uint32_t v) { return std::uint8_t((v / 10) << 4 | (v % 10)); }

std::vector<std::uint8_t> raw_sector(std::uint32_t lba, std::uint8_t mode, std::uint8_t submode, std::uint8_t coding)
{
	std::vector<std::uint8_t> s(2352);
	std::fill(s.begin() + 1, s.begin() + 11, 0xff);
	const std::uint32_t t = lba + 150;
	s[12] = bcd(t / 4500);
	s[13] = bcd((t / 75) % 60);
	s[14] = bcd(t % 75);
	s[15] = mode;
	for (std::uint32_t i = 16; i < 2352; i++)
		s[i] = std::uint8_t(lba * 7 + i * 13);
	const std::uint8_t sub[4] = { 0, 0, submode, coding };
	std::memcpy(&s[16], sub, 4);
	std::memcpy(&s[20], sub, 4);
	if (coding == 0x01)
		for (std::uint32_t g = 0; g < 18; g++)
			for (int p = 0; p < 16; p++)
				s[24 + 128 * g + p] = std::uint8_t((p * 0x13) & 0x3f);
	return s;
}

// The ECMA-130 sequence, applied to bytes 12-2351.
void scramble(std::vector<std::uint8_t> &s)
{
	std::uint16_t reg = 1;
	for (std::uint32_t i = 12; i < 2352; i++)
	{
		std::uint8_t byte = 0;
		for (int bit = 0; bit < 8; bit++)
		{
			byte |= std::uint8_t((reg & 1) << bit);
			reg = std::uint16_t((reg >> 1) | (((reg ^ (reg >> 1)) & 1) << 14));
		}
		s[i] ^= byte;
	}
}

enum kind { MODE1, SCRAMBLED, XA, CDDA };

void run_ticks(benchmark::State &state, kind k)
{
	cditest::cdic_rig rig;
	std::vector<std::uint8_t> data;
	for (std::uint32_t l = 0; l < FRAMES; l++)
	{
		std::vector<std::uint8_t> s;
		switch (k)
		{
		case MODE1: s = raw_sector(l, 1, 0, 0); break;
		case SCRAMBLED: s = raw_sector(l, 2, 0x08, 0); scramble(s); break;
		case XA: s = raw_sector(l, 2, 0x64, 0x01); break;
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
