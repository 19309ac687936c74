// The NVRAM interface hands each pass to the device's own hook.
#include "device_fixture.h"

#include "emu/machine/nvram_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class test_nvram_device : public devtest::test_device, public device_nvram_interface
{
public:
	test_nvram_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	std::vector<std::string> hooks;
	const emu_file *last_file = nullptr;

protected:
	void nvram_default() override { hooks.push_back("default"); }
	void nvram_read(emu_file &file) override { hooks.push_back("read"); last_file = &file; }
	void nvram_write(emu_file &file) override { hooks.push_back("write"); last_file = &file; }
};

// Keeps its memory to itself.
class readonly_nvram_device : public test_nvram_device
{
public:
	using test_nvram_device::test_nvram_device;

protected:
	bool nvram_can_write() override { return false; }
};

} // namespace

DEFINE_DEVICE_TYPE(TEST_NVRAM, test_nvram_device, "test_nvram", "Test NVRAM")

namespace {

test_nvram_device::test_nvram_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, TEST_NVRAM, tag, owner, clock),
	device_nvram_interface(mconfig, *this)
{
}

// The hooks only pass the file on, so an opaque stand-in is enough here.
alignas(std::max_align_t) unsigned char file_storage[64];
emu_file &fake_file() { return *reinterpret_cast<emu_file *>(file_storage); }

TEST(nvram_interface, passes_reach_the_device_hooks)
{
	devtest::tree tree;
	auto &dev = tree.add<test_nvram_device>(tree.root(), "nvram");
	dev.nvram_reset();
	dev.nvram_load(fake_file());
	EXPECT_EQ(dev.last_file, &fake_file());
	dev.nvram_save(fake_file());
	EXPECT_EQ(dev.hooks, (std::vector<std::string>{ "default", "read", "write" }));
	EXPECT_TRUE(dev.nvram_can_save());
	EXPECT_STREQ(static_cast<device_interface &>(dev).interface_type(), "nvram");
}

TEST(nvram_interface, enumerator_finds_nvram_devices_and_their_write_flag)
{
	devtest::tree tree;
	tree.add<test_nvram_device>(tree.root(), "a");
	tree.add(tree.root(), "plain");
	auto ro = std::make_unique<readonly_nvram_device>(tree.config, "b", &tree.root(), 0);
	tree.root().subdevices().append(std::move(ro));

	std::vector<std::string> found;
	for (device_nvram_interface &nvram : nvram_interface_enumerator(tree.root()))
		found.push_back(std::string(nvram.device().basetag()) + (nvram.nvram_can_save() ? " rw" : " ro"));
	EXPECT_EQ(found, (std::vector<std::string>{ "a rw", "b ro" }));
}

} // namespace
