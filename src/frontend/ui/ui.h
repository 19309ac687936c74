// The on-screen user interface of a running machine: one handler per frame
// over the picture, pop-ups, the start-up text, pause dimming, the speaker
// report and the mouse arrow, with the text and box drawing every menu uses
// and the settings kept in "ui.ini", the main ini and "ui_warnings".
#ifndef KIRO_FRONTEND_UI_UI_H
#define KIRO_FRONTEND_UI_UI_H

#include "emu/input/ioport.h"
#include "emu/uimain.h"
#include "frontend/ui/menuitem.h"
#include "frontend/ui/slider.h"
#include "frontend/ui/text.h"
#include "frontend/ui_options.h"
#include "util/picture/bitmap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

class device_t;
class ioport_field;
class render_container;
class screen_device;
namespace ui { class machine_info; }
class render_font;
class render_texture;
enum class config_type : int;
enum class config_level : int;
namespace util::xml { class data_node; }

enum class ui_callback_type : int { GENERAL = 0, MODAL = 1, MENU = 2, CUSTOM = 3 };

class ui_colors
{
public:
	void refresh(const ui_options &options);

	rgb_t border_color() const noexcept { return m_border; }
	rgb_t background_color() const noexcept { return m_background; }
	rgb_t gfxviewer_bg_color() const noexcept { return m_gfxviewer_bg; }
	rgb_t unavailable_color() const noexcept { return m_unavailable; }
	rgb_t text_color() const noexcept { return m_text; }
	rgb_t text_bg_color() const noexcept { return m_text_bg; }
	rgb_t subitem_color() const noexcept { return m_subitem; }
	rgb_t clone_color() const noexcept { return m_clone; }
	rgb_t selected_color() const noexcept { return m_selected; }
	rgb_t selected_bg_color() const noexcept { return m_selected_bg; }
	rgb_t mouseover_color() const noexcept { return m_mouseover; }
	rgb_t mouseover_bg_color() const noexcept { return m_mouseover_bg; }
	rgb_t mousedown_color() const noexcept { return m_mousedown; }
	rgb_t mousedown_bg_color() const noexcept { return m_mousedown_bg; }
	rgb_t dipsw_color() const noexcept { return m_dipsw; }
	rgb_t slider_color() const noexcept { return m_slider; }

private:
	rgb_t m_border, m_background, m_gfxviewer_bg, m_unavailable, m_text, m_text_bg, m_subitem, m_clone;
	rgb_t m_selected, m_selected_bg, m_mouseover, m_mouseover_bg, m_mousedown, m_mousedown_bg, m_dipsw, m_slider;
};

class vorn_ui_manager : public ui_manager
{
public:
	using handler_callback = std::function<std::uint32_t (render_container &)>;
	enum draw_mode { NONE = 0, NORMAL = 1, OPAQUE_ = 2 };
	static constexpr std::uint32_t HANDLER_CANCEL = 0xFFFFFFFFU;

	explicit vorn_ui_manager(running_machine &machine);
	~vorn_ui_manager() override;

	void init();
	void exit();
	// per-machine set-up once its devices run: the throttle state from the
	// options, and the mute that goes with running unthrottled
	void initialize(running_machine &machine) override;
	bool unthrottle_mute() const noexcept { return m_unthrottle_mute; }
	// the start-up steps once the machine's devices run: each draws a frame
	// and leaves the in-game handler in place
	void display_startup_screens(bool first_time) override;

	// what the interface knows of the running machine
	const ui::machine_info &machine_info() const noexcept { return *m_machine_info; }
	bool has_machine_info() const noexcept { return bool(m_machine_info); }
	bool has_warnings() const noexcept { return m_has_warnings; }
	// the sliders of the last start, as slider menu items
	static std::vector<ui::menu_item> *get_slider_list() noexcept { return &slider_list; }
	const std::vector<std::unique_ptr<slider_state>> &sliders() const noexcept { return m_sliders; }

	// the handler
	void set_handler(ui_callback_type type, handler_callback &&callback);
	ui_callback_type handler_type() const noexcept { return m_handler_callback_type; }
	std::uint32_t handler_result() const noexcept { return m_handler_param; }
	void show_menu();
	bool is_menu_active() const override;
	void menu_reset() override;

