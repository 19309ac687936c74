// tr(): how the menus look a text up in the translation catalogue.
#ifndef KIRO_FRONTEND_UI_TRANSLATE_H
#define KIRO_FRONTEND_UI_TRANSLATE_H

#include "util/language.h"

namespace ui {

inline const char *tr(const char *message) { return util::lang_translate(message); }

} // namespace ui

#endif // KIRO_FRONTEND_UI_TRANSLATE_H
