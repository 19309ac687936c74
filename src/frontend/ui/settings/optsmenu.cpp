// The selectors' settings menus: their items, the pages they push, the
// filter choice of the full selector and the writes when they go away.
#include "frontend/ui/settings/optsmenu.h"

#include "frontend/ui/drawing.h"
#include "frontend/ui/input/inputmap.h"
#include "frontend/ui/menuitem.h"
#include "frontend/ui/selector/selector.h"
#include "frontend/ui/selector/selgame.h"
#include "frontend/ui/selector/selmenu.h"
#include "frontend/ui/settings/custui.h"
#include "frontend/ui/settings/dirmenu.h"
#include "frontend/ui/settings/miscmenu.h"
#include "frontend/ui/settings/sndmenu.h"
#include "frontend/ui/settings/submenu.h"
#include "frontend/ui/translate.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/media/fileio.h"
#include "emu/render/font.h"
#include "util/language.h"

#include <string>
#include <utility>
#include <vector>

namespace ui {

namespace {

// a page's title is the label of its first row
std::string page_title(const std::vector<submenu::option> &rows)
{
	// The empty check has to come first, because front() on an empty vector is undefined. The text
	// is copied into a string, so it outlives the temporary table the caller passes in.
	return (rows.empty() || !rows.front().label) ? std::string() : std::string(tr(rows.front().label));
}

} // anonymous namespace


menu_simple_game_options::menu_simple_game_options(vorn_ui_manager &mui, render_container &container, std::function<void ()> &&handler) :
	menu(mui, container),
	m_handler(std::move(handler))
{
	set_process_flags(PROCESS_REPEAT_LR);
}

menu_simple_game_options::~menu_simple_game_options()
{
	// Runs after a derived destructor's body, so what that body set is in place before the save
	// and the callback. By then the derived part is gone, and the handler must not reach back into
	// this menu.
	ui().save_ui_options();
	// An empty std::function throws when called, and an exception leaving a destructor ends the
	// program, so a menu made without a handler is tested for here.
	if (m_handler)
		m_handler();
}

void menu_simple_game_options::populate(float &customtop, float &custombottom)
{
	// The label is taken from the page's own table, so the item here and the header of the page it
	// opens cannot differ.
	item_append(page_title(submenu::video_options()), 0, ref_of(VIDEO_OPTIONS));
	item_append(tr("Sound Options"), 0, ref_of(SOUND_OPTIONS));
	item_append(page_title(submenu::misc_options()), 0, ref_of(MISC_OPTIONS));
	item_append(page_title(submenu::control_options()), 0, ref_of(CONTROL_OPTIONS));
	item_append(tr("General Inputs"), 0, ref_of(INPUT_GROUPS));
	item_append(page_title(submenu::advanced_options()), 0, ref_of(ADVANCED_OPTIONS));
	if (machine().options().int_value("plugins"))
		item_append(tr("Plugins"), 0, ref_of(PLUGINS));
	item_append(ITEM_TYPE_SEPARATOR);
	item_append(tr("Save Configuration"), 0, ref_of(SAVE_CONFIG));

	const float tb = ui().box_tb_border();
	// Room for one line of text plus three borders; custom_render leaves one of the borders as the
	// gap between the title box and the menu.
	customtop = ui().get_line_height() + 3.0f * tb;
	custombottom = 2.0f * ui().get_line_height() + 3.0f * tb;
}

void menu_simple_game_options::handle(const event *ev)
{
	// Separators carry no reference, so a null itemref means there is nothing to act on.
	// handle_item_event is not virtual, which is why the derived menu overrides this method as
	// well, to reach its own version.
	if (ev && ev->itemref)
		handle_item_event(*ev);
}

void menu_simple_game_options::handle_item_event(const event &ev)
{
	// These items open a page or save, so left and right do nothing on them.
	if (ev.key != UI_SELECT)
		return;
	switch (std::uintptr_t(ev.itemref))
	{
	case VIDEO_OPTIONS:
		menu::stack_push<submenu>(ui(), container(), submenu::video_options());
		ui_globals::reset = true;
		break;
	case SOUND_OPTIONS:
		menu::stack_push<menu_sound_options>(ui(), container());
		ui_globals::reset = true;
		break;
	case MISC_OPTIONS:
		menu::stack_push<submenu>(ui(), container(), submenu::misc_options());
		ui_globals::reset = true;
		break;
	case CONTROL_OPTIONS:
		menu::stack_push<submenu>(ui(), container(), submenu::control_options());
		break;
	case INPUT_GROUPS:
		menu::stack_push<menu_input_groups>(ui(), container());
		break;
	case ADVANCED_OPTIONS:
		menu::stack_push<submenu>(ui(), container(), submenu::advanced_options());
		ui_globals::reset = true;
		break;
	case PLUGINS:
		menu::stack_push<menu_plugins_configure>(ui(), container());
		break;
	case SAVE_CONFIG:
		// Pushes no page, so this menu stays on top after the save.
		ui().save_main_option();
		break;
	default:
		break;
	}
}

void menu_simple_game_options::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	(void)bottom;
	(void)y2;
	const std::string title = tr("Settings");
	// The text is passed as a begin and end pair, here a range of one string. The box runs from y1
	// - top to one border above y1, which is the space populate asked for.
	draw_text_box(&title, &title + 1, x1, x2, y1 - top, y1 - ui().box_tb_border(),
			text_layout::text_justify::CENTER, text_layout::word_wrapping::TRUNCATE, false,
			ui().colors().text_color(), HEADER_COLOR, 1.0f);
}


