// The cheat engine of one running machine, inert for now.
#include "frontend/cheat.h"

cheat_manager::cheat_manager(running_machine &machine) : m_machine(machine)
{
	// "cheat" on would size the lines from "font_rows", register the frame
	// step and load the files; until the engine exists "-cheat" acts as
	// "-nocheat"
	if (!active())
		return;
}

cheat_manager::~cheat_manager() = default;

void cheat_manager::reload()
{
	if (!active())
		return;
	m_cheatlist.clear();
	m_framecount = 0;
	m_numlines = 0;
	m_lastline = 0;
	m_disabled = false;
}

void cheat_manager::set_enable(bool enable)
{
	if (!active())
		return;
	(void)enable;
}

void cheat_manager::render_text(vorn_ui_manager &ui, render_container &container)
{
	(void)ui;
	(void)container;
	// every output line is empty while inert: nothing to draw
}
