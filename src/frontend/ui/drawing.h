// The blend mode, colours and arrow orientations several menus draw with.
#ifndef KIRO_FRONTEND_UI_DRAWING_H
#define KIRO_FRONTEND_UI_DRAWING_H

#include "emu/render/primitive.h"
#include "util/picture/rgb.h"

#include <cstdint>

namespace ui {

constexpr std::uint32_t BLEND_ALPHA = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);

// the background of a menu's heading
constexpr rgb_t HEADER_COLOR = rgb_t(0xef0a660aU);
constexpr rgb_t WHITE = rgb_t(0xffffffffU);

// orientations of the upward arrow texture
constexpr std::uint32_t ARROW_UP = 0;
constexpr std::uint32_t ARROW_DOWN = ORIENTATION_FLIP_Y;
constexpr std::uint32_t ARROW_LEFT = ORIENTATION_SWAP_XY;
constexpr std::uint32_t ARROW_RIGHT = ORIENTATION_SWAP_XY | ORIENTATION_FLIP_X;

} // namespace ui

#endif // KIRO_FRONTEND_UI_DRAWING_H
