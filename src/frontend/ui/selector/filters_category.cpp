// The system filter that passes the systems one group of a category file
// lists, with its configuration menu of file, group and clones.
#include "frontend/ui/selector/filters_impl.h"

#include "frontend/inifile.h"
#include "frontend/vorn.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/selector/selector.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/translate.h"

#include "emu/machine/system_list.h"
#include "util/corestr.h"
#include "util/language.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace ui {

namespace {

// Limits a system list to the drivers that one group of a category file names, and lets the user
// choose that group. A filter holds a file number and a group number into the index that
// category_index() finds: this pointer when set, otherwise the machine manager's. The first
// apply() after a new choice loads the group's drivers into a cache, and later calls look them up
// there. show_ui() pushes a menu that edits its own copy of the choice; the menu's destructor
// writes the copy back, drops the cache if file or group changed, and then calls the handler.
const inifile_manager *s_category_index = nullptr;

// A null index counts as one with no files, so after a nonzero count the pointer can be used
// without a null test.
std::size_t file_count(const inifile_manager *index) { return index ? index->file_count() : 0; }

// the files whose systems include their clones unless the user says not
bool includes_clones_by_default(const std::string &name)
{
	return !core_stricmp(name.c_str(), "category.ini") || !core_stricmp(name.c_str(), "alltime.ini");
}

class category_machine_filter : public simple_filter_impl_base<machine_filter, machine_filter::CATEGORY>
{
public:
	// A null or unmatched value still gives a filter: whatever is not found keeps number 0, the
	// first file or the first group.
	explicit category_machine_filter(const char *value)
	{
		const inifile_manager *const index = category_index();
		if (value && index)
		{
			const std::string_view text(value);
			// Only the first slash splits, so group names may hold slashes:
			// 'category.ini/Maze/Outline' gives the file 'category.ini' and the group
			// 'Maze/Outline'. Without a slash the whole text is the file name.
			const std::size_t split = text.find('/');
			const std::string_view file = text.substr(0, split);
			for (std::size_t i = 0; i < index->file_count(); ++i)
			{
				if (index->file_name(i) != file)
					continue;
				m_file_index = unsigned(i);
				if (split != std::string_view::npos)
				{
					const std::string_view group = text.substr(split + 1);
					for (std::size_t j = 0; j < index->category_count(i); ++j)
					{
						if (index->category_name(i, j) == group)
						{
							m_group_index = unsigned(j);
							break;
						}
					}
				}
				break;
			}
		}
		// The value text has no clones part, so the starting choice follows from the name of the
		// file settled on above.
		if (m_file_index < file_count(index))
			m_include_clones = includes_clones_by_default(index->file_name(m_file_index));
		set_adjust_text();
	}

	// Null keeps the bracketed messages of set_adjust_text() from being taken for a file and
	// group.
	const char *filter_text() const override
	{
		const inifile_manager *const index = category_index();
		return valid_choice(index) ? m_adjust_text.c_str() : nullptr;
	}

	bool apply(const ui_system_info &system) const override
	{
		const inifile_manager *const index = category_index();
		// With no files at all everything passes, but a chosen file without groups passes nothing.
		if (!file_count(index))
			return true;
		if (!valid_choice(index))
			return false;
		if (!m_cache_valid)
		{
			// a file that cannot be read counts as loaded: nothing passes
			// until another file or group is chosen
			index->load_ini_category(m_file_index, m_group_index, m_cache);
			m_cache_valid = true;
		}
		// The cache holds just the systems the group lists, and clones are matched through their
		// parent below. Switching the clones choice therefore needs no reload.
		if (m_cache.count(system.driver))
			return true;
		if (!m_include_clones)
			return false;
		const int parent = driver_list::find(system.driver->parent);
		return (parent >= 0) && m_cache.count(&driver_list::driver(std::size_t(parent)));
	}

	void show_ui(vorn_ui_manager &mui, render_container &container, handler_function &&handler) override;

	bool wants_adjuster() const override { return file_count(category_index()) != 0; }
	const char *adjust_text() const override { return m_adjust_text.c_str(); }

	void save_ini(emu_file &file, unsigned indent) const override { save_value_line(file, indent); }

private:
	class menu_configure;

	bool valid_choice(const inifile_manager *index) const
	{
		return (m_file_index < file_count(index)) && (m_group_index < index->category_count(m_file_index));
	}

	// Brings both numbers into range and rebuilds the text, so it has to run after they change.
	// With three files, file number 7 becomes 2. The early returns also guard the subtractions,
	// which would wrap around at a count of zero.
	void set_adjust_text()
	{
		const inifile_manager *const index = category_index();
		const std::size_t files = file_count(index);
		if (!files)
		{
			m_adjust_text = tr("[no category INI files]");
			return;
		}
		m_file_index = std::min<unsigned>(m_file_index, unsigned(files - 1));
		const std::size_t groups = index->category_count(m_file_index);
		if (!groups)
		{
			m_adjust_text = tr("[no groups in INI file]");
			return;
		}
		m_group_index = std::min<unsigned>(m_group_index, unsigned(groups - 1));
		m_adjust_text = util::string_format("%s/%s", index->file_name(m_file_index), index->category_name(m_file_index, m_group_index));
	}

