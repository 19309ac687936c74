// The driver device's start and reset order, flipping, interrupt helpers,
// search paths and the empty system.
#include "emu/machine/driver_device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/main.h"
#include "emu/media/romentry.h"
#include "emu/video/drawgfx.h"
#include "emu/video/screen.h"
#include "emu/video/tilemap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Declared outside the anonymous namespaces below: inside one the name would get internal linkage
// and no longer refer to the emulator's own record.
extern const game_driver driver____empty;

namespace {

// One log shared by the child, the driver hooks, the init function and the callbacks, so a single
// comparison checks order across devices. It is a global because the captureless lambdas and
// static functions that write to it have no object to reach. It outlives a test, so it is cleared
// before a phase whose entries are compared.
std::vector<std::string> g_calls;

class drv_plain_device : public device_t
{
public:
	// Only declared here, because the body passes DRV_PLAIN, which in turn needs the finished
	// class.
	drv_plain_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	// Lets a derived class hand in its own device type while keeping the two recording hooks.
	drv_plain_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock) :
		device_t(mconfig, type, tag, owner, clock)
	{
	}

	void device_start() override { g_calls.push_back("child start"); }
	void device_reset() override { g_calls.push_back("child reset"); }
};

// Behaves just like its base. Only its type object differs: that one names DRV_PLAIN as the parent
// for ROMs, which puts "drv_plain" into the search path.
class parent_rom_device : public drv_plain_device
{
public:
	parent_rom_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

// Records every hook the driver device runs.
class recording_state : public driver_device
{
public:
	recording_state(const machine_config &mconfig, device_type type, const char *tag) : driver_device(mconfig, type, tag) {}

	// Runs while the machine_config member of recording_system is being built, so both statics
	// below must hold their values before that construction begins.
	static void configure(machine_config &config, device_t &device)
	{
		// Dereferences s_child_type, which is null until a recording_system has set it.
		config.device_add("child", *s_child_type, 0);
		if (s_use_callbacks)
		{
			recording_state &self = static_cast<recording_state &>(device);
			// One callback goes through the static setter and the other three through the member,
			// so both ways in are exercised.
			driver_device::static_set_callback(device, CB_MACHINE_START, driver_callback_delegate([] { g_calls.push_back("machine start callback"); }));
			self.set_callback(CB_VIDEO_START, driver_callback_delegate([] { g_calls.push_back("video start callback"); }));
			self.set_callback(CB_MACHINE_RESET, driver_callback_delegate([] { g_calls.push_back("machine reset callback"); }));
			self.set_callback(CB_VIDEO_RESET, driver_callback_delegate([] { g_calls.push_back("video reset callback"); }));
		}
	}
	static void init(device_t &) { g_calls.push_back("init"); }

	// These two carry the constructor arguments of recording_system into configure, whose
	// signature has no room for them. They keep their values between tests, so the constructor
	// writes both anew.
	static inline bool s_use_callbacks = false;
	static inline const emu::detail::device_type_impl_base *s_child_type = nullptr;

protected:
	// The overrides record and do not call their base versions. A callback takes the place of a
	// machine or video hook, while the driver and sound hooks still run beside it.
	void driver_start() override { g_calls.push_back("driver_start"); }
	void machine_start() override { g_calls.push_back("machine_start"); }
	void sound_start() override { g_calls.push_back("sound_start"); }
	void video_start() override { g_calls.push_back("video_start"); }
	void driver_reset() override { g_calls.push_back("driver_reset"); }
	void machine_reset() override { g_calls.push_back("machine_reset"); }
	void sound_reset() override { g_calls.push_back("sound_reset"); }
	void video_reset() override { g_calls.push_back("video_reset"); }
	// No expected list contains this entry. The recording system supplies an init function, and a
	// call to this hook as well would add an entry and fail the comparison.
	void driver_init() override { g_calls.push_back("driver_init"); }
};

class irq_cpu : public device_t, public device_execute_interface
{
public:
	irq_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	int m_icount = 0;

protected:
	// Start must register a cycle counter, even though this processor runs nothing; without one
	// the start ends in a fatal error.
	void device_start() override { set_icountptr(m_icount); }
	void execute_run() override {}
	// a zero-width pulse needs an edge-triggered line
	bool execute_input_edge_triggered(int linenum) const noexcept override { return linenum == INPUT_LINE_NMI; }
};

} // anonymous namespace

// The type objects stand between the classes and the constructor bodies: create_device needs the
// complete class, and the constructors need the type object.
const emu::detail::device_type_impl<drv_plain_device> DRV_PLAIN(
		&emu::detail::create_device<drv_plain_device>, typeid(drv_plain_device), "drv_plain", "Plain Device", __FILE__,
		device_feature::NONE, device_feature::NONE);
