// The software data of one system: its records, their availability from
// the ROM folders, the filters, the search index built by a worker, and the
// ranking of a search.
#include "frontend/ui/selector/selsoft.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/media/fileio.h"
#include "emu/media/image_interface.h"
#include "emu/media/softlist_dev.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/ui.h"
#include "util/corestr.h"
#include "util/files/core_file.h"
#include "util/text/strformat.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

namespace ui {

namespace {

std::u32string normalised(std::string_view text)
{
	// Form D splits an accented letter into its base letter and a combining mark, so an "é" in a
	// title differs from a typed "e" by one extra mark instead of being another letter. Record
	// texts and search text both pass through here, which keeps their distances comparable.
	return ustr_from_utf8(normalize_unicode(text, unicode_normalization_form::D, true));
}

// what the record order compares, turned into code points once
struct sort_key
{
	std::wstring long_name;
	std::wstring parent_long_name;
};

// A clone whose parent's title was not found in its list counts as parentless. It then sorts under
// its own long name and not under an empty one, which would come ahead of the real titles.
bool is_clone(const ui_software_info &info)
{
	return !info.parent_name.empty() && !info.parent_long_name.empty();
}

// every family under its parent's long name, the parent first and its
// clones after it by their own long names
bool record_before(const ui_software_info &a, const sort_key &ka, const ui_software_info &b, const sort_key &kb)
{
	// With a parent "Alpha", its clone "Zeta" and an unrelated "Beta", the clone meets "Beta"
	// under the name "Alpha" and lands before it, which gives Alpha, Zeta, Beta.
	const bool clonex = is_clone(a);
	const bool cloney = is_clone(b);
	if (!clonex && !cloney)
		return ka.long_name < kb.long_name;
	if (!clonex && cloney)
	{
		// Titles alone would tie here, since the clone's parent title is the parent's own long
		// name. The names settle it, and the instance name must agree as well.
		if (a.short_name == b.parent_name && a.instance_name == b.instance_name)
			return true;
		return ka.long_name < kb.parent_long_name;
	}
	if (clonex && !cloney)
	{
		if (a.parent_name == b.short_name && a.instance_name == b.instance_name)
			return false;
		return ka.parent_long_name < kb.long_name;
	}
	if (a.parent_name == b.parent_name && a.instance_name == b.instance_name)
		return ka.long_name < kb.long_name;
	return ka.parent_long_name < kb.parent_long_name;
}

// orphans by their records' parent names, against each other or a name
struct orphan_order
{
	// The comparator refers to the vector itself, so it still works after the records have been
	// reallocated. The overloads taking a name let std::equal_range search the indices without a
	// record made for that name.
	const std::vector<ui_software_info> &records;

