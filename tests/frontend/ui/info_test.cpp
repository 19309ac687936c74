// The text box menu and the machine information: flags, status colours,
// warnings and system information texts, and the media menu.
#include "frontend/ui/info.h"
#include "frontend/ui/textbox.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/machine_fixture.h"
#include "emu/render/manager.h"
#include "emu/video/screen.h"
#include "emu/state/save_machine_fixture.h"
#include "frontend/ui_options.h"

#include "frontend/ui/menu_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using menutest::menu_rig;
using ui::menu;

// ---- the text box ----

class test_textbox : public ui::menu_textbox
{
public:
	// The tests push this box, set its text and read back what it laid out and drew.
	// populate_text() turns the text into lines, handle() passes keys to the scrolling code of the
	// base class, and custom_render() keeps the corners of the drawn box.
	test_textbox(vorn_ui_manager &mui, render_container &container) : ui::menu_textbox(mui, container)
	{
		// Navigation keys have to reach handle(), or Home, End and the page keys would scroll
		// nothing here.
		set_process_flags(PROCESS_REPORT_NAV);
	}

	// Set this before the first frame: populate_text() reads it only when it builds a layout, so a
	// later change stays unseen until the layout is dropped or the width changes.
	std::string text;
	// Left, top, right and bottom of the last drawn box, all 0 until custom_render() has run.
	float box[4] = { 0, 0, 0, 0 };
	using ui::menu_textbox::reset_layout;

protected:
	void populate_text(std::optional<ui::text_layout> &layout, float &width, int &lines) override
	{
		// A layout of the same width is kept, and then the line count the caller passed in stays
		// as it was.
		if (!layout || layout->width() != width)
		{
			layout.emplace(ui().create_layout(container(), width, ui::text_layout::JUSTIFY_LEFT, ui::text_layout::WRAP_WORD));
			layout->add_text(text, ui::text_layout::char_style{ rgb_t(0xffffffffU), rgb_t(0U), 1.0f });
			lines = int(layout->lines());
		}
		// Hands back the width the text really takes, not the width allowed, so a box around short
		// text can shrink.
		width = layout->actual_width();
	}
	// The box adds no rows of its own, so the button read as items()[0] below comes from the base
	// class.
	void populate(float &, float &) override { }
	void handle(const event *ev) override
	{
		if (ev)
			handle_key(ev->key);
	}
	void custom_render(void *, float, float, float x1, float y1, float x2, float y2) override
	{
		box[0] = x1; box[1] = y1; box[2] = x2; box[3] = y2;
	}
};

std::string numbered_lines(int count)
{
	std::string text;
	for (int i = 0; i < count; ++i)
		text += "line " + std::to_string(i) + "\n";
	return text;
}

// Counts the scroll arrows on screen by the quads drawn with the arrow texture: 0 when all text
// fits, 1 at either end and 2 in between.
std::size_t arrows(menu_rig &r)
{
	return r.quads(r.state().arrow_texture()).size();
}

TEST(TextBox, ShortTextHasNoArrowsLongTextScrolls)
{
	menu_rig r;
	r.start();
	test_textbox &shortbox = r.push<test_textbox>();
	shortbox.text = "one\ntwo\nthree";
	r.frame();
	// Two line feeds part three lines, and the window shrinks to them.
	EXPECT_EQ(shortbox.window_lines(), 3);
	EXPECT_EQ(arrows(r), 0U);

	test_textbox &box = r.push<test_textbox>();
	box.text = numbered_lines(100);
	r.frame();
	const int window = box.window_lines();
	// The bounds keep the later sums meaningful: a page moves by the window less 3 lines, which
	// must be above 0, and 100 lines must not fit at once.
	ASSERT_GT(window, 5);
	ASSERT_LT(window, 100);
	EXPECT_EQ(arrows(r), 1U) << "at the top only the down arrow";

	r.tap(ui::UI_END);
	// The key and its effect on the picture can fall in different frames, so the position and the
	// arrows are read only after a second one.
	r.frame();
	r.frame();
	EXPECT_EQ(box.text_top_line(), box.text_lines() - window);
	EXPECT_EQ(arrows(r), 1U) << "at the end only the up arrow";

	r.tap(ui::UI_PAGE_UP);
	r.frame();
	// A page keeps 3 lines in view. With a window of 20 and 100 lines, the end is at 80 and one
	// page up lands on 80 - 17 = 63.
	EXPECT_EQ(box.text_top_line(), box.text_lines() - window - (window - 3));
	r.frame();
	EXPECT_EQ(arrows(r), 2U) << "in the middle both";

	// over-scrolling is pulled back at the next draw
	for (int i = 0; i < 40; ++i)
	{
		// The box is one page above the end, so the first press gets back there and the others
		// push against the end.
		r.tap(ui::UI_PAGE_DOWN);
		r.frame();
	}
	// Read after a single frame on purpose: one more would draw the box and pull the position
	// back.
	EXPECT_GT(box.text_top_line(), box.text_lines() - window) << "past the end until drawn";
	r.frame();
	EXPECT_EQ(box.text_top_line(), box.text_lines() - window);
	r.tap(ui::UI_HOME);
	r.frame();
	// Up on the first line must not leave a negative position; the two frames give the draw its
	// chance to correct it.
	r.tap(ui::UI_UP);
	r.frame();
	r.frame();
	EXPECT_EQ(box.text_top_line(), 0);
}

