// The machine manager base does nothing at its hooks; the frame flags and
// the application's names live here, below the front end and the host.
#include "emu/main.h"

#include "host/services/app_info.h"
#include "host/services/osdcore.h"

// Holds the frame flags at their starting values, answers the name queries from app_info and the
// build version strings, and gives machine_manager default hooks that leave a machine as it is. A
// derived manager overrides just the hooks it needs.
int RLOOP = 1;
int ENDEXEC = 0;

const char *emulator_info::get_appname() { return app_info::appname; }
const char *emulator_info::get_appname_lower() { return app_info::appname_lower; }
const char *emulator_info::get_configname() { return app_info::configname; }
const char *emulator_info::get_copyright() { return app_info::copyright; }
const char *emulator_info::get_copyright_info() { return app_info::copyright_info; }
const char *emulator_info::get_bare_build_version() { return bare_build_version; }
const char *emulator_info::get_build_version() { return build_version; }

void emulator_info::layout_script_cb(layout_file &layout, const char *script)
{
	(void)layout;
	(void)script;
	// The error is printed at each call, whatever the layout or script.
	osd_printf_error("Layout scripts are not supported (Lua removed)\n");
}

machine_manager::~machine_manager() = default;

// Null here means that the base manager supplies no user interface.
ui_manager *machine_manager::create_ui(running_machine &) { return nullptr; }
void machine_manager::create_custom(running_machine &) {}
void machine_manager::load_cheatfiles(running_machine &) {}
void machine_manager::ui_initialize(running_machine &) {}
void machine_manager::before_load_settings(running_machine &) {}
void machine_manager::update_machine() {}
// The base has no objection, so a hard reset goes ahead.
bool machine_manager::can_restart(running_machine &) { return true; }
