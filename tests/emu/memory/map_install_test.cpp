// Whole address maps installed entry by entry: every kind of side, the
// order of entries and the errors of leftovers and misfits.
#include "address_space_fixture.h"
#include "emu/machine/device_fixture.h"

#include "emu/memory/emumem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace map_install_test {

using namespace aspace_test;
using devtest::map_of;

template <int Level, int Width>
struct map_rig
{
	map_rig(int addrwidth, std::function<void (address_map &)> map) :
		mem({ address_space_config("program", ENDIANNESS_BIG, std::uint8_t(8 << Width), std::uint8_t(addrwidth), 0,
				map ? map_of(std::move(map)) : address_map_constructor()) }),
		space(std::make_unique<space_t<Level, Width>>(mem.machine.memory(), mem.cpu, 0, addrwidth))
	{
	}

	kiro_test::memory_rig mem;
	std::unique_ptr<space_t<Level, Width>> space;
};

TEST(MapInstall, EveryKindReachesItsInstall)
{
	std::vector<std::string> calls;
	map_rig<1, 1> *self = nullptr;
	auto map = [&] (address_map &m)
	{
		device_t &dev = self->mem.cpu;
		read16o_delegate buserr_r(dev);
		buserr_r.set([&calls] (offs_t o) -> u16 { calls.push_back("buserr_r " + std::to_string(o)); return 0xbeef; }, "buserr_r");
		write16o_delegate buserr_w(dev);
		buserr_w.set([&calls] (offs_t o, u16) { calls.push_back("buserr_w " + std::to_string(o)); }, "buserr_w");
		read8o_delegate lane_r(dev);
		lane_r.set([&calls] (offs_t o) -> u8 { calls.push_back("lane_r " + std::to_string(o)); return 0x42; }, "lane_r");

		// a later entry overrides an earlier one
		m(0x000000, 0xffffff).r(buserr_r).w(buserr_w);
		m(0x000000, 0x07ffff).ram().share("ram");
		m(0x400000, 0x40ffff).rom().share("rom");
		m(0x310000, 0x3100ff).noprw();
		m(0x320000, 0x32001f).r(lane_r).umask16(0xff00);
		m(0x330000, 0x3300ff).bankrw("bank");
		m(0x340000, 0x3400ff).bankr("bank");
	};
	map_rig<1, 1> r(24, nullptr);
	self = &r;
	r.mem.cpu.configs[0] = address_space_config("program", ENDIANNESS_BIG, 16, 24, 0, map_of(map));
	r.space->prepare_map();
	r.space->populate_from_map();

	// RAM on both sides, with the entry's memory
	r.space->write_word(0x1234, 0x5678);
	EXPECT_EQ(r.space->read_word(0x1234), 0x5678);
	EXPECT_EQ(r.space->get_read_ptr(0x1234), r.space->get_write_ptr(0x1234));
	EXPECT_TRUE(calls.empty());

	// ROM reads its memory; its write side keeps the earlier entry
	memory_share *rom = r.mem.machine.memory().share_find(":maincpu:rom");
	ASSERT_NE(rom, nullptr);
	static_cast<u16 *>(rom->ptr())[2] = 0x1357;
	EXPECT_EQ(r.space->read_word(0x400004), 0x1357);
	r.space->write_word(0x400004, 1);
	// word offsets: 0x400004 is unit 0x200002
	EXPECT_EQ(calls, std::vector<std::string>{ "buserr_w 2097154" });
	calls.clear();

	// no-op: quiet on both sides
	EXPECT_EQ(r.space->read_word(0x310010), u16(r.space->unmap()));
	r.space->write_word(0x310010, 1);
	EXPECT_TRUE(calls.empty());
	EXPECT_EQ(r.space->get_handler_string(READ, 0x310010), r.space->get_handler_string(WRITE, 0x310010));

	// the byte device on the high lane
	EXPECT_EQ(r.space->read_byte(0x320002), 0x42);
	EXPECT_EQ(calls, std::vector<std::string>{ "lane_r 1" });
	calls.clear();
	EXPECT_EQ(r.space->read_byte(0x320001), u8(r.space->unmap()));
	EXPECT_TRUE(calls.empty());

	// the rest of the bus answers the bus-error function
	EXPECT_EQ(r.space->read_word(0x800000), 0xbeef);
	EXPECT_EQ(calls, std::vector<std::string>{ "buserr_r 4194304" }); // unit 0x400000

	// two entries and both sides naming one bank install one bank object
	memory_bank *bank = r.mem.machine.memory().bank_find(":maincpu:bank");
	ASSERT_NE(bank, nullptr);
	EXPECT_EQ(r.space->get_handler_string(READ, 0x330000), r.space->get_handler_string(READ, 0x340000));
	EXPECT_EQ(r.space->get_handler_string(WRITE, 0x330000), r.space->get_handler_string(READ, 0x330000));
	r.space->validate_reference_counts();
}

