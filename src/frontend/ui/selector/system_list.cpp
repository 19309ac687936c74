// The staged system list cache and its builder thread.
#include "frontend/ui/selector/system_list.h"

#include "frontend/ui_options.h"

#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <locale>
#include <stdexcept>
#include <string_view>
#include <utility>

void swap(ui_system_info &a, ui_system_info &b) noexcept
{
	using std::swap;
	swap(a.driver, b.driver);
	swap(a.driver_index, b.driver_index);
	swap(a.clone, b.clone);
	swap(a.media_present, b.media_present);
	swap(a.title, b.title);
	swap(a.parent_title, b.parent_title);
	swap(a.title_reading, b.title_reading);
	swap(a.parent_title_reading, b.parent_title_reading);
	swap(a.search_short_name, b.search_short_name);
	swap(a.search_title, b.search_title);
	swap(a.search_title_reading, b.search_title_reading);
	swap(a.search_maker_title, b.search_maker_title);
	swap(a.search_maker_title_reading, b.search_maker_title_reading);
	swap(a.search_default_title, b.search_default_title);
	swap(a.search_maker_default_title, b.search_maker_default_title);
}

namespace ui {

namespace {

// Adapts the static driver_list functions to the interface the builder reads from, so a list can
// also be built over another table.
class driver_source : public system_source
{
public:
	std::size_t count() const override { return driver_list::total(); }
	const game_driver &record_at(std::size_t index) const override { return driver_list::driver(index); }
	int find(const char *name) const override { return driver_list::find(name); }
};

// Text of the names file that the wide conversion of the sort and the
// search would refuse is not taken.
bool valid_utf8(std::string_view text)
{
	// The converted text is thrown away; what counts is whether the conversion throws
	// std::range_error.
	try
	{
		(void)wstring_from_utf8(text);
		return true;
	}
	catch (const std::range_error &)
	{
		return false;
	}
}

// the stages in the order the builder publishes them
constexpr system_list::available STAGE_ORDER[] = {
	system_list::READY_BIOS_COUNT,
	system_list::READY_NAMES,
	system_list::READY_SORTED,
	system_list::READY_FILTER_DATA,
	system_list::READY_SEARCH_SHORT_NAME,
	system_list::READY_SEARCH_TITLE,
	system_list::READY_SEARCH_MAKER_TITLE,
	system_list::READY_SEARCH_DEFAULT_TITLE,
	system_list::READY_SEARCH_MAKER_DEFAULT_TITLE
};

// The most that load_titles asks for in one read; its buffer has one byte more, which stays zero.
constexpr std::size_t LINE_BUFFER = 1024;

const char *text_or_empty(const char *text) noexcept
{
	// std::string cannot be built from a null pointer, so absent texts become empty ones here.
	return text ? text : "";
}

const char *builtin_title(const game_driver &driver) noexcept
{
	return text_or_empty(driver.type.fullname());
}

bool has_parent(const game_driver &driver) noexcept
{
	// A driver without a parent has either a null pointer or the text "0" there, and both count as
	// none.
	return driver.parent && std::strcmp(driver.parent, "0");
}

// The maker comes first, so a maker "Acme" and a title "Racer" give the folded form of "Acme
// Racer". A driver without a maker gives a text that starts with the space.
std::u32string fold_with_maker(const game_driver &driver, std::string_view text)
{
	std::string joined(text_or_empty(driver.manufacturer));
	joined += ' ';
	joined += text;
	return fold_search_text(joined);
}

} // anonymous namespace

// Texts compare equal only if both sides went through this same folding: "É" and "é" both end as a
// plain e followed by the combining accent.
std::u32string fold_search_text(std::string_view text)
{
	return ustr_from_utf8(normalize_unicode(text, unicode_normalization_form::D, true));
}

const system_source &system_source::drivers()
{
	static const driver_source s_drivers;
	return s_drivers;
}


system_list::system_list() : system_list(std::make_unique<util::thread_task_runner>(), system_source::drivers())
{
}

system_list::system_list(std::unique_ptr<util::task_runner> &&runner, const system_source &source) :
	m_runner(std::move(runner)),
	m_source(source)
{
}

system_list::~system_list()
{
	// The task works on this object's members, so it has to end before they are destroyed.
	m_runner->join();
}

system_list &system_list::instance()
{
	static system_list s_instance;
	return s_instance;
}

void system_list::cache_data(const ui_options &options)
{
	cache_data(text_or_empty(options.value("historypath")), text_or_empty(options.value("system_names")));
}

void system_list::cache_data(std::string historypath, std::string system_names)
{
	// the lock is not held while starting: a runner may run the task at once,
	// and every stage takes the lock
	if (m_started.exchange(true))
		return;
	// The strings are captured by copy. The task may outlive this call, and the parameters stay
	// usable for the direct call when the start fails.
	util::task_runner::task work = [this, historypath, system_names] () { do_cache_data(historypath, system_names); };
	// a thread that cannot start would leave every waiter blocked
	if (!m_runner->start(std::move(work)))
		do_cache_data(historypath, system_names);
}

void system_list::reset_cache()
{
	// the builder takes the lock at every stage, so wait without it
	m_runner->join();
	std::lock_guard<std::mutex> guard(m_lock);
	m_started.store(false);
	m_ready.store(READY_NONE, std::memory_order_release);
	// The sorted list holds references into the records, so it is emptied before them.
	m_sorted.clear();
	m_records.clear();
	m_filter_sets = machine_filter_data();
	// populate_list adds to this count and does not set it, so a rebuild has to start from zero.
	m_bios_roots = 0;
}

void system_list::wait_available(available stages)
{
	// A stage already set is seen without the lock. The acquire load pairs with the release in
	// notify_available, so the data written before the stage is visible too.
	if (has_stages(stages))
		return;
	std::unique_lock<std::mutex> lock(m_lock);
	m_ready_signal.wait(lock, [this, stages] () { return has_stages(stages); });
}

void system_list::notify_available(available stages)
{
	// Setting the bit under the lock keeps a waiter from testing its condition, missing the signal
	// and then sleeping on.
	std::lock_guard<std::mutex> guard(m_lock);
	m_ready.fetch_or(stages, std::memory_order_release);
	m_ready_signal.notify_all();
}

void system_list::publish(available stage)
{
	// The lock is released again on return, so the hook may itself call wait_available or
	// publish-side readers without blocking on it.
	notify_available(stage);
	if (m_stage_hook)
		m_stage_hook(stage);
}

void system_list::do_cache_data(const std::string &historypath, const std::string &system_names)
{
	// Anything leaving this thread would end the process, and a stage never
	// published would block its readers for good.
	try
	{
		emu_file file(historypath, OPEN_FLAG_READ);
		// A false result from open means success. Without a usable names file, the built-in titles
		// are copied while the records are made.
		const bool use_names = !system_names.empty() && !file.open(system_names);

		populate_list(!use_names);
		publish(READY_BIOS_COUNT);

		if (use_names)
		{
			// The parents' titles are copied from the records, so every title has to be settled
			// first.
			load_titles(file);
			populate_parents();
		}
		file.close();
		publish(READY_NAMES);

		// The placeholder system stays in the records but not in the sorted list. If the source
		// has none, find gives -1, which equals no index, and nothing is left out.
		const int empty = m_source.find("___empty");
		// The test for an empty list keeps the size minus one from wrapping round to a huge
		// number.
		m_sorted.reserve(m_records.empty() ? 0 : (m_records.size() - 1));
		for (ui_system_info &info : m_records)
			if (info.driver_index != empty)
				m_sorted.emplace_back(info);

		// description and parent keys, made once per record
		std::vector<std::wstring> desc(m_records.size()), parent(m_records.size());
		for (const ui_system_info &info : m_records)
		{
			// driver_index equals the position in the records, so the comparison below can find
			// its keys by index instead of converting texts on every call. A reading, where there
			// is one, takes the place of the title as key.
			const std::size_t x = std::size_t(info.driver_index);
			desc[x] = info.title_reading.empty() ? wstring_from_utf8(info.title) : info.title_reading;
			parent[x] = info.parent_title_reading.empty() ? wstring_from_utf8(info.parent_title) : info.parent_title_reading;
		}
		const std::collate<wchar_t> &coll = std::use_facet<std::collate<wchar_t>>(std::locale());
		auto const less = [&coll] (const std::wstring &a, const std::wstring &b)
		{
			return coll.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) < 0;
		};
		// Clones are placed by their parent's title. With the parents "Alpha" and "Beta" and a
		// clone "Zeta" of "Alpha", the order is Alpha, Zeta, Beta, as "Zeta" meets "Beta" under
		// the key "Alpha". The stable sort leaves systems with equal keys in source order.
		std::stable_sort(m_sorted.begin(), m_sorted.end(),
				[&desc, &parent, &less] (const ui_system_info &lhs, const ui_system_info &rhs)
				{
					const std::size_t l = std::size_t(lhs.driver_index), r = std::size_t(rhs.driver_index);
					if (!lhs.clone && !rhs.clone)
						return less(desc[l], desc[r]);
					if (lhs.clone && rhs.clone)
					{
						if (std::strcmp(lhs.driver->parent, rhs.driver->parent))
							return less(parent[l], parent[r]);
						return less(desc[l], desc[r]);
					}
					if (lhs.clone)
					{
						// a clone never goes before its parent
						if (!std::strcmp(lhs.driver->parent, rhs.driver->name))
							return false;
						return less(parent[l], desc[r]);
					}
					if (!std::strcmp(lhs.driver->name, rhs.driver->parent))
						return true;
					return less(desc[l], parent[r]);
				});
		publish(READY_SORTED);

		// The makers and years were collected in populate_list.
		m_filter_sets.finalise();
		publish(READY_FILTER_DATA);

		// Writes through the references into the records. Earlier stages are already being read by
		// now, so a loop from here on may touch only fields of a stage not yet published.
		for (ui_system_info &info : m_sorted)
			info.search_short_name = fold_search_text(info.driver->name);
		publish(READY_SEARCH_SHORT_NAME);

		for (ui_system_info &info : m_sorted)
			info.search_title = fold_search_text(info.title);
		publish(READY_SEARCH_TITLE);

		for (ui_system_info &info : m_sorted)
			info.search_maker_title = fold_with_maker(*info.driver, info.title);
		publish(READY_SEARCH_MAKER_TITLE);

		// Without a names file the title is the built-in one, so a second search text would repeat
		// it. The stage is published all the same, for those who wait on it.
		if (use_names)
		{
			for (ui_system_info &info : m_sorted)
				if (info.title != builtin_title(*info.driver))
					info.search_default_title = fold_search_text(builtin_title(*info.driver));
		}
		publish(READY_SEARCH_DEFAULT_TITLE);

		if (use_names)
		{
			for (ui_system_info &info : m_sorted)
				if (info.title != builtin_title(*info.driver))
					info.search_maker_default_title = fold_with_maker(*info.driver, builtin_title(*info.driver));
		}
		publish(READY_SEARCH_MAKER_DEFAULT_TITLE);
	}
	catch (const std::exception &err)
	{
		osd_printf_error("Error building the system list: %s\n", err.what());
	}
	catch (...)
	{
		osd_printf_error("Error building the system list\n");
	}

