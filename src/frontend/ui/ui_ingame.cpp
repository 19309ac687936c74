// The in-game handler: the speed counter, the media status lines, typing
// into the emulated keyboard and the user interface's hotkeys.
#include "frontend/ui/ui.h"

#include "emu/input/input.h"
#include "emu/input/natkeyboard.h"
#include "emu/input/uiinput.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/render/manager.h"
#include "emu/media/image_interface.h"
#include "emu/sound/sound.h"
#include "emu/video/video.h"
#include "frontend/ui/info.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/ingame/quitmenu.h"
#include "frontend/ui/ingame/sliders.h"
#include "frontend/ui/ingame/state.h"
#include "frontend/ui/ingame/viewgfx.h"
#include "host/services/osdcore.h"
#include "util/language.h"

#include <iterator>

namespace {

// the keys the emulated keyboard gets as presses rather than as text
const input_item_id non_char_keys[] = {
	ITEM_ID_ESC,
	ITEM_ID_F1, ITEM_ID_F2, ITEM_ID_F3, ITEM_ID_F4, ITEM_ID_F5, ITEM_ID_F6,
	ITEM_ID_F7, ITEM_ID_F8, ITEM_ID_F9, ITEM_ID_F10, ITEM_ID_F11, ITEM_ID_F12,
	ITEM_ID_NUMLOCK,
	ITEM_ID_0PAD, ITEM_ID_1PAD, ITEM_ID_2PAD, ITEM_ID_3PAD, ITEM_ID_4PAD,
	ITEM_ID_5PAD, ITEM_ID_6PAD, ITEM_ID_7PAD, ITEM_ID_8PAD, ITEM_ID_9PAD,
	ITEM_ID_DELPAD, ITEM_ID_PLUSPAD, ITEM_ID_MINUSPAD,
	ITEM_ID_INSERT, ITEM_ID_DEL, ITEM_ID_HOME, ITEM_ID_END, ITEM_ID_PGUP, ITEM_ID_PGDN,
	ITEM_ID_UP, ITEM_ID_DOWN, ITEM_ID_LEFT, ITEM_ID_RIGHT,
	ITEM_ID_PAUSE, ITEM_ID_CANCEL
};
// process_natural_keyboard() keeps one held-down bit per entry, found by its position here. 39
// entries need five bytes: the last, index 38, is bit 6 of byte 4. The m_non_char_keys_down buffer
// has to be large enough for the count, so a longer table may need a larger buffer.
static_assert(std::size(non_char_keys) == 39);

} // anonymous namespace

void vorn_ui_manager::increase_frameskip()
{
	video_manager &video = machine().video();
	const int current = video.frameskip();
	// The setting runs in a ring that includes -1, below zero: 9 goes to 10, 10 wraps to -1, and
	// the next step gives 0.
	video.set_frameskip(current > 9 ? -1 : current + 1);
	show_fps_temp(2.0);
}

void vorn_ui_manager::decrease_frameskip()
{
	video_manager &video = machine().video();
	const int current = video.frameskip();
	// Going down, 0 still steps to -1, and only from there does it jump to the top value.
	video.set_frameskip(current < 0 ? video_manager::MAX_FRAMESKIP : current - 1);
	show_fps_temp(2.0);
}

bool vorn_ui_manager::can_paste()
{
	// Each call fetches the clipboard text just to see whether there is any. The paste hotkey in
	// handler_ingame() does not ask this first.
	return !osd_get_clipboard_text().empty();
}

void vorn_ui_manager::start_save_state()
{
	show_menu();
	ui::menu::stack_push_oneshot<ui::menu_save_state>(*this, machine().render().ui_container(), true);
}

void vorn_ui_manager::start_load_state()
{
	show_menu();
	ui::menu::stack_push_oneshot<ui::menu_load_state>(*this, machine().render().ui_container(), true);
}

void vorn_ui_manager::request_quit()
{
	// With "confirm_quit" off the exit is scheduled at once; otherwise nothing is scheduled here
	// and the choice is left to the pushed menu.
	if (!machine().options().bool_value("confirm_quit"))
	{
		machine().schedule_exit();
	}
	else
	{
		show_menu();
		ui::menu::stack_push<ui::menu_confirm_quit>(*this, machine().render().ui_container());
	}
}

