// Install requests can be computed by devices at run time: every request on
// every bus shape either ends in a fatal error with a message or comes back
// normalised inside the space, and never hangs.
#include "emu/memory/aspace.h"
#include "emu/memory/emumem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// An installer with a configuration and nothing installable: the checks
// read only the configuration and the address mask.
class check_installer : public address_space_installer
{
public:
	// The check functions under test are inherited from address_space_installer; this class only
	// makes it possible to create one.
	check_installer(const address_space_config &config, memory_manager &manager) : address_space_installer(config, manager) {}

	// The overrides abort because a check must decide on a request without installing anything;
	// reaching one of them ends the run as a failure.
	void install_readwrite_port(bus_addr_t, bus_addr_t, bus_addr_t, std::uint16_t, std::string, std::string) override { std::abort(); }
	void install_device_delegate(bus_addr_t, bus_addr_t, device_t &, address_map_constructor &, std::uint64_t, int, std::uint16_t) override
	{
		std::abort();
	}
	void install_view(bus_addr_t, bus_addr_t, bus_addr_t, memory_view &) override { std::abort(); }
// One use defines the read, write and readwrite overrides for one width and suffix:
// FUZZ_DELEGATE(8, som) takes read8som_delegate and write8som_delegate. The delegate types keep
// the overloads apart.
#define FUZZ_DELEGATE(BITS, SHAPE) \
	void install_read_handler(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, const read##BITS##SHAPE##_delegate &, std::uint64_t, int, \
			std::uint16_t) override { std::abort(); } \
	void install_write_handler(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, const write##BITS##SHAPE##_delegate &, std::uint64_t, int, \
			std::uint16_t) override { std::abort(); } \
	void install_readwrite_handler(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, const read##BITS##SHAPE##_delegate &, \
			const write##BITS##SHAPE##_delegate &, std::uint64_t, int, std::uint16_t) override { std::abort(); }
#define FUZZ_SHAPE(SHAPE) FUZZ_DELEGATE(8, SHAPE) FUZZ_DELEGATE(16, SHAPE) FUZZ_DELEGATE(32, SHAPE) FUZZ_DELEGATE(64, SHAPE)
	// Six suffixes, four widths and three handlers give 72 overrides.
	FUZZ_SHAPE(som)
	FUZZ_SHAPE(so)
	FUZZ_SHAPE(om)
	FUZZ_SHAPE(o)
	FUZZ_SHAPE(s)
	FUZZ_SHAPE(n)
#undef FUZZ_SHAPE
#undef FUZZ_DELEGATE
	void unmap_generic(bus_addr_t, bus_addr_t, bus_addr_t, std::uint16_t, read_or_write, bool) override { std::abort(); }
	void install_ram_generic(bus_addr_t, bus_addr_t, bus_addr_t, std::uint16_t, read_or_write, void *) override { std::abort(); }
	void install_bank_generic(bus_addr_t, bus_addr_t, bus_addr_t, std::uint16_t, memory_bank *, memory_bank *) override { std::abort(); }
};

// Hands out the input from front to back, so the order of the take calls fixes the layout of a
// test case.
struct reader
{
	const std::uint8_t *data;
	std::size_t size;

