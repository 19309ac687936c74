/*
 * Builds a small machine around the MCD212 and lets a test drive it from outside. A start fixes
 * the options, configures and starts the machine, then keeps pointers to its devices; the other
 * rig calls work through those pointers and so need a successful start first. Test data goes
 * straight into the probe's plane memory, while register values go through the device's own
 * handlers. Emulated time then moves only as far as a run call asks, and the drawn bitmap can be
 * read by row, as a checksum or as a PNG.
 */
#include "systems/video/support/mcd212_rig.h"

#include "emu/machine/schedule.h"
#include "emu/video/palette_interface.h" // the screen's palette finder needs the whole type
#include "emu/video/screen.h"
#include "emu/video/video.h"

#include "util/corestr.h"
#include "util/files/core_file.h"
#include "util/formats/png.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

DEFINE_DEVICE_TYPE(VDSC_TEST_PROBE, vdsctest::vdsc_probe, "vdsc_test_probe", "MCD212 Test Probe")
DEFINE_DEVICE_TYPE(VDSC_TEST_BUS, vdsctest::vdsc_bus, "vdsc_test_bus", "MCD212 Test Bus")

namespace vdsctest {

namespace {

// Held at file scope because the configuration function's parameters leave no room for options.
// The values stay until the next start replaces them.
rig_options g_options;

void vdsc_machine(machine_config &config, device_t &)
{
	config.device_add("probe", VDSC_TEST_PROBE, 0);
	config.device_add("bus", VDSC_TEST_BUS, 0);
	configure_screen(*config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER));
	mcd212_device &vdsc = *config.device_add("mcd212", MCD212, g_options.clock);
	vdsc.set_screen("screen");
	vdsc.int_callback().set("probe", &vdsc_probe::int_line, "vdsc_probe::int_line");
	if (g_options.external_video)
		vdsc.set_external_video_callback("probe", &vdsc_probe::external_video, "vdsc_probe::external_video");
}

} // anonymous namespace

void configure_screen(screen_device &screen)
{
	screen.set_raw_timing(14'976'000, 960, 0, 768, 312, 32, 312);
	screen.set_video_attributes(video_attr_update_scanline);
	screen.set_screen_update(":mcd212", &mcd212_device::screen_update, "mcd212_device::screen_update");
	screen.set_scanline_callback().set(":mcd212", &mcd212_device::scanline_update, "mcd212_device::scanline_update");
}

// Each pixel is split by shifts, lowest byte first, so the result does not depend on the host's
// byte order: 0xff102030 enters as 30 20 10 ff. The top byte counts too, and each row continues
// the CRC of the row above.
std::uint32_t visible_crc(screen_device &screen)
{
	const rectangle &vis = screen.visible_area();
	auto &bitmap = static_cast<bitmap_rgb32 &>(screen.drawing_bitmap());
	std::uint32_t crc = 0;
	for (int y = vis.top(); y <= vis.bottom(); y++)
	{
		std::uint8_t bytes[768 * 4];
		for (int x = 0; x < 768; x++)
			for (int b = 0; b < 4; b++)
				bytes[4 * x + b] = std::uint8_t(bitmap.pix(y, x) >> (8 * b));
		crc = core_crc32(crc, bytes, sizeof(bytes));
	}
	return crc;
}

void write_visible_png(screen_device &screen, const std::string &name)
{
	const rectangle &vis = screen.visible_area();
	auto &bitmap = static_cast<bitmap_rgb32 &>(screen.drawing_bitmap());
	bitmap_rgb32 picture(768, vis.height());
	for (int y = vis.top(); y <= vis.bottom(); y++)
		for (int x = 0; x < 768; x++)
			picture.pix(y - vis.top(), x) = bitmap.pix(y, x) | 0xff000000;
	const char *dir = std::getenv("KIRO_BINARY_DIR");
	const std::string path = std::string(dir ? dir : "/tmp") + "/Testing/mcd212_" + name + ".png";
	util::core_file::ptr file;
	// A true result means an error, so a file that cannot be opened is skipped without a message.
	if (!util::core_file::open(path, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS, file))
	{
		util::png_write_bitmap(*file, nullptr, picture, 0, nullptr);
		std::printf("frame written to %s\n", path.c_str());
	}
}