	// texts over the picture
	void set_startup_text(const char *text, bool force) override;
	void popup_time_string(int seconds, std::string message) override;
	std::uint64_t popup_end_time() const noexcept { return m_popup_text_end; }
	static const std::string &startup_text() noexcept { return messagebox_text; }
	static const std::string &popup_text() noexcept { return messagebox_poptext; }

	void update_and_render(render_container &container);

	// the speed counter, shown for good or until a time
	void show_fps_temp(double seconds);
	void set_show_fps(bool show);
	bool show_fps() const noexcept { return m_showfps || m_showfps_end != 0; }
	bool show_fps_counter();
	void draw_fps_counter(render_container &container);
	// the front end's cheats on or off
	static void toggle_cheat();

	// in-game actions the hotkeys and menus share
	void increase_frameskip();
	void decrease_frameskip();
	bool can_paste();
	void start_save_state();
	void start_load_state();
	void request_quit();
	std::string get_general_input_setting(ioport_type type, int player, input_seq_type seqtype);
	void image_handler_ingame();
	void process_natural_keyboard();

	// a per-run object keyed by its owner's type, made on first use
	template <typename Owner, typename Data, typename... Params>
	Data &get_session_data(Params &&... args)
	{
		auto found = m_session_data.find(typeid(Owner));
		if (found == m_session_data.end())
			found = m_session_data.emplace(typeid(Owner), std::make_shared<Data>(std::forward<Params>(args)...)).first;
		return *static_cast<Data *>(found->second.get());
	}

	// accessors
	ui_options &options() noexcept { return m_ui_options; }
	const ui_colors &colors() const noexcept { return m_ui_colors; }
	ui_colors &colors() noexcept { return m_ui_colors; }
	float target_font_height() const noexcept { return m_target_font_height; }
	bool single_step() const noexcept { return m_single_step; }
	void set_single_step(bool single_step) noexcept { m_single_step = single_step; }
	void show_mouse(bool status) noexcept { m_mouse_show = status; }
	bool mouse_shown() const noexcept { return m_mouse_show; }
	void set_show_profiler(bool show) noexcept { m_show_profiler = show; }
	bool show_profiler() const noexcept { return m_show_profiler; }
	render_texture *mouse_arrow_texture() const noexcept { return m_mouse_arrow_texture; }
	const bitmap_argb32 &mouse_arrow_bitmap() const noexcept { return m_mouse_bitmap; }

	// drawing
	render_font *get_font();
	void update_target_font_height();
	float get_line_height();
	float get_char_width(char32_t ch);
	float get_string_width(std::string_view s, float text_size = 1.0f);
	ui::text_layout create_layout(render_container &container, float width = 1.0f,
			ui::text_layout::text_justify justify = ui::text_layout::JUSTIFY_LEFT,
			ui::text_layout::word_wrapping wrap = ui::text_layout::WRAP_WORD);
	void draw_text(render_container &container, std::string_view buf, float x, float y);
	void draw_text_full(render_container &container, std::string_view origs, float x, float y, float origwrapwidth,
			ui::text_layout::text_justify justify, ui::text_layout::word_wrapping wrap, draw_mode draw,
			rgb_t fgcolor, rgb_t bgcolor, float *totalwidth = nullptr, float *totalheight = nullptr, float text_size = 1.0f);
	void draw_text_box(render_container &container, std::string_view text, ui::text_layout::text_justify justify,
			float xpos, float ypos, rgb_t backcolor);
	void draw_text_box(render_container &container, ui::text_layout &layout, float xpos, float ypos, rgb_t backcolor);
	void draw_message_window(render_container &container, std::string_view text);
	void draw_outlined_box(render_container &container, float x0, float y0, float x1, float y1, rgb_t backcolor);
	void draw_outlined_box(render_container &container, float x0, float y0, float x1, float y1, rgb_t fgcolor, rgb_t bgcolor);
	void draw_textured_box(render_container &container, float x0, float y0, float x1, float y1, rgb_t backcolor,
			rgb_t linecolor, render_texture *texture, std::uint32_t flags);
	float box_lr_border() const;
	float box_tb_border() const noexcept { return m_target_font_height * 0.25f; }

