/*
 * Checks how a pointer to member is split into a plain function address and a moved object
 * pointer, and how the delegates built on top behave. The DelegateMfp tests do the raw conversion:
 * convert_to_generic takes the object pointer by reference, may move it, and returns an address to
 * call with that pointer as first argument. The later tests use delegate and named_delegate for
 * late binding, calls, copied functors, comparison and names. The classes at the top supply a
 * second base away from the object's start, an override, and a class that shares just the
 * late-bind base.
 */
#include "util/delegate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

using util::detail::delegate_generic_class;
using util::detail::delegate_mfp_itanium;

namespace {

// Takes up room ahead of second_base inside two_bases, so converting between the two changes the
// address.
struct first_base
{
	virtual ~first_base() = default;
	std::uint64_t pad[3] = { 1, 2, 3 };
	int first_value() { return 10; }
};

// plain() reads tag through this, so a wrongly adjusted object pointer shows up as a wrong number.
struct second_base
{
	virtual ~second_base() = default;
	int tag = 20;
	int plain() { return tag; }
	virtual int speak() { return 1; }
	const void *self() { return this; }
};

// The order of the bases matters: second_base comes last, behind the padding. speak() returns 2
// here and 1 in the base, which tells the tests which body ran.
struct two_bases : delegate_late_bind, first_base, second_base
{
	int speak() override { return 2; }
	int own() { return tag + 100; }
	const void *whole() { return this; }
};

struct unrelated : delegate_late_bind
{
	int value = 7;
};

// The void pointer parameter and the cast keep the address as it is, so comparing two results
// compares raw addresses. Whether a caller passes base or &obj therefore matters.
delegate_generic_class *generic(void *p) { return reinterpret_cast<delegate_generic_class *>(p); }

} // anonymous namespace

TEST(DelegateMfp, NonVirtualWithoutAdjustmentLeavesObject)
{
	second_base obj;
	delegate_mfp_itanium mfp(&second_base::plain);
	delegate_generic_class *object = generic(&obj);
	auto const function = mfp.convert_to_generic(object);
	EXPECT_EQ(object, generic(&obj));
	EXPECT_EQ(mfp.adjustment_word(), 0);
	// For a non-virtual member the function word is the code address itself, so no table lookup is
	// involved.
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(function), mfp.function_word());
	auto const call = reinterpret_cast<int (*)(delegate_generic_class *)>(function);
	EXPECT_EQ(call(object), 20);
}

TEST(DelegateMfp, SecondBaseMemberMovesObjectToThatBase)
{
	two_bases obj;
	// The conversion to a two_bases member pointer puts the offset of second_base into the
	// adjustment word.
	int (two_bases::*p)() = &two_bases::plain;   // inherited from second_base
	delegate_mfp_itanium mfp(p);
	delegate_generic_class *object = generic(&obj);
	auto const function = mfp.convert_to_generic(object);
	second_base *const base = &obj;
	// Without this difference the next check would pass even if nothing had been moved.
	EXPECT_NE(static_cast<void *>(base), static_cast<void *>(&obj));
	EXPECT_EQ(object, generic(base));
	EXPECT_EQ(reinterpret_cast<int (*)(delegate_generic_class *)>(function)(object), 20);
}

TEST(DelegateMfp, VirtualFromBaseCallsOverride)
{
	two_bases obj;
	second_base *const base = &obj;
	// The object already points at second_base, so nothing is added. The function comes from the
	// object's own table, whose entry leads to the override.
	delegate_mfp_itanium mfp(&second_base::speak);
	delegate_generic_class *object = generic(base);
	auto const function = mfp.convert_to_generic(object);
	EXPECT_EQ(object, generic(base));
	EXPECT_EQ(reinterpret_cast<int (*)(delegate_generic_class *)>(function)(object), 2);

	// The same mfp gives another function for another object, so a converted address must not be
	// reused across objects of different classes.
	second_base plain_obj;
	object = generic(&plain_obj);
	EXPECT_EQ(reinterpret_cast<int (*)(delegate_generic_class *)>(mfp.convert_to_generic(object))(object), 1);
}

