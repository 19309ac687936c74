// Gun crosshairs: a sight over the screen for every player whose inputs
// declare an aiming axis. Systems without such inputs leave it all idle.
#ifndef KIRO_EMU_INPUT_CRSSHAIR_H
#define KIRO_EMU_INPUT_CRSSHAIR_H

#include "util/picture/bitmap.h"

#include <cstdint>
#include <memory>
#include <string>

// Declares the state of up to ten aiming sights and the manager that owns them. Each sight keeps
// its own mode, visibility, screen, position and picture, while the manager holds what they share:
// the fade level, the animation counter and the auto time, which has the type that a sight's
// animate() takes. Animation is driven by the vertical blank and drawing is asked for screen by
// screen.
class render_container;
class render_texture;
class running_machine;
class screen_device;
// The fixed underlying type lets these enumerations be passed by value before their full
// definition is seen; that definition must use int as well.
enum class config_type : int;
enum class config_level : int;

namespace util::xml { class data_node; }

// Visibility of one player's crosshair.
enum
{
	CROSSHAIR_VISIBILITY_OFF = 0,
	CROSSHAIR_VISIBILITY_ON = 1,
	CROSSHAIR_VISIBILITY_AUTO = 2,
	// An alias of AUTO, not a fourth mode. A new render_crosshair starts at OFF until set_mode()
	// is called.
	CROSSHAIR_VISIBILITY_DEFAULT = CROSSHAIR_VISIBILITY_AUTO
};

constexpr int CROSSHAIR_VISIBILITY_AUTOTIME_DEFAULT = 15;
constexpr int CROSSHAIR_VISIBILITY_AUTOTIME_MIN = 0;
constexpr int CROSSHAIR_VISIBILITY_AUTOTIME_MAX = 50;
constexpr int CROSSHAIR_RAW_SIZE = 100;
// Bits rounded up to whole bytes: (100 + 7) / 8 = 13, which leaves four bits of the last byte
// unused.
constexpr int CROSSHAIR_RAW_ROWBYTES = (CROSSHAIR_RAW_SIZE + 7) / 8;

class render_crosshair
{
public:
	render_crosshair(running_machine &machine, int player);
	~render_crosshair();
	// Not copyable, since a copy would share the plain texture pointer with the original.
	render_crosshair(const render_crosshair &) = delete;
	render_crosshair &operator=(const render_crosshair &) = delete;

	running_machine &machine() const noexcept { return m_machine; }
	int player() const noexcept { return m_player; }
	bool is_used() const noexcept { return m_used; }
	std::uint8_t mode() const noexcept { return m_mode; }
	bool is_visible() const noexcept { return m_visible; }
	screen_device *screen() const noexcept { return m_screen; }
	// Points into m_name, so the result is good only until the name changes.
	const char *bitmap_name() const noexcept { return m_name.c_str(); }
	float x() const noexcept { return m_x; }
	float y() const noexcept { return m_y; }
	// Null until a bitmap has been made; the crosshair keeps ownership.
	const bitmap_argb32 *bitmap() const noexcept { return m_bitmap.get(); }
	render_texture *texture() const noexcept { return m_texture; }

	void set_used(bool used) noexcept { m_used = used; }
	void set_mode(std::uint8_t mode) noexcept { m_mode = mode; }
	void set_visible(bool visible) noexcept { m_visible = visible; }
	void set_screen(screen_device *screen) noexcept { m_screen = screen; }
	void set_bitmap_name(const char *name);
	void set_default_bitmap();

	void create_bitmap();
	void update_position();
	void animate(std::uint16_t auto_time);
	void draw(render_container &container, std::uint8_t fade);

private:
	running_machine &m_machine;
	int m_player;
	bool m_used = false;
	std::uint8_t m_mode = CROSSHAIR_VISIBILITY_OFF;
	bool m_visible = false;
	std::unique_ptr<bitmap_argb32> m_bitmap;
	// A plain pointer, so unlike m_bitmap it is not released just because the object ends.
	render_texture *m_texture = nullptr;
	screen_device *m_screen = nullptr;
	float m_x = 0.0f;
	float m_y = 0.0f;
	float m_last_x = 0.0f;
	float m_last_y = 0.0f;
	std::uint16_t m_time = 0;
	std::string m_name;
};

class crosshair_manager
{
public:
	static constexpr int MAX_PLAYERS = 10;

	explicit crosshair_manager(running_machine &machine);
	~crosshair_manager();
	crosshair_manager(const crosshair_manager &) = delete;
	crosshair_manager &operator=(const crosshair_manager &) = delete;

	running_machine &machine() const noexcept { return m_machine; }

	// The machine's end: returns every texture while the renderer exists.
	void exit();

	void config_load(config_type cfg_type, config_level cfg_level, const util::xml::data_node *parentnode);
	void config_save(config_type cfg_type, util::xml::data_node *parentnode);

	// Vertical-blank callback of the first screen.
	void animate(screen_device &device, bool vblank_state);
	// Draws the crosshairs that belong to this screen.
	void render(screen_device &screen);

	bool get_usage() const noexcept { return m_usage; }
	// Null for a player outside 0 to 9 and after exit.
	render_crosshair *get_crosshair(int player) const noexcept
	{
		// The range test keeps the index inside the array; an emptied slot gives null by itself.
		return (player >= 0 && player < MAX_PLAYERS) ? m_crosshair[player].get() : nullptr;
	}
	std::uint16_t auto_time() const noexcept { return m_auto_time; }
	// Stores the value as given, without applying the AUTOTIME limits.
	void set_auto_time(std::uint16_t auto_time) noexcept { m_auto_time = auto_time; }
	std::uint8_t fade() const noexcept { return m_fade; }

private:
	running_machine &m_machine;
	bool m_usage = false;
	// Owns the crosshairs, indexed by player number from 0.
	std::unique_ptr<render_crosshair> m_crosshair[MAX_PLAYERS];
	std::uint8_t m_fade = 0;
	std::uint8_t m_animation_counter = 0;
	std::uint16_t m_auto_time = CROSSHAIR_VISIBILITY_AUTOTIME_DEFAULT;
};

#endif // KIRO_EMU_INPUT_CRSSHAIR_H