vdsc_probe::vdsc_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, VDSC_TEST_PROBE, tag, owner, clock),
	plane0(*this, ":plane0", mcd212_device::PLANE_BYTES, ENDIANNESS_BIG),
	plane1(*this, ":plane1", mcd212_device::PLANE_BYTES, ENDIANNESS_BIG)
{
	record = false;
}

void vdsc_probe::int_line(int state)
{
	level = state;
	changes.push_back(state);
	// The beam is known only once start has set the screen. A raise before that is in the changes
	// but has no entry in the raise positions.
	if (state && screen)
		raised_at.emplace_back(screen->vpos(), screen->hpos());
}

vdsc_bus::vdsc_bus(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, VDSC_TEST_BUS, tag, owner, clock),
	device_memory_interface(static_cast<device_t &>(*this)),
	m_program_config("program", ENDIANNESS_BIG, 16, 32, 0,
			address_map_constructor(&vdsc_bus::program_map, "vdsctest::vdsc_bus::program_map", this))
{
	record = false;
}

void vdsc_bus::program_map(address_map &map)
{
	// The device is looked up when the map is built, not when the bus is constructed.
	map(0x4fffe0, 0x4fffff).m(":mcd212", address_map_constructor([this] (address_map &window) {
		dynamic_cast<mcd212_device &>(*subdevice(":mcd212")).map(window);
	}, "mcd212_device::map"));
}

address_space &vdsc_rig::bus()
{
	return m_rig->device<vdsc_bus>("bus").space(0);
}

bool vdsc_rig::start(const rig_options &options)
{
	// This must come before the machine is built, as its configuration reads the options.
	g_options = options;
	m_rig = std::make_unique<savetest::machine_rig>(&vdsc_machine, 0);
	if (!m_rig->start())
		return false;
	// emulated frames run as fast as they can
	m_rig->machine->video().set_throttled(false);
	// These pointers belong to the machine and are valid only as long as it lives.
	m_vdsc = &m_rig->device<mcd212_device>("mcd212");
	m_screen = &m_rig->device<screen_device>("screen");
	m_probe = &m_rig->device<vdsc_probe>("probe");
	m_probe->screen = m_screen;
	return true;
}

attotime vdsc_rig::now()
{
	return machine().scheduler().time();
}

void vdsc_rig::poke(int plane, std::uint32_t address, std::uint8_t value)
{
	// Addresses wrap at 512 KB. The even byte is the high half of its word: address 0x10001
	// changes only the low half of word 0x8000.
	std::uint16_t &word = (plane ? m_probe->plane1 : m_probe->plane0)[int((address & 0x7ffff) >> 1)];
	if (address & 1)
		word = std::uint16_t((word & 0xff00) | value);
	else
		word = std::uint16_t((word & 0x00ff) | (value << 8));
}

std::uint8_t vdsc_rig::peek(int plane, std::uint32_t address)
{
	const std::uint16_t word = (plane ? m_probe->plane1 : m_probe->plane0)[int((address & 0x7ffff) >> 1)];
	return (address & 1) ? std::uint8_t(word) : std::uint8_t(word >> 8);
}

void vdsc_rig::poke_bytes(int plane, std::uint32_t address, const std::vector<std::uint8_t> &bytes)
{
	for (std::uint8_t b : bytes)
		poke(plane, address++, b);
}

void vdsc_rig::poke_long(int plane, std::uint32_t address, std::uint32_t value)
{
	// The highest byte goes first: 0x20001000 is stored as 20 00 10 00.
	for (int i = 0; i < 4; i++)
		poke(plane, address + i, std::uint8_t(value >> (24 - 8 * i)));
}

