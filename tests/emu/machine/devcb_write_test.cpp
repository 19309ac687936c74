// Write callbacks: the state of a callback through binding and resolution,
// the builders' registration, the conversions of member-function targets,
// the errors of missing targets and the member-pointer layouts they call.
#include "devcb_fixture.h"

#include "emu/machine/execute_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace devcb_write_test {

using namespace devtest;

// One recorded call. Targets that take no offset or no mask store 0 in that field, so a 0 there
// can mean either "zero was passed" or "the target has no such parameter".
struct write_call
{
	std::string who;
	std::uint32_t offset;
	std::uint64_t data;
	std::uint64_t mask;
	// Compares all four fields, which is what lets EXPECT_EQ compare whole vectors of calls, order
	// and length included.
	bool operator==(const write_call &) const = default;
};

// Must stay in the namespace of write_call so that gtest finds it by argument-dependent lookup
// when a comparison fails. The closing std::dec matters: hex is sticky, and without it the offset
// of the next call in a printed vector would come out in hex.
std::ostream &operator<<(std::ostream &os, const write_call &c)
{
	return os << c.who << "(" << c.offset << ", 0x" << std::hex << c.data << ", 0x" << c.mask << std::dec << ")";
}

// Log shared by all sinks in this namespace. The write_fixture constructor clears it; a test that
// builds a bare tree has to clear it itself, as PlayerBindings does.
std::vector<write_call> calls_seen;

class sink_device : public test_device
{
public:
	using test_device::test_device;

	// Widens through int64_t, so a negative state is recorded sign-extended: -1 becomes
	// 0xffffffffffffffff. The tag is part of the name so that two sinks in one test can be told
	// apart.
	void line_w(int state) { calls_seen.push_back({ std::string("line ") + basetag(), 0, std::uint64_t(std::int64_t(state)), 0 }); }
	void u32_w(std::uint32_t data) { calls_seen.push_back({ "u32", 0, data, 0 }); }
	void u64_w(std::uint64_t data) { calls_seen.push_back({ "u64", 0, data, 0 }); }
	// Both data and mask are narrow here, so a wider callback has its values cut to the low 8 bits
	// before they are recorded.
	void u8_offs_mask_w(std::uint32_t offset, std::uint8_t data, std::uint8_t mem_mask) { calls_seen.push_back({ "u8om", offset, data, mem_mask }); }
	void u64_offs_mask_w(std::uint32_t offset, std::uint64_t data, std::uint64_t mem_mask) { calls_seen.push_back({ "u64om", offset, data, mem_mask }); }
	// Target for a read callback; it is only bound, in the owner check test, and records nothing.
	int level() { return 0; }
	void u16_offs_w(std::uint32_t offset, std::uint16_t data) { calls_seen.push_back({ "u16o", offset, data, 0 }); }
};

template <class Callback>
struct write_fixture : callback_fixture<Callback, sink_device>
{
	// The base class is built first, so this->target already exists when sink is bound to it; the
	// explicit this-> is needed because the base depends on the template parameter. Clearing the
	// log here gives every block that makes a new fixture an empty start.
	write_fixture() : callback_fixture<Callback, sink_device>("sink"), sink(this->target) { calls_seen.clear(); }
	sink_device &sink;
};

template <class Callback>
class WriteWidths : public testing::Test
{
};

using write_widths = testing::Types<devcb_write8, devcb_write16, devcb_write32, devcb_write64, devcb_write_line>;
// Each typed test runs once per callback type, so the bodies stick to values that survive all of
// them. A 1 passes through the line type as well as through 64 bits.
TYPED_TEST_SUITE(WriteWidths, write_widths);

