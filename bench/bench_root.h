// An empty root device for benchmarks that build a machine configuration.
#ifndef KIRO_BENCH_BENCH_ROOT_H
#define KIRO_BENCH_BENCH_ROOT_H

#include "emu/machine/device.h"

#include <cstdint>

namespace bench {

// Pairs a device class that does nothing at start with the type object BENCH_ROOT, which its
// constructor passes to device_t.
class root_device : public device_t
{
public:
	root_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
};

} // namespace bench

// Being inline, this is one object however many sources include the header.
inline const emu::detail::device_type_impl<bench::root_device> BENCH_ROOT(
		&emu::detail::create_device<bench::root_device>, typeid(bench::root_device), "bench_root", "Benchmark Root",
		"bench/bench_root.h", bench::root_device::unemulated_features(), bench::root_device::imperfect_features());

// Defined down here because it names BENCH_ROOT, which itself needs the complete class.
inline bench::root_device::root_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, BENCH_ROOT, tag, owner, clock)
{
}

#endif // KIRO_BENCH_BENCH_ROOT_H
