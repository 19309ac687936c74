// The Philips CD-i players and the glue of their board.
#include "systems/drivers/cdi.h"
#include "systems/drivers/cdi_media.h"

#include "emu/memory/address_map.h"
#include "emu/memory/emumem.h"
#include "emu/machine/emuopts.h"
#include "emu/video/emupal.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/video/palette_interface.h" // the screen's palette finder needs the whole type
#include "emu/render/internal_layout.h"
#include "emu/media/romentry.h"
#include "emu/machine/schedule.h"
#include "emu/video/screen.h"
#include "emu/media/softlist_dev.h"
#include "emu/sound/speaker.h"
#include "devices/machine/timekpr.h"
#include "host/services/osdcore.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cstring>
#include <iterator>

extern const internal_layout layout_cdi;

namespace {

constexpr std::uint32_t PAL_CPU_CLOCK = 30'000'000;
constexpr std::uint32_t NTSC_CPU_CLOCK = 30'209'800;
constexpr std::uint32_t PAL_PIXEL_CLOCK = 14'976'000;

// "PAL" or "NTSC" for a main processor configured at this clock; null for
// any other clock
const char *cdi_video_standard_of_clock(std::uint32_t clock)
{
	return clock == PAL_CPU_CLOCK ? "PAL" : clock == NTSC_CPU_CLOCK ? "NTSC" : nullptr;
}

// What each standard adds to the names of its own saves: PAL's keep the
// names they always had
const char *standard_suffix(bool ntsc)
{
	return ntsc ? "-ntsc" : "";
}

// The auto slot of a BIOS (what it adds, as to the NVRAM files' names)
// and a standard: the default BIOS's keep the names they always had
std::string auto_slot_of(const std::string &bios, bool ntsc)
{
	return "auto" + bios + standard_suffix(ntsc);
}

// the system BIOS row of this number in a device's ROM definition
const tiny_rom_entry *cdi_bios_row(const device_t &device, std::uint8_t bios)
{
	return rom_system_bios_row(device.rom_region(), bios);
}

// the main screen's configured frame period under each standard: 312 lines
// of 960 pixels at the PAL pixel clock, or the NTSC processor clock over 504,000
attoseconds_t main_screen_refresh(bool ntsc)
{
	return ntsc ? attoseconds_t(double(ATTOSECONDS_PER_SECOND) / (double(NTSC_CPU_CLOCK) / 504000.0))
			: HZ_TO_ATTOSECONDS(PAL_PIXEL_CLOCK) * 960 * 312;
}

// the front-panel font, built from its segment regions
struct lcd_font
{
	std::uint16_t rows[22][20] = {};

	constexpr lcd_font()
	{
		// left, middle and right blocks of each band of rows; 0xffff marks a diagonal
		struct band { int first, last; std::uint16_t left, a, mid, b, right; };
		constexpr band bands[] = {
			{ 0, 3, 0x2000, 0x0100, 0x0100, 0x0100, 0x0200 },
			{ 4, 8, 0x2000, 0xffff, 0x0001, 0xffff, 0x0200 },
			{ 9, 10, 0x2000, 0x4000, 0x4000, 0x4000, 0x0200 },
			{ 11, 12, 0x1000, 0x4000, 0x4000, 0x4000, 0x0400 },
			{ 13, 17, 0x1000, 0xffff, 0x0001, 0xffff, 0x0400 },
			{ 18, 21, 0x1000, 0x0800, 0x0800, 0x0800, 0x0400 },
		};
		// the diagonal bands: which of the four columns are lit, by row
		constexpr std::uint8_t upper_left[5] = { 0x3, 0x7, 0xf, 0xe, 0xc };  // rows 4-8, columns 4-7
		constexpr std::uint8_t upper_right[5] = { 0xc, 0xe, 0xf, 0x7, 0x3 }; // rows 4-8, columns 12-15
		constexpr std::uint8_t lower_left[5] = { 0xc, 0xe, 0xf, 0x7, 0x3 };  // rows 13-17, columns 4-7
		constexpr std::uint8_t lower_right[5] = { 0x3, 0x7, 0xf, 0xe, 0xc }; // rows 13-17, columns 12-15
		for (const band &b : bands)
			for (int y = b.first; y <= b.last; y++)
				for (int c = 0; c < 20; c++)
				{
					const std::uint16_t block[5] = { b.left, b.a, b.mid, b.b, b.right };
					std::uint16_t mask = block[c / 4];
					if (mask == 0xffff)
					{
						const bool upper = y < 9;
						const bool left = c < 8;
						const std::uint8_t *lit = upper ? (left ? upper_left : upper_right) : (left ? lower_left : lower_right);
						const std::uint16_t seg = upper ? (left ? 0x8000 : 0x0002) : (left ? 0x0010 : 0x0008);
						mask = ((lit[y - b.first] >> (c % 4)) & 1) ? seg : 0;
					}
					rows[y][c] = mask;
				}
	}
};

constexpr lcd_font s_lcd_font;

} // anonymous namespace