TYPED_TEST(WriteWidths, StateTable)
{
	using input_type = typename TypeParam::input_type;
	{
		// Nothing bound: resolve_safe installs one no-op function, so the callback counts as set
		// and can be called without a check.
		write_fixture<TypeParam> f;
		f.owner.cb.resolve_safe();
		EXPECT_EQ(f.owner.cb.function_count(), 1U);
		EXPECT_FALSE(f.owner.cb.isnull());
		EXPECT_TRUE(bool(f.owner.cb));
		f.owner.cb(input_type(1));
	}
	{
		// Nothing bound and plain resolve: the callback stays null, and the owner would have to
		// test it before calling.
		write_fixture<TypeParam> f;
		f.owner.cb.resolve();
		EXPECT_TRUE(f.owner.cb.isnull());
		EXPECT_FALSE(bool(f.owner.cb));
		// resolve_safe after resolve still adds the no-op
		f.owner.cb.resolve_safe();
		EXPECT_EQ(f.owner.cb.function_count(), 1U);
	}
	{
		write_fixture<TypeParam> f;
		// Bound but not yet resolved: isnull is false because a creator is waiting, while the bool
		// conversion is false because there is no function to call yet. A reset at this stage
		// drops the creator, so the callback is null again.
		f.configure([] (TypeParam &cb) { cb.bind().set("^sink", &sink_device::line_w, "sink_device::line_w"); });
		EXPECT_FALSE(f.owner.cb.isnull());
		EXPECT_FALSE(bool(f.owner.cb));
		f.owner.cb.reset();
		EXPECT_TRUE(f.owner.cb.isnull());
	}
	{
		// reset after resolution leaves the functions alone
		write_fixture<TypeParam> f;
		f.configure([] (TypeParam &cb) { cb.bind().set("^sink", &sink_device::line_w, "sink_device::line_w"); });
		f.owner.cb.resolve();
		f.owner.cb.reset();
		// Still reaches the sink, since reset discards pending creators and not the functions
		// already made from them.
		f.owner.cb(input_type(1));
		EXPECT_EQ(calls_seen.size(), 1U);
	}
	{
		// set_nop drops earlier bindings even in append mode
		write_fixture<TypeParam> f;
		f.configure([] (TypeParam &cb) {
			cb.bind().set("^sink", &sink_device::line_w, "sink_device::line_w");
			cb.bind().append().set_nop();
		});
		// One creator, not two: the line_w binding is gone and only the no-op is left, which is
		// why the call below records nothing.
		EXPECT_EQ(f.owner.cb.creator_count(), 1U);
		f.owner.cb.resolve_safe();
		EXPECT_FALSE(f.owner.cb.isnull());
		EXPECT_TRUE(bool(f.owner.cb));
		EXPECT_EQ(f.owner.cb.function_count(), 1U);
		f.owner.cb(input_type(1));
		EXPECT_TRUE(calls_seen.empty());
	}
	{
		write_fixture<TypeParam> f;
		f.configure([] (TypeParam &cb) {
			auto b = cb.bind();
			// Marking a builder as used registers no target, so the callback is still null once
			// the builder has gone out of scope.
			b.set_used();
			EXPECT_TRUE(b.used());
		});
		EXPECT_TRUE(f.owner.cb.isnull());
	}
	{
		// appending to nothing acts as replacing; the default mask passes
		write_fixture<TypeParam> f;
		f.configure([] (TypeParam &cb) { cb.bind().append("^sink", &sink_device::u64_offs_mask_w, "sink_device::u64_offs_mask_w"); });
		f.owner.cb.resolve();
		f.owner.cb(input_type(1));
		// The cast through mask_t first cuts the default mask to the callback's own width; the
		// second cast widens it without sign, the way u64_offs_mask_w receives it.
		const std::uint64_t dflt = std::uint64_t(typename TypeParam::mask_t(TypeParam::default_mask));
		EXPECT_EQ(calls_seen, (std::vector<write_call>{ { "u64om", 0, 1, dflt } }));
	}
}

