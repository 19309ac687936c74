// The processors' direct and cached accessors: filling and its checks, the
// cached windows and their notifications, and that both access exactly as
// the space's own typed forms do.
#include "address_space_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace accessor_test {

using namespace aspace_test;

using direct16 = emu::detail::memory_access_specific<1, 1, 0, ENDIANNESS_BIG>;
using cache16 = emu::detail::memory_access_cache<1, 0, ENDIANNESS_BIG>;
using direct8 = emu::detail::memory_access_specific<0, 0, 0, ENDIANNESS_BIG>;
using cache8 = emu::detail::memory_access_cache<0, 0, ENDIANNESS_BIG>;

// Fills direct and cached accessors from address spaces and checks that both act as the space
// itself does. A direct accessor works on the dispatch arrays it shares with the space, so new
// handlers show at once; a cached one keeps a read and a write window and relies on the space's
// change notifications to drop them. The counting roots sit in front of a space's real roots and
// count window lookups, and the rigs log the calls that reach a logging handler. The asserts here
// keep accessors from being copied or moved.
static_assert(!std::is_copy_constructible_v<direct16> && !std::is_copy_assignable_v<direct16>);
static_assert(!std::is_move_constructible_v<direct16> && !std::is_move_assignable_v<direct16>);
static_assert(!std::is_copy_constructible_v<cache16> && !std::is_copy_assignable_v<cache16>);
static_assert(!std::is_move_constructible_v<cache16> && !std::is_move_assignable_v<cache16>);

// Roots that count the lookups the cached accessor makes through them.
template <int Width>
class counting_read_root final : public handler_entry_read<Width, 0>
{
public:
	// inner stays owned by the space; this root holds a plain pointer and must not be used after
	// it is gone.
	counting_read_root(address_space *space, handler_entry_read<Width, 0> *inner) : handler_entry_read<Width, 0>(space, 0), m_inner(inner) {}

	uX<Width> read(bus_addr_t offset, uX<Width> mem_mask) const override { return m_inner->read(offset, mem_mask); }
	std::pair<uX<Width>, u16> read_flags(bus_addr_t offset, uX<Width> mem_mask) const override { return m_inner->read_flags(offset, mem_mask); }
	void lookup(bus_addr_t address, bus_addr_t &start, bus_addr_t &end, handler_entry_read<Width, 0> *&handler) const override
	{
		// The count goes up once for each window miss. The inner root then fills in the range and
		// the handler, so later accesses inside the window go to that handler and pass this root
		// by.
		lookups++;
		m_inner->lookup(address, start, end, handler);
	}
	std::string name() const override { return "counting"; }

	mutable int lookups = 0;

private:
	handler_entry_read<Width, 0> *m_inner;
};

template <int Width>
class counting_write_root final : public handler_entry_write<Width, 0>
{
public:
	counting_write_root(address_space *space, handler_entry_write<Width, 0> *inner) : handler_entry_write<Width, 0>(space, 0), m_inner(inner) {}

	void write(bus_addr_t offset, uX<Width> data, uX<Width> mem_mask) const override { m_inner->write(offset, data, mem_mask); }
	u16 write_flags(bus_addr_t offset, uX<Width> data, uX<Width> mem_mask) const override { return m_inner->write_flags(offset, data, mem_mask); }
	void lookup(bus_addr_t address, bus_addr_t &start, bus_addr_t &end, handler_entry_write<Width, 0> *&handler) const override
	{
		lookups++;
		m_inner->lookup(address, start, end, handler);
	}
	std::string name() const override { return "counting"; }

	mutable int lookups = 0;

private:
	handler_entry_write<Width, 0> *m_inner;
};

// A 16-bit two-level space whose cache roots count lookups.
class counted_space final : public space_t<1, 1>
{
public:
	counted_space(memory_manager &manager, device_memory_interface &memory, int addrwidth) :
		space_t<1, 1>(manager, memory, 0, addrwidth),
		reads(std::make_unique<counting_read_root<1>>(this, root_read())),
		writes(std::make_unique<counting_write_root<1>>(this, root_write()))
	{
	}

	// cache() takes its roots from here, so cached accessors make their lookups through the
	// counting ones.
	std::pair<const void *, const void *> get_cache_info() override { return { reads.get(), writes.get() }; }

	// Made after the base class has built its roots and destroyed before it, so the inner pointers
	// stay valid.
	std::unique_ptr<counting_read_root<1>> reads;
	std::unique_ptr<counting_write_root<1>> writes;
};

