// State entries: formats, masking, sign extension and the fast table.
#include "emu/machine/device_fixture.h"

#include "emu/emu_exception.h"
#include "emu/state/state_interface.h"

#include <gtest/gtest.h>

#include <string>

namespace state_interface_test {

using namespace devtest;

// Records what reaches the variable side of an entry.
class probe_entry : public device_state_entry
{
public:
	// The mask and flags vary from test to test; everything else is fixed, and the null at the end
	// means no device stands behind the entry.
	probe_entry(std::uint64_t mask, std::uint8_t flags) : device_state_entry(0, "R", 8, mask, flags, nullptr) {}
	std::uint64_t entry_value() const override { return value; }
	void entry_set_value(std::uint64_t v) const override { stored = v; }

	std::uint64_t value = 0;
	// Mutable because entry_set_value() is const, yet the tests must see what set_value() passed
	// down to it.
	mutable std::uint64_t stored = 0;
};

// Builds a new entry for each call, so no format or value carries over. formatstr() has to come
// before format(), as it replaces the format that the constructor derived from the mask.
std::string printed(const char *format, std::uint64_t mask, std::uint64_t value, const char *string = "", bool maxout = false)
{
	probe_entry entry(mask, 0);
	entry.formatstr(format);
	entry.value = value;
	return entry.format(string, maxout);
}

// The width is a minimum for hex: 0x12345 under %04X still prints five digits. For %s it is exact:
// "ab" is padded to six characters and "abcdefgh" cut to six. Zero fill stops at the digits the
// mask can hold, so %020X under a 64-bit mask gives four spaces and then sixteen digits. A %d
// takes its sign from the top bit of the mask, so 0xff under 0xff prints -1.
TEST(state_entry_test, formats)
{
	struct
	{
		const char *format;
		std::uint64_t mask, value;
		const char *string;
		// Matters here for a zero value under %8X: "00000000" when set, plain "0" when not.
		bool maxout;
		const char *expected;
	} const cases[] = {
		{ "%04X", 0xfffff, 0x12345, "", false, "12345" },
		{ "%8X", 0xffffffff, 0x1234, "", false, "1234" },
		{ "%08X", 0xffffffff, 0x1234, "", false, "00001234" },
		{ "%8X", 0xffffffff, 0, "", true, "00000000" },
		{ "%8X", 0xffffffff, 0, "", false, "0" },
		{ "%3d", 0xff, 0xff, "", false, "-1" },
		{ "%+4d", 0xff, 5, "", false, "+5" },
		{ "%4u", 0xffff, 1234, "", false, "1234" },
		{ "%020X", ~0ull, 0x1234, "", false, "    0000000000001234" },
		{ "%6s", 0xff, 0, "ab", false, "ab    " },
		{ "%6s", 0xff, 0, "abcdefgh", false, "abcdef" },
		{ "%3O", 0xff, 8, "", false, "10" },
		{ "PC=%04X%%", 0xffff, 0xbeef, "", false, "PC=BEEF%" },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.format);
		EXPECT_EQ(printed(c.format, c.mask, c.value, c.string, c.maxout), c.expected);
	}
}

TEST(state_entry_test, format_errors)
{
	struct
	{
		const char *format;
		std::uint64_t value;
		const char *message;
	} const cases[] = {
		{ "%1d", 0xff, "Width required for %u formats\n" },
		{ "%X", 1, "Width required for %X formats\n" },
		{ "%d", 1, "Width required for %d formats\n" },
		{ "%s", 1, "Width required for %s formats\n" },
		{ "%4q", 1, "Unknown format character 'q'\n" },
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.format);
		try
		{
			printed(c.format, 0xff, c.value);
			// Reached only if nothing was thrown. FAIL() returns from the test, so the rows after
			// it are not run.
			FAIL();
		}
		catch (const emu_fatalerror &err)
		{
			EXPECT_EQ(std::string(err.what()), c.message);
		}
	}
}

