/*
 * Asks whether to quit and acts on the answer, with the menu list left empty. custom_render draws
 * the text that question builds, and handle polls the UI input itself instead of using the event
 * passed in, because the constructor turned the menu's own key handling off. Select schedules the
 * machine's exit, and cancel pops this menu.
 */
#include "frontend/ui/ingame/quitmenu.h"

#include "emu/input/uiinput.h"
#include "util/language.h"
#include "util/text/strformat.h"

namespace ui {

namespace {

constexpr rgb_t QUESTION_COLOR = rgb_t(0xefb20000U);

} // anonymous namespace

menu_confirm_quit::menu_confirm_quit(vorn_ui_manager &mui, render_container &container) : autopause_menu<menu>(mui, container)
{
	set_one_shot(true);
	// only the question is drawn, and the keys are read here
	set_process_flags(PROCESS_CUSTOM_DRAW_ONLY | PROCESS_NO_INPUT);
}

menu_confirm_quit::~menu_confirm_quit() = default;

void menu_confirm_quit::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
}

void menu_confirm_quit::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref; (void)top; (void)bottom; (void)x1; (void)y1; (void)x2; (void)y2;
	ui().draw_text_box(container(), question(), text_layout::JUSTIFY_CENTER, 0.5f, 0.5f, QUESTION_COLOR);
}

std::string menu_confirm_quit::question() const
{
	return util::string_format(
			util::lang_translate("Are you sure you want to quit?\n\nPress %1$s to quit\nPress %2$s to return to emulation"),
			ui().get_general_input_setting(ioport_type(UI_SELECT), 0, SEQ_TYPE_STANDARD),
			ui().get_general_input_setting(ioport_type(UI_CANCEL), 0, SEQ_TYPE_STANDARD));
}

void menu_confirm_quit::handle(const event *ev)
{
	(void)ev;
	// Select is tested first, so it wins when both keys are pressed together.
	if (machine().ui_input().pressed(UI_SELECT))
		machine().schedule_exit();
	else if (machine().ui_input().pressed(UI_CANCEL))
		stack_pop(ui());
}

} // namespace ui
