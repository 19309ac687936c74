// 10,000 catalogue lookups, with and without a context.
#include "util/language.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A little-endian catalogue of count pairs "message N" -> "bericht N".
std::vector<std::uint8_t> make_catalogue(std::uint32_t count)
{
	// The pair with the empty message takes a table entry too, so n is count + 1.
	std::vector<std::pair<std::string, std::string>> pairs{ { "", "header" } };
	for (std::uint32_t i = 0; i < count; ++i)
		pairs.emplace_back("message " + std::to_string(i), "bericht " + std::to_string(i));
	std::uint32_t const n = std::uint32_t(pairs.size());
	// A 28-byte header, then two tables of n entries with 8 bytes each, originals first. The
	// strings are appended behind them.
	std::vector<std::uint8_t> out(28 + 16 * n);
	// Indexes out afresh at each call, because appending strings may move its buffer.
	auto put = [&out] (std::size_t at, std::uint32_t v) { std::memcpy(&out[at], &v, 4); };
	put(0, 0x950412de);
	put(8, n);
	put(12, 28);
	put(16, 28 + 8 * n);
	for (std::uint32_t i = 0; i < n; ++i)
	{
		for (int side = 0; side < 2; ++side)
		{
			std::string const &s = side ? pairs[i].second : pairs[i].first;
			// With n = 2001, the second table starts at 28 + 16008 = 16036, the offset stored at
			// byte 16.
			std::size_t const entry = 28 + 8 * n * side + 8 * i;
			put(entry, std::uint32_t(s.size()));
			// Must be read before the string is appended: the current size is where it will start.
			// The stored length leaves out the closing zero.
			put(entry + 4, std::uint32_t(out.size()));
			out.insert(out.end(), s.begin(), s.end());
			out.push_back(0);
		}
	}
	return out;
}

void BM_Lookups(benchmark::State &state)
{
	auto const data = make_catalogue(2000);
	util::load_translation(data.data(), data.size());
	std::vector<std::string> keys;
	// 7 and 4000 share no factor, so all 4000 numbers come up, in a scattered order.
	for (int i = 0; i < 10000; ++i)
		keys.push_back("message " + std::to_string((i * 7) % 4000));   // half are missing
	for (auto _ : state)
	{
		for (auto const &k : keys)
			benchmark::DoNotOptimize(util::lang_translate(std::string_view(k)));
	}
	state.SetItemsProcessed(state.iterations() * keys.size());
	util::unload_translation();
}

void BM_ContextLookups(benchmark::State &state)
{
	auto const data = make_catalogue(2000);
	util::load_translation(data.data(), data.size());
	for (auto _ : state)
	{
		// The catalogue holds no contexts, so this pair is not in it.
		for (int i = 0; i < 10000; ++i)
			benchmark::DoNotOptimize(util::lang_translate("menu", "message 12"));
	}
	state.SetItemsProcessed(state.iterations() * 10000);
	util::unload_translation();
}

} // anonymous namespace

BENCHMARK(BM_Lookups);
BENCHMARK(BM_ContextLookups);
BENCHMARK_MAIN();
