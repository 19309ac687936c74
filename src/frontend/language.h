// Loading the user interface's translation chosen by "language".
#ifndef KIRO_FRONTEND_LANGUAGE_H
#define KIRO_FRONTEND_LANGUAGE_H

class emu_options;

// unloads the current catalogue first, so a missing one leaves texts untranslated
void load_translation(emu_options &options);

#endif // KIRO_FRONTEND_LANGUAGE_H
