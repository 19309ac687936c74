// The render system's owner: the targets, the texture pool, the user
// interface's container and one container per screen.
#ifndef KIRO_EMU_RENDER_MANAGER_H
#define KIRO_EMU_RENDER_MANAGER_H

#include "emu/render/container.h"
#include "emu/render/target.h"
#include "emu/render/texture.h"

#include <cstdint>
#include <memory>
#include <vector>

class render_font;
class running_machine;
class screen_device;
enum class config_level : int;
enum class config_type : int;

class render_manager
{
public:
	explicit render_manager(running_machine &machine);
	render_manager(const render_manager &) = delete;
	render_manager &operator=(const render_manager &) = delete;
	~render_manager();

	running_machine &machine() const noexcept { return m_machine; }

	// targets, in creation order
	render_target *target_alloc(const internal_layout *layoutfile = nullptr, std::uint32_t flags = 0);
	render_target *target_alloc(const util::xml::data_node &layout, std::uint32_t flags = 0);
	// none does nothing
	void target_free(render_target *target);
	const std::vector<std::unique_ptr<render_target>> &targets() const noexcept { return m_targets; }
	// the index-th target that is not hidden
	render_target *target_by_index(int index) const noexcept;
	// position among all targets, hidden ones too; -1 when absent
	int target_position(const render_target &target) const noexcept;
	render_target *ui_target() const noexcept { return m_ui_target; }
	void set_ui_target(render_target &target) noexcept { m_ui_target = &target; }

	// binds every target's layout items once every device has started
	void resolve_tags();
	int resolve_tags_calls() const noexcept { return m_resolve_tags_calls; }

	render_texture *texture_alloc(render_texture::scaler_func scaler = nullptr, void *param = nullptr);
	// a null texture is ignored
	void texture_free(render_texture *texture);
	int live_textures() const noexcept { return m_live_textures; }
	std::uint64_t next_texture_id() const noexcept { return m_next_texture_id; }

	// drops every target's lists that read the bitmap at that address
	void invalidate_all(const void *refptr);

	// whether a target that is not hidden shows the screen in its view
	bool is_live(const screen_device &screen) const noexcept;

	// the lowest nonzero maximum refresh rate of the targets; 0 when none
	// is limited
	float max_update_rate() const noexcept;

	render_container &ui_container() const noexcept { return *m_ui_container; }
	const std::vector<std::unique_ptr<render_container>> &screen_containers() const noexcept { return m_screen_containers; }
	render_container *screen_container(const screen_device &screen) const noexcept;

	// the height-to-width ratio that text in the container should assume
	float ui_aspect(render_container *rc = nullptr);

	std::unique_ptr<render_font> font_alloc(const char *filename);

	// the "video" configuration section
	void config_load(config_type cfg_type, config_level cfg_level, const util::xml::data_node *parentnode);
	void config_save(config_type cfg_type, util::xml::data_node *parentnode);

private:
	render_target *add_target(std::unique_ptr<render_target> &&target);

	running_machine &m_machine;
	int m_resolve_tags_calls = 0;
	std::vector<std::unique_ptr<render_target>> m_targets;
	render_target *m_ui_target = nullptr;

	// every texture ever made; released ones wait in the free list
	std::vector<std::unique_ptr<render_texture>> m_textures;
	simple_list<render_texture> m_texture_free;
	std::uint64_t m_next_texture_id = 0;
	int m_live_textures = 0;

	std::unique_ptr<render_container> m_ui_container;
	std::vector<std::unique_ptr<render_container>> m_screen_containers;
};

#endif // KIRO_EMU_RENDER_MANAGER_H
