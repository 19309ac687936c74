// A small machine around one 68HC05 part for its tests: the part's own
// map over a region named after its tag, port pins and the compare pin
// bound to recording callbacks when asked, runs and scheduler slices.
#pragma once

#include "devices/cpu/m6805/m68hc05.h"
#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/schedule.h"
#include "emu/machine/system_list.h"
#include "emu/memory/emumem.h"
#include "emu/state/save.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace m68hc05test {

struct pin_write
{
	unsigned port;
	std::uint8_t data, mem_mask;
};

// A part with its protected members in reach and recording pin callbacks.
template <class Part>
class probe : public Part
{
public:
	probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	template <unsigned P> std::uint8_t pins_r(offs_t, std::uint8_t mem_mask)
	{
		reads.push_back({ P, pins[P], mem_mask });
		return pins[P];
	}
	template <unsigned P> void pins_w(offs_t, std::uint8_t data, std::uint8_t mem_mask) { writes.push_back({ P, data, mem_mask }); }
	void compare_w(int state) { compares.push_back(state); }

	std::uint8_t pins[4] = { 0xff, 0xff, 0xff, 0xff };
	std::vector<pin_write> reads, writes;
	std::vector<int> compares;

	using Part::m_a;
	using Part::m_cc;
	using Part::m_pc;
	using Part::m_s;
	using Part::m_icount;
	using Part::m_pending_interrupts;
	using Part::m_params;
	using Part::execute_run;
	using Part::execute_set_input;
	using Part::execute_clocks_to_cycles;
	using Part::execute_cycles_to_clocks;
	using Part::burn_cycles;
	using Part::interrupt;
	using Part::read_direct;
	using Part::m_port_bits;
	using Part::m_port_interrupt;
	using Part::m_port_input;
	using Part::m_port_latch;
	using Part::m_port_ddr;
	using Part::m_irq_latch;
	using Part::m_irq_line_state;
	using Part::m_tcr;
	using Part::m_tsr;
	using Part::m_prescaler;
	using Part::m_counter;
	using Part::m_icr;
	using Part::m_ocr;
	using Part::m_pcop_cnt;
	using Part::m_ncop_cnt;
	using Part::m_copcr;
	using Part::m_ncope;

	// the C8A's own members (instantiated only where used)
	auto &c8a_ram() { return this->m_ram; }
	auto &c8a_option() { return this->m_option; }
};

using c4_probe = probe<m68hc05c4_device>;
using c8_probe = probe<m68hc05c8_device>;
using l9_probe = probe<m68hc05l9_device>;
using l11_probe = probe<m68hc05l11_device>;
using c4a_probe = probe<m68hc705c4a_device>;
using c8a_probe = probe<m68hc705c8a_device>;
using j1a_probe = probe<m68hc705j1a_device>;


template <class Probe> const emu::detail::device_type_impl<Probe> &record();

device_t &test_root(machine_config &config);
extern const game_driver test_driver;

template <class Probe>
class machine
{
public:
	// `image` fills the part's own region of `region_size` bytes (0xFF past
	// its end); the part is started and reset.
	machine(const std::vector<std::uint8_t> &image, std::uint32_t region_size, bool bind = false) :
		config(test_driver, options)
	{
		{
			auto token = config.begin_configuration(config.root_device());
			cpu = config.device_add("maincpu", record<Probe>(), 4'000'000);
			if (bind)
			{
				cpu->port_r(0).set(":maincpu", &Probe::template pins_r<0>, "pins_r0");
				cpu->port_r(1).set(":maincpu", &Probe::template pins_r<1>, "pins_r1");
				cpu->port_r(2).set(":maincpu", &Probe::template pins_r<2>, "pins_r2");
				cpu->port_r(3).set(":maincpu", &Probe::template pins_r<3>, "pins_r3");
				cpu->port_w(0).set(":maincpu", &Probe::template pins_w<0>, "pins_w0");
				cpu->port_w(1).set(":maincpu", &Probe::template pins_w<1>, "pins_w1");
				cpu->port_w(2).set(":maincpu", &Probe::template pins_w<2>, "pins_w2");
				cpu->port_w(3).set(":maincpu", &Probe::template pins_w<3>, "pins_w3");
				cpu->tcmp().set(":maincpu", &Probe::compare_w, "compare_w");
			}
		}
		cpu->config_complete();
		running = std::make_unique<running_machine>(config);
		if (region_size)
		{
			memory_region *const rgn = running->memory().region_alloc(cpu->tag(), region_size, 1, ENDIANNESS_BIG);
			for (std::uint32_t i = 0; i < region_size; i++)
				rgn->base()[i] = (i < image.size()) ? image[i] : 0xff;
		}
		if (cpu->rom_region())
			running->memory().region_alloc(std::string(cpu->tag()) + ":bootstrap", 0xf0, 1, ENDIANNESS_BIG);
		running->memory().initialize();
		running->save().register_postload(save_manager::save_prepost_delegate([this] { cpu->post_load(); }, "m68hc05test::post_load"));
		m_slice_end = running->scheduler().timer_alloc(timer_expired_delegate([] (void *, std::int32_t) {}, "m68hc05test::slice_end"));
		cpu->resolve_post_map();
		cpu->start();
		// in the order the part registered them: closing the list sorts it
		for (const auto &entry : running->save().entries())
			registered.push_back(entry.name);
		running->save().allow_registration(false);
		cpu->reset();
	}

	int run(int cycles)
	{
		cpu->m_icount = cycles;
		cpu->execute_run();
		return cycles - cpu->m_icount;
	}
	void slice(std::uint32_t cycles)
	{
		m_slice_end->adjust(cpu->cycles_to_attotime(cycles));
		running->scheduler().timeslice();
	}
	// a new image in the part's region (0xFF past its end) and cleared RAM rows
	void load_image(const std::uint8_t *data, std::size_t size)
	{
		memory_region *const rgn = running->memory().region_find(cpu->tag());
		for (std::uint32_t i = 0; i < rgn->bytes(); i++)
			rgn->base()[i] = (i < size) ? data[i] : 0xff;
	}

	std::uint8_t peek(std::uint16_t address) { return cpu->space(0).read_byte(address); }
	void poke(std::uint16_t address, std::uint8_t data) { cpu->space(0).write_byte(address, data); }

	std::vector<std::uint8_t> save()
	{
		std::vector<std::uint8_t> state(std::size_t(running->save().state_size()));
		if (running->save().write_buffer(state.data(), state.size()) != STATERR_NONE)
			throw emu_fatalerror("state save failed\n");
		return state;
	}
	bool load(const std::vector<std::uint8_t> &state) { return running->save().read_buffer(state.data(), state.size()) == STATERR_NONE; }

	emu_options options;
	machine_config config;
	std::unique_ptr<running_machine> running;
	Probe *cpu = nullptr;
	std::vector<std::string> registered; // save item names

private:
	emu_timer *m_slice_end = nullptr;
};

// An image of `size` bytes, 0xFF-filled, with code at `origin` and the
// reset vector at `vector` pointing at it.
inline std::vector<std::uint8_t> code_at(std::size_t size, std::uint16_t origin, std::uint16_t vector,
		std::initializer_list<std::uint8_t> code)
{
	std::vector<std::uint8_t> image(size, 0xff);
	std::size_t a = origin;
	for (std::uint8_t b : code)
		image[a++ % size] = b;
	image[vector % size] = std::uint8_t(origin >> 8);
	image[(vector + 1u) % size] = std::uint8_t(origin);
	return image;
}

} // namespace m68hc05test
