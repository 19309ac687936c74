// The media audit of many systems at once: worker tasks audit the systems
// of the system list while the menu shows the progress and lets the user
// cancel; a complete audit writes the available-systems file.
#ifndef KIRO_FRONTEND_UI_SELECTOR_AUDITMENU_H
#define KIRO_FRONTEND_UI_SELECTOR_AUDITMENU_H

#include "frontend/ui/menu.h"
#include "util/task_runner.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ui_system_info;
class emu_options;

namespace ui {

class system_list;

// The workers and their shared counters, apart from the menu so that the
// audit runs without a screen.
class media_audit_run
{
public:
	// true when the system's media are there; it may throw
	using audit_function = std::function<bool (const ui_system_info &)>;
	using system_vector = std::vector<std::reference_wrapper<ui_system_info>>;

	media_audit_run(const system_vector &systems, util::task_runner &runner, audit_function &&audit);
	media_audit_run(const media_audit_run &) = delete;
	media_audit_run &operator=(const media_audit_run &) = delete;
	// cancels and waits for every worker
	~media_audit_run();

	// starts worker_count() workers; only once
	void start(bool unavailable_only);
	void cancel() noexcept { m_cancel.store(true); }
	// every system has been handed out, or the audit was cancelled
	bool winding_down() const noexcept { return m_next.load() >= m_systems.size() || m_cancel.load(); }
	// waits for every worker; true when each ran out of systems
	bool finish();

	bool started() const noexcept { return m_started; }
	bool unavailable_only() const noexcept { return m_unavailable_only; }
	unsigned done() const noexcept { return m_done.load(); }
	const ui_system_info *current() const noexcept { return m_current.load(); }
	std::size_t workers() const noexcept { return m_result_count; }

private:
	bool do_audit();

	const system_vector &m_systems;
	util::task_runner &m_runner;
	audit_function m_audit;
	std::unique_ptr<std::atomic<bool>[]> m_results;
	std::size_t m_result_count = 0;
	std::atomic<unsigned> m_next{ 0 };
	std::atomic<unsigned> m_done{ 0 };
	std::atomic<const ui_system_info *> m_current{ nullptr };
	std::atomic<bool> m_cancel{ false };
	bool m_unavailable_only = true;
	bool m_started = false;
	bool m_finished = false;
};

class menu_audit : public menu
{
public:
	menu_audit(vorn_ui_manager &mui, render_container &container, system_list &list);
	// with the workers' threads and the audit of one system given (tests)
	menu_audit(vorn_ui_manager &mui, render_container &container, system_list &list,
			std::unique_ptr<util::task_runner> &&runner, media_audit_run::audit_function &&audit);
	~menu_audit() override;

	// the production audit of one system: its ROMs and disks, CRC only
	static bool audit_one(emu_options &options, const ui_system_info &system);

	int phase() const noexcept { return m_phase; }
	const std::string &prompt() const noexcept { return m_prompt; }
	unsigned unavailable_count() const noexcept { return m_unavailable_count; }
	const media_audit_run &run() const noexcept { return m_run; }
	// the progress line's counter and total
	unsigned shown_counter() const noexcept;
	unsigned shown_total() const noexcept;

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	bool custom_ui_cancel() override { return m_phase != 0; }

private:
	void save_available_machines();

	const media_audit_run::system_vector &m_systems;
	std::unique_ptr<util::task_runner> m_runner;
	media_audit_run m_run;
	std::string m_prompt;
	unsigned m_unavailable_count = 0;
	int m_phase = 0;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SELECTOR_AUDITMENU_H
