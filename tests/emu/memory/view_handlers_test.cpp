// Device functions in the variants of a memory view: binding, the route by
// width, handlers as wide as the bus, and byte handlers on the lanes of a
// 16-bit variant.
#include "view_fixture.h"

#include "emu/machine/device_fixture.h"
#include "emu/memory/heu.h"
#include "util/delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace view_handlers_test {

using namespace view_test;

// Member functions for real late binding.
class func_device : public devtest::test_device
{
public:
	using devtest::test_device::test_device;
	// Returns the low eight bits of the offset, so a read shows which offset the delegate was
	// called with: with a handler at 0x1100, a byte read of 0x1105 yields 0x05.
	u8 byte_r(offs_t offset) { return u8(offset); }
	void byte_w(offs_t, u8) {}
	// Only serves to form a 16-bit delegate that fails to bind, so its body does not run in these
	// tests.
	u16 word_r(offs_t offset) { return u16(offset); }
};

// A delegate of one shape over a function of (offset, data or mask).
template <typename T, int Kind>
map_read_delegate<T, Kind> rdel(device_t &dev, std::function<T (offs_t, T)> f, const char *name)
{
	// The lambdas below copy f, so the delegate does not depend on the caller's function object. A
	// shape that lacks an argument gets a neutral value: offset 0, or a mask of all ones. The
	// outer cast in T(~T(0)) is needed because ~ promotes narrow types to int; for u8 it brings -1
	// back to 0xff.
	map_read_delegate<T, Kind> d(dev);
	if constexpr (Kind == HANDLER_DELEGATE_SPACE_OFFSET_MASK)
		d.set([f] (address_space &, offs_t o, T m) { return f(o, m); }, name);
	else if constexpr (Kind == HANDLER_DELEGATE_SPACE_OFFSET)
		d.set([f] (address_space &, offs_t o) { return f(o, T(~T(0))); }, name);
	else if constexpr (Kind == HANDLER_DELEGATE_OFFSET_MASK)
		d.set([f] (offs_t o, T m) { return f(o, m); }, name);
	else if constexpr (Kind == HANDLER_DELEGATE_OFFSET)
		d.set([f] (offs_t o) { return f(o, T(~T(0))); }, name);
	else if constexpr (Kind == HANDLER_DELEGATE_SPACE)
		d.set([f] (address_space &) { return f(0, T(~T(0))); }, name);
	else
		d.set([f] () { return f(0, T(~T(0))); }, name);
	return d;
}

// The write counterpart passes the data as the second argument. Shapes with a mask drop it, so f
// cannot tell a partial write from a full one; shapes without an offset report offset 0.
template <typename T, int Kind>
map_write_delegate<T, Kind> wdel(device_t &dev, std::function<void (offs_t, T)> f, const char *name)
{
	map_write_delegate<T, Kind> d(dev);
	if constexpr (Kind == HANDLER_DELEGATE_SPACE_OFFSET_MASK)
		d.set([f] (address_space &, offs_t o, T v, T) { f(o, v); }, name);
	else if constexpr (Kind == HANDLER_DELEGATE_SPACE_OFFSET)
		d.set([f] (address_space &, offs_t o, T v) { f(o, v); }, name);
	else if constexpr (Kind == HANDLER_DELEGATE_OFFSET_MASK)
		d.set([f] (offs_t o, T v, T) { f(o, v); }, name);
	else if constexpr (Kind == HANDLER_DELEGATE_OFFSET)
		d.set([f] (offs_t o, T v) { f(o, v); }, name);
	else if constexpr (Kind == HANDLER_DELEGATE_SPACE)
		d.set([f] (address_space &, T v) { f(0, v); }, name);
	else
		d.set([f] (T v) { f(0, v); }, name);
	return d;
}

using vrig = two_views;

// Looks in the view's own table and not through the space's root, so a test sees the entry the
// view holds. Width is the log2 of the bus bytes: 0 for 8 bits, 1 for 16. The view must have a
// 12-bit table, such as one over 0x1000-0x1fff, because read_table yields null for any other table
// class and the result is dereferenced unchecked.
template <int Width>
handler_entry_read<Width, 0> *view_read(const memory_view &view, bus_addr_t address)
{
	bus_addr_t s, e;
	handler_entry_read<Width, 0> *h = nullptr;
	read_table<Width>(view)->lookup(address, s, e, h);
	return h;
}

// The same precondition holds here as for view_read: a 12-bit table and a Width that matches the
// view's bus.
template <int Width>
handler_entry_write<Width, 0> *view_write(const memory_view &view, bus_addr_t address)
{
	bus_addr_t s, e;
	handler_entry_write<Width, 0> *h = nullptr;
	write_table<Width>(view)->lookup(address, s, e, h);
	return h;
}

