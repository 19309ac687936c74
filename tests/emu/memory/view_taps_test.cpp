// Input ports, taps, device maps and nested views in the variants of a
// memory view, installs into a view not yet installed, and the release of
// a view's tables at machine end.
#include "view_fixture.h"

#include "emu/input/ioport.h"
#include "emu/machine/device_fixture.h"
#include "emu/memory/hep.h"
#include "emu/memory/memory_interface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace view_taps_test {

using namespace view_test;

using vrig = two_views;

// ---------------------------------------------------------------------------
// Ports
// ---------------------------------------------------------------------------

TEST(ViewPorts, TagsDecideTheSidesAndTheNotification)
{
	// Reads below reach variant 0 without any select call, so the fixture starts out with that
	// variant selected.
	vrig v;
	space16_t &s = *v.r.s16;
	ioport_port *const in0 = v.r.mem.machine.ioport().port_add(":maincpu:IN0");
	ioport_port *const out0 = v.r.mem.machine.ioport().port_add(":maincpu:OUT0");
	// Written straight into the live value, so that a read returning 0x1234 shows the port itself
	// was reached.
	in0->live().digital = 0x1234;
	notify_log n(s);
	// Taken before any install, these texts are the yardstick for a side whose tag is empty: that
	// side has to keep the handler it had.
	const std::string before_r = s.get_handler_string(READ, 0x1100);
	const std::string before_w = s.get_handler_string(WRITE, 0x1100);

	v.v16[0].install_readwrite_port(0x1100, 0x1101, 0, 0, "", "");
	EXPECT_EQ(s.get_handler_string(READ, 0x1100), before_r);
	EXPECT_EQ(s.get_handler_string(WRITE, 0x1100), before_w);
	v.v16[0].install_readwrite_port(0x1200, 0x1201, 0, 0, "", "OUT0");
	v.v16[0].install_readwrite_port(0x1300, 0x1301, 0, 0, "IN0", "");
	v.v16[0].install_readwrite_port(0x1400, 0x1401, 0x800, 0, "IN0", "OUT0");
	// One entry per call, with 1 for read, 2 for write and 3 for both. The first call has two
	// empty tags and changes neither handler, yet it still notifies, with 2.
	EXPECT_EQ(n.modes, (std::vector<int>{ 2, 2, 1, 3 }));
	EXPECT_EQ(s.get_handler_string(READ, 0x1200), before_r);
	EXPECT_EQ(s.get_handler_string(WRITE, 0x1300), before_w);
	EXPECT_EQ(s.read_word(0x1300), 0x1234);
	// The last install has mirror bit 0x800, so 0x1400 also answers at 0x1400 + 0x800 = 0x1c00.
	EXPECT_EQ(s.read_word(0x1c00), 0x1234);
	s.write_word(0x1200, 0x00aa);
	EXPECT_EQ(out0->output_value(), 0x00aau);
	// only while the variant is selected
	v.v16.select(1);
	EXPECT_NE(s.get_handler_string(READ, 0x1300), ":maincpu:IN0");
	EXPECT_EQ(ref_mismatches(s), 0u);
}

TEST(ViewPorts, AMissingWritePortFailsAfterTheReadSide)
{
	vrig v;
	space16_t &s = *v.r.s16;
	v.r.mem.machine.ioport().port_add(":maincpu:IN0");
	EXPECT_EQ(fatal_text([&] { v.v16[0].install_readwrite_port(0x1100, 0x1101, 0, 0, "NOPE", ""); }),
			"Attempted to map non-existent port 'NOPE' for read in space v16 of device ':maincpu'\n");
	// Here the read tag is good and the write tag is not. The read side is installed before the
	// write tag is looked up, so the error leaves the range half done and a caller that catches it
	// can't count on all or nothing.
	EXPECT_EQ(fatal_text([&] { v.v16[0].install_readwrite_port(0x1100, 0x1101, 0, 0, "IN0", "GONE"); }),
			"Attempted to map non-existent port 'GONE' for write in space v16 of device ':maincpu'\n");
	EXPECT_EQ(s.get_handler_string(READ, 0x1100), ":maincpu:IN0");
	// a 16-bit port range covers whole units
	EXPECT_EQ(fatal_text([&] { v.v16[0].install_readwrite_port(0x1101, 0x1102, 0, 0, "IN0", ""); }).rfind("install_readwrite_port: ", 0), 0u);
	// The start lies in the window but the end passes 0x1fff. An overlap isn't clipped to the
	// window; the whole range is refused.
	EXPECT_EQ(fatal_text([&] { v.v16[0].install_readwrite_port(0x1f00, 0x20ff, 0, 0, "IN0", ""); }),
			"install_readwrite_port: The range 1f00-20ff mirror 0, exceeds the view window boundaries 1000-1fff.\n");
	// Reference counts have to agree after failed installs too, including the one that stopped
	// after its read side.
	EXPECT_EQ(ref_mismatches(s), 0u);
}