const emu::detail::device_type_impl<parent_rom_device> DRV_WITH_PARENT(
		&emu::detail::create_device<parent_rom_device>, typeid(parent_rom_device), "drv_child", "Child With Parent ROM", __FILE__,
		device_feature::NONE, device_feature::NONE, &DRV_PLAIN);
// The short name here repeats the name in the game_driver record of recording_system.
const emu::detail::device_type_impl<recording_state> RECORDING_STATE(
		&emu::detail::create_driver<recording_state>, typeid(recording_state), "cdimono1", "Recording Driver", __FILE__,
		device_feature::NONE, device_feature::NONE);
const emu::detail::device_type_impl<irq_cpu> IRQ_CPU(
		&emu::detail::create_device<irq_cpu>, typeid(irq_cpu), "irq_cpu", "Interrupt Test CPU", __FILE__,
		device_feature::NONE, device_feature::NONE);

drv_plain_device::drv_plain_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, DRV_PLAIN, tag, owner, clock)
{
}

parent_rom_device::parent_rom_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	drv_plain_device(mconfig, DRV_WITH_PARENT, tag, owner, clock)
{
}

irq_cpu::irq_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, IRQ_CPU, tag, owner, clock),
	device_execute_interface(mconfig, *this)
{
}

namespace {

const tiny_rom_entry no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

// A system "cdimono1" of the recording driver class.
struct recording_system
{
	// The comma expression for config stores the two statics first and yields driver last.
	// configure therefore finds the wanted child type when machine_config calls it.
	explicit recording_system(bool callbacks = false, const emu::detail::device_type_impl_base &child = DRV_PLAIN) :
		driver{ RECORDING_STATE, "0", "1991", "Test", &recording_state::configure, nullptr, &recording_state::init,
				no_roms, nullptr, nullptr, 0, "cdimono1" },
		config((recording_state::s_use_callbacks = callbacks, recording_state::s_child_type = &child, driver), options),
		machine(config)
	{
		// Drops whatever construction logged, so a test starts with an empty list.
		g_calls.clear();
		// Nothing runs the machine here, so the devices are tied to it by hand. Devices that a
		// test adds later miss this loop and need their own set_machine call.
		for (device_t &dev : device_enumerator(config.root_device()))
			dev.set_machine(machine);
	}

	// The cast holds because RECORDING_STATE creates a recording_state, which derives from
	// driver_device.
	driver_device &root() { return static_cast<driver_device &>(config.root_device()); }
	device_t &child() { return *config.root_device().subdevice("child"); }

	// The order of these members matters, as they are initialised in order of declaration: config
	// reads driver and options, and machine reads config.
	game_driver driver;
	emu_options options;
	machine_config config;
	running_machine machine;
};

} // anonymous namespace

TEST(DriverDevice, StartsLastInOrder)
{
	recording_system sys;
	// The driver refuses to start while its child has not started. The empty log afterwards shows
	// that the refusal comes before init or a hook runs, so the start can simply be tried again.
	EXPECT_THROW(sys.root().start(), device_missing_dependencies);
	EXPECT_TRUE(g_calls.empty());
	sys.child().start();
	g_calls.clear();
	sys.root().start();
	// The init function runs ahead of the first start hook, and sound comes before video.
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "init", "driver_start", "machine_start", "sound_start", "video_start" }));
	EXPECT_FALSE(sys.machine.has_image()); // started by hand: no images to finish
	std::vector<std::string> names;
	// The save list covers the entire machine, so only the entries owned by the root are kept. The
	// flip flags must come first; later entries are left open.
	for (const auto &entry : sys.machine.save().entries())
		if (entry.device == &sys.root())
			names.push_back(entry.name);
	// An assertion that ends the test, since the two lines below index the vector.
	ASSERT_GE(names.size(), 2u);
	EXPECT_EQ(names[0], "m_flip_screen_x");
	EXPECT_EQ(names[1], "m_flip_screen_y");

	g_calls.clear();
	sys.root().reset();
	// Unlike start, which the test calls on the child by hand, resetting the root also resets the
	// child, and does so before the driver's own hooks.
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "child reset", "driver_reset", "machine_reset", "sound_reset", "video_reset" }));
}

