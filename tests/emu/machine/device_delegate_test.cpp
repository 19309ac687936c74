// Device delegates: binding by tag, class checks and real member-function
// pointers (virtual, two bases, negative this adjustment).
#include "device_fixture.h"

#include "emu/machine/device_delegate.h"

#include <gtest/gtest.h>

#include <string>

namespace device_delegate_test {

using namespace devtest;

// The methods give results that identify the object and the function reached: add and peek depend
// on offset, and which adds 1000 here but 2000 in the derived class.
class target_device : public test_device
{
public:
	target_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		test_device(mconfig, tag, owner, clock)
	{
	}

	int add(int x) { return x + offset; }
	int peek(int x) const { return x * offset; }
	virtual int which(int x) { return x + 1000; }

	int offset = 1;
};

class derived_target_device : public target_device
{
public:
	using target_device::target_device;
	int which(int x) override { return x + 2000; }
};

// An interface that a device class has as its second base.
class counter_interface : public device_interface
{
public:
	explicit counter_interface(device_t &device) : device_interface(device, "counter") {}
	virtual ~counter_interface() = default;
	int count(int x) { return x + m_counted; }

	// Differs from m_own in the dual device, so a this pointer aimed at the wrong part of the
	// object would give a wrong sum.
	int m_counted = 300;
};

// The device comes first and the interface second, so converting between them moves the pointer.
class dual_device : public test_device, public counter_interface
{
public:
	dual_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
		test_device(mconfig, tag, owner, clock), counter_interface(static_cast<device_t &>(*this))
	{
	}

	int own(int x) { return x + m_own; }

