// Render helpers: resampling, clipping and artwork image loading.
#ifndef KIRO_EMU_RENDER_RENDUTIL_H
#define KIRO_EMU_RENDER_RENDUTIL_H

#include "emu/render/utils.h"

#endif // KIRO_EMU_RENDER_RENDUTIL_H
