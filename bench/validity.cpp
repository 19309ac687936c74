// The quick validity pass that runs before every start: check_shared_source
// over the systems of one source file. Reports go to a handler that drops
// them, so only the checks are timed.
#include "emu/input/ioport.h"
#include "emu/machine/device.h"
#include "emu/machine/driver_device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/romentry.h"
#include "emu/validity/validity.h"
#include "host/services/osdcore.h"

#include <benchmark/benchmark.h>

// Declared outside the unnamed namespace; inside it the name would mean a different object, local
// to this file.
extern const game_driver driver_cdimono1;

namespace {

// Takes its place on the output stack when built and leaves it when destroyed, so it works for
// exactly as long as the object lives. It must be a local with a name: a temporary would be popped
// at the end of its own statement.
class drop_output : public osd_output
{
public:
	drop_output() { osd_output::push(this); }
	~drop_output() override { osd_output::pop(this); }
	// Neither prints nor passes the message on, so a report ends here.
	void output_callback(osd_output_channel, const pack &) override {}
};

// a board of a few dozen devices with ROM definitions, like a real system
class bench_part : public device_t
{
public:
	// Only declared here, because the definition passes BENCH_PART to device_t and that type is
	// defined further down.
	bench_part(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	const tiny_rom_entry *device_rom_region() const override;
	void device_start() override {}
};

class bench_state : public driver_device
{
public:
	// The type is a parameter because four systems share this class, each with its own device
	// type.
	bench_state(const machine_config &mconfig, device_type type, const char *tag) : driver_device(mconfig, type, tag) {}

	static void board(machine_config &config, device_t &);
};

} // anonymous namespace

// Stands after the class it names and before the constructor that uses it, which is why the
// unnamed namespace is closed and opened again around it.
DEFINE_DEVICE_TYPE(BENCH_PART, bench_part, "bench_part", "Benchmark Board Part")

namespace {

// One region of 0x10000 bytes with two BIOS choices. The number shifted into the flags ties a file
// to its choice: fw_a.bin carries 1 like "one" and fills 0 to 0x7fff, fw_b.bin carries 2 like
// "two" and fills 0x8000 to 0xffff. The end entry has to stay last, since the table has no stored
// length.
const tiny_rom_entry part_rom[] = {
	{ "firmware", nullptr, 0, 0x10000, ROMENTRYTYPE_REGION },
	{ "one", "First", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (1U << ROM_BIOSFLAGSSHIFT) },
	{ "two", "Second", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (2U << ROM_BIOSFLAGSSHIFT) },
	{ "fw_a.bin", "R12345678 Sabcdef0123456789abcdef0123456789abcdef01", 0, 0x8000, ROMENTRYTYPE_ROM | (1U << ROM_BIOSFLAGSSHIFT) },
	{ "fw_b.bin", "R87654321 S0123456789abcdef0123456789abcdef01234567", 0x8000, 0x8000, ROMENTRYTYPE_ROM | (2U << ROM_BIOSFLAGSSHIFT) },
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END },
};

bench_part::bench_part(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, BENCH_PART, tag, owner, clock)
{
}

// All parts return the same static table, so it outlives each of them.
const tiny_rom_entry *bench_part::device_rom_region() const { return part_rom; }

// Has the form of a configuration callback; each of the four game_driver entries points to it, so
// a change here alters all of them.
void bench_state::board(machine_config &config, device_t &)
{
	// The number keeps the tags distinct, part0 to part31. Together with the system's own root
	// device this makes the 33 devices of a system.
	for (int i = 0; i < 32; i++)
		config.device_add(util::string_format("part%d", i).c_str(), BENCH_PART, 1'000'000);
}

// a panel of buttons, a dial and two banks of DIP switches
INPUT_PORTS_START( bench )
	PORT_START("IN0")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1) PORT_NAME("Fire")
	PORT_BIT(0x02, 0x00, IPT_BUTTON2) PORT_NAME("Jump")
	PORT_BIT(0x04, 0x00, IPT_COIN1)
	PORT_BIT(0x08, 0x00, IPT_START1)
	PORT_BIT(0xf0, 0x00, IPT_UNUSED)
	PORT_START("DIAL")
	PORT_BIT(0xff, 0x00, IPT_DIAL) PORT_SENSITIVITY(50) PORT_KEYDELTA(10)
	PORT_START("DSW1")
	PORT_DIPNAME(0x07, 0x00, DEF_STR( Coinage )) PORT_DIPLOCATION("SW1:1,2,3")
	PORT_DIPSETTING(0x07, DEF_STR( 4C_1C ))
	PORT_DIPSETTING(0x06, DEF_STR( 3C_1C ))
	PORT_DIPSETTING(0x05, DEF_STR( 2C_1C ))
	PORT_DIPSETTING(0x00, DEF_STR( 1C_1C ))
	PORT_DIPSETTING(0x01, DEF_STR( 1C_2C ))
	PORT_DIPSETTING(0x02, DEF_STR( 1C_3C ))
	PORT_DIPSETTING(0x03, DEF_STR( 1C_4C ))
	PORT_DIPSETTING(0x04, DEF_STR( Free_Play ))
	PORT_DIPNAME(0x08, 0x00, DEF_STR( Demo_Sounds )) PORT_DIPLOCATION("SW1:4")
	PORT_DIPSETTING(0x08, DEF_STR( Off ))
	PORT_DIPSETTING(0x00, DEF_STR( On ))
	PORT_DIPNAME(0x30, 0x00, DEF_STR( Lives )) PORT_DIPLOCATION("SW1:5,6")
	PORT_DIPSETTING(0x00, "3")
	PORT_DIPSETTING(0x10, "4")
	PORT_DIPSETTING(0x20, "5")
	PORT_DIPSETTING(0x30, DEF_STR( Infinite ))
	PORT_SERVICE_DIPLOC(0x40, 0x40, "SW1:7")
	PORT_DIPUNUSED_DIPLOC(0x80, 0x80, "SW1:8")
	PORT_START("DSW2")
	PORT_DIPNAME(0x03, 0x00, DEF_STR( Difficulty )) PORT_DIPLOCATION("SW2:1,2")
	PORT_DIPSETTING(0x01, DEF_STR( Easy ))
	PORT_DIPSETTING(0x00, DEF_STR( Normal ))
	PORT_DIPSETTING(0x02, DEF_STR( Hard ))
	PORT_DIPSETTING(0x03, DEF_STR( Hardest ))
	PORT_DIPNAME(0x04, 0x00, DEF_STR( Cabinet )) PORT_DIPLOCATION("SW2:3")
	PORT_DIPSETTING(0x00, DEF_STR( Upright ))
	PORT_DIPSETTING(0x04, DEF_STR( Cocktail ))
	PORT_DIPNAME(0x08, 0x08, DEF_STR( Flip_Screen )) PORT_DIPLOCATION("SW2:4")
	PORT_DIPSETTING(0x08, DEF_STR( Off ))
	PORT_DIPSETTING(0x00, DEF_STR( On ))
	PORT_BIT(0xf0, 0xf0, IPT_UNKNOWN)
