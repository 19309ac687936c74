// The UI manager of a started machine on a 640 x 480 target, with every
// UI input type on its own key of a second host keyboard, the pointer and
// typed text as queued events, a fake clock for the key repeat, and
// readers for menus and the container's primitives.
#ifndef KIRO_TESTS_FRONTEND_UI_MENU_FIXTURE_H
#define KIRO_TESTS_FRONTEND_UI_MENU_FIXTURE_H

#include "frontend/ui/menu.h"

#include "emu/input/input.h"
#include "emu/input/inputdev.h"
#include "emu/input/uiinput.h"
#include "emu/machine/execute_interface.h"
#include "emu/sound/sound.h"
#include "emu/sound/sound_interface.h"
#include "emu/video/screen.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "emu/render/target.h"
#include "host/services/osdcore.h"

#include "emu/machine/device_fixture.h"

#include "ui_fixture.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace menutest {

// A menu whose items and reactions a test gives it; it records what the
// base hands it.
class test_menu : public ui::menu
{
public:
	test_menu(vorn_ui_manager &mui, render_container &container) : ui::menu(mui, container) { }
	~test_menu() override { if (on_destroy) on_destroy(); }

	std::function<void (test_menu &)> fill;
	std::function<void (test_menu &, const event *)> on_event;
	std::function<void (test_menu &)> on_activated;
	std::function<void ()> on_destroy;
	std::vector<int> keys;
	std::vector<char32_t> chars;
	int activations = 0;
	int deactivations = 0;
	int dismissals = 0;
	int handles = 0;
	int populations = 0;
	int custom_renders = 0;
	float extra_top = 0.0f, extra_bottom = 0.0f;
	float box[4] = { 0, 0, 0, 0 };
	bool takes_scroll = false;
	std::vector<int> scrolls;
	// every test menu's drawing, in order, with the flags it was drawn with
	std::vector<std::pair<test_menu *, std::uint32_t>> *draw_log = nullptr;

	using ui::menu::set_process_flags;

protected:
	void draw(std::uint32_t flags) override
	{
		if (draw_log)
			draw_log->emplace_back(this, flags);
		ui::menu::draw(flags);
	}
	void populate(float &customtop, float &custombottom) override
	{
		++populations;
		customtop = extra_top;
		custombottom = extra_bottom;
		if (fill)
			fill(*this);
	}
	void handle(const event *ev) override
	{
		++handles;
		if (ev)
		{
			keys.push_back(ev->key);
			if (ev->key == ui::UI_SPECIAL)
				chars.push_back(ev->unichar);
		}
		if (on_event)
			on_event(*this, ev);
	}
	void menu_activated() override { ++activations; if (on_activated) on_activated(*this); }
	void menu_deactivated() override { ++deactivations; }
	void menu_dismissed() override { ++dismissals; }
	bool custom_mouse_scroll(int lines) override { scrolls.push_back(lines); return takes_scroll; }
	void custom_render(void *, float, float, float x1, float y1, float x2, float y2) override
	{
		++custom_renders;
		box[0] = x1; box[1] = y1; box[2] = x2; box[3] = y2;
	}
};

std::uint64_t &fake_now();
inline std::uint64_t fake_ticks() { return fake_now(); }

// Devices under the root of the next rig made.
using device_setup = std::function<void (machine_config &)>;
device_setup &next_devices();
void add_next_devices(machine_config &config, device_t &root);

// A chip that both executes and makes sound.
class sound_cpu : public device_t, public device_execute_interface, public device_sound_interface
{
public:
	sound_cpu(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override { set_icountptr(m_icount); }
	void execute_run() override { m_icount = 0; }
	int m_icount = 0;
};

// A device with the input ports a test gives it.
class port_holder : public devtest::test_device
{
public:
	port_holder(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	ioport_constructor ports = nullptr;

protected:
	ioport_constructor device_input_ports() const override { return ports; }
};

// The UI manager with the media it reports missing set by the test.
class menu_probe : public uitest::probe_ui
{
public:
	using uitest::probe_ui::probe_ui;
	std::vector<std::string> missing;

protected:
	std::vector<std::string> missing_mandatory_images() override { return missing; }
};

// A sound chip with one output stream of silence.
class sound_chip : public device_t, public device_sound_interface
{
public:
	sound_chip(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override { stream_alloc(0, 1, 48000); }
	void sound_stream_update(sound_stream &, const std::vector<read_stream_view> &, std::vector<write_stream_view> &outputs) override
	{
		for (int i = 0; i < outputs[0].samples(); ++i)
			outputs[0].put(i, 0.0F);
	}
};

struct menu_rig
{
	static constexpr int WIDTH = 640;
	static constexpr int HEIGHT = 480;