std::uint16_t cdi_state::lcd_mask(int y, int c)
{
	return (y >= 0 && y < 22 && c >= 0 && c < 20) ? s_lcd_font.rows[y][c] : 0;
}

cdi_state::cdi_state(const machine_config &mconfig, device_type type, const char *tag) :
	driver_device(mconfig, type, tag),
	m_maincpu(*this, "maincpu"),
	m_main_rom(*this, "maincpu"),
	m_lcd(*this, "lcd"),
	m_slave_hle(*this, "slave_hle"),
	m_plane_ram(*this, "plane%u", 0),
	m_servo(*this, "servo"),
	m_slave(*this, "slave"),
	m_cdic(*this, "cdic"),
	m_dvc(*this, "dvc"),
	m_dvc_rom(*this, "dvc"),
	m_cdrom(*this, "cdrom"),
	m_mcd212(*this, "mcd212"),
	m_dmadac(*this, "dac%u", 1)
{
}

cdi_state::~cdi_state() = default;

//-------------------------------------------------
//  bus errors and wait states
//-------------------------------------------------

void cdi_state::raise_bus_error(offs_t address, bool read)
{
	if (machine().side_effects_disabled())
		return;
	m_maincpu->set_buserror_details(address, read ? 1 : 0, std::uint8_t(m_maincpu->get_fc() & 0xff));
	// the core takes the fault when it applies its input queue, after the access
	m_maincpu->set_input_line(m68000_base_device::M68K_LINE_BUSERROR, ASSERT_LINE);
	m_maincpu->set_input_line(m68000_base_device::M68K_LINE_BUSERROR, CLEAR_LINE);
}

std::uint16_t cdi_state::bus_error_r(offs_t offset)
{
	raise_bus_error(offset * 2, true);
	return 0xff;
}

void cdi_state::bus_error_w(offs_t offset, std::uint16_t)
{
	raise_bus_error(offset * 2, false);
}

// Only the processor pays: a bus master's access made from inside a
// processor access is charged to the processor too.
void cdi_state::charge(int cycles)
{
	if (cycles > 0)
		m_maincpu->eat_cycles(cycles);
}

std::uint16_t cdi_state::main_rom_r(offs_t offset)
{
	charge(*m_mcd212->rom_dtack_cycles());
	return m_main_rom[offset];
}

template <int Plane>
std::uint16_t cdi_state::plane_r(offs_t offset, std::uint16_t)
{
	charge(m_mcd212->ram_dtack_cycle_count<Plane>());
	return m_plane_ram[Plane][offset];
}

template <int Plane>
void cdi_state::plane_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask)
{
	charge(m_mcd212->ram_dtack_cycle_count<Plane>());
	std::uint16_t &word = m_plane_ram[Plane][offset];
	word = std::uint16_t((word & ~mem_mask) | (data & mem_mask));
}

template std::uint16_t cdi_state::plane_r<0>(offs_t, std::uint16_t);
template std::uint16_t cdi_state::plane_r<1>(offs_t, std::uint16_t);
template void cdi_state::plane_w<0>(offs_t, std::uint16_t, std::uint16_t);
template void cdi_state::plane_w<1>(offs_t, std::uint16_t, std::uint16_t);

//-------------------------------------------------
//  cartridge windows
//-------------------------------------------------

std::uint16_t cdi_state::dvc_r(offs_t, std::uint16_t)
{
	return 0;
}

void cdi_state::dvc_w(offs_t, std::uint16_t, std::uint16_t)
{
}

std::uint16_t cdi_state::dvc_rom_r(offs_t offset)
{
	if (!m_dvc_rom)
		return 0;
	// the window repeats every 128 KB
	const std::size_t i = std::size_t(offset & 0xffff) * 2;
	if (i + 1 >= m_dvc_rom.bytes())
		return 0;
	return std::uint16_t(m_dvc_rom[i] << 8 | m_dvc_rom[i + 1]);
}

std::uint16_t cdi_state::dvc_mpeg_ram_r(offs_t offset, std::uint16_t mem_mask)
{
	if (m_dvc && m_dvc->mpeg_ram_enabled())
		return m_dvc->mpeg_ram_r(offset, mem_mask);
	raise_bus_error(0xe80000 + offset * 2, true);
	return 0xff;
}

void cdi_state::dvc_mpeg_ram_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask)
{
	if (m_dvc && m_dvc->mpeg_ram_enabled())
		m_dvc->mpeg_ram_w(offset, data, mem_mask);
	else
		raise_bus_error(0xe80000 + offset * 2, false);
}

