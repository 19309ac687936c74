// Selector and typing costs: ranking 10,000 choices against a 3-character
// search (the choices already folded, as after the first search), and
// posting 1,000 characters of UTF-8 text to an emulated keyboard.
#include "frontend/ui/selector/selector.h"

#include "emu/input/natkeyboard.h"
#include "frontend/ui/menu_fixture.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

INPUT_PORTS_START( bench_keys )
	PORT_START("K")
	PORT_BIT(0x01, 0x00, IPT_KEYBOARD) PORT_NAME("Shift") PORT_CHAR(UCHAR_SHIFT_1)
	PORT_BIT(0x02, 0x00, IPT_KEYBOARD) PORT_NAME("A") PORT_CHAR('a') PORT_CHAR('A')
	PORT_BIT(0x04, 0x00, IPT_KEYBOARD) PORT_NAME("B") PORT_CHAR('b') PORT_CHAR('B')
	PORT_BIT(0x08, 0x00, IPT_KEYBOARD) PORT_NAME("Space") PORT_CHAR(' ')
INPUT_PORTS_END

menutest::menu_rig &rig()
{
	static menutest::menu_rig r(0, nullptr, "cdimono1", [] (machine_config &config) {
		auto *const keys = static_cast<menutest::port_holder *>(config.device_add("kbd", MENU_TEST_PORTS, 0));
		keys->ports = INPUT_PORTS_NAME(bench_keys);
	});
	static bool once = (r.start(), true);
	(void)once;
	return r;
}

void selector_find_matches_10000(benchmark::State &state)
{
	menutest::menu_rig &r = rig();
	std::vector<std::string> choices;
	choices.reserve(10000);
	for (int i = 0; i < 10000; ++i)
		choices.push_back("Choice " + std::to_string(i * 7919 % 10007) + (i % 3 ? " Deluxe" : " \xc3\x89" "dition"));
	ui::menu_selector selector(r.ui(), r.container(), std::move(choices), -1, [] (int) { });
	selector.find_matches("edi");
	for (auto _ : state)
	{
		selector.find_matches("edi");
		benchmark::DoNotOptimize(selector.matches()[0]);
	}
}
BENCHMARK(selector_find_matches_10000)->Unit(benchmark::kMicrosecond);

void natkeyboard_post_utf8_1000(benchmark::State &state)
{
	menutest::menu_rig &r = rig();
	natural_keyboard &kbd = r.machine().natkeyboard();
	std::string text;
	for (int i = 0; i < 1000; ++i)
		text.push_back("aAbB "[i % 5]);
	for (auto _ : state)
		kbd.post_utf8(text);
	benchmark::DoNotOptimize(kbd.empty());
}
// the queue keeps what is posted, so the run is bounded
BENCHMARK(natkeyboard_post_utf8_1000)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