	explicit menu_rig(std::uint32_t flags = 0, const std::function<void (emu_options &)> &setup = nullptr, const char *system = "cdimono1",
			device_setup devices = nullptr) :
		devices_given((next_devices() = std::move(devices), true)),
		rig(flags, [setup] (emu_options &o) {
			// the UI keys live on their own keyboard
			o.set_value("multikeyboard", "1");
			if (setup)
				setup(o);
		}, system, &add_next_devices)
	{
		next_devices() = nullptr;
		rig.machine.osd.note = [this] (const char *what) {
			if (std::string(what) != "osd init")
				return;
			input_manager &input = rig.machine.osd.inited->input();
			// keyboard 0 for the machine's keys, keyboard 1 for the UI types
			for (int kb = 0; kb < 2; ++kb)
			{
				input_device &device = input.device_class(DEVICE_CLASS_KEYBOARD).add_device(kb ? "ui keys" : "host", "", nullptr);
				for (int id = ITEM_ID_A; id <= ITEM_ID_CANCEL; ++id)
					device.add_item("key", input_item_id(id), &read_value, &keys[kb][id]);
			}
		};
	}

	// starts the machine, makes the manager and routes the UI types
	uitest::probe_ui &start(const std::function<void (uitest::probe_ui &)> &before_first_pass = nullptr)
	{
		rig.machine.manager->on_hook = [this] (const char *name, running_machine &m) {
			if (std::string_view(name) == "create_ui")
			{
				rig.ui = std::make_unique<menu_probe>(m);
				rig.ui->init();
			}
			if (also_on_hook)
				also_on_hook(name, m);
		};
		rig.started();
		// the machine asks its own UI whether menus map the pointer over
		// the whole target; here that UI is the test front end's
		if (rig.machine.manager->ui)
			rig.machine.manager->ui->menu_active = true;
		uitest::probe_ui &u = *rig.ui;
		if (before_first_pass)
			before_first_pass(u);
		running_machine &m = machine();
		// as the front end does once the devices run
		u.initialize(m);
		for (int type = ui::UI_CONFIGURE; type <= ui::UI_OSD_LAST; ++type)
			m.ioport().set_type_seq(ioport_type(type), 0, SEQ_TYPE_STANDARD, input_seq{ ui_key(type) });
		target = m.render().target_alloc();
		target->set_bounds(WIDTH, HEIGHT);
		m.render().set_ui_target(*target);
		fake_now() = 1;
		m.ui_input().set_tick_source(&fake_ticks);
		m.ui_input().reset();
		// a handler that hands back leaves the in-game one in place, as the
		// end of the start-up steps does
		u.set_handler(ui_callback_type::GENERAL, [] (render_container &) { return vorn_ui_manager::HANDLER_CANCEL; });
		frame();
		return u;
	}

	static input_code ui_key(int type) { return keycode(input_item_id(ITEM_ID_A + (type - ui::UI_CONFIGURE)), 1); }

	running_machine &machine() { return *rig.machine.machine; }
	menu_probe &ui() { return static_cast<menu_probe &>(*rig.ui); }
	render_container &container() { return rig.container(); }
	ui::menu::global_state &state() { return ui::menu::get_global_state(ui()); }
	ui::menu *top() { return state().topmost_menu(); }

	// a UI type down for the next frame only, or held until let go
	void tap(int type) { tapped.insert(type); hold(type); }
	void hold(int type, bool down = true) { keys[1][ITEM_ID_A + (type - ui::UI_CONFIGURE)] = down ? 1 : 0; }
	void machine_key(input_item_id id, bool down = true) { keys[0][id] = down ? 1 : 0; }

	// the pointer, at container coordinates
	std::int32_t px(float x) const { return std::int32_t(x * WIDTH); }
	std::int32_t py(float y) const { return std::int32_t(y * HEIGHT); }
	void point(float x, float y) { machine().ui_input().push_mouse_move_event(target, px(x), py(y)); }
	void click(float x, float y) { point(x, y); machine().ui_input().push_mouse_down_event(target, px(x), py(y)); }
	void double_click(float x, float y) { point(x, y); machine().ui_input().push_mouse_double_click_event(target, px(x), py(y)); }
	void wheel(float x, float y, short delta, int lines) { point(x, y); machine().ui_input().push_mouse_wheel_event(target, px(x), py(y), delta, lines); }
	void type_char(char32_t ch) { machine().ui_input().push_char_event(target, ch); }

