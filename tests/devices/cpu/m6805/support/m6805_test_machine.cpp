// The test machine of the 6805-family core.
#include "devices/cpu/m6805/m6805_test_machine.h"

#include "emu/emu_exception.h"
#include "emu/machine/schedule.h"
#include "emu/memory/address_map.h"
#include "emu/state/save.h"

#include <algorithm>
#include <cstddef>
#include <typeinfo>

namespace m6805test {

// The configuration's root: holds the part and does nothing itself.
class test_root : public device_t
{
public:
	// Defined below the type records, because it hands M6805TEST_ROOT to the base class.
	test_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
};

// The 13 address bits make a space of 0x2000 bytes, ending at 0x1fff. The machine's constructor
// sizes the ROM region from this width.
const m6805_base_device::configuration_params core_params{
	m6805_base_device::s_hc_s_ops, m6805_base_device::s_hc_cycles, 13, 0x00ff, 0x00c0, 0x1fff, 0xfffc };

// Sixteen address bits here, so the region grows to 0x10000 bytes.
const m6805_base_device::configuration_params cmos_params{
	m6805_base_device::s_cmos_b_ops, m6805_base_device::s_cmos_cycles, 16, 0x00ff, 0x00c0, 0xffff, 0xfffc };

} // namespace m6805test

// The records stand at global scope, between the two halves of the namespace: they need test_root
// complete, and the constructors below need the records.
const emu::detail::device_type_impl<m6805test::test_root> M6805TEST_ROOT(
		&emu::detail::create_device<m6805test::test_root>, typeid(m6805test::test_root), "m6805test", "6805 test machine",
		"tests/devices/cpu/m6805", device_feature::NONE, device_feature::NONE);
const emu::detail::device_type_impl<m6805test::core_probe> M6805TEST_CORE(
		&emu::detail::create_device<m6805test::core_probe>, typeid(m6805test::core_probe), "m6805test_core", "6805 test core",
		"tests/devices/cpu/m6805", device_feature::NONE, device_feature::NONE);
const emu::detail::device_type_impl<m6805test::cmos_probe> M6805TEST_CMOS(
		&emu::detail::create_device<m6805test::cmos_probe>, typeid(m6805test::cmos_probe), "m6805test_cmos", "6805 CMOS test core",
		"tests/devices/cpu/m6805", device_feature::NONE, device_feature::NONE);
const emu::detail::device_type_impl<m6805test::eg_probe> M6805TEST_EG(
		&emu::detail::create_device<m6805test::eg_probe>, typeid(m6805test::eg_probe), "m6805test_eg", "MC68HC05EG test part",
		"tests/devices/cpu/m6805", device_feature::NONE, device_feature::NONE);
const emu::detail::device_type_impl<m6805test::hd_probe> M6805TEST_HD63705(
		&emu::detail::create_device<m6805test::hd_probe>, typeid(m6805test::hd_probe), "m6805test_hd63705", "HD63705 test part",
		"tests/devices/cpu/m6805", device_feature::NONE, device_feature::NONE);

namespace m6805test {

test_root::test_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, M6805TEST_ROOT, tag, owner, clock)
{
}

// Each probe's constructor is specialised because each must pass its own type record to the base.
// A new probe type needs one too.
template <>
probe<core_device>::probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	core_device(mconfig, tag, owner, clock, M6805TEST_CORE)
{
}

template <>
probe<cmos_device>::probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	cmos_device(mconfig, tag, owner, clock, M6805TEST_CMOS)
{
}

template <>
probe<m68hc05eg_device>::probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	m68hc05eg_device(mconfig, tag, owner, clock, M6805TEST_EG)
{
}

template <>
probe<hd63705_device>::probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	hd63705_device(mconfig, tag, owner, clock, M6805TEST_HD63705)
{
}

// The two rows cover the 13-bit space without a gap: RAM up to 0x00ff, ROM from 0x0100.
std::vector<row> eg_rows()
{
	return { { 0x0000, 0x00ff, row_kind::ram }, { 0x0100, 0x1fff, row_kind::rom } };
}

// RAM fills everything above 0x1fff, so the 16-bit space has no unmapped addresses.
std::vector<row> hd_rows()
{
	return { { 0x0000, 0x01ff, row_kind::ram }, { 0x0200, 0x1fff, row_kind::rom }, { 0x2000, 0xffff, row_kind::ram } };
}