TYPED_TEST(WriteWidths, BuildersRegisterOnce)
{
	// A builder registers its creator when it is destroyed, so moving or wrapping one must hand
	// that duty over exactly once. These blocks end scopes on purpose to trigger the destructors
	// at known points.
	write_fixture<TypeParam> f;
	f.configure([] (TypeParam &cb) {
		auto builder = cb.bind().set("^sink", &sink_device::line_w, "sink_device::line_w");
		{
			// The move leaves the source both consumed and built, so its destructor at the end of
			// the lambda does nothing. The creator comes from the moved-to builder when this inner
			// scope closes.
			auto moved = std::move(builder);
			EXPECT_TRUE(builder.is_consumed());
			EXPECT_TRUE(builder.is_built());
		}
		// Already 1 although the first builder is still alive, which shows that the registration
		// came from the moved-to object.
		EXPECT_EQ(cb.creator_count(), 1U);

		auto other = cb.bind().append("^sink", &sink_device::line_w, "sink_device::line_w");
		{
			using wrapped = typename decltype(other)::wrapped_builder;
			// Wrapping takes the target over from the builder, and destroying the wrapper on its
			// own registers nothing. Had this append or the log append below registered, the final
			// count would be 2 or 3.
			wrapped w(std::move(other));
		}
		auto logger = cb.bind().append().set_log("text");
		{
			using wrapped = typename decltype(logger)::wrapped_builder;
			wrapped w(std::move(logger));
		}
	});
	// Checked after the lambda has returned, when the destructors of the emptied builders have run
	// as well.
	EXPECT_EQ(f.owner.cb.creator_count(), 1U);
	// destroying the creators registers nothing again
	f.owner.cb.reset();
	EXPECT_TRUE(f.owner.cb.isnull());
}

TYPED_TEST(WriteWidths, ReplaceAndAppendCallInOrder)
{
	using input_type = typename TypeParam::input_type;
	write_fixture<TypeParam> f;
	// The template keyword is required because the type of f depends on TypeParam; without it the
	// < would parse as a comparison.
	auto &second = f.t.template add<sink_device>(f.t.root(), "second");
	(void)second;
	f.configure([] (TypeParam &cb) {
		// This binding is discarded by the next set, which replaces whatever came before it. The
		// append then adds to the survivor, so the list is sink, second, and a call visits them in
		// that order.
		cb.bind().set("^second", &sink_device::line_w, "sink_device::line_w");
		cb.bind().set("^sink", &sink_device::line_w, "sink_device::line_w");
		cb.bind().append("^second", &sink_device::line_w, "sink_device::line_w");
	});
	f.owner.cb.resolve_safe();
	f.owner.cb(input_type(1));
	EXPECT_EQ(calls_seen, (std::vector<write_call>{ { "line sink", 0, 1, 0 }, { "line second", 0, 1, 0 } }));
}

TYPED_TEST(WriteWidths, LogTargetIsBoundAndInert)
{
	using input_type = typename TypeParam::input_type;
	write_fixture<TypeParam> f;
	f.configure([] (TypeParam &cb) { cb.bind().set_log("ignored"); });
	EXPECT_TRUE(f.check().empty());
	f.owner.cb.resolve_safe();
	// A log target needs no device, so the check has nothing to report, yet it resolves to a real
	// function and the callback is not null.
	EXPECT_EQ(f.owner.cb.function_count(), 1U);
	EXPECT_FALSE(f.owner.cb.isnull());
	f.owner.cb(input_type(1));
	EXPECT_TRUE(calls_seen.empty());
}