	template <typename T>
	T take()
	{
		// Starting from zero lets short input work: missing bytes read as zero, and later takes
		// return zero.
		T value{};
		const std::size_t n = size < sizeof(T) ? size : sizeof(T);
		// With nothing left, memcpy is skipped, as it must not be given a null pointer even for a
		// size of zero.
		if (n)
			std::memcpy(&value, data, n);
		data += n;
		size -= n;
		return value;
	}
};

// Unlike assert, this still fails in builds that define NDEBUG.
void require(bool ok)
{
	if (!ok)
		std::abort();
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	reader in{ data, size };
	// This byte makes several choices. 0x4E, for example, gives a 32-bit bus (low bits 2), big
	// endian (bit 2 set), check 0 (9 % 3) and width 16 (index 2).
	const std::uint8_t shape = in.take<std::uint8_t>();
	const int datawidth = 8 << (shape & 3);
	// at least one bus word must be addressable
	const int minwidth = (shape & 3) ? (shape & 3) : 1;
	// The result runs from minwidth to 32; a 64-bit bus, with minwidth 3, gets 3 + (0 to 29).
	const int addrwidth = minwidth + (in.take<std::uint8_t>() % (33 - minwidth));
	const endianness_t endian = (shape & 4) ? ENDIANNESS_BIG : ENDIANNESS_LITTLE;
	const int check = (shape >> 3) % 3;
	static const int widths[] = { 0, 8, 16, 32, 64 };
	// The width is chosen apart from the bus width, so it can be 0 or wider than the bus.
	const int width = widths[(shape >> 5) % 5];

	bus_addr_t start = in.take<std::uint32_t>();
	bus_addr_t end = in.take<std::uint32_t>();
	bus_addr_t mask = in.take<std::uint32_t>();
	bus_addr_t mirror = in.take<std::uint32_t>();
	bus_addr_t select = in.take<std::uint32_t>();
	const std::uint64_t unitmask = in.take<std::uint64_t>();
	// Read as signed, so negative values reach the check too: 0xFF becomes -1.
	const int cswidth = in.take<std::int8_t>();
	const std::uint8_t bias = in.take<std::uint8_t>();

	const address_space_config config("program", endian, std::uint8_t(datawidth), std::uint8_t(addrwidth), 0);
	memory_manager manager;
	check_installer installer(config, manager);
	const bus_addr_t gmask = installer.addrmask();
	// The address bits inside one bus word, 3 for a 32-bit bus.
	const bus_addr_t buslow = bus_addr_t((datawidth >> 3) - 1);

	// steer part of the runs past the range checks
	if (bias & 1)
	{
		// Masking comes before the comparison because it can reverse the order of the two ends.
		start &= gmask;
		end &= gmask;
		if (start > end)
			std::swap(start, end);
	}
	if (bias & 2)
	{
		// Widens the range to whole units, with width 0 meaning the bus width. For 32 bits, 0x1005
		// to 0x1009 becomes 0x1004 to 0x100B.
		const bus_addr_t low = (width ? bus_addr_t(width >> 3) : bus_addr_t(datawidth >> 3)) - 1;
		start &= ~low;
		end |= low & gmask;
	}
	if (bias & 4)
	{
		mask &= gmask;
		// Mirror loses the bits set in either end, and select those of mirror too. With 0x100 to
		// 0x1FF, a mirror of 0x1300 becomes 0x1200. A bit that varies only between the ends can
		// remain.
		mirror &= gmask & ~(start | end);
		select &= gmask & ~(start | end) & ~mirror;
	}
	if (bias & 8)
		mask = 0;

	try
	{
		bus_addr_t nstart = 0, nend = 0, nmask = 0, nmirror = 0;
		if (check == 0)
		{
			std::uint64_t nunitmask = 0;
			int ncswidth = 0;
			installer.check_optimize_all("install_readwrite_handler", width, start, end, mask, mirror, select, unitmask, cswidth, nstart, nend, nmask,
					nmirror, nunitmask, ncswidth);
			require(nunitmask != 0);
			// The 64-bit case is tested first because shifting a 64-bit value by 64 is undefined.
			require(datawidth == 64 || !(nunitmask >> datawidth));
		}
		else if (check == 1)
			installer.check_optimize_mirror("install_ram_generic", start, end, mirror, nstart, nend, nmask, nmirror);
		else
		{
			// This check returns no adjusted range, so the inputs themselves face the tests below,
			// and nmirror stays 0.
			installer.check_address("install_device_delegate", start, end);
			nstart = start;
			nend = end;
		}
		require(nstart <= nend);
		require(!((nstart | nend) & ~gmask));
		require(!(nmirror & ~gmask));
		// A mirror bit inside a bus word would select part of the word rather than a copy of the
		// range.
		require(!(nmirror & buslow));
	}
	catch (const emu_fatalerror &err)
	{
		// A refusal is a valid outcome, but its message must end in a newline and begin with the
		// function name passed in; each of the three names starts with "install_".
		const std::string &text = err.text();
		require(!text.empty() && text.back() == '\n');
		require(text.find("install_") == 0);
	}
	return 0;
}