void vdsc_rig::poke_list(int plane, std::uint32_t address, const std::vector<std::uint32_t> &list)
{
	for (std::uint32_t inst : list)
	{
		poke_long(plane, address, inst);
		address += 4;
	}
}

void vdsc_rig::write_reg(offs_t offset, std::uint16_t data, std::uint16_t mask)
{
	mcd212_device &v = vdsc();
	// Bit 0 is dropped, so 0x10 and 0x11 both write CSR1.
	switch (offset & 0x1e)
	{
	case 0x00: v.csr2_w(0, data, mask); break;
	case 0x02: v.dcr2_w(0, data, mask); break;
	case 0x04: v.vsr2_w(0, data, mask); break;
	case 0x08: v.ddr2_w(0, data, mask); break;
	case 0x0a: v.dca2_w(0, data, mask); break;
	case 0x10: v.csr1_w(0, data, mask); break;
	case 0x12: v.dcr1_w(0, data, mask); break;
	case 0x14: v.vsr1_w(0, data, mask); break;
	case 0x18: v.ddr1_w(0, data, mask); break;
	case 0x1a: v.dca1_w(0, data, mask); break;
	default: throw std::invalid_argument("no register at this offset");
	}
}

std::uint16_t vdsc_rig::read_reg(offs_t offset)
{
	mcd212_device &v = vdsc();
	// Bit 0 counts here, unlike in writes: the status registers are read at 0x01 and 0x11, and
	// reading 0x10 throws.
	switch (offset & 0x1f)
	{
	case 0x01: return v.csr2_r();
	case 0x02: return v.dcr2_r();
	case 0x04: return v.vsr2_r();
	case 0x08: return v.ddr2_r();
	case 0x0a: return v.dca2_r();
	case 0x11: return v.csr1_r();
	case 0x12: return v.dcr1_r();
	case 0x14: return v.vsr1_r();
	case 0x18: return v.ddr1_r();
	case 0x1a: return v.dca1_r();
	default: throw std::invalid_argument("no register at this offset");
	}
}

void vdsc_rig::run_for(const attotime &span)
{
	device_scheduler &sched = machine().scheduler();
	const attotime target = sched.time() + span;
	// This timer has no work to do; it gives the scheduler an event at the target time, so that a
	// timeslice ends there rather than running past it.
	sched.timer_set(span, m_rig->t.root(), 0, 0, nullptr);
	while (sched.time() < target)
		sched.timeslice();
}

void vdsc_rig::run_to(int line, int hpos)
{
	run_for(screen().time_until_pos(line, hpos));
}

const std::uint32_t *vdsc_rig::row(int y)
{
	// The row is counted from the top of the bitmap, so the first visible one is 32, not 0.
	return &static_cast<bitmap_rgb32 &>(screen().drawing_bitmap()).pix(y);
}

void vdsc_rig::draw_first_line(const std::vector<std::uint32_t> &ica1, const std::vector<std::uint32_t> &ica2,
		std::uint16_t dcr1, std::uint16_t csr1)
{
	std::vector<std::uint32_t> list1 = ica1, list2 = ica2;
	// A zero is the stop instruction. An empty second list thus becomes a lone stop, which also
	// replaces the start of a list left there earlier.
	list1.push_back(0);
	list2.push_back(0);
	poke_list(0, 0x400, list1);
	poke_list(1, 0x400, list2);
	write_reg(0x10, csr1);
	// Only 0x0200 is added, where a display program's install adds 0x0300; no DCA blocks are
	// written here.
	write_reg(0x12, std::uint16_t(dcr1 | 0x0200));
	write_reg(0x02, 0x0200);
	// the next frame start runs the lists; line 32 is drawn as the beam reaches it
	next_frame();
	// Position 800 is past the last visible column, 767, but still within the line's 960 clocks.
	run_to(32, 800);
}

} // namespace vdsctest
