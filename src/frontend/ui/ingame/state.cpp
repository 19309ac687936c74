/*
 * Lists the saved states of a system and picks one to load, overwrite or delete. populate reads
 * the state folder into m_file_entries and makes a row for each entry, newest first. A choice
 * comes from the selected row or from a key or joystick button read by poll_inputs; both ways end
 * in slot_selected, which hands the name to process_file of the load or save menu and closes.
 * Deleting goes through a question: while m_confirm_delete is set, handle_keys keeps the keys from
 * the menu, and confirming clears the pointer before the list is built again.
 */
#include "frontend/ui/ingame/state.h"

#include "emu/input/inputdev.h"
#include "emu/input/ioport.h"
#include "emu/machine/emuopts.h"
#include "frontend/ui/drawing.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/files/core_file.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ui {

namespace {

// "%c" of the local time; empty when the time has no local form
std::string time_text(std::chrono::system_clock::time_point when)
{
	const std::time_t t = std::chrono::system_clock::to_time_t(when);
	std::tm local{};
	if (!localtime_r(&t, &local))
		return std::string();
	char buf[128];
	// strftime returns 0 when the text does not fit, which gives an empty string, and slot_text
	// then shows the name alone.
	const std::size_t length = std::strftime(buf, sizeof(buf), "%c", &local);
	return std::string(buf, length);
}

// The entry's time from the host, else the local file's; the epoch when
// neither tells, since a host without times gives that
std::chrono::system_clock::time_point slot_time(const osd::directory::entry &entry, const std::string &folder)
{
	if (entry.last_modified != std::chrono::system_clock::time_point())
		return entry.last_modified;
	std::error_code ec;
	const std::filesystem::file_time_type local = std::filesystem::last_write_time(std::filesystem::path(folder) / entry.name, ec);
	if (ec)
		return std::chrono::system_clock::time_point();
	return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(local));
}

// the slot's name and its time, or its name alone when the time is unknown
std::string slot_text(const std::string &visible_name, std::chrono::system_clock::time_point when)
{
	const std::string time = (when != std::chrono::system_clock::time_point()) ? time_text(when) : std::string();
	return time.empty() ? visible_name : util::string_format("%s: %s", visible_name, time);
}

} // anonymous namespace

// Shared by the load and save menus, so a slot chosen in one is preselected in the other. It is
// set in slot_selected.
std::string menu_load_save_state_base::s_last_file_selected;

menu_load_save_state_base::menu_load_save_state_base(vorn_ui_manager &mui, render_container &container, std::string_view header,
		std::string_view footer, bool must_exist, bool one_shot) :
	autopause_menu<menu>(mui, container),
	m_switch_poller(machine().input()),
	m_header(header),
	m_footer(footer),
	m_must_exist(must_exist)
{
	set_one_shot(one_shot);
	set_needs_back_item(!one_shot);
}

menu_load_save_state_base::~menu_load_save_state_base() = default;

std::string menu_load_save_state_base::state_directory() const
{
	const char *const folder = machine().options().value("state_directory");
	return util::string_format("%s%s%s", folder ? folder : "", "/", machine().get_statename(machine().options().value("statename")));
}

// Only slots named after a key or button have another name to show. The result may refer to the
// argument itself, so the caller must keep that alive or copy the result.
const std::string &menu_load_save_state_base::get_visible_name(const std::string &file_name) const
{
	const auto found = m_keys.find(file_name);
	return (found != m_keys.end()) ? found->second : file_name;
}

