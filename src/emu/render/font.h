// The user-interface font, so far only what containers ask of it: no
// glyphs are drawn yet, so every character comes without a texture.
#ifndef KIRO_EMU_RENDER_FONT_H
#define KIRO_EMU_RENDER_FONT_H

#include "emu/render/primitive.h"

#include <cstdint>
#include <string>

class render_manager;
class render_texture;

class render_font
{
public:
	render_font(render_manager &manager, const char *filename) : m_manager(manager), m_name(filename ? filename : "") { }

	render_manager &manager() const noexcept { return m_manager; }
	const std::string &name() const noexcept { return m_name; }

	// the glyph's texture (none yet) and its bounds from bounds' x0, y0
	render_texture *get_char_texture_and_bounds(float height, float aspect, char32_t ch, render_bounds &bounds)
	{
		(void)aspect;
		(void)ch;
		bounds.x1 = bounds.x0;
		bounds.y1 = bounds.y0 + height;
		return nullptr;
	}

private:
	render_manager &m_manager;
	std::string m_name;
};

#endif // KIRO_EMU_RENDER_FONT_H