// One install of an offset delegate of T over 0x1100-0x11ff: read, write or
// both. Returns the fatal text, or "" once installed.
template <typename T>
std::string install_width(vrig &v, int width, char dir)
{
	// Both delegates are built whatever the direction. Their names, "r" and "w", are what
	// WidthPicksTheRoute later looks for on the installed handler.
	auto rd_d = rdel<T, HANDLER_DELEGATE_OFFSET>(v.r.dev, [] (offs_t o, T) { return T(o); }, "r");
	auto wr_d = wdel<T, HANDLER_DELEGATE_OFFSET>(v.r.dev, [] (offs_t, T) {}, "w");
	// Variant 0 is the one two_views leaves selected.
	auto &e = v.view(width)[0];
	// When the lambda finishes without a fatal error, the text handed back is "(no error)", which
	// the caller compares with.
	return fatal_text([&] {
		if (dir == 'r')
			e.install_read_handler(0x1100, 0x11ff, 0, 0, 0, rd_d);
		else if (dir == 'w')
			e.install_write_handler(0x1100, 0x11ff, 0, 0, 0, wr_d);
		else
			e.install_readwrite_handler(0x1100, 0x11ff, 0, 0, 0, rd_d, wr_d);
	});
}

// ---------------------------------------------------------------------------
// The route by width
// ---------------------------------------------------------------------------

TEST(ViewHandlers, WidthPicksTheRoute)
{
	// width is that of the bus and bits that of the delegate; dir is 'r', 'w' or 'b' for both. An
	// empty text marks a row whose install must succeed.
	struct row { int width, bits; char dir; const char *text; };
	const row rows[] = {
		{ 8, 8, 'r', "" },
		{ 8, 8, 'w', "" },
		{ 8, 8, 'b', "" },
		{ 8, 16, 'r', "install_read_handler: cannot install a 16-wide handler in a 8-wide bus" },
		{ 8, 32, 'w', "install_write_handler: cannot install a 32-wide handler in a 8-wide bus" },
		{ 8, 64, 'b', "install_readwrite_handler: cannot install a 64-wide handler in a 8-wide bus" },
		{ 16, 8, 'r', "" },
		{ 16, 8, 'w', "" },
		{ 16, 8, 'b', "" },
		{ 16, 16, 'r', "" },
		{ 16, 16, 'w', "" },
		{ 16, 16, 'b', "" },
		{ 16, 32, 'r', "install_read_handler: cannot install a 32-wide handler in a 16-wide bus" },
		{ 16, 64, 'w', "install_write_handler: cannot install a 64-wide handler in a 16-wide bus" },
		{ 16, 64, 'b', "install_readwrite_handler: cannot install a 64-wide handler in a 16-wide bus" },
	};
	for (const row &x : rows)
	{
		// A fresh rig for each row keeps handlers of one row out of the next. The log is made
		// after the rig has selected its variants, so it records the install alone, and it is
		// destroyed first, while the space it unregisters from still exists.
		vrig v;
		notify_log n(v.space(x.width));
		std::string text;
		// The delegate's type is a template argument, so the run-time width has to be turned into
		// one by a switch.
		switch (x.bits)
		{
		case 8: text = install_width<u8>(v, x.width, x.dir); break;
		case 16: text = install_width<u16>(v, x.width, x.dir); break;
		case 32: text = install_width<u32>(v, x.width, x.dir); break;
		default: text = install_width<u64>(v, x.width, x.dir); break;
		}
		const std::string where = std::to_string(x.width) + "/" + std::to_string(x.bits) + x.dir;
		// A refused install must leave no trace: no notification is sent, and there is no handler
		// to examine.
		if (*x.text)
		{
			EXPECT_EQ(text, x.text) << where;
			EXPECT_TRUE(n.modes.empty()) << where;
			continue;
		}
		EXPECT_EQ(text, "(no error)") << where;
		// The numbers are read_or_write values: 1 for read, 2 for write, 3 for both. A combined
		// install therefore sends one notification of 3, not a 1 followed by a 2.
		EXPECT_EQ(n.modes, std::vector<int>{ x.dir == 'r' ? 1 : x.dir == 'w' ? 2 : 3 }) << where;
		// narrower than the bus: units handlers; as wide: the delegate itself
		const bool narrow = x.bits < x.width;
		// Rows with 'b' are judged by their read side. The casts to handler_entry give the
		// branches of the conditional a common type, since read and write entries of the two
		// widths are different classes.
		const handler_entry *h = (x.width == 8) ? (x.dir == 'w' ? static_cast<const handler_entry *>(view_write<0>(v.v8, 0x1100)) : view_read<0>(v.v8, 0x1100))
				: (x.dir == 'w' ? static_cast<const handler_entry *>(view_write<1>(v.v16, 0x1100)) : view_read<1>(v.v16, 0x1100));
		EXPECT_EQ(h->is_units(), narrow) << where;
		// Only a handler as wide as the bus carries the delegate's plain name; a units handler
		// builds a name of its own, as OneByteServesItsOwnLane shows.
		if (!narrow)
		{
			EXPECT_EQ(h->name(), x.dir == 'w' ? "w" : "r") << where;
		}
		EXPECT_EQ(ref_mismatches(v.space(x.width)), 0u) << where;
	}
}

