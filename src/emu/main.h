// The machine manager base: the application that creates machines and is
// called back at fixed points of their start-up; and the hooks the framework
// offers the front end.
#ifndef KIRO_EMU_MAIN_H
#define KIRO_EMU_MAIN_H

// Frame flags of the host entry points: RLOOP is 1 while the current host
// frame runs (the end-of-frame update clears it); the frame loop sets ENDEXEC
// when it has ended the machine.
extern int RLOOP;
extern int ENDEXEC;

#include "emu/state/slot_keeper.h"

#include <string>
#include <vector>

class emu_options;
class layout_file;
class osd_interface;
class running_machine;
class ui_manager;

class machine_manager
{
public:
	machine_manager(emu_options &options, osd_interface &osd) : m_osd(osd), m_options(options) {}
	machine_manager(const machine_manager &) = delete;
	machine_manager &operator=(const machine_manager &) = delete;
	virtual ~machine_manager();

	// the result becomes the machine's user interface; the manager keeps it
	virtual ui_manager *create_ui(running_machine &machine);
	virtual void create_custom(running_machine &machine);
	virtual void load_cheatfiles(running_machine &machine);
	virtual void ui_initialize(running_machine &machine);
	virtual void before_load_settings(running_machine &machine);
	virtual void update_machine();
	// Asked when a hard reset is about to end the machine: false keeps the
	// machine running (the one the reset would build could not start),
	// after saying why.
	virtual bool can_restart(running_machine &machine);

	osd_interface &osd() const noexcept { return m_osd; }
	emu_options &options() const noexcept { return m_options; }
	running_machine *machine() const noexcept { return m_machine; }
	void set_machine(running_machine *machine) noexcept { m_machine = machine; }
	// What the session knows of its slots (kept by the manager, so that a
	// hard reset's new machine keeps it too): the slot keeper's.
	slot_session &slot_memory() noexcept { return m_slot_memory; }
	// What an ending machine had to tell the user but could show no more
	// (a failed NVRAM write): the session's next machine shows it.
	std::vector<std::string> &carried_notices() noexcept { return m_carried_notices; }

	// A start that a hard reset asked for powers the machine on: the state
	// the content starts from (the "state" option, or the auto-save) is for
	// the content's own start.
	bool power_on_restart() const noexcept { return m_power_on_restart; }
	void set_power_on_restart(bool restart) noexcept { m_power_on_restart = restart; }

private:
	osd_interface &m_osd;
	emu_options &m_options;
	running_machine *m_machine = nullptr;
	bool m_power_on_restart = false;
	slot_session m_slot_memory;
	std::vector<std::string> m_carried_notices;
};

// Names and texts of the application, given by the host layer, and the
// hooks the framework offers the front end.
class emulator_info
{
public:
	// the front end's start over an argument list: the exit code
	static int start_frontend(emu_options &options, osd_interface &osd, std::vector<std::string> &args);
	static int start_frontend(emu_options &options, osd_interface &osd, int argc, char *argv[]);

	static const char *get_appname();
	static const char *get_appname_lower();
	static const char *get_configname();
	static const char *get_copyright();
	static const char *get_copyright_info();

	// layout documents hand their first script here; scripts are not run
	static void layout_script_cb(layout_file &layout, const char *script);

	// called by every video frame update
	static void draw_user_interface(running_machine &machine);
	static void periodic_check();
	static bool frame_hook();
	// whether the program runs without a front end of its own
	static bool standalone();
	static const char *get_bare_build_version();
	static const char *get_build_version();

	// the front end installs the system selection menu here
	static inline void (*s_ui_chooser)(running_machine &machine) = nullptr;

	// called after every sound mix; the host may install one
	static inline void (*s_sound_hook)() = nullptr;
	static void sound_hook()
	{
		if (s_sound_hook)
			s_sound_hook();
	}

	// opens the system selection menu
	static void display_ui_chooser(running_machine &machine)
	{
		if (s_ui_chooser)
			s_ui_chooser(machine);
	}
};

#endif // KIRO_EMU_MAIN_H