	unsigned m_file_index = 0;
	unsigned m_group_index = 0;
	bool m_include_clones = false;
	std::string m_adjust_text;
	mutable std::unordered_set<const game_driver *> m_cache;
	// A separate flag is needed because an empty set can also be the result of a finished load.
	mutable bool m_cache_valid = false;
};


class category_machine_filter::menu_configure : public menu
{
public:
	menu_configure(vorn_ui_manager &mui, render_container &container, category_machine_filter &filter, handler_function &&handler) :
		menu(mui, container),
		m_filter(filter),
		m_handler(std::move(handler)),
		m_index(category_index()),
		m_file_state(file_count(m_index)),
		m_file_index(filter.m_file_index)
	{
		set_process_flags(PROCESS_REPEAT_LR);
		for (std::size_t i = 0; i < m_file_state.size(); ++i)
		{
			if (i == m_file_index)
				m_file_state[i] = { filter.m_group_index, filter.m_include_clones };
			else
				m_file_state[i] = { 0U, includes_clones_by_default(m_index->file_name(i)) };
		}
	}

	~menu_configure() override
	{
		const bool valid = m_file_index < m_file_state.size();
		const unsigned group = valid ? m_file_state[m_file_index].group : 0;
		// This comparison must come before the assignments below, which make both sides equal.
		if ((m_file_index != m_filter.m_file_index) || (group != m_filter.m_group_index))
		{
			m_filter.m_cache.clear();
			m_filter.m_cache_valid = false;
		}
		m_filter.m_file_index = m_file_index;
		m_filter.m_group_index = group;
		m_filter.m_include_clones = valid && m_file_state[m_file_index].include_clones;
		m_filter.set_adjust_text();
		// The handler runs last so that it sees the new choice and text. It needs a target, since
		// calling an empty std::function throws.
		m_handler(m_filter);
	}

protected:
	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override
	{
		(void)selectedref;
		(void)bottom;
		(void)y2;
		draw_filter_menu_heading(ui(), container(), tr("Select category:"), top, x1, y1, x2);
	}

private:
	// Rows count from 1 because handle() drops events whose reference is null.
	enum : std::uintptr_t { FILE_ROW = 1, GROUP_ROW, CLONES_ROW };

	struct file_state
	{
		unsigned group = 0;
		bool include_clones = false;
	};

	static void *ref(std::uintptr_t row) { return reinterpret_cast<void *>(row); }

	std::size_t group_count() const { return m_index->category_count(m_file_index); }

	void populate(float &customtop, float &custombottom) override
	{
		(void)custombottom;
		if (m_file_state.empty())
		{
			item_append(tr("No category INI files found"), ITEM_DISABLED, nullptr);
		}
		else
		{
			m_file_index = std::min<unsigned>(m_file_index, unsigned(m_file_state.size() - 1));
			// An arrow is shown just where handle() would accept the key: the first of three files
			// has a right arrow only, the second has both.
			const std::uint32_t file_arrows = ((m_file_index > 0) ? ITEM_LEFT_ARROW : 0)
					| ((m_file_index + 1U < m_file_state.size()) ? ITEM_RIGHT_ARROW : 0);
			item_append(tr("File"), m_index->file_name(m_file_index), file_arrows, ref(FILE_ROW));

			const std::size_t groups = group_count();
			if (!groups)
			{
				item_append(tr("No groups found in category file"), ITEM_DISABLED, nullptr);
			}
			else
			{
				file_state &state = m_file_state[m_file_index];
				state.group = std::min<unsigned>(state.group, unsigned(groups - 1));
				const std::uint32_t group_arrows = ((state.group > 0) ? ITEM_LEFT_ARROW : 0)
						| ((state.group + 1U < groups) ? ITEM_RIGHT_ARROW : 0);
				item_append(tr("Group"), m_index->category_name(m_file_index, state.group), group_arrows, ref(GROUP_ROW));
				item_append(tr("Include clones"), state.include_clones ? tr("Yes") : tr("No"),
						state.include_clones ? ITEM_LEFT_ARROW : ITEM_RIGHT_ARROW, ref(CLONES_ROW));
			}
		}
		item_append(ITEM_TYPE_SEPARATOR);
		customtop = filter_menu_heading_space(ui());
	}

