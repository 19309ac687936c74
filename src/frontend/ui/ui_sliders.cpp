// The UI manager's sliders: volume, mixer inputs, adjusters, overclocking,
// refresh rates and each screen's picture settings.
#include "frontend/ui/ui.h"

#include "emu/input/ioport.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "emu/sound/sound.h"
#include "emu/sound/sound_interface.h"
#include "emu/video/screen.h"
#include "frontend/ui/info.h"
#include "util/language.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Builds the slider menu and answers it. slider_init fills m_sliders with one record per setting,
// holding its range, default, step and callback, and returns menu items that point at those
// records. A callback is getter and setter in one: SLIDER_NOCHANGE reads, another value is applied
// first, then the text is filled if a string was given and the position returned. Positions are
// whole numbers, in thousandths for gains, clock scales, refresh offsets and picture settings. The
// callbacks keep references into the running machine, so the list must not be used once that
// machine is gone.
enum picture_setting { BRIGHTNESS, CONTRAST, GAMMA, XSCALE, XOFFSET, YSCALE, YOFFSET };

// Returns a reference into the caller's settings, so slider_picture can read and write any of the
// seven values by one path.
float &picture_field(render_container::user_settings &settings, int which)
{
	switch (which)
	{
	case BRIGHTNESS: return settings.m_brightness;
	case CONTRAST: return settings.m_contrast;
	case GAMMA: return settings.m_gamma;
	case XSCALE: return settings.m_xscale;
	case XOFFSET: return settings.m_xoffset;
	case YSCALE: return settings.m_yscale;
	// YOFFSET lands here too, so every path returns a valid reference.
	default: return settings.m_yoffset;
	}
}

// the refresh-rate slider's reach either side of the configured rate, in thousandths of a Hz
constexpr std::int32_t REFRESH_SLIDER_REACH = screen_device::REFRESH_REACH_HZ * 1000;

// A setting in thousandths, within what a position holds: a damaged
// configuration file can bring a stretch or a gain of 1e30, whose plain
// conversion would be undefined.
std::int32_t thousandths(float value)
{
	// Floor after adding a half rounds negatives properly as well: -0.25 gives -249.5, floored to
	// -250, where a plain cast would give -249.
	const float scaled = std::floor(value * 1000.0f + 0.5f);
	// NaN fails both comparisons below and would otherwise reach the cast.
	if (std::isnan(scaled))
		return 0;
	if (scaled <= -2147483648.0f)
		return std::numeric_limits<std::int32_t>::min();
	// A float cannot hold 2147483647, so the test is against 2^31, the first value that does not
	// fit; the next float below it converts without trouble.
	if (scaled >= 2147483648.0f)
		return std::numeric_limits<std::int32_t>::max();
	return std::int32_t(scaled);
}

} // anonymous namespace

// The record lives on the heap and m_sliders owns it, so the returned reference and the pointers
// in the menu items survive the growth of the list. They end when slider_init clears it.
template <typename Title>
slider_state &vorn_ui_manager::slider_alloc(Title &&title, std::int32_t minval, std::int32_t defval, std::int32_t maxval, std::int32_t incval,
		slider_state::update_function &&update)
{
	auto state = std::make_unique<slider_state>();
	state->minval = minval;
	state->defval = defval;
	state->maxval = maxval;
	state->incval = incval;
	state->update = std::move(update);
	state->description = std::forward<Title>(title);
	m_sliders.push_back(std::move(state));
	return *m_sliders.back();
}

