// The graphics viewer's entry points. The viewer comes later: until then
// its set-up has nothing to prepare and its handler hands control back.
#ifndef KIRO_FRONTEND_UI_VIEWGFX_H
#define KIRO_FRONTEND_UI_VIEWGFX_H

#include <cstdint>

class render_container;
class running_machine;
class vorn_ui_manager;

inline void ui_gfx_init(running_machine &machine) { (void)machine; }

inline std::uint32_t ui_gfx_ui_handler(render_container &container, vorn_ui_manager &mui, bool uistate)
{
	(void)container;
	(void)mui;
	(void)uistate;
	return 0xffffffffU;
}

#endif // KIRO_FRONTEND_UI_VIEWGFX_H
