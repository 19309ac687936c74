// The expression evaluator and the cheat engine's frame step: a 20-token
// expression evaluated over and over, and one frame with 100 running
// cheats of five actions each, on the machine of the cheat tests.
#include "frontend/cheat.h"
#include "frontend/express.h"

#include "emu/machine/emuopts.h"
#include "frontend/cheat_fixture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Two costs are timed on the same kind of test machine: executing one expression that was parsed
// beforehand, and advancing a cheat manager by a frame. The first binds symbols to local variables
// and reuses the parsed form, so parsing stays outside the loop. The second writes a cheat file to
// a scratch folder, loads it through the machine's options, switches the cheats on and only then
// starts timing. Both check their setup first, and a failed check skips the timed loop.
void evaluate_20_tokens(benchmark::State &state)
{
	cheattest::machine_rig rig;
	symbol_table symbols(*rig.machine);
	// The symbols refer to these variables, so the array must live as long as the expression. Only
	// temp0 is assigned; with 2, 3 and 4 in the others the result is 10 - 0 + 4 + 2, or 16, plus
	// the byte read from memory.
	std::uint64_t temps[4] = { 1, 2, 3, 4 };
	for (int i = 0; i < 4; ++i)
		symbols.add(util::string_format("temp%d", i).c_str(), symbol_table::READ_WRITE, &temps[i]);
	symbols.add("frombcd", 1, 1, &cheat_manager::execute_frombcd);
	parsed_expression expr(symbols, "temp0 = (temp1 + 3) * 2 - temp2 / 5 + frombcd(temp3) + maincpu.pb@100 + temp1");
	if (expr.tokens().size() != 20)
		state.SkipWithError("the expression is not 20 tokens long");
	for (auto _ : state)
		benchmark::DoNotOptimize(expr.execute());
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(evaluate_20_tokens);

void frame_with_100_cheats(benchmark::State &state)
{
	// The process id keeps simultaneous runs out of each other's folder.
	const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kiro_bench_cheats_" + std::to_string(::getpid()));
	std::filesystem::create_directories(folder);
	{
		// The enclosing block closes the stream, and so flushes the file, before the cheat manager
		// loads it.
		std::ofstream out(folder / "testroot.xml", std::ios::binary | std::ios::trunc);
		out << "<?xml version=\"1.0\"?>\n<vorncheat version=\"1\">\n";
		for (int i = 0; i < 100; ++i)
		{
			// Only the addresses are hexadecimal; std::dec restores the base so the next
			// description is decimal. Cheat 16 uses address 110.
			out << "<cheat desc=\"cheat " << i << "\"><script state=\"run\">\n"
				<< "<action>temp0 = maincpu.pb@" << std::hex << (0x100 + i) << std::dec << "</action>\n"
				<< "<action condition=\"temp0 lt 9\">maincpu.pb@" << std::hex << (0x100 + i) << std::dec << " = 9</action>\n"
				<< "<action>temp1 = temp1 + frame</action>\n"
				<< "<action>maincpu.pw@200 = frombcd(temp1) band ffff</action>\n"
				<< "<action>temp2 = tobcd(temp0) + argindex</action>\n"
				<< "</script></cheat>\n";
		}
		out << "</vorncheat>\n";
	}
	cheattest::machine_rig rig([&folder] (emu_options &o) {
		o.set_value("cheat", "1", 151);
		o.set_value("cheatpath", folder.string(), 151);
	});
	cheat_manager cheats(*rig.machine, { [] { return 30; }, [] { return 1.0f / 30; } });
	if (cheats.entries().size() != 100)
		state.SkipWithError("the cheats did not load");
	for (const auto &cheat : cheats.entries())
		cheat->select_next_state();
	for (auto _ : state)
		cheats.frame_update();
	// An item is a whole frame, not a single cheat.
	state.SetItemsProcessed(state.iterations());
	std::filesystem::remove_all(folder);
}
BENCHMARK(frame_with_100_cheats)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
