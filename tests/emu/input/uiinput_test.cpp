// The user interface's keys with their press and repeat timing, and the
// event queue with the pointer state.
#include "input_machine.h"

#include "emu/input/uiinput.h"
#include "host/services/osdcore.h"

#include <gtest/gtest.h>

namespace uiinput_test {

using namespace inputtest;

std::uint64_t s_now = 1;
std::uint64_t fake_ticks() { return s_now; }

// UI_SELECT answers to the Enter key by default
constexpr int UI_SELECT_TYPE = 202;

struct ui_rig
{
	ui_rig() : m(machine_setup{})
	{
		EXPECT_TRUE(m.start());
		s_now = 1;
		ui().set_tick_source(&fake_ticks);
		// the first frame, no key held: every key reads released
		m.frame();
	}
	ui_input_manager &ui() { return m.machine().ui_input(); }
	void advance(double seconds) { s_now += std::uint64_t(seconds * double(osd_ticks_per_second())); }

	input_machine m;
};

INPUT_PORTS_START( art_button )
	PORT_START("ART")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1) PORT_NAME("art")
INPUT_PORTS_END

render_target *target(int n) { return reinterpret_cast<render_target *>(std::uintptr_t(0x1000 * n)); }

TEST(UiInput, QueueHoldsAtMost127Events)
{
	ui_rig r;
	for (int i = 0; i < 127; ++i)
		EXPECT_TRUE(r.ui().push_event(ui_event{ ui_event::type::IME_CHAR, nullptr, 0, 0, 0, char32_t('a' + i % 26) }));
	ui_event extra{ ui_event::type::IME_CHAR, nullptr, 0, 0, 0, U'!' };
	EXPECT_FALSE(r.ui().push_event(extra));
	ui_event got;
	int count = 0;
	while (r.ui().pop_event(&got))
	{
		EXPECT_EQ(got.ch, char32_t('a' + count % 26));
		++count;
	}
	EXPECT_EQ(count, 127);
	EXPECT_EQ(got.event_type, ui_event::type::NONE);
}

TEST(UiInput, PointerState)
{
	ui_rig r;
	std::int32_t x = 0, y = 0;
	bool button = true;
	EXPECT_EQ(r.ui().find_mouse(&x, &y, &button), nullptr);
	EXPECT_EQ(x, -1);
	EXPECT_FALSE(button);

	r.ui().push_mouse_move_event(target(1), 10, 20);
	r.ui().push_mouse_down_event(target(1), 10, 20);
	// leaving another target moves nothing but is queued
	r.ui().push_mouse_leave_event(target(2));
	EXPECT_EQ(r.ui().find_mouse(&x, &y, &button), target(1));
	EXPECT_EQ(x, 10);
	EXPECT_EQ(y, 20);
	EXPECT_TRUE(button);
	EXPECT_EQ(r.ui().find_mouse(nullptr, nullptr, nullptr), target(1));
	ui_event got;
	for (int i = 0; i < 3; ++i)
		ASSERT_TRUE(r.ui().pop_event(&got));
	EXPECT_EQ(got.event_type, ui_event::type::MOUSE_LEAVE);
	EXPECT_EQ(got.target, target(2));

	r.ui().push_mouse_leave_event(target(1));
	r.ui().push_mouse_up_event(nullptr, 0, 0);
	EXPECT_EQ(r.ui().find_mouse(&x, &y, &button), nullptr);
	EXPECT_EQ(x, -1);
	EXPECT_FALSE(button);

	// a full queue still keeps the pointer up to date
	for (int i = 0; i < 130; ++i)
		r.ui().push_mouse_move_event(target(3), i, i);
	EXPECT_EQ(r.ui().find_mouse(&x, nullptr, nullptr), target(3));
	EXPECT_EQ(x, 129);

	// reset drops the queue
	r.ui().reset();
	EXPECT_FALSE(r.ui().pop_event(&got));
}

TEST(UiInput, PressedOncePerPressAndBlockedAfterReset)
{
	ui_rig r;
	r.m.press(ITEM_ID_ENTER);
	r.m.frame();
	EXPECT_TRUE(r.ui().pressed(UI_SELECT_TYPE));
	EXPECT_FALSE(r.ui().pressed(UI_SELECT_TYPE));
	r.m.frame();
	EXPECT_FALSE(r.ui().pressed(UI_SELECT_TYPE));

	// held across a reset it stays ignored until released
	r.ui().reset();
	r.m.frames(3);
	EXPECT_FALSE(r.ui().pressed(UI_SELECT_TYPE));
	r.m.press(ITEM_ID_ENTER, false);
	r.m.frame();
	EXPECT_FALSE(r.ui().pressed(UI_SELECT_TYPE));
	r.m.press(ITEM_ID_ENTER);
	r.m.frame();
	EXPECT_TRUE(r.ui().pressed(UI_SELECT_TYPE));
}

