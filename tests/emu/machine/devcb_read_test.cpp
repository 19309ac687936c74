// Read callbacks: binding, combination, resolution, the conversions of
// member-function targets and the errors of missing or wrong targets.
#include "devcb_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace devcb_read_test {

using namespace devtest;

std::vector<std::string> log_calls;

class source_device : public test_device
{
public:
	using test_device::test_device;

	int first() { log_calls.push_back("first"); return 1; }
	int second() { log_calls.push_back("second"); return 2; }

	std::uint16_t r16_offs(std::uint32_t offset) { last_offset = offset; return 0x1234; }
	std::uint8_t r8_offs_mask(std::uint32_t offset, std::uint8_t mem_mask) { last_offset = offset; last_mask = mem_mask; return 0x5a; }
	std::uint64_t r64_offs_mask(std::uint32_t offset, std::uint64_t mem_mask) { last_offset = offset; last_mask = mem_mask; return 0x1122334455667788ULL; }
	int int_value() { return int_result; }
	std::uint8_t u8_value() { return u8_result; }

	std::uint32_t last_offset = ~0U;
	std::uint64_t last_mask = 0;
	int int_result = 0;
	std::uint8_t u8_result = 0;
};

template <class Callback>
struct read_fixture : callback_fixture<Callback, source_device>
{
	read_fixture() : callback_fixture<Callback, source_device>("source"), source(this->target) { log_calls.clear(); }
	source_device &source;
};

template <class Callback>
class ReadWidths : public testing::Test
{
};

using read_widths = testing::Types<devcb_read8, devcb_read16, devcb_read32, devcb_read64, devcb_read_line>;
TYPED_TEST_SUITE(ReadWidths, read_widths);

TYPED_TEST(ReadWidths, UnboundResolution)
{
	using mask_t = typename TypeParam::mask_t;
	{
		read_fixture<TypeParam> f;
		EXPECT_TRUE(f.owner.cb.isnull());
		f.owner.cb.resolve();
		EXPECT_TRUE(f.owner.cb.isnull());
		EXPECT_FALSE(bool(f.owner.cb));
	}
	{
		// the default is returned as given, not masked (a line gets 7 too)
		read_fixture<TypeParam> f;
		f.owner.cb.resolve_safe(7);
		EXPECT_FALSE(f.owner.cb.isnull());
		EXPECT_TRUE(bool(f.owner.cb));
		EXPECT_EQ(f.owner.cb(), 7);
		EXPECT_EQ(f.owner.cb(0x1234, mask_t(0)), 7);
		EXPECT_EQ(f.owner.cb(~0U, mask_t(~mask_t(0))), 7);
	}
	{
		// a second resolve and a later resolve_safe add nothing
		read_fixture<TypeParam> f;
		f.configure([] (TypeParam &cb) { cb.bind().set_constant(0); });
		f.owner.cb.resolve();
		f.owner.cb.resolve();
		f.owner.cb.resolve_safe(9);
		EXPECT_EQ(f.owner.cb.function_count(), 1U);
		EXPECT_EQ(f.owner.cb(), 0);
	}
}

TYPED_TEST(ReadWidths, ReplaceAppendAndCombine)
{
	{
		read_fixture<TypeParam> f;
		f.configure([] (TypeParam &cb) {
			cb.bind().set("^source", &source_device::first, "source_device::first");
			cb.bind().set("^source", &source_device::second, "source_device::second").set_mask(3);
		});
		f.owner.cb.resolve();
		EXPECT_EQ(f.owner.cb(), 2);
		EXPECT_EQ(log_calls, (std::vector<std::string>{ "second" }));
	}
	{
		read_fixture<TypeParam> f;
		f.configure([] (TypeParam &cb) {
			cb.bind().set("^source", &source_device::first, "source_device::first").set_mask(3);
			cb.bind().append("^source", &source_device::second, "source_device::second").set_mask(3);
		});
		EXPECT_EQ(f.check().size(), 1U);
		f.owner.cb.resolve();
		EXPECT_EQ(f.owner.cb(), 3);
		EXPECT_EQ(log_calls, (std::vector<std::string>{ "first", "second" }));
	}
	{
		// append_constant turns the binder to appending for good
		read_fixture<TypeParam> f;
		f.configure([] (TypeParam &cb) {
			auto b = cb.bind();
			b.append_constant(0);
			b.set_constant(0);
			b.set_constant(1);
			EXPECT_TRUE(b.appending());
		});
		EXPECT_EQ(f.owner.cb.creator_count(), 3U);
	}
	{
		read_fixture<TypeParam> f;
		f.configure([] (TypeParam &cb) { cb.bind().set_constant(1); });
		f.owner.cb.reset();
		f.owner.cb.resolve();
		EXPECT_TRUE(f.owner.cb.isnull());
	}
}