// All six shapes of one width and direction read and write alike.
template <int Kind>
void shape_case(vrig &v, std::vector<u16> &seen)
{
	// The handlers go into variant 1, which is not selected yet. The read value is constant
	// because the shapes without an offset could not return anything that depends on it; the write
	// side records its data for the caller.
	v.v16[1].install_readwrite_handler(0x1200, 0x12ff, 0, 0, 0,
			rdel<u16, Kind>(v.r.dev, [] (offs_t, u16) -> u16 { return 0xbeef; }, "r"),
			wdel<u16, Kind>(v.r.dev, [&seen] (offs_t, u16 d) { seen.push_back(d); }, "w"));
}

TEST(ViewHandlers, SixShapesBehaveAlike)
{
	using installer = void (*)(vrig &, std::vector<u16> &);
	// Each element is a separate instantiation of shape_case with the same signature, which lets
	// one loop run over a compile-time parameter.
	const installer shapes[] = { shape_case<HANDLER_DELEGATE_SPACE_OFFSET_MASK>, shape_case<HANDLER_DELEGATE_SPACE_OFFSET>,
		shape_case<HANDLER_DELEGATE_OFFSET_MASK>, shape_case<HANDLER_DELEGATE_OFFSET>, shape_case<HANDLER_DELEGATE_SPACE>,
		shape_case<HANDLER_DELEGATE_NO_ARGS> };
	for (installer install : shapes)
	{
		vrig v;
		// The write delegate keeps a reference to this vector, so no write may reach the handler
		// after it is gone.
		std::vector<u16> seen;
		install(v, seen);
		space16_t &s = *v.r.s16;
		// variant 0 is the selected one: variant 1's handlers wait
		EXPECT_NE(s.read_word(0x1234), 0xbeef);
		// Selecting the variant is enough to make its handlers reachable through the space;
		// nothing is installed again.
		v.v16.select(1);
		EXPECT_EQ(s.read_word(0x1234), 0xbeef);
		s.write_word(0x1234, 0x1357);
		EXPECT_EQ(seen, std::vector<u16>{ 0x1357 });
		EXPECT_EQ(ref_mismatches(s), 0u);
	}
}

// ---------------------------------------------------------------------------
// Binding
// ---------------------------------------------------------------------------