TEST(state_entry_test, formats_from_masks)
{
	// One hex digit for every four bits of the mask, rounded up: 0xfffff has 20 bits and gives
	// %05X, 0x1 gives %01X. The first element spells out the pair type because the bare braces
	// after it cannot be deduced.
	for (const auto &[mask, format] : { std::pair<std::uint64_t, const char *>{ 0xffff, "%04X" }, { 0x1, "%01X" }, { 0xfffff, "%05X" }, { 0xffffffff, "%08X" } })
		EXPECT_EQ(probe_entry(mask, 0).format_string(), format);
	// A mask of zero is refused by the constructor itself, except for a floating point entry,
	// which gets a string format.
	EXPECT_THROW(probe_entry(0, 0), emu_fatalerror);
	EXPECT_EQ(probe_entry(0, device_state_entry::DSF_FLOATING_POINT).format_string(), "%12s");
	probe_entry custom(0xff, 0);
	custom.formatstr("%8s");
	EXPECT_TRUE(custom.flags() & device_state_entry::DSF_CUSTOM_STRING);
	EXPECT_EQ(custom.max_length(), 8);
}

TEST(state_entry_test, set_value_masks_and_sign_extends)
{
	// Bit 7 is the top bit of the mask 0xff. 0x80 has it set, so all the bits above are filled;
	// 0x7f does not and passes unchanged.
	probe_entry sext(0xff, device_state_entry::DSF_IMPORT_SEXT);
	sext.set_value(0x80);
	EXPECT_EQ(sext.stored, 0xffffffffffffff80ull);
	sext.set_value(0x7f);
	EXPECT_EQ(sext.stored, 0x7full);
	probe_entry plain(0xff, 0);
	plain.set_value(0x80);
	EXPECT_EQ(plain.stored, 0x80ull);
	plain.set_value(0x1ff);
	EXPECT_EQ(plain.stored, 0xffull);
}

// test_device has to stay the first base: the interface's constructor is handed this object as a
// device_t, which must be constructed by then.
class state_device : public test_device, public device_state_interface
{
public:
	state_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		test_device(mconfig, tag, owner, clock), device_state_interface(static_cast<device_t &>(*this))
	{
		record = false;
	}
	void post_start() { interface_post_start(); }
	void state_import(const device_state_entry &) override { ++imports; }

	int imports = 0;
};

TEST(state_interface_test, registers_and_the_fast_table)
{
	tree t;
	state_device &dev = t.add<state_device>(t.root(), "maincpu");
	std::uint16_t pc = 0x1234;
	std::uint8_t flags = 0;
	device_state_entry &r0 = dev.state_add(0, "PC", pc);
	// Index -3 brings its own symbol: the entry answers to "CURFLAGS", not to the "SR" given here.
	// callimport() is what makes a later set_value() reach state_import().
	dev.state_add(-3, "SR", flags).callimport();
	device_state_entry &far = dev.state_add(300, "FAR", flags);
	dev.state_add_divider(0);

	// The divider counts as an entry too.
	EXPECT_EQ(dev.state_entries().size(), 4u);
	EXPECT_EQ(dev.state_find_entry(0), &r0);
	// Index 300 lies outside the fast table, so the lookup gives null although the entry is in the
	// list, third in order of adding.
	EXPECT_EQ(dev.state_find_entry(300), nullptr);
	EXPECT_EQ(dev.state_entries()[2].get(), &far);
	EXPECT_STREQ(dev.state_find_entry(-3)->symbol(), "CURFLAGS");
	EXPECT_EQ(r0.to_string(), "1234");
	EXPECT_EQ(r0.value(), 0x1234u);
	// The entry writes through to the local variable, cut to its 16 bits: 0xabcdef leaves 0xcdef
	// in pc.
	r0.set_value(0xabcdef);
	EXPECT_EQ(pc, 0xcdef);
	dev.state_find_entry(-3)->set_value(3);
	EXPECT_EQ(flags, 3);
	// Two values were set, but only the entry marked with callimport() reports to the device.
	EXPECT_EQ(dev.imports, 1);
	EXPECT_NO_THROW(dev.post_start());
}

TEST(state_interface_test, empty_list_fails_post_start)
{
	tree t;
	state_device &dev = t.add<state_device>(t.root(), "maincpu");
	try
	{
		dev.post_start();
		FAIL();
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_EQ(std::string(err.what()), "No state registered for device ':maincpu' that supports it!");
	}
}

} // namespace state_interface_test
