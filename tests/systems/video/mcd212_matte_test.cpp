// The matte units' flag and weight arrays, built a span at a time, against
// a plain build that walks every column: random entries whose columns meet,
// repeat, fall out of order, lie past the line's end or come after an end
// op, with one unit and two, on both line widths.
#include "mcd212_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

using vdsctest::load;
using vdsctest::Mcd212;

namespace {

struct arrays
{
	std::uint8_t weight[2][768] = {};
	std::uint8_t flag[2][768] = {};
};

// each column in turn: each unit's next entry applies when it names the
// column, unit 0 first
arrays reference(const std::uint32_t (&entries)[8], bool two_units, std::uint8_t w0, std::uint8_t w1, int width)
{
	arrays a;
	const int end[2] = { two_units ? 4 : 8, 8 };
	int index[2] = { 0, 4 };
	std::uint8_t weight[2] = { w0, w1 }, flag[2] = { 0, 0 };
	for (int x = 0; x < width; x++)
	{
		for (int u = 0; u < (two_units ? 2 : 1); u++)
		{
			if (index[u] >= end[u] || int(entries[index[u]] & 0x3ff) != x)
				continue;
			const std::uint32_t e = entries[index[u]++];
			const std::uint32_t op = (e >> 20) & 15;
			const int p = (e >> 21) & 1, f = two_units ? u : int((e >> 16) & 1);
			if (op == 0)
				index[u] = end[u];
			if (op == 4 || op == 6 || op >= 12)
				weight[p] = std::uint8_t((e >> 10) & 0x3f);
			if (op == 8 || op == 9 || op >= 12)
				flag[f] = op & 1;
		}
		for (int n = 0; n < 2; n++)
		{
			a.weight[n][x] = weight[n];
			a.flag[n][x] = flag[n];
		}
	}
	return a;
}

TEST_F(Mcd212, MatteArraysMatchAColumnByColumnBuild)
{
	start();
	std::mt19937 rng(613);
	// columns that meet, repeat and run past both widths
	const int columns[] = { 0, 1, 2, 3, 100, 101, 101, 102, 300, 719, 720, 766, 767, 768, 1023 };
	const int ops[] = { 0, 1, 4, 6, 8, 9, 12, 13, 14, 15 };
	for (int round = 0; round < 150; round++)
	{
		std::uint32_t entries[8];
		std::vector<int> chosen;
		for (int i = 0; i < 8; i++)
			chosen.push_back(columns[rng() % std::size(columns)]);
		// mostly in column order, as lists give them; sometimes not
		if (round % 4 != 0)
		{
			std::sort(chosen.begin(), chosen.begin() + 4);
			std::sort(chosen.begin() + 4, chosen.end());
		}
		for (int i = 0; i < 8; i++)
			entries[i] = std::uint32_t(chosen[std::size_t(i)]) | (std::uint32_t(rng() % 64) << 10) | ((rng() & 1) << 16)
					| (std::uint32_t(ops[rng() % std::size(ops)]) << 20);
		const bool two_units = rng() & 1;
		const bool wide = rng() & 1;
		const std::uint8_t w0 = std::uint8_t(rng() % 64), w1 = std::uint8_t(rng() % 64);
		// plane 1's weight comes from channel 2's list
		poke_list(1, 0x400, { load(0xdc, w1), 0 });
		std::vector<std::uint32_t> list { load(0xc0, two_units ? 1u << 19 : 0), load(0xdb, w0) };
		for (int i = 0; i < 8; i++)
			list.push_back(load(std::uint8_t(0xd0 + i), entries[i]));
		list.push_back(0);
		poke_list(0, 0x400, list);
		write_reg(0x12, wide ? 0x4200 : 0x0200);
		write_reg(0x02, 0x0200);
		next_frame();
		run_to(1);
		const int width = wide ? 768 : 720;
		const arrays want = reference(entries, two_units, w0, w1, width);
		for (int n = 0; n < 2; n++)
			for (int x = 0; x < width; x++)
			{
				ASSERT_EQ(vdsc().weight_factor(n, x), want.weight[n][x]) << "round " << round << ", weight " << n << ", column " << x;
				ASSERT_EQ(vdsc().matte_flag(n, x), want.flag[n][x] != 0) << "round " << round << ", flag " << n << ", column " << x;
			}
	}
}

} // anonymous namespace
