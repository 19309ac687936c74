// Device functions installed on a space: binding, width checks, creation of
// equal-width and narrower handlers, reference counts and notifications.
#include "address_space_fixture.h"
#include "emu/machine/device_fixture.h"

#include "emu/memory/heu.h"
#include "util/delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace delegate_install_test {

using namespace aspace_test;

// Member functions of several layouts, for real late binding.
struct other_base
{
	virtual ~other_base() = default;
	int bias = 0x40;
	u8 second_r(offs_t offset) { return u8(bias + offset); }
};

class func_device : public devtest::test_device, public other_base
{
public:
	using devtest::test_device::test_device;
	virtual u8 virt_r(offs_t offset) { return u8(offset); }
	u16 word_r(offs_t offset) { return u16(0x1000 | offset); }
	void w32(offs_t, u32) {}
	void w8(offs_t, u8) {}
};

class func_override : public func_device
{
public:
	using func_device::func_device;
	u8 virt_r(offs_t offset) override { return u8(0x80 | offset); }
};

// A 16-bit big-endian space over a 24-bit bus, and an 8-bit one of 16 bits.
struct rig16 : space_rig<1, 1>
{
	rig16() : space_rig<1, 1>(24) {}
};
struct rig8 : space_rig<1, 0>
{
	rig8() : space_rig<1, 0>(16) {}
};

template <typename Rig>
std::vector<int> notifications(Rig &r)
{
	std::vector<int> seen;
	r.space->add_change_notifier([&seen] (read_or_write rw) { seen.push_back(int(rw)); });
	return seen;
}

template <int Width>
handler_entry_read<Width, 0> *read_at(space_t<1, Width> &s, bus_addr_t address)
{
	bus_addr_t start, end;
	handler_entry_read<Width, 0> *h;
	s.root_read()->lookup(address, start, end, h);
	return h;
}

template <int Width>
handler_entry_write<Width, 0> *write_at(space_t<1, Width> &s, bus_addr_t address)
{
	bus_addr_t start, end;
	handler_entry_write<Width, 0> *h;
	s.root_write()->lookup(address, start, end, h);
	return h;
}

TEST(DelegateInstall, WiderThanTheBusIsRefusedAndChangesNothing)
{
	{
		rig8 r;
		std::vector<int> seen;
		r.space->add_change_notifier([&seen] (read_or_write rw) { seen.push_back(int(rw)); });
		const std::string before = r.space->get_handler_string(READ, 0x10);
		for (int shape = 0; shape < 2; shape++)
		{
			std::string text;
			if (shape == 0)
			{
				read16o_delegate d(r.mem.cpu);
				d.set([] (offs_t) -> u16 { return 0; }, "r16");
				text = fatal_text([&] { r.space->install_read_handler(0, 0xff, 0, 0, 0, d); });
			}
			else
			{
				read16n_delegate d(r.mem.cpu);
				d.set([] () -> u16 { return 0; }, "r16");
				text = fatal_text([&] { r.space->install_read_handler(0, 0xff, 0, 0, 0, d); });
			}
			EXPECT_EQ(text, "install_read_handler: cannot install a 16-wide handler in a 8-wide bus");
		}
		EXPECT_EQ(r.space->get_handler_string(READ, 0x10), before);
		EXPECT_TRUE(seen.empty());
	}
	{
		rig16 r;
		write64o_delegate w(r.mem.cpu);
		w.set([] (offs_t, u64) {}, "w64");
		EXPECT_EQ(fatal_text([&] { r.space->install_write_handler(0, 0xff, 0, 0, 0, w); }),
				"install_write_handler: cannot install a 64-wide handler in a 16-wide bus");
		read32om_delegate rr(r.mem.cpu);
		rr.set([] (offs_t, u32) -> u32 { return 0; }, "r32");
		write32om_delegate ww(r.mem.cpu);
		ww.set([] (offs_t, u32, u32) {}, "w32");
		EXPECT_EQ(fatal_text([&] { r.space->install_readwrite_handler(0, 0xff, 0, 0, 0, rr, ww); }),
				"install_readwrite_handler: cannot install a 32-wide handler in a 16-wide bus");
	}
}