TEST(TextBox, WheelScrollsAndArrowLineClickPages)
{
	menu_rig r;
	r.start();
	test_textbox &box = r.push<test_textbox>();
	box.text = numbered_lines(100);
	r.frames(2);
	// A negative wheel delta moves down the text: one step of -120 at 3 lines takes the top line
	// from 0 to 3.
	r.wheel(0.5f, 0.5f, -120, 3);
	r.frame();
	EXPECT_EQ(box.text_top_line(), 3);
	EXPECT_EQ(box.selected_index(), 0) << "the wheel never selects";
	r.frame();

	r.tap(ui::UI_END);
	r.frames(2);
	// Taken after two frames, when a position past the end has already been pulled back.
	const int end = box.text_top_line();
	const float lh = r.ui().get_line_height();
	// The middle of the first text line, where the up arrow stands once the text is scrolled: the
	// top edge, plus a border of a quarter of the font height, plus half a line.
	const float up_line = box.box[1] + r.ui().target_font_height() * 0.25f + 0.5f * lh;
	r.point(0.5f, up_line);
	r.frame();
	EXPECT_EQ(box.hover(), menu::HOVER_SCROLL_UP);
	r.click(0.5f, up_line);
	r.frame();
	// A click on the arrow line goes as far as Page Up does, the window less 3 lines.
	EXPECT_EQ(box.text_top_line(), end - (box.window_lines() - 3));
}

TEST(TextBox, NarrowTextTakesTheButtonsWidth)
{
	menu_rig r;
	r.start();
	test_textbox &box = r.push<test_textbox>();
	box.text = "x";
	r.frame();
	const float aspect = r.machine().render().ui_aspect(&r.container());
	// The gutter follows the line height, and the aspect turns that height into a width. At a line
	// height of 0.04 and an aspect of 1 it is 0.0208, so the four gutters add 0.0832 to the
	// button's text.
	const float gutter = 0.52f * r.ui().get_line_height() * aspect;
	const float button = r.ui().get_string_width(box.items()[0].text, 1.0f);
	EXPECT_NEAR(box.box[2] - box.box[0], button + 4.0f * gutter, 1e-5f);
}

// ---- static information ----

// a configuration of a system's record with other flags
struct config_with_flags
{
	// Works on a copy of the record, so the flags of the shared driver table stay untouched.
	config_with_flags(running_machine &m, std::uint32_t flags, const game_driver &base) : driver(base)
	{
		driver.flags = flags;
		// Building the configuration then runs an empty creator instead of the one of the copied
		// system.
		driver.machine_creator = &uitest::no_devices;
		config = std::make_unique<machine_config>(driver, m.options());
	}
	// Declared before the configuration made from it, so it is built first and destroyed last.
	game_driver driver;
	std::unique_ptr<machine_config> config;
};

TEST(MachineInfo, FlagsStatusAndWarnings)
{
	menu_rig r;
	r.start();
	running_machine &m = r.machine();
	const rgb_t bg = r.ui().options().rgb_value("ui_bg_color");

	// A warn_colour of 0 stands for no warning colour: the background colour from the options is
	// expected then. The 0x400 row shows that the two colours are chosen apart, since it warns but
	// keeps the status colour of a system without flags.
	struct row { std::uint32_t flags; bool warnings; bool severe; std::uint32_t status; std::uint32_t warn_colour; };
	const row rows[] = {
		{ 0x2000, false, false, 0xef0a660aU, 0 },     // no sound hardware alone
		{ 0, false, false, 0xef0a660aU, 0 },
		{ 0x100, true, false, 0xefcc7a28U, 0xefcc7a28U },
		{ 0x400, true, false, 0xef0a660aU, 0xefcc7a28U },
		{ 0x40, true, true, 0xefb20000U, 0xefb20000U },
		{ 0x4000, true, true, 0xefb20000U, 0xefb20000U },
	};
	for (const row &rw : rows)
	{
		// the empty system's record declares no features of its own
		config_with_flags c(m, rw.flags, driver_list::driver(std::size_t(driver_list::find("___empty"))));
		const ui::machine_static_info info(r.ui().options(), *c.config, m.ioport().ports());
		// Feature bits could raise warnings too; with none set, the results below depend on the
		// flags alone.
		ASSERT_EQ(info.imperfect_features() | info.unemulated_features(), 0U);
		EXPECT_EQ(info.has_warnings(), rw.warnings) << std::hex << rw.flags;
		EXPECT_EQ(info.has_severe_warnings(), rw.severe) << std::hex << rw.flags;
		EXPECT_EQ(std::uint32_t(info.status_color()), rw.status) << std::hex << rw.flags;
		EXPECT_EQ(std::uint32_t(info.warnings_color()), rw.warn_colour ? rw.warn_colour : std::uint32_t(bg)) << std::hex << rw.flags;
	}
}

