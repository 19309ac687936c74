// The UI manager's life, its handler, the start-up text and pop-ups, the
// frame pass, and the text and box drawing.
#include "frontend/ui/ui.h"

#include "emu/input/uiinput.h"
#include "emu/machine/config.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "emu/render/container.h"
#include "emu/render/font.h"
#include "emu/render/manager.h"
#include "emu/render/target.h"
#include "emu/render/texture.h"
#include "emu/sound/sound.h"
#include "emu/video/video.h"
#include "frontend/cheat.h"
#include "frontend/ui/drawing.h"
#include "frontend/ui/info.h"
#include "frontend/ui/ingame/viewgfx.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/vorn.h"
#include "host/services/osdcore.h"

#include <algorithm>
#include <cmath>

namespace {

using ui::BLEND_ALPHA;
// Runs the interface around one replaceable handler: init() installs the start-up handler,
// show_menu() the menu one, and a handler that returns HANDLER_CANCEL gives way to the in-game
// one. Each frame, update_and_render() empties the container and adds the layers from back to
// front, with the handler's output between the dimming and the pop-up. Text goes through a
// text_layout scaled by get_line_height(), which rests on the lazily loaded font and the font_rows
// option. exit() releases what belongs to one machine run, and the destructor copes with either
// having run or not.
constexpr float UI_LINE_WIDTH = 0.002f;

// The arrow: an orange pointer to the upper left, its tip on the top-left
// pixel, edges shaded by how much of each pixel the outline covers.
struct mouse_arrow
{
	std::uint32_t pixels[32 * 32];

	mouse_arrow() noexcept : pixels{}
	{
		static constexpr float px[] = { 0.0f, 0.0f, 6.0f, 10.5f, 14.5f, 10.5f, 17.5f };
		static constexpr float py[] = { 0.0f, 23.0f, 17.5f, 27.0f, 25.0f, 16.0f, 16.0f };
		constexpr int n = 7;
		auto inside = [] (float x, float y) {
			bool in = false;
			for (int i = 0, j = n - 1; i < n; j = i++)
				if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
					in = !in;
			return in;
		};
		for (int y = 0; y < 32; y++)
			for (int x = 0; x < 32; x++)
			{
				// Counts hits among 16 sample points, four by four, spread evenly over the pixel.
				int covered = 0;
				for (int sy = 0; sy < 4; sy++)
					for (int sx = 0; sx < 4; sx++)
						covered += inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f) ? 1 : 0;
				// the tip pixel is the hot spot and is always drawn
				if (x == 0 && y == 0)
					covered = 16;
				// Full cover gives 16 * 16 = 256, which has to be cut to 255 to fit the alpha
				// byte; half cover gives 128.
				const std::uint32_t alpha = std::min(255, covered * 16);
				pixels[y * 32 + x] = alpha ? ((alpha << 24) | 0x00ff8000U) : 0x00ffffffU;
			}
	}
};

const mouse_arrow s_mouse_bitmap;

} // anonymous namespace

// Static, so the texts and the slider list are shared by all managers and outlast any one of them.
std::string vorn_ui_manager::messagebox_text;
std::string vorn_ui_manager::messagebox_poptext;
std::vector<ui::menu_item> vorn_ui_manager::slider_list;

// Copies the colours out of the options, so a changed option shows only after another call.
void ui_colors::refresh(const ui_options &options)
{
	m_border = options.rgb_value("ui_border_color");
	m_background = options.rgb_value("ui_bg_color");
	m_gfxviewer_bg = options.rgb_value("ui_gfxviewer_color");
	m_unavailable = options.rgb_value("ui_unavail_color");
	m_text = options.rgb_value("ui_text_color");
	m_text_bg = options.rgb_value("ui_text_bg_color");
	m_subitem = options.rgb_value("ui_subitem_color");
	m_clone = options.rgb_value("ui_clone_color");
	m_selected = options.rgb_value("ui_selected_color");
	m_selected_bg = options.rgb_value("ui_selected_bg_color");
	m_mouseover = options.rgb_value("ui_mouseover_color");
	m_mouseover_bg = options.rgb_value("ui_mouseover_bg_color");
	m_mousedown = options.rgb_value("ui_mousedown_color");
	m_mousedown_bg = options.rgb_value("ui_mousedown_bg_color");
	m_dipsw = options.rgb_value("ui_dipsw_color");
	m_slider = options.rgb_value("ui_slider_color");
}

