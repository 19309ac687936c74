// A started menu rig with scratch folders, and readers for the settings
// menus' items by reference.
#ifndef KIRO_TESTS_FRONTEND_UI_SETTINGS_SETTINGS_FIXTURE_H
#define KIRO_TESTS_FRONTEND_UI_SETTINGS_SETTINGS_FIXTURE_H

#include "frontend/ui/menu.h"
#include "frontend/ui/selector/selmenu.h"

#include "frontend/ui/selector/selgame_fixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace settingstest {

inline void *ref(std::uintptr_t value) { return reinterpret_cast<void *>(value); }

// an item's arrow flags
inline constexpr std::uint32_t LEFT = ui::ITEM_LEFT_ARROW, RIGHT = ui::ITEM_RIGHT_ARROW;

struct settings_rig
{
	explicit settings_rig(const std::function<void (emu_options &)> &setup = nullptr) :
		r(0, [this, setup] (emu_options &o) {
			o.set_value("inipath", dir.at("ini"), 151);
			// the host's output choice, as the host's option set has it
			if (!o.exists("sound"))
				o.add_entry({ "sound" }, "sound output method", core_options::option_type::STRING, "auto");
			if (setup)
				setup(o);
		})
	{
		dir.mkdir("ini");
		r.start();
		ui_globals::panels_status = 0;
		ui_globals::reset = false;
	}
	~settings_rig()
	{
		r.state().stack_reset();
		r.state().clear_free_list();
		ui_globals::panels_status = 0;
		ui_globals::reset = false;
	}

	// the menu on top, populated and drawn
	template <typename T, typename... Params>
	T &open(Params &&... args)
	{
		auto made = std::make_unique<T>(r.ui(), r.container(), std::forward<Params>(args)...);
		T &result = *made;
		r.state().stack_push(std::move(made));
		r.ui().show_menu();
		r.frame();
		return result;
	}

	ui::menu_item *item(ui::menu &m, std::uintptr_t which)
	{
		for (ui::menu_item &i : m.items())
			if (i.ref == ref(which) && i.type == ui::ITEM_TYPE_PLAIN)
				return &i;
		return nullptr;
	}
	std::string subtext(ui::menu &m, std::uintptr_t which)
	{
		ui::menu_item *const i = item(m, which);
		return i ? i->subtext : std::string("<none>");
	}
	std::uint32_t arrows(ui::menu &m, std::uintptr_t which)
	{
		ui::menu_item *const i = item(m, which);
		return i ? (i->flags & (ui::ITEM_LEFT_ARROW | ui::ITEM_RIGHT_ARROW)) : 0xffU;
	}
	void select(ui::menu &m, std::uintptr_t which)
	{
		for (std::size_t i = 0; i < m.items().size(); ++i)
			if (m.items()[i].ref == ref(which) && m.items()[i].type == ui::ITEM_TYPE_PLAIN)
				m.set_selected_index(int(i));
	}
	// a key on an item, then a frame for the menu on top to show the result
	void press(ui::menu &m, std::uintptr_t which, int key, int times = 1)
	{
		for (int i = 0; i < times; ++i)
		{
			select(m, which);
			r.tap(key);
			r.frame();
			r.frame();
		}
	}
	void type(char32_t ch) { r.type_char(ch); r.frame(); }
	// the top menu leaves the stack
	void leave() { r.tap(ui::UI_CANCEL); r.frame(); }

	int priority(core_options &options, const char *name) { return options.get_entry(name)->priority(); }

	emu_options &emu() { return r.machine().options(); }
	ui_options &uiopts() { return r.ui().options(); }

	sgtest::temp_dir dir;
	menutest::menu_rig r;
};

} // namespace settingstest

#endif // KIRO_TESTS_FRONTEND_UI_SETTINGS_SETTINGS_FIXTURE_H
