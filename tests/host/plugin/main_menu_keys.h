// The main menu as the user opens it over the running content, with its
// selection reachable as a press would reach it.
#ifndef KIRO_TESTS_HOST_PLUGIN_MAIN_MENU_KEYS_H
#define KIRO_TESTS_HOST_PLUGIN_MAIN_MENU_KEYS_H

#include "emu/machine/machine.h"
#include "emu/render/manager.h"
#include "frontend/ui/ingame/mainmenu.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/ui.h"
#include "frontend/vorn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

struct main_menu_keys : ui::menu_main
{
	using ui::menu_main::menu_main;
	using ui::menu_main::handle;

	// pushed over the running machine's content and shown, as the user
	// opens it; the next frame draws it
	static main_menu_keys &open()
	{
		vorn_ui_manager &ui = *vorn_machine_manager::instance()->ui();
		auto made = std::make_unique<main_menu_keys>(ui, vorn_machine_manager::instance()->machine()->render().ui_container());
		main_menu_keys &menu = *made;
		ui::menu::get_global_state(ui).stack_push(std::move(made));
		ui.show_menu();
		return menu;
	}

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