std::string vorn_ui_manager::get_general_input_setting(ioport_type type, int player, input_seq_type seqtype)
{
	// negated codes say what must not be held; they do not name the key
	const input_seq &seq = machine().ioport().type_seq(type, player, seqtype);
	input_seq shown;
	for (std::size_t i = 0; i < input_seq::MAX_CODES && seq[i] != input_seq::end_code; ++i)
	{
		// Skips the negation and the code after it, so a sequence of A, not, B is named as A
		// alone.
		if (seq[i] == input_seq::not_code)
		{
			++i;
			continue;
		}
		shown += seq[i];
	}
	return machine().input().seq_name(shown);
}

void vorn_ui_manager::process_natural_keyboard()
{
	natural_keyboard &keyboard = machine().natkeyboard();
	ui_event event;
	// The loop empties the whole event queue: characters go to the emulated keyboard, and events
	// of other kinds are dropped.
	while (machine().ui_input().pop_event(&event))
		if (event.event_type == ui_event::type::IME_CHAR)
			keyboard.post_char(event.ch, false);

	// a held key is posted once
	input_manager &input = machine().input();
	for (std::size_t i = 0; i < std::size(non_char_keys); ++i)
	{
		const input_code code = input.code_from_itemid(non_char_keys[i]);
		const bool pressed = input.code_value(code) != 0;
		// Num Lock, at index 13, has its bit in byte 1 under mask 0x20.
		std::uint8_t &bits = m_non_char_keys_down[i / 8];
		const std::uint8_t bit = std::uint8_t(1U << (i % 8));
		if (pressed && !(bits & bit))
		{
			bits |= bit;
			keyboard.post_char(UCHAR_MAMEKEY_BEGIN + char32_t(code.item_id()), false);
		}
		else if (!pressed && (bits & bit))
		{
			// A release posts nothing; it only clears the bit so that the next press counts as
			// new.
			bits &= ~bit;
		}
	}
}

void vorn_ui_manager::image_handler_ingame()
{
	if (machine().phase() != machine_phase::RUNNING)
		return;
	render_container &container = machine().render().ui_container();
	ui::text_layout layout(create_layout(container, 1.0f, ui::text_layout::JUSTIFY_LEFT, ui::text_layout::WRAP_WORD));
	const ui::text_layout::char_style style{ rgb_t(0xffffffffU), rgb_t(0U), 1.0f };
	for (device_image_interface &image : image_interface_enumerator(machine().root_device()))
	{
		const std::string text = image.call_display();
		// Media with nothing to report add no blank line, and if all are silent the layout stays
		// empty and no box is drawn.
		if (text.empty())
			continue;
		layout.add_text(text, style);
		layout.add_text("\n", style);
	}
	if (layout.lines() > 0)
		draw_text_box(container, layout, 0.2f, m_target_font_height * 0.5f + get_line_height() * 0.5f, m_ui_colors.background_color());
}