	int m_own = 40;
};

using int_delegate = emu::device_delegate<int (int)>;

TEST(DeviceDelegate, NullTagWhileRootIsCurrentBindsToRoot)
{
	tree t;
	auto &cpu = t.add(t.root(), "maincpu");
	int_delegate cb(cpu);
	{
		machine_config::token tok(t.config.begin_configuration(t.root()));
		// The delegate was built on maincpu, but setting it without a tag takes the device being
		// configured as the new base. That is why base() is the root and the tag is null.
		cb.set([] (int x) { return x; }, "plain");
	}
	EXPECT_EQ(&cb.base(), &t.root());
	EXPECT_EQ(cb.finder_tag(), nullptr);

	// a member of the root's class, set while the root is current
	emu::device_delegate<void ()> reset_cb(cpu);
	{
		machine_config::token tok(t.config.begin_configuration(t.root()));
		reset_cb.set(&test_root_device::reset, "test_root_device::reset");
	}
	EXPECT_STREQ(reset_cb.name(), "test_root_device::reset");
	reset_cb.resolve();
	ASSERT_TRUE(reset_cb.has_object());
	// Drops whatever the fixture logged earlier, so the list below holds just this reset: parents
	// before children on the way in, children first on the way out.
	calls.clear();
	reset_cb();
	EXPECT_EQ(calls, (std::vector<std::string>{ "device_reset root", "device_reset maincpu", "device_reset_after_children maincpu", "device_reset_after_children root" }));
}

TEST(DeviceDelegate, RelativeTagBindsAndMissingDeviceFails)
{
	tree t;
	auto &cpu = t.add(t.root(), "maincpu");
	// The tag is stored and looked up only in resolve, relative to maincpu; ^ goes up to the
	// parent, so this means a screen next to the cpu.
	int_delegate cb(cpu, "^screen", &target_device::add, "target_device::add");

	// Keeps whatever the failed lookup prints out of the test output; the captured text is thrown
	// away after the catch.
	testing::internal::CaptureStdout();
	try
	{
		cb.resolve();
		FAIL() << "resolved without a target";
	}
	catch (const emu_fatalerror &e)
	{
		EXPECT_STREQ(e.what(), "Unable to locate device '^screen' relative to ':maincpu'\n");
	}
	testing::internal::GetCapturedStdout();

	auto &screen = t.add<target_device>(t.root(), "screen");
	screen.offset = 5;
	// A failed resolve leaves the binding intact, so the same delegate succeeds once the device
	// exists: 10 + 5 is 15.
	cb.resolve();
	EXPECT_EQ(cb(10), 15);
	EXPECT_EQ(cb.object(), reinterpret_cast<util::detail::delegate_generic_class *>(&screen));
}

TEST(DeviceDelegate, WrongClassRaisesBindingTypeException)
{
	tree t;
	auto &cpu = t.add(t.root(), "maincpu");
	// The tag matches, but this is a plain test_device, so the lookup succeeds and the class check
	// fails.
	t.add(t.root(), "screen");
	int_delegate cb(cpu, "^screen", &target_device::add, "target_device::add");
	try
	{
		cb.resolve();
		FAIL() << "bound to the wrong class";
	}
	catch (const binding_type_exception &e)
	{
		// The exception names the class that owns the member and the actual class of the device
		// found.
		EXPECT_EQ(e.target_type(), typeid(target_device));
		EXPECT_EQ(e.actual_type(), typeid(test_device));
	}
}

TEST(DeviceDelegate, UnsetStaysUnsetBoundStaysBound)
{
	tree t;
	auto &cpu = t.add(t.root(), "maincpu");
	auto &first = t.add<target_device>(t.root(), "first");
	auto &second = t.add<target_device>(t.root(), "second");
	first.offset = 1;
	second.offset = 2;

	int_delegate unset(cpu);
	// Resolving a delegate that was never set does not throw; it simply stays null.
	unset.resolve();
	EXPECT_TRUE(unset.isnull());
	EXPECT_FALSE(bool(unset));

	int_delegate cb(cpu, "^first", &target_device::add, "target_device::add");
	cb.resolve();
	EXPECT_EQ(cb(0), 1);
	// Changing the tag after binding has no effect on the bound object: the second resolve does
	// not look it up again, and the result is still 1 from first, not 2 from second.
	cb.set_tag(t.root(), "second");
	cb.resolve();
	EXPECT_EQ(cb(0), 1);

	int_delegate constcb(cpu, "^second", &target_device::peek, "target_device::peek");
	constcb.resolve();
	EXPECT_EQ(constcb(7), 14);
}

TEST(DeviceDelegate, VirtualOverrideInDerivedClass)
{
	tree t;
	auto &cpu = t.add(t.root(), "maincpu");
	t.add<derived_target_device>(t.root(), "derived");
	int_delegate cb(cpu, "^derived", &target_device::which, "target_device::which");
	// the pointer word of a virtual function is 1 + its table offset
	EXPECT_EQ(cb.delegate().raw_mfp().function_word() & 1, 1u);
	cb.resolve();
	// 1 + 2000 shows the override ran; the base version would give 1001.
	EXPECT_EQ(cb(1), 2001);
}

TEST(DeviceDelegate, MemberOfTheInterfaceBase)
{
	tree t;
	auto &cpu = t.add(t.root(), "maincpu");
	t.add<dual_device>(t.root(), "dual");
	// The device is found by tag, but the call needs its counter_interface part, so resolve has to
	// convert to the class of the member. Then 1 + 300 is 301.
	int_delegate cb(cpu, "^dual", &counter_interface::count, "counter_interface::count");
	cb.resolve();
	EXPECT_EQ(cb(1), 301);
}

TEST(DeviceDelegate, NegativeThisAdjustment)
{
	tree t;
	auto &cpu = t.add(t.root(), "maincpu");
	t.add<dual_device>(t.root(), "dual");
	// a member of the full class reached through its second base
	int (counter_interface::*through_base)(int) = static_cast<int (counter_interface::*)(int)>(&dual_device::own);
	int_delegate cb(cpu, "^dual", through_base, "dual_device::own");
	// The member belongs to the whole object while the pointer type names its second base, so the
	// stored adjustment steps backwards. If it were lost, own would read m_own from the wrong
	// place instead of giving 2 + 40.
	EXPECT_LT(cb.delegate().raw_mfp().adjustment_word(), 0);
	cb.resolve();
	EXPECT_EQ(cb(2), 42);
}

TEST(DeviceDelegate, LateBindToDeviceOfWrongClass)
{
	tree t;
	auto &cpu = t.add(t.root(), "maincpu");
	t.add<target_device>(t.root(), "target");
	int_delegate cb(cpu, "^target", &counter_interface::count, "counter_interface::count");
	try
	{
		cb.resolve();
		FAIL() << "bound to a device without the interface";
	}
	catch (const binding_type_exception &e)
	{
		EXPECT_EQ(e.target_type(), typeid(counter_interface));
		EXPECT_EQ(e.actual_type(), typeid(target_device));
	}
	// A failed class check must not leave a half-bound delegate behind.
	EXPECT_FALSE(cb.has_object());
}

TEST(DeviceDelegate, SetFromFinderCopiesBaseAndTag)
{
	// The smallest finder that can be instantiated; only its base and tag matter here.
	class plain_finder : public finder_base
	{
	public:
		plain_finder(device_t &base, const char *tag) : finder_base(base, tag) {}
		bool findit(const validity_checker *) override { return true; }
		void end_configuration() override {}
	};

	tree t;
	auto &cpu = t.add(t.root(), "maincpu");
	auto &video = t.add<target_device>(cpu, "video");
	video.offset = 9;
	plain_finder finder(cpu, "video");
	// Built on the root so that the later base() check proves the base came from the finder.
	// Looked up from the root, "video" would not be found, as the device is a child of maincpu.
	int_delegate cb(t.root());
	cb.set(finder, &target_device::add, "target_device::add");
	EXPECT_EQ(&cb.base(), &cpu);
	EXPECT_STREQ(cb.finder_tag(), "video");
	cb.resolve();
	EXPECT_EQ(cb(1), 10);
}

} // namespace device_delegate_test