	bool operator()(std::size_t a, std::size_t b) const { return records[a].parent_name < records[b].parent_name; }
	bool operator()(std::size_t a, const std::string &name) const { return records[a].parent_name < name; }
	bool operator()(const std::string &name, std::size_t b) const { return name < records[b].parent_name; }
};

} // anonymous namespace

// ---- the search index ----

menu_select_software::search_item::search_item(const ui_software_info &s) :
	software(s),
	ucs_shortname(normalised(s.short_name)),
	ucs_longname(normalised(s.long_name))
{
	ucs_alttitles.reserve(s.alt_titles.size());
	for (const std::string &title : s.alt_titles)
		ucs_alttitles.emplace_back(normalised(title));
}

void menu_select_software::search_item::set_penalty(const std::u32string &search)
{
	// A distance of zero is an exact match that no other text can improve, so the long name and
	// the alternate titles are then left out.
	penalty = util::edit_distance(search, ucs_shortname);
	if (penalty != 0.0)
		penalty = std::min(penalty, util::edit_distance(search, ucs_longname));
	for (auto it = ucs_alttitles.begin(); (penalty != 0.0) && (it != ucs_alttitles.end()); ++it)
		penalty = std::min(penalty, util::edit_distance(search, *it));
}

// ---- the data ----

menu_select_software::machine_data::machine_data(menu_select_software &menu) :
	machine_data(menu.m_system, menu.machine().options(),
			std::string(menu.ui().options().value("ui_path") ? menu.ui().options().value("ui_path") : ""),
			nullptr,
			[&menu] (const char *list) { menu.check_for_icons(list); })
{
}

menu_select_software::machine_data::machine_data(const ui_system_info &system, emu_options &options, std::string ui_path,
		std::unique_ptr<util::task_runner> &&runner, const std::function<void (const char *)> &check_icons) :
	m_icons(ICON_CACHE_SIZE)
{
	// The system alone takes index 0. mark_available and sort_records both start at index 1 and
	// rely on it staying there.
	m_swinfo.emplace_back(*system.driver);
	build_records(system, options, check_icons);
	mark_available(options);
	sort_records();
	// the records are frozen from here on: the worker reads them
	start_index(std::move(runner));
	// The worker reads the records and fills the search list but does not touch the filter data,
	// so this can run beside it. It comes before the saved filter is restored, because that filter
	// is made from these value lists.
	m_filter_data.finalise();
	restore_custom_filter(system, ui_path);
}

menu_select_software::machine_data::~machine_data()
{
	// The worker holds this object's address and writes to m_searchlist, so it must have ended
	// before the members are destroyed.
	join_index();
}

void menu_select_software::machine_data::build_records(const ui_system_info &system, emu_options &options,
		const std::function<void (const char *)> &check_icons)
{
	const game_driver &driver = *system.driver;
	machine_config config(driver, options);

	for (device_image_interface &image : image_interface_enumerator(config.root_device()))
	{
		if (!image.filename() && image.must_be_loaded())
		{
			// One image that must be loaded and has no file is enough to rule out starting the
			// system without software.
			m_has_empty_start = false;
			break;
		}
	}

	for (software_list_device &swlist : software_list_device_enumerator(config.root_device()))
	{
		swlist.parse();
		m_filter_data.add_list(swlist.list_name(), swlist.description());
		if (check_icons)
			check_icons(swlist.list_name().c_str());

		// the long names of the parentless entries, and the records still
		// waiting for a parent further down the list (by parent name)
		std::map<std::string, std::string> parents;
		// Both containers belong to a single list, so a parent is looked up just among the entries
		// of its clone's own list.
		std::vector<std::size_t> orphans;
		auto last_parent = parents.end();

		for (const software_info &entry : swlist.get_info())
		{
			if (entry.parentname().empty())
			{
				// Parents are noted before the compatibility checks below, so a clone still gets
				// its parent's title when the parent itself gets no record. If a short name
				// repeats, the first title stays.
				const auto [where, inserted] = parents.emplace(entry.shortname(), entry.longname());
				if (inserted)
				{
					// Clones listed ahead of their parent are completed here. If "gameb" names
					// "gamea" as its parent and comes first, its index waits in orphans until
					// "gamea" arrives, then receives the title and is removed.
					const auto waiting = std::equal_range(orphans.begin(), orphans.end(), entry.shortname(), orphan_order{ m_swinfo });
					for (auto it = waiting.first; it != waiting.second; ++it)
						m_swinfo[*it].parent_long_name = where->second;
					orphans.erase(waiting.first, waiting.second);
				}
			}

			if (entry.parts().empty())
				continue;
			// The first part stands for the whole item: it decides on compatibility and on the
			// device, and the record is built from it.
			const software_part &part = entry.parts().front();
			if (swlist.is_compatible(part) != software_compatibility::compatible)
				continue;

			const device_image_interface *mount = nullptr;
			// The first image device whose interface matches the part supplies the instance name
			// and the device type. Without such a device the item gets no record.
			for (const device_image_interface &image : image_interface_enumerator(config.root_device()))
			{
				if (image.image_interface() && part.matches_interface(image.image_interface()))
				{
					mount = &image;
					break;
				}
			}
			if (!mount)
				continue;
			const char *const type_name = device_image_interface::device_typename(mount->image_type());
			if (!type_name)
				continue;

			m_swinfo.emplace_back(entry, part, driver, swlist.list_name(), mount->instance_name(), type_name);
			// The orphans are kept as indices because the next emplace_back may move the records
			// in memory. The reference below is good for this pass of the loop only.
			const std::size_t index = m_swinfo.size() - 1;
			ui_software_info &record = m_swinfo.back();
			if (!record.parent_name.empty())
			{
				// Neighbouring clones often share a parent, so the last one found is tried before
				// a new lookup. Inserting into a std::map leaves its iterators valid, so the kept
				// one survives new parents.
				if (last_parent == parents.end() || last_parent->first != record.parent_name)
					last_parent = parents.find(record.parent_name);
				if (last_parent != parents.end())
					record.parent_long_name = last_parent->second;
				else
					orphans.insert(std::upper_bound(orphans.begin(), orphans.end(), index, orphan_order{ m_swinfo }), index);
			}

			// Values are gathered after the checks above, so the filters take none from entries
			// that were passed over.
			m_filter_data.add_region(record.long_name);
			m_filter_data.add_publisher(record.publisher);
			m_filter_data.add_year(record.year);
			for (const software_info_item &info : record.info)
				m_filter_data.add_info(info);
			m_filter_data.add_device_type(record.device_type);
		}
	}
}

void menu_select_software::machine_data::mark_available(emu_options &options)
{
	// the first record of each list and short name
	std::unordered_map<std::string, std::size_t> first;
	// The zero character keeps the two names apart: without it, "ab" with "c" and "a" with "bc"
	// would give the same key. For a repeated key emplace keeps the first index, and that record
	// is the one marked.
	for (std::size_t i = 1; i < m_swinfo.size(); ++i)
		first.emplace(m_swinfo[i].list_name + '\0' + m_swinfo[i].short_name, i);

	const char *const rompath = options.value("rompath");
	for (const std::string &list : m_filter_data.list_names())
	{
		path_iterator folders(rompath ? rompath : "");
		std::string folder;
		while (folders.next(folder))
		{
			// For the folder "roms" and the list "listx" this reads "roms/listx". A file
			// "game.zip" there counts as "game", while a directory's name is used whole.
			file_enumerator entries(path_iterator(folder + '/' + list));
			for (const osd::directory::entry *dir = entries.next(); dir; dir = entries.next())
			{
				std::string name;
				if (dir->type == osd::directory::entry::entry_type::FILE)
					name = util::core_filename_extract_base(dir->name, true);
				else if (dir->type == osd::directory::entry::entry_type::DIR && std::string_view(dir->name) != ".")
					name = dir->name;
				else
					continue;
				const auto found = first.find(list + '\0' + strmakelower(name));
				if (found != first.end())
					m_swinfo[found->second].available = true;
			}
		}
	}
}

void menu_select_software::machine_data::sort_records()
{
	// Index 0 stays in place, so with fewer than three records there is nothing to reorder.
	if (m_swinfo.size() < 3)
		return;
	std::vector<sort_key> keys;
	keys.reserve(m_swinfo.size());
	for (const ui_software_info &info : m_swinfo)
		keys.push_back(sort_key{ wstring_from_utf8(info.long_name), wstring_from_utf8(info.parent_long_name) });

	// Indices are sorted and the records then moved once each. With four records order starts as
	// 1, 2, 3, and keys has an entry for record 0 too, so that the same index fits both vectors.
	std::vector<std::size_t> order(m_swinfo.size() - 1);
	for (std::size_t i = 0; i < order.size(); ++i)
		order[i] = i + 1;
	std::stable_sort(order.begin(), order.end(),
			[this, &keys] (std::size_t a, std::size_t b) { return record_before(m_swinfo[a], keys[a], m_swinfo[b], keys[b]); });

	std::vector<ui_software_info> sorted;
	sorted.reserve(m_swinfo.size());
	sorted.emplace_back(std::move(m_swinfo[0]));
	for (std::size_t i : order)
		sorted.emplace_back(std::move(m_swinfo[i]));
	// The records get new addresses here, so whatever refers to one, as the search items do, has
	// to be made after this step.
	m_swinfo = std::move(sorted);
}

void menu_select_software::machine_data::start_index(std::unique_ptr<util::task_runner> &&runner)
{
	m_searchthread = runner ? std::move(runner) : std::make_unique<util::thread_task_runner>();
	// without a worker the index is built here, as the system list's
	// builder does; a search then finds it ready
	if (!m_searchthread->start([this] () { build_index(); }))
	{
		// Dropping the runner first makes index_pending() report false and keeps join_index from
		// joining a worker that did not start.
		m_searchthread.reset();
		build_index();
	}
}

void menu_select_software::machine_data::build_index()
{
	// Each search item refers to an element of m_swinfo, which therefore must not grow or be
	// reordered from now on. Records with start_empty set have no software to search for and are
	// left out.
	m_searchlist.reserve(m_swinfo.size());
	for (const ui_software_info &info : m_swinfo)
		if (!info.start_empty)
			m_searchlist.emplace_back(info);
}

void menu_select_software::machine_data::join_index()
{
	// Once joined, the runner is gone, so later searches and the destructor return here at once.
	if (!m_searchthread)
		return;
	m_searchthread->join();
	m_searchthread.reset();
}

void menu_select_software::machine_data::restore_custom_filter(const ui_system_info &system, const std::string &ui_path)
{
	emu_file file(ui_path, OPEN_FLAG_READ);
	// A true result from open means failure, so a system without a saved filter simply starts with
	// none.
	if (file.open(custom_filter_file_name(*system.driver)))
		return;
	software_filter::ptr flt = software_filter::create(file, m_filter_data, 0);
	if (flt)
	{
		const software_filter::type type = flt->get_type();
		// The restored filter is held for its type but not made the current one: m_filter_type
		// stays as it was.
		m_filters.emplace(type, std::move(flt));
	}
	file.close();
}

software_filter *menu_select_software::machine_data::get_filter(software_filter::type type)
{
	const auto found = m_filters.find(type);
	if (found != m_filters.end())
		return found->second.get();
	software_filter::ptr made = software_filter::create(type, m_filter_data, nullptr, nullptr, 0);
	if (!made)
		return nullptr;
	// The map owns the filter. The returned pointer holds until set_filter replaces the filter of
	// the same type.
	return m_filters.emplace(type, std::move(made)).first->second.get();
}

void menu_select_software::machine_data::set_filter(software_filter::ptr &&filter)
{
	if (filter)
	{
		const software_filter::type type = filter->get_type();
		m_filters[type] = std::move(filter);
	}
}

const std::vector<menu_select_software::search_item> &menu_select_software::machine_data::find_matches(const std::string &search)
{
	// The worker may still be filling m_searchlist, so it has to finish before the list is scored
	// and sorted.
	join_index();
	const std::u32string key = normalised(search);
	for (search_item &item : m_searchlist)
		item.set_penalty(key);
	std::stable_sort(m_searchlist.begin(), m_searchlist.end(),
			[] (const search_item &lhs, const search_item &rhs) { return lhs.penalty < rhs.penalty; });
	// The whole index is returned, poor matches included. It is the member itself, so the next
	// search rescores and reorders what the caller sees.
	return m_searchlist;
}

} // namespace ui