TEST(ViewHandlers, BindingErrorsNameTheRequestAndRethrow)
{
	vrig v;
	// The first device exists under its tag but is not a func_device, so binding to it fails on
	// the type. The second has the right class and lets the same member functions bind.
	v.r.mem.t.add<devtest::plain_device>(v.r.mem.cpu, "plain");
	v.r.mem.t.add<func_device>(v.r.mem.cpu, "func");
	// One log and one handler string span all the failing blocks below, and are checked together
	// after the last of them.
	notify_log n(*v.r.s16);
	const std::string before = v.r.s16->get_handler_string(READ, 0x1100);

	{
		// The capture lives as long as its block, so each block counts only its own error lines.
		devtest::capture_output out;
		read8o_delegate d(v.r.dev, "plain", &func_device::byte_r, "func_device::byte_r");
		EXPECT_THROW(v.v16[0].install_read_handler(0x1101, 0x1102, 0x7f, 0x100, 0x200, d, 0xff00ff00ff00ff00ULL, 0, 0), binding_type_exception);
		// The message repeats the arguments as they were passed, before any alignment or
		// mirroring. The exception still reaches the caller after the line is printed.
		EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ "Binding error while installing read handler func_device::byte_r "
				"for range 0x1101-0x1102 mask 0x7F mirror 0x100 select 0x200 umask 0xFF00FF00FF00FF00\n" });
	}
	{
		// too wide and of the wrong class: the binding fails first
		devtest::capture_output out;
		read16o_delegate d(v.r.dev, "plain", &func_device::word_r, "func_device::word_r");
		EXPECT_THROW(v.v8[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, d), binding_type_exception);
		ASSERT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR).size(), 1u);
	}
	{
		// a failing read side: the write side, whose device is missing,
		// is never looked up
		devtest::capture_output out;
		read8o_delegate rd_d(v.r.dev, "plain", &func_device::byte_r, "func_device::byte_r");
		// Were this side resolved, the missing tag would cause the "Unable to locate device" fatal
		// error instead of the expected binding_type_exception.
		write8o_delegate wr_d(v.r.dev, "nosuch", &func_device::byte_w, "func_device::byte_w");
		EXPECT_THROW(v.v16[0].install_readwrite_handler(0x1100, 0x11ff, 0, 0, 0, rd_d, wr_d), binding_type_exception);
		const auto lines = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(lines.size(), 1u);
		// rfind with position 0 can match only at the start of the string, so a result of 0 means
		// "begins with this text".
		EXPECT_EQ(lines[0].rfind("Binding error while installing read handler func_device::byte_r ", 0), 0u);
	}
	{
		// a failing write side after a bound read side
		devtest::capture_output out;
		read8o_delegate rd_d(v.r.dev, "func", &func_device::byte_r, "func_device::byte_r");
		write8o_delegate wr_d(v.r.dev, "plain", &func_device::byte_w, "func_device::byte_w");
		// The read side could have been installed by itself, yet it must not be: both sides are
		// bound before the tables are touched, as the unchanged handler string and empty log below
		// confirm.
		EXPECT_THROW(v.v16[0].install_readwrite_handler(0x1100, 0x11ff, 0, 0, 0, rd_d, wr_d), binding_type_exception);
		const auto lines = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(lines.size(), 1u);
		EXPECT_EQ(lines[0].rfind("Binding error while installing write handler func_device::byte_w ", 0), 0u);
	}
	{
		devtest::capture_output out;
		// A missing device is a fatal error and not a binding exception, so no "Binding error"
		// line precedes it.
		read8o_delegate d(v.r.dev, "nosuch", &func_device::byte_r, "func_device::byte_r");
		EXPECT_EQ(fatal_text([&] { v.v16[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, d); }),
				"Unable to locate device 'nosuch' relative to ':maincpu'\n");
		EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	}
	// The read handler at 0x1100 is what it was before the five failed installs, and none of them
	// notified.
	EXPECT_EQ(v.r.s16->get_handler_string(READ, 0x1100), before);
	EXPECT_TRUE(n.modes.empty());

	// bound, it calls the device found by tag
	read8o_delegate d(v.r.dev, "func", &func_device::byte_r, "func_device::byte_r");
	// The install binds a copy of the delegate, which is why d can still be unbound afterwards.
	v.v16[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, d);
	EXPECT_EQ(v.r.s16->read_byte(0x1105), 0x05);
	// the caller's delegate is left as it was
	EXPECT_FALSE(d.has_object());
	// Now d itself is bound, which covers the second way in: a delegate that already has its
	// object. The offset again counts from the start of the range, so 0x1207 gives 0x07.
	d.resolve();
	v.v16[0].install_read_handler(0x1200, 0x12ff, 0, 0, 0, d);
	EXPECT_EQ(v.r.s16->read_byte(0x1207), 0x07);
	EXPECT_EQ(ref_mismatches(*v.r.s16), 0u);
}

TEST(ViewHandlers, NullDelegatesAreRefusedBeforeAnythingChanges)
{
	vrig v;
	notify_log n(*v.r.s16);
	// Built from a device alone, the delegate has no function, so there is nothing to bind and the
	// install itself must refuse it.
	read8o_delegate none(v.r.dev);
	EXPECT_EQ(fatal_text([&] { v.v16[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, none); }),
			"install_read_handler: no device function given for range 0x1100-0x11FF in memory_view v16\n");
	// too wide: the width comes first
	read16o_delegate wide(v.r.dev);
	// Together with the too-wide case of the binding test, this fixes the order of the checks:
	// binding, then width, then the missing function.
	EXPECT_EQ(fatal_text([&] { v.v8[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, wide); }),
			"install_read_handler: cannot install a 16-wide handler in a 8-wide bus");
	EXPECT_TRUE(n.modes.empty());
}

// ---------------------------------------------------------------------------
// At bus width
// ---------------------------------------------------------------------------

