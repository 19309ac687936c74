/*
 * Gives each player slot one crosshair object for as long as the manager runs. The crosshair
 * remembers a bitmap name, while its drawing, animation and config hooks do nothing.
 */
#include "emu/crsshair.h"

#include "emu/config.h"
#include "emu/machine.h"

render_crosshair::render_crosshair(running_machine &machine, int player) : m_machine(machine), m_player(player)
{
}

render_crosshair::~render_crosshair() = default;

// A null name is stored as empty, the same state set_default_bitmap leaves.
void render_crosshair::set_bitmap_name(const char *name) { m_name = name ? name : ""; }
void render_crosshair::set_default_bitmap() { m_name.clear(); }
void render_crosshair::create_bitmap() {}
void render_crosshair::update_position() {}
void render_crosshair::animate(std::uint16_t) {}
void render_crosshair::draw(render_container &, std::uint8_t) {}

crosshair_manager::crosshair_manager(running_machine &machine) : m_machine(machine)
{
	for (int player = 0; player < MAX_PLAYERS; player++)
		m_crosshair[player] = std::make_unique<render_crosshair>(machine, player);
}

crosshair_manager::~crosshair_manager()
{
	// Frees the last player first, the reverse of creation; slots already emptied by exit() are
	// null, and resetting them again does nothing.
	for (int player = MAX_PLAYERS - 1; player >= 0; player--)
		m_crosshair[player].reset();
}

void crosshair_manager::exit()
{
	for (auto &crosshair : m_crosshair)
		crosshair.reset();
}

void crosshair_manager::config_load(config_type, config_level, const util::xml::data_node *) {}
void crosshair_manager::config_save(config_type, util::xml::data_node *) {}
void crosshair_manager::animate(screen_device &, bool) {}
void crosshair_manager::render(screen_device &) {}