	// one UI pass as the end of a frame runs it; taps are let go after it
	void frame()
	{
		machine().ui_input().frame_update();
		ui().update_and_render(container());
		// let go, and seen let go, so that the next tap is a new press
		for (int type : tapped)
			hold(type, false);
		if (!tapped.empty())
		{
			machine().ui_input().frame_update();
			for (int type : tapped)
				machine().ui_input().pressed(type);
		}
		tapped.clear();
		fake_now() += osd_ticks_per_second() / 60;
	}
	void frames(int count) { for (int i = 0; i < count; ++i) frame(); }

	// shows the menus with the given menu on top
	template <typename T = test_menu>
	T &push()
	{
		auto made = std::make_unique<T>(ui(), container());
		T &result = *made;
		state().stack_push(std::move(made));
		ui().show_menu();
		return result;
	}

	// readers of what the last pass drew
	std::vector<const render_container::item *> quads(render_texture *texture = nullptr, bool any_texture = false)
	{
		std::vector<const render_container::item *> found;
		for (const auto &i : container().items())
			if (i.type == render_container::ITEM_QUAD && (any_texture || i.texture == texture) && !(i.internal & render_container::INTERNAL_FLAG_CHAR))
				found.push_back(&i);
		return found;
	}
	std::vector<const render_container::item *> with_flags(std::uint32_t flags)
	{
		std::vector<const render_container::item *> found;
		for (const auto &i : container().items())
			if (i.flags == flags && !(i.internal & render_container::INTERNAL_FLAG_CHAR))
				found.push_back(&i);
		return found;
	}
	std::vector<rgb_t> char_colors()
	{
		std::vector<rgb_t> found;
		for (const auto &i : container().items())
			if (i.internal & render_container::INTERNAL_FLAG_CHAR)
				found.push_back(rgb_t(std::uint8_t(i.color.a * 255.0f + 0.5f), std::uint8_t(i.color.r * 255.0f + 0.5f),
						std::uint8_t(i.color.g * 255.0f + 0.5f), std::uint8_t(i.color.b * 255.0f + 0.5f)));
		return found;
	}

	bool devices_given;
	uitest::ui_rig rig;
	// the front end's hooks during the start, after the rig's own
	std::function<void (const char *, running_machine &)> also_on_hook;
	render_target *target = nullptr;
	std::map<int, std::int32_t> keys[2];
	std::set<int> tapped;

private:
	static std::int32_t read_value(void *, void *item) { return *static_cast<std::int32_t *>(item); }
};

// a 320 x 240 screen at a refresh rate
inline void screen_at(machine_config &config, const char *tag, double hz)
{
	screen_device &screen = *config.device_add(tag, SCREEN, SCREEN_TYPE_RASTER);
	screen.set_screen_size(320, 240);
	screen.set_visible_area_config(0, 319, 0, 239);
	screen.set_refresh_hz(hz);
	screen.set_screen_update([] (screen_device &, bitmap_rgb32 &, const rectangle &) -> std::uint32_t { return 0; }, "test update");
}

// a 32 x 24 screen showing an asymmetric test pattern: grey, its top-left
// 8 x 6 block red and its top-right 4 x 3 block green, so that a turn and
// a flip of the picture look different
inline void pattern_screen_at(machine_config &config, const char *tag, double hz)
{
	screen_device &screen = *config.device_add(tag, SCREEN, SCREEN_TYPE_RASTER);
	screen.set_screen_size(32, 24);
	screen.set_visible_area_config(0, 31, 0, 23);
	screen.set_refresh_hz(hz);
	screen.set_screen_update([] (screen_device &, bitmap_rgb32 &bitmap, const rectangle &clip) -> std::uint32_t {
		for (int y = clip.top(); y <= clip.bottom(); ++y)
			for (int x = clip.left(); x <= clip.right(); ++x)
				bitmap.pix(y, x) = (x < 8 && y < 6) ? 0xffff0000 : (x >= 28 && y < 3) ? 0xff00ff00 : 0xff808080;
		return 0;
	}, "pattern update");
}

// a plain list of items named "item 0" ... "item n-1"
inline std::function<void (test_menu &)> items(int count, std::uint32_t flags = 0)
{
	return [count, flags] (test_menu &m) {
		for (int i = 0; i < count; ++i)
			m.item_append("item " + std::to_string(i), flags, reinterpret_cast<void *>(std::uintptr_t(i + 1)));
	};
}

} // namespace menutest

extern const emu::detail::device_type_impl<menutest::sound_cpu> MENU_TEST_SOUND_CPU;
extern const emu::detail::device_type_impl<menutest::sound_chip> MENU_TEST_SOUND_CHIP;
extern const emu::detail::device_type_impl<menutest::port_holder> MENU_TEST_PORTS;

#endif // KIRO_TESTS_FRONTEND_UI_MENU_FIXTURE_H