TEST(ViewHandlers, MirrorsFillEveryCopyWithOneHandler)
{
	vrig v;
	// The high bit marks a value as coming from this delegate, and the low bits show the offset it
	// received.
	auto d = rdel<u16, HANDLER_DELEGATE_OFFSET>(v.r.dev, [] (offs_t o, u16) { return u16(0x8000 | o); }, "m");
	v.v16[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, d);
	handler_entry *h = view_read<1>(v.v16, 0x1100);
	// The range holds 0x100 bytes, or 0x80 words, and each word's entry holds one reference. An
	// exact count also shows that the installer kept none for itself.
	EXPECT_EQ(h->get_refcount(), 0x80u);
	// Offsets count bus words: (0x11fe - 0x1100) / 2 is 0x7f, which gives 0x807f.
	EXPECT_EQ(v.r.s16->read_word(0x11fe), 0x807f);
	EXPECT_NE(v.r.s16->read_word(0x1200), 0x8000);
	EXPECT_NE(v.r.s16->read_word(0x1500), 0x8000);

	// The mirror bit adds a copy at 0x1500-0x15ff. This install replaces the first handler, so h
	// has to be looked up again before it is used.
	v.v16[0].install_read_handler(0x1100, 0x11ff, 0, 0x400, 0, d);
	h = view_read<1>(v.v16, 0x1500);
	EXPECT_EQ(h, view_read<1>(v.v16, 0x1100));
	// Two copies of 0x80 words share one handler, hence 0x100 references. The mirror bit does not
	// enter the offset: 0x1502 is word 1, just like 0x1102.
	EXPECT_EQ(h->get_refcount(), 0x100u);
	EXPECT_EQ(v.r.s16->read_word(0x1502), 0x8001);
	EXPECT_EQ(ref_mismatches(*v.r.s16), 0u);
}

TEST(ViewHandlers, RangesOutsideTheWindowOrTheUnitAreRefused)
{
	vrig v;
	notify_log n(*v.r.s16);
	auto d = rdel<u16, HANDLER_DELEGATE_OFFSET>(v.r.dev, [] (offs_t, u16) { return u16(0); }, "d");
	auto &e = v.v16[0];
	// A handler as wide as the 16-bit bus must cover whole words, so the range has to start on an
	// even address and end on an odd one. These two requests break one rule each.
	EXPECT_EQ(fatal_text([&] { e.install_read_handler(0x1101, 0x11ff, 0, 0, 0, d); }).rfind("install_read_handler: In range 1101-11ff", 0), 0u);
	EXPECT_EQ(fatal_text([&] { e.install_read_handler(0x1100, 0x11fe, 0, 0, 0, d); }).rfind("install_read_handler: In range 1100-11fe", 0), 0u);
	struct row { bus_addr_t start, end, mirror, select; const char *text; };
	// The window is left at its top, at its bottom, by a mirror copy at 0x3100 and by a select bit
	// that reaches the same place. In the last two the base range lies inside, so mirror and
	// select have to be part of the check.
	const row rows[] = {
		{ 0x1f00, 0x20ff, 0, 0, "install_read_handler: The range 1f00-20ff mirror 0 select 0, exceeds the view window boundaries 1000-1fff.\n" },
		{ 0x0f00, 0x10ff, 0, 0, "install_read_handler: The range f00-10ff mirror 0 select 0, exceeds the view window boundaries 1000-1fff.\n" },
		{ 0x1100, 0x11ff, 0x2000, 0, "install_read_handler: The range 1100-11ff mirror 2000 select 0, exceeds the view window boundaries 1000-1fff.\n" },
		{ 0x1100, 0x11ff, 0, 0x2000, "install_read_handler: The range 1100-11ff mirror 0 select 2000, exceeds the view window boundaries 1000-1fff.\n" },
	};
	for (const row &x : rows)
		EXPECT_EQ(fatal_text([&] { e.install_read_handler(x.start, x.end, 0, x.mirror, x.select, d); }), x.text);
	// This has to come before the install on the space below, which succeeds and is not part of
	// what the log is meant to judge.
	EXPECT_TRUE(n.modes.empty());
	// the space itself takes the first of them
	EXPECT_EQ(fatal_text([&] { v.r.s16->install_read_handler(0x1f00, 0x20ff, 0, 0, 0, d); }), "(no error)");
}