	// settings
	void load_ui_options();
	void save_ui_options();
	void save_main_option();
	// A settings file that could not be written: the log has its place and
	// why, and where the copy of a damaged one is (`kept`), the pop-up
	// (under `title`) and a screen its name and why.
	void tell_not_saved(const std::string &title, const std::string &name, const std::string &path, const std::string &why,
			const std::string &kept = std::string());
	void config_load(config_type type, config_level level, const util::xml::data_node *parentnode);
	void config_save(config_type type, util::xml::data_node *parentnode);
	int last_launch_time() const noexcept { return m_last_launch_time; }
	int last_warning_time() const noexcept { return m_last_warning_time; }
	using feature_set = std::set<std::pair<std::string, std::string>>;
	const feature_set &unemulated_features() const noexcept { return m_unemulated_features; }
	const feature_set &imperfect_features() const noexcept { return m_imperfect_features; }

protected:
	// What the frame pass asks of its neighbours, replaceable by tests.
	// The pointer's position in container coordinates; false without one.
	virtual bool find_mouse_point(render_container &container, float &x, float &y);
	// the UI target's height in pixels (480 while there is no target)
	virtual int ui_target_height() const;
	// hands the UI options to the system list
	virtual void cache_system_list_data(ui_options &options);
	// the sound manager's current compressor scale (tests give their own)
	virtual float compressor_scale() const;
	// the instance names of media the system cannot start without
	virtual std::vector<std::string> missing_mandatory_images();

private:
	std::uint32_t handler_startup(render_container &container);
	std::vector<ui::menu_item> slider_init(running_machine &machine);
	template <typename Title>
	slider_state &slider_alloc(Title &&title, std::int32_t minval, std::int32_t defval, std::int32_t maxval, std::int32_t incval,
			slider_state::update_function &&update);
	std::int32_t slider_volume(std::string *str, std::int32_t newval);
	std::int32_t slider_mixervol(int item, std::string *str, std::int32_t newval);
	std::int32_t slider_adjuster(ioport_field &field, std::string *str, std::int32_t newval);
	std::int32_t slider_overclock(device_t &device, std::string *str, std::int32_t newval);
	std::int32_t slider_refresh(screen_device &screen, std::string *str, std::int32_t newval);
	std::int32_t slider_picture(screen_device &screen, int which, std::string *str, std::int32_t newval);
	void draw_outline(render_container &container, float x0, float y0, float x1, float y1, rgb_t color);
	std::uint32_t handler_ingame(render_container &container);

	static std::string messagebox_text;
	static std::string messagebox_poptext;
	static std::vector<ui::menu_item> slider_list;

	std::unique_ptr<render_font> m_font;
	handler_callback m_handler_callback;
	ui_callback_type m_handler_callback_type = ui_callback_type::GENERAL;
	std::uint32_t m_handler_param = 0;
	bool m_single_step = false;
	bool m_showfps = false;
	std::uint64_t m_showfps_end = 0;
	bool m_show_profiler = false;
	std::uint64_t m_popup_text_end = 0;
	std::unique_ptr<std::uint8_t[]> m_non_char_keys_down;
	bitmap_argb32 m_mouse_bitmap;
	render_texture *m_mouse_arrow_texture = nullptr;
	bool m_mouse_show = false;
	ui_options m_ui_options;
	// ui.ini was there but could not be read: it is not written over
	bool m_ui_ini_unread = false;
	ui_colors m_ui_colors;
	float m_target_font_height = 0.0f;
	bool m_has_warnings = false;
	bool m_unthrottle_mute = false;
	feature_set m_unemulated_features;
	feature_set m_imperfect_features;
	int m_last_launch_time = -1;
	int m_last_warning_time = -1;
	std::map<std::type_index, std::shared_ptr<void>> m_session_data;
	std::unique_ptr<ui::machine_info> m_machine_info;
	std::vector<std::unique_ptr<slider_state>> m_sliders;
};

#endif // KIRO_FRONTEND_UI_UI_H
