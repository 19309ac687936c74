// The in-game cheat menu.
#include "frontend/ui/ingame/cheatopt.h"

#include "emu/machine/machine.h"
#include "frontend/cheat.h"
#include "frontend/vorn.h"
#include "util/language.h"

namespace ui {

namespace {

// the two rows after the cheats; no cheat lives at these addresses
void *const ITEMREF_RESET_ALL = reinterpret_cast<void *>(std::uintptr_t(1));
void *const ITEMREF_RELOAD_ALL = reinterpret_cast<void *>(std::uintptr_t(2));

} // namespace

menu_cheat::menu_cheat(vorn_ui_manager &mui, render_container &container, cheat_manager *manager) :
	menu(mui, container),
	m_manager(manager)
{
	set_process_flags(PROCESS_REPEAT_LR);
}

menu_cheat::~menu_cheat() = default;

cheat_manager *menu_cheat::manager() const
{
	if (m_manager)
		return m_manager;
	vorn_machine_manager *const machine_manager = vorn_machine_manager::instance();
	return machine_manager ? machine_manager->cheat() : nullptr;
}

void menu_cheat::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	cheat_manager *const cheats = manager();
	// without cheats there is nothing to reset or reload: only the way back
	if (!cheats || cheats->entries().empty())
		return;
	for (const auto &curcheat : cheats->entries())
	{
		std::string text, subtext;
		std::uint32_t flags = 0;
		curcheat->menu_text(text, subtext, flags);
		if (text == "---")
			item_append(ITEM_TYPE_SEPARATOR, flags);
		else
			item_append(std::move(text), std::move(subtext), flags, curcheat.get());
	}
	item_append(ITEM_TYPE_SEPARATOR);
	item_append(std::string(util::lang_translate("Reset All")), 0, ITEMREF_RESET_ALL);
	item_append(std::string(util::lang_translate("Reload All")), 0, ITEMREF_RELOAD_ALL);
}

void menu_cheat::handle(const event *ev)
{
	cheat_manager *const cheats = manager();
	if (!ev || !ev->itemref || !cheats)
		return;

	machine().popup_clear();

	bool changed = false;
	if (ev->itemref == ITEMREF_RESET_ALL || ev->itemref == ITEMREF_RELOAD_ALL)
	{
		if (ev->key != UI_SELECT)
			return;
		// both return every cheat to its default first, running off scripts
		for (const auto &curcheat : cheats->entries())
			changed |= curcheat->select_default_state();
		if (ev->itemref == ITEMREF_RELOAD_ALL)
		{
			cheats->reload();
			reset(RESET_KEEP_REF);
			machine().popup_message(util::lang_translate("All cheats reloaded"));
			return;
		}
	}
	else
	{
		// the reference is one of the manager's cheats while the list stands
		cheat_entry *const curcheat = static_cast<cheat_entry *>(ev->itemref);
		switch (ev->key)
		{
		case UI_LEFT:
			changed = curcheat->select_previous_state();
			break;
		case UI_RIGHT:
			changed = curcheat->select_next_state();
			break;
		case UI_SELECT:
			changed = curcheat->activate();
			break;
		case UI_CLEAR:
			changed = curcheat->select_default_state();
			break;
		case UI_DISPLAY_COMMENT:
		case UI_UP:
		case UI_DOWN:
			// the selection has just moved onto this cheat
			if (!curcheat->comment().empty())
				machine().popup_message(util::lang_translate("Cheat Comment:\n%s"), curcheat->comment());
			break;
		default:
			break;
		}
	}

	if (changed)
		reset(RESET_KEEP_REF);
}

} // namespace ui