TEST(WriteCallback, DelegateConversions)
{
	{
		write_fixture<devcb_write_line> f;
		f.configure([] (devcb_write_line &cb) { cb.bind().set("^sink", &sink_device::line_w, "sink_device::line_w"); });
		f.owner.cb.resolve();
		// A line callback keeps only bit 0 by default: 2 becomes 0, 3 becomes 1, and -1, with
		// every bit set, becomes 1.
		for (int v : { 0, 1, 2, 3, -1 })
			f.owner.cb(v);
		const std::vector<write_call> expected{ { "line sink", 0, 0, 0 }, { "line sink", 0, 1, 0 }, { "line sink", 0, 0, 0 }, { "line sink", 0, 1, 0 }, { "line sink", 0, 1, 0 } };
		EXPECT_EQ(calls_seen, expected);
	}
	{
		write_fixture<devcb_write32> f;
		f.configure([] (devcb_write32 &cb) { cb.bind().set("^sink", &sink_device::u32_w, "sink_device::u32_w"); });
		f.owner.cb.resolve();
		// Arguments are offset, data, mask. The target takes data only, so offset and mask are
		// dropped, and the mask is not applied to the data: all of 0xdeadbeef arrives although the
		// mask covers just the low half.
		f.owner.cb(7, 0xdeadbeef, 0x0000ffff);
		EXPECT_EQ(calls_seen, (std::vector<write_call>{ { "u32", 0, 0xdeadbeef, 0 } }));
	}
	{
		write_fixture<devcb_write16> f;
		f.configure([] (devcb_write16 &cb) { cb.bind().set("^sink", &sink_device::u8_offs_mask_w, "sink_device::u8_offs_mask_w"); });
		f.owner.cb.resolve();
		// Data and mask are cut to the target's 8 bits separately: 0x1234 becomes 0x34 and 0xff00
		// becomes 0x00. The call is still made even though no bit of the narrowed mask is left.
		f.owner.cb(0x55, 0x1234, 0xff00);
		EXPECT_EQ(calls_seen, (std::vector<write_call>{ { "u8om", 0x55, 0x34, 0x00 } }));
	}
	{
		write_fixture<devcb_write8> f;
		f.configure([] (devcb_write8 &cb) { cb.bind().set("^sink", &sink_device::u64_w, "sink_device::u64_w"); });
		f.owner.cb.resolve();
		// Unsigned data is zero-extended, so the top bit of the byte does not spread into the
		// upper 56 bits.
		f.owner.cb(0x80);
		EXPECT_EQ(calls_seen, (std::vector<write_call>{ { "u64", 0, 0x80, 0 } }));
	}
	{
		write_fixture<devcb_write64> f;
		f.configure([] (devcb_write64 &cb) { cb.bind().set("^sink", &sink_device::line_w, "sink_device::line_w"); });
		f.owner.cb.resolve();
		// Converting to int keeps the low 32 bits: bit 32 is lost and bit 31 becomes the sign, so
		// the sink sees the lowest int. The expected value is written as -2147483647 - 1 because
		// 2147483648 does not fit an int literal.
		f.owner.cb((1ULL << 31) | (1ULL << 32));
		EXPECT_EQ(calls_seen, (std::vector<write_call>{ { "line sink", 0, std::uint64_t(std::int64_t(-2147483647 - 1)), 0 } }));
	}
	{
		// a line that keeps bit 31 sign-extends its data, never its mask
		write_fixture<devcb_write_line> f;
		f.configure([] (devcb_write_line &cb) {
			cb.bind().set("^sink", &sink_device::u64_offs_mask_w, "sink_device::u64_offs_mask_w").set_mask(0x80000001ULL);
		});
		f.owner.cb.resolve();
		// The binding's mask applies to both values. The data 0x80000001 is a negative int and
		// widens to 0xffffffff80000001, while the mask 0xffffffff is reduced to 0x80000001 and
		// widens with zeros.
		f.owner.cb(3, int(0x80000001U), 0xffffffffU);
		EXPECT_EQ(calls_seen, (std::vector<write_call>{ { "u64om", 3, 0xffffffff80000001ULL, 0x80000001ULL } }));
	}
	{
		write_fixture<devcb_write16> f;
		f.configure([] (devcb_write16 &cb) { cb.bind().set("^sink", &sink_device::u16_offs_w, "sink_device::u16_offs_w").exor(0x00ff).mask(0x0fff); });
		f.owner.cb.resolve();
		// 0xabcd ^ 0x00ff is 0xab32, and & 0x0fff leaves 0x0b32. The offset is not touched by
		// either step.
		f.owner.cb(9, 0xabcd, 0xffff);
		EXPECT_EQ(calls_seen, (std::vector<write_call>{ { "u16o", 9, 0x0b32, 0 } }));
	}
}