vorn_ui_manager::vorn_ui_manager(running_machine &machine) : ui_manager(machine)
{
	m_mouse_bitmap.allocate(32, 32);
}

vorn_ui_manager::~vorn_ui_manager()
{
	m_session_data.clear();
	// the menu items point at the records about to go
	slider_list.clear();
	m_sliders.clear();
	m_machine_info.reset();
	// exit() clears the pointer after freeing the texture, so it isn't freed twice; this covers a
	// manager whose exit() never ran.
	if (m_mouse_arrow_texture && machine().has_render())
		machine().render().texture_free(m_mouse_arrow_texture);
	m_font.reset();
}

void vorn_ui_manager::init()
{
	// Comes first because the system list, the colours and the font height below all read these
	// options.
	load_ui_options();
	cache_system_list_data(m_ui_options);
	ui_gfx_init(machine());
	m_ui_colors.refresh(m_ui_options);
	update_target_font_height();

	set_handler(ui_callback_type::GENERAL, [this] (render_container &container) { return handler_startup(container); });

	m_non_char_keys_down = std::make_unique<std::uint8_t[]>(5);
	// Systems with clickable artwork show the pointer at all times, not just over a menu.
	m_mouse_show = (machine().system().flags & machine_flags::CLICKABLE_ARTWORK) != 0;

	// Ties exit() to the end of the machine run, when the renderer needed to free the texture can
	// still be reached.
	machine().add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(&vorn_ui_manager::exit, this));
	machine().configuration().config_register("ui_warnings",
			configuration_manager::load_delegate(&vorn_ui_manager::config_load, this),
			configuration_manager::save_delegate(&vorn_ui_manager::config_save, this));

	for (int y = 0; y < 32; y++)
		std::copy_n(&s_mouse_bitmap.pixels[y * 32], 32, &m_mouse_bitmap.pix(y));
	if (!m_mouse_arrow_texture)
		m_mouse_arrow_texture = machine().render().texture_alloc();
	m_mouse_arrow_texture->set_bitmap(m_mouse_bitmap, m_mouse_bitmap.cliprect(), TEXFORMAT_ARGB32);
}

void vorn_ui_manager::exit()
{
	if (m_mouse_arrow_texture)
		machine().render().texture_free(m_mouse_arrow_texture);
	m_mouse_arrow_texture = nullptr;
	m_font.reset();
	// the menus go first: a selector and its audit workers still read what
	// other per-run objects hold (the system list a cache reset empties)
	const auto menus = m_session_data.find(typeid(ui::menu));
	if (menus != m_session_data.end())
	{
		// Takes the menus out of the map before destroying them, so their destructors run while
		// the map is whole and no longer lists them.
		std::shared_ptr<void> stack = std::move(menus->second);
		m_session_data.erase(menus);
		stack.reset();
	}
	m_session_data.clear();
}

void vorn_ui_manager::set_handler(ui_callback_type type, handler_callback &&callback)
{
	// The type is stored with the callback because is_menu_active() judges by it; the two must
	// change together.
	m_handler_callback = std::move(callback);
	m_handler_callback_type = type;
}

void vorn_ui_manager::show_menu()
{
	set_handler(ui_callback_type::MENU, ui::menu::get_ui_handler(*this));
}

bool vorn_ui_manager::is_menu_active() const
{
	return m_handler_callback_type == ui_callback_type::MENU || m_handler_callback_type == ui_callback_type::CUSTOM;
}

void vorn_ui_manager::menu_reset()
{
	ui::menu::get_global_state(*this).stack_reset();
}

