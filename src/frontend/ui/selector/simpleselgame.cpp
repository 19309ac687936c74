/*
 * Offers the systems whose names appear in the ROM path as a short menu, searched by typing. The
 * constructor builds the candidates once; populate then fills the match slots from the search text
 * and turns them into items. Typing and cancelling change the text and reset the menu, with
 * m_reshuffle asking for new matches where an emptied text would otherwise keep the old ones. An
 * item's reference tells inkey_select what to do: null leaves, CONF_OPTS opens the options, and
 * anything else is a driver to audit and start. custom_render draws the prompt above the items and
 * the details below.
 */
#include "frontend/ui/selector/simpleselgame.h"

#include "emu/input/uiinput.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "frontend/audit.h"
#include "frontend/ui/info.h"
#include "frontend/ui/settings/optsmenu.h"
#include "frontend/ui/translate.h"
#include "frontend/vorn.h"
#include "host/services/app_info.h"
#include "host/services/osd_file.h"
#include "util/files/core_file.h"
#include "util/language.h"
#include "util/text/strformat.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <iterator>

namespace ui {

namespace {

constexpr rgb_t UI_RED_COLOR = rgb_t(0xefb20000U);

// the reference of "Configure Options"
void *const CONF_OPTS = reinterpret_cast<void *>(std::uintptr_t(1));

// a ROM folder entry's name up to its first '.', at most 49 characters, in
// lower case for lookup among the short names
std::string short_name_of(const char *entry)
{
	std::string name;
	// Letters from A to Z are folded and other bytes are copied as they are, so "Game1.ZIP"
	// becomes "game1".
	for (const char *p = entry; *p && *p != '.' && name.size() < 49; ++p)
		name.push_back((*p >= 'A' && *p <= 'Z') ? char(*p - 'A' + 'a') : *p);
	return name;
}

// A system whose parent is a BIOS root is not shown as a clone, because that parent holds shared
// firmware and is not another edition of the system.
bool is_clone(const game_driver &driver)
{
	const int parent = driver_list::clone(driver);
	return parent >= 0 && !(driver_list::driver(std::size_t(parent)).flags & machine_flags::IS_BIOS_ROOT);
}

} // anonymous namespace

simple_menu_select_game::simple_menu_select_game(vorn_ui_manager &mui, render_container &container, const char *gamename) :
	menu(mui, container)
{
	m_info.colour = mui.colors().background_color();
	set_process_flags(PROCESS_NO_PAUSE_KEY);
	// populate appends its own closing item, which differs between the special main menu and a
	// menu opened over others.
	set_needs_back_item(false);
	build_driver_list();
	if (gamename)
		m_search_text.assign(gamename);
	// -1 marks a slot without a match. With slot 0 at -1, populate knows that no matches have been
	// picked yet, even when the search text is empty.
	std::fill(std::begin(m_match_slots), std::end(m_match_slots), -1);
}

simple_menu_select_game::~simple_menu_select_game() = default;

void simple_menu_select_game::force_game_select(vorn_ui_manager &mui, render_container &container)
{
	// The current system's name becomes the first search text, so the menu opens on the systems
	// closest to it.
	const char *const name = mui.machine().options().system_name();
	menu::stack_reset(mui);
	auto chooser = std::make_unique<simple_menu_select_game>(mui, container, name ? name : "");
	// The flag is set before the push because populate chooses between "Exit" and "Return to
	// Previous Menu" by it.
	chooser->set_special_main_menu(true);
	menu::get_global_state(mui).stack_push(std::move(chooser));
	mui.show_menu();
	mui.machine().pause();
}

void simple_menu_select_game::build_driver_list()
{
	m_enumerator = std::make_unique<driver_enumerator>(machine().options());
	// Starting from nothing, a driver is let in when some entry of the ROM path bears its name.
	// The entry's type is not checked, so a folder "game1" counts as much as "game1.zip".
	m_enumerator->exclude_all();

	const char *const rompath = machine().options().value("rompath");
	file_enumerator path(std::string(rompath ? rompath : ""));
	while (const osd::directory::entry *dirent = path.next())
	{
		if (!dirent->name)
			continue;
		const std::string name = short_name_of(dirent->name);
		const int index = driver_enumerator::find(name.c_str());
		if (index >= 0)
			m_enumerator->include(std::size_t(index));
	}

	m_available.clear();
	m_available.reserve(driver_list::total() + 1);
	m_enumerator->reset();
	while (m_enumerator->next())
		m_available.push_back(&m_enumerator->driver());
	// The closing null is part of the vector's size, which is why populate subtracts one to get
	// the number of systems.
	m_available.push_back(nullptr);
}

void simple_menu_select_game::populate(float &customtop, float &custombottom)
{
	const std::size_t available = m_available.empty() ? 0 : m_available.size() - 1;
	if (!available)
	{
		m_no_systems = true;
	}
	else
	{
		m_no_systems = false;
		const std::size_t matches = std::min(available, MATCH_SLOTS);
		// With an empty text the matches are a random choice, so they are kept when the menu is
		// rebuilt. New ones are picked if there is a text, if none were picked before, or if
		// m_reshuffle asks for it.
		if (!m_search_text.empty() || m_match_slots[0] == -1 || m_reshuffle)
			m_enumerator->find_approximate_matches(m_search_text, matches, m_match_slots);
		m_reshuffle = false;

		for (std::size_t slot = 0; slot < matches; ++slot)
		{
			// The search may leave slots unfilled, and a negative value must not reach driver_list
			// as an index.
			if (m_match_slots[slot] < 0)
				continue;
			const game_driver &driver = driver_list::driver(std::size_t(m_match_slots[slot]));
			const char *const title = driver.type.fullname();
			item_append(std::string(title ? title : driver.name), std::string(driver.name), is_clone(driver) ? ITEM_ALT_SUBTEXT : 0U,
					const_cast<game_driver *>(&driver));
		}
		item_append(ITEM_TYPE_SEPARATOR);
	}

	if (stack_has_special_main_menu(ui()))
	{
		item_append(std::string(tr("Configure Options")), std::string(), 0, CONF_OPTS);
		// The null reference is the signal to leave. inkey_select tests for it before it treats a
		// reference as a driver.
		item_append(std::string(tr("Exit")), std::string(), 0, nullptr);
	}
	else
	{
		item_append(std::string(tr("Return to Previous Menu")), std::string(), 0, nullptr);
	}

	const float border = ui().box_tb_border();
	// custom_render leaves one border between its box and the items, so of the three borders two
	// remain as the box's own padding around one line of text. The space below does the same for
	// four lines.
	customtop = ui().get_line_height() + 3.0f * border;
	custombottom = 4.0f * ui().get_line_height() + 3.0f * border;
}

void simple_menu_select_game::handle(const event *ev)
{
	if (ev && m_audit_error)
	{
		// any event only takes the error box away
		m_audit_error = false;
		// Resetting the input drops what is still pending, so the key that closed the box does not
		// go on to act on the menu.
		machine().ui_input().reset();
	}
	else if (ev)
	{
		switch (ev->key)
		{
		case UI_SELECT:
			inkey_select(*ev);
			break;
		case UI_CANCEL:
			inkey_cancel();
			break;
		case UI_SPECIAL:
			inkey_special(*ev);
			break;
		default:
			break;
		}
	}

	// This comes after the event handling, so a failed audit shows its box in the same call. It is
	// drawn again on later calls, with or without an event, until one clears the flag.
	if (m_audit_error)
	{
		ui().draw_text_box(container(),
				tr("The selected game is missing one or more required ROM or CHD images. Please select a different game.\n\nPress any key to continue."),
				text_layout::JUSTIFY_CENTER, 0.5f, 0.5f, UI_RED_COLOR);
	}
}

void simple_menu_select_game::inkey_select(const event &ev)
{
	if (!ev.itemref)
	{
		// "Exit" under the special main menu leaves the program, as cancel does
		const bool special = is_special_main_menu();
		// Popping takes this menu off the stack, so whether it is the special main menu has to be
		// asked beforehand.
		stack_pop(ui());
		if (special)
			machine().schedule_exit();
		return;
	}
	if (ev.itemref == CONF_OPTS)
	{
		// The callback rebuilds this menu from its first item, since the options may have changed
		// meanwhile.
		stack_push<menu_simple_game_options>(ui(), container(), [this] () { reset(RESET_SELECT_FIRST); });
		return;
	}

	const game_driver &driver = *static_cast<const game_driver *>(ev.itemref);
	driver_enumerator enumerator(machine().options(), driver);
	// The enumerator has to be moved onto its one driver before the auditor can work on it.
	enumerator.next();
	media_auditor auditor(enumerator);
	const media_auditor::summary summary = audit_system(auditor);
	// Just these two results refuse the start. Any other summary lets the system run, even if it
	// is less than a perfect match.
	if (summary == media_auditor::INCORRECT || summary == media_auditor::NOTFOUND)
	{
		// The selection stays on the refused system, so the user returns to the same place once
		// the error box is gone.
		reset(RESET_KEEP_REF);
		m_audit_error = true;
		return;
	}
	if (vorn_machine_manager *const manager = vorn_machine_manager::instance())
		manager->schedule_new_driver(driver);
	machine().schedule_hard_reset();
	stack_reset(ui());
}

media_auditor::summary simple_menu_select_game::audit_system(media_auditor &auditor)
{
	return auditor.audit_media("R");
}

simple_menu_select_game::system_status simple_menu_select_game::build_status(const game_driver &driver)
{
	// default options: no ini file decides what the box tells
	emu_options fresh;
	// This builds the system's whole configuration, which is too costly for each frame, so
	// custom_render calls it when the selected system changes. The results are copied out because
	// the configuration ends with this function.
	const machine_config config(driver, fresh);
	const machine_static_info info(ui().options(), config);
	system_status status;
	status.flags = info.machine_flags();
	status.unemulated = info.unemulated_features();
	status.imperfect = info.imperfect_features();
	status.colour = info.status_color();
	return status;
}

void simple_menu_select_game::inkey_cancel()
{
	// With no text there is nothing to clear, and the matches on show stay as they are.
	if (m_search_text.empty())
		return;
	m_search_text.clear();
	m_reshuffle = true;
	reset(RESET_SELECT_FIRST);
}

void simple_menu_select_game::inkey_special(const event &ev)
{
	const char32_t ch = ev.unichar;
	const std::size_t before = m_search_text.size();
	if (ch == 8 || ch == 127)
	{
		if (m_search_text.empty())
			return;
		// A character may take several bytes in UTF-8, so the text is cut back to the start of the
		// last one. For "abé" the size goes from 4 to 2.
		const char *const end = m_search_text.c_str() + m_search_text.size();
		m_search_text.resize(std::size_t(utf8_previous_char(end) - m_search_text.c_str()));
	}
	else if (ch < 32 || !uchar_is_printable(ch))
	{
		return;
	}
	else
	{
		char utf8[8];
		const int length = utf8_from_uchar(utf8, sizeof(utf8), ch);
		if (length <= 0)
			return;
		m_search_text.append(utf8, std::size_t(length));
	}
	// After the last character is deleted the text is empty, and populate would keep the old
	// matches without this flag. Deleting the "a" of "a" takes the size from 1 to 0 and so brings
	// a new random choice.
	if (m_search_text.size() < before)
		m_reshuffle = true;
	reset(RESET_SELECT_FIRST);
}

void simple_menu_select_game::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	vorn_ui_manager &mui = ui();
	const float border = mui.box_tb_border();
	const ui_colors &colors = mui.colors();

