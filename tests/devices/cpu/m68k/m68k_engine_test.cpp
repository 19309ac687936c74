// The core's engine on the test machine: reset and prefetch, the memory
// path, interrupts, group-0 faults, the deferred bus error, state entries
// and saved items.
#include "m68k_test_machine.h"

#include "emu/memory/address_map.h"
#include "emu/emu_exception.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/schedule.h"
#include "emu/state/save.h"

#include "m68kasm/engine.h"
#include "m68kasm/harness_check.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using m68ktest::machine;
using cpu_t = m68000_base_device;
namespace engine_prog = m68kasm::engine;

// A machine with the exception-chain program loaded and its reset fetch
// done (A7 0x1000, PC 0x400).
struct started
{
	machine m;
	started()
	{
		m.load(engine_prog::image, engine_prog::image_size);
		m.slice(40);
		m.cpu.set_ccr(0); // registers start at 0, which reads as Z set
	}
};

void watch(machine &m, bool on = true)
{
	m.logging = on;
	m.log.clear();
	m.cpu.invalidate_fetch_window();
}

// The state interface as the debugger and the front-end use it.
const device_state_entry &entry(const cpu_t &cpu, const std::string &symbol)
{
	for (const auto &e : cpu.state_entries())
		if (e->symbol() == symbol)
			return *e;
	throw std::runtime_error("no state entry " + symbol);
}

std::uint32_t read_state(cpu_t &cpu, const std::string &symbol)
{
	return std::uint32_t(entry(cpu, symbol).value());
}

void write_state(cpu_t &cpu, const std::string &symbol, std::uint32_t value)
{
	entry(cpu, symbol).set_value(value);
}

std::string flags_text(cpu_t &cpu)
{
	std::string text;
	cpu.state_string_export(*cpu.state_find_entry(cpu_t::STATE_GENFLAGS), text);
	return text;
}

// Save states through the machine's save registry, as a state file holds them.
save_manager &registry(machine &m)
{
	save_manager &reg = m.h.running.save();
	if (reg.registration_allowed())
		reg.allow_registration(false);
	return reg;
}

std::vector<std::uint8_t> save(machine &m)
{
	save_manager &reg = registry(m);
	std::vector<std::uint8_t> blob(std::size_t(reg.state_size()));
	EXPECT_EQ(reg.write_buffer(blob.data(), blob.size()), STATERR_NONE);
	return blob;
}

void load(machine &m, const std::vector<std::uint8_t> &blob)
{
	EXPECT_EQ(registry(m).read_buffer(blob.data(), blob.size()), STATERR_NONE);
}

// Overwrites one of the core's items in a state's bytes.
void set_item(machine &m, std::vector<std::uint8_t> &blob, const char *name, const void *value)
{
	save_manager &reg = registry(m);
	const std::string suffix = std::string("/") + name;
	std::size_t at = save_manager::HEADER_SIZE;
	void *base;
	std::uint32_t valsize, valcount, blockcount, stride;
	for (int i = 0; const char *full = reg.indexed_item(i, base, valsize, valcount, blockcount, stride); i++)
	{
		const std::string fullname(full);
		const std::size_t size = std::size_t(valsize) * valcount * blockcount;
		if (fullname.find(":maincpu/") != std::string::npos && fullname.size() > suffix.size()
				&& fullname.compare(fullname.size() - suffix.size(), suffix.size(), suffix) == 0)
		{
			std::memcpy(blob.data() + at, value, size);
			return;
		}
		at += size;
	}
	FAIL() << "no saved item " << name;
}

unsigned count_writes(const machine &m)
{
	unsigned n = 0;
	for (const auto &a : m.log)
		n += a.write;
	return n;
}

TEST(M68kEngine, StartConfiguresThe68070)
{
	machine m;
	const auto &c = m.cpu;
	EXPECT_EQ(c.m_sr_mask, 0xa71fu);
	EXPECT_EQ(c.m_cpu_type, 0x400u);
	EXPECT_EQ(c.m_cpu_space_id, 4u);
	const std::int32_t extra[] = { c.m_cyc_bcc_b_untaken, c.m_cyc_bcc_w_untaken, c.m_cyc_dbcc_loop,
		c.m_cyc_dbcc_expired, c.m_cyc_scc_true, c.m_cyc_movem_w, c.m_cyc_movem_l, c.m_cyc_shift, c.m_cyc_reset };
	const std::int32_t want[] = { 0, 0, 3, 3, 0, 7, 11, 3, 154 };
	EXPECT_TRUE(std::equal(std::begin(extra), std::end(extra), std::begin(want)));
	EXPECT_EQ(c.m_state_table, cpu_t::m68ki_instruction_state_table);
	EXPECT_EQ(c.m_cyc_instruction, cpu_t::m68ki_cycles);
	EXPECT_EQ(c.m_cyc_exception, cpu_t::m68ki_exception_cycle_table);
	EXPECT_EQ(c.execute_min_cycles(), 4u);
	EXPECT_EQ(c.execute_max_cycles(), 158u);
	EXPECT_EQ(c.execute_input_lines(), 8u);
	for (int line = 0; line < 20; line++)
		EXPECT_EQ(c.execute_input_edge_triggered(line), line == 7) << line;
	// The execute interface's own view: the budget is the core's m_icount,
	// one cycle per clock.
	EXPECT_EQ(c.m_icountptr, &c.m_icount);
	EXPECT_EQ(c.min_cycles(), 4u);
	EXPECT_EQ(c.max_cycles(), 158u);
	EXPECT_EQ(c.input_lines(), 8u);
	EXPECT_TRUE(c.input_edge_triggered(7));
	EXPECT_EQ(c.clocks_to_cycles(1000), 1000u);
	EXPECT_EQ(c.m_cycles_per_second, 15'000'000u);

	// A fresh core keeps the constructor's counts until the 68070 start.
	m68ktest::host plain;
	EXPECT_EQ(plain.cpu.m_cyc_movem_w, 1);
	EXPECT_EQ(plain.cpu.m_cyc_movem_l, 1);
	EXPECT_EQ(plain.cpu.m_cyc_shift, 1);
	EXPECT_EQ(plain.cpu.m_cyc_reset, 0);
	EXPECT_EQ(plain.cpu.m_cpu_space_id, 4u);
	EXPECT_EQ(plain.cpu.clock(), 15'000'000u);
}

TEST(M68kEngine, DeviceTypeOfTheBareCore)
{
	const emu::detail::device_type_impl_base *found = nullptr;
	for (const auto &type : registered_device_types)
		if (std::string(type.shortname()) == "scc68070_base")
			found = &type;
	ASSERT_NE(found, nullptr);
	EXPECT_EQ(found, &static_cast<const emu::detail::device_type_impl_base &>(SCC68070_BASE));
	EXPECT_STREQ(found->fullname(), "Philips SCC68070 core");
	EXPECT_TRUE(found->type() == typeid(scc68070_base_device));

	// A processor device with its three interfaces; started without a
	// bus it stops with a clear error instead of calling through nothing.
	m68ktest::host h;
	auto tok = h.config.begin_configuration(h.config.root_device());
	device_t *bare = h.config.device_add("bare", SCC68070_BASE, 15'000'000);
	ASSERT_NE(dynamic_cast<scc68070_base_device *>(bare), nullptr);
	EXPECT_TRUE(bare->has_execute_interface());
	EXPECT_EQ(bare->clock(), 15'000'000u);
	bare->set_machine(h.running);
	try
	{
		bare->start();
		ADD_FAILURE() << "started without a bus";
	}
	catch (const emu_fatalerror &e)
	{
		EXPECT_NE(std::string(e.what()).find("no memory bus"), std::string::npos) << e.what();
	}
}