void vorn_ui_manager::set_startup_text(const char *text, bool force)
{
	static osd_ticks_t lastupdatetime = 0;
	const osd_ticks_t curtime = osd_ticks();
	// The text is stored even when the redraw below is skipped, so the next frame drawn by the
	// start-up handler shows the latest one. A null text counts as empty.
	messagebox_text = text ? text : "";
	// Unforced calls redraw at most about four times a second, which keeps frequent progress
	// messages from slowing the start. Only a call that gets past this test restarts the interval.
	if (!force && (curtime - lastupdatetime) <= osd_ticks_per_second() / 4)
		return;
	lastupdatetime = curtime;
	if (machine().has_video())
		machine().video().frame_update(false);
}

void vorn_ui_manager::popup_time_string(int seconds, std::string message)
{
	messagebox_poptext = std::move(message);
	// Stores an end time in ticks: at 1000 ticks a second, 3 seconds from tick 5000 end at 8000. A
	// new pop-up replaces the text and time of the one showing.
	m_popup_text_end = std::uint64_t(std::int64_t(osd_ticks()) + std::int64_t(seconds) * std::int64_t(osd_ticks_per_second()));
}

std::uint32_t vorn_ui_manager::handler_startup(render_container &container)
{
	draw_text_box(container, messagebox_text, ui::text_layout::JUSTIFY_LEFT, 0.5f, 0.5f, m_ui_colors.background_color());
	return 0;
}

bool vorn_ui_manager::find_mouse_point(render_container &container, float &x, float &y)
{
	// Stays at -1 when no target is under the mouse; the coordinates are meant for use only when
	// the result is true.
	x = y = -1.0f;
	std::int32_t px = 0, py = 0;
	bool button = false;
	render_target *const target = machine().ui_input().find_mouse(&px, &py, &button);
	return target && target->map_point_container(px, py, container, x, y);
}

int vorn_ui_manager::ui_target_height() const
{
	// before the host layer makes its window there is no target to ask
	const render_target *const target = machine().render().ui_target();
	// The fallback also keeps get_line_height() from dividing by zero.
	return (target && target->height() > 0) ? target->height() : 480;
}

void vorn_ui_manager::cache_system_list_data(ui_options &options)
{
	// builds in the background; a second start does nothing
	ui::system_list::instance().cache_data(options);
}

float vorn_ui_manager::compressor_scale() const
{
	// 1 means no compression, so without sound the warning frame in update_and_render() isn't
	// drawn.
	return machine().has_sound() ? machine().sound().compressor_scale() : 1.0f;
}