TEST(DelegateInstall, WrongClassWritesOneLineAndRethrows)
{
	rig8 r;
	r.mem.t.add<devtest::plain_device>(r.mem.cpu, "plain");
	std::vector<int> seen;
	r.space->add_change_notifier([&seen] (read_or_write rw) { seen.push_back(int(rw)); });
	const std::string before = r.space->get_handler_string(READ, 0x1234);

	{
		devtest::capture_output out;
		read8o_delegate d(r.mem.cpu, "plain", &func_device::virt_r, "func_device::virt_r");
		EXPECT_THROW(r.space->install_read_handler(0x1235, 0x1236, 0x7f, 0x100, 0x8000, d, 0xff00, 0, 0), binding_type_exception);
		const auto lines = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(lines.size(), 1u);
		// the request as passed, not normalised
		EXPECT_EQ(lines[0], "Binding error while installing read handler func_device::virt_r for range 0x1235-0x1236 mask 0x7F mirror 0x100 "
				"select 0x8000 umask 0xFF00\n");
	}
	{
		// binding comes before the width check
		devtest::capture_output out;
		write32o_delegate d(r.mem.cpu);
		d.set("plain", &func_device::w32, "func_device::w32");
		EXPECT_THROW(r.space->install_write_handler(0, 0xff, 0, 0, 0, d), binding_type_exception);
		const auto lines = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(lines.size(), 1u);
		EXPECT_EQ(lines[0].rfind("Binding error while installing write handler func_device::w32 for range 0x0-0xFF", 0), 0u);
	}
	EXPECT_EQ(r.space->get_handler_string(READ, 0x1234), before);
	EXPECT_TRUE(seen.empty());
	r.space->validate_reference_counts();
}

TEST(DelegateInstall, ReadWritePairStopsAtTheFirstFailure)
{
	rig16 r;
	r.mem.t.add<devtest::plain_device>(r.mem.cpu, "plain");
	{
		// a write side naming no device would raise the lookup's error if it were resolved
		devtest::capture_output out;
		read8o_delegate rd8(r.mem.cpu, "plain", &func_device::virt_r, "func_device::virt_r");
		write8o_delegate wr8(r.mem.cpu, "nowhere", &func_device::w8, "func_device::w8");
		EXPECT_THROW(r.space->install_readwrite_handler(0, 0xff, 0, 0, 0, rd8, wr8), binding_type_exception);
		const auto lines = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(lines.size(), 1u);
		EXPECT_EQ(lines[0].rfind("Binding error while installing read handler ", 0), 0u);
	}
	{
		devtest::capture_output out;
		read8o_delegate rd8(r.mem.cpu);
		rd8.set([] (offs_t) -> u8 { return 0; }, "fine");
		write8o_delegate wr8(r.mem.cpu, "plain", &func_device::w8, "func_device::w8");
		EXPECT_THROW(r.space->install_readwrite_handler(0, 0xff, 0, 0, 0, rd8, wr8), binding_type_exception);
		const auto lines = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(lines.size(), 1u);
		EXPECT_EQ(lines[0].rfind("Binding error while installing write handler func_device::w8", 0), 0u);
	}
	{
		// a missing device is the lookup's own fatal error, without a binding line
		devtest::capture_output out;
		read8o_delegate rd8(r.mem.cpu, "nowhere", &func_device::virt_r, "func_device::virt_r");
		EXPECT_THROW(r.space->install_read_handler(0, 0xff, 0, 0, 0, rd8), emu_fatalerror);
		EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	}
	{
		// an unset function fits the bus but would crash at the first access
		read16o_delegate none(r.mem.cpu);
		EXPECT_NE(fatal_text([&] { r.space->install_read_handler(0, 0xff, 0, 0, 0, none); }).find("no device function"), std::string::npos);
	}
	EXPECT_EQ(r.space->get_handler_string(READ, 0x10), r.space->get_handler_string(READ, 0x100000));
	r.space->validate_reference_counts();
}