// A key held while the machine is built (a hard reset builds it within the
// frame of the press) is no new press: it acts once released and pressed
// again. Keys not held act from the first frame on.
TEST(UiInput, KeyHeldWhileTheMachineIsBuiltIsNoNewPress)
{
	input_machine m(machine_setup{});
	m.press(ITEM_ID_ENTER);
	ASSERT_TRUE(m.start());
	constexpr int UI_CANCEL_TYPE = 203;
	m.frame();
	m.press(ITEM_ID_ESC);
	m.frame();
	EXPECT_TRUE(m.machine().ui_input().pressed(UI_CANCEL_TYPE)) << "a key pressed after the build";
	for (int held = 0; held < 30; ++held)
	{
		EXPECT_FALSE(m.machine().ui_input().pressed(UI_SELECT_TYPE)) << "frame " << held;
		EXPECT_FALSE(m.machine().ui_input().pressed_repeat(UI_SELECT_TYPE, 6)) << "frame " << held;
		m.frame();
	}
	m.press(ITEM_ID_ENTER, false);
	m.frame();
	EXPECT_FALSE(m.machine().ui_input().pressed(UI_SELECT_TYPE));
	m.press(ITEM_ID_ENTER);
	m.frame();
	EXPECT_TRUE(m.machine().ui_input().pressed(UI_SELECT_TYPE));
}

TEST(UiInput, RepeatTiming)
{
	ui_rig r;
	r.m.press(ITEM_ID_ENTER);
	r.m.frame();
	// at once, not before 0.3 s, then every 0.1 s
	std::vector<int> seen;
	for (double step : { 0.0, 0.29, 0.02, 0.05, 0.05, 0.1 })
	{
		r.advance(step);
		seen.push_back(r.ui().pressed_repeat(UI_SELECT_TYPE, 6));
	}
	EXPECT_EQ(seen, (std::vector<int>{ 1, 0, 1, 0, 1, 1 }));

	// just released: the query answers false and stores the release
	r.m.press(ITEM_ID_ENTER, false);
	r.advance(0.2);
	EXPECT_FALSE(r.ui().pressed_repeat(UI_SELECT_TYPE, 6));
	EXPECT_FALSE(r.ui().pressed(UI_SELECT_TYPE));

	// speed 0: once per press
	r.m.press(ITEM_ID_ENTER);
	r.m.frame();
	EXPECT_TRUE(r.ui().pressed_repeat(UI_SELECT_TYPE, 0));
	r.advance(5.0);
	EXPECT_FALSE(r.ui().pressed_repeat(UI_SELECT_TYPE, 0));
}

TEST(UiInput, ArtworkClickPressesTheField)
{
	machine_setup setup;
	setup.devices = { { "dev", INPUT_PORTS_NAME(art_button) } };
	input_machine m(std::move(setup));
	ASSERT_TRUE(m.start());
	ui_input_manager &ui = m.machine().ui_input();
	ioport_port &port = m.port(":dev:ART");
	// the element covers x and y below 10 of the first target
	ui.set_point_mapper([&port] (render_target &t, std::int32_t x, std::int32_t y, ioport_port *&found, port_value_t &mask) {
		if (&t != target(1) || x >= 10 || y >= 10)
			return false;
		found = &port;
		mask = 0x01;
		return true;
	});

	auto held = [&] { m.frame(); return (port.read() & 0x01) != 0; };
	ui.push_mouse_move_event(target(1), 5, 5);
	EXPECT_EQ(ui.find_mouse_field(), &m.field(":dev:ART", 0x01));
	EXPECT_FALSE(held());
	ui.push_mouse_down_event(target(1), 5, 5);
	// the UI input manager samples first in each frame, so a click shows at once
	EXPECT_TRUE(held());
	ui.push_mouse_up_event(target(1), 5, 5);
	EXPECT_FALSE(held());

	ui.push_mouse_down_event(target(1), 5, 5);
	EXPECT_TRUE(held());
	ui.push_mouse_move_event(target(1), 50, 5);
	EXPECT_EQ(ui.find_mouse_field(), nullptr);
	EXPECT_FALSE(held());
}

} // namespace uiinput_test
