// One host run call of cdimono1 on the demo disc, through the test host
// against the built plug-in, with PNG and WAV output off.
#include "testhost_bench.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void BM_cdimono1_run_call(benchmark::State &state)
{
	// the system folder holds the demo ROM set, the disc is the demo disc
	const fs::path root = fs::temp_directory_path() / ("kiro_bench_run_call_" + std::to_string(::getpid()));
	const fs::path bios = root / "S/kiro_cdi/bios/cdimono1";
	fs::create_directories(bios);
	fs::create_directories(root / "V");
	for (const auto &entry : fs::directory_iterator(KIRO_DEMO_CONTENT))
		if (entry.path().extension() != ".cue" && entry.path().filename() != "demo.bin")
			fs::copy_file(entry.path(), bios / entry.path().filename(), fs::copy_options::overwrite_existing);
	const fs::path script = root / "bench.script";
	std::ofstream(script) << "log off\nsystem_dir " << (root / "S").string() << "\nsave_dir " << (root / "V").string()
			<< "\ncontent " << (fs::path(KIRO_DEMO_CONTENT) / "demo.cue").string() << "\n";

	time_run_calls(state, KIRO_PLUGIN, script.string());
	fs::remove_all(root);
}
BENCHMARK(BM_cdimono1_run_call)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
