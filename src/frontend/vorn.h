// The front end's single machine manager: it outlives every machine, owns
// the plugin list and the user interface's companions, builds and starts
// the selected system, and drives the host's frame step, restarts and
// teardown.
#ifndef KIRO_FRONTEND_VORN_H
#define KIRO_FRONTEND_VORN_H

#include "emu/main.h"
#include "frontend/pluginopts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class cheat_manager;
class emu_timer;
class favorite_manager;
class inifile_manager;
class machine_config;
class vorn_ui_manager;
struct game_driver;

class vorn_machine_manager : public machine_manager
{
public:
	static vorn_machine_manager *instance(emu_options &options, osd_interface &osd);
	static vorn_machine_manager *instance() noexcept { return s_manager; }

	~vorn_machine_manager() override;

	ui_manager *create_ui(running_machine &machine) override;
	void create_custom(running_machine &machine) override;
	void load_cheatfiles(running_machine &machine) override;
	void ui_initialize(running_machine &machine) override;
	void before_load_settings(running_machine &machine) override;
	void update_machine() override;
	bool can_restart(running_machine &machine) override;

	plugin_options &plugins() noexcept { return *m_plugins; }
	const std::vector<std::string> &plugin_menus() const noexcept { return m_plugin_menus; }
	vorn_ui_manager *ui() const noexcept { return m_ui.get(); }
	cheat_manager *cheat() const noexcept { return m_cheat.get(); }
	inifile_manager *inifile() const noexcept { return m_inifile.get(); }
	favorite_manager *favorite() const noexcept { return m_favorite.get(); }
	emu_timer *autoboot_timer() const noexcept { return m_autoboot_timer; }
	bool first_run() const noexcept { return m_firstrun; }
	void set_first_run(bool first) noexcept { m_firstrun = first; }
	const game_driver *new_driver_pending() const noexcept { return m_new_driver_pending; }

	void schedule_new_driver(const game_driver &driver) noexcept { m_new_driver_pending = &driver; }

	// builds and starts the selected system: 0 or the start's exit code
	int execute();
	// the plugin switches; a name that is no plugin raises
	void start_luaengine();
	void reset();
	void autoboot_callback(void *ptr, std::int32_t param);
	std::vector<std::reference_wrapper<const std::string>> missing_mandatory_images();
	// the system the frame step would start next, and whether it is a
	// pending choice; nothing is destroyed or started
	const char *next_system_name(bool &pending) const;

	// the pieces between separators; empty pieces are dropped
	static std::vector<std::string> split(const std::string &text, char sep);

	// the user interface may be replaced for tests
	static inline std::function<std::unique_ptr<vorn_ui_manager> (running_machine &)> s_ui_factory;

private:
	vorn_machine_manager(emu_options &options, osd_interface &osd);

	static vorn_machine_manager *s_manager;

	std::unique_ptr<plugin_options> m_plugins;
	std::vector<std::string> m_plugin_menus;
	const game_driver *m_new_driver_pending = nullptr;
	bool m_firstrun = true;
	emu_timer *m_autoboot_timer = nullptr;
	std::unique_ptr<vorn_ui_manager> m_ui;
	std::unique_ptr<cheat_manager> m_cheat;
	std::unique_ptr<inifile_manager> m_inifile;
	std::unique_ptr<favorite_manager> m_favorite;
};

// The manager the front end started a system with; null when none.
extern vorn_machine_manager *retro_manager;
extern machine_config *retro_global_config;
extern running_machine *retro_global_machine;

// What a frame step started in place of the machine that ended: nothing, a
// system anew (the one the user chose, or the empty one after an exit), or
// the same system from power-on after a hard reset, its devices at the
// clock scales the session set.
enum class retro_restart { none, system_start, power_on };

// One host frame: one emulated frame, and a restart when the machine ended.
// Returns why a restart failed ("Restart failed: ..."), empty otherwise; the
// host layer reports it and stops the frames.
std::string retro_main_loop(retro_restart *restarted = nullptr);
// The teardown at the host's de-initialisation or before a new start.
void retro_finish();
int retro_execute();
void free_man();
void free_machineconfig();

// Whether the last start failed (its machine never runs a frame).
bool retro_start_failed();

#endif // KIRO_FRONTEND_VORN_H