TEST(MachineInfo, WarningTexts)
{
	menu_rig r;
	r.start();
	running_machine &m = r.machine();

	std::string only_sound;
	// One string goes through both calls, and the expected text is what the two leave in it
	// together.
	ui::machine_info::get_general_warnings(only_sound, m, 0x2000, ui::machine_static_info::feature_type(0), ui::machine_static_info::feature_type(0));
	ui::machine_info::get_system_warnings(only_sound, m, 0x2000, ui::machine_static_info::feature_type(0), ui::machine_static_info::feature_type(0));
	EXPECT_EQ(only_sound, "There are known problems with this machine\n\n"
			"This machine has no sound hardware, VORN will produce no sounds, this is expected behaviour.\n");

	std::string nothing;
	ui::machine_info::get_general_warnings(nothing, m, 0, ui::machine_static_info::feature_type(0), ui::machine_static_info::feature_type(0));
	EXPECT_EQ(nothing, "");

	std::string features;
	// The first set holds the unemulated features, the second the imperfect ones. The names come
	// out in the function's own order: protection stands before sound though SOUND is written
	// first here.
	ui::machine_info::get_device_warnings(features,
			ui::machine_static_info::feature_type(emu::detail::device_feature::SOUND | emu::detail::device_feature::PROTECTION | emu::detail::device_feature::WAN),
			ui::machine_static_info::feature_type(emu::detail::device_feature::GRAPHICS));
	EXPECT_EQ(features, "Completely unemulated features: protection, sound, WAN\nImperfectly emulated features: graphics\n");
}

TEST(MachineInfo, WorkingClonesAreListed)
{
	// a table of our own: a broken parent, a working clone, a broken clone
	// the table is kept by pointer: the copy put back must outlive the test
	static std::vector<const game_driver *> saved;
	// The vector is static, so a repeated run of the test in one process would otherwise add the
	// records a second time.
	saved.clear();
	for (std::size_t i = 0; i < driver_list::total(); ++i)
		saved.push_back(&driver_list::driver(i));
	const game_driver &base = *saved.front();
	// These copies live on the stack while the driver list points at them. The old table must be
	// back before the test returns, so no ASSERT may stand between the two set_table() calls.
	game_driver parent = base, good = base, bad = base;
	std::snprintf(parent.name, sizeof(parent.name), "%s", "aaparent");
	// A parent of "0" marks a record that is no clone.
	parent.parent = "0";
	parent.flags = 0x40;
	std::snprintf(good.name, sizeof(good.name), "%s", "abgood");
	good.parent = "aaparent";
	good.flags = 0;
	std::snprintf(bad.name, sizeof(bad.name), "%s", "acbad");
	bad.parent = "aaparent";
	bad.flags = 0x40;
	// The names aaparent, abgood and acbad keep the table in alphabetical order.
	const game_driver *const table[] = { &parent, &good, &bad };
	driver_list::set_table(table, 3);

	std::string text;
	// Asked for the broken clone, the search goes by its parent aaparent. The parent and acbad
	// carry 0x40 themselves, which leaves abgood as the one name to list.
	ui::machine_info::get_working_clones(text, bad, 0x40);
	std::string working;
	ui::machine_info::get_working_clones(working, good, 0);
	// Put back ahead of the expectations, so a failing one reports with the real table in place.
	driver_list::set_table(saved.data(), saved.size());

	// the clone's parent is the main system; its working clone is named
	EXPECT_EQ(text, "\n\nThere are working clones of this machine: abgood\n");
	EXPECT_EQ(working, "") << "a working system lists nothing";
}