	if (m_no_systems)
	{
		// The message is centred in the space below the items, halfway between y2 + border and y2
		// + bottom. The prompt is left out, as there is nothing to search.
		ui().draw_text_box(container(),
				util::string_format(tr("No machines found. Please check the rompath specified in the %1$s.ini file.\n\n"
						"If this is your first time using %2$s, please see the config.txt file in the docs directory for information on configuring %2$s."),
						emulator_info::get_configname(), emulator_info::get_appname()),
				text_layout::JUSTIFY_CENTER, 0.5f, y2 + border + (bottom - border) / 2.0f, UI_RED_COLOR);
		return;
	}

	const std::string prompt = m_search_text.empty()
			? std::string(tr("Type name or select: (random)"))
			: util::string_format(tr("Type name or select: %1$s_"), m_search_text);
	const std::string_view upper[] = { prompt };
	draw_text_box(std::begin(upper), std::end(upper), x1, x2, y1 - top, y1 - border,
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, false, colors.text_color(), colors.background_color(), 1.0f);

	std::string lines[4];
	rgb_t background = colors.background_color();
	if (selectedref && selectedref != CONF_OPTS)
	{
		const game_driver &driver = *static_cast<const game_driver *>(selectedref);
		// The status is kept until another driver is selected. Drivers are compared by address, as
		// the references come from the driver list.
		if (&driver != m_info_system)
		{
			m_info_system = &driver;
			m_info = build_status(driver);
		}
		const char *const title = driver.type.fullname();
		lines[0] = util::string_format("%1$-.100s", title ? title : driver.name);
		lines[1] = util::string_format("%1$s, %2$-.100s", driver.year ? driver.year : "", driver.manufacturer ? driver.manufacturer : "");
		const char *const source = driver.type.source();
		lines[2] = util::string_format(tr("Driver: %1$s"), std::string(util::core_filename_extract_base(source ? source : "")));
		// Not working outranks missing protection, so a system with both gets the first message.
		// The colour is taken from the status separately.
		if (m_info.flags & machine_flags::NOT_WORKING)
			lines[3] = tr("Overall: NOT WORKING");
		else if ((m_info.unemulated | m_info.imperfect) & emu::detail::device_feature::PROTECTION)
			lines[3] = tr("Overall: Unemulated Protection");
		else
			lines[3] = tr("Overall: Working");
		background = m_info.colour;
	}
	else
	{
		lines[0] = util::string_format("%s %s", emulator_info::get_appname(), build_version);
		const std::string copyright(emulator_info::get_copyright() ? emulator_info::get_copyright() : "");
		std::size_t start = 0;
		for (int line = 1; line < 4 && start <= copyright.size(); ++line)
		{
			const std::size_t end = copyright.find('\n', start);
			lines[line] = copyright.substr(start, (end == std::string::npos) ? std::string::npos : end - start);
			if (end == std::string::npos)
				break;
			start = end + 1;
		}
	}
	draw_text_box(std::begin(lines), std::end(lines), x1, x2, y2 + border, y2 + bottom,
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, true, colors.text_color(), background, 1.0f);
}

} // namespace ui
