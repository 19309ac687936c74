// The render manager: its containers are made with it and live as long.
#include "emu/render/manager.h"

#include "emu/machine.h"
#include "emu/palette_interface.h" // complete before the screen's finder
#include "emu/render/font.h"
#include "emu/screen.h"

#include <algorithm>

render_manager::render_manager(running_machine &machine) :
	m_machine(machine),
	m_ui_container(std::make_unique<render_container>(this))
{
	for (screen_device &screen : screen_device_enumerator(machine.root_device(), 255))
		m_screen_containers.push_back(std::make_unique<render_container>(this, &screen));
}

render_manager::~render_manager()
{
	m_ui_container.reset();
	m_screen_containers.clear();
	m_textures.clear();
}

render_texture *render_manager::texture_alloc(render_texture::scaler_func scaler, void *param)
{
	render_texture *texture = m_texture_free.detach_head();
	if (!texture)
	{
		m_textures.emplace_back(new render_texture);
		texture = m_textures.back().get();
	}
	texture->reset(*this, scaler, param);
	texture->m_id = m_next_texture_id++;
	++m_live_textures;
	return texture;
}

void render_manager::texture_free(render_texture *texture)
{
	if (!texture)
		return;
	texture->release();
	m_texture_free.append(*texture);
	--m_live_textures;
}

void render_manager::invalidate_all(const void *refptr)
{
	// no targets yet, so no lists to drop
	(void)refptr;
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
	float aspect = 1.0f;
	if (rc && rc != m_ui_container.get() && rc->screen())
	{
		const rectangle &visarea = rc->screen()->visible_area();
		const float width = float(visarea.width()), height = float(visarea.height());
		if (width > 0.0f && height > 0.0f)
			aspect = (rc->orientation() & ORIENTATION_SWAP_XY) ? width / height : height / width;
	}
	// the UI target's shape counts once targets exist
	return std::clamp(aspect, 0.66f, 1.5f);
}

std::unique_ptr<render_font> render_manager::font_alloc(const char *filename)
{
	return std::make_unique<render_font>(*this, filename);
}