void menu_load_save_state_base::populate(float &customtop, float &custombottom)
{
	input_manager &input = machine().input();
	// Built once and kept when the list is rebuilt. The slot names used as keys here must match
	// what poll_inputs returns, such as "a", "7" or "joy0-3".
	if (m_keys.empty())
	{
		for (int i = 0; i < 26; ++i)
			m_keys.emplace(std::string(1, char('a' + i)), input.code_name(keycode(input_item_id(ITEM_ID_A + i))));
		for (int i = 0; i < 10; ++i)
			m_keys.emplace(std::string(1, char('0' + i)), input.code_name(keycode(input_item_id(ITEM_ID_0 + i))));
		input_class &joysticks = input.device_class(DEVICE_CLASS_JOYSTICK);
		if (joysticks.enabled())
		{
			for (int index = 0; index <= joysticks.maxindex(); ++index)
			{
				input_device *const device = joysticks.device(index);
				if (!device)
					continue;
				for (int button = 1; button <= 32 && device->maxitem() >= ITEM_ID_BUTTON1 + button - 1; ++button)
				{
					input_device_item *const item = device->item(ITEM_ID_BUTTON1 + button - 1);
					if (item && item->itemclass() == ITEM_CLASS_SWITCH)
					{
						const input_code code(DEVICE_CLASS_JOYSTICK, device->devindex(), ITEM_CLASS_SWITCH, ITEM_MODIFIER_NONE, item->itemid());
						m_keys.emplace(util::string_format("joy%i-%i", index, button), input.code_name(code));
					}
				}
			}
		}
	}

	// only the names of the folder are read, never a file
	m_file_entries.clear();
	const std::string folder = state_directory();
	if (osd::directory::ptr dir = osd::directory::open(folder))
	{
		while (const osd::directory::entry *entry = dir->read())
		{
			if (!entry->name || !util::core_filename_ends_with(entry->name, ".sta"))
				continue;
			std::string file_name(util::core_filename_extract_base(entry->name, true));
			std::string visible_name = get_visible_name(file_name);
			// Two files that differ only in how the extension is spelled share one slot, and the
			// one read last is kept.
			m_file_entries.insert_or_assign(file_name, file_entry{ file_name, std::move(visible_name), entry->name, slot_time(*entry, folder) });
		}
	}

	std::vector<const file_entry *> sorted;
	sorted.reserve(m_file_entries.size());
	for (const auto &entry : m_file_entries)
		sorted.push_back(&entry.second);
	// Files of unknown time carry the epoch and so sink to the end. The pointers refer into
	// m_file_entries, which must not change while they are used.
	std::sort(sorted.begin(), sorted.end(), [] (const file_entry *a, const file_entry *b) { return a->last_modified > b->last_modified; });

	for (const file_entry *entry : sorted)
	{
		item_append(slot_text(entry->visible_name, entry->last_modified), 0, itemref_from_file_entry(*entry));
		if (entry->file_name == s_last_file_selected)
			set_selection(itemref_from_file_entry(*entry));
	}
	if (sorted.empty())
	{
		item_append(util::lang_translate("[no saved states found]"), ITEM_DISABLED, nullptr);
		set_selection(nullptr);
	}
	item_append(ITEM_TYPE_SEPARATOR);
	if (is_one_shot())
		item_append(util::lang_translate("Cancel"), 0, nullptr);

	const float line_height = ui().get_line_height();
	customtop = line_height + 3.0f * ui().box_tb_border();
	// Room for two footer lines: custom_render needs the line count times the line height plus
	// three borders, one of them the gap to the menu.
	custombottom = 2.0f * line_height + 3.0f * ui().box_tb_border();

	// The key that opened the menu may still be down and would otherwise be read as a slot.
	m_switch_poller.reset();
	m_keys_released = false;
}

void menu_load_save_state_base::handle(const event *ev)
{
	if (ev && ev->key == UI_CLEAR)
	{
		if (ev->itemref)
		{
			const file_entry &entry = file_entry_from_itemref(ev->itemref);
			m_confirm_delete = &entry;
			m_confirm_prompt = util::string_format(
					util::lang_translate("Delete saved state %1$s?\nPress %2$s to delete\nPress %3$s to cancel"),
					entry.visible_name,
					ui().get_general_input_setting(ioport_type(UI_SELECT), 0, SEQ_TYPE_STANDARD),
					ui().get_general_input_setting(ioport_type(UI_CANCEL), 0, SEQ_TYPE_STANDARD));
		}
	}
	else if (ev && ev->key == UI_SELECT)
	{
		// The Cancel row has no reference. For a state the name is copied, since slot_selected
		// moves from its argument and the entry must stay intact.
		if (!ev->itemref)
			stack_pop(ui());
		else
			slot_selected(std::string(file_entry_from_itemref(ev->itemref).file_name));
	}
	else if (!m_confirm_delete && is_active())
	{
		// a menu that cancel has just popped chooses nothing more
		std::string name = poll_inputs();
		if (!name.empty())
			try_select_slot(std::move(name));
	}
}

void menu_load_save_state_base::handle_keys(std::uint32_t flags, int &iptkey)
{
	if (!m_confirm_delete)
	{
		menu::handle_keys(flags, iptkey);
		return;
	}

	// the question takes every key
	if (exclusive_input_pressed(iptkey, UI_SELECT, 0))
	{
		// The order matters: remove_pending reads the entry, end_confirmation drops the pointer to
		// it, and only then may the reset rebuild the map that holds it.
		remove_pending();
		end_confirmation();
		reset(RESET_KEEP_POSITION);
	}
	else if (exclusive_input_pressed(iptkey, UI_CANCEL, 0))
	{
		end_confirmation();
	}
	// No key is passed on while the question is up, not even the one that answers it.
	iptkey = 0;
}

void menu_load_save_state_base::remove_pending()
{
	const file_entry &entry = *m_confirm_delete;
	std::string path;
	// slot_target returns the bare name for a file spelled this way, so the full path is put
	// together here: folder "sta", system "game" and slot "a" give "sta/game/a.sta". For another
	// spelling slot_target returns the path of the file itself.
	if (entry.entry_name == entry.file_name + ".sta")
	{
		const char *const folder = machine().options().value("state_directory");
		path = util::string_format("%2$s%1$s%3$s%1$s%4$s.sta", "/", folder ? folder : "",
				machine().get_statename(machine().options().value("statename")), entry.file_name);
	}
	else
	{
		path = slot_target(entry.file_name);
	}
	const std::error_condition err = osd_file::remove(path);
	// A failure is reported but does not stop the caller, which rebuilds the list either way, so a
	// file that is still there shows up again.
	if (err)
	{
		osd_printf_error("Error removing file %s for state %s (%s:%d %s)\n", path, entry.visible_name, err.category().name(), err.value(), err.message());
		// the file alone, and why
		machine().popup_message(util::lang_translate("Error removing saved state file %1$s: %2$s"), util::core_filename_leaf(path), err.message());
	}
}