std::vector<ui::menu_item> vorn_ui_manager::slider_init(running_machine &machine)
{
	m_sliders.clear();

	slider_alloc(std::string(util::lang_translate("Master Volume")), -32, 0, 0, 1,
			[this] (std::string *str, std::int32_t newval) { return slider_volume(str, newval); });

	if (machine.has_sound())
	{
		mixer_input info;
		// The callback captures the index and not `info`, which is overwritten on each turn;
		// slider_mixervol looks the input up again by that index.
		for (int item = 0; machine.sound().indexed_mixer_input(item, info); ++item)
			slider_alloc(util::string_format(util::lang_translate("%1$s Volume"), info.stream->input(info.inputnum).name()), 0, 1000, 2000, 20,
					[this, item] (std::string *str, std::int32_t newval) { return slider_mixervol(item, str, newval); });
	}

	// Capturing `field` by reference binds to the port's own field and not to the loop variable,
	// so the callback stays good after the loop as long as the ports do.
	for (auto &port : machine.ioport().ports())
		for (ioport_field &field : port.second->fields())
			if (field.type() == IPT_ADJUSTER)
				slider_alloc(field.name(), std::int32_t(field.minval()), std::int32_t(field.defvalue()), std::int32_t(field.maxval()), 1,
						[this, &field] (std::string *str, std::int32_t newval) { return slider_adjuster(field, str, newval); });

	// changing clocks and refresh rates is cheating
	const bool cheat = machine.options().bool_value("cheat");
	if (cheat)
	{
		// Clock scales run from 100 to 4000, that is 10% to 400%, in steps of 1%; 1000 is the
		// unscaled clock.
		for (device_t &device : device_enumerator(machine.root_device()))
			if (device.has_execute_interface())
				slider_alloc(util::string_format(util::lang_translate("Overclock CPU %1$s"), device.tag()), 100, 1000, 4000, 10,
						[this, &device] (std::string *str, std::int32_t newval) { return slider_overclock(device, str, newval); });
		// Devices that also execute code got their slider in the loop above and are skipped here,
		// or they would be listed twice. Those with a clock of 0 have nothing to scale.
		for (device_t &device : device_enumerator(machine.root_device()))
		{
			device_sound_interface *sound = nullptr;
			if (device.interface(sound) && !device.has_execute_interface() && device.unscaled_clock())
				slider_alloc(util::string_format(util::lang_translate("Overclock %1$s sound"), device.tag()), 100, 1000, 4000, 10,
						[this, &device] (std::string *str, std::int32_t newval) { return slider_overclock(device, str, newval); });
		}
	}

	for (screen_device &screen : screen_device_enumerator(machine.root_device()))
	{
		// initialize creates m_machine_info before it calls slider_init, so the descriptions are
		// there; without it every screen gets the same general name.
		const std::string desc = m_machine_info ? m_machine_info->get_screen_desc(screen) : std::string(util::lang_translate("Screen"));
		// Makes the callback for one setting: `which` is copied into it, while the screen is held
		// by reference.
		auto picture = [this, &screen] (int which) {
			return [this, &screen, which] (std::string *str, std::int32_t newval) { return slider_picture(screen, which, str, newval); };
		};
		if (cheat)
			slider_alloc(util::string_format(util::lang_translate("%1$s Refresh Rate"), desc), -REFRESH_SLIDER_REACH, 0, REFRESH_SLIDER_REACH, 1000,
					[this, &screen] (std::string *str, std::int32_t newval) { return slider_refresh(screen, str, newval); });
		slider_alloc(util::string_format(util::lang_translate("%1$s Brightness"), desc), 100, 1000, 2000, 10, picture(BRIGHTNESS));
		slider_alloc(util::string_format(util::lang_translate("%1$s Contrast"), desc), 100, 1000, 2000, 50, picture(CONTRAST));
		slider_alloc(util::string_format(util::lang_translate("%1$s Gamma"), desc), 100, 1000, 3000, 50, picture(GAMMA));
		// Stretch and position take their defaults from the screen itself, not from a fixed
		// number: an xscale of 1.0 gives 1000. A step of 2 is 0.002.
		slider_alloc(util::string_format(util::lang_translate("%1$s Horiz Stretch"), desc), 500, thousandths(screen.xscale()), 1500, 2, picture(XSCALE));
		slider_alloc(util::string_format(util::lang_translate("%1$s Horiz Position"), desc), -500, thousandths(screen.xoffset()), 500, 2, picture(XOFFSET));
		slider_alloc(util::string_format(util::lang_translate("%1$s Vert Stretch"), desc), 500, thousandths(screen.yscale()), 1500, 2, picture(YSCALE));
		slider_alloc(util::string_format(util::lang_translate("%1$s Vert Position"), desc), -500, thousandths(screen.yoffset()), 500, 2, picture(YOFFSET));
	}

	std::vector<ui::menu_item> items;
	// The items carry plain pointers and own nothing; m_sliders must keep the records for as long
	// as the items are in use.
	for (const auto &slider : m_sliders)
		items.push_back(ui::menu_item{ slider->description, std::string(), slider.get(), 0, ui::ITEM_TYPE_SLIDER });
	return items;
}

std::int32_t vorn_ui_manager::slider_volume(std::string *str, std::int32_t newval)
{
	// slider_init adds this slider even on a machine without sound, so the check has to be here.
	if (!machine().has_sound())
		return 0;
	if (newval != SLIDER_NOCHANGE)
		machine().sound().set_attenuation(float(newval));
	if (str)
		*str = util::string_format(util::lang_translate("%1$3ddB"), machine().sound().attenuation());
	return machine().sound().attenuation();
}

