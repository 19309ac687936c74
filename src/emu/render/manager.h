// The render system's owner: the texture pool, the user interface's
// container and one container per screen. Targets come with their own
// code; until then there are none.
#ifndef KIRO_EMU_RENDER_MANAGER_H
#define KIRO_EMU_RENDER_MANAGER_H

#include "emu/render/container.h"
#include "emu/render/texture.h"

#include <cstdint>
#include <memory>
#include <vector>

class render_font;
class running_machine;
class screen_device;

class render_manager
{
public:
	explicit render_manager(running_machine &machine);
	render_manager(const render_manager &) = delete;
	render_manager &operator=(const render_manager &) = delete;
	~render_manager();

	running_machine &machine() const noexcept { return m_machine; }

	// binds the layout items' outputs once every device has started
	void resolve_tags() { ++m_resolve_tags_calls; }
	int resolve_tags_calls() const noexcept { return m_resolve_tags_calls; }

	render_texture *texture_alloc(render_texture::scaler_func scaler = nullptr, void *param = nullptr);
	// a null texture is ignored
	void texture_free(render_texture *texture);
	int live_textures() const noexcept { return m_live_textures; }
	std::uint64_t next_texture_id() const noexcept { return m_next_texture_id; }

	// drops every target's lists that read the bitmap at that address
	void invalidate_all(const void *refptr);

	// Whether a shown target has the screen in its view; until targets
	// exist every screen counts as shown, so screens keep drawing.
	bool is_live(const screen_device &screen) const noexcept
	{
		(void)screen;
		return true;
	}

	// the lowest nonzero maximum refresh rate of the targets; 0 when none
	// is set (the host layer sets it until targets exist)
	float max_update_rate() const noexcept { return m_max_update_rate; }
	void set_max_update_rate(float rate) noexcept { m_max_update_rate = rate; }

	render_container &ui_container() const noexcept { return *m_ui_container; }
	const std::vector<std::unique_ptr<render_container>> &screen_containers() const noexcept { return m_screen_containers; }
	render_container *screen_container(const screen_device &screen) const noexcept;

	// the height-to-width ratio that text in the container should assume
	float ui_aspect(render_container *rc = nullptr);

	std::unique_ptr<render_font> font_alloc(const char *filename);

private:
	running_machine &m_machine;
	int m_resolve_tags_calls = 0;
	float m_max_update_rate = 0.0f;

	// every texture ever made; released ones wait in the free list
	std::vector<std::unique_ptr<render_texture>> m_textures;
	simple_list<render_texture> m_texture_free;
	std::uint64_t m_next_texture_id = 0;
	int m_live_textures = 0;

	std::unique_ptr<render_container> m_ui_container;
	std::vector<std::unique_ptr<render_container>> m_screen_containers;
};

#endif // KIRO_EMU_RENDER_MANAGER_H