TEST(DriverDevice, CallbacksReplaceMachineAndVideoHooks)
{
	recording_system sys(true);
	sys.child().start();
	g_calls.clear();
	sys.root().start();
	// Only the machine and video names change against the run without callbacks; their places in
	// the order stay the same.
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "init", "driver_start", "machine start callback", "sound_start", "video start callback" }));
	g_calls.clear();
	sys.root().reset();
	EXPECT_EQ(g_calls, (std::vector<std::string>{ "child reset", "driver_reset", "machine reset callback", "sound_reset", "video reset callback" }));
}

TEST(DriverDevice, FlipScreen)
{
	recording_system sys;
	device_t *gfx;
	{
		// device_add needs to know whose configuration is being extended. The token marks the root
		// as that device until the block ends.
		auto tok = sys.config.begin_configuration(sys.root());
		gfx = sys.config.device_add("gfx", GFXDECODE, 0);
	}
	gfx->set_machine(sys.machine);
	int updates = 0;
	tilemap_get_info_delegate info(sys.root());
	info.set([&updates](tilemap_t &, tile_data &, std::uint32_t) { updates++; }, "info");
	// The map has two by two tiles, so a redraw of the whole map asks for tile data 4 times. That
	// is the 4 in the results below.
	tilemap_t &map = sys.machine.tilemap().create(dynamic_cast<device_gfx_interface &>(*gfx), info, SCAN_ROWS, 1, 1, 2, 2);
	const auto flip_after = [&](auto &&step) {
		// Uses up tiles that are already dirty, so the count after the step covers only what the
		// step itself caused.
		map.pixmap_update();
		updates = 0;
		step();
		map.pixmap_update();
		return std::pair<unsigned, int>(map.flip(), updates);
	};
	using result = std::pair<unsigned, int>;
	// Any nonzero value turns both flips on: 5 is stored as 0xff in both flags, and the map gets
	// 3, which is 1 for x plus 2 for y.
	EXPECT_EQ(flip_after([&] { sys.root().flip_screen_set(5); }), result(3, 4));
	EXPECT_EQ(sys.root().flip_screen_x(), 0xffu);
	EXPECT_EQ(sys.root().flip_screen_y(), 0xffu);
	// no change of state: the map keeps its tiles
	EXPECT_EQ(flip_after([&] { sys.root().flip_screen_set(1); }), result(3, 0));
	// From 3, clearing x leaves 2, clearing y then leaves 0, and setting x gives 1. Each of these
	// steps changes the state and so redraws the 4 tiles.
	EXPECT_EQ(flip_after([&] { sys.root().flip_screen_x_set(0); }), result(2, 4));
	EXPECT_EQ(flip_after([&] { sys.root().flip_screen_y_set(0); }), result(0, 4));
	EXPECT_EQ(flip_after([&] { sys.root().flip_screen_x_set(1); }), result(1, 4));
}

TEST(DriverDevice, InterruptHelpers)
{
	recording_system sys;
	irq_cpu *cpu;
	{
		auto tok = sys.config.begin_configuration(sys.root());
		cpu = sys.config.device_add("cpu", IRQ_CPU, 1000);
	}
	cpu->set_machine(sys.machine);
	cpu->start();
	driver_device::irq3_line_hold(*cpu);
	driver_device::nmi_line_pulse(*cpu);
	driver_device::irq7_line_assert(*cpu);
	// The low byte of a queue entry holds the line state. This check has to come before
	// execute_timers, which empties the queue.
	EXPECT_EQ(cpu->input_line(3)->m_queue[0] & 0xff, HOLD_LINE);
	// A pulse of no width is queued as two events, the assert and the clear, which leaves the line
	// clear once both are delivered.
	EXPECT_EQ(cpu->input_line(INPUT_LINE_NMI)->queue_count(), 2);
	sys.machine.scheduler().execute_timers();
	// Nothing acknowledges the interrupt in this test, so the held line stays held.
	EXPECT_EQ(cpu->input_state(3), HOLD_LINE);
	EXPECT_EQ(cpu->input_state(INPUT_LINE_NMI), CLEAR_LINE);
	EXPECT_EQ(cpu->input_state(7), ASSERT_LINE);
}

