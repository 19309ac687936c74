// The graphics viewer's entry points. The viewer comes later; its set-up
// has nothing to prepare until then.
#ifndef KIRO_FRONTEND_UI_VIEWGFX_H
#define KIRO_FRONTEND_UI_VIEWGFX_H

class running_machine;

inline void ui_gfx_init(running_machine &machine) { (void)machine; }

#endif // KIRO_FRONTEND_UI_VIEWGFX_H