std::int32_t vorn_ui_manager::slider_mixervol(int item, std::string *str, std::int32_t newval)
{
	mixer_input info;
	if (!machine().has_sound() || !machine().sound().indexed_mixer_input(item, info))
		return 0;
	sound_stream_input &input = info.stream->input(info.inputnum);
	if (newval != SLIDER_NOCHANGE)
	{
		// a step just above the value would round back down to it
		const std::int32_t curval = thousandths(input.user_gain());
		// With the gain at 1000, a request for 1003 becomes 1007; the slider's own step to 1020
		// and any decrease pass unchanged.
		if (newval > curval && newval - curval <= 4)
			newval += 4;
		input.set_user_gain(float(newval) * 0.001f);
	}
	if (str)
		*str = util::string_format("%4.2f", input.user_gain());
	return thousandths(input.user_gain());
}

std::int32_t vorn_ui_manager::slider_adjuster(ioport_field &field, std::string *str, std::int32_t newval)
{
	// The current settings are fetched before the value is changed, so that writing the structure
	// back keeps its other members.
	ioport_field::user_settings settings;
	field.get_user_settings(settings);
	if (newval != SLIDER_NOCHANGE)
	{
		settings.value = port_value_t(newval);
		field.set_user_settings(settings);
	}
	if (str)
		*str = util::string_format(util::lang_translate("%1$d%%"), std::int32_t(settings.value));
	return std::int32_t(settings.value);
}

// Serves both the CPU and the sound sliders. A position of 1500 sets a scale of 1.5, is shown as
// 150% and comes back as 1500; rounding keeps a scale stored slightly low from reading one step
// down.
std::int32_t vorn_ui_manager::slider_overclock(device_t &device, std::string *str, std::int32_t newval)
{
	if (newval != SLIDER_NOCHANGE)
		device.set_clock_scale(double(float(newval) * 0.001f));
	if (str)
		*str = util::string_format(util::lang_translate("%1$3.0f%%"), std::floor(device.clock_scale() * 100.0 + 0.5));
	return std::int32_t(std::floor(device.clock_scale() * 1000.0 + 0.5));
}

// A rate that is not above 0, or a frame longer than a second, leaves the
// screen as it is: configure never sees a period of 0 or less. The position
// stays within the slider's range whatever rate the screen runs at.
std::int32_t vorn_ui_manager::slider_refresh(screen_device &screen, std::string *str, std::int32_t newval)
{
	// The slider measures from this configured period, while frame_attoseconds below gives the one
	// in use. 10^18 attoseconds make a second, so a period of 2 * 10^16 is 50 Hz.
	const attoseconds_t configured = screen.refresh_attoseconds();
	const double defrefresh = configured > 0 ? 1e18 / double(configured) : 0.0;
	if (newval != SLIDER_NOCHANGE && defrefresh > 0.0)
	{
		const attoseconds_t period = screen.moved_refresh_period(newval);
		if (period > 0)
			screen.configure(screen.width(), screen.height(), screen.visible_area(), period);
	}
	// Read after configure, so the text and the position show the rate the screen really took.
	const attoseconds_t current = screen.frame_attoseconds();
	const double refresh = current > 0 ? 1e18 / double(current) : 0.0;
	if (str)
		*str = util::string_format(util::lang_translate("%1$.3f\u00a0Hz"), refresh);
	if (defrefresh <= 0.0)
		return 0;
	// At 61 Hz on a screen configured for 60 the position is 1000. The clamp is done in double,
	// before the conversion, since a value too large for the integer would make that undefined.
	const double position = std::floor((refresh - defrefresh) * 1000.0 + 0.5);
	return std::int32_t(std::clamp(position, double(-REFRESH_SLIDER_REACH), double(REFRESH_SLIDER_REACH)));
}

std::int32_t vorn_ui_manager::slider_picture(screen_device &screen, int which, std::string *str, std::int32_t newval)
{
	render_container *const container = machine().render().screen_container(screen);
	if (!container)
		return 0;
	render_container::user_settings settings = container->get_user_settings();
	// `value` refers into the local copy, so assigning to it changes nothing on screen until
	// set_user_settings hands the whole copy back.
	float &value = picture_field(settings, which);
	if (newval != SLIDER_NOCHANGE)
	{
		value = float(newval) * 0.001f;
		container->set_user_settings(settings);
	}
	if (str)
		*str = util::string_format(util::lang_translate("%1$.3f"), value);
	return thousandths(value);
}
