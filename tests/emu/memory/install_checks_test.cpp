// The three install-request checks: their messages and the normal form of
// the requests they accept.
#include "memory_space_fixture.h"

#include "emu/emu_exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

using kiro_test::memory_rig;

namespace {

// Expected output of the checks. The defaulted comparison covers all six fields, so a row also
// pins values a request left at zero, such as the unit mask and the chip-select width.
struct normal
{
	bus_addr_t nstart, nend, nmask, nmirror;
	std::uint64_t nunitmask;
	int ncswidth;

	bool operator==(const normal &) const = default;
};

// Lets gtest print both sides of a failed comparison in readable form. Addresses and masks are in
// hex; the stream must go back to decimal before the width, as std::hex is sticky and 16 would
// print as 10.
std::ostream &operator<<(std::ostream &os, const normal &n)
{
	return os << std::hex << "{ " << n.nstart << "-" << n.nend << " mask " << n.nmask << " mirror " << n.nmirror << " unitmask " << n.nunitmask
			  << std::dec << " cswidth " << n.ncswidth << " }";
}

// Arguments of check_optimize_all in call order. The tables fill it by position, so reordering or
// inserting a field silently changes the meaning of the rows.
struct request
{
	int width;
	bus_addr_t start, end, mask, mirror, select;
	std::uint64_t unitmask;
	int cswidth;
};

// A test space over a device of the given bus; the checks read only its
// configuration and mask.
struct bus
{
	bus(int datawidth, int addrwidth, endianness_t endian = ENDIANNESS_BIG) :
		rig({ address_space_config("program", endian, std::uint8_t(datawidth), std::uint8_t(addrwidth), 0) }), space(rig.space<1>())
	{
	}

	// Runs the full handler check and gathers its reference outputs into one value. An
	// emu_fatalerror passes through to the caller, so a refused request ends a table loop unless
	// it goes through all_error.
	normal all(const request &q) const
	{
		normal n{};
		space->check_optimize_all("install_read_handler", q.width, q.start, q.end, q.mask, q.mirror, q.select, q.unitmask, q.cswidth, n.nstart, n.nend,
				n.nmask, n.nmirror, n.nunitmask, n.ncswidth);
		return n;
	}
	// The mirror check has no unit mask or chip-select outputs. Those two fields keep the zeroes
	// of the initialiser, which is why expected values for this method end in 0, 0.
	normal mirror(bus_addr_t start, bus_addr_t end, bus_addr_t mirror) const
	{
		normal n{};
		space->check_optimize_mirror("install_ram_generic", start, end, mirror, n.nstart, n.nend, n.nmask, n.nmirror);
		return n;
	}
	// The normal form is thrown away here; the caller gets the message, or the accepted marker
	// when nothing was thrown.
	std::string all_error(const request &q) const { return error([&] { all(q); }); }
	std::string mirror_error(bus_addr_t start, bus_addr_t end, bus_addr_t m) const { return error([&] { mirror(start, end, m); }); }
	std::string address_error(bus_addr_t start, bus_addr_t end) const
	{
		return error([&] { space->check_address("install_device_delegate", start, end); });
	}

	// Turns the outcome of a check into a string, so that refusals and acceptance can sit in one
	// table. An exception of another type is not caught and fails the test.
	template <typename F>
	static std::string error(F &&body)
	{
		try
		{
			body();
		}
		catch (const emu_fatalerror &err)
		{
			return err.text();
		}
		// Reached when the body returns normally. The parentheses keep the marker distinct from a
		// message, which starts with the name of the install function.
		return "(accepted)";
	}