struct counted_rig
{
	counted_rig() : mem(16, 32), space(mem.machine.memory(), mem.cpu, 32) {}

	void log_range(bus_addr_t start, bus_addr_t end)
	{
		// populate() works on the roots directly and sends no change notification, so call this
		// before an accessor holds a window.
		space.root_read()->populate(start, end, 0, new log_read<1>(&space, log));
		space.root_write()->populate(start, end, 0, new log_write<1>(&space, log));
	}

	kiro_test::memory_rig mem;
	counted_space space;
	std::vector<bus_call> log;
};

template <typename A>
void expect_empty_windows(const A &c, bool read, bool write)
{
	if (read)
	{
		// Empty means start 1 and end 0: no address is at least 1 and at most 0, so the next
		// access, even to address 0, has to look up.
		EXPECT_EQ(c.read_start(), 1u);
		EXPECT_EQ(c.read_end(), 0u);
		EXPECT_EQ(c.read_handler(), nullptr);
	}
	if (write)
	{
		EXPECT_EQ(c.write_start(), 1u);
		EXPECT_EQ(c.write_end(), 0u);
		EXPECT_EQ(c.write_handler(), nullptr);
	}
}

// ---------------------------------------------------------------------------
// filling

TEST(accessor_fill, specific_copies_the_mask_and_slot_arrays)
{
	space_rig<1, 1> r(32);
	direct16 a, b;
	r.space->specific(a);
	r.space->specific(b);
	const auto info = r.space->get_specific_info();
	EXPECT_EQ(&a.space(), r.space.get());
	EXPECT_EQ(a.address_mask(), 0xffffffffu);
	EXPECT_EQ(a.read_dispatch(), info.first);
	EXPECT_EQ(a.write_dispatch(), info.second);
	EXPECT_EQ(b.read_dispatch(), a.read_dispatch());
	EXPECT_EQ(b.write_dispatch(), a.write_dispatch());
}

TEST(accessor_fill, mismatches_are_fatal_in_order)
{
	{
		// A 14-bit space with one level refuses a two-level accessor, and the 15-bit one below,
		// with two levels, refuses a one-level accessor; the pair covers both directions of the
		// check.
		space_rig<0, 1> r(14);
		direct16 a;
		EXPECT_EQ(fatal_text([&] { r.space->specific(a); }), "Requesting specific() with wrong level, bad address width (the config says 14)\n");
	}
	{
		space_rig<1, 0> r(15);
		direct8 a;
		EXPECT_EQ(fatal_text([&] { r.space->specific(a); }), "Requesting specific() with wrong level, bad address width (the config says 15)\n");
	}
	{
		space_rig<1, 0> r(32);
		direct16 a;
		EXPECT_EQ(fatal_text([&] { r.space->specific(a); }), "Requesting specific() with data width 16 while the config says 8\n");
	}
	{
		kiro_test::memory_rig mem({ address_space_config("program", ENDIANNESS_LITTLE, 16, 32, 0) });
		auto space = mem.space<1>();
		direct16 a;
		cache16 c;
		EXPECT_EQ(fatal_text([&] { space->specific(a); }), "Requesting spefific() with endianness big while the config says little\n");
		EXPECT_EQ(fatal_text([&] { space->cache(c); }), "Requesting cache() with endianness big while the config says little\n");
	}
	{
		kiro_test::memory_rig mem({ address_space_config("program", ENDIANNESS_BIG, 16, 32, -1) });
		auto space = mem.space<1>();
		direct16 a;
		cache16 c;
		EXPECT_EQ(fatal_text([&] { space->specific(a); }), "Requesting specific() with address shift 0 while the config says -1\n");
		EXPECT_EQ(fatal_text([&] { space->cache(c); }), "Requesting cache() with address shift 0 while the config says -1\n");
	}
	{
		space_rig<1, 0> r(24);
		cache16 c;
		EXPECT_EQ(fatal_text([&] { r.space->cache(c); }), "Requesting cache() with data width 16 while the config says 8\n");
		EXPECT_EQ(r.space->change_notifier_count(), 0u);
	}
}

