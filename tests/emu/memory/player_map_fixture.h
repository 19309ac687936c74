// Test devices shaped like the player's: a board whose map carries display
// RAM, ROM and the bus-error default through device functions, a
// timekeeper on the high byte lane, a display controller's register window
// imported as a submap, and a processor with its byte registers and its
// interrupt acknowledge on the low lane. The spaces are built by the memory
// manager's own start-up.
#ifndef KIRO_TESTS_EMU_PLAYER_MAP_FIXTURE_H
#define KIRO_TESTS_EMU_PLAYER_MAP_FIXTURE_H

#include "address_map_fixture.h"
#include "emu/machine/device_fixture.h"

#include "emu/machine/machine.h"
#include "emu/memory/address_map.h"
#include "emu/memory/aspace.h"
#include "emu/memory/memory_interface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace player_test {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// A byte device that records instead of storing: a read gives 0x42 whatever was written, so a test
// tells from calls and last_offset whether an access got through the lane mask and where it
// landed.
class player_timekeeper : public devtest::test_device
{
public:
	using devtest::test_device::test_device;

	// The offset counts the device's own bytes, one per bus word. Address 0x320002 arrives as 1
	// and 0x323ffe as 0x1fff.
	u8 read(offs_t offset)
	{
		calls++;
		last_offset = offset;
		return 0x42;
	}
	void write(offs_t offset, u8 data)
	{
		calls++;
		last_offset = offset;
		last_data = data;
	}

	int calls = 0;
	offs_t last_offset = 0;
	u8 last_data = 0;
};

// The display controller: word registers that merge under the lane mask and
// two status bytes on the low lane.
class player_vdsc : public devtest::test_device
{
public:
	using devtest::test_device::test_device;

	template <int N> u16 reg_r(offs_t, u16) { return regs[N]; }
	// Lanes outside mem_mask keep their bits: 0x1122 followed by 0x3300 under 0xff00 leaves
	// 0x3322. The arithmetic is promoted to int, hence the cast back to u16.
	template <int N> void reg_w(offs_t, u16 data, u16 mem_mask) { regs[N] = u16((regs[N] & ~mem_mask) | (data & mem_mask)); }
	u8 csr1_r() { return 0xa1; }
	u8 csr2_r() { return 0xa2; }

	// Offsets are relative to wherever the window is imported; the board puts it at 0x4fffe0, so
	// 0x02 becomes 0x4fffe2. Offsets with no entry, such as 0x06, stay with the board's bus-error
	// handlers.
	void map(address_map &m)
	{
		// A write takes the whole word into regs[0], while the read entry answers from the odd
		// byte alone. Tests compare the quoted names with the space's dump.
		m(0x00, 0x01).w(&player_vdsc::reg_w<0>, "player_vdsc::csr2_w");
		m(0x01, 0x01).r(&player_vdsc::csr2_r, "player_vdsc::csr2_r");
		m(0x02, 0x03).rw(&player_vdsc::reg_r<1>, "player_vdsc::dcr2_r", &player_vdsc::reg_w<1>, "player_vdsc::dcr2_w");
		m(0x04, 0x05).rw(&player_vdsc::reg_r<2>, "player_vdsc::vsr2_r", &player_vdsc::reg_w<2>, "player_vdsc::vsr2_w");
		m(0x08, 0x09).rw(&player_vdsc::reg_r<3>, "player_vdsc::ddr2_r", &player_vdsc::reg_w<3>, "player_vdsc::ddr2_w");
		m(0x0a, 0x0b).rw(&player_vdsc::reg_r<4>, "player_vdsc::dca2_r", &player_vdsc::reg_w<4>, "player_vdsc::dca2_w");
		m(0x10, 0x11).w(&player_vdsc::reg_w<5>, "player_vdsc::csr1_w");
		m(0x11, 0x11).r(&player_vdsc::csr1_r, "player_vdsc::csr1_r");
		m(0x12, 0x13).rw(&player_vdsc::reg_r<6>, "player_vdsc::dcr1_r", &player_vdsc::reg_w<6>, "player_vdsc::dcr1_w");
		m(0x14, 0x15).rw(&player_vdsc::reg_r<7>, "player_vdsc::vsr1_r", &player_vdsc::reg_w<7>, "player_vdsc::vsr1_w");
		m(0x18, 0x19).rw(&player_vdsc::reg_r<8>, "player_vdsc::ddr1_r", &player_vdsc::reg_w<8>, "player_vdsc::ddr1_w");
		m(0x1a, 0x1b).rw(&player_vdsc::reg_r<9>, "player_vdsc::dca1_r", &player_vdsc::reg_w<9>, "player_vdsc::dca1_w");
	}