void menu_load_save_state_base::end_confirmation()
{
	// The key that answered the question must be let go before poll_inputs may take a key as a
	// slot.
	m_switch_poller.reset();
	m_confirm_prompt.clear();
	m_keys_released = false;
	m_confirm_delete = nullptr;
}

void menu_load_save_state_base::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	const float border = ui().box_tb_border();
	const std::string_view header[] = { m_header };
	draw_text_box(std::begin(header), std::end(header), x1, x2, y1 - top, y1 - border,
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, false, ui().colors().text_color(), HEADER_COLOR, 1.0f);

	std::string_view footer[2];
	std::size_t lines = 0;
	if (!m_footer.empty())
		footer[lines++] = m_footer;
	if (selectedref)
	{
		// Made once, on the first draw with a state selected, and then reused for as long as the
		// menu lives.
		if (m_delete_prompt.empty())
		{
			m_delete_prompt = util::string_format(util::lang_translate("Press %1$s to delete"),
					machine().input().seq_name(machine().ioport().type_seq(ioport_type(UI_CLEAR), 0, SEQ_TYPE_STANDARD)));
		}
		footer[lines++] = m_delete_prompt;
	}
	(void)bottom;
	if (lines)
	{
		const float line_height = ui().get_line_height();
		draw_text_box(footer, footer + lines, x1, x2, y2 + border, y2 + float(lines) * line_height + 3.0f * border,
				text_layout::JUSTIFY_CENTER, text_layout::WRAP_NEVER, false, ui().colors().text_color(), ui().colors().background_color(), 1.0f);
	}

	if (!m_confirm_prompt.empty())
		ui().draw_text_box(container(), m_confirm_prompt, text_layout::JUSTIFY_CENTER, 0.5f, 0.5f, ui().colors().background_color());
}

std::string menu_load_save_state_base::poll_inputs()
{
	const input_code code = m_switch_poller.poll();
	if (code == input_code())
	{
		m_keys_released = true;
		return std::string();
	}
	// the keys held when the list was made are let go first
	if (!m_keys_released)
		return std::string();

	// The offset from the first id gives the name: ITEM_ID_A + 2 becomes "c", and ITEM_ID_BUTTON1
	// + 2 on joystick 0 becomes "joy0-3".
	const int id = code.item_id();
	if (id >= ITEM_ID_A && id <= ITEM_ID_Z)
		return std::string(1, char('a' + (id - ITEM_ID_A)));
	if (id >= ITEM_ID_0 && id <= ITEM_ID_9)
		return std::string(1, char('0' + (id - ITEM_ID_0)));
	if (code.device_class() == DEVICE_CLASS_JOYSTICK && code.item_class() == ITEM_CLASS_SWITCH && code.item_modifier() == ITEM_MODIFIER_NONE
			&& id >= ITEM_ID_BUTTON1 && id <= ITEM_ID_BUTTON32)
		return util::string_format("joy%i-%i", code.device_index(), id - ITEM_ID_BUTTON1 + 1);
	return std::string();
}

void menu_load_save_state_base::try_select_slot(std::string &&name)
{
	// With m_must_exist set, a key without a saved state is ignored. The save menu leaves it
	// unset, so a key can name a new slot.
	if (!m_must_exist || is_present(name))
		slot_selected(std::move(name));
}

// A slot whose file is not spelled "<name>.sta" is reached through its own
// file, so that it is found on hosts whose names keep their case.
std::string menu_load_save_state_base::slot_target(const std::string &name) const
{
	const auto found = m_file_entries.find(name);
	if (found == m_file_entries.end() || found->second.entry_name == name + ".sta")
		return name;
	std::string folder;
	// A nonzero result is a failure, and the directory is then used as the options give it.
	if (osd_get_full_path(folder, state_directory()))
		folder = state_directory();
	return folder + "/" + found->second.entry_name;
}

void menu_load_save_state_base::slot_selected(std::string &&name)
{
	process_file(slot_target(name));
	s_last_file_selected = std::move(name);
	stack_pop(ui());
}


// Passes true for must_exist, because a slot without a file has nothing to load.
menu_load_state::menu_load_state(vorn_ui_manager &mui, render_container &container, bool one_shot) :
	menu_load_save_state_base(mui, container, util::lang_translate("Load State"), util::lang_translate("Select state to load"), true, one_shot)
{
}

void menu_load_state::process_file(std::string &&name)
{
	machine().schedule_load(std::move(name));
}


menu_save_state::menu_save_state(vorn_ui_manager &mui, render_container &container, bool one_shot) :
	menu_load_save_state_base(mui, container, util::lang_translate("Save State"),
			util::lang_translate("Press a key or joystick button, or select state to overwrite"), false, one_shot)
{
}

void menu_save_state::process_file(std::string &&name)
{
	// The name may be a slot that has no file yet, or the path of an existing file that
	// slot_target found.
	machine().schedule_save(std::move(name));
}

} // namespace ui