TEST(DelegateInstall, RealMemberPointersBindLate)
{
	rig16 r;
	auto &over = r.mem.t.add<func_override>(r.mem.cpu, "over");
	over.bias = 0x20;

	read8o_delegate virt(r.mem.cpu, "over", &func_device::virt_r, "func_device::virt_r");
	r.space->install_read_handler(0x100, 0x1ff, 0, 0, 0, virt, 0x00ff);
	// the override answers, at the offset within the range
	EXPECT_EQ(r.space->read_byte(0x105), 0x82);

	// a member of the second base: the object is adjusted to that base
	read8o_delegate second(r.mem.cpu, "over", static_cast<u8 (func_device::*)(offs_t)>(&other_base::second_r), "other_base::second_r");
	r.space->install_read_handler(0x200, 0x2ff, 0, 0, 0, second);
	EXPECT_EQ(r.space->read_byte(0x203), 0x23);

	// the caller's delegate stays unbound; the handler keeps a bound copy
	EXPECT_FALSE(virt.has_object());

	read16o_delegate word(r.mem.cpu, "over", &func_device::word_r, "func_device::word_r");
	word.resolve();
	ASSERT_TRUE(word.has_object());
	// already bound: no lookup, even after the device leaves the tree's tag space
	r.space->install_read_handler(0x400, 0x4ff, 0, 0, 0, word);
	EXPECT_EQ(r.space->read_word(0x404), 0x1002);
	r.space->validate_reference_counts();
}

TEST(DelegateInstall, EqualWidthCountsSlotsAndNotifiesOnce)
{
	rig16 r;
	std::vector<int> seen;
	r.space->add_change_notifier([&seen] (read_or_write rw) { seen.push_back(int(rw)); });
	std::vector<bus_addr_t> offsets;
	read16om_delegate rd16(r.mem.cpu);
	rd16.set([&offsets] (offs_t o, u16) -> u16 { offsets.push_back(o); return u16(0xa000 | o); }, "rd16");
	write16om_delegate wr16(r.mem.cpu);
	std::vector<std::pair<u16, u16>> writes;
	wr16.set([&writes] (offs_t o, u16 d, u16 m) { writes.emplace_back(u16(o), u16(d & m)); }, "wr16");

	// whole 16 KB slots of the root: three of them
	r.space->install_readwrite_handler(0x10000, 0x1bfff, 0, 0, 0, rd16, wr16, 0, 0, 0x55);
	EXPECT_EQ(seen, std::vector<int>{ 3 });
	auto *h = read_at<1>(*r.space, 0x10000);
	EXPECT_EQ(h->get_refcount(), 3u);
	EXPECT_EQ(h->flags(), 0x55u);
	EXPECT_EQ(write_at<1>(*r.space, 0x1bffe)->get_refcount(), 3u);
	EXPECT_EQ(h->name(), "rd16");

	EXPECT_EQ(r.space->read_word(0x10006), 0xa003);
	r.space->write_word(0x1000a, 0x1234, 0x00ff);
	ASSERT_EQ(writes.size(), 1u);
	EXPECT_EQ(writes[0], std::make_pair(u16(5), u16(0x34)));

	seen.clear();
	r.space->install_read_handler(0x20000, 0x20001, 0, 0, 0, rd16);
	r.space->install_write_handler(0x20000, 0x20001, 0, 0, 0, wr16);
	EXPECT_EQ(seen, (std::vector<int>{ 1, 2 }));

	// the check sees the function's width: an odd end is refused for 16 bits
	EXPECT_NE(fatal_text([&] { r.space->install_read_handler(0x30000, 0x30002, 0, 0, 0, rd16); }).find("install_read_handler"), std::string::npos);
	r.space->validate_reference_counts();
}

