// The host boundary's per-frame work: reading the host's input into the
// cells with and without button masks, and saving and restoring the host
// state blob of a started cdimono1.
#include "host/plugin/host_globals.h"
#include "host/plugin/input_retro.h"
#include "host/plugin/state_blob.h"

#include "systems/drivers/cdi_rig.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Input polling is timed against a stub host callback installed through the plug-in's globals, and
// state saving and restoring against one real machine shared by both state benchmarks. The polling
// pair differs only in the bitmask flag. The state pair sizes its buffer from the machine's blocks
// before the loop, so allocation is not timed.
std::int16_t quiet_host(unsigned, unsigned, unsigned, unsigned id)
{
	// one button held, sticks at rest
	return id == 8 ? 1 : 0;
}

void poll_frames(benchmark::State &state, bool bitmasks)
{
	input_state_cb = &quiet_host;
	vazaziza_supports_bitmasks = bitmasks;
	for (auto _ : state)
	{
		poll_inputs(nullptr);
		benchmark::ClobberMemory();
	}
	// The globals are put back so that the next benchmark in the process does not inherit this
	// callback or flag.
	input_state_cb = nullptr;
	vazaziza_supports_bitmasks = false;
}

void BM_poll_inputs_bitmasks(benchmark::State &state) { poll_frames(state, true); }
void BM_poll_inputs_buttons(benchmark::State &state) { poll_frames(state, false); }
BENCHMARK(BM_poll_inputs_bitmasks)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_poll_inputs_buttons)->Unit(benchmark::kNanosecond);

cdirig::rig &cdimono1()
{
	// Both statics are initialised once, in this order, on the first call. The library may enter a
	// benchmark function several times while it settles on an iteration count, and the machine is
	// still started just once.
	static cdirig::rig rig(driver_cdimono1, cdirig::files{ cdirig::bios_image(nullptr, 0), {}, true, {}, {} });
	static const bool started = rig.start();
	(void)started;
	return rig;
}

void BM_serialize_cdimono1(benchmark::State &state)
{
	cdirig::rig &rig = cdimono1();
	host_state::machine_blocks blocks(rig.machine());
	std::vector<std::uint8_t> blob(std::size_t(host_state::blob_size(blocks)));
	for (auto _ : state)
	{
		if (!host_state::save(blocks, blob.data(), blob.size(), 1))
		{
			state.SkipWithError("save failed");
			// SkipWithError() does not leave the loop by itself, so the break is required.
			break;
		}
		benchmark::DoNotOptimize(blob.data());
	}
	state.SetBytesProcessed(state.iterations() * std::int64_t(blob.size()));
}

void BM_unserialize_cdimono1(benchmark::State &state)
{
	cdirig::rig &rig = cdimono1();
	host_state::machine_blocks blocks(rig.machine());
	std::vector<std::uint8_t> blob(std::size_t(host_state::blob_size(blocks)));
	// Restoring needs a valid blob, so one is saved up front, untimed. Each pass then restores the
	// same bytes.
	if (!host_state::save(blocks, blob.data(), blob.size(), 0))
	{
		state.SkipWithError("save failed");
		return;
	}
	for (auto _ : state)
	{
		if (!host_state::restore(blocks, blob.data(), blob.size(), nullptr))
		{
			state.SkipWithError("restore failed");
			break;
		}
	}
	state.SetBytesProcessed(state.iterations() * std::int64_t(blob.size()));
}
BENCHMARK(BM_serialize_cdimono1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_unserialize_cdimono1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