bool cdi_state::dvc_video_line(int y, int width, std::uint32_t *pixels)
{
	width = std::clamp(width, 0, int(mcd212_device::MAX_WIDTH));
	// a cartridge pixel is two columns wide
	return m_dvc && m_dvc->shown_line_doubled(y, width, pixels);
}

//-------------------------------------------------
//  level 4: the CDIC and the cartridge share it
//-------------------------------------------------

void cdi_state::cdic_intreq_w(int state)
{
	m_cdic_irq = state != 0;
	update_irq4();
}

void cdi_state::dvc_intreq_w(int state)
{
	m_dvc_irq = state != 0;
	update_irq4();
}

// The owner keeps the level while its own request stands; a fresh
// arbitration gives it to the cartridge before the CDIC.
void cdi_state::update_irq4()
{
	if ((m_irq4_owner == IRQ4_CDIC && m_cdic_irq) || (m_irq4_owner == IRQ4_DVC && m_dvc_irq))
	{
		m_maincpu->in4_w(1);
		return;
	}
	arbitrate_irq4();
}

void cdi_state::arbitrate_irq4()
{
	m_irq4_owner = IRQ4_NONE;
	if (m_cdic_irq)
		m_irq4_owner = IRQ4_CDIC;
	if (m_dvc_irq)
		m_irq4_owner = IRQ4_DVC;
	m_maincpu->in4_w(m_irq4_owner != IRQ4_NONE ? 1 : 0);
}

std::uint8_t cdi_state::iack4_r()
{
	if (m_irq4_owner == IRQ4_DVC && m_dvc)
		return m_dvc->intack_r();
	if (m_cdic)
		return m_cdic->intack_r();
	return 0;
}

void cdi_state::device_post_load()
{
	driver_device::device_post_load();
	m_cdic_irq = m_cdic && m_cdic->intreq();
	m_dvc_irq = m_dvc && m_dvc->intreq();
	arbitrate_irq4();
}

void cdi_state::machine_start()
{
	driver_device::machine_start();
	// a state of the other television standard would go on at its clock,
	// whether it comes from the host or from a slot
	machine().save().register_load_check(save_manager::load_check_delegate(&cdi_state::check_state_standard,
			"cdi_state::check_state_standard", this));
	// and one of another BIOS would go on in this one's code
	machine().save().register_load_check(save_manager::load_check_delegate(&cdi_state::check_state_bios,
			"cdi_state::check_state_bios", this));
	// instructions run from the ROM without the handler's call, charged the
	// same wait states a word
	constexpr std::uint32_t ROM_WINDOW = 0x80000;
	m_maincpu->set_charged_fetch_block(0x400000, std::uint32_t(std::min<std::size_t>(m_main_rom.bytes(), ROM_WINDOW)), &m_main_rom[0],
			"cdi_state::main_rom_r", m_mcd212->rom_dtack_cycles());
}

save_error cdi_state::check_state_standard(const save_manager::incoming_state &state)
{
	// the standard is the main processor's configured clock, saved with it
	const std::uint32_t running = m_maincpu->unscaled_clock();
	const char *const now = cdi_video_standard_of_clock(running);
	if (!now)
		return STATERR_NONE;
	const bool ntsc = running == NTSC_CPU_CLOCK;
	const save_manager &save = machine().save();

	// The main processor's clock, and the video chip's (configured the same):
	// those of the running standard. One of the other standard says so; any
	// other is no clock these boards were ever configured to.
	const struct { device_t *device; const char *what; } clocked[] = {
		{ m_maincpu.target(), "main processor's" }, { m_mcd212.target(), "video chip's" } };
	for (const auto &c : clocked)
	{
		const save_manager::state_entry *const entry = save.find_entry(c.device, "m_unscaled_clock");
		std::uint32_t clock = 0;
		if (!entry || !state.first(*entry, clock) || clock == c.device->unscaled_clock())
			continue;
		const char *const saved = cdi_video_standard_of_clock(clock);
		if (saved && std::strcmp(saved, now))
			return state.refuse_for(auto_slot_of(machine().bios_suffix(bios_of_state(state)), clock == NTSC_CPU_CLOCK), STATERR_INVALID_HEADER,
					"it was taken under %s and the video standard is %s", saved, now);
		return state.refuse(STATERR_READ_ERROR, "its %s clock %s is %u Hz, and under %s it is %u Hz",
				c.what, entry->fullname, clock, now, c.device->unscaled_clock());
	}

	// The timing lives in the screen: a frame period that only the other
	// standard gives it (configured, or set by the video chip for 262 or
	// 312 lines) says where the state was taken. Any other loads: the
	// refresh slider sets periods of its own, and the screen's own check
	// keeps them within what a screen can run.
	const screen_device &screen = m_mcd212->screen();
	const save_manager::state_entry *const period_entry = save.find_entry(&screen, "m_frame_period");
	attoseconds_t period = 0;
	if (!period_entry || !state.first(*period_entry, period))
		return STATERR_NONE;
	const attoseconds_t running_periods[] = { screen.refresh_attoseconds(), m_mcd212->frame_period_for(262), m_mcd212->frame_period_for(312) };
	if (std::find(std::begin(running_periods), std::end(running_periods), period) != std::end(running_periods))
		return STATERR_NONE;
	const std::uint32_t other_clock = ntsc ? PAL_CPU_CLOCK : NTSC_CPU_CLOCK;
	const attoseconds_t other_periods[] = { main_screen_refresh(!ntsc), mcd212_device::frame_period_for(other_clock, 262),
			mcd212_device::frame_period_for(other_clock, 312) };
	if (std::find(std::begin(other_periods), std::end(other_periods), period) != std::end(other_periods))
		return state.refuse_for(auto_slot_of(machine().bios_suffix(bios_of_state(state)), !ntsc), STATERR_INVALID_HEADER,
				"it was taken under %s and the video standard is %s", cdi_video_standard_of_clock(other_clock), now);
	return STATERR_NONE;
}

