// The export, per-system configuration and plugin switch pages.
#include "frontend/ui/settings/miscmenu.h"

#include "frontend/ui/menuitem.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/settings/submenu.h"
#include "frontend/ui/translate.h"
#include "frontend/ui/utils.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "emu/media/image.h"
#include "emu/media/romentry.h"
#include "frontend/favorites.h"
#include "frontend/infoxml.h"
#include "frontend/pluginopts.h"
#include "frontend/vorn.h"
#include "frontend/vorn_options.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "host/services/osdepend.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <set>
#include <sstream>

namespace ui {

namespace {

// the title boxes above these pages
constexpr rgb_t TITLE_BOX_COLOR = rgb_t(0xef, 0x0a, 0x66, 0x0a);

// export kinds
constexpr std::uintptr_t EXPORT_XML = 1;
constexpr std::uintptr_t EXPORT_TXT = 2;
constexpr std::uintptr_t EXPORT_XML_NO_DEVICES = 3;

// configuration lines
constexpr std::uintptr_t ADDFAV = 1;
// Line references start at 1, because handle() drops an event whose itemref is null and a line
// numbered 0 could not be told from one without a reference.
constexpr std::uintptr_t DELFAV = 2;
constexpr std::uintptr_t SAVE = 3;
constexpr std::uintptr_t CONTROLLER = 4;
constexpr std::uintptr_t VIDEO = 5;
constexpr std::uintptr_t BIOS = 6;
constexpr std::uintptr_t ADVANCED = 7;

// whether a file of that name lies in one of the folders; only looked up,
// so that a file that cannot be read is still counted as taken, and one
// that cannot be looked at too
bool name_taken(std::string_view searchpath, const std::string &name)
{
	path_iterator paths(searchpath);
	std::string candidate;
	// Each turn puts the next folder of the search path together with the name, so a hit in a
	// later folder counts as much as one in the first.
	while (paths.next(candidate, name.c_str()))
	{
		std::unique_ptr<osd::directory::entry> entry;
		if (osd_stat(candidate, entry) != std::errc::no_such_file_or_directory)
			return true;
	}
	return false;
}

} // anonymous namespace

//-------------------------------------------------
//  the export of a list of systems
//-------------------------------------------------

menu_export::menu_export(vorn_ui_manager &mui, render_container &container, std::vector<const game_driver *> &&drivers) :
	menu(mui, container),
	m_drivers(std::move(drivers))
{
}

menu_export::~menu_export() = default;

// Tries the plain name first, then counts up from 0. With "exported.xml" and "exported_0000.xml"
// present, the result for ".xml" is "exported_0001". The extension takes part in the lookup but is
// not in the result, so the caller has to append the same one. Each extension is counted
// separately: those two files leave "exported" free for ".txt".
std::string menu_export::free_base_name(std::string_view searchpath, std::string_view extension)
{
	const std::string base = "exported";
	if (!name_taken(searchpath, base + std::string(extension)))
		return base;
	for (int seq = 0; ; ++seq)
	{
		// %04d pads to at least four digits and does not cut longer numbers, so 10000 follows 9999
		// without a clash.
		std::string numbered = util::string_format("%s_%04d", base, seq);
		if (!name_taken(searchpath, numbered + std::string(extension)))
			return numbered;
	}
}

void menu_export::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	item_append(tr("Export list in XML format (like -listxml)"), 0, ref_of(EXPORT_XML));
	item_append(tr("Export list in XML format (like -listxml, but exclude devices)"), 0, ref_of(EXPORT_XML_NO_DEVICES));
	item_append(tr("Export list in TXT format (like -listfull)"), 0, ref_of(EXPORT_TXT));
	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_export::handle(const event *ev)
{
	if (!ev || !ev->itemref || ev->key != UI_SELECT)
		return;
	switch (reinterpret_cast<std::uintptr_t>(ev->itemref))
	{
	case EXPORT_XML:
		export_xml(true);
		break;
	case EXPORT_XML_NO_DEVICES:
		export_xml(false);
		break;
	case EXPORT_TXT:
		export_text();
		break;
	default:
		break;
	}
}

// The success texts carry their extension within the translated string and take just the base
// name, while the error text takes the whole file name. An extension other than ".xml" is reported
// as ".txt".
void menu_export::report(const std::string &base, const char *extension, bool saved)
{
	if (!saved)
		machine().popup_message(tr("**Error saving %s**"), base + extension);
	else if (std::string_view(extension) == ".xml")
		machine().popup_message(tr("%s.xml saved in UI settings folder."), base);
	else
		machine().popup_message(tr("%s.txt saved in UI settings folder."), base);
}

void menu_export::export_xml(bool include_devices)
{
	const std::string path = option_text(ui().options(), "ui_path");
	const std::string base = free_base_name(path, ".xml");
	emu_file file(path, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
	if (file.open(base + ".xml"))
		return;

	// The set holds views into the drivers' own names, not copies, so those names must outlive the
	// output() call below. A system listed twice counts once, and null entries are passed over.
	std::set<std::string_view> names;
	for (const game_driver *driver : m_drivers)
		if (driver)
			names.insert(driver->name);
	// The document is built in memory in full and then handed to the file in a single write.
	std::ostringstream buffer;
	info_xml_creator creator(machine().options(), true);
	creator.output(buffer, [&names] (const char *shortname, bool &done) {
		(void)done;
		// The pointer turns into a string_view for the lookup, so names are compared by their text
		// and not by address.
		return names.find(shortname) != names.end();
	}, include_devices);

	const std::string text = std::move(buffer).str();
	file.write(text.data(), std::uint32_t(text.size()));
	// commit() gives an error condition, which tests false on success; hence the negation for the
	// "saved" argument.
	report(base, ".xml", !file.commit());
}

void menu_export::export_text()
{
	const std::string path = option_text(ui().options(), "ui_path");
	const std::string base = free_base_name(path, ".txt");
	emu_file file(path, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
	if (file.open(base + ".txt"))
		return;

	std::ostringstream buffer;
	buffer << tr("Name:             Description:\n");
	driver_enumerator drivlist(machine().options());
	// Starts from an empty selection, so that just the systems included below are listed. The
	// lines then follow the enumerator's order, not that of m_drivers.
	drivlist.exclude_all();
	for (const game_driver *driver : m_drivers)
	{
		// Null entries and names the driver list does not know both end as -1. That has to be
		// sorted out before the cast below, where -1 would become a huge index.
		const int index = driver ? driver_list::find(driver->name) : -1;
		if (index >= 0)
			drivlist.include(std::size_t(index));
	}
	while (drivlist.next())
	{
		const game_driver &driver = drivlist.driver();
		// The short name is padded to 18 characters: a six-letter name gets 12 spaces before the
		// opening quote. A longer name is not cut and pushes its description to the right.
		util::stream_format(buffer, "%-18s\"%s\"\n", driver.name, driver.type.fullname());
	}

	file.puts(std::move(buffer).str());
	report(base, ".txt", !file.commit());
}

//-------------------------------------------------
//  the configuration of one system
//-------------------------------------------------

menu_machine_configure::menu_machine_configure(vorn_ui_manager &mui, render_container &container, const ui_system_info &info,
		handler_function &&handler, favorite_manager *favorites) :
	menu(mui, container),
	m_handler(std::move(handler)),
	m_info(info),
	m_favorites(favorites),
	m_opts(std::make_unique<emu_options>(emu_options::option_support::full))
{
	// The machine manager may be missing too. m_favorites then stays null, both flags below are
	// false, and the destructor leaves the favorites alone.
	if (!m_favorites)
		if (vorn_machine_manager *const manager = vorn_machine_manager::instance())
			m_favorites = manager->favorite();
	// Both flags start out equal. Later just m_fav_wanted moves, and the destructor compares the
	// two to see whether there is anything to write.
	m_fav_start = m_fav_wanted = m_favorites && m_info.driver && m_favorites->is_favorite_system(*m_info.driver);

	machine().osd().setup_osd_specific_emu_options(*m_opts);
	// the ini files are sought where this page saves them
	const emu_options &current = machine().options();
	// This has to come before the ini files are parsed. The value is copied with the priority it
	// has in the running options, so it ranks the same here.
	if (const auto entry = current.get_entry("inipath"))
		m_opts->set_value("inipath", option_text(current, "inipath"), entry->priority());
	std::ostringstream errors;
	// the start told of damaged files already
	vorn_options::parse_standard_inis(*m_opts, errors, m_info.driver, false);
	// Comes last, because it reads the "bios" option that the ini files may have set.
	setup_bios();
}

// The favorites are changed here, on closing, and not when the line is selected; adding and then
// removing again writes nothing. The handler is called on each close, after the attempt to save.
// If a system that was no favorite is added and the save fails, the handler gets (false, false).
menu_machine_configure::~menu_machine_configure()
{
	if (m_fav_wanted != m_fav_start && m_favorites && m_info.driver)
	{
		const bool saved = m_fav_wanted ? m_favorites->add_favorite_system(*m_info.driver) : m_favorites->remove_favorite_system(*m_info.driver);
		// a change that could not be written is not made
		if (!saved)
		{
			machine().popmessage(m_fav_wanted ? tr("%1$s\n is not added: the favorites could not be saved.\n%2$s.")
					: tr("%1$s\n stays a favorite: the favorites could not be saved.\n%2$s."), m_info.title, m_favorites->failure());
			m_fav_wanted = m_fav_start;
		}
	}
	if (m_handler)
		m_handler(m_fav_wanted, m_fav_wanted != m_fav_start);
}

// Goes through the ROM table twice: first for the name of the default BIOS, then for the BIOS
// entries themselves. The default is thus known before the first entry is looked at, wherever it
// stands in the table. When the option matches no entry, m_curbios stays 0, the first of the list.
void menu_machine_configure::setup_bios()
{
	if (!m_info.driver || !m_info.driver->rom)
		return;

	const std::string specbios = option_text(*m_opts, "bios");
	std::string default_name;
	for (const tiny_rom_entry *rom = m_info.driver->rom; (rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++rom)
		if ((rom->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_DEFAULT_BIOS && rom->name)
			default_name = rom->name;

	// Counts BIOS entries alone, so it matches the index the entry gets in m_bios and not its
	// place in the ROM table.
	int position = 0;
	for (const tiny_rom_entry *rom = m_info.driver->rom; (rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++rom)
	{
		if ((rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_SYSTEM_BIOS)
			continue;
		const std::string name = rom->name ? rom->name : "";
		std::string description = rom->hashdata ? rom->hashdata : "";
		// The number is kept in the flags counting from 1, so a field of 2 gives index 1.
		const int bios_index = int((rom->flags & ROM_BIOSFLAGSMASK) >> ROM_BIOSFLAGSSHIFT) - 1;
		// The option may hold either the number or the name: an entry with index 1 is picked by
		// "1" as well as by its own name.
		if (specbios == std::to_string(bios_index) || specbios == name)
			m_curbios = position;
		if (!default_name.empty() && default_name == name)
		{
			description += tr(" (default)");
			if (specbios == "default")
				m_curbios = position;
		}
		m_bios.emplace_back(std::move(description), bios_index);
		++position;
	}
}

void menu_machine_configure::populate(float &customtop, float &custombottom)
{
	(void)custombottom;
	item_append(tr("BIOS"), ITEM_DISABLED | ITEM_HEADING, nullptr);
	if (m_bios.empty())
	{
		item_append(tr("This machine has no BIOS."), ITEM_DISABLED, nullptr);
	}
	else
	{
		// The arrows show where a step is possible. With three BIOSes, position 0 gets the right
		// arrow, 1 gets both and 2 the left one.
		std::uint32_t arrows = 0;
		if (m_curbios > 0)
			arrows |= ITEM_LEFT_ARROW;
		if (std::size_t(m_curbios) + 1 < m_bios.size())
			arrows |= ITEM_RIGHT_ARROW;
		item_append(std::string(tr("Driver")), std::string(m_bios[std::size_t(m_curbios)].first), arrows, ref_of(BIOS));
	}

	item_append(ITEM_TYPE_SEPARATOR);
	// The first element of each option list is used for its label, which serves as the text of the
	// line that opens the list.
	item_append(tr(submenu::advanced_options()[0].label), 0, ref_of(ADVANCED));
	item_append(tr(submenu::video_options()[0].label), 0, ref_of(VIDEO));
	item_append(tr(submenu::control_options()[0].label), 0, ref_of(CONTROLLER));
	item_append(ITEM_TYPE_SEPARATOR);
	// Follows the wanted state, which may not be saved yet, so the line flips as soon as it is
	// selected.
	if (m_fav_wanted)
		item_append(tr("Remove From Favorites"), 0, ref_of(DELFAV));
	else
		item_append(tr("Add To Favorites"), 0, ref_of(ADDFAV));
	item_append(ITEM_TYPE_SEPARATOR);
	item_append(tr("Save Machine Configuration"), 0, ref_of(SAVE));

	// Two lines of text, a border above and below them, and one more border as the gap to the
	// menu. With a line height of 0.04 and a border of 0.01 this makes 0.11, of which
	// custom_render() fills 0.10 with the box.
	customtop = 2.0f * ui().get_line_height() + 3.0f * ui().box_tb_border();
}

void menu_machine_configure::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;
	const std::uintptr_t ref = reinterpret_cast<std::uintptr_t>(ev->itemref);
	if (ev->key == UI_LEFT || ev->key == UI_RIGHT)
	{
		// only the BIOS line has arrows; its bounds are checked all the same
		if (ref != BIOS || m_bios.empty())
			return;
		// Computed as a signed number, so that a step left from 0 gives -1 and is caught before
		// the cast to an unsigned size.
		const int moved = m_curbios + (ev->key == UI_LEFT ? -1 : 1);
		if (moved < 0 || std::size_t(moved) >= m_bios.size())
			return;
		m_curbios = moved;
		// The option takes the entry's BIOS number, the second of the pair, and not its position
		// in the list; the two can differ.
		m_opts->set_value("bios", m_bios[std::size_t(m_curbios)].second, 151);
		reset(RESET_KEEP_POSITION);
	}
	else if (ev->key == UI_SELECT)
	{
		switch (ref)
		{
		case ADDFAV:
			m_fav_wanted = true;
			reset(RESET_KEEP_POSITION);
			break;
		case DELFAV:
			m_fav_wanted = false;
			reset(RESET_KEEP_POSITION);
			break;
		case SAVE:
			save_configuration();
			break;
		case CONTROLLER:
			// The submenu works on this page's own options through a plain pointer. What it
			// changes there is what save_configuration() writes, and m_opts must stay alive as
			// long as the submenu is open.
			menu::stack_push<submenu>(ui(), container(), submenu::control_options(), m_info.driver, m_opts.get());
			break;
		case VIDEO:
			menu::stack_push<submenu>(ui(), container(), submenu::video_options(), m_info.driver, m_opts.get());
			break;
		case ADVANCED:
			menu::stack_push<submenu>(ui(), container(), submenu::advanced_options(), m_info.driver, m_opts.get());
			break;
		default:
			break;
		}
	}
}

void menu_machine_configure::save_configuration()
{
	if (!m_info.driver)
		return;
	const std::string filename = std::string(m_info.driver->name) + ".ini";
	emu_file file(option_text(machine().options(), "inipath"), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE);
	if (file.open(filename))
		return;
	// the place as it was opened: a commit closes the file, and with it its path
	const std::string path = file.fullpath();
	// Declared ahead of the lambda, which holds it by reference: whatever keep_damaged_ini() puts
	// in later is seen when not_saved() runs.
	std::string kept;
	const auto not_saved = [this, &filename, &path, &kept] (const std::string &why) {
		ui().tell_not_saved(util::string_format(tr("**Error saving %s**"), filename), filename, path, why, kept);
	};
	std::string why;
	// what this page could not read is not written over
	if (const std::string *const unread = m_opts->ini_unread(filename))
		why = "it could not be read when this page opened (" + *unread + ")";
	else if (image_manager::keep_damaged_ini(*m_opts, filename, path, why, kept))
		why.clear();
	// An empty text means that writing may go on; both checks above report through it.
	if (!why.empty())
	{
		// The mark must be set before close(), since it takes effect on closing.
		file.remove_on_close();
		file.close();
		not_saved(why);
		return;
	}
	const std::string inistring = m_opts->output_ini();
	// the old file stays when the new one could not be completed
	if (file.write(inistring.data(), std::uint32_t(inistring.size())) != inistring.size())
	{
		// A short write may come without a recorded error; osd_no_cause() then supplies the
		// condition for the message.
		why = (file.write_failure() ? file.write_failure() : osd_no_cause()).message();
		file.remove_on_close();
		file.close();
		not_saved(why);
		return;
	}
	if (const std::error_condition err = file.commit())
		return not_saved(err.message());
	// Told after the commit has succeeded, because until then the old file has not been replaced.
	image_manager::tell_damaged_ini_replaced(path, kept);
	ui().popup_time(2, "%s", tr("\n    Configuration saved    \n\n"));
}

void menu_machine_configure::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	(void)bottom;
	(void)y2;
	const std::string lines[] = { tr("Configure Machine:"), m_info.title };
	draw_text_box(std::begin(lines), std::end(lines), x1, x2, y1 - top, y1 - ui().box_tb_border(),
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, false, ui().colors().text_color(), TITLE_BOX_COLOR, 1.0f);
}

//-------------------------------------------------
//  the plugin switches
//-------------------------------------------------

menu_plugins_configure::menu_plugins_configure(vorn_ui_manager &mui, render_container &container, plugin_options *plugins) :
	menu(mui, container),
	m_plugins(plugins)
{
}

// Writes the list on each close, whether or not a switch was moved. handle() changes the list in
// memory, and this is where the page puts it on disk.
menu_plugins_configure::~menu_plugins_configure()
{
	plugin_options *const list = plugins();
	if (!list)
		return;
	try
	{
		emu_file file(option_text(machine().options(), "inipath"), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
		// open() gives an error condition, so the negation means that the file is open.
		if (!file.open("plugin.ini"))
		{
			file.puts(list->output_ini());
			file.commit();
		}
	}
	catch (...)
	{
		// a page closing never ends the program; the old file stays
	}
}

// A list given to the constructor wins over the manager's. The result can be null, so the callers
// check it each time.
plugin_options *menu_plugins_configure::plugins() const
{
	if (m_plugins)
		return m_plugins;
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	return manager ? &manager->plugins() : nullptr;
}

void menu_plugins_configure::populate(float &customtop, float &custombottom)
{
	(void)custombottom;
	bool found = false;
	if (plugin_options *const list = plugins())
	{
		for (plugin_options::plugin &curentry : list->plugins())
		{
			// Libraries are not offered as switches, and they do not count as found: a list of
			// nothing else shows "No plugins found".
			if (curentry.m_type == "library")
				continue;
			found = true;
			// The reference is the address of the name's characters within the plugin list, so the
			// entry's name must not change or move while the menu shows it. The cast merely fits
			// the pointer to the item's type; handle() reads it back as const.
			item_append_on_off(curentry.m_description, curentry.m_start, 0, const_cast<char *>(curentry.m_name.c_str()));
		}
	}
	// This line has no reference, so selecting it does nothing in handle().
	if (!found)
		item_append(tr("No plugins found"), 0, nullptr);
	item_append(ITEM_TYPE_SEPARATOR);
	customtop = ui().get_line_height() + 3.0f * ui().box_tb_border();
}

void menu_plugins_configure::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;
	// A switch has two states, so left, right and select all do the same: they flip it.
	if (ev->key != UI_LEFT && ev->key != UI_RIGHT && ev->key != UI_SELECT)
		return;
	plugin_options *const list = plugins();
	if (!list)
		return;
	if (plugin_options::plugin *const p = list->find(static_cast<const char *>(ev->itemref)))
	{
		// Changes the entry in the shared list directly, without a copy to cancel.
		p->m_start = !p->m_start;
		reset(RESET_KEEP_REF);
	}
}

void menu_plugins_configure::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	(void)bottom;
	(void)y2;
	const char *const title[] = { tr("Plugins") };
	// The box takes one line of text with a border above and below; the third border counted in
	// populate() is the gap to the menu.
	draw_text_box(std::begin(title), std::end(title), x1, x2, y1 - top, y1 - ui().box_tb_border(),
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, false, ui().colors().text_color(), TITLE_BOX_COLOR, 1.0f);
}

} // namespace ui