TEST(M68kEngine, SavedItemsAndStateEntriesInOrder)
{
	// The core registers its items at its start, before its interfaces add
	// theirs; the registry keeps registration order until it closes.
	machine m;
	std::vector<std::string> names;
	std::size_t bytes = 0;
	const save_manager &reg = m.h.running.save();
	void *base;
	std::uint32_t valsize, valcount, blockcount, stride;
	const std::string prefix = "68070 test core/:maincpu/0/";
	int first = 0;
	while (const char *full = reg.indexed_item(first, base, valsize, valcount, blockcount, stride))
	{
		if (std::string(full).find(prefix) == 0)
			break;
		first++;
	}
	for (int i = first; i < first + 20; i++)
	{
		const char *full = reg.indexed_item(i, base, valsize, valcount, blockcount, stride);
		ASSERT_NE(full, nullptr);
		const std::string fullname(full);
		EXPECT_EQ(fullname.find(prefix), 0u) << fullname;
		names.push_back(fullname.substr(fullname.rfind('/') + 1));
		bytes += std::size_t(valsize) * valcount * blockcount;
	}
	const std::vector<std::string> want{ "REG_D()", "m_ppc", "m_pc", "REG_USP()", "REG_ISP()", "REG_MSP()", "m_vbr",
		"m_sfc", "m_dfc", "m_cacr", "m_caar", "m_save_sr", "m_int_level", "m_save_stopped", "m_save_halted",
		"m_pref_addr", "m_pref_data", "m_reset_cycles", "m_virq_state", "m_nmi_pending" };
	EXPECT_EQ(names, want);
	EXPECT_EQ(bytes, 64u + 16 * 4 + 2 + 2);

	// The generic flags entry takes the state interface's own symbol.
	std::vector<std::string> symbols;
	for (const auto &e : m.cpu.state_entries())
		symbols.push_back(e->symbol());
	std::vector<std::string> want_symbols{ "PC", "CURPC", "SR", "CURFLAGS", "SP", "USP", "SSP" };
	for (int r = 0; r < 8; r++)
		want_symbols.push_back("D" + std::to_string(r));
	for (int r = 0; r < 8; r++)
		want_symbols.push_back("A" + std::to_string(r));
	for (const char *s : { "IR", "PREF_ADDR", "PREF_DATA" })
		want_symbols.push_back(s);
	EXPECT_EQ(symbols, want_symbols);
	struct flag_case
	{
		const char *symbol;
		int index;
		std::uint64_t mask;
		bool import, exp;
	};
	const flag_case flag_cases[] = {
		{ "PC", cpu_t::STATE_GENPC, 0xffffffff, true, false },
		{ "CURPC", cpu_t::STATE_GENPCBASE, 0xffffffff, true, false },
		{ "SR", cpu_t::M68K_SR, 0xa71f, true, true },
		{ "CURFLAGS", cpu_t::STATE_GENFLAGS, 0xffffffff, true, true },
		{ "SP", cpu_t::M68K_SP, 0xffffffff, false, false },
		{ "USP", cpu_t::M68K_USP, 0xffffffff, true, true },
		{ "SSP", cpu_t::M68K_ISP, 0xffffffff, true, true },
		{ "D3", cpu_t::M68K_D0 + 3, 0xffffffff, false, false },
		{ "A7", cpu_t::M68K_A0 + 7, 0xffffffff, false, false },
		{ "IR", cpu_t::M68K_IR, 0xffffffff, false, false },
		{ "PREF_DATA", cpu_t::M68K_PREF_DATA, 0xffffffff, false, false },
	};
	for (const flag_case &f : flag_cases)
	{
		const device_state_entry &e = entry(m.cpu, f.symbol);
		EXPECT_EQ(e.index(), f.index) << f.symbol;
		EXPECT_EQ(e.datamask(), f.mask) << f.symbol;
		EXPECT_EQ(e.datasize(), 4u) << f.symbol;
		EXPECT_EQ(bool(e.flags() & device_state_entry::DSF_IMPORT), f.import) << f.symbol;
		EXPECT_EQ(bool(e.flags() & device_state_entry::DSF_EXPORT), f.exp) << f.symbol;
	}
	EXPECT_EQ(entry(m.cpu, "SR").format_string(), "%04X");
	EXPECT_EQ(entry(m.cpu, "CURFLAGS").format_string(), "%16s");
	EXPECT_EQ(entry(m.cpu, "CURFLAGS").to_string(), "..S..III.....Z..");

	// Entries the core did not register are fatal in import and export.
	device_state_entry stray(cpu_t::M68K_D0, "D0", 4, 0xffffffff, 0, &m.cpu);
	EXPECT_THROW(m.cpu.state_export(stray), emu_fatalerror);
	EXPECT_THROW(m.cpu.state_import(stray), emu_fatalerror);
}

TEST(M68kEngine, InstructionExceptionCosts)
{
	struct test_case
	{
		std::uint16_t opcode;
		std::uint32_t vector;
		std::int32_t cost;
	};
	const test_case cases[] = {
		{ 0x4afc, 4, 38 }, // ILLEGAL
		{ 0x4e74, 4, 38 }, // unclaimed
		{ 0xc180, 4, 38 }, // unclaimed
		{ 0xa000, 10, 4 },
		{ 0xafff, 10, 4 },
		{ 0xf000, 11, 4 },
		{ 0xf123, 11, 4 },
	};
	for (const auto &c : cases)
	{
		started s;
		s.m.poke16(0x400, c.opcode);
		s.m.poke32(c.vector * 4, 0x600);
		// A 1-cycle slice runs exactly one instruction.
		s.m.slice(1);
		EXPECT_EQ(s.m.cpu.m_icount, 1 - c.cost) << std::hex << c.opcode;
		EXPECT_EQ(s.m.cpu.m_pc, 0x600u) << std::hex << c.opcode;
		// Short frame: SR, the instruction's own address, vector offset.
		EXPECT_EQ(s.m.cpu.m_regs[15], 0x0ff8u);
		EXPECT_EQ(s.m.word(0xff8), 0x2700);
		EXPECT_EQ(s.m.lng(0xffa), 0x400u);
		EXPECT_EQ(s.m.word(0xffe), c.vector * 4);
	}
}

TEST(M68kEngine, ExceptionChainFromTheProgram)
{
	started s;
	// ILLEGAL, then 1010 in its handler, then 1111 in that one's.
	const std::uint32_t pcs[] = { engine_prog::illegal_handler, engine_prog::line_a_handler, engine_prog::line_f_handler, engine_prog::illegal_handler };
	const std::uint32_t frame_pcs[] = { engine_prog::start, engine_prog::illegal_handler, engine_prog::line_a_handler, engine_prog::line_f_handler };
	const std::uint16_t offsets[] = { 0x10, 0x28, 0x2c, 0x10 };
	std::uint32_t sp = 0x1000;
	for (int i = 0; i < 4; i++)
	{
		s.m.slice(1);
		sp -= 8;
		EXPECT_EQ(s.m.cpu.m_pc, pcs[i]) << i;
		EXPECT_EQ(s.m.cpu.m_regs[15], sp) << i;
		EXPECT_EQ(s.m.word(sp), 0x2700) << i;
		EXPECT_EQ(s.m.lng(sp + 2), frame_pcs[i]) << i;
		EXPECT_EQ(s.m.word(sp + 6), offsets[i]) << i;
	}
}

TEST(M68kEngine, ResetFetchesStackAndPcOnce)
{
	machine m;
	m.load(engine_prog::image, engine_prog::image_size);
	m.cpu.set_sr_no_int(0x0015);
	m.cpu.execute_set_input(3, 1);
	m.cpu.m_nmi_pending = 1;
	m.reset();
	EXPECT_EQ(m.cpu.sr_value(), 0x2715u); // S and mask 7, condition codes kept
	EXPECT_EQ(m.cpu.m_int_level, 0x300u);
	EXPECT_EQ(m.cpu.m_virq_state, 0x08u);
	EXPECT_EQ(m.cpu.m_nmi_pending, 1u);
	EXPECT_EQ(m.cpu.m_reset_cycles, 40);
	m.cpu.m_nmi_pending = 0;
	m.cpu.execute_set_input(3, 0);

	watch(m);
	EXPECT_EQ(m.slice(40), 40);
	EXPECT_EQ(m.cpu.m_regs[15], 0x1000u);
	EXPECT_EQ(m.cpu.m_pc, 0x400u);
	EXPECT_EQ(m.cpu.m_pref_addr, 8u);
	ASSERT_EQ(m.log.size(), 5u);
	for (unsigned i = 0; i < 5; i++)
	{
		EXPECT_EQ(m.log[i].address, 2 * i);
		EXPECT_FALSE(m.log[i].write);
		EXPECT_EQ(m.log[i].mem_mask, 0xffff);
	}

	// With more cycles the first instruction follows the reset's 40.
	machine n;
	n.load(engine_prog::image, engine_prog::image_size);
	n.slice(41);
	EXPECT_EQ(n.cpu.m_icount, 41 - 40 - 38);
}