// A space that mismatches in several ways reports the first check's message.
TEST(accessor_fill, the_first_mismatch_is_reported)
{
	kiro_test::memory_rig mem({ address_space_config("program", ENDIANNESS_LITTLE, 8, 14, -1) });
	auto space = mem.space<1>();
	direct16 a;
	cache16 c;
	// Level, address shift, data width and byte order would all fail for a. The level is checked
	// first; cache() has no level to check, so the shift comes first there, and b, whose level is
	// right, also gets as far as the shift.
	EXPECT_EQ(fatal_text([&] { space->specific(a); }), "Requesting specific() with wrong level, bad address width (the config says 14)\n");
	EXPECT_EQ(fatal_text([&] { space->cache(c); }), "Requesting cache() with address shift 0 while the config says -1\n");
	emu::detail::memory_access_specific<0, 1, 0, ENDIANNESS_BIG> b;
	EXPECT_EQ(fatal_text([&] { space->specific(b); }), "Requesting specific() with address shift 0 while the config says -1\n");
}

TEST(accessor_fill, cache_serves_either_level)
{
	space_rig<0, 0> small(10);
	cache8 c;
	small.space->cache(c);
	// The handlers go in after cache(), which works since both windows are still empty and the
	// first read looks them up.
	small.log_range(0x100, 0x1ff);
	small.log.clear();
	// The ten-bit space masks the address: 0x1123 & 0x3ff is 0x123.
	EXPECT_EQ(c.read_byte(0x1123), pattern(0x123));
	EXPECT_EQ(small.log, (std::vector<bus_call>{ rd(0x123, 0xff) }));
	EXPECT_EQ(fatal_text([&] { small.space->cache(c); }), "Requesting cache() for an accessor that is already filled\n");
}

// ---------------------------------------------------------------------------
// cached windows

TEST(accessor_cache, windows_fill_on_misses_only)
{
	counted_rig r;
	r.log_range(0x10000, 0x1ffff);
	cache16 c;
	r.space.cache(c);
	expect_empty_windows(c, true, true);

	c.read_word(0x10000);
	EXPECT_EQ(r.space.reads->lookups, 1);
	EXPECT_LE(c.read_start(), 0x10000u);
	EXPECT_GE(c.read_end(), 0x10001u);
	EXPECT_NE(c.read_handler(), nullptr);
	const bus_addr_t end = c.read_end();

	// end - 1 is the last word inside the window, so neither this read nor the next asks the root
	// again; end + 1 lies just outside and does.
	c.read_word(end - 1);
	c.read_word(0x10002);
	EXPECT_EQ(r.space.reads->lookups, 1);
	c.read_word(end + 1);
	EXPECT_EQ(r.space.reads->lookups, 2);
	EXPECT_EQ(r.space.writes->lookups, 0);
	// The fourth read has no entry: end + 1 is already past the logged range, so the window
	// covered the range to its end.
	EXPECT_EQ(r.log, (std::vector<bus_call>{ rd(0x10000, 0xffff), rd(end - 1, 0xffff), rd(0x10002, 0xffff) }));
}

TEST(accessor_cache, notifications_empty_their_directions)
{
	counted_rig r;
	r.log_range(0x10000, 0x1ffff);
	std::array<u16, 0x80> block{};
	cache16 c;
	r.space.cache(c);
	c.read_word(0x10000);
	c.write_word(0x10000, 1);
	const bus_addr_t wstart = c.write_start(), wend = c.write_end();
	ASSERT_LE(wstart, wend);

	// The installed range is far from the window at 0x10000, yet the read window goes and the
	// write window stays: windows are dropped by direction, not by address.
	r.space.install_ram_generic(0x40000, 0x400ff, 0, 0, READ, block.data());
	expect_empty_windows(c, true, false);
	EXPECT_EQ(c.write_start(), wstart);
	EXPECT_EQ(c.write_end(), wend);
	c.read_word(0x10000);
	EXPECT_EQ(r.space.reads->lookups, 2) << "a read inside the old window asks again";

	r.space.install_ram_generic(0x40000, 0x400ff, 0, 0, READWRITE, block.data());
	expect_empty_windows(c, true, true);
	r.space.unmap_generic(0x50000, 0x5ffff, 0, 0, WRITE, false);
	expect_empty_windows(c, false, true);
}

TEST(accessor_cache, sees_what_an_install_replaced)
{
	counted_rig r;
	r.log_range(0, 0xffff);
	std::array<u16, 0x8000> block{};
	block[0x10] = 0x4242;
	cache16 c;
	r.space.cache(c);
	// This read opens a window on the logging handler; without the notification from the install
	// the next read would still get the old value.
	EXPECT_EQ(c.read_word(0x20), log_read<1>::unit(0x20));
	r.space.install_ram_generic(0, 0xffff, 0, 0, READWRITE, block.data());
	EXPECT_EQ(c.read_word(0x20), 0x4242);
	c.write_word(0x22, 0x1111);
	// A unit is two bytes, so address 0x22 is index 0x11, just as 0x20 was index 0x10.
	EXPECT_EQ(block[0x11], 0x1111);
}