TEST(MapInstall, MisfitsAndLeftoversAreRefused)
{
	{
		// a 16-bit function on an 8-bit bus is passed on and refused by the install
		map_rig<1, 0> *self = nullptr;
		map_rig<1, 0> r(16, nullptr);
		self = &r;
		r.mem.cpu.configs[0] = address_space_config("program", ENDIANNESS_BIG, 8, 16, 0, map_of([&] (address_map &m)
		{
			read16o_delegate wide(self->mem.cpu);
			wide.set([] (offs_t) -> u16 { return 0; }, "wide");
			m(0x0000, 0x00ff).r(wide);
		}));
		r.space->prepare_map();
		EXPECT_EQ(fatal_text([&] { r.space->populate_from_map(); }), "install_read_handler: cannot install a 16-wide handler in a 8-wide bus");
	}
	{
		map_rig<1, 1> r(24, [] (address_map &m) { m(0x0000, 0x00ff).ram(); });
		r.space->prepare_map();
		address_map_entry *entry = r.space->map()->first();
		ASSERT_NE(entry, nullptr);
		entry->m_read.m_type = HANDLER_SUBMAP;
		entry->m_read.m_tag = "sub";
		EXPECT_EQ(fatal_text([&] { r.space->populate_map_entry(*entry, READ); }), "Internal mapping error: leftover mapping of 'sub'.\n");
	}
	{
		// no map: nothing happens
		map_rig<1, 1> r(24, nullptr);
		const std::string before = r.space->get_handler_string(READ, 0);
		r.space->populate_from_map();
		EXPECT_EQ(r.space->get_handler_string(READ, 0), before);
	}
}

TEST(MapInstall, DeviceMapGoesOnARangeAtRunTime)
{
	std::vector<bus_addr_t> reads;
	map_rig<1, 1> r(24, nullptr);
	address_map_constructor ctor = map_of([&] (address_map &m)
	{
		read16o_delegate fn(r.mem.cpu);
		fn.set([&reads] (offs_t o) -> u16 { reads.push_back(o); return 0x6502; }, "fn");
		m(0x000, 0x0ff).noprw();
		m(0x100, 0x1ff).r(fn);
	});
	std::vector<int> seen;
	r.space->add_change_notifier([&seen] (read_or_write rw) { seen.push_back(int(rw)); });
	r.space->install_device_delegate(0x2000, 0x2fff, r.mem.cpu, ctor);
	EXPECT_EQ(r.space->read_word(0x2104), 0x6502);
	EXPECT_EQ(reads.size(), 1u);
	EXPECT_EQ(r.space->read_word(0x2004), u16(r.space->unmap()));
	EXPECT_EQ(reads.size(), 1u);
	// the no-op's two sides first, then the function
	ASSERT_GE(seen.size(), 3u);
	EXPECT_EQ(seen[0], 1);
	EXPECT_EQ(seen[1], 2);
	EXPECT_EQ(fatal_text([&] { r.space->install_device_delegate(0x2000, 0x1fff, r.mem.cpu, ctor); }).find("install_device_delegate"), 0u);
	r.space->validate_reference_counts();
}

} // namespace map_install_test