void vorn_ui_manager::update_and_render(render_container &container)
{
	// Nothing carries over from the last frame, so whatever should stay visible is added again
	// each time.
	container.empty();

	const machine_phase phase = machine().phase();
	const emu_options &opts = machine().options();
	if (phase >= machine_phase::RESET && (m_single_step || machine().paused()))
	{
		// Black laid over the picture: a pause_brightness of 0.65 gives an alpha of 89. A value
		// well above 1 gives a negative alpha and no quad at all.
		int alpha = int((1.0f - opts.float_value("pause_brightness")) * 255.0f);
		// A special main menu hides the picture entirely.
		if (ui::menu::stack_has_special_main_menu(*this))
			alpha = 255;
		if (alpha >= 0)
		{
			alpha = std::min(alpha, 255);
			container.add_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(std::uint32_t(alpha) << 24), nullptr, BLEND_ALPHA);
		}
	}

	if (opts.int_value("speaker_report") != 0 && phase == machine_phase::RUNNING)
	{
		const float scale = compressor_scale();
		if (scale < 1.0f)
		{
			// The frame grows with the compression: a scale of 0.9 gives 0.04 + 0.05 = 0.09, and
			// from 0.625 downwards it stays at 0.2.
			const float w = std::min((1.0f - scale) * 0.4f, 0.15f) + 0.05f;
			const rgb_t red(0xc0ff0000U);
			container.add_quad(0.0f, 0.0f, 1.0f, w, red, nullptr, BLEND_ALPHA);
			container.add_quad(0.0f, 1.0f - w, 1.0f, 1.0f, red, nullptr, BLEND_ALPHA);
			// The side strips run only between the top and bottom ones; overlapping corners would
			// look darker, as the red is translucent.
			container.add_quad(0.0f, w, w, 1.0f - w, red, nullptr, BLEND_ALPHA);
			container.add_quad(1.0f - w, w, 1.0f, 1.0f - w, red, nullptr, BLEND_ALPHA);
		}
	}

	// the front end's cheat engine draws the texts of running cheats
	if (phase >= machine_phase::RESET)
		if (vorn_machine_manager *const manager = vorn_machine_manager::instance(); manager && manager->cheat())
			manager->cheat()->render_text(*this, container);

	m_handler_param = m_handler_callback ? m_handler_callback(container) : 0;

	// Comes after the handler so that the message lies over a menu. Once the time has passed, the
	// end is set to 0.
	if (osd_ticks() < m_popup_text_end)
		draw_text_box(container, messagebox_poptext, ui::text_layout::JUSTIFY_CENTER, 0.5f, 0.9f, m_ui_colors.background_color());
	else
		m_popup_text_end = 0;

	// The pointer is added last, on top of everything else. The ui_mouse option counts only while
	// a menu is active.
	if (m_mouse_show || (is_menu_active() && opts.bool_value("ui_mouse")))
	{
		float x = -1.0f, y = -1.0f;
		if (find_mouse_point(container, x, y))
		{
			const float size = float(double(get_line_height()) * 0.6);
			const float aspect = machine().render().ui_aspect(&container);
			container.add_quad(x, y, x + size * aspect, y + size, m_ui_colors.text_color(), m_mouse_arrow_texture, 0x1100);
		}
	}

	// The change waits until the end of the frame, so the test for the pointer above still sees
	// the type of the handler that was just drawn.
	if (m_handler_param == HANDLER_CANCEL)
		set_handler(ui_callback_type::GENERAL, [this] (render_container &c) { return handler_ingame(c); });
}

void vorn_ui_manager::show_fps_temp(double seconds)
{
	// Does nothing while the counter is switched on for good.
	if (!m_showfps)
		m_showfps_end = std::uint64_t(double(osd_ticks()) + seconds * double(osd_ticks_per_second()));
}

void vorn_ui_manager::set_show_fps(bool show)
{
	m_showfps = show;
	// Switching off also ends a temporary display that is still running.
	if (!show)
		m_showfps_end = 0;
}

bool vorn_ui_manager::show_fps_counter()
{
	const bool result = m_showfps || osd_ticks() < m_showfps_end;
	if (!result)
		m_showfps_end = 0;
	return result;
}

void vorn_ui_manager::draw_fps_counter(render_container &container)
{
	// The layout spans the full width and is right-justified, so emitting it at 0, 0 puts the text
	// in the upper right corner.
	ui::text_layout layout(create_layout(container, 1.0f, ui::text_layout::JUSTIFY_RIGHT, ui::text_layout::WRAP_WORD));
	layout.add_text(machine().video().speed_text(), ui::text_layout::char_style{ rgb_t(0xffffffffU), rgb_t(0xff000000U), 1.0f });
	layout.emit(container, 0.0f, 0.0f);
}

void vorn_ui_manager::toggle_cheat()
{
	if (vorn_machine_manager *const manager = vorn_machine_manager::instance(); manager && manager->cheat())
		manager->cheat()->set_enable(!manager->cheat()->enabled());
}

render_font *vorn_ui_manager::get_font()
{
	// Loaded on first use and kept. exit() drops the font, so a pointer from here must not be held
	// beyond it.
	if (!m_font)
		m_font = machine().render().font_alloc(machine().options().value("uifont"));
	return m_font.get();
}

void vorn_ui_manager::update_target_font_height()
{
	// The share of the screen height one row should take: 25 rows give 0.04. It is stored, so it
	// must be worked out again when font_rows changes.
	m_target_font_height = 1.0f / float(m_ui_options.int_value("font_rows"));
}