TEST(WriteCallback, MissingAndWrongTargets)
{
	{
		write_fixture<devcb_write_line> f;
		f.configure([] (devcb_write_line &cb) {
			cb.bind().set("^sink", &sink_device::line_w, "sink_device::line_w");
			// The first binding is good and the second is not, so the failure comes in the middle
			// of resolving. The check reports the full tag, while resolve reports the tag as given
			// plus the device it is relative to.
			cb.bind().append("nothere:deeper", &sink_device::line_w, "sink_device::line_w");
		});
		EXPECT_EQ(f.check(), (std::vector<std::string>{ "Write callback bound to non-existent object tag :nothere:deeper (sink_device::line_w)\n" }));
		try
		{
			f.owner.cb.resolve();
			FAIL() << "resolved a missing device";
		}
		catch (const emu_fatalerror &err)
		{
			EXPECT_STREQ(err.what(), "Unable to locate device 'nothere:deeper' relative to ':'\n");
		}
		// Functions are built in binding order, and the one made before the throw is kept. A
		// callback whose resolve has thrown can therefore be partly filled.
		EXPECT_EQ(f.owner.cb.function_count(), 1U);
	}
	{
		write_fixture<devcb_write_line> f;
		f.t.add<other_device>(f.t.root(), "other");
		f.configure([] (devcb_write_line &cb) { cb.bind().set("other", &sink_device::line_w, "sink_device::line_w"); });
		// The validity check accepts the tag because a device exists there; that its class lacks
		// line_w only comes out in resolve, as a binding_type_exception.
		EXPECT_TRUE(f.check().empty());
		EXPECT_THROW(f.owner.cb.resolve(), binding_type_exception);
	}
	{
		write_fixture<devcb_write_line> f;
		{
			// Makes the sink the current device while binding. DEVICE_SELF and a null tag both
			// mean the device under configuration, not the callback's owner, so both bindings
			// reach the sink and one call is recorded twice.
			machine_config::token tok(f.t.config.begin_configuration(f.sink));
			f.owner.cb.bind().set(DEVICE_SELF, &sink_device::line_w, "sink_device::line_w");
			f.owner.cb.bind().append(nullptr, &sink_device::line_w, "sink_device::line_w");
		}
		EXPECT_TRUE(f.check().empty());
		f.owner.cb.resolve();
		f.owner.cb(1);
		EXPECT_EQ(calls_seen, (std::vector<write_call>{ { "line sink", 0, 1, 0 }, { "line sink", 0, 1, 0 } }));
	}
}

// Members reached through base-class pointers, second bases and negative
// this adjustments.
class counter_interface : public device_interface
{
public:
	explicit counter_interface(device_t &device) : device_interface(device, "counter") {}
	// Adds instead of assigning, so the total also shows how many times the target was called.
	void count_w(int state) { counted += state; }
	int counted = 0;
};

class base_sink_device : public test_device
{
public:
	using test_device::test_device;
	// Virtual, and stored in a different field from the override, so a call that skipped virtual
	// dispatch would show up in base_value.
	virtual void which_w(int state) { base_value = state; }
	int base_value = 0;
};

class derived_sink_device : public base_sink_device
{
public:
	using base_sink_device::base_sink_device;
	void which_w(int state) override { derived_value = state; }
	int derived_value = 0;
};

// The interface is the second base, so its part of the object does not start where the device does
// and the this pointer has to be shifted for its members.
class dual_device : public test_device, public counter_interface
{
public:
	// test_device is listed first and so is constructed first; the interface needs a finished
	// device_t when it receives the reference.
	dual_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		test_device(mconfig, tag, owner, clock), counter_interface(static_cast<device_t &>(*this))
	{
	}
	void own_w(int state) { own += state; }
	int own = 0;
};

TEST(WriteCallback, MemberLayouts)
{
	write_fixture<devcb_write_line> f;
	auto &derived = f.t.add<derived_sink_device>(f.t.root(), "derived");
	auto &dual = f.t.add<dual_device>(f.t.root(), "dual");
	// Casting a member pointer from derived to base is allowed only as an explicit cast and is
	// valid only on objects that really are a dual_device. The result expects a pointer to the
	// interface part and moves it back to the full object, hence a negative adjustment.
	void (counter_interface::*through_base)(int) = static_cast<void (counter_interface::*)(int)>(&dual_device::own_w);
	f.configure([through_base] (devcb_write_line &cb) {
		cb.bind().set("derived", &base_sink_device::which_w, "base_sink_device::which_w");
		cb.bind().append("dual", &counter_interface::count_w, "counter_interface::count_w");
		cb.bind().append("dual", through_base, "dual_device::own_w");
	});
	f.owner.cb.resolve();
	f.owner.cb(1);
	// The second call separates the two kinds of target: assigned values stay at 1, sums reach 2.
	f.owner.cb(1);
	EXPECT_EQ(derived.derived_value, 1);
	EXPECT_EQ(derived.base_value, 0);
	EXPECT_EQ(dual.counted, 2);
	EXPECT_EQ(dual.own, 2);
}

