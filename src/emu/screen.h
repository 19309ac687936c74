// Screens as the device model and the drivers configure them.
#ifndef KIRO_EMU_SCREEN_H
#define KIRO_EMU_SCREEN_H

#include "emu/attotime.h"
#include "emu/device.h"
#include "emu/device_delegate.h"
#include "emu/render.h"
#include "util/bitmap.h"
#include "util/delegate.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Holds how one screen is configured and passes vertical blank notices on to registered listeners.
// Drivers set the device up through setters that return the device itself, so calls can be
// chained, and other code reads the values back through plain getters. The draw callback is bound
// during configuration but resolved at device start, so it should not be called before then. The
// SCREEN type object and the constructor refer to each other, which fixes the order of the
// definitions below the class.
class device_palette_interface;
class screen_device;

enum screen_type_enum
{
	SCREEN_TYPE_INVALID = 0,
	SCREEN_TYPE_RASTER,
	SCREEN_TYPE_VECTOR,
	SCREEN_TYPE_LCD,
	SCREEN_TYPE_SVG
};

using vblank_state_delegate = delegate<void (screen_device &, bool)>;
using screen_update_rgb32_delegate = emu::device_delegate<std::uint32_t (screen_device &, bitmap_rgb32 &, const rectangle &)>;

class screen_device : public device_t
{
public:
	screen_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	// Runs the general constructor with a clock of zero, then stores the type, so a driver can
	// name the screen type directly.
	screen_device(const machine_config &mconfig, const char *tag, device_t *owner, screen_type_enum type) :
		screen_device(mconfig, tag, owner, std::uint32_t(0))
	{
		set_type(type);
	}

	screen_device &set_type(screen_type_enum type) noexcept { m_type = type; return *this; }
	template <typename... Params> screen_device &set_screen_update(Params &&... args)
	{
		m_screen_update_rgb32.set(std::forward<Params>(args)...);
		return *this;
	}
	screen_device &set_size(std::uint16_t width, std::uint16_t height) noexcept { m_width = width; m_height = height; return *this; }
	screen_device &set_visarea(std::int16_t minx, std::int16_t maxx, std::int16_t miny, std::int16_t maxy) noexcept
	{
		m_visarea.set(minx, maxx, miny, maxy);
		return *this;
	}
	// Takes the length of one frame in attoseconds, not a frequency: 60 Hz is roughly
	// 16,666,666,666,666,667.
	screen_device &set_refresh(attoseconds_t rate) noexcept { m_refresh = rate; return *this; }
	// Only the address is kept, so the palette must outlive its use through this screen.
	screen_device &set_palette(device_palette_interface &palette) noexcept { m_palette = &palette; return *this; }

	screen_type_enum screen_type() const noexcept { return m_type; }
	int width() const noexcept { return m_width; }
	int height() const noexcept { return m_height; }
	const rectangle &visible_area() const noexcept { return m_visarea; }
	attoseconds_t refresh_attoseconds() const noexcept { return m_refresh; }
	screen_update_rgb32_delegate &screen_update_rgb32() noexcept { return m_screen_update_rgb32; }
	device_palette_interface *palette() const noexcept { return m_palette; }

	// A delegate equal to one already in the list is dropped, so registering twice still gives one
	// call per blank.
	void register_vblank_callback(vblank_state_delegate vblank_callback)
	{
		if (std::find(m_callback_list.begin(), m_callback_list.end(), vblank_callback) == m_callback_list.end())
			m_callback_list.push_back(std::move(vblank_callback));
	}
	// Listeners run in the order they registered, each receiving this screen and true.
	void vblank_begin()
	{
		for (vblank_state_delegate &cb : m_callback_list)
			cb(*this, true);
	}
	const std::vector<vblank_state_delegate> &vblank_callbacks() const noexcept { return m_callback_list; }

	// what is drawn over this screen in a frame
	render_container &container() noexcept { return m_container; }

protected:
	void device_start() override { m_screen_update_rgb32.resolve(); }

private:
	screen_type_enum m_type = SCREEN_TYPE_INVALID;
	screen_update_rgb32_delegate m_screen_update_rgb32;
	std::uint16_t m_width = 0;
	std::uint16_t m_height = 0;
	// Both maximums start below their minimums, so no visible area is set until set_visarea runs.
	rectangle m_visarea{ 0, -1, 0, -1 };
	attoseconds_t m_refresh = 0;
	device_palette_interface *m_palette = nullptr;
	std::vector<vblank_state_delegate> m_callback_list;
	render_container m_container;
};

// Must follow the class, because typeid and the feature functions need the complete type.
inline const emu::detail::device_type_impl<screen_device> SCREEN(
		&emu::detail::create_device<screen_device>, typeid(screen_device), "screen", "Video Screen", "src/emu/screen",
		screen_device::unemulated_features(), screen_device::imperfect_features());

// Defined after SCREEN because it passes that object to the device base; inline because the header
// may be included in several sources.
inline screen_device::screen_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, SCREEN, tag, owner, clock),
	m_screen_update_rgb32(*this)
{
}

#endif // KIRO_EMU_SCREEN_H