// The BIOS is the root device's, recorded in the header: a state of
// before the record loads as it always did.
save_error cdi_state::check_state_bios(const save_manager::incoming_state &state)
{
	const std::uint8_t saved = state.saved_bios();
	const std::uint8_t running = machine().running_bios();
	if (!saved || saved == running)
		return STATERR_NONE;
	const tiny_rom_entry *const was = cdi_bios_row(*this, saved);
	const tiny_rom_entry *const now = cdi_bios_row(*this, running);
	if (!was || !now)
		return state.refuse(STATERR_READ_ERROR, "its BIOS record %u names no BIOS of %s", unsigned(saved), machine().system().name);
	// a start that passes over it says so on screen: the BIOS runs for want
	// of the other's files, or from a choice the user may not remember, and
	// the state waits for its own; named as the BIOS menu names them
	return state.refuse_for(auto_slot_of(machine().bios_suffix(saved), runs_ntsc()),
			util::string_format("it was saved on the BIOS %s, and the BIOS is %s", was->hashdata, now->hashdata), STATERR_INVALID_HEADER,
			"it was saved on the BIOS %s (%s) and the BIOS is %s (%s)", was->name, was->hashdata, now->name, now->hashdata);
}

std::uint8_t cdi_state::bios_of_state(const save_manager::incoming_state &state) const
{
	const std::uint8_t saved = state.saved_bios();
	return (saved && cdi_bios_row(*this, saved)) ? saved : machine().running_bios();
}

bool cdi_state::runs_ntsc() const
{
	return m_maincpu.found() && m_maincpu->unscaled_clock() == NTSC_CPU_CLOCK;
}

std::string cdi_state::auto_slot_name() const
{
	return auto_slot_of(machine().bios_suffix(machine().running_bios()), runs_ntsc());
}

// Older builds kept one auto slot for every BIOS; the oldest one slot for
// both standards too.
std::string cdi_state::earlier_auto_slot_name() const
{
	if (!machine().bios_suffix(machine().running_bios()).empty())
		return auto_slot_of(std::string(), runs_ntsc());
	return runs_ntsc() ? auto_slot_of(std::string(), false) : std::string();
}

std::string cdi_state::nvram_suffix() const
{
	return standard_suffix(runs_ntsc());
}

void cdi_state::machine_reset()
{
	// the processor fetches its reset vectors from display RAM
	const auto *const rom = reinterpret_cast<const std::uint8_t *>(&m_main_rom[0]);
	auto *const plane0 = reinterpret_cast<std::uint8_t *>(&m_plane_ram[0][0]);
	std::memcpy(plane0, rom, 8);
}

//-------------------------------------------------
//  front panel
//-------------------------------------------------

std::uint32_t cdi_state::screen_update_cdimono1_lcd(screen_device &, bitmap_rgb32 &bitmap, const rectangle &)
{
	if (!m_slave_hle)
		return 0;
	const std::uint8_t *const lcd = m_slave_hle->lcd_state();
	for (int k = 0; k < 8; k++)
	{
		const std::uint16_t segments = std::uint16_t(lcd[2 * k] << 8 | lcd[2 * k + 1]);
		const int left = 168 - 24 * k;
		for (int y = 0; y < 22; y++)
		{
			std::uint32_t *const row = &bitmap.pix(y, left);
			for (int c = 0; c < 20; c++)
				row[c] = (segments & s_lcd_font.rows[y][c]) ? 0xffffffff : 0xff000000;
		}
	}
	return 0;
}

//-------------------------------------------------
//  address maps
//-------------------------------------------------

