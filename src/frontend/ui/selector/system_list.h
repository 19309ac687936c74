// The system list cache of the selection menus: one record per system with
// display titles, the list sorted for display, the filter value lists and
// folded search texts, built in stages by one background thread; readers
// wait only for the stage they need.
#ifndef KIRO_FRONTEND_UI_SELECTOR_SYSTEM_LIST_H
#define KIRO_FRONTEND_UI_SELECTOR_SYSTEM_LIST_H

#include "frontend/ui/selector/filters.h"
#include "util/task_runner.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class ui_options;
struct game_driver;

namespace util { class core_file; }

struct ui_system_info
{
	ui_system_info() = default;
	ui_system_info(const game_driver &d, int index, bool a) : driver(&d), driver_index(index), media_present(a) { }

	const game_driver *driver = nullptr;
	std::int32_t driver_index = 0;
	// has a parent that exists and is not a BIOS root
	bool clone = false;
	bool media_present = false;

	std::string title;
	std::string parent_title;
	std::wstring title_reading;
	std::wstring parent_title_reading;

	// decomposed and case-folded, for the search
	std::u32string search_short_name;
	std::u32string search_title;
	std::u32string search_title_reading;
	std::u32string search_maker_title;
	std::u32string search_maker_title_reading;
	std::u32string search_default_title;
	std::u32string search_maker_default_title;
};

void swap(ui_system_info &a, ui_system_info &b) noexcept;

namespace ui {

// A text as the search compares it: decomposed (NFD), case-folded, UCS-4.
std::u32string fold_search_text(std::string_view text);

// Where the builder reads the systems: the program's own table unless a
// test hands in another. Records are in ascending short-name order.
class system_source
{
public:
	virtual ~system_source() = default;
	virtual std::size_t count() const = 0;
	virtual const game_driver &record_at(std::size_t index) const = 0;
	// the position of the system of that short name, or -1
	virtual int find(const char *name) const = 0;

	// driver_list
	static const system_source &drivers();
};

class system_list
{
public:
	enum available : unsigned
	{
		READY_NONE = 0x000,
		READY_NAMES = 0x001,
		READY_SORTED = 0x002,
		READY_BIOS_COUNT = 0x004,
		READY_SEARCH_SHORT_NAME = 0x008,
		READY_SEARCH_TITLE = 0x010,
		READY_SEARCH_MAKER_TITLE = 0x020,
		READY_SEARCH_DEFAULT_TITLE = 0x040,
		READY_SEARCH_MAKER_DEFAULT_TITLE = 0x080,
		READY_FILTER_DATA = 0x100,
		READY_ALL = 0x1ff
	};

	// called on the builder's thread after each stage is published
	using stage_hook = std::function<void (available)>;

	// real threads over the program's systems
	system_list();
	system_list(std::unique_ptr<util::task_runner> &&runner, const system_source &source);
	~system_list();

	system_list(const system_list &) = delete;
	system_list &operator=(const system_list &) = delete;

	static system_list &instance();

	// starts the build once, with the options' "historypath" and
	// "system_names"; later calls do nothing until a reset
	void cache_data(const ui_options &options);
	void cache_data(std::string historypath, std::string system_names);

	// waits for the builder to end, then empties the cache
	void reset_cache();

	bool has_stages(available stages) const noexcept
	{
		const unsigned bits = stages;
		return (m_ready.load(std::memory_order_acquire) & bits) == bits;
	}
	void wait_available(available stages);
	// a build was asked for; waiting on a list never built would not end
	bool started() const noexcept { return m_started.load(std::memory_order_acquire); }

	// readers look only at what a set stage covers
	std::vector<ui_system_info> &records() noexcept { return m_records; }
	const std::vector<ui_system_info> &records() const noexcept { return m_records; }
	const std::vector<std::reference_wrapper<ui_system_info>> &sorted() const noexcept { return m_sorted; }
	int bios_roots() const noexcept { return m_bios_roots; }
	machine_filter_data &filter_sets() noexcept { return m_filter_sets; }
	const machine_filter_data &filter_sets() const noexcept { return m_filter_sets; }

	util::task_runner &runner() noexcept { return *m_runner; }
	// set before cache_data
	void set_stage_hook(stage_hook &&hook) { m_stage_hook = std::move(hook); }

private:
	void do_cache_data(const std::string &historypath, const std::string &system_names);
	void populate_list(bool copy_titles);
	void load_titles(util::core_file &file);
	void populate_parents();
	void notify_available(available stages);
	void publish(available stage);
	ui_system_info *find_record(std::string_view shortname);

	std::mutex m_lock;
	std::condition_variable m_ready_signal;
	std::unique_ptr<util::task_runner> m_runner;
	const system_source &m_source;
	stage_hook m_stage_hook;
	std::atomic<bool> m_started{ false };
	std::atomic<unsigned> m_ready{ READY_NONE };
	std::vector<ui_system_info> m_records;
	std::vector<std::reference_wrapper<ui_system_info>> m_sorted;
	machine_filter_data m_filter_sets;
	int m_bios_roots = 0;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SELECTOR_SYSTEM_LIST_H
