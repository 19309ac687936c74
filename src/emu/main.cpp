// The machine manager base does nothing at its hooks.
#include "emu/main.h"

machine_manager::~machine_manager() = default;

ui_manager *machine_manager::create_ui(running_machine &) { return nullptr; }
void machine_manager::create_custom(running_machine &) {}
void machine_manager::load_cheatfiles(running_machine &) {}
void machine_manager::ui_initialize(running_machine &) {}
void machine_manager::before_load_settings(running_machine &) {}
void machine_manager::update_machine() {}
