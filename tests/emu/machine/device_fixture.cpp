// Type records of the test devices.
#include "device_fixture.h"

namespace devtest {

// Ties the test device classes to their global type records: each public constructor passes its
// own record to the protected test_device constructor, and the definitions at the end create those
// records with the short and full names the tests look up.
test_device::test_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_DEVICE, tag, owner, clock)
{
}

two_interface_device::two_interface_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_TWO_INTERFACE, tag, owner, clock),
	interface_a(static_cast<device_t &>(*this)),
	interface_b(static_cast<device_t &>(*this))
{
}

test_root_device::test_root_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_ROOT, tag, owner, clock)
{
}

} // namespace devtest

// The registry test expects these three records listed in this order.
DEFINE_DEVICE_TYPE(TEST_DEVICE, devtest::test_device, "test_device", "Test Device")
DEFINE_DEVICE_TYPE(TEST_TWO_INTERFACE, devtest::two_interface_device, "test_two_intf", "Test Device With Two Interfaces")
DEFINE_DEVICE_TYPE(TEST_ROOT, devtest::test_root_device, "testroot", "Test Root")
