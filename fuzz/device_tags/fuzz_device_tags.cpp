// Tag resolution accepts any text: resolve arbitrary tags against a small
// tree and check the lookups agree with the full tag they name.
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Builds one small device tree from a single device type, then resolves each input as a tag from
// the root, maincpu and cdic. The tree is shaped by device_add_mconfig, which gives a device
// children according to its place. Later inputs reuse the same tree, and a lookup that breaks a
// rule aborts.
class fuzz_device : public device_t
{
public:
	fuzz_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
	void device_add_mconfig(machine_config &config) override;
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(FUZZ_DEVICE, fuzz_device, "fuzz_device", "Fuzz Device")

namespace {

fuzz_device::fuzz_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_DEVICE, tag, owner, clock)
{
}

void fuzz_device::device_add_mconfig(machine_config &config)
{
	// The same type sits at every level, so screen and cdic must match neither branch, or the tree
	// would go on growing.
	if (!owner())
	{
		config.device_add("maincpu", FUZZ_DEVICE, 30'000'000);
		config.device_add("screen", FUZZ_DEVICE, 0);
	}
	else if (std::string_view(basetag()) == "maincpu")
	{
		// Half the owner's clock: 30 MHz gives 15 MHz.
		config.device_add("cdic", FUZZ_DEVICE, DERIVED_CLOCK(1, 2));
	}
}

struct fuzz_tree
{
	fuzz_tree() : config(driver, options) {}

	game_driver driver{ FUZZ_DEVICE, "0", "1991", "Fuzz", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "fuzz" };
	emu_options options;
	// Built from driver and options, so it must stay declared after both.
	machine_config config;
};

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static fuzz_tree tree;
	const std::string_view tag(reinterpret_cast<const char *>(data), size);
	device_t &root = tree.config.root_device();
	device_t *const cpu = root.subdevice("maincpu");
	device_t *const cdic = cpu ? cpu->subdevice("cdic") : nullptr;
	if (!cpu || !cdic)
		std::abort();

	for (device_t *dev : { &root, cpu, cdic })
	{
		const std::string full = dev->subtag(tag);
		// Only the root's tag, a lone colon, may end in one.
		if (full.empty() || full.front() != ':' || (full.size() > 1 && full.back() == ':'))
			std::abort();
		// a resolved tag names the same device from anywhere
		device_t *const found = dev->subdevice(tag);
		// From maincpu, "cdic" expands to ":maincpu:cdic", which the root must resolve to the same
		// device.
		if (found && found != root.subdevice(full) && !tag.empty())
			std::abort();
		if (found && full != found->tag())
			std::abort();
		(void)dev->siblingdevice(tag);
	}
	return 0;
}