void cdi_state::cdimono1_mem(address_map &map)
{
	map(0x000000, 0xffffff).rw(&cdi_state::bus_error_r, "cdi_state::bus_error_r", &cdi_state::bus_error_w, "cdi_state::bus_error_w");
	map(0x000000, 0x07ffff).rw(&cdi_state::plane_r<0>, "cdi_state::plane_r<0>", &cdi_state::plane_w<0>, "cdi_state::plane_w<0>").share("plane0");
	map(0x200000, 0x27ffff).rw(&cdi_state::plane_r<1>, "cdi_state::plane_r<1>", &cdi_state::plane_w<1>, "cdi_state::plane_w<1>").share("plane1");
	map(0x300000, 0x303bff).rw("cdic", &cdicdic_device::ram_r, "cdicdic_device::ram_r", &cdicdic_device::ram_w, "cdicdic_device::ram_w");
	map(0x303c00, 0x303fff).rw("cdic", &cdicdic_device::regs_r, "cdicdic_device::regs_r", &cdicdic_device::regs_w, "cdicdic_device::regs_w");
	map(0x310000, 0x317fff).rw("slave_hle", &cdislave_hle_device::slave_r, "cdislave_hle_device::slave_r",
			&cdislave_hle_device::slave_w, "cdislave_hle_device::slave_w");
	map(0x318000, 0x31ffff).noprw();
	map(0x320000, 0x323fff).rw("mk48t08", &timekeeper_device::read, "timekeeper_device::read",
			&timekeeper_device::write, "timekeeper_device::write").umask16(0xff00);
	map(0x400000, 0x47ffff).r(&cdi_state::main_rom_r, "cdi_state::main_rom_r");
	map(0x4fffe0, 0x4fffff).m(m_mcd212, &mcd212_device::map, "mcd212_device::map");
	map(0x500000, 0x57ffff).ram();
	map(0xd00000, 0xdfffff).ram();
	map(0xe00000, 0xe7ffff).rw(&cdi_state::dvc_r, "cdi_state::dvc_r", &cdi_state::dvc_w, "cdi_state::dvc_w");
	map(0xe80000, 0xefffff).ram();
}

void cdi_state::cdimono1_dvc_mem(address_map &map)
{
	cdimono1_mem(map);
	map(0xe00000, 0xe3ffff).rw("dvc", &cdidvc_device::regs_r, "cdidvc_device::regs_r", &cdidvc_device::regs_w, "cdidvc_device::regs_w");
	map(0xe40000, 0xe7ffff).r(&cdi_state::dvc_rom_r, "cdi_state::dvc_rom_r");
	map(0xe80000, 0xefffff).rw(&cdi_state::dvc_mpeg_ram_r, "cdi_state::dvc_mpeg_ram_r", &cdi_state::dvc_mpeg_ram_w, "cdi_state::dvc_mpeg_ram_w");
}

void cdi_state::cdimono2_mem(address_map &map)
{
	map(0x000000, 0x07ffff).ram().share("plane0");
	map(0x200000, 0x27ffff).ram().share("plane1");
	map(0x320000, 0x323fff).rw("mk48t08", &timekeeper_device::read, "timekeeper_device::read",
			&timekeeper_device::write, "timekeeper_device::write").umask16(0xff00);
	map(0x400000, 0x47ffff).r(&cdi_state::main_rom_r, "cdi_state::main_rom_r");
	map(0x4fffe0, 0x4fffff).m(m_mcd212, &mcd212_device::map, "mcd212_device::map");
}

void cdi_state::cdi910_mem(address_map &map)
{
	map(0x000000, 0x07ffff).ram().share("plane0");
	map(0x180000, 0x1fffff).rom().region("maincpu", 0);
	map(0x200000, 0x27ffff).ram().share("plane1");
	map(0x320000, 0x323fff).rw("mk48t08", &timekeeper_device::read, "timekeeper_device::read",
			&timekeeper_device::write, "timekeeper_device::write").umask16(0xff00);
	map(0x4fffe0, 0x4fffff).m(m_mcd212, &mcd212_device::map, "mcd212_device::map");
	map(0x500000, 0xffffff).noprw();
}

//-------------------------------------------------
//  configurations
//-------------------------------------------------