	std::array<u16, 10> regs{};
};

// The board: the program map with the video cartridge, its handlers over
// the two display planes, the ROM words and the bus-error default.
class player_board : public devtest::test_device
{
public:
	// 0x40000 words are 0x80000 bytes, exactly the range 0x400000-0x47ffff, so main_rom_r() can
	// index without a check. A larger range in dvc_mem() needs a larger vector.
	player_board(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		devtest::test_device(mconfig, tag, owner, clock), rom(0x40000)
	{
		rom[0] = 0x0102;
		rom[1] = 0x0304;
		rom[0x3ffff] = 0xfeff;
	}

	// The entry starts at 0, so the offset is the address in words: a read at 0x600000 records
	// 0x300000.
	u16 bus_error_r(offs_t offset)
	{
		last_bus_error = offset;
		return 0x00ff;
	}
	void bus_error_w(offs_t offset, u16) { last_bus_error = offset; }
	// Needs find_planes() first, as m_planes is null until then. The offset is in words from the
	// start of the plane, so 0x000010 gives 8 and 0x200002 gives 1. Both planes record into the
	// same last_plane_offset.
	template <int N> u16 plane_r(offs_t offset, u16)
	{
		last_plane_offset = offset;
		return m_planes[N][offset];
	}
	template <int N> void plane_w(offs_t offset, u16 data, u16 mem_mask)
	{
		last_plane_offset = offset;
		u16 &word = m_planes[N][offset];
		word = u16((word & ~mem_mask) | (data & mem_mask));
	}
	u16 main_rom_r(offs_t offset) { return rom[offset]; }
	template <u16 V> u16 word_r(offs_t, u16) { return V; }
	void word_w(offs_t, u16, u16) {}
	u16 dvc_rom_r(offs_t) { return 0xd2d2; }

	// Order matters: a later entry takes its range from an earlier one, so the bus-error entry
	// over the full 24 bits must stay first. Put last, it would cover the others. Tags and
	// handlers here resolve against the board, though the map belongs to the processor's space.
	void dvc_mem(address_map &m)
	{
		m(0x000000, 0xffffff).rw(&player_board::bus_error_r, "player_board::bus_error_r", &player_board::bus_error_w, "player_board::bus_error_w");
		m(0x000000, 0x07ffff).rw(&player_board::plane_r<0>, "player_board::plane_r<0>", &player_board::plane_w<0>, "player_board::plane_w<0>")
				.share("plane0");
		m(0x200000, 0x27ffff).rw(&player_board::plane_r<1>, "player_board::plane_r<1>", &player_board::plane_w<1>, "player_board::plane_w<1>")
				.share("plane1");
		m(0x300000, 0x303bff).rw(&player_board::word_r<0xc1c1>, "player_board::cdic_ram_r", &player_board::word_w, "player_board::cdic_ram_w");
		m(0x303c00, 0x303fff).rw(&player_board::word_r<0xc2c2>, "player_board::cdic_regs_r", &player_board::word_w, "player_board::cdic_regs_w");
		m(0x310000, 0x317fff).rw(&player_board::word_r<0x5151>, "player_board::slave_r", &player_board::word_w, "player_board::slave_w");
		m(0x318000, 0x31ffff).noprw();
		// The device sits on the upper byte of each word, so these 0x4000 bus bytes hold 0x2000
		// device bytes.
		m(0x320000, 0x323fff).rw("mk48t08", &player_timekeeper::read, "player_timekeeper::read", &player_timekeeper::write, "player_timekeeper::write")
				.umask16(0xff00);
		m(0x400000, 0x47ffff).r(&player_board::main_rom_r, "player_board::main_rom_r");
		// The lambda looks the device up when the map is built, so the "mcd212" subdevice must
		// exist by then.
		m(0x4fffe0, 0x4fffff).m("mcd212", devtest::map_of([this] (address_map &sub) { vdsc().map(sub); }, "player_vdsc::map"));
		m(0x500000, 0x57ffff).ram();
		m(0xd00000, 0xdfffff).ram();
		m(0xe00000, 0xe3ffff).rw(&player_board::word_r<0xd1d1>, "player_board::dvc_regs_r", &player_board::word_w, "player_board::dvc_regs_w");
		m(0xe40000, 0xe7ffff).r(&player_board::dvc_rom_r, "player_board::dvc_rom_r");
		m(0xe80000, 0xefffff).rw(&player_board::word_r<0xd3d3>, "player_board::dvc_mpeg_ram_r", &player_board::word_w, "player_board::dvc_mpeg_ram_w");
	}

	// After the start: the planes are the shares the map created.
	void find_planes(memory_manager &memory)
	{
		// The shares exist once the memory manager has started, so this follows initialize(). The
		// tags are absolute, hence the leading colon.
		m_planes[0] = static_cast<u16 *>(memory.share_find(":board:plane0")->ptr());
		m_planes[1] = static_cast<u16 *>(memory.share_find(":board:plane1")->ptr());
	}
	u16 *plane(int n) const { return m_planes[n]; }
	player_vdsc &vdsc() { return *static_cast<player_vdsc *>(subdevice("mcd212")); }

	std::vector<u16> rom;
	offs_t last_bus_error = 0;
	offs_t last_plane_offset = 0;

private:
	std::array<u16 *, 2> m_planes{};
};

using direct16 = emu::detail::memory_access_specific<1, 1, 0, ENDIANNESS_BIG>;
using cache16 = emu::detail::memory_access_cache<1, 0, ENDIANNESS_BIG>;

// The processor: its register window as the program space's internal map,
// and the CPU space with the acknowledge on the low lane.
class player_cpu : public devtest::test_device, public device_memory_interface
{
public:
	static constexpr int CPU_SPACE = 4;