TEST(MachineInfo, ClockDigits)
{
	// The unit changes at exactly 1000 of the smaller one, and zeros at the end of the fraction
	// are dropped: 999 stays in Hz, 1000 becomes "1" kHz, and 30'209'800 gives 30.209800, shown as
	// "30.2098" MHz.
	struct row { std::uint32_t clock; const char *digits; const char *unit; };
	const row rows[] = {
		{ 0, "0", "Hz" }, { 100, "100", "Hz" }, { 999, "999", "Hz" }, { 1000, "1", "kHz" }, { 1500, "1.5", "kHz" },
		{ 999'999, "999.999", "kHz" }, { 30'000'000, "30", "MHz" }, { 30'209'800, "30.2098", "MHz" },
		{ 1'000'000'000, "1", "GHz" },
	};
	for (const row &rw : rows)
	{
		const auto got = ui::clock_digits(rw.clock);
		EXPECT_EQ(got.first, rw.digits) << rw.clock;
		EXPECT_STREQ(got.second, rw.unit) << rw.clock;
	}
}

TEST(MachineInfo, SystemInformationText)
{
	// Refresh rates of the screens to add, and pieces the text must contain. 0.5 and 10'000 lie
	// outside the range that is printed and show "?". A single screen goes without its tag, two
	// screens are told apart by theirs.
	struct row { std::vector<double> screens; std::vector<std::string> lines; };
	const row rows[] = {
		{ {}, { "\nVideo:\nNone\n" } },
		{ { 50.0 }, { "\nVideo:\n320 \u00d7 240 (H) 50\u00a0Hz\n" } },
		{ { 59.94 }, { "320 \u00d7 240 (H) 59.94\u00a0Hz\n" } },
		{ { 0.5 }, { "320 \u00d7 240 (H) ?\u00a0Hz\n" } },
		{ { 10'000.0 }, { "320 \u00d7 240 (H) ?\u00a0Hz\n" } },
		{ { 50.0, 60.0 }, { "Screen ':scr0': 320 \u00d7 240 (H) 50\u00a0Hz\n", "Screen ':scr1': 320 \u00d7 240 (H) 60\u00a0Hz\n" } },
	};
	for (const row &rw : rows)
	{
		// Each row needs a machine of its own, as the devices are added while its configuration is
		// built. The lambda may hold the row by reference because the rig ends within the same
		// pass of the loop.
		menu_rig r(0, nullptr, "cdimono1", [&rw] (machine_config &config) {
			config.device_add("cpu1", FAKE_EXEC, 30'209'800);
			// Same type and clock as cpu1, so the two share one line with a count of 2; cpu3
			// differs in its clock and gets its own line.
			config.device_add("cpu2", FAKE_EXEC, 30'209'800);
			config.device_add("cpu3", FAKE_EXEC, 1000);
			// With a clock of 0 the chip is listed by name alone, without a frequency.
			config.device_add("chip", MENU_TEST_SOUND_CHIP, 0);
			// There are tags for two screens only; a third rate in a row would use "scr1" twice.
			for (std::size_t i = 0; i < rw.screens.size(); ++i)
				menutest::screen_at(config, i ? "scr1" : "scr0", rw.screens[i]);
		});
		r.start();
		const std::string text = ui::machine_info(r.machine(), r.ui().options()).game_info_string();
		EXPECT_NE(text.find("\nCPU:\n2\u00d7Fake executing device 30.2098\u00a0MHz\nFake executing device 1\u00a0kHz\n"), std::string::npos) << text;
		EXPECT_NE(text.find("\nSound:\nSound Chip\n"), std::string::npos) << text;
		for (const std::string &line : rw.lines)
			EXPECT_NE(text.find(line), std::string::npos) << text;
	}
}

TEST(MachineInfo, MediaMenuShowsAnEmptySlot)
{
	menu_rig r(0, nullptr, "cdimono1", [] (machine_config &config) { config.device_add("cd", SAVE_TEST_IMAGE, 0); });
	r.start();
	ui::menu_image_info &m = r.push<ui::menu_image_info>();
	r.frame();
	const auto &items = m.items();
	// A heading, a blank row, the slot, another blank row and the way back; the count is asserted
	// so that the indexes below exist.
	ASSERT_EQ(items.size(), 5U);
	EXPECT_EQ(items[0].flags, ui::ITEM_DISABLED);
	EXPECT_EQ(items[1].text, "");
	EXPECT_EQ(items[2].subtext, "[empty]");
	EXPECT_EQ(items[3].text, "");
	EXPECT_EQ(items[3].flags, ui::ITEM_DISABLED);
	EXPECT_EQ(items[4].text, "Return to Previous Menu");
}

} // anonymous namespace