// ---------------------------------------------------------------------------
// Taps
// ---------------------------------------------------------------------------

TEST(ViewTaps, OneInstancePerHandlerWrapped)
{
	vrig v;
	space8_t &s = *v.r.s8;
	// Three pieces of 0x100 bytes, each installed by its own call, so that the second tap finds
	// three separate handlers under its range.
	std::vector<u8> block(0x300);
	v.v8[0].install_ram_generic(0x1000, 0x10ff, 0, 0, READWRITE, block.data());
	// The range holds a single RAM handler, so the tap needs one instance, however many addresses
	// it covers.
	memory_passthrough_handler *const one = v.v8[0].install_read_tap(0x1000, 0x10ff, 0, "t", [] (bus_addr_t, u8 &, u8) {});
	EXPECT_EQ(one->handlers().size(), 1u);

	v.v8[0].install_ram_generic(0x1100, 0x11ff, 0, 0, READWRITE, block.data() + 0x100);
	v.v8[0].install_ram_generic(0x1200, 0x12ff, 0, 0, READWRITE, block.data() + 0x200);
	memory_passthrough_handler *const three = v.v8[0].install_read_tap(0x1000, 0x12ff, 0, "u", [] (bus_addr_t, u8 &, u8) {});
	// the first range held the first tap's instance, wrapped once more
	EXPECT_EQ(three->handlers().size(), 3u);
	// The outermost tap is named first: u was installed last and wraps t, which wraps the RAM.
	EXPECT_EQ(s.get_handler_string(READ, 0x1000), "(u) (t) memory@1000");
	EXPECT_EQ(ref_mismatches(s), 0u);
}

TEST(ViewTaps, TapsSeeAndChangeTheDataInTheirOrder)
{
	vrig v;
	space16_t &s = *v.r.s16;
	// 0x80 words fill the 0x100 bytes from 0x1100 to 0x11ff. The handlers work on this storage
	// directly, as the check of block[1] shows, so it must not be resized while they are in use.
	std::vector<u16> block(0x80, 0x0100);
	v.v16[1].install_ram_generic(0x1100, 0x11ff, 0, 0, READWRITE, block.data());
	std::string order;
	// One tap doubles and the other adds one. The two steps don't commute, so the resulting value
	// gives away the order as well as the log does.
	v.v16[1].install_readwrite_tap(0x1100, 0x11ff, 0, "old",
			[&order] (bus_addr_t, u16 &d, u16) { order += "o"; d = u16(d * 2); },
			[&order] (bus_addr_t, u16 &d, u16) { order += "o"; d = u16(d * 2); });
	v.v16[1].install_readwrite_tap(0x1100, 0x11ff, 0, "new",
			[&order] (bus_addr_t, u16 &d, u16) { order += "n"; d = u16(d + 1); },
			[&order] (bus_addr_t, u16 &d, u16) { order += "n"; d = u16(d + 1); });

	// variant 1 is not selected: nothing seen yet
	s.read_word(0x1100);
	EXPECT_EQ(order, "");
	v.v16.select(1);
	// A read passes from the memory outwards: 0x0100 is doubled to 0x0200 by the old tap, then the
	// new one adds 1.
	EXPECT_EQ(s.read_word(0x1100), 0x0201);
	EXPECT_EQ(order, "on");
	order.clear();
	s.write_word(0x1102, 0x0010);
	// A write travels the other way, from the newest tap inwards: 0x0010 + 1 = 0x0011, doubled to
	// 0x0022. Address 0x1102 is the second word, hence block[1].
	EXPECT_EQ(order, "no");
	EXPECT_EQ(block[1], 0x0022);
	EXPECT_EQ(ref_mismatches(s), 0u);
}

