// The processor base: its interfaces and the recompiler switch.
#include "device_fixture.h"

#include "emu/machine/cpu_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cpu_device_test {

using namespace devtest;

class test_cpu : public cpu_device
{
public:
	test_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
	void execute_run() override {}
	space_config_vector memory_space_config() const override { return {}; }
};

DEFINE_DEVICE_TYPE(TEST_CPU, test_cpu, "test_cpu", "Test CPU")

test_cpu::test_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	cpu_device(mconfig, TEST_CPU, tag, owner, clock)
{
}

TEST(cpu_device_test, interfaces_in_order)
{
	tree t;
	test_cpu &cpu = t.add<test_cpu>(t.root(), "maincpu");
	std::vector<std::string> types;
	for (device_interface &intf : cpu.interfaces())
		types.emplace_back(intf.interface_type());
	EXPECT_EQ(types, (std::vector<std::string>{ "execute", "memory", "state" }));
	EXPECT_TRUE(cpu.has_execute_interface());
	EXPECT_EQ(&cpu.memory(), static_cast<device_memory_interface *>(&cpu));
}

TEST(cpu_device_test, allow_drc)
{
	tree t;
	test_cpu &cpu = t.add<test_cpu>(t.root(), "maincpu");
	struct { int option; bool force_off; bool expected; } const cases[] = {
		{ 0, false, false }, { 1, false, true }, { 1, true, false }, { 0, true, false },
	};
	for (const auto &c : cases)
	{
		t.options.set_int_value("drc", c.option);
		cpu.set_force_no_drc(c.force_off);
		EXPECT_EQ(cpu.allow_drc(), c.expected) << c.option << ' ' << c.force_off;
	}
}

} // namespace cpu_device_test
