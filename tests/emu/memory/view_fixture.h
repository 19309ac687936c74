// A bus device with an 8-bit space of 16 address bits (space 0, "program")
// and a 16-bit big-endian space of 32 address bits (space 1, "data"), whose
// maps the tests give, and the views that device declares.
#ifndef KIRO_TESTS_EMU_MEMORY_VIEW_FIXTURE_H
#define KIRO_TESTS_EMU_MEMORY_VIEW_FIXTURE_H

#include "address_space_fixture.h"

#include "emu/memory/hed.h"
#include "emu/memory/mview.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace view_test {

using namespace aspace_test;
using space8_t = space_t<1, 0>;
using space16_t = space_t<1, 1>;

struct view_rig
{
	std::function<void (address_map &)> map8;
	std::function<void (address_map &)> map16;

	kiro_test::memory_rig mem{ std::vector<address_space_config>{
		address_space_config("program", ENDIANNESS_BIG, 8, 16, 0, devtest::map_of([this] (address_map &m) { if (map8) map8(m); }, "map8")),
		address_space_config("data", ENDIANNESS_BIG, 16, 32, 0, devtest::map_of([this] (address_map &m) { if (map16) map16(m); }, "map16")) } };
	device_t &dev = mem.cpu;
	memory_manager &manager = mem.machine.memory();
	std::unique_ptr<space8_t> s8 = std::make_unique<space8_t>(manager, mem.cpu, 0, 16);
	std::unique_ptr<space16_t> s16 = std::make_unique<space16_t>(manager, mem.cpu, 1, 32);

	// Maps first, then population, as the memory manager does.
	void prepare() { s8->prepare_map(); s16->prepare_map(); }
	void populate() { s8->populate_from_map(); s16->populate_from_map(); }
	void start() { prepare(); populate(); }
};

// Views over 0x1000-0x1fff of both spaces, variants 0 and 1 each, placed
// by the maps; variant 0 selected once started.
struct two_views
{
	two_views()
	{
		r.map8 = [this] (address_map &m) { m(0x1000, 0x1fff).view(v8); v8[0]; v8[1]; };
		r.map16 = [this] (address_map &m) { m(0x1000, 0x1fff).view(v16); v16[0]; v16[1]; };
		r.start();
		v8.select(0);
		v16.select(0);
	}

	memory_view &view(int width) { return width == 8 ? v8 : v16; }
	address_space &space(int width) { return width == 8 ? static_cast<address_space &>(*r.s8) : *r.s16; }

	view_rig r;
	memory_view v8{ r.dev, "v8" };
	memory_view v16{ r.dev, "v16" };
};

// Each change notification's directions.
struct notify_log
{
	explicit notify_log(address_space &s) : space(s), id(s.add_change_notifier([this] (read_or_write m) { modes.push_back(int(m)); })) {}
	~notify_log() { space.remove_change_notifier(id); }

	address_space &space;
	std::vector<int> modes;
	int id;
};

// The leaf that serves an address now, through the space's root.
template <int Width>
handler_entry_read<Width, 0> *leaf_r(address_space_specific<1, Width, 0, ENDIANNESS_BIG> &space, bus_addr_t address, bus_addr_t *start = nullptr,
		bus_addr_t *end = nullptr)
{
	bus_addr_t s, e;
	handler_entry_read<Width, 0> *handler = nullptr;
	space.root_read()->lookup(address, s, e, handler);
	if (start)
		*start = s;
	if (end)
		*end = e;
	return handler;
}

template <int Width>
handler_entry_write<Width, 0> *leaf_w(address_space_specific<1, Width, 0, ENDIANNESS_BIG> &space, bus_addr_t address)
{
	bus_addr_t s, e;
	handler_entry_write<Width, 0> *handler = nullptr;
	space.root_write()->lookup(address, s, e, handler);
	return handler;
}

// The view tables of a window of 12 table bits, as their own class.
template <int Width>
auto *read_table(const memory_view &view)
{
	return dynamic_cast<handler_entry_read_dispatch<12, Width, 0> *>(view.m_handler_read);
}
template <int Width>
auto *write_table(const memory_view &view)
{
	return dynamic_cast<handler_entry_write_dispatch<12, Width, 0> *>(view.m_handler_write);
}

} // namespace view_test

#endif // KIRO_TESTS_EMU_MEMORY_VIEW_FIXTURE_H