	// The lambdas keep this and run when the maps are built, after construction, so they may lead
	// to members that are not yet initialised here.
	player_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		devtest::test_device(mconfig, tag, owner, clock),
		device_memory_interface(static_cast<device_t &>(*this)),
		m_program_config("program", ENDIANNESS_BIG, 16, 32, 0, devtest::map_of([this] (address_map &m) { internal_map(m); }, "player_cpu::internal_map")),
		m_cpu_space_config("cpu_space", ENDIANNESS_BIG, 16, 32, 0, devtest::map_of([this] (address_map &m) { cpu_space_map(m); }, "player_cpu::cpu_space_map"))
	{
		record = false;
	}

	void finish() { config_complete(); }

	template <int N> u8 breg_r() { return m_bytes[N]; }
	template <int N> void breg_w(u8 data) { m_bytes[N] = data; }
	template <u16 V> u16 word_r(offs_t, u16) { return V; }
	void word_w(offs_t, u16, u16) {}
	// With the byte lane mask of cpu_space_map() the offset advances once per word, so it is the
	// level itself: 0xfffffffa is 0xa / 2 = 5 and answers 0x45.
	u8 iack_r(offs_t offset)
	{
		last_iack = int(offset);
		return u8(0x40 + offset);
	}

	void internal_map(address_map &m)
	{
// Adjacent literals join into the handler names, so "lir" gives player_cpu::lir_r and
// player_cpu::lir_w. N must be a valid index into m_bytes.
#define KIRO_BYTE_REG(ADDR, N, NAME) \
		m(ADDR, ADDR).rw(&player_cpu::breg_r<N>, "player_cpu::" NAME "_r", &player_cpu::breg_w<N>, "player_cpu::" NAME "_w");
		KIRO_BYTE_REG(0x80001001, 0, "lir")
		KIRO_BYTE_REG(0x80002001, 1, "idr")
		KIRO_BYTE_REG(0x80002003, 2, "iar")
		KIRO_BYTE_REG(0x80002005, 3, "isr")
		KIRO_BYTE_REG(0x80002007, 4, "icr")
		KIRO_BYTE_REG(0x80002009, 5, "iccr")
		KIRO_BYTE_REG(0x80002011, 6, "umr")
		m(0x80002013, 0x80002013).r(&player_cpu::breg_r<7>, "player_cpu::usr_r");
		KIRO_BYTE_REG(0x80002015, 8, "ucsr")
		KIRO_BYTE_REG(0x80002017, 9, "ucr")
		KIRO_BYTE_REG(0x80002019, 10, "uth")
		m(0x8000201b, 0x8000201b).r(&player_cpu::breg_r<11>, "player_cpu::urh_r");
		KIRO_BYTE_REG(0x80002045, 12, "picr1")
		KIRO_BYTE_REG(0x80002047, 13, "picr2")
#undef KIRO_BYTE_REG
		m(0x80002020, 0x80002029).rw(&player_cpu::word_r<0x7171>, "player_cpu::timer_r", &player_cpu::word_w, "player_cpu::timer_w");
		m(0x80004000, 0x8000406d).rw(&player_cpu::word_r<0xdada>, "player_cpu::dma_r", &player_cpu::word_w, "player_cpu::dma_w");
		m(0x80008000, 0x8000807f).rw(&player_cpu::word_r<0x3131>, "player_cpu::mmu_r", &player_cpu::word_w, "player_cpu::mmu_w");
	}
	void cpu_space_map(address_map &m) { m(0xfffffff0, 0xffffffff).r(&player_cpu::iack_r, "player_cpu::iack_r").umask16(0x00ff); }