TEST(ViewHandlers, NotificationsAndTheirReentryGuard)
{
	vrig v;
	space16_t &s = *v.r.s16;
	auto rd_d = rdel<u16, HANDLER_DELEGATE_OFFSET>(v.r.dev, [] (offs_t, u16) { return u16(0x1111); }, "r");
	auto wr_d = wdel<u16, HANDLER_DELEGATE_OFFSET>(v.r.dev, [] (offs_t, u16) {}, "w");
	std::vector<int> modes;
	// Set on the first read notification and never cleared, so the nested installs happen once and
	// the notifications they raise do not start more.
	bool inner = false;
	bool both_present = false;
	const int id = s.add_change_notifier([&] (read_or_write m) {
		modes.push_back(int(m));
		// Sampled inside the notification, this shows that both handlers are already in the table
		// when the listener is told about them.
		if (m == READWRITE && !inner)
			both_present = view_read<1>(v.v16, 0x1100)->name() == "r" && view_write<1>(v.v16, 0x1100)->name() == "w";
		if (m == READ && !inner)
		{
			inner = true;
			// Trace: the outer read install reports 1 and the read direction counts as in
			// progress, so this nested read install stays silent. The combined install after it
			// adds the write direction and reports 3. The last read install is silent again, which
			// leaves modes at 1, 3.
			v.v16[0].install_read_handler(0x1300, 0x13ff, 0, 0, 0, rd_d);
			v.v16[0].install_readwrite_handler(0x1400, 0x14ff, 0, 0, 0, rd_d, wr_d);
			// still only the read bit in progress
			v.v16[0].install_read_handler(0x1500, 0x15ff, 0, 0, 0, rd_d);
		}
	});
	// This runs first, while inner is still false, so that the READWRITE branch takes its sample.
	// It does not enter the READ branch, since the mode is 3.
	v.v16[0].install_readwrite_handler(0x1100, 0x11ff, 0, 0, 0, rd_d, wr_d);
	EXPECT_EQ(modes, std::vector<int>{ 3 });
	EXPECT_TRUE(both_present);
	modes.clear();
	v.v16[0].install_read_handler(0x1200, 0x12ff, 0, 0, 0, rd_d);
	EXPECT_EQ(modes, (std::vector<int>{ 1, 3 }));
	// An install whose notification was suppressed still takes effect.
	EXPECT_EQ(s.read_word(0x1500), 0x1111);
	// The listener refers to locals of this test, so it is removed before they go out of scope.
	s.remove_change_notifier(id);
	EXPECT_EQ(ref_mismatches(s), 0u);
}

TEST(ViewHandlers, LaterInstallsLandInTheirOwnVariantAndReplaceEarlierOnes)
{
	vrig v;
	space16_t &s = *v.r.s16;
	// The delegate's function captures this pointer, so its use count tells whether any copy of
	// that function is still alive.
	auto token = std::make_shared<int>(0);
	auto first = rdel<u16, HANDLER_DELEGATE_OFFSET>(v.r.dev, [token] (offs_t, u16) { return u16(0xaaaa); }, "first");
	v.v16[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, first);
	// Assigning an empty delegate drops the test's own copy. Any count above one now comes from
	// the installed handler.
	first = decltype(first)(v.r.dev);
	const long held = token.use_count();
	EXPECT_GT(held, 1);

	// variant 1 was populated last; the install still goes to variant 0
	v.v16.select(1);
	EXPECT_NE(s.read_word(0x1100), 0xaaaa);
	v.v16.select(0);
	EXPECT_EQ(s.read_word(0x1100), 0xaaaa);

	auto second = rdel<u16, HANDLER_DELEGATE_OFFSET>(v.r.dev, [] (offs_t, u16) { return u16(0xbbbb); }, "second");
	v.v16[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, second);
	EXPECT_EQ(s.read_word(0x1100), 0xbbbb);
	// Back at one: replacing the handler over its whole range freed it and the delegate it held,
	// leaving only the token itself.
	EXPECT_EQ(token.use_count(), 1);
	EXPECT_EQ(ref_mismatches(s), 0u);
}

// ---------------------------------------------------------------------------
// Byte handlers on 16-bit variants
// ---------------------------------------------------------------------------

// A view of the given byte order over 0x1000-0x1fff of the 16-bit space,
// installed directly; variant 0 selected.
struct lanes_rig
{
	// The view's byte order comes from its own config, while the space around it stays big-endian;
	// this is how the tests get little-endian lanes.
	explicit lanes_rig(endianness_t endian, bus_addr_t start = 0x1000, bus_addr_t end = 0x1fff) :
		config("data", endian, 16, 32, 0)
	{
		// No map places this view, so it is set up by hand. The space is populated first, then the
		// view learns its window and config, and only then is it installed.
		r.prepare();
		r.s16->populate_from_map();
		view.initialize_from_address_map(start, end, config);
		r.s16->install_view(start, end, 0, view);
		// Indexing declares the variant, which has to happen before it can be selected.
		view[0];
		view.select(0);
	}

