// The plugin menus: the list of plugin menus and the empty shell of one.
#include "frontend/ui/ingame/pluginopt.h"

#include "frontend/ui/menu_fixture.h"

#include "host/services/osdcore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using menutest::menu_rig;

// Receives output for as long as it lives: the constructor puts it on the output stack and the
// destructor takes it off. Used as a local, it is removed in the reverse order of creation, as a
// stack needs.
struct info_capture : osd_output
{
	info_capture() { osd_output::push(this); }
	~info_capture() override { osd_output::pop(this); }
	void output_callback(osd_output_channel channel, const pack &args) override
	{
		// Messages on other channels are dropped here and do not reach lines.
		if (channel == OSD_OUTPUT_CHANNEL_INFO)
		{
			std::ostringstream text;
			util::stream_format(text, args);
			lines.push_back(text.str());
		}
	}
	std::vector<std::string> lines;
};

std::vector<std::string> item_texts(ui::menu &m)
{
	std::vector<std::string> result;
	for (const ui::menu_item &item : m.items())
		result.push_back(item.text);
	return result;
}

TEST(plugin_menu, flags_text)
{
	// Flag bits add up, so "lralways" and "lrrepeat" give 0x06 together. "idle" sets the bool and
	// no bit, while "nokeys" sets bit 0x01 and the bool as well. Unknown words are logged and
	// skipped, extra spaces are ignored, and case matters, so "Idle" is unknown.
	const struct { const char *text; std::uint32_t flags; bool idle; std::vector<std::string> logged; } cases[] = {
		{ "", 0, false, {} },
		{ "idle nokeys foo", 0x01, true, { "menu_plugin_opt: unknown processing flag 'foo'\n" } },
		{ "nokeys", 0x01, true, {} },
		{ "  lralways   lrrepeat ", 0x06, false, {} },
		{ "customnav ignorepause idle", 0x88, true, {} },
		{ "Idle", 0, false, { "menu_plugin_opt: unknown processing flag 'Idle'\n" } },
	};
	for (const auto &t : cases)
	{
		info_capture capture;
		// Starts as the opposite of the expected value, so the case fails unless parse_flags
		// writes it.
		bool idle = !t.idle;
		EXPECT_EQ(ui::menu_plugin_opt::parse_flags(t.text, idle), t.flags) << t.text;
		EXPECT_EQ(idle, t.idle) << t.text;
		EXPECT_EQ(capture.lines, t.logged) << t.text;
	}
}

TEST(plugin_menu, key_names)
{
	EXPECT_EQ(ui::menu_plugin_opt::key_name(ui::UI_SELECT, 0), "select");
	EXPECT_EQ(ui::menu_plugin_opt::key_name(ui::UI_PREV_GROUP, 0), "prevgroup");
	// A typed character is named by its code in decimal: hex e9 is 14 * 16 + 9 = 233.
	EXPECT_EQ(ui::menu_plugin_opt::key_name(ui::UI_SPECIAL, U'\u00e9'), "233");
	EXPECT_EQ(ui::menu_plugin_opt::key_name(ui::UI_PAUSE, 0), "");
}

TEST(plugin_menu, list_pushes_the_chosen_plugin_menu)
{
	menu_rig r;
	r.start();
	const std::vector<std::string> none;
	r.ui().show_menu();
	ui::menu::stack_push<ui::menu_plugin>(r.ui(), r.container(), &none);
	r.frame();
	EXPECT_EQ(item_texts(*r.top()), (std::vector<std::string>{ "---", "Return to Previous Menu" }));

	const std::vector<std::string> names{ "first", "second" };
	// Goes on top of the empty list, which stays below it on the stack.
	ui::menu::stack_push<ui::menu_plugin>(r.ui(), r.container(), &names);
	r.frame();
	EXPECT_EQ(item_texts(*r.top()), (std::vector<std::string>{ "first", "second", "---", "Return to Previous Menu" }));
	r.top()->set_selected_index(1);
	r.tap(ui::UI_SELECT);
	r.frame();
	auto *const opt = dynamic_cast<ui::menu_plugin_opt *>(r.top());
	ASSERT_NE(opt, nullptr);
	EXPECT_EQ(opt->menu_name(), "second");
}

TEST(plugin_menu, shell_closes_on_cancel_and_keeps_the_machine_paused)
{
	menu_rig r;
	r.start();
	char name[] = "tool";
	// Shows that the pause seen below comes from show_menu.
	EXPECT_FALSE(r.machine().paused());
	ui::menu_plugin::show_menu(r.ui(), r.container(), name);
	r.frame();
	auto *const opt = dynamic_cast<ui::menu_plugin_opt *>(r.top());
	ASSERT_NE(opt, nullptr);
	EXPECT_TRUE(r.machine().paused());
	EXPECT_EQ(item_texts(*opt), (std::vector<std::string>{ "---", "Return to Previous Menu" }));
	EXPECT_EQ(opt->process_flags(), 0U);
	EXPECT_FALSE(opt->need_idle());

	// typed text and other keys change nothing
	r.type_char(U'x');
	r.frame();
	r.tap(ui::UI_LEFT);
	r.frame();
	// The same object on top means that the shell was neither closed nor replaced.
	EXPECT_EQ(r.top(), opt);

	r.tap(ui::UI_CANCEL);
	r.frames(2);
	EXPECT_EQ(r.top(), nullptr);
	EXPECT_TRUE(r.machine().paused()) << "show_menu paused it; closing does not resume";
}

} // anonymous namespace