TEST(M68kEngine, PrefetchReadsOneWordPerFetch)
{
	started s;
	auto &c = s.m.cpu;
	for (std::uint32_t a = 0x500; a < 0x510; a += 2)
		s.m.poke16(a, std::uint16_t(0x1000 + a));
	c.m_pc = 0x500;
	c.m_pref_addr = 0x500;
	c.m_pref_data = 0x1500;
	watch(s.m);
	EXPECT_EQ(c.m68ki_read_imm_16(), 0x1500u);
	EXPECT_EQ(c.m68ki_read_imm_16(), 0x1502u);
	ASSERT_EQ(s.m.log.size(), 2u);
	EXPECT_EQ(s.m.log[0].address, 0x502u);
	EXPECT_EQ(s.m.log[1].address, 0x504u);
	EXPECT_EQ(c.m_pref_addr, 0x504u);
	EXPECT_EQ(c.m_pref_data, 0x1504u);
	// A miss reads the word and the look-ahead.
	s.m.log.clear();
	c.m_pc = 0x508;
	EXPECT_EQ(c.m68ki_read_imm_32(), 0x1508150au);
	EXPECT_EQ(s.m.log.size(), 3u);
	watch(s.m, false);

	// The harness writes the word at the look-ahead address: the next
	// fetch still takes the old one.
	s.m.poke16(0x600, 0x4afc);
	s.m.poke32(4 * 4, 0x700);
	c.m_pc = 0x5fe;
	c.m68ki_read_imm_16();
	s.m.poke16(0x600, 0xa000);
	s.m.slice(1);
	EXPECT_EQ(c.m_ir, 0x4afcu);
	EXPECT_EQ(c.m_pc, 0x700u);
}

// The last words of the test bus's window (all of RAM): a fetch there
// takes its look-ahead from the window while it lies inside and from the
// bus past the end.
TEST(M68kEngine, FetchesAtTheEndOfTheBusWindow)
{
	started s;
	auto &c = s.m.cpu;
	s.m.poke16(0xfffc, 0x4e71);
	s.m.poke16(0xfffe, 0x1234);
	c.m_pc = 0xfffc;
	c.m_pref_addr = 0xfffc;
	c.m_pref_data = 0x4e71;
	EXPECT_EQ(c.m68ki_read_imm_16(), 0x4e71u);
	EXPECT_EQ(c.m_pref_data, 0x1234u);
	EXPECT_EQ(c.m68ki_read_imm_16(), 0x1234u);
	EXPECT_EQ(c.m_pref_addr, 0x10000u);
	EXPECT_EQ(c.m_pref_data, 0xffffu) << "the bus's word past RAM";
}

TEST(M68kEngine, LanesFunctionCodesAndRecording)
{
	started s;
	auto &c = s.m.cpu;
	s.m.poke32(0x200, 0x11223344);
	struct test_case
	{
		const char *what;
		bool supervisor;
		std::function<std::uint32_t(cpu_t &)> access;
		std::uint32_t result;
		std::vector<m68ktest::bus_access> bus; // fc checked separately
		std::uint16_t fc;
		std::uint8_t size;
		std::uint16_t read;
	};
	const test_case cases[] = {
		{ "byte read odd", true, [](cpu_t &p) { return p.mem_read8(0x201); }, 0x22, { { 0x200, 0x00ff, false, 0x1122, 5 } }, 5, 1, 1 },
		{ "byte read even", false, [](cpu_t &p) { return p.mem_read8(0x202); }, 0x33, { { 0x202, 0xff00, false, 0x3344, 1 } }, 1, 1, 1 },
		{ "byte write odd", true, [](cpu_t &p) { p.mem_write8(0x301, 0x5a); return 0u; }, 0, { { 0x300, 0x00ff, true, 0x5a5a, 5 } }, 5, 1, 0 },
		{ "byte write even", false, [](cpu_t &p) { p.mem_write8(0x300, 0xa5); return 0u; }, 0, { { 0x300, 0xff00, true, 0xa5a5, 1 } }, 1, 1, 0 },
		{ "word read", true, [](cpu_t &p) { return p.mem_read16(0x202); }, 0x3344, { { 0x202, 0xffff, false, 0x3344, 5 } }, 5, 2, 1 },
		{ "long read", false, [](cpu_t &p) { return p.mem_read32(0x200); }, 0x11223344,
			{ { 0x200, 0xffff, false, 0x1122, 1 }, { 0x202, 0xffff, false, 0x3344, 1 } }, 1, 0, 1 },
		{ "long write", true, [](cpu_t &p) { p.mem_write32(0x310, 0xdeadbeef); return 0u; }, 0,
			{ { 0x310, 0xffff, true, 0xdead, 5 }, { 0x312, 0xffff, true, 0xbeef, 5 } }, 5, 0, 0 },
		{ "program word, user", false, [](cpu_t &p) { p.m_pc = 0x200; return p.m68ki_read_imm_16(); }, 0x1122,
			{ { 0x200, 0xffff, false, 0x1122, 2 }, { 0x202, 0xffff, false, 0x3344, 2 } }, 2, 2, 1 },
		{ "program long, supervisor", true, [](cpu_t &p) { p.m_pc = 0x200; return p.m68ki_read_imm_32(); }, 0x11223344,
			{ { 0x200, 0xffff, false, 0x1122, 6 }, { 0x202, 0xffff, false, 0x3344, 6 }, { 0x204, 0xffff, false, 0, 6 } }, 6, 0, 1 },
	};
	for (const auto &t : cases)
	{
		c.set_sr_no_int(t.supervisor ? 0x2700 : 0x0700);
		c.m_pref_addr = 1; // no prefetch hit
		watch(s.m);
		EXPECT_EQ(t.access(c), t.result) << t.what;
		ASSERT_EQ(s.m.log.size(), t.bus.size()) << t.what;
		for (std::size_t i = 0; i < t.bus.size(); i++)
		{
			EXPECT_EQ(s.m.log[i].address, t.bus[i].address) << t.what;
			EXPECT_EQ(s.m.log[i].mem_mask, t.bus[i].mem_mask) << t.what;
			EXPECT_EQ(s.m.log[i].write, t.bus[i].write) << t.what;
			EXPECT_EQ(s.m.log[i].data, t.bus[i].data) << t.what;
			EXPECT_EQ(s.m.log[i].fc, t.bus[i].fc) << t.what;
		}
		EXPECT_EQ(c.bus_fc(), t.fc) << t.what;
		EXPECT_EQ(c.bus_size(), t.size) << t.what;
		EXPECT_EQ(c.bus_read(), t.read) << t.what;
	}
	c.set_sr_no_int(0x2700);

	// Faulting data accesses: recorded as address errors, the bus record
	// and the bus untouched.
	struct fault_case
	{
		const char *what;
		std::function<void(cpu_t &)> access;
		std::uint32_t address, access_value, fc;
	};
	const fault_case faults[] = {
		{ "word read", [](cpu_t &p) { p.mem_read16(0x301); }, 0x301, 0x10, 5 },
		{ "long read", [](cpu_t &p) { p.mem_read32(0x303); }, 0x303, 0x10, 5 },
		{ "word write", [](cpu_t &p) { p.mem_write16(0x305, 1); }, 0x305, 0, 5 },
		{ "long write", [](cpu_t &p) { p.mem_write32(0x307, 1); }, 0x307, 0, 5 },
	};
	for (const auto &f : faults)
	{
		c.mem_read8(0x200); // the record to keep: fc 5, read, byte
		watch(s.m);
		EXPECT_THROW(f.access(c), m68k_address_error_signal) << f.what;
		EXPECT_TRUE(s.m.log.empty()) << f.what;
		EXPECT_EQ(c.m_addr_error_address, f.address) << f.what;
		EXPECT_EQ(c.m_addr_error_access, f.access_value) << f.what;
		EXPECT_EQ(c.m_addr_error_fc, f.fc) << f.what;
		EXPECT_EQ(c.bus_fc(), 5) << f.what;
		EXPECT_EQ(c.bus_read(), 1) << f.what;
		EXPECT_EQ(c.bus_size(), 1) << f.what;
	}

	// The instruction stream records before it checks.
	c.mem_write8(0x300, 0);
	c.m_pc = 0x401;
	EXPECT_THROW(c.m68ki_read_imm_16(), m68k_address_error_signal);
	EXPECT_EQ(c.bus_fc(), 6);
	EXPECT_EQ(c.bus_read(), 1);
	EXPECT_EQ(c.bus_size(), 2);
	EXPECT_EQ(c.m_addr_error_address, 0x401u);
	EXPECT_EQ(c.m_addr_error_fc, 6u);
	c.set_sr_no_int(0x0700);
	c.m_pc = 0x403;
	EXPECT_THROW(c.m68ki_read_imm_32(), m68k_address_error_signal);
	EXPECT_EQ(c.bus_size(), 0);
	EXPECT_EQ(c.m_addr_error_fc, 2u);
	c.set_sr_no_int(0x2700);

	// A push faults at the new A7, a pop at the old; A7 stays moved.
	c.m_regs[15] = 0x1001;
	EXPECT_THROW(c.push16(1), m68k_address_error_signal);
	EXPECT_EQ(c.m_regs[15], 0x0fffu);
	EXPECT_EQ(c.m_addr_error_address, 0x0fffu);
	EXPECT_EQ(c.m_addr_error_access, 0u);
	c.m_regs[15] = 0x1001;
	EXPECT_THROW(c.push32(1), m68k_address_error_signal);
	EXPECT_EQ(c.m_regs[15], 0x0ffdu);
	c.m_regs[15] = 0x1001;
	EXPECT_THROW(c.pop16(), m68k_address_error_signal);
	EXPECT_EQ(c.m_regs[15], 0x1003u);
	EXPECT_EQ(c.m_addr_error_address, 0x1001u);
	EXPECT_EQ(c.m_addr_error_access, 0x10u);
	c.m_regs[15] = 0x1001;
	EXPECT_THROW(c.pop32(), m68k_address_error_signal);
	EXPECT_EQ(c.m_regs[15], 0x1005u);
}

