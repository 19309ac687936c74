// The pseudo-terminal page: information only, nothing to select.
#include "frontend/ui/ingame/info_pty.h"

#include "emu/machine/dipty.h"
#include "emu/machine/machine.h"
#include "util/language.h"

namespace ui {

menu_pty_info::menu_pty_info(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
}

menu_pty_info::~menu_pty_info() = default;

void menu_pty_info::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	// Each row is disabled and carries a null reference. Without any pseudo terminal, this heading
	// and the blank row below it are the whole page.
	item_append(std::string(util::lang_translate("Pseudo terminals")), std::string(), ITEM_DISABLED, nullptr);
	item_append(std::string(), std::string(), ITEM_DISABLED, nullptr);

	for (device_pty_interface &pty : pty_interface_enumerator(machine().root_device()))
	{
		// the port is the device the terminal hangs off; the root's tag is ":"
		const device_t *const owner = pty.device().owner();
		// Skips the leading colon of the tag: ":uart" becomes "uart", and for the root an empty
		// name is left. A device without an owner gets an empty name too.
		std::string port = owner ? std::string(owner->tag() + 1) : std::string();
		if (pty.is_open())
			item_append(std::move(port), std::string(pty.slave_name()), ITEM_DISABLED, nullptr);
		else
			item_append(std::move(port), std::string(util::lang_translate("[failed]")), ITEM_DISABLED, nullptr);
		item_append(std::string(), std::string(), ITEM_DISABLED, nullptr);
	}
}

// Does nothing on purpose, as no row stands for an action.
void menu_pty_info::handle(const event *ev)
{
	(void)ev;
}

} // namespace ui