TEST(ViewTaps, OwnersAreMadeOrReused)
{
	vrig v;
	auto tap = [] (bus_addr_t, u8 &, u8) {};
	memory_passthrough_handler *const a = v.v8[0].install_read_tap(0x1000, 0x10ff, 0, "a", tap);
	memory_passthrough_handler *const b = v.v8[0].install_write_tap(0x1000, 0x10ff, 0, "b", tap);
	EXPECT_NE(a, b);
	EXPECT_EQ(&a->space(), v.r.s8.get());
	// Passing an existing owner as the last argument adds the new tap to it and returns the same
	// pointer; without one, each call above made its own owner.
	EXPECT_EQ(v.v8[0].install_read_tap(0x1100, 0x11ff, 0, "c", tap, a), a);
	EXPECT_EQ(v.v8[0].install_write_tap(0x1100, 0x11ff, 0, "d", tap, a), a);
	// The first read tap, the added read tap and the added write tap give one instance each.
	EXPECT_EQ(a->handlers().size(), 3u);
	EXPECT_EQ(b->handlers().size(), 1u);
	EXPECT_EQ(ref_mismatches(*v.r.s8), 0u);
}

TEST(ViewTaps, TapsOfAnotherWidthAreRefused)
{
	vrig v;
	// The logs are set up before the refused calls, so that they would catch a notification sent
	// ahead of a failing check.
	notify_log n8(*v.r.s8);
	notify_log n16(*v.r.s16);
	auto &e8 = v.v8[0];
	auto &e16 = v.v16[0];
	struct row { std::function<void ()> op; const char *text; };
	// The tap functions are wrapped explicitly to fix the width being asked for. Several are
	// empty, as the width is refused before a function would be called. The last row has the right
	// width and fails on its range instead.
	const row rows[] = {
		{ [&] { e8.install_read_tap(0x1000, 0x10ff, 0, "t", tap16_function([] (bus_addr_t, u16 &, u16) {})); },
			"Trying to install a 16-bits wide bus read tap in a 8-bits wide bus\n" },
		{ [&] { e8.install_write_tap(0x1000, 0x10ff, 0, "t", tap32_function([] (bus_addr_t, u32 &, u32) {})); },
			"Trying to install a 32-bits wide bus write tap in a 8-bits wide bus\n" },
		{ [&] { e8.install_readwrite_tap(0x1000, 0x10ff, 0, "t", tap32_function(), tap32_function()); },
			"Tryingw to install a 32-bits wide bus read/write tap in a 8-bits wide bus\n" },
		{ [&] { e8.install_readwrite_tap(0x1000, 0x10ff, 0, "t", tap64_function(), tap64_function()); },
			"Trying to install a 64-bits wide bus read/write tap in a 8-bits wide bus\n" },
		{ [&] { e16.install_read_tap(0x1000, 0x10ff, 0, "t", tap8_function([] (bus_addr_t, u8 &, u8) {})); },
			"Trying to install a 8-bits wide bus read tap in a 16-bits wide bus\n" },
		{ [&] { e16.install_write_tap(0x1000, 0x10ff, 0, "t", tap64_function()); },
			"Trying to install a 64-bits wide bus write tap in a 16-bits wide bus\n" },
		{ [&] { e16.install_readwrite_tap(0x1000, 0x10ff, 0, "t", tap8_function(), tap8_function()); },
			"Trying to install a 8-bits wide bus read/write tap in a 16-bits wide bus\n" },
		{ [&] { e16.install_read_tap(0x1000, 0x10ff, 0, "t", tap32_function()); },
			"Trying to install a 32-bits wide bus read tap in a 16-bits wide bus\n" },
		{ [&] { e16.install_read_tap(0x1000, 0x20ff, 0, "t", tap16_function([] (bus_addr_t, u16 &, u16) {})); },
			"install_read_tap: The range 1000-20ff mirror 0, exceeds the view window boundaries 1000-1fff.\n" },
	};
	// All rows share one pair of views, so a refused install that left something behind could
	// upset the rows after it.
	for (const row &x : rows)
		EXPECT_EQ(fatal_text(x.op), x.text);
	EXPECT_TRUE(n8.modes.empty());
	EXPECT_TRUE(n16.modes.empty());
}

// ---------------------------------------------------------------------------
// Device maps
// ---------------------------------------------------------------------------