// Every callback registers with its owner at construction, so the owner's
// check reaches read and write checks in construction order.
class mixed_owner_device : public test_device
{
public:
	using test_device::test_device;
	devcb_read8 r1{ *this };
	devcb_write_line w1{ *this };
	devcb_read_line r2{ *this };
	devcb_write32 w2{ *this };
};

TEST(WriteCallback, OwnerCheckVisitsCallbacksInConstructionOrder)
{
	tree t;
	auto &owner = t.add<mixed_owner_device>(t.root(), "owner");
	t.add<sink_device>(t.root(), "sink");
	{
		machine_config::token tok(t.config.begin_configuration(t.root()));
		// Bound in the reverse of construction order, so the order of the messages below can only
		// come from construction.
		owner.w2.bind().set("w2", &sink_device::u32_w, "sink_device::u32_w");
		owner.r2.bind().set("r2", &sink_device::level, "sink_device::level");
		owner.w1.bind().set("w1", &sink_device::line_w, "sink_device::line_w");
		owner.r1.bind().set_constant(1);
		// Two sources on one read callback, both with the default mask of a byte, claim the same
		// bits. That is the overlap of FF and FF in the first message.
		owner.r1.bind().append_constant(2);
	}
	// Has to exist before the check runs, since it collects the messages printed while it is
	// alive.
	capture_output out;
	validity_checker valid(t.options);
	owner.validity_check(valid);
	EXPECT_EQ(out.on(OSD_OUTPUT_CHANNEL_ERROR), (std::vector<std::string>{
			"Read callback masks FF and FF overlap\n",
			"Write callback bound to non-existent object tag :w1 (sink_device::line_w)\n",
			"Read callback bound to non-existent object tag :r2 (sink_device::level)\n",
			"Write callback bound to non-existent object tag :w2 (sink_device::u32_w)\n" }));
}

// The player's bindings on stand-in devices.
class cdic_like_device : public test_device
{
public:
	using test_device::test_device;
	void media_changed(int state) { calls_seen.push_back({ "cdic", 0, std::uint64_t(state), 0 }); }
	void atten_w(std::uint32_t data) { calls_seen.push_back({ "atten", 0, data, 0 }); }
};

class slave_like_device : public test_device
{
public:
	using test_device::test_device;
	void media_changed(int state) { calls_seen.push_back({ "slave", 0, std::uint64_t(state), 0 }); }
	devcb_write32 atten{ *this };
};

class drive_like_device : public test_device
{
public:
	using test_device::test_device;
	devcb_write_line media_change{ *this };
};

TEST(WriteCallback, PlayerBindings)
{
	tree t;
	// No write_fixture here, so calls left by an earlier test must be removed by hand.
	calls_seen.clear();
	auto &cdic = t.add<cdic_like_device>(t.root(), "cdic");
	auto &slave = t.add<slave_like_device>(t.root(), "slave");
	auto &drive = t.add<drive_like_device>(t.root(), "cdrom");
	(void)cdic;
	{
		machine_config::token tok(t.config.begin_configuration(t.root()));
		// The last argument is only a name for messages and need not match the C++ class; the
		// member pointer decides what is called.
		drive.media_change.bind().set("cdic", &cdic_like_device::media_changed, "cdicdic_device::media_changed");
		drive.media_change.bind().append("slave", &slave_like_device::media_changed, "cdislave_hle_device::media_changed");
		slave.atten.bind().set("cdic", &cdic_like_device::atten_w, "cdicdic_device::atten_w");
	}
	drive.media_change.resolve_safe();
	slave.atten.resolve_safe();
	drive.media_change(1);
	// The top bit is set, but the data is unsigned all the way, so it is recorded as 0x80007f7f
	// with no sign extension.
	slave.atten(0x80007f7fU);
	EXPECT_EQ(calls_seen, (std::vector<write_call>{ { "cdic", 0, 1, 0 }, { "slave", 0, 1, 0 }, { "atten", 0, 0x80007f7fU, 0 } }));
}