namespace {

// Declared without a general body: a probe type with no specialisation below fails to build
// instead of getting a wrong record.
template <class Probe> const emu::detail::device_type_impl<Probe> &record();
template <> const emu::detail::device_type_impl<core_probe> &record<core_probe>() { return M6805TEST_CORE; }
template <> const emu::detail::device_type_impl<cmos_probe> &record<cmos_probe>() { return M6805TEST_CMOS; }
template <> const emu::detail::device_type_impl<eg_probe> &record<eg_probe>() { return M6805TEST_EG; }
template <> const emu::detail::device_type_impl<hd_probe> &record<hd_probe>() { return M6805TEST_HD63705; }

} // anonymous namespace

// The order matters: configure the CPU, build the running machine, allocate the region, initialise
// memory, start the device, load the image, then reset.
template <class Probe>
machine<Probe>::machine(std::vector<row> rows, const std::uint8_t *image, std::size_t size) :
	driver{ M6805TEST_ROOT, "0", "2026", "Test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "m6805test" },
	config(driver, options),
	m_rows(rows)
{
	{
		// device_add() needs an open configuration. The block ends the token before the map is set
		// and the configuration completed.
		auto token = config.begin_configuration(config.root_device());
		cpu = config.device_add("maincpu", record<Probe>(), 4'000'000);
	}
	// The rows are captured by value, so the stored map constructor does not depend on the
	// lifetime of the argument.
	cpu->set_addrmap(0, address_map_constructor([rows] (address_map &map) {
		for (const row &r : rows)
		{
			switch (r.kind)
			{
			case row_kind::ram: map(r.start, r.end).ram(); break;
			case row_kind::rom: map(r.start, r.end).rom(); break;
			case row_kind::counted:
				// the map belongs to the root: the handlers are the part's
				map(r.start, r.end).rw("maincpu", &Probe::counted_r, "m6805test::probe::counted_r", &Probe::counted_w, "m6805test::probe::counted_w");
				break;
			}
		}
	}, "m6805test::machine::map"));
	cpu->config_complete();

	running = std::make_unique<running_machine>(config);
	const std::uint32_t space_size = 1u << cpu->m_params.addr_width;
	// The region takes the CPU's tag and covers the whole space, so a ROM offset equals its bus
	// address. It has to exist before initialize() sets up the memory that reads from it.
	running->memory().region_alloc(cpu->tag(), space_size, 1, ENDIANNESS_BIG);
	running->memory().initialize();

	// As the machine's lifecycle does: the device's own steps around a state.
	running->save().register_presave(save_manager::save_prepost_delegate([this] { cpu->pre_save(); }, "m6805test::machine::pre_save"));
	// Both delegates hold `this`, so the machine object must not move while `running` exists.
	running->save().register_postload(save_manager::save_prepost_delegate([this] { cpu->post_load(); }, "m6805test::machine::post_load"));
	// The callback is empty on purpose: the timer's expiry only marks where slice() ends.
	m_slice_end = running->scheduler().timer_alloc(timer_expired_delegate([] (void *, std::int32_t) {}, "m6805test::machine::slice_end"));

	cpu->start();
	// Memory must be filled before the reset below, which fetches the start address from the
	// image.
	fill(image, size);
	// Closed only after start(), when the device has registered its state.
	running->save().allow_registration(false);
	cpu->reset();
	// Start and reset may have left entries in these records, so they are cleared to let a test
	// count from zero.
	cpu->burn_calls = 0;
	cpu->burned = 0;
	cpu->burns.clear();
	cpu->accesses.clear();
}

template <class Probe>
machine<Probe>::~machine() = default;

// Writes every mapped row, not just the part the image covers. Bytes beyond the image become zero,
// so a short image leaves nothing of the previous one behind.
template <class Probe>
void machine<Probe>::fill(const std::uint8_t *image, std::size_t size)
{
	address_space &program = cpu->space(0);
	memory_region *const rom = running->memory().region_find(cpu->tag());
	auto byte = [image, size] (std::uint32_t a) { return (a < size) ? image[a] : std::uint8_t(0); };
	for (const row &r : m_rows)
	{
		// A row may reach past the space: an end of 0xffff on a 13-bit part is cut to 0x1fff.
		const std::uint32_t end = std::min(r.end, rom->bytes() - 1);
		if (r.kind == row_kind::ram)
		{
			// one block behind the row: copied at once (the fuzz target reloads per input)
			auto *const first = static_cast<std::uint8_t *>(program.get_write_ptr(r.start));
			auto *const last = static_cast<std::uint8_t *>(program.get_write_ptr(end));
			// The row is one block only if its ends lie as far apart in memory as on the bus, such
			// as 0xff bytes for 0x0000 to 0x00ff. Otherwise the loop below goes byte by byte.
			if (first && last && last - first == std::ptrdiff_t(end - r.start))
			{
				for (std::uint32_t a = r.start; a <= end; a++)
					first[a - r.start] = byte(a);
				continue;
			}
		}
		for (std::uint32_t a = r.start; a <= end; a++)
		{
			// ROM is filled through its region and counted rows through the probe's array, so
			// loading does not pass through the counting handlers.
			if (r.kind == row_kind::rom)
				rom->base()[a] = byte(a);
			else if (r.kind == row_kind::ram)
				program.write_byte(bus_addr_t(a), byte(a));
			else
				cpu->counted[a] = byte(a);
		}
	}
}

// The reset makes the CPU fetch its vector from the new image. The burn and access records are not
// cleared here, unlike in the constructor.
template <class Probe>
void machine<Probe>::load_image(const std::uint8_t *image, std::size_t size)
{
	fill(image, size);
	cpu->reset();
}

// Returns the cycles really used, which can exceed the request because an instruction is finished
// once begun. A three-cycle instruction under run(1) leaves m_icount at -2, and 1 - (-2) = 3.
template <class Probe>
int machine<Probe>::run(int cycles)
{
	cpu->m_icount = cycles;
	cpu->execute_run();
	return cycles - cpu->m_icount;
}

// A budget of one cycle makes each run() a single step. The address is tested before stepping, so
// a CPU already there does not move, and once more at the end for the last permitted step.
template <class Probe>
bool machine<Probe>::run_to(std::uint16_t address, unsigned cap)
{
	for (unsigned i = 0; i < cap; i++)
	{
		if (cpu->m_pc == address)
			return true;
		run(1);
	}
	return cpu->m_pc == address;
}

// Runs the CPU through the scheduler, where run() sets the cycle count directly. The timer must be
// armed first, as it bounds the timeslice.
template <class Probe>
void machine<Probe>::slice(std::uint32_t cycles)
{
	m_slice_end->adjust(cpu->cycles_to_attotime(cycles));
	running->scheduler().timeslice();
}

template <class Probe>
void machine<Probe>::set_line(int line, int state)
{
	cpu->set_input_line(line, state);
	// the queued change lands at the synchronisation point, now
	running->scheduler().timeslice();
}

template <class Probe>
std::uint64_t machine<Probe>::state(int index) const
{
	const device_state_entry *const entry = cpu->state_find_entry(index);
	// An unknown index throws, so a mistyped one fails the test with its number instead of
	// following a null pointer.
	if (!entry)
		throw emu_fatalerror("no state entry %d\n", index);
	return entry->value();
}

template <class Probe>
std::string machine<Probe>::state_text(int index) const
{
	const device_state_entry *const entry = cpu->state_find_entry(index);
	if (!entry)
		throw emu_fatalerror("no state entry %d\n", index);
	return entry->to_string();
}

// A real bus read: on a counted row it runs the part's handler.
template <class Probe>
std::uint8_t machine<Probe>::peek(std::uint16_t address)
{
	return cpu->space(0).read_byte(address);
}

template <class Probe>
void machine<Probe>::poke(std::uint16_t address, std::uint8_t data)
{
	address_space &program = cpu->space(0);
	// Addresses wrap as on the bus: 0x2005 on a 13-bit part becomes 0x0005.
	const bus_addr_t a = address & program.addrmask();
	memory_region *const rom = running->memory().region_find(cpu->tag());
	// ROM offers no write pointer, so its bytes are changed in the region behind it.
	if (program.get_write_ptr(a))
		program.write_byte(a, data);
	else if (rom && a < rom->bytes())
		rom->base()[a] = data;
}

template <class Probe>
std::vector<std::uint8_t> machine<Probe>::save()
{
	// The size is settled by now, since the constructor closed registration.
	std::vector<std::uint8_t> state(std::size_t(running->save().state_size()));
	if (running->save().write_buffer(state.data(), state.size()) != STATERR_NONE)
		throw emu_fatalerror("state save failed\n");
	return state;
}

template <class Probe>
bool machine<Probe>::load(const std::vector<std::uint8_t> &state)
{
	// A refused state is returned as false, not thrown, so that a test can check for it.
	return running->save().read_buffer(state.data(), state.size()) == STATERR_NONE;
}

// The member bodies are only in this file, so each probe type used by a test must be instantiated
// here.
template class machine<core_probe>;
template class machine<cmos_probe>;
template class machine<eg_probe>;
template class machine<hd_probe>;

} // namespace m6805test