INPUT_PORTS_END

#define BENCH_SYSTEM(Type, Driver, Name, Full) \
	const emu::detail::device_type_impl<bench_state> Type(&emu::detail::create_driver<bench_state>, typeid(bench_state), \
			Name, Full, "src/bench/board.cpp", device_feature::NONE, device_feature::NONE); \
	const game_driver Driver = { Type, "0", "1991", "Bench", &bench_state::board, INPUT_PORTS_NAME(bench), &driver_device::empty_init, \
			nullptr, nullptr, nullptr, machine_flags::NO_SOUND_HW, Name };

BENCH_SYSTEM(BENCH_SYS1, bench_sys1, "benchsys1", "Bench System 1")
BENCH_SYSTEM(BENCH_SYS2, bench_sys2, "benchsys2", "Bench System 2")
BENCH_SYSTEM(BENCH_SYS3, bench_sys3, "benchsys3", "Bench System 3")
BENCH_SYSTEM(BENCH_SYS4, bench_sys4, "benchsys4", "Bench System 4")

// four systems of one source file, 33 devices and four input ports each
void BM_check_shared_source_fixture(benchmark::State &state)
{
	// Declared before the checker, so it is destroyed after it and still catches anything reported
	// while the checker goes away.
	drop_output out;
	emu_options options;
	// The checker is given just these four systems. The macro writes the same source path into
	// each of their types, so asking for bench_sys1 covers them all. It is built outside the loop,
	// so its construction is not timed.
	validity_checker checker(options, true, { &bench_sys1, &bench_sys2, &bench_sys3, &bench_sys4 });
	checker.set_verbose(false);
	for (auto _ : state)
	{
		checker.check_shared_source(bench_sys1);
		benchmark::DoNotOptimize(checker.errors());
	}
	// Since the messages are dropped, these counters are the one place where a fault in the
	// fixture's own tables would show. Reports also cost time, so a change in the counts makes
	// timings hard to compare.
	state.counters["errors"] = checker.errors();
	state.counters["warnings"] = checker.warnings();
}
BENCHMARK(BM_check_shared_source_fixture);

// the program's CD-i systems, as the machine manager runs it before a start
void BM_check_shared_source_cdi(benchmark::State &state)
{
	drop_output out;
	emu_options options;
	for (auto _ : state)
	{
		// Built anew in each pass, unlike in the fixture benchmark, so construction is part of the
		// time and no counts carry over from the pass before.
		validity_checker checker(options, true);
		checker.set_verbose(false);
		checker.check_shared_source(driver_cdimono1);
		benchmark::DoNotOptimize(checker.errors());
	}
}
BENCHMARK(BM_check_shared_source_cdi);

} // anonymous namespace
BENCHMARK_MAIN();