// Returns the height of a text line as a fraction of the target, fitted to the font so that its
// glyphs scale well. The result can therefore differ from m_target_font_height.
float vorn_ui_manager::get_line_height()
{
	const int raw_font_pixel_height = get_font()->pixel_height();
	const float target_pixel_height = float(ui_target_height());
	// The line height at which one font pixel covers one target pixel.
	const float one_to_one_line_height = float(raw_font_pixel_height) / target_pixel_height;
	float scale_factor = m_target_font_height / one_to_one_line_height;

	// A 30-pixel font on 1080 lines with 32 rows wants 33.75 pixels and gets 33. A 16-pixel font
	// with 30 rows wants 36, a factor of 2.25, and gets a factor of 2, or 32 pixels.
	if (raw_font_pixel_height > 23)
	{
		// a whole number of target pixels
		scale_factor = std::trunc(one_to_one_line_height * scale_factor * target_pixel_height) / (one_to_one_line_height * target_pixel_height);
	}
	else if (scale_factor > 1.0f)
	{
		// small fonts grow by whole multiples
		scale_factor = std::floor(scale_factor);
	}
	else if (one_to_one_line_height < 1.0f / 15.0f || raw_font_pixel_height < 12)
	{
		// A small font isn't shrunk when its natural line is already under a fifteenth of the
		// height, or when it has fewer than 12 pixels. Otherwise the fractional factor stands, so
		// that text still fits on a low target.
		scale_factor = 1.0f;
	}
	return scale_factor * one_to_one_line_height;
}

float vorn_ui_manager::get_char_width(char32_t ch)
{
	return get_font()->char_width(get_line_height(), machine().render().ui_aspect(), ch);
}

float vorn_ui_manager::get_string_width(std::string_view s, float text_size)
{
	return get_font()->utf8string_width(get_line_height() * text_size, machine().render().ui_aspect(), s);
}

float vorn_ui_manager::box_lr_border() const
{
	return m_target_font_height * 0.25f * machine().render().ui_aspect();
}

ui::text_layout vorn_ui_manager::create_layout(render_container &container, float width, ui::text_layout::text_justify justify, ui::text_layout::word_wrapping wrap)
{
	const float line_height = get_line_height();
	// The horizontal scale carries the aspect of this container, so characters keep their shape.
	// The layout refers to the manager's font and must not outlive it.
	return ui::text_layout(*get_font(), line_height * machine().render().ui_aspect(&container), line_height, width, justify, wrap);
}

void vorn_ui_manager::draw_text(render_container &container, std::string_view buf, float x, float y)
{
	// The width is what remains to the right of x, so the text wraps at the container's edge.
	ui::text_layout layout(create_layout(container, 1.0f - x, ui::text_layout::JUSTIFY_LEFT, ui::text_layout::WRAP_WORD));
	layout.add_text(buf, layout.justify(), ui::text_layout::char_style{ m_ui_colors.text_color(), rgb_t(0U), 1.0f });
	layout.emit(container, x, y);
}

void vorn_ui_manager::draw_text_full(render_container &container, std::string_view origs, float x, float y, float origwrapwidth,
		ui::text_layout::text_justify justify, ui::text_layout::word_wrapping wrap, draw_mode draw,
		rgb_t fgcolor, rgb_t bgcolor, float *totalwidth, float *totalheight, float text_size)
{
	ui::text_layout layout(create_layout(container, origwrapwidth, justify, wrap));
	layout.add_text(origs, layout.justify(), ui::text_layout::char_style{ fgcolor, (draw == OPAQUE_) ? bgcolor : rgb_t(0U), text_size });
	// NONE lays the text out without drawing it, which lets a caller measure with the same
	// wrapping as a later draw. Either result pointer may be null.
	if (draw != NONE)
		layout.emit(container, x, y);
	if (totalwidth)
		*totalwidth = layout.actual_width();
	if (totalheight)
		*totalheight = layout.actual_height();
}