TYPED_TEST(ReadWidths, BindingAfterResolutionAppendsOnNextResolve)
{
	read_fixture<TypeParam> f;
	f.configure([] (TypeParam &cb) { cb.bind().set("^source", &source_device::first, "source_device::first"); });
	f.owner.cb.resolve();
	// a replacing binding now drops only pending creators, never built functions
	f.configure([] (TypeParam &cb) {
		cb.bind().set_constant(0);
		cb.bind().set("^source", &source_device::second, "source_device::second");
	});
	EXPECT_EQ(f.owner.cb.creator_count(), 1U);
	f.owner.cb.resolve();
	EXPECT_EQ(f.owner.cb.function_count(), 2U);
	f.owner.cb();
	EXPECT_EQ(log_calls, (std::vector<std::string>{ "first", "second" }));
}

TYPED_TEST(ReadWidths, MovedBinderAndBuilder)
{
	read_fixture<TypeParam> f;
	f.configure([] (TypeParam &cb) {
		auto b = cb.bind();
		EXPECT_FALSE(b.used());
		auto c = std::move(b);
		EXPECT_TRUE(b.used());
		EXPECT_FALSE(c.used());

		auto builder = c.set_constant(1);
		EXPECT_TRUE(c.used());
		{
			auto moved = std::move(builder);
			EXPECT_TRUE(builder.is_consumed());
			EXPECT_EQ(cb.creator_count(), 0U);
		}
		EXPECT_EQ(cb.creator_count(), 1U);
	});
	EXPECT_EQ(f.owner.cb.creator_count(), 1U);
}

TEST(ReadCallback, OverlapReportedOnceWithBothMasks)
{
	read_fixture<devcb_read8> f;
	f.configure([] (devcb_read8 &cb) {
		cb.bind().set_constant(1);
		cb.bind().append_constant(2);
	});
	EXPECT_EQ(f.check(), (std::vector<std::string>{ "Read callback masks FF and FF overlap\n" }));

	// disjoint masks and the placeholder's empty mask never overlap
	read_fixture<devcb_read8> g;
	g.configure([] (devcb_read8 &cb) {
		cb.bind().set_constant(0x0f).mask(0x0f);
		cb.bind().append_constant(0xf0).mask(0xf0);
		cb.bind().append_log("unused");
	});
	EXPECT_TRUE(g.check().empty());
	g.owner.cb.resolve();
	EXPECT_EQ(g.owner.cb(), 0xff);
}

TEST(ReadCallback, ConstantAppliesExorAndMask)
{
	read_fixture<devcb_read8> f;
	f.configure([] (devcb_read8 &cb) { cb.bind().set_constant(0x3c).exor(0xff).mask(0xf0); });
	f.owner.cb.resolve();
	EXPECT_EQ(f.owner.cb(), 0xc0);
}

TEST(ReadCallback, ConversionsOfMemberResults)
{
	{
		read_fixture<devcb_read8> f;
		f.configure([] (devcb_read8 &cb) { cb.bind().set("^source", &source_device::r16_offs, "source_device::r16_offs"); });
		f.owner.cb.resolve();
		EXPECT_EQ(f.owner.cb(5, 0xff), 0x34);
		EXPECT_EQ(f.source.last_offset, 5U);
	}
	{
		read_fixture<devcb_read8> f;
		f.configure([] (devcb_read8 &cb) { cb.bind().set("^source", &source_device::r8_offs_mask, "source_device::r8_offs_mask"); });
		f.owner.cb.resolve();
		EXPECT_EQ(f.owner.cb(3, 0x0f), 0x5a);
		EXPECT_EQ(f.source.last_offset, 3U);
		EXPECT_EQ(f.source.last_mask, 0x0fU);
		f.owner.cb();
		EXPECT_EQ(f.source.last_offset, 0U);
		EXPECT_EQ(f.source.last_mask, 0xffU);
	}
	{
		read_fixture<devcb_read_line> f;
		f.configure([] (devcb_read_line &cb) { cb.bind().set("^source", &source_device::r8_offs_mask, "source_device::r8_offs_mask"); });
		f.owner.cb.resolve();
		EXPECT_EQ(f.owner.cb(), 0);
		EXPECT_EQ(f.source.last_mask, 1U);
	}
	{
		read_fixture<devcb_read8> f;
		f.configure([] (devcb_read8 &cb) { cb.bind().set("^source", &source_device::r64_offs_mask, "source_device::r64_offs_mask"); });
		f.owner.cb.resolve();
		EXPECT_EQ(f.owner.cb(0, 0x80), 0x88);
		EXPECT_EQ(f.source.last_mask, 0x80U);
	}

	struct line_case { int int_result; std::uint8_t u8_result; int via_int; int via_u8; };
	for (const line_case &c : { line_case{ 5, 0x80, 1, 0 }, line_case{ 4, 0x03, 0, 1 }, line_case{ -1, 0xff, 1, 1 } })
	{
		read_fixture<devcb_read_line> f;
		f.source.int_result = c.int_result;
		f.source.u8_result = c.u8_result;
		f.configure([] (devcb_read_line &cb) { cb.bind().set("^source", &source_device::int_value, "source_device::int_value"); });
		f.owner.cb.resolve();
		EXPECT_EQ(f.owner.cb(), c.via_int) << c.int_result;

		read_fixture<devcb_read_line> g;
		g.source.u8_result = c.u8_result;
		g.configure([] (devcb_read_line &cb) { cb.bind().set("^source", &source_device::u8_value, "source_device::u8_value"); });
		g.owner.cb.resolve();
		EXPECT_EQ(g.owner.cb(), c.via_u8) << int(c.u8_result);
	}

	{
		// an int result is zero-extended, never sign-extended
		read_fixture<devcb_read64> f;
		f.source.int_result = -1;
		f.configure([] (devcb_read64 &cb) { cb.bind().set("^source", &source_device::int_value, "source_device::int_value"); });
		f.owner.cb.resolve();
		EXPECT_EQ(f.owner.cb(), 0x00000000ffffffffULL);
	}
	{
		// exor bits above the member's width reach the callback's value
		read_fixture<devcb_read16> f;
		f.source.u8_result = 0x12;
		f.configure([] (devcb_read16 &cb) { cb.bind().set("^source", &source_device::u8_value, "source_device::u8_value").exor(0xff00); });
		f.owner.cb.resolve();
		EXPECT_EQ(f.owner.cb(), 0xff12);
	}
	{
		read_fixture<devcb_read8> f;
		f.configure([] (devcb_read8 &cb) { cb.bind().set_log("placeholder"); });
		EXPECT_FALSE(f.owner.cb.isnull());
		f.owner.cb.resolve();
		EXPECT_EQ(f.owner.cb(), 0);
	}
}