TEST(ViewDeviceMaps, MapsLandInTheVariantWithinTheWindow)
{
	vrig v;
	space8_t &s = *v.r.s8;
	notify_log n(s);
	const std::string before = s.get_handler_string(READ, 0x1f00);
	// The map is a member function of the device, so the constructor is bound to the same cpu that
	// is passed to the install calls.
	auto regs = address_map_constructor(&devtest::bus_device::regs, "bus_device::regs", &v.r.mem.cpu);
	// The range is only one address too long, which pins the check to the exact end of the window.
	EXPECT_EQ(fatal_text([&] { v.v8[0].install_device_delegate(0x1f00, 0x2000, v.r.mem.cpu, regs); }),
			"install_device_delegate: The range 1f00-2000 exceeds the view window boundaries 1000-1fff.\n");
	EXPECT_EQ(s.get_handler_string(READ, 0x1f00), before);
	EXPECT_TRUE(n.modes.empty());

	// This map asks for RAM that would have to be allocated, which is refused once the machine's
	// memory is set up.
	auto ram = devtest::map_of([] (address_map &m) { m(0x00, 0xff).ram(); }, "ram_map");
	EXPECT_EQ(fatal_text([&] { v.v8[0].install_device_delegate(0x1100, 0x11ff, v.r.mem.cpu, ram); }),
			"Trying to create memory in range 1100-11FF too late\n");

	v.v8[1].install_device_delegate(0x1100, 0x1103, v.r.mem.cpu, regs);
	// Installing into variant 1 notifies even though variant 0 is selected. The single entry also
	// shows that the two refused maps sent nothing.
	EXPECT_EQ(n.modes, std::vector<int>{ 1 });
	EXPECT_NE(s.get_handler_string(READ, 0x1102), "bus_device::read8");
	v.v8.select(1);
	EXPECT_EQ(s.get_handler_string(READ, 0x1102), "bus_device::read8");
	// Address 0x1102 is offset 2 from the start of the installed range.
	EXPECT_EQ(s.read_byte(0x1102), 0x02);
	EXPECT_EQ(ref_mismatches(s), 0u);
}

// ---------------------------------------------------------------------------
// Nested views
// ---------------------------------------------------------------------------

TEST(ViewNesting, NestedRangesStayInTheWindow)
{
	// The field wend is the last address of the outer window, which starts at 0x1000 in each row.
	struct row { bus_addr_t wend, start, end, mirror; const char *text; };
	// Mirrors count towards the bounds. With mirror 0x800, 0x1000-0x13ff also appears at
	// 0x1800-0x1bff, which fits a window ending at 0x1fff but not one ending at 0x17ff.
	const row rows[] = {
		{ 0x1fff, 0x1400, 0x17ff, 0, "(no error)" },
		{ 0x1fff, 0x1800, 0x20ff, 0, "install_view: The range 1800-20ff mirror 0, exceeds the view window boundaries 1000-1fff.\n" },
		{ 0x1fff, 0x1000, 0x13ff, 0x800, "(no error)" },
		{ 0x17ff, 0x1000, 0x13ff, 0x800, "install_view: The range 1000-13ff mirror 800, exceeds the view window boundaries 1000-17ff.\n" },
	};
	for (const row &x : rows)
	{
		view_rig r;
		memory_view outer(r.dev, "outer");
		memory_view inner(r.dev, "inner");
		// The map has to be set before start() and must name outer[0], so that the variant exists
		// when the inner view is installed.
		r.map8 = [&] (address_map &m) { m(0x1000, x.wend).view(outer); outer[0]; };
		r.start();
		EXPECT_EQ(fatal_text([&] { outer[0].install_view(x.start, x.end, x.mirror, inner); }), x.text);
		EXPECT_EQ(ref_mismatches(*r.s8), 0u);
	}
}

TEST(ViewNesting, ContextsAndSelectionAtTwoLevels)
{
	// The rig is declared before the views, so it is destroyed after them.
	view_rig r;
	memory_view outer(r.dev, "outer");
	memory_view inner(r.dev, "inner");
	memory_view deepest(r.dev, "deepest");
	// Each source has its own value: 0xff for unmapped, 0x77 for this RAM and 0x00 for the
	// untouched share, so one read tells which level answered.
	std::vector<u8> block(0x100, 0x77);
	r.map8 = [&] (address_map &m)
	{
		m.m_unmapval = 0xff;
		m(0x1000, 0x1fff).view(outer);
		outer[0];
		outer[1](0x1400, 0x17ff).view(inner);
		inner[2];
		inner[3](0x1400, 0x14ff).view(deepest);
		deepest[0](0x1400, 0x14ff).rom().share("deep");
	};
	r.start();
	space8_t &s = *r.s8;
	// The context is the path of variants leading to a view, each part ending in a dot, and is
	// empty for a view placed directly in the space.
	EXPECT_EQ(outer.context(), "");
	EXPECT_EQ(inner.context(), "outer[1].");
	EXPECT_EQ(deepest.context(), "outer[1].inner[3].");

	inner[2].install_ram_generic(0x1400, 0x14ff, 0, 0, READWRITE, block.data());
	EXPECT_EQ(s.read_byte(0x1400), 0xff);
	// Selecting the inner view alone changes nothing, because outer[1], which holds it, is not
	// selected yet.
	inner.select(2);
	EXPECT_EQ(s.read_byte(0x1400), 0xff);
	outer.select(0);
	EXPECT_EQ(s.read_byte(0x1400), 0xff);
	outer.select(1);
	// The inner selection made earlier was kept while the outer view was off or on variant 0, so
	// it takes effect now.
	EXPECT_EQ(s.read_byte(0x1400), 0x77);
	inner.disable();
	EXPECT_EQ(s.read_byte(0x1400), 0xff);
	// A read of the deepest level needs all three selections: outer 1, inner 3 and deepest 0.
	inner.select(3);
	deepest.select(0);
	EXPECT_EQ(s.read_byte(0x1400), 0x00);
	EXPECT_EQ(ref_mismatches(s), 0u);
	s.validate_reference_counts();
}