// Input lines, on a processor that keeps the queued changes.
class line_cpu : public device_t, public device_execute_interface
{
public:
	// Defined further down because it needs DEVCB_LINE_CPU, and that object in turn needs this
	// class to be complete.
	line_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	int m_icount = 0;

protected:
	void device_start() override { set_icountptr(m_icount); save_item(NAME(m_icount)); }
	// Does nothing, so no input change is consumed by execution and the tests can read the queue
	// afterwards.
	void execute_run() override {}
};

const emu::detail::device_type_impl<line_cpu> DEVCB_LINE_CPU(
		&emu::detail::create_device<line_cpu>, typeid(line_cpu), "devcb_line_cpu", "Callback Test CPU", __FILE__,
		device_feature::NONE, device_feature::NONE);

line_cpu::line_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, DEVCB_LINE_CPU, tag, owner, clock),
	device_execute_interface(mconfig, *this)
{
}

template <class Callback>
struct line_rig
{
	// The inner scope ends the root's configuration before the owner and the sink are added. The
	// cpu is attached to the machine before it is started.
	line_rig() : machine(t.config)
	{
		{
			auto tok = t.config.begin_configuration(t.root());
			cpu = static_cast<line_cpu *>(t.config.device_add("maincpu", DEVCB_LINE_CPU, 1'000'000));
		}
		owner = &t.add<owner_device<Callback>>(t.root(), "owner");
		t.add<sink_device>(t.root(), "sink");
		cpu->set_machine(machine);
		cpu->start();
		cpu->set_input_line_vector(3, 0x40);
	}

	template <typename F>
	void configure(F &&f)
	{
		machine_config::token tok(t.config.begin_configuration(t.root()));
		f(owner->cb);
	}

	// The states queued on a line, oldest first; every one must carry the
	// stored vector.
	std::vector<int> queued(int line = 3)
	{
		// Reads the queue without emptying it, so the result covers every change since the rig was
		// built. The check inside is an EXPECT because gtest's ASSERT macros cannot be used in a
		// function that returns a value.
		std::vector<int> states;
		auto *const input = cpu->input_line(line);
		for (int i = 0; i < input->queue_count(); i++)
		{
			EXPECT_EQ(input->m_queue[i] >> 8, line == 3 ? 0x40 : 0);
			states.push_back(input->m_queue[i] & 0xff);
		}
		return states;
	}

	std::vector<std::string> check()
	{
		capture_output out;
		validity_checker valid(t.options);
		owner->validity_check(valid);
		return out.on(OSD_OUTPUT_CHANNEL_ERROR);
	}

	// Must be declared before machine: members are built in this order and machine takes t.config,
	// and on destruction the machine goes first.
	tree t;
	running_machine machine;
	line_cpu *cpu = nullptr;
	owner_device<Callback> *owner = nullptr;
};

TEST(WriteCallback, PlainInputLine)
{
	{
		line_rig<devcb_write_line> r;
		r.configure([] (devcb_write_line &cb) { cb.bind().set_inputline("maincpu", 3); });
		EXPECT_TRUE(r.check().empty());
		r.owner->cb.resolve();
		r.owner->cb(1);
		r.owner->cb(0);
		// Bit 0 of 2 is clear, so this queues 0. In the last call the arguments are offset 0, data
		// 1, mask 0, and it still queues 1.
		r.owner->cb(2);
		r.owner->cb(0, 1, 0);   // the memory mask is ignored
		EXPECT_EQ(r.queued(), (std::vector<int>{ 1, 0, 0, 1 }));
	}
	{
		line_rig<devcb_write8> r;
		r.configure([] (devcb_write8 &cb) { cb.bind().set_inputline(":maincpu", 3); });
		r.owner->cb.resolve();
		// An input line keeps only bit 0 by default even on an 8-bit callback: 0x81 gives 1 and
		// 0x80 gives 0.
		r.owner->cb(0x81);
		r.owner->cb(0x80);
		EXPECT_EQ(r.queued(), (std::vector<int>{ 1, 0 }));
	}
	{
		// only the low 32 bits of the state pass at 64 bits
		line_rig<devcb_write64> r;
		// The wider mask replaces the one-bit default, so 0x100000003 arrives as 3 instead of 1.
		// Bit 32 is still lost when the state becomes an int, which is why 0x100000000 gives 0.
		r.configure([] (devcb_write64 &cb) { cb.bind().set_inputline("maincpu", 3).set_mask(~std::uint64_t(0)); });
		r.owner->cb.resolve();
		r.owner->cb(0x100000000ULL);
		r.owner->cb(0x100000003ULL);
		EXPECT_EQ(r.queued(), (std::vector<int>{ 0, 3 }));
	}
	{
		line_rig<devcb_write_line> r;
		r.configure([&r] (devcb_write_line &cb) { cb.bind().set_inputline(*r.cpu, 3); });
		r.owner->cb.resolve();
		r.owner->cb(1);
		EXPECT_EQ(r.queued(), (std::vector<int>{ 1 }));
	}
	{
		// the empty tag names the device being configured
		line_rig<devcb_write_line> r;
		{
			machine_config::token tok(r.t.config.begin_configuration(*r.cpu));
			r.owner->cb.bind().set_inputline(DEVICE_SELF, 3);
		}
		EXPECT_TRUE(r.check().empty());
		r.owner->cb.resolve();
		r.owner->cb(1);
		EXPECT_EQ(r.queued(), (std::vector<int>{ 1 }));
	}
}

