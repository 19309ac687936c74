// A started test machine with a UI manager whose missing neighbours (the
// pointer, the UI target, the system list) are test stand-ins.
#ifndef KIRO_TESTS_FRONTEND_UI_UI_FIXTURE_H
#define KIRO_TESTS_FRONTEND_UI_UI_FIXTURE_H

#include "frontend/ui/ui.h"

#include "emu/machine/emuopts.h"
#include "emu/render.h"
#include "emu/render/manager.h"
#include "emu/state/save_machine_fixture.h"

#include <functional>
#include <memory>
#include <string_view>

namespace uitest {

class probe_ui : public vorn_ui_manager
{
public:
	using vorn_ui_manager::vorn_ui_manager;

	bool real_neighbours = false; // ask the machine, not the fields below
	bool mouse = false;
	float mouse_x = 0.0f, mouse_y = 0.0f;
	int target_height = 480;
	int cached_font_rows = -1;
	int cache_calls = 0;

protected:
	bool find_mouse_point(render_container &container, float &x, float &y) override
	{
		if (real_neighbours)
			return vorn_ui_manager::find_mouse_point(container, x, y);
		x = mouse ? mouse_x : -1.0f;
		y = mouse ? mouse_y : -1.0f;
		return mouse;
	}
	int ui_target_height() const override { return real_neighbours ? vorn_ui_manager::ui_target_height() : target_height; }
	void cache_system_list_data(ui_options &options) override
	{
		++cache_calls;
		cached_font_rows = options.int_value("font_rows");
	}
};

inline void no_devices(machine_config &, device_t &) { }

// the scratch folder is the working directory and the ini and font path
struct ui_rig
{
	explicit ui_rig(std::uint32_t flags = 0, const std::function<void (emu_options &)> &setup = nullptr, const char *system = "cdimono1",
			game_driver::machine_creator_wrapper devices = &no_devices) :
		machine(devices, flags, system, [setup] (emu_options &o) {
			o.set_value("inipath", ".");
			o.set_value("fontpath", ".");
			if (setup)
				setup(o);
		})
	{
	}

	~ui_rig() { ui.reset(); }

	running_machine &started()
	{
		if (!started_once)
			started_once = machine.start();
		return *machine.machine;
	}
	// starts the machine, making and initialising the manager where the
	// front end does
	probe_ui &make_init()
	{
		machine.manager->on_hook = [this] (const char *name, running_machine &m) {
			if (std::string_view(name) == "create_ui")
			{
				ui = std::make_unique<probe_ui>(m);
				ui->init();
			}
		};
		started();
		return *ui;
	}

	render_container &container() { return machine.machine->render().ui_container(); }

	savetest::scratch_dir dir;
	savetest::machine_rig machine;
	bool started_once = false;
	std::unique_ptr<probe_ui> ui;
};

} // namespace uitest

#endif // KIRO_TESTS_FRONTEND_UI_UI_FIXTURE_H