void vorn_ui_manager::draw_text_box(render_container &container, std::string_view text, ui::text_layout::text_justify justify,
		float xpos, float ypos, rgb_t backcolor)
{
	// Leaves room for the padding on both sides, so a full-width text still fits with its box.
	const float lr = m_target_font_height * 0.25f * machine().render().ui_aspect(&container);
	ui::text_layout layout(create_layout(container, 1.0f - 2.0f * lr, justify, ui::text_layout::WRAP_WORD));
	layout.add_text(text, layout.justify(), ui::text_layout::char_style{ rgb_t(0xffffffffU), rgb_t(0U), 1.0f });
	draw_text_box(container, layout, xpos, ypos, backcolor);
}

void vorn_ui_manager::draw_text_box(render_container &container, ui::text_layout &layout, float xpos, float ypos, rgb_t backcolor)
{
	const float hpad = m_target_font_height * 0.25f * machine().render().ui_aspect(&container);
	const float vpad = m_target_font_height * 0.25f;
	const float width = layout.actual_width();
	const float height = layout.actual_height();
	// The box is placed by the visible text, not by the layout, which can be wider. A centred text
	// 0.4 wide in a layout of width 1 has a left edge of 0.3; in a box at x = 0.3 it is emitted at
	// 0.
	const float left = layout.actual_left();

	float x = xpos - width * 0.5f;
	// Centres the box on the given point, then pushes it back inside the container.
	x = (x < hpad) ? hpad : std::min(x, 1.0f - width - hpad);
	float y = ypos - height * 0.5f;
	// A text too tall for the container is held at the top, so its first lines stay visible and
	// the end runs off. Otherwise, at a ypos of 0.9, a height of 0.3 and a padding of 0.01, y goes
	// from 0.75 to 0.69.
	y = (y < vpad) ? vpad : std::min(y, 1.0f - height - vpad);

	draw_outlined_box(container, x - hpad, y - vpad, x + width + hpad, y + height + vpad, backcolor);
	layout.emit(container, x - left, y);
}

void vorn_ui_manager::draw_message_window(render_container &container, std::string_view text)
{
	draw_text_box(container, text, ui::text_layout::JUSTIFY_LEFT, 0.5f, 0.5f, m_ui_colors.background_color());
}

void vorn_ui_manager::draw_outlined_box(render_container &container, float x0, float y0, float x1, float y1, rgb_t backcolor)
{
	draw_outlined_box(container, x0, y0, x1, y1, m_ui_colors.border_color(), backcolor);
}

void vorn_ui_manager::draw_outlined_box(render_container &container, float x0, float y0, float x1, float y1, rgb_t fgcolor, rgb_t bgcolor)
{
	// The fill goes in before the outline, which would otherwise be covered along its inner half.
	container.add_quad(x0, y0, x1, y1, bgcolor, nullptr, BLEND_ALPHA);
	draw_outline(container, x0, y0, x1, y1, fgcolor);
}

void vorn_ui_manager::draw_outline(render_container &container, float x0, float y0, float x1, float y1, rgb_t color)
{
	// Walks round the corners, each line starting where the last one ended.
	container.add_line(x0, y0, x1, y0, UI_LINE_WIDTH, color, BLEND_ALPHA);
	container.add_line(x1, y0, x1, y1, UI_LINE_WIDTH, color, BLEND_ALPHA);
	container.add_line(x1, y1, x0, y1, UI_LINE_WIDTH, color, BLEND_ALPHA);
	container.add_line(x0, y1, x0, y0, UI_LINE_WIDTH, color, BLEND_ALPHA);
}

void vorn_ui_manager::draw_textured_box(render_container &container, float x0, float y0, float x1, float y1, rgb_t backcolor,
		rgb_t linecolor, render_texture *texture, std::uint32_t flags)
{
	// Texture and flags apply to the fill alone; the outline is blended in its own colour.
	container.add_quad(x0, y0, x1, y1, backcolor, texture, flags);
	draw_outline(container, x0, y0, x1, y1, linecolor);
}