	// Must stay declared before the space: members are built in declaration order and the space is
	// made from the rig. Destruction runs in reverse, so the space goes first.
	memory_rig rig;
	std::unique_ptr<kiro_test::memory_test_space<1>> space;
};

// ---------------------------------------------------------------------------
// check_optimize_all

TEST(install_checks, all_normalises_byte_handlers_on_a_16bit_bus)
{
	struct row { request q; normal n; };
	// A zero mask in a request stands for every address bit that changes over the range: 0-1 gives
	// mask 1, while 100-100 gives 0. A zero unit mask becomes the whole bus, ffff, and a zero
	// chip-select width becomes the handler width, 8.
	const row rows[] = {
		// mirror bit 0 widens to the bus word, both lanes
		{ { 8, 0x100, 0x100, 0, 1, 0, 0, 0 }, { 0x100, 0x101, 0, 0, 0xffff, 8 } },
		// a select bit becomes a mask bit
		{ { 8, 0x100, 0x100, 0, 0, 1, 0, 0 }, { 0x100, 0x101, 1, 0, 0xffff, 8 } },
		// no mirror inside the word: unchanged, unit mask untouched
		{ { 8, 0x101, 0x101, 0, 0, 0, 0, 0 }, { 0x101, 0x101, 0, 0, 0xffff, 8 } },
		// bit 0 widens, bit 1 then folds
		{ { 8, 0x100, 0x100, 0, 3, 0, 0, 0 }, { 0x100, 0x103, 0, 0, 0xffff, 8 } },
		// mirror bits outside the mask are dropped
		{ { 8, 0x100, 0x100, 0, 0x1000000, 0, 0, 0 }, { 0x100, 0x100, 0, 0, 0xffff, 8 } },
		{ { 8, 0, 1, 0, 0, 0, 0xff00, 0 }, { 0, 1, 1, 0, 0xff00, 8 } },
		// the unit mask is cut to the bus
		{ { 8, 0, 1, 0, 0, 0, 0xffffff00, 0 }, { 0, 1, 1, 0, 0xff00, 8 } },
		// a mirror above the word leaves the lanes alone
		{ { 8, 0x100, 0x100, 0, 0x1000, 0, 0, 0 }, { 0x100, 0x100, 0, 0x1000, 0xffff, 8 } },
	};
	bus b(16, 24);
	for (const row &r : rows)
		EXPECT_EQ(b.all(r.q), r.n) << std::hex << r.q.start << "-" << r.q.end << " mirror " << r.q.mirror << " select " << r.q.select;
}

// Byte order decides which lane address 100 is on, but mirror bit 0 brings in the other lane as
// well, so the unit mask is ffff in both orders.
TEST(install_checks, all_is_the_same_on_a_little_endian_16bit_bus_for_full_words)
{
	bus b(16, 24, ENDIANNESS_LITTLE);
	EXPECT_EQ(b.all({ 8, 0x100, 0x100, 0, 1, 0, 0, 0 }), (normal{ 0x100, 0x101, 0, 0, 0xffff, 8 }));
}

TEST(install_checks, all_folds_word_handlers)
{
	struct row { request q; normal n; };
	// Folding absorbs a mirror bit lying directly above the range: 0-ff with mirror 100 becomes
	// 0-1ff. The mask stays ff, so the handler sees the same offsets in both halves. Mirror 300
	// folds twice, to 1ff and then 3ff. A select bit goes into both the mask and the mirror:
	// mirror 200 with select 400 gives mask 4ff and mirror 600.
	const row rows[] = {
		{ { 16, 0, 0xff, 0, 0x100, 0, 0, 0 }, { 0, 0x1ff, 0xff, 0, 0xffff, 16 } },
		{ { 16, 0, 0xff, 0, 0x300, 0, 0, 0 }, { 0, 0x3ff, 0xff, 0, 0xffff, 16 } },
		// 0x100 is not a mirror bit, so nothing folds
		{ { 16, 0, 0xff, 0, 0x200, 0x400, 0, 0 }, { 0, 0xff, 0x4ff, 0x600, 0xffff, 16 } },
		{ { 16, 0x100, 0x1ff, 0, 0x1000, 0, 0, 0 }, { 0x100, 0x1ff, 0xff, 0x1000, 0xffff, 16 } },
		// an explicit mask stays
		{ { 16, 0, 0xff, 0x0f, 0x100, 0, 0, 0 }, { 0, 0x1ff, 0x0f, 0, 0xffff, 16 } },
		// no handler width: the bus word rules, the chip-select width passes
		{ { 0, 0, 0xff, 0, 0, 0, 0, 16 }, { 0, 0xff, 0xff, 0, 0xffff, 16 } },
	};
	bus b(16, 24);
	for (const row &r : rows)
		EXPECT_EQ(b.all(r.q), r.n) << std::hex << r.q.start << "-" << r.q.end << " mirror " << r.q.mirror << " select " << r.q.select;
}

TEST(install_checks, all_narrows_lanes_on_a_32bit_bus_by_byte_order)
{
	bus big(32, 24);
	bus little(32, 24, ENDIANNESS_LITTLE);
	// Address 101 is byte 1 of the 32-bit word and mirror bit 1 adds byte 3. Counted from the top
	// these are bits 16-23 and 0-7, giving 00ff00ff; counted from the bottom they are bits 8-15
	// and 24-31, giving ff00ff00. The range grows to the whole word, and the unit mask keeps the
	// lanes apart.
	EXPECT_EQ(big.all({ 8, 0x101, 0x101, 0, 2, 0, 0, 0 }), (normal{ 0x100, 0x103, 0, 0, 0x00ff00ff, 8 }));
	EXPECT_EQ(little.all({ 8, 0x101, 0x101, 0, 2, 0, 0, 0 }), (normal{ 0x100, 0x103, 0, 0, 0xff00ff00, 8 }));
	// A word handler covers bytes 0 and 1, and the mirror adds bytes 2 and 3, so no lane is left
	// out.
	EXPECT_EQ(big.all({ 16, 0x100, 0x101, 0, 2, 0, 0, 0 }).nunitmask, 0xffffffffu);
	// Mirror bit 0 reaches bytes 0 and 1 but not 2 and 3: the upper half of a big-endian word, the
	// lower half of a little-endian one.
	EXPECT_EQ(big.all({ 8, 0x100, 0x100, 0, 1, 0, 0, 0 }).nunitmask, 0xffff0000u);
	EXPECT_EQ(little.all({ 8, 0x100, 0x100, 0, 1, 0, 0, 0 }).nunitmask, 0x0000ffffu);
	// narrowing to the lanes the range covers can leave none of the requested ones
	EXPECT_EQ(big.all_error({ 8, 0x101, 0x101, 0, 2, 0, 0xff000000, 0 }),
			"install_read_handler: In range 101-101 mask 0 mirror 2 select 0, the unitmask of 00000000ff000000 selects no data bit of the 32-bit bus.\n");
}

// Compares whole messages, so wording, number formats and the final newline are all fixed.
// Addresses and masks print in hex, widths in decimal, and the unit mask as sixteen hex digits.
TEST(install_checks, all_messages)
{
	const std::string p = "install_read_handler: In range ";
	struct row { request q; std::string text; };
	// The suggested value is the given one with the offending bits corrected: mirror 180 on 0-ff
	// loses the changing bits ff and leaves 100. When both ends lie outside the address mask, the
	// start is the one reported. A unit mask of 0ff0 cuts through two byte lanes, so it fails for
	// 8-bit handlers as well as for 16-bit chip selects; the message prints the requested width,
	// 0, not the 8 that stands in for it.
	const row rows[] = {
		{ { 8, 0x200, 0x100, 0, 0, 0, 0, 0 }, p + "200-100 mask 0 mirror 0 select 0, start address is after the end address.\n" },
		{ { 8, 0x1000000, 0x1000001, 0, 0, 0, 0, 0 },
			p + "1000000-1000001 mask 0 mirror 0 select 0, start address is outside of the global address mask ffffff, did you mean 0 ?\n" },
		{ { 8, 0x100, 0x1000100, 0, 0, 0, 0, 0 },
			p + "100-1000100 mask 0 mirror 0 select 0, end address is outside of the global address mask ffffff, did you mean 100 ?\n" },
		{ { 16, 0x101, 0x1ff, 0, 0, 0, 0, 0 }, p + "101-1ff mask 0 mirror 0 select 0, start address has low bits set, did you mean 100 ?\n" },
		{ { 16, 0x100, 0x100, 0, 0, 0, 0, 0 }, p + "100-100 mask 0 mirror 0 select 0, end address has low bits unset, did you mean 101 ?\n" },
		{ { 8, 0, 0xff, 0x1000000, 0, 0, 0, 0 },
			p + "0-ff mask 1000000 mirror 0 select 0, mask is outside of the global address mask ffffff, did you mean 0 ?\n" },
		{ { 8, 0, 0xff, 0, 0, 0x2000000, 0, 0 },
			p + "0-ff mask 0 mirror 0 select 2000000, select is outside of the global address mask ffffff, did you mean 0 ?\n" },
		{ { 8, 0x100, 0x100, 1, 0, 0, 0, 0 }, p + "100-100 mask 1 mirror 0 select 0, mask is trying to unmask an unchanging address bit, did you mean 0 ?\n" },
		{ { 8, 0, 0xff, 0, 0x180, 0, 0, 0 }, p + "0-ff mask 0 mirror 180 select 0, mirror touches a changing address bit, did you mean 100 ?\n" },
		{ { 8, 0, 0xff, 0, 0, 0x1ff, 0, 0 }, p + "0-ff mask 0 mirror 0 select 1ff, select touches a changing address bit, did you mean 100 ?\n" },
		{ { 8, 0x100, 0x1ff, 0, 0x300, 0, 0, 0 }, p + "100-1ff mask 0 mirror 300 select 0, mirror touches a set address bit, did you mean 200 ?\n" },
		{ { 8, 0x100, 0x1ff, 0, 0, 0x300, 0, 0 }, p + "100-1ff mask 0 mirror 0 select 300, select touches a set address bit, did you mean 200 ?\n" },
		{ { 8, 0, 0xff, 0, 0x300, 0x100, 0, 0 }, p + "0-ff mask 0 mirror 300 select 100, mirror touches a select bit, did you mean 200 ?\n" },
		{ { 8, 0, 0xff, 0, 0, 0, 0, 32 }, p + "0-ff mask 0 mirror 0 select 0, the cswidth of 32 is too large for a 16-bit space.\n" },
		{ { 16, 0, 0xff, 0, 0, 0, 0, 8 }, p + "0-ff mask 0 mirror 0 select 0, the cswidth of 8 is not a multiple of handler size 16.\n" },
		{ { 8, 0, 1, 0, 0, 0, 0x0ff0, 16 },
			p + "0-1 mask 0 mirror 0 select 0, the unitmask of 0000000000000ff0 has incorrect granularity for 16-bit chip selection.\n" },
		{ { 8, 0, 1, 0, 0, 0, 0x0ff0, 0 },
			p + "0-1 mask 0 mirror 0 select 0, the unitmask of 0000000000000ff0 has incorrect granularity for 0-bit chip selection.\n" },
		// refused here rather than walking the unit mask by a negative width
		{ { 8, 0, 1, 0, 0, 0, 0, -8 }, p + "0-1 mask 0 mirror 0 select 0, the cswidth of -8 is negative.\n" },
		// a handler with no lane on the bus could never be reached
		{ { 8, 0, 1, 0, 0, 0, 0xffff0000, 0 },
			p + "0-1 mask 0 mirror 0 select 0, the unitmask of 00000000ffff0000 selects no data bit of the 16-bit bus.\n" },
	};
	bus b(16, 24);
	for (const row &r : rows)
		EXPECT_EQ(b.all_error(r.q), r.text);
}

TEST(install_checks, all_refuses_a_wide_handler_on_a_narrow_bus)
{
	// Range 0-1 is aligned for a 16-bit handler, so the width alone is what gets refused.
	bus b(8, 16);
	EXPECT_EQ(b.all_error({ 16, 0, 1, 0, 0, 0, 0, 0 }),
			"install_read_handler: In range 0-1 mask 0 mirror 0 select 0, cannot install a 16-bits wide handler in a 8-bits wide address space.\n");
}

// ---------------------------------------------------------------------------
// check_optimize_mirror and check_address

TEST(install_checks, mirror_normalises_and_folds)
{
	bus b(16, 24);
	// Bit 1 lies directly above the changing bit 0 and is folded, taking the end from 101 to 103.
	// Bit 9 is not adjacent and remains as mirror 200.
	EXPECT_EQ(b.mirror(0x100, 0x101, 0x202), (normal{ 0x100, 0x103, 1, 0x200, 0, 0 }));
	// The bit above the changing bits fff is 1000, which is set in the start address and is no
	// mirror, so 2000 cannot fold.
	EXPECT_EQ(b.mirror(0x1000, 0x1fff, 0x2000), (normal{ 0x1000, 0x1fff, 0xfff, 0x2000, 0, 0 }));
	EXPECT_EQ(b.mirror(0, 0xfff, 0x3000), (normal{ 0, 0x3fff, 0xfff, 0, 0, 0 }));
	bus b8(8, 14);
	// On an 8-bit bus a single address is a complete unit, so 10-10 is valid. Mirror bit 0 folds
	// to 10-11 and leaves 20.
	EXPECT_EQ(b8.mirror(0x10, 0x10, 0x21), (normal{ 0x10, 0x11, 0, 0x20, 0, 0 }));
}

TEST(install_checks, mirror_messages)
{
	const std::string p = "install_ram_generic: In range ";
	struct row { bus_addr_t start, end, mirror; std::string text; };
	// On this 16-bit bus a range must start on an even address and end on an odd one, even though
	// no handler width is given. Mirror 80 on 0-ff has no bit left once the changing bits are
	// removed, hence the suggestion of 0.
	const row rows[] = {
		{ 0x200, 0x1ff, 0, p + "200-1ff mirror 0, start address is after the end address.\n" },
		{ 0x1000000, 0x1000001, 0, p + "1000000-1000001 mirror 0, start address is outside of the global address mask ffffff, did you mean 0 ?\n" },
		{ 0, 0x1000001, 0, p + "0-1000001 mirror 0, end address is outside of the global address mask ffffff, did you mean 1 ?\n" },
		{ 0x101, 0x1ff, 0, p + "101-1ff mirror 0, start address has low bits set, did you mean 100 ?\n" },
		{ 0x100, 0x100, 0, p + "100-100 mirror 0, end address has low bits unset, did you mean 101 ?\n" },
		{ 0x100, 0x101, 0x1000000, p + "100-101 mirror 1000000, mirror is outside of the global address mask ffffff, did you mean 0 ?\n" },
		{ 0, 0xff, 0x80, p + "0-ff mirror 80, mirror touches a changing address bit, did you mean 0 ?\n" },
		{ 0x100, 0x1ff, 0x100, p + "100-1ff mirror 100, mirror touches a set address bit, did you mean 0 ?\n" },
	};
	bus b(16, 24);
	for (const row &r : rows)
		EXPECT_EQ(b.mirror_error(r.start, r.end, r.mirror), r.text);
}

TEST(install_checks, address_messages)
{
	const std::string p = "install_device_delegate: In range ";
	struct row { bus_addr_t start, end; std::string text; };
	// This check takes no mirror, so its messages carry the range alone. The last row is the whole
	// 24-bit space, showing that the top address ffffff is still inside.
	const row rows[] = {
		{ 2, 1, p + "2-1, start address is after the end address.\n" },
		{ 0x1000000, 0x1000001, p + "1000000-1000001, start address is outside of the global address mask ffffff, did you mean 0 ?\n" },
		{ 0, 0x1000001, p + "0-1000001, end address is outside of the global address mask ffffff, did you mean 1 ?\n" },
		{ 1, 3, p + "1-3, start address has low bits set, did you mean 0 ?\n" },
		{ 0, 2, p + "0-2, end address has low bits unset, did you mean 3 ?\n" },
		{ 0, 0xffffff, "(accepted)" },
	};
	bus b(16, 24);
	for (const row &r : rows)
		EXPECT_EQ(b.address_error(r.start, r.end), r.text);
}

} // anonymous namespace
