// The textures every menu draws with: the selection highlight, the main
// menu's gradient and the arrow drawn at whatever size it is needed.
#ifndef KIRO_FRONTEND_UI_WIDGETS_H
#define KIRO_FRONTEND_UI_WIDGETS_H

#include "util/picture/bitmap.h"

#include <memory>

class render_manager;
class render_texture;
class running_machine;
struct rectangle;

namespace ui {

class widgets_manager
{
public:
	// gives a texture back to the render manager that made it
	class texture_destroyer
	{
	public:
		texture_destroyer(render_manager &manager) noexcept : m_renderer(&manager) { }
		void operator()(render_texture *texture) const;

	private:
		render_manager *m_renderer;
	};
	using texture_ptr = std::unique_ptr<render_texture, texture_destroyer>;
	using bitmap_ptr = std::unique_ptr<bitmap_argb32>;

	explicit widgets_manager(running_machine &machine);

	render_texture *highlight_texture() const noexcept { return m_hilight_texture.get(); }
	render_texture *main_highlight_texture() const noexcept { return m_hilight_main_texture.get(); }
	render_texture *arrow_texture() const noexcept { return m_arrow_texture.get(); }
	const bitmap_argb32 &highlight_bitmap() const noexcept { return *m_hilight_bitmap; }
	const bitmap_argb32 &main_highlight_bitmap() const noexcept { return *m_hilight_main_bitmap; }

	// an upward white triangle filling the destination
	static void render_triangle(bitmap_argb32 &dest, bitmap_argb32 &source, const rectangle &sbounds, void *param);

private:
	bitmap_ptr m_hilight_bitmap;
	texture_ptr m_hilight_texture;
	bitmap_ptr m_hilight_main_bitmap;
	texture_ptr m_hilight_main_texture;
	texture_ptr m_arrow_texture;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_WIDGETS_H
