// Concrete address spaces over the memory rig, and leaves that log every
// call, for the address space, typed access and accessor tests.
#ifndef KIRO_TESTS_EMU_ADDRESS_SPACE_FIXTURE_H
#define KIRO_TESTS_EMU_ADDRESS_SPACE_FIXTURE_H

#include "memory_space_fixture.h"

#include "emu/emu_exception.h"
#include "emu/memory/aspace.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace aspace_test {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

template <int Width>
using uX = typename emu::detail::handler_entry_size<Width>::uX;

template <int Level, int Width>
using space_t = address_space_specific<Level, Width, 0, ENDIANNESS_BIG>;

// The space's own reference check, counted instead of aborting: every
// reference from the roots and the shared handlers, and each view's own
// hold on its tables; 0 when all agree.
inline std::size_t ref_mismatches(address_space &space)
{
	handler_entry::reflist refs;
	const auto roots = space.get_cache_info();
	refs.add(static_cast<const handler_entry *>(roots.first));
	refs.add(static_cast<const handler_entry *>(roots.second));
	refs.add(space.unmapped_read());
	refs.add(space.unmapped_write());
	refs.add(space.nop_read());
	refs.add(space.nop_write());
	refs.propagate();
	refs.add_view_holds();
	return refs.mismatches();
}

// One handler call: direction, offset, data (writes) and lane mask.
struct bus_call
{
	bool write;
	bus_addr_t offset;
	u64 data;
	u64 mask;

	bool operator==(const bus_call &) const = default;
};

inline bus_call rd(bus_addr_t offset, u64 mask) { return bus_call{ false, offset, 0, mask }; }
inline bus_call wr(bus_addr_t offset, u64 data, u64 mask) { return bus_call{ true, offset, data, mask }; }

inline std::ostream &operator<<(std::ostream &os, const bus_call &a)
{
	os << std::hex << (a.write ? "write(0x" : "read(0x") << a.offset;
	if (a.write)
		os << ", 0x" << a.data;
	return os << ", 0x" << a.mask << ")" << std::dec;
}

// The byte a logging leaf serves at an address: distinct for nearby addresses.
inline u8 pattern(bus_addr_t address) { return u8((address * 7 + 3) ^ (address >> 8)); }

// A leaf that serves the pattern as big-endian bus units and logs each call.
template <int Width>
class log_read final : public handler_entry_read<Width, 0>
{
public:
	log_read(address_space *space, std::vector<bus_call> &log, u16 flags = 0, std::string name = "log") :
		handler_entry_read<Width, 0>(space, flags), m_log(log), m_name(std::move(name))
	{
	}

	uX<Width> read(bus_addr_t offset, uX<Width> mem_mask) const override
	{
		m_log.push_back(rd(offset, mem_mask));
		return unit(offset);
	}
	std::pair<uX<Width>, u16> read_flags(bus_addr_t offset, uX<Width> mem_mask) const override
	{
		m_log.push_back(rd(offset, mem_mask));
		return { unit(offset), u16(this->flags()) };
	}
	std::string name() const override { return m_name; }
	~log_read() override
	{
		if (deaths)
			++*deaths;
	}

	int *deaths = nullptr;

	static uX<Width> unit(bus_addr_t offset)
	{
		uX<Width> value = 0;
		for (int i = 0; i < (1 << Width); i++)
			value = uX<Width>((value << 8) | pattern(offset + i));
		return value;
	}

private:
	std::vector<bus_call> &m_log;
	std::string m_name;
};

template <int Width>
class log_write final : public handler_entry_write<Width, 0>
{
public:
	log_write(address_space *space, std::vector<bus_call> &log, u16 flags = 0, std::string name = "log") :
		handler_entry_write<Width, 0>(space, flags), m_log(log), m_name(std::move(name))
	{
	}

	void write(bus_addr_t offset, uX<Width> data, uX<Width> mem_mask) const override { m_log.push_back(wr(offset, data, mem_mask)); }
	u16 write_flags(bus_addr_t offset, uX<Width> data, uX<Width> mem_mask) const override
	{
		m_log.push_back(wr(offset, data, mem_mask));
		return u16(this->flags());
	}
	std::string name() const override { return m_name; }
	~log_write() override
	{
		if (deaths)
			++*deaths;
	}

	int *deaths = nullptr;

private:
	std::vector<bus_call> &m_log;
	std::string m_name;
};

// A device with one big-endian program space and the concrete space over it.
template <int Level, int Width>
struct space_rig
{
	explicit space_rig(int addrwidth, endianness_t endian = ENDIANNESS_BIG) :
		mem({ address_space_config("program", endian, std::uint8_t(8 << Width), std::uint8_t(addrwidth), 0) }),
		space(std::make_unique<space_t<Level, Width>>(mem.machine.memory(), mem.cpu, 0, addrwidth))
	{
	}

	// A logging leaf of each direction over a range (one flag value for both).
	void log_range(bus_addr_t start, bus_addr_t end, u16 flags = 0)
	{
		space->root_read()->populate(start, end, 0, new log_read<Width>(space.get(), log, flags));
		space->root_write()->populate(start, end, 0, new log_write<Width>(space.get(), log, flags));
	}

	kiro_test::memory_rig mem;
	std::unique_ptr<space_t<Level, Width>> space;
	std::vector<bus_call> log;
};

template <typename F>
std::string fatal_text(F &&body) { return devtest::fatal_of(std::forward<F>(body)); }

} // namespace aspace_test

#endif // KIRO_TESTS_EMU_ADDRESS_SPACE_FIXTURE_H
