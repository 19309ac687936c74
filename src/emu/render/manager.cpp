// The render manager: its containers are made with it and live as long;
// targets come and go.
#include "emu/render/manager.h"

#include "emu/machine/config.h"
#include "emu/machine/machine.h"
#include "emu/render/font.h"
#include "emu/render/rendlay.h"
#include "emu/video/palette_interface.h" // complete before the screen's finder
#include "emu/video/screen.h"

#include <algorithm>

// Builds, hands out and tears down the objects that the render system shares, and answers
// questions that span all targets. Construction registers the configuration handlers if the
// machine has a configuration and gives every screen a container; targets are added later through
// add_target. m_textures owns each texture for the manager's whole life, and released ones are
// reused through the free list. Teardown runs in a fixed order: containers, then targets, then
// textures, because targets still release textures as they go.
render_manager::render_manager(running_machine &machine) :
	m_machine(machine),
	m_ui_container(std::make_unique<render_container>(this))
{
	if (machine.has_configuration())
		machine.configuration().config_register("video",
				configuration_manager::load_delegate(&render_manager::config_load, this),
				configuration_manager::save_delegate(&render_manager::config_save, this));

	for (screen_device &screen : screen_device_enumerator(machine.root_device(), 255))
	{
		m_screen_containers.push_back(std::make_unique<render_container>(this, &screen));
		screen.set_container(m_screen_containers.back().get());
	}
}

render_manager::~render_manager()
{
	m_ui_container.reset();
	// Each screen holds a bare pointer to its container, so it is cleared before the containers
	// are destroyed.
	for (const auto &container : m_screen_containers)
		if (container->screen())
			container->screen()->set_container(nullptr);
	m_screen_containers.clear();
	// the targets' layouts hand their textures back to the pool, so they go first
	m_ui_target = nullptr;
	// target_free takes the front entry out of the list each time, which is what ends this loop.
	while (!m_targets.empty())
		target_free(m_targets.front().get());
	m_textures.clear();
}

render_target *render_manager::add_target(std::unique_ptr<render_target> &&target)
{
	m_targets.push_back(std::move(target));
	return m_targets.back().get();
}

render_target *render_manager::target_alloc(const internal_layout *layoutfile, std::uint32_t flags)
{
	return add_target(std::make_unique<render_target>(*this, layoutfile, flags));
}

render_target *render_manager::target_alloc(const util::xml::data_node &layout, std::uint32_t flags)
{
	return add_target(std::make_unique<render_target>(*this, layout, flags));
}

void render_manager::target_free(render_target *target)
{
	if (!target)
		return;
	if (m_ui_target == target)
		m_ui_target = nullptr;
	// unlinked before it goes, so that the textures its layouts release
	// reach only the targets that remain
	std::unique_ptr<render_target> owned;
	const auto found = std::find_if(m_targets.begin(), m_targets.end(), [target] (const auto &t) { return t.get() == target; });
	if (found != m_targets.end())
	{
		owned = std::move(*found);
		m_targets.erase(found);
	}
	else
	{
		// A target that is not in the list is destroyed all the same, so nothing else may own it.
		owned.reset(target);
	}
	owned.reset();
}

render_target *render_manager::target_by_index(int index) const noexcept
{
	if (index < 0)
		return nullptr;
	// Hidden targets do not use up the index: with a hidden target followed by two visible ones,
	// index 1 gives the last of the three.
	for (const auto &target : m_targets)
		if (!target->hidden() && index-- == 0)
			return target.get();
	return nullptr;
}

int render_manager::target_position(const render_target &target) const noexcept
{
	for (std::size_t i = 0; i < m_targets.size(); ++i)
		if (m_targets[i].get() == &target)
			return int(i);
	return -1;
}

void render_manager::resolve_tags()
{
	++m_resolve_tags_calls;
	for (const auto &target : m_targets)
		target->resolve_tags();
}

bool render_manager::is_live(const screen_device &screen) const noexcept
{
	for (const auto &target : m_targets)
	{
		if (target->hidden())
			continue;
		if (const layout_view *const view = target->current_view())
			if (view->has_visible_screen(screen))
				return true;
	}
	return false;
}

float render_manager::max_update_rate() const noexcept
{
	float minimum = 0.0f;
	// A rate of 0 stands for no limit and is passed over: 60, 0 and 50 give 50.
	for (const auto &target : m_targets)
		if (target->max_refresh() != 0.0f && (minimum == 0.0f || target->max_refresh() < minimum))
			minimum = target->max_refresh();
	return minimum;
}

render_texture *render_manager::texture_alloc(render_texture::scaler_func scaler, void *param)
{
	// Reuses a released texture if there is one and makes a new object only when the free list is
	// empty.
	render_texture *texture = m_texture_free.detach_head();
	if (!texture)
	{
		m_textures.emplace_back(new render_texture);
		texture = m_textures.back().get();
	}
	texture->reset(*this, scaler, param);
	// A reused object gets a fresh number too, so the number tells apart two uses of the same
	// address.
	texture->m_id = m_next_texture_id++;
	++m_live_textures;
	return texture;
}

void render_manager::texture_free(render_texture *texture)
{
	if (!texture)
		return;
	texture->release();
	// The object stays in m_textures and is only lent to the free list; it is not destroyed before
	// the manager is.
	m_texture_free.append(*texture);
	--m_live_textures;
}

void render_manager::invalidate_all(const void *refptr)
{
	if (!refptr)
		return;
	for (const auto &target : m_targets)
		target->invalidate_all(refptr);
}

render_container *render_manager::screen_container(const screen_device &screen) const noexcept
{
	for (const auto &container : m_screen_containers)
		if (container->screen() == &screen)
			return container.get();
	return nullptr;
}

float render_manager::ui_aspect(render_container *rc)
{
	// A container other than the interface's own takes the shape of its screen: 320 by 240 gives
	// 0.75, or 1.33 when its axes are swapped. Without a screen, or with an empty visible area,
	// the ratio is 1. The result is kept within 0.66 and 1.5.
	if (rc && rc != m_ui_container.get())
	{
		float aspect = 1.0f;
		if (rc->screen())
		{
			const rectangle &visarea = rc->screen()->visible_area();
			const float width = float(visarea.width()), height = float(visarea.height());
			if (width > 0.0f && height > 0.0f)
				aspect = (rc->orientation() & ORIENTATION_SWAP_XY) ? width / height : height / width;
		}
		return std::clamp(aspect, 0.66f, 1.5f);
	}

	if (!m_ui_target)
		return 1.0f;
	// Only a difference between the two orientations matters: if container and target both swap
	// their axes, the swaps cancel out.
	const bool swap = ((m_ui_container->orientation() ^ m_ui_target->orientation()) & ORIENTATION_SWAP_XY) != 0;
	const float width = float(unsigned(m_ui_target->width())), height = float(unsigned(m_ui_target->height()));
	if (!(width > 0.0f) || !(height > 0.0f))
		return 1.0f;
	const float aspect = swap ? width / height : height / width;
	const float pixel_aspect = m_ui_target->pixel_aspect();
	// With a known pixel aspect the ratio is returned without limits: 1920 by 1080 with square
	// pixels gives 0.5625. Without one, the same size is raised to 0.66 below.
	if (pixel_aspect != 0.0f)
		return swap ? aspect * pixel_aspect : aspect / pixel_aspect;
	return std::clamp(aspect, 0.66f, 1.5f);
}

std::unique_ptr<render_font> render_manager::font_alloc(const char *filename)
{
	return std::make_unique<render_font>(*this, filename);
}
