// A stand-in for the demo driver of tools/cdi-callgrind: each collected frame
// spends three parts in heavy_work and one in light_work, over two steps of
// a dump each, as the demo's are: the frames below the collected one go on
// through both, so the second dump finds calls into them made before it.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile unsigned g_sink;

} // namespace

extern "C" __attribute__((noinline)) void heavy_work()
{
	for (unsigned i = 0; i < 30000; i++)
		g_sink = g_sink + i;
}

extern "C" __attribute__((noinline)) void light_work()
{
	for (unsigned i = 0; i < 10000; i++)
		g_sink = g_sink ^ i;
}

extern "C" __attribute__((noinline)) void cdi_callgrind_collected_frame()
{
	heavy_work();
	light_work();
}

int main(int argc, char **argv)
{
	if (argc < 3 || std::strcmp(argv[1], "--callgrind") != 0)
		return 2;
	const int frames = std::atoi(argv[2]);
	const int first = frames / 2;
	for (int i = 0; i < frames; i++)
	{
		cdi_callgrind_collected_frame();
		if (i + 1 == first)
			CALLGRIND_DUMP_STATS_AT("step 1");
	}
	CALLGRIND_DUMP_STATS_AT("step 2");
	std::printf("step 1 frames %d\nstep 2 frames %d\nframes %d\n", first, frames - first, frames);
	return 0;
}
