// The main menu as the user opens it over the running content, with its
// selection reachable as a press would reach it.
#ifndef KIRO_TESTS_HOST_PLUGIN_MAIN_MENU_KEYS_H
#define KIRO_TESTS_HOST_PLUGIN_MAIN_MENU_KEYS_H

#include "frontend/ui/ingame/mainmenu.h"
#include "frontend/ui/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

struct main_menu_keys : ui::menu_main
{
	using ui::menu_main::menu_main;
	using ui::menu_main::handle;

	std::vector<std::string> texts() const
	{
		std::vector<std::string> shown;
		for (const ui::menu_item &item : items())
			shown.push_back(item.text);
		return shown;
	}
	bool shows(const char *text) const
	{
		const std::vector<std::string> shown = texts();
		return std::find(shown.begin(), shown.end(), text) != shown.end();
	}
	void choose(const char *text)
	{
		for (ui::menu_item &item : items())
			if (item.text == text)
			{
				ui::menu::event ev;
				ev.itemref = item.ref;
				ev.item = &item;
				ev.key = ui::UI_SELECT;
				handle(&ev);
				return;
			}
		ADD_FAILURE() << "no menu item " << text;
	}
};

#endif // KIRO_TESTS_HOST_PLUGIN_MAIN_MENU_KEYS_H
