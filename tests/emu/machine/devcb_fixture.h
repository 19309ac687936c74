// The device tree both callback directions are tested on: an owner holding
// the callback under test and a target device of the test's own class.
#ifndef KIRO_TESTS_EMU_DEVCB_FIXTURE_H
#define KIRO_TESTS_EMU_DEVCB_FIXTURE_H

#include "device_fixture.h"

#include "emu/machine/devcb.h"
#include "emu/validity/validity.h"

#include <string>
#include <vector>

namespace devtest {

class other_device : public test_device
{
public:
	using test_device::test_device;
};

template <class Callback>
class owner_device : public test_device
{
public:
	using test_device::test_device;
	Callback cb{ *this };
};

template <class Callback, class Target>
struct callback_fixture
{
	explicit callback_fixture(const char *target_tag) :
		owner(t.add<owner_device<Callback>>(t.root(), "owner")),
		target(t.add<Target>(t.root(), target_tag))
	{
	}

	// Runs a binding as the configuration of the root would.
	template <typename F>
	void configure(F &&f)
	{
		machine_config::token tok(t.config.begin_configuration(t.root()));
		f(owner.cb);
	}

	std::vector<std::string> check()
	{
		capture_output out;
		validity_checker valid(t.options);
		owner.validity_check(valid);
		return out.on(OSD_OUTPUT_CHANNEL_ERROR);
	}

	tree t;
	owner_device<Callback> &owner;
	Target &target;
};

} // namespace devtest

#endif