TEST(accessor_cache, destroying_removes_the_notifier)
{
	space_rig<1, 1> r(24);
	EXPECT_EQ(r.space->change_notifier_count(), 0u);
	{
		cache16 c;
		r.space->cache(c);
		EXPECT_EQ(r.space->change_notifier_count(), 1u);
		{
			cache16 d;
			r.space->cache(d);
			EXPECT_EQ(r.space->change_notifier_count(), 2u);
		}
		EXPECT_EQ(r.space->change_notifier_count(), 1u);
		std::array<u16, 4> block{};
		// d is gone by now and c is alive, so this notification must reach c alone; a leftover
		// entry for d would call into a destroyed object.
		r.space->install_ram_generic(0, 7, 0, 0, READWRITE, block.data());
	}
	EXPECT_EQ(r.space->change_notifier_count(), 0u);
	// An accessor that was never filled has no notifier to remove and must still be destructible.
	cache16 unfilled;
	(void)unfilled;
}

// ---------------------------------------------------------------------------
// direct accessors

TEST(accessor_direct, sees_new_handlers_without_notification)
{
	space_rig<1, 1> r(32);
	direct16 a;
	r.space->specific(a);
	EXPECT_EQ(a.read_word(0x40000), 0);
	// Put straight into the root, so no notification goes out; the direct accessor finds it
	// because it goes through the shared dispatch arrays.
	r.space->root_read()->populate(0x40000, 0x4ffff, 0, new log_read<1>(r.space.get(), r.log));
	EXPECT_EQ(a.read_word(0x40000), log_read<1>::unit(0x40000));
	EXPECT_EQ(r.log, (std::vector<bus_call>{ rd(0x40000, 0xffff) }));
}

TEST(accessor_direct, odd_dword_makes_the_aligned_split)
{
	space_rig<1, 1> r(32);
	r.log_range(0, 0xffff);
	direct16 a;
	r.space->specific(a);
	r.log.clear();
	const u32 v = a.read_dword(0x1001);
	// From 0x1001 the split takes the odd byte of unit 0x1000 and the whole unit 0x1002. No access
	// to 0x1004 follows, so the read stays within the aligned dword at 0x1000.
	EXPECT_EQ(r.log, (std::vector<bus_call>{ rd(0x1000, 0x00ff), rd(0x1002, 0xffff) }));
	EXPECT_EQ(v, r.space->read_dword(0x1001));
	r.log.clear();
	a.write_word(0x1003, 0x1234, 0x00ff);
	// The odd address bit is dropped and the mask is passed on as given: 0x1003 reaches unit
	// 0x1002.
	EXPECT_EQ(r.log, (std::vector<bus_call>{ wr(0x1002, 0x1234, 0x00ff) }));
}

// ---------------------------------------------------------------------------
// both accessors access as the space does