	// The mask says which byte lanes the access touches; by default it is the whole word.
	u16 word(bus_addr_t address, u16 mask = 0xffff) { return r.s16->read_word(address, mask); }

	// The view is constructed from r.dev, so r must be declared before it and is destroyed after
	// it.
	view_rig r;
	address_space_config config;
	memory_view view{ r.dev, "lanes" };
};

TEST(ViewHandlers, OneByteServesItsOwnLane)
{
	for (const endianness_t endian : { ENDIANNESS_BIG, ENDIANNESS_LITTLE })
	{
		lanes_rig l(endian);
		// Read where no handler is installed, this is the value that a lane without a handler is
		// expected to keep.
		const u16 unmapped = l.word(0x1e00);
		// Address 0x1101 is the low byte of the word in big-endian order and the high byte in
		// little-endian order.
		const u16 odd_lane = (endian == ENDIANNESS_BIG) ? 0x00ff : 0xff00;
		auto odd = rdel<u8, HANDLER_DELEGATE_OFFSET>(l.r.dev, [] (offs_t, u8) { return u8(0x5a); }, "odd");
		auto even = rdel<u8, HANDLER_DELEGATE_OFFSET>(l.r.dev, [] (offs_t, u8) { return u8(0xa5); }, "even");

		l.view[0].install_read_handler(0x1101, 0x1101, 0, 0, 0, odd);
		const u16 one = (endian == ENDIANNESS_BIG) ? 0x005a : 0x5a00;
		// The handler supplies its lane and the unmapped value the other. If unmapped reads were
		// 0xffff, the word would be 0xff5a in big-endian order and 0x5aff in little-endian order.
		EXPECT_EQ(l.word(0x1100), u16(one | (unmapped & ~odd_lane)));
		handler_entry *const units = view_read<1>(l.view, 0x1100);
		ASSERT_TRUE(units->is_units());

		// the other byte of the unit joins the same units handler
		l.view[0].install_read_handler(0x1100, 0x1100, 0, 0, 0, even);
		// The even address now gives 0xa5 on the remaining lane, so each byte order has its own
		// word and swapped lanes would show.
		const u16 both = (endian == ENDIANNESS_BIG) ? 0xa55a : 0x5aa5;
		EXPECT_EQ(l.word(0x1100), both);
		handler_entry *const joined = view_read<1>(l.view, 0x1100);
		ASSERT_TRUE(joined->is_units());
		const std::string name = joined->name();
		// Only the presence of both names is checked, as their order within the combined name is
		// not the point here.
		EXPECT_NE(name.find(":odd"), std::string::npos) << name;
		EXPECT_NE(name.find(":even"), std::string::npos) << name;
		EXPECT_EQ(ref_mismatches(*l.r.s16), 0u);
	}
}

TEST(ViewHandlers, OddStartAndEvenEndAcrossAWholeWindow)
{
	// The window covers the full 16-bit address range. Its table is not the 12-bit one, so
	// view_read must not be used on this rig.
	lanes_rig l(ENDIANNESS_BIG, 0x0000, 0xffff);
	const u8 unmapped = l.r.s16->read_byte(0x9000);
	auto d = rdel<u8, HANDLER_DELEGATE_OFFSET>(l.r.dev, [] (offs_t o, u8) { return u8(o * 3 + 1); }, "bytes");
	// The range starts on the second byte of a word and ends on the first byte of another, so its
	// two edge words are each half covered.
	l.view[0].install_read_handler(0x4001, 0x8000, 0, 0, 0, d);
	EXPECT_EQ(l.r.s16->read_byte(0x4000), unmapped);
	EXPECT_EQ(l.r.s16->read_byte(0x8001), unmapped);
	// Offsets must run on byte by byte from the odd start: 0x4001 is offset 0 and reads 1, 0x4002
	// is offset 1 and reads 4, and 0x8000 is offset 0x3fff and reads 0xfe. Mismatches are counted
	// so that a fault gives one failure, not up to 0x4000.
	int wrong = 0;
	for (bus_addr_t a = 0x4001; a <= 0x8000; a++)
		if (l.r.s16->read_byte(a) != u8((a - 0x4001) * 3 + 1))
			wrong++;
	EXPECT_EQ(wrong, 0);
	EXPECT_EQ(ref_mismatches(*l.r.s16), 0u);
}