TEST(ReadCallback, MissingTargetDevice)
{
	read_fixture<devcb_read8> f;
	f.configure([] (devcb_read8 &cb) {
		cb.bind().set_constant(0x01).mask(0x01);
		cb.bind().append("nothere", &source_device::u8_value, "source_device::u8_value").mask(0x02);
	});
	EXPECT_EQ(f.check(), (std::vector<std::string>{ "Read callback bound to non-existent object tag :nothere (source_device::u8_value)\n" }));
	try
	{
		f.owner.cb.resolve();
		FAIL() << "resolved a missing device";
	}
	catch (const emu_fatalerror &err)
	{
		EXPECT_STREQ(err.what(), "Unable to locate device 'nothere' relative to ':'\n");
	}
	// the function built before the failing creator stays, the creators too
	EXPECT_EQ(f.owner.cb.function_count(), 1U);
	EXPECT_EQ(f.owner.cb.creator_count(), 2U);
}

TEST(ReadCallback, WrongClassFailsOnlyAtResolution)
{
	read_fixture<devcb_read8> f;
	f.t.add<other_device>(f.t.root(), "other");
	f.configure([] (devcb_read8 &cb) { cb.bind().set("other", &source_device::u8_value, "source_device::u8_value"); });
	EXPECT_TRUE(f.check().empty());
	try
	{
		f.owner.cb.resolve();
		FAIL() << "bound to the wrong class";
	}
	catch (const binding_type_exception &err)
	{
		EXPECT_EQ(err.target_type(), typeid(source_device));
		EXPECT_EQ(err.actual_type(), typeid(other_device));
	}
}

TEST(ReadCallback, EmptyAndNullTagsBindTheDeviceBeingConfigured)
{
	read_fixture<devcb_read8> f;
	f.source.u8_result = 0x42;
	{
		machine_config::token tok(f.t.config.begin_configuration(f.source));
		f.owner.cb.bind().set(DEVICE_SELF, &source_device::u8_value, "source_device::u8_value");
	}
	EXPECT_TRUE(f.check().empty());
	f.owner.cb.resolve();
	EXPECT_EQ(f.owner.cb(), 0x42);

	read_fixture<devcb_read8> g;
	g.source.u8_result = 0x24;
	{
		machine_config::token tok(g.t.config.begin_configuration(g.source));
		g.owner.cb.bind().set(nullptr, &source_device::u8_value, "source_device::u8_value");
	}
	EXPECT_TRUE(g.check().empty());
	g.owner.cb.resolve();
	EXPECT_EQ(g.owner.cb(), 0x24);
}

// The processor's four acknowledge callbacks answer with their auto-vectors
// when nothing is bound.
class iack_device : public test_device
{
public:
	using test_device::test_device;
	devcb_read8 iack2{ *this }, iack4{ *this }, iack5{ *this }, iack7{ *this };

	void resolve()
	{
		iack2.resolve_safe(26);
		iack4.resolve_safe(28);
		iack5.resolve_safe(29);
		iack7.resolve_safe(31);
	}
};

TEST(ReadCallback, AcknowledgeDefaults)
{
	tree t;
	auto &cpu = t.add<iack_device>(t.root(), "maincpu");
	auto &board = t.add<source_device>(t.root(), "board");
	board.u8_result = 0x60;
	{
		machine_config::token tok(t.config.begin_configuration(t.root()));
		cpu.iack4.bind().set("board", &source_device::u8_value, "source_device::u8_value");
	}
	cpu.resolve();
	EXPECT_EQ(cpu.iack2(), 26);
	EXPECT_EQ(cpu.iack4(), 0x60);
	EXPECT_EQ(cpu.iack5(), 29);
	EXPECT_EQ(cpu.iack7(), 31);
}

} // namespace devcb_read_test