// The menu edits its own copy of the filter type. The data set keeps its old type until the
// destructor hands the copy over, so code reading the data set meanwhile sees the previous choice.
menu_game_options::menu_game_options(vorn_ui_manager &mui, render_container &container, machine_filter_data &filter_data,
		std::function<void ()> &&handler) :
	menu_simple_game_options(mui, container, std::move(handler)),
	m_filter_data(filter_data),
	m_filter_type(filter_data.current_filter())
{
}

menu_game_options::~menu_game_options()
{
	// before the base writes "ui.ini" and calls back
	m_filter_data.set_current_filter(m_filter_type);
}

void menu_game_options::populate(float &customtop, float &custombottom)
{
	// a type whose filter is not made yet still shows its name
	machine_filter *const active = m_filter_data.get_filter(m_filter_type);
	// An arrow is offered only where a neighbouring type exists: FIRST gets the right arrow alone,
	// LAST the left alone, and those between get both.
	std::uint32_t arrows = 0;
	if (m_filter_type > machine_filter::FIRST)
		arrows |= ITEM_LEFT_ARROW;
	if (m_filter_type < machine_filter::LAST)
		arrows |= ITEM_RIGHT_ARROW;
	item_append(tr("Filter"), active ? active->display_name() : machine_filter::display_name(m_filter_type), arrows, ref_of(FILTER_MENU));

	if (active && active->wants_adjuster())
	{
		// The adjuster row exists only while the active filter asks for one, so it can come and go
		// as the type changes. A null text is shown as an empty value.
		const char *const adjust = active->adjust_text();
		item_append(convert_command_glyph("^!"), adjust ? adjust : "", active->arrow_flags(), ref_of(FILTER_ADJUST));
	}

	item_append(ITEM_TYPE_SEPARATOR);
	item_append(tr("Customize UI"), 0, ref_of(CUSTOM_MENU));
	item_append(tr("Configure Directories"), 0, ref_of(CONF_DIR));

	// The general items follow the filter rows, and the base also sets both custom heights, so
	// they need no values here.
	menu_simple_game_options::populate(customtop, custombottom);
}

void menu_game_options::handle(const event *ev)
{
	if (ev && ev->itemref)
		handle_item_event(*ev);
}

void menu_game_options::handle_item_event(const event &ev)
{
	switch (std::uintptr_t(ev.itemref))
	{
	case FILTER_MENU:
		if (ev.key == UI_LEFT || ev.key == UI_RIGHT)
		{
			// the arrows keep the type within the table
			if (ev.key == UI_LEFT && m_filter_type > machine_filter::FIRST)
				m_filter_type = machine_filter::type(m_filter_type - 1);
			else if (ev.key == UI_RIGHT && m_filter_type < machine_filter::LAST)
				m_filter_type = machine_filter::type(m_filter_type + 1);
			// Rebuilds the items, since a new type changes the name, the arrows and perhaps the
			// adjuster row. Keeping the reference leaves the cursor on the filter row.
			reset(RESET_KEEP_REF);
		}
		else if (ev.key == UI_SELECT)
		{
			std::vector<std::string> names;
			// Names go in by type number with none left out, because the chosen position is cast
			// straight back to a type below.
			for (unsigned n = machine_filter::FIRST; n < machine_filter::COUNT; ++n)
				names.emplace_back(machine_filter::display_name(machine_filter::type(n)));
			// The callback captures this menu, which therefore has to outlive the selector pushed
			// above it.
			menu::stack_push<menu_selector>(ui(), container(), std::move(names), int(m_filter_type),
					[this] (int selection) {
						// A result outside the table leaves the type as it was; the items are
						// rebuilt either way.
						if (selection >= int(machine_filter::FIRST) && selection <= int(machine_filter::LAST))
							m_filter_type = machine_filter::type(selection);
						reset(RESET_KEEP_REF);
					});
		}
		break;

	case FILTER_ADJUST:
		{
			// Looked up again at each event, because the type may have changed since the row was
			// built and its filter may not exist.
			machine_filter *const active = m_filter_data.get_filter(m_filter_type);
			if (!active)
				break;
			if (ev.key == UI_SELECT)
			{
				// The filter's own interface reports back through this callback, which stores the
				// filter first and then rebuilds the row with its new text.
				active->show_ui(ui(), container(), [this] (machine_filter &chosen) {
					save_custom_filter(ui(), chosen);
					reset(RESET_KEEP_REF);
				});
			}
			else if (ev.key == UI_LEFT || ev.key == UI_RIGHT)
			{
				// The adjust calls report whether they changed anything, and only a change is
				// worth a rebuild.
				if ((ev.key == UI_LEFT) ? active->adjust_left() : active->adjust_right())
					reset(RESET_KEEP_REF);
			}
		}
		break;

	case CONF_DIR:
		if (ev.key == UI_SELECT)
			menu::stack_push<menu_directory>(ui(), container());
		break;

	case CUSTOM_MENU:
		if (ev.key == UI_SELECT)
			menu::stack_push<menu_custom_ui>(ui(), container(), [this] () { reset(RESET_KEEP_REF); });
		break;

	default:
		// The base's references start at 1001 and this class's at 2001. They must stay distinct,
		// or a general item would be caught by a case above and never get here.
		menu_simple_game_options::handle_item_event(ev);
		break;
	}
}

} // namespace ui