	// After a full build every bit is set and this loop does nothing. After an exception it sets
	// the remaining bits, so waiters wake up, though the data of those stages may be incomplete or
	// empty.
	for (available stage : STAGE_ORDER)
	{
		if (has_stages(stage))
			continue;
		try
		{
			publish(stage);
		}
		catch (...)
		{
			// the bit is set before the hook runs
		}
	}
}

// With copy_titles false the titles stay empty on purpose: load_titles takes an empty title to
// mean that no line has supplied one yet.
void system_list::populate_list(bool copy_titles)
{
	const std::size_t total = m_source.count();
	m_records.reserve(total);
	for (std::size_t x = 0; x < total; ++x)
		m_records.emplace_back(m_source.record_at(x), int(x), false);

	const int empty = m_source.find("___empty");
	for (ui_system_info &info : m_records)
	{
		if (info.driver_index == empty)
			continue;
		const game_driver &driver = *info.driver;
		if (driver.flags & machine_flags::IS_BIOS_ROOT)
			++m_bios_roots;

		if (has_parent(driver))
		{
			const int parent = m_source.find(driver.parent);
			const bool found = parent >= 0;
			// A system whose parent is a BIOS root is not a clone, yet it still gets a parent
			// title below. A parent unknown to the source is shown by its short name.
			info.clone = found && !(m_source.record_at(std::size_t(parent)).flags & machine_flags::IS_BIOS_ROOT);
			if (copy_titles)
				info.parent_title = found ? builtin_title(m_source.record_at(std::size_t(parent))) : driver.parent;
		}
		if (copy_titles)
			info.title = builtin_title(driver);

		m_filter_sets.add_manufacturer(text_or_empty(driver.manufacturer));
		m_filter_sets.add_year(text_or_empty(driver.year));
	}
}