TEST(DriverDevice, SearchPaths)
{
	{
		recording_system sys;
		EXPECT_EQ(sys.root().searchpath(), (std::vector<std::string>{ "cdimono1" }));
		// A device looks under its own short name first and then under that of the system.
		EXPECT_EQ(sys.child().searchpath(), (std::vector<std::string>{ "drv_plain", "cdimono1" }));
	}
	recording_system sys(false, DRV_WITH_PARENT);
	EXPECT_EQ(sys.child().searchpath(), (std::vector<std::string>{ "drv_child", "drv_plain", "cdimono1" }));

	// clones list their parents; a loop is fatal
	static game_driver a{ RECORDING_STATE, "b", "1991", "Test", nullptr, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "a" };
	// The parent "0" means that there is none, so the path of a ends here.
	static game_driver b{ RECORDING_STATE, "0", "1991", "Test", nullptr, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "b" };
	// Names itself as parent, the shortest possible loop.
	static game_driver loop{ RECORDING_STATE, "loop", "1991", "Test", nullptr, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "loop" };
	// The drivers are static, so the lambda can use them without a capture.
	const auto lookup = [] (const char *name) -> const game_driver * {
		for (const game_driver *drv : { &a, &b, &loop })
			if (!std::strcmp(drv->name, name))
				return drv;
		return nullptr;
	};
	EXPECT_EQ(driver_device::build_searchpath(a, lookup), (std::vector<std::string>{ "a", "b" }));
	try
	{
		driver_device::build_searchpath(loop, lookup);
		FAIL() << "no error";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ(err.what(), "driver_device(loop): parent/clone relationships form a loop");
	}
}

TEST(EmptySystem, RecordAndScreen)
{
	EXPECT_STREQ(driver____empty.name, "___empty");
	EXPECT_STREQ(driver____empty.type.fullname(), "No Driver Loaded");
	EXPECT_STREQ(driver____empty.type.source(), "src/emu/drivers/empty");
	EXPECT_STREQ(driver____empty.year, "2007");
	EXPECT_STREQ(driver____empty.manufacturer, "VORN");
	EXPECT_STREQ(driver____empty.parent, "0");
	EXPECT_EQ(driver____empty.flags, 0x2008u);
	EXPECT_EQ(driver____empty.type.parent_rom_device_type(), nullptr);

	emu_options options;
	machine_config config(driver____empty, options);
	EXPECT_STREQ(config.root_device().tag(), ":");
	// The root has a driver name, "___empty", and still offers no directory to search.
	EXPECT_TRUE(config.root_device().searchpath().empty());
	screen_device *const screen = dynamic_cast<screen_device *>(config.root_device().subdevice("screen"));
	ASSERT_NE(screen, nullptr);
	EXPECT_STREQ(screen->tag(), ":screen");
	EXPECT_EQ(screen->screen_type(), SCREEN_TYPE_RASTER);
	EXPECT_EQ(screen->width(), 640);
	EXPECT_EQ(screen->height(), 480);
	// The bounds are inclusive, so 0 to 639 makes 640 columns.
	EXPECT_EQ(screen->visible_area(), rectangle(0, 639, 0, 479));
	// One thirtieth of a second in attoseconds, with the fraction cut off.
	EXPECT_EQ(screen->refresh_attoseconds(), 33'333'333'333'333'333);
	EXPECT_STREQ(screen->screen_update_rgb32().name(), "empty_state::screen_update");

	running_machine machine(config);
	for (device_t &dev : device_enumerator(config.root_device()))
		dev.set_machine(machine);
	// Static so that the captureless lambda can reach it, and zeroed separately because it keeps
	// its value if the test is repeated in one process.
	static int chooser_calls;
	chooser_calls = 0;
	emulator_info::s_ui_chooser = [] (running_machine &) { ++chooser_calls; };
	// The screen is started before the root, since a driver device does not start ahead of its
	// children.
	screen->resolve_post_map();
	screen->start();
	config.root_device().start();
	// The hook is global, and leaving it set would let later tests call into this one.
	emulator_info::s_ui_chooser = nullptr;
	EXPECT_EQ(chooser_calls, 1);

	// black only inside both clips
	bitmap_rgb32 bitmap(8, 8);
	// A colour other than black, so that untouched pixels can be told from drawn ones.
	bitmap.fill(0x12345678u);
	// a view of columns 0-5 has its own clip rectangle
	bitmap_rgb32 view(bitmap, rectangle(0, 5, 0, 7));
	// The clip asks for columns 2 to 7 of row 3 and the view ends at column 5, so only columns 2
	// to 5 turn black. The view shares the pixels of bitmap, where pix takes the row first.
	EXPECT_EQ(screen->screen_update_rgb32()(*screen, view, rectangle(2, 7, 3, 3)), 0u);
	EXPECT_EQ(bitmap.pix(3, 2), 0xff000000u);
	EXPECT_EQ(bitmap.pix(3, 5), 0xff000000u);
	// Column 6 lies inside the requested clip but outside the view; column 1 below is the reverse
	// case.
	EXPECT_EQ(bitmap.pix(3, 6), 0x12345678u);
	EXPECT_EQ(bitmap.pix(3, 1), 0x12345678u);
	EXPECT_EQ(bitmap.pix(2, 2), 0x12345678u);
}
