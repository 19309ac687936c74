// One switch code poll over the host devices of the in-game menu tests:
// two keyboards, a mouse, two joysticks and a light gun, nothing pressed.
#include "frontend/ui/input/iptseqpoll.h"

#include "frontend/ui/fixture_system.h"

#include <benchmark/benchmark.h>

namespace {

void switch_code_poll(benchmark::State &state)
{
	systest::system_rig rig;
	rig.start();
	switch_code_poller poller(rig.machine().input());
	poller.reset();
	for (auto _ : state)
		benchmark::DoNotOptimize(poller.poll());

	int items = 0;
	for (int c = DEVICE_CLASS_FIRST_VALID; c <= DEVICE_CLASS_LAST_VALID; ++c)
	{
		input_class &devclass = rig.machine().input().device_class(input_device_class(c));
		for (int d = 0; d <= devclass.maxindex(); ++d)
			if (input_device *device = devclass.device(d))
				for (int id = ITEM_ID_A; id <= device->maxitem(); ++id)
					items += device->item(id) ? 1 : 0;
	}
	state.counters["items"] = items;
}
BENCHMARK(switch_code_poll)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