TEST(ViewHandlers, UnitMasksSetTheDelegateOffsets)
{
	{
		lanes_rig l(ENDIANNESS_BIG);
		auto d = rdel<u8, HANDLER_DELEGATE_OFFSET>(l.r.dev, [] (offs_t o, u8) { return u8(o); }, "low");
		// With one lane in use, the handler sees one byte per word and its offset counts words:
		// 0x1102 is offset 1 and 0x11fe is offset 0x7f.
		l.view[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, d, 0x00ff);
		for (bus_addr_t k = 0; k < 4; k++)
			EXPECT_EQ(l.word(0x1100 + 2 * k) & 0xff, k);
		EXPECT_EQ(l.word(0x11fe) & 0xff, 0x7f);
	}
	// A unit mask of 0 stands for the full bus, so it must act like 0xffff: both lanes are served
	// and the offset counts bytes, with 0x1102 at offset 2 and 0x11ff at 0xff.
	for (const u64 unitmask : { u64(0), u64(0xffff) })
	{
		lanes_rig l(ENDIANNESS_BIG);
		auto d = rdel<u8, HANDLER_DELEGATE_OFFSET>(l.r.dev, [] (offs_t o, u8) { return u8(o); }, "both");
		l.view[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, d, unitmask);
		for (bus_addr_t a : { 0x1100u, 0x1101u, 0x1102u, 0x11ffu })
			EXPECT_EQ(l.r.s16->read_byte(a), u8(a - 0x1100)) << std::hex << a;
	}
}

TEST(ViewHandlers, ChipSelectWidthDecidesWhichAccessesCall)
{
	for (const int cswidth : { 8, 16 })
	{
		lanes_rig l(ENDIANNESS_BIG);
		std::vector<u8> masks;
		// The shape with a mask is needed here, because the recorded mask shows which of the two
		// accesses caused a call.
		auto d = rdel<u8, HANDLER_DELEGATE_OFFSET_MASK>(l.r.dev, [&masks] (offs_t, u8 m) { masks.push_back(m); return u8(0); }, "cs");
		l.view[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, d, 0x00ff, cswidth);
		// This access touches only the lane the handler does not serve. With a chip select of 16
		// bits the whole word selects the device, so it is still called, with mask 0x00; with 8
		// bits it is not called.
		l.word(0x1100, 0xff00);
		l.word(0x1100, 0x00ff);
		if (cswidth == 16)
			EXPECT_EQ(masks, (std::vector<u8>{ 0x00, 0xff }));
		else
			EXPECT_EQ(masks, std::vector<u8>{ 0xff });
	}
}

TEST(ViewHandlers, ByteHandlersKeepFlagsAndNamesAndRefuseLanelessMasks)
{
	lanes_rig l(ENDIANNESS_BIG);
	notify_log n(*l.r.s16);
	auto d = rdel<u8, HANDLER_DELEGATE_OFFSET>(l.r.dev, [] (offs_t, u8) { return u8(1); }, "byte_r");
	// The mask's set bits lie above the 16 data bits, so no lane remains to be served.
	const std::string text = fatal_text([&] { l.view[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, d, 0xff0000); });
	const std::string tail = "the unitmask of 0000000000ff0000 selects no data bit of the 16-bit bus.\n";
	// Without this guard, a text shorter than the tail would make the unsigned subtraction below
	// wrap and substr throw.
	ASSERT_GE(text.size(), tail.size()) << text;
	EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
	EXPECT_TRUE(n.modes.empty());

	// Zero for the unit mask and the chip select leaves both at their defaults; the last argument
	// is the flags word, which a flagged read returns beside the data.
	l.view[0].install_read_handler(0x1100, 0x11ff, 0, 0, 0, d, 0, 0, 0x1234);
	EXPECT_EQ(l.r.s16->read_word_flags(0x1100).second, 0x1234);
	const std::string name = view_read<1>(l.view, 0x1100)->name();
	EXPECT_NE(name.find(":byte_r"), std::string::npos) << name;

	auto w = wdel<u8, HANDLER_DELEGATE_OFFSET>(l.r.dev, [] (offs_t, u8) {}, "byte_w");
	l.view[0].install_readwrite_handler(0x1200, 0x12ff, 0, 0, 0, d, w, 0, 0, 0x0042);
	// The refused install added nothing, so the log holds just the read install and the combined
	// one.
	EXPECT_EQ(n.modes, (std::vector<int>{ 1, 3 }));
	// The flags given to a combined install reach its write side as well; a flagged write returns
	// them alone.
	EXPECT_EQ(l.r.s16->write_word_flags(0x1200, 0), 0x0042);
	EXPECT_EQ(ref_mismatches(*l.r.s16), 0u);
}

} // namespace view_handlers_test
