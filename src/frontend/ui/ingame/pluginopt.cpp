// The plugin menus.
#include "frontend/ui/ingame/pluginopt.h"

#include "emu/machine/machine.h"
#include "frontend/vorn.h"
#include "host/services/osdcore.h"

namespace ui {

namespace {

// The static empty list gives the returned reference something lasting to refer to when no machine
// manager exists.
const std::vector<std::string> &manager_plugin_menus()
{
	static const std::vector<std::string> none;
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	return manager ? manager->plugin_menus() : none;
}

} // anonymous namespace

// A null names selects the machine manager's list; a caller can pass its own instead.
menu_plugin::menu_plugin(vorn_ui_manager &mui, render_container &container, const std::vector<std::string> *names) :
	menu(mui, container),
	m_plugins(names ? *names : manager_plugin_menus())
{
}

menu_plugin::~menu_plugin() = default;

// Opens one plugin's menu directly, in place of whatever pages were open: the stack is emptied
// first, so leaving this menu does not lead back to them. A null name is taken as an empty one.
void menu_plugin::show_menu(vorn_ui_manager &mui, render_container &container, char *menu)
{
	menu::stack_reset(mui);
	menu::stack_push<menu_plugin_opt>(mui, container, std::string_view(menu ? menu : ""));
	mui.show_menu();
	mui.machine().pause();
}

void menu_plugin::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	// The item's reference is the text of the name inside m_plugins, which handle() reads back as
	// a C string. The list must stay unchanged while the items exist.
	for (const std::string &name : m_plugins)
		item_append(name, 0, const_cast<char *>(name.c_str()));
	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_plugin::handle(const event *ev)
{
	if (ev && ev->itemref && ev->key == UI_SELECT)
		menu::stack_push<menu_plugin_opt>(ui(), container(), std::string_view(static_cast<const char *>(ev->itemref)));
}

menu_plugin_opt::menu_plugin_opt(vorn_ui_manager &mui, render_container &container, std::string_view menu) :
	ui::menu(mui, container),
	m_menu(menu)
{
}

menu_plugin_opt::~menu_plugin_opt() = default;

// Turns a list of words separated by spaces into process flags. "idle" has no flag and is reported
// through need_idle: "idle lrrepeat" returns PROCESS_REPEAT_LR and sets need_idle. Unknown words
// are logged and skipped.
std::uint32_t menu_plugin_opt::parse_flags(std::string_view flags, bool &need_idle)
{
	std::uint32_t result = 0;
	need_idle = false;
	while (!flags.empty())
	{
		const std::string_view::size_type start = flags.find_first_not_of(' ');
		// Only spaces were left, so trailing blanks end the loop without producing an empty word.
		if (start == std::string_view::npos)
			break;
		flags.remove_prefix(start);
		// For the last word find() returns npos, and substr() then takes all that remains.
		const std::string_view word = flags.substr(0, flags.find(' '));
		flags.remove_prefix(word.size());

		if (word == "idle")
			need_idle = true;
		else if (word == "nokeys")
			result |= PROCESS_NO_KEYS;
		else if (word == "lralways")
			result |= PROCESS_ANY_ITEM_LR;
		else if (word == "lrrepeat")
			result |= PROCESS_REPEAT_LR;
		else if (word == "customnav")
			result |= PROCESS_REPORT_NAV;
		else if (word == "ignorepause")
			result |= PROCESS_NO_PAUSE_KEY;
		else
			osd_printf_info("menu_plugin_opt: unknown processing flag '%s'\n", word);
	}
	// a menu that reads no keys is only ever called idle
	if (result & PROCESS_NO_KEYS)
		need_idle = true;
	return result;
}

// Names a key for a plugin. A typed character is given as its decimal code, so 'a' becomes "97"; a
// key without a name gives an empty string.
std::string menu_plugin_opt::key_name(int key, char32_t unichar)
{
	switch (key)
	{
	case UI_UP: return "up";
	case UI_DOWN: return "down";
	case UI_LEFT: return "left";
	case UI_RIGHT: return "right";
	case UI_SELECT: return "select";
	case UI_CANCEL: return "cancel";
	case UI_DISPLAY_COMMENT: return "comment";
	case UI_CLEAR: return "clear";
	case UI_PREV_GROUP: return "prevgroup";
	case UI_NEXT_GROUP: return "nextgroup";
	case UI_SPECIAL: return std::to_string(std::uint32_t(unichar));
	default: return std::string();
	}
}

void menu_plugin_opt::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	// the items and the flags text would come from the plugin; there is none
	item_append(ITEM_TYPE_SEPARATOR);
	// Empty text yields no flags and sets m_need_idle to false.
	set_process_flags(parse_flags(std::string_view(), m_need_idle));
}

void menu_plugin_opt::handle(const event *ev)
{
	// a plugin's handler would get the key's name here; without one only
	// leaving the menu has an effect
	if (ev && ev->key == UI_CANCEL)
		state().stack_pop();
}

} // namespace ui
