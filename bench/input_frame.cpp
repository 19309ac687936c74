// The input side of one emulated frame: the port manager's and the UI input
// manager's frame updates on the SLAVE's pointer ports and on a machine with
// 100 digital fields, and port reads of the pointer and of an interpolating
// paddle.
#include "emu/input/input.h"
#include "emu/input/inputdev.h"
#include "emu/input/ioport.h"
#include "emu/input/uiinput.h"
#include "emu/machine/device.h"
#include "emu/machine/device_delegate.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// Two small devices supply the input ports: one with mouse axes, buttons and a paddle, the other
// with 100 digital fields. A root device adds one of them according to a static flag, and the
// machine wrapper sets that flag, builds the configuration and runs the machine's start before
// anything is timed. The benchmarks then call the port and UI managers directly, or read a single
// port of the pointer device.
class pointer_device : public device_t
{
public:
	pointer_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	// The changed-value callback of the mouse and button fields; it does as little as possible, so
	// the frame time is mostly the port manager's own.
	void mouse_update(ioport_field &, std::uint32_t, port_value_t, port_value_t newval) { last = newval; }
	port_value_t last = 0;

protected:
	ioport_constructor device_input_ports() const override;
	void device_start() override {}
};

class buttons_device : public device_t
{
public:
	buttons_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	ioport_constructor device_input_ports() const override;
	void device_start() override {}
};

class bench_root : public device_t
{
public:
	bench_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// The root device is created from its type, through a constructor with a fixed signature, so
	// the choice of child device reaches it through a static. It must be set before the
	// configuration is built.
	static inline bool s_buttons = false;

protected:
	void device_add_mconfig(machine_config &config) override;
	void device_start() override {}
};

} // anonymous namespace

// The types are defined after the classes they name and before the constructors that refer to
// them.
DEFINE_DEVICE_TYPE(BENCH_POINTER, pointer_device, "bench_pointer", "Bench Pointer")
DEFINE_DEVICE_TYPE(BENCH_BUTTONS, buttons_device, "bench_buttons", "Bench Buttons")
DEFINE_DEVICE_TYPE(BENCH_INPUT_ROOT, bench_root, "bench_input_root", "Bench Root")

namespace {

// The mouse axes use 16-bit masks and report changes through the callback. The paddle rests at
// 0x80 within 0 to 0xff and has no callback.
INPUT_PORTS_START( bench_pointer )
	PORT_START("MOUSEX")
	PORT_BIT(0xffff, 0x0000, IPT_MOUSE_X) PORT_SENSITIVITY(100) PORT_KEYDELTA(2) PORT_CENTERDELTA(2)
	PORT_CHANGED_MEMBER(DEVICE_SELF, pointer_device, mouse_update, 0)
	PORT_START("MOUSEY")
	PORT_BIT(0xffff, 0x0000, IPT_MOUSE_Y) PORT_SENSITIVITY(100) PORT_KEYDELTA(2) PORT_CENTERDELTA(2)
	PORT_CHANGED_MEMBER(DEVICE_SELF, pointer_device, mouse_update, 0)
	PORT_START("MOUSEBTN")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1) PORT_CHANGED_MEMBER(DEVICE_SELF, pointer_device, mouse_update, 0)
	PORT_BIT(0x02, 0x00, IPT_BUTTON2) PORT_CHANGED_MEMBER(DEVICE_SELF, pointer_device, mouse_update, 0)
	PORT_BIT(0x04, 0x00, IPT_BUTTON3) PORT_CHANGED_MEMBER(DEVICE_SELF, pointer_device, mouse_update, 0)
	PORT_BIT(0xf8, 0x00, IPT_UNUSED)
	PORT_START("PADDLE")
	PORT_BIT(0xff, 0x80, IPT_PADDLE) PORT_MINMAX(0, 0xff) PORT_SENSITIVITY(100)
INPUT_PORTS_END