	// The processor's accessors, filled once the spaces exist.
	void fill_accessors()
	{
		// Both accessors bind to a built space, so they can't be filled in the constructor.
		space(0).specific(m_direct);
		space(0).cache(m_cache);
	}
	direct16 &program_specific() { return m_direct; }
	cache16 &program_cache() { return m_cache; }

	// -1 means no acknowledge yet, distinct from offset 0.
	int last_iack = -1;

protected:
	space_config_vector memory_space_config() const override
	{
		return space_config_vector{ { 0, &m_program_config }, { CPU_SPACE, &m_cpu_space_config } };
	}

private:
	address_space_config m_program_config;
	address_space_config m_cpu_space_config;
	// Indexed by the N of internal_map(). The start values all differ, so a read shows which
	// register answered: index 7 reads 0x29 at 0x80002013.
	std::array<u8, 14> m_bytes{ 0x10, 0x20, 0x21, 0x22, 0x23, 0x24, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d, 0x30, 0x31 };
	direct16 m_direct;
	cache16 m_cache;
};

// The board, its devices and the processor on a machine whose memory
// manager has built, prepared and populated every space.
struct player_rig
{
	// Without start, the spaces are left for start() to build.
	explicit player_rig(bool started = true) :
		m_board(t.add<player_board>(t.root(), "board")),
		m_timekeeper(t.add<player_timekeeper>(m_board, "mk48t08")),
		m_vdsc(t.add<player_vdsc>(m_board, "mcd212")),
		m_cpu(t.add<player_cpu>(m_board, "maincpu"))
	{
		// The map is set before finish() completes the configuration, and the machine is made from
		// t.config after that.
		m_cpu.set_addrmap(0, devtest::map_of([this] (address_map &m) { m_board.dvc_mem(m); }, "player_board::dvc_mem"));
		m_cpu.finish();
		machine = std::make_unique<running_machine>(t.config);
		if (started)
			start();
	}

	void start()
	{
		// initialize() creates the shares and spaces that the next two calls look up, so it comes
		// first.
		machine->memory().initialize();
		m_board.find_planes(machine->memory());
		m_cpu.fill_accessors();
	}

	address_space &program() { return static_cast<device_memory_interface &>(m_cpu).space(0); }
	address_space &cpu_space() { return static_cast<device_memory_interface &>(m_cpu).space(player_cpu::CPU_SPACE); }
	player_board &board() { return m_board; }
	player_timekeeper &timekeeper() { return m_timekeeper; }
	player_vdsc &vdsc() { return m_vdsc; }
	player_cpu &cpu() { return m_cpu; }

	// Declared first: it owns the devices the references below name and the config the machine
	// uses, so it is built before them and destroyed after them.
	devtest::tree t;
	std::unique_ptr<running_machine> machine;

private:
	player_board &m_board;
	player_timekeeper &m_timekeeper;
	player_vdsc &m_vdsc;
	player_cpu &m_cpu;
};

} // namespace player_test

#endif // KIRO_TESTS_EMU_PLAYER_MAP_FIXTURE_H