namespace {

void add_main_screen(machine_config &config, std::uint32_t pixel_clock, std::uint16_t lines, std::uint16_t first_line,
		attoseconds_t frame)
{
	screen_device &screen = *config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
	screen.set_raw_timing(pixel_clock, 960, 0, 768, lines, first_line, lines);
	screen.set_refresh_period(frame);
	screen.set_vblank_time(HZ_TO_ATTOSECONDS(pixel_clock) * 960 * first_line);
	screen.set_video_attributes(video_attr_update_scanline);
	screen.set_screen_update(":mcd212", &mcd212_device::screen_update, "mcd212_device::screen_update");
	screen.set_scanline_callback().set(":mcd212", &mcd212_device::scanline_update, "mcd212_device::scanline_update");
}

void add_lcd(machine_config &config, attoseconds_t refresh)
{
	screen_device &lcd = *config.device_add("lcd", SCREEN, SCREEN_TYPE_RASTER);
	lcd.set_refresh_period(refresh);
	lcd.set_vblank_time(0);
	lcd.set_screen_size(192, 22);
	lcd.set_visible_area_config(0, 191, 0, 21);
	lcd.set_screen_update(":", &cdi_state::screen_update_cdimono1_lcd, "cdi_state::screen_update_cdimono1_lcd");
}

void add_sound_and_clock(machine_config &config)
{
	config.device_add("lspeaker", SPEAKER, 0)->front_left();
	config.device_add("rspeaker", SPEAKER, 0)->front_right();
	config.device_add("dac1", DMADAC, 0)->add_route(device_sound_interface::ALL_OUTPUTS, ":lspeaker", 1.0);
	config.device_add("dac2", DMADAC, 0)->add_route(device_sound_interface::ALL_OUTPUTS, ":rspeaker", 1.0);
	config.device_add("mk48t08", MK48T08, 0);
}

} // anonymous namespace


void cdi_state::cdimono1_base(machine_config &config, bool ntsc, scc68070_device *&cpu_out, mcd212_device *&mcd212_out)
{
	const std::uint32_t cpu_clock = ntsc ? NTSC_CPU_CLOCK : PAL_CPU_CLOCK;

	scc68070_device &cpu = *config.device_add("maincpu", SCC68070, cpu_clock);
	cpu.set_addrmap(0, address_map_constructor(&cdi_state::cdimono1_mem, "cdi_state::cdimono1_mem", this));
	cpu.iack4_callback().set(":", &cdi_state::iack4_r, "cdi_state::iack4_r");

	mcd212_device &mcd212 = *config.device_add("mcd212", MCD212, cpu_clock);
	mcd212.set_screen("screen");
	mcd212.int_callback().set(":maincpu", &scc68070_device::int1_w, "scc68070_device::int1_w");

	if (ntsc)
	{
		const std::uint32_t pixel_clock = cpu_clock / 2;
		const attoseconds_t frame = main_screen_refresh(true);
		add_main_screen(config, pixel_clock, 262, 22, frame);
		add_lcd(config, frame);
	}
	else
	{
		add_main_screen(config, PAL_PIXEL_CLOCK, 312, 32, main_screen_refresh(false));
		add_lcd(config, HZ_TO_ATTOSECONDS(50));
	}
	config.device_add("palette", PALETTE, 0)->set_entries(256);
	config.set_default_layout(layout_cdi);

	cdicdic_device &cdic = *config.device_add("cdic", CDI_CDIC, XTAL(45'158'400) / 2);
	cdic.set_clock2(19'353'600);
	cdic.intreq_callback().set(":", &cdi_state::cdic_intreq_w, "cdi_state::cdic_intreq_w");

	cdislave_hle_device &slave = *config.device_add("slave_hle", CDI_SLAVE_HLE, 0);
	slave.set_pal(!ntsc);
	slave.int_callback().set(":maincpu", &scc68070_device::in2_w, "scc68070_device::in2_w");
	slave.atten_callback().set(":cdic", &cdicdic_device::atten_w, "cdicdic_device::atten_w");

	add_sound_and_clock(config);
	cpu_out = &cpu;
	mcd212_out = &mcd212;
}

void cdi_state::cdimono1_dvc(machine_config &config, bool ntsc, scc68070_device &cpu, mcd212_device &mcd212)
{
	cpu.set_addrmap(0, address_map_constructor(&cdi_state::cdimono1_dvc_mem, "cdi_state::cdimono1_dvc_mem", this));

	cdidvc_device &dvc = *config.device_add("dvc", CDI_DVC, 0);
	dvc.set_pal(!ntsc);
	dvc.set_screen("screen");
	dvc.int_callback().set(":", &cdi_state::dvc_intreq_w, "cdi_state::dvc_intreq_w");
	dvc.add_route(0, ":lspeaker", 1.0);
	dvc.add_route(1, ":rspeaker", 1.0);

	mcd212.set_external_video_callback(":", &cdi_state::dvc_video_line, "cdi_state::dvc_video_line");
}

void cdi_state::cdimono1(machine_config &config)
{
	const char *const standard = config.options().value("cdi_video_standard");
	const bool ntsc = standard && !std::strcmp(standard, "ntsc");
	scc68070_device *cpu = nullptr;
	mcd212_device *mcd212 = nullptr;
	cdimono1_base(config, ntsc, cpu, mcd212);
	cdimono1_dvc(config, ntsc, *cpu, *mcd212);

	cdrom_image_device &cdrom = *config.device_add("cdrom", CDROM, 0);
	cdrom.set_interface_name("cdi_cdrom");
	cdrom.media_change_cb().set(":cdic", &cdicdic_device::media_changed, "cdicdic_device::media_changed");
	cdrom.media_change_cb().append(":slave_hle", &cdislave_hle_device::media_changed, "cdislave_hle_device::media_changed");

	software_list_device &list = *config.device_add("cd_list", SOFTWARE_LIST, 0);
	list.set_list_name("cdi");
	list.set_list_type(software_list_kind::own);
}