std::uint32_t vorn_ui_manager::handler_ingame(render_container &container)
{
	running_machine &m = machine();
	ui_input_manager &input = m.ui_input();
	// Read before the single step below can pause the machine, so it tells how this frame began;
	// the graphics viewer is later given this value.
	const bool was_paused = m.paused();

	if (show_fps_counter())
		draw_fps_counter(container);

	// Ends the step begun by UI_PAUSE_SINGLE: that key resumed the machine in an earlier call, and
	// this one pauses it again.
	if (m_single_step)
	{
		m.pause();
		m_single_step = false;
	}

	// a system with a keyboard can hand every key to the emulation
	bool ui_disabled = false;
	if (m_machine_info && m_machine_info->has_keyboard())
	{
		// Taken before the toggle key is looked at, so a change counts from the next frame.
		// Switching the controls off still lets this frame's hotkeys run; switching them on still
		// leaves early this time. The pop-up, however, tells the new state.
		ui_disabled = !m.ui_active();
		if (input.pressed(ui::UI_TOGGLE_UI))
		{
			m.set_ui_active(!m.ui_active());
			const std::string name = get_general_input_setting(ioport_type(ui::UI_TOGGLE_UI), 0, SEQ_TYPE_STANDARD);
			popup_time_string(2, util::string_format(
					m.ui_active() ? util::lang_translate("UI controls enabled\nUse %1$s to toggle") : util::lang_translate("UI controls disabled\nUse %1$s to toggle"),
					name));
		}
	}

	// Comes before the early return below, so that typing reaches the emulated keyboard while the
	// hotkeys are off.
	if (m.natkeyboard().in_use() && m.phase() == machine_phase::RUNNING)
		process_natural_keyboard();

	if (ui_disabled)
	{
		// The media status is drawn on this path too, since the return skips the call further
		// down.
		image_handler_ingame();
		return 1;
	}

	if (input.pressed(ui::UI_PASTE))
		m.natkeyboard().paste();

	image_handler_ingame();

	if (input.pressed(ui::UI_EXIT_GAME))
	{
		request_quit();
		return 0;
	}

	if (input.pressed(ui::UI_CONFIGURE))
	{
		show_menu();
		return 0;
	}

	// With the debug flag set, this key does not open the sliders.
	if (!(m.debug_flags_value() & running_machine::DEBUG_FLAG_ENABLED) && input.pressed(ui::UI_ON_SCREEN_DISPLAY))
	{
		ui::menu::stack_push<ui::menu_sliders>(*this, container, true);
		set_handler(ui_callback_type::MENU, ui::menu::get_ui_handler(*this));
		return 1;
	}

	if (input.pressed(ui::UI_RESET_MACHINE))
		m.schedule_hard_reset();
	if (input.pressed(ui::UI_SOFT_RESET))
		m.schedule_soft_reset();

	if (input.pressed(ui::UI_SHOW_GFX))
	{
		// Pauses only a machine that was running; the viewer's handler gets was_paused, so it can
		// tell the two cases apart.
		if (!was_paused)
			m.pause();
		set_handler(ui_callback_type::CUSTOM, [this, was_paused] (render_container &c) { return ui_gfx_ui_handler(c, *this, was_paused); });
		return was_paused ? 1 : 0;
	}

	if (input.pressed(ui::UI_SAVE_STATE))
	{
		start_save_state();
		return 2;
	}
	if (input.pressed(ui::UI_LOAD_STATE))
	{
		start_load_state();
		return 1;
	}

	if (input.pressed(ui::UI_SNAPSHOT))
		m.video().save_active_screen_snapshots();

	if (input.pressed(ui::UI_PAUSE))
		m.toggle_pause();

	if (input.pressed(ui::UI_PAUSE_SINGLE))
	{
		// The state is captured before the machine resumes, so it is the one from before the step.
		m.rewind_capture();
		m_single_step = true;
		m.resume();
	}

	if (input.pressed(ui::UI_REWIND_SINGLE))
		m.rewind_step();

	if (input.pressed(ui::UI_TOGGLE_CHEAT))
		toggle_cheat();

	if (input.pressed(ui::UI_RECORD_MNG))
		m.video().toggle_record_movie(video_manager::format::MNG);
	if (input.pressed(ui::UI_RECORD_AVI))
		m.video().toggle_record_movie(video_manager::format::AVI);

	if (input.pressed(ui::UI_SHOW_PROFILER))
		m_show_profiler = !m_show_profiler;

	// show_fps() is also true while the counter is up for a limited time, so the key then asks for
	// it to be off rather than making it permanent.
	if (input.pressed(ui::UI_SHOW_FPS))
		set_show_fps(!show_fps());

	if (input.pressed(ui::UI_FRAMESKIP_INC))
		increase_frameskip();
	if (input.pressed(ui::UI_FRAMESKIP_DEC))
		decrease_frameskip();

	if (input.pressed(ui::UI_THROTTLE))
	{
		const bool was_throttled = m.video().throttled();
		m.video().set_throttled(!was_throttled);
		// The old throttle state doubles as the mute flag: leaving throttled running passes true
		// and mutes, going back passes false.
		if (m_unthrottle_mute && m.has_sound())
			m.sound().mute(was_throttled, sound_manager::MUTE_REASON_UI);
	}

	// Set anew on each pass that gets this far, so fast forward follows the held key and ends on
	// release. The counter's half second is likewise renewed while it lasts.
	m.video().set_fast_forward(m.ioport().type_pressed(ioport_type(ui::UI_FAST_FORWARD), 0));
	if (m.video().fastforward())
		show_fps_temp(0.5);

	return 0;
}
