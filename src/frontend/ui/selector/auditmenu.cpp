// The media audit menu and its workers. Each position of the system list
// goes to exactly one worker; the menu waits for the workers only once
// every position has been handed out or the user confirmed the cancel.
#include "frontend/ui/selector/auditmenu.h"

#include "emu/input/uiinput.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "frontend/audit.h"
#include "frontend/ui/selector/selgame.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/translate.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <exception>
#include <new>

namespace ui {

namespace {

// Audits the media of the listed systems in the background while a menu draws the progress. The
// constructor waits for the sorted list; selecting a row moves the menu from phase 0 to 1 and
// starts the run, whose workers claim positions through an atomic counter and write media_present
// straight into the shared records. handle() then polls the cancel and select inputs until the run
// winds down, joins the workers and pops the menu. The available-systems file is written only when
// finish() reports a complete run; after a cancel it is left alone, though records already audited
// keep their new state.
constexpr std::uintptr_t AUDIT_ALL = 1;
// Both references are nonzero, so a row without one, such as the separator, matches neither in
// handle() and custom_render().
constexpr std::uintptr_t AUDIT_UNAVAILABLE = 2;

} // anonymous namespace

// ---- the workers ----

media_audit_run::media_audit_run(const system_vector &systems, util::task_runner &runner, audit_function &&audit) :
	m_systems(systems),
	m_runner(runner),
	m_audit(std::move(audit))
{
}

media_audit_run::~media_audit_run()
{
	// no worker may outlive the records it writes
	cancel();
	// finish() has already joined when m_finished is set, and before start() there is nothing to
	// join.
	if (m_started && !m_finished)
		m_runner.join();
}

void media_audit_run::start(bool unavailable_only)
{
	if (m_started)
		return;
	m_started = true;
	// Written before the first worker starts, because the workers read this plain bool without any
	// lock.
	m_unavailable_only = unavailable_only;
	const unsigned count = m_runner.worker_count();
	m_results.reset(new std::atomic<bool>[count]);
	m_result_count = count;
	for (unsigned i = 0; i < count; ++i)
	{
		std::atomic<bool> &result = m_results[i];
		result.store(true);
		// a worker that gets no thread of its own runs here and now, so
		// that the audit ends even when no thread can be started
		if (!m_runner.start([this, &result] () { result.store(do_audit()); }))
			result.store(do_audit());
	}
}

bool media_audit_run::do_audit()
{
	for (;;)
	{
		// fetch_add returns the old value, so two workers never share a position. The counter may
		// pass the end of the list, since each worker needs one claim beyond it to notice that
		// nothing is left.
		const unsigned position = m_next.fetch_add(1);
		if (position >= m_systems.size())
			return true;
		ui_system_info &system = m_systems[position].get();
		// Skipped systems do not raise m_done, which keeps the progress in step with
		// shown_total().
		if (m_unavailable_only && system.media_present)
			continue;
		// Tested after the claim: a worker stopping here gives up a system that no other worker
		// will take, so it must report false. A worker that has run past the end reports true even
		// after a cancel.
		if (m_cancel.load())
			return false;
		m_current.store(&system);
		// Stays false when the audit throws, so that system is marked unavailable and the worker
		// goes on with the next one.
		bool present = false;
		try
		{
			present = m_audit(system);
		}
		catch (const std::exception &err)
		{
			osd_printf_error("Error auditing media of %s: %s\n", system.driver->name, err.what());
		}
		catch (...)
		{
			osd_printf_error("Error auditing media of %s\n", system.driver->name);
		}
		system.media_present = present;
		m_done.fetch_add(1);
	}
}

bool media_audit_run::finish()
{
	if (!m_started || m_finished)
		return false;
	// The results are final only after the join; before it they still hold the initial true.
	m_runner.join();
	m_finished = true;
	bool all = true;
	for (std::size_t i = 0; i < m_result_count; ++i)
		all = all && m_results[i].load();
	return all;
}

// ---- the menu ----

bool menu_audit::audit_one(emu_options &options, const ui_system_info &system)
{
	driver_enumerator enumerator(options, system.driver->name);
	enumerator.next();
	media_auditor auditor(enumerator);
	const media_auditor::summary summary = auditor.audit_media("R");
	return summary == media_auditor::CORRECT || summary == media_auditor::NONE_NEEDED || summary == media_auditor::BEST_AVAILABLE;
}

menu_audit::menu_audit(vorn_ui_manager &mui, render_container &container, system_list &list) :
	menu_audit(mui, container, list, std::make_unique<util::thread_task_runner>(),
			[&options = mui.machine().options()] (const ui_system_info &system) { return audit_one(options, system); })
{
}

// The comma expression blocks until the sorted list is ready and only then binds the reference to
// it. m_run refers to both m_systems and *m_runner, so it is declared after them and destroyed
// first.
menu_audit::menu_audit(vorn_ui_manager &mui, render_container &container, system_list &list,
		std::unique_ptr<util::task_runner> &&runner, media_audit_run::audit_function &&audit) :
	menu(mui, container),
	m_systems((list.wait_available(system_list::READY_SORTED), list.sorted())),
	m_runner(std::move(runner)),
	m_run(m_systems, *m_runner, std::move(audit))
{
	// Counted once, before any worker changes media_present, so the total shown stays fixed during
	// the audit.
	for (const ui_system_info &system : m_systems)
		if (!system.media_present)
			++m_unavailable_count;
	m_prompt = util::string_format(tr("Results will be saved to %1$s"), available_systems_file_name());
}

menu_audit::~menu_audit() = default;

unsigned menu_audit::shown_total() const noexcept
{
	return m_run.unavailable_only() ? m_unavailable_count : unsigned(m_systems.size());
}

unsigned menu_audit::shown_counter() const noexcept
{
	// The system in progress counts too: with 5 systems and none done it shows 1, and with all 5
	// done the minimum keeps it at 5 instead of 6.
	return std::min(m_run.done() + 1, shown_total());
}

void menu_audit::populate(float &customtop, float &custombottom)
{
	// Offered only when it differs from the full audit: with 10 systems, 3 unavailable ones add
	// this row, but 0 or 10 do not.
	if (m_unavailable_count && m_unavailable_count != m_systems.size())
		item_append(util::string_format(tr("Audit media for %1$u machines marked unavailable"), m_unavailable_count), 0,
				reinterpret_cast<void *>(AUDIT_UNAVAILABLE));
	item_append(util::string_format(tr("Audit media for all %1$u machines"), unsigned(m_systems.size())), 0,
			reinterpret_cast<void *>(AUDIT_ALL));
	item_append(ITEM_TYPE_SEPARATOR);
	customtop = 0.0f;
	custombottom = ui().get_line_height() + 3.0f * ui().box_tb_border();
}

void menu_audit::handle(const event *ev)
{
	if (m_phase == 0)
	{
		if (!ev || ev->key != UI_SELECT)
			return;
		const std::uintptr_t ref = std::uintptr_t(ev->itemref);
		if (ref != AUDIT_ALL && ref != AUDIT_UNAVAILABLE)
			return;
		m_phase = 1;
		set_process_flags(PROCESS_CUSTOM_DRAW_ONLY | PROCESS_NO_INPUT);
		m_prompt = util::string_format(tr("Press %1$s to cancel\n"), ui().get_general_input_setting(ioport_type(UI_CANCEL), 0, SEQ_TYPE_STANDARD));
		m_run.start(ref == AUDIT_UNAVAILABLE);
		return;
	}

	if (!m_run.winding_down())
	{
		ui_input_manager &input = machine().ui_input();
		// Cancel switches between progress and question while the workers carry on; only select in
		// phase 2 stops them. If the last position is handed out first, the question is simply
		// dropped.
		if (input.pressed(UI_CANCEL))
			m_phase = (m_phase == 1) ? 2 : 1;
		else if (m_phase == 2 && input.pressed(UI_SELECT))
			m_run.cancel();
		return;
	}

	if (m_run.finish())
	{
		save_available_machines();
		if (menu *const below = parent())
			below->reset(RESET_SELECT_FIRST);
	}
	menu::stack_pop(ui());
}

void menu_audit::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)top;
	(void)y1;
	const ui_colors &colors = ui().colors();
	switch (m_phase)
	{
	case 0:
		if (std::uintptr_t(selectedref) == AUDIT_ALL || std::uintptr_t(selectedref) == AUDIT_UNAVAILABLE)
		{
			const std::string *const line = &m_prompt;
			draw_text_box(line, line + 1, x1, x2, y2 + ui().box_tb_border(), y2 + bottom,
					text_layout::JUSTIFY_CENTER, text_layout::WRAP_NEVER, false, colors.text_color(), rgb_t(0xef0a660aU), 1.0f);
		}
		break;
	case 1:
	{
		// Null until the first worker has stored a system, hence the empty title. The format's
		// numbered arguments put the title last although it is passed first.
		const ui_system_info *const current = m_run.current();
		ui().draw_text_box(container(),
				util::string_format(tr("Auditing media for machine %2$u of %3$u...\n%1$s"),
						current ? current->title : std::string(), shown_counter(), shown_total()) + "\n" + m_prompt,
				text_layout::JUSTIFY_CENTER, 0.5f, 0.5f, colors.background_color());
		break;
	}
	default:
		// The inputs trade meaning here: select confirms the cancel, and the cancel input returns
		// to the audit.
		ui().draw_text_box(container(),
				util::string_format(tr("Cancel audit?\n\nPress %1$s to cancel\nPress %2$s to continue"),
						ui().get_general_input_setting(ioport_type(UI_SELECT), 0, SEQ_TYPE_STANDARD),
						ui().get_general_input_setting(ioport_type(UI_CANCEL), 0, SEQ_TYPE_STANDARD)),
				text_layout::JUSTIFY_CENTER, 0.5f, 0.5f, rgb_t(0xefb20000U));
		break;
	}
}

void menu_audit::save_available_machines()
{
	const char *const path = ui().options().value("ui_path");
	emu_file file(std::string(path ? path : ""), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
	// A true result means the file could not be opened, and the menu then closes without a saved
	// list.
	if (file.open(available_systems_file_name()))
		return;
	file.printf("#\n%s%s\n#\n\n", UI_VERSION_TAG, emulator_info::get_bare_build_version());
	for (const ui_system_info &system : m_systems)
		if (system.media_present)
			file.printf("%s\n", system.driver->name);
	file.commit();
}

} // namespace ui
