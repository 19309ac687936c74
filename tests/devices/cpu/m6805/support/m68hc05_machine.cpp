// The records of the 68HC05 test parts and the test machine's root.
#include "devices/cpu/m6805/m68hc05_machine.h"

#include <typeinfo>

namespace m68hc05test {

// Root of the test machine: it does nothing at start and exists so that the test driver has a
// device type to name. The rest ties each probe class to one type record, so that the probe's
// constructor and record<Probe>() refer to the same object.
class root_device : public device_t
{
public:
	root_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
};

} // namespace m68hc05test

// Short is passed twice, so both name arguments of a record are the same string. The macro ends in
// its own semicolon, so its uses carry none.
#define M68HC05TEST_TYPE(Name, Class, Short) \
	const emu::detail::device_type_impl<Class> Name(&emu::detail::create_device<Class>, typeid(Class), Short, Short, \
			"tests/devices/cpu/m6805", device_feature::NONE, device_feature::NONE);

M68HC05TEST_TYPE(M68HC05TEST_ROOT, m68hc05test::root_device, "m68hc05test")
M68HC05TEST_TYPE(M68HC05TEST_C4, m68hc05test::c4_probe, "m68hc05test_c4")
M68HC05TEST_TYPE(M68HC05TEST_C8, m68hc05test::c8_probe, "m68hc05test_c8")
M68HC05TEST_TYPE(M68HC05TEST_L9, m68hc05test::l9_probe, "m68hc05test_l9")
M68HC05TEST_TYPE(M68HC05TEST_L11, m68hc05test::l11_probe, "m68hc05test_l11")
M68HC05TEST_TYPE(M68HC05TEST_C4A, m68hc05test::c4a_probe, "m68hc05test_c4a")
M68HC05TEST_TYPE(M68HC05TEST_C8A, m68hc05test::c8a_probe, "m68hc05test_c8a")
M68HC05TEST_TYPE(M68HC05TEST_J1A, m68hc05test::j1a_probe, "m68hc05test_j1a")

namespace m68hc05test {

// Names the root record, which is defined above it in the same source.
const game_driver test_driver{ M68HC05TEST_ROOT, "0", "2026", "Test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "m68hc05test" };

root_device::root_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, M68HC05TEST_ROOT, tag, owner, clock)
{
}

// Writes two explicit specializations per probe: the constructor, which hands Record to the part's
// own constructor, and record<Probe>(), which returns that Record. They have to stay inside this
// namespace.
#define M68HC05TEST_PROBE(Probe, Part, Record) \
	template <> Probe::probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) : \
		Part(mconfig, tag, owner, clock, Record) {} \
	template <> const emu::detail::device_type_impl<Probe> &record<Probe>() { return Record; }

M68HC05TEST_PROBE(c4_probe, m68hc05c4_device, M68HC05TEST_C4)
M68HC05TEST_PROBE(c8_probe, m68hc05c8_device, M68HC05TEST_C8)
M68HC05TEST_PROBE(l9_probe, m68hc05l9_device, M68HC05TEST_L9)
M68HC05TEST_PROBE(l11_probe, m68hc05l11_device, M68HC05TEST_L11)
M68HC05TEST_PROBE(c4a_probe, m68hc705c4a_device, M68HC05TEST_C4A)
M68HC05TEST_PROBE(c8a_probe, m68hc705c8a_device, M68HC05TEST_C8A)
M68HC05TEST_PROBE(j1a_probe, m68hc705j1a_device, M68HC05TEST_J1A)

} // namespace m68hc05test
