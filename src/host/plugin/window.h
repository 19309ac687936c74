// The host has no windows: it shows the frame buffer at the size and aspect
// the plug-in announces. The host layer still keeps one window per screen
// as the owner of a render target and a renderer, and uses it to decide each
// frame the frame-buffer size, pitch, aspect and refresh rate. A change
// raises NEWGAME_FROM_OSD, which the next run call announces to the host.
#ifndef KIRO_HOST_PLUGIN_WINDOW_H
#define KIRO_HOST_PLUGIN_WINDOW_H

#include "host/services/osd_event.h"

#include <cstdint>
#include <memory>
#include <vector>

class osd_renderer;
class render_primitive_list;
class render_target;
class running_machine;

struct osd_window_config
{
	int aspect = 0;     // left 0 in this build
	int width = 0;
	int height = 0;
	int depth = 0;
	int refresh = 0;
};

// What a window needs of its render target.
class window_target
{
public:
	virtual ~window_target() = default;

	// the current view's aspect (width over height of its bounds)
	virtual float view_aspect() = 0;
	virtual int orientation() = 0;
	// the smallest size showing every screen of the view at its native size
	virtual void compute_minimum_size(std::int32_t &width, std::int32_t &height) = 0;
	virtual void set_bounds(std::int32_t width, std::int32_t height, float pixel_aspect) = 0;
	virtual render_primitive_list *get_primitives() = 0;
	// selects the view by name ("auto" chooses for the index among count)
	virtual void select_view(const char *name, int index, int count) = 0;
	// the render system's own target behind this one, if any
	virtual render_target *render() { return nullptr; }
};

// Makes a window's render target (freed with it); unset, a window has none.
struct window_target_factory
{
	std::unique_ptr<window_target> (*alloc)(running_machine &machine) = nullptr;
	// the value of a view option ("view", "view0", ...), "auto" when unset
	const char *(*view_option)(running_machine &machine, const char *name) = nullptr;
};
extern window_target_factory window_targets;

// The monitor a window shows on: its aspect and size.
class window_monitor
{
public:
	virtual ~window_monitor() = default;
	virtual float aspect() = 0;
	virtual int width() = 0;
	virtual int height() = 0;
	virtual void refresh() = 0;
};

class osd_window : public std::enable_shared_from_this<osd_window>
{
public:
	osd_window(running_machine *machine, int index, std::shared_ptr<window_monitor> monitor, const osd_window_config &config);
	virtual ~osd_window();
	osd_window(const osd_window &) = delete;
	osd_window &operator=(const osd_window &) = delete;

	virtual void get_size(int &width, int &height) = 0;
	virtual void capture_pointer() = 0;
	virtual void release_pointer() = 0;
	virtual void show_pointer() = 0;
	virtual void hide_pointer() = 0;
	virtual void update() = 0;
	virtual void complete_destroy() = 0;

	// the monitor's aspect over its width-to-height ratio; 1 without a monitor
	float pixel_aspect() const;

	running_machine *machine() const noexcept { return m_machine; }
	window_target *target() const noexcept { return m_target.get(); }
	render_primitive_list *primlist() const noexcept { return m_primlist; }
	void set_primlist(render_primitive_list *list) noexcept { m_primlist = list; }
	const osd_window_config &config() const noexcept { return m_win_config; }
	int index() const noexcept { return m_index; }
	int prescale() const noexcept { return m_prescale; }
	const std::shared_ptr<window_monitor> &monitor() const noexcept { return m_monitor; }
	osd_renderer *renderer() const noexcept { return m_renderer.get(); }
	void set_renderer(std::unique_ptr<osd_renderer> &&renderer);

	// joins the window list, allocates the target and selects its view
	void create_target();
	// leaves the window list, releases the pointer and keys, frees the target
	void destroy();

	// every open window, in creation order
	static std::vector<std::shared_ptr<osd_window>> s_window_list;

protected:
	render_primitive_list *m_primlist = nullptr;
	osd_window_config m_win_config;
	int m_index;
	int m_prescale = 1;

private:
	running_machine *m_machine;
	std::shared_ptr<window_monitor> m_monitor;
	std::unique_ptr<window_target> m_target;
	std::unique_ptr<osd_renderer> m_renderer;
};

class retro_window_info : public osd_window
{
public:
	retro_window_info(running_machine *machine, int index, std::shared_ptr<window_monitor> monitor, const osd_window_config &config);

	// 0 on success, 1 when the renderer could not be created
	int window_init();

	void get_size(int &width, int &height) override;
	void capture_pointer() override { m_pointer_captured = true; }
	void release_pointer() override { m_pointer_captured = false; }
	void show_pointer() override { m_pointer_hidden = false; }
	void hide_pointer() override { m_pointer_hidden = true; }
	void update() override;
	void complete_destroy() override;

	void toggle_full_screen() {}
	void update_cursor_state() {}
	void modify_prescale(int dir);
	bool xy_to_render_target(int x, int y, int *xt, int *yt);

	bool fullscreen() const noexcept { return m_fullscreen; }
	bool pointer_captured() const noexcept { return m_pointer_captured; }
	bool pointer_hidden() const noexcept { return m_pointer_hidden; }

private:
	int complete_create();

	std::int32_t m_last_width = 0;
	std::int32_t m_last_height = 0;
	osd_event m_rendered_event;
	bool m_fullscreen;
	bool m_pointer_captured = false;
	bool m_pointer_hidden = false;
};

// The refresh rate of the machine's first screen (10^18 over its frame
// period in attoseconds); false when it has none.
bool first_screen_rate(running_machine &machine, float &rate);

// Called when a window is destroyed: every held key is released (the
// platform object installs its keyboard module's reset).
extern void (*window_release_keys)();

// The host owns the input focus: nothing to take here.
void osd_set_aggressive_input_focus(bool aggressive_focus);

// Shows a short message on the machine's user interface.
void window_popup(running_machine *machine, int seconds, const char *text);

#endif // KIRO_HOST_PLUGIN_WINDOW_H