void cdi_state::cdimono2(machine_config &config)
{
	cdimono2_tree(config);
}

scc68070_device &cdi_state::cdimono2_tree(machine_config &config)
{
	scc68070_device &cpu = *config.device_add("maincpu", SCC68070, XTAL(30'000'000));
	cpu.set_addrmap(0, address_map_constructor(&cdi_state::cdimono2_mem, "cdi_state::cdimono2_mem", this));

	mcd212_device &mcd212 = *config.device_add("mcd212", MCD212, XTAL(30'000'000));
	mcd212.set_screen("screen");
	mcd212.int_callback().set(":maincpu", &scc68070_device::int1_w, "scc68070_device::int1_w");

	add_main_screen(config, PAL_PIXEL_CLOCK, 312, 32, main_screen_refresh(false));
	add_lcd(config, 16'666'666'666'666'666);
	config.device_add("palette", PALETTE, 0)->set_entries(256);
	config.set_default_layout(layout_cdi);

	config.device_add("servo", M68HC05C8, XTAL(4'000'000));
	config.device_add("slave", M68HC05C8, XTAL(4'000'000));

	config.device_add("cdrom", CDROM, 0)->set_interface_name("cdi_cdrom");

	software_list_device &list = *config.device_add("cd_list", SOFTWARE_LIST, 0);
	list.set_list_name("cdi");
	list.set_list_type(software_list_kind::own);
	list.set_filter("!DVC");

	add_sound_and_clock(config);
	return cpu;
}

void cdi_state::cdi910(machine_config &config)
{
	cdimono2_tree(config).set_addrmap(0, address_map_constructor(&cdi_state::cdi910_mem, "cdi_state::cdi910_mem", this));
}

void cdi_state::cdimono1_config(machine_config &config, device_t &owner) { static_cast<cdi_state &>(owner).cdimono1(config); }
void cdi_state::cdimono2_config(machine_config &config, device_t &owner) { static_cast<cdi_state &>(owner).cdimono2(config); }
void cdi_state::cdi910_config(machine_config &config, device_t &owner) { static_cast<cdi_state &>(owner).cdi910(config); }

//-------------------------------------------------
//  ROM sets and system records
//-------------------------------------------------

namespace {

constexpr tiny_rom_entry row(const char *name, const char *hash, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
{
	return tiny_rom_entry{ name, { hash }, offset, length, flags };
}
constexpr tiny_rom_entry region(const char *tag, std::uint32_t length, std::uint32_t flags = 0)
{
	return row(tag, nullptr, 0, length, ROMENTRYTYPE_REGION | flags);
}
constexpr tiny_rom_entry system_bios(std::uint32_t number, const char *name, const char *description)
{
	return row(name, description, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | (number << ROM_BIOSFLAGSSHIFT));
}
constexpr tiny_rom_entry load(const char *name, std::uint32_t length, const char *hash, std::uint32_t flags = 0)
{
	return row(name, hash, 0, length, ROMENTRYTYPE_ROM | flags);
}
constexpr std::uint32_t for_bios(std::uint32_t number) { return number << ROM_BIOSFLAGSSHIFT; }
// words stored with their two bytes swapped
constexpr std::uint32_t word_swap = (1U << ROM_GROUPSHIFT) | ROM_REVERSE;
constexpr std::uint32_t erase00 = ROMREGION_ERASE;
constexpr tiny_rom_entry end_row = row(nullptr, nullptr, 0, 0, ROMENTRYTYPE_END);

// the 68HC705C8A servo and slave controllers of the first boards
constexpr const char *servo_mono1 = "zx405037p__cdi_servo_2.1__b43t__llek9215.mc68hc705c8a_withtestrom.7201";
constexpr const char *slave_mono1 = "zx405042p__cdi_slave_2.0__b43t__zzmk9213.mc68hc705c8a_withtestrom.7206";

const tiny_rom_entry rom_cdimono1[] = {
	region("maincpu", 0x80000),
	system_bios(1, "mcdi200", "Magnavox CD-i 200"),
	load("cdi200.rom", 0x80000, "R40c4e6b9Sd961de803c89b3d1902d656ceb9ce7c02dccb40a", for_bios(1)),
	system_bios(2, "pcdi220", "Philips CD-i 220 F2"),
	load("cdi220b.rom", 0x80000, "R279683caS53360a1f21ddac952e95306ced64186a3fc0b93e", for_bios(2)),
	system_bios(3, "pcdi220_alt", "Philips CD-i 220?"),
	load("cdi220.rom", 0x80000, "R584c0af8", for_bios(3)),

	// these dumps are known to be bad
	region("servo", 0x2000),
	load(servo_mono1, 0x2000, "R7a3af407^"),
	region("slave", 0x2000),
	load(slave_mono1, 0x2000, "R688cda63^"),

	// the digital video cartridge's ROM
	region("dvc", 0x40000, erase00),
	load("vmpega.rom", 0x40000, "Rdb264e8b", ROM_OPTIONAL),
	end_row
};

const tiny_rom_entry rom_cdimono2[] = {
	region("maincpu", 0x80000),
	load("philips__cdi-220_ph3_r1.2__mb834200b-15__02f_aa__9402_z04.tc574200-le._1.7211", 0x80000, "R17d723e7", word_swap),
	region("servo", 0x2000),
	load("zc405351p__servo_cdi_4.1__0d67p__lluk9404.mc68hc705c8a.7490", 0x2000, "R2bc8e4e9"),
	region("slave", 0x2000),
	load("zc405352p__slave_cdi_4.1__0d67p__lltr9403.mc68hc705c8a.7206", 0x2000, "R5b19da07"),
	end_row
};

const tiny_rom_entry rom_cdi910[] = {
	region("maincpu", 0x80000),
	system_bios(1, "cdi910", "CD-I 910-17P Mini-MMC"),
	load("philips__cd-i_2.1__mb834200b-15__26b_aa__9224_z01.tc574200.7211", 0x80000, "R4ae3bee3", word_swap | for_bios(1)),
	system_bios(2, "cdi910_alt", "alt"),
	load("cdi910.rom", 0x80000, "R2f3048d2", word_swap | for_bios(2)),
	region("servo", 0x2000),
	load(servo_mono1, 0x2000, "R7a3af407"),
	region("slave", 0x2000),
	load(slave_mono1, 0x2000, "R688cda63"),

	// no checksums are known for the PALs
	region("pals", 0x2000),
	load("ti_portugal_206xf__tibpal20l8-15cnt__m7205n.7205.bin", 0x144, ""),
	load("ti_portugal_774_206xf__tibpal16l8-10cn_m7204n.7204.bin", 0x104, ""),
	end_row
};

const tiny_rom_entry rom_cdi490a[] = {
	region("maincpu", 0x80000),
	system_bios(1, "cdi490", "CD-i 490"),
	load("cdi490a.rom", 0x80000, "Re2f200f6", word_swap | for_bios(1)),
	region("dvc", 0x40000, erase00),
	load("vmpega.rom", 0x40000, "Rdb264e8b"),
	region("impeg", 0x40000),
	load("impega.rom", 0x40000, "R84d6f6aa"),
	end_row
};

#define CDI_TYPE(Type, ShortName, FullName, Imperfect) \
	const emu::detail::device_type_impl<cdi_state> Type( \
			&emu::detail::create_driver<cdi_state>, typeid(cdi_state), ShortName, FullName, "src/systems/drivers/cdi", \
			device_feature::type(0), device_feature::type(Imperfect));

// graphics and sound are imperfect on the working system
CDI_TYPE(CDIMONO1, "cdimono1", "CD-i (Revu-Z) (PAL)", 0x14)
CDI_TYPE(CDIMONO2, "cdimono2", "CD-i (Revu-ZI) (NTSC)", 0)
CDI_TYPE(CDI910, "cdi910", "CD-i 910-17P Mini-MMC (PAL)", 0)
CDI_TYPE(CDI490A, "cdi490a", "CD-i 490", 0)

} // anonymous namespace

extern const game_driver driver_cdimono1;
extern const game_driver driver_cdimono2;
extern const game_driver driver_cdi910;
extern const game_driver driver_cdi490a;

// flags: 0x10 console; 0x80 save states; 0x40 not working
const game_driver driver_cdimono1 = {
	CDIMONO1, "0", "1991", "Philips", &cdi_state::cdimono1_config, nullptr, &driver_device::empty_init,
	rom_cdimono1, nullptr, nullptr, 0x90, "cdimono1"
};
const game_driver driver_cdimono2 = {
	CDIMONO2, "0", "1991", "Philips", &cdi_state::cdimono2_config, nullptr, &driver_device::empty_init,
	rom_cdimono2, nullptr, nullptr, 0x50, "cdimono2"
};
const game_driver driver_cdi910 = {
	CDI910, "0", "1991", "Philips", &cdi_state::cdi910_config, nullptr, &driver_device::empty_init,
	rom_cdi910, nullptr, nullptr, 0x50, "cdi910"
};
const game_driver driver_cdi490a = {
	CDI490A, "0", "1991", "Philips", &cdi_state::cdimono1_config, nullptr, &driver_device::empty_init,
	rom_cdi490a, nullptr, nullptr, 0x50, "cdi490a"
};