	void handle(const event *ev) override
	{
		// The empty test also covers a null index, as the list has one entry per file;
		// group_count() below relies on that.
		if (!ev || !ev->itemref || m_file_state.empty())
			return;
		const std::uintptr_t row = std::uintptr_t(ev->itemref);
		// This is the entry of the file shown before the key is handled. After a change of file,
		// populate() picks up the new file's entry.
		file_state &state = m_file_state[std::min<std::size_t>(m_file_index, m_file_state.size() - 1)];
		const std::size_t groups = group_count();
		bool changed = false;
		switch (ev->key)
		{
		case UI_LEFT:
			if (row == FILE_ROW && m_file_index > 0)
			{
				--m_file_index;
				changed = true;
			}
			else if (row == GROUP_ROW && state.group > 0)
			{
				--state.group;
				changed = true;
			}
			else if (row == CLONES_ROW && state.include_clones)
			{
				state.include_clones = false;
				changed = true;
			}
			break;

		case UI_RIGHT:
			if (row == FILE_ROW && m_file_index + 1U < m_file_state.size())
			{
				++m_file_index;
				changed = true;
			}
			else if (row == GROUP_ROW && state.group + 1U < groups)
			{
				++state.group;
				changed = true;
			}
			else if (row == CLONES_ROW && !state.include_clones)
			{
				state.include_clones = true;
				changed = true;
			}
			break;

		case UI_SELECT:
			if (row == FILE_ROW)
			{
				std::vector<std::string> names;
				names.reserve(m_file_state.size());
				for (std::size_t i = 0; i < m_file_state.size(); ++i)
					names.emplace_back(m_index->file_name(i));
				menu::stack_push<menu_selector>(ui(), container(), std::move(names), int(m_file_index),
						[this] (int selection)
						{
							if (selection >= 0 && std::size_t(selection) < m_file_state.size() && unsigned(selection) != m_file_index)
							{
								m_file_index = unsigned(selection);
								reset(RESET_KEEP_REF);
							}
						});
			}
			else if (row == GROUP_ROW)
			{
				std::vector<std::string> names;
				names.reserve(groups);
				for (std::size_t i = 0; i < groups; ++i)
					names.emplace_back(m_index->category_name(m_file_index, i));
				menu::stack_push<menu_selector>(ui(), container(), std::move(names), int(state.group),
						[this, groups] (int selection)
						{
							// The entry is looked up again because the selection arrives after
							// handle() has returned; for the same reason the group count is
							// captured by value.
							file_state &shown = m_file_state[m_file_index];
							if (selection >= 0 && std::size_t(selection) < groups && unsigned(selection) != shown.group)
							{
								shown.group = unsigned(selection);
								reset(RESET_KEEP_REF);
							}
						});
			}
			else if (row == CLONES_ROW)
			{
				// Select toggles in both directions, while left only turns clones off and right
				// only turns them on.
				state.include_clones = !state.include_clones;
				changed = true;
			}
			break;

		default:
			break;
		}
		if (changed)
			reset(RESET_KEEP_REF);
	}

	// Held by reference and written in the destructor, so the filter must outlive the menu.
	category_machine_filter &m_filter;
	handler_function m_handler;
	// Must stay declared before the state list, whose size is taken from it during construction.
	const inifile_manager *const m_index;
	// One entry per file, so going to another file and back keeps the group chosen there while the
	// menu is open.
	std::vector<file_state> m_file_state;
	unsigned m_file_index;
};

void category_machine_filter::show_ui(vorn_ui_manager &mui, render_container &container, handler_function &&handler)
{
	menu::stack_push<menu_configure>(mui, container, *this, std::move(handler));
}

} // anonymous namespace


void draw_filter_menu_heading(vorn_ui_manager &mui, render_container &container, const char *heading, float top, float x1, float y1, float x2)
{
	const std::string text(heading);
	// The text is passed as a range of one string. The box ends one border above y1, which leaves
	// a gap to the menu.
	menu::draw_text_box(mui, container, &text, &text + 1, x1, x2, y1 - top, y1 - mui.box_tb_border(),
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_NEVER, false,
			mui.colors().text_color(), rgb_t(0xef, 0x0a, 0x66, 0x0a), 1.0f);
}

float filter_menu_heading_space(vorn_ui_manager &mui)
{
	// One border is the gap below the box, the other two are room within it. With a line height of
	// 0.04 and a border of 0.01 this gives 0.07, of which the box takes 0.06.
	return mui.get_line_height() + 3.0f * mui.box_tb_border();
}

const inifile_manager *category_index()
{
	if (s_category_index)
		return s_category_index;
	// The manager is asked on each call, and null comes back when it does not exist; callers treat
	// that as no files.
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	return manager ? manager->inifile() : nullptr;
}

void machine_filter::set_category_index(const inifile_manager *index) noexcept
{
	// Only the pointer is kept, so the index must stay alive until another one or null is set.
	s_category_index = index;
}

machine_filter::ptr make_category_machine_filter(const char *value)
{
	return std::make_unique<category_machine_filter>(value);
}

} // namespace ui