// 100 buttons of four players over four ports
INPUT_PORTS_START( bench_buttons )
	PORT_START("B0")
	PORT_START("B1")
	PORT_START("B2")
	PORT_START("B3")
	for (int i = 0; i < 100; ++i)
	{
		// Each port takes 25 fields, one bit apiece, and must already have been started above. For
		// i = 60 the field goes into B2 at bit 10, with the type 12 places after IPT_BUTTON1.
		configurer.port_modify(util::string_format("B%d", i / 25).c_str());
		configurer.field_alloc(ioport_type(IPT_BUTTON1 + i % 16), (i & 1) ? 1 : 0, port_value_t(1) << (i % 25));
		// The player advances every 16 fields and wraps after four: i = 60 gives player index 3,
		// and i = 64 returns to index 0, repeating the type and player of i = 0.
		configurer.field_set_player((i / 16) % 4);
	}
INPUT_PORTS_END

pointer_device::pointer_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, BENCH_POINTER, tag, owner, clock)
{
}

ioport_constructor pointer_device::device_input_ports() const { return INPUT_PORTS_NAME(bench_pointer); }

buttons_device::buttons_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, BENCH_BUTTONS, tag, owner, clock)
{
}

ioport_constructor buttons_device::device_input_ports() const { return INPUT_PORTS_NAME(bench_buttons); }

bench_root::bench_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, BENCH_INPUT_ROOT, tag, owner, clock)
{
}

void bench_root::device_add_mconfig(machine_config &config)
{
	if (s_buttons)
		config.device_add("buttons", BENCH_BUTTONS, 0);
	else
		config.device_add("slave", BENCH_POINTER, 0);
}

struct bench_machine
{
	// The folder option and the static flag are both set before the configuration is made, which
	// is why config and machine are pointers filled in here rather than in the initialiser list.
	explicit bench_machine(bool buttons)
	{
		folder = std::filesystem::temp_directory_path() / ("kiro_bench_input_" + std::to_string(::getpid()));
		options.set_value("cfg_directory", folder.string());
		bench_root::s_buttons = buttons;
		config = std::make_unique<machine_config>(driver, options);
		machine = std::make_unique<running_machine>(*config);
		// The ports are used as soon as the constructor returns, so a start that fails ends the
		// program instead of giving a meaningless time.
		if (machine->run(true) != 0)
			std::abort();
	}
	~bench_machine()
	{
		// Members are destroyed only after this body has run, so the machine is reset explicitly;
		// otherwise it would still exist when its folder is deleted. The configuration outlives
		// it.
		machine.reset();
		std::filesystem::remove_all(folder);
	}

	game_driver driver{ BENCH_INPUT_ROOT, "0", "1991", "Bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "benchsys" };
	std::filesystem::path folder;
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
};

void BM_frame_update(benchmark::State &state)
{
	// Argument 0 selects the pointer device and 1 the 100 buttons.
	bench_machine bm(state.range(0) != 0);
	ioport_manager &io = bm.machine->ioport();
	ui_input_manager &ui = bm.machine->ui_input();
	for (auto _ : state)
	{
		io.frame_update();
		ui.frame_update();
	}
}
BENCHMARK(BM_frame_update)->Arg(0)->Arg(1)->ArgName("buttons100");

void BM_read(benchmark::State &state)
{
	bench_machine bm(false);
	// The ":slave" tags exist only when the machine is built without the buttons, hence the false
	// above; the result is dereferenced at once, so the port must be found.
	ioport_port &port = *bm.machine->ioport().port(state.range(0) ? ":slave:PADDLE" : ":slave:MOUSEX");
	// One frame update runs first, so the reads follow a processed frame. No further frame passes
	// during the loop.
	bm.machine->ioport().frame_update();
	for (auto _ : state)
		benchmark::DoNotOptimize(port.read());
}
BENCHMARK(BM_read)->Arg(0)->Arg(1)->ArgName("paddle");

} // anonymous namespace

BENCHMARK_MAIN();