TEST(WriteCallback, LatchedInputLine)
{
	{
		line_rig<devcb_write8> r;
		// With a third argument the binding queues that fixed value whenever the data is nonzero
		// and does nothing on zero. All 8 bits count here, unlike the plain form, so 0x80 triggers
		// it as well as 1.
		r.configure([] (devcb_write8 &cb) { cb.bind().set_inputline("maincpu", 3, 2); });
		r.owner->cb.resolve();
		r.owner->cb(1);
		r.owner->cb(0);
		r.owner->cb(0x80);
		EXPECT_EQ(r.queued(), (std::vector<int>{ 2, 2 }));
	}
	{
		line_rig<devcb_write_line> r;
		r.configure([] (devcb_write_line &cb) { cb.bind().set_inputline("maincpu", 3, 1); });
		r.owner->cb.resolve();
		// A line callback still looks at bit 0 only, so 1 and 3 trigger and 2 and 4 do not.
		for (int v : { 1, 2, 3, 4 })
			r.owner->cb(v);
		EXPECT_EQ(r.queued(), (std::vector<int>{ 1, 1 }));
	}
	{
		line_rig<devcb_write64> r;
		r.configure([] (devcb_write64 &cb) { cb.bind().set_inputline("maincpu", 3, 1); });
		r.owner->cb.resolve();
		// The test for nonzero is made at the full 64 bits; after a cut to int this value would be
		// 0 and nothing would be queued.
		r.owner->cb(1ULL << 40);
		EXPECT_EQ(r.queued(), (std::vector<int>{ 1 }));
	}
}

TEST(WriteCallback, InputLineErrors)
{
	// Each message is expected twice: from the validity check and, word for word, as the text of
	// the exception thrown by resolve.
	struct error_case { const char *tag; int line; const char *message; };
	const error_case cases[] = {
		{ "nothere", 3, "Write callback bound to non-existent object tag nothere\n" },
		{ "sink", 3, "Write callback bound to device :sink (Test Device) that does not implement device_execute_interface\n" },
		{ "maincpu", 67, "Write callback bound to invalid input line 67 of device :maincpu\n" },
		{ "maincpu", -1, "Write callback bound to invalid input line -1 of device :maincpu\n" },
	};
	for (const error_case &c : cases)
	{
		line_rig<devcb_write_line> r;
		r.configure([&c] (devcb_write_line &cb) {
			// A good binding goes first so that the function count at the end can show how far
			// resolve got.
			cb.bind().set_inputline("maincpu", 3);
			cb.bind().append().set_inputline(c.tag, c.line);
		});
		EXPECT_EQ(r.check(), (std::vector<std::string>{ c.message }));
		try
		{
			r.owner->cb.resolve();
			// ADD_FAILURE instead of FAIL, which would return from the test and skip the remaining
			// cases.
			ADD_FAILURE() << "resolved " << c.tag << " line " << c.line;
		}
		catch (const emu_fatalerror &err)
		{
			EXPECT_STREQ(err.what(), c.message);
		}
		// the function built first stays; the owner does not call the callback
		EXPECT_EQ(r.owner->cb.function_count(), 1U);
	}
}

} // namespace devcb_write_test