TEST(M68kEngine, InterruptLevels)
{
	machine m;
	auto &c = m.cpu;
	struct step
	{
		int line, state;
		std::uint32_t level;
	};
	const step steps[] = { { 5, 1, 0x500 }, { 3, 1, 0x500 }, { 5, 0, 0x300 }, { 3, 0, 0 }, { 0, 1, 0 }, { 6, 1, 0x600 },
		{ 1, 2, 0x600 }, { 6, 0, 0 }, { 8, 1, 0 }, { -1, 1, 0 } };
	for (const auto &s : steps)
	{
		c.execute_set_input(s.line, s.state);
		EXPECT_EQ(c.m_int_level, s.level) << s.line << "," << s.state;
	}
	EXPECT_EQ(c.m_nmi_pending, 0u);
	c.execute_set_input(0, 0);

	// Line 7: once per rising edge.
	c.execute_set_input(7, 1);
	EXPECT_EQ(c.m_int_level, 0x700u);
	EXPECT_EQ(c.m_nmi_pending, 1u);
	c.m_nmi_pending = 0;
	c.execute_set_input(4, 1);
	c.execute_set_input(7, 1);
	EXPECT_EQ(c.m_nmi_pending, 0u);
	c.execute_set_input(7, 0);
	EXPECT_EQ(c.m_int_level, 0x400u);
	c.execute_set_input(7, 1);
	EXPECT_EQ(c.m_nmi_pending, 1u);
}

TEST(M68kEngine, InterruptAtSliceStart)
{
	started s;
	auto &c = s.m.cpu;
	c.set_sr_no_int(0x2200);
	s.m.poke32(27 * 4, 0x700);
	s.m.poke16(0x700, 0x4afc);
	s.m.lines.push_back({ s.m.slices, 3, 1 });
	EXPECT_EQ(s.m.slice(46), 46);
	EXPECT_EQ(c.m_pc, 0x700u); // taken before the first instruction
	EXPECT_EQ(c.m_regs[15], 0xff8u);
	EXPECT_EQ(s.m.word(0xff8), 0x2200);
	EXPECT_EQ(s.m.lng(0xffa), 0x400u);
	EXPECT_EQ(s.m.word(0xffe), 0x006c);
	EXPECT_EQ(c.sr_value() & 0x700, 0x300u);
	EXPECT_EQ(c.acks[3], 1u);
	// The level stays requested but the mask holds it now.
	s.m.slice(1);
	EXPECT_EQ(c.acks[3], 1u);
	EXPECT_EQ(c.m_ir, 0x4afcu);

	// A vector holding 0 continues at vector 15's address, with the
	// acknowledged vector in the frame and its charge.
	started z;
	z.m.poke32(29 * 4, 0);
	z.m.poke32(15 * 4, 0x780);
	z.m.cpu.set_sr_no_int(0x2000);
	z.m.cpu.execute_set_input(5, 1);
	EXPECT_EQ(z.m.slice(1), 46);
	EXPECT_EQ(z.m.cpu.m_pc, 0x780u);
	EXPECT_EQ(z.m.word(0xffe), 29 * 4);

	// Level 7 is taken at mask 7, once per edge.
	started n;
	n.m.poke32(31 * 4, 0x700);
	n.m.poke16(0x700, 0xa000);
	n.m.poke32(10 * 4, 0x700);
	n.m.cpu.execute_set_input(7, 1);
	n.m.slice(46);
	EXPECT_EQ(n.m.cpu.acks[7], 1u);
	EXPECT_EQ(n.m.word(0xffe), 31 * 4);
	n.m.slice(46);
	n.m.cpu.execute_set_input(7, 1); // still asserted: no edge
	n.m.slice(46);
	EXPECT_EQ(n.m.cpu.acks[7], 1u);
	n.m.cpu.execute_set_input(7, 0);
	n.m.cpu.execute_set_input(7, 1);
	n.m.slice(46);
	EXPECT_EQ(n.m.cpu.acks[7], 2u);
}

TEST(M68kEngine, LinesThroughTheInputQueue)
{
	// The board's path: set_input_line queues the change, the scheduler's
	// synchronisation hands it to execute_set_input between slices.
	started s;
	auto &c = s.m.cpu;
	device_scheduler &sched = s.m.h.running.scheduler();
	s.m.poke32(29 * 4, 0x700);
	s.m.poke16(0x700, 0x4e71);
	c.set_sr_no_int(0x2000);
	c.set_input_line(5, HOLD_LINE);
	EXPECT_EQ(c.m_int_level, 0u);
	sched.execute_timers();
	EXPECT_EQ(c.m_int_level, 0x500u);
	EXPECT_EQ(c.input_state(5), HOLD_LINE);

	// The acknowledge goes through the execute interface, which clears a
	// held line through execute_set_input.
	EXPECT_EQ(s.m.slice(1), 46);
	EXPECT_EQ(c.m_pc, 0x700u);
	EXPECT_EQ(c.acks[5], 1u);
	EXPECT_EQ(c.input_state(5), CLEAR_LINE);
	EXPECT_EQ(c.m_int_level, 0u);
	EXPECT_EQ(c.m_virq_state, 0u);

	// An asserted line stays until cleared.
	c.set_sr_no_int(0x2000);
	c.set_input_line(3, ASSERT_LINE);
	sched.execute_timers();
	s.m.slice(1);
	EXPECT_EQ(c.acks[3], 1u);
	EXPECT_EQ(c.m_int_level, 0x300u);
	c.set_input_line(3, CLEAR_LINE);
	sched.execute_timers();
	EXPECT_EQ(c.m_int_level, 0u);

	// The bus-error line between slices is taken at once.
	s.m.poke32(2 * 4, 0x900);
	c.set_input_line(cpu_t::M68K_LINE_BUSERROR, ASSERT_LINE);
	c.set_input_line(cpu_t::M68K_LINE_BUSERROR, CLEAR_LINE);
	EXPECT_NE(c.m_pc, 0x900u);
	sched.execute_timers();
	EXPECT_EQ(c.m_pc, 0x900u);
	EXPECT_EQ(s.m.word(c.m_regs[15] + 6), 0xf008);
}