TEST(DelegateMfp, NegativeAdjustmentMovesObjectBack)
{
	two_bases obj;
	second_base *const base = &obj;
	// Casting down to the base's member pointer type is valid as long as the object really is a
	// two_bases. The adjustment then is minus the offset of second_base.
	auto const p = static_cast<const void *(second_base::*)()>(&two_bases::whole);
	delegate_mfp_itanium mfp(p);
	EXPECT_LT(mfp.adjustment_word(), 0);
	delegate_generic_class *object = generic(base);
	auto const function = mfp.convert_to_generic(object);
	EXPECT_EQ(object, generic(&obj));
	EXPECT_EQ(reinterpret_cast<const void *(*)(delegate_generic_class *)>(function)(object), static_cast<const void *>(&obj));
}

TEST(DelegateMfp, RawWordsFollowTheLayout)
{
	// function word odd means virtual: slot offset + 1 on this platform
	delegate_mfp_itanium mfp(&second_base::speak);
	// A virtual in the very first slot has offset 0 and word 1, so the added 1 keeps it apart from
	// null.
	EXPECT_FALSE(mfp.isnull());
	EXPECT_TRUE(delegate_mfp_itanium().isnull());
	delegate_mfp_itanium const same = delegate_mfp_itanium::from_words(mfp.function_word(), mfp.adjustment_word());
	EXPECT_TRUE(same == mfp);
}

TEST(DelegateLateBind, UnrelatedClassThrowsNamingBothTypes)
{
	// With a null object the delegate keeps the function and the expected class, and late_bind
	// supplies the object later.
	delegate<int ()> d(&two_bases::own, nullptr);
	unrelated wrong;
	try
	{
		d.late_bind(wrong);
		FAIL() << "no exception";
	}
	catch (binding_type_exception const &e)
	{
		// typeid names depend on the compiler, so the text is put together at run time.
		std::string const expected = std::string("Error performing late bind of function expecting type ") +
				typeid(two_bases).name() + " to instance of type " + typeid(unrelated).name();
		EXPECT_EQ(std::string(e.what()), expected);
		EXPECT_EQ(e.target_type(), typeid(two_bases));
		EXPECT_EQ(e.actual_type(), typeid(unrelated));
	}
	catch (std::bad_cast const &)
	{
		FAIL() << "wrong exception type";
	}
}

TEST(DelegateLateBind, BindsThroughLateBindBase)
{
	delegate<int ()> d(&two_bases::own, nullptr);
	two_bases obj;
	obj.tag = 5;
	// Only the late-bind base is visible to the call, so the way back to two_bases has to be found
	// at run time. The result is 5 + 100.
	delegate_late_bind &base = obj;
	d.late_bind(base);
	EXPECT_EQ(d(), 105);

	// a copy bound late to another object calls on that one
	two_bases other;
	other.tag = 6;
	delegate<int ()> copy(d, other);
	EXPECT_EQ(copy(), 106);
	EXPECT_EQ(d(), 105);
}

TEST(DelegateCall, MemberFunctionsBoundAtConstruction)
{
	two_bases obj;
	delegate<int ()> v(&second_base::speak, &obj);
	delegate<int ()> n(&two_bases::plain, &obj);
	delegate<const void *()> s(&second_base::self, &obj);
	EXPECT_EQ(v(), 2);
	EXPECT_EQ(n(), 20);
	// self() must see the second_base part, not the start of the whole object.
	EXPECT_EQ(s(), static_cast<const void *>(static_cast<second_base *>(&obj)));
}

