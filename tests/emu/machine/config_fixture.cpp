// Type record of the configuration tests' root device.
#include "config_fixture.h"

namespace cfgtest {

root_device::root_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, CONFIG_TEST_ROOT, tag, owner, clock)
{
}

// The last part of this source path, cfgtest.cpp, is the name a controller file's system element
// must carry to match by source file, so the configuration tests depend on it.
const emu::detail::device_type_impl<root_device> CONFIG_TEST_ROOT(
		&emu::detail::create_device<root_device>, typeid(root_device), "cfgtest_root", "Configuration Test Root",
		"src/systems/drivers/cfgtest.cpp", root_device::unemulated_features(), root_device::imperfect_features());

} // namespace cfgtest