template <typename A, int Level, int Width>
void same_as_space(space_rig<Level, Width> &r, A &a, bus_addr_t base)
{
	address_space &s = *r.space;
	// Runs the accessor first, keeps its log, then repeats the access on the space with a cleared
	// log. Both the bus calls, in order and with masks, and the value must agree.
	auto same = [&] (const char *what, const std::function<u64 ()> &acc, const std::function<u64 ()> &space) {
		r.log.clear();
		const u64 v1 = acc();
		const std::vector<bus_call> l1 = r.log;
		r.log.clear();
		const u64 v2 = space();
		EXPECT_EQ(l1, r.log) << what;
		EXPECT_EQ(v1, v2) << what;
	};
	// Four addresses in a row cover each alignment within a dword.
	for (bus_addr_t addr = base; addr != base + 4; addr++)
	{
		same("read_byte", [&] { return a.read_byte(addr); }, [&] { return s.read_byte(addr); });
		same("read_word", [&] { return a.read_word(addr); }, [&] { return s.read_word(addr); });
		same("read_word mask", [&] { return a.read_word(addr, 0x0ff0); }, [&] { return s.read_word(addr, 0x0ff0); });
		same("read_word_unaligned", [&] { return a.read_word_unaligned(addr); }, [&] { return s.read_word_unaligned(addr); });
		same("read_dword", [&] { return a.read_dword(addr); }, [&] { return s.read_dword(addr); });
		same("read_dword mask", [&] { return a.read_dword(addr, 0xff0000ff); }, [&] { return s.read_dword(addr, 0xff0000ff); });
		same("read_dword_unaligned", [&] { return a.read_dword_unaligned(addr); }, [&] { return s.read_dword_unaligned(addr); });
		same("read_qword", [&] { return a.read_qword(addr); }, [&] { return s.read_qword(addr); });
		same("read_qword_unaligned", [&] { return a.read_qword_unaligned(addr, 0xffff0000ffff); },
				[&] { return s.read_qword_unaligned(addr, 0xffff0000ffff); });
		same("write_byte", [&] { a.write_byte(addr, 0x5a); return 0; }, [&] { s.write_byte(addr, 0x5a); return 0; });
		same("write_word", [&] { a.write_word(addr, 0x1234); return 0; }, [&] { s.write_word(addr, 0x1234); return 0; });
		same("write_word mask", [&] { a.write_word(addr, 0x1234, 0xff00); return 0; }, [&] { s.write_word(addr, 0x1234, 0xff00); return 0; });
		same("write_dword", [&] { a.write_dword(addr, 0x12345678); return 0; }, [&] { s.write_dword(addr, 0x12345678); return 0; });
		same("write_dword_unaligned", [&] { a.write_dword_unaligned(addr, 0x12345678); return 0; },
				[&] { s.write_dword_unaligned(addr, 0x12345678); return 0; });
		same("write_qword_unaligned", [&] { a.write_qword_unaligned(addr, 0x0102030405060708, 0xff00ff00ff00ff00); return 0; },
				[&] { s.write_qword_unaligned(addr, 0x0102030405060708, 0xff00ff00ff00ff00); return 0; });
	}
}

TEST(accessor_access, direct_and_cached_match_the_space)
{
	{
		space_rig<1, 1> r(32);
		// The logged range straddles 0x4000, where the low 14 bits roll over; wide accesses from
		// 0x3ffc to 0x3fff run across it.
		r.log_range(0x3ff0, 0x400f);
		direct16 d;
		cache16 c;
		r.space->specific(d);
		r.space->cache(c);
		same_as_space(r, d, 0x3ffc);
		same_as_space(r, c, 0x3ffc);
	}
	{
		space_rig<0, 0> r(12);
		r.log_range(0, 0xfff);
		direct8 d;
		cache8 c;
		r.space->specific(d);
		r.space->cache(c);
		// Starting two below the top of a 12-bit space, the later addresses wrap: 0x1000 is masked
		// to 0.
		same_as_space(r, d, 0xffe);
		same_as_space(r, c, 0xffe);
	}
	{
		space_rig<1, 0> r(16);
		r.log_range(0x3ff0, 0x400f);
		emu::detail::memory_access_specific<1, 0, 0, ENDIANNESS_BIG> d;
		r.space->specific(d);
		same_as_space(r, d, 0x3ffe);
	}
}

// Any 32-bit address resolves through either accessor, masked by the space.
TEST(accessor_access, any_address_resolves)
{
	space_rig<1, 1> r(24);
	std::vector<u16> block(0x800);
	// 0xa00000 is the mirror, so 0x500000 also answers at 0xf00000. The block has 0x800 units of
	// two bytes, which is the 0x1000 bytes of the range.
	r.space->install_ram_generic(0x500000, 0x500fff, 0xa00000, 0, READWRITE, block.data());
	direct16 d;
	cache16 c;
	r.space->specific(d);
	r.space->cache(c);
	u64 sink = 0;
	// The 64-bit counter can pass the 32-bit limit and end the loop. The odd step visits 258
	// addresses at changing alignments.
	for (u64 a = 0; a < 0x100000000; a += 0x00fedcb9)
	{
		const bus_addr_t addr = bus_addr_t(a);
		sink += d.read_qword_unaligned(addr) + c.read_qword_unaligned(addr) + d.read_byte(addr) + c.read_dword(addr);
		d.write_qword_unaligned(addr, a);
		c.write_dword_unaligned(addr, u32(a));
	}
	(void)sink;
	// Masked to 24 bits, 0xff500000 is 0x500000, and 0xf00000 is its mirror, so both accessors
	// read the same unit.
	EXPECT_EQ(d.read_word(0xff500000), c.read_word(0x00f00000));
}

} // namespace accessor_test