TEST(DelegateInstall, NarrowerFunctionGoesThroughUnitsHandlers)
{
	rig16 r;
	std::vector<int> seen;
	r.space->add_change_notifier([&seen] (read_or_write rw) { seen.push_back(int(rw)); });
	std::vector<bus_addr_t> reads;
	std::vector<std::pair<bus_addr_t, u8>> writes;
	read8o_delegate rd8(r.mem.cpu);
	rd8.set([&reads] (offs_t o) -> u8 { reads.push_back(o); return u8(0x10 + o); }, "X");
	write8o_delegate wr8(r.mem.cpu);
	wr8.set([&writes] (offs_t o, u8 d) { writes.emplace_back(o, d); }, "Y");

	r.space->install_readwrite_handler(0x1000, 0x1fff, 0xfff, 0, 0, rd8, wr8, 0xffff, 0, 0x77);
	EXPECT_EQ(seen, std::vector<int>{ 3 });

	auto *u = dynamic_cast<handler_entry_read_units<1, 0> *>(read_at<1>(*r.space, 0x1002));
	ASSERT_NE(u, nullptr);
	EXPECT_EQ(u->name(), "15-8:15-8:0:0:8:X 7-0:7-0:0:1:0:X");
	handler_entry *narrow = u->subunit(0).m_handler;
	EXPECT_EQ(narrow, u->subunit(1).m_handler);
	// two sub-units name it; the creator holds nothing
	EXPECT_EQ(narrow->get_refcount(), 2u);
	EXPECT_EQ(narrow->flags(), 0x77u);
	EXPECT_EQ(u->flags(), std::uint32_t(handler_entry::KIND_UNITS));

	// high lane first on a big-endian bus
	EXPECT_EQ(r.space->read_word(0x1002), 0x1213);
	EXPECT_EQ(reads, (std::vector<bus_addr_t>{ 2, 3 }));
	reads.clear();
	EXPECT_EQ(r.space->read_byte(0x1003), 0x13);
	EXPECT_EQ(reads, std::vector<bus_addr_t>{ 3 });

	r.space->write_word(0x1004, 0xabcd);
	EXPECT_EQ(writes, (std::vector<std::pair<bus_addr_t, u8>>{ { 4, 0xab }, { 5, 0xcd } }));
	writes.clear();
	r.space->write_word(0x1004, 0xabcd, 0x00ff);
	EXPECT_EQ(writes, (std::vector<std::pair<bus_addr_t, u8>>{ { 5, 0xcd } }));

	auto *uw = dynamic_cast<handler_entry_write_units<1, 0> *>(write_at<1>(*r.space, 0x1002));
	ASSERT_NE(uw, nullptr);
	EXPECT_NE(uw->subunit(0).m_handler, narrow);
	EXPECT_EQ(uw->subunit(0).m_handler->get_refcount(), 2u);
	r.space->validate_reference_counts();
}

TEST(DelegateInstall, OneLaneDeviceSeesHalfTheOffsets)
{
	// a byte device on the low lane: handler start 0x800, mask 0x7ff
	rig16 r;
	std::vector<bus_addr_t> reads;
	read8o_delegate rd8(r.mem.cpu);
	rd8.set([&reads] (offs_t o) -> u8 { reads.push_back(o); return 0x5a; }, "lo");
	r.space->install_read_handler(0x1000, 0x1fff, 0xfff, 0, 0, rd8, 0x00ff);
	const u16 fill = u16(r.space->unmap());
	EXPECT_EQ(r.space->read_word(0x1002), u16((fill & 0xff00) | 0x5a));
	EXPECT_EQ(reads, std::vector<bus_addr_t>{ 1 });
	reads.clear();
	// the high byte has no sub-unit: nothing is called
	EXPECT_EQ(r.space->read_byte(0x1002), u8(fill >> 8));
	EXPECT_TRUE(reads.empty());
	EXPECT_EQ(r.space->read_byte(0x1fff), 0x5a);
	EXPECT_EQ(reads, std::vector<bus_addr_t>{ 0x7ff });

	auto *u = dynamic_cast<handler_entry_read_units<1, 0> *>(read_at<1>(*r.space, 0x1000));
	ASSERT_NE(u, nullptr);
	EXPECT_EQ(u->subunit_count(), 1u);
	EXPECT_EQ(u->subunit(0).m_handler->get_refcount(), 1u);

	// a lane install that touches no lane of the bus is refused by the check
	EXPECT_NE(fatal_text([&] { r.space->install_read_handler(0x2000, 0x2fff, 0, 0, 0, rd8, 0x10000); }), "(no error)");
	r.space->validate_reference_counts();
}