// ---------------------------------------------------------------------------
// Views not installed, and machine end
// ---------------------------------------------------------------------------

TEST(ViewInstalls, EveryOperationNeedsTheViewInstalled)
{
	view_rig r;
	memory_view view(r.dev, "bank");
	// This gives the view a window and a bus configuration but no space, which is the state the
	// installs below must refuse.
	view.initialize_from_address_map(0x1000, 0x1fff, r.s8->space_config());
	auto &e = view[0];
	memory_view inner(r.dev, "inner");
	auto none = devtest::map_of([] (address_map &) {}, "none");
	read8o_delegate d(r.dev);
	d.set([] (offs_t) -> u8 { return 0; }, "d");
	struct row { std::function<void ()> op; const char *text; };
	// The ranges lie inside the window, so bounds are not what fails. No port IN0 is added here
	// either, so the message shows that the space is checked before the tag.
	const row rows[] = {
		{ [&] { e.install_readwrite_port(0x1000, 0x10ff, 0, 0, "IN0", ""); }, "install_readwrite_port: memory_view bank is not installed in a space\n" },
		{ [&] { e.install_device_delegate(0x1000, 0x10ff, r.dev, none); }, "install_device_delegate: memory_view bank is not installed in a space\n" },
		{ [&] { e.install_view(0x1000, 0x10ff, 0, inner); }, "install_view: memory_view bank is not installed in a space\n" },
		{ [&] { e.install_read_handler(0x1000, 0x10ff, 0, 0, 0, d); }, "install_read_handler: memory_view bank is not installed in a space\n" },
		{ [&] { e.install_read_tap(0x1000, 0x10ff, 0, "t", [] (bus_addr_t, u8 &, u8) {}); },
			"install_read_tap: memory_view bank is not installed in a space\n" },
	};
	for (const row &x : rows)
		EXPECT_EQ(fatal_text(x.op), x.text);
}

// A device that declares a view placed in another device's space.
class view_holder : public devtest::test_device
{
public:
	using devtest::test_device::test_device;
	memory_view view{ *this, "held" };
};

TEST(ViewInstalls, MachineEndReleasesViewsBeforeSpaces)
{
	// Devices are created in both orders, since the view's owner may come before or after the
	// device whose space holds the view.
	for (const bool holder_first : { true, false })
	{
		devtest::tree t;
		view_holder *holder = nullptr;
		if (holder_first)
			holder = &t.add<view_holder>(t.root(), "holder");
		auto &cpu = t.add<devtest::bus_device>(t.root(), "maincpu");
		if (!holder_first)
			holder = &t.add<view_holder>(t.root(), "holder");
		// The lambda copies the holder pointer, so the holder must have been added by now in
		// either order.
		cpu.space(0, address_space_config("program", ENDIANNESS_BIG, 16, 24, 0, devtest::map_of([holder] (address_map &m) {
			m(0x1000, 0x1fff).view(holder->view);
			holder->view[0](0x1000, 0x1fff).ram();
		})));
		cpu.finish();
		auto machine = std::make_unique<running_machine>(t.config);
		// Each device needs its machine before the memory system is initialized.
		for (device_t &dev : device_enumerator(t.root()))
			dev.set_machine(*machine);
		machine->memory().initialize();

		int seen = 0;
		holder->view[0].install_read_tap(0x1000, 0x10ff, 0, "watch", [&seen] (bus_addr_t, u16 &, u16) { seen++; });
		holder->view.select(0);
		// The call with a configuration above adds a space; the cast reaches the memory
		// interface's own accessor for the finished one.
		static_cast<device_memory_interface &>(cpu).space(0).read_word(0x1000);
		EXPECT_EQ(seen, 1);
		machine.reset();
		// The tree still owns the holder after the machine is gone, so the view outlives the space
		// and must not keep a pointer to it.
		EXPECT_EQ(holder->view.space(), nullptr);
	}
}

} // namespace view_taps_test
