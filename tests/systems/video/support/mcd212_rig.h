// A started machine with the MCD212 on a PAL scanline screen, its two
// display planes and a probe for its interrupt line and external video; and
// helpers that write display lists into the planes and run to a beam position.
#ifndef KIRO_TESTS_SYSTEMS_VIDEO_SUPPORT_MCD212_RIG_H
#define KIRO_TESTS_SYSTEMS_VIDEO_SUPPORT_MCD212_RIG_H

#include "systems/video/mcd212.h"

#include "emu/state/save_machine_fixture.h"

#include "emu/memory/memory_interface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vdsctest {

// Owns the two display planes and records the interrupt line.
class vdsc_probe : public devtest::test_device
{
public:
	vdsc_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void int_line(int state);
	// a line without a present pixel is reported empty, its buffer filled
	// with present pixels, so that a drawing that still read it shows them
	bool external_video(int y, int width, std::uint32_t *pixels)
	{
		bool any = false;
		for (int x = 0; x < width; x++)
		{
			pixels[x] = ext ? ext(x, y) : 0;
			any = any || (pixels[x] >> 24) != 0;
		}
		if (!any)
			std::fill_n(pixels, width, 0xff00ff00u);
		return any;
	}

	memory_share_creator<std::uint16_t> plane0;
	memory_share_creator<std::uint16_t> plane1;
	int level = -1;
	std::vector<int> changes;
	// the beam (line, position) at every raise of the line
	std::vector<std::pair<int, int>> raised_at;
	screen_device *screen = nullptr;
	std::function<std::uint32_t (int, int)> ext;
};

// The processor's side of the bus: the register window at 0x4fffe0, as the
// board maps it.
class vdsc_bus : public devtest::test_device, public device_memory_interface
{
public:
	vdsc_bus(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	space_config_vector memory_space_config() const override { return { { 0, &m_program_config } }; }

private:
	void program_map(address_map &map);

	address_space_config m_program_config;
};

// what the next machine's configuration binds
struct rig_options
{
	std::uint32_t clock = 30'000'000;
	bool external_video = false;
};

// Register loads and instructions of a display list.
inline std::uint32_t load(std::uint8_t reg, std::uint32_t value) { return (std::uint32_t(reg) << 24) | (value & 0xffffff); }
constexpr std::uint32_t INTERRUPT = 0x60000000;
constexpr std::uint32_t NOP = 0x10000000;
constexpr std::uint32_t STOP = 0x00000000;

// matte entry: column, op, weight, flag select
inline std::uint32_t matte(int column, int op, int weight = 0, bool flag1 = false)
{
	return std::uint32_t(column) | (std::uint32_t(weight) << 10) | (flag1 ? 1u << 16 : 0) | (std::uint32_t(op) << 20);
}

class vdsc_rig
{
public:
	// false when the machine did not start
	bool start(const rig_options &options = {});

	mcd212_device &vdsc() { return *m_vdsc; }
	screen_device &screen() { return *m_screen; }
	vdsc_probe &probe() { return *m_probe; }
	running_machine &machine() { return *m_rig->machine; }
	attotime now();

	// big-endian byte, word and instruction access to a plane
	void poke(int plane, std::uint32_t address, std::uint8_t value);
	std::uint8_t peek(int plane, std::uint32_t address);
	void poke_bytes(int plane, std::uint32_t address, const std::vector<std::uint8_t> &bytes);
	void poke_long(int plane, std::uint32_t address, std::uint32_t value);
	void poke_list(int plane, std::uint32_t address, const std::vector<std::uint32_t> &list);

	// the register window as the processor sees it, by byte offset
	void write_reg(offs_t offset, std::uint16_t data, std::uint16_t mask = 0xffff);
	std::uint16_t read_reg(offs_t offset);

	// the register window through the bus, by byte address within it
	address_space &bus();

	// runs until the beam reaches the position (the next time it does)
	void run_to(int line, int hpos = 0);
	void run_for(const attotime &span);
	// runs to the start of the next frame's line 0
	void next_frame() { run_to(0, 0); }

	// row y of the bitmap being drawn
	const std::uint32_t *row(int y);

	// Sets up channel 1 (and 2 when given) for a frame: display and lists
	// on, the ICA lists at 0x400 hold the given loads and end with a stop;
	// then runs to the end of line 32 so that line 32 is drawn.
	void draw_first_line(const std::vector<std::uint32_t> &ica1, const std::vector<std::uint32_t> &ica2 = {},
			std::uint16_t dcr1 = 0xc000, std::uint16_t csr1 = 0);

	savetest::scratch_dir m_dir;
	std::unique_ptr<savetest::machine_rig> m_rig;
	mcd212_device *m_vdsc = nullptr;
	screen_device *m_screen = nullptr;
	vdsc_probe *m_probe = nullptr;
};

// CRC-32 of the screen's visible area, 768 pixels a line, little-endian
std::uint32_t visible_crc(screen_device &screen);
// writes the visible area as PNG into the build folder's Testing directory
void write_visible_png(screen_device &screen, const std::string &name);
// the screen configuration of the board: PAL raw timing, scanline updates
void configure_screen(screen_device &screen);

} // namespace vdsctest

#endif // KIRO_TESTS_SYSTEMS_VIDEO_SUPPORT_MCD212_RIG_H
