// The keyboard mode page. Every setting lives in the natural keyboard; a
// change updates its own row in place.
#include "frontend/ui/input/keyboard.h"

#include "emu/input/natkeyboard.h"
#include "emu/machine/machine.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <cstdint>

namespace ui {

namespace {

constexpr std::uintptr_t ITEM_KBMODE = 0x00000100;
constexpr std::uintptr_t ITEM_KBDEV_FIRST = 0x00000200;

// a setting that is on can go left, one that is off right
constexpr std::uint32_t arrow_for(bool on) noexcept { return on ? ITEM_LEFT_ARROW : ITEM_RIGHT_ARROW; }

std::string mode_text(bool natural) { return util::lang_translate(natural ? "Natural" : "Emulated"); }
std::string enabled_text(bool enabled) { return util::lang_translate(enabled ? "Enabled" : "Disabled"); }

// the new state a key asks for, or the current one
bool wanted(int key, bool current) noexcept
{
	switch (key)
	{
	case UI_SELECT: return !current;
	case UI_RIGHT: return true;
	case UI_LEFT: return false;
	default: return current;
	}
}

} // anonymous namespace

menu_keyboard_mode::menu_keyboard_mode(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
}

menu_keyboard_mode::~menu_keyboard_mode() = default;

void menu_keyboard_mode::menu_activated()
{
	// the settings may have changed elsewhere meanwhile
	reset(RESET_KEEP_POSITION);
}

void menu_keyboard_mode::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	natural_keyboard &natkbd = machine().natkeyboard();

	if (natkbd.can_post())
	{
		const bool natural = natkbd.in_use();
		item_append(std::string(util::lang_translate("Keyboard Mode")), mode_text(natural), arrow_for(natural),
				reinterpret_cast<void *>(ITEM_KBMODE));
		item_append(ITEM_TYPE_SEPARATOR);
	}

	for (std::size_t i = 0; i < natkbd.keyboard_count(); ++i)
	{
		const device_t &kbddev = natkbd.keyboard_device(i);
		const bool enabled = natkbd.keyboard_enabled(i);
		const char *const format = kbddev.owner() ? "%1$s [root%2$s]" : "[root%2$s]";
		item_append(util::string_format(util::lang_translate(format), kbddev.type().fullname(), kbddev.tag()),
				enabled_text(enabled), arrow_for(enabled), reinterpret_cast<void *>(ITEM_KBDEV_FIRST + i));
	}
	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_keyboard_mode::handle(const event *ev)
{
	if (!ev || !ev->itemref || !ev->item)
		return;

	natural_keyboard &natkbd = machine().natkeyboard();
	const std::uintptr_t ref = std::uintptr_t(ev->itemref);
	if (ref == ITEM_KBMODE)
	{
		const bool current = natkbd.in_use();
		const bool natural = wanted(ev->key, current);
		if (natural == current)
			return;
		natkbd.set_in_use(natural);
		ev->item->subtext = mode_text(natural);
		ev->item->flags = arrow_for(natural);
	}
	else if (ref >= ITEM_KBDEV_FIRST)
	{
		const std::size_t index = ref - ITEM_KBDEV_FIRST;
		if (index >= natkbd.keyboard_count())
			return;
		const bool current = natkbd.keyboard_enabled(index);
		const bool enabled = wanted(ev->key, current);
		if (enabled == current)
			return;
		natkbd.set_keyboard_enabled(index, enabled);
		ev->item->subtext = enabled_text(enabled);
		ev->item->flags = arrow_for(enabled);
	}
}

} // namespace ui
