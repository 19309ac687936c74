// The render system: primitives and their lists, textures, containers,
// targets and the manager that owns them.
#ifndef KIRO_EMU_RENDER_H
#define KIRO_EMU_RENDER_H

#include "emu/render/container.h"
#include "emu/render/internal_layout.h"
#include "emu/render/manager.h"
#include "emu/render/primitive.h"
#include "emu/render/target.h"
#include "emu/render/texture.h"

#endif // KIRO_EMU_RENDER_H
