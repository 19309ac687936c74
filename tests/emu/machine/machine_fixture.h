// A fake executing device, a started set of them on a machine without front
// end, and recording stand-ins for the front end and the host layer.
#ifndef KIRO_TESTS_EMU_MACHINE_FIXTURE_H
#define KIRO_TESTS_EMU_MACHINE_FIXTURE_H

#include "emu/machine/execute_interface.h"
#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"
#include "emu/main.h"
#include "emu/uimain.h"
#include "host/services/osdepend.h"

#include "device_fixture.h"

class render_target;

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mtest {

// Runs by a script: by default it uses its whole count at once.
class fake_exec : public device_t, public device_execute_interface
{
public:
	fake_exec(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	std::function<void (fake_exec &)> on_run;
	std::function<void ()> on_start;
	std::uint32_t min_cycles = 1;
	int m_icount = 0;
	int runs = 0;
	std::vector<int> given;

	// the running device's counter as its core would see it
	int &icount() { return m_icount; }
	using device_execute_interface::m_icountptr;

protected:
	void device_start() override
	{
		if (on_start)
			on_start();
		set_icountptr(m_icount);
	}
	void execute_run() override
	{
		++runs;
		given.push_back(m_icount);
		if (on_run)
		{
			// a copy, so that the script may replace itself
			const std::function<void (fake_exec &)> run = on_run;
			run(*this);
		}
		else
		{
			m_icount = 0;
		}
	}
	std::uint32_t execute_min_cycles() const noexcept override { return min_cycles; }
};

} // namespace mtest

extern const emu::detail::device_type_impl<mtest::fake_exec> FAKE_EXEC;

namespace mtest {

// Executing devices under a test root, started by hand, on a machine that
// has no front end: the scheduler is driven directly.
struct sched_rig
{
	explicit sched_rig(std::vector<std::pair<const char *, std::uint32_t>> devices) : t(nullptr, 0), machine(t.config)
	{
		auto tok = t.config.begin_configuration(t.root());
		for (const auto &dev : devices)
			execs.push_back(t.config.device_add(dev.first, FAKE_EXEC, dev.second));
		for (device_t &dev : device_enumerator(t.root()))
			dev.set_machine(machine);
		for (fake_exec *exec : execs)
			exec->start();
	}

	device_scheduler &sched() { return machine.scheduler(); }
	fake_exec &operator[](std::size_t i) { return *execs[i]; }

	devtest::tree t;
	running_machine machine;
	std::vector<fake_exec *> execs;
};

// One line per fired timer: time, name, parameter.
struct trace_log
{
	std::vector<std::string> lines;

	void add(const attotime &when, const char *name, std::int32_t param)
	{
		lines.push_back(util::string_format("%d.%018d %s %d", when.seconds(), when.attoseconds(), name, param));
	}
};

// The host layer: the end-of-frame update ends the host frame.
class test_osd : public osd_interface
{
public:
	// Like the host's window, a machine with screens gets the first
	// render target, which shows them; a machine without screens gets
	// none (the tests of the fallback view make their own).
	void init(running_machine &machine) override;
	void update(bool) override { ++updates; RLOOP = 0; }
	void input_update() override { ++input_updates; }
	void customize_input_type_list(std::vector<input_type_entry> &types) override { if (customize) customize(types); }
	osd_font::ptr font_alloc() override { return make_font ? make_font() : nullptr; }
	void get_slider_list(std::vector<ui::menu_item> &list) override { if (sliders) sliders(list); }
	void setup_osd_specific_emu_options(emu_options &opts) override { if (platform_options) platform_options(opts); }
	media_host *media() override { return media_answer; }

	std::function<void (const char *)> note = [] (const char *) {};
	std::function<void (std::vector<input_type_entry> &)> customize;
	std::function<osd_font::ptr ()> make_font;
	// fills the host layer's slider list
	std::function<void (std::vector<ui::menu_item> &)> sliders;
	std::function<void (emu_options &)> platform_options;
	// the host's view of the drive, when the test gives one
	media_host *media_answer = nullptr;
	running_machine *inited = nullptr;
	render_target *window = nullptr;
	int updates = 0;
	int input_updates = 0;
};

class test_ui : public ui_manager
{
public:
	using ui_manager::ui_manager;
	void popup_time_string(int seconds, std::string message) override { popups.emplace_back(seconds, std::move(message)); }
	void set_startup_text(const char *text, bool) override { startup_texts.emplace_back(text); }
	bool is_menu_active() const override { return menu_active; }

	bool menu_active = false;
	std::vector<std::pair<int, std::string>> popups;
	std::vector<std::string> startup_texts;
};

// The front end: records its hooks and can run a check at each of them.
class test_manager : public machine_manager
{
public:
	test_manager(emu_options &options, test_osd &osd) : machine_manager(options, osd) {}

	ui_manager *create_ui(running_machine &machine) override
	{
		hook("create_ui", machine);
		ui = std::make_unique<test_ui>(machine);
		return ui.get();
	}
	void create_custom(running_machine &machine) override { hook("create_custom", machine); }
	void load_cheatfiles(running_machine &machine) override { hook("load_cheatfiles", machine); }
	void ui_initialize(running_machine &machine) override { hook("ui_initialize", machine); }
	void before_load_settings(running_machine &machine) override { hook("before_load_settings", machine); }
	void update_machine() override { calls.push_back("update_machine"); if (on_hook) on_hook("update_machine", *machine()); }

	void hook(const char *name, running_machine &machine)
	{
		calls.push_back(name);
		if (on_hook)
			on_hook(name, machine);
	}

	std::vector<std::string> calls;
	std::function<void (const char *, running_machine &)> on_hook;
	std::unique_ptr<test_ui> ui;
};

} // namespace mtest

#endif // KIRO_TESTS_EMU_MACHINE_FIXTURE_H