ui_system_info *system_list::find_record(std::string_view shortname)
{
	// The binary search relies on the records being in ascending short-name order, as
	// system_source requires.
	const auto found = std::lower_bound(m_records.begin(), m_records.end(), shortname,
			[] (const ui_system_info &info, std::string_view name) { return std::string_view(info.driver->name) < name; });
	if (found != m_records.end() && std::string_view(found->driver->name) == shortname)
		return &*found;
	return nullptr;
}

void system_list::load_titles(util::core_file &file)
{
	char buffer[LINE_BUFFER + 1];
	buffer[LINE_BUFFER] = '\0';
	// a longer line arrives in pieces of at most the buffer's size
	while (file.gets(buffer, int(LINE_BUFFER)))
	{
		// Cuts the line end, be it CR, LF or both. A line holds a short name, a tab, the title
		// and, optionally, another tab and the reading; one without a tab is skipped.
		const std::string_view line(buffer, std::strcspn(buffer, "\r\n"));
		const std::size_t tab = line.find('\t');
		if (tab == std::string_view::npos)
			continue;
		const std::string key(line.substr(0, tab));
		ui_system_info *const info = find_record(key);
		if (!info)
			continue;

		const std::string_view rest = line.substr(tab + 1);
		const std::size_t tab2 = rest.find('\t');
		// With no second tab, tab2 is npos and substr takes the whole rest as title.
		const std::string_view title = strtrimspace(rest.substr(0, tab2));
		if (title.empty())
			osd_printf_warning("Empty translated description for system '%s'\n", key);
		else if (!valid_utf8(title))
			osd_printf_warning("Invalid UTF-8 in translated description for system '%s'\n", key);
		else if (!info->title.empty())
			osd_printf_warning("Multiple translated descriptions for system '%s' ('%s' and '%s')\n", key, info->title, std::string(title));
		else
			info->title = title;

		if (tab2 != std::string_view::npos)
		{
			const std::string_view more = rest.substr(tab2 + 1);
			// The reading is judged apart from the title, so it can be taken even when the title
			// was refused. Text after a third tab is ignored. A later line's reading replaces an
			// earlier one, whereas the first valid title stays.
			const std::string_view reading = strtrimspace(more.substr(0, more.find('\t')));
			if (reading.empty())
			{
				osd_printf_warning("Empty translated description reading for system '%s'\n", key);
			}
			else if (!valid_utf8(reading))
			{
				osd_printf_warning("Invalid UTF-8 in translated description reading for system '%s'\n", key);
			}
			else
			{
				info->title_reading = wstring_from_utf8(reading);
				info->search_title_reading = fold_search_text(reading);
				info->search_maker_title_reading = fold_with_maker(*info->driver, reading);
			}
		}
	}

	// systems the file leaves out, and the empty system
	for (ui_system_info &info : m_records)
		if (info.title.empty())
			info.title = builtin_title(*info.driver);
}

void system_list::populate_parents()
{
	for (ui_system_info &info : m_records)
	{
		if (!has_parent(*info.driver))
			continue;
		const ui_system_info *const parent = find_record(info.driver->parent);
		if (!parent)
		{
			info.parent_title = info.driver->parent;
		}
		else
		{
			info.parent_title = parent->title;
			// May be empty; the sort then falls back to the parent's title.
			info.parent_title_reading = parent->title_reading;
		}
	}
}

} // namespace ui
