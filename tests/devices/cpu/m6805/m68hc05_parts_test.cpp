// The seven 68HC05 parts: records, maps over their own regions, the C8A's
// RAM windows, the EPROM parts' option bytes, state entries and states;
// the opcode table that a part's address width picks.
#include "devices/cpu/m6805/m68hc05_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

using m68hc05test::c4_probe;
using m68hc05test::c4a_probe;
using m68hc05test::c8_probe;
using m68hc05test::c8a_probe;
using m68hc05test::code_at;
using m68hc05test::j1a_probe;
using m68hc05test::l11_probe;
using m68hc05test::l9_probe;
using m68hc05test::machine;

namespace {

// Turns the outcome of f into a string that a test can compare or search. A fatal error gives its
// bare message, and another standard exception is marked with "other: ", so neither equals the
// "(no error)" of a normal return. An exception outside std::exception still escapes to the test
// framework.
std::string fatal_or_other_text(const std::function<void()> &f)
{
	try
	{
		f();
	}
	catch (const emu_fatalerror &e)
	{
		return e.what();
	}
	catch (const std::exception &e)
	{
		return std::string("other: ") + e.what();
	}
	return "(no error)";
}

// a 0x2000-byte image of distinct bytes with the reset vector 0x0123
std::vector<std::uint8_t> pattern(std::size_t size = 0x2000, std::uint16_t vector_at = 0x1ffe)
{
	std::vector<std::uint8_t> image(size);
	// The factor 7 is odd, so 256 consecutive bytes are all different before the vector goes in,
	// and the sequence repeats on each 256-byte page: 0x0020 and 0x0120 both hold 0xe3.
	for (std::size_t i = 0; i < size; i++)
		image[i] = std::uint8_t(i * 7 + 3);
	// The vector is stored high byte first. vector_at + 1 must lie inside the image, so callers
	// with a smaller size pass their own position, such as 0xffe for 0x1000 bytes.
	image[vector_at] = 0x01;
	image[vector_at + 1u] = 0x23;
	return image;
}

template <class Probe>
bool has_entry(machine<Probe> &m, int index) { return m.cpu->state_find_entry(index) != nullptr; }

} // anonymous namespace

// Parts of any width up to 16 bits: RAM in the first page, ROM from the own
// region above it, the vectors at the top of the space.
namespace m68hc05test {

template <unsigned Width>
class width_part : public m68hc705_device
{
protected:
	width_part(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock, device_type type) :
		m68hc705_device(mconfig, tag, owner, clock, type, Width,
				address_map_constructor(&width_part::width_map, "m68hc05test::width_part::width_map", this))
	{
	}

	void width_map(address_map &map)
	{
		map(0x0000, 0x00ff).ram();
		// The last address follows from the width: 13 bits give 0x1fff, 15 bits give 0x7fff. The
		// row has to reach the top of the space because the reset vector is read from there.
		map(0x0100, (1u << Width) - 1).rom();
	}
};

template <unsigned Width> using width_probe = probe<width_part<Width>>;

} // namespace m68hc05test