TEST(M68kEngine, TheSchedulerRunsTheCore)
{
	// A counting loop under the machine's scheduler for one millisecond of
	// emulated time: the slices it hands out add up to 15,000 cycles.
	machine m;
	m.poke32(0, 0x1000);
	m.poke32(4, 0x400);
	m.poke16(0x400, 0x5280); // ADDQ.L #1,D0
	m.poke16(0x402, 0x60fc); // BRA.S back to it
	m.reset();
	auto &c = m.cpu;
	c.m_nextsuspend = 0;
	device_scheduler &sched = m.h.running.scheduler();
	bool fired = false;
	emu_timer *stop = sched.timer_alloc(
			timer_expired_delegate([&fired] (void *, std::int32_t) { fired = true; }, "m68k test: one millisecond"));
	stop->adjust(attotime::from_msec(1));
	for (int guard = 0; !fired && guard < 10000; guard++)
		sched.timeslice();
	ASSERT_TRUE(fired);
	EXPECT_GE(c.total_cycles(), 15'000u);
	EXPECT_LT(c.total_cycles(), 15'000u + c.max_cycles());
	// 40 for the reset, then 20 cycles a loop on the 68070 (ADDQ.L 7,
	// BRA.S 13).
	const std::uint64_t loops = (c.total_cycles() - 40) / 20;
	EXPECT_NEAR(double(c.m_regs[0]), double(loops), 1.0);
	EXPECT_EQ(c.m_reset_cycles, 0);
}

TEST(M68kEngine, AddressErrorOnTheFetchAfterIllegal)
{
	started s;
	auto &c = s.m.cpu;
	s.m.poke32(4 * 4, 0x701);      // odd handler address
	s.m.poke32(3 * 4, 0x800);
	for (std::uint32_t a = 0xf00; a < 0x1000; a += 2)
		s.m.poke16(a, 0xeeee);
	s.m.slice(1); // ILLEGAL
	ASSERT_EQ(c.m_pc, 0x701u);
	EXPECT_EQ(s.m.slice(1), 126);
	const std::uint32_t f = 0xff8 - 34;
	EXPECT_EQ(c.m_regs[15], f);
	EXPECT_EQ(c.m_pc, 0x800u);
	const std::uint16_t want[17] = { 0x2700, 0x0000, 0x0701, 0xf00c, 0, 0, 0xeeee, 0xeeee, 0, 0, 0, 0, 0, 0, 0x4afc, 0, 0xeeee };
	for (unsigned w = 0; w < 17; w++)
		EXPECT_EQ(s.m.word(f + 2 * w), want[w]) << "word " << w;
	EXPECT_EQ(c.m_addr_error_fc, 6u);
	EXPECT_EQ(c.m_addr_error_address, 0x701u);
	EXPECT_EQ(c.m_addr_error_access, 0x10u);
	EXPECT_EQ(c.m_fault_state, 0u) << "the frame is complete";
}

TEST(M68kEngine, BusErrorBetweenSlices)
{
	started s;
	auto &c = s.m.cpu;
	s.m.poke32(4 * 4, 0x500);
	s.m.poke32(2 * 4, 0x900);
	s.m.slice(1);
	const std::int32_t icount = c.m_icount;
	c.execute_set_input(cpu_t::M68K_LINE_BUSERROR, 1);
	c.execute_set_input(cpu_t::M68K_LINE_BUSERROR, 0);
	const std::uint32_t f = 0xff8 - 34;
	EXPECT_EQ(c.m_regs[15], f);
	EXPECT_EQ(s.m.word(f + 6), 0xf008);
	EXPECT_EQ(s.m.lng(f + 2), 0x500u); // where execution goes on
	EXPECT_EQ(c.m_pc, 0x900u);
	EXPECT_EQ(c.m_icount, icount);

	// The board's handler signals through the bus-error region.
	started r;
	r.m.poke16(0x400, 0x4afc);
	// The handler's first fetch reads the region; the word it gets runs,
	// then the bus error is taken at the boundary.
	r.m.poke32(4 * 4, m68ktest::buserror_base);
	r.m.poke32(2 * 4, 0x900);
	r.m.slice(1);
	r.m.slice(1);
	EXPECT_EQ(r.m.cpu.m_pc, 0x900u);
	// The opcode and the look-ahead word both fault; one bus error is
	// taken and the record holds the later access.
	EXPECT_EQ(r.m.cpu.m_addr_error_address, m68ktest::buserror_base + 2);
	EXPECT_EQ(r.m.cpu.m_regs[15], 0xff8u - 8 - 34);
	EXPECT_EQ(r.m.cpu.m_addr_error_fc, 6u);
}

TEST(M68kEngine, OddStackDuringExceptionHalts)
{
	machine m;
	m.load(engine_prog::image, engine_prog::image_size);
	m.poke32(0, 0x1001);
	m.reset();
	m.slice(40);
	watch(m);
	EXPECT_EQ(m.slice(1), 1); // halted: the slice is consumed
	EXPECT_EQ(m.cpu.m_stopped, 2u);
	std::vector<m68ktest::bus_access> narrow;
	for (const auto &a : m.log)
		if (a.mem_mask != 0xffff || a.write)
			narrow.push_back(a);
	ASSERT_EQ(narrow.size(), 1u);
	EXPECT_EQ(narrow[0].address, 0xffff00u);
	EXPECT_EQ(narrow[0].mem_mask, 0x00ff);
	EXPECT_FALSE(narrow[0].write);

	// Halted: interrupts are dropped, a level-7 request is cleared when
	// tried, slices are consumed whole.
	m.cpu.execute_set_input(7, 1);
	m.cpu.execute_set_input(4, 1);
	m.log.clear();
	EXPECT_EQ(m.slice(100), 100);
	EXPECT_EQ(m.cpu.m_nmi_pending, 0u);
	EXPECT_EQ(m.cpu.acks[7], 0u);
	EXPECT_EQ(m.slice(100), 100);
	EXPECT_EQ(m.cpu.acks[4], 0u);
	EXPECT_TRUE(m.log.empty());

	// A bus error while one is being processed halts with nothing pushed.
	started s;
	s.m.cpu.m_fault_state = 1;
	watch(s.m);
	s.m.cpu.execute_set_input(cpu_t::M68K_LINE_BUSERROR, 1);
	EXPECT_EQ(s.m.cpu.m_stopped, 2u);
	EXPECT_EQ(s.m.cpu.m_regs[15], 0x1000u);
	EXPECT_EQ(count_writes(s.m), 0u);
}

TEST(M68kEngine, BusErrorInsideAnInstructionWaitsForTheBoundary)
{
	started s;
	auto &c = s.m.cpu;
	s.m.poke16(0x400, 0xf123);
	s.m.poke32(11 * 4, 0x600);
	s.m.poke32(2 * 4, 0x900);
	unsigned signals = 0;
	s.m.on_access = [&](const m68ktest::bus_access &a) {
		if (!a.write && a.address >= 0x2c && a.address < 0x30)
		{
			signals++;
			c.set_buserror_details(a.address, 1, std::uint8_t(c.get_fc()));
			c.execute_set_input(cpu_t::M68K_LINE_BUSERROR, 1);
			c.execute_set_input(cpu_t::M68K_LINE_BUSERROR, 0);
		}
	};
	c.invalidate_fetch_window();
	EXPECT_EQ(s.m.slice(1), 4); // the 1111 exception; the bus error costs none
	EXPECT_EQ(signals, 2u);
	// Short frame of the 1111 exception, then one group-0 frame below it.
	EXPECT_EQ(s.m.word(0xffe), 0x002c);
	EXPECT_EQ(s.m.lng(0xffa), 0x400u);
	const std::uint32_t f = 0xff8 - 34;
	EXPECT_EQ(c.m_regs[15], f);
	EXPECT_EQ(s.m.word(f + 6), 0xf008);
	EXPECT_EQ(s.m.lng(f + 2), 0x600u);
	EXPECT_EQ(c.m_pc, 0x900u);
	EXPECT_EQ(c.m_bus_error_pending, 0u);

	// Signalled during the interrupt at the slice start, it is taken before
	// the first instruction, its frame holding the interrupt handler.
	started i;
	auto &ic = i.m.cpu;
	i.m.poke32(26 * 4, 0x700);
	i.m.poke32(2 * 4, 0x900);
	i.m.on_access = [&](const m68ktest::bus_access &a) {
		if (!a.write && a.address == 26 * 4)
			ic.execute_set_input(cpu_t::M68K_LINE_BUSERROR, 1);
	};
	ic.invalidate_fetch_window();
	ic.set_sr_no_int(0x2000);
	ic.execute_set_input(2, 1);
	EXPECT_EQ(i.m.slice(1), 46);
	EXPECT_EQ(ic.m_regs[15], 0xff8u - 34);
	EXPECT_EQ(i.m.lng(0xff8 - 34 + 2), 0x700u);
	EXPECT_EQ(i.m.word(0xffe), 26 * 4);
	EXPECT_EQ(ic.m_pc, 0x900u);

	// Anything else a handler throws passes out unchanged.
	started t;
	t.m.on_access = [](const m68ktest::bus_access &a) {
		if (a.address == 0x400)
			throw 10;
	};
	t.m.cpu.invalidate_fetch_window();
	t.m.cpu.m_pref_addr = 1;
	try
	{
		t.m.slice(10);
		FAIL() << "nothing thrown";
	}
	catch (int v)
	{
		EXPECT_EQ(v, 10);
	}
	// The core is usable afterwards: line 16 is taken at once again.
	t.m.on_access = nullptr;
	t.m.cpu.execute_set_input(cpu_t::M68K_LINE_BUSERROR, 1);
	EXPECT_EQ(t.m.cpu.m_bus_error_pending, 0u);
}

TEST(M68kEngine, AbortOutsideTheLoop)
{
	// A bus error between slices with an odd stack.
	started s;
	s.m.cpu.m_regs[15] = 0x1001;
	EXPECT_NO_THROW(s.m.cpu.execute_set_input(cpu_t::M68K_LINE_BUSERROR, 1));
	watch(s.m);
	EXPECT_EQ(s.m.slice(50), 50);
	EXPECT_EQ(s.m.cpu.m_stopped, 2u);
	ASSERT_EQ(s.m.log.size(), 1u);
	EXPECT_EQ(s.m.log[0].address, 0xffff00u);
	EXPECT_EQ(s.m.log[0].mem_mask, 0x00ff);

	// SR written through the state interface takes an interrupt whose
	// frame faults.
	started t;
	t.m.cpu.execute_set_input(5, 1);
	t.m.cpu.m_regs[15] = 0x1001;
	EXPECT_NO_THROW(write_state(t.m.cpu, "SR", 0x2000));
	EXPECT_EQ(t.m.cpu.acks[5], 1u);
	watch(t.m);
	EXPECT_EQ(t.m.slice(50), 50);
	EXPECT_EQ(t.m.cpu.m_stopped, 2u);
	ASSERT_EQ(t.m.log.size(), 1u);
	EXPECT_EQ(t.m.log[0].address, 0xffff00u);
	EXPECT_EQ(t.m.log[0].mem_mask, 0x00ff);
}

TEST(M68kEngine, StateEntries)
{
	started s;
	auto &c = s.m.cpu;
	c.m_sp_slots[0] = 0x2000;
	write_state(c, "SR", 0xffff);
	EXPECT_EQ(read_state(c, "SR"), 0xa71fu);
	EXPECT_EQ(c.sr_value(), 0xa71fu);
	EXPECT_EQ(c.m_regs[15], 0x1000u);

	write_state(c, "SR", 0x0000);
	EXPECT_EQ(c.m_regs[15], 0x2000u);
	EXPECT_EQ(c.m_sp_slots[4], 0x1000u);
	write_state(c, "SR", 0x2700);
	EXPECT_EQ(c.m_regs[15], 0x1000u);
	EXPECT_EQ(c.m_sp_slots[0], 0x2000u);

	EXPECT_EQ(read_state(c, "SSP"), 0x1000u);
	EXPECT_EQ(read_state(c, "USP"), 0x2000u);
	write_state(c, "USP", 0x2100);
	EXPECT_EQ(c.m_sp_slots[0], 0x2100u);
	write_state(c, "SR", 0x0700);
	write_state(c, "USP", 0x2200);
	EXPECT_EQ(c.m_regs[15], 0x2200u);
	EXPECT_EQ(read_state(c, "SSP"), 0x1000u);
	write_state(c, "SSP", 0x1100);
	EXPECT_EQ(c.m_sp_slots[4], 0x1100u);
	EXPECT_EQ(read_state(c, "SP"), 0x2200u);

	write_state(c, "CURFLAGS", 0x2700);
	EXPECT_EQ(flags_text(c), "..S..III........");
	write_state(c, "SR", 0x801f);
	EXPECT_EQ(flags_text(c), "T..........XNZVC");
	std::string other = "kept";
	c.state_string_export(*c.state_find_entry(cpu_t::M68K_SR), other);
	EXPECT_EQ(other, "kept");

	write_state(c, "PC", 0x1234);
	EXPECT_EQ(c.m_ppc, 0x1234u);
	write_state(c, "CURPC", 0x2468);
	EXPECT_EQ(c.m_pc, 0x2468u);
}

TEST(M68kEngine, SaveStatesRoundTripAndClamp)
{
	started s;
	auto &c = s.m.cpu;
	for (unsigned r = 0; r < 16; r++)
		c.m_regs[r] = 0x100 * r + 2;
	c.set_sr_no_int(0x2315);
	c.m_sp_slots[0] = 0x3000;
	c.execute_set_input(2, 1);
	const auto blob = save(s.m);

	machine other;
	load(other, blob);
	EXPECT_EQ(save(other), blob);
	EXPECT_EQ(other.cpu.sr_value(), 0x2315u);
	EXPECT_EQ(other.cpu.m_regs[15], c.m_regs[15]);
	EXPECT_EQ(other.cpu.m_sp_slots[0], 0x3000u);
	EXPECT_EQ(other.cpu.m_int_level, 0x200u);
	EXPECT_EQ(other.cpu.m_pref_addr, c.m_pref_addr);

	// Stopped and halted survive a load.
	c.m_stopped = 2;
	load(other, save(s.m));
	EXPECT_EQ(other.cpu.m_stopped, 2u);
	c.m_stopped = 1;
	load(other, save(s.m));
	EXPECT_EQ(other.cpu.m_stopped, 1u);
	c.m_stopped = 0;

	// Hostile values are clamped after the load.
	for (std::int32_t reset_cycles : { -1, 100000 })
	{
		auto bad = save(s.m);
		const std::uint32_t level = 0xffffff00, virq = 0xffffffff, nmi = 7;
		set_item(s.m, bad, "m_int_level", &level);
		set_item(s.m, bad, "m_virq_state", &virq);
		set_item(s.m, bad, "m_nmi_pending", &nmi);
		set_item(s.m, bad, "m_reset_cycles", &reset_cycles);
		started t;
		load(t.m, bad);
		EXPECT_EQ(t.m.cpu.m_int_level, 0x700u);
		EXPECT_EQ(t.m.cpu.m_virq_state, 0xffu);
		EXPECT_EQ(t.m.cpu.m_nmi_pending, 1u);
		EXPECT_EQ(t.m.cpu.m_reset_cycles, reset_cycles < 0 ? 0 : 40);
		t.m.poke32(31 * 4, 0x700);
		t.m.poke16(0x700, 0x4afc);
		t.m.slice(200);
		EXPECT_EQ(t.m.cpu.acks[7], 1u);
		EXPECT_EQ(t.m.cpu.bad_acks, 0u);
		for (unsigned l = 0; l < 7; l++)
			EXPECT_EQ(t.m.cpu.acks[l], 0u);
	}
}

// The trace follows the T1 bit each instruction starts with, inside one
// slice: set by MOVE to SR it traces the instruction after, cleared by RTE
// it still traces the RTE itself.
TEST(M68kEngine, TraceFollowsTheBitEachInstructionStartsWith)
{
	struct trace_case
	{
		const char *what;
		std::uint32_t sr;
		std::uint32_t traced_return; // the stacked PC
		std::uint16_t traced_sr;     // the stacked SR
	};
	const trace_case cases[] = {
		{ "MOVE to SR sets T1: the NOP after it is traced", 0x2700, 0x606, 0xa700 },
		{ "RTE clears T1: the RTE is traced", 0xa700, 0x640, 0x2700 },
	};
	for (const trace_case &t : cases)
	{
		started s;
		auto &c = s.m.cpu;
		s.m.poke32(9 * 4, 0x680);
		s.m.poke16(0x680, 0x60fe); // BRA.S to itself
		const std::uint16_t code[] = { 0x46fc, 0xa700, 0x4e71, 0x4e71 };
		for (unsigned i = 0; i < 4; i++)
			s.m.poke16(0x600 + 2 * i, code[i]);
		s.m.poke16(0x620, 0x4e73); // RTE
		s.m.poke16(0x640, 0x4e71);
		s.m.poke16(0x642, 0x4e71);
		c.set_sr_no_int(t.sr);
		const std::uint32_t sp = c.m_regs[15] - 8;
		c.m_regs[15] = sp;
		// RTE's frame: SR, PC, format word.
		s.m.poke16(sp, 0x2700);
		s.m.poke32(sp + 2, 0x640);
		s.m.poke16(sp + 6, 0x0000);
		c.m_pc = t.sr & 0x8000 ? 0x620 : 0x600;
		c.m_pref_addr = 1;
		s.m.slice(400);
		EXPECT_EQ(c.m_pc, 0x680u) << t.what;
		const std::uint32_t frame = (t.sr & 0x8000 ? sp + 8 : sp) - 8;
		EXPECT_EQ(c.m_regs[15], frame) << t.what;
		EXPECT_EQ(s.m.word(frame), t.traced_sr) << t.what;
		EXPECT_EQ(s.m.lng(frame + 2), t.traced_return) << t.what;
		EXPECT_EQ(s.m.word(frame + 6), 0x0024) << t.what;
		EXPECT_EQ(c.sr_value() & 0x8000, 0u) << t.what;
	}
}

TEST(M68kEngine, TraceAndStop)
{
	// An instruction that raises an exception is not traced.
	started s;
	auto &c = s.m.cpu;
	s.m.poke32(4 * 4, 0x500);
	c.set_sr_no_int(0xa700);
	s.m.slice(1);
	EXPECT_EQ(c.m_pc, 0x500u);
	EXPECT_EQ(c.m_regs[15], 0xff8u);
	EXPECT_EQ(s.m.word(0xff8), 0xa700);
	EXPECT_EQ(c.sr_value() & 0x8000, 0u);

	// The trace exception: the next instruction's address, vector 9, the
	// STOP state ends.
	s.m.poke32(9 * 4, 0x680);
	c.m_stopped = 1;
	c.m_icount = 100;
	c.m68ki_exception_trace();
	EXPECT_EQ(c.m_icount, 100 - 38);
	EXPECT_EQ(c.m_pc, 0x680u);
	EXPECT_EQ(c.m_stopped, 0u);
	EXPECT_EQ(s.m.lng(0xff2), 0x500u);
	EXPECT_EQ(s.m.word(0xff6), 0x0024);

	// Stopped: slices pass whole until an interrupt ends the state.
	started t;
	t.m.poke32(26 * 4, 0x700);
	t.m.poke16(0x700, 0x4afc);
	t.m.poke32(4 * 4, 0x780);
	t.m.cpu.m_stopped = 1;
	t.m.cpu.set_sr_no_int(0x2000);
	EXPECT_EQ(t.m.slice(100), 100);
	EXPECT_EQ(t.m.cpu.m_pc, 0x400u);
	// A bus error while stopped is processed; the STOP bit stays.
	t.m.poke32(2 * 4, 0x900);
	t.m.cpu.execute_set_input(cpu_t::M68K_LINE_BUSERROR, 1);
	EXPECT_EQ(t.m.cpu.m_pc, 0x900u);
	EXPECT_EQ(t.m.cpu.m_stopped, 1u);
	EXPECT_EQ(t.m.slice(100), 100);
	EXPECT_EQ(t.m.cpu.m_pc, 0x900u);
	t.m.cpu.m_fault_state = 0;
	t.m.cpu.execute_set_input(2, 1);
	EXPECT_EQ(t.m.slice(46 + 38), 46 + 38); // the interrupt, then ILLEGAL at its handler
	EXPECT_EQ(t.m.cpu.m_stopped, 0u);
	EXPECT_EQ(t.m.cpu.m_pc, 0x780u);
}

TEST(M68kEngine, AddressSpacesAndTheDefaultAutovectorMap)
{
	struct space_case
	{
		int number;
		const char *name;
	};
	const space_case want_spaces[] = { { 0, "program" }, { 4, "cpu_space" } };
	m68ktest::host h;
	const auto spaces = h.cpu.memory_space_config();
	ASSERT_EQ(spaces.size(), 2u);
	for (std::size_t i = 0; i < spaces.size(); i++)
	{
		EXPECT_EQ(spaces[i].first, want_spaces[i].number);
		EXPECT_STREQ(spaces[i].second->name(), want_spaces[i].name);
		EXPECT_EQ(spaces[i].second->endianness(), ENDIANNESS_BIG);
		EXPECT_EQ(spaces[i].second->data_width(), 16);
		EXPECT_EQ(spaces[i].second->addr_width(), 32);
		EXPECT_EQ(spaces[i].second->addr_shift(), 0);
		EXPECT_EQ(h.cpu.space_config(want_spaces[i].number), spaces[i].second);
	}
	EXPECT_EQ(h.cpu.space_config(3), nullptr);
	EXPECT_STREQ(h.cpu.opcodes_config().name(), "decrypted_opcodes");
	EXPECT_STREQ(h.cpu.cpu_space_config().internal_map().name(), "m68000_base_device::default_autovectors_map");

	// The default CPU-space map: the top 16 bytes go to the autovector submap.
	address_map map(h.cpu, 4);
	ASSERT_EQ(map.count(), 1u);
	address_map_entry &top = *map.first();
	EXPECT_EQ(top.m_addrstart, 0xfffffff0u);
	EXPECT_EQ(top.m_addrend, 0xffffffffu);
	EXPECT_EQ(top.m_read.m_type, HANDLER_SUBMAP);
	EXPECT_EQ(top.m_submap_device, &h.cpu);

	address_map sub(h.cpu, &top);
	std::vector<std::pair<offs_t, unsigned>> bytes;
	for (address_map_entry *e = sub.first(); e; e = e->next())
	{
		EXPECT_EQ(e->m_addrstart, e->m_addrend);
		EXPECT_EQ(e->m_read.m_type, HANDLER_DELEGATE_NO_ARGS);
		EXPECT_EQ(e->m_read.m_bits, 8);
		EXPECT_EQ(e->m_write.m_type, HANDLER_NONE);
		bytes.emplace_back(e->m_addrstart, e->delegate<std::uint8_t ()>()());
	}
	const std::vector<std::pair<offs_t, unsigned>> want{ { 3, 0x19 }, { 5, 0x1a }, { 7, 0x1b }, { 9, 0x1c },
		{ 11, 0x1d }, { 13, 0x1e }, { 15, 0x1f } };
	EXPECT_EQ(bytes, want);
	const std::uint8_t want_bytes[16] = { 0, 0, 0, 0x19, 0, 0x1a, 0, 0x1b, 0, 0x1c, 0, 0x1d, 0, 0x1e, 0, 0x1f };
	for (unsigned o = 0; o < 16; o++)
		EXPECT_EQ(cpu_t::autovector_byte(o), want_bytes[o]) << o;

	// A system's own maps: space 3 appears, and the default map gives way.
	m68ktest::host own;
	own.cpu.set_addrmap(3, address_map_constructor([] (address_map &) {}, "opcodes_map"));
	own.cpu.set_addrmap(4, address_map_constructor([] (address_map &m) { m(0xfffffff0, 0xffffffff).nopr(); }, "cpu_space_map"));
	const auto own_spaces = own.cpu.memory_space_config();
	ASSERT_EQ(own_spaces.size(), 3u);
	EXPECT_EQ(own_spaces[1].first, 3);
	EXPECT_STREQ(own_spaces[1].second->name(), "decrypted_opcodes");
	address_map own_map(own.cpu, 4);
	ASSERT_EQ(own_map.count(), 1u);
	EXPECT_EQ(own_map.first()->m_read.m_type, HANDLER_NOP);
}

TEST(M68kEngine, HooksBoundByTagAtStart)
{
	using m68ktest::test_cpu;
	auto bind = [] (test_cpu &c) {
		device_t &root = c.mconfig().root_device();
		c.m_reset_hook.set(root, "maincpu", &test_cpu::on_reset, "test_cpu::on_reset");
		c.m_rte_hook.set(root, "maincpu", &test_cpu::on_rte, "test_cpu::on_rte");
		c.m_cmpi_l_hook.set(root, "maincpu", &test_cpu::on_cmpi_l, "test_cpu::on_cmpi_l");
		c.m_tas_write_hook.set(root, "maincpu", &test_cpu::on_tas_write, "test_cpu::on_tas_write");
	};
	machine m(bind);
	EXPECT_TRUE(m.cpu.m_reset_hook.has_object());
	m.poke32(0, 0x1000);
	m.poke32(4, 0x400);
	const std::uint16_t code[] = {
		0x4e70,                 // RESET
		0x0c83, 0x0000, 0x0006, // CMPI.L #6,D3
		0x4ad0,                 // TAS (A0)
		0x4e73,                 // RTE
	};
	for (std::size_t i = 0; i < std::size(code); i++)
		m.poke16(std::uint32_t(0x400 + 2 * i), code[i]);
	m.poke16(0x1000, 0x2700); // format-0 frame: SR, PC, format word
	m.poke32(0x1002, 0x500);
	m.poke16(0x1006, 0x0000);
	m.reset();
	m.slice(1);
	m.cpu.m_regs[8] = 0x2000;
	for (int i = 0; i < 4; i++)
		m.slice(1);
	EXPECT_EQ(m.cpu.hook_calls, (std::vector<std::string>{ "reset 1 0", "cmpi_l 3 6", "tas 2000 80", "rte 1 0" }));
	EXPECT_EQ(m.cpu.peripheral_resets, 1u);
	EXPECT_EQ(m.ram[0x2000], 0); // the hook took TAS's write
	EXPECT_EQ(m.cpu.m_pc, 0x500u);

	// Unbound hooks are skipped; a tag that names no device ends the start.
	machine plain;
	EXPECT_FALSE(plain.cpu.m_reset_hook);
	EXPECT_THROW(machine([] (test_cpu &c) {
		c.m_rte_hook.set(c.mconfig().root_device(), "nosuch", &test_cpu::on_rte, "test_cpu::on_rte");
	}), emu_fatalerror);
}

TEST(M68kEngine, CpuSpaceAcknowledge)
{

	// A board's own CPU space supplies any vector, with that vector's count.
	started s;
	std::uint32_t acked = 0;
	struct ctx
	{
		std::uint32_t *acked;
	} cx{ &acked };
	m68k_bus16 space{ &cx,
		[](void *o, std::uint32_t a, std::uint16_t) -> std::uint16_t {
			*static_cast<ctx *>(o)->acked = a;
			return 0x0040;
		},
		nullptr, nullptr, 0xffffffff };
	s.m.cpu.set_cpu_space(space);
	s.m.poke32(0x40 * 4, 0x700);
	s.m.cpu.set_sr_no_int(0x2000);
	s.m.cpu.execute_set_input(4, 1);
	EXPECT_EQ(s.m.slice(1), 4);
	EXPECT_EQ(acked, 0xfffffff8u);
	EXPECT_EQ(s.m.cpu.m_pc, 0x700u);
	EXPECT_EQ(s.m.word(0xffe), 0x0100);
}

TEST(M68kEngine, UnbuiltInstructionsStopTheRunWithTheirOpcode)
{
	started s;
	// Every family is built now, so the placeholder a row would run before
	// its handler exists is driven directly: it must name the opcode.
	const unsigned opcode = 0x4e71;
	s.m.cpu.m_ir = opcode;
	try
	{
		cpu_t::m68k_op_pending(s.m.cpu);
		FAIL() << "nothing thrown";
	}
	catch (const emu_fatalerror &e)
	{
		EXPECT_NE(std::string(e.what()).find("0x4e71"), std::string::npos) << e.what();
	}
}

TEST(M68kTestMachine, RunnerStopsAtTheExitWriteOrTheCap)
{
	// The exit, checkpoint and failure words are written by a frame push
	// into the mailbox: SR, then the PC's halves.
	machine m;
	m.load(engine_prog::image, engine_prog::image_size);
	m.poke32(0, m68ktest::mailbox + 8);
	m.reset();
	m.cpu.set_ccr(0);
	EXPECT_TRUE(m.run(1000));
	EXPECT_EQ(m.exit_code, 0x2700);
	EXPECT_EQ(m.checkpoints, std::vector<std::uint16_t>{ 0x0000 });
	EXPECT_EQ(m.failures, std::vector<std::uint16_t>{ engine_prog::start });

	// Without an exit write the cap fails the test, naming PC and SR.
	machine n;
	n.load(engine_prog::image, engine_prog::image_size);
	n.poke32(4 * 4, engine_prog::start);
	n.cpu.set_ccr(0);
	EXPECT_NONFATAL_FAILURE(n.run(500), "PC 00000400 SR 2700");
	EXPECT_GE(n.cycles_run, 500u);
}

TEST(M68kTestMachine, StubProgramPointsTheVectorsAtItsStubs)
{
	namespace h = m68kasm::harness_check;
	auto vec = [](unsigned v) {
		const std::uint8_t *p = h::image + 4 * v;
		return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
	};
	EXPECT_EQ(vec(0), 0x1000u);
	EXPECT_EQ(vec(1), h::start);
	EXPECT_EQ(vec(2), h::stub_2);
	EXPECT_EQ(vec(3), h::stub_3);
	EXPECT_EQ(vec(11), h::stub_11);
	EXPECT_EQ(vec(12), 0u);
	EXPECT_EQ(vec(27), h::stub_27);
	EXPECT_EQ(vec(47), h::stub_47);
	// Every stub begins by saving A0 (move.l %a0,-(%a7)).
	for (std::uint32_t stub : { h::stub_2, h::stub_4, h::stub_47 })
		EXPECT_EQ((h::image[stub] << 8) | h::image[stub + 1], 0x2f08) << std::hex << stub;
}

} // namespace