TEST(DelegateCall, ArgumentsAndResultsPassThrough)
{
	struct adder
	{
		int base = 3;
		int add(int a, int b) { return base + a + b; }
		std::string join(const std::string &a, std::string b) const { return a + b; }
	} obj;
	delegate<int (int, int)> d(&adder::add, &obj);
	EXPECT_EQ(d(4, 5), 12);
	delegate<std::string (const std::string &, std::string)> j(&adder::join, &obj);
	EXPECT_EQ(j("ab", "cd"), "abcd");
	std::unique_ptr<int> moved;
	// unique_ptr cannot be copied, so this works only if the rvalue reference is forwarded all the
	// way.
	delegate<void (std::unique_ptr<int> &&)> take([&moved] (std::unique_ptr<int> &&p) { moved = std::move(p); });
	take(std::make_unique<int>(9));
	ASSERT_TRUE(moved);
	EXPECT_EQ(*moved, 9);
}

TEST(DelegateTemplate, CopiedLambdaCallsItsOwnCopy)
{
	auto counter = std::make_shared<int>(0);
	// Copies of the lambda share counter through the shared_ptr, while local belongs to each copy.
	// That separates shared from own state.
	std::unique_ptr<delegate<int (int)>> original = std::make_unique<delegate<int (int)>>(
			[counter, local = 0] (int step) mutable { local += step; *counter += step; return local; });
	EXPECT_EQ((*original)(1), 1);
	delegate<int (int)> copy(*original);
	EXPECT_NE(copy.object(), original->object());
	original.reset();                  // the copy must not use the dead storage
	EXPECT_EQ(copy(10), 11);           // its own captured state went on from 1
	EXPECT_EQ(*counter, 11);

	// local is 11 in copy at this point. The assigned delegate goes to 111 on its own, and copy
	// then goes from 11 to 12.
	delegate<int (int)> assigned;
	assigned = copy;
	EXPECT_EQ(assigned(100), 111);
	EXPECT_EQ(copy(1), 12);

	// The moved delegate takes over the state at 12, hence 13.
	delegate<int (int)> moved(std::move(copy));
	EXPECT_EQ(moved(1), 13);
}

TEST(DelegateTemplate, PlainFunctionAndConstLambda)
{
	struct f { static int twice(int x) { return 2 * x; } };
	delegate<int (int)> d(&f::twice);
	EXPECT_EQ(d(21), 42);
	auto const lambda = [] (int x) { return x + 1; };
	delegate<int (int)> l(lambda);
	EXPECT_EQ(l(1), 2);
}

TEST(DelegateTemplate, EqualityEmptinessAndName)
{
	two_bases a, b;
	delegate<int ()> const da(&two_bases::own, &a);
	delegate<int ()> const da2(&two_bases::own, &a);
	delegate<int ()> const db(&two_bases::own, &b);
	delegate<int ()> const dother(&two_bases::plain, &a);
	EXPECT_TRUE(da == da2);
	EXPECT_FALSE(da == db);
	// Equality takes in the function as well as the object: here the object is the same and the
	// function differs.
	EXPECT_FALSE(da == dother);

	delegate<int ()> empty;
	EXPECT_TRUE(empty.isnull());
	EXPECT_FALSE(bool(empty));
	EXPECT_FALSE(da.isnull());
	// A member function without an object still counts as one.
	EXPECT_TRUE(delegate<int ()>(&two_bases::own, nullptr).is_mfp());

	emu::named_delegate<int ()> named(&two_bases::own, "two_bases::own", &a);
	EXPECT_STREQ(named.name(), "two_bases::own");
	EXPECT_EQ(named(), 120);
	emu::named_delegate<int ()> named_copy(named);
	EXPECT_STREQ(named_copy.name(), "two_bases::own");
	EXPECT_TRUE(named_copy == named);

	emu::named_delegate<void ()> lambda([] { }, "post_load");
	EXPECT_STREQ(lambda.name(), "post_load");
	EXPECT_FALSE(lambda.isnull());
	EXPECT_EQ(emu::named_delegate<void ()>().name(), nullptr);
}