TEST(DelegateInstall, EightBitSpaceTakesTheHandlerItself)
{
	rig8 r;
	std::vector<bus_addr_t> reads;
	read8o_delegate rd8(r.mem.cpu);
	rd8.set([&reads] (offs_t o) -> u8 { reads.push_back(o); return u8(o); }, "b");
	r.space->install_read_handler(0x4003, 0x4006, 0, 0, 0, rd8);
	EXPECT_EQ(r.space->read_byte(0x4005), 2);
	// one reference per byte slot of the sub-table
	EXPECT_EQ(read_at<0>(*r.space, 0x4005)->get_refcount(), 4u);
	EXPECT_EQ(read_at<0>(*r.space, 0x4005)->name(), "b");
	EXPECT_NE(read_at<0>(*r.space, 0x4007)->name(), "b");
	r.space->validate_reference_counts();
}

// A byte device from an odd address to an even one across a whole 16 KB
// slot of a 32-bit bus: every one of its bytes reaches it, the bytes beside
// it do not.
TEST(DelegateInstall, ByteDeviceOverAWholeSlotFromAnOddToAnEvenAddress)
{
	space_rig<1, 1> r(32);
	const u16 fill = u16(r.space->unmap());
	std::vector<bus_addr_t> reads;
	std::vector<std::pair<bus_addr_t, u8>> writes;
	read8o_delegate rd8(r.mem.cpu);
	rd8.set([&reads] (offs_t o) -> u8 { reads.push_back(o); return u8(0x80 | (o & 0x3f)); }, "rd");
	write8o_delegate wr8(r.mem.cpu);
	wr8.set([&writes] (offs_t o, u8 d) { writes.emplace_back(o, d); }, "wr");
	r.space->install_read_handler(0x4001, 0x8000, 0, 0, 0, rd8);
	r.space->install_write_handler(0x4001, 0x8000, 0, 0, 0, wr8);

	u32 wrong = 0;
	for (bus_addr_t a = 0x4001; a <= 0x8000; a++)
	{
		reads.clear();
		const u8 value = r.space->read_byte(a);
		writes.clear();
		r.space->write_byte(a, u8(a));
		const bus_addr_t offset = a - 0x4001;
		if (reads != std::vector<bus_addr_t>{ offset } || value != u8(0x80 | (offset & 0x3f))
				|| writes != std::vector<std::pair<bus_addr_t, u8>>{ { offset, u8(a) } })
		{
			if (wrong++ < 5)
				ADD_FAILURE() << std::hex << "byte 0x" << a << ": " << reads.size() << " reads, " << writes.size() << " writes";
		}
	}
	EXPECT_EQ(wrong, 0u);

	// a word read of an edge unit calls the device once, for its own byte
	reads.clear();
	EXPECT_EQ(r.space->read_word(0x4000), u16((fill & 0xff00) | 0x80));
	EXPECT_EQ(r.space->read_word(0x8000), u16((u16(0x80 | ((0x8000 - 0x4001) & 0x3f)) << 8) | (fill & 0x00ff)));
	EXPECT_EQ(reads, (std::vector<bus_addr_t>{ 0, 0x8000 - 0x4001 }));
	for (const bus_addr_t a : { 0x4000u, 0x8001u })
	{
		reads.clear();
		writes.clear();
		EXPECT_EQ(r.space->read_byte(a), u8(fill)) << std::hex << a;
		r.space->write_byte(a, 0x11);
		EXPECT_TRUE(reads.empty()) << std::hex << a;
		EXPECT_TRUE(writes.empty()) << std::hex << a;
	}
	r.space->validate_reference_counts();
}

} // namespace delegate_install_test
