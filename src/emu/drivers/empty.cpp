// The placeholder system: a black screen that opens the system selection
// menu; it runs when no system is chosen and after a system exits.
#include "emu/machine/driver_device.h"
#include "emu/machine/machine_config.h"
#include "emu/main.h"
#include "emu/media/romentry.h"
#include "emu/video/screen.h"

namespace {

class empty_state : public driver_device
{
public:
	empty_state(const machine_config &mconfig, device_type type, const char *tag) : driver_device(mconfig, type, tag) {}

	static void ___empty(machine_config &config, device_t &device)
	{
		static_cast<empty_state &>(device).configure(config);
	}

	std::vector<std::string> searchpath() const override { return {}; }

	std::uint32_t screen_update(screen_device &, bitmap_rgb32 &bitmap, const rectangle &cliprect)
	{
		// bitmap fills stay inside the bitmap's own clip as well
		bitmap.fill(0xff000000u, cliprect);
		return 0;
	}

protected:
	void machine_start() override { emulator_info::display_ui_chooser(machine()); }

private:
	void configure(machine_config &config)
	{
		screen_device &screen = *config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
		screen.set_screen_update(&empty_state::screen_update, "empty_state::screen_update");
		screen.set_screen_size(640, 480);
		screen.set_visible_area_config(0, 639, 0, 479);
		screen.set_refresh_period(33'333'333'333'333'333);
	}
};

const tiny_rom_entry rom____empty[] = {
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END }
};

const emu::detail::device_type_impl<empty_state> EMPTY_STATE(
		&emu::detail::create_driver<empty_state>, typeid(empty_state), "___empty", "No Driver Loaded", "src/emu/drivers/empty",
		empty_state::unemulated_features(), empty_state::imperfect_features());

} // anonymous namespace

extern const game_driver driver____empty;
const game_driver driver____empty = {
	EMPTY_STATE,
	"0",
	"2007",
	"VORN",
	&empty_state::___empty,
	nullptr,
	&driver_device::empty_init,
	rom____empty,
	nullptr,
	nullptr,
	machine_flags::NO_SOUND_HW | 0x08,
	"___empty"
};
