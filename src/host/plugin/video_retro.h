// The video side of the host layer: the video options, one window per
// screen, the end-of-frame update that draws into the host frame buffer and
// ends the host frame, and the renderer that rasterises a render target's
// primitive list straight into that buffer.
#ifndef KIRO_HOST_PLUGIN_VIDEO_RETRO_H
#define KIRO_HOST_PLUGIN_VIDEO_RETRO_H

#include "frontend/ui/menuitem.h"
#include "host/plugin/window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class core_options;
class osd_watchdog;
class render_primitive_list;
class running_machine;

struct osd_video_config
{
	bool windowed = false;
	int prescale = 1;       // 1 to 3
	int numscreens = 1;     // 1 to 4
	int mode = 1;           // the software renderer
	bool waitvsync = false;
	bool syncrefresh = false;
	bool switchres = false;
};
extern osd_video_config video_config;

// Fills video_config from the options ("window", "prescale", "numscreens",
// "switchres", "waitvsync", "syncrefresh"; a missing option keeps its
// default); bad values warn and revert.
void extract_video_config(const core_options &options, std::uint32_t debug_flags);

// Parses a resolution value "<w>x<h>[x<depth>][@<refresh>]" into the window
// configuration; errors are reported and the start goes on.
void parse_resolution(const char *value, osd_window_config &config);

// The value of "resolution<index>", or of "resolution" when that is "auto";
// "auto" when neither is set.
const char *resolution_option(const core_options &options, int index);

class osd_renderer
{
public:
	explicit osd_renderer(std::shared_ptr<osd_window> window) : m_window(window) {}
	virtual ~osd_renderer() = default;
	osd_renderer(const osd_renderer &) = delete;
	osd_renderer &operator=(const osd_renderer &) = delete;

	virtual int create() = 0;
	virtual render_primitive_list *get_primitives() = 0;
	virtual void add_audio_to_recording(const std::int16_t *buffer, int samples) { (void)buffer; (void)samples; }
	virtual int draw(int update) = 0;
	virtual bool xy_to_render_target(int x, int y, int *xt, int *yt) { (void)x; (void)y; (void)xt; (void)yt; return false; }
	virtual void save() {}
	virtual void record() {}
	virtual void toggle_fsfx() {}
	virtual std::vector<ui::menu_item> get_slider_list() { return m_sliders; }
	virtual bool sliders_dirty() { return m_sliders_dirty; }
	virtual void build_slider_list() {}

	// the renderer for a mode; this build has only the software one
	static std::unique_ptr<osd_renderer> make_for_type(int mode, std::shared_ptr<osd_window> window, int extra_flags = 0);

	// the window, or the fatal error when it has gone
	std::shared_ptr<osd_window> assert_window() const;
	std::shared_ptr<osd_window> try_getwindow() const { return m_window.lock(); }

protected:
	bool m_sliders_dirty = false;
	std::vector<ui::menu_item> m_sliders;

private:
	std::weak_ptr<osd_window> m_window;
};

class renderer_retro : public osd_renderer
{
public:
	using osd_renderer::osd_renderer;

	int create() override { return 0; }
	render_primitive_list *get_primitives() override;
	int draw(int update) override;
	bool xy_to_render_target(int x, int y, int *xt, int *yt) override;

	const void *last_buffer() const noexcept { return m_last_buffer; }

private:
	const void *m_last_buffer = nullptr;
};

// Picks the monitor of a screen index; unset, windows have none.
extern std::shared_ptr<window_monitor> (*video_pick_monitor)(int screen);

// Creates one window per screen (numscreens); false when one cannot be made.
// `platform_window_init` is the platform object's window set-up, run once
// the configuration is read and before the windows are made.
bool video_init(running_machine &machine, const core_options &options, const std::function<bool()> &platform_window_init = {});
// Closes every window.
void window_exit();

// The end-of-frame update: a pending host reset, the watchdog, the picture
// (drawn, or marked not shown when skipped), and the end of the host frame.
void video_frame_update(running_machine *machine, bool skip, osd_watchdog *watchdog);

// The host layer's window keys of this frame: prescale down and up, record.
void video_window_keys(bool prescale_down, bool prescale_up, bool record);

#endif // KIRO_HOST_PLUGIN_VIDEO_RETRO_H