// Defines what machine<> needs for one width: the device type object, the probe constructor that
// passes that object to its base, and the record() specialization that returns it. Width must be a
// plain number, since it is pasted into the object's name. The specializations have to stand
// before the first use of machine<> with that width, and outside the namespace because their names
// are qualified.
#define M68HC05TEST_WIDTH_PART(Width) \
	const emu::detail::device_type_impl<m68hc05test::width_probe<Width>> M68HC05TEST_W##Width( \
			&emu::detail::create_device<m68hc05test::width_probe<Width>>, typeid(m68hc05test::width_probe<Width>), \
			"m68hc05test_w" #Width, "m68hc05test_w" #Width, "tests/devices/cpu/m6805", device_feature::NONE, device_feature::NONE); \
	template <> m68hc05test::width_probe<Width>::probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) : \
		m68hc05test::width_part<Width>(mconfig, tag, owner, clock, M68HC05TEST_W##Width) {} \
	template <> const emu::detail::device_type_impl<m68hc05test::width_probe<Width>> &m68hc05test::record<m68hc05test::width_probe<Width>>() \
	{ \
		return M68HC05TEST_W##Width; \
	}

M68HC05TEST_WIDTH_PART(13)
M68HC05TEST_WIDTH_PART(14)
M68HC05TEST_WIDTH_PART(15)

#undef M68HC05TEST_WIDTH_PART

namespace {

// Starts a part of this width, checks the opcode table it took and runs LDA
// from the top page of its space, STA into RAM; the text of a fatal error at
// start, or "(no error)".
template <unsigned Width>
std::string run_width_part(const m6805_base_device::op_handler *table)
{
	// Names the width in the failure messages of the checks below, which are shared by the three
	// instantiations.
	SCOPED_TRACE(Width);
	const std::uint32_t size = 1u << Width;
	// For 14 bits this is 0x4000 - 0x100 = 0x3f00.
	const std::uint16_t top_page = std::uint16_t(size - 0x100);
	// The bytes are LDA top_page (extended, 3 bytes), STA 0x80 (2 bytes) and a branch to itself,
	// so the loop stands at 0x0100 + 5 = 0x0105.
	auto image = code_at(size, 0x0100, std::uint16_t(size - 2),
			{ 0xc6, std::uint8_t(top_page >> 8), std::uint8_t(top_page), 0xb7, 0x80, 0x20, 0xfe });
	// Differs from the 0xff fill, so a dropped address bit shows: at 14 bits, 0x3f00 cut to 0x1f00
	// would load 0xff.
	image[top_page] = 0xa5;
	// Held by pointer so that the constructor runs inside the guarded call while the machine
	// outlives it. If the constructor throws, the pointer stays null and the error text is the
	// result.
	std::unique_ptr<machine<m68hc05test::width_probe<Width>>> m;
	const std::string text = fatal_or_other_text([&] { m = std::make_unique<machine<m68hc05test::width_probe<Width>>>(image, size); });
	if (!m)
		return text;
	EXPECT_EQ(m->cpu->m_params.ops, table);
	EXPECT_EQ(m->cpu->m_pc, 0x0100);
	// More than the load and store need. The remaining cycles spin in the branch, which leaves PC
	// at 0x0105 wherever the run ends.
	m->run(40);
	EXPECT_EQ(m->peek(0x0080), 0xa5);
	EXPECT_EQ(m->cpu->m_pc, 0x0105);
	return text;
}

} // anonymous namespace

TEST(m68hc05_parts, records_in_order_with_their_names)
{
	struct rec { const emu::detail::device_type_impl_base *type; const char *shortname, *fullname; };
	const rec records[] = {
		{ &M68HC05C4, "m68hc05c4", "Motorola MC68HC05C4" },
		{ &M68HC05C8, "m68hc05c8", "Motorola MC68HC05C8" },
		{ &M68HC705C4A, "m68hc705c4a", "Motorola MC68HC705C4A" },
		{ &M68HC705C8A, "m68hc705c8a", "Motorola MC68HC705C8A" },
		{ &M68HC705J1A, "m68hc705j1a", "Motorola MC68HC705J1A" },
		{ &M68HC05L9, "m68hc05l9", "Motorola MC68HC05L9" },
		{ &M68HC05L11, "m68hc05l11", "Motorola MC68HC05L11" },
	};
	std::vector<const emu::detail::device_type_impl_base *> order;
	// Picks the seven parts out of the full registry while keeping the registry's order, so the
	// table above also states the expected order.
	for (const auto &type : registered_device_types)
		for (const rec &r : records)
			if (&type == r.type)
				order.push_back(&type);
	// Must stop the test on a mismatch, because the loop below indexes order up to 6. A part that
	// is missing or registered twice changes the count.
	ASSERT_EQ(order.size(), 7u);
	for (std::size_t i = 0; i < 7; i++)
	{
		EXPECT_EQ(order[i], records[i].type) << i;
		EXPECT_STREQ(records[i].type->shortname(), records[i].shortname);
		EXPECT_STREQ(records[i].type->fullname(), records[i].fullname);
		EXPECT_STREQ(records[i].type->source(), "src/devices/cpu/m6805/m68hc05");
	}
}

TEST(m68hc05_parts, c8_and_c4_maps)
{
	auto image = pattern();
	machine<c8_probe> c8(image, 0x2000);
	EXPECT_EQ(c8.cpu->m_pc, 0x0123);
	// Unmapped addresses read 0xff. The image holds other bytes here, 0x93 at 0x1ff0 for example,
	// so a ROM row reaching over this gap would be noticed.
	for (std::uint16_t a = 0x1ff0; a <= 0x1ff3; a++)
		EXPECT_EQ(c8.peek(a), 0xff) << a;
	EXPECT_EQ(c8.peek(0x1ff4), image[0x1ff4]);
	EXPECT_EQ(c8.peek(0x1100), image[0x1100]);
	EXPECT_EQ(c8.peek(0x1eff), image[0x1eff]);
	EXPECT_EQ(c8.peek(0x0020), image[0x0020]);
	EXPECT_EQ(c8.peek(0x0008), 0xff);
	EXPECT_EQ(c8.peek(0x3100), image[0x1100]); // 13 bits decoded

	machine<c4_probe> c4(image, 0x2000);
	// Same image as for the C8, but the ROM stops after 0x10ff. The image has 0x03 at 0x1100 and
	// 0xfc at 0x1eff, so 0xff can't come from it.
	EXPECT_EQ(c4.peek(0x1100), 0xff);
	EXPECT_EQ(c4.peek(0x1eff), 0xff);
	EXPECT_EQ(c4.peek(0x10ff), image[0x10ff]);
}

TEST(m68hc05_parts, l9_and_l11_maps)
{
	machine<l9_probe> l9(pattern(), 0x2000);
	EXPECT_EQ(l9.cpu->m_pc, 0x0123);
	EXPECT_EQ(l9.peek(0x0007), 0x00); // DDR D

	auto image = pattern(0x1000, 0xffe);
	// This part's region appears from 0x7000 on: address 0x7e10 reads offset 0x7e10 - 0x7000 =
	// 0xe10, and the vector at offset 0xffe is found at the top of the space.
	machine<l11_probe> l11(image, 0x1000);
	EXPECT_EQ(l11.cpu->m_pc, 0x0123);
	EXPECT_EQ(l11.peek(0x0020), 0x00);
	EXPECT_EQ(l11.peek(0x7000), image[0]);
	EXPECT_EQ(l11.peek(0x7e10), image[0xe10]);

	// Half the region size, which the ROM rows overrun, so the constructor must throw. The vector
	// moves to 0x7fe to stay inside the smaller image.
	const std::string text = fatal_or_other_text([] { machine<l11_probe> small(pattern(0x800, 0x7fe), 0x800); });
	EXPECT_NE(text.find("extends beyond region"), std::string::npos) << text;
}

TEST(m68hc05_parts, j1a_has_no_timer)
{
	std::vector<std::uint8_t> image(0x800, 0x9d);
	image[0x7fe] = 0x03;
	image[0x7ff] = 0x00;
	machine<j1a_probe> m(image, 0x800);
	EXPECT_EQ(m.cpu->m_pc, 0x0300);
	// The addresses where a part with a timer has its registers are unmapped here. The image is
	// filled with 0x9d, so 0xff can't be ROM showing through.
	for (std::uint16_t a = 0x12; a <= 0x1b; a++)
		EXPECT_EQ(m.peek(a), 0xff) << a;
	EXPECT_FALSE(has_entry(m, m68hc05_device::M68HC05_TCR));
	EXPECT_TRUE(has_entry(m, m68hc05_device::M68HC05_NCOP));
	EXPECT_FALSE(has_entry(m, m68hc05_device::M68HC05_LATCHC));
}

TEST(m68hc05_parts, c8a_ram_windows)
{
	auto image = pattern();
	machine<c8a_probe> m(image, 0x2000);
	auto &ram = m.cpu->c8a_ram();
	auto &option = m.cpu->c8a_option();
	// Each RAM byte gets its own value, 0x80 plus its index, so a value read through a window
	// tells which byte it came from.
	for (unsigned i = 0; i < 128; i++)
		ram[i] = std::uint8_t(0x80 + i);
	EXPECT_EQ(option, 0x02);
	EXPECT_EQ(m.peek(0x0030), image[0x30]);
	m.poke(0x0030, 0x11); // window closed
	EXPECT_EQ(ram[0], 0x80);

	// Bit 0x80 opens the low window, where 0x0030 is ram[0] and the bytes from 0x0020 to 0x002f
	// read as zero. The window at 0x0100 stays closed.
	m.poke(0x1fdf, 0x80);
	EXPECT_EQ(m.peek(0x0030), 0x80);
	EXPECT_EQ(m.peek(0x0020), 0x00);
	EXPECT_EQ(m.peek(0x0100), image[0x100]);
	m.poke(0x0031, 0x42);
	EXPECT_EQ(ram[1], 0x42);

	// The write replaces the whole option value, so opening the high window with 0x40 also closes
	// the low one. The high window starts at ram[0x20], which puts 0x015f at 0x5f + 0x20 = 0x7f.
	m.poke(0x1fdf, 0x40);
	EXPECT_EQ(m.peek(0x0030), image[0x30]);
	EXPECT_EQ(m.peek(0x0100), ram[0x20]);
	m.poke(0x015f, 0x24);
	EXPECT_EQ(ram[0x7f], 0x24);
	EXPECT_EQ(m.peek(0x1fdf), 0xff); // no read row

	// Reset returns the option to 0x02, which closes both windows, but leaves the RAM contents
	// alone.
	m.cpu->reset();
	EXPECT_EQ(option, 0x02);
	EXPECT_EQ(ram[1], 0x42);
}

TEST(m68hc05_parts, narrow_tables_up_to_fourteen_address_bits)
{
	// the one-level accessor takes spaces of up to 14 bits, the table follows
	EXPECT_EQ(run_width_part<13>(m6805_base_device::s_hc_s_ops), "(no error)");
	EXPECT_EQ(run_width_part<14>(m6805_base_device::s_hc_s_ops), "(no error)");
	// The first width past the limit, so together with 14 it pins the switch between tables from
	// both sides.
	EXPECT_EQ(run_width_part<15>(m6805_base_device::s_hc_b_ops), "(no error)");
}

TEST(m68hc05_parts, c8a_windows_reach_every_byte_of_their_span)
{
	// one address at each end of every 32-byte band; the pattern's bytes
	// differ between bands, so a folded offset shows
	auto image = pattern();
	machine<c8a_probe> m(image, 0x2000);
	auto &ram = m.cpu->c8a_ram();
	for (unsigned i = 0; i < 128; i++)
		ram[i] = std::uint8_t(0x80 + i);
	struct row
	{
		std::uint16_t address;
		std::uint8_t option; // the bit that opens the address's window
		int ram_index;       // -1: reads 0x00 while open
	};
	// The index is address - 0x30 in the low window and address - 0x100 + 0x20 in the high one:
	// 0x004f gives 0x1f and 0x011f gives 0x3f.
	const row rows[] = {
		{ 0x0020, 0x80, -1 }, { 0x002f, 0x80, -1 }, { 0x0030, 0x80, 0x00 }, { 0x003f, 0x80, 0x0f },
		{ 0x0040, 0x80, 0x10 }, { 0x004f, 0x80, 0x1f },
		{ 0x0100, 0x40, 0x20 }, { 0x011f, 0x40, 0x3f }, { 0x0120, 0x40, 0x40 }, { 0x013f, 0x40, 0x5f },
		{ 0x0140, 0x40, 0x60 }, { 0x015f, 0x40, 0x7f },
	};
	for (const row &r : rows)
	{
		// Both windows are closed first, so the ROM byte beneath is checked before the window
		// covers it.
		m.poke(0x1fdf, 0x00);
		EXPECT_EQ(m.peek(r.address), image[r.address]) << std::hex << r.address;
		m.poke(0x1fdf, r.option);
		EXPECT_EQ(m.peek(r.address), r.ram_index < 0 ? 0x00 : ram[r.ram_index]) << std::hex << r.address;
		if (r.ram_index >= 0)
		{
			// The complement of the low address byte differs from what the cell held: 0x0030
			// writes 0xcf over 0x80. Each row uses its own cell, so earlier writes don't disturb
			// later rows.
			m.poke(r.address, std::uint8_t(~r.address));
			EXPECT_EQ(ram[r.ram_index], std::uint8_t(~r.address)) << std::hex << r.address;
		}
	}
}

TEST(m68hc05_parts, c4a_and_c8a_do_not_start_without_their_region)
{
	// the map's own ROM rows are refused first when the region is missing or
	// too short for them
	const std::string texts[] = {
		fatal_or_other_text([] { machine<c8a_probe> m(pattern(0x100, 0xfe), 0x100); }),
		fatal_or_other_text([] { machine<c8a_probe> m({}, 0); }),
		fatal_or_other_text([] { machine<c4a_probe> m({}, 0); }),
	};
	for (const std::string &text : texts)
		EXPECT_NE(text.find("is ROM with neither region nor share"), std::string::npos) << text;
}

TEST(m68hc05_parts, c4a_port_b_interrupt_from_its_option_byte)
{
	// LDA 0x01; CLI; loop; the handler counts in 0x60
	auto image = code_at(0x2000, 0x0200, 0x1ffe, { 0xb6, 0x01, 0x9a, 0x20, 0xfe });
	// Bit 0 of this option byte arms the interrupt for pin 0 of port B, seen below as
	// m_port_interrupt[1]. The next byte is cleared because code_at fills with 0xff, and its bit 0
	// would enable the watchdog.
	image[0x1ff0] = 0x01;
	image[0x1ff1] = 0x00;
	image[0x1ffa] = 0x03;
	image[0x1ffb] = 0x00;
	image[0x0300] = 0x3c;
	image[0x0301] = 0x60;
	image[0x0302] = 0x80;
	machine<c4a_probe> m(image, 0x2000, true);
	EXPECT_EQ(m.cpu->m_port_interrupt[1], 0x01);
	m.poke(0x0060, 0);
	// Only changes what pins_r will return. The part sees pin 0 low when the program's LDA reads
	// the port.
	m.cpu->pins[1] = 0xfe;
	// LDA takes 3 of the 4 cycles and CLI starts on the last one. Interrupts are masked until CLI,
	// so the request is still pending when the run ends.
	m.run(4);
	EXPECT_EQ(m.cpu->m_pending_interrupts & 1, 1);
	m.run(200);
	// The pin is still low, yet the handler ran once: the loop doesn't read the port again, so no
	// new request is raised.
	EXPECT_EQ(m.peek(0x0060), 1);
}

TEST(m68hc05_parts, state_entries_and_items)
{
	machine<c8_probe> c8(pattern(), 0x2000);
	// Walks the entries by raw index, so inserting a value into the enumeration shifts what these
	// bounds cover. DDRD is the one entry in this range that the C8 lacks.
	for (int i = 16; i <= 30; i++)
		EXPECT_EQ(has_entry(c8, i), i != m68hc05_device::M68HC05_DDRD) << i;
	for (int i = 31; i <= 36; i++)
		EXPECT_FALSE(has_entry(c8, i)) << i;

	machine<c8a_probe> c8a(pattern(), 0x2000);
	for (int i = 31; i <= 36; i++)
		EXPECT_TRUE(has_entry(c8a, i)) << i;
	EXPECT_EQ(c8a.cpu->state_find_entry(m68hc05_device::M68HC05_TCR)->symbol(), std::string("TCR"));
	EXPECT_EQ(c8a.cpu->state_find_entry(m68hc05_device::M68HC05_COPCR)->symbol(), std::string("COPCR"));

	// the C8A's own items follow the family's last one, RAM first
	const std::vector<std::string> &names = c8a.registered;
	const auto ncope = std::find(names.begin(), names.end(), "m_ncope");
	// Guards the two reads past ncope below. It also fails when the name isn't found, as the
	// distance is then 0.
	ASSERT_GE(std::distance(ncope, names.end()), 3);
	EXPECT_EQ(ncope[1], "m_ram");
	EXPECT_EQ(ncope[2], "m_option");
}

TEST(m68hc05_parts, out_of_range_state_loads_and_runs)
{
	machine<c8a_probe> m(code_at(0x2000, 0x0200, 0x1ffe, { 0x9a, 0x20, 0xfe }), 0x2000);
	// These values are wider than the counters can hold. Saving stores them as they are, and the
	// post-load step cuts them down: the prescaler to 4 bits, the two watchdog counters to 21 and
	// 17 bits, and the pending interrupts to 2 bits.
	m.cpu->m_prescaler = 0xff;
	m.cpu->m_pcop_cnt = 0xffffffff;
	m.cpu->m_ncop_cnt = 0xffffffff;
	m.cpu->m_pending_interrupts = 0xffff;
	const auto state = m.save();
	ASSERT_TRUE(m.load(state));
	EXPECT_EQ(m.cpu->m_prescaler, 0x0f);
	EXPECT_EQ(m.cpu->m_pcop_cnt, 0x1fffffu);
	EXPECT_EQ(m.cpu->m_ncop_cnt, 0x1ffffu);
	EXPECT_EQ(m.cpu->m_pending_interrupts, 0x0003);
	// The program begins with CLI, so the pending bits that remain are unmasked during this run.
	// There is no value to compare; the run only has to return.
	m.run(1000);
}
